#pragma once
// One queued event: what to do, its argument and the front that queued it (progress events are
// raised on that front). After the dispatch Data holds the event's 32-bit result.
#include "ComObject.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>
#include <variant>

class IEventControl;

// The tagged value of an event's argument: Null, a number, a text or an object reference (which
// stays a reference when copied).
using EventData = std::variant<std::monostate, std::int32_t, double, std::string, ComRef<ComObject>>;

class CEvent : public ComObject {
 public:
  const MemberTable& memberTable() const override;

  std::int32_t EventID() const { return eventId_; }
  void EventID(std::int32_t value) { eventId_ = value; }
  const EventData& Data() const { return data_; }
  void Data(EventData value) { data_ = std::move(value); }
  const ComRef<IEventControl>& CallingRef() const { return callingRef_; }
  void CallingRef(ComRef<IEventControl> value) { callingRef_ = std::move(value); }

 private:
  std::int32_t eventId_ = 0;
  EventData data_;
  ComRef<IEventControl> callingRef_;
};
