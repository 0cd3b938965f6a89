// The signal path: centring, scaling, the smoothing filter, the running mean, bypass, inversion,
// simulation and other detector types; excitation and the temperature-limit code; the autozero.
#include "DetectorDomainFixture.h"

namespace {

// The tests drive channel 1 through the hardware signal entry point and read the results from the
// fixture's output counter and last output.
class DetectorSignalTest : public DetectorDomainTest {
 protected:
  // Channel 1 with a unit scale and zero offset at gain 1, so the raw value is the centred reading.
  void unitChannel(int pcb = 0, SYS_DET_TYPE_t type = SYS_DET_TYPE_TCD_e) {
    create(1, pcb, false, type);
    TCD_CF* cf = TCD_findCF(1, SYS_PGA_SETTING_ONE_e);
    // Only the record for gain ONE is changed, so a reading fed at another gain setting does not
    // get this unit scaling.
    cf->Scale = 1.0;
    cf->Offset = 0;
  }
  // Sends one raw reading to channel 1 and returns its output, or NAN when the output count did
  // not grow, which is how a dropped reading shows.
  double feed(int raw, SYS_PGA_SETTING_t range = SYS_PGA_SETTING_ONE_e, bool slot = false) {
    const std::size_t before = outputs_;
    // The marker keeps an earlier output from passing as the new one if the count grows without a
    // value for channel 1.
    lastOutput_[1] = -999999.0;
    TCD_TCD_HW_DetectorSignalReading(slot, 1, 5, range, raw);
    run();
    return outputs_ > before ? lastOutput_[1] : NAN;
  }
};

TEST_F(DetectorSignalTest, FirStepResponse) {
  create(1);
  // These are the running sums of four weights, 9/64, 23/64, 23/64 and 9/64. They add up to 1, so
  // a constant input settles on the fourth sample. All are exact in binary, hence the exact
  // comparison.
  const double expected[] = {0.140625, 0.5, 0.859375, 1.0, 1.0};
  for (double e : expected) EXPECT_DOUBLE_EQ(TCD_INTERNAL_TCD_op_FIR(1, 1.0), e);
  EXPECT_DOUBLE_EQ(TCD_INTERNAL_TCD_op_FIR(9, 1.0), 0.0);
}

TEST_F(DetectorSignalTest, RunningMeanOfFive) {
  create(1);
  // The divisor is 6 from the first sample and the history starts at zero, so a unit step climbs
  // by 1/6 and reaches 1.0 on the sixth input.
  const double expected[] = {1.0 / 6, 2.0 / 6, 3.0 / 6, 4.0 / 6, 5.0 / 6, 1.0, 1.0, 1.0};
  for (double e : expected) EXPECT_NEAR(TCD_INTERNAL_TCD_op_LowPass(1, 1.0), e, 1e-12);
  EXPECT_DOUBLE_EQ(TCD_INTERNAL_TCD_op_LowPass(9, 1.0), 0.0);
}

// A change of N rebuilds the sum from the N newest inputs: a constant input stays exact.
TEST_F(DetectorSignalTest, RunningMeanFollowsACountChange) {
  create(1);
  // Twenty inputs are more than the 16 entries of the history, so every entry holds 2.0 before the
  // count first changes.
  for (int i = 0; i < 20; ++i) TCD_INTERNAL_TCD_op_LowPass(1, 2.0);
  // The counts both shrink and grow. Going from 2 to 16 gives 2.0 at once only if inputs beyond
  // the two in use were kept as well.
  for (int n : {2, 16, 1, 9}) {
    ASSERT_TRUE(TCD_BRIDGE_WriteLowPassSampleCount(1, n));
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(TCD_INTERNAL_TCD_op_LowPass(1, 2.0), 2.0, 1e-12) << n;
  }
}

TEST_F(DetectorSignalTest, CentringScalingAndFiltersOnEitherBoard) {
  for (int pcb : {0, 512}) {
    SCOPED_TRACE(pcb);
    unitChannel(pcb);
    // The centre is 2^19 - 1 on board 512 and 2^15 - 1 on board 0.
    const int half = pcb == 512 ? 524287 : 32767;
    TCD_CF* cf = TCD_findCF(1, SYS_PGA_SETTING_ONE_e);
    cf->Scale = 2.0;
    cf->Offset = 10;
    // Raw 2 * (110 - 10) = 200 through FIR (weight 9/64) and the mean of 6.
    EXPECT_DOUBLE_EQ(feed(half + 110), 200.0 * 0.140625 / 6.0);
    EXPECT_EQ(TCD_BRIDGE_ReadAdcValue(1), half + 110);
    // A fresh domain empties the filters. With history left over, the first output on the second
    // board would not be 200 * 9/64 / 6 = 4.6875.
    TCD_BRIDGE_DestroyDomain();
    TCD_BRIDGE_InitDomain();
  }
}

TEST_F(DetectorSignalTest, BypassGivesTheScaledRawValueAndKeepsTheMeanHistory) {
  unitChannel();
  for (int i = 0; i < 3; ++i) feed(32767 + 60);
  // This has to be a copy, because the later readings change the live record that it is compared
  // with.
  const TCD_DW before = *TCD_findDW(1);
  TCD_BRIDGE_SetTCDSignalFilteringBypassStatus(true, 1);
  EXPECT_DOUBLE_EQ(feed(32767 + 500), 500.0);
  EXPECT_DOUBLE_EQ(feed(32767 - 80), -80.0);
  const TCD_DW& after = *TCD_findDW(1);
  EXPECT_EQ(after.Sum, before.Sum);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(after.LP[i], before.LP[i]);
  EXPECT_NE(after.FIR[0], before.FIR[0]);  // the smoothing filter still ran
}

TEST_F(DetectorSignalTest, InversionWindows) {
  unitChannel();
  // With the filters bypassed each output depends on its own reading alone, so the sign can be
  // checked without settling.
  TCD_BRIDGE_SetTCDSignalFilteringBypassStatus(true, 1);
  struct Case {
    SYS_ON_OFF_t invert;
    double start, stop;
    int timeMs;
    double sign;
  };
  // Start and stop are in seconds and the run time is in milliseconds. Both ends are exclusive:
  // with 60 to 120, 60000 and 120000 are not inverted while 60001 and 119999 are. A window of 0 to
  // 0 inverts at any time tried here.
  const Case cases[] = {
      {SYS_ON_OFF_ON_e, 0, 0, 0, -1},         {SYS_ON_OFF_ON_e, 0, 0, 500000, -1},
      {SYS_ON_OFF_ON_e, 60, 120, 60000, 1},   {SYS_ON_OFF_ON_e, 60, 120, 60001, -1},
      {SYS_ON_OFF_ON_e, 60, 120, 119999, -1}, {SYS_ON_OFF_ON_e, 60, 120, 120000, 1},
      {SYS_ON_OFF_ON_e, 60, 120, 0, 1},       {SYS_ON_OFF_OFF_e, 0, 0, 0, 1},
  };
  for (const Case& c : cases) {
    TCD_BRIDGE_WriteInvertSignal(1, c.invert);
    TCD_BRIDGE_WriteInvertSignalStart(1, c.start);
    TCD_BRIDGE_WriteInvertSignalStop(1, c.stop);
    setRunTime(c.timeMs);
    EXPECT_DOUBLE_EQ(feed(32767 + 100), 100.0 * c.sign) << c.start << ".." << c.stop << " at " << c.timeMs;
  }
}

TEST_F(DetectorSignalTest, OtherDetectorTypesPassRawThroughBothFilters) {
  for (SYS_DET_TYPE_t type : {SYS_DET_TYPE_OTHER_e, SYS_DET_TYPE_DMD_e, SYS_DET_TYPE_NONE_e}) {
    SCOPED_TRACE(static_cast<int>(type));
    unitChannel(0, type);
    TCD_findCF(1, SYS_PGA_SETTING_ONE_e)->Scale = 3.0;
    TCD_BRIDGE_WriteInvertSignal(1, SYS_ON_OFF_ON_e);
    det(1)->CalibrateState = SYS_CALIBRATE_STATE_CALIBRATING_e;
    TCD_BRIDGE_WriteAutozeroState(1, SYS_ON_OFF_ON_e);
    // Scale 3, inversion, calibration and autozero are all set, yet the result is 6400 * 9/64 / 6
    // = 150: no centring, no scaling and no sign change.
    EXPECT_DOUBLE_EQ(feed(6400, SYS_PGA_SETTING_ONE_e, true), 6400.0 * 0.140625 / 6.0);
    EXPECT_EQ(countCalls("HDW_TCD_HW_SetAutoZeroDAC"), 0u);
    EXPECT_EQ(det(1)->CalibrationPhase, 0);
    TCD_BRIDGE_DestroyDomain();
    TCD_BRIDGE_InitDomain();
    // The call count above is taken over the whole history, so each type has to start with an
    // empty one.
    history_.clear();
  }
}

TEST_F(DetectorSignalTest, SimulationPassesTheCentredValueUnfiltered) {
  unitChannel();
  det(1)->SimMode = SYS_ON_OFF_ON_e;
  TCD_findCF(1, SYS_PGA_SETTING_ONE_e)->Scale = 3.0;
  EXPECT_DOUBLE_EQ(feed(32767 + 123), 123.0);
  // A zero here shows that the simulated reading never entered the smoothing filter.
  EXPECT_EQ(TCD_findDW(1)->FIR[0], 0.0);
}

TEST_F(DetectorSignalTest, AReadingWithoutAGainRecordIsDropped) {
  unitChannel();
  // No output appears, but the raw value and the gain setting are still stored, as the next two
  // checks show.
  EXPECT_TRUE(std::isnan(feed(40000, SYS_PGA_SETTING_AUTORANGE_e)));
  EXPECT_EQ(TCD_BRIDGE_ReadAdcValue(1), 40000);
  EXPECT_EQ(TCD_BRIDGE_ReadGainActual(1), SYS_PGA_SETTING_AUTORANGE_e);
  // Channel 9 does not exist. The call is made directly because feed always addresses channel 1.
  TCD_TCD_HW_DetectorSignalReading(false, 9, 1, SYS_PGA_SETTING_ONE_e, 40000);
  flush();
  EXPECT_EQ(outputs_, 0u);
}

TEST_F(DetectorSignalTest, ExcitationAndTemperatureLimitCodes) {
  struct Excitation {
    SYS_CARRIER_GAS_TYPE_t gas;
    int r, boost;
    double volts;
    int code;
  };
  // An unknown gas gives the helium result, and a zero or negative resistance gives 0 V and code
  // 0.
  const Excitation ex[] = {{SYS_CARRIER_GAS_TYPE_HE_e, 30, 100, 4.0641, 42},
                           {SYS_CARRIER_GAS_TYPE_N2_e, 25, 120, 3.0, 31},
                           {SYS_CARRIER_GAS_TYPE_AR_e, 25, 120, 3.0, 31},
                           {SYS_CARRIER_GAS_TYPE_H2_e, 30, 100, 4.0641, 42},
                           {static_cast<SYS_CARRIER_GAS_TYPE_t>(-1), 30, 100, 4.0641, 42},
                           {SYS_CARRIER_GAS_TYPE_HE_e, -30, 100, 0.0, 0},
                           {SYS_CARRIER_GAS_TYPE_HE_e, 0, 100, 0.0, 0}};
  for (const Excitation& e : ex) {
    // Starting at -1 exposes a call that leaves the voltage unwritten, since 0 is a valid result.
    double v = -1;
    EXPECT_EQ(TCD_excitationCode(e.gas, e.r, e.boost, &v), e.code) << e.r;
    EXPECT_NEAR(v, e.volts, 5e-5) << e.r;
  }
  struct Limit {
    int r, t, code;
  };
  const Limit limits[] = {{1000, 200, 70}, {1000, 250, 77}, {1000, 700, 103}, {0, 250, 0},
                          {1000, -182, 0}, {1000, -181, 0}, {-5, 250, 0},     {100, 250, 0}};
  for (const Limit& l : limits) EXPECT_EQ(TCD_tempLimitCode(l.r, l.t), l.code) << l.r << " " << l.t;

  // Through the operations: the minimum, the setpoint, and a negative resistance.
  create(1);
  history_.clear();
  EXPECT_TRUE(TCD_INTERNAL_TCD_op_SetExcitationVoltage(1, true));
  TCD_BRIDGE_SetFilamentResistance(1, -30);
  EXPECT_TRUE(TCD_INTERNAL_TCD_op_SetExcitationVoltage(1, true));
  // The bare calculation gives code 0 for a negative resistance, but the operation sends code 1
  // and reports 0.0945 V, so the minimum is applied in the operation.
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadExcitationVoltageStatus(1), 0.0945);
  TCD_BRIDGE_SetFilamentResistance(1, 1000);
  TCD_BRIDGE_WriteMaxFilamentTemperature(1, 700);
  flush();
  // The whole history is compared, so changing the resistance must not send a command by itself.
  // Code 103 matches the row for 1000 and 700 above.
  EXPECT_EQ(history_, (std::vector<std::string>{"HDW_TCD_HW_SetExcitationVoltage(1,42)",
                                                "HDW_TCD_HW_SetExcitationVoltage(1,1)", "HDW_TCD_HW_SetMaxTempLimit(1,103)"}));
  EXPECT_FALSE(TCD_INTERNAL_TCD_op_SetExcitationVoltage(9, true));
  EXPECT_FALSE(TCD_INTERNAL_TCD_op_SetTempLimitThreshold(9, 250));
  // A channel whose data sheet gives no resistance is created without a division by zero.
  TCD_BRIDGE_CreateDetectionChannel(100, SYS_CARRIER_GAS_TYPE_HE_e, 2, SYS_DET_TYPE_TCD_e, 0, false, 0);
  TCD_BRIDGE_WriteMaxFilamentTemperature(2, 250);
  flush();
  EXPECT_TRUE(called("HDW_TCD_HW_SetMaxTempLimit(2,0)"));
}

