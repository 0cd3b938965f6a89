// Bytes of a hostile data-stream server read by the client library: the connect answer's frame read and
// sequence rule, then the read task's frame read and decode into the ring and the reply hand-over to a
// start, a stop and the disconnect. The ring is drained after it; nothing may crash or hang.
#include <ace/Log_Msg.h>

#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "AnalyzerClient.h"
#include "DataStreamClientSeam.h"
#include "HrpcWire.h"

namespace {

constexpr std::size_t kMaxInput = 64 * 1024;

std::vector<unsigned char> connectReply() {
  std::vector<unsigned char> f(20 + 48, 0);
  hrpcwire::putBE32(f.data(), 0x87654321u);
  hrpcwire::putBE32(f.data() + 4, 2);
  hrpcwire::putBE32(f.data() + 16, 48);
  hrpcwire::putBE32(f.data() + 20 + 8, 1);   // ServiceID
  hrpcwire::putBE32(f.data() + 20 + 12, 1);  // answers the first request
  hrpcwire::putBE32(f.data() + 20 + 16, 28);
  hrpcwire::putBE32(f.data() + 44, 7);  // connection handle
  std::memset(f.data() + 48, 'e', 20);  // unterminated Ethernet text
  return f;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  DataStreamReplyWaitSet(1);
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
  ::shutdown(fds[1], SHUT_WR);  // the peer says nothing more: the read task ends at the end of the bytes
  HRPC session = nullptr;
  unsigned long h = 0;
  char name[] = "fuzz", credential[] = "";
  if (written && HRPCSocketAdopt(HRPC_CONN_DATASTREAM, fds[0], name, credential, 1022, 1022, &session) == 0 &&
      DataStreamConnectOver(session, name, credential, &h) == 0) {
    // Let the read task take what it can before the exchanges (each waits at most 1 ms for an answer).
    for (int i = 0; i < 200 && DataStreamReadTaskRunning(); ++i) std::this_thread::sleep_for(std::chrono::microseconds(50));
    DataStreamCollectionStart(h);
    DataStreamCollectionStop(h);
    unsigned long v[4], seq = 0;
    int f[4];
    int taken = 0;
    while (DataStreamRead(h, &v[0], &f[0], &v[1], &f[1], &v[2], &f[2], &v[3], &f[3], &seq) == 0) {
      if (seq > 0xFFFFFFu || ++taken > DS_CLIENT_RING_POINTS) __builtin_trap();
      for (int c = 0; c < 4; ++c)
        if (f[c] != 0 && f[c] != 1) __builtin_trap();
    }
    DataStreamDisconnect(h);
  } else if (session == nullptr) {
    ::close(fds[0]);
  }
  ::close(fds[1]);
  shutdownGC();
  return 0;
}
