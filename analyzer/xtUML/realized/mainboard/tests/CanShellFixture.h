/*
 * Runs the CAN shell against a loopback connection. Sent frames are stored in Shared and passed to
 * an optional responder, while MsgRcv returns what a test has queued. The fixture owns Shared, so
 * tests can inspect and feed it while the shell runs.
 */
#pragma once
// The CAN shell on an in-process connection: frames sent are recorded (and may be answered), frames
// queued by the test come back through the receive task.
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>

#include "CanShell.h"
#include "CanShellRecorder.h"
#include "ThreadSafeQueue.h"

class LoopConnection : public CANConnection {
 public:
  struct Shared {
    std::mutex lock;
    std::vector<CANMessage_t> sent;
    std::function<void(const CANMessage_t&)> responder;
    ThreadSafeQueue<CANMessage_t> incoming;
  };
  explicit LoopConnection(Shared& s) : shared(s) {}
  void sendCANMessage(CANMessage_t m) override {
    std::function<void(const CANMessage_t&)> respond;
    {
      std::lock_guard<std::mutex> g(shared.lock);
      shared.sent.push_back(m);
      // Copied under the lock but called after its release, so a responder may take the lock
      // itself.
      respond = shared.responder;
    }
    if (respond) respond(m);
  }
  CANMessage_t MsgRcv() override {
    CANMessage_t m;
    // An empty queue is reported as canid 0, which the shell ignores.
    if (!shared.incoming.dequeue(20, m)) m.canid = 0;
    return m;
  }

 private:
  Shared& shared;
};

inline CANMessage_t makeFrame(int id, std::initializer_list<int> bytes) {
  CANMessage_t m;
  m.canid = id;
  int i = 0;
  // The payload holds eight bytes, so callers pass at most eight.
  for (int b : bytes) m.msg[i++] = static_cast<std::uint8_t>(b);
  return m;
}

class CanShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    clearCanCalls();
    cansh::initWith(std::make_unique<LoopConnection>(shared));
  }
  void TearDown() override { cansh::destroy(); }

  // Returns as soon as count frames exist, otherwise whatever was sent by the deadline. An
  // unreachable count therefore serves as a settling wait.
  std::vector<CANMessage_t> sentWithin(std::size_t count, int ms = 1000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      {
        std::lock_guard<std::mutex> g(shared.lock);
        if (shared.sent.size() >= count) return shared.sent;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::lock_guard<std::mutex> g(shared.lock);
    return shared.sent;
  }

  LoopConnection::Shared shared;
};
