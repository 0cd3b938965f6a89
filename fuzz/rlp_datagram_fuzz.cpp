// Datagrams of 0-600 bytes into the resource-location parser and reply: the reply stays within the
// packet, holds nothing beyond its size, and its size is what the request type allows.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Rlp.h"

namespace {

RlpInstrumentState gState;
RlpInstrumentState state() { return gState; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 600) return 0;
  const uint8_t flags = size > 0 ? data[size - 1] : 0;
  gState = RlpInstrumentState{(flags & 1) != 0, (flags & 2) != 0, 0x0A000001u, (flags & 4) != 0, 0xC0A80001u};
  char host[700];
  const size_t hostLength = (flags >> 3) * 20;  // up to 620: beyond the room of a reply
  std::memset(host, 'h', hostLength);
  host[hostLength] = '\0';
  unsigned char out[RLP_MAX_PACKET];
  const size_t n = RlpReplyBuild(data, size, state, host, out);
  if (n > RLP_MAX_PACKET) abort();
  for (size_t i = n; i < RLP_MAX_PACKET; ++i) {
    if (out[i] != 0) abort();
  }
  if (n != 0) {
    if (size < 9) abort();
    if (data[0] == 0 && n != size) abort();
    if (data[0] == 3 && n != 16) abort();
  }
  return 0;
}
