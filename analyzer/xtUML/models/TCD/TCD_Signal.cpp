// An internal channel's detector signal path (centring, scaling, smoothing filter, running mean,
// autozero, inversion), its excitation and filament temperature limit, and the protection that
// watches the limit bit.
#include <cmath>
#include <cstdint>

#include "TCD_Bridge.h"
#include "TCD_Classes.h"

namespace {

// Signal units that one DAC count is taken to shift. Autozero divides by it, so a signal of 542
// asks for a change of 2 counts.
constexpr r_t kSignalPerDacCount = 271.0;
constexpr i_t kDacMax = 4095;

}  // namespace

// One raw reading goes through centring, scaling, FIR, autozero, the running mean, calibration and
// inversion, then out through TCD_BRIDGE_TCDReading. The order matters: autozero must see the
// signal before inversion, or it would drive the DAC the wrong way.
void TCD_EXTERNAL_TCD_op_AcceptDetectorSignal(bool p_AutoZeroUpdateSlot, i_t p_Channel, i_t p_MeasurementId,
                                              SYS_PGA_SETTING_t p_Range, i_t p_Signal) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return;
  det->DetectorSignal = p_Signal;
  det->GainActual = p_Range;
  // The raw signal and gain are already stored, so they stay current even when no factor record
  // exists for this gain. The reading itself then stops here: no filter advances and nothing is
  // sent on.
  const TCD_CF* cf = TCD_findCF(p_Channel, p_Range);
  if (cf == nullptr) return;

  const bool tcd = det->DetectorType == SYS_DET_TYPE_TCD_e;
  const bool simulating = det->SimMode != SYS_ON_OFF_OFF_e;
  // Centring puts mid-range at zero. With an ADCRange of 65536, a raw 33000 becomes 232. Other
  // detector types keep the raw value.
  const i_t s = tcd ? p_Signal - det->ADCRange / 2 : p_Signal;
  const r_t r = (!simulating && tcd) ? cf->Scale * static_cast<r_t>(s - cf->Offset) : static_cast<r_t>(s);
  // FIR runs even when filtering is bypassed, because autozero needs its result and its history
  // must stay continuous. Simulation leaves that history untouched.
  const r_t f = simulating ? r : TCD_INTERNAL_TCD_op_FIR(p_Channel, r);
  if (p_AutoZeroUpdateSlot && tcd && !simulating) TCD_INTERNAL_TCD_op_Autozero(p_Channel, f);
  r_t o = f;
  if (det->TCDSignalFilteringBypassStatus) {
    o = r;
  } else if (!simulating) {
    o = TCD_INTERNAL_TCD_op_LowPass(p_Channel, f);
  }
  if (det->CalibrateState == SYS_CALIBRATE_STATE_CALIBRATING_e && tcd) {
    // Calibration gets the centred but unscaled and unfiltered value, together with the gain it
    // was measured at.
    TCD_Calibration_op_Calibration(p_Channel, s, p_Range);
  }
  if (det->InvertSignal == SYS_ON_OFF_ON_e && tcd) {
    const r_t t = static_cast<r_t>(TCD_RUN_RunTimeMsecStatus());
    // Both ends are exclusive: a window of 60 to 120 s inverts from 60001 to 119999 ms. A start
    // and stop of 0 can never match here, so that pair stands for the whole run.
    const bool inWindow = det->InvertSignalStart * 1000.0 < t && t < det->InvertSignalStop * 1000.0;
    const bool always = det->InvertSignalStart == 0.0 && det->InvertSignalStop == 0.0;
    if (inWindow || always) o = -o;
  }
  TCD_BRIDGE_TCDReading(p_Channel, p_MeasurementId, o);
}

// The weights are symmetric and add up to 1, so a steady signal passes unchanged. A step from 0 to
// 64 comes out as 9, 32, 55, 64.
r_t TCD_INTERNAL_TCD_op_FIR(i_t p_Channel, r_t p_RawSignal) {
  TCD_DW* dw = TCD_findDW(p_Channel);
  if (dw == nullptr) return 0.0;
  const r_t out = 0.140625 * p_RawSignal + 0.359375 * dw->FIR[0] + 0.359375 * dw->FIR[1] + 0.140625 * dw->FIR[2];
  dw->FIR[2] = dw->FIR[1];
  dw->FIR[1] = dw->FIR[0];
  dw->FIR[0] = p_RawSignal;
  return out;
}

