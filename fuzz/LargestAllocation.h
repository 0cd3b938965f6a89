#pragma once
// The largest single allocation made while tracking is on, through the sanitizer's malloc hooks:
// an allocation much larger than the input shows a length or count trusted before it was checked.
#include <sanitizer/allocator_interface.h>

#include <cstddef>

namespace fuzzalloc {

inline bool gTracking = false;
inline std::size_t gLargest = 0;

inline void onMalloc(const volatile void*, std::size_t aSize) {
  if (gTracking && aSize > gLargest) gLargest = aSize;
}
inline void onFree(const volatile void*) {}

// Once, from LLVMFuzzerInitialize.
inline void install() { __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree); }
inline void start() {
  gLargest = 0;
  gTracking = true;
}
// Stops tracking and gives the largest allocation since start().
inline std::size_t stop() {
  gTracking = false;
  return gLargest;
}

}  // namespace fuzzalloc
