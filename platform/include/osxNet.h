#pragma once
// The process-wide reactor, TCP ports served by it, and plain socket functions.
// All port callbacks run in the thread that runs the reactor loop, one after another.
#include <cstddef>
#include <cstdint>
#include <sys/uio.h>

#include "osxTask.h"

class ACE_Time_Value;
class ACE_Reactor;
class ACE_TP_Reactor;
class OSX_ReactorThread;

// Callbacks of a port; any may be null. aHandle is the connection's socket handle, valid until the
// closed callback has returned. aUserData starts as the port's user data; the new-connection callback
// may replace it, and later callbacks of that connection get the replaced value.
typedef void (*osxNewConnectionFnc_t)(osxHANDLE aHandle, void*& aUserData);
// The callback reads the socket itself; -1 closes the connection.
typedef long (*osxDataAvailFnc_t)(osxHANDLE aHandle, void*& aUserData);
// Gets the bytes of one read of at most 2048 bytes (not terminated).
typedef void (*osxNewDataFnc_t)(osxHANDLE aHandle, void*& aUserData, unsigned char* aData, unsigned long aNrOfBytes);
typedef void (*osxClosedConnectionFnc_t)(osxHANDLE aHandle, void*& aUserData);

// Holder of the process-wide reactor (created on first use, never destroyed at exit).
class OSX_Reactor {
 public:
  static OSX_Reactor* instance();

  // Installs the reactor as ACE's process-wide reactor; wakes threads of a previous one.
  void initReactor();
  int startReactor();             // initReactor, then one extra reactor thread; 0
  int startExtraReactorThread();  // 0
  int stopReactor();              // ends the event loop; 0
  void stopAndDeleteReactorThreads();

  ACE_Reactor* reactor() const { return mReactor; }

  OSX_Reactor();
  ~OSX_Reactor();
  OSX_Reactor(const OSX_Reactor&) = delete;
  OSX_Reactor& operator=(const OSX_Reactor&) = delete;

 private:
  ACE_TP_Reactor* mReactorTP;
  ACE_Reactor* mReactor;
  struct Threads;
  Threads* mReactorThreads;
};

// Runs the event loop of the process-wide reactor in the calling thread until it is ended.
void osxRunReactor();
// Ends the event loop; every thread running it returns.
void osxStopReactor();

// Opens a listening TCP port on IPv4 and serves it with the reactor. 0, or -1 (logged) when the
// listener cannot be created, the port cannot be opened (already in use) or the reactor refuses it;
// aHandle is then null. aLoopbackOnly binds 127.0.0.1 instead of every local address.
long osxRegisterPort(osxHANDLE& aHandle, unsigned long aPortnumber, osxNewConnectionFnc_t aNewConnectionFnc,
                     osxDataAvailFnc_t aDataAvailFnc, osxNewDataFnc_t aNewDataFnc,
                     osxClosedConnectionFnc_t aClosedConnectionFnc, void* aUserData, bool aLoopbackOnly = false);
// Closes the port (accepted connections stay open) and sets aHandle to null; 0, or -1 for null.
// May be called from any thread, also from the port's own callbacks; an accept that the reactor
// thread is running at that moment completes first.
long osxUnregisterPort(osxHANDLE& aHandle);

// Gives an accepted connection of a registered port a reply queue of at most aMaxBytes: from then on
// osxSocketSend on it never waits for the peer. What the socket does not take at once waits in the
// queue and goes out as the peer reads; a send that would take the queue past its bound is refused
// (-3): the connection is shut down, so the reactor closes it, and that is logged once. The socket's
// own send buffer is held to the same size. Sends on such a connection come from its own callbacks,
// or from a thread whose sends the closed-connection callback waits for (see osxConnectionWaitQueuedAtMost).
// 0, or -1 when aHandle is no accepted connection.
long osxConnectionQueueReplies(osxHANDLE aHandle, size_t aMaxBytes);
// Bytes waiting in the connection's reply queue (0 without one).
size_t osxConnectionQueuedBytes(osxHANDLE aHandle);
// For a thread other than the reactor's that streams messages on such a connection: waits until at
// most aBytes wait in its queue, so that the stream keeps to the peer's pace without filling the queue
// (null timeout: no limit). 0 (at once without a queue); -1 when the time ran out, the connection
// failed or is closing, or aHandle is no open connection. The connection is not deleted while a
// thread waits here; its closed-connection callback may wait for such a thread to end its send.
long osxConnectionWaitQueuedAtMost(osxHANDLE aHandle, size_t aBytes, const ACE_Time_Value* aTimeout);

// Sends all bytes. 0; -2 when bytes_transferred was given and only part went out; -1 otherwise.
// On a connection with a reply queue: 0 once every byte is sent or queued (all counted as transferred);
// -3 when the queue passed its bound, by this send or an earlier one (already logged: the caller need not).
long osxSocketSend(osxHANDLE aHandle, const void* aData, unsigned long aLen, const ACE_Time_Value* ltimeout = nullptr,
                   size_t* bytes_transferred = nullptr);
// Gathers and sends all pieces, with the same results as the plain send.
long osxSocketSend(osxHANDLE aHandle, const iovec* iov, int iovcnt, const ACE_Time_Value* ltimeout = nullptr,
                   size_t* bytes_transferred = nullptr);
// Receives exactly aLen bytes; 0, or -1. aNrOfBytesRecv: aLen, 0 at end of stream, or (unsigned)-1.
long osxSocketRecv(osxHANDLE aHandle, void* aData, unsigned long aLen, unsigned long& aNrOfBytesRecv);
long osxSocketRecv(osxHANDLE aHandle, void* aData, unsigned long aLen, unsigned long& aNrOfBytesRecv,
                   const ACE_Time_Value* aTimeout);
// Closes the socket and keeps the handle object.
long osxCloseSocket(osxHANDLE aHandle);
// Closes the socket, frees the handle object and nulls aHandle.
long osxCloseSocketAndRelease(osxHANDLE& aHandle);
// Connects to "a.b.c.d:port" with a 100 ms connect timeout; 0 and aHandle set, or -1.
long osxOpenSocket(osxHANDLE& aHandle, const char* aAddr);
// The lowest byte of aHostAddress is the first number of the dotted form. The handle, or
// OSX_INVALID_SOCKET_HANDLE when the connection failed.
osxHANDLE osxConnectByNumber(unsigned long aHostAddress, unsigned short aPort);
#define OSX_INVALID_SOCKET_HANDLE (reinterpret_cast<osxHANDLE>(static_cast<intptr_t>(-1)))
// The peer's IPv4 address in host byte order; 0, or -1.
long osxGetPeername(osxHANDLE aHandle, unsigned long& aIP);
long osxStartupSockets();
void osxCloseSockets();
long osxGetLastNetworkError();
