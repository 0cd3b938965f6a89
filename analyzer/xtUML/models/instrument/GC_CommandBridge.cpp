// The command bridge: start, abort and monitor runs, column cleaning, service mode and detector
// calibration; and the events it and the run cycle send to the run-delay timer and the detectors.
#include "DataStreamBridge.h"
#include "GC_Bridge.h"
#include "GC_Classes.h"
#include "GC_RunCycle.h"
#include "GC_RunPorts.h"
#include "GC_UiBridges.h"
#include "HardwareServices.h"
#include "InstrumentServices.h"

namespace {

// Channel numbers run from 1 to this value in anyEnabledChannel; numbers without a record are
// skipped.
constexpr int kMaxChannel = 4;

// The class's state machine is registered in the domain.
bool hasMachine(Escher_ClassNumber_t classNumber) {
  // The class number is checked against dispatcherCount before it is used as an index.
  const Escher_DomainDescriptor_t* domain = Escher_Domain(GC_DOMAIN_ID);
  return domain != nullptr && classNumber < domain->dispatcherCount && domain->dispatchers[classNumber] != nullptr;
}
// The target must be an instance of the class given by classNumber, since the event constant is
// built from that number and not from the target.
void send(void* target, Escher_ClassNumber_t classNumber, Escher_EventNumber_t number) {
  const Escher_xtUMLEventConstant_t constant = {GC_DOMAIN_ID, classNumber, number, 0};
  Escher_SendEvent(Escher_NewxtUMLEvent(target, &constant));
}
bool anyEnabledChannel() {
  for (int channel = 1; channel <= kMaxChannel; ++channel) {
    const GC_CHCT* chct = GC_channel(channel);
    if (chct != nullptr && !chct->IsDisabled) return true;
  }
  return false;
}
template <typename F>
void forEnabledChannels(F&& f) {
  // Walks the existing records rather than the channel numbers, so it needs no upper limit; f
  // receives the position.
  GC_forEach<GC_CHCT>(GC_CHCT_CLASS_NUMBER, [&f](GC_CHCT* chct) {
    if (!chct->IsDisabled) f(chct->Position);
  });
}
// At most one run request; the instrument hears of a new one only.
bool requestRun(const Escher_xtUMLEventConstant_t& startEvent) {
  // Only a missing instrument gives false. True does not mean a run was requested: it is also
  // returned when no channel is enabled or a request is already pending.
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return false;
  if (anyEnabledChannel() && GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER) == nullptr) {
    // The request exists before the event is sent, so a second start finds it. StartRun followed
    // by StartRunNow, with the first request still there, sends only the first event.
    GC_create<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER)->ID = instr->ID;
    Escher_SendEvent(Escher_NewxtUMLEvent(instr, &startEvent));
  }
  return true;
}
void allLeds(SYS_LED_STATE_t state) {
  HDW_BRIDGE_SetPowerLEDState(state);
  HDW_BRIDGE_SetRunLEDState(state);
  HDW_BRIDGE_SetErrorLEDState(state);
  HDW_BRIDGE_SetReadyLEDState(state);
}

}  // namespace

void GC_DET_sendAll(Escher_EventNumber_t number) {
  // Without a registered state machine there is nothing to receive the event, so no detector is
  // addressed.
  if (!hasMachine(GC_DET_CLASS_NUMBER)) return;
  GC_forEach<Escher_InstanceBase_t>(GC_DET_CLASS_NUMBER,
                                    [number](Escher_InstanceBase_t* det) { send(det, GC_DET_CLASS_NUMBER, number); });
}
void GC_DET_sendChannel(i_t p_Channel, Escher_EventNumber_t number) { GC_DET_SendEvent(p_Channel, number); }

bool GC_UI_CBRG_op_StartRun() { return requestRun(GC_INSTRevent5c); }
bool GC_UI_CBRG_op_StartRunNow() { return requestRun(GC_INSTRevent17c); }

