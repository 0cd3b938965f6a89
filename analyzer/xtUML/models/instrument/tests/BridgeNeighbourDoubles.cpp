// Recording doubles of the pressure and detector operations that the method, status and setup
// bridges call.
#include "Answer.h"
#include "GC_BridgeNeighbours.h"

using doubles::answer;
using doubles::note;

void PM_BRIDGE_WriteRunTime(i_t p_Channel, i_t p_RunTime) { note(__func__, p_Channel, p_RunTime); }
void PM_BRIDGE_WriteStabilizationTime(i_t p_StabTime) { note(__func__, p_StabTime); }
void PM_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_t p_Mode) { note(__func__, static_cast<int>(p_Mode)); }
void PM_BRIDGE_WriteUseLargeLockband(bool p_Use) { note(__func__, p_Use); }
r_t PM_BRIDGE_ReadActualPressure(i_t p_Channel) { return answer<r_t>(__func__, 0.0, p_Channel); }
// The gas is recorded first and the channel second, in parameter order, so a test that compares
// the recorded call must list them that way. The enum is passed as its integer.
void TCD_BRIDGE_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel) {
  note(__func__, static_cast<int>(p_CarrierGas), p_Channel);
}
// The value before the arguments is 1 here, where the readers pass 0, so a test that arranges
// nothing sees the change accepted.
bool PM_BRIDGE_ChangeControlType(i_t p_Channel, SYS_PRESSURE_CONTROL_TYPE_t p_Type) {
  return answer<bool>(__func__, 1, p_Channel, static_cast<int>(p_Type));
}
SYS_PRESSURE_CONTROL_TYPE_t PM_BRIDGE_ReadPressureControlType(i_t p_Channel) {
  return answer<SYS_PRESSURE_CONTROL_TYPE_t>(__func__, 0, p_Channel);
}
// Seven neighbouring parameters share the type r_t, so a swap would still compile. They are passed
// on in declaration order, with Kp fifth among the values and not first.
bool PM_BRIDGE_WriteFeedForwardControlParams(i_t p_Channel, r_t p_FFlimit, r_t p_Ilimit, r_t p_Kd_ff, r_t p_Ki,
                                             r_t p_Kp, r_t p_Kp_ff, r_t p_Plimit) {
  return answer<bool>(__func__, 1, p_Channel, p_FFlimit, p_Ilimit, p_Kd_ff, p_Ki, p_Kp, p_Kp_ff, p_Plimit);
}
bool PM_BRIDGE_WriteLinearizationCoefficientsFFC(i_t p_Channel, r_t p_InCoeffA, r_t p_InPref, r_t p_InPsat,
                                                 r_t p_OutCoeffA, r_t p_OutN, r_t p_OutPref) {
  return answer<bool>(__func__, 1, p_Channel, p_InCoeffA, p_InPref, p_InPsat, p_OutCoeffA, p_OutN, p_OutPref);
}
// Goes through answerPerCall, unlike the other answers here. Channel and zone are both passed, so
// the zones of one channel can be told apart.
r_t TZ_BRIDGE_GetTemperature(i_t p_Channel, SYS_TZONE_t p_Type) {
  return doubles::answerPerCall<r_t>(__func__, 0.0, p_Channel, static_cast<int>(p_Type));
}
i_t TZ_BRIDGE_GetCurrentRampNumber(i_t p_Channel, SYS_TZONE_t p_Type) {
  return answer<i_t>(__func__, 0, p_Channel, static_cast<int>(p_Type));
}
SYS_ON_OFF_t TCD_BRIDGE_ReadAutozeroState(i_t p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
