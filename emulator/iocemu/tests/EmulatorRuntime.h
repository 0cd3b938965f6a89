#pragma once
// The model runtime with domain 8 registered on a model clock that only the test moves, and the
// records that reach the periodic-data queue.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HardwareServices.h"
#include "IOCSH_emulator.h"
#include "IocEmulator.h"
#include "ModelClock.h"

namespace emutest {

inline std::vector<sPeriodicData> takeQueuedRecords() {
  std::vector<sPeriodicData> out;
  sPeriodicData r{};
  while (GetLastPeriodicData(0, &r)) out.push_back(r);
  return out;
}

class EmulatorRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::fakeClockMs() = 1000;
    TIM_SetMonotonicClock(testsupport::fakeClock);
    UserInitializationCalloutf();
    IOCSH_emulator_RegisterDomain();
    Escher_RuntimeInit();
    IOCSH_emulator_SetGasProfilePath("");
    SimChannelMask = 15;
    takeQueuedRecords();
  }
  void TearDown() override {
    IOCSH_emulator_Depopulate();
    testsupport::drainModelQueues();
    takeQueuedRecords();
    IOCSH_emulator_SetGasProfilePath("./SimGas.txt");
    GiveDataLock();
    IOCSH_emulator_UnregisterDomain();
    TIM_SetMonotonicClock(nullptr);
  }
  // Populates and starts the ticks; the first comes 11 ms later.
  void start() {
    iocProtoInit("/dev/null", 115200, nullptr);
    iocPeriodicRestart();
  }
  // Moves the model clock until `count` more ticks have fired; the records they queued.
  std::vector<sPeriodicData> ticks(int count) {
    if (!started_) {
      testsupport::advanceModelClock(1, 1);  // the first expiry's extra millisecond
      started_ = true;
    }
    testsupport::advanceModelClock(static_cast<std::uint64_t>(10 * count), 10);
    return takeQueuedRecords();
  }
  bool started_ = false;
};

}  // namespace emutest
