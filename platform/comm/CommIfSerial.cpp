// Serial device: opens the device, applies the line settings and reads and writes through the
// port object.
#include "CommIfBackends.h"
#include "LineSettings.h"
#include "SerialPort.h"

#include "HostEnv.h"
#include "osxLog.h"

#include <ace/DEV_Addr.h>
#include <ace/DEV_Connector.h>
#include <ace/Time_Value.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <thread>

namespace {

// Pause after each discard, so that bytes still on their way can arrive and be seen by the next
// check. With kFlushRounds at 10, the pauses of one flush add up to about a second at most.
constexpr auto kFlushPause = std::chrono::milliseconds(100);
// A peer that never stops sending (an IO controller still streaming its periodic data) must not
// hold the flush for ever: it gives up after this many pauses.
constexpr int kFlushRounds = 10;

// Returns a reference into the shared descriptor table, so changes made through it last until the
// slot is used again. The index is not checked here.
commIfSerialInfo_t& serial(int fd) { return commIfDesc[fd].info.u.serialInfo; }
// Null after a close or a failed open; the read, write, close and control functions test for that
// before using the port.
osxComPort* port(int fd) { return static_cast<osxComPort*>(serial(fd).mHandle); }

}  // namespace

// aDevName must have room for COMMIF_PATH_SIZE bytes. For port 3 the number is 2, so "/dev/com2"
// goes through hostenv::path and that result is stored, cut to fit if necessary.
void getComPortDevName(unsigned long aPort, char* aDevName) {
  // COM1 and COM2 are both the first device; COM3 is com2, COM4 com3.
  const unsigned long number = aPort == 1 ? 1 : aPort - 1;
  // Large enough for any number: 8 characters of prefix, at most 20 digits for a 64-bit value and
  // the terminator make 29.
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "/dev/com%lu", number);
  std::snprintf(aDevName, COMMIF_PATH_SIZE, "%s", hostenv::path(fixed).c_str());
  std::printf("getComPortDevName(%lu) => %s\n", aPort, aDevName);
  std::fflush(stdout);
}

int commIfSerialOpen(int fd, commIfSerialParams_t* params) {
  commIfSerialInfo_t& info = serial(fd);
  info.params = *params;
  // The caller's path may fill the whole array, so the stored copy is terminated before it is
  // logged or opened as a string.
  info.params.path[COMMIF_PATH_SIZE - 1] = '\0';
  info.mHandle = nullptr;

  // These two kinds of port use the path the caller supplied. For the others the path in the
  // stored copy is replaced by a name built from the port number; the caller's record stays
  // unchanged.
  if (params->portNum == COMMIF_PORT_BY_PATH || params->portNum == COMMIF_PORT_USB) {
    OSX_LOG_DEBUG(3, (LM_DEBUG, "%t CommIfSerialOpen get portname [%s]\n", info.params.path));
  } else {
    getComPortDevName(static_cast<unsigned long>(params->portNum), info.params.path);
    OSX_LOG_DEBUG(3, (LM_DEBUG, "%T CommIfSerialOpen get portname [%s]\n", info.params.path));
  }

  auto* tty = new ACE_TTY_IO;
  ACE_DEV_Connector connector;
  // O_NOCTTY keeps the opened line from becoming the controlling terminal of the process, where
  // line events could raise signals.
  if (connector.connect(*tty, ACE_DEV_Addr(info.params.path), nullptr, ACE_Addr::sap_any, 0,
                        O_RDWR | O_NOCTTY) == -1) {
    // No port object has taken the terminal over yet, so it is deleted directly. Once comPort
    // exists, deleting that object is what closes the device.
    delete tty;
    ACE_ERROR((LM_ERROR, "%t commIfSerialOpen: Unable to open port [%s] fd[%d]\n", info.params.path, fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }

  osxComPort* comPort = nullptr;
  if (params->UseRTS_Control) {
    comPort = new osxComPortRTS_Ctrl(tty, static_cast<int>(params->BaudRate));
  } else {
    comPort = new osxComPort(tty);
  }
  comPort->init(static_cast<ComportType>(params->PortType));
  info.mHandle = comPort;
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t commIfSerialOpen: CommParamsSet [%s] fd[%d] lComport[%@] \n", info.params.path, fd,
                    static_cast<void*>(comPort)));

  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t CommParamsSet: CommParamsSet start fd[%d] lComport[%@] \n", fd,
                    static_cast<void*>(tty)));
  // Uses info.params, not the caller's record. The port object is already stored in the slot at
  // this point, so the failure branch has to remove it again.
  if (applyLineSettings(*tty, info.params) != 0) {
    ACE_DEBUG((LM_DEBUG, "%t CommParamsSet: lComport->control fails  fd[%d] \n", fd));
    ACE_DEBUG((LM_DEBUG, "%t commIfSerialOpen: Unable to set the port settings for port [%s] fd[%d] \n",
               info.params.path, fd));
    delete comPort;  // closes the device; the descriptor is released by commIfOpen
    // Without this the slot would keep a pointer to the deleted object, and a later close would
    // delete it a second time.
    info.mHandle = nullptr;
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t CommParamsSet: CommParamsSet done fd[%d] lComport[%@] \n", fd,
                    static_cast<void*>(tty)));
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t commIfSerialOpen: CommParamsSet done [%s] fd[%d] lComport[%@] \n",
                    info.params.path, fd, static_cast<void*>(comPort)));
  return OSX_OK;
}

