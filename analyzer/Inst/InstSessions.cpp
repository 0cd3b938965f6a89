// The service sessions of the parameter-and-command server, its TCP listener and the questions other
// subsystems ask about the connected clients.
#include <ace/Log_Msg.h>

#include <cstring>
#include <exception>
#include <mutex>
#include <new>

#include "ConnectionLostHandler.h"
#include "ControlCredential.h"
#include "HostEnv.h"
#include "InstServer.h"
#include "IpParams.h"
#include "ModbusServer.h"
#include "ParameterServerServices.h"
#include "osxNet.h"

namespace {

// The pool lock: allocation, release and every scan across sessions.
std::recursive_mutex cs;
// Slots are reused and never move, so a session pointer stays a valid address, though the slot may
// later serve another client. ulAllocated marks a slot as taken.
xINST xinstSessionPool[INST_POOL_SIZE];
osxHANDLE gPortHandle = nullptr;
std::atomic<std::uint32_t> gLocalControlAddress{0x7F000001u};

// Resets the fields without releasing anything: a handle still held or an object still attached
// would be lost. Callers therefore break the connection and destroy handler and HRPC object
// beforehand.
void sessionClear(xINST* s) {
  s->ulAllocated = 0;
  s->bPersistent = false;
  s->objHrpc = nullptr;
  s->hConnection = 0;
  s->ulConnectionClass = 0;
  std::memset(&s->Client, 0, sizeof s->Client);
  s->ireqSize = 0;
  std::memset(s->EthernetAddress, 0, sizeof s->EthernetAddress);
  s->ulIPaddress = 0;
  s->socket = nullptr;
  s->ulEventHandler = nullptr;
}

// Both tests are needed. A connected client that has not logged in has class 0 from the clearing,
// and without the handle test it would count as a controller.
bool holdsLogin(const xINST& s) { return s.ulAllocated != 0 && s.hConnection != 0; }

// Served parameters: the controller questions and the writer's own inactivity time-out.
unsigned long readControllerConnected(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  *integer = INSTControllerCheck();
  *real = *integer;
  return 0;
}
unsigned long readControllerAddress(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  // The address is 0 when no class 0 login exists.
  const std::uint32_t ip = INSTControllerIpAddressGet();
  *integer = static_cast<long>(ip);
  *real = ip;
  return 0;
}
unsigned long writeConnectionTimeOut(unsigned long handle, unsigned long, unsigned long, unsigned long, double,
                                     long integer) {
  // The handle is that of the connection doing the write, so a client changes its own time-out and
  // no one else's.
  return SetConnectionTimeOut(handle, static_cast<int>(integer));
}

// The reader's own time-out; a session without an inactivity handler (a serial line) has none (0).
unsigned long readConnectionTimeOut(unsigned long handle, double* real, long* integer) {
  // getINSTsession takes the same lock again, which works because the mutex is recursive.
  std::lock_guard<std::recursive_mutex> lock(cs);
  xINST* s = getINSTsession(handle);
  if (s == nullptr) return PS_FAILURE;
  *integer = s->ulEventHandler != nullptr ? s->ulEventHandler->getTimeoutValue() : 0;
  *real = static_cast<double>(*integer);
  return 0;
}

}  // namespace

// Hands out the first free slot, or null when the pool is full. The slot is cleared before it is
// marked, since clearing also resets ulAllocated.
xINST* InstSessionAlloc() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (xINST& s : xinstSessionPool) {
    if (s.ulAllocated == 0) {
      sessionClear(&s);
      s.ulAllocated = 1;
      return &s;
    }
  }
  return nullptr;
}

// Null and a slot that is already free are ignored. What the session held must have been released
// before the call.
void InstSessionFree(xINST* s) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  if (s != nullptr && s->ulAllocated != 0) sessionClear(s);
}

// Prepares pool, routes and local address before the port is registered, so that the first
// connection finds them ready.
void INSTInit() {
  InstServiceInit();
  // The address that controls without a credential is a site setting, read at each start.
  INSTSetLocalControlAddress(IpParamsLocalControlAddressGet());
  const std::uint32_t local = INSTLocalControlAddress();
  // The address is in host order with the first octet on top: 0x7F000001 prints as 127.0.0.1.
  ACE_DEBUG((LM_INFO, "%t INSTInit: the local control address is %d.%d.%d.%d\n", static_cast<int>(local >> 24),
             static_cast<int>((local >> 16) & 0xFF), static_cast<int>((local >> 8) & 0xFF), static_cast<int>(local & 0xFF)));
  // The three callbacks share one user-data pointer per connection, which carries the session from
  // NewConnection to ClosedConnection. A failed registration is only logged.
  if (osxRegisterPort(gPortHandle, static_cast<unsigned long>(hostenv::port(6120)), InstServer::NewConnection,
                      InstServer::DataAvail, nullptr, InstServer::ClosedConnection, nullptr) != 0) {
    ACE_ERROR((LM_ERROR, "%t INSTInit osxRegisterPort IPPORT_INST_MODULELOGIN failed.\n"));
  }
}

