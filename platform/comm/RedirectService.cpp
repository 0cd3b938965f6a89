// Log redirect service: the log back-end, its sending thread and the clients of the redirect port.
#include "RedirectService.h"

#include "LogRedirect.h"
#include "osxLog.h"

#include <ace/Log_Msg.h>
#include <ace/Log_Record.h>
#include <ace/OS_NS_string.h>
#include <ace/OS_NS_sys_socket.h>
#include <ace/OS_NS_unistd.h>
#include <ace/SOCK_Stream.h>
#include <ace/Time_Value.h>

#include <cstdint>
#include <vector>

// ---------------------------------------------------------------------------------------------
// ActiveObject

ActiveObject::ActiveObject()
    : mMessages(kMaxQueuedLines * 64 + 4096, kMaxQueuedLines * 64 + 4096), mQueue(&mMessages) {}

// Joins the thread before the queue members it reads are destroyed.
ActiveObject::~ActiveObject() { stop(); }

// A second call while started does nothing. mStarted is set once the thread exists, so insert()
// refuses lines until then.
int ActiveObject::init() {
  if (mStarted) return 0;
  mRun = true;
  if (activate(THR_NEW_LWP | THR_JOINABLE, 1) != 0) {
    mRun = false;
    return -1;
  }
  mStarted = true;
  return 0;
}

// Requests run one at a time in queue order. mRun is cleared by StopRequest::call(), which runs on
// this same thread, so whatever was queued ahead of the stop request is finished first.
int ActiveObject::svc() {
  mRun = true;
  while (mRun) {
    ACE_Method_Request* request = mQueue.dequeue();
    if (request == nullptr) return -1;  // queue closed
    request->call();
    delete request;
  }
  return 0;
}

// Takes ownership of the request in every case: it is either queued or deleted here, so the caller
// must not touch it afterwards.
bool ActiveObject::insert(ACE_Method_Request* aMR) {
  if (!mStarted || mQueued.load() >= kMaxQueuedLines) {
    delete aMR;
    return false;
  }
  // Counted before the enqueue, because the sending thread may run the request and call
  // requestDone() before enqueue returns. The failure path below takes the count back.
  ++mQueued;
  ACE_Time_Value noWait(ACE_Time_Value::zero);  // absolute: already passed, so never waits
  if (mQueue.enqueue(aMR, &noWait) == -1) {
    --mQueued;
    delete aMR;
    return false;
  }
  return true;
}

// Leaves mQueued alone, which suits StopRequest, as its call() does not report requestDone(). A
// SendMethodRequest queued this way would lower the count without having raised it.
void ActiveObject::insertAlways(ACE_Method_Request* aMR) {
  if (mQueue.enqueue(aMR) == -1) delete aMR;
}

void ActiveObject::stop() {
  if (!mStarted) return;
  insertAlways(new StopRequest(this));
  wait();
  mStarted = false;
  // Requests that raced the stop request are not run.
  while (!mQueue.is_empty()) {
    ACE_Time_Value noWait(ACE_Time_Value::zero);
    ACE_Method_Request* request = mQueue.dequeue(&noWait);
    if (request == nullptr) break;
    delete request;
  }
  // The requests deleted above never reached requestDone(), so the count is reset to give a later
  // init() the full quota again.
  mQueued = 0;
}

SendMethodRequest::SendMethodRequest(RedirectService* aService, const char* aText, std::size_t aLen,
                                     ActiveObject* aAO)
    : mLogMsgCallback(aService), mMsg(aText, aLen), mAO(aAO) {}

int SendMethodRequest::call() {
  // The slot is freed before sending, so mQueued covers waiting lines and not the one a slow
  // client may be holding up.
  if (mAO) mAO->requestDone();
  if (mLogMsgCallback) mLogMsgCallback->send_i(mMsg);
  return 0;
}

int StopRequest::call() {
  if (mAO) mAO->clearRun();
  return 0;
}

// ---------------------------------------------------------------------------------------------
// ConnectionAdmin

ConnectionAdmin::ConnectionAdmin() : mPortNumber(0), mSocketHandle(nullptr) {}

