#pragma once
// A free range for the fixed ports: sets ANALYZER_PORT_OFFSET so that every fixed port
// (6120-6123, 502, 39, 2324, 12311, and the analyser's FTP service 21) moves to a port that nothing
// on this machine listens on. Released, it sets back the offset that was named before it, so ranges
// nest (released in the reverse order of taking).
#include <optional>
#include <string>

namespace testsupport {

class PortRange {
 public:
  PortRange();
  ~PortRange();
  PortRange(const PortRange&) = delete;
  PortRange& operator=(const PortRange&) = delete;

  int offset() const { return offset_; }
  int port(int fixedPort) const { return fixedPort + offset_; }

 private:
  int offset_ = 0;
  int lockFd_ = -1;
  std::optional<std::string> outer_;  // the offset named before this range, if any
};

// A TCP port on 127.0.0.1 that was free a moment ago (for tests that open their own listeners).
int freeTcpPort();

}  // namespace testsupport
