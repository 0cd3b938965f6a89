#include "ChildWindows.h"

#include <sstream>
#include <stdexcept>

namespace workbench {

std::string ZoomText(const ZoomFactor& factor) {
  std::ostringstream text;
  if (const auto* whole = std::get_if<std::int16_t>(&factor))
    text << "Integer " << *whole;
  else
    text << "Double " << std::get<double>(factor);
  return text.str();
}

EditorWindow* ChildWindows::Find(FormKind kind) const { return windows_[static_cast<std::size_t>(kind)].get(); }

EditorWindow& ChildWindows::Load(FormKind kind) {
  auto& slot = windows_[static_cast<std::size_t>(kind)];
  if (!slot) {
    slot = factory_(kind);
    if (!slot || slot->kind() != kind) {
      slot.reset();
      throw std::logic_error(std::string("no window of kind ") + FormName(kind));
    }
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

std::shared_ptr<ChannelWindow> ChildWindows::MakeChannelWindow() {
  if (channelFactory_) return channelFactory_();
  return std::make_shared<StubChannelWindow>(gui_, nullptr);
}

}  // namespace workbench
