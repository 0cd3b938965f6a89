// Ports to the instrument and hardware domains, the channel-board forwarding and the message port:
// each passes its arguments on unchanged.
#include "DetectorServices.h"
#include "LogBridges.h"
#include "TCD_Bridge.h"

// The first group carries run-control calls out of the domain. The incoming calls that share the
// TCD_RUN_ prefix, such as TCD_RUN_EnableControl, are declared in TCD_Bridge.h but not defined
// here. The benchmark supplies its own GC_ and HDW_ functions for these ports, so a changed
// signature must be changed there too.
void TCD_RUN_Ready(i_t p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) {
  GC_TCD_RUN_Ready(p_Channel, p_Ready, p_Zone);
}
void TCD_RUN_Error(i_t p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone) { GC_TCD_RUN_Error(p_Channel, p_MsgId, p_Zone); }
// ProcessTempLimitBit calls this once when the limit trips, not on each reading that stays over
// it. The matching release is reported through TCD_MSTR_OutputMessageIntegerInput instead.
void TCD_RUN_HandleError(i_t p_Channel, SYS_MSG_t p_Msg) { GC_TCD_RUN_HandleError(p_Channel, p_Msg); }
// The result is in milliseconds, while the inversion window is held in seconds.
// AcceptDetectorSignal therefore multiplies the window by 1000 before it compares the two.
i_t TCD_RUN_RunTimeMsecStatus() { return GC_TCD_RUN_RunTimeMsecStatus(); }
void TCD_RUN_ClearError(i_t p_Channel, SYS_TZONE_t p_Zone) { GC_TCD_RUN_ClearError(p_Channel, p_Zone); }
void TCD_RUN_Message(i_t p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone) {
  GC_TCD_RUN_Message(p_Channel, p_MsgID, p_Zone);
}

// No range check happens here: Autozero has already clamped its value to 0-4095 and stored it in
// the channel's record.
void TCD_TCD_HW_SetAutoZeroDAC(i_t p_Channel, i_t p_DACsetting) { HDW_TCD_HW_SetAutoZeroDAC(p_Channel, p_DACsetting); }
void TCD_TCD_HW_SetGain(i_t p_Channel, SYS_PGA_SETTING_t p_Gain) { HDW_TCD_HW_SetGain(p_Channel, p_Gain); }
// p_data is a DAC code, not volts. SetExcitationVoltage works it out with TCD_excitationCode, or
// passes 1 when the setpoint is not to be used.
void TCD_TCD_HW_SetExcitationVoltage(i_t p_Channel, i_t p_data) { HDW_TCD_HW_SetExcitationVoltage(p_Channel, p_data); }
// p_data is the 0-127 code from TCD_tempLimitCode, not a temperature in degrees.
void TCD_TCD_HW_SetMaxTempLimit(i_t p_Channel, i_t p_data) { HDW_TCD_HW_SetMaxTempLimit(p_Channel, p_data); }
void TCD_TCD_HW_SetPower(i_t p_Channel, bool p_Enable) { HDW_TCD_HW_SetPower(p_Channel, p_Enable); }
void TCD_TCD_HW_SetSimEnabled(i_t p_Channel, bool p_Enable) { HDW_TCD_HW_SetSimEnabled(p_Channel, p_Enable); }
void TCD_TCD_HW_SetDmdTuningEnabled(i_t p_Channel, bool p_Enable) { HDW_TCD_HW_SetDmdTuningEnabled(p_Channel, p_Enable); }
// Unlike the commands above, this one asks the hardware domain for a value and hands it back to
// the caller.
i_t TCD_TCD_HW_GetDetectorValue(i_t p_Channel) { return HDW_TCD_HW_GetDetectorValue(p_Channel); }

