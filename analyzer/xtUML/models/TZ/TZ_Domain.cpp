// The temperature-zone domain's classes, events, state machines and descriptor, and the lookups its
// operations share.
#include <cmath>
#include <cstdint>

#include "TZ_Bridge.h"
#include "TZ_Classes.h"

namespace {

// Fixed storage for ten instances of one class. The list nodes and the records are parallel arrays
// that are handed to the runtime together as one extent.
template <typename T>
struct Pool {
  Escher_SetElement_s nodes[10];
  T records[10];
};
Pool<TZ_ZONE> gZONE;
Pool<TZ_EnabledZone> gEnabledZone;
Pool<TZ_DisabledZone> gDisabledZone;
Pool<TZ_SPEC> gSPEC;
Pool<TZ_FeedFwControlSpec> gFeedFwSpec;
Pool<TZ_VSENS> gVSENS;
Pool<TZ_PIDControlSpec> gPIDSpec;
Pool<TZ_AmiControlZone> gAmi;
Pool<TZ_PIDZone> gPID;
Pool<TZ_IOCKeepAlive> gKeepAlive;
Pool<TZ_Channel> gChannel;
Pool<TZ_RampProgram> gProgram;
Pool<TZ_AVG> gAVG;
Pool<TZ_XTERNAL> gXTERNAL;
Pool<TZ_INTERN> gINTERN;
Pool<TZ_EmptyTypedVariables> gEmpty;

// State 0 is the "no state" row of each matrix, where every event is an error, so instances with a
// state machine must start in 1.
constexpr Escher_StateNumber_t kInitialState = 1;

// Lookups go by class number, so the order must agree with the numbers in the header. The three
// classes with state machines come first, in the order of gDispatchers, and the others have state
// 0.
Escher_Extent_t gExtents[TZ_MAX_CLASS_NUMBERS] = {
    ESCHER_EXTENT(gZONE.nodes, gZONE.records, kInitialState),
    ESCHER_EXTENT(gEnabledZone.nodes, gEnabledZone.records, kInitialState),
    ESCHER_EXTENT(gDisabledZone.nodes, gDisabledZone.records, kInitialState),
    ESCHER_EXTENT(gSPEC.nodes, gSPEC.records, 0),
    ESCHER_EXTENT(gFeedFwSpec.nodes, gFeedFwSpec.records, 0),
    ESCHER_EXTENT(gVSENS.nodes, gVSENS.records, 0),
    ESCHER_EXTENT(gPIDSpec.nodes, gPIDSpec.records, 0),
    ESCHER_EXTENT(gAmi.nodes, gAmi.records, 0),
    ESCHER_EXTENT(gPID.nodes, gPID.records, 0),
    ESCHER_EXTENT(gKeepAlive.nodes, gKeepAlive.records, 0),
    ESCHER_EXTENT(gChannel.nodes, gChannel.records, 0),
    ESCHER_EXTENT(gProgram.nodes, gProgram.records, 0),
    ESCHER_EXTENT(gAVG.nodes, gAVG.records, 0),
    ESCHER_EXTENT(gXTERNAL.nodes, gXTERNAL.records, 0),
    ESCHER_EXTENT(gINTERN.nodes, gINTERN.records, 0),
    ESCHER_EXTENT(gEmpty.nodes, gEmpty.records, 0),
};
// A new class needs an entry here as well as in gExtents. If only the class count grows, the last
// pointer is null.
Escher_Extent_t* const gClassInfo[TZ_MAX_CLASS_NUMBERS] = {
    &gExtents[0], &gExtents[1], &gExtents[2],  &gExtents[3],  &gExtents[4],  &gExtents[5],  &gExtents[6],  &gExtents[7],
    &gExtents[8], &gExtents[9], &gExtents[10], &gExtents[11], &gExtents[12], &gExtents[13], &gExtents[14], &gExtents[15],
};

// The cast is not checked at run time, so this is valid only in actions of the zone's own state
// machine.
TZ_ZONE* zoneOf(Escher_iHandle_t self) { return static_cast<TZ_ZONE*>(self); }
TZ_EnabledZone* enabledOf(Escher_iHandle_t self) { return static_cast<TZ_EnabledZone*>(self); }

// Zone: 1 Init, 2 Enabled, 3 Disabled.
void zoneEnabled(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TZ_ZONE* zone = zoneOf(self);
  // A zone holds one part at a time, so the disabled part goes before the enabled one is made.
  if (zone->disabled != nullptr) TZ_delete(zone->disabled, TZ_DISABLEDZONE_CLASS_NUMBER);
  zone->disabled = nullptr;
  // The new part is sent no event here. It stays in state 1, neither ready nor timed, until the
  // first band event arrives.
  auto* part = TZ_create<TZ_EnabledZone>(TZ_ENABLEDZONE_CLASS_NUMBER);
  part->Channel = zone->Channel;
  part->ZoneType = zone->ZoneType;
  // The links run both ways: the part reports its progress through zone, and the zone finds the
  // part to delete it.
  part->zone = zone;
  zone->enabled = part;
}
void zoneDisabled(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TZ_ZONE* zone = zoneOf(self);
  if (zone->enabled != nullptr) {
    // The timer's event is addressed to the part, so it has to be cancelled before the part is
    // deleted. After a fault the pointer is already null and this is skipped.
    if (zone->enabled->NotReadyTimer != nullptr && !TIM_timer_cancel(zone->enabled->NotReadyTimer)) {
      TZ_MSTR_OutputString("TZ:timer_cancel failed", zone->Channel, 0.0);
    }
    TZ_delete(zone->enabled, TZ_ENABLEDZONE_CLASS_NUMBER);
    zone->enabled = nullptr;
  }
  // An existing disabled part is kept, so the zone never gets a second one.
  if (zone->disabled == nullptr) {
    auto* part = TZ_create<TZ_DisabledZone>(TZ_DISABLEDZONE_CLASS_NUMBER);
    part->Channel = zone->Channel;
    part->ZoneType = zone->ZoneType;
    part->zone = zone;
    zone->disabled = part;
    Escher_SendEvent(Escher_NewxtUMLEvent(part, &TZ_DisabledZoneevent1c));
  }
  zone->DebugState = -1;
}
// Rows are states and columns are event numbers; a cell holds the next state. Enable (0) in state
// 3 is entry 3 * 2 + 0 = 6, which is 2, so zoneEnabled runs. Ignoring a repeated enable in state 2
// keeps zoneEnabled from replacing a live part and losing its timer.
const std::uint16_t kZoneMatrix[] = {
    // enable              disable
    ESCHER_CANT_HAPPEN,   ESCHER_CANT_HAPPEN,    // no state
    2,                    3,                     // 1 Init
    ESCHER_EVENT_IGNORED, 3,                     // 2 Enabled
    2,                    ESCHER_EVENT_IGNORED,  // 3 Disabled
};
// Indexed by state, so the empty entries for 0 and 1 must stay. The action runs on entry to its
// state.
const Escher_StateAction_t kZoneActs[] = {nullptr, nullptr, zoneEnabled, zoneDisabled};
const Escher_StateMachine_t TZ_ZONE_StateMachine = {3, 2, kZoneMatrix, kZoneActs, nullptr, 0};
void TZ_ZONE_Dispatch(Escher_xtUMLEvent_t* event) { Escher_DispatchInstanceEvent(TZ_ZONE_StateMachine, event); }

// Enabled part: 1 created, 2 not ready, 3 ready, 4 faulted.
void partNotReady(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TZ_EnabledZone* part = enabledOf(self);
  part->ready = false;
  TZ_RUN_Ready(part->Channel, SYS_RUN_READY_NOT_READY_e, part->ZoneType);
  // Expiry sends the part its first event, which leads from state 2 to 4. Further outside-band
  // events are ignored in state 2, so they do not restart or extend the wait.
  part->NotReadyTimer =
      TIM_timer_start_seconds(Escher_NewxtUMLEvent(part, &TZ_EnabledZoneevent1c), TZ_NOT_READY_SECONDS);
  if (part->NotReadyTimer == nullptr) TZ_MSTR_OutputString("TZ:timer_start_seconds failed", part->Channel, 0.0);
  if (part->zone != nullptr) part->zone->DebugState = 3;
}
// Entered from state 1 when the zone is in band at once, or from state 2, where the transition
// action deals with the timer. That is why this action leaves the timer alone.
void partReady(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TZ_EnabledZone* part = enabledOf(self);
  part->ready = true;
  TZ_RUN_Ready(part->Channel, SYS_RUN_READY_RUN_READY_e, part->ZoneType);
  if (part->zone != nullptr) part->zone->DebugState = 4;
}
// One row for each zone type that has its own fault message. The two formats must be both set or
// both null, because only setpoint is tested before both are used. Each takes the channel as %d
// and then the temperature as %f.
struct FaultText {
  SYS_TZONE_t type;
  SYS_MSG_t message;
  const char* setpoint;  // null: no log lines
  const char* actual;
};
const FaultText kFaults[] = {
    {SYS_TZONE_INLET1_e, SYS_MSG_SAMPLE_LINE_TEMP_FAULT_e, "[%d]TZ:SAMPLE_LINE_TEMP_FAULT setpTemp=%f",
     "[%d]TZ:SAMPLE_LINE_TEMP_FAULT actTemp=%f\n"},
    {SYS_TZONE_INLET2_e, SYS_MSG_SAMPLE_LINE_TEMP_FAULT_e, nullptr, nullptr},
    {SYS_TZONE_COLUMN_e, SYS_MSG_COLUMN_TEMP_FAULT_e, "[%d]TZ:COLUMN_TEMP_FAULT setpTemp=%f",
     "[%d]TZ:COLUMN_TEMP_FAULT actTemp=%f\n"},
    {SYS_TZONE_INJECTOR_e, SYS_MSG_INJECTOR_TEMP_FAULT_e, "[%d]TZ:INJECTOR_TEMP_FAULT setpTemp=%f",
     "[%d]TZ:INJECTOR_TEMP_FAULT actTemp=%f\n"},
    {SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e, SYS_MSG_INJECTOR_COLUMN_TEMP_FAULT_e, nullptr, nullptr},
    {SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e, SYS_MSG_COLUMN_DETECTOR_TEMP_FAULT_e, nullptr, nullptr},
    {SYS_TZONE_COLUMN_REFERENCE_e, SYS_MSG_COLUMN_TEMP_FAULT_e, nullptr, nullptr},
};
// Entered only when the not-ready timer expires. It logs the temperatures, disables the zone and
// then reports the error to the run side.
void partFaulted(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TZ_EnabledZone* part = enabledOf(self);
  part->NotReadyTimer = nullptr;  // it has fired
  TZ_ZONE* zone = part->zone;
  if (zone == nullptr) return;
  // A zone type without a row in kFaults keeps message 0, but it is still disabled and reported.
  SYS_MSG_t message = static_cast<SYS_MSG_t>(0);
  for (const FaultText& f : kFaults) {
    if (f.type != zone->ZoneType) continue;
    message = f.message;
    if (f.setpoint != nullptr) {
      TZ_MSTR_OutputString(f.setpoint, zone->Channel, zone->PresentedSetpoint);
      TZ_MSTR_OutputString(f.actual, zone->Channel, zone->PresentedActual);
    }
  }
  // Disabling a zone ends in zoneDisabled, which deletes this part, so from here on only the zone
  // is used.
  TZ_ZONE_op_setEnabled(zone, false);
  TZ_RUN_Error(zone->Channel, message, zone->ZoneType);
  zone->DebugState = 5;
}
// Transition action from not ready to ready. Without it the timer would keep running and could
// fault the part in a later not-ready period.
void cancelNotReadyTimer(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  TZ_EnabledZone* part = enabledOf(self);
  if (part->NotReadyTimer != nullptr && !TIM_timer_cancel(part->NotReadyTimer)) {
    TZ_MSTR_OutputString("TZ:timer_cancel failed", part->Channel, 0.0);
  }
  part->NotReadyTimer = nullptr;
}
// The timer starts only on entry to state 2, so an expiry in state 1 is an error. State 3 ignores
// one, which covers an expiry already on its way when the zone came into band. State 4 has no way
// out: the zone has to be enabled again, which makes a new part.
const std::uint16_t kEnabledMatrix[] = {
    // timer expired       inside band                  outside band
    ESCHER_CANT_HAPPEN,   ESCHER_CANT_HAPPEN,          ESCHER_CANT_HAPPEN,    // no state
    ESCHER_CANT_HAPPEN,   3,                           2,                     // 1 created
    4,                    EscherTransition(1, 3),      ESCHER_EVENT_IGNORED,  // 2 not ready
    ESCHER_EVENT_IGNORED, ESCHER_EVENT_IGNORED,        2,                     // 3 ready
    ESCHER_CANT_HAPPEN,   ESCHER_EVENT_IGNORED,        ESCHER_EVENT_IGNORED,  // 4 faulted
};
const Escher_StateAction_t kEnabledActs[] = {nullptr, nullptr, partNotReady, partReady, partFaulted};
// The only transition action, selected by the 1 in EscherTransition(1, 3).
const Escher_StateAction_t kEnabledXacts[] = {cancelNotReadyTimer};
// Four states and three events, so the matrix needs 5 * 3 entries, counting the "no state" row.
// The last number is the count of transition actions.
const Escher_StateMachine_t TZ_EnabledZone_StateMachine = {4, 3, kEnabledMatrix, kEnabledActs, kEnabledXacts, 1};
void TZ_EnabledZone_Dispatch(Escher_xtUMLEvent_t* event) {
  Escher_DispatchInstanceEvent(TZ_EnabledZone_StateMachine, event);
}

// Disabled part: one state, one event, no effect.
const std::uint16_t kDisabledMatrix[] = {ESCHER_CANT_HAPPEN, 1};
const Escher_StateAction_t kDisabledActs[] = {nullptr, nullptr};
const Escher_StateMachine_t TZ_DisabledZone_StateMachine = {1, 1, kDisabledMatrix, kDisabledActs, nullptr, 0};
void TZ_DisabledZone_Dispatch(Escher_xtUMLEvent_t* event) {
  Escher_DispatchInstanceEvent(TZ_DisabledZone_StateMachine, event);
}

// One dispatcher for each class with a state machine, in the order of the first three extents.
const Escher_Dispatcher_t gDispatchers[TZ_STATE_MODELS] = {TZ_ZONE_Dispatch, TZ_EnabledZone_Dispatch,
                                                           TZ_DisabledZone_Dispatch};
const Escher_DomainDescriptor_t gDomain = {"TZ",         TZ_MAX_CLASS_NUMBERS, gClassInfo, TZ_STATE_MODELS,
                                           gDispatchers, TZ_execute_initialization};

// For classes expected to have one instance: returns the head of the active list, or null if it is
// empty. T must be the type that belongs to classNumber, as the cast is unchecked.
template <typename T>
T* single(Escher_ClassNumber_t classNumber) {
  Escher_Extent_t* extent = Escher_ClassExtent(TZ_DOMAIN_ID, classNumber);
  if (extent == nullptr || extent->active.head == nullptr) return nullptr;
  return static_cast<T*>(extent->active.head->object);
}

// The newest instance of the class that matches, or null.
template <typename T, typename Match>
T* first(Escher_ClassNumber_t classNumber, Match match) {
  // Without an extent the result is null, the same as for no match, so callers cannot tell the two
  // apart.
  Escher_Extent_t* extent = Escher_ClassExtent(TZ_DOMAIN_ID, classNumber);
  if (extent == nullptr) return nullptr;
  for (Escher_SetElement_s* node = extent->active.head; node != nullptr; node = node->next) {
    T* x = static_cast<T*>(node->object);
    if (match(x)) return x;
  }
  return nullptr;
}

}  // namespace

