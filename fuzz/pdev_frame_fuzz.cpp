// Bytes as a 6122 client would send them: through the framing core into the peripheral-device request
// handling, with fake serial ports and adapters. The first byte chooses how the bytes are cut into
// reads, the peer address and whether a connection is already established. Each input starts from free
// session records; ports opened by an input are closed with its session.
#include <ace/Log_Msg.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ControlCredential.h"
#include "HrpcMemoryTransport.h"
#include "Pdev.h"

namespace {

int gOpen = 0;
unsigned long fakeOpen(int, unsigned long, unsigned, int* desc) { return *desc = 7 + gOpen++, 0; }
unsigned long fakeRead(int, unsigned char* b, unsigned long n, unsigned long* got) {
  *got = n > 5 ? 5 : n;
  std::memset(b, 'r', *got);
  return 0;
}
unsigned long fakeWrite(int, unsigned char*, unsigned long n, unsigned long* w) { return *w = n, 0; }
unsigned long fakeClose(int) { return --gOpen, 0; }
const PdevSerialIo kFake{fakeOpen, fakeRead, fakeWrite, fakeClose};

class FakeAdapters : public PdevUsbAdapters {
 public:
  unsigned long inDescGet(int* d) override { return *d = 41, 0; }
  unsigned long outDescGet(int* d) override { return *d = 42, 0; }
  unsigned long read(int, unsigned char* b, unsigned long n, unsigned long* got) override {
    *got = n > 27 ? 27 : n;
    std::memset(b, 'u', *got);
    return 0;
  }
  unsigned long write(int, const unsigned char*, unsigned long n, unsigned long* w) override { return *w = n, 0; }
};
FakeAdapters gAdapters;

bool setUp() {
  ACE_LOG_MSG->priority_mask(0, ACE_Log_Msg::PROCESS);
  setenv("ANALYZER_ROOT", "/tmp/pdev-frame-fuzz-root", 0);
  controlcredential::init();
  PdevSerialIoSet(&kFake);
  PdevUsbAdaptersSet(&gAdapters);
  PdevProtocolSourceSet([] { return eNONESP; });
  PdevSessionRemove();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = setUp();
  (void)ready;
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  HrpcMemoryCarrier carrier(mode & 0x80 ? 0x7F000002u : 0x7F000001u);
  carrier.setChunk(mode & 0x40 ? (mode & 0x3F) + 1 : static_cast<size_t>(-1));
  carrier.feed(data + 1, size - 1);
  carrier.endOfStream();
  xPDEV_t* s = PdevServerSessionAlloc();
  if (s == nullptr) abort();  // a record leaked from an earlier input
  s->objHrpc = HRPCTransportConstruct(HRPC_CONN_PDEV, &HrpcMemoryCarrier::kTransport, &carrier,
                                      static_cast<int>(PDEV_MAX_REQUEST), static_cast<int>(PDEV_MAX_REQUEST));
  for (int guard = 0; guard < 100000; ++guard) {
    const unsigned long st = HRPCMsgRead(s->objHrpc, static_cast<int>(PDEV_MAX_REQUEST), s->req, &s->reqSize);
    if (st == 0) {
      PdevMsgProcess(s);
    } else if (st != ERR_HRPC_SYNC && st != ERR_HRPC_MESSAGE_TOO_LARGE) {
      break;
    }
  }
  carrier.takeOutput();
  HRPC hrpc = s->objHrpc;
  PdevServerSessionFree(s);
  HRPCDestruct(hrpc);
  if (gOpen != 0) abort();  // a port left open by a freed session
  return 0;
}
