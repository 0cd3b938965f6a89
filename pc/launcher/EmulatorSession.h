#pragma once
// The one emulator the launcher may run, and the instrument it runs for. An emulator that ends by
// itself is noticed, so the next Open in Emulation Mode can start one again.
#include "ChildProgram.h"

#include <cstdint>
#include <string>
#include <vector>

namespace launcher {

class EmulatorSession {
 public:
  enum class Outcome {
    Started,         // a new emulator runs for the serial
    AlreadyRunning,  // the emulator runs for this serial: no second one
    Another,         // it runs for another instrument: refused with the message
    Failed,          // not started: the message says why
  };
  Outcome Open(std::int32_t serial, const std::vector<std::string>& arguments, const std::string& folder,
               std::string& message);
  // True while the emulator runs; one that ended by itself resets the session.
  bool Running();
  // Ends a running emulator (SIGTERM, SIGKILL after the grace time).
  void Close(std::chrono::milliseconds grace = std::chrono::seconds(5));
  // 0 before any start, -1 after a failed start or an end.
  std::int32_t Serial() const { return serial_; }
  pid_t Pid() const { return process_.Pid(); }

 private:
  ChildProgram process_;
  std::int32_t serial_ = 0;
};

}  // namespace launcher
