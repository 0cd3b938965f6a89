// The method of a channel board: parameter writes fill the record prepared for send, each restarts
// a 500 ms model timer, and when it runs out the whole method goes to the board as one sequence of
// frames; the board's reply marks the sent record. A burst of edits thus becomes one download.
#include <ace/Log_Msg.h>

#include <array>
#include <cstring>

#include "CanMessageSet.h"
#include "HDW_BoardClasses.h"
#include "HDW_CanClasses.h"
#include "HDW_Classes.h"

void HDW_CAN_MethodReceived(i_t p_ChannelId, i_t p_ErrorNumber, i_t p_PressureCalculatedFinalTime,
                            i_t p_PressureCalculatedRampTime, bool p_ReceivedOk);

namespace {

// States count from 1 because row 0 of the matrix stands for "no state".
enum MethodState : Escher_StateNumber_t { kIdle = 1, kParameterReceived = 2, kMethodSent = 3 };
// These numbers are the column indexes of the matrix, so their order must match it.
enum MethodEvent : Escher_EventNumber_t { kParameter = 0, kTimerExpired = 1, kReply = 2 };
// Lies beyond the three matrix columns: the dispatcher handles it itself and it never reaches the
// state machine.
enum MethodClassEvent : Escher_EventNumber_t { kReplyArrived = 3 };

// Used for both the class event and the instance event of a reply. The header has to stay the
// first member, since the code casts between the two event types.
struct ReplyEvent {
  Escher_xtUMLEvent_t header;
  i_t Channel, RampTime, FinalTime;
  bool ReceivedOk;
};
ESCHER_EVENT_FITS(ReplyEvent);

const Escher_xtUMLEventConstant_t kParameterEvent = {HDW_DOMAIN_ID, HDW_SendMethod_MACHINE_CLASS_NUMBER, kParameter,
                                                     0};
const Escher_xtUMLEventConstant_t kTimerEvent = {HDW_DOMAIN_ID, HDW_SendMethod_MACHINE_CLASS_NUMBER, kTimerExpired,
                                                 0};
const Escher_xtUMLEventConstant_t kReplyEvent = {HDW_DOMAIN_ID, HDW_SendMethod_MACHINE_CLASS_NUMBER, kReply, 0};
const Escher_xtUMLEventConstant_t kReplyArrivedEvent = {HDW_DOMAIN_ID, HDW_SendMethod_MACHINE_CLASS_NUMBER,
                                                        kReplyArrived, 0};

// R14 (prepared for send) and R15 (has been sent), by channel.
std::array<HDW_SendMethod*, 5> gPrepared{};
// Both arrays are indexed by channel 1-4, and element 0 stays unused. A sent record is kept after
// its reply, as the next prepared record starts as a copy of it.
std::array<HDW_SendMethod*, 5> gSent{};

bool validChannel(i_t channel) { return channel >= 1 && channel <= 4; }

HDW_SendMethod* self(Escher_iHandle_t h) { return static_cast<HDW_SendMethod*>(h); }

// The cast cuts toward zero, so this rounds half up for values from 0: 2.5 gives 3 and 2.4 gives
// 2.
i_t roundHalfUp(r_t x) { return static_cast<i_t>(x + 0.5); }

// A timer runs only in Parameter Received. It must be cancelled before the record is deleted, or
// its event would later be delivered to a record that is gone. The caller has to clear or replace
// its own pointer in gPrepared or gSent.
void release(HDW_SendMethod* m) {
  if (m == nullptr) return;
  if (m->current_state == kParameterReceived && m->TimeoutTimer != nullptr) TIM_timer_cancel(m->TimeoutTimer);
  Escher_DeleteInstance(m, HDW_DOMAIN_ID, HDW_SendMethod_MACHINE_CLASS_NUMBER);
}

void startTimer(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  self(h)->TimeoutTimer = TIM_timer_start(Escher_NewxtUMLEvent(h, &kTimerEvent), hdw::kMethodDebounceUs);
}

// Each further edit starts the full wait again: edits at 0, 300 and 600 ms lead to one download at
// 1100 ms.
void restartTimer(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  TIM_timer_reset_time(hdw::kMethodDebounceUs, self(h)->TimeoutTimer);
}

// The only way into this action is the reply in Method Sent, which is why the event can be read as
// a ReplyEvent. A new record starts in Idle without running it.
void idle(Escher_iHandle_t h, const Escher_xtUMLEvent_t* e) {
  HDW_SendMethod* m = self(h);
  const auto& r = *reinterpret_cast<const ReplyEvent*>(e);
  m->State = r.ReceivedOk ? SYS_MESSAGE_STATUS_SUCCESS_e : SYS_MESSAGE_STATUS_FAILED_e;
  m->PressureCalculatedRampTime = r.RampTime;
  m->PressureCalculatedFinalTime = r.FinalTime;
  if (!r.ReceivedOk) ACE_ERROR((LM_ERROR, "%t Channel board %d refused the method\n", m->Channel));
}

void parameterReceived(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  self(h)->State = SYS_MESSAGE_STATUS_WAITING_FOR_TIMEOUT_e;
}

void methodSent(Escher_iHandle_t h, const Escher_xtUMLEvent_t*) {
  HDW_SendMethod* m = self(h);
  const i_t ch = m->Channel;
  m->TimeoutTimer = nullptr;  // it fired
  m->State = SYS_MESSAGE_STATUS_SENT_e;
  // The record moves from prepared to sent before the frames go out, so the reply finds it in
  // gSent, and an edit from now on gets a new record.
  if (validChannel(ch)) {
    // Only one sent record is kept per channel, so the earlier one is deleted. The comparison
    // protects a record that is sent a second time from deleting itself.
    if (gSent[ch] != m) release(gSent[ch]);
    gSent[ch] = m;
    if (gPrepared[ch] == m) gPrepared[ch] = nullptr;
  }
  HDW_CAN_SetMethodTimes(m->BackflushTime, ch, m->InjectionTime, m->PostSwitchValveTime, m->RunTime);
  HDW_CAN_SetMethodSystemTimes(ch, m->EquilibrationTime, m->PressurizingTime, m->SamplingTime);
  HDW_CAN_SetMethodSetpoints(ch, m->ColumnDetectorTLSetpoint, m->ColumnTempSetpointInitial, m->ContinuousFlowEnabled,
                             m->DetectorEnabled, m->DetectorInvertSignal, m->DetectorSensitivity,
                             m->DetectorSimulateSignal, m->InitialPressureSetpoint, m->InjectorColumnTLSetpoint,
                             m->InjectorSetpoint, m->PressureRamp, m->TemperatureRampCount);
  // The frame for the pressure ramp is sent only when the ramp is in use.
  if (m->PressureRamp) {
    HDW_CAN_SetMethodPressureRamp(ch, m->PressureRampInitialHoldTime, m->PressureRampRate, m->PressureRampSetpoint);
  }
  if (m->TemperatureRampCount > 0) {
    // Sends one element more than the ramp count: a count of 2 sends elements 0, 1 and 2. The
    // second condition stops at the end of the array if the count is too large.
    for (i_t i = 0; i <= m->TemperatureRampCount && i < kHdwProgramElements; ++i) {
      const SYS_sdt_RAMP_PROGRAM_ELEMENT& el = m->TemperatureRampProgram[i];
      HDW_CAN_SetMethodTemperatureRamp(ch, roundHalfUp(el.Holdtime), i, roundHalfUp(el.RampRate), el.Setpoint);
    }
  }
}

// One row per state, one column per event. The first argument of EscherTransition picks the
// transition action, counted from 1: 1 starts the timer and 2 restarts it. Method Sent takes no
// parameter event, because edits then go to a new prepared record.
const std::uint16_t kMethodMatrix[] = {
    // parameter                                    timer expired        reply
    ESCHER_CANT_HAPPEN,                             ESCHER_CANT_HAPPEN,  ESCHER_CANT_HAPPEN,  // no state
    EscherTransition(1, kParameterReceived),        ESCHER_CANT_HAPPEN,  ESCHER_CANT_HAPPEN,  // Idle
    EscherTransition(2, kParameterReceived),        kMethodSent,         ESCHER_CANT_HAPPEN,  // Parameter Received
    ESCHER_CANT_HAPPEN,                             ESCHER_CANT_HAPPEN,  kIdle,               // Method Sent
};
// Indexed by state, so the order must follow MethodState, with an empty entry for state 0.
const Escher_StateAction_t kMethodActs[] = {nullptr, idle, parameterReceived, methodSent};
const Escher_StateAction_t kMethodXacts[] = {startTimer, restartTimer};
const Escher_StateMachine_t HDW_SendMethod_StateMachine = {3, 3, kMethodMatrix, kMethodActs, kMethodXacts, 2};

// Turns the class event into an instance event for the channel's sent record. A reply for an
// invalid channel, or one without a sent record, is dropped.
void replyArrived(const ReplyEvent& r) {
  if (!validChannel(r.Channel) || gSent[r.Channel] == nullptr) return;
  auto* e = reinterpret_cast<ReplyEvent*>(Escher_NewxtUMLEvent(gSent[r.Channel], &kReplyEvent));
  e->Channel = r.Channel;
  e->RampTime = r.RampTime;
  e->FinalTime = r.FinalTime;
  e->ReceivedOk = r.ReceivedOk;
  Escher_SendEvent(&e->header);
}

void HDW_SendMethod_Dispatch(Escher_xtUMLEvent_t* event) {
  // A reply arrives knowing only its channel, so its event has no instance and must be taken out
  // before the state machine looks for one.
  if (event->object_instance == nullptr && event->event_number == kReplyArrived) {
    return replyArrived(*reinterpret_cast<const ReplyEvent*>(event));
  }
  Escher_DispatchInstanceEvent(HDW_SendMethod_StateMachine, event);
}

Escher_SetElement_s gMethodNodes[8];
// Room for two records on each of the four channels, one prepared and one sent. Both can exist at
// once, since the old sent record is released only when the next one goes out.
HDW_SendMethod gMethodRecords[8];
Escher_Extent_t gMethodExtent = ESCHER_EXTENT(gMethodNodes, gMethodRecords, kIdle);

// Starting values for a channel that has no sent method to copy from.
void setDefaults(HDW_SendMethod& m) {
  m.RunTime = m.SamplingTime = m.InjectionTime = m.BackflushTime = 0;
  m.EquilibrationTime = 40;
  m.PressurizingTime = 240;
  m.PostSwitchValveTime = 500;
  m.InjectorSetpoint = m.InjectorColumnTLSetpoint = m.ColumnDetectorTLSetpoint = m.ColumnTempSetpointInitial = 30;
  m.DetectorSensitivity = SYS_PGA_SETTING_ZERO_TWENTYFIVE_e;
  m.DetectorEnabled = m.ContinuousFlowEnabled = false;
  m.InitialPressureSetpoint = 50;
  m.PressureRamp = false;
  m.TemperatureRampCount = m.PressureRampSetpoint = m.PressureRampRate = m.PressureRampInitialHoldTime = 0;
  for (auto& el : m.TemperatureRampProgram) el = SYS_sdt_RAMP_PROGRAM_ELEMENT{0.0, 0, 0.0};
  m.DetectorInvertSignal = m.DetectorSimulateSignal = false;
  m.State = SYS_MESSAGE_STATUS_INITIALIZED_e;
  m.PressureCalculatedRampTime = m.PressureCalculatedFinalTime = 0;
}

// Links a message name to its CAN layout, so that range checks follow the field widths actually
// used on the bus.
struct MethodFieldTable {
  const char* message;
  const cansh::CanMessageType* type;
};
const MethodFieldTable kMethodTypes[] = {{"SetMethodTimes", &cansh::kOutSetMethodTimes},
                                         {"SetMethodSetpoints", &cansh::kOutSetMethodSetpoints},
                                         {"SetMethodPressureRamp", &cansh::kOutSetMethodPressureRamp},
                                         {"SetMethodTemperatureRamp", &cansh::kOutSetMethodTemperatureRamp},
                                         {"SetMethodSystemTimes", &cansh::kOutSetMethodSystemTimes}};

}  // namespace

