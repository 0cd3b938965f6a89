// The legacy serial data stream: the point encoding, the divisors, A and B against the parameter
// server stand-in, and whole runs to a Python legacy host on a socat pseudo-terminal pair.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <ostream>
#include <thread>
#include <tuple>

#include "ChildProcess.h"
#include "PtyLink.h"
#include "DataStream.h"
#include "DsInternal.h"
#include "IpParams.h"
#include "LegacyCommands.h"
#include "LegacyDataStream.h"
#include "LegacySerialLine.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

TEST(LegacyDsEncoding, SignMagnitudeValues) {
  struct Case {
    const char* name;
    std::int32_t v;
    std::uint8_t range, low, medium;
    std::array<std::uint8_t, 3> bytes;
  };
  const Case cases[] = {
      {"low divisor", -70000, 1, 64, 4, {0x80, 0x04, 0x45}},
      {"range 100 clips", 20000000, 100, 64, 4, {0x7F, 0xFF, 0xFF}},
      {"range 10 medium", 40000, 10, 64, 4, {0x00, 0x27, 0x10}},
      {"range 10 negative", -40000, 10, 64, 8, {0x80, 0x13, 0x88}},
      {"unknown range takes low", 6400, 0, 32, 4, {0x00, 0x00, 0xC8}},
      {"toward zero", -63, 1, 64, 4, {0x80, 0x00, 0x00}},
      {"lowest int32", std::numeric_limits<std::int32_t>::min(), 100, 64, 4, {0xFF, 0xFF, 0xFF}},
      {"highest int32", std::numeric_limits<std::int32_t>::max(), 1, 32, 4, {0x7F, 0xFF, 0xFF}},
  };
  for (const Case& c : cases) {
    legacyds::Scaling s;
    s.range[1] = c.range;
    s.low[1] = c.low;
    s.medium[1] = c.medium;
    EXPECT_EQ(legacyds::encodeValue(c.v, s, 1), c.bytes) << c.name;
  }
}

TEST(LegacyDsEncoding, MessageForms) {
  chanData_t p{};
  p.ichan1data = 6400;   // 100 with low 64
  p.ichan2data = -128;   // -2
  p.ucValidChans = 0;    // sent valid or not
  const legacyds::Scaling s;
  EXPECT_EQ(legacyds::buildMessage(p, s, false, 9), (Bytes{0x00, 0x00, 0x64, 0x80, 0x00, 0x02}));
  EXPECT_EQ(legacyds::buildMessage(p, s, true, 255), (Bytes{0x16, 0x00, 0x00, 0x64, 0x80, 0x00, 0x02, 0xFF}));
}

TEST(LegacyDsSettings, DividingParams) {
  legacyds::reset();
  struct Case {
    int channel;
    std::uint8_t low, medium, answer;
  };
  const Case cases[] = {{0, 48, 4, 1}, {0, 64, 3, 1}, {2, 64, 4, 1}, {-1, 64, 4, 1},
                        {0, 128, 16, 0}, {1, 32, 2, 0}};
  for (const Case& c : cases) {
    const legacyds::Scaling before = legacyds::scaling();
    EXPECT_EQ(SetDSDividingParams(c.channel, c.low, c.medium), c.answer) << c.channel << " " << int(c.low);
    const legacyds::Scaling after = legacyds::scaling();
    if (c.answer != 0) {
      EXPECT_EQ(std::vector<int>(before.low, before.low + 2), std::vector<int>(after.low, after.low + 2));
      EXPECT_EQ(std::vector<int>(before.medium, before.medium + 2), std::vector<int>(after.medium, after.medium + 2));
    } else {
      EXPECT_EQ(after.low[c.channel], c.low);
      EXPECT_EQ(after.medium[c.channel], c.medium);
    }
  }
  legacyds::reset();
}

bool commandSeen(const std::string& text) {
  const auto log = psstandin::commandLog();
  return std::find(log.begin(), log.end(), text) != log.end();
}

