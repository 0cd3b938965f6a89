#pragma once
// IEventControl: a session's front of the event engine. Each root creates one; the engine itself is
// shared by the thread and started by the client. Progress of an event is raised on the front that
// queued it.
#include "CEvent.h"
#include "ComObject.h"
#include "EventSource.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"

#include <array>
#include <cstdint>
#include <string>

class IInstrument;

// Source interface __IEventControl.
struct IEventControlEvents {
  virtual ~IEventControlEvents() = default;
  virtual void EventStarting(std::int32_t /*lEventID*/, const std::string& /*strEventName*/) {}
  virtual void EventCompleted(std::int32_t /*lEventID*/, std::int32_t /*lEventPriority*/, const EventData& /*vData*/) {}
  // lErrorResult is in/out: the result so far, and what the handler leaves is the result the
  // operation goes on with (a non-zero one after irBefore refuses the downloads that honour it).
  virtual void InteractionRequestExecEvent(std::int32_t /*lEventID*/, std::int32_t /*lInteractionRequest*/,
                                           std::int32_t& /*lErrorResult*/) {}
  virtual void UpdateInstrumentStatus() {}
  // The whole buffer of 1000 points goes with the count of those that are valid.
  virtual void AddChromDataPoint(std::int32_t /*lChannel*/, std::int32_t /*lNrOfPoints*/,
                                 const std::array<std::int32_t, mvMAX_BUFFER_DETECTOR_DATA>& /*lDataPoints*/) {}
};

class IEventControl : public ComObject {
 public:
  const MemberTable& memberTable() const override;
  EventSource<IEventControlEvents>& Events() { return events_; }

  bool Running() const;
  bool EnableInstumentStatusEvents() const;
  void EnableInstumentStatusEvents(bool value);
  std::int32_t UpdateIntervalInstrStat() const;
  void UpdateIntervalInstrStat(std::int32_t value);
  void Startup(const ComRef<IInstrument>& Instrument);
  void Shutdown();
  // Appends the event with this front as its caller. A priority outside 1-3 is run-time error 9
  // and queues nothing.
  std::int32_t AddEvent(std::int32_t lEventID, std::int32_t lEventPriority, const EventData& vData);

 private:
  EventSource<IEventControlEvents> events_;
};
