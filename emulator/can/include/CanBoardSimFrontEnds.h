#pragma once
// The two ways to reach the simulated boards: the serial CAN adapter on a pseudo-terminal, and an
// in-process CAN connection. A clock thread drives the boards' periodic frames in both.
#include <atomic>
#include <string>
#include <thread>

#include "CANConnection.h"
#include "CanBoardSim.h"

namespace canboardsim {

// Drives the bus: sends each frame when it is due, sleeping in between, until stopped.
class Clock {
 public:
  explicit Clock(Bus& bus);
  ~Clock();
  Clock(const Clock&) = delete;
  Clock& operator=(const Clock&) = delete;

 private:
  Bus& bus_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// The adapter's ASCII protocol on the master side of a pty: commands C, V, N, S6 and O are
// answered with CR; each frame from the host is acknowledged with "z" CR once the channel is open;
// the boards' frames go out as "t", identifier, "8", sixteen digits (an optional time stamp) and CR.
class AdapterPty {
 public:
  // Throws std::runtime_error when no pty can be opened.
  AdapterPty(Bus& bus, bool timeStamps = false);
  ~AdapterPty();
  AdapterPty(const AdapterPty&) = delete;
  AdapterPty& operator=(const AdapterPty&) = delete;

  const std::string& devicePath() const { return slaveName_; }
  bool linkAs(const std::string& linkPath);
  // Line faults: raw bytes to the host (BEL, garbage, split or short frames, lower-case digits).
  void sendRaw(const std::string& bytes);
  // Answer the next host frames with BEL instead of "z".
  void failSends(int count) { failSends_ = count; }
  bool channelOpen() const { return open_; }
  void stop();

 private:
  void readLoop();
  void writeLoop();
  void handleLine(const std::string& line);
  void write(const std::string& text);

  Bus& bus_;
  bool timeStamps_;
  int master_ = -1;
  int slave_ = -1;
  std::string slaveName_;
  std::string link_;
  std::atomic<bool> open_{false};
  std::atomic<int> failSends_{0};
  std::atomic<bool> stop_{false};
  int wakeRead_ = -1, wakeWrite_ = -1;  // stop() wakes the reader through this pipe
  static constexpr int kIdleWaitMs = 60000;
  std::thread reader_;
  std::thread writer_;
  std::mutex writeLock_;
};

// The boards as a CAN connection inside the analyser's process.
class InProcessConnection : public CANConnection {
 public:
  static constexpr int kReceiveWaitMs = 100;
  explicit InProcessConnection(Bus& bus) : bus_(bus) {}
  void sendCANMessage(CANMessage_t m) override;
  CANMessage_t MsgRcv() override;

 private:
  Bus& bus_;
};

}  // namespace canboardsim