// A and B against the stand-in, without a line.
class LegacyDsLetters : public ::testing::Test {
 protected:
  void SetUp() override {
    InitConnectionPool();
    psstandin::reset();
    IpParamsSerialProtocolChoiceSet(eFinch);
    DataStreamServiceInit();
    DataStreamBufferReset();
    legacyds::reset();
    session_ = DataStreamSessionAlloc();
    ASSERT_NE(session_, nullptr);
    session_->bPersistent = true;
    ASSERT_EQ(DataStreamLegacyStart(session_), 0u);
  }
  void TearDown() override {
    DataStreamLegacyStop();
    legacy::LegacyCommandServer(legacy::LegacyOptions{}, {}, nullptr).BreakPloverConnection();
    DataStreamSessionFree(session_);
    IpParamsSerialProtocolChoiceSet(eOsprey);
    legacyds::reset();
    psstandin::reset();
  }
  xDS_t* session_ = nullptr;
};

TEST_F(LegacyDsLetters, StartStoresTheChangedMethodFirstThenStopEmptiesTheBufferAfterTheStore) {
  legacyds::receiveLetter('B');
  const auto log = psstandin::commandLog();
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "ExecuteCommand(0,15)");
  EXPECT_EQ(log.back(), "ExecuteCommand(0,0)");
  EXPECT_TRUE(legacyds::running());
  EXPECT_NE(session_->hConnection.load(), 0u);
  EXPECT_TRUE(session_->bDsSend);
  EXPECT_EQ(DataStreamActiveCheck(), 1);
  EXPECT_EQ(DataStreamActiveIpAddressGet(), 0u);
  EXPECT_EQ(legacyds::counter(), -1) << "no run started yet";

  DataStreamStartRun();
  EXPECT_EQ(legacyds::counter(), 0);
  for (int k = 0; k < 30; ++k) DataStreamAcceptData(k, true, -k, true, 0, false, 0, false);
  // The write task's part: it sees the whole run when it takes the stop.
  std::atomic<long> seenAtStore{-1};
  std::thread writer([&] {
    for (int i = 0; i < 400 && !DataStreamNewDataPending(); ++i) std::this_thread::sleep_for(5ms);
    std::this_thread::sleep_for(30ms);
    seenAtStore = DataStreamGetNumberRecords();
    DataStreamTakeNewDataToWrite();
  });
  legacyds::receiveLetter('A');
  writer.join();
  EXPECT_EQ(seenAtStore.load(), 30) << "the stopped run is stored as recorded";
  EXPECT_EQ(DataStreamGetNumberRecords(), 0) << "then the buffer is emptied";
  EXPECT_TRUE(commandSeen("ExecuteCommand(0,1)"));
  EXPECT_FALSE(legacyds::running());
  EXPECT_FALSE(session_->bDsSend);

  // Unchanged method: B starts without storing it.
  legacyds::receiveLetter('B');
  const auto again = psstandin::commandLog();
  EXPECT_EQ(again.back(), "ExecuteCommand(0,0)");
  EXPECT_NE(again[again.size() - 2], "ExecuteCommand(0,15)");
}

TEST_F(LegacyDsLetters, OtherLettersAndCommandBytesAreIgnored) {
  // "a" takes one data byte: the "B" inside it is data, not a start.
  for (std::uint8_t b : Bytes{'?', 'E', 'a', 'B', 0xFF, 'N'}) legacyds::receiveLetter(b);
  EXPECT_FALSE(legacyds::running());
  EXPECT_FALSE(commandSeen("ExecuteCommand(0,0)"));
  legacyds::receiveLetter('B');
  EXPECT_TRUE(legacyds::running());
}

TEST_F(LegacyDsLetters, SettingsComeFromTheLegacyHandlersAndDivisorsFromTheSettingsAtRunStart) {
  ASSERT_EQ(SetDSDividingParams(0, 32, 2), 0);
  ASSERT_EQ(SetDSDividingParams(1, 64, 4), 0);
  for (auto [c, m, f] : {std::tuple<int, int, int>{1, 0, 128}, {1, 1, 8}, {2, 0, 32}, {2, 1, 16}}) {
    ASSERT_EQ(SetDSDivisorFactor(c, static_cast<unsigned char>(m), static_cast<unsigned char>(f)), 0);
  }
  DataStreamStartRun();
  const legacyds::Scaling s = legacyds::scaling();
  EXPECT_EQ(s.low[0], GetDSDivisorFactor(1, 0));
  EXPECT_EQ(s.medium[0], GetDSDivisorFactor(1, 1));
  EXPECT_EQ(s.low[1], GetDSDivisorFactor(2, 0));
  EXPECT_EQ(s.medium[1], GetDSDivisorFactor(2, 1));
  EXPECT_EQ(s.low[0], 128);
  EXPECT_EQ(s.medium[1], 16);
  for (int c = 1; c <= 2; ++c) {
    SetDSDivisorFactor(c, 0, 64);
    SetDSDivisorFactor(c, 1, 4);
  }
}

