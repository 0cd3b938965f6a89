#pragma once
// A source interface: the sinks that subscribed to an object's events. An event is raised
// synchronously on the caller's thread, to every sink in subscription order; a sink that throws
// is logged and the others still get the event.
#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eventsource {
// One line to the debugger output: which event a sink failed on and why.
void logSinkFailure(const char* eventName, const char* what);
}  // namespace eventsource

template <class Sink>
class EventSource {
 public:
  using Cookie = std::uint32_t;

  // Subscribes a sink; the cookie ends the subscription. An empty sink subscribes nothing (cookie 0).
  Cookie advise(std::shared_ptr<Sink> sink) {
    if (!sink) return 0;
    sinks_.emplace_back(++lastCookie_, std::move(sink));
    return lastCookie_;
  }
  // Ends a subscription; false when the cookie names none.
  bool unadvise(Cookie cookie) {
    for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
      if (it->first == cookie) {
        sinks_.erase(it);
        return true;
      }
    }
    return false;
  }
  std::size_t sinkCount() const { return sinks_.size(); }

  // Calls `call(sink)` for each sink. A sink that subscribes or unsubscribes during the event
  // changes the list for the next event, not this one.
  template <class Call>
  void raise(const char* eventName, Call&& call) const {
    if (sinks_.empty()) return;
    const auto sinks = sinks_;
    for (const auto& entry : sinks) {
      try {
        call(*entry.second);
      } catch (const std::exception& e) {
        eventsource::logSinkFailure(eventName, e.what());
      } catch (...) {
        eventsource::logSinkFailure(eventName, "unknown exception");
      }
    }
  }

 private:
  std::vector<std::pair<Cookie, std::shared_ptr<Sink>>> sinks_;
  Cookie lastCookie_ = 0;
};