// The number is the event's column in its state matrix and counts from 0, while the names count
// from 1: TZ_EnabledZoneevent3c is column 2, outside band.
#define TZ_EVENT(cls, name, number) const Escher_xtUMLEventConstant_t name = {TZ_DOMAIN_ID, cls, number, 0}
TZ_EVENT(TZ_ZONE_CLASS_NUMBER, TZ_ZONEevent1c, 0);
TZ_EVENT(TZ_ZONE_CLASS_NUMBER, TZ_ZONEevent2c, 1);
TZ_EVENT(TZ_ENABLEDZONE_CLASS_NUMBER, TZ_EnabledZoneevent1c, 0);
TZ_EVENT(TZ_ENABLEDZONE_CLASS_NUMBER, TZ_EnabledZoneevent2c, 1);
TZ_EVENT(TZ_ENABLEDZONE_CLASS_NUMBER, TZ_EnabledZoneevent3c, 2);
TZ_EVENT(TZ_DISABLEDZONE_CLASS_NUMBER, TZ_DisabledZoneevent1c, 0);
#undef TZ_EVENT

// The lookups below reach the extents through TZ_DOMAIN_ID, so they depend on this registration.
void TZ_RegisterDomain() { Escher_RegisterDomain(TZ_DOMAIN_ID, &gDomain); }

