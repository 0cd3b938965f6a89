// The five remote-file sessions, the processing of every request and the TCP 6123 callbacks.
#include <ace/Log_Msg.h>
#include <unistd.h>

#include <cstring>
#include <exception>
#include <mutex>

#include "HostEnv.h"
#include "HrpcWire.h"
#include "Rfile.h"
#include "RfileRoot.h"
#include "osxLog.h"
#include "osxNet.h"
#include "osxTime.h"

namespace {

using hrpcwire::getBE32;
using hrpcwire::putBE32;
namespace w = rfilewire;

// Guards the choice and reset of session slots and the service's one connection.
std::recursive_mutex cs;
// Network and serial sessions share this pool. A slot's position is also part of the connection
// handles given out for it.
xRFILE xrfSessionPool[RFILE_SESSIONS];
// True while one session holds the service's only connection. It is changed under cs, but atomic
// so that RfileConnected can read it without the lock.
std::atomic<bool> bRfileConnected{false};
// Number of the last handle given out, kept within 24 bits so that the slot number fits below it.
std::uint32_t gHandleCounter = 0;
rfile::Root gRoot;
// Not null while the TCP port is registered; RFILEInit uses this to avoid registering it twice.
osxHANDLE gPortHandle = nullptr;

// The descriptor is set to -1 afterwards, so a second call finds nothing to close.
void closeFile(xRFILE* s) {
  if (s->iCommFile >= 0) ::close(s->iCommFile);
  s->iCommFile = -1;
}

void closeListing(xRFILE* s) {
  rfile::listClose(s->objDir);
  s->objDir = nullptr;
}

// Returns a slot to its unused state. objHrpc is only forgotten here, not destroyed, and
// bRfileConnected is not touched: callers have to deal with both themselves.
void sessionReset(xRFILE* s) {
  closeFile(s);
  closeListing(s);
  s->ulAllocated = false;
  s->bPersistent = false;
  s->objHrpc = nullptr;
  s->hConnection = 0;
  std::memset(&s->Client, 0, sizeof s->Client);
  s->ulTransactionId = 0;
  s->iBlockCount = 0;
  std::memset(s->req, 0, sizeof s->req);
  s->reqSize = 0;
  std::memset(s->res, 0, sizeof s->res);
}

// The caller holds cs. The counter fills the upper 24 bits and the slot number, from 1, the low 8:
// counter 2 in the third slot gives 0x203. The counter skips 0 when it wraps, so a handle is never
// 0, the value that means not connected.
std::uint32_t nextHandleLocked(const xRFILE* s) {
  const std::uint32_t slot = static_cast<std::uint32_t>(s - xrfSessionPool) + 1;
  gHandleCounter = (gHandleCounter + 1) & 0x00FFFFFFu;
  if (gHandleCounter == 0) gHandleCounter = 1;
  return (gHandleCounter << 8) | slot;
}

// A refused name: one error line, the name escaped.
void logRefused(const char* what, const char* field) {
  ACE_ERROR((LM_ERROR, "%t RFILE: %s refused, name [%s] is not a file of the data folder\n", what,
             rfile::nameEscaped(field, w::kNameField).c_str()));
}

// One host at a time across all sessions. A session without a connection has handle 0, so a
// connect request must carry 0 to be accepted.
std::uint32_t connect(xRFILE* s, std::uint32_t handle) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  if (bRfileConnected) {
    OSX_LOG_DEBUG(1, (LM_DEBUG, "%t RFILEConnect: Connection already exists\n"));
    return w::kStatusAlreadyConnected;
  }
  if (handle != s->hConnection) {
    OSX_LOG_DEBUG(1, (LM_DEBUG, "%t RFILEConnect:Bad Handle\n"));
    return w::kStatusBadHandle;
  }
  HRPCLoginStore(s->Client, s->req + w::kLoginOffset);  // the service checks no credential
  s->hConnection = nextHandleLocked(s);
  bRfileConnected = true;
  putBE32(s->res + w::kResConnectHandle, s->hConnection);
  osxGetEthernetAddr(s->res + w::kResConnectEthernet);
  return 0;
}

