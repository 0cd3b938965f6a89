// Matching a resource-location request and building its reply; no socket here.
#include <cstring>

#include "Rlp.h"

namespace {

// Decides whether a datagram deserves a reply and writes that reply, returning its length, or 0
// for silence. Each accepted request keeps its header, with the type changed and byte 1 cleared,
// and the resource part is echoed or filled in according to the type. Instrument state comes
// through the function passed in, so no global is read.
const char kModuleType[] = "6120";
const char kModuleVersion[] = "V0.01";

void putAddress(unsigned char* p, std::uint32_t a) {
  // Network order: the first octet first, as the discovery client reads it.
  p[0] = static_cast<unsigned char>(a >> 24);
  p[1] = static_cast<unsigned char>(a >> 16);
  p[2] = static_cast<unsigned char>(a >> 8);
  p[3] = static_cast<unsigned char>(a);
}

}  // namespace

std::size_t RlpReplyBuild(const unsigned char* in, std::size_t size, RlpStateSource state, const char* hostName,
                          unsigned char* out) {
  // The terminators and the empty address below rely on these zeros. The caller's buffer must hold
  // RLP_MAX_PACKET bytes, even when no reply results.
  std::memset(out, 0, RLP_MAX_PACKET);
  if (in == nullptr || size < RLP_HEADER_SIZE + 1 || size > RLP_MAX_PACKET) return 0;
  const unsigned type = in[0];
  const unsigned idLength = in[5];
  // High byte first: 0x01 and 0x02 give 258.
  const unsigned port = (unsigned(in[6]) << 8) | in[7];
  const unsigned char* id = in + RLP_HEADER_SIZE;
  if (port != RLP_RESOURCE_PORT) return 0;
  unsigned char* rid = out + RLP_HEADER_SIZE;

  if (type == RLP_WHO_PROVIDES) {
    if (idLength != 5 || id[0] != 1) return 0;
    std::memcpy(out, in, size);
    out[0] = RLP_I_PROVIDE;
    out[1] = 0;
    return size;
  }
  // Both remaining requests read three identifier bytes, so id[2] must lie within the datagram.
  if (size < RLP_HEADER_SIZE + 3 || idLength != 7) return 0;
  if (type == RLP_DO_YOU_PROVIDE) {
    // Any id[1]: the configurator sends its status selector there.
    if (id[0] != 3 || (id[2] & 0x0F) == 0) return 0;
    std::memcpy(out, in, RLP_HEADER_SIZE);
    out[0] = RLP_I_PROVIDE;
    out[1] = 0;
    const RlpInstrumentState st = state != nullptr ? state() : RlpInstrumentState{};
    rid[0] = 3;
    rid[1] = 0;
    rid[2] = st.free ? 0x0F : 0;
    std::size_t n = 3;
    // The size includes the terminator, so the two texts take 5 and 6 bytes and the host name
    // starts at rid + 14.
    std::memcpy(rid + n, kModuleType, sizeof kModuleType);
    n += sizeof kModuleType;
    std::memcpy(rid + n, kModuleVersion, sizeof kModuleVersion);
    n += sizeof kModuleVersion;
    // The host name and an empty fourth text, both ended within the packet.
    const std::size_t room = RLP_MAX_PACKET - RLP_HEADER_SIZE - n - 2;
    const std::size_t len = hostName != nullptr ? strnlen(hostName, room) : 0;
    if (len > 0) std::memcpy(rid + n, hostName, len);
    // The 2 counts the two terminators already zeroed by the memset. An eight-character name
    // brings n from 14 to 24.
    n += len + 2;
    return RLP_HEADER_SIZE + n;
  }
  if (type == RLP_DOES_ANYONE_PROVIDE) {
    if (id[0] != 4 || id[1] != 0) return 0;
    std::memcpy(out, in, RLP_HEADER_SIZE);
    out[0] = RLP_THEY_PROVIDE;
    out[1] = 0;
    const unsigned selector = id[2];
    rid[0] = 4;
    rid[1] = 0;
    rid[2] = static_cast<unsigned char>(selector);
    const RlpInstrumentState st = state != nullptr ? state() : RlpInstrumentState{};
    bool found = false;
    std::uint32_t address = 0;
    // Any low bit set accepts either holder, the controller first, so 0x11 is answered here and
    // not as 0x10. A selector such as 0x30 matches no branch and finds nothing.
    if ((selector & 0x0F) != 0) {
      if (st.controller) found = true, address = st.controllerAddress;
      else if (st.dataStream) found = true, address = st.dataStreamAddress;
    } else if (selector == 0x10) {
      if (st.controller) found = true, address = st.controllerAddress;
    } else if (selector == 0x20) {
      if (st.dataStream) found = true, address = st.dataStreamAddress;
    }
    // Finding no holder is still answered, at the same length, with this byte and the address left
    // at zero.
    rid[3] = found ? 1 : 0;
    if (found) putAddress(rid + 4, address);
    return RLP_HEADER_SIZE + 8;
  }
  return 0;
}
