// The shell's table-shaped parts: one request operation per outgoing message, one decoder per
// incoming message, and the forwarders to the hardware domain.
#include <cstddef>

#include "CanMessageSet.h"
#include "CanShell.h"
#include "CanShellInternal.h"

// Parameters come in alphabetical order, while the array follows the field table, as in the
// request operations below. Since both sides are plain numbers, the compiler can't notice a swap,
// so compare the array with koutFieldsStatusRequest when either changes.
void CANSH_BRIDGE_StatusRequest(i_t p_ChannelId, i_t p_CleaningTime, i_t p_StatusRequest) {
  const i_t v[] = {static_cast<i_t>(p_CleaningTime), static_cast<i_t>(p_StatusRequest), static_cast<i_t>(p_ChannelId)};
  cansh::send(cansh::kOutStatusRequest, v);
}

void CANSH_BRIDGE_OpenLoopControl(i_t p_ChannelId, i_t p_ColumnDetectorTLHeaterPWM, i_t p_ColumnHeaterPWM, i_t p_FanPWM, bool p_FlushValveOpen, i_t p_InValvePWM, i_t p_InjectorColumnTLHeaterPWM, i_t p_InjectorHeaterPWM, i_t p_OutValvePWM) {
  // The nine entries follow koutFieldsOpenLoopControl, heaters first and the channel last. The
  // bool for the flush valve becomes 0 or 1, which fits its single bit.
  const i_t v[] = {static_cast<i_t>(p_ColumnHeaterPWM), static_cast<i_t>(p_InjectorHeaterPWM), static_cast<i_t>(p_InjectorColumnTLHeaterPWM), static_cast<i_t>(p_ColumnDetectorTLHeaterPWM), static_cast<i_t>(p_InValvePWM), static_cast<i_t>(p_OutValvePWM), static_cast<i_t>(p_FanPWM), static_cast<i_t>(p_FlushValveOpen), static_cast<i_t>(p_ChannelId)};
  cansh::send(cansh::kOutOpenLoopControl, v);
}

// The request holds nothing but the channel; a board's method comes back as separate MethodTimes,
// MethodSetpoints and similar messages with their own decoders below.
void CANSH_BRIDGE_RequestMethod(i_t p_ChannelId) {
  const i_t v[] = {static_cast<i_t>(p_ChannelId)};
  cansh::send(cansh::kOutRequestMethod, v);
}

// Null is allowed because the type has a field count of 0, so packing it reads no values.
void CANSH_BRIDGE_HandshakeStart() { cansh::send(cansh::kOutHandshakeStart, nullptr); }

void CANSH_BRIDGE_HandshakeEnd(i_t p_ChannelId, bool p_PowerSlot) {
  // PowerSlot turns into 0 or 1 and lands just above the 3-bit channel. Channel numbers above 7
  // don't fit that field: pack would turn 8 into 0.
  const i_t v[] = {static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_PowerSlot)};
  cansh::send(cansh::kOutHandshakeEnd, v);
}

void CANSH_BRIDGE_OverrideSolenoids(i_t p_BackflushValveTime, i_t p_ChannelId, i_t p_InjectValveTime, i_t p_SampleValveTime, i_t p_SwitchValveTime) {
  // The channel moves to the front, ahead of the times. Their widths differ (14, 15, 16 and 16
  // bits), so a swapped pair could also be cut differently.
  const i_t v[] = {static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_BackflushValveTime), static_cast<i_t>(p_InjectValveTime), static_cast<i_t>(p_SampleValveTime), static_cast<i_t>(p_SwitchValveTime)};
  cansh::send(cansh::kOutOverrideSolenoids, v);
}

void CANSH_BRIDGE_SetMethodTimes(i_t p_BackflushTime, i_t p_ChannelId, i_t p_InjectionTime, i_t p_PostSwitchValveTime, i_t p_RunTime) {
  // RunTime and PostSwitchValveTime go before InjectionTime and BackflushTime, the reverse of the
  // parameter order.
  const i_t v[] = {static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_RunTime), static_cast<i_t>(p_PostSwitchValveTime), static_cast<i_t>(p_InjectionTime), static_cast<i_t>(p_BackflushTime)};
  cansh::send(cansh::kOutSetMethodTimes, v);
}

