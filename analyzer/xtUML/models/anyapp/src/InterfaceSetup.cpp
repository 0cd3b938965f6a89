// The domain's set-up and persistence as the instrument and run control drive them, and the
// interface's part of loading and storing the settings. Alarm and verification rows live in the
// database's table items (row n at step n - 1) of the instrument-wide record; the lower limit is kept
// in the rows' ExpectedValue item and the upper one in WindowPerc. The inverted relay has its own item
// in the alarm blocks' spare bytes, which a database written before it holds as 0 (not inverted).
#include "AnyAppOperations.h"
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "EnergyMetering.h"
#include "PdbshBridge.h"

namespace {

constexpr i_t kSystem = 0;

// Deletes the rows whose number is firstDeleted or higher. Rows are numbered from 1, so 1 empties
// the class. The row being visited is deleted during the walk, so ANYAPP_ForEachInstance has to
// allow that.
template <typename T>
void deleteRowsFrom(Escher_ClassNumber_t classNumber, i_t firstDeleted) {
  ANYAPP_ForEachInstance<T>(classNumber, [&](T* row) {
    if (row->ParamNumber >= firstDeleted) ANYAPP_Delete(row, classNumber);
  });
}

// A count outside 0 to max becomes 0 and is not cut down to max: with a maximum of 8, a stored 9
// loads nothing instead of eight doubtful rows.
i_t storedCount(SYS_PDB_INDEX_t index, i_t max) {
  const i_t n = PDBSH_ReadInteger(kSystem, index);
  return (n < 0 || n > max) ? 0 : n;  // a damaged or foreign database loads no rows
}

// Loading goes through the writers, so a stored value they refuse leaves the row's default.
void loadAlarms() {
  // The boolean is turned into 0 or 1 because the writer takes an integer flag and refuses other
  // values.
  ANYAPP_ALARM_op_WriteAlarmActivated(PDBSH_ReadBoolean(kSystem, SYS_PDB_INDEX_APP_ALARMER_ENABLED_e) ? 1 : 0);
  const i_t total = storedCount(SYS_PDB_INDEX_APP_ALARMER_TOTAL_PARAMS_e, ANYAPP_MAX_ALARM_PARAMS);
  // The count has already been brought into range, so the writer can refuse it only when there is
  // no alarm set.
  ANYAPP_ALARM_op_WriteAlarmTotalParams(total);
  // The old rows go before the new values are read. Otherwise a refused value would leave what the
  // row held before the load, and rows above the new count would survive.
  deleteRowsFrom<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS, 1);
  for (i_t n = 1; n <= total; ++n) {
    const i_t step = n - 1;
    // No separate creation is needed: the first accepted write brings row n into being. If the
    // type is refused, the component or a later value does it.
    ANYAPP_ALARM_op_WriteAlarmParamType(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_ALARMER_PARAM_TYPE_e, step));
    ANYAPP_ALARM_op_WriteAlarmCompID(n, PDBSH_ReadTableInteger(kSystem, SYS_PDB_INDEX_APP_ALARMER_COMP_ID_e, step));
    ANYAPP_ALARM_op_WriteAlarmMinValue(n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_ALARMER_EXPECTED_VALUE_e, step));
    ANYAPP_ALARM_op_WriteAlarmMaxValue(n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_ALARMER_WINDOW_PERC_e, step));
    ANYAPP_ALARM_op_WriteAlarmSampleType(n,
                                         PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_ALARMER_ON_SAMPLE_TYPE_e, step));
    ANYAPP_ALARM_op_WriteAlarmOnAllSampleTypes(
        n, PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_ALARMER_ON_ALL_SAMPLE_TYPES_e, step) ? 1 : 0);
    ANYAPP_ALARM_op_WriteAlarmInvert(n, PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_ALARMER_INVERT_e, step) ? 1 : 0);
    ANYAPP_ALARM_op_WriteAlarmToRelay(
        n, PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_ALARMER_RELAY_ENABLED_e, step) ? 1 : 0);
    ANYAPP_ALARM_op_WriteAlarmRelayNr(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_ALARMER_RELAYNR_e, step));
    ANYAPP_ALARM_op_WriteAlarmInvertRelay(
        n, PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_ALARMER_INVERT_RELAY_e, step) ? 1 : 0);
  }
}

