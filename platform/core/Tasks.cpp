#include <pthread.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <new>

#include "MonotonicDeadline.h"
#include "NameTable.h"
#include "ThreadACE.h"
#include "osxLog.h"
#include "osxTask.h"

int ThreadACE::svc() {
  mThreadID = ACE_Thread::self();
  if (mFnc != nullptr) mFnc(mParam);
  return 0;
}

namespace {

// The task's name on its thread too (cut to the kernel's 15 characters), so that tools that list
// threads (ps, top, /proc/PID/task) tell the tasks apart.
void nameThread(ThreadACE* task, const char* taskname) {
  if (taskname == nullptr || *taskname == '\0' || task->thr_mgr() == nullptr) return;
  ACE_hthread_t thread{};
  if (task->thr_mgr()->hthread_list(task, &thread, 1) != 1) return;
  char cut[16];
  std::snprintf(cut, sizeof cut, "%s", taskname);
  pthread_setname_np(thread, cut);
}

}  // namespace

unsigned long osxBeginTask(void (*fnc)(void*), unsigned long /*stackSize*/, unsigned long /*priority*/, void* param,
                           osxTaskHandle_t* phandle, const char* taskname) {
  ThreadACE* task = new (std::nothrow) ThreadACE(fnc, param);
  if (task == nullptr) {
    errno = ENOMEM;
    return 0;
  }
  if (task->activate(THR_NEW_LWP | THR_JOINABLE | THR_INHERIT_SCHED, 1) != 0) {
    OSX_LOG_ERROR((LM_ERROR, "%t osxBeginTask: unable to start task [%s]\n", taskname ? taskname : "-"));
    delete task;
    return 0;
  }
  nameThread(task, taskname);  // before the handle is out: nothing can have joined the thread yet
  if (phandle != nullptr) *phandle = task;
  osxNameTableRegister(task, taskname);
  return 0;
}

void osxBeginningOfTask() {}
void osxEndTask() {}

long osxThreadWait(osxTaskHandle_t handle) {
  ThreadACE* task = static_cast<ThreadACE*>(handle);
  if (task == nullptr) {
    OSX_LOG_ERROR((LM_ERROR, "%t osxThreadWait: lThread == 0  \n"));
    return -1;
  }
  return task->wait();
}

unsigned long osxEndOtherTask(osxTaskHandle_t handle) {
  ThreadACE* task = static_cast<ThreadACE*>(handle);
  if (task == nullptr) return 0;
  // Signal 0 interrupts nothing: the task has to end by itself.
  if (task->thr_mgr() != nullptr) task->thr_mgr()->kill_task(task, 0);
  task->wait();
  delete task;
  return 0;
}

void osxSleep(unsigned long ulTime) {
  // To a monotonic deadline, so a signal that interrupts the sleep does not shorten it.
  const timespec deadline = osxcore::monotonicDeadline(ulTime);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
  }
}

void getInfo(char* aVersion, char* aBuildDate) {
  if (aVersion != nullptr) std::snprintf(aVersion, OSX_INFO_VERSION_SIZE, "%d.%d", 1, 1);
  if (aBuildDate != nullptr) std::snprintf(aBuildDate, OSX_INFO_DATE_SIZE, "%s %s", __DATE__, __TIME__);
}
