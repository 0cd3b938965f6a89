// Client sessions of the remote-procedure transport over TCP and serial link lines. The pool, the
// primary link, the frame codec and the serial lines follow the server's transport; the differences of
// the client build are here: the socket header is read as one 20-byte block and then checked, and
// writes have no time-out. Writes take their own lock, so a request goes out while another thread
// waits in a read on the same session.
#include "ClientHrpc.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "HostEnv.h"
#include "HrpcFrame.h"
#include "HrpcSerialCarrier.h"
#include "HserLine.h"
#include "ClientTrace.h"
#ifdef ANALYZER_CLIENT_DLL
#include "HserOnPort.h"
#endif

const char* const pcConnType[8] = {"HRPC_CONN_UNKNOWN", "HRPC_CONN_INST",  "HRPC_CONN_DATASTREAM",
                                   "HRPC_CONN_PDEV",    "HRPC_CONN_RFILE", "HRPC_CONN_STRSEL",
                                   "HRPC_CONN_LCD",     "HRPC_CONN_FIELDCASE"};

struct xHRPC {
  std::uint32_t ulAllocated = 0;
  int hSktData = -1;
  HRPC_PHY ePhysicalType = HRPC_PHY_UNKNOWN;
  HRPC_CONN eConnectType = HRPC_CONN_UNKNOWN;
  LoginInfo Client{};
  std::vector<unsigned char> vbuffRead;
  std::vector<unsigned char> vbuffWrite;
  // A serial session: its logical port on the line, and the frames taken from its input queue.
  std::unique_ptr<HrpcSerialCarrier> serial;
  std::unique_ptr<HrpcFrameAssembler> reader;
  unsigned serialPort = 0;
  // The thread inside a socket read of this session; what its wait hook does meanwhile on the same
  // session must not touch the socket under that read.
  std::atomic<std::thread::id> readingThread{};  // read by writers and closers without the read lock
  bool closeAfterRead = false;
  std::recursive_mutex mLock;  // reads, and the session's state
  std::mutex mWrite;           // writes; taken after mLock where both are held
};

namespace {

constexpr unsigned long kStatusSendFailed = 10005;
constexpr int kConnectTimeoutMs = 5000;

struct Pool {
  xHRPC sessions[HRPC_POOL_SIZE];
  std::deque<xHRPC*> free;
  std::mutex lock;
  bool initialised = false;
  HRPC_PHY primaryKind = HRPC_PHY_UNKNOWN;
  unsigned long primaryAddress = 0, primarySpeed = 0, primaryRetries = 0;
  std::set<xHSER*> lines;  // serial lines the library opened
  std::set<std::pair<unsigned, HRPC_CONN>> serialTypes;  // connection types open per serial port
};

Pool& pool() {
  static Pool p;
  return p;
}

void reset(xHRPC& s) {
  s.ulAllocated = 0;
  s.hSktData = -1;
  s.ePhysicalType = HRPC_PHY_UNKNOWN;
  s.eConnectType = HRPC_CONN_UNKNOWN;
  HRPCWipe(&s.Client, sizeof s.Client);
  s.serial.reset();
  s.reader.reset();
  s.readingThread = std::thread::id{};
  s.closeAfterRead = false;
  std::vector<unsigned char>().swap(s.vbuffRead);
  std::vector<unsigned char>().swap(s.vbuffWrite);
}

xHRPC* allocSession() {
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  if (!p.initialised) {
    for (xHRPC& s : p.sessions) p.free.push_back(&s);
    p.initialised = true;
  }
  if (p.free.empty()) return nullptr;
  xHRPC* s = p.free.front();
  p.free.pop_front();
  s->ulAllocated = 1;
  return s;
}

void freeSession(xHRPC* s) {
  {
    std::lock_guard<std::recursive_mutex> guard(s->mLock);
    std::lock_guard<std::mutex> writing(s->mWrite);
    if (s->ulAllocated != 1) return;
    reset(*s);
  }
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  p.free.push_back(s);
}

void copyText(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text != nullptr) std::strncpy(field, text, size - 1);
}

using WaitClock = std::chrono::steady_clock;
constexpr auto kWaitSlice = std::chrono::milliseconds(20);

