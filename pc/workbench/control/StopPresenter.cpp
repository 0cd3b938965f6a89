/*
 * Runs the stop dialog's countdown and turns a click into a stop event, after which the dialog
 * unloads either way.
 */
#include "StopPresenter.h"

#include "AutomationStatus.h"
#include "CAppStatus.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"

namespace workbench::control {

namespace {
constexpr std::int32_t kRunningManual = 1;  // rmsRUNMODE_RUNNING_MANUAL: a single run
}

StopPresenter::StopPresenter(Places places) : p_(std::move(places)) {
  timer_ = p_.timers([this] { tick(); });
  timer_->Start(kTickMs);
}

// The test comes before the increment: ticks 1 to 40 take the focus back and the 41st closes the
// dialog.
void StopPresenter::tick() {
  if (ticks_ >= kTicks) {
    timer_->Stop();
    if (p_.unload) p_.unload();
    // Closed without a word, the dialog would read as a stop done.
    if (p_.tell) p_.tell(kNothingStopped);
    return;
  }
  ++ticks_;
  if (p_.focus) p_.focus();
}

void StopPresenter::clickStop() {
  p_.root.DAppStatus()->RequestedStopAutomation(true);
  // Stopped before the unload, so that no late tick can report that nothing was stopped.
  timer_->Stop();
  stopAutomation();
  if (p_.unload) p_.unload();
}

void StopPresenter::unloaded() { timer_->Stop(); }

void StopPresenter::stopAutomation() {
  const EventData zero{std::int32_t{0}};
  const bool singleRun = p_.root.DAutomStatus()->RunMode() == kRunningManual;
  p_.addEvent(singleRun ? evtStopRunNow : evtCmdStopAutomation, evMiddle, zero);
  if (p_.log) p_.log(singleRun ? kRunStopLine : kAutomationStopLine);
  p_.root.DAppStatus()->InRunMode(false);
}

}  // namespace workbench::control
