// Queue send/receive pairs of the client port layer beside libPlatformLayer's, descriptor open and
// close, and one ping to the loopback address.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "ClientPort.h"
#include "osxMessage.h"

namespace cp = clientport;

namespace {

// One queue of each kind for the whole run, made before any benchmark thread uses it.
osxHANDLE portQueue() {
  static osxHANDLE q = [] {
    osxHANDLE h = nullptr;
    cp::osxMsgQueueInit(1 << 20, 1024, &h, "bench");
    return h;
  }();
  return q;
}

osxHANDLE platformQueue() {
  static osxHANDLE q = [] {
    osxHANDLE h = nullptr;
    osxMsgQueueInit(1 << 20, 1024, &h, "bench");
    return h;
  }();
  return q;
}

void PortQueuePair(benchmark::State& state) {
  const unsigned long size = static_cast<unsigned long>(state.range(0));
  osxHANDLE q = portQueue();
  std::vector<unsigned char> msg(size, 0x5A), buf(size);
  for (auto _ : state) {
    while (cp::osxMsgSend(q, msg.data(), size) != 0) {
    }
    unsigned long n = 0;
    cp::osxMsgRecv(q, buf.data(), size, &n, 1000);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(PortQueuePair)->Arg(10)->Arg(5000)->Threads(1)->Threads(4)->UseRealTime();

void PlatformQueuePair(benchmark::State& state) {
  const unsigned long size = static_cast<unsigned long>(state.range(0));
  osxHANDLE q = platformQueue();
  std::vector<unsigned char> msg(size, 0x5A), buf(size);
  for (auto _ : state) {
    osxMsgSend(q, msg.data(), size, nullptr);
    unsigned long n = 0;
    osxMsgRecv(q, buf.data(), size, &n, 1000);
    benchmark::DoNotOptimize(n);
  }
}
BENCHMARK(PlatformQueuePair)->Arg(10)->Arg(5000)->Threads(1)->Threads(4)->UseRealTime();

void DescriptorOpenClose(benchmark::State& state) {
  commIfDevParams_t p{};
  p.devType = eVGA;
  for (auto _ : state) {
    int d = -1;
    cp::commIfOpen(&d, &p, "con");
    cp::commIfClose(d);
  }
}
BENCHMARK(DescriptorOpenClose);

void PingLoopbackOnce(benchmark::State& state) {
  std::unique_ptr<cp::IcmpSocket> probe(cp::openIcmpSocket());
  if (!probe) {
    state.SkipWithError("no ICMP socket may be opened here");
    return;
  }
  cp::logSwitch(false);
  for (auto _ : state) benchmark::DoNotOptimize(cp::ping("127.0.0.1", 1, 500));
}
BENCHMARK(PingLoopbackOnce)->Unit(benchmark::kMicrosecond);

}  // namespace
