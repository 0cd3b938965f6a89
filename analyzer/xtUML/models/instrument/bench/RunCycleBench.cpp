// CPU time of one 60 s run through the run cycle on the neighbours' doubles: the request, the five
// programming steps, 6001 data frames counted as the status bridge counts them, the end of the run
// and the way back to IDLE READY. The model clock is moved by hand.
#include <benchmark/benchmark.h>

#include <atomic>

#include "GC_RunCycle.h"
#include "InstrumentBenchFixture.h"
#include "InstrumentServices.h"
#include "NeighbourDoubles.h"

namespace {

std::atomic<std::uint64_t> gNowMs{1000};
std::uint64_t nowMs() { return gNowMs.load(); }
using namespace instrumentbench;

void advance(std::uint64_t ms) {
  gNowMs += ms;
  for (int i = 0; i < 8; ++i) {
    TIM_tick();
    dispatchAll();
  }
}

void BM_OneSixtySecondRun(benchmark::State& state) {
  TIM_SetMonotonicClock(nowMs);
  GC_INSTR* instr = operationalInstrument(1, [](int n, GC_CHCT* chct) {
    chct->RunTime = 60;
    chct->InjectionTime = 100;
    chct->PostSwitchValveDelayTime = 40;
    auto* pctl = GC_create<GC_PCTL>(GC_PCTL_CLASS_NUMBER);
    pctl->Position = n;
    pctl->PressureReady = SYS_RUN_READY_RUN_READY_e;
    auto* hc = GC_create<GC_HC>(GC_HC_CLASS_NUMBER);
    hc->Position = n;
    hc->TemperatureReady = SYS_READY_NOTREADY_READY_e;
  });
  instr->SupplyVoltage = 24.0;
  instr->SamplingTime = 10;
  instr->StabilizationTime = 0;
  auto* oper = static_cast<GC_INS_OPER*>(instr->R504_subtype);
  oper->stab_timer = oper->run_computation_timer = oper->NotReadyTimer = nullptr;
  oper->chan_to_compute = 1;
  GC_INS_OPER_send(GC_INS_OPER_EV_START);
  dispatchAll();
  long frames = 0;
  for (auto _ : state) {
    GC_BRIDGE_StartRun();
    dispatchAll();
    for (int step = 0; step < 5; ++step) advance(21);
    oper->RunStarted = true;
    oper->ActualRunDataFrames = 0;
    while (oper->RunStarted) {
      ++frames;
      if (++oper->ActualRunDataFrames == oper->ExpectedRunDataFrames + 1) {
        oper->RunStarted = false;
        oper->ActualRunDataFrames = 0;
        GC_INS_OPER_send(GC_INS_OPER_EV_RUN_DATA_RECEIVED);
      }
      dispatchAll();
    }
    GC_INS_OPER_send(GC_INS_OPER_EV_CHROMATOGRAM_STORED);
    dispatchAll();
    if (oper->ActiveState != 5) state.SkipWithError("the run did not come back to IDLE READY");
    state.PauseTiming();
    doubles::reset();
    state.ResumeTiming();
  }
  state.counters["frames/run"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  tearDown();
  TIM_SetMonotonicClock(nullptr);
}
BENCHMARK(BM_OneSixtySecondRun)->Unit(benchmark::kMillisecond);

// The pulse timing of one channel's step.
void BM_ChannelPulses(benchmark::State& state) {
  const GC_InjectionMethod m{10, 40, 120, 40, 15, true, false};
  GC_InjectionChannel c{100, 40, 60, true, 0.05};
  for (auto _ : state) {
    benchmark::DoNotOptimize(GC_RunCycle_channelPulses(m, c));
    c.runTimeS ^= 1;
  }
}
BENCHMARK(BM_ChannelPulses);

}  // namespace

BENCHMARK_MAIN();
