// The peripheral-device sessions, their requests and the TCP 6122 callbacks.
#include <ace/Log_Msg.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>

#include "ControlCredential.h"
#include "HostEnv.h"
#include "InstServer.h"
#include "IpParams.h"
#include "LocalUserInterfaceServices.h"
#include "Pdev.h"
#include "PdevInternal.h"
#include "PlatformStatus.h"
#include "commIf.h"
#include "osxLog.h"
#include "osxNet.h"

namespace {

// Guards the session records, the ports they hold and the USB read buffer. Requests are served
// under it (reads never wait); responses are sent outside it.
std::recursive_mutex cs;
// A slot's place here plus one is also the low byte of the handle its host gets. With two records,
// a second connection can still find a free one while a host is connected, and so be told
// PDEV_STATUS_ACTIVE_ELSEWHERE in a proper reply.
xPDEV_t xPDEVSession[PDEV_SESSIONS];
// Shared by both records, so a reconnecting host gets a new handle and its old one stops matching.
std::uint32_t gHandleCounter = 0;
// Null while no listener is registered: PdevInitServices registers only then, and PdevStop sets it
// back so that the service can be started again.
osxHANDLE gPortHandle = nullptr;
PdevUsbAdapters* gUsbSource = nullptr;
// Needed beside gUsbSource because a null source is a valid choice, meaning no adapters at all.
bool gUsbSourceChosen = false;  // false: the USB-serial adapter object of the process
eSerialProtocol_t (*gProtocolSource)() = &IpParamsGetSerialProtocol;
// The adapters in use. Null is allowed and makes port 5 answer ERR_PDEV_PORT_NOT_OPEN while ports
// 1-4 keep working.
PdevUsbAdapters* objHusb = nullptr;
// Bytes taken from the USB queue but not yet handed to the host. The valid ones are the first
// iPdevbufCount, starting at index 0, and there is one buffer for the service, not one per record.
unsigned char dataBuf[32];
unsigned long iPdevbufCount = 0;

// Platform serial port of port ids 1-4.
constexpr int kPlatformPort[PDEV_SERIAL_PORTS] = {1, 3, 4, 5};

// Opens a line as 8 data bits in binary mode. The structure is value-initialised, so fields not
// set here are zero. The time-out of 0 is what lets commRead poll the line while the session lock
// is held; a longer one would hold up every other request.
unsigned long commOpen(int platformPort, unsigned long baudRate, unsigned portType, int* desc) {
  commIfDevParams_t p{};
  p.devType = eSERIAL;
  commIfSerialParams_t& s = p.u.serialParams;
  s.portNum = platformPort;
  s.timeout = 0;
  s.BaudRate = baudRate;
  s.fBinary = 1;
  s.ByteSize = 8;
  s.Parity = 0;
  s.StopBits = 0;
  s.UseRTS_Control = false;
  s.PortType = static_cast<unsigned char>(portType);
  return static_cast<unsigned long>(commIfOpen(desc, &p, "pdev_srvr"));
}
unsigned long commRead(int desc, unsigned char* buffer, unsigned long size, unsigned long* got) {
  const unsigned long rc = commIfRead(desc, buffer, size, got);
  return rc == COMMIF_ERR_TIMEOUT ? 0 : rc;  // read time-out 0: what arrived is the answer
}
unsigned long commWrite(int desc, unsigned char* data, unsigned long size, unsigned long* written) {
  return commIfWrite(desc, data, size, written);
}
unsigned long commClose(int desc) { return static_cast<unsigned long>(commIfClose(desc)); }

const PdevSerialIo kCommIfIo = {commOpen, commRead, commWrite, commClose};
// Not null at any time, as PdevSerialIoSet falls back to the default table. Open descriptors are
// closed through whichever table is current, so exchange it only while no port is open.
const PdevSerialIo* gIo = &kCommIfIo;

// Closes what the record holds; the adapters' queues stay open (they belong to the adapter object).
void closePortsLocked(xPDEV_t* s) {
  // Taken by reference so that the slot itself is marked closed. The close status is dropped, and
  // a second call finds nothing left to close.
  for (int& d : s->iCommFile) {
    if (d != PDEV_NOT_OPEN) gIo->close(d);
    d = PDEV_NOT_OPEN;
  }
  s->iUsbInDesc = PDEV_NOT_OPEN;
  s->iUsbOutDesc = PDEV_NOT_OPEN;
}

// Brings a record back to its unused state, closing its serial ports first. It only forgets
// objHrpc and does not destruct it, so a caller that owns the session must take the pointer out
// beforehand, as ClosedConnection does. The old bytes in req and res stay, with reqSize 0.
void sessionClearLocked(xPDEV_t* s) {
  closePortsLocked(s);
  s->bAllocated = false;
  s->bPersistent = false;
  s->bPdevSend = false;
  s->bNetOwned = false;
  s->objHrpc = nullptr;
  s->hConnection = 0;
  std::memset(&s->Client, 0, sizeof s->Client);
  s->ConnectionClass = s->ClientAddress = s->ConnectionStatus = 0;
  s->iPdevsbufReadIndex = 0;
  s->reqSize = 0;
  s->LineTermChar = 0;
}

// Frees a record, or, while a TCP connection holds it, ends the host's connection (its ports close)
// and cuts the socket off: the reactor then closes the connection, whose close frees the record.
// Freed under a live connection, the record could be handed to the next connection while the old one
// is still served from it.
void releaseLocked(xPDEV_t* s) {
  // No TCP connection refers to this record, so it can be reused at once.
  if (!s->bNetOwned) {
    sessionClearLocked(s);
    return;
  }
  // From here on requests with the old handle are refused and the record no longer counts as
  // active. bAllocated and bNetOwned stay set, which keeps PdevServerSessionAlloc from giving the
  // record away before ClosedConnection has run.
  s->hConnection = 0;
  s->bPdevSend = false;
  closePortsLocked(s);
  HRPCShutdown(s->objHrpc);
}

// Finds the record of the connected host. An allocated record alone is not enough: a connection
// that has not yet established itself has hConnection 0. At most one record matches, because
// PdevMsgProcess makes this check and sets the handle under one hold of the lock.
xPDEV_t* activeGetLocked() {
  for (xPDEV_t& s : xPDEVSession) {
    if (s.bAllocated && s.hConnection != 0) return &s;
  }
  return nullptr;
}

// Builds a handle from a 24-bit counter and the slot number in the low byte. The first handle,
// given to the first record, is (1 << 8) | 1 = 0x101; if the second record connects next it gets
// 0x202. The result cannot be 0, which stands for "not connected".
std::uint32_t nextHandleLocked(const xPDEV_t* s) {
  const std::uint32_t slot = static_cast<std::uint32_t>(s - xPDEVSession) + 1;
  // The mask keeps the counter within the 24 bits that survive the shift; after 0xFFFFFF it goes
  // on at 1.
  gHandleCounter = (gHandleCounter + 1) & 0x00FFFFFFu;
  if (gHandleCounter == 0) gHandleCounter = 1;
  return (gHandleCounter << 8) | slot;
}

// Hosts other than the local control address, and anyone on a serial line, present the control credential.
bool hostAllowed(const xPDEV_t* s, const unsigned char* login) {
  const bool serial = HRPCIsSerialConnection(s->objHrpc);
  // A serial line has no peer address, so 0 goes to the credential check and into the log.
  const std::uint32_t peer = serial ? 0 : HRPCIpAddressGet(s->objHrpc);
  if (!serial && peer == INSTLocalControlAddress()) return true;
  char credential[sizeof(LoginInfo::ClientPassword)];
  // The login is still the raw bytes of the request, so the password is found by its offset in
  // LoginInfo. It is copied because the next step writes to it.
  std::memcpy(credential, login + offsetof(LoginInfo, ClientPassword), sizeof credential);
  // A host may fill the whole field without a terminator; this bounds the string that check reads,
  // at the cost of the field's last character.
  credential[sizeof credential - 1] = '\0';
  const bool ok = controlcredential::check(peer, credential);
  std::memset(credential, 0, sizeof credential);
  if (!ok) ACE_ERROR((LM_ERROR, "%t PDEV: connection refused without control rights, IP[0x%x]\n", peer));
  return ok;
}

// Ports whose line another role of the settings holds.
bool heldByRole(std::uint32_t portId) {
  // The settings name platform ports, not port ids, so the id is translated before comparing: id 2
  // is compared as platform port 3.
  const std::uint32_t p = static_cast<std::uint32_t>(kPlatformPort[portId - 1]);
  // The first line also carries the serial protocol, so it is free for the host only while the
  // protocol is eNONESP.
  if (p == 1 && gProtocolSource() != eNONESP) return true;
  const std::uint32_t roles[] = {IpParamsMBComPortPriGet(), IpParamsMBComPortSecGet(),
                                 IpParamsStreamSelectorComPortGet(), IpParamsLCDComPortGet()};
  for (std::uint32_t r : roles) {
    if (r != 0 && r == p) return true;
  }
  return false;
}

// Opens one port for the record and returns 0 or an error code. For port 5 nothing is really
// opened: the record just notes the descriptors of the adapters' queues, and the baud rate plays
// no part.
std::uint32_t localSerialConstruct(xPDEV_t* s, std::uint32_t portId, std::uint32_t baudRate) {
  if (portId == PDEV_USB_PORT) {
    if (objHusb == nullptr) return ERR_PDEV_PORT_NOT_OPEN;
    // Both descriptors are fetched into locals first, so a failure of the second leaves the record
    // as it was instead of half open.
    int in = PDEV_NOT_OPEN, out = PDEV_NOT_OPEN;
    unsigned long rc = objHusb->inDescGet(&in);
    if (rc != 0) {
      ACE_DEBUG((LM_DEBUG, "PDev: Failed to get husb iCommInDesc! (0x%x)\n", static_cast<unsigned>(rc)));
      return ERR_PDEV_PORT_NOT_OPEN;
    }
    rc = objHusb->outDescGet(&out);
    if (rc != 0) {
      ACE_DEBUG((LM_DEBUG, "HRPCUSBConstruct: Failed to get husb iCommOutDesc! (0x%x)\n", static_cast<unsigned>(rc)));
      return ERR_PDEV_PORT_NOT_OPEN;
    }
    s->iUsbInDesc = in;
    s->iUsbOutDesc = out;
    return 0;
  }
  if (portId < 1 || portId > PDEV_SERIAL_PORTS) return ERR_PDEV_INVALID_PORT_ID;
  int& desc = s->iCommFile[portId - 1];
  // The line opened earlier is left alone, with the baud rate it was opened with. configurePort
  // turns this code into success.
  if (desc != PDEV_NOT_OPEN) return ERR_PDEV_PORT_ALREADY_OPEN;
  int opened = PDEV_NOT_OPEN;
  const unsigned long rc =
      gIo->open(kPlatformPort[portId - 1], baudRate, IpParamsComportTypeGet(static_cast<int>(portId)), &opened);
  // The descriptor is stored only after a successful open, so a failed one leaves the slot at
  // PDEV_NOT_OPEN and the host can try again.
  if (rc == 0 && opened >= 0) desc = opened;
  // A status of 0 with a negative descriptor is no usable port either, so it is reported as not
  // open; otherwise the status of the open goes through.
  return rc == 0 && opened < 0 ? ERR_PDEV_PORT_NOT_OPEN : static_cast<std::uint32_t>(rc);
}

// Checks the handle, then the port range, then whether another role holds the line, and opens the
// port last, so a refused request changes nothing in the record.
std::uint32_t configurePort(xPDEV_t* s, const PdevRequest& r) {
  if (r.ConnectionHandle != s->hConnection) return ERR_PDEV_INVALID_HANDLE_ID;
  if (r.PortID < 1 || r.PortID > PDEV_USB_PORT) return ERR_PDEV_INVALID_PORT_ID;
  // Port 5 is left out because it has no entry in kPlatformPort.
  if (r.PortID <= PDEV_SERIAL_PORTS && heldByRole(r.PortID)) {
    ACE_ERROR((LM_ERROR, "%t PDEV: port %d is held by another service\n", static_cast<int>(r.PortID)));
    return ERR_PDEV_PORT_ALREADY_OPEN;
  }
  if (r.PortID == 2) iFieldcase_Connected = 0;  // the host takes the field case's port over
  OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PdevConfigurePort: PortID=%d, BaudRate=%d, TermChar=%d\n",
                    static_cast<int>(r.PortID), static_cast<int>(r.BaudRate),
                    static_cast<int>(r.LineTerminationCharacter)));
  s->LineTermChar = static_cast<char>(r.LineTerminationCharacter);
  std::uint32_t status = localSerialConstruct(s, r.PortID, r.BaudRate);
  if (r.PortID == PDEV_USB_PORT) {
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t LocalSerialConstruct USB returned: ulResult=0%d\n", static_cast<int>(status)));
    std::printf("PDEV USB: Opened for read/write (Indesc=%d Outdesc =%d status=0x%lx)\n", s->iUsbInDesc,
                s->iUsbOutDesc, 0UL);
  } else {
    const int desc = s->iCommFile[r.PortID - 1];
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t LocalSerialConstruct returned: ulResult=0%d iCommfile 0x%0x\n",
                      static_cast<int>(status), desc));
    std::printf("PDEV: Opened for read/write (desc=%d status=0x%lx)\n", desc, 0UL);
  }
  std::fflush(stdout);
  // A port this record already holds stays usable: configuring it again is not a failure.
  if (status == ERR_PDEV_PORT_ALREADY_OPEN) status = 0;
  return status;
}

