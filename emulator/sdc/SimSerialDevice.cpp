/*
 * One thread polls the descriptor and passes each byte to the subclass's onByte(), so answers sent
 * from there hold up further reading.
 */
#include "SimSerialDevice.h"

#include <poll.h>
#include <unistd.h>

namespace sdcsim {

SimSerialDevice::~SimSerialDevice() { stop(); }

void SimSerialDevice::start(int fd) {
  // Assigning to a thread that is still joinable would end the program.
  stop();
  fd_ = fd;
  stop_ = false;
  thread_ = std::thread(&SimSerialDevice::run, this);
}

void SimSerialDevice::stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

void SimSerialDevice::reply(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

void SimSerialDevice::run() {
  unsigned char buf[256];
  while (!stop_) {
    pollfd p{fd_, POLLIN, 0};
    // The 20 ms timeout lets an idle thread notice stop_, so stop() can join it.
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    if (n <= 0) continue;
    for (ssize_t i = 0; i < n; ++i) onByte(buf[i]);
  }
}

}  // namespace sdcsim
