// The simulated LCD panel's reader.
#include "LcdPanelSim.h"

#include <poll.h>
#include <unistd.h>

// A reader thread turns the bytes of a file descriptor into messages and applies them to one Shown
// record. The mutex guards that record and the stall and stop flags; callers get a copy, or wait
// on the condition variable that the reader signals after each chunk. The lines are blanked before
// the thread starts, so no caller sees them empty.
LcdPanelSim::LcdPanelSim(int fd) : fd_(fd) {
  for (auto& line : shown_.lines) line.assign(lcdwire::kLineWidth, ' ');
  thread_ = std::thread([this] { run(); });
}

LcdPanelSim::~LcdPanelSim() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  // Joined with the lock released, since run() must take it to see stop_; holding it here would
  // deadlock.
  thread_.join();
}

LcdPanelSim::Shown LcdPanelSim::shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return shown_;
}

bool LcdPanelSim::waitFor(const std::function<bool(const Shown&)>& done, std::chrono::milliseconds wait) const {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, wait, [&] { return done(shown_); });
}

void LcdPanelSim::stall(bool on) {
  std::lock_guard<std::mutex> lock(mutex_);
  stalled_ = on;
}

void LcdPanelSim::run() {
  char buf[256];
  for (;;) {
    bool stalled = false;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      stalled = stalled_;
    }
    if (stalled) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    pollfd p{fd_, POLLIN, 0};
    // The 20 ms limit brings the loop back to the flags when no bytes come.
    if (::poll(&p, 1, 20) <= 0) continue;
    const ssize_t n = ::read(fd_, buf, sizeof buf);
    // poll() also reports a hang-up or error as ready; the pause keeps that from becoming a busy
    // loop.
    if (n <= 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      continue;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    for (ssize_t i = 0; i < n; ++i) {
      auto m = decoder_.feed(buf[i]);
      if (!m) continue;
      if (m->kind == lcdwire::Message::Kind::Line) {
        shown_.lines[m->line] = m->text;
      } else if (m->code == lcdwire::kCodeContrast) {
        shown_.contrast = m->value;
      } else if (m->code == lcdwire::kCodeBackLight) {
        shown_.backLight = m->value;
      }
      shown_.messages.push_back(std::move(*m));
    }
    shown_.dropped = decoder_.dropped();
    changed_.notify_all();
  }
}
