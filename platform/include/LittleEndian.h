/*
 * Converts unsigned 32- and 64-bit integers to and from raw bytes by shifting, so the buffer needs
 * no alignment, only 4 or 8 accessible bytes.
 */
#pragma once
// Fixed-width little-endian fields of files and frames, independent of the host's byte order.
#include <cstdint>

namespace osxbytes {

inline std::uint32_t getLe32(const std::uint8_t* p) {
  // Each byte is widened first because it would otherwise promote to signed int, which cannot hold
  // 0x80 << 24.
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline void putLe32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}
inline std::uint64_t getLe64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(getLe32(p)) | static_cast<std::uint64_t>(getLe32(p + 4)) << 32;
}
inline void putLe64(std::uint8_t* p, std::uint64_t v) {
  // The cast keeps the low 32 bits, so 0x0000000100000002 stores 2 here and 1 at p + 4.
  putLe32(p, static_cast<std::uint32_t>(v));
  putLe32(p + 4, static_cast<std::uint32_t>(v >> 32));
}

}  // namespace osxbytes
