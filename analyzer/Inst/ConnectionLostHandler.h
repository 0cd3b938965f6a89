#pragma once
// Per TCP connection: the inactivity time-out (60 s unless the client changes it) and the stall
// time-out of a frame that stopped arriving half-way. Either cuts the connection off; the reactor
// then ends it and frees the session.
#include <ace/Event_Handler.h>

#include <mutex>

struct xINST;

class ConnectionLost_Event_Handler : public ACE_Event_Handler {
 public:
  ConnectionLost_Event_Handler(xINST* inst, int timeoutSec);
  ~ConnectionLost_Event_Handler() override;
  ConnectionLost_Event_Handler(const ConnectionLost_Event_Handler&) = delete;
  ConnectionLost_Event_Handler& operator=(const ConnectionLost_Event_Handler&) = delete;

  int handle_timeout(const ACE_Time_Value& now, const void* act) override;

  // After every processed request.
  void DataReceived();
  // After bytes arrived: a frame still incomplete gets (again) the stall time to finish.
  void FrameProgress(bool partialFrame);
  void setTimeoutValue(int seconds);
  int getTimeoutValue();

 private:
  void restart(long& timerId, int seconds, const void* act);
  void cancel(long& timerId);

  std::recursive_mutex mLock;
  xINST* mpInst;
  int mTimeoutSec;
  long mTimerID_ConnectionTimeOut = -1;
  long mTimerID_FrameStall = -1;
};
