// The serial link layer's lines: objects, port parameters, and the two link-protocol tasks.
#include "HserLine.h"
#include "HserLineInternal.h"
#include "MessageQueue.h"

#include <ace/Log_Msg.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "HserLink.h"
#include "HrpcWire.h"
#include "osxLog.h"

namespace {

constexpr unsigned long kSendQueueSize = 300000;
constexpr unsigned long kAckQueueSize = 200;
using hserline::kReadSliceMs;
using hserline::writeAll;

std::mutex gTableLock;      // logical ports
std::condition_variable gForwardDone;  // a forward outside gTableLock ended
std::mutex gConstructLock;  // construction and the last destruction
xHSER gLines[HSER_MAX_PORT + 1];
std::atomic<unsigned long> g_iNAK_retries{0};
std::atomic<unsigned> gIdleMs{10000};
std::atomic<unsigned> gAnswerMs{6000};
std::atomic<eSerialProtocol_t (*)()> gProtocolSource{&IpParamsGetSerialProtocol};
std::atomic<commIfSerialParams_t (*)(unsigned, eSerialProtocol_t, unsigned, bool)> gParamsSource{&HSERPortParams};
// A host's build sets these: the link members under gConstructLock (held by construction and
// destruction), the error sink for the tasks that read it at any time.
HserLineHooks gHooks;
std::atomic<void (*)(const char*)> gErrorSink{nullptr};

void errorLine(bool threadPrefix, const char* format, va_list args) {
  char text[1024];
  std::vsnprintf(text, sizeof text, format, args);
  if (void (*sink)(const char*) = gErrorSink.load()) {
    sink(text);
  } else if (threadPrefix) {
    ACE_ERROR((LM_ERROR, "%t %s", text));
  } else {
    ACE_ERROR((LM_ERROR, "%s", text));
  }
}

bool transmit(xHSER* l, const std::vector<unsigned char>& bytes) {
  return hserline::deviceWrite(l, bytes.data(), bytes.size());
}

void flushInput(xHSER* l) { hserline::flushInput(l); }

// Waits for the answer to `seq`: its type, or 0 on time-out or close. Foreign answers are discarded.
unsigned char awaitAnswer(xHSER* l, unsigned char seq) {
  for (;;) {
    unsigned char pair[2];
    unsigned long n = 0;
    const unsigned long rc = commIfRead(l->iCommAckQue, pair, sizeof pair, &n);
    if (l->stop) return 0;
    if (rc != 0) return 0;
    if (n == 2 && pair[1] == seq) return pair[0];
  }
}

void sendTask(xHSER* l) {
  std::vector<unsigned char> msg(HSER_MAX_BODY + 1);
  std::size_t msgLen = 0;
  unsigned char seq = 0;
  unsigned retriesLeft = l->iSndRetries;
  int state = 5;
  while (!l->stop) {
    try {
      switch (state) {
        case 0: {
          ++seq;
          commIfIoctl(l->iCommSndQue, COMMIF_MSG_SET_TIMEOUT,
                      reinterpret_cast<void*>(static_cast<std::uintptr_t>(gIdleMs.load())));
          unsigned long n = 0;
          const unsigned long rc = commIfRead(l->iCommSndQue, msg.data(), msg.size(), &n);
          if (l->stop) break;
          if (rc == COMMIF_ERR_TIMEOUT) {
            state = 5;
          } else if (rc == 0) {
            msgLen = n;
            state = n == 2 ? 7 : 3;
          }
          break;
        }
        case 3:
          if (transmit(l, hserEncodeData(seq, msg.data(), msgLen))) {
            state = 4;
          } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(kReadSliceMs));
          }
          break;
        case 4:
        case 6: {
          const unsigned char answer = awaitAnswer(l, seq);
          if (l->stop) break;
          if (answer == HSER_ACK) {
            if (state == 4) retriesLeft = l->iSndRetries;
            state = 0;
          } else if (retriesLeft < 1) {
            state = 1;
          } else {
            --retriesLeft;
            if (state == 4) {
              ++g_iNAK_retries;
              state = 3;
            } else {
              state = 5;
            }
          }
          break;
        }
        case 5:
          transmit(l, hserEncodeControl(HSER_PING, seq));
          state = 6;
          break;
        case 7:
          transmit(l, hserEncodeControl(msg[0], msg[1]));
          state = 0;
          break;
        case 1:
          l->bLinkDown = true;
          retriesLeft = l->iSndRetries;
          state = 2;
          break;
        case 2:
          commIfIoctl(l->iCommAckQue, COMMIF_MSG_FLUSH, nullptr);
          flushInput(l);
          state = 0;
          break;
        default:
          state = 0;
          break;
      }
    } catch (const std::exception& e) {
      hserline::error("HserSendTask std::exception: %s\n", e.what());
    } catch (...) {
      hserline::error("HserSendTask any exception\n");
    }
  }
}

