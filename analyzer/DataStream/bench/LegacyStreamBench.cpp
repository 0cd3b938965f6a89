// The legacy data stream's encoding: one point to its 6- or 8-byte message.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include "BenchRun.h"
#include "ChildProcess.h"
#include "PtyLink.h"
#include "DataStream.h"
#include "IpParams.h"
#include "LegacyDataStream.h"
#include "LegacySerialLine.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "TempRoot.h"

namespace {

// Both encoding benchmarks run this loop and differ only in `synchronised`. Channel 2 carries the
// negated value of channel 1, so a pass encodes one value of each sign: first -70000 and 70000,
// then -69963 and 69963.
void encode(benchmark::State& state, bool synchronised) {
  chanData_t p{};
  legacyds::Scaling s;
  // Channel 1 keeps range 1, so the two channels are encoded with different settings.
  s.range[1] = 10;
  std::uint8_t counter = 0;
  std::int32_t v = -70000;
  for (auto _ : state) {
    p.ichan1data = v;
    p.ichan2data = -v;
    // `DoNotOptimize` keeps the unused message from being optimised away. The 8-bit counter wraps
    // from 255 to 0.
    benchmark::DoNotOptimize(legacyds::buildMessage(p, s, synchronised, counter++));
    v += 37;
  }
}

void BM_LegacyPointUnsynchronised(benchmark::State& state) { encode(state, false); }
BENCHMARK(BM_LegacyPointUnsynchronised);

void BM_LegacyPointSynchronised(benchmark::State& state) { encode(state, true); }
BENCHMARK(BM_LegacyPointSynchronised);

}  // namespace

// From a point's arrival in the run buffer to its message in the line's answer queue, with the
// line open on a pseudo-terminal whose far end a thread drains as fast as the bytes come.
namespace {

// Brings up the whole serial path once, then times single points by watching the count of posted
// answers change.
void BM_LegacyPointToQueue(benchmark::State& state) {
  using namespace std::chrono_literals;
  testsupport::TempRoot root;
  testsupport::makeDirs(root.path("/dev"));
  const std::string peer = root.dir() + "/peer";
  testsupport::PtyLink socat(root.path("/dev/com1"), peer);
  InitConnectionPool();
  psstandin::reset();
  IpParamsSerialProtocolChoiceSet(eFinch);
  DataStreamServiceInit();
  DataStreamBufferReset();
  legacyds::reset();
  xDS_t* session = DataStreamSessionAlloc();
  session->bPersistent = true;
  std::atomic<bool> ready{true};
  if (DataStreamLegacyStart(session) != 0 ||
      InstLegacySerialStart(1, eFinch, &ready, [](const std::string&) { return false; }) != 0) {
    state.SkipWithError("legacy line did not start");
    return;
  }
  // `O_NOCTTY` keeps the pseudo-terminal from becoming this process's controlling terminal.
  const int fd = ::open(peer.c_str(), O_RDWR | O_NOCTTY);
  std::atomic<bool> stop{false};
  // The 50 ms poll limit lets the thread notice `stop` even when no bytes come, so the join below
  // cannot hang on a silent line.
  std::thread drain([&] {
    char buf[256];
    while (!stop) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0) (void)!::read(fd, buf, sizeof buf);
    }
  });
  (void)!::write(fd, "B", 1);
  // The letter B starts the analysis in another task, so wait up to 300 x 10 ms = 3 s for it.
  for (int i = 0; i < 300 && !legacyds::running(); ++i) std::this_thread::sleep_for(10ms);
  DataStreamStartRun();
  double worst = 0;
  for (auto _ : state) {
    // The count must be read before the point is stored: read afterwards, it could already include
    // this point's post, and the loop below would wait for one that never comes.
    const std::uint64_t before = LegacyAnswerPosts();
    const auto t0 = std::chrono::steady_clock::now();
    DataStreamAcceptData(1.0, true, -1.0, true, 0, false, 0, false);
    while (LegacyAnswerPosts() == before) std::this_thread::yield();
    const double us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
    worst = std::max(worst, us);
    // The library takes seconds: 250 us is passed as 0.00025.
    state.SetIterationTime(us / 1e6);
  }
  state.counters["worst_us"] = worst;
  stop = true;
  // The thread uses `fd`, so it is joined before the descriptor is closed.
  drain.join();
  ::close(fd);
  InstLegacySerialStop();
  // The legacy tasks run on `session` until this stop, so the session is freed only afterwards.
  DataStreamLegacyStop();
  DataStreamSessionFree(session);
  IpParamsSerialProtocolChoiceSet(eOsprey);
  legacyds::reset();
  psstandin::reset();
}
// Manual time counts only the span set in the loop, not the bookkeeping around it.
BENCHMARK(BM_LegacyPointToQueue)
    ->UseManualTime()
    ->Iterations(testsupport::fullOrSmoke(200, 5))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
