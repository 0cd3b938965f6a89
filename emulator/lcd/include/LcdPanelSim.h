#pragma once
// The simulated LCD panel: reads the panel's wire messages from a file descriptor (one end of a
// pseudo-terminal) and records what the panel shows: its four lines, contrast and back light, and
// every message in order. It can stall (stop reading) to hold the line up.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LcdWire.h"

class LcdPanelSim {
 public:
  // Reads from `fd` (not closed here) until destroyed.
  explicit LcdPanelSim(int fd);
  ~LcdPanelSim();
  LcdPanelSim(const LcdPanelSim&) = delete;
  LcdPanelSim& operator=(const LcdPanelSim&) = delete;

  struct Shown {
    std::array<std::string, lcdwire::kLines> lines;  // blank until written
    int contrast = -1;                                // -1 until received
    int backLight = -1;
    std::vector<lcdwire::Message> messages;
    std::size_t dropped = 0;  // bytes and frames the decoder threw away
  };
  Shown shown() const;
  // Waits until `done` holds for what is shown; false after the wait.
  bool waitFor(const std::function<bool(const Shown&)>& done, std::chrono::milliseconds wait) const;
  // While stalled the panel reads nothing.
  void stall(bool on);

 private:
  void run();

  int fd_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  Shown shown_;
  bool stalled_ = false;
  bool stop_ = false;
  lcdwire::Decoder decoder_;
  std::thread thread_;
};
