// Stand-ins for the application interface's alarm, verification, data-available window and
// configuration classes: each state machine has one state, records every event it receives in the
// doubles' call log ("ANYAPP_VERF_event(1)") and does at once what the normalisation cycle waits for.
// Tests of the result calculations link them (with the I/O stand-ins); AnalyzerCore links the real
// classes.
#include "ApplicationInterfaceClasses.h"
#include "NeighbourDoubles.h"

namespace {

void noteEvent(const char* name, const Escher_xtUMLEvent_t* event) {
  doubles::note(name, static_cast<int>(event->event_number));
}

// The answer goes back as an event to the result object, not as a direct call. If there is no such
// object, nothing is sent and the log entry is the only trace.
void answerNormRslt(const Escher_xtUMLEventConstant_t& answer) {
  if (ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt()) Escher_SendEvent(Escher_NewxtUMLEvent(rslt, &answer));
}

// Event 1 opens both data-available flags and event 2 closes them. The cast holds because only
// kSyncDcsMachine refers to this action.
void syncDcsAct(Escher_iHandle_t self, const Escher_xtUMLEvent_t* event) {
  noteEvent("ANYAPP_SYNCDCS_event", event);
  auto* window = static_cast<ANYAPP_SYNCDCS*>(self);
  window->DataAvailable = window->DataAvailable2 = (event->event_number == 1);
}
// Logs first and then answers with the result object's event 14; alarmAct does the same with event
// 15. Neither touches its own instance.
void verfAct(Escher_iHandle_t, const Escher_xtUMLEvent_t* event) {
  noteEvent("ANYAPP_VERF_event", event);
  answerNormRslt(ANYAPP_NORMRSLTevent14c);
}
void alarmAct(Escher_iHandle_t, const Escher_xtUMLEvent_t* event) {
  noteEvent("ANYAPP_ALARM_event", event);
  answerNormRslt(ANYAPP_NORMRSLTevent15c);
}

// One state; events 1 and 2 both return to it and run its action.
const std::uint16_t kOneStateMatrix[] = {ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN, ESCHER_CANT_HAPPEN,
                                         ESCHER_EVENT_IGNORED, 1, 1};
// The action tables are indexed by state. State 0 has no action, and its row in the matrix accepts
// no event.
const Escher_StateAction_t kSyncDcsActs[] = {nullptr, syncDcsAct};
const Escher_StateAction_t kVerfActs[] = {nullptr, verfAct};
const Escher_StateAction_t kAlarmActs[] = {nullptr, alarmAct};
// One state and three event columns: with the row for state 0 that gives the 2 x 3 = 6 matrix
// entries. Event 2 in state 1 is the last entry and leads back to state 1. The three machines
// share the matrix and differ only in their action.
const Escher_StateMachine_t kSyncDcsMachine = {1, 3, kOneStateMatrix, kSyncDcsActs, nullptr, 0};
const Escher_StateMachine_t kVerfMachine = {1, 3, kOneStateMatrix, kVerfActs, nullptr, 0};
const Escher_StateMachine_t kAlarmMachine = {1, 3, kOneStateMatrix, kAlarmActs, nullptr, 0};

// Fixed storage for the instances, handed to the extents below; the array sizes limit how many of
// each class can exist.
Escher_SetElement_s SYNCDCS_container[2];
ANYAPP_SYNCDCS SYNCDCS_instances[2];
Escher_SetElement_s VERF_container[2];
ANYAPP_VERF VERF_instances[2];
Escher_SetElement_s PARVERF_container[10];
ANYAPP_PARVERF PARVERF_instances[10];
Escher_SetElement_s ALARM_container[2];
ANYAPP_ALARM ALARM_instances[2];
Escher_SetElement_s PARALARM_container[10];
ANYAPP_PARALARM PARALARM_instances[10];
Escher_SetElement_s CFG_container[2];
ANYAPP_CFG CFG_instances[2];

}  // namespace

// The third field is the event number. It selects the matrix column, and syncDcsAct tells opening
// from closing by it, so the numbers must stay in step with both.
const Escher_xtUMLEventConstant_t ANYAPP_SYNCDCSevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_SYNCDCS_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_SYNCDCSevent2c = {ANYAPP_DOMAIN_ID, ANYAPP_SYNCDCS_CLASS, 2, 0};
const Escher_xtUMLEventConstant_t ANYAPP_VERFevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_VERF_CLASS, 1, 0};
const Escher_xtUMLEventConstant_t ANYAPP_ALARMevent1c = {ANYAPP_DOMAIN_ID, ANYAPP_ALARM_CLASS, 1, 0};

// The last argument is 1, the only working state, for the three classes with a machine above, and
// 0 for those without one.
Escher_Extent_t ANYAPP_SYNCDCS_extent = ESCHER_EXTENT(SYNCDCS_container, SYNCDCS_instances, 1);
Escher_Extent_t ANYAPP_VERF_extent = ESCHER_EXTENT(VERF_container, VERF_instances, 1);
Escher_Extent_t ANYAPP_PARVERF_extent = ESCHER_EXTENT(PARVERF_container, PARVERF_instances, 0);
Escher_Extent_t ANYAPP_ALARM_extent = ESCHER_EXTENT(ALARM_container, ALARM_instances, 1);
Escher_Extent_t ANYAPP_PARALARM_extent = ESCHER_EXTENT(PARALARM_container, PARALARM_instances, 0);
Escher_Extent_t ANYAPP_CFG_extent = ESCHER_EXTENT(CFG_container, CFG_instances, 0);

void ANYAPP_SYNCDCS_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kSyncDcsMachine, event); }
void ANYAPP_VERF_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kVerfMachine, event); }
void ANYAPP_ALARM_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kAlarmMachine, event); }

// Creates one verification, alarm, window and configuration instance; the PARVERF and PARALARM
// pools stay empty here. Each call uses one of the two places in those four pools and gives none
// back. normRslt may be null: the instances are then created without links.
void ANYAPP_InitApplicationInterface(ANYAPP_NORMRSLT* normRslt) {
  auto* verf = static_cast<ANYAPP_VERF*>(Escher_CreateInstance(ANYAPP_DOMAIN_ID, ANYAPP_VERF_CLASS));
  auto* alarm = static_cast<ANYAPP_ALARM*>(Escher_CreateInstance(ANYAPP_DOMAIN_ID, ANYAPP_ALARM_CLASS));
  verf->ID = verf;
  alarm->ID = alarm;
  if (normRslt != nullptr) {
    normRslt->VERF_R15_Is_used_by = verf;
    normRslt->ALARM_R14_Is_used_by = alarm;
  }
  Escher_CreateInstance(ANYAPP_DOMAIN_ID, ANYAPP_SYNCDCS_CLASS);
  Escher_CreateInstance(ANYAPP_DOMAIN_ID, ANYAPP_CFG_CLASS);
  ANYAPP_InitApplicationIo(normRslt);
}
