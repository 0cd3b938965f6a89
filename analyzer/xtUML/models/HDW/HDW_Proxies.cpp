// The board proxies of the pressure, detector and temperature-zone domains: reads from the latest
// status messages, the settings cache and the sent method; writes into the prepared method (with
// its debounced download) or through the setting-update exchange. A value that does not fit its
// CAN field is refused here, since the shell would cut it to its low bits.
#include <ace/Log_Msg.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "DetectorServices.h"
#include "HDW_BoardClasses.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"
#include "HDW_ProxyOperations.h"
#include "HardwareServices.h"

namespace {

// Fixed-point scale of the controller constants: readScaled divides by it and scaled multiplies by
// it, so both directions must keep using the same number.
constexpr r_t kMillion = 1000000.0;

// The gate for channel numbers here. Readers that fail it return a neutral value, and the method
// writers return before they touch the prepared method.
bool hasRecord(i_t channel) { return hdw::findChannel(channel) != nullptr; }

// Null for a channel without a record, so callers need one null test to cover that case. The
// lookup in canMessages happens only after the record is found.
const HDW_CanMessages* messages(i_t channel) { return hasRecord(channel) ? hdw::canMessages(channel) : nullptr; }

// The zone defaults to SYS_TZONE_NONE_e for settings that belong to the channel as a whole; the
// temperature settings pass their zone explicitly. There is no record check here, so callers that
// need one make it themselves.
i_t cached(i_t channel, SYS_CHANNEL_SETTING_t setting, SYS_TZONE_t zone = SYS_TZONE_NONE_e) {
  return HDW_GetSetting_op_GetCachedSetting(channel, setting, zone);
}

// Returns nothing, so a caller cannot tell from here whether the setting arrived. A bool result
// built on top of it means only that the request was handed on.
void update(i_t channel, SYS_CHANNEL_SETTING_t setting, i_t value, SYS_TZONE_t zone = SYS_TZONE_NONE_e) {
  HDW_UpdateSetting_op_UpdateSetting(channel, setting, value, zone);
}

// A value for a method field; false (and a log line) when the field cannot carry it.
bool fits(i_t channel, const char* message, const char* field, r_t value) {
  // The order of the tests matters: converting a NaN or an out-of-range double to an integer is
  // undefined in C++, so both are ruled out before the cast. The cast drops a fraction, so 12.7 is
  // tested as 12; callers that want rounding do it before the call.
  if (std::isfinite(value) && value >= std::numeric_limits<i_t>::min() && value <= std::numeric_limits<i_t>::max() &&
      hdw::fitsMethodField(message, field, static_cast<i_t>(value))) {
    return true;
  }
  ACE_ERROR((LM_ERROR, "%t Channel board %d: %s %f does not fit the method, kept the old value\n", channel, field,
             value));
  return false;
}

// The prepared method of a channel with a record, or null.
HDW_SendMethod* prepared(i_t channel) {
  // Callers use the null in two ways: the flag writers test the result itself, while the value
  // writers check the record first, because they validate the value before asking for the method.
  return hasRecord(channel) ? HDW_SendMethod_op_AssureR14ObjectAvailable(channel) : nullptr;
}

// Controller constants cross as value x 10^6 in a 32-bit integer.
bool scaled(r_t value, i_t& out) {
  // The product is truncated toward zero, not rounded: 0.0000015 becomes 1.5 and is stored as 1.
  // The multiplication can overflow to infinity, which is why the finite test looks at x and not
  // at value.
  const r_t x = value * kMillion;
  // The limits are widened by one and exclusive because the cast truncates: 2147483647.5 still
  // becomes 2147483647, while 2147483648.0 has no 32-bit value and is refused. NaN is caught by
  // the finite test, as it would pass both comparisons.
  if (!std::isfinite(x) || x <= static_cast<r_t>(std::numeric_limits<i_t>::min()) - 1.0 ||
      x >= static_cast<r_t>(std::numeric_limits<i_t>::max()) + 1.0) {
    return false;
  }
  out = static_cast<i_t>(x);
  return true;
}

// Writes the settings in order after every value passed the conversion; false when one did not.
template <std::size_t N>
bool writeScaled(i_t channel, const SYS_CHANNEL_SETTING_t (&settings)[N], const r_t (&values)[N]) {
  if (!hasRecord(channel)) return false;
  // Converted values wait here until the whole set has passed. With a single loop, a bad fifth
  // constant would leave the first four already sent and the controller running on a mix of old
  // and new constants.
  i_t out[N];
  for (std::size_t i = 0; i < N; ++i) {
    if (!scaled(values[i], out[i])) {
      ACE_ERROR((LM_ERROR, "%t Channel board %d: controller constant %f of setting %d refused\n", channel, values[i],
                 static_cast<int>(settings[i])));
      return false;
    }
  }
  // Reached only when all N conversions succeeded. The settings go out one by one in array order,
  // so settings[i] and values[i] must describe the same constant.
  for (std::size_t i = 0; i < N; ++i) update(channel, settings[i], out[i]);
  return true;
}

// Inverse of writeScaled: a cached 1500000 comes back as 1.5. Both arrays share N, so a list of
// different length does not compile, but a wrong order does compile and would swap constants
// silently.
template <std::size_t N>
void readScaled(i_t channel, const SYS_CHANNEL_SETTING_t (&settings)[N], double* const (&outs)[N]) {
  for (std::size_t i = 0; i < N; ++i) {
    // A null output pointer is skipped, so a caller may ask for part of a set. For an unknown
    // channel the remaining outputs are set to 0.0 rather than left as they were.
    if (outs[i] != nullptr) *outs[i] = hasRecord(channel) ? cached(channel, settings[i]) / kMillion : 0.0;
  }
}

// Common shape for the four heater records in the status messages, so that the temperature readers
// need one switch over the zones instead of one each. The values stay in the raw units of the
// message.
struct Heater {
  i_t Temp, Setpoint, HeaterPWM;
};

// The zone's heater record; false for a zone that is not on the board.
bool heater(const HDW_CanMessages& m, SYS_TZONE_t zone, Heater& out) {
  // On false, out is left untouched. The callers start from a zeroed Heater and read it only after
  // a true result.
  switch (zone) {
    case SYS_TZONE_COLUMN_e: out = {m.columnHeater.Temp, m.columnHeater.Setpoint, m.columnHeater.HeaterPWM}; return true;
    case SYS_TZONE_INJECTOR_e:
      out = {m.injectorHeater.Temp, m.injectorHeater.Setpoint, m.injectorHeater.HeaterPWM};
      return true;
    case SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e:
      out = {m.injColHeater.Temp, m.injColHeater.Setpoint, m.injColHeater.HeaterPWM};
      return true;
    case SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e:
      out = {m.colDetHeater.Temp, m.colDetHeater.Setpoint, m.colDetHeater.HeaterPWM};
      return true;
    default: return false;
  }
}

// With a null test in front of the flag, a channel without messages reads as off in the detector
// state readers.
SYS_ON_OFF_t onOff(bool b) { return b ? SYS_ON_OFF_ON_e : SYS_ON_OFF_OFF_e; }

// Numbers that go to the board for the carrier gas setting. A gas without its own case gives 0, so
// a new gas type needs a case here or it is sent as 0.
i_t carrierGasCode(SYS_CARRIER_GAS_TYPE_t gas) {
  switch (gas) {
    case SYS_CARRIER_GAS_TYPE_H2_e: return 1;
    case SYS_CARRIER_GAS_TYPE_N2_e: return 2;
    case SYS_CARRIER_GAS_TYPE_AR_e: return 3;
    default: return 0;
  }
}

// Null when the channel has no record or sentMethod has nothing to give. Readers built on it
// report the sent method, not the prepared one, so a value just written need not show up in them
// yet.
const HDW_SendMethod* sent(i_t channel) { return hasRecord(channel) ? hdw::sentMethod(channel) : nullptr; }

}  // namespace

