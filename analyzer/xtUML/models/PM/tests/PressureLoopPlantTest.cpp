// The loop closed through the simulated plant: settling, no windup, the pressure faults and the ramp.
#include <algorithm>
#include <cmath>

#include "FeedForwardPressureController.h"
#include "PressureLoopFixture.h"

namespace {

// Runs the pressure domain against the simulated plant, so the valve commands of one reading
// decide the pressure of the next. A test calls start, then advances in 250 ms ticks until a
// report or a time limit is reached, and compares reports, plant duties and domain state. Reports
// and readings pile up over a whole test, so later checks either count them or look at the newest
// one. Supply pressure and the stuck inlet are changed between ticks to force the faults.
constexpr int kReadyNot = SYS_RUN_READY_NOT_READY_e;
constexpr int kReadyIdle = SYS_RUN_READY_IDLE_READY_e;
constexpr int kReadyRun = SYS_RUN_READY_RUN_READY_e;

// Mind the units: the set point is in pascals and the start pressure in kilopascals, so 50000 with
// 45 starts 5 kPa below the set point.
struct SettleCase {
  SYS_PRESSURE_CONTROL_TYPE_t type;
  double setpointPa;
  double startKPa;
};

class SettlingTest : public PressureLoopTest, public ::testing::WithParamInterface<SettleCase> {};

// Walks one case through its whole life: NOT_READY on enabling, RUN_READY once stable, then
// IDLE_READY with the valves closed. The log is read last, when both controlled and valves-off
// lines are in it.
TEST_P(SettlingTest, ReadyAfterTenReadingsInTheSmallBandThenValvesOffAndIdle) {
  const SettleCase c = GetParam();
  LOG_EnableLogPM();
  start(c.type, kIsobaric, c.setpointPa, c.startKPa);
  // Enabling alone must report; no reading has been fed yet.
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().kind, "Ready");
  EXPECT_EQ(reports.back().value, kReadyNot);

  // 120 s is 480 ticks. A loop that settles between 60 and 120 s passes here and fails on the time
  // check below.
  ASSERT_TRUE(runUntil(120, [&] { return !reportsOf("Ready", kReadyRun).empty(); }))
      << "no RUN_READY, pressure " << plant.pressureKPa << " kPa";
  const Report ready = reportsOf("Ready", kReadyRun).front();
  // Report times count from 0 at set-up, not from the model clock, which starts at 1000 ms.
  EXPECT_LT(ready.timeMs, 60000);
  // The reading that made it ready and more than eight before it were inside the small lock band.
  std::size_t inside = 0;
  // runUntil stops on the tick that gave the report, so the newest reading is the deciding one.
  // Walking back from it ends at the first reading 250 Pa or more off the set point.
  for (auto it = readings.rbegin(); it != readings.rend() && std::fabs(*it - c.setpointPa) < 250; ++it) ++inside;
  EXPECT_GE(inside, 10u);
  EXPECT_EQ(PM_BRIDGE_DebugReadLBState(kChannel), 5);  // maintaining the small lock band

  // Maintaining for StabilizationTime x 4 readings (20 counted since re-initialisation), then
  // valves closed and IDLE_READY.
  ASSERT_TRUE(runUntil(30, [&] { return !reportsOf("Ready", kReadyIdle).empty(); }));
  EXPECT_FALSE(PM_findPCA(kChannel)->IsActive);
  EXPECT_EQ(plant.inDuty, 0);
  EXPECT_EQ(plant.outDuty, 0);
  EXPECT_FALSE(plant.ventOpen);
  EXPECT_EQ(PM_BRIDGE_DebugReadLBState(kChannel), 6);
  EXPECT_EQ(errors(SYS_MSG_CHAN_PRESSURE_FAULT_e), 0u);

  const auto rows = logRows();
  // Two lines at least, so that the first and the last line checked below are different ones.
  ASSERT_GE(rows.size(), 2u);
  for (const auto& row : rows) ASSERT_EQ(row.size(), static_cast<std::size_t>(kLogColumns));
  EXPECT_EQ(rows.front()[kLogChannel], kChannel);
  EXPECT_EQ(rows.front()[kLogSetpoint], c.setpointPa);
  EXPECT_EQ(rows.front()[kLogActive], 1);
  // The last line is the valves-off line.
  EXPECT_EQ(rows.back()[kLogActive], 0);
  // The valves-off line carries -1 in place of the set point.
  EXPECT_EQ(rows.back()[kLogSetpoint], -1);
}

