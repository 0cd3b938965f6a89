// The session pool of the transport and the read and write of frames over any carrier.
#include <ace/Log_Msg.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>

#include "HrpcFrame.h"
#include "HrpcTransports.h"
#include "HserLine.h"
#include "hrpc.h"
#include "osxLog.h"

const char* const pcConnType[8] = {"HRPC_CONN_UNKNOWN", "HRPC_CONN_INST",   "HRPC_CONN_DATASTREAM",
                                   "HRPC_CONN_PDEV",    "HRPC_CONN_RFILE",  "HRPC_CONN_STRSEL",
                                   "HRPC_CONN_LCD",     "HRPC_CONN_FIELDCASE"};

// One pool record, reused by one session after another. The records live in a static array, so
// mLock outlives each session and can still be taken on a freed record.
struct xHRPC {
  std::uint32_t ulAllocated = 0;
  const HrpcTransport* transport = nullptr;
  void* ctx = nullptr;
  void (*release)(void*) = nullptr;  // frees an owned carrier
  std::uint32_t hConnection = 0;
  HRPC_PHY ePhysicalType = HRPC_PHY_UNKNOWN;
  HRPC_CONN eConnectType = HRPC_CONN_UNKNOWN;
  // Once set by a failed read, a cut-off or a shutdown it stays set until the record is reused.
  bool linkDown = true;
  // Largest payloads in bytes, without the frame header.
  int readSize = 0;
  int writeSize = 0;
  std::unique_ptr<HrpcFrameAssembler> reader;  // the read frame buffer
  std::unique_ptr<unsigned char[]> writeBuffer;  // header + write payload
  std::recursive_mutex mLock;
};

namespace {

// Guards the free list, the in-use count, the initialised flag and the primary connection values.
// Session contents are guarded by each record's own mLock.
std::mutex gPoolLock;
bool iServicesInitialized = false;
xHRPC xhrpcSessionPool[HRPC_POOL_SIZE];
std::deque<xHRPC*> gFreeSessions;  // least recently freed first
int gInUse = 0;

HRPC_PHY ePrimaryConnection = HRPC_PHY_UNKNOWN;
unsigned long ulPrimaryAddress = 0, ulPrimarySpeed = 0, ulPrimaryRetries = 0;

// The caller must hold the session's lock. The context is forgotten, not freed, so HRPCDestruct
// copies it and the release function beforehand.
void sessionReset(xHRPC* s) {
  s->ulAllocated = 0;
  s->transport = nullptr;
  s->ctx = nullptr;
  s->release = nullptr;
  s->hConnection = 0;
  s->ePhysicalType = HRPC_PHY_UNKNOWN;
  s->eConnectType = HRPC_CONN_UNKNOWN;
  s->linkDown = true;
  s->readSize = s->writeSize = 0;
  s->reader.reset();
  s->writeBuffer.reset();
}

// All records join the free list in array order, once.
void initPoolLocked() {
  if (iServicesInitialized) return;
  for (xHRPC& s : xhrpcSessionPool) gFreeSessions.push_back(&s);
  iServicesInitialized = true;
}

// Returns null when all HRPC_POOL_SIZE records are taken. Taking from the front while sessionFree
// adds at the back leaves a freed record unused for as long as possible.
xHRPC* sessionAlloc() {
  std::lock_guard<std::mutex> lock(gPoolLock);
  initPoolLocked();
  if (gFreeSessions.empty()) return nullptr;
  xHRPC* s = gFreeSessions.front();
  gFreeSessions.pop_front();
  s->ulAllocated = 1;
  ++gInUse;
  return s;
}

void sessionFree(xHRPC* s) {
  {
    std::lock_guard<std::recursive_mutex> lock(s->mLock);
    // Catches a second free: queuing the record twice would give it to two owners.
    if (s->ulAllocated != 1) {
      ACE_ERROR((LM_ERROR, "%t HrpcSessionFree pxhrpc pxhrpc->ulAllocated != TRUE, the session is not allocated!.\n"));
      return;
    }
    // The record is emptied before it joins the free list, so the next owner does not find old
    // state in it.
    sessionReset(s);
  }
  std::lock_guard<std::mutex> lock(gPoolLock);
  if (s < xhrpcSessionPool || s >= xhrpcSessionPool + HRPC_POOL_SIZE) {
    ACE_ERROR((LM_ERROR, "%t HrpcSessionFree pxhrpc is not coming from the xhrpcSessionPool array!!!.\n"));
    return;
  }
  gFreeSessions.push_back(s);
  --gInUse;
}

// Both frame buffers, or none: a session without them would fail every later read and write.
bool buffersAlloc(xHRPC* s, int readSize, int writeSize) {
  if (readSize < 0 || writeSize < 0) return false;
  s->reader.reset(new (std::nothrow) HrpcFrameAssembler(static_cast<std::size_t>(readSize)));
  // Header and payload share one block, so HRPCMsgWrite can pass a frame to the carrier in a
  // single send.
  s->writeBuffer.reset(new (std::nothrow) unsigned char[static_cast<std::size_t>(writeSize) + HRPC_HEADER_SIZE]);
  if (!s->reader || !s->writeBuffer) {
    s->reader.reset();
    s->writeBuffer.reset();
    return false;
  }
  s->readSize = readSize;
  s->writeSize = writeSize;
  return true;
}

}  // namespace

