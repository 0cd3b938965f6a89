// The self-calibration on the simulated bridge (both board types), its failures and retries, the
// steps' edge cases, and the autozero of a calibrated detector following a drifting bridge.
#include <fstream>
#include <sstream>

#include "DetectorDomainFixture.h"
#include "osxLog.h"

namespace {

constexpr int kStepsAfterFirst = 33 * 16;

// One line of the detector control log, split into its fields.
struct LogLine {
  int channel;
  std::string label;
  int failure;
  double adc;
  int gain, autozero;
  std::string text;
};

class DetectorCalibrationTest : public DetectorDomainTest {
 protected:
  void SetUp() override {
    DetectorDomainTest::SetUp();
    LOG_EnableLogTCDControl();
  }
  std::vector<LogLine> controlLog() {
    LOG_CloseFiles();
    std::vector<LogLine> out;
    // Reopening starts a new file: each call returns the lines since the previous one.
    std::ifstream in(root_.path("/var/halvex/TCD_Control_logging.csv"));
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("TimeStamp", 0) == 0) continue;  // the header
      std::vector<std::string> f;
      std::size_t pos = 0;
      for (int i = 0; i < 7; ++i) {
        const auto comma = line.find(", ", pos);
        f.push_back(line.substr(pos, comma - pos));
        pos = comma + 2;
      }
      std::string text = line.substr(pos);
      if (!text.empty() && text.back() == ' ') text.pop_back();
      out.push_back({std::stoi(f[1]), f[2], std::stoi(f[3]), std::stod(f[4]), std::stoi(f[5]), std::stoi(f[6]), text});
    }
    LOG_EnableLogTCDControl();
    return out;
  }
  // Readings until one that carries the autozero slot has been taken.
  void untilSlot(int channel) {
    do {
      reading(channel);
    } while (readingCount_[channel] % 128 != 0);
  }
  void calibrate(int channel, int pcb) {
    create(channel, pcb);
    enable(channel);
    ASSERT_EQ(enabledState(channel), TCD_ENABLED_CALIBRATING);
    readings(channel, 1 + 4 * channel + 1 + kStepsAfterFirst);
    ASSERT_EQ(enabledState(channel), TCD_ENABLED_IDLING);
  }
  // A detector in the middle of a calibration, its next step `phase` due on the next reading.
  TCD_DET* atStep(int phase) {
    if (det(1) == nullptr) create(1);
    TCD_DET* d = det(1);
    d->CalibrateState = SYS_CALIBRATE_STATE_CALIBRATING_e;
    d->CalibrationPhase = phase;
    d->SkipCount = 0;
    flush();
    history_.clear();
    return d;
  }
};

const char* const kLabels[] = {"Calib 1",  "Calib 2",  "Calib 3",  "Calib 4",  "Calib 5",  "Calib 6",  "Calib 7",
                               "Calib 8",  "Calib 9",  "Calib 9b", "Calib 9c", "Calib 10", "Calib 11", "Calib 12",
                               "Calib 13", "Calib 14", "Calib 15", "Calib 16", "Calib 17", "Calib 18", "Calib 19",
                               "Verif 1",  "Verif 2",  "Verif 3",  "Verif 4",  "Verif 5",  "Verif 6",  "Verif 7",
                               "Verif 8",  "Verif 9",  "Verif 10", "Verif 11", "Verif 12", "Success"};

class BridgeCalibration : public DetectorCalibrationTest, public ::testing::WithParamInterface<int> {};

