// The parameter-and-command client: five connection slots, each with its own transport session and a
// semaphore that serialises the calls on it; one request, one matching response per call.
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

#include "AnalyzerClient.h"
#include "ClientHrpc.h"
#include "CloneFactory.h"
#include "HrpcWire.h"
#include "InstClientSeam.h"
#include "IsrvClientMessages.h"
#include "OutStream.h"
#include "RemoteObject.h"
#include "Serializer.h"
#include "ClientTrace.h"
#include "osxTask.h"

namespace {

// Runs the parameter and command calls over a fixed table of connection slots, where the caller's
// handle picks the slot. Opening a connection claims a slot, attaches a session, logs in and keeps
// the connection handle the server returns. Later calls fill an IsrvClientRequest and pass it to
// Exchange, which takes the slot's lock, sends, reads until the sequence number fits, checks the
// reply and lets a small callback copy the results out. Request and response buffers belong to the
// slot, so they may only be touched under its lock once the handle has been given out.
// BreakConnection or INSTClose gives the slot back.
constexpr int kMaxResponsesPerRequest = 5;
constexpr unsigned short kInstPort = 6120;

// bBusy is guarded by gSlotTable, while the buffers and the sequence number are guarded by
// ohMutex.
struct xINSTCLIENT {
  HRPC objHrpc = nullptr;
  osxHANDLE ohMutex = nullptr;
  std::uint32_t bBusy = 0;
  // The server's handle from the login reply, sent in later requests; it is not the slot handle
  // the caller holds.
  std::uint32_t hConnection = 0;
  // Number of the last request sent. Releasing a slot leaves it alone, so the next connection on
  // that slot counts on from there until INSTInit sets it to 0.
  std::uint32_t ulSequenceNumber = 0;
  std::uint32_t ulClientId = 0;
  std::uint32_t ulServiceId = 0;
  char EthernetAddress[20] = {};
  unsigned char ireq[ISRV_MAX_REQUEST] = {};
  // IsrvClientResponse::body points into this buffer, so the next read on the slot overwrites what
  // an earlier response refers to.
  unsigned char ires[ISRV_MAX_RESPONSE] = {};
};

xINSTCLIENT xincConnections[INST_CLIENT_SLOTS];
// Locks held over all slots together; it feeds the debug trace and decides nothing.
std::atomic<int> instLockCount{0};
// Guards taking and giving back slots (several threads may open connections at once).
std::mutex gSlotTable;

// Drops the semaphore pointer without deleting it, so a slot in use must go through
// InstConnectionFree first.
void InstConnectionInit(xINSTCLIENT& s) {
  s.hConnection = 0;
  s.ulSequenceNumber = 0;
  s.ohMutex = nullptr;
  s.ulServiceId = 0;
  s.ulClientId = 0;
  s.bBusy = 0;
  s.EthernetAddress[0] = '\0';
}

// Handles are the slot index plus one, so the first slot is handle 1 and 0 never names a
// connection.
unsigned long handleOf(const xINSTCLIENT* s) { return static_cast<unsigned long>(s - xincConnections) + 1; }

xINSTCLIENT* InstConnectionTest(unsigned long hC) {
  // The range is checked before the table is indexed, since hC comes straight from the caller.
  if (hC < 1 || hC > INST_CLIENT_SLOTS) return nullptr;
  xINSTCLIENT* s = &xincConnections[hC - 1];
  std::lock_guard<std::mutex> guard(gSlotTable);
  return s->bBusy ? s : nullptr;
}

xINSTCLIENT* InstConnectionAlloc() {
  std::lock_guard<std::mutex> guard(gSlotTable);
  for (xINSTCLIENT& s : xincConnections) {
    if (s.bBusy == 0) {
      // Marked under the same guard as the test, so two threads opening at once cannot get the
      // same slot.
      s.bBusy = 1;
      return &s;
    }
  }
  return nullptr;
}

// Also used for a login that failed halfway, which is why the semaphore may still be null here.
void InstConnectionFree(xINSTCLIENT* s) {
  HRPCDisconnect(s->objHrpc);
  s->objHrpc = nullptr;
  if (s->ohMutex != nullptr) osxDeleteSemaphore(s->ohMutex);
  s->ohMutex = nullptr;
  s->hConnection = 0;
  // The slot is offered again only after its session and semaphore are gone; clearing bBusy
  // earlier would let another thread claim it during the teardown.
  std::lock_guard<std::mutex> guard(gSlotTable);
  s->bBusy = 0;
}

// On failure the semaphore is not held and the counter is unchanged, so the caller must not call
// InstUnlock.
unsigned long InstLock(xINSTCLIENT* s) {
  const unsigned long st = osxAcquireSemaphore(s->ohMutex, eOSX_WAIT_FOREVER, 0xFFFFFFFFu);
  if (st != 0) {
    CLIENT_DIAG(("InstLock Failed for Sequence Number %d! Error = 0x%x\n", static_cast<int>(s->ulSequenceNumber),
                 static_cast<unsigned>(st)),
                ACE_ERROR((LM_ERROR, "%t InstLock Failed for Sequence Number %d! Error = 0x%x.\n",
                           static_cast<int>(s->ulSequenceNumber), static_cast<unsigned>(st))));
    return st;
  }
  // fetch_add returns the value before the increment, so the first holder is traced as 0.
  const int holders = instLockCount.fetch_add(1);
  CLIENT_DIAG_DEBUG(4, ("InstLock Counter = %d\n", holders),
                    OSX_LOG_DEBUG(4, (LM_DEBUG, "%t InstLock Counter = %d.\n", holders)));
  return 0;
}

unsigned long InstUnlock(xINSTCLIENT* s) {
  instLockCount.fetch_sub(1);
  return osxReleaseSemaphore(s->ohMutex);
}

// Fills in the connection handle itself, so callers leave that field alone. It writes to the
// slot's buffer and sequence number, so the lock must be held, except during login, when no caller
// has the handle yet.
unsigned long SendRequest(xINSTCLIENT* s, IsrvClientRequest& r) {
  s->ulServiceId = r.ServiceID;
  r.ConnectionHandle = s->hConnection;
  // Incremented before use: after INSTInit the first request carries 1, and the slot keeps that
  // number for matching the reply.
  const std::size_t length = htonIsrvRequest(r, ++s->ulSequenceNumber, s->ireq);
  return HRPCMsgWrite(s->objHrpc, s->ireq, static_cast<int>(length), nullptr);
}

// Reads responses until the one that answers the last request (sequence rule). 0 with `out` set;
// *mismatch when another sequence number was seen; 1006 after five late ones; else the transport status.
unsigned long ReadMatchingResponse(xINSTCLIENT* s, IsrvClientResponse& out, bool* mismatch) {
  // With 7 expected, replies 5, 6, 7 cost three reads and end with 0 and *mismatch set; a first
  // reply of 9 ends the loop at once, also with 0 and *mismatch set.
  const std::uint32_t expected = s->ulSequenceNumber;
  for (int attempt = 0; attempt < kMaxResponsesPerRequest; ++attempt) {
    int size = 0;
    const unsigned long st = HRPCMsgRead(s->objHrpc, static_cast<int>(ISRV_MAX_RESPONSE), s->ires, &size);
    if (st != 0) return st;
    // A payload too short for header and status ends the exchange at once; it does not count as a
    // late reply.
    if (const std::uint32_t bad = IsrvResponseHead(s->ires, static_cast<std::size_t>(size), out)) return bad;
    if (out.SequenceNumber == expected) return 0;
    CLIENT_DIAG(("INST: Seq Number Mismatch! Expected(%d), Actual(%d)\n", static_cast<int>(expected),
                 static_cast<int>(out.SequenceNumber)),
                ACE_ERROR((LM_ERROR, "%t INST: Seq Number Mismatch! Expected(%d), Actual(%d).\n",
                           static_cast<int>(expected), static_cast<int>(out.SequenceNumber))));
    *mismatch = true;
    // A lower number is a late answer to an earlier request and is skipped. A higher one means the
    // expected reply will not follow, so waiting for it would only block.
    if (out.SequenceNumber > expected) return 0;
  }
  return ISRV_SEQUENCE_NUMBER_INVALID;
}

// One exchange under the slot's lock; `take` copies the outputs of a checked, successful response.
template <typename Take>
unsigned long Exchange(unsigned long hC, IsrvClientRequest& r, Take take) {
  // The handle is checked before the lock is taken, because a free slot has no semaphore to wait
  // on.
  xINSTCLIENT* s = InstConnectionTest(hC);
  if (s == nullptr) return ISRV_CLIENT_INVALID_HANDLE;
  if (const unsigned long st = InstLock(s)) return st;
  unsigned long result = SendRequest(s, r);
  if (result == 0) {
    IsrvClientResponse response;
    bool mismatch = false;
    result = ReadMatchingResponse(s, response, &mismatch);
    // A result of 0 here does not mean the service succeeded: a failure status passes the check
    // too, and the callback has to look at ServiceStatus.
    if (result == 0) result = ntohIsrvResponse(response, r.ServiceID, r.Items);
    if (result == 0) {
      // Runs before the unlock because response.body points into the slot's buffer, which the next
      // caller would overwrite.
      result = take(response);
      // The outputs are already written at this point, yet the call still reports that the
      // numbering went wrong. A failure status from the service takes precedence.
      if (result == 0 && mismatch) result = ISRV_SEQUENCE_NUMBER_INVALID;
    }
  }
  InstUnlock(s);
  return result;
}

unsigned long statusOnly(const IsrvClientResponse& r) { return r.ServiceStatus; }

// A null text passes; the limit counts characters without the terminating zero.
bool fits(const char* text) { return text == nullptr || std::strlen(text) <= INST_CLIENT_TEXT_MAX; }

unsigned long InstLogin(xINSTCLIENT* s, unsigned long result, unsigned long ConnectionClass, char* name,
                        char* credential, unsigned long* hC);

}  // namespace

