// The five data-stream sessions, their requests, the TCP 6121 callbacks, the send task and start-up.
#include <pthread.h>
#include <ace/Log_Msg.h>
#include <ace/OS_NS_sys_socket.h>
#include <ace/SOCK_Stream.h>
#include <ace/Time_Value.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <thread>

#include "DataStream.h"
#include "DsInternal.h"
#include "HostEnv.h"
#include "HrpcWire.h"
#include "InstServer.h"
#include "IpParams.h"
#include "LegacyCommands.h"
#include "LegacyDataStream.h"
#include "ParameterServerServices.h"
#include "osxLog.h"
#include "osxNet.h"

namespace {

using hrpcwire::getBE32;
using hrpcwire::putBE32;

// Guards the choice of a free or active session and the allocation and connection changes.
std::recursive_mutex cs;
// Signalled when a send ends, for those who want to free its session. It is the "any" kind because
// it waits on a recursive mutex. The wait gives up one level of cs, so the waiting thread must
// hold it exactly once, or the send task could never get in to finish.
std::condition_variable_any gSendersDone;
// An allocated slot with handle 0 has a transport but no login yet; a handle other than 0 makes it
// the active session.
xDS_t xDSSession[DS_SESSIONS];
std::uint32_t gHandleCounter = 0;
osxHANDLE gPortHandle = nullptr;

// Held while the two tasks are started or stopped, so that DataStreamInit and DataStreamStop do
// not work on the thread objects at the same time.
std::mutex gTaskLock;
std::thread gSendTask;
std::thread gWriteTask;
// Ends both tasks; the write task gets its address as an argument.
std::atomic<bool> gStop{false};
// Stays raised until waitForWork takes it, so a wake that comes while the task is sending is not
// lost.
std::atomic<bool> gSendWake{false};
std::mutex gSendWakeLock;
std::condition_variable gSendWakeCv;
std::atomic<unsigned long> gSendWakeups{0};

constexpr auto kIdlePoll = std::chrono::milliseconds(100);

// Leaves sendersInFlight alone and only forgets objHrpc without destroying it. Whoever frees a
// used slot must first wait for the count to reach 0 and keep the HRPC pointer if it still has to
// be destructed. The caller holds cs.
void sessionClear(xDS_t* s) {
  s->bAllocated = false;
  s->bPersistent = false;
  s->objHrpc = nullptr;
  s->hConnection = 0;
  std::memset(&s->Client, 0, sizeof s->Client);
  s->ConnectionClass = s->ClientAddress = s->ConnectionStatus = 0;
  s->iDssbufReadIndex = 0;
  s->bDsSend = false;
  s->reqSize = 0;
  s->lastSequence = 0;
  s->ulIPaddress = 0;
  s->socket = nullptr;
}

// The caller holds cs, and the pointer is only certain to be the active session while it does. The
// connect request keeps it to one connected session at a time, so the first match is enough.
xDS_t* activeSessionLocked() {
  for (xDS_t& s : xDSSession) {
    if (s.bAllocated && s.hConnection != 0) return &s;
  }
  return nullptr;
}

xDS_t* sessionByHandleLocked(std::uint32_t handle) {
  // Sessions that are not connected hold handle 0, so 0 would otherwise match one of them.
  if (handle == 0) return nullptr;
  for (xDS_t& s : xDSSession) {
    if (s.bAllocated && s.hConnection == handle) return &s;
  }
  return nullptr;
}

// Cuts a TCP host off without touching the transport's lock (a send may hold it): the reactor then
// sees the end of the stream and frees the session in ClosedConnection.
void shutdownSocket(const xDS_t* s) {
  // A session without a socket, such as a serial one, has nothing to cut off.
  if (s->socket == nullptr) return;
  const ACE_HANDLE h = static_cast<ACE_SOCK_Stream*>(s->socket)->get_handle();
  if (h != ACE_INVALID_HANDLE) ACE_OS::shutdown(h, ACE_SHUTDOWN_BOTH);
}

// The counter fills the upper 24 bits and the slot number, from 1, the low byte: counter 1 in slot
// 2 gives 0x0102. The counter skips 0 when it wraps, so a handle is never 0, and an old handle
// does not match the next login on the same slot.
std::uint32_t nextHandleLocked(const xDS_t* s) {
  const std::uint32_t slot = static_cast<std::uint32_t>(s - xDSSession) + 1;
  gHandleCounter = (gHandleCounter + 1) & 0x00FFFFFFu;
  if (gHandleCounter == 0) gHandleCounter = 1;
  return (gHandleCounter << 8) | slot;
}

// The body length counts only what follows the header, so the caller passes the total less
// DS_HEADER_SIZE.
void putReplyHeader(unsigned char* res, std::uint32_t service, std::uint32_t sequence, std::uint32_t body) {
  putBE32(res, 0);
  putBE32(res + 4, 0);
  putBE32(res + 8, service);
  putBE32(res + 12, sequence);
  putBE32(res + 16, body);
}

void printLine(const char* text) {
  std::printf("%s\n", text);
  std::fflush(stdout);
}

// ---- parameters and commands served by the module ----
unsigned long readRunTime(unsigned long, unsigned long, unsigned long, double* r, long* i) {
  *i = GetActualRunTime();
  *r = static_cast<double>(*i);
  return 0;
}
// An invalid channel is reported as the value -1, while the read itself still returns 0.
unsigned long readStatusChoice(unsigned long, unsigned long channel, unsigned long, double* r, long* i) {
  *i = GetStatusRecordingParam(static_cast<int>(channel));
  *r = static_cast<double>(*i);
  return 0;
}
// The channel is the third argument here but the second in the read function above.
unsigned long writeStatusChoice(unsigned long, unsigned long, unsigned long channel, unsigned long, double, long i) {
  SelectStatusRecordingParam(static_cast<int>(channel), static_cast<int>(i));
  return 0;
}
unsigned long readActive(unsigned long, unsigned long, unsigned long, double* r, long* i) {
  *i = DataStreamActiveCheck();
  *r = static_cast<double>(*i);
  return 0;
}
unsigned long readActiveAddress(unsigned long, unsigned long, unsigned long, double* r, long* i) {
  const unsigned long ip = DataStreamActiveIpAddressGet();
  *i = static_cast<long>(ip);
  *r = static_cast<double>(ip);
  return 0;
}
unsigned long readFactorsOn(unsigned long, unsigned long, unsigned long, double* r, long* i) {
  *i = getEnableSimulationFactors() ? 1 : 0;
  *r = *i;
  return 0;
}
unsigned long writeFactorsOn(unsigned long, unsigned long, unsigned long, unsigned long, double, long i) {
  setEnableSimulationFactors(i != 0);
  return 0;
}
// The level is a template argument because the route's signature has no place for it; each level
// gets a function of its own.
template <int Level>
unsigned long readLevelFactor(unsigned long, unsigned long, unsigned long, double* r, long* i) {
  *r = getFactorLevel(Level);
  *i = static_cast<long>(*r);
  return 0;
}
template <int Level>
unsigned long writeLevelFactor(unsigned long, unsigned long, unsigned long, unsigned long, double r, long) {
  setFactorLevel(Level, r);
  return 0;
}
unsigned long readRunFactor(unsigned long, unsigned long, unsigned long, double* r, long* i) {
  *r = getFactorRun();
  *i = static_cast<long>(*r);
  return 0;
}
unsigned long writeRunFactor(unsigned long, unsigned long, unsigned long, unsigned long, double r, long) {
  setFactorRun(r);
  return 0;
}
unsigned long readRandomFactor(unsigned long, unsigned long, unsigned long, double* r, long* i) {
  *r = getFactorRandom();
  *i = static_cast<long>(*r);
  return 0;
}
unsigned long writeRandomFactor(unsigned long, unsigned long, unsigned long, unsigned long, double r, long) {
  setFactorRandom(r);
  return 0;
}
unsigned long writeModbusChannel(unsigned long, unsigned long, unsigned long, unsigned long, double, long i) {
  SetModbusChannel(static_cast<int>(i));
  return 0;
}
unsigned long writeModbusRate(unsigned long, unsigned long, unsigned long, unsigned long, double, long i) {
  SetModbusDataRate(static_cast<int>(i));
  return 0;
}
unsigned long writeModbusOffset(unsigned long, unsigned long, unsigned long, unsigned long, double, long i) {
  SetModbusOffsetPointSec(static_cast<int>(i));
  return 0;
}
unsigned long readModbusData(unsigned long, unsigned long, unsigned long, double* r, long* i) {
  *i = ReadModbusChromData();
  *r = static_cast<double>(*i);
  return 0;
}
// Returns 0 also when no session is connected, since the result of the rewind is not passed on.
unsigned long commandRewind(unsigned long, unsigned long) {
  ResetChromReadPointer();
  return 0;
}
unsigned long commandEmpty(unsigned long, unsigned long) {
  ResetChromReadAndWritePointer();
  return 0;
}

// Levels runs from 0 to 7, so the fold registers parameters 1451 to 1458 for levels 1 to 8: 1450 +
// 0 + 1 is 1451 and goes with readLevelFactor<1>.
template <int... Levels>
void registerLevelFactors(std::integer_sequence<int, Levels...>) {
  (PsRegisterParameterRoute(1450 + Levels + 1,
                            PsParameterRoute{readLevelFactor<Levels + 1>, writeLevelFactor<Levels + 1>}),
   ...);
}

// A null entry marks a direction that is not offered: 161 can only be read and 8013 only written.
// Parameters 1450 to 1460 are the simulation factors, 8013 to 8016 the Modbus access to the run
// buffer.
void registerParameters() {
  PsRegisterParameterRoute(161, PsParameterRoute{readRunTime, nullptr});
  PsRegisterParameterRoute(222, PsParameterRoute{readStatusChoice, writeStatusChoice});
  PsRegisterParameterRoute(512, PsParameterRoute{readActive, nullptr});
  PsRegisterParameterRoute(513, PsParameterRoute{readActiveAddress, nullptr});
  PsRegisterParameterRoute(1450, PsParameterRoute{readFactorsOn, writeFactorsOn});
  registerLevelFactors(std::make_integer_sequence<int, 8>{});
  PsRegisterParameterRoute(1459, PsParameterRoute{readRunFactor, writeRunFactor});
  PsRegisterParameterRoute(1460, PsParameterRoute{readRandomFactor, writeRandomFactor});
  PsRegisterParameterRoute(8013, PsParameterRoute{nullptr, writeModbusChannel});
  PsRegisterParameterRoute(8014, PsParameterRoute{nullptr, writeModbusRate});
  PsRegisterParameterRoute(8015, PsParameterRoute{nullptr, writeModbusOffset});
  PsRegisterParameterRoute(8016, PsParameterRoute{readModbusData, nullptr});
  PsRegisterCommandRoute(10000, commandRewind);
  PsRegisterCommandRoute(10001, commandEmpty);
}

// ---- send task ----
// Everything that lets a message go out wakes the task (a stored point, a start, a rewind, a new
// session, the stop); only the legacy line's connection, owned elsewhere, is still polled for.
void waitForWork(bool pollLegacy) {
  std::unique_lock<std::mutex> lock(gSendWakeLock);
  const auto woken = [] { return gSendWake.load() || gStop.load(); };
  if (pollLegacy) {
    gSendWakeCv.wait_for(lock, kIdlePoll, woken);
  } else {
    gSendWakeCv.wait(lock, woken);
  }
  // Cleared before the next pass looks for work. A wake during that pass raises it again, and the
  // following wait returns at once.
  gSendWake = false;
  gSendWakeups.fetch_add(1, std::memory_order_relaxed);
}

bool gLegacyHolds = false;  // the send task's own: its last pass was held back by the legacy line

// One pass: sends the next message to the active session. True when one was sent (go on at once).
bool sendOnce(unsigned char* message) {
  gLegacyHolds = false;
  xDS_t* a = nullptr;
  std::uint32_t handle = 0;
  int index = 0;
  std::size_t count = 0;
  HRPC hrpc = nullptr;
  osxHANDLE socket = nullptr;
  {
    // The session is chosen and its values copied under the lock, because the wait and the write
    // below run without it and the session may change meanwhile.
    std::lock_guard<std::recursive_mutex> lock(cs);
    a = activeSessionLocked();
    if (a == nullptr) return false;
    const int stored = static_cast<int>(DataStreamGetNumberRecords());
    index = a->iDssbufReadIndex;
    gLegacyHolds = legacy::connectionHandleValue() != 0;
    // The read index can lie above the number of stored points just after a run starts or the
    // buffer is emptied, until the session is rewound; nothing is sent then. The other reasons to
    // hold back are a legacy connection and a host that has not asked for data.
    if (stored - index <= 0 || index < 0 || gLegacyHolds || !a->bDsSend) return false;
    // A backlog goes out in full messages first: 130 waiting points are sent as 50, 50 and 30 in
    // three passes.
    count = DataStreamBuildDataMessage(DataStreamBuffer() + index, static_cast<std::size_t>(stored - index),
                                       a->lastSequence, message);
    handle = a->hConnection;
    hrpc = a->objHrpc;
    socket = a->socket;
    ++a->sendersInFlight;  // the reactor does not free the session until this send is over
  }
  // A TCP host that reads slowly holds the message here, outside every lock, never in the reactor:
  // the message goes into the connection's queue once there is room for it.
  unsigned long status = 0;
  if (socket != nullptr) {
    ACE_Time_Value deadline;
    deadline.msec(static_cast<long>(DS_SEND_DEADLINE_MS));
    if (osxConnectionWaitQueuedAtMost(socket, DS_STREAM_QUEUE_BYTES, &deadline) != 0) status = 10005;  // missed it
  }
  int sent = 0;
  // Skipped when the wait above ran out; its status then leads to the same drop as a failed write.
  if (status == 0) status = HRPCMsgWrite(hrpc, message, static_cast<int>(DS_MAX_RESPONSE), &sent);
  std::uint32_t dropAddress = 0;
  bool drop = false;
  {
    std::lock_guard<std::recursive_mutex> lock(cs);
    // Lowered under cs, whatever the result, because the threads in gSendersDone test the count
    // under that lock.
    --a->sendersInFlight;
    gSendersDone.notify_all();
    // A different handle means that the host disconnected or logged in anew during the send. The
    // result then belongs to the old connection and must not touch the new one.
    if (a->hConnection == handle) {
      if (status == 0) {
        // A rewind during the send wins: the index moves on only from where the message began.
        int expected = index;
        // For example, 50 points sent from index 100 move it to 150; if a rewind set it to 0
        // meanwhile, the comparison with 100 fails and it stays 0.
        a->iDssbufReadIndex.compare_exchange_strong(expected, index + static_cast<int>(count));
      } else {
        // Ends the login at once but leaves the slot allocated; for a TCP host ClosedConnection
        // frees it when the reactor sees the closed socket.
        shutdownSocket(a);
        a->hConnection = 0;
        a->bDsSend = false;
        dropAddress = a->ulIPaddress;
        drop = true;
      }
    }
  }
  if (drop) {
    std::printf("DS connection broken due to DS send error %d\n", static_cast<int>(status));
    std::fflush(stdout);
    // Called with the copied address after cs is released.
    INSTControllerRemove(dropAddress);
    return false;
  }
  return status == 0;
}

// Sends message after message while sendOnce reports success, so a backlog drains without waiting,
// and otherwise sleeps in waitForWork. One message buffer serves all passes, which works because
// this thread alone fills it.
void DataStreamSendTask() {
  HRPCSetThreadSendTimeout(DS_SEND_DEADLINE_MS);
  unsigned char message[DS_MAX_RESPONSE];
  while (!gStop) {
    try {
      if (!sendOnce(message)) waitForWork(gLegacyHolds);
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t DataStreamSendTask std::exception: %s\n", e.what()));
      // A short pause keeps a failure that repeats on each pass from taking the whole processor.
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t DataStreamSendTask any exception\n"));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace

namespace dsinternal {

// Sends the active session back to the first stored point; false when there is none. The wake
// takes gSendWakeLock while cs is held, so code that holds gSendWakeLock must not ask for cs.
bool rewindActiveSession() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  xDS_t* a = activeSessionLocked();
  if (a == nullptr) return false;
  a->iDssbufReadIndex = 0;
  wakeSendTask();
  return true;
}

unsigned long sendTaskWakeups() { return gSendWakeups.load(std::memory_order_relaxed); }

void wakeSendTask() {
  // Raised under the lock: the task may have just found nothing to do and be about to wait.
  {
    std::lock_guard<std::mutex> lock(gSendWakeLock);
    gSendWake = true;
  }
  gSendWakeCv.notify_one();
}

// Lets code outside this file set the handle: a value other than 0 makes an allocated session
// active, 0 takes it out of the send task's choice.
void sessionConnect(xDS_t* session, std::uint32_t handle) {
  if (session == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(cs);
  session->hConnection = handle;
  wakeSendTask();
}

// index has a meaning only when the result is true, that is for a session that is connected and
// collecting.
bool activeCollectingIndex(int& index) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  const xDS_t* a = activeSessionLocked();
  if (a == nullptr || a->hConnection == 0 || !a->bDsSend) return false;
  index = a->iDssbufReadIndex;
  return index >= 0;
}

// Moves the read index only if it still equals from. It fails when a rewind came between reading
// the index and this call, so the rewind is kept.
bool advanceActiveIndex(int from, int to) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  xDS_t* a = activeSessionLocked();
  return a != nullptr && a->iDssbufReadIndex.compare_exchange_strong(from, to);
}

}  // namespace dsinternal

// Takes the first free slot, or returns null when all five are in use. The caller has to give it
// back with DataStreamSessionFree, or through ClosedConnection for a TCP connection.
xDS_t* DataStreamSessionAlloc() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (xDS_t& s : xDSSession) {
    if (!s.bAllocated) {
      // A slot starts afresh: at the run's first point and not collecting.
      sessionClear(&s);
      s.bAllocated = true;
      return &s;
    }
  }
  return nullptr;
}

// Blocks until the send task has let go of the session, because that task still uses its pointer
// after releasing cs. The HRPC object is not destroyed here.
void DataStreamSessionFree(xDS_t* s) {
  if (s == nullptr) return;
  std::unique_lock<std::recursive_mutex> lock(cs);
  gSendersDone.wait(lock, [s] { return s->sendersInFlight == 0; });
  sessionClear(s);
}

// Sends the first length bytes of the session's own reply buffer, which must be filled before. The
// result is that of the transport, or 4 without a session.
unsigned long DataStreamSendResponse(xDS_t* s, std::size_t length) {
  if (s == nullptr) return 4;
  int sent = 0;
  return HRPCMsgWrite(s->objHrpc, s->res, static_cast<int>(length), &sent);
}

// Accepts null, so the result of sessionByHandleLocked can be passed straight in; an unknown
// handle then becomes DS_STATUS_NO_CONNECTION. The wake makes a start take effect without waiting
// for the next point.
unsigned long DataStreamCollectingStateSet(xDS_t* s, bool state) {
  if (s == nullptr) return DS_STATUS_NO_CONNECTION;
  s->bDsSend = state;
  dsinternal::wakeSendTask();
  return 0;
}

// Handles the request already in s->req and writes the reply into s->res. Requests that are too
// short or of an unknown service return 1 and get no answer; the others are answered with a
// status, also when they are refused.
unsigned long DataStreamMsgProcess(xDS_t* s) {
  if (s == nullptr) return 1;
  if (s->reqSize < static_cast<int>(DS_HEADER_SIZE)) return 1;
  const unsigned char* req = s->req;
  const std::uint32_t service = getBE32(req + 8);
  const std::uint32_t sequence = getBE32(req + 12);
  const std::size_t body = static_cast<std::size_t>(s->reqSize) - DS_HEADER_SIZE;
  s->lastSequence = sequence;  // data messages carry the last request's number
  std::size_t need = 0;
  switch (service) {
    // The login starts at byte 28 of the request, 8 bytes into the body, so both parts must have
    // arrived.
    case DS_SERVICE_CONNECT: need = 8 + LOGIN_INFO_WIRE_SIZE; break;
    case DS_SERVICE_DISCONNECT:
    case DS_SERVICE_START:
    case DS_SERVICE_STOP: need = 4; break;
    default:
      if (getLogLevel() > 1) ACE_DEBUG((LM_DEBUG, "%T DataStreamServerTask - Unrecognized command.\n"));
      return 1;
  }
  // A body cut short is not answered: nothing beyond what arrived is read.
  if (body < need) return 1;
  const std::uint32_t handle = getBE32(req + 20);
  std::uint32_t status = 0;
  std::uint32_t replyService = service;
  // The usual reply is the header and a 4-byte status, 24 bytes in all. A connect reply is longer,
  // 48 bytes.
  std::size_t length = DS_HEADER_SIZE + 4;
  // Clears room for the longest reply, so that fields not set below go out as zeros and not as
  // remains of the last one.
  std::memset(s->res, 0, DS_HEADER_SIZE + 28);

  switch (service) {
    case DS_SERVICE_CONNECT: {
      std::uint32_t issued = 0;
      {
        std::lock_guard<std::recursive_mutex> lock(cs);
        const std::uint32_t ownAddress = HRPCIpAddressGet(s->objHrpc);
        xDS_t* active = activeSessionLocked();
        bool refused = false;
        if (active != nullptr) {
          // A host that lost its connection can log in again at once instead of being refused
          // because of its own old session.
          if (active->ulIPaddress == ownAddress) {
            ACE_ERROR((LM_ERROR, "DS Session exists with same IPaddress, so free it oldDS[%d] NewDS[%d]\n",
                       static_cast<int>(active - xDSSession), static_cast<int>(s - xDSSession)));
            if (active != s) shutdownSocket(active);
            // When active is s itself, the host logs in twice on one connection: the socket stays
            // open, and clearing the handle lets the check below accept the new login.
            active->hConnection = 0;
            active->bDsSend = false;
          } else {
            // Only one host receives data at a time, so a second address is refused and the active
            // session goes on undisturbed.
            status = DS_STATUS_ACTIVE_ELSEWHERE;
            refused = true;
          }
        }
        if (refused) {
          ACE_ERROR((LM_ERROR, "%T DsEstablishConnection:Active session already exists.\n"));
          printLine("DsEstablishConnection:Active session already exists!");
        } else if (handle == 0 && s->hConnection == 0) {
          HRPCLoginStore(s->Client, req + 28);  // the stream needs no credential
          // A login starts with collecting off; data flows only after a start request with this
          // handle.
          issued = nextHandleLocked(s);
          s->bDsSend = false;
          s->ulIPaddress = ownAddress;
          // Set after the other fields, since a handle other than 0 is what makes the session
          // active.
          s->hConnection = issued;
          status = 0;
          ACE_ERROR((LM_ERROR, "Ds EstablishConnection: Handle[%d] IP[0x%x]\n", static_cast<int>(issued), ownAddress));
        } else {
          status = DS_STATUS_BAD_HANDLE;
          ACE_ERROR((LM_ERROR, "%T DsEstablishConnection:Bad Handle.\n"));
          printLine("DsEstablishConnection:Bad Handle!");
        }
      }
      putBE32(s->res + 24, issued);  // 28..47: the Ethernet address, sent as zeros
      length = DS_HEADER_SIZE + 28;
      break;
    }
    case DS_SERVICE_DISCONNECT:
      if (handle == s->hConnection) {
        s->hConnection = 0;
        status = 0;
      } else {
        status = DS_STATUS_BAD_HANDLE;
        printLine("DS: Handle invalid.");
      }
      // Collecting ends even when the handle was wrong.
      s->bDsSend = false;
      break;
    // The first switch has already turned away unknown services, so only start and stop reach this
    // branch.
    default: {  // start and stop collecting
      if (handle == s->hConnection) {
        std::lock_guard<std::recursive_mutex> lock(cs);
        // The handle is looked up again under cs, because another thread may have ended the
        // session since the comparison above. The lookup then gives null and the host gets
        // DS_STATUS_NO_CONNECTION.
        status = DataStreamCollectingStateSet(sessionByHandleLocked(handle), service == DS_SERVICE_START);
      } else {
        status = DS_STATUS_BAD_HANDLE;
      }
      break;
    }
  }
  putReplyHeader(s->res, replyService, sequence, static_cast<std::uint32_t>(length - DS_HEADER_SIZE));
  putBE32(s->res + 20, status);
  // Returns the result of the write; a refused request whose reply goes out still returns 0.
  return DataStreamSendResponse(s, length);
}

osxBOOL DataStreamActiveCheck() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  return activeSessionLocked() != nullptr ? 1 : 0;
}

