#pragma once
// The events of InstrumentLink's root object and event engine as the main window handles them.
// The engine calls these once it lands; until then the program and the tests call them directly.
#include <cstdint>
#include <string>

namespace workbench {

// Event numbers of the engine's queue that the frame reacts to.
constexpr std::int32_t kEvtEstablishConnection = 1;
constexpr std::int32_t kEvtBreakConnection = 2;
// lErrorResult of evtEstablishConnection: another client holds the instrument.
constexpr std::int32_t kAnotherClientConnected = 5;
// lInteractionRequest at the end of an event.
constexpr std::int32_t kEventEnd = -1;

class InstrumentEventSink {
 public:
  virtual ~InstrumentEventSink() = default;
  // Root object.
  virtual void Message(const std::string& text, std::int32_t buttons) = 0;
  virtual void ShutdownApplication() = 0;
  // Event engine.
  virtual void EventStarting(std::int32_t /*eventId*/) {}
  virtual void InteractionRequestExecEvent(std::int32_t eventId, std::int32_t interactionRequest,
                                           std::int32_t errorResult) = 0;
  virtual void EventCompleted(std::int32_t /*eventId*/, std::int32_t /*result*/) {}
  virtual void UpdateInstrumentStatus() = 0;
};

}  // namespace workbench
