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
void TCD_BRIDGE_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel) {
  note(__func__, static_cast<int>(p_CarrierGas), p_Channel);
}