// The calling thread's hook while it waits on a peer, and whether it runs the hook now.
struct ThreadWait {
  HRPCWaitHook hook = nullptr;
  void* context = nullptr;
  bool inHook = false;
};
thread_local ThreadWait tWait;

// Waits until `fd` has `events` or the deadline passes, giving the thread's hook its turn every slice.
// 1 ready, 0 the deadline passed or the hook gave the wait up, -1 a poll failure.
int waitFor(int fd, short events, WaitClock::time_point deadline) {
  for (;;) {
    const auto now = WaitClock::now();
    if (now >= deadline) return 0;
    const bool pumping = tWait.hook != nullptr && !tWait.inHook;
    auto slice = deadline - now;
    if (pumping) slice = std::min<WaitClock::duration>(slice, kWaitSlice);
    const int ms = static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(slice).count());
    pollfd pfd{fd, events, 0};
    const int ready = ::poll(&pfd, 1, ms);
    if (ready > 0) return 1;
    if (ready < 0 && errno != EINTR) return -1;
    if (pumping) {
      tWait.inHook = true;
      const bool giveUp = tWait.hook(tWait.context);
      tWait.inHook = false;
      if (giveUp) return 0;
    }
  }
}

int connectTo(unsigned long address, unsigned short port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return -1;
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_port = htons(port);
  sa.sin_addr.s_addr = static_cast<in_addr_t>(address);  // first octet lowest: network order in memory
  if (::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    if (errno != EINPROGRESS) {
      ::close(fd);
      return -1;
    }
    int err = 0;
    socklen_t len = sizeof err;
    const auto deadline = WaitClock::now() + std::chrono::milliseconds(kConnectTimeoutMs);
    if (waitFor(fd, POLLOUT, deadline) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 ||
        err != 0) {
      ::close(fd);
      return -1;
    }
  }
  const int flags = ::fcntl(fd, F_GETFL, 0);
  ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Reads exactly n bytes by the message's deadline, however the peer spreads them.
unsigned long byteRead(int fd, unsigned char* buffer, std::size_t n, std::size_t* total,
                       WaitClock::time_point deadline) {
  std::size_t got = 0;
  unsigned long status = 0;
  while (got < n) {
    const int ready = waitFor(fd, POLLIN, deadline);
    if (ready == 0) {
      status = ERR_HRPC_TIMEOUT;
      break;
    }
    const ssize_t r = ready < 0 ? -1 : ::recv(fd, buffer + got, n - got, 0);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) {
      status = ERR_HRPC_NOTHING_READ;
      break;
    }
    got += static_cast<std::size_t>(r);
  }
  if (total != nullptr) *total = got;
  return status;
}

// A host's line runs the link protocol whatever settings file lies about: no port roles.
eSerialProtocol_t clientProtocol() { return eOsprey; }

commIfSerialParams_t clientLineParams(unsigned port, eSerialProtocol_t, unsigned timeoutMs, bool rtsControl) {
  commIfSerialParams_t p{};
  p.portNum = static_cast<int>(port);
  p.timeout = timeoutMs;
  p.BaudRate = 115200;
  p.fBinary = 1;
  p.ByteSize = 8;
  p.UseRTS_Control = rtsControl;
  return p;
}

// Claims connection type `type` on `port` for one session; false when another session holds it.
bool serialTypeClaim(HRPC_CONN type, unsigned port) {
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  return p.serialTypes.insert({port, type}).second;
}

void serialTypeRelease(HRPC_CONN type, unsigned port) {
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  p.serialTypes.erase({port, type});
}

