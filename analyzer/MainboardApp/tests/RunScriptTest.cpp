// tools/run.sh as a newcomer meets it through `make run`: on a terminal, Ctrl-C ends the run with
// status 0 and without make's interrupt line; the banner says what runs; the last log is kept.
#include "ChildProcess.h"
#include "PortRange.h"
#include "ProcessGroup.h"
#include "TempRoot.h"
#include "WakeUps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <fstream>
#include <iostream>
#include <poll.h>
#include <pty.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

namespace {

// The build folder: AnalyzerCore and this test are built into its bin/.
std::string buildFolder() {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  path = path.substr(0, path.rfind('/'));  // .../bin
  return path.substr(0, path.rfind('/'));
}

// A command on a pseudo-terminal of its own, as in a terminal window.
class TerminalRun {
 public:
  explicit TerminalRun(const std::vector<std::string>& argv) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    if (pid_ == 0) {
      std::vector<char*> args;
      for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      ::execvp(args[0], args.data());
      ::_exit(127);
    }
  }
  ~TerminalRun() {
    if (pid_ > 0 && !ended_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  bool started() const { return pid_ > 0; }
  // Reads until `text` appeared or the time is over.
  bool waitFor(const std::string& text, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() > deadline || !readSome(50)) return output_.find(text) != std::string::npos;
    }
    return true;
  }
  void type(const std::string& keys) { ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size())); }
  // The exit status, or -1 when the command does not end in time.
  int wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) return -1;
      readSome(20);
    }
    while (readSome(0)) {
    }
    ended_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  const std::string& output() const { return output_; }

 private:
  bool readSome(int waitMs) {
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, waitMs) <= 0) return waitMs > 0;
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) return false;
    output_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }
  pid_t pid_ = -1;
  int master_ = -1;
  bool ended_ = false;
  std::string output_;
};

TEST(RunScript, CtrlCUnderMakeEndsTheRunWithStatus0AndKeepsThePreviousLog) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.writeFile("/var/halvex/AnalyzerCore.log", "the previous run\n");
  const std::string makefile = root.dir() + "/run.mk";
  std::ofstream(makefile) << "run:\n\tbash " << testsupport::sourcePath("tools/run.sh") << " " << buildFolder()
                          << " -NoWatchDog\n";
  TerminalRun run({"make", "--no-print-directory", "-f", makefile, "run"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.waitFor("Started reactor task", 30s)) << run.output();
  for (const char* line : {"  runs:        AnalyzerCore\n", "  simulator:   IocSimulator: the IO controller",
                           "parameter and command server\n", "Ctrl-C ends it.\n"}) {
    std::string expected = line;
    // The terminal turns each line end into a carriage return and a line feed.
    if (expected.back() == '\n') expected.insert(expected.size() - 1, "\r");
    EXPECT_NE(run.output().find(expected), std::string::npos) << line << "\n" << run.output();
  }
  EXPECT_NE(run.output().find("  log:         " + root.path("/var/halvex/AnalyzerCore.log")), std::string::npos);
  EXPECT_EQ(testsupport::readFile(root.path("/var/halvex/AnalyzerCore.log.1")), "the previous run\n");
  // The LCD's label file is installed into the data folder.
  EXPECT_EQ(testsupport::readFile(root.path("/var/halvex/LCDPARAMS.TXT")),
            testsupport::readFile(testsupport::sourcePath("analyzer/SDC/Lcd/LCDPARAMS.TXT")));
  std::this_thread::sleep_for(200ms);
  run.type("\x03");
  EXPECT_EQ(run.wait(20s), 0) << run.output();
  EXPECT_NE(run.output().find("AnalyzerCore ended"), std::string::npos) << run.output();
  EXPECT_EQ(run.output().find("Interrupt"), std::string::npos) << run.output();
  // make's own error marker (the program's start-up lines may hold asterisks of their own).
  EXPECT_EQ(run.output().find("make: ***"), std::string::npos) << run.output();
  EXPECT_NE(testsupport::readFile(root.path("/var/halvex/AnalyzerCore.log")).find("Caught signal 2"),
            std::string::npos);
}

// The pid of the running process named `name` (as /proc shows it) in process group `group`, or 0.
pid_t memberOfGroup(pid_t group, const std::string& name) {
  for (const testsupport::GroupMember& m : testsupport::liveMembersOfGroup(group)) {
    if (m.name == name) return m.pid;
  }
  return 0;
}