// Named in the descriptor as the domain's initialisation; it creates no instances, so zones come
// from later calls.
void TZ_execute_initialization() {}

// The class number must be that of the instance, since a void pointer carries no type. Links held
// by other instances are not cleared here; the caller does that, as zoneDisabled does with
// zone->enabled.
void TZ_delete(void* instance, Escher_ClassNumber_t classNumber) {
  Escher_DeleteInstance(static_cast<Escher_iHandle_t>(instance), TZ_DOMAIN_ID, classNumber);
}

// Channel and zone type together form the key, and the result is null if there is no such zone.
TZ_ZONE* TZ_findZone(i_t channel, i_t zoneType) {
  return first<TZ_ZONE>(TZ_ZONE_CLASS_NUMBER, [&](const TZ_ZONE* z) { return z->Channel == channel && z->ZoneType == zoneType; });
}
// Specifications are found by zone type alone, so channels share them.
TZ_SPEC* TZ_findSpec(i_t zoneType) {
  return first<TZ_SPEC>(TZ_SPEC_CLASS_NUMBER, [&](const TZ_SPEC* s) { return s->ZoneType == zoneType; });
}
TZ_VSENS* TZ_findVSENS(i_t channel, i_t zone) {
  return first<TZ_VSENS>(TZ_VSENS_CLASS_NUMBER, [&](const TZ_VSENS* v) { return v->Channel == channel && v->Zone == zone; });
}
TZ_Channel* TZ_findChannel(i_t channel) {
  return first<TZ_Channel>(TZ_CHANNEL_CLASS_NUMBER, [&](const TZ_Channel* c) { return c->Channel == channel; });
}
TZ_IOCKeepAlive* TZ_keepAlive() { return single<TZ_IOCKeepAlive>(TZ_IOCKEEPALIVE_CLASS_NUMBER); }

i_t TZ_clampToInt(r_t value) {
  // NaN must be caught first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(value)) return 0;
  const r_t t = std::trunc(value);
  // The limits are tested before the cast because converting an out-of-range value is undefined.
  // 3e9 gives 2147483647, and -2.9 is truncated to -2.
  if (t <= static_cast<r_t>(INT32_MIN)) return INT32_MIN;
  if (t >= static_cast<r_t>(INT32_MAX)) return INT32_MAX;
  return static_cast<i_t>(t);
}
