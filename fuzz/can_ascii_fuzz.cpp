// Drives the serial CAN adapter's receive parser with arbitrary text in arbitrary pieces.
#include <cstddef>
#include <cstdint>

#include "CanAsciiFraming.h"

namespace {
void quiet(bool, const std::string&) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  can::setConsoleSink(quiet);
  can::AsciiReceiver receiver;
  std::size_t at = 0;
  while (at < size) {
    // The first byte of each piece gives its length (at most 26, like one read).
    const std::size_t piece = std::min<std::size_t>(size - at - 1 < 26 ? size - at - 1 : 26, data[at] % 27);
    ++at;
    receiver.append(reinterpret_cast<const char*>(data + at), piece);
    at += piece;
    CANMessage_t m;
    int failures = 0;
    int guard = 0;
    while (receiver.next(m, failures) && ++guard < 64) {
      if (m.canid < 0 || m.canid > 0xFFF) __builtin_trap();  // three digits
    }
    if (receiver.leftover().size() > can::kMaxLeftover + 26) __builtin_trap();
  }
  return 0;
}
