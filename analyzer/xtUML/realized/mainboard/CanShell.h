#pragma once
// The CAN shell: the bridge between the hardware domain and the channel boards. It owns the one
// CAN connection, runs the send and receive tasks, packs requests, decodes board messages and
// hands them to the hardware domain's HDW_CAN_ operations, keeps each board's reported messages
// and serves the synchronous fetches of the hardware domain's start-up.
#include <memory>

#include "CANConnection.h"
#include "EscherTypes.h"
#include "SYS_Enums.h"

// Start-up and control.
void CANSH_DOM_CTRL_InitDomain();
void CANSH_DOM_CTRL_DestroyDomain();
void CANSH_SystemStartedUp(bool started);
void UseCanSerialDevice(const char* deviceName);
// No CAN link at all (the emulator): requests go nowhere and synchronous fetches give 0 at once.
void UseNoCanLink();

// Requests to the boards: each queues one frame and returns at once.
void CANSH_BRIDGE_StatusRequest(i_t p_ChannelId, i_t p_CleaningTime, i_t p_StatusRequest);
void CANSH_BRIDGE_OpenLoopControl(i_t p_ChannelId, i_t p_ColumnDetectorTLHeaterPWM, i_t p_ColumnHeaterPWM, i_t p_FanPWM, bool p_FlushValveOpen, i_t p_InValvePWM, i_t p_InjectorColumnTLHeaterPWM, i_t p_InjectorHeaterPWM, i_t p_OutValvePWM);
void CANSH_BRIDGE_RequestMethod(i_t p_ChannelId);
void CANSH_BRIDGE_HandshakeStart();
void CANSH_BRIDGE_HandshakeEnd(i_t p_ChannelId, bool p_PowerSlot);
void CANSH_BRIDGE_OverrideSolenoids(i_t p_BackflushValveTime, i_t p_ChannelId, i_t p_InjectValveTime, i_t p_SampleValveTime, i_t p_SwitchValveTime);
void CANSH_BRIDGE_SetMethodTimes(i_t p_BackflushTime, i_t p_ChannelId, i_t p_InjectionTime, i_t p_PostSwitchValveTime, i_t p_RunTime);
void CANSH_BRIDGE_SetMethodSetpoints(i_t p_ChannelId, i_t p_ColumnDetectorTLSetpoint, i_t p_ColumnTempSetpointInitial, bool p_ContinuousFlowEnabled, bool p_DetectorEnabled, bool p_DetectorInvertSignal, i_t p_DetectorSensitivity, bool p_DetectorSimulateSignal, i_t p_InitialPressureSetpoint, i_t p_InjectorColumnTLSetpoint, i_t p_InjectorSetpoint, bool p_PressureRamp, i_t p_TemperatureRampCount);
void CANSH_BRIDGE_SetMethodPressureRamp(i_t p_ChannelId, i_t p_HoldTime, i_t p_RampRate, i_t p_Setpoint);
void CANSH_BRIDGE_SetMethodTemperatureRamp(i_t p_ChannelId, i_t p_HoldTime, i_t p_Index, i_t p_RampRate, i_t p_Setpoint);
void CANSH_BRIDGE_SetMethodSystemTimes(i_t p_ChannelId, i_t p_EquilibrationTime, i_t p_PressurizingTime, i_t p_SamplingTime);
void CANSH_BRIDGE_UpdateSetting(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone);
void CANSH_BRIDGE_GetSetting(i_t p_ChannelId, i_t p_Setting, i_t p_Zone);
void CANSH_BRIDGE_RequestAdcValue(i_t p_AdcId, i_t p_ChannelId);
void CANSH_BRIDGE_UpdateEDSContent(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value);
void CANSH_BRIDGE_GetEDSContent(i_t p_ChannelId, i_t p_EDS, i_t p_Setting);

// Synchronous fetches of the start-up: the board's value, or 0 (and a log line) when the board does
// not answer after a few tries.
i_t CANSH_BRIDGE_GetSettingSynchronous(i_t p_ChannelId, i_t p_Setting, i_t p_Zone);
i_t CANSH_BRIDGE_GetEDScontentSynchronous(i_t p_ChannelId, i_t p_EDS, i_t p_Setting);

