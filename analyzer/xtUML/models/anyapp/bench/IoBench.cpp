// The application I/O's share of one analysis (20 analog outputs mapped and sent, 16 digital inputs
// latched, 6 timed relays re-armed) and one input scan of 16 inputs. The model thread holds the data
// lock for each of them, so the time per iteration is also the lock's hold. The hardware is the
// recording doubles, whose log is emptied now and then outside the timing.
#include <benchmark/benchmark.h>

#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "ApplicationServices.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

void setUp(testsupport::TempRoot& root) {
  root.prepare("/var/halvex/trace.txt");
  XtUmlTraceReset();
  XtUmlTraceInit();
  doubles::reset();
  UserInitializationCalloutf();
  ANYAPP_RegisterDomain();
  Escher_RuntimeInit();
  Escher_InitializeDomains();
  ANYAPP_IO_op_WriteAnalogOutActivated(1);
  ANYAPP_IO_op_WriteAnalogOutTotalParams(ANYAPP_MAX_ANALOG_OUTPUTS);
  for (i_t n = 1; n <= ANYAPP_MAX_ANALOG_OUTPUTS; ++n) {
    ANYAPP_IO_op_WriteAnalogOutParamType(n, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e);
    ANYAPP_IO_op_WriteAnalogOutCompID(n, 1);
    ANYAPP_IO_op_WriteAnalogOutConcHighSignal(n, 100.0);
    ANYAPP_IO_op_WriteAnalogOutHighSignal(n, 100.0);
    ANYAPP_IO_op_WriteAnalogOutChannel(n, n);
  }
  ANYAPP_IO_op_WriteDITotalChannels(ANYAPP_MAX_DIGITAL_INPUTS);
  for (i_t n = 1; n <= ANYAPP_MAX_DIGITAL_INPUTS; ++n) {
    ANYAPP_IO_op_WriteDIAssignedFunction(n, n % SYS_DI_FUNCTION_COUNT);
    ANYAPP_IO_op_WriteDISignalNr(n, n);
  }
  for (i_t n = 1; n <= ANYAPP_MAX_TX_EVENTS; ++n) {
    ANYAPP_IO_op_WriteTxEventID(n, SYS_TX_EVENTID_SAMPLE_CALCULATION_e);
    ANYAPP_IO_op_WriteTxActionTime(n, 10 * n);
    ANYAPP_IO_op_WriteTxRelayNr(n, n);
  }
  ANYAPP_NormRslt()->SumUnnormConcs = 42.0;
}

void dispatchAll() {
  for (;;) {
    Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(0);
    if (event == nullptr) event = DequeueOoaNonSelfEvent(0);
    if (event == nullptr) return;
    Escher_DispatchAndFree(event);
  }
}

void tearDown() {
  ANYAPP_COMMAND_ANYAPP_op_DestroyDomain();
  GiveDataLock();
  Escher_RegisterDomain(ANYAPP_DOMAIN_ID, nullptr);
  XtUmlTraceReset();
}

template <typename F>
void run(benchmark::State& state, F&& once) {
  std::size_t n = 0;
  for (auto _ : state) {
    once();
    if (++n % 256 == 0) {
      state.PauseTiming();
      doubles::reset();
      state.ResumeTiming();
    }
  }
}

void BM_AnalysisOutputsInputsRelays(benchmark::State& state) {
  testsupport::TempRoot root;
  setUp(root);
  ANYAPP_ANALOUT* outputs = ANYAPP_AnalOutSet();
  run(state, [&] {
    ANYAPP_ANALOUT_op_SetOutputs(outputs, SYS_RUN_TYPE_ANALYSIS_e);
    for (i_t n = 1; n <= ANYAPP_MAX_DIGITAL_INPUTS; ++n) {
      Escher_SendEvent(Escher_NewxtUMLEvent(ANYAPP_DiRow(n), &ANYAPP_DIevent1c));
    }
    for (i_t n = 1; n <= ANYAPP_MAX_TX_EVENTS; ++n) {
      Escher_SendEvent(Escher_NewxtUMLEvent(ANYAPP_TxRow(n), &ANYAPP_TXEVENTevent2c));
      Escher_SendEvent(Escher_NewxtUMLEvent(ANYAPP_TxRow(n), &ANYAPP_TXEVENTevent1c));
    }
    dispatchAll();
  });
  tearDown();
}
BENCHMARK(BM_AnalysisOutputsInputsRelays);

void BM_InputScan(benchmark::State& state) {
  testsupport::TempRoot root;
  setUp(root);
  run(state, [] { ANYAPP_DI_op_Scan(); });
  tearDown();
}
BENCHMARK(BM_InputScan);

}  // namespace

BENCHMARK_MAIN();