void CANSH_BRIDGE_SetMethodSetpoints(i_t p_ChannelId, i_t p_ColumnDetectorTLSetpoint, i_t p_ColumnTempSetpointInitial, bool p_ContinuousFlowEnabled, bool p_DetectorEnabled, bool p_DetectorInvertSignal, i_t p_DetectorSensitivity, bool p_DetectorSimulateSignal, i_t p_InitialPressureSetpoint, i_t p_InjectorColumnTLSetpoint, i_t p_InjectorSetpoint, bool p_PressureRamp, i_t p_TemperatureRampCount) {
  // Thirteen values in table order, with five bools among them turned into 0 or 1. An entry left
  // out would shift the later ones into the wrong fields and leave pack reading past the end of
  // the array.
  const i_t v[] = {static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_InjectorSetpoint), static_cast<i_t>(p_InjectorColumnTLSetpoint), static_cast<i_t>(p_ColumnDetectorTLSetpoint), static_cast<i_t>(p_DetectorEnabled), static_cast<i_t>(p_ContinuousFlowEnabled), static_cast<i_t>(p_ColumnTempSetpointInitial), static_cast<i_t>(p_DetectorSensitivity), static_cast<i_t>(p_DetectorInvertSignal), static_cast<i_t>(p_DetectorSimulateSignal), static_cast<i_t>(p_InitialPressureSetpoint), static_cast<i_t>(p_PressureRamp), static_cast<i_t>(p_TemperatureRampCount)};
  cansh::send(cansh::kOutSetMethodSetpoints, v);
}

void CANSH_BRIDGE_SetMethodPressureRamp(i_t p_ChannelId, i_t p_HoldTime, i_t p_RampRate, i_t p_Setpoint) {
  // p_HoldTime fills the field called InitialHoldtime; its 9 bits hold at most 511.
  const i_t v[] = {static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_Setpoint), static_cast<i_t>(p_RampRate), static_cast<i_t>(p_HoldTime)};
  cansh::send(cansh::kOutSetMethodPressureRamp, v);
}

void CANSH_BRIDGE_SetMethodTemperatureRamp(i_t p_ChannelId, i_t p_HoldTime, i_t p_Index, i_t p_RampRate, i_t p_Setpoint) {
  // RampRate may be negative here. It is passed on as it is, and pack reduces it to 9-bit two's
  // complement, so values outside -256 to 255 would come out as a different rate.
  const i_t v[] = {static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_Index), static_cast<i_t>(p_Setpoint), static_cast<i_t>(p_RampRate), static_cast<i_t>(p_HoldTime)};
  cansh::send(cansh::kOutSetMethodTemperatureRamp, v);
}

void CANSH_BRIDGE_SetMethodSystemTimes(i_t p_ChannelId, i_t p_EquilibrationTime, i_t p_PressurizingTime, i_t p_SamplingTime) {
  // Here the parameters already stand in table order, so the array is a straight copy.
  const i_t v[] = {static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_EquilibrationTime), static_cast<i_t>(p_PressurizingTime), static_cast<i_t>(p_SamplingTime)};
  cansh::send(cansh::kOutSetMethodSystemTimes, v);
}

void CANSH_BRIDGE_UpdateSetting(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone) {
  // Value goes first because it fills W0. It is written with its full 32 bits, so negative numbers
  // keep their bit pattern.
  const i_t v[] = {static_cast<i_t>(p_Value), static_cast<i_t>(p_Setting), static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_Zone)};
  cansh::send(cansh::kOutUpdateSetting, v);
}

void CANSH_BRIDGE_GetSetting(i_t p_ChannelId, i_t p_Setting, i_t p_Zone) {
  // Uses the table of GetSetting, which has no Value; the answer is decoded by
  // ProcessSettingValueMessage.
  const i_t v[] = {static_cast<i_t>(p_Setting), static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_Zone)};
  cansh::send(cansh::kOutGetSetting, v);
}

void CANSH_BRIDGE_RequestAdcValue(i_t p_AdcId, i_t p_ChannelId) {
  // The 16-bit ADC number precedes the channel. The reply is handled by ProcessAdcResponseMessage,
  // which gets the same kind of number back with the reading.
  const i_t v[] = {static_cast<i_t>(p_AdcId), static_cast<i_t>(p_ChannelId)};
  cansh::send(cansh::kOutRequestAdcValue, v);
}

