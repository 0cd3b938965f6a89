/*
 * Parses the bytes of the serial thread into messages: everything before an STX is dropped, then
 * bytes gather in message_ until expected() calls it whole, and handle() applies it and picks the
 * one-byte answer. The getters return copies taken under the mutex_ that onByte() holds while it
 * parses, so they can be called while the thread runs.
 */
#include "SimFieldCase.h"

#include "FieldCaseProtocol.h"

namespace sdcsim {

void SimFieldCase::inject(Fault fault, unsigned block) {
  std::lock_guard<std::mutex> lock(mutex_);
  fault_ = fault;
  refusedBlock_ = block;
}

std::array<std::uint8_t, 4> SimFieldCase::leds() {
  std::lock_guard<std::mutex> lock(mutex_);
  return leds_;
}
unsigned SimFieldCase::ledMessages() {
  std::lock_guard<std::mutex> lock(mutex_);
  return ledMessages_;
}
std::vector<int> SimFieldCase::chargeRequests() {
  std::lock_guard<std::mutex> lock(mutex_);
  return charges_;
}
std::string SimFieldCase::image() {
  std::lock_guard<std::mutex> lock(mutex_);
  return image_;
}
std::uint32_t SimFieldCase::imageSize() {
  std::lock_guard<std::mutex> lock(mutex_);
  return imageSize_;
}
unsigned SimFieldCase::blocks() {
  std::lock_guard<std::mutex> lock(mutex_);
  return blocks_;
}

// The count includes the type byte but not the STX, so a charge message is 2. An image block's
// length is known only once its header is in; until then the header's size is returned, which
// keeps onByte() collecting. Length bytes 0x01 0x00 then add 256. Needs a non-empty message_.
std::size_t SimFieldCase::expected() const {
  switch (static_cast<std::uint8_t>(message_[0])) {
    case fieldcase::kLeds: return 1 + fieldcase::kLedCount;
    case fieldcase::kCharge: return 2;
    case fieldcase::kImageStart: return 5;
    case fieldcase::kImageBlock: {
      if (message_.size() < fieldcase::kBlockHeader - 1) return fieldcase::kBlockHeader - 1;
      const std::size_t length = static_cast<std::size_t>(static_cast<std::uint8_t>(message_[2])) << 8 |
                                 static_cast<std::uint8_t>(message_[3]);
      return fieldcase::kBlockHeader - 1 + length;
    }
    default: return 0;
  }
}

void SimFieldCase::onByte(std::uint8_t byte) {
  std::uint8_t answer = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!inMessage_) {
      inMessage_ = byte == fieldcase::kStx;
      message_.clear();
      return;
    }
    message_ += static_cast<char>(byte);
    const std::size_t want = expected();
    if (want == 0 || message_.size() + 1 > fieldcase::kBlockMax) {
      answer = fieldcase::kNak;  // an unknown message
      inMessage_ = false;
    } else if (message_.size() < want) {
      return;
    } else {
      answer = handle();
      inMessage_ = false;
    }
    // Faults are applied after handle(), so a message that gets no answer or a garbage one has
    // still changed the recorded state.
    if (fault_ == Fault::Silent) return;
    if (fault_ == Fault::Garbage) answer = '?';
  }
  reply(std::string(1, static_cast<char>(answer)));
}

std::uint8_t SimFieldCase::handle() {
  const auto at = [this](std::size_t i) { return static_cast<std::uint8_t>(message_[i]); };
  switch (at(0)) {
    case fieldcase::kLeds:
      for (std::size_t i = 0; i < fieldcase::kLedCount; ++i) leds_[i] = at(1 + i);
      ++ledMessages_;
      return fieldcase::kAck;
    case fieldcase::kCharge:
      if (at(1) != 1 && at(1) != 2) return fieldcase::kNak;
      charges_.push_back(at(1));
      return fieldcase::kAck;
    case fieldcase::kImageStart:
      imageSize_ = static_cast<std::uint32_t>(at(1)) << 24 | static_cast<std::uint32_t>(at(2)) << 16 |
                   static_cast<std::uint32_t>(at(3)) << 8 | at(4);
      // A new start drops the earlier image, and block numbers count from 0 again.
      image_.clear();
      blocks_ = 0;
      return fieldcase::kAck;
    case fieldcase::kImageBlock:
      // A NAK leaves blocks_ as it is, so the same block is refused at every resend until inject()
      // changes the fault.
      if (fault_ == Fault::RefuseBlock && blocks_ == refusedBlock_) return fieldcase::kNak;
      // The block number on the line is one byte and wraps: block 256 must carry 0. A repeat of a
      // block already acknowledged is refused, as is data beyond the announced size; the 4 bytes
      // taken off are the type, the number and the length.
      if (at(1) != static_cast<std::uint8_t>(blocks_ & 0xFF) || image_.size() + message_.size() - 4 > imageSize_) {
        return fieldcase::kNak;
      }
      image_.append(message_, fieldcase::kBlockHeader - 1, std::string::npos);
      ++blocks_;
      return fieldcase::kAck;
    default:
      return fieldcase::kNak;
  }
}

}  // namespace sdcsim