void forward(xHSER* l, const std::vector<unsigned char>& body) {
  unsigned long status = 0;
  hserline::forwardTo(l, hrpcwire::getBE32(body.data() + 4), body.data(), body.size(), &status);
}

void receiveTask(xHSER* l) {
  HserReceiver rx;
  bool haveLast = false;
  std::vector<unsigned char> lastBody;
  unsigned long waitedMs = 0;
  bool sliced = true;  // the port reads in slices as the line opened it
  // A port that can be woken (the wake given here ends the first read at once) is read without limit
  // between frames; another keeps its slices, in which the task sees its stop.
  const bool wakeable = commIfIoctl(l->iCommPort, COMMIF_SERIAL_WAKE, nullptr) == 0;
  while (!l->stop) {
    try {
      // Between frames, or without a frame time-out, nothing is timed: the task waits on the line
      // without limit and stopTasks wakes it. Only a frame under way is read in slices.
      const bool wantSlices = !wakeable || (!rx.idle() && l->timeoutMs != COMMIF_WAIT_FOREVER);
      if (wantSlices != sliced) {
        commIfIoctl(l->iCommPort, COMMIF_SERIAL_SET_TIMEOUT,
                    reinterpret_cast<void*>(wantSlices ? kReadSliceMs : COMMIF_WAIT_FOREVER));
        sliced = wantSlices;
      }
      unsigned char byte = 0;
      unsigned long n = 0;
      const unsigned long rc = commIfRead(l->iCommPort, &byte, 1, &n);
      if (l->stop) break;
      HserReceiver::Event ev = HserReceiver::Event::None;
      if (rc != 0 || n != 1) {
        if (rc != COMMIF_ERR_TIMEOUT) std::this_thread::sleep_for(std::chrono::milliseconds(kReadSliceMs));
        if (rx.idle()) continue;
        waitedMs += kReadSliceMs;
        if (l->timeoutMs == COMMIF_WAIT_FOREVER || waitedMs < l->timeoutMs) continue;
        waitedMs = 0;
        ev = rx.timeout();
      } else {
        waitedMs = 0;
        ev = rx.feed(byte);
      }
      if (rx.takeHeard()) l->bLinkDown = false;
      switch (ev) {
        case HserReceiver::Event::Answer: {
          const unsigned char pair[2] = {rx.type(), rx.seq()};
          writeAll(l->iCommAckQue, pair, 2);
          break;
        }
        case HserReceiver::Event::Ping:
          haveLast = false;
          transmit(l, hserEncodeControl(HSER_ACK, rx.seq()));
          break;
        case HserReceiver::Event::Frame: {
          transmit(l, hserEncodeControl(HSER_ACK, rx.seq()));
          // A frame whose answer was lost comes again: answer, do not run twice. Known by its content,
          // not its sequence: that byte is outside the sum, and a spoilt one is ACKed under a number the
          // sender never waits for, so the same frame comes again under its own.
          const bool repeated = haveLast && lastBody == rx.body();
          haveLast = true;
          lastBody = rx.body();
          if (!repeated) forward(l, rx.body());
          break;
        }
        case HserReceiver::Event::NakChecksum:
          transmit(l, hserEncodeControl(HSER_NAK_CHECKSUM, rx.seq()));
          break;
        case HserReceiver::Event::NakFormat:
          transmit(l, hserEncodeControl(HSER_NAK_FORMAT, rx.seq()));
          break;
        case HserReceiver::Event::None:
          break;
      }
    } catch (const std::exception& e) {
      hserline::error("HserReceiveTask std::exception: %s\n", e.what());
    } catch (...) {
      hserline::error("HserReceiveTask any exception\n");
    }
  }
}


// Closes what a line holds and clears it; its tasks are already joined.
void releaseLine(xHSER* l) {
  if (l->iCommAckQue >= 0) commIfClose(l->iCommAckQue);
  if (l->iCommSndQue >= 0) commIfClose(l->iCommSndQue);
  if (l->iCommPort >= 0) commIfClose(l->iCommPort);
  l->iCommAckQue = l->iCommSndQue = l->iCommPort = -1;
  {
    std::lock_guard<std::mutex> lock(gTableLock);
    for (xHSER_PORT& p : l->xvPorts) p = xHSER_PORT{};
    l->iNumOpenPorts = 0;
  }
  l->iPortBusy = 0;
  l->bLinkDown = false;
  l->stop = false;
  l->iRcvState = 2;
}

