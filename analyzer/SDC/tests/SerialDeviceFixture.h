#pragma once
// What the stream selector and field case tests share: a test root with the COM devices, the ports
// of the roles, and a recording of the hardware domain's current-stream notice with the data lock's
// state at the time.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "DataLock.h"
#include "IpParams.h"
#include "SocatLine.h"
#include "TempRoot.h"

namespace sdctest {

struct Accept {
  int error;
  int stream;
  bool locked;  // the data lock was held when the notice came
  bool operator==(const Accept& o) const { return error == o.error && stream == o.stream && locked == o.locked; }
};

class AcceptLog {
 public:
  static AcceptLog& instance() {
    static AcceptLog log;
    return log;
  }
  void add(const Accept& a) {
    {
      std::lock_guard<std::mutex> lock(m_);
      all_.push_back(a);
    }
    cv_.notify_all();
  }
  // Waits until `count` notices arrived (or the time passed) and returns them all.
  std::vector<Accept> wait(std::size_t count, std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait_for(lock, limit, [&] { return all_.size() >= count; });
    return all_;
  }
  void clear() {
    std::lock_guard<std::mutex> lock(m_);
    all_.clear();
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<Accept> all_;
};

// True when another thread holds the data lock.
inline bool dataLockHeld() {
  bool held = false;
  std::thread probe([&] {
    held = TakeDataLockTimeout(0) != 0;
    if (!held) GiveDataLock();
  });
  probe.join();
  return held;
}

inline std::ostream& operator<<(std::ostream& os, const Accept& a) {
  return os << "(" << a.error << ", " << a.stream << (a.locked ? ", locked)" : ", unlocked)");
}

}  // namespace sdctest