std::uint32_t disconnect(xRFILE* s) {
  RfileSessionDisconnect(s);
  return 0;
}

std::uint32_t openFile(xRFILE* s) {
  const std::uint32_t attributes = getBE32(s->req + w::kReqOpenAttributes);
  const char* name = reinterpret_cast<const char*>(s->req + w::kReqOpenName);
  // Only the value 1 opens for writing, which creates the file or empties an existing one; any
  // other value opens for reading.
  const bool write = attributes == 1;
  // A file still open is closed first: its descriptor would otherwise be lost.
  closeFile(s);
  // Counts up even when the open is then refused. Read replies carry this number, so blocks of one
  // open can be told from those of another.
  ++s->ulTransactionId;
  s->iBlockCount = 0;
  unsigned long status = rfile::kFileCannotOpen;
  if (!rfile::nameValid(name, w::kNameField)) {
    logRefused("open", name);
  } else {
    s->iCommFile = gRoot.openFile(name, write, &status);
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t RFILE: Opened %s for %s (desc=%d status=0x%x)\n", name, write ? "WRITE" : "READ",
                      s->iCommFile, static_cast<unsigned>(status)));
  }
  return static_cast<std::uint32_t>(status);
}

std::uint32_t closeRemoteFile(xRFILE* s) {
  if (s->iCommFile < 0) return rfile::kBadDescriptor;
  const int fd = s->iCommFile;
  // Forgotten before the close, so that a failing close cannot leave a number behind that is
  // closed again later, when it may belong to another file.
  s->iCommFile = -1;
  const std::uint32_t status = ::close(fd) == 0 ? 0 : rfile::kFileOpFailed;
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t RFILE: Closed file %d (0x%x))\n", fd, status));
  return status;
}

std::uint32_t readBlock(xRFILE* s) {
  unsigned char* data = s->res + w::kResReadData;
  // Set before the descriptor is checked, so a failed read also tells the host its transaction.
  putBE32(s->res + w::kResReadTransaction, s->ulTransactionId);
  if (s->iCommFile < 0) return rfile::kBadDescriptor;
  std::size_t got = 0;
  // One read may return less than asked for, so reading goes on until the block is full or the
  // file ends. A short block therefore means the end of the file.
  while (got < w::kBlockSize) {
    const ssize_t r = ::read(s->iCommFile, data + got, w::kBlockSize - got);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      // The bytes read before the error are still counted in the reply, although the status
      // reports a failure.
      putBE32(s->res + w::kResReadBytes, static_cast<std::uint32_t>(got));
      return rfile::kFileOpFailed;
    }
    if (r == 0) break;  // the end of the file: a short block, answered 0
    got += static_cast<std::size_t>(r);
  }
  putBE32(s->res + w::kResReadBytes, static_cast<std::uint32_t>(got));
  return 0;
}

std::uint32_t writeBlock(xRFILE* s, std::size_t body) {
  const std::uint32_t n = getBE32(s->req + w::kReqBlockBytes);
  // Starts at 0 so that each early return below reports nothing written.
  putBE32(s->res + w::kResWritten, 0);
  // Only bytes of this block that arrived are written.
  if (n > w::kBlockSize || w::kReqBlockData + n > w::kHeaderSize + body) return rfile::kFileOpFailed;
  if (s->iCommFile < 0) return rfile::kBadDescriptor;
  std::size_t done = 0;
  // Continues after partial writes. A count of 0 skips the loop and is answered as a success.
  while (done < n) {
    const ssize_t r = ::write(s->iCommFile, s->req + w::kReqBlockData + done, n - done);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    done += static_cast<std::size_t>(r);
  }
  putBE32(s->res + w::kResWritten, static_cast<std::uint32_t>(done));
  // Logs a sign of progress for blocks 0, 50, 100 and so on; openFile sets the count back to 0.
  if (s->iBlockCount++ % 50 == 0) OSX_LOG_DEBUG(8, (LM_DEBUG, "%t RFILE:.\n"));
  return done == n ? 0 : rfile::kFileOpFailed;
}

