// Plain socket functions on connection handles (ACE_SOCK_Stream*) and outgoing connections.
#include <ace/INET_Addr.h>
#include <ace/OS_NS_sys_socket.h>
#include <ace/SOCK_Connector.h>
#include <ace/SOCK_Stream.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <new>
#include <poll.h>
#include <sys/socket.h>
#include <vector>

#include "osxLog.h"
#include "osxNet.h"
#include "TcpPorts.h"

namespace {

// A null handle stays null through the cast, so callers test the result before they use it.
ACE_SOCK_Stream* streamOf(osxHANDLE h) { return static_cast<ACE_SOCK_Stream*>(h); }

// Common result rule of both sends: 0 all sent; -2 part sent (and a counter to say how much); -1 otherwise.
long sendResult(ssize_t result, size_t wanted, const size_t* bytes_transferred) {
  // With 10 bytes wanted, a result of -1 and a counter of 4 give -2; without a counter the same
  // send gives -1, as the part sent cannot be told.
  if (result >= 0 && static_cast<size_t>(result) == wanted) return 0;
  OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxSocketSend: lNrOfBytesSend[%d] != aLen[%d] \n", static_cast<int>(result),
                        static_cast<int>(wanted)));
  if (bytes_transferred != nullptr && *bytes_transferred > 0) return -2;
  return -1;
}

// Waits until the socket takes more bytes or the deadline passed (errno ETIME then).
bool waitWritable(ACE_HANDLE handle, bool limited, std::chrono::steady_clock::time_point deadline) {
  for (;;) {
    int waitMs = -1;
    if (limited) {
      // Worked out anew on each round, so interruptions do not lengthen the wait. Rounded up,
      // since 0.4 ms cut to 0 would report a timeout early; a deadline already passed becomes 0,
      // which still polls once.
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      waitMs = static_cast<int>(std::max<long long>(0, left.count()));
    }
    pollfd pfd{handle, POLLOUT, 0};
    const int ready = ::poll(&pfd, 1, waitMs);
    // An error or hang-up on the socket also ends the poll with a positive result; the next
    // sendmsg then reports it.
    if (ready > 0) return true;
    if (ready == 0) {
      errno = ETIME;
      return false;
    }
    if (errno != EINTR) return false;
  }
}

// Gathered send of every piece. sendmsg with MSG_NOSIGNAL, because writev (ACE's vector send)
// raises SIGPIPE, which ends the program, when the peer has gone. The total bytes sent, or -1.
ssize_t sendAllPieces(ACE_HANDLE handle, const iovec* iov, int iovcnt, const ACE_Time_Value* timeout,
                      size_t* bytes_transferred) {
  // A copy, because the loop below moves each piece's start and length forward as bytes go out,
  // and the caller's array is const.
  std::vector<iovec> rest(iov, iov + std::max(iovcnt, 0));
  const bool limited = timeout != nullptr;
  const auto deadline = std::chrono::steady_clock::now() +
                        (limited ? std::chrono::microseconds(timeout->sec() * 1000000LL + timeout->usec())
                                 : std::chrono::microseconds(0));
  size_t done = 0;
  size_t next = 0;
  bool failed = false;
  while (next < rest.size()) {
    // Empty pieces are passed over here, so the message always starts with a piece that has bytes
    // to send.
    if (rest[next].iov_len == 0) {
      ++next;
      continue;
    }
    msghdr msg{};
    msg.msg_iov = &rest[next];
    // The kernel refuses a message of more than IOV_MAX pieces; the ones beyond that go out in
    // later rounds.
    msg.msg_iovlen = std::min<size_t>(rest.size() - next, IOV_MAX);
    // With a time limit the socket is never waited on inside the call: poll bounds every wait.
    const ssize_t n = ::sendmsg(handle, &msg, MSG_NOSIGNAL | (limited ? MSG_DONTWAIT : 0));
    if (n < 0) {
      if (errno == EINTR) continue;
      // Without a time limit this is reached only on a non-blocking socket, and the wait is then
      // unlimited. When the wait itself fails, the send ends with the errno it left, ETIME for a
      // passed deadline.
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitWritable(handle, limited, deadline)) continue;
      failed = true;
      break;
    }
    done += static_cast<size_t>(n);
    // Steps over what was sent. With pieces of 4 and 6 bytes and n = 7, the first is used up and
    // next moves on, then the second starts 3 bytes later with 3 left.
    for (size_t left = static_cast<size_t>(n); left > 0;) {
      const size_t take = std::min(left, rest[next].iov_len);
      rest[next].iov_base = static_cast<char*>(rest[next].iov_base) + take;
      rest[next].iov_len -= take;
      left -= take;
      if (rest[next].iov_len == 0) ++next;
    }
  }
  // Set after a failure too: sendResult needs it to tell a part sent (-2) from nothing sent (-1).
  if (bytes_transferred != nullptr) *bytes_transferred = done;
  return failed ? -1 : static_cast<ssize_t>(done);
}

}  // namespace