TEST_F(DetectorSignalTest, AutozeroStepRoundsAndClamps) {
  create(1);
  TCD_BRIDGE_WriteAutozeroState(1, SYS_ON_OFF_ON_e);
  TCD_AZ* az = TCD_findAZ(1);
  struct Case {
    double f;
    int from, to;
    bool moves;
  };
  // Up to 400 either way nothing moves. Beyond that the rows fit a step of f / 271 rounded to
  // nearest, halves away from zero: 1000 / 271 = 3.69 gives 4, and 677.5 / 271 = 2.5 gives 3. The
  // result stays within 0 to 4095, even for 1e300, which no integer type could hold.
  const Case cases[] = {{400.0, 2048, 2048, false}, {-400.0, 2048, 2048, false}, {1000.0, 2048, 2052, true},
                        {-1000.0, 2048, 2044, true}, {400.1, 2048, 2049, true},  {1e12, 2048, 4095, true},
                        {-1e12, 10, 0, true},       {1e300, 2048, 4095, true},  {677.5, 2048, 2051, true},
                        {542.0, 4094, 4095, true},  {-542.0, 1, 0, true}};
  for (const Case& c : cases) {
    az->CurrentDACSetting = c.from;
    history_.clear();
    EXPECT_TRUE(TCD_INTERNAL_TCD_op_Autozero(1, c.f));
    flush();
    EXPECT_EQ(az->CurrentDACSetting, c.to) << c.f;
    EXPECT_EQ(countCalls("HDW_TCD_HW_SetAutoZeroDAC"), c.moves ? 1u : 0u) << c.f;
  }
  TCD_BRIDGE_WriteAutozeroState(1, SYS_ON_OFF_OFF_e);
  az->CurrentDACSetting = 2048;
  // With autozero off the call still succeeds but leaves the setting alone; only a missing channel
  // returns false.
  EXPECT_TRUE(TCD_INTERNAL_TCD_op_Autozero(1, 5000.0));
  EXPECT_EQ(az->CurrentDACSetting, 2048);
  EXPECT_FALSE(TCD_INTERNAL_TCD_op_Autozero(9, 5000.0));
  az->CurrentDACSetting = 2000;
  // The status is the distance from mid-scale, 2048 - 2000 = 48 steps of 0.271 each, and
  // simulation reports 0 whatever the setting.
  EXPECT_NEAR(TCD_BRIDGE_ReadAutozeroValueStatus(1), 48 * 0.271, 1e-9);
  det(1)->SimMode = SYS_ON_OFF_ON_e;
  EXPECT_DOUBLE_EQ(TCD_BRIDGE_ReadAutozeroValueStatus(1), 0.0);
}

}  // namespace
