/*
 * Works out the next menu state from the present one and a set of facts, without touching a window
 * or the state passed in. ControlMainMenu copies the state, returns it unchanged when the facts
 * are out of range or the commands do not apply, and otherwise derives a few flags that decide
 * each entry. ChangedEntries then compares two states by name, so that a caller can pass on just
 * the differences.
 */
#include "ControlMainMenu.h"

#include "InstrumentLinkEnums.h"

namespace workbench::control {

namespace {

bool outOfRange(const ControlFacts& f) {
  return f.appRunMode < armOffLine || f.appRunMode > armResearch || f.instrumentState < isINST_STATE_CONNECTING ||
         f.instrumentState > isINST_STATE_CLEANING;
}

}  // namespace

const std::vector<const char*>& EmulatorDisabledItems() {
  static const std::vector<const char*> items = {
      "mnuAppTimedRelays",  "mnuApplicationIO",    "mnuAppAnIn",        "mnuAppDigitalInput",
      "mnuApplicationUserInterface", "mnuAutoModBusTable", "mnuAutoFTP", "mnuAutoUSB",
      "mnuAutoDateTime",    "mnuControlSetStream", "mnuControlPresetIO", "mnuControlTestIO",
      "mnuControlReboot",   "mnuControlStopColumnReconditioning"};
  return items;
}

MenuState ControlMainMenu(const MenuState& current, const ControlFacts& facts, std::int32_t lForceState,
                          std::ostream* log) {
  MenuState next = current;
  if (outOfRange(facts)) {
    // A value no InstrumentLink object should hold: the menus stay as they are.
    if (log)
      *log << "ControlMainMenu: run mode " << facts.appRunMode << " or instrument state " << facts.instrumentState
           << " out of range; menus unchanged\n";
    return next;
  }
  if (facts.appRunMode == armOffLine || !current.visible("mnuControlStart")) return next;

  bool running = facts.automationRunMode != 0 || facts.inRunMode;
  // Forcing can only switch running on: with lForceState 0 during a run, running stays true.
  if (lForceState == 1) running = true;
  const std::int32_t state = facts.instrumentState;
  const bool notReady = state == isINST_STATE_BROKEN || state == isINST_STATE_ERROR || state == isINST_STATE_CONNECTING ||
                        state == isINST_STATE_INITIALIZING;
  const bool flushing = state == isINST_STATE_FLUSHING;
  const bool cleaning = state == isINST_STATE_CLEANING;

  next.setEnabled("mnuControlStart", !flushing && !notReady && !running);
  next.setEnabled("mnuFile", !running);
  // Upload does not depend on running: in a run with the instrument ready and no processing going
  // on, it stays enabled while Start, File and Download are disabled.
  next.setEnabled("mnuControlUpload", !facts.inProcessingState && !cleaning && !flushing && !notReady);
  next.setEnabled("mnuControlDownload", !cleaning && !notReady && !running);
  for (const char* name :
       {"mnuControlSetStream", "mnuControlPresetIO", "mnuControlResetAlarms", "mnuControlTestIO", "mnuControlReboot"})
    next.setEnabled(name, !running);
  next.setVisible("mnuControlStopColumnReconditioning", cleaning);
  // Has to come after the entries above, which would otherwise enable items such as
  // mnuControlTestIO again whenever nothing is running.
  if (facts.emuMode)
    for (const char* name : EmulatorDisabledItems()) next.setEnabled(name, false);
  return next;
}

std::vector<std::string> ChangedEntries(const MenuState& before, const MenuState& after) {
  std::vector<std::string> changed;
  // Walks the names in `after`, so a name present just in `before` is not reported.
  for (const auto& [name, item] : after.items()) {
    const auto it = before.items().find(name);
    if (it == before.items().end() || it->second.visible != item.visible || it->second.enabled != item.enabled)
      changed.push_back(name);
  }
  return changed;
}

}  // namespace workbench::control
