// Domain 8's classes, their pools and links, and the PeriodicSim state machine.
#include "IOCSH_emulator.h"

#include <vector>

namespace {

// Does nothing and fills this state's place in the action table; no entry of the matrix leads to
// Initializing.
void periodicInitializing(Escher_iHandle_t, const Escher_xtUMLEvent_t*) {}
// Runs once for a handled tick and produces one record. The handle is the PeriodicSim instance
// itself, hence the cast.
void periodicRunning(Escher_iHandle_t self, const Escher_xtUMLEvent_t*) {
  IOCSH_emulator_ProduceRecord(reinterpret_cast<IOCSH_emulator_PeriodicSim*>(self));
}

// Gives the next state by current state, with one entry a row because tick is the single event.
// Running leads back to itself, so its action runs again at the next tick.
const std::uint16_t IOCSH_emulator_PeriodicSim_StateEventMatrix[] = {
    // tick
    ESCHER_EVENT_IGNORED,                 // no state
    IOCSH_emulator_PeriodicSim_Running,   // Initializing
    IOCSH_emulator_PeriodicSim_Running,   // Running
};
// Indexed by state number in the same order as the matrix rows; the null stands in the place of
// "no state". A new state needs an entry in both tables.
const Escher_StateAction_t IOCSH_emulator_PeriodicSim_acts[] = {nullptr, periodicInitializing, periodicRunning};
// The 2 and the 1 agree with the two states and the one event of the tables above and have to
// change with them.
const Escher_StateMachine_t IOCSH_emulator_PeriodicSim_StateMachine = {
    2, 1, IOCSH_emulator_PeriodicSim_StateEventMatrix, IOCSH_emulator_PeriodicSim_acts, nullptr, 0};
void IOCSH_emulator_PeriodicSim_Dispatch(Escher_xtUMLEvent_t* event) {
  Escher_DispatchInstanceEvent(IOCSH_emulator_PeriodicSim_StateMachine, event);
}

// Fixed pools: a class has as many set elements as instances, so the two array lengths must be
// changed together.
Escher_SetElement_s PeriodicSim_container[1];
IOCSH_emulator_PeriodicSim PeriodicSim_instances[1];
Escher_SetElement_s MainboardSim_container[1];
IOCSH_emulator_MainboardSim MainboardSim_instances[1];
Escher_SetElement_s ChannelSignalSim_container[IOCSH_emulator_CHANNELS];
IOCSH_emulator_ChannelSignalSim ChannelSignalSim_instances[IOCSH_emulator_CHANNELS];
Escher_SetElement_s PressureSim_container[IOCSH_emulator_CHANNELS];
IOCSH_emulator_PressureSim PressureSim_instances[IOCSH_emulator_CHANNELS];
// Two zones a channel, injector and column (R2), plus the one linked to the mainboard (R3).
Escher_SetElement_s TemperatureSim_container[2 * IOCSH_emulator_CHANNELS + 1];
IOCSH_emulator_TemperatureSim TemperatureSim_instances[2 * IOCSH_emulator_CHANNELS + 1];
Escher_SetElement_s TCDSim_container[IOCSH_emulator_CHANNELS];
IOCSH_emulator_TCDSim TCDSim_instances[IOCSH_emulator_CHANNELS];
Escher_SetElement_s ChannelPresenceSim_container[1];
IOCSH_emulator_ChannelPresenceSim ChannelPresenceSim_instances[1];

// PeriodicSim is the one class here with a state machine, so its extent names a starting state
// where the others pass 0.
Escher_Extent_t PeriodicSim_extent =
    ESCHER_EXTENT(PeriodicSim_container, PeriodicSim_instances, IOCSH_emulator_PeriodicSim_Initializing);
Escher_Extent_t MainboardSim_extent = ESCHER_EXTENT(MainboardSim_container, MainboardSim_instances, 0);
Escher_Extent_t ChannelSignalSim_extent = ESCHER_EXTENT(ChannelSignalSim_container, ChannelSignalSim_instances, 0);
Escher_Extent_t PressureSim_extent = ESCHER_EXTENT(PressureSim_container, PressureSim_instances, 0);
Escher_Extent_t TemperatureSim_extent = ESCHER_EXTENT(TemperatureSim_container, TemperatureSim_instances, 0);
Escher_Extent_t TCDSim_extent = ESCHER_EXTENT(TCDSim_container, TCDSim_instances, 0);
Escher_Extent_t ChannelPresenceSim_extent =
    ESCHER_EXTENT(ChannelPresenceSim_container, ChannelPresenceSim_instances, 0);

// The order must follow the class numbers: Depopulate uses the same index to pick an extent and to
// name the class to Escher_DeleteInstance.
Escher_Extent_t* const IOCSH_emulator_class_info[IOCSH_emulator_CLASS_COUNT] = {
    &PeriodicSim_extent, &MainboardSim_extent, &ChannelSignalSim_extent, &PressureSim_extent,
    &TemperatureSim_extent, &TCDSim_extent, &ChannelPresenceSim_extent};
const Escher_Dispatcher_t IOCSH_emulator_EventDispatcher[] = {IOCSH_emulator_PeriodicSim_Dispatch};

// Population happens in iocProtoInit, which the hardware domain's start-up calls before this turn.
void IOCSH_emulator_execute_initialization() {}

const Escher_DomainDescriptor_t gDomain = {"IOCSH_emulator", IOCSH_emulator_CLASS_COUNT, IOCSH_emulator_class_info,
                                           1, IOCSH_emulator_EventDispatcher, IOCSH_emulator_execute_initialization};

// Returns null for an empty extent. The cast is unchecked, so T must be the class whose pool the
// extent describes.
template <typename T>
T* first(const Escher_Extent_t& extent) {
  return extent.active.head != nullptr ? static_cast<T*>(extent.active.head->object) : nullptr;
}

// Reports a null end under the link's name and returns false; the link functions then return with
// both instances unchanged.
bool present(const void* a, const void* b, const char* keyletters, const char* link) {
  if (a != nullptr && b != nullptr) return true;
  UserEmptyHandleDetectedCalloutf(keyletters, link);
  return false;
}

}  // namespace

