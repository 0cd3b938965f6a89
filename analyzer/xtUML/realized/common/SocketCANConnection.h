#pragma once
// A raw SocketCAN socket on "can0" as a CAN connection. The system calls go through a small
// source, so tests can stand in for a kernel that has CAN.
#include <sys/types.h>

#include <cstdint>

#include "CANConnection.h"

namespace can {

// The kernel's CAN frame and address as the raw socket exchanges them (16 and 16 bytes).
struct RawFrame {
  std::uint32_t can_id = 0;
  std::uint8_t can_dlc = 0;
  std::uint8_t pad = 0;
  std::uint8_t res0 = 0;
  std::uint8_t res1 = 0;
  std::uint8_t data[8] = {};
};
static_assert(sizeof(RawFrame) == 16, "can_frame layout");

struct RawAddress {
  std::uint16_t can_family = 0;
  std::int32_t can_ifindex = 0;
  std::uint32_t rx_id = 0;
  std::uint32_t tx_id = 0;
};
static_assert(sizeof(RawAddress) == 16, "sockaddr_can layout");

constexpr int kPfCan = 29;
constexpr int kCanRaw = 1;
constexpr int kSolCanRaw = 101;
constexpr int kCanRawErrFilter = 2;
constexpr std::uint32_t kEffFlag = 0x80000000u;
constexpr std::uint32_t kRtrFlag = 0x40000000u;
constexpr std::uint32_t kErrFlag = 0x20000000u;
constexpr std::uint32_t kErrTxTimeout = 0x01;
constexpr std::uint32_t kErrBusOff = 0x40;

class SocketSource {
 public:
  virtual ~SocketSource() = default;
  virtual int openSocket() = 0;
  // The interface's index, or -1 (errno set).
  virtual int interfaceIndex(int sock, const char* name) = 0;
  virtual int bindTo(int sock, const RawAddress& address) = 0;
  virtual int setErrorFilter(int sock, std::uint32_t mask) = 0;
  virtual ssize_t readFrame(int sock, RawFrame& frame) = 0;
  virtual ssize_t writeFrame(int sock, const RawFrame& frame) = 0;
  virtual void closeSocket(int sock) = 0;
};

// The kernel's calls; the object lives for the program.
SocketSource& kernelSockets();

}  // namespace can

class SocketCANConnection : public CANConnection {
 public:
  static constexpr int kRetryAfterNoBufferMs = 5;

  explicit SocketCANConnection(can::SocketSource& source = can::kernelSockets(), CANErrorHandler* handler = nullptr);
  ~SocketCANConnection() override;
  SocketCANConnection(const SocketCANConnection&) = delete;
  SocketCANConnection& operator=(const SocketCANConnection&) = delete;

  void sendCANMessage(CANMessage_t m) override;
  CANMessage_t MsgRcv() override;
  bool isOpen() const { return sock >= 0; }

 private:
  can::SocketSource& source;
  int sock = -1;
  can::RawAddress addr;
  can::RawFrame sendframe;
  can::RawFrame recvframe;
  bool readErrorHasOccurred = false;
};