ConnectionAdmin::~ConnectionAdmin() {
  if (mSocketHandle) deinit();
  // The reactor still holds this object as the clients' user data: end the clients and wait
  // (bounded) for their close callbacks.
  {
    // The inner scope releases mLock before the wait below; the close callbacks need it in
    // remove(), and the count could not fall while it was held.
    ACE_GUARD(ACE_Recursive_Thread_Mutex, guard, mLock);
    ACE_Unbounded_Set_Iterator<void*> it(mConnections);
    for (void** handle = nullptr; it.next(handle) != 0; it.advance()) {
      ACE_OS::shutdown(static_cast<ACE_SOCK_Stream*>(*handle)->get_handle(), ACE_SHUTDOWN_BOTH);
    }
  }
  // At most 400 pauses of 5 ms, about 2 seconds in total.
  for (int i = 0; i < 400 && mCount.load() > 0; ++i) ACE_OS::sleep(ACE_Time_Value(0, 5000));
}

// Passes this object as the user data, which is how the static callbacks find their way back to
// add() and remove(). It must therefore outlive the registered connections.
long ConnectionAdmin::init(long aPortNumber, bool anyInterface) {
  mPortNumber = aPortNumber;
  if (osxRegisterPort(mSocketHandle, static_cast<unsigned long>(aPortNumber), &ConnectionAdmin::NewConnection,
                      nullptr, nullptr, &ConnectionAdmin::ClosedConnection, this, !anyInterface) == -1) {
    ACE_ERROR((LM_ERROR, "%t ConnectionAdmin::init osxRegisterPort failed, mPortNumber[%d]\n",
               static_cast<int>(mPortNumber)));
    mSocketHandle = nullptr;
    return -1;
  }
  return 0;
}

void ConnectionAdmin::deinit() {
  if (mSocketHandle == nullptr) return;  // the port never opened
  if (osxUnregisterPort(mSocketHandle) == -1) {
    ACE_ERROR((LM_ERROR, "%t ConnectionAdmin::deinit osxUnregisterPort failed, mSocketHandle[%@]\n", mSocketHandle));
  }
}

void ConnectionAdmin::add(osxHANDLE aHandle) {
  ACE_GUARD(ACE_Recursive_Thread_Mutex, guard, mLock);
  // find() returns 0 when the handle is present and insert() returns 0 when it was added, so
  // mCount rises only when the set really grows.
  if (mConnections.find(aHandle) != 0 && mConnections.insert(aHandle) == 0) ++mCount;
}

void ConnectionAdmin::remove(osxHANDLE aHandle) {
  ACE_GUARD(ACE_Recursive_Thread_Mutex, guard, mLock);
  // A client already dropped by sendToAll() is no longer in the set when its close callback
  // arrives; testing the result keeps it from being counted down twice.
  if (mConnections.remove(aHandle) == 0) --mCount;
}

void ConnectionAdmin::NewConnection(osxHANDLE aHandle, void*& aUserData) {
  if (aUserData == nullptr) return;
  static_cast<ConnectionAdmin*>(aUserData)->add(aHandle);
}

void ConnectionAdmin::ClosedConnection(osxHANDLE aHandle, void*& aUserData) {
  if (aUserData == nullptr) return;
  static_cast<ConnectionAdmin*>(aUserData)->remove(aHandle);
}

// The lock keeps every handle valid while it is used: the reactor's close callback waits for it.
template <typename SendOne>
long ConnectionAdmin::sendToAll(SendOne sendOne) {
  ACE_GUARD_RETURN(ACE_Recursive_Thread_Mutex, guard, mLock, 0);
  // Failed clients are gathered first and removed after the loop, since removing them during the
  // walk would pull nodes from under the iterator.
  std::vector<void*> failed;
  ACE_Unbounded_Set_Iterator<void*> it(mConnections);
  for (void** handle = nullptr; it.next(handle) != 0; it.advance()) {
    if (sendOne(*handle) != 0) failed.push_back(*handle);
  }
  for (void* handle : failed) {
    // Shutting the socket down makes the reactor close the connection as if the client had.
    ACE_OS::shutdown(static_cast<ACE_SOCK_Stream*>(handle)->get_handle(), ACE_SHUTDOWN_BOTH);
    if (mConnections.remove(handle) == 0) --mCount;
    ++mDroppedClients;
  }
  return 0;
}