// Sends up to one line to an open port. The count in written is zero on each refusal, so the reply
// does not report bytes that were not sent.
std::uint32_t writeLine(xPDEV_t* s, const PdevRequest& r, std::uint32_t* written) {
  *written = 0;
  if (r.ConnectionHandle != s->hConnection) {
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PDEV: PDEV_WRITE_LINE: Invalid Handle ID\n"));
    return ERR_PDEV_INVALID_HANDLE_ID;
  }
  int desc = PDEV_NOT_OPEN;
  const bool usb = r.PortID == PDEV_USB_PORT;
  if (r.PortID >= 1 && r.PortID <= PDEV_SERIAL_PORTS) desc = s->iCommFile[r.PortID - 1];
  else if (usb) desc = s->iUsbOutDesc;
  else return ERR_PDEV_INVALID_PORT_ID;
  // The adapters can be exchanged for null while a record still holds queue descriptors, hence the
  // second test for port 5.
  if (desc == PDEV_NOT_OPEN || (usb && objHusb == nullptr)) {
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PDEV: PdevWriteline: Port Not Open\n"));
    return ERR_PDEV_PORT_NOT_OPEN;
  }
  const std::uint32_t n = r.ActualNumberCharsToWrite;
  // A line of the wrong length is refused whole, not cut: 1 to PDEV_LINE_SIZE bytes are accepted.
  // This also bounds what the write below takes from the local buffer.
  if (n == 0 || n > PDEV_LINE_SIZE) {
    OSX_LOG_DEBUG(2, (LM_DEBUG, usb ? "%t PDEV USB: PdevWriteline: No line Terminator. nbytes = %d\n"
                                    : "%t PDEV: PdevWriteline: No line Terminator. nbytes = %d\n",
                      static_cast<int>(n)));
    return ERR_PDEV_LINE_LENGTH;
  }
  // A copy, because the write of the serial table takes a pointer to non-const bytes while the
  // request is const.
  unsigned char line[PDEV_LINE_SIZE];
  std::memcpy(line, r.line, sizeof line);
  unsigned long sent = 0;
  const unsigned long rc = usb ? objHusb->write(desc, line, n, &sent) : gIo->write(desc, line, n, &sent);
  *written = static_cast<std::uint32_t>(sent > n ? n : sent);
  return static_cast<std::uint32_t>(rc);
}

