// Cost of the value types on the paths that remote objects and reports take for every value.
#include <benchmark/benchmark.h>

#include <vector>

#include "FlexVar.h"
#include "ObjectID.h"

namespace {

// Each iteration pays for one copy construction and one destruction of a FlexVar holding a double.
void BM_CopyInlineKind(benchmark::State& state) {
  FlexVar source(12345.678);
  for (auto _ : state) {
    FlexVar copy(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyInlineKind);

// The target holds a string before the loop starts, so even the first assignment is string onto
// string.
void BM_AssignStringIntoHeldString(benchmark::State& state) {
  FlexVar source(ACE_CString("a component name of moderate length"));
  FlexVar target(ACE_CString("previous value"));
  for (auto _ : state) {
    target = source;  // reuses the held string object
    benchmark::DoNotOptimize(target);
  }
}
BENCHMARK(BM_AssignStringIntoHeldString);

void BM_TextFormOfDouble(benchmark::State& state) {
  FlexVar value(1013.25);
  ACE_CString text;
  for (auto _ : state) {
    value.getValueAsString(text);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_TextFormOfDouble);

void BM_ParseLong(benchmark::State& state) {
  FlexVar value(FlexVar::FlexVar_Long);
  const ACE_CString text("-1234567");
  for (auto _ : state) benchmark::DoNotOptimize(value.setValueFromString(text, 10));
}
BENCHMARK(BM_ParseLong);

void BM_HashString(benchmark::State& state) {
  FlexVar value(ACE_CString("CPU_15_Min_Avg"));
  for (auto _ : state) benchmark::DoNotOptimize(value.hash());
}
BENCHMARK(BM_HashString);

// Asking for the text in each round adds the formatting to the cost, since every new identifier
// makes the previous text stale.
void BM_GenerateObjectID(benchmark::State& state) {
  ObjectID id;
  for (auto _ : state) {
    id.generateObjectID();
    benchmark::DoNotOptimize(id.toString());
  }
}
BENCHMARK(BM_GenerateObjectID);

// Filling the map with 1000 pairs happens before the timed loop. Every lookup is for a mapped
// identifier, so the logging path for misses stays out of the figure.
void BM_ObjectIDMapTranslate(benchmark::State& state) {
  ObjectIDMap map;
  std::vector<ObjectID> ids(1000);
  for (auto& id : ids) {
    id.generateObjectID();
    ObjectID next;
    next.generateObjectID();
    map.add(id, next);
  }
  size_t i = 0;
  for (auto _ : state) {
    // translate() overwrites its argument, so it gets a copy; otherwise ids would lose its keys
    // after one pass. The copy is part of the measured time.
    ObjectID x = ids[i++ % ids.size()];
    map.translate(x);
    benchmark::DoNotOptimize(x);
  }
}
BENCHMARK(BM_ObjectIDMapTranslate);

}  // namespace
