#pragma once
// Faults in the system calls behind a save, injected by interposing write, fsync and rename in the
// test program (the libraries call them through the dynamic linker, so the real save code runs).
#include <cstddef>

namespace faults {

enum class Call { None, Write, Fsync, Rename };

// The next calls of `call` (descriptors above 2 for write) fail with `err`; a write first lets
// `allowBytes` bytes through, so the failure comes midway.
void arm(Call call, int err, std::size_t allowBytes = 0);
void disarm();
// How many calls failed since the last arm.
int failures();

}  // namespace faults
