// The framing core: what each call gives back for byte streams of every shape.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HrpcFrame.h"

namespace {

using R = HrpcFrameAssembler::Result;

// Builds a whole frame: the 20-byte header announcing the payload's true size, then the payload.
// The 9 is an arbitrary value that the assembler's results do not show.
std::string frame(const std::string& payload, unsigned type = 1) {
  unsigned char h[HRPC_HEADER_SIZE];
  HrpcMsgHeaderHtoN(h, type, 9, static_cast<std::uint32_t>(payload.size()));
  return std::string(reinterpret_cast<char*>(h), sizeof h) + payload;
}

// A header alone, so that the announced size can differ from the bytes that really follow.
std::string header(std::uint32_t bytesToFollow) {
  unsigned char h[HRPC_HEADER_SIZE];
  HrpcMsgHeaderHtoN(h, 1, 9, bytesToFollow);
  return std::string(reinterpret_cast<char*>(h), sizeof h);
}

// Feeds the stream whole, then takes results until Incomplete; frames are reported as "F:<payload>".
std::vector<std::string> results(const std::string& stream, std::size_t limit = 64) {
  HrpcFrameAssembler a(64);
  EXPECT_EQ(a.append(reinterpret_cast<const unsigned char*>(stream.data()), stream.size()), stream.size());
  std::vector<std::string> out;
  // Ends only at Incomplete, so each failure must consume at least one byte; a failure that left
  // the stream as it was would loop forever.
  for (;;) {
    const R r = a.next(limit);
    if (r == R::Incomplete) break;
    if (r == R::Frame) out.push_back("F:" + std::string(reinterpret_cast<const char*>(a.payload()), a.payloadSize()));
    if (r == R::Sync) out.push_back("S");
    if (r == R::TooLarge) out.push_back("L");
  }
  return out;
}

struct Case {
  const char* name;
  std::string stream;
  std::vector<std::string> expected;
  std::size_t limit;
};

TEST(HrpcFrame, StreamsOfEveryShape) {
  const std::string g = "\x01\x02\x03";
  // An oversized frame loses only its header: with limit 4, header(5) gives one L, then its five
  // payload bytes fail one by one. A bad byte after a correct start takes that start with it, so
  // 87 65 00 is a single S. For 0xFFFFFFFF, adding the 20 header bytes in 32 bits would wrap to
  // 19, so the size has to be refused by itself.
  const std::vector<Case> cases = {
      {"empty payload is a 20-byte frame", frame(""), {"F:"}, 64},
      {"two frames back to back", frame("ab") + frame("cd"), {"F:ab", "F:cd"}, 64},
      {"garbage before a frame: one failure per dropped byte", g + frame("x"), {"S", "S", "S", "F:x"}, 64},
      {"a second 0x87 starts the frame again", std::string("\x87") + frame("x"), {"S", "F:x"}, 64},
      {"magic broken after two bytes drops them and the odd byte", std::string("\x87\x65\x00") + frame("y"),
       {"S", "F:y"}, 64},
      {"header cut short waits", frame("abc").substr(0, 12), {}, 64},
      {"payload cut short waits", frame("abcdef").substr(0, 23), {}, 64},
      {"one above the limit is too large, its payload then resyncs", header(5) + "\x01\x02\x03\x04\x05" + frame("z"),
       {"L", "S", "S", "S", "S", "S", "F:z"}, 4},
      {"exactly the limit is a frame", frame("abcd"), {"F:abcd"}, 4},
      {"0xFFFFFFFF bytes to follow is too large", header(0xFFFFFFFFu), {"L"}, 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(results(c.stream, c.limit), c.expected) << c.name;
  }
}

TEST(HrpcFrame, BytesArrivingOneByOneMakeTheSameFrames) {
  const std::string stream = std::string("\x87\x87") + frame("hello") + frame("");
  HrpcFrameAssembler a(64);
  std::vector<std::string> out;
  for (char ch : stream) {
    const unsigned char b = static_cast<unsigned char>(ch);
    ASSERT_EQ(a.append(&b, 1), 1u);
    // Drains after each byte, as one byte can complete a result; most bytes give Incomplete at
    // once.
    for (R r = a.next(); r != R::Incomplete; r = a.next()) {
      // Whatever is not a frame is recorded as "S", so a TooLarge would also appear as one here.
      out.push_back(r == R::Frame ? "F:" + std::string(reinterpret_cast<const char*>(a.payload()), a.payloadSize()) : "S");
    }
  }
  // Two stray 0x87 bytes before the frame's own: each fails once, and no frame is lost.
  EXPECT_EQ(out, (std::vector<std::string>{"S", "S", "F:hello", "F:"}));
  // Compares with the same stream fed whole: the way the bytes are split must not change the
  // results.
  EXPECT_EQ(out, results(stream));
  EXPECT_FALSE(a.partial());
}

TEST(HrpcFrame, PartialTellsAnUnfinishedFrame) {
  HrpcFrameAssembler a(64);
  const std::string f = frame("abc");
  // 10 bytes are half of the header, so not even the payload size is known yet. The other 13 of
  // the 23 bytes follow below.
  a.append(reinterpret_cast<const unsigned char*>(f.data()), 10);
  EXPECT_EQ(a.next(), R::Incomplete);
  EXPECT_TRUE(a.partial());
  a.append(reinterpret_cast<const unsigned char*>(f.data()) + 10, f.size() - 10);
  EXPECT_EQ(a.next(), R::Frame);
  // The complete frame has been handed out and nothing follows it, so partial must be false again.
  EXPECT_EQ(a.next(), R::Incomplete);
  EXPECT_FALSE(a.partial());
}

TEST(HrpcFrame, HeaderIsBigEndianWithSequenceZero) {
  unsigned char h[HRPC_HEADER_SIZE];
  // Each byte of the two large values is different, so a swapped order or a shifted field would
  // show. The type fills bytes 4 to 7, the third argument 8 to 11 and the size 16 to 19; bytes 12
  // to 15 come from no argument and must be zero.
  HrpcMsgHeaderHtoN(h, 2, 0x01020304, 0x0A0B0C0D);
  const std::vector<unsigned char> want = {0x87, 0x65, 0x43, 0x21, 0, 0, 0, 2, 1, 2, 3, 4, 0, 0, 0, 0, 0x0A, 0x0B, 0x0C, 0x0D};
  EXPECT_EQ(std::vector<unsigned char>(h, h + sizeof h), want);
}

}  // namespace
