// The real serial driver: ioctls on the open device.
#include "SerialPort.h"

#include <atomic>
#include <sys/ioctl.h>

namespace {

// Maps the serial driver calls onto Linux ioctls, giving -1 for failure with errno left set.
// serialDriver() returns the driver installed by setSerialDriver(), or a shared real one built on
// first use; installing null brings the real one back. An installed driver stays owned by its
// caller.
class LinuxSerialDriver : public SerialDriver {
 public:
  int getCounters(ACE_HANDLE fd, serial_icounter_struct& counters) override {
    return ::ioctl(fd, TIOCGICOUNT, &counters) < 0 ? -1 : 0;
  }
  int getRs485(ACE_HANDLE fd, ser_rs485& conf) override { return ::ioctl(fd, TIOCGRS485, &conf) < 0 ? -1 : 0; }
  int setRs485(ACE_HANDLE fd, const ser_rs485& conf) override {
    // The kernel may write adjusted settings back into the struct, so the caller's const one is
    // not handed over.
    ser_rs485 copy = conf;
    return ::ioctl(fd, TIOCSRS485, &copy) < 0 ? -1 : 0;
  }
  int getLineStatus(ACE_HANDLE fd, unsigned int& lsr) override {
    return ::ioctl(fd, TIOCSERGETLSR, &lsr) < 0 ? -1 : 0;
  }
  int getModemLines(ACE_HANDLE fd, int& lines) override { return ::ioctl(fd, TIOCMGET, &lines) < 0 ? -1 : 0; }
  int setModemLines(ACE_HANDLE fd, int lines) override { return ::ioctl(fd, TIOCMSET, &lines) < 0 ? -1 : 0; }
};

std::atomic<SerialDriver*> g_override{nullptr};

}  // namespace

SerialDriver& serialDriver() {
  if (SerialDriver* d = g_override.load()) return *d;
  static LinuxSerialDriver real;
  return real;
}

void setSerialDriver(SerialDriver* driver) { g_override.store(driver); }