namespace hdw {
// Gives code outside this unit the same mapping that HDW_PROXY_TCD_SetCarrierGas uses, since
// carrierGasCode itself is local to the unnamed namespace.
i_t carrierGasSettingCode(SYS_CARRIER_GAS_TYPE_t gas) { return carrierGasCode(gas); }
}  // namespace hdw

// ---- pressure ----

double HDW_PROXY_PM_ReadActualPressure(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  // Without messages the result is 0.0, which a caller cannot tell from a real reading of zero.
  // The readers of the sent method below use -1 instead.
  return m != nullptr ? static_cast<r_t>(m->pressureControl.HeadPressure) : 0.0;
}
int HDW_PROXY_PM_ReadCurrentSetpoint(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr ? m->pressureControl.PressureSetpoint : 0;
}

void HDW_PROXY_PM_ReadFeedForwardControlParams(int p_Channel, double* p_FFlimit, double* p_Ilimit, double* p_Kd_ff,
                                               double* p_Ki, double* p_Kp, double* p_Kp_ff, double* p_Plimit) {
  // The parameters are listed alphabetically, but this array sets its own order: P, I, their
  // limits, then the feed-forward terms. The pointer list below must follow it entry by entry, and
  // the write counterpart uses the same order.
  const SYS_CHANNEL_SETTING_t s[] = {SYS_CHANNEL_SETTING_PressureP_e,      SYS_CHANNEL_SETTING_PressureI_e,
                                     SYS_CHANNEL_SETTING_PressurePlimit_e, SYS_CHANNEL_SETTING_PressureIlimit_e,
                                     SYS_CHANNEL_SETTING_PressureFFP_e,    SYS_CHANNEL_SETTING_PressureFFD_e,
                                     SYS_CHANNEL_SETTING_PressureFFlimit_e};
  readScaled(p_Channel, s, {p_Kp, p_Ki, p_Plimit, p_Ilimit, p_Kp_ff, p_Kd_ff, p_FFlimit});
}

void HDW_PROXY_PM_ReadLinearizationCoefficientsFFC(int p_Channel, double* p_InCoeffA, double* p_InPref,
                                                   double* p_InPsat, double* p_OutCoeffA, double* p_OutN,
                                                   double* p_OutPref) {
  // Input side first, then output side; the pointers in the call below are paired with these
  // entries by position.
  const SYS_CHANNEL_SETTING_t s[] = {
      SYS_CHANNEL_SETTING_PressureLinInPsat_e, SYS_CHANNEL_SETTING_PressureLinInCoeffA_e,
      SYS_CHANNEL_SETTING_PressureLinInPref_e, SYS_CHANNEL_SETTING_PressureLinOutN_e,
      SYS_CHANNEL_SETTING_PressureLinOutCoeffA_e, SYS_CHANNEL_SETTING_PressureLinOutPref_e};
  readScaled(p_Channel, s, {p_InPsat, p_InCoeffA, p_InPref, p_OutN, p_OutCoeffA, p_OutPref});
}