// Takes the next frame of a serial session. Each queued message is one checked frame; what cannot be
// taken whole is dropped with the rest of its message, so the next message starts clean.
unsigned long serialRead(xHRPC* s, int maxSize, void* buffer, int* size) {
  const std::size_t limit = maxSize < 0 ? 0 : static_cast<std::size_t>(maxSize);
  HrpcFrameAssembler& reader = *s->reader;
  for (;;) {
    unsigned long status = 0;
    switch (reader.next(limit)) {
      case HrpcFrameAssembler::Result::Frame:
        std::memcpy(buffer, reader.payload(), reader.payloadSize());
        if (size != nullptr) *size = static_cast<int>(reader.payloadSize());
        return 0;
      case HrpcFrameAssembler::Result::Sync:
        status = ERR_HRPC_SYNC;
        break;
      case HrpcFrameAssembler::Result::TooLarge:
        status = ERR_HRPC_MESSAGE_TOO_LARGE;
        break;
      case HrpcFrameAssembler::Result::Incomplete:
        break;
    }
    if (status == 0 && reader.partial() && !s->serial->pendingLeft()) status = ERR_HRPC_SHORT_MESSAGE;
    if (status != 0) {
      reader.clear();
      s->serial->discardPending();
      return status;
    }
    const long n = HrpcSerialCarrier::kTransport.receive(s->serial.get(), reader.space(), reader.spaceLeft());
    if (n > 0) {
      reader.commit(static_cast<std::size_t>(n));
      continue;
    }
    return n == -1 ? ERR_HRPC_TIMEOUT : ERR_HRPC_NOTHING_READ;
  }
}

}  // namespace

void HRPCWipe(void* p, std::size_t n) {
  volatile unsigned char* v = static_cast<volatile unsigned char*>(p);
  while (n-- > 0) *v++ = 0;
}

void HRPCLoginFill(LoginInfo& login, const char* service, const char* name, const char* credential) {
  std::memset(&login, 0, sizeof login);
  copyText(login.Service, sizeof login.Service, service);
  copyText(login.ClientName, sizeof login.ClientName, name);
  copyText(login.ClientModule, sizeof login.ClientModule, "Zephyr");
  copyText(login.ClientModuleAddress, sizeof login.ClientModuleAddress, "0");
  copyText(login.ClientVersion, sizeof login.ClientVersion, "V0.0");
  copyText(login.ClientPassword, sizeof login.ClientPassword, credential);
}

void HRPCInit() {
  HSERProtocolSourceSet(&clientProtocol);
  HSERPortParamsSourceSet(&clientLineParams);
#ifdef ANALYZER_CLIENT_DLL
  hserOnPortInstall();
#endif
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  if (!p.initialised) {
    for (xHRPC& s : p.sessions) p.free.push_back(&s);
    p.initialised = true;
  }
}

void HRPCClose() {
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  p.primaryKind = HRPC_PHY_UNKNOWN;
  p.primaryAddress = p.primarySpeed = p.primaryRetries = 0;
  // The serial layer closes: every line the library opened stops its tasks, whoever still counts as a user.
  for (xHSER* line : p.lines)
    while (HSERUsers(line) > 0) HSERDestruct(line);
  p.lines.clear();
}

unsigned long HRPCConnectionSet(HRPC_PHY kind, unsigned long address, unsigned long speed, unsigned long retries) {
  if (kind != HRPC_PHY_SOCKET && kind != HRPC_PHY_SERIAL) return ERR_HRPC_BAD_PHY;
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  p.primaryKind = kind;
  p.primaryAddress = address;
  p.primarySpeed = speed;
  p.primaryRetries = retries;
  return 0;
}

void HRPCConnectionGet(HRPC_PHY* kind, unsigned long* address, unsigned long* speed, unsigned long* retries) {
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  if (kind) *kind = p.primaryKind;
  if (address) *address = p.primaryAddress;
  if (speed) *speed = p.primarySpeed;
  if (retries) *retries = p.primaryRetries;
}

unsigned long HRPCNetConnect(HRPC_CONN type, unsigned long address, unsigned short port, const char* name,
                             const char* credential, int readSize, int writeSize, HRPC* out) {
  if (out != nullptr) *out = nullptr;
  const int fd = connectTo(address, port);
  if (fd < 0) return ERR_HRPC_CONNECT;
  const unsigned long st = HRPCSocketAdopt(type, fd, name, credential, readSize, writeSize, out);
  if (st != 0) ::close(fd);
  return st;
}

