// The task of one export module: waits for its trigger and runs one transfer at a time.
#include <ace/Log_Msg.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>

#include "FileExport.h"
#include "osxLog.h"

namespace fileexport {

namespace {
// A failed transfer is tried again after this pause (its trigger stays raised).
constexpr auto kRetryPause = std::chrono::milliseconds(1000);
constexpr int kNiceIncrement = 10;
}  // namespace

void lowerThreadPriority() {
  const id_t tid = static_cast<id_t>(::syscall(SYS_gettid));
  errno = 0;
  const int now = ::getpriority(PRIO_PROCESS, tid);
  if (errno != 0 || ::setpriority(PRIO_PROCESS, tid, std::min(now + kNiceIncrement, 19)) != 0) {
    OSX_LOG_DEBUG(3, (LM_DEBUG, "%t export task: priority not lowered\n"));
  }
}

ExportTask::ExportTask(const char* taskName, const char* logName, const char* startText, bool startTextToLog,
                       Transfer transfer)
    : taskName_(taskName), logName_(logName), startText_(startText), startTextToLog_(startTextToLog),
      transfer_(transfer) {}

unsigned long ExportTask::start() {
  if (handle_ != nullptr) return 0;
  {
    std::lock_guard<std::mutex> lock(wakeLock_);
    stop_ = false;
  }
  const unsigned long st = osxBeginTask(&ExportTask::body, 20000, 3, this, &handle_, taskName_);
  if (handle_ == nullptr) return st != 0 ? st : 1;
  return 0;
}

void ExportTask::stop() {
  {
    std::lock_guard<std::mutex> lock(wakeLock_);
    stop_ = true;
  }
  wake_.notify_all();
  if (handle_ != nullptr) {
    osxEndOtherTask(handle_);
    handle_ = nullptr;
  }
}

void ExportTask::raise() {
  {
    std::lock_guard<std::mutex> lock(wakeLock_);
    bTriggerSet = true;
  }
  wake_.notify_all();
}

void ExportTask::raiseForced(long files) {
  lForcedFiles = files;
  raise();
}

void ExportTask::reset() {
  stop();
  bTriggerSet = false;
  lForcedFiles = 0;
  state = 0;
  result = 0;
  iLastUsedFileSeqNr = 0;
}

void ExportTask::body(void* self) { static_cast<ExportTask*>(self)->loop(); }

void ExportTask::loop() {
  osxBeginningOfTask();
  lowerThreadPriority();
  if (startTextToLog_) {
    ACE_ERROR((LM_ERROR, "%s\n", startText_));
  } else {
    std::printf("%s", startText_);
    std::fflush(stdout);
  }
  std::unique_lock<std::mutex> lock(wakeLock_);
  while (!stop_) {
    // Every trigger is raised through raise(), which wakes this wait: nothing to look at meanwhile.
    wake_.wait(lock, [this] { return stop_ || bTriggerSet.load(); });
    if (stop_) break;
    lock.unlock();
    bool failed = false;
    try {
      state = 1;
      transfer_();
      state = 0;
      bTriggerSet = false;  // triggers raised meanwhile were served by this transfer
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t %s std::exception: %s\n", logName_, e.what()));
      failed = true;
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t %s any exception\n", logName_));
      failed = true;
    }
    lock.lock();
    // State and trigger stay raised: the transfer is tried again after the pause.
    if (failed) wake_.wait_for(lock, kRetryPause, [this] { return stop_; });
  }
  lock.unlock();
  osxEndTask();
}

}  // namespace fileexport