void CANSH_BRIDGE_UpdateEDSContent(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value) {
  // Differs from UpdateSetting in the message type and in sending p_EDS where that one sends the
  // zone.
  const i_t v[] = {static_cast<i_t>(p_Value), static_cast<i_t>(p_Setting), static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_EDS)};
  cansh::send(cansh::kOutUpdateEDSContent, v);
}

void CANSH_BRIDGE_GetEDSContent(i_t p_ChannelId, i_t p_EDS, i_t p_Setting) {
  // Setting, channel and EDS, in that order; the value comes back through
  // ProcessEDSContentValueMessage.
  const i_t v[] = {static_cast<i_t>(p_Setting), static_cast<i_t>(p_ChannelId), static_cast<i_t>(p_EDS)};
  cansh::send(cansh::kOutGetEDSContent, v);
}

namespace {

// Sets the pattern for the decoders: unpack into an array as long as the type's field count, then
// call the bridge with the values rearranged to its alphabetical parameters. If a table grows, the
// array must grow too, or unpack writes past its end. The channel is passed in because incoming
// payloads don't contain it.
void ProcessDetectorReadingMessage(int channel, const unsigned char* data) {
  i_t v[5];
  cansh::unpack(cansh::kInDetectorReading, data, v);
  // v[0] holds the bits of a float and must go through asFloat; passing it directly would convert
  // the bit pattern as a whole number. One-bit fields are compared with 0 to give a bool.
  CANSH_BRIDGE_DetectorReading(channel, cansh::asFloat(v[0]), v[1], v[2], v[3] != 0, v[4]);
}

void ProcessChannelStateMessage(int channel, const unsigned char* data) {
  i_t v[15];
  cansh::unpack(cansh::kInChannelState, data, v);
  // The indexes jump because the bridge sorts by name and the table by bit position: v[12] is
  // ColumnDetectorTLReady, v[10] ColumnTempReady, v[4] Supply10Vready and v[7] Supply48Vready. For
  // example, a W0 of 0x1003 gives v[0] = 3 for the ramp number and v[2] = 1 for Supply5Vready,
  // with the other flags false.
  CANSH_BRIDGE_ChannelState(channel, v[12] != 0, v[10] != 0, v[13] != 0, v[11] != 0, v[9] != 0, v[8] != 0, v[0], v[1], v[4] != 0, v[7] != 0, v[2] != 0, v[3] != 0, v[5] != 0, v[6] != 0, v[14]);
}

void ProcessColumnHeaterMessage(int channel, const unsigned char* data) {
  i_t v[6];
  cansh::unpack(cansh::kInColumnHeater, data, v);
  // v[1] and v[4] are the signed differences and can arrive negative: raw bits 0x7D in
  // TempDifference reach the bridge as -3.
  CANSH_BRIDGE_ColumnHeater(channel, v[5], v[2], v[4], v[3], v[0], v[1]);
}

void ProcessInjectorHeaterMessage(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInInjectorHeater, data, v);
  // AmbientTemp sorts before ChannelId, so the channel is the second argument here and not the
  // first.
  CANSH_BRIDGE_InjectorHeater(v[1], channel, v[2], v[3], v[0]);
}

void ProcessPressureControlMessage(int channel, const unsigned char* data) {
  i_t v[5];
  cansh::unpack(cansh::kInPressureControl, data, v);
  // The flush valve flag is the last field in the table but comes directly after the channel in
  // the call.
  CANSH_BRIDGE_PressureControl(channel, v[4] != 0, v[1], v[0], v[2], v[3]);
}

void ProcessInjColHeaterMessage(int channel, const unsigned char* data) {
  i_t v[3];
  cansh::unpack(cansh::kInInjColHeater, data, v);
  // The table runs temperature, PWM, setpoint; the bridge wants PWM, setpoint, temperature.
  CANSH_BRIDGE_InjColHeater(channel, v[1], v[2], v[0]);
}

void ProcessColDetHeaterMessage(int channel, const unsigned char* data) {
  i_t v[3];
  cansh::unpack(cansh::kInColDetHeater, data, v);
  // Same rearrangement as for InjColHeater, but with its own type, so that the two can change
  // separately.
  CANSH_BRIDGE_ColDetHeater(channel, v[1], v[2], v[0]);
}

void ProcessDetectorDiagnosticMessage(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInDetectorDiagnostic, data, v);
  // The four values are passed in reverse table order, with the channel between AutoZeroValue and
  // Current.
  CANSH_BRIDGE_DetectorDiagnostic(v[3], channel, v[2], v[1], v[0]);
}

