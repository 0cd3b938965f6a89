// Data-sheet logging: every 15 minutes the log sections of the cached sheets (runs, injections,
// operating periods, maxima) are written back to the boards, one board per step, the steps paced by
// the IO controller's periodic records. Each write-back adds one quarter hour to the board's
// operating period. A sheet that was never read (its board memory did not answer) is not written:
// its zeros must not replace the board's counters.
#include <algorithm>
#include <cstdint>

#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_DataSheetSections.h"
#include "GC_States.h"
#include "MathBridge.h"
#include "OsifBridge.h"

namespace {

constexpr Escher_uSec_t kLoggingPeriodUsec = 900000000;  // 15 minutes
constexpr i_t kCounterCap = 100000000;
constexpr i_t kLastTick = 8;

i_t advanced(i_t counter) {
  return static_cast<i_t>(std::min<std::int64_t>(static_cast<std::int64_t>(counter) + 1, kCounterCap));
}

void loggingFailed() { GC_GC_ERR_op_HandleError(0, SYS_MSG_EDS_LOGGING_ERROR_e); }

// A channel's board is logged only when the channel is enabled and installed correctly.
bool channelLogged(i_t channel) {
  const GC_CHCT* chct = GC_channel(channel);
  return chct != nullptr && !chct->IsDisabled && chct->InstalledCorrectly;
}

// The write-back of one board's log section: each write only after the one before succeeded; any
// failure raises the logging message (the record's checksum then stays as it was).
class WriteBack {
 public:
  explicit WriteBack(const gceds::Target& t) : target_(t) {}
  bool field(GC_EdsField f, r_t value) {
    if (ok_ && GC_EDS_PORT_Write(target_.channel, target_.isCan, f, value) != 0) ok_ = false;
    return ok_;
  }
  void finish() {
    if (ok_ && !gceds::finish(target_, GC_EdsSection::Log)) ok_ = false;
    if (!ok_) loggingFailed();
  }

 private:
  gceds::Target target_;
  bool ok_ = true;
};

bool target(GC_EdsSheet sheet, i_t channel, gceds::Target* t) {
  if (OSIF_IsPowerFailSeqActive()) return false;
  if (sheet != GC_EdsSheet::Main && !channelLogged(channel)) return false;
  if (gceds::record(sheet, channel) == nullptr) return false;
  return gceds::find(sheet, channel, "data-sheet logging", t);
}

void loggingStarting(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* log = reinterpret_cast<GC_EDSLOG*>(self);
  log->timer = TIM_timer_start_recurring(Escher_NewxtUMLEvent(self, &GC_EDSLOGevent3c), kLoggingPeriodUsec);
  Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, &GC_EDSLOGevent5c));
}

void loggingStep(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* log = reinterpret_cast<GC_EDSLOG*>(self);
  const i_t tick = log->TickCount;
  if (tick == 0) {
    GC_INTERNL_op_LogMainEDS();
  } else {
    const i_t channel = (tick + 1) / 2;
    if (tick % 2 == 1) {
      GC_INTERNL_op_LogChannelEDS(channel);
    } else {
      GC_INTERNL_op_LogAnalyticalModuleEDS(channel);
    }
  }
  if (++log->TickCount > kLastTick) {
    log->TickCount = 0;
    Escher_SendSelfEvent(Escher_NewxtUMLEvent(self, &GC_EDSLOGevent2c));
  }
}

constexpr std::uint16_t IG = ESCHER_EVENT_IGNORED;
constexpr std::uint16_t CH = ESCHER_CANT_HAPPEN;
// Events: step, pass done, timer, start, started. Whatever a state does not expect is dropped.
const std::uint16_t kLogMatrix[] = {
    CH, CH, CH, CH, CH,  // no state
    IG, IG, IG, 2,  IG,  // 1 CREATED
    IG, IG, IG, IG, 3,   // 2 Starting Logging Operations
    IG, IG, 4,  IG, IG,  // 3 WAITING FOR 15 MINS
    4,  3,  IG, IG, IG,  // 4 LOGGING
};
const Escher_StateAction_t kLogActs[] = {nullptr, nullptr, loggingStarting, nullptr, loggingStep};
const Escher_StateMachine_t kLogMachine = {4, GC_EDSLOG_EVENT_COUNT, kLogMatrix, kLogActs, nullptr, 0};

