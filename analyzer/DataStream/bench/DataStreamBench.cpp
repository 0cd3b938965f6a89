// The data stream's costs: storing one point (the model thread's share), a host catching up with a
// whole stored run over loopback, and the live latency from a stored point to the host.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "BenchRun.h"
#include "DataLock.h"
#include "DataStream.h"
#include "EchoServer.h"
#include "HrpcFrame.h"
#include "HrpcWire.h"
#include "PortRange.h"
#include "TempRoot.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string be32(std::uint32_t v) {
  unsigned char b[4];
  hrpcwire::putBE32(b, v);
  return std::string(reinterpret_cast<char*>(b), 4);
}

std::string frame(std::uint32_t service, std::uint32_t sequence, const std::string& body) {
  const std::string payload = be32(DS_REQUEST_MAGIC) + be32(0) + be32(service) + be32(sequence) +
                              be32(static_cast<std::uint32_t>(body.size())) + body;
  unsigned char h[HRPC_HEADER_SIZE];
  HrpcMsgHeaderHtoN(h, HRPC_CONN_DATASTREAM, 0, static_cast<std::uint32_t>(payload.size()));
  return std::string(reinterpret_cast<char*>(h), sizeof h) + payload;
}

bool readExact(int fd, unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::read(fd, p, n);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// One message's payload (after the frame header) into `payload`; its size, 0 on failure.
std::size_t readMessage(int fd, unsigned char* payload) {
  unsigned char h[HRPC_HEADER_SIZE];
  if (!readExact(fd, h, sizeof h)) return 0;
  const std::uint32_t n = hrpcwire::getBE32(h + 16);
  if (n > DS_MAX_RESPONSE || !readExact(fd, payload, n)) return 0;
  return n;
}

// The server on its own port with the reactor of the echo helper; started once.
struct Server {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  Server() {
    InitDataLock();
    benchecho::echoPort();  // starts the reactor thread
    DataStreamInit();
  }
  ~Server() { DataStreamStop(); }
};

Server& server() {
  static Server s;
  return s;
}

// A host that is connected and collecting; -1 when that failed.
int collectingHost() {
  const int fd = benchecho::connectTo(server().ports.port(6121));
  if (fd < 0) return -1;
  unsigned char reply[DS_MAX_RESPONSE];
  const std::string connect = frame(DS_SERVICE_CONNECT, 1, be32(0) + be32(0) + std::string(LOGIN_INFO_WIRE_SIZE, '\0'));
  if (::write(fd, connect.data(), connect.size()) != static_cast<ssize_t>(connect.size()) ||
      readMessage(fd, reply) != 48) {
    ::close(fd);
    return -1;
  }
  const std::uint32_t handle = hrpcwire::getBE32(reply + 24);
  const std::string start = frame(DS_SERVICE_START, 2, be32(handle));
  if (::write(fd, start.data(), start.size()) != static_cast<ssize_t>(start.size())) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void BM_AcceptData(benchmark::State& state) {
  DataStreamBufferReset();
  DataStreamStartRun();
  int n = 0;
  for (auto _ : state) {
    DataStreamAcceptData(1.25, true, -2.5, true, 0.0, false, 3.0, true);
    if (++n == DS_BUFFER_POINTS) {
      state.PauseTiming();
      DataStreamStartRun();
      n = 0;
      state.ResumeTiming();
    }
  }
  DataStreamStopMonitorRun();
}
BENCHMARK(BM_AcceptData);

// A host connecting after a whole run was stored: 2400 messages.
void BM_LateHostCatchesUp(benchmark::State& state) {
  server();
  DataStreamBufferReset();
  DataStreamStartRun();
  for (int i = 0; i < DS_BUFFER_POINTS; ++i) DataStreamAcceptData(i * 0.01, true, 0, false, 0, false, 0, false);
  long messages = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const int fd = collectingHost();
    if (fd < 0) {
      state.SkipWithError("no connection");
      return;
    }
    unsigned char m[DS_MAX_RESPONSE];
    int points = 0;
    while (points < DS_BUFFER_POINTS) {
      const std::size_t n = readMessage(fd, m);
      if (n == 0) break;
      if (hrpcwire::getBE32(m + 8) != DS_SERVICE_DATA) continue;
      points += (m[20] << 8) | m[21];
      ++messages;
    }
    ::close(fd);
    if (points < DS_BUFFER_POINTS) {
      state.SkipWithError("stream ended early");
      return;
    }
    state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    // The server frees the session before the next host.
    while (DataStreamActiveCheck() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  state.counters["messages/s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(messages * static_cast<long>(DS_MAX_RESPONSE + HRPC_HEADER_SIZE));
}
BENCHMARK(BM_LateHostCatchesUp)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(testsupport::fullOrSmoke(3, 1));

// 100 points a second, as the instrument stores them: time from storing a point to its arrival, over
// 2 s of a run (0.2 s in the smoke run).
void BM_LiveLatency(benchmark::State& state) {
  server();
  DataStreamBufferReset();
  DataStreamStartRun();
  std::vector<double> latencies;
  for (auto _ : state) {
    const int fd = collectingHost();
    if (fd < 0) {
      state.SkipWithError("no connection");
      return;
    }
    const int kPoints = testsupport::fullOrSmoke(200, 20);
    std::vector<Clock::time_point> storedAt(kPoints);
    std::atomic<bool> done{false};
    std::thread model([&] {
      for (int i = 0; i < kPoints && !done; ++i) {
        storedAt[i] = Clock::now();
        DataStreamAcceptData(i, true, 0, false, 0, false, 0, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
    unsigned char m[DS_MAX_RESPONSE];
    int points = 0;
    while (points < kPoints) {
      if (readMessage(fd, m) == 0) break;
      if (hrpcwire::getBE32(m + 8) != DS_SERVICE_DATA) continue;
      const auto now = Clock::now();
      const int count = (m[20] << 8) | m[21];
      for (int k = 0; k < count; ++k) {
        const int seq = static_cast<int>(hrpcwire::getBE32(m + 22 + 20 * k + 16) & 0xFFFFFF);
        if (seq < kPoints) latencies.push_back(std::chrono::duration<double, std::milli>(now - storedAt[seq]).count());
      }
      points += count;
    }
    done = true;
    model.join();
    ::close(fd);
    while (DataStreamActiveCheck() != 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  if (latencies.empty()) return;
  std::sort(latencies.begin(), latencies.end());
  state.counters["p50_ms"] = latencies[latencies.size() / 2];
  state.counters["p99_ms"] = latencies[latencies.size() * 99 / 100];
}
BENCHMARK(BM_LiveLatency)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
