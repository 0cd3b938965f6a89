// The data-stream service on a serial link line: one persistent session, read by its own task.
#include <ace/Log_Msg.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "DataStream.h"
#include "HrpcSerialCarrier.h"
#include "osxLog.h"

namespace {

struct SerialServer {
  HrpcSerialCarrier carrier;
  xDS_t* session = nullptr;
  std::atomic<bool> stop{false};
  std::thread task;
};

std::mutex gLock;
std::unique_ptr<SerialServer> gServer;

void pauseUnlessStopped(SerialServer* srv, std::chrono::milliseconds d) {
  const auto end = std::chrono::steady_clock::now() + d;
  while (!srv->stop && std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void DataStreamServer(SerialServer* srv, const std::atomic<bool>* ready) {
  while (!srv->stop && ready != nullptr && !ready->load()) pauseUnlessStopped(srv, std::chrono::milliseconds(500));
  xDS_t* s = srv->session;
  while (!srv->stop) {
    try {
      const unsigned long rc = HRPCMsgRead(s->objHrpc, static_cast<int>(DS_MAX_REQUEST), s->req, &s->reqSize);
      if (rc == 0) {
        DataStreamMsgProcess(s);
        if (s->hConnection == 0 && getLogLevel() > 1) {
          ACE_DEBUG((LM_DEBUG, "%T DataStreamServerTask: Connection Terminated!\n"));
        }
        continue;  // the session is persistent
      }
      if (rc == ERR_HRPC_TIMEOUT) {
        if (s->hConnection != 0 && HRPCLinkDownCheck(s->objHrpc)) {
          s->bDsSend = false;
          s->hConnection = 0;
          if (getLogLevel() > 1) {
            ACE_DEBUG((LM_DEBUG, "%T DataStreamServerTask: Connection Terminated! Link DOWN, return = %d\n",
                       static_cast<int>(rc)));
          }
        }
        // The line's own queue wait is short: the task paces itself.
        pauseUnlessStopped(srv, std::chrono::milliseconds(5));
        continue;
      }
      pauseUnlessStopped(srv, std::chrono::milliseconds(200));
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t DataStreamServer std::exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t DataStreamServer any exception\n"));
    }
  }
}

}  // namespace

unsigned long DataStreamStartupSerialServer(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl,
                                            const std::atomic<bool>* ready) {
  std::lock_guard<std::mutex> lock(gLock);
  if (gServer) return 0;
  auto srv = std::make_unique<SerialServer>();
  if (srv->carrier.open(HRPC_CONN_DATASTREAM, port, retries, true, timeoutMs, rtsControl,
                        static_cast<int>(DS_MAX_RESPONSE)) != 0) {
    ACE_ERROR((LM_ERROR, "%T Serial Port failed initialization, error=%d\n", 0));
    return 0;
  }
  srv->session = DataStreamSessionAlloc();
  if (srv->session == nullptr) {
    ACE_ERROR((LM_ERROR, "%T Unable obtain Data Stream session\n"));
    return 0;
  }
  srv->session->objHrpc = HRPCTransportConstruct(HRPC_CONN_DATASTREAM, &HrpcSerialCarrier::kTransport, &srv->carrier,
                                                 static_cast<int>(DS_MAX_RESPONSE), static_cast<int>(DS_MAX_RESPONSE));
  if (srv->session->objHrpc == nullptr) {
    DataStreamSessionFree(srv->session);
    return 0;
  }
  srv->session->bPersistent = true;
  ACE_DEBUG((LM_DEBUG, "%T Starting up datastream server in Osprey mode.\n"));
  try {
    srv->task = std::thread(DataStreamServer, srv.get(), ready);
  } catch (const std::system_error& e) {
    ACE_ERROR((LM_ERROR, "%T Unable to start serial DataStreamServerTask, error=%d\n", e.code().value()));
    HRPCDestruct(srv->session->objHrpc);
    DataStreamSessionFree(srv->session);
    return static_cast<unsigned long>(e.code().value());
  }
  ACE_DEBUG((LM_DEBUG, "%T ***** Accepting Data Stream Requests via serial port...\n"));
  gServer = std::move(srv);
  return 0;
}

void DataStreamSerialServerStop() {
  std::unique_ptr<SerialServer> srv;
  {
    std::lock_guard<std::mutex> lock(gLock);
    srv.swap(gServer);
  }
  if (!srv) return;
  srv->stop = true;
  if (srv->task.joinable()) srv->task.join();
  ACE_DEBUG((LM_DEBUG, "%T Closing Data Stream Server...\n"));
  HRPC hrpc = srv->session->objHrpc;
  DataStreamSessionFree(srv->session);  // waits for a data message in flight
  HRPCDestruct(hrpc);
  srv->carrier.close();
  ACE_DEBUG((LM_DEBUG, "%T Done!\n"));
}
