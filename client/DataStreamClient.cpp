// The data-stream client: one connection to the analyser's data stream. A read task takes the pushed
// data messages into a ring of points and hands every other reply to the exchange that waits for it;
// the application takes the points with DataStreamRead, oldest first.
#include <atomic>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>

#include "AnalyzerClient.h"
#include "ClientHrpc.h"
#include "DataStreamClientSeam.h"
#include "HrpcWire.h"
#include "ClientTrace.h"
#include "osxTask.h"

namespace {

using hrpcwire::getBE32;
using hrpcwire::putBE32;

constexpr unsigned short kDataStreamPort = 6121;
constexpr std::uint32_t kRequestMagic = 0xFEDCFEDCu;
constexpr std::size_t kHeader = 20;
constexpr std::size_t kMaxMessage = 1022;
constexpr std::size_t kConnectBody = 745;
constexpr std::size_t kConnectReply = 48;  // header, status, handle, Ethernet address
constexpr std::size_t kStatusReply = 24;   // header, status
constexpr std::size_t kSampleSize = 20;
constexpr std::size_t kSamplesPerMessage = 50;
constexpr std::size_t kSamplesAt = 22;
constexpr int kMaxRepliesPerRequest = 5;
constexpr std::size_t kMaxHeldReplies = 8;
constexpr unsigned long kReplyWaitMs = 25000;
constexpr unsigned long kRingWaitMs = 25000;
// The opaque handle of the library's one record.
constexpr unsigned long kRecordHandle = 0x44530001u;

enum : std::uint32_t { kConnect = 1, kDisconnect = 10, kData = 20, kStart = 100, kStop = 101 };

struct DsPoint {
  std::int32_t chan[4];
  std::uint32_t seq;
  unsigned char valid;
};

struct DsReply {
  std::uint32_t service = 0, sequence = 0, status = 0, handle = 0;
  std::size_t size = 0;  // bytes that arrived, header included
  unsigned char ethernet[20] = {};
};

struct xDS {
  HRPC objHrpc = nullptr;
  osxHANDLE ohMutex = nullptr;
  osxHANDLE ohMsg = nullptr;
  osxTaskHandle_t ohReadTask = nullptr;
  std::uint32_t bBusy = 0;
  std::uint32_t hConnection = 0;
  char EthernetAddress[20] = {};
  std::uint32_t ulClientId = 0;
  std::uint32_t ulSequenceNumber = 0;
  std::uint32_t ulServiceId = 0;
  unsigned char req[kHeader + kConnectBody] = {};
  // Replies the read task handed over and no exchange took yet, oldest first (a few at most: the
  // semaphore only wakes, so replies that come close together are not lost).
  std::mutex resLock;
  std::deque<DsReply> res;
};

xDS xdsConnections[1];
std::mutex gRecordLock;  // bBusy

// The read task's exit signal: in the PC build an event of the port layer, created at connect and closed
// at disconnect; in this build a flag.
#ifdef ANALYZER_CLIENT_DLL
osxHANDLE gExitReadThreadEvent = nullptr;
unsigned long exitEventCreate() {
  const unsigned long st = clientport::osxEventCreate(&gExitReadThreadEvent);
  if (st != 0) clientport::logWrite("Failed to create datastream read task exit event.\n");
  return st;
}
void exitEventSet() { clientport::osxEventSet(gExitReadThreadEvent); }
bool exitEventIsSet() { return clientport::osxEventIsSet(gExitReadThreadEvent); }
void exitEventClose() {
  clientport::osxEventClose(gExitReadThreadEvent);
  gExitReadThreadEvent = nullptr;
}
#else
std::atomic<bool> gExitReadThreadEvent{false};
unsigned long exitEventCreate() {
  gExitReadThreadEvent.store(false);
  return 0;
}
void exitEventSet() { gExitReadThreadEvent.store(true); }
bool exitEventIsSet() { return gExitReadThreadEvent.load(); }
void exitEventClose() {}
#endif
std::atomic<bool> gReadTaskRunning{false};
// Why the read task ended: the failing read's status, or 0 when it was asked to end or took the
// disconnect's answer.
std::atomic<unsigned long> gReadTaskEnd{0};
std::atomic<unsigned long> gReplyWaitMs{kReplyWaitMs};
// Sequence number of the start request in flight (0: none). The read task empties the ring when it
// takes the start's answer, so points pushed right behind the answer are kept.
std::atomic<std::uint32_t> gPendingStart{0};

// The ring. Its lock lives as long as the ring; reading is open only while a connection is (a reader
// never waits on a lock that a disconnect deletes).
std::unique_ptr<DsPoint[]> dataBuf;
int iDsbufWriteIndex = 0, iDsbufReadIndex = 0, iDsbufDataCount = 0;
osxHANDLE ohDataBuff = nullptr;
std::atomic<bool> gRingOpen{false};

void setText(char* field, std::size_t size, const char* text) {
  std::memset(field, 0, size);
  if (text != nullptr) std::strncpy(field, text, size - 1);
}

bool fits(const char* text) { return text == nullptr || std::strlen(text) <= DS_CLIENT_TEXT_MAX; }

void DataStreamConnectionInit(xDS& s) {
  s.objHrpc = nullptr;
  s.ohMutex = s.ohMsg = nullptr;
  s.ohReadTask = nullptr;
  s.bBusy = 0;
  s.hConnection = 0;
  s.ulClientId = 0;
  s.ulSequenceNumber = 0;
  s.ulServiceId = 0;
  s.res.clear();
  std::memset(s.EthernetAddress, 0, sizeof s.EthernetAddress);
}

xDS* DataStreamConnectionTest(unsigned long hC) {
  if (hC != kRecordHandle) return nullptr;
  std::lock_guard<std::mutex> guard(gRecordLock);
  return xdsConnections[0].bBusy ? &xdsConnections[0] : nullptr;
}

void ringEmpty() {
  iDsbufWriteIndex = iDsbufReadIndex = iDsbufDataCount = 0;
}

// Host-order header and the numbers of a status or connect reply. False when not even a header came.
bool decodeReply(const unsigned char* m, std::size_t size, DsReply& r) {
  if (size < kHeader) return false;
  r = DsReply{};
  r.size = size;
  r.service = getBE32(m + 8);
  r.sequence = getBE32(m + 12);
  if (size >= kStatusReply) r.status = getBE32(m + 20);
  if (size >= 28) r.handle = getBE32(m + 24);
  if (size >= kConnectReply) std::memcpy(r.ethernet, m + 28, sizeof r.ethernet);
  return true;
}

// Stores the whole entries of a data message that arrived, at most 50, in order. A message whose ring
// lock cannot be had is not stored.
void storeDataMessage(const unsigned char* m, std::size_t size) {
  if (size < kSamplesAt || ohDataBuff == nullptr) return;
  std::size_t count = (static_cast<std::size_t>(m[20]) << 8) | m[21];
  const std::size_t arrived = (size - kSamplesAt) / kSampleSize;
  if (count > kSamplesPerMessage) count = kSamplesPerMessage;
  if (count > arrived) count = arrived;
  if (count == 0) return;
  if (osxAcquireSemaphore(ohDataBuff, eOSX_WAIT_TIMEOUT, kRingWaitMs) != 0) return;
  const unsigned char* p = m + kSamplesAt;
  for (std::size_t i = 0; i < count; ++i, p += kSampleSize) {
    DsPoint& d = dataBuf[iDsbufWriteIndex];
    for (int c = 0; c < 4; ++c) d.chan[c] = static_cast<std::int32_t>(getBE32(p + 4 * c));
    const std::uint32_t seqValid = getBE32(p + 16);
    d.seq = seqValid & 0xFFFFFFu;
    d.valid = static_cast<unsigned char>((seqValid >> 24) & 0x0Fu);
    iDsbufWriteIndex = (iDsbufWriteIndex + 1) % DS_CLIENT_RING_POINTS;
    if (iDsbufDataCount == DS_CLIENT_RING_POINTS)
      iDsbufReadIndex = (iDsbufReadIndex + 1) % DS_CLIENT_RING_POINTS;
    else
      ++iDsbufDataCount;
  }
  osxReleaseSemaphore(ohDataBuff);
}

void DataStreamReadTask(void* param) {
  xDS* s = static_cast<xDS*>(param);
  unsigned char buffer[kMaxMessage];
  while (!exitEventIsSet()) {
    std::memset(buffer, 0, sizeof buffer);
    int size = 0;
    const unsigned long st = HRPCMsgRead(s->objHrpc, static_cast<int>(kMaxMessage), buffer, &size);
    if (st == ERR_HRPC_TIMEOUT) continue;
    if (st != 0) {
      gReadTaskEnd.store(st);
      if (!exitEventIsSet())
        CLIENT_LOG(("DataStreamReadTask: Message read failed.\n"),
                   ACE_ERROR((LM_ERROR, "%t DataStreamReadTask: Message read failed.\n")));
      break;
    }
    DsReply reply;
    if (!decodeReply(buffer, static_cast<std::size_t>(size), reply)) continue;  // not even a header
    const std::uint32_t start = gPendingStart.load();
    if (reply.service == kData) {
      // The analyser may push the first points of the collection before its answer to the start: they
      // carry the start's number, and the ring is emptied for them instead of at the answer.
      if (start != 0 && reply.sequence >= start &&
          osxAcquireSemaphore(ohDataBuff, eOSX_WAIT_TIMEOUT, kRingWaitMs) == 0) {
        gPendingStart.store(0);
        ringEmpty();
        osxReleaseSemaphore(ohDataBuff);
      }
      storeDataMessage(buffer, static_cast<std::size_t>(size));
      continue;
    }
    if (start != 0 && reply.sequence >= start && reply.size >= kStatusReply &&
        osxAcquireSemaphore(ohDataBuff, eOSX_WAIT_TIMEOUT, kRingWaitMs) == 0) {
      gPendingStart.store(0);
      ringEmpty();
      osxReleaseSemaphore(ohDataBuff);
    }
    {
      std::lock_guard<std::mutex> guard(s->resLock);
      if (s->res.size() < kMaxHeldReplies) s->res.push_back(reply);
    }
    if (osxReleaseSemaphore(s->ohMsg) != 0)
      CLIENT_LOG(("DataStreamReadTask: Failed to release message semaphore.\n"),
                 OSX_LOG_DEBUG(4, (LM_DEBUG, "%t DataStreamReadTask: Failed to release message semaphore.\n")));
    if (reply.service == kDisconnect) {
      CLIENT_LOG(("DataStreamReadTask. ulConnected = 0.\n"),
                 OSX_LOG_DEBUG(4, (LM_DEBUG, "%t DataStreamReadTask. ulConnected = 0.\n")));
      break;
    }
  }
  CLIENT_LOG(("DataStreamReadTask Terminated\n"), OSX_LOG_DEBUG(4, (LM_DEBUG, "%t DataStreamReadTask Terminated.\n")));
  gReadTaskRunning.store(false);
  // An exchange waiting for an answer learns at once that none can come (the server is gone).
  osxReleaseSemaphore(s->ohMsg);
}

unsigned long DataStreamRequestSend(xDS* s, std::uint32_t service, const LoginInfo* login) {
  s->ulServiceId = service;
  const std::size_t body = service == kConnect ? kConnectBody : 4;
  unsigned char* r = s->req;
  std::memset(r, 0, sizeof s->req);
  putBE32(r, kRequestMagic);
  putBE32(r + 4, s->ulClientId);
  putBE32(r + 8, service);
  putBE32(r + 12, ++s->ulSequenceNumber);
  putBE32(r + 16, static_cast<std::uint32_t>(body));
  putBE32(r + 20, service == kConnect ? 0 : s->hConnection);
  if (service == kConnect) {
    putBE32(r + 24, 0);  // connection class
    std::memcpy(r + 28, login, sizeof *login);
  }
  const unsigned long st = HRPCMsgWrite(s->objHrpc, r, static_cast<int>(kHeader + body), nullptr);
  if (service == kConnect) HRPCWipe(r, sizeof s->req);  // the login carries the credential
  return st;
}

// The sequence rule for one reply: true when it is the answer (equal, or newer and taken as such).
bool answers(const char* operation, std::uint32_t expected, const DsReply& r, bool* mismatch) {
  if (r.sequence == expected) return true;
  CLIENT_LOG(("DATASTREAM: Seq Number Mismatch! Expected(%d), Actual(%d)\n", static_cast<int>(expected),
              static_cast<int>(r.sequence)),
             ACE_ERROR((LM_ERROR, "%t %s DATASTREAM: Seq Number Mismatch! Expected(%d), Actual(%d).\n", operation,
                        static_cast<int>(expected), static_cast<int>(r.sequence))));
  (void)operation;
  *mismatch = true;
  return r.sequence > expected;
}

// Waits for the answer handed over by the read task. 0 with `out` set, 1006 after five late replies,
// the wait's status (20011) when none came in time, 0x90004 for an answer shorter than its service's.
unsigned long awaitAnswer(xDS* s, const char* operation, DsReply& out, bool* mismatch) {
  const std::uint32_t expected = s->ulSequenceNumber;
  for (int replies = 0; replies < kMaxRepliesPerRequest;) {
    {
      std::unique_lock<std::mutex> guard(s->resLock);
      if (s->res.empty()) {
        guard.unlock();
        // Nobody reads the connection any more: no answer can come.
        if (!gReadTaskRunning.load()) return gReadTaskEnd.load() != 0 ? gReadTaskEnd.load() : ERR_HRPC_NOTHING_READ;
        if (const unsigned long st = osxAcquireSemaphore(s->ohMsg, eOSX_WAIT_TIMEOUT, gReplyWaitMs.load()))
          return st;
        continue;
      }
      out = s->res.front();
      s->res.pop_front();
    }
    ++replies;
    if (answers(operation, expected, out, mismatch))
      return out.size < kStatusReply ? ERR_HRPC_SHORT_MESSAGE : 0;
  }
  return DS_CLIENT_SEQUENCE;
}

// One exchange of start, stop or disconnect under the record's mutex. *answered when an answer came.
unsigned long exchange(xDS* s, std::uint32_t service, const char* operation, DsReply& answer, bool* mismatch) {
  if (const unsigned long st = osxAcquireSemaphore(s->ohMutex, eOSX_WAIT_FOREVER, OSX_INFINITE_TIMEOUT)) return st;
  if (service == kStart) gPendingStart.store(s->ulSequenceNumber + 1);
  unsigned long result = DataStreamRequestSend(s, service, nullptr);
  if (result == 0) result = awaitAnswer(s, operation, answer, mismatch);
  gPendingStart.store(0);
  if (const unsigned long st = osxReleaseSemaphore(s->ohMutex)) result = st;
  return result;
}

void DataStreamConnectionFree(xDS* s) {
  HRPCDisconnect(s->objHrpc);
  s->objHrpc = nullptr;
  if (s->ohMutex != nullptr) osxDeleteSemaphore(s->ohMutex);
  if (s->ohMsg != nullptr) osxDeleteSemaphore(s->ohMsg);
  s->ohMutex = s->ohMsg = nullptr;
  s->hConnection = 0;
  {
    std::lock_guard<std::mutex> guard(s->resLock);
    s->res.clear();
  }
  CLIENT_LOG(("DataStreamConnectionFree.\n"), OSX_LOG_DEBUG(4, (LM_DEBUG, "%t DataStreamConnectionFree.\n")));
  std::lock_guard<std::mutex> guard(gRecordLock);
  s->bBusy = 0;
}

unsigned long connectOver(xDS* s, char* name, char* credential, unsigned long* hC) {
  LoginInfo login;
  HRPCLoginFill(login, "datastream", name, credential);
  s->hConnection = 0;
  unsigned long result = DataStreamRequestSend(s, kConnect, &login);
  HRPCWipe(&login, sizeof login);
  HRPCForgetCredential(s->objHrpc);
  DsReply answer;
  if (result == 0) {
    // The read task does not run yet: the replies are read here.
    const std::uint32_t expected = s->ulSequenceNumber;
    bool mismatch = false;
    result = DS_CLIENT_SEQUENCE;
    for (int replies = 0; replies < kMaxRepliesPerRequest; ++replies) {
      unsigned char buffer[kMaxMessage] = {};
      int size = 0;
      const unsigned long st = HRPCMsgRead(s->objHrpc, static_cast<int>(kMaxMessage), buffer, &size);
      if (st != 0) {
        result = st;
        break;
      }
      if (!decodeReply(buffer, static_cast<std::size_t>(size), answer)) {
        result = ERR_HRPC_SHORT_MESSAGE;
        break;
      }
      if (answers("DataStreamConnect", expected, answer, &mismatch)) {
        result = answer.size < kConnectReply ? ERR_HRPC_SHORT_MESSAGE : answer.status;
        break;
      }
    }
  }
  if (result == 0) {
    s->hConnection = answer.handle;
    std::memcpy(s->EthernetAddress, answer.ethernet, sizeof s->EthernetAddress - 1);
    s->EthernetAddress[sizeof s->EthernetAddress - 1] = '\0';
    result = osxCreateSemaphore(1, 1, &s->ohMutex, "sema_datastream1");
    if (result == 0) result = osxCreateSemaphore(0, 1, &s->ohMsg, "sema_datastream2");
    if (result == 0) result = exitEventCreate();
    if (result == 0) {
      gReadTaskEnd.store(0);
      gReadTaskRunning.store(true);
      osxBeginTask(DataStreamReadTask, 0, 7, s, &s->ohReadTask, "task_DataStreamReadTask");
      if (s->ohReadTask == nullptr) {
        gReadTaskRunning.store(false);
        exitEventClose();
        result = OSX_ERR_NO_MEMORY;  // no thread
      }
    }
  }
  if (result != 0) {
    DataStreamConnectionFree(s);
    return result;
  }
  gRingOpen.store(true);
  if (hC != nullptr) *hC = kRecordHandle;
  return 0;
}

// Marks the record busy; false when it already is.
bool DataStreamConnectionAlloc(xDS* s) {
  std::lock_guard<std::mutex> guard(gRecordLock);
  if (s->bBusy) return false;
  s->bBusy = 1;
  CLIENT_LOG(("DataStreamConnectionAlloc.\n"), (void)0);
  return true;
}

}  // namespace

