// The Modbus framing core: checksums, frame lengths and checks of the three transports, and the
// assembler's resynchronisation. Each case feeds whole byte strings and names what must come out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ModbusFraming.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The CRC goes in low byte first, the order RTU uses on the line: 0x0A84 is sent as 84 0A. It
// comes from ModbusCrc16 itself, so rows built here would not notice a wrong polynomial;
// KnownValues and the rows with literal checksum bytes do.
Bytes withCrc(Bytes b) {
  const std::uint16_t crc = ModbusCrc16(b.data(), b.size());
  b.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  b.push_back(static_cast<std::uint8_t>(crc >> 8));
  return b;
}

// The LRC is taken over the binary payload, address included, before the hex expansion, and
// becomes two more digits. Six payload bytes thus give 1 + 2 * 7 + 2 = 17 characters. lrcAdjust
// shifts the correct value by that much, so -1 turns FB into FA.
Bytes ascii(const Bytes& payload, int lrcAdjust = 0) {
  Bytes frame;
  const std::uint8_t lrc = static_cast<std::uint8_t>(ModbusLrc(payload.data(), payload.size()) + lrcAdjust);
  Bytes all = payload;
  all.push_back(lrc);
  frame.push_back(':');
  static const char kHex[] = "0123456789ABCDEF";
  for (std::uint8_t b : all) {
    frame.push_back(static_cast<std::uint8_t>(kHex[b >> 4]));
    frame.push_back(static_cast<std::uint8_t>(kHex[b & 0xF]));
  }
  frame.push_back('\r');
  frame.push_back('\n');
  return frame;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(ModbusChecksums, KnownValues) {
  const Bytes check = text("123456789");
  EXPECT_EQ(0x4B37, ModbusCrc16(check.data(), check.size()));
  const Bytes req{0x01, 0x03, 0x00, 0x00, 0x00, 0x01};
  EXPECT_EQ(0x0A84, ModbusCrc16(req.data(), req.size()));
  // The bytes add up to 5, and the LRC is the two's complement of that sum: 0x100 - 5 = 0xFB.
  EXPECT_EQ(0xFB, ModbusLrc(req.data(), req.size()));
}

// The members after result count only when it is Frame, and pdu only when status is 0, so the
// other rows leave them 0 or empty.
struct FrameCase {
  const char* name;
  const ModbusTransport* transport;
  bool daniel;
  Bytes input;
  // What the assembler gives first, the check's status for a frame, its PDU and unit.
  ModbusFrameAssembler::Result result;
  std::size_t frameLength;
  // A nonzero status still goes with Result::Frame: the assembler finds where a frame ends, and
  // check() decides whether it is accepted.
  unsigned long status;
  Bytes pdu;
};

// In the ASCII names "Dropped" mostly means refused by check(); only AsciiSkipsToColon expects
// Result::Dropped. 0x1388 is 5000, where the Daniel rule widens a code 6 value from 2 to 4 bytes:
// 1 + 1 + 2 + 4 + 2 = 10. Code 16 takes its length from the byte count: 7 + 4 + 2 = 13. In ":01FF"
// the LRC is right, so the refusal is for the absent PDU. A TCP length counts the unit and the
// PDU, so 6 means a PDU of 5 and 12 bytes in all.
const FrameCase kFrameCases[] = {
    {"RtuReadAccepted", &kModbusRtu, false, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0A},
     ModbusFrameAssembler::Result::Frame, 8, 0, {0x03, 0x00, 0x00, 0x00, 0x01}},
    {"RtuBadCrc", &kModbusRtu, false, {0x01, 0x03, 0x00, 0x00, 0x00, 0x01, 0x84, 0x0B},
     ModbusFrameAssembler::Result::Frame, 8, ERR_HRPC_MODBUS_CHECKSUM, {}},
    {"RtuBroadcastRefused", &kModbusRtu, false, withCrc({0x00, 0x03, 0x00, 0x00, 0x00, 0x01}),
     ModbusFrameAssembler::Result::Frame, 8, ERR_HRPC_MODBUS_WRONG_SLAVE, {}},
    {"RtuAddress248Refused", &kModbusRtu, false, withCrc({248, 0x03, 0x00, 0x00, 0x00, 0x01}),
     ModbusFrameAssembler::Result::Frame, 8, ERR_HRPC_MODBUS_WRONG_SLAVE, {}},
    {"RtuForeignSlave", &kModbusRtu, false, withCrc({0x07, 0x03, 0x00, 0x00, 0x00, 0x01}),
     ModbusFrameAssembler::Result::Frame, 8, ERR_HRPC_MODBUS_WRONG_SLAVE, {}},
    {"RtuDanielCode6At5000Is10Bytes", &kModbusRtu, true, withCrc({0x01, 0x06, 0x13, 0x88, 1, 2, 3, 4}),
     ModbusFrameAssembler::Result::Frame, 10, 0, {0x06, 0x13, 0x88, 1, 2, 3, 4}},
    {"RtuDanielCode6At4999Is8Bytes", &kModbusRtu, true, withCrc({0x01, 0x06, 0x13, 0x87, 1, 2}),
     ModbusFrameAssembler::Result::Frame, 8, 0, {0x06, 0x13, 0x87, 1, 2}},
    {"RtuModiconCode6At5000Is8Bytes", &kModbusRtu, false, withCrc({0x01, 0x06, 0x13, 0x88, 1, 2}),
     ModbusFrameAssembler::Result::Frame, 8, 0, {0x06, 0x13, 0x88, 1, 2}},
    {"RtuCode16ByCount", &kModbusRtu, false, withCrc({0x01, 0x10, 0, 1, 0, 2, 4, 1, 2, 3, 4}),
     ModbusFrameAssembler::Result::Frame, 13, 0, {0x10, 0, 1, 0, 2, 4, 1, 2, 3, 4}},
    {"RtuCode9Resynchronises", &kModbusRtu, false, {0x01, 0x09, 0x00, 0x00},
     ModbusFrameAssembler::Result::Dropped, 0, 0, {}},
    {"RtuHalfFrameWaits", &kModbusRtu, false, {0x01, 0x03, 0x00}, ModbusFrameAssembler::Result::Incomplete, 0, 0, {}},
    {"AsciiLrcFBAccepted", &kModbusAscii, false, ascii({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}),
     ModbusFrameAssembler::Result::Frame, 17, 0, {0x03, 0x00, 0x00, 0x00, 0x01}},
    {"AsciiLrcFADropped", &kModbusAscii, false, ascii({0x01, 0x03, 0x00, 0x00, 0x00, 0x01}, -1),
     ModbusFrameAssembler::Result::Frame, 17, ERR_HRPC_MODBUS_CHECKSUM, {}},
    {"AsciiLowerCaseHex", &kModbusAscii, false, text(":010300000001fb\r\n"),
     ModbusFrameAssembler::Result::Frame, 17, 0, {0x03, 0x00, 0x00, 0x00, 0x01}},
    {"AsciiNonHexDropped", &kModbusAscii, false, text(":01030000000XFB\r\n"),
     ModbusFrameAssembler::Result::Frame, 17, ERR_HRPC_MODBUS_CHECKSUM, {}},
    {"AsciiOddCountDropped", &kModbusAscii, false, text(":010300000001F\r\n"),
     ModbusFrameAssembler::Result::Frame, 16, ERR_HRPC_MODBUS_CHECKSUM, {}},
    {"AsciiFiveCharactersDropped", &kModbusAscii, false, text(":01\r\n"),
     ModbusFrameAssembler::Result::Frame, 5, ERR_HRPC_MODBUS_CHECKSUM, {}},
    {"AsciiWithoutPduDropped", &kModbusAscii, false, text(":01FF\r\n"),
     ModbusFrameAssembler::Result::Frame, 7, ERR_HRPC_MODBUS_CHECKSUM, {}},
    {"AsciiSkipsToColon", &kModbusAscii, false, text("xy"), ModbusFrameAssembler::Result::Dropped, 0, 0, {}},
    {"TcpLength6GivesPdu5", &kModbusTcp, false, {0x12, 0x34, 0, 0, 0, 6, 9, 0x03, 0x00, 0x00, 0x00, 0x01},
     ModbusFrameAssembler::Result::Frame, 12, 0, {0x03, 0x00, 0x00, 0x00, 0x01}},
    {"TcpLength0Refused", &kModbusTcp, false, {0, 1, 0, 0, 0, 0, 1}, ModbusFrameAssembler::Result::Dropped, 0, 0, {}},
    {"TcpLength1Refused", &kModbusTcp, false, {0, 1, 0, 0, 0, 1, 1}, ModbusFrameAssembler::Result::Dropped, 0, 0, {}},
    {"TcpLength255Refused", &kModbusTcp, false, {0, 1, 0, 0, 0, 255, 1}, ModbusFrameAssembler::Result::Dropped, 0, 0, {}},
    {"TcpLengthFFFFRefused", &kModbusTcp, false, {0, 1, 0, 0, 0xFF, 0xFF, 1}, ModbusFrameAssembler::Result::Dropped, 0, 0, {}},
    {"TcpProtocolNot0Refused", &kModbusTcp, false, {0, 1, 0, 1, 0, 6, 1}, ModbusFrameAssembler::Result::Dropped, 0, 0, {}},
    {"TcpCutFrameWaits", &kModbusTcp, false, {0, 1, 0, 0, 0, 6, 1, 3, 0}, ModbusFrameAssembler::Result::Incomplete, 0, 0, {}},
};

