// The remote-file client: the library's one connection to the analyser's remote-file server, block
// reads and writes of one open file, and the file-level operations that open their own connection.
// Every exchange runs in the calling thread; replies are matched to requests by sequence number.
#include <ace/Log_Msg.h>
#include <fcntl.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "AnalyzerClient.h"
#include "ClientHrpc.h"
#include "HrpcWire.h"
#include "ReplaceFile.h"
#include "RfileClientSeam.h"
#include "RfileWire.h"
#include "commIf.h"
#include "ClientTrace.h"

namespace {

namespace w = rfilewire;
using hrpcwire::getBE32;
using hrpcwire::putBE32;

constexpr int kMaxRepliesPerRequest = 5;
constexpr unsigned short kRfilePort = 6123;
constexpr std::size_t kTextMax = 79;  // client name and credential, without the NUL
constexpr std::size_t kNameMax = 255;
constexpr unsigned long kStatusShortRead = 10117;
constexpr unsigned long kStatusOpenFailed = 10101;
constexpr unsigned long kStatusFileOpFailed = 10108;

struct xRFILECLIENT {
  HRPC objHrpc = nullptr;
  unsigned long bBusy = 0;
  std::uint32_t hConnection = 0;
  std::uint32_t ulSequenceNumber = 0;
  std::uint32_t ulClientId = 0;
  std::uint32_t ulServiceId = 0;
  std::uint32_t ulTransactionId = 0;
  char EthernetAddress[w::kEthernetField] = {};
  unsigned char req[w::kMaxRequest] = {};
  unsigned char res[w::kMaxResponse] = {};
};

xRFILECLIENT xrfcConnections[1];
std::mutex cs;  // bBusy and hConnection

// Stale replies read so far by one call (at most five per call).
struct ReplyBudget {
  int stale = 0;
  bool sequenceTrouble = false;
};

xRFILECLIENT* RfileConnectionTest(RFILE obj) {
  if (obj != static_cast<RFILE>(&xrfcConnections[0])) return nullptr;
  std::lock_guard<std::mutex> lock(cs);
  return xrfcConnections[0].bBusy ? &xrfcConnections[0] : nullptr;
}

bool textFits(const char* text, std::size_t max) { return text == nullptr || std::strlen(text) <= max; }

// A name into a request field: NUL-padded (callers checked its length), upper-cased except in the PC
// build, which sends names as given.
void putName(unsigned char* field, const char* name) {
  std::memset(field, 0, w::kNameField);
  if (name == nullptr) return;
#ifdef ANALYZER_CLIENT_DLL
  std::memcpy(field, name, std::strlen(name));
  return;
#endif
  char upper[w::kNameField] = {};
  std::memcpy(upper, name, std::strlen(name));
  commIfFilenameToUpper(upper, upper);
  std::memcpy(field, upper, w::kNameField);
}

unsigned long RfileRequestSend(xRFILECLIENT* r, std::uint32_t service) {
  r->ulServiceId = service;
  const std::uint32_t body = w::requestBody(service);
  putBE32(r->req, w::kRequestMagic);
  putBE32(r->req + 4, r->ulClientId);
  putBE32(r->req + 8, service);
  putBE32(r->req + 12, ++r->ulSequenceNumber);
  putBE32(r->req + 16, body);
  putBE32(r->req + w::kReqHandle, r->hConnection);
  int sent = 0;
  return HRPCMsgWrite(r->objHrpc, r->req, static_cast<int>(w::kHeaderSize + body), &sent);
}

// Reads the answer to the request just sent into `res`: 0, a transport status, 11 after five stale
// replies (counted in `budget` over the whole call), or a transport status for a reply too short for
// its service. A reply with a higher number is taken and marked in the budget.
unsigned long RfileReplyGet(xRFILECLIENT* r, ReplyBudget& budget) {
  for (;;) {
    int size = 0;
    std::memset(r->res, 0, sizeof r->res);
    if (const unsigned long st = HRPCMsgRead(r->objHrpc, static_cast<int>(w::kMaxResponse), r->res, &size))
      return st;
    if (size < static_cast<int>(w::kHeaderSize + w::responseBody(r->ulServiceId))) return ERR_HRPC_SHORT_MESSAGE;
    const std::uint32_t sequence = getBE32(r->res + 12);
    if (sequence == r->ulSequenceNumber) return 0;
    CLIENT_LOG(("RFILE: Seq Number Mismatch! Expected(%d), Actual(%d)\n", static_cast<int>(r->ulSequenceNumber), static_cast<int>(sequence)),
      ACE_ERROR((LM_ERROR, "%t RFILE: Seq Number Mismatch! Expected(%d), Actual(%d).\n",
                 static_cast<int>(r->ulSequenceNumber), static_cast<int>(sequence))));
    if (sequence > r->ulSequenceNumber) {
      budget.sequenceTrouble = true;
      return 0;
    }
    if (++budget.stale >= kMaxRepliesPerRequest) return RFILE_SEQUENCE;
  }
}

std::uint32_t replyStatus(const xRFILECLIENT* r) { return getBE32(r->res + w::kResStatus); }

// One request and its simple reply: the reply's status, 11 when a higher-numbered answer said 0.
unsigned long RfileSimpleExchange(xRFILECLIENT* r, std::uint32_t service) {
  if (const unsigned long st = RfileRequestSend(r, service)) return st;
  ReplyBudget budget;
  if (const unsigned long st = RfileReplyGet(r, budget)) return st;
  const unsigned long status = replyStatus(r);
  return status == 0 && budget.sequenceTrouble ? RFILE_SEQUENCE : status;
}

void RfileRecordFree(xRFILECLIENT* r) {
  HRPCDisconnect(r->objHrpc);
  std::lock_guard<std::mutex> lock(cs);
  r->objHrpc = nullptr;
  r->hConnection = 0;
  r->bBusy = 0;
}

// An entry name of a listing reply into the caller's 256 bytes, always terminated.
void copyEntry(const xRFILECLIENT* r, char* entry) {
  std::memcpy(entry, r->res + w::kResDirEntry, w::kNameField - 1);
  entry[w::kNameField - 1] = '\0';
}

}  // namespace