// Whole runs over the line to the Python host.
struct StreamCase {
  const char* name;
  const char* form;
  int points;
  int expect;
  int pace;  // bytes per second the host reads; 0: as fast as they come
};

// CTest names a parameterised case by its printed parameter: the case's name, not its bytes.
void PrintTo(const StreamCase& c, std::ostream* out) { *out << c.name; }

// The line on a pty with the legacy stream started on it; the far end is the test's.
class LegacyDsLineFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::makeDirs(root_.path("/dev"));
    socat_ = std::make_unique<testsupport::PtyLink>(root_.path("/dev/com1"), peerPath());
    ASSERT_TRUE(socat_->ready());
    InitConnectionPool();
    psstandin::reset();
    const struct {
      unsigned long channel, parm;
      long integer;
    } values[] = {{0, 502, 1}, {0, 503, 1}, {0, 102, 4}, {0, 132, 0}, {0, 602, 0}, {0, 9, 0}};
    for (const auto& v : values) psstandin::setValue(0, v.channel, 0, v.parm, 0, v.integer);
    IpParamsSerialProtocolChoiceSet(eFinch);
    DataStreamServiceInit();
    DataStreamBufferReset();
    legacyds::reset();
    SetWriteFilesToFlash(false);
    writer_ = std::thread(DataStreamWriteDataTask, &stopWriter_);
    session_ = DataStreamSessionAlloc();
    session_->bPersistent = true;
    ASSERT_EQ(DataStreamLegacyStart(session_), 0u);
    ASSERT_EQ(InstLegacySerialStart(1, eFinch, &ready_, [](const std::string&) { return false; }), 0u);
  }
  void TearDown() override {
    InstLegacySerialStop();
    DataStreamLegacyStop();
    stopWriter_ = true;
    dsinternal::wakeWriteTask();  // it sleeps until woken
    if (writer_.joinable()) writer_.join();
    DataStreamSessionFree(session_);
    SetWriteFilesToFlash(true);
    IpParamsSerialProtocolChoiceSet(eOsprey);
    legacyds::reset();
    psstandin::reset();
  }
  std::string peerPath() const { return root_.dir() + "/peer"; }

  testsupport::TempRoot root_;
  std::unique_ptr<testsupport::PtyLink> socat_;
  std::atomic<bool> ready_{true};
  std::atomic<bool> stopWriter_{false};
  std::thread writer_;
  xDS_t* session_ = nullptr;
};

class LegacyDsLine : public LegacyDsLineFixture, public ::testing::WithParamInterface<StreamCase> {};