bool TCD_MSTR_OutputMessage(SYS_MSG_t p_Index) { return MSTR_BRIDGE_OutputMessage(p_Index); }
// The bool is the bridge's own result. ProcessTempLimitBit ignores it, so a message that is not
// put out does not hold up the protection.
bool TCD_MSTR_OutputMessageIntegerInput(SYS_MSG_t p_Index, i_t p_IntegerInput) {
  return MSTR_BRIDGE_OutputMessageIntegerInput(p_Index, p_IntegerInput);
}
bool TCD_MSTR_OutputMessageRealInput(SYS_MSG_t p_Index, r_t p_RealInput) {
  return MSTR_BRIDGE_OutputMessageRealInput(p_Index, p_RealInput);
}

// Both kinds of channel end here: AcceptDetectorSignal calls it with a processed internal reading,
// and TCD_PROXY_TCDReading with a board's reading.
void TCD_BRIDGE_TCDReading(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal) {
  GC_TCD_TCDReading(p_Channel, p_MeasurementId, p_Signal);
}
// Going through TCD_BRIDGE_TCDReading instead of straight to the instrument domain keeps one exit
// for readings, so a change made there reaches both kinds of channel.
void TCD_PROXY_TCDReading(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal) {
  TCD_BRIDGE_TCDReading(p_Channel, p_MeasurementId, p_Signal);
}

