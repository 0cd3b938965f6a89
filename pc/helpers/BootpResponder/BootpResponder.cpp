// The BOOTP responder: waits for one request of an accepted client and answers it in place.
#include "BootpResponder.h"

#include "HostEnv.h"
#include "SocketLayer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>
#include <netinet/in.h>
#include <map>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kReplySize = 300;
constexpr std::size_t kReceiveSize = 1264;
constexpr int kWaitMs = 1000;

// Request fields (RFC 951 offsets).
constexpr std::size_t kOp = 0, kHtype = 1, kHlen = 2, kCiaddr = 12, kYiaddr = 16, kSiaddr = 20, kGiaddr = 24,
                      kChaddr = 28, kSname = 44, kFile = 108, kVend = 236, kOptions = 240;
constexpr unsigned char kCookie[4] = {99, 130, 83, 99};

std::mutex gErrorGuard;
std::string gError;

// The sockets CreateBootpResponder handed out and no run has closed yet, with the file each one
// was: a run closes only these, never a descriptor number that meanwhile belongs to its caller.
struct Opened {
  dev_t device;
  ino_t inode;
};
std::mutex gOpenedGuard;
std::map<int, Opened> gOpened;

bool identify(int fd, Opened& id) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) return false;
  id = Opened{st.st_dev, st.st_ino};
  return true;
}

void remember(int fd) {
  Opened id{};
  if (!identify(fd, id)) return;
  std::lock_guard<std::mutex> lock(gOpenedGuard);
  gOpened[fd] = id;
}

// True while `fd` is still the socket this library opened under that number.
bool ours(int fd) {
  Opened now{};
  if (!identify(fd, now)) return false;
  std::lock_guard<std::mutex> lock(gOpenedGuard);
  const auto it = gOpened.find(fd);
  return it != gOpened.end() && it->second.device == now.device && it->second.inode == now.inode;
}

// Closes the socket when the number still is it; forgets it either way.
void closeOurs(int fd) {
  const bool same = ours(fd);
  {
    std::lock_guard<std::mutex> lock(gOpenedGuard);
    gOpened.erase(fd);
  }
  if (same) ::close(fd);
}

void storeError(const std::string& text) {
  std::lock_guard<std::mutex> lock(gErrorGuard);
  gError = text.substr(0, 256);
}

// A field that holds exactly `text`: its bytes followed by a zero byte within the field.
bool fieldHolds(const unsigned char* field, std::size_t width, const char* text) {
  const std::size_t length = std::strlen(text);
  return length < width && std::memcmp(field, text, length) == 0 && field[length] == 0;
}

bool accepted(const unsigned char* request, std::size_t size) {
  if (size < kReplySize) return false;
  if (request[kOp] != 1 || request[kHtype] != 1 || request[kHlen] != 6) return false;
  if (std::memcmp(request + kVend, kCookie, 4) != 0) return false;
  static const char kOsprey[] = "Halvex Osprey";
  const bool identified = fieldHolds(request + kFile, 128, "Halvex Gannet GC") ||
                          fieldHolds(request + kSname, 64, "HalvexLannerdesk") ||
                          std::memcmp(request + 251, kOsprey, sizeof kOsprey - 1) == 0;
  if (!identified) return false;
  static const unsigned char zero[4] = {};
  return std::memcmp(request + kCiaddr, zero, 4) == 0;
}

bool sendReply(int fd, const unsigned char* reply, const sockaddr_in& to) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    const ssize_t n =
        ::sendto(fd, reply, kReplySize, MSG_DONTWAIT, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n == static_cast<ssize_t>(kReplySize)) return true;
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, kWaitMs);
  }
  return false;
}

}  // namespace

extern "C" {

int CreateBootpResponder() {
  const int fd = pcport::SocketLayer::openSocket(AF_INET, SOCK_DGRAM, 0);
  if (fd < 0) {
    storeError("Cannot create datagram socket");
    return -1;
  }
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_ANY);
  local.sin_port = htons(static_cast<std::uint16_t>(hostenv::port(67)));
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    storeError("Cannot bind datagram port");
    ::close(fd);
    return -1;
  }
  const int on = 1;
  if (::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) {
    storeError("Failed to setsockopt SO_BROADCAST");
    ::close(fd);
    return -1;
  }
  remember(fd);
  return fd;
}

