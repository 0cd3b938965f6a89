// The detector's self-calibration: the zero point, the offsets and scales of the seven fixed gains
// from known autozero-DAC steps, and the verification that positive steps mirror the negative ones
// and agree between neighbouring gains. One step per 16 readings; five tries at most.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "LogBridges.h"
#include "TCD_Bridge.h"
#include "TCD_Classes.h"

namespace {

constexpr i_t kDacMax = 4095;
constexpr i_t kStepReadings = 15;     // readings skipped between two steps
constexpr i_t kMaxTries = 5;
// Comes straight after the twelve verification phases, 22 to 33. Adding or removing a verification
// moves this number.
constexpr i_t kSuccessPhase = 34;
constexpr r_t kVinitZero2000 = 542000.0;  // 2000 DAC counts at 271 signal units each
// A fraction of the expected value, compared with a strict less-than, so a deviation of exactly
// 0.25 fails.
constexpr r_t kDeviationLimit = 0.25;

// Gain index g runs from 0 to 6 for the gains .25, 1, 4, 16, 64, 256 and 1024, and the same number
// is the enum value.
SYS_PGA_SETTING_t gainAt(int g) { return static_cast<SYS_PGA_SETTING_t>(g); }

// Built anew for each step from objects it does not own. cf is indexed by gain, and runStep relies
// on every pointer being set.
struct Context {
  TCD_DET* det;
  TCD_AZ* az;
  TCD_CF* cf[TCD_GAINS];
  i_t channel;
  i_t data;
};

void log(const Context& c, bool failure, const char* text, const char* label) {
  LOG_LogTCDControl(static_cast<r_t>(c.data), c.az->CurrentDACSetting, c.channel, failure, c.det->GainSetting, text,
                    label);
}

// The calibration does not trust its own arithmetic near the ends of the DAC: every count is clamped.
void setDac(Context& c, std::int64_t count) {
  // The count is clamped while still 64 bits wide, so a large sum cannot wrap when it is narrowed.
  // With an initial zero of 1500, a step of -2000 gives -500 and is sent as 0.
  if (count < 0) count = 0;
  if (count > kDacMax) count = kDacMax;
  // The clamped count is what gets remembered, so a later refinement starts from the count the
  // hardware was given.
  c.az->CurrentDACSetting = static_cast<i_t>(count);
  TCD_TCD_HW_SetAutoZeroDAC(c.channel, c.az->CurrentDACSetting);
}
void setGain(const Context& c, int g) { TCD_EXTERNAL_TCD_op_WriteGainSetting(c.channel, gainAt(g)); }

void fail(Context& c, i_t number, const char* text, const char* label) {
  TCD_DET* det = c.det;
  // Must come before CalibrationFailure below, which puts the state back to calibrating while
  // tries remain. After the last try this value stands, and further readings are ignored.
  det->CalibrateState = SYS_CALIBRATE_STATE_UNINITIALIZED_e;
  det->CalibrationPhase = 0;
  // Survives the last failure only: a retry overwrites it with 0, whereas FailureSignal keeps the
  // reading.
  det->FailurePhase = number;
  det->FailureSignal = c.data;
  TCD_Calibration_op_CalibrationFailure(c.channel);
  log(c, true, text, label);
}

// Scale of gain g from a reading that saw `reference` signal units; false (step failed) when the
// reading equals the offset or the scale comes out zero or not a number.
bool scaleCheck(Context& c, int g, r_t reference, i_t number, const char* label) {
  TCD_CF* cf = c.cf[g];
  // Also keeps the division below from having a zero divisor.
  if (c.data == cf->Offset) {
    fail(c, number, "Adc signal shouldn't equal to offset", label);
    return false;
  }
  // Both counts become real before the subtraction, so their difference cannot overflow an
  // integer. For example, a reference of 542000 with a reading 271000 above the offset gives a
  // scale of 2.
  const r_t scale = reference / (static_cast<r_t>(c.data) - static_cast<r_t>(cf->Offset));
  if (!std::isfinite(scale) || scale == 0.0) {
    fail(c, number, "Scale is zero", label);
    return false;
  }
  // Written after the checks, so a failed step leaves the former scale in place.
  cf->Scale = scale;
  return true;
}

// The inverse of scaleCheck: with a scale of 2, a reading 100 counts above the offset is 200
// signal units. The result serves as the reference for the next higher gain.
r_t measured(const Context& c, int g) {
  return c.cf[g]->Scale * (static_cast<r_t>(c.data) - static_cast<r_t>(c.cf[g]->Offset));
}

// There are two kinds of step. A mirror step expects the positive DAC step to give the negated
// signal of the earlier negative one; an agreement step expects the next lower gain to see the
// same signal.
struct Verification {
  const char* label;
  int gain;         // g of the step
  r_t TCD_DET::*mirrorRef;  // mirror step: -V_initZero_N; null for an agreement step
  int nextGain;     // mirror step: the gain commanded on pass
  i_t nextDacOffset;  // agreement step: Z + this, commanded before the checks (none when 0x7fff)
  i_t failAdc;
  i_t failAgreement;
  const char* passText;
  const char* adcText;
  const char* agreementText;
};
// Lies above kDacMax, so it cannot be mistaken for a usable offset.
constexpr i_t kNoDac = 0x7fff;

// Entry i belongs to phase 22 + i, so the order is part of the procedure. Mirror and agreement
// steps alternate: the mirror step sets the gain at which the following agreement step reads, and
// the agreement step moves the DAC for the mirror step after it.
const Verification kVerifications[] = {
    {"Verif 1", 6, &TCD_DET::V_initZero_6, 5, 0, 20, 0, "adc(+6) == adc(-6). Set gain to 256", "adc(+6) != adc(-6)",
     nullptr},
    {"Verif 2", 5, nullptr, 0, 32, 21, 22, "adc(+6) == adc(-6). Set autozero = initzero + 32", "adc(+6) != adc(-6)",
     "adc(+6, 1024) != adc(+6, 256)"},
    {"Verif 3", 5, &TCD_DET::V_initZero_32, 4, 0, 23, 0, "adc(+32) == adc(-32). Set gain to 64", "adc(+32) != adc(-32)",
     nullptr},
    {"Verif 4", 4, nullptr, 0, 128, 24, 25, "adc(+32) == adc(-32). Set autozero = initzero + 128",
     "adc(+32) != adc(-32)", "adc(+32, 256) != adc(+32, 64)"},
    {"Verif 5", 4, &TCD_DET::V_initZero_128, 3, 0, 26, 0, "adc(+128) == adc(-128). Set gain to 16",
     "adc(+128) != adc(-128)", nullptr},
    {"Verif 6", 3, nullptr, 0, 512, 27, 28, "adc(+128) == adc(-128). Set autozero = initzero + 512",
     "adc(+128) != adc(-128)", "adc(+128, 64) != adc(+128, 16)"},
    {"Verif 7", 3, &TCD_DET::V_initZero_512, 2, 0, 29, 0, "adc(+512) == adc(-512). Set gain to 4",
     "adc(+512) != adc(-512)", nullptr},
    {"Verif 8", 2, nullptr, 0, 2000, 30, 31, "adc(+512) == adc(-512). Set autozero = initzero + 2000",
     "adc(+512) != adc(-512)", "adc(+512, 16) != adc(+512, 4)"},
    {"Verif 9", 2, &TCD_DET::V_initZero_2000, 1, 0, 32, 0, "adc(+2000) == adc(-2000). Set gain to 1",
     "adc(+2000) != adc(-2000)", nullptr},
    {"Verif 10", 1, nullptr, 0, 2000, 33, 34, "adc(+2000) == adc(-2000). autozero remains initzero+2000",
     "adc(+2000) != adc(-2000)", "adc(+2000, 4) != adc(+2000, 1)"},
    {"Verif 11", 1, &TCD_DET::V_initZero_2000, 0, 0, 35, 0, "adc(+2000) == adc(-2000). Set gain to .25",
     "adc(+2000) != adc(-2000)", nullptr},
    {"Verif 12", 0, nullptr, 0, kNoDac, 36, 37, "adc(+2000) == adc(-2000)", "adc(+2000) != adc(-2000)",
     "adc(+2000, 1) != adc(+2000, .25)"},
};

// The expected count is the reference divided by the scale, cut to a whole number, plus the
// offset. With a reference of -1626, a scale of 2 and an offset of 10 it is -813 + 10 = -803. A
// reading of -900 is off by 97 of 813, about 0.12, and passes; -590 is off by 213, about 0.26, and
// fails.
void verify(Context& c, const Verification& v) {
  TCD_DET* det = c.det;
  const TCD_CF* cf = c.cf[v.gain];
  const r_t s = cf->Scale;
  const r_t o = static_cast<r_t>(cf->Offset);
  const bool mirror = v.mirrorRef != nullptr;
  const r_t vref = mirror ? -(det->*v.mirrorRef) : det->V_tcd;
  // A zero scale (a measuring step that saw no change) or an expected count beyond 32 bits cannot
  // be checked: the step fails rather than convert a meaningless quotient.
  const r_t quotient = s != 0.0 ? std::trunc(vref / s) : NAN;
  const bool expectedOk = std::isfinite(quotient) && quotient + o >= static_cast<r_t>(INT32_MIN) &&
                          quotient + o <= static_cast<r_t>(INT32_MAX);
  const r_t expected = expectedOk ? quotient + o : 0.0;
  // Commanded before the checks, so the DAC moves even if this step fails; the reading being
  // judged was already taken. A retry sets the DAC again in its first phase.
  if (!mirror && v.nextDacOffset != kNoDac) setDac(c, static_cast<std::int64_t>(c.az->Initialzero) + v.nextDacOffset);
  if (!expectedOk) {
    fail(c, v.failAdc, v.adcText, v.label);
    return;
  }
  const r_t k = 5000000.0 / static_cast<r_t>(det->ADCRange);
  // The factor k stands in both numerator and denominator and cancels, so the result is the
  // deviation relative to the expected distance from the offset.
  det->VadcDeviation = std::fabs((c.data * k - expected * k) / (expected * k - o * k));
  // Written as a negated less-than so that NaN fails too, as when the expected count equals the
  // offset and the reading does as well.
  if (!(det->VadcDeviation < kDeviationLimit)) {
    fail(c, v.failAdc, v.adcText, v.label);
    return;
  }
  if (mirror) {
    // Hands the measured signal to the agreement step that follows, which uses it both for its
    // expected count and for its own comparison.
    det->V_tcd = s * (static_cast<r_t>(c.data) - o);
    setGain(c, v.nextGain);
  } else {
    // The same DAC step seen through two gains, compared in signal units, since raw counts differ
    // from gain to gain.
    det->VtcdDeviation = std::fabs((s * (static_cast<r_t>(c.data) - o) - det->V_tcd) / det->V_tcd);
    if (!(det->VtcdDeviation < kDeviationLimit)) {
      fail(c, v.failAgreement, v.agreementText, v.label);
      return;
    }
  }
  log(c, false, v.passText, v.label);
}

void success(Context& c) {
  TCD_DET* det = c.det;
  // The verification leaves the DAC 2000 counts above the initial zero, so it has to be brought
  // back before normal measuring resumes.
  setDac(c, c.az->Initialzero);
  TCD_INTERNAL_TCD_op_SetExcitationVoltage(c.channel, true);
  TCD_EXTERNAL_TCD_op_WriteGainSetting(c.channel, det->GainSettingRestoreAfterCalib);
  TCD_INTERNAL_TCD_op_SetTempLimitThreshold(c.channel, det->MaxFilamentTemperature);
  // From here on the calibration ignores further readings of this channel.
  det->CalibrateState = SYS_CALIBRATE_STATE_CALIBRATED_e;
  det->CalibrationPhase = 0;
  // One past 37, the highest number a failing step can report, so it does not collide with any of
  // them.
  det->FailurePhase = 38;
  LOG_LogTCDControl(static_cast<r_t>(c.data), -1, c.channel, false, det->GainSetting, "Calibration successful!",
                    "Success");
  TCD_MSTR_OutputMessageIntegerInput(SYS_MSG_TCD_CALIB_CHAN_e, c.channel);
  for (int g = 0; g < TCD_GAINS; ++g) TCD_MSTR_OutputMessageIntegerInput(SYS_MSG_TCD_CALIB_OFFST_e, c.cf[g]->Offset);
  TCD_MSTR_OutputMessage(SYS_MSG_NULL_STRING_e);
  for (int g = 0; g < TCD_GAINS; ++g) TCD_MSTR_OutputMessageRealInput(SYS_MSG_TCD_CALIB_GAIN_e, c.cf[g]->Scale);
  TCD_MSTR_OutputMessage(SYS_MSG_NULL_STRING_e);
  // Sent last, when state, offsets and scales are already in place for whoever handles the event.
  TCD_DET_sendPoly(det, TCD_EV_CALIB_SUCCEEDED, false);
}

// Steps 5-9: the offset of gain g, then the next lower gain.
const char* const kOffsetTexts[] = {
    nullptr,
    nullptr,
    "Save current adc as OFFSET of 4. Set gain to 1",
    "Save current adc as OFFSET of 16. Set gain to 4",
    "Save current adc as OFFSET of 64. Set gain to 16",
    "Save current adc as OFFSET of 256. Set gain to 64",
};

// Each phase uses the reading obtained under the DAC and gain that earlier phases commanded, then
// commands the setting for the next. Moving a setDac or setGain to another phase would pair
// readings with the wrong setting. From phase 11 on the failure numbers trail the phase by two:
// phase 11 reports 9, phase 21 reports 19.
void runStep(Context& c, i_t phase) {
  TCD_DET* det = c.det;
  TCD_AZ* az = c.az;
  // Widened so that the offsets below can go negative before setDac clamps them. It is read on
  // entry, so it does not see the value phase 3 is about to save.
  const std::int64_t z = az->Initialzero;
  switch (phase) {
    case 1:
      TCD_TCD_HW_SetMaxTempLimit(c.channel, 255);
      // About the middle of the range 0 to 4095, which leaves room to refine either way.
      setDac(c, 2048);
      TCD_INTERNAL_TCD_op_SetExcitationVoltage(c.channel, false);
      setGain(c, 5);
      log(c, false, "Set min excitation and set autozero midium, gain to 256", "Calib 1");
      return;
    case 2:
      // Turns the remaining signal into DAC counts. With a factor of 100, a reading of 5000 would
      // move 2048 to 2098. Phase 3 repeats this at the higher gain for a finer result.
      setDac(c, static_cast<std::int64_t>(az->CurrentDACSetting) + c.data / det->AD_DA_factor_256);
      setGain(c, 6);
      log(c, false, "Refine autozero and set gain to 1024", "Calib 2");
      return;
    case 3:
      setDac(c, static_cast<std::int64_t>(az->CurrentDACSetting) + c.data / det->AD_DA_factor_1024);
      // Every later DAC step is counted from this value, taken after clamping.
      az->Initialzero = az->CurrentDACSetting;
      log(c, false, "Refine autozero dac and save it as initzero", "Calib 3");
      return;
    case 4:
      // Widened before taking the absolute value, because the most negative integer has no
      // positive counterpart in its own width. A reading equal to the threshold still passes.
      if (std::llabs(static_cast<long long>(c.data)) > det->ZeroIn_Threshold) {
        fail(c, 4, "The det signal is too big. imbalance!!", "Calib 4");
        return;
      }
      c.cf[6]->Offset = c.data;
      setGain(c, 5);
      log(c, false, "Save current adc as OFFSET of 1024. Set gain to 256", "Calib 4");
      return;
    case 5:
    case 6:
    case 7:
    case 8: {
      // Phase 5 gives gain index 5 and phase 8 gives index 2. The reading was taken at gain g, set
      // by the phase before, so it is stored before the gain is lowered.
      const int g = 10 - phase;  // 256, 64, 16, 4
      static const char* const labels[] = {"Calib 5", "Calib 6", "Calib 7", "Calib 8"};
      c.cf[g]->Offset = c.data;
      setGain(c, g - 1);
      log(c, false, kOffsetTexts[g], labels[phase - 5]);
      return;
    }
    case 9:
      c.cf[1]->Offset = c.data;
      setGain(c, 0);
      log(c, false, "Save current adc as OFFSET of 1. Set gain to .25", "Calib 9");
      return;
    case 10:
      c.cf[0]->Offset = c.data;
      setDac(c, z - 2000);
      // The one reference that is assumed and not measured. The scales of .25, 1 and 4 come
      // directly from it, and the higher gains are chained to those.
      det->V_initZero_2000 = kVinitZero2000;
      log(c, false, "Set autozero = initalzero - 2000", "Calib 9b");
      return;
    case 11:
      if (!scaleCheck(c, 0, det->V_initZero_2000, 9, "Calib 9c")) return;
      setGain(c, 1);
      log(c, false, "Calculate SCALE of .25. Set gain to 1", "Calib 9c");
      return;
    case 12:
      if (!scaleCheck(c, 1, det->V_initZero_2000, 10, "Calib 10")) return;
      setGain(c, 2);
      log(c, false, "Calcuate SCALE of 1. Set gain to 4", "Calib 10");
      return;
    case 13:
      // Moves the DAC ahead of the check, which still judges the reading taken at -2000. The other
      // scale steps with a setDac work the same way.
      setDac(c, z - 512);
      if (!scaleCheck(c, 2, det->V_initZero_2000, 11, "Calib 11")) return;
      log(c, false, "Calcuate SCALE of 4. Set autozero = initzero - 512", "Calib 11");
      return;
    case 14:
      // Measures the -512 step with the scale of gain 4 just found, giving the reference from
      // which phase 15 derives the scale of 16. The same pair of phases repeats for 128, 32 and 6,
      // so an error in one scale carries into all the higher gains.
      det->V_initZero_512 = det->DAC_volts = measured(c, 2);
      setGain(c, 3);
      log(c, false, "Set Gain to 16", "Calib 12");
      return;
    case 15:
      setDac(c, z - 128);
      if (!scaleCheck(c, 3, det->V_initZero_512, 13, "Calib 13")) return;
      log(c, false, "Calcuate SCALE of 16. Set autozero = initzero - 128", "Calib 13");
      return;
    case 16:
      det->V_initZero_128 = det->DAC_volts = measured(c, 3);
      setGain(c, 4);
      log(c, false, "Set gain to 64", "Calib 14");
      return;
    case 17:
      setDac(c, z - 32);
      if (!scaleCheck(c, 4, det->V_initZero_128, 15, "Calib 15")) return;
      log(c, false, "Calcuate SCALE of 64. Set autozero = intialzero - 32", "Calib 15");
      return;
    case 18:
      det->V_initZero_32 = det->DAC_volts = measured(c, 4);
      setGain(c, 5);
      log(c, false, "Set gain to 256", "Calib 16");
      return;
    case 19:
      setDac(c, z - 6);
      if (!scaleCheck(c, 5, det->V_initZero_32, 17, "Calib 17")) return;
      log(c, false, "Calcuate SCALE of 256. Set autozero = initialzero - 6", "Calib 17");
      return;
    case 20:
      det->V_initZero_6 = det->DAC_volts = measured(c, 5);
      setGain(c, 6);
      log(c, false, "Set gain to 1024", "Calib 18");
      return;
    case 21:
      // The gain stays at 1024 while the DAC goes to the positive side, which is the setting the
      // first verification expects.
      setDac(c, z + 6);
      if (!scaleCheck(c, 6, det->V_initZero_6, 19, "Calib 19")) return;
      log(c, false, "Calcuate SCALE of 1024. Set autozero = initalzero + 6", "Calib 19");
      return;
    case kSuccessPhase:
      success(c);
      return;
    default:
      // Phases 22 to 33 pick entries 0 to 11 of the table.
      if (phase >= 22 && phase <= 33) verify(c, kVerifications[phase - 22]);
      return;
  }
}

}  // namespace

