#pragma once
// Log redirect: every log line is also sent, as plain text, to every TCP client of the redirect
// port. Logging threads only queue a copy of the line (and drop it when the queue is full); one
// thread of the service sends it. A client that cannot take a line within a short time is dropped,
// so neither the logging threads nor the reactor wait for a slow reader.
#include "osxNet.h"

#include <ace/Activation_Queue.h>
#include <ace/Log_Msg_Backend.h>
#include <ace/Method_Request.h>
#include <ace/Recursive_Thread_Mutex.h>
#include <ace/SString.h>
#include <ace/Task.h>
#include <ace/Unbounded_Set.h>

#include <atomic>
#include <cstddef>

class RedirectService;

// The sending thread and its queue of method requests.
class ActiveObject : public ACE_Task<ACE_MT_SYNCH> {
 public:
  // Lines queued beyond this are dropped.
  static constexpr long kMaxQueuedLines = 4096;

  ActiveObject();
  ~ActiveObject() override;

  using ACE_Task<ACE_MT_SYNCH>::init;  // the service-configurator form stays reachable
  int init();  // starts the thread; 0, or -1
  int svc() override;
  // Appends a line request; false (and the request deleted) when the queue is full or stopped.
  bool insert(ACE_Method_Request* aMR);
  // Appends a request that must run (waits for room).
  void insertAlways(ACE_Method_Request* aMR);
  // Runs the requests queued so far, then ends the thread and waits for it.
  void stop();
  void clearRun() { mRun = false; }
  void requestDone() { --mQueued; }

 private:
  ACE_Message_Queue<ACE_MT_SYNCH> mMessages;
  ACE_Activation_Queue mQueue;
  std::atomic<bool> mRun{false};
  std::atomic<bool> mStarted{false};
  std::atomic<long> mQueued{0};
};

class SendMethodRequest : public ACE_Method_Request {
 public:
  SendMethodRequest(RedirectService* aService, const char* aText, std::size_t aLen, ActiveObject* aAO);
  int call() override;

 private:
  RedirectService* mLogMsgCallback;
  ACE_CString mMsg;
  ActiveObject* mAO;
};

class StopRequest : public ACE_Method_Request {
 public:
  explicit StopRequest(ActiveObject* aAO) : mAO(aAO) {}
  int call() override;

 private:
  ActiveObject* mAO;
};

// The redirect port and its connected clients.
class ConnectionAdmin {
 public:
  // A client gets this long to take one line before it is dropped.
  static constexpr long kSendTimeoutMs = 100;

  ConnectionAdmin();
  ~ConnectionAdmin();

  // Opens the port (127.0.0.1 unless anyInterface); 0, or -1 (logged).
  long init(long aPortNumber, bool anyInterface);
  void deinit();

  static void NewConnection(osxHANDLE aHandle, void*& aUserData);
  static void ClosedConnection(osxHANDLE aHandle, void*& aUserData);

  int getNrOfConnections() const { return mCount.load(); }
  // Sends the bytes to every client; drops each client that fails. 0.
  long send(unsigned long aSize, const unsigned char* aData);
  // The same, each client getting a 4-byte little-endian length before the bytes.
  long sendBlock(unsigned long aSize, const unsigned char* aData);
  unsigned long droppedClients() const { return mDroppedClients.load(); }

 private:
  template <typename SendOne>
  long sendToAll(SendOne sendOne);
  void add(osxHANDLE aHandle);
  void remove(osxHANDLE aHandle);

  ACE_Unbounded_Set<void*> mConnections;
  long mPortNumber;
  osxHANDLE mSocketHandle;
  mutable ACE_Recursive_Thread_Mutex mLock;
  std::atomic<int> mCount{0};  // read by logging threads without the lock
  std::atomic<unsigned long> mDroppedClients{0};
};

class RedirectService : public ACE_Log_Msg_Backend {
 public:
  RedirectService();
  ~RedirectService() override;

  int open(const ACE_TCHAR* logger_key) override;
  int reset() override;
  int close() override;
  ssize_t log(ACE_Log_Record& log_record) override;

  // Starts the thread and, with a port above 0, listens; 0, or -1 when the port could not be opened.
  long init(bool anyInterface = false);
  // Sends what is queued, ends the thread and closes the port (clients stay connected).
  void deinit();
  void setPortNumber(long aPortNumber) { mPortNumber = aPortNumber; }
  long getPortNumber() const { return mPortNumber; }

  void send_i(const ACE_CString& aMsg);
  ConnectionAdmin& connections() { return mConnectionAdmin; }
  unsigned long droppedLines() const { return mDroppedLines.load(); }

 private:
  ActiveObject mAO;
  ConnectionAdmin mConnectionAdmin;
  long mPortNumber;
  std::atomic<bool> mActive{false};
  std::atomic<unsigned long> mDroppedLines{0};
};

// The process's redirect service (the one LogRedirectStart installs).
RedirectService& getRedirectService();
