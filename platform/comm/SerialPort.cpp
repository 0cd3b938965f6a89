// Serial port objects: device I/O, electrical mode, UART counters and RTS-steered transmitters.
#include "SerialPort.h"

#include "PlatformStatus.h"
#include "osxLog.h"

#include <ace/ACE.h>
#include <ace/OS_NS_unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <poll.h>
#include <sched.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <sys/ioctl.h>
#include <thread>

namespace {

// Runs a serial port on top of a TTY object and a SerialDriver. init() takes the UART counters as
// a baseline and sets the electrical mode; each receive then compares fresh counters with that
// baseline before it polls the device together with an eventfd, through which wake() can end the
// wait. The RTS-controlled port adds its own RTS settings for its lifetime and reads the line
// status register to learn whether the transmitter has emptied. Driver failures are mostly logged
// or turned into result codes.
constexpr int kMaxLineStatusReads = 100;
constexpr int kBusyChecks = 5;
constexpr auto kBusyCheckPause = std::chrono::milliseconds(10);

}  // namespace

Rs485Words rs485Words(std::uint32_t flags) {
  return Rs485Words{{
      (flags & RS485_ENABLED) ? "Enabled" : "Disabled",
      (flags & RS485_RTS_ON_SEND) ? "Active" : "Inactive",
      (flags & RS485_RTS_AFTER_SEND) ? "Active" : "Inactive",
      (flags & RS485_RX_DURING_TX) ? "Yes" : "No",
      (flags & RS485_FOUR_WIRE) ? "4-Wire" : "2-Wire",
      (flags & RS485_TERMINATED) ? "Terminated" : "Unterminated",
  }};
}

// Changes just the bits that define the mode and keeps the rest. For two-wire, ENABLED |
// RX_DURING_TX | TERMINATED becomes ENABLED | RTS_ON_SEND | TERMINATED, and the caller is told to
// zero the RTS delays. An unknown type returns false and leaves newFlags unset.
bool rs485FlagsFor(int aComportType, std::uint32_t flags, std::uint32_t& newFlags, bool& zeroDelays) {
  zeroDelays = false;
  switch (aComportType) {
    case ComportType_RS232:
      newFlags = flags & ~(RS485_ENABLED | RS485_FOUR_WIRE);
      return true;
    case ComportType_RS422:
      newFlags = (flags & ~RS485_ENABLED) | RS485_FOUR_WIRE;
      return true;
    case ComportType_RS485_2WIRE:
      newFlags = (flags & ~(RS485_RTS_AFTER_SEND | RS485_RX_DURING_TX | RS485_FOUR_WIRE)) | RS485_ENABLED |
                 RS485_RTS_ON_SEND;
      zeroDelays = true;
      return true;
    case ComportType_RS485_4WIRE:
      newFlags = flags | RS485_FOUR_WIRE | RS485_ENABLED;
      return true;
    default:
      return false;
  }
}

