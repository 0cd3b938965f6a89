// The Modbus slave's sessions: TCP 502 on the reactor with its response delay, the serial lines with
// their own tasks, the counters and the parameters and commands served for the workbench.
#include "ModbusServer.h"
#include "ModbusStartRules.h"

#include <ace/Log_Msg.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

#include "ConnectionLostHandler.h"
#include "HostEnv.h"
#include "HserLine.h"
#include "hrpc.h"
#include "InstSerialServer.h"
#include "LegacySerialLine.h"
#include "InstServer.h"
#include "IpParams.h"
#include "ModbusConvTable.h"
#include "ModbusFraming.h"
#include "ParameterServerServices.h"
#include "PlatformStatus.h"
#include "commIf.h"
#include "osxNet.h"
#include "osxTimer.h"

namespace {

// Atomic because the line tasks raise the counts while other threads may read or reset them. A
// serial frame for this slave raises this count and the next one, a frame for another slave only
// the next.
std::atomic<std::uint32_t> ulModbusMessageCount{0};
std::atomic<std::uint32_t> ulModbusMessageAllCount{0};
std::atomic<std::uint32_t> ulModbusExceptionCount{0};
std::atomic<std::uint32_t> ulModbusErrorCheckCount{0};
std::atomic<int> gConnectedModbusClients{0};
// A negative value means no override, and getModbusResponseDelay decides. 0 is a real override:
// requests are then served at once, without a timer.
std::atomic<int> gDelayOverride{-1};
// Read once when a connection is made, so a change reaches only connections opened later.
std::atomic<int> gInactivitySec{120};

// Guards gTcpWriters and gTcpNobody together, so that a check never pairs a new list with an old
// flag. The serial flags are atomic and are read without it.
std::mutex gRightsLock;
// An empty list lets every master write; refusing all of them takes gTcpNobody.
std::vector<std::uint32_t> gTcpWriters;
bool gTcpNobody = false;
std::atomic<bool> gSerialWrites[2] = {{true}, {true}};  // primary, secondary line

osxHANDLE gModbusPort = nullptr;

// A master may have this many requests waiting for their delay; more end its connection.
constexpr std::size_t kMaxPendingPerConnection = 32;
// Has two uses: the silence that ends a frame, and the time after which a task on a quiet line
// looks at its stop flag again.
constexpr unsigned kSerialReadTimeoutMs = 100;

struct TcpConnection;

// A TCP request waiting for its response delay.
struct ModbusDelayedPackage {
  // Not owned. ClosedConnection destroys the timers of the waiting packages before it deletes the
  // connection, so that no timer is left to follow a dead pointer.
  TcpConnection* conn;
  ModbusRequest request;
  osxHANDLE mTimer = nullptr;
};

struct TcpConnection {
  explicit TcpConnection(xINST* s) : session(s), assembler(kModbusTcp) {}
  xINST* session;
  ModbusFrameAssembler assembler;
  // Holds the packages whose timer has not fired yet. DelayedProcess takes its package out before
  // serving it, and ClosedConnection frees those that remain.
  std::set<ModbusDelayedPackage*> pending;
  // The master's address, asked of the socket once: it does not change while the connection lives.
  bool peerKnown = false;
  std::uint32_t peer = 0;
};

// One Modbus serial line and its task.
struct ModbusLine {
  unsigned port = 0;
  bool primary = true;
  int desc = -1;
  // Taken in InstModbusSerialStart and given back in stopLine, after the task that uses it has
  // ended.
  xINST* session = nullptr;
  bool ascii = false;
  std::atomic<bool> stop{false};
  std::thread task;
};

std::mutex gLinesLock;
// Held through pointers because each task keeps the address of its ModbusLine, which must not move
// when the vector grows. gLinesLock guards the list.
std::vector<std::unique_ptr<ModbusLine>> gLines;
bool gInstSerialServer = false;
bool gLegacyLine = false;

// Opens the connection at a session's first request, and again after the handle was set to 0 by
// InstModbusSerialBreakConnection. A failure leaves the handle at 0, so the next request tries
// once more.
unsigned long connectSession(xINST* s) {
  if (s->hConnection != 0) return 0;
  unsigned long handle = 0;
  char name[] = "user";
  char credential[] = "";
  const unsigned long st = EstablishConnection(PS_CLASS_READER_PLUS, name, credential, &handle);
  if (st != 0) return st;
  s->hConnection = static_cast<std::uint32_t>(handle);
  s->ulConnectionClass = PS_CLASS_READER_PLUS;
  ACE_DEBUG((LM_DEBUG, "%t ConnectionClass %d set to INST MODBUS Session. pxinst[%@], hconnection[0x%x]\n",
             PS_CLASS_READER_PLUS, static_cast<void*>(s), static_cast<unsigned>(handle)));
  return 0;
}

void sendTcp(TcpConnection* conn, const ModbusRequest& req, const std::uint8_t* pdu, std::size_t n) {
  std::vector<std::uint8_t> frame;
  kModbusTcp.build(req.slave, pdu, n, req.mbap, frame);
  std::size_t sent = 0;
  if (HRPCSocketTransport().send(conn->session->socket, frame.data(), frame.size(), &sent) != 0) {
    // A master that missed a response, or got only part of one, is cut off instead of being served
    // further. DataAvail notices this through HRPCLinkDownCheck.
    HRPCShutdown(conn->session->objHrpc);
  }
}

void serveTcp(TcpConnection* conn, const ModbusRequest& req) {
  PsReplyScope afterReply;  // a restart or clock change asked for here waits for the response
  xINST* s = conn->session;
  std::uint8_t response[MODBUS_PDU_BUFFER];
  std::size_t length = 0;
  ModbusRequestRights rights;
  if (!conn->peerKnown) {
    conn->peer = HRPCIpAddressGet(s->objHrpc);
    conn->peerKnown = conn->peer != 0;  // a failed ask is asked again
  }
  // While the address is still unknown, 0 is checked instead; a list with entries refuses it
  // unless it contains 0.
  rights.write = ModbusTcpWriteAllowed(conn->peer);
  const std::uint32_t st = InstModbusRequestProcess(s, req.pdu.data(), req.pdu.size(), response, &length, false, rights);
  if (st != 0) {
    ACE_ERROR((LM_ERROR, "InstModbusServer::DelayedProcess: InstModbusRequestProcess failed lRet[%d]\n",
               static_cast<int>(st)));
    return;
  }
  // No response bytes means that the master gets no answer, and the connection stays open.
  if (length != 0) sendTcp(conn, req, response, length);
}

void DelayedProcess(const void* data) {
  auto* pkg = static_cast<ModbusDelayedPackage*>(const_cast<void*>(data));
  // From here on this function owns the package. Left in pending, it would be freed a second time
  // when the connection closes.
  pkg->conn->pending.erase(pkg);
  osxDestroyTimer(pkg->mTimer);
  // A std::exception from serving ends here, so that the package is still deleted below and the
  // timer's caller does not see it.
  try {
    serveTcp(pkg->conn, pkg->request);
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t InstModbusServer::DelayedProcess: std::exception %s!\n", e.what()));
  }
  delete pkg;
}

// Sleeps in steps of 10 ms, so that a stop is noticed soon and the join in stopLine need not wait
// out the whole pause. The steady clock keeps a change of the system time from stretching or
// cutting it.
void pauseUnlessStopped(const ModbusLine* line, std::chrono::milliseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  while (!line->stop && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void serveSerialFrame(ModbusLine* line, ModbusFrameAssembler& assembler) {
  ModbusRequest req;
  const std::vector<std::uint8_t>& f = assembler.frame();
  const unsigned long st = assembler.transport().check(f.data(), f.size(), IpParamsModbusSlaveAddressGet(), req);
  if (st == ERR_HRPC_MODBUS_CHECKSUM) {
    // After a bad checksum it is unknown where the next frame begins. The bytes in the assembler
    // and those waiting in the driver may belong to the same damaged message, so both are thrown
    // away and reading starts afresh.
    ModbusIncreaseErrorCheckCount();
    assembler.clear();
    commIfIoctl(line->desc, COMMIF_SERIAL_FLUSH_INPUT, nullptr);
    return;
  }
  if (st == ERR_HRPC_MODBUS_WRONG_SLAVE) {
    // An intact frame for another slave only counts as traffic on the line. It gets no answer,
    // because a reply from here could collide with that of the slave addressed.
    ModbusIncreaseMessageAllCount();
    return;
  }
  if (st != 0 || req.pdu.empty()) return;
  PsReplyScope afterReply;  // a restart or clock change asked for here waits for the response
  ModbusIncreaseMessageCount();
  ModbusIncreaseMessageAllCount();
  std::uint8_t response[MODBUS_PDU_BUFFER];
  std::size_t length = 0;
  ModbusRequestRights rights;
  rights.write = ModbusSerialWriteAllowed(line->primary);
  // A failed request and one without response bytes both leave the line silent, so the master runs
  // into its own time-out.
  if (InstModbusRequestProcess(line->session, req.pdu.data(), req.pdu.size(), response, &length, false, rights) != 0 ||
      length == 0) {
    return;
  }
  std::vector<std::uint8_t> out;
  assembler.transport().build(req.slave, response, length, req.mbap, out);
  unsigned long written = 0;
  commIfWrite(line->desc, out.data(), out.size(), &written, nullptr, nullptr);
}

// Once ready is true, reads byte by byte until stop is set and serves each frame as soon as its
// last byte arrives. A null ready skips the wait. Exceptions are caught inside the loop, so one
// bad request does not end the line.
void InstServerModbusTask(ModbusLine* line, const std::atomic<bool>* ready) {
  while (!line->stop && ready != nullptr && !ready->load()) pauseUnlessStopped(line, std::chrono::milliseconds(500));
  // The transport is fixed for the life of the task, so a changed transmission mode takes effect
  // only when the line is started again.
  ModbusFrameAssembler assembler(line->ascii ? kModbusAscii : kModbusRtu);
  while (!line->stop) {
    try {
      std::uint8_t byte = 0;
      unsigned long got = 0;
      const unsigned long st = commIfRead(line->desc, &byte, 1, &got);
      if (got == 0) {
        // A gap longer than the read time-out ends the frame under way.
        assembler.clear();
        // A time-out has already used up its waiting time. Another error may come back at once,
        // and without this pause the loop would then spin.
        if (st != COMMIF_ERR_TIMEOUT && st != 0) pauseUnlessStopped(line, std::chrono::milliseconds(kSerialReadTimeoutMs));
        continue;
      }
      assembler.append(&byte, 1);
      ModbusFrameRules rules;
      // Asked again for each byte, so a change of the protocol mode reaches a running line, unlike
      // a change between RTU and ASCII.
      rules.daniel = IpParamsModbusProtocolModeGet() == 1;
      const ModbusFrameAssembler::Result r = assembler.next(rules);
      // RTU has no start mark, so after an unknown function code the rest of the message must go
      // too, the part still in the driver included. ASCII reads on, because the next colon shows
      // where a frame begins.
      if (r == ModbusFrameAssembler::Result::Dropped && !line->ascii) {
        assembler.clear();
        commIfIoctl(line->desc, COMMIF_SERIAL_FLUSH_INPUT, nullptr);
      } else if (r == ModbusFrameAssembler::Result::Frame) {
        serveSerialFrame(line, assembler);
      }
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t InstServerModbusTask std::exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t InstServerModbusTask any exception\n"));
    }
  }
}

// The join must come before the session is freed and the device closed, because the task uses both
// until it returns. The read time-out set at the start is what lets a task on a silent line see
// the flag.
void stopLine(ModbusLine* line) {
  line->stop = true;
  if (line->task.joinable()) line->task.join();
  // Taking the handle and setting it to 0 is one step, so this and InstModbusSerialBreakConnection
  // cannot both break the same connection.
  const std::uint32_t h = line->session->hConnection.exchange(0);
  if (h != 0) BreakConnection(h);
  InstSessionFree(line->session);
  commIfClose(line->desc);
}

// Served parameters and commands.
unsigned long readTableRecord(unsigned long method, unsigned long, unsigned long step, double* real, long* integer) {
  unsigned value = 0;
  // Every failure is answered with 1 here, whereas writeTableRecord hands on the code it gets from
  // WriteMCTValue.
  if (ReadMCTValue(static_cast<unsigned>(method), static_cast<unsigned>(step), &value) != 0) return 1;
  *integer = static_cast<long>(value);
  *real = value;
  return 0;
}
unsigned long writeTableRecord(unsigned long, unsigned long method, unsigned long, unsigned long step, double,
                               long integer) {
  return WriteMCTValue(static_cast<unsigned>(method), static_cast<unsigned>(step), static_cast<unsigned>(integer));
}
// The getter is a template argument, so that each count gets its own function with the signature
// used for a route.
template <std::uint32_t (*Get)()>
unsigned long readCount(unsigned long, unsigned long, unsigned long, double* real, long* integer) {
  *integer = static_cast<long>(Get());
  *real = static_cast<double>(*integer);
  return 0;
}
std::uint32_t rowsInTable() { return NrOfRowsInConvTable(); }
unsigned long clearTable(unsigned long, unsigned long) { return ClearModbusConvTable(); }
unsigned long breakSerial(unsigned long, unsigned long) { return InstModbusSerialBreakConnection(); }
unsigned long resetCounters(unsigned long, unsigned long) {
  ModbusResetAllCounters();
  return 0;
}
// May stay null; saveTable then saves the table only.
std::atomic<void (*)()> gPersistentDataWriter{nullptr};

// The table is saved, then the persistent data are written whatever the table's save answered.
unsigned long saveTable(unsigned long, unsigned long) {
  // The answer to the command tells how the table's save went; the writer returns nothing that
  // could change it.
  const std::uint32_t status = WriteModbusConvTableToFlash();
  if (void (*writer)() = gPersistentDataWriter.load()) writer();
  return status;
}

// Takes the place of the regular protocol source while InstModbusStart starts the link on port 1.
eSerialProtocol_t ospreyProtocol() { return eOsprey; }

}  // namespace

// The common path of TCP and serial requests. A nonzero return means that no connection could be
// opened, and the response is then empty. After that the return is 0, and only *responseLength
// tells whether there is something to send.
std::uint32_t InstModbusRequestProcess(xINST* session, const std::uint8_t* query, std::size_t length,
                                       std::uint8_t* response, std::size_t* responseLength, bool broadcast,
                                       const ModbusRequestRights& rights) {
  *responseLength = 0;
  if (const unsigned long st = connectSession(session)) return static_cast<std::uint32_t>(st);
  ModbusRequestRights allowed = rights;
  const std::uint32_t cls = session->ulConnectionClass;
  // Works on a copy and can only take the write right away, never grant it: a right refused by the
  // transport stays refused whatever the session's class.
  if (cls != 0 && cls != PS_CLASS_READER_PLUS) allowed.write = false;
  *responseLength = ModbusProcessPdu(session->hConnection, query, length, response, broadcast, allowed);
  return 0;
}

// Builds session, HRPC object and event handler in that order, and a failed step gives back the
// session taken before it. The early returns leave aUserData null, by which DataAvail and
// ClosedConnection know that there is nothing to serve or free.
void InstModbusServer::NewConnection(osxHANDLE aHandle, void*& aUserData) {
  try {
    aUserData = nullptr;
    xINST* s = InstSessionAlloc();
    if (s == nullptr) {
      ACE_ERROR((LM_ERROR, "%t InstModbusServer::NewConnection: No more INST Sessions available! \n"));
      return;
    }
    s->objHrpc = HRPCNetConstruct(HRPC_CONN_INST, aHandle, static_cast<int>(MODBUS_PDU_BUFFER),
                                  static_cast<int>(MODBUS_PDU_BUFFER));
    if (s->objHrpc == nullptr) {
      ACE_ERROR((LM_ERROR,
                 "%t InstModbusServer::NewConnection: INST couldn't obtain HRPC Sessions! pxinst->objHrpc == 0 \n"));
      InstSessionFree(s);
      return;
    }
    s->socket = aHandle;
    // Responses never wait for the master in the reactor thread that serves every connection.
    osxConnectionQueueReplies(aHandle, INST_REPLY_QUEUE_BYTES);
    s->ulEventHandler = new ConnectionLost_Event_Handler(s, gInactivitySec.load());
    // Counted after the early returns, because ClosedConnection counts down only where user data
    // was set.
    ++gConnectedModbusClients;
    aUserData = new TcpConnection(s);
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t InstModbusServer::NewConnection: std::exception %s!\n", e.what()));
  }
}

long InstModbusServer::DataAvail(osxHANDLE aHandle, void*& aUserData) {
  auto* conn = static_cast<TcpConnection*>(aUserData);
  if (conn == nullptr) return -1;  // no session: ends at its first data
  try {
    const HrpcTransport& t = HRPCSocketTransport();
    // One read of the socket per dispatch, then the requests it completed: a master that floods waits
    // for the reactor's next round, after the other connections that are ready.
    {
      std::uint8_t chunk[MODBUS_PDU_BUFFER];
      // Reads no more than the assembler can keep, since append would leave out the surplus and
      // the stream would lose bytes.
      const std::size_t room = std::min(sizeof chunk, conn->assembler.room());
      // Without room nothing is read and n is -1, which goes on to the buffered bytes without
      // adding any. 0 and -2 end the connection.
      const long n = room == 0 ? -1 : t.receive(aHandle, chunk, room);
      if (n == 0 || n == -2) return -1;
      if (n > 0) conn->assembler.append(chunk, static_cast<std::size_t>(n));
      for (;;) {
        // Default rules will do: tcpLength takes the length from the header alone and does not
        // look at them.
        const ModbusFrameAssembler::Result r = conn->assembler.next(ModbusFrameRules{});
        if (r == ModbusFrameAssembler::Result::Incomplete) break;
        if (r == ModbusFrameAssembler::Result::Dropped) {
          ACE_ERROR((LM_ERROR, "%t InstModbusServer::DataAvail: MBAP header refused (0x%x), connection ended\n",
                     static_cast<unsigned>(ERR_HRPC_MODBUS_HEADER)));
          // A TCP stream has no mark by which the next request could be found after a bad header,
          // so it cannot be picked up again.
          return -1;
        }
        // Tested before the package is created, so there is nothing to free: with 32 requests
        // waiting, the next one ends the connection.
        if (conn->pending.size() >= kMaxPendingPerConnection) return -1;
        auto* pkg = new ModbusDelayedPackage{conn, ModbusRequest{}, nullptr};
        const std::vector<std::uint8_t>& f = conn->assembler.frame();
        // The 0 given as own address has no effect, because tcpCheck does not compare addresses.
        kModbusTcp.check(f.data(), f.size(), 0, pkg->request);
        // Chosen anew for each request, so it follows the number of clients: when a third one
        // connects, the delay of later requests goes from 100 to 250 ms.
        const int delay = gDelayOverride >= 0 ? gDelayOverride.load() : getModbusResponseDelay(gConnectedModbusClients);
        conn->session->ulEventHandler->DataReceived();
        if (delay == 0) {
          // Owns the package while it is served, so it is freed on every way out, exceptions
          // included. It has no timer and was never put in pending.
          std::unique_ptr<ModbusDelayedPackage> now(pkg);
          serveTcp(conn, now->request);
          // A response that could not be sent cut the master off: the rest is not served.
          if (HRPCLinkDownCheck(conn->session->objHrpc)) return -1;
          continue;
        }
        conn->pending.insert(pkg);
        pkg->mTimer = osxCreateTimer(DelayedProcess, pkg, delay, 0);
        // Without a timer nothing would ever serve this package, so it is withdrawn and the
        // connection ended.
        if (pkg->mTimer == nullptr) {
          conn->pending.erase(pkg);
          delete pkg;
          return -1;
        }
      }
    }
    // Reached even when the read completed no request, whereas DataReceived is called only for
    // complete ones. The handler thus hears of a request that stays unfinished.
    conn->session->ulEventHandler->FrameProgress(conn->assembler.partial());
    return 0;
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t InstModbusServer::DataAvail: std::exception %s!\n", e.what()));
    return -1;
  }
}

// Stops the waiting timers first, then breaks the connection and frees what hangs on the session,
// and deletes conn last because everything else is reached through it. Setting the user data to
// null makes a second call do nothing.
void InstModbusServer::ClosedConnection(osxHANDLE, void*& aUserData) {
  auto* conn = static_cast<TcpConnection*>(aUserData);
  if (conn == nullptr) return;
  aUserData = nullptr;
  // Requests still waiting belong to this connection only: a reused record must not answer them.
  for (ModbusDelayedPackage* pkg : conn->pending) {
    osxDestroyTimer(pkg->mTimer);
    delete pkg;
  }
  conn->pending.clear();
  xINST* s = conn->session;
  const std::uint32_t handle = s->hConnection.exchange(0);
  if (handle != 0) BreakConnection(handle);
  delete s->ulEventHandler;
  s->ulEventHandler = nullptr;
  HRPCDestruct(s->objHrpc);
  InstSessionFree(s);
  delete conn;
  if (--gConnectedModbusClients < 0) {
    ACE_ERROR((LM_ERROR,
               "InstModbusServer::ClosedConnection: gConnectedModbusClients[%d] Connect and disconnect are not in "
               "balance!\n",
               gConnectedModbusClients.load()));
  }
}

// Returns nonzero only when the thread cannot be started. A port that does not open and a lack of
// sessions are logged and answered with 0. Each failure gives back what was taken up to that
// point.
unsigned long InstModbusSerialStart(unsigned port, bool rtsControl, const std::atomic<bool>* ready) {
  auto line = std::make_unique<ModbusLine>();
  line->port = port;
  line->ascii = IpParamsModbusTransmissionModeGet() == 1;
  commIfDevParams_t dev{};
  dev.devType = eSERIAL;
  // The device opens waiting without limit (as the link lines do); the read time-out is set after.
  dev.u.serialParams = HSERPortParams(port, eMODBUS, COMMIF_WAIT_FOREVER, rtsControl);
  if (commIfOpen(&line->desc, &dev, "inst_modbus_serial") != 0) {
    ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: Serial Port failed initialization, error=%d. \n",
               static_cast<int>(port)));
    return 0;
  }
  // Replaces the endless wait of the open. With it, a silent line would keep the task inside
  // commIfRead: no gap would end a frame, and stopLine would hang in its join.
  commIfIoctl(line->desc, COMMIF_SERIAL_SET_TIMEOUT, reinterpret_cast<void*>(static_cast<std::uintptr_t>(kSerialReadTimeoutMs)));
  line->session = InstSessionAlloc();
  if (line->session == nullptr) {
    ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: No more INST Sessions available! \n"));
    commIfClose(line->desc);
    return 0;
  }
  line->session->bPersistent = true;
  const bool primary = port == IpParamsMBComPortPriGet();
  // Set before the thread starts, because the task reads it without a lock when it asks for the
  // write right.
  line->primary = primary;
  ACE_DEBUG((LM_DEBUG, "%t InstStartupSerialServerTask: Starting up inst server in MODBUS mode (%s). \n",
             primary ? "primary" : "secondary"));
  try {
    // Only the addresses of the line and of ready are handed over, so both must outlive their use
    // in the task.
    line->task = std::thread(InstServerModbusTask, line.get(), ready);
  } catch (const std::system_error& e) {
    ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: Unable to start serial InstServerTask, error=%d. \n",
               e.code().value()));
    InstSessionFree(line->session);
    commIfClose(line->desc);
    return static_cast<unsigned long>(e.code().value());
  }
  ACE_DEBUG((LM_DEBUG, "%t InstStartupSerialServerTask: ***** Accepting INST Requests via serial port COM%d...\n",
             static_cast<int>(port)));
  // Entered once the thread is running, so InstModbusStop finds only lines with a task to join.
  // The move passes on ownership and leaves the ModbusLine at the address its task knows.
  std::lock_guard<std::mutex> lock(gLinesLock);
  gLines.push_back(std::move(line));
  return 0;
}

