#pragma once
// A named manual-reset event between processes of one user ("1001_started", "KeldaConfig1001"):
// created or opened by name, not set at first, set until somebody resets it. Its state lives in
// named memory (SharedMemory), so it outlives a setter that died while any process keeps the event
// open, and is gone after the last one closes it.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace pcport {

class SharedMemory;

class NamedEvent {
 public:
  explicit NamedEvent(const std::string& name);
  ~NamedEvent();
  NamedEvent(const NamedEvent&) = delete;
  NamedEvent& operator=(const NamedEvent&) = delete;

  bool isOpen() const;
  const std::string& error() const;
  const std::string& name() const { return name_; }

  // Sets the event and wakes every waiter; false when it is not open.
  bool set();
  bool reset();
  bool isSet() const;
  // Waits until the event is set or `timeout` has passed on the monotonic clock; true when set.
  bool wait(std::chrono::milliseconds timeout) const;

 private:
  std::uint32_t* word() const;
  std::string name_;
  std::string error_;
  std::unique_ptr<SharedMemory> memory_;
};

}  // namespace pcport
