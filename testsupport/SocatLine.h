#pragma once
// A socat pseudo-terminal pair (PtyLink) with the peer's end opened raw: one end linked as a COM device
// (the code under test opens it by path), the other opened here, where the test or a simulated
// device plays the peer.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "PtyLink.h"
#include "TempRoot.h"

namespace testsupport {

class SocatLine {
 public:
  // com: the device name under /dev of the root ("com1"); peer: the name of the other end in the root.
  SocatLine(const TempRoot& root, const std::string& com, const std::string& peer)
      : peer_(root.dir() + "/" + peer) {
    makeDirs(root.path("/dev"));
    link_ = std::make_unique<PtyLink>(root.path("/dev/" + com), peer_);
    fd_ = ::open(peer_.c_str(), O_RDWR | O_NOCTTY);
    if (fd_ >= 0) {
      termios t{};
      ::tcgetattr(fd_, &t);
      ::cfmakeraw(&t);
      ::tcsetattr(fd_, TCSANOW, &t);
    }
  }
  ~SocatLine() {
    if (fd_ >= 0) ::close(fd_);
  }
  SocatLine(const SocatLine&) = delete;
  SocatLine& operator=(const SocatLine&) = delete;

  bool ok() const { return fd_ >= 0; }
  // The peer's end, for a simulated device that serves the line itself.
  int fd() const { return fd_; }
  void write(const std::string& bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
      if (n <= 0) return;
      done += static_cast<std::size_t>(n);
    }
  }
  // Up to n bytes within the time given.
  std::string read(std::size_t n, std::chrono::milliseconds wait) const {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + wait;
    while (out.size() < n) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
      char buf[2048];
      const ssize_t r = ::read(fd_, buf, std::min(sizeof buf, n - out.size()));
      if (r <= 0) break;
      out.append(buf, static_cast<std::size_t>(r));
    }
    return out;
  }

 private:
  std::string peer_;
  std::unique_ptr<PtyLink> link_;
  int fd_ = -1;
};

}  // namespace testsupport
