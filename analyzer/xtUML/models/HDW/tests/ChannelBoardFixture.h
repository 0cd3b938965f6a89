#pragma once
// The hardware domain with simulated channel boards behind the serial CAN adapter on a pty, on a
// fake model clock: the boards record every request they see.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

#include "CanBoardSim.h"
#include "CanBoardSimFrontEnds.h"
#include "CanShell.h"
#include "HDW_BoardClasses.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"
#include "HardwareRuntime.h"
#include "ModelClock.h"
#include "NeighbourDoubles.h"
#include "SerialCANConnection.h"

namespace boards {

// Identifiers of the requests to the boards.
enum Id {
  kStatusRequest = 1, kOpenLoopControl = 2, kSetMethodTimes = 10, kSetMethodSetpoints = 11,
  kSetMethodPressureRamp = 12, kSetMethodTemperatureRamp = 13, kSetMethodSystemTimes = 14, kUpdateSetting = 20,
  kGetSetting = 21, kUpdateEDSContent = 23, kGetEDSContent = 24
};

using canboardsim::field;
using canboardsim::Frame;

class ChannelBoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hdwtest::startRuntime();
    doubles::reset();
    hdw::clearRecords();
    hdw::records().ioc = std::make_unique<HDW_IOC_OBJ>();
  }
  void TearDown() override {
    cansh::destroy();
    adapter.reset();
    clock.reset();
    bus.reset();
    testsupport::drainModelQueues();
    hdw::clearCanMessages();
    hdw::clearRecords();
    GiveDataLock();
    Escher_RegisterDomain(HDW_DOMAIN_ID, nullptr);
    TIM_SetMonotonicClock(nullptr);
  }

  // Boards on `channels`, each with a CAN channel record; `direct` adds directly driven ones.
  void start(const std::set<int>& channels, const std::set<int>& direct = {}, bool startedUp = true) {
    bus = std::make_unique<canboardsim::Bus>(channels);
    clock = std::make_unique<canboardsim::Clock>(*bus);
    adapter = std::make_unique<canboardsim::AdapterPty>(*bus);
    cansh::initWith(std::make_unique<SerialCANConnection>(adapter->devicePath(), nullptr, 500));
    CANSH_SystemStartedUp(startedUp);
    for (int ch = 1; ch <= 4; ++ch) {
      if (channels.count(ch) != 0) {
        hdw::createChannel(ch, true);
        hdw::createCanMessages(ch);
      } else if (direct.count(ch) != 0) {
        hdw::createChannel(ch, false);
      }
    }
  }

  // Dispatches what arrives until `done` holds or `ms` of real time passed.
  static bool waitFor(const std::function<bool()>& done, int ms = 3000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      testsupport::drainModelQueues();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    testsupport::drainModelQueues();
    return done();
  }
  // Lets the line carry what is under way, then dispatches it.
  static void settle(int ms = 60) { waitFor([] { return false; }, ms); }

  std::vector<Frame> seen(int channel, int id) const {
    std::vector<Frame> out;
    for (const Frame& f : bus->framesFromHost(channel)) {
      if (f.id == id) out.push_back(f);
    }
    return out;
  }
  std::vector<int> seenIds(int channel) const {
    std::vector<int> out;
    for (const Frame& f : bus->framesFromHost(channel)) {
      if (f.id != 4 && f.id != 5) out.push_back(f.id);  // hand-shake frames aside
    }
    return out;
  }
  bool seenCount(int channel, int id, std::size_t n) const { return seen(channel, id).size() >= n; }

  static void advance(std::uint64_t ms) { testsupport::advanceModelClock(ms, 50); }

  std::unique_ptr<canboardsim::Bus> bus;
  std::unique_ptr<canboardsim::Clock> clock;
  std::unique_ptr<canboardsim::AdapterPty> adapter;
};

// The requests in order with the fetch's own repeats taken out: a request the board does not answer
// within 200 ms is sent again right after, at most twice (a loaded machine can hold the simulated
// board up that long). Any other repeat stays in and shows.
template <typename T>
inline std::vector<T> withoutRetries(const std::vector<T>& asked) {
  std::vector<T> out;
  std::size_t run = 0;
  for (const T& a : asked) {
    run = !out.empty() && out.back() == a ? run + 1 : 0;
    if (run == 0 || run > 2) out.push_back(a);
  }
  return out;
}

// Setting, zone and value of an UpdateSetting frame; setting and zone of a GetSetting frame.
inline int updSetting(const Frame& f) { return static_cast<int>(field(f, 1, 0, 16)); }
inline int updChannel(const Frame& f) { return static_cast<int>(field(f, 1, 16, 3)); }
inline int updZone(const Frame& f) { return static_cast<int>(field(f, 1, 19, 4)); }
inline int updValue(const Frame& f) { return static_cast<int>(field(f, 0, 0, 32)); }
inline int getSetting(const Frame& f) { return static_cast<int>(field(f, 0, 0, 16)); }
inline int getZone(const Frame& f) { return static_cast<int>(field(f, 0, 19, 4)); }
// Sheet, setting and value of an UpdateEDSContent frame; sheet and setting of a GetEDSContent frame.
inline int edsUpdSheet(const Frame& f) { return static_cast<int>(field(f, 1, 19, 4)); }
inline int edsGetSheet(const Frame& f) { return static_cast<int>(field(f, 0, 19, 4)); }

}  // namespace boards
