#pragma once
// The stop dialog's logic without a display: a click on its picture asks the analyser to stop
// (the single run at once, anything else once the current run is complete); left alone it closes
// itself after 40 ticks of half a second and stops nothing.
#include "CEvent.h"
#include "FrameTimer.h"

#include <cstdint>
#include <functional>
#include <memory>

class IInstrument;

namespace workbench::control {

class StopDialog {
 public:
  struct Places {
    IInstrument& root;
    // IEventControl.AddEvent (id, priority, data).
    std::function<std::int32_t(std::int32_t, std::int32_t, const EventData&)> addEvent;
    TimerFactory timers;
    // The dialog closes itself; and takes the input focus back.
    std::function<void()> unload;
    std::function<void()> focus;
  };
  static constexpr std::int32_t kTickMs = 500;
  static constexpr std::int16_t kTicks = 40;

  // Load: the countdown starts.
  explicit StopDialog(Places places);
  void clickStop();
  // The dialog unloads (close box included): the countdown ends.
  void unloaded();

 private:
  void tick();
  void stopAutomation();

  Places p_;
  std::unique_ptr<FrameTimer> timer_;
  std::int16_t ticks_ = 0;
};

}  // namespace workbench::control
