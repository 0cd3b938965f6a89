// The peripheral-device service on the serial link line of the primary connection: one persistent
// session served by its own task.
#include <ace/Log_Msg.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "HrpcSerialCarrier.h"
#include "Pdev.h"
#include "PdevInternal.h"
#include "osxLog.h"

namespace {

struct SerialServer {
  HrpcSerialCarrier carrier;
  xPDEV_t* session = nullptr;
  std::atomic<bool> stop{false};
  std::thread task;
};

std::mutex gLock;
std::unique_ptr<SerialServer> gServer;

void pauseUnlessStopped(SerialServer* srv, std::chrono::milliseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  while (!srv->stop && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void PdevServer(SerialServer* srv) {
  xPDEV_t* s = srv->session;
  while (!srv->stop) {
    try {
      const unsigned long rc = HRPCMsgRead(s->objHrpc, static_cast<int>(PDEV_MAX_REQUEST), s->req, &s->reqSize);
      if (rc == 0) {
        PdevMsgProcess(s);
        if (s->hConnection == 0) OSX_LOG_DEBUG(1, (LM_DEBUG, "%t PDEV: PdevServerTask: Connection Terminated!\n"));
        continue;
      }
      if (rc == ERR_HRPC_TIMEOUT) {
        if (s->hConnection != 0 && HRPCLinkDownCheck(s->objHrpc)) {
          pdevinternal::endConnection(s);
          ACE_DEBUG((LM_DEBUG, "%t PdevServerTask: Connection Terminated!, return = %d\n", static_cast<int>(rc)));
        }
        pauseUnlessStopped(srv, std::chrono::milliseconds(5));
        continue;
      }
      pauseUnlessStopped(srv, std::chrono::milliseconds(200));
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t PdevServer std::exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t PdevServer any exception\n"));
    }
  }
}

}  // namespace

unsigned long PdevSerialServerStart() {
  std::lock_guard<std::mutex> lock(gLock);
  if (gServer) return 0;
  HRPC_PHY kind = HRPC_PHY_UNKNOWN;
  unsigned long port = 0, speed = 0, retries = 0;
  HRPCConnectionGet(&kind, &port, &speed, &retries);
  auto srv = std::make_unique<SerialServer>();
  if (srv->carrier.open(HRPC_CONN_PDEV, static_cast<unsigned>(port), static_cast<unsigned>(retries), true, 0xFFFFFFFFu,
                        false, static_cast<int>(PDEV_MAX_REQUEST)) != 0) {
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t PDEV: Serial Port failed initialization, error=%d\n", 0));
    return 0;
  }
  srv->session = PdevServerSessionAlloc();
  if (srv->session == nullptr) {
    ACE_ERROR((LM_ERROR, "%t Unable obtain Pdev session\n"));
    return 0;
  }
  srv->session->objHrpc = HRPCTransportConstruct(HRPC_CONN_PDEV, &HrpcSerialCarrier::kTransport, &srv->carrier,
                                                 static_cast<int>(PDEV_MAX_REQUEST), static_cast<int>(PDEV_MAX_REQUEST));
  if (srv->session->objHrpc == nullptr) {
    PdevServerSessionFree(srv->session);
    return 0;
  }
  srv->session->bPersistent = true;
  try {
    srv->task = std::thread(PdevServer, srv.get());
  } catch (const std::system_error& e) {
    ACE_ERROR((LM_ERROR, "%t Unable to start serial PdevServerTask, error=%d\n", e.code().value()));
    HRPCDestruct(srv->session->objHrpc);
    PdevServerSessionFree(srv->session);
    return static_cast<unsigned long>(e.code().value());
  }
  ACE_DEBUG((LM_DEBUG, "%t PDEV: ***** Accepting Pdev Requests via serial port....\n"));
  gServer = std::move(srv);
  return 0;
}

void pdevinternal::stopSerialServer() {
  std::unique_ptr<SerialServer> srv;
  {
    std::lock_guard<std::mutex> lock(gLock);
    srv.swap(gServer);
  }
  if (!srv) return;
  srv->stop = true;
  if (srv->task.joinable()) srv->task.join();
  ACE_DEBUG((LM_DEBUG, "%t PDEV: Closing Peripheral Device Server...\n"));
  HRPC hrpc = srv->session->objHrpc;
  PdevServerSessionFree(srv->session);
  HRPCDestruct(hrpc);
  srv->carrier.close();
  ACE_DEBUG((LM_DEBUG, "%t PDEV: Done!\n"));
}