unsigned long DataStreamInit() {
  OSX_LOG_DEBUG(4, (LM_DEBUG, "%t DataStreamInit..\n"));  // the PC build is silent here
  if (!dataBuf) dataBuf.reset(new DsPoint[DS_CLIENT_RING_POINTS]);
  ringEmpty();
  if (ohDataBuff == nullptr) {
    if (const unsigned long st = osxCreateSemaphore(1, 1, &ohDataBuff, "sema_datastream3")) return st;
  }
  OSX_LOG_DEBUG(4, (LM_DEBUG, "%t DataStreamConnectionInit.\n"));  // the PC build is silent here
  DataStreamConnectionInit(xdsConnections[0]);
  return 0;
}

void DataStreamClose() {
  // A connection left open is closed first: its read task writes into the ring.
  if (DataStreamConnectionTest(kRecordHandle) != nullptr) DataStreamDisconnect(kRecordHandle);
  DataStreamConnectionInit(xdsConnections[0]);
  gRingOpen.store(false);
  if (ohDataBuff != nullptr) osxDeleteSemaphore(ohDataBuff);
  ohDataBuff = nullptr;
  dataBuf.reset();
  ringEmpty();
}

unsigned long DataStreamConnect(char* name, char* credential, unsigned long* hC) {
  // A name or credential that would not fit is refused whole, never cut, before any traffic.
  if (!fits(name) || !fits(credential) || !dataBuf) return DS_CLIENT_NOT_OPENED;
  char nameCopy[64] = {}, credentialCopy[64] = {};
  setText(nameCopy, sizeof nameCopy, name);
  setText(credentialCopy, sizeof credentialCopy, credential);
  xDS* s = &xdsConnections[0];
  if (!DataStreamConnectionAlloc(s)) {
    HRPCWipe(credentialCopy, sizeof credentialCopy);
    return DS_CLIENT_BUSY;
  }
  CLIENT_LOG(("DataStreamConnect.\n"), OSX_LOG_DEBUG(4, (LM_DEBUG, "%t DataStreamConnect.\n")));
  unsigned long result = DS_CLIENT_NOT_OPENED;
  if (HRPCPrimaryConnect(HRPC_CONN_DATASTREAM, kDataStreamPort, nameCopy, credentialCopy,
                         static_cast<int>(kMaxMessage), static_cast<int>(kMaxMessage), &s->objHrpc) == 0)
    result = connectOver(s, nameCopy, credentialCopy, hC);
  else
    DataStreamConnectionFree(s);
  HRPCWipe(credentialCopy, sizeof credentialCopy);
  return result;
}

