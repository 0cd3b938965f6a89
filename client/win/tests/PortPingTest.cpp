// ping over a scripted ICMP endpoint, and once over the host's own ICMP socket.
#include <arpa/inet.h>

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ClientPort.h"

namespace cp = clientport;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// Lines caught by the debug output sink. Being global, it can be reached from a lambda without
// captures; SetUp clears it so that no test sees the lines of another.
std::vector<std::string> gLog;

// Answers the requests the script marks, after the given delay, from the given address.
class ScriptedEndpoint : public cp::IcmpSocket {
 public:
  // Entry i of the script belongs to request i. Requests past the end of the script get no answer,
  // so an empty script stands for a silent address.
  struct Answer {
    bool reply;
    std::chrono::milliseconds delay;
    std::uint32_t from = 0;  // 0: the address asked
    bool wrongSequence = false;
  };
  explicit ScriptedEndpoint(std::vector<Answer> script) : script_(std::move(script)) {}

  // Records the request and queues its reply with the time it falls due; receive delivers it
  // later. An unanswered request still returns true, because a lost packet shows up as a timeout
  // and not as a failed send.
  bool sendTo(std::uint32_t address, const unsigned char* packet, std::size_t size) override {
    sent.emplace_back(packet, packet + size);
    sentAt.push_back(Clock::now());
    destinations.push_back(address);
    const std::size_t i = sent.size() - 1;
    if (i < script_.size() && script_[i].reply) {
      // The reply starts as a copy of the request, so identifier, sequence number and data match
      // unless the script changes them.
      std::vector<unsigned char> reply(packet, packet + size);
      reply[0] = 0;  // echo reply
      // Byte 7 is the low byte of the sequence number; XOR with a nonzero value is certain to
      // change it.
      if (script_[i].wrongSequence) reply[7] ^= 0x55;
      pending_.push_back({Clock::now() + script_[i].delay, script_[i].from ? script_[i].from : address, reply});
    }
    return true;
  }

  // Returns 0 when nothing falls due within the timeout. Only the front of the queue is looked at,
  // so replies come out in the order of the requests, and one that is due too late stays queued
  // for a later call.
  long receive(unsigned char* buffer, std::size_t capacity, int timeoutMs, std::uint32_t* from, int* ttl) override {
    const auto until = Clock::now() + std::chrono::milliseconds(timeoutMs);
    if (pending_.empty() || pending_.front().at > until) {
      // The full wait is slept out, as on a real silent socket, because the tests measure how long
      // ping takes.
      std::this_thread::sleep_until(until);
      return 0;
    }
    std::this_thread::sleep_until(pending_.front().at);
    Pending p = pending_.front();
    pending_.pop_front();
    const std::size_t n = std::min(capacity, p.bytes.size());
    std::copy(p.bytes.begin(), p.bytes.begin() + static_cast<long>(n), buffer);
    *from = p.from;
    *ttl = 64;
    return static_cast<long>(n);
  }

  // A fixed value, so that RequestLayout can look for it in the packet.
  std::uint16_t identifier() const override { return 0x1234; }

  std::vector<std::vector<unsigned char>> sent;
  std::vector<Clock::time_point> sentAt;
  std::vector<std::uint32_t> destinations;

 private:
  struct Pending {
    Clock::time_point at;
    std::uint32_t from;
    std::vector<unsigned char> bytes;
  };
  std::vector<Answer> script_;
  std::deque<Pending> pending_;
};

class ClientPortPing : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    cp::logSwitch(false);  // the log file stays out of the test's folder; the sink sees nothing then
  }
  void TearDown() override { cp::logSwitch(true); }
};

// Gives the address in network byte order, the form in which ping hands it to sendTo.
std::uint32_t addr(const char* text) {
  in_addr a{};
  ::inet_pton(AF_INET, text, &a);
  return a.s_addr;
}

TEST_F(ClientPortPing, OnlyTheSecondAnswered) {
  ScriptedEndpoint ep({{false, 0ms}, {true, 30ms}});
  // The result is the round trip of the second request alone: at least its 30 ms delay, and below
  // 150 because neither the 200 ms wait for the first nor the pause is counted.
  const long ms = cp::ping("10.1.2.3", 2, 200, ep);
  EXPECT_GE(ms, 30);
  EXPECT_LT(ms, 150);
  ASSERT_EQ(ep.sent.size(), 2u);
  // 1000 ms between the requests.
  EXPECT_GE(ep.sentAt[1] - ep.sentAt[0], 1000ms + 190ms);
  for (std::uint32_t d : ep.destinations) EXPECT_EQ(d, addr("10.1.2.3"));
}

