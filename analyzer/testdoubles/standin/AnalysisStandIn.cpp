// Answered at once: a stream selected is in place, a result calculation completes. Each answer runs
// on the stand-in's own thread, which takes the data lock as every real reporter does.
#include "AnalysisStandIn.h"

#include <condition_variable>
#include <atomic>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "ApplicationServices.h"
#include "DataLock.h"
#include "HardwareServices.h"
#include "RunModeBridge.h"

namespace {

// One reporter thread; its queue lives for the whole program (never destroyed, so the thread may
// still wait on it while the program ends).
class Reporter {
 public:
  static Reporter& instance() {
    static Reporter* reporter = new Reporter();
    return *reporter;
  }
  void post(std::function<void()> report) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      queue_.push_back(std::move(report));
    }
    ready_.notify_one();
  }

 private:
  Reporter() { std::thread([this] { run(); }).detach(); }
  void run() {
    for (;;) {
      std::function<void()> report;
      {
        std::unique_lock<std::mutex> lock(mutex_);
        ready_.wait(lock, [this] { return !queue_.empty(); });
        report = std::move(queue_.front());
        queue_.pop_front();
      }
      DataLockGuard guard;
      report();
    }
  }
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace

namespace {
// The stream selector stands where it was last sent; 0 until the first move. Weak: AnalyzerCore
// links the real selector.
std::atomic<int> gStreamPosition{0};
}  // namespace

void ANYAPP_BRIDGE_Analyze(int, SYS_CALIBRATION_METHOD_t, SYS_CALIBRATION_STATUS_t, SYS_RUN_TYPE_t, bool, int) {
  Reporter::instance().post([] { RUNMODE_BRIDGE_AnalysisCompleted(true); });
}

__attribute__((weak)) void HDW_BRIDGE_SelectStream(int p_StreamNr) {
  gStreamPosition = p_StreamNr;
  Reporter::instance().post([] { RUNMODE_BRIDGE_StreamPositioned(); });
}

__attribute__((weak)) int HDW_BRIDGE_ReadActualStreamNr() { return gStreamPosition; }
