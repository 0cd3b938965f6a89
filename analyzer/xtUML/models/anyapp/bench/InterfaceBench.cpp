// The application interface's share of one analysis: 38 alarm rows (half of them on relays) and 44
// verification checks read through the value catalogue, then the relays switched. The model thread
// holds the data lock for all of it, so the time per run is also the lock's hold.
#include <benchmark/benchmark.h>

#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "ApplicationInterface.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

// Types whose values the model itself holds (no neighbour is asked): amounts, sample results and the
// two energy-metering lists.
constexpr i_t kTypes[] = {SYS_PARAM_TYPE_RAW_CONC_e, SYS_PARAM_TYPE_NORM_CONC_e, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e,
                          SYS_PARAM_TYPE_EM_ISO_GOST_31369_e, SYS_PARAM_TYPE_EM_GPA_ASTM_e};

void BM_AlarmsAndVerification(benchmark::State& state) {
  testsupport::TempRoot root;
  root.prepare("/var/halvex/trace.txt");
  XtUmlTraceReset();
  XtUmlTraceInit();
  doubles::reset();
  UserInitializationCalloutf();
  ANYAPP_RegisterDomain();
  Escher_RuntimeInit();
  Escher_InitializeDomains();
  ANYAPP_NRM_MET_op_WriteNormTotalComponents(20);
  for (i_t c = 1; c <= 20; ++c) ANYAPP_NRM_MET_op_WriteNormChannel(c, 1);
  ANYAPP_ALARM_op_WriteAlarmActivated(1);
  ANYAPP_ALARM_op_WriteAlarmTotalParams(ANYAPP_MAX_ALARM_PARAMS);
  for (i_t n = 1; n <= ANYAPP_MAX_ALARM_PARAMS; ++n) {
    ANYAPP_ALARM_op_WriteAlarmParamType(n, kTypes[n % 5]);
    ANYAPP_ALARM_op_WriteAlarmCompID(n, n % 20 + 1);
    ANYAPP_ALARM_op_WriteAlarmMaxValue(n, 1.0);
    ANYAPP_ALARM_op_WriteAlarmOnAllSampleTypes(n, 1);
    ANYAPP_ALARM_op_WriteAlarmToRelay(n, n % 2);
    ANYAPP_ALARM_op_WriteAlarmRelayNr(n, n % 8 + 1);
  }
  ANYAPP_VERF_op_WriteVerfActivated(1);
  ANYAPP_VERF_op_WriteVerfTotalParams(ANYAPP_MAX_VERF_PARAMS);
  for (i_t n = 1; n <= ANYAPP_MAX_VERF_PARAMS; ++n) {
    ANYAPP_VERF_op_WriteVerfParamType(n, kTypes[n % 5]);
    ANYAPP_VERF_op_WriteVerfCompID(n, n % 20 + 1);
    ANYAPP_VERF_op_WriteVerfMaxValue(n, 1.0);
  }
  ANYAPP_ALARM* alarms = ANYAPP_AlarmSet();
  ANYAPP_VERF* verf = ANYAPP_VerfSet();
  std::size_t runs = 0;
  for (auto _ : state) {
    ANYAPP_VERF_op_Check(verf);
    ANYAPP_ALARM_op_EvaluateRun(alarms, SYS_RUN_TYPE_VERIFICATION_e);
    if (++runs % 256 == 0) {  // the doubles keep every relay call: empty their log now and then
      state.PauseTiming();
      doubles::reset();
      state.ResumeTiming();
    }
  }
  benchmark::DoNotOptimize(alarms->OverallAlarmStatus);
  GiveDataLock();
  Escher_RegisterDomain(ANYAPP_DOMAIN_ID, nullptr);
  XtUmlTraceReset();
}
BENCHMARK(BM_AlarmsAndVerification)->Unit(benchmark::kMicrosecond);

}  // namespace
