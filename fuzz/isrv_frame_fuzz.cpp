// Bytes as a 6120 client would send them: through the framing core, the request parser and the
// dispatcher, with the stand-in parameter server behind. Several frames per input; the first byte
// chooses how the bytes are cut into reads and which peer address the session has. A fresh login
// state per input, so every run starts from a known pool.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstdlib>

#include "HrpcMemoryTransport.h"
#include "InstServer.h"
#include "ParameterServerStandIn.h"

namespace {

bool quiet() {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  setenv("ANALYZER_ROOT", "/tmp/isrv-frame-fuzz-root", 0);
  InstServiceInit();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = quiet();
  (void)ready;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  HrpcMemoryCarrier carrier(mode & 0x80 ? 0x7F000002u : 0x7F000001u);
  carrier.setChunk(mode & 0x40 ? (mode & 0x3F) + 1 : static_cast<size_t>(-1));
  carrier.feed(data + 1, size - 1);
  carrier.endOfStream();

  xINST* s = InstSessionAlloc();
  if (s == nullptr) abort();  // a session leaked from an earlier input
  s->objHrpc = HRPCTransportConstruct(HRPC_CONN_INST, &HrpcMemoryCarrier::kTransport, &carrier, ISRV_MAX_REQUEST,
                                      ISRV_MAX_REQUEST);
  s->socket = &carrier;
  // Read on after framing errors too, so one input reaches several frames past garbage.
  for (int guard = 0; guard < 100000; ++guard) {
    const unsigned long st = HRPCMsgRead(s->objHrpc, static_cast<int>(ISRV_MAX_REQUEST), s->ireq, &s->ireqSize);
    if (st == 0) {
      InstMsgProcess(s);
    } else if (st != ERR_HRPC_SYNC && st != ERR_HRPC_MESSAGE_TOO_LARGE) {
      break;
    }
  }
  carrier.takeOutput();
  HRPCDestruct(s->objHrpc);
  InstSessionFree(s);
  psstandin::reset();
  return 0;
}