unsigned long DataStreamActiveIpAddressGet() {
  // The address recorded at connect: asking the transport would wait behind a data message in flight.
  std::lock_guard<std::recursive_mutex> lock(cs);
  const xDS_t* a = activeSessionLocked();
  return a != nullptr ? a->ulIPaddress : 0;
}

// Only cuts the sockets of the sessions connected from this address. Their handles stay until the
// reactor reports the end of the stream and ClosedConnection clears the slots.
void DataStreamRemove(unsigned long ipAddress) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (xDS_t& s : xDSSession) {
    if (s.bAllocated && s.hConnection != 0 && s.ulIPaddress == ipAddress) {
      if (getLogLevel() > 2) {
        ACE_DEBUG((LM_DEBUG, "DataStreamRemove by Inst-Controller timeout. IPaddress[%d]\n",
                   static_cast<int>(ipAddress)));
      }
      shutdownSocket(&s);
    }
  }
}

// Unlike DataStreamRemove this also ends the login at once, so the send task stops choosing the
// session before the reactor reacts. The messages are written after cs is released, and not at all
// without an active session.
void DataStreamConnectionClose() {
  {
    std::lock_guard<std::recursive_mutex> lock(cs);
    xDS_t* a = activeSessionLocked();
    if (a == nullptr) return;
    shutdownSocket(a);
    a->hConnection = 0;
    a->bDsSend = false;
  }
  ACE_ERROR((LM_ERROR, "DS connection broken due to InstServer error\n"));
  printLine("DS connection broken due to InstServer error");
}

