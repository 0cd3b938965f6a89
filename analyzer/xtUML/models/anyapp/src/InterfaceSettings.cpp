// Readers and writers of the alarm and verification settings and of the application configuration.
// Readers answer the stated value when the set or row is missing; writers refuse values the rows
// cannot hold with false and change nothing.
#include <cmath>

#include "ApplicationInterface.h"
#include "RunEndWake.h"

namespace {

// The highest parameter type the writers accept. An enumerator added behind this one is refused
// until the bound moves with it.
constexpr i_t kMaxParamType = SYS_PARAM_TYPE_START_RUN_ERROR_e;
constexpr i_t kMaxRelayNr = 255;  // one byte in the parameter database

template <typename R, typename F>
R alarmRow(i_t index, R missing, F&& read) {
  // Looks the row up without creating it, so reading an index that was never written leaves the
  // pool as it was. The caller names R itself, which makes the stated value and the lambda's
  // answer come out as the same type.
  const ANYAPP_PARALARM* row = ANYAPP_AlarmRow(index);
  return row == nullptr ? missing : read(*row);
}
// Common path of the alarm row writers. The caller judges the value and passes the verdict in, the
// row is fetched or created here, and the lambda sets the field.
template <typename F>
bool writeAlarmRow(i_t index, bool valid, F&& write) {
  // Must stay ahead of the row creation: a refused value, such as a flag of 2 for the new row 4,
  // would otherwise leave an empty row 4 behind although the answer is false.
  if (!valid) return false;
  ANYAPP_PARALARM* row = ANYAPP_CreateAlarmRow(index);
  // Null here means that the index lies outside 1 to ANYAPP_MAX_ALARM_PARAMS.
  if (row == nullptr) return false;
  write(*row);
  return true;
}
// The verification twin of alarmRow, with the same rule that a read creates no row.
template <typename R, typename F>
R verfRow(i_t index, R missing, F&& read) {
  const ANYAPP_PARVERF* row = ANYAPP_VerfRow(index);
  return row == nullptr ? missing : read(*row);
}
template <typename F>
bool writeVerfRow(i_t index, bool valid, F&& write) {
  // As for the alarms, the value is judged before a row can come into being.
  if (!valid) return false;
  ANYAPP_PARVERF* row = ANYAPP_CreateVerfRow(index);
  if (row == nullptr) return false;
  write(*row);
  return true;
}

// Type 0 is valid, so a row can be written with it.
bool validType(i_t type) { return type >= 0 && type <= kMaxParamType; }
// Takes 0 and 1 only. A value such as 2 or -1 is refused and not read as true.
bool validFlag(i_t value) { return value == 0 || value == 1; }

}  // namespace

