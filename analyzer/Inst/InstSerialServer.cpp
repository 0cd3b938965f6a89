// The 6120 service over a serial link line: a persistent session read by its own task.
#include "InstSerialServer.h"

#include <ace/Log_Msg.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

#include "HrpcSerialCarrier.h"
#include "InstServer.h"
#include "ParameterServerServices.h"

namespace {

struct SerialServer {
  HrpcSerialCarrier carrier;
  xINST* session = nullptr;
  std::atomic<bool> stop{false};
  std::thread task;
};

std::mutex gLock;
std::unique_ptr<SerialServer> gServer;

constexpr auto kReadPause = std::chrono::milliseconds(200);
constexpr auto kReadyPoll = std::chrono::milliseconds(1000);

void pauseUnlessStopped(SerialServer* srv, std::chrono::milliseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  while (!srv->stop && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void InstServerTask(SerialServer* srv, const std::atomic<bool>* ready) {
  while (!srv->stop && ready != nullptr && !ready->load()) pauseUnlessStopped(srv, kReadyPoll);
  xINST* s = srv->session;
  while (!srv->stop) {
    try {
      const unsigned long rc = HRPCMsgRead(s->objHrpc, static_cast<int>(ISRV_MAX_REQUEST), s->ireq, &s->ireqSize);
      if (rc == 0) {
        InstMsgProcess(s);
        continue;
      }
      if (rc == ERR_HRPC_TIMEOUT && s->hConnection != 0 && HRPCLinkDownCheck(s->objHrpc)) {
        const std::uint32_t h = s->hConnection.exchange(0);
        if (h != 0) BreakConnection(h);
        ACE_ERROR((LM_ERROR, "%t InstServerTask: Link failed, breaking connection! \n"));
      }
      // Nothing whole yet: the line's own queue wait is short, so the task paces itself.
      pauseUnlessStopped(srv, rc == ERR_HRPC_TIMEOUT ? std::chrono::milliseconds(5) : kReadPause);
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t InstServerTask std::exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t InstServerTask any exception\n"));
    }
  }
}

}  // namespace

unsigned long InstStartupSerialServerTask(unsigned port, unsigned /*speed*/, unsigned retries, unsigned timeoutMs,
                                          bool rtsControl, const std::atomic<bool>* ready) {
  std::printf("Starting up INST server for serial messages\n");
  std::fflush(stdout);
  std::lock_guard<std::mutex> lock(gLock);
  if (gServer) return 0;
  auto srv = std::make_unique<SerialServer>();
  const unsigned long rc =
      srv->carrier.open(HRPC_CONN_INST, port, retries, true, timeoutMs, rtsControl, static_cast<int>(ISRV_MAX_REQUEST));
  if (rc != 0) {
    ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: Serial Port failed initialization, error=%d. \n",
               static_cast<int>(rc)));
    return 0;
  }
  srv->session = InstSessionAlloc();
  if (srv->session == nullptr) {
    ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: No more INST Sessions available! \n"));
    return 0;
  }
  srv->session->objHrpc = HRPCTransportConstruct(HRPC_CONN_INST, &HrpcSerialCarrier::kTransport, &srv->carrier,
                                                 ISRV_MAX_REQUEST, ISRV_MAX_REQUEST);
  if (srv->session->objHrpc == nullptr) {
    InstSessionFree(srv->session);
    return 0;
  }
  srv->session->bPersistent = true;
  ACE_DEBUG((LM_DEBUG, "%t InstStartupSerialServerTask: Starting up inst server in Osprey mode. \n"));
  try {
    srv->task = std::thread(InstServerTask, srv.get(), ready);
  } catch (const std::system_error& e) {
    ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: Unable to start serial InstServerTask, error=%d. \n",
               e.code().value()));
    HRPCDestruct(srv->session->objHrpc);
    InstSessionFree(srv->session);
    return static_cast<unsigned long>(e.code().value());
  }
  ACE_DEBUG((LM_DEBUG, "%t InstStartupSerialServerTask: ***** Accepting INST Requests via serial port COM%d...\n",
             static_cast<int>(port)));
  gServer = std::move(srv);
  return 0;
}

void InstSerialServerStop() {
  std::unique_ptr<SerialServer> srv;
  {
    std::lock_guard<std::mutex> lock(gLock);
    srv.swap(gServer);
  }
  if (!srv) return;
  srv->stop = true;
  if (srv->task.joinable()) srv->task.join();
  const std::uint32_t h = srv->session->hConnection.exchange(0);
  if (h != 0) BreakConnection(h);
  HRPCDestruct(srv->session->objHrpc);
  InstSessionFree(srv->session);
  srv->carrier.close();
}

bool InstSerialServerRunning() {
  std::lock_guard<std::mutex> lock(gLock);
  return gServer != nullptr;
}
