// The peripheral-device client: two connection records, one request and its response at a time on the
// calling thread. Messages are built and read by the service's own codec.
#include <cstring>
#include <mutex>

#include "AnalyzerClient.h"
#include "ClientHrpc.h"
#include "PdevClientSeam.h"
#include "PdevMessages.h"
#include "ClientTrace.h"
#include "osxTask.h"

namespace {

// Opens connections to the analyser and carries each port operation over them as a numbered
// request and its matching response. A connect takes a free record from a fixed table, logs in
// over a transport session and returns a handle. Later calls turn that handle back into the
// record, fill a request and pass it to the shared send-and-wait routine. The record holds the
// transport, the sequence counter and the message buffers, so they last from one call to the next.
// Disconnecting, or closing the library, returns the record to the table.
constexpr int kRecords = 2;
constexpr unsigned short kPdevPort = 6122;
// Bounds the reads for one request, so a run of late answers cannot keep the caller in the loop
// for ever.
constexpr int kMaxReplies = 3;
// Handles name their record; the high bits keep small numbers from passing as handles.
constexpr unsigned long kHandleBase = 0x50440000UL;

// State of one connection, kept in a static table and reused. Freeing a record leaves its sequence
// number and client id as they were; PdevConnectionInit is what zeroes them.
struct xPDEV {
  HRPC objHrpc = nullptr;
  osxHANDLE ohMutex = nullptr;
  // Nonzero from PdevConnectionAlloc until PdevConnectionFree; a handle is accepted only while
  // this is set.
  std::uint32_t bBusy = 0;
  // The analyser's own handle, taken from the connect response and sent back in later requests. It
  // is not the handle the application holds.
  std::uint32_t hConnection = 0;
  char EthernetAddress[PDEV_ETHERNET_SIZE] = {};
  std::uint32_t ulClientId = 0;
  // Number of the request sent last; responses are compared with it.
  std::uint32_t ulSequenceNumber = 0;
  std::uint32_t ulServiceId = 0;
  unsigned char req[PDEV_MAX_REQUEST] = {};
  unsigned char res[PDEV_MAX_REQUEST] = {};
  char LineTermChar = 0;
};

std::mutex gLock;  // record allocation
xPDEV xpdevConnections[kRecords];

void PdevConnectionInit(xPDEV& x) {
  x.bBusy = 0;
  x.hConnection = 0;
  x.objHrpc = nullptr;
  x.ulClientId = 0;
  x.ulSequenceNumber = 0;
  x.ulServiceId = 0;
}

// Marks the record busy under the lock, so two threads connecting together cannot get the same
// one. Null means both records are taken.
xPDEV* PdevConnectionAlloc() {
  std::lock_guard<std::mutex> lock(gLock);
  for (xPDEV& x : xpdevConnections) {
    if (x.bBusy == 0) {
      x.bBusy = 1;
      return &x;
    }
  }
  return nullptr;
}

// Gives the record back with its transport and semaphore.
void PdevConnectionFree(xPDEV* x) {
  // The transport and semaphore go before bBusy is cleared, so PdevConnectionAlloc cannot hand out
  // a record that is still being torn down.
  HRPCDisconnect(x->objHrpc);
  if (x->ohMutex != nullptr) osxDeleteSemaphore(x->ohMutex);
  std::lock_guard<std::mutex> lock(gLock);
  x->objHrpc = nullptr;
  x->ohMutex = nullptr;
  x->hConnection = 0;
  x->bBusy = 0;
}

// The slot is counted from 1, so the first record gives 0x50440001 and the second 0x50440002.
unsigned long handleOf(const xPDEV* x) { return kHandleBase | static_cast<unsigned long>(x - xpdevConnections + 1); }

xPDEV* PdevConnectionTest(unsigned long hC) {
  // XOR undoes handleOf: 0x50440002 gives slot 2, which is index 1. A wrong high part leaves a
  // large number, so a plain 1 becomes 0x50440001 and fails the range test.
  const unsigned long slot = hC ^ kHandleBase;
  if (slot < 1 || slot > kRecords) return nullptr;
  xPDEV* x = &xpdevConnections[slot - 1];
  std::lock_guard<std::mutex> lock(gLock);
  return x->bBusy != 0 ? x : nullptr;
}

// Up to 16 characters, stopping after a NUL and padding with NULs; no terminator after 16.
void copyLine(char* to, const char* from) {
  std::size_t i = 0;
  for (; i < PDEV_LINE_SIZE && from[i] != '\0'; ++i) to[i] = from[i];
  for (; i < PDEV_LINE_SIZE; ++i) to[i] = '\0';
}

// 63 characters and the NUL fill the 64-byte copies made in PdevConnect. Null passes, as the name
// and credential are optional.
bool fits(const char* text) { return text == nullptr || std::strlen(text) <= 63; }

unsigned long PdevRequestSend(xPDEV* x, PdevRequest& r, const unsigned char* login = nullptr) {
  r.hdr.MagicNumber = PDEV_MAGIC;
  r.hdr.ClientID = x->ulClientId;
  r.hdr.ServiceID = x->ulServiceId;
  // Counted up before sending, so afterwards the record holds the number the response must carry.
  // A failed write still uses up its number.
  r.hdr.SequenceNumber = ++x->ulSequenceNumber;
  const std::size_t size = PdevRequestEncode(r, login, x->req);
  int sent = 0;
  return HRPCMsgWrite(x->objHrpc, x->req, static_cast<int>(size), &sent);
}

// One response: 0 with `out`, or the transport's status.
unsigned long PdevResponseGet(xPDEV* x, PdevResponse& out) {
  int size = 0;
  const unsigned long rc = HRPCMsgRead(x->objHrpc, static_cast<int>(PDEV_MAX_RESPONSE), x->res, &size);
  if (rc != 0) return rc;
  if (!PdevResponseDecode(x->res, static_cast<std::size_t>(size), out)) return ERR_HRPC_SHORT_MESSAGE;
  return 0;
}

// Sends and waits for the response to this request: late answers to earlier requests are read past, at
// most three responses in all. The response's status, or the transport's, or 1006.
unsigned long exchange(xPDEV* x, std::uint32_t service, PdevRequest& r, PdevResponse& out,
                       const unsigned char* login = nullptr) {
  // Must be set before the send, because PdevRequestSend copies it into the header.
  x->ulServiceId = service;
  if (const unsigned long st = PdevRequestSend(x, r, login)) return st;
  for (int i = 0; i < kMaxReplies; ++i) {
    if (const unsigned long st = PdevResponseGet(x, out)) return st;
    // With 7 expected, answers 5 and 6 are logged and skipped, and 7 is taken. A higher number
    // such as 9 is logged but also taken, and its status is returned.
    if (out.hdr.SequenceNumber >= x->ulSequenceNumber) {
      if (out.hdr.SequenceNumber != x->ulSequenceNumber) {
        CLIENT_DIAG(("PDEV: Seq Number Mismatch! Expected(%d), Actual(%d)\n", static_cast<int>(x->ulSequenceNumber), static_cast<int>(out.hdr.SequenceNumber)),
          ACE_ERROR((LM_ERROR, "%t PDEV: Seq Number Mismatch! Expected(%d), Actual(%d).\n",
                     static_cast<int>(x->ulSequenceNumber), static_cast<int>(out.hdr.SequenceNumber))));
      }
      return out.ServiceStatus;
    }
    CLIENT_DIAG(("PDEV: Seq Number Mismatch! Expected(%d), Actual(%d)\n", static_cast<int>(x->ulSequenceNumber), static_cast<int>(out.hdr.SequenceNumber)),
      ACE_ERROR((LM_ERROR, "%t PDEV: Seq Number Mismatch! Expected(%d), Actual(%d).\n",
                 static_cast<int>(x->ulSequenceNumber), static_cast<int>(out.hdr.SequenceNumber))));
  }
  return PDEV_CLIENT_SEQUENCE;
}

// Logs in over the record's open transport. It owns the record from here: on failure it is freed
// with its transport, and *hC is left unwritten.
unsigned long connectOver(xPDEV* x, const char* name, const char* credential, unsigned long* hC) {
  LoginInfo login{};
  HRPCLoginFill(login, "pdev", name, credential);
  PdevRequest r;
  PdevResponse out;
  unsigned long result = exchange(x, PDEV_ESTABLISH_CONNECTION, r, out, reinterpret_cast<unsigned char*>(&login));
  // The wipes come before the result is looked at, so the login is cleared from the local
  // structure and the request buffer on failure as well.
  HRPCWipe(&login, sizeof login);
  HRPCWipe(x->req, sizeof x->req);  // the encoded login
  HRPCForgetCredential(x->objHrpc);
  if (result == 0) {
    x->hConnection = out.ConnectionHandle;
    // The field need not end within its 20 bytes.
    std::memcpy(x->EthernetAddress, out.EthernetAddress, sizeof x->EthernetAddress);
    x->EthernetAddress[sizeof x->EthernetAddress - 1] = '\0';
    result = osxCreateSemaphore(1, 1, &x->ohMutex, "sema_pdev");
  }
  if (result != 0) {
    PdevConnectionFree(x);
    return result;
  }
  if (hC != nullptr) *hC = handleOf(x);
  return 0;
}

}  // namespace