// Two controller types, four set points and two starts give 16 cases. 45 kPa lies below each set
// point and 400 kPa above each, so the loop has to fill in half of them and to release pressure in
// the other half.
std::vector<SettleCase> settleCases() {
  std::vector<SettleCase> out;
  for (auto type : {kLocalFuzzy, kLocalFF}) {
    for (double sp : {50000.0, 100000.0, 180000.0, 300000.0}) {
      for (double from : {45.0, 400.0}) out.push_back({type, sp, from});
    }
  }
  return out;
}
INSTANTIATE_TEST_SUITE_P(Plant, SettlingTest, ::testing::ValuesIn(settleCases()),
                         [](const ::testing::TestParamInfo<SettleCase>& info) {
                           // Test names must be unique and may hold only letters, digits and
                           // underscores, hence whole kilopascals: Fuzzy_50kPa_from45.
                           return std::string(info.param.type == kLocalFuzzy ? "Fuzzy" : "FeedForward") + "_" +
                                  std::to_string(static_cast<int>(info.param.setpointPa / 1000)) + "kPa_from" +
                                  std::to_string(static_cast<int>(info.param.startKPa));
                         });

class TypeTest : public PressureLoopTest, public ::testing::WithParamInterface<SYS_PRESSURE_CONTROL_TYPE_t> {};
std::string typeName(const ::testing::TestParamInfo<SYS_PRESSURE_CONTROL_TYPE_t>& info) {
  return info.param == kLocalFuzzy ? "Fuzzy" : "FeedForward";
}

// With a supply of 90 kPa the 100 kPa set point stays out of reach and the error keeps its sign,
// the condition in which an unlimited integral or counter would grow without end.
TEST_P(TypeTest, NoWindupWhileTheSupplyCannotReachTheSetPoint) {
  LOG_EnableLogPM();
  const bool fuzzy = GetParam() == kLocalFuzzy;
  start(GetParam(), kIsobaric, 100000, 45);
  if (!fuzzy) {
    ASSERT_TRUE(PM_BRIDGE_WriteFeedForwardControlParams(kChannel, 0.0, 20.0, 0.0, 0.05, 0.5, 0.0, 50.0));
  }
  plant.supplyKPa = 90;
  bool saturated = false;
  // 240 ticks are 60 s. The limits are checked after each tick, since a value that overshoots and
  // comes back would escape a check at the end.
  for (int n = 0; n < 60 * 4; ++n) {
    tick();
    const PM_PCA* pca = PM_findPCA(kChannel);
    ASSERT_LE(pca->SmallPerrorCounter, 280);
    ASSERT_GE(pca->SmallPerrorCounter, 0);
    ASSERT_LE(plant.inDuty, 250);
    // Remembers whether the inlet was ever fully open; without that the limits would not have been
    // put to the test.
    saturated |= plant.inDuty == 250;
    r_t integral = 0, previous = 0;
    // The controller state must be readable for the fuzzy type too, so this holds for both
    // parameters.
    ASSERT_TRUE(ffc::state(kChannel, &integral, &previous));
    ASSERT_LE(std::fabs(integral), 20.0);
  }
  EXPECT_TRUE(saturated);
  for (const auto& row : logRows()) {
    EXPECT_LE(std::fabs(row[kLogCtrlI]), 20.0);
    // Valve values are signed, positive for the inlet and negative for the outlet, so the
    // magnitude is compared.
    EXPECT_LE(std::fabs(row[kLogValve]), 250.0);
  }
  plant.supplyKPa = 600;
  // The limit is 300 s, but 60 s of the not-ready time are already spent. The check that no fault
  // came therefore leaves about 240 s to settle.
  EXPECT_TRUE(runUntil(300, [&] { return !reportsOf("Ready", kReadyRun).empty(); }));
  EXPECT_EQ(errors(SYS_MSG_CHAN_PRESSURE_FAULT_e), 0u);
}

TEST_P(TypeTest, LowSupplyFaultsOnTheFifthLowReadingAndIsRestoredOnce) {
  // Settled and idle first, so the control step has recorded a reading above the minimum.
  start(GetParam(), kIsobaric, 50000, 45);
  ASSERT_TRUE(runUntil(60, [&] { return !reportsOf("Ready", kReadyIdle).empty(); }));
  runFor(5);
  plant.supplyKPa = 30;
  // The idle loop has its valves closed, so a new set point brings it back to control. 60 kPa is
  // twice the supply pressure, which keeps the loop from recovering by itself.
  PM_BRIDGE_WriteInitialSetpoint(kChannel, 60000);
  int low = 0;
  int lowAtFault = -1;
  for (int n = 0; n < 120 * 4; ++n) {
    tick();
    // The count rises before the fault is looked for, so the reading that raises the fault is
    // included. It is not reset by a higher reading: a broken row would make the result more than
    // 5.
    if (readings.back() < 35000) {
      ++low;
      EXPECT_EQ(plant.inDuty, 250) << "reading " << readings.back();
    }
    if (lowAtFault < 0 && errors(SYS_MSG_TOO_LOW_PRESSURE_e) == 1) lowAtFault = low;
  }
  EXPECT_EQ(lowAtFault, 5);
  EXPECT_EQ(errors(SYS_MSG_TOO_LOW_PRESSURE_e), 1u);
  EXPECT_EQ(errors(SYS_MSG_PRESSURE_RESTORED_e), 0u);
  EXPECT_TRUE(PM_findPLE(kChannel)->Faulted);

  plant.supplyKPa = 600;
  // 120 readings, enough to show that the restored message is not repeated.
  runFor(30);
  EXPECT_EQ(errors(SYS_MSG_PRESSURE_RESTORED_e), 1u);
  EXPECT_EQ(errors(SYS_MSG_TOO_LOW_PRESSURE_e), 1u);
  EXPECT_FALSE(PM_findPLE(kChannel)->Faulted);
}

