#pragma once
// Heap allocations counted by the replaced global operator new in AllocationCount.cpp, for benchmarks
// that show a hot path allocates nothing. Only benchmark programs link the AllocationCount library.
#include <atomic>

namespace testsupport {
extern std::atomic<unsigned long> gAllocations;
}  // namespace testsupport
