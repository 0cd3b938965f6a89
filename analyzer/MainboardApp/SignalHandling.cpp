#include "SignalHandling.h"

#include "HardwareServices.h"
#include "ModelTrace.h"
#include "ShutdownHooks.h"
#include "osxLog.h"

#include <ace/Log_Msg.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

int gPipe[2] = {-1, -1};
std::thread gSignalThread;
std::atomic<pid_t> gSignalThreadId{0};
std::atomic<unsigned> gTerminationsHandled{0};
std::atomic<TerminateEnd> gEnd{nullptr};

constexpr unsigned char kStopThread = 0;

// abort() ends the process as soon as the SIGABRT handler returns. The handler gives the signal
// thread this long to do its work (the commit wait included) and end the process itself.
constexpr long kAbortGraceMs = PENDING_COMMIT_TIMEOUT.count() + 2000;

void endWithSigint(int) {
  std::signal(SIGINT, SIG_DFL);
  std::raise(SIGINT);
  _exit(128 + SIGINT);  // not reached: SIGINT is not blocked in this thread
}

pid_t currentThreadId() { return static_cast<pid_t>(::syscall(SYS_gettid)); }

void recordSignal(int signum) {
  const int savedErrno = errno;
  const unsigned char byte = static_cast<unsigned char>(signum);
  ssize_t ignored = ::write(gPipe[1], &byte, 1);
  (void)ignored;
  errno = savedErrno;
}

// Only async-signal-safe calls: sleeps in steps until the signal thread has handled one more
// termination (normally it ends the process), or the grace time is over. Not on the signal thread
// itself, which would wait for itself.
void awaitSignalThread(unsigned handledBefore) {
  if (gPipe[1] < 0 || gSignalThreadId.load() == currentThreadId()) return;
  const timespec step{0, 10 * 1000 * 1000};
  for (long waited = 0; waited < kAbortGraceMs && gTerminationsHandled.load() == handledBefore; waited += 10) {
    ::nanosleep(&step, nullptr);
  }
}

// A standard output or error whose reader has gone (a pipe into `head`, a closed terminal) would
// fail every later write with another SIGPIPE, whose log line fails again: the program would spin.
// Such an output is pointed at /dev/null; the log file keeps every line.
void dropOutputsWithoutReader() {
  const char* dropped[2] = {nullptr, nullptr};
  for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
    pollfd p{fd, 0, 0};
    if (::poll(&p, 1, 0) != 1 || (p.revents & (POLLERR | POLLHUP)) == 0) continue;
    const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (sink < 0) continue;
    ::dup2(sink, fd);  // the copy at fd is not close-on-exec, as the output was
    ::close(sink);
    dropped[fd - STDOUT_FILENO] = fd == STDOUT_FILENO ? "Standard output" : "Standard error";
  }
  for (const char* name : dropped) {
    if (name != nullptr) ACE_ERROR((LM_ERROR, "%t %s has no reader any more: nothing more is written there\n", name));
  }
}

void terminate(int signum) {
  osxLogAttachThread();  // this thread was started before logging: give it the log file
  ACE_ERROR((LM_ERROR, "Caught signal %d\n", signum));
  waitForPendingDatabaseCommits();
  iocHoldReset();
  XtUmlTraceCloseFile();  // the trace's buffered lines reach the file before the process ends
  const TerminateEnd end = gEnd.load();
  (end != nullptr ? end : endWithSigint)(signum);
}

void signalThread() {
  gSignalThreadId = currentThreadId();
  for (;;) {
    unsigned char byte = 0;
    const ssize_t n = ::read(gPipe[0], &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || byte == kStopThread) return;
    if (byte == SIGPIPE) {
      osxLogAttachThread();  // this thread was started before logging: give it the log file
      dropOutputsWithoutReader();
      ACE_ERROR((LM_ERROR, "Caught SIGPIPE %d. Ignore it!\n", static_cast<int>(byte)));
    } else {
      terminate(byte);
      ++gTerminationsHandled;
    }
  }
}

bool install(int signum, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(signum, &action, nullptr) == 0;
}

}  // namespace

void analyzercore_term(int signum) {
  const unsigned handledBefore = gTerminationsHandled.load();
  recordSignal(signum);
  if (signum == SIGABRT) awaitSignalThread(handledBefore);
}
void analyzercore_sigpipe(int signum) { recordSignal(signum); }

void setTerminateEnd(TerminateEnd end) { gEnd.store(end); }

void installSignalHandlers() {
  if (gPipe[0] < 0) {
    if (::pipe2(gPipe, O_CLOEXEC) != 0) {
      ACE_ERROR((LM_ERROR, "Couldn't create the signal pipe, errno[%d]\n", errno));
      return;
    }
    // A full pipe must never block a handler; a lost duplicate signal is harmless.
    ::fcntl(gPipe[1], F_SETFL, O_NONBLOCK);
    gSignalThread = std::thread(signalThread);
  }
  if (!install(SIGTERM, analyzercore_term)) ACE_ERROR((LM_ERROR, "Couldn't register SIGTERM handler.\n"));
  if (!install(SIGINT, analyzercore_term)) ACE_ERROR((LM_ERROR, "Couldn't register SIGINT handler.\n"));
  if (!install(SIGABRT, analyzercore_term)) ACE_ERROR((LM_ERROR, "Couldn't register SIGABRT handler.\n"));
  if (!install(SIGPIPE, analyzercore_sigpipe)) ACE_ERROR((LM_ERROR, "Couldn't register SIGPIPE handler.\n"));
}

void removeSignalHandlers() {
  for (int signum : {SIGTERM, SIGINT, SIGABRT, SIGPIPE}) std::signal(signum, SIG_DFL);
  if (gPipe[0] < 0) return;
  const unsigned char stop = kStopThread;
  ssize_t ignored = ::write(gPipe[1], &stop, 1);
  (void)ignored;
  if (gSignalThread.joinable()) gSignalThread.join();
  gSignalThreadId = 0;
  ::close(gPipe[0]);
  ::close(gPipe[1]);
  gPipe[0] = gPipe[1] = -1;
}
