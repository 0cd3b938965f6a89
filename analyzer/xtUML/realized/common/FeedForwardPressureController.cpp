/*
 * Computes a signed valve command for a pressure channel from set point and measured pressure. A
 * limited PI part and a limited feed-forward part are added, and the sum is divided by a modelled
 * valve gain: positive sums use the inlet model, negative ones the outlet model. Tuning and
 * controller memory are kept per channel in static tables, so successive calls for a channel
 * depend on each other. PM_Realized_InitPMrealized restores the tables and the memory.
 */
#include "FeedForwardPressureController.h"

#include <cmath>

namespace {

// With these values only the proportional part acts: a limit of 0 forces the integral and
// feed-forward parts to 0.
constexpr ffc::PidControlParams kBuiltInPid = {0.9, 0.0, 50.0, 0.0, 0.0, 0.0, 0.0};
constexpr ffc::LinModelParams kBuiltInLin = {230.0, 100.0, 550.0, 0.95, 0.25, 0.0};
// The memory holds four times the set point in kPa, so 400 stands for a previous set point of 100.
constexpr r_t kInitialPrevTSamp = 400.0;
constexpr r_t kMaxPressDiffOK = 0.15;  // kPa: the dead band around the set point
constexpr r_t kMinInValveGain = 1e-9;

struct ChannelState {
  r_t iSignal = 0.0;
  r_t prevTSampSignal = kInitialPrevTSamp;
};

ffc::PidControlParams PIDControlParams[PM_FF_CHANNELS] = {kBuiltInPid, kBuiltInPid, kBuiltInPid, kBuiltInPid};
ffc::LinModelParams LinModelTuning[PM_FF_CHANNELS] = {kBuiltInLin, kBuiltInLin, kBuiltInLin, kBuiltInLin};
ChannelState States[PM_FF_CHANNELS];

// Channels count from 1 while the tables count from 0, hence the `- 1` at each access.
bool hasRow(i_t channel) { return channel >= 1 && channel <= PM_FF_CHANNELS; }

// Limits to +-limit: at or beyond +limit gives +limit, else at or beyond -limit gives -limit.
r_t limited(r_t value, r_t limit) {
  if (value >= limit) return limit;
  if (value <= -limit) return -limit;
  return value;
}

}  // namespace

// Pressures come in as thousandths of a kPa. With built-in tuning, set point 330000 and pressure
// 320000 give an error of 10, a P part of 9, an inlet gain of about 23.1 and a result near 9738.
r_t PM_Realized_FFComputeOutput(i_t p_Channel, i_t p_Pressure, i_t p_SetPoint, r_t* p_rCtrlValFF, r_t* p_rCtrlValI,
                                r_t* p_rCtrlValP) {
  if (!hasRow(p_Channel)) {
    *p_rCtrlValFF = *p_rCtrlValI = *p_rCtrlValP = 0.0;
    return 0.0;
  }
  const ffc::PidControlParams& pid = PIDControlParams[p_Channel - 1];
  const ffc::LinModelParams& lin = LinModelTuning[p_Channel - 1];
  ChannelState& st = States[p_Channel - 1];

  const r_t a = p_SetPoint / 1000.0;
  const r_t b = p_Pressure / 1000.0;
  const r_t e = a - b;
  const r_t pPart = e * pid.Kp;
  // The limited value is what gets stored, so a lasting error cannot wind the integral up beyond
  // ILimit.
  const r_t iPart = limited(e * pid.Ki + st.iSignal, pid.ILimit);
  st.iSignal = iPart;
  const r_t piSum = limited(pPart + iPart, pid.PLimit);
  // Must read the previous sample before the next line replaces it.
  const r_t ffRaw = a * pid.Kp_ff + (4.0 * a - st.prevTSampSignal) * pid.Kd_ff;
  st.prevTSampSignal = 4.0 * a;
  const r_t ffPart = limited(ffRaw, pid.FFLimit);
  const r_t pidOutput = piSum + ffPart;
  *p_rCtrlValFF = ffPart;
  *p_rCtrlValI = iPart;
  *p_rCtrlValP = pPart;

  r_t gIn = lin.InValveCoeffA * (1.0 / (1.0 + std::exp(-(lin.InValvePref - b) / lin.InValvePsat)) - 0.5);
  // The modelled gain falls to 0 at InValvePref and is negative above it; the floor keeps the
  // division finite and its sign right.
  if (gIn < kMinInValveGain) gIn = kMinInValveGain;
  const r_t inValue = pidOutput > 0.0 ? pidOutput * 250.0 / gIn : 0.0;
  r_t outValue = 0.0;
  if (pidOutput < 0.0) {
    r_t d = b - lin.OutValvePref;
    // A negative base with a fractional exponent would give NaN. At 0, with a positive exponent,
    // the division gives infinity, which ends as -25000 below.
    if (d <= 0.0) d = 0.0;
    outValue = -pidOutput * 250.0 / (lin.OutValveCoeffA * std::pow(d, lin.OutValveN));
  }
  const r_t result = inValue - outValue;

  // Checked after the memory was updated, so integral and previous sample advance inside the dead
  // band too.
  if (std::fabs(b - a) <= kMaxPressDiffOK) return 0.0;
  // A valve model that yields no number (a zero saturation scale, say) must not drive the valves.
  if (std::isnan(result)) return 0.0;
  // The result is limited to 250 either way and scaled by 100.
  if (result >= 250.0) return 25000.0;
  if (result <= -250.0) return -25000.0;
  return result * 100.0;
}

// The parameters are in a different order from the structure's fields, so the initialiser
// rearranges them. The controller memory is kept.
bool PM_Realized_FFSetControlParams(i_t p_Channel, r_t p_FFLimit, r_t p_ILimit, r_t p_Kd_ff, r_t p_Ki, r_t p_Kp,
                                    r_t p_Kp_ff, r_t p_PLimit) {
  if (!hasRow(p_Channel)) return false;
  PIDControlParams[p_Channel - 1] = {p_Kp, p_Ki, p_PLimit, p_ILimit, p_Kp_ff, p_Kd_ff, p_FFLimit};
  return true;
}

bool PM_Realized_FFSetLinModelParams(i_t p_Channel, r_t p_InA, r_t p_InPref, r_t p_InPsat, r_t p_OutA, r_t p_OutN,
                                     r_t p_OutPref) {
  if (!hasRow(p_Channel)) return false;
  LinModelTuning[p_Channel - 1] = {p_InPsat, p_InA, p_InPref, p_OutN, p_OutA, p_OutPref};
  return true;
}

void PM_Realized_InitPMrealized() {
  for (i_t row = 0; row < PM_FF_CHANNELS; ++row) {
    PIDControlParams[row] = kBuiltInPid;
    LinModelTuning[row] = kBuiltInLin;
    States[row] = ChannelState{};
  }
}

// Points into the live table, so later tuning shows through it; null for an unknown channel.
const ffc::PidControlParams* ffc::pidRow(i_t channel) {
  return hasRow(channel) ? &PIDControlParams[channel - 1] : nullptr;
}
const ffc::LinModelParams* ffc::linRow(i_t channel) { return hasRow(channel) ? &LinModelTuning[channel - 1] : nullptr; }
// For an unknown channel the outputs are left untouched.
bool ffc::state(i_t channel, r_t* iSignal, r_t* prevTSampSignal) {
  if (!hasRow(channel)) return false;
  *iSignal = States[channel - 1].iSignal;
  *prevTSampSignal = States[channel - 1].prevTSampSignal;
  return true;
}