constexpr Escher_xtUMLEventConstant_t logEvent(Escher_EventNumber_t n) {
  return {GC_DOMAIN_ID, GC_EDSLOG_CLASS_NUMBER, n, 0};
}

}  // namespace

const Escher_xtUMLEventConstant_t GC_EDSLOGevent1c = logEvent(GC_EDSLOG_EV_STEP);
const Escher_xtUMLEventConstant_t GC_EDSLOGevent2c = logEvent(GC_EDSLOG_EV_PASS_DONE);
const Escher_xtUMLEventConstant_t GC_EDSLOGevent3c = logEvent(GC_EDSLOG_EV_TIMER);
const Escher_xtUMLEventConstant_t GC_EDSLOGevent4c = logEvent(GC_EDSLOG_EV_START);
const Escher_xtUMLEventConstant_t GC_EDSLOGevent5c = logEvent(GC_EDSLOG_EV_STARTED);

void GC_EDSLOG_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(kLogMachine, event); }

void GC_INTERNL_op_StartEdsLogging() {
  auto* log = GC_create<GC_EDSLOG>(GC_EDSLOG_CLASS_NUMBER);
  log->ID = 1;
  log->TickCount = 0;
  log->timer = nullptr;
  Escher_SendEvent(Escher_NewxtUMLEvent(log, &GC_EDSLOGevent4c));
}

void GC_INTERNL_op_B2Trigger() {
  GC_EDSLOG* log = GC_first<GC_EDSLOG>(GC_EDSLOG_CLASS_NUMBER);
  if (log != nullptr) Escher_SendEvent(Escher_NewxtUMLEvent(log, &GC_EDSLOGevent1c));
}

void GC_INTERNL_op_LogMainEDS() {
  gceds::Target t{};
  const GC_MAINEDS* r = GC_mainEds();
  if (r == nullptr || !r->HasIntegrity || !target(GC_EdsSheet::Main, 0, &t)) return;
  auto* main = static_cast<GC_MAINEDS*>(t.record);
  WriteBack w(t);
  if (w.field(GC_EDSF_NumberOfRuns, main->NumberOfRuns)) {
    const i_t period = advanced(main->SystemOperatingPeriod);
    if (w.field(GC_EDSF_SystemOperatingPeriod, period)) main->SystemOperatingPeriod = period;
  }
  w.field(GC_EDSF_MaxInstrumentTemp, MATH_RealToRoundedInteger(main->MaxInstrumentTemp));
  w.finish();
}

void GC_INTERNL_op_LogChannelEDS(i_t p_Channel) {
  gceds::Target t{};
  const GC_CHANEDS* r = GC_chanEds(p_Channel);
  if (r == nullptr || !r->HasIntegrity || !target(GC_EdsSheet::Channel, p_Channel, &t)) return;
  auto* controller = static_cast<GC_CHANEDS*>(t.record);
  WriteBack w(t);
  const i_t period = advanced(controller->OperatingPeriod);
  if (w.field(GC_EDSF_ChanOperatingPeriod, period)) controller->OperatingPeriod = period;
  w.field(GC_EDSF_MaxControllerTemp, MATH_RealToRoundedInteger(controller->MaxControllerTemp));
  w.finish();
}

void GC_INTERNL_op_LogAnalyticalModuleEDS(i_t p_Channel) {
  gceds::Target t{};
  const GC_AMEDS* r = GC_amEds(p_Channel);
  if (r == nullptr || !r->HasIntegrity || !target(GC_EdsSheet::Module, p_Channel, &t)) return;
  auto* module = static_cast<GC_AMEDS*>(t.record);
  WriteBack w(t);
  if (w.field(GC_EDSF_AMNumberOfInjections, module->NumberOfInjections)) {
    const i_t period = advanced(module->OperatingPeriod);
    if (w.field(GC_EDSF_AMOperatingPeriod, period)) module->OperatingPeriod = period;
  }
  w.field(GC_EDSF_MaxAMPressure, MATH_RealToRoundedInteger(module->MaxPressure));
  w.field(GC_EDSF_MaxAMTemperature, MATH_RealToRoundedInteger(module->MaxTemperature));
  w.finish();
}
