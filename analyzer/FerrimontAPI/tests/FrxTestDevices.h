/*
 * Lets tests put a file device with altered behaviour under the archive code. Calls a subclass
 * does not override go straight to the platform's device, so real files are still read and
 * written. DeviceScope swaps the device in and puts the earlier one back when it ends. It keeps
 * only a pointer, so the device must be declared before its scope and outlive it.
 */
#pragma once
// File devices for tests: the platform's device with one behaviour changed.
#include <atomic>
#include <chrono>
#include <thread>

#include "FrxFile.h"

namespace frxtest {

class ForwardingDevice : public frx::FileDevice {
 public:
  std::uint32_t open(const char* path, int& handle) override { return base().open(path, handle); }
  std::uint32_t close(int handle) override { return base().close(handle); }
  std::uint32_t seek(int handle, std::uint64_t offset) override { return base().seek(handle, offset); }
  std::uint32_t read(int handle, void* buffer, std::uint32_t length, std::uint32_t& got) override {
    return base().read(handle, buffer, length, got);
  }
  std::uint32_t write(int handle, const void* buffer, std::uint32_t length, std::uint32_t& put) override {
    return base().write(handle, buffer, length, put);
  }
  std::uint32_t size(int handle, std::uint64_t& size) override { return base().size(handle, size); }

 protected:
  static frx::FileDevice& base() { return frx::platformFileDevice(); }
};

// Writes only `limit` bytes of each write (0: none, with the platform's failure code).
class ShortWriteDevice : public ForwardingDevice {
 public:
  explicit ShortWriteDevice(std::uint32_t limit) : limit_(limit) {}
  std::uint32_t write(int handle, const void* buffer, std::uint32_t length, std::uint32_t& put) override {
    // The platform's device is not called here, so the file keeps its size and contents.
    if (limit_ == 0) {
      put = 0;
      return 10108;
    }
    return base().write(handle, buffer, std::min(length, limit_), put) == 0 && put < length ? 10108 : 0;
  }

 private:
  std::uint32_t limit_;
};

// Every write takes `stall` before it reaches the file.
class StallingDevice : public ForwardingDevice {
 public:
  explicit StallingDevice(std::chrono::milliseconds stall) : stall_(stall) {}
  std::uint32_t write(int handle, const void* buffer, std::uint32_t length, std::uint32_t& put) override {
    // Counted before the stall, so a write still waiting is already included.
    writes_++;
    std::this_thread::sleep_for(stall_);
    return base().write(handle, buffer, length, put);
  }
  int writes() const { return writes_.load(); }

 private:
  std::chrono::milliseconds stall_;
  // Atomic because a test may read the count while a task's thread is writing.
  std::atomic<int> writes_{0};
};

// Installs a device for the life of the object.
class DeviceScope {
 public:
  explicit DeviceScope(frx::FileDevice& device) : previous_(frx::setFileDevice(&device)) {}
  // Scopes may nest if they end in reverse order. Null is passed when the platform's device was
  // the one in place before.
  ~DeviceScope() { frx::setFileDevice(previous_ == &frx::platformFileDevice() ? nullptr : previous_); }
  DeviceScope(const DeviceScope&) = delete;
  DeviceScope& operator=(const DeviceScope&) = delete;

 private:
  frx::FileDevice* previous_;
};

}  // namespace frxtest
