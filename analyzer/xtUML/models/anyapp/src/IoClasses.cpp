// The I/O classes' pools, event constants and rows, and the I/O side's part of the domain
// initialisation: the analog-output set, the six timed relays and the hardware handler.
#include "ApplicationInterface.h"
#include "ApplicationIo.h"

namespace {

// The pools are sized to the same limits that the loops in ANYAPP_InitApplicationIo run to, so
// after the initialisation the row pools are full. A loop that went further than its pool would
// ask for an instance that is not there.
Escher_SetElement_s TXEVENT_container[ANYAPP_MAX_TX_EVENTS];
ANYAPP_TXEVENT TXEVENT_instances[ANYAPP_MAX_TX_EVENTS];
Escher_SetElement_s ANALOUT_container[1];
ANYAPP_ANALOUT ANALOUT_instances[1];
Escher_SetElement_s PARANAL_container[ANYAPP_MAX_ANALOG_OUTPUTS];
ANYAPP_PARANAL PARANAL_instances[ANYAPP_MAX_ANALOG_OUTPUTS];
Escher_SetElement_s DI_container[ANYAPP_MAX_DIGITAL_INPUTS];
ANYAPP_DI DI_instances[ANYAPP_MAX_DIGITAL_INPUTS];
Escher_SetElement_s ANINCONV_container[ANYAPP_MAX_ANALOG_INPUTS];
ANYAPP_ANINCONV ANINCONV_instances[ANYAPP_MAX_ANALOG_INPUTS];
Escher_SetElement_s HDWHND_container[1];
ANYAPP_HDWHND HDWHND_instances[1];

}  // namespace

// The third value is the event's number within its class and agrees with the number in the
// constant's name.
const Escher_xtUMLEventConstant_t ANYAPP_TXEVENTevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_TXEVENT_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_TXEVENTevent2c = {ANYAPP_DOMAIN_ID, ANYAPP_TXEVENT_CLASS, 2, 0};
const Escher_xtUMLEventConstant_t ANYAPP_TXEVENTevent3c = {ANYAPP_DOMAIN_ID, ANYAPP_TXEVENT_CLASS, 3, 0};
const Escher_xtUMLEventConstant_t ANYAPP_TXEVENTevent4c = {ANYAPP_DOMAIN_ID, ANYAPP_TXEVENT_CLASS, 4, 0};
const Escher_xtUMLEventConstant_t ANYAPP_ANALOUTevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_ANALOUT_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_DIevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_DI_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_HDWHNDevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_HDWHND_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_HDWHNDevent2c = {ANYAPP_DOMAIN_ID, ANYAPP_HDWHND_CLASS, 2, 0};
const Escher_xtUMLEventConstant_t ANYAPP_HDWHNDevent3c = {ANYAPP_DOMAIN_ID, ANYAPP_HDWHND_CLASS, 3, 0};

// The four classes with states name one of them here; the analog output rows and the analog input
// conversions give 0.
Escher_Extent_t ANYAPP_TXEVENT_extent = ESCHER_EXTENT(TXEVENT_container, TXEVENT_instances, TXEVENT_IDLE);
Escher_Extent_t ANYAPP_ANALOUT_extent = ESCHER_EXTENT(ANALOUT_container, ANALOUT_instances, ANALOUT_IDLE);
Escher_Extent_t ANYAPP_PARANAL_extent = ESCHER_EXTENT(PARANAL_container, PARANAL_instances, 0);
Escher_Extent_t ANYAPP_DI_extent = ESCHER_EXTENT(DI_container, DI_instances, DI_WATCHING);
Escher_Extent_t ANYAPP_ANINCONV_extent = ESCHER_EXTENT(ANINCONV_container, ANINCONV_instances, 0);
Escher_Extent_t ANYAPP_HDWHND_extent = ESCHER_EXTENT(HDWHND_container, HDWHND_instances, HDWHND_READY);

