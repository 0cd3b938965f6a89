// The launcher's kept programs over a real stand-in process: its argument list, folder and
// descriptors, a failed start, an end noticed, SIGTERM and SIGKILL, and the configurator's wait.
#include "ChildProgram.h"
#include "PcTestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <signal.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace launcher {
namespace {

using namespace std::chrono_literals;

// Returns what follows `prefix` on the lines that begin with it, in file order: "arg:-ProConfig"
// with "arg:" gives "-ProConfig". A file that cannot be opened gives no lines, and an empty prefix
// gives the whole file.
std::vector<std::string> Lines(const fs::path& file, const std::string& prefix) {
  std::vector<std::string> lines;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);)
    if (line.rfind(prefix, 0) == 0) lines.push_back(line.substr(prefix.size()));
  return lines;
}

struct ChildProgramTest : ::testing::Test {
  void SetUp() override { ::setenv("STUB_MODE", "exit", 1); }
  void TearDown() override {
    ::unsetenv("STUB_MODE");
    ::unsetenv("STUB_RUNTIME_DIR");
  }
  // Polls Running() every 10 ms, which is also how the child's end gets noticed; false means it
  // was still running at the limit.
  bool EndsWithin(ChildProgram& child, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (!child.Running()) return true;
      std::this_thread::sleep_for(10ms);
    }
    return false;
  }
  // The stub writes its ready file once its signal handling is set.
  static bool ReadyWithin(const fs::path& file, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      // A file that does not exist yet reads as no lines, so waiting for it needs no separate
      // check.
      if (!Lines(file, "ready").empty()) return true;
      std::this_thread::sleep_for(5ms);
    }
    return false;
  }
  testsupport::PcTestEnv env;
};

TEST_F(ChildProgramTest, ArgumentsFolderAndOnlyTheStandardDescriptors) {
  // The space in the folder's name checks that the path is taken whole.
  const fs::path folder = fs::path(env.root()) / "emulator folder";
  fs::create_directories(folder);
  // No close-on-exec, and far above the child's own: the start must close it.
  const int opened = ::open("/dev/null", O_RDONLY);
  const int leaked = ::fcntl(opened, F_DUPFD, 60);
  ::close(opened);
  // F_DUPFD gives the lowest free number from 60 up, or -1 on failure, which this stops as well.
  ASSERT_GE(leaked, 60);
  ChildProgram child;
  std::string message;
  const std::vector<std::string> args = {STUB_PROGRAM, "-ProConfig", "/a b/12345.cfg", "$(rm -rf x)", ""};
  ASSERT_TRUE(child.Start(args, folder.string(), message)) << message;
  EXPECT_GT(child.Pid(), 0);
  // The record is read only after the child has ended, when nothing more is written to it.
  EXPECT_TRUE(EndsWithin(child, 5s));
  ::close(leaked);
  EXPECT_EQ(Lines(folder / "stub-record.txt", "arg:"), args);
  EXPECT_EQ(Lines(folder / "stub-record.txt", "folder:"), std::vector<std::string>{folder.string()});
  std::vector<std::string> fds = Lines(folder / "stub-record.txt", "fd:");
  std::sort(fds.begin(), fds.end());
  // 0-2 and the one the directory listing itself holds
  EXPECT_EQ(fds.size(), 4u) << ::testing::PrintToString(fds);
  EXPECT_EQ(std::count(fds.begin(), fds.end(), std::to_string(leaked)), 0);
}

// Covers a missing program, a missing folder and an empty argument list. In the second case the
// program itself exists, so the reason comes from the folder although the message names the
// program.
TEST_F(ChildProgramTest, AFailedStartNamesProgramAndReason) {
  const struct {
    std::vector<std::string> args;
    std::string folder;
    std::string message;
  } cases[] = {
      {{"/nowhere/KeldaInst", "/I1"}, "", "Cannot start /nowhere/KeldaInst: No such file or directory"},
      {{STUB_PROGRAM}, "/nowhere/folder", "Cannot start " STUB_PROGRAM ": No such file or directory"},
      {{}, "", "Cannot start: no program"},
  };
  for (const auto& c : cases) {
    ChildProgram child;
    std::string message;
    EXPECT_FALSE(child.Start(c.args, c.folder, message));
    EXPECT_EQ(message, c.message);
    EXPECT_FALSE(child.Running());
  }
}

