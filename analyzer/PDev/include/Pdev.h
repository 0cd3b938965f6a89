#pragma once
// The peripheral-device service: one host at a time uses the analyser's serial ports 1-4 and the
// USB-serial adapters (port 5) as line devices, on TCP 6122 or on the serial link line. Requests are
// served on the reactor thread (TCP) or the serial task; a read hands out what has arrived and never
// waits for more.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "IpParams.h"
#include "PdevMessages.h"
#include "hrpc.h"
#include "osxTask.h"

constexpr int PDEV_SESSIONS = 2;
constexpr int PDEV_SERIAL_PORTS = 4;
constexpr int PDEV_USB_PORT = 5;
constexpr int PDEV_NOT_OPEN = -1;
// Replies that wait for a TCP host that does not read (about a thousand): past this many bytes the
// connection is closed, so that it never holds the reactor that serves every connection.
constexpr std::size_t PDEV_REPLY_QUEUE_BYTES = 64 * 1024;

struct xPDEV_t {
  bool bAllocated = false;
  bool bPersistent = false;
  bool bPdevSend = false;
  // Held by an accepted TCP connection: only its close frees the record (and its remote-procedure session).
  bool bNetOwned = false;
  HRPC objHrpc = nullptr;
  std::atomic<std::uint32_t> hConnection{0};
  // Comm descriptors of ports 1-4 and the adapters' queues; PDEV_NOT_OPEN when not open.
  int iCommFile[PDEV_SERIAL_PORTS] = {PDEV_NOT_OPEN, PDEV_NOT_OPEN, PDEV_NOT_OPEN, PDEV_NOT_OPEN};
  int iUsbInDesc = PDEV_NOT_OPEN;
  int iUsbOutDesc = PDEV_NOT_OPEN;
  LoginInfo Client{};
  std::uint32_t ConnectionClass = 0, ClientAddress = 0, ConnectionStatus = 0;
  int iPdevsbufReadIndex = 0;
  unsigned char req[PDEV_MAX_REQUEST] = {};
  int reqSize = 0;
  unsigned char res[PDEV_MAX_RESPONSE] = {};
  char LineTermChar = 0;
};

// The USB-serial adapters as the service sees them: an inbound and an outbound queue.
class PdevUsbAdapters {
 public:
  virtual ~PdevUsbAdapters() = default;
  virtual unsigned long inDescGet(int* desc) = 0;
  virtual unsigned long outDescGet(int* desc) = 0;
  // What the inbound queue holds now, never waiting: 0 with *got bytes (0 when nothing), or a status.
  virtual unsigned long read(int inDesc, unsigned char* buffer, unsigned long size, unsigned long* got) = 0;
  virtual unsigned long write(int outDesc, const unsigned char* data, unsigned long size,
                              unsigned long* written) = 0;
};
// The adapter object PdevInitServices takes; null: port 5 answers ERR_PDEV_PORT_NOT_OPEN. Until this is
// called PdevInitServices takes the process's USB-serial adapter object (PdevHusbAdapters).
void PdevUsbAdaptersSet(PdevUsbAdapters* adapters);
// The USB-serial adapter object (port 6, 5 retries, 2000 ms, no RTS control) seen as PdevUsbAdapters;
// null when it cannot be constructed.
PdevUsbAdapters* PdevHusbAdapters();

// The serial ports 1-4 (platform ports 1, 3, 4, 5); the default table opens them through the comm
// interface with read time-out 0.
struct PdevSerialIo {
  unsigned long (*open)(int platformPort, unsigned long baudRate, unsigned portType, int* desc);
  // Hands out what has arrived (at most `size` bytes), never waiting: 0 with *got, or a status.
  unsigned long (*read)(int desc, unsigned char* buffer, unsigned long size, unsigned long* got);
  unsigned long (*write)(int desc, unsigned char* data, unsigned long size, unsigned long* written);
  unsigned long (*close)(int desc);
};
// Null restores the comm interface (fuzzing and tests bring their own).
void PdevSerialIoSet(const PdevSerialIo* io);

// Where the protocol of the first serial port comes from (null: the settings); port 1 is the host's
// only while no protocol runs there.
void PdevProtocolSourceSet(eSerialProtocol_t (*source)());

// Starts the TCP service on 6122 (ports through hostenv::port).
void PdevInitServices();
// Starts the service on the serial line of the transport's primary connection; 0 or the task's status.
unsigned long PdevSerialServerStart();
// Ends the listener and the serial task, closes every port and frees the sessions (shutdown and tests).
void PdevStop();

namespace PdevServerNS {
void NewConnection(osxHANDLE aHandle, void*& aUserData);
long DataAvail(osxHANDLE aHandle, void*& aUserData);
void ClosedConnection(osxHANDLE aHandle, void*& aUserData);
}  // namespace PdevServerNS

// Serves the request in `req` (reqSize bytes) and sends the response: the send status; 1 for an
// unknown service or a request shorter than its body (no response).
unsigned long PdevMsgProcess(xPDEV_t* session);
// Resets both session records as at start (ports they hold are closed).
void PdevSessionRemove();
osxBOOL PdevActiveCheck();
// IPv4 address (first octet most significant) of the connected host; 0 when none or on a serial line.
unsigned long PdevActiveIpAddressGet();

// Session records (serial server, fuzzing and tests).
xPDEV_t* PdevServerSessionAlloc();
void PdevServerSessionFree(xPDEV_t* session);
