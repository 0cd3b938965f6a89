#pragma once
// The link's framing, written once: building command frames, checking replies, decoding periodic
// frames and reading one frame off the line. The receive thread, the command functions, the fuzz
// target and the benchmarks all go through here.
#include <cstddef>
#include <cstdint>
#include <functional>

// 16-bit sum of the bytes, modulo 65536.
std::uint16_t iocCRCCalc(const std::uint8_t* bytes, std::size_t n);

// Status of a periodic frame whose checksum does not match.
constexpr unsigned long IOC_PERIODIC_CRC_ERROR = 65537;
constexpr std::size_t IOC_PERIODIC_FRAME_SIZE = 16;
constexpr std::size_t IOC_MAX_REPLY_SIZE = 6;
constexpr std::size_t IOC_MAX_COMMAND_SIZE = 13;

struct iocPeriodicFields {
  int entry;
  std::uint32_t adc;
  std::uint32_t det[4];
  std::uint16_t detRange;
  std::uint16_t dIn;
};

// Decodes a 16-byte periodic frame; 0, or IOC_PERIODIC_CRC_ERROR (nothing stored).
unsigned long iocParsePeriodicPacket(const std::uint8_t* frame, iocPeriodicFields* out);

namespace iocframe {

inline void put16(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put24(std::uint8_t* p, std::uint32_t v) {
  put16(p, v);
  p[2] = static_cast<std::uint8_t>(v >> 16);
}
inline std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Appends the checksum of the first `bodySize` bytes; returns the frame's full length.
std::size_t seal(std::uint8_t* frame, std::size_t bodySize);
// True when the last two bytes are the sum of the ones before (a frame of at least 3 bytes).
bool checksumOk(const std::uint8_t* frame, std::size_t size);

// What a first byte announces.
enum class Kind {
  Periodic,      // below 128: 15 more bytes
  DataReply,     // a data reply: length() - 1 more bytes
  Echo,          // a one-byte acceptance
  Undefined,     // 147, 148: an empty reply that releases the waiting command
  ErrorReply,    // 160-167
  Unknown,       // anything else: a line fault
};
Kind kindOf(std::uint8_t first);
// Full length of the data reply announced by `first` (5, 4 or 6), 1 for one-byte replies, 16 for
// periodic frames, 0 for the rest.
std::size_t lengthOf(std::uint8_t first);
// Reply length a command expects (1 for the commands answered by one byte).
std::size_t replyLengthFor(std::uint8_t command);

// Where one received frame goes.
class ReceiveSink {
 public:
  virtual ~ReceiveSink() = default;
  virtual void periodic(const iocPeriodicFields& fields) = 0;
  // A reply for the waiting command; size 0 for the empty reply of an undefined code.
  virtual void reply(const std::uint8_t* bytes, std::size_t size) = 0;
  // A line fault, already logged; status is the read status, the first byte or the checksum error.
  virtual void fault(unsigned long status) = 0;
};

// Reads exactly `count` bytes into `buffer`; stores the number read; returns 0 or a status.
using ByteReader = std::function<unsigned long(std::uint8_t* buffer, unsigned long count, unsigned long* got)>;

// Reads one frame: the first byte, then what it announces, and hands it to the sink. A reply that
// comes short is handed on with only the bytes that came.
void receiveOne(const ByteReader& read, ReceiveSink& sink);

}  // namespace iocframe
