// TCP ports served by the process-wide reactor: one listener per port, one handler per connection.
#include "TcpPorts.h"

#include <ace/Reactor.h>

#include <ace/OS_NS_sys_socket.h>

#include <cerrno>
#include <climits>
#include <new>
#include <sys/socket.h>
#include <unordered_map>

#include "HostEnv.h"
#include "osxLog.h"

std::atomic<long> osxDataHandler::mNrCreated{0};
std::atomic<long> osxDataHandler::mNrDestroyed{0};

namespace {
// The open connections by their handle for callers (the address of the handler's stream).
std::mutex gConnectionsLock;
std::unordered_map<const void*, osxDataHandler*> gConnections;
}  // namespace

// ---- listener ----

osxListenHandler::osxListenHandler(unsigned long aPortnumber, bool aLoopbackOnly,
                                   osxNewConnectionFnc_t aNewConnectionFnc, osxDataAvailFnc_t aDataAvailFnc,
                                   osxNewDataFnc_t aNewDataFnc, osxClosedConnectionFnc_t aClosedConnectionFnc,
                                   void* aUserData)
    : mLocal_address(static_cast<u_short>(aPortnumber),
                     static_cast<ACE_UINT32>(aLoopbackOnly || hostenv::loopbackOnly() ? INADDR_LOOPBACK : INADDR_ANY)),
      mNewConnectionFnc(aNewConnectionFnc),
      mDataAvailFnc(aDataAvailFnc),
      mNewDataFnc(aNewDataFnc),
      mClosedConnectionFnc(aClosedConnectionFnc),
      mUserData(aUserData) {
  // Reference counted: the reactor holds a reference while it dispatches an accept, so a port
  // unregistered from another thread meanwhile is freed only when that accept has ended.
  reference_counting_policy().value(ACE_Event_Handler::Reference_Counting_Policy::ENABLED);
  OSX_LOG_DEBUG(8, (LM_DEBUG,
                    "%t osxListenHandler::osxListenHandler: aPortnumber [%d] aNewConnectionFnc[%@] "
                    "aDataAvailFnc [%@] aNewDataFnc[%@] aClosedConnectionFnc[%@] aUserData [%@]\n",
                    static_cast<int>(aPortnumber), reinterpret_cast<void*>(aNewConnectionFnc),
                    reinterpret_cast<void*>(aDataAvailFnc), reinterpret_cast<void*>(aNewDataFnc),
                    reinterpret_cast<void*>(aClosedConnectionFnc), aUserData));
}

osxListenHandler::~osxListenHandler() { mAcceptor.close(); }

int osxListenHandler::open() {
  const int port = mLocal_address.get_port_number();
  // IPv4 explicitly: ACE here is built with IPv6.
  if (mAcceptor.open(mLocal_address, 1, AF_INET, 5) == -1) {
    OSX_LOG_ERROR((LM_ERROR, "%t osxListenHandler::osxListenHandler: Unable to open the port, aPortnumber [%d] errno[%d]\n",
                   port, errno));
    return -1;
  }
  if (ACE_Reactor::instance()->register_handler(this, ACE_Event_Handler::ACCEPT_MASK) == -1) {
    OSX_LOG_ERROR((LM_ERROR,
                   "%t osxListenHandler::osxListenHandler: Unable to register_handler with the reactor, aPortnumber [%d]\n",
                   port));
    mAcceptor.close();
    return -1;
  }
  mRegistered = true;
  return 0;
}

ACE_HANDLE osxListenHandler::get_handle() const { return mAcceptor.get_handle(); }

int osxListenHandler::handle_input(ACE_HANDLE) {
  ACE_SOCK_Stream stream;
  ACE_INET_Addr remote;
  if (mAcceptor.accept(stream, &remote, nullptr, 1) == -1) {
    OSX_LOG_ERROR((LM_ERROR, "%t osxListenHandler::handle_input: Unable to accept incoming socket ::errno[%d]\n", errno));
    return 0;
  }
  char peer[64] = "";
  remote.addr_to_string(peer, sizeof(peer), 1);
  OSX_LOG_DEBUG(8, (LM_DEBUG, "osxListenHandler::handle_input: Remote connection from: [%s]\n", peer));

  osxDataHandler* handler = new (std::nothrow) osxDataHandler(stream, remote, mNewConnectionFnc, mDataAvailFnc,
                                                              mNewDataFnc, mClosedConnectionFnc, mUserData);
  if (handler == nullptr) {
    // Only this connection is dropped; the port (whose handle the caller still holds) stays.
    errno = ENOMEM;
    stream.close();
    OSX_LOG_ERROR((LM_ERROR, "%t osxListenHandler::handle_input: out of memory, connection from [%s] dropped\n", peer));
    return 0;
  }
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t osxListenHandler::handle_input: handle = %d\n", static_cast<int>(handler->get_handle())));
  handler->open();
  return 0;
}

