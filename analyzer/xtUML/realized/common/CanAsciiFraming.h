#pragma once
// The serial CAN adapter's ASCII frames: "t", three identifier digits, a length digit, sixteen
// data digits and CR out; frames, "z" acknowledgements and BEL failures in. The receive side
// keeps the text that is not consumed yet between reads.
#include <array>
#include <cstddef>
#include <string>

#include "CANConnection.h"

namespace can {

constexpr std::size_t kAsciiFrameSize = 22;  // with the CR
constexpr std::size_t kMaxLeftover = 26;     // longest item: a frame with its time stamp and CR

std::array<char, kAsciiFrameSize> encodeAsciiFrame(const CANMessage_t& m);

class AsciiReceiver {
 public:
  enum class Item { None, Frame, SendFailed };

  // Appends received text (up to its first zero byte) to the carried text.
  void append(const char* data, std::size_t size);
  // The carried text holds a whole item (a CR or BEL): the next call needs no new bytes.
  bool hasCompleteItem() const;
  // Consumes items up to the first frame (true, into `out`); false when none is complete. Each BEL
  // on the way counts into `sendFailures`.
  bool next(CANMessage_t& out, int& sendFailures);
  const std::string& leftover() const { return leftover_; }
  void clear() { leftover_.clear(); }

 private:
  std::string leftover_;
};

}  // namespace can