// Clears the records without disconnecting anything, so call it only while no connection is open.
unsigned long PdevInit() {
  std::lock_guard<std::mutex> lock(gLock);
  for (xPDEV& x : xpdevConnections) PdevConnectionInit(x);
  return 0;
}

void Pdev_Close() {
  // The analyser is not told; its side ends with the connection.
  for (xPDEV& x : xpdevConnections) {
    // gLock cannot be held around this loop, since PdevConnectionFree locks it too and std::mutex
    // is not recursive.
    if (x.bBusy != 0) PdevConnectionFree(&x);
  }
  std::lock_guard<std::mutex> lock(gLock);
  // This second pass also zeroes the sequence numbers and ids that PdevConnectionFree leaves
  // behind.
  for (xPDEV& x : xpdevConnections) PdevConnectionInit(x);
}

unsigned long PdevConnect(char* pszClientName, char* pszClientPassword, unsigned long* hC) {
  // A name or credential that would not fit is refused whole before any traffic.
  if (!fits(pszClientName) || !fits(pszClientPassword)) return PDEV_CLIENT_NOT_OPENED;
  // A null name or credential is sent on as an empty string.
  char name[64] = {}, credential[64] = {};
  if (pszClientName != nullptr) std::strcpy(name, pszClientName);
  if (pszClientPassword != nullptr) std::strcpy(credential, pszClientPassword);
  xPDEV* x = PdevConnectionAlloc();
  if (x == nullptr) {
    HRPCWipe(credential, sizeof credential);
    return PDEV_CLIENT_BUSY;
  }
  // Any failure to open the transport is reported as this one code; a failed login returns its own
  // status.
  unsigned long result = PDEV_CLIENT_NOT_OPENED;
  if (HRPCPrimaryConnect(HRPC_CONN_PDEV, kPdevPort, name, credential, static_cast<int>(PDEV_MAX_REQUEST),
                         static_cast<int>(PDEV_MAX_REQUEST), &x->objHrpc) == 0) {
    result = connectOver(x, name, credential, hC);
  } else {
    PdevConnectionFree(x);
  }
  HRPCWipe(credential, sizeof credential);
  return result;
}

