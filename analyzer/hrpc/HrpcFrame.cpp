// The one framing core of the remote-procedure frame (sockets, serial queues and tests share it).
#include "HrpcFrame.h"

#include <algorithm>
#include <cstring>

#include "HrpcWire.h"

using hrpcwire::getBE32;
using hrpcwire::putBE32;

namespace {
// Held as single bytes so that next() can reject a bad start before the whole header has arrived.
constexpr unsigned char kMagic[4] = {0x87, 0x65, 0x43, 0x21};
}

// Writes five big-endian 32-bit words, 20 bytes in all; the fourth is sent as zero.
void HrpcMsgHeaderHtoN(unsigned char* out, std::uint32_t connectionType, std::uint32_t handle,
                       std::uint32_t bytesToFollow) {
  putBE32(out, HRPC_MAGIC);
  putBE32(out + 4, connectionType);
  putBE32(out + 8, handle);
  putBE32(out + 12, 0);
  putBE32(out + 16, bytesToFollow);
}

HMSG_HDR HrpcMsgHeaderNtoH(const unsigned char* in) {
  return HMSG_HDR{getBE32(in), getBE32(in + 4), getBE32(in + 8), getBE32(in + 12), getBE32(in + 16)};
}

// The buffer holds exactly one frame of the largest size, so a frame that passes the size check
// can be completed.
HrpcFrameAssembler::HrpcFrameAssembler(std::size_t maxPayload)
    : maxPayload_(maxPayload), buffer_(maxPayload + HRPC_HEADER_SIZE) {}

// A frame returned by next() stays in the buffer until this runs, so its payload must be used
// before the next call to next(), space() or append().
void HrpcFrameAssembler::dropConsumed() {
  start_ += pendingDrop_;
  pendingDrop_ = 0;
  if (start_ == end_) {
    start_ = end_ = 0;
  }
}

// Moves the unread bytes to the front so that all free room is one block at the end.
unsigned char* HrpcFrameAssembler::space() {
  dropConsumed();
  if (start_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + start_, end_ - start_);
    end_ -= start_;
    start_ = 0;
  }
  return buffer_.data() + end_;
}

std::size_t HrpcFrameAssembler::spaceLeft() {
  space();
  return buffer_.size() - end_;
}

void HrpcFrameAssembler::commit(std::size_t n) { end_ += std::min(n, buffer_.size() - end_); }

std::size_t HrpcFrameAssembler::append(const unsigned char* data, std::size_t n) {
  const std::size_t take = std::min(n, spaceLeft());
  std::memcpy(space(), data, take);
  commit(take);
  return take;
}

void HrpcFrameAssembler::clear() { start_ = end_ = pendingDrop_ = 0; }

// Checks whatever part of the magic has arrived. With 87 65 00 the mismatch is at i = 2 and three
// bytes go; with 87 87 65 it is at i = 1 and one byte goes, keeping the second 87. At least one
// byte is dropped each time, so repeated calls advance.
HrpcFrameAssembler::Result HrpcFrameAssembler::next(std::size_t limit) {
  dropConsumed();
  const std::size_t avail = end_ - start_;
  const unsigned char* p = buffer_.data() + start_;
  for (std::size_t i = 0; i < std::min<std::size_t>(4, avail); ++i) {
    if (p[i] == kMagic[i]) continue;
    // Drop the matched prefix and the odd byte, but keep an 0x87: a frame may start there.
    start_ += i + (p[i] == kMagic[0] ? 0 : 1);
    return Result::Sync;
  }
  if (avail < HRPC_HEADER_SIZE) return Result::Incomplete;
  const HMSG_HDR header = HrpcMsgHeaderNtoH(p);
  // Tested before waiting for the payload, as an oversized frame might never fit the buffer. Only
  // its header is dropped.
  if (header.ulBytesToFollow > std::min(limit, maxPayload_)) {
    start_ += HRPC_HEADER_SIZE;
    return Result::TooLarge;
  }
  if (avail < HRPC_HEADER_SIZE + header.ulBytesToFollow) return Result::Incomplete;
  header_ = header;
  pendingDrop_ = HRPC_HEADER_SIZE + header.ulBytesToFollow;
  return Result::Frame;
}
