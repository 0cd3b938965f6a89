#pragma once
// Load generator of prebuilt requests over loopback TCP: each client sends one prebuilt request and
// reads its reply of known length, as fast as the server answers. Any request/reply protocol with
// fixed reply lengths can use it (the 6120 frames here; Modbus TCP beside it).
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <string>

namespace loadgen {

// Sends all bytes; false on failure.
inline bool sendAll(int fd, const std::string& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Reads exactly `length` bytes into `reply`; false when the peer ends first.
inline bool recvExactly(int fd, std::string& reply, std::size_t length) {
  reply.resize(length);
  std::size_t got = 0;
  while (got < length) {
    const ssize_t n = ::recv(fd, &reply[got], length - got, 0);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

inline bool roundTrip(int fd, const std::string& request, std::string& reply, std::size_t replyLength) {
  return sendAll(fd, request) && recvExactly(fd, reply, replyLength);
}

}  // namespace loadgen
