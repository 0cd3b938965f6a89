// The simulated boards: answers and state moves at frame level, the adapter over a pseudo-terminal
// with the analyser's serial connection, and the in-process connection under the CAN shell.
#include "EdsImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "../../../analyzer/xtUML/realized/common/tests/CanTestSupport.h"
#include "CanBoardSim.h"
#include "CanBoardSimFrontEnds.h"
#include "CanShell.h"
#include "CanShellRecorder.h"
#include "ChildProcess.h"
#include "SerialCANConnection.h"
#include "TempRoot.h"
#include "WakeUps.h"

namespace {

using canboardsim::Bus;
using canboardsim::Frame;
using canboardsim::field;
using canboardsim::setField;

std::vector<Frame> drain(Bus& bus) {
  std::vector<Frame> out;
  Frame f;
  while (bus.toHost(f, 0)) out.push_back(f);
  return out;
}

Frame statusRequest(int channel, int request) {
  Frame f;
  f.id = 1;
  setField(f, 0, 8, 4, static_cast<std::uint32_t>(request));
  setField(f, 0, 12, 3, static_cast<std::uint32_t>(channel));
  return f;
}

Frame getSetting(int channel, int setting, int zone) {
  Frame f;
  f.id = 21;
  setField(f, 0, 0, 16, static_cast<std::uint32_t>(setting));
  setField(f, 0, 16, 3, static_cast<std::uint32_t>(channel));
  setField(f, 0, 19, 4, static_cast<std::uint32_t>(zone));
  return f;
}

struct StateCase {
  int request, first, later;
};

TEST(CanBoardSim, StatusRequestsMoveTheReadyState) {
  const StateCase cases[] = {{1, 5, 6}, {2, 3, 2}, {4, 8, 2}, {5, 9, 9}, {3, 7, 7},
                             {6, 2, 2}, {8, 2, 2}, {7, 10, 10}, {0, 11, 11}};
  for (const auto& c : cases) {
    Bus bus({2});
    bus.fromHost(statusRequest(2, c.request), 0);
    bus.tick(1);
    EXPECT_EQ(c.first, bus.readyState(2)) << c.request;
    bus.tick(5000);
    EXPECT_EQ(c.later, bus.readyState(2)) << c.request;
  }
  // Channel 7 addresses every board.
  Bus bus({1, 3});
  bus.fromHost(statusRequest(7, 6), 0);
  EXPECT_EQ(2, bus.readyState(1));
  EXPECT_EQ(2, bus.readyState(3));
}

TEST(CanBoardSim, HandshakeIsAnsweredByEveryBoardPresent) {
  Bus bus({1, 3});
  Frame start;
  start.id = 4;
  bus.fromHost(start, 0);
  const auto frames = drain(bus);
  ASSERT_EQ(2u, frames.size());
  EXPECT_EQ(436, frames[0].id);
  EXPECT_EQ(438, frames[1].id);
}

TEST(CanBoardSim, PeriodicFramesAndReadingsWhileRunning) {
  Bus bus({4});
  for (int t = 0; t <= 1000; t += 10) bus.tick(t);
  auto frames = drain(bus);
  int supplies = 0, states = 0, readings = 0;
  for (const auto& f : frames) {
    supplies += f.id == 195;
    states += f.id == 123;
    readings += f.id == 103;
  }
  EXPECT_GE(supplies, 4);  // at least every 0.5 s
  EXPECT_GE(states, 1);
  EXPECT_EQ(0, readings);
  bus.fromHost(statusRequest(4, 2), 1000);  // injection: running
  for (int t = 1010; t <= 2000; t += 10) bus.tick(t);
  frames = drain(bus);
  readings = 0;
  for (const auto& f : frames) readings += f.id == 103;
  EXPECT_GE(readings, 95);
  EXPECT_EQ(123, frames.front().id);  // the state change goes out at once
  EXPECT_EQ(3u, field(frames.front(), 0, 8, 4));
}

TEST(CanBoardSim, DetectorReadingsPlayTheSharedChromatogramFromTheInjection) {
  Bus bus({4});
  for (int t = 0; t <= 1000; t += 10) bus.tick(t);
  drain(bus);
  bus.fromHost(statusRequest(4, 2), 1000);
  for (int t = 1010; t <= 3000; t += 10) bus.tick(t);
  std::vector<float> signal;
  for (const auto& f : drain(bus)) {
    if (f.id != 103) continue;
    const std::uint32_t bits = field(f, 0, 0, 32);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    signal.push_back(v);
  }
  ASSERT_GE(signal.size(), 170u);
  simgas::PeakTrain pattern;
  simgas::setFixedPattern(pattern);
  for (std::size_t i = 0; i < signal.size(); ++i)
    ASSERT_FLOAT_EQ((static_cast<float>(simgas::nextSample(pattern)) - 32768.0f) / 320.0f, signal[i]) << i;
  EXPECT_FLOAT_EQ(100.0f, signal[163]);
  EXPECT_FLOAT_EQ(0.0f, signal[101]);
}

TEST(CanBoardSim, FaultsShapeTheReplies) {
  Bus bus({2});
  bus.faults(2).wrongSetting = true;
  bus.faults(2).wrongChannel = true;
  bus.fromHost(getSetting(2, 0x30, 3), 0);
  auto frames = drain(bus);
  ASSERT_EQ(3u, frames.size());
  EXPECT_EQ(0x31u, field(frames[0], 1, 0, 16));
  EXPECT_EQ(454, frames[1].id);
  EXPECT_EQ(453, frames[2].id);
  EXPECT_EQ(0x30u * 100 + 3, field(frames[2], 0, 0, 32));

  Bus silent({1});
  silent.faults(1).dropRequests = 1;
  silent.fromHost(getSetting(1, 1, 0), 0);
  EXPECT_TRUE(drain(silent).empty());
  silent.fromHost(getSetting(1, 1, 0), 0);
  EXPECT_EQ(1u, drain(silent).size());

  Bus late({1});
  late.faults(1).lateReplyMs = 500;
  late.fromHost(getSetting(1, 1, 0), 0);
  const auto replies = [&late] {
    int n = 0;
    for (const auto& f : drain(late)) n += f.id == 452;
    return n;
  };
  late.tick(100);
  EXPECT_EQ(0, replies());
  late.tick(600);
  EXPECT_EQ(1, replies());
}

// The clock sleeps between due frames, and a host frame that brings a frame nearer wakes it. Each
// step waits for the frame it expects, not for a fixed time: a loaded machine may hold either thread
// back for some hundred milliseconds. The longest sleep and the frames a step does not need are a
// minute away, so that a clock that slept on is told apart from a slow one.
TEST(CanBoardSimClock, SleepsBetweenDueFramesAndWakesForAHostFrame) {
  constexpr int kSupplies = 192;      // board 1's supply voltages, due every 250 ms
  constexpr int kSettingValue = 452;  // board 1's answer to a setting request
  const auto onlySupplies = [](canboardsim::Board& b, void*) {
    b.nextState = b.nextHeaters = canboardsim::nowMs() + 60000;
    b.lastSentState = b.readyState;
  };
  Frame f;
  {
    Bus bus({1}, 60000);
    bus.withBoard(1, onlySupplies, nullptr);
    canboardsim::Clock clock(bus);
    // The supply frame due at once, then the one due 250 ms later.
    int supplies = 0;
    while (supplies < 2 && bus.toHost(f, 5000)) supplies += f.id == kSupplies;
    ASSERT_EQ(2, supplies) << "the clock slept past a due frame";
    int ticks = 0;
    bus.withBoard(1, [](canboardsim::Board& b, void* n) { *static_cast<int*>(n) = static_cast<int>(b.tick); }, &ticks);
    EXPECT_LE(ticks, 20) << "the clock polls";
  }
  // A reply held back 30 ms while every periodic frame is a minute away: only the host frame can
  // bring the clock's next wake nearer.
  Bus bus({1}, 60000);
  bus.withBoard(1,
                [](canboardsim::Board& b, void*) {
                  b.faults.lateReplyMs = 30;
                  b.nextSupplies = b.nextState = b.nextHeaters = canboardsim::nowMs() + 60000;
                  b.lastSentState = b.readyState;
                },
                nullptr);
  canboardsim::Clock clock(bus);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the clock asleep
  bus.fromHost(getSetting(1, 1, 0), canboardsim::nowMs());
  bool replied = false;
  while (!replied && bus.toHost(f, 10000)) replied = f.id == kSettingValue;
  EXPECT_TRUE(replied) << "the clock slept on";
}

TEST(CanBoardSim, DataSheetFixtureCarriesItsChecksum) {
  // The controller's configuration section: version, manual flag, scale code, offset, two dates.
  for (const bool bad : {false, true}) {
    Bus bus({3});
    bus.faults(3).badDataSheetChecksum = bad;
    std::vector<std::int32_t> values;
    for (int setting = 0; setting <= canboardsim::kDataSheetChecksumSetting; ++setting) {
      Frame f;
      f.id = 24;
      setField(f, 0, 0, 16, static_cast<std::uint32_t>(setting));
      setField(f, 0, 16, 3, 3);
      bus.fromHost(f, 0);
      const auto frames = drain(bus);
      ASSERT_EQ(1u, frames.size());
      ASSERT_EQ(462, frames[0].id);
      const auto value = static_cast<std::int32_t>(field(frames[0], 0, 0, 32));
      if (setting == 4 || setting == 5) {
        for (int part = 0; part < 3; ++part) values.push_back(value >> (8 * part) & 0xFF);
      } else {
        values.push_back(setting == 1 ? value != 0 : value);
      }
    }
    const std::int32_t stored = values.back();
    values.pop_back();
    EXPECT_EQ(1, values[0]);  // structure version
    EXPECT_EQ(!bad, edsimage::checksum(values) == stored);
  }
}

class AdapterTest : public ::testing::Test {
 protected:
  Bus bus{{2}};
  canboardsim::Clock clock{bus};
  canboardsim::AdapterPty adapter{bus};
};

TEST_F(AdapterTest, SerialConnectionSetsUpAndTalksToTheBoard) {
  cantest::ConsoleCapture console;
  cantest::ErrorRecorder errors;
  SerialCANConnection c(adapter.devicePath(), &errors, 500);
  const auto texts = console.texts();
  ASSERT_EQ(5u, texts.size());
  EXPECT_EQ("CAN-channel is closed now", texts[0]);
  EXPECT_EQ("CAN-channel is open now", texts[4]);
  EXPECT_EQ(0, errors.count(CAN_ERROR_INIT_FAILED));
  CANMessage_t start;
  start.canid = 4;
  c.sendCANMessage(start);
  bool handshake = false, state = false;
  for (int i = 0; i < 200 && !(handshake && state); ++i) {
    const CANMessage_t m = c.MsgRcv();
    handshake |= m.canid == 437;
    state |= m.canid == 121;
  }
  EXPECT_TRUE(handshake);
  EXPECT_TRUE(state);
  // A frame the adapter could not send comes back as BEL.
  adapter.failSends(1);
  c.sendCANMessage(start);
  for (int i = 0; i < 100 && errors.count(CAN_ERROR_SEND_FAILED) == 0; ++i) c.MsgRcv();
  EXPECT_EQ(1, errors.count(CAN_ERROR_SEND_FAILED));
}

TEST_F(AdapterTest, LineNoiseDoesNotStopTheNextFrame) {
  cantest::ConsoleCapture console;
  SerialCANConnection c(adapter.devicePath(), nullptr, 500);
  adapter.sendRaw("garbage\rt1238\rt12\r");
  adapter.sendRaw("t3FF8a1b2c3d4e5f60718\r");
  bool lowerCase = false;
  for (int i = 0; i < 100 && !lowerCase; ++i) lowerCase = c.MsgRcv().canid == 0x3FF;
  EXPECT_TRUE(lowerCase);
  int unknown = 0;
  for (const auto& t : console.texts()) {
    unknown += t.find("received unknown message type") == 0 || t.find("Received partial CAN message") == 0;
  }
  EXPECT_GE(unknown, 2);
}

TEST(CanBoardSimShell, FetchThroughTheShellSkipsStaleReplies) {
  Bus bus({3});
  bus.faults(3).wrongZone = true;
  bus.faults(3).duplicateReplies = true;
  canboardsim::Clock clock(bus);
  clearCanCalls();
  cansh::initWith(std::make_unique<canboardsim::InProcessConnection>(bus));
  CANSH_BRIDGE_HandshakeStart();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  const auto answers = canCalls();
  EXPECT_EQ(2, static_cast<int>(std::count(answers.begin(), answers.end(), "HandshakeResponse(3)")));  // duplicated
  EXPECT_EQ(0x21 * 100 + 2, CANSH_BRIDGE_GetSettingSynchronous(3, 0x21, 2));
  EXPECT_EQ(edsimage::canSettings(edsimage::Values::defaults(edsimage::Sheet::Channel, 3),
                                   edsimage::Values::defaults(edsimage::Sheet::Module, 3)).at({0, 11}),
            CANSH_BRIDGE_GetEDScontentSynchronous(3, 0, 11));  // the board's PCB serial number
  // No board on channel 1: the fetch gives up.
  EXPECT_EQ(0, CANSH_BRIDGE_GetSettingSynchronous(1, 0x21, 2));
  CANSH_SystemStartedUp(true);
  bus.sendMessage(3, 82, 2, 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  const auto calls = canCalls();
  EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "Message(3, 0, 82, 0, 2)"));
  EXPECT_NE(calls.end(), std::find_if(calls.begin(), calls.end(),
                                      [](const std::string& s) { return s.rfind("Supplies1(3,", 0) == 0; }));
  cansh::destroy();
}

// Left alone, the program wakes for the boards' periodic frames (seven a second per board, each woken
// for by the clock and the adapter's writer), not on timers of its threads; Ctrl-C still ends it at once.
TEST(CanBoardSimulatorProgram, IdleWakesOnlyForDueFramesAndStopsOnASignal) {
  testsupport::TempRoot root;
  testsupport::ChildProcess child(
      {testsupport::builtProgram("CanBoardSimulator"), "--channels", "3", "--link", root.path("/can")});
  ASSERT_TRUE(child.waitForOutput("boards on channel 3", std::chrono::seconds(10))) << child.err();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const long before = testsupport::wakeUps(child.pid());
  const auto started = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(2));
  const long after = testsupport::wakeUps(child.pid());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_GE(before, 0);
  EXPECT_LT((after - before) / seconds, 30.0) << after - before << " wake-ups in " << seconds << " s";
  const auto stopping = std::chrono::steady_clock::now();
  child.signal(SIGINT);
  ASSERT_TRUE(child.wait(std::chrono::seconds(5)));
  EXPECT_EQ(0, child.exitCode()) << child.err();
  EXPECT_LT(std::chrono::steady_clock::now() - stopping, std::chrono::seconds(2));
}

}  // namespace