TEST_F(ClientPortPing, TheLastAnsweredCountsAndZeroBecomesOne) {
  // The first reply takes 80 ms and the second comes at once, so a result under 80 rules out the
  // first or the longest time.
  ScriptedEndpoint ep({{true, 80ms}, {true, 0ms}});
  const long ms = cp::ping("10.1.2.3", 2, 200, ep);
  EXPECT_GE(ms, 1);
  EXPECT_LT(ms, 80);
  struct Case {
    long measured, reported;
  } cases[] = {{0, 1}, {1, 1}, {37, 37}};
  // 0 means that no reply came, so a reply within the same millisecond has to be reported as 1.
  for (const Case& c : cases) EXPECT_EQ(cp::reportedRoundTrip(c.measured), c.reported) << c.measured;
}

TEST_F(ClientPortPing, SilentAddressGivesZeroAfterTheWaits) {
  ScriptedEndpoint ep({});
  const auto t0 = Clock::now();
  EXPECT_EQ(cp::ping("10.1.2.3", 2, 100, ep), 0);
  const auto took = Clock::now() - t0;
  // Two waits of 100 ms and the pause of 1000 ms between the requests make 1200 ms.
  EXPECT_GE(took, 1200ms);
  EXPECT_LT(took, 3000ms);
  EXPECT_EQ(ep.sent.size(), 2u);
}

TEST_F(ClientPortPing, StrangersAndOtherSequencesAreNotReplies) {
  // The reply comes well inside the 100 ms wait but from another address, so ping has to keep
  // waiting and end with 0.
  ScriptedEndpoint ep({{true, 10ms, addr("10.9.9.9")}});
  EXPECT_EQ(cp::ping("10.1.2.3", 1, 100, ep), 0);
  // Here the sender is right, since 0 stands for the address asked, and the sequence number alone
  // is wrong.
  ScriptedEndpoint wrong({{true, 10ms, 0, true}});
  EXPECT_EQ(cp::ping("10.1.2.3", 1, 100, wrong), 0);
}

TEST_F(ClientPortPing, RequestLayout) {
  ScriptedEndpoint ep({{true, 1ms}});
  ASSERT_GT(cp::ping("10.1.2.3", 1, 100, ep), 0);
  ASSERT_EQ(ep.sent.size(), 1u);
  const auto& r = ep.sent[0];
  ASSERT_EQ(r.size(), 8u + 32u);
  EXPECT_EQ(r[0], 8);
  EXPECT_EQ(r[1], 0);
  // The identifier is sent high byte first: 0x12, then 0x34.
  EXPECT_EQ(r[4] << 8 | r[5], 0x1234);
  // The 32 data bytes count up from 0x20 to 0x3F.
  for (std::size_t i = 0; i < 32; ++i) EXPECT_EQ(r[8 + i], 0x20 + i);
  EXPECT_EQ(cp::icmpChecksum(r.data(), r.size()), 0);  // a correct checksum sums to zero
}

TEST_F(ClientPortPing, BadAddressOrName) {
  // SetUp has switched the log off, and the sink would see nothing then. The path set below keeps
  // the log out of the test's folder.
  cp::logSwitch(true);
  cp::setDebugOutputSink([](const char* t) { gLog.push_back(t); });
  cp::logSetPath("/dev/null");
  // The top-level name "invalid" is reserved and does not resolve. Each of these gives -2 before a
  // packet is sent, which keeps a bad target apart from a silent one, which gives 0.
  for (const char* bad : {"", "no-such-host.invalid", "0.0.0.0"}) {
    SCOPED_TRACE(bad);
    ScriptedEndpoint ep({});
    EXPECT_EQ(cp::ping(bad, 1, 100, ep), -2);
    EXPECT_TRUE(ep.sent.empty());
  }
  EXPECT_EQ(cp::ping("no-such-host.invalid", 1, 100), -2);
  ASSERT_FALSE(gLog.empty());
  // Index 1 is the line for the second name in the loop, after the one for the empty string.
  // Searching backwards from position 0 makes this a prefix test, as the error number that follows
  // may vary.
  EXPECT_EQ(gLog[1].rfind("PING: no-such-host.invalid is an invalid address or hostname (err: ", 0), 0u);
  cp::setDebugOutputSink(nullptr);
  cp::logResetForTest();
}

TEST_F(ClientPortPing, RealLoopback) {
  std::unique_ptr<cp::IcmpSocket> probe(cp::openIcmpSocket());
  // Opening such a socket can need rights the test user lacks, so the test is skipped rather than
  // failed.
  if (!probe) GTEST_SKIP() << "no ICMP socket may be opened here";
  EXPECT_GT(cp::ping("127.0.0.1", 2, 500), 0);
}

}  // namespace