void INSTInit() {
  for (xINSTCLIENT& s : xincConnections) InstConnectionInit(s);
}

// Connections still open at shutdown are released, not forgotten: their semaphore and session would
// otherwise outlive the library's use.
void INSTClose() {
  for (xINSTCLIENT& s : xincConnections)
    if (s.bBusy) InstConnectionFree(&s);
  INSTInit();
}

unsigned long EstablishConnection(unsigned long ConnectionClass, char* name, char* credential, unsigned long* hC) {
  // A name or credential that would not fit is refused whole, never cut.
  if (!fits(name) || !fits(credential)) return ISRV_CANNOT_CONNECT;
  xINSTCLIENT* s = InstConnectionAlloc();
  if (s == nullptr) {
    CLIENT_DIAG(("EstablishConnection pxinc = NULL (No more connections)\n"),
                ACE_ERROR((LM_ERROR, "%t INST: EstablishConnection pxinc = NULL (No more connections.\n")));
    return ISRV_NO_MORE_CONNECTIONS;
  }
  const unsigned long st = HRPCPrimaryConnect(HRPC_CONN_INST, kInstPort, name, credential,
                                              static_cast<int>(ISRV_MAX_REQUEST), static_cast<int>(ISRV_MAX_REQUEST),
                                              &s->objHrpc);
  if (st != 0)
    CLIENT_DIAG(("INST: Failed to connect! Error=%d(0x%x)\n", static_cast<int>(st), static_cast<unsigned>(st)),
                ACE_ERROR((LM_ERROR, "%t INST: Failed to connect! Error=%d(0x%x).\n", static_cast<int>(st),
                           static_cast<unsigned>(st))));
  // The transport's own status goes only to the trace; callers see one code for every failed
  // connect. The failure still goes through InstLogin, which then skips the login and releases the
  // slot.
  const unsigned long result = st == 0 ? 0 : ISRV_CANNOT_CONNECT;
  return InstLogin(s, result, ConnectionClass, name, credential, hC);
}

