// The USB-serial adapter object: slots, the scan at construction, the detecting, send and receive
// tasks. One object for the process; the device tree comes through HusbDeviceSource.
#include "Husb.h"
#include "MessageQueue.h"

#include <pthread.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include "PlatformStatus.h"
#include "commIf.h"
#include "osxLog.h"
#include "osxTask.h"

namespace {

// Joins up to HUSB_MAX_PORTS serial adapters into one shared object with a queue in each
// direction. Messages on the command queue are written by the send task to every active slot, and
// each slot's receive task puts the lines it reads on the common inbound queue, from which
// HUSBInRead takes them. HUSBConstruct scans for adapters, then starts the detecting task, which
// fills and empties slots as devices come and go. Construction and teardown run under csConstruct
// and slot changes under csLayer; where both are needed, csConstruct is taken first.
constexpr char kFlush[] = "FLUSHBUFFER";
// Bounds the loop in HusbAccepted, so an entry added to the list is ignored until this number
// grows with it.
constexpr unsigned kAccepted = 2;  // entries of the list compared
constexpr char kPortSerialList[5][HUSB_SERIAL_SIZE] = {"04036001", "067b2303", "", "", ""};
constexpr unsigned long kCmdQueueSize = 300000;
constexpr unsigned long kCmdQueueTimeoutMs = 10000;
constexpr unsigned long kAckQueueSize = 300;
constexpr unsigned long kAckQueueTimeoutMs = 2000;
// Asks a slot's receive task to discard its pending input before the next read.
constexpr unsigned kRcvResync = 2;

}  // namespace

struct xHUSB;

// One adapter. fActive marks the slot as taken and also keeps its receive task running; the slot's
// contents are changed under csLayer.
struct xHUSB_PORT {
  std::atomic<bool> fActive{false};
  int iCommPort = -1;
  char cSerialNum[HUSB_SERIAL_SIZE] = {};
  char cDevName[HUSB_DEVNAME_SIZE] = {};
  // Atomic because the send task raises the request and the receive task clears it.
  std::atomic<unsigned> iRcvState{kRcvResync};
  std::thread ohRcvTask;
  xHUSB* pxhUSB = nullptr;
};

// The shared object. iPortBusy counts its users under csConstruct, and the last HUSBDestruct
// returns the object to its empty state so it can be constructed again.
struct xHUSB {
  int iPortBusy = 0;
  xHUSB_PORT xvPorts[HUSB_MAX_PORTS];
  unsigned iPortNum = 0;
  std::thread ohSndTask;
  int iCommSndQue = -1;
  int iCommAckQue = -1;
  unsigned iSndRetries = 0;
  std::atomic<bool> bLinkDown{false};
  std::thread ohDetTask;
  unsigned iNumofSerials = 0;
  unsigned iNumOpenPorts = 0;
  std::atomic<bool> stopping{false};
  std::mutex stopLock;  // with stopWake: the tasks' pauses end at once when the object stops
  std::condition_variable stopWake;
  std::unique_ptr<HusbDeviceSource> ownSource;  // the libudev source when no other was set
  HusbDeviceSource* source = nullptr;
  std::mutex inRead;  // HUSBInRead changes the inbound descriptor's time-out for its call
};

