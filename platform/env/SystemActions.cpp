/*
 * Supplies the object through which the program runs commands, sets the clock, reboots and reaches
 * I/O ports. systemActions() takes an installed override first, then, in the target build without
 * a sandbox root, the object that acts on the host, and otherwise the dry run. The choice is made
 * anew at each call, so a reference kept by a caller does not follow a later change.
 */
#include "SystemActions.h"

#include "HostEnv.h"

#include <ace/Log_Msg.h>

#include <atomic>
#include <cstdio>
#ifdef ANALYZER_TARGET_BUILD
#include <cerrno>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#endif
#endif

namespace {

// For log lines only: nothing is quoted, so {"a b", "c"} reads the same as three separate
// arguments.
std::string joined(const std::vector<std::string>& argv) {
  std::string s;
  for (const auto& a : argv) {
    if (!s.empty()) s += ' ';
    s += a;
  }
  return s;
}

void notPerformed(const std::string& what) {
  ACE_DEBUG((LM_INFO, "host action not performed: %s\n", what.c_str()));
}

// Logs each action and does nothing; reports success so the caller carries on as on the analyser.
// Port writes are not logged one by one: the speaker writes a port per tone step.
class DryRunSystemActions : public SystemActions {
 public:
  int runCommand(const std::vector<std::string>& argv) override {
    notPerformed("run \"" + joined(argv) + "\"");
    return 0;
  }
  int setSystemClock(std::time_t t) override {
    notPerformed("set the clock to " + std::to_string(static_cast<long long>(t)));
    return 0;
  }
  int reboot() override {
    notPerformed("reboot");
    return 0;
  }
  int ioPortAccess(unsigned first, unsigned count, bool on) override {
    // The longest text, "grant" with a ten-digit count and an eight-digit port, takes 52
    // characters and fits.
    char text[80];
    std::snprintf(text, sizeof text, "%s access to %u I/O ports from 0x%x", on ? "grant" : "drop", count, first);
    notPerformed(text);
    return 0;
  }
  void writeIoPort(unsigned, std::uint8_t) override {}
  std::uint8_t readIoPort(unsigned) override { return 0; }
};

#ifdef ANALYZER_TARGET_BUILD
// The seam that acts: only in the build made for the analyser.
class HostSystemActions : public SystemActions {
 public:
  // Starts the program without a shell or a PATH search, so argv[0] has to be its path, and blocks
  // until it ends. Returns the exit code, or -1 when the fork or the wait fails or a signal ended
  // the child.
  int runCommand(const std::vector<std::string>& argv) override {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // execv finds the end of the arguments by this null pointer.
    args.push_back(nullptr);
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
      execv(args[0], args.data());
      // Reached only when execv failed. _exit leaves out the exit handlers and stream buffers
      // copied from the parent, which would otherwise run or be written twice.
      _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
      // A signal may interrupt the wait while the child still runs; giving up then would lose its
      // exit code and leave it unreaped.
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
    // Linux grants these ports to the calling thread, so the request belongs in the thread that
    // will read or write them.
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
#endif


// Null means no override. The pointer is not owned.
std::atomic<SystemActions*> g_override{nullptr};

}  // namespace

SystemActions& dryRunSystemActions() {
  static DryRunSystemActions dry;
  return dry;
}

// Tells what the build and the sandbox root allow; an installed override is not considered.
bool systemActionsActOnHost() {
#ifdef ANALYZER_TARGET_BUILD
  return !hostenv::sandboxed();
#else
  return false;
#endif
}

SystemActions& systemActions() {
  if (SystemActions* a = g_override.load()) return *a;
#ifdef ANALYZER_TARGET_BUILD
  if (!hostenv::sandboxed()) {
    static HostSystemActions host;
    return host;
  }
#endif
  return dryRunSystemActions();
}

// Null brings back the built-in choice. The object must stay alive until it is replaced and no
// caller still uses a reference to it.
void setSystemActions(SystemActions* actions) { g_override.store(actions); }