// Keeps the order of loadAlarms: flag, count, removal of the old rows, then the rows up to the
// count.
void loadVerification() {
  ANYAPP_VERF_op_WriteVerfActivated(PDBSH_ReadBoolean(kSystem, SYS_PDB_INDEX_APP_VERF_ENABLED_e) ? 1 : 0);
  const i_t total = storedCount(SYS_PDB_INDEX_APP_VERF_TOTAL_PARAMS_e, ANYAPP_MAX_VERF_PARAMS);
  ANYAPP_VERF_op_WriteVerfTotalParams(total);
  deleteRowsFrom<ANYAPP_PARVERF>(ANYAPP_PARVERF_CLASS, 1);
  for (i_t n = 1; n <= total; ++n) {
    const i_t step = n - 1;
    // These four calls are the whole verification row; an item added here needs its counterpart in
    // storeVerification, with the same index and step.
    ANYAPP_VERF_op_WriteVerfParamType(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_VERF_PARAM_TYPE_e, step));
    ANYAPP_VERF_op_WriteVerfCompID(n, PDBSH_ReadTableInteger(kSystem, SYS_PDB_INDEX_APP_VERF_COMP_ID_e, step));
    ANYAPP_VERF_op_WriteVerfMinValue(n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_VERF_EXPECTED_VALUE_e, step));
    ANYAPP_VERF_op_WriteVerfMaxValue(n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_VERF_WINDOW_PERC_e, step));
  }
}

// Mind the arguments of the write calls: the value comes first for booleans, before the step for
// table integers and reals, and last for table bytes. For the integer types a swapped step and
// value would still compile.
void storeAlarms(const ANYAPP_ALARM& set) {
  PDBSH_WriteBoolean(set.Enabled, kSystem, SYS_PDB_INDEX_APP_ALARMER_ENABLED_e);
  PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_ALARMER_TOTAL_PARAMS_e, set.TotalParams);
  // Walks the rows that exist, whatever the count says. With a count of 2, an existing row 5 is
  // written to step 4 as well, but the next load stops after row 2.
  ANYAPP_ForEachInstance<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS, [](const ANYAPP_PARALARM* r) {
    // Rows made through ANYAPP_CreateAlarmRow are numbered from 1, so the step does not fall below
    // 0.
    const i_t step = r->ParamNumber - 1;
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_ALARMER_PARAM_TYPE_e, step, r->ParamType);
    PDBSH_WriteTableInteger(kSystem, SYS_PDB_INDEX_APP_ALARMER_COMP_ID_e, r->CompID, step);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_ALARMER_EXPECTED_VALUE_e, r->MinValue, step);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_ALARMER_WINDOW_PERC_e, r->MaxValue, step);
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_ALARMER_ON_SAMPLE_TYPE_e, step, r->SampleType);
    PDBSH_WriteTableBoolean(r->OnAllSampleTypes, kSystem, SYS_PDB_INDEX_APP_ALARMER_ON_ALL_SAMPLE_TYPES_e, step);
    PDBSH_WriteTableBoolean(r->InvertAlarm, kSystem, SYS_PDB_INDEX_APP_ALARMER_INVERT_e, step);
    PDBSH_WriteTableBoolean(r->ToRelay, kSystem, SYS_PDB_INDEX_APP_ALARMER_RELAY_ENABLED_e, step);
    // Fits one byte because WriteAlarmRelayNr has refused anything above 255.
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_ALARMER_RELAYNR_e, step, r->RelayNr);
    PDBSH_WriteTableBoolean(r->InvertRelay, kSystem, SYS_PDB_INDEX_APP_ALARMER_INVERT_RELAY_e, step);
  });
}

