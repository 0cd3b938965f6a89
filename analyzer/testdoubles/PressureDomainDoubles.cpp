// The pressure domain, for the tests of what calls it (AnalyzerCore links the real domain).
#include "Answer.h"
#include "ChannelControlServices.h"

using doubles::answer;
using doubles::note;

// In these doubles __func__ supplies the recorded name, so renaming a function also changes the
// name under which tests find its call.
void PM_execute_initialization() { note(__func__); }
void PM_PRESSURE_HW_CloseEGCInValve(int channel) { note(__func__, channel); }
void PM_PRESSURE_HW_CloseEGCOutValve(int channel) { note(__func__, channel); }
void PM_PRESSURE_HW_CloseEGCVentValve(int channel) { note(__func__, channel); }
// The fallback is the number 1 turned into the mode type, so a test that sets no answer depends on
// the enumerator with that value.
SYS_PCTL_MODE_t PM_BRIDGE_ReadControlMode(int p_Channel) { return answer<SYS_PCTL_MODE_t>(__func__, 1, p_Channel); }
// The fallback for the setpoints, the initial time and the ramp rate is -1, so an unset answer
// stands apart from a genuine zero.
double PM_BRIDGE_ReadInitialSetpoint(int p_Channel) { return answer<double>(__func__, -1.0, p_Channel); }
int PM_BRIDGE_ReadInitialTime(int p_Channel) { return answer<int>(__func__, -1, p_Channel); }
int PM_BRIDGE_ReadRampRate(int p_Channel) { return answer<int>(__func__, -1, p_Channel); }
double PM_BRIDGE_ReadFinalSetpoint(int p_Channel) { return answer<double>(__func__, -1.0, p_Channel); }
void PM_BRIDGE_InitDomain() { note(__func__); }
void PM_BRIDGE_CreatePressureChannel(SYS_CHANNEL_PRESSURE_TYPE_t p_CCB_Type, int p_Channel,
                                     SYS_PRESSURE_CONTROL_TYPE_t p_ControlType, SYS_PCTL_MODE_t p_Mode) {
  // The enumerations are recorded as plain integers, in parameter order: pressure type first, then
  // channel.
  note(__func__, static_cast<int>(p_CCB_Type), p_Channel, static_cast<int>(p_ControlType), static_cast<int>(p_Mode));
}
void PM_BRIDGE_SetChannelPressureType(int p_channel, SYS_CHANNEL_PRESSURE_TYPE_t p_type) {
  // Here the channel is recorded first, the reverse of PM_BRIDGE_CreatePressureChannel.
  note(__func__, p_channel, static_cast<int>(p_type));
}
void PM_BRIDGE_WriteInitialSetpoint(int p_Channel, double p_InitialPressure) {
  note(__func__, p_Channel, p_InitialPressure);
}
void PM_BRIDGE_CloseEGCVentValve(int p_Channel) { note(__func__, p_Channel); }
void PM_BRIDGE_ReadPersistentData(int p_Channel) { note(__func__, p_Channel); }
void PM_BRIDGE_WritePersistentData(int p_Channel) { note(__func__, p_Channel); }
void PM_RUN_EnableControl(int p_Channel, bool p_Enable) { note(__func__, p_Channel, p_Enable); }
