// Critical sections, counting semaphores and plain mutexes.
// Timed waits run against CLOCK_MONOTONIC deadlines (sem_clockwait, pthread_mutex_clocklock), so a
// clock set back does not stretch them.
#include <ace/Recursive_Thread_Mutex.h>
#include <ace/Semaphore.h>
#include <ace/Thread_Mutex.h>

#include <cerrno>
#include <new>
#include <pthread.h>
#include <semaphore.h>

#include "MonotonicDeadline.h"
#include "NameTable.h"
#include "osxLog.h"
#include "osxTask.h"

namespace {

bool waitsForever(osxWaitFlag_t flag, unsigned long timeout) {
  return flag == eOSX_WAIT_FOREVER || timeout == OSX_INFINITE_TIMEOUT;
}

}  // namespace

// ---- critical sections ----

unsigned long osxInitializeCriticalSection(osxCriticalSection_t* cs) {
  ACE_Recursive_Thread_Mutex* mutex = new (std::nothrow) ACE_Recursive_Thread_Mutex();
  if (mutex == nullptr) {
    errno = ENOMEM;
    return OSX_ERR_NO_MEMORY;
  }
  cs->pcs = mutex;
  return 0;
}

void osxEnterCriticalSection(osxCriticalSection_t* cs) {
  auto* mutex = static_cast<ACE_Recursive_Thread_Mutex*>(cs ? cs->pcs : nullptr);
  if (mutex == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxEnterCriticalSection: lMutex == 0  \n"));
    return;
  }
  mutex->acquire();
}

void osxLeaveCriticalSection(osxCriticalSection_t* cs) {
  auto* mutex = static_cast<ACE_Recursive_Thread_Mutex*>(cs ? cs->pcs : nullptr);
  if (mutex == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxLeaveCriticalSection: lMutex == 0  \n"));
    return;
  }
  mutex->release();
}

void osxDeleteCriticalSection(osxCriticalSection_t* cs) {
  auto* mutex = static_cast<ACE_Recursive_Thread_Mutex*>(cs ? cs->pcs : nullptr);
  if (mutex == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxDeleteCriticalSection: lMutex == 0  \n"));
    return;
  }
  delete mutex;
}

// ---- semaphores ----


namespace {
#if defined(__SANITIZE_THREAD__)
// ThreadSanitizer (GCC 12) does not see sem_clockwait and pthread_mutex_clocklock take their lock, so
// it reports the lock's users as races: under it the realtime-clock waits stand in (no clock is set
// while the tests run).
// The realtime deadline as far ahead as the monotonic one, so a wait retried after a signal still
// ends on its first deadline.
timespec realtimeFor(const timespec& deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  long long left = (static_cast<long long>(deadline.tv_sec) - now.tv_sec) * 1000000000LL + (deadline.tv_nsec - now.tv_nsec);
  if (left < 0) left = 0;
  timespec t{};
  clock_gettime(CLOCK_REALTIME, &t);
  const long long ns = t.tv_nsec + left % 1000000000LL;
  t.tv_sec += static_cast<time_t>(left / 1000000000LL + ns / 1000000000LL);
  t.tv_nsec = static_cast<long>(ns % 1000000000LL);
  return t;
}
int timedSemWait(sem_t* s, const timespec& deadline) {
  const timespec t = realtimeFor(deadline);
  return sem_timedwait(s, &t);
}
int timedMutexLock(pthread_mutex_t* m, const timespec& deadline) {
  const timespec t = realtimeFor(deadline);
  return pthread_mutex_timedlock(m, &t);
}
#else
int timedSemWait(sem_t* s, const timespec& deadline) { return sem_clockwait(s, CLOCK_MONOTONIC, &deadline); }
int timedMutexLock(pthread_mutex_t* m, const timespec& deadline) {
  return pthread_mutex_clocklock(m, CLOCK_MONOTONIC, &deadline);
}
#endif
}  // namespace

