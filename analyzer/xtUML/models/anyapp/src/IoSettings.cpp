// Readers and writers of the I/O settings. Readers answer -1 (-1.0) when the row or set is missing;
// writers refuse what the rows cannot hold with false and change nothing.
#include <cmath>

#include "ApplicationInterface.h"
#include "ApplicationIo.h"

namespace {

// Both ends are included. Limits that are counts therefore have to be passed as count - 1, whereas
// limits that are maxima are passed as they are.
bool inRange(i_t v, i_t lo, i_t hi) { return v >= lo && v <= hi; }
// Other non-zero values are refused, not read as true: a 2 or a -1 leaves the flag as it was.
bool validFlag(i_t v) { return v == 0 || v == 1; }

// R is deduced from the missing value alone, and the field read is converted to it. Real fields
// must therefore pass -1.0: with a plain -1, R would be int and an offset of 2.5 would come back
// as 2.
template <typename Row, typename R, typename F>
R readRow(Row* row, R missing, F&& read) {
  return row == nullptr ? missing : read(*row);
}
// The caller works out the lookup and the check as arguments, and write runs only if both succeed.
// Since the check is complete before the first assignment, a refused call cannot leave a row half
// changed. A false result does not tell a missing row from a bad value.
template <typename Row, typename F>
bool writeRow(Row* row, bool valid, F&& write) {
  if (row == nullptr || !valid) return false;
  // The callbacks capture the caller's parameters by reference. That holds because they run here,
  // before the caller returns, and are not kept.
  write(*row);
  return true;
}
// Same contract as writeRow for the configuration, which has no index. It is looked up on every
// call, so no pointer to it is held between calls.
template <typename F>
bool writeConfig(bool valid, F&& write) {
  ANYAPP_CFG* cfg = ANYAPP_Config();
  if (cfg == nullptr || !valid) return false;
  write(*cfg);
  return true;
}
// The member pointer picks the count, so one function serves all the integer fields of the
// configuration. A 0 is a real count; -1 means there is no configuration.
i_t readConfig(i_t ANYAPP_CFG::*field) {
  const ANYAPP_CFG* cfg = ANYAPP_Config();
  return cfg == nullptr ? -1 : cfg->*field;
}
template <typename F>
bool writeAnalOutSet(bool valid, F&& write) {
  ANYAPP_ANALOUT* set = ANYAPP_AnalOutSet();
  if (set == nullptr || !valid) return false;
  write(*set);
  return true;
}
// Gives three answers: 1, 0, or -1 without a set. Callers should compare with 1, since -1 also
// counts as true in a condition.
i_t readAnalOutFlag(bool ANYAPP_ANALOUT::*field) {
  const ANYAPP_ANALOUT* set = ANYAPP_AnalOutSet();
  return set == nullptr ? -1 : (set->*field ? 1 : 0);
}

}  // namespace

// ---- Digital inputs -------------------------------------------------------------------------------
i_t ANYAPP_IO_op_ReadDITotalChannels() { return readConfig(&ANYAPP_CFG::DITotalChannels); }
// Indexes start at 1, as the loader uses them. This holds for all the row readers and writers
// below.
i_t ANYAPP_IO_op_ReadDIAssignedFunction(i_t p_Index) {
  return readRow(ANYAPP_DiRow(p_Index), -1, [](const ANYAPP_DI& d) { return d.AssignedFunction; });
}
i_t ANYAPP_IO_op_ReadDISequenceLine(i_t p_Index) {
  return readRow(ANYAPP_DiRow(p_Index), -1, [](const ANYAPP_DI& d) { return d.SeqLine; });
}
i_t ANYAPP_IO_op_ReadDISignalNr(i_t p_Index) {
  return readRow(ANYAPP_DiRow(p_Index), -1, [](const ANYAPP_DI& d) { return d.SignalNr; });
}
// Sets just the count; the rows beyond it keep their contents. Zero is allowed and means no
// channels.
bool ANYAPP_IO_op_WriteDITotalChannels(i_t p_iValue) {
  return writeConfig(inRange(p_iValue, 0, ANYAPP_MAX_DIGITAL_INPUTS), [&](ANYAPP_CFG& c) { c.DITotalChannels = p_iValue; });
}
// Function numbers start at 0, so with SYS_DI_FUNCTION_COUNT functions the last one accepted is
// one below the count.
bool ANYAPP_IO_op_WriteDIAssignedFunction(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_DiRow(p_Index), inRange(p_iValue, 0, SYS_DI_FUNCTION_COUNT - 1),
                  [&](ANYAPP_DI& d) { d.AssignedFunction = p_iValue; });
}
bool ANYAPP_IO_op_WriteDISequenceLine(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_DiRow(p_Index), inRange(p_iValue, 0, ANYAPP_MAX_SEQUENCE_LINE),
                  [&](ANYAPP_DI& d) { d.SeqLine = p_iValue; });
}
// Shares its upper limit with the relay number of the timed relays and the channel of the analog
// outputs, so changing ANYAPP_MAX_IO_NUMBER changes all three checks.
bool ANYAPP_IO_op_WriteDISignalNr(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_DiRow(p_Index), inRange(p_iValue, 0, ANYAPP_MAX_IO_NUMBER),
                  [&](ANYAPP_DI& d) { d.SignalNr = p_iValue; });
}