bool HDW_PROXY_PM_WriteFeedForwardControlParams(int p_Channel, double p_FFlimit, double p_Ilimit, double p_Kd_ff,
                                                double p_Ki, double p_Kp, double p_Kp_ff, double p_Plimit) {
  // Must stay in step with the value list in the call below. One constant outside the scaled range
  // refuses all seven, and nothing is sent.
  const SYS_CHANNEL_SETTING_t s[] = {SYS_CHANNEL_SETTING_PressureP_e,      SYS_CHANNEL_SETTING_PressureI_e,
                                     SYS_CHANNEL_SETTING_PressurePlimit_e, SYS_CHANNEL_SETTING_PressureIlimit_e,
                                     SYS_CHANNEL_SETTING_PressureFFP_e,    SYS_CHANNEL_SETTING_PressureFFD_e,
                                     SYS_CHANNEL_SETTING_PressureFFlimit_e};
  return writeScaled(p_Channel, s, {p_Kp, p_Ki, p_Plimit, p_Ilimit, p_Kp_ff, p_Kd_ff, p_FFlimit});
}

bool HDW_PROXY_PM_WriteLinearizationCoefficientsFFC(int p_Channel, double p_InCoeffA, double p_InPref,
                                                    double p_InPsat, double p_OutCoeffA, double p_OutN,
                                                    double p_OutPref) {
  // Same pairing as in the matching read. The six coefficients are accepted or refused together.
  const SYS_CHANNEL_SETTING_t s[] = {
      SYS_CHANNEL_SETTING_PressureLinInPsat_e, SYS_CHANNEL_SETTING_PressureLinInCoeffA_e,
      SYS_CHANNEL_SETTING_PressureLinInPref_e, SYS_CHANNEL_SETTING_PressureLinOutN_e,
      SYS_CHANNEL_SETTING_PressureLinOutCoeffA_e, SYS_CHANNEL_SETTING_PressureLinOutPref_e};
  return writeScaled(p_Channel, s, {p_InPsat, p_InCoeffA, p_InPref, p_OutN, p_OutCoeffA, p_OutPref});
}

SYS_PRESSURE_CONTROL_TYPE_t HDW_PROXY_PM_ReadPressureControlType(i_t p_Channel) {
  // Only a cached 1 counts as feed-forward; any other cached value, and a channel without a
  // record, is reported as fuzzy. The answer is always one of the local types, even if a channel
  // type was set.
  return hasRecord(p_Channel) && cached(p_Channel, SYS_CHANNEL_SETTING_PressureControlNew_e) == 1
             ? SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e
             : SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e;
}

// Both the local and the channel types name the board's controller: fuzzy 0, feed-forward 1.
bool HDW_PROXY_PM_ChangeControlType(int p_Channel, SYS_PRESSURE_CONTROL_TYPE_t p_Type) {
  if (!hasRecord(p_Channel)) return false;
  // The four accepted types collapse to two codes, so reading back after CHANNEL_FEEDFORWARD gives
  // LOCAL_FEEDFORWARD. Other types return false before anything is sent.
  i_t value = 0;
  switch (p_Type) {
    case SYS_PRESSURE_CONTROL_TYPE_LOCAL_FUZZY_e:
    case SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FUZZY_e: value = 0; break;
    case SYS_PRESSURE_CONTROL_TYPE_LOCAL_FEEDFORWARD_e:
    case SYS_PRESSURE_CONTROL_TYPE_CHANNEL_FEEDFORWARD_e: value = 1; break;
    default: return false;
  }
  update(p_Channel, SYS_CHANNEL_SETTING_PressureControlNew_e, value);
  return true;
}

double HDW_PROXY_PM_ReadInitialSetpoint(int p_Channel) {
  const HDW_SendMethod* m = sent(p_Channel);
  // The method holds the pressure in kPa and callers work in units a thousand times smaller, so a
  // stored 150 is returned as 150000.0. -1.0 stands for no sent method.
  return m != nullptr ? m->InitialPressureSetpoint * 1000.0 : -1.0;
}
double HDW_PROXY_PM_ReadFinalSetpoint(int p_Channel) {
  const HDW_SendMethod* m = sent(p_Channel);
  return m != nullptr ? m->PressureRampSetpoint * 1000.0 : -1.0;
}
int HDW_PROXY_PM_ReadRampRate(int p_Channel) {
  const HDW_SendMethod* m = sent(p_Channel);
  // Integer scaling back from the method's unit: a stored 20 gives 20000. Since the write divides
  // by 1000 and drops the remainder, a rate of 2500 reads back as 2000 once it has been sent.
  return m != nullptr ? m->PressureRampRate * 1000 : -1;
}
int HDW_PROXY_PM_ReadInitialTime(int p_Channel) {
  const HDW_SendMethod* m = sent(p_Channel);
  return m != nullptr ? m->PressureRampInitialHoldTime : -1;
}
double HDW_PROXY_PM_ReadCalculatedRiseTime(int p_Channel) {
  const HDW_SendMethod* m = sent(p_Channel);
  return m != nullptr ? static_cast<r_t>(m->PressureCalculatedRampTime) : -1.0;
}
double HDW_PROXY_PM_ReadCalculatedFinalTime(int p_Channel) {
  const HDW_SendMethod* m = sent(p_Channel);
  return m != nullptr ? static_cast<r_t>(m->PressureCalculatedFinalTime) : -1.0;
}
SYS_PCTL_MODE_t HDW_PROXY_PM_ReadControlMode(i_t p_Channel) {
  const HDW_SendMethod* m = sent(p_Channel);
  // Manual is the answer only when there is no sent method. With one, the ramp flag alone decides
  // between program and isobaric.
  if (m == nullptr) return SYS_PCTL_MODE_MANUAL_e;
  return m->PressureRamp ? SYS_PCTL_MODE_PROGRAM_e : SYS_PCTL_MODE_ISOBARIC_e;
}

