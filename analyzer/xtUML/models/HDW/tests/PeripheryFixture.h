#pragma once
// The periphery's instances on a fake model clock, with the IO-controller shell's recording double
// standing in for the extension bus.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HDW_CanClasses.h"
#include "HDW_Classes.h"
#include "HDW_Periphery.h"
#include "ModelClock.h"
#include "NeighbourDoubles.h"

namespace hdwtest {

// The model timers let the whole duration pass and fire on the millisecond after it.
constexpr std::uint64_t kDigitalPassMs = 21;
constexpr std::uint64_t kAnalogPassMs = 41;
constexpr std::uint64_t kSensorPassMs = 10001;

class PeripheryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::fakeClockMs() = 0;
    TIM_SetMonotonicClock(testsupport::fakeClock);
    UserInitializationCalloutf();
    hdw::registerDomain();
    hdw::registerPeripheryMachines();
    Escher_RuntimeInit();
    doubles::reset();
    hdw::clearRecords();
    hdw::records().dd = std::make_unique<HDW_DD>();
    hdw::createPeriphery();
    hdw::createSafetyControl();
  }
  void TearDown() override {
    testsupport::drainModelQueues();
    hdw::clearPeriphery();
    hdw::clearRecords();
    GiveDataLock();
    Escher_RegisterDomain(HDW_DOMAIN_ID, nullptr);
    TIM_SetMonotonicClock(nullptr);
  }

  // Board types answered by the identification reads of units 80-87.
  static void fitBoards(const std::vector<std::pair<int, int>>& slotTypes) {
    for (const auto& [slot, type] : slotTypes) {
      doubles::setResult("IOCSH_BRIDGE_IDRead(" + std::to_string(80 + slot) + ")", type);
    }
  }
  static void scan(const std::vector<std::pair<int, int>>& slotTypes) {
    fitBoards(slotTypes);
    HDW_BRIDGE_GetExtBoardConfig();
  }
  static void busWord(int address, int word) {
    doubles::setResult("IOCSH_BRIDGE_ReadExtensionBus(" + std::to_string(address) + ",0)", word);
  }
  // The bus writes logged since the last reset, as "address,word".
  static std::vector<std::string> busWrites() {
    std::vector<std::string> out;
    const std::string prefix = "IOCSH_BRIDGE_WriteExtensionBus(";
    for (const auto& c : doubles::calls()) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c.substr(prefix.size(), c.size() - prefix.size() - 1));
    }
    return out;
  }
  static std::size_t count(const std::string& callLine) {
    std::size_t n = 0;
    for (const auto& c : doubles::calls()) n += c == callLine ? 1 : 0;
    return n;
  }
  static void runFor(std::uint64_t ms, std::uint64_t stepMs = 1) { testsupport::advanceModelClock(ms, stepMs); }
  static HDW_STREAM& stream() { return *hdw::periphery().stream; }
};

}  // namespace hdwtest
