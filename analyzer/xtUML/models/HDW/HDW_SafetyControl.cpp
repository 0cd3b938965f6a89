// The safety controller: while an ambient temperature or pressure alarm is active the heater
// contactor stays off; when the last alarm clears it is switched on again and the controller waits
// for the next alarm. Also the alarm limits' reads and writes.
#include "HDW_Bridge.h"
#include "HDW_Classes.h"
#include "InstrumentServices.h"

namespace {

using hdw::records;

// The values index kActions and the rows of kMatrix, so the three must change together; 0 is the
// row for no state.
enum { WAITING = 1, SAFETY_MODE = 2, NORMAL_OPERATING = 3 };

HDW_SAFECTRL* self(Escher_iHandle_t h) { return static_cast<HDW_SAFECTRL*>(h); }

// Leaves the contactor as it is; only the other two states switch it.
void waiting(Escher_iHandle_t, const Escher_xtUMLEvent_t*) { HDW_INTERNAL_HDW_op_DebugStoreExtBrdState(32301); }

void safetyMode(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  HDW_INTERNAL_HDW_op_DebugStoreExtBrdState(32302);
  self(h)->AlarmStatus = true;
  // The heater is cut before the error is reported, so the report's handling cannot delay it.
  HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_OFF_e);
  GC_BRIDGE_HandleSafeCtrlError(SYS_MSG_AMBIENT_TEMP_ALARM_e);
}

// A passing state: it restores the heater, withdraws the message with SYS_MSG_NO_MESSAGE_e and
// moves itself on to WAITING.
void normalOperating(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  HDW_INTERNAL_HDW_op_DebugStoreExtBrdState(32303);
  self(h)->AlarmStatus = false;
  HDW_HDW_BRG_op_SetContactorState(SYS_ON_OFF_ON_e);
  GC_BRIDGE_HandleSafeCtrlError(SYS_MSG_NO_MESSAGE_e);
  // Without this event the machine would stay in NORMAL_OPERATING, where the matrix ignores
  // alarms, and the next alarm would not switch the heater off.
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(h, &HDW_SAFECTRLevent3c));
}

// One row per state, one column per event number. From WAITING, event 0 leads to SAFETY_MODE,
// where a repeated alarm is ignored; event 1 leads to NORMAL_OPERATING, and its own event 2 back
// to WAITING.
const std::uint16_t kMatrix[] = {
    // alarm                 cleared                   self
    ESCHER_CANT_HAPPEN,      ESCHER_CANT_HAPPEN,       ESCHER_CANT_HAPPEN,    // no state
    SAFETY_MODE,             ESCHER_EVENT_IGNORED,     ESCHER_EVENT_IGNORED,  // WAITING
    ESCHER_EVENT_IGNORED,    NORMAL_OPERATING,         ESCHER_EVENT_IGNORED,  // SAFETY MODE
    ESCHER_EVENT_IGNORED,    ESCHER_EVENT_IGNORED,     WAITING,               // NORMAL OPERATING
};
const Escher_StateAction_t kActions[] = {nullptr, waiting, safetyMode, normalOperating};
const Escher_StateMachine_t kMachine = {3, 3, kMatrix, kActions, nullptr, 0};

void dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

// A pool of one: a second controller can exist only after the first is deleted.
Escher_SetElement_s gNodes[1];
HDW_SAFECTRL gRecords[1];
Escher_Extent_t gExtent = ESCHER_EXTENT(gNodes, gRecords, WAITING);

}  // namespace

// The event names count from 1 but the matrix columns from 0, so HDW_SAFECTRLevent1c is column 0,
// the alarm.
#define HDW_SAFECTRL_EVENT(number) {HDW_DOMAIN_ID, HDW_SAFECTRL_CLASS_NUMBER, number, 0}
const Escher_xtUMLEventConstant_t HDW_SAFECTRLevent1c = HDW_SAFECTRL_EVENT(0);
const Escher_xtUMLEventConstant_t HDW_SAFECTRLevent2c = HDW_SAFECTRL_EVENT(1);
const Escher_xtUMLEventConstant_t HDW_SAFECTRLevent3c = HDW_SAFECTRL_EVENT(2);
#undef HDW_SAFECTRL_EVENT

namespace hdw {

void registerSafetyControl(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers) {
  classInfo[HDW_SAFECTRL_CLASS_NUMBER] = &gExtent;
  dispatchers[HDW_SAFECTRL_CLASS_NUMBER] = dispatch;
}

// Deletes any earlier controller first, since the pool has a single slot. Limits written at run
// time are therefore lost and the defaults below apply again.
HDW_SAFECTRL& createSafetyControl() {
  deleteSafetyControl();
  auto* s = static_cast<HDW_SAFECTRL*>(Escher_CreateInstance(HDW_DOMAIN_ID, HDW_SAFECTRL_CLASS_NUMBER));
  s->UpperTempAlarm = 70;
  s->LowerTempAlarm = 65;
  s->UpperPressureAlarm = 110.0;
  s->LowerPressureAlarm = 108.0;
  s->TempAlarmStatus = false;
  s->PressureAlarmStatus = false;
  s->AlarmStatus = false;
  records().safeCtrl = s;
  return *s;
}

void deleteSafetyControl() {
  Escher_DeleteInstance(records().safeCtrl, HDW_DOMAIN_ID, HDW_SAFECTRL_CLASS_NUMBER);
  // Clearing the pointer makes the operations below see that there is no controller, instead of
  // using a deleted instance.
  records().safeCtrl = nullptr;
}

}  // namespace hdw

// The four limit reads give -1 when no controller exists, so a stored limit of -1 cannot be told
// apart from that.
i_t HDW_HDW_BRG_op_ReadUpperAlarmTemp() { return records().safeCtrl ? records().safeCtrl->UpperTempAlarm : -1; }
i_t HDW_HDW_BRG_op_ReadLowerAlarmTemp() { return records().safeCtrl ? records().safeCtrl->LowerTempAlarm : -1; }
r_t HDW_HDW_BRG_op_ReadUpperAlarmPressure() {
  return records().safeCtrl ? records().safeCtrl->UpperPressureAlarm : -1.0;
}
r_t HDW_HDW_BRG_op_ReadLowerAlarmPressure() {
  return records().safeCtrl ? records().safeCtrl->LowerPressureAlarm : -1.0;
}
// Follows the state actions: true from entry to SAFETY_MODE until entry to NORMAL_OPERATING, and
// false without a controller.
bool HDW_HDW_BRG_op_ReadPressureTempAlarmStatus() { return records().safeCtrl && records().safeCtrl->AlarmStatus; }

// Without a controller a temperature limit is dropped silently, whereas the pressure writes return
// false.
void HDW_HDW_BRG_op_WriteUpperAlarmTemp(i_t p_AlarmTemp) {
  if (records().safeCtrl) records().safeCtrl->UpperTempAlarm = p_AlarmTemp;
}
void HDW_HDW_BRG_op_WriteLowerAlarmTemp(i_t p_AlarmTemp) {
  if (records().safeCtrl) records().safeCtrl->LowerTempAlarm = p_AlarmTemp;
}
bool HDW_HDW_BRG_op_WriteUpperAlarmPressure(r_t p_Pressure) {
  if (!records().safeCtrl) return false;
  records().safeCtrl->UpperPressureAlarm = p_Pressure;
  return true;
}
bool HDW_HDW_BRG_op_WriteLowerAlarmPressure(r_t p_Pressure) {
  if (!records().safeCtrl) return false;
  records().safeCtrl->LowerPressureAlarm = p_Pressure;
  return true;
}
