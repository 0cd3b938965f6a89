// Peripheral-device line round trips over a pseudo-terminal, 6120 ReadParam latency while a PDEV host
// polls read-line, and resource-location replies per second with their size per query byte.
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ControlCredential.h"
#include "DataLock.h"
#include "HrpcFrame.h"
#include "HrpcWire.h"
#include "InstServer.h"
#include "ParameterServerStandIn.h"
#include "Pdev.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "Rlp.h"
#include "TempRoot.h"

namespace {

using hrpcwire::getBE32;
using hrpcwire::putBE32;

// Returns a connected loopback socket, or -1 when the connect fails.
int connectTo(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return -1;
  // Without this, small requests could be held back by the socket's send coalescing, and the
  // latencies measured would include that wait.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  return fd;
}

// Loops because recv may return fewer bytes than asked for. False means an error or that the peer
// closed before n bytes had come.
bool readAll(int fd, unsigned char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t r = ::recv(fd, p, n, 0);
    if (r <= 0) return false;
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

// One request in a frame, one response back (payload into `out`).
bool call(int fd, std::uint32_t type, const unsigned char* msg, std::size_t size, std::vector<unsigned char>& out) {
  // Room for the header and 800 payload bytes; size must not be larger, as the copy below does not
  // check it.
  unsigned char frame[HRPC_HEADER_SIZE + 800];
  HrpcMsgHeaderHtoN(frame, type, 0, static_cast<std::uint32_t>(size));
  std::memcpy(frame + HRPC_HEADER_SIZE, msg, size);
  if (::send(fd, frame, HRPC_HEADER_SIZE + size, MSG_NOSIGNAL) != static_cast<ssize_t>(HRPC_HEADER_SIZE + size))
    return false;
  unsigned char head[HRPC_HEADER_SIZE];
  if (!readAll(fd, head, sizeof head)) return false;
  // The payload length stands big-endian at offset 16 of the reply header. The caller's vector is
  // resized to it, so its storage is reused from call to call.
  out.resize(getBE32(head + 16));
  return readAll(fd, out.data(), out.size());
}

struct PdevHost {
  int fd = -1;
  std::uint32_t handle = 0, seq = 0;
  std::vector<unsigned char> res;

  // Stamps magic, sequence number and handle on its own copy of the request. It returns the
  // service status, or 0xFFFFFFFF when sending, receiving or decoding failed.
  std::uint32_t request(PdevRequest r, PdevResponse& out) {
    r.hdr.MagicNumber = PDEV_MAGIC;
    r.hdr.SequenceNumber = ++seq;
    r.ConnectionHandle = handle;
    unsigned char msg[PDEV_MAX_REQUEST];
    const std::size_t n = PdevRequestEncode(r, nullptr, msg);
    if (!call(fd, HRPC_CONN_PDEV, msg, n, res) || !PdevResponseDecode(res.data(), res.size(), out)) return 0xFFFFFFFF;
    return out.ServiceStatus;
  }
  // Sends a request that needs only a port and perhaps a text, which must fit the line field.
  // Without text the character count is left unset, as for reads and configuration.
  std::uint32_t simple(std::uint32_t service, std::uint32_t port, PdevResponse& out, const char* text = nullptr) {
    PdevRequest r;
    r.hdr.ServiceID = service;
    r.PortID = port;
    r.BaudRate = 9600;
    if (text != nullptr) {
      std::memcpy(r.line, text, std::strlen(text));
      r.ActualNumberCharsToWrite = static_cast<std::uint32_t>(std::strlen(text));
    }
    return request(r, out);
  }
};

// The server, 6120, a pty as port 1 whose far end echoes, and one connected host.
struct Fixture {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  std::unique_ptr<testsupport::ReactorRunner> reactor;
  int master = -1, slave = -1;
  std::atomic<bool> stop{false};
  std::thread echo;
  PdevHost host;

  // The order matters: the device link must exist before port 1 is configured, the listener must
  // be up before the host connects, and the handle must be stored before the configure request
  // uses it.
  Fixture() {
    InitDataLock();
    psstandin::reset();
    controlcredential::init();
    reactor = std::make_unique<testsupport::ReactorRunner>();
    InstServiceInit();
    INSTInit();
    char name[128] = {};
    ::openpty(&master, &slave, name, nullptr, nullptr);
    std::filesystem::create_directories(root.path("/dev"));
    std::filesystem::create_symlink(name, root.path("/dev/com1"));
    echo = std::thread([this] {
      unsigned char b[256];
      while (!stop) {
        // The 50 ms limit lets the thread notice stop even when no bytes arrive, so the join in
        // the destructor returns soon.
        pollfd p{master, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const ssize_t n = ::read(master, b, sizeof b);
        if (n > 0 && ::write(master, b, static_cast<std::size_t>(n)) < 0) break;
      }
    });
    // The service refuses port 1 while a serial protocol is set for it, so the benchmark reports
    // that there is none.
    PdevProtocolSourceSet([] { return eNONESP; });
    PdevInitServices();
    host.fd = connectTo(ports.port(6122));
    PdevRequest r;
    r.hdr.ServiceID = PDEV_ESTABLISH_CONNECTION;
    PdevResponse out;
    host.request(r, out);
    host.handle = out.ConnectionHandle;
    host.simple(PDEV_CONFIGURE_PORT, 1, out);
  }
  // The echo thread is joined before its descriptor is closed, and the services are stopped before
  // the reactor they ran on is destroyed.
  ~Fixture() {
    ::close(host.fd);
    stop = true;
    echo.join();
    PdevStop();
    INSTStop();
    reactor.reset();
    ::close(slave);
    ::close(master);
    // Null puts the settings back as the source, since the choice outlives this fixture.
    PdevProtocolSourceSet(nullptr);
  }
};

void BM_PdevWriteThenReadLine(benchmark::State& state) {
  Fixture f;
  PdevResponse out;
  std::int64_t reads = 0;
  for (auto _ : state) {
    if (f.host.simple(PDEV_WRITE_LINE, 1, out, "ABC") != 0) state.SkipWithError("write");
    std::uint32_t got = 0;
    // A read does not wait for the echo and may return nothing or only part of it, so it is
    // repeated until all three characters are back. The reads_per_line counter shows how many
    // reads that took.
    while (got < 3) {
      if (f.host.simple(PDEV_READ_LINE, 1, out) != 0) state.SkipWithError("read");
      got += out.actualNumberChars;
      ++reads;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["reads_per_line"] = benchmark::Counter(static_cast<double>(reads) / std::max<double>(1, state.iterations()));
}
// Wall-clock time is used because the server and the echo run in other threads, whose work the CPU
// time of this one would miss.
BENCHMARK(BM_PdevWriteThenReadLine)->Unit(benchmark::kMicrosecond)->UseRealTime();

// ReadParam on 6120, alone (0), while a PDEV host polls read-line as fast as it can (1), and while it
// polls once a millisecond (2).
void BM_InstReadParamWhilePdevPolls(benchmark::State& state) {
  Fixture f;
  std::atomic<bool> polling{state.range(0) != 0};
  std::atomic<std::int64_t> polls{0};
  // Only this thread uses f.host while it runs; the measured requests go over a connection of
  // their own.
  std::thread poller([&] {
    PdevResponse out;
    while (polling) {
      f.host.simple(PDEV_READ_LINE, 1, out);
      ++polls;
      if (state.range(0) == 2) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  const int inst = connectTo(f.ports.port(6120));
  unsigned char msg[40];
  std::vector<unsigned char> res;
  std::vector<double> us;
  std::uint32_t seq = 0;
  for (auto _ : state) {
    putBE32(msg, 0x30F830F8u);
    putBE32(msg + 4, 0);
    putBE32(msg + 8, 200);
    putBE32(msg + 12, ++seq);
    putBE32(msg + 16, 20);
    std::memset(msg + 20, 0, 20);
    putBE32(msg + 36, 1);
    const auto t0 = std::chrono::steady_clock::now();
    if (!call(inst, HRPC_CONN_INST, msg, sizeof msg, res)) state.SkipWithError("6120");
    // Each call is timed singly, because the percentiles below need the separate values and not
    // just the mean.
    us.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  polling = false;
  // Joined before the fixture goes out of scope, as the thread still uses its socket.
  poller.join();
  ::close(inst);
  std::sort(us.begin(), us.end());
  if (!us.empty()) {
    state.counters["p50_us"] = us[us.size() / 2];
    // With 200 samples this takes index 198, and with a single one index 0; the minimum keeps the
    // index inside the vector.
    state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  }
  state.counters["pdev_polls"] = static_cast<double>(polls.load());
}
BENCHMARK(BM_InstReadParamWhilePdevPolls)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond)->UseRealTime();

// A fixed state handed to RlpReplyBuild as its callback, so that the figures cover building the
// reply and not gathering instrument data.
RlpInstrumentState freeState() { return RlpInstrumentState{true, false, 0, false, 0}; }

// Replies built per second for the three request types, and reply bytes per query byte.
void BM_RlpReply(benchmark::State& state) {
  const unsigned char queries[3][11] = {{0, 0, 1, 0, 6, 5, 0x17, 0xF2, 1},
                                        {1, 0, 1, 0, 6, 7, 0x17, 0xF2, 3, 1, 15},
                                        {3, 0, 1, 0, 6, 7, 0x17, 0xF2, 4, 0, 16}};
  // The real query lengths. The first query has only 9 bytes, and the zero padding of its row must
  // not be passed on.
  const std::size_t sizes[3] = {9, 11, 11};
  const int type = static_cast<int>(state.range(0));
  unsigned char out[RLP_MAX_PACKET];
  std::size_t bytes = 0;
  for (auto _ : state) {
    bytes = RlpReplyBuild(queries[type], sizes[type], freeState, "analyser-01", out);
    // Keeps the compiler from dropping the reply, which nothing else reads.
    benchmark::DoNotOptimize(out);
  }
  state.SetItemsProcessed(state.iterations());
  // Uses the size of the last reply; a value above 1 means that the reply is larger than the query
  // that caused it.
  state.counters["reply_bytes_per_query_byte"] = static_cast<double>(bytes) / static_cast<double>(sizes[type]);
}
BENCHMARK(BM_RlpReply)->Arg(0)->Arg(1)->Arg(2);

}  // namespace
