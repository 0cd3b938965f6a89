#pragma once
// Events: a pool of fixed-size slots that grows ten at a time, and the two queues of the model thread
// (events an instance sends to itself are taken first).
#include <cstddef>

#include "EscherTypes.h"

struct Escher_xtUMLevent_s {
  Escher_xtUMLevent_s* next;          // queue or free-list link
  Escher_iHandle_t object_instance;   // target; may be null
  Escher_DomainNumber_t destination_domain_number;
  Escher_ClassNumber_t destination_object_number;
  Escher_EventNumber_t event_number;
  Escher_EventFlags_t event_flags;    // copied, never interpreted
  Escher_Generation_t instance_generation;  // the target's generation when the event was made
};
typedef Escher_xtUMLevent_s Escher_xtUMLEvent_t;

// One slot holds any event of any domain: the header followed by the event's parameters.
// A domain's event type is a struct that begins with the header; check it with ESCHER_EVENT_FITS.
constexpr std::size_t ESCHER_EVENT_SLOT_SIZE = 64;
union Escher_systemxtUMLevents_t {
  Escher_xtUMLEvent_t header;
  std::max_align_t align;
  unsigned char bytes[ESCHER_EVENT_SLOT_SIZE];
};
#define ESCHER_EVENT_FITS(EventType)                                                   \
  static_assert(sizeof(EventType) <= sizeof(Escher_systemxtUMLevents_t),               \
                #EventType " does not fit an event slot")

// Generated per event, named <DOM>_<CLASS>event<N>c; events are made from it.
struct Escher_xtUMLEventConstant_t {
  Escher_DomainNumber_t destination_domain_number;
  Escher_ClassNumber_t destination_object_number;
  Escher_EventNumber_t event_number;
  Escher_EventFlags_t event_flags;
};

constexpr unsigned ESCHER_SYS_MAX_XTUML_EVENTS = 164;  // static slots
constexpr unsigned ESCHER_EVENT_POOL_GROWTH = 10;

// A free slot (the pool grows by ten slots when none is free). Never null: the program stops when
// the pool cannot grow.
Escher_xtUMLEvent_t* Escher_AllocatextUMLEvent();
// A new event with its header from the constant and the given target (whose generation it notes);
// the caller fills the parameters.
Escher_xtUMLEvent_t* Escher_NewxtUMLEvent(void* target, const Escher_xtUMLEventConstant_t* constant);
// Replaces destination domain, class, event number and flags.
Escher_xtUMLEvent_t* Escher_ModifyxtUMLEvent(Escher_xtUMLEvent_t* event, const Escher_xtUMLEventConstant_t* constant);
// Back to the free list.
void Escher_DeletextUMLEvent(Escher_xtUMLEvent_t* event);

// The event now belongs to the queue; the dispatch loop frees it after dispatching.
void Escher_SendEvent(Escher_xtUMLEvent_t* event);
void Escher_SendSelfEvent(Escher_xtUMLEvent_t* event);

// Next event or null. An empty non-self queue runs UserNonSelfEventQueueEmptyCalloutf (the idle wait).
Escher_xtUMLEvent_t* DequeueOoaSelfEvent(int thread);
Escher_xtUMLEvent_t* DequeueOoaNonSelfEvent(int thread);

// Slots added to the pool since start (0 while the static slots suffice).
unsigned Escher_EventPoolGrowth();
