#pragma once
// A loopback echo port served by the platform reactor, for benchmarks that compare a server's round
// trip with the bare transport's. One per program; its reactor thread is stopped before exit.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ace/SOCK_Stream.h>

#include <thread>

#include "osxLog.h"
#include "osxNet.h"

namespace benchecho {

// Without delay: an echo sent in pieces (reads of at most 2048 bytes) must not wait for a delayed ACK.
inline void echo(osxHANDLE h, void*&, unsigned char* data, unsigned long n) {
  int one = 1;
  static_cast<ACE_SOCK_Stream*>(h)->set_option(IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  osxSocketSend(h, data, n);
}

// A loopback port that was free a moment ago (never a fixed one: tests run beside benchmarks).
inline int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof(addr);
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

// One echo port for the whole program, served by one reactor thread that is stopped and joined
// before the program ends (a reactor thread still running at exit crashes the teardown).
class EchoServer {
 public:
  EchoServer() {
    OSX_Reactor::instance()->initReactor();
    for (int attempt = 0; attempt < 20 && port_ < 0; ++attempt) {
      const int p = freePort();
      if (p > 0 && osxRegisterPort(handle_, p, nullptr, nullptr, echo, nullptr, nullptr, true) == 0) port_ = p;
    }
    if (port_ > 0) reactor_ = std::thread([] { osxRunReactor(); });
  }
  ~EchoServer() {
    if (reactor_.joinable()) {
      osxStopReactor();
      reactor_.join();
    }
    if (handle_ != nullptr) osxUnregisterPort(handle_);
  }
  int port() const { return port_; }

 private:
  osxHANDLE handle_ = nullptr;
  int port_ = -1;
  std::thread reactor_;
};

inline int echoPort() {
  static EchoServer server;
  return server.port();
}

inline int connectTo(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0) {
    ::close(fd);
    return -1;
  }
  int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
  return fd;
}

}  // namespace benchecho
