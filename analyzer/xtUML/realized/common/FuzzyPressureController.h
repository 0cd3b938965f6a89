#pragma once
// Fuzzy pressure controller: five input sets over the pressure error, five rules onto five output
// sets, centre-of-gravity output. Stateless: the input sets are chosen per call from constant
// tables, so channels never see each other's configuration.
#include "EscherTypes.h"

// Output in hundredths of a valve duty step, -25000 to 25000.
//   bInRamp:        a programmed run is in progress (ramp configuration)
//   iPressureError: set point minus measured pressure, Pa
//   iSetpoint:      the band set point (isobaric set point or programmed initial set point), Pa
i_t FPC_BRIDGE_ComputeOutput(bool bInRamp, i_t iPressureError, i_t iSetpoint);

// The same as a real; the channel is not used.
r_t PM_Realized_FuzzyComputeOutput(i_t p_Channel, bool p_InRamp, i_t p_PressureError, i_t p_Setpoint);

namespace fpc {

// Input-set configurations. A band set point below 50000 Pa outside a ramp uses the low band.
enum class Config { Ramp, LowBand, MidBand, HighBand };
Config chooseConfig(bool inRamp, i_t setpoint);

}  // namespace fpc