// May be called repeatedly, and sessionAlloc prepares the pool by itself if this was not called
// first.
void HRPCInit() {
  std::lock_guard<std::mutex> lock(gPoolLock);
  initPoolLocked();
#ifndef ANALYZER_TARGET_BUILD
  // A test aid, absent from the analyser's own build: the programs' tests shorten the link lines' answer
  // wait (ms, 1-60000) through the environment, so a spoilt answer does not cost them 6 s; without it the
  // lines keep their own.
  if (const char* ms = std::getenv("ANALYZER_LINK_ANSWER_MS"); ms != nullptr && *ms != '\0') {
    char* end = nullptr;
    const unsigned long value = std::strtoul(ms, &end, 10);
    // The whole text must be a number in range: "250" is taken, while "250ms", "0" and "60001" are
    // ignored.
    if (*end == '\0' && value >= 1 && value <= 60000) {
      HserTimings timings;
      timings.answerMs = static_cast<unsigned>(value);
      HSERTimingsSet(timings);
    }
  }
#endif
}

void HRPCClose() {
  // The pool stays (sessions may still be in use by their owners); the serial layers come with their carriers.
}

// A refused kind leaves the stored values as they were. This only records the settings and opens
// nothing.
unsigned long HRPCConnectionSet(HRPC_PHY eReqConnection, unsigned long ulReqAddress, unsigned long ulReqSpeed,
                                unsigned long ulReqRetries) {
  if (eReqConnection != HRPC_PHY_SOCKET && eReqConnection != HRPC_PHY_SERIAL) return ERR_HRPC_BAD_PHY;
  std::lock_guard<std::mutex> lock(gPoolLock);
  ePrimaryConnection = eReqConnection;
  ulPrimaryAddress = ulReqAddress;
  ulPrimarySpeed = ulReqSpeed;
  ulPrimaryRetries = ulReqRetries;
  return 0;
}

// Any pointer may be null. All values are read under one lock, so they come from the same
// HRPCConnectionSet call.
void HRPCConnectionGet(HRPC_PHY* kind, unsigned long* address, unsigned long* speed, unsigned long* retries) {
  std::lock_guard<std::mutex> lock(gPoolLock);
  if (kind) *kind = ePrimaryConnection;
  if (address) *address = ulPrimaryAddress;
  if (speed) *speed = ulPrimarySpeed;
  if (retries) *retries = ulPrimaryRetries;
}

// Takes a record, gives it buffers and then attaches the carrier. No release function is set, so
// ctx remains the caller's to free, also after HRPCDestruct.
HRPC HRPCTransportConstruct(HRPC_CONN type, const HrpcTransport* transport, void* ctx, int readSize, int writeSize) {
  if (transport == nullptr) return nullptr;
  xHRPC* s = sessionAlloc();
  if (s == nullptr) {
    ACE_ERROR((LM_ERROR, "HRPCNetConstruct: pxhrpc == 0 \n"));
    return nullptr;
  }
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  if (!buffersAlloc(s, readSize, writeSize)) {
    ACE_ERROR((LM_ERROR, "%t HRPC: no frame buffers (%d/%d bytes), session refused\n", readSize, writeSize));
    // sessionFree locks mLock again while it is held here, which works because the mutex is
    // recursive.
    sessionFree(s);
    return nullptr;
  }
  s->transport = transport;
  s->ctx = ctx;
  s->ePhysicalType = transport->kind;
  s->eConnectType = type;
  // Until this point the record counts as link down, the state sessionReset leaves it in.
  s->linkDown = false;
  return s;
}

HRPC HRPCNetConstruct(HRPC_CONN type, osxHANDLE socket, int readSize, int writeSize) {
  if (socket == nullptr) return nullptr;
  return HRPCTransportConstruct(type, &kHrpcSocketTransport, socket, readSize, writeSize);
}