void stopTasks(xHSER* l) {
  l->stop = true;
  const bool link = l->linkTasks;
  l->linkTasks = false;
  // A host's exit events end a link line's tasks at once; otherwise wake the send task from its queue
  // waits.
  if (!(link && gHooks.linkStopping != nullptr && gHooks.linkStopping())) {
    const unsigned char wake[2] = {0, 0};
    if (l->iCommSndQue >= 0) writeAll(l->iCommSndQue, wake, 1);
    if (l->iCommAckQue >= 0) writeAll(l->iCommAckQue, wake, 2);
  }
  // The receive task may wait on the line without limit.
  if (l->iCommPort >= 0) commIfIoctl(l->iCommPort, COMMIF_SERIAL_WAKE, nullptr);
  if (l->sndTask.joinable()) l->sndTask.join();
  if (l->rcvTask.joinable()) l->rcvTask.join();
  if (link && gHooks.linkJoined != nullptr) gHooks.linkJoined();
}

xHSER* constructLocked(unsigned port, unsigned retries, bool useSettings, unsigned timeoutMs, bool rtsControl) {
  xHSER* l = &gLines[port];
  const eSerialProtocol_t protocol = gProtocolSource.load()();
  commIfDevParams_t dev{};
  dev.devType = eSERIAL;
  dev.u.serialParams = gParamsSource.load()(port, protocol, timeoutMs, rtsControl);
  const commIfSerialParams_t& sp = dev.u.serialParams;
  ACE_DEBUG((LM_DEBUG,
             "%t HSERGetPortBaudRate: Port[%d], BaudRate[%d] DataBits[%d] StopBits[%d] Parity[%d] "
             "eSerialProtocol[%d]\n",
             static_cast<int>(port), static_cast<int>(sp.BaudRate), static_cast<int>(sp.ByteSize),
             static_cast<int>(sp.StopBits), static_cast<int>(sp.Parity), static_cast<int>(protocol)));
  if (commIfOpen(&l->iCommPort, &dev, "hserconstruct") != 0) {
    l->iCommPort = -1;
    return nullptr;
  }
  l->port = port;
  l->timeoutMs = timeoutMs;
  l->iSndRetries = retries;
  l->bLinkDown = false;
  l->iCommSndQue = hrpcOpenMessageQueue("hser_cmd_queue", kSendQueueSize, 0, 10000);
  l->iCommAckQue = hrpcOpenMessageQueue("hser_ack_queue", kAckQueueSize, 0, gAnswerMs.load());
  // A line whose queues are missing would take frames and never send them.
  if (l->iCommSndQue < 0 || l->iCommAckQue < 0) {
    releaseLine(l);
    return nullptr;
  }
  commIfIoctl(l->iCommPort, COMMIF_SERIAL_SET_TIMEOUT, reinterpret_cast<void*>(kReadSliceMs));
  if (!useSettings) {
    if (!hserline::startDeviceTasks(l)) {
      stopTasks(l);
      releaseLine(l);
      return nullptr;
    }
    return l;
  }
  switch (protocol) {
    case eOsprey:
      // The receive side's first flush, done before the send task's first ping: a flush that ran
      // beside it (a flush lasts while stale bytes keep coming) would throw that ping's answer away
      // and stall the new line for a whole answer wait.
      flushInput(l);
      l->linkTasks = true;
      if (gHooks.linkStarting != nullptr) gHooks.linkStarting();
      try {
        l->sndTask = std::thread(sendTask, l);
      } catch (const std::system_error& e) {
        hserline::errorPlain("Failed to start serial port send task, error=%d\n", e.code().value());
      }
      try {
        l->rcvTask = std::thread(receiveTask, l);
      } catch (const std::system_error& e) {
        hserline::errorPlain("Failed to start serial port receive task, error=%d\n", e.code().value());
        stopTasks(l);
        releaseLine(l);
        return nullptr;
      }
      break;
    case eNONESP:
      break;
    case eWren:
    case eFinch:
    case eHeron:
    case eMODBUS:
      ACE_DEBUG((LM_DEBUG, "%t HSERConstruct: protocol %d has no line tasks here\n", static_cast<int>(protocol)));
      break;
    default:
      std::printf("WARNING : HSERConstruct - No serial protocol specified.");
      std::fflush(stdout);
      break;
  }
  return l;
}

}  // namespace

namespace hserline {

void error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  errorLine(true, format, args);
  va_end(args);
}

void errorPlain(const char* format, ...) {
  va_list args;
  va_start(args, format);
  errorLine(false, format, args);
  va_end(args);
}