namespace hdw {

// The runtime reaches the records and the dispatcher through these two tables, so this has to run
// before a method record is created.
void registerMethodDownload(Escher_Extent_t** classInfo, Escher_Dispatcher_t* dispatchers) {
  classInfo[HDW_SendMethod_MACHINE_CLASS_NUMBER] = &gMethodExtent;
  dispatchers[HDW_SendMethod_MACHINE_CLASS_NUMBER] = HDW_SendMethod_Dispatch;
}

void clearMethods() {
  Escher_Extent_t* extent = Escher_ClassExtent(HDW_DOMAIN_ID, HDW_SendMethod_MACHINE_CLASS_NUMBER);
  // Each release takes the record off the active list, so the head moves on until the list is
  // empty. The pointers are cleared afterwards because they refer to deleted records.
  while (extent != nullptr && extent->active.head != nullptr) {
    release(static_cast<HDW_SendMethod*>(extent->active.head->object));
  }
  gPrepared.fill(nullptr);
  gSent.fill(nullptr);
}

HDW_SendMethod* preparedMethod(i_t channel) { return validChannel(channel) ? gPrepared[channel] : nullptr; }
HDW_SendMethod* sentMethod(i_t channel) { return validChannel(channel) ? gSent[channel] : nullptr; }

// Tells whether a value fits the CAN field it will be sent in: 8 bits hold 0 to 255 unsigned or
// -128 to 127 signed. An unknown message or field name gives false.
bool fitsMethodField(const char* message, const char* field, i_t value) {
  for (const auto& t : kMethodTypes) {
    if (std::strcmp(t.message, message) != 0) continue;
    for (std::size_t i = 0; i < t.type->fieldCount; ++i) {
      const cansh::CanField& f = t.type->fields[i];
      if (std::strcmp(f.name, field) != 0) continue;
      // Calculated in 64 bits so that a 32-bit field does not overflow the shift.
      const std::int64_t span = std::int64_t{1} << f.width;
      const std::int64_t lo = f.isSigned ? -span / 2 : 0;
      const std::int64_t hi = f.isSigned ? span / 2 - 1 : span - 1;
      return value >= lo && value <= hi;
    }
  }
  return false;
}

}  // namespace hdw

