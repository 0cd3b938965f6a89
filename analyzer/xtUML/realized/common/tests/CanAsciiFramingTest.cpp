// The adapter's receive text: items, frames, acknowledgements, failures and malformed input.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "CanAsciiFraming.h"
#include "CanTestSupport.h"

using cantest::ConsoleCapture;

namespace {

// One append followed by one call of next. Empty bytes check that a frame already carried comes
// out without new input.
struct Step {
  std::string bytes;        // appended before the call
  int expectedId;           // 0: no frame
  std::string expectedData;  // the eight bytes as 16 hex digits, when a frame
};

// The failure count and the console lines are totals over all steps, compared after the last one.
struct ReceiveCase {
  const char* name;
  std::vector<Step> steps;
  int sendFailures;
  std::vector<std::string> console;
  std::string leftoverAfter;
};

std::string hexOf(const CANMessage_t& m) {
  // Sixteen digits and the end byte. Each snprintf writes two digits and a zero that the next one
  // overwrites.
  char buf[17];
  for (int i = 0; i < 8; ++i) std::snprintf(buf + 2 * i, 3, "%02X", m.msg[i]);
  return buf;
}

// Type letter, three identifier digits, length digit and sixteen data digits, 21 characters in
// all. The closing CR is left out so that cases can add, delay or omit it.
const std::string kFrameA = "t12380102030405060708";
const std::string kFrameB = "t7FF8FFEEDDCCBBAA9988";

// Some rows pin down behaviour that is easy to change by accident. Lower-case hex digits count as
// 0, so identifier 1a3 becomes 0x103; a length digit of 2 keeps two data bytes and zeroes the
// rest; a full frame is decoded even before its CR arrives. The number in the unknown-type message
// is the length of the item, such as 9 for t12380102.
const ReceiveCase kCases[] = {
    {"split frame", {{"t12", 0, ""}, {kFrameA.substr(3) + "\r", 0x123, "0102030405060708"}}, 0, {}, ""},
    {"two in one text",
     {{kFrameA + "\r" + kFrameB + "\r", 0x123, "0102030405060708"}, {"", 0x7FF, "FFEEDDCCBBAA9988"}},
     0,
     {},
     ""},
    {"acknowledgement", {{"z\r", 0, ""}, {"z\rz\r" + kFrameA + "\r", 0x123, "0102030405060708"}}, 0, {}, ""},
    {"bell", {{"\a", 0, ""}}, 1, {"Error sending previous CAN message"}, ""},
    {"time stamp", {{kFrameA + "1A2B\r", 0x123, "0102030405060708"}}, 0, {}, ""},
    {"missing CR", {{kFrameA, 0x123, "0102030405060708"}, {"\r", 0, ""}}, 0, {}, ""},
    {"lower-case hex", {{"t1a38aabbccdd00000000\r", 0x103, "0000000000000000"}}, 0, {}, ""},
    {"short frame, then a frame",
     {{"t12380102\r" + kFrameB + "\r", 0x7FF, "FFEEDDCCBBAA9988"}},
     0,
     {"Received partial CAN message, but there was another item after it: t12380102",
      "    for input stringt12380102\r" + kFrameB + "\r"},
     ""},
    {"short frame alone is dropped, the next decodes",
     {{"t12380102\r", 0, ""}, {kFrameB + "\r", 0x7FF, "FFEEDDCCBBAA9988"}},
     0,
     {"received unknown message type: 9, t12380102"},
     ""},
    {"unknown item, then a frame",
     {{"V1011\r" + kFrameA + "\r", 0x123, "0102030405060708"}},
     0,
     {"received unknown message type: 5, V1011"},
     ""},
    {"garbage without end is bounded",
     {{"t" + std::string(30, '5'), 0, ""}, {kFrameA + "\r", 0x123, "0102030405060708"}},
     0,
     {"received unknown message type: 31, t555555555555555555555555555555"},
     ""},
    {"short length digit", {{"t12320102030405060708\r", 0x123, "0102000000000000"}}, 0, {}, ""},
};

class AsciiReceive : public ::testing::TestWithParam<ReceiveCase> {};

TEST_P(AsciiReceive, DecodesAsTheTableSays) {
  ConsoleCapture console;
  const ReceiveCase& c = GetParam();
  can::AsciiReceiver r;
  // Never reset between steps, so next has to add to the count rather than overwrite it.
  int failures = 0;
  for (const Step& s : c.steps) {
    r.append(s.bytes.data(), s.bytes.size());
    CANMessage_t m;
    const bool got = r.next(m, failures);
    EXPECT_EQ(s.expectedId != 0, got) << s.bytes;
    if (got) {
      EXPECT_EQ(s.expectedId, m.canid);
      EXPECT_EQ(s.expectedData, hexOf(m));
    }
  }
  EXPECT_EQ(c.sendFailures, failures);
  EXPECT_EQ(c.console, console.texts());
  EXPECT_EQ(c.leftoverAfter, r.leftover());
}

INSTANTIATE_TEST_SUITE_P(Table, AsciiReceive, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n = info.param.name;
  // Test names may not contain spaces or commas, so "two in one text" becomes two_in_one_text. Row
  // names must stay distinct after this replacement. The cast is needed because isalnum is
  // undefined for negative values.
  for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
  return n;
});

