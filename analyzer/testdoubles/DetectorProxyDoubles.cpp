// The hardware domain's channel-board proxies of a detector, for the detector domain's tests and as
// AnalyzerCore's stand-in until the hardware domain forwards to the boards itself.
#include "Answer.h"
#include "DetectorServices.h"

using doubles::answer;
using doubles::note;

// Answered by operation name, so a prepared value holds for whichever channel asks; unprepared
// numbers read as 0.
double HDW_PROXY_TCD_GetBoostFactor(int p_Channel) { return answer<double>(__func__, 0, p_Channel); }
double HDW_PROXY_TCD_GetFilamentCurrent(int p_Channel) { return answer<double>(__func__, 0, p_Channel); }
double HDW_PROXY_TCD_GetFilamentNegativeVoltage(int p_Channel) { return answer<double>(__func__, 0, p_Channel); }
double HDW_PROXY_TCD_GetFilamentPositiveVoltage(int p_Channel) { return answer<double>(__func__, 0, p_Channel); }
int HDW_PROXY_TCD_GetFilamentResistance(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
// Prepared as a number like the rest: 0 reads as false and 1 as true.
bool HDW_PROXY_TCD_GetTempProtectionActivated(int p_Channel) { return answer<bool>(__func__, 0, p_Channel); }
int HDW_PROXY_TCD_ReadAdcValue(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
SYS_ON_OFF_t HDW_PROXY_TCD_ReadAutozeroState(int p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
double HDW_PROXY_TCD_ReadAutozeroValueStatus(int p_Channel) { return answer<double>(__func__, 0, p_Channel); }
// The failure's ADC value, its phase and the retry count are separate operations, so a test of a
// failed calibration prepares each one it needs; the others read 0.
int HDW_PROXY_TCD_ReadCalibFailureAdc(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
int HDW_PROXY_TCD_ReadCalibFailurePhase(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
int HDW_PROXY_TCD_ReadCalibRetries(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
// A state is prepared by its number. Queuing 1, 1, 2 lets a polling caller see state 2 on its
// third read; from the fourth on it gets the fixed result, or 0 if there is none.
SYS_CALIBRATE_STATE_t HDW_PROXY_TCD_ReadCalibrationState(int p_Channel) { return answer<SYS_CALIBRATE_STATE_t>(__func__, 0, p_Channel); }
double HDW_PROXY_TCD_ReadExcitationVoltageStatus(int p_Channel) { return answer<double>(__func__, 0, p_Channel); }
// Actual and set gain both fall back to 7, so they agree until a test changes one of them.
SYS_PGA_SETTING_t HDW_PROXY_TCD_ReadGainActual(int p_Channel) { return answer<SYS_PGA_SETTING_t>(__func__, 7, p_Channel); }
SYS_PGA_SETTING_t HDW_PROXY_TCD_ReadGainSetting(int p_Channel) { return answer<SYS_PGA_SETTING_t>(__func__, 7, p_Channel); }
SYS_ON_OFF_t HDW_PROXY_TCD_ReadInvertSignal(int p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
// The start and stop times do not follow the writers below: a write is logged but leaves later
// reads as they were, so a test prepares the time it wants read back.
double HDW_PROXY_TCD_ReadInvertSignalStart(int p_Channel) { return answer<double>(__func__, 0, p_Channel); }
double HDW_PROXY_TCD_ReadInvertSignalStop(int p_Channel) { return answer<double>(__func__, 0, p_Channel); }
int HDW_PROXY_TCD_ReadLowPassSampleCount(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
int HDW_PROXY_TCD_ReadMaxFilamentTemperature(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
SYS_ON_OFF_t HDW_PROXY_TCD_ReadPowerState(int p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
SYS_ON_OFF_t HDW_PROXY_TCD_ReadSimMode(int p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
// Here the channel comes last, also in the log: HDW_PROXY_TCD_SetBoostFactor(2,1) is factor 2 for
// channel 1. The carrier gas setter has the same order.
void HDW_PROXY_TCD_SetBoostFactor(int p_BoostFactor, int p_Channel) { note(__func__, p_BoostFactor, p_Channel); }
void HDW_PROXY_TCD_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, int p_Channel) { note(__func__, static_cast<int>(p_CarrierGas), p_Channel); }
// Channel first again, as in the writers that follow.
void HDW_PROXY_TCD_SetFilamentResistance(int p_Channel, int p_Resistance) { note(__func__, p_Channel, p_Resistance); }
void HDW_PROXY_TCD_WriteAutozeroState(int p_Channel, SYS_ON_OFF_t p_State) { note(__func__, p_Channel, static_cast<int>(p_State)); }
void HDW_PROXY_TCD_WriteGainSetting(int p_Channel, SYS_PGA_SETTING_t p_PGA_Setting) { note(__func__, p_Channel, static_cast<int>(p_PGA_Setting)); }
void HDW_PROXY_TCD_WriteInvertSignal(int p_Channel, SYS_ON_OFF_t p_On_Off) { note(__func__, p_Channel, static_cast<int>(p_On_Off)); }
// The time is logged in the shortest form that 17 digits allow, so 12.5 on channel 1 gives
// (1,12.5).
void HDW_PROXY_TCD_WriteInvertSignalStart(int p_Channel, double p_Time) { note(__func__, p_Channel, p_Time); }
void HDW_PROXY_TCD_WriteInvertSignalStop(int p_Channel, double p_Time) { note(__func__, p_Channel, p_Time); }
// The one writer here with a return value. It answers false unless a test prepares a nonzero
// result, so a caller that checks for success needs one.
bool HDW_PROXY_TCD_WriteLowPassSampleCount(int p_Channel, int p_N) { return answer<bool>(__func__, 0, p_Channel, p_N); }
void HDW_PROXY_TCD_WriteMaxFilamentTemperature(int p_Channel, int p_Temperature) { note(__func__, p_Channel, p_Temperature); }
// The state goes in as its number, and HDW_PROXY_TCD_ReadSimMode is not changed by it.
void HDW_PROXY_TCD_WriteSimMode(int p_Channel, SYS_ON_OFF_t p_State) { note(__func__, p_Channel, static_cast<int>(p_State)); }
