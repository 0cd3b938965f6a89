#pragma once
// Shared by the CAN link tests: a console recorder and a fake adapter on a pseudo-terminal.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include "CANConnection.h"

namespace cantest {

struct ConsoleLine {
  bool err;
  std::string text;
  bool operator==(const ConsoleLine& o) const { return err == o.err && text == o.text; }
};

inline std::mutex& consoleLock() {
  static std::mutex m;
  return m;
}
inline std::vector<ConsoleLine>& consoleLines() {
  static std::vector<ConsoleLine> lines;
  return lines;
}

// Records the link's console lines while it lives.
class ConsoleCapture {
 public:
  ConsoleCapture() {
    std::lock_guard<std::mutex> g(consoleLock());
    consoleLines().clear();
    can::setConsoleSink([](bool err, const std::string& line) {
      std::lock_guard<std::mutex> g2(consoleLock());
      consoleLines().push_back({err, line});
    });
  }
  ~ConsoleCapture() { can::setConsoleSink(nullptr); }
  std::vector<ConsoleLine> lines() const {
    std::lock_guard<std::mutex> g(consoleLock());
    return consoleLines();
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& l : lines()) out.push_back(l.text);
    return out;
  }
};

// Counts error reports per code.
struct ErrorRecorder : CANErrorHandler {
  std::vector<CAN_ERROR> errors;
  std::mutex lock;
  void CANError(CAN_ERROR e) override {
    std::lock_guard<std::mutex> g(lock);
    errors.push_back(e);
  }
  int count(CAN_ERROR e) {
    std::lock_guard<std::mutex> g(lock);
    int n = 0;
    for (auto x : errors) n += x == e;
    return n;
  }
};

// A pseudo-terminal pair; the test plays the adapter on the master side. The slave keeps the
// terminal's defaults (ICRNL on), as a fresh serial device would have them.
class PtyPair {
 public:
  PtyPair() {
    char name[128] = {};
    if (::openpty(&master_, &slave_, name, nullptr, nullptr) == 0) name_ = name;
  }
  ~PtyPair() {
    if (master_ >= 0) ::close(master_);
    if (slave_ >= 0) ::close(slave_);
  }
  const std::string& device() const { return name_; }
  int master() const { return master_; }
  void write(const std::string& text) {
    const ssize_t n = ::write(master_, text.data(), text.size());
    (void)n;
  }
  // Reads what arrives within timeoutMs after the last byte.
  std::string readFor(int timeoutMs) {
    std::string out;
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0) {
      char buf[256];
      const ssize_t n = ::read(master_, buf, sizeof buf);
      if (n <= 0) break;
      out.append(buf, static_cast<std::size_t>(n));
    }
    return out;
  }
  // Reads up to and including the next CR.
  std::string readCommand(int timeoutMs) {
    std::string out;
    pollfd p{master_, POLLIN, 0};
    while (::poll(&p, 1, timeoutMs) > 0) {
      char c;
      if (::read(master_, &c, 1) != 1) break;
      out.push_back(c);
      if (c == '\r') break;
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string name_;
};

}  // namespace cantest