int32_t RunBootpResponder(int fd, BootpAssignment* assignment, uint32_t timeoutMs, int32_t* ok) {
  if (ok != nullptr) *ok = 0;
  // Anything but a socket of CreateBootpResponder (a file, a pipe, a socket of the caller's) is not
  // waited on and not closed.
  if (fd == 0 || fd == -1 || !ours(fd)) {
    storeError("No valid socket.");
    return 0;
  }
  if (assignment == nullptr) {
    storeError("No assignment record.");
    closeOurs(fd);
    return 0;
  }
  BootpClientEntry& client = assignment->clients[0];
  const std::string host(client.hostName, ::strnlen(client.hostName, sizeof client.hostName - 1));
  const std::string domain(assignment->domainName, ::strnlen(assignment->domainName, sizeof assignment->domainName - 1));
  const std::uint32_t yiaddr = client.address;
  const std::uint32_t router = assignment->router;
  const std::uint32_t netmask = assignment->netmask;
  // Options 1 and 3 take 240-251; the names and the end option must end by byte 299.
  const std::size_t needed = 252 + (host.empty() ? 0 : host.size() + 3) + (domain.empty() ? 0 : domain.size() + 3) + 1;
  if (needed > kReplySize) {
    storeError("Host/domain name too long");
    closeOurs(fd);
    return 0;
  }

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  unsigned char buffer[kReceiveSize];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, static_cast<int>(std::min<long>(left.count(), kWaitMs)));
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    ssize_t n = -1;
    bool failed = ready < 0 || (p.revents & (POLLNVAL | POLLERR)) != 0;
    if (!failed) {
      n = ::recvfrom(fd, buffer, sizeof buffer, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
      if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) failed = true;
    }
    // A socket closed or broken behind the run's back ends it at once, not at its time-out.
    if (failed) {
      storeError(ours(fd) ? "Socket error during the wait" : "Socket closed during the wait");
      closeOurs(fd);
      return 0;
    }
    // An empty datagram is not the end of the wait: anybody could send one.
    if (n <= 0 || !accepted(buffer, static_cast<std::size_t>(n))) continue;

    unsigned char* reply = buffer;
    reply[kOp] = 2;
    std::memcpy(reply + kYiaddr, &yiaddr, 4);
    std::memset(reply + kSiaddr, 0xFF, 4);
    reply[kFile] = 0;
    std::size_t at = kOptions;
    reply[at++] = 1;
    reply[at++] = 4;
    std::memcpy(reply + at, &netmask, 4);
    at += 4;
    reply[at++] = 3;
    reply[at++] = 4;
    std::memcpy(reply + at, &router, 4);
    at += 4;
    for (const auto& [code, text] : {std::make_pair(12, &host), std::make_pair(15, &domain)}) {
      if (text->empty()) continue;
      reply[at++] = static_cast<unsigned char>(code);
      reply[at++] = static_cast<unsigned char>(text->size() + 1);
      std::memcpy(reply + at, text->c_str(), text->size() + 1);
      at += text->size() + 1;
    }
    reply[at] = 255;

    sockaddr_in to{};
    to.sin_family = AF_INET;
    std::uint32_t giaddr;
    std::memcpy(&giaddr, reply + kGiaddr, 4);
    if (giaddr != 0) {
      to.sin_addr.s_addr = giaddr;
      to.sin_port = htons(static_cast<std::uint16_t>(hostenv::port(67)));
    } else {
      to.sin_addr.s_addr = htonl(INADDR_BROADCAST);
      to.sin_port = htons(static_cast<std::uint16_t>(hostenv::port(68)));
    }
    if (sendReply(fd, reply, to)) {
      std::memcpy(client.hardwareAddress, reply + kChaddr, 6);
      if (ok != nullptr) *ok = 1;
      closeOurs(fd);
      return 0;
    }
  }
  storeError("BOOTP_TIMEOUT");
  closeOurs(fd);
  return 0;
}

int32_t BootpGetLastError(char* text) {
  std::lock_guard<std::mutex> lock(gErrorGuard);
  if (text != nullptr) std::memcpy(text, gError.c_str(), gError.size() + 1);
  return static_cast<int32_t>(gError.size() + 1);
}

}  // extern "C"
