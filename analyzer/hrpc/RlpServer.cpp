// The resource-location server task: one UDP socket, one datagram at a time, answers rate-limited.
#include <ace/Log_Msg.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>

#include "DataStream.h"
#include "HostEnv.h"
#include "InstServer.h"
#include "Rlp.h"
#include "osxLog.h"
#include "osxTime.h"

namespace {

// Answers resource-location datagrams from a single background task. StartRlpServer binds the
// socket and hands it to the task, which passes each datagram to RlpReplyBuild and sends back what
// that returns, within a limit per second. StopRlpServer ends the task before it closes the
// socket. gLock keeps start and stop apart, while the counters have their own lock because the
// task updates them as others read.
std::mutex gLock;
std::thread gTask;
std::atomic<bool> gStop{false};
int gSocket = -1;
// Lies just above the 32-bit range, so every address, including 0 for all interfaces, can still be
// set on purpose.
constexpr std::uint64_t kBindUnset = 1ULL << 32;
std::atomic<std::uint64_t> gBindAddress{kBindUnset};
char szLocalDomainName[256];
char szLocalIP[32];

std::mutex gCountLock;
RlpCounters gCounters;

void count(std::uint64_t RlpCounters::*field) {
  std::lock_guard<std::mutex> lock(gCountLock);
  ++(gCounters.*field);
}

void RlpServer(int sock) {
  unsigned char in[RLP_MAX_PACKET];
  unsigned char out[RLP_MAX_PACKET];
  auto windowStart = std::chrono::steady_clock::now();
  int answersInWindow = 0;
  while (!gStop) {
    // The try sits inside the loop, so an exception costs one datagram and not the task. Leaving
    // the thread function with it would end the process.
    try {
      pollfd pfd{sock, POLLIN, 0};
      // The time-out bounds how long StopRlpServer waits for the task to notice gStop.
      if (::poll(&pfd, 1, 200) <= 0) continue;
      sockaddr_in from{};
      socklen_t fromLen = sizeof from;
      const ssize_t n = ::recvfrom(sock, in, sizeof in, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
      if (n < 0) continue;
      const std::size_t size = RlpReplyBuild(in, static_cast<std::size_t>(n), RlpInstrumentStateGet,
                                             szLocalDomainName, out);
      // Refused datagrams are counted here, before the rate limit, so they use up none of the
      // second's answers.
      if (size == 0) {
        count(&RlpCounters::ignored);
        continue;
      }
      const auto now = std::chrono::steady_clock::now();
      // The window is renewed by the first valid request that comes a second or more after its
      // start, not by a timer.
      if (now - windowStart >= std::chrono::seconds(1)) {
        windowStart = now;
        answersInWindow = 0;
      }
      if (answersInWindow >= RLP_MAX_ANSWERS_PER_SECOND) {
        count(&RlpCounters::dropped);
        continue;
      }
      // Counted before sending, so a failed send still uses up one answer, though it is not added
      // to `answered`.
      ++answersInWindow;
      if (in[0] == RLP_WHO_PROVIDES) OSX_LOG_DEBUG(4, (LM_DEBUG, "***** RLP Server got WHO_PROVIDES request...\n"));
      if (in[0] == RLP_DO_YOU_PROVIDE) OSX_LOG_DEBUG(4, (LM_DEBUG, "***** RLP Server got DO_YOU_PROVIDE request...\n"));
      if (in[0] == RLP_DOES_ANYONE_PROVIDE) OSX_LOG_DEBUG(4, (LM_DEBUG, "***** RLP Server got THEY_PROVIDE request...\n"));
      if (::sendto(sock, out, size, 0, reinterpret_cast<const sockaddr*>(&from), fromLen) != static_cast<ssize_t>(size)) {
        OSX_LOG_DEBUG(1, (LM_DEBUG, "%t RLP: send failed\n"));
        continue;
      }
      count(&RlpCounters::answered);
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t RlpServer std::exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t RlpServer any exception\n"));
    }
  }
}

}  // namespace

// An address is asked for only while its holder is active and is 0 otherwise. The instrument is
// free only if a session is available and neither a controller nor a data stream is present.
RlpInstrumentState RlpInstrumentStateGet() {
  RlpInstrumentState st;
  st.controller = INSTControllerCheck() || INSTServiceCheck() || INSTDeveloperCheck();
  st.controllerAddress = st.controller ? INSTControllerIpAddressGet() : 0;
  st.dataStream = DataStreamActiveCheck() != 0;
  st.dataStreamAddress = st.dataStream ? static_cast<std::uint32_t>(DataStreamActiveIpAddressGet()) : 0;
  st.free = INSTSessionAvailableCheck() && !st.controller && !st.dataStream;
  return st;
}

// Takes the address in host byte order and is read at the next StartRlpServer; a running server
// stays where it is bound.
void RlpBindAddressSet(std::uint32_t address) { gBindAddress = address; }

unsigned long StartRlpServer() {
  std::lock_guard<std::mutex> lock(gLock);
  std::printf("StartRlpServer\n");
  std::fflush(stdout);
  // A second start while the task exists succeeds without doing anything.
  if (gTask.joinable()) return 0;
  // Failing to get the name or the address is logged but does not prevent the start.
  if (osxGetHostname(szLocalDomainName, sizeof szLocalDomainName) != 0) {
    ACE_ERROR((LM_ERROR, "%t osxGetHostname() failed.\n"));
  }
  if (osxGetIpAddr(szLocalIP) != 0) ACE_ERROR((LM_ERROR, "%t osxGetIpAddr() failed.\n"));
  const int sock = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (sock < 0) return static_cast<unsigned long>(errno);
  const int on = 1;
  ::setsockopt(sock, SOL_SOCKET, SO_BROADCAST, &on, sizeof on);
  ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<std::uint16_t>(hostenv::port(39)));
  // Unset: every interface on the analyser; any other build and a sandbox root stay on loopback.
  std::uint64_t bind = gBindAddress.load();
  if (bind == kBindUnset) bind = hostenv::loopbackOnly() || hostenv::sandboxed() ? 0x7F000001u : 0;
  addr.sin_addr.s_addr = htonl(static_cast<std::uint32_t>(bind));
  if (::bind(sock, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0) {
    // Saved at once, because the logging and the close can change errno.
    const int err = errno;
    ACE_ERROR((LM_ERROR, "%t RLP: cannot bind UDP port %d, error=%d\n", hostenv::port(39), err));
    ::close(sock);
    return static_cast<unsigned long>(err);
  }
  // An earlier stop leaves the flag raised, and the new task would end at once if it were not
  // lowered first.
  gStop = false;
  try {
    // If the thread cannot be created, no task owns the socket, so it is closed here and gSocket
    // stays -1.
    gTask = std::thread(RlpServer, sock);
  } catch (const std::system_error& e) {
    ::close(sock);
    return static_cast<unsigned long>(e.code().value());
  }
  gSocket = sock;
  return 0;
}

void StopRlpServer() {
  std::lock_guard<std::mutex> lock(gLock);
  gStop = true;
  // The task uses the socket until it has been joined. Closing it earlier could let the same
  // descriptor number be reused under it.
  if (gTask.joinable()) gTask.join();
  if (gSocket >= 0) ::close(gSocket);
  gSocket = -1;
  std::lock_guard<std::mutex> countLock(gCountLock);
  // Cleared after the join, so no late count from the old task reaches the next run.
  gCounters = RlpCounters{};
}

// Returns a copy made under the lock, so the counters in it belong to the same moment.
RlpCounters RlpCountersGet() {
  std::lock_guard<std::mutex> lock(gCountLock);
  return gCounters;
}