// Takes over the session whatever the outcome: a refusal disconnects it here, and a failed login
// does so through connectOver.
unsigned long PdevConnectOver(HRPC session, char* name, char* credential, unsigned long* hC) {
  if (!fits(name) || !fits(credential)) {
    HRPCDisconnect(session);
    return PDEV_CLIENT_NOT_OPENED;
  }
  xPDEV* x = PdevConnectionAlloc();
  if (x == nullptr) {
    HRPCDisconnect(session);
    return PDEV_CLIENT_BUSY;
  }
  x->objHrpc = session;
  return connectOver(x, name, credential, hC);
}

// The record is freed even if the semaphore wait, the send or the reply fails, so the handle is
// finished after this call whatever it returns.
unsigned long PdevDisconnect(unsigned long hC) {
  xPDEV* x = PdevConnectionTest(hC);
  if (x == nullptr) return PDEV_CLIENT_BAD_HANDLE;
  unsigned long result = osxAcquireSemaphore(x->ohMutex, eOSX_WAIT_FOREVER, OSX_INFINITE_TIMEOUT);
  if (result == 0) {
    PdevRequest r;
    r.ConnectionHandle = x->hConnection;
    x->ulServiceId = PDEV_BREAK_CONNECTION;
    result = PdevRequestSend(x, r);
    for (int i = 0; result == 0 && i < kMaxReplies; ++i) {
      PdevResponse out;
      if (const unsigned long st = PdevResponseGet(x, out)) {
        result = st;
        break;
      }
      // Only the number is checked; the status inside the matching response is not looked at.
      if (out.hdr.SequenceNumber == x->ulSequenceNumber) break;
      CLIENT_DIAG(("PDEV: Seq Number Mismatch! Expected(%d), Actual(%d)\n", static_cast<int>(x->ulSequenceNumber), static_cast<int>(out.hdr.SequenceNumber)),
        OSX_LOG_DEBUG(8, (LM_DEBUG, "%t PDEV: Seq Number Mismatch! Expected(%d), Actual(%d).\n",
                          static_cast<int>(x->ulSequenceNumber), static_cast<int>(out.hdr.SequenceNumber))));
      result = PDEV_CLIENT_SEQUENCE;
      if (out.hdr.SequenceNumber > x->ulSequenceNumber) break;
      // Clearing the result lets the loop read on after a stale answer. After the third one the
      // mismatch stays and is returned. A higher number also ends the loop with the mismatch,
      // where exchange would accept it.
      if (i + 1 < kMaxReplies) result = 0;
    }
    // Released before PdevConnectionFree deletes it.
    osxReleaseSemaphore(x->ohMutex);
  }
  // The next connect on this record makes its own semaphore.
  PdevConnectionFree(x);
  return result;
}

