#pragma once
// A host service on a serial link line: one persistent session, read by its own task. The services
// differ only in their session and in what a lost link ends, which `Service` supplies:
//   using Session;                         has objHrpc, hConnection and bPersistent
//   static constexpr HRPC_CONN kConn;      the connection type routed to the session
//   static constexpr int kReadSize, kWriteSize;   frame buffers of the session
//   static constexpr const char* kTaskName;  in the task's log lines
//   static Session* alloc();  static void free(Session*);
//   static unsigned long read(Session*);   one message into the session's request buffer
//   static void process(Session*);         answers it
//   static void linkDown(Session*);        the host is gone: end its connection
// One server per service; the service logs its own start and stop texts from what start() says.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <ace/Log_Msg.h>

#include "HrpcSerialCarrier.h"

enum class HrpcSerialStart { Started, AlreadyRunning, OpenFailed, NoSession, NoTransport, NoTask };

struct HrpcSerialStartResult {
  HrpcSerialStart what;
  unsigned long code;  // the carrier's error or the task's system error
};

template <class Service>
class HrpcSerialServer {
 public:
  using Session = typename Service::Session;

  struct Options {
    unsigned port = 0;
    unsigned retries = 0;
    unsigned timeoutMs = 0;
    bool rtsControl = false;
    const std::atomic<bool>* ready = nullptr;  // the task waits for it before its first read
    std::chrono::milliseconds readyPoll{1000};
  };

  static HrpcSerialStartResult start(const Options& o) {
    std::lock_guard<std::mutex> lock(mutex());
    if (server()) return {HrpcSerialStart::AlreadyRunning, 0};
    auto srv = std::make_unique<State>();
    if (const unsigned long rc =
            srv->carrier.open(Service::kConn, o.port, o.retries, true, o.timeoutMs, o.rtsControl, Service::kReadSize)) {
      return {HrpcSerialStart::OpenFailed, rc};
    }
    srv->session = Service::alloc();
    if (srv->session == nullptr) return {HrpcSerialStart::NoSession, 0};
    srv->session->objHrpc = HRPCTransportConstruct(Service::kConn, &HrpcSerialCarrier::kTransport, &srv->carrier,
                                                   Service::kReadSize, Service::kWriteSize);
    if (srv->session->objHrpc == nullptr) {
      Service::free(srv->session);
      return {HrpcSerialStart::NoTransport, 0};
    }
    srv->session->bPersistent = true;
    try {
      srv->task = std::thread(&HrpcSerialServer::task, srv.get(), o.ready, o.readyPoll);
    } catch (const std::system_error& e) {
      HRPCDestruct(srv->session->objHrpc);
      Service::free(srv->session);
      return {HrpcSerialStart::NoTask, static_cast<unsigned long>(e.code().value())};
    }
    server() = std::move(srv);
    return {HrpcSerialStart::Started, 0};
  }

  // Ends the task, then frees the session (which may wait for a message in flight) and its transport.
  // False when no server ran.
  static bool stop() {
    std::unique_ptr<State> srv;
    {
      std::lock_guard<std::mutex> lock(mutex());
      srv.swap(server());
    }
    if (!srv) return false;
    {
      std::lock_guard<std::mutex> lock(srv->pauseLock);
      srv->stop = true;
    }
    srv->pauseEnd.notify_all();
    srv->carrier.wake();
    if (srv->task.joinable()) srv->task.join();
    HRPC hrpc = srv->session->objHrpc;
    Service::free(srv->session);
    HRPCDestruct(hrpc);
    srv->carrier.close();
    return true;
  }

  static bool running() {
    std::lock_guard<std::mutex> lock(mutex());
    return server() != nullptr;
  }

 private:
  struct State {
    HrpcSerialCarrier carrier;
    Session* session = nullptr;
    std::atomic<bool> stop{false};
    std::mutex pauseLock;
    std::condition_variable pauseEnd;
    std::thread task;
  };

  static constexpr unsigned long kLinkCheckMs = 1000;

  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::unique_ptr<State>& server() {
    static std::unique_ptr<State> s;
    return s;
  }

  // Waits `d`, or less when stop() comes.
  static void pauseUnlessStopped(State* srv, std::chrono::milliseconds d) {
    std::unique_lock<std::mutex> lock(srv->pauseLock);
    srv->pauseEnd.wait_for(lock, d, [srv] { return srv->stop.load(); });
  }

  static void task(State* srv, const std::atomic<bool>* ready, std::chrono::milliseconds readyPoll) {
    while (!srv->stop && ready != nullptr && !ready->load()) pauseUnlessStopped(srv, readyPoll);
    Session* s = srv->session;
    while (!srv->stop) {
      try {
        const unsigned long rc = Service::read(s);
        if (rc == 0) {
          Service::process(s);
          continue;  // the session is persistent
        }
        if (rc == ERR_HRPC_TIMEOUT) {
          if (s->hConnection != 0 && HRPCLinkDownCheck(s->objHrpc)) Service::linkDown(s);
          // The read only looks into the queue, since it holds the session's lock, which the replies
          // sent by other tasks need; the wait for the next message is here, without it. A connection's
          // link is looked at again after a while; without one, only a message or stop() wakes the task.
          // The read may have taken stop()'s wake-up: the flag, set before it, is looked at first.
          if (!srv->stop) srv->carrier.awaitInput(s->hConnection != 0 ? kLinkCheckMs : 0);
          continue;
        }
        pauseUnlessStopped(srv, std::chrono::milliseconds(200));
      } catch (const std::exception& e) {
        ACE_ERROR((LM_ERROR, "%t %s std::exception: %s\n", Service::kTaskName, e.what()));
      } catch (...) {
        ACE_ERROR((LM_ERROR, "%t %s any exception\n", Service::kTaskName));
      }
    }
  }
};