int osxListenHandler::handle_close(ACE_HANDLE, ACE_Reactor_Mask) {
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t osxListenHandler::handle_close: handle = %d\n", static_cast<int>(get_handle())));
  mRegistered = false;
  mAcceptor.close();
  return 0;
}

void osxListenHandler::shutdown() {
  // The acceptor is closed by the destructor: an accept still running in the reactor thread uses it.
  if (mRegistered) {
    ACE_Reactor::instance()->remove_handler(this, ACE_Event_Handler::ACCEPT_MASK | ACE_Event_Handler::DONT_CALL);
    mRegistered = false;
  }
}

long osxRegisterPort(osxHANDLE& aHandle, unsigned long aPortnumber, osxNewConnectionFnc_t aNewConnectionFnc,
                     osxDataAvailFnc_t aDataAvailFnc, osxNewDataFnc_t aNewDataFnc,
                     osxClosedConnectionFnc_t aClosedConnectionFnc, void* aUserData, bool aLoopbackOnly) {
  osxListenHandler* listener = new (std::nothrow) osxListenHandler(
      aPortnumber, aLoopbackOnly, aNewConnectionFnc, aDataAvailFnc, aNewDataFnc, aClosedConnectionFnc, aUserData);
  if (listener == nullptr) {
    errno = ENOMEM;
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxRegisterPort: losxListenHandler == 0 \n"));
    aHandle = nullptr;
    return -1;
  }
  // A port that cannot be opened (in use) is a failure: a silently deaf server helps nobody.
  if (listener->open() == -1) {
    listener->remove_reference();  // the only reference: frees it
    aHandle = nullptr;
    return -1;
  }
  aHandle = listener;
  return 0;
}

long osxUnregisterPort(osxHANDLE& aHandle) {
  osxListenHandler* listener = static_cast<osxListenHandler*>(aHandle);
  if (listener == nullptr) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t osxUnregisterPort: losxListenHandler == 0 \n"));
    return -1;
  }
  listener->shutdown();
  listener->remove_reference();  // frees it now, or when the reactor's running accept lets go
  aHandle = nullptr;
  return 0;
}

// ---- connection ----

osxDataHandler::osxDataHandler(ACE_SOCK_Stream& aStream, const ACE_INET_Addr& aRemote,
                               osxNewConnectionFnc_t aNewConnectionFnc, osxDataAvailFnc_t aDataAvailFnc,
                               osxNewDataFnc_t aNewDataFnc, osxClosedConnectionFnc_t aClosedConnectionFnc,
                               void* aUserData)
    : mStream(aStream.get_handle()),
      mRemoteAddr(aRemote),
      mNewConnectionFnc(aNewConnectionFnc),
      mDataAvailFnc(aDataAvailFnc),
      mNewDataFnc(aNewDataFnc),
      mClosedConnectionFnc(aClosedConnectionFnc),
      mUserData(aUserData) {
  aStream.set_handle(ACE_INVALID_HANDLE);
  const long created = ++mNrCreated;
  OSX_LOG_DEBUG(2, (LM_DEBUG, "%t osxDataHandler::osxDataHandler: CTOR  mNrCreated[%d]  mNrDestroyed[%d] handle[%d]\n",
                    static_cast<int>(created), static_cast<int>(mNrDestroyed.load()),
                    static_cast<int>(mStream.get_handle())));
}

osxDataHandler::~osxDataHandler() {
  mStream.close();
  const long destroyed = ++mNrDestroyed;
  OSX_LOG_DEBUG(2, (LM_DEBUG, "%t osxDataHandler::~osxDataHandler: DTOR  mNrCreated[%d]  mNrDestroyed[%d] \n",
                    static_cast<int>(mNrCreated.load()), static_cast<int>(destroyed)));
}

