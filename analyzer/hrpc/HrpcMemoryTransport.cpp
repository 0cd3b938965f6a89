/*
 * Carries session frames through memory instead of a socket: receive() hands out stored input in
 * pieces and send() collects output until takeOutput() removes it. The table presents it as a
 * socket carrier without a link check.
 */
#include "HrpcMemoryTransport.h"

#include <algorithm>
#include <cstring>

const HrpcTransport HrpcMemoryCarrier::kTransport = {"memory", HRPC_PHY_SOCKET, HrpcMemoryCarrier::receive,
                                                     HrpcMemoryCarrier::send, HrpcMemoryCarrier::peerAddress,
                                                     HrpcMemoryCarrier::shutdown, nullptr};

std::string HrpcMemoryCarrier::takeOutput() {
  std::string out;
  out.swap(output_);
  return out;
}

// With 10 bytes left, a chunk of 4 and a large buffer, calls return 4, 4 and 2. After that -1
// means "nothing yet" and 0 means the input has ended or was shut down.
long HrpcMemoryCarrier::receive(void* ctx, unsigned char* buffer, std::size_t length) {
  auto* c = static_cast<HrpcMemoryCarrier*>(ctx);
  const std::size_t left = c->input_.size() - c->readPos_;
  if (left == 0) return c->ended_ || c->shutDown_ ? 0 : -1;
  const std::size_t n = std::min({left, length, c->chunk_});
  std::memcpy(buffer, c->input_.data() + c->readPos_, n);
  c->readPos_ += n;
  return static_cast<long>(n);
}

long HrpcMemoryCarrier::send(void* ctx, const unsigned char* data, std::size_t length, std::size_t* sent) {
  auto* c = static_cast<HrpcMemoryCarrier*>(ctx);
  if (c->failSends_) {
    if (sent) *sent = 0;
    // HRPCMsgWrite logs this status as an inactive connection.
    return 10005;
  }
  c->output_.append(reinterpret_cast<const char*>(data), length);
  if (sent) *sent = length;
  return 0;
}

std::uint32_t HrpcMemoryCarrier::peerAddress(void* ctx) { return static_cast<HrpcMemoryCarrier*>(ctx)->peer_; }

void HrpcMemoryCarrier::shutdown(void* ctx) { static_cast<HrpcMemoryCarrier*>(ctx)->shutDown_ = true; }
