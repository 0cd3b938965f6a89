// The sequencer: relays every automation request of the mode monitor, and the run results, to the
// automation controller that exists (addressable with a stream selector, non-addressable without).
#include <iterator>

#include "InstrumentServices.h"
#include "Machines.h"
#include "RunModeOutgoing.h"

namespace runmode {
namespace {

// Passes requests and results on to whichever automation controller is linked, as a small state
// machine. Each incoming event leads from WAITING_TO_ROUTE to a routing state, whose action sends
// the matching event to the controller and then calls routed to return to waiting. The addressable
// controller is looked up first, and the same request has a different event number for each kind.
// Results carry parameters, so their actions build a new event and copy the values over.
enum Event : unsigned { S1, S2, S3, S4, S5, S7, S8, S9, kEvents };
// UNUSED_6 holds its place so that the later states keep their numbers and match the null entry in
// kActions.
enum State : unsigned {
  WAITING_TO_ROUTE = 1, ROUTING_START, ROUTING_STOP, ROUTING_STOP_RUN, ROUTING_RUN_COMPLETED, UNUSED_6,
  ROUTING_PEKR_RESULTS, ROUTING_ANYAPP_RESULT, ROUTING_SINGLE_LINE, kStates = ROUTING_SINGLE_LINE
};

RUNMODE_SEQ* sequencerOf(Escher_iHandle_t self) { return static_cast<RUNMODE_SEQ*>(self); }

// To the addressable controller when there is one, else to the non-addressable one.
void route(RUNMODE_SEQ* s, const Escher_xtUMLEventConstant_t& toAddressable,
           const Escher_xtUMLEventConstant_t& toNonAddressable) {
  if (RUNMODE_ADR* adr = RUNMODE_SEQ_R1_ADR(s)) {
    send(adr, toAddressable);
  } else {
    send(RUNMODE_SEQ_R1_NONADR(s), toNonAddressable);
  }
}

// Must end every routing action. kMoves accepts requests in WAITING_TO_ROUTE alone, so without
// this event the sequencer would stay in the routing state and relay nothing more.
void routed(Escher_iHandle_t self) { sendSelf(self, RUNMODE_SEQevent5c); }

void routingStart(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  route(sequencerOf(self), RUNMODE_ADRevent1c, RUNMODE_NONADRevent1c);
  routed(self);
}

// Without a stream selector: abort unless a run is in progress. That run is let finish with its
// results: the controller is told nothing, and the mode monitor's stop request ends the automation
// at the continuation check after the results (a "stop" now would drop the run's completion).
void routingStop(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  RUNMODE_SEQ* s = sequencerOf(self);
  if (RUNMODE_ADR* adr = RUNMODE_SEQ_R1_ADR(s)) {
    send(adr, RUNMODE_ADRevent2c);
  } else if (RUNMODE_NONADR* nonadr = RUNMODE_SEQ_R1_NONADR(s)) {
    if (RUNMODE_GC_ReadInstrumentStatus() != SYS_INSTRUMENT_STATUS_RUN_e) send(nonadr, RUNMODE_NONADRevent9c);
  }
  // Sent even when the stop was not passed on, since the sequencer itself must be ready for the
  // run results that follow.
  routed(self);
}

void routingStopRun(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  route(sequencerOf(self), RUNMODE_ADRevent3c, RUNMODE_NONADRevent8c);
  routed(self);
}

void routingRunCompleted(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  route(sequencerOf(self), RUNMODE_ADRevent4c, RUNMODE_NONADRevent3c);
  routed(self);
}

void routingPekrResults(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  RUNMODE_SEQ* s = sequencerOf(self);
  const auto* in = reinterpret_cast<const RUNMODE_LimitsEvent_t*>(event);
  RUNMODE_ADR* adr = RUNMODE_SEQ_R1_ADR(s);
  // The target and the event constant below are both chosen by adr and must stay in step, because
  // each controller class has its own event numbers.
  void* target = adr != nullptr ? static_cast<void*>(adr) : static_cast<void*>(RUNMODE_SEQ_R1_NONADR(s));
  if (target != nullptr) {
    // The incoming event cannot be forwarded as it is: it is addressed to the sequencer and
    // carries the sequencer's event number. A new one is made and both limit flags are copied.
    auto* out = newEventOf<RUNMODE_LimitsEvent_t>(target, adr != nullptr ? RUNMODE_ADRevent10c : RUNMODE_NONADRevent4c);
    out->p_LessThanLimit1 = in->p_LessThanLimit1;
    out->p_LessThanLimit2 = in->p_LessThanLimit2;
    Escher_SendEvent(&out->header);
  }
  routed(self);
}

void routingAnyAppResult(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  RUNMODE_SEQ* s = sequencerOf(self);
  RUNMODE_ADR* adr = RUNMODE_SEQ_R1_ADR(s);
  void* target = adr != nullptr ? static_cast<void*>(adr) : static_cast<void*>(RUNMODE_SEQ_R1_NONADR(s));
  // Without a controller no event is created and the result is dropped, but the sequencer still
  // returns to waiting.
  if (target != nullptr) {
    auto* out = newEventOf<RUNMODE_AnyAppEvent_t>(target, adr != nullptr ? RUNMODE_ADRevent9c : RUNMODE_NONADRevent5c);
    out->p_AnyAppOK = reinterpret_cast<const RUNMODE_AnyAppEvent_t*>(event)->p_AnyAppOK;
    Escher_SendEvent(&out->header);
  }
  routed(self);
}

void routingSingleLine(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  // A single line is a request for the addressable controller alone, so there is no
  // non-addressable event to fall back on.
  send(RUNMODE_SEQ_R1_ADR(sequencerOf(self)), RUNMODE_ADRevent22c);
  routed(self);
}

// There is no S6, so S7 has the value 5 and S9 the value 7. A new routing state needs two rows:
// one in from WAITING_TO_ROUTE and one back on S5.
constexpr Move kMoves[] = {
    {WAITING_TO_ROUTE, S1, ROUTING_START},
    {WAITING_TO_ROUTE, S2, ROUTING_STOP},
    {WAITING_TO_ROUTE, S3, ROUTING_STOP_RUN},
    {WAITING_TO_ROUTE, S4, ROUTING_RUN_COMPLETED},
    {WAITING_TO_ROUTE, S7, ROUTING_PEKR_RESULTS},
    {WAITING_TO_ROUTE, S8, ROUTING_ANYAPP_RESULT},
    {WAITING_TO_ROUTE, S9, ROUTING_SINGLE_LINE},
    {ROUTING_START, S5, WAITING_TO_ROUTE},
    {ROUTING_STOP, S5, WAITING_TO_ROUTE},
    {ROUTING_STOP_RUN, S5, WAITING_TO_ROUTE},
    {ROUTING_RUN_COMPLETED, S5, WAITING_TO_ROUTE},
    {ROUTING_PEKR_RESULTS, S5, WAITING_TO_ROUTE},
    {ROUTING_ANYAPP_RESULT, S5, WAITING_TO_ROUTE},
    {ROUTING_SINGLE_LINE, S5, WAITING_TO_ROUTE},
};
constexpr auto kTable = makeStateTable<kStates, kEvents>(kMoves);
// Entries 0, 1 and 6 are null: no state, the waiting state and UNUSED_6.
const Escher_StateAction_t kActions[] = {nullptr,           nullptr,          routingStart,        routingStop,
                                         routingStopRun,    routingRunCompleted, nullptr,         routingPekrResults,
                                         routingAnyAppResult, routingSingleLine};
static_assert(std::size(kActions) == kStates + 1, "one action per state");
const Escher_StateMachine_t kMachine = {kStates, kEvents, kTable.cells, kActions, nullptr, 0};

void dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

}  // namespace

// Has to be called before the first event is sent to a sequencer.
void installSequencer() { RUNMODE_SetDispatcher(RUNMODE_SEQ_CLASS_NUMBER, dispatch); }

}  // namespace runmode
