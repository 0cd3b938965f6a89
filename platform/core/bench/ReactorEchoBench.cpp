// Round trip of a 64-byte echo through the reactor, with 1 and 50 loopback clients at once.
#include <benchmark/benchmark.h>

#include <sys/socket.h>
#include <unistd.h>

#include "EchoServer.h"

using benchecho::connectTo;
using benchecho::echoPort;

static void BM_ReactorEchoRoundTrip(benchmark::State& state) {
  // The first thread to get here starts the shared server; the others wait for that static's
  // initialisation and then read the same port.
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
    // TCP may deliver the echo in pieces, say 40 and then 24 bytes; a closed or failed connection
    // leaves got below 64.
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
