/*
 * Joins a session to a serial line through two message queues, one for input that the carrier
 * opens itself and one for output that the line provides. open() must succeed before bytes can
 * move, and close() undoes it. Queue messages arrive whole while the session reads in pieces, so
 * receive() and awaitInput() share a buffer of pending bytes and a read position.
 */
#include "HrpcSerialCarrier.h"

#include "MessageQueue.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "HrpcFrame.h"
#include "HserLink.h"
#include "commIf.h"

const HrpcTransport HrpcSerialCarrier::kTransport = {"serial",
                                                     HRPC_PHY_SERIAL,
                                                     HrpcSerialCarrier::receive,
                                                     HrpcSerialCarrier::send,
                                                     HrpcSerialCarrier::peerAddress,
                                                     HrpcSerialCarrier::shutdown,
                                                     HrpcSerialCarrier::linkDown};

// Starts by closing any earlier line, so a carrier can be reopened. The input queue must exist
// before HSEROpen, which is given its descriptor.
unsigned long HrpcSerialCarrier::open(HRPC_CONN type, unsigned port, unsigned retries, bool useSettings,
                                      unsigned timeoutMs, bool rtsControl, int readSize, unsigned long inWaitMs) {
  close();
  if (readSize < 0) return ERR_HRPC_CONNECT;
  inDesc_ = hrpcOpenMessageQueue("hrpc_serial", (static_cast<unsigned long>(readSize) + HRPC_HEADER_SIZE) * 55, 50,
                                 inWaitMs);
  if (inDesc_ < 0) return ERR_HRPC_CONNECT;
  inWaitMs_ = inWaitMs;
  line_ = HSERConstructMultiple(port, 0, retries, useSettings, timeoutMs, rtsControl);
  if (line_ == nullptr || HSEROpen(line_, type, inDesc_, &port_) != 0) {
    // After a failure everything is back in the closed state, so a later close() does not free
    // anything twice.
    if (line_ != nullptr) HSERDestruct(line_);
    line_ = nullptr;
    port_ = nullptr;
    commIfClose(inDesc_);
    inDesc_ = -1;
    return ERR_HRPC_CONNECT;
  }
  HSEROutDescGet(line_, &outDesc_);
  pending_.assign(HSER_MAX_BODY, 0);
  // A position equal to the size means that nothing is pending; the next receive() then reads the
  // queue.
  pendingPos_ = pending_.size();
  return 0;
}

void HrpcSerialCarrier::close() {
  // The logical port goes first: the line stops forwarding into the queue before it closes.
  if (port_ != nullptr) HSERClose(port_);
  port_ = nullptr;
  line_ = nullptr;
  outDesc_ = -1;
  if (inDesc_ >= 0) commIfClose(inDesc_);
  inDesc_ = -1;
}

// A zero-length message ends a wait on the input queue without delivering data: receive() turns it
// into -1 and awaitInput() into false.
void HrpcSerialCarrier::wake() {
  if (inDesc_ < 0) return;
  unsigned char none = 0;
  unsigned long n = 0;
  commIfWrite(inDesc_, &none, 0, &n);
}

// Waits up to waitMs for input and keeps the message for receive() to hand out. Bytes already
// pending answer at once, without touching the queue.
bool HrpcSerialCarrier::awaitInput(unsigned long waitMs) {
  if (pendingLeft()) return true;
  if (inDesc_ < 0) return false;
  commIfIoctl(inDesc_, COMMIF_MSG_SET_TIMEOUT, reinterpret_cast<void*>(static_cast<std::uintptr_t>(waitMs)));
  pending_.resize(HSER_MAX_BODY);
  unsigned long n = 0;
  const unsigned long rc = commIfRead(inDesc_, pending_.data(), pending_.size(), &n);
  // Restores the wait chosen in open(); otherwise later receive() calls would use this call's
  // timeout.
  commIfIoctl(inDesc_, COMMIF_MSG_SET_TIMEOUT, reinterpret_cast<void*>(static_cast<std::uintptr_t>(inWaitMs_)));
  if (rc != 0 || n == 0) {
    pendingPos_ = pending_.size();
    return false;
  }
  pending_.resize(n);
  pendingPos_ = 0;
  return true;
}

// Returns a byte count, -1 when nothing came in time, and 0 or -2 when the queue is closed or
// failed; msgRead marks the link down for the last two.
long HrpcSerialCarrier::receive(void* ctx, unsigned char* buffer, std::size_t length) {
  auto* c = static_cast<HrpcSerialCarrier*>(ctx);
  if (c->inDesc_ < 0) return 0;
  if (c->pendingPos_ >= c->pending_.size()) {
    c->pending_.resize(HSER_MAX_BODY);
    unsigned long n = 0;
    const unsigned long rc = commIfRead(c->inDesc_, c->pending_.data(), c->pending_.size(), &n);
    if (rc == COMMIF_ERR_TIMEOUT || (rc == 0 && n == 0)) {
      c->pendingPos_ = c->pending_.size();
      return -1;
    }
    if (rc != 0) return -2;
    c->pending_.resize(n);
    c->pendingPos_ = 0;
  }
  // A 100-byte message read with room for 60 gives 60 now and 40 on the next call, which does not
  // read the queue.
  const std::size_t n = std::min(length, c->pending_.size() - c->pendingPos_);
  std::memcpy(buffer, c->pending_.data() + c->pendingPos_, n);
  c->pendingPos_ += n;
  return static_cast<long>(n);
}

long HrpcSerialCarrier::send(void* ctx, const unsigned char* data, std::size_t length, std::size_t* sent) {
  auto* c = static_cast<HrpcSerialCarrier*>(ctx);
  if (sent) *sent = 0;
  if (c->outDesc_ < 0) return 10005;
  // The line sends at most one body per data frame.
  if (length > HSER_MAX_BODY) return ERR_HRPC_MESSAGE_TOO_LARGE;
  unsigned long n = 0;
  const unsigned long rc = commIfWrite(c->outDesc_, const_cast<unsigned char*>(data), length, &n);
  if (sent) *sent = n;
  return static_cast<long>(rc);
}

std::uint32_t HrpcSerialCarrier::peerAddress(void*) { return 0; }

void HrpcSerialCarrier::shutdown(void*) {}

bool HrpcSerialCarrier::linkDown(void* ctx) { return HSERLinkDownCheck(static_cast<HrpcSerialCarrier*>(ctx)->line_); }
