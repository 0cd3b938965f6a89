// The cabinet-sensor handler on the model's fake clock, fed by the real sensor task from sensor
// files in a sandbox root, and the safety control it drives.
#include <fstream>

#include "MainboardSensors.h"
#include "PeripheryFixture.h"
#include "RecordingSystemActions.h"
#include "TempRoot.h"

namespace {

using hdwtest::PeripheryTest;

// A test writes the sensor files with cabinet(), starts the handler and then moves the fake clock
// with pass(). Effects are read from the recorded bridge calls, the contactor flag and the host's
// action list. The start makes the first pass itself, so the n-th pass needs n - 1 calls of
// pass().
class CabinetSensorTest : public PeripheryTest {
 protected:
  // contactorOn() dereferences this record, and the contactor has to begin switched on for an
  // alarm's switching it off to show.
  void SetUp() override {
    PeripheryTest::SetUp();
    hdw::records().ioc = std::make_unique<HDW_IOC_OBJ>();
    hdw::records().ioc->ContactorTurnedOn = true;
  }
  // Three passes of the sensor task with the same files: the means are the values themselves.
  void cabinet(double kPa, int degC) {
    root_.writeFile("/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/temperature_C", std::to_string(degC) + ".0\n");
    root_.writeFile("/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/pressure_Pa", std::to_string(kPa * 1000.0) + "\n");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(hdw::mainboardSensors().readOnce());
  }
  static void pass() { runFor(hdwtest::kSensorPassMs, 1000); }
  static std::vector<std::string> safety() { return doubles::callsTo("GC_BRIDGE_HandleSafeCtrlError"); }
  static bool contactorOn() { return hdw::records().ioc->ContactorTurnedOn; }