class ModbusFrames : public ::testing::TestWithParam<FrameCase> {};

// The transport's check() gets exactly the bytes the assembler cut out, with 1 as the slave's own
// address. The TCP row for unit 9 must still pass, so that address filters the serial transports
// but not TCP.
TEST_P(ModbusFrames, AssembleAndCheck) {
  const FrameCase& c = GetParam();
  ModbusFrameAssembler a(*c.transport);
  a.append(c.input.data(), c.input.size());
  ModbusFrameRules rules;
  rules.daniel = c.daniel;
  ASSERT_EQ(c.result, a.next(rules));
  // Dropped and Incomplete leave no frame to measure or check.
  if (c.result != ModbusFrameAssembler::Result::Frame) return;
  ASSERT_EQ(c.frameLength, a.frame().size());
  ModbusRequest req;
  EXPECT_EQ(c.status, c.transport->check(a.frame().data(), a.frame().size(), 1, req));
  if (c.status == 0) {
    EXPECT_EQ(c.pdu, req.pdu);
  }
}

// GoogleTest needs these names unique and made of letters, digits and underscores, which binds the
// name of a new row too.
INSTANTIATE_TEST_SUITE_P(Cases, ModbusFrames, ::testing::ValuesIn(kFrameCases),
                         [](const ::testing::TestParamInfo<FrameCase>& i) { return std::string(i.param.name); });

