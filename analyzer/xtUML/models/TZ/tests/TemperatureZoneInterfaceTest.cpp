// The domain's outside face: setups, creation, the answers without a zone, board zones,
// zones controlled in the analytical module, and the sensor conversions.
#include <cmath>
#include <fstream>
#include <sstream>

#include "TemperatureZoneFixture.h"

namespace {

// One row of expected constants. A band of 100 is 1 degC, since the plant test divides ControlBand
// by 100; -1 in all four fields marks a type that has no spec.
struct SpecCase {
  SYS_TZONE_t type;
  i_t kp, ki, kd, band;
};

// The nine zones pile up on channel 1 and are told apart by type alone. The last three rows need
// their zones to exist, because -1 is also the answer when there is no zone.
TEST_F(TemperatureZoneTest, EveryZoneTypeWithASpecReadsItsConstantsAndTheOthersReadMinusOne) {
  const SpecCase cases[] = {
      {SYS_TZONE_INLET1_e, 64, 24, 0, 1000},
      {SYS_TZONE_COLUMN_e, 222, 400, 4, 100},
      {SYS_TZONE_INJECTOR_e, 200, 200, 6, 100},
      {SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e, 200, 200, 6, 100},
      {SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e, 200, 200, 6, 100},
      {SYS_TZONE_COLUMN_REFERENCE_e, 0, 0, 0, 0},
      {SYS_TZONE_INLET2_e, -1, -1, -1, -1},
      {SYS_TZONE_HEATER1_e, -1, -1, -1, -1},
      {SYS_TZONE_SAMPLELINE_e, -1, -1, -1, -1},
  };
  for (const SpecCase& c : cases) {
    zone(1, c.type, false);
    EXPECT_EQ(TZ_BRIDGE_ReadControlP(1, c.type), c.kp) << c.type;
    EXPECT_EQ(TZ_BRIDGE_ReadControlI(1, c.type), c.ki) << c.type;
    EXPECT_EQ(TZ_BRIDGE_ReadControlD(1, c.type), c.kd) << c.type;
    EXPECT_EQ(TZ_BRIDGE_ReadControlBand(1, c.type), c.band) << c.type;
  }
  // The expectations sit inside the walk, so an empty class would pass unnoticed; the population
  // checks below rule that out. Six specs after nine creations also shows that a spec belongs to a
  // type and not to a zone.
  TZ_forEach<TZ_SPEC>(TZ_SPEC_CLASS_NUMBER, [](TZ_SPEC* s) {
    EXPECT_EQ(s->MaxIntegral, 2500000);
    EXPECT_EQ(s->MinIntegral, 0);
    EXPECT_EQ(s->MaxPower, 250);
    EXPECT_EQ(s->Kpreset, s->ZoneType == SYS_TZONE_COLUMN_REFERENCE_e ? 0 : 2);
  });
  EXPECT_EQ(population(TZ_SPEC_CLASS_NUMBER), 6u);
  EXPECT_EQ(population(TZ_PIDCONTROLSPEC_CLASS_NUMBER), 3u);
}

// zone() clears the recorded calls after enabling, so the count of 0 covers just the reading that
// follows. The temperature is still kept and answered as 20.0; what is missing without a spec is
// the control.
TEST_F(TemperatureZoneTest, AZoneWithoutASpecNeverDrivesItsHeaterAndIgnoresNewConstants) {
  zone(1, SYS_TZONE_HEATER1_e);
  reading(1, SYS_TZONE_HEATER1_e, 20.0);
  EXPECT_EQ(doubles::count("HDW_TEMP_HW_SetHeaterDutyCycle"), 0u);
  TZ_BRIDGE_UpdateControlConstants(50, 1, 1, 2, 3, SYS_TZONE_HEATER1_e);
  EXPECT_EQ(TZ_BRIDGE_ReadControlP(1, SYS_TZONE_HEATER1_e), -1);
  EXPECT_EQ(TZ_BRIDGE_GetTemperature(1, SYS_TZONE_HEATER1_e), 20.0);
}

// Constants live in the spec shared by a type, so a write through channel 1 is read back through
// channel 2. The arguments run band, channel, D, I, P, type: 150, 1, 7, 300, 250 reads back as P
// 250, I 300, D 7 and band 150.
TEST_F(TemperatureZoneTest, ConstantsWrittenForOneZoneHoldForEveryZoneOfItsType) {
  zone(1, SYS_TZONE_INJECTOR_e, false);
  zone(2, SYS_TZONE_INJECTOR_e, false);
  TZ_BRIDGE_UpdateControlConstants(150, 1, 7, 300, 250, SYS_TZONE_INJECTOR_e);
  EXPECT_EQ(TZ_BRIDGE_ReadControlP(2, SYS_TZONE_INJECTOR_e), 250);
  EXPECT_EQ(TZ_BRIDGE_ReadControlI(2, SYS_TZONE_INJECTOR_e), 300);
  EXPECT_EQ(TZ_BRIDGE_ReadControlD(2, SYS_TZONE_INJECTOR_e), 7);
  EXPECT_EQ(TZ_BRIDGE_ReadControlBand(2, SYS_TZONE_INJECTOR_e), 150);
  // This type has a spec, yet the answer is -1: the read needs a zone of that channel and type
  // before it gets to the constants.
  EXPECT_EQ(TZ_BRIDGE_ReadControlP(1, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e), -1) << "no such zone";
}

TEST_F(TemperatureZoneTest, WithoutAZoneEveryOperationAnswersItsFixedValueAndChangesNothing) {
  // A column zone on the same channel shows that a missing injector zone is not replaced by its
  // neighbour; its P must still be 222 at the end.
  zone(1, SYS_TZONE_COLUMN_e, false);
  const SYS_TZONE_t t = SYS_TZONE_INJECTOR_e;
  EXPECT_EQ(TZ_BRIDGE_GetActualSetpoint(1, t), 0.0);
  EXPECT_EQ(TZ_BRIDGE_GetTemperature(1, t), 0.0);
  EXPECT_EQ(TZ_BRIDGE_GetReadyBand(1, t), -1.0);
  EXPECT_EQ(TZ_BRIDGE_GetCurrentRampNumber(1, t), -1);
  EXPECT_EQ(TZ_BRIDGE_ReadControlBand(1, t), -1);
  EXPECT_EQ(TZ_BRIDGE_ReadControlP(1, t), -1);
  EXPECT_EQ(TZ_BRIDGE_ReadControlI(1, t), -1);
  EXPECT_EQ(TZ_BRIDGE_ReadControlD(1, t), -1);
  SYS_sdt_RAMP_PROGRAM_ELEMENT program[TZ_PROGRAM_ELEMENTS];
  // Filled with non-zero values so that clearing shows: elements 0 and 1 come back zeroed, while
  // element 2 keeps its 55.
  for (auto& e : program) e = {5.0, 55, 5.0};
  EXPECT_FALSE(TZ_BRIDGE_SetTemperatureProgram(1, program, t));
  TZ_BRIDGE_GetTemperatureProgram(1, program, t);
  EXPECT_EQ(program[0].Setpoint, 0);
  EXPECT_EQ(program[1].RampRate, 0.0);
  EXPECT_EQ(program[2].Setpoint, 55) << "only the first two elements are cleared";
  TZ_BRIDGE_SetReadyBand(1, 3.0, t);
  TZ_BRIDGE_UseMinimalTemperature(1, true, t);
  TZ_BRIDGE_UpdateControlConstants(1, 1, 1, 1, 1, t);
  TZ_TEMP_HW_TemperatureReading(1, t, 50.0);
  TZ_TEMP_HW_ErrorReading(1, false, t);
  // Dispatches whatever the two sensor calls may have queued, so that a late effect shows in the
  // checks below and not first in TearDown.
  run();
  EXPECT_EQ(doubles::calls(), std::vector<std::string>{});
  EXPECT_EQ(population(TZ_VSENS_CLASS_NUMBER), 0u);
  EXPECT_EQ(TZ_BRIDGE_ReadControlP(1, SYS_TZONE_COLUMN_e), 222);
}

TEST_F(TemperatureZoneTest, CreationMakesADisabledZoneWithItsPartsAndAThirtyDegreeProgram) {
  // The three curve coefficients are passed in thousandths: 2, 1500 and -3000 become 0.002, 1.5
  // and -3.0. The 180 before them is the cleaning temperature.
  TZ_BRIDGE_CreateZone(2, 180, 2, 1500, -3000, false, false, 1.0, SYS_TZONE_COLUMN_e);
  TZ_ZONE* column = TZ_findZone(2, SYS_TZONE_COLUMN_e);
  ASSERT_NE(column, nullptr);
  run();
  EXPECT_FALSE(column->Enabled);
  EXPECT_NE(column->disabled, nullptr);
  EXPECT_EQ(column->enabled, nullptr);
  EXPECT_FALSE(TZ_ZONE_op_isReady(column));
  EXPECT_DOUBLE_EQ(column->Coefficient_A, 0.002);
  EXPECT_DOUBLE_EQ(column->Coefficient_B, 1.5);
  EXPECT_DOUBLE_EQ(column->Coefficient_C, -3.0);
  EXPECT_EQ(column->CleaningTemperature, 180);
  EXPECT_TRUE(column->UseRampProgram);
  ASSERT_NE(column->avg, nullptr);
  ASSERT_NE(column->pid, nullptr);
  EXPECT_EQ(column->pid->Integral, 0);
  EXPECT_EQ(column->pid->keepAlive, nullptr);
  EXPECT_EQ(column->program->RampProgram[0].Setpoint, 30);
  EXPECT_EQ(column->program->RampProgram[1].Setpoint, 0);

  // Same coefficients as the column above, so the 0.0 read back below comes from the zone's type
  // and not from the input.
  TZ_BRIDGE_CreateZone(2, 70, 2, 1500, -3000, false, false, 1.0, SYS_TZONE_INJECTOR_e);
  TZ_ZONE* injector = TZ_findZone(2, SYS_TZONE_INJECTOR_e);
  EXPECT_EQ(injector->avg, nullptr);
  EXPECT_EQ(injector->Coefficient_B, 0.0) << "only column zones keep a sensor curve";
  TZ_BRIDGE_CreateZone(0, 0, 0, 0, 0, false, false, 2.0, SYS_TZONE_INLET1_e);
  EXPECT_EQ(TZ_findZone(0, SYS_TZONE_INLET1_e)->pid->keepAlive, TZ_keepAlive());
  // Three zones but two channels, 0 and 2: the column and the injector share the channel instance
  // of number 2.
  EXPECT_EQ(population(TZ_CHANNEL_CLASS_NUMBER), 2u);
  EXPECT_EQ(TZ_BRIDGE_GetReadyBand(0, SYS_TZONE_INLET1_e), 2.0);
}

TEST_F(TemperatureZoneTest, EnablingAndDisablingSwapTheZonesPartsAndSwitchItsHeaterOff) {
  TZ_ZONE* z = zone(1, SYS_TZONE_INJECTOR_e, false);
  TZ_RUN_EnableControl(1, true);
  // Checked before run(): the heater is switched off inside the call itself, not by a queued
  // event. The arguments are channel, duty and zone type. The parts are checked only after run().
  EXPECT_EQ(doubles::calls(), std::vector<std::string>{"HDW_TEMP_HW_SetHeaterDutyCycle(1,0,3)"});
  run();
  EXPECT_NE(z->enabled, nullptr);
  EXPECT_EQ(z->disabled, nullptr);
  EXPECT_EQ(population(TZ_DISABLEDZONE_CLASS_NUMBER), 0u);
  TZ_RUN_EnableControl(1, false);
  run();
  EXPECT_EQ(z->enabled, nullptr);
  EXPECT_EQ(z->DebugState, -1);
  EXPECT_EQ(population(TZ_ENABLEDZONE_CLASS_NUMBER), 0u);
  // One switch-off came from enabling and one from disabling, so a zone begins and ends its
  // control with the heater at 0.
  EXPECT_EQ(doubles::count("HDW_TEMP_HW_SetHeaterDutyCycle"), 2u);
}

// The call is a plain function pointer, so its lambda cannot capture. That is why the test keeps
// its program array static and its zone type a constant.
struct ProxyCase {
  const char* name;
  void (*call)();
  std::string expected;
};

TEST_F(TemperatureZoneTest, EveryOperationOnABoardZoneGoesToTheBoard) {
  zone(3, SYS_TZONE_COLUMN_e, false, 1.0, false, true);
  const SYS_TZONE_t c = SYS_TZONE_COLUMN_e;
  static SYS_sdt_RAMP_PROGRAM_ELEMENT program[TZ_PROGRAM_ELEMENTS] = {};
  const ProxyCase cases[] = {
      {"setpoint", [] { TZ_BRIDGE_GetActualSetpoint(3, c); }, "HDW_PROXY_TZ_GetActualSetpoint(3,2)"},
      {"ramp", [] { TZ_BRIDGE_GetCurrentRampNumber(3, c); }, "HDW_PROXY_TZ_GetCurrentRampNumber(3,2)"},
      {"band", [] { TZ_BRIDGE_GetReadyBand(3, c); }, "HDW_PROXY_TZ_GetReadyBand(3,2)"},
      {"temperature", [] { TZ_BRIDGE_GetTemperature(3, c); }, "HDW_PROXY_TZ_GetTemperature(3,2)"},
      {"get program", [] { TZ_BRIDGE_GetTemperatureProgram(3, program, c); }, "HDW_PROXY_TZ_GetTemperatureProgram(3,2)"},
      {"control band", [] { TZ_BRIDGE_ReadControlBand(3, c); }, "HDW_PROXY_TZ_ReadControlBand(3,2)"},
      {"P", [] { TZ_BRIDGE_ReadControlP(3, c); }, "HDW_PROXY_TZ_ReadControlP(3,2)"},
      {"I", [] { TZ_BRIDGE_ReadControlI(3, c); }, "HDW_PROXY_TZ_ReadControlI(3,2)"},
      {"D", [] { TZ_BRIDGE_ReadControlD(3, c); }, "HDW_PROXY_TZ_ReadControlD(3,2)"},
      {"set band", [] { TZ_BRIDGE_SetReadyBand(3, 1.5, c); }, "HDW_PROXY_TZ_SetReadyBand(3,1.5,2)"},
      {"set program", [] { TZ_BRIDGE_SetTemperatureProgram(3, program, c); }, "HDW_PROXY_TZ_SetTemperatureProgram(3,2)"},
      {"constants", [] { TZ_BRIDGE_UpdateControlConstants(1, 3, 2, 3, 4, c); },
       "HDW_PROXY_TZ_UpdateControlConstants(1,3,2,3,4,2)"},
      {"minimal", [] { TZ_BRIDGE_UseMinimalTemperature(3, true, c); }, "HDW_PROXY_TZ_UseMinimalTemperature(3,1,2)"},
      {"board reading", [] { TZ_PROXY_TemperatureReading(3, 81.5, c); }, "GC_TZ_TemperatureReading(3,81.5,2)"},
  };
  for (const ProxyCase& pc : cases) {
    // The log is emptied before each call because the whole list is compared: a forwarded call
    // that also did something locally would add an entry and fail. The last row runs the other
    // way, from the board's reading out to GC_TZ.
    doubles::reset();
    pc.call();
    EXPECT_EQ(doubles::calls(), std::vector<std::string>{pc.expected}) << pc.name;
  }
  // The loop checks only that calls are forwarded; this checks that the board's answer comes back
  // to the caller, 321 in place of the column's own 222.
  doubles::setResult("HDW_PROXY_TZ_ReadControlP", 321);
  EXPECT_EQ(TZ_BRIDGE_ReadControlP(3, c), 321);
  EXPECT_EQ(TZ_BRIDGE_ReadControlP(3, SYS_TZONE_INJECTOR_e), -1) << "another zone of the channel is not a board zone";
}

TEST_F(TemperatureZoneTest, AZoneControlledInTheModuleReadsTheTerminatorsTermsAndWritesOnlyTraceLines) {
  XtUmlEnableBridgeTrace(IgnoredTS_DOMAIN_ID);
  zone(1, SYS_TZONE_COLUMN_e, true, 1.0, true);
  EXPECT_EQ(TZ_BRIDGE_ReadControlBand(1, SYS_TZONE_COLUMN_e), 0);
  EXPECT_EQ(TZ_BRIDGE_ReadControlP(1, SYS_TZONE_COLUMN_e), -999999999);
  EXPECT_EQ(TZ_BRIDGE_ReadControlI(1, SYS_TZONE_COLUMN_e), -999999999);
  EXPECT_EQ(TZ_BRIDGE_ReadControlD(1, SYS_TZONE_COLUMN_e), -999999999);
  // The trace line carries these values divided by 1000000000: the band appears as 2 and P as 1,
  // between channel 1 and zone type 2.
  TZ_BRIDGE_UpdateControlConstants(2000000000, 1, 0, 0, 1000000000, SYS_TZONE_COLUMN_e);
  holdAt(1, SYS_TZONE_COLUMN_e, 90);
  TZ_BRIDGE_UseMinimalTemperature(1, true, SYS_TZONE_COLUMN_e);
  EXPECT_EQ(doubles::calls(), std::vector<std::string>{});
  EXPECT_EQ(TZ_findSpec(SYS_TZONE_COLUMN_e)->Kp, 222) << "the setup stays";
  // The file is closed before it is read, so that lines still buffered are on disk.
  XtUmlTraceCloseFile();
  std::ifstream in(root_.path("/var/halvex/trace.txt"));
  std::vector<std::string> bridgeLines;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("B,", 0) == 0) bridgeLines.push_back(line);
  }
  EXPECT_EQ(bridgeLines, (std::vector<std::string>{"B,8,0,0:1,2", "B,8,0,1:1,2", "B,8,0,2:1,2", "B,8,0,3:1,2",
                                                   "B,8,0,4:1,2,0,0,1,2", "B,8,0,5:1,30,2"}));
}

