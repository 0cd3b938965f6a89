// Serial link throughput: encoding, frames received over a pseudo-terminal line, and sending an
// escaped frame byte by byte against one write.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <limits>
#include <mutex>
#include <random>
#include <thread>
#include <unistd.h>
#include <vector>

#include "BenchRun.h"
#include "CommTestSupport.h"
#include "HrpcFrame.h"
#include "HserLine.h"
#include "HserLink.h"
#include "TempRoot.h"
#include "commIf.h"

namespace {

std::vector<unsigned char> randomBody(std::size_t payload) {
  std::mt19937 gen(3);
  std::vector<unsigned char> b(HRPC_HEADER_SIZE + payload);
  for (auto& c : b) c = static_cast<unsigned char>(gen());
  HrpcMsgHeaderHtoN(b.data(), 1, 1, static_cast<std::uint32_t>(payload));
  return b;
}

void BM_EncodeAndReceive(benchmark::State& state) {
  const auto body = randomBody(static_cast<std::size_t>(state.range(0)) - HRPC_HEADER_SIZE);
  std::size_t wire = 0;
  HserReceiver rx;
  for (auto _ : state) {
    const auto bytes = hserEncodeData(7, body.data(), body.size());
    wire = bytes.size();
    for (unsigned char c : bytes) rx.feed(c);
    benchmark::DoNotOptimize(rx.body().data());
  }
  state.counters["wire_bytes_per_frame"] = static_cast<double>(wire);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EncodeAndReceive)->Arg(24)->Arg(3232);

eSerialProtocol_t osprey() { return eOsprey; }

// Frames from the peer through the line's receive task into a session queue, each one ACKed. Each frame
// carries its own sequence number in its payload too: a frame with the body of the one before is taken
// for a repetition after a lost ACK and is answered but not forwarded.
void BM_PtyLineReceive(benchmark::State& state) {
  testsupport::TempRoot root;
  PtyPair pty;
  testsupport::makeDirs(root.path("/dev"));
  if (::symlink(pty.path().c_str(), root.path("/dev/com1").c_str()) != 0) {
    state.SkipWithError("no pty link");
    return;
  }
  HSERProtocolSourceSet(&osprey);
  xHSER* line = HSERConstructMultiple(1, 115200, 5, true, 1000, false);
  commIfDevParams_t q{};
  q.devType = eMSG;
  q.u.msgParams.size = 1000000;
  q.u.msgParams.timeOut = 2000;
  int queue = -1;
  commIfOpen(&queue, &q, "bench");
  xHSER_PORT* port = nullptr;
  HSEROpen(line, 1, queue, &port);
  pty.read(2, 500);  // the line's first ping
  auto body = randomBody(static_cast<std::size_t>(state.range(0)) - HRPC_HEADER_SIZE);
  std::vector<unsigned char> buf(6000);
  unsigned char seq = 0;
  std::size_t wire = 0;
  for (auto _ : state) {
    body[HRPC_HEADER_SIZE] = ++seq;
    const auto bytes = hserEncodeData(seq, body.data(), body.size());
    wire = bytes.size();
    pty.write(std::string(bytes.begin(), bytes.end()));
    unsigned long n = 0;
    commIfRead(queue, buf.data(), buf.size(), &n);
    pty.read(2, 100);
  }
  state.counters["wire_bytes_per_frame"] = static_cast<double>(wire);
  state.SetItemsProcessed(state.iterations());
  HSERClose(port);
  commIfClose(queue);
  HSERProtocolSourceSet(nullptr);
}
BENCHMARK(BM_PtyLineReceive)->Arg(24)->Arg(3232)->UseRealTime()->Apply(testsupport::onePassWhenSmoke);

// A platform serial descriptor on the pty's slave side, or -1.
int openSerial(const PtyPair& pty) {
  commIfDevParams_t p{};
  p.devType = eSERIAL;
  auto& s = p.u.serialParams;
  s.portNum = COMMIF_PORT_BY_PATH;
  s.timeout = 1000;
  s.BaudRate = 115200;
  s.ByteSize = 8;
  std::snprintf(s.path, sizeof s.path, "%s", pty.path().c_str());
  int desc = -1;
  return commIfOpen(&desc, &p, "bench_serial") == 0 ? desc : -1;
}

void writeFrame(int desc, std::vector<unsigned char>& bytes, bool bytewise) {
  unsigned long n = 0;
  if (bytewise) {
    for (auto& c : bytes) commIfWrite(desc, &c, 1, &n);
  } else {
    commIfWrite(desc, bytes.data(), bytes.size(), &n);
  }
}

// One platform write per wire byte against one write of the same escaped frame.
void BM_PtyWrite(benchmark::State& state) {
  PtyPair pty;
  const int desc = openSerial(pty);
  if (desc < 0) {
    state.SkipWithError("no serial descriptor");
    return;
  }
  std::atomic<bool> stop{false};
  std::thread drain([&] {
    while (!stop) pty.read(65536, 20);
  });
  const auto body = randomBody(static_cast<std::size_t>(state.range(0)) - HRPC_HEADER_SIZE);
  auto bytes = hserEncodeData(1, body.data(), body.size());
  const bool bytewise = state.range(1) != 0;
  for (auto _ : state) writeFrame(desc, bytes, bytewise);
  stop = true;
  drain.join();
  commIfClose(desc);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_PtyWrite)->Args({24, 1})->Args({24, 0})->Args({3232, 1})->Args({3232, 0})->UseRealTime();

// Time for line B to send an ACK while line A keeps sending 3232-byte frames: each line under its own
// send lock (arg 0 = 0, what the link does) against one lock for every line (arg 0 = 1). Arg 1 = 1
// sends line A's frames one byte per write. A pty has no baud rate, so the wait under the shared lock
// is the frame's write time here; at 115200 it grows towards the frame's time on the wire. The shared
// lock is not fair: line A may take it again and again before B gets it, so the smoke run lets A send
// a few frames only.
void BM_AckBehindLongFrame(benchmark::State& state) {
  const bool shared = state.range(0) != 0;
  const bool bytewise = state.range(1) != 0;
  PtyPair ptyA, ptyB;
  const int descA = openSerial(ptyA);
  const int descB = openSerial(ptyB);
  if (descA < 0 || descB < 0) {
    state.SkipWithError("no serial descriptor");
    return;
  }
  std::mutex layerLock, lockA, lockB;
  // The drains stop after line A: a write into a full pty would block for good.
  std::atomic<bool> stop{false}, stopDrains{false};
  std::thread drainA([&] {
    while (!stopDrains) ptyA.read(65536, 20);
  });
  std::thread drainB([&] {
    while (!stopDrains) ptyB.read(65536, 20);
  });
  const auto body = randomBody(3232 - HRPC_HEADER_SIZE);
  auto frame = hserEncodeData(1, body.data(), body.size());
  const long framesOfA = testsupport::fullOrSmoke(std::numeric_limits<long>::max(), 4L);
  std::thread lineA([&] {
    for (long k = 0; k < framesOfA && !stop; ++k) {
      std::lock_guard<std::mutex> lock(shared ? layerLock : lockA);
      writeFrame(descA, frame, bytewise);
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  unsigned char seq = 0;
  std::chrono::steady_clock::duration worst{};
  for (auto _ : state) {
    auto ack = hserEncodeControl(HSER_ACK, ++seq);
    const auto start = std::chrono::steady_clock::now();
    {
      std::lock_guard<std::mutex> lock(shared ? layerLock : lockB);
      writeFrame(descB, ack, false);
    }
    worst = std::max(worst, std::chrono::steady_clock::now() - start);
  }
  state.counters["worst_ack_us"] = std::chrono::duration<double, std::micro>(worst).count();
  stop = true;
  lineA.join();
  stopDrains = true;
  drainA.join();
  drainB.join();
  commIfClose(descA);
  commIfClose(descB);
}
BENCHMARK(BM_AckBehindLongFrame)
    ->ArgNames({"shared_lock", "bytewise"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->UseRealTime();

}  // namespace