void ProcessDetectorDiagnostic2Message(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInDetectorDiagnostic2, data, v);
  // The channel is fourth here, after the three calibration values; v[0], the excitation voltage,
  // closes the call.
  CANSH_BRIDGE_DetectorDiagnostic2(v[3], v[1], v[2], channel, v[0]);
}

void ProcessDetectorDiagnostic3Message(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInDetectorDiagnostic3, data, v);
  // These four flags happen to have the same order in the table and in the bridge, so the indexes
  // run straight through.
  CANSH_BRIDGE_DetectorDiagnostic3(channel, v[0] != 0, v[1] != 0, v[2] != 0, v[3] != 0);
}

void ProcessSupplies1Message(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInSupplies1, data, v);
  // Reference0V (v[3]) comes first and can be negative; Reference10V precedes Reference5V both in
  // the table and in the call.
  CANSH_BRIDGE_Supplies1(channel, v[3], v[1], v[2], v[0]);
}

void ProcessSupplies2Message(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInSupplies2, data, v);
  // Sorted by name, 48V (v[2]) comes before 5V25 (v[1]), although the table has them the other way
  // round.
  CANSH_BRIDGE_Supplies2(channel, v[2], v[1], v[3], v[0]);
}

void ProcessSupplies3Message(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInSupplies3, data, v);
  // The AMI names sort before ChannelId, which puts the channel at the very end.
  CANSH_BRIDGE_Supplies3(v[2], v[0], v[3], v[1], channel);
}

void ProcessMethodTimesMessage(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInMethodTimes, data, v);
  // Reverse table order with the channel second. The values are plain integers, so a mix-up of two
  // times would still compile.
  CANSH_BRIDGE_MethodTimes(v[3], channel, v[2], v[1], v[0]);
}

void ProcessMethodSetpointsMessage(int channel, const unsigned char* data) {
  i_t v[12];
  cansh::unpack(cansh::kInMethodSetpoints, data, v);
  // v[0] and v[1], the invert and simulate flags, lead the table but fall in the middle of the
  // call. The three transfer line and injector setpoints v[4], v[3] and v[2] are all 9-bit
  // numbers, so a swap among them would give plausible but wrong readings.
  CANSH_BRIDGE_MethodSetpoints(channel, v[4], v[7], v[6] != 0, v[5] != 0, v[0] != 0, v[8], v[1] != 0, v[9], v[3], v[2], v[10] != 0, v[11]);
}

void ProcessMethodPressureRampMessage(int channel, const unsigned char* data) {
  i_t v[3];
  cansh::unpack(cansh::kInMethodPressureRamp, data, v);
  // Hold time, rate and setpoint, the reverse of the table order.
  CANSH_BRIDGE_MethodPressureRamp(channel, v[2], v[1], v[0]);
}

void ProcessMethodTemperatureRampMessage(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInMethodTemperatureRamp, data, v);
  // v[2] is the signed RampRate and goes ahead of the setpoint v[1]. The hold time ends the call
  // because the parameter is written with a lower-case h, which sorts after the capitals.
  CANSH_BRIDGE_MethodTemperatureRamp(channel, v[0], v[2], v[1], v[3]);
}

void ProcessMethodPressureCalcTimesMessage(int channel, const unsigned char* data) {
  i_t v[2];
  cansh::unpack(cansh::kInMethodPressureCalcTimes, data, v);
  // Final time sorts before rise time, so the two 24-bit values change places.
  CANSH_BRIDGE_MethodPressureCalcTimes(v[1], v[0], channel);
}

void ProcessMethodSystemTimesMessage(int channel, const unsigned char* data) {
  i_t v[3];
  cansh::unpack(cansh::kInMethodSystemTimes, data, v);
  CANSH_BRIDGE_MethodSystemTimes(channel, v[0], v[1], v[2]);
}

// The data pointer stays unnamed since the message has no fields, but the parameter is needed to
// match the function type the decoder table stores.
void ProcessHandshakeResponseMessage(int channel, const unsigned char*) {
  CANSH_BRIDGE_HandshakeResponse(channel);
}

void ProcessMethodReceivedMessage(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInMethodReceived, data, v);
  // A W0 of 0x00500009 gives ReceivedOk 1, a ramp time of 4 from bits 1 to 15 and a final time of
  // 80 from the upper half. The error number comes from W1 and is passed on whether or not the
  // flag is set.
  CANSH_BRIDGE_MethodReceived(channel, v[3], v[2], v[1], v[0] != 0);
}

