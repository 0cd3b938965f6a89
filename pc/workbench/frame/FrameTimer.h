#pragma once
// A window's timer as the frame's windows use it. The program's ticks come from Qt's event loop;
// tests give a fake factory whose clock they move, so a 20 s countdown takes no time.
#include <cstdint>
#include <functional>
#include <memory>

namespace workbench {

class FrameTimer {
 public:
  virtual ~FrameTimer() = default;
  // Starts the countdown again with this interval, also when running; ticks every interval.
  virtual void Start(std::int32_t intervalMs) = 0;
  virtual void Stop() = 0;
  virtual bool Active() const = 0;
};

using TimerFactory = std::function<std::unique_ptr<FrameTimer>(std::function<void()> onTick)>;

}  // namespace workbench