// The rows are numbered from 1, so index 0 and numbers above the maximum match none. The same
// holds for the other row searches below, though each class keeps its number in a field of its
// own.
ANYAPP_TXEVENT* ANYAPP_TxRow(i_t p_Index) {
  return ANYAPP_FindInstance<ANYAPP_TXEVENT>(ANYAPP_TXEVENT_CLASS,
                                             [&](const ANYAPP_TXEVENT* t) { return t->TxNumber == p_Index; });
}
ANYAPP_DI* ANYAPP_DiRow(i_t p_Index) {
  return ANYAPP_FindInstance<ANYAPP_DI>(ANYAPP_DI_CLASS, [&](const ANYAPP_DI* d) { return d->DigitalInput == p_Index; });
}
ANYAPP_ANINCONV* ANYAPP_AnInRow(i_t p_Index) {
  return ANYAPP_FindInstance<ANYAPP_ANINCONV>(ANYAPP_ANINCONV_CLASS,
                                              [&](const ANYAPP_ANINCONV* a) { return a->SignalID == p_Index; });
}
// The pool holds one set, so the first is the only one.
ANYAPP_ANALOUT* ANYAPP_AnalOutSet() { return static_cast<ANYAPP_ANALOUT*>(ANYAPP_First(ANYAPP_ANALOUT_CLASS)); }
ANYAPP_PARANAL* ANYAPP_AnalOutRow(i_t p_Index) {
  return ANYAPP_FindInstance<ANYAPP_PARANAL>(ANYAPP_PARANAL_CLASS,
                                             [&](const ANYAPP_PARANAL* a) { return a->ParamNumber == p_Index; });
}
ANYAPP_HDWHND* ANYAPP_HardwareHandler() { return static_cast<ANYAPP_HDWHND*>(ANYAPP_First(ANYAPP_HDWHND_CLASS)); }

// Every row of the digital inputs, analog inputs and analog outputs exists from the start, so a
// setting can be written before its count; the counts decide which rows act.
void ANYAPP_InitApplicationIo(ANYAPP_NORMRSLT* normRslt) {
  auto* analOut = ANYAPP_Create<ANYAPP_ANALOUT>(ANYAPP_ANALOUT_CLASS);
  analOut->ID = analOut;
  // Marks the outputs as not yet preset; ANYAPP_COMMAND_ANYAPP_op_PopulateDomain acts on it after
  // loading the settings and clears it.
  analOut->StartupPending = true;
  // A missing result only leaves out the link; the set and all rows are created all the same.
  if (normRslt != nullptr) normRslt->ANALOUT_R17_Is_used_by = analOut;
  // The number is given right at creation, because ANYAPP_AnalOutRow can find a row by nothing
  // else.
  for (i_t n = 1; n <= ANYAPP_MAX_ANALOG_OUTPUTS; ++n) ANYAPP_Create<ANYAPP_PARANAL>(ANYAPP_PARANAL_CLASS)->ParamNumber = n;
  for (i_t n = 1; n <= ANYAPP_MAX_TX_EVENTS; ++n) {
    auto* tx = ANYAPP_Create<ANYAPP_TXEVENT>(ANYAPP_TXEVENT_CLASS);
    tx->TxNumber = n;
    // A fresh timed relay is tied to no event and starts idle, so it has nothing to react to until
    // an event is written to its row.
    tx->EventID = SYS_TX_EVENTID_TX_NONE_e;
    tx->TxState = SYS_TX_STATE_IDLE_e;
  }
  for (i_t n = 1; n <= ANYAPP_MAX_DIGITAL_INPUTS; ++n) ANYAPP_Create<ANYAPP_DI>(ANYAPP_DI_CLASS)->DigitalInput = n;
  for (i_t n = 1; n <= ANYAPP_MAX_ANALOG_INPUTS; ++n) {
    auto* a = ANYAPP_Create<ANYAPP_ANINCONV>(ANYAPP_ANINCONV_CLASS);
    a->SignalID = n;
    // A factor of 1.0 is the neutral one, so an input whose scale was never written is not scaled
    // by 0.
    a->Factor = 1.0;
  }
  // Last to be created, when the rows and the output set are already in place.
  auto* handler = ANYAPP_Create<ANYAPP_HDWHND>(ANYAPP_HDWHND_CLASS);
  handler->ID = handler;
}

// Cancels the running timers but deletes no rows; ANYAPP_COMMAND_ANYAPP_op_DestroyDomain does that
// afterwards.
void ANYAPP_IO_op_Destroy() {
  ANYAPP_ForEachInstance<ANYAPP_TXEVENT>(ANYAPP_TXEVENT_CLASS, [](ANYAPP_TXEVENT* tx) {
    // A null pointer means that no timer is running. It is reset after the cancel, so a second
    // call finds nothing left to cancel.
    if (tx->ActionTimer != nullptr) TIM_timer_cancel(tx->ActionTimer);
    tx->ActionTimer = nullptr;
  });
}