int commIfSerialClose(int fd) {
  osxComPort* p = port(fd);
  if (p == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfSerialClose: lComport == 0  fd[%d] \n", fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  delete p;
  // Makes later calls on this descriptor take their null branch rather than use the deleted port.
  serial(fd).mHandle = nullptr;
  return OSX_OK;
}

unsigned long commIfSerialWrite(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  osxComPort* p = port(fd);
  if (p == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfSerialWrite: losxComPort == 0  fd[%d] \n", fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  std::size_t sent = 0;
  // Anything other than the full count is a failure. The bytes that did go out are still reported
  // through retCount, so a caller can tell a partial write from one that sent nothing.
  if (p->send_n(bbuf, static_cast<unsigned>(count), &sent) != static_cast<ssize_t>(count)) {
    *retCount = static_cast<unsigned long>(sent);
    ACE_DEBUG((LM_DEBUG, "%t commIfSerialWrite: write failed fd[%d] Count[%d] sent[%d] \n", fd,
               static_cast<int>(count), static_cast<int>(sent)));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  *retCount = count;
  return OSX_OK;
}

unsigned long commIfSerialRead(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  osxComPort* p = port(fd);
  if (p == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfSerialRead: losxComPort == 0  fd[%d] \n", fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  // 0xFFFFFFFF (or -1 from a caller) waits without limit.
  const unsigned long timeoutMs = serial(fd).params.timeout;
  // Splits milliseconds into seconds and microseconds: 2500 gives 2 s and 500000 us.
  ACE_Time_Value limit(static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>((timeoutMs % 1000) * 1000));
  std::size_t got = 0;
  // A null limit means no deadline. The limit object is built even then, but it is not passed on.
  int rc = p->recv_n(bbuf, static_cast<unsigned>(count), timeoutMs >= COMMIF_WAIT_FOREVER ? nullptr : &limit, &got);
  *retCount = static_cast<unsigned long>(got);
  if (*retCount != count) {
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t commIfSerialRead: *retCount [%d] != Count[%d] \n", static_cast<int>(got),
                      static_cast<int>(count)));
  }
  // Going through long keeps the sign: an rc of -1 becomes the largest unsigned long, which still
  // equals -1 when converted back. The count in retCount is set whatever the status is.
  return static_cast<unsigned long>(static_cast<long>(rc));
}

// Works like commIfSerialRead with the same stored timeout, but calls recv_some instead of recv_n,
// and a count below the requested one is not logged.
unsigned long commIfSerialReadAvailable(int fd, unsigned char* bbuf, unsigned long count, unsigned long* retCount) {
  osxComPort* p = port(fd);
  if (p == nullptr) return COMMIF_ERR_DEVICE_FAILURE;
  const unsigned long timeoutMs = serial(fd).params.timeout;
  ACE_Time_Value limit(static_cast<time_t>(timeoutMs / 1000), static_cast<suseconds_t>((timeoutMs % 1000) * 1000));
  std::size_t got = 0;
  int rc = p->recv_some(bbuf, static_cast<unsigned>(count), timeoutMs >= COMMIF_WAIT_FOREVER ? nullptr : &limit, &got);
  *retCount = static_cast<unsigned long>(got);
  return static_cast<unsigned long>(static_cast<long>(rc));
}

unsigned long commIfSerialIoctl(int fd, unsigned long cmd, void* data) {
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t commIfSerialIoctl: Start  fd[%d] cmd[%d] \n", fd, static_cast<int>(cmd)));
  osxComPort* p = port(fd);
  if (p == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfSerialIoctl: losxComPort == 0  fd[%d] \n", fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  // Tested once ahead of the switch, so every command, including the unknown ones, fails alike
  // when the port has no terminal object.
  if (p->getACE_TTY_IO() == nullptr) {
    ACE_DEBUG((LM_DEBUG, "%t commIfSerialIoctl: lComport == 0  fd[%d] \n", fd));
    return COMMIF_ERR_DEVICE_FAILURE;
  }
  switch (cmd) {
    case COMMIF_SERIAL_CLR_RTS: p->setRTS(false); return OSX_OK;
    case COMMIF_SERIAL_SET_RTS: p->setRTS(true); return OSX_OK;
    case COMMIF_SERIAL_CLR_DTR: p->setDTR(false); return OSX_OK;
    case COMMIF_SERIAL_SET_DTR: p->setDTR(true); return OSX_OK;
    case COMMIF_SERIAL_FLUSH_INPUT: {
      // Input only: bytes already written are still sent.
      const int h = p->handle();
      int waiting = 0;
      // Ends when the input queue is empty, the query fails or the rounds are used up. If nothing
      // is waiting at the start, there is no discard and no pause.
      for (int round = 0; round < kFlushRounds && ::ioctl(h, FIONREAD, &waiting) == 0 && waiting > 0; ++round) {
        ::tcflush(h, TCIFLUSH);
        std::this_thread::sleep_for(kFlushPause);
      }
      return OSX_OK;
    }
    case COMMIF_SERIAL_WAKE:
      p->wake();
      return OSX_OK;
    case COMMIF_SERIAL_SET_TIMEOUT:
      // The number travels in the pointer value, as for the message device. Both read functions
      // fetch it at their start, so it applies from the next read on.
      serial(fd).params.timeout = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(data));
      return OSX_OK;
    case COMMIF_SERIAL_GET_DTR:
    case COMMIF_SERIAL_GET_DSR: {
      if (data == nullptr) return COMMIF_ERR_DEVICE_FAILURE;
      // A result of 1 means set and a negative one means the line state could not be read. In that
      // last case 0 is stored as well, so the returned status has to be checked before the value
      // is used.
      const int line = p->modemLine(cmd == COMMIF_SERIAL_GET_DTR ? TIOCM_DTR : TIOCM_DSR);
      *static_cast<int*>(data) = line == 1 ? 1 : 0;
      return line < 0 ? COMMIF_ERR_DEVICE_FAILURE : OSX_OK;  // lines unknown: not "clear"
    }
    default:
      return COMMIF_ERR_UNKNOWN_CONTROL;
  }
}
