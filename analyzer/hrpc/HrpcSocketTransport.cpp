// The TCP carrier: a connection handle of the platform's reactor (an ACE_SOCK_Stream).
#include <ace/OS_NS_sys_socket.h>
#include <ace/SOCK_Stream.h>
#include <ace/Time_Value.h>

#include <cerrno>
#include <sys/socket.h>

#include "HrpcTransports.h"
#include "osxNet.h"

namespace {

// 0: the default 60 s.
thread_local unsigned tSendTimeoutMs = 0;

ACE_SOCK_Stream* streamOf(void* ctx) { return static_cast<ACE_SOCK_Stream*>(ctx); }

long socketReceive(void* ctx, unsigned char* buffer, std::size_t length) {
  const ACE_HANDLE h = streamOf(ctx)->get_handle();
  if (h == ACE_INVALID_HANDLE) return 0;
  for (;;) {
    const ssize_t n = ::recv(h, buffer, length, MSG_DONTWAIT);
    if (n >= 0) return static_cast<long>(n);
    if (errno == EINTR) continue;
    return (errno == EAGAIN || errno == EWOULDBLOCK) ? -1 : -2;
  }
}

long socketSend(void* ctx, const unsigned char* data, std::size_t length, std::size_t* sent) {
  ACE_Time_Value timeout(60);
  if (tSendTimeoutMs != 0) timeout.msec(static_cast<long>(tSendTimeoutMs));
  std::size_t transferred = 0;
  const long status = osxSocketSend(ctx, data, static_cast<unsigned long>(length), &timeout, &transferred);
  if (sent != nullptr) *sent = transferred;
  if (status == -3) return static_cast<long>(ERR_HRPC_LINK_DOWN);  // its reply queue overflowed (logged)
  return status == 0 ? 0 : 10005;
}

std::uint32_t socketPeer(void* ctx) {
  unsigned long ip = 0;
  return osxGetPeername(ctx, ip) == 0 ? static_cast<std::uint32_t>(ip) : 0;
}

void socketShutdown(void* ctx) {
  const ACE_HANDLE h = streamOf(ctx)->get_handle();
  // Shut down, not closed: the reactor still owns the descriptor and will see the end of the stream.
  if (h != ACE_INVALID_HANDLE) ACE_OS::shutdown(h, ACE_SHUTDOWN_BOTH);
}

}  // namespace

void HRPCSetThreadSendTimeout(unsigned ms) { tSendTimeoutMs = ms; }

const HrpcTransport kHrpcSocketTransport = {"socket", HRPC_PHY_SOCKET, socketReceive, socketSend, socketPeer,
                                            socketShutdown, nullptr};

const HrpcTransport& HRPCSocketTransport() { return kHrpcSocketTransport; }
