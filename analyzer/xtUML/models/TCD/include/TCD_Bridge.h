/*
 * Declares the calls through which the detector domain meets its neighbours. Raw readings enter by
 * the hardware port, are processed for an internal channel, and leave through
 * TCD_BRIDGE_TCDReading; commands such as DAC, gain and excitation go back out by the same
 * hardware port. A channel board's finished readings enter by TCD_PROXY_TCDReading and join at
 * that same exit. The domain has to be initialised before a channel is created, and a channel
 * created before it is enabled, as the benchmark's set-up does.
 */
#pragma once
// The detector domain's outside face: provided operations (TCD_BRIDGE_), run ports (TCD_RUN_),
// hardware ports (TCD_TCD_HW_), channel-board forwarding (TCD_PROXY_) and the message port
// (TCD_MSTR_). Channels 1-4. Callers on other threads hold the data lock. A missing channel gives
// each reader's fixed "nothing there" value and changes nothing.
#include "ChannelControlServices.h"
#include "EscherTypes.h"
#include "SYS_Enums.h"

// Domain set-up.
void TCD_BRIDGE_InitDomain();
void TCD_BRIDGE_DestroyDomain();
// The channel is the third argument, after boost factor and gas, and several arguments are plain
// i_t, so check the order at each call. The benchmark creates channel 1 with boost 100, helium,
// resistance 30, no proxy and board 0.
void TCD_BRIDGE_CreateDetectionChannel(i_t p_BoostFactor, SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel,
                                       SYS_DET_TYPE_t p_DetectorType, i_t p_FilamentResistanceEDS, bool p_IsProxy,
                                       i_t p_PCB);

// Channel settings and readings (a proxy channel's go to its board).
r_t TCD_BRIDGE_GetBoostFactor(i_t p_Channel);
r_t TCD_BRIDGE_GetFilamentCurrent(i_t p_Channel);
r_t TCD_BRIDGE_GetFilamentNegativeVoltage(i_t p_Channel);
r_t TCD_BRIDGE_GetFilamentPositiveVoltage(i_t p_Channel);
i_t TCD_BRIDGE_GetFilamentResistance(i_t p_Channel);
bool TCD_BRIDGE_GetTCDSignalFilteringBypassStatus(i_t p_Channel);
// The flag comes before the channel. Since bool and i_t convert to each other silently, a swapped
// call compiles and addresses another channel.
bool TCD_BRIDGE_SetTCDSignalFilteringBypassStatus(bool p_Bypass, i_t p_Channel);
bool TCD_BRIDGE_GetTempProtectionActivated(i_t p_Channel);
i_t TCD_BRIDGE_ReadAdcValue(i_t p_Channel);
SYS_ON_OFF_t TCD_BRIDGE_ReadAutozeroState(i_t p_Channel);
r_t TCD_BRIDGE_ReadAutozeroValueStatus(i_t p_Channel);
i_t TCD_BRIDGE_ReadCalibFailureAdc(i_t p_Channel);
i_t TCD_BRIDGE_ReadCalibFailurePhase(i_t p_Channel);
i_t TCD_BRIDGE_ReadCalibRetries(i_t p_Channel);
SYS_CALIBRATE_STATE_t TCD_BRIDGE_ReadCalibrationState(i_t p_Channel);
r_t TCD_BRIDGE_ReadExcitationVoltageStatus(i_t p_Channel);
// This is the gain the latest reading was measured at, which can differ from the gain asked for:
// under autorange the setting names no fixed gain. The requested gain has a reader only among the
// TCD_PROXY_ calls.
SYS_PGA_SETTING_t TCD_BRIDGE_ReadGainActual(i_t p_Channel);
SYS_ON_OFF_t TCD_BRIDGE_ReadInvertSignal(i_t p_Channel);
r_t TCD_BRIDGE_ReadInvertSignalStart(i_t p_Channel);
r_t TCD_BRIDGE_ReadInvertSignalStop(i_t p_Channel);
i_t TCD_BRIDGE_ReadLowPassSampleCount(i_t p_Channel);
i_t TCD_BRIDGE_ReadMaxFilamentTemperature(i_t p_Channel);
SYS_ON_OFF_t TCD_BRIDGE_ReadPowerState(i_t p_Channel);
SYS_ON_OFF_t TCD_BRIDGE_ReadSimMode(i_t p_Channel);
// Value first, channel second, as in TCD_BRIDGE_SetCarrierGas but unlike
// TCD_BRIDGE_SetFilamentResistance. Here both are i_t, so the compiler cannot catch a mix-up.
void TCD_BRIDGE_SetBoostFactor(i_t p_BoostFactor, i_t p_Channel);
void TCD_BRIDGE_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel);
void TCD_BRIDGE_SetFilamentResistance(i_t p_Channel, i_t p_Resistance);
void TCD_BRIDGE_WriteAutozeroState(i_t p_Channel, SYS_ON_OFF_t p_State);
void TCD_BRIDGE_WriteGainSetting(i_t p_Channel, SYS_PGA_SETTING_t p_PGA_Setting);
void TCD_BRIDGE_WriteInvertSignal(i_t p_Channel, SYS_ON_OFF_t p_On_Off);
void TCD_BRIDGE_WriteInvertSignalStart(i_t p_Channel, r_t p_Time);  // s of run time
// Start and stop work as a pair in AcceptDetectorSignal: both 0 means inversion for the whole run,
// otherwise only times strictly between them are inverted. Neither has an effect unless inversion
// is on.
void TCD_BRIDGE_WriteInvertSignalStop(i_t p_Channel, r_t p_Time);
// False (and the old count kept) outside 1-16.
bool TCD_BRIDGE_WriteLowPassSampleCount(i_t p_Channel, i_t p_N);
void TCD_BRIDGE_WriteMaxFilamentTemperature(i_t p_Channel, i_t p_Temperature);
void TCD_BRIDGE_WriteSimMode(i_t p_Channel, SYS_ON_OFF_t p_State);
void TCD_BRIDGE_ReadPersistentData(i_t p_Channel);
void TCD_BRIDGE_WritePersistentData(i_t p_Channel);
// Passes a finished reading on to the instrument domain.
void TCD_BRIDGE_TCDReading(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal);