int osxDataHandler::open() {
  if (osxLogGate(8)) {
    char host[64] = "";
    mRemoteAddr.addr_to_string(host, sizeof(host), 1);
    ACE_DEBUG((LM_DEBUG,
               "%t osxListenHandler::osxListenHandler: host addr[%s] aNewConnectionFnc[%@] aNewDataFnc[%@] "
               "aClosedConnectionFnc[%@] aUserData [%@]\n",
               host, reinterpret_cast<void*>(mNewConnectionFnc), reinterpret_cast<void*>(mNewDataFnc),
               reinterpret_cast<void*>(mClosedConnectionFnc), mUserData));
  }
  {
    std::lock_guard<std::mutex> lock(gConnectionsLock);
    gConnections[&mStream] = this;
  }
  if (mNewConnectionFnc != nullptr) mNewConnectionFnc(&mStream, mUserData);
  // Until registered, a send could not ask the reactor for output (schedule_wakeup fails), and with
  // bytes waiting no later send asks again: a connection with a reply queue is watched for output
  // from the start; the first handle_output sends what waits, or cancels that when nothing does.
  ACE_Reactor_Mask mask = ACE_Event_Handler::READ_MASK;
  {
    std::lock_guard<std::mutex> lock(mOutLock);
    if (mOutMax != 0) mask |= ACE_Event_Handler::WRITE_MASK;
  }
  if (ACE_Reactor::instance()->register_handler(this, mask) == -1) {
    OSX_LOG_ERROR((LM_ERROR, "%t osxDataHandler::osxDataHandler: Unable to register_handler with the reactor\n"));
    // Nobody would ever serve or close it: tear it down here.
    handle_close(ACE_INVALID_HANDLE, ACE_Event_Handler::ALL_EVENTS_MASK);
    return -1;
  }
  return 0;
}

ACE_HANDLE osxDataHandler::get_handle() const { return mStream.get_handle(); }

int osxDataHandler::handle_input(ACE_HANDLE) {
  if (mDataAvailFnc != nullptr) return mDataAvailFnc(&mStream, mUserData);

  unsigned char buffer[kReadSize];
  const ssize_t result = mStream.recv(buffer, sizeof(buffer));
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t osxDataHandler::handle_input: handle = %d result=%d\n",
                    static_cast<int>(mStream.get_handle()), static_cast<int>(result)));
  if (result > 0) {
    if (mNewDataFnc != nullptr) mNewDataFnc(&mStream, mUserData, buffer, static_cast<unsigned long>(result));
    return 0;
  }
  if (result == 0) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "Connection closed\n"));
    return -1;
  }
  if (errno == EWOULDBLOCK) {
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "Connection EWOULDBLOCK\n"));
    return 0;
  }
  return -1;
}

int osxDataHandler::handle_close(ACE_HANDLE, ACE_Reactor_Mask) {
  if (mClosed) return 0;
  mClosed = true;
  {
    std::lock_guard<std::mutex> lock(gConnectionsLock);
    gConnections.erase(&mStream);
  }
  {
    // What still waits goes out as far as the socket takes it now (a peer that half-closed still reads).
    std::lock_guard<std::mutex> lock(mOutLock);
    if (!mOutFailed) flushLocked();
    // A sender waiting for the queue gives up now: the owner's close may wait for that sender.
    mOutClosing = true;
    mOutDrained.notify_all();
  }
  ACE_Reactor::instance()->remove_handler(this, ACE_Event_Handler::ALL_EVENTS_MASK | ACE_Event_Handler::DONT_CALL);
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t osxDataHandler::handle_close: handle = %d\n", static_cast<int>(mStream.get_handle())));
  if (mClosedConnectionFnc != nullptr) mClosedConnectionFnc(&mStream, mUserData);
  {
    std::unique_lock<std::mutex> lock(mOutLock);
    mOutDrained.wait(lock, [this] { return mOutWaiters == 0; });
  }
  delete this;  // the destructor closes the socket
  return 0;
}

// ---- reply queue ----

osxDataHandler* osxDataHandler::connection(const void* aHandle) {
  std::lock_guard<std::mutex> lock(gConnectionsLock);
  const auto it = gConnections.find(aHandle);
  return it == gConnections.end() ? nullptr : it->second;
}

osxDataHandler* osxDataHandler::withReplyQueue(const void* aHandle) {
  osxDataHandler* h = connection(aHandle);
  if (h == nullptr) return nullptr;
  std::lock_guard<std::mutex> lock(h->mOutLock);
  return h->mOutMax != 0 ? h : nullptr;
}

void osxDataHandler::enableReplyQueue(size_t maxBytes) {
  std::lock_guard<std::mutex> lock(mOutLock);
  mOutMax = maxBytes;
  // The kernel's send buffer grows to megabytes for a peer that does not read; held to the queue's
  // size, such a peer is found after that much instead of after megabytes of replies served.
  const int size = maxBytes > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(maxBytes);
  ::setsockopt(mStream.get_handle(), SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
}

bool osxDataHandler::flushLocked() {
  const ACE_HANDLE h = mStream.get_handle();
  const size_t before = mOut.size() - mOutStart;
  bool ok = true;
  while (mOutStart < mOut.size()) {
    const ssize_t n = ::send(h, mOut.data() + mOutStart, mOut.size() - mOutStart, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n > 0) {
      mOutStart += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    mOutFailed = true;
    ok = false;
    break;
  }
  if (mOutStart == mOut.size()) {
    mOut.clear();
    mOutStart = 0;
  }
  if (mOutWaiters != 0 && (!ok || mOut.size() - mOutStart < before)) mOutDrained.notify_all();
  return ok;
}

long osxDataHandler::queuedSend(const unsigned char* data, size_t length) {
  bool wantOutput = false;
  {
    std::lock_guard<std::mutex> lock(mOutLock);
    if (mOutFailed) return mOutOverflowed ? -3 : -1;
    const bool wasEmpty = mOutStart == mOut.size();
    // Bytes go out in order: while some wait, new ones wait behind them.
    mOut.erase(0, mOutStart);
    mOutStart = 0;
    mOut.append(reinterpret_cast<const char*>(data), length);
    if (!flushLocked()) return -1;
    const size_t waiting = mOut.size() - mOutStart;
    if (waiting > mOutMax) {
      // A client that does not read would otherwise hold its replies here without end.
      mOutFailed = true;
      mOutOverflowed = true;
      char peer[64] = "";
      mRemoteAddr.addr_to_string(peer, sizeof(peer), 1);
      OSX_LOG_ERROR((LM_ERROR,
                     "%t connection from %s closed: its replies passed the queue of %d bytes (the client does not read)\n",
                     peer, static_cast<int>(mOutMax)));
      mOut.clear();
      mOutStart = 0;
      mOutDrained.notify_all();
      ACE_OS::shutdown(mStream.get_handle(), ACE_SHUTDOWN_BOTH);
      return -3;
    }
    wantOutput = wasEmpty && waiting > 0;
  }
  // Outside the queue's lock: the reactor takes its own.
  if (wantOutput) ACE_Reactor::instance()->schedule_wakeup(this, ACE_Event_Handler::WRITE_MASK);
  return 0;
}

size_t osxDataHandler::queuedBytes() {
  std::lock_guard<std::mutex> lock(mOutLock);
  return mOut.size() - mOutStart;
}

osxDataHandler* osxDataHandler::registerWaiter(const void* aHandle) {
  std::lock_guard<std::mutex> lock(gConnectionsLock);
  const auto it = gConnections.find(aHandle);
  if (it == gConnections.end()) return nullptr;
  osxDataHandler* h = it->second;
  std::lock_guard<std::mutex> outLock(h->mOutLock);
  ++h->mOutWaiters;
  return h;
}

long osxDataHandler::waitQueuedAtMost(size_t bytes, std::chrono::steady_clock::time_point until) {
  std::unique_lock<std::mutex> lock(mOutLock);
  const auto done = [&] { return mOutFailed || mOutClosing || mOutMax == 0 || mOut.size() - mOutStart <= bytes; };
  if (until == std::chrono::steady_clock::time_point::max()) {
    mOutDrained.wait(lock, done);
  } else {
    mOutDrained.wait_until(lock, until, done);
  }
  const long rc = mOutFailed || mOutClosing ? -1 : (done() ? 0 : -1);
  // The last waiter to leave lets a closing connection be deleted.
  if (--mOutWaiters == 0) mOutDrained.notify_all();
  return rc;
}

int osxDataHandler::handle_output(ACE_HANDLE) {
  {
    std::lock_guard<std::mutex> lock(mOutLock);
    if (!flushLocked()) return -1;
    if (mOutStart < mOut.size()) return 0;  // the rest when the peer reads on
  }
  ACE_Reactor::instance()->cancel_wakeup(this, ACE_Event_Handler::WRITE_MASK);
  // A reply queued between the flush and the cancel asked for output before the cancel: ask again.
  if (queuedBytes() != 0) ACE_Reactor::instance()->schedule_wakeup(this, ACE_Event_Handler::WRITE_MASK);
  return 0;
}

long osxConnectionQueueReplies(osxHANDLE aHandle, size_t aMaxBytes) {
  osxDataHandler* h = osxDataHandler::connection(aHandle);
  if (h == nullptr || aMaxBytes == 0) return -1;
  h->enableReplyQueue(aMaxBytes);
  return 0;
}

size_t osxConnectionQueuedBytes(osxHANDLE aHandle) {
  osxDataHandler* h = osxDataHandler::withReplyQueue(aHandle);
  return h == nullptr ? 0 : h->queuedBytes();
}

long osxConnectionWaitQueuedAtMost(osxHANDLE aHandle, size_t aBytes, const ACE_Time_Value* aTimeout) {
  const auto until = aTimeout == nullptr
                         ? std::chrono::steady_clock::time_point::max()
                         : std::chrono::steady_clock::now() + std::chrono::milliseconds(aTimeout->msec());
  osxDataHandler* h = osxDataHandler::registerWaiter(aHandle);
  return h == nullptr ? -1 : h->waitQueuedAtMost(aBytes, until);
}
