// The resource-location server: its reply rules as a table, and the server over loopback UDP against a
// Python client, with the 6120 and 6121 servers in this process holding a controller, a stream or a full pool.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "ControlCredential.h"
#include "DataLock.h"
#include "DataStream.h"
#include "InstServer.h"
#include "NeighbourDoubles.h"
#include "ParameterServerStandIn.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "Rlp.h"
#include "TempRoot.h"
#include "osxTime.h"

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<unsigned char>;

// RlpReplyBuild gets the instrument's state through state(), which takes no arguments, so each
// row's state travels through this variable. Set it before the build call.
RlpInstrumentState gState;
RlpInstrumentState state() { return gState; }

// Fills the 8-byte header; bytes 2 and 3 are fixed so the tests can see that a reply repeats them.
// The port goes high byte first: the default 6130 becomes 23 and 242.
Bytes head(unsigned type, unsigned idLength, unsigned port = 6130) {
  return {static_cast<unsigned char>(type), 0, 0x34, 0x12, 6, static_cast<unsigned char>(idLength),
          static_cast<unsigned char>(port >> 8), static_cast<unsigned char>(port)};
}
Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A row checks the reply's full length but only the leading bytes listed in start, so a row can
// leave the rest of a long reply out.
struct ReplyCase {
  const char* name;
  Bytes request;
  RlpInstrumentState st;
  std::size_t size;  // 0: ignored
  Bytes start;       // the reply's first bytes
};

TEST(RlpReplyTest, RequestRowsSelectorsAndReplySizes) {
  // Addresses are one number with the high byte first: 0x0A000102 must appear in a reply as the
  // bytes 10, 0, 1, 2.
  RlpInstrumentState none{true, false, 0, false, 0};
  RlpInstrumentState ctl{false, true, 0x0A000102, false, 0};
  RlpInstrumentState ds{false, false, 0, true, 0xC0A80005};
  RlpInstrumentState both{false, true, 0x0A000102, true, 0xC0A80005};
  // A clients reply is 8 header bytes, 3 id bytes, a found flag and 4 address bytes, 16 in all. In
  // its request id[2] selects the address: 16 the controller, 32 the stream. A low bit overrides
  // both and takes the controller, or the stream if there is no controller, so 0x11 finds the
  // stream in ds. 0x30 has no low bit and finds nothing, yet is answered. A status request is
  // answered under a controller too, with id[2] set to 0.
  const ReplyCase cases[] = {
      {"who provides", head(0, 5) + Bytes{1}, none, 9, head(4, 5) + Bytes{1}},
      {"who provides keeps what follows", head(0, 5) + Bytes{1, 9, 9}, none, 11, head(4, 5) + Bytes{1, 9, 9}},
      {"who provides for 6121", head(0, 5, 6121) + Bytes{1}, none, 0, {}},
      {"who provides, id_length 7", head(0, 7) + Bytes{1}, none, 0, {}},
      {"who provides, id[0] 2", head(0, 5) + Bytes{2}, none, 0, {}},
      {"8 bytes", head(0, 5), none, 0, {}},
      {"5 bytes", Bytes{0, 0, 0x34, 0x12, 6}, none, 0, {}},
      {"status, free", head(1, 7) + Bytes{3, 1, 15}, none, 8 + 14 + 6, head(4, 7) + Bytes{3, 0, 0x0F, '6', '1', '2', '0', 0}},
      {"status, controller", head(1, 7) + Bytes{3, 0, 1}, ctl, 8 + 14 + 6, head(4, 7) + Bytes{3, 0, 0}},
      {"status, low bits 0", head(1, 7) + Bytes{3, 0, 0x30}, none, 0, {}},
      {"status, id[0] 4", head(1, 7) + Bytes{4, 0, 15}, none, 0, {}},
      {"status of 10 bytes", head(1, 7) + Bytes{3, 0}, none, 0, {}},
      {"clients of 10 bytes", head(3, 7) + Bytes{4, 0}, both, 0, {}},
      {"clients 16, controller", head(3, 7) + Bytes{4, 0, 16}, both, 16, head(5, 7) + Bytes{4, 0, 16, 1, 10, 0, 1, 2}},
      {"clients 16, none", head(3, 7) + Bytes{4, 0, 16}, ds, 16, head(5, 7) + Bytes{4, 0, 16, 0, 0, 0, 0, 0}},
      {"clients 32, stream", head(3, 7) + Bytes{4, 0, 32}, both, 16, head(5, 7) + Bytes{4, 0, 32, 1, 192, 168, 0, 5}},
      {"clients 32, none", head(3, 7) + Bytes{4, 0, 32}, ctl, 16, head(5, 7) + Bytes{4, 0, 32, 0, 0, 0, 0, 0}},
      {"clients low bits, controller first", head(3, 7) + Bytes{4, 0, 3}, both, 16, head(5, 7) + Bytes{4, 0, 3, 1, 10, 0, 1, 2}},
      {"clients low bits, then stream", head(3, 7) + Bytes{4, 0, 0x11}, ds, 16, head(5, 7) + Bytes{4, 0, 0x11, 1, 192, 168, 0, 5}},
      {"clients 0x30", head(3, 7) + Bytes{4, 0, 0x30}, both, 16, head(5, 7) + Bytes{4, 0, 0x30, 0}},
      {"clients, id[1] 1", head(3, 7) + Bytes{4, 1, 16}, both, 0, {}},
      {"type 2", head(2, 7) + Bytes{4, 0, 16}, both, 0, {}},
  };
  for (const ReplyCase& c : cases) {
    gState = c.st;
    unsigned char out[RLP_MAX_PACKET];
    // The fill makes any byte the builder leaves untouched visible: the loop at the end wants
    // zeros from the reply's end up to RLP_MAX_PACKET.
    std::memset(out, 0xAA, sizeof out);
    // Bytes beyond the datagram would make a short request match: the parser must not look at them.
    unsigned char in[RLP_MAX_PACKET];
    // 0x0F is a mask a status request may carry. The 10-byte status row ends before id[2], so a
    // read past its end would find 15 there and produce a reply.
    std::memset(in, 0x0F, sizeof in);
    std::memcpy(in, c.request.data(), c.request.size());
    const std::size_t n = RlpReplyBuild(in, c.request.size(), state, "gc-7", out);
    EXPECT_EQ(n, c.size) << c.name;
    if (n == 0) continue;
    EXPECT_EQ(Bytes(out, out + c.start.size()), c.start) << c.name;
    for (std::size_t i = n; i < RLP_MAX_PACKET; ++i) ASSERT_EQ(out[i], 0) << c.name << " byte " << i;
  }
}

