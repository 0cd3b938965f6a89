#pragma once
// The message set between the mainboard and the channel boards: for every message its identifier
// (outgoing) or base identifier (incoming, one per channel from base to base + 3) and its fields.
// W0 is data bytes 0-3 and W1 bytes 4-7, each little-endian; a field is a run of bits of one word.
#include <cstddef>
#include <cstdint>

#include "EscherTypes.h"

namespace cansh {

struct CanField {
  const char* name;
  std::uint8_t word;  // 0: W0, 1: W1
  std::uint8_t lo;    // lowest bit
  std::uint8_t width;
  bool isSigned;      // two's complement over the width
};

struct CanMessageType {
  const char* name;
  int id;          // outgoing: the identifier; incoming: the base identifier
  bool filtered;   // an unchanged payload from the same board is not passed on
  const CanField* fields;
  std::size_t fieldCount;
};

// Each value cut to its field's width; bits outside the fields are 0.
void pack(const CanMessageType& type, const i_t* values, std::uint8_t* data);
// Values in field order; signed fields sign-extended, bits outside the fields ignored.
void unpack(const CanMessageType& type, const std::uint8_t* data, i_t* values);
// The 32 bits of a word field read as an IEEE single.
r_t asFloat(i_t bits);

extern const CanMessageType kOutStatusRequest;
extern const CanMessageType kOutOpenLoopControl;
extern const CanMessageType kOutRequestMethod;
extern const CanMessageType kOutHandshakeStart;
extern const CanMessageType kOutHandshakeEnd;
extern const CanMessageType kOutOverrideSolenoids;
extern const CanMessageType kOutSetMethodTimes;
extern const CanMessageType kOutSetMethodSetpoints;
extern const CanMessageType kOutSetMethodPressureRamp;
extern const CanMessageType kOutSetMethodTemperatureRamp;
extern const CanMessageType kOutSetMethodSystemTimes;
extern const CanMessageType kOutUpdateSetting;
extern const CanMessageType kOutGetSetting;
extern const CanMessageType kOutRequestAdcValue;
extern const CanMessageType kOutUpdateEDSContent;
extern const CanMessageType kOutGetEDSContent;
extern const CanMessageType kInDetectorReading;
extern const CanMessageType kInChannelState;
extern const CanMessageType kInColumnHeater;
extern const CanMessageType kInInjectorHeater;
extern const CanMessageType kInPressureControl;
extern const CanMessageType kInInjColHeater;
extern const CanMessageType kInColDetHeater;
extern const CanMessageType kInDetectorDiagnostic;
extern const CanMessageType kInDetectorDiagnostic2;
extern const CanMessageType kInDetectorDiagnostic3;
extern const CanMessageType kInSupplies1;
extern const CanMessageType kInSupplies2;
extern const CanMessageType kInSupplies3;
extern const CanMessageType kInMethodTimes;
extern const CanMessageType kInMethodSetpoints;
extern const CanMessageType kInMethodPressureRamp;
extern const CanMessageType kInMethodTemperatureRamp;
extern const CanMessageType kInMethodPressureCalcTimes;
extern const CanMessageType kInMethodSystemTimes;
extern const CanMessageType kInHandshakeResponse;
extern const CanMessageType kInMethodReceived;
extern const CanMessageType kInOpenLoopReceived;
extern const CanMessageType kInSettingReceived;
extern const CanMessageType kInSettingValue;
extern const CanMessageType kInEDSSettingReceived;
extern const CanMessageType kInEDSContentValue;
extern const CanMessageType kInMessage;
extern const CanMessageType kInAdcResponse;
extern const CanMessageType* const kOutgoing[];
extern const std::size_t kOutgoingCount;
extern const CanMessageType* const kIncoming[];
extern const std::size_t kIncomingCount;

}  // namespace cansh
