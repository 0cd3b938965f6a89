// The pressure domain, for the tests of what calls it (AnalyzerCore links the real domain).
#include "Answer.h"
#include "ChannelControlServices.h"

using doubles::answer;
using doubles::note;

void PM_execute_initialization() { note(__func__); }
void PM_PRESSURE_HW_CloseEGCInValve(int channel) { note(__func__, channel); }
void PM_PRESSURE_HW_CloseEGCOutValve(int channel) { note(__func__, channel); }
void PM_PRESSURE_HW_CloseEGCVentValve(int channel) { note(__func__, channel); }
SYS_PCTL_MODE_t PM_BRIDGE_ReadControlMode(int p_Channel) { return answer<SYS_PCTL_MODE_t>(__func__, 1, p_Channel); }
double PM_BRIDGE_ReadInitialSetpoint(int p_Channel) { return answer<double>(__func__, -1.0, p_Channel); }
int PM_BRIDGE_ReadInitialTime(int p_Channel) { return answer<int>(__func__, -1, p_Channel); }
int PM_BRIDGE_ReadRampRate(int p_Channel) { return answer<int>(__func__, -1, p_Channel); }
double PM_BRIDGE_ReadFinalSetpoint(int p_Channel) { return answer<double>(__func__, -1.0, p_Channel); }
