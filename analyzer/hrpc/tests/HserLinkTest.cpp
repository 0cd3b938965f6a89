// The link protocol's bytes: escaping, frame layout and the receive state machine, with wire bytes
// written out by hand.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "HrpcFrame.h"
#include "HserLink.h"

namespace {

using Bytes = std::vector<unsigned char>;
using Ev = HserReceiver::Event;

// Gives a frame body before escaping: header, then payload, with the sequence fixed at 3. Tests
// use it both as the encoder's input and as the body the receiver must return.
Bytes body(std::uint32_t connType, const Bytes& payload) {
  Bytes b(HRPC_HEADER_SIZE);
  HrpcMsgHeaderHtoN(b.data(), connType, 3, static_cast<std::uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  return b;
}

// Feeds the wire byte by byte and keeps what is not Ev::None, so an empty result means that
// nothing was completed or refused. The receiver keeps its state between calls, which lets a test
// feed a cut frame and then call timeout().
std::vector<Ev> feedAll(HserReceiver& rx, const Bytes& wire) {
  std::vector<Ev> out;
  for (unsigned char c : wire) {
    const Ev e = rx.feed(c);
    if (e != Ev::None) out.push_back(e);
  }
  return out;
}

TEST(HserEscape, BytesInTheControlRangeAreSentAsEscapeAndInverse) {
  // 0xBF and 0xC8 are the neighbours just outside the escaped range. The inverse of 0xC0 is 0x3F
  // and that of 0xC7 is 0x38, so the second byte of an escape is never itself a control code. A
  // lone 0x3F stays as it is.
  struct Case {
    unsigned char in;
    Bytes out;
  } cases[] = {
      {0xBF, {0xBF}},       {0xC0, {0xC6, 0x3F}}, {0xC1, {0xC6, 0x3E}}, {0xC2, {0xC6, 0x3D}},
      {0xC5, {0xC6, 0x3A}}, {0xC6, {0xC6, 0x39}}, {0xC7, {0xC6, 0x38}}, {0xC8, {0xC8}},
      {0x00, {0x00}},       {0x3F, {0x3F}},
  };
  for (const Case& c : cases) {
    Bytes out;
    hserEscapeAppend(out, c.in);
    EXPECT_EQ(out, c.out) << std::hex << int(c.in);
  }
}

TEST(HserEncode, ControlPairTypeRawSequenceEscaped) {
  EXPECT_EQ(hserEncodeControl(HSER_ACK, 0x05), (Bytes{0xC0, 0x05}));
  EXPECT_EQ(hserEncodeControl(HSER_ACK, 0xC2), (Bytes{0xC0, 0xC6, 0x3D}));
  EXPECT_EQ(hserEncodeControl(HSER_PING, 0xC7), (Bytes{0xC1, 0xC6, 0x38}));
}

TEST(HserEncode, DataFrameLayoutAndChecksumLowByteFirst) {
  // 196 x 0xFF + 0x84 sums to 0xC3C0: both checksum bytes need escaping.
  Bytes b(196, 0xFF);
  b.push_back(0x84);
  const Bytes wire = hserEncodeData(0x07, b.data(), b.size());
  // Guards the step back of five bytes from the end below.
  ASSERT_GE(wire.size(), 7u);
  EXPECT_EQ(wire[0], HSER_STX);
  EXPECT_EQ(wire[1], 0x07);
  // The end code goes out raw. Then the low byte 0xC0 becomes 0xC6 0x3F and the high byte 0xC3
  // becomes 0xC6 0x3C.
  EXPECT_EQ(Bytes(wire.end() - 5, wire.end()), (Bytes{0xC7, 0xC6, 0x3F, 0xC6, 0x3C}));
  EXPECT_EQ(wire.size(), 1u + 1u + b.size() + 5u);

  // The sum covers the unescaped body only: 0xC6 + 0xBF = 0x0185. Counting the sequence 0xC0 as
  // well would give 0x0245.
  const Bytes small = hserEncodeData(0xC0, Bytes{0xC6, 0xBF}.data(), 2);
  // sum 0x0185: low 0x85, high 0x01.
  EXPECT_EQ(small, (Bytes{0xC2, 0xC6, 0x3F, 0xC6, 0x39, 0xBF, 0xC7, 0x85, 0x01}));
}

TEST(HserReceive, PingsAndAnswers) {
  struct Case {
    const char* name;
    Bytes wire;
    Ev event;
    unsigned char type;
    unsigned char seq;
    bool heard;
  } cases[] = {
      {"ping", {0xC1, 0x05}, Ev::Ping, 0xC1, 0x05, true},
      {"escaped ping sequence", {0xC1, 0xC6, 0x3D}, Ev::Ping, 0xC1, 0xC2, true},
      {"ack", {0xC0, 0x09}, Ev::Answer, 0xC0, 0x09, true},
      {"nak checksum", {0xC3, 0x01}, Ev::Answer, 0xC3, 0x01, true},
      {"nak format", {0xC5, 0xC6, 0x39}, Ev::Answer, 0xC5, 0xC6, true},
      {"garbage then ping", {0x00, 0x41, 0xC7, 0xC6, 0xFF, 0xC1, 0x02}, Ev::Ping, 0xC1, 0x02, true},
  };
  for (const Case& c : cases) {
    // A new receiver for each case, so that the heard flag can only come from this case's bytes.
    HserReceiver rx;
    const auto ev = feedAll(rx, c.wire);
    ASSERT_EQ(ev.size(), 1u) << c.name;
    EXPECT_EQ(ev[0], c.event) << c.name;
    EXPECT_EQ(rx.type(), c.type) << c.name;
    EXPECT_EQ(rx.seq(), c.seq) << c.name;
    EXPECT_EQ(rx.takeHeard(), c.heard) << c.name;
  }
  HserReceiver rx;
  EXPECT_TRUE(feedAll(rx, {0xC4, 0x01}).empty());
  EXPECT_FALSE(rx.takeHeard()) << "a reserved pair does not count as hearing the peer";
}

TEST(HserReceive, DataFramesByLengthEndCodeAndChecksum) {
  struct Case {
    const char* name;
    std::uint32_t payload;
    int damage;  // 0 none, 1 end code, 2 checksum
    std::vector<Ev> events;
  } cases[] = {
      {"empty", 0, 0, {Ev::Frame}},
      {"largest", 4980, 0, {Ev::Frame}},
      {"one too long", 4981, 0, {Ev::NakFormat}},
      {"bad end code", 10, 1, {Ev::NakFormat}},
      {"bad checksum", 10, 2, {Ev::NakChecksum}},
  };
  // A fixed seed gives the same payloads on each run.
  std::mt19937 gen(7);
  for (const Case& c : cases) {
    Bytes payload(c.payload);
    for (auto& b : payload) b = static_cast<unsigned char>(gen());
    const Bytes b = body(1, payload);
    Bytes wire = hserEncodeData(0x11, b.data(), b.size());
    if (c.damage == 1) {
      // The raw end code sits before the (here unescaped or escaped) checksum; find it from the back.
      for (std::size_t i = wire.size() - 1; i > 0; --i) {
        // A 0xC7 in the body or checksum is sent as 0xC6 0x38, so a raw one can only be the end
        // code.
        if (wire[i] == HSER_ETX) {
          wire[i] = 0x00;
          break;
        }
      }
    }
    // The 30 body bytes sum to at most 7650 (0x1DE2), so the high checksum byte is never escaped
    // and is the last byte on the wire. Swapping it for a different value therefore always spoils
    // the sum.
    if (c.damage == 2) wire.back() = static_cast<unsigned char>(wire.back() == 0x00 ? 0x01 : 0x00);
    HserReceiver rx;
    // One event is expected for the whole wire. After the 4981-byte frame is refused, its
    // remaining bytes must raise nothing; escaping keeps raw start codes out of them.
    EXPECT_EQ(feedAll(rx, wire), c.events) << c.name;
    // The sequence stays readable after a refusal too, so an answer can name the frame it refuses.
    EXPECT_EQ(rx.seq(), 0x11) << c.name;
    if (c.events[0] == Ev::Frame) {
      EXPECT_EQ(rx.body(), b) << c.name;
    }
  }
}

TEST(HserReceive, TooLongIsRefusedBeforeThePayloadIsRead) {
  const Bytes b = body(1, {});
  Bytes wire = hserEncodeData(0x01, b.data(), b.size());
  Bytes hdr(b.begin(), b.end());
  // The largest length the field can hold. Adding the 20 header bytes in 32 bits would wrap to 19,
  // so a limit tested on such a sum would let it through.
  HrpcMsgHeaderHtoN(hdr.data(), 1, 3, 0xFFFFFFFFu);
  Bytes start{HSER_STX, 0x01};
  for (unsigned char c : hdr) hserEscapeAppend(start, c);
  HserReceiver rx;
  EXPECT_EQ(feedAll(rx, start), (std::vector<Ev>{Ev::NakFormat}));
  EXPECT_TRUE(rx.idle());
}

TEST(HserReceive, TimeoutsDropCutFramesOrRefuseThemAtTheFooter) {
  const Bytes b = body(2, Bytes(30, 0x55));
  const Bytes wire = hserEncodeData(0x02, b.data(), b.size());
  // The footer is three bytes when neither checksum byte is escaped. Cut 4 from the end, the body
  // lacks a byte and the frame is dropped silently; cut 3 from the end, the body is complete and
  // the missing footer is refused.
  struct Case {
    std::size_t cut;
    Ev onTimeout;
  } cases[] = {{1, Ev::None}, {10, Ev::None}, {wire.size() - 4, Ev::None}, {wire.size() - 3, Ev::NakFormat}, {wire.size() - 2, Ev::NakFormat},
               {wire.size() - 1, Ev::NakFormat}};
  for (const Case& c : cases) {
    HserReceiver rx;
    EXPECT_TRUE(feedAll(rx, Bytes(wire.begin(), wire.begin() + static_cast<long>(c.cut))).empty());
    EXPECT_EQ(rx.timeout(), c.onTimeout) << c.cut;
    EXPECT_TRUE(rx.idle());
    // The line recovers: the whole frame is taken next.
    EXPECT_EQ(feedAll(rx, wire), (std::vector<Ev>{Ev::Frame})) << c.cut;
  }
}

TEST(HserReceive, RandomPayloadsRoundTrip) {
  std::mt19937 gen(11);
  // One receiver takes all 200 frames, so anything left over from one would show in the next.
  HserReceiver rx;
  for (int i = 0; i < 200; ++i) {
    Bytes payload(gen() % 300);
    // Values run from 0xC0 to 0xCF, so about half of them need escaping.
    for (auto& c : payload) c = static_cast<unsigned char>(0xC0 + gen() % 16);
    const Bytes b = body(1 + gen() % 7, payload);
    const auto seq = static_cast<unsigned char>(gen());
    EXPECT_EQ(feedAll(rx, hserEncodeData(seq, b.data(), b.size())), (std::vector<Ev>{Ev::Frame}));
    EXPECT_EQ(rx.body(), b);
    EXPECT_EQ(rx.seq(), seq);
  }
}

}  // namespace