  testsupport::TempRoot root_;
  testsupport::RecordingSystemActions host_;
};

TEST_F(CabinetSensorTest, ReportsTheMeansEveryTenSeconds) {
  cabinet(101.3, 25);
  HDW_MBSENSHND_Start();
  testsupport::drainModelQueues();
  EXPECT_EQ(1u, count("GC_BRIDGE_AcceptCabinetTemp(25)"));
  // The expected text is built from the model's own value with the doubles' formatter, so rounding
  // cannot break the match; the value itself is compared with 101.3 below.
  EXPECT_EQ(std::vector<std::string>{"GC_BRIDGE_AcceptCabinetPressure(" + doubles::arg(HDW_Realized_AmbientPressure()) + ")"},
            doubles::callsTo("GC_BRIDGE_AcceptCabinetPressure"));
  EXPECT_NEAR(101.3, HDW_Realized_AmbientPressure(), 1e-4);
  runFor(hdwtest::kSensorPassMs - 1, 1000);
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_AcceptCabinetTemp"));
  runFor(1);
  EXPECT_EQ(2u, doubles::count("GC_BRIDGE_AcceptCabinetTemp"));
}

TEST_F(CabinetSensorTest, PressureAlarmAfterTenPassesAndClearsBelowTheLowerLimit) {
  cabinet(111.0, 25);
  HDW_MBSENSHND_Start();
  testsupport::drainModelQueues();
  // The start made pass 1 and these eight make passes 2 to 9, one short of the alarm.
  for (int i = 2; i <= 9; ++i) pass();
  EXPECT_TRUE(safety().empty());
  EXPECT_TRUE(contactorOn());
  EXPECT_FALSE(HDW_SAFECTRL_ReadAlarmStatus());
  pass();  // the tenth
  EXPECT_EQ(std::vector<std::string>{"GC_BRIDGE_HandleSafeCtrlError(56)"}, safety());
  EXPECT_FALSE(contactorOn());
  EXPECT_TRUE(HDW_SAFECTRL_ReadAlarmStatus());
  EXPECT_EQ(1u, count("IOCSH_BRIDGE_DiscreteWrite(8,64,0)"));
  // Between the limits the alarm stays; a further alarm in safety mode changes nothing.
  cabinet(109.0, 25);
  for (int i = 0; i < 3; ++i) pass();
  cabinet(115.0, 25);
  for (int i = 0; i < 12; ++i) pass();
  EXPECT_EQ(1u, safety().size());
  EXPECT_TRUE(HDW_SAFECTRL_ReadAlarmStatus());
  // 109 kPa kept the alarm and 107.9 clears it. Raising it takes ten passes, clearing it a single
  // one.
  cabinet(107.9, 25);
  pass();
  EXPECT_EQ((std::vector<std::string>{"GC_BRIDGE_HandleSafeCtrlError(56)", "GC_BRIDGE_HandleSafeCtrlError(0)"}),
            safety());
  EXPECT_TRUE(contactorOn());
  EXPECT_FALSE(HDW_SAFECTRL_ReadAlarmStatus());
  EXPECT_EQ(32301, HDW_BRIDGE_ReadExtBrdState());  // NORMAL OPERATING went on to WAITING
  EXPECT_TRUE(host_.actions().empty());
}

TEST_F(CabinetSensorTest, PressureBetweenTheLimitsRestartsTheCount) {
  cabinet(111.0, 25);
  HDW_MBSENSHND_Start();
  testsupport::drainModelQueues();
  for (int i = 2; i <= 9; ++i) pass();
  cabinet(109.0, 25);
  pass();
  cabinet(111.0, 25);
  // Nine more passes at 111 kPa stay silent although 18 high passes have gone by in total; the
  // tenth in a row raises the alarm.
  for (int i = 0; i < 9; ++i) pass();
  EXPECT_TRUE(safety().empty());
  pass();
  EXPECT_EQ(1u, safety().size());
}

// The error code present when the alarm clears and the number of reboots it must lead to; the
// cases put the boundary between 19999 and 20000.
struct RestartCase {
  int errorCode;
  std::size_t reboots;
};

TEST_F(CabinetSensorTest, TemperatureAlarmClearingRestartsAFailedInstrument) {
  const RestartCase cases[] = {{19999, 0}, {20000, 1}, {31004, 1}};
  for (const auto& c : cases) {
    // host_ keeps its list across the cases, so a case compares just the entries added after this
    // index.
    const std::size_t before = host_.actions().size();
    hdw::clearPeriphery();
    hdw::createPeriphery();
    hdw::records().faultySlots.clear();
    cabinet(101.3, 71);
    HDW_MBSENSHND_Start();
    testsupport::drainModelQueues();
    for (int i = 2; i <= 10; ++i) pass();
    ASSERT_TRUE(HDW_SAFECTRL_ReadAlarmStatus()) << c.errorCode;
    doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", c.errorCode);
    // 71 degrees raised the alarm and 64 clears it. The error code is set before this pass because
    // the reboot is decided in the pass that clears the alarm.
    cabinet(101.3, 64);
    pass();
    EXPECT_FALSE(HDW_SAFECTRL_ReadAlarmStatus()) << c.errorCode;
    const auto acts = host_.actions();
    EXPECT_EQ(std::vector<std::string>(c.reboots, "reboot"),
              std::vector<std::string>(acts.begin() + static_cast<long>(before), acts.end()))
        << c.errorCode;
    pass();  // no second restart
    EXPECT_EQ(before + c.reboots, host_.actions().size()) << c.errorCode;
  }
}

TEST_F(CabinetSensorTest, NoSafetyControlStillReportsTheValues) {
  cabinet(120.0, 90);
  // 120 kPa and 90 degrees are above values that raise alarms in the other tests, so the contactor
  // staying on below shows that nothing else switches it.
  hdw::deleteSafetyControl();
  HDW_MBSENSHND_Start();
  testsupport::drainModelQueues();
  for (int i = 0; i < 12; ++i) pass();
  EXPECT_EQ(13u, doubles::count("GC_BRIDGE_AcceptCabinetTemp"));
  EXPECT_TRUE(contactorOn());
}

}  // namespace
