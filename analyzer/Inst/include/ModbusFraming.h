#pragma once
// Modbus framing: one core for RTU, ASCII and TCP (MBAP). Bytes go in as they arrive, checked request
// PDUs come out; PDUs go back out as frames. The core never touches a socket or a line: each transport
// is a small constant table (header, checksum, maximum frame, how long the frame under way is, how to
// check it and how to build a response).
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr unsigned long ERR_HRPC_MODBUS_CHECKSUM = 0x90102;
constexpr unsigned long ERR_HRPC_MODBUS_WRONG_SLAVE = 0x90103;
constexpr unsigned long ERR_HRPC_MODBUS_HEADER = 0x90106;

// Request and response PDU buffers of a session.
constexpr std::size_t MODBUS_PDU_BUFFER = 711;
// Longest ASCII frame, colon and CR LF included.
constexpr std::size_t MODBUS_ASCII_MAX_FRAME = 710;
// MBAP length field: unit identifier plus a PDU of at least a function code and one byte, at most 253.
constexpr std::size_t MODBUS_MBAP_MIN_LENGTH = 2;
constexpr std::size_t MODBUS_MBAP_MAX_LENGTH = 254;

std::uint16_t ModbusCrc16(const std::uint8_t* data, std::size_t n);
std::uint8_t ModbusLrc(const std::uint8_t* data, std::size_t n);

// What the frame length of a serial request depends on besides its bytes.
struct ModbusFrameRules {
  bool daniel = false;  // code 6 above register 4999 carries a 4-byte value
};

// A request taken from a frame.
struct ModbusRequest {
  unsigned slave = 0;            // serial: the frame's address; TCP: the unit identifier
  std::uint8_t mbap[4] = {};     // TCP: transaction and protocol identifiers, echoed in the response
  std::vector<std::uint8_t> pdu;  // function code and data
};

struct ModbusTransport {
  const char* name;
  std::size_t headerLength;    // bytes before the PDU (after decoding, for ASCII)
  std::size_t checksumLength;  // bytes after the PDU
  std::size_t maxFrame;        // longest frame on the wire
  // Length of the frame that starts at data[0] from the `have` bytes seen: 0 needs more bytes, -1 the
  // bytes cannot start a frame (RTU: unknown function code; ASCII: no colon; TCP: a header to refuse).
  long (*frameLength)(const std::uint8_t* data, std::size_t have, const ModbusFrameRules& rules);
  // Checks one whole frame. 0 with the request; ERR_HRPC_MODBUS_CHECKSUM, ERR_HRPC_MODBUS_WRONG_SLAVE
  // (serial: ownAddress decides) or ERR_HRPC_MODBUS_HEADER.
  unsigned long (*check)(const std::uint8_t* frame, std::size_t n, unsigned ownAddress, ModbusRequest& out);
  // Appends the response frame for `pdu` to `out`.
  void (*build)(unsigned slave, const std::uint8_t* pdu, std::size_t n, const std::uint8_t mbap[4],
                std::vector<std::uint8_t>& out);
};

extern const ModbusTransport kModbusRtu;
extern const ModbusTransport kModbusAscii;
extern const ModbusTransport kModbusTcp;

// Cuts frames out of a byte stream for one transport. Holds at most one frame.
class ModbusFrameAssembler {
 public:
  enum class Result {
    Frame,       // frame() holds one whole frame until the next call
    Dropped,     // bytes that cannot be a frame were dropped (resynchronised)
    Incomplete,  // more bytes are needed
  };

  explicit ModbusFrameAssembler(const ModbusTransport& transport) : t_(transport) {}

  // Free room for arriving bytes; append() takes at most that many and returns the count taken.
  std::size_t room() const { return buffer_.size() < t_.maxFrame + 1 ? t_.maxFrame + 1 - buffer_.size() : 0; }
  std::size_t append(const std::uint8_t* data, std::size_t n);
  Result next(const ModbusFrameRules& rules);
  const std::vector<std::uint8_t>& frame() const { return frame_; }
  // Bytes held that do not make a whole frame yet.
  bool partial() const { return !buffer_.empty(); }
  // Drops everything held (a gap on a serial line, a flush).
  void clear() { buffer_.clear(); }
  const ModbusTransport& transport() const { return t_; }

 private:
  const ModbusTransport& t_;
  std::vector<std::uint8_t> buffer_;
  std::vector<std::uint8_t> frame_;
};