unsigned long osxCreateSemaphore(int iStartCount, int iMaxCount, osxHANDLE* pohSema, const char* name) {
  const bool named = name != nullptr && name[0] != '\0';
  // The name is not handed to ACE: a named ACE semaphore is a host-wide POSIX semaphore that
  // another process (or a leftover from a crashed one) would share.
  ACE_Semaphore* sema = new (std::nothrow)
      ACE_Semaphore(iStartCount < 0 ? 0u : static_cast<unsigned>(iStartCount), USYNC_THREAD, nullptr, nullptr, iMaxCount);
  if (sema == nullptr) {
    errno = ENOMEM;
    if (named) {
      OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxCreateSemaphore: lSem == 0 iStartCount[%d] iMaxCount[%d] name[%s]\n",
                            iStartCount, iMaxCount, name));
    } else {
      OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxCreateSemaphore: lSem == 0 iStartCount[%d] iMaxCount[%d] name[-]\n",
                            iStartCount, iMaxCount));
    }
    return OSX_ERR_SEMAPHORE;
  }
  *pohSema = sema;
  if (named) {
    if (osxNameTableRegister(sema, name)) {
      OSX_LOG_DEBUG(0, (LM_DEBUG, "%t Semaphore name set to %s\n", name));
    } else {
      OSX_LOG_DEBUG(0, (LM_DEBUG, "%t We could not set the semaphore name\n"));
    }
  }
  return 0;
}

unsigned long osxDeleteSemaphore(osxHANDLE ohSema) {
  delete static_cast<ACE_Semaphore*>(ohSema);
  osxNameTableUnRegister(ohSema);
  return 0;
}

unsigned long osxAcquireSemaphore(osxHANDLE ohSema, osxWaitFlag_t eWaitFlag, unsigned long ulTimeout) {
  ACE_Semaphore* sema = static_cast<ACE_Semaphore*>(ohSema);
  if (sema == nullptr) return OSX_ERR_SEMAPHORE;
  // A wait that a signal handler interrupted is waited again, to the same deadline.
  if (waitsForever(eWaitFlag, ulTimeout)) {
    int rc;
    do {
      rc = sem_wait(sema->lock().sema_);
    } while (rc != 0 && errno == EINTR);
    return rc == 0 ? 0UL : static_cast<unsigned long>(OSX_ERR_SEMAPHORE_WAIT);
  }
  const timespec deadline = osxcore::monotonicDeadline(ulTimeout);
  int rc;
  do {
    rc = timedSemWait(sema->lock().sema_, deadline);
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) return 0;
  return errno == ETIMEDOUT ? OSX_ERR_WAIT_TIMEOUT : OSX_ERR_SEMAPHORE_WAIT;
}

unsigned long osxReleaseSemaphore(osxHANDLE ohSema) {
  ACE_Semaphore* sema = static_cast<ACE_Semaphore*>(ohSema);
  if (sema == nullptr) return OSX_ERR_SEMAPHORE;
  sema->release();
  return 0;
}

// ---- mutexes ----

unsigned long osxCreateMutex(osxHANDLE* pohMutex, const char* name) {
  ACE_Thread_Mutex* mutex = new (std::nothrow) ACE_Thread_Mutex(name);
  if (mutex == nullptr) {
    errno = ENOMEM;
    return OSX_ERR_NO_MEMORY;
  }
  *pohMutex = mutex;
  return 0;
}

unsigned long osxDeleteMutex(osxHANDLE ohMutex) {
  if (ohMutex == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxDeleteMutex: lMutex == 0 \n"));
    return 0;
  }
  delete static_cast<ACE_Thread_Mutex*>(ohMutex);
  return 0;
}

unsigned long osxAcquireMutex(osxHANDLE ohMutex, osxWaitFlag_t eWaitFlag, unsigned long ulTimeout) {
  ACE_Thread_Mutex* mutex = static_cast<ACE_Thread_Mutex*>(ohMutex);
  if (mutex == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxAcquireMutex: lMutex == 0 \n"));
    return OSX_ERR_MUTEX_HANDLE;
  }
  if (waitsForever(eWaitFlag, ulTimeout)) {
    return mutex->acquire() == 0 ? 0UL : static_cast<unsigned long>(OSX_ERR_MUTEX_LOCK);
  }
  const timespec deadline = osxcore::monotonicDeadline(ulTimeout);
  const int rc = timedMutexLock(&mutex->lock(), deadline);
  if (rc == 0) return 0;
  return rc == ETIMEDOUT ? OSX_ERR_WAIT_TIMEOUT : OSX_ERR_MUTEX_LOCK;
}

unsigned long osxReleaseMutex(osxHANDLE ohMutex) {
  ACE_Thread_Mutex* mutex = static_cast<ACE_Thread_Mutex*>(ohMutex);
  if (mutex == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxReleaseMutex: lMutex == 0 \n"));
    return OSX_ERR_MUTEX_HANDLE;
  }
  mutex->release();
  return 0;
}
