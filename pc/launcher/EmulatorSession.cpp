/*
 * Keeps at most one emulator process with the serial it was started for: Open asks Running first,
 * which also drops the serial of a process that has ended, and starts a program only when none
 * runs.
 */
#include "EmulatorSession.h"

namespace launcher {

EmulatorSession::Outcome EmulatorSession::Open(std::int32_t serial, const std::vector<std::string>& arguments,
                                               const std::string& folder, std::string& message) {
  message.clear();
  if (Running()) {
    if (serial_ == serial) return Outcome::AlreadyRunning;
    message =
        "Error. There might be another emulator session open. Please close this first from the right click menu and "
        "try again.";
    return Outcome::Another;
  }
  if (!process_.Start(arguments, folder, message)) {
    serial_ = -1;
    return Outcome::Failed;
  }
  // Set only after a successful start, so the comparison above is made against a live process.
  serial_ = serial;
  return Outcome::Started;
}

bool EmulatorSession::Running() {
  if (process_.Running()) return true;
  if (serial_ > 0) serial_ = -1;
  return false;
}

void EmulatorSession::Close(std::chrono::milliseconds grace) {
  process_.Terminate(grace);
  serial_ = -1;
}

}  // namespace launcher
