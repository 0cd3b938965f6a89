#pragma once
// The handlers behind a registered port and each of its connections.
#include <ace/Event_Handler.h>
#include <ace/INET_Addr.h>
#include <ace/SOCK_Acceptor.h>
#include <ace/SOCK_Stream.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "osxNet.h"

// One per registered port: accepts connections and creates their handlers.
class osxListenHandler : public ACE_Event_Handler {
 public:
  osxListenHandler(unsigned long aPortnumber, bool aLoopbackOnly, osxNewConnectionFnc_t aNewConnectionFnc,
                   osxDataAvailFnc_t aDataAvailFnc, osxNewDataFnc_t aNewDataFnc,
                   osxClosedConnectionFnc_t aClosedConnectionFnc, void* aUserData);
  ~osxListenHandler() override;
  // Opens the acceptor and registers with the reactor; -1 (logged) on failure.
  int open();
  ACE_HANDLE get_handle() const override;
  int handle_input(ACE_HANDLE fd) override;
  int handle_close(ACE_HANDLE fd, ACE_Reactor_Mask mask) override;
  // Leaves the reactor; the acceptor closes when the last reference (the caller's, or the reactor's
  // during an accept) is dropped with remove_reference().
  void shutdown();

 private:
  ACE_INET_Addr mLocal_address;
  ACE_SOCK_Acceptor mAcceptor;
  osxNewConnectionFnc_t mNewConnectionFnc;
  osxDataAvailFnc_t mDataAvailFnc;
  osxNewDataFnc_t mNewDataFnc;
  osxClosedConnectionFnc_t mClosedConnectionFnc;
  void* mUserData;
  bool mRegistered = false;
};

// One per accepted connection; its handle for callers is the address of mStream.
class osxDataHandler : public ACE_Event_Handler {
 public:
  static constexpr size_t kReadSize = 2048;

  osxDataHandler(ACE_SOCK_Stream& aStream, const ACE_INET_Addr& aRemote, osxNewConnectionFnc_t aNewConnectionFnc,
                 osxDataAvailFnc_t aDataAvailFnc, osxNewDataFnc_t aNewDataFnc,
                 osxClosedConnectionFnc_t aClosedConnectionFnc, void* aUserData);
  ~osxDataHandler() override;
  // Calls the new-connection callback and registers for reading; -1 when the reactor refuses.
  int open();
  ACE_HANDLE get_handle() const override;
  int handle_input(ACE_HANDLE fd) override;
  // Sends what waits in the reply queue as the peer takes it.
  int handle_output(ACE_HANDLE fd) override;
  int handle_close(ACE_HANDLE fd, ACE_Reactor_Mask mask) override;

  // The reply queue (osxConnectionQueueReplies): sends what the socket takes now, queues the rest.
  // 0; -1 when the peer failed; -3 when the queue passed its bound (now or before): the connection is
  // shut down and that was logged once.
  long queuedSend(const unsigned char* data, size_t length);
  size_t queuedBytes();
  // osxConnectionWaitQueuedAtMost: registerWaiter finds the open connection and counts the caller as
  // a waiter under the connections' lock, so the handler is not deleted before waitQueuedAtMost,
  // which ends that count, returns.
  static osxDataHandler* registerWaiter(const void* aHandle);
  long waitQueuedAtMost(size_t bytes, std::chrono::steady_clock::time_point until);
  // The open connection of this handle, or null; the same with a reply queue.
  static osxDataHandler* connection(const void* aHandle);
  static osxDataHandler* withReplyQueue(const void* aHandle);
  void enableReplyQueue(size_t maxBytes);

  static long created() { return mNrCreated.load(); }
  static long destroyed() { return mNrDestroyed.load(); }

 private:
  ACE_SOCK_Stream mStream;
  ACE_INET_Addr mRemoteAddr;
  osxNewConnectionFnc_t mNewConnectionFnc;
  osxDataAvailFnc_t mDataAvailFnc;
  osxNewDataFnc_t mNewDataFnc;
  osxClosedConnectionFnc_t mClosedConnectionFnc;
  void* mUserData;
  bool mClosed = false;

  // Bytes [mOutStart, size) of mOut wait for the peer; at most mOutMax of them.
  std::mutex mOutLock;
  std::string mOut;
  size_t mOutStart = 0;
  size_t mOutMax = 0;
  bool mOutFailed = false;
  bool mOutOverflowed = false;
  // Threads waiting for the queue to drain (osxConnectionWaitQueuedAtMost); woken as bytes go out, when
  // the connection fails and when it closes. The handler is deleted only once none waits.
  std::condition_variable mOutDrained;
  int mOutWaiters = 0;
  bool mOutClosing = false;
  // Sends without waiting until the queue is empty; false on a failed socket.
  bool flushLocked();

  static std::atomic<long> mNrCreated;
  static std::atomic<long> mNrDestroyed;
};
