// Message queues: an ACE message queue on the monotonic clock whose water marks count bytes.
#include <ace/Condition_Thread_Mutex.h>
#include <ace/Message_Block.h>
#include <ace/Synch.h>
#include <ace/Message_Queue_T.h>
#include <ace/Monotonic_Time_Policy.h>
#include <ace/Synch_Traits.h>
#include <ace/Thread.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <new>

#include "NameTable.h"
#include "osxLog.h"
#include "osxMessage.h"

namespace {

using MonotonicQueue = ACE_Message_Queue<ACE_MT_SYNCH, ACE_Monotonic_Time_Policy>;

// The queue plus a count of the threads inside a send or receive, so that deleting the queue
// first releases waiting threads and frees it only after they have left.
struct osxMsgQueue {
  // Both water marks equal size. A message is accepted while the queued bytes are below the mark,
  // so the total can overshoot: with size 100, three messages of 40 bytes reach 120, and a fourth
  // waits until one is removed.
  explicit osxMsgQueue(size_t size) : queue(size, size) {}
  MonotonicQueue queue;
  std::atomic<int> users{0};
};

// Counts the calling thread as a user for the life of the object, so every return path lowers the
// count. Copying is forbidden because a copy would lower it twice.
class QueueUse {
 public:
  explicit QueueUse(osxMsgQueue* q) : q_(q) { q_->users.fetch_add(1); }
  // Must be the last access to the queue: once the count reaches 0, osxMsgQueueDelete may free it.
  ~QueueUse() { q_->users.fetch_sub(1); }
  QueueUse(const QueueUse&) = delete;
  QueueUse& operator=(const QueueUse&) = delete;

 private:
  osxMsgQueue* q_;
};

}  // namespace

// Only size limits the queue; maxMsgs appears just in the failure message. A full name table is
// logged but does not fail the call, since the queue works without a name.
unsigned long osxMsgQueueInit(unsigned long size, long maxMsgs, osxHANDLE* msgId, const char* qname) {
  osxMsgQueue* q = new (std::nothrow) osxMsgQueue(size);
  if (q == nullptr) {
    errno = ENOMEM;
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxMsgQueueInit: lQueue == 0  size[%d] maxMsgs[%d] qname[%s] \n",
                          static_cast<int>(size), static_cast<int>(maxMsgs), qname ? qname : ""));
    return OSX_MSGQ_NO_MEMORY;
  }
  *msgId = q;
  if (!osxNameTableRegister(q, qname)) {
    OSX_LOG_ERROR((LM_ERROR, "We could not set the queue name.\n"));
  }
  return 0;
}

// The return value is 0 on every path. For a valid handle, success shows in *aNrOfMsgInQueue: at
// least 1 after queuing, 0 after a failure.
unsigned long osxMsgSend(osxHANDLE msgId, void* data, unsigned long size, long* aNrOfMsgInQueue) {
  osxMsgQueue* q = static_cast<osxMsgQueue*>(msgId);
  if (q == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxMsgSend: lQueue == 0  size[%d] \n", static_cast<int>(size)));
    return 0;
  }
  QueueUse use(q);
  ACE_Message_Block* mb = new (std::nothrow) ACE_Message_Block(size);
  // ACE can deliver the block object without its data buffer, so both are checked. A null buffer
  // is accepted for an empty message.
  if (mb == nullptr || (size > 0 && mb->base() == nullptr)) {
    if (mb != nullptr) mb->release();
    errno = ENOMEM;
    if (aNrOfMsgInQueue != nullptr) *aNrOfMsgInQueue = 0;
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxMsgSend: lQueue->enqueue failed \n"));
    return 0;
  }
  // Also advances the write pointer, from which the receiver's length() gets the message size.
  if (size > 0) mb->copy(static_cast<const char*>(data), size);
  int count;
  do {
    count = q->queue.enqueue_tail(mb);  // waits while the byte mark is reached
  } while (count < 0 && errno == EINTR);
  if (count < 0) {
    // A failed enqueue has not taken over the block, so it is released here.
    mb->release();
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxMsgSend: lQueue->enqueue failed \n"));
  }
  if (aNrOfMsgInQueue != nullptr) *aNrOfMsgInQueue = count < 0 ? 0 : count;
  return 0;
}

// A timeOut of 0 waits forever, like OSX_INFINITE_TIMEOUT; it is not a poll. A timeout and a queue
// closed during the wait return the same error.
unsigned long osxMsgRecv(osxHANDLE msgId, void* data, unsigned long maxSize, unsigned long* retcount,
                         unsigned long timeOut) {
  osxMsgQueue* q = static_cast<osxMsgQueue*>(msgId);
  if (q == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxMsgRecv: lQueue == 0  maxSize[%d] timeOut[%d]\n",
                          static_cast<int>(maxSize), static_cast<int>(timeOut)));
    return OSX_ERR_QUEUE_RECEIVE;
  }
  QueueUse use(q);
  ACE_Message_Block* mb = nullptr;
  int rc;
  // An interrupted wait is waited again, to the same deadline.
  if (timeOut == 0 || timeOut == OSX_INFINITE_TIMEOUT) {
    do {
      rc = q->queue.dequeue_head(mb);
    } while (rc < 0 && errno == EINTR);
  } else {
    ACE_Time_Value_T<ACE_Monotonic_Time_Policy> deadline = q->queue.gettimeofday();
    // Splits the milliseconds: 2500 becomes 2 s and 500000 us.
    deadline += ACE_Time_Value(static_cast<time_t>(timeOut / 1000), static_cast<suseconds_t>(timeOut % 1000) * 1000);
    do {
      rc = q->queue.dequeue_head(mb, &deadline);
    } while (rc < 0 && errno == EINTR);
  }
  if (rc < 0 || mb == nullptr) {
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t Queue timeout\n"));
    return OSX_ERR_QUEUE_RECEIVE;
  }
  // A message longer than maxSize is cut, and the rest is lost when the block is released. With
  // null data the message is still removed, and retcount becomes 0.
  const size_t n = std::min<size_t>(mb->length(), maxSize);
  if (n > 0 && data != nullptr) std::memcpy(data, mb->rd_ptr(), n);
  if (retcount != nullptr) *retcount = data != nullptr ? n : 0;
  mb->release();
  return 0;
}

unsigned long osxMsgQueueFlush(osxHANDLE msgId) {
  osxMsgQueue* q = static_cast<osxMsgQueue*>(msgId);
  if (q == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxMsgQueueFlush: lQueue == 0  \n"));
    return 0;
  }
  q->queue.flush();
  return 0;
}

// The count covers only threads already inside a send or receive, so no new call may start on this
// handle once deletion begins.
unsigned long osxMsgQueueDelete(osxHANDLE msgId) {
  osxMsgQueue* q = static_cast<osxMsgQueue*>(msgId);
  if (q == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxMsgQueueDelete: lQueue == 0  \n"));
    return 0;
  }
  q->queue.close();  // deactivates (waiting threads return) and releases the messages
  while (q->users.load() > 0) ACE_Thread::yield();
  delete q;
  return 0;
}