// Gives one name per request. A request with the top flag set to 1 starts a new listing and
// already returns its first name; later requests carry on from the listing kept in the session.
std::uint32_t directory(xRFILE* s) {
  char* entry = reinterpret_cast<char*>(s->res + w::kResDirEntry);
  std::memset(entry, 0, w::kNameField);
  if (getBE32(s->req + w::kReqDirTop) == 1) {
    closeListing(s);
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t RFILE: Directory Start %s (0x%x)\n",
                      rfile::nameEscaped(reinterpret_cast<const char*>(s->req + w::kReqDirPattern), w::kNameField).c_str(),
                      0u));
    s->objDir = gRoot.listOpen();
    // A folder that cannot be opened for listing looks to the host like an empty one.
    if (s->objDir == nullptr) return rfile::kDirEnd;
  } else if (s->objDir == nullptr) {
    // To continue needs a listing in progress. One that has reached its end was closed, so asking
    // again without the top flag also lands here.
    return rfile::kFileOpFailed;
  }
  const unsigned long st = rfile::listNext(s->objDir, entry);
  if (st != 0) {
    closeListing(s);
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t RFILE: Directory End (0x%x)\n", static_cast<unsigned>(st)));
  }
  return static_cast<std::uint32_t>(st);
}

std::uint32_t deleteFile(xRFILE* s) {
  const char* name = reinterpret_cast<const char*>(s->req + w::kReqDeleteName);
  if (!rfile::nameValid(name, w::kNameField)) {
    logRefused("delete", name);
    return rfile::kFileOpFailed;
  }
  const unsigned long st = gRoot.remove(name);
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t RFILE: Deleted %s (0x%x)\n", name, static_cast<unsigned>(st)));
  return static_cast<std::uint32_t>(st);
}

std::uint32_t renameFile(xRFILE* s) {
  const char* from = reinterpret_cast<const char*>(s->req + w::kReqRenameOld);
  const char* to = reinterpret_cast<const char*>(s->req + w::kReqRenameNew);
  // Both names are checked before the folder is touched, and the one at fault is logged.
  if (!rfile::nameValid(from, w::kNameField)) {
    logRefused("rename", from);
    return rfile::kFileOpFailed;
  }
  if (!rfile::nameValid(to, w::kNameField)) {
    logRefused("rename", to);
    return rfile::kFileOpFailed;
  }
  const unsigned long st = gRoot.rename(from, to);
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t RFILE: Renamed %s to %s (0x%x)\n", from, to, static_cast<unsigned>(st)));
  return static_cast<std::uint32_t>(st);
}

}  // namespace

bool RfileConnected() { return bRfileConnected; }

// Gives up the connection but keeps the slot allocated, so the same session may connect again. The
// lock is recursive, so this may also be called with cs already held.
void RfileSessionDisconnect(xRFILE* s) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  closeFile(s);
  closeListing(s);
  // Only the session that holds the connection may clear the flag; otherwise a session that never
  // connected would free the service while another host is using it.
  if (s->hConnection != 0) bRfileConnected = false;
  s->hConnection = 0;
}

unsigned long RfileResponseSend(xRFILE* s) {
  if (s == nullptr) return 1;
  // The length follows from the service number in the reply header, so that field must be filled
  // in before this is called.
  const std::uint32_t service = getBE32(s->res + 8);
  const std::uint32_t body = w::responseBody(service);
  int sent = 0;
  return HRPCMsgWrite(s->objHrpc, s->res, static_cast<int>(w::kHeaderSize + body), &sent);
}

