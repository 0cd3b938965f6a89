// Accessors of the stored method: settings, integration parameters and the calibration method.
#include "PekrAccessors.h"
#include "PekrItemAccess.h"

using namespace pekr;

namespace {

// Implements the setters and getters of the stored method, mostly through two macros that tie a
// database item to its typed read and write. Per-channel accessors check the channel before they
// touch the database, while items kept once pass a fixed channel number instead. A setter reports
// whether the write succeeded; a getter returns the failure value named for its item when the
// check or the read fails. The accessors at the end work on the run and GOST settings through the
// store's functions, not through database items.
constexpr int kOnce = 1;    // items kept once, in channel 1's record
// Differs from channel 0 below: the value is chosen per item in the macro uses, and setter and
// getter share it, so both reach the same record.
constexpr int kSystem = 0;  // items of the system method
constexpr double kDefaultDeltaTime = 1.0 / 6000.0;  // 0.01 s in minutes

}  // namespace

// Per-channel scalar item: setter refuses a bad channel, getter gives the failure value.
#define PEKR_CHANNEL_ITEM(Setter, Getter, Type, id, fail, Read, Write)                 \
  bool Setter(int channel, Type value) { return validChannel(channel) && Write(id, channel, value); } \
  Type Getter(int channel) { return validChannel(channel) ? Read(id, channel, fail) : (fail); }
// Scalar item kept once: no argument to check.
#define PEKR_ONCE_ITEM(Setter, Getter, Type, id, chan, fail, Read, Write) \
  bool Setter(Type value) { return Write(id, chan, value); }              \
  Type Getter() { return Read(id, chan, fail); }

// ---- Method settings -------------------------------------------------------------------------------
PEKR_ONCE_ITEM(SetPEKROnOff, GetPEKROnOff, int, SYS_PDB_INDEX_PEKR_ON_OFF_e, kOnce, 0, readByte, writeByte)
PEKR_ONCE_ITEM(SetPEKRRunType, GetPEKRRunType, int, SYS_PDB_INDEX_PEKR_RUN_TYPE_e, kOnce, 0, readByte, writeByte)
PEKR_CHANNEL_ITEM(SetPEKRCalculationType, GetPEKRCalculationType, int, SYS_PDB_INDEX_PEKR_CALCULATION_TYPE_e, 0,
                  readByte, writeByte)
PEKR_CHANNEL_ITEM(SetBlankBaselineSubtractYesNo, GetBlankBaselineSubtractYesNo, int,
                  SYS_PDB_INDEX_PEKR_BLANK_BASELINE_SUBTRACT_YN_e, 0, readByte, writeByte)

// ---- Core integration parameters -------------------------------------------------------------------
PEKR_CHANNEL_ITEM(SetNoiseReductionParam, GetNoiseReductionParam, int, SYS_PDB_INDEX_PEKR_NOISE_REDUCTION_e, -1,
                  readByte, writeByte)
PEKR_CHANNEL_ITEM(SetUseRelativeThresholdParam, GetUseRelativeThresholdParam, int,
                  SYS_PDB_INDEX_PEKR_USE_RELATIVE_THRESHOLD_e, -1, readByte, writeByte)
PEKR_CHANNEL_ITEM(SetComputeBaselinesParam, GetComputeBaselinesParam, int, SYS_PDB_INDEX_PEKR_COMPUTE_BASELINES_e,
                  -1, readByte, writeByte)
PEKR_CHANNEL_ITEM(SetSpikeReductionParam, GetSpikeReductionParam, double, SYS_PDB_INDEX_PEKR_SPIKE_REDUCTION_e,
                  -1.0, readReal, writeReal)
PEKR_CHANNEL_ITEM(SetDelayTimeParam, GetDelayTimeParam, double, SYS_PDB_INDEX_PEKR_DELAY_TIME_e, -1.0, readReal,
                  writeReal)