void InstModbusStart(const std::atomic<bool>* ready) {
  // Comes before the port is registered, so that the first master is already checked against the
  // configured rights and not against the initial values, which let everyone write.
  ModbusWriteAccessFromSettings();
  // A failure is only logged, and the serial side is started all the same.
  if (osxRegisterPort(gModbusPort, static_cast<unsigned long>(hostenv::port(502)), InstModbusServer::NewConnection,
                      InstModbusServer::DataAvail, nullptr, InstModbusServer::ClosedConnection, nullptr) != 0) {
    ACE_ERROR((LM_ERROR, "%t INSTInit osxRegisterPort IPPORT_MODBUS_MODULELOGIN failed.\n"));
  }
  eSerialProtocol_t (*source)() = HSERProtocolSource();
  const eSerialProtocol_t protocol = source();
  // eNONESP leaves the serial ports alone; TCP has been set up by then.
  if (protocol == eNONESP) return;
  if (protocol != eMODBUS) {
    if (protocol == eWren || protocol == eFinch || protocol == eHeron) {
      const char* const modes[] = {"", "Wren", "Finch", "Heron"};
      // The text is picked by the protocol's own value, so the array must follow the values of
      // these enumerators; the condition above keeps others out.
      ACE_DEBUG((LM_DEBUG, "%t InstStartupSerialServerTask: Starting up inst server in %s mode. \n", modes[protocol]));
      HRPC_PHY kind = HRPC_PHY_UNKNOWN;
      unsigned long port = 0, speed = 0, retries = 0;
      HRPCConnectionGet(&kind, &port, &speed, &retries);
      const unsigned long rc = InstLegacySerialStart(port != 0 ? static_cast<unsigned>(port) : 1u, protocol, ready);
      if (rc != 0) {
        ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: Unable to start serial InstServerTask, error=%d. \n",
                   static_cast<int>(rc)));
        return;
      }
      ACE_DEBUG((LM_DEBUG, "%t InstStartupSerialServerTask: ***** Accepting INST Requests via serial port COM%d...\n",
                 static_cast<int>(port)));
      // Set only after a successful start, because InstModbusStop stops the legacy line by this
      // flag.
      gLegacyLine = true;
      return;
    }
    // The link protocol on the primary connection.
    HRPC_PHY kind = HRPC_PHY_UNKNOWN;
    unsigned long port = 0, speed = 0, retries = 0;
    HRPCConnectionGet(&kind, &port, &speed, &retries);
    InstStartupSerialServerTask(static_cast<unsigned>(port), static_cast<unsigned>(speed), static_cast<unsigned>(retries),
                                COMMIF_WAIT_FOREVER, false, ready);
    gInstSerialServer = true;  // stopped with the Modbus lines
    return;
  }
  modbusstart::Settings settings;
  settings.primary = IpParamsMBComPortPriGet();
  settings.secondary = IpParamsMBComPortSecGet();
  settings.lcdPort = IpParamsLCDComPortGet();
  settings.selectorPort = IpParamsStreamSelectorComPortGet();
  // The index counts from 0, so 3 stands for port 4 and 4 for port 5.
  settings.typeOfPort4 = IpParamsComportTypeGet(3);
  settings.typeOfPort5 = IpParamsComportTypeGet(4);
  modbusstart::startLines(
      settings, [ready](unsigned port, bool rts) { return InstModbusSerialStart(port, rts, ready); },
      [](bool primary, unsigned port, unsigned long rc) {
        ACE_ERROR((LM_ERROR, "%t InstSerialServerStart: Error starting %s Serial MODBUS Port on COM%d, error=%d \n",
                   primary ? "Primary" : "Secondary", static_cast<int>(port) - 1, static_cast<int>(rc)));
      });
  if (modbusstart::remoteProcedureOnPort1(settings)) {
    // The regular source answers eMODBUS at this point, but port 1 is to run the link protocol.
    // The source is therefore exchanged for the time of the start only and put back afterwards, so
    // that later questions get the configured protocol again.
    HSERProtocolSourceSet(&ospreyProtocol);
    InstStartupSerialServerTask(1, modbusstart::kPort1Speed, modbusstart::kPort1Retries, COMMIF_WAIT_FOREVER, false,
                                ready);
    HSERProtocolSourceSet(source);
    gInstSerialServer = true;
  }
}

