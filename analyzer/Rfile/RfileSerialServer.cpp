// The remote-file service on a serial link line: one persistent session, read by its own task.
#include <ace/Log_Msg.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "HrpcSerialCarrier.h"
#include "Rfile.h"
#include "osxLog.h"

namespace {

struct SerialServer {
  HrpcSerialCarrier carrier;
  xRFILE* session = nullptr;
  std::atomic<bool> stop{false};
  std::thread task;
};

std::mutex gLock;
std::unique_ptr<SerialServer> gServer;

void pauseUnlessStopped(SerialServer* srv, std::chrono::milliseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  while (!srv->stop && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void RfileServerTask(SerialServer* srv) {
  xRFILE* s = srv->session;
  while (!srv->stop) {
    try {
      const unsigned long rc =
          HRPCMsgRead(s->objHrpc, static_cast<int>(rfilewire::kMaxRequest), s->req, &s->reqSize);
      if (rc == 0) {
        RfileMsgProcess(s);
        continue;  // the session is persistent
      }
      if (rc == ERR_HRPC_TIMEOUT) {
        if (s->hConnection != 0 && HRPCLinkDownCheck(s->objHrpc)) {
          // The host is gone: its connection (and its open file) is given up so another may connect.
          RfileSessionDisconnect(s);
          OSX_LOG_DEBUG(8, (LM_DEBUG, "%t RfileServerTask: Link failed, breaking connection!\n"));
        }
        pauseUnlessStopped(srv, std::chrono::milliseconds(5));
        continue;
      }
      pauseUnlessStopped(srv, std::chrono::milliseconds(200));
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t RfileServerTask std::exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t RfileServerTask any exception\n"));
    }
  }
}

}  // namespace

unsigned long RfileSerialServerStart(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl) {
  std::lock_guard<std::mutex> lock(gLock);
  if (gServer) return 0;
  auto srv = std::make_unique<SerialServer>();
  if (const unsigned long st = srv->carrier.open(HRPC_CONN_RFILE, port, retries, true, timeoutMs, rtsControl,
                                                 static_cast<int>(rfilewire::kMaxRequest))) {
    ACE_ERROR((LM_ERROR, "%t Remote file serial port failed initialization, error=%d\n", static_cast<int>(st)));
    return 0;
  }
  srv->session = RfileSessionAlloc();
  if (srv->session == nullptr) {
    ACE_ERROR((LM_ERROR, "%t Remote file serial server: no free session\n"));
    return 0;
  }
  srv->session->objHrpc =
      HRPCTransportConstruct(HRPC_CONN_RFILE, &HrpcSerialCarrier::kTransport, &srv->carrier,
                             static_cast<int>(rfilewire::kMaxRequest), static_cast<int>(rfilewire::kMaxRequest));
  if (srv->session->objHrpc == nullptr) {
    RfileSessionFree(srv->session);
    return 0;
  }
  srv->session->bPersistent = true;
  try {
    srv->task = std::thread(RfileServerTask, srv.get());
  } catch (const std::system_error& e) {
    ACE_ERROR((LM_ERROR, "%t Unable to start serial RfileServerTask, error=%d\n", e.code().value()));
    HRPCDestruct(srv->session->objHrpc);
    RfileSessionFree(srv->session);
    return static_cast<unsigned long>(e.code().value());
  }
  OSX_LOG_DEBUG(8, (LM_DEBUG, "%t ***** Accepting RFILE Requests via serial port...\n"));
  gServer = std::move(srv);
  return 0;
}

void RfileSerialServerStop() {
  std::unique_ptr<SerialServer> srv;
  {
    std::lock_guard<std::mutex> lock(gLock);
    srv.swap(gServer);
  }
  if (!srv) return;
  srv->stop = true;
  if (srv->task.joinable()) srv->task.join();
  ACE_DEBUG((LM_DEBUG, "%t Closing RFILE Server...\n"));
  HRPC hrpc = srv->session != nullptr ? srv->session->objHrpc : nullptr;
  RfileSessionFree(srv->session);
  HRPCDestruct(hrpc);
  srv->carrier.close();
  ACE_DEBUG((LM_DEBUG, "%t Done!\n"));
}
