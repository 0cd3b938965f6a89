#pragma once
// Peak heap of a measured stretch: the benchmark program that links HeapCounter.cpp replaces the
// global allocator so that every allocation is counted.
namespace heapcounter {

// Starts a measured stretch: the peak is reset to what is allocated now, which is returned.
long long startStretch();
// Bytes allocated at the highest point since startStretch(), above its start.
long long peakAbove(long long start);
// Allocations made since the program started (every operator new).
long long allocations();

}  // namespace heapcounter