void InstModbusStop() {
  if (gModbusPort != nullptr) osxUnregisterPort(gModbusPort);
  std::vector<std::unique_ptr<ModbusLine>> lines;
  {
    std::lock_guard<std::mutex> lock(gLinesLock);
    // The list is emptied under the lock and the lines are stopped outside it, since a join can
    // last as long as the request in progress. InstModbusSerialBreakConnection then finds no lines
    // instead of waiting for the lock.
    lines.swap(gLines);
  }
  for (auto& line : lines) stopLine(line.get());
  if (gLegacyLine) {
    InstLegacySerialStop();
    gLegacyLine = false;
  }
  if (gInstSerialServer) {
    InstSerialServerStop();
    gInstSerialServer = false;
  }
}

void InstModbusServiceInit() {
  PsRegisterParameterRoute(8004, PsParameterRoute{readTableRecord, writeTableRecord});
  // The null in place of a write function leaves this count readable only; command 8003 sets it
  // back to 0.
  PsRegisterParameterRoute(8005, PsParameterRoute{readCount<ModbusMessageCountGet>, nullptr});
  PsRegisterParameterRoute(8006, PsParameterRoute{readCount<ModbusMessageAllCountGet>, nullptr});
  PsRegisterParameterRoute(8007, PsParameterRoute{readCount<ModbusExceptionCountGet>, nullptr});
  PsRegisterParameterRoute(8008, PsParameterRoute{readCount<ModbusErrorCheckCountGet>, nullptr});
  PsRegisterParameterRoute(8012, PsParameterRoute{readCount<rowsInTable>, nullptr});
  PsRegisterCommandRoute(8001, clearTable);
  PsRegisterCommandRoute(8002, breakSerial);
  PsRegisterCommandRoute(8003, resetCounters);
  PsRegisterCommandRoute(8004, saveTable);
}