// Sets up what TCP and serial sessions share, without opening a port. It clears every slot
// outright, so it must run before any session is in use.
void InstServiceInit() {
  InitConnectionPool();
  controlcredential::init();
  {
    std::lock_guard<std::recursive_mutex> lock(cs);
    for (xINST& s : xinstSessionPool) sessionClear(&s);
  }
  PsRegisterParameterRoute(223, PsParameterRoute{nullptr, writeConnectionTimeOut});
  // Reading 223 depends on who asks, so it is registered as a connection read, whose function
  // receives the handle; the write side goes through the ordinary route.
  PsRegisterConnectionRead(223, readConnectionTimeOut);
  PsRegisterParameterRoute(173, PsParameterRoute{readControllerConnected, nullptr});  // a controlling host
  PsRegisterParameterRoute(510, PsParameterRoute{readControllerConnected, nullptr});
  PsRegisterParameterRoute(511, PsParameterRoute{readControllerAddress, nullptr});
  InstModbusServiceInit();
}

void INSTStop() {
  if (gPortHandle != nullptr) osxUnregisterPort(gPortHandle);
}

// Builds a session around a new socket and leaves it in aUserData. On a failure before that, the
// pointer stays null, which DataAvail answers with -1 and ClosedConnection ignores.
void InstServer::NewConnection(osxHANDLE aHandle, void*& aUserData) {
  try {
    aUserData = nullptr;
    xINST* s = InstSessionAlloc();
    if (s == nullptr) {
      ACE_ERROR((LM_ERROR, "%t InstServer::NewConnection: No more INST Sessions available! \n"));
      return;
    }
    s->objHrpc = HRPCNetConstruct(HRPC_CONN_INST, aHandle, ISRV_MAX_REQUEST, ISRV_MAX_REQUEST);
    if (s->objHrpc == nullptr) {
      ACE_ERROR((LM_ERROR, "%t InstNewConnection: INST couldn't obtain HRPC Sessions! pxinst->objHrpc == 0 \n"));
      InstSessionFree(s);
      return;
    }
    // Other code tests socket to decide whether a session may be shut down, so it is set once the
    // HRPC object exists.
    s->socket = aHandle;
    s->ulEventHandler = new ConnectionLost_Event_Handler(s, INST_DEFAULT_TIMEOUT_SEC);
    aUserData = s;
    const std::uint32_t ip = HRPCIpAddressGet(s->objHrpc);
    ACE_DEBUG((LM_DEBUG, "\n%T InstServer::NewConnection pxinst[%@] IP[0x%x]\n", static_cast<void*>(s), ip));
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t InstServer::NewConnection: std::exception %s!\n", e.what()));
  }
}

// Processes the frames that one socket read completes. A result of 0 keeps the connection and -1
// ends it. If two whole frames arrive together, the first pass handles one, the second takes the
// other from the buffer, and the third gets ERR_HRPC_TIMEOUT and leaves the loop.
long InstServer::DataAvail(osxHANDLE, void*& aUserData) {
  xINST* s = static_cast<xINST*>(aUserData);
  if (s == nullptr) {
    ACE_ERROR((LM_ERROR, "%t InstServer::DataAvail: pxinst == 0! \n"));
    return -1;
  }
  try {
    // One read of the socket per dispatch, then the frames it completed: what the client sends after
    // that waits for the reactor's next round, after the other connections that are ready.
    for (bool first = true;; first = false) {
      const unsigned long status =
          first ? HRPCMsgRead(s->objHrpc, static_cast<int>(ISRV_MAX_REQUEST), s->ireq, &s->ireqSize)
                : HRPCMsgReadBuffered(s->objHrpc, static_cast<int>(ISRV_MAX_REQUEST), s->ireq, &s->ireqSize);
      if (status == ERR_HRPC_TIMEOUT) break;  // no whole frame yet
      if (status != 0) {
        // ERR_HRPC_NOTHING_READ ends the connection too, but without an error in the log.
        if (status != ERR_HRPC_NOTHING_READ) {
          ACE_ERROR((LM_ERROR, "%t InstServer::DataAvail: frame error 0x%x, connection ended\n",
                     static_cast<unsigned>(status)));
        }
        return -1;
      }
      InstMsgProcess(s);
      // A reply that could not be written cut the connection off: the rest is not read.
      if (HRPCLinkDownCheck(s->objHrpc)) return -1;
      // Reported per processed frame, so bytes of an unfinished frame do not count as received
      // data here.
      s->ulEventHandler->DataReceived();
    }
    // Tells the time-out handler whether part of a frame is still waiting for its remainder.
    s->ulEventHandler->FrameProgress(HRPCPartialFrame(s->objHrpc));
    return 0;
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t InstServer::DataAvail: std::exception %s!\n", e.what()));
    return -1;
  }
}

