#pragma once
// A serial link line pings its far end as soon as it opens. When the analyser's line opens before the
// client's, that ping is lost to the closed end and the analyser holds its answers back for its answer
// wait (6 s) before it pings again. A test plays the far end that was there from the start: it answers
// the first ping on the client's side of the cable, then lets the client open it.
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <vector>

namespace testsupport {

// Reads from `fd` (a raw tty end) up to a ping, 0xC1 and its sequence number (0xC6 and the inverse
// when the number is a link code), and answers it with 0xC0 and the same number. False when no ping
// came within `wait`.
inline bool answerLinkPing(int fd, std::chrono::milliseconds wait) {
  constexpr unsigned char kAck = 0xC0, kPing = 0xC1, kEscape = 0xC6;
  const auto end = std::chrono::steady_clock::now() + wait;
  std::vector<unsigned char> ping;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) continue;
    unsigned char c = 0;
    if (::read(fd, &c, 1) != 1) continue;
    if (ping.empty()) {
      if (c == kPing) ping.push_back(c);
      continue;
    }
    ping.push_back(c);
    if (c == kEscape && ping.size() == 2) continue;  // the escaped number follows
    ping[0] = kAck;
    return ::write(fd, ping.data(), ping.size()) == static_cast<ssize_t>(ping.size());
  }
}

}  // namespace testsupport