// Takes over the session from the first line on, so the early refusals disconnect it as well; the
// caller must not close it again.
unsigned long INSTLoginOver(HRPC session, unsigned long ConnectionClass, char* name, char* credential,
                            unsigned long* hC) {
  if (!fits(name) || !fits(credential)) {
    HRPCDisconnect(session);
    return ISRV_CANNOT_CONNECT;
  }
  xINSTCLIENT* s = InstConnectionAlloc();
  if (s == nullptr) {
    HRPCDisconnect(session);
    return ISRV_NO_MORE_CONNECTIONS;
  }
  s->objHrpc = session;
  return InstLogin(s, 0, ConnectionClass, name, credential, hC);
}

namespace {

// The login over the slot's open session (`result` not 0: opening it failed).
unsigned long InstLogin(xINSTCLIENT* s, unsigned long result, unsigned long ConnectionClass, char* name,
                        char* credential, unsigned long* hC) {
  // Created with both counts at 1, so one call enters and the next waits. On failure the later
  // steps are skipped and the slot is freed at the end.
  if (result == 0) result = osxCreateSemaphore(1, 1, &s->ohMutex, "sema_inst");
  if (result == 0) {
    LoginInfo login;
    HRPCLoginFill(login, "control", name, credential);
    IsrvClientRequest r;
    r.ServiceID = ISRV_ESTABLISH_CONNECTION;
    r.ConnectionClass = static_cast<std::uint32_t>(ConnectionClass);
    r.Login = &login;
    // The login has no server handle yet, and SendRequest copies this field into the request, so a
    // value left from the slot's previous use must not go out.
    s->hConnection = 0;
    result = SendRequest(s, r);
    // The login data sits both in the local struct and in the slot's request buffer. Both are
    // wiped whether or not the send worked, and only after it, since the send reads the buffer.
    HRPCWipe(&login, sizeof login);
    HRPCWipe(s->ireq, ISRV_HEADER_SIZE + IsrvRequestBodySize(ISRV_ESTABLISH_CONNECTION, 0));
    HRPCForgetCredential(s->objHrpc);
  }
  if (result == 0) {
    int size = 0;
    IsrvClientResponse response;
    result = HRPCMsgRead(s->objHrpc, static_cast<int>(ISRV_MAX_RESPONSE), s->ires, &size);
    if (result == 0) result = IsrvResponseHead(s->ires, static_cast<std::size_t>(size), response);
    // A different number is only traced here; the login goes on with this reply.
    if (result == 0 && response.SequenceNumber != s->ulSequenceNumber)
      CLIENT_DIAG(("INST: Seq Number Mismatch! Expected(%d), Actual(%d)\n", static_cast<int>(s->ulSequenceNumber),
                   static_cast<int>(response.SequenceNumber)),
                  ACE_ERROR((LM_ERROR, "%t INST: Seq Number Mismatch! Expected(%d), Actual(%d).\n",
                             static_cast<int>(s->ulSequenceNumber), static_cast<int>(response.SequenceNumber))));
    if (result == 0) result = ntohIsrvResponse(response, ISRV_ESTABLISH_CONNECTION, 0);
    if (result == 0) result = response.ServiceStatus;
    if (result == 0) {
      // The size check on a successful reply guarantees 28 bytes: status 4, handle 4, address 20.
      s->hConnection = hrpcwire::getBE32(response.body + 4);
      std::memcpy(s->EthernetAddress, response.body + 8, sizeof s->EthernetAddress);
      // The address comes off the wire and need not end in a zero, so the last byte is forced to
      // one.
      s->EthernetAddress[sizeof s->EthernetAddress - 1] = '\0';
      // The handle is handed out only once the login has fully succeeded; on failure *hC keeps its
      // old value.
      if (hC != nullptr) *hC = handleOf(s);
      return 0;
    }
  }
  // Every failure above ends here, so a failed login leaves no slot, session or semaphore behind.
  InstConnectionFree(s);
  return result;
}

}  // namespace

