// Control behaviour on single readings: the PID step, the control band, the preset integral,
// programs, cleaning, readiness events, invalid readings and the sample-line keep-alive.
#include <cmath>
#include <limits>

#include "CapturedLog.h"
#include "LogBridges.h"
#include "TemperatureZoneFixture.h"

namespace {

// A column zone (A 0, B 1, C 0) at set point 80 degC whose last reading was `previous`.
TZ_ZONE* columnAt80(r_t previous) {
  // The reading comes after the hold, so Actual already has a known value when the test sends its
  // own reading. The reset then drops the calls made during setup, leaving the test to judge its
  // own calls alone.
  TZ_ZONE* z = TemperatureZoneTest::zone(1, SYS_TZONE_COLUMN_e);
  TemperatureZoneTest::holdAt(1, SYS_TZONE_COLUMN_e, 80);
  TemperatureZoneTest::reading(1, SYS_TZONE_COLUMN_e, previous);
  doubles::reset();
  return z;
}

// One step checked by its numbers: 80.00 less 79.50 is an error of 50 hundredths, and 50 * 400 =
// 20000 is what the integral gains, from 1000000 to 1020000. The raw reading counts here: a mean
// with the earlier 79.40 would give an error of 55 and a gain of 22000.
TEST_F(TemperatureZoneTest, ThePidStepOfTheWorkedExample) {
  TZ_ZONE* z = columnAt80(79.40);
  ASSERT_EQ(z->Setpoint, 8000);
  ASSERT_EQ(z->Actual, 7940);
  // Set by hand because the setup reading, 60 hundredths off, is already inside the band and may
  // have engaged the loop and loaded its own integral.
  z->pid->UsePID = true;
  z->pid->Integral = 1000000;
  reading(1, SYS_TZONE_COLUMN_e, 79.50);
  EXPECT_EQ(z->pid->Integral, 1020000);
  EXPECT_DOUBLE_EQ(lastDuty(), 84.8);
}

// One row of the band test. The names give the error as set point minus reading in hundredths, so
// 76.99 against 80.00 is 301. A duty below -1 means the output is not compared.
struct BandCase {
  const char* name;
  bool usePidBefore;
  r_t reading;
  bool usePidAfter;
  double duty;  // -2: any value from the loop
};

// The band is 100 hundredths wide on either side, and the loop has hysteresis: it engages at an
// error of 100 but lets go only past 300. Between the two limits the earlier state decides: 150
// with the loop off gives full power, while 300 with it on stays under PID control. Outside the
// loop the output is 100 or 0 by the sign of the error.
TEST_F(TemperatureZoneTest, TheLoopEngagesInsideTheBandAndReleasesOnlyBeyondThreeBands) {
  const BandCase cases[] = {
      {"off, error 150: full power", false, 78.50, false, 100.0},
      {"off, error -150: no power", false, 81.50, false, 0.0},
      {"off, error 100: engages", false, 79.00, true, -2},
      {"on, error 300: stays on", true, 77.00, true, -2},
      {"on, error 301: releases, full power", true, 76.99, false, 100.0},
      {"on, error -301: releases, no power", true, 83.01, false, 0.0},
  };
  for (const BandCase& c : cases) {
    // The same value is used for the setup reading and the tested one, so the measurement does not
    // move between them.
    TZ_ZONE* z = columnAt80(c.reading);
    // Must follow columnAt80: in the 79.00 case the setup reading can itself engage the loop, and
    // the engagement under test would then be missed.
    z->pid->UsePID = c.usePidBefore;
    z->pid->Integral = 500000;
    reading(1, SYS_TZONE_COLUMN_e, c.reading);
    EXPECT_EQ(z->pid->UsePID, c.usePidAfter) << c.name;
    if (c.duty >= -1) {
      EXPECT_DOUBLE_EQ(lastDuty(), c.duty) << c.name;
    }
    if (!c.usePidBefore && c.usePidAfter) {
      // Engaging replaces the old integral with the preset and then adds the first step: (8000 -
      // 3000) * 2 = 10000, plus 100 * 400 = 40000, makes 50000. Adding to the old 500000 would
      // give 540000 instead.
      EXPECT_EQ(z->pid->Integral, (8000 - 3000) * 2 + 100 * 400) << c.name;
    }
    // Each row starts from a rebuilt domain, so no engaged loop or stored reading carries over.
    // The run in between lets events still queued from the old zones be handled before new ones
    // exist.
    TZ_BRIDGE_DestroyDomain();
    run();
    TZ_BRIDGE_InitDomain();
  }
}

// The preset is twice the set point's distance above 3000: 8020 gives 10040 and 12000 gives 18000.
// With Actual at 7950 the first change is 70 away, inside the band of 100, so UsePID is cleared
// and the next reading can engage afresh from the preset. The second is 4050 away and leaves the
// flag alone.
TEST_F(TemperatureZoneTest, ANewSetPointPresetsTheIntegralAndRestartsTheLoopInsideTheBand) {
  TZ_ZONE* z = columnAt80(79.5);
  z->pid->UsePID = true;
  TZ_ZONE_op_setPresentedSetpoint(z, 80.2);
  EXPECT_EQ(z->pid->ModeledIntegral, (8020 - 3000) * 2);
  EXPECT_FALSE(z->pid->UsePID) << "inside the band the loop restarts from the preset";
  z->pid->UsePID = true;
  TZ_ZONE_op_setPresentedSetpoint(z, 120.0);
  EXPECT_EQ(z->pid->ModeledIntegral, (12000 - 3000) * 2);
  EXPECT_TRUE(z->pid->UsePID) << "far from the new set point the loop is left as it is";
}

// An error of 50 times 2147483647 is far beyond 32 bits, so the products need wider arithmetic or
// clamping. The integral must stop at 2500000 for a positive error and at 0 for a negative one.
// Both errors are well inside the release limit of 300, so the 100 and 0 duties come from the loop
// and not from the out-of-band rule.
TEST_F(TemperatureZoneTest, ConstantsFromTheParameterServerCannotOverflowTheSums) {
  TZ_ZONE* z = columnAt80(79.0);
  // The order is band, channel, D, I, P. The band stays at 100 so that only the three gains are
  // extreme.
  TZ_BRIDGE_UpdateControlConstants(100, 1, 2147483647, 2147483647, 2147483647, SYS_TZONE_COLUMN_e);
  z->pid->UsePID = true;
  reading(1, SYS_TZONE_COLUMN_e, 79.5);
  EXPECT_EQ(z->pid->Integral, 2500000);
  EXPECT_DOUBLE_EQ(lastDuty(), 100.0);
  reading(1, SYS_TZONE_COLUMN_e, 80.5);
  EXPECT_EQ(z->pid->Integral, 0);
  EXPECT_DOUBLE_EQ(lastDuty(), 0.0);
}

// The third argument creates the zone disabled. Its reading still updates Actual and is still
// passed on to the instrument side, but it causes neither a heater output nor a readiness message.
TEST_F(TemperatureZoneTest, ADisabledZoneOnlyTracksItsReading) {
  TZ_ZONE* z = zone(1, SYS_TZONE_INJECTOR_e, false);
  reading(1, SYS_TZONE_INJECTOR_e, 50.0);
  EXPECT_EQ(z->Actual, 5000);
  EXPECT_EQ(doubles::count("HDW_TEMP_HW_SetHeaterDutyCycle"), 0u);
  EXPECT_EQ(doubles::count("GC_TZ_RUN_Ready"), 0u);
  EXPECT_EQ(doubles::callsTo("GC_TZ_TemperatureReading"), std::vector<std::string>{"GC_TZ_TemperatureReading(1,50,3)"});
}

TEST_F(TemperatureZoneTest, AReadingExactlyOneReadyBandAwayIsOutside) {
  zone(1, SYS_TZONE_INJECTOR_e, true, 1.0);
  holdAt(1, SYS_TZONE_INJECTOR_e, 120);
  reading(1, SYS_TZONE_INJECTOR_e, 119.0);
  EXPECT_EQ(doubles::callsTo("GC_TZ_RUN_Ready"), std::vector<std::string>{"GC_TZ_RUN_Ready(1,0,3)"});
  reading(1, SYS_TZONE_INJECTOR_e, 119.01);
  EXPECT_EQ(doubles::callsTo("GC_TZ_RUN_Ready").back(), "GC_TZ_RUN_Ready(1,2,3)");
  EXPECT_TRUE(TZ_ZONE_op_isReady(TZ_findZone(1, SYS_TZONE_INJECTOR_e)));
}

// Rates are per minute and hold times in seconds. The program holds 50 until 60 s, climbs 50
// degrees at 10 per minute for 300 s, then holds 100 until 480 s. At 210 s the ramp has run 150 s,
// giving 50 + 25 = 75. At 60999 ms the set point has already moved while the element number is
// still 0, and past the end the number is 3, not 2.
TEST_F(TemperatureZoneTest, TheExampleProgramGivesItsSetPointsAndElementNumbers) {
  SYS_sdt_RAMP_PROGRAM_ELEMENT program[TZ_PROGRAM_ELEMENTS] = {};
  program[0] = {0.0, 50, 60.0};
  program[1] = {10.0, 100, 120.0};
  TZ_ZONE* z = zone(1, SYS_TZONE_COLUMN_e, false);
  ASSERT_TRUE(TZ_BRIDGE_SetTemperatureProgram(1, program, SYS_TZONE_COLUMN_e));
  EXPECT_EQ(z->program->RampDurationTimes[0], 0.0);
  EXPECT_DOUBLE_EQ(z->program->RampDurationTimes[1], 300.0);
  const struct {
    i_t ms;
    r_t setpoint;
    i_t element;
  } cases[] = {{0, 50, 0},          {30000, 50, 0},      {60000, 50, 0},      {60999, 50.0 + 0.999 / 6, 0},
               {210000, 75, 1},     {360000, 100, 1},    {480000, 100, 1},    {481000, 100, 3},
               {9000000, 100, 3}};
  for (const auto& c : cases) {
    EXPECT_NEAR(TZ_RampProgram_op_getSetpoint(z->program, c.ms), c.setpoint, 1e-9) << c.ms;
    // getSetpoint is handed the time, but the bridge call asks the instrument side for it, so the
    // double has to return the same value.
    doubles::setResult("GC_TZ_RUN_RunTimeMsecStatus", c.ms);
    EXPECT_EQ(TZ_BRIDGE_GetCurrentRampNumber(1, SYS_TZONE_COLUMN_e), c.element) << c.ms;
  }
  doubles::setResult("GC_TZ_RUN_RunTimeMsecStatus", 210000);
  // The reading is what moves the zone to its program's current set point, even though this zone
  // was created disabled.
  reading(1, SYS_TZONE_COLUMN_e, 60.0);
  EXPECT_EQ(z->PresentedSetpoint, 75.0);
  EXPECT_EQ(z->Setpoint, 7500);
  // Minimal temperature takes the zone off its program: the element number falls back to 0 and
  // readings keep the set point at 30. Switching it off lets the next reading pick the program up
  // again at 75.
  TZ_BRIDGE_UseMinimalTemperature(1, true, SYS_TZONE_COLUMN_e);
  EXPECT_EQ(TZ_BRIDGE_GetCurrentRampNumber(1, SYS_TZONE_COLUMN_e), 0) << "not following its program";
  EXPECT_EQ(TZ_BRIDGE_GetActualSetpoint(1, SYS_TZONE_COLUMN_e), 30.0);
  reading(1, SYS_TZONE_COLUMN_e, 60.0);
  EXPECT_EQ(z->PresentedSetpoint, 30.0);
  TZ_BRIDGE_UseMinimalTemperature(1, false, SYS_TZONE_COLUMN_e);
  reading(1, SYS_TZONE_COLUMN_e, 60.0);
  EXPECT_EQ(z->PresentedSetpoint, 75.0);
}

// With all 42 elements filled, evaluation has to stop at the end of the array. The first hold
// lasts 10 s and the other 41 elements take 2 s each, so the program ends at 92000 ms on 40 + 41 =
// 81 and stays there. Past the end the element number is 42, one beyond the last index; at exactly
// 12000 ms, the end of element 1's hold, it is still 1.
TEST_F(TemperatureZoneTest, AProgramWithoutAnEndMarkerHoldsItsLastElement) {
  SYS_sdt_RAMP_PROGRAM_ELEMENT program[TZ_PROGRAM_ELEMENTS];
  program[0] = {0.0, 40, 10.0};
  for (int k = 1; k < TZ_PROGRAM_ELEMENTS; ++k) program[k] = {60.0, 40 + k, 1.0};  // 1 degC/s, 1 s ramp, 1 s hold
  TZ_ZONE* z = zone(1, SYS_TZONE_INJECTOR_e, false);
  ASSERT_TRUE(TZ_BRIDGE_SetTemperatureProgram(1, program, SYS_TZONE_INJECTOR_e));
  EXPECT_EQ(TZ_RampProgram_op_getSetpoint(z->program, 10000 + 41 * 2000), 81.0);
  EXPECT_EQ(TZ_RampProgram_op_getSetpoint(z->program, 10000 + 41 * 2000 + 1), 81.0);
  EXPECT_EQ(TZ_RampProgram_op_getSetpoint(z->program, 3600000), 81.0);
  EXPECT_EQ(TZ_RampProgram_op_getCurrentRampId(z->program, 3600000), 42);
  EXPECT_EQ(TZ_RampProgram_op_getCurrentRampId(z->program, 10000 + 2000), 1);
}

// NaN and infinity are tried both as a rate and as a hold time. Refusal must come before anything
// is stored: element 0 of the refused programs is valid and asks for 90, yet the zone keeps its
// initial 30.
TEST_F(TemperatureZoneTest, AProgramWithARateOrHoldThatIsNotANumberIsRefused) {
  TZ_ZONE* z = zone(1, SYS_TZONE_INJECTOR_e, false);
  for (const r_t bad : {std::numeric_limits<r_t>::quiet_NaN(), std::numeric_limits<r_t>::infinity()}) {
    SYS_sdt_RAMP_PROGRAM_ELEMENT program[TZ_PROGRAM_ELEMENTS] = {};
    program[0] = {0.0, 90, 0.0};
    program[1] = {bad, 100, 0.0};
    EXPECT_FALSE(TZ_BRIDGE_SetTemperatureProgram(1, program, SYS_TZONE_INJECTOR_e));
    program[1] = {10.0, 100, bad};
    EXPECT_FALSE(TZ_BRIDGE_SetTemperatureProgram(1, program, SYS_TZONE_INJECTOR_e));
  }
  EXPECT_EQ(z->program->RampProgram[0].Setpoint, 30) << "the program is unchanged";
  TZ_ZONE_op_setPresentedSetpoint(z, 1e300);
  EXPECT_EQ(z->Setpoint, 2147483647) << "a set point beyond the sensor scale is clamped";
}

// Cleaning may raise a set point but not lower it. At 70.0, equal to the cleaning temperature, the
// hot injector stays on its program; at 69.9 the cool one leaves its program and is set to 70. The
// cool zone is on channel 2, which also shows that aborting channel 1 leaves other channels
// cleaning.
TEST_F(TemperatureZoneTest, CleaningLeavesAHotInjectorOnItsProgramAndAbortRestoresThePrograms) {
  TZ_ZONE* column = zone(1, SYS_TZONE_COLUMN_e);
  TZ_BRIDGE_CreateZone(1, 70, 0, 0, 0, false, false, 1.0, SYS_TZONE_INJECTOR_e);
  TZ_ZONE* hot = TZ_findZone(1, SYS_TZONE_INJECTOR_e);
  TZ_BRIDGE_CreateZone(2, 70, 0, 0, 0, false, false, 1.0, SYS_TZONE_INJECTOR_e);
  TZ_ZONE* cool = TZ_findZone(2, SYS_TZONE_INJECTOR_e);
  column->CleaningTemperature = 160;
  TZ_ZONE_op_setPresentedSetpoint(hot, 70.0);
  TZ_ZONE_op_setPresentedSetpoint(cool, 69.9);
  TZ_RUN_StartClean(1, 5);
  TZ_RUN_StartClean(2, 5);
  EXPECT_TRUE(hot->IsCleaning);
  EXPECT_TRUE(hot->UseRampProgram);
  EXPECT_EQ(hot->PresentedSetpoint, 70.0);
  EXPECT_FALSE(cool->UseRampProgram);
  EXPECT_EQ(cool->PresentedSetpoint, 70.0);
  EXPECT_FALSE(column->UseRampProgram);
  EXPECT_EQ(column->PresentedSetpoint, 160.0);
  reading(1, SYS_TZONE_COLUMN_e, 100.0);
  EXPECT_EQ(column->PresentedSetpoint, 160.0) << "the program does not take over while cleaning";
  TZ_RUN_Abort(1);
  EXPECT_TRUE(column->UseRampProgram);
  EXPECT_FALSE(column->IsCleaning);
  EXPECT_FALSE(cool->UseRampProgram) << "another channel";
  // Abort hands the zone back to its program; the set point is checked after a reading because
  // readings apply the program.
  reading(1, SYS_TZONE_COLUMN_e, 100.0);
  EXPECT_EQ(column->PresentedSetpoint, 30.0);
}

// The fifth argument puts the loop in the analytical module. The limit is set point plus 5, itself
// excluded: 85.0 gives 20 percent and 85.01 gives 100. Six readings produce three calls, since
// 84.0, 85.0 and 90.0 repeat the output before them.
TEST_F(TemperatureZoneTest, TheModulesFanRunsFullAboveFiveDegreesOverTheSetPointAndIsSentOnlyOnChange) {
  TZ_ZONE* z = zone(1, SYS_TZONE_COLUMN_e, true, 1.0, true);
  TZ_ZONE_op_setPresentedSetpoint(z, 80.0);
  doubles::reset();
  for (r_t m : {70.0, 84.0, 85.0, 85.01, 90.0, 85.0}) reading(1, SYS_TZONE_COLUMN_e, m);
  EXPECT_EQ(doubles::callsTo("HDW_TEMP_HW_SetFanPWM"),
            (std::vector<std::string>{"HDW_TEMP_HW_SetFanPWM(0,20)", "HDW_TEMP_HW_SetFanPWM(0,100)",
                                      "HDW_TEMP_HW_SetFanPWM(0,20)"}));
  EXPECT_EQ(doubles::count("HDW_TEMP_HW_SetHeaterDutyCycle"), 0u);
  EXPECT_EQ(z->PresentedSetpoint, 80.0) << "a module-controlled zone does not follow its program on readings";
}

// Nine invalid readings change nothing and the tenth reports the fault and disables the zone. The
// message number depends on the zone type, with both column types sharing 18, while the last
// argument is 7 in every row.
TEST_F(TemperatureZoneTest, TenInvalidReadingsReportOneSensorFaultAndDisableTheZone) {
  const struct {
    i_t channel;
    SYS_TZONE_t type;
    int message;
  } cases[] = {{0, SYS_TZONE_INLET1_e, 10},
               {1, SYS_TZONE_COLUMN_e, 18},
               {1, SYS_TZONE_INJECTOR_e, 17},
               {2, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e, 82},
               {2, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e, 81},
               {3, SYS_TZONE_COLUMN_REFERENCE_e, 18},
               {3, SYS_TZONE_HEATER1_e, 0}};
  for (const auto& c : cases) {
    TZ_ZONE* z = zone(c.channel, c.type);
    for (int i = 0; i < 9; ++i) invalid(c.channel, c.type);
    EXPECT_EQ(doubles::count("GC_TZ_RUN_Error"), 0u);
    EXPECT_TRUE(z->Enabled);
    invalid(c.channel, c.type);
    EXPECT_EQ(doubles::callsTo("GC_TZ_RUN_Error"),
              std::vector<std::string>{"GC_TZ_RUN_Error(" + std::to_string(c.channel) + "," + std::to_string(c.message) +
                                       ",7)"});
    EXPECT_FALSE(z->Enabled);
    EXPECT_EQ(z->enabled, nullptr);
    // The heater is checked only where this domain drives it and the zone has a control
    // specification; otherwise there may be no output to look at.
    if (TZ_ZONE_isLocal(z) && z->setup != nullptr) {
      EXPECT_EQ(lastDuty(), 0.0);
    }
    for (int i = 0; i < 5; ++i) invalid(c.channel, c.type);
    EXPECT_EQ(doubles::count("GC_TZ_RUN_Error"), 1u) << "reported once";
    doubles::reset();
  }
}

// The limit counts invalid readings in a row. Eighteen arrive in total, but the valid one in the
// middle restarts the count, so neither run of nine reaches ten.
TEST_F(TemperatureZoneTest, NineInvalidOneValidNineInvalidGivesNoFaultAndOneRestoredMessage) {
  TZ_ZONE* z = zone(1, SYS_TZONE_INJECTOR_e);
  for (int i = 0; i < 9; ++i) invalid(1, SYS_TZONE_INJECTOR_e);
  reading(1, SYS_TZONE_INJECTOR_e, 30.0);
  for (int i = 0; i < 9; ++i) invalid(1, SYS_TZONE_INJECTOR_e);
  EXPECT_EQ(doubles::count("GC_TZ_RUN_Error"), 0u);
  EXPECT_EQ(doubles::callsTo("GC_TZ_RUN_Message"), std::vector<std::string>{"GC_TZ_RUN_Message(1,80,7)"});
  EXPECT_TRUE(z->Enabled);
}

TEST_F(TemperatureZoneTest, AColumnReadingWithoutARealTemperatureCountsAsInvalidAndPresentsNothing) {
  // A 1.0, B 0, C 0: readings below 0 have no real root; A = B = 0 has none at all.
  TZ_ZONE* z = zone(1, SYS_TZONE_COLUMN_e, true, 1.0, false, false, 1000, 0, 0);
  TZ_ZONE* flat = zone(2, SYS_TZONE_COLUMN_e, true, 1.0, false, false, 0, 0, 0);
  reading(1, SYS_TZONE_COLUMN_e, 6400.0);
  EXPECT_DOUBLE_EQ(z->PresentedActual, 80.0);
  doubles::reset();
  // The two channels are interleaved to show that their counts are separate. On channel 1 a mean
  // of 6400 and -1 would be positive and have a root, so the refusal shows that a partly filled
  // average is not used.
  for (int i = 0; i < 10; ++i) {
    reading(1, SYS_TZONE_COLUMN_e, -1.0);
    reading(2, SYS_TZONE_COLUMN_e, 50.0);
  }
  EXPECT_DOUBLE_EQ(z->PresentedActual, 80.0);
  EXPECT_EQ(doubles::count("GC_TZ_TemperatureReading"), 0u);
  EXPECT_EQ(doubles::callsTo("GC_TZ_RUN_Error"),
            (std::vector<std::string>{"GC_TZ_RUN_Error(1,18,7)", "GC_TZ_RUN_Error(2,18,7)"}));
  EXPECT_FALSE(z->Enabled);
  EXPECT_FALSE(flat->Enabled);
  // This zone has had no usable reading, so its presented value must not have been overwritten
  // with NaN.
  EXPECT_TRUE(std::isfinite(flat->PresentedActual));
}

// Taken alone, -100 has no real root. As the eighth reading it is averaged first, (7 * 6400 - 100)
// / 8 = 5587.5, and is accepted, so no invalid-reading record is created.
TEST_F(TemperatureZoneTest, AColumnReadingIsJudgedOnTheAverageItJoins) {
  TZ_ZONE* z = zone(1, SYS_TZONE_COLUMN_e, true, 1.0, false, false, 1000, 0, 0);  // T = sqrt(m)
  for (int i = 0; i < 7; ++i) reading(1, SYS_TZONE_COLUMN_e, 6400.0);
  reading(1, SYS_TZONE_COLUMN_e, -100.0);  // the mean of the eight is 5587.5
  EXPECT_NEAR(z->PresentedActual, std::sqrt(5587.5), 1e-9);
  EXPECT_EQ(population(TZ_VSENS_CLASS_NUMBER), 0u);
}

TEST_F(TemperatureZoneTest, TheKeepAliveRepeatsTheSampleLineOutputOnlyWhileTheZoneIsOffAndNeverAfterADisable) {
  // Without a sample-line zone the keep-alive repeats its last output (0 at start).
  invalid(0, SYS_TZONE_INLET1_e);
  reading(0, SYS_TZONE_INLET1_e, 50.0);
  EXPECT_EQ(doubles::callsTo("HDW_TEMP_HW_SetHeaterDutyCycle"),
            (std::vector<std::string>{"HDW_TEMP_HW_SetHeaterDutyCycle(0,0,0)", "HDW_TEMP_HW_SetHeaterDutyCycle(0,0,0)"}));
  TZ_ZONE* line = zone(0, SYS_TZONE_INLET1_e, true, 2.0);
  holdAt(0, SYS_TZONE_INLET1_e, 60);
  reading(0, SYS_TZONE_INLET1_e, 1.33 * 30 - 6.67);  // far below: full power
  EXPECT_EQ(doubles::callsTo("HDW_TEMP_HW_SetHeaterDutyCycle"),
            std::vector<std::string>{"HDW_TEMP_HW_SetHeaterDutyCycle(0,100,0)"});
  EXPECT_EQ(TZ_keepAlive()->lastOutput, 100.0);
  doubles::reset();
  // The disable has to overwrite the stored output of 100 with 0, or the keep-alive would go on
  // repeating full power. The three zeros are the disable itself and one repeat for each of the
  // two readings after it.
  TZ_RUN_EnableControl(0, false);
  run();
  reading(0, SYS_TZONE_INLET1_e, 1.33 * 30 - 6.67);
  invalid(0, SYS_TZONE_INLET1_e);
  EXPECT_EQ(doubles::callsTo("HDW_TEMP_HW_SetHeaterDutyCycle"),
            (std::vector<std::string>{"HDW_TEMP_HW_SetHeaterDutyCycle(0,0,0)", "HDW_TEMP_HW_SetHeaterDutyCycle(0,0,0)",
                                      "HDW_TEMP_HW_SetHeaterDutyCycle(0,0,0)"}))
      << "a disabled sample line stays off";
  EXPECT_FALSE(line->Enabled);
}

TEST_F(TemperatureZoneTest, ASampleLineSensorFaultLeavesItsHeaterOff) {
  zone(0, SYS_TZONE_INLET1_e, true, 2.0);
  holdAt(0, SYS_TZONE_INLET1_e, 60);
  reading(0, SYS_TZONE_INLET1_e, 1.33 * 30 - 6.67);
  doubles::reset();
  // The first nine cause no heater call, because the keep-alive stays silent while the zone is
  // enabled.
  for (int i = 0; i < 12; ++i) invalid(0, SYS_TZONE_INLET1_e);
  for (const std::string& call : doubles::callsTo("HDW_TEMP_HW_SetHeaterDutyCycle")) {
    EXPECT_EQ(call, "HDW_TEMP_HW_SetHeaterDutyCycle(0,0,0)");
  }
  // Off at the fault, then the keep-alive's repeat of that 0 at the fault and at the two after it.
  EXPECT_EQ(doubles::count("HDW_TEMP_HW_SetHeaterDutyCycle"), 4u);
}

TEST_F(TemperatureZoneTest, EveryReadingWritesOneControlLogLine) {
  LOG_EnableLogTZ();
  zone(1, SYS_TZONE_INJECTOR_e);
  holdAt(1, SYS_TZONE_INJECTOR_e, 120);
  reading(1, SYS_TZONE_INJECTOR_e, 119.5);
  reading(1, SYS_TZONE_INJECTOR_e, 100.0);
  // Closing the files first makes sure the lines are written out before the log is read back.
  LOG_CloseFiles();
  const std::string log = testsupport::readFile(root_.path("/var/halvex/TZ_logging.csv"));
  // The search text starts at the comma before the channel, so whatever the line begins with does
  // not matter. The second to last column is 1 for the reading 0.5 from the set point and 0 for
  // the one 20 away.
  EXPECT_NE(log.find(", 1, INJECTOR, 120.00, 119.50, 0.000000, 1, 1, 0\n"), std::string::npos) << log;
  EXPECT_NE(log.find(", 1, INJECTOR, 120.00, 100.00, 0.000000, 1, 0, 4\n"), std::string::npos) << log;
}

}  // namespace
