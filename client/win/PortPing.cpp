// ICMP echo behind ping: a datagram ICMP socket where the host allows it, else a raw one; no kernel
// setting is touched, and requests only go to the given address.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

#include "ClientPort.h"

namespace clientport {

namespace {

// Sends ICMP echo requests one after another and times each answer by the steady clock. The ping
// without a socket argument checks the name, opens a socket and hands over to the other ping,
// which resolves the name again and runs the loop. For each request awaitReply discards packets
// until one matches or the deadline passes. SystemIcmpSocket strips the IP header that raw sockets
// deliver, so the matching code finds the ICMP header at offset 0 with either socket kind.
// Sequence numbers carry on from call to call, which tells a late answer from the current one.
constexpr int kEchoGapMs = 1000;
constexpr std::size_t kReplyBuffer = 8220;

class SystemIcmpSocket : public IcmpSocket {
 public:
  // Takes over the descriptor, which the destructor closes. The identifier is the low 16 bits of
  // the process id: 70000 gives 4464.
  SystemIcmpSocket(int fd, bool raw) : fd_(fd), raw_(raw), id_(static_cast<std::uint16_t>(::getpid())) {
    const int on = 1;
    ::setsockopt(fd_, IPPROTO_IP, IP_RECVTTL, &on, sizeof on);
  }
  ~SystemIcmpSocket() override { ::close(fd_); }

  bool sendTo(std::uint32_t address, const unsigned char* packet, std::size_t size) override {
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = address;
    return ::sendto(fd_, packet, size, 0, reinterpret_cast<sockaddr*>(&to), sizeof to) == static_cast<ssize_t>(size);
  }

  // Returns the ICMP length, 0 when the time runs out or -1 on failure; from and ttl must not be
  // null, as they are written unchecked.
  long receive(unsigned char* buffer, std::size_t capacity, int timeoutMs, std::uint32_t* from, int* ttl) override {
    pollfd pfd{fd_, POLLIN, 0};
    const int ready = ::poll(&pfd, 1, timeoutMs);
    if (ready == 0) return 0;
    if (ready < 0) return -1;
    sockaddr_in peer{};
    iovec iov{buffer, capacity};
    // CMSG_FIRSTHDR reads cmsghdr structures straight out of this array, hence the alignment.
    alignas(cmsghdr) char control[64];
    msghdr msg{};
    msg.msg_name = &peer;
    msg.msg_namelen = sizeof peer;
    msg.msg_iov = &iov;
    msg.msg_iovlen = 1;
    msg.msg_control = control;
    msg.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(fd_, &msg, 0);
    if (n < 0) return -1;
    *from = peer.sin_addr.s_addr;
    *ttl = 0;
    for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
      if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_TTL) std::memcpy(ttl, CMSG_DATA(c), sizeof(int));
    }
    if (!raw_) return static_cast<long>(n);
    // A raw socket hands over the IP header too.
    if (n < static_cast<ssize_t>(sizeof(iphdr))) return -1;
    iphdr ip{};
    std::memcpy(&ip, buffer, sizeof ip);
    // ihl counts 32-bit words, so 5 means 20 bytes and 6 means 24.
    const std::size_t header = ip.ihl * 4u;
    // A header longer than the packet would make the size given to memmove wrap round to a huge
    // value.
    if (header < sizeof ip || header > static_cast<std::size_t>(n)) return -1;
    *ttl = ip.ttl;
    // Source and target overlap, which memcpy does not allow.
    std::memmove(buffer, buffer + header, static_cast<std::size_t>(n) - header);
    return static_cast<long>(static_cast<std::size_t>(n) - header);
  }

  // On a datagram ICMP socket Linux puts its own identifier into the request, so 0 tells
  // awaitReply not to compare it.
  std::uint16_t identifier() const override { return raw_ ? id_ : 0; }

 private:
  int fd_;
  bool raw_;
  std::uint16_t id_;
};

// The destination as an IPv4 address (network order), or false.
bool resolve(const char* destination, std::uint32_t* address, int* error) {
  *error = 0;
  if (destination == nullptr || destination[0] == '\0') {
    *error = EINVAL;
    return false;
  }
  in_addr parsed{};
  if (::inet_pton(AF_INET, destination, &parsed) == 1 &&
      (parsed.s_addr != 0 || std::strcmp(destination, "255.255.255.255") == 0)) {
    *address = parsed.s_addr;
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* found = nullptr;
  const int rc = ::getaddrinfo(destination, nullptr, &hints, &found);
  if (rc != 0 || found == nullptr) {
    *error = rc;
    return false;
  }
  *address = reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
  ::freeaddrinfo(found);
  return *address != 0;
}

bool resolveOrSay(const char* destination, std::uint32_t* address) {
  int error = 0;
  if (resolve(destination, address, &error)) return true;
  logWrite("PING: %s is an invalid address or hostname (err: %d)\n", destination != nullptr ? destination : "", error);
  return false;
}

std::uint16_t readBE16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// Waits up to timeOutMs for the reply to `sequence` from `address`; its round-trip ms or -1.
long awaitReply(IcmpSocket& socket, std::uint32_t address, std::uint16_t sequence, int timeOutMs,
                std::chrono::steady_clock::time_point sent, long* bytes, int* ttl) {
  // Counted from the moment of sending, so unrelated packets cannot stretch the wait.
  const auto deadline = sent + std::chrono::milliseconds(timeOutMs);
  unsigned char reply[kReplyBuffer];
  for (;;) {
    const auto now = std::chrono::steady_clock::now();
    if (now >= deadline) return -1;
    // Rounded up: with 0.4 ms left the cast gives 0, and poll would return at once over and over;
    // adding 1 makes it wait.
    const int left = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now).count()) + 1;
    std::uint32_t from = 0;
    const long n = socket.receive(reply, sizeof reply, left, &from, ttl);
    if (n < 0) return -1;
    // Nothing arrived in time; the deadline test at the top of the loop decides whether to give
    // up.
    if (n == 0) continue;
    // Only the echo reply to this request from the address asked counts.
    if (n < 8 || from != address || reply[0] != 0 || reply[1] != 0) continue;
    // Drops a late answer to an earlier request, which would otherwise give a false time.
    if (readBE16(reply + 6) != sequence) continue;
    if (socket.identifier() != 0 && readBE16(reply + 4) != socket.identifier()) continue;
    *bytes = n - 8;
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - sent).count());
  }
}

}  // namespace

