#pragma once
// A simulated serial device: a thread that reads the device's end of a serial line byte by byte and
// answers through reply(). Subclasses hold the device's own rules.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace sdcsim {

class SimSerialDevice {
 public:
  virtual ~SimSerialDevice();
  SimSerialDevice(const SimSerialDevice&) = delete;
  SimSerialDevice& operator=(const SimSerialDevice&) = delete;

  // Serves the line on `fd` (not owned) until stop() or destruction.
  void start(int fd);
  void stop();

 protected:
  SimSerialDevice() = default;
  virtual void onByte(std::uint8_t byte) = 0;
  void reply(const std::string& bytes);
  std::mutex mutex_;  // the subclass's state

 private:
  void run();
  int fd_ = -1;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace sdcsim