// Releases in dependency order: login, time-out handler, HRPC object, then the slot. The slot
// comes last because clearing it drops the pointers and lets a new client take it while the
// handler still refers to it.
void InstServer::ClosedConnection(osxHANDLE, void*& aUserData) {
  xINST* s = static_cast<xINST*>(aUserData);
  if (s == nullptr) return;
  try {
    // The handle is already 0 if another login replaced this one, and then it is not broken a
    // second time.
    const std::uint32_t handle = s->hConnection.exchange(0);
    if (handle != 0) BreakConnection(handle);
    delete s->ulEventHandler;
    s->ulEventHandler = nullptr;
    HRPCDestruct(s->objHrpc);
    InstSessionFree(s);
    aUserData = nullptr;
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t InstServer::ClosedConnection: std::exception %s!\n", e.what()));
  }
}

// The answer holds only while the lock is held; a caller must still expect InstSessionAlloc to
// return null.
osxBOOL INSTSessionAvailableCheck() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (const xINST& s : xinstSessionPool) {
    if (s.ulAllocated == 0 && s.hConnection == 0) return 1;
  }
  return 0;
}

osxBOOL INSTConnectionClassCheck(unsigned long connectionClass) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (const xINST& s : xinstSessionPool) {
    if (holdsLogin(s) && s.ulConnectionClass == connectionClass) return 1;
  }
  return 0;
}

// Only class 0 counts as the controller here, although classes 2 and 3 are treated as controlling
// elsewhere.
osxBOOL INSTControllerCheck() { return INSTConnectionClassCheck(0); }
osxBOOL INSTReaderCheck() { return INSTConnectionClassCheck(1); }
osxBOOL INSTDeveloperCheck() { return INSTConnectionClassCheck(2); }
osxBOOL INSTServiceCheck() { return INSTConnectionClassCheck(3); }

std::uint32_t INSTControllerIpAddressGet() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (const xINST& s : xinstSessionPool) {
    // With several class 0 logins, the one in the lowest slot decides.
    if (holdsLogin(s) && s.ulConnectionClass == 0) return s.ulIPaddress;
  }
  return 0;
}

std::uint32_t INSTControllerDomainNameGet(char* buffer) {
  if (buffer != nullptr) buffer[0] = '\0';
  return 0;
}

// Cuts off the controlling logins from one address. Handle and slot are left alone here;
// ClosedConnection releases them. Sessions without a socket are skipped.
void INSTControllerRemove(std::uint32_t ipAddress) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (xINST& s : xinstSessionPool) {
    const std::uint32_t cls = s.ulConnectionClass;
    if (holdsLogin(s) && (cls == 0 || cls == 2 || cls == 3) && s.ulIPaddress == ipAddress && s.socket != nullptr) {
      HRPCShutdown(s.objHrpc);
    }
  }
}

// Finds another login with the same class and address as the given session, or null for a class
// that does not control. Class 2 replaces class 2 from the same host but leaves its class 0 login
// alone. The result should be used under the pool lock, as InstReplaceLogin does.
xINST* getINSTControllerHandle(xINST* session) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  const std::uint32_t cls = session->ulConnectionClass;
  if (cls != 0 && cls != 2 && cls != 3) return nullptr;
  for (xINST& s : xinstSessionPool) {
    if (&s != session && holdsLogin(s) && s.ulConnectionClass == cls && s.ulIPaddress == session->ulIPaddress) {
      return &s;
    }
  }
  return nullptr;
}

xINST* getINSTsession(unsigned long connectionHandle) {
  // Every session without a login holds 0, so a search for 0 would return an arbitrary one of
  // them.
  if (connectionHandle == 0) return nullptr;
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (xINST& s : xinstSessionPool) {
    if (s.ulAllocated != 0 && s.hConnection == connectionHandle) return &s;
  }
  return nullptr;
}

// Returns 0 even when the handle is unknown or the session has no time-out handler; nothing is
// changed then.
unsigned long SetConnectionTimeOut(unsigned long connectionHandle, int seconds) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  xINST* s = getINSTsession(connectionHandle);
  if (s != nullptr && s->ulEventHandler != nullptr) s->ulEventHandler->setTimeoutValue(seconds);
  return 0;
}

// Gives -1 both for an unknown handle and for a session without a handler, whereas the served
// parameter reports 0 in the second case.
int GetConnectionTimeOut(unsigned long connectionHandle) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  xINST* s = getINSTsession(connectionHandle);
  return s != nullptr && s->ulEventHandler != nullptr ? s->ulEventHandler->getTimeoutValue() : -1;
}

// Takes effect at the next login check; logins already granted are not examined again.
void INSTSetLocalControlAddress(std::uint32_t ipAddress) { gLocalControlAddress = ipAddress; }
std::uint32_t INSTLocalControlAddress() { return gLocalControlAddress; }

// Used by the dispatcher: replace a login under the pool lock.
void InstReplaceLogin(xINST* session) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  xINST* old = getINSTControllerHandle(session);
  if (old == nullptr) return;
  // Zeroing the handle first makes a list read running in the old session stop at its next item,
  // and leaves nothing for that session's own close to break.
  const std::uint32_t handle = old->hConnection.exchange(0);
  BreakConnection(handle);
  if (old->socket != nullptr) HRPCShutdown(old->objHrpc);
  ACE_DEBUG((LM_INFO, "%t INST: a new login from the same address replaced handle %d\n", static_cast<int>(handle)));
}
