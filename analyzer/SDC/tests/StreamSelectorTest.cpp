// The stream selector module against the simulated selector on a socat pseudo-terminal pair linked as
// its COM device (or as a USB-serial adapter's node for port 6).
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "CommTestSupport.h"
#include "HrpcDevice.h"
#include "Husb.h"
#include "LocalUserInterfaceServices.h"
#include "OneAdapterTree.h"
#include "SerialDeviceFixture.h"
#include "SimStreamSelector.h"
#include "StreamSelector.h"
#include "StreamSelectorCommands.h"

using namespace std::chrono_literals;
using sdcsim::SimStreamSelector;
using sdctest::Accept;
using sdctest::AcceptLog;

namespace {

constexpr unsigned kPort = 2;  // /dev/com1
constexpr unsigned kMaximum = 8;

// Moves as the hardware domain does: with the data lock held.
void request(unsigned long position) {
  TakeDataLock();
  NewPositionSet(position);
  GiveDataLock();
}

class StreamSelectorModule : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDataLock();
    AcceptLog::instance().clear();
    IpParamsStreamSelectorComPortSet(kPort);
    StreamSelectorTriesSet(5);
  }
  void TearDown() override {
    StreamSelectorStop();
    sim_.stop();
    HRPCDeviceQueueWaitSet(0);
    IpParamsStreamSelectorComPortSet(0);
  }
  // The selector on its line, opened with `maximum` positions.
  void open(unsigned maximum = kMaximum) {
    ASSERT_TRUE(line_.ok());
    sim_.start(line_.fd());
    STRSELInit();
    ASSERT_TRUE(OOABridgeInitStreamer(maximum));
    std::this_thread::sleep_for(300ms);  // the receive task's first flush
  }
  // Exactly the notices expected, and no further one a moment later.
  std::vector<Accept> settle(std::size_t count, std::chrono::milliseconds limit = 15s) {
    AcceptLog::instance().wait(count, limit);
    std::this_thread::sleep_for(100ms);
    return AcceptLog::instance().wait(count, 0ms);
  }

  testsupport::TempRoot root_;
  testsupport::SocatLine line_{root_, "com1", "strsel"};
  SimStreamSelector sim_{kMaximum};
};

struct RequestCase {
  const char* name;
  SimStreamSelector::Fault fault;
  unsigned tries;
  unsigned long position;
  Accept expected;
};

void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }

class StreamSelectorRequest : public StreamSelectorModule, public ::testing::WithParamInterface<RequestCase> {};

// Faults after which the module waits out its read for an answer that never comes: the session's
// wait is shortened there (the wait itself is the device channel's test).
bool leavesTheReadWaiting(SimStreamSelector::Fault f) {
  return f == SimStreamSelector::Fault::Silent || f == SimStreamSelector::Fault::LongLine;
}