// The slot is released even when the lock or the exchange fails, so the handle is invalid after
// the call whatever it returns.
unsigned long BreakConnection(unsigned long hC) {
  xINSTCLIENT* s = InstConnectionTest(hC);
  if (s == nullptr) return ISRV_CLIENT_INVALID_HANDLE;
  unsigned long result = InstLock(s);
  if (result == 0) {
    IsrvClientRequest r;
    r.ServiceID = ISRV_BREAK_CONNECTION;
    if (SendRequest(s, r) == 0) {
      IsrvClientResponse response;
      bool mismatch = false;
      const unsigned long st = ReadMatchingResponse(s, response, &mismatch);
      // Only a numbering error is reported from the exchange. A failed send or read, or a failure
      // status from the server, gives 0 because the connection is being dropped anyway.
      result = (mismatch || st == ISRV_SEQUENCE_NUMBER_INVALID) ? ISRV_SEQUENCE_NUMBER_INVALID : 0;
    }
    if (const unsigned long st = InstUnlock(s)) result = st;
  }
  // Comes after the unlock, because this deletes the semaphore.
  InstConnectionFree(s);
  return result;
}

unsigned long ReadParam(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long Step,
                        unsigned long ParmID, double* realvalue, long* intvalue) {
  IsrvClientRequest r;
  r.ServiceID = ISRV_READ_PARAM;
  r.Method = Method, r.Channel = Channel, r.Step = Step, r.ParmID = ParmID;
  // Either output pointer may be null, and neither is written when the service reports a failure.
  return Exchange(hC, r, [&](const IsrvClientResponse& res) -> unsigned long {
    if (res.ServiceStatus != 0) return res.ServiceStatus;
    if (realvalue) *realvalue = hrpcwire::getBEDouble(res.body + 4);
    // Goes through a signed 32-bit type so that 0xFFFFFFFF becomes -1 even where long has 64 bits.
    if (intvalue) *intvalue = static_cast<std::int32_t>(hrpcwire::getBE32(res.body + 12));
    return 0;
  });
}

