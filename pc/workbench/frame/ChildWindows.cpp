/*
 * Keeps the loaded child windows and their Show flags in step. The registry's slots, ChannelData
 * and the tracked list own the windows, while the load order holds weak references and only
 * supplies the sequence. Load fills a slot and sets the flag, Unload undoes both, and Close first
 * asks the window and then removes it from each owner. Whether a window counts as loaded is
 * decided by the owners, not by the load order.
 */
#include "ChildWindows.h"

#include <algorithm>
#include <stdexcept>

namespace workbench {

EditorWindow* FindOpen(const ChildWindows& windows, const CAppStatusGUI& gui, FormKind kind) {
  if (kind == FormKind::kCount || !gui.Show().Get(kind)) return nullptr;
  return windows.Find(kind);
}

EditorWindow* ChildWindows::Find(FormKind kind) const { return windows_[static_cast<std::size_t>(kind)].get(); }

EditorWindow& ChildWindows::Load(FormKind kind) {
  auto& slot = windows_[static_cast<std::size_t>(kind)];
  if (!slot) {
    slot = factory_(kind);
    // A window of another kind is refused because isLoaded looks for a window in the slot of its
    // own kind. The slot is emptied before the throw, so a later Load calls the factory again.
    if (!slot || slot->kind() != kind) {
      slot.reset();
      throw std::logic_error(std::string("no window of kind ") + FormName(kind));
    }
    // Unload leaves its entry in the load order, so expired ones are dropped here before the new
    // one is added.
    loadOrder_.erase(std::remove_if(loadOrder_.begin(), loadOrder_.end(),
                                    [](const std::weak_ptr<EditorWindow>& w) { return w.expired(); }),
                     loadOrder_.end());
    loadOrder_.push_back(slot);
    gui_.Show().Set(kind, true);
  }
  return *slot;
}

EditorWindow& ChildWindows::Open(FormKind kind) {
  EditorWindow& window = Load(kind);
  window.Show();
  return window;
}

void ChildWindows::Unload(FormKind kind) {
  auto& slot = windows_[static_cast<std::size_t>(kind)];
  if (!slot) return;
  slot.reset();
  gui_.Show().Set(kind, false);
}

std::shared_ptr<ChannelEditor> ChildWindows::MakeChannelWindow() {
  if (!channelFactory_) throw std::logic_error("no chromatogram window maker");
  std::shared_ptr<ChannelEditor> window = channelFactory_();
  // Only a weak reference is kept: the caller must hold the window, and Loaded() leaves it out
  // until ChannelData has it.
  if (window) loadOrder_.push_back(window);
  return window;
}

void ChildWindows::Track(const std::shared_ptr<EditorWindow>& window) {
  if (!window || isLoaded(window.get())) return;
  tracked_.push_back(window);
  loadOrder_.push_back(window);
}

bool ChildWindows::isLoaded(const EditorWindow* window) const {
  if (!window) return false;
  if (windows_[static_cast<std::size_t>(window->kind())].get() == window) return true;
  for (std::int32_t channel = 1; channel <= 4; ++channel)
    if (gui_.ChannelData(channel).get() == window) return true;
  for (const auto& t : tracked_)
    if (t.get() == window) return true;
  return false;
}

std::vector<std::shared_ptr<EditorWindow>> ChildWindows::Loaded() const {
  std::vector<std::shared_ptr<EditorWindow>> loaded;
  for (const auto& entry : loadOrder_) {
    std::shared_ptr<EditorWindow> window = entry.lock();
    // A window that was unloaded but is still held elsewhere can be locked, so ownership is
    // checked too.
    if (window && isLoaded(window.get())) loaded.push_back(std::move(window));
  }
  return loaded;
}

bool ChildWindows::Close(EditorWindow& window) {
  // A window already released counts as closed and is not asked.
  if (!isLoaded(&window)) return true;
  if (!window.QueryUnload()) return false;
  // Held until released everywhere, so the window outlives its own bookkeeping.
  std::shared_ptr<EditorWindow> keep;
  for (std::int32_t channel = 1; channel <= 4; ++channel) {
    if (gui_.ChannelData(channel).get() != &window) continue;
    keep = gui_.ChannelData(channel);
    gui_.ChannelData(channel, nullptr);
    gui_.Show().InstChanChrom(channel, false);
  }
  auto& slot = windows_[static_cast<std::size_t>(window.kind())];
  if (slot.get() == &window) {
    keep = slot;
    // Unload empties the slot that was just copied, so the window lives on through the copy.
    Unload(window.kind());
  }
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (it->get() == &window) {
      keep = *it;
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
  loadOrder_.erase(std::remove_if(loadOrder_.begin(), loadOrder_.end(),
                                  [&window](const std::weak_ptr<EditorWindow>& w) {
                                    const auto locked = w.lock();
                                    // The closing window is still held at this point and has not
                                    // expired, so it is matched by address.
                                    return !locked || locked.get() == &window;
                                  }),
                   loadOrder_.end());
  return true;
}

}  // namespace workbench
