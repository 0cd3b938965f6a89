// Sessions over a carrier in memory: pool limits, writes, reads and their failures.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "HrpcFrame.h"
#include "HrpcMemoryTransport.h"
#include "hrpc.h"

namespace {

// Builds one wire frame: the header in network byte order, then the payload. The length field
// comes from payload.size(), so the two agree. The header is copied with an explicit size because
// its zero bytes would otherwise end the string early.
std::string sessionFrame(const std::string& payload) {
  unsigned char h[HRPC_HEADER_SIZE];
  HrpcMsgHeaderHtoN(h, 1, 9, static_cast<std::uint32_t>(payload.size()));
  return std::string(reinterpret_cast<char*>(h), sizeof h) + payload;
}

TEST(HrpcSession, PoolOfHundredHandsOutTheLeastRecentlyFreedFirst) {
  HRPCInit();
  HrpcMemoryCarrier carrier;
  const int before = HRPCSessionsInUse();
  std::vector<HRPC> sessions;
  // Counts from the sessions already in use, so the pool ends exactly full even if something else
  // in the process holds some.
  for (int i = before; i < HRPC_POOL_SIZE; ++i) {
    sessions.push_back(HRPCTransportConstruct(HRPC_CONN_INST, &HrpcMemoryCarrier::kTransport, &carrier, 16, 16));
    ASSERT_NE(sessions.back(), nullptr);
  }
  EXPECT_EQ(HRPCTransportConstruct(HRPC_CONN_INST, &HrpcMemoryCarrier::kTransport, &carrier, 16, 16), nullptr);
  HRPC a = sessions[3], b = sessions[7];
  HRPCDestruct(a);
  HRPCDestruct(b);
  // a was freed before b, so it must come back first. A pool that reused the last freed session
  // would return b here.
  EXPECT_EQ(HRPCTransportConstruct(HRPC_CONN_INST, &HrpcMemoryCarrier::kTransport, &carrier, 16, 16), a);
  EXPECT_EQ(HRPCTransportConstruct(HRPC_CONN_INST, &HrpcMemoryCarrier::kTransport, &carrier, 16, 16), b);
  // a and b are in use again at their old addresses, so the vector still names each live session
  // once and this loop frees each once.
  for (HRPC s : sessions) HRPCDestruct(s);
  EXPECT_EQ(HRPCSessionsInUse(), before);
}

TEST(HrpcSession, WriteBuildsTheHeaderAndRefusesOversizedPayloads) {
  HrpcMemoryCarrier carrier;
  HRPC s = HRPCTransportConstruct(HRPC_CONN_DATASTREAM, &HrpcMemoryCarrier::kTransport, &carrier, 8, 4);
  ASSERT_NE(s, nullptr);
  int sent = -1;
  EXPECT_EQ(HRPCMsgWrite(s, "abcd", 4, &sent), 0u);
  // The count includes the header: 20 bytes plus 4 of payload.
  EXPECT_EQ(sent, 24);
  const std::string out = carrier.takeOutput();
  ASSERT_EQ(out.size(), 24u);
  const HMSG_HDR h = HrpcMsgHeaderNtoH(reinterpret_cast<const unsigned char*>(out.data()));
  EXPECT_EQ(h.ulMagicNumber, HRPC_MAGIC);
  EXPECT_EQ(h.ulConnectionType, static_cast<std::uint32_t>(HRPC_CONN_DATASTREAM));
  EXPECT_EQ(h.ulSequenceNumber, 0u);
  EXPECT_EQ(h.ulBytesToFollow, 4u);
  EXPECT_EQ(out.substr(20), "abcd");

  // Five bytes exceed the session's last construction argument, 4, though not the 8 before it: the
  // last one limits writes.
  EXPECT_EQ(HRPCMsgWrite(s, "abcde", 5, &sent), ERR_HRPC_MESSAGE_TOO_LARGE);
  // A null payload returns 0 but puts nothing on the carrier. The empty output below covers this
  // call and the refused one, since the first frame was already taken.
  EXPECT_EQ(HRPCMsgWrite(s, nullptr, 4, &sent), 0u);
  EXPECT_TRUE(carrier.takeOutput().empty());
  HRPCShutdown(s);
  EXPECT_TRUE(carrier.wasShutDown());
  EXPECT_EQ(HRPCMsgWrite(s, "ab", 2, &sent), ERR_HRPC_LINK_DOWN);
  HRPCDestruct(s);
}

TEST(HrpcSession, ReadTakesWholeFramesOnlyAndReportsFailures) {
  HrpcMemoryCarrier carrier;
  carrier.setChunk(3);  // frames arrive in pieces
  HRPC s = HRPCTransportConstruct(HRPC_CONN_INST, &HrpcMemoryCarrier::kTransport, &carrier, 8, 8);
  ASSERT_NE(s, nullptr);
  char buffer[8];
  int size = -1;
  const std::string f = sessionFrame("12345");
  // Ten bytes are half a header. They must survive the time-out, because only the other 15 of the
  // frame's 25 bytes are fed later.
  carrier.feed(f.substr(0, 10));
  unsigned long st = 0;
  while ((st = HRPCMsgRead(s, 8, buffer, &size)) == 0) {
  }
  EXPECT_EQ(st, ERR_HRPC_TIMEOUT);
  EXPECT_TRUE(HRPCPartialFrame(s));
  carrier.feed(f.substr(10));
  EXPECT_EQ(HRPCMsgRead(s, 8, buffer, &size), 0u);
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(size)), "12345");
  EXPECT_FALSE(HRPCPartialFrame(s));

  carrier.feed(sessionFrame("123456789"));  // above the caller's maximum
  EXPECT_EQ(HRPCMsgRead(s, 8, buffer, &size), ERR_HRPC_MESSAGE_TOO_LARGE);
  carrier.feed("\x55");
  EXPECT_EQ(HRPCMsgRead(s, 8, buffer, &size), ERR_HRPC_SYNC);
  carrier.endOfStream();
  // Stray bytes may give more than one sync error, so the loop reads past them to the status that
  // the end of the stream gives.
  while ((st = HRPCMsgRead(s, 8, buffer, &size)) == ERR_HRPC_SYNC) {
  }
  EXPECT_EQ(st, ERR_HRPC_NOTHING_READ);
  EXPECT_TRUE(HRPCLinkDownCheck(s));
  EXPECT_EQ(HRPCMsgRead(nullptr, 8, buffer, &size), ERR_HRPC_NULL_ARGUMENT);
  HRPCDestruct(s);
}