bool writeAll(int desc, const unsigned char* data, std::size_t n) {
  unsigned long done = 0;
  return commIfWrite(desc, const_cast<unsigned char*>(data), static_cast<unsigned long>(n), &done) == 0 && done == n;
}

bool deviceWrite(xHSER* l, const unsigned char* data, std::size_t n) {
  std::lock_guard<std::mutex> lock(l->sendLock);
  return writeAll(l->iCommPort, data, n);
}

unsigned long flushInput(xHSER* l) { return commIfIoctl(l->iCommPort, COMMIF_SERIAL_FLUSH_INPUT, nullptr); }

bool forwardTo(xHSER* l, unsigned connType, const unsigned char* data, std::size_t n, unsigned long* status) {
  *status = 0;
  xHSER_PORT* port = nullptr;
  int desc = -1;
  {
    std::lock_guard<std::mutex> lock(gTableLock);
    for (xHSER_PORT& p : l->xvPorts) {
      if (!p.fAllocated || p.ulConnType != connType) continue;
      if (p.iCommMsgForward < 0) return false;
      port = &p;
      desc = p.iCommMsgForward;
      ++p.iForwarding;
      break;
    }
  }
  if (port == nullptr) return false;
  // A full session queue waits here, without the table: other sessions still open and close ports.
  unsigned long done = 0;
  *status = commIfWrite(desc, const_cast<unsigned char*>(data), static_cast<unsigned long>(n), &done);
  {
    std::lock_guard<std::mutex> lock(gTableLock);
    --port->iForwarding;
  }
  gForwardDone.notify_all();
  return *status == 0;
}

}  // namespace hserline

void HSERInit() {}
void HSER_Close() {}

void HSERProtocolSourceSet(eSerialProtocol_t (*source)()) {
  gProtocolSource = source != nullptr ? source : &IpParamsGetSerialProtocol;
}

eSerialProtocol_t (*HSERProtocolSource())() { return gProtocolSource.load(); }

void HSERPortParamsSourceSet(commIfSerialParams_t (*source)(unsigned, eSerialProtocol_t, unsigned, bool)) {
  gParamsSource = source != nullptr ? source : &HSERPortParams;
}

void HSERLineHooksSet(const HserLineHooks& hooks) {
  std::lock_guard<std::mutex> lock(gConstructLock);
  gHooks = hooks;
  gErrorSink = hooks.error;
}

void HSERTimingsSet(const HserTimings& timings) {
  gIdleMs = timings.idleMs;
  gAnswerMs = timings.answerMs;
}

commIfSerialParams_t HSERPortParams(unsigned port, eSerialProtocol_t protocol, unsigned timeoutMs, bool rtsControl) {
  commIfSerialParams_t p{};
  p.portNum = static_cast<int>(port);
  p.timeout = timeoutMs;
  p.BaudRate = 115200;
  p.fBinary = 1;
  p.ByteSize = 8;
  p.Parity = 0;
  p.StopBits = 0;
  p.UseRTS_Control = rtsControl;
  p.PortType = 0;
  const bool role = port != 0;
  switch (protocol) {
    case eWren:
    case eFinch:
    case eHeron:
      p.BaudRate = 9600;
      break;
    case eOsprey:
    case eMODBUS:
    case eNONESP:
      if (role && (port == IpParamsMBComPortPriGet() || port == IpParamsMBComPortSecGet())) {
        if (protocol == eMODBUS) {
          p.BaudRate = IpParamsModbusSerialBaudrateGet();
          p.ByteSize = static_cast<unsigned char>(IpParamsModbusSerialDataBitsGet());
          const std::uint32_t parity = IpParamsModbusSerialParityGet();
          p.Parity = static_cast<unsigned char>(parity == 1 || parity == 2 ? parity : 0);
          p.fParity = p.Parity != 0 ? 1 : 0;
          p.StopBits = IpParamsModbusSerialStopBitsGet() == 1 ? 2 : 0;
        }
      } else if (role && port == IpParamsStreamSelectorComPortGet()) {
        p.BaudRate = 9600;
      } else if (role && port == IpParamsLCDComPortGet()) {
        p.BaudRate = 19200;
      } else if (role && (port == IpParamsFieldCaseComPortGet() || port == FieldCaseComPortGet())) {
        p.BaudRate = 9600;
      }
      if (port == 4 || port == 5) p.PortType = static_cast<unsigned char>(IpParamsComportTypeGet(static_cast<int>(port) - 1));
      break;
    default:
      break;
  }
  return p;
}

