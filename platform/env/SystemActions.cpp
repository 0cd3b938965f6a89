#include "SystemActions.h"

#include "HostEnv.h"

#include <ace/Log_Msg.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif
#include <sys/reboot.h>

namespace {

std::string joined(const std::vector<std::string>& argv) {
  std::string s;
  for (const auto& a : argv) {
    if (!s.empty()) s += ' ';
    s += a;
  }
  return s;
}

class HostSystemActions : public SystemActions {
 public:
  int runCommand(const std::vector<std::string>& argv) override {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      execv(args[0], args.data());
      _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
      if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  int setSystemClock(std::time_t t) override {
    timespec ts{t, 0};
    return clock_settime(CLOCK_REALTIME, &ts) == 0 ? 0 : -1;
  }
  int reboot() override {
    int rc = runCommand({"/sbin/reboot"});
    return rc == 0 ? 0 : -1;
  }
  int ioPortAccess(unsigned first, unsigned count, bool on) override {
#if defined(__x86_64__) || defined(__i386__)
    return ioperm(first, count, on ? 1 : 0) == 0 ? 0 : -1;
#else
    (void)first; (void)count; (void)on;
    return -1;
#endif
  }
  void writeIoPort(unsigned port, std::uint8_t value) override {
#if defined(__x86_64__) || defined(__i386__)
    outb(value, static_cast<unsigned short>(port));
#else
    (void)port; (void)value;
#endif
  }
  std::uint8_t readIoPort(unsigned port) override {
#if defined(__x86_64__) || defined(__i386__)
    return inb(static_cast<unsigned short>(port));
#else
    (void)port;
    return 0;
#endif
  }
};

class DryRunSystemActions : public SystemActions {
 public:
  int runCommand(const std::vector<std::string>& argv) override {
    ACE_DEBUG((LM_INFO, "SystemActions: would run \"%s\"\n", joined(argv).c_str()));
    return 0;
  }
  int setSystemClock(std::time_t t) override {
    ACE_DEBUG((LM_INFO, "SystemActions: would set the clock to %ld\n", static_cast<long>(t)));
    return 0;
  }
  int reboot() override {
    ACE_DEBUG((LM_INFO, "SystemActions: would reboot\n"));
    return 0;
  }
  int ioPortAccess(unsigned, unsigned, bool) override { return 0; }
  void writeIoPort(unsigned, std::uint8_t) override {}
  std::uint8_t readIoPort(unsigned) override { return 0; }
};

std::atomic<SystemActions*> g_override{nullptr};

}  // namespace

SystemActions& dryRunSystemActions() {
  static DryRunSystemActions dry;
  return dry;
}

SystemActions& systemActions() {
  if (SystemActions* a = g_override.load()) return *a;
  if (hostenv::sandboxed()) return dryRunSystemActions();
  static HostSystemActions host;
  return host;
}

void setSystemActions(SystemActions* actions) { g_override.store(actions); }
