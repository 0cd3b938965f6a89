#pragma once
// The serial link protocol's bytes: escaping, data frames and control pairs on the way out, and the
// receive state machine on the way in. Pure byte work: no device, queue or task (the line layer and
// the fuzzer feed it).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr unsigned char HSER_ACK = 0xC0;
constexpr unsigned char HSER_PING = 0xC1;
constexpr unsigned char HSER_STX = 0xC2;
constexpr unsigned char HSER_NAK_CHECKSUM = 0xC3;
constexpr unsigned char HSER_RESERVED = 0xC4;
constexpr unsigned char HSER_NAK_FORMAT = 0xC5;
constexpr unsigned char HSER_ESC = 0xC6;
constexpr unsigned char HSER_ETX = 0xC7;

// Largest payload a data frame may carry, and so the largest body (header + payload).
constexpr std::size_t HSER_MAX_PAYLOAD = 4980;
constexpr std::size_t HSER_MAX_BODY = 20 + HSER_MAX_PAYLOAD;

// Appends one byte escaped when it lies in 0xC0-0xC7.
void hserEscapeAppend(std::vector<unsigned char>& out, unsigned char byte);
// A whole data frame on the wire: STX, sequence, body, ETX, checksum (low byte first).
std::vector<unsigned char> hserEncodeData(unsigned char seq, const unsigned char* body, std::size_t n);
// A control pair: type raw, sequence escaped.
std::vector<unsigned char> hserEncodeControl(unsigned char type, unsigned char seq);
// 16-bit sum of the unescaped body.
std::uint16_t hserChecksum(const unsigned char* body, std::size_t n);

// Receive side. Bytes go in one at a time; each may complete an event. A read time-out of the device
// is reported with timeout(), which ends a frame cut short.
class HserReceiver {
 public:
  enum class Event {
    None,
    Answer,       // ACK / NAK pair from the peer: type() and seq()
    Ping,         // ping: answer it with ACK seq()
    Frame,        // checked data frame: body(); answer ACK seq()
    NakChecksum,  // data frame with a wrong sum: answer NAK_CHECKSUM seq()
    NakFormat,    // too long or no end code: answer NAK_FORMAT seq()
  };

  Event feed(unsigned char byte);
  // A device read timed out. Inside header or payload the frame is dropped silently; while the end
  // code or checksum was awaited the frame is refused with NakFormat.
  Event timeout();
  // Drops anything half received (a resynchronisation).
  void reset();

  // True after any complete header except a reserved one (the peer is heard).
  bool takeHeard() {
    const bool h = heard_;
    heard_ = false;
    return h;
  }
  unsigned char type() const { return type_; }
  unsigned char seq() const { return seq_; }
  const std::vector<unsigned char>& body() const { return body_; }
  std::uint16_t checksum() const { return sum_; }
  // Waiting for a type byte with nothing held.
  bool idle() const { return state_ == State::Type; }

 private:
  enum class State { Type, Seq, Body, EndCode, Sum };
  Event headerDone();

  State state_ = State::Type;
  bool escaped_ = false;
  bool heard_ = false;
  unsigned char type_ = 0;
  unsigned char seq_ = 0;
  std::vector<unsigned char> body_;
  std::size_t want_ = 0;
  std::uint16_t sum_ = 0;
  unsigned char sumBytes_[2] = {0, 0};
  int sumCount_ = 0;
};

// A stream selector's answers: lines ended by CR, at most HSER_ANSWER_MAX bytes with the CR. Bytes go
// in one at a time; a read time-out of the device is reported with cut().
constexpr std::size_t HSER_ANSWER_MAX = 21;
class HserAnswerReader {
 public:
  enum class Result {
    None,
    Line,      // a whole answer, CR included: line()
    Overflow,  // HSER_ANSWER_MAX bytes without a CR: dropped, the next byte starts a new answer
  };
  Result feed(unsigned char byte);
  // The device went quiet inside an answer: true when bytes were held (they are dropped).
  bool cut();
  bool empty() const { return n_ == 0 || done_; }
  const unsigned char* line() const { return buf_; }
  std::size_t size() const { return n_; }

 private:
  unsigned char buf_[HSER_ANSWER_MAX] = {};
  std::size_t n_ = 0;
  bool done_ = false;
};