unsigned long DataStreamConnect() { return 7; }
unsigned long DataStreamDisconnect() { return 7; }
unsigned long DataStreamCollectionStart() { return 7; }
unsigned long DataStreamCollectionStop() { return 7; }
long DataStreamRead() { return -1; }

// Binds a new TCP connection to a slot. aUserData becomes the session only when all steps worked;
// after a failure it stays null, and DataAvail answers such a connection with -1.
void DataStreamServerNS::NewConnection(osxHANDLE aHandle, void*& aUserData) {
  aUserData = nullptr;
  try {
    xDS_t* s = DataStreamSessionAlloc();
    if (s == nullptr) {
      ACE_ERROR((LM_ERROR, "%T DataStreamServer::NewConnection: No more Data Stream Sessions available! \n"));
      return;
    }
    ACE_DEBUG((LM_DEBUG, "%T DataStreamServerNS::NewConnection aHandle[%@] pxDS[%d]\n", aHandle,
               static_cast<int>(s - xDSSession)));
    HRPC hrpc = HRPCNetConstruct(HRPC_CONN_DATASTREAM, aHandle, static_cast<int>(DS_MAX_RESPONSE),
                                 static_cast<int>(DS_MAX_RESPONSE));
    if (hrpc == nullptr) {
      ACE_ERROR((LM_ERROR,
                 "%T DataStreamServerNS::NewConnection: Couldn't obtain HRPC Sessions! pxinst->objHrpc == 0 \n"));
      // The slot was already taken and would stay occupied without this.
      DataStreamSessionFree(s);
      return;
    }
    {
      // The send task reads these two fields under cs, so they are written under it.
      std::lock_guard<std::recursive_mutex> lock(cs);
      s->objHrpc = hrpc;
      s->socket = aHandle;
    }
    // Neither replies nor data messages wait for the host in the reactor thread (nor under the
    // session's lock, which the reactor takes to read the host's requests).
    osxConnectionQueueReplies(aHandle, DS_REPLY_QUEUE_BYTES);
    aUserData = s;
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t DataStreamServer::NewConnection: std::exception %s!\n", e.what()));
  }
}