unsigned long WriteParam(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long Step,
                         unsigned long ParmID, double realvalue, long intvalue) {
  IsrvClientRequest r;
  r.ServiceID = ISRV_WRITE_PARAM;
  r.Method = Method, r.Channel = Channel, r.Step = Step, r.ParmID = ParmID;
  r.realvalue = realvalue;
  r.intvalue = static_cast<std::int32_t>(intvalue);
  return Exchange(hC, r, statusOnly);
}

unsigned long GetParamInfo(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long Step,
                           unsigned long ParmID, unsigned long* Category, unsigned long* DataType,
                           unsigned long* StaticLimitsAreUsed, double* StaticUpperLimit, double* StaticLowerLimit,
                           double* CurrentUpperLimit, double* CurrentLowerLimit, double* DefaultValue,
                           double* StaticPrecision, double* CurrentPrecision, long* Units) {
  IsrvClientRequest r;
  r.ServiceID = ISRV_GET_PARAM_INFO;
  r.Method = Method, r.Channel = Channel, r.Step = Step, r.ParmID = ParmID;
  return Exchange(hC, r, [&](const IsrvClientResponse& res) -> unsigned long {
    if (res.ServiceStatus != 0) return res.ServiceStatus;
    const unsigned char* b = res.body;
    using hrpcwire::getBE32;
    using hrpcwire::getBEDouble;
    if (Category) *Category = getBE32(b + 4);
    if (DataType) *DataType = getBE32(b + 8);
    if (StaticLimitsAreUsed) *StaticLimitsAreUsed = getBE32(b + 12);
    // The order must follow the wire: seven doubles from offset 16, so DefaultValue, index 4, is
    // read at 48 and the last one ends at 72, where Units starts.
    double* reals[] = {StaticUpperLimit, StaticLowerLimit, CurrentUpperLimit, CurrentLowerLimit,
                       DefaultValue,     StaticPrecision,  CurrentPrecision};
    for (int i = 0; i < 7; ++i)
      if (reals[i]) *reals[i] = getBEDouble(b + 16 + 8 * i);
    if (Units) *Units = static_cast<std::int32_t>(getBE32(b + 72));
    return 0;
  });
}

unsigned long PresetProgram(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long ProgID) {
  IsrvClientRequest r;
  r.ServiceID = ISRV_PRESET_PROGRAM;
  r.Method = Method, r.Channel = Channel, r.ProgID = ProgID;
  return Exchange(hC, r, statusOnly);
}

unsigned long ReadProgramInfo(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long ProgID,
                              unsigned long* TotalSteps, unsigned long* MaxSteps) {
  IsrvClientRequest r;
  r.ServiceID = ISRV_READ_PROGRAM_INFO;
  r.Method = Method, r.Channel = Channel, r.ProgID = ProgID;
  return Exchange(hC, r, [&](const IsrvClientResponse& res) -> unsigned long {
    if (res.ServiceStatus != 0) return res.ServiceStatus;
    if (TotalSteps) *TotalSteps = hrpcwire::getBE32(res.body + 4);
    if (MaxSteps) *MaxSteps = hrpcwire::getBE32(res.body + 8);
    return 0;
  });
}

unsigned long InsertProgramStep(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                unsigned long Step) {
  IsrvClientRequest r;
  r.ServiceID = ISRV_INSERT_PROGRAM_STEP;
  r.Method = Method, r.Channel = Channel, r.ProgID = ProgID, r.Step = Step;
  return Exchange(hC, r, statusOnly);
}

unsigned long DeleteProgramStep(unsigned long hC, unsigned long Method, unsigned long Channel, unsigned long ProgID,
                                unsigned long Step) {
  IsrvClientRequest r;
  r.ServiceID = ISRV_DELETE_PROGRAM_STEP;
  r.Method = Method, r.Channel = Channel, r.ProgID = ProgID, r.Step = Step;
  return Exchange(hC, r, statusOnly);
}

unsigned long ExecuteCommand(unsigned long hC, unsigned long Channel, unsigned long CommandID) {
  IsrvClientRequest r;
  r.ServiceID = ISRV_EXECUTE_COMMAND;
  r.Channel = Channel, r.CommandID = CommandID;
  return Exchange(hC, r, statusOnly);
}