// ---- Alarms -------------------------------------------------------------------------------------
i_t ANYAPP_ALARM_op_ReadAlarmActivated() {
  const ANYAPP_ALARM* set = ANYAPP_AlarmSet();
  // Three answers: -1 without a set, otherwise 0 or 1, so a caller must not use the result
  // directly as a condition, where -1 would count as true.
  return set == nullptr ? -1 : (set->Enabled ? 1 : 0);
}
i_t ANYAPP_ALARM_op_ReadAlarmTotalParams() {
  const ANYAPP_ALARM* set = ANYAPP_AlarmSet();
  return set == nullptr ? -1 : set->TotalParams;
}
i_t ANYAPP_ALARM_op_ReadAlarmOnAllSampleTypes(i_t p_Index) {
  return alarmRow<i_t>(p_Index, -1, [](const ANYAPP_PARALARM& r) { return r.OnAllSampleTypes ? 1 : 0; });
}
// The value for a missing row is also a valid sample type, so this answer alone does not show
// whether the row exists.
SYS_RUN_TYPE_t ANYAPP_ALARM_op_ReadAlarmSampleType(i_t p_Index) {
  return alarmRow<SYS_RUN_TYPE_t>(p_Index, SYS_RUN_TYPE_ANALYSIS_e, [](const ANYAPP_PARALARM& r) { return r.SampleType; });
}
// Answers 0 for a missing row, which the writer accepts as a type too; ReadAlarmCompID's -1 is not
// open to that doubt when the value came through its writer.
i_t ANYAPP_ALARM_op_ReadAlarmParamType(i_t p_Index) {
  return alarmRow<i_t>(p_Index, 0, [](const ANYAPP_PARALARM& r) { return r.ParamType; });
}
i_t ANYAPP_ALARM_op_ReadAlarmCompID(i_t p_Index) {
  return alarmRow<i_t>(p_Index, -1, [](const ANYAPP_PARALARM& r) { return r.CompID; });
}
// The -1.0 for a missing row is a finite number and could equally have been written as a limit, so
// it is no proof that the row is missing.
r_t ANYAPP_ALARM_op_ReadAlarmMinValue(i_t p_Index) {
  return alarmRow<r_t>(p_Index, -1.0, [](const ANYAPP_PARALARM& r) { return r.MinValue; });
}
r_t ANYAPP_ALARM_op_ReadAlarmMaxValue(i_t p_Index) {
  return alarmRow<r_t>(p_Index, -1.0, [](const ANYAPP_PARALARM& r) { return r.MaxValue; });
}
i_t ANYAPP_ALARM_op_ReadAlarmInvert(i_t p_Index) {
  return alarmRow<i_t>(p_Index, -1, [](const ANYAPP_PARALARM& r) { return r.InvertAlarm ? 1 : 0; });
}
i_t ANYAPP_ALARM_op_ReadAlarmToRelay(i_t p_Index) {
  return alarmRow<i_t>(p_Index, -1, [](const ANYAPP_PARALARM& r) { return r.ToRelay ? 1 : 0; });
}
// A missing row's -1 lies outside the 0 to 255 that the writer lets through, so it cannot be
// mistaken for a relay number.
i_t ANYAPP_ALARM_op_ReadAlarmRelayNr(i_t p_Index) {
  return alarmRow<i_t>(p_Index, -1, [](const ANYAPP_PARALARM& r) { return r.RelayNr; });
}
i_t ANYAPP_ALARM_op_ReadAlarmInvertRelay(i_t p_Index) {
  return alarmRow<i_t>(p_Index, -1, [](const ANYAPP_PARALARM& r) { return r.InvertRelay ? 1 : 0; });
}