// Breaks the connections but leaves tasks and sessions in place, so connectSession opens a new one
// at a line's next request. The status is that of the last connection broken, or 0 when no line
// had one.
std::uint32_t InstModbusSerialBreakConnection() {
  std::uint32_t status = 0;
  std::lock_guard<std::mutex> lock(gLinesLock);
  for (auto& line : gLines) {
    const std::uint32_t h = line->session->hConnection.exchange(0);
    if (h == 0) continue;
    status = static_cast<std::uint32_t>(BreakConnection(h));
    ACE_DEBUG((LM_DEBUG, "%t InstModbusSerialBreakConnection: Serial Connection Broken with the INST MODBUS Session! \n"));
  }
  return status;
}

std::uint32_t ModbusMessageCountGet() { return ulModbusMessageCount; }
std::uint32_t ModbusMessageAllCountGet() { return ulModbusMessageAllCount; }
std::uint32_t ModbusExceptionCountGet() { return ulModbusExceptionCount; }
std::uint32_t ModbusErrorCheckCountGet() { return ulModbusErrorCheckCount; }
// Four separate stores, not one step: a reader in between can see some counts at 0 and others not
// yet.
void ModbusResetAllCounters() {
  ulModbusMessageCount = 0;
  ulModbusMessageAllCount = 0;
  ulModbusExceptionCount = 0;
  ulModbusErrorCheckCount = 0;
}
void ModbusIncreaseMessageCount() { ++ulModbusMessageCount; }
void ModbusIncreaseMessageAllCount() { ++ulModbusMessageAllCount; }
void ModbusIncreaseExceptionCount() { ++ulModbusExceptionCount; }
void ModbusIncreaseErrorCheckCount() { ++ulModbusErrorCheckCount; }

