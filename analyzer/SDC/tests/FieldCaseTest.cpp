// The field case module against the simulated field case on a socat pseudo-terminal pair linked as
// COM3's device (the field case's port while no other role takes COM3).
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "FieldCase.h"
#include "FieldCaseProtocol.h"
#include "HrpcDevice.h"
#include "HserLine.h"
#include "LocalUserInterfaceServices.h"
#include "SerialDeviceFixture.h"
#include "SimFieldCase.h"

using namespace std::chrono_literals;
using sdcsim::SimFieldCase;

namespace {

bool connectedFlag() { return iFieldcase_Connected.load() != 0; }

template <class F>
bool eventually(F f, std::chrono::milliseconds limit = 3s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!f()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

class FieldCaseModule : public ::testing::Test {
 protected:
  void SetUp() override {
    HSERFieldCaseConnectedSourceSet(&connectedFlag);
    IpParamsFieldCaseComPortSet(0);
    IpParamsLCDComPortSet(0);
    IpParamsStreamSelectorComPortSet(0);
    ASSERT_EQ(FieldCaseComPortGet(), 3u);
    ASSERT_TRUE(line_.ok());
    sim_.start(line_.fd());
  }
  void TearDown() override {
    FieldCaseStop();
    sim_.stop();
    HRPCDeviceQueueWaitSet(0);
    HSERFieldCaseConnectedSourceSet(nullptr);
  }
  void open() {
    FieldCaseInit();
    ASSERT_EQ(iFieldcase_Connected.load(), 1);
    std::this_thread::sleep_for(300ms);  // the receive task's first flush
  }
  void writeImage(const std::string& bytes) {
    testsupport::makeDirs(root_.path("/var/halvex"));
    root_.writeFile("/var/halvex/FIELDCASE.BIN", bytes);
  }

  testsupport::TempRoot root_;
  testsupport::SocatLine line_{root_, "com2", "fieldcase"};
  SimFieldCase sim_;
};

TEST_F(FieldCaseModule, LedStatesBecomeTheirCodesAndOnlyChangesAreSent) {
  open();
  // The module sends its first state (all off) once it starts.
  ASSERT_TRUE(eventually([&] { return sim_.ledMessages() == 1; }));
  struct Case {
    int led;
    int state;
    std::array<std::uint8_t, 4> leds;
    unsigned messages;
  } cases[] = {
      {0, 1, {1, 0, 0, 0}, 2},   // on
      {1, 2, {1, 16, 0, 0}, 3},  // slow blink
      {2, 3, {1, 16, 17, 0}, 4}, // fast blink
      {3, 7, {1, 16, 17, 0}, 4}, // another value is off: no change, nothing sent
      {2, 0, {1, 16, 0, 0}, 5},  // off
      {1, 2, {1, 16, 0, 0}, 5},  // the same again: nothing sent
      {4, 1, {1, 16, 0, 0}, 5},  // no such LED
  };
  for (const Case& c : cases) {
    updateLEDstate(c.led, static_cast<SYS_LED_STATE_t>(c.state));
    EXPECT_TRUE(eventually([&] { return sim_.ledMessages() == c.messages && sim_.leds() == c.leds; }))
        << c.led << " " << c.state;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(sim_.ledMessages(), c.messages) << c.led << " " << c.state;
  }
}

TEST_F(FieldCaseModule, FirmwareImageGoesInAcknowledgedBlocks) {
  std::string image;
  for (int i = 0; i < 2500; ++i) image += static_cast<char>(i * 7);
  writeImage(image);
  open();
  EXPECT_EQ(FieldCaseFirmwareUpdate(), 0u);
  EXPECT_EQ(sim_.imageSize(), image.size());
  EXPECT_EQ(sim_.image(), image);
  EXPECT_EQ(sim_.blocks(), 3u);  // 1024 + 1024 + 452 bytes, each within 1029 on the wire
}

TEST_F(FieldCaseModule, FirmwareUpdateFailsWithoutImageOrAfterARefusedBlock) {
  open();
  struct Case {
    const char* name;
    const char* image;  // null: no file
    std::size_t size;
    SimFieldCase::Fault fault;
    const char* logged;
  } cases[] = {
      {"no image", nullptr, 0, SimFieldCase::Fault::None, "no usable firmware image"},
      {"empty image", "", 0, SimFieldCase::Fault::None, "no usable firmware image"},
      {"image above the limit", "x", kFieldCaseImageMax + 1, SimFieldCase::Fault::None, "no usable firmware image"},
      {"second block refused", "y", 3000, SimFieldCase::Fault::RefuseBlock, "firmware block 1 not acknowledged"},
  };
  for (const Case& c : cases) {
    std::remove(FieldCaseImagePath().c_str());
    if (c.image != nullptr) writeImage(std::string(c.size, c.size == 0 ? '\0' : c.image[0]));
    sim_.inject(c.fault, 1);
    testsupport::ProcessLogCapture log;
    EXPECT_EQ(FieldCaseFirmwareUpdate(), 1u) << c.name;
    EXPECT_TRUE(log.contains(c.logged)) << c.name << ": " << log.text();
  }
  EXPECT_EQ(iFieldcase_Connected.load(), 1);  // a refusal is an answer
}

TEST_F(FieldCaseModule, ChargingAsksForBatteryOneOrTwo) {
  open();
  struct Case {
    long battery;
    unsigned long result;
  } cases[] = {{1, 0}, {2, 0}, {3, 8}, {0, 8}, {-1, 8}};
  for (const Case& c : cases) EXPECT_EQ(FieldCaseChargeBattery(c.battery), c.result) << c.battery;
  EXPECT_EQ(sim_.chargeRequests(), (std::vector<int>{1, 2}));
}

TEST_F(FieldCaseModule, GarbageIsARefusalAndTheNextRequestIsServed) {
  open();
  sim_.inject(SimFieldCase::Fault::Garbage);
  EXPECT_EQ(FieldCaseChargeBattery(1), 1u);
  sim_.inject(SimFieldCase::Fault::None);
  EXPECT_EQ(FieldCaseChargeBattery(2), 0u);
  EXPECT_EQ(sim_.chargeRequests(), (std::vector<int>{1, 2}));  // the first reached it, its answer did not
  EXPECT_EQ(iFieldcase_Connected.load(), 1);
  // An LED state answered with garbage is not sent again and again.
  ASSERT_TRUE(eventually([&] { return sim_.ledMessages() == 1; }));
  sim_.inject(SimFieldCase::Fault::Garbage);
  updateLEDstate(0, static_cast<SYS_LED_STATE_t>(1));
  ASSERT_TRUE(eventually([&] { return sim_.ledMessages() == 2; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(sim_.ledMessages(), 2u);
}

TEST_F(FieldCaseModule, SilenceAfterAMessageDisconnectsAndEndsTheTasks) {
  writeImage("image");
  // Reads that end before the silence limit: the module keeps reading until the limit is over.
  HRPCDeviceQueueWaitSet(100);
  open();
  ASSERT_TRUE(eventually([&] { return sim_.ledMessages() == 1; }));
  sim_.inject(SimFieldCase::Fault::Silent);
  FieldCaseSilenceLimitSet(500);
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(FieldCaseChargeBattery(1), 1u);
  EXPECT_EQ(iFieldcase_Connected.load(), 0);
  std::this_thread::sleep_for(500ms);
  const std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("HserFieldCaseSendTask quit"), std::string::npos) << out;
  EXPECT_NE(out.find("HserFieldCaseReceiveTask quit"), std::string::npos) << out;
  sim_.inject(SimFieldCase::Fault::None);
  EXPECT_EQ(FieldCaseFirmwareUpdate(), 1u);
  EXPECT_EQ(FieldCaseChargeBattery(2), 1u);
  EXPECT_EQ(sim_.chargeRequests(), std::vector<int>{1});  // nothing goes out once disconnected
}

TEST(FieldCaseWithoutPort, CommandsFailAndNothingConnects) {
  testsupport::TempRoot root;
  IpParamsLCDComPortSet(3);  // COM3 taken and no field-case port configured
  IpParamsFieldCaseComPortSet(0);
  FieldCaseInit();
  EXPECT_EQ(iFieldcase_Connected.load(), 0);
  EXPECT_EQ(FieldCaseChargeBattery(1), 1u);
  EXPECT_EQ(FieldCaseFirmwareUpdate(), 1u);
  FieldCaseStop();
  IpParamsLCDComPortSet(0);
}

}  // namespace