unsigned long PdevConfigurePort(unsigned long hC, unsigned long PortID, unsigned long BaudRate,
                                unsigned char LineTerminatorCharacter) {
  xPDEV* x = PdevConnectionTest(hC);
  if (x == nullptr) return ERR_PDEV_INVALID_HANDLE_ID;
  PdevRequest r;
  r.ConnectionHandle = x->hConnection;
  r.PortID = static_cast<std::uint32_t>(PortID);
  r.BaudRate = static_cast<std::uint32_t>(BaudRate);
  r.LineTerminationCharacter = LineTerminatorCharacter;
  // Remembered before the exchange, so it changes even when the analyser refuses the setting.
  x->LineTermChar = static_cast<char>(LineTerminatorCharacter);
  PdevResponse out;
  const unsigned long result = exchange(x, PDEV_CONFIGURE_PORT, r, out);
  CLIENT_LOG(("PdevConfigurePort: (0x%x)\n", static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t PdevConfigurePort: (0x%x).\n", static_cast<unsigned>(result))));
  return result;
}

// The caller's line must have room for 16 bytes, as copyLine fills them all. Both outputs are
// written even when the exchange fails, but not for a bad handle.
unsigned long PdevReadLine(unsigned long hC, unsigned long portID, char* line, unsigned long* actualNumberCharsRead) {
  xPDEV* x = PdevConnectionTest(hC);
  if (x == nullptr) return ERR_PDEV_INVALID_HANDLE_ID;
  PdevRequest r;
  r.ConnectionHandle = x->hConnection;
  r.PortID = static_cast<std::uint32_t>(portID);
  PdevResponse out;
  const unsigned long result = exchange(x, PDEV_READ_LINE, r, out);
  // The count is held to the line size, so a response claiming 20 characters is reported as 16.
  if (actualNumberCharsRead != nullptr) {
    *actualNumberCharsRead = out.actualNumberChars > PDEV_LINE_SIZE ? PDEV_LINE_SIZE : out.actualNumberChars;
  }
  if (line != nullptr) copyLine(line, reinterpret_cast<const char*>(out.line));
  CLIENT_LOG(("PdevReadline: (0x%x)\n", static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(1, (LM_DEBUG, "%t PdevReadline: (0x%x).\n", static_cast<unsigned>(result))));
  return result;
}

unsigned long PdevWriteLine(unsigned long hC, unsigned long portID, char* line, unsigned long actualNumberCharsToWrite,
                            unsigned long* actualNumberCharsWritten) {
  xPDEV* x = PdevConnectionTest(hC);
  if (x == nullptr) return ERR_PDEV_INVALID_HANDLE_ID;
  PdevRequest r;
  r.ConnectionHandle = x->hConnection;
  r.PortID = static_cast<std::uint32_t>(portID);
  // At most 16 characters are taken and a shorter text is padded with NULs, so the text needs a
  // NUL only if it is shorter than that.
  if (line != nullptr) copyLine(reinterpret_cast<char*>(r.line), line);
  r.ActualNumberCharsToWrite = static_cast<std::uint32_t>(actualNumberCharsToWrite);
  PdevResponse out;
  const unsigned long result = exchange(x, PDEV_WRITE_LINE, r, out);
  if (actualNumberCharsWritten != nullptr) *actualNumberCharsWritten = out.actualNumberChars;
  CLIENT_LOG(("PdevWriteline: (0x%x)\n", static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t PdevWriteline: (0x%x).\n", static_cast<unsigned>(result))));
  return result;
}

// Closes one port only; the connection and its handle stay in use until PdevDisconnect.
unsigned long PdevClose(unsigned long hC, unsigned long portID) {
  xPDEV* x = PdevConnectionTest(hC);
  if (x == nullptr) return ERR_PDEV_INVALID_HANDLE_ID;
  PdevRequest r;
  r.ConnectionHandle = x->hConnection;
  r.PortID = static_cast<std::uint32_t>(portID);
  PdevResponse out;
  const unsigned long result = exchange(x, PDEV_CLOSE, r, out);
  CLIENT_LOG(("PdevClose: (0x%x)\n", static_cast<unsigned>(result)),
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t PdevClose: (0x%x).\n", static_cast<unsigned>(result))));
  return result;
}