struct ConversionCase {
  SYS_TZONE_t type;
  i_t a, b, c;
};

// Each temperature is turned into a raw value by the forward formula, and the zone must turn it
// back. With 3, 1200, -500 and 60 degC the raw value is 10.8 + 72 - 0.5 = 82.3, which must present
// 60 and give a sensor set point near 8230. The rows with a = 0 have no quadratic term to solve
// for. With a = -2 the curve peaks at 250 degC, so the tested temperatures all lie on its rising
// side.
TEST_F(TemperatureZoneTest, APresentedTemperatureSurvivesTheTripThroughTheSensorScale) {
  const ConversionCase cases[] = {
      {SYS_TZONE_INLET1_e, 0, 0, 0},          {SYS_TZONE_COLUMN_REFERENCE_e, 3, 1200, -500},
      {SYS_TZONE_COLUMN_REFERENCE_e, 0, 1500, 200}, {SYS_TZONE_COLUMN_REFERENCE_e, -2, 1000, 0},
      {SYS_TZONE_INJECTOR_e, 0, 0, 0},
  };
  for (const ConversionCase& c : cases) {
    TZ_BRIDGE_CreateZone(4, 0, c.a, c.b, c.c, false, false, 1.0, c.type);
    TZ_ZONE* z = TZ_findZone(4, c.type);
    for (r_t t : {25.0, 60.0, 80.0, 150.0}) {
      r_t m = t;
      if (c.type == SYS_TZONE_INLET1_e) m = 1.33 * t - 6.67;
      if (c.type == SYS_TZONE_COLUMN_REFERENCE_e) m = z->Coefficient_A * t * t + z->Coefficient_B * t + z->Coefficient_C;
      TZ_ZONE_op_UpdatePresentedActual(z, m);
      EXPECT_NEAR(z->PresentedActual, t, 1e-9) << c.type << " a=" << c.a << " t=" << t;
      // The set point is in hundredths of the raw scale. A tolerance of one count is needed
      // because rounding just below a whole number makes truncation drop one.
      EXPECT_NEAR(TZ_ZONE_sensorSetpoint(z, t), std::trunc(m * 100.0), 1.0) << c.type;
    }
    // Three rows use the same channel and type, so the domain is emptied after each row;
    // TZ_findZone then finds the zone with this row's coefficients.
    TZ_BRIDGE_DestroyDomain();
    TZ_BRIDGE_InitDomain();
  }
}

