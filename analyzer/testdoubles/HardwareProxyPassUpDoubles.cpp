// The readings and hand-shakes that the channel-board proxies pass up (hardware domain tests).
#include "Answer.h"
#include "EscherTypes.h"
#include "SYS_Enums.h"

// These definitions are strong, so a program that links them cannot also link the real receivers
// of the same names.
void HDW_PROXY_PM_PressureReading(i_t p_Channel, r_t p_Pressure) { doubles::note(__func__, p_Channel, p_Pressure); }
void HDW_PROXY_TCD_TCDReading(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal) {
  doubles::note(__func__, p_Channel, p_MeasurementId, p_Signal);
}
// The temperature comes before the zone, the reverse of TZ_TEMP_HW_TemperatureReading, so expected
// arguments cannot be copied from one to the other.
void HDW_PROXY_TZ_TemperatureReading(i_t p_Channel, r_t p_Temperature, SYS_TZONE_t p_Zone) {
  doubles::note(__func__, p_Channel, p_Temperature, static_cast<int>(p_Zone));
}
void HDW_PROXY_RUN_Ready(i_t p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) {
  doubles::note(__func__, p_Channel, static_cast<int>(p_Ready), static_cast<int>(p_Zone));
}
// Message and zone are both reduced to ints, so only their position tells them apart.
void HDW_PROXY_RUN_Error(i_t p_Channel, SYS_MSG_t p_Message, SYS_TZONE_t p_Zone) {
  doubles::note(__func__, p_Channel, static_cast<int>(p_Message), static_cast<int>(p_Zone));
}
void HDW_PROXY_RUN_ClearError(i_t p_Channel, SYS_TZONE_t p_Zone) {
  doubles::note(__func__, p_Channel, static_cast<int>(p_Zone));
}
