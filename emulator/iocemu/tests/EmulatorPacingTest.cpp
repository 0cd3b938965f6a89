// The emulated controller under the real model loop and clock: the loop fires at most one timer a
// pass and idles up to 100 ms for periodic data, so the records come in bursts, none lost.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "HardwareServices.h"
#include "IOCSH_emulator.h"
#include "IocEmulator.h"
#include "xtUMLMain.h"

// Runs the model loop on its own thread against the steady clock for three seconds, then checks
// the rate, continuity and grouping of the records it handed over. NotedRecords is the source
// registered with the loop; it keeps an arrival time and a hit count for each record. The test
// thread reads those two vectors only after joining the model thread, so they carry no lock.
// Hooks, record source and domain are global, so they are set before the thread starts and put
// back after it ends.
void HDW_BRIDGE_ReceivePeriodicData(int, int, bool, bool, bool, bool, bool, bool, bool, bool, int, int, int, int, int,
                                    int, int, int) {}

namespace {

using Clock = std::chrono::steady_clock;

class NotedRecords : public PeriodicRecordSource {
 public:
  bool waitForRecord(int timeoutMs) override { return GetLastPeriodicData(timeoutMs, &record_); }
  void processRecord() override {
    arrivals.push_back(Clock::now());
    hits.push_back(record_.dTotalHits);
  }
  unsigned queuedRecords() override { return GetExternalEventCount(); }
  std::vector<Clock::time_point> arrivals;
  std::vector<std::uint32_t> hits;

 private:
  sPeriodicData record_{};
};

std::atomic<bool> gStarted{false};
Clock::time_point gStart;

TEST(EmulatorPacing, RecordsComeInBurstsOfAboutTenWithNoneLost) {
  NotedRecords source;
  IOCSH_emulator_RegisterDomain();
  IOCSH_emulator_SetGasProfilePath("");
  Escher_SetPeriodicRecordSource(&source);
  ModelRuntimeHooks hooks;
  hooks.postOoaInit = [] {
    iocProtoInit(nullptr, 0, nullptr);
    iocPeriodicRestart();
    gStart = Clock::now();
    // Stored after gStart: once the test thread sees true in the atomic, the plain time point is
    // complete and may be read.
    gStarted = true;
  };
  Escher_SetRuntimeHooks(hooks);
  std::thread model([] { xtUML_Main(0, nullptr); });
  while (!gStarted) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::seconds(3));
  // Taken before the loop is told to stop, so records that arrive during shutdown fall outside the
  // counted window.
  const Clock::time_point stop = Clock::now();
  Escher_run_flag = false;
  model.join();
  Escher_SetPeriodicRecordSource(nullptr);
  Escher_SetRuntimeHooks(ModelRuntimeHooks{});
  IOCSH_emulator_Depopulate();
  IOCSH_emulator_UnregisterDomain();
  IOCSH_emulator_SetGasProfilePath("./SimGas.txt");

  std::size_t inWindow = 0;
  while (inWindow < source.arrivals.size() && source.arrivals[inWindow] <= stop) ++inWindow;
  // 100 a second; the last burst may still wait in the timer when the window closes.
  const double seconds = std::chrono::duration<double>(stop - gStart).count();
  // After exactly 3 s, 285 to 305 records pass.
  EXPECT_GE(static_cast<double>(inWindow), seconds * 100 - 15);
  EXPECT_LE(static_cast<double>(inWindow), seconds * 100 + 5);
  for (std::size_t i = 1; i < source.hits.size(); ++i) ASSERT_EQ(source.hits[i - 1] + 1, source.hits[i]) << i;
  int bursts = 1;
  std::size_t largest = 0, run = 1;
  for (std::size_t i = 1; i < inWindow; ++i) {
    // Ticks are 10 ms apart, so records delivered one by one would each open a burst and average
    // 1, failing the minimum of 5.
    if (source.arrivals[i] - source.arrivals[i - 1] >= std::chrono::milliseconds(5)) {
      ++bursts;
      largest = std::max(largest, run);
      run = 1;
    } else {
      ++run;
    }
  }
  EXPECT_GE(static_cast<double>(inWindow) / bursts, 5.0);
  EXPECT_LE(largest, 30u);
}

}  // namespace
