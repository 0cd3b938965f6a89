#pragma once
// The integration event kinds: EventID n is sent as instrument parameter 1104 + n; the integrator
// knows each kind by an event code, an on/off kind by one code with its state. Shared by the
// event records and the integrator transfers, so the mapping is written once.
#include <array>
#include <cstdint>

struct IntegrationEventKind {
  std::int16_t eventId;
  const char* constant;  // the PEKR_IntEvents constant of parameter 1104 + eventId
  std::int32_t code;     // the integrator's event code
  // 1 the on kind and 0 the off kind of an on/off code; -1 a kind with no state.
  int state;
  bool takesValue;
};

namespace IntegrationEventKinds {

constexpr std::int32_t kEventTimeParameter = 1104;  // StartTime of every event, minutes
constexpr int kCount = 51;

const std::array<IntegrationEventKind, kCount>& All();
// The kind of an EventID 1-51; nullptr for any other.
const IntegrationEventKind* ById(std::int32_t eventId);
inline std::int32_t ParameterOf(std::int16_t eventId) { return kEventTimeParameter + eventId; }
// The EventID of an integrator code (with its state for on/off codes); 0 for a code no kind has.
std::int16_t EventIdOfCode(std::int32_t code, int state);

}  // namespace IntegrationEventKinds