unsigned long DataStreamConnectOver(HRPC session, char* name, char* credential, unsigned long* hC) {
  if (!fits(name) || !fits(credential) || !dataBuf) {
    HRPCDisconnect(session);
    return DS_CLIENT_NOT_OPENED;
  }
  xDS* s = &xdsConnections[0];
  if (!DataStreamConnectionAlloc(s)) {
    HRPCDisconnect(session);
    return DS_CLIENT_BUSY;
  }
  s->objHrpc = session;
  return connectOver(s, name, credential, hC);
}

unsigned long DataStreamDisconnect(unsigned long hC) {
  xDS* s = DataStreamConnectionTest(hC);
  if (s == nullptr) return DS_CLIENT_BAD_HANDLE;
  DsReply answer;
  bool mismatch = false;
  unsigned long result = exchange(s, kDisconnect, "DataStreamDisconnect", answer, &mismatch);
  if (result == 0) result = answer.status;
  if (result == 0 && mismatch) result = DS_CLIENT_SEQUENCE;
  gRingOpen.store(false);
  exitEventSet();
  HRPCReadWake(s->objHrpc);  // the read task may wait in a read: end it now
  if (s->ohReadTask != nullptr) {
    if (osxThreadWait(s->ohReadTask) != 0) result = OSX_ERR_SEMAPHORE_WAIT;
    osxEndOtherTask(s->ohReadTask);
    s->ohReadTask = nullptr;
  }
  exitEventClose();
  DataStreamConnectionFree(s);
  return result;
}