unsigned long HRPCSocketAdopt(HRPC_CONN type, int fd, const char* name, const char* credential, int readSize,
                              int writeSize, HRPC* out) {
  if (out != nullptr) *out = nullptr;
  xHRPC* s = allocSession();
  if (s == nullptr) return ERR_HRPC_NO_SESSION;
  std::lock_guard<std::recursive_mutex> guard(s->mLock);
  s->hSktData = fd;
  s->vbuffRead.assign(static_cast<std::size_t>(readSize) + HRPC_HEADER_SIZE, 0);
  s->vbuffWrite.assign(static_cast<std::size_t>(writeSize) + HRPC_HEADER_SIZE, 0);
  s->eConnectType = type;
  s->ePhysicalType = HRPC_PHY_SOCKET;
  copyText(s->Client.ClientName, sizeof s->Client.ClientName, name);
  copyText(s->Client.ClientPassword, sizeof s->Client.ClientPassword, credential);
  if (out != nullptr) *out = s;
  return 0;
}

unsigned long HRPCSerialConnect(HRPC_CONN type, unsigned long port, unsigned long /*baud*/, unsigned long retries,
                                const char* name, const char* credential, int readSize, int writeSize, HRPC* out) {
  if (out != nullptr) *out = nullptr;
  if (readSize < 0 || writeSize < 0) return ERR_HRPC_CONNECT;
  // The line hands a frame to the first session of its connection type and the analyser keeps one
  // session per service on a line: a second session of a type would never see its answers.
  if (!serialTypeClaim(type, static_cast<unsigned>(port))) return ERR_HRPC_CONNECT;
  xHRPC* s = allocSession();
  if (s == nullptr) {
    serialTypeRelease(type, static_cast<unsigned>(port));
    return ERR_HRPC_NO_SESSION;
  }
  auto carrier = std::make_unique<HrpcSerialCarrier>();
  if (carrier->open(type, static_cast<unsigned>(port), static_cast<unsigned>(retries), true, COMMIF_WAIT_FOREVER,
                    false, readSize, HRPC_CLIENT_SERIAL_READ_WAIT_MS) != 0) {
    serialTypeRelease(type, static_cast<unsigned>(port));
    freeSession(s);
    return ERR_HRPC_CONNECT;
  }
  {
    Pool& p = pool();
    std::lock_guard<std::mutex> guard(p.lock);
    p.lines.insert(carrier->line());
  }
  std::lock_guard<std::recursive_mutex> guard(s->mLock);
  s->serial = std::move(carrier);
  s->serialPort = static_cast<unsigned>(port);
  s->reader = std::make_unique<HrpcFrameAssembler>(static_cast<std::size_t>(readSize));
  s->vbuffWrite.assign(static_cast<std::size_t>(writeSize) + HRPC_HEADER_SIZE, 0);
  s->eConnectType = type;
  s->ePhysicalType = HRPC_PHY_SERIAL;
  copyText(s->Client.ClientName, sizeof s->Client.ClientName, name);
  copyText(s->Client.ClientPassword, sizeof s->Client.ClientPassword, credential);
  if (out != nullptr) *out = s;
  return 0;
}

unsigned long HRPCPrimaryConnect(HRPC_CONN type, unsigned short tcpPort, const char* name, const char* credential,
                                 int readSize, int writeSize, HRPC* out) {
  if (out != nullptr) *out = nullptr;
  HRPC_PHY kind = HRPC_PHY_UNKNOWN;
  unsigned long address = 0, speed = 0, retries = 0;
  HRPCConnectionGet(&kind, &address, &speed, &retries);
  if (kind == HRPC_PHY_SERIAL)
    return HRPCSerialConnect(type, address, speed, retries, name, credential, readSize, writeSize, out);
  if (kind == HRPC_PHY_SOCKET)
    return HRPCNetConnect(type, address, static_cast<unsigned short>(hostenv::port(tcpPort)), name, credential,
                          readSize, writeSize, out);
  return ERR_HRPC_BAD_PHY;
}

void HRPCReadWake(HRPC s) {
  // No session lock: the reader to wake holds it. A socket is shut down, so a read waiting on it ends
  // at once; the descriptor stays until the session is closed.
  if (s == nullptr) return;
  if (s->ePhysicalType == HRPC_PHY_SERIAL && s->serial) s->serial->wake();
  if (s->ePhysicalType == HRPC_PHY_SOCKET && s->hSktData >= 0) ::shutdown(s->hSktData, SHUT_RDWR);
}

