/*
 * Runs the watchdog singleton by hand and compares its log lines, its calls to neighbouring
 * modules and the reboots it asks for with what a given fault must cause. A turn is simulated by
 * counting a dispatch-loop kick and a reactor tick, or leaving one out, and then calling
 * WatchdogCycle on the test thread. Sleeps are recorded instead of waited for, so one call stands
 * for 10 s and limits in seconds become numbers of cycles. The singleton and the doubles outlive a
 * test, so each test starts from a reset. Only the last test runs the real task and timer.
 */
#include "Watchdog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DataLock.h"
#include "CapturedLog.h"
#include "ModelTrace.h"
#include "OsifBridge.h"
#include "NeighbourDoubles.h"
#include "RecordingSystemActions.h"
#include "SYS_Enums.h"
#include "TempRoot.h"

namespace {

using LogCapture = testsupport::ThreadLogCapture;

// Global because Sleeper is a plain function pointer and cannot carry a capture. It has no lock,
// which holds as long as cycles and passes run on the test thread; the test with the real task
// installs fastSleep instead.
std::vector<unsigned long> gSleeps;
void recordSleep(unsigned long ms) { gSleeps.push_back(ms); }

// The sandbox root, recording host and log capture are new for each test, so counts taken from
// them start at zero.
class WatchdogTest : public ::testing::Test {
 protected:
  // The order matters: Reset returns the watchdog to its creation state, whose sleeper is
  // osxSleep, so the recorder is installed after it. Otherwise a single TaskPass would really wait
  // 10 s.
  void SetUp() override {
    doubles::reset();
    InitDataLock();
    wd().Reset();
    gSleeps.clear();
    wd().SetSleeper(recordSleep);
    root.prepare("/var/halvex/trace.txt");
  }
  // Runs before the members are destroyed, so the trace file and the watchdog device are closed
  // while the sandbox root that holds them still exists.
  void TearDown() override {
    XtUmlTraceCloseFile();
    wd().Reset();
  }

  static Watchdog& wd() { return Watchdog::GetInstance(); }

  // A cycle in which the dispatch loop and the reactor both turned.
  void healthyCycle() {
    // Both counters must move before the cycle, because the checks compare them with the values
    // seen in the cycle before.
    XtUmlWatchdogKick();
    Watchdog::TASK_MonitorReactor(nullptr);
    wd().WatchdogCycle();
  }
  // A cycle in which only the reactor turned (the loop is busy).
  void loopStuckCycle() {
    // The reactor tick is still counted, so that the stuck loop is the only finding and a reboot
    // cannot come from the reactor check.
    Watchdog::TASK_MonitorReactor(nullptr);
    wd().WatchdogCycle();
  }
  // Total since the start of the test, not since the last call. A test that looks at several cases
  // has to take the difference.
  std::size_t reboots() {
    const auto a = host.actions();
    return static_cast<std::size_t>(std::count(a.begin(), a.end(), "reboot"));
  }

