// The alarm set: evaluates its rows after each run and on the instrument-error and start-run-error
// edges, and drives the alarm relays.
#include <map>

#include "ApplicationInterface.h"
#include "HardwareServices.h"
#include "LogBridges.h"

namespace {

bool inUse(const ANYAPP_ALARM& set, const ANYAPP_PARALARM& row) { return row.ParamNumber <= set.TotalParams; }

// Rows whose value is an instrument status change only on that status's edge, not with a run.
bool isInstrumentError(const ANYAPP_PARALARM& row) {
  return row.ParamType == SYS_PARAM_TYPE_GC_INST_STATUS_e && row.CompID == 1;
}
bool isStartRunError(const ANYAPP_PARALARM& row) { return row.ParamType == SYS_PARAM_TYPE_START_RUN_ERROR_e; }
bool isAnyAlarm(const ANYAPP_PARALARM& row) { return row.ParamType == SYS_PARAM_TYPE_OVERAL_ALARM_STATUS_e; }

// Outside [MinValue, MaxValue] is an alarm; inside when inverted. A pair the catalogue does not know
// is never an alarm.
bool inAlarm(const ANYAPP_PARALARM& row, const ANYAPP_CatalogueValue& v) {
  if (!v.known) return false;
  const bool outside = v.value < row.MinValue || v.value > row.MaxValue;
  return row.InvertAlarm ? !outside : outside;
}

void evaluate(ANYAPP_PARALARM& row) {
  row.AlarmStatus = inAlarm(row, ANYAPP_CATALOGUE_Read(row.ParamType, row.CompID, ANYAPP_CatalogueUse::Alarm));
}

template <typename F>
void forRowsInUse(const ANYAPP_ALARM& set, F&& f) {
  ANYAPP_ForEachInstance<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS, [&](ANYAPP_PARALARM* row) {
    if (inUse(set, *row)) f(*row);
  });
}

void switchRelay(ANYAPP_PARALARM& row, i_t relay, bool closed) {
  if (HDW_BRIDGE_SetDigitalChannel(relay, closed)) {
    row.RelayRefusalLogged = false;
  } else if (!row.RelayRefusalLogged) {
    row.RelayRefusalLogged = true;
    DLOG_Log("[%d] alarm: relay %d refused by the hardware", 0, relay, 0);
  }
}

// A relay shared by several rows is in alarm while any of them is; the first row on it (by number)
// decides whether it is inverted.
void driveRelays(const ANYAPP_ALARM& set, bool presetOnly) {
  struct Relay {
    ANYAPP_PARALARM* first = nullptr;
    bool inAlarm = false;
  };
  std::map<i_t, Relay> relays;
  forRowsInUse(set, [&](ANYAPP_PARALARM& row) {
    if (!row.ToRelay || row.RelayNr <= 0) return;
    Relay& r = relays[row.RelayNr];
    if (r.first == nullptr || row.ParamNumber < r.first->ParamNumber) r.first = &row;
    r.inAlarm = r.inAlarm || (row.AlarmStatus && !presetOnly);
  });
  for (auto& [nr, r] : relays) switchRelay(*r.first, nr, r.inAlarm != r.first->InvertRelay);
}

// Then the "any alarm" rows, the overall status and the relays.
void finish(ANYAPP_ALARM& set) {
  bool others = false;
  forRowsInUse(set, [&](const ANYAPP_PARALARM& row) { others = others || (!isAnyAlarm(row) && row.AlarmStatus); });
  forRowsInUse(set, [&](ANYAPP_PARALARM& row) {
    if (isAnyAlarm(row)) row.AlarmStatus = inAlarm(row, {row.CompID == 0, others ? 1.0 : 0.0});
  });
  bool overall = false;
  forRowsInUse(set, [&](const ANYAPP_PARALARM& row) { overall = overall || row.AlarmStatus; });
  set.OverallAlarmStatus = overall;
  driveRelays(set, false);
}

template <typename P>
void evaluateEdge(P&& selects) {
  ANYAPP_ALARM* set = ANYAPP_AlarmSet();
  if (set == nullptr || !set->Enabled) return;
  forRowsInUse(*set, [&](ANYAPP_PARALARM& row) {
    if (selects(row)) evaluate(row);
  });
  finish(*set);
}

void checking(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  auto* set = static_cast<ANYAPP_ALARM*>(h);
  ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  if (rslt == nullptr) return;
  if (set->Enabled && !rslt->CycleSample.bIgnoreCalibRun) ANYAPP_ALARM_op_EvaluateRun(set, rslt->CycleSample.RunType);
  Escher_SendEvent(Escher_NewxtUMLEvent(rslt, &ANYAPP_NORMRSLTevent15c));
}

const Escher_StateAction_t kActs[CHECKSET_STATE_COUNT + 1] = {nullptr, nullptr, checking};
const Escher_StateMachine_t kMachine = {CHECKSET_STATE_COUNT, CHECKSET_EVENT_COUNT, ANYAPP_CHECKSET_Matrix, kActs,
                                        nullptr, 0};

}  // namespace

void ANYAPP_ALARM_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

void ANYAPP_ALARM_op_EvaluateRun(ANYAPP_ALARM* self, SYS_RUN_TYPE_t p_RunType) {
  forRowsInUse(*self, [&](ANYAPP_PARALARM& row) {
    if (isInstrumentError(row) || isStartRunError(row) || isAnyAlarm(row)) return;
    if (row.OnAllSampleTypes || row.SampleType == p_RunType) evaluate(row);
  });
  finish(*self);
}

void ANYAPP_ALARM_op_AcceptInstrumentErrorStatusChange(bool p_HasError) {
  if (ANYAPP_ALARM* set = ANYAPP_AlarmSet()) set->InstrumentError = p_HasError;
  evaluateEdge(isInstrumentError);
}

void ANYAPP_ALARM_op_AcceptStartRunError() {
  if (ANYAPP_ALARM* set = ANYAPP_AlarmSet()) set->StartRunError = true;
  evaluateEdge(isStartRunError);
}

void ANYAPP_ALARM_op_AcceptRunStarted() {
  if (ANYAPP_ALARM* set = ANYAPP_AlarmSet()) set->StartRunError = false;
  evaluateEdge(isStartRunError);
}

void ANYAPP_ALARM_op_PresetAlarmRelays() {
  if (const ANYAPP_ALARM* set = ANYAPP_AlarmSet()) driveRelays(*set, true);
}

void ANYAPP_ALARM_op_ResetAllAlarms() {
  ANYAPP_ALARM* set = ANYAPP_AlarmSet();
  if (set == nullptr) return;
  ANYAPP_ForEachInstance<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS, [](ANYAPP_PARALARM* row) { row->AlarmStatus = false; });
  set->OverallAlarmStatus = false;
  set->StartRunError = false;
  driveRelays(*set, true);
}
