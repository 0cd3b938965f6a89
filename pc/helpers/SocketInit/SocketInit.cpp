// Starts and stops the sockets layer for a program, version 1.1, counted per process.
#include "SocketLayer.h"

#include <cstdint>
#include <cstdio>

using pcport::SocketLayer;

// Returns the layer's startup error unchanged, or 0 once version 1.1 or the word 0x0002 is
// granted. Any other grant, such as 0x0202, gives kVersionNotSupported although the start
// succeeded, so the caller still owes a QuitWinsock.
extern "C" __attribute__((visibility("default"))) int InitWinsock() {
  std::uint16_t granted = 0;
  const int error = SocketLayer::startup(0x0101, &granted);
  if (error != 0) return error;
  if (granted == 0x0101 || granted == 0x0002) return 0;
  return SocketLayer::kVersionNotSupported;  // the layer stays started, as the caller expects
}

extern "C" __attribute__((visibility("default"))) int QuitWinsock() {
  SocketLayer::cancelBlockingCall();
  const int result = SocketLayer::cleanup();
  if (result == 0) return 0;
  if (result != SocketLayer::kSocketError) {
    std::printf("Unknown WINSOCK Cleanup Error %d\r\n", result);
    std::fflush(stdout);
    return result;
  }
  // cleanup's result only says that it failed; the reason comes from lastError, read before any
  // printing and returned to the caller.
  const int code = SocketLayer::lastError();
  switch (code) {
    case SocketLayer::kBlockingCallInProgress:
      std::printf("WINSOCK Block Pending!\r\n");
      break;
    case SocketLayer::kNetworkDown:
      std::printf("WINSOCK Network Failure!\r\n");
      break;
    case SocketLayer::kNotInitialised:
      std::printf("WINSOCK Not Initialised!\r\n");
      break;
    default:
      std::printf("Unknown WINSOCK Socket Error %d\r\n", code);
      break;
  }
  // Output to a pipe or file is buffered, so without this the message could appear much later.
  std::fflush(stdout);
  return code;
}
