#include "IpBootp.h"

#include "BootpResponder.h"

#include <cstring>

#include <unistd.h>

extern "C" int InitWinsock();
extern "C" int QuitWinsock();

namespace configurator {

int HelperBootpPort::startSockets() { return InitWinsock(); }
int HelperBootpPort::stopSockets() { return QuitWinsock(); }
int HelperBootpPort::createResponder() { return CreateBootpResponder(); }

bool HelperBootpPort::run(int socket, BootpAssignment& record, std::uint32_t timeoutMs) {
  std::int32_t ok = 0;
  RunBootpResponder(socket, &record, timeoutMs, &ok);
  return ok == 1;
}

std::string HelperBootpPort::lastError() {
  char text[260] = {};  // the helper keeps at most 256 characters
  BootpGetLastError(text);
  return text;
}

void HelperBootpPort::closeResponder(int socket) { ::close(socket); }

AssignOutcome RunAssignment(BootpPort& port, BootpAssignment& record, const std::atomic<bool>& aborted,
                            std::uint32_t timeoutMs, std::atomic<int>* openSocket) {
  AssignOutcome outcome;
  outcome.socketsStarted = port.startSockets() == 0;
  if (outcome.socketsStarted) {
    if (!aborted) {
      const int socket = port.createResponder();
      outcome.responderCreated = true;
      // A responder that could not be made keeps its own reason ("Cannot bind datagram port"):
      // handing -1 on would only replace it with "No valid socket.".
      if (socket != 0 && socket != -1) {
        // Published before the abort flag is read: an abort either stops the run here or closes it.
        if (openSocket != nullptr) openSocket->store(socket);
        if (!aborted) outcome.ok = port.run(socket, record, timeoutMs);
        if (openSocket != nullptr) openSocket->store(-1);
      }
      outcome.errorText = port.lastError().substr(0, kBootpErrorLength);
    }
    // Stopped also after an early abort: the layer counts its starts.
    outcome.quitResult = port.stopSockets();
  }
  outcome.aborted = aborted;
  std::memcpy(outcome.hardwareAddress, record.clients[0].hardwareAddress, 6);
  return outcome;
}

void AbortAssignment(BootpPort& port, std::atomic<bool>& aborted, std::atomic<int>& openSocket) {
  aborted = true;
  const int socket = openSocket.exchange(-1);
  if (socket != -1) port.closeResponder(socket);
}

}  // namespace configurator