bool ANYAPP_ALARM_op_WriteAlarmActivated(i_t p_iActivate) {
  ANYAPP_ALARM* set = ANYAPP_AlarmSet();
  // Both tests come before the assignment, so a refused call leaves the former setting in force.
  if (set == nullptr || !validFlag(p_iActivate)) return false;
  set->Enabled = p_iActivate == 1;
  return true;
}
// Sets the count alone and neither creates nor deletes rows: going from 5 to 2 leaves rows 3 to 5
// in the pool. The maximum itself is accepted, and so is 0.
bool ANYAPP_ALARM_op_WriteAlarmTotalParams(i_t p_iValue) {
  ANYAPP_ALARM* set = ANYAPP_AlarmSet();
  if (set == nullptr || p_iValue < 0 || p_iValue > ANYAPP_MAX_ALARM_PARAMS) return false;
  set->TotalParams = p_iValue;
  return true;
}
bool ANYAPP_ALARM_op_WriteAlarmOnAllSampleTypes(i_t p_Index, i_t p_iValue) {
  return writeAlarmRow(p_Index, validFlag(p_iValue), [&](ANYAPP_PARALARM& r) { r.OnAllSampleTypes = p_iValue == 1; });
}
bool ANYAPP_ALARM_op_WriteAlarmSampleType(i_t p_Index, i_t p_iValue) {
  // The range is checked on the plain integer, before the cast, so the row only receives a number
  // between the two named run types. This takes the run types between them to be numbered without
  // gaps.
  return writeAlarmRow(p_Index, p_iValue >= SYS_RUN_TYPE_ANALYSIS_e && p_iValue <= SYS_RUN_TYPE_VERIFICATION_e,
                       [&](ANYAPP_PARALARM& r) { r.SampleType = static_cast<SYS_RUN_TYPE_t>(p_iValue); });
}
bool ANYAPP_ALARM_op_WriteAlarmParamType(i_t p_Index, i_t p_iValue) {
  return writeAlarmRow(p_Index, validType(p_iValue), [&](ANYAPP_PARALARM& r) { r.ParamType = p_iValue; });
}
bool ANYAPP_ALARM_op_WriteAlarmCompID(i_t p_Index, i_t p_iValue) {
  // Only negative numbers are refused here, which keeps -1 free as the reader's sign for a missing
  // row. Whether the component exists is not looked at.
  return writeAlarmRow(p_Index, p_iValue >= 0, [&](ANYAPP_PARALARM& r) { r.CompID = p_iValue; });
}
bool ANYAPP_ALARM_op_WriteAlarmMinValue(i_t p_Index, r_t p_rValue) {
  // Refuses NaN and both infinities. The limit is not compared with the upper one, so the two can
  // be written one after the other in either order.
  return writeAlarmRow(p_Index, std::isfinite(p_rValue), [&](ANYAPP_PARALARM& r) { r.MinValue = p_rValue; });
}
bool ANYAPP_ALARM_op_WriteAlarmMaxValue(i_t p_Index, r_t p_rValue) {
  return writeAlarmRow(p_Index, std::isfinite(p_rValue), [&](ANYAPP_PARALARM& r) { r.MaxValue = p_rValue; });
}
bool ANYAPP_ALARM_op_WriteAlarmInvert(i_t p_Index, i_t p_iValue) {
  return writeAlarmRow(p_Index, validFlag(p_iValue), [&](ANYAPP_PARALARM& r) { r.InvertAlarm = p_iValue == 1; });
}
bool ANYAPP_ALARM_op_WriteAlarmToRelay(i_t p_Index, i_t p_iValue) {
  return writeAlarmRow(p_Index, validFlag(p_iValue), [&](ANYAPP_PARALARM& r) { r.ToRelay = p_iValue == 1; });
}
bool ANYAPP_ALARM_op_WriteAlarmRelayNr(i_t p_Index, i_t p_iValue) {
  // Accepts 0 to 255; 256 would not fit the byte it is stored in and is refused.
  return writeAlarmRow(p_Index, p_iValue >= 0 && p_iValue <= kMaxRelayNr, [&](ANYAPP_PARALARM& r) {
    r.RelayNr = p_iValue;
    // The flag belongs to the relay number held before, so it is cleared along with it. Writing
    // the same number again clears it as well.
    r.RelayRefusalLogged = false;
  });
}
bool ANYAPP_ALARM_op_WriteAlarmInvertRelay(i_t p_Index, i_t p_iValue) {
  return writeAlarmRow(p_Index, validFlag(p_iValue), [&](ANYAPP_PARALARM& r) { r.InvertRelay = p_iValue == 1; });
}