namespace {

std::once_flag gInitOnce;
// Construction and destruction; slot activation and removal (the layer's section).
std::recursive_mutex csConstruct;
std::recursive_mutex csLayer;
// Never destroyed: its tasks may still run while the process exits.
xHUSB& gHusb = *new xHUSB;
// Borrowed, not owned: it must stay alive while an object built with it exists.
HusbDeviceSource* gSource = nullptr;
HusbTimings gTimings;
unsigned gDefaultBaud = 9600;

// Copies at most size - 1 bytes and zeroes the rest, so the text always ends and no older text
// shows behind it. The size must be at least 1.
void copyCut(char* dst, std::size_t size, const std::string& src) {
  const std::size_t n = src.size() < size - 1 ? src.size() : size - 1;
  std::memcpy(dst, src.data(), n);
  std::memset(dst + n, 0, size - n);
}

commIfDevParams_t adapterParams(const char* devName, unsigned long timeoutMs, bool rts) {
  commIfDevParams_t p{};
  p.devType = eSERIAL;
  commIfSerialParams_t& s = p.u.serialParams;
  s.portNum = COMMIF_PORT_USB;
  s.timeout = timeoutMs;
  s.BaudRate = gDefaultBaud;
  s.ByteSize = 8;
  s.Parity = 0;
  s.StopBits = 0;
  s.PortType = 0;
  s.fBinary = 1;
  s.UseRTS_Control = rts;
  std::snprintf(s.path, sizeof s.path, "%s", devName);
  return p;
}

void flushInput(xHUSB_PORT* slot) {
  const unsigned long rc = commIfIoctl(slot->iCommPort, COMMIF_SERIAL_FLUSH_INPUT, nullptr);
  if (rc != 0) {
    ACE_DEBUG((LM_DEBUG, "%t HUSBReceiveTask Unable to flush receive buffer. error 0x%x\n", static_cast<unsigned>(rc)));
  }
}

// One pass: a whole CR-terminated line (at most 21 bytes) goes to the inbound queue.
void receivePass(xHUSB_PORT* slot) {
  // The flush comes before the read, so input that was waiting when the slot opened or a flush was
  // asked for is not delivered as a line.
  if (slot->iRcvState.load() == kRcvResync) {
    flushInput(slot);
    slot->iRcvState = 0;
  }
  // The extra byte leaves room for the terminator written below even when the line is full.
  unsigned char line[HUSB_LINE_MAX + 1] = {};
  unsigned long got = 0;
  commIfRead(slot->iCommPort, line, 1, &got);
  if (got != 1) return;  // time-out: nothing came
  unsigned long total = 1;
  unsigned long rc = 0;
  // Stops at a carriage return, at a full buffer, or at a read that brings no byte. A carriage
  // return as the very first byte is a line of length 1.
  while (line[total - 1] != '\r' && total < HUSB_LINE_MAX) {
    got = 0;
    rc = commIfRead(slot->iCommPort, line + total, 1, &got);
    if (got != 1) break;
    ++total;
  }
  if (line[total - 1] != '\r') {
    line[total] = 0;
    ACE_DEBUG((LM_DEBUG, "%t HUSBReceiveTask:error while loop ulReturn=%d, ulTotalBytesRead=%d msg=(%s)\n",
               static_cast<int>(rc), static_cast<int>(total), reinterpret_cast<char*>(line)));
    // The partial line is dropped together with whatever follows it, so that its tail is not taken
    // for the start of the next line.
    flushInput(slot);
    return;
  }
  unsigned long sent = 0;
  commIfWrite(slot->pxhUSB->iCommAckQue, line, total, &sent);
}

// Waits until `ms` have passed or the object stops; true when it stops.
bool pauseUnlessStopping(xHUSB* h, unsigned ms) {
  std::unique_lock<std::mutex> lock(h->stopLock);
  // The flag is tested under stopLock, and teardown raises it under the same lock, so the wake-up
  // cannot fall between the test and the wait.
  return h->stopWake.wait_for(lock, std::chrono::milliseconds(ms), [h] { return h->stopping.load(); });
}

void receiveTask(xHUSB_PORT* slot) {
  // Both flags are looked at only between passes, so a join on this task can last as long as a
  // pass and the sleep after it.
  while (slot->fActive.load() && !slot->pxhUSB->stopping.load()) {
    receivePass(slot);
    osxSleep(50);
  }
}

void sendTask(xHUSB* h) {
  std::vector<unsigned char> msg(1024);
  while (!h->stopping.load()) {
    unsigned long got = 0;
    // Time-outs, errors and empty messages all return to the loop's test of `stopping`.
    if (commIfRead(h->iCommSndQue, msg.data(), msg.size(), &got) != 0 || got == 0) continue;
    if (h->stopping.load()) break;
    // The length must match too: exactly 11 bytes, without the terminator. A longer message that
    // merely begins with the word is sent to the adapters as data.
    if (got == sizeof kFlush - 1 && std::memcmp(msg.data(), kFlush, got) == 0) {
      // Nothing is flushed here. Each receive task does it at the start of its next pass, and the
      // pause holds back the messages queued behind this one meanwhile.
      for (xHUSB_PORT& s : h->xvPorts) s.iRcvState = kRcvResync;
      pauseUnlessStopping(h, gTimings.flushPauseMs);
      continue;
    }
    for (xHUSB_PORT& s : h->xvPorts) {
      if (!s.fActive.load()) continue;
      unsigned long written = 0;
      // A failed write is only logged, so one bad adapter does not keep the message from the
      // others.
      const unsigned long rc = commIfWrite(s.iCommPort, msg.data(), got, &written);
      if (rc != 0) OSX_LOG_DEBUG(3, (LM_DEBUG, "%t HusbSend: write to %s failed 0x%x\n", s.cDevName, unsigned(rc)));
    }
  }
}

// Stops a slot: its receive task ends before its device closes. Under csLayer.
void deactivate(xHUSB* h, xHUSB_PORT& s) {
  // Clearing the flag first is what lets the join return, and the descriptor stays open until the
  // task that reads from it has ended.
  s.fActive = false;
  if (s.ohRcvTask.joinable()) s.ohRcvTask.join();
  if (s.iCommPort >= 0) commIfClose(s.iCommPort);
  s.iCommPort = -1;
  s.iRcvState = kRcvResync;
  // The count is unsigned, so the test keeps it from wrapping below zero.
  if (h->iNumOpenPorts > 0) --h->iNumOpenPorts;
}

// Opens `dev` into slot `s` and starts its receive task; false (slot left inactive) when it fails.
bool activate(xHUSB* h, xHUSB_PORT& s, const std::string& id, const std::string& devNode, unsigned long timeoutMs,
              bool rts, const char* openName) {
  // Assigning to a std::thread that is still joinable ends the process, so an earlier task of this
  // slot is joined before the new one is stored.
  if (s.ohRcvTask.joinable()) s.ohRcvTask.join();
  copyCut(s.cSerialNum, sizeof s.cSerialNum, id);
  copyCut(s.cDevName, sizeof s.cDevName, devNode);
  commIfDevParams_t p = adapterParams(s.cDevName, timeoutMs, rts);
  int desc = -1;
  const int rc = commIfOpen(&desc, &p, openName);
  if (rc != 0 || desc < 0) {
    // The identifier and device name remain in the slot after a failed open. Only fActive tells
    // whether they belong to a working adapter.
    s.iCommPort = -1;
    return false;
  }
  s.iCommPort = desc;
  s.iRcvState = kRcvResync;
  // Raised after the descriptor is stored, because the send task writes to any active slot, and
  // before the thread starts, because receiveTask would otherwise leave at once.
  s.fActive = true;
  ++h->iNumOpenPorts;
  s.ohRcvTask = std::thread(receiveTask, &s);
  return true;
}

void logDetected(const std::string& id, const std::string& devNode) {
  ACE_DEBUG((LM_DEBUG, "%t Usb serial ports detected: SN[%s] Dev[%s]!\n", id.c_str(), devNode.c_str()));
  if (id.empty()) ACE_DEBUG((LM_DEBUG, "Check USB serial number failed!\n"));
}

void addPortByDev(xHUSB* h, const std::string& id, const std::string& devNode) {
  std::lock_guard<std::recursive_mutex> lock(csLayer);
  ACE_DEBUG((LM_DEBUG, "AddPortByNode: before = %d\n", static_cast<int>(h->iNumOpenPorts)));
  if (h->iNumOpenPorts >= HUSB_MAX_PORTS) {
    ACE_DEBUG((LM_DEBUG, "HUSBAddPortByDev failed: Maximum USB serials are already attached!\n"));
  } else {
    for (unsigned i = 0; i < HUSB_MAX_PORTS; ++i) {
      xHUSB_PORT& s = h->xvPorts[i];
      // Takes the first inactive slot. If the device does not open there, the search still ends,
      // as another slot would meet the same device.
      if (s.fActive.load()) continue;
      if (activate(h, s, id, devNode, gTimings.hotplugReadTimeoutMs, false, "husbAddDev")) {
        ACE_DEBUG((LM_DEBUG, "AddPortByDev success: port [%s] slot[%d]\n", s.cDevName, static_cast<int>(i)));
      } else {
        ACE_DEBUG((LM_DEBUG, "AddPortByDev failed %d\n", static_cast<int>(i)));
      }
      break;
    }
  }
  ACE_DEBUG((LM_DEBUG, "AddPortByNode: after = %d\n", static_cast<int>(h->iNumOpenPorts)));
}

void removePortByNode(xHUSB* h, const std::string& devNode) {
  std::lock_guard<std::recursive_mutex> lock(csLayer);
  ACE_DEBUG((LM_DEBUG, "RemovePortByDev before = %d\n", static_cast<int>(h->iNumOpenPorts)));
  char cut[HUSB_DEVNAME_SIZE];
  // Cut exactly as activate() cut the stored name, so a name too long for the slot still matches.
  copyCut(cut, sizeof cut, devNode);
  bool found = false;
  for (unsigned i = 0; i < HUSB_MAX_PORTS && !found; ++i) {
    xHUSB_PORT& s = h->xvPorts[i];
    if (!s.fActive.load() || std::strcmp(s.cDevName, cut) != 0) continue;
    found = true;
    ACE_DEBUG((LM_DEBUG, "RemovePortByNode dev[%s] slot[%d]\n", s.cDevName, static_cast<int>(i)));
    deactivate(h, s);
    ACE_DEBUG((LM_DEBUG, "HUSBDetectingTask: Remove USB port : %s \n", cut));
  }
  if (!found) ACE_DEBUG((LM_DEBUG, "HUSBDetectingTask: Remove - Can't find port path in port list!  %s \n", cut));
  ACE_DEBUG((LM_DEBUG, "RemovePortByNode after = %d\n", static_cast<int>(h->iNumOpenPorts)));
}

void detectingTask(xHUSB* h) {
  ACE_DEBUG((LM_DEBUG, "HUSBDetectingTask : Beginning task !\n"));
  // Without a monitor only hot-plugging is lost; adapters opened by the first scan keep working.
  if (!h->source->watch()) {
    ACE_DEBUG((LM_DEBUG, "HUSBDetectingTask : unable to create udev!\n"));
    return;
  }
  while (!h->stopping.load()) {
    std::string action;
    HusbDevice dev;
    // Takes every event already waiting before the pause, so a burst of changes is handled in one
    // wake.
    while (!h->stopping.load() && h->source->nextEvent(action, dev)) {
      if (action == "add") {
        if (!dev.usbParent) {
          ACE_DEBUG((LM_DEBUG, "HUSBDetectingTask: Unable to find parent usb device."));
          continue;
        }
        const std::string id = HusbIdentifier(dev);
        logDetected(id, dev.devNode);
        if (!HusbAccepted(id)) {
          ACE_DEBUG((LM_DEBUG, "AddPortByNode: [%s] is not a supported VID/PID.\n", id.c_str()));
          continue;
        }
        addPortByDev(h, id, dev.devNode);
      } else if (action == "remove" && !dev.devNode.empty()) {
        removePortByNode(h, dev.devNode);
      }
    }
    pauseUnlessStopping(h, gTimings.pollMs);  // one wake per check of the device tree
  }
  h->source->unwatch();
}

// Stops every task and closes what is open; clears the object. Under csConstruct.
void teardown(xHUSB* h) {
  {
    // Holding stopLock here keeps a task from missing the change just before it starts to wait.
    std::lock_guard<std::mutex> lock(h->stopLock);
    h->stopping = true;
  }
  h->stopWake.notify_all();
  // Joined before csLayer is taken, since this task needs that lock to add or remove a port and
  // holding it here would deadlock. Once it has ended, no slot can be filled again.
  if (h->ohDetTask.joinable()) h->ohDetTask.join();
  if (h->ohSndTask.joinable()) {
    unsigned long sent = 0;
    unsigned char wake = 0;
    commIfWrite(h->iCommSndQue, &wake, 0, &sent);  // the send task sees `stopping` at once
    h->ohSndTask.join();
  }
  {
    std::lock_guard<std::recursive_mutex> lock(csLayer);
    for (xHUSB_PORT& s : h->xvPorts) {
      if (s.fActive.load() || s.iCommPort >= 0) deactivate(h, s);
      if (s.ohRcvTask.joinable()) s.ohRcvTask.join();
      std::memset(s.cSerialNum, 0, sizeof s.cSerialNum);
      std::memset(s.cDevName, 0, sizeof s.cDevName);
    }
  }
  // The queues close only after the send and receive tasks that use them have been joined.
  if (h->iCommSndQue >= 0) commIfClose(h->iCommSndQue);
  if (h->iCommAckQue >= 0) commIfClose(h->iCommAckQue);
  h->iCommSndQue = h->iCommAckQue = -1;
  h->iPortBusy = 0;
  h->iPortNum = 0;
  h->iSndRetries = 0;
  h->bLinkDown = false;
  h->iNumofSerials = 0;
  h->iNumOpenPorts = 0;
  h->source = nullptr;
  // The detecting task has already ended, so nothing still uses the source when it is freed.
  h->ownSource.reset();
  // Lowered last, when no task is left to see it. A later construction needs it false or its tasks
  // would end at once.
  h->stopping = false;
}

}  // namespace

