// One energy-metering cycle for 30 components per method (ISO 6976:1995, ISO 6976:2016, GOST): wall
// time. The cycle is a chain of self events, so the model thread holds the data lock for all of it:
// the lock-hold figure is the same span, reported as its own counter.
#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

#include "AnyAppDomain.h"
#include "EmCalcRun.h"
#include "EnergyMetering.h"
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
BENCHMARK(BM_EnergyMeteringCycle)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"method"})->Unit(benchmark::kMicrosecond);

}  // namespace
