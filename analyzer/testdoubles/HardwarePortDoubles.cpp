// Doubles of what the hardware domain calls in subsystems AnalyzerCore has for real: the
// channel-control domains' reading ports, run control's start reports and the panel LEDs.
// Only the hardware domain's tests link them.
#include "Answer.h"
#include "ChannelControlServices.h"
#include "RunControlServices.h"
#include "SerialDeviceBridge.h"

using doubles::answer;
using doubles::note;

namespace {
// Turns an enum argument into the plain int that is handed to note. The conversion happens
// implicitly at the call, so it works for unscoped enums only; a scoped one would need a
// static_cast.
int e(int v) { return v; }
}  // namespace

// This and the definitions below, except the last, are not weak: linking them beside another
// strong definition of the same name is a duplicate-symbol error.
void TZ_TEMP_HW_TemperatureReading(int p_Channel, SYS_TZONE_t p_Position, double p_Temperature) {
  note(__func__, p_Channel, e(p_Position), p_Temperature);
}
void TZ_TEMP_HW_ErrorReading(int p_Channel, bool p_ConsideredFatal, SYS_TZONE_t p_Position) {
  note(__func__, p_Channel, p_ConsideredFatal, e(p_Position));
}
// The slot flag comes before the channel here, unlike in the temperature and pressure ports, and
// the arguments are noted in that same order.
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

// Accepts the injection start by default; a test of the refusal has to set the answer to 0.
bool RUNMODE_BRIDGE_AcceptInjectionStarted() { return answer<bool>(__func__, 1); }
void RUNMODE_BRIDGE_AcceptExternalStartIn() { note(__func__); }

// Weak, unlike the rest, so a real LED refresh may be linked beside it.
__attribute__((weak)) void SDCSH_BRIDGE_RefreshLED(int p_pos, SYS_LED_STATE_t p_state) { note(__func__, p_pos, static_cast<int>(p_state)); }
