// Records every hardware-domain operation the CAN shell calls, as "Name(arg, arg, ...)".
#include "CanShellRecorder.h"

#include <mutex>
#include <sstream>

#include "CanShell.h"

namespace {
// Guards gCalls, since the shell's receive task can record while the test thread reads.
std::mutex gLock;
std::vector<std::string> gCalls;

// Builds the text with a fold over the arguments; sep is empty for the first one and ", "
// afterwards. note("AdcResponse", 7, 100, 2) records "AdcResponse(7, 100, 2)". Default stream
// formatting applies, so a bool appears as 1 or 0.
template <typename... A>
void note(const char* name, A... args) {
  std::ostringstream s;
  s << name << "(";
  const char* sep = "";
  ((s << sep << args, sep = ", "), ...);
  s << ")";
  // Taken only after the text is complete, so formatting does not hold up other threads.
  std::lock_guard<std::mutex> g(gLock);
  gCalls.push_back(s.str());
}
}  // namespace

// Returns a copy, so the caller can compare it while further calls are being recorded.
std::vector<std::string> canCalls() {
  std::lock_guard<std::mutex> g(gLock);
  return gCalls;
}
// Tests call this between cases because the list otherwise keeps growing and exact comparisons
// would see earlier calls.
void clearCanCalls() {
  std::lock_guard<std::mutex> g(gLock);
  gCalls.clear();
}

