// Serial device on a POSIX terminal. Port n is the device ANALYZER_COM<n> names, else /dev/ttyS<n-1>.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "PortDevices.h"

namespace clientport {

using detail::Descriptor;

namespace {

constexpr int kWriteLimitMs = 6000;
// A read waiting for bytes looks at the receive task's exit event this often.
constexpr int kExitPollMs = 10;

speed_t speedOf(unsigned long baud) {
  switch (baud) {
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    case 230400: return B230400;
    default: return B0;
  }
}

tcflag_t byteSizeOf(unsigned char bits) {
  switch (bits) {
    case 5: return CS5;
    case 6: return CS6;
    case 7: return CS7;
    default: return CS8;
  }
}

}  // namespace

bool serialTermios(const commIfSerialParams_t& s, termios* tio) {
  ::cfmakeraw(tio);
  const speed_t speed = speedOf(s.BaudRate);
  if (speed == B0) return false;
  ::cfsetispeed(tio, speed);
  ::cfsetospeed(tio, speed);
  tio->c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
  tio->c_cflag |= CLOCAL | CREAD | byteSizeOf(s.ByteSize);
  switch (s.Parity) {
    case 0: break;
    case 1: tio->c_cflag |= PARENB | PARODD; break;
    case 2: tio->c_cflag |= PARENB; break;
    case 3: tio->c_cflag |= PARENB | PARODD | CMSPAR; break;
    default: tio->c_cflag |= PARENB | CMSPAR; break;
  }
  if (s.StopBits != 0) tio->c_cflag |= CSTOPB;
  if (s.fParity) tio->c_iflag |= INPCK;
  if (s.fOutxCtsFlow) tio->c_cflag |= CRTSCTS;
  if (s.fOutX) tio->c_iflag |= IXON;
  if (s.fInX) tio->c_iflag |= IXOFF;
  tio->c_cc[VSTART] = static_cast<cc_t>(s.XonChar);
  tio->c_cc[VSTOP] = static_cast<cc_t>(s.XoffChar);
  tio->c_cc[VMIN] = 0;
  tio->c_cc[VTIME] = 0;
  return true;
}

namespace {

// The control block: baud, the flag word and the six byte values.
unsigned long applySettings(int fd, const commIfSerialParams_t& s) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return static_cast<unsigned long>(errno);
  if (!serialTermios(s, &tio)) return EINVAL;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return static_cast<unsigned long>(errno);
  return 0;
}

unsigned long serialOpen(Descriptor& d, commIfDevParams_t& p, const char*) {
  d.serial = p.u.serialParams;
  d.timeOut = d.serial.timeout;
  const std::string path = serialDevicePath(d.serial.portNum);
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return static_cast<unsigned long>(errno);
  // Not shared: a second opener of the line is refused.
  if (::ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
    const int err = errno;
    ::close(fd);
    return static_cast<unsigned long>(err);
  }
  if (const unsigned long rc = applySettings(fd, d.serial)) {
    ::close(fd);
    return rc;
  }
  d.fd = fd;
  return 0;
}

unsigned long serialClose(Descriptor& d) {
  ::close(d.fd);
  return 0;
}

int remainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

unsigned long serialWrite(Descriptor& d, const unsigned char* buf, unsigned long count, unsigned long* written) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWriteLimitMs);
  unsigned long done = 0;
  while (done < count) {
    const ssize_t n = ::write(d.fd, buf + done, count - done);
    if (n > 0) {
      done += static_cast<unsigned long>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) {
      *written = done;
      return static_cast<unsigned long>(errno);
    }
    const int left = remainingMs(deadline);
    if (left == 0) {
      *written = done;
      return COMMIF_ERR_TIMEOUT;
    }
    pollfd pfd{d.fd, POLLOUT, 0};
    ::poll(&pfd, 1, left);
  }
  *written = done;
  return 0;
}

// Exactly `size` bytes within the read time-out: 0 all of them (or the receive task's exit event),
// 10011 some but fewer, 1 none.
unsigned long serialRead(Descriptor& d, unsigned char* buf, unsigned long size, unsigned long* read) {
  const bool forever = d.timeOut == COMMIF_WAIT_FOREVER;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(forever ? 0 : d.timeOut);
  unsigned long done = 0;
  while (done < size) {
    const ssize_t n = ::read(d.fd, buf + done, size - done);
    if (n > 0) {
      done += static_cast<unsigned long>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR && errno != EIO) {
      *read = done;
      return static_cast<unsigned long>(errno);
    }
    if (linkReceiveExitSet()) {
      *read = done;
      return 0;
    }
    const int left = forever ? kExitPollMs : remainingMs(deadline);
    if (left == 0) {
      *read = done;
      return done > 0 ? static_cast<unsigned long>(COMMIF_ERR_TIMEOUT) : 1UL;
    }
    pollfd pfd{d.fd, POLLIN, 0};
    // A pty without a peer reports POLLHUP at once; sleep the slice instead of spinning.
    if (::poll(&pfd, 1, left < kExitPollMs ? left : kExitPollMs) > 0 && (pfd.revents & POLLIN) == 0) {
      ::usleep(static_cast<useconds_t>((left < kExitPollMs ? left : kExitPollMs) * 1000));
    }
  }
  *read = done;
  return 0;
}

unsigned long modemLine(int fd, unsigned long request, int line) {
  return ::ioctl(fd, request, &line) == 0 ? 0 : static_cast<unsigned long>(errno);
}

unsigned long serialIoctl(Descriptor& d, unsigned long cmd, void* data) {
  switch (cmd) {
    case COMMIF_SERIAL_CLR_RTS: return modemLine(d.fd, TIOCMBIC, TIOCM_RTS);
    case COMMIF_SERIAL_SET_RTS: return modemLine(d.fd, TIOCMBIS, TIOCM_RTS);
    case COMMIF_SERIAL_CLR_DTR: return modemLine(d.fd, TIOCMBIC, TIOCM_DTR);
    case COMMIF_SERIAL_SET_DTR: return modemLine(d.fd, TIOCMBIS, TIOCM_DTR);
    // Received input only: bytes already written go out. A line opened again flushes at once, and the
    // last acknowledgement of the line closed before it must still reach the analyser, or the analyser
    // sends its answer again into the new connection.
    case COMMIF_SERIAL_FLUSH_INPUT: return ::tcflush(d.fd, TCIFLUSH) == 0 ? 0 : static_cast<unsigned long>(errno);
    case COMMIF_SERIAL_SET_TIMEOUT:
      d.timeOut = static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(data));
      return 0;
    default:
      return COMMIF_ERR_UNKNOWN_CONTROL;
  }
}

}  // namespace

std::string serialDevicePath(int portNum) {
  const std::string var = "ANALYZER_COM" + std::to_string(portNum);
  if (const char* mapped = std::getenv(var.c_str())) {
    if (mapped[0] != '\0') return mapped;
  }
  return "/dev/ttyS" + std::to_string(portNum - 1);
}

namespace detail {
const DeviceOps kSerialOps{serialOpen, serialClose, serialRead, serialWrite, serialIoctl};
}  // namespace detail

}  // namespace clientport
