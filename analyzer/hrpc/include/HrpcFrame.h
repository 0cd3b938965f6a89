#pragma once
// The remote-procedure frame: a 20-byte big-endian header (magic 0x87654321, connection type, handle,
// sequence 0, payload length) and the payload. One framing core for every carrier: bytes go in as
// they arrive, whole frames come out; it never touches a socket, queue or line.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr std::uint32_t HRPC_MAGIC = 0x87654321u;
constexpr std::size_t HRPC_HEADER_SIZE = 20;

struct HMSG_HDR {
  std::uint32_t ulMagicNumber;
  std::uint32_t ulConnectionType;
  std::uint32_t ulHandle;
  std::uint32_t ulSequenceNumber;
  std::uint32_t ulBytesToFollow;
};

// Writes the header in wire order (sequence number always 0).
void HrpcMsgHeaderHtoN(unsigned char* out, std::uint32_t connectionType, std::uint32_t handle,
                       std::uint32_t bytesToFollow);
HMSG_HDR HrpcMsgHeaderNtoH(const unsigned char* in);

// Assembles frames from a byte stream. Holds at most one frame of the largest payload it accepts.
class HrpcFrameAssembler {
 public:
  enum class Result {
    Frame,       // a whole frame: header() and payload() describe it until the next call
    Sync,        // bytes that cannot start a frame were dropped
    TooLarge,    // a header announced more than the limit; the header was dropped, its payload not
    Incomplete,  // more bytes are needed
  };

  explicit HrpcFrameAssembler(std::size_t maxPayload);

  // Free room for arriving bytes; commit() says how many were written there.
  unsigned char* space();
  std::size_t spaceLeft();
  void commit(std::size_t n);
  // Copies what fits; returns the count taken.
  std::size_t append(const unsigned char* data, std::size_t n);

  // The next result. A frame whose payload exceeds `limit` (at most the constructor's maximum) is TooLarge.
  // A mismatch inside the magic number drops the bytes matched so far and the mismatching byte,
  // unless that byte is itself 0x87: the match starts again there.
  Result next(std::size_t limit);
  Result next() { return next(maxPayload_); }

  const HMSG_HDR& header() const { return header_; }
  const unsigned char* payload() const { return buffer_.data() + start_ + HRPC_HEADER_SIZE; }
  std::size_t payloadSize() const { return header_.ulBytesToFollow; }

  // Bytes held that do not make a whole frame yet.
  bool partial() const { return end_ > start_ + pendingDrop_; }
  void clear();

 private:
  void dropConsumed();

  std::size_t maxPayload_;
  std::vector<unsigned char> buffer_;
  std::size_t start_ = 0;
  std::size_t end_ = 0;
  std::size_t pendingDrop_ = 0;  // the frame handed out last, dropped at the next call
  HMSG_HDR header_{};
};