// The setup (0 when the domain is not initialised).
i_t TCD_BRIDGE_ReadMinFilamentTemperatureSpec();
i_t TCD_BRIDGE_ReadAbsoluteMaxFilamentTemperatureSpec();
i_t TCD_BRIDGE_ReadDefaultMaxFilamentTemperatureSpec();
SYS_ON_OFF_t TCD_BRIDGE_ReadDefaultPowerState();
SYS_ON_OFF_t TCD_BRIDGE_ReadDefaultAutozeroState();

// Run ports from the instrument domain (ignored for a proxy channel).
void TCD_RUN_EnableControl(i_t p_Channel, bool p_Enable);
void TCD_RUN_PrepareForRun(i_t p_Channel);
void TCD_RUN_StartMonitor(i_t p_Channel);
void TCD_RUN_EndRun(i_t p_Channel);
void TCD_RUN_Abort(i_t p_Channel);
void TCD_RUN_StartClean(i_t p_Channel, i_t p_CleaningTimeMinutes);
void TCD_RUN_StartFlush(i_t p_Channel);
// The one incoming run call without a channel, so it cannot be aimed at a single detector.
void TCD_RUN_StartInjection();
// Run ports to the instrument domain.
void TCD_RUN_Ready(i_t p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone);
void TCD_RUN_Error(i_t p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone);
// Used for the filament temperature limit. It takes no zone, unlike TCD_RUN_Error.
void TCD_RUN_HandleError(i_t p_Channel, SYS_MSG_t p_Msg);
// Milliseconds of run time, whereas the inversion start and stop are given in seconds.
i_t TCD_RUN_RunTimeMsecStatus();
void TCD_RUN_ClearError(i_t p_Channel, SYS_TZONE_t p_Zone);
void TCD_RUN_Message(i_t p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone);

// Hardware port: readings in.
void TCD_TCD_HW_DetectorSignalReading(bool p_AutoZeroUpdateSlot, i_t p_Channel, i_t p_MeasurementId,
                                      SYS_PGA_SETTING_t p_Range, i_t p_Signal);
void TCD_TCD_HW_ErrorReading(bool p_AutozeroUpdateSlot, i_t p_Channel, SYS_PGA_SETTING_t p_Range, i_t p_Signal);
void TCD_TCD_HW_FilamentCurrentReading(i_t p_Channel, r_t p_Value);
void TCD_TCD_HW_FilamentNegativeVoltageReading(i_t p_Channel, r_t p_Value);
void TCD_TCD_HW_FilamentPositiveVoltageReading(i_t p_Channel, r_t p_Value);
// A single set bit does not trip the protection: three in a row are needed with the detector on
// and not calibrating. One clear bit resets the count and releases the limit.
void TCD_TCD_HW_TempLimitBitReading(i_t p_Channel, bool p_Value);
// Hardware port: commands out.
void TCD_TCD_HW_SetAutoZeroDAC(i_t p_Channel, i_t p_DACsetting);
void TCD_TCD_HW_SetGain(i_t p_Channel, SYS_PGA_SETTING_t p_Gain);
// p_data is the DAC code that TCD_excitationCode derives from gas, resistance and boost. The volts
// are kept in the detector's record and are not sent.
void TCD_TCD_HW_SetExcitationVoltage(i_t p_Channel, i_t p_data);
// p_data is a code of 0-127 that depends on filament resistance as well as temperature, so the
// same limit in degrees gives different codes for different filaments.
void TCD_TCD_HW_SetMaxTempLimit(i_t p_Channel, i_t p_data);
void TCD_TCD_HW_SetPower(i_t p_Channel, bool p_Enable);
void TCD_TCD_HW_SetSimEnabled(i_t p_Channel, bool p_Enable);
void TCD_TCD_HW_SetDmdTuningEnabled(i_t p_Channel, bool p_Enable);
i_t TCD_TCD_HW_GetDetectorValue(i_t p_Channel);

