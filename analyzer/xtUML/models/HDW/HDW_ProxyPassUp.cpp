// Readings and hand-shakes of the channel boards, passed up unchanged: readings to the
// channel-control domains' bridges, hand-shakes to the instrument domain's run port.
#include "EscherTypes.h"
#include "InstrumentServices.h"
#include "PM_Bridge.h"
#include "SYS_Enums.h"
#include "TCD_Bridge.h"
#include "TZ_Bridge.h"

void HDW_PROXY_PM_PressureReading(i_t p_Channel, r_t p_Pressure) { PM_BRIDGE_PressureReading(p_Channel, p_Pressure); }
// Channel and measurement id share the type i_t, so swapping them would still compile; keep this
// order in step with the bridge.
void HDW_PROXY_TCD_TCDReading(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal) {
  TCD_BRIDGE_TCDReading(p_Channel, p_MeasurementId, p_Signal);
}
void HDW_PROXY_TZ_TemperatureReading(i_t p_Channel, r_t p_Temperature, SYS_TZONE_t p_Zone) {
  TZ_BRIDGE_TemperatureReading(p_Channel, p_Temperature, p_Zone);
}
// The call is made directly on the caller's thread, with nothing queued or stored here, so it
// returns only once the run port has returned.
void HDW_PROXY_RUN_Ready(i_t p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) {
  GC_PROXY_RUN_Ready(p_Channel, p_Ready, p_Zone);
}
void HDW_PROXY_RUN_Error(i_t p_Channel, SYS_MSG_t p_Message, SYS_TZONE_t p_Zone) {
  GC_PROXY_RUN_Error(p_Channel, p_Message, p_Zone);
}
void HDW_PROXY_RUN_ClearError(i_t p_Channel, SYS_TZONE_t p_Zone) { GC_PROXY_RUN_ClearError(p_Channel, p_Zone); }
// Unlike RUN_Error and RUN_ClearError this carries no zone, so the run port learns only the
// channel and the message.
void HDW_PROXY_RUN_HandleError(i_t p_Channel, SYS_MSG_t p_Message) { GC_PROXY_RUN_HandleError(p_Channel, p_Message); }
void HDW_PROXY_RUN_Message(i_t p_Channel) { GC_PROXY_RUN_Message(p_Channel); }
// The only call here that hands a result back down to its caller.
i_t HDW_PROXY_RUN_RunTimeMsecStatus() { return GC_PROXY_RUN_RunTimeMsecStatus(); }