unsigned long RFILEInit() {
  std::lock_guard<std::mutex> lock(cs);
  xRFILECLIENT& r = xrfcConnections[0];
  r.bBusy = 0;
  r.hConnection = 0;
  r.objHrpc = nullptr;
  r.ulClientId = 0;
  r.ulSequenceNumber = 0;
  r.ulServiceId = 0;
  return 0;
}

void RFILEClose() {
  // A connection the application left open goes with the library.
  xRFILECLIENT* r = RfileConnectionTest(&xrfcConnections[0]);
  if (r != nullptr) RFILEDisconnect(r);
}

namespace {

// Takes the record (6 when busy); the caller then opens its transport.
unsigned long RfileRecordTake(xRFILECLIENT* r) {
  std::lock_guard<std::mutex> lock(cs);
  if (r->bBusy) {
    CLIENT_LOG(("RFILEConnect: Failed (0x%x)\n", static_cast<unsigned>(RFILE_BUSY)),
      ACE_ERROR((LM_ERROR, "%t RFILEConnect: Failed (0x%x).\n", static_cast<unsigned>(RFILE_BUSY))));
    return RFILE_BUSY;
  }
  r->bBusy = 1;
  r->hConnection = 0;
  return 0;
}

// The connect exchange over the record's open transport (`result` not 0: opening it failed).
unsigned long RfileLogin(xRFILECLIENT* r, unsigned long result, const char* name, const char* credential, RFILE* obj) {
  if (result == 0) {
    LoginInfo login;
    HRPCLoginFill(login, "control", name, credential);
    std::memset(r->req, 0, sizeof r->req);
    std::memcpy(r->req + w::kLoginOffset, &login, sizeof login);  // connection handle and class 0
    result = RfileRequestSend(r, w::kConnect);
    HRPCWipe(&login, sizeof login);
    HRPCWipe(r->req, sizeof r->req);
    HRPCForgetCredential(r->objHrpc);
    ReplyBudget budget;
    if (result == 0) result = RfileReplyGet(r, budget);
    if (result == 0) result = replyStatus(r);
  }
  if (result == 0) {
    {
      std::lock_guard<std::mutex> lock(cs);
      r->hConnection = getBE32(r->res + w::kResConnectHandle);
    }
    std::memcpy(r->EthernetAddress, r->res + w::kResConnectEthernet, sizeof r->EthernetAddress);
    r->ulTransactionId = 0;
    if (obj != nullptr) *obj = r;
    // A success is no error: like the other successful calls it goes to the debug log only.
    CLIENT_LOG(("RFILEConnect: Response Successful! (Handle=0x%x)\n", r->hConnection),
      OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILEConnect: Response Successful! (Handle=0x%x).\n", r->hConnection)));
    return 0;
  }
  RfileRecordFree(r);
  CLIENT_LOG(("RFILEConnect: Failed (0x%x)\n", static_cast<unsigned>(result)),
    ACE_ERROR((LM_ERROR, "%t RFILEConnect: Failed (0x%x).\n", static_cast<unsigned>(result))));
  return result;
}

}  // namespace

unsigned long RFILEConnect(const char* pszClientName, const char* pszClientPassword, RFILE* obj) {
  // Texts that would not fit their fields are refused whole, before any traffic.
  if (!textFits(pszClientName, kTextMax) || !textFits(pszClientPassword, kTextMax)) return RFILE_NOT_OPENED;
  xRFILECLIENT* r = &xrfcConnections[0];
  if (const unsigned long st = RfileRecordTake(r)) return st;
  unsigned long result = RFILE_NOT_OPENED;
  if (HRPCPrimaryConnect(HRPC_CONN_RFILE, kRfilePort, pszClientName, pszClientPassword,
                         static_cast<int>(w::kMaxRequest), static_cast<int>(w::kMaxRequest), &r->objHrpc) == 0)
    result = 0;
  return RfileLogin(r, result, pszClientName, pszClientPassword, obj);
}

unsigned long RfileConnectOver(HRPC session, const char* name, const char* credential, RFILE* obj) {
  xRFILECLIENT* r = &xrfcConnections[0];
  if (const unsigned long st = RfileRecordTake(r)) {
    HRPCDisconnect(session);
    return st;
  }
  r->objHrpc = session;
  return RfileLogin(r, 0, name, credential, obj);
}

unsigned long RFILEDisconnect(RFILE obj) {
  xRFILECLIENT* r = RfileConnectionTest(obj);
  if (r == nullptr) return RFILE_BAD_OBJECT;
  const unsigned long result = RfileSimpleExchange(r, w::kDisconnect);
  RfileRecordFree(r);
  CLIENT_LOG(("RFILEDisconnect:  (0x%x)\n", static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILEDisconnect:  (0x%x).\n", static_cast<unsigned>(result))));
  return result;
}

unsigned long RFILEOpen(RFILE obj, char* pcFilename, unsigned long ulAttributes) {
  xRFILECLIENT* r = RfileConnectionTest(obj);
  if (r == nullptr) return RFILE_BAD_OBJECT;
  if (pcFilename == nullptr || !textFits(pcFilename, kNameMax)) return RFILE_NAME_REFUSED;
  std::memset(r->req, 0, sizeof r->req);
  putBE32(r->req + w::kReqOpenAttributes, static_cast<std::uint32_t>(ulAttributes));
  putName(r->req + w::kReqOpenName, pcFilename);
  const unsigned long result = RfileSimpleExchange(r, w::kOpen);
  CLIENT_LOG(("RFILEOpen: (0x%x)\n", static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILEOpen:  (0x%x).\n", static_cast<unsigned>(result))));
  return result;
}

unsigned long RFILEClose(RFILE obj) {
  xRFILECLIENT* r = RfileConnectionTest(obj);
  if (r == nullptr) return RFILE_BAD_OBJECT;
  std::memset(r->req, 0, sizeof r->req);
  const unsigned long result = RfileSimpleExchange(r, w::kClose);
  CLIENT_LOG(("RFILEClose: (0x%x)\n", static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILEClose:  (0x%x).\n", static_cast<unsigned>(result))));
  return result;
}

unsigned long RFILERead(RFILE obj, unsigned char* pucBuffer, unsigned long ulNumOfBytes, unsigned long* pulActualRead) {
  if (pulActualRead != nullptr) *pulActualRead = 0;
  xRFILECLIENT* r = RfileConnectionTest(obj);
  if (r == nullptr) return RFILE_BAD_OBJECT;
  ReplyBudget budget;
  unsigned long total = 0;
  unsigned long result = 0;
  while (total < ulNumOfBytes) {
    std::memset(r->req, 0, w::kHeaderSize + 4);
    if ((result = RfileRequestSend(r, w::kReadBlock)) != 0) break;
    if ((result = RfileReplyGet(r, budget)) != 0) break;
    result = replyStatus(r);
    if (result != 0) break;
    const std::uint32_t n = getBE32(r->res + w::kResReadBytes);
    // A block the server claims beyond its field, or beyond the caller's buffer, is not taken.
    if (n > w::kBlockSize || n > ulNumOfBytes - total) {
      result = ERR_HRPC_MESSAGE_TOO_LARGE;
      break;
    }
    if (n != 0 && pucBuffer != nullptr) std::memcpy(pucBuffer + total, r->res + w::kResReadData, n);
    total += n;
    if (n < w::kBlockSize) break;  // the end of the file
  }
  if (result == 0 && budget.sequenceTrouble) result = RFILE_SEQUENCE;
  if (pulActualRead != nullptr) *pulActualRead = total;
  CLIENT_LOG(("RFILERead: Read %d bytes (0x%x)\n", static_cast<int>(total), static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILERead: Read %d bytes (0x%x).\n", static_cast<int>(total),
                      static_cast<unsigned>(result))));
  return result;
}

unsigned long RFILEWrite(RFILE obj, unsigned char* pucBuffer, unsigned long ulNumOfBytes,
                         unsigned long* pulActualWritten) {
  if (pulActualWritten != nullptr) *pulActualWritten = 0;
  xRFILECLIENT* r = RfileConnectionTest(obj);
  if (r == nullptr) return RFILE_BAD_OBJECT;
  ++r->ulTransactionId;
  ReplyBudget budget;
  unsigned long total = 0;
  unsigned long result = 0;
  while (total < ulNumOfBytes && pucBuffer != nullptr) {
    const std::uint32_t chunk = static_cast<std::uint32_t>(std::min<unsigned long>(ulNumOfBytes - total, w::kBlockSize));
    std::memset(r->req, 0, w::kHeaderSize + w::requestBody(w::kWriteBlock));
    putBE32(r->req + w::kReqBlockBytes, chunk);
    putBE32(r->req + w::kReqBlockBytes + 12, r->ulTransactionId);
    std::memcpy(r->req + w::kReqBlockData, pucBuffer + total, chunk);
    if ((result = RfileRequestSend(r, w::kWriteBlock)) != 0) break;
    // Only answered chunks count: after five stale replies the write stops.
    if ((result = RfileReplyGet(r, budget)) != 0) break;
    const std::uint32_t written = getBE32(r->res + w::kResWritten);
    total += std::min(written, chunk);
    if (written != chunk) {
      result = RFILE_SHORT_WRITE;
      break;
    }
    if ((result = replyStatus(r)) != 0) break;
  }
  if (result == 0 && budget.sequenceTrouble) result = RFILE_SEQUENCE;
  if (pulActualWritten != nullptr) *pulActualWritten = total;
  CLIENT_LOG(("RFILEWrite: Wrote %d bytes (0x%x)\n", static_cast<int>(total), static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILEWrite: Wrote %d bytes (0x%x).\n", static_cast<int>(total),
                      static_cast<unsigned>(result))));
  return result;
}

namespace {

// Local file to the analyser, 512 bytes at a time.
unsigned long copyToAnalyzer(RFILE obj, char* local, char* remote, bool* remoteOpen) {
  commIfDevParams_t params{};
  params.devType = eFILE;
  std::memcpy(params.u.fileParams.fname, local, std::strlen(local));
  params.u.fileParams.openFlags = COMMIF_O_RDONLY;
  int fd = -1;
  if (commIfOpen(&fd, &params, "rfile") != 0) return kStatusOpenFailed;
  unsigned long result = RFILEOpen(obj, remote, 1);
  *remoteOpen = result == 0;
  unsigned char block[w::kBlockSize];
  while (result == 0) {
    unsigned long got = 0;
    const unsigned long st = commIfRead(fd, block, sizeof block, &got);
    if (st != 0 && st != kStatusShortRead) {
      result = st;
      break;
    }
    if (got > 0) result = RFILEWrite(obj, block, got, nullptr);
#ifdef ANALYZER_CLIENT_DLL
    if (got == 0) break;  // the PC build reads on until a read of nothing
#else
    if (st == kStatusShortRead || got < sizeof block) break;  // the last block
#endif
  }
  commIfClose(fd);
  return result;
}

// The analyser's file to the local file: written beside it and renamed over it only when the copy
// ended well, so a failed copy leaves the old file whole.
unsigned long copyFromAnalyzer(RFILE obj, char* local, char* remote, bool* remoteOpen) {
  unsigned long result = 0;
  const osxfile::ReplaceResult done = osxfile::replaceFile(local, 0644, [&](int fd) {
    result = RFILEOpen(obj, remote, 2);
    *remoteOpen = result == 0;
    unsigned char block[w::kBlockSize];
    while (result == 0) {
      unsigned long got = 0;
      result = RFILERead(obj, block, sizeof block, &got);
      if (result != 0 || got == 0) break;
      if (!osxfile::writeAll(fd, block, got)) result = kStatusFileOpFailed;
    }
    return result == 0;
  });
  if (result == 0 && done != osxfile::ReplaceResult::Ok) result = kStatusFileOpFailed;
  return result;
}

}  // namespace

unsigned long RFILECopy(char* pcLocalFilename, char* pcRemoteFilename, unsigned long ulDirection) {
  if (pcLocalFilename == nullptr || pcRemoteFilename == nullptr ||
      !textFits(pcLocalFilename, COMMIF_PATH_SIZE - 1) || !textFits(pcRemoteFilename, kNameMax))
    return RFILE_NAME_REFUSED;
  RFILE obj = nullptr;
  char user[] = "notused";
  if (const unsigned long st = RFILEConnect(user, user, &obj)) return st;
  unsigned long result = RFILE_BAD_DIRECTION;
  bool remoteOpen = false;
  if (ulDirection == 1) result = copyToAnalyzer(obj, pcLocalFilename, pcRemoteFilename, &remoteOpen);
  if (ulDirection == 2) result = copyFromAnalyzer(obj, pcLocalFilename, pcRemoteFilename, &remoteOpen);
  if (remoteOpen) {
    const unsigned long st = RFILEClose(obj);
    if (result == 0) result = st;
  }
  RFILEDisconnect(obj);
  CLIENT_LOG(("RFILECopy: %s to %s [%d] (0x%x)\n", pcLocalFilename, pcRemoteFilename, static_cast<int>(ulDirection), static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILECopy: %s to %s [%d] (0x%x).\n", pcLocalFilename, pcRemoteFilename,
                      static_cast<int>(ulDirection), static_cast<unsigned>(result))));
  return result;
}

namespace {

// A file-level request on a connection of its own: connect, one request whose names `fill` puts in,
// its simple reply, disconnect. The reply's result, or the failed connect's status.
template <typename Fill>
unsigned long fileLevelExchange(std::uint32_t service, Fill fill) {
  RFILE obj = nullptr;
  char user[] = "notused";
  if (const unsigned long st = RFILEConnect(user, user, &obj)) return st;
  xRFILECLIENT* r = static_cast<xRFILECLIENT*>(obj);
  std::memset(r->req, 0, sizeof r->req);
  fill(r->req);
  const unsigned long result = RfileSimpleExchange(r, service);
  RFILEDisconnect(obj);
  return result;
}

}  // namespace

unsigned long RFILERename(char* pcOldFile, char* pcNewFile) {
  if (pcOldFile == nullptr || pcNewFile == nullptr || !textFits(pcOldFile, kNameMax) || !textFits(pcNewFile, kNameMax))
    return RFILE_NAME_REFUSED;
  const unsigned long result = fileLevelExchange(w::kRename, [&](unsigned char* req) {
    putName(req + w::kReqRenameOld, pcOldFile);
    putName(req + w::kReqRenameNew, pcNewFile);
  });
  CLIENT_LOG(("RFILERename: %s to %s (0x%x)\n", pcOldFile, pcNewFile, static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILERename: %s to %s (0x%x).\n", pcOldFile, pcNewFile, static_cast<unsigned>(result))));
  return result;
}

unsigned long RFILEDelete(char* pcFilename) {
  if (pcFilename == nullptr || !textFits(pcFilename, kNameMax)) return RFILE_NAME_REFUSED;
  const unsigned long result =
      fileLevelExchange(w::kDelete, [&](unsigned char* req) { putName(req + w::kReqDeleteName, pcFilename); });
  CLIENT_LOG(("RFILEDelete: %s (0x%x)\n", pcFilename, static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILEDelete: %s (0x%x).\n", pcFilename, static_cast<unsigned>(result))));
  return result;
}

namespace {

// One listing request: 0 with the entry, or the failure; *stale when five stale replies ended it.
unsigned long listingExchange(xRFILECLIENT* r, std::uint32_t top, const char* pattern, char* entry, bool* trouble) {
  std::memset(r->req, 0, sizeof r->req);
  putBE32(r->req + w::kReqDirTop, top);
  std::memset(r->req + w::kReqDirPattern, 0, w::kNameField);
  if (pattern != nullptr) std::memcpy(r->req + w::kReqDirPattern, pattern, std::strlen(pattern));
  if (const unsigned long st = RfileRequestSend(r, w::kDirectory)) return st;
  ReplyBudget budget;
  const unsigned long st = RfileReplyGet(r, budget);
  *trouble = st == RFILE_SEQUENCE || budget.sequenceTrouble;
  if (st != 0) return st;
  copyEntry(r, entry);
  const unsigned long status = replyStatus(r);
  return status == 0 && budget.sequenceTrouble ? RFILE_SEQUENCE : status;
}

}  // namespace

unsigned long RFILEDirFirstEntryGet(char* pcPattern, char* pcDirEntry, RFILE* pobj) {
  if (pcDirEntry == nullptr || pobj == nullptr) return RFILE_NO_BUFFER;
  if (!textFits(pcPattern, kNameMax)) return RFILE_NAME_REFUSED;
  char user[] = "notused";
  RFILE obj = nullptr;
  if (const unsigned long st = RFILEConnect(user, user, &obj)) return st;
  xRFILECLIENT* r = static_cast<xRFILECLIENT*>(obj);
  bool trouble = false;
  const unsigned long result = listingExchange(r, 1, pcPattern, pcDirEntry, &trouble);
  *pobj = obj;
  // Sequence trouble leaves the connection to the caller; any other failure (10116: empty) ends it.
  if (result != 0 && !(trouble && result == RFILE_SEQUENCE)) RFILEDisconnect(obj);
  CLIENT_LOG(("RFILEDirFirstEntry: %s (0x%x)\n", pcDirEntry, static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILEDirFirstEntry: %s (0x%x).\n", pcDirEntry, static_cast<unsigned>(result))));
  return result;
}

unsigned long RFILEDirNextEntryGet(RFILE obj, char* pcDirEntry) {
  xRFILECLIENT* r = RfileConnectionTest(obj);
  if (r == nullptr) return RFILE_BAD_OBJECT;
  if (pcDirEntry == nullptr) return RFILE_NO_BUFFER;
  bool trouble = false;
  const unsigned long result = listingExchange(r, 0, nullptr, pcDirEntry, &trouble);
  if (result != 0) RFILEDisconnect(obj);
  CLIENT_LOG(("RFILEDirNextEntry: %s (0x%x)\n", pcDirEntry, static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%t RFILEDirNextEntry: %s (0x%x).\n", pcDirEntry, static_cast<unsigned>(result))));
  return result;
}
