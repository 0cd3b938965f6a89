// The resource-location client: a search broadcast from every local address, and the status and
// connection-client queries to one analyser.
#include "DiscoveryClient.h"

#include "DebugOutput.h"
#include "HostEnv.h"
#include "LocalAddresses.h"
#include "RlpWait.h"
#include "SocketLayer.h"
#include "Window.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <netinet/in.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

namespace {

using discovery::Clock;
using discovery::WaitSocket;

constexpr std::size_t kMaxPacket = 520;
constexpr std::uint16_t kResourcePort = 6130;  // named inside the queries; the analyser compares it
constexpr int kRlpPort = 39;
constexpr int kSendWaitMs = 10000;
constexpr std::size_t kMaxClientAddresses = 30;

enum : std::uint8_t { kWhoProvides = 0, kDoYouProvide = 1, kDoesAnyoneProvide = 3, kIProvide = 4, kTheyProvide = 5 };

// Counters of the whole library's life.
std::atomic<int> gReadCount{0};
// Atomic because calls on several threads add to these at once; only the browse call changes them.
std::atomic<int> gWriteCount{0};
// One call at a time on a thread: the pump may dispatch work that calls again. Other threads (the
// configurator's probes) may call meanwhile; every call has its own sockets and buffers.
thread_local bool gBusy = false;

class BusyGuard {
 public:
  // exchange returns the old flag, so only the outermost guard on a thread sees false and counts
  // as entered. A nested call finds true, gives up and leaves the flag alone.
  BusyGuard() : entered_(!std::exchange(gBusy, true)) {}
  ~BusyGuard() {
    // A refused inner guard must not clear the flag, or a third call could start while the outer
    // one still waits.
    if (entered_) gBusy = false;
  }
  bool entered() const { return entered_; }