bool HDW_PROXY_PM_ChangeControlMode(int p_Channel, SYS_PCTL_MODE_t p_Mode) {
  HDW_SendMethod* m = prepared(p_Channel);
  if (m == nullptr) return false;
  // The method has one flag for the mode, so any mode other than program clears it. Manual is
  // stored the same way as isobaric and is read back as isobaric.
  m->PressureRamp = p_Mode == SYS_PCTL_MODE_PROGRAM_e;
  HDW_SendMethod_op_SendParameter(m);
  return true;
}

void HDW_PROXY_PM_WriteInitialSetpoint(int p_Channel, double p_InitialPressure) {
  if (!hasRecord(p_Channel)) return;
  // Rounds to the nearest whole kPa, halves upward: 150400 gives 150 and 150500 gives 151.
  // Rounding comes before the range check so that the number checked is the number stored.
  const r_t kPa = std::floor(p_InitialPressure / 1000.0 + 0.5);
  // The check runs before the prepared method is fetched, so a refused value changes nothing and
  // starts no download.
  if (!fits(p_Channel, "SetMethodSetpoints", "InitialPressureSetpoint", kPa)) return;
  HDW_SendMethod* m = prepared(p_Channel);
  m->InitialPressureSetpoint = static_cast<i_t>(kPa);
  HDW_SendMethod_op_SendParameter(m);
}

void HDW_PROXY_PM_WriteFinalSetpoint(int p_Channel, double p_FinalPressure) {
  if (!hasRecord(p_Channel)) return;
  const r_t kPa = std::floor(p_FinalPressure / 1000.0 + 0.5);
  // The message name is part of the lookup: "Setpoint" is also a field of
  // SetMethodTemperatureRamp, so the field name alone would not say which field must carry the
  // value.
  if (!fits(p_Channel, "SetMethodPressureRamp", "Setpoint", kPa)) return;
  HDW_SendMethod* m = prepared(p_Channel);
  m->PressureRampSetpoint = static_cast<i_t>(kPa);
  HDW_SendMethod_op_SendParameter(m);
}

void HDW_PROXY_PM_WriteInitialTime(int p_Channel, int p_InitialTime) {
  // The record test comes first, so an unknown channel returns without the log line that fits
  // would write. The time is stored in the caller's unit, without scaling.
  if (!hasRecord(p_Channel) || !fits(p_Channel, "SetMethodPressureRamp", "InitialHoldtime", p_InitialTime)) return;
  HDW_SendMethod* m = prepared(p_Channel);
  m->PressureRampInitialHoldTime = p_InitialTime;
  HDW_SendMethod_op_SendParameter(m);
}

// The new rate goes with the next download that another write starts.
void HDW_PROXY_PM_WriteRampRate(int p_Channel, int p_RampRate) {
  // Integer division drops the remainder, so 2500 is checked and stored as 2, and a rate below
  // 1000 in size becomes 0. The same expression is used for the check and the store and must stay
  // the same in both.
  if (!hasRecord(p_Channel) || !fits(p_Channel, "SetMethodPressureRamp", "RampRate", p_RampRate / 1000)) return;
  prepared(p_Channel)->PressureRampRate = p_RampRate / 1000;
}

void HDW_PROXY_PM_WriteRunTime(int p_Channel, int p_RunTime) {
  // The run time travels in SetMethodTimes, not in the pressure ramp message, and is stored
  // unscaled.
  if (!hasRecord(p_Channel) || !fits(p_Channel, "SetMethodTimes", "RunTime", p_RunTime)) return;
  HDW_SendMethod* m = prepared(p_Channel);
  m->RunTime = p_RunTime;
  HDW_SendMethod_op_SendParameter(m);
}

void HDW_PROXY_PM_WritePressureSmallLockband(int p_SmallLockbandPressure) {
  // The lockband, stabilization and start-mode settings take no channel: they are addressed to
  // kHdwAllBoards, and the integers pass through without scaling.
  update(kHdwAllBoards, SYS_CHANNEL_SETTING_PressureSmallLockband_e, p_SmallLockbandPressure);
}
void HDW_PROXY_PM_WritePressureLargeLockband(int p_LargeLockbandPressure) {
  update(kHdwAllBoards, SYS_CHANNEL_SETTING_PressureLargeLockband_e, p_LargeLockbandPressure);
}
void HDW_PROXY_PM_WriteStabilizationTime(int p_StabTime) {
  update(kHdwAllBoards, SYS_CHANNEL_SETTING_StabilizationTime_e, p_StabTime);
}
void HDW_PROXY_PM_WriteUseLargeLockband(bool p_Use) {
  update(kHdwAllBoards, SYS_CHANNEL_SETTING_PressureUseLargeLockband_e, p_Use ? 1 : 0);
}
void HDW_PROXY_PM_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode) {
  // Modes without their own case are sent as 0, so a new start mode needs a case here to be told
  // apart from that default.
  i_t code = 0;
  switch (p_Mode) {
    case SYS_START_RUN_MODE_FAST_START_e: code = 1; break;
    case SYS_START_RUN_MODE_ULTRA_FAST_START_e: code = 2; break;
    case SYS_START_RUN_MODE_IMMEDIATE_START_e: code = 3; break;
    default: code = 0; break;
  }
  update(kHdwAllBoards, SYS_CHANNEL_SETTING_StartRunMode_e, code);
}

