// Round trip of a 64-byte echo through the reactor, with 1 and 50 loopback clients at once.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "osxLog.h"
#include "osxNet.h"

namespace {

void echo(osxHANDLE h, void*&, unsigned char* data, unsigned long n) { osxSocketSend(h, data, n); }

// A loopback port that was free a moment ago (never a fixed one: tests run beside benchmarks).
int freePort() {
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

int echoPort() {
  static EchoServer server;
  return server.port();
}

int connectTo(int port) {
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

}  // namespace

static void BM_ReactorEchoRoundTrip(benchmark::State& state) {
  const int port = echoPort();
  const int fd = port > 0 ? connectTo(port) : -1;
  if (fd < 0) {
    state.SkipWithError("no echo port");
    return;
  }
  char out[64] = {}, in[64];
  for (auto _ : state) {
    if (::send(fd, out, sizeof(out), MSG_NOSIGNAL) != sizeof(out)) {
      state.SkipWithError("send failed");
      break;
    }
    size_t got = 0;
    while (got < sizeof(in)) {
      const ssize_t r = ::recv(fd, in + got, sizeof(in) - got, 0);
      if (r <= 0) break;
      got += static_cast<size_t>(r);
    }
    if (got != sizeof(in)) {
      state.SkipWithError("echo incomplete");
      break;
    }
  }
  ::close(fd);
}
BENCHMARK(BM_ReactorEchoRoundTrip)->Threads(1)->Threads(50)->UseRealTime();
