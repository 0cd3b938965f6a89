// The serial number of a found host over the client library (kept apart from the sockets layer's
// start and stop, which the client library's header names differently).
#include "ClientLibrary.h"
#include "IpDiscovery.h"
#include "RuntimeError.h"

#include <mutex>
#include <string>

namespace configurator {

SerialReader::Result LinkSerialReader::read(std::uint32_t address, std::int32_t& serial) {
  static std::mutex libraryTurn;
  const std::lock_guard<std::mutex> turn(libraryTurn);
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
