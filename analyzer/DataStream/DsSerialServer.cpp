// The data-stream service on a serial link line: one persistent session, read by its own task.
#include <ace/Log_Msg.h>

#include "DataStream.h"
#include "HrpcSerialServer.h"
#include "IpParams.h"
#include "osxLog.h"

namespace {

// Serves data-stream requests on a serial line by giving HrpcSerialServer the steps of one
// session: take a slot, read a request, process it, react to a lost link and free the slot. The
// slots and DataStreamMsgProcess are the same ones the TCP side uses, so a serial host competes
// for the single active session like any other. DataStreamSerialStart decides from the protocol
// and the connection kind whether the line is served, DataStreamStartupSerialServer starts the
// server, and DataStreamSerialServerStop ends it.
struct DsSerialService {
  using Session = xDS_t;
  static constexpr HRPC_CONN kConn = HRPC_CONN_DATASTREAM;
  static constexpr int kReadSize = static_cast<int>(DS_MAX_RESPONSE);
  static constexpr int kWriteSize = static_cast<int>(DS_MAX_RESPONSE);
  static constexpr const char* kTaskName = "DataStreamServer";
  static Session* alloc() { return DataStreamSessionAlloc(); }
  static void free(Session* s) { DataStreamSessionFree(s); }  // waits for a data message in flight
  static unsigned long read(Session* s) {
    return HRPCMsgRead(s->objHrpc, static_cast<int>(DS_MAX_REQUEST), s->req, &s->reqSize);
  }
  static void process(Session* s) {
    DataStreamMsgProcess(s);
    if (s->hConnection == 0 && getLogLevel() > 1) {
      ACE_DEBUG((LM_DEBUG, "%T DataStreamServerTask: Connection Terminated!\n"));
    }
  }
  // Clearing both fields takes the session out of the send task's choice. The slot stays
  // allocated, so the host has to connect again and gets a new handle.
  static void linkDown(Session* s) {
    s->bDsSend = false;
    s->hConnection = 0;
    if (getLogLevel() > 1) {
      ACE_DEBUG((LM_DEBUG, "%T DataStreamServerTask: Connection Terminated! Link DOWN, return = %d\n",
                 static_cast<int>(ERR_HRPC_TIMEOUT)));
    }
  }
};

using DsSerialServer = HrpcSerialServer<DsSerialService>;

}  // namespace

// A port that does not open or a missing session is logged and still returns 0; only a task that
// cannot be started passes its error code to the caller.
unsigned long DataStreamStartupSerialServer(unsigned port, unsigned retries, unsigned timeoutMs, bool rtsControl,
                                            const std::atomic<bool>* ready) {
  DsSerialServer::Options o;
  o.port = port;
  o.retries = retries;
  o.timeoutMs = timeoutMs;
  o.rtsControl = rtsControl;
  o.ready = ready;
  o.readyPoll = std::chrono::milliseconds(500);
  const HrpcSerialStartResult r = DsSerialServer::start(o);
  switch (r.what) {
    case HrpcSerialStart::Started:
      ACE_DEBUG((LM_DEBUG, "%T Starting up datastream server in Osprey mode.\n"));
      ACE_DEBUG((LM_DEBUG, "%T ***** Accepting Data Stream Requests via serial port...\n"));
      return 0;
    case HrpcSerialStart::OpenFailed:
      ACE_ERROR((LM_ERROR, "%T Serial Port failed initialization, error=%d\n", 0));
      return 0;
    case HrpcSerialStart::NoSession:
      ACE_ERROR((LM_ERROR, "%T Unable obtain Data Stream session\n"));
      return 0;
    case HrpcSerialStart::NoTask:
      ACE_ERROR((LM_ERROR, "%T Unable to start serial DataStreamServerTask, error=%d\n", static_cast<int>(r.code)));
      return r.code;
    default:
      return 0;
  }
}

// Returns 0 without starting anything for the listed protocols and for a connection that is not
// serial. DataStreamInit serves the first three through DataStreamLegacyStart instead.
unsigned long DataStreamSerialStart(const std::atomic<bool>* ready) {
  switch (IpParamsGetSerialProtocol()) {
    case eWren:
    case eFinch:
    case eHeron:  // the legacy line carries its own data stream
    case eMODBUS:
    case eNONESP:
      return 0;
    default:
      break;
  }
  HRPC_PHY kind = HRPC_PHY_UNKNOWN;
  unsigned long port = 0, speed = 0, retries = 0;
  HRPCConnectionGet(&kind, &port, &speed, &retries);
  if (kind != HRPC_PHY_SERIAL) return 0;
  return DataStreamStartupSerialServer(static_cast<unsigned>(port), static_cast<unsigned>(retries),
                                       COMMIF_WAIT_FOREVER, false, ready);
}

void DataStreamSerialServerStop() {
  // Nothing is logged when stop reports false.
  if (!DsSerialServer::stop()) return;
  ACE_DEBUG((LM_DEBUG, "%T Closing Data Stream Server...\n"));
  ACE_DEBUG((LM_DEBUG, "%T Done!\n"));
}