void ProcessOpenLoopReceivedMessage(int channel, const unsigned char* data) {
  i_t v[1];
  cansh::unpack(cansh::kInOpenLoopReceived, data, v);
  // Only bit 0 of the payload counts; the other 63 bits have no influence on the result.
  CANSH_BRIDGE_OpenLoopReceived(channel, v[0] != 0);
}

void ProcessSettingReceivedMessage(int channel, const unsigned char* data) {
  i_t v[3];
  cansh::unpack(cansh::kInSettingReceived, data, v);
  // A W0 of 0x00050012 decodes as setting 18, the flag in bit 16 set and zone 2 from bits 17 to
  // 20.
  CANSH_BRIDGE_SettingReceived(channel, v[1] != 0, v[0], v[2]);
}

void ProcessSettingValueMessage(int channel, const unsigned char* data) {
  i_t v[3];
  cansh::unpack(cansh::kInSettingValue, data, v);
  // The setting goes before its value, though Value comes first in the table. The value is passed
  // as a raw integer whatever the setting.
  CANSH_BRIDGE_SettingValue(channel, v[1], v[0], v[2]);
}

void ProcessEDSSettingReceivedMessage(int channel, const unsigned char* data) {
  i_t v[3];
  cansh::unpack(cansh::kInEDSSettingReceived, data, v);
  // Here the EDS number takes the second place and the flag the third, unlike SettingReceived,
  // where the flag precedes the setting and zone.
  CANSH_BRIDGE_EDSSettingReceived(channel, v[2], v[1] != 0, v[0]);
}

void ProcessEDSContentValueMessage(int channel, const unsigned char* data) {
  i_t v[3];
  cansh::unpack(cansh::kInEDSContentValue, data, v);
  // Fully reversed against the table: EDS, setting, value.
  CANSH_BRIDGE_EDSContentValue(channel, v[2], v[1], v[0]);
}

void ProcessMessageMessage(int channel, const unsigned char* data) {
  i_t v[4];
  cansh::unpack(cansh::kInMessage, data, v);
  // Passes domain, message number, value and zone. A W1 of 0x2805 splits into message 5 (bits 0 to
  // 10), domain 1 (bits 11 and 12) and zone 1 (bits 13 to 16).
  CANSH_BRIDGE_Message(channel, v[2], v[1], v[0], v[3]);
}

void ProcessAdcResponseMessage(int channel, const unsigned char* data) {
  i_t v[2];
  cansh::unpack(cansh::kInAdcResponse, data, v);
  // The ADC number and its 24-bit unsigned reading come first, the channel last.
  CANSH_BRIDGE_AdcResponse(v[0], v[1], channel);
}
}  // namespace

namespace cansh {
// Ties each base identifier to its type and decoder, in the order of kIncoming. The number repeats
// the id inside the type, so both must be changed together. A board's identifier lies from base to
// base + 3: 146, for instance, belongs to InjectorHeater at 144. A wrong pairing of type and
// function would compile, as the decoders share one signature.
const DecoderEntry kDecoders[] = {
  {100, &cansh::kInDetectorReading, ProcessDetectorReadingMessage},
  {120, &cansh::kInChannelState, ProcessChannelStateMessage},
  {140, &cansh::kInColumnHeater, ProcessColumnHeaterMessage},
  {144, &cansh::kInInjectorHeater, ProcessInjectorHeaterMessage},
  {148, &cansh::kInPressureControl, ProcessPressureControlMessage},
  {152, &cansh::kInInjColHeater, ProcessInjColHeaterMessage},
  {156, &cansh::kInColDetHeater, ProcessColDetHeaterMessage},
  {180, &cansh::kInDetectorDiagnostic, ProcessDetectorDiagnosticMessage},
  {184, &cansh::kInDetectorDiagnostic2, ProcessDetectorDiagnostic2Message},
  {188, &cansh::kInDetectorDiagnostic3, ProcessDetectorDiagnostic3Message},
  {192, &cansh::kInSupplies1, ProcessSupplies1Message},
  {196, &cansh::kInSupplies2, ProcessSupplies2Message},
  {200, &cansh::kInSupplies3, ProcessSupplies3Message},
  {400, &cansh::kInMethodTimes, ProcessMethodTimesMessage},
  {404, &cansh::kInMethodSetpoints, ProcessMethodSetpointsMessage},
  {408, &cansh::kInMethodPressureRamp, ProcessMethodPressureRampMessage},
  {412, &cansh::kInMethodTemperatureRamp, ProcessMethodTemperatureRampMessage},
  {416, &cansh::kInMethodPressureCalcTimes, ProcessMethodPressureCalcTimesMessage},
  {420, &cansh::kInMethodSystemTimes, ProcessMethodSystemTimesMessage},
  {436, &cansh::kInHandshakeResponse, ProcessHandshakeResponseMessage},
  {440, &cansh::kInMethodReceived, ProcessMethodReceivedMessage},
  {444, &cansh::kInOpenLoopReceived, ProcessOpenLoopReceivedMessage},
  {448, &cansh::kInSettingReceived, ProcessSettingReceivedMessage},
  {452, &cansh::kInSettingValue, ProcessSettingValueMessage},
  {456, &cansh::kInEDSSettingReceived, ProcessEDSSettingReceivedMessage},
  {460, &cansh::kInEDSContentValue, ProcessEDSContentValueMessage},
  {600, &cansh::kInMessage, ProcessMessageMessage},
  {900, &cansh::kInAdcResponse, ProcessAdcResponseMessage},};
// Taken from the array itself, so a new entry is counted without further edits.
const std::size_t kDecoderCount = sizeof kDecoders / sizeof kDecoders[0];
}  // namespace cansh

