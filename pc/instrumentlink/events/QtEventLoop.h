#pragma once
// The thread's message pump on Qt: the event loop seam as the PC programs run it. Timers are QTimers
// on the calling thread, posted work runs at the loop's next pass, and a pumping helper lets Qt
// process what is pending. Needs a QCoreApplication.
#include "EventLoop.h"

#include <map>

class QTimer;

class QtEventLoop : public pcport::EventLoop {
 public:
  ~QtEventLoop() override;
  void processPendingEvents() override;
  void post(Task task) override;
  int startTimer(std::chrono::milliseconds interval, Task task) override;
  // Safe from the timer's own handler: the timer stops at once and goes when control is back in Qt.
  void stopTimer(int id) override;

 private:
  std::map<int, QTimer*> timers_;
  int nextId_ = 1;
};