void storeVerification(const ANYAPP_VERF& set) {
  PDBSH_WriteBoolean(set.Enabled, kSystem, SYS_PDB_INDEX_APP_VERF_ENABLED_e);
  PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_VERF_TOTAL_PARAMS_e, set.TotalParams);
  // As with the alarms, the existing rows are written and the stored count decides how many come
  // back.
  ANYAPP_ForEachInstance<ANYAPP_PARVERF>(ANYAPP_PARVERF_CLASS, [](const ANYAPP_PARVERF* r) {
    const i_t step = r->ParamNumber - 1;
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_VERF_PARAM_TYPE_e, step, r->ParamType);
    PDBSH_WriteTableInteger(kSystem, SYS_PDB_INDEX_APP_VERF_COMP_ID_e, r->CompID, step);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_VERF_EXPECTED_VALUE_e, r->MinValue, step);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_VERF_WINDOW_PERC_e, r->MaxValue, step);
  });
}

}  // namespace

// Fills instances that must already exist: without an alarm set, a verification set or a window,
// that part's own settings are not taken over. It needs ANYAPP_COMMAND_ANYAPP_op_InitDomain to
// have run.
void ANYAPP_IF_op_LoadPersistentData() {
  loadAlarms();
  loadVerification();
  // The window's SecondsActionTime is kept in the item named for the synchronisation mode.
  // ANYAPP_IF_op_StorePersistentData uses the same item, so the two must change together.
  if (ANYAPP_SYNCDCS* w = ANYAPP_Window()) w->SecondsActionTime = PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_DCS_SYNC_MODE_e);
  ANYAPP_IO_op_LoadPersistentData();
}

// A missing set or window is passed over and its database items keep their contents. This writes
// the items only; the commit follows in ANYAPP_COMMAND_ANYAPP_op_WritePersistentData.
void ANYAPP_IF_op_StorePersistentData() {
  if (const ANYAPP_ALARM* set = ANYAPP_AlarmSet()) storeAlarms(*set);
  if (const ANYAPP_VERF* set = ANYAPP_VerfSet()) storeVerification(*set);
  if (const ANYAPP_SYNCDCS* w = ANYAPP_Window()) {
    PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_DCS_SYNC_MODE_e, w->SecondsActionTime);
  }
  ANYAPP_IO_op_StorePersistentData();
}

void ANYAPP_IF_op_SetDefaultSettings() {
  ANYAPP_ALARM_op_WriteAlarmActivated(0);
  ANYAPP_ALARM_op_WriteAlarmTotalParams(0);
  ANYAPP_VERF_op_WriteVerfActivated(0);
  ANYAPP_VERF_op_WriteVerfTotalParams(0);
  // Setting the counts to 0 does not remove rows, so they are deleted separately; otherwise an old
  // row's values would come back as soon as the count is raised.
  deleteRowsFrom<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS, 1);
  deleteRowsFrom<ANYAPP_PARVERF>(ANYAPP_PARVERF_CLASS, 1);
  // The overall states would otherwise outlast the rows they were drawn from.
  if (ANYAPP_ALARM* set = ANYAPP_AlarmSet()) set->OverallAlarmStatus = false;
  if (ANYAPP_VERF* set = ANYAPP_VerfSet()) set->OverallVerfFailureStatus = false;
  ANYAPP_IO_op_SetDefaultSettings();
}

i_t ANYAPP_COMMAND_ANYAPP_op_InitDomain() {
  // The result instance serves as the sign that the domain is set up, so a repeated call creates
  // nothing twice in the pools of one. The answer is 0 in both cases.
  if (ANYAPP_NormRslt() == nullptr) {
    // Has to come first, because the interface part links its sets into the result instance
    // fetched on the next line.
    ANYAPP_InitResultCalculations();
    ANYAPP_InitApplicationInterface(ANYAPP_NormRslt());
  }
  return 0;
}

