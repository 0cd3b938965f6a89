/*
 * Declares the detector's calls in both directions. Settings go down either to a mainboard
 * channel's outputs, as plain ints and bools, or to a channel board through its proxy, as settings
 * that can mostly be read back. Signals, readiness, messages and errors go up through the
 * instrument domain's ports. The channel number selects the detector in these calls, and the
 * caller has to pick the group that fits the kind of channel.
 */
#pragma once
// What the detector domain calls: the hardware domain's detector outputs of a mainboard channel
// (HDW_TCD_HW_), its channel-board proxies (HDW_PROXY_TCD_) and the instrument domain's detector
// ports (GC_TCD_).
#include "SYS_Enums.h"

void HDW_TCD_HW_SetAutoZeroDAC(int p_Channel, int p_DACsetting);
void HDW_TCD_HW_SetExcitationVoltage(int p_Channel, int p_data);
void HDW_TCD_HW_SetMaxTempLimit(int p_Channel, int p_data);
void HDW_TCD_HW_SetGain(int p_Channel, SYS_PGA_SETTING_t p_Gain);
// A bool here, but the proxies use SYS_ON_OFF_t for power and simulation state, so code serving
// both kinds of channel has to convert.
void HDW_TCD_HW_SetPower(int p_Channel, bool p_Enable);
void HDW_TCD_HW_SetSimEnabled(int p_Channel, bool p_Enable);
void HDW_TCD_HW_SetDmdTuningEnabled(int p_Channel, bool p_Enable);
// The only read in the mainboard group; the other calls there just set outputs.
int HDW_TCD_HW_GetDetectorValue(int p_Channel);

// A channel board's detector: reads answer from its last report, writes send it a setting.
double HDW_PROXY_TCD_GetBoostFactor(int p_Channel);
double HDW_PROXY_TCD_GetFilamentCurrent(int p_Channel);
double HDW_PROXY_TCD_GetFilamentNegativeVoltage(int p_Channel);
double HDW_PROXY_TCD_GetFilamentPositiveVoltage(int p_Channel);
int HDW_PROXY_TCD_GetFilamentResistance(int p_Channel);
bool HDW_PROXY_TCD_GetTempProtectionActivated(int p_Channel);
int HDW_PROXY_TCD_ReadAdcValue(int p_Channel);
SYS_ON_OFF_t HDW_PROXY_TCD_ReadAutozeroState(int p_Channel);
double HDW_PROXY_TCD_ReadAutozeroValueStatus(int p_Channel);
int HDW_PROXY_TCD_ReadCalibFailureAdc(int p_Channel);
int HDW_PROXY_TCD_ReadCalibFailurePhase(int p_Channel);
int HDW_PROXY_TCD_ReadCalibRetries(int p_Channel);
SYS_CALIBRATE_STATE_t HDW_PROXY_TCD_ReadCalibrationState(int p_Channel);
double HDW_PROXY_TCD_ReadExcitationVoltageStatus(int p_Channel);
// Kept apart from the gain setting because that can be AUTORANGE, which does not say which gain is
// in use.
SYS_PGA_SETTING_t HDW_PROXY_TCD_ReadGainActual(int p_Channel);
SYS_PGA_SETTING_t HDW_PROXY_TCD_ReadGainSetting(int p_Channel);
SYS_ON_OFF_t HDW_PROXY_TCD_ReadInvertSignal(int p_Channel);
double HDW_PROXY_TCD_ReadInvertSignalStart(int p_Channel);
double HDW_PROXY_TCD_ReadInvertSignalStop(int p_Channel);
int HDW_PROXY_TCD_ReadLowPassSampleCount(int p_Channel);
int HDW_PROXY_TCD_ReadMaxFilamentTemperature(int p_Channel);
SYS_ON_OFF_t HDW_PROXY_TCD_ReadPowerState(int p_Channel);
SYS_ON_OFF_t HDW_PROXY_TCD_ReadSimMode(int p_Channel);
// The factor comes first and the channel second, the reverse of
// HDW_PROXY_TCD_SetFilamentResistance. Both are ints, so a swap compiles: (2, 10) sets factor 2 on
// channel 10. The getter returns a double, and passing its 1.5 back here would set 1.
void HDW_PROXY_TCD_SetBoostFactor(int p_BoostFactor, int p_Channel);
// The channel is second here too, but a swapped call does not compile, since an int does not
// convert to the enum.
void HDW_PROXY_TCD_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, int p_Channel);
void HDW_PROXY_TCD_SetFilamentResistance(int p_Channel, int p_Resistance);
void HDW_PROXY_TCD_WriteAutozeroState(int p_Channel, SYS_ON_OFF_t p_State);
void HDW_PROXY_TCD_WriteGainSetting(int p_Channel, SYS_PGA_SETTING_t p_PGA_Setting);
void HDW_PROXY_TCD_WriteInvertSignal(int p_Channel, SYS_ON_OFF_t p_On_Off);
// Start and stop are separate calls, so moving the whole inversion window takes both.
void HDW_PROXY_TCD_WriteInvertSignalStart(int p_Channel, double p_Time);
void HDW_PROXY_TCD_WriteInvertSignalStop(int p_Channel, double p_Time);
// The only write in the proxy group that returns a result.
bool HDW_PROXY_TCD_WriteLowPassSampleCount(int p_Channel, int p_N);
void HDW_PROXY_TCD_WriteMaxFilamentTemperature(int p_Channel, int p_Temperature);
void HDW_PROXY_TCD_WriteSimMode(int p_Channel, SYS_ON_OFF_t p_State);

// The instrument domain's detector ports.
void GC_TCD_TCDReading(int p_Channel, int p_MeasurementId, double p_Signal);
void GC_TCD_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone);
// Same parameter types as GC_TCD_RUN_Message, so calling one for the other compiles without
// complaint.
void GC_TCD_RUN_Error(int p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone);
void GC_TCD_RUN_HandleError(int p_Channel, SYS_MSG_t p_Msg);
// Milliseconds since the start of the current run; 0 when none runs.
int GC_TCD_RUN_RunTimeMsecStatus();
// Names a channel and zone but no message, so a caller cannot pick out one of several errors to
// clear.
void GC_TCD_RUN_ClearError(int p_Channel, SYS_TZONE_t p_Zone);
void GC_TCD_RUN_Message(int p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone);
