// One simulated analysis cycle in process, from the run's start to the stored results, in process CPU
// time (the integrator's thread included):
//   - domain 8 plays the emulator's natural gas (emulator/data/SimGas.txt) on a model clock that only
//     this program moves: 2500 records of 10 ms, the run started where the run cycle starts it;
//   - the two channels' detector samples go into the run buffer as the data stream carries them;
//   - the integrator task integrates and identifies both channels;
//   - the application normalises the ten components and runs the energy metering (ISO 6976);
//   - the cycle ends when the application reports the analysis completed to run control.
// The emulator's natural-gas method is applied first through the parameter server's own routes of the
// integrator, the application and the energy metering; its other rows (zones, pressures, sequence,
// Modbus) belong to no step timed here. The run cycle's own state machine, the data-stream server and
// the run-end files are not linked: run control and the data stream are the recording doubles.
// Counters: the CPU time of each stage, how the method's rows went, and what the last cycle gave read
// through the same routes as over 6120, with the number of components within 0.5 % relative (2 % below
// 1 mol %) of the simulated gas, so a figure of a cycle that did not do its work shows as such.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <thread>

#include "AnyAppBridge.h"
#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "ApplicationServices.h"
#include "DataLock.h"
#include "DataStreamDouble.h"
#include "HardwareServices.h"
#include "HostProtocolServices.h"
#include "IOCSH_emulator.h"
#include "IntegratorTask.h"
#include "IocEmulator.h"
#include "MethodFile.h"
#include "ModelClock.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "PMech.h"
#include "PMechControl.h"
#include "PekrAccessors.h"
#include "PekrBridge.h"
#include "PekrParameterMap.h"
#include "Routes.h"
#include "SimGas.h"
#include "TempRoot.h"

// The stream selector and the parameter server are not part of the cycle: the application's digital
// inputs ask for a stream, and the method's programs go to the integrator's tables directly.
void HDW_BRIDGE_SelectStream(int) {}
int HDW_BRIDGE_ReadActualStreamNr() { return 1; }
void PsRegisterProgramOwner(const PsProgramOwner&) {}