void ANYAPP_COMMAND_ANYAPP_op_DestroyDomain() {
  // Timers are cancelled while their owners still exist; a timer left running could expire for an
  // instance that is gone. Clearing the pointer keeps a later call from cancelling it again.
  if (ANYAPP_SYNCDCS* w = ANYAPP_Window(); w != nullptr && w->CloseTimer != nullptr) {
    TIM_timer_cancel(w->CloseTimer);
    w->CloseTimer = nullptr;
  }
  // Walks the timed relay instances to cancel their timers, so it too must run before the deletion
  // below.
  ANYAPP_IO_op_Destroy();
  // The links' set nodes go back to the runtime's pool before their owners go.
  ANYAPP_ForEachInstance<ANYAPP_NORMRSLT>(ANYAPP_NORMRSLT_CLASS, [](ANYAPP_NORMRSLT* r) {
    Escher_ClearSet(&r->UNNORMPKRSLT_R29_Uses);
    Escher_ClearSet(&r->PKSINCHAN_R35_Contains);
    Escher_ClearSet(&r->GROUP_R39);
  });
  ANYAPP_ForEachInstance<ANYAPP_NORMMET>(ANYAPP_NORMMET_CLASS,
                                         [](ANYAPP_NORMMET* m) { Escher_ClearSet(&m->NORMCOMPMET_R13_Contains); });
  ANYAPP_ForEachInstance<ANYAPP_EMRSLT>(ANYAPP_EMRSLT_CLASS,
                                        [](ANYAPP_EMRSLT* e) { Escher_ClearSet(&e->EMCOMPRSLT_R202_Contains); });
  ANYAPP_ForEachInstance<ANYAPP_EMMET>(ANYAPP_EMMET_CLASS, [](ANYAPP_EMMET* m) { Escher_ClearSet(&m->METCOMPS_R6_Is_part_of); });
  // Reaches the instances of all classes through the class number alone, which relies on the
  // numbers running from 0 to ANYAPP_CLASS_COUNT - 1 without a gap. A class added within that
  // range is covered, but any link set it owns has to be cleared above.
  for (Escher_ClassNumber_t c = 0; c < ANYAPP_CLASS_COUNT; ++c) {
    ANYAPP_ForEachInstance<void>(c, [c](void* instance) { ANYAPP_Delete(instance, c); });
  }
}

bool ANYAPP_COMMAND_ANYAPP_op_ReadAnalyzeState() {
  const ANYAPP_SAMP* samp = ANYAPP_Samp();
  // Without a sample instance the domain counts as idle and the answer is false.
  return samp != nullptr && samp->AnalyzeState != SYS_ANALYSIS_STATE_IDLE_e;
}

void ANYAPP_COMMAND_ANYAPP_op_PopulateDomain() {
  ANYAPP_NRM_MET_op_LoadPersistentData();
  ANYAPP_EM_METBRG_op_LoadPersistentData();
  // Has to precede the preset below, because it also loads the I/O settings that the outputs'
  // signals depend on.
  ANYAPP_IF_op_LoadPersistentData();
  // The analog outputs take their start-up signals once, when the settings first arrive.
  if (ANYAPP_ANALOUT* set = ANYAPP_AnalOutSet(); set != nullptr && set->StartupPending) {
    // Set by ANYAPP_InitApplicationIo and cleared here, so a later call that loads the settings
    // again leaves the outputs alone until the set is created anew.
    set->StartupPending = false;
    ANYAPP_ANALOUT_op_PresetOutputs();
  }
}

// The built-in default method: no normalisation components (none are built in), the energy
// metering's defaults, every alarm, verification and I/O set disabled and empty.
void ANYAPP_COMMAND_ANYAPP_op_SetDefaultMethod() {
  ANYAPP_NRM_MET_op_WriteNormTotalComponents(0);
  ANYAPP_EM_METBRG_SetDefaultMethod();
  ANYAPP_IF_op_SetDefaultSettings();
}

void ANYAPP_COMMAND_ANYAPP_op_WritePersistentData() {
  ANYAPP_NRM_MET_op_StorePersistentData();
  ANYAPP_EM_METBRG_op_StorePersistentData();
  ANYAPP_IF_op_StorePersistentData();
  // The commit stays last, after the three parts have written their items; items written behind it
  // would not be covered by it.
  PDBSH_PMechCommit();
}