// Can also be called during a calibration, which then starts over with a fresh count of tries. The
// first step waits 5, 9, 13 or 17 readings for channels 1 to 4; as later steps are 16 readings
// apart, the channels stay out of step with each other.
void TCD_EXTERNAL_TCD_op_StartCalibration(i_t p_Channel) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return;
  det->CalibrateState = SYS_CALIBRATE_STATE_CALIBRATING_e;
  det->CalibrationPhase = 1;
  det->CalibRetries = 0;
  det->FailurePhase = -1;
  det->FailureSignal = -1;
  // Staggers the four channels' steps by four readings.
  if (p_Channel >= 1 && p_Channel <= 4) det->SkipCount = 1 + 4 * p_Channel;
}

// Called with each reading, but a reading counts only while the channel is calibrating. The gain
// that comes with it is ignored, because the phase itself determines the gain in use.
void TCD_Calibration_op_Calibration(i_t p_Channel, i_t p_data, SYS_PGA_SETTING_t) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr || det->CalibrateState != SYS_CALIBRATE_STATE_CALIBRATING_e) return;
  if (det->SkipCount > 0) {
    --det->SkipCount;
    return;
  }
  // The readings skipped lie between a change of DAC or gain and the reading that judges it.
  det->SkipCount = kStepReadings;
  Context c{det, TCD_findAZ(p_Channel), {}, p_Channel, p_data};
  // runStep uses the autozero object and all seven gain objects unchecked, so one missing object
  // is enough to leave the step out.
  bool complete = c.az != nullptr;
  for (int g = 0; g < TCD_GAINS; ++g) {
    c.cf[g] = TCD_findCF(p_Channel, gainAt(g));
    complete = complete && c.cf[g] != nullptr;
  }
  if (complete) runStep(c, det->CalibrationPhase);
  // Runs after failures as well: fail() sets the phase to 0 and this makes it 1, so a retry begins
  // with the first step, 16 readings later.
  ++det->CalibrationPhase;
}

void TCD_Calibration_op_CalibrationFailure(i_t p_Channel) {
  TCD_DET* det = TCD_findDET(p_Channel);
  if (det == nullptr) return;
  ++det->CalibRetries;
  // The count is raised before the test, so failures one to four restart the calibration and the
  // fifth ends it.
  if (det->CalibRetries < kMaxTries) {
    det->CalibrateState = SYS_CALIBRATE_STATE_CALIBRATING_e;
    det->CalibrationPhase = 0;
    det->FailurePhase = 0;
    LOG_LogTCDControl(0.0, -1, p_Channel, true, det->GainSetting, "Retry...", "Failure and Retry");
    return;
  }
  // Sent after the last try alone; the state is left as fail() set it, so nothing more happens
  // until the calibration is started again.
  TCD_DET_sendPoly(det, TCD_EV_CALIB_FAILED, false);
  LOG_LogTCDControl(0.0, -1, p_Channel, true, det->GainSetting, "Calibration Failed", "Failure");
}