// Joins vendor, product and the first eight characters of the serial number: 0403, 6001 and
// A1B2C3D4E5 give 04036001A1B2C3D4. Without a USB parent the result is empty, which HusbAccepted
// refuses.
std::string HusbIdentifier(const HusbDevice& d) {
  if (!d.usbParent) return std::string();
  return d.idVendor.substr(0, 4) + d.idProduct.substr(0, 4) + d.serial.substr(0, 8);
}

// Compares the vendor and product part only, so the serial number plays no role. The comparison is
// case-sensitive: 067B2303 would not match.
bool HusbAccepted(const std::string& id) {
  if (id.size() < 8) return false;
  for (unsigned i = 0; i < kAccepted; ++i) {
    if (std::strncmp(id.c_str(), kPortSerialList[i], 8) == 0) return true;
  }
  return false;
}

// Takes effect at the next construction; an object already built keeps its source. With nullptr
// the next one uses libudev.
void HUSBDeviceSourceSet(HusbDeviceSource* source) {
  std::lock_guard<std::recursive_mutex> lock(csConstruct);
  gSource = source;
}

void HUSBTimingsSet(const HusbTimings& timings) { gTimings = timings; }

void HUSBInit() {
  ACE_DEBUG((LM_DEBUG, "%t HUSBInit().\n"));
  std::call_once(gInitOnce, [] {
    // Set once for the whole process, since teardown leaves these back pointers in place.
    for (xHUSB_PORT& s : gHusb.xvPorts) s.pxhUSB = &gHusb;
    gDefaultBaud = 9600;
  });
}