// Hands out at most PDEV_LINE_SIZE bytes, which the caller's line buffer must hold. A quiet port
// gives status 0 with count 0, so the host has to poll and put longer lines together itself.
std::uint32_t readLine(xPDEV_t* s, const PdevRequest& r, unsigned char* line, std::uint32_t* count) {
  *count = 0;
  if (r.ConnectionHandle != s->hConnection) {
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PDEV: ERR_PDEV_INVALID_HANDLE_ID\n"));
    return ERR_PDEV_INVALID_HANDLE_ID;
  }
  if (r.PortID >= 1 && r.PortID <= PDEV_SERIAL_PORTS) {
    const int desc = s->iCommFile[r.PortID - 1];
    if (desc == PDEV_NOT_OPEN) {
      OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PDEV: ERR_PDEV_PORT_NOT_OPEN\n"));
      return ERR_PDEV_PORT_NOT_OPEN;
    }
    unsigned long got = 0;
    const unsigned long rc = gIo->read(desc, line, PDEV_LINE_SIZE, &got);
    *count = static_cast<std::uint32_t>(got > PDEV_LINE_SIZE ? PDEV_LINE_SIZE : got);
    return static_cast<std::uint32_t>(rc);
  }
  if (r.PortID != PDEV_USB_PORT) {
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PDEV: ERR_PDEV_INVALID_PORT_ID\n"));
    return ERR_PDEV_INVALID_PORT_ID;
  }
  if (s->iUsbInDesc == PDEV_NOT_OPEN || objHusb == nullptr) {
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PDEV USB: ERR_PDEV_PORT_NOT_OPEN\n"));
    return ERR_PDEV_PORT_NOT_OPEN;
  }
  std::uint32_t status = 0;
  // The queue is read only when nothing is left over, which keeps the bytes in order. If it
  // delivers 20 bytes, this read returns 16 and keeps 4, the next returns those 4 without touching
  // the queue, and the one after that reads the queue again.
  if (iPdevbufCount == 0) {
    unsigned long got = 0;
    status = static_cast<std::uint32_t>(objHusb->read(s->iUsbInDesc, dataBuf, sizeof dataBuf, &got));
    iPdevbufCount = got > sizeof dataBuf ? sizeof dataBuf : got;
    // A time-out only means that nothing has arrived, which the host sees as an empty line and not
    // as an error.
    if (status == COMMIF_ERR_TIMEOUT) status = 0;
  }
  // The first 16 bytes go out now, the rest at the next read.
  const unsigned long n = iPdevbufCount > PDEV_LINE_SIZE ? PDEV_LINE_SIZE : iPdevbufCount;
  std::memcpy(line, dataBuf, n);
  // Moves the remainder to the front, so that the next read again starts at index 0.
  std::memmove(dataBuf, dataBuf + n, iPdevbufCount - n);
  iPdevbufCount -= n;
  *count = static_cast<std::uint32_t>(n);
  return status;
}

