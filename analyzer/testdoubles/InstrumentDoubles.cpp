// The instrument domain's interface, for the tests of what calls it. The operations AnalyzerCore has for
// real are weak: the real domain's definitions take their place.
#include "Answer.h"
#include "InstrumentServices.h"

using doubles::answer;
using doubles::note;

// The data-sheet reads and writes are weak: AnalyzerCore links the instrument domain's own.

__attribute__((weak)) int GC_BRIDGE_ReadInstrumentSerialNumber() { return answer<int>(__func__, 0); }
// __func__ is the key under which a call is noted and answered, so renaming an operation also
// changes the name that tests must use.
__attribute__((weak)) int GC_BRIDGE_ReadInstrumentPCBSerialNumber() { return answer<int>(__func__, 0); }
__attribute__((weak)) int GC_BRIDGE_ReadCabinetTempStatus() { return answer<int>(__func__, 0); }
// The default is written 0.0 to go with the double result, as in the other double reads here.
__attribute__((weak)) double GC_BRIDGE_ReadCabinetPressStatus() { return answer<double>(__func__, 0.0); }
__attribute__((weak)) void GC_BRIDGE_ChromatogramIsStored() { note(__func__); }
// Channel and index are both passed on, channel first: index 4 on channel 2 hands over 2 and 4.
__attribute__((weak)) int GC_BRIDGE_ReadAnalyticalModuleColDescrChar(int p_Channel, int p_Index) {
  return answer<int>(__func__, 0, p_Channel, p_Index);
}
// The default is -1, not 0 as for the serial numbers, so a caller can tell an unset part number
// from a part number of 0.
__attribute__((weak)) int GC_BRIDGE_ReadAnalyticalModuleAMPartNumber(int p_Channel) { return answer<int>(__func__, -1, p_Channel); }
// The answer is held as a number and comes back as the enum, so a test sets the numeric value of
// the gas it wants; unset, the caller gets the enum value 0.
__attribute__((weak)) SYS_CARRIER_GAS_TYPE_t GC_BRIDGE_ReadCarrierGas(int p_Channel) {
  return answer<SYS_CARRIER_GAS_TYPE_t>(__func__, 0, p_Channel);
}
__attribute__((weak)) double GC_BRIDGE_ReadSampleLineTempSetpoint() { return answer<double>(__func__, 0.0); }
__attribute__((weak)) int GC_BRIDGE_ReadSamplingTime() { return answer<int>(__func__, 0); }
__attribute__((weak)) int GC_BRIDGE_ReadStabilizationTime() { return answer<int>(__func__, 0); }
// The setpoint reads default to 0.0, so code that compares a temperature with its setpoint needs
// an answer set to see any other target.
__attribute__((weak)) double GC_BRIDGE_ReadColumnTempSetpoint(int p_Channel) { return answer<double>(__func__, 0.0, p_Channel); }
__attribute__((weak)) double GC_BRIDGE_ReadInjectorTempSetpoint(int p_Channel) { return answer<double>(__func__, 0.0, p_Channel); }
__attribute__((weak)) int GC_BRIDGE_ReadInjectionPeriod(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
__attribute__((weak)) int GC_BRIDGE_ReadRunTime(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
__attribute__((weak)) double GC_BRIDGE_ReadBackflushPeriod(int p_Channel) { return answer<double>(__func__, 0.0, p_Channel); }
// An enum result, not a bool: unset, it is whichever state has the value 0.
__attribute__((weak)) SYS_ON_OFF_t GC_BRIDGE_ReadTCDPowerState(int p_Channel) { return answer<SYS_ON_OFF_t>(__func__, 0, p_Channel); }
__attribute__((weak)) void GC_BRIDGE_AcceptExternalStartIn() { note(__func__); }
__attribute__((weak)) double GC_BRIDGE_ReadExternalAnalogInput(int p_ExternalAnalogInput) {
  return answer<double>(__func__, 0.0, p_ExternalAnalogInput);
}
// Only noted: the pressure is not kept, so it does not reach any read operation in these doubles.
__attribute__((weak)) void GC_PM_PressureReading(int p_Channel, double p_Pressure) { note(__func__, p_Channel, p_Pressure); }
// The PM, TZ and PROXY families share this argument order of channel, state and zone. The function
// name alone shows which of them a call came through, so the three must not be merged into one
// helper that passes its own __func__.
__attribute__((weak)) void GC_PM_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) {
  note(__func__, p_Channel, static_cast<int>(p_Ready), static_cast<int>(p_Zone));
}
__attribute__((weak)) void GC_PM_RUN_Error(int p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone) {
  note(__func__, p_Channel, static_cast<int>(p_MsgId), static_cast<int>(p_Zone));
}
// Stays at 0 unless a test sets it, so a caller waiting for the run time to advance sees no
// progress by itself.
__attribute__((weak)) int GC_PM_RUN_RunTimeMsecStatus() { return answer<int>(__func__, 0); }
__attribute__((weak)) void GC_PM_RUN_ClearError(int p_Channel, SYS_TZONE_t p_Zone) { note(__func__, p_Channel, static_cast<int>(p_Zone)); }
__attribute__((weak)) void GC_PM_RUN_Message(int p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone) {
  note(__func__, p_Channel, static_cast<int>(p_MsgID), static_cast<int>(p_Zone));
}
// Takes no zone, unlike GC_PM_RUN_Error, so a handled error is noted with the channel and message
// only.
__attribute__((weak)) void GC_PM_RUN_HandleError(int p_Channel, SYS_MSG_t p_Msg) { note(__func__, p_Channel, static_cast<int>(p_Msg)); }
__attribute__((weak)) void GC_TZ_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) {
  note(__func__, p_Channel, static_cast<int>(p_Ready), static_cast<int>(p_Zone));
}
__attribute__((weak)) void GC_TZ_RUN_Error(int p_Channel, SYS_MSG_t p_MsgId, SYS_TZONE_t p_Zone) {
  note(__func__, p_Channel, static_cast<int>(p_MsgId), static_cast<int>(p_Zone));
}
__attribute__((weak)) void GC_TZ_RUN_Message(int p_Channel, SYS_MSG_t p_MsgID, SYS_TZONE_t p_Zone) {
  note(__func__, p_Channel, static_cast<int>(p_MsgID), static_cast<int>(p_Zone));
}
__attribute__((weak)) int GC_TZ_RUN_RunTimeMsecStatus() { return answer<int>(__func__, 0); }
// The temperature is the second argument and the zone the third, whereas the ready and error
// reports have the zone straight after the state or message.
__attribute__((weak)) void GC_TZ_TemperatureReading(int p_Channel, double p_Temperature, SYS_TZONE_t p_Zone) {
  note(__func__, p_Channel, p_Temperature, static_cast<int>(p_Zone));
}
// The Accept operations from here on take values pushed up from the hardware side. They are noted
// and dropped: accepting a cabinet temperature does not change what
// GC_BRIDGE_ReadCabinetTempStatus returns.
__attribute__((weak)) void GC_BRIDGE_AcceptContactorState(bool p_Activated) { note(__func__, p_Activated); }
__attribute__((weak)) void GC_BRIDGE_AcceptExternalOptoIn(bool p_Activated) { note(__func__, p_Activated); }
__attribute__((weak)) void GC_BRIDGE_AcceptExternalSupplyOK(bool p_OK) { note(__func__, p_OK); }
__attribute__((weak)) void GC_BRIDGE_AcceptExternalReadyIn(bool p_Activated) { note(__func__, p_Activated); }
__attribute__((weak)) void GC_BRIDGE_RunStartDetected() { note(__func__); }
__attribute__((weak)) void GC_BRIDGE_B2Trigger() { note(__func__); }
// The temperature is an int here, while analog inputs and voltages arrive as doubles, so a
// fraction is already lost when the call is noted.
__attribute__((weak)) void GC_BRIDGE_AcceptAmbientTemp(int p_Channel, int p_Temperature) { note(__func__, p_Channel, p_Temperature); }
__attribute__((weak)) void GC_BRIDGE_AcceptExternalAnalogInput(int p_InputID, double p_Voltage) { note(__func__, p_InputID, p_Voltage); }
__attribute__((weak)) void GC_BRIDGE_AcceptExternalSupplyVoltage(double p_Voltage) { note(__func__, p_Voltage); }
__attribute__((weak)) void GC_BRIDGE_AcceptBackupBatteryVoltage(double p_Voltage) { note(__func__, p_Voltage); }
__attribute__((weak)) void GC_BRIDGE_AcceptBattery1Voltage(double p_Voltage) { note(__func__, p_Voltage); }
__attribute__((weak)) void GC_BRIDGE_AcceptBattery2Voltage(double p_Voltage) { note(__func__, p_Voltage); }
__attribute__((weak)) void GC_BRIDGE_AcceptCabinetPressure(double p_Pressure) { note(__func__, p_Pressure); }
__attribute__((weak)) void GC_BRIDGE_AcceptCabinetTemp(int p_Temperature) { note(__func__, p_Temperature); }
// Answered per call, so each channel can report its own board type; a channel without an answer
// reports -1.
__attribute__((weak)) int GC_BRIDGE_ReadChannelPCBType(int p_Channel) { return doubles::answerPerCall<int>(__func__, -1, p_Channel); }
// The default is the enum's own NONE value, so a channel has no detector until a test gives it
// one. With per-call answers, channel 0 can have a detector while channel 1 has none.
__attribute__((weak)) SYS_DET_TYPE_t GC_BRIDGE_ReadAnalyticalModuleDetectorType(int p_Channel) {
  return doubles::answerPerCall<SYS_DET_TYPE_t>(__func__, SYS_DET_TYPE_NONE_e, p_Channel);
}
// Per channel as well, in contrast to the sample line below, which takes no channel and has one
// answer for the instrument.
__attribute__((weak)) bool GC_BRIDGE_ReadAnalyticalModuleHeatedInjectorInstalled(int p_Channel) {
  return doubles::answerPerCall<bool>(__func__, 0, p_Channel);
}
__attribute__((weak)) bool GC_BRIDGE_ReadHeatedSampleLineInstalled() { return answer<bool>(__func__, 0); }
// Reports true by default but stores nothing: after an offset of 25 is written to channel 1,
// GC_BRIDGE_ReadChannelPressureOffset(1) still gives its own answer, 0 unless set.
__attribute__((weak)) bool GC_BRIDGE_WriteChannelPressureOffset(int p_Channel, int p_PressureOffset) {
  return answer<bool>(__func__, 1, p_Channel, p_PressureOffset);
}
__attribute__((weak)) int GC_BRIDGE_ReadChannelPressureOffset(int p_Channel) { return answer<int>(__func__, 0, p_Channel); }
__attribute__((weak)) void GC_PROXY_RUN_Ready(int p_Channel, SYS_RUN_READY_t p_Ready, SYS_TZONE_t p_Zone) {
  note(__func__, p_Channel, static_cast<int>(p_Ready), static_cast<int>(p_Zone));
}
__attribute__((weak)) void GC_PROXY_RUN_Error(int p_Channel, SYS_MSG_t p_Message, SYS_TZONE_t p_Zone) {
  note(__func__, p_Channel, static_cast<int>(p_Message), static_cast<int>(p_Zone));
}
__attribute__((weak)) void GC_PROXY_RUN_ClearError(int p_Channel, SYS_TZONE_t p_Zone) { note(__func__, p_Channel, static_cast<int>(p_Zone)); }
__attribute__((weak)) void GC_PROXY_RUN_HandleError(int p_Channel, SYS_MSG_t p_Message) {
  note(__func__, p_Channel, static_cast<int>(p_Message));
}
// Takes only the channel, unlike the PM and TZ message reports, so neither message nor zone can be
// checked through it.
__attribute__((weak)) void GC_PROXY_RUN_Message(int p_Channel) { note(__func__, p_Channel); }
__attribute__((weak)) int GC_PROXY_RUN_RunTimeMsecStatus() { return answer<int>(__func__, 0); }