// ---- Analog inputs --------------------------------------------------------------------------------
i_t ANYAPP_IO_op_ReadAnalogInputTotalChannels() { return readConfig(&ANYAPP_CFG::AnalogInputChannels); }
r_t ANYAPP_IO_op_ReadAnalogInputOffset(i_t p_Index) {
  return readRow(ANYAPP_AnInRow(p_Index), -1.0, [](const ANYAPP_ANINCONV& a) { return a.Offset; });
}
r_t ANYAPP_IO_op_ReadAnalogInputScale(i_t p_Index) {
  return readRow(ANYAPP_AnInRow(p_Index), -1.0, [](const ANYAPP_ANINCONV& a) { return a.Factor; });
}
// WriteUsedAnalogInputs forwards to this method, so both names set one field and the last call
// wins.
bool ANYAPP_IO_op_WriteAnalogInputTotalChannels(i_t p_iValue) {
  return writeConfig(inRange(p_iValue, 0, ANYAPP_MAX_ANALOG_INPUTS),
                     [&](ANYAPP_CFG& c) { c.AnalogInputChannels = p_iValue; });
}
// Any finite number is accepted, negative ones included. NaN and infinities are refused because
// they would spread through every calculation that uses the offset.
bool ANYAPP_IO_op_WriteAnalogInputOffset(i_t p_Index, r_t p_rValue) {
  return writeRow(ANYAPP_AnInRow(p_Index), std::isfinite(p_rValue), [&](ANYAPP_ANINCONV& a) { a.Offset = p_rValue; });
}
bool ANYAPP_IO_op_WriteAnalogInputScale(i_t p_Index, r_t p_rValue) {
  return writeRow(ANYAPP_AnInRow(p_Index), std::isfinite(p_rValue), [&](ANYAPP_ANINCONV& a) { a.Factor = p_rValue; });
}