void HUSB_Close() {}

xHUSB* HUSBConstructMultiple(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl) {
  if (port != HUSB_PORT_NUMBER) {
    ACE_DEBUG((LM_DEBUG, "Invalid USB port = %d\n", static_cast<int>(port)));
    return nullptr;
  }
  HUSBInit();
  std::lock_guard<std::recursive_mutex> lock(csConstruct);
  if (gHusb.iPortBusy > 0) {
    // Later users share the object as it is: their retries, time-out and RTS choice are ignored.
    // Each of them owes one HUSBDestruct.
    ++gHusb.iPortBusy;
    return &gHusb;
  }
  ACE_DEBUG((LM_DEBUG, "calling HUSBConstruct(%d) trycount(%d), timeout(%d)\n", static_cast<int>(port),
             static_cast<int>(retries), static_cast<int>(timeoutMs)));
  // HUSBConstruct takes csConstruct again, which works because the mutex is recursive.
  xHUSB* h = HUSBConstruct(port, retries, timeoutMs, rtsControl);
  if (h != nullptr) h->iPortBusy = 1;
  return h;
}

xHUSB* HUSBConstruct(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl) {
  if (port != HUSB_PORT_NUMBER) {
    ACE_DEBUG((LM_DEBUG, "Invalid USB port = %d\n", static_cast<int>(port)));
    return nullptr;
  }
  HUSBInit();
  std::lock_guard<std::recursive_mutex> lock(csConstruct);  // held to the end on every path
  xHUSB* h = &gHusb;
  if (h->iPortBusy > 0) return h;
  h->iNumofSerials = kAccepted;
  h->iNumOpenPorts = 0;
  h->iPortNum = port;
  if (gSource != nullptr) {
    h->source = gSource;
  } else {
    h->ownSource.reset(HusbUdevSourceNew());
    h->source = h->ownSource.get();
  }

  ACE_DEBUG((LM_DEBUG, "USB Initial Scan!\n"));
  std::vector<HusbDevice> devices;
  if (!h->source->scan(devices)) {
    ACE_DEBUG((LM_DEBUG, "Failed to create udev!\n"));
    // A failed scan is not fatal. The object starts with no adapters and the detecting task can
    // still add some.
    devices.clear();
  }
  struct Kept {
    std::string id;
    std::string devNode;
  };
  std::vector<Kept> kept;
  for (const HusbDevice& d : devices) {
    // Accepted adapters beyond the number of slots are left out.
    if (kept.size() >= HUSB_MAX_PORTS) break;
    if (!d.usbParent) continue;
    const std::string id = HusbIdentifier(d);
    logDetected(id, d.devNode);
    if (HusbAccepted(id)) kept.push_back({id, d.devNode});
  }
  ACE_DEBUG((LM_DEBUG, "Current USB tty detected = %d\n", static_cast<int>(kept.size())));

  {
    std::lock_guard<std::recursive_mutex> layer(csLayer);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      // The slot follows the order of the scan, so an adapter that fails to open leaves a gap
      // rather than moving the later ones up.
      xHUSB_PORT& s = h->xvPorts[i];
      // An adapter that does not open stays inactive: a later hot-plug event can take the slot.
      const bool ok = activate(h, s, kept[i].id, kept[i].devNode, timeoutMs, rtsControl, "husbconstruct");
      ACE_DEBUG((LM_DEBUG, "open usb port %d, serial %s, DevName %s, error=%d\n", static_cast<int>(i), s.cSerialNum,
                 s.cDevName, ok ? 0 : 1));
    }
  }

  h->iCommSndQue = hrpcOpenMessageQueue("husb_cmd_queue", kCmdQueueSize, 0, kCmdQueueTimeoutMs);
  h->iCommAckQue = hrpcOpenMessageQueue("husb_ack_queue", kAckQueueSize, 0, kAckQueueTimeoutMs);
  if (h->iCommSndQue < 0 || h->iCommAckQue < 0) {
    ACE_DEBUG((LM_DEBUG, "Failed to start serial port's tasks, error=%d\n", COMMIF_ERR_QUEUE_CREATE));
    // Also stops the receive tasks started above and closes the queue that did open, so a failed
    // construction leaves the object empty.
    teardown(h);
    return nullptr;
  }
  h->iSndRetries = retries;
  h->bLinkDown = false;

  ACE_DEBUG((LM_DEBUG, "Starting HusbStreamSelector Detecting Task\n"));
  // The detecting and send tasks start last, when the source and both queues they use are in
  // place.
  h->ohDetTask = std::thread(detectingTask, h);
  pthread_setname_np(h->ohDetTask.native_handle(), "HusbDetect");
  ACE_DEBUG((LM_DEBUG, "Starting HusbStreamSelector Send Task\n"));
  h->ohSndTask = std::thread(sendTask, h);
  return h;
}

