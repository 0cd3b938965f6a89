#pragma once
// One BOOTP assignment: the sockets layer, the responder and its wait, with the abort flag read
// before the responder is made, before it runs and when the outcome is chosen.
#include "IpAssignRules.h"

#include <atomic>
#include <cstdint>

struct BootpAssignment;

namespace configurator {

class BootpPort {
 public:
  virtual ~BootpPort() = default;
  virtual int startSockets() = 0;
  virtual int stopSockets() = 0;
  virtual int createResponder() = 0;  // a socket, or -1
  // Blocks up to `timeoutMs`; true when a reply went out.
  virtual bool run(int socket, BootpAssignment& record, std::uint32_t timeoutMs) = 0;
  virtual std::string lastError() = 0;
};

// SocketInit and BootpResponder themselves.
class HelperBootpPort : public BootpPort {
 public:
  int startSockets() override;
  int stopSockets() override;
  int createResponder() override;
  bool run(int socket, BootpAssignment& record, std::uint32_t timeoutMs) override;
  std::string lastError() override;
};

AssignOutcome RunAssignment(BootpPort& port, BootpAssignment& record, const std::atomic<bool>& aborted,
                            std::uint32_t timeoutMs = kBootpWaitMs);

}  // namespace configurator