// ---- Verification -------------------------------------------------------------------------------
i_t ANYAPP_VERF_op_ReadVerfActivated() {
  const ANYAPP_VERF* set = ANYAPP_VerfSet();
  // Same three answers as the alarm set: -1 without a set, otherwise 0 or 1.
  return set == nullptr ? -1 : (set->Enabled ? 1 : 0);
}
i_t ANYAPP_VERF_op_ReadVerfTotalParams() {
  const ANYAPP_VERF* set = ANYAPP_VerfSet();
  return set == nullptr ? -1 : set->TotalParams;
}
i_t ANYAPP_VERF_op_ReadVerfParamType(i_t p_Index) {
  // As with the alarms, 0 stands both for a missing row and for a row of type 0.
  return verfRow<i_t>(p_Index, 0, [](const ANYAPP_PARVERF& r) { return r.ParamType; });
}
i_t ANYAPP_VERF_op_ReadVerfCompID(i_t p_Index) {
  return verfRow<i_t>(p_Index, -1, [](const ANYAPP_PARVERF& r) { return r.CompID; });
}
r_t ANYAPP_VERF_op_ReadVerfMinValue(i_t p_Index) {
  return verfRow<r_t>(p_Index, -1.0, [](const ANYAPP_PARVERF& r) { return r.MinValue; });
}
r_t ANYAPP_VERF_op_ReadVerfMaxValue(i_t p_Index) {
  return verfRow<r_t>(p_Index, -1.0, [](const ANYAPP_PARVERF& r) { return r.MaxValue; });
}
bool ANYAPP_VERF_op_WriteVerfActivated(i_t p_iActivate) {
  ANYAPP_VERF* set = ANYAPP_VerfSet();
  if (set == nullptr || !validFlag(p_iActivate)) return false;
  set->Enabled = p_iActivate == 1;
  return true;
}
bool ANYAPP_VERF_op_WriteVerfTotalParams(i_t p_iValue) {
  ANYAPP_VERF* set = ANYAPP_VerfSet();
  // The bound is the verification maximum, not the alarm one; it must match the limit that
  // ANYAPP_CreateVerfRow applies to the index.
  if (set == nullptr || p_iValue < 0 || p_iValue > ANYAPP_MAX_VERF_PARAMS) return false;
  set->TotalParams = p_iValue;
  return true;
}
bool ANYAPP_VERF_op_WriteVerfParamType(i_t p_Index, i_t p_iValue) {
  // Uses the same type range as the alarms, so a new parameter type becomes available to both at
  // once.
  return writeVerfRow(p_Index, validType(p_iValue), [&](ANYAPP_PARVERF& r) { r.ParamType = p_iValue; });
}
bool ANYAPP_VERF_op_WriteVerfCompID(i_t p_Index, i_t p_iValue) {
  return writeVerfRow(p_Index, p_iValue >= 0, [&](ANYAPP_PARVERF& r) { r.CompID = p_iValue; });
}
bool ANYAPP_VERF_op_WriteVerfMinValue(i_t p_Index, r_t p_rValue) {
  // Finite values only, and no comparison with the upper limit, so a pair of limits may pass
  // through a state where the lower is above the upper.
  return writeVerfRow(p_Index, std::isfinite(p_rValue), [&](ANYAPP_PARVERF& r) { r.MinValue = p_rValue; });
}
bool ANYAPP_VERF_op_WriteVerfMaxValue(i_t p_Index, r_t p_rValue) {
  return writeVerfRow(p_Index, std::isfinite(p_rValue), [&](ANYAPP_PARVERF& r) { r.MaxValue = p_rValue; });
}

// ---- Configuration ------------------------------------------------------------------------------
bool ANYAPP_CFG_op_ReadAnyAppDisabled() {
  const ANYAPP_CFG* cfg = ANYAPP_Config();
  // Without a configuration instance the answer is false, so the calculations count as enabled.
  return cfg != nullptr && cfg->AnyAppDisabled;
}
void ANYAPP_CFG_op_WriteAnyAppDisabled(bool p_Disabled) {
  // Without a configuration nothing is stored and the caller is not told, but the write task is
  // woken all the same. It is also woken when the flag is cleared or does not change.
  if (ANYAPP_CFG* cfg = ANYAPP_Config()) cfg->AnyAppDisabled = p_Disabled;
  // With the calculations off, a stored chromatogram alone starts the transfers: the write task looks.
  runend::wakeWriteTask();
}
bool ANYAPP_CFG_op_WriteAnalysisCounter(i_t p_iValue) {
  ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  // The counter runs from 0 to one below ANYAPP_ANALYSIS_COUNTER_WRAP; the wrap value itself is
  // refused. It lives in the result instance, so the write also fails while there is none.
  if (rslt == nullptr || p_iValue < 0 || p_iValue >= ANYAPP_ANALYSIS_COUNTER_WRAP) return false;
  rslt->AnalysisCounter = p_iValue;
  return true;
}
