// The data-available window for a control system: opened after each run for SecondsActionTime
// seconds (both flags true), closed early by event 2 or by its timer.
#include "ApplicationInterface.h"

namespace {

ANYAPP_SYNCDCS* self(Escher_iHandle_t h) { return static_cast<ANYAPP_SYNCDCS*>(h); }

void open(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  ANYAPP_SYNCDCS* w = self(h);
  w->DataAvailable = w->DataAvailable2 = true;
  // A negative time closes the window at once rather than after 49 days; one longer than the model
  // clock can time starts no timer and keeps the window open until the next run closes it.
  const i_t seconds = w->SecondsActionTime < 0 ? 0 : w->SecondsActionTime;
  w->CloseTimer = TIM_timer_start_seconds(Escher_NewxtUMLEvent(w, &ANYAPP_SYNCDCSevent3c),
                                          static_cast<std::uint32_t>(seconds));
}

void closed(Escher_iHandle_t h, const Escher_xtUMLEvent_t* event) {
  ANYAPP_SYNCDCS* w = self(h);
  // After its expiry the timer may already serve someone else: only a running one is cancelled.
  if (event->event_number == SYNCDCS_EV_CLOSE && w->CloseTimer != nullptr) TIM_timer_cancel(w->CloseTimer);
  w->CloseTimer = nullptr;
  w->DataAvailable = w->DataAvailable2 = false;
}

constexpr ANYAPP_Transition kTransitions[] = {
    {SYNCDCS_CLOSED, SYNCDCS_EV_OPEN, SYNCDCS_OPEN},
    {SYNCDCS_OPEN, SYNCDCS_EV_CLOSE, SYNCDCS_CLOSED},
    {SYNCDCS_OPEN, SYNCDCS_EV_EXPIRED, SYNCDCS_CLOSED},
};
constexpr auto kMatrix = ANYAPP_BuildMatrix<SYNCDCS_STATE_COUNT, SYNCDCS_EVENT_COUNT>(kTransitions);
const Escher_StateAction_t kActs[SYNCDCS_STATE_COUNT + 1] = {nullptr, closed, open};
const Escher_StateMachine_t kMachine = {SYNCDCS_STATE_COUNT, SYNCDCS_EVENT_COUNT, kMatrix.data(), kActs, nullptr, 0};

}  // namespace

void ANYAPP_SYNCDCS_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }
