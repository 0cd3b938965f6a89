// One injection's pulse timing: the sampling window, the instrument's pumps and start-out relay,
// and each channel's inject, sample, switch and backflush valves, in ms from the start of the
// programmed run.
#include "GC_Classes.h"
#include "GC_RunCycle.h"

namespace {
constexpr std::int32_t kStartOutMs = 500;
constexpr std::int32_t kContinuousFlowExtraMs = 50;
// Backflush times below this keep the valve on for the whole run.
constexpr std::int32_t kShortestBackflushMs = 100;
}  // namespace

GC_InjectionMethod GC_RunCycle_method(const GC_INSTR* instr) {
  GC_InjectionMethod m{};
  m.samplingS = instr->SamplingTime;
  m.equilibrationMs = instr->EquilibrationTime;
  m.pressurizingMs = instr->PressurizingTime;
  m.postPumpMs = instr->PostPumpDelayTime;
  m.bfMinimalS = instr->BFMinimalSamplingPeriod;
  m.anyBackflush = GC_first<GC_BFT>(GC_BFT_CLASS_NUMBER) != nullptr;
  m.continuousFlow = instr->InContinuousFlowMode;
  return m;
}

GC_SamplingWindow GC_RunCycle_samplingWindow(const GC_InjectionMethod& m) {
  GC_SamplingWindow w{};
  w.sampling = {false, 0, m.samplingS * 1000};
  w.endOfSampling = m.samplingS * 1000;
  if (m.anyBackflush && m.samplingS < m.bfMinimalS) {
    w.sampling.start = (m.bfMinimalS - m.samplingS) * 1000;
    w.endOfSampling = m.bfMinimalS * 1000;
  }
  return w;
}

GC_InstrumentPulses GC_RunCycle_instrumentPulses(const GC_InjectionMethod& m) {
  const GC_SamplingWindow w = GC_RunCycle_samplingWindow(m);
  GC_InstrumentPulses p{};
  p.pumps = !m.continuousFlow;
  p.pumpValves = w.sampling;
  p.bothPumps = {false, w.sampling.start, m.samplingS == 0 ? 0 : m.samplingS * 1000 + m.postPumpMs};
  p.startOut = {false, w.endOfSampling + m.equilibrationMs + m.pressurizingMs, kStartOutMs};
  return p;
}

GC_ChannelPulses GC_RunCycle_channelPulses(const GC_InjectionMethod& m, const GC_InjectionChannel& c) {
  const GC_SamplingWindow w = GC_RunCycle_samplingWindow(m);
  const std::int32_t a = w.endOfSampling;
  const std::int32_t e = m.equilibrationMs;
  const std::int32_t p = m.pressurizingMs;
  GC_ChannelPulses out{};
  out.inject = {false, a + e + p, c.injectionMs};
  out.sample = m.continuousFlow ? GC_Pulse{true, a, e + p + c.injectionMs + kContinuousFlowExtraMs} : w.sampling;
  out.switchValve = {false, a + e, p + c.injectionMs + c.postSwitchMs};
  out.hasBackflush = c.hasBackflush;
  if (c.hasBackflush) {
    const auto f = static_cast<std::int32_t>(c.backflushS * 1000.0);  // truncated to ms
    out.backflush = {false, 0, f >= kShortestBackflushMs ? a + e + p + f : a + e + p + c.injectionMs + c.runTimeS * 1000};
  }
  return out;
}