namespace {

// Checks what Exchange cannot: the list length, before the items are written into the slot's fixed
// request buffer, and a null list. A null list with no items is allowed.
unsigned long ListExchange(unsigned long hC, std::uint32_t service, ParamList* pL, unsigned long Items) {
  // Tested first so that a bad handle is reported ahead of bad list arguments; Exchange tests it
  // again.
  if (InstConnectionTest(hC) == nullptr) return ISRV_CLIENT_INVALID_HANDLE;
  if (Items > ISRV_MAX_LIST_ITEMS) return ISRV_CLIENT_LIST_TOO_LONG;
  if (pL == nullptr && Items > 0) return ERR_HRPC_NULL_ARGUMENT;
  IsrvClientRequest r;
  r.ServiceID = service;
  r.list = pL;
  r.Items = static_cast<std::uint32_t>(Items);
  // When single items failed, the records are still copied, because each carries its own status
  // telling the caller which ones; the overall status is returned as well.
  return Exchange(hC, r, [&](const IsrvClientResponse& res) -> unsigned long {
    if (res.ServiceStatus == 0 || res.ServiceStatus == ISRV_FAILURE_LIST_ITEM)
      IsrvCopyListBack(res, service, pL, r.Items);
    return res.ServiceStatus;
  });
}

}  // namespace

unsigned long ReadParamList(unsigned long hC, ParamList* pL, unsigned long Items) {
  return ListExchange(hC, ISRV_READ_PARAM_LIST, pL, Items);
}

unsigned long WriteParamList(unsigned long hC, ParamList* pL, unsigned long Items) {
  return ListExchange(hC, ISRV_WRITE_PARAM_LIST, pL, Items);
}

// aObject is set only when an object was built. An empty type name or an unknown type returns 0
// and leaves it unchanged, so the caller should preset it to null. A delivered object is the
// caller's, as nothing here keeps or deletes it.
unsigned long ReadObject(unsigned long aConnectionHandle, unsigned long aParmID, RemoteObject*& aObject) {
  IsrvClientRequest r;
  r.ServiceID = ISRV_READ_OBJECT;
  r.ParmID = static_cast<std::uint32_t>(aParmID);
  return Exchange(aConnectionHandle, r, [&](const IsrvClientResponse& res) -> unsigned long {
    if (res.ServiceStatus != 0) return res.ServiceStatus;
    // This service uses little-endian numbers after the status, unlike the other replies.
    const std::uint32_t nameLength = hrpcwire::getLE32(res.body + 4);
    const std::uint32_t objectLength = hrpcwire::getLE32(res.body + 8);
    // Checked here too: the copy must never rest on a check made elsewhere.
    if (res.bodyBytes < 12 || std::uint64_t(nameLength) + objectLength > res.bodyBytes - 12)
      return static_cast<unsigned long>(ISRV_RECV_BYTE_COUNT);
    if (nameLength == 0) return 0;
    // The name is not zero-terminated on the wire, so its length must be passed along.
    const ACE_CString typeName(reinterpret_cast<const char*>(res.body + 12), nameLength);
    Clone* made = CLONEFACTORY::instance()->createObject(typeName);
    RemoteObject* object = dynamic_cast<RemoteObject*>(made);
    // Covers both a factory that returned nothing and a made object of another kind; deleting null
    // does nothing.
    if (object == nullptr) {
      delete made;
      return 0;
    }
    // The object's bytes follow the name directly: with a name of 5 they start at body offset 17.
    // The stream is given the slot's own buffer, so deserializing has to finish inside this
    // callback.
    OutStream stream(true, const_cast<unsigned char*>(res.body + 12 + nameLength), static_cast<long>(objectLength));
    Serializer serializer(&stream, 0);
    object->deserialize(serializer);
    aObject = object;
    return 0;
  });
}

// Copies the whole 20-byte field, so pBuffer must have room for 20 bytes however short the text
// is.
unsigned long ClientEthernetAddress(unsigned long hC, char* pBuffer) {
  xINSTCLIENT* s = InstConnectionTest(hC);
  if (s == nullptr) return ISRV_CLIENT_INVALID_HANDLE;
  if (pBuffer != nullptr) std::memcpy(pBuffer, s->EthernetAddress, sizeof s->EthernetAddress);
  return 0;
}