// An ASCII frame of exactly 710 characters is taken; one of 711 is dropped whole.
TEST(ModbusAsciiLimit, SevenHundredTenYesSevenHundredElevenNo) {
  for (std::size_t total : {std::size_t{709}, std::size_t{710}, std::size_t{711}}) {
    // 3 framing characters, the rest hex digits (an odd count for 710 still ends in CR LF).
    Bytes frame{':'};
    // The colon is already in the vector and counts towards the new size, so total - 3 digits are
    // added: 707 for a frame of 710.
    frame.resize(total - 2, '0');
    frame.push_back('\r');
    frame.push_back('\n');
    ModbusFrameAssembler a(kModbusAscii);
    a.append(frame.data(), frame.size());
    const auto r = a.next(ModbusFrameRules{});
    if (total <= 710) {
      ASSERT_EQ(ModbusFrameAssembler::Result::Frame, r) << total;
      EXPECT_EQ(total, a.frame().size());
    } else {
      EXPECT_EQ(ModbusFrameAssembler::Result::Dropped, r) << total;
      // Nothing of the overlong frame may stay pending, or its tail would be taken as the start of
      // the next one.
      EXPECT_FALSE(a.partial());
    }
  }
}

// The TCP response carries the request's transaction and protocol identifiers and PDU length + 1.
TEST(ModbusBuild, ResponsesOfTheThreeTransports) {
  const Bytes pdu{0x03, 0x02, 0x00, 0x2A};
  // Only the TCP build gets these four bytes; the serial transports have no such header and are
  // given nullptr.
  const std::uint8_t mbap[4] = {0x12, 0x34, 0x00, 0x00};
  Bytes tcp, rtu, asc;
  kModbusTcp.build(9, pdu.data(), pdu.size(), mbap, tcp);
  // The length field is 5: the unit byte and the 4 bytes of PDU.
  EXPECT_EQ((Bytes{0x12, 0x34, 0, 0, 0, 5, 9, 0x03, 0x02, 0x00, 0x2A}), tcp);
  kModbusRtu.build(1, pdu.data(), pdu.size(), nullptr, rtu);
  EXPECT_EQ(withCrc({1, 0x03, 0x02, 0x00, 0x2A}), rtu);
  kModbusAscii.build(1, pdu.data(), pdu.size(), nullptr, asc);
  EXPECT_EQ(ascii({1, 0x03, 0x02, 0x00, 0x2A}), asc);
  // The 7 are the colon, two address digits, two LRC digits, CR and LF, so this PDU of 4 bytes
  // makes 15 characters.
  EXPECT_EQ(2 * pdu.size() + 7, asc.size());
}

// Frames that arrive back to back, byte by byte, come out one by one.
TEST(ModbusAssembler, PipelinedFramesByteByByte) {
  Bytes stream;
  for (int i = 0; i < 3; ++i) {
    // The low byte of the transaction identifier carries the frame's index, which lets the loop
    // below prove the order and not just the number of frames.
    const Bytes f{0, static_cast<std::uint8_t>(i), 0, 0, 0, 6, 1, 3, 0, 0, 0, 1};
    stream.insert(stream.end(), f.begin(), f.end());
  }
  ModbusFrameAssembler a(kModbusTcp);
  int frames = 0;
  for (std::uint8_t b : stream) {
    a.append(&b, 1);
    // One call for each byte is enough, because a single byte can complete at most one frame; the
    // eleven calls before it find the frame still unfinished.
    if (a.next(ModbusFrameRules{}) == ModbusFrameAssembler::Result::Frame) {
      EXPECT_EQ(frames, a.frame()[1]);
      ++frames;
    }
  }
  EXPECT_EQ(3, frames);
  EXPECT_FALSE(a.partial());
}

}  // namespace