TEST_P(BridgeCalibration, SucceedsWithScalesOf271PerDacCount) {
  const int pcb = GetParam();
  const int channel = pcb == 512 ? 3 : 1;
  create(channel, pcb);
  TCD_BRIDGE_WriteGainSetting(channel, SYS_PGA_SETTING_SIXTYFOUR_e);
  TCD_BRIDGE_WriteMaxFilamentTemperature(channel, 250);
  enable(channel);
  ASSERT_EQ(enabledState(channel), TCD_ENABLED_CALIBRATING);
  const int skip = 1 + 4 * channel;
  readings(channel, skip);
  EXPECT_EQ(det(channel)->CalibrationPhase, 1);
  reading(channel);  // the (SkipCount + 1)-th reading runs step 1
  EXPECT_EQ(det(channel)->CalibrationPhase, 2);
  EXPECT_TRUE(called("HDW_TCD_HW_SetMaxTempLimit(" + std::to_string(channel) + ",255)"));
  TCD_BRIDGE_WriteGainSetting(channel, SYS_PGA_SETTING_FOUR_e);  // waits for the success

  ::setLogLevel(9);
  ACE::debug(true);
  log_.clear();
  history_.clear();
  readings(channel, kStepsAfterFirst - 1);
  EXPECT_EQ(enabledState(channel), TCD_ENABLED_CALIBRATING);
  reading(channel);
  EXPECT_EQ(enabledState(channel), TCD_ENABLED_IDLING);
  ACE::debug(false);

  const tcdtest::Bridge& b = bridge_[channel];
  for (int g = 0; g < 7; ++g) {
    const TCD_CF* cf = TCD_findCF(channel, static_cast<SYS_PGA_SETTING_t>(g));
    EXPECT_NEAR(cf->Scale * b.slope(g), 271.0, 271.0 * 0.005) << "gain " << g;
    EXPECT_NEAR(cf->Offset, b.offsets[g], 1) << "gain " << g;
  }
  const TCD_DET* d = det(channel);
  EXPECT_EQ(d->FailurePhase, 38);
  EXPECT_EQ(d->CalibRetries, 0);
  EXPECT_EQ(d->CalibrateState, SYS_CALIBRATE_STATE_CALIBRATED_e);
  EXPECT_EQ(d->GainSetting, SYS_PGA_SETTING_FOUR_e);
  EXPECT_EQ(TCD_findAZ(channel)->Initialzero, b.balance);
  EXPECT_EQ(b.dac, b.balance);
  EXPECT_EQ(d->AutozeroState, SYS_ON_OFF_ON_e);
  const std::string ch = std::to_string(channel);
  EXPECT_TRUE(called("HDW_TCD_HW_SetExcitationVoltage(" + ch + ",42)"));
  EXPECT_TRUE(called("HDW_TCD_HW_SetMaxTempLimit(" + ch + ",0)"));  // resistance 30 at 250 C
  EXPECT_TRUE(called("GC_TCD_RUN_Ready(" + ch + ",2,7)"));

  // Messages: the channel, seven offsets, an empty line, seven scales, an empty line.
  const std::vector<std::string> lines = log_.lines();
  std::size_t first = 0;
  while (first < lines.size() && lines[first].find("TCD Calib, chan=<" + ch + ">") == std::string::npos) ++first;
  ASSERT_LT(first + 16, lines.size() + 1);
  for (int g = 0; g < 7; ++g) {
    const int offset = TCD_findCF(channel, static_cast<SYS_PGA_SETTING_t>(g))->Offset;
    EXPECT_NE(lines[first + 1 + g].find(" %d <" + std::to_string(offset) + ">"), std::string::npos) << lines[first + 1 + g];
    EXPECT_NE(lines[first + 9 + g].find(" %f <"), std::string::npos) << lines[first + 9 + g];
  }
  EXPECT_EQ(lines[first + 8].find('%'), std::string::npos);
  EXPECT_EQ(lines[first + 16].find('%'), std::string::npos);

  // The control log: one line per step in order, no failure.
  const std::vector<LogLine> control = controlLog();
  ASSERT_EQ(control.size(), 34u);
  for (std::size_t i = 0; i < control.size(); ++i) {
    EXPECT_EQ(control[i].label, kLabels[i]);
    EXPECT_EQ(control[i].failure, 0) << kLabels[i];
    EXPECT_EQ(control[i].channel, channel);
  }
  EXPECT_EQ(control[0].text, "Set min excitation and set autozero midium, gain to 256");
  EXPECT_EQ(control[0].gain, 5);
  EXPECT_EQ(control[0].autozero, 2048);
  EXPECT_EQ(control[9].text, "Set autozero = initalzero - 2000");
  EXPECT_EQ(control[9].autozero, b.balance - 2000);
  EXPECT_EQ(control[21].text, "adc(+6) == adc(-6). Set gain to 256");
  EXPECT_EQ(control[30].text, "adc(+2000) == adc(-2000). autozero remains initzero+2000");
  EXPECT_EQ(control[33].text, "Calibration successful!");
  EXPECT_EQ(control[33].autozero, -1);
}

INSTANTIATE_TEST_SUITE_P(BothBoards, BridgeCalibration, ::testing::Values(0, 512));

