// AnalyzerCore with its standard output and error in a pipe whose reader goes away (`... | head`):
// it writes nothing more there, does not spin on the failing writes, and keeps serving and logging
// to its log file.
#include "AnalyzerClient.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The program with stdout and stderr both on the write end of one pipe, as `2>&1 | reader` gives.
class PipedCore {
 public:
  explicit PipedCore(std::vector<std::string> args) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return;
    read_ = fds[0];
    args.insert(args.begin(), testsupport::builtProgram("AnalyzerCore"));
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(fds[1], STDOUT_FILENO);
      ::dup2(fds[1], STDERR_FILENO);
      std::signal(SIGPIPE, SIG_DFL);
      std::vector<char*> argv;
      for (std::string& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      _exit(127);
    }
    ::close(fds[1]);
  }
  ~PipedCore() {
    closeReader();
    if (pid_ > 0 && !reaped_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  PipedCore(const PipedCore&) = delete;
  PipedCore& operator=(const PipedCore&) = delete;

  pid_t pid() const { return pid_; }
  // Reads the pipe until `text` has come, or the timeout.
  bool readUntil(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (seen_.find(text) == std::string::npos) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0 || read_ < 0) return false;
      pollfd p{read_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) != 1) continue;
      char buffer[4096];
      const ssize_t n = ::read(read_, buffer, sizeof buffer);
      if (n <= 0) return false;
      seen_.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
  }
  void closeReader() {
    if (read_ >= 0) ::close(read_);
    read_ = -1;
  }
  const std::string& seen() const { return seen_; }
  // User and system CPU time so far, in clock ticks.
  long cpuTicks() const {
    std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::string::size_type close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {  // field 3 is the state
      if (i == 14) utime = std::stol(field);
      if (i == 15) {
        stime = std::stol(field);
        return utime + stime;
      }
    }
    return -1;
  }
  // What the program's descriptor fd points at.
  std::string fdTarget(int fd) const {
    char target[4096] = {};
    const std::string link = "/proc/" + std::to_string(pid_) + "/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
  }
  // Sends `sig` and waits for the end; the wait status, or -1 on timeout.
  int stop(int sig, std::chrono::milliseconds timeout) {
    ::kill(pid_, sig);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        return status;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }

 private:
  pid_t pid_ = -1;
  int read_ = -1;
  bool reaped_ = false;
  std::string seen_;
};

bool logFileHas(const std::string& path, const std::string& text, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (testsupport::readFile(path).find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

// One client session: the server answers a read.
bool answersAReadOver6120() {
  if (startupGC(1, 0x0100007F, 0, 0, 1, nullptr) != 0) return false;
  char name[] = "ClosedOutput";
  char none[] = "";
  unsigned long handle = 0;
  bool answered = false;
  if (EstablishConnection(0, name, none, &handle) == 0) {
    double real = 0;
    long integer = 0;
    answered = ReadParam(handle, 0, 0, 0, 15, &real, &integer) == 0;
    BreakConnection(handle);
  }
  shutdownGC();
  return answered;
}

TEST(AnalyzerCoreOutput, ReaderGoneNoSpinNothingMoreWrittenThereLogFileAndServersGoOn) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::SimulatedIoc ioc;
  root.prepare("/var/halvex/trace.txt");
  ioc.start();
  const std::string log = root.path("/var/halvex/AnalyzerCore.log");
  PipedCore core({"-stderr", "-NoWatchDog", "-LogFile", log});
  ASSERT_GT(core.pid(), 0);
  ASSERT_TRUE(core.readUntil("Started reactor task", 30s)) << core.seen();
  core.closeReader();
  // A session's log lines meet the closed pipe.
  ASSERT_TRUE(answersAReadOver6120());
  ASSERT_TRUE(logFileHas(log, "Caught SIGPIPE", 10s)) << testsupport::readFile(log);
  EXPECT_TRUE(logFileHas(log, "Standard error has no reader any more", 5s)) << testsupport::readFile(log);

  std::this_thread::sleep_for(500ms);  // the signals raised meanwhile are handled
  const long before = core.cpuTicks();
  const auto from = std::chrono::steady_clock::now();
  ASSERT_TRUE(answersAReadOver6120()) << "the servers go on";
  std::this_thread::sleep_for(3s);
  const long ticks = core.cpuTicks() - before;
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count();
  const double share = ticks / static_cast<double>(::sysconf(_SC_CLK_TCK)) / seconds;
  // Idle it takes a few per mille; spinning on the closed output, a whole core.
  EXPECT_LT(share, 0.10) << ticks << " ticks in " << seconds << " s";
  for (const int fd : {1, 2}) EXPECT_EQ("/dev/null", core.fdTarget(fd)) << "fd " << fd;

  const int status = core.stop(SIGTERM, 20s);
  ASSERT_NE(-1, status);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(logFileHas(log, "Caught signal 15\n", 1s)) << "the log file goes on";
}

}  // namespace
