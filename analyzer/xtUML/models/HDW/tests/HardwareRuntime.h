#pragma once
// The model runtime with the hardware domain registered, and simulated channel boards behind a serial
// CAN adapter on a pty, which the start-up's CAN link opens.
#include <set>

#include "CanBoardSimFrontEnds.h"
#include "CanShell.h"
#include "HDW_Bridge.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"
#include "ModelClock.h"

namespace hdwtest {

// Register in SetUp, end in TearDown (the data lock is held in between, as on the model thread).
inline void startRuntime() {
  testsupport::fakeClockMs() = 0;
  TIM_SetMonotonicClock(testsupport::fakeClock);
  UserInitializationCalloutf();
  HDW_RegisterDomain();
  Escher_RuntimeInit();
}
inline void endRuntime() {
  testsupport::drainModelQueues();
  HDW_BRIDGE_DestroyDomain();
  GiveDataLock();
  Escher_RegisterDomain(HDW_DOMAIN_ID, nullptr);
  TIM_SetMonotonicClock(nullptr);
}

// Boards on the given channels; the CAN shell ends before them.
struct CanBoards {
  explicit CanBoards(const std::set<int>& channels) : bus(channels), clock(bus), adapter(bus) {
    UseCanSerialDevice(adapter.devicePath().c_str());
  }
  ~CanBoards() { cansh::destroy(); }
  canboardsim::Bus bus;
  canboardsim::Clock clock;
  canboardsim::AdapterPty adapter;
};

}  // namespace hdwtest
