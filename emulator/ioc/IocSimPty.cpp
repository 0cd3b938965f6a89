/*
 * Runs the simulated controller on a real pseudo-terminal. One thread polls the master side,
 * passes what it reads to the model, writes the replies back and sends the periodic frames when
 * they fall due. Late replies wait in a list local to that thread, while the model, the
 * descriptors and the stop flag are shared with callers. The thread has to be joined before the
 * descriptors close, which the destructor does by calling stop() first.
 */
#include "IocSimPty.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace iocsim {

namespace {
// A monotonic clock, so setting the system time cannot move a pending reply or frame.
long long nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
struct Delayed {
  long long dueMs;
  std::vector<std::uint8_t> bytes;
};
}  // namespace

PtyFrontEnd::PtyFrontEnd(Model& model, int framesPerWake)
    : model_(model), framesPerWake_(framesPerWake < 1 ? 1 : framesPerWake > 10 ? 10 : framesPerWake) {
  char name[256] = {};
  termios raw{};
  // Raw mode keeps the terminal layer from echoing frames or translating byte values that happen
  // to be control characters.
  cfmakeraw(&raw);
  cfsetispeed(&raw, B115200);
  cfsetospeed(&raw, B115200);
  if (::openpty(&master_, &slave_, name, &raw, nullptr) != 0) throw std::runtime_error("openpty failed");
  slaveName_ = name;
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  // Started last, because serve() uses the descriptor and its non-blocking mode from its first
  // pass.
  thread_ = std::thread([this] { serve(); });
}

PtyFrontEnd::~PtyFrontEnd() {
  stop();
  if (!link_.empty()) ::unlink(link_.c_str());
  ::close(master_);
  ::close(slave_);
}

// May be called again: after the first join the thread is no longer joinable, so the destructor
// can follow an explicit stop().
void PtyFrontEnd::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

bool PtyFrontEnd::linkAs(const std::string& linkPath) {
  ::unlink(linkPath.c_str());
  // symlink() fails on an existing name, hence the unlink before it. The path is remembered only
  // on success, for the destructor to remove.
  if (::symlink(slaveName_.c_str(), linkPath.c_str()) != 0) return false;
  link_ = linkPath;
  return true;
}

void PtyFrontEnd::write(const std::vector<std::uint8_t>& bytes) {
  std::size_t done = 0;
  // Counts full-buffer waits over the whole call and is not reset by progress, so about 100 waits
  // of 1 ms bound the time spent here.
  int idle = 0;
  while (done < bytes.size() && !stop_) {
    const ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return;
    if (++idle > 100) return;  // nobody reads the line: drop the rest
    pollfd p{master_, POLLOUT, 0};
    ::poll(&p, 1, 1);
  }
}

void PtyFrontEnd::sendRaw(const std::uint8_t* bytes, std::size_t size) { write({bytes, bytes + size}); }

void PtyFrontEnd::serve() {
  std::vector<Delayed> delayed;
  const long long wakePeriodMs = static_cast<long long>(kPeriodMs) * framesPerWake_;
  long long nextFrame = nowMs() + wakePeriodMs;
  std::vector<std::uint8_t> frames;
  std::uint8_t buffer[512];
  while (!stop_) {
    const long long now = nowMs();
    long long wake = nextFrame;
    for (const Delayed& d : delayed) wake = std::min(wake, d.dueMs);
    pollfd p{master_, POLLIN, 0};
    // Sleeps until the next frame or delayed reply is due, or the analyser writes; a stop waits at
    // most one wake period.
    ::poll(&p, 1, static_cast<int>(std::max(0LL, wake - now)));
    if (p.revents & POLLIN) {
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n > 0) {
        for (Emission& e : model_.receive(buffer, static_cast<std::size_t>(n))) {
          if (e.delayMs > 0) {
            delayed.push_back({nowMs() + e.delayMs, std::move(e.bytes)});
          } else {
            write(e.bytes);
          }
        }
      }
    } else if (p.revents & (POLLHUP | POLLERR)) {
      // poll() returns at once while a hang-up lasts, so without this pause the loop would spin.
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const long long after = nowMs();
    for (auto it = delayed.begin(); it != delayed.end();) {
      if (it->dueMs <= after) {
        write(it->bytes);
        it = delayed.erase(it);
      } else {
        ++it;
      }
    }
    if (after >= nextFrame) {
      frames.clear();
      // Each frame gets its own model time, oldest first: with four frames and `after` at 1000,
      // the ticks are 970, 980, 990 and 1000.
      for (int i = framesPerWake_ - 1; i >= 0; --i) {
        for (const Emission& e : model_.periodicTick(after - i * kPeriodMs)) {
          frames.insert(frames.end(), e.bytes.begin(), e.bytes.end());
        }
      }
      if (!frames.empty()) write(frames);
      // Steps from the due time, not from now, so small delays do not add up: with a 40 ms period,
      // a frame due at 1000 and sent at 1003 is followed by one at 1040. If sent at 1200, 1040 is
      // already past and the next is due at 1240.
      nextFrame += wakePeriodMs;
      if (nextFrame < after) nextFrame = after + wakePeriodMs;  // never burst after a stall
    }
  }
}

}  // namespace iocsim
