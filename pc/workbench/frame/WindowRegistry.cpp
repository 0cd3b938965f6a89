/*
 * Makes child windows on demand from registered rows. The window collection calls back into the
 * two private makers, which find the registered maker, run it and attach the help topic to the
 * result. Rows and the chromatogram maker must therefore be registered before a window of theirs
 * is first asked for.
 */
#include "WindowRegistry.h"

#include "HelpTopics.h"

#include <algorithm>
#include <stdexcept>

namespace workbench {

// Both callbacks capture this object. The window collection is declared last, so it is destroyed
// first, while the rows and makers it calls on still exist.
WindowRegistry::WindowRegistry(CAppStatusGUI& gui, FramePort& mainWindow, const FrameInstrument& instrument)
    : mainWindow_(mainWindow),
      instrument_(instrument),
      windows_(gui, [this](FormKind kind) { return make(kind); }, [this] { return makeChannel(); }) {}

void WindowRegistry::Add(const WindowTable& table) {
  for (const WindowKind& row : table) {
    if (!row.make) throw std::logic_error(std::string("no maker for the window kind ") + FormName(row.kind));
    // Looking in the rows added so far also catches a kind listed twice within one table.
    if (Row(row.kind)) throw std::logic_error(std::string("the window kind ") + FormName(row.kind) + " is registered twice");
    rows_.push_back(row);
  }
}

const WindowKind* WindowRegistry::Row(FormKind kind) const {
  const auto it = std::find_if(rows_.begin(), rows_.end(), [kind](const WindowKind& row) { return row.kind == kind; });
  // The pointer leads into the vector, so a later Add may invalidate it.
  return it == rows_.end() ? nullptr : &*it;
}

void WindowRegistry::ReleaseWindows() {
  for (const WindowKind& row : rows_) windows_.Unload(row.kind);
}

void WindowRegistry::RightClick(EditorWindow& window, int column) {
  if (rightClick_) rightClick_(window, column);
}

std::shared_ptr<EditorWindow> WindowRegistry::make(FormKind kind) {
  const WindowKind* row = Row(kind);
  if (!row) throw std::logic_error(std::string("no window registered for the kind ") + FormName(kind));
  std::shared_ptr<EditorWindow> window = row->make(*row);
  if (window) HelpOnLoad(row->form, window.get(), mainWindow_, HelpFolder(instrument_.AppPath()));
  return window;
}

std::shared_ptr<ChannelEditor> WindowRegistry::makeChannel() {
  if (!channelMaker_) throw std::logic_error("no chromatogram window registered");
  std::shared_ptr<ChannelEditor> window = channelMaker_();
  if (window) HelpOnLoad("frmChannelData", window.get(), mainWindow_, HelpFolder(instrument_.AppPath()));
  return window;
}

}  // namespace workbench