TEST_F(DetectorCalibrationTest, AnImbalanceFailsFiveTimesThenFaults) {
  bridge_[1].balance = 2048 + 50;
  create(1);
  enable(1);
  readings(1, 6 + 3 * 16 + 4 * 64 - 1);
  EXPECT_EQ(enabledState(1), TCD_ENABLED_CALIBRATING);
  EXPECT_EQ(det(1)->CalibRetries, 4);
  EXPECT_EQ(det(1)->FailurePhase, 0);
  history_.clear();
  reading(1);
  EXPECT_EQ(enabledState(1), TCD_ENABLED_FAULTED);
  const TCD_DET* d = det(1);
  EXPECT_EQ(d->CalibRetries, 5);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibFailurePhase(1), 4);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibFailureAdc(1), bridge_[1].raw() - 32767);
  EXPECT_EQ(TCD_BRIDGE_ReadCalibrationState(1), SYS_CALIBRATE_STATE_FAILED_e);
  EXPECT_EQ(TCD_BRIDGE_ReadPowerState(1), SYS_ON_OFF_OFF_e);
  EXPECT_TRUE(called("GC_TCD_RUN_Error(1,20,7)"));
  EXPECT_TRUE(called("HDW_TCD_HW_SetPower(1,0)"));
  readings(1, 200);  // no further steps
  EXPECT_EQ(d->CalibRetries, 5);

  const std::vector<LogLine> control = controlLog();
  std::vector<std::string> failures;
  for (const LogLine& l : control) {
    if (l.failure) failures.push_back(l.label + ": " + l.text);
  }
  std::vector<std::string> expected;
  for (int i = 0; i < 4; ++i) {
    expected.push_back("Failure and Retry: Retry...");
    expected.push_back("Calib 4: The det signal is too big. imbalance!!");
  }
  expected.push_back("Failure: Calibration Failed");
  expected.push_back("Calib 4: The det signal is too big. imbalance!!");
  EXPECT_EQ(failures, expected);
  EXPECT_EQ(control.size(), 5u * 3 + 10);  // steps 1-3 and two lines at 4, five times
}

// An imbalance of 30 DAC counts saturates the ADC at gain 1024, so step 2 (at gain 256) must null it.
TEST_F(DetectorCalibrationTest, TheFirstStepsNullALargerImbalance) {
  bridge_[1].balance = 2048 + 30;
  calibrate(1, 0);
  EXPECT_EQ(TCD_findAZ(1)->Initialzero, 2078);
  EXPECT_EQ(det(1)->CalibRetries, 0);
}

TEST_F(DetectorCalibrationTest, ZeroInThresholdEqualityPasses) {
  const struct {
    int data;
    bool fails;
  } cases[] = {{4000, false}, {-4000, false}, {4001, true}, {-4001, true}};
  for (const auto& c : cases) {
    TCD_DET* d = atStep(4);
    d->FailureSignal = -1;
    d->CalibRetries = 4;  // the last try: the failing step stays readable
    TCD_Calibration_op_Calibration(1, c.data, SYS_PGA_SETTING_TENTWENTYFOUR_e);
    EXPECT_EQ(d->FailurePhase, c.fails ? 4 : -1) << c.data;
    EXPECT_EQ(d->FailureSignal, c.fails ? c.data : -1) << c.data;
    EXPECT_EQ(d->CalibrationPhase, c.fails ? 1 : 5) << c.data;
  }
}

TEST_F(DetectorCalibrationTest, AReadingEqualToTheOffsetFailsItsScaleStep) {
  TCD_DET* d = atStep(11);
  TCD_findCF(1, SYS_PGA_SETTING_ZERO_TWENTYFIVE_e)->Offset = 100;
  d->V_initZero_2000 = 542000.0;
  TCD_Calibration_op_Calibration(1, 100, SYS_PGA_SETTING_ZERO_TWENTYFIVE_e);
  EXPECT_EQ(d->FailurePhase, 0);  // a retry follows
  EXPECT_EQ(d->CalibRetries, 1);
  EXPECT_EQ(controlLog().back().text, "Adc signal shouldn't equal to offset");
  d = atStep(11);
  TCD_Calibration_op_Calibration(1, 99, SYS_PGA_SETTING_ZERO_TWENTYFIVE_e);
  EXPECT_DOUBLE_EQ(TCD_findCF(1, SYS_PGA_SETTING_ZERO_TWENTYFIVE_e)->Scale, -542000.0);
  EXPECT_EQ(d->CalibrationPhase, 12);
}

// A measuring step that saw no change must not leave zero scales behind: the next scale step fails,
// and a verification with a zero scale fails instead of converting a division by zero.
TEST_F(DetectorCalibrationTest, ZeroScalesFailTheirStep) {
  TCD_DET* d = atStep(14);
  TCD_findCF(1, SYS_PGA_SETTING_FOUR_e)->Offset = 77;
  TCD_Calibration_op_Calibration(1, 77, SYS_PGA_SETTING_FOUR_e);
  EXPECT_EQ(d->V_initZero_512, 0.0);
  d->SkipCount = 0;
  d->CalibRetries = 4;
  TCD_Calibration_op_Calibration(1, 500, SYS_PGA_SETTING_SIXTEEN_e);
  EXPECT_EQ(d->FailurePhase, 13);

  struct Case {
    double scale;
    double v6;
    int failure;
  };
  const Case cases[] = {{0.0, 1626.0, 20}, {1e-9, 1626.0, 20}, {NAN, 1626.0, 20}};
  for (const Case& c : cases) {
    d = atStep(22);
    d->CalibRetries = 4;
    d->V_initZero_6 = c.v6;
    TCD_findCF(1, SYS_PGA_SETTING_TENTWENTYFOUR_e)->Scale = c.scale;
    TCD_Calibration_op_Calibration(1, 20000, SYS_PGA_SETTING_TENTWENTYFOUR_e);
    EXPECT_EQ(d->FailurePhase, c.failure) << c.scale;
  }
}

