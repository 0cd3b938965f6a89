// A 1.92 MB CHROM.DAT through the client library both ways on loopback (3750 block round trips), beside
// a plain TCP copy of the same bytes through an echo server; and the p99 of a 6120 ReadParam, alone and
// while copies run on the server's reactor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnalyzerClient.h"
#include "BenchRun.h"
#include "ChildProcess.h"
#include "EchoServer.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
// A whole number of blocks: 1920000 / 512 = 3750, with no short block at the end.
constexpr std::size_t kFileSize = 1920000;

// The root and the ports are declared ahead of the server, so they exist before the child starts
// and are destroyed after it.
struct Peer {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  std::unique_ptr<testsupport::ChildProcess> server;
  std::string local, back;
  unsigned long handle = 0;
  // Order matters: the server starts on a prepared folder, and the client side waits for its ready
  // line before it connects.
  Peer() {
    root.prepare("/var/halvex/x");
    local = root.prepare("/pc/CHROM.DAT");
    back = root.path("/pc/BACK.DAT");
    std::string content(kFileSize, '\0');
    // Byte i is i * 7 modulo 256, so i = 37 gives 259 - 256 = 3. As 7 is odd, the pattern runs
    // through all 256 byte values before it repeats.
    for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
    FILE* f = std::fopen(local.c_str(), "wb");
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
    server = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("RfileServerPeer"), "inst"});
    server->waitForOutput("ready", 10s);
    startupGC(1, 0x0100007F, 0, 0, 1, nullptr);
    char name[] = "bench", credential[] = "";
    EstablishConnection(1, name, credential, &handle);
  }
  // Runs at program exit, since peer() holds a static. The client gives up its connection before
  // the server is told to end.
  ~Peer() {
    BreakConnection(handle);
    shutdownGC();
    server->writeStdin("end\n");
    server->wait(10s);
  }
};

// Built on the first call and shared by the benchmarks that call it; a run of the plain TCP copy
// alone starts no server.
Peer& peer() {
  static Peer p;
  return p;
}

void BM_RfileCopyToAnalyzer(benchmark::State& state) {
  std::string local = peer().local, remote = "CHROM.DAT";
  for (auto _ : state) {
    if (RFILECopy(&local[0], &remote[0], 1) != 0) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
// Wall time, because much of the work happens in the server process, which the CPU time of this
// thread would leave out.
BENCHMARK(BM_RfileCopyToAnalyzer)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RfileCopyFromAnalyzer(benchmark::State& state) {
  std::string back = peer().back, remote = "CHROM.DAT", local = peer().local;
  // Puts the file on the server outside the timed loop, so this benchmark does not depend on the
  // other one having run first.
  RFILECopy(&local[0], &remote[0], 1);
  for (auto _ : state) {
    if (RFILECopy(&back[0], &remote[0], 2) != 0) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_RfileCopyFromAnalyzer)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes there and back through a bare echo server, 64 KiB at a time.
void BM_PlainTcpCopyBothWays(benchmark::State& state) {
  const int fd = benchecho::connectTo(benchecho::echoPort());
  std::vector<char> out(65536, 'x'), in(65536);
  for (auto _ : state) {
    // 1920000 bytes take 30 rounds: 29 of 65536 bytes and a last one of 19456.
    for (std::size_t done = 0; done < kFileSize; done += out.size()) {
      const std::size_t n = std::min(out.size(), kFileSize - done);
      ::send(fd, out.data(), n, 0);
      std::size_t got = 0;
      // recv may return only part of a chunk, so it is repeated until n bytes are back; the next
      // chunk goes out after that.
      while (got < n) {
        const ssize_t r = ::recv(fd, in.data() + got, n - got, 0);
        if (r <= 0) break;
        got += static_cast<std::size_t>(r);
      }
    }
  }
  ::close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_PlainTcpCopyBothWays)->Unit(benchmark::kMillisecond)->UseRealTime();

// ReadParam latencies (µs) of `calls` calls, p50 and p99 as counters.
void readParamLatency(benchmark::State& state, bool copying) {
  std::atomic<bool> stop{false};
  std::thread copier;
  if (copying) {
    copier = std::thread([&stop] {
      std::string local = peer().local, remote = "COPY.DAT";
      while (!stop) RFILECopy(&local[0], &remote[0], 1);
    });
    std::this_thread::sleep_for(50ms);
  }
  std::vector<double> us;
  for (auto _ : state) {
    double real = 0;
    long integer = 0;
    const auto t0 = std::chrono::steady_clock::now();
    if (ReadParam(peer().handle, 0, 0, 0, 104, &real, &integer) != 0) state.SkipWithError("ReadParam failed");
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  // The copier holds stop by reference, so it must be joined before this function returns. The
  // join waits for the copy in progress.
  stop = true;
  if (copier.joinable()) copier.join();
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["p50_us"] = us[us.size() / 2];
    // Index into the sorted samples: 2000 of them give 1980, with 19 above it; 20 give 19, which
    // is simply the slowest call.
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
}
void BM_ReadParamAlone(benchmark::State& state) { readParamLatency(state, false); }
void BM_ReadParamWhileCopying(benchmark::State& state) { readParamLatency(state, true); }
// Enough calls for a p99 in the full run.
BENCHMARK(BM_ReadParamAlone)->Iterations(testsupport::fullOrSmoke(2000, 20))->UseRealTime();
BENCHMARK(BM_ReadParamWhileCopying)->Iterations(testsupport::fullOrSmoke(2000, 20))->UseRealTime();

}  // namespace
