// Stand-ins for the application interface's I/O classes (timed relays, analog outputs, digital and
// analog inputs, the hardware handler): each state machine has one state, records every event it
// receives in the doubles' call log ("ANYAPP_ANALOUT_event(1)") and does at once what the
// normalisation cycle waits for. Tests of the result calculations link them.
#include "ApplicationInterfaceClasses.h"
#include "NeighbourDoubles.h"

namespace {

// The cast hands the event number on as a plain int, so event 2 of a timed relay is logged as
// ANYAPP_TXEVENT_event(2).
void noteEvent(const char* name, const Escher_xtUMLEvent_t* event) {
  doubles::note(name, static_cast<int>(event->event_number));
}

void txEventAct(Escher_iHandle_t, const Escher_xtUMLEvent_t* event) { noteEvent("ANYAPP_TXEVENT_event", event); }
// Logs first, then answers the normalisation result with its event 16, so the cycle goes on
// without a real output. When ANYAPP_NormRslt() finds no result there is nothing to notify, and
// the log line is the whole effect.
void analOutAct(Escher_iHandle_t, const Escher_xtUMLEvent_t* event) {
  noteEvent("ANYAPP_ANALOUT_event", event);
  if (ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt()) {
    Escher_SendEvent(Escher_NewxtUMLEvent(rslt, &ANYAPP_NORMRSLTevent16c));
  }
}
void diAct(Escher_iHandle_t, const Escher_xtUMLEvent_t* event) { noteEvent("ANYAPP_DI_event", event); }
void hdwAct(Escher_iHandle_t, const Escher_xtUMLEvent_t* event) { noteEvent("ANYAPP_HDWHND_event", event); }

// One state; events 1 and 2 both return to it and run its action.
const std::uint16_t kOneStateMatrix[] = {ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,
                                         ESCHER_EVENT_IGNORED, 1, 1};
// Indexed by state number. States count from 1, so slot 0 belongs to no state and holds a null
// pointer.
const Escher_StateAction_t kTxEventActs[] = {nullptr, txEventAct};
const Escher_StateAction_t kAnalOutActs[] = {nullptr, analOutAct};
const Escher_StateAction_t kDiActs[] = {nullptr, diAct};
const Escher_StateAction_t kHdwActs[] = {nullptr, hdwAct};
// One state and three event numbers, 0 to 2, which makes the six matrix entries two rows of three.
// Event 2 in state 1 is entry 1 * 3 + 2 = 5, whose value 1 leads back to state 1. A higher event
// number needs a wider matrix and a larger count here.
const Escher_StateMachine_t kTxEventMachine = {1, 3, kOneStateMatrix, kTxEventActs, nullptr, 0};
const Escher_StateMachine_t kAnalOutMachine = {1, 3, kOneStateMatrix, kAnalOutActs, nullptr, 0};
const Escher_StateMachine_t kDiMachine = {1, 3, kOneStateMatrix, kDiActs, nullptr, 0};
const Escher_StateMachine_t kHdwMachine = {1, 3, kOneStateMatrix, kHdwActs, nullptr, 0};

// Each container has as many elements as its instance array. The two sizes must change together,
// because the extent below joins them into one pool.
Escher_SetElement_s TXEVENT_container[10];
ANYAPP_TXEVENT TXEVENT_instances[10];
Escher_SetElement_s ANALOUT_container[2];
ANYAPP_ANALOUT ANALOUT_instances[2];
Escher_SetElement_s PARANAL_container[10];
ANYAPP_PARANAL PARANAL_instances[10];
Escher_SetElement_s DI_container[10];
ANYAPP_DI DI_instances[10];
Escher_SetElement_s ANINCONV_container[6];
ANYAPP_ANINCONV ANINCONV_instances[6];
Escher_SetElement_s HDWHND_container[1];
ANYAPP_HDWHND HDWHND_instances[1];

}  // namespace

const Escher_xtUMLEventConstant_t ANYAPP_TXEVENTevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_TXEVENT_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_TXEVENTevent2c = {ANYAPP_DOMAIN_ID, ANYAPP_TXEVENT_CLASS, 2, 0};
const Escher_xtUMLEventConstant_t ANYAPP_ANALOUTevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_ANALOUT_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_DIevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_DI_CLASS, 1, 0};

// The last argument is 1 for the four classes with a state machine here, matching their single
// state, and 0 for the two without one.
Escher_Extent_t ANYAPP_TXEVENT_extent = ESCHER_EXTENT(TXEVENT_container, TXEVENT_instances, 1);
Escher_Extent_t ANYAPP_ANALOUT_extent = ESCHER_EXTENT(ANALOUT_container, ANALOUT_instances, 1);
Escher_Extent_t ANYAPP_PARANAL_extent = ESCHER_EXTENT(PARANAL_container, PARANAL_instances, 0);
Escher_Extent_t ANYAPP_DI_extent = ESCHER_EXTENT(DI_container, DI_instances, 1);
Escher_Extent_t ANYAPP_ANINCONV_extent = ESCHER_EXTENT(ANINCONV_container, ANINCONV_instances, 0);
Escher_Extent_t ANYAPP_HDWHND_extent = ESCHER_EXTENT(HDWHND_container, HDWHND_instances, 1);

void ANYAPP_TXEVENT_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kTxEventMachine, event); }
void ANYAPP_ANALOUT_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kAnalOutMachine, event); }
void ANYAPP_DI_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kDiMachine, event); }
void ANYAPP_HDWHND_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kHdwMachine, event); }

// Sends event 2 to each relay instance, so three relays give three ANYAPP_TXEVENT_event(2) lines
// once dispatched, and no relays give none.
void ANYAPP_COMMAND_ANYAPP_op_PresetTimedRelays() {
  ANYAPP_ForEachInstance<ANYAPP_TXEVENT>(ANYAPP_TXEVENT_CLASS, [](ANYAPP_TXEVENT* tx) {
    Escher_SendEvent(Escher_NewxtUMLEvent(tx, &ANYAPP_TXEVENTevent2c));
  });
}

void ANYAPP_InitApplicationIo(ANYAPP_NORMRSLT* normRslt) {
  auto* analOut = static_cast<ANYAPP_ANALOUT*>(Escher_CreateInstance(ANYAPP_DOMAIN_ID, ANYAPP_ANALOUT_CLASS));
  // The instance's own address serves as its ID, which keeps it unique among live instances.
  analOut->ID = analOut;
  // Without a normalisation result the output still exists but stays unlinked. analOutAct needs no
  // link back, as it looks the result up through ANYAPP_NormRslt().
  if (normRslt != nullptr) normRslt->ANALOUT_R17_Is_used_by = analOut;
}