// ---- Timed relays -----------------------------------------------------------------------------------
i_t ANYAPP_IO_op_ReadTxEventID(i_t p_Index) {
  // EventID is an enumeration in the row; the cast gives callers the plain number that
  // WriteTxEventID takes back.
  return readRow(ANYAPP_TxRow(p_Index), -1, [](const ANYAPP_TXEVENT& t) { return static_cast<i_t>(t.EventID); });
}
i_t ANYAPP_IO_op_ReadTxActionTime(i_t p_Index) {
  return readRow(ANYAPP_TxRow(p_Index), -1, [](const ANYAPP_TXEVENT& t) { return t.ActionTimeSeconds; });
}
i_t ANYAPP_IO_op_ReadTxRelayActivate(i_t p_Index) {
  return readRow(ANYAPP_TxRow(p_Index), -1, [](const ANYAPP_TXEVENT& t) { return t.RelayActivated ? 1 : 0; });
}
i_t ANYAPP_IO_op_ReadTxRelayNr(i_t p_Index) {
  return readRow(ANYAPP_TxRow(p_Index), -1, [](const ANYAPP_TXEVENT& t) { return t.RelayNr; });
}
bool ANYAPP_IO_op_WriteTxEventID(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_TxRow(p_Index), inRange(p_iValue, 0, SYS_TX_EVENTID_COUNT - 1), [&](ANYAPP_TXEVENT& t) {
    t.EventID = static_cast<SYS_TX_EVENTID_t>(p_iValue);
    // Cleared with every accepted write, even one that repeats the current event, so a change
    // noted for the previous event does not carry over to the new one.
    t.StatusStreamChanged = false;
  });
}
// The limit is in seconds, like the field, and 0 is accepted.
bool ANYAPP_IO_op_WriteTxActionTime(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_TxRow(p_Index), inRange(p_iValue, 0, ANYAPP_MAX_TX_ACTION_TIME),
                  [&](ANYAPP_TXEVENT& t) { t.ActionTimeSeconds = p_iValue; });
}
bool ANYAPP_IO_op_WriteTxRelayActivate(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_TxRow(p_Index), validFlag(p_iValue), [&](ANYAPP_TXEVENT& t) { t.RelayActivated = p_iValue == 1; });
}
bool ANYAPP_IO_op_WriteTxRelayNr(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_TxRow(p_Index), inRange(p_iValue, 0, ANYAPP_MAX_IO_NUMBER), [&](ANYAPP_TXEVENT& t) {
    t.RelayNr = p_iValue;
    // The mark belongs to the relay number it was set for. Clearing it lets a refusal of the newly
    // chosen relay be logged again; without this the old mark would stay set for a different
    // relay.
    t.RelayRefusalLogged = false;
  });
}

