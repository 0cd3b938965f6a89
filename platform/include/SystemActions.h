#pragma once
// The one seam for actions that change the host: running a system command, setting the clock,
// rebooting, and I/O-port access. Only the build made for the analyser (CMake option ANALYZER_TARGET)
// does them, and even there not inside a sandbox root (ANALYZER_ROOT set); every other build only logs
// "host action not performed: ..." and does nothing. Tests install a recorder.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

class SystemActions {
 public:
  virtual ~SystemActions() = default;
  // Runs argv[0] with the arguments, no shell; returns the exit status, or -1 when it could not run.
  virtual int runCommand(const std::vector<std::string>& argv) = 0;
  // Sets the system clock to t (seconds since the epoch); 0 on success.
  virtual int setSystemClock(std::time_t t) = 0;
  // Restarts the machine; returns only on failure.
  virtual int reboot() = 0;
  // Asks for access to `count` I/O ports from `first`; 0 on success, -1 without permission.
  virtual int ioPortAccess(unsigned first, unsigned count, bool on) = 0;
  virtual void writeIoPort(unsigned port, std::uint8_t value) = 0;
  virtual std::uint8_t readIoPort(unsigned port) = 0;
};

// The process-wide actions object. Never null.
SystemActions& systemActions();
// Installs a replacement (not owned); nullptr restores the default.
void setSystemActions(SystemActions* actions);

// The default that only logs each action and reports success.
SystemActions& dryRunSystemActions();

// True only in the analyser's build outside a sandbox root: the default then acts on the host.
bool systemActionsActOnHost();
