#pragma once
// The instrument commands' menu state by the automation, run and instrument state
// (frmMain.ControlMainMenu): a pure function from the present menu state to the next, and the
// names of the entries whose state it changed, so the window touches nothing else.
#include "MenusByRunMode.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace workbench::control {

// What the command step reads, each from its InstrumentLink object.
struct ControlFacts {
  std::int32_t appRunMode = 0;          // CAppStatus.RunMode (EAppRunMode 0-4)
  std::int32_t automationRunMode = 0;   // CAutomationStatus.RunMode (0 idle)
  bool inProcessingState = false;       // CAutomationStatus.InProcessingState
  bool inRunMode = false;               // CAppStatus.InRunMode, the PC's own run flag
  std::int32_t instrumentState = -1;    // CStatus.InstrumentState (-1 connecting .. 10 cleaning)
  bool emuMode = false;                 // CAppStatus.EmuMode
};

// lForceState 1 treats the instrument as running; any other value lets the facts decide. Off-line,
// read-only (Start hidden) and a run mode or instrument state out of range change nothing; the last
// writes one line to `log`.
MenuState ControlMainMenu(const MenuState& current, const ControlFacts& facts, std::int32_t lForceState,
                          std::ostream* log = nullptr);

// The entries whose visible or enabled flag differs between two states.
std::vector<std::string> ChangedEntries(const MenuState& before, const MenuState& after);

// The items the emulator never offers; every call disables them again.
const std::vector<const char*>& EmulatorDisabledItems();

}  // namespace workbench::control
