// Byte order of doubles carried in network messages (sent big-endian).
#include "osxTime.h"

#include <cstdint>
#include <cstring>

namespace {

// Decided at run time from how 2.0 lies in memory: its high word 0x40000000 comes second on a
// little-endian machine.
bool littleEndian() {
  const double two = 2.0;
  std::uint32_t words[2];
  std::memcpy(words, &two, sizeof words);
  return words[1] == 0x40000000u;
}

double swapped(double value) {
  if (!littleEndian()) return value;
  unsigned char b[sizeof(double)];
  std::memcpy(b, &value, sizeof b);
  for (std::size_t i = 0; i < sizeof b / 2; ++i) {
    unsigned char t = b[i];
    b[i] = b[sizeof b - 1 - i];
    b[sizeof b - 1 - i] = t;
  }
  double out;
  std::memcpy(&out, b, sizeof out);
  return out;
}

}  // namespace

double htond(double value) { return swapped(value); }
double ntohd(double value) { return swapped(value); }
