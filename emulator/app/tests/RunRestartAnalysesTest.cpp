// `make run` started again on its folder goes on analysing: after a first start that was stopped before
// the method was applied, and after a run that had analysed. tools/run-emulator.sh applies the folder's
// method until paramload has applied it once; the method stores itself in the parameter database and
// asks for the automation at start-up, so a restart analyses with it by itself. The folder holds the
// shipped gas and method compressed in time (CompressedFolder.h): a result about every 14 s.
#include "CompressedFolder.h"
#include "EmulatorFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;
using testsupport::ChildProcess;

namespace {

constexpr unsigned long kRunModeState = 138, kRunTime = 204;
constexpr long kRunningSequence = 2;
const char kApplied[] = "make run: natural-gas.method applied with paramload";
const char kApplying[] = "natural-gas.method is not applied to this folder yet";

class RunRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = root_.dir() + "/emulator";
    runtime_ = root_.dir() + "/runtime";
    ASSERT_EQ(0, ::mkdir(runtime_.c_str(), 0700));
    ASSERT_NO_FATAL_FAILURE(emutest::prepareCompressedFolder(folder_));
  }
  std::string buildDir() const {
    const std::string program = testsupport::builtProgram("AnalyzerEmulator");
    return program.substr(0, program.rfind("/bin/"));
  }
  std::unique_ptr<ChildProcess> startScript() const {
    return std::make_unique<ChildProcess>(
        std::vector<std::string>{"/bin/bash", testsupport::sourcePath("tools/run-emulator.sh"), buildDir()},
        std::vector<std::string>{"EMULATOR_FOLDER=" + folder_, "XDG_RUNTIME_DIR=" + runtime_});
  }
  static void stop(ChildProcess& script) {
    script.signal(SIGINT);
    ASSERT_TRUE(script.wait(15s));
    EXPECT_EQ(0, script.exitCode()) << script.err();
  }
  // Run control's state over 6120 once it runs the sequence, within `limit`, and channel 1's run
  // time; -1 when the sequence did not start. A result would take the cold start's 45 s more: the
  // automation's own start is what a restart used to miss.
  static long sequenceStarted(std::chrono::seconds limit, long* runTime) {
    const auto until = std::chrono::steady_clock::now() + limit;
    std::unique_ptr<emutest::Connection> gc;
    while (std::chrono::steady_clock::now() < until) {
      if (!gc) {
        gc = std::make_unique<emutest::Connection>();
        if (gc->status() != 0) gc.reset();  // not serving yet
      }
      double real = 0;
      long state = -1;
      if (gc && gc->read(kRunModeState, 0, 0, &real, &state) == 0 && state == kRunningSequence) {
        gc->read(kRunTime, 1, 0, &real, runTime);
        return state;
      }
      std::this_thread::sleep_for(200ms);
    }
    return -1;
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  std::string folder_, runtime_;
};

// A folder whose method was applied is in the state of one that analysed too: analyses commit the
// parameter database only now and then (every 100th, or with updated calibration data), so a restart
// finds what the method's own store wrote. Between starts the emulator begins cold, so a result takes
// about 45 s to come (its zones and pressures reach their set points first).
TEST_F(RunRestart, StartedAgainAfterAnEarlyStopAndAfterTheMethodItAnalysesAgain) {
  const std::string applied = folder_ + "/natural-gas.method.applied";
  // A first start stopped before the method was applied: the folder has its parameter database with the
  // defaults, and no mark.
  {
    ChildProcess early({"/usr/bin/env", "-C", folder_, "XDG_RUNTIME_DIR=" + runtime_,
                        testsupport::builtProgram("AnalyzerEmulator"), "-stderr"});
    ASSERT_TRUE(early.waitForOutput("Started reactor task", 30s)) << early.out() << early.err();
    early.signal(SIGTERM);
    ASSERT_TRUE(early.wait(15s));
    ASSERT_TRUE(testsupport::fileExists(folder_ + "/PDBASE.DAT"));
    ASSERT_FALSE(testsupport::fileExists(applied));
  }
  // Started again: the method is applied now, the mark written; stopped at once.
  {
    auto script = startScript();
    ASSERT_TRUE(script->waitForOutput(kApplied, 60s)) << script->out() << script->err();
    EXPECT_NE(std::string::npos, script->out().find(kApplying)) << script->out();
    EXPECT_TRUE(testsupport::fileExists(applied));
    stop(*script);
  }
  // Started again: the method is not applied again, the database holds it (the run time is the
  // method's, not the default 60 s) and the automation starts by itself.
  {
    auto script = startScript();
    long runTime = 0;
    const long state = sequenceStarted(30s, &runTime);
    const std::string log = script->err();
    EXPECT_EQ(kRunningSequence, state) << "the sequence did not start after the restart; the log's end:\n"
                         << log.substr(log.size() > 6000 ? log.size() - 6000 : 0);
    EXPECT_EQ(emutest::kRunTime, runTime) << "the restart did not start from the stored method";
    EXPECT_EQ(std::string::npos, script->out().find(kApplying)) << script->out();
    stop(*script);
  }
}

}  // namespace
