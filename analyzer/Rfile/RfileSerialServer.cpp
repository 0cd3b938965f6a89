// The remote-file service on a serial link line: one persistent session, read by its own task.
#include <ace/Log_Msg.h>

#include "HrpcSerialServer.h"
#include "Rfile.h"
#include "osxLog.h"

namespace {

// Runs the remote-file service over a serial line by giving the HrpcSerialServer template what is
// special to it: the session type, the sizes, and functions to allocate, read, process and release
// a session. They use the same session pool and request processing as the network side, so a
// serial host competes for the same single connection. When the link drops, only the connection is
// given up; the session itself stays allocated.
struct RfileSerialService {
  using Session = xRFILE;
  static constexpr HRPC_CONN kConn = HRPC_CONN_RFILE;
  static constexpr int kReadSize = static_cast<int>(rfilewire::kMaxRequest);
  static constexpr int kWriteSize = static_cast<int>(rfilewire::kMaxRequest);
  static constexpr const char* kTaskName = "RfileServerTask";
  static Session* alloc() { return RfileSessionAlloc(); }
  static void free(Session* s) { RfileSessionFree(s); }
  static unsigned long read(Session* s) {
    return HRPCMsgRead(s->objHrpc, static_cast<int>(rfilewire::kMaxRequest), s->req, &s->reqSize);
  }
  static void process(Session* s) { RfileMsgProcess(s); }
  static void linkDown(Session* s) {
    // The host is gone: its connection (and its open file) is given up so another may connect.
    RfileSessionDisconnect(s);
    OSX_LOG_DEBUG(8, (LM_DEBUG, "%t RfileServerTask: Link failed, breaking connection!\n"));
  }
};

using RfileSerial = HrpcSerialServer<RfileSerialService>;

}  // namespace

// Only a task that cannot be started gives a non-zero result. A port that fails to open or a
// missing free session is logged and answered with 0, so the caller cannot tell these from
// success.
unsigned long RfileSerialServerStart(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl) {
  RfileSerial::Options o;
  o.port = port;
  o.retries = retries;
  o.timeoutMs = timeoutMs;
  o.rtsControl = rtsControl;
  const HrpcSerialStartResult r = RfileSerial::start(o);
  switch (r.what) {
    case HrpcSerialStart::Started:
      OSX_LOG_DEBUG(8, (LM_DEBUG, "%t ***** Accepting RFILE Requests via serial port...\n"));
      return 0;
    case HrpcSerialStart::OpenFailed:
      ACE_ERROR((LM_ERROR, "%t Remote file serial port failed initialization, error=%d\n", static_cast<int>(r.code)));
      return 0;
    case HrpcSerialStart::NoSession:
      ACE_ERROR((LM_ERROR, "%t Remote file serial server: no free session\n"));
      return 0;
    case HrpcSerialStart::NoTask:
      ACE_ERROR((LM_ERROR, "%t Unable to start serial RfileServerTask, error=%d\n", static_cast<int>(r.code)));
      return r.code;
    default:
      return 0;
  }
}

void RfileSerialServerStop() {
  // A false result means there was nothing to stop, and then nothing is logged.
  if (!RfileSerial::stop()) return;
  ACE_DEBUG((LM_DEBUG, "%t Closing RFILE Server...\n"));
  ACE_DEBUG((LM_DEBUG, "%t Done!\n"));
}