// Returns the record that edits are to be written to; the caller then passes it to SendParameter.
// While one is prepared the same record is returned, so edits add up. A new one starts from the
// last sent method, so parameters that are not edited keep their values.
HDW_SendMethod* HDW_SendMethod_op_AssureR14ObjectAvailable(i_t p_Channel) {
  if (!validChannel(p_Channel)) return nullptr;
  if (gPrepared[p_Channel] != nullptr) return gPrepared[p_Channel];
  auto* m = static_cast<HDW_SendMethod*>(Escher_CreateInstance(HDW_DOMAIN_ID, HDW_SendMethod_MACHINE_CLASS_NUMBER));
  // Saved because the copy below also overwrites the base part that the runtime set up for this
  // instance; with the sent record's base the new one would take over its state.
  const Escher_InstanceBase_t base = *m;
  if (const HDW_SendMethod* sent = gSent[p_Channel]) {
    *m = *sent;
    static_cast<Escher_InstanceBase_t&>(*m) = base;
  } else {
    setDefaults(*m);
  }
  m->Channel = p_Channel;
  // No timer runs until the first parameter event, whatever the copied record held.
  m->TimeoutTimer = nullptr;
  gPrepared[p_Channel] = m;
  return m;
}

// Accepts null, so the result of AssureR14ObjectAvailable for an invalid channel can be passed on
// directly.
void HDW_SendMethod_op_SendParameter(HDW_SendMethod* p_Method) {
  if (p_Method == nullptr) return;
  Escher_SendEvent(Escher_NewxtUMLEvent(p_Method, &kParameterEvent));
}

// Receive task, no data lock: matched with the channel's sent method on the model thread.
void HDW_CAN_MethodReceived(i_t p_ChannelId, i_t, i_t p_PressureCalculatedFinalTime, i_t p_PressureCalculatedRampTime,
                            bool p_ReceivedOk) {
  // Without an instance this becomes a class event; the search for the sent record is left to
  // replyArrived.
  auto* e = reinterpret_cast<ReplyEvent*>(Escher_NewxtUMLEvent(nullptr, &kReplyArrivedEvent));
  e->Channel = p_ChannelId;
  // The final time comes before the ramp time in the parameter list, the reverse of the order in
  // ReplyEvent.
  e->RampTime = p_PressureCalculatedRampTime;
  e->FinalTime = p_PressureCalculatedFinalTime;
  e->ReceivedOk = p_ReceivedOk;
  Escher_SendEvent(&e->header);
}
