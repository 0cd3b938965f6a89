#pragma once
// One-shot and periodic timers run by the process-wide reactor (callbacks in the reactor thread).
// Timers run on a monotonic clock: setting the system time does not move them.
#include "osxTask.h"

typedef void (*osxTimerFnc_t)(const void* aData);

// First expiry after aTime ms; aMode 0 fires once, any other value repeats every aTime ms.
// Null when the timer cannot be allocated; a timer the reactor refused is returned and never fires.
osxHANDLE osxCreateTimer(void (*aFnc)(const void*), void* aData, long aTime, long aMode);
// Stops the timer; the handle stays valid until osxDestroyTimer.
void osxCancelTimer(osxHANDLE aHandle);
// Cancels and frees the timer and nulls aHandle; may be called from the timer's own callback.
void osxDestroyTimer(osxHANDLE& aHandle);