void HRPCDisconnect(HRPC s) {
  if (s == nullptr) return;
  if (s->readingThread == std::this_thread::get_id()) {
    // Called from the wait hook of this session's own read: the read ends at once and closes it.
    std::lock_guard<std::recursive_mutex> guard(s->mLock);
    s->closeAfterRead = true;
    if (s->hSktData >= 0) ::shutdown(s->hSktData, SHUT_RDWR);
    return;
  }
  {
    std::lock_guard<std::recursive_mutex> guard(s->mLock);
    std::lock_guard<std::mutex> writing(s->mWrite);
    if (s->hSktData >= 0) ::close(s->hSktData);
    s->hSktData = -1;
    if (s->serial) {
      s->serial.reset();  // the logical port first: the line stops forwarding into the input queue
      serialTypeRelease(s->eConnectType, s->serialPort);
    }
  }
  freeSession(s);
}

void HRPCForgetCredential(HRPC s) {
  if (s == nullptr) return;
  std::lock_guard<std::recursive_mutex> guard(s->mLock);
  HRPCWipe(s->Client.ClientPassword, sizeof s->Client.ClientPassword);
  // The frame that carried the login stays in the write buffer until a longer one overwrites it.
  std::lock_guard<std::mutex> writing(s->mWrite);
  HRPCWipe(s->vbuffWrite.data(), s->vbuffWrite.size());
}

namespace {

#ifdef ANALYZER_CLIENT_DLL
const char* connTypeName(HRPC s) {
  const unsigned type = static_cast<unsigned>(s->eConnectType);
  return type < 8 ? pcConnType[type] : pcConnType[0];
}
#endif

unsigned long msgWrite(HRPC s, const void* payload, int size, int* sent);
unsigned long msgRead(HRPC s, int maxSize, void* buffer, int* size);

#ifdef ANALYZER_CLIENT_DLL
// The PC build sends one message at a time in the whole process.
std::mutex gProcessWrites;
#endif

}  // namespace

unsigned long HRPCMsgWrite(HRPC s, const void* payload, int size, int* sent) {
#ifdef ANALYZER_CLIENT_DLL
  std::lock_guard<std::mutex> writes(gProcessWrites);
#endif
  const unsigned long st = msgWrite(s, payload, size, sent);
  if (st != 0)
    CLIENT_LOG(("HRPCMsgWrite: ConnType=%s, Failed with %d (0x%x)\n", connTypeName(s), static_cast<int>(st),
                static_cast<unsigned>(st)),
               (void)0);
  return st;
}

unsigned long HRPCMsgRead(HRPC s, int maxSize, void* buffer, int* size) {
  const unsigned long st = msgRead(s, maxSize, buffer, size);
  if (st != 0 && st != ERR_HRPC_TIMEOUT && s != nullptr)
    CLIENT_LOG(("HRPCMsgRead: ConnType=%s, Failed with %d (0x%x)\n", connTypeName(s), static_cast<int>(st),
                static_cast<unsigned>(st)),
               (void)0);
  return st;
}

