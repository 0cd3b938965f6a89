// Timed relays: a trigger starts an idle row, whose timer switches its relay after the row's delay;
// a cancel stops the timer, and the preset also switches the relay off.
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "HardwareServices.h"
#include "LogBridges.h"

namespace {

ANYAPP_TXEVENT* self(Escher_iHandle_t h) { return static_cast<ANYAPP_TXEVENT*>(h); }

// Relay 0 is "no relay"; a number the hardware refuses is logged once until it is changed or accepted.
void switchRelay(ANYAPP_TXEVENT* tx, bool closed) {
  if (tx->RelayNr <= 0) return;
  if (HDW_BRIDGE_SetDigitalChannel(tx->RelayNr, closed)) {
    tx->RelayRefusalLogged = false;
  } else if (!tx->RelayRefusalLogged) {
    tx->RelayRefusalLogged = true;
    DLOG_Log("[%d] timed relay: relay %d refused by the hardware", 0, tx->RelayNr, 0);
  }
}

void pending(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  ANYAPP_TXEVENT* tx = self(h);
  tx->TxState = SYS_TX_STATE_PENDING_e;
  Escher_xtUMLEvent_t* expiry = Escher_NewxtUMLEvent(tx, &ANYAPP_TXEVENTevent3c);
  if (tx->ActionTimeSeconds <= 0) {
    Escher_SendSelfEvent(expiry);  // no delay: at once, still through the machine
    return;
  }
  tx->ActionTimer = TIM_timer_start_seconds(expiry, static_cast<std::uint32_t>(tx->ActionTimeSeconds));
}

void idle(Escher_iHandle_t h, const Escher_xtUMLEvent_t* event) {
  ANYAPP_TXEVENT* tx = self(h);
  // After its expiry the timer may already serve someone else: only a running one is cancelled.
  if (event->event_number != TXEVENT_EV_EXPIRED && tx->ActionTimer != nullptr) TIM_timer_cancel(tx->ActionTimer);
  tx->ActionTimer = nullptr;
  tx->TxState = SYS_TX_STATE_IDLE_e;
  if (event->event_number == TXEVENT_EV_EXPIRED) switchRelay(tx, tx->RelayActivated);
  if (event->event_number == TXEVENT_EV_PRESET) {
    tx->StatusStreamChanged = false;
    switchRelay(tx, false);
  }
}

constexpr ANYAPP_Transition kTransitions[] = {
    {TXEVENT_IDLE, TXEVENT_EV_START, TXEVENT_PENDING},      {TXEVENT_IDLE, TXEVENT_EV_PRESET, TXEVENT_IDLE},
    {TXEVENT_PENDING, TXEVENT_EV_CANCEL, TXEVENT_IDLE},     {TXEVENT_PENDING, TXEVENT_EV_EXPIRED, TXEVENT_IDLE},
    {TXEVENT_PENDING, TXEVENT_EV_PRESET, TXEVENT_IDLE},
};
constexpr auto kMatrix = ANYAPP_BuildMatrix<TXEVENT_STATE_COUNT, TXEVENT_EVENT_COUNT>(kTransitions);
const Escher_StateAction_t kActs[TXEVENT_STATE_COUNT + 1] = {nullptr, idle, pending};
const Escher_StateMachine_t kMachine = {TXEVENT_STATE_COUNT, TXEVENT_EVENT_COUNT, kMatrix.data(), kActs, nullptr, 0};

void start(ANYAPP_TXEVENT* tx) { Escher_SendEvent(Escher_NewxtUMLEvent(tx, &ANYAPP_TXEVENTevent1c)); }

// Rows by number, without copying the extent (the triggers run on every run and injection).
template <typename F>
void forEachRow(F&& f) {
  for (i_t n = 1; n <= ANYAPP_MAX_TX_EVENTS; ++n) {
    if (ANYAPP_TXEVENT* tx = ANYAPP_TxRow(n)) f(tx);
  }
}

bool applicationEnabled() { return !ANYAPP_CFG_op_ReadAnyAppDisabled(); }

}  // namespace

void ANYAPP_TXEVENT_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

void ANYAPP_TXEVENT_op_Trigger(SYS_TX_EVENTID_t p_Event) {
  forEachRow([&](ANYAPP_TXEVENT* tx) {
    if (tx->EventID == p_Event && tx->current_state == TXEVENT_IDLE) start(tx);
  });
}

void ANYAPP_TXEVENT_op_AcceptInjectionStarted() {
  ANYAPP_TXEVENT_op_Trigger(SYS_TX_EVENTID_INJECTION_STARTED_e);
  forEachRow([](ANYAPP_TXEVENT* tx) {
    if (tx->EventID != SYS_TX_EVENTID_STREAM_CHANGED_AND_INJECTION_e || !tx->StatusStreamChanged) return;
    tx->StatusStreamChanged = false;
    if (tx->current_state == TXEVENT_IDLE) start(tx);
  });
}

void ANYAPP_TXEVENT_op_AcceptStreamSelected() {
  if (applicationEnabled()) ANYAPP_TXEVENT_op_Trigger(SYS_TX_EVENTID_STREAM_SELECTED_e);
}

void ANYAPP_TXEVENT_op_AcceptStreamChanged() {
  if (!applicationEnabled()) return;
  ANYAPP_TXEVENT_op_Trigger(SYS_TX_EVENTID_STREAM_CHANGED_e);
  forEachRow([](ANYAPP_TXEVENT* tx) {
    if (tx->EventID == SYS_TX_EVENTID_STREAM_CHANGED_AND_INJECTION_e) tx->StatusStreamChanged = true;
  });
}

void ANYAPP_COMMAND_ANYAPP_op_PresetTimedRelays() {
  ANYAPP_ForEachInstance<ANYAPP_TXEVENT>(ANYAPP_TXEVENT_CLASS, [](ANYAPP_TXEVENT* tx) {
    Escher_SendEvent(Escher_NewxtUMLEvent(tx, &ANYAPP_TXEVENTevent4c));
  });
}
