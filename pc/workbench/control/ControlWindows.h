#pragma once
// The instrument control windows as MDI children of the main window: the status window (kind
// InstStatus) and the clock window (kind DateTime) are made here, every other kind by the factory
// it wraps.
#include "ChildWindows.h"
#include "DateTimeClock.h"
#include "MessagePort.h"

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
  ControlWindows(Places places, WindowFactory inner) : p_(std::move(places)), inner_(std::move(inner)) {}
  // The registry the windows close through; set once it exists, before any window is made.
  void setRegistry(ChildWindows* windows) { windows_ = windows; }

  std::shared_ptr<EditorWindow> makeWindow(FormKind kind);
  WindowFactory windowFactory() {
    return [this](FormKind kind) { return makeWindow(kind); };
  }

 private:
  Places p_;
  WindowFactory inner_;
  ChildWindows* windows_ = nullptr;
};

}  // namespace workbench::control