// First of the forwarders, which the decoders call and which pass their arguments on unchanged and
// in the same order. They are direct calls, so the hardware domain's handler runs before the
// decoder returns. ProcessedSignal is already a real number here.
void CANSH_BRIDGE_DetectorReading(i_t p_ChannelId, r_t p_ProcessedSignal, i_t p_RawSignal, i_t p_Sensitivity, bool p_TempLimitActive, i_t p_Timestamp) { HDW_CAN_DetectorReading(p_ChannelId, p_ProcessedSignal, p_RawSignal, p_Sensitivity, p_TempLimitActive, p_Timestamp); }

// Twelve of the arguments are bools, so two exchanged names would compile without complaint; keep
// both lists in the same alphabetical order.
void CANSH_BRIDGE_ChannelState(i_t p_ChannelId, bool p_ColumnDetectorTLReady, bool p_ColumnTempReady, bool p_DetectorReady, bool p_InjectorColumnTLReady, bool p_InjectorTempReady, bool p_PressureReady, i_t p_RampNumber, i_t p_ReadyState, bool p_Supply10Vready, bool p_Supply48Vready, bool p_Supply5Vready, bool p_Supply5VrefReady, bool p_SupplyHeaterReady, bool p_SupplyValveReady, i_t p_TimeSinceInjection) { HDW_CAN_ChannelState(p_ChannelId, p_ColumnDetectorTLReady, p_ColumnTempReady, p_DetectorReady, p_InjectorColumnTLReady, p_InjectorTempReady, p_PressureReady, p_RampNumber, p_ReadyState, p_Supply10Vready, p_Supply48Vready, p_Supply5Vready, p_Supply5VrefReady, p_SupplyHeaterReady, p_SupplyValveReady, p_TimeSinceInjection); }

// The heater and difference values stay in the raw units of the message; no scaling happens
// between decoder and hardware domain.
void CANSH_BRIDGE_ColumnHeater(i_t p_ChannelId, i_t p_FanPWM, i_t p_HeaterPWM, i_t p_HeaterPWMdifference, i_t p_Setpoint, i_t p_Temp, i_t p_TempDifference) { HDW_CAN_ColumnHeater(p_ChannelId, p_FanPWM, p_HeaterPWM, p_HeaterPWMdifference, p_Setpoint, p_Temp, p_TempDifference); }

void CANSH_BRIDGE_InjectorHeater(i_t p_AmbientTemp, i_t p_ChannelId, i_t p_HeaterPWM, i_t p_Setpoint, i_t p_Temp) { HDW_CAN_InjectorHeater(p_AmbientTemp, p_ChannelId, p_HeaterPWM, p_Setpoint, p_Temp); }