xHSER* HSERConstruct(unsigned port, unsigned /*baud*/, unsigned retries, bool useSettings, unsigned timeoutMs,
                     bool rtsControl) {
  if (port < 1 || port > HSER_MAX_PORT) return nullptr;
  std::lock_guard<std::mutex> lock(gConstructLock);
  return constructLocked(port, retries, useSettings, timeoutMs, rtsControl);
}

xHSER* HSERConstructMultiple(unsigned port, unsigned baud, unsigned retries, bool useSettings, unsigned timeoutMs,
                             bool rtsControl) {
  (void)baud;
  if (port < 1 || port > HSER_MAX_PORT) return nullptr;
  std::lock_guard<std::mutex> lock(gConstructLock);
  xHSER* l = &gLines[port];
  if (l->iPortBusy > 0) {
    ++l->iPortBusy;
    return l;
  }
  std::printf("calling HSERConstruct(%u)\n", port);
  std::fflush(stdout);
  l = constructLocked(port, retries, useSettings, timeoutMs, rtsControl);
  if (l != nullptr) l->iPortBusy = 1;
  return l;
}

unsigned long HSERDestruct(xHSER* l) {
  if (l == nullptr) return 0;
  std::lock_guard<std::mutex> lock(gConstructLock);
  if (l->iPortBusy > 1) {
    --l->iPortBusy;
    return 0;
  }
  stopTasks(l);
  releaseLine(l);
  return 0;
}

unsigned long HSEROpen(xHSER* l, unsigned connType, int fwd, xHSER_PORT** out) {
  if (l == nullptr || out == nullptr) return ERR_HSER_NULL_OBJECT;
  std::lock_guard<std::mutex> lock(gTableLock);
  for (int i = 0; i < HSER_MAX_LOGICAL_PORTS; ++i) {
    xHSER_PORT& p = l->xvPorts[i];
    if (p.fAllocated) continue;
    p = xHSER_PORT{true, static_cast<unsigned>(i), connType, fwd, l, 0};
    ++l->iNumOpenPorts;
    *out = &p;
    return 0;
  }
  // All ten taken: a session registered nowhere would never see a frame.
  *out = nullptr;
  return ERR_HSER_NULL_OBJECT;
}

unsigned long HSERClose(xHSER_PORT* p) {
  if (p == nullptr) return ERR_HSER_NULL_OBJECT;
  xHSER* l = nullptr;
  {
    std::unique_lock<std::mutex> lock(gTableLock);
    if (!p->fAllocated) return 0;
    // The owner closes its queue after this: a forward still writing to it ends first. A full queue
    // would hold that write, so what waits in it (the closing session's, never read now) is dropped.
    p->ulConnType = ~0u;  // no new forwards
    while (p->iForwarding > 0) {
      const int desc = p->iCommMsgForward;
      lock.unlock();
      commIfIoctl(desc, COMMIF_MSG_FLUSH, nullptr);
      lock.lock();
      gForwardDone.wait_for(lock, std::chrono::milliseconds(20), [p] { return p->iForwarding == 0; });
    }
    l = p->pvPhysical;
    *p = xHSER_PORT{};
    if (l != nullptr && --l->iNumOpenPorts != 0) l = nullptr;
  }
  if (l != nullptr) HSERDestruct(l);
  return 0;
}

unsigned long HSEROutDescGet(xHSER* l, int* out) {
  if (l == nullptr) return ERR_HSER_NULL_OBJECT;
  if (out != nullptr) *out = l->iCommSndQue;
  return 0;
}

bool HSERLinkDownCheck(xHSER* l) { return l != nullptr && l->bLinkDown; }

unsigned long HSER_GetNAKCount() { return g_iNAK_retries.load(); }

void setRTS(unsigned port) {
  if (port < 1 || port > HSER_MAX_PORT || gLines[port].iCommPort < 0) return;
  commIfIoctl(gLines[port].iCommPort, COMMIF_SERIAL_SET_RTS, nullptr);
}

unsigned HSERPortNumber(xHSER* l) { return l == nullptr ? 0 : l->port; }

int HSERUsers(xHSER* l) { return l == nullptr ? 0 : l->iPortBusy; }

int hrpcOpenMessageQueue(const char* name, unsigned long size, unsigned long maxMsgs, unsigned long timeoutMs) {
  commIfDevParams_t p{};
  p.devType = eMSG;
  p.u.msgParams.size = size;
  p.u.msgParams.maxMsgs = maxMsgs;
  p.u.msgParams.timeOut = timeoutMs;
  int desc = -1;
  if (commIfOpen(&desc, &p, name) != 0) return -1;
  return desc;
}