// Moves the channel's buffered board messages, oldest first, into the 42 entries; the rest get 0.
void CANSH_BRIDGE_GetMessageList(i_t p_ChannelId, SYS_MSG_t* p_ListReference);

// Board messages as decoded on the receive task.
void CANSH_BRIDGE_DetectorReading(i_t p_ChannelId, r_t p_ProcessedSignal, i_t p_RawSignal, i_t p_Sensitivity, bool p_TempLimitActive, i_t p_Timestamp);
void CANSH_BRIDGE_ChannelState(i_t p_ChannelId, bool p_ColumnDetectorTLReady, bool p_ColumnTempReady, bool p_DetectorReady, bool p_InjectorColumnTLReady, bool p_InjectorTempReady, bool p_PressureReady, i_t p_RampNumber, i_t p_ReadyState, bool p_Supply10Vready, bool p_Supply48Vready, bool p_Supply5Vready, bool p_Supply5VrefReady, bool p_SupplyHeaterReady, bool p_SupplyValveReady, i_t p_TimeSinceInjection);
void CANSH_BRIDGE_ColumnHeater(i_t p_ChannelId, i_t p_FanPWM, i_t p_HeaterPWM, i_t p_HeaterPWMdifference, i_t p_Setpoint, i_t p_Temp, i_t p_TempDifference);
void CANSH_BRIDGE_InjectorHeater(i_t p_AmbientTemp, i_t p_ChannelId, i_t p_HeaterPWM, i_t p_Setpoint, i_t p_Temp);
void CANSH_BRIDGE_PressureControl(i_t p_ChannelId, bool p_FlushValveActive, i_t p_HeadPressure, i_t p_InValvePWM, i_t p_OutValvePWM, i_t p_PressureSetpoint);
void CANSH_BRIDGE_InjColHeater(i_t p_ChannelId, i_t p_InjectorColumnTransferPWM, i_t p_InjectorColumnTransferSetpoint, i_t p_InjectorColumnTransferTemp);
void CANSH_BRIDGE_ColDetHeater(i_t p_ChannelId, i_t p_ColumnDetectorTransferPWM, i_t p_ColumnDetectorTransferSetpoint, i_t p_ColumnDetectorTransferTemp);
void CANSH_BRIDGE_DetectorDiagnostic(i_t p_AutoZeroValue, i_t p_ChannelId, i_t p_Current, i_t p_NegativeExcitation, i_t p_PositiveExcitation);
void CANSH_BRIDGE_DetectorDiagnostic2(i_t p_CalibFailureADC, i_t p_CalibFailurePhase, i_t p_CalibRetries, i_t p_ChannelId, i_t p_ExcitationVoltage);
void CANSH_BRIDGE_DetectorDiagnostic3(i_t p_ChannelId, bool p_DetectorAutoZeroEnabled, bool p_DetectorSimActive, bool p_InvertSignal, bool p_PowerState);
void CANSH_BRIDGE_Supplies1(i_t p_ChannelId, i_t p_Reference0V, i_t p_Reference10V, i_t p_Reference5V, i_t p_Supply5V);
void CANSH_BRIDGE_Supplies2(i_t p_ChannelId, i_t p_Supply48V, i_t p_Supply5V25, i_t p_SupplyHeater, i_t p_SupplyValve);
void CANSH_BRIDGE_Supplies3(i_t p_AMI48V, i_t p_AMIAnalogGnd, i_t p_AMIVCallHigh, i_t p_AMIVCallLow, i_t p_ChannelId);
void CANSH_BRIDGE_MethodTimes(i_t p_BackflushTime, i_t p_ChannelId, i_t p_InjectionTime, i_t p_PostSwitchValveTime, i_t p_RunTime);
void CANSH_BRIDGE_MethodSetpoints(i_t p_ChannelId, i_t p_ColumnDetectorTLSetpoint, i_t p_ColumnTempSetpointInitial, bool p_ContinuousFlowEnabled, bool p_DetectorEnabled, bool p_DetectorInvertSignal, i_t p_DetectorSensitivity, bool p_DetectorSimulateSignal, i_t p_InitialPressureSetpoint, i_t p_InjectorColumnTLSetpoint, i_t p_InjectorSetpoint, bool p_PressureRamp, i_t p_TemperatureRampCount);
void CANSH_BRIDGE_MethodPressureRamp(i_t p_ChannelId, i_t p_InitialHoldtime, i_t p_RampRate, i_t p_Setpoint);
void CANSH_BRIDGE_MethodTemperatureRamp(i_t p_ChannelId, i_t p_Index, i_t p_RampRate, i_t p_Setpoint, i_t p_holdtime);
void CANSH_BRIDGE_MethodPressureCalcTimes(i_t p_CalculatedFinalTime, i_t p_CalculatedRiseTime, i_t p_ChannelId);
void CANSH_BRIDGE_MethodSystemTimes(i_t p_ChannelId, i_t p_EquilibrationTime, i_t p_PressurizingTime, i_t p_SamplingTime);
void CANSH_BRIDGE_HandshakeResponse(i_t p_ChannelId);
void CANSH_BRIDGE_MethodReceived(i_t p_ChannelId, i_t p_ErrorNumber, i_t p_PressureCalculatedFinalTime, i_t p_PressureCalculatedRampTime, bool p_ReceivedOk);
void CANSH_BRIDGE_OpenLoopReceived(i_t p_ChannelId, bool p_ReceivedOk);
void CANSH_BRIDGE_SettingReceived(i_t p_ChannelId, bool p_ReceivedOk, i_t p_Setting, i_t p_Zone);
void CANSH_BRIDGE_SettingValue(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone);
void CANSH_BRIDGE_EDSSettingReceived(i_t p_ChannelId, i_t p_EDS, bool p_ReceivedOk, i_t p_Setting);
void CANSH_BRIDGE_EDSContentValue(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value);
void CANSH_BRIDGE_Message(i_t p_ChannelId, i_t p_Domain, i_t p_Message, i_t p_Value, i_t p_Zone);
void CANSH_BRIDGE_AdcResponse(i_t p_ADCID, i_t p_ADCValue, i_t p_ChannelId);