namespace {

constexpr int kChannels = 2;  // the method's channels; the emulator plays only these
constexpr int kStreamSamples = simgas::kCycleSamples;
constexpr const char* kPekrReport = "RUNMODE_BRIDGE_PEKR_Results";
constexpr const char* kAnalysisCompleted = "RUNMODE_BRIDGE_AnalysisCompleted";

// The write and read routes of the three owners the cycle runs, by parameter number.
struct CycleRoutes {
  std::map<std::uint32_t, PsParameterRoute> byNumber;
  CycleRoutes() {
    for (const psroutes::Owner& owner :
         {psroutes::integratorOwner(), psroutes::applicationOwner(), psroutes::energyMeteringOwner()}) {
      for (const psroutes::ParameterRoute& p : owner.parameters) {
        if (p.ownRegistration) continue;
        for (std::uint32_t n = p.first; n <= p.last; ++n) byNumber[n] = p.route;
      }
    }
  }
  double read(std::uint32_t number, unsigned long channel = 0, unsigned long step = 0) const {
    const auto it = byNumber.find(number);
    double real = NAN;
    long integer = 0;
    if (it == byNumber.end() || it->second.read == nullptr || it->second.read(0, channel, step, &real, &integer) != 0) {
      return NAN;
    }
    return std::isnan(real) ? static_cast<double>(integer) : real;
  }
};

// How the method's items went.
struct Applied {
  int written = 0;
  int refused = 0;
  int elsewhere = 0;  // rows of owners not in the cycle
};

Applied applyMethod(const CycleRoutes& routes, const std::vector<methodfile::Item>& items) {
  Applied a;
  for (const methodfile::Item& i : items) {
    bool ok = false;
    switch (i.action) {
      case methodfile::Action::WriteParam: {
        const auto it = routes.byNumber.find(i.number);
        if (it == routes.byNumber.end() || it->second.write == nullptr) {
          ++a.elsewhere;
          continue;
        }
        ok = it->second.write(0, i.method, i.channel, i.step, i.real, i.integer) == 0;
        break;
      }
      case methodfile::Action::PresetProgram:
        ok = pekr::tablePreset(static_cast<int>(i.channel), static_cast<int>(i.number));
        break;
      case methodfile::Action::InsertProgramStep:
        ok = pekr::tableInsert(static_cast<int>(i.channel), static_cast<int>(i.number));
        break;
      case methodfile::Action::ExecuteCommand:
        ++a.elsewhere;
        continue;
    }
    ok ? ++a.written : ++a.refused;
  }
  return a;
}

void noSleep(unsigned long) {}

// The model's queues, drained as the loop would; the number of events dispatched.
int drainModel() {
  int n = 0;
  for (;;) {
    Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(0);
    if (event == nullptr) event = DequeueOoaNonSelfEvent(0);
    if (event == nullptr) return n;
    Escher_DispatchAndFree(event);
    ++n;
  }
}

// One 10 ms pass of the model loop on the model clock: the due timer fired (domain 8's tick), what it
// sent dispatched, and the record it queued taken from the periodic-data queue.
sPeriodicData tick() {
  testsupport::fakeClockMs() += 10;
  testsupport::fakeDateMs() += 10;
  sPeriodicData r{};
  // Another timer due at the same time goes first, as in the loop; the tick's record follows.
  for (int pass = 0; pass < 8; ++pass) {
    TIM_tick();
    drainModel();
    if (GetLastPeriodicData(0, &r)) break;
  }
  return r;
}

// A detector count above its base line is this many units of the run buffer, as the data stream carries it.
int streamValue(std::uint32_t sample) {
  return static_cast<int>(std::lround((static_cast<double>(sample) - simgas::kBaseline) * simgas::kStreamUnitsPerCount));
}

// The emulator's run from its injection, where the stream begins (no injection delay is programmed
// here, so the detectors' cycle starts with the run), for 2500 samples.
void playRun() {
  chanData_t* buffer = doubles::dataStreamRunBuffer();
  iocStartRun();
  for (int s = 0; s < kStreamSamples; ++s) {
    const sPeriodicData r = tick();
    buffer[s].ichan1data = streamValue(r.dDetectorA);
    buffer[s].ichan2data = streamValue(r.dDetectorB);
    buffer[s].iSeqNum = s;
  }
  buffer[0].ucValidChans = (1u << kChannels) - 1;
  for (int c = 1; c <= kChannels; ++c) WriteDSRunTime(c, kStreamSamples / simgas::kSamplesPerSecond);
}

// The integrator's request, with the data lock given up while its task works (as the model loop does
// in its idle wait); the wait polls without spinning so that it adds no CPU time of its own.
bool integrate() {
  const std::size_t before = doubles::count(kPekrReport);
  GiveDataLock();
  PEKRSH_BRIDGE_DoPEKR();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  bool reported = true;
  while (doubles::count(kPekrReport) == before) {
    if (std::chrono::steady_clock::now() > deadline) {
      reported = false;
      break;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  TakeDataLock();
  return reported;
}

// The application's cycle up to its report to run control (its model timers moved if it waits on one).
bool analyse() {
  const std::size_t before = doubles::count(kAnalysisCompleted);
  ANYAPP_BRIDGE_Analyze(0, PEKRSH_BRIDGE_GetCalibrationMethod(), PEKRSH_BRIDGE_GetCalibrationStatus(),
                        SYS_RUN_TYPE_ANALYSIS_e, true, 1);
  for (int i = 0; i < 1000 && doubles::count(kAnalysisCompleted) == before; ++i) {
    if (drainModel() == 0) testsupport::advanceModelClock(10, 10);
  }
  return doubles::count(kAnalysisCompleted) > before;
}

// The run's simulated composition (mol %, renormalised to 100 as the emulator logs it), by code.
std::map<std::string, double> simulatedComposition() {
  std::map<std::string, double> out;
  const simgas::Gas* gas = IOCSH_emulator_gas();
  if (gas == nullptr) return out;
  std::vector<double> weights;
  for (std::size_t i = 0; i < gas->profile().components.size(); ++i) {
    weights.push_back(gas->profile().components[i].molePercent * gas->factors()[i]);
  }
  const std::vector<std::int64_t> parts = simgas::normalisedTenThousandths(weights);
  for (std::size_t i = 0; i < parts.size(); ++i) out[gas->profile().components[i].code] = parts[i] / 10000.0;
  return out;
}

// Normalised components (2019 of them) whose concentration read over the routes is the simulated one
// within 0.5 % relative from 1 mol % on, 2 % below.
int componentsWithinTolerance(const CycleRoutes& routes) {
  const std::map<std::string, double> simulated = simulatedComposition();
  const int total = static_cast<int>(routes.read(2019));
  int within = 0;
  for (int k = 1; k <= total; ++k) {
    std::string code;
    for (int position = 1; position <= 20; ++position) {
      const double c = routes.read(2021, static_cast<unsigned long>(position), static_cast<unsigned long>(k));
      if (!(c > 0)) break;
      code += static_cast<char>(c);
    }
    const auto it = simulated.find(code);
    if (it == simulated.end()) continue;
    const double measured = routes.read(2233, 0, static_cast<unsigned long>(k));
    const double tolerance = (it->second >= 1.0 ? 0.005 : 0.02) * it->second;
    if (std::fabs(measured - it->second) <= tolerance) ++within;
  }
  return within;
}

struct Setup {
  testsupport::TempRoot root;
  CycleRoutes routes;
  Applied applied;
  std::string error;

  // The doubles' answers; their call log is cleared before every cycle, as it grows with each call and
  // counting in it would otherwise cost more cycle by cycle.
  static void answerDefaults() {
    doubles::reset();
    doubles::setResult("GetSoftwareVersion", 4.03);
    doubles::setResult("GC_BRIDGE_ReadPDBOkay", 1);
    doubles::setResult("HDW_BRIDGE_ReadChannelDetect", 1);
  }

  Setup() {
    root.prepare("/var/halvex/trace.txt");
    answerDefaults();
    if (PMechStartup() != SYS_PDB_CODE_SUCCESS_e || !pmech::waitWriterIdle(60000)) {
      error = "the parameter database did not start";
      return;
    }
    XtUmlTraceInit();
    testsupport::fakeClockMs() = 1000;
    TIM_SetMonotonicClock(testsupport::fakeClock);
    UserInitializationCalloutf();  // this thread holds the data lock from here, as the model loop does
    IOCSH_emulator_RegisterDomain();
    ANYAPP_RegisterDomain();
    Escher_RuntimeInit();
    Escher_InitializeDomains();
    drainModel();

    IOCSH_emulator_SetGasProfilePath(EMULATOR_DATA_DIR "/SimGas.txt");
    SimChannelMask = (1u << kChannels) - 1;
    iocProtoInit("/dev/null", 115200, nullptr);
    iocPeriodicRestart();
    testsupport::advanceModelClock(1, 1);  // the first expiry's extra millisecond

    pekrtask::setSleep(noSleep);
    PresetPEKRMethod();
    const methodfile::ParseResult method = methodfile::readMethod(EMULATOR_DATA_DIR "/natural-gas.method");
    if (!method.ok) {
      error = "natural-gas.method line " + std::to_string(method.line) + ": " + method.reason;
      return;
    }
    applied = applyMethod(routes, method.items);
    pmech::waitWriterIdle(60000);
    GiveDataLock();
    MC_PEKR_StartTASKPEKR();
    TakeDataLock();
  }
};

Setup& setup() {
  static Setup s;
  return s;
}

double processCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void BM_AnalysisCycle(benchmark::State& state) {
  Setup& s = setup();
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  // Process CPU time of each stage, summed over the iterations.
  double runMs = 0, integrateMs = 0, analyseMs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Setup::answerDefaults();
    state.ResumeTiming();
    const double t0 = processCpuMs();
    playRun();
    const double t1 = processCpuMs();
    if (!integrate()) {
      state.SkipWithError("the integrator did not report within 30 s");
      break;
    }
    const double t2 = processCpuMs();
    if (!analyse()) {
      state.SkipWithError("the application did not complete the analysis");
      break;
    }
    const double t3 = processCpuMs();
    runMs += t1 - t0;
    integrateMs += t2 - t1;
    analyseMs += t3 - t2;
  }
  const double n = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["cpu_ms_run_on_model_clock"] = runMs / n;
  state.counters["cpu_ms_integrate_identify"] = integrateMs / n;
  state.counters["cpu_ms_normalise_iso6976"] = analyseMs / n;
  // What the last cycle produced, read through the same routes as over 6120.
  state.counters["method_rows_written"] = s.applied.written;
  state.counters["method_rows_refused"] = s.applied.refused;
  state.counters["method_rows_elsewhere"] = s.applied.elsewhere;
  state.counters["identified_ch1"] = PEKRSH_BRIDGE_GetNumIdentifiedPeaksDetected(1);
  state.counters["identified_ch2"] = PEKRSH_BRIDGE_GetNumIdentifiedPeaksDetected(2);
  state.counters["methane_norm_mol_pct"] = s.routes.read(2233, 0, 1);
  state.counters["superior_cv"] = s.routes.read(2266);
  state.counters["wobbe"] = s.routes.read(2265);
  state.counters["analysis_counter"] = s.routes.read(2202);
  state.counters["components_within_tolerance"] = componentsWithinTolerance(s.routes);
}
BENCHMARK(BM_AnalysisCycle)->MeasureProcessCPUTime()->Unit(benchmark::kMillisecond);

}  // namespace