long osxSocketSend(osxHANDLE aHandle, const void* aData, unsigned long aLen, const ACE_Time_Value* ltimeout,
                   size_t* bytes_transferred) {
  ACE_SOCK_Stream* stream = streamOf(aHandle);
  if (stream == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxSocketSend: lSOCK_Stream == 0 \n"));
    return -1;
  }
  // Once a connection has a reply queue, its sends must pass through it, or new bytes would
  // overtake those still waiting. This path does not use ltimeout.
  if (osxDataHandler* queued = osxDataHandler::withReplyQueue(aHandle)) {
    const long rc = queued->queuedSend(static_cast<const unsigned char*>(aData), aLen);
    // Success means sent or queued, so the full length is reported although some bytes may still
    // wait in the queue.
    if (bytes_transferred != nullptr) *bytes_transferred = rc == 0 ? aLen : 0;
    return rc;
  }
  // MSG_NOSIGNAL: a peer that went away is a failed send, not a SIGPIPE that ends the program.
  const ssize_t result = stream->send_n(aData, aLen, MSG_NOSIGNAL, ltimeout, bytes_transferred);
  return sendResult(result, aLen, bytes_transferred);
}

long osxSocketSend(osxHANDLE aHandle, const iovec* iov, int iovcnt, const ACE_Time_Value* ltimeout,
                   size_t* bytes_transferred) {
  ACE_SOCK_Stream* stream = streamOf(aHandle);
  if (stream == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxSocketSend: lSOCK_Stream == 0 \n"));
    return -1;
  }
  size_t wanted = 0;
  for (int i = 0; i < iovcnt; ++i) wanted += iov[i].iov_len;
  if (osxDataHandler* queued = osxDataHandler::withReplyQueue(aHandle)) {
    // Joined into one buffer so that a single queuedSend takes them all under the queue's lock;
    // with a call for each piece, another thread's reply could land in between.
    std::vector<unsigned char> whole;
    whole.reserve(wanted);
    for (int i = 0; i < iovcnt; ++i) {
      const auto* p = static_cast<const unsigned char*>(iov[i].iov_base);
      whole.insert(whole.end(), p, p + iov[i].iov_len);
    }
    const long rc = queued->queuedSend(whole.data(), whole.size());
    if (bytes_transferred != nullptr) *bytes_transferred = rc == 0 ? wanted : 0;
    return rc;
  }
  const ssize_t result = sendAllPieces(stream->get_handle(), iov, iovcnt, ltimeout, bytes_transferred);
  return sendResult(result, wanted, bytes_transferred);
}

// The null timeout means no time limit on the wait for the bytes.
long osxSocketRecv(osxHANDLE aHandle, void* aData, unsigned long aLen, unsigned long& aNrOfBytesRecv) {
  return osxSocketRecv(aHandle, aData, aLen, aNrOfBytesRecv, nullptr);
}

