#pragma once
// The stop dialog's logic without a display: a click on its picture (or its title) asks the analyser
// to stop (the single run at once, anything else once the current run is complete) and writes the
// request into the error list; left alone it closes itself after 40 ticks of half a second, stops
// nothing and says so.
#include "CEvent.h"
#include "FrameTimer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IInstrument;

namespace workbench::control {

class StopPresenter {
 public:
  struct Places {
    IInstrument& root;
    // IEventControl.AddEvent (id, priority, data).
    std::function<std::int32_t(std::int32_t, std::int32_t, const EventData&)> addEvent;
    TimerFactory timers;
    // The dialog closes itself; and takes the input focus back.
    std::function<void()> unload;
    std::function<void()> focus;
    // A line appended to the error list; a message shown to the user.
    std::function<void(const std::string&)> log;
    std::function<void(const std::string&)> tell;
  };
  static constexpr const char* kAutomationStopLine = "Stop Automation (complete current run)";
  static constexpr const char* kRunStopLine = "Stopping run now";
  static constexpr const char* kNothingStopped =
      "Stop Automation: no stop was chosen within 20 s. Nothing was stopped; the analyser goes on.";
  static constexpr std::int32_t kTickMs = 500;
  static constexpr std::int16_t kTicks = 40;

  // Load: the countdown starts.
  explicit StopPresenter(Places places);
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
