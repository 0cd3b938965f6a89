/*
 * Copies bytes between two raw terminal ends on a thread of its own, and damages or drops them
 * according to a mode that another thread may change meanwhile. The cable opens both ends first,
 * answers one ping itself and only then starts the relay, so the two never compete for the same
 * input. The relay only borrows the descriptors; the cable closes them once the relay's thread has
 * ended.
 */
#include "LinkRelay.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>

#include "LinkPing.h"

namespace testsupport {

int openRawTty(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return fd;
  termios t{};
  ::tcgetattr(fd, &t);
  ::cfmakeraw(&t);
  ::tcsetattr(fd, TCSANOW, &t);
  return fd;
}

// The thread starts in the initialiser list and uses the other members at once. It is safe to do
// so only while task_ stays the last member declared.
LinkRelay::LinkRelay(int a, int b) : a_(a), b_(b), task_([this] { run(); }) {}

LinkRelay::~LinkRelay() {
  stop_ = true;
  task_.join();
}

void LinkRelay::run() {
  pollfd p[2] = {{a_, POLLIN, 0}, {b_, POLLIN, 0}};
  unsigned char buf[4096];
  while (!stop_) {
    // The 20 ms timeout bounds how long an idle relay takes to notice stop_.
    if (::poll(p, 2, 20) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if ((p[i].revents & POLLIN) == 0) continue;
      const ssize_t n = ::read(p[i].fd, buf, sizeof buf);
      if (n <= 0) continue;
      // One reading of the mode decides for the whole chunk.
      const Mode m = mode_;
      if (m == Mode::Cut) {
        if (i == 0) pingsDropped_ += static_cast<int>(std::count(buf, buf + n, 0xC1));
        continue;
      }
      const int to = p[1 - i].fd;
      if (m == Mode::Spoil && i == 0) {
        ++chunks_;
        // The two faults count separately: chunk 35 gets both the garbage and a flipped bit, and
        // adds 2 to spoiled_.
        if (chunks_ % 5 == 0) {
          static const unsigned char garbage[] = {0x01, 0x55, 0xC4, 0xFF, 0x87, 0x65, 0x10};
          put(to, garbage, sizeof garbage);
          ++spoiled_;
        }
        if (chunks_ % 7 == 0) {
          buf[n / 2] ^= 0x10;
          ++spoiled_;
        }
      }
      if (m == Mode::SpoilSequence && i == 0 && spoilSequence(buf, static_cast<std::size_t>(n))) {
        ++spoiled_;
        mode_ = Mode::Pass;
      }
      put(to, buf, static_cast<std::size_t>(n));
    }
  }
}

// Flips the low bit of the sequence byte after a data frame's start code (0xC2 is never escaped
// data). A byte that is or would become a link code is left alone: the next frame is taken.
bool LinkRelay::spoilSequence(unsigned char* d, std::size_t n) {
  // A start code that is the last byte of a chunk has its sequence byte in the next read, so it is
  // passed over and the mode stays set.
  for (std::size_t k = 0; k + 1 < n; ++k) {
    if (d[k] != 0xC2) continue;
    const unsigned char flipped = d[k + 1] ^ 0x01;
    const auto isCode = [](unsigned char c) { return c >= 0xC0 && c <= 0xC7; };
    if (isCode(d[k + 1]) || isCode(flipped)) return false;
    d[k + 1] = flipped;
    return true;
  }
  return false;
}

void LinkRelay::put(int fd, const unsigned char* d, std::size_t n) const {
  std::size_t done = 0;
  // A far end that takes nothing more does not hold the relay past its stop.
  while (done < n && !stop_) {
    // The descriptor is non-blocking, so a write may take only part of the data or none; the rest
    // waits for room in turns of 50 ms.
    const ssize_t w = ::write(fd, d + done, n - done);
    if (w > 0) {
      done += static_cast<std::size_t>(w);
    } else {
      pollfd p{fd, POLLOUT, 0};
      ::poll(&p, 1, 50);
    }
  }
}

RelayedCable::RelayedCable(const std::string& clientDevice, const std::string& analyserDevice,
                           const std::string& relayEnds)
    : client_(clientDevice, relayEnds + "-client"), analyser_(analyserDevice, relayEnds + "-analyser") {
  if (!client_.ready() || !analyser_.ready()) return;
  a_ = openRawTty(client_.peer());
  b_ = openRawTty(analyser_.peer());
}

RelayedCable::~RelayedCable() {
  // Joins the relay's thread first, because it still polls and writes to the descriptors closed
  // below.
  relay_.reset();
  if (a_ >= 0) ::close(a_);
  if (b_ >= 0) ::close(b_);
}

bool RelayedCable::answerFirstPingThenRelay(std::chrono::milliseconds wait) {
  if (!ready() || relay_ != nullptr || !answerLinkPing(b_, wait)) return false;
  relay_ = std::make_unique<LinkRelay>(a_, b_);
  return true;
}

}  // namespace testsupport