long ConnectionAdmin::send(unsigned long aSize, const unsigned char* aData) {
  return sendToAll([&](void* handle) {
    // Built anew for each client, so each gets the full 100 ms; two stalled clients can hold up
    // one line for about 200 ms.
    ACE_Time_Value timeout;
    timeout.msec(kSendTimeoutMs);
    std::size_t sent = 0;
    return osxSocketSend(handle, aData, aSize, &timeout, &sent);
  });
}

long ConnectionAdmin::sendBlock(unsigned long aSize, const unsigned char* aData) {
  const std::uint32_t n = static_cast<std::uint32_t>(aSize);
  // Shifts fix the byte order whatever the host uses: 300 becomes 2C 01 00 00. Just the low 32
  // bits of the size are carried.
  unsigned char length[4] = {static_cast<unsigned char>(n), static_cast<unsigned char>(n >> 8),
                             static_cast<unsigned char>(n >> 16), static_cast<unsigned char>(n >> 24)};
  return sendToAll([&](void* handle) {
    // Length and data go out in one gathered send, without copying the data into a joint buffer.
    iovec iov[2];
    iov[0].iov_base = length;
    iov[0].iov_len = sizeof length;
    iov[1].iov_base = const_cast<unsigned char*>(aData);
    iov[1].iov_len = aSize;
    ACE_Time_Value timeout;
    timeout.msec(kSendTimeoutMs);
    std::size_t sent = 0;
    return osxSocketSend(handle, iov, 2, &timeout, &sent);
  });
}

// ---------------------------------------------------------------------------------------------
// RedirectService

RedirectService::RedirectService() : mPortNumber(2324) {}

RedirectService::~RedirectService() { deinit(); }

int RedirectService::open(const ACE_TCHAR*) { return 0; }
int RedirectService::reset() { return 0; }
int RedirectService::close() { return 0; }

// Runs on the logging thread. Without clients it returns before allocating anything; otherwise the
// request copies the text, because the record need not outlive this call.
ssize_t RedirectService::log(ACE_Log_Record& log_record) {
  if (!mActive.load() || mConnectionAdmin.getNrOfConnections() == 0) return 0;
  const ACE_TCHAR* text = log_record.msg_data();
  const std::size_t len = text ? ACE_OS::strlen(text) : 0;
  if (!mAO.insert(new SendMethodRequest(this, text, len, &mAO))) ++mDroppedLines;
  return 0;
}

// mActive is set last, so log() ignores lines until the thread has been started. It is set even
// when the port fails to open, so deinit() still stops the thread. mPortNumber must not change
// between the two calls, as deinit() tests it again.
long RedirectService::init(bool anyInterface) {
  if (mActive.load()) return 0;
  mAO.init();
  long rc = 0;
  if (mPortNumber > 0) rc = mConnectionAdmin.init(mPortNumber, anyInterface);
  mActive = true;
  return rc;
}

void RedirectService::deinit() {
  // The exchange lets just one caller tear down and also stops log() from queuing more. The queue
  // is then drained while clients are still connected, and the port closes last.
  if (!mActive.exchange(false)) return;
  mAO.stop();
  if (mPortNumber > 0) mConnectionAdmin.deinit();
}

void RedirectService::send_i(const ACE_CString& aMsg) {
  mConnectionAdmin.send(static_cast<unsigned long>(aMsg.length()),
                        reinterpret_cast<const unsigned char*>(aMsg.c_str()));
}

RedirectService& getRedirectService() {
  // Never destroyed: threads may still log while the process ends.
  static RedirectService* service = new RedirectService;
  return *service;
}

// ---------------------------------------------------------------------------------------------
// Start and stop from LogInit/LogDeinit.

int LogRedirectStart(long port, bool anyInterface) {
  RedirectService& service = getRedirectService();
  service.setPortNumber(port);
  const long rc = service.init(anyInterface);
  // The back-end is installed before the CUSTOM flag tells ACE to use it; LogRedirectStop() undoes
  // the two in reverse before it stops the service.
  ACE_Log_Msg::msg_backend(&service);
  ACE_LOG_MSG->set_flags(ACE_Log_Msg::CUSTOM);
  return rc == 0 ? 0 : -1;
}

void LogRedirectStop() {
  RedirectService& service = getRedirectService();
  ACE_LOG_MSG->clr_flags(ACE_Log_Msg::CUSTOM);
  // Another back-end installed in the meantime is left in place.
  if (ACE_Log_Msg::msg_backend() == &service) ACE_Log_Msg::msg_backend(nullptr);
  service.deinit();
}
