// The loop closed through the simulated plant: settling, no windup, the pressure faults and the ramp.
#include <algorithm>
#include <cmath>

#include "PressureLoopFixture.h"

namespace {

constexpr int kReadyNot = SYS_RUN_READY_NOT_READY_e;
constexpr int kReadyIdle = SYS_RUN_READY_IDLE_READY_e;
constexpr int kReadyRun = SYS_RUN_READY_RUN_READY_e;

struct SettleCase {
  SYS_PRESSURE_CONTROL_TYPE_t type;
  double setpointPa;
  double startKPa;
};

class SettlingTest : public PressureLoopTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SettlingTest, ReadyAfterTenReadingsInTheSmallBandThenValvesOffAndIdle) {
  const SettleCase c = GetParam();
  LOG_EnableLogPM();
  start(c.type, kIsobaric, c.setpointPa, c.startKPa);
  ASSERT_FALSE(reports.empty());
  EXPECT_EQ(reports.back().kind, "Ready");
  EXPECT_EQ(reports.back().value, kReadyNot);

  ASSERT_TRUE(runUntil(120, [&] { return !reportsOf("Ready", kReadyRun).empty(); }))
      << "no RUN_READY, pressure " << plant.pressureKPa << " kPa";
  const Report ready = reportsOf("Ready", kReadyRun).front();
  EXPECT_LT(ready.timeMs, 60000);
  std::printf("DBG ready at %lld ms, %zu log rows\n", (long long)ready.timeMs, logRows().size());
  // The reading that made it ready and more than eight before it were inside the small lock band.
  std::size_t inside = 0;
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
  ASSERT_GE(rows.size(), 2u);
  for (const auto& row : rows) ASSERT_EQ(row.size(), static_cast<std::size_t>(kLogColumns));
  EXPECT_EQ(rows.front()[kLogChannel], kChannel);
  EXPECT_EQ(rows.front()[kLogSetpoint], c.setpointPa);
  EXPECT_EQ(rows.front()[kLogActive], 1);
  // The last line is the valves-off line.
  EXPECT_EQ(rows.back()[kLogActive], 0);
  EXPECT_EQ(rows.back()[kLogSetpoint], -1);
}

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
                           return std::string(info.param.type == kLocalFuzzy ? "Fuzzy" : "FeedForward") + "_" +
                                  std::to_string(static_cast<int>(info.param.setpointPa / 1000)) + "kPa_from" +
                                  std::to_string(static_cast<int>(info.param.startKPa));
                         });

}  // namespace
