// Analog outputs: after each analysis of their run type each output in use maps its value linearly
// from [LowConc, HighConc] onto [LowSignal, HighSignal] percent, clamped to 0-100, and sends it to the
// hardware; then the set answers the normalisation result.
#include <algorithm>
#include <cmath>

#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "HardwareServices.h"
#include "LogBridges.h"

namespace {

bool sendable(i_t chan) { return chan >= 1 && chan <= ANYAPP_MAX_IO_NUMBER; }

// A channel the hardware refuses is logged once until it is changed or accepted.
void send(ANYAPP_PARANAL& row, r_t percent) {
  if (!sendable(row.AnalogChan)) return;
  if (HDW_BRIDGE_SetAnalogChannel(row.AnalogChan, percent)) {
    row.RefusalLogged = false;
  } else if (!row.RefusalLogged) {
    row.RefusalLogged = true;
    DLOG_Log("[%d] analog output: channel %d refused by the hardware", 0, row.AnalogChan, 0);
  }
}

template <typename F>
void forRowsInUse(const ANYAPP_ANALOUT& set, F&& f) {
  for (i_t n = 1; n <= set.TotalParams; ++n) {
    if (ANYAPP_PARANAL* row = ANYAPP_AnalOutRow(n)) f(*row);
  }
}

void setting(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  auto* set = static_cast<ANYAPP_ANALOUT*>(h);
  ANYAPP_NORMRSLT* rslt = ANYAPP_NormRslt();
  if (rslt == nullptr) return;
  if (set->Enabled && !rslt->CycleSample.bIgnoreCalibRun) ANYAPP_ANALOUT_op_SetOutputs(set, rslt->CycleSample.RunType);
  Escher_SendEvent(Escher_NewxtUMLEvent(rslt, &ANYAPP_NORMRSLTevent16c));
}

constexpr ANYAPP_Transition kTransitions[] = {
    {ANALOUT_IDLE, 1, ANALOUT_SETTING},
    {ANALOUT_SETTING, 1, ANALOUT_SETTING},
};
constexpr auto kMatrix = ANYAPP_BuildMatrix<ANALOUT_STATE_COUNT, ANALOUT_EVENT_COUNT>(kTransitions);
const Escher_StateAction_t kActs[ANALOUT_STATE_COUNT + 1] = {nullptr, nullptr, setting};
const Escher_StateMachine_t kMachine = {ANALOUT_STATE_COUNT, ANALOUT_EVENT_COUNT, kMatrix.data(), kActs, nullptr, 0};

}  // namespace

void ANYAPP_ANALOUT_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kMachine, event); }

bool ANYAPP_PARANAL_op_Map(const ANYAPP_ANALOUT& set, const ANYAPP_PARANAL& row, r_t v, r_t* percent) {
  if (!std::isfinite(v)) return false;
  if (set.IgnoreZeroConc && v == 0.0) return false;
  const r_t lo = std::min(row.LowConc, row.HighConc);
  const r_t hi = std::max(row.LowConc, row.HighConc);
  if (set.IgnoreOutOfRangeConc && (v < lo || v > hi)) return false;
  if (row.HighConc == row.LowConc) return false;  // no range to map: the output keeps its value
  const r_t p = row.LowSignal + (v - row.LowConc) * (row.HighSignal - row.LowSignal) / (row.HighConc - row.LowConc);
  if (!std::isfinite(p)) return false;
  *percent = std::clamp(p, 0.0, 100.0);
  return true;
}

void ANYAPP_ANALOUT_op_SetOutputs(ANYAPP_ANALOUT* self, SYS_RUN_TYPE_t p_RunType) {
  forRowsInUse(*self, [&](ANYAPP_PARANAL& row) {
    if (row.SampleType != p_RunType) return;
    const ANYAPP_CatalogueValue v = ANYAPP_CATALOGUE_Read(row.ParamType, row.CompID, ANYAPP_CatalogueUse::AnalogOutput);
    r_t percent = 0.0;
    if (!v.known || !ANYAPP_PARANAL_op_Map(*self, row, v.value, &percent)) return;
    row.ComputedAnalogSignal = percent;
    send(row, percent);
  });
}

void ANYAPP_ANALOUT_op_PresetOutputs() {
  ANYAPP_ANALOUT* set = ANYAPP_AnalOutSet();
  if (set == nullptr || !set->Enabled) return;
  forRowsInUse(*set, [](ANYAPP_PARANAL& row) {
    row.ComputedAnalogSignal = std::clamp(row.StartupSignal, 0.0, 100.0);
    send(row, row.ComputedAnalogSignal);
  });
}