void CANSH_BRIDGE_PressureControl(i_t p_ChannelId, bool p_FlushValveActive, i_t p_HeadPressure, i_t p_InValvePWM, i_t p_OutValvePWM, i_t p_PressureSetpoint) { HDW_CAN_PressureControl(p_ChannelId, p_FlushValveActive, p_HeadPressure, p_InValvePWM, p_OutValvePWM, p_PressureSetpoint); }

void CANSH_BRIDGE_InjColHeater(i_t p_ChannelId, i_t p_InjectorColumnTransferPWM, i_t p_InjectorColumnTransferSetpoint, i_t p_InjectorColumnTransferTemp) { HDW_CAN_InjColHeater(p_ChannelId, p_InjectorColumnTransferPWM, p_InjectorColumnTransferSetpoint, p_InjectorColumnTransferTemp); }

void CANSH_BRIDGE_ColDetHeater(i_t p_ChannelId, i_t p_ColumnDetectorTransferPWM, i_t p_ColumnDetectorTransferSetpoint, i_t p_ColumnDetectorTransferTemp) { HDW_CAN_ColDetHeater(p_ChannelId, p_ColumnDetectorTransferPWM, p_ColumnDetectorTransferSetpoint, p_ColumnDetectorTransferTemp); }

void CANSH_BRIDGE_DetectorDiagnostic(i_t p_AutoZeroValue, i_t p_ChannelId, i_t p_Current, i_t p_NegativeExcitation, i_t p_PositiveExcitation) { HDW_CAN_DetectorDiagnostic(p_AutoZeroValue, p_ChannelId, p_Current, p_NegativeExcitation, p_PositiveExcitation); }

// ChannelId is the fourth argument on both sides, so code written after the channel-first
// forwarders would not fit.
void CANSH_BRIDGE_DetectorDiagnostic2(i_t p_CalibFailureADC, i_t p_CalibFailurePhase, i_t p_CalibRetries, i_t p_ChannelId, i_t p_ExcitationVoltage) { HDW_CAN_DetectorDiagnostic2(p_CalibFailureADC, p_CalibFailurePhase, p_CalibRetries, p_ChannelId, p_ExcitationVoltage); }

void CANSH_BRIDGE_DetectorDiagnostic3(i_t p_ChannelId, bool p_DetectorAutoZeroEnabled, bool p_DetectorSimActive, bool p_InvertSignal, bool p_PowerState) { HDW_CAN_DetectorDiagnostic3(p_ChannelId, p_DetectorAutoZeroEnabled, p_DetectorSimActive, p_InvertSignal, p_PowerState); }

void CANSH_BRIDGE_Supplies1(i_t p_ChannelId, i_t p_Reference0V, i_t p_Reference10V, i_t p_Reference5V, i_t p_Supply5V) { HDW_CAN_Supplies1(p_ChannelId, p_Reference0V, p_Reference10V, p_Reference5V, p_Supply5V); }

void CANSH_BRIDGE_Supplies2(i_t p_ChannelId, i_t p_Supply48V, i_t p_Supply5V25, i_t p_SupplyHeater, i_t p_SupplyValve) { HDW_CAN_Supplies2(p_ChannelId, p_Supply48V, p_Supply5V25, p_SupplyHeater, p_SupplyValve); }

void CANSH_BRIDGE_Supplies3(i_t p_AMI48V, i_t p_AMIAnalogGnd, i_t p_AMIVCallHigh, i_t p_AMIVCallLow, i_t p_ChannelId) { HDW_CAN_Supplies3(p_AMI48V, p_AMIAnalogGnd, p_AMIVCallHigh, p_AMIVCallLow, p_ChannelId); }

void CANSH_BRIDGE_MethodTimes(i_t p_BackflushTime, i_t p_ChannelId, i_t p_InjectionTime, i_t p_PostSwitchValveTime, i_t p_RunTime) { HDW_CAN_MethodTimes(p_BackflushTime, p_ChannelId, p_InjectionTime, p_PostSwitchValveTime, p_RunTime); }

