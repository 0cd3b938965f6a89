// The hardware domain's serial stream selection over the real shell and module, against the simulated
// selector on a socat line: the device's answer decides between positioned and positioning error.
#include <string>

#include "CapturedLog.h"
#include "FakeParameterShell.h"
#include "HDW_Periphery.h"
#include "HrpcDevice.h"
#include "IpParams.h"
#include "LocalUserInterfaceServices.h"
#include "PeripheryFixture.h"
#include "SerialDeviceBridge.h"
#include "SimStreamSelector.h"
#include "SocatLine.h"
#include "StreamSelector.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using sdcsim::SimStreamSelector;

struct Case {
  const char* name;
  unsigned port;  // 0: no selector configured
  SimStreamSelector::Fault fault;
  bool positioned;
  int actual;
  int error;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class HardwareStreamSelection : public hdwtest::PeripheryTest, public ::testing::WithParamInterface<Case> {
 protected:
  void TearDown() override {
    GiveDataLock();  // the module's task may wait for it
    StreamSelectorStop();
    TakeDataLock();
    sim_.stop();
    HRPCDeviceQueueWaitSet(0);
    IpParamsStreamSelectorComPortSet(0);
    hdwtest::PeripheryTest::TearDown();
  }

  testsupport::TempRoot root_;
  testsupport::SocatLine line_{root_, "com1", "strsel"};
  SimStreamSelector sim_{8};
};

TEST_P(HardwareStreamSelection, DeviceAnswerDecidesTheOutcome) {
  const Case& c = GetParam();
  ASSERT_TRUE(line_.ok());
  sim_.start(line_.fd());
  sim_.inject(c.fault);
  IpParamsStreamSelectorComPortSet(c.port);
  StreamSelectorTriesSet(1);
  // A silent selector is waited for one read; that read's wait is the device channel's test.
  if (c.fault == SimStreamSelector::Fault::Silent) HRPCDeviceQueueWaitSet(500);
  STRSELInit();
  std::this_thread::sleep_for(300ms);  // the receive task's first flush
  EXPECT_EQ(SDCSH_BRIDGE_InitStreamer(8), c.port != 0);  // the shell reaches the module
  scan({});
  ASSERT_TRUE(HDW_BRIDGE_WriteStreamerType(SYS_STREAMER_TYPE_SERIAL_e));
  stream().MaxStreams = 8;
  doubles::reset();

  testsupport::ProcessLogCapture log;
  HDW_BRIDGE_SelectStream(5);
  testsupport::drainModelQueues();
  // The module's task answers under the data lock: let it have the lock until it has.
  GiveDataLock();
  const auto end = std::chrono::steady_clock::now() + 15s;
  while (log.count("SendAcceptCurrentStream") == 0 && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(10ms);
  }
  TakeDataLock();
  testsupport::drainModelQueues();
  EXPECT_EQ(log.count("SendAcceptCurrentStream"), 1u) << log.text();
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StreamPositioned"), c.positioned ? 1u : 0u);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_PositioningError"), c.positioned ? 0u : 1u);
  EXPECT_EQ(HDW_BRIDGE_ReadActualStreamNr(), c.actual);
  EXPECT_EQ(HDW_BRIDGE_ReadSelectedStreamNr(), 5);
  EXPECT_EQ(stream().ErrorStatus, c.error);
  EXPECT_FALSE(stream().BusyStatus);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HardwareStreamSelection,
    ::testing::Values(Case{"Positioned", 2, SimStreamSelector::Fault::None, true, 5, 0},
                      Case{"AnotherPosition", 2, SimStreamSelector::Fault::WrongPosition, false, 6, 0},
                      Case{"SilentSelector", 2, SimStreamSelector::Fault::Silent, false, 0, 3},
                      Case{"NoSelectorRefusedAtOnce", 0, SimStreamSelector::Fault::None, false, 0, 3}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

}  // namespace
