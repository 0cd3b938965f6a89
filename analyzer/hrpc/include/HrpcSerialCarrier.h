#pragma once
// The serial carrier: a logical port on a serial link line. Frames the session writes go to the
// line's send queue (one queued message, one data frame on the wire); frames the line has checked and
// routed to this connection type arrive in the carrier's own input queue, one message each.
#include <cstdint>
#include <vector>

#include "HserLine.h"
#include "hrpc.h"

class HrpcSerialCarrier {
 public:
  static const HrpcTransport kTransport;

  HrpcSerialCarrier() = default;
  ~HrpcSerialCarrier() { close(); }
  HrpcSerialCarrier(const HrpcSerialCarrier&) = delete;
  HrpcSerialCarrier& operator=(const HrpcSerialCarrier&) = delete;

  // Joins (or opens) the line of `port` and registers this connection type on it. 0, or
  // ERR_HRPC_CONNECT when the line, the input queue or a logical port cannot be had. The input queue's
  // read waits inWaitMs (frame sessions poll it; device sessions wait for the device's bytes).
  unsigned long open(HRPC_CONN type, unsigned port, unsigned retries, bool useSettings, unsigned timeoutMs,
                     bool rtsControl, int readSize, unsigned long inWaitMs = kPollMs);
  // Releases the logical port (the line closes with its last user) and the input queue.
  void close();
  // Drops what is left of the message being read (a frame that could not be taken whole).
  void discardPending() { pendingPos_ = pending_.size(); }
  // Bytes of the message being read are still to be taken.
  bool pendingLeft() const { return pendingPos_ < pending_.size(); }
  // Puts an empty message into the input queue: a reader waiting there returns at once.
  void wake();
  // Waits up to `waitMs` (0: until a message or wake()) for a message in the input queue and keeps it
  // for the next read; the session's lock is not held meanwhile. True when bytes wait to be read.
  // Only the task that reads the carrier calls it.
  bool awaitInput(unsigned long waitMs);
  xHSER* line() const { return line_; }
  int inDesc() const { return inDesc_; }
  int outDesc() const { return outDesc_; }

  static constexpr unsigned long kPollMs = 1;

 private:
  static long receive(void* ctx, unsigned char* buffer, std::size_t length);
  static long send(void* ctx, const unsigned char* data, std::size_t length, std::size_t* sent);
  static std::uint32_t peerAddress(void* ctx);
  static void shutdown(void* ctx);
  static bool linkDown(void* ctx);

  xHSER* line_ = nullptr;
  xHSER_PORT* port_ = nullptr;
  int inDesc_ = -1;
  int outDesc_ = -1;
  unsigned long inWaitMs_ = kPollMs;
  std::vector<unsigned char> pending_;
  std::size_t pendingPos_ = 0;
};
