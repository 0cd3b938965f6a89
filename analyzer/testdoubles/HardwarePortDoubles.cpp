// Doubles of what the hardware domain calls in subsystems AnalyzerCore has for real: the
// channel-control domains' reading ports, run control's start reports and the IO-controller shell.
// Only the hardware domain's tests link them.
#include "Answer.h"
#include "ChannelControlServices.h"
#include "IocShell.h"
#include "RunControlServices.h"
#include "SerialDeviceBridge.h"

using doubles::answer;
using doubles::answerPerCall;
using doubles::note;

namespace {
int e(int v) { return v; }
}  // namespace

void TZ_TEMP_HW_TemperatureReading(int p_Channel, SYS_TZONE_t p_Position, double p_Temperature) {
  note(__func__, p_Channel, e(p_Position), p_Temperature);
}
void TZ_TEMP_HW_ErrorReading(int p_Channel, bool p_ConsideredFatal, SYS_TZONE_t p_Position) {
  note(__func__, p_Channel, p_ConsideredFatal, e(p_Position));
}
void TCD_TCD_HW_DetectorSignalReading(bool p_AutoZeroUpdateSlot, int p_Channel, int p_MeasurementId,
                                      SYS_PGA_SETTING_t p_Range, int p_Signal) {
  note(__func__, p_AutoZeroUpdateSlot, p_Channel, p_MeasurementId, e(p_Range), p_Signal);
}
void TCD_TCD_HW_ErrorReading(bool p_AutozeroUpdateSlot, int p_Channel, SYS_PGA_SETTING_t p_Range, int p_Signal) {
  note(__func__, p_AutozeroUpdateSlot, p_Channel, e(p_Range), p_Signal);
}
void TCD_TCD_HW_FilamentCurrentReading(int p_Channel, double p_Value) { note(__func__, p_Channel, p_Value); }
void TCD_TCD_HW_FilamentNegativeVoltageReading(int p_Channel, double p_Value) { note(__func__, p_Channel, p_Value); }
void TCD_TCD_HW_FilamentPositiveVoltageReading(int p_Channel, double p_Value) { note(__func__, p_Channel, p_Value); }
void TCD_TCD_HW_TempLimitBitReading(int p_Channel, bool p_Value) { note(__func__, p_Channel, p_Value); }
void PM_PRESSURE_HW_PressureReading(int p_Channel, double p_Pressure) { note(__func__, p_Channel, p_Pressure); }
void PM_PRESSURE_HW_ErrorReading(int p_Channel, bool p_ConsideredFatal) { note(__func__, p_Channel, p_ConsideredFatal); }
void PM_PRESSURE_HW_AmbientTemperatureReading(int p_Channel, int p_Temperature) {
  note(__func__, p_Channel, p_Temperature);
}

bool RUNMODE_BRIDGE_AcceptInjectionStarted() { return answer<bool>(__func__, 1); }
void RUNMODE_BRIDGE_AcceptExternalStartIn() { note(__func__); }

// The shell: reads answer per call line ("IOCSH_BRIDGE_AnalogRead(0,12,0)") or per operation.
int IOCSH_BRIDGE_GetCmdResponse() { return static_cast<int>(doubles::result(__func__, 0)); }
int IOCSH_BRIDGE_AnalogRead(int s_gain, int s_id, int s_polarity) {
  return answerPerCall<int>(__func__, 0, s_gain, s_id, s_polarity);
}
void IOCSH_BRIDGE_AnalogWrite(int s_data, int s_id) { note(__func__, s_data, s_id); }
int IOCSH_BRIDGE_DiscreteRead(int s_blockId, int s_chanMask) {
  return answerPerCall<int>(__func__, 0, s_blockId, s_chanMask);
}
void IOCSH_BRIDGE_DiscreteWrite(int s_blockId, int s_chanMask, int s_discreteData) {
  note(__func__, s_blockId, s_chanMask, s_discreteData);
}
void IOCSH_BRIDGE_DiscretePulseWrite(int blockId, int blockMask, int polarity, int time1, int time2) {
  note(__func__, blockId, blockMask, polarity, time1, time2);
}
void IOCSH_BRIDGE_DiscretePulseToggle(int blockId, int blockMask, int time1, int time2) {
  note(__func__, blockId, blockMask, time1, time2);
}
void IOCSH_BRIDGE_SetptWrite(int p_BlockId, int p_Setpt, int p_Ramp) { note(__func__, p_BlockId, p_Setpt, p_Ramp); }
int IOCSH_BRIDGE_MemReadByte(int s_Address, int s_Bank) { return answerPerCall<int>(__func__, 0, s_Address, s_Bank); }
int IOCSH_BRIDGE_MemWriteByte(int s_Address, int s_Bank, int s_Data) {
  return answer<int>(__func__, 0, s_Address, s_Bank, s_Data);
}
int IOCSH_BRIDGE_IDRead(int mcuId) { return answerPerCall<int>(__func__, 0, mcuId); }
void IOCSH_BRIDGE_PeriodicRestart() { note(__func__); }
void IOCSH_BRIDGE_PeriodicStop() { note(__func__); }
void IOCSH_BRIDGE_ResetIOC() { note(__func__); }
void IOCSH_BRIDGE_StartRun() { note(__func__); }
void IOCSH_BRIDGE_ProtoInit() { note(__func__); }
void SDCSH_BRIDGE_RefreshLED(int p_pos, SYS_LED_STATE_t p_state) { note(__func__, p_pos, static_cast<int>(p_state)); }
