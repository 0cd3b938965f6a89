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

void runReactor() { osxRunReactor(); }

// One echo port for the whole program, served by one reactor thread.
int echoPort() {
  static int port = [] {
    OSX_Reactor::instance()->initReactor();
    osxHANDLE handle = nullptr;
    for (int p = 40000; p < 40100; ++p) {
      if (osxRegisterPort(handle, p, nullptr, nullptr, echo, nullptr, nullptr, true) == 0) {
        std::thread(runReactor).detach();
        return p;
      }
    }
    return -1;
  }();
  return port;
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
