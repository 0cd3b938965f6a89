/*
 * Replaces the global operator new and delete so that the heap use of the whole program is kept in
 * three atomics: bytes live now, their highest value since the last stretch began, and the number
 * of allocations. Every other form here forwards to the plain new or delete, so the header is
 * written and read in one place.
 */
#include "HeapCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<long long> g_current{0};
std::atomic<long long> g_peak{0};
std::atomic<long long> g_allocations{0};

void noteAlloc(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  const long long now = g_current += static_cast<long long>(n);
  long long peak = g_peak.load();
  // A failed exchange reloads peak, so the loop also ends when another thread has stored a higher
  // value.
  while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
  }
}

}  // namespace

namespace heapcounter {

long long startStretch() {
  const long long base = g_current.load();
  g_peak = base;
  return base;
}

long long peakAbove(long long start) { return g_peak.load() - start; }

long long allocations() { return g_allocations.load(); }

}  // namespace heapcounter

// Sized allocation bookkeeping: a header in front of each block keeps its size for the release.
void* operator new(std::size_t n) {
  // The header takes 16 bytes, more than the size needs, so that the block returned keeps malloc's
  // 16-byte alignment.
  void* p = std::malloc(n + 16);
  if (p == nullptr) throw std::bad_alloc();
  *static_cast<std::size_t*>(p) = n;
  noteAlloc(n);
  return static_cast<char*>(p) + 16;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  char* base = static_cast<char*>(p) - 16;
  g_current -= static_cast<long long>(*reinterpret_cast<std::size_t*>(base));
  std::free(base);
}
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