// Closes one port of the connected host; the connection and its other ports stay as they are.
std::uint32_t closePort(xPDEV_t* s, const PdevRequest& r) {
  if (r.ConnectionHandle != s->hConnection) {
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PDEV: PdevClose: Invalid Handle ID.\n"));
    return ERR_PDEV_INVALID_HANDLE_ID;
  }
  std::uint32_t status = ERR_PDEV_INVALID_PORT_ID;
  if (r.PortID >= 1 && r.PortID <= PDEV_SERIAL_PORTS) {
    int& desc = s->iCommFile[r.PortID - 1];
    if (desc == PDEV_NOT_OPEN) {
      status = ERR_PDEV_PORT_NOT_OPEN;
    } else {
      status = static_cast<std::uint32_t>(gIo->close(desc));
      // Marked closed even when the close reported an error, so the port can be configured again.
      desc = PDEV_NOT_OPEN;
    }
  } else if (r.PortID == PDEV_USB_PORT) {
    s->iUsbInDesc = PDEV_NOT_OPEN;
    s->iUsbOutDesc = PDEV_NOT_OPEN;
    status = 1;  // the adapters' queues stay open
  }
  OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PDEV: commIfClose returned: ulReturn=%d.\n", static_cast<int>(status)));
  return status;
}

}  // namespace