// Takes ownership of aComport, which the destructor closes and deletes. The driver is chosen once,
// here, so a later setSerialDriver() does not affect this port. If eventfd fails, mWake is -1 and
// the port works without wake().
osxComPort::osxComPort(ACE_TTY_IO* aComport, SerialDriver* driver)
    : mComport(aComport), mInfo(), mDriver(driver ? driver : &serialDriver()),
      mWake(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

osxComPort::~osxComPort() {
  if (mWake >= 0) ::close(mWake);
  if (mComport) {
    mComport->close();
    delete mComport;
  }
}

ACE_HANDLE osxComPort::handle() const { return mComport ? mComport->get_handle() : ACE_INVALID_HANDLE; }

// A partial write counts as failure, yet bytes_transferred still tells how much went out.
ssize_t osxComPort::send_n(const void* buf, unsigned n, std::size_t* bytes_transferred) const {
  std::size_t sent = 0;
  ssize_t rc = ACE::write_n(handle(), buf, n, &sent);
  if (bytes_transferred) *bytes_transferred = sent;
  return rc == static_cast<ssize_t>(n) ? rc : -1;
}

// Failing counters do not stop the mode from being set, but the result is then -1. A device that
// cannot report RS-485 settings also gives -1, even when ComportType_RS232 is asked for.
int osxComPort::init(ComportType aComportType) {
  int result = 0;
  if (mDriver->getCounters(handle(), mInfo) != 0) {
    ACE_ERROR((LM_ERROR, "osxComPort::init() ioctl failed: %d \n", errno));
    result = -1;
  }
  ACE_ERROR((LM_ERROR, "osxComPort::init: fd[%d] aComportType[%d]\n", handle(), static_cast<int>(aComportType)));

  ser_rs485 conf{};
  if (mDriver->getRs485(handle(), conf) == 0) {
    std::uint32_t flags = 0;
    bool zeroDelays = false;
    if (!rs485FlagsFor(aComportType, conf.flags, flags, zeroDelays)) {
      ACE_ERROR((LM_ERROR, "osxComPort::init() Unhandled aComportType [%d] \n", static_cast<int>(aComportType)));
      return -1;
    }
    conf.flags = flags;
    if (zeroDelays) {
      conf.delay_rts_before_send = 0;
      conf.delay_rts_after_send = 0;
    }
    // Read back because a driver may accept the request yet alter it; the log shows what is really
    // in force.
    ser_rs485 readBack{};
    if (mDriver->setRs485(handle(), conf) == 0 && mDriver->getRs485(handle(), readBack) == 0) {
      dumpPortSettings(readBack);
      return result;
    }
  }
  ACE_ERROR((LM_ERROR, "osxComPort::init: RS-485 not supported fd[%d]\n", handle()));
  return -1;
}

int osxComPort::recv_n(void* buf, unsigned n, const ACE_Time_Value* timeout, std::size_t* bytes_transferred) {
  return receive(buf, n, true, timeout, bytes_transferred);
}

int osxComPort::recv_some(void* buf, unsigned n, const ACE_Time_Value* timeout, std::size_t* bytes_transferred) {
  return receive(buf, n, false, timeout, bytes_transferred);
}

// With whole set it reads until n bytes have arrived, otherwise it returns after the first
// successful read. A null timeout waits without limit, and n of 0 returns 0 at once.
int osxComPort::receive(void* buf, unsigned n, bool whole, const ACE_Time_Value* timeout,
                        std::size_t* bytes_transferred) {
  checkUART();
  using Clock = std::chrono::steady_clock;
  const bool limited = timeout != nullptr;
  // One deadline covers the entire call, so bytes trickling in do not extend it. A timeout of 1 s
  // and 500000 us becomes 1500000 us from now.
  const Clock::time_point deadline =
      limited ? Clock::now() + std::chrono::microseconds(timeout->sec() * 1000000LL + timeout->usec())
              : Clock::time_point::max();
  auto* out = static_cast<unsigned char*>(buf);
  std::size_t got = 0;
  int result = 0;
  while (got < n && (whole || got == 0)) {
    int waitMs = -1;
    if (limited) {
      // Rounded up: a wait rounded down to 0 would spin through the deadline's last millisecond.
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      // poll takes a negative timeout as "wait forever", so a deadline already passed must become
      // 0.
      if (left < 0) left = 0;
      waitMs = static_cast<int>(left);
    }
    // Without an eventfd just the first entry is polled; the second keeps revents at 0, so the
    // wake test below stays valid.
    pollfd pfd[2] = {{handle(), POLLIN, 0}, {mWake, POLLIN, 0}};
    int ready = ::poll(pfd, mWake >= 0 ? 2 : 1, waitMs);
    if (ready < 0) {
      if (errno == EINTR) continue;
      result = -1;
      break;
    }
    // Tested before the data, so a wake wins and unread bytes stay in the device for the next
    // call. Reading the eventfd resets it, so several wake() calls end one receive. A wake() sent
    // while nobody is waiting ends the next receive that has to poll.
    if (ready > 0 && (pfd[1].revents & POLLIN) != 0) {
      eventfd_t woken = 0;
      ::eventfd_read(mWake, &woken);
      result = COMMIF_ERR_TIMEOUT;
      break;
    }
    if (ready == 0) {
      if (Clock::now() < deadline) continue;  // poll rounds down to whole milliseconds
      result = COMMIF_ERR_TIMEOUT;
      break;
    }
    ssize_t r = ACE_OS::read(handle(), out + got, n - got);
    // Nothing was lost, so go back to poll, which still honours the deadline.
    if (r < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (r <= 0) {  // hang-up or device error
      result = -1;
      break;
    }
    got += static_cast<std::size_t>(r);
  }
  // Set on timeout and error too, so a caller can use the part that did arrive.
  if (bytes_transferred) *bytes_transferred = got;
  return result;
}

void osxComPort::wake() {
  if (mWake >= 0) ::eventfd_write(mWake, 1);
}

void osxComPort::checkUART() {
  if (mNoCounters) return;
  serial_icounter_struct now{};
  if (mDriver->getCounters(handle(), now) != 0) {
    // ENOTTY means the device has no such counters, so they are not asked for again; other errors
    // are retried at the next receive.
    mNoCounters = errno == ENOTTY;
    if (getLogLevel() > 5) ACE_ERROR((LM_ERROR, "%t %T osxComPort::checkUART() ioctl failed: %d \n", errno));
    return;
  }
  // The counters are running totals: going from 3 to 5 logs 5 once, and the stored copy then keeps
  // it from being reported again.
  if (now.buf_overrun != mInfo.buf_overrun) {
    ACE_ERROR((LM_ERROR, "osxComPort::checkUART() buf_overrun [%d]. \n", now.buf_overrun));
  }
  if (now.overrun != mInfo.overrun) {
    ACE_ERROR((LM_ERROR, "osxComPort::checkUART() overrun [%d]. \n", now.overrun));
  }
  mInfo = now;
}

int osxComPort::getTx() const {
  serial_icounter_struct now{};
  if (mDriver->getCounters(handle(), now) != 0) {
    ACE_ERROR((LM_ERROR, "osxComPort::checkUART() ioctl failed \n"));
    return 0;
  }
  return now.tx;
}

namespace {

// Reads the lines, changes one bit and writes them back, so clearing RTS leaves DTR as it was. If
// the read fails nothing is written, since the other lines would be unknown.
void setModemBit(SerialDriver& driver, ACE_HANDLE fd, int bit, bool on) {
  int lines = 0;
  if (driver.getModemLines(fd, lines) != 0) return;
  lines = on ? (lines | bit) : (lines & ~bit);
  driver.setModemLines(fd, lines);
}

}  // namespace

void osxComPort::setRTS(bool aNewState) const { setModemBit(*mDriver, handle(), TIOCM_RTS, aNewState); }
void osxComPort::setDTR(bool aNewState) const { setModemBit(*mDriver, handle(), TIOCM_DTR, aNewState); }

// Gives 1 or 0 for the state of the line and -1 when it cannot be read, so the result must not be
// used as a plain boolean.
int osxComPort::modemLine(int aBit) const {
  int lines = 0;
  if (mDriver->getModemLines(handle(), lines) != 0) return -1;
  return (lines & aBit) ? 1 : 0;
}

void osxComPort::setHalfDuplexMode(bool) const {
  ser_rs485 conf{};
  ser_rs485 readBack{};
  if (mDriver->getRs485(handle(), conf) == 0) {
    // RTS is active while idle and inactive while sending, the reverse of what rs485FlagsFor()
    // sets for two-wire. RS485_ENABLED is left as it was found.
    conf.flags = (conf.flags & ~(RS485_RTS_ON_SEND | RS485_RX_DURING_TX)) | RS485_RTS_AFTER_SEND;
    conf.delay_rts_before_send = 0;
    conf.delay_rts_after_send = 0;
    if (mDriver->setRs485(handle(), conf) == 0 && mDriver->getRs485(handle(), readBack) == 0) {
      dumpPortSettings(readBack);
      return;
    }
  }
  ACE_ERROR((LM_ERROR, "osxComPort::setHalfDuplexMode: RS-485 not supported fd[%d]\n", handle()));
}

void osxComPort::dumpPortSettings(const ser_rs485& conf) const {
  const Rs485Words w = rs485Words(conf.flags);
  ACE_ERROR((LM_ERROR, "osxComPort::dumpPortSettings: RS-485 mode:                      %s\n", w.words[0]));
  ACE_ERROR((LM_ERROR, "osxComPort::dumpPortSettings: RTS state while transmitting:     %s\n", w.words[1]));
  ACE_ERROR((LM_ERROR, "osxComPort::dumpPortSettings: RTS state while not transmitting: %s\n", w.words[2]));
  ACE_ERROR((LM_ERROR, "osxComPort::dumpPortSettings: Receive while transmitting:       %s\n", w.words[3]));
  ACE_ERROR((LM_ERROR, "osxComPort::dumpPortSettings: 4 wire mode:                      %s\n", w.words[4]));
  ACE_ERROR((LM_ERROR, "osxComPort::dumpPortSettings: Line termination:                 %s\n", w.words[5]));
  ACE_ERROR((LM_ERROR, "osxComPort::dumpPortSettings: Leading delay:                    %d us\n",
             static_cast<int>(conf.delay_rts_before_send)));
  ACE_ERROR((LM_ERROR, "osxComPort::dumpPortSettings: Trailing delay:                   %d us\n",
             static_cast<int>(conf.delay_rts_after_send)));
}

osxComPortRTS_Ctrl::osxComPortRTS_Ctrl(ACE_TTY_IO* aComport, int nBaudrate, SerialDriver* driver)
    : osxComPort(aComport, driver), mBaudrate(nBaudrate) {
  setHalfDuplexMode(true);
}

// Runs before the base destructor closes the device, so the handle is still valid here.
osxComPortRTS_Ctrl::~osxComPortRTS_Ctrl() { setHalfDuplexMode(false); }

void osxComPortRTS_Ctrl::waitUntilBytesAreSend() const {
  const bool verbose = osxLogGate(4);
  unsigned int lsr = 0;
  if (mDriver->getLineStatus(handle(), lsr) != 0) lsr = SERIAL_LSR_TEMT;  // nothing to wait for
  if (verbose) ACE_DEBUG((LM_DEBUG, "osxComPortRTS_Ctrl TIOCSERGETLSR %T. \n"));
  // TEMT is set once the last bit has left the shift register, not merely when the buffer is
  // empty. With the read above this makes at most 100 reads, yielding in between, so the wait can
  // end with bytes still on their way.
  for (int reads = 1; !(lsr & SERIAL_LSR_TEMT) && reads < kMaxLineStatusReads; ++reads) {
    if (mDriver->getLineStatus(handle(), lsr) != 0) break;
    if (verbose) ACE_DEBUG((LM_DEBUG, "osxComPortRTS_Ctrl TIOCSERGETLSR [0x%x].getTx()[%d] \n", lsr, getTx()));
    sched_yield();
  }
  if (verbose) ACE_DEBUG((LM_DEBUG, "osxComPortRTS_Ctrl End TIOCSERGETLSR %T. \n"));
}

// Takes five samples with a 10 ms pause after each, so it lasts at least 50 ms even when the line
// is idle. One busy sample is enough for 1; a failed read does not count as busy.
int osxComPortRTS_Ctrl::DetectNotAllBytesWereSent() const {
  const bool verbose = osxLogGate(4);
  int busy = 0;
  if (verbose) ACE_DEBUG((LM_DEBUG, "osxComPortRTS_Ctrl TIOCSERGETLSR %T. \n"));
  for (int i = 0; i < kBusyChecks; ++i) {
    unsigned int lsr = 0;
    if (mDriver->getLineStatus(handle(), lsr) == 0 && !(lsr & SERIAL_LSR_TEMT)) busy = 1;
    if (verbose) ACE_DEBUG((LM_DEBUG, "osxComPortRTS_Ctrl TIOCSERGETLSR [0x%x].getTx()[%d] \n", lsr, getTx()));
    std::this_thread::sleep_for(kBusyCheckPause);
  }
  if (verbose) ACE_DEBUG((LM_DEBUG, "osxComPortRTS_Ctrl End TIOCSERGETLSR %T. \n"));
  return busy;
}
