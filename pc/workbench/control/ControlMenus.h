#pragma once
// frmMain.ControlMainMenu on the main window: the facts read from InstrumentLink's objects, the next
// menu state worked out by ControlMainMenu, and only the entries that changed handed to the window.
#include "ControlMainMenu.h"
#include "FramePorts.h"

#include <functional>
#include <ostream>

class IInstrument;

namespace workbench::control {

class ControlMenus {
 public:
  struct Parts {
    std::function<ControlFacts()> facts;
    MenuState& menus;  // the frame's menu state, shared with the toolbar's dispatch
    FramePort& view;
    std::ostream* log = nullptr;
  };
  explicit ControlMenus(Parts parts) : p_(std::move(parts)) {}

  void ControlMainMenu(std::int32_t lForceState);

 private:
  Parts p_;
};

// The facts from the session's CAppStatus, CAutomationStatus and CStatus.
ControlFacts ControlFactsOf(IInstrument& root);

}  // namespace workbench::control
