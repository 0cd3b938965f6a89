// Loading, storing and the defaults of the I/O settings. Rows live in the database's table items of
// the instrument-wide record (row n at step n - 1); every row is stored, so settings of rows beyond
// a count survive until the count grows again. Loading goes through the writers, so a stored value
// they refuse leaves the row's default.
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "PdbshBridge.h"

namespace {

// Record number handed to every PDBSH call here. The write calls differ in where they take it:
// first for integers, bytes and reals, second for booleans.
constexpr i_t kSystem = 0;

// Plain (non-table) boolean from the instrument-wide record. Table booleans need a step as well
// and are read directly in the loop over the timed relays.
bool readFlag(SYS_PDB_INDEX_t index) { return PDBSH_ReadBoolean(kSystem, index); }
// The writers take flags as integers and accept just 0 and 1, so a boolean from the database is
// turned into that form before it is passed on.
i_t flagOf(bool b) { return b ? 1 : 0; }

}  // namespace

// The rows, the output set and the configuration must exist before this runs, with their defaults
// in place, because the writers look them up and create nothing. The results of the writers are
// ignored on purpose of the fallback: a refused value changes nothing and the load goes on with
// the next one.
void ANYAPP_IO_op_LoadPersistentData() {
  ANYAPP_IO_op_WriteAnalogOutActivated(flagOf(readFlag(SYS_PDB_INDEX_APP_ANALOUT_ENABLED_e)));
  // This count does not limit the loop below, which runs to the fixed maximum. A stored count
  // outside 0 to ANYAPP_MAX_ANALOG_OUTPUTS therefore affects neither the loading of the rows nor
  // the count already in the set.
  ANYAPP_IO_op_WriteAnalogOutTotalParams(PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_ANALOUT_TOTAL_PARAMS_e));
  ANYAPP_IO_op_WriteAnalogOutIgnoreZeroConc(flagOf(readFlag(SYS_PDB_INDEX_APP_ANALOUT_IGNORE_ZERO_CONC_e)));
  ANYAPP_IO_op_WriteAnalogOutIgnoreOutOfRangeConc(flagOf(readFlag(SYS_PDB_INDEX_APP_ANALOUT_IGNORE_OUTOFRANGE_CONC_e)));
  for (i_t n = 1; n <= ANYAPP_MAX_ANALOG_OUTPUTS; ++n) {
    // Rows count from 1 and table steps from 0, so row 1 reads step 0 and row 3 reads step 2. The
    // store below must use the same shift, or settings would move to a neighbouring row at the
    // next load.
    const i_t step = n - 1;
    ANYAPP_IO_op_WriteAnalogOutParamType(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_ANALOUT_PARAM_TYPE_e, step));
    ANYAPP_IO_op_WriteAnalogOutCompID(n, PDBSH_ReadTableInteger(kSystem, SYS_PDB_INDEX_APP_ANALOUT_COMP_ID_e, step));
    ANYAPP_IO_op_WriteAnalogOutLowSignal(n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_LOW_SIGNAL_e, step));
    ANYAPP_IO_op_WriteAnalogOutHighSignal(n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_HI_SIGNAL_e, step));
    ANYAPP_IO_op_WriteAnalogOutConcLowSignal(
        n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_CONC_LOW_SIGNAL_e, step));
    ANYAPP_IO_op_WriteAnalogOutConcHighSignal(
        n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_CONC_HI_SIGNAL_e, step));
    // An accepted channel also clears the row's RefusalLogged mark, so loading resets that mark as
    // a side effect.
    ANYAPP_IO_op_WriteAnalogOutChannel(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_ANALOUT_CHANNEL_e, step));
    ANYAPP_IO_op_WriteAnalogOutOnSampleType(n,
                                            PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_ANALOUT_ON_SAMPLE_TYPE_e, step));
    ANYAPP_IO_op_WriteAnalogOutStartupSignal(
        n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_STARTUP_SIGNAL_e, step));
  }
  for (i_t n = 1; n <= ANYAPP_MAX_TX_EVENTS; ++n) {
    const i_t step = n - 1;
    // The writer of the event also clears StatusStreamChanged, and the writer of the relay number
    // two lines on clears RelayRefusalLogged. A load thus restarts both marks for each row whose
    // values are accepted.
    ANYAPP_IO_op_WriteTxEventID(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_TX_EVENT_ID_e, step));
    ANYAPP_IO_op_WriteTxActionTime(n, PDBSH_ReadTableInteger(kSystem, SYS_PDB_INDEX_APP_TX_ACTIONTIME_e, step));
    ANYAPP_IO_op_WriteTxRelayNr(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_TX_RELAYNR_e, step));
    ANYAPP_IO_op_WriteTxRelayActivate(
        n, flagOf(PDBSH_ReadTableBoolean(kSystem, SYS_PDB_INDEX_APP_TX_RELAY_ENABLED_e, step)));
  }
  // This count lives in the configuration, not in a row, which is why the store writes it together
  // with the configured counts at its end.
  ANYAPP_IO_op_WriteDITotalChannels(PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_DI_TOTAL_PARAMS_e));
  for (i_t n = 1; n <= ANYAPP_MAX_DIGITAL_INPUTS; ++n) {
    const i_t step = n - 1;
    ANYAPP_IO_op_WriteDIAssignedFunction(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_DI_ASSIGNED_FUNCTION_e, step));
    ANYAPP_IO_op_WriteDISignalNr(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_DI_SIGNALNR_e, step));
    ANYAPP_IO_op_WriteDISequenceLine(n, PDBSH_ReadTableByte(kSystem, SYS_PDB_INDEX_APP_DI_SEQUENCE_LINENR_e, step));
  }
  for (i_t n = 1; n <= ANYAPP_MAX_ANALOG_INPUTS; ++n) {
    const i_t step = n - 1;
    // Offset and scale pass the writers' test for finite numbers, so a stored NaN or infinity does
    // not replace the value in the row.
    ANYAPP_IO_op_WriteAnalogInputOffset(n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_ANIN_OFFSET_e, step));
    ANYAPP_IO_op_WriteAnalogInputScale(n, PDBSH_ReadTableReal(kSystem, SYS_PDB_INDEX_APP_ANIN_FACTOR_e, step));
  }
  ANYAPP_IO_op_WriteUsedAlarmRelays(PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_CFG_ALARM_RELAYS_e));
  ANYAPP_IO_op_WriteUsedTimedRelays(PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_CFG_TIMED_RELAYS_e));
  ANYAPP_IO_op_WriteUsedDigitalInputs(PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_CFG_DIGITAL_INPUTS_e));
  ANYAPP_IO_op_WriteUsedAnalogOutputs(PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_CFG_ANALOG_OUTPUTS_e));
  // Ends up in AnalogInputChannels, the same field the store saves under this index.
  ANYAPP_IO_op_WriteUsedAnalogInputs(PDBSH_ReadInteger(kSystem, SYS_PDB_INDEX_APP_CFG_ANALOG_INPUTS_e));
}