TEST_F(ChildProgramTest, AProgramThatEndsByItselfIsNoLongerRunning) {
  ::setenv("STUB_MODE", "crash", 1);
  ChildProgram child;
  std::string message;
  ASSERT_TRUE(child.Start({STUB_PROGRAM}, env.root(), message)) << message;
  EXPECT_TRUE(EndsWithin(child, 5s));
  // Pid() is read after EndsWithin() has seen the end through Running(); from then on it must not
  // give the old process number.
  EXPECT_EQ(child.Pid(), -1);
}

TEST_F(ChildProgramTest, TerminateSendsTermThenKill) {
  // "stay" ends on SIGTERM, while "ignore-term" survives it and has to be killed.
  for (const char* mode : {"stay", "ignore-term"}) {
    ::setenv("STUB_MODE", mode, 1);
    ChildProgram child;
    std::string message;
    const fs::path ready = fs::path(env.root()) / "stub-ready.txt";
    // Both passes use the same folder, so a ready file left by the first would let the second send
    // its signal before the handling is set.
    fs::remove(ready);
    ASSERT_TRUE(child.Start({STUB_PROGRAM}, env.root(), message)) << message;
    if (!ReadyWithin(ready, 10s)) {
      child.Terminate(0ms);  // no stand-in left behind
      FAIL() << mode << ": its signal handling was never set";
    }
    ASSERT_TRUE(child.Running()) << mode;
    // Taken before Terminate(), since Pid() gives -1 once the child has ended, and kill() reads -1
    // as every process it may signal.
    const pid_t pid = child.Pid();
    const auto start = std::chrono::steady_clock::now();
    child.Terminate(400ms);
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(child.Running()) << mode;
    // Signal 0 sends nothing and only asks whether the process exists. A child that ended but was
    // not reaped would still answer 0.
    EXPECT_EQ(::kill(pid, 0), -1) << mode << ": the process is gone and reaped";
    // The grace time tells the two ways apart: an obedient child ends before the 400 ms are over,
    // a stubborn one is killed only after them.
    if (std::string(mode) == "stay") {
      EXPECT_LT(took, 400ms);
    } else {
      EXPECT_GE(took, 400ms);
    }
  }
}

// The wait has to tell a configurator that set its event from one that ended without doing so; a
// crash and a plain exit count the same.
TEST_F(ChildProgramTest, TheConfiguratorWaitEndsOnItsEventOrItsEnd) {
  const struct {
    const char* mode;
    ConfiguratorWait outcome;
    bool pumps;  // the configurator runs long enough for the windows to be served
  } cases[] = {
      {"set-event:KeldaConfig0", ConfiguratorWait::Done, true},
      {"crash", ConfiguratorWait::Ended, false},
      {"exit", ConfiguratorWait::Ended, false},
  };
  for (const auto& c : cases) {
    pcport::NamedEvent done("KeldaConfig0");
    ASSERT_TRUE(done.isOpen()) << done.error();
    // Each case uses the same event name, so the event is cleared before the start; a state left
    // set would make "crash" read as Done.
    done.reset();
    ::setenv("STUB_MODE", c.mode, 1);
    ::setenv("STUB_RUNTIME_DIR", env.runtime().c_str(), 1);
    ChildProgram child;
    std::string message;
    ASSERT_TRUE(child.Start({STUB_PROGRAM, "/I0/Mcontrol"}, env.root(), message)) << message;
    int pumped = 0;
    EXPECT_EQ(WaitForConfigurator(done, child, [&] { ++pumped; }), c.outcome)
        << c.mode << ::testing::PrintToString(Lines(fs::path(env.root()) / "stub-record.txt", ""));
    EXPECT_EQ(Lines(fs::path(env.root()) / "stub-record.txt", "error:"), std::vector<std::string>{}) << c.mode;
    if (c.pumps) {
      EXPECT_GT(pumped, 0) << c.mode << ": the windows were served while waiting";
    }
    child.Terminate(1s);
  }
}

}  // namespace
}  // namespace launcher
