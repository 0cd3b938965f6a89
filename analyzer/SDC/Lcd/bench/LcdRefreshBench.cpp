// One refresh pass of the LCD task: four lines chosen over 30 rows, their values read through the
// parameter server's internal read, formatted with their labels. The pass holds the data lock from
// start to end, so its wall time is also the lock's hold time. No allocation once warmed up.
#include <benchmark/benchmark.h>

#include "Escher.h"
#include "HeapCounter.h"
#include "LUI_Bridge.h"
#include "LUI_Classes.h"
#include "LcdPanel.h"
#include "ModelTrace.h"
#include "ParameterServerServices.h"
#include "TempRoot.h"

// A parameter server that answers every number with a value made from it.
unsigned long ReadParam_i(unsigned long, unsigned long, unsigned long, unsigned long, unsigned long ParmID,
                          double* realvalue, long*) {
  *realvalue = static_cast<double>(ParmID) * 1.25;
  return 0;
}
double GetSoftwareVersion() { return 4.03; }

namespace {

void BM_RefreshPass(benchmark::State& state) {
  testsupport::TempRoot root;
  root.prepare("/var/halvex/trace.txt");
  XtUmlTraceReset();
  XtUmlTraceInit();
  UserInitializationCalloutf();
  LUI_RegisterDomain();
  Escher_RuntimeInit();
  LUI_BRIDGE_InitDomain();
  for (int r = 1; r <= LUI_MAX_ROWS; ++r) {
    LUI_BRIDGE_WriteParamID(r, 100 + r);
    LUI_BRIDGE_WriteItemLineParam(r, (r - 1) % 4 + 1);
    LUI_BRIDGE_WriteValueType(r, r % 2);
  }
  LUI_BRIDGE_WriteTotalRecords(LUI_MAX_ROWS);
  GiveDataLock();
  lcd::Labels labels;
  labels.load(std::string(LCD_LABEL_FILE));
  lcd::useLabels(labels);
  lcd::LineScheme scheme;
  lcd::Lines lines{};
  for (int i = 0; i < 16; ++i) lcd::refreshPass(scheme, lines);  // warm-up
  const long long start = heapcounter::startStretch();
  for (auto _ : state) {
    lcd::refreshPass(scheme, lines);
    benchmark::DoNotOptimize(lines);
  }
  state.counters["heapPeakBytes"] = static_cast<double>(heapcounter::peakAbove(start));
  TakeDataLock();
  GiveDataLock();
  Escher_RegisterDomain(LUI_DOMAIN_ID, nullptr);
  XtUmlTraceReset();
}
BENCHMARK(BM_RefreshPass);

}  // namespace