// A 200 kPa supply cannot reach 300 kPa, so the not-ready timer started on enabling runs out.
TEST_P(TypeTest, UnreachableSetPointFaultsAtThreeHundredSecondsAndRecovers) {
  start(GetParam(), kIsobaric, 300000, 45);
  plant.supplyKPa = 200;
  ASSERT_TRUE(runUntil(310, [&] { return errors(SYS_MSG_CHAN_PRESSURE_FAULT_e) > 0; }));
  const Report fault = reportsOf("Error", SYS_MSG_CHAN_PRESSURE_FAULT_e).front();
  EXPECT_GE(fault.timeMs, 300000);
  // Timers are fired when a tick moves the clock, so the fault may come one reading late, at
  // 300250 ms.
  EXPECT_LE(fault.timeMs, 300000 + kReadingMs);
  EXPECT_EQ(PM_BRIDGE_DebugReadLBState(kChannel), 9);
  EXPECT_TRUE(reportsOf("Ready", kReadyRun).empty());

  // Counted beforehand because enabling has already reported NOT_READY; only the increase shows
  // the re-initialisation.
  const std::size_t notReadyBefore = reportsOf("Ready", kReadyNot).size();
  plant.supplyKPa = 600;
  ASSERT_TRUE(runUntil(120, [&] { return errors(SYS_MSG_PRESSURE_RESTORED_e) > 0; }));
  EXPECT_EQ(reportsOf("Ready", kReadyNot).size(), notReadyBefore + 1);  // re-initialised
  EXPECT_TRUE(runUntil(120, [&] { return !reportsOf("Ready", kReadyRun).empty(); }));
  // The recovery gets a new not-ready time, so the first fault stays the only one.
  EXPECT_EQ(errors(SYS_MSG_CHAN_PRESSURE_FAULT_e), 1u);
}

INSTANTIATE_TEST_SUITE_P(Plant, TypeTest, ::testing::Values(kLocalFuzzy, kLocalFF), typeName);

TEST_F(PressureLoopTest, StuckInletAboveMaximumForTwoMinutesIsProtectedOnce) {
  start(kLocalFuzzy, kIsobaric, 100000, 45);
  ASSERT_TRUE(runUntil(60, [&] { return !reportsOf("Ready", kReadyIdle).empty(); }));
  // A stuck inlet on a 3 MPa supply beats the outlet and the vent.
  plant.inletStuckOpen = true;
  plant.supplyKPa = 3000;
  ASSERT_TRUE(runUntil(30, [&] { return readings.back() > 450000; }));
  // The tick that first read above 450 kPa has just ended, so this is the moment the over-pressure
  // time starts.
  const std::int64_t firstHigh = nowMs_;
  ASSERT_TRUE(runUntil(130, [&] { return errors(SYS_MSG_PRESSURE_TOO_HIGH_e) > 0; }));
  EXPECT_GE(nowMs_ - firstHigh, 120000);
  EXPECT_LE(nowMs_ - firstHigh, 120000 + kReadingMs);
  const Report high = reportsOf("Error", SYS_MSG_PRESSURE_TOO_HIGH_e).front();
  ASSERT_FALSE(reportsOf("Ready", kReadyNot).empty());
  // Equal times show that the loop lost its readiness in the same tick as the protection.
  EXPECT_EQ(reportsOf("Ready", kReadyNot).back().timeMs, high.timeMs);
  const PM_PCA* pca = PM_findPCA(kChannel);
  // The controller fighting the pressure drives the same valves: only the protection takes it off the loop.
  EXPECT_FALSE(pca->IsActive);
  // This is the commanded state; the plant's inlet is still stuck open.
  EXPECT_EQ(pca->StateEGCInValve, SYS_VALVE_STATE_CLOSED_e);
  EXPECT_EQ(pca->StateEGCOutValve, SYS_VALVE_STATE_OPENED_e);
  EXPECT_EQ(pca->StateEGCVentValve, SYS_VALVE_STATE_OPENED_e);
  EXPECT_EQ(plant.outDuty, 250);
  EXPECT_TRUE(plant.ventOpen);
  // Longer than the 120 s limit, so a timer started again under lasting pressure would report a
  // second time.
  runFor(150);
  EXPECT_EQ(errors(SYS_MSG_PRESSURE_TOO_HIGH_e), 1u);
}

