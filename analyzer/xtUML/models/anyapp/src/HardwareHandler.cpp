// The hardware handler: the instrument's reports of sampling, injection and each input scan, turned
// into the timed relays' triggers, the analog inputs' latch and the digital inputs' scan.
#include "ApplicationInterface.h"
#include "ApplicationIo.h"

namespace {

// The handler has a single state, and each of its events leads back into it and runs this action
// again. The event number is therefore what decides the work to do.
void ready(Escher_iHandle_t, const Escher_xtUMLEvent_t* event) {
  switch (event->event_number) {
    case HDWHND_EV_SAMPLING:
      // The latch comes before the trigger, so the analog inputs are already held when the relays'
      // timing for this sampling begins.
      ANYAPP_ANINCONV_op_LatchAtSampling();
      ANYAPP_TXEVENT_op_Trigger(SYS_TX_EVENTID_SAMPLING_STARTED_e);
      break;
    case HDWHND_EV_INJECTION:
      ANYAPP_TXEVENT_op_AcceptInjectionStarted();
      break;
    case HDWHND_EV_READ_DI:
      ANYAPP_DI_op_Scan();
      break;
    default:
      break;
  }
}

// A new event needs a row here as well as a case in the action above; the row is what lets the
// event reach the action.
constexpr ANYAPP_Transition kTransitions[] = {
    {HDWHND_READY, HDWHND_EV_SAMPLING, HDWHND_READY},
    {HDWHND_READY, HDWHND_EV_INJECTION, HDWHND_READY},
    {HDWHND_READY, HDWHND_EV_READ_DI, HDWHND_READY},
};
constexpr auto kMatrix = ANYAPP_BuildMatrix<HDWHND_STATE_COUNT, HDWHND_EVENT_COUNT>(kTransitions);
// Slot 0 holds no action and the state actions start at slot 1, hence the extra element.
const Escher_StateAction_t kActs[HDWHND_STATE_COUNT + 1] = {nullptr, ready};
const Escher_StateMachine_t kMachine = {HDWHND_STATE_COUNT, HDWHND_EVENT_COUNT, kMatrix.data(), kActs, nullptr, 0};

// Without a handler instance the report is dropped and the caller is not told.
void sendToHandler(const Escher_xtUMLEventConstant_t& event) {
  if (ANYAPP_HDWHND* h = ANYAPP_HardwareHandler()) Escher_SendEvent(Escher_NewxtUMLEvent(h, &event));
}

}  // namespace

void ANYAPP_HDWHND_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

void ANYAPP_HDWHND_op_AcceptSamplingStarted() { sendToHandler(ANYAPP_HDWHNDevent1c); }
void ANYAPP_HDWHND_op_AcceptInjectionStarted() { sendToHandler(ANYAPP_HDWHNDevent2c); }
void ANYAPP_HDWHND_op_AcceptReadDIRequest() { sendToHandler(ANYAPP_HDWHNDevent3c); }
