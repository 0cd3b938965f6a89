#pragma once
// The field case's bytes: messages of ours, each started by STX and a type byte, each answered by one
// byte, ACK or NAK. The module and the simulated field case both speak from this header.
//
//   LEDs           STX 'L' ready error run power       the four LED codes
//   charge         STX 'C' battery                     battery 1 or 2
//   image start    STX 'F' size (4 bytes, big-endian)  a firmware image of that size follows
//   image block    STX 'B' sequence length (2 bytes, big-endian) data
//                  at most 1029 bytes in all (1024 of data); blocks numbered from 0, modulo 256
#include <cstddef>
#include <cstdint>
#include <string>

namespace fieldcase {

constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;

constexpr std::uint8_t kLeds = 'L';
constexpr std::uint8_t kCharge = 'C';
constexpr std::uint8_t kImageStart = 'F';
constexpr std::uint8_t kImageBlock = 'B';

constexpr std::size_t kLedCount = 4;
constexpr std::size_t kBlockHeader = 5;
constexpr std::size_t kBlockMax = 1029;  // the channel's write size
constexpr std::size_t kBlockData = kBlockMax - kBlockHeader;

// LED codes on the wire.
constexpr std::uint8_t kLedOff = 0;
constexpr std::uint8_t kLedOn = 1;
constexpr std::uint8_t kLedSlow = 16;
constexpr std::uint8_t kLedFast = 17;

inline std::string ledsMessage(const std::uint8_t (&codes)[kLedCount]) {
  return std::string{static_cast<char>(kStx), static_cast<char>(kLeds), static_cast<char>(codes[0]),
                     static_cast<char>(codes[1]), static_cast<char>(codes[2]), static_cast<char>(codes[3])};
}

inline std::string chargeMessage(std::uint8_t battery) {
  return std::string{static_cast<char>(kStx), static_cast<char>(kCharge), static_cast<char>(battery)};
}

inline std::string imageStartMessage(std::uint32_t size) {
  return std::string{static_cast<char>(kStx),         static_cast<char>(kImageStart),
                     static_cast<char>(size >> 24),   static_cast<char>(size >> 16),
                     static_cast<char>(size >> 8),    static_cast<char>(size)};
}

inline std::string imageBlockMessage(std::uint8_t sequence, const char* data, std::size_t length) {
  std::string m{static_cast<char>(kStx), static_cast<char>(kImageBlock), static_cast<char>(sequence),
                static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
  m.append(data, length);
  return m;
}

}  // namespace fieldcase