// The ramp on an ideal plant whose pressure is the set point itself, so that only the loop's own
// decisions show: the simulated valves are far too strong for the ramp configuration's bands.
TEST_F(PressureLoopTest, ProgrammedRampFollowsTheRunTimeWithValvesClosedDuringTheHold) {
  start(kLocalFuzzy, kProgram, 100000, 45);
  PM_BRIDGE_WriteFinalSetpoint(kChannel, 200000);
  PM_BRIDGE_WriteRampRate(kChannel, 60000);
  PM_BRIDGE_WriteRunTime(kChannel, 300);
  PM_BRIDGE_WriteInitialTime(kChannel, 20);
  const PM_ProgCTL* prog = PM_findProgCTL(kChannel);
  // The rise is 100000 Pa at 60000 Pa per minute, which takes 100 s. The 300 s run less 20 s of
  // hold and 100 s of rise leaves 180 s at the final set point.
  EXPECT_EQ(prog->CalculatedRiseTime, 100000);
  EXPECT_EQ(prog->CalculatedFinalTime, 180000);
  ASSERT_TRUE(runUntil(60, [&] { return !reportsOf("Ready", kReadyIdle).empty(); }));

  PM_RUN_PrepareForRun(kChannel);
  drain();
  // Only the newest report counts, because the RUN_READY from settling is still in the list.
  ASSERT_TRUE(runUntil(60, [&] { return reports.back().kind == "Ready" && reports.back().value == kReadyRun; }));
  EXPECT_EQ(PM_BRIDGE_DebugReadLBState(kChannel), 10);
  PM_RUN_StartInjection();
  // Zeroes the run time and lets later ticks advance it, so the ramp is timed from the injection.
  beginRun();
  drain();
  collect();
  EXPECT_EQ(PM_BRIDGE_DebugReadLBState(kChannel), 8);
  // Drops the commands given at the start of the run, so that the hold can be checked for none at
  // all.
  valveCalls.clear();
  const auto followSetpoint = [&](double seconds) {
    // The argument is read before the clock moves, so each reading is the set point left by the
    // reading before. On the ramp the set point gains 1000 Pa per second, 250 Pa per reading; the
    // pressure then trails by 250 Pa, the first distance outside the small lock band, and control
    // stays on.
    for (int n = static_cast<int>(seconds * 4); n > 0; --n) feed(prog->CurrentPressureSetpoint);
  };
  // 79 readings, the last one 250 ms before the 20 s hold ends.
  followSetpoint(19.75);
  EXPECT_EQ(prog->CurrentPressureSetpoint, 100000);
  EXPECT_FALSE(PM_findPCA(kChannel)->IsActive);
  // The message is evaluated only on failure, when the list has a first element.
  EXPECT_TRUE(valveCalls.empty()) << valveCalls.front();
  followSetpoint(30.25);
  ASSERT_EQ(runTimeMs_, 50000);
  // 30 s after the hold, at 1000 Pa per second, add 30000 Pa to the initial 100000.
  EXPECT_EQ(prog->CurrentPressureSetpoint, 130000);
  EXPECT_TRUE(PM_findPCA(kChannel)->IsActive);
  followSetpoint(69.75);
  // Run time 119.75 s, one reading before the rise ends: 99.75 s give 99750 Pa.
  EXPECT_EQ(prog->CurrentPressureSetpoint, 199750);
  EXPECT_TRUE(PM_findPCA(kChannel)->IsActive);
  // The first reading inside the small lock band after the ramp stops the control.
  followSetpoint(0.25);
  EXPECT_EQ(prog->CurrentPressureSetpoint, 200000);
  followSetpoint(0.25);
  EXPECT_FALSE(PM_findPCA(kChannel)->IsActive);
  followSetpoint(60);
  EXPECT_EQ(PM_BRIDGE_DebugReadLBState(kChannel), 8);
  EXPECT_EQ(errors(SYS_MSG_CHAN_PRESSURE_FAULT_e), 0u);

  PM_RUN_EndRun(kChannel);
  drain();
  collect();
  EXPECT_EQ(PM_BRIDGE_DebugReadLBState(kChannel), 2);
  // Ending the run puts the set point back to its initial value for the next one.
  EXPECT_EQ(prog->CurrentPressureSetpoint, 100000);
  EXPECT_TRUE(PM_findPCA(kChannel)->IsActive);
  EXPECT_EQ(reports.back().value, kReadyNot);
}

}  // namespace