// Succeeds only when all aLen bytes have arrived; a peer that closes earlier makes it -1. With a
// null handle aNrOfBytesRecv is left untouched.
long osxSocketRecv(osxHANDLE aHandle, void* aData, unsigned long aLen, unsigned long& aNrOfBytesRecv,
                   const ACE_Time_Value* aTimeout) {
  ACE_SOCK_Stream* stream = streamOf(aHandle);
  if (stream == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxSocketRecv: lSOCK_Stream == 0 \n"));
    return -1;
  }
  const ssize_t result = stream->recv_n(aData, aLen, aTimeout);
  aNrOfBytesRecv = static_cast<unsigned long>(result);
  return (result >= 0 && static_cast<unsigned long>(result) == aLen) ? 0 : -1;
}

// Closes the socket but keeps the stream object, so the handle still points to it and can be
// passed to osxCloseSocketAndRelease.
long osxCloseSocket(osxHANDLE aHandle) {
  ACE_SOCK_Stream* stream = streamOf(aHandle);
  if (stream == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxCloseSocket: lSOCK_Stream == 0 \n"));
    return -1;
  }
  stream->close();
  return 0;
}

// Only for handles made by osxOpenSocket or osxConnectByNumber, which own a stream from new. The
// handle given to a port's callbacks is the address of a member inside its osxDataHandler and must
// not be deleted here.
long osxCloseSocketAndRelease(osxHANDLE& aHandle) {
  ACE_SOCK_Stream* stream = streamOf(aHandle);
  if (stream == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxCloseSocketAndRelease: lSOCK_Stream == 0 \n"));
    return -1;
  }
  stream->close();
  delete stream;
  aHandle = nullptr;
  return 0;
}

// The caller owns the stream on success and frees it with osxCloseSocketAndRelease; on failure
// aHandle is not written.
long osxOpenSocket(osxHANDLE& aHandle, const char* aAddr) {
  ACE_SOCK_Stream* stream = new (std::nothrow) ACE_SOCK_Stream();
  if (stream == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxOpenSocket: lSOCK_Stream == 0 \n"));
    return -1;
  }
  ACE_INET_Addr remote;
  ACE_SOCK_Connector connector;
  // 100 ms, and for the connect alone: looking up a host name in remote.set is not covered by it.
  ACE_Time_Value timeout(0, 100000);
  if (aAddr == nullptr || remote.set(aAddr, AF_INET) == -1 || connector.connect(*stream, remote, &timeout) == -1) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxOpenSocket: unable to connect \n"));
    // Deleting an ACE_SOCK_Stream does not close its descriptor, so close has to come first.
    stream->close();
    delete stream;
    return -1;
  }
  aHandle = stream;
  return 0;
}

osxHANDLE osxConnectByNumber(unsigned long aHostAddress, unsigned short aPort) {
  char address[32];
  std::snprintf(address, sizeof(address), "%lu.%lu.%lu.%lu:%u", aHostAddress & 0xFFUL, (aHostAddress >> 8) & 0xFFUL,
                (aHostAddress >> 16) & 0xFFUL, (aHostAddress >> 24) & 0xFFUL, static_cast<unsigned>(aPort));
  osxHANDLE handle = nullptr;
  if (osxOpenSocket(handle, address) != 0) return OSX_INVALID_SOCKET_HANDLE;
  return handle;
}

long osxGetPeername(osxHANDLE aHandle, unsigned long& aIP) {
  ACE_SOCK_Stream* stream = streamOf(aHandle);
  if (stream == nullptr) {
    OSX_LOG_ERROR((LM_ERROR, "%t osxGetPeername: lSOCK_Stream == 0 \n"));
    return -1;
  }
  ACE_INET_Addr remote;
  if (stream->get_remote_addr(remote) == -1) {
    OSX_LOG_ERROR((LM_ERROR, "%t osxGetPeername: get_remote_addr failed \n"));
    return -1;
  }
  aIP = remote.get_ip_address();
  return 0;
}

long osxStartupSockets() {
  // Does real work only on Windows, where the socket library must be started before use.
  ACE_OS::socket_init(1, 1);
  return 0;
}

void osxCloseSockets() { ACE_OS::socket_fini(); }

// No error is kept by these functions, so the answer is 0 even after a failed call.
long osxGetLastNetworkError() { return 0; }
