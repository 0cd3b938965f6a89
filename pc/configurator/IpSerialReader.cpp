// The serial number of a found host over the client library (kept apart from the sockets layer's
// start and stop, which the client library's header names differently).
#include "ClientLibrary.h"
#include "HostEnv.h"
#include "IpDiscovery.h"
#include "RuntimeError.h"

#include <chrono>
#include <mutex>
#include <string>

#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace configurator {
namespace {

constexpr int kReaderPort = 6120;
constexpr int kConnectCheckMs = 1000;

// Whether the host accepts a connection on the reader port at all. Checked by every worker at once,
// before the turn at the library, so hosts that refuse or drop it cost no turn.
bool acceptsConnections(std::uint32_t address) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return true;  // cannot tell: let the library try
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(hostenv::port(kReaderPort)));
  to.sin_addr.s_addr = address;
  bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  if (!open && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    open = ::poll(&p, 1, kConnectCheckMs) == 1 && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 &&
           error == 0;
  }
  ::close(fd);
  return open;
}

}  // namespace

SerialReader::Result LinkSerialReader::read(std::uint32_t address, std::int32_t& serial) {
  if (!acceptsConnections(address)) return Result::NotConnected;
  static std::timed_mutex libraryTurn;
  // A stopped search waits no longer for a turn that a silent host may hold for seconds.
  std::unique_lock<std::timed_mutex> turn(libraryTurn, std::defer_lock);
  while (!turn.try_lock_for(std::chrono::milliseconds(50)))
    if (stopped()) return Result::NotConnected;
  if (stopped()) return Result::NotConnected;
  constexpr std::int32_t kReader = 1, kSerialNumber = 601;
  Result result = Result::NotConnected;
  bool started = false;
  std::int32_t handle = 0;
  try {
    std::string noCommand;
    started = ClientLibrary::startupGC(1, static_cast<std::int32_t>(address), 115200, 5, 1, noCommand) == 0;
    std::string name = "Lumbrel", noPassword;
    if (started && ClientLibrary::EstablishConnection(kReader, name, noPassword, handle) == 0) {
      double real = 0;
      result = ClientLibrary::ReadParam(handle, 0, 0, 0, kSerialNumber, real, serial) == 0 ? Result::Read
                                                                                           : Result::ReadFailed;
      ClientLibrary::BreakConnection(handle);
    }
  } catch (const RuntimeError&) {
    // A client library that cannot be bound: no connection, as for a host that cannot be reached.
  }
  if (started) ClientLibrary::shutdownGC();
  return result;
}

}  // namespace configurator
