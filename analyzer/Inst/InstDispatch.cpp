// Processes one parameter-and-command request: handle check, the parameter-server call of the
// service, the response; and the login rules that belong to the server.
#include <ace/Log_Msg.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "ControlCredential.h"
#include "HostProtocolServices.h"
#include "InStream.h"
#include "InstServer.h"
#include "ParameterServerServices.h"
#include "RemoteObject.h"
#include "Serializer.h"
#include "osxLog.h"
#include "osxTime.h"

// Answers one request frame held in a session's ireq by building the reply in the same session's
// ires and writing it out. InstMsgProcess decodes the frame, handles a login at once, and lets
// other known services through only when the request names the handle the session holds. Helpers
// call the parameter server, lay out the body and finish through send, whose write status becomes
// the result. The session's hConnection is the shared state: a login sets it, a break clears it,
// and InstReplaceLogin, called for a login, can clear it in another session while that one is at
// work.
void InstReplaceLogin(xINST* session);

namespace {

constexpr std::uint32_t kLocalHost = 0x7F000001u;

// Classes 0, 2 and 3 control. The session pool tests the same three numbers when it replaces or
// removes a login, so a change here has to be made there too.
bool controllingClass(std::uint32_t cls) { return cls == 0 || cls == 2 || cls == 3; }

// Writes `length` bytes of ires; on failure the connection is cut off and, for a controlling login,
// this host's data stream ends too.
std::uint32_t send(xINST* s, const unsigned char* message, std::size_t length) {
  // The length covers header and body, as returned by finish, IsrvRefusal or IsrvObjectResponse.
  const unsigned long status = HRPCMsgWrite(s->objHrpc, message, static_cast<int>(length), nullptr);
  if (status != 0) {
    // A session without a socket is left open; its login is not touched here either.
    if (s->socket != nullptr) HRPCShutdown(s->objHrpc);
    // A cleared session also has class 0, so the address test matters: a peer that has not logged
    // in, or one on a serial line, has address 0 and ends no data stream.
    if (controllingClass(s->ulConnectionClass) && s->ulIPaddress != 0) DataStreamRemove(s->ulIPaddress);
  }
  return static_cast<std::uint32_t>(status);
}

// A refusal carries service id 0 instead of the requested one, so the client can match it to its
// request by the sequence number alone.
std::uint32_t refuse(xINST* s, std::uint32_t sequence, std::uint32_t status) {
  return send(s, s->ires, IsrvRefusal(s->ires, sequence, status));
}

// The body is just the 4-byte status, but unlike a refusal the reply repeats the service id of the
// request.
std::uint32_t statusOnly(xINST* s, const IsrvRequest& r, std::uint32_t status) {
  IsrvResponseWriter w(s->ires, r.hdr.ServiceID, r.hdr.SequenceNumber, status);
  return send(s, s->ires, w.finish(4));
}

// The texts are copied from the wire as raw bytes and may fill their arrays without a terminator.
// Overwriting the last byte bounds every later use as a C string, at the cost of the last
// character of a text that fills its field. It has to run before the credential check and before
// ClientName is logged.
void terminateTexts(LoginInfo& l) {
  l.Service[sizeof l.Service - 1] = '\0';
  l.ClientName[sizeof l.ClientName - 1] = '\0';
  l.ClientModule[sizeof l.ClientModule - 1] = '\0';
  l.ClientModuleAddress[sizeof l.ClientModuleAddress - 1] = '\0';
  l.ClientVersion[sizeof l.ClientVersion - 1] = '\0';
  l.ClientPassword[sizeof l.ClientPassword - 1] = '\0';
  l.ClientDomainName[sizeof l.ClientDomainName - 1] = '\0';
}

// Whether this peer may log in with this class at all (before anything is replaced).
bool loginAllowed(std::uint32_t cls, std::uint32_t peer, bool serial, const char* credential) {
  // Anyone can reach a serial line's connector: it is treated like a remote host.
  const bool local = !serial && peer == INSTLocalControlAddress();
  // Class 4 is bound to the local address and no credential can open it from elsewhere.
  if (cls == 4) return local;
  // Classes outside 0, 2, 3 and 4 pass from anywhere, as does a controlling class from the local
  // address. For example, class 1 from a remote host returns true here, while class 2 from that
  // host goes on to the credential check.
  if (!controllingClass(cls) || local) return true;
  return controlcredential::check(peer, credential);
}

// Runs the login in a fixed order: check the handle, check the rights, record the client, replace
// an older login, obtain a handle, answer. Nothing in the session changes until the first two
// checks have passed.
std::uint32_t establish(xINST* s, IsrvRequest& r) {
  // A first login has to name handle 0, which is what a fresh session holds; a repeated login has
  // to name the handle it already has.
  if (r.ConnectionHandle != s->hConnection) {
    ACE_ERROR((LM_ERROR, "EstablishConnection:Bad Handle!\n"));
    return refuse(s, r.hdr.SequenceNumber, ISRV_CONNECTION_HANDLE_INVALID);
  }
  terminateTexts(r.Login);
  const bool serial = HRPCIsSerialConnection(s->objHrpc);
  // A serial line has no address, so peer is 0 there and 0 is also what is stored in ulIPaddress.
  const std::uint32_t peer = serial ? 0 : HRPCIpAddressGet(s->objHrpc);
  // The decision is taken now because the credential is wiped straight afterwards.
  const bool allowed = loginAllowed(r.ConnectionClass, peer, serial, r.Login.ClientPassword);
  // The credential is not kept, passed on or logged.
  std::memset(r.Login.ClientPassword, 0, sizeof r.Login.ClientPassword);
  if (!allowed) {
    ACE_ERROR((LM_ERROR, "EstablishConnection refused: class %d from IP[0x%x] without control rights\n",
               static_cast<int>(r.ConnectionClass), peer));
    return refuse(s, r.hdr.SequenceNumber, ISRV_FAILURE);
  }
  std::memcpy(&s->Client, &r.Login, sizeof s->Client);
  // Class and address must be stored before InstReplaceLogin, which uses both to find the older
  // login to replace.
  s->ulConnectionClass = r.ConnectionClass;
  s->ulIPaddress = peer;
  InstReplaceLogin(s);
  // A session keeps one handle. A repeated reader login gives the earlier one back first (it would
  // otherwise stay granted until the pool runs dry); a controlling one only once it is granted.
  const bool readerClass = r.ConnectionClass == 1 || r.ConnectionClass == 4;
  // The exchange takes the handle and leaves 0 in one step, so it cannot be given back twice if
  // another session's login clears it at the same moment.
  if (readerClass) {
    if (const std::uint32_t earlier = s->hConnection.exchange(0); earlier != 0) BreakConnection(earlier);
  }

  unsigned long handle = 0;
  // The older login from the same address has already been broken at this point, so its place in
  // the connection pool is free for this one.
  const unsigned long status = EstablishConnection(r.ConnectionClass, s->Client.ClientName, s->Client.ClientPassword, &handle);
  if (status != 0) {
    ACE_ERROR((LM_ERROR, "EstablishConnection failed: ServiceStatus[%d]!\n", static_cast<int>(status)));
    return refuse(s, r.hdr.SequenceNumber, static_cast<std::uint32_t>(status));
  }
  // For a reader class the session's handle was already taken above, so this normally finds 0; for
  // a controlling class it gives back the handle that the new one supersedes.
  if (const std::uint32_t earlier = s->hConnection.exchange(0); earlier != 0) BreakConnection(earlier);
  unsigned char mac[6] = {0};
  osxGetEthernetAddr(mac);
  char text[20] = {0};
  // Six pairs of hex digits and five dots make 17 characters, 18 with the terminator, so the text
  // fits in 20 bytes and the rest stays zero.
  std::snprintf(text, sizeof text, "%02x.%02x.%02x.%02x.%02x.%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
  std::memcpy(s->EthernetAddress, text, sizeof text);
  s->hConnection = static_cast<std::uint32_t>(handle);
  PsSetConnectionAddress(handle, peer);
  ACE_DEBUG((LM_INFO, "ConnectionClass = %d, ClientName = %s, pxinst=%@, IP[0x%x]\n", static_cast<int>(r.ConnectionClass),
             s->Client.ClientName, static_cast<void*>(s), peer));
  IsrvResponseWriter w(s->ires, ISRV_ESTABLISH_CONNECTION, r.hdr.SequenceNumber, 0);
  // The body is status at 0, handle at 4 and the 20-byte address text at 8, which gives the 28
  // bytes passed to finish.
  w.u32(4, static_cast<std::uint32_t>(handle));
  w.bytes(8, text, sizeof text);
  return send(s, s->ires, w.finish(28));
}

// Reads an object from the parameter server, serializes it into memory and sends its type name and
// bytes. The object belongs to this function and is deleted on every return.
std::uint32_t readObject(xINST* s, const IsrvRequest& r) {
  RemoteObject* raw = nullptr;
  const unsigned long status = ReadObject(s->hConnection, r.ParmID, raw);
  // Ownership is taken before the status is looked at, so an object delivered together with an
  // error is released as well.
  std::unique_ptr<RemoteObject> object(raw);
  if (status != 0) {
    ACE_ERROR((LM_ERROR, "%t InstMsgProcess ISRV_READ_OBJECT failed for ParmID %d.\n", static_cast<int>(r.ParmID)));
  }
  // Without an object the reply still goes out, with the service's status and both lengths 0.
  if (!object) {
    return send(s, s->ires, IsrvObjectResponse(s->ires, r.hdr.SequenceNumber, static_cast<std::uint32_t>(status),
                                               nullptr, 0, nullptr, 0));
  }
  InStream stream;
  {
    // The inner scope ends the serializer before the stream's size and data are read.
    Serializer serializer(&stream, 0);
    object->serialize(serializer);
  }
  const ACE_CString& type = object->getType();
  const std::size_t nameLength = type.length();
  const std::size_t objectLength = static_cast<std::size_t>(stream.getSize());
  // The 12 bytes are status, name length and stream length. The sum must be checked before
  // IsrvObjectResponse copies anything, because that function does not test whether ires is large
  // enough.
  const std::size_t total = ISRV_HEADER_SIZE + 12 + nameLength + objectLength;
  if (total > ISRV_MAX_RESPONSE) {
    ACE_ERROR((LM_ERROR,
               "%t SendObjectResponse The RemoteObject which is to be sent is to big! iSize[%d] <= sizeof(ISRV_Response)[%d].\n",
               static_cast<int>(total), static_cast<int>(ISRV_MAX_RESPONSE)));
    return send(s, s->ires, IsrvObjectResponse(s->ires, r.hdr.SequenceNumber, ISRV_FAILURE, nullptr, 0, nullptr, 0));
  }
  return send(s, s->ires, IsrvObjectResponse(s->ires, r.hdr.SequenceNumber, static_cast<std::uint32_t>(status),
                                             type.c_str(), nameLength, stream.getData(), objectLength));
}

// Reads the items one by one into 16-byte slots: value as double, value as integer, item status. A
// failing item does not stop the list. InstMsgProcess must have checked Items and the list length
// before this is called.
std::uint32_t readList(xINST* s, const IsrvRequest& r) {
  IsrvResponseWriter w(s->ires, ISRV_READ_PARAM_LIST, r.hdr.SequenceNumber, 0);
  w.u32(4, r.Items);
  // If the loop stops early, the slots not reached are sent as zeros instead of bytes left in ires
  // by an earlier reply.
  std::memset(s->ires + ISRV_HEADER_SIZE + 8, 0, 16 * static_cast<std::size_t>(r.Items));
  std::uint32_t listStatus = 0;
  for (std::uint32_t i = 0; i < r.Items; ++i) {
    // Another session's login may have ended this one meanwhile.
    if (s->hConnection != r.ConnectionHandle) {
      // This status replaces a list-item failure noted earlier, and the items already read stay in
      // the reply.
      listStatus = ISRV_CONNECTION_HANDLE_INVALID;
      break;
    }
    const ReadRequest item = IsrvReadRecord(r, i);
    // These values go out for an item if ReadParam leaves them unset.
    double real = -1.0;
    long integer = -1;
    const unsigned long st = ReadParam(r.ConnectionHandle, item.Method, item.Channel, item.Step, item.ParmID, &real, &integer);
    if (st != 0) {
      listStatus = ISRV_FAILURE_LIST_ITEM;
      OSX_LOG_DEBUG(0, (LM_DEBUG, "ReadParamList[%d] failed for paramid [%d] chan [%d] step[%d]!\n", static_cast<int>(i),
                        static_cast<int>(item.ParmID), static_cast<int>(item.Channel), static_cast<int>(item.Step)));
    }
    // Slot i starts at 8 + 16 * i. For i = 2 the double is at 40, the integer at 48 and the status
    // at 52; with three items the body ends at 56.
    w.real(8 + 16 * i, real);
    w.i32(8 + 16 * i + 8, static_cast<std::int32_t>(integer));
    w.u32(8 + 16 * i + 12, static_cast<std::uint32_t>(st));
  }
  // The writer was created with status 0; the outcome is known only after the loop, so it is
  // written over that field here.
  w.u32(0, listStatus);
  return send(s, s->ires, w.finish(8 + 16 * static_cast<std::size_t>(r.Items)));
}

// Writes every item between PsBeginWriteList and PsEndWriteList and answers with one status per
// item. Failures are recorded and the remaining items are still written.
std::uint32_t writeList(xINST* s, const IsrvRequest& r) {
  IsrvResponseWriter w(s->ires, ISRV_WRITE_PARAM_LIST, r.hdr.SequenceNumber, 0);
  w.u32(4, r.Items);
  std::uint32_t listStatus = 0;
  // The statuses are collected first, since the end of the list can still turn an accepted item
  // into a failed one.
  std::vector<unsigned long> statuses(r.Items, 0);
  PsBeginWriteList(r.ConnectionHandle);
  for (std::uint32_t i = 0; i < r.Items; ++i) {
    const WriteRequest item = IsrvWriteRecord(r, i);
    const unsigned long st =
        WriteParam(r.ConnectionHandle, item.Method, item.Channel, item.Step, item.ParmID, item.realvalue, item.intvalue);
    if (st != 0) {
      listStatus = ISRV_FAILURE_LIST_ITEM;
      ACE_ERROR((LM_ERROR, "WriteParamList[%d] failed: paramid[%d] chan[%d] step[%d] int[%d] real[%f]!\n",
                 static_cast<int>(i), static_cast<int>(item.ParmID), static_cast<int>(item.Channel),
                 static_cast<int>(item.Step), static_cast<int>(item.intvalue), item.realvalue));
    }
    statuses[i] = st;
  }
  // Items held to the list's end (the clock's fields) are applied together; a refusal is theirs.
  if (const unsigned long held = PsEndWriteList(r.ConnectionHandle)) {
    for (std::uint32_t i = 0; i < r.Items; ++i) {
      // An item that already failed keeps its own status. With statuses 0, 0, 5 and only the
      // second item held, a refusal at the end gives 0, held, 5.
      if (statuses[i] == 0 && PsHeldUntilListEnd(IsrvWriteRecord(r, i).ParmID)) {
        statuses[i] = held;
        listStatus = ISRV_FAILURE_LIST_ITEM;
      }
    }
  }
  // Each status takes 4 bytes from offset 8, so three items use offsets 8, 12 and 16 and the body
  // is 20 bytes long.
  for (std::uint32_t i = 0; i < r.Items; ++i) w.u32(8 + 4 * i, static_cast<std::uint32_t>(statuses[i]));
  w.u32(0, listStatus);
  return send(s, s->ires, w.finish(8 + 4 * static_cast<std::size_t>(r.Items)));
}

}  // namespace

// Returns the status of the reply's write, not that of the service, which travels in the reply
// itself; an unanswered service returns 1 and sends nothing.
std::uint32_t InstMsgProcess(xINST* s) {
  // Declared first: a restart or clock change asked for here acts only once the reply has been sent.
  PsReplyScope afterReply;
  IsrvRequest r;
  // A negative size counts as an empty frame, which the decoder rejects.
  const std::size_t size = s->ireqSize < 0 ? 0 : static_cast<std::size_t>(s->ireqSize);
  // If even the header is incomplete, r is all zeros and the refusal carries sequence 0; if only
  // the body is short, the client's own sequence number is returned.
  if (const std::uint32_t st = ntohIsrvRequest(s->ireq, size, r)) return refuse(s, r.hdr.SequenceNumber, st);
  const std::uint32_t id = r.hdr.ServiceID;
  const std::uint32_t seq = r.hdr.SequenceNumber;

  // Service ids are sorted before the handle is checked, so an unknown id is reported as such even
  // on a session without a login.
  switch (id) {
    case ISRV_ESTABLISH_CONNECTION:
      return establish(s, r);
    case ISRV_UNANSWERED:
      return 1;
    case ISRV_READ_PARAM:
    case ISRV_WRITE_PARAM:
    case ISRV_GET_PARAM_INFO:
    case ISRV_PRESET_PROGRAM:
    case ISRV_READ_PROGRAM_INFO:
    case ISRV_INSERT_PROGRAM_STEP:
    case ISRV_DELETE_PROGRAM_STEP:
    case ISRV_READ_OBJECT:
    case ISRV_EXECUTE_COMMAND:
    case ISRV_READ_PARAM_LIST:
    case ISRV_WRITE_PARAM_LIST:
    case ISRV_BREAK_CONNECTION:
      break;
    default:
      return refuse(s, seq, ISRV_SERVICE_ID_INVALID);
  }
  // Only a login opens the other services: a session without one names no valid handle, not even 0.
  const std::uint32_t handle = s->hConnection;
  // Comparing the handles alone would not do: without a login the session holds 0, and a request
  // naming 0 would match.
  if (handle == 0 || r.ConnectionHandle != handle) return refuse(s, seq, ISRV_CONNECTION_HANDLE_INVALID);

  switch (id) {
    case ISRV_BREAK_CONNECTION: {
      const unsigned long st = BreakConnection(handle);
      if (st != 0) {
        ACE_ERROR((LM_ERROR, "BreakConnection failed!\n"));
        // On failure the session keeps its handle and stays logged in.
        return refuse(s, seq, static_cast<std::uint32_t>(st));
      }
      // Clearing the handle keeps the later close of the session from breaking the same connection
      // again.
      s->hConnection = 0;
      return statusOnly(s, r, 0);
    }
    case ISRV_READ_PARAM: {
      double real = -1.0;
      long integer = -1;
      const unsigned long st = ReadParam(handle, r.Method, r.Channel, r.Step, r.ParmID, &real, &integer);
      IsrvResponseWriter w(s->ires, id, seq, static_cast<std::uint32_t>(st));
      w.real(4, real);
      w.i32(12, static_cast<std::int32_t>(integer));
      return send(s, s->ires, w.finish(16));
    }
    case ISRV_WRITE_PARAM:
      return statusOnly(s, r, static_cast<std::uint32_t>(
                                  WriteParam(handle, r.Method, r.Channel, r.Step, r.ParmID, r.realvalue, r.intvalue)));
    case ISRV_GET_PARAM_INFO: {
      unsigned long category = 0, dataType = 0, staticUsed = 0;
      double limits[7] = {0, 0, 0, 0, 0, 0, 0};
      long units = 0;
      const unsigned long st = GetParamInfo(handle, r.Method, r.Channel, r.Step, r.ParmID, &category, &dataType,
                                            &staticUsed, &limits[0], &limits[1], &limits[2], &limits[3], &limits[4],
                                            &limits[5], &limits[6], &units);
      if (st != 0) ACE_ERROR((LM_ERROR, "GetParamInfo failed!\n"));
      IsrvResponseWriter w(s->ires, id, seq, static_cast<std::uint32_t>(st));
      w.u32(4, static_cast<std::uint32_t>(category));
      w.u32(8, static_cast<std::uint32_t>(dataType));
      w.u32(12, static_cast<std::uint32_t>(staticUsed));
      // The seven doubles fill offsets 16 to 71, the last one starting at 64, so units follows at
      // 72 and the body is 76 bytes.
      for (int i = 0; i < 7; ++i) w.real(16 + 8 * static_cast<std::size_t>(i), limits[i]);
      w.i32(72, static_cast<std::int32_t>(units));
      return send(s, s->ires, w.finish(76));
    }
    case ISRV_PRESET_PROGRAM:
      return statusOnly(s, r, static_cast<std::uint32_t>(PresetProgram(handle, r.Method, r.Channel, r.ProgID)));
    case ISRV_READ_PROGRAM_INFO: {
      unsigned long used = 0, max = 0;
      const unsigned long st = ReadProgramInfo(handle, r.Method, r.Channel, r.ProgID, &used, &max);
      IsrvResponseWriter w(s->ires, id, seq, static_cast<std::uint32_t>(st));
      w.u32(4, static_cast<std::uint32_t>(used));
      w.u32(8, static_cast<std::uint32_t>(max));
      return send(s, s->ires, w.finish(12));
    }
    case ISRV_INSERT_PROGRAM_STEP:
      return statusOnly(s, r, static_cast<std::uint32_t>(InsertProgramStep(handle, r.Method, r.Channel, r.ProgID, r.Step)));
    case ISRV_DELETE_PROGRAM_STEP:
      return statusOnly(s, r, static_cast<std::uint32_t>(DeleteProgramStep(handle, r.Method, r.Channel, r.ProgID, r.Step)));
    case ISRV_EXECUTE_COMMAND: {
      const unsigned long st = ExecuteCommand(handle, r.Channel, r.CommandID);
      if (st != 0) ACE_ERROR((LM_ERROR, "ExecuteCommand failed cmdid [%d]!\n", static_cast<int>(r.CommandID)));
      return statusOnly(s, r, static_cast<std::uint32_t>(st));
    }
    case ISRV_READ_OBJECT:
      return readObject(s, r);
    case ISRV_READ_PARAM_LIST:
    case ISRV_WRITE_PARAM_LIST:
      // The count is limited first, then compared with the bytes that arrived. Both list functions
      // rely on this when they index the request and size the reply.
      if (r.Items > ISRV_MAX_LIST_ITEMS) return refuse(s, seq, ISRV_LIST_TOO_LONG_STATUS);
      if (!IsrvListComplete(r)) return refuse(s, seq, ISRV_BYTES_TO_FOLLOW_INVALID);
      return id == ISRV_READ_PARAM_LIST ? readList(s, r) : writeList(s, r);
    default:
      return refuse(s, seq, ISRV_SERVICE_ID_INVALID);
  }
}