TEST(RlpReplyTest, StatusTextsAndALongHostNameStayInThePacket) {
  gState = RlpInstrumentState{true, false, 0, false, 0};
  const Bytes q = head(1, 7) + Bytes{3, 1, 15};
  unsigned char out[RLP_MAX_PACKET];
  // The texts follow the 11 bytes of header and id: "6120" with its zero fills 11 to 15, "V0.01"
  // 16 to 21, and the host name starts at 22. Its 4 characters and two closing zeros make 28.
  ASSERT_EQ(RlpReplyBuild(q.data(), q.size(), state, "gc-7", out), 28u);
  EXPECT_STREQ(reinterpret_cast<char*>(out + 11), "6120");
  EXPECT_STREQ(reinterpret_cast<char*>(out + 16), "V0.01");
  EXPECT_STREQ(reinterpret_cast<char*>(out + 22), "gc-7");
  // Uncut, this name would need 22 + 700 + 2 = 724 bytes. The reply has to stop at RLP_MAX_PACKET
  // and still end in both zeros.
  const std::string longName(700, 'h');
  const std::size_t n = RlpReplyBuild(q.data(), q.size(), state, longName.c_str(), out);
  EXPECT_EQ(n, RLP_MAX_PACKET);
  EXPECT_EQ(out[RLP_MAX_PACKET - 1], 0);
  EXPECT_EQ(out[RLP_MAX_PACKET - 2], 0);
}

class RlpServerTest : public ::testing::Test {
 protected:
  // The location server starts last and TearDown stops it first, so the control and data stream
  // modules are set up for as long as it answers.
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    psstandin::reset();
    controlcredential::init();
    controlcredential::resetThrottle();
    InstServiceInit();
    INSTInit();
    DataStreamBufferReset();
    DataStreamInit();
    RlpBindAddressSet(0x7F000001u);
    ASSERT_EQ(StartRlpServer(), 0u);
    char host[256] = {};
    osxGetHostname(host, sizeof host);
    host_ = host;
  }
  void TearDown() override {
    StopRlpServer();
    DataStreamStop();
    INSTStop();
    psstandin::reset();
  }
  // The checks of a scenario are in the Python client, and its exit code is the verdict. A timeout
  // leaves only this function, because ASSERT_TRUE returns from run() and not from the test that
  // called it; that test goes on with its own checks.
  void run(const char* scenario, std::chrono::seconds limit) {
    testsupport::ChildProcess c({"/usr/bin/python3", testsupport::sourcePath("analyzer/hrpc/tests/rlp_client.py"),
                                 std::to_string(ports_.port(39)), std::to_string(ports_.port(6120)),
                                 std::to_string(ports_.port(6121)), host_, scenario});
    ASSERT_TRUE(c.wait(limit)) << c.out() << c.err();
    EXPECT_EQ(c.exitCode(), 0) << c.out() << c.err();
    std::cout << c.out();
  }
  // These members exist before SetUp and are destroyed after TearDown, so the servers run entirely
  // within their lifetime.
  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::ReactorRunner reactor_;
  std::string host_;
};

TEST_F(RlpServerTest, QueriesOfTheDiscoveryClientAndTheServerRows) { run("queries", 30s); }

TEST_F(RlpServerTest, TenThousandDatagramsFromAHundredSocketsAreAnsweredWithinTheRateLimit) {
  run("load", 30s);
  const RlpCounters c = RlpCountersGet();
  std::cout << "answered " << c.answered << " dropped " << c.dropped << " ignored " << c.ignored << "\n";
  // A drop has to occur, otherwise the load never reached the rate limit and the test would show
  // nothing about it.
  EXPECT_GT(c.dropped, 0u);
  // Nine in ten datagrams are garbage. A busy machine's socket buffer may lose some of the 10,000 before
  // the server reads them, garbage and valid alike: the garbage the server got is all ignored.
  const std::uint64_t valid = std::uint64_t{c.answered} + c.dropped;
  // Without loss about 9000 are ignored and 1000 are valid, a ratio of 9. Asking for more than 8
  // leaves room for uneven loss.
  EXPECT_GT(c.ignored, 8 * valid);
  EXPECT_GT(c.ignored + valid, 5000u) << "most datagrams reach the server";
}

}  // namespace
