// The data-stream client's costs: DataStreamRead per point, the read task's decode and ring store per
// 50-point message (fed through a socket pair), and a whole 120000-point catch-up from the analyser's
// own server through the library to the last DataStreamRead, over TCP, and N points of a run over a serial
// link line (a socat pseudo-terminal pair, so no baud-rate limit) from store to the last DataStreamRead.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "AnalyzerClient.h"
#include "BenchRun.h"
#include "ChildProcess.h"
#include "DataStreamClientSeam.h"
#include "HrpcWire.h"
#include "LinkPing.h"
#include "PortRange.h"
#include "PtyLink.h"
#include "TempRoot.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
constexpr long kLoopback = 0x0100007F;

std::vector<unsigned char> frame(std::uint32_t service, std::uint32_t sequence, std::size_t body) {
  std::vector<unsigned char> f(20 + 20 + body, 0);
  hrpcwire::putBE32(f.data(), 0x87654321u);
  hrpcwire::putBE32(f.data() + 4, 2);
  hrpcwire::putBE32(f.data() + 16, static_cast<std::uint32_t>(20 + body));
  hrpcwire::putBE32(f.data() + 28, service);
  hrpcwire::putBE32(f.data() + 32, sequence);
  hrpcwire::putBE32(f.data() + 36, static_cast<std::uint32_t>(body));
  return f;
}

std::vector<unsigned char> dataMessage(std::uint32_t first) {
  std::vector<unsigned char> f = frame(20, 0, 1002);
  f[40] = 0;
  f[41] = 50;
  for (std::uint32_t i = 0; i < 50; ++i) {
    unsigned char* p = f.data() + 42 + 20 * i;
    for (int c = 0; c < 4; ++c) hrpcwire::putBE32(p + 4 * c, first + i);
    hrpcwire::putBE32(p + 16, ((first + i) & 0xFFFFFFu) | (0xFu << 24));
  }
  return f;
}

bool writeAll(int fd, const std::vector<unsigned char>& bytes) {
  return ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

// A connection over a socket pair whose far end this process plays.
struct Pair {
  int server = -1;
  unsigned long handle = 0;
  Pair() {
    startupGC(1, kLoopback, 0, 0, 1, nullptr);
    int fds[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return;
    server = fds[1];
    std::vector<unsigned char> reply = frame(1, 1, 28);
    writeAll(server, reply);
    HRPC session = nullptr;
    char name[] = "bench", credential[] = "";
    if (HRPCSocketAdopt(HRPC_CONN_DATASTREAM, fds[0], name, credential, 1022, 1022, &session) != 0) return;
    if (DataStreamConnectOver(session, name, credential, &handle) != 0) handle = 0;
  }
  ~Pair() {
    if (server >= 0) ::close(server);  // the read task ends on the closed stream
    DataStreamReplyWaitSet(1);
    if (handle != 0) DataStreamDisconnect(handle);
    DataStreamReplyWaitSet(0);
    shutdownGC();
  }
  // Feeds `messages` data messages and waits until the ring holds `expect` points.
  bool feed(int messages, int expect) {
    const std::vector<unsigned char> m = dataMessage(0);
    for (int i = 0; i < messages; ++i)
      if (!writeAll(server, m)) return false;
    const auto end = Clock::now() + 10s;
    while (DataStreamRingCount() < expect)
      if (Clock::now() > end) return false;
    return true;
  }
};

void BM_DataStreamReadPerPoint(benchmark::State& state) {
  Pair pair;
  if (pair.handle == 0 || !pair.feed(2400, DS_CLIENT_RING_POINTS)) {
    state.SkipWithError("no connection");
    return;
  }
  unsigned long v1, v2, v3, v4, seq;
  int f1, f2, f3, f4;
  for (auto _ : state) {
    if (DataStreamRead(pair.handle, &v1, &f1, &v2, &f2, &v3, &f3, &v4, &f4, &seq) != 0) {
      state.PauseTiming();
      pair.feed(2400, DS_CLIENT_RING_POINTS);
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(v1);
  }
}
BENCHMARK(BM_DataStreamReadPerPoint);

// Per 50-point message: the frame read, decode and ring store of the read task into an empty ring.
void BM_ReadTaskStorePerMessage(benchmark::State& state) {
  Pair pair;
  if (pair.handle == 0) {
    state.SkipWithError("no connection");
    return;
  }
  const std::vector<unsigned char> m = dataMessage(0);
  constexpr int kBatch = 200;
  std::vector<unsigned char> batch;
  for (int i = 0; i < kBatch; ++i) batch.insert(batch.end(), m.begin(), m.end());
  long messages = 0;
  for (auto _ : state) {
    while (DataStreamRead(pair.handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          nullptr) == 0) {
    }
    const auto start = Clock::now();
    writeAll(pair.server, batch);
    while (DataStreamRingCount() < kBatch * 50) std::this_thread::yield();
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count() / kBatch);
    messages += kBatch;
  }
  state.counters["messages"] = static_cast<double>(messages);
}
BENCHMARK(BM_ReadTaskStorePerMessage)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(testsupport::fullOrSmoke(20, 1));

// A whole stored run caught up from the analyser's server through the library.
void BM_CatchUpFromTheAnalysersServer(benchmark::State& state) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  testsupport::ChildProcess server({testsupport::builtProgram("DsServerPeer")});
  if (!server.waitForOutput("ready", 20s)) {
    state.SkipWithError("no server");
    return;
  }
  server.writeStdin("store 120000\n");
  if (!server.waitForOutput("stored 120000", 60s)) {
    state.SkipWithError("not stored");
    return;
  }
  startupGC(1, kLoopback, 0, 0, 1, nullptr);
  long points = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    unsigned long h = 0;
    char name[] = "bench", credential[] = "";
    if (DataStreamConnect(name, credential, &h) != 0 || DataStreamCollectionStart(h) != 0) {
      state.SkipWithError("no connection");
      break;
    }
    int got = 0;
    unsigned long seq = 0;
    const auto end = start + 60s;
    while (got < 120000 && Clock::now() < end) {
      if (DataStreamRead(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &seq) == 0)
        ++got;
      else
        std::this_thread::yield();
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    DataStreamDisconnect(h);
    points += got;
    if (got < 120000) {
      static std::string why;
      why = "stream ended early: " + std::to_string(got) + " points, last sequence " + std::to_string(seq);
      state.SkipWithError(why.c_str());
      break;
    }
  }
  shutdownGC();
  server.writeStdin("end\n");
  server.wait(20s);
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CatchUpFromTheAnalysersServer)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(3, 1));