TEST_P(LegacyDsLine, RunPointsReachTheHostInOrder) {
  const StreamCase& c = GetParam();
  testsupport::ChildProcess host({"/usr/bin/python3", testsupport::sourcePath("analyzer/Inst/tests/legacy_host.py"),
                                  peerPath(), "finch", "0000000000", "stream", c.form, std::to_string(c.points),
                                  std::to_string(c.expect), std::to_string(c.pace)});
  // The host is a Python process: on a loaded two-core machine its start alone takes seconds (4 to 8
  // with eight busy loops beside it), so the waits for it only guard against a hang.
  const auto hostDeadline = std::chrono::steady_clock::now() + 60s;
  // The model: the run starts once the host's B has started it, then points come in steps.
  while (!commandSeen("ExecuteCommand(0,0)") && std::chrono::steady_clock::now() < hostDeadline)
    std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(commandSeen("ExecuteCommand(0,0)")) << host.out() << host.err();
  DataStreamStartRun();
  // Storing never waits for the line: the time in the stores, without the pauses between the steps.
  std::chrono::steady_clock::duration storing{};
  for (int k = 0; k < c.points; ++k) {
    const auto before = std::chrono::steady_clock::now();
    DataStreamAcceptData((128.0 * k + 32) / 100.0, true, -(64.0 * k + 32) / 100.0, true, 0, false, 0, false);
    storing += std::chrono::steady_clock::now() - before;
    if (k % 50 == 49) std::this_thread::sleep_for(1ms);
  }
  EXPECT_LT(storing, 2s);
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(hostDeadline - std::chrono::steady_clock::now());
  ASSERT_TRUE(host.wait(std::max(left, 0ms))) << c.name << " did not finish\n" << host.out() << host.err();
  EXPECT_EQ(host.exitCode(), 0) << host.out() << host.err();
  // A clears the running flag at once, but empties the run buffer only once the write task has stored
  // the stopped run, which under load comes later: wait for both, beyond the stop's 5 s wait for
  // that store.
  for (int i = 0; i < 600 && (legacyds::running() || DataStreamGetNumberRecords() != 0); ++i)
    std::this_thread::sleep_for(10ms);
  EXPECT_FALSE(legacyds::running());
  EXPECT_TRUE(commandSeen("ExecuteCommand(0,1)"));
  EXPECT_EQ(DataStreamGetNumberRecords(), 0);
  EXPECT_LE(LegacyAnswerPosts(), static_cast<std::uint64_t>(c.expect) + 4) << "one queue message per point";
}

// A far end that stops reading: posting waits at the line's speed, storing never does, nothing is lost.
using LegacyDsFarEnd = LegacyDsLineFixture;
TEST_F(LegacyDsFarEnd, AFarEndThatStopsReadingHoldsTheStreamNotTheModel) {
  const int fd = ::open(peerPath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "B", 1), 1);
  for (int i = 0; i < 500 && !commandSeen("ExecuteCommand(0,0)"); ++i) std::this_thread::sleep_for(10ms);
  ASSERT_TRUE(commandSeen("ExecuteCommand(0,0)"));
  DataStreamStartRun();
  const auto fed = std::chrono::steady_clock::now();
  for (int k = 0; k < 20000; ++k) DataStreamAcceptData(k, true, -k, true, 0, false, 0, false);
  EXPECT_LT(std::chrono::steady_clock::now() - fed, 1s);
  EXPECT_EQ(DataStreamGetNumberRecords(), 20000);
  std::this_thread::sleep_for(1500ms);
  const std::uint64_t stalled = LegacyAnswerPosts();
  std::this_thread::sleep_for(500ms);
  EXPECT_EQ(LegacyAnswerPosts(), stalled) << "posting waits for the line";
  EXPECT_LT(stalled, 20000u);
  // The far end reads again: the stream goes on from where it waited, in order.
  std::vector<std::uint8_t> got;
  const auto until = std::chrono::steady_clock::now() + 10s;
  std::uint8_t buf[4096];
  while (got.size() < 6 * 3000 && std::chrono::steady_clock::now() < until) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0) {
      const ssize_t n = ::read(fd, buf, sizeof buf);
      if (n > 0) got.insert(got.end(), buf, buf + n);
    }
  }
  ::close(fd);
  ASSERT_GE(got.size(), 6u * 3000);
  for (int k = 0; k < 3000; ++k) {
    const std::uint8_t* m = got.data() + 6 * k;
    const long c1 = (m[0] & 0x7F) << 16 | m[1] << 8 | m[2];
    ASSERT_EQ(c1, k * 100 / 64) << "message " << k;
  }
  socat_.reset();  // the line's writes end at once
}

INSTANTIATE_TEST_SUITE_P(
    Runs, LegacyDsLine,
    ::testing::Values(StreamCase{"unsync_run_time_limit", "unsync", 2100, 2000, 0},
                      StreamCase{"sync_counter_wraps", "sync", 2100, 2000, 0},
                      StreamCase{"unsync_at_line_speed", "unsync", 250, 250, 960},
                      StreamCase{"sync_at_line_speed", "sync", 250, 250, 960}),
    [](const ::testing::TestParamInfo<StreamCase>& p) { return std::string(p.param.name); });

}  // namespace