// Between calls Sum holds the newest n inputs. Adding the new one gives a mean over n + 1: with n
// = 2 and a cleared history, inputs 3, 6, 9 give 1, 3, 6. Code that changes FilterWindowSize must
// make Sum match again.
r_t TCD_INTERNAL_TCD_op_LowPass(i_t p_Channel, r_t p_FIRsignal) {
  TCD_DW* dw = TCD_findDW(p_Channel);
  if (dw == nullptr) return 0.0;
  const i_t n = dw->FilterWindowSize;
  dw->Sum += p_FIRsignal;
  const r_t out = dw->Sum / static_cast<r_t>(n + 1);
  // The oldest input must leave Sum before the shift below moves it. The range test keeps the
  // index inside LP.
  if (n >= 1 && n <= 16) dw->Sum -= dw->LP[n - 1];
  for (int i = 15; i > 0; --i) dw->LP[i] = dw->LP[i - 1];
  dw->LP[0] = p_FIRsignal;
  dw->PostLowPassSignal = out;
  return out;
}

bool TCD_INTERNAL_TCD_op_Autozero(i_t p_Channel, r_t p_FIRsignal) {
  TCD_AZ* az = TCD_findAZ(p_Channel);
  if (az == nullptr) return false;
  // True means only that the record exists, not that the DAC moved. The negated comparison also
  // stops a NaN signal here.
  if (az->AZState != SYS_ON_OFF_ON_e || !(std::fabs(p_FIRsignal) > az->Threshold)) return true;
  // Adding half a count before truncation rounds to the nearest count on either side of zero: 700
  // gives 3 and -700 gives -3.
  const r_t step = p_FIRsignal / kSignalPerDacCount + (p_FIRsignal > 0.0 ? 0.5 : -0.5);
  // Formed in 64 bits so a huge signal cannot overflow before the clamp.
  const r_t limited = std::fmax(-1e15, std::fmin(1e15, std::trunc(step)));
  std::int64_t dac = static_cast<std::int64_t>(az->CurrentDACSetting) + static_cast<std::int64_t>(limited);
  if (dac < 0) dac = 0;
  if (dac > kDacMax) dac = kDacMax;
  az->CurrentDACSetting = static_cast<i_t>(dac);
  TCD_TCD_HW_SetAutoZeroDAC(p_Channel, az->CurrentDACSetting);
  return true;
}

// DAC 2048 counts as zero offset, so a setting of 1948 gives 27.1. In simulation the record is
// still updated, but the caller gets 0.
r_t TCD_EXTERNAL_TCD_op_ReadAutozeroValueStatus(i_t p_Channel) {
  TCD_DET* det = TCD_findDET(p_Channel);
  const TCD_AZ* az = TCD_findAZ(p_Channel);
  if (det == nullptr || az == nullptr) return 0.0;
  det->AutozeroValueStatus = static_cast<r_t>(2048 - az->CurrentDACSetting) * 0.271;
  return det->SimMode == SYS_ON_OFF_OFF_e ? det->AutozeroValueStatus : 0.0;
}

i_t TCD_excitationCode(SYS_CARRIER_GAS_TYPE_t gas, i_t resistance, i_t boost, r_t* volts) {
  const r_t k = (gas == SYS_CARRIER_GAS_TYPE_N2_e || gas == SYS_CARRIER_GAS_TYPE_AR_e) ? 0.5 : 0.742;
  // A negative resistance (any integer may be written) gives no excitation rather than a root of a
  // negative number.
  const r_t root = resistance > 0 ? std::sqrt(static_cast<r_t>(resistance)) : 0.0;
  const r_t v = root * k * static_cast<r_t>(boost) / 100.0;
  *volts = v;
  // Helium, resistance 30 and boost 100 give about 4.064 V and a code of 42.
  const r_t code = std::trunc(v * 2.49 / 12.1 * 256.0 / 4.98);
  if (!(code > 0.0)) return 0;
  return code > static_cast<r_t>(INT32_MAX) ? INT32_MAX : static_cast<i_t>(code);
}

