// What AnalyzerCore keeps over a restart, seen over 6120: command 8004 saves the Modbus table and
// writes the persistent data; the parameter server's own rows and the pressure lock bands, which no
// item of the database holds, start again from their defaults; what command 15 answered for is in
// the files, however abruptly the process ends after the reply.
#include "AnalyzerClient.h"
#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <memory>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

std::string corePath() {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  const std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1) + "AnalyzerCore";
}

struct Row {
  unsigned long number;
  unsigned long method, channel, step;
  long written;
  long afterRestart;  // the default: not kept, and what the server gives as the row's default
};

// Rows of the server's own store (80 reader-plus control, 73-75 recalculation and manual-run
// settings, 1002/1003 the solution slots' save and load), the pressure domain's lock bands, and the
// instrument's shortest backflush sampling time (8), which starts at 15 s and lives in memory only.
const Row kNotKept[] = {
    {80, 0, 0, 0, 1, 0},     {73, 0, 0, 0, 5, 1},       {74, 0, 0, 0, 3, 0},        {75, 0, 0, 0, 1, 0},
    {97, 0, 0, 0, 300, 250}, {412, 0, 0, 0, 400, 250}, {413, 0, 0, 0, 20000, 10000}, {8, 0, 0, 0, 30, 15},
};

class Session {
 public:
  Session() {
    ok_ = startupGC(1, 0x0100007F, 0, 0, 1, nullptr) == 0;
    char name[] = "RestartCheck";
    char none[] = "";
    for (int i = 0; ok_ && i < 50; ++i) {
      if (EstablishConnection(0, name, none, &handle_) == 0) return;
      ::usleep(100000);
    }
    ok_ = false;
  }
  ~Session() {
    if (handle_ != 0) BreakConnection(handle_);
    shutdownGC();
  }
  bool ok() const { return ok_; }
  unsigned long write(unsigned long number, unsigned long method, unsigned long channel, unsigned long step, long v) {
    return WriteParam(handle_, method, channel, step, number, static_cast<double>(v), v);
  }
  long read(unsigned long number, unsigned long method = 0, unsigned long channel = 0, unsigned long step = 0,
            unsigned long* status = nullptr) {
    double real = 0;
    long integer = -1;
    const unsigned long st = ReadParam(handle_, method, channel, step, number, &real, &integer);
    if (status != nullptr) *status = st;
    return integer;
  }
  unsigned long command(unsigned long number) { return ExecuteCommand(handle_, 0, number); }
  // The default the server states for a row (GetParamInfo), or NaN when it answers with an error.
  double defaultOf(const Row& r) {
    unsigned long category = 0, type = 0, staticUsed = 0;
    double upper = 0, lower = 0, currentUpper = 0, currentLower = 0, def = 0, precision = 0, currentPrecision = 0;
    long units = 0;
    const unsigned long st = GetParamInfo(handle_, r.method, r.channel, r.step, r.number, &category, &type, &staticUsed,
                                          &upper, &lower, &currentUpper, &currentLower, &def, &precision,
                                          &currentPrecision, &units);
    return st == 0 ? def : std::nan("");
  }

 private:
  bool ok_ = false;
  unsigned long handle_ = 0;
};

class StoredRows : public ::testing::Test {
 protected:
  void SetUp() override {
    root.prepare("/var/halvex/trace.txt");
    ioc.start();
  }
  std::unique_ptr<ChildProcess> start() {
    auto core = std::make_unique<ChildProcess>(std::vector<std::string>{corePath(), "-stderr", "-NoWatchDog"});
    EXPECT_TRUE(core->waitForOutput("Started reactor task", 30s)) << core->out() << core->err();
    return core;
  }
  static void stop(ChildProcess& core) {
    core.signal(SIGTERM);
    ASSERT_TRUE(core.wait(20s));
  }
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::SimulatedIoc ioc;
};

TEST_F(StoredRows, ModbusSaveKeepsTableAndPersistentDataTheOthersStartFromDefaults) {
  auto first = start();
  {
    Session s;
    ASSERT_TRUE(s.ok());
    // One Modbus row: register 40001 shows parameter 15 as a short.
    ASSERT_EQ(0u, s.write(8004, 0, 0, 40001, 0));
    unsigned long st = 1;
    const long row = s.read(8004, 0, 0, 40001, &st);
    ASSERT_EQ(0u, st);
    ASSERT_EQ(0u, s.write(8004, 2, 0, static_cast<unsigned long>(row), 15));
    // A run-control setting that reaches the database only when the persistent data are written.
    ASSERT_EQ(0u, s.write(15, 0, 0, 0, 7));
    for (const Row& r : kNotKept) {
      EXPECT_EQ(0u, s.write(r.number, r.method, r.channel, r.step, r.written)) << r.number;
      EXPECT_EQ(r.written, s.read(r.number, r.method, r.channel, r.step)) << r.number;
    }
    ASSERT_EQ(0u, s.command(8004));
    EXPECT_TRUE(testsupport::fileExists(root.path("/var/halvex/MBCTABLE.DAT")));
  }
  // The normal end: it waits for pending database commits but writes no persistent data itself.
  stop(*first);
  auto core = start();
  Session s;
  ASSERT_TRUE(s.ok());
  EXPECT_EQ(1, s.read(8012)) << "rows of the Modbus table";
  EXPECT_EQ(15, s.read(8004, 2, 0, 1)) << "the row's parameter";
  EXPECT_EQ(7, s.read(15)) << "the persistent data written by command 8004";
  for (const Row& r : kNotKept) {
    EXPECT_EQ(r.afterRestart, s.read(r.number, r.method, r.channel, r.step)) << r.number;
    EXPECT_EQ(static_cast<double>(r.afterRestart), s.defaultOf(r)) << r.number << ": one default, not two";
  }
  for (unsigned long slotRow : {1002ul, 1003ul}) EXPECT_EQ(0, s.read(slotRow, 0, 0, 1)) << slotRow;
}

// The reply to command 15 promises that the data are stored: a kill right after it loses nothing.
// Twenty trials in two runs of ten, each run a test of its own so that neither comes near a minute.
class KilledAfterCommand15 : public StoredRows, public ::testing::WithParamInterface<int> {};

TEST_P(KilledAfterCommand15, WhatTheReplyAnsweredForIsThereAfterTheRestart) {
  constexpr int kTrials = 10;
  const int first = 100 + GetParam() * kTrials;  // the values of this run
  auto core = start();
  for (int trial = 0; trial <= kTrials; ++trial) {
    Session s;
    ASSERT_TRUE(s.ok()) << "start " << trial;
    if (trial > 0) {
      EXPECT_EQ(first + trial, s.read(15)) << "the value written before kill " << trial;
    }
    if (trial == kTrials) break;
    ASSERT_EQ(0u, s.write(15, 0, 0, 0, first + trial + 1));
    ASSERT_EQ(0u, s.command(15));
    core->signal(SIGKILL);
    ASSERT_TRUE(core->wait(10s));
    core = start();
  }
}

INSTANTIATE_TEST_SUITE_P(Runs, KilledAfterCommand15, ::testing::Values(0, 1));

}  // namespace