// What the board keeps to itself.
void HDW_PROXY_PM_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_t, int, SYS_PRESSURE_CONTROL_TYPE_t, SYS_PCTL_MODE_t) {}
void HDW_PROXY_PM_InitDomain() {}
void HDW_PROXY_PM_DestroyDomain() {}
void HDW_PROXY_PM_OpenEGCVentValve(i_t) {}
void HDW_PROXY_PM_CloseEGCVentValve(i_t) {}
void HDW_PROXY_PM_SetChannelPressureType(i_t, SYS_CHANNEL_PRESSURE_TYPE_t) {}
void HDW_PROXY_PM_ReadPersistentData(i_t) {}
void HDW_PROXY_PM_WritePersistentData(i_t) {}
int HDW_PROXY_PM_DebugReadLBState(int) { return 0; }
// These reads return constants. They do not reflect what the lockband writers above have sent, and
// the zero minimum and maximum values are not usable as limits.
i_t HDW_PROXY_PM_ReadSmallLockBand(i_t) { return 0; }
i_t HDW_PROXY_PM_ReadLargeLockBand(i_t) { return 0; }
bool HDW_PROXY_PM_ReadUseLargeLockBand(i_t) { return false; }
r_t HDW_PROXY_PM_ReadMinInitialSetpoint(i_t) { return 0.0; }
r_t HDW_PROXY_PM_ReadMaxInitialSetpoint(i_t) { return 0.0; }
r_t HDW_PROXY_PM_ReadMinFinalSetpoint(i_t) { return 0.0; }
r_t HDW_PROXY_PM_ReadMaxFinalSetpoint(i_t) { return 0.0; }
i_t HDW_PROXY_PM_ReadMinInitialTime(i_t) { return 0; }
i_t HDW_PROXY_PM_ReadMaxInitialTime(i_t) { return 0; }
i_t HDW_PROXY_PM_ReadMinRampRate(i_t) { return 0; }
i_t HDW_PROXY_PM_ReadMaxRampRate(i_t) { return 0; }

// ---- detector ----

double HDW_PROXY_TCD_GetFilamentCurrent(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  // The diagnostics hold integers in thousandths: a raw 1234 becomes 1.234. The divisor is a
  // double so that the fraction survives; the two filament voltages work the same way.
  return m != nullptr ? m->detectorDiagnostics.Current / 1000.0 : 0.0;
}
double HDW_PROXY_TCD_GetFilamentPositiveVoltage(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr ? m->detectorDiagnostics.PositiveExcitation / 1000.0 : 0.0;
}
double HDW_PROXY_TCD_GetFilamentNegativeVoltage(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr ? m->detectorDiagnostics.NegativeExcitation / 1000.0 : 0.0;
}
double HDW_PROXY_TCD_ReadAutozeroValueStatus(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  // This one is in tenths, unlike the neighbouring thousandths: a raw 125 gives 12.5.
  return m != nullptr ? m->detectorDiagnostics.AutoZeroValue / 10.0 : 0.0;
}
double HDW_PROXY_TCD_ReadExcitationVoltageStatus(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr ? m->detectorDiagnostics2.ExcitationVoltage / 1000.0 : 0.0;
}
int HDW_PROXY_TCD_ReadCalibFailurePhase(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr ? m->detectorDiagnostics2.CalibFailurePhase : 0;
}
int HDW_PROXY_TCD_ReadCalibRetries(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr ? m->detectorDiagnostics2.CalibRetries : 0;
}
int HDW_PROXY_TCD_ReadCalibFailureAdc(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr ? m->detectorDiagnostics2.CalibFailureADC : 0;
}
SYS_ON_OFF_t HDW_PROXY_TCD_ReadAutozeroState(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  // This and the next three flags come from the third diagnostics message. No messages means off,
  // so off is not proof that the board has reported it.
  return onOff(m != nullptr && m->detectorDiagnostics3.DetectorAutoZeroEnabled);
}
SYS_ON_OFF_t HDW_PROXY_TCD_ReadInvertSignal(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return onOff(m != nullptr && m->detectorDiagnostics3.InvertSignal);
}
SYS_ON_OFF_t HDW_PROXY_TCD_ReadPowerState(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return onOff(m != nullptr && m->detectorDiagnostics3.PowerState);
}
SYS_ON_OFF_t HDW_PROXY_TCD_ReadSimMode(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return onOff(m != nullptr && m->detectorDiagnostics3.DetectorSimActive);
}
int HDW_PROXY_TCD_ReadAdcValue(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr ? m->detectorReading.RawSignal : 0;
}
SYS_PGA_SETTING_t HDW_PROXY_TCD_ReadGainActual(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr ? m->detectorReading.Sensitivity : SYS_PGA_SETTING_ZERO_TWENTYFIVE_e;
}
bool HDW_PROXY_TCD_GetTempProtectionActivated(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  return m != nullptr && m->detectorReading.TempLimitActive;
}
SYS_CALIBRATE_STATE_t HDW_PROXY_TCD_ReadCalibrationState(int p_Channel) {
  const HDW_CanMessages* m = messages(p_Channel);
  // Derived from the ready flag in the channel state, so only two of the states can come back: a
  // detector that is not ready, for whatever reason, is reported as uninitialized.
  return m != nullptr && m->channelState.DetectorReady ? SYS_CALIBRATE_STATE_CALIBRATED_e
                                                       : SYS_CALIBRATE_STATE_UNINITIALIZED_e;
}