// A verification step accepts a reading within 25 % of what the measured scale predicts and fails
// one beyond it (the first verification: -(adc at -6) predicted at +6 on gain 1024).
TEST_F(DetectorCalibrationTest, VerificationAcceptsAQuarterDeviationAndNoMore) {
  const struct {
    int data;
    bool fails;
  } cases[] = {{-1000, false}, {-1240, false}, {-760, false}, {-1260, true}, {-740, true}, {-1500, true}};
  for (const auto& c : cases) {
    TCD_DET* d = atStep(22);
    d->CalibRetries = 4;
    d->FailurePhase = -1;
    d->V_initZero_6 = 1000.0;
    TCD_CF* cf = TCD_findCF(1, SYS_PGA_SETTING_TENTWENTYFOUR_e);
    cf->Scale = 1.0;
    cf->Offset = 0;
    TCD_Calibration_op_Calibration(1, c.data, SYS_PGA_SETTING_TENTWENTYFOUR_e);
    EXPECT_EQ(d->FailurePhase, c.fails ? 20 : -1) << c.data;
    EXPECT_EQ(d->CalibrationPhase, c.fails ? 1 : 23) << c.data;
  }
}

TEST_F(DetectorCalibrationTest, CalibrationDacCountsAreClamped) {
  const struct {
    int phase, zero;
    const char* dac;
  } cases[] = {{10, 100, "HDW_TCD_HW_SetAutoZeroDAC(1,0)"}, {21, 4093, "HDW_TCD_HW_SetAutoZeroDAC(1,4095)"},
               {2, 4000, "HDW_TCD_HW_SetAutoZeroDAC(1,4095)"}};
  for (const auto& c : cases) {
    atStep(c.phase);
    TCD_findAZ(1)->Initialzero = c.zero;
    TCD_findAZ(1)->CurrentDACSetting = c.zero;
    TCD_Calibration_op_Calibration(1, 1000000, SYS_PGA_SETTING_ONE_e);
    flush();
    EXPECT_TRUE(called(c.dac)) << c.phase;
    EXPECT_LE(TCD_findAZ(1)->CurrentDACSetting, 4095);
    EXPECT_GE(TCD_findAZ(1)->CurrentDACSetting, 0);
  }
}

TEST_F(DetectorCalibrationTest, AutozeroFollowsADriftingBridgeAtGain16) {
  calibrate(1, 0);
  TCD_BRIDGE_WriteGainSetting(1, SYS_PGA_SETTING_SIXTEEN_e);
  untilSlot(1);
  tcdtest::Bridge& b = bridge_[1];
  const int settled = b.dac;
  EXPECT_EQ(settled, b.balance);

  b.balance += 20;
  untilSlot(1);
  untilSlot(1);
  readings(1, 10);
  EXPECT_LE(std::fabs(lastOutput_[1]), 400.0);
  EXPECT_NEAR(b.dac, b.balance, 1);

  // Past the DAC's range: it holds at 4095, and comes back at the first slot after the turn.
  b.balance = 2053 + 3000;
  for (int i = 0; i < 6; ++i) untilSlot(1);
  EXPECT_EQ(b.dac, 4095);
  for (const std::string& l : history_) {
    if (l.rfind("HDW_TCD_HW_SetAutoZeroDAC", 0) == 0) {
      EXPECT_LE(tcdtest::parse(l).args[1], 4095) << l;
    }
  }
  b.balance = 2053;
  untilSlot(1);
  EXPECT_LT(b.dac, 4095);

  // Held still from the preparation of a run to its end.
  for (int i = 0; i < 20; ++i) untilSlot(1);
  EXPECT_NEAR(b.dac, b.balance, 1);
  TCD_RUN_PrepareForRun(1);
  b.balance += 20;
  history_.clear();
  for (int i = 0; i < 3; ++i) untilSlot(1);
  EXPECT_EQ(countCalls("HDW_TCD_HW_SetAutoZeroDAC"), 0u);
  TCD_RUN_EndRun(1);
  untilSlot(1);
  EXPECT_EQ(countCalls("HDW_TCD_HW_SetAutoZeroDAC"), 1u);
}

TEST_F(DetectorCalibrationTest, ChannelsAreStaggered) {
  create(3);
  enable(3);
  readings(3, 13);
  EXPECT_EQ(det(3)->CalibrationPhase, 1);
  reading(3);
  EXPECT_EQ(det(3)->CalibrationPhase, 2);
}

}  // namespace