// Answers one request: builds the reply header, checks length and handle, runs the service and
// sends the reply. The return value tells whether the reply was sent; a service that failed is
// reported only in the status field.
unsigned long RfileMsgProcess(xRFILE* s) {
  // Too short to hold a header, so there is no service or sequence to answer with; 1 is returned
  // and nothing is sent.
  if (s == nullptr || s->reqSize < static_cast<int>(w::kHeaderSize)) return 1;
  const std::uint32_t service = getBE32(s->req + 8);
  const std::uint32_t sequence = getBE32(s->req + 12);
  const std::size_t body = static_cast<std::size_t>(s->reqSize) - w::kHeaderSize;
  // Clears the previous reply, so no old data goes out in fields that a failing service leaves
  // unset.
  std::memset(s->res, 0, sizeof s->res);
  putBE32(s->res + 8, service);
  putBE32(s->res + 12, sequence);
  putBE32(s->res + 16, w::responseBody(service));
  // The write block may end after its bytes; every other request carries its whole body.
  const std::size_t need = service == w::kWriteBlock ? w::kReqBlockData - w::kHeaderSize : w::requestBody(service);
  // Bytes beyond what arrived are never read: the rest of the buffer is cleared.
  std::memset(s->req + s->reqSize, 0, sizeof s->req - static_cast<std::size_t>(s->reqSize));
  std::uint32_t status = 0;
  // Length is checked before the handle, so a truncated request is answered as a failed operation
  // whatever handle it carries.
  if (body < need) {
    status = rfile::kFileOpFailed;
  } else if (service != w::kConnect &&
             (s->hConnection == 0 || getBE32(s->req + w::kReqHandle) != s->hConnection)) {
    // A session without a connection is served nothing but a connect: handle 0 is no way around
    // the one-host rule.
    status = w::kStatusBadHandle;
    if (service == w::kDisconnect) ACE_ERROR((LM_ERROR, "%t RFILEConnect:Bad Handle\n"));
  } else {
    switch (service) {
      case w::kConnect: status = connect(s, getBE32(s->req + w::kReqHandle)); break;
      case w::kDisconnect: status = disconnect(s); break;
      case w::kOpen: status = openFile(s); break;
      case w::kClose: status = closeRemoteFile(s); break;
      case w::kReadBlock: status = readBlock(s); break;
      case w::kWriteBlock: status = writeBlock(s, body); break;
      case w::kDirectory: status = directory(s); break;
      case w::kDelete: status = deleteFile(s); break;
      case w::kRename: status = renameFile(s); break;
      default:
        ACE_ERROR((LM_ERROR, "%t RFILE: PerformRequest: Unknown ServiceID %d!\n", static_cast<int>(service)));
        status = w::kStatusUnknownService;
        break;
    }
  }
  putBE32(s->res + w::kResStatus, status);
  return RfileResponseSend(s);
}

xRFILE* RfileSessionAlloc() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (xRFILE& s : xrfSessionPool) {
    if (!s.ulAllocated) {
      // The reset clears ulAllocated, so the slot can only be marked as taken afterwards.
      sessionReset(&s);
      s.ulAllocated = true;
      return &s;
    }
  }
  return nullptr;
}