const Escher_xtUMLEventConstant_t IOCSH_emulator_PeriodicSimevent0c = {
    IOCSH_emulator_DOMAIN_ID, IOCSH_emulator_PeriodicSim_CLASS, IOCSH_emulator_PeriodicSim_Tick, 0};

// Registration hands over the address of gDomain, which has static storage; unregistering puts
// null under the same domain number.
void IOCSH_emulator_RegisterDomain() { Escher_RegisterDomain(IOCSH_emulator_DOMAIN_ID, &gDomain); }
void IOCSH_emulator_UnregisterDomain() { Escher_RegisterDomain(IOCSH_emulator_DOMAIN_ID, nullptr); }

// Sets the pointers at both ends, so the pair can be followed in either direction.
void IOCSH_emulator_PressureSim_R1_Link_simulation_for(IOCSH_emulator_ChannelSignalSim* part,
                                                       IOCSH_emulator_PressureSim* form) {
  if (!present(part, form, "PressureSim", "IOCSH_emulator_PressureSim_R1_Link_simulation_for")) return;
  part->PressureSim_R1 = form;
  form->ChannelSignalSim_R1 = part;
}

// Zone picks the channel's field, so it must be set before linking. A zone other than the injector
// is stored as the column.
void IOCSH_emulator_TemperatureSim_R2_Link(IOCSH_emulator_ChannelSignalSim* part, IOCSH_emulator_TemperatureSim* form) {
  if (!present(part, form, "TemperatureSim", "IOCSH_emulator_TemperatureSim_R2_Link")) return;
  (form->Zone == IOCSH_emulator_ZONE_INJECTOR ? part->InjectorSim_R2 : part->ColumnSim_R2) = form;
  form->ChannelSignalSim_R2 = part;
}

void IOCSH_emulator_TemperatureSim_R3_Link(IOCSH_emulator_MainboardSim* part, IOCSH_emulator_TemperatureSim* form) {
  if (!present(part, form, "TemperatureSim", "IOCSH_emulator_TemperatureSim_R3_Link")) return;
  part->TemperatureSim_R3 = form;
  form->MainboardSim_R3 = part;
}

void IOCSH_emulator_TCDSim_R4_Link_simulation_for(IOCSH_emulator_ChannelSignalSim* part, IOCSH_emulator_TCDSim* form) {
  if (!present(part, form, "TCDSim", "IOCSH_emulator_TCDSim_R4_Link_simulation_for")) return;
  part->TCDSim_R4 = form;
  form->ChannelSignalSim_R4 = part;
}

// Null until an instance has been created, and again after Depopulate.
IOCSH_emulator_PeriodicSim* IOCSH_emulator_periodic() { return first<IOCSH_emulator_PeriodicSim>(PeriodicSim_extent); }
IOCSH_emulator_MainboardSim* IOCSH_emulator_mainboard() {
  return first<IOCSH_emulator_MainboardSim>(MainboardSim_extent);
}
IOCSH_emulator_ChannelPresenceSim* IOCSH_emulator_presence() {
  return first<IOCSH_emulator_ChannelPresenceSim>(ChannelPresenceSim_extent);
}

// Searches by the Channel value and not by place in the pool, so creation order does not matter;
// an unknown channel gives null.
IOCSH_emulator_ChannelSignalSim* IOCSH_emulator_channel(i_t channel) {
  for (Escher_SetElement_s* node = ChannelSignalSim_extent.active.head; node != nullptr; node = node->next) {
    auto* sim = static_cast<IOCSH_emulator_ChannelSignalSim*>(node->object);
    if (sim->Channel == channel) return sim;
  }
  return nullptr;
}

void IOCSH_emulator_Depopulate() {
  for (Escher_ClassNumber_t c = 0; c < IOCSH_emulator_CLASS_COUNT; ++c) {
    // Stopped before the PeriodicSim instance is deleted, because the tick events are addressed to
    // that instance.
    if (c == IOCSH_emulator_PeriodicSim_CLASS) IOCSH_emulator_StopTimer();
    // The handles are copied first, because deleting an instance takes its node off the active
    // list, and a walk along that list would lose its way.
    std::vector<void*> instances;
    for (Escher_SetElement_s* node = IOCSH_emulator_class_info[c]->active.head; node != nullptr; node = node->next)
      instances.push_back(node->object);
    for (void* instance : instances)
      Escher_DeleteInstance(static_cast<Escher_iHandle_t>(instance), IOCSH_emulator_DOMAIN_ID, c);
  }
}
