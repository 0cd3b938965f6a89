// Log lines per second with 0, 1 and 2 redirect clients attached, and with a client that never
// reads: the logging thread must not slow down because of it.
#include "../RedirectService.h"

#include "LogRedirect.h"
#include "osxLog.h"
#include "osxNet.h"

#include <ace/Reactor.h>
#include <ace/Thread.h>
#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <memory>
#include <netinet/in.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Runs the process-wide reactor in a thread of its own.
class ReactorThread {
 public:
  ReactorThread() {
    OSX_Reactor::instance()->initReactor();
    // The previous benchmark's osxStopReactor() leaves the event loop marked as ended; without the
    // reset a new loop would return at once.
    ACE_Reactor::instance()->reset_reactor_event_loop();
    thread_ = std::thread([] {
      // The reactor lets only its owner thread run the event loop, so ownership moves to this
      // thread first.
      ACE_Reactor::instance()->owner(ACE_Thread::self());
      osxRunReactor();
    });
  }
  ~ReactorThread() {
    osxStopReactor();
    thread_.join();
  }

 private:
  std::thread thread_;
};

// A client of the redirect port; a reading one drains in a thread of its own.
class Client {
 public:
  // With reads false nothing ever calls recv, so the socket buffers fill up and the service's
  // sends begin to time out.
  Client(int port, bool reads) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (reads) {
      reader_ = std::thread([this] {
        char buf[65536];
        while (::recv(fd_, buf, sizeof buf, 0) > 0) {
        }
      });
    }
  }
  ~Client() {
    ::shutdown(fd_, SHUT_RDWR);
    // The shutdown above makes a blocked recv return, which ends the reader. The descriptor is
    // closed after the join so that the reader never uses a closed one.
    if (reader_.joinable()) reader_.join();
    ::close(fd_);
  }

 private:
  int fd_ = -1;
  std::thread reader_;
};

// Connections are registered on the reactor thread, some time after connect returns. Gives up
// after 5 seconds without reporting it.
void waitForClients(int n) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (getRedirectService().connections().getNrOfConnections() != n && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// A loopback port that was free a moment ago.
int freePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  // Binding with port 0 lets the kernel choose a port, and getsockname tells which one it was.
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

// Declaration order matters: the service is stopped while the clients are still connected, the
// clients go at the end of the inner block, and the reactor thread is joined last so it can still
// handle their closing.
void logLines(benchmark::State& state, int readers, int stalled) {
  const int port = freePort();
  // Keeps the cost of writing to the terminal out of the measured time.
  ACE_LOG_MSG->clr_flags(ACE_Log_Msg::STDERR);
  ReactorThread reactor;
  if (LogRedirectStart(port, false) != 0) {
    state.SkipWithError("redirect port could not be opened");
    return;
  }
  {
    std::vector<std::unique_ptr<Client>> clients;
    for (int i = 0; i < readers; ++i) clients.push_back(std::make_unique<Client>(port, true));
    for (int i = 0; i < stalled; ++i) clients.push_back(std::make_unique<Client>(port, false));
    waitForClients(readers + stalled);
    // The service lives on across benchmarks and its counter keeps growing, so the count is taken
    // relative to this start value.
    const unsigned long droppedBefore = getRedirectService().droppedLines();
    long i = 0;
    for (auto _ : state) {
      ACE_ERROR((LM_ERROR, "%t bench line %d: a typical log line of a few dozen characters\n", static_cast<int>(++i)));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["dropped_lines"] =
        static_cast<double>(getRedirectService().droppedLines() - droppedBefore);
    state.counters["dropped_clients"] = static_cast<double>(getRedirectService().connections().droppedClients());
    LogRedirectStop();
  }
  ACE_LOG_MSG->set_flags(ACE_Log_Msg::STDERR);
}

void BM_LogLines_NoClient(benchmark::State& state) { logLines(state, 0, 0); }
void BM_LogLines_OneClient(benchmark::State& state) { logLines(state, 1, 0); }
void BM_LogLines_TwoClients(benchmark::State& state) { logLines(state, 2, 0); }
void BM_LogLines_OneReaderOneStalledClient(benchmark::State& state) { logLines(state, 1, 1); }

// Wall-clock time is used because sending happens on another thread, which the CPU time of the
// logging thread would not show.
BENCHMARK(BM_LogLines_NoClient)->UseRealTime();
BENCHMARK(BM_LogLines_OneClient)->UseRealTime();
BENCHMARK(BM_LogLines_TwoClients)->UseRealTime();
BENCHMARK(BM_LogLines_OneReaderOneStalledClient)->UseRealTime();

}  // namespace