// None of the forwarders from here down looks up a detector or tests IsProxy. The caller has to
// make that choice first, as ReadPersistentData does before it uses the TCD_PROXY_ writes.
r_t TCD_PROXY_GetBoostFactor(i_t p_Channel) { return HDW_PROXY_TCD_GetBoostFactor(p_Channel); }
r_t TCD_PROXY_GetFilamentCurrent(i_t p_Channel) { return HDW_PROXY_TCD_GetFilamentCurrent(p_Channel); }
r_t TCD_PROXY_GetFilamentNegativeVoltage(i_t p_Channel) { return HDW_PROXY_TCD_GetFilamentNegativeVoltage(p_Channel); }
r_t TCD_PROXY_GetFilamentPositiveVoltage(i_t p_Channel) { return HDW_PROXY_TCD_GetFilamentPositiveVoltage(p_Channel); }
i_t TCD_PROXY_GetFilamentResistance(i_t p_Channel) { return HDW_PROXY_TCD_GetFilamentResistance(p_Channel); }
bool TCD_PROXY_GetTempProtectionActivated(i_t p_Channel) { return HDW_PROXY_TCD_GetTempProtectionActivated(p_Channel); }
i_t TCD_PROXY_ReadAdcValue(i_t p_Channel) { return HDW_PROXY_TCD_ReadAdcValue(p_Channel); }
SYS_ON_OFF_t TCD_PROXY_ReadAutozeroState(i_t p_Channel) { return HDW_PROXY_TCD_ReadAutozeroState(p_Channel); }
r_t TCD_PROXY_ReadAutozeroValueStatus(i_t p_Channel) { return HDW_PROXY_TCD_ReadAutozeroValueStatus(p_Channel); }
i_t TCD_PROXY_ReadCalibFailureAdc(i_t p_Channel) { return HDW_PROXY_TCD_ReadCalibFailureAdc(p_Channel); }
i_t TCD_PROXY_ReadCalibFailurePhase(i_t p_Channel) { return HDW_PROXY_TCD_ReadCalibFailurePhase(p_Channel); }
i_t TCD_PROXY_ReadCalibRetries(i_t p_Channel) { return HDW_PROXY_TCD_ReadCalibRetries(p_Channel); }
SYS_CALIBRATE_STATE_t TCD_PROXY_ReadCalibrationState(i_t p_Channel) { return HDW_PROXY_TCD_ReadCalibrationState(p_Channel); }
r_t TCD_PROXY_ReadExcitationVoltageStatus(i_t p_Channel) { return HDW_PROXY_TCD_ReadExcitationVoltageStatus(p_Channel); }
SYS_PGA_SETTING_t TCD_PROXY_ReadGainActual(i_t p_Channel) { return HDW_PROXY_TCD_ReadGainActual(p_Channel); }
SYS_PGA_SETTING_t TCD_PROXY_ReadGainSetting(i_t p_Channel) { return HDW_PROXY_TCD_ReadGainSetting(p_Channel); }
SYS_ON_OFF_t TCD_PROXY_ReadInvertSignal(i_t p_Channel) { return HDW_PROXY_TCD_ReadInvertSignal(p_Channel); }
r_t TCD_PROXY_ReadInvertSignalStart(i_t p_Channel) { return HDW_PROXY_TCD_ReadInvertSignalStart(p_Channel); }
r_t TCD_PROXY_ReadInvertSignalStop(i_t p_Channel) { return HDW_PROXY_TCD_ReadInvertSignalStop(p_Channel); }
i_t TCD_PROXY_ReadLowPassSampleCount(i_t p_Channel) { return HDW_PROXY_TCD_ReadLowPassSampleCount(p_Channel); }
i_t TCD_PROXY_ReadMaxFilamentTemperature(i_t p_Channel) { return HDW_PROXY_TCD_ReadMaxFilamentTemperature(p_Channel); }
SYS_ON_OFF_t TCD_PROXY_ReadPowerState(i_t p_Channel) { return HDW_PROXY_TCD_ReadPowerState(p_Channel); }
SYS_ON_OFF_t TCD_PROXY_ReadSimMode(i_t p_Channel) { return HDW_PROXY_TCD_ReadSimMode(p_Channel); }
// The boost factor comes before the channel here, the reverse of TCD_PROXY_SetFilamentResistance.
// Both arguments are i_t, so a swapped call still compiles.
void TCD_PROXY_SetBoostFactor(i_t p_BoostFactor, i_t p_Channel) { HDW_PROXY_TCD_SetBoostFactor(p_BoostFactor, p_Channel); }
void TCD_PROXY_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel) { HDW_PROXY_TCD_SetCarrierGas(p_CarrierGas, p_Channel); }
void TCD_PROXY_SetFilamentResistance(i_t p_Channel, i_t p_Resistance) { HDW_PROXY_TCD_SetFilamentResistance(p_Channel, p_Resistance); }
void TCD_PROXY_WriteAutozeroState(i_t p_Channel, SYS_ON_OFF_t p_State) { HDW_PROXY_TCD_WriteAutozeroState(p_Channel, p_State); }
void TCD_PROXY_WriteGainSetting(i_t p_Channel, SYS_PGA_SETTING_t p_PGA_Setting) { HDW_PROXY_TCD_WriteGainSetting(p_Channel, p_PGA_Setting); }
void TCD_PROXY_WriteInvertSignal(i_t p_Channel, SYS_ON_OFF_t p_On_Off) { HDW_PROXY_TCD_WriteInvertSignal(p_Channel, p_On_Off); }
void TCD_PROXY_WriteInvertSignalStart(i_t p_Channel, r_t p_Time) { HDW_PROXY_TCD_WriteInvertSignalStart(p_Channel, p_Time); }
void TCD_PROXY_WriteInvertSignalStop(i_t p_Channel, r_t p_Time) { HDW_PROXY_TCD_WriteInvertSignalStop(p_Channel, p_Time); }
// The one write in this group that gives a result: the hardware domain's answer must travel back,
// because the caller learns from it whether the count was taken.
bool TCD_PROXY_WriteLowPassSampleCount(i_t p_Channel, i_t p_N) { return HDW_PROXY_TCD_WriteLowPassSampleCount(p_Channel, p_N); }
void TCD_PROXY_WriteMaxFilamentTemperature(i_t p_Channel, i_t p_Temperature) { HDW_PROXY_TCD_WriteMaxFilamentTemperature(p_Channel, p_Temperature); }
// When settings are loaded for a proxy channel, the value sent is the mode in the detector's
// record, since the simulation mode is not among the settings read from the database.
void TCD_PROXY_WriteSimMode(i_t p_Channel, SYS_ON_OFF_t p_State) { HDW_PROXY_TCD_WriteSimMode(p_Channel, p_State); }