int ModbusConnectedClients() { return gConnectedModbusClients; }

// More clients mean longer waits, which slows the polling of each master and limits the total
// load. 2 clients give 100 ms, 3 give 250, 9 give 500, 19 give 750 and 20 give 1500.
int getModbusResponseDelay(int clients) {
  if (clients < 3) return 100;
  if (clients < 5) return 250;
  if (clients < 10) return 500;
  if (clients < 20) return 750;
  return 1500;
}

void ModbusResponseDelayOverride(int ms) { gDelayOverride = ms; }
void ModbusInactivitySet(int seconds) { gInactivitySec = seconds; }

// Gives both serial lines the same right.
void ModbusWriteAccessSet(const std::vector<std::uint32_t>& tcpWriters, bool serialWrites) {
  ModbusWriteAccessSet(tcpWriters, serialWrites, serialWrites);
}

void ModbusWriteAccessSet(const std::vector<std::uint32_t>& tcpWriters, bool primaryWrites, bool secondaryWrites,
                          bool tcpNobody) {
  std::lock_guard<std::mutex> lock(gRightsLock);
  gTcpWriters = tcpWriters;
  gTcpNobody = tcpNobody;
  gSerialWrites[0] = primaryWrites;
  gSerialWrites[1] = secondaryWrites;
}

