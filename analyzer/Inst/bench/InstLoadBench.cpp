// The 6120 server under load: ReadParam requests per second with 1 and 16 clients, their answer times
// with 20 clients beside one that never reads its replies, and a 199-item
// list round trip (3232-byte frames both ways) beside a bare echo of the same bytes through the
// same reactor, so the difference is the server's own work. Modbus TCP beside a libmodbus reference
// server. The servers run on cores of their own and the clients on the others (CoreSplit.h): on a
// real network the masters never share the server's cores.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <time.h>
#include <thread>
#include <vector>

#include "BenchRun.h"
#include "CoreSplit.h"
#include "EchoServer.h"
#include "HrpcFrame.h"
#include "HrpcWire.h"
#include "InstServer.h"
#include "IsrvRequests.h"
#include "HserLine.h"
#include "LoadGenerator.h"
#include "ModbusConvTable.h"
#include "ModbusFraming.h"
#include "ModbusReferenceServer.h"
#include "ModbusServer.h"
#include "ParameterServerServices.h"
#include "PortRange.h"
#include "Read120Table.h"
#include "TempRoot.h"

namespace {

using isrvload::be32;
using isrvload::frame;

// The server, started once beside the echo port on the one reactor thread, on the servers' cores.
struct Server {
  std::optional<coresplit::Pinned> pin{std::in_place, true};
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  int echo = benchecho::echoPort();
  Server() {
    INSTInit();
    // Modbus on 502 only, with 120 Short rows on a stored parameter.
    HSERProtocolSourceSet([] { return eNONESP; });
    InstModbusStart(nullptr);
    benchmodbus::writeRead120Table();
    pin.reset();
  }
  ~Server() {
    InstModbusStop();
    INSTStop();
  }
  int port() const { return ports.port(6120); }
  int modbusPort() const { return ports.port(502); }
};

Server& server() {
  static Server s;
  return s;
}

// A logged-in reader connection; -1 when none. The handle goes into *handle. The threads connect and
// log in one at a time: the server listens with a backlog of 5, and 16 connects at once would have
// some wait a second for their SYN to be sent again (set-up that is not measured, but lengthens the run).
int readerConnection(std::uint32_t* handle) {
  static std::mutex connecting;
  std::lock_guard<std::mutex> lock(connecting);
  const int fd = benchecho::connectTo(server().port());
  if (fd < 0) return -1;
  if (!isrvload::readerLogin(fd, handle)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void BM_InstReadParam(benchmark::State& state) {
  const coresplit::Pinned pin(false);
  std::uint32_t handle = 0;
  const int fd = readerConnection(&handle);
  if (fd < 0) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string request = isrvload::readParam(handle, 0, 102);
  std::string reply;
  for (auto _ : state) {
    if (!loadgen::roundTrip(fd, request, reply, isrvload::kReadParamReply)) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
  state.counters["requests/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ::close(fd);
}
BENCHMARK(BM_InstReadParam)->Threads(1)->Threads(16)->UseRealTime();

// One more client that never reads its replies: it asks for 199-item lists until the server cuts it
// off (its reply queue full), then connects again, for as long as it lives.
class StalledClient {
 public:
  StalledClient() : thread_([this] { run(); }) {}
  ~StalledClient() {
    stop_ = true;
    const int fd = fd_.exchange(-1);
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
    thread_.join();
  }
  int cutOff() const { return cutOff_; }

 private:
  void run() {
    while (!stop_) {
      const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
      const int small = 4096;
      ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
      sockaddr_in a{};
      a.sin_family = AF_INET;
      a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      a.sin_port = htons(static_cast<std::uint16_t>(server().port()));
      std::uint32_t handle = 0;
      if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || !isrvload::readerLogin(fd, &handle)) {
        ::close(fd);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        continue;
      }
      fd_ = fd;
      std::string items;
      for (int i = 0; i < 199; ++i) items += be32(0) + be32(0) + be32(0) + be32(102);
      const std::string request = frame(ISRV_READ_PARAM_LIST, be32(handle) + be32(199) + items);
      while (!stop_ && loadgen::sendAll(fd, request)) {
      }
      if (!stop_) ++cutOff_;
      fd_ = -1;
      ::close(fd);
    }
  }
  std::atomic<bool> stop_{false};
  std::atomic<int> fd_{-1};
  std::atomic<int> cutOff_{0};
  std::thread thread_;
};

// ReadParam answer times of 20 clients beside a stalled one: the 50th and 99th percentile (ms).
void BM_InstReadParamBesideAStalledClient(benchmark::State& state) {
  const coresplit::Pinned pin(false);
  static std::unique_ptr<StalledClient> stalled;
  static std::mutex lock;
  static std::vector<double> all;
  static int finished = 0;
  if (state.thread_index() == 0) {
    stalled = std::make_unique<StalledClient>();
    all.clear();
    finished = 0;
  }
  std::uint32_t handle = 0;
  const int fd = readerConnection(&handle);
  if (fd < 0) {
    state.SkipWithError("no connection");
    return;
  }
  const std::string request = isrvload::readParam(handle, 0, 102);
  std::string reply;
  std::vector<double> mine;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (!loadgen::roundTrip(fd, request, reply, isrvload::kReadParamReply)) {
      state.SkipWithError("round trip failed");
      break;
    }
    mine.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  ::close(fd);
  std::lock_guard<std::mutex> guard(lock);
  all.insert(all.end(), mine.begin(), mine.end());
  if (++finished < state.threads()) return;
  // The last thread reports for all (counters are summed over the threads).
  std::sort(all.begin(), all.end());
  auto at = [](double q) { return all.empty() ? 0.0 : all[static_cast<std::size_t>(q * static_cast<double>(all.size() - 1))]; };
  state.counters["p50_ms"] = at(0.50);
  state.counters["p99_ms"] = at(0.99);
  state.counters["max_ms"] = all.empty() ? 0.0 : all.back();
  state.counters["stalled_cut_off"] = stalled->cutOff();
  stalled.reset();
}
BENCHMARK(BM_InstReadParamBesideAStalledClient)->Threads(20)->UseRealTime();

void BM_InstReadList199(benchmark::State& state) {
  const coresplit::Pinned pin(false);
  std::uint32_t handle = 0;
  const int fd = readerConnection(&handle);
  if (fd < 0) {
    state.SkipWithError("no connection");
    return;
  }
  std::string items;
  for (int i = 0; i < 199; ++i) items += be32(0) + be32(0) + be32(0) + be32(102);
  const std::string request = frame(ISRV_READ_PARAM_LIST, be32(handle) + be32(199) + items);
  std::string reply;
  for (auto _ : state) {
    if (!loadgen::roundTrip(fd, request, reply, 3232)) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * 3232);
  ::close(fd);
}
BENCHMARK(BM_InstReadList199)->UseRealTime();

// Modbus TCP: read 120 holding registers (12-byte request, 249-byte reply) from 1 and 10 masters.
const std::string kRead120("\x00\x01\x00\x00\x00\x06\x01\x03\x00\x01\x00\x78", 12);
constexpr std::size_t kRead120Reply = 7 + 2 + 240;

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The server's CPU per request, whatever its threads: the program's CPU over the run less the masters'
// own (the program runs nothing else meanwhile). Wall time per request alone rewards a server that
// spreads its work over more cores; this one compares the work.
struct ServerCpu {
  std::mutex lock;
  double processStart = 0;
  double mastersSeconds = 0;
  std::int64_t requests = 0;
  int finished = 0;
};

void modbusLoad(benchmark::State& state, int port) {
  static ServerCpu cpu;
  const coresplit::Pinned pin(false);
  const int fd = benchecho::connectTo(port);
  if (fd < 0) {
    state.SkipWithError("no connection");
    return;
  }
  if (state.thread_index() == 0) {
    // Before the start barrier: no master has begun, none has finished the previous run's sums.
    std::lock_guard<std::mutex> guard(cpu.lock);
    cpu.mastersSeconds = 0;
    cpu.requests = 0;
    cpu.finished = 0;
    cpu.processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  }
  const double mineStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  std::string reply;
  for (auto _ : state) {
    if (!loadgen::roundTrip(fd, kRead120, reply, kRead120Reply)) {
      state.SkipWithError("round trip failed");
      break;
    }
  }
  const double mine = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - mineStart;
  state.counters["requests/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  ::close(fd);
  std::lock_guard<std::mutex> guard(cpu.lock);
  cpu.mastersSeconds += mine;
  cpu.requests += static_cast<std::int64_t>(state.iterations());
  // The last master reports for all (counters are summed over the threads).
  if (++cpu.finished < state.threads() || cpu.requests == 0) return;
  const double server = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu.processStart - cpu.mastersSeconds;
  state.counters["server_cpu_us"] = server * 1e6 / static_cast<double>(cpu.requests);
}

// With the response delay of the protocol (100 ms below 3 masters, 750 ms at 10).
void BM_Modbus502Read120(benchmark::State& state) {
  ModbusResponseDelayOverride(-1);
  modbusLoad(state, server().modbusPort());
}
BENCHMARK(BM_Modbus502Read120)->Threads(1)->Threads(10)->UseRealTime()->Iterations(testsupport::fullOrSmoke(3, 1));

// Without the delay: the cost of 120 parameter-server reads per request.
void BM_Modbus502Read120NoDelay(benchmark::State& state) {
  ModbusResponseDelayOverride(0);
  modbusLoad(state, server().modbusPort());
}
BENCHMARK(BM_Modbus502Read120NoDelay)->Threads(1)->Threads(10)->UseRealTime();

void BM_LibmodbusReferenceRead120(benchmark::State& state) {
  static benchmodbus::ReferenceServer reference;
  modbusLoad(state, reference.port());
}
BENCHMARK(BM_LibmodbusReferenceRead120)->Threads(1)->Threads(10)->UseRealTime();

// The server's own work for the same request, without the transport: the 120 registers read through
// the conversion table and the parameter server into the reply.
void BM_ModbusRead120Pdu(benchmark::State& state) {
  server();
  benchmodbus::runRead120Pdu(state);
}
BENCHMARK(BM_ModbusRead120Pdu);

void BM_EchoSameBytes3232(benchmark::State& state) {
  const coresplit::Pinned pin(false);
  const int fd = benchecho::connectTo(server().echo);
  if (fd < 0) {
    state.SkipWithError("no echo port");
    return;
  }
  const std::string request(3232, '\x5A');
  std::string reply;
  for (auto _ : state) {
    if (!loadgen::roundTrip(fd, request, reply, request.size())) {
      state.SkipWithError("echo incomplete");
      break;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 2 * 3232);
  ::close(fd);
}
BENCHMARK(BM_EchoSameBytes3232)->UseRealTime();

}  // namespace
