// Bytes of a hostile remote-file server read by the client library: after a good connect answer, the
// replies to an open, a read into a guarded buffer, a write, a listing step, a close and the disconnect
// all come from the input. Nothing may crash, hang or land beyond the caller's buffers.
#include <ace/Log_Msg.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "AnalyzerClient.h"
#include "HrpcWire.h"
#include "RfileClientSeam.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

std::vector<unsigned char> connectReply() {
  std::vector<unsigned char> f(20 + 48, 0);
  hrpcwire::putBE32(f.data(), 0x87654321u);
  hrpcwire::putBE32(f.data() + 4, 4);
  hrpcwire::putBE32(f.data() + 16, 48);
  hrpcwire::putBE32(f.data() + 20 + 8, 1);   // ServiceID
  hrpcwire::putBE32(f.data() + 20 + 12, 1);  // answers the first request
  hrpcwire::putBE32(f.data() + 20 + 16, 28);
  hrpcwire::putBE32(f.data() + 44, 7);  // connection handle
  std::memset(f.data() + 48, 'e', 20);  // Ethernet field without NUL
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  if (startupGC(1, 0x0100007F, 0, 0, 0, nullptr) != 0) return 0;
  int fds[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) != 0) return 0;
  int buffer = 4 * kMaxInput;
  ::setsockopt(fds[1], SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
  const std::vector<unsigned char> reply = connectReply();
  bool written = ::write(fds[1], reply.data(), reply.size()) == static_cast<ssize_t>(reply.size());
  if (size > 0) written = written && ::write(fds[1], data, size) == static_cast<ssize_t>(size);
  ::shutdown(fds[1], SHUT_WR);
  HRPC session = nullptr;
  RFILE obj = nullptr;
  if (written && HRPCSocketAdopt(HRPC_CONN_RFILE, fds[0], "fuzz", "", 765, 765, &session) == 0 &&
      RfileConnectOver(session, "fuzz", "", &obj) == 0) {
    char name[] = "chrom.dat";
    RFILEOpen(obj, name, 2);
    unsigned char block[300 + 64];
    std::memset(block, 0xA5, sizeof block);
    unsigned long got = 0;
    RFILERead(obj, block, 300, &got);
    if (got > 300) __builtin_trap();
    for (std::size_t i = 300; i < sizeof block; ++i)
      if (block[i] != 0xA5) __builtin_trap();
    unsigned char out[1100] = {};
    unsigned long sent = 0;
    RFILEWrite(obj, out, sizeof out, &sent);
    if (sent > sizeof out) __builtin_trap();
    char entry[256 + 16];
    std::memset(entry, 0x5A, sizeof entry);
    RFILEDirNextEntryGet(obj, entry);
    for (std::size_t i = 256; i < sizeof entry; ++i)
      if (entry[i] != 0x5A) __builtin_trap();
    RFILEClose(obj);
    RFILEDisconnect(obj);
  } else if (session == nullptr) {
    ::close(fds[0]);
  }
  ::close(fds[1]);
  shutdownGC();
  return 0;
}
