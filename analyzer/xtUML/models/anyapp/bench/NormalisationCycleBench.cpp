// One normalisation cycle for 4 channels x 99 peaks against a method of 100 components: wall time,
// events dispatched, and how long the model thread holds the data lock for it (the cycle never lets
// the event queues run empty, so the lock is held from the first event to the last). With an argument
// of 30 the whole result calculation runs: energy metering (ISO 6976:1995) on 30 of the components and
// the copy into the stream's records.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "AnyAppDomain.h"
#include "EnergyMetering.h"
#include "AnyAppOperations.h"
#include "EmCalcRun.h"
#include "IntegratorServices.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

constexpr int kPeaksPerChannel = 99;
constexpr int kIdentifiedPerChannel = 25;  // 100 components, 25 on each channel

// Component (or peak-table entry) e of channel c is named "C<c>-<e>".
int nameChar(int channel, int position, int entry) {
  char name[24];
  std::snprintf(name, sizeof name, "C%d-%d", channel, entry);
  return position >= 1 && position <= static_cast<int>(std::char_traits<char>::length(name)) ? name[position - 1] : 0;
}

}  // namespace

// A fast stand-in for the integrator's store, so the figures are those of the cycle.
int PEKRSH_BRIDGE_GetNumPeaksDetected(int) { return kPeaksPerChannel; }
int PEKRSH_BRIDGE_GetNumIdentifiedPeaksDetected(int) { return kIdentifiedPerChannel; }
int PEKRSH_BRIDGE_GetNumUnIdentifiedPeaksDetected(int) { return kPeaksPerChannel - kIdentifiedPerChannel; }
bool PEKRSH_BRIDGE_GetOverallCalibAlarm() { return false; }
SYS_YES_NO_t PEKRSH_BRIDGE_GetPeakIdentifiedYesNo(int, int n) {
  return n % 4 == 1 && n / 4 < kIdentifiedPerChannel ? SYS_YES_NO_YES_e : SYS_YES_NO_NO_e;
}
double PEKRSH_BRIDGE_GetPeakArea(int, int n) { return 100.0 + n; }
double PEKRSH_BRIDGE_GetPeakHeight(int, int n) { return 10.0 + n; }
double PEKRSH_BRIDGE_GetPeakCalculatedAmount(int c, int n) { return 0.01 * (c + n); }
double PEKRSH_BRIDGE_GetPeakResultRetentionTime(int, int n) { return 0.1 * n; }
double PEKRSH_BRIDGE_GetPeakNewRF(int, int) { return 1.0; }
double PEKRSH_BRIDGE_GetPeakUsedRF(int, int) { return 1.0; }
double PEKRSH_BRIDGE_GetPeakPreviousRF(int, int) { return 1.0; }
int PEKRSH_BRIDGE_GetResultsPeakIDTableIndex(int, int n) { return n / 4 + 1; }
int PEKRSH_BRIDGE_GetPeakName(int c, int position, int entry) { return nameChar(c, position, entry); }
double PEKRSH_BRIDGE_GetFieldCalibrationFactor(int, int) { return 1.0; }
double PEKRSH_BRIDGE_GetPeakInitialRF(int, int) { return 1.0; }

namespace {

void BM_NormalisationCycle(benchmark::State& state) {
  testsupport::TempRoot root;
  root.prepare("/var/halvex/trace.txt");
  XtUmlTraceReset();
  XtUmlTraceInit();
  doubles::reset();
  doubles::setResult("HDW_BRIDGE_ReadChannelDetect", 1);
  UserInitializationCalloutf();
  ANYAPP_RegisterDomain();
  Escher_RuntimeInit();
  Escher_InitializeDomains();
  ANYAPP_NRM_MET_op_WriteNormTotalComponents(100);
  ANYAPP_NRM_MET_op_WriteChannelC6(4);
  ANYAPP_NRM_MET_op_WritePeakNrC6(80);
  for (int i = 1; i <= 100; ++i) {
    const int channel = (i - 1) / kIdentifiedPerChannel + 1;
    const int entry = (i - 1) % kIdentifiedPerChannel + 1;
    ANYAPP_NRM_MET_op_WriteNormChannel(i, channel);
    for (int k = 1; k <= ANYAPP_NAME_LENGTH; ++k) ANYAPP_NRM_MET_op_WriteNormPeakName(nameChar(channel, k, entry), k, i);
    ANYAPP_NRM_MET_op_WriteGroupNr(i, i % 5);
  }
  if (state.range(0) > 0) {
    const emconst::Constants constants(EMCALC_CONSTANTS_DIR, emconst::Method::Iso1995, 15, 15);
    emconst::Composition gas;
    for (const std::string& code : constants.codes()) {
      if (static_cast<int>(gas.size()) < state.range(0) && code != "H2O") gas.emplace_back(code, 0.0);
    }
    emconst::RunSettings settings;
    settings.combustionCelsius = settings.meteringCelsius = 15.0;
    emconst::configure(constants, settings, gas);  // row i for method component i
  }
  double events = 0;
  double longestMs = 0;
  for (auto _ : state) {
    ANYAPP_COMMAND_ANYAPP_op_Analyze(0, SYS_CALIBRATION_METHOD_DEFAULT_e, SYS_CALIBRATION_STATUS_FAILED_e,
                                     SYS_RUN_TYPE_ANALYSIS_e, true, 1);
    const auto start = std::chrono::steady_clock::now();
    int n = 0;
    for (;;) {
      Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
      if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
      if (e == nullptr) break;
      Escher_DispatchAndFree(e);
      ++n;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (ms > longestMs) longestMs = ms;
    events = n;
  }
  state.counters["events"] = events;
  state.counters["lock_held_max_ms"] = longestMs;
  state.counters["peak_results"] = ANYAPP_SAMPRSLT_op_ReadTotalPeaks();
  state.counters["em_components"] = ANYAPP_EM_RSLT_op_ReadEMTotalComps();
  GiveDataLock();
  Escher_RegisterDomain(ANYAPP_DOMAIN_ID, nullptr);
  XtUmlTraceReset();
}
BENCHMARK(BM_NormalisationCycle)->Arg(0)->Arg(30)->ArgNames({"em_rows"})->Unit(benchmark::kMillisecond);

}  // namespace
