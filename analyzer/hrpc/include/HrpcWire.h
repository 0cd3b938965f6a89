/*
 * Turns integers and doubles into wire bytes and back by shifting, so the result does not depend
 * on the host's byte order or the buffer's alignment; the caller provides 4 bytes, or 8 for a
 * double, as no length is checked.
 */
#pragma once
// Big-endian field access and the double byte swap used by every host-service payload.
#include <cstdint>
#include <cstring>

namespace hrpcwire {

inline std::uint32_t getBE32(const unsigned char* p) {
  // Widened before the shift: as a plain int, a byte of 0x80 or more shifted by 24 would reach the
  // sign bit.
  return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | std::uint32_t(p[3]);
}
inline void putBE32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v >> 24);
  p[1] = static_cast<unsigned char>(v >> 16);
  p[2] = static_cast<unsigned char>(v >> 8);
  p[3] = static_cast<unsigned char>(v);
}
inline std::uint32_t getLE32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}
inline void putLE32(unsigned char* p, std::uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline double getBEDouble(const unsigned char* p) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits = (bits << 8) | p[i];
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
inline void putBEDouble(unsigned char* p, double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  // Last byte first, as each step stores the low eight bits and shifts them out: 1.0 ends as 3F F0
  // and six zero bytes.
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(bits);
    bits >>= 8;
  }
}

}  // namespace hrpcwire