// Channel boards: each passes its arguments to the hardware domain's HDW_PROXY_TCD_ namesake.
r_t TCD_PROXY_GetBoostFactor(i_t p_Channel);
// These calls do not check that the channel is a proxy, so the caller must have read IsProxy
// first. For an internal channel the TCD_EXTERNAL_TCD_op_ functions do the work instead.
r_t TCD_PROXY_GetFilamentCurrent(i_t p_Channel);
r_t TCD_PROXY_GetFilamentNegativeVoltage(i_t p_Channel);
r_t TCD_PROXY_GetFilamentPositiveVoltage(i_t p_Channel);
i_t TCD_PROXY_GetFilamentResistance(i_t p_Channel);
bool TCD_PROXY_GetTempProtectionActivated(i_t p_Channel);
i_t TCD_PROXY_ReadAdcValue(i_t p_Channel);
SYS_ON_OFF_t TCD_PROXY_ReadAutozeroState(i_t p_Channel);
r_t TCD_PROXY_ReadAutozeroValueStatus(i_t p_Channel);
i_t TCD_PROXY_ReadCalibFailureAdc(i_t p_Channel);
i_t TCD_PROXY_ReadCalibFailurePhase(i_t p_Channel);
i_t TCD_PROXY_ReadCalibRetries(i_t p_Channel);
SYS_CALIBRATE_STATE_t TCD_PROXY_ReadCalibrationState(i_t p_Channel);
r_t TCD_PROXY_ReadExcitationVoltageStatus(i_t p_Channel);
SYS_PGA_SETTING_t TCD_PROXY_ReadGainActual(i_t p_Channel);
SYS_PGA_SETTING_t TCD_PROXY_ReadGainSetting(i_t p_Channel);
SYS_ON_OFF_t TCD_PROXY_ReadInvertSignal(i_t p_Channel);
r_t TCD_PROXY_ReadInvertSignalStart(i_t p_Channel);
r_t TCD_PROXY_ReadInvertSignalStop(i_t p_Channel);
i_t TCD_PROXY_ReadLowPassSampleCount(i_t p_Channel);
i_t TCD_PROXY_ReadMaxFilamentTemperature(i_t p_Channel);
SYS_ON_OFF_t TCD_PROXY_ReadPowerState(i_t p_Channel);
SYS_ON_OFF_t TCD_PROXY_ReadSimMode(i_t p_Channel);
// Keeps the value-first order of its TCD_BRIDGE_ counterpart; TCD_PROXY_SetFilamentResistance
// takes the channel first.
void TCD_PROXY_SetBoostFactor(i_t p_BoostFactor, i_t p_Channel);
void TCD_PROXY_SetCarrierGas(SYS_CARRIER_GAS_TYPE_t p_CarrierGas, i_t p_Channel);
void TCD_PROXY_SetFilamentResistance(i_t p_Channel, i_t p_Resistance);
void TCD_PROXY_WriteAutozeroState(i_t p_Channel, SYS_ON_OFF_t p_State);
void TCD_PROXY_WriteGainSetting(i_t p_Channel, SYS_PGA_SETTING_t p_PGA_Setting);
void TCD_PROXY_WriteInvertSignal(i_t p_Channel, SYS_ON_OFF_t p_On_Off);
void TCD_PROXY_WriteInvertSignalStart(i_t p_Channel, r_t p_Time);
void TCD_PROXY_WriteInvertSignalStop(i_t p_Channel, r_t p_Time);
// Returns the hardware domain's answer unchanged, so a refusal there reaches the caller.
bool TCD_PROXY_WriteLowPassSampleCount(i_t p_Channel, i_t p_N);
void TCD_PROXY_WriteMaxFilamentTemperature(i_t p_Channel, i_t p_Temperature);
void TCD_PROXY_WriteSimMode(i_t p_Channel, SYS_ON_OFF_t p_State);
// A channel board's finished reading: passed on unchanged (not filtered, scaled or inverted here).
void TCD_PROXY_TCDReading(i_t p_Channel, i_t p_MeasurementId, r_t p_Signal);

// Message port.
bool TCD_MSTR_OutputMessage(SYS_MSG_t p_Index);
// The integer is a value to go with the message. When the temperature limit is released, it is the
// channel number.
bool TCD_MSTR_OutputMessageIntegerInput(SYS_MSG_t p_Index, i_t p_IntegerInput);
bool TCD_MSTR_OutputMessageRealInput(SYS_MSG_t p_Index, r_t p_RealInput);
