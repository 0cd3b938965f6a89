// The channel-control domains' reading bridges, for tests of what the channel boards pass up.
#include "Answer.h"
#include "EscherTypes.h"
#include "SYS_Enums.h"

void PM_BRIDGE_PressureReading(i_t p_Channel, r_t p_Pressure) { doubles::note(__func__, p_Channel, p_Pressure); }
void TCD_BRIDGE_TCDReading(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal) {
  doubles::note(__func__, p_Channel, p_MeasurementId, p_Signal);
}
void TZ_BRIDGE_TemperatureReading(i_t p_Channel, r_t p_Temperature, SYS_TZONE_t p_Zone) {
  doubles::note(__func__, p_Channel, p_Temperature, static_cast<int>(p_Zone));
}
