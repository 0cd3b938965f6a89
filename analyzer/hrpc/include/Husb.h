#pragma once
// The USB-serial adapters of the stream selector: up to three adapters gathered into one object that
// a session uses like one serial line. A command written to the outbound queue goes to every active
// adapter; every CR-terminated line an adapter answers arrives whole in the one inbound queue.
// Adapters are found at construction and later through hot-plug events of the device tree.
#include <string>
#include <vector>

constexpr unsigned long ERR_HUSB_NULL_OBJECT = 0x50201;
constexpr unsigned HUSB_MAX_PORTS = 3;
constexpr unsigned HUSB_PORT_NUMBER = 6;
constexpr unsigned HUSB_SERIAL_SIZE = 17;   // identifier text with its NUL
constexpr unsigned HUSB_DEVNAME_SIZE = 20;  // device node path with its NUL
constexpr unsigned HUSB_LINE_MAX = 21;      // longest answer line, CR included

// A tty of the device tree with the attributes of its parent USB device (empty when it has none).
struct HusbDevice {
  std::string devNode;
  bool usbParent = false;
  std::string idVendor;
  std::string idProduct;
  std::string serial;
};

// The device tree (libudev on the instrument, a fake or a umockdev testbed in tests).
class HusbDeviceSource {
 public:
  virtual ~HusbDeviceSource() = default;
  // The tty devices present now; false when the device tree cannot be read.
  virtual bool scan(std::vector<HusbDevice>& out) = 0;
  // Starts watching tty hot-plug events; false when no monitor can be made.
  virtual bool watch() = 0;
  // The next pending event, never waiting; false when there is none.
  virtual bool nextEvent(std::string& action, HusbDevice& device) = 0;
  // Stops watching (the detecting task ends).
  virtual void unwatch() = 0;
};
// The libudev source; one per call, owned by the caller.
HusbDeviceSource* HusbUdevSourceNew();
// The source the next construction uses; null restores libudev. The caller keeps ownership.
void HUSBDeviceSourceSet(HusbDeviceSource* source);

// Identifier text: vendor (4), product (4) and serial (at most 8), each cut to its width.
std::string HusbIdentifier(const HusbDevice& device);
// True when the identifier's first 8 characters name an accepted adapter.
bool HusbAccepted(const std::string& identifier);

struct xHUSB;

void HUSBInit();
void HUSB_Close();
// Port 6 only (else null). Shares the object while it has users, otherwise constructs it.
xHUSB* HUSBConstructMultiple(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl);
xHUSB* HUSBConstruct(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl);
// Drops one user; the last one stops the tasks and closes queues and adapters. 0 (null ignored).
unsigned long HUSBDestruct(xHUSB* husb);
unsigned long HUSBOutDescGet(xHUSB* husb, int* desc);
unsigned long HUSBInDescGet(xHUSB* husb, int* desc);
// Takes the oldest inbound line, waiting at most timeoutMs (at least 1): 0, or a comm status.
unsigned long HUSBInRead(xHUSB* husb, unsigned char* buffer, unsigned long size, unsigned long* got,
                         unsigned long timeoutMs);
void HUSBSetRTS();
void HUSBClrRTS();
// Users of the object (tests).
int HUSBUsers();

unsigned ReadUSBSerialListSize();
unsigned ReadUSBSerialMaxListSize();
bool ReadUSBSerialIsActive(unsigned slot);
char ReadUSBSerialSerialNr(unsigned slot, unsigned position);
// `out` holds HUSB_DEVNAME_SIZE bytes.
bool ReadUSBSerialDevicePath(unsigned slot, char* out);

// Detecting-task poll period and hot-plug read time-out (tests shorten them).
struct HusbTimings {
  unsigned pollMs = 250;
  unsigned flushPauseMs = 2000;
  unsigned hotplugReadTimeoutMs = 2000;
};
void HUSBTimingsSet(const HusbTimings& timings);