// In these functions the parameters run in character order of their names, and note gets them in
// that same order. The expected strings in the tests depend on it. The processed signal is the
// only r_t value here: 1.5 is recorded as "1.5".
void HDW_CAN_DetectorReading(i_t p_ChannelId, r_t p_ProcessedSignal, i_t p_RawSignal, i_t p_Sensitivity, bool p_TempLimitActive, i_t p_Timestamp) { note("DetectorReading", p_ChannelId, p_ProcessedSignal, p_RawSignal, p_Sensitivity, p_TempLimitActive, p_Timestamp); }
// Sixteen values, mostly flags. In "ChannelState(2, 1, 1, 1, 1, 1, 1, 5, 6, 1, 1, 1, 0, 1, 1, 16)"
// the 5 and 6 are ramp number and ready state, the 0 is the 5 V reference flag and 16 is the time
// since injection.
void HDW_CAN_ChannelState(i_t p_ChannelId, bool p_ColumnDetectorTLReady, bool p_ColumnTempReady, bool p_DetectorReady, bool p_InjectorColumnTLReady, bool p_InjectorTempReady, bool p_PressureReady, i_t p_RampNumber, i_t p_ReadyState, bool p_Supply10Vready, bool p_Supply48Vready, bool p_Supply5Vready, bool p_Supply5VrefReady, bool p_SupplyHeaterReady, bool p_SupplyValveReady, i_t p_TimeSinceInjection) { note("ChannelState", p_ChannelId, p_ColumnDetectorTLReady, p_ColumnTempReady, p_DetectorReady, p_InjectorColumnTLReady, p_InjectorTempReady, p_PressureReady, p_RampNumber, p_ReadyState, p_Supply10Vready, p_Supply48Vready, p_Supply5Vready, p_Supply5VrefReady, p_SupplyHeaterReady, p_SupplyValveReady, p_TimeSinceInjection); }
// Each difference follows the value it belongs to: "ColumnHeater(4, 50, 64, -2, 20000, 10000, -1)"
// has heater PWM 64 with -2, and temperature 10000 with -1.
void HDW_CAN_ColumnHeater(i_t p_ChannelId, i_t p_FanPWM, i_t p_HeaterPWM, i_t p_HeaterPWMdifference, i_t p_Setpoint, i_t p_Temp, i_t p_TempDifference) { note("ColumnHeater", p_ChannelId, p_FanPWM, p_HeaterPWM, p_HeaterPWMdifference, p_Setpoint, p_Temp, p_TempDifference); }
// The ambient temperature comes before the channel, so the first number in the record is not the
// channel.
void HDW_CAN_InjectorHeater(i_t p_AmbientTemp, i_t p_ChannelId, i_t p_HeaterPWM, i_t p_Setpoint, i_t p_Temp) { note("InjectorHeater", p_AmbientTemp, p_ChannelId, p_HeaterPWM, p_Setpoint, p_Temp); }
// The flush valve flag stands between channel and head pressure: "PressureControl(3, 1, 10000, 32,
// 5, 10000)" is channel 3 with the valve active.
void HDW_CAN_PressureControl(i_t p_ChannelId, bool p_FlushValveActive, i_t p_HeadPressure, i_t p_InValvePWM, i_t p_OutValvePWM, i_t p_PressureSetpoint) { note("PressureControl", p_ChannelId, p_FlushValveActive, p_HeadPressure, p_InValvePWM, p_OutValvePWM, p_PressureSetpoint); }
// Has the same shape as ColDetHeater, so only the recorded name tells the two transfer heaters
// apart.
void HDW_CAN_InjColHeater(i_t p_ChannelId, i_t p_InjectorColumnTransferPWM, i_t p_InjectorColumnTransferSetpoint, i_t p_InjectorColumnTransferTemp) { note("InjColHeater", p_ChannelId, p_InjectorColumnTransferPWM, p_InjectorColumnTransferSetpoint, p_InjectorColumnTransferTemp); }
void HDW_CAN_ColDetHeater(i_t p_ChannelId, i_t p_ColumnDetectorTransferPWM, i_t p_ColumnDetectorTransferSetpoint, i_t p_ColumnDetectorTransferTemp) { note("ColDetHeater", p_ChannelId, p_ColumnDetectorTransferPWM, p_ColumnDetectorTransferSetpoint, p_ColumnDetectorTransferTemp); }
void HDW_CAN_DetectorDiagnostic(i_t p_AutoZeroValue, i_t p_ChannelId, i_t p_Current, i_t p_NegativeExcitation, i_t p_PositiveExcitation) { note("DetectorDiagnostic", p_AutoZeroValue, p_ChannelId, p_Current, p_NegativeExcitation, p_PositiveExcitation); }
// The three calibration values come first, which puts the channel fourth.
void HDW_CAN_DetectorDiagnostic2(i_t p_CalibFailureADC, i_t p_CalibFailurePhase, i_t p_CalibRetries, i_t p_ChannelId, i_t p_ExcitationVoltage) { note("DetectorDiagnostic2", p_CalibFailureADC, p_CalibFailurePhase, p_CalibRetries, p_ChannelId, p_ExcitationVoltage); }
void HDW_CAN_DetectorDiagnostic3(i_t p_ChannelId, bool p_DetectorAutoZeroEnabled, bool p_DetectorSimActive, bool p_InvertSignal, bool p_PowerState) { note("DetectorDiagnostic3", p_ChannelId, p_DetectorAutoZeroEnabled, p_DetectorSimActive, p_InvertSignal, p_PowerState); }
// The 0 V reference can be negative, as in "Supplies1(1, -1, 10000, 5000, 5000)"; the 5 V supply
// is last.
void HDW_CAN_Supplies1(i_t p_ChannelId, i_t p_Reference0V, i_t p_Reference10V, i_t p_Reference5V, i_t p_Supply5V) { note("Supplies1", p_ChannelId, p_Reference0V, p_Reference10V, p_Reference5V, p_Supply5V); }
void HDW_CAN_Supplies2(i_t p_ChannelId, i_t p_Supply48V, i_t p_Supply5V25, i_t p_SupplyHeater, i_t p_SupplyValve) { note("Supplies2", p_ChannelId, p_Supply48V, p_Supply5V25, p_SupplyHeater, p_SupplyValve); }
// The channel is last here, unlike in Supplies1 and Supplies2.
void HDW_CAN_Supplies3(i_t p_AMI48V, i_t p_AMIAnalogGnd, i_t p_AMIVCallHigh, i_t p_AMIVCallLow, i_t p_ChannelId) { note("Supplies3", p_AMI48V, p_AMIAnalogGnd, p_AMIVCallHigh, p_AMIVCallLow, p_ChannelId); }
// The backflush time precedes the channel, so a test string starts with that time.
void HDW_CAN_MethodTimes(i_t p_BackflushTime, i_t p_ChannelId, i_t p_InjectionTime, i_t p_PostSwitchValveTime, i_t p_RunTime) { note("MethodTimes", p_BackflushTime, p_ChannelId, p_InjectionTime, p_PostSwitchValveTime, p_RunTime); }
// Flags and numbers are mixed among the thirteen values; a flag shows as 1 or 0 and can be told
// from a number only by its position.
void HDW_CAN_MethodSetpoints(i_t p_ChannelId, i_t p_ColumnDetectorTLSetpoint, i_t p_ColumnTempSetpointInitial, bool p_ContinuousFlowEnabled, bool p_DetectorEnabled, bool p_DetectorInvertSignal, i_t p_DetectorSensitivity, bool p_DetectorSimulateSignal, i_t p_InitialPressureSetpoint, i_t p_InjectorColumnTLSetpoint, i_t p_InjectorSetpoint, bool p_PressureRamp, i_t p_TemperatureRampCount) { note("MethodSetpoints", p_ChannelId, p_ColumnDetectorTLSetpoint, p_ColumnTempSetpointInitial, p_ContinuousFlowEnabled, p_DetectorEnabled, p_DetectorInvertSignal, p_DetectorSensitivity, p_DetectorSimulateSignal, p_InitialPressureSetpoint, p_InjectorColumnTLSetpoint, p_InjectorSetpoint, p_PressureRamp, p_TemperatureRampCount); }
void HDW_CAN_MethodPressureRamp(i_t p_ChannelId, i_t p_InitialHoldtime, i_t p_RampRate, i_t p_Setpoint) { note("MethodPressureRamp", p_ChannelId, p_InitialHoldtime, p_RampRate, p_Setpoint); }
// The hold time comes last because its name starts with a small letter, which sorts after
// capitals.
void HDW_CAN_MethodTemperatureRamp(i_t p_ChannelId, i_t p_Index, i_t p_RampRate, i_t p_Setpoint, i_t p_holdtime) { note("MethodTemperatureRamp", p_ChannelId, p_Index, p_RampRate, p_Setpoint, p_holdtime); }
void HDW_CAN_MethodPressureCalcTimes(i_t p_CalculatedFinalTime, i_t p_CalculatedRiseTime, i_t p_ChannelId) { note("MethodPressureCalcTimes", p_CalculatedFinalTime, p_CalculatedRiseTime, p_ChannelId); }
void HDW_CAN_MethodSystemTimes(i_t p_ChannelId, i_t p_EquilibrationTime, i_t p_PressurizingTime, i_t p_SamplingTime) { note("MethodSystemTimes", p_ChannelId, p_EquilibrationTime, p_PressurizingTime, p_SamplingTime); }
void HDW_CAN_HandshakeResponse(i_t p_ChannelId) { note("HandshakeResponse", p_ChannelId); }
// "MethodReceived(4, 2, 5, 1, 1)" reads as channel 4, error 2, final time 5, ramp time 1,
// received.
void HDW_CAN_MethodReceived(i_t p_ChannelId, i_t p_ErrorNumber, i_t p_PressureCalculatedFinalTime, i_t p_PressureCalculatedRampTime, bool p_ReceivedOk) { note("MethodReceived", p_ChannelId, p_ErrorNumber, p_PressureCalculatedFinalTime, p_PressureCalculatedRampTime, p_ReceivedOk); }
void HDW_CAN_OpenLoopReceived(i_t p_ChannelId, bool p_ReceivedOk) { note("OpenLoopReceived", p_ChannelId, p_ReceivedOk); }
void HDW_CAN_SettingReceived(i_t p_ChannelId, bool p_ReceivedOk, i_t p_Setting, i_t p_Zone) { note("SettingReceived", p_ChannelId, p_ReceivedOk, p_Setting, p_Zone); }
// The value stands before the zone: "SettingValue(2, 5, -2, 2)" is setting 5 with value -2 in zone
// 2.
void HDW_CAN_SettingValue(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone) { note("SettingValue", p_ChannelId, p_Setting, p_Value, p_Zone); }
void HDW_CAN_EDSSettingReceived(i_t p_ChannelId, i_t p_EDS, bool p_ReceivedOk, i_t p_Setting) { note("EDSSettingReceived", p_ChannelId, p_EDS, p_ReceivedOk, p_Setting); }
// "EDSContentValue(1, 3, 7, 42)" is channel 1, sheet 3, setting 7, value 42.
void HDW_CAN_EDSContentValue(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value) { note("EDSContentValue", p_ChannelId, p_EDS, p_Setting, p_Value); }
// "Message(2, 1, 82, 9, 2)" is channel 2, domain 1, message 82, value 9, zone 2.
void HDW_CAN_Message(i_t p_ChannelId, i_t p_Domain, i_t p_Message, i_t p_Value, i_t p_Zone) { note("Message", p_ChannelId, p_Domain, p_Message, p_Value, p_Zone); }
void HDW_CAN_AdcResponse(i_t p_ADCID, i_t p_ADCValue, i_t p_ChannelId) { note("AdcResponse", p_ADCID, p_ADCValue, p_ChannelId); }
