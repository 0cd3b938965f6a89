// The CAN message classes' class-based receivers, the channel-state hand-shake, the board messages
// and the CAN watchdog. The receive task posts one event per board message (HDW_CanOperations.cpp);
// everything here runs on the model thread.
#include <ace/Log_Msg.h>

#include "HDW_BoardClasses.h"
#include "HDW_CanClasses.h"
#include "HDW_CanEvents.h"
#include "HDW_Classes.h"
#include "LogBridges.h"

namespace {

using hdw::canMessages;

// Every receiver: states 1 "Created" and 2 "Receiving", one event that leads to "Receiving".
const std::uint16_t kReceiverMatrix[] = {ESCHER_CANT_HAPPEN, 2, 2};
// Fills the table slot of state 1. The matrix has no transition into that state, as each
// receiver's singleton simply starts there.
void created(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {}

// Counterpart of newEvent on the sending side. Nothing is checked at run time, so E must be the
// struct that was posted with this receiver's event constant.
template <typename E>
const E& as(const Escher_xtUMLEvent_t* e) {
  return *reinterpret_cast<const E*>(e);
}

// Disabled and open-loop channels count as not enabled; every other state does, including the
// error state. The result is used for the temperature log only.
bool channelEnabled(const HDW_CANChannelState& s) {
  return s.ChannelState.ReadyState != SYS_CHANNEL_STATUS_DISABLED_e &&
         s.ChannelState.ReadyState != SYS_CHANNEL_STATUS_OPENLOOP_CONTROL_e;
}

// Temperature and setpoint arrive in hundredths and are divided by 100.0, so 25050 is reported as
// 250.5. The PWM is logged unscaled. The ready flag comes from the channel's latest state message
// and may be older than the reading itself.
void heaterReading(i_t channel, const HDW_CanMessages& m, const HDW_CANTransferHeater& h, bool ready,
                   SYS_TZONE_t zone) {
  HDW_PROXY_TZ_TemperatureReading(channel, h.Temp / 100.0, zone);
  LOG_LogTZ(channel, h.HeaterPWM, channelEnabled(m.channelState), ready, h.Setpoint / 100.0, 0, h.Temp / 100.0, zone);
}

// Events for a channel without a message record are dropped, here and in the other receivers. That
// covers numbers outside 1 to 4 as well as events still queued when the records are cleared.
void columnHeater(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanColumnHeaterEvent>(e);
  HDW_CanMessages* m = canMessages(ev.ChannelId);
  if (m == nullptr) return;
  m->columnHeater = {ev.Temp, ev.Setpoint, ev.HeaterPWM, ev.FanPWM};
  // The three values shared by all heaters are packed into a temporary transfer-heater record, so
  // that one reporting function serves the four zones. The fan PWM is stored but not reported.
  heaterReading(ev.ChannelId, *m, {ev.Temp, ev.Setpoint, ev.HeaterPWM}, m->channelState.ColumnTempReady,
                SYS_TZONE_COLUMN_e);
}

void injectorHeater(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanInjectorHeaterEvent>(e);
  HDW_CanMessages* m = canMessages(ev.ChannelId);
  if (m == nullptr) return;
  // The ambient temperature is kept in the record only; it goes neither to the proxy nor to the
  // log.
  m->injectorHeater = {ev.Temp, ev.Setpoint, ev.HeaterPWM, ev.AmbientTemp};
  heaterReading(ev.ChannelId, *m, {ev.Temp, ev.Setpoint, ev.HeaterPWM}, m->channelState.InjectorTempReady,
                SYS_TZONE_INJECTOR_e);
}

void injColHeater(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanTransferHeaterEvent>(e);
  HDW_CanMessages* m = canMessages(ev.ChannelId);
  if (m == nullptr) return;
  m->injColHeater = {ev.Temp, ev.Setpoint, ev.HeaterPWM};
  heaterReading(ev.ChannelId, *m, m->injColHeater, m->channelState.InjectorColumnTLReady,
                SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e);
}

void colDetHeater(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanTransferHeaterEvent>(e);
  HDW_CanMessages* m = canMessages(ev.ChannelId);
  if (m == nullptr) return;
  m->colDetHeater = {ev.Temp, ev.Setpoint, ev.HeaterPWM};
  heaterReading(ev.ChannelId, *m, m->colDetHeater, m->channelState.ColumnDetectorTLReady,
                SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e);
}

// Stores the reading, hands the head pressure to the pressure proxy and logs it. In contrast to
// the temperatures, the pressure is only cast to r_t and not scaled.
void pressureControl(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanPressureControlEvent>(e);
  HDW_CanMessages* m = canMessages(ev.ChannelId);
  if (m == nullptr) return;
  m->pressureControl = {ev.HeadPressure, ev.PressureSetpoint, ev.InValvePWM, ev.OutValvePWM, ev.FlushValveActive};
  HDW_PROXY_PM_PressureReading(ev.ChannelId, static_cast<r_t>(ev.HeadPressure));
  // Folds three actuators into one number for the log: 300 for an open flush valve, otherwise the
  // inlet PWM, otherwise the outlet PWM with a minus sign. Inlet 0 and outlet 40 give -40; inlet
  // 25 and outlet 40 give 25, so the outlet is hidden while the inlet is driven.
  const i_t control = ev.FlushValveActive ? 300 : (ev.InValvePWM != 0 ? ev.InValvePWM : -ev.OutValvePWM);
  LOG_LogPM(ev.ChannelId, 0, ev.HeadPressure, ev.PressureSetpoint, true, control, 0.0, 0.0, 0.0, 0.0);
}

// Highest number a measurement gets before the count starts again at 0.
constexpr i_t kMaxMeasurementIdentifier = 1000000;

// Builds the new reading completely before storing it, because its number is derived from the
// reading it replaces.
void detectorReading(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanDetectorReadingEvent>(e);
  HDW_CanMessages* m = canMessages(ev.ChannelId);
  if (m == nullptr) return;
  HDW_CANDetectorReading r;
  r.RawSignal = ev.RawSignal;
  r.Sensitivity = static_cast<SYS_PGA_SETTING_t>(ev.Sensitivity);
  r.ProcessedSignal = ev.ProcessedSignal;
  r.TempLimitActive = ev.TempLimitActive;
  // Puts the reading on the injection time scale with the offset from the latest channel-state
  // message; a timestamp of 20 with an offset of 1000 is stored as 1020.
  r.Timestamp = ev.Timestamp + m->channelState.TimeSinceInjection;
  // Counts on from the stored reading: after 1000000 the sum 1000001 exceeds the limit and becomes
  // 0. The count also advances while no data stream is running.
  r.MeasurementIdentifier = m->detectorReading.MeasurementIdentifier + 1;
  if (r.MeasurementIdentifier > kMaxMeasurementIdentifier) r.MeasurementIdentifier = 0;
  m->detectorReading = r;
  const auto& ioc = hdw::records().ioc;
  // The reading is stored in any case but passed on only after the periodic data has been started;
  // a missing IOC record counts as not started.
  if (ioc && ioc->PeriodicDataStarted) HDW_PROXY_TCD_TCDReading(ev.ChannelId, r.MeasurementIdentifier, r.ProcessedSignal);
}

void supplies1(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanWordsEvent>(e);
  HDW_CanMessages* m = canMessages(ev.ChannelId);
  if (m == nullptr) return;
  // This message serves as the board's sign of life. The watchdog is told by an event rather than
  // a direct call, so its own state machine decides whether to start, extend or restart the timer.
  if (m->watchdog != nullptr) Escher_SendEvent(Escher_NewxtUMLEvent(m->watchdog, &HDW_CANWatchdogevent0c));
  m->supplies1 = {ev.v[0], ev.v[1], ev.v[2], ev.v[3]};
}

void supplies2(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanWordsEvent>(e);
  if (HDW_CanMessages* m = canMessages(ev.ChannelId)) m->supplies2 = {ev.v[0], ev.v[1], ev.v[2], ev.v[3]};
}

void detectorDiagnostics(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanWordsEvent>(e);
  if (HDW_CanMessages* m = canMessages(ev.ChannelId)) m->detectorDiagnostics = {ev.v[0], ev.v[1], ev.v[2], ev.v[3]};
}

// The second attribute has no counterpart in the event and is set to 0 with each message.
void detectorDiagnostics2(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanWordsEvent>(e);
  if (HDW_CanMessages* m = canMessages(ev.ChannelId)) {
    m->detectorDiagnostics2 = {ev.v[0], 0, ev.v[1], ev.v[2], ev.v[3]};
  }
}

// The flags travelled as integers; the comparison with 0 restores them in the order invert, power,
// simulation, auto-zero.
void detectorDiagnostics3(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanWordsEvent>(e);
  if (HDW_CanMessages* m = canMessages(ev.ChannelId)) {
    m->detectorDiagnostics3 = {ev.v[0] != 0, ev.v[1] != 0, ev.v[2] != 0, ev.v[3] != 0};
  }
}

// Reduces the board's detailed states to the four readiness levels of the run proxy. States not
// listed, such as disabled, fall to not ready, so a newly added state is not ready until it gets a
// case here.
SYS_RUN_READY_t readyOf(SYS_CHANNEL_STATUS_t state) {
  switch (state) {
    case SYS_CHANNEL_STATUS_PREPARE_FOR_RUN_READY_e:
      return SYS_RUN_READY_RUN_READY_e;
    case SYS_CHANNEL_STATUS_IDLE_READY_e:
    case SYS_CHANNEL_STATUS_MONITOR_RUN_READY_e:
    // Waiting for a run, flushing and cleaning are reported as idle ready, not as run ready; only
    // the prepare-for-run-ready state gives that.
    case SYS_CHANNEL_STATUS_PREPARE_FOR_RUN_WAIT_e:
    case SYS_CHANNEL_STATUS_COLUMN_FLUSHING_e:
    case SYS_CHANNEL_STATUS_COLUMN_CLEANING_e:
      return SYS_RUN_READY_IDLE_READY_e;
    case SYS_CHANNEL_STATUS_IDLE_PRESSURE_READY_e:
      return SYS_RUN_READY_FLUSH_READY_e;
    default:
      return SYS_RUN_READY_NOT_READY_e;
  }
}

// Builds a new state from the message, compares it with the stored one and notifies the run proxy
// only when the ready state has changed. A changed ramp number or supply flag is stored without
// notice.
void channelState(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanChannelStateEvent>(e);
  HDW_CanMessages* m = canMessages(ev.ChannelId);
  if (m == nullptr) return;
  // A copy, not a reference, although the record is overwritten only at the end; the comparisons
  // below all need the previous state.
  const HDW_CANChannelState old = m->channelState;
  HDW_CANChannelState s;
  s.ChannelState.ReadyState = static_cast<SYS_CHANNEL_STATUS_t>(ev.ReadyState);
  s.ChannelState.RampNumber = ev.RampNumber;
  s.TimeSinceInjection = ev.TimeSinceInjection;
  s.Supply48Vready = ev.Supply48Vready;
  s.PressureReady = ev.PressureReady;
  s.InjectorTempReady = ev.InjectorTempReady;
  s.ColumnTempReady = ev.ColumnTempReady;
  s.DetectorReady = ev.DetectorReady;
  s.InjectorColumnTLReady = ev.InjectorColumnTLReady;
  s.ColumnDetectorTLReady = ev.ColumnDetectorTLReady;
  // Needs all five supplies at once. The 48 V supply is left out because it has its own flag.
  s.PowerReady = ev.Supply5Vready && ev.Supply5VrefReady && ev.Supply10Vready && ev.SupplyHeaterReady &&
                 ev.SupplyValveReady;
  // The message does not carry the last error, so it has to be taken over from the old state, or
  // it would be lost with every state message.
  s.LastErrorMessage = old.LastErrorMessage;
  if (s.ChannelState.ReadyState != old.ChannelState.ReadyState) {
    const bool inError = s.ChannelState.ReadyState == SYS_CHANNEL_STATUS_ERROR_e;
    if (!inError) HDW_PROXY_RUN_Ready(ev.ChannelId, readyOf(s.ChannelState.ReadyState), SYS_TZONE_NONE_e);
    // The general channel error is raised only if no specific message has been recorded before.
    // For example, idle to error without a board message reports it once; if the board has already
    // sent its own error, that one stands.
    if (inError && old.LastErrorMessage == SYS_MSG_NO_MESSAGE_e) {
      HDW_PROXY_RUN_Error(ev.ChannelId, SYS_MSG_PROXY_CHANNEL_IN_ERROR_e, SYS_TZONE_NONE_e);
      s.LastErrorMessage = SYS_MSG_PROXY_CHANNEL_IN_ERROR_e;
    }
    // Leaving the error state clears the error at the proxy and forgets the message, so that the
    // next error is reported again. This comes after the new readiness has been sent.
    if (!inError && old.LastErrorMessage != SYS_MSG_NO_MESSAGE_e) {
      HDW_PROXY_RUN_ClearError(ev.ChannelId, SYS_TZONE_NONE_e);
      s.LastErrorMessage = SYS_MSG_NO_MESSAGE_e;
    }
  }
  // Stored after the notifications, so code called by them that looks up this record still finds
  // the previous state.
  m->channelState = s;
}

// Passes the board's message to the run proxy and remembers it as the last error, which keeps
// channelState from adding the general error.
void boardMessage(Escher_iHandle_t, const Escher_xtUMLEvent_t* e) {
  const auto& ev = as<HDW_CanMessageEvent>(e);
  HDW_CanMessages* m = canMessages(ev.ChannelId);
  if (m == nullptr) return;
  const auto message = static_cast<SYS_MSG_t>(ev.Message);
  // These two messages are passed on but not remembered, so they neither suppress the general
  // error nor cause a clear later.
  if (message != SYS_MSG_CHAN_START_DETECTED_e && message != SYS_MSG_CAN_DELAYED_STATUS_REQ_e) {
    m->channelState.LastErrorMessage = message;
  }
  HDW_PROXY_RUN_Error(ev.ChannelId, message, static_cast<SYS_TZONE_t>(ev.Zone));
}

// Produces the action table, the state machine, the singleton and the dispatch function for one
// receiver. The singleton starts in state 1 and stands in for an instance, which is why the events
// can be sent without a target.
#define HDW_RECEIVER(Name, action)                                                                         \
  const Escher_StateAction_t Name##_acts[] = {nullptr, created, action};                                  \
  const Escher_StateMachine_t Name##_StateMachine = {2, 1, kReceiverMatrix, Name##_acts, nullptr, 0};     \
  Escher_InstanceBase_t Name##_singleton = {1, 0};                                                         \
  void Name##_Dispatch(Escher_xtUMLEvent_t* event) {                                                       \
    Escher_DispatchClassEvent(Name##_StateMachine, &Name##_singleton, event);                             \
  }
// The name given here becomes the prefix of the dispatch function, which registerDomain must enter
// under the matching class number for the events to arrive.
HDW_RECEIVER(HDW_CANChannelState_CB, channelState)
HDW_RECEIVER(HDW_CANColDetHeater_CB, colDetHeater)
HDW_RECEIVER(HDW_CANColumnHeater_CB, columnHeater)
HDW_RECEIVER(HDW_CANDetectorDiagnostics_CB, detectorDiagnostics)
HDW_RECEIVER(HDW_CANDetectorDiagnostics2_CB, detectorDiagnostics2)
HDW_RECEIVER(HDW_CANDetectorDiagnostics3_CB, detectorDiagnostics3)
HDW_RECEIVER(HDW_CANDetectorReading_CB, detectorReading)
HDW_RECEIVER(HDW_CANInjColHeater_CB, injColHeater)
HDW_RECEIVER(HDW_CANInjectorHeater_CB, injectorHeater)
HDW_RECEIVER(HDW_CanMessage_CB, boardMessage)
HDW_RECEIVER(HDW_CANPressureControl_CB, pressureControl)
HDW_RECEIVER(HDW_CANSupplies1_CB, supplies1)
HDW_RECEIVER(HDW_CANSupplies2_CB, supplies2)
#undef HDW_RECEIVER

// The watchdog: event 0 "received" (a Supplies1 of its board), event 1 the timer's time-out.
enum { WD_CREATED = 1, WD_MONITORING = 2, WD_TIMED_OUT = 3 };

// Creates the time-out event in advance and leaves it with the timer; the handle is kept so that
// the timer can be extended or cancelled.
void startTimer(HDW_CANWatchdog* w) {
  w->Timeout = TIM_timer_start(Escher_NewxtUMLEvent(w, &HDW_CANWatchdogevent1c), hdw::kCanWatchdogTimeoutUs);
}

void wdCreated(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {}
// Runs for each sign of life and sets the running timer back to the full time. It relies on
// Timeout being a live handle, which wdStart or wdRestart provides on the way into this state.
void wdMonitoring(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* w = static_cast<HDW_CANWatchdog*>(self);
  TIM_timer_reset_time(hdw::kCanWatchdogTimeoutUs, w->Timeout);
}
// The timer has fired, so its handle must not be used from here until wdRestart has stored a new
// one.
void wdTimedOut(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  HDW_PROXY_RUN_Error(static_cast<HDW_CANWatchdog*>(self)->ChannelID, SYS_MSG_CAN_TIMEOUT_e, SYS_TZONE_NONE_e);
}
void wdStart(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) { startTimer(static_cast<HDW_CANWatchdog*>(self)); }
// The board is heard again after a time-out. A fresh timer is needed because the old one has
// expired. The error is cleared only if the channel itself is not in the error state, so a real
// channel error is not wiped out by the returning messages.
void wdRestart(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  auto* w = static_cast<HDW_CANWatchdog*>(self);
  startTimer(w);
  const HDW_CanMessages* m = canMessages(w->ChannelID);
  if (m == nullptr || m->channelState.ChannelState.ReadyState != SYS_CHANNEL_STATUS_ERROR_e) {
    HDW_PROXY_RUN_ClearError(w->ChannelID, SYS_TZONE_NONE_e);
  }
}

// A time-out counts only while monitoring and is ignored in the other two states. The first
// message and the first one after a time-out use numbered transitions with an action of their own;
// later messages re-enter Monitoring and just extend the timer.
const std::uint16_t kWatchdogMatrix[] = {
    // received                           time-out
    ESCHER_CANT_HAPPEN,                   ESCHER_CANT_HAPPEN,    // no state
    EscherTransition(1, WD_MONITORING),   ESCHER_EVENT_IGNORED,  // Created
    WD_MONITORING,                        WD_TIMED_OUT,          // Monitoring
    EscherTransition(2, WD_MONITORING),   ESCHER_EVENT_IGNORED,  // Timed out
};
// Indexed by state number, so the order must follow the enumeration above.
const Escher_StateAction_t kWatchdogActs[] = {nullptr, wdCreated, wdMonitoring, wdTimedOut};
// Transition numbers in the matrix start at 1 but this table starts at 0: transition 1 is wdStart,
// transition 2 is wdRestart.
const Escher_StateAction_t kWatchdogXacts[] = {wdStart, wdRestart};
// Three states and two events must match the rows and columns of the matrix, and the last 2 the
// number of transition actions.
const Escher_StateMachine_t HDW_CANWatchdog_StateMachine = {3, 2, kWatchdogMatrix, kWatchdogActs, kWatchdogXacts, 2};
void HDW_CANWatchdog_Dispatch(Escher_xtUMLEvent_t* event) {
  Escher_DispatchInstanceEvent(HDW_CANWatchdog_StateMachine, event);
}

// Fixed storage for four watchdogs, one for each channel.
Escher_SetElement_s gWatchdogNodes[4];
HDW_CANWatchdog gWatchdogRecords[4];
Escher_Extent_t gWatchdogExtent = ESCHER_EXTENT(gWatchdogNodes, gWatchdogRecords, WD_CREATED);

Escher_Extent_t* gClassInfo[HDW_MAX_CLASS_NUMBERS] = {};
Escher_Dispatcher_t gDispatchers[HDW_DISPATCHER_COUNT] = {};
Escher_DomainDescriptor_t gDomain = {"HDW", HDW_MAX_CLASS_NUMBERS, gClassInfo, HDW_DISPATCHER_COUNT,
                                     gDispatchers, nullptr};

// Indexed directly by channel number, so of the five places 1 to 4 are in use and 0 stays empty.
std::array<std::unique_ptr<HDW_CanMessages>, 5> gMessages;
// Atomic because the receive task sets these flags without the data lock while the model thread
// reads them.
std::array<std::atomic<bool>, 5> gDetected{};

}  // namespace

#define HDW_CAN_EVENT(cls, number) {HDW_DOMAIN_ID, cls, number, 0}
// The event number is the column in kWatchdogMatrix: 0 for received, 1 for time-out. Renumbering
// one means reordering the other.
const Escher_xtUMLEventConstant_t HDW_CANWatchdogevent0c = HDW_CAN_EVENT(HDW_CANWatchdog_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANWatchdogevent1c = HDW_CAN_EVENT(HDW_CANWatchdog_CLASS_NUMBER, 1);
const Escher_xtUMLEventConstant_t HDW_CANChannelState_CBevent0c = HDW_CAN_EVENT(HDW_CANChannelState_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANColDetHeater_CBevent0c = HDW_CAN_EVENT(HDW_CANColDetHeater_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANColumnHeater_CBevent0c = HDW_CAN_EVENT(HDW_CANColumnHeater_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANDetectorDiagnostics_CBevent0c =
    HDW_CAN_EVENT(HDW_CANDetectorDiagnostics_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANDetectorDiagnostics2_CBevent0c =
    HDW_CAN_EVENT(HDW_CANDetectorDiagnostics2_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANDetectorDiagnostics3_CBevent0c =
    HDW_CAN_EVENT(HDW_CANDetectorDiagnostics3_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANDetectorReading_CBevent0c =
    HDW_CAN_EVENT(HDW_CANDetectorReading_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANInjColHeater_CBevent0c = HDW_CAN_EVENT(HDW_CANInjColHeater_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANInjectorHeater_CBevent0c =
    HDW_CAN_EVENT(HDW_CANInjectorHeater_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CanMessage_CBevent0c = HDW_CAN_EVENT(HDW_CanMessage_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANPressureControl_CBevent0c =
    HDW_CAN_EVENT(HDW_CANPressureControl_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANSupplies1_CBevent0c = HDW_CAN_EVENT(HDW_CANSupplies1_CB_CLASS_NUMBER, 0);
const Escher_xtUMLEventConstant_t HDW_CANSupplies2_CBevent0c = HDW_CAN_EVENT(HDW_CANSupplies2_CB_CLASS_NUMBER, 0);
#undef HDW_CAN_EVENT

namespace hdw {

// Fills both tables before the domain is handed to the runtime. The receivers get a dispatcher but
// no extent, since they have no instances; the watchdog needs both. A new receiver must be added
// here too.
void registerDomain() {
  registerChannelBoardClasses(gClassInfo, gDispatchers);
  gClassInfo[HDW_CANWatchdog_CLASS_NUMBER] = &gWatchdogExtent;
  gDispatchers[HDW_CANWatchdog_CLASS_NUMBER] = HDW_CANWatchdog_Dispatch;
  gDispatchers[HDW_CANChannelState_CB_CLASS_NUMBER] = HDW_CANChannelState_CB_Dispatch;
  gDispatchers[HDW_CANColDetHeater_CB_CLASS_NUMBER] = HDW_CANColDetHeater_CB_Dispatch;
  gDispatchers[HDW_CANColumnHeater_CB_CLASS_NUMBER] = HDW_CANColumnHeater_CB_Dispatch;
  gDispatchers[HDW_CANDetectorDiagnostics_CB_CLASS_NUMBER] = HDW_CANDetectorDiagnostics_CB_Dispatch;
  gDispatchers[HDW_CANDetectorDiagnostics2_CB_CLASS_NUMBER] = HDW_CANDetectorDiagnostics2_CB_Dispatch;
  gDispatchers[HDW_CANDetectorDiagnostics3_CB_CLASS_NUMBER] = HDW_CANDetectorDiagnostics3_CB_Dispatch;
  gDispatchers[HDW_CANDetectorReading_CB_CLASS_NUMBER] = HDW_CANDetectorReading_CB_Dispatch;
  gDispatchers[HDW_CANInjColHeater_CB_CLASS_NUMBER] = HDW_CANInjColHeater_CB_Dispatch;
  gDispatchers[HDW_CANInjectorHeater_CB_CLASS_NUMBER] = HDW_CANInjectorHeater_CB_Dispatch;
  gDispatchers[HDW_CanMessage_CB_CLASS_NUMBER] = HDW_CanMessage_CB_Dispatch;
  gDispatchers[HDW_CANPressureControl_CB_CLASS_NUMBER] = HDW_CANPressureControl_CB_Dispatch;
  gDispatchers[HDW_CANSupplies1_CB_CLASS_NUMBER] = HDW_CANSupplies1_CB_Dispatch;
  gDispatchers[HDW_CANSupplies2_CB_CLASS_NUMBER] = HDW_CANSupplies2_CB_Dispatch;
  registerSafetyControl(gClassInfo, gDispatchers);
  Escher_RegisterDomain(HDW_DOMAIN_ID, &gDomain);
}

// Creates the record and its watchdog for a channel from 1 to 4, the range canMessages looks up.
// The timer is not started here: the watchdog stays in Created until the first Supplies1 arrives,
// so a board that has never sent one causes no time-out. Use clearCanMessages before creating
// again, as it deletes the watchdog instances.
HDW_CanMessages& createCanMessages(i_t channel) {
  auto m = std::make_unique<HDW_CanMessages>();
  auto* w = static_cast<HDW_CANWatchdog*>(Escher_CreateInstance(HDW_DOMAIN_ID, HDW_CANWatchdog_CLASS_NUMBER));
  w->ChannelID = channel;
  w->Timeout = nullptr;
  m->watchdog = w;
  gMessages.at(static_cast<std::size_t>(channel)) = std::move(m);
  return *gMessages[static_cast<std::size_t>(channel)];
}

// Returns null for a number outside 1 to 4 and for a channel whose record has not been created or
// has been cleared, so callers must test the result. The pointer is valid only until the record is
// cleared.
HDW_CanMessages* canMessages(i_t channel) {
  return channel >= 1 && channel <= 4 ? gMessages[static_cast<std::size_t>(channel)].get() : nullptr;
}

// Takes down timer, watchdog and record in that order, because the record holds the only pointer
// to the watchdog used here and the watchdog holds the timer handle.
void clearCanMessages() {
  for (auto& m : gMessages) {
    if (m && m->watchdog != nullptr) {
      // Only a monitoring watchdog owns a running timer; a fired one may serve someone else now.
      if (m->watchdog->current_state == WD_MONITORING) TIM_timer_cancel(m->watchdog->Timeout);
      Escher_DeleteInstance(m->watchdog, HDW_DOMAIN_ID, HDW_CANWatchdog_CLASS_NUMBER);
    }
    // Leaves null behind, so events that are still queued for this channel find no record and are
    // dropped.
    m.reset();
  }
}

// Must come before a new hand-shake is started, or answers from the previous one would still
// count.
void resetChannelDetected() {
  for (auto& d : gDetected) d = false;
}

// The range test comes first, so a number outside 1 to 4 gives false without touching the array.
bool channelDetected(i_t channel) { return channel >= 1 && channel <= 4 && gDetected[channel].load(); }

// Called from the receive task with the channel number of the answer. A number outside 1 to 4 is
// ignored, which keeps the write inside the array.
void setChannelDetected(i_t channel) {
  if (channel >= 1 && channel <= 4) gDetected[channel] = true;
}

}  // namespace hdw
