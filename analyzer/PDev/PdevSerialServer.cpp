// The peripheral-device service on the serial link line of the primary connection: one persistent
// session served by its own task.
#include <ace/Log_Msg.h>

#include "HrpcSerialServer.h"
#include "Pdev.h"
#include "PdevInternal.h"
#include "osxLog.h"

namespace {

// Serves peripheral-device requests on a serial line by giving the HrpcSerialServer template its
// parts: how to get and free a session, read a request, process it and react to a lost link. The
// request read into the session's buffer is what PdevMsgProcess then works on. The start function
// takes port and retries from the connection already set, so that must be set up first.
struct PdevSerialService {
  using Session = xPDEV_t;
  static constexpr HRPC_CONN kConn = HRPC_CONN_PDEV;
  static constexpr int kReadSize = static_cast<int>(PDEV_MAX_REQUEST);
  static constexpr int kWriteSize = static_cast<int>(PDEV_MAX_REQUEST);
  static constexpr const char* kTaskName = "PdevServer";
  static Session* alloc() { return PdevServerSessionAlloc(); }
  static void free(Session* s) { PdevServerSessionFree(s); }
  static unsigned long read(Session* s) {
    return HRPCMsgRead(s->objHrpc, static_cast<int>(PDEV_MAX_REQUEST), s->req, &s->reqSize);
  }
  static void process(Session* s) {
    PdevMsgProcess(s);
    // A handle of 0 after processing means the session has no connection; this is only logged, and
    // the session stays allocated.
    if (s->hConnection == 0) OSX_LOG_DEBUG(1, (LM_DEBUG, "%t PDEV: PdevServerTask: Connection Terminated!\n"));
  }
  static void linkDown(Session* s) {
    // Closes the ports that the lost host had open; the logged code is a fixed timeout value.
    pdevinternal::endConnection(s);
    ACE_DEBUG((LM_DEBUG, "%t PdevServerTask: Connection Terminated!, return = %d\n", static_cast<int>(ERR_HRPC_TIMEOUT)));
  }
};

using PdevSerial = HrpcSerialServer<PdevSerialService>;

}  // namespace

// Only a task that cannot be started gives a nonzero result. A port that does not open or a
// missing session is logged and still returns 0, so 0 does not prove that the service runs.
unsigned long PdevSerialServerStart() {
  HRPC_PHY kind = HRPC_PHY_UNKNOWN;
  unsigned long port = 0, speed = 0, retries = 0;
  HRPCConnectionGet(&kind, &port, &speed, &retries);
  PdevSerial::Options o;
  o.port = static_cast<unsigned>(port);
  o.retries = static_cast<unsigned>(retries);
  o.timeoutMs = 0xFFFFFFFFu;
  const HrpcSerialStartResult r = PdevSerial::start(o);
  switch (r.what) {
    case HrpcSerialStart::Started:
      ACE_DEBUG((LM_DEBUG, "%t PDEV: ***** Accepting Pdev Requests via serial port....\n"));
      return 0;
    case HrpcSerialStart::OpenFailed:
      OSX_LOG_DEBUG(8, (LM_DEBUG, "%t PDEV: Serial Port failed initialization, error=%d\n", 0));
      return 0;
    case HrpcSerialStart::NoSession:
      ACE_ERROR((LM_ERROR, "%t Unable obtain Pdev session\n"));
      return 0;
    case HrpcSerialStart::NoTask:
      ACE_ERROR((LM_ERROR, "%t Unable to start serial PdevServerTask, error=%d\n", static_cast<int>(r.code)));
      return r.code;
    default:
      return 0;
  }
}

void pdevinternal::stopSerialServer() {
  if (!PdevSerial::stop()) return;
  ACE_DEBUG((LM_DEBUG, "%t PDEV: Closing Peripheral Device Server...\n"));
  ACE_DEBUG((LM_DEBUG, "%t PDEV: Done!\n"));
}
