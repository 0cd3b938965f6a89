// One energy-metering cycle for 30 components per method (ISO 6976:1995, ISO 6976:2016, GOST, GPA,
// ASTM; fewer where the constants files have fewer complete rows): wall time. The cycle is a chain of self events, so the model thread holds the data lock for all of it:
// the lock-hold figure is the same span, reported as its own counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "AnyAppDomain.h"
#include "EmCalcRun.h"
#include "AnyAppOperations.h"
#include "ApplicationInterfaceClasses.h"
#include "EnergyMetering.h"
#include "StreamResults.h"
#include "xtUMLMain.h"

namespace {

void BM_EnergyMeteringCycle(benchmark::State& state) {
  const auto method = static_cast<emconst::Method>(state.range(0));
  const double t2 = method == emconst::Method::Gost ? 20.0 : 15.0;
  const double t1 = method == emconst::Method::Iso1995 ? 15.0 : 25.0;
  const emconst::Constants constants(EMCALC_CONSTANTS_DIR, method, t1, t2);
  emconst::Composition gas;
  for (const std::string& code : constants.codes()) {
    if (gas.size() == 30) break;
    if (code == "H2O") continue;
    try {
      constants.row(code);
      gas.emplace_back(code, 0.0);
    } catch (const std::runtime_error&) {
    }
  }
  for (auto& c : gas) c.second = 100.0 / gas.size();
  UserInitializationCalloutf();
  ANYAPP_RegisterDomain();
  Escher_RuntimeInit();
  Escher_InitializeDomains();
  emconst::RunSettings settings;
  settings.method = method;
  settings.combustionCelsius = t1;
  settings.meteringCelsius = t2;
  emconst::configure(constants, settings, gas);
  double held = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    emconst::runCycle(gas);
    held += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  state.counters["components"] = static_cast<double>(gas.size());
  state.counters["lock_hold_us"] = held / static_cast<double>(state.iterations());
  benchmark::DoNotOptimize(ANYAPP_EM_RSLT_op_ReadISOHs());
  GiveDataLock();
  Escher_RegisterDomain(ANYAPP_DOMAIN_ID, nullptr);
}
BENCHMARK(BM_EnergyMeteringCycle)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(4)
    ->ArgNames({"method"})
    ->Unit(benchmark::kMicrosecond);

// The copy into a stream's records: 100 components and 38 alarms, the stream's previous records
// replaced each time.
void BM_StreamCopy(benchmark::State& state) {
  UserInitializationCalloutf();
  ANYAPP_RegisterDomain();
  Escher_RuntimeInit();
  Escher_InitializeDomains();
  ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  for (i_t i = 1; i <= 100; ++i) {
    ANYAPP_UNNORMPKRSLT* p = ANYAPP_NORMRSLT_NewPeakResult(rslt);
    if (p == nullptr) break;
    p->PeakIndexInNormMet = i;
    p->RawConc = p->NormConc = 1.0;
  }
  ANYAPP_ALARM* alarms = rslt->ALARM_R14_Is_used_by;
  alarms->Enabled = true;
  int alarmCount = 0;
  while (alarmCount < 38) {
    auto* a = ANYAPP_Create<ANYAPP_PARALARM>(ANYAPP_PARALARM_CLASS);
    ++alarmCount;
    *a = ANYAPP_PARALARM{};
    a->ParamNumber = alarmCount;
    a->AlarmStatus = alarmCount % 2 == 0;
  }
  rslt->SAMP_R30_Is_used_by->ValvePosition = 3;
  for (auto _ : state) ANYAPP_CopyToStreamResults(rslt);
  state.counters["components"] = ANYAPP_SAMPRSLT_op_ReadTotalPeaks();
  state.counters["alarms"] = alarmCount;
  benchmark::DoNotOptimize(ANYAPP_STRMRS_op_ReadStreamCompNorm(100, 3));
  GiveDataLock();
  Escher_RegisterDomain(ANYAPP_DOMAIN_ID, nullptr);
}
BENCHMARK(BM_StreamCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
