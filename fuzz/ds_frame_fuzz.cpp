// Bytes as a 6121 client would send them: through the framing core into the data-stream request
// handling. Several frames per input; the first byte chooses how the bytes are cut into reads and the
// peer address. Login texts come unterminated whenever the input says so. Each input starts from a
// free session pool.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstdlib>

#include "DataStream.h"
#include "HrpcMemoryTransport.h"

namespace {

bool quiet() {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  setenv("ANALYZER_ROOT", "/tmp/ds-frame-fuzz-root", 0);
  DataStreamServiceInit();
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

  xDS_t* s = DataStreamSessionAlloc();
  if (s == nullptr) abort();  // a session leaked from an earlier input
  s->objHrpc = HRPCTransportConstruct(HRPC_CONN_DATASTREAM, &HrpcMemoryCarrier::kTransport, &carrier,
                                      static_cast<int>(DS_MAX_RESPONSE), static_cast<int>(DS_MAX_RESPONSE));
  for (int guard = 0; guard < 100000; ++guard) {
    const unsigned long st = HRPCMsgRead(s->objHrpc, static_cast<int>(DS_MAX_REQUEST), s->req, &s->reqSize);
    if (st == 0) {
      DataStreamMsgProcess(s);
    } else if (st != ERR_HRPC_SYNC && st != ERR_HRPC_MESSAGE_TOO_LARGE) {
      break;
    }
  }
  carrier.takeOutput();
  HRPC hrpc = s->objHrpc;
  DataStreamSessionFree(s);
  HRPCDestruct(hrpc);
  return 0;
}
