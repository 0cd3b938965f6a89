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
  // Closes a waiting responder's socket from another thread: its wait ends within a second.
  virtual void closeResponder(int socket) = 0;
};

// SocketInit and BootpResponder themselves.
class HelperBootpPort : public BootpPort {
 public:
  int startSockets() override;
  int stopSockets() override;
  int createResponder() override;
  bool run(int socket, BootpAssignment& record, std::uint32_t timeoutMs) override;
  std::string lastError() override;
  void closeResponder(int socket) override;
};

// `openSocket`, when given, holds the responder's socket while it may wait, else -1, so that an
// abort can close it.
AssignOutcome RunAssignment(BootpPort& port, BootpAssignment& record, const std::atomic<bool>& aborted,
                            std::uint32_t timeoutMs = kBootpWaitMs, std::atomic<int>* openSocket = nullptr);
// Sets the abort flag and closes the socket that `openSocket` holds, if any, so the wait ends.
void AbortAssignment(BootpPort& port, std::atomic<bool>& aborted, std::atomic<int>& openSocket);

}  // namespace configurator
