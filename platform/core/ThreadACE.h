#pragma once
// The object behind a task handle: one ACE thread that runs the task function once.
#include <ace/Task.h>

class ThreadACE : public ACE_Task<ACE_MT_SYNCH> {
 public:
  ThreadACE(void (*fnc)(void*), void* param) : mFnc(fnc), mParam(param), mThreadID() {}
  int svc() override;
  ACE_thread_t getThreadID() const { return mThreadID; }

 private:
  void (*mFnc)(void*);
  void* mParam;
  ACE_thread_t mThreadID;
};
