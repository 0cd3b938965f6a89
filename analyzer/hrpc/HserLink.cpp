// The serial link protocol's framing core, written once for the line tasks, the tests and the fuzzer.
#include "HserLink.h"

#include "HrpcWire.h"

namespace {
// Frames messages for a byte link in which the codes 0xC0 to 0xC7 are kept for framing and any
// such value in the data is escaped. The encoders build a whole frame in a vector. HserReceiver
// undoes this one byte at a time, moving from type to sequence, body, end code and checksum, and
// reports an event when a step completes something. HserAnswerReader separately gathers answers
// that end in a carriage return.
bool needsEscape(unsigned char b) { return b >= 0xC0 && b <= 0xC7; }
}  // namespace

void hserEscapeAppend(std::vector<unsigned char>& out, unsigned char byte) {
  if (needsEscape(byte)) {
    out.push_back(HSER_ESC);
    // The complement of 0xC0 to 0xC7 is 0x3F down to 0x38, so an escaped byte never looks like a
    // framing code. The receiver complements it again.
    out.push_back(static_cast<unsigned char>(~byte));
  } else {
    out.push_back(byte);
  }
}

// Sums the body before escaping and wraps modulo 65536. The sequence byte is not covered.
std::uint16_t hserChecksum(const unsigned char* body, std::size_t n) {
  std::uint16_t sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum = static_cast<std::uint16_t>(sum + body[i]);
  return sum;
}

std::vector<unsigned char> hserEncodeData(unsigned char seq, const unsigned char* body, std::size_t n) {
  std::vector<unsigned char> out;
  out.reserve(n + n / 4 + 8);
  out.push_back(HSER_STX);
  hserEscapeAppend(out, seq);
  for (std::size_t i = 0; i < n; ++i) hserEscapeAppend(out, body[i]);
  out.push_back(HSER_ETX);
  const std::uint16_t sum = hserChecksum(body, n);
  // Low byte first, each escaped on its own: a sum of 0x01C2 goes out as HSER_ESC, 0x3D, 0x01.
  hserEscapeAppend(out, static_cast<unsigned char>(sum & 0xFF));
  hserEscapeAppend(out, static_cast<unsigned char>(sum >> 8));
  return out;
}

std::vector<unsigned char> hserEncodeControl(unsigned char type, unsigned char seq) {
  std::vector<unsigned char> out;
  out.push_back(type);
  hserEscapeAppend(out, seq);
  return out;
}

void HserReceiver::reset() {
  state_ = State::Type;
  escaped_ = false;
  body_.clear();
  want_ = 0;
  sum_ = 0;
  sumCount_ = 0;
}

HserReceiver::Event HserReceiver::timeout() {
  // The state is read before reset() overwrites it. Only a frame whose body was complete is
  // refused; an earlier break is dropped silently.
  const State was = state_;
  reset();
  return (was == State::EndCode || was == State::Sum) ? Event::NakFormat : Event::None;
}

HserReceiver::Event HserReceiver::headerDone() {
  // reset() leaves heard_ alone, so it outlasts a broken frame.
  if (type_ != HSER_RESERVED) heard_ = true;
  switch (type_) {
    case HSER_STX:
      state_ = State::Body;
      body_.clear();
      want_ = 20;
      sum_ = 0;
      return Event::None;
    case HSER_PING:
      state_ = State::Type;
      return Event::Ping;
    case HSER_RESERVED:
      state_ = State::Type;
      return Event::None;
    default:  // ACK, NAK_CHECKSUM, NAK_FORMAT
      state_ = State::Type;
      return Event::Answer;
  }
}

HserReceiver::Event HserReceiver::feed(unsigned char byte) {
  switch (state_) {
    case State::Type:
      // Bytes that cannot start a frame are skipped, which is how the receiver finds its place
      // again after noise.
      if (byte < HSER_ACK || byte > HSER_NAK_FORMAT) return Event::None;
      type_ = byte;
      escaped_ = false;
      state_ = State::Seq;
      return Event::None;

    case State::EndCode:
      if (byte != HSER_ETX) {
        reset();
        return Event::NakFormat;
      }
      state_ = State::Sum;
      sumCount_ = 0;
      escaped_ = false;
      return Event::None;

    default:
      break;
  }

  // Sequence, body and checksum bytes may be escaped.
  if (!escaped_ && byte == HSER_ESC) {
    escaped_ = true;
    return Event::None;
  }
  const unsigned char value = escaped_ ? static_cast<unsigned char>(~byte) : byte;
  escaped_ = false;

  switch (state_) {
    case State::Seq:
      seq_ = value;
      return headerDone();
    case State::Body:
      body_.push_back(value);
      sum_ = static_cast<std::uint16_t>(sum_ + value);
      if (body_.size() == 20) {
        // The length comes from the header; it is checked before any payload byte is taken.
        const std::uint32_t n = hrpcwire::getBE32(body_.data() + 16);
        if (n > HSER_MAX_PAYLOAD) {
          reset();
          return Event::NakFormat;
        }
        // Set once, at the twentieth byte. With n = 0 the body is already complete and the end
        // code comes next; with n = 5 it ends at 25 bytes.
        want_ = 20 + n;
      }
      if (body_.size() == want_) state_ = State::EndCode;
      return Event::None;
    case State::Sum:
      sumBytes_[sumCount_++] = value;
      if (sumCount_ < 2) return Event::None;
      {
        const std::uint16_t got = static_cast<std::uint16_t>(sumBytes_[0] | (sumBytes_[1] << 8));
        const bool good = got == sum_;
        state_ = State::Type;
        sumCount_ = 0;
        if (!good) {
          body_.clear();
          return Event::NakChecksum;
        }
        // The body stays in body_ until the next HSER_STX header or a reset, so it must be taken
        // before then.
        return Event::Frame;
      }
    default:
      return Event::None;
  }
}

HserAnswerReader::Result HserAnswerReader::feed(unsigned char byte) {
  // A finished line stays readable until the next byte arrives, and only then is the buffer
  // restarted.
  if (done_) {
    n_ = 0;
    done_ = false;
  }
  buf_[n_++] = byte;
  // Tested before the length, so a carriage return in the last free position still completes the
  // line.
  if (byte == 0x0D) {
    done_ = true;
    return Result::Line;
  }
  if (n_ < HSER_ANSWER_MAX) return Result::None;
  n_ = 0;
  return Result::Overflow;
}

bool HserAnswerReader::cut() {
  const bool held = !empty();
  n_ = 0;
  done_ = false;
  return held;
}