// The server's line pings once it starts, before the client's line exists: that ping is answered here
// in the client's place (unanswered, it would hold the server's first reply for a whole answer wait).
// The descriptor stays open until the client has opened its end, so the cable never loses both users.
int answerTheServersFirstPing(const std::string& clientEnd) {
  const int fd = ::open(clientEnd.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
  if (!testsupport::answerLinkPing(fd, 10s)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// N points of a run over a serial link line, from the server's store to the last DataStreamRead: the
// serial session keeps its place in the run, so every round stores N new points behind the start.
void BM_RunPointsOverTheSerialLink(benchmark::State& state) {
  const long n = state.range(0);
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  root.prepare("/var/halvex/trace.txt");
  testsupport::makeDirs(root.path("/dev"));
  testsupport::PtyLink cable(root.path("/dev/com8"), root.path("/dev/com1"));  // client COM9, server COM1
  if (!cable.ready()) {
    state.SkipWithError("no pseudo-terminal pair");
    return;
  }
  testsupport::ChildProcess server({testsupport::builtProgram("DsServerPeer"), "1"});
  if (!server.waitForOutput("ready", 20s)) {
    state.SkipWithError("no server");
    return;
  }
  const int pinged = answerTheServersFirstPing(root.path("/dev/com8"));
  if (pinged < 0) {
    state.SkipWithError("the server's line did not ping");
    return;
  }
  startupGC(2, 9, 115200, 2, 0, nullptr);
  unsigned long h = 0;
  char name[] = "bench", credential[] = "";
  const bool connected = DataStreamConnect(name, credential, &h) == 0;
  ::close(pinged);
  if (!connected || DataStreamCollectionStart(h) != 0) {
    state.SkipWithError("no connection");
    shutdownGC();
    return;
  }
  long points = 0, wrong = 0, expected = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    server.writeStdin("store " + std::to_string(n) + "\n");
    long got = 0;
    unsigned long seq = 0;
    const auto end = start + 60s;
    while (got < n && Clock::now() < end) {
      if (DataStreamRead(h, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &seq) == 0) {
        if (seq != static_cast<unsigned long>(expected++ & 0xFFFFFF)) ++wrong;
        ++got;
      } else {
        std::this_thread::yield();
      }
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    points += got;
    if (got < n) {
      state.SkipWithError("stream ended early");
      break;
    }
  }
  DataStreamCollectionStop(h);
  DataStreamDisconnect(h);
  shutdownGC();
  server.writeStdin("end\n");
  server.wait(20s);
  if (wrong != 0) state.SkipWithError("points out of order");
  state.counters["points/s"] = benchmark::Counter(static_cast<double>(points), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RunPointsOverTheSerialLink)
    ->Arg(testsupport::fullOrSmoke(1000, 100))
    ->Arg(testsupport::fullOrSmoke(6000, 600))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(3, 1));

}  // namespace
