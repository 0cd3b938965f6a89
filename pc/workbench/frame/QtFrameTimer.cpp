/*
 * Wraps a QTimer as a FrameTimer that calls the given function on each timeout, and supplies the
 * factory that makes such timers.
 */
#include "QtFrameTimer.h"

#include <QTimer>

namespace workbench {

namespace {

class QtFrameTimer : public FrameTimer {
 public:
  explicit QtFrameTimer(std::function<void()> onTick) {
    // The sender is this object's own timer, so the connection ends with it; an empty function
    // makes ticks do nothing.
    QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(onTick)] {
      if (tick) tick();
    });
  }
  void Start(std::int32_t intervalMs) override { timer_.start(intervalMs); }
  void Stop() override { timer_.stop(); }
  bool Active() const override { return timer_.isActive(); }

 private:
  QTimer timer_;
};

}  // namespace

TimerFactory QtTimerFactory() {
  return [](std::function<void()> onTick) -> std::unique_ptr<FrameTimer> {
    return std::make_unique<QtFrameTimer>(std::move(onTick));
  };
}

}  // namespace workbench