namespace {

unsigned long msgWrite(HRPC s, const void* payload, int size, int* sent) {
  if (sent != nullptr) *sent = 0;
  if (s == nullptr || payload == nullptr) return 0;
  // A request from the wait hook of this session's own read would take that read's answer.
  if (s->readingThread == std::this_thread::get_id()) return kStatusSendFailed;
  std::lock_guard<std::mutex> guard(s->mWrite);
  if (HRPCLinkDownCheck(s)) return ERR_HRPC_LINK_DOWN;
  if (size < 0 || static_cast<std::size_t>(size) + HRPC_HEADER_SIZE > s->vbuffWrite.size())
    return ERR_HRPC_MESSAGE_TOO_LARGE;
  unsigned char* frame = s->vbuffWrite.data();
  HrpcMsgHeaderHtoN(frame, s->eConnectType, static_cast<std::uint32_t>(s - pool().sessions + 1),
                    static_cast<std::uint32_t>(size));
  std::memcpy(frame + HRPC_HEADER_SIZE, payload, static_cast<std::size_t>(size));
  const std::size_t total = static_cast<std::size_t>(size) + HRPC_HEADER_SIZE;
#ifdef ANALYZER_CLIENT_DLL
  clientport::dataTraceFrame("HRPCMsgWrite", frame, total);
#endif
  if (s->serial) {
    // One queued message, one data frame on the line.
    std::size_t queued = 0;
    const long st = HrpcSerialCarrier::kTransport.send(s->serial.get(), frame, total, &queued);
    if (sent != nullptr) *sent = static_cast<int>(queued);
    return static_cast<unsigned long>(st);
  }
  std::size_t done = 0;
  while (done < total) {
    const ssize_t w = ::send(s->hSktData, frame + done, total - done, MSG_NOSIGNAL);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;
    done += static_cast<std::size_t>(w);
  }
  if (sent != nullptr) *sent = static_cast<int>(done);
  return done == total ? 0 : kStatusSendFailed;
}

unsigned long socketRead(HRPC s, int maxSize, void* buffer, int* size) {
  // One wait for the whole message: a peer that drips bytes cannot hold the caller longer.
  const auto deadline = WaitClock::now() + std::chrono::milliseconds(HRPC_CLIENT_READ_TIMEOUT_MS);
  unsigned char header[HRPC_HEADER_SIZE];
  if (const unsigned long st = byteRead(s->hSktData, header, sizeof header, nullptr, deadline)) return st;
  const HMSG_HDR h = HrpcMsgHeaderNtoH(header);
  if (h.ulMagicNumber != HRPC_MAGIC) return ERR_HRPC_SYNC;
  if (maxSize < 0 || h.ulBytesToFollow > static_cast<std::uint32_t>(maxSize)) return ERR_HRPC_MESSAGE_TOO_LARGE;
  std::size_t got = 0;
  const unsigned long st = byteRead(s->hSktData, static_cast<unsigned char*>(buffer), h.ulBytesToFollow, &got, deadline);
  if (size != nullptr) *size = static_cast<int>(got);
  if (st != 0) return st;
  return got == h.ulBytesToFollow ? 0 : ERR_HRPC_SHORT_MESSAGE;
}

unsigned long msgRead(HRPC s, int maxSize, void* buffer, int* size) {
  if (s == nullptr || buffer == nullptr) return ERR_HRPC_NULL_ARGUMENT;
  bool close = false;
  unsigned long st = 0;
  {
    std::lock_guard<std::recursive_mutex> guard(s->mLock);
    if (s->serial) return serialRead(s, maxSize, buffer, size);
    if (s->hSktData < 0) return ERR_HRPC_NOTHING_READ;
    // A read from the wait hook of this session's own read gets nothing.
    if (s->readingThread == std::this_thread::get_id()) return ERR_HRPC_TIMEOUT;
    s->readingThread = std::this_thread::get_id();
    st = socketRead(s, maxSize, buffer, size);
    s->readingThread = std::thread::id{};
    close = s->closeAfterRead;
  }
  if (close) {
    HRPCDisconnect(s);
    return ERR_HRPC_NOTHING_READ;
  }
  return st;
}

}  // namespace

bool HRPCLinkDownCheck(HRPC s) {
  if (s == nullptr) return false;
  if (s->serial) return HSERLinkDownCheck(s->serial->line());
  return s->hSktData < 0;
}
bool HRPCIsSerialConnection(HRPC s) { return s != nullptr && s->ePhysicalType == HRPC_PHY_SERIAL; }

std::uint32_t HRPCIpAddressGet(HRPC s) {
  if (s == nullptr || s->hSktData < 0) return 0;
  sockaddr_in sa{};
  socklen_t len = sizeof sa;
  if (::getpeername(s->hSktData, reinterpret_cast<sockaddr*>(&sa), &len) != 0) return 0;
  return ntohl(sa.sin_addr.s_addr);
}

void HRPCWaitHookSet(HRPCWaitHook hook, void* context) {
  tWait.hook = hook;
  tWait.context = context;
}

int HRPCClientSessionsInUse() {
  Pool& p = pool();
  std::lock_guard<std::mutex> guard(p.lock);
  return p.initialised ? HRPC_POOL_SIZE - static_cast<int>(p.free.size()) : 0;
}