namespace {

// Start and stop: the answer's status is not examined.
unsigned long collection(unsigned long hC, std::uint32_t service, const char* operation) {
  xDS* s = DataStreamConnectionTest(hC);
  if (s == nullptr) return DS_CLIENT_BAD_HANDLE;
  DsReply answer;
  bool mismatch = false;
  const unsigned long result = exchange(s, service, operation, answer, &mismatch);
  return result == 0 && mismatch ? DS_CLIENT_SEQUENCE : result;
}

}  // namespace

unsigned long DataStreamCollectionStart(unsigned long hC) {
  return collection(hC, kStart, "DataStreamCollectionStart");
}

unsigned long DataStreamCollectionStop(unsigned long hC) { return collection(hC, kStop, "DataStreamCollectionStop"); }

int DataStreamRead(unsigned long hC, unsigned long* pulChan1Data, int* piChan1Valid, unsigned long* pulChan2Data,
                   int* piChan2Valid, unsigned long* pulChan3Data, int* piChan3Valid, unsigned long* pulChan4Data,
                   int* piChan4Valid, unsigned long* pulSequenceNumber) {
  if (hC == 0 || !gRingOpen.load(std::memory_order_acquire) || ohDataBuff == nullptr) return -1;
  if (osxAcquireSemaphore(ohDataBuff, eOSX_WAIT_TIMEOUT, kRingWaitMs) != 0) return -1;
  if (iDsbufDataCount == 0) {
    osxReleaseSemaphore(ohDataBuff);
    return -1;
  }
  const DsPoint& d = dataBuf[iDsbufReadIndex];
  unsigned long* values[4] = {pulChan1Data, pulChan2Data, pulChan3Data, pulChan4Data};
  int* valid[4] = {piChan1Valid, piChan2Valid, piChan3Valid, piChan4Valid};
  for (int c = 0; c < 4; ++c) {
    // Sign-extended, so a caller that casts back to a signed type gets the stored value.
    if (values[c] != nullptr) *values[c] = static_cast<unsigned long>(static_cast<long>(d.chan[c]));
    if (valid[c] != nullptr) *valid[c] = (d.valid >> c) & 1;
  }
  if (pulSequenceNumber != nullptr) *pulSequenceNumber = d.seq;
  --iDsbufDataCount;
  iDsbufReadIndex = (iDsbufReadIndex + 1) % DS_CLIENT_RING_POINTS;
  osxReleaseSemaphore(ohDataBuff);
  return 0;
}

void DataStreamReplyWaitSet(unsigned long milliseconds) {
  gReplyWaitMs.store(milliseconds == 0 ? kReplyWaitMs : milliseconds);
}

int DataStreamRingCount() {
  if (ohDataBuff == nullptr || osxAcquireSemaphore(ohDataBuff, eOSX_WAIT_TIMEOUT, kRingWaitMs) != 0) return 0;
  const int n = iDsbufDataCount;
  osxReleaseSemaphore(ohDataBuff);
  return n;
}

bool DataStreamReadTaskRunning() { return gReadTaskRunning.load(); }