double HDW_PROXY_TCD_GetBoostFactor(int p_Channel) {
  // The detector constants are read from the settings cache, not from a status message, and unlike
  // the controller constants they carry no 10^6 scale.
  return hasRecord(p_Channel) ? static_cast<r_t>(cached(p_Channel, SYS_CHANNEL_SETTING_BoostFactor_e)) : 0.0;
}
int HDW_PROXY_TCD_GetFilamentResistance(int p_Channel) {
  return hasRecord(p_Channel) ? cached(p_Channel, SYS_CHANNEL_SETTING_FilamentResistance_e) : 0;
}
int HDW_PROXY_TCD_ReadLowPassSampleCount(int p_Channel) {
  return hasRecord(p_Channel) ? cached(p_Channel, SYS_CHANNEL_SETTING_LowPassSampleCount_e) : 0;
}
int HDW_PROXY_TCD_ReadMaxFilamentTemperature(int p_Channel) {
  return hasRecord(p_Channel) ? cached(p_Channel, SYS_CHANNEL_SETTING_MaxFilamentTemperature_e) : 0;
}
SYS_PGA_SETTING_t HDW_PROXY_TCD_ReadGainSetting(int p_Channel) {
  const HDW_SendMethod* m = sent(p_Channel);
  // The gain in the sent method, as opposed to HDW_PROXY_TCD_ReadGainActual, which takes it from
  // the latest detector reading. Autorange is the answer when there is no sent method.
  return m != nullptr ? m->DetectorSensitivity : SYS_PGA_SETTING_AUTORANGE_e;
}

// The value comes before the channel here, while HDW_PROXY_TCD_SetFilamentResistance takes the
// channel first. Both are plain ints, so a swapped call compiles.
void HDW_PROXY_TCD_SetBoostFactor(int p_BoostFactor, int p_Channel) {
  update(p_Channel, SYS_CHANNEL_SETTING_BoostFactor_e, p_BoostFactor);
}
void HDW_PROXY_TCD_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, int p_Channel) {
  update(p_Channel, SYS_CHANNEL_SETTING_CarrierGas_e, carrierGasCode(p_CarrierGas));
}
void HDW_PROXY_TCD_SetFilamentResistance(int p_Channel, int p_Resistance) {
  update(p_Channel, SYS_CHANNEL_SETTING_FilamentResistance_e, p_Resistance);
}
void HDW_PROXY_TCD_WriteAutozeroState(int p_Channel, SYS_ON_OFF_t p_State) {
  update(p_Channel, SYS_CHANNEL_SETTING_AutoZeroState_e, p_State == SYS_ON_OFF_ON_e ? 1 : 0);
}
bool HDW_PROXY_TCD_WriteLowPassSampleCount(int p_Channel, int p_N) {
  // The record check exists to give the caller a result; the setters around it return nothing and
  // pass the channel straight to the update exchange.
  if (!hasRecord(p_Channel)) return false;
  update(p_Channel, SYS_CHANNEL_SETTING_LowPassSampleCount_e, p_N);
  return true;
}
void HDW_PROXY_TCD_WriteMaxFilamentTemperature(int p_Channel, int p_Temperature) {
  update(p_Channel, SYS_CHANNEL_SETTING_MaxFilamentTemperature_e, p_Temperature);
}

void HDW_PROXY_TCD_WriteGainSetting(int p_Channel, SYS_PGA_SETTING_t p_PGA_Setting) {
  // The enum's numeric value is what goes into the CAN field, so it is checked like any other
  // number before it is stored.
  if (!hasRecord(p_Channel) || !fits(p_Channel, "SetMethodSetpoints", "DetectorSensitivity", p_PGA_Setting)) return;
  HDW_SendMethod* m = prepared(p_Channel);
  m->DetectorSensitivity = p_PGA_Setting;
  HDW_SendMethod_op_SendParameter(m);
}
void HDW_PROXY_TCD_WriteInvertSignal(int p_Channel, SYS_ON_OFF_t p_On_Off) {
  // A flag has no range to check, so the null from prepared is the only test needed, and it covers
  // the channel without a record.
  HDW_SendMethod* m = prepared(p_Channel);
  if (m == nullptr) return;
  m->DetectorInvertSignal = p_On_Off == SYS_ON_OFF_ON_e;
  HDW_SendMethod_op_SendParameter(m);
}
void HDW_PROXY_TCD_WriteSimMode(int p_Channel, SYS_ON_OFF_t p_State) {
  HDW_SendMethod* m = prepared(p_Channel);
  if (m == nullptr) return;
  m->DetectorSimulateSignal = p_State == SYS_ON_OFF_ON_e;
  HDW_SendMethod_op_SendParameter(m);
}

void HDW_PROXY_TCD_InitDomain() {}
void HDW_PROXY_TCD_DestroyDomain() {}
void HDW_PROXY_TCD_CreateDetectionChannel(i_t, SYS_CARRIER_GAS_TYPE_t, i_t, SYS_DET_TYPE_t, i_t, bool, i_t) {}
void HDW_PROXY_TCD_ReadPersistentData(i_t) {}
void HDW_PROXY_TCD_WritePersistentData(i_t) {}
void HDW_PROXY_TCD_WriteInvertSignalStart(int, double) {}
void HDW_PROXY_TCD_WriteInvertSignalStop(int, double) {}
double HDW_PROXY_TCD_ReadInvertSignalStart(int) { return 0.0; }
double HDW_PROXY_TCD_ReadInvertSignalStop(int) { return 0.0; }
bool HDW_PROXY_TCD_GetTCDSignalFilteringBypassStatus(i_t) { return false; }
bool HDW_PROXY_TCD_SetTCDSignalFilteringBypassStatus(i_t, bool) { return false; }
i_t HDW_PROXY_TCD_ReadMinFilamentTemperatureSpec(i_t) { return 0; }
i_t HDW_PROXY_TCD_ReadDefaultMaxFilamentTemperatureSpec(i_t) { return 0; }
i_t HDW_PROXY_TCD_ReadAbsoluteMaxFilamentTemperatureSpec(i_t) { return 0; }
SYS_ON_OFF_t HDW_PROXY_TCD_ReadDefaultAutozeroState(i_t) { return SYS_ON_OFF_OFF_e; }
SYS_ON_OFF_t HDW_PROXY_TCD_ReadDefaultPowerState(i_t) { return SYS_ON_OFF_OFF_e; }