// Ownership of ctx passes to the session only on success; after a null result the caller still has
// to free it.
HRPC hrpcTransportConstructOwned(HRPC_CONN type, const HrpcTransport* transport, void* ctx, void (*release)(void*),
                                 int readSize, int writeSize) {
  HRPC s = HRPCTransportConstruct(type, transport, ctx, readSize, writeSize);
  if (s == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  s->release = release;
  return s;
}

// Comparing the transport's address proves what type ctx has before a caller casts it. A freed
// session or another carrier gives null.
void* hrpcSessionContext(HRPC s, const HrpcTransport* transport) {
  if (s == nullptr) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  return s->ulAllocated == 1 && s->transport == transport ? s->ctx : nullptr;
}

// s must not be null. Callers may hold this lock while using other session functions, since those
// lock the same recursive mutex.
std::recursive_mutex& hrpcSessionLock(HRPC s) { return s->mLock; }

int hrpcSessionWriteSize(HRPC s) {
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  return s->writeSize;
}

// Null is accepted. The release function and context are copied first because sessionFree wipes
// them, and the carrier is released last, when the record no longer points to it and no session
// lock is held here.
unsigned long HRPCDestruct(HRPC session) {
  if (session == nullptr) return 0;
  void (*release)(void*) = nullptr;
  void* ctx = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(session->mLock);
    release = session->release;
    ctx = session->ctx;
  }
  sessionFree(session);
  if (release != nullptr) release(ctx);
  return 0;
}