bool SetDeltaTimeParam(int channel, double deltaTime) {
  // NaN and infinity are refused by writeReal. Zero and negative values are stored, but the getter
  // then reports the default, so writing 0 amounts to choosing the default.
  return validChannel(channel) && writeReal(SYS_PDB_INDEX_PEKR_DELTA_TIME_e, channel, deltaTime);
}
double GetDeltaTimeParam(int channel) {
  // A bad channel gives 0.0 rather than the default, so a caller can tell it from a usable time
  // step.
  if (!validChannel(channel)) return 0.0;
  // The 0.0 used for a failed read falls through to the test below, so a read failure also yields
  // the default.
  const double v = readReal(SYS_PDB_INDEX_PEKR_DELTA_TIME_e, channel, 0.0);
  // For a valid channel the result is therefore greater than zero. A stored 0.002 comes back
  // unchanged, while 0 or -1 becomes 1/6000.
  return v > 0.0 ? v : kDefaultDeltaTime;
}

// ---- Calibration method ----------------------------------------------------------------------------
PEKR_CHANNEL_ITEM(SetResponseMode, GetResponseMode, int, SYS_PDB_INDEX_PEKR_RESPONSE_MODE_e, -1, readInt, writeInt)
PEKR_CHANNEL_ITEM(SetCalibrationType, GetCalibrationType, int, SYS_PDB_INDEX_PEKR_CALIBRATION_TYPE_e, -1, readInt,
                  writeInt)
PEKR_CHANNEL_ITEM(SetNormalizeToYesNo, GetNormalizeToYesNo, int, SYS_PDB_INDEX_PEKR_NORMALIZE_TO_YES_NO_e, -1,
                  readByte, writeByte)
PEKR_CHANNEL_ITEM(SetNormalizeToPercentage, GetNormalizeToPercentage, int,
                  SYS_PDB_INDEX_PEKR_NORMALIZE_TO_PERCENTAGE_e, -1, readInt, writeInt)
PEKR_CHANNEL_ITEM(SetFactorType, GetFactorType, int, SYS_PDB_INDEX_PEKR_FACTOR_TYPE_e, -1, readInt, writeInt)
PEKR_CHANNEL_ITEM(SetUseRefYesNo, GetUseRefYesNo, int, SYS_PDB_INDEX_PEKR_USE_REF_YN_e, -1, readByte, writeByte)
PEKR_ONCE_ITEM(SetNumberLevels, GetNumberLevels, int, SYS_PDB_INDEX_PEKR_NUMBER_LEVELS_e, kOnce, -1, readInt,
               writeInt)
PEKR_CHANNEL_ITEM(SetInverseRFYesNo, GetInverseRFYesNo, int, SYS_PDB_INDEX_PEKR_INVERSE_RF_YN_e, 1, readByte,
                  writeByte)
PEKR_CHANNEL_ITEM(SetManCoefUpdateLock, GetManCoefUpdateLock, int, SYS_PDB_INDEX_PEKR_MAN_COEF_UPDATE_LOCK_e, 255,
                  readByte, writeByte)
PEKR_CHANNEL_ITEM(SetRFUnknownPeaks, GetRFUnknownPeaks, double, SYS_PDB_INDEX_PEKR_CT_RF_UNKNOWN_PEAK_e, -1.0,
                  readReal, writeReal)
PEKR_ONCE_ITEM(SetInitialRFMode, GetInitialRFMode, int, SYS_PDB_INDEX_PEKR_CALIB_INITIALRF_MODE_e, kSystem, 0,
               readByte, writeByte)
PEKR_ONCE_ITEM(SetCalibAlarmMode, GetCalibAlarmMode, int, SYS_PDB_INDEX_PEKR_CT_CALIB_ALARM_MODE_e, kSystem, 0,
               readByte, writeByte)
PEKR_ONCE_ITEM(SetCalibTotalLevels, GetCalibTotalLevels, int, SYS_PDB_INDEX_PEKR_CT_TOTAL_CALIB_LEVELS_e, kSystem,
               0, readByte, writeByte)
PEKR_ONCE_ITEM(SetRunTypeRetUpdate, GetRunTypeRetUpdate, int, SYS_PDB_INDEX_PEKR_CT_RUNTYPE_RET_UPDATE_e, kSystem,
               0, readByte, writeByte)
PEKR_ONCE_ITEM(SetRelativRwLimit, GetRelativRwLimit, double, SYS_PDB_INDEX_PEKR_RELATIVE_RW_LIMIT_e, kSystem, 0.0,
               readReal, writeReal)
