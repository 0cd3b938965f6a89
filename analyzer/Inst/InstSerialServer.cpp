// The 6120 service over a serial link line: a persistent session read by its own task.
#include "InstSerialServer.h"

#include <ace/Log_Msg.h>

#include <cstdio>

#include "HrpcSerialServer.h"
#include "InstServer.h"
#include "ParameterServerServices.h"

namespace {

// The exchange makes a second call harmless: after linkDown has broken the connection, free finds
// 0 and does nothing.
void breakHeldConnection(xINST* s) {
  const std::uint32_t h = s->hConnection.exchange(0);
  if (h != 0) BreakConnection(h);
}

// Supplies HrpcSerialServer with the session type, sizes and steps of this service. read fills
// ireq and ireqSize, which process then hands to InstMsgProcess, so a serial request takes the
// same path as one arriving over TCP.
struct InstSerialService {
  using Session = xINST;
  static constexpr HRPC_CONN kConn = HRPC_CONN_INST;
  static constexpr int kReadSize = static_cast<int>(ISRV_MAX_REQUEST);
  static constexpr int kWriteSize = static_cast<int>(ISRV_MAX_REQUEST);
  static constexpr const char* kTaskName = "InstServerTask";
  static Session* alloc() { return InstSessionAlloc(); }
  // The connection must be broken first, because InstSessionFree clears hConnection and the handle
  // would be lost.
  static void free(Session* s) {
    breakHeldConnection(s);
    InstSessionFree(s);
  }
  static unsigned long read(Session* s) {
    return HRPCMsgRead(s->objHrpc, static_cast<int>(ISRV_MAX_REQUEST), s->ireq, &s->ireqSize);
  }
  static void process(Session* s) { InstMsgProcess(s); }
  // Ends the login but keeps the session allocated. With the handle at 0, InstMsgProcess refuses
  // the parameter services until the peer logs in again.
  static void linkDown(Session* s) {
    breakHeldConnection(s);
    ACE_ERROR((LM_ERROR, "%t InstServerTask: Link failed, breaking connection! \n"));
  }
};

using InstSerial = HrpcSerialServer<InstSerialService>;

}  // namespace

// Copies the settings into the options, starts the serial server and logs the outcome. Only a task
// that could not be started gives its error code as the result; a port that failed to open or a
// lack of sessions is logged and returns 0.
unsigned long InstStartupSerialServerTask(unsigned port, unsigned /*speed*/, unsigned retries, unsigned timeoutMs,
                                          bool rtsControl, const std::atomic<bool>* ready) {
  std::printf("Starting up INST server for serial messages\n");
  std::fflush(stdout);
  InstSerial::Options o;
  o.port = port;
  o.retries = retries;
  o.timeoutMs = timeoutMs;
  o.rtsControl = rtsControl;
  o.ready = ready;
  const HrpcSerialStartResult r = InstSerial::start(o);
  switch (r.what) {
    case HrpcSerialStart::Started:
      ACE_DEBUG((LM_DEBUG, "%t InstStartupSerialServerTask: Starting up inst server in Osprey mode. \n"));
      ACE_DEBUG((LM_DEBUG, "%t InstStartupSerialServerTask: ***** Accepting INST Requests via serial port COM%d...\n",
                 static_cast<int>(port)));
      return 0;
    case HrpcSerialStart::OpenFailed:
      ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: Serial Port failed initialization, error=%d. \n",
                 static_cast<int>(r.code)));
      return 0;
    case HrpcSerialStart::NoSession:
      ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: No more INST Sessions available! \n"));
      return 0;
    case HrpcSerialStart::NoTask:
      ACE_ERROR((LM_ERROR, "%t InstStartupSerialServerTask: Unable to start serial InstServerTask, error=%d. \n",
                 static_cast<int>(r.code)));
      return r.code;
    default:
      return 0;
  }
}

void InstSerialServerStop() { InstSerial::stop(); }

bool InstSerialServerRunning() { return InstSerial::running(); }
