// Zones controlled on a thermal model, one reading per second of model time.
//
// The plant: dT/dt = (25 degC + 200 degC * duty / 100 - T) / tau, solved exactly over each second,
// with tau 300 s for a column, 120 s for an injector, 600 s for the sample line; the heater duty is
// the last one the zone sent to the hardware double. The raw reading is T through the zone's sensor
// curve (column A 0, B 1, C 0; sample line 1.33 T - 6.67).
#include <cmath>
#include <cstdio>

#include "CapturedLog.h"
#include "TemperatureZoneFixture.h"

namespace {

constexpr r_t kAmbient = 25.0;
constexpr r_t kHeaterSpan = 200.0;

struct Plant {
  i_t channel;
  SYS_TZONE_t type;
  r_t tau;
  r_t T = kAmbient;
  r_t duty = 0.0;
  bool heaterDead = false;
  bool sensorDead = false;
  r_t cap = 1e9;  // the heater cannot bring T above this
  i_t runTimeMs = 0;

  r_t raw() const { return type == SYS_TZONE_INLET1_e ? 1.33 * T - 6.67 : T; }
  void advance() {
    const r_t eq = kAmbient + kHeaterSpan * (heaterDead ? 0.0 : duty) / 100.0;
    T = eq + (T - eq) * std::exp(-1.0 / tau);
    if (T > cap) T = cap;
  }
};

// What one second brought.
struct Second {
  int ready = -1;  // last GC_TZ_RUN_Ready value, -1 for none
  int error = -1;  // last GC_TZ_RUN_Error message, -1 for none
};

class TemperatureZonePlantTest : public TemperatureZoneTest {
 protected:
  Plant plant(i_t channel, SYS_TZONE_t type, i_t setpoint) {
    const r_t tau = type == SYS_TZONE_COLUMN_e ? 300.0 : type == SYS_TZONE_INLET1_e ? 600.0 : 120.0;
    zone(channel, type, true, type == SYS_TZONE_INLET1_e ? 2.0 : 1.0);
    holdAt(channel, type, setpoint);
    return Plant{channel, type, tau};
  }

  Second step(Plant& p) {
    doubles::reset();
    doubles::setResult("GC_TZ_RUN_RunTimeMsecStatus", p.runTimeMs);
    advanceSeconds(1);
    run();  // a due timer fires before the next reading
    p.advance();
    if (p.sensorDead) {
      invalid(p.channel, p.type);
    } else {
      reading(p.channel, p.type, p.raw());
    }
    Second s;
    for (const std::string& call : doubles::calls()) {
      int ch = 0, a = 0, b = 0;
      double duty = 0.0;
      if (std::sscanf(call.c_str(), "HDW_TEMP_HW_SetHeaterDutyCycle(%d,%lf,%d)", &ch, &duty, &a) == 3 &&
          ch == p.channel && a == p.type) {
        p.duty = duty;
      } else if (std::sscanf(call.c_str(), "GC_TZ_RUN_Ready(%d,%d,%d)", &ch, &a, &b) == 3) {
        s.ready = a;
      } else if (std::sscanf(call.c_str(), "GC_TZ_RUN_Error(%d,%d,%d)", &ch, &a, &b) == 3) {
        s.error = a;
      }
    }
    return s;
  }

