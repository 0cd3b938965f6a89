#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace testsupport {
std::atomic<unsigned long> gAllocations{0};
}  // namespace testsupport

// GCC pairs the replaced operators with malloc/free and warns about the mismatch it cannot see through.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  ++testsupport::gAllocations;
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
