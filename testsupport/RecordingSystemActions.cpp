/*
 * Hands itself to setSystemActions on construction, then turns each call into a line of text and
 * returns a preset result or 0. One mutex guards both lists, and the readers return copies, so a
 * test can look while other threads still add.
 */
#include "RecordingSystemActions.h"

#include <cstdio>

namespace testsupport {

RecordingSystemActions::RecordingSystemActions() { setSystemActions(this); }
// Passes null, not an earlier object, so the end of a nested recorder does not bring the outer one
// back.
RecordingSystemActions::~RecordingSystemActions() { setSystemActions(nullptr); }

void RecordingSystemActions::add(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  actions_.push_back(line);
}

int RecordingSystemActions::runCommand(const std::vector<std::string>& argv) {
  std::string line = "run";
  for (const auto& a : argv) line += " " + a;
  {
    // The lock ends with this block because add() takes the same non-recursive mutex. Between the
    // two, a reader may see the argv before its line.
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(argv);
  }
  add(line);
  return commandResult;
}

int RecordingSystemActions::setSystemClock(std::time_t t) {
  add("clock " + std::to_string(static_cast<long long>(t)));
  return 0;
}

int RecordingSystemActions::reboot() {
  add("reboot");
  return 0;
}

int RecordingSystemActions::ioPortAccess(unsigned first, unsigned count, bool on) {
  char b[64];
  std::snprintf(b, sizeof b, "ioperm 0x%x %u %s", first, count, on ? "on" : "off");
  add(b);
  return portAccessResult;
}

void RecordingSystemActions::writeIoPort(unsigned port, std::uint8_t value) {
  char b[64];
  std::snprintf(b, sizeof b, "out 0x%x 0x%x", port, value);
  add(b);
}

std::uint8_t RecordingSystemActions::readIoPort(unsigned port) {
  char b[64];
  std::snprintf(b, sizeof b, "in 0x%x", port);
  add(b);
  return portValue;
}

std::vector<std::string> RecordingSystemActions::actions() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return actions_;
}

std::vector<std::vector<std::string>> RecordingSystemActions::commands() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return commands_;
}

}  // namespace testsupport
