// The shared text functions: error codes worded per second (with the heap allocations a call makes)
// and the names of a 199-item parameter list through InstrumentLink's entry point.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "ErrorCatalog.h"
#include "ParamidDesc.h"

namespace {
std::atomic<long> gAllocations{0};
}

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC pairs the replaced new with malloc only through this file's definitions; the pair matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

void BM_ErrorCatalog(benchmark::State& state) {
  const int codes[] = {10005, 11005, 0, 32059, 30994, 45012, -12345, 21077, 2147391083, 13083};
  constexpr std::size_t kCount = sizeof codes / sizeof codes[0];
  char text[ERROR_CATALOG_TEXT_SIZE];
  std::size_t i = 0;
  const long before = gAllocations.load();
  for (auto _ : state) {
    getErrorCatalog(codes[i++ % kCount], text);
    benchmark::DoNotOptimize(text);
  }
  state.counters["allocations"] = static_cast<double>(gAllocations.load() - before);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ErrorCatalog);

// Rows, numbers inside runs, unknown numbers and negative ones, as parameters and as commands.
void BM_GetIdName199Mixed(benchmark::State& state) {
  const std::int32_t sample[] = {1, 102, 903, 942, 1180, 1262, 1453, 2202, 4711, 9101, 1800, 12015, 13004, -1};
  std::vector<std::int32_t> list;
  for (int i = 0; list.size() < 199; ++i) list.push_back(sample[i % (sizeof sample / sizeof sample[0])]);
  for (auto _ : state) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      length += ParamidDesc::GetIdName(list[i], static_cast<std::int16_t>(i % 7 == 0)).size();
    benchmark::DoNotOptimize(length);
  }
}
BENCHMARK(BM_GetIdName199Mixed);

}  // namespace