 private:
  bool entered_;
};

void debug(const char* text) { DebugOutput::write(text, std::strlen(text)); }

// Gives an id from 0 to 32767, so the top bit of its second byte is never set. The reply has to
// echo the id, which keeps late answers to an earlier query apart from this one.
std::uint16_t drawId() {
  thread_local std::mt19937 engine{std::random_device{}()};  // probes run on several threads
  return static_cast<std::uint16_t>(std::uniform_int_distribution<int>(0, 32767)(engine));
}

// Header of every query: type, flags 0, id low byte first, TCP, id length, resource port.
void putHeader(unsigned char* q, std::uint8_t type, std::uint16_t id, std::uint8_t idLength) {
  q[0] = type;
  q[1] = 0;
  // Low byte first, so id 0x1234 goes out as 34 12. The reply check rebuilds the id in the same
  // order.
  q[2] = static_cast<unsigned char>(id & 0xFF);
  q[3] = static_cast<unsigned char>(id >> 8);
  q[4] = 6;
  // The callers pass the query size less four: 5 for the 9-byte query, 7 for the 11-byte ones.
  q[5] = idLength;
  // The port goes high byte first, unlike the id: 6130 is 0x17F2 and is sent as 17 F2.
  q[6] = static_cast<unsigned char>(kResourcePort >> 8);
  q[7] = static_cast<unsigned char>(kResourcePort & 0xFF);
}

sockaddr_in target(std::uint32_t address) {
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = address;
  // askOne compares a reply's source port with the port built here, so sending and checking follow
  // the same hostenv mapping.
  to.sin_port = htons(static_cast<std::uint16_t>(hostenv::port(kRlpPort)));
  return to;
}

// Sends the whole query, waiting once for room when the socket would block.
bool sendQuery(int fd, const unsigned char* query, std::size_t size, std::uint32_t address) {
  const sockaddr_in to = target(address);
  for (int attempt = 0; attempt < 2; ++attempt) {
    const ssize_t n = ::sendto(fd, query, size, 0, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    if (n == static_cast<ssize_t>(size)) return true;
    // errno only means something after a negative result. A short send or any error other than a
    // full socket fails at once, without a second attempt.
    if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return false;
    // The outcome of the wait is not looked at, because the second sendto decides by itself
    // whether there is room now.
    if (attempt == 0) discovery::waitWritable(fd, kSendWaitMs);
  }
  return false;
}

// Returns a non-blocking datagram socket that the caller must close, or -1. The local port stays
// 0, so the system picks a free one and several calls can run side by side.
int openDatagram(std::uint32_t localAddress, bool broadcast) {
  const int fd = pcport::SocketLayer::openSocket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  const int on = 1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = localAddress;
  // The broadcast permission is needed before sendto may use a broadcast address; the one-analyser
  // queries leave it off.
  if ((broadcast && ::setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) != 0) ||
      ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void closeAll(std::vector<WaitSocket>& sockets) {
  for (auto& s : sockets)
    if (s.fd >= 0) ::close(s.fd);
  sockets.clear();
}

// Copies one zero-ended text of the reply into its field, cut to the field; moves past its end mark.
void takeText(const unsigned char* reply, std::size_t size, std::size_t& at, char* field, std::size_t width) {
  // The scan stops at the end of the datagram as well as at a zero, since a cut reply may have no
  // end mark.
  std::size_t length = 0;
  while (at + length < size && reply[at + length] != 0) ++length;
  // One byte stays reserved for the end mark: a 70-character text in a 64-byte field keeps 63
  // characters.
  const std::size_t kept = std::min(length, width - 1);
  if (kept > 0) std::memcpy(field, reply + at, kept);
  field[kept] = '\0';
  // Moves by the full length, not the kept one, so the next text starts in the right place even
  // after a cut. At the end of the reply it stays at size, and the remaining fields come out
  // empty.
  at = std::min(size, at + length + 1);
}

// One query to one analyser; `take` reads the accepted reply and gives the call's result.
template <class Take>
int32_t askOne(void* window, std::uint32_t address, const unsigned char* query, std::size_t querySize,
               std::uint32_t timeoutMs, Take take) {
  if (address == 0) return 0;
  BusyGuard busy;
  if (!busy.entered()) return 0;
  std::vector<WaitSocket> sockets;
  const int fd = openDatagram(INADDR_ANY, false);
  if (fd < 0) return 0;
  sockets.push_back({fd, true});
  // Taken back from the query bytes, so the id compared is the one that was sent.
  const std::uint16_t id = static_cast<std::uint16_t>(query[2] | query[3] << 8);
  const auto limit = std::chrono::milliseconds(timeoutMs);
  auto deadline = Clock::now() + limit;
  int32_t result = 0;
  discovery::WaitHandlers handlers;
  handlers.writable = [&](WaitSocket& s) {
    // Cleared before sending, so the query goes out once and runWait stops polling for room to
    // write.
    s.wantWrite = false;
    if (!sendQuery(s.fd, query, querySize, address)) return false;
    // The time limit starts again once the query is out, so waiting for room in the socket does
    // not eat into the time for the answer.
    deadline = Clock::now() + limit;
    return true;
  };
  handlers.readable = [&](WaitSocket& s) {
    unsigned char reply[kMaxPacket];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = ::recvfrom(s.fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    // A failed read does not end the call; the wait goes on until the deadline.
    if (n < 0) return true;
    if (s.wantWrite) return true;  // nothing asked yet
    // Only the analyser asked, from its port, echoing the id with the answer to this query: a status
    // query is answered I-Provide with its first id byte, a connection-client query They-Provide with
    // its first two id bytes and its selector.
    if (from.sin_addr.s_addr != address || from.sin_port != target(address).sin_port) return true;
    const bool status = query[0] == kDoYouProvide;
    if (n >= 4 && (reply[0] != (status ? kIProvide : kTheyProvide) ||
                   static_cast<std::uint16_t>(reply[2] | reply[3] << 8) != id))
      return true;
    // Returning true drops a reply that does not fit and keeps waiting, so a stray datagram cannot
    // end the call in place of the real answer.
    if (n > 8 && reply[8] != query[8]) return true;
    // Status replies are left out here because their bytes 9 and 10 carry the reported state and
    // flags, not an echo of the query.
    if (!status && n > 10 && (reply[9] != query[9] || reply[10] != query[10])) return true;
    // The first accepted reply ends the wait, even when take finds it too short and gives 0.
    result = take(reply, static_cast<std::size_t>(n));
    return false;
  };
  discovery::runWait(static_cast<pcport::Window*>(window), sockets, deadline, handlers);
  closeAll(sockets);
  return result;
}

int32_t askClient(void* window, std::uint32_t address, std::uint32_t* client, std::uint8_t selector) {
  // Cleared before anything can fail, so a timeout or a refused call leaves 0 and not an old
  // address.
  if (client != nullptr) *client = 0;
  unsigned char query[11];
  putHeader(query, kDoesAnyoneProvide, drawId(), 7);
  query[8] = 4;
  query[9] = 0;
  query[10] = selector;
  return askOne(window, address, query, sizeof query, 500, [&](const unsigned char* reply, std::size_t size) {
    if (size < 12) return 0;
    const std::size_t listed = std::min<std::size_t>(reply[11], kMaxClientAddresses);
    // The count byte is held against what arrived: a 20-byte reply that claims 5 addresses has
    // room for (20 - 12) / 4 = 2.
    const std::size_t present = std::min(listed, (size - 12) / 4);
    // Only the first listed address is handed out. The result is 1 even when none is listed, so 1
    // with a client of 0 means the analyser answered but named nobody.
    if (client != nullptr && present > 0) std::memcpy(client, reply + 12, 4);
    return 1;
  });
}

}  // namespace

extern "C" {

// Sends one query from each local address and collects answers until the array is full or no valid
// one has come for timeoutMs. Returns how many entries were filled. Entries are not compared, so
// an analyser that answers on two local sockets appears twice.
uint16_t ZephyrBrowseModuleHosts(void* window, uint32_t /*message*/, uint32_t broadcastAddress, RlpHostRecord* hosts,
                                 uint16_t maxHosts, uint32_t timeoutMs) {
  BusyGuard busy;
  if (!busy.entered()) return 0;
  std::vector<pcport::LocalAddress> table;
  pcport::LocalAddresses::read(table);
  std::vector<WaitSocket> sockets;
  for (const auto& local : table) {
    const int fd = openDatagram(local.address, true);
    if (fd < 0) {
      debug("lSockets[i] == INVALID_SOCKET \n");
      // An address that cannot be opened is skipped, and the search goes on from the others.
      continue;
    }
    sockets.push_back({fd, true});
  }
  unsigned char query[9];
  const std::uint16_t id = drawId();
  putHeader(query, kWhoProvides, id, 5);
  query[8] = 1;

  uint16_t found = 0;
  const auto limit = std::chrono::milliseconds(timeoutMs);
  auto deadline = Clock::now() + limit;
  discovery::WaitHandlers handlers;
  handlers.writable = [&](WaitSocket& s) {
    s.wantWrite = false;
    ++gWriteCount;
    if (!sendQuery(s.fd, query, sizeof query, broadcastAddress)) {
      debug("TransmitTo failed!\n");
      // One failed send ends the whole search; the hosts found so far are still returned.
      return false;
    }
    return true;
  };
  handlers.readable = [&](WaitSocket& s) {
    unsigned char reply[kMaxPacket];
    sockaddr_in from{};
    socklen_t fromLength = sizeof from;
    const ssize_t n = ::recvfrom(s.fd, reply, sizeof reply, 0, reinterpret_cast<sockaddr*>(&from), &fromLength);
    if (n < 0) return true;
    // The seven bytes from offset 2 to 8 must match the query: id, protocol, length, port and the
    // last byte. Hence the minimum of 9 bytes.
    const bool match = n >= 9 && reply[0] == kIProvide && reply[1] == 0 && std::memcmp(reply + 2, query + 2, 7) == 0;
    if (!match) {
      debug("Bad RLP Reply!\n");
      return true;
    }
    // The address is the sender of the datagram; nothing in the reply's content is used for it.
    hosts[found].address = from.sin_addr.s_addr;
    hosts[found].found = 1;
    ++found;
    ++gReadCount;
    // Each valid reply restarts the limit, so a search can last longer than timeoutMs in total.
    deadline = Clock::now() + limit;
    // Ending as soon as the array is full keeps hosts[found] in range for the next write.
    return found < maxHosts;
  };
  // The check for maxHosts above 0 protects the first write, which happens before found is
  // compared with it.
  if (hosts != nullptr && maxHosts > 0 && !sockets.empty())
    discovery::runWait(static_cast<pcport::Window*>(window), sockets, deadline, handlers);
  // The first two numbers are totals over the life of the library; only the last belongs to this
  // call.
  std::printf("readCnt=<%d> writeCnt=<%d> wHosts=<%d>!\r\n", gReadCount.load(), gWriteCount.load(), found);
  std::fflush(stdout);
  closeAll(sockets);
  return found;
}

// Returns 1 with status filled from the accepted reply. On 0, for a timeout, a short reply or a
// nested call, status is left untouched.
int32_t ZephyrGetModuleServerStatus(void* window, uint32_t /*message*/, int32_t selector, uint32_t address,
                                    RlpServerStatus* status, uint32_t timeoutMs) {
  unsigned char query[11];
  putHeader(query, kDoYouProvide, drawId(), 7);
  query[8] = 3;
  query[9] = static_cast<unsigned char>(selector & 0xFF);
  query[10] = 0x0F;
  return askOne(window, address, query, sizeof query, timeoutMs, [&](const unsigned char* reply, std::size_t size) {
    if (size < 14 || status == nullptr) return 0;
    status->byte9 = reply[9];
    status->flags = reply[10];
    // The texts lie one after the other from byte 11, and takeText advances the position, so these
    // calls must keep the order of the reply.
    std::size_t at = 11;
    takeText(reply, size, at, status->type, sizeof status->type);
    takeText(reply, size, at, status->version, sizeof status->version);
    takeText(reply, size, at, status->hostName, sizeof status->hostName);
    takeText(reply, size, at, status->fourth, sizeof status->fourth);
    return 1;
  });
}

// Differs from the data-client query only in the selector byte, which the reply must echo, so the
// two answers cannot be mixed up.
int32_t ZephyrGetModuleServerControlClient(void* window, uint32_t /*message*/, uint32_t address, uint32_t* client) {
  return askClient(window, address, client, 0x10);
}

int32_t ZephyrGetModuleServerDataClient(void* window, uint32_t /*message*/, uint32_t address, uint32_t* client) {
  return askClient(window, address, client, 0x20);
}

}  // extern "C"