// Without a terminal, Ctrl-C reaches the whole job, simulators included; one that is gone before the
// script stops it on its way out leaves the run's normal end as it is.
TEST(RunScript, CtrlCToTheWholeJobWithoutATerminalEndsTheRunWithStatus0) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::ChildProcess run({"/bin/bash", testsupport::sourcePath("tools/run.sh"), buildFolder(), "-NoWatchDog"});
  ASSERT_TRUE(run.waitForOutput("Started reactor task", 30s)) << run.out() << run.err();
  // The channel-board simulator ends first (the script collects it), so that its stop is certain to
  // find it gone.
  const pid_t simulator = memberOfGroup(run.pid(), "CanBoardSimulat");
  ASSERT_NE(0, simulator) << run.out() << run.err();
  ::kill(simulator, SIGTERM);
  for (int i = 0; i < 500 && memberOfGroup(run.pid(), "CanBoardSimulat") != 0; ++i) ::usleep(10000);
  ASSERT_EQ(0, memberOfGroup(run.pid(), "CanBoardSimulat"));
  ::kill(-run.pid(), SIGINT);
  ASSERT_TRUE(run.wait(20s)) << run.out() << run.err();
  EXPECT_EQ(0, run.exitCode()) << run.out() << run.err();
  EXPECT_NE(run.out().find("AnalyzerCore ended"), std::string::npos) << run.out() << run.err();
}

// AnalyzerCore at rest, as the run starts it (simulators, serial lines on pseudo-terminals): its
// threads wake for their work, not on short polls. The analyser's board has little to spare.
// At rest the program wakes for the IO controller's frames, which gather on the line between runs and
// are read as often as the model thread takes them (10 a second), the heater commands that each
// zone's reading brings, one reply each (4 a second per zone, five zones), the channel board's frames
// (about 8), the model's hold (10) and a few timers: about 60 a second. A single thread polling
// every 5 ms adds 200 a second, one in 100-ms slices 10, a receive thread woken for each reply 20.
// The start-up's own traffic may last a few seconds: the first quiet window counts.
constexpr double kMostWakeUpsPerSecond = 80.0;
// The receive thread alone: one read of the gathered frames per hold, a few commands' replies.
constexpr double kMostReceiveWakeUpsPerSecond = 15.0;
// The simulated IO controller: a batch of four frames every 40 ms (25 a second) and one answer per
// command (about 20): it sleeps until the next batch is due or a command comes.
constexpr double kMostSimulatorWakeUpsPerSecond = 60.0;

TEST(RunScript, AnalyzerCoreAtRestWakesOnlyForItsWork) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::ChildProcess run({"/bin/bash", testsupport::sourcePath("tools/run.sh"), buildFolder()});
  ASSERT_TRUE(run.waitForOutput("Started reactor task", 30s)) << run.out() << run.err();
  const pid_t core = memberOfGroup(run.pid(), "AnalyzerCore");
  ASSERT_NE(0, core) << run.out() << run.err();
  // The serial line's services run on COM1: their tasks are part of what is measured.
  ASSERT_TRUE(run.waitForOutput("Accepting INST Requests via serial port", 20s)) << run.out() << run.err();

  const pid_t simulator = memberOfGroup(run.pid(), "IocSimulator");
  ASSERT_NE(0, simulator) << run.out() << run.err();

  // Each figure's best 2-s window counts.
  struct Figure {
    Figure(const char* w, pid_t p, std::string t, double m) : what(w), pid(p), thread(std::move(t)), most(m) {}
    const char* what;
    pid_t pid;
    std::string thread;
    double most;
    double best = 1e9;
    long before = 0;
    std::ostringstream seen;
  };
  Figure figures[] = {{"AnalyzerCore", core, "", kMostWakeUpsPerSecond},
                      {"its IO-controller receive thread", core, "IocReceive", kMostReceiveWakeUpsPerSecond},
                      {"IocSimulator", simulator, "", kMostSimulatorWakeUpsPerSecond}};
  const auto allUnder = [&figures] {
    return std::all_of(std::begin(figures), std::end(figures), [](const Figure& f) { return f.best < f.most; });
  };
  for (int window = 0; window < 8 && !allUnder(); ++window) {
    for (Figure& f : figures) f.before = testsupport::wakeUps(f.pid, f.thread);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(2s);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (Figure& f : figures) {
      const long after = testsupport::wakeUps(f.pid, f.thread);
      ASSERT_GT(f.before, 0) << f.what;
      ASSERT_GT(after, 0) << f.what << " ended\n" << run.out() << run.err();
      const double rate = static_cast<double>(after - f.before) / seconds;
      f.seen << " " << static_cast<long>(rate);
      f.best = std::min(f.best, rate);
    }
  }
  for (const Figure& f : figures) {
    EXPECT_LT(f.best, f.most) << f.what << ", wake-ups a second in each 2-s window:" << f.seen.str();
    std::cout << f.what << " at rest, wake-ups a second per window:" << f.seen.str() << "\n";
  }

  ::kill(-run.pid(), SIGINT);
  ASSERT_TRUE(run.wait(20s)) << run.out() << run.err();
  EXPECT_EQ(0, run.exitCode()) << run.out() << run.err();
}

}  // namespace
