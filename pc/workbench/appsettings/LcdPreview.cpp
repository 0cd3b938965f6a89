/*
 * Runs the simulation from a timer: each step stores the settings through the window's hook,
 * computes the next four lines from the rows and state_, and shows them. Stopping keeps state_ and
 * the interval, so a restart goes on from the rows already reached.
 */
#include "LcdPreview.h"

namespace workbench::appsettings {

LcdPreview::LcdPreview(const LcdCatalogue& catalogue, bool lcdIndex, Hooks hooks, const workbench::TimerFactory& timers)
    : catalogue_(catalogue), lcdIndex_(lcdIndex), hooks_(std::move(hooks)), timer_(timers([this] { Step(); })) {
  timer_->Start(intervalMs_);
}

void LcdPreview::Step() {
  const int seconds = hooks_.writeProperties();
  const LcdStep step = LcdSimulationStep(hooks_.rows(), catalogue_, lcdIndex_, state_, seconds);
  state_ = step.state;
  // A new interval restarts the countdown; the same one leaves it running.
  if (step.intervalMs != intervalMs_) {
    intervalMs_ = step.intervalMs;
    // While stopped, the new interval is only remembered; MainShown() starts with it.
    if (timer_->Active()) timer_->Start(intervalMs_);
  }
  hooks_.show(step.lines);
}

void LcdPreview::IntervalLeft() {
  if (timer_->Active()) Step();
}

void LcdPreview::MainShown() { timer_->Start(intervalMs_); }

void LcdPreview::Stop() { timer_->Stop(); }

}  // namespace workbench::appsettings