namespace pdevinternal {

// Ends the host's connection but keeps the record allocated, so the same socket or serial line can
// establish a new one. It locks cs itself; PdevMsgProcess calls it with the lock already held,
// which works because the mutex is recursive.
void endConnection(xPDEV_t* s) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  s->hConnection = 0;
  s->bPdevSend = false;
  closePortsLocked(s);
}

}  // namespace pdevinternal

void PdevSerialIoSet(const PdevSerialIo* io) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  gIo = io != nullptr ? io : &kCommIfIo;
}

void PdevProtocolSourceSet(eSerialProtocol_t (*source)()) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  gProtocolSource = source != nullptr ? source : &IpParamsGetSerialProtocol;
}

// Takes effect at once for open sessions as well, and the choice is kept for later calls of
// PdevInitServices. Bytes buffered from the previous adapters are dropped so that they are not
// handed out as input of the new ones.
void PdevUsbAdaptersSet(PdevUsbAdapters* adapters) {
  std::lock_guard<std::recursive_mutex> lock(cs);
  gUsbSource = adapters;
  gUsbSourceChosen = true;
  objHusb = adapters;
  iPdevbufCount = 0;
}

// Returns a cleared record, or null when both are taken. The record is not yet active: that needs
// a successful PDEV_ESTABLISH_CONNECTION.
xPDEV_t* PdevServerSessionAlloc() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  for (xPDEV_t& s : xPDEVSession) {
    if (!s.bAllocated) {
      sessionClearLocked(&s);
      s.bAllocated = true;
      return &s;
    }
  }
  return nullptr;
}

