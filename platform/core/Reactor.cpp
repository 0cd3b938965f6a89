// The process-wide reactor: ACE's epoll reactor over a timer heap on the high-resolution
// (monotonic) clock, installed as ACE's reactor instance by LogInit.
#include <ace/Event_Handler_Handle_Timeout_Upcall.h>
#include <ace/Reactor.h>
#include <ace/Singleton.h>
#include <ace/Dev_Poll_Reactor.h>
#include <ace/Task.h>
#include <ace/Time_Policy.h>
#include <ace/Timer_Heap_T.h>
#include <ace/Unbounded_Set.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <new>

#include "osxLog.h"
#include "osxNet.h"

namespace {

using TimerHeap = ACE_Timer_Heap_T<ACE_Event_Handler*, ACE_Event_Handler_Handle_Timeout_Upcall,
                                   ACE_SYNCH_RECURSIVE_MUTEX, ACE_HR_Time_Policy>;
constexpr size_t kInitialTimers = 32;

}  // namespace

// An extra thread that runs the reactor loop in slices of 250 ms until told to stop.
class OSX_ReactorThread : public ACE_Task<ACE_MT_SYNCH> {
 public:
  int svc() override {
    mRunning = true;
    while (mRunning) {
      ACE_Time_Value slice(0, 250000);
      if (ACE_Reactor::instance()->run_reactor_event_loop(slice) < 0 &&
          ACE_Reactor::instance()->reactor_event_loop_done()) {
        // An ended loop returns at once; wait out the slice instead of spinning.
        ACE_OS::sleep(ACE_Time_Value(0, 250000));
      }
    }
    return 0;
  }
  void stopRunning() { mRunning = false; }

 private:
  std::atomic<bool> mRunning{false};
};

struct OSX_Reactor::Threads {
  std::mutex lock;
  ACE_Unbounded_Set<OSX_ReactorThread*> set;
  TimerHeap* timers = nullptr;
  ACE_Reactor_Impl* impl = nullptr;
};

OSX_Reactor::OSX_Reactor() : mReactorTP(nullptr), mReactor(nullptr), mReactorThreads(new Threads) {
  mReactorThreads->timers = new TimerHeap(kInitialTimers);
  // epoll, one event per wait: a connection that stays readable goes to the back of the ready list.
  // The select-based thread-pool reactor rescans its set after every dispatch and serves the lowest
  // descriptor first, so a few busy connections could keep every later one waiting.
  // (mReactorTP, the thread-pool implementation, stays unset.)
  mReactorThreads->impl = new ACE_Dev_Poll_Reactor(nullptr, mReactorThreads->timers);
  mReactor = new ACE_Reactor(mReactorThreads->impl, false);
  // A wait interrupted by a signal (a handled signal, a debugger attaching) is waited again instead
  // of ending handle_events with -1.
  mReactor->restart(true);
}

OSX_Reactor::~OSX_Reactor() {
  stopAndDeleteReactorThreads();
  delete mReactor;
  delete mReactorThreads->impl;
  delete mReactorThreads->timers;
  delete mReactorThreads;
}

OSX_Reactor* OSX_Reactor::instance() { return ACE_Unmanaged_Singleton<OSX_Reactor, ACE_Thread_Mutex>::instance(); }

void OSX_Reactor::initReactor() {
  ACE_Reactor* previous = ACE_Reactor::instance(mReactor, false);
  if (previous != nullptr && previous != mReactor) previous->wakeup_all_threads();
}

int OSX_Reactor::startReactor() {
  initReactor();
  return startExtraReactorThread();
}

int OSX_Reactor::startExtraReactorThread() {
  OSX_ReactorThread* thread = new (std::nothrow) OSX_ReactorThread();
  if (thread == nullptr) {
    errno = ENOMEM;
    return 0;
  }
  if (thread->activate(THR_NEW_LWP | THR_JOINABLE | THR_INHERIT_SCHED, 1) != 0) {
    OSX_LOG_ERROR((LM_ERROR, "%t OSX_Reactor::startExtraReactorThread: unable to start the thread\n"));
    delete thread;
    return 0;
  }
  std::lock_guard<std::mutex> lock(mReactorThreads->lock);
  mReactorThreads->set.insert(thread);
  return 0;
}

int OSX_Reactor::stopReactor() {
  osxStopReactor();
  return 0;
}

void OSX_Reactor::stopAndDeleteReactorThreads() {
  std::lock_guard<std::mutex> lock(mReactorThreads->lock);
  for (OSX_ReactorThread* thread : mReactorThreads->set) {
    thread->stopRunning();
    thread->wait();
    delete thread;
  }
  mReactorThreads->set.reset();
}

void osxRunReactor() {
  ACE_Reactor* reactor = ACE_Reactor::instance();
  if (reactor == nullptr) return;
  // The loop runs until osxStopReactor ends it: a failed wait is logged and the loop entered again,
  // after a pause when the failure was not a mere interruption, so a lasting fault cannot spin.
  while (reactor->run_reactor_event_loop(ACE_Reactor::check_reconfiguration) < 0 &&
         !reactor->reactor_event_loop_done()) {
    const int error = errno;
    if (error != EINTR) {
      OSX_LOG_ERROR((LM_ERROR, "%t osxRunReactor: the event loop failed, errno[%d]; it runs on\n", error));
      ACE_OS::sleep(ACE_Time_Value(0, 100000));
    }
  }
}

void osxStopReactor() {
  ACE_Reactor* reactor = ACE_Reactor::instance();
  if (reactor != nullptr) reactor->end_reactor_event_loop();
}
