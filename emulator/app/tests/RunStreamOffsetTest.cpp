// A single run of AnalyzerEmulator on its fixed pattern (no SimGas.txt), seen on the data stream:
// the first peak (samples 100-227 of the detector's cycle, top 32000 counts at 163 and 164) reaches
// the stream shifted by the fixed offset between the run's injection, where the detector's cycle
// begins, and the stream's sample 0, in the channel's units.
#include "EmulatorFolder.h"
#include "SimGas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace {

constexpr unsigned long kStartRun = 0, kInstrumentStatus = 102;
constexpr long kRunning = 2;
constexpr double kTopCounts = 32000;
// The stream settles on its base line within its first samples.
constexpr int kSettled = 10;

// Channel 1's values of one run, in stream order (index = the stream's sample number): read until the
// instrument has ended the run and the stream has had nothing more for a while.
std::vector<std::uint32_t> oneRun(const emutest::Connection& gc, std::chrono::seconds limit) {
  char name[] = "OffsetCheck";
  char none[] = "";
  unsigned long stream = 0;
  EXPECT_EQ(0u, DataStreamConnect(name, none, &stream));
  EXPECT_EQ(0u, DataStreamCollectionStart(stream));
  EXPECT_EQ(0u, ExecuteCommand(gc.handle(), 0, kStartRun));
  std::vector<std::uint32_t> values;
  auto quietSince = std::chrono::steady_clock::now();
  const auto deadline = quietSince + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    unsigned long v[4] = {};
    int valid[4] = {};
    unsigned long sequence = 0;
    if (DataStreamRead(stream, &v[0], &valid[0], &v[1], &valid[1], &v[2], &valid[2], &v[3], &valid[3], &sequence) ==
        0) {
      EXPECT_EQ(values.size(), sequence) << "the stream skipped or repeated a point";
      values.push_back(static_cast<std::uint32_t>(v[0]));
      quietSince = std::chrono::steady_clock::now();
      continue;
    }
    // The stream's last points can follow the run's end: they are waited for once the stream is quiet.
    if (!values.empty() && std::chrono::steady_clock::now() - quietSince > 500ms &&
        gc.readInt(kInstrumentStatus) != kRunning) {
      break;
    }
    std::this_thread::sleep_for(20ms);
  }
  DataStreamCollectionStop(stream);
  DataStreamDisconnect(stream);
  return values;
}

TEST(RunStreamOffset, TheFixedPatternReachesTheStreamShiftedByThePinnedOffset) {
  emutest::EmulatorFolder folder;
  auto emulator = folder.startOperational({"-ChannelSim", "1"});
  emutest::Connection gc(0);
  ASSERT_EQ(0u, gc.status());
  ASSERT_EQ(0u, WriteParam(gc.handle(), 0, 1, 0, 204, 10.0, 10));  // the shortest run: 10 s
  ASSERT_EQ(0u, WriteParam(gc.handle(), 0, 0, 0, 10, 0.0, 0));     // no stabilisation
  // The sampling before the injection: 1 s of the backflush's minimal sampling (a fresh database's
  // 15 s is waiting only); the detector's cycle and the stream still wait for the injection.
  ASSERT_EQ(0u, WriteParam(gc.handle(), 0, 0, 0, 8, 1.0, 1));

  const std::vector<std::uint32_t> run = oneRun(gc, 90s);
  ASSERT_GT(run.size(), 300u) << emulator->err();
  const std::uint32_t top = *std::max_element(run.begin(), run.end());
  const std::size_t firstTop = std::find(run.begin(), run.end(), top) - run.begin();
  EXPECT_EQ(simgas::kInjectionToStreamSamples, static_cast<int>(firstTop) - 163) << "the offset moved";

  const int k = simgas::kInjectionToStreamSamples;
  const std::uint32_t base = run[101 + k];
  for (int i = kSettled; i <= 101 + k; ++i) ASSERT_EQ(base, run[i]) << "sample " << i;
  EXPECT_GT(run[102 + k], base) << "the peak begins";
  EXPECT_EQ(top, run[163 + k]);
  EXPECT_EQ(top, run[164 + k]);
  EXPECT_DOUBLE_EQ(kTopCounts * simgas::kStreamUnitsPerCount, double(top) - double(base)) << "the stream's scale";
  EXPECT_GT(run[225 + k], base) << "the peak ends";
  for (int i = 226 + k; i < 256 + k; ++i) ASSERT_EQ(base, run[i]) << "sample " << i;

  emulator->signal(SIGTERM);
  EXPECT_TRUE(emulator->wait(10s));
}

}  // namespace
