#pragma once
// The wait every discovery call runs: window disabled with the wait cursor, the thread's pump run at
// least every 50 ms, socket events handed to the caller, everything put back at the end.
#include <chrono>
#include <functional>
#include <vector>

namespace pcport {
class Window;
}

namespace discovery {

using Clock = std::chrono::steady_clock;

struct WaitSocket {
  int fd = -1;
  bool wantWrite = true;  // until its query went out
};

// Handlers return false to end the wait.
struct WaitHandlers {
  std::function<bool(WaitSocket&)> writable;
  std::function<bool(WaitSocket&)> readable;
};

// Runs until the deadline (the handlers may move it), a handler ends it, or a socket reports an error.
void runWait(pcport::Window* window, std::vector<WaitSocket>& sockets, Clock::time_point& deadline,
             const WaitHandlers& handlers);

// Waits up to `ms` for the socket to become writable.
bool waitWritable(int fd, int ms);

}  // namespace discovery
