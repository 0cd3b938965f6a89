// The helper libraries' costs: parameter-store operations alone and against another process, the
// name search, a discovery search with 0, 1 and 20 responders, a BOOTP request to its reply. The
// network benchmarks run in a network namespace of the benchmark's own (root only; else skipped).
#include "BootpResponder.h"
#include "DiscoveryClient.h"
#include "ParamStore.h"

#include "BenchRun.h"
#include "LocalAddresses.h"
#include "NetNamespace.h"
#include "SocketLayer.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// The parameter store of this run only.
struct StoreSegment {
  // Runs during static initialisation, before main, so the variable is set before any benchmark
  // touches the store. The process number keeps runs apart: process 4321 uses "psbench.4321".
  StoreSegment() {
    const std::string name = "psbench." + std::to_string(::getpid());
    ::setenv("PARAMSTORE_SEGMENT", name.c_str(), 1);
  }
};
const StoreSegment gSegment;

// Each store sets the trigger bits, so the read through reader 3 that follows finds a new value
// and clears its bit; the pair repeats the same work in every iteration.
void ParamStoreStoreAndRead(benchmark::State& state) {
  double value = 0;
  int i = 0;
  for (auto _ : state) {
    StoreParam(1, i, "T_Col", 21.5);
    benchmark::DoNotOptimize(GetParamVal(1, i, &value, 3));
    // Walks the whole table: after index 1999 comes 0, since 2000 would be refused with -2 and
    // time nothing useful.
    i = (i + 1) % 2000;
  }
  // One store and one read per iteration, so the reported rate counts single operations.
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(ParamStoreStoreAndRead);

// The same while another process stores and reads the same records without pause.
void ParamStoreStoreAndReadContended(benchmark::State& state) {
  StoreParam(1, 0, "warm", 0);  // maps the segment before the fork, so both share it
  const pid_t other = ::fork();
  if (other == 0) {
    double value = 0;
    // The loop has no exit, so the child never returns into the benchmark library; the parent ends
    // it with SIGKILL once timing is over.
    for (int i = 0;; i = (i + 1) % 10) {
      // Uses the same ten records as the parent, indexes 0 to 9, to make the two processes meet
      // often. It reads as reader 5, so it does not clear the bit the parent reads as reader 3.
      StoreParam(1, i, "Other", i);
      GetParamVal(1, i, &value, 5);
    }
  }
  double value = 0;
  int i = 0;
  for (auto _ : state) {
    StoreParam(1, i, "T_Col", 21.5);
    benchmark::DoNotOptimize(GetParamVal(1, i, &value, 3));
    i = (i + 1) % 10;
  }
  ::kill(other, SIGKILL);
  ::waitpid(other, nullptr, 0);
  state.SetItemsProcessed(state.iterations() * 2);
}
// Wall-clock time, because time spent waiting for the other process would not show up as CPU time
// of this one.
BENCHMARK(ParamStoreStoreAndReadContended)->UseRealTime();

// The names are unique and the wanted one sits at index 1999, so a search for the first match has
// 1999 other records ahead of it.
void ParamStoreFindAmong2000(benchmark::State& state) {
  for (int i = 0; i < 2000; ++i) StoreParam(2, i, ("Name" + std::to_string(i)).c_str(), i);
  double value = 0;
  // Reader 131 is 128 + 3: it reads through bit 3 without clearing it, so every iteration finds
  // the record in the same state.
  for (auto _ : state) benchmark::DoNotOptimize(FindParamVal(2, "Name1999", &value, 131));
  state.SetLabel("the last of 2000 names");
}
BENCHMARK(ParamStoreFindAmong2000)->Unit(benchmark::kMicrosecond);

// Enters a namespace once per process; false (with the reason in the state) when not permitted.
bool inNamespace(benchmark::State& state) {
  // Both statics outlive the call: the namespace is entered at the first call only, and a later
  // benchmark is skipped with the same stored reason.
  static std::string why;
  static const bool entered = [] {
    auto commands = testsupport::vethPairCommands();
    commands.push_back({"route", "add", "default", "dev", "vpc0"});
    const bool ok = testsupport::enterNetNamespace(commands, &why);
    if (ok) ::unsetenv("ANALYZER_PORT_OFFSET");
    return ok;
  }();
  if (!entered) state.SkipWithError(why.c_str());
  return entered;
}

// Responders on UDP 39 that answer every search; the search goes to lo's broadcast address, which
// every one of them receives.
class Responders {
 public:
  // All sockets are bound before the thread starts, so a query sent right after construction waits
  // in them. SO_REUSEADDR lets them share one port, and each then receives its own copy of a
  // broadcast.
  explicit Responders(int count) {
    for (int i = 0; i < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
      const int on = 1;
      ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
      sockaddr_in local{};
      local.sin_family = AF_INET;
      local.sin_port = htons(39);
      ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
      fds_.push_back(fd);
    }
    // Started in the body, when fds_ is complete and stop_, although declared after thread_, is
    // already initialised.
    thread_ = std::thread([this] {
      std::vector<pollfd> polls;
      for (int fd : fds_) polls.push_back({fd, POLLIN, 0});
      while (!stop_) {
        // The 20 ms limit bounds how long the destructor waits for stop_ to be noticed. With no
        // responders the list is empty and poll merely sleeps.
        if (::poll(polls.data(), polls.size(), 20) <= 0) continue;
        for (auto& p : polls) {
          if ((p.revents & POLLIN) == 0) continue;
          unsigned char query[600];
          sockaddr_in from{};
          socklen_t length = sizeof from;
          const ssize_t n = ::recvfrom(p.fd, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &length);
          // Only queries, whose first byte is 0, are answered. The answer is the query itself with
          // that byte set to 4, sent back to where it came from.
          if (n < 9 || query[0] != 0) continue;
          query[0] = 4;
          ::sendto(p.fd, query, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), length);
        }
      }
    });
  }
  // The thread must have ended before the sockets close, because it polls and reads them until
  // then.
  ~Responders() {
    stop_ = true;
    thread_.join();
    for (int fd : fds_) ::close(fd);
  }

 private:
  std::vector<int> fds_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

// Arguments: responders, maximum; the limit is 100 ms.
void DiscoverySearch(benchmark::State& state) {
  if (!inNamespace(state)) return;
  pcport::SocketLayer::startup(0x0101, nullptr);
  pcport::LocalAddresses::setSource([](std::vector<pcport::LocalAddress>& table) {
    table.push_back({htonl(INADDR_LOOPBACK), htonl(0xFF000000), "lo"});
    return true;
  });
  Responders responders(static_cast<int>(state.range(0)));
  std::vector<RlpHostRecord> hosts(101);
  // Keeps the real standard output, so that it can be put back after the loop for the benchmark's
  // own report.
  const int saved = ::dup(STDOUT_FILENO);
  std::FILE* quiet = std::fopen("/dev/null", "w");
  ::dup2(::fileno(quiet), STDOUT_FILENO);  // the search's counter line
  int found = 0;
  for (auto _ : state)
    found = ZephyrBrowseModuleHosts(nullptr, 2024, htonl(0x7FFFFFFF), hosts.data(), static_cast<uint16_t>(state.range(1)), 100);
  // Must come before the descriptor is restored, or text still buffered would land in the real
  // output.
  std::fflush(stdout);
  ::dup2(saved, STDOUT_FILENO);
  ::close(saved);
  std::fclose(quiet);
  pcport::LocalAddresses::setSource(nullptr);
  pcport::SocketLayer::cleanup();
  // The count of the last iteration only.
  state.counters["found"] = found;
  state.SetLabel("limit 100 ms");
}
BENCHMARK(DiscoverySearch)
    ->Args({0, 100})
    ->Args({1, 100})
    ->Args({20, 100})
    ->Args({20, 20})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Apply(testsupport::onePassWhenSmoke);

// From the request leaving the client to the reply arriving, the responder already waiting.
void BootpRequestToReply(benchmark::State& state) {
  if (!inNamespace(state)) return;
  pcport::SocketLayer::startup(0x0101, nullptr);
  const int client = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int on = 1;
  ::setsockopt(client, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(client, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(68);
  ::bind(client, reinterpret_cast<sockaddr*>(&local), sizeof local);
  // A BOOTP request of 300 bytes: op 1, hardware type 1, address length 6. The file name starts at
  // offset 108 and the cookie at 236; the zeroed buffer ends the 16 copied name bytes.
  unsigned char request[300] = {};
  request[0] = 1;
  request[1] = 1;
  request[2] = 6;
  const unsigned char cookie[4] = {99, 130, 83, 99};
  std::memcpy(request + 236, cookie, 4);
  std::memcpy(request + 108, "Halvex Gannet GC", 16);
  sockaddr_in server{};
  server.sin_family = AF_INET;
  server.sin_addr.s_addr = htonl(INADDR_BROADCAST);
  server.sin_port = htons(67);
  for (auto _ : state) {
    // A responder closes its socket when its run ends, so each iteration needs a new one; creating
    // and joining it stays outside the measured time.
    state.PauseTiming();
    BootpAssignment assignment{};
    std::strcpy(assignment.clients[0].hostName, "FACTORY_DEFAULT");
    // Bound before the thread exists, so a request sent before the thread reaches its wait is
    // queued, not lost.
    const int fd = CreateBootpResponder();
    int32_t ok = 0;
    std::thread run([&] { RunBootpResponder(fd, &assignment, 2000, &ok); });
    state.ResumeTiming();
    ::sendto(client, request, sizeof request, 0, reinterpret_cast<sockaddr*>(&server), sizeof server);
    unsigned char reply[600];
    for (;;) {
      pollfd p{client, POLLIN, 0};
      // The break leaves only the receive loop; the join below still runs, as the thread holds
      // references to this iteration's locals.
      if (::poll(&p, 1, 2000) <= 0) {
        state.SkipWithError("no reply");
        break;
      }
      const ssize_t n = ::recv(client, reply, sizeof reply, 0);
      // Anything else that arrives on port 68 is dropped and the wait goes on.
      if (n == 300 && reply[0] == 2) break;
    }
    state.PauseTiming();
    run.join();
    state.ResumeTiming();
  }
  ::close(client);
  pcport::SocketLayer::cleanup();
}
BENCHMARK(BootpRequestToReply)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