PEKR_ONCE_ITEM(SetCalibrationMethod, GetCalibrationMethod, int, SYS_PDB_INDEX_PEKR_CT_CALIB_USE_GOST_e, kSystem, 0,
               readByte, writeByte)

#undef PEKR_CHANNEL_ITEM
#undef PEKR_ONCE_ITEM

bool SetInitialRFCheckPerc(int channel, int nPeak, int percent) {
  // The row check runs first, so a bad peak number causes no write. Peak numbers start at 1 and
  // writeRowByte subtracts one, so peak 1 is database row 0. The percentage is kept in one
  // unsigned byte, so callers must stay within 0 to 255.
  return validChannelRow(channel, nPeak) &&
         writeRowByte(SYS_PDB_INDEX_PEKR_CALIB_INITIALRF_PERC_e, channel, nPeak, percent);
}
int GetInitialRFCheckPerc(int channel, int nPeak) {
  // A bad argument and a failed read both give 0, which is also a possible stored percentage, so 0
  // alone does not show a failure.
  return validChannelRow(channel, nPeak) ? readRowByte(SYS_PDB_INDEX_PEKR_CALIB_INITIALRF_PERC_e, channel, nPeak, 0)
                                         : 0;
}
bool SetCurrentRFCheckPerc(int channel, int nPeak, int percent) {
  // Uses the same row numbering and byte storage as the initial check percentage, but a separate
  // database item, so the two limits are set independently.
  return validChannelRow(channel, nPeak) &&
         writeRowByte(SYS_PDB_INDEX_PEKR_CALIB_CURRENTRF_PERC_e, channel, nPeak, percent);
}
int GetCurrentRFCheckPerc(int channel, int nPeak) {
  // As with the initial percentage, 0 stands for a stored zero, a bad argument or a failed read.
  return validChannelRow(channel, nPeak) ? readRowByte(SYS_PDB_INDEX_PEKR_CALIB_CURRENTRF_PERC_e, channel, nPeak, 0)
                                         : 0;
}

// ---- Run settings in memory ------------------------------------------------------------------------
bool SetRFCalcType(int v) {
  // The function passed in assigns this one member and leaves the rest of the settings alone.
  // There is no range check and no status to pass on, so the setter returns true for any integer.
  editRunSettings([v](RunSettings& s) { s.nRFCalcType = v; });
  return true;
}
int GetRFCalcType() { return runSettings().nRFCalcType; }
bool SetTotalReplicates(int v) {
  // The count is stored as given and is not compared with the current replicate number.
  editRunSettings([v](RunSettings& s) { s.nReplicates = v; });
  return true;
}
int GetTotalReplicates() { return runSettings().nReplicates; }
bool SetReplicateNumber(int v) {
  // Does not look at nReplicates either, so a caller that needs the number to stay within the
  // total must see to it.
  editRunSettings([v](RunSettings& s) { s.nThisReplicate = v; });
  return true;
}
int GetReplicateNumber() { return runSettings().nThisReplicate; }
bool SetGOSTCalibrationRunCycle(int v) {
  // From here on the values live in the GOST settings record, which has its own edit function;
  // changing them does not touch RunSettings.
  editGostSettings([v](GostSettingAndResults& s) { s.nGOSTCalibrationRunCycle = v; });
  return true;
}
int GetGOSTCalibrationRunCycle() { return gostSettings().nGOSTCalibrationRunCycle; }
bool SetGOSTCalibrationAccepted(int v) {
  // The integer is stored as it is, not reduced to 0 or 1, so the getter can return other values.
  editGostSettings([v](GostSettingAndResults& s) { s.nGOSTCalibrationIsAccepted = v; });
  return true;
}
int GetGOSTCalibrationAccepted() { return gostSettings().nGOSTCalibrationIsAccepted; }
bool SetCalibrationStatus(int v) {
  // The general name hides that this is the GOST calibration status, kept beside the run cycle and
  // the accepted flag.
  editGostSettings([v](GostSettingAndResults& s) { s.nGOSTCalibrationStatus = v; });
  return true;
}
int GetCalibrationStatus() { return gostSettings().nGOSTCalibrationStatus; }
