#pragma once
// A socat pseudo-terminal pair: one end linked at `device` (where the code under test opens its serial
// port), the other at `peer` (where the test or its peer program plays the far end).
#include <string>

#include "ChildProcess.h"

namespace testsupport {

class PtyLink {
 public:
  // Starts socat and waits up to 3 s for both links to appear.
  PtyLink(std::string device, std::string peer);
  // Both links exist.
  bool ready() const;
  const std::string& device() const { return device_; }
  const std::string& peer() const { return peer_; }
  std::string err() const { return socat_.err(); }

 private:
  std::string device_, peer_;
  ChildProcess socat_;
};

}  // namespace testsupport