// ---- temperature zones ----

double HDW_PROXY_TZ_GetTemperature(int p_Channel, SYS_TZONE_t p_Type) {
  const HDW_CanMessages* m = messages(p_Channel);
  Heater h{};
  // The board reports hundredths, so a raw 12550 gives 125.5. Because of the short-circuit, h is
  // used only after heater has filled it; no messages or a zone without a heater gives -1.0.
  return m != nullptr && heater(*m, p_Type, h) ? h.Temp / 100.0 : -1.0;
}
double HDW_PROXY_TZ_GetActualSetpoint(int p_Channel, SYS_TZONE_t p_ZoneType) {
  const HDW_CanMessages* m = messages(p_Channel);
  Heater h{};
  return m != nullptr && heater(*m, p_ZoneType, h) ? h.Setpoint / 100.0 : -1.0;
}
int HDW_PROXY_TZ_GetCurrentRampNumber(int p_Channel, SYS_TZONE_t) {
  const HDW_CanMessages* m = messages(p_Channel);
  // The zone argument is ignored: the ramp number comes from the channel state, which has one for
  // the whole channel.
  return m != nullptr ? m->channelState.ChannelState.RampNumber : -1;
}
double HDW_PROXY_TZ_GetReadyBand(int p_Channel, SYS_TZONE_t p_Type) {
  const i_t v = cached(p_Channel, SYS_CHANNEL_SETTING_TempReadyBand_e, p_Type);
  // A cached -1 is passed on as -1.0. Without this test it would be scaled to -0.01 and look like
  // a band.
  return hasRecord(p_Channel) && v != -1 ? v / 100.0 : -1.0;
}
int HDW_PROXY_TZ_ReadControlP(int p_Channel, SYS_TZONE_t p_Type) {
  // The four control constants are returned as the cache gives them, with no scaling and no record
  // check here.
  return cached(p_Channel, SYS_CHANNEL_SETTING_TempP_e, p_Type);
}
int HDW_PROXY_TZ_ReadControlI(int p_Channel, SYS_TZONE_t p_Type) {
  return cached(p_Channel, SYS_CHANNEL_SETTING_TempI_e, p_Type);
}
int HDW_PROXY_TZ_ReadControlD(int p_Channel, SYS_TZONE_t p_Type) {
  return cached(p_Channel, SYS_CHANNEL_SETTING_TempD_e, p_Type);
}
int HDW_PROXY_TZ_ReadControlBand(int p_Channel, SYS_TZONE_t p_Type) {
  return cached(p_Channel, SYS_CHANNEL_SETTING_TempControlBand_e, p_Type);
}

void HDW_PROXY_TZ_SetReadyBand(int p_Channel, double p_ReadyBand, SYS_TZONE_t p_Type) {
  // Stored in hundredths and truncated: 1.239 becomes 123.9, is sent as 123 and reads back as
  // 1.23. The range test below must precede the cast, which is undefined for NaN or values beyond
  // the integer range.
  const r_t x = p_ReadyBand * 100.0;
  if (!std::isfinite(x) || std::fabs(x) >= static_cast<r_t>(std::numeric_limits<i_t>::max())) {
    ACE_ERROR((LM_ERROR, "%t Channel board %d: ready band %f refused\n", p_Channel, p_ReadyBand));
    return;
  }
  update(p_Channel, SYS_CHANNEL_SETTING_TempReadyBand_e, static_cast<i_t>(x), p_Type);
}

// The int parameters are in alphabetical order, band and channel first, then D, I, P. A call
// written in the usual P, I, D order would compile and swap the constants.
void HDW_PROXY_TZ_UpdateControlConstants(int p_Band, int p_Channel, int p_D, int p_I, int p_P, SYS_TZONE_t p_Type) {
  update(p_Channel, SYS_CHANNEL_SETTING_TempP_e, p_P, p_Type);
  update(p_Channel, SYS_CHANNEL_SETTING_TempI_e, p_I, p_Type);
  update(p_Channel, SYS_CHANNEL_SETTING_TempD_e, p_D, p_Type);
  update(p_Channel, SYS_CHANNEL_SETTING_TempControlBand_e, p_Band, p_Type);
}

