/*
 * Describes the CAN messages as constant tables and converts between a message's field values and
 * its eight data bytes. Each message type points to an array of bit fields, and pack and unpack
 * walk that array in order, so entry i of a values array belongs to entry i of the field table.
 * Reordering a table therefore changes what callers must pass or index, even if no bit moves. The
 * two pointer lists at the end gather the outgoing and incoming types, and the byte helpers keep
 * the wire order independent of the host.
 */
#include "CanMessageSet.h"

#include <cstring>

namespace cansh {

// Table order is CleaningTime, StatusRequest, ChannelId. With the values 10, 2 and 3, W0 is 10 | 2
// << 8 | 3 << 12 = 0x320A, so the data bytes start 0A 32 and the other six are 0.
const CanField koutFieldsStatusRequest[] = {{"CleaningTime", 0, 0, 8, false}, {"StatusRequest", 0, 8, 4, false}, {"ChannelId", 0, 12, 3, false}};
// The last number is the length of the field array, written by hand here and in the other types.
// It must change together with the array, because pack and unpack loop up to it and callers size
// their value arrays by it.
const CanMessageType kOutStatusRequest = {"StatusRequest", 1, false, koutFieldsStatusRequest, 3};

// ChannelId sits last, above the one-bit FlushValveOpen. An open flush valve on channel 2 gives 1
// << 24 | 2 << 25 = 0x05000000 in W1, on top of the three PWM bytes below.
const CanField koutFieldsOpenLoopControl[] = {{"ColumnHeaterPWM", 0, 0, 8, false}, {"InjectorHeaterPWM", 0, 8, 8, false}, {"InjectorColumnTLHeaterPWM", 0, 16, 8, false}, {"ColumnDetectorTLHeaterPWM", 0, 24, 8, false}, {"InValvePWM", 1, 0, 8, false}, {"OutValvePWM", 1, 8, 8, false}, {"FanPWM", 1, 16, 8, false}, {"FlushValveOpen", 1, 24, 1, false}, {"ChannelId", 1, 25, 3, false}};
const CanMessageType kOutOpenLoopControl = {"OpenLoopControl", 2, false, koutFieldsOpenLoopControl, 9};

const CanField koutFieldsRequestMethod[] = {{"ChannelId", 0, 0, 3, false}};
const CanMessageType kOutRequestMethod = {"RequestMethod", 3, false, koutFieldsRequestMethod, 1};

// Has no fields, so the null table is never read: the loop in pack runs zero times and the payload
// is eight zero bytes.
const CanMessageType kOutHandshakeStart = {"HandshakeStart", 4, false, nullptr, 0};

// Channel 2 with PowerSlot set packs to 2 | 1 << 3 = 0x0A in the first byte.
const CanField koutFieldsHandshakeEnd[] = {{"ChannelId", 0, 0, 3, false}, {"PowerSlot", 0, 3, 1, false}};
const CanMessageType kOutHandshakeEnd = {"HandshakeEnd", 5, false, koutFieldsHandshakeEnd, 2};

// The first three fields fill W0 exactly (3 + 14 + 15 bits), so none can grow without moving to
// another word. BackflushValveTime reaches at most 16383 and InjectValveTime 32767, while the two
// times in W1 reach 65535.
const CanField koutFieldsOverrideSolenoids[] = {{"ChannelId", 0, 0, 3, false}, {"BackflushValveTime", 0, 3, 14, false}, {"InjectValveTime", 0, 17, 15, false}, {"SampleValveTime", 1, 0, 16, false}, {"SwitchValveTime", 1, 16, 16, false}};
const CanMessageType kOutOverrideSolenoids = {"OverrideSolenoids", 6, false, koutFieldsOverrideSolenoids, 5};

// RunTime and PostSwitchValveTime hold up to 8191, InjectionTime up to 1023 and BackflushTime up
// to 1048575. A larger value is not clamped but loses its high bits: a RunTime of 8192 would go
// out as 0.
const CanField koutFieldsSetMethodTimes[] = {{"ChannelId", 0, 0, 3, false}, {"RunTime", 0, 3, 13, false}, {"PostSwitchValveTime", 0, 16, 13, false}, {"InjectionTime", 1, 0, 10, false}, {"BackflushTime", 1, 10, 20, false}};
const CanMessageType kOutSetMethodTimes = {"SetMethodTimes", 10, false, koutFieldsSetMethodTimes, 5};

// The 9-bit setpoints end at 511 and TemperatureRampCount at 63. Bit 15 of W1 belongs to no field
// and goes out as 0.
const CanField koutFieldsSetMethodSetpoints[] = {{"ChannelId", 0, 0, 3, false}, {"InjectorSetpoint", 0, 3, 9, false}, {"InjectorColumnTLSetpoint", 0, 12, 9, false}, {"ColumnDetectorTLSetpoint", 0, 21, 9, false}, {"DetectorEnabled", 0, 30, 1, false}, {"ContinuousFlowEnabled", 0, 31, 1, false}, {"ColumnTempSetpointInitial", 1, 0, 9, false}, {"DetectorSensitivity", 1, 9, 4, false}, {"DetectorInvertSignal", 1, 13, 1, false}, {"DetectorSimulateSignal", 1, 14, 1, false}, {"InitialPressureSetpoint", 1, 16, 9, false}, {"PressureRamp", 1, 25, 1, false}, {"TemperatureRampCount", 1, 26, 6, false}};
const CanMessageType kOutSetMethodSetpoints = {"SetMethodSetpoints", 11, false, koutFieldsSetMethodSetpoints, 13};

const CanField koutFieldsSetMethodPressureRamp[] = {{"ChannelId", 0, 0, 3, false}, {"Setpoint", 0, 3, 9, false}, {"RampRate", 0, 12, 9, false}, {"InitialHoldtime", 0, 21, 9, false}};
const CanMessageType kOutSetMethodPressureRamp = {"SetMethodPressureRamp", 12, false, koutFieldsSetMethodPressureRamp, 4};

// Index has 6 bits, the same width as TemperatureRampCount in SetMethodSetpoints. RampRate is the
// signed field here, from -256 to 255, so that a ramp can also fall.
const CanField koutFieldsSetMethodTemperatureRamp[] = {{"ChannelId", 0, 0, 3, false}, {"Index", 0, 3, 6, false}, {"Setpoint", 0, 9, 9, false}, {"RampRate", 0, 18, 9, true}, {"Holdtime", 1, 0, 9, false}};
const CanMessageType kOutSetMethodTemperatureRamp = {"SetMethodTemperatureRamp", 13, false, koutFieldsSetMethodTemperatureRamp, 5};

const CanField koutFieldsSetMethodSystemTimes[] = {{"ChannelId", 0, 0, 3, false}, {"EquilibrationTime", 0, 3, 13, false}, {"PressurizingTime", 0, 16, 13, false}, {"SamplingTime", 1, 0, 8, false}};
const CanMessageType kOutSetMethodSystemTimes = {"SetMethodSystemTimes", 14, false, koutFieldsSetMethodSystemTimes, 4};

// Value takes the whole of W0, which pushes the addressing fields into W1. Setting 18, channel 2
// and zone 3 give 18 | 2 << 16 | 3 << 19 = 0x001A0012 there.
const CanField koutFieldsUpdateSetting[] = {{"Value", 0, 0, 32, false}, {"Setting", 1, 0, 16, false}, {"ChannelId", 1, 16, 3, false}, {"Zone", 1, 19, 4, false}};
const CanMessageType kOutUpdateSetting = {"UpdateSetting", 20, false, koutFieldsUpdateSetting, 4};

// Carries the same addressing fields at the same bit offsets as UpdateSetting, but in W0, since
// there is no value to send.
const CanField koutFieldsGetSetting[] = {{"Setting", 0, 0, 16, false}, {"ChannelId", 0, 16, 3, false}, {"Zone", 0, 19, 4, false}};
const CanMessageType kOutGetSetting = {"GetSetting", 21, false, koutFieldsGetSetting, 3};

const CanField koutFieldsRequestAdcValue[] = {{"AdcID", 0, 0, 16, false}, {"ChannelID", 0, 16, 3, false}};
const CanMessageType kOutRequestAdcValue = {"RequestAdcValue", 22, false, koutFieldsRequestAdcValue, 2};

// Bit for bit the layout of UpdateSetting, with EDS in the place of Zone; only the identifier
// tells the two apart on the bus.
const CanField koutFieldsUpdateEDSContent[] = {{"Value", 0, 0, 32, false}, {"Setting", 1, 0, 16, false}, {"ChannelId", 1, 16, 3, false}, {"EDS", 1, 19, 4, false}};
const CanMessageType kOutUpdateEDSContent = {"UpdateEDSContent", 23, false, koutFieldsUpdateEDSContent, 4};

const CanField koutFieldsGetEDSContent[] = {{"Setting", 0, 0, 16, false}, {"ChannelId", 0, 16, 3, false}, {"EDS", 0, 19, 4, false}};
const CanMessageType kOutGetEDSContent = {"GetEDSContent", 24, false, koutFieldsGetEDSContent, 3};

// ProcessedSignal is an IEEE single carried as 32 raw bits, so the unpacked integer means nothing
// until it has gone through asFloat. Timestamp has just 4 bits and covers 0 to 15.
const CanField kinFieldsDetectorReading[] = {{"ProcessedSignal", 0, 0, 32, false}, {"RawSignal", 1, 0, 24, false}, {"Sensitivity", 1, 24, 3, false}, {"TempLimitActive", 1, 27, 1, false}, {"Timestamp", 1, 28, 4, false}};
const CanMessageType kInDetectorReading = {"DetectorReading", 100, false, kinFieldsDetectorReading, 5};

// Bit 14 of W0 and bits 25 to 31 belong to no field and are ignored by unpack. The gap at 14 is
// why Supply10Vready starts at 15 and not directly after Supply5VrefReady.
const CanField kinFieldsChannelState[] = {{"Rampnumber", 0, 0, 8, false}, {"ReadyState", 0, 8, 4, false}, {"Supply5Vready", 0, 12, 1, false}, {"Supply5VrefReady", 0, 13, 1, false}, {"Supply10Vready", 0, 15, 1, false}, {"SupplyHeaterReady", 0, 16, 1, false}, {"SupplyValveReady", 0, 17, 1, false}, {"Supply48Vready", 0, 18, 1, false}, {"PressureReady", 0, 19, 1, false}, {"InjectorTempReady", 0, 20, 1, false}, {"ColumnTempReady", 0, 21, 1, false}, {"InjectorColumnTLReady", 0, 22, 1, false}, {"ColumnDetectorTLReady", 0, 23, 1, false}, {"DetectorReady", 0, 24, 1, false}, {"TimeSinceInjection", 1, 0, 32, false}};
const CanMessageType kInChannelState = {"ChannelState", 120, false, kinFieldsChannelState, 15};

// The two differences are signed 7-bit numbers, -64 to 63, squeezed between a 17-bit and an 8-bit
// field so that each word is exactly full.
const CanField kinFieldsColumnHeater[] = {{"Temp", 0, 0, 17, false}, {"TempDifference", 0, 17, 7, true}, {"HeaterPWM", 0, 24, 8, false}, {"Setpoint", 1, 0, 17, false}, {"HeaterPWMdifference", 1, 17, 7, true}, {"FanPWM", 1, 24, 8, false}};
const CanMessageType kInColumnHeater = {"ColumnHeater", 140, true, kinFieldsColumnHeater, 6};

// The temperatures and the setpoint are signed: 17 bits span -65536 to 65535, and the 15 bits of
// AmbientTemp span -16384 to 16383.
const CanField kinFieldsInjectorHeater[] = {{"Temp", 0, 0, 17, true}, {"AmbientTemp", 0, 17, 15, true}, {"HeaterPWM", 1, 0, 8, false}, {"Setpoint", 1, 8, 17, true}};
const CanMessageType kInInjectorHeater = {"InjectorHeater", 144, true, kinFieldsInjectorHeater, 4};

const CanField kinFieldsPressureControl[] = {{"InValvePWM", 0, 0, 8, false}, {"HeadPressure", 0, 8, 20, false}, {"OutValvePWM", 1, 0, 8, false}, {"PressureSetpoint", 1, 8, 20, false}, {"FlushValveActive", 1, 28, 1, false}};
const CanMessageType kInPressureControl = {"PressureControl", 148, true, kinFieldsPressureControl, 5};

// Shares its bit layout with ColDetHeater below, so a change to one of these two tables does not
// carry over to the other.
const CanField kinFieldsInjColHeater[] = {{"InjectorColumnTransferTemp", 0, 0, 17, true}, {"InjectorColumnTransferPWM", 1, 0, 8, false}, {"InjectorColumnTransferSetpoint", 1, 8, 17, true}};
const CanMessageType kInInjColHeater = {"InjColHeater", 152, true, kinFieldsInjColHeater, 3};

const CanField kinFieldsColDetHeater[] = {{"ColumnDetectorTransferTemp", 0, 0, 17, true}, {"ColumnDetectorTransferPWM", 1, 0, 8, false}, {"ColumnDetectorTransferSetpoint", 1, 8, 17, true}};
const CanMessageType kInColDetHeater = {"ColDetHeater", 156, true, kinFieldsColDetHeater, 3};

// W1 is split 18 to 14, giving Current a range of -131072 to 131071 and AutoZeroValue -8192 to
// 8191.
const CanField kinFieldsDetectorDiagnostic[] = {{"PositiveExcitation", 0, 0, 16, true}, {"NegativeExcitation", 0, 16, 16, true}, {"Current", 1, 0, 18, true}, {"AutoZeroValue", 1, 18, 14, true}};
const CanMessageType kInDetectorDiagnostic = {"DetectorDiagnostic", 180, true, kinFieldsDetectorDiagnostic, 4};

const CanField kinFieldsDetectorDiagnostic2[] = {{"ExcitationVoltage", 0, 0, 24, true}, {"CalibFailurePhase", 0, 24, 8, false}, {"CalibRetries", 1, 0, 8, false}, {"CalibFailureADC", 1, 8, 24, false}};
const CanMessageType kInDetectorDiagnostic2 = {"DetectorDiagnostic2", 184, true, kinFieldsDetectorDiagnostic2, 4};

const CanField kinFieldsDetectorDiagnostic3[] = {{"DetectorAutoZeroEnabled", 0, 0, 1, false}, {"DetectorSimActive", 0, 1, 1, false}, {"InvertSignal", 0, 2, 1, false}, {"PowerState", 0, 3, 1, false}};
const CanMessageType kInDetectorDiagnostic3 = {"DetectorDiagnostic3", 188, true, kinFieldsDetectorDiagnostic3, 4};

// Reference0V alone is signed, as a reading around zero can fall below it. The other three use the
// full 0 to 65535.
const CanField kinFieldsSupplies1[] = {{"Supply5V", 0, 0, 16, false}, {"Reference10V", 0, 16, 16, false}, {"Reference5V", 1, 0, 16, false}, {"Reference0V", 1, 16, 16, true}};
const CanMessageType kInSupplies1 = {"Supplies1", 192, false, kinFieldsSupplies1, 4};

const CanField kinFieldsSupplies2[] = {{"SupplyValve", 0, 0, 16, false}, {"Supply5V25", 0, 16, 16, false}, {"Supply48V", 1, 0, 16, false}, {"SupplyHeater", 1, 16, 16, false}};
const CanMessageType kInSupplies2 = {"Supplies2", 196, true, kinFieldsSupplies2, 4};

const CanField kinFieldsSupplies3[] = {{"AMIAnalogGnd", 0, 0, 16, true}, {"AMIVCallLow", 0, 16, 16, false}, {"AMI48V", 1, 0, 16, false}, {"AMIVCallHigh", 1, 16, 16, false}};
const CanMessageType kInSupplies3 = {"Supplies3", 200, true, kinFieldsSupplies3, 4};

// Incoming messages have no ChannelId field because the identifier itself tells the channel. The
// fields of W0 thus start three bits lower than in the outgoing SetMethodTimes.
const CanField kinFieldsMethodTimes[] = {{"RunTime", 0, 0, 13, false}, {"PostSwitchValveTime", 0, 13, 13, false}, {"InjectionTime", 1, 0, 10, false}, {"BackflushTime", 1, 10, 20, false}};
const CanMessageType kInMethodTimes = {"MethodTimes", 400, false, kinFieldsMethodTimes, 4};

// The setpoints keep the offsets they have in SetMethodSetpoints; bits 1 and 2, part of ChannelId
// there, hold the invert and simulate flags here. DetectorSensitivity is read over 7 bits, 9 to
// 15, against 4 in the outgoing message, so the two tables can't be swapped.
const CanField kinFieldsMethodSetpoints[] = {{"DetectorInvertSignal", 0, 1, 1, false}, {"DetectorSimulateSignal", 0, 2, 1, false}, {"InjectorSetpoint", 0, 3, 9, false}, {"InjectorColumnTLSetpoint", 0, 12, 9, false}, {"ColumnDetectorTLSetpoint", 0, 21, 9, false}, {"DetectorEnabled", 0, 30, 1, false}, {"ContinuousFlowEnabled", 0, 31, 1, false}, {"ColumnTempSetpointInitial", 1, 0, 9, false}, {"DetectorSensitivity", 1, 9, 7, false}, {"InitialPressureSetpoint", 1, 16, 9, false}, {"PressureRamp", 1, 25, 1, false}, {"TemperatureRampCount", 1, 26, 6, false}};
const CanMessageType kInMethodSetpoints = {"MethodSetpoints", 404, false, kinFieldsMethodSetpoints, 12};

// InitialHoldtime has 16 bits here against 9 in the outgoing SetMethodPressureRamp.
const CanField kinFieldsMethodPressureRamp[] = {{"Setpoint", 0, 0, 9, false}, {"RampRate", 0, 9, 9, false}, {"InitialHoldtime", 1, 0, 16, false}};
const CanMessageType kInMethodPressureRamp = {"MethodPressureRamp", 408, false, kinFieldsMethodPressureRamp, 3};

const CanField kinFieldsMethodTemperatureRamp[] = {{"Index", 0, 0, 6, false}, {"Setpoint", 0, 6, 9, false}, {"RampRate", 0, 15, 9, true}, {"holdtime", 1, 0, 16, false}};
const CanMessageType kInMethodTemperatureRamp = {"MethodTemperatureRamp", 412, false, kinFieldsMethodTemperatureRamp, 4};

const CanField kinFieldsMethodPressureCalcTimes[] = {{"CalculatedRiseTime", 0, 0, 24, false}, {"CalculatedFinalTime", 1, 0, 24, false}};
const CanMessageType kInMethodPressureCalcTimes = {"MethodPressureCalcTimes", 416, false, kinFieldsMethodPressureCalcTimes, 2};

const CanField kinFieldsMethodSystemTimes[] = {{"EquilibrationTime", 0, 0, 13, false}, {"PressurizingTime", 0, 13, 13, false}, {"SamplingTime", 1, 0, 8, false}};
const CanMessageType kInMethodSystemTimes = {"MethodSystemTimes", 420, false, kinFieldsMethodSystemTimes, 3};

// Has no payload fields; the identifier, and with it the channel, is the whole content.
const CanMessageType kInHandshakeResponse = {"HandshakeResponse", 436, false, nullptr, 0};

const CanField kinFieldsMethodReceived[] = {{"ReceivedOk", 0, 0, 1, false}, {"PressureCalculatedRampTime", 0, 1, 15, false}, {"PressureCalculatedFinalTime", 0, 16, 16, false}, {"ErrorNumber", 1, 0, 4, false}};
const CanMessageType kInMethodReceived = {"MethodReceived", 440, false, kinFieldsMethodReceived, 4};

const CanField kinFieldsOpenLoopReceived[] = {{"ReceivedOk", 0, 0, 1, false}};
const CanMessageType kInOpenLoopReceived = {"OpenLoopReceived", 444, false, kinFieldsOpenLoopReceived, 1};

const CanField kinFieldsSettingReceived[] = {{"Setting", 0, 0, 16, false}, {"ReceivedOk", 0, 16, 1, false}, {"Zone", 0, 17, 4, false}};
const CanMessageType kInSettingReceived = {"SettingReceived", 448, false, kinFieldsSettingReceived, 3};

// Value fills the word, so the signed mark changes nothing in unpack: sign extension applies only
// below 32 bits.
const CanField kinFieldsSettingValue[] = {{"Value", 0, 0, 32, true}, {"Setting", 1, 0, 16, false}, {"Zone", 1, 16, 4, false}};
const CanMessageType kInSettingValue = {"SettingValue", 452, false, kinFieldsSettingValue, 3};

const CanField kinFieldsEDSSettingReceived[] = {{"Setting", 0, 0, 16, false}, {"ReceivedOk", 0, 16, 1, false}, {"EDS", 0, 17, 4, false}};
const CanMessageType kInEDSSettingReceived = {"EDSSettingReceived", 456, false, kinFieldsEDSSettingReceived, 3};

const CanField kinFieldsEDSContentValue[] = {{"Value", 0, 0, 32, true}, {"Setting", 1, 0, 16, false}, {"EDS", 1, 16, 4, false}};
const CanMessageType kInEDSContentValue = {"EDSContentValue", 460, false, kinFieldsEDSContentValue, 3};

const CanField kinFieldsMessage[] = {{"Value", 0, 0, 32, false}, {"MessageId", 1, 0, 11, false}, {"Domain", 1, 11, 2, false}, {"Zone", 1, 13, 4, false}};
const CanMessageType kInMessage = {"Message", 600, false, kinFieldsMessage, 4};

const CanField kinFieldsAdcResponse[] = {{"ADCID", 0, 0, 16, false}, {"ADCValue", 1, 0, 24, false}};
const CanMessageType kInAdcResponse = {"AdcResponse", 900, false, kinFieldsAdcResponse, 2};

// Ordered by ascending identifier. A new outgoing type must be added here by hand, or code that
// walks this list will not see it.
const CanMessageType* const kOutgoing[] = {
    &kOutStatusRequest,
    &kOutOpenLoopControl,
    &kOutRequestMethod,
    &kOutHandshakeStart,
    &kOutHandshakeEnd,
    &kOutOverrideSolenoids,
    &kOutSetMethodTimes,
    &kOutSetMethodSetpoints,
    &kOutSetMethodPressureRamp,
    &kOutSetMethodTemperatureRamp,
    &kOutSetMethodSystemTimes,
    &kOutUpdateSetting,
    &kOutGetSetting,
    &kOutRequestAdcValue,
    &kOutUpdateEDSContent,
    &kOutGetEDSContent,
};
// Has to be computed here, where the array's size is known; the header declares the list without a
// length, so sizeof can't be used on it elsewhere.
const std::size_t kOutgoingCount = sizeof kOutgoing / sizeof kOutgoing[0];
// Ordered by ascending base identifier. Neighbouring bases lie at least 4 apart, so the four
// identifiers of one message, such as 140 to 143, never run into the next at 144. A new base must
// keep that distance.
const CanMessageType* const kIncoming[] = {
    &kInDetectorReading,
    &kInChannelState,
    &kInColumnHeater,
    &kInInjectorHeater,
    &kInPressureControl,
    &kInInjColHeater,
    &kInColDetHeater,
    &kInDetectorDiagnostic,
    &kInDetectorDiagnostic2,
    &kInDetectorDiagnostic3,
    &kInSupplies1,
    &kInSupplies2,
    &kInSupplies3,
    &kInMethodTimes,
    &kInMethodSetpoints,
    &kInMethodPressureRamp,
    &kInMethodTemperatureRamp,
    &kInMethodPressureCalcTimes,
    &kInMethodSystemTimes,
    &kInHandshakeResponse,
    &kInMethodReceived,
    &kInOpenLoopReceived,
    &kInSettingReceived,
    &kInSettingValue,
    &kInEDSSettingReceived,
    &kInEDSContentValue,
    &kInMessage,
    &kInAdcResponse,
};
const std::size_t kIncomingCount = sizeof kIncoming / sizeof kIncoming[0];

namespace {

// Returns a number with the lowest width bits set, for example 7 for 3. The full word is handled
// apart because shifting a 32-bit value by 32 is undefined in C++.
std::uint32_t mask(unsigned width) { return width >= 32 ? 0xFFFFFFFFu : ((1u << width) - 1u); }

// Builds the word from single bytes, so it needs neither alignment nor a little-endian host. Each
// byte is widened to unsigned before the shift, since a byte of 0x80 or more moved up by 24 would
// overflow a signed int.
std::uint32_t word(const std::uint8_t* data, unsigned w) {
  const std::uint8_t* p = data + 4 * w;
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Inverse of word: byte i receives bits 8 * i to 8 * i + 7, the lowest byte first.
void putWord(std::uint8_t* data, unsigned w, std::uint32_t value) {
  for (unsigned i = 0; i < 4; ++i) data[4 * w + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

// Expects one value per field in table order and writes all eight bytes of data, including for a
// message that uses only W0. The values pointer may be null if the type has no fields.
void pack(const CanMessageType& type, const i_t* values, std::uint8_t* data) {
  // Must start at zero, as fields are only ORed in and unused bits keep this value.
  std::uint32_t words[2] = {0, 0};
  for (std::size_t i = 0; i < type.fieldCount; ++i) {
    const CanField& f = type.fields[i];
    // The mask keeps a value from spilling into its neighbours: 9 in a 3-bit field becomes 1. It
    // also cuts negatives to their width, so a RampRate of -5 becomes 0x1FB, and shifted by 18
    // gives 0x07EC0000. ORing relies on the fields of a type not overlapping.
    words[f.word] |= (static_cast<std::uint32_t>(values[i]) & mask(f.width)) << f.lo;
  }
  putWord(data, 0, words[0]);
  putWord(data, 1, words[1]);
}

// Reads eight bytes and writes fieldCount values, so the caller's array must be at least that
// long. It does not know the identifier; the caller must choose the matching type.
void unpack(const CanMessageType& type, const std::uint8_t* data, i_t* values) {
  const std::uint32_t words[2] = {word(data, 0), word(data, 1)};
  for (std::size_t i = 0; i < type.fieldCount; ++i) {
    const CanField& f = type.fields[i];
    std::uint32_t v = (words[f.word] >> f.lo) & mask(f.width);
    // Fills the bits above the field with ones if its top bit is set. A 7-bit 0x7D has bit 6 set
    // and becomes 0xFFFFFFFD, which is -3 in 32-bit two's complement; 0x3D stays 61.
    if (f.isSigned && f.width < 32 && (v & (1u << (f.width - 1)))) v |= ~mask(f.width);
    values[i] = static_cast<i_t>(v);
  }
}

// Reinterprets the bits instead of converting the number: 0x3F800000 gives 1.0, not 1065353216.
r_t asFloat(i_t bits) {
  float f;
  const std::uint32_t u = static_cast<std::uint32_t>(bits);
  // Copying the bytes is the well-defined way to do this; reading the integer through a float
  // pointer would break the aliasing rules.
  std::memcpy(&f, &u, sizeof f);
  return static_cast<r_t>(f);
}

}  // namespace cansh