// ---- Analog outputs -----------------------------------------------------------------------------------
i_t ANYAPP_IO_op_ReadAnalogOutActivated() { return readAnalOutFlag(&ANYAPP_ANALOUT::Enabled); }
// TotalParams is an integer, so it cannot go through readAnalOutFlag, which takes a pointer to a
// bool member and would reduce a count to 0 or 1.
i_t ANYAPP_IO_op_ReadAnalogOutTotalParams() {
  const ANYAPP_ANALOUT* set = ANYAPP_AnalOutSet();
  return set == nullptr ? -1 : set->TotalParams;
}
i_t ANYAPP_IO_op_ReadAnalogOutIgnoreZeroConc() { return readAnalOutFlag(&ANYAPP_ANALOUT::IgnoreZeroConc); }
i_t ANYAPP_IO_op_ReadAnalogOutIgnoreOutOfRangeConc() { return readAnalOutFlag(&ANYAPP_ANALOUT::IgnoreOutOfRangeConc); }
i_t ANYAPP_IO_op_ReadAnalogOutParamType(i_t p_Index) {
  return readRow(ANYAPP_AnalOutRow(p_Index), -1, [](const ANYAPP_PARANAL& r) { return r.ParamType; });
}
i_t ANYAPP_IO_op_ReadAnalogOutCompID(i_t p_Index) {
  return readRow(ANYAPP_AnalOutRow(p_Index), -1, [](const ANYAPP_PARANAL& r) { return r.CompID; });
}
r_t ANYAPP_IO_op_ReadAnalogOutLowSignal(i_t p_Index) {
  return readRow(ANYAPP_AnalOutRow(p_Index), -1.0, [](const ANYAPP_PARANAL& r) { return r.LowSignal; });
}
r_t ANYAPP_IO_op_ReadAnalogOutHighSignal(i_t p_Index) {
  return readRow(ANYAPP_AnalOutRow(p_Index), -1.0, [](const ANYAPP_PARANAL& r) { return r.HighSignal; });
}
r_t ANYAPP_IO_op_ReadAnalogOutConcLowSignal(i_t p_Index) {
  return readRow(ANYAPP_AnalOutRow(p_Index), -1.0, [](const ANYAPP_PARANAL& r) { return r.LowConc; });
}
r_t ANYAPP_IO_op_ReadAnalogOutConcHighSignal(i_t p_Index) {
  return readRow(ANYAPP_AnalOutRow(p_Index), -1.0, [](const ANYAPP_PARANAL& r) { return r.HighConc; });
}
i_t ANYAPP_IO_op_ReadAnalogOutChannel(i_t p_Index) {
  return readRow(ANYAPP_AnalOutRow(p_Index), -1, [](const ANYAPP_PARANAL& r) { return r.AnalogChan; });
}
i_t ANYAPP_IO_op_ReadAnalogOutOnSampleType(i_t p_Index) {
  return readRow(ANYAPP_AnalOutRow(p_Index), -1, [](const ANYAPP_PARANAL& r) { return r.SampleType; });
}
r_t ANYAPP_IO_op_ReadAnalogOutStartupSignal(i_t p_Index) {
  return readRow(ANYAPP_AnalOutRow(p_Index), -1.0, [](const ANYAPP_PARANAL& r) { return r.StartupSignal; });
}
bool ANYAPP_IO_op_WriteAnalogOutActivated(i_t p_iValue) {
  return writeAnalOutSet(validFlag(p_iValue), [&](ANYAPP_ANALOUT& s) { s.Enabled = p_iValue == 1; });
}
// Does not touch the rows. Lowering the count from 4 to 2 leaves rows 3 and 4 filled, and raising
// it again finds them unchanged.
bool ANYAPP_IO_op_WriteAnalogOutTotalParams(i_t p_iValue) {
  return writeAnalOutSet(inRange(p_iValue, 0, ANYAPP_MAX_ANALOG_OUTPUTS), [&](ANYAPP_ANALOUT& s) { s.TotalParams = p_iValue; });
}
bool ANYAPP_IO_op_WriteAnalogOutIgnoreZeroConc(i_t p_iValue) {
  return writeAnalOutSet(validFlag(p_iValue), [&](ANYAPP_ANALOUT& s) { s.IgnoreZeroConc = p_iValue == 1; });
}
bool ANYAPP_IO_op_WriteAnalogOutIgnoreOutOfRangeConc(i_t p_iValue) {
  return writeAnalOutSet(validFlag(p_iValue), [&](ANYAPP_ANALOUT& s) { s.IgnoreOutOfRangeConc = p_iValue == 1; });
}
// The upper limit is the last accepted type itself, not a count, so no 1 is subtracted. A type
// added after it in the enumeration is refused until this limit is moved.
bool ANYAPP_IO_op_WriteAnalogOutParamType(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_AnalOutRow(p_Index), inRange(p_iValue, 0, SYS_PARAM_TYPE_START_RUN_ERROR_e),
                  [&](ANYAPP_PARANAL& r) { r.ParamType = p_iValue; });
}
// Only the lower end is checked. Whether a component with this ID exists is not tested here, so a
// caller cannot take true as proof of it.
bool ANYAPP_IO_op_WriteAnalogOutCompID(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_AnalOutRow(p_Index), p_iValue >= 0, [&](ANYAPP_PARANAL& r) { r.CompID = p_iValue; });
}
// Low and high are not compared with each other, here or in the concentration pair below. That
// lets the loader write them one at a time: while moving from 4 to 20 up to 24 to 40, the low
// value is briefly above the old high one.
bool ANYAPP_IO_op_WriteAnalogOutLowSignal(i_t p_Index, r_t p_rValue) {
  return writeRow(ANYAPP_AnalOutRow(p_Index), std::isfinite(p_rValue), [&](ANYAPP_PARANAL& r) { r.LowSignal = p_rValue; });
}
bool ANYAPP_IO_op_WriteAnalogOutHighSignal(i_t p_Index, r_t p_rValue) {
  return writeRow(ANYAPP_AnalOutRow(p_Index), std::isfinite(p_rValue), [&](ANYAPP_PARANAL& r) { r.HighSignal = p_rValue; });
}
bool ANYAPP_IO_op_WriteAnalogOutConcLowSignal(i_t p_Index, r_t p_rValue) {
  return writeRow(ANYAPP_AnalOutRow(p_Index), std::isfinite(p_rValue), [&](ANYAPP_PARANAL& r) { r.LowConc = p_rValue; });
}
bool ANYAPP_IO_op_WriteAnalogOutConcHighSignal(i_t p_Index, r_t p_rValue) {
  return writeRow(ANYAPP_AnalOutRow(p_Index), std::isfinite(p_rValue), [&](ANYAPP_PARANAL& r) { r.HighConc = p_rValue; });
}
bool ANYAPP_IO_op_WriteAnalogOutChannel(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_AnalOutRow(p_Index), inRange(p_iValue, 0, ANYAPP_MAX_IO_NUMBER), [&](ANYAPP_PARANAL& r) {
    r.AnalogChan = p_iValue;
    // Same rule as for the relay number of a timed relay: a new channel starts with a clear mark,
    // so its own refusal can be logged.
    r.RefusalLogged = false;
  });
}
// Accepts each number between the two constants, both included. The check relies on the order of
// the run types in their enumeration: a type placed between them becomes valid without a change
// here.
bool ANYAPP_IO_op_WriteAnalogOutOnSampleType(i_t p_Index, i_t p_iValue) {
  return writeRow(ANYAPP_AnalOutRow(p_Index), inRange(p_iValue, SYS_RUN_TYPE_ANALYSIS_e, SYS_RUN_TYPE_VERIFICATION_e),
                  [&](ANYAPP_PARANAL& r) { r.SampleType = p_iValue; });
}
bool ANYAPP_IO_op_WriteAnalogOutStartupSignal(i_t p_Index, r_t p_rValue) {
  return writeRow(ANYAPP_AnalOutRow(p_Index), std::isfinite(p_rValue),
                  [&](ANYAPP_PARANAL& r) { r.StartupSignal = p_rValue; });
}

