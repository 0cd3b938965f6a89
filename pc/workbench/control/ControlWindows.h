#pragma once
// The instrument control windows as MDI children of the main window: the status window (kind
// InstStatus) and the clock window (kind DateTime).
#include "ChildWindows.h"
#include "DateTimeClock.h"
#include "MessagePort.h"
#include "WindowRegistry.h"

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class IInstrument;

namespace workbench {
class MainWindow;
}

namespace workbench::control {

class ControlWindows {
 public:
  struct Places {
    MainWindow& main;
    const IInstrument& root;
    MessagePort& messages;
    const DateTimeClock& clock;
    std::function<std::string()> instrumentName;
    std::ostream* log = nullptr;
  };
  // The windows close through `registry`.
  ControlWindows(Places places, WindowRegistry& registry) : p_(std::move(places)), registry_(registry) {}

  WindowTable Kinds();

 private:
  std::shared_ptr<EditorWindow> makeWindow(const WindowKind& row);

  Places p_;
  WindowRegistry& registry_;
};

}  // namespace workbench::control
