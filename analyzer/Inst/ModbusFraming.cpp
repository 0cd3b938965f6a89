// The Modbus framing core and its three transport tables.
#include "ModbusFraming.h"

#include <algorithm>

// Shifts the lowest bit out first, so the result must be sent low byte first, as rtuBuild does. No
// data gives the start value 0xFFFF. For the single byte 0x01 the eight steps turn 0xFFFE into
// 0x807E, sent as 7E 80.
std::uint16_t ModbusCrc16(const std::uint8_t* data, std::size_t n) {
  std::uint16_t crc = 0xFFFF;
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= data[i];
    for (int b = 0; b < 8; ++b) crc = (crc & 1u) != 0 ? static_cast<std::uint16_t>((crc >> 1) ^ 0xA001u) : crc >> 1;
  }
  return crc;
}

// The two's complement of the byte sum, so that data and LRC add up to 0 modulo 256. Bytes 80 90
// sum to 0x110, kept as 0x10, and give 0xF0.
std::uint8_t ModbusLrc(const std::uint8_t* data, std::size_t n) {
  std::uint8_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum = static_cast<std::uint8_t>(sum + data[i]);
  return static_cast<std::uint8_t>(-sum);
}

namespace {

unsigned long checkSlave(unsigned address, unsigned own) {
  // Address 0 and addresses above 247 are refused even when own has the same value.
  if (address == 0 || address > 247 || address != own) return ERR_HRPC_MODBUS_WRONG_SLAVE;
  return 0;
}

// RTU: the request length follows from the function code (and a count byte for the variable ones).
long rtuLength(const std::uint8_t* d, std::size_t have, const ModbusFrameRules& rules) {
  // 0 asks for more bytes, while a negative length makes next() drop what is buffered, so a merely
  // short request must answer 0.
  if (have < 2) return 0;
  // Bytes needed to know the length, and the length once they are there.
  auto withCount = [&](std::size_t countAt, long fixed) -> long {
    if (have <= countAt) return 0;
    // fixed covers everything but the counted data, CRC included: function 16 with a count of 4
    // gives 9 + 4 = 13.
    return fixed + d[countAt];
  };
  switch (d[1]) {
    case 1: case 2: case 3: case 4: case 5: case 8:
      return 8;
    case 6:
      if (have < 4) return 0;
      // In this mode a number above 4999 leaves two more bytes for the value: 13 87 (4999) gives
      // 8, 13 88 (5000) gives 10.
      return rules.daniel && ((d[2] << 8) | d[3]) > 4999 ? 10 : 8;
    case 7: case 11: case 12: case 17:
      return 4;
    case 15: case 16:
      return withCount(6, 9);
    case 20: case 21:
      return withCount(2, 5);
    case 22:
      return 10;
    case 23:
      return withCount(10, 13);
    case 24:
      return 6;
    default:
      return -1;
  }
}

unsigned long rtuCheck(const std::uint8_t* f, std::size_t n, unsigned own, ModbusRequest& out) {
  if (n < 4) return ERR_HRPC_MODBUS_CHECKSUM;
  const std::uint16_t crc = ModbusCrc16(f, n - 2);
  if (f[n - 2] != (crc & 0xFF) || f[n - 1] != (crc >> 8)) return ERR_HRPC_MODBUS_CHECKSUM;
  // The address is compared only after the CRC has matched, so a damaged frame counts as a
  // checksum error and not as a message for another slave.
  if (const unsigned long st = checkSlave(f[0], own)) return st;
  out.slave = f[0];
  out.pdu.assign(f + 1, f + n - 2);
  return 0;
}

void rtuBuild(unsigned slave, const std::uint8_t* pdu, std::size_t n, const std::uint8_t*, std::vector<std::uint8_t>& out) {
  // out may already hold bytes, so the CRC starts at this frame's address byte and not at the
  // start of out.
  const std::size_t start = out.size();
  out.push_back(static_cast<std::uint8_t>(slave));
  out.insert(out.end(), pdu, pdu + n);
  const std::uint16_t crc = ModbusCrc16(out.data() + start, n + 1);
  out.push_back(static_cast<std::uint8_t>(crc & 0xFF));
  out.push_back(static_cast<std::uint8_t>(crc >> 8));
}

int hexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// ASCII: a colon, hexadecimal pairs, CR LF.
long asciiLength(const std::uint8_t* d, std::size_t have, const ModbusFrameRules&) {
  if (have == 0) return 0;
  if (d[0] != ':') return -1;
  const std::size_t limit = std::min(have, MODBUS_ASCII_MAX_FRAME);
  for (std::size_t i = 2; i < limit; ++i) {
    if (d[i - 1] == '\r' && d[i] == '\n') return static_cast<long>(i + 1);
  }
  // A buffer of full size without CR LF can no longer become a frame; a shorter one waits for
  // more.
  return have >= MODBUS_ASCII_MAX_FRAME ? -1 : 0;
}

unsigned long asciiCheck(const std::uint8_t* f, std::size_t n, unsigned own, ModbusRequest& out) {
  // Address, function code and LRC at least; an odd count or a non-hex character is no frame.
  if (n < 9 || (n - 3) % 2 != 0) return ERR_HRPC_MODBUS_CHECKSUM;
  // Colon, CR and LF are the 3 characters taken off. A 17-character frame gives m = 7: address, 5
  // PDU bytes and LRC.
  const std::size_t m = (n - 3) / 2;
  // Large enough only because asciiLength passes no frame longer than MODBUS_ASCII_MAX_FRAME; any
  // other caller must keep that limit.
  std::uint8_t bytes[MODBUS_ASCII_MAX_FRAME / 2];
  for (std::size_t i = 0; i < m; ++i) {
    const int hi = hexValue(f[1 + 2 * i]);
    const int lo = hexValue(f[2 + 2 * i]);
    if (hi < 0 || lo < 0) return ERR_HRPC_MODBUS_CHECKSUM;
    bytes[i] = static_cast<std::uint8_t>((hi << 4) | lo);
  }
  if (ModbusLrc(bytes, m - 1) != bytes[m - 1]) return ERR_HRPC_MODBUS_CHECKSUM;
  if (const unsigned long st = checkSlave(bytes[0], own)) return st;
  out.slave = bytes[0];
  out.pdu.assign(bytes + 1, bytes + m - 1);
  return 0;
}

void putHex(std::vector<std::uint8_t>& out, std::uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  out.push_back(static_cast<std::uint8_t>(kDigits[b >> 4]));
  out.push_back(static_cast<std::uint8_t>(kDigits[b & 0xF]));
}

void asciiBuild(unsigned slave, const std::uint8_t* pdu, std::size_t n, const std::uint8_t*,
                std::vector<std::uint8_t>& out) {
  out.push_back(':');
  const auto address = static_cast<std::uint8_t>(slave);
  putHex(out, address);
  // The LRC is summed over the binary bytes, not over the characters sent.
  std::uint8_t sum = address;
  for (std::size_t i = 0; i < n; ++i) {
    putHex(out, pdu[i]);
    sum = static_cast<std::uint8_t>(sum + pdu[i]);
  }
  putHex(out, static_cast<std::uint8_t>(-sum));
  out.push_back('\r');
  out.push_back('\n');
}

// TCP: the MBAP header says how much follows; a header outside the protocol is refused at once.
long tcpLength(const std::uint8_t* d, std::size_t have, const ModbusFrameRules&) {
  if (have < 7) return 0;
  const std::size_t length = (static_cast<std::size_t>(d[4]) << 8) | d[5];
  if (d[2] != 0 || d[3] != 0 || length < MODBUS_MBAP_MIN_LENGTH || length > MODBUS_MBAP_MAX_LENGTH) return -1;
  // The length field counts what follows it, so the 6 bytes up to its end are added: 00 06 gives a
  // 12-byte frame.
  return static_cast<long>(6 + length);
}

unsigned long tcpCheck(const std::uint8_t* f, std::size_t n, unsigned, ModbusRequest& out) {
  if (n < 7 + 1) return ERR_HRPC_MODBUS_HEADER;
  // The transaction and protocol identifiers are kept for tcpBuild to send back, which lets the
  // master match the response to its request.
  std::copy(f, f + 4, out.mbap);
  out.slave = f[6];
  out.pdu.assign(f + 7, f + n);
  return 0;
}

void tcpBuild(unsigned slave, const std::uint8_t* pdu, std::size_t n, const std::uint8_t* mbap,
              std::vector<std::uint8_t>& out) {
  for (int i = 0; i < 4; ++i) out.push_back(mbap != nullptr ? mbap[i] : 0);
  // The unit identifier counts with the PDU: 5 PDU bytes give 00 06.
  out.push_back(static_cast<std::uint8_t>((n + 1) >> 8));
  out.push_back(static_cast<std::uint8_t>((n + 1) & 0xFF));
  out.push_back(static_cast<std::uint8_t>(slave & 0xFF));
  out.insert(out.end(), pdu, pdu + n);
}

}  // namespace

