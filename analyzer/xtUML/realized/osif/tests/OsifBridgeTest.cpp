/*
 * Checks the operating-system bridge with its surroundings replaced: a settable clock reader
 * supplies the calendar, and recording doubles take the place of valves, IO reset and reboot. The
 * clock tests change gNow between calls instead of waiting. The restart tests compare the recorded
 * order of calls, while the delta-time test uses the real system clock and therefore allows a
 * small tolerance.
 */
#include "OsifBridge.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "DateHelpers.h"
#include "LocalClock.h"
#include "NeighbourDoubles.h"
#include "RecordingSystemActions.h"
#include "xtUMLMain.h"

namespace {

// Global because testClock is a plain function and cannot reach fixture members; SetUp gives it
// and the flag below fresh values for each test.
LocalTimeFields gNow;
bool gClockReadable = true;

bool testClock(LocalTimeFields& out) {
  // Leaves out untouched, so the fixed fields seen after a failure must come from the bridge.
  if (!gClockReadable) return false;
  out = gNow;
  return true;
}

class OsifBridgeClock : public ::testing::Test {
 protected:
  void SetUp() override {
    gClockReadable = true;
    gNow = LocalTimeFields{};
    // One minute before midnight on 28 February of a leap year, where a wrong day or month rule
    // would show at once.
    gNow.hrs = 23;
    gNow.min = 59;
    gNow.sec = 0;
    gNow.day = 28;
    gNow.mon = 2;
    gNow.yr = 2024;
    setLocalClockReader(testClock);
  }
  // Takes testClock out again, so that tests outside this fixture do not run on gNow.
  void TearDown() override { setLocalClockReader(nullptr); }
};

TEST_F(OsifBridgeClock, DeltaSecondsCountFromTheFreeze) {
  OSIF_FreezeTimeSeconds();
  EXPECT_EQ(OSIF_GetDeltaTimeSeconds(), 0);
  gNow.min = 0;  // 90 s later, across midnight into the leap day
  gNow.sec = 30;
  gNow.hrs = 0;
  gNow.day = 29;
  EXPECT_EQ(OSIF_GetDeltaTimeSeconds(), 90);
  // create_date takes seconds first and the year last: this is 00:00:30 on 29 February 2024.
  EXPECT_EQ(OSIF_GetCurrentTimeSeconds(), static_cast<int>(create_date(30, 0, 0, 29, 2, 2024)));
}

TEST_F(OsifBridgeClock, ClockSetBackDuringAPhaseGivesANegativeDelta) {
  OSIF_FreezeTimeSeconds();
  gNow.hrs = 22;
  EXPECT_EQ(OSIF_GetDeltaTimeSeconds(), -3600);
}

TEST_F(OsifBridgeClock, CalendarFieldsOfTheLocalClock) {
  EXPECT_EQ(OSIF_getYear(), 2024);
  EXPECT_EQ(OSIF_getMonth(), 2);
  EXPECT_EQ(OSIF_getDay(), 28);
  EXPECT_EQ(OSIF_getHour(), 23);
  EXPECT_EQ(OSIF_getMinute(), 59);
  EXPECT_EQ(OSIF_getSecond(), 0);
}

TEST_F(OsifBridgeClock, UnreadableClockGivesFixedFields) {
  gClockReadable = false;
  EXPECT_EQ(OSIF_getYear(), 0);
  EXPECT_EQ(OSIF_getMonth(), 1);
  EXPECT_EQ(OSIF_getDay(), 1);
  EXPECT_EQ(OSIF_getHour(), 0);
  EXPECT_EQ(OSIF_getMinute(), 1);
  EXPECT_EQ(OSIF_getSecond(), 1);
  // The seconds count is 0 in this state and is not built from the fixed fields above.
  EXPECT_EQ(OSIF_GetCurrentTimeSeconds(), 0);
}

// The difference between the system clock and a given local date, sign-extended.
TEST(OsifBridgeDeltaTime, SystemClockMinusGivenLocalDate) {
  struct Case {
    long offsetSeconds;  // how far the given date lies before now
  };
  // One hour back, two hours ahead and 400 days back, which covers both signs and a span of more
  // than a year.
  for (const Case c : {Case{3600}, Case{-7200}, Case{86400L * 400}}) {
    const std::time_t given = std::time(nullptr) - c.offsetSeconds;
    std::tm t{};
    localtime_r(&given, &t);
    // localtime_r yields months from 0 and years since 1900, while the bridge expects 1-12 and the
    // full year.
    OSIF_SetDeltaTime(t.tm_hour, t.tm_min, t.tm_sec, t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    const auto delta = static_cast<std::int64_t>(OSIF_GetDeltaTime());
    EXPECT_GE(delta, c.offsetSeconds) << c.offsetSeconds;
    // The clock may tick between taking the given time and the call, which can only enlarge the
    // difference; two seconds are allowed for that.
    EXPECT_LE(delta, c.offsetSeconds + 2) << c.offsetSeconds;
  }
}

TEST(OsifBridgeFlags, PowerFailSequenceFlag) {
  EXPECT_EQ(OSIF_IsPowerFailSeqActive(), 0);
  OSIF_SetPowerFailSeq(true);
  EXPECT_EQ(OSIF_IsPowerFailSeqActive(), 1);
  OSIF_SetPowerFailSeq(false);
  EXPECT_EQ(OSIF_IsPowerFailSeqActive(), 0);
}

TEST(OsifBridgeHandles, EmptyHandlesAreNullAndDeletedEventsAreReused) {
  EXPECT_EQ(OSIF_EmptyTimerID(), nullptr);
  EXPECT_EQ(OSIF_EmptyEvent(), nullptr);
  Escher_RuntimeInit();
  // Allocated but never sent, which is the state OSIF_DeleteEvent expects.
  Escher_xtUMLEvent_t* event = Escher_AllocatextUMLEvent();
  ASSERT_NE(event, nullptr);
  OSIF_DeleteEvent(event);
  EXPECT_EQ(Escher_AllocatextUMLEvent(), event);  // back on the free list, taken first
  OSIF_DeleteEvent(nullptr);                      // a domain's empty event is harmless
}

// Records what the services had seen at the moment the reboot was asked for.
class RebootWitness : public testsupport::RecordingSystemActions {
 public:
  int reboot() override {
    // Copied before the base class records the reboot, so a valve or reset call made too late is
    // missing from the list and fails the comparison.
    callsBeforeReboot = doubles::calls();
    return RecordingSystemActions::reboot();
  }
  std::vector<std::string> callsBeforeReboot;
};

TEST(OsifBridgeRestart, ClosesValvesPausesResetsThenReboots) {
  doubles::reset();
  RebootWitness host;
  const auto start = std::chrono::steady_clock::now();
  OSIF_RestartMPU();
  const auto elapsed = std::chrono::steady_clock::now() - start;

  std::vector<std::string> expected;
  for (int channel = 1; channel <= 4; ++channel) {
    // The inner order matters: the bridge closes In, Out and Vent of one channel before it moves
    // to the next, twelve calls in all.
    for (const char* valve : {"In", "Out", "Vent"}) {
      expected.push_back(std::string("PM_PRESSURE_HW_CloseEGC") + valve + "Valve(" + std::to_string(channel) + ")");
    }
  }
  expected.push_back("iocReset()");
  EXPECT_EQ(host.callsBeforeReboot, expected);
  EXPECT_EQ(host.actions(), std::vector<std::string>{"reboot"});
  // A lower bound only, because a sleep may last longer than asked.
  EXPECT_GE(elapsed, std::chrono::milliseconds(200));
}

// Records the request and then reports failure; the test shows that the call still returns and
// asks for the reboot just once.
TEST(OsifBridgeRestart, FailedRebootReturnsToTheCaller) {
  struct FailingHost : testsupport::RecordingSystemActions {
    int reboot() override {
      RecordingSystemActions::reboot();
      return -1;
    }
  } host;
  doubles::reset();
  OSIF_RestartMPU();
  EXPECT_EQ(host.actions(), std::vector<std::string>{"reboot"});
}

void recordPreparation() { doubles::record("preparation()"); }

TEST(OsifBridgeRestart, RegisteredPreparationRunsBeforeTheValvesClose) {
  doubles::reset();
  RebootWitness host;
  OSIF_SetRestartPreparation(recordPreparation);
  OSIF_RestartMPU();
  // The hook outlives this test inside the bridge, so it is cleared to keep later restarts from
  // recording it.
  OSIF_SetRestartPreparation(nullptr);
  // One preparation, 4 * 3 valve calls and one controller reset make 14.
  ASSERT_EQ(host.callsBeforeReboot.size(), 14u);
  EXPECT_EQ(host.callsBeforeReboot.front(), "preparation()");
  EXPECT_EQ(host.callsBeforeReboot[1], "PM_PRESSURE_HW_CloseEGCInValve(1)");
}

// The network is restarted by the host's command through the network configuration, not here.
TEST(OsifBridgeRestart, RestartNetworkAsksNothingOfTheHost) {
  doubles::reset();
  testsupport::RecordingSystemActions host;
  OSIF_RestartNetwork();
  EXPECT_TRUE(host.actions().empty());
  EXPECT_TRUE(host.commands().empty());
  EXPECT_TRUE(doubles::calls().empty());
}

}  // namespace