void RfileSessionFree(xRFILE* s) {
  if (s == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(cs);
  // Must come before the reset, which sets hConnection to 0 and with it loses the knowledge that
  // this session held the connection.
  if (s->hConnection != 0) bRfileConnected = false;
  sessionReset(s);
}

void RfileServer::NewConnection(osxHANDLE aHandle, void*& aUserData) {
  // Stays null on every failure below, and DataAvail answers a null session with -1.
  aUserData = nullptr;
  try {
    xRFILE* s = RfileSessionAlloc();
    if (s == nullptr) {
      ACE_ERROR((LM_ERROR, "%t RfileServer::NewConnection: No more RFILE Sessions available! \n"));
      return;
    }
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t RFILE ***** Starting network RFILE Session...\n"));
    OSX_LOG_DEBUG(0, (LM_DEBUG, "%T RFILE::NewConnection aHandle[%@] pxrf[%d]\n", aHandle,
                      static_cast<int>(s - xrfSessionPool)));
    s->objHrpc = HRPCNetConstruct(HRPC_CONN_RFILE, aHandle, static_cast<int>(w::kMaxRequest),
                                  static_cast<int>(w::kMaxRequest));
    if (s->objHrpc == nullptr) {
      ACE_ERROR((LM_ERROR, "%t RfileServer::NewConnection: Couldn't obtain HRPC Sessions! pxrf->objHrpc == 0 \n"));
      RfileSessionFree(s);
      return;
    }
    // Replies never wait for the host in the reactor thread that serves every connection.
    osxConnectionQueueReplies(aHandle, RFILE_REPLY_QUEUE_BYTES);
    // Handed over last, once the session has its transport; until then the connection counts as
    // having no session.
    aUserData = s;
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t RfileServer::NewConnection: std::exception %s!\n", e.what()));
  }
}

long RfileServer::DataAvail(osxHANDLE, void*& aUserData) {
  xRFILE* s = static_cast<xRFILE*>(aUserData);
  if (s == nullptr) {
    ACE_ERROR((LM_ERROR, "%t RFILE::DataAvail: pxrf == 0! To Close! \n"));
    return -1;
  }
  try {
    // One read of the socket per dispatch, then the frames it completed (fair to the other connections).
    for (bool first = true;; first = false) {
      const unsigned long rc =
          first ? HRPCMsgRead(s->objHrpc, static_cast<int>(w::kMaxRequest), s->req, &s->reqSize)
                : HRPCMsgReadBuffered(s->objHrpc, static_cast<int>(w::kMaxRequest), s->req, &s->reqSize);
      // The normal way out of the loop: all complete frames have been answered, and the connection
      // stays open for the rest.
      if (rc == ERR_HRPC_TIMEOUT) return 0;  // no whole frame yet
      if (rc != 0) return -1;
      // Processing also fails for a frame shorter than a header, but that one is just dropped and
      // the loop goes on. With a whole header the failure came from sending, and the connection is
      // ended.
      if (RfileMsgProcess(s) != 0 && s->reqSize >= static_cast<int>(w::kHeaderSize)) return -1;  // reply failed
    }
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t RFILE::DataAvail: std::exception %s!\n", e.what()));
    return -1;
  }
}

void RfileServer::ClosedConnection(osxHANDLE aHandle, void*& aUserData) {
  xRFILE* s = static_cast<xRFILE*>(aUserData);
  if (s == nullptr) return;
  OSX_LOG_DEBUG(0, (LM_DEBUG, "%T RFILE::ClosedConnection: ahandle[%@] pxrf[%d]\n", aHandle,
                    static_cast<int>(s - xrfSessionPool)));
  // Kept aside because freeing the session clears objHrpc, and the transport still has to be
  // destroyed.
  HRPC hrpc = s->objHrpc;
  RfileSessionFree(s);
  HRPCDestruct(hrpc);
  aUserData = nullptr;
}

// Puts the service back to its starting state: resets every slot, which closes its file and
// listing, and drops the connection. A null root selects the default data folder.
void RfileServiceInit(const char* root) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (xRFILE& s : xrfSessionPool) sessionReset(&s);
  bRfileConnected = false;
  gHandleCounter = 0;
  const std::string dir = root != nullptr ? std::string(root) : hostenv::path("/var/halvex");
  // Logged but not returned: the service still starts, and file operations then fail because the
  // root has no descriptor.
  if (!gRoot.open(dir)) ACE_ERROR((LM_ERROR, "%t RFILEInit: data folder %s cannot be opened\n", dir.c_str()));
}

unsigned long RFILEInit(const char* root) {
  RfileServiceInit(root);
  OSX_LOG_DEBUG(1, (LM_DEBUG, "%t Starting RFileserver \n"));
  // Called again, it has reset the sessions and reopened the folder above, but keeps the port that
  // is already registered.
  if (gPortHandle != nullptr) return 0;
  if (osxRegisterPort(gPortHandle, static_cast<unsigned long>(hostenv::port(6123)), RfileServer::NewConnection,
                      RfileServer::DataAvail, nullptr, RfileServer::ClosedConnection, nullptr) != 0) {
    ACE_ERROR((LM_ERROR, "%t RFILEInit osxRegisterPort failed.\n"));
    // Null again, so that a later call tries the registration once more and RfileStop has nothing
    // to unregister.
    gPortHandle = nullptr;
    return static_cast<unsigned long>(-1);
  }
  return 0;
}

// The port and the serial server, which bring in requests, are stopped first; the folder they work
// on is closed last, under the lock.
void RfileStop() {
  if (gPortHandle != nullptr) osxUnregisterPort(gPortHandle);
  gPortHandle = nullptr;
  RfileSerialServerStop();
  std::lock_guard<std::recursive_mutex> lock(cs);
  gRoot.close();
}
