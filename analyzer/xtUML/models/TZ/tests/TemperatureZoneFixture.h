#pragma once
// A fresh model runtime with the temperature-zone domain, initialised, on this thread (which holds
// the data lock), a model clock that moves only when the test moves it, and recording doubles for
// the neighbours. run() dispatches what the domain queued and fires due timers.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "Escher.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "TZ_Bridge.h"
#include "TZ_Classes.h"
#include "TempRoot.h"

inline std::atomic<std::uint64_t>& tzClockMs() {
  static std::atomic<std::uint64_t> now{0};
  return now;
}
inline std::uint64_t tzClock() { return tzClockMs().load(); }

class TemperatureZoneTest : public ::testing::Test {
 public:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    XtUmlTraceReset();
    XtUmlTraceInit();
    doubles::reset();
    tzClockMs() = 1000;
    TIM_SetMonotonicClock(tzClock);
    UserInitializationCalloutf();
    TZ_RegisterDomain();
    Escher_RuntimeInit();
    TZ_BRIDGE_InitDomain();
  }
  void TearDown() override {
    run();
    TZ_BRIDGE_DestroyDomain();
    run();
    GiveDataLock();
    Escher_RegisterDomain(TZ_DOMAIN_ID, nullptr);
    XtUmlTraceReset();
    TIM_SetMonotonicClock(nullptr);
  }

 public:

  // Dispatches every queued event (self events first) and every due timer.
  static void run() {
    for (;;) {
      TIM_tick();
      Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
      if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
      if (e == nullptr) return;
      Escher_DispatchAndFree(e);
    }
  }
  static void advanceSeconds(std::uint64_t s) { tzClockMs() += s * 1000; }

  // Creates a zone, enables it when asked, and forgets the calls that made it.
  static TZ_ZONE* zone(i_t channel, SYS_TZONE_t type, bool enable = true, r_t readyBand = 1.0, bool ami = false,
                       bool proxy = false, i_t a = 0, i_t b = 1000, i_t c = 0) {
    TZ_BRIDGE_CreateZone(channel, 70, a, b, c, ami, proxy, readyBand, type);
    TZ_ZONE* z = TZ_findZone(channel, type);
    if (enable) TZ_ZONE_op_setEnabled(z, true);
    run();
    doubles::reset();
    return z;
  }
  // A program holding one set point for good.
  static void holdAt(i_t channel, SYS_TZONE_t type, i_t degC) {
    SYS_sdt_RAMP_PROGRAM_ELEMENT program[TZ_PROGRAM_ELEMENTS] = {};
    program[0] = {0.0, degC, 0.0};
    ASSERT_TRUE(TZ_BRIDGE_SetTemperatureProgram(channel, program, type));
  }
  static void reading(i_t channel, SYS_TZONE_t type, r_t raw) {
    TZ_TEMP_HW_TemperatureReading(channel, type, raw);
    run();
  }
  static void invalid(i_t channel, SYS_TZONE_t type) {
    TZ_TEMP_HW_ErrorReading(channel, false, type);
    run();
  }
  // The duty of the last heater call, or -1 when there was none.
  static double lastDuty() {
    const auto calls = doubles::callsTo("HDW_TEMP_HW_SetHeaterDutyCycle");
    if (calls.empty()) return -1.0;
    int ch = 0, pos = 0;
    double duty = -1.0;
    std::sscanf(calls.back().c_str(), "HDW_TEMP_HW_SetHeaterDutyCycle(%d,%lf,%d)", &ch, &duty, &pos);
    return duty;
  }
  static unsigned population(Escher_ClassNumber_t classNumber) {
    unsigned n = 0;
    TZ_forEach<void>(classNumber, [&](void*) { ++n; });
    return n;
  }

 protected:
  testsupport::TempRoot root_;
};