// Frees the record at once, whether or not a TCP connection holds it, unlike releaseLocked. Null
// is accepted.
void PdevServerSessionFree(xPDEV_t* s) {
  if (s == nullptr) return;
  std::lock_guard<std::recursive_mutex> lock(cs);
  sessionClearLocked(s);
}

// Records without a TCP connection are free on return; those with one stay allocated until their
// socket has closed.
void PdevSessionRemove() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  ACE_DEBUG((LM_DEBUG, "%t PDEV: PdevSessionInit.\n"));
  for (xPDEV_t& s : xPDEVSession) releaseLocked(&s);
  iPdevbufCount = 0;
}

osxBOOL PdevActiveCheck() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  return activeGetLocked() != nullptr ? 1 : 0;
}

unsigned long PdevActiveIpAddressGet() {
  std::lock_guard<std::recursive_mutex> lock(cs);
  const xPDEV_t* a = activeGetLocked();
  return a != nullptr ? a->ClientAddress : 0;
}

// Decodes the request outside the lock, serves it under the lock and sends the reply after letting
// go, so a slow host does not block the other session. The caller must tell 1, where no reply was
// sent, from other non-zero values, which are send failures.
unsigned long PdevMsgProcess(xPDEV_t* s) {
  if (s == nullptr) return 1;
  PdevRequest r;
  // A negative size is taken as 0; cast directly it would become a huge length.
  if (!PdevRequestDecode(s->req, static_cast<std::size_t>(s->reqSize < 0 ? 0 : s->reqSize), r)) {
    OSX_LOG_DEBUG(1, (LM_DEBUG, "%t PdevServerTask - Unrecognized command.\n"));
    return 1;
  }
  PdevResponse out;
  // The service and sequence number are echoed so that the host can match the reply to its
  // request.
  out.hdr.ServiceID = r.hdr.ServiceID;
  out.hdr.SequenceNumber = r.hdr.SequenceNumber;
  bool connected = false;
  {
    std::lock_guard<std::recursive_mutex> lock(cs);
    switch (r.hdr.ServiceID) {
      case PDEV_ESTABLISH_CONNECTION:
        // This also refuses a host that is itself connected already: it has to break its
        // connection before it can establish another.
        if (activeGetLocked() != nullptr) {
          out.ServiceStatus = PDEV_STATUS_ACTIVE_ELSEWHERE;
          ACE_DEBUG((LM_DEBUG, "%t PDEV: PdevEstablishConnection:Active session already exists!.\n"));
        } else if (r.ConnectionHandle != 0 || !hostAllowed(s, r.Login)) {
          out.ServiceStatus = PDEV_STATUS_BAD_HANDLE;
          ACE_DEBUG((LM_DEBUG, "%t PDEV: PdevEstablishConnection:Bad Handle!.\n"));
        } else {
          HRPCLoginStore(s->Client, r.Login);
          s->ConnectionClass = r.ConnectionClass;
          s->ClientAddress = HRPCIsSerialConnection(s->objHrpc) ? 0 : HRPCIpAddressGet(s->objHrpc);
          // Setting the handle makes the record the active one. It happens under the same lock as
          // the check above, so two connections cannot both get through.
          s->hConnection = nextHandleLocked(s);
          s->bPdevSend = false;
          out.ConnectionHandle = s->hConnection;
          connected = true;
          ACE_DEBUG((LM_DEBUG, "%t PdevEstablishConnection: Handle=0x%x\n", out.ConnectionHandle));
        }
        break;
      case PDEV_BREAK_CONNECTION:
        ACE_DEBUG((LM_DEBUG, "%t PDEV: PdevBreakConnection: Request=0x%x, Current=0x%x\n", r.ConnectionHandle,
                   s->hConnection.load()));
        // Without the test for 0, a break request with handle 0 would match a record that has no
        // host.
        if (s->hConnection != 0 && r.ConnectionHandle == s->hConnection) {
          // The host is done with its lines: they are free for the next one.
          pdevinternal::endConnection(s);
          out.ServiceStatus = 0;
        } else {
          out.ServiceStatus = PDEV_STATUS_BAD_HANDLE;
        }
        s->bPdevSend = false;
        break;
      case PDEV_CONFIGURE_PORT:
        out.ServiceStatus = configurePort(s, r);
        break;
      case PDEV_WRITE_LINE:
        out.ServiceStatus = writeLine(s, r, &out.actualNumberChars);
        break;
      case PDEV_READ_LINE:
        out.ServiceStatus = readLine(s, r, out.line, &out.actualNumberChars);
        break;
      case PDEV_CLOSE:
        out.ServiceStatus = closePort(s, r);
        break;
      default:
        return 1;
    }
  }
  const std::size_t size = PdevResponseEncode(out, s->res);
  int sent = 0;
  const unsigned long rc = HRPCMsgWrite(s->objHrpc, s->res, static_cast<int>(size), &sent);
  if (connected) {
    ACE_DEBUG((LM_DEBUG, "%t Pdev: Active collection client at 0x%x.\n",
               static_cast<unsigned>(PdevActiveIpAddressGet())));
  }
  return rc;
}

