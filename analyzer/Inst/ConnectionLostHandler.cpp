/*
 * Keeps two one-shot reactor timers for a connection, one restarted by each processed request and
 * one that runs only while a frame is incomplete. Both use the same restart and cancel steps, and
 * one recursive lock covers the timer ids and the time-out value. When either expires,
 * handle_timeout logs the peer and shuts the connection down, but leaves freeing the session to
 * others.
 */
#include "ConnectionLostHandler.h"

#include <ace/Log_Msg.h>
#include <ace/Reactor.h>

#include "HostProtocolServices.h"
#include "InstServer.h"

namespace {
// Only the addresses of these two matter: they travel with the timer as its argument and tell
// handle_timeout which one expired.
const int kInactivity = 1;
const int kStall = 2;
}  // namespace

ConnectionLost_Event_Handler::ConnectionLost_Event_Handler(xINST* inst, int timeoutSec)
    : mpInst(inst), mTimeoutSec(timeoutSec) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  reactor(ACE_Reactor::instance());
  restart(mTimerID_ConnectionTimeOut, mTimeoutSec, &kInactivity);
}

// The reactor holds a plain pointer to this object, so both timers must be cancelled before it
// goes.
ConnectionLost_Event_Handler::~ConnectionLost_Event_Handler() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  cancel(mTimerID_ConnectionTimeOut);
  cancel(mTimerID_FrameStall);
  reactor(nullptr);
}

void ConnectionLost_Event_Handler::cancel(long& timerId) {
  if (timerId != -1 && reactor() != nullptr && reactor()->cancel_timer(timerId) != 1) {
    ACE_DEBUG((LM_DEBUG, "ConnectionLost_Event_Handler: reactor()->cancel_timer failed mTimerID[%d] \n",
               static_cast<int>(timerId)));
  }
  // Cleared even if cancelling failed, since -1 means no timer and an old id must not be used
  // again.
  timerId = -1;
}

void ConnectionLost_Event_Handler::restart(long& timerId, int seconds, const void* act) {
  cancel(timerId);
  // Zero or less leaves the timer off, so setTimeoutValue(0) ends the inactivity watch.
  if (seconds <= 0 || reactor() == nullptr) return;
  timerId = reactor()->schedule_timer(this, act, ACE_Time_Value(seconds));
  if (timerId == -1) ACE_ERROR((LM_ERROR, "Unable to shedule timer ConnectionTimeOut with the reactor.\n"));
}

void ConnectionLost_Event_Handler::DataReceived() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  restart(mTimerID_ConnectionTimeOut, mTimeoutSec, &kInactivity);
}

void ConnectionLost_Event_Handler::FrameProgress(bool partialFrame) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (partialFrame) {
    // Each further piece starts the full time again; the limit is on the gap between pieces, not
    // on the whole frame.
    restart(mTimerID_FrameStall, INST_FRAME_STALL_SEC, &kStall);
  } else {
    cancel(mTimerID_FrameStall);
  }
}

void ConnectionLost_Event_Handler::setTimeoutValue(int seconds) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  mTimeoutSec = seconds;
  restart(mTimerID_ConnectionTimeOut, mTimeoutSec, &kInactivity);
}

int ConnectionLost_Event_Handler::getTimeoutValue() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  return mTimeoutSec;
}

int ConnectionLost_Event_Handler::handle_timeout(const ACE_Time_Value&, const void* act) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  const std::uint32_t ip = mpInst->ulIPaddress != 0 ? mpInst->ulIPaddress : HRPCIpAddressGet(mpInst->objHrpc);
  if (act == &kStall) {
    // The timer has fired and is gone, so its id is dropped before a later cancel can use it.
    mTimerID_FrameStall = -1;
    ACE_ERROR((LM_ERROR, "%T ConnectionLost_Event_Handler: frame stalled for %d s, IP[%d.%d.%d.%d]\n",
               INST_FRAME_STALL_SEC, (ip >> 24) & 0xFF, (ip >> 16) & 0xFF, (ip >> 8) & 0xFF, ip & 0xFF));
  } else {
    mTimerID_ConnectionTimeOut = -1;
    const std::uint32_t cls = mpInst->ulConnectionClass;
    ACE_ERROR((LM_ERROR, "%T ConnectionLost_Event_Handler::handle_timeout:mpInst[%@] class[%d] IP[%d.%d.%d.%d]\n",
               static_cast<void*>(mpInst), static_cast<int>(cls), (ip >> 24) & 0xFF, (ip >> 16) & 0xFF,
               (ip >> 8) & 0xFF, ip & 0xFF));
    if (mpInst->hConnection != 0 && (cls == 0 || cls == 2 || cls == 3)) DataStreamRemove(ip);
  }
  HRPCShutdown(mpInst->objHrpc);
  // Zero keeps ACE from calling handle_close for this handler.
  return 0;
}
