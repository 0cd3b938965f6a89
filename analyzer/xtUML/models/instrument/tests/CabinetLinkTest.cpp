// The mainboard periphery's cabinet readings reach the real instrument domain: the sensor handler,
// fed by the sensor task from sensor files in a sandbox root, reports every 10 s, and the
// instrument keeps the values and the highest cabinet temperature of its data sheet.
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_UiBridgeFacade.h"
#include "MainboardSensors.h"
#include "PeripheryFixture.h"
#include "RecordingSystemActions.h"
#include "TempRoot.h"

namespace {

class CabinetLinkTest : public hdwtest::PeripheryTest {
 protected:
  void SetUp() override {
    PeripheryTest::SetUp();
    hdw::records().ioc = std::make_unique<HDW_IOC_OBJ>();
    hdw::records().ioc->ContactorTurnedOn = true;
    GC_RegisterDomain();
    instr_ = GC_INSTR_create();
    GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER)->MaxInstrumentTemp = 20.0;
  }
  void TearDown() override {
    PeripheryTest::TearDown();
    Escher_RegisterDomain(GC_DOMAIN_ID, nullptr);
  }
  void cabinet(double kPa, int degC) {
    root_.writeFile("/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/temperature_C", std::to_string(degC) + ".0\n");
    root_.writeFile("/sys/devices/platform/mxs-i2c.0/i2c-0/0-0060/pressure_Pa", std::to_string(kPa * 1000.0) + "\n");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(hdw::mainboardSensors().readOnce());
  }

  testsupport::TempRoot root_;
  testsupport::RecordingSystemActions host_;
  GC_INSTR* instr_ = nullptr;
};

TEST_F(CabinetLinkTest, CabinetTemperatureAndPressureReachTheInstrument) {
  cabinet(101.3, 25);
  HDW_MBSENSHND_Start();
  testsupport::drainModelQueues();
  EXPECT_EQ(GC_BRIDGE_ReadCabinetTempStatus(), 25);
  EXPECT_NEAR(GC_BRIDGE_ReadCabinetPressStatus(), 101.3, 1e-4);
  EXPECT_EQ(GC_mainEds()->MaxInstrumentTemp, 25.0);
  cabinet(99.0, 31);
  runFor(hdwtest::kSensorPassMs, 1000);
  EXPECT_EQ(GC_BRIDGE_ReadCabinetTempStatus(), 31);
  EXPECT_NEAR(GC_BRIDGE_ReadCabinetPressStatus(), 99.0, 1e-4);
  EXPECT_EQ(GC_mainEds()->MaxInstrumentTemp, 31.0);
}

}  // namespace
