#pragma once
// The "Display simulation" of the LCD table window without a widget: its timer, the state carried
// between steps and the tab changes that start and stop it. The window supplies the table rows,
// writes its three settings into the model on every step and shows the four lines.
#include "FrameTimer.h"
#include "LcdSimulation.h"

#include <functional>
#include <memory>

namespace workbench::appsettings {

class LcdPreview {
 public:
  struct Hooks {
    std::function<std::vector<LcdRow>()> rows;
    // GetLUIProperties; returns the interval time in seconds it stored.
    std::function<int()> writeProperties;
    std::function<void(const std::array<std::string, kLcdLines>&)> show;
  };
  static constexpr int kFirstIntervalMs = 500;

  // Starts at once with the first interval, whichever tab is shown.
  LcdPreview(const LcdCatalogue& catalogue, bool lcdIndex, Hooks hooks, const workbench::TimerFactory& timers);

  void Step();
  // The interval list left: a new interval takes effect at once while the simulation runs.
  void IntervalLeft();
  // "Main" selected, after the table was written back.
  void MainShown();
  // "Display Parameters" selected, and the window unloading.
  void Stop();

  bool Running() const { return timer_->Active(); }
  int IntervalMs() const { return intervalMs_; }

 private:
  const LcdCatalogue& catalogue_;
  bool lcdIndex_;
  Hooks hooks_;
  LcdSimulationState state_;
  int intervalMs_ = kFirstIntervalMs;
  std::unique_ptr<workbench::FrameTimer> timer_;
};

}  // namespace workbench::appsettings