TEST_F(TemperatureZoneTest, TheColumnPresentsTheMeanOfItsLastEightReadings) {
  TZ_ZONE* z = zone(1, SYS_TZONE_COLUMN_e, false);
  for (int i = 1; i <= 7; ++i) {
    TZ_ZONE_op_UpdatePresentedActual(z, 10.0 * i);
    EXPECT_DOUBLE_EQ(z->PresentedActual, 10.0 * i) << "fewer than eight readings present the reading itself";
  }
  TZ_ZONE_op_UpdatePresentedActual(z, 80.0);
  // The eighth reading fills the window: 10 to 80 sum to 360, and 360 / 8 = 45. Swapping 10 for 90
  // makes it 440 / 8 = 55, and nine writes into eight places leave the index at 1.
  EXPECT_DOUBLE_EQ(z->PresentedActual, 45.0);
  TZ_ZONE_op_UpdatePresentedActual(z, 90.0);  // replaces the oldest (10)
  EXPECT_DOUBLE_EQ(z->PresentedActual, 55.0);
  EXPECT_EQ(z->avg->NumberOfReadings, 8);
  EXPECT_EQ(z->avg->CurrentIndex, 1);
}

// The one active timer belongs to the column, which got a reading far below its set point; the
// inlet zone got none, and the injector call names a zone that was never created.
TEST_F(TemperatureZoneTest, DestroyingTheDomainLeavesOnlyTheOperationHolders) {
  zone(0, SYS_TZONE_INLET1_e, true, 2.0);
  zone(1, SYS_TZONE_COLUMN_e);
  holdAt(1, SYS_TZONE_COLUMN_e, 80);
  reading(1, SYS_TZONE_COLUMN_e, 20.0);  // not ready: its timer runs
  invalid(1, SYS_TZONE_INJECTOR_e);
  ASSERT_EQ(TIM_active_count(), 1u);
  TZ_BRIDGE_DestroyDomain();
  // Events still queued are dispatched before counting, so the zeros below hold after the queues
  // have drained too.
  run();
  EXPECT_EQ(TIM_active_count(), 0u);
  for (Escher_ClassNumber_t cls = 0; cls < TZ_MAX_CLASS_NUMBERS; ++cls) EXPECT_EQ(population(cls), 0u) << cls;
  // TearDown destroys the domain once more, so it is initialised again here to give that call a
  // domain to work on.
  TZ_BRIDGE_InitDomain();
}

}  // namespace
