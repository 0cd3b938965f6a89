/*
 * Drives the sockets of one discovery call until the deadline passes, a handler ends it or a
 * socket reports an error. runWait polls in short slices; between them it runs the thread's
 * events, and it passes readiness to handlers that share the socket list and the deadline with it.
 * waitWritable blocks on a single socket without running events, for a send that found no room.
 */
#include "RlpWait.h"

#include "EventLoop.h"
#include "Window.h"

#include <algorithm>
#include <cerrno>
#include <poll.h>

namespace discovery {
namespace {

constexpr auto kPumpEvery = std::chrono::milliseconds(20);

// Puts the window back however the wait ends.
class WindowHold {
 public:
  explicit WindowHold(pcport::Window* window) : window_(window) {
    if (window_ == nullptr) return;
    window_->showWaitCursor();
    window_->setEnabled(false);
  }
  ~WindowHold() {
    if (window_ == nullptr) return;
    window_->setEnabled(true);
    window_->restoreCursor();
  }
  WindowHold(const WindowHold&) = delete;
  WindowHold& operator=(const WindowHold&) = delete;

 private:
  pcport::Window* window_;
};

}  // namespace

bool waitWritable(int fd, int ms) {
  pollfd p{fd, POLLOUT, 0};
  int n;
  do {
    n = ::poll(&p, 1, ms);
  } while (n < 0 && errno == EINTR);
  return n > 0 && (p.revents & POLLOUT) != 0;
}

void runWait(pcport::Window* window, std::vector<WaitSocket>& sockets, Clock::time_point& deadline,
             const WaitHandlers& handlers) {
  WindowHold hold(window);
  // Sized once and matched to the sockets by index, so handlers must not add or remove sockets.
  std::vector<pollfd> polls(sockets.size());
  for (;;) {
    const auto now = Clock::now();
    // Read anew on each pass, so a deadline moved by a handler takes effect.
    if (now >= deadline) return;
    if (window != nullptr) window->showWaitCursor();
    if (pcport::EventLoop* loop = pcport::EventLoop::current()) loop->processPendingEvents();
    for (std::size_t i = 0; i < sockets.size(); ++i)
      polls[i] = pollfd{sockets[i].fd, static_cast<short>(POLLIN | (sockets[i].wantWrite ? POLLOUT : 0)), 0};
    const auto slice = std::min<Clock::duration>(deadline - Clock::now(), kPumpEvery);
    // The added millisecond makes up for the cut fraction: with 5.4 ms left it polls 6 ms and does
    // not spin on zero waits. The floor of 0 matters when the events ran past the deadline, since
    // a negative time would make poll wait forever.
    const int ms = static_cast<int>(std::max<long>(0, std::chrono::duration_cast<std::chrono::milliseconds>(slice).count() + 1));
    const int ready = ::poll(polls.data(), polls.size(), std::min(ms, static_cast<int>(kPumpEvery.count())));
    if (ready <= 0) continue;
    for (std::size_t i = 0; i < sockets.size(); ++i) {
      const short events = polls[i].revents;
      if ((events & (POLLERR | POLLNVAL)) != 0) return;  // an error event ends the wait
      if ((events & POLLOUT) != 0 && sockets[i].wantWrite && !handlers.writable(sockets[i])) return;
      if ((events & POLLIN) != 0 && !handlers.readable(sockets[i])) return;
    }
  }
}

}  // namespace discovery
