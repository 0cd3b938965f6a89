#pragma once
// Tasks (threads), critical sections, counting semaphores, plain mutexes and sleeping.
// Every function may be called from any thread; none throws. Null handles are answered with a code.
#include "PlatformStatus.h"

typedef void* osxHANDLE;        // opaque handle of every object the platform layer hands out
typedef void* osxTaskHandle_t;  // the same, for tasks
typedef int osxBOOL;

enum osxWaitFlag_t { eOSX_WAIT_FOREVER = 0, eOSX_WAIT_TIMEOUT = 1 };

// A timeout of this many milliseconds waits without limit.
constexpr unsigned long OSX_INFINITE_TIMEOUT = 0xFFFFFFFFUL;

// Recursive lock owned by the caller (usually a static). Only pcs is used.
struct osxCriticalSection_t {
  void* pcs;
  int prevLocked;
  osxHANDLE semaHandle;
  void* curTask;
  int nestCount;
};

// Tasks. osxBeginTask returns 0 always: a failed start leaves *phandle unchanged.
// stackSize and priority are accepted and not used.
unsigned long osxBeginTask(void (*fnc)(void*), unsigned long stackSize, unsigned long priority, void* param,
                           osxTaskHandle_t* phandle, const char* taskname);
void osxBeginningOfTask();
void osxEndTask();
// Waits until the task's thread has ended; 0, or -1 (also for a null handle). The task object stays.
long osxThreadWait(osxTaskHandle_t handle);
// Waits until the task's thread has ended by itself and destroys the task object; 0.
unsigned long osxEndOtherTask(osxTaskHandle_t handle);
// Suspends the calling thread for ulTime milliseconds.
void osxSleep(unsigned long ulTime);

// Critical sections: recursive; leave as often as entered.
unsigned long osxInitializeCriticalSection(osxCriticalSection_t* cs);
void osxEnterCriticalSection(osxCriticalSection_t* cs);
void osxLeaveCriticalSection(osxCriticalSection_t* cs);
void osxDeleteCriticalSection(osxCriticalSection_t* cs);

// Counting semaphores. The name (optional) only goes to the name table.
unsigned long osxCreateSemaphore(int iStartCount, int iMaxCount, osxHANDLE* pohSema, const char* name);
unsigned long osxDeleteSemaphore(osxHANDLE ohSema);
// 0 taken, 20011 timed out, 20010 wait failed, 20009 null handle.
unsigned long osxAcquireSemaphore(osxHANDLE ohSema, osxWaitFlag_t eWaitFlag, unsigned long ulTimeout);
unsigned long osxReleaseSemaphore(osxHANDLE ohSema);

// Plain (not recursive) mutexes.
unsigned long osxCreateMutex(osxHANDLE* pohMutex, const char* name);
unsigned long osxDeleteMutex(osxHANDLE ohMutex);
// 0 locked, 20011 timed out, 20028 lock failed, 20026 null handle.
unsigned long osxAcquireMutex(osxHANDLE ohMutex, osxWaitFlag_t eWaitFlag, unsigned long ulTimeout);
unsigned long osxReleaseMutex(osxHANDLE ohMutex);

// The layer's version ("1.1") and build date and time; either pointer may be null.
// aVersion must hold OSX_INFO_VERSION_SIZE bytes, aBuildDate OSX_INFO_DATE_SIZE bytes.
constexpr unsigned OSX_INFO_VERSION_SIZE = 16;
constexpr unsigned OSX_INFO_DATE_SIZE = 32;
void getInfo(char* aVersion, char* aBuildDate);