// The hardware domain's operations that the shell calls on the receive task (without the data lock).
void HDW_CAN_DetectorReading(i_t p_ChannelId, r_t p_ProcessedSignal, i_t p_RawSignal, i_t p_Sensitivity, bool p_TempLimitActive, i_t p_Timestamp);
void HDW_CAN_ChannelState(i_t p_ChannelId, bool p_ColumnDetectorTLReady, bool p_ColumnTempReady, bool p_DetectorReady, bool p_InjectorColumnTLReady, bool p_InjectorTempReady, bool p_PressureReady, i_t p_RampNumber, i_t p_ReadyState, bool p_Supply10Vready, bool p_Supply48Vready, bool p_Supply5Vready, bool p_Supply5VrefReady, bool p_SupplyHeaterReady, bool p_SupplyValveReady, i_t p_TimeSinceInjection);
void HDW_CAN_ColumnHeater(i_t p_ChannelId, i_t p_FanPWM, i_t p_HeaterPWM, i_t p_HeaterPWMdifference, i_t p_Setpoint, i_t p_Temp, i_t p_TempDifference);
void HDW_CAN_InjectorHeater(i_t p_AmbientTemp, i_t p_ChannelId, i_t p_HeaterPWM, i_t p_Setpoint, i_t p_Temp);
void HDW_CAN_PressureControl(i_t p_ChannelId, bool p_FlushValveActive, i_t p_HeadPressure, i_t p_InValvePWM, i_t p_OutValvePWM, i_t p_PressureSetpoint);
void HDW_CAN_InjColHeater(i_t p_ChannelId, i_t p_InjectorColumnTransferPWM, i_t p_InjectorColumnTransferSetpoint, i_t p_InjectorColumnTransferTemp);
void HDW_CAN_ColDetHeater(i_t p_ChannelId, i_t p_ColumnDetectorTransferPWM, i_t p_ColumnDetectorTransferSetpoint, i_t p_ColumnDetectorTransferTemp);
void HDW_CAN_DetectorDiagnostic(i_t p_AutoZeroValue, i_t p_ChannelId, i_t p_Current, i_t p_NegativeExcitation, i_t p_PositiveExcitation);
void HDW_CAN_DetectorDiagnostic2(i_t p_CalibFailureADC, i_t p_CalibFailurePhase, i_t p_CalibRetries, i_t p_ChannelId, i_t p_ExcitationVoltage);
void HDW_CAN_DetectorDiagnostic3(i_t p_ChannelId, bool p_DetectorAutoZeroEnabled, bool p_DetectorSimActive, bool p_InvertSignal, bool p_PowerState);
void HDW_CAN_Supplies1(i_t p_ChannelId, i_t p_Reference0V, i_t p_Reference10V, i_t p_Reference5V, i_t p_Supply5V);
void HDW_CAN_Supplies2(i_t p_ChannelId, i_t p_Supply48V, i_t p_Supply5V25, i_t p_SupplyHeater, i_t p_SupplyValve);
void HDW_CAN_Supplies3(i_t p_AMI48V, i_t p_AMIAnalogGnd, i_t p_AMIVCallHigh, i_t p_AMIVCallLow, i_t p_ChannelId);
void HDW_CAN_MethodTimes(i_t p_BackflushTime, i_t p_ChannelId, i_t p_InjectionTime, i_t p_PostSwitchValveTime, i_t p_RunTime);
void HDW_CAN_MethodSetpoints(i_t p_ChannelId, i_t p_ColumnDetectorTLSetpoint, i_t p_ColumnTempSetpointInitial, bool p_ContinuousFlowEnabled, bool p_DetectorEnabled, bool p_DetectorInvertSignal, i_t p_DetectorSensitivity, bool p_DetectorSimulateSignal, i_t p_InitialPressureSetpoint, i_t p_InjectorColumnTLSetpoint, i_t p_InjectorSetpoint, bool p_PressureRamp, i_t p_TemperatureRampCount);
void HDW_CAN_MethodPressureRamp(i_t p_ChannelId, i_t p_InitialHoldtime, i_t p_RampRate, i_t p_Setpoint);
void HDW_CAN_MethodTemperatureRamp(i_t p_ChannelId, i_t p_Index, i_t p_RampRate, i_t p_Setpoint, i_t p_holdtime);
void HDW_CAN_MethodPressureCalcTimes(i_t p_CalculatedFinalTime, i_t p_CalculatedRiseTime, i_t p_ChannelId);
void HDW_CAN_MethodSystemTimes(i_t p_ChannelId, i_t p_EquilibrationTime, i_t p_PressurizingTime, i_t p_SamplingTime);
void HDW_CAN_HandshakeResponse(i_t p_ChannelId);
void HDW_CAN_MethodReceived(i_t p_ChannelId, i_t p_ErrorNumber, i_t p_PressureCalculatedFinalTime, i_t p_PressureCalculatedRampTime, bool p_ReceivedOk);
void HDW_CAN_OpenLoopReceived(i_t p_ChannelId, bool p_ReceivedOk);
void HDW_CAN_SettingReceived(i_t p_ChannelId, bool p_ReceivedOk, i_t p_Setting, i_t p_Zone);
void HDW_CAN_SettingValue(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone);
void HDW_CAN_EDSSettingReceived(i_t p_ChannelId, i_t p_EDS, bool p_ReceivedOk, i_t p_Setting);
void HDW_CAN_EDSContentValue(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value);
void HDW_CAN_Message(i_t p_ChannelId, i_t p_Domain, i_t p_Message, i_t p_Value, i_t p_Zone);
void HDW_CAN_AdcResponse(i_t p_ADCID, i_t p_ADCValue, i_t p_ChannelId);
namespace cansh {

constexpr int kMessageBufferSize = 42;
constexpr int kFetchWaitMs = 200;     // per try
constexpr int kFetchTries = 3;
constexpr int kFailedFetchLimit = 3;  // fetches in a row before a board gets no more requests

// Builds the shell on a given connection (tests, the emulator); the shell owns it.
void initWith(std::unique_ptr<CANConnection> connection);
// Ends the tasks and deletes the shell (tests; the program keeps the shell to the end).
void destroy();
// One received frame through the dispatch of the receive task.
void dispatch(const CANMessage_t& frame);
// The channel that a connection failure or silence made the fetches give up on.
bool fetchesSuspended(i_t channel);

}  // namespace cansh