TEST(HrpcSession, ConnectionSetTakesSocketOrSerialOnly) {
  ASSERT_EQ(HRPCConnectionSet(HRPC_PHY_SERIAL, 1, 115200, 5), 0u);
  // Every value differs from the accepted call above, so reading the old ones back shows that a
  // refused call stores nothing.
  EXPECT_EQ(HRPCConnectionSet(HRPC_PHY_USB, 2, 9600, 1), ERR_HRPC_BAD_PHY);
  HRPC_PHY kind = HRPC_PHY_UNKNOWN;
  unsigned long address = 0, speed = 0, retries = 0;
  HRPCConnectionGet(&kind, &address, &speed, &retries);
  EXPECT_EQ(kind, HRPC_PHY_SERIAL);
  EXPECT_EQ(address, 1u);
  EXPECT_EQ(speed, 115200u);
  EXPECT_EQ(retries, 5u);
}

TEST(HrpcSession, DoublesTravelBigEndian) {
  // 1.0 is 0x3FF0000000000000, so its first two bytes in memory must be 0x3F and 0xF0. The
  // converted double is only a carrier for bytes until ntohd turns it back.
  const double swapped = htond(1.0);
  unsigned char bytes[8];
  std::memcpy(bytes, &swapped, 8);
  EXPECT_EQ(bytes[0], 0x3F);
  EXPECT_EQ(bytes[1], 0xF0);
  EXPECT_EQ(ntohd(swapped), 1.0);
  EXPECT_EQ(HRPC_HiByte(0x1234), 0x12u);
  EXPECT_EQ(HRPC_LoByte(0x1234), 0x34u);
}

}  // namespace