// On success the record is left in aUserData, from where the other two callbacks take it. Null
// there means that the connection was refused, and DataAvail then answers -1.
void PdevServerNS::NewConnection(osxHANDLE aHandle, void*& aUserData) {
  aUserData = nullptr;
  try {
    xPDEV_t* s = PdevServerSessionAlloc();
    if (s == nullptr) {
      ACE_ERROR((LM_ERROR, "%t PdevServerNS::NewConnection: No more Peripheral Device Server Sessions available!\n"));
      return;
    }
    OSX_LOG_DEBUG(2, (LM_DEBUG, "%t PDEV: ***** Starting Network Peripheral Device Server Session\n"));
    HRPC hrpc = HRPCNetConstruct(HRPC_CONN_PDEV, aHandle, static_cast<int>(PDEV_MAX_REQUEST),
                                 static_cast<int>(PDEV_MAX_REQUEST));
    if (hrpc == nullptr) {
      ACE_ERROR((LM_ERROR,
                 "%t PdevServerNS::NewConnection: Pdev couldn't obtain HRPC session pxPdev->objHrpc == 0.\n"));
      PdevServerSessionFree(s);
      return;
    }
    {
      // Both fields change under one lock, so releaseLocked cannot meet a record marked as
      // network-owned whose session is still missing.
      std::lock_guard<std::recursive_mutex> lock(cs);
      s->objHrpc = hrpc;
      s->bNetOwned = true;
    }
    // Replies never wait for the host in the reactor thread that serves every connection.
    osxConnectionQueueReplies(aHandle, PDEV_REPLY_QUEUE_BYTES);
    aUserData = s;
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t PdevServerNS::NewConnection: std::exception %s\n", e.what()));
  }
}

