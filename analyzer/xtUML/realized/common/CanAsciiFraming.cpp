/*
 * Turns CAN messages into the adapter's text frames and finds frames in the text that comes back.
 * Received bytes are appended to carried text; next() then splits it at CR or BEL, classifies each
 * piece, and stops at the first frame, keeping what follows for the next call. A caller therefore
 * repeats next() while hasCompleteItem() holds before it reads more.
 */
#include "CanAsciiFraming.h"

#include <cstring>

namespace can {
namespace {

constexpr char kCR = '\r';
constexpr char kBEL = '\a';
// 't', 3 identifier digits, 1 length digit and 16 data digits, without the CR; the stamped form
// has 4 more.
constexpr std::size_t kFrameChars = 21;
constexpr std::size_t kStampedFrameChars = 25;
const char kHex[] = "0123456789ABCDEF";

// Upper-case digits only, as the adapter sends them; anything else counts as 0.
int hexCharToChar(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

// Relies on processMessage having checked the size, so the sixteen data digits are there to index.
// "t123" gives identifier 0x123.
CANMessage_t processCanFrame(const std::string& item) {
  CANMessage_t m;
  m.canid = (hexCharToChar(item[1]) << 8) | (hexCharToChar(item[2]) << 4) | hexCharToChar(item[3]);
  int length = item[4] - '0';
  // Keeps the loop within `msg`. With a shorter length the remaining bytes stay 0.
  if (length > 8) length = 8;
  for (int i = 0; i < length; ++i) {
    m.msg[i] = static_cast<std::uint8_t>((hexCharToChar(item[5 + 2 * i]) << 4) | hexCharToChar(item[6 + 2 * i]));
  }
  return m;
}

enum class Kind { Nothing, Partial, Frame };

Kind processMessage(const std::string& item) {
  if (item.empty() || item == "z") return Kind::Nothing;
  if (item[0] == 't') {
    // Any other length starting with 't' may be a frame still arriving; next() decides whether to
    // keep it.
    return item.size() == kFrameChars || item.size() == kStampedFrameChars ? Kind::Frame : Kind::Partial;
  }
  consoleErr("received unknown message type: " + std::to_string(item.size()) + ", " + item);
  return Kind::Nothing;
}

}  // namespace

std::array<char, kAsciiFrameSize> encodeAsciiFrame(const CANMessage_t& m) {
  std::array<char, kAsciiFrameSize> out{};
  out[0] = 't';
  out[1] = kHex[(m.canid >> 8) & 0xF];
  out[2] = kHex[(m.canid >> 4) & 0xF];
  out[3] = kHex[m.canid & 0xF];
  // Eight bytes are sent whatever the message holds, so the frame size is constant.
  out[4] = '8';
  for (int i = 0; i < 8; ++i) {
    out[5 + 2 * i] = kHex[m.msg[i] >> 4];
    out[6 + 2 * i] = kHex[m.msg[i] & 0xF];
  }
  out[21] = kCR;
  return out;
}

void AsciiReceiver::append(const char* data, std::size_t size) {
  // strnlen also bounds the scan, so `data` needs no terminating zero.
  leftover_.append(data, strnlen(data, size));
}

bool AsciiReceiver::hasCompleteItem() const { return leftover_.find_first_of("\r\a") != std::string::npos; }

bool AsciiReceiver::next(CANMessage_t& out, int& sendFailures) {
  // A copy, because leftover_ is rewritten while pieces of the text are still in use.
  const std::string work = leftover_;
  std::size_t start = 0;
  bool partialPending = false;
  std::string partialItem;
  while (true) {
    const std::size_t end = work.find_first_of("\r\a", start);
    const bool terminated = end != std::string::npos;
    const std::string item = work.substr(start, terminated ? end - start : std::string::npos);
    // True also when the terminator is the final character, so no empty piece is examined after
    // it.
    const bool last = !terminated || end + 1 == work.size();
    // Reached only if a further item follows the partial one, which then can no longer be
    // completed.
    if (partialPending) {
      consoleErr("Received partial CAN message, but there was another item after it: " + partialItem);
      consoleErr("    for input string" + work);
      partialPending = false;
    }
    const Kind kind = processMessage(item);
    if (kind == Kind::Frame) {
      out = processCanFrame(item);
      // Text behind the frame is kept: after a frame, CR, "z", CR, the carried text is "z" and CR.
      leftover_ = terminated ? work.substr(end + 1) : std::string();
      return true;
    }
    // A lone BEL gives an empty item and still counts as one failed send.
    if (terminated && work[end] == kBEL) {
      consoleOut("Error sending previous CAN message");
      ++sendFailures;
    }
    if (kind == Kind::Partial) {
      partialPending = true;
      partialItem = item;
    }
    if (last) {
      // A terminated item is complete: a malformed one is dropped here rather than carried into
      // the next frame. An unterminated one waits for more text, up to the longest item.
      if (partialPending && terminated) {
        consoleErr("received unknown message type: " + std::to_string(item.size()) + ", " + item);
        leftover_.clear();
      } else if (partialPending && item.size() < kMaxLeftover) {
        // Only the unfinished piece is carried; the items before it have been dealt with.
        leftover_ = item;
      } else {
        if (partialPending) {
          consoleErr("received unknown message type: " + std::to_string(item.size()) + ", " + item);
        }
        leftover_.clear();
      }
      return false;
    }
    start = end + 1;
  }
}

}  // namespace can