long DataStreamServerNS::DataAvail(osxHANDLE, void*& aUserData) {
  // -1 reports the connection as finished, 0 keeps it open for the next dispatch.
  xDS_t* s = static_cast<xDS_t*>(aUserData);
  if (s == nullptr) return -1;
  try {
    // One read of the socket per dispatch, then the frames it completed (a flooding host waits for the
    // reactor's next round, after the other connections that are ready).
    for (bool first = true;; first = false) {
      const unsigned long rc =
          first ? HRPCMsgRead(s->objHrpc, static_cast<int>(DS_MAX_REQUEST), s->req, &s->reqSize)
                : HRPCMsgReadBuffered(s->objHrpc, static_cast<int>(DS_MAX_REQUEST), s->req, &s->reqSize);
      if (rc == ERR_HRPC_TIMEOUT) return 0;  // no whole frame yet
      if (rc != 0) return -1;
      // The result is not used: a request that is not understood is passed over and the connection
      // stays. A reply that broke the link is caught by the check that follows.
      DataStreamMsgProcess(s);
      if (HRPCLinkDownCheck(s->objHrpc)) return -1;
    }
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t DataStreamServer::DataAvail: std::exception %s!\n", e.what()));
    return -1;
  }
}

// Takes the session apart in a fixed order: first it is hidden from the send task, then its socket
// is shut, then a running send is waited for, and only then is the slot cleared and the HRPC
// object destroyed. Destroying it earlier would pull it away from a write still using it.
void DataStreamServerNS::ClosedConnection(osxHANDLE aHandle, void*& aUserData) {
  xDS_t* s = static_cast<xDS_t*>(aUserData);
  if (s == nullptr) return;
  try {
    ACE_ERROR((LM_ERROR, "%T DataStreamServerNS::ClosedConnection aHandle[%@] pxDs[%d] hCon[%d]\n", aHandle,
               static_cast<int>(s - xDSSession), static_cast<int>(s->hConnection.load())));
    HRPC hrpc = nullptr;
    {
      std::unique_lock<std::recursive_mutex> lock(cs);
      s->hConnection = 0;
      s->bDsSend = false;
      // A data message in flight ends first (the shut-down socket makes it fail at once).
      shutdownSocket(s);
      // The wait releases cs, which sendOnce needs to lower the count.
      gSendersDone.wait(lock, [s] { return s->sendersInFlight == 0; });
      // Copied before sessionClear sets it to null.
      hrpc = s->objHrpc;
      sessionClear(s);
    }
    HRPCDestruct(hrpc);
    aUserData = nullptr;
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t DataStreamServer::ClosedConnection: std::exception %s!\n", e.what()));
  }
}

