#pragma once
// A host-actions seam that records what would have been done and does nothing.
// Installed for the life of the object.
#include "SystemActions.h"

#include <mutex>
#include <string>
#include <vector>

namespace testsupport {

class RecordingSystemActions : public SystemActions {
 public:
  RecordingSystemActions();
  ~RecordingSystemActions() override;

  int runCommand(const std::vector<std::string>& argv) override;
  int setSystemClock(std::time_t t) override;
  int reboot() override;
  int ioPortAccess(unsigned first, unsigned count, bool on) override;
  void writeIoPort(unsigned port, std::uint8_t value) override;
  std::uint8_t readIoPort(unsigned port) override;

  // Each action as one line: "run /sbin/hwclock --systohc", "clock 1700000000", "reboot",
  // "ioperm 0x42 2 on", "out 0x43 0xb6", "in 0x61".
  std::vector<std::string> actions() const;
  std::vector<std::vector<std::string>> commands() const;

  int commandResult = 0;      // what runCommand returns
  int portAccessResult = 0;   // what ioPortAccess returns
  std::uint8_t portValue = 0; // what readIoPort returns

 private:
  void add(const std::string& line);
  mutable std::mutex mutex_;
  std::vector<std::string> actions_;
  std::vector<std::vector<std::string>> commands_;
};

}  // namespace testsupport
