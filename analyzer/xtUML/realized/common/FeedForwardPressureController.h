#pragma once
// Feed-forward pressure controller: a limited PI term on the pressure error plus a limited
// feed-forward term on the set point and its change, divided by a model of the valve that has to
// act. Gains, valve models and the integrator state are kept per channel (1-4); the integrator and
// the previous set point are never shared between channels.
#include "EscherTypes.h"

constexpr i_t PM_FF_CHANNELS = 4;

// Output in hundredths of a valve duty step, -25000.0 to 25000.0; 0.0 inside the 150 Pa dead band,
// for a channel without a row, and for a result that is not a number.
//   out p_rCtrlValFF: limited feed-forward part; p_rCtrlValI: limited integral part;
//   p_rCtrlValP: proportional part (not limited). All 0.0 for a channel without a row.
r_t PM_Realized_FFComputeOutput(i_t p_Channel, i_t p_Pressure, i_t p_SetPoint, r_t* p_rCtrlValFF, r_t* p_rCtrlValI,
                                r_t* p_rCtrlValP);
// Write the channel's row; false for a channel without one.
bool PM_Realized_FFSetControlParams(i_t p_Channel, r_t p_FFLimit, r_t p_ILimit, r_t p_Kd_ff, r_t p_Ki, r_t p_Kp,
                                    r_t p_Kp_ff, r_t p_PLimit);
bool PM_Realized_FFSetLinModelParams(i_t p_Channel, r_t p_InA, r_t p_InPref, r_t p_InPsat, r_t p_OutA, r_t p_OutN,
                                     r_t p_OutPref);
// Built-in values into every row, integrator states 0 and previous set points 400.0.
void PM_Realized_InitPMrealized();

namespace ffc {

struct PidControlParams {
  r_t Kp, Ki, PLimit, ILimit, Kp_ff, Kd_ff, FFLimit;
};
struct LinModelParams {
  r_t InValvePsat, InValveCoeffA, InValvePref, OutValveN, OutValveCoeffA, OutValvePref;
};
// The channel's rows, or null without one (for tests and the debug read-out).
const PidControlParams* pidRow(i_t channel);
const LinModelParams* linRow(i_t channel);
// The channel's integrator state and previous scaled set point; false without a row.
bool state(i_t channel, r_t* iSignal, r_t* prevTSampSignal);

}  // namespace ffc