TEST(AsciiReceive, CompleteItemIsSeenWithoutNewBytes) {
  can::AsciiReceiver r;
  const std::string two = kFrameA + "\r" + kFrameB + "\r";
  r.append(two.data(), two.size());
  CANMessage_t m;
  int failures = 0;
  ASSERT_TRUE(r.next(m, failures));
  // The serial connection asks this before it waits; a false answer here would leave the second
  // frame lying until more bytes arrive.
  EXPECT_TRUE(r.hasCompleteItem());
  ASSERT_TRUE(r.next(m, failures));
  EXPECT_FALSE(r.hasCompleteItem());
}

// The array has four bytes, and the zero byte and everything behind it are dropped.
TEST(AsciiReceive, StopsAtZeroByte) {
  can::AsciiReceiver r;
  const char bytes[] = {'z', '\0', 't', '1'};
  r.append(bytes, sizeof bytes);
  EXPECT_EQ("z", r.leftover());
}

// A decoder written from the frame table, independent of the one under test.
bool referenceDecode(const std::string& text, CANMessage_t& m) {
  // Accepts only the full form with eight data bytes: 21 characters and the CR. The data digits
  // start at position 5, so byte 7 is read from positions 19 and 20, just before the CR.
  if (text.size() != 22 || text[0] != 't' || text[21] != '\r' || text[4] != '8') return false;
  m = CANMessage_t{};
  m.canid = std::stoi(text.substr(1, 3), nullptr, 16);
  for (int i = 0; i < 8; ++i) m.msg[i] = static_cast<std::uint8_t>(std::stoi(text.substr(5 + 2 * i, 2), nullptr, 16));
  return true;
}

TEST(AsciiFrames, EncodeAndDecodeAgreeWithTheFrameTable) {
  // The fixed seed makes a failure repeatable. The identifiers cover 0 to 0x7FF, the range that
  // three hex digits and an 11-bit identifier share.
  std::mt19937 rng(7);
  for (int n = 0; n < 2000; ++n) {
    CANMessage_t m;
    m.canid = static_cast<int>(rng() % 0x800);
    for (auto& b : m.msg) b = static_cast<std::uint8_t>(rng());
    const auto encoded = can::encodeAsciiFrame(m);
    const std::string text(encoded.begin(), encoded.end());
    CANMessage_t ref;
    // The encoder is first checked against the reference, so an error that encoder and receiver
    // have in common cannot cancel out in the round trip below.
    ASSERT_TRUE(referenceDecode(text, ref)) << text;
    EXPECT_EQ(m.canid, ref.canid);
    EXPECT_EQ(0, std::memcmp(m.msg, ref.msg, 8));
    can::AsciiReceiver r;
    r.append(text.data(), text.size());
    CANMessage_t got;
    int failures = 0;
    ASSERT_TRUE(r.next(got, failures));
    EXPECT_EQ(ref.canid, got.canid);
    EXPECT_EQ(0, std::memcmp(ref.msg, got.msg, 8)) << text;
  }
}

TEST(AsciiFrames, IdentifierIsCutToThreeDigits) {
  CANMessage_t m;
  // Four hex digits, of which the leading 1 is dropped; the frame has room for three.
  m.canid = 0x1123;
  const auto e = can::encodeAsciiFrame(m);
  EXPECT_EQ("t123", std::string(e.begin(), e.begin() + 4));
}

}  // namespace