// Builds header and payload in the session's write buffer and sends them together. The lock is
// held throughout, so two writers cannot mix their frames. A null session or payload returns 0
// with nothing sent.
unsigned long HRPCMsgWrite(HRPC s, const void* payload, int size, int* sent) {
  if (sent) *sent = 0;
  if (s == nullptr || payload == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  if (HRPCLinkDownCheck(s)) return ERR_HRPC_LINK_DOWN;
  // Also protects the copy below, as the write buffer has room for the header and writeSize bytes.
  if (size < 0 || size > s->writeSize) return ERR_HRPC_MESSAGE_TOO_LARGE;
  unsigned char* frame = s->writeBuffer.get();
  // The handle only has to tell open sessions apart; the record's index does.
  HrpcMsgHeaderHtoN(frame, s->eConnectType, static_cast<std::uint32_t>(s - xhrpcSessionPool) + 1,
                    static_cast<std::uint32_t>(size));
  std::memcpy(frame + HRPC_HEADER_SIZE, payload, static_cast<std::size_t>(size));
  std::size_t transferred = 0;
  const long status = s->transport->send(s->ctx, frame, HRPC_HEADER_SIZE + static_cast<std::size_t>(size), &transferred);
  // Counts what the carrier took, header included: a complete frame reports HRPC_HEADER_SIZE more
  // than size.
  if (sent) *sent = static_cast<int>(transferred);
  if (status == static_cast<long>(ERR_HRPC_LINK_DOWN)) {
    // The carrier cut the peer off and logged it: one line for the connection, not one per reply.
    s->linkDown = true;
    return ERR_HRPC_LINK_DOWN;
  }
  if (status != 0) {
    // A type outside the table is logged under the name at index 0, so the lookup cannot run past
    // the eight entries.
    const char* name = pcConnType[s->eConnectType < 8 ? static_cast<unsigned>(s->eConnectType) : 0u];
    if (status == 10005) {
      ACE_ERROR((LM_ERROR, "HRPCMsgWrite: ConnType=%s, Inactive[%d] bytesTransfered=%d\n", name,
                 static_cast<int>(status), static_cast<int>(transferred)));
    } else {
      ACE_ERROR((LM_ERROR, "HRPCMsgWrite: ConnType=%s, Failed with %d bytesTransfered=%d\n", name,
                 static_cast<int>(status), static_cast<int>(transferred)));
    }
  }
  return static_cast<unsigned long>(status);
}

namespace {

// Alternates between asking the assembler for a frame and fetching more bytes until a frame, an
// error or a lack of input ends the loop. Sync and TooLarge return at once, but the assembler has
// already moved on, so the caller may simply read again.
unsigned long msgRead(HRPC s, int maxSize, void* buffer, int* size, bool fromCarrier) {
  if (s == nullptr || buffer == nullptr) return ERR_HRPC_NULL_ARGUMENT;
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  if (!s->reader) return ERR_HRPC_NULL_ARGUMENT;
  if (size) *size = 0;
  // A negative size becomes 0, so only frames with an empty payload would pass.
  const std::size_t limit = maxSize < 0 ? 0 : static_cast<std::size_t>(maxSize);
  for (;;) {
    switch (s->reader->next(limit)) {
      case HrpcFrameAssembler::Result::Frame:
        // Fits the caller's buffer because next() refused any payload above limit. The copy must
        // happen now, since the next call drops the frame.
        std::memcpy(buffer, s->reader->payload(), s->reader->payloadSize());
        if (size) *size = static_cast<int>(s->reader->payloadSize());
        return 0;
      case HrpcFrameAssembler::Result::Sync:
        return ERR_HRPC_SYNC;
      case HrpcFrameAssembler::Result::TooLarge:
        return ERR_HRPC_MESSAGE_TOO_LARGE;
      case HrpcFrameAssembler::Result::Incomplete:
        break;
    }
    // Checked after the assembler, so complete frames already buffered are still delivered once
    // the link is down.
    if (s->linkDown) return ERR_HRPC_NOTHING_READ;
    if (!fromCarrier) return ERR_HRPC_TIMEOUT;
    // An incomplete frame is smaller than the buffer, so room is at least 1. That matters because
    // a zero-length receive could look like a closed peer. The call also moves the bytes to the
    // front, so space() then points at this same room.
    const std::size_t room = s->reader->spaceLeft();
    const long n = s->transport->receive(s->ctx, s->reader->space(), room);
    if (n > 0) {
      s->reader->commit(static_cast<std::size_t>(n));
      continue;
    }
    // -1 leaves the session usable, and a frame received in part stays buffered for the next call.
    // Any other result ends the link.
    if (n == -1) return ERR_HRPC_TIMEOUT;
    s->linkDown = true;
    return ERR_HRPC_NOTHING_READ;
  }
}

}  // namespace

unsigned long HRPCMsgRead(HRPC s, int maxSize, void* buffer, int* size) { return msgRead(s, maxSize, buffer, size, true); }

// Does not touch the carrier: without a complete buffered frame it returns ERR_HRPC_TIMEOUT, or
// ERR_HRPC_NOTHING_READ once the link is marked down.
unsigned long HRPCMsgReadBuffered(HRPC s, int maxSize, void* buffer, int* size) {
  return msgRead(s, maxSize, buffer, size, false);
}

bool HRPCPartialFrame(HRPC s) {
  if (s == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  return s->reader && s->reader->partial();
}

// The carrier is told only while the link is still marked up, so a repeated call does nothing
// more. The session keeps its record and buffers until HRPCDestruct.
void HRPCShutdown(HRPC s) {
  if (s == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  if (s->transport != nullptr && !s->linkDown) s->transport->shutdown(s->ctx);
  s->linkDown = true;
}

// Zero stands for "no address": a null or freed session, or one that is not of the socket kind.
std::uint32_t HRPCIpAddressGet(HRPC s) {
  if (s == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  if (s->transport == nullptr || s->ePhysicalType != HRPC_PHY_SOCKET) return 0;
  return s->transport->peerAddress(s->ctx);
}

// Down if either the carrier or the session's own flag says so; the carrier's answer is not
// stored, so it is asked afresh each time. A null session counts as not down.
bool HRPCLinkDownCheck(HRPC s) {
  if (s == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(s->mLock);
  // The carrier's check is optional: the memory carrier, for one, leaves it null.
  if (s->transport != nullptr && s->transport->linkDown != nullptr && s->transport->linkDown(s->ctx)) return true;
  return s->linkDown;
}

bool HRPCIsSerialConnection(HRPC s) { return s != nullptr && s->ePhysicalType == HRPC_PHY_SERIAL; }

HRPC_CONN HRPCConnectionType(HRPC s) { return s == nullptr ? HRPC_CONN_UNKNOWN : s->eConnectType; }

int HRPCSessionsInUse() {
  std::lock_guard<std::mutex> lock(gPoolLock);
  return gInUse;
}

// wire must hold at least sizeof(LoginInfo) bytes, as the record is copied whole. The text fields
// come from the peer and may lack a terminator, so the last byte of each is forced to NUL; a field
// filled to the end loses its last character.
void HRPCLoginStore(LoginInfo& dst, const unsigned char* wire) {
  std::memcpy(&dst, wire, sizeof dst);
  dst.Service[sizeof dst.Service - 1] = '\0';
  dst.ClientName[sizeof dst.ClientName - 1] = '\0';
  dst.ClientModule[sizeof dst.ClientModule - 1] = '\0';
  dst.ClientModuleAddress[sizeof dst.ClientModuleAddress - 1] = '\0';
  dst.ClientVersion[sizeof dst.ClientVersion - 1] = '\0';
  // The password is wiped from the stored copy; the wire buffer is const here and still holds it.
  std::memset(dst.ClientPassword, 0, sizeof dst.ClientPassword);
  dst.ClientDomainName[sizeof dst.ClientDomainName - 1] = '\0';
}
