#pragma once
// The LCD module's shared state: the line buffers and pending commands (loaded on the model's
// thread or in a refresh pass, sent by the LCD task) and the task's wake-up.
#include <condition_variable>
#include <mutex>

#include "LcdPanel.h"

namespace lcd {

struct State {
  std::mutex mutex;
  std::condition_variable wake;
  Lines lines{};
  Labels labels;
  int pendingContrast = -1;  // -1: nothing to send
  int pendingBackLight = -1;
  bool refreshRequested = false;
  bool stop = false;
};

State& state();

}  // namespace lcd