  // Seconds until the zone reports ready (or -1 within the limit).
  int secondsToReady(Plant& p, int limit) {
    for (int t = 1; t <= limit; ++t) {
      if (step(p).ready == SYS_RUN_READY_RUN_READY_e) return t;
    }
    return -1;
  }
  // Steps `seconds`; false (and the second) when the zone left readiness or reported an error.
  ::testing::AssertionResult staysReady(Plant& p, int seconds) {
    for (int t = 1; t <= seconds; ++t) {
      const Second s = step(p);
      if (s.ready == SYS_RUN_READY_NOT_READY_e || s.error != -1) {
        return ::testing::AssertionFailure() << "left readiness after " << t << " s at " << p.T << " degC";
      }
    }
    return ::testing::AssertionSuccess();
  }
};

struct SettleCase {
  i_t channel;
  SYS_TZONE_t type;
  i_t setpoint;
  int readyWithin;  // s
};

TEST_F(TemperatureZonePlantTest, EachZoneSettlesReadyWellInsideTheTimerAndStaysInItsBand) {
  const SettleCase cases[] = {
      {1, SYS_TZONE_COLUMN_e, 80, 600},
      {2, SYS_TZONE_COLUMN_e, 150, 900},
      {1, SYS_TZONE_INJECTOR_e, 120, 600},
      {0, SYS_TZONE_INLET1_e, 60, 900},
  };
  for (const SettleCase& c : cases) {
    Plant p = plant(c.channel, c.type, c.setpoint);
    const int t = secondsToReady(p, c.readyWithin);
    EXPECT_GT(t, 0) << c.type << " at " << c.setpoint << " not ready; T " << p.T;
    std::printf("zone type %d at %d degC ready after %d s\n", c.type, c.setpoint, t);
    EXPECT_TRUE(staysReady(p, 1800)) << c.type << " at " << c.setpoint;
    EXPECT_NEAR(TZ_BRIDGE_GetTemperature(c.channel, c.type), c.setpoint, c.type == SYS_TZONE_INLET1_e ? 2.0 : 1.0);
  }
}

TEST_F(TemperatureZonePlantTest, TheIntegralDoesNotWindUpWhileTheHeaterFallsShort) {
  Plant p = plant(1, SYS_TZONE_COLUMN_e, 80);
  ASSERT_GT(secondsToReady(p, 600), 0);
  TZ_ZONE* z = TZ_findZone(1, SYS_TZONE_COLUMN_e);
  p.cap = 79.5;
  for (int t = 0; t < 1800; ++t) step(p);
  EXPECT_EQ(z->pid->Integral, 2500000);
  EXPECT_TRUE(z->pid->UsePID);
  p.cap = 1e9;
  r_t highest = p.T;
  int readyAt = -1;
  for (int t = 1; t <= 600; ++t) {
    if (step(p).ready == SYS_RUN_READY_RUN_READY_e && readyAt < 0) readyAt = t;
    highest = std::max(highest, p.T);
  }
  const r_t band = TZ_findSpec(SYS_TZONE_COLUMN_e)->ControlBand / 100.0;
  EXPECT_LT(highest - 80.0, 3 * band) << "overshoot";
  EXPECT_TRUE(TZ_ZONE_op_isReady(z)) << "ready again within 10 minutes";
  std::printf("overshoot %.3f degC\n", highest - 80.0);
}

TEST_F(TemperatureZonePlantTest, ASetPointTheHeaterCannotReachKeepsTheLoopOffAtFullPower) {
  Plant p = plant(1, SYS_TZONE_COLUMN_e, 260);  // full duty settles at 225
  TZ_ZONE* z = TZ_findZone(1, SYS_TZONE_COLUMN_e);
  z->pid->Integral = 1234;
  for (int t = 0; t < 3000; ++t) step(p);
  EXPECT_NEAR(p.T, 225.0, 0.1);
  EXPECT_FALSE(z->pid->UsePID);
  EXPECT_EQ(p.duty, 100.0);
  EXPECT_EQ(z->pid->Integral, 1234);
}

TEST_F(TemperatureZonePlantTest, ADeadHeaterFaultsExactlyNinetyMinutesAfterTheZoneWentNotReady) {
  testsupport::ProcessLogCapture log;
  Plant p = plant(1, SYS_TZONE_COLUMN_e, 80);
  p.heaterDead = true;
  int notReadyAt = -1, errorAt = -1, message = -1;
  for (int t = 1; t <= 5500 && errorAt < 0; ++t) {
    const Second s = step(p);
    if (s.ready == SYS_RUN_READY_NOT_READY_e && notReadyAt < 0) notReadyAt = t;
    if (s.error != -1) {
      errorAt = t;
      message = s.error;
    }
  }
  ASSERT_EQ(notReadyAt, 1);
  // Model timers fire no earlier than their full duration (1 ms later), so at the first reading
  // after the 5400 s have passed.
  EXPECT_EQ(errorAt, notReadyAt + 5401);
  EXPECT_EQ(message, SYS_MSG_COLUMN_TEMP_FAULT_e);
  EXPECT_EQ(p.duty, 0.0);
  TZ_ZONE* z = TZ_findZone(1, SYS_TZONE_COLUMN_e);
  EXPECT_FALSE(z->Enabled);
  EXPECT_EQ(z->enabled, nullptr);
  EXPECT_EQ(log.count("[1]TZ:COLUMN_TEMP_FAULT setpTemp=80.000000"), 1u);
  EXPECT_EQ(log.count("[1]TZ:COLUMN_TEMP_FAULT actTemp="), 1u);
  for (int t = 0; t < 10; ++t) EXPECT_EQ(step(p).error, -1);
}

TEST_F(TemperatureZonePlantTest, EightyNineMinutesOutOfBandIsNoFaultAndLeavingAgainRestartsTheFullNinety) {
  Plant p = plant(1, SYS_TZONE_INJECTOR_e, 120);
  p.heaterDead = true;
  int errors = 0;
  // Dead for 88 minutes; the heated zone is back in its band a little over 89 minutes after it left.
  for (int t = 0; t < 88 * 60; ++t) errors += step(p).error != -1;
  p.heaterDead = false;
  const int back = secondsToReady(p, 170);
  ASSERT_GT(back, 0) << p.T << " duty " << p.duty;
  EXPECT_GT(88 * 60 + back, 89 * 60);
  EXPECT_EQ(errors, 0);
  p.heaterDead = true;
  int notReadyAt = -1, errorAt = -1;
  for (int t = 1; t <= 5500 && errorAt < 0; ++t) {
    const Second s = step(p);
    if (s.ready == SYS_RUN_READY_NOT_READY_e && notReadyAt < 0) notReadyAt = t;
    if (s.error != -1) errorAt = t;
  }
  ASSERT_GT(notReadyAt, 0);
  EXPECT_EQ(errorAt, notReadyAt + 5401);
}

}  // namespace

namespace {
TEST_F(TemperatureZoneTest, TheNotReadyTimerRunsNinetyMinutes) {
  TZ_ZONE* z = zone(1, SYS_TZONE_INJECTOR_e);
  holdAt(1, SYS_TZONE_INJECTOR_e, 120);
  reading(1, SYS_TZONE_INJECTOR_e, 20.0);
  ASSERT_NE(z->enabled->NotReadyTimer, nullptr);
  const Escher_uSec_t left = TIM_timer_remaining_time(z->enabled->NotReadyTimer);
  EXPECT_GE(left, 5400000000ull);
  EXPECT_LE(left, 5400001000ull);
  advanceSeconds(5400);
  tzClockMs() -= 1;
  run();
  EXPECT_EQ(doubles::count("GC_TZ_RUN_Error"), 0u);
  tzClockMs() += 2;
  run();
  EXPECT_EQ(doubles::callsTo("GC_TZ_RUN_Error"), std::vector<std::string>{"GC_TZ_RUN_Error(1,12,3)"});
}
}  // namespace