// Each request is answered once, under the data lock, with its log line; afterwards the line serves the
// next request normally.
TEST_P(StreamSelectorRequest, AnswersOnceUnderTheLockAndTheLineServesTheNext) {
  const RequestCase& c = GetParam();
  if (leavesTheReadWaiting(c.fault)) HRPCDeviceQueueWaitSet(500);
  open();
  StreamSelectorTriesSet(c.tries);
  sim_.inject(c.fault, 1);
  testsupport::ProcessLogCapture log;
  request(c.position);
  const std::vector<Accept> got = settle(1);
  ASSERT_EQ(got, std::vector<Accept>{c.expected});
  const std::string line = "SendAcceptCurrentStream: Error = " + std::to_string(c.expected.error) +
                           " Stream = " + std::to_string(c.expected.stream);
  EXPECT_EQ(log.count(line), 1u) << log.text();
  // What the parameter server shows: the position asked for (a refused one is not), and the one read.
  EXPECT_EQ(StreamSelectorNewPosition(), c.expected.error == 2 ? 0u : c.position);
  EXPECT_EQ(StreamSelectorCurrentPosition(), static_cast<unsigned>(c.expected.stream));

  sim_.inject(SimStreamSelector::Fault::None);
  StreamSelectorTriesSet(5);
  request(2);
  EXPECT_EQ(settle(2).back(), (Accept{0, 2, true}));
  EXPECT_EQ(StreamSelectorNewPosition(), 2u);
  EXPECT_EQ(StreamSelectorCurrentPosition(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StreamSelectorRequest,
    ::testing::Values(
        RequestCase{"FirstPosition", SimStreamSelector::Fault::None, 5, 1, {0, 1, true}},
        RequestCase{"Maximum", SimStreamSelector::Fault::None, 5, kMaximum, {0, kMaximum, true}},
        // The hardware domain decides that another position is its positioning error.
        RequestCase{"DeviceReportsAnotherPosition", SimStreamSelector::Fault::WrongPosition, 5, 3, {0, 4, true}},
        RequestCase{"Zero", SimStreamSelector::Fault::None, 5, 0, {2, 0, true}},
        RequestCase{"AboveMaximum", SimStreamSelector::Fault::None, 5, kMaximum + 1, {2, 0, true}},
        RequestCase{"GarbageIsRetried", SimStreamSelector::Fault::Garbage, 5, 5, {0, 5, true}},
        RequestCase{"TwentyOneBytesWithoutCrAreRetried", SimStreamSelector::Fault::LongLine, 5, 6, {0, 6, true}},
        RequestCase{"SilentAfterTheTries", SimStreamSelector::Fault::Silent, 1, 4, {3, 0, true}}),
    [](const ::testing::TestParamInfo<RequestCase>& i) { return std::string(i.param.name); });

TEST_F(StreamSelectorModule, MoveAndQueryAreTheTableTexts) {
  open();
  request(7);
  ASSERT_EQ(settle(1), (std::vector<Accept>{{0, 7, true}}));
  EXPECT_EQ(sim_.commands(), (std::vector<std::string>{"GO7", "CP"}));
  EXPECT_EQ(sim_.position(), 7u);
}

TEST_F(StreamSelectorModule, SecondRequestWhileOneRunsIsRefusedAtOnce) {
  open();
  TakeDataLock();
  NewPositionSet(3);
  NewPositionSet(4);  // the first cannot end while the lock is held
  const std::vector<Accept> atOnce = AcceptLog::instance().wait(1, 0ms);
  GiveDataLock();
  EXPECT_EQ(atOnce, (std::vector<Accept>{{3, 0, true}}));
  EXPECT_EQ(settle(2), (std::vector<Accept>{{3, 0, true}, {0, 3, true}}));
}

TEST_F(StreamSelectorModule, WithoutPortOrDeviceEveryRequestIsRefused) {
  struct Case {
    const char* name;
    unsigned port;
  } cases[] = {{"no port", 0}, {"a port without a device", 5}};
  for (const Case& c : cases) {
    AcceptLog::instance().clear();
    IpParamsStreamSelectorComPortSet(c.port);
    STRSELInit();
    EXPECT_EQ(OOABridgeInitStreamer(8), c.port != 0) << c.name;
    request(1);
    EXPECT_EQ(AcceptLog::instance().wait(1, 0ms), (std::vector<Accept>{{3, 0, true}})) << c.name;
    StreamSelectorStop();
  }
}

TEST_F(StreamSelectorModule, MaximumBelowFortySevenIsTaken) {
  struct Case {
    unsigned port;
    unsigned long maximum;
    bool result;
    unsigned after;
  } cases[] = {
      {kPort, 12, true, 12}, {kPort, 46, true, 46}, {kPort, 47, true, 46}, {kPort, 1000, true, 46},
      {0, 5, false, 46},  // without a port nothing is set
  };
  for (const Case& c : cases) {
    IpParamsStreamSelectorComPortSet(c.port);
    EXPECT_EQ(OOABridgeInitStreamer(c.maximum), c.result) << c.maximum;
    EXPECT_EQ(StreamSelectorMaximum(), c.after) << c.maximum;
  }
}

TEST_F(StreamSelectorModule, PortSixMovesASelectorBehindAUsbSerialAdapter) {
  // The adapter's node name must fit the adapter table's short field: a pts node does, a link under
  // the test root may not.
  PtyPair usb;
  ASSERT_TRUE(usb.ok());
  OneAdapterTree tree(usb.path());
  HUSBDeviceSourceSet(&tree);
  SimStreamSelector behindAdapter(kMaximum);
  behindAdapter.start(usb.master());
  IpParamsStreamSelectorComPortSet(6);
  STRSELInit();
  ASSERT_TRUE(OOABridgeInitStreamer(kMaximum));
  std::this_thread::sleep_for(300ms);
  request(5);
  const std::vector<Accept> got = settle(1);
  StreamSelectorStop();
  HUSBDeviceSourceSet(nullptr);
  EXPECT_EQ(got, (std::vector<Accept>{{0, 5, true}}));
  EXPECT_EQ(behindAdapter.position(), 5u);
}

TEST(StreamSelectorCommands, PositionAnswersAreDigitsWithinTheRange) {
  struct Case {
    const char* text;
    unsigned maximum;
    unsigned expected;
  } cases[] = {{"1", 8, 1}, {"8", 8, 8}, {"08", 8, 8}, {"9", 8, 0}, {"0", 8, 0}, {"", 8, 0},
               {"4x", 8, 0}, {" 4", 8, 0}, {"-1", 8, 0}, {"46", 46, 46}, {"0046", 46, 0}};
  for (const Case& c : cases) EXPECT_EQ(strsel::parsePosition(c.text, c.maximum), c.expected) << c.text;
  for (unsigned p : {1u, 46u}) EXPECT_LE(strsel::commandText(strsel::Command::Move, p).size(), strsel::kCommandMax);
}

}  // namespace
