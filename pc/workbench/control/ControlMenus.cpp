/*
 * Connects the menu calculation to the session and the window. ControlMainMenu fetches fresh facts
 * on each call, works out the next state, and stores and shows it if anything differs;
 * ControlFactsOf gathers such facts from InstrumentLink's objects.
 */
#include "ControlMenus.h"

#include "IInstrument.h"

namespace workbench::control {

void ControlMenus::ControlMainMenu(std::int32_t lForceState) {
  MenuState next = workbench::control::ControlMainMenu(p_.menus, p_.facts(), lForceState, p_.log);
  const std::vector<std::string> changed = ChangedEntries(p_.menus, next);
  if (changed.empty()) return;
  // Stored first, because the view is handed the shared state itself.
  p_.menus = std::move(next);
  p_.view.ApplyMenuItems(p_.menus, changed);
}

ControlFacts ControlFactsOf(IInstrument& root) {
  ControlFacts f;
  const auto app = root.DAppStatus();
  const auto automation = root.DAutomStatus();
  f.appRunMode = app->RunMode();
  f.inRunMode = app->InRunMode();
  f.emuMode = app->EmuMode();
  f.automationRunMode = automation->RunMode();
  f.inProcessingState = automation->InProcessingState();
  f.instrumentState = root.DStatus()->InstrumentState();
  return f;
}

}  // namespace workbench::control
