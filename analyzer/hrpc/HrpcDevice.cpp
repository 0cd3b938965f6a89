// Device-channel sessions: their construction on a serial line or the USB adapters, and the byte
// operations of the stream-selector, LCD and field-case modules.
#include "HrpcDevice.h"

#include <ace/Log_Msg.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "HrpcFrame.h"
#include "HrpcSerialCarrier.h"
#include "HrpcTransports.h"
#include "Husb.h"
#include "commIf.h"

namespace {

// Larger than any device message: a longer one is still seen whole and refused.
constexpr std::size_t kDeviceMessageMax = 5000;

// Atomic because it may be stored while sessions are being built. Each carrier takes its copy at
// construction, so a change reaches later sessions and leaves open ones as they are.
std::atomic<unsigned long> gQueueWaitMs{HRPC_DEVICE_QUEUE_WAIT_MS};

// The USB adapters as a carrier: no frames travel there (its session counts as link down).
struct UsbCarrier {
  // The session owns this struct and frees it through release(); the descriptors stay -1 until
  // HRPCUSBConstruct has fetched both.
  xHUSB* husb = nullptr;
  int inDesc = -1;
  int outDesc = -1;
  unsigned long waitMs = gQueueWaitMs.load();

  // -1 is the "nothing yet" answer, so a frame read on a USB session ends as ERR_HRPC_TIMEOUT
  // instead of marking the link down.
  static long receive(void*, unsigned char*, std::size_t) { return -1; }
  static long send(void* ctx, const unsigned char* data, std::size_t length, std::size_t* sent) {
    auto* c = static_cast<UsbCarrier*>(ctx);
    unsigned long n = 0;
    const unsigned long rc = commIfWrite(c->outDesc, const_cast<unsigned char*>(data), length, &n);
    if (sent) *sent = n;
    return static_cast<long>(rc);
  }
  static std::uint32_t peerAddress(void*) { return 0; }
  static void shutdown(void*) {}
  // Makes HRPCMsgWrite refuse frames with ERR_HRPC_LINK_DOWN. The device calls below do not ask
  // for the link state, so they still work.
  static bool linkDown(void*) { return true; }
  // Needs a non-null husb: HRPCUSBConstruct uses a plain delete until the handle exists and this
  // function afterwards.
  static void release(void* ctx) {
    auto* c = static_cast<UsbCarrier*>(ctx);
    HUSBDestruct(c->husb);
    delete c;
  }
};

// The table's address doubles as the session's type tag: hrpcSessionContext hands out the context
// only when the session holds this very pointer, which is what makes the cast in deviceIo valid.
const HrpcTransport kUsbTransport = {"usb",
                                     HRPC_PHY_USB,
                                     UsbCarrier::receive,
                                     UsbCarrier::send,
                                     UsbCarrier::peerAddress,
                                     UsbCarrier::shutdown,
                                     UsbCarrier::linkDown};

// The session keeps its carrier as void*, and deleting through the concrete type is what runs the
// right destructor.
void releaseSerial(void* ctx) { delete static_cast<HrpcSerialCarrier*>(ctx); }

// The session's device queues: serial or USB; false for every other session.
struct DeviceIo {
  // Once deviceIo has returned true exactly one of the two pointers is set. in() and out()
  // dereference usb when serial is null, so they must not be called after a false result.
  HrpcSerialCarrier* serial = nullptr;
  UsbCarrier* usb = nullptr;
  int in() const { return serial != nullptr ? serial->inDesc() : usb->inDesc; }
  int out() const { return serial != nullptr ? serial->outDesc() : usb->outDesc; }
};

// Tries the serial tag first and USB second. A null session gives false, because
// hrpcSessionContext answers null for it. With serialOnly set, a USB session counts as no device.
bool deviceIo(HRPC s, DeviceIo& io, bool serialOnly) {
  io.serial = static_cast<HrpcSerialCarrier*>(hrpcSessionContext(s, &HrpcSerialCarrier::kTransport));
  if (io.serial != nullptr) return true;
  if (serialOnly) return false;
  io.usb = static_cast<UsbCarrier*>(hrpcSessionContext(s, &kUsbTransport));
  return io.usb != nullptr;
}

// One message of the session's input queue into `buf`; 0, ERR_HRPC_NOTHING_READ, or another status.
unsigned long readMessage(const DeviceIo& io, std::vector<unsigned char>& buf, unsigned long* n) {
  *n = 0;
  unsigned long rc = 0;
  // The serial queue waits for the time set when it was opened, while the USB read is given its
  // wait on each call.
  if (io.serial != nullptr) {
    rc = commIfRead(io.in(), buf.data(), buf.size(), n);
  } else {
    rc = HUSBInRead(io.usb->husb, buf.data(), buf.size(), n, io.usb->waitMs);
  }
  // No bytes means ERR_HRPC_NOTHING_READ whatever the status was, so a caller that sees 0 can rely
  // on *n being at least 1. A failure that still delivered bytes keeps its own status.
  if ((rc != 0 && *n == 0) || (rc == 0 && *n == 0)) return ERR_HRPC_NOTHING_READ;
  return rc;
}

// Shared by the stream-selector, LCD and field-case writes. The session lock is held from the
// carrier lookup to the queue write, so writers on one session take turns. A session without a
// suitable carrier returns 0 and nothing is written.
unsigned long writeMessage(HRPC s, const void* bytes, unsigned long length, bool serialOnly) {
  if (s == nullptr || bytes == nullptr) return ERR_HRPC_NULL_ARGUMENT;
  std::lock_guard<std::recursive_mutex> lock(hrpcSessionLock(s));
  DeviceIo io;
  if (!deviceIo(s, io, serialOnly)) return 0;
  // The message is copied into the session's write buffer: one that does not fit is refused whole.
  if (length > static_cast<unsigned long>(hrpcSessionWriteSize(s)) + HRPC_HEADER_SIZE) return ERR_HRPC_MESSAGE_TOO_LARGE;
  // commIfWrite takes a non-const pointer, so it gets a private copy and the caller's bytes stay
  // untouched.
  std::vector<unsigned char> copy(static_cast<const unsigned char*>(bytes),
                                  static_cast<const unsigned char*>(bytes) + length);
  unsigned long n = 0;
  return commIfWrite(io.out(), copy.data(), length, &n);
}

// failureText is used as the log's format string and must take exactly one unsigned argument, the
// status; null keeps a failure silent.
void flushInput(HRPC s, const char* failureText) {
  DeviceIo io;
  if (!deviceIo(s, io, false)) return;
  const unsigned long rc = commIfIoctl(io.in(), COMMIF_MSG_FLUSH, nullptr);
  if (rc != 0 && failureText != nullptr) ACE_ERROR((LM_ERROR, failureText, static_cast<unsigned>(rc)));
}

}  // namespace

