// Bytes as a 6123 client would send them: through the framing core into the remote-file request
// handling, on a temporary data folder. Several frames per input; the first byte chooses how the bytes
// are cut into reads. A sibling folder beside the data folder must stay as it was after every input.
#include <ace/Log_Msg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "HrpcMemoryTransport.h"
#include "Rfile.h"

namespace {

std::string gBase;

std::string keepPath() { return gBase + "/outside/keep"; }

bool outsideIntact() {
  struct stat st {};
  return ::stat(keepPath().c_str(), &st) == 0 && st.st_size == 4 && ::stat((gBase + "/outside/gone").c_str(), &st) != 0;
}

bool setUp() {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  char tmpl[] = "/tmp/rfile-fuzz-XXXXXX";
  if (::mkdtemp(tmpl) == nullptr) std::abort();
  gBase = tmpl;
  ::mkdir((gBase + "/data").c_str(), 0755);
  ::mkdir((gBase + "/outside").c_str(), 0755);
  FILE* f = std::fopen(keepPath().c_str(), "wb");
  std::fputs("keep", f);
  std::fclose(f);
  // Links inside the data folder that point out of it.
  if (::symlink((gBase + "/outside/keep").c_str(), (gBase + "/data/LINK").c_str()) != 0) std::abort();
  if (::symlink((gBase + "/outside/gone").c_str(), (gBase + "/data/DANGLING").c_str()) != 0) std::abort();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  (void)ready;
  if (size == 0) return 0;
  RfileServiceInit((gBase + "/data").c_str());  // handles start afresh: the first connect gets 0x101
  const uint8_t mode = data[0];
  HrpcMemoryCarrier carrier;
  carrier.setChunk(mode & 0x40 ? (mode & 0x3F) + 1 : static_cast<size_t>(-1));
  carrier.feed(data + 1, size - 1);
  carrier.endOfStream();

  xRFILE* s = RfileSessionAlloc();
  if (s == nullptr) std::abort();  // a session leaked from an earlier input
  s->objHrpc = HRPCTransportConstruct(HRPC_CONN_RFILE, &HrpcMemoryCarrier::kTransport, &carrier,
                                      static_cast<int>(rfilewire::kMaxRequest), static_cast<int>(rfilewire::kMaxRequest));
  for (int guard = 0; guard < 100000; ++guard) {
    const unsigned long st = HRPCMsgRead(s->objHrpc, static_cast<int>(rfilewire::kMaxRequest), s->req, &s->reqSize);
    if (st == 0) {
      RfileMsgProcess(s);
    } else if (st != ERR_HRPC_SYNC && st != ERR_HRPC_MESSAGE_TOO_LARGE) {
      break;
    }
  }
  carrier.takeOutput();
  HRPC hrpc = s->objHrpc;
  RfileSessionFree(s);
  HRPCDestruct(hrpc);
  if (RfileConnected() || !outsideIntact()) std::abort();
  return 0;
}