  testsupport::TempRoot root;
  testsupport::RecordingSystemActions host;
  LogCapture log;
};

// The limit is three stuck cycles in a row. This test has four in total, but the healthy cycle in
// the middle splits them into two and two, so neither group reaches it.
TEST_F(WatchdogTest, EventPumpStuckTwentyFiveSecondsOnlyWarns) {
  healthyCycle();
  loopStuckCycle();
  loopStuckCycle();
  EXPECT_EQ(log.count("Watchdog Error: Event pump stopped["), 2u);
  EXPECT_EQ(doubles::count("ERRORLogError"), 0u);
  EXPECT_EQ(reboots(), 0u);
  healthyCycle();  // the loop turned again: the count starts over
  loopStuckCycle();
  loopStuckCycle();
  EXPECT_EQ(reboots(), 0u);
}

// The recording host only notes the request, so the program runs on after the third stuck cycle.
// That makes it visible that the count is not cleared by a restart request: the fourth cycle asks
// again.
TEST_F(WatchdogTest, EventPumpStuckThirtyFiveSecondsRestarts) {
  healthyCycle();
  loopStuckCycle();
  loopStuckCycle();
  loopStuckCycle();
  EXPECT_EQ(log.count("Event pump stopped["), 3u);
  EXPECT_EQ(doubles::callsTo("ERRORLogError"), std::vector<std::string>{"ERRORLogError(30995)"});
  EXPECT_EQ(log.count("Watchdog Error: Restarting Instrument..."), 1u);
  EXPECT_EQ(reboots(), 1u);
  loopStuckCycle();  // every further finding asks again
  EXPECT_EQ(reboots(), 2u);
}

// Six stuck cycles are twice the number that otherwise leads to a restart.
TEST_F(WatchdogTest, ServiceModeNeverReportsAStuckLoop) {
  healthyCycle();
  ServiceModeActivated();
  for (int i = 0; i < 6; ++i) loopStuckCycle();
  EXPECT_EQ(log.count("Event pump stopped"), 0u);
  EXPECT_EQ(reboots(), 0u);
}

// Here the loop is kicked and the reactor tick is left out. In the recovery message, 2 is the
// number of stopped cycles, and "1 != 2" is the last seen tick count against the new one: the two
// healthy cycles give ticks 1 and 2. Recovery clears the stop count, so three further stopped
// cycles are needed for the restart.
TEST_F(WatchdogTest, ReactorStoppedThreeCyclesRestartsAndRecoveryIsLogged) {
  healthyCycle();
  XtUmlWatchdogKick();
  wd().WatchdogCycle();
  XtUmlWatchdogKick();
  wd().WatchdogCycle();
  EXPECT_EQ(log.count("Watchdog Error: ACE reactor stopped["), 2u);
  EXPECT_EQ(reboots(), 0u);
  healthyCycle();
  EXPECT_EQ(log.count("Watchdog Error: ACE reactor reset 2. ace count 1 != 2"), 1u);
  for (int i = 0; i < 3; ++i) {
    XtUmlWatchdogKick();
    wd().WatchdogCycle();
  }
  EXPECT_EQ(doubles::callsTo("ERRORLogError"), std::vector<std::string>{"ERRORLogError(30994)"});
  EXPECT_EQ(reboots(), 1u);
}

TEST_F(WatchdogTest, BrokenInstrumentRestartsOnlyWithAFatalError) {
  struct Case {
    int status;
    int error;
    bool restarts;
  };
  // Both conditions are needed. Error 30001 restarts and 30000 does not, which fixes the boundary,
  // and a high error code without the broken status does nothing. The broken-state message is
  // expected once, so the 30000 case does not log it either.
  for (const Case c : {Case{SYS_INSTRUMENT_STATUS_BROKEN_e, 30001, true}, Case{SYS_INSTRUMENT_STATUS_BROKEN_e, 30000, false},
                       Case{SYS_INSTRUMENT_STATUS_ERROR_e, 31000, false}}) {
    SCOPED_TRACE(std::to_string(c.status) + "/" + std::to_string(c.error));
    const std::size_t before = reboots();
    doubles::setResult("GC_BRIDGE_ReadInstrumentStatus", c.status);
    doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", c.error);
    healthyCycle();
    EXPECT_EQ(reboots() - before, c.restarts ? 1u : 0u);
  }
  EXPECT_EQ(log.count("Watchdog Error: Instrument broken state"), 1u);
}

TEST_F(WatchdogTest, ContactorOffFourCyclesWaitsResetsTwiceThenRestarts) {
  doubles::setResult("HDW_BRIDGE_ReadContactorTurnedOn", 1);
  doubles::setResult("HDW_BRIDGE_ReadContactorActivated", 0);
  // Periodic communication is stopped before the contactor is set and restarted last. The whole
  // list is compared, so a changed order or an extra call fails the test.
  const std::vector<std::string> resetSequence = {"iocCommReset()", "iocPeriodicStop()", "iocCommReset()",
                                                  "HDW_BRIDGE_SetContactorState(1)", "iocPeriodicRestart()"};
  // Keeps only the calls a reset makes; the state reads done in every cycle would otherwise hide
  // the sequence.
  const auto resetCalls = [] {
    std::vector<std::string> out;
    for (const auto& c : doubles::calls()) {
      if (c.rfind("ioc", 0) == 0 || c.rfind("HDW_BRIDGE_SetContactorState", 0) == 0) out.push_back(c);
    }
    return out;
  };

  healthyCycle();  // first finding: wait
  EXPECT_TRUE(resetCalls().empty());
  healthyCycle();  // second: reset
  EXPECT_EQ(resetCalls(), resetSequence);
  // Only the pauses inside the reset appear, because WatchdogCycle is called directly and the 10 s
  // wait belongs to TaskPass.
  EXPECT_EQ(gSleeps, (std::vector<unsigned long>{20, 20, 20}));
  healthyCycle();  // third: reset again
  EXPECT_EQ(resetCalls().size(), 2 * resetSequence.size());
  EXPECT_EQ(reboots(), 0u);
  healthyCycle();  // fourth: restart
  EXPECT_EQ(reboots(), 1u);
  EXPECT_EQ(log.count("Watchdog Error: Contactor Off detected ["), 4u);
  EXPECT_EQ(log.count("Try to reset the contactor on."), 2u);
}

TEST_F(WatchdogTest, ContactorBackOnStartsTheCountOver) {
  doubles::setResult("HDW_BRIDGE_ReadContactorTurnedOn", 1);
  // One value is used up per cycle. Without the 1 in third place, the fourth 0 (cycle five) would
  // be the fourth finding and restart the instrument; with it, the last three zeros are findings
  // one to three.
  doubles::queueResults("HDW_BRIDGE_ReadContactorActivated", {0, 0, 1, 0, 0, 0});
  for (int i = 0; i < 6; ++i) healthyCycle();
  EXPECT_EQ(reboots(), 0u);  // off, reset, on, off, reset, reset
  EXPECT_EQ(log.count("Try to reset the contactor done!"), 3u);
}

// T2, threshold 120 s: warnings from count 140, automation stopped at 150 and started again one
// cycle later; still on at 180, the instrument restarts.
TEST_F(WatchdogTest, SequenceWatchdogT2StopsAndRestartsAutomationThenQuits) {
  WATCHDOG_W2SetThreshold(120);
  WATCHDOG_W2TurnOn();
  for (int count = 10; count <= 130; count += 10) healthyCycle();
  EXPECT_EQ(log.count("Possible sequence pending"), 0u);
  // Tick is the count minus the threshold: 140 - 120 = 20. The stop follows at threshold + 30 and
  // the quit at threshold + 60.
  healthyCycle();  // 140
  EXPECT_EQ(log.count("Watchdog Warn: [T2] Possible sequence pending. Tick=20"), 1u);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StopAutomation"), 0u);
  healthyCycle();  // 150
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StopAutomation"), 1u);
  EXPECT_EQ(log.count("WatchdogCycle continue"), 1u);
  EXPECT_EQ(doubles::count("ANYAPP_BRGTEST_DestroyDomain"), 0u);  // not analysing
  healthyCycle();  // 160
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StartAutomation"), 1u);
  EXPECT_EQ(log.count("Try to start automation!"), 1u);
  healthyCycle();  // 170
  EXPECT_EQ(reboots(), 0u);
  healthyCycle();  // 180
  EXPECT_EQ(log.count("Watchdog Erro: [T2] Exceed the threshold. Quit!"), 1u);
  EXPECT_EQ(reboots(), 1u);
  healthyCycle();  // 190: the quit is done once
  EXPECT_EQ(reboots(), 1u);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StopAutomation"), 1u);
}

// A threshold that is not a multiple of 10 still stops and ends (the count moves in steps of 10).
TEST_F(WatchdogTest, SequenceWatchdogT2WorksWithAnyThreshold) {
  // The limits are 125 + 30 = 155 and 125 + 60 = 185. The count jumps from 150 to 160 and from 180
  // to 190, so a test for equality would miss both.
  WATCHDOG_W2SetThreshold(125);
  WATCHDOG_W2TurnOn();
  for (int count = 10; count <= 150; count += 10) healthyCycle();
  EXPECT_EQ(log.count("Possible sequence pending. Tick=15"), 1u);  // count 140
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StopAutomation"), 0u);
  healthyCycle();  // 160 >= 155
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StopAutomation"), 1u);
  for (int count = 170; count <= 180; count += 10) healthyCycle();
  EXPECT_EQ(reboots(), 0u);
  healthyCycle();  // 190 >= 185
  EXPECT_EQ(reboots(), 1u);
}

TEST_F(WatchdogTest, SequenceWatchdogT2RebuildsAnAnalysingApplicationBeforeStopping) {
  doubles::setResult("ANYAPP_BRGTEST_ReadAnalyzeState", 1);
  WATCHDOG_W2SetThreshold(20);
  WATCHDOG_W2TurnOn();
  // Must end at the stop cycle: one cycle later automation is started again, and that call would
  // also match the RUNMODE_ prefix below.
  for (int i = 0; i < 5; ++i) healthyCycle();  // count 50 = 20 + 30
  std::vector<std::string> order;
  for (const auto& c : doubles::calls()) {
    if (c.rfind("ANYAPP_BRGTEST_Destroy", 0) == 0 || c.rfind("ANYAPP_BRIDGE_", 0) == 0 || c.rfind("RUNMODE_", 0) == 0) {
      order.push_back(c);
    }
  }
  EXPECT_EQ(order, (std::vector<std::string>{"ANYAPP_BRGTEST_DestroyDomain()", "ANYAPP_BRIDGE_InitDomain()",
                                             "ANYAPP_BRIDGE_PopulateDomain()", "RUNMODE_BRIDGE_StopAutomation()"}));
  EXPECT_EQ(log.count("Reinitialize anyapp's state."), 1u);
}

// Covers switched on with threshold 0, then a threshold with the switch off. Ten cycles bring 100
// s, beyond the quit limit of 20 + 60 = 80, so a T2 that ignored the switch would show up here.
TEST_F(WatchdogTest, SequenceWatchdogT2OffOrWithoutThresholdDoesNothing) {
  WATCHDOG_W2SetThreshold(0);
  WATCHDOG_W2TurnOn();
  for (int i = 0; i < 10; ++i) healthyCycle();
  WATCHDOG_W2SetThreshold(20);
  WATCHDOG_W2TurnOff();
  for (int i = 0; i < 10; ++i) healthyCycle();
  EXPECT_EQ(log.count("[T2] Possible"), 0u);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StopAutomation"), 0u);
  EXPECT_EQ(reboots(), 0u);
}

TEST_F(WatchdogTest, SequenceWatchdogT2TurnedOffAndOnStartsAFreshEpisode) {
  WATCHDOG_W2SetThreshold(20);
  WATCHDOG_W2TurnOn();
  for (int i = 0; i < 5; ++i) healthyCycle();  // stop at 50
  // Turning off logs the count before clearing it, hence C=50 here and C=0 at both switch-ons.
  // Clearing also ends the episode, which is why automation can be stopped a second time.
  WATCHDOG_W2TurnOff();
  WATCHDOG_W2TurnOn();
  for (int i = 0; i < 5; ++i) healthyCycle();
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StopAutomation"), 2u);
  EXPECT_EQ(log.count("Watchdog Info: [T2] Turn[On]. T=20, C=0"), 2u);
  EXPECT_EQ(log.count("Watchdog Info: [T2] Turn[Off]. T=20, C=50"), 1u);
}

// T1 armed with 600 s (60 cycles): nothing before the second run start; then 61 cycles without a
// further run start restart the instrument.
TEST_F(WatchdogTest, SequenceWatchdogT1RestartsAStalledSequence) {
  // 600 s become 60 cycles. The first feed alone does not start the counting, so 100 cycles pass
  // without a finding.
  WATCHDOG_SetThreshold(600);
  WATCHDOG_Feed();
  for (int i = 0; i < 100; ++i) healthyCycle();
  EXPECT_EQ(reboots(), 0u);
  WATCHDOG_Feed();
  for (int i = 0; i < 60; ++i) healthyCycle();
  EXPECT_EQ(reboots(), 0u);
  WATCHDOG_Feed();  // a run start resets the count
  for (int i = 0; i < 60; ++i) healthyCycle();
  EXPECT_EQ(reboots(), 0u);
  // The count is compared before it is raised: after 60 cycles it stands at 60, and only the 61st
  // cycle finds the limit reached.
  healthyCycle();
  EXPECT_EQ(reboots(), 1u);
  EXPECT_EQ(doubles::callsTo("ERRORLogError"), std::vector<std::string>{"ERRORLogError(30997)"});
  EXPECT_EQ(log.count("Watchdog Error: [T1] Found sequence stalling. count = 60"), 1u);
}

TEST_F(WatchdogTest, BusyDataLockSkipsTheModelChecksOnly) {
  doubles::setResult("HDW_BRIDGE_ReadContactorTurnedOn", 1);
  doubles::setResult("HDW_BRIDGE_ReadContactorActivated", 1);
  healthyCycle();
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ReadContactorTurnedOn"), 1u);
  std::atomic<bool> held{false}, release{false};
  // The two flags make the overlap certain: the cycle starts only once the lock is held, and the
  // lock is given back only after the cycle has returned.
  std::thread holder([&] {
    TakeDataLock();
    held = true;
    while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    GiveDataLock();
  });
  while (!held) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const auto start = std::chrono::steady_clock::now();
  loopStuckCycle();
  const auto waited = std::chrono::steady_clock::now() - start;
  release = true;
  holder.join();
  EXPECT_EQ(log.count("Watchdog Error: couldn't get DataLock in 100ms"), 1u);
  // 10 ms below the nominal 100 ms, to allow for timer granularity.
  EXPECT_GE(waited, std::chrono::milliseconds(90));
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ReadContactorTurnedOn"), 1u);  // model left alone
  EXPECT_EQ(log.count("Event pump stopped"), 1u);                    // the loop check still ran
  loopStuckCycle();
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ReadContactorTurnedOn"), 2u);  // lock free again
}

// A domain call that throws is logged; the data lock is given back and the restart decision of
// the loop checks still holds.
TEST_F(WatchdogTest, ExceptionInTheModelChecksIsLoggedAndReleasesTheLock) {
  doubles::throwFrom("GC_BRIDGE_ReadInstrumentStatus", "instrument gone");
  healthyCycle();
  EXPECT_EQ(log.count("WatchdogCycle std::exception: instrument gone"), 1u);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ReadContactorTurnedOn"), 0u);  // the rest of the checks skipped
  std::atomic<GC_STATUS> taken{1};
  // Tried from another thread, so a lock still held by the test thread would show as a timeout
  // even if its owner could take it again. The start value 1 makes the check fail if no result is
  // stored.
  std::thread other([&] {
    taken = TakeDataLockTimeout(500);
    if (taken == 0) GiveDataLock();
  });
  other.join();
  EXPECT_EQ(taken.load(), 0u);
  loopStuckCycle();
  loopStuckCycle();
  loopStuckCycle();
  EXPECT_EQ(reboots(), 1u);
}

TEST_F(WatchdogTest, RestartWritesTraceClosesItAndPauses) {
  XtUmlTraceInit();
  // 10 s is one cycle. The second feed starts the counting, the first cycle raises the count to 1
  // and the second finds the limit reached.
  WATCHDOG_SetThreshold(10);
  WATCHDOG_Feed();
  WATCHDOG_Feed();
  healthyCycle();
  healthyCycle();  // count 1 reached the threshold of 1: restart
  EXPECT_EQ(reboots(), 1u);
  EXPECT_NE(testsupport::readFile(root.path("/var/halvex/trace.txt")).find("error: Watchdog error, restarting\n"),
            std::string::npos);
  EXPECT_NE(std::find(gSleeps.begin(), gSleeps.end(), 1000ul), gSleeps.end());
  // The valves were closed before the reboot.
  EXPECT_EQ(doubles::count("PM_PRESSURE_HW_CloseEGCVentValve"), 4u);
}

// Writes into the same call list as the doubles, so its place relative to the valve calls can be
// compared.
void recordRestartPreparation() { doubles::record("restartPreparation()"); }

// A watchdog restart lets the registered preparation (the database writer's pending commits)
// finish before the valves close and the host reboots.
TEST_F(WatchdogTest, RestartRunsThePreparationFirst) {
  OSIF_SetRestartPreparation(recordRestartPreparation);
  healthyCycle();
  for (int i = 0; i < 3; ++i) loopStuckCycle();
  // Cleared before the ASSERT, which leaves the test on failure and would otherwise keep the hook
  // registered for later tests.
  OSIF_SetRestartPreparation(nullptr);
  ASSERT_EQ(reboots(), 1u);
  const std::vector<std::string> all = doubles::calls();
  const auto preparation = std::find(all.begin(), all.end(), "restartPreparation()");
  const auto firstValve = std::find(all.begin(), all.end(), "PM_PRESSURE_HW_CloseEGCInValve(1)");
  ASSERT_NE(preparation, all.end());
  EXPECT_LT(preparation, firstValve);
  EXPECT_EQ(doubles::count("restartPreparation"), 1u);
}

TEST_F(WatchdogTest, RebootDisabledLogsEveryFindingAndKeepsRunning) {
  wd().SetRebootEnabled(false);
  healthyCycle();
  for (int i = 0; i < 5; ++i) loopStuckCycle();
  EXPECT_EQ(reboots(), 0u);
  // Stuck cycles three, four and five each reach the limit, hence three messages. The valves are
  // left alone because closing them is part of a real restart.
  EXPECT_EQ(log.count("Watchdog Error: Would restart, but reboot disabled."), 3u);
  EXPECT_EQ(doubles::count("PM_PRESSURE_HW_CloseEGCInValve"), 0u);
}

TEST_F(WatchdogTest, T2QuitWithRebootDisabledDoesNotEndTheProgram) {
  wd().SetRebootEnabled(false);
  WATCHDOG_W2SetThreshold(10);
  WATCHDOG_W2TurnOn();
  // The quit limit of 10 + 60 = 70 is met in the seventh cycle; the eighth shows that the quit is
  // not repeated.
  for (int i = 0; i < 8; ++i) healthyCycle();  // count 80 > 70
  EXPECT_EQ(log.count("Exceed the threshold. Quit!"), 1u);
  EXPECT_EQ(log.count("Would restart, but reboot disabled."), 1u);
}

// The task's turn: the kernel watchdog (a file under the sandbox root) gets a zero byte every
// pass whatever the cycle finds; switching T2 on writes the magic "V" and closes it for good.
TEST_F(WatchdogTest, KernelWatchdogIsFedAndClosedByT2) {
  // The file has to exist first, since opening the device does not create it.
  root.writeFile("/dev/watchdog", "");
  const std::string device = root.path("/dev/watchdog");
  wd().OpenKernelWatchDog();
  EXPECT_EQ(log.count("Open kernelWatchdog!"), 1u);
  wd().TaskPass();  // not started yet: fed, no cycle
  XtUmlWatchdogKick();
  wd().TaskPass();
  EXPECT_EQ(testsupport::readFile(device), std::string(2, '\0'));
  EXPECT_EQ(gSleeps, (std::vector<unsigned long>{10000, 10000}));

  // With the Linux watchdog interface, a "V" written before the close tells a driver that supports
  // it to stop its timer. Without it the host could be reset although the program had given up
  // feeding on purpose.
  WATCHDOG_W2TurnOn();
  EXPECT_EQ(log.count("Close KernelWatchdog!"), 1u);
  EXPECT_FALSE(wd().KernelWatchDogInUse());
  wd().TaskPass();
  WATCHDOG_W2TurnOff();
  WATCHDOG_W2TurnOn();  // never reopened, never closed twice
  wd().OpenKernelWatchDog();
  wd().TaskPass();
  EXPECT_EQ(testsupport::readFile(device), std::string(2, '\0') + "V");
  EXPECT_EQ(log.count("Close KernelWatchdog!"), 1u);
}

TEST_F(WatchdogTest, MissingOrDisabledKernelWatchdogIsLoggedOnceAndSkipped) {
  wd().OpenKernelWatchDog();  // no device under the sandbox root
  // The message names the path tried, under the root, not the host's device.
  EXPECT_EQ(log.count("Could not open KernelWatchDog " + root.path("/dev/watchdog") + "\n"), 1u) << log.text();
  EXPECT_FALSE(wd().KernelWatchDogInUse());
  // The failed open has taken the device out of use, so a second attempt is silent.
  wd().OpenKernelWatchDog();
  EXPECT_EQ(log.count("Could not open"), 1u);

  // Needed to bring the device back into use after the failed open; the file staying empty then
  // proves the effect of the switch alone. Reset also drops the recording sleeper, so it is
  // installed again before the pass.
  wd().Reset();
  root.writeFile("/dev/watchdog", "");
  wd().SetKernelWatchDogEnabled(false);  // -NoWatchDog
  wd().OpenKernelWatchDog();
  wd().SetSleeper(recordSleep);
  wd().TaskPass();
  EXPECT_EQ(testsupport::readFile(root.path("/dev/watchdog")), "");
}

TEST_F(WatchdogTest, NoCycleBeforeTheFirstKick) {
  // Uses TaskPass because the wait for the first kick is made there; calling WatchdogCycle
  // directly would run the checks at once.
  for (int i = 0; i < 5; ++i) wd().TaskPass();
  EXPECT_TRUE(doubles::calls().empty());
  EXPECT_EQ(log.count("Watchdog Error"), 0u);
}

// Still sleeps a little, so the real task does not spin while the test polls the file.
void fastSleep(unsigned long) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); }

// The real task and the reactor-monitor timer, started and stopped.
TEST_F(WatchdogTest, TaskFeedsTheDeviceUntilStopped) {
  root.writeFile("/dev/watchdog", "");
  wd().SetSleeper(fastSleep);
  wd().Init();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Three bytes show that the task repeats its pass; the deadline keeps a task that never feeds
  // from hanging the test.
  while (testsupport::readFile(root.path("/dev/watchdog")).size() < 3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  wd().Stop();
  const std::size_t fed = testsupport::readFile(root.path("/dev/watchdog")).size();
  EXPECT_GE(fed, 3u);
  // Time for several passes at 2 ms each. Stop waits for the current pass, so the size read before
  // this pause must already be final.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(testsupport::readFile(root.path("/dev/watchdog")).size(), fed);
}

}  // namespace