HRPC HRPCSerialConstruct(HRPC_CONN type, unsigned port, unsigned /*baud*/, unsigned retries, bool useSettings,
                         unsigned timeoutMs, bool rtsControl, int readSize, int writeSize) {
  // The carrier belongs to this function until the session is made; after that HRPCDestruct frees
  // it through releaseSerial.
  auto* carrier = new HrpcSerialCarrier;
  // Frame services poll their queue; a device session waits for its device's bytes.
  const unsigned long wait = useSettings ? HrpcSerialCarrier::kPollMs : gQueueWaitMs.load();
  if (carrier->open(type, port, retries, useSettings, timeoutMs, rtsControl, readSize, wait) != 0) {
    delete carrier;
    return nullptr;
  }
  HRPC s = hrpcTransportConstructOwned(type, &HrpcSerialCarrier::kTransport, carrier, releaseSerial, readSize,
                                       writeSize);
  // A refused session never stored the carrier or its release function, so it has to be freed
  // here.
  if (s == nullptr) delete carrier;
  return s;
}

// Opens the adapter, fetches its input and output descriptors, then wraps them in a session. Every
// failure undoes what was built so far and returns null.
HRPC HRPCUSBConstruct(HRPC_CONN type, unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl,
                      int readSize, int writeSize) {
  auto* c = new UsbCarrier;
  c->husb = HUSBConstructMultiple(port, retries, timeoutMs, rtsControl);
  if (c->husb == nullptr) {
    delete c;
    return nullptr;
  }
  unsigned long rc = HUSBInDescGet(c->husb, &c->inDesc);
  // A zero status is not enough: the descriptor must also have become non-negative, since it
  // starts at -1.
  if (rc != 0 || c->inDesc < 0) {
    ACE_DEBUG((LM_DEBUG, "HRPCUSBConstruct: Failed to get husb iCommInDesc! (0x%x)\n", static_cast<unsigned>(rc)));
    UsbCarrier::release(c);
    return nullptr;
  }
  rc = HUSBOutDescGet(c->husb, &c->outDesc);
  if (rc != 0 || c->outDesc < 0) {
    ACE_DEBUG((LM_DEBUG, "HRPCUSBConstruct: Failed to get husb iCommOutDesc! (0x%x)\n", static_cast<unsigned>(rc)));
    UsbCarrier::release(c);
    return nullptr;
  }
  HRPC s = hrpcTransportConstructOwned(type, &kUsbTransport, c, UsbCarrier::release, readSize, writeSize);
  if (s == nullptr) UsbCarrier::release(c);
  return s;
}