// Returns 0 to keep the connection and -1 to have it closed.
long PdevServerNS::DataAvail(osxHANDLE, void*& aUserData) {
  xPDEV_t* s = static_cast<xPDEV_t*>(aUserData);
  if (s == nullptr) {
    ACE_ERROR((LM_ERROR, "%t PDEV::DataAvail: pxPdev == 0!. To Close!\n"));
    return -1;
  }
  try {
    // One read of the socket per dispatch, then the frames it completed (fair to the other connections).
    for (bool first = true;; first = false) {
      const unsigned long rc =
          first ? HRPCMsgRead(s->objHrpc, static_cast<int>(PDEV_MAX_REQUEST), s->req, &s->reqSize)
                : HRPCMsgReadBuffered(s->objHrpc, static_cast<int>(PDEV_MAX_REQUEST), s->req, &s->reqSize);
      if (rc == ERR_HRPC_TIMEOUT) return 0;  // no whole frame yet
      if (rc != 0) return -1;
      // A reply that could not be sent ends the connection: the rest is not served.
      const unsigned long sent = PdevMsgProcess(s);
      // 1 means a request that was not recognised and got no reply; the connection goes on with
      // the next frame.
      if (sent != 0 && sent != 1) return -1;
    }
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t PdevServer std::exception: %s\n", e.what()));
    return -1;
  }
}

void PdevServerNS::ClosedConnection(osxHANDLE, void*& aUserData) {
  xPDEV_t* s = static_cast<xPDEV_t*>(aUserData);
  if (s == nullptr) return;
  HRPC hrpc = nullptr;
  {
    std::lock_guard<std::recursive_mutex> lock(cs);
    // Taken out before the clear, which sets objHrpc to null. The session is then destructed
    // outside the lock, when the record no longer points to it.
    hrpc = s->objHrpc;
    sessionClearLocked(s);  // its ports close with it
  }
  HRPCDestruct(hrpc);
  aUserData = nullptr;
}

// May be called again while running: sessions and buffered USB input are reset and the adapters
// chosen anew, but the listener is registered only once.
void PdevInitServices() {
  {
    std::lock_guard<std::recursive_mutex> lock(cs);
    iPdevbufCount = 0;
    ACE_DEBUG((LM_DEBUG, "%t PDEV: PdevSessionInit.\n"));
    for (xPDEV_t& s : xPDEVSession) releaseLocked(&s);
    objHusb = gUsbSourceChosen ? gUsbSource : PdevHusbAdapters();
    if (objHusb == nullptr) {
      ACE_DEBUG((LM_DEBUG, "PdevInitServices: Failed to get HUSB session, USB functions won't work\n"));
    }
  }
  // The listener from an earlier call is still in place.
  if (gPortHandle != nullptr) return;
  if (osxRegisterPort(gPortHandle, static_cast<unsigned long>(hostenv::port(6122)), PdevServerNS::NewConnection,
                      PdevServerNS::DataAvail, nullptr, PdevServerNS::ClosedConnection, nullptr) != 0) {
    ACE_ERROR((LM_ERROR, "%t PdevInitServices osxRegisterPort failed.\n"));
  }
}

// The listener goes first and the serial server second, so that the records are released when
// neither source of requests is being served any more.
void PdevStop() {
  if (gPortHandle != nullptr) osxUnregisterPort(gPortHandle);
  gPortHandle = nullptr;
  pdevinternal::stopSerialServer();
  PdevSessionRemove();
}
