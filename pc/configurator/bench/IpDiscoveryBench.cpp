// The address window's search over 100 answering hosts that never answer the state queries and
// refuse the reader connection: each host costs its two 500 ms waits, 16 hosts at a time. Runs in a
// network namespace of the benchmark's own (root only; else skipped).
#include "IpDiscovery.h"

#include "LocalAddresses.h"
#include "NetNamespace.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

bool inNamespace(benchmark::State& state) {
  static std::string why;
  static const bool entered = [] {
    const bool ok = testsupport::enterNetNamespace({}, &why);
    if (ok) ::unsetenv("ANALYZER_PORT_OFFSET");
    return ok;
  }();
  if (!entered) state.SkipWithError(why.c_str());
  return entered;
}

int udpSocket(std::uint32_t address) {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(39);
  local.sin_addr.s_addr = address;
  ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
  return fd;
}

// Hosts 127.0.0.2 and up: the search, received on the wildcard socket, is answered from each host's
// own address; the hosts' sockets take the state queries and never answer.
class SilentHosts {
 public:
  explicit SilentHosts(int count) : search_(udpSocket(INADDR_ANY)) {
    for (int i = 0; i < count; ++i) hosts_.push_back(udpSocket(htonl(INADDR_LOOPBACK + 1 + static_cast<unsigned>(i))));
    thread_ = std::thread([this] {
      pollfd p{search_, POLLIN, 0};
      while (!stop_) {
        if (::poll(&p, 1, 20) <= 0) continue;
        unsigned char query[600];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        const ssize_t n = ::recvfrom(search_, query, sizeof query, 0, reinterpret_cast<sockaddr*>(&from), &length);
        if (n < 9 || query[0] != 0) continue;
        query[0] = 4;
        for (int fd : hosts_)
          ::sendto(fd, query, static_cast<std::size_t>(n), 0, reinterpret_cast<sockaddr*>(&from), length);
      }
    });
  }
  ~SilentHosts() {
    stop_ = true;
    thread_.join();
    for (int fd : hosts_) ::close(fd);
    ::close(search_);
  }

 private:
  int search_;
  std::vector<int> hosts_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
};

void SearchOverSilentHosts(benchmark::State& state) {
  if (!inNamespace(state)) return;
  pcport::LocalAddresses::setSource([](std::vector<pcport::LocalAddress>& table) {
    table.push_back({htonl(INADDR_LOOPBACK), htonl(0xFF000000), "lo"});
    return true;
  });
  SilentHosts hosts(static_cast<int>(state.range(0)));
  configurator::HelperDiscoveryPort port;
  configurator::LinkSerialReader serials;
  std::size_t lines = 0;
  for (auto _ : state) lines = configurator::FindInstruments(port, serials, htonl(0x7FFFFFFF), "GC").size();
  pcport::LocalAddresses::setSource(nullptr);
  state.counters["listed"] = static_cast<double>(lines);
  state.SetLabel("aim: under 15 s for 100 hosts");
}
BENCHMARK(SearchOverSilentHosts)->Arg(100)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