// Clears pending requests, so that a later start is not refused, then stops the run delay and
// tells the instrument. Returns true even without an instrument.
bool GC_UI_CBRG_op_AbortRun() {
  if (GC_INSTR* instr = GC_instrument()) {
    GC_forEach<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER, [](GC_RUN_REQ* r) { GC_delete(r, GC_RUN_REQ_CLASS_NUMBER); });
    GC_RUNDELAY_Stop(GC_runCycle(), false);
    Escher_SendEvent(Escher_NewxtUMLEvent(instr, &GC_INSTRevent11c));
  }
  return true;
}

// Both the detector and the proxy service are called for each enabled channel, without asking its
// kind here. The data stream is started after the channels, and the measurement rings are reset
// last.
bool GC_UI_CBRG_op_StartMonitor() {
  forEnabledChannels([](i_t ch) {
    GC_TCD_RUN_StartMonitor(ch);
    GC_PROXY_RUN_StartMonitor(ch);
  });
  DS_BRIDGE_StartDataStream();
  GC_CHCT_ResetMeasurementRings();
  return true;
}

// The counterpart of GC_UI_CBRG_op_StartMonitor: channels first, then the stream. Channels
// disabled at this moment are passed over.
bool GC_UI_CBRG_op_StopMonitor() {
  forEnabledChannels([](i_t ch) {
    GC_TCD_RUN_Abort(ch);
    GC_PROXY_RUN_Abort(ch);
  });
  DS_BRIDGE_StopMonitorStream();
  return true;
}

bool GC_UI_CBRG_op_StopStabilization() {
  GC_INS_OPER_send(GC_INS_OPER_EV_STOP_STABILISING);
  return true;
}

bool GC_UI_CBRG_op_StartCleaningCycle(i_t p_MinutesCleaning) {
  GC_INSTR* instr = GC_instrument();
  if (instr == nullptr) return true;
  // Stored before the event goes out, so that whoever handles it finds the new duration.
  instr->MinutesColumnCleaning = p_MinutesCleaning;
  GC_INS_OPER_send(GC_INS_OPER_EV_START_CLEANING);
  return true;
}

// Sends no event, unlike the start: it sets the cleaning time and the equilibration time after it
// to zero.
bool GC_UI_CBRG_op_StopCleaningCycle() {
  if (GC_INSTR* instr = GC_instrument()) {
    instr->MinutesColumnCleaning = 0;
    instr->MinutesEquilAfterCleaning = 0;
  }
  return true;
}

void GC_UI_CBRG_op_CalibrateTCD(i_t p_Channel) { GC_DET_sendChannel(p_Channel, GC_DET_EV_CALIBRATE); }

// The mode is set only if there is an instrument, but the LEDs change and true is returned either
// way.
bool GC_UI_CBRG_op_EnterServiceMode() {
  if (GC_INSTR* instr = GC_instrument()) instr->InServiceMode = true;
  allLeds(SYS_LED_STATE_OFF_e);
  allLeds(SYS_LED_STATE_BLINK_SLOW_e);
  return true;
}

bool GC_UI_CBRG_op_Flush() { return false; }
bool GC_UI_CBRG_op_Restart() { return true; }

// The instrument interface's commands (kept with the bridge, which the run cycle always links in).
bool GC_BRIDGE_StartRun() { return GC_UI_CBRG_op_StartRun(); }
bool GC_BRIDGE_StartRunNow() { return GC_UI_CBRG_op_StartRunNow(); }
bool GC_BRIDGE_AbortRun() { return GC_UI_CBRG_op_AbortRun(); }
bool GC_BRIDGE_StartMonitor() { return GC_UI_CBRG_op_StartMonitor(); }
bool GC_BRIDGE_StopMonitor() { return GC_UI_CBRG_op_StopMonitor(); }
bool GC_BRIDGE_StopStabilization() { return GC_UI_CBRG_op_StopStabilization(); }
bool GC_BRIDGE_StartCleaningCycle(int p_MinutesCleaning) { return GC_UI_CBRG_op_StartCleaningCycle(p_MinutesCleaning); }
bool GC_BRIDGE_StopCleaningCycle() { return GC_UI_CBRG_op_StopCleaningCycle(); }
void GC_BRIDGE_CalibrateTCD(int p_Channel) { GC_UI_CBRG_op_CalibrateTCD(p_Channel); }
bool GC_BRIDGE_EnterServiceMode() { return GC_UI_CBRG_op_EnterServiceMode(); }