// The parameters match those of the outgoing SetMethodSetpoints operation in name and order, which
// makes what was sent and what a board reports easy to compare.
void CANSH_BRIDGE_MethodSetpoints(i_t p_ChannelId, i_t p_ColumnDetectorTLSetpoint, i_t p_ColumnTempSetpointInitial, bool p_ContinuousFlowEnabled, bool p_DetectorEnabled, bool p_DetectorInvertSignal, i_t p_DetectorSensitivity, bool p_DetectorSimulateSignal, i_t p_InitialPressureSetpoint, i_t p_InjectorColumnTLSetpoint, i_t p_InjectorSetpoint, bool p_PressureRamp, i_t p_TemperatureRampCount) { HDW_CAN_MethodSetpoints(p_ChannelId, p_ColumnDetectorTLSetpoint, p_ColumnTempSetpointInitial, p_ContinuousFlowEnabled, p_DetectorEnabled, p_DetectorInvertSignal, p_DetectorSensitivity, p_DetectorSimulateSignal, p_InitialPressureSetpoint, p_InjectorColumnTLSetpoint, p_InjectorSetpoint, p_PressureRamp, p_TemperatureRampCount); }

void CANSH_BRIDGE_MethodPressureRamp(i_t p_ChannelId, i_t p_InitialHoldtime, i_t p_RampRate, i_t p_Setpoint) { HDW_CAN_MethodPressureRamp(p_ChannelId, p_InitialHoldtime, p_RampRate, p_Setpoint); }

// p_holdtime follows the field's lower-case spelling and is last for that reason.
void CANSH_BRIDGE_MethodTemperatureRamp(i_t p_ChannelId, i_t p_Index, i_t p_RampRate, i_t p_Setpoint, i_t p_holdtime) { HDW_CAN_MethodTemperatureRamp(p_ChannelId, p_Index, p_RampRate, p_Setpoint, p_holdtime); }

void CANSH_BRIDGE_MethodPressureCalcTimes(i_t p_CalculatedFinalTime, i_t p_CalculatedRiseTime, i_t p_ChannelId) { HDW_CAN_MethodPressureCalcTimes(p_CalculatedFinalTime, p_CalculatedRiseTime, p_ChannelId); }

void CANSH_BRIDGE_MethodSystemTimes(i_t p_ChannelId, i_t p_EquilibrationTime, i_t p_PressurizingTime, i_t p_SamplingTime) { HDW_CAN_MethodSystemTimes(p_ChannelId, p_EquilibrationTime, p_PressurizingTime, p_SamplingTime); }

void CANSH_BRIDGE_HandshakeResponse(i_t p_ChannelId) { HDW_CAN_HandshakeResponse(p_ChannelId); }

// A negative answer is forwarded like a positive one; the receiver has to look at p_ReceivedOk
// itself.
void CANSH_BRIDGE_MethodReceived(i_t p_ChannelId, i_t p_ErrorNumber, i_t p_PressureCalculatedFinalTime, i_t p_PressureCalculatedRampTime, bool p_ReceivedOk) { HDW_CAN_MethodReceived(p_ChannelId, p_ErrorNumber, p_PressureCalculatedFinalTime, p_PressureCalculatedRampTime, p_ReceivedOk); }

void CANSH_BRIDGE_OpenLoopReceived(i_t p_ChannelId, bool p_ReceivedOk) { HDW_CAN_OpenLoopReceived(p_ChannelId, p_ReceivedOk); }

// The channel, setting and zone are forwarded with the flag, so the receiver can match the answer
// to its request.
void CANSH_BRIDGE_SettingReceived(i_t p_ChannelId, bool p_ReceivedOk, i_t p_Setting, i_t p_Zone) { HDW_CAN_SettingReceived(p_ChannelId, p_ReceivedOk, p_Setting, p_Zone); }

void CANSH_BRIDGE_SettingValue(i_t p_ChannelId, i_t p_Setting, i_t p_Value, i_t p_Zone) { HDW_CAN_SettingValue(p_ChannelId, p_Setting, p_Value, p_Zone); }

// The argument after the channel is the EDS number and not the flag, in contrast to
// SettingReceived above.
void CANSH_BRIDGE_EDSSettingReceived(i_t p_ChannelId, i_t p_EDS, bool p_ReceivedOk, i_t p_Setting) { HDW_CAN_EDSSettingReceived(p_ChannelId, p_EDS, p_ReceivedOk, p_Setting); }

void CANSH_BRIDGE_EDSContentValue(i_t p_ChannelId, i_t p_EDS, i_t p_Setting, i_t p_Value) { HDW_CAN_EDSContentValue(p_ChannelId, p_EDS, p_Setting, p_Value); }

void CANSH_BRIDGE_AdcResponse(i_t p_ADCID, i_t p_ADCValue, i_t p_ChannelId) { HDW_CAN_AdcResponse(p_ADCID, p_ADCValue, p_ChannelId); }
