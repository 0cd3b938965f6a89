// The instrument setup window's live recalculation, run on every key typed into a field of a
// pressure program: the channel written back, its full check and the final-time label. Expected
// well under 0.5 ms a keystroke.
#include "InstrumentSetup.h"
#include "SetupTestKit.h"

#include <benchmark/benchmark.h>

namespace {

// range(0): 0 the program is valid ("420  sec"), 1 its rise breaks the step rule (the message).
void BM_RecalcPressureProgram(benchmark::State& state) {
  methodtest::SetupKit kit;
  workbench::method::InstrumentSetup setup(kit.ports());
  setup.InitControls();
  setup.SetMethodSettings();
  const char* rises[] = {"50", "100"};
  if (state.range(0) == 1) rises[0] = rises[1] = "75";
  std::size_t i = 0;
  for (auto _ : state) {
    setup.Edit(workbench::method::Field::Rise, 1, rises[i++ & 1]);
    benchmark::DoNotOptimize(setup.Form().channel(1).egc.finalTime.caption.data());
  }
}
BENCHMARK(BM_RecalcPressureProgram)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