bool TCD_INTERNAL_TCD_op_SetExcitationVoltage(i_t p_Channel, bool p_UseSetpoint) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return false;
  if (p_UseSetpoint) {
    r_t volts = 0.0;
    const i_t code = TCD_excitationCode(det->GasType, det->FilamentResistanceEDS, det->BoostFactor, &volts);
    if (det->FilamentResistanceEDS < 0) {
      TCD_TCD_HW_SetExcitationVoltage(p_Channel, 1);
      det->ExcitationVoltageStatus = 0.0945;
      return true;
    }
    TCD_TCD_HW_SetExcitationVoltage(p_Channel, code);
    det->ExcitationVoltageStatus = volts;
  } else {
    TCD_TCD_HW_SetExcitationVoltage(p_Channel, 1);
    det->ExcitationVoltageStatus = 0.0945;
  }
  return true;
}

// Resistance is carried from 25 C to the limit temperature, then turned into a code of 0-127. A
// resistance of 1000 and a limit of 100 C give about 1362.6, a quotient of 77 and code 50.
i_t TCD_tempLimitCode(i_t resistance, i_t maxTemp) {
  const r_t rt = static_cast<r_t>(resistance) * (1.0 + 0.0055 * static_cast<r_t>(maxTemp)) / (1.0 + 0.0055 * 25.0);
  // No resistance (an unreadable data sheet) or a limit at or below -181.8 C: the formula's limit as
  // RT falls to 0 is code 0, and no division by zero or a negative resistance.
  if (!(rt > 0.0)) return 0;
  const r_t q = std::trunc(106000.0 / rt);
  const r_t code = 127.0 - q;
  if (!(code > 0.0)) return 0;
  return static_cast<i_t>(code);
}

bool TCD_INTERNAL_TCD_op_SetTempLimitThreshold(i_t p_Channel, i_t p_MaxTemp) {
  const TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return false;
  TCD_TCD_HW_SetMaxTempLimit(p_Channel, TCD_tempLimitCode(det->FilamentResistanceEDS, p_MaxTemp));
  return true;
}

i_t TCD_INTERNAL_TCD_op_ShiftDetValue(i_t p_data) { return p_data - 32768; }

void TCD_TemperatureProtection_op_ProcessTempLimitBit(TCD_TemperatureProtection* self, bool p_Value) {
  const TCD_DET* det = self->TCD_DET_R4;
  if (p_Value) {
    if (det == nullptr || det->PowerState == SYS_ON_OFF_OFF_e ||
        det->CalibrateState == SYS_CALIBRATE_STATE_CALIBRATING_e) {
      self->TempLimitActivated = false;
      self->TempLimitActiveCount = 0;
    }
    // After the reset above, this leaves the count at 1, so the limit cannot trip while the
    // detector is off or calibrating. Otherwise the third set bit in a row trips it.
    if (self->TempLimitActiveCount < INT32_MAX) ++self->TempLimitActiveCount;
    if (self->TempLimitActiveCount > 2) self->TempLimitActivated = true;
  } else {
    self->TempLimitActivated = false;
    self->TempLimitActiveCount = 0;
  }
  // PreTempLimitActivated remembers what was last reported, so the error and the later release
  // message each go out once per change.
  if (self->TempLimitActivated && !self->PreTempLimitActivated) {
    self->PreTempLimitActivated = true;
    TCD_RUN_HandleError(self->Channel, SYS_MSG_CHAN_TEMP_LIMIT_ACTIVATED_e);
  }
  if (self->PreTempLimitActivated && !self->TempLimitActivated) {
    self->PreTempLimitActivated = false;
    TCD_MSTR_OutputMessageIntegerInput(SYS_MSG_CHAN_TEMP_LIMIT_NOT_ACTIVATED_e, self->Channel);
  }
}