// ---- Configured counts ------------------------------------------------------------------------------
i_t ANYAPP_IO_op_ReadUsedAlarmRelays() { return readConfig(&ANYAPP_CFG::UsedAlarmRelays); }
i_t ANYAPP_IO_op_ReadUsedTimedRelays() { return readConfig(&ANYAPP_CFG::UsedTimedRelays); }
i_t ANYAPP_IO_op_ReadUsedDigitalInputs() { return readConfig(&ANYAPP_CFG::UsedDigitalInputs); }
i_t ANYAPP_IO_op_ReadUsedAnalogOutputs() { return readConfig(&ANYAPP_CFG::UsedAnalogOutputs); }
// Returns the same field as ReadAnalogInputTotalChannels, so the two readers cannot disagree.
i_t ANYAPP_IO_op_ReadUsedAnalogInputs() { return readConfig(&ANYAPP_CFG::AnalogInputChannels); }
bool ANYAPP_IO_op_WriteUsedAlarmRelays(i_t p_iValue) {
  return writeConfig(inRange(p_iValue, 0, ANYAPP_MAX_ALARM_RELAYS), [&](ANYAPP_CFG& c) { c.UsedAlarmRelays = p_iValue; });
}
// The limit equals the number of timed relay rows that the loader walks, so each configured relay
// has a row number to go with it.
bool ANYAPP_IO_op_WriteUsedTimedRelays(i_t p_iValue) {
  return writeConfig(inRange(p_iValue, 0, ANYAPP_MAX_TX_EVENTS), [&](ANYAPP_CFG& c) { c.UsedTimedRelays = p_iValue; });
}
// Separate from DITotalChannels, although both have the same limit. Writing one neither changes
// nor checks the other.
bool ANYAPP_IO_op_WriteUsedDigitalInputs(i_t p_iValue) {
  return writeConfig(inRange(p_iValue, 0, ANYAPP_MAX_DIGITAL_INPUTS), [&](ANYAPP_CFG& c) { c.UsedDigitalInputs = p_iValue; });
}
// Not compared with the set's TotalParams, so the two can be written in either order, as the
// loader does.
bool ANYAPP_IO_op_WriteUsedAnalogOutputs(i_t p_iValue) {
  return writeConfig(inRange(p_iValue, 0, ANYAPP_MAX_ANALOG_OUTPUTS), [&](ANYAPP_CFG& c) { c.UsedAnalogOutputs = p_iValue; });
}
// Forwards instead of repeating the check, which keeps the range for this field in one place.
bool ANYAPP_IO_op_WriteUsedAnalogInputs(i_t p_iValue) { return ANYAPP_IO_op_WriteAnalogInputTotalChannels(p_iValue); }