// Reads the instances directly instead of using the readers, so the -1 that a reader gives for a
// missing row can never be stored as a setting. Nothing is range-checked here; the checks take
// place when the values are loaded. If the output set or the configuration is missing, its block
// is skipped and the database keeps what it had.
void ANYAPP_IO_op_StorePersistentData() {
  if (const ANYAPP_ANALOUT* set = ANYAPP_AnalOutSet()) {
    // The write calls do not share one argument order. Booleans put the value first and plain
    // integers put it last; table bytes take step then value, while table integers and reals take
    // value then step. Step and value are both numbers, so an exchanged pair can still compile and
    // would write to the wrong row.
    PDBSH_WriteBoolean(set->Enabled, kSystem, SYS_PDB_INDEX_APP_ANALOUT_ENABLED_e);
    PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_ANALOUT_TOTAL_PARAMS_e, set->TotalParams);
    PDBSH_WriteBoolean(set->IgnoreZeroConc, kSystem, SYS_PDB_INDEX_APP_ANALOUT_IGNORE_ZERO_CONC_e);
    PDBSH_WriteBoolean(set->IgnoreOutOfRangeConc, kSystem, SYS_PDB_INDEX_APP_ANALOUT_IGNORE_OUTOFRANGE_CONC_e);
  }
  ANYAPP_ForEachInstance<ANYAPP_PARANAL>(ANYAPP_PARANAL_CLASS, [](const ANYAPP_PARANAL* r) {
    // The step comes from the row's own number, not from its place in the walk, so the order in
    // which instances are visited does not matter.
    const i_t step = r->ParamNumber - 1;
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_ANALOUT_PARAM_TYPE_e, step, r->ParamType);
    PDBSH_WriteTableInteger(kSystem, SYS_PDB_INDEX_APP_ANALOUT_COMP_ID_e, r->CompID, step);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_LOW_SIGNAL_e, r->LowSignal, step);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_HI_SIGNAL_e, r->HighSignal, step);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_CONC_LOW_SIGNAL_e, r->LowConc, step);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_CONC_HI_SIGNAL_e, r->HighConc, step);
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_ANALOUT_CHANNEL_e, step, r->AnalogChan);
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_ANALOUT_ON_SAMPLE_TYPE_e, step, r->SampleType);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_ANALOUT_STARTUP_SIGNAL_e, r->StartupSignal, step);
  });
  ANYAPP_ForEachInstance<ANYAPP_TXEVENT>(ANYAPP_TXEVENT_CLASS, [](const ANYAPP_TXEVENT* t) {
    const i_t step = t->TxNumber - 1;
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_TX_EVENT_ID_e, step, t->EventID);
    // The time is stored in whole seconds, as the row holds it, with no conversion in either
    // direction.
    PDBSH_WriteTableInteger(kSystem, SYS_PDB_INDEX_APP_TX_ACTIONTIME_e, t->ActionTimeSeconds, step);
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_TX_RELAYNR_e, step, t->RelayNr);
    PDBSH_WriteTableBoolean(t->RelayActivated, kSystem, SYS_PDB_INDEX_APP_TX_RELAY_ENABLED_e, step);
  });
  ANYAPP_ForEachInstance<ANYAPP_DI>(ANYAPP_DI_CLASS, [](const ANYAPP_DI* d) {
    const i_t step = d->DigitalInput - 1;
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_DI_ASSIGNED_FUNCTION_e, step, d->AssignedFunction);
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_DI_SIGNALNR_e, step, d->SignalNr);
    PDBSH_WriteTableByte(kSystem, SYS_PDB_INDEX_APP_DI_SEQUENCE_LINENR_e, step, d->SeqLine);
  });
  ANYAPP_ForEachInstance<ANYAPP_ANINCONV>(ANYAPP_ANINCONV_CLASS, [](const ANYAPP_ANINCONV* a) {
    // SignalID acts as the row number here: signal 1 goes to step 0, matching the load.
    const i_t step = a->SignalID - 1;
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_ANIN_OFFSET_e, a->Offset, step);
    PDBSH_WriteTableReal(kSystem, SYS_PDB_INDEX_APP_ANIN_FACTOR_e, a->Factor, step);
  });
  if (const ANYAPP_CFG* cfg = ANYAPP_Config()) {
    PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_DI_TOTAL_PARAMS_e, cfg->DITotalChannels);
    PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_CFG_ALARM_RELAYS_e, cfg->UsedAlarmRelays);
    PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_CFG_TIMED_RELAYS_e, cfg->UsedTimedRelays);
    PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_CFG_DIGITAL_INPUTS_e, cfg->UsedDigitalInputs);
    PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_CFG_ANALOG_OUTPUTS_e, cfg->UsedAnalogOutputs);
    PDBSH_WriteInteger(kSystem, SYS_PDB_INDEX_APP_CFG_ANALOG_INPUTS_e, cfg->AnalogInputChannels);
  }
}

// The built-in default method: the output set disabled and empty; inputs and relays keep their
// wiring (they belong to the instrument, not to the method).
void ANYAPP_IO_op_SetDefaultSettings() {
  // Both calls change only the set in memory; the database keeps the old values until the store
  // runs. The output rows and the two ignore flags are not reset, so raising the count again
  // brings the earlier rows back into use.
  ANYAPP_IO_op_WriteAnalogOutActivated(0);
  ANYAPP_IO_op_WriteAnalogOutTotalParams(0);
}
