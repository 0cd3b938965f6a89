// Bytes of a hostile peripheral-device server read by the client library: the connect answer (after a
// valid one or straight from the input), then configure, read, write and close answers and the
// disconnect. Nothing may crash, hang or write beyond the caller's 16-byte line.
#include <ace/Log_Msg.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AnalyzerClient.h"
#include "HrpcWire.h"
#include "PdevClientSeam.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

std::vector<unsigned char> connectReply() {
  std::vector<unsigned char> f(20 + 48, 0);
  hrpcwire::putBE32(f.data(), 0x87654321u);
  hrpcwire::putBE32(f.data() + 4, 3);
  hrpcwire::putBE32(f.data() + 16, 48);
  hrpcwire::putBE32(f.data() + 20 + 8, 1);
  hrpcwire::putBE32(f.data() + 20 + 12, 1);
  hrpcwire::putBE32(f.data() + 20 + 16, 28);
  hrpcwire::putBE32(f.data() + 44, 7);
  std::memset(f.data() + 48, 'e', 20);  // unterminated Ethernet text
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > kMaxInput) return 0;
  if (startupGC(1, 0x0100007F, 0, 0, 0, nullptr) != 0) return 0;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  int buffer = 4 * kMaxInput;
  ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  bool written = true;
  if (data[0] & 1) {
    const std::vector<unsigned char> reply = connectReply();
    written = ::write(fds[1], reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
  }
  written = written && ::write(fds[1], data + 1, size - 1) == static_cast<ssize_t>(size - 1);
  ::shutdown(fds[1], SHUT_WR);
  HRPC session = nullptr;
  unsigned long h = 0;
  char name[] = "fuzz", credential[] = "";
  if (written && HRPCSocketAdopt(HRPC_CONN_PDEV, fds[0], name, credential, 765, 765, &session) == 0 &&
      PdevConnectOver(session, name, credential, &h) == 0) {
    char line[16 + 8];
    std::memset(line, 0x5A, sizeof line);
    unsigned long n = 0;
    PdevConfigurePort(h, 1, 9600, '\r');
    PdevReadLine(h, 1, line, &n);
    if (n > 16) abort();
    for (std::size_t i = 16; i < sizeof line; ++i) {
      if (line[i] != 0x5A) abort();
    }
    char text[] = "ABCDEFGHIJKLMNOPQRST";
    PdevWriteLine(h, 1, text, 20, &n);
    PdevClose(h, 1);
    PdevDisconnect(h);
  } else if (session == nullptr) {
    ::close(fds[0]);
  }
  ::close(fds[1]);
  shutdownGC();
  return 0;
}
