// The peripheral-device codec: sizes, byte order and refusal of cut messages.
#include <gtest/gtest.h>

#include <vector>

#include "PdevMessages.h"

namespace {

struct SizeCase {
  std::uint32_t service;
  std::size_t request, response;
};

TEST(PdevMessagesTest, EveryServiceHasItsMessageSizesAndACutBodyIsRefused) {
  const SizeCase cases[] = {{PDEV_ESTABLISH_CONNECTION, 765, 48}, {PDEV_BREAK_CONNECTION, 24, 24},
                            {PDEV_CONFIGURE_PORT, 36, 24},        {PDEV_WRITE_LINE, 48, 28},
                            {PDEV_READ_LINE, 28, 44},             {PDEV_CLOSE, 28, 24}};
  for (const SizeCase& c : cases) {
    PdevRequest r;
    r.hdr.MagicNumber = PDEV_MAGIC;
    r.hdr.ServiceID = c.service;
    r.hdr.SequenceNumber = 9;
    r.ConnectionHandle = 0x01020304;
    unsigned char msg[PDEV_MAX_REQUEST];
    // A null login encodes as zeros, so the establish request still has its full 765 bytes.
    ASSERT_EQ(PdevRequestEncode(r, nullptr, msg), c.request) << c.service;
    PdevRequest back;
    EXPECT_TRUE(PdevRequestDecode(msg, c.request, back)) << c.service;
    // A round trip alone would also pass if both directions swapped bytes alike; the tests below
    // pin the order by comparing raw bytes.
    EXPECT_EQ(back.ConnectionHandle, 0x01020304u) << c.service;
    EXPECT_EQ(back.hdr.BytesToFollow, c.request - PDEV_HEADER_SIZE) << c.service;
    // One byte short is the tightest cut: the header is whole and names a known service, so only
    // the body length can cause the refusal.
    EXPECT_FALSE(PdevRequestDecode(msg, c.request - 1, back)) << c.service;
    PdevResponse res;
    res.hdr.ServiceID = c.service;
    unsigned char out[PDEV_MAX_RESPONSE];
    EXPECT_EQ(PdevResponseEncode(res, out), c.response) << c.service;
    EXPECT_TRUE(PdevResponseDecode(out, c.response, res)) << c.service;
    EXPECT_FALSE(PdevResponseDecode(out, c.response - 1, res)) << c.service;
  }
  // Bytes 8 to 11 hold the service id, most significant first, so this is service 77; the bytes
  // not listed are zero.
  unsigned char head[PDEV_HEADER_SIZE] = {0xFE, 0xDC, 0xFE, 0xDC, 0, 0, 0, 0, 0, 0, 0, 77};
  PdevRequest r;
  EXPECT_FALSE(PdevRequestDecode(head, sizeof head, r)) << "unknown service";
  EXPECT_FALSE(PdevRequestDecode(head, 19, r)) << "short header";
}

TEST(PdevMessagesTest, ConfigurePortCarriesPortAndBaudLeastSignificantByteFirst) {
  PdevRequest r;
  r.hdr.ServiceID = PDEV_CONFIGURE_PORT;
  r.ConnectionHandle = 0x0A0B0C0D;
  r.PortID = 1;
  r.BaudRate = 9600;
  r.LineTerminationCharacter = '\r';
  unsigned char msg[PDEV_MAX_REQUEST];
  ASSERT_EQ(PdevRequestEncode(r, nullptr, msg), 36u);
  const std::vector<unsigned char> body(msg + 20, msg + 36);
  // The handle goes most significant byte first, but port and baud are reversed: 9600 is 0x2580,
  // sent as 80 25 00 00. Three zero bytes after the termination character fill the body to 16.
  EXPECT_EQ(body, (std::vector<unsigned char>{0x0A, 0x0B, 0x0C, 0x0D, 1, 0, 0, 0, 0x80, 0x25, 0, 0, '\r', 0, 0, 0}));
  PdevRequest back;
  ASSERT_TRUE(PdevRequestDecode(msg, 36, back));
  EXPECT_EQ(back.PortID, 1u);
  EXPECT_EQ(back.BaudRate, 9600u);
  EXPECT_EQ(back.LineTerminationCharacter, '\r');
}

TEST(PdevMessagesTest, ReadLineResponseCarriesSixteenBytesAndTheCountBigEndian) {
  PdevResponse res;
  res.hdr.ServiceID = PDEV_READ_LINE;
  res.hdr.SequenceNumber = 0x11223344;
  res.ServiceStatus = ERR_PDEV_PORT_NOT_OPEN;
  for (int i = 0; i < 16; ++i) res.line[i] = static_cast<unsigned char>('a' + i);
  res.actualNumberChars = 16;
  unsigned char out[PDEV_MAX_RESPONSE];
  ASSERT_EQ(PdevResponseEncode(res, out), 44u);
  EXPECT_EQ(std::vector<unsigned char>(out + 12, out + 24),
            (std::vector<unsigned char>{0x11, 0x22, 0x33, 0x44, 0, 0, 0, 24, 0, 0x0A, 0, 0x12}));
  EXPECT_EQ(out[24], 'a');
  // The count follows the fixed 16-byte line, which starts at 24, so it sits at offset 40.
  EXPECT_EQ(std::vector<unsigned char>(out + 40, out + 44), (std::vector<unsigned char>{0, 0, 0, 16}));
}

}  // namespace