// Zero restores the default wait rather than meaning "do not wait".
void HRPCDeviceQueueWaitSet(unsigned long milliseconds) {
  gQueueWaitMs.store(milliseconds == 0 ? HRPC_DEVICE_QUEUE_WAIT_MS : milliseconds);
}

bool HRPCIsDeviceSession(HRPC s) {
  DeviceIo io;
  return deviceIo(s, io, false);
}

unsigned long HRPCWriteStreamSelectorCommand(HRPC s, const void* command, unsigned long length) {
  return writeMessage(s, command, length, false);
}

// Takes one whole message from the queue and turns its last byte into the terminator. A reply of
// "OK" plus CR arrives as n = 3, is stored as "OK" plus NUL, and *length becomes 3, so the length
// includes the terminator.
unsigned long HRPCReadStreamSelectorResponse(HRPC s, unsigned maxSize, void* response, unsigned* length) {
  if (length != nullptr) *length = 0;
  if (s == nullptr || response == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(hrpcSessionLock(s));
  DeviceIo io;
  if (!deviceIo(s, io, false)) return 0;
  std::vector<unsigned char> buf(kDeviceMessageMax);
  unsigned long n = 0;
  const unsigned long rc = readMessage(io, buf, &n);
  if (rc != 0) return rc;
  // The caller gets status 0 with *length still 0, which is how it can tell this from a delivered
  // reply.
  if (n > maxSize) return 0;  // does not fit the caller: discarded
  std::memcpy(response, buf.data(), n);
  // n - 1 cannot wrap, because readMessage reports an empty read as an error.
  static_cast<unsigned char*>(response)[n - 1] = '\0';  // the CR becomes the text's end
  if (length != nullptr) *length = static_cast<unsigned>(n);
  return 0;
}

void HRPCTrancateStreamSelectorReceiveIO(HRPC s) {
  flushInput(s, "%t HRPCTrancateStreamSelectorReceiveIO failed. error 0x%x.\n");
}

// Serial only, like the field-case calls: on a USB session it returns 0 without sending.
unsigned long HRPCWriteLCDLine(HRPC s, const void* line, unsigned long length) {
  return writeMessage(s, line, length, true);
}

unsigned long HRPCWriteFieldCase(HRPC s, const void* bytes, unsigned long count) {
  return writeMessage(s, bytes, count, true);
}

// Consumes one queued message and stores it only if it is exactly one byte long. Longer messages
// are dropped with status 0 and *byte unchanged.
unsigned long HRPCReadFieldCaseByte(HRPC s, unsigned char* byte) {
  if (s == nullptr || byte == nullptr) return 0;
  std::lock_guard<std::recursive_mutex> lock(hrpcSessionLock(s));
  DeviceIo io;
  if (!deviceIo(s, io, true)) return 0;
  std::vector<unsigned char> buf(kDeviceMessageMax);
  unsigned long n = 0;
  const unsigned long rc = readMessage(io, buf, &n);
  if (rc != 0) return rc;
  if (n == 1) *byte = buf[0];
  return 0;
}

void HRPCFlushSerialPort(HRPC s) { flushInput(s, nullptr); }