const ModbusTransport kModbusRtu = {"RTU", 1, 2, 256 + 8, rtuLength, rtuCheck, rtuBuild};
// next() recognises ASCII by the address of this object, so an assembler needs the table itself
// and not a copy.
const ModbusTransport kModbusAscii = {"ASCII", 1, 3, MODBUS_ASCII_MAX_FRAME, asciiLength, asciiCheck, asciiBuild};
const ModbusTransport kModbusTcp = {"TCP", 7, 0, 6 + MODBUS_MBAP_MAX_LENGTH, tcpLength, tcpCheck, tcpBuild};

std::size_t ModbusFrameAssembler::append(const std::uint8_t* data, std::size_t n) {
  // Never more than one frame (and the byte that proves it too long) is kept.
  const std::size_t take = std::min(n, room());
  buffer_.insert(buffer_.end(), data, data + take);
  return take;
}

// Hands out one frame per call and leaves the bytes behind it buffered, so a caller that may hold
// several requests repeats the call until Incomplete. The next complete frame overwrites frame_.
ModbusFrameAssembler::Result ModbusFrameAssembler::next(const ModbusFrameRules& rules) {
  if (buffer_.empty()) return Result::Incomplete;
  const long length = t_.frameLength(buffer_.data(), buffer_.size(), rules);
  if (length < 0) {
    // ASCII waits for the next colon; RTU and TCP start over with whatever comes next.
    auto keep = buffer_.end();
    // The search starts at the second byte because the first may be the colon of the refused
    // frame; finding that one again would drop nothing.
    if (&t_ == &kModbusAscii) keep = std::find(buffer_.begin() + 1, buffer_.end(), ':');
    buffer_.erase(buffer_.begin(), keep);
    return Result::Dropped;
  }
  if (length == 0 || static_cast<std::size_t>(length) > buffer_.size()) return Result::Incomplete;
  frame_.assign(buffer_.begin(), buffer_.begin() + length);
  buffer_.erase(buffer_.begin(), buffer_.begin() + length);
  return Result::Frame;
}
