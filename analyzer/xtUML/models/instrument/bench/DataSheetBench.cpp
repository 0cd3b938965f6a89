// The protected checksum of a module: 76 values with its column description.
#include <benchmark/benchmark.h>

#include "Escher.h"
#include "FakeDataSheets.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_DataSheetBridge.h"

namespace {

void setUp() {
  UserInitializationCalloutf();
  GC_RegisterDomain();
  Escher_RuntimeInit();
  GC_INSTR_create()->InServiceMode = true;
  *GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER) = GC_MAINEDS{};
  for (int n = 1; n <= 4; ++n) {
    GC_create<GC_CHCT>(GC_CHCT_CLASS_NUMBER)->Position = n;
    (*GC_create<GC_CHANEDS>(GC_CHANEDS_CLASS_NUMBER) = GC_CHANEDS{}).Position = n;
    GC_AMEDS* m = GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER);
    *m = GC_AMEDS{};
    m->Position = n;
    m->SerialNumber = 3000 + n;
    m->MaxColumnTemp = 150.4;
    GC_COLDESCR* d = GC_create<GC_COLDESCR>(GC_COLDESCR_CLASS_NUMBER);
    *d = GC_COLDESCR{};
    d->Position = n;
    for (int k = 0; k < 40; ++k) d->Character[k] = 'A' + k % 26;
  }
}

void BM_CalcAMROCksm(benchmark::State& state) {
  setUp();
  for (auto _ : state) benchmark::DoNotOptimize(GC_INTERNL_op_CalcAMROCksm(4));
}
BENCHMARK(BM_CalcAMROCksm);

}  // namespace