unsigned long HUSBDestruct(xHUSB* husb) {
  if (husb == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(csConstruct);
  if (husb->iPortBusy <= 0) return 0;
  // Only the last user stops the tasks; earlier calls just lower the count.
  if (--husb->iPortBusy == 0) teardown(husb);
  return 0;
}

unsigned long HUSBOutDescGet(xHUSB* husb, int* desc) {
  if (husb == nullptr) return ERR_HUSB_NULL_OBJECT;
  if (desc != nullptr) *desc = husb->iCommSndQue;
  return 0;
}

unsigned long HUSBInDescGet(xHUSB* husb, int* desc) {
  if (husb == nullptr) return ERR_HUSB_NULL_OBJECT;
  if (desc != nullptr) *desc = husb->iCommAckQue;
  return 0;
}

unsigned long HUSBInRead(xHUSB* husb, unsigned char* buffer, unsigned long size, unsigned long* got,
                         unsigned long timeoutMs) {
  if (husb == nullptr) return ERR_HUSB_NULL_OBJECT;
  std::lock_guard<std::mutex> lock(husb->inRead);
  // A requested wait of 0 is passed on as 1.
  const unsigned long wait = timeoutMs == 0 ? 1 : timeoutMs;
  commIfIoctl(husb->iCommAckQue, COMMIF_MSG_SET_TIMEOUT, reinterpret_cast<void*>(static_cast<std::uintptr_t>(wait)));
  const unsigned long rc = commIfRead(husb->iCommAckQue, buffer, size, got);
  // The inbound descriptor is also handed out by HUSBInDescGet, so its usual time-out is put back
  // for those who read it directly. The result returned is that of the read alone.
  commIfIoctl(husb->iCommAckQue, COMMIF_MSG_SET_TIMEOUT,
              reinterpret_cast<void*>(static_cast<std::uintptr_t>(kAckQueueTimeoutMs)));
  return rc;
}

namespace {
void rtsAll(unsigned long control) {
  // With csLayer held, a slot cannot be closed between the test of fActive and the call on its
  // descriptor.
  std::lock_guard<std::recursive_mutex> lock(csLayer);
  for (xHUSB_PORT& s : gHusb.xvPorts) {
    if (s.fActive.load()) commIfIoctl(s.iCommPort, control, nullptr);
  }
}
}  // namespace

void HUSBSetRTS() { rtsAll(COMMIF_SERIAL_SET_RTS); }
void HUSBClrRTS() { rtsAll(COMMIF_SERIAL_CLR_RTS); }

int HUSBUsers() {
  std::lock_guard<std::recursive_mutex> lock(csConstruct);
  return gHusb.iPortBusy;
}

// Counts without csLayer, so the result may be out of date as soon as a device comes or goes.
unsigned ReadUSBSerialListSize() {
  unsigned n = 0;
  for (const xHUSB_PORT& s : gHusb.xvPorts) n += s.fActive.load() ? 1 : 0;
  return n;
}

unsigned ReadUSBSerialMaxListSize() { return HUSB_MAX_PORTS; }

bool ReadUSBSerialIsActive(unsigned slot) { return slot < HUSB_MAX_PORTS && gHusb.xvPorts[slot].fActive.load(); }

char ReadUSBSerialSerialNr(unsigned slot, unsigned position) {
  // Outside the arrays the answer is 0, the same as for a position past the end of a shorter
  // identifier.
  if (slot >= HUSB_MAX_PORTS || position >= HUSB_SERIAL_SIZE) return 0;
  std::lock_guard<std::recursive_mutex> lock(csLayer);
  return gHusb.xvPorts[slot].cSerialNum[position];
}

bool ReadUSBSerialDevicePath(unsigned slot, char* out) {
  if (slot >= HUSB_MAX_PORTS || out == nullptr) return false;
  std::lock_guard<std::recursive_mutex> lock(csLayer);
  // Copies the full array, so `out` must hold HUSB_DEVNAME_SIZE bytes. An inactive slot also
  // succeeds and may still show its last device; ReadUSBSerialIsActive tells the difference.
  std::memcpy(out, gHusb.xvPorts[slot].cDevName, HUSB_DEVNAME_SIZE);
  return true;
}
