#pragma once
// The data-stream write task sleeps until one of the flags it serves is raised. Whoever raises one
// (the error log, the report records, a run's start and end, a transfer request, the application's
// on/off switch) calls runend::wakeWriteTask() after raising it. The signal is one object in the
// whole program whichever library raises the flag, so no library needs to link the data stream.
#include <condition_variable>
#include <mutex>

namespace runend {

struct WriteTaskSignal {
  std::mutex lock;
  std::condition_variable cv;
  bool raised = false;  // a wake that finds the task busy is remembered for its next wait
};

inline WriteTaskSignal& writeTaskSignal() {
  static WriteTaskSignal signal;
  return signal;
}

inline void wakeWriteTask() {
  WriteTaskSignal& s = writeTaskSignal();
  {
    std::lock_guard<std::mutex> hold(s.lock);
    s.raised = true;
  }
  s.cv.notify_one();
}

}  // namespace runend
