#pragma once
// The link opened on the simulated IO controller's pty; the receive thread's periodic frames are
// counted and SetIocError calls recorded.
#include "IocApi.h"
#include "IocSimPty.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace ioctest {

inline std::atomic<int> gFrames{0};
inline std::atomic<int> gLastEntry{-1};
inline std::atomic<int> gIocErrors{0};
inline std::atomic<int> gLastIocError{0};

// When each frame reached the callback, kept while gKeepArrivals is set.
inline std::atomic<bool> gKeepArrivals{false};
inline std::mutex gArrivalsLock;
inline std::vector<std::chrono::steady_clock::time_point> gArrivals;

inline int countFrame(int entry, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                      std::uint16_t, std::uint16_t) {
  gLastEntry = entry;
  ++gFrames;
  if (gKeepArrivals) {
    std::lock_guard<std::mutex> lock(gArrivalsLock);
    gArrivals.push_back(std::chrono::steady_clock::now());
  }
  return 0;
}

// Polls until `done` holds or the time is up.
template <typename F>
bool eventually(F done, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return done();
}

// Ends the link; the line is kept busy meanwhile so the receive thread's read returns at once.
inline void closeLink(iocsim::PtyFrontEnd& line) {
  auto done = std::async(std::launch::async, iocProtoShutdown);
  const std::uint8_t wake = 140;
  while (done.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready) line.sendRaw(&wake, 1);
}

class IocLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gFrames = 0;
    gIocErrors = 0;
    gKeepArrivals = false;
    gArrivals.clear();
    iocProtoInit(line.devicePath().c_str(), 115200, countFrame);
  }
  void TearDown() override {
    closeLink(line);
    iocPaceReceive(0);
  }

  // Number of times the model saw `command`.
  int seen(std::uint8_t command) const {
    int n = 0;
    for (std::uint8_t c : model.commandLog()) n += c == command;
    return n;
  }

  iocsim::Model model;
  iocsim::PtyFrontEnd line{model};
};

}  // namespace ioctest