namespace {

// The column program's ramps: consecutive positive rates from element 1, at most 41.
i_t rampCount(const SYS_sdt_RAMP_PROGRAM_ELEMENT* program) {
  // Element 0 holds the start values and is not counted. Rates of 10, 5, 0 in elements 1 to 3 give
  // 2, and ramps after the first gap are ignored. The bound is tested before the element is read,
  // so a program without a terminator stops at the end of the array.
  i_t n = 0;
  while (n + 1 < kHdwProgramElements && program[n + 1].RampRate > 0.0) ++n;
  return n;
}

bool programFits(i_t channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT* program, i_t count) {
  // Runs to count inclusive because element 0 is checked along with the ramps; elements beyond the
  // count are not checked.
  for (i_t i = 0; i <= count; ++i) {
    const auto& el = program[i];
    // Rate and hold time are checked as rounded to the nearest whole number, though the program
    // elements are later stored unrounded. The first value that does not fit ends the check and is
    // the one logged.
    if (!fits(channel, "SetMethodTemperatureRamp", "Setpoint", el.Setpoint) ||
        !fits(channel, "SetMethodTemperatureRamp", "RampRate", std::floor(el.RampRate + 0.5)) ||
        !fits(channel, "SetMethodTemperatureRamp", "Holdtime", std::floor(el.Holdtime + 0.5))) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool HDW_PROXY_TZ_SetTemperatureProgram(int p_Channel, const SYS_sdt_RAMP_PROGRAM_ELEMENT* p_Program,
                                        SYS_TZONE_t p_Type) {
  if (!hasRecord(p_Channel) || p_Program == nullptr) return false;
  // This first switch settles which method field the zone uses and rejects other zones, before
  // anything is written.
  const char* field = nullptr;
  switch (p_Type) {
    case SYS_TZONE_COLUMN_e: field = "ColumnTempSetpointInitial"; break;
    case SYS_TZONE_INJECTOR_e: field = "InjectorSetpoint"; break;
    case SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e: field = "InjectorColumnTLSetpoint"; break;
    case SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e: field = "ColumnDetectorTLSetpoint"; break;
    default: return false;
  }
  // Every zone takes its setpoint from element 0. For the column the start value is checked
  // against its own field here and again as part of the program below, as the two fields belong to
  // different messages.
  if (!fits(p_Channel, "SetMethodSetpoints", field, p_Program[0].Setpoint)) return false;
  const i_t count = p_Type == SYS_TZONE_COLUMN_e ? rampCount(p_Program) : 0;
  if (p_Type == SYS_TZONE_COLUMN_e && !programFits(p_Channel, p_Program, count)) return false;
  // Past this point nothing can be refused, so the prepared method gets either the whole program
  // or no change at all.
  HDW_SendMethod* m = prepared(p_Channel);
  switch (p_Type) {
    case SYS_TZONE_COLUMN_e:
      m->ColumnTempSetpointInitial = p_Program[0].Setpoint;
      // Copies the full array whatever the count, so the caller must supply kHdwProgramElements
      // elements even for a short program. TemperatureRampCount tells how many of them are ramps.
      for (int i = 0; i < kHdwProgramElements; ++i) m->TemperatureRampProgram[i] = p_Program[i];
      m->TemperatureRampCount = count;
      break;
    case SYS_TZONE_INJECTOR_e: m->InjectorSetpoint = p_Program[0].Setpoint; break;
    case SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e: m->InjectorColumnTLSetpoint = p_Program[0].Setpoint; break;
    // Stands for the column-detector transfer zone only, as the first switch has already returned
    // for other zones.
    default: m->ColumnDetectorTLSetpoint = p_Program[0].Setpoint; break;
  }
  HDW_SendMethod_op_SendParameter(m);
  return true;
}

void HDW_PROXY_TZ_GetTemperatureProgram(int p_Channel, SYS_sdt_RAMP_PROGRAM_ELEMENT* p_OutParamProgram,
                                        SYS_TZONE_t p_Type) {
  const HDW_SendMethod* m = sent(p_Channel);
  // Returns with the output untouched, so the caller must set it beforehand if it needs to
  // recognise a channel without a sent method.
  if (m == nullptr || p_OutParamProgram == nullptr) return;
  // Clearing two elements gives a zero rate in element 1, which ends the program for a reader that
  // counts ramps as rampCount does. The output therefore needs room for two elements at least, and
  // for kHdwProgramElements when a column program has ramps.
  p_OutParamProgram[0] = SYS_sdt_RAMP_PROGRAM_ELEMENT{0.0, 0, 0.0};
  p_OutParamProgram[1] = SYS_sdt_RAMP_PROGRAM_ELEMENT{0.0, 0, 0.0};
  switch (p_Type) {
    case SYS_TZONE_COLUMN_e:
      if (m->TemperatureRampCount > 0) {
        for (int i = 0; i < kHdwProgramElements; ++i) p_OutParamProgram[i] = m->TemperatureRampProgram[i];
        // Puts a zero rate behind the last ramp, as the copied element there may hold something
        // else: with 3 ramps, element 4 is cleared. A full program of 41 ramps has no element left
        // for it, hence the bound.
        if (m->TemperatureRampCount + 1 < kHdwProgramElements) {
          p_OutParamProgram[m->TemperatureRampCount + 1].RampRate = 0.0;
        }
      } else {
        // Without ramps only the start temperature is filled in; the cleared element 1 marks the
        // empty program.
        p_OutParamProgram[0].Setpoint = m->ColumnTempSetpointInitial;
      }
      break;
    case SYS_TZONE_INJECTOR_e: p_OutParamProgram[0].Setpoint = m->InjectorSetpoint; break;
    case SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e: p_OutParamProgram[0].Setpoint = m->InjectorColumnTLSetpoint; break;
    case SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e: p_OutParamProgram[0].Setpoint = m->ColumnDetectorTLSetpoint; break;
    default: break;
  }
}

// The zone calls below have no effect on the board; the heater zones are fixed by the status
// message and the method fields used above.
void HDW_PROXY_TZ_InitDomain() {}
void HDW_PROXY_TZ_DestroyDomain() {}
void HDW_PROXY_TZ_CreateZone(i_t, i_t, i_t, i_t, i_t, bool, bool, r_t, SYS_TZONE_t) {}
void HDW_PROXY_TZ_UseMinimalTemperature(int, bool, SYS_TZONE_t) {}