void InstModbusPersistentDataWriterSet(void (*writer)()) { gPersistentDataWriter = writer; }

// Replaces all rights at once, so values set earlier through ModbusWriteAccessSet are lost. The
// result is logged, with the writers in dotted form, highest byte first.
void ModbusWriteAccessFromSettings() {
  const std::vector<std::uint32_t> writers = IpParamsModbusTcpWritersGet();
  const bool nobody = IpParamsModbusTcpWritersRefuseAll();
  const bool primary = IpParamsModbusSerialWriteGet(1);
  const bool secondary = IpParamsModbusSerialWriteGet(2);
  ModbusWriteAccessSet(writers, primary, secondary, nobody);
  std::string tcp;
  for (const std::uint32_t a : writers) {
    if (!tcp.empty()) tcp += ", ";
    tcp += std::to_string(a >> 24) + "." + std::to_string((a >> 16) & 0xFF) + "." + std::to_string((a >> 8) & 0xFF) +
           "." + std::to_string(a & 0xFF);
  }
  ACE_ERROR((LM_ERROR, "%t Modbus write rights: TCP masters %s; primary line %s; secondary line %s\n",
             nobody ? "none" : writers.empty() ? "every master" : tcp.c_str(), primary ? "writes" : "reads only",
             secondary ? "writes" : "reads only"));
}

bool ModbusTcpWriteAllowed(std::uint32_t ipAddress) {
  std::lock_guard<std::mutex> lock(gRightsLock);
  // The refusal of all comes before the list, because an empty list would otherwise let every
  // master write.
  if (gTcpNobody) return false;
  return gTcpWriters.empty() || std::find(gTcpWriters.begin(), gTcpWriters.end(), ipAddress) != gTcpWriters.end();
}

bool ModbusSerialWriteAllowed(bool primaryLine) { return gSerialWrites[primaryLine ? 0 : 1]; }
