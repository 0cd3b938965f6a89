// One-shot and periodic timers on the process-wide reactor's timer heap.
#include <ace/Event_Handler.h>
#include <ace/Reactor.h>

#include <cerrno>
#include <new>

#include "osxLog.h"
#include "osxTimer.h"

namespace {

ACE_Time_Value millis(long ms) {
  if (ms < 0) ms = 0;
  return ACE_Time_Value(static_cast<time_t>(ms / 1000), static_cast<suseconds_t>(ms % 1000) * 1000);
}

}  // namespace

// Reference counted: the reactor holds a reference while the timer is scheduled and while its
// callback runs, so destroying the timer (from its own callback or from another thread) never
// frees it under a running callback.
class osxTimeoutHandler : public ACE_Event_Handler {
 public:
  osxTimeoutHandler(void (*aFnc)(const void*), void* aData, long aTime, long aMode)
      : mFnc(aFnc), mTime(aTime), mMode(aMode), mTimerID(-1) {
    reference_counting_policy().value(ACE_Event_Handler::Reference_Counting_Policy::ENABLED);
    mReactor = ACE_Reactor::instance();
    const ACE_Time_Value delay = millis(mTime);
    const ACE_Time_Value interval = mMode != 0 ? delay : ACE_Time_Value::zero;
    mTimerID = mReactor->schedule_timer(this, aData, delay, interval);
    if (mTimerID == -1) {
      OSX_LOG_ERROR((LM_ERROR, "%t osxTimeoutHandler::osxTimeoutHandler: Unable to schedule_timer with the reactor\n"));
    }
  }

  // Cancels silently and drops the owner's reference.
  void destroy() {
    cancel(false);
    remove_reference();
  }

  int handle_timeout(const ACE_Time_Value&, const void* act) override {
    if (mFnc == nullptr) {
      OSX_LOG_ERROR((LM_ERROR, "%t osxTimeoutHandler::handle_timeout: mFnc == 0\n"));
    } else {
      mFnc(act);
    }
    return 0;
  }

  void cancel(bool report) {
    if (mTimerID == -1) return;
    // By handler, not by id: the timer heap reuses the id of a fired one-shot timer for the next
    // timer scheduled, so a late cancel by id could stop somebody else's timer.
    if (mReactor->cancel_timer(this, 1) == -1 && report) {
      OSX_LOG_ERROR((LM_ERROR, "%t osxTimeoutHandler::cancel: Unable to cancel_timer mTimerID[%d]\n",
                     static_cast<int>(mTimerID)));
    }
  }

 private:
  void (*mFnc)(const void*);
  long mTime;
  long mMode;
  long mTimerID;
  ACE_Reactor* mReactor;
};

osxHANDLE osxCreateTimer(void (*aFnc)(const void*), void* aData, long aTime, long aMode) {
  osxTimeoutHandler* handler = new (std::nothrow) osxTimeoutHandler(aFnc, aData, aTime, aMode);
  if (handler == nullptr) errno = ENOMEM;
  return handler;
}

void osxCancelTimer(osxHANDLE aHandle) {
  osxTimeoutHandler* handler = static_cast<osxTimeoutHandler*>(aHandle);
  if (handler == nullptr) {
    OSX_LOG_ERROR((LM_ERROR, "%t osxCancelTimer: lTimeoutHandler==0. \n"));
    return;
  }
  handler->cancel(true);
}

void osxDestroyTimer(osxHANDLE& aHandle) {
  osxTimeoutHandler* handler = static_cast<osxTimeoutHandler*>(aHandle);
  if (handler == nullptr) {
    OSX_LOG_ERROR((LM_ERROR, "%t osxDestroyTimer: lTimeoutHandler==0. \n"));
    return;
  }
  handler->destroy();
  aHandle = nullptr;
}