// Adds big-endian 16-bit words, folds the carries back in and inverts. The words FFFF and 0002 add
// up to 10001, fold to 0002 and give FFFD.
std::uint16_t icmpChecksum(const unsigned char* data, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  // An odd last byte counts as the high half of a word whose low half is 0.
  if (size % 2 != 0) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xFFFF) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// The packet must have room for 8 + kEchoPayload bytes; id and sequence go in high byte first, as
// readBE16 expects.
void buildEchoRequest(unsigned char* packet, std::uint16_t id, std::uint16_t sequence) {
  packet[0] = 8;  // echo request
  packet[1] = 0;
  // The checksum covers its own field, which must be 0 while the sum is taken.
  packet[2] = packet[3] = 0;
  packet[4] = static_cast<unsigned char>(id >> 8);
  packet[5] = static_cast<unsigned char>(id);
  packet[6] = static_cast<unsigned char>(sequence >> 8);
  packet[7] = static_cast<unsigned char>(sequence);
  for (std::size_t i = 0; i < kEchoPayload; ++i) packet[8 + i] = static_cast<unsigned char>(0x20 + i);
  const std::uint16_t sum = icmpChecksum(packet, 8 + kEchoPayload);
  packet[2] = static_cast<unsigned char>(sum >> 8);
  packet[3] = static_cast<unsigned char>(sum);
}

// ping returns 0 when no answer came, so an answer in under a millisecond is reported as 1.
long reportedRoundTrip(long ms) { return ms == 0 ? 1 : ms; }

// The caller owns the result, which is null when the host allows neither kind of socket.
IcmpSocket* openIcmpSocket() {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd >= 0) return new SystemIcmpSocket(fd, false);
  fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd >= 0) return new SystemIcmpSocket(fd, true);
  return nullptr;
}

// Returns -2 for a bad name, 0 when no request was answered, else the time of the last answered
// one: 12 ms followed by a failure still returns 12.
long ping(const char* destination, int retries, int timeOutMs, IcmpSocket& socket) {
  std::uint32_t address = 0;
  if (!resolveOrSay(destination, &address)) return -2;
  char text[INET_ADDRSTRLEN] = "";
  ::inet_ntop(AF_INET, &address, text, sizeof text);
  long roundTrip = 0;
  static std::uint16_t gSequence = 0;
  for (int i = 0; i < retries; ++i) {
    if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(kEchoGapMs));
    // Wraps from 65535 to 0, which does no harm as sequences are compared just for equality.
    const std::uint16_t sequence = ++gSequence;
    unsigned char request[8 + kEchoPayload];
    buildEchoRequest(request, socket.identifier(), sequence);
    const auto sent = std::chrono::steady_clock::now();
    long bytes = 0;
    int ttl = 0;
    // A failed send counts like a missing answer: it is logged and the next try follows.
    const long ms = socket.sendTo(address, request, sizeof request)
                        ? awaitReply(socket, address, sequence, timeOutMs, sent, &bytes, &ttl)
                        : -1;
    if (ms < 0) {
      logWrite("PING: IcmpSendEcho() failed.\n");
      continue;
    }
    roundTrip = reportedRoundTrip(ms);
    // Logs the measured time, so a line may show 0 ms where the return value is 1.
    logWrite("PING: Reply from %s: bytes=%ld time=%ldms TTL=%u.\n", text, bytes, ms, static_cast<unsigned>(ttl));
  }
  return roundTrip;
}

long ping(const char* destination, int retries, int timeOutMs) {
  std::uint32_t address = 0;
  // A bad name is told before any socket is asked for.
  if (!resolveOrSay(destination, &address)) return -2;
  std::unique_ptr<IcmpSocket> socket(openIcmpSocket());
  if (!socket) {
    logWrite("PING: LoadLibrary() failed: Unable to locate ICMP.DLL!\n");
    return -3;
  }
  return ping(destination, retries, timeOutMs, *socket);
}

}  // namespace clientport