// Clears every slot without waiting for senders or destroying HRPC objects, so it belongs before
// the port and the tasks start.
void DataStreamServiceInit() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (xDS_t& s : xDSSession) sessionClear(&s);
  registerParameters();
}

// Prepares the sessions and routes, then opens the port and starts the two tasks. A port that
// cannot be registered is logged, and start-up goes on.
unsigned long DataStreamInit() {
  DataStreamServiceInit();
  if (getLogLevel() > 1) ACE_DEBUG((LM_DEBUG, "%T Starting InstNetDaemon \n"));
  if (osxRegisterPort(gPortHandle, static_cast<unsigned long>(hostenv::port(6121)), DataStreamServerNS::NewConnection,
                      DataStreamServerNS::DataAvail, nullptr, DataStreamServerNS::ClosedConnection, nullptr) != 0) {
    ACE_ERROR((LM_ERROR, "%T DataStreamInit osxRegisterPort failed.\n"));
  }
  unsigned long status = 0;
  {
    std::lock_guard<std::mutex> lock(gTaskLock);
    // Lowered before the threads start, or after an earlier stop they would end at once.
    gStop = false;
    try {
      // A task that is already running is kept, so a second start does not assign over a joinable
      // thread, which would end the program.
      if (!gSendTask.joinable()) {
        gSendTask = std::thread(DataStreamSendTask);
        pthread_setname_np(gSendTask.native_handle(), "DsSendTask");
      }
    } catch (const std::system_error& e) {
      printLine("FATAL ERROR IN DATASTREAMSERVER.");
      status = static_cast<unsigned long>(e.code().value());
    }
    // The write task is not started when the send task could not be created.
    if (status == 0) {
      try {
        if (!gWriteTask.joinable()) {
          gWriteTask = std::thread(DataStreamWriteDataTask, &gStop);
          pthread_setname_np(gWriteTask.native_handle(), "DsWriteTask");
        }
      } catch (const std::system_error& e) {
        printLine("FATAL ERROR IN DATASTREAMSERVER - DataStreamWriteDataTask.");
        status = static_cast<unsigned long>(e.code().value());
      }
    }
  }
  const eSerialProtocol_t protocol = IpParamsGetSerialProtocol();
  unsigned long serialStatus = 0;
  if (protocol == eWren || protocol == eFinch || protocol == eHeron) {
    // The serial session: the first slot, persistent, fed through the legacy line's queues.
    xDS_t* session = DataStreamSessionAlloc();
    if (session == nullptr) {
      ACE_ERROR((LM_ERROR, "%T Unable obtain Data Stream session\n"));
    } else {
      session->bPersistent = true;
      // Indexed by the protocol value, so eWren, eFinch and eHeron must be 1, 2 and 3 in this
      // order.
      const char* const modes[] = {"", "Wren", "Finch", "Heron"};
      ACE_DEBUG((LM_DEBUG, "%T Starting up datastream server in %s mode.\n", modes[protocol]));
      const unsigned long rc = DataStreamLegacyStart(session);
      if (rc != 0) {
        ACE_ERROR((LM_ERROR, "%T Unable to start serial DataStreamServerTask, error=%d\n", static_cast<int>(rc)));
        serialStatus = rc;
      } else {
        ACE_DEBUG((LM_DEBUG, "%T ***** Accepting Data Stream Requests via serial port...\n"));
      }
    }
  }
  // All four channels begin with their detector readings.
  for (int c = 1; c <= 4; ++c) SelectStatusRecordingParam(c, 0);
  // With these two protocols the result tells whether the tasks started; with the others it is
  // that of the legacy serial start, 0 if there was none.
  return protocol == eMODBUS || protocol == eNONESP ? status : serialStatus;
}

// Closes the ways in first (port, serial server, legacy line), then stops the tasks and waits for
// both to end. The stop flag is set before they are woken, so that they see it.
void DataStreamStop() {
  if (gPortHandle != nullptr) osxUnregisterPort(gPortHandle);
  gPortHandle = nullptr;
  DataStreamSerialServerStop();
  DataStreamLegacyStop();
  std::lock_guard<std::mutex> lock(gTaskLock);
  gStop = true;
  gSendWakeCv.notify_all();
  dsinternal::wakeWriteTask();
  // The joinable test lets this run when a task never started or was already joined.
  if (gSendTask.joinable()) gSendTask.join();
  if (gWriteTask.joinable()) gWriteTask.join();
}
