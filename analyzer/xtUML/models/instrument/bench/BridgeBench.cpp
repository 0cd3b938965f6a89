// The detector samples' hot path: four enabled channels each delivering a sample every 10 ms (a
// frame per four samples) into a data stream that keeps nothing; and a cabinet reading.
#include <benchmark/benchmark.h>

#include "AllocationCount.h"
#include "DetectorServices.h"
#include "GC_UiBridgeFacade.h"
#include "InstrumentBenchFixture.h"
#include "HostProtocolServices.h"

namespace {

using testsupport::gAllocations;
using namespace instrumentbench;
// Sums the delivered values so that each frame's contents are really used.
double gSink = 0.0;
unsigned long gFrames = 0;

// Creates the log records too, so that readings can take the path that raises a maximum and not
// stop at a missing record.
GC_INSTR* setUp() {
  GC_INSTR* instr = operationalInstrument(4, [](int n, GC_CHCT*) {
    GC_create<GC_CHANEDS>(GC_CHANEDS_CLASS_NUMBER)->Position = n;
    GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER)->Position = n;
  });
  GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER);
  return instr;
}

void BM_TCDSignalFourChannels(benchmark::State& state) {
  setUp();
  const unsigned long before = gAllocations;
  // The library may call this function several times with different iteration counts; a count left
  // from an earlier call would fail the check below.
  gFrames = 0;
  double value = 0.0;
  for (auto _ : state) {
    for (int n = 1; n <= 4; ++n) GC_TCD_TCDReading(n, 0, value += 0.25);
  }
  // Guards the measurement: if a channel were disabled or a ring out of step, the frame count
  // would differ and the timing would describe another path.
  if (gFrames != static_cast<unsigned long>(state.iterations())) state.SkipWithError("not one frame per four samples");
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 4);
  reportAllocations(state, gAllocations - before, "allocs/sample", 4);
  tearDown();
}
BENCHMARK(BM_TCDSignalFourChannels);

void BM_CabinetTemperature(benchmark::State& state) {
  setUp();
  const unsigned long before = gAllocations;
  // Runs from 20 to 40 and back to 20, below the 50 that sets the high-temperature flag, so no
  // message output is timed. New maxima can occur only during the first climb.
  int t = 20;
  for (auto _ : state) {
    GC_BRIDGE_AcceptCabinetTemp(t);
    t = t == 40 ? 20 : t + 1;
  }
  benchmark::DoNotOptimize(GC_BRIDGE_ReadCabinetTempStatus());
  reportAllocations(state, gAllocations - before, "allocs/sample");
  tearDown();
}
BENCHMARK(BM_CabinetTemperature);

}  // namespace

// The data stream keeps nothing.
void DataStreamAcceptData(double chan1, bool, double chan2, bool, double chan3, bool, double chan4, bool) {
  gSink += chan1 + chan2 + chan3 + chan4;
  ++gFrames;
}
// Empty, so that the timings hold no data-stream work beyond the frame call above.
void DataStreamStartRun() {}
void DataStreamStopRun() {}
void DataStreamStopMonitorRun() {}
void AcceptColumnPressureData(int, double) {}
void AcceptColumnTemperatureData(int, double) {}
void AcceptInjectorTemperatureData(int, double) {}
void AcceptSampleLineTemperatureData(double) {}
long GetActualRunTime() { return 0; }
void WriteDSRunTime(int, int) {}
void WriteDSRunType(int) {}
void WriteDSCalibLevel(int) {}
void WriteDSActualStream(int) {}
void WriteDSCabinetTemperature(int) {}
void WriteDSCabinetPressure(double) {}
void WriteDSGCErrorStatus(int) {}

