/*
 * Exchanges CAN frames with the kernel through a raw socket bound to can0. The constructor goes
 * through open, index lookup, bind and error filter in that order, and a failure before the filter
 * step leaves the socket closed. sendCANMessage and MsgRcv then convert between the program's
 * messages and the kernel's frame layout. Bus-off and transmit timeouts arrive as special frames
 * on the receive path and are passed to the error handler there.
 */
#include "SocketCANConnection.h"

#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace can {
namespace {

class KernelSockets : public SocketSource {
 public:
  int openSocket() override { return ::socket(kPfCan, SOCK_RAW, kCanRaw); }
  int interfaceIndex(int sock, const char* name) override {
    ifreq ifr{};
    // The structure starts zeroed and the copy stops one byte short, so the name always ends in a
    // zero byte.
    std::strncpy(ifr.ifr_name, name, IFNAMSIZ - 1);
    if (::ioctl(sock, SIOCGIFINDEX, &ifr) < 0) return -1;
    return ifr.ifr_ifindex;
  }
  int bindTo(int sock, const RawAddress& address) override {
    return ::bind(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address);
  }
  int setErrorFilter(int sock, std::uint32_t mask) override {
    return ::setsockopt(sock, kSolCanRaw, kCanRawErrFilter, &mask, sizeof mask);
  }
  ssize_t readFrame(int sock, RawFrame& frame) override { return ::read(sock, &frame, sizeof frame); }
  ssize_t writeFrame(int sock, const RawFrame& frame) override { return ::write(sock, &frame, sizeof frame); }
  void closeSocket(int sock) override { ::close(sock); }
};

}  // namespace

SocketSource& kernelSockets() {
  // Built on first use, so it is ready even when a connection is created during static
  // initialisation.
  static KernelSockets sockets;
  return sockets;
}

}  // namespace can

// Each failure path sets sock back to -1 after closing it, which makes isOpen false and keeps the
// destructor from closing the descriptor twice.
SocketCANConnection::SocketCANConnection(can::SocketSource& src, CANErrorHandler* handler) : source(src) {
  errorHandler = handler;
  sock = source.openSocket();
  if (sock < 0) {
    can::consoleErr("creation of can-socket did not succeed");
    handleError(CAN_ERROR_INIT_FAILED);
    return;
  }
  addr.can_family = can::kPfCan;
  const int index = source.interfaceIndex(sock, "can0");
  if (index < 0) {
    can::consoleErr("ioctl on can-socket did not succeed");
    source.closeSocket(sock);
    sock = -1;
    handleError(CAN_ERROR_INIT_FAILED);
    return;
  }
  addr.can_ifindex = index;
  if (source.bindTo(sock, addr) < 0) {
    can::consoleErr("binding can-socket did not succeed");
    source.closeSocket(sock);
    sock = -1;
    handleError(CAN_ERROR_INIT_FAILED);
    return;
  }
  // A raw CAN socket delivers no error frames by default; the error branch in MsgRcv depends on
  // this mask.
  source.setErrorFilter(sock, can::kErrTxTimeout | can::kErrBusOff);
}

SocketCANConnection::~SocketCANConnection() {
  if (sock >= 0) source.closeSocket(sock);
}

void SocketCANConnection::sendCANMessage(CANMessage_t m) {
  // The frame is a member separate from recvframe, so sending and receiving may overlap, but two
  // tasks must not send at once.
  sendframe = can::RawFrame{};
  sendframe.can_id = static_cast<std::uint32_t>(m.canid);
  sendframe.can_dlc = 8;
  std::memcpy(sendframe.data, m.msg, 8);
  ssize_t n = source.writeFrame(sock, sendframe);
  // ENOBUFS means the transmit queue is full, which often passes quickly. One retry follows after
  // 5 ms, and a second failure is reported like any other.
  if (n < 0 && errno == ENOBUFS) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kRetryAfterNoBufferMs));
    n = source.writeFrame(sock, sendframe);
  }
  if (n != static_cast<ssize_t>(sizeof sendframe)) handleError(CAN_ERROR_SEND_FAILED);
}

CANMessage_t SocketCANConnection::MsgRcv() {
  CANMessage_t result;
  const ssize_t n = source.readFrame(sock, recvframe);
  if (n != static_cast<ssize_t>(sizeof recvframe)) {
    if (!readErrorHasOccurred) {
      // A short read sets no errno, so EIO stands in for it. Only the first failure is printed,
      // since a dead socket would repeat the line on every call.
      const int error = n < 0 ? errno : EIO;
      can::consoleErr(std::string("read from can-socket was not successful: ") + std::strerror(error));
      readErrorHasOccurred = true;
    }
    // A dead socket fails at once: pause so the receive task does not spin.
    std::this_thread::sleep_for(std::chrono::milliseconds(can::kFailedReceiveBackoffMs));
    return result;
  }
  const std::uint32_t id = recvframe.can_id;
  // The flag bits share the word with the identifier and must be masked off. For example,
  // 0x20000040 is an error frame of class 0x40, bus off, and returns no message.
  if (id & can::kEffFlag) {
    result.canid = static_cast<std::int32_t>(id & 0x1FFFFFFFu);
  } else if (id & can::kErrFlag) {
    const std::uint32_t errorClass = id & 0xFFu;
    if (errorClass == can::kErrBusOff) handleError(CAN_ERROR_BUS_ERROR);
    if (errorClass == can::kErrTxTimeout) handleError(CAN_ERROR_SEND_FAILED);
    return result;
  } else {
    result.canid = static_cast<std::int32_t>(id & 0x7FFu);
  }
  // The board link sends full data frames only: a remote request or a short frame carries no data.
  if ((id & can::kRtrFlag) || recvframe.can_dlc != 8) {
    // The identifier was already stored above, so it has to be cleared: a remote request
    // 0x40000123 would otherwise come out as an empty message with id 0x123.
    result.canid = 0;
    return result;
  }
  std::memcpy(result.msg, recvframe.data, 8);
  return result;
}
