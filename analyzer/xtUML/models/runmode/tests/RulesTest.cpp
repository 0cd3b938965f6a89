// The rules every execution shares: the commit after a run, the wait before the next run, stored
// reals as counts and the automation watchdog's threshold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "RunModeClasses.h"
#include "RunModeRules.h"

using runmode::CommitInputs;

namespace {

struct CommitCase {
  SYS_RUN_TYPE_t runType;
  int rfCalcType;
  int retUpdate;
  int errorCode;
  bool periodicWriteDue;
  bool commits;
};

const CommitCase kCommitCases[] = {
    // Calibration: the integrator's response-factor mode decides; retention bits do not matter.
    {SYS_RUN_TYPE_CALIBRATION_e, 1, 0, 0, false, true},
    {SYS_RUN_TYPE_CALIBRATION_e, 0, 7, 0, true, false},
    {SYS_RUN_TYPE_CALIBRATION_e, 1, 0, 9999, false, true},
    {SYS_RUN_TYPE_CALIBRATION_e, 1, 0, 10000, false, false},
    // Verification: bit value 2.
    {SYS_RUN_TYPE_VERIFICATION_e, 0, 2, 0, false, true},
    {SYS_RUN_TYPE_VERIFICATION_e, 1, 4, 0, true, false},
    {SYS_RUN_TYPE_VERIFICATION_e, 0, 2, 10000, false, false},
    // Analysis: bit value 4 and the periodic write.
    {SYS_RUN_TYPE_ANALYSIS_e, 0, 4, 0, true, true},
    {SYS_RUN_TYPE_ANALYSIS_e, 0, 4, 0, false, false},
    {SYS_RUN_TYPE_ANALYSIS_e, 1, 2, 0, true, false},
    {SYS_RUN_TYPE_ANALYSIS_e, 0, 4, 9999, true, true},
    {SYS_RUN_TYPE_ANALYSIS_e, 0, 4, 10000, true, false},
    // Other run types never commit.
    {static_cast<SYS_RUN_TYPE_t>(2), 1, 7, 0, true, false},
};

}  // namespace

TEST(CommitRule, TableOfRunTypesModesBitsAndErrors) {
  for (const CommitCase& c : kCommitCases) {
    const CommitInputs in{c.runType, static_cast<SYS_RFCALCTYPE_t>(c.rfCalcType), c.retUpdate, c.errorCode,
                          c.periodicWriteDue};
    EXPECT_EQ(c.commits, runmode::commitRuleHolds(in))
        << "run type " << c.runType << " rf " << c.rfCalcType << " bits " << c.retUpdate << " error " << c.errorCode
        << " periodic " << c.periodicWriteDue;
  }
}

TEST(CommitRule, EveryHundredthAnalysisRunIsAPeriodicWrite) {
  RUNMODE_SEQ sequencer{};
  for (int run = 1; run <= 99; ++run) ASSERT_FALSE(runmode::countAnalysisRun(&sequencer)) << run;
  EXPECT_TRUE(runmode::countAnalysisRun(&sequencer));  // the 100th
  EXPECT_EQ(0, sequencer.CountAnalysisRuns);
  EXPECT_FALSE(runmode::countAnalysisRun(&sequencer));
  EXPECT_FALSE(runmode::countAnalysisRun(nullptr));
}

TEST(WaitBetweenRuns, CycleTimeLessElapsedWithinLimits) {
  struct Case {
    double cycleMinutes;
    int elapsedSeconds;
    double wait;
  } const cases[] = {
      {10.0, 240, 6.0},        // 4 minutes since the last start
      {10.0, 90, 8.5},         // part minutes count: 1.5 minutes since the last start
      {1.0, 59, 1.0 - 59 / 60.0},
      {10.0, 720, 0.001},      // overdue: at once
      {0.0, 0, 0.001},         // no cycle time
      {10.0, -3900, 0.001},    // clock stepped back: 75 minutes left
      {90.0, 0, 90.0},         // an accepted cycle time over an hour is waited out
      {1440.0, 60, 1439.0},
      {90.0, -600, 0.001},     // stepped back beyond the cycle time
      {std::nan(""), 0, 0.001},
      {0.0005, 0, 0.001},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(c.wait, runmode::minutesUntilNextRun(c.cycleMinutes, c.elapsedSeconds))
        << c.cycleMinutes << " min, " << c.elapsedSeconds << " s";
  }
}

TEST(StoredReals, SaturateIntoCounts) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(0, runmode::saturatingCount(std::nan(""), 100));
  EXPECT_EQ(0, runmode::saturatingCount(-5.0, 100));
  EXPECT_EQ(0, runmode::saturatingCount(-inf, 100));
  EXPECT_EQ(42, runmode::saturatingCount(42.9, 100));
  EXPECT_EQ(100, runmode::saturatingCount(100.0, 100));
  EXPECT_EQ(100, runmode::saturatingCount(1e300, 100));
  EXPECT_EQ(100, runmode::saturatingCount(inf, 100));
}

TEST(AutomationWatchdog, ThresholdFromRunTimeAndCycleTime) {
  EXPECT_EQ(820, runmode::automationWatchdogThreshold(400, 5.0));
  EXPECT_EQ(1020, runmode::automationWatchdogThreshold(400, 10.0));
  EXPECT_EQ(0, runmode::automationWatchdogThreshold(400, 0.0));
  EXPECT_EQ(0, runmode::automationWatchdogThreshold(400, std::nan("")));
  EXPECT_EQ(0, runmode::automationWatchdogThreshold(400, -3.0));
  EXPECT_EQ(427, runmode::automationWatchdogThreshold(0, 0.12));  // 7.2 s truncated
  EXPECT_EQ(std::numeric_limits<int>::max(), runmode::automationWatchdogThreshold(400, 1e300));
}
