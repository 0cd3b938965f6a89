/*
 * Keeps method parameters in one hash map and offers it to the shell as a pekr::DbOps table. Each
 * lambda packs id, channel, step and index into a 64-bit key, then get or put converts between the
 * caller's type and the stored double. Values last until the map is cleared.
 */
#pragma once
// The shell's method in an in-memory table behind its database seam, for benches that measure the
// shell's own work (the parameter database adds its item look-up per access).
#include <cstdint>
#include <unordered_map>

#include "PekrDb.h"

namespace pekrbench {

// The static inside an inline function gives all including sources of a program the same map.
inline std::unordered_map<std::uint64_t, double>& items() {
  static std::unordered_map<std::uint64_t, double> m;
  return m;
}
// Step and index are shifted up by one, so -1 (not used) becomes 0: key(1, 2, -1, 4) is
// 0x010200000005.
inline std::uint64_t key(int id, int chan, int step, int index) {
  return (static_cast<std::uint64_t>(id) << 40) | (static_cast<std::uint64_t>(chan) << 32) |
         (static_cast<std::uint64_t>(step + 1) << 16) | static_cast<std::uint64_t>(index + 1);
}
template <typename T>
inline int get(std::uint64_t k, T* v) {
  // find() keeps a read from inserting; an absent item yields T{} and still returns 0.
  auto it = items().find(k);
  *v = it == items().end() ? T{} : static_cast<T>(it->second);
  return 0;
}
template <typename T>
inline int put(std::uint64_t k, T v) {
  // A double holds every 32-bit int exactly, so integer items read back unchanged.
  items()[k] = static_cast<double>(v);
  return 0;
}

// Entries are positional and must follow the member order of DbOps.
inline const pekr::DbOps kMemoryOps = {
    [](int id, int c, unsigned char* v) { return get(key(id, c, -1, -1), v); },
    [](int id, int c, int* v) { return get(key(id, c, -1, -1), v); },
    [](int id, int c, double* v) { return get(key(id, c, -1, -1), v); },
    [](int id, int c, unsigned char v) { return put(key(id, c, -1, -1), v); },
    [](int id, int c, int v) { return put(key(id, c, -1, -1), v); },
    [](int id, int c, double v) { return put(key(id, c, -1, -1), v); },
    [](int id, int c, int s, unsigned char* v) { return get(key(id, c, s, -1), v); },
    [](int id, int c, int s, int* v) { return get(key(id, c, s, -1), v); },
    [](int id, int c, int s, double* v) { return get(key(id, c, s, -1), v); },
    [](int id, int c, int s, unsigned char v) { return put(key(id, c, s, -1), v); },
    [](int id, int c, int s, int v) { return put(key(id, c, s, -1), v); },
    [](int id, int c, int s, double v) { return put(key(id, c, s, -1), v); },
    [](int id, int c, int s, int i, unsigned char* v) { return get(key(id, c, s, i), v); },
    [](int id, int c, int s, int i, double* v) { return get(key(id, c, s, i), v); },
    [](int id, int c, int s, int i, unsigned char v) { return put(key(id, c, s, i), v); },
    [](int id, int c, int s, int i, double v) { return put(key(id, c, s, i), v); },
};

}  // namespace pekrbench
