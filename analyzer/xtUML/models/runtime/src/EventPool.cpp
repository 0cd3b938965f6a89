/*
 * Supplies event records from a fixed pool that can grow, and carries them through two first-in,
 * first-out queues, one for self events and one for the rest. A record is allocated, filled, sent,
 * dequeued and finally given back with Escher_DeletextUMLEvent. The same next field links it in
 * the free list and in a queue, so it may be in only one of them at a time. The free list and the
 * two queues have separate locks, and initEventPool must run before the first allocation from the
 * static pool.
 */
#include "EscherEvents.h"

#include "EscherThreads.h"
#include "GrownBlocks.h"
#include "ModelTrace.h"
#include "xtUMLMain.h"

namespace {

Escher_systemxtUMLevents_t Escher_xtUML_event_pool[ESCHER_SYS_MAX_XTUML_EVENTS];
Escher_xtUMLEvent_t* gFreeEvents = nullptr;
// Events added by growth since the last initEventPool; guarded by the free-list lock.
unsigned gEventsAdded = 0;

// Head and tail are both null when the queue is empty; append tests only the tail, so detachHead
// must clear it with the last event.
struct xtUMLEventQueue_t {
  Escher_xtUMLEvent_t* head;
  Escher_xtUMLEvent_t* tail;
};
// One model thread: one queue of each kind.
xtUMLEventQueue_t gNonSelfQueue = {nullptr, nullptr};
xtUMLEventQueue_t gSelfQueue = {nullptr, nullptr};

void append(xtUMLEventQueue_t& queue, Escher_xtUMLEvent_t* event) {
  event->next = nullptr;
  if (queue.tail != nullptr) {
    queue.tail->next = event;
  } else {
    queue.head = event;
  }
  queue.tail = event;
}

Escher_xtUMLEvent_t* detachHead(xtUMLEventQueue_t& queue) {
  Escher_xtUMLEvent_t* event = queue.head;
  if (event != nullptr) {
    queue.head = event->next;
    if (queue.head == nullptr) queue.tail = nullptr;
    event->next = nullptr;
  }
  return event;
}

}  // namespace

namespace escher_detail {

void initEventPool() {
  Escher_mutex_lock(SEMAPHORE_FLAVOR_FREELIST);
  gFreeEvents = nullptr;
  // Pushing from the last slot down leaves slot 0 at the head: three slots are pushed as 2, 1, 0
  // and handed out as 0, 1, 2. The test precedes the decrement, so the unsigned index ends the
  // loop correctly at zero.
  for (unsigned i = ESCHER_SYS_MAX_XTUML_EVENTS; i-- > 0;) {
    Escher_xtUMLEvent_t* slot = &Escher_xtUML_event_pool[i].header;
    slot->next = gFreeEvents;
    gFreeEvents = slot;
  }
  gEventsAdded = 0;
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_FREELIST);
  Escher_mutex_lock(SEMAPHORE_FLAVOR_IQUEUE);
  gNonSelfQueue = {nullptr, nullptr};
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_IQUEUE);
  Escher_mutex_lock(SEMAPHORE_FLAVOR_SQUEUE);
  gSelfQueue = {nullptr, nullptr};
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_SQUEUE);
}

}  // namespace escher_detail

// Only next is reset here. A reused record still holds its former target, numbers and data, so the
// caller must fill in what it needs.
Escher_xtUMLEvent_t* Escher_AllocatextUMLEvent() {
  Escher_mutex_lock(SEMAPHORE_FLAVOR_FREELIST);
  if (gFreeEvents == nullptr) {
    auto* slots = static_cast<Escher_systemxtUMLevents_t*>(
        escher_detail::growBlock(ESCHER_EVENT_POOL_GROWTH * sizeof(Escher_systemxtUMLevents_t)));
    if (slots == nullptr) {
      // The callout runs without the free-list lock.
      Escher_mutex_unlock(SEMAPHORE_FLAVOR_FREELIST);
      UserEventFreeListEmptyCalloutf();
    }
    for (unsigned i = 0; i < ESCHER_EVENT_POOL_GROWTH; ++i) {
      slots[i].header.next = (i + 1 < ESCHER_EVENT_POOL_GROWTH) ? &slots[i + 1].header : nullptr;
    }
    // The list was empty, so replacing its head loses no records.
    gFreeEvents = &slots[0].header;
    gEventsAdded += ESCHER_EVENT_POOL_GROWTH;
    XtUmlAllocateTrace(XTUML_ALLOC_EVENTS, 0, 0, gEventsAdded);
  }
  Escher_xtUMLEvent_t* event = gFreeEvents;
  gFreeEvents = event->next;
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_FREELIST);
  event->next = nullptr;
  return event;
}

Escher_xtUMLEvent_t* Escher_NewxtUMLEvent(void* target, const Escher_xtUMLEventConstant_t* constant) {
  Escher_xtUMLEvent_t* event = Escher_AllocatextUMLEvent();
  event->object_instance = static_cast<Escher_iHandle_t>(target);
  // The generation is copied now so that dispatch can later tell whether the record was deleted or
  // reused while the event waited. Without a target there is nothing to compare, and 0 is stored.
  event->instance_generation = target != nullptr ? event->object_instance->generation : 0;
  return Escher_ModifyxtUMLEvent(event, constant);
}

// Overwrites the numbers and flags only; the target and its generation stay as they were.
Escher_xtUMLEvent_t* Escher_ModifyxtUMLEvent(Escher_xtUMLEvent_t* event, const Escher_xtUMLEventConstant_t* constant) {
  event->destination_domain_number = constant->destination_domain_number;
  event->destination_object_number = constant->destination_object_number;
  event->event_number = constant->event_number;
  event->event_flags = constant->event_flags;
  return event;
}

// The record goes to the head of the free list and is the next one handed out. It must already be
// off its queue, because linking it here overwrites next.
void Escher_DeletextUMLEvent(Escher_xtUMLEvent_t* event) {
  if (event == nullptr) return;
  Escher_mutex_lock(SEMAPHORE_FLAVOR_FREELIST);
  event->next = gFreeEvents;
  gFreeEvents = event;
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_FREELIST);
}

void Escher_SendEvent(Escher_xtUMLEvent_t* event) {
  Escher_mutex_lock(SEMAPHORE_FLAVOR_IQUEUE);
  append(gNonSelfQueue, event);
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_IQUEUE);
  // The wake follows the append, so a model thread that wakes finds the event. If nobody is
  // waiting, the wake is remembered for the next wait.
  Escher_nonbusy_wake(0);
}

void Escher_SendSelfEvent(Escher_xtUMLEvent_t* event) {
  Escher_mutex_lock(SEMAPHORE_FLAVOR_SQUEUE);
  append(gSelfQueue, event);
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_SQUEUE);
  Escher_nonbusy_wake(0);
}

Escher_xtUMLEvent_t* DequeueOoaSelfEvent(int /*thread*/) {
  Escher_mutex_lock(SEMAPHORE_FLAVOR_SQUEUE);
  Escher_xtUMLEvent_t* event = detachHead(gSelfQueue);
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_SQUEUE);
  return event;
}

Escher_xtUMLEvent_t* DequeueOoaNonSelfEvent(int /*thread*/) {
  Escher_mutex_lock(SEMAPHORE_FLAVOR_IQUEUE);
  Escher_xtUMLEvent_t* event = detachHead(gNonSelfQueue);
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_IQUEUE);
  // Called after the lock is released, so the callout may itself send an event.
  if (event == nullptr) UserNonSelfEventQueueEmptyCalloutf();
  return event;
}

unsigned Escher_EventPoolGrowth() {
  Escher_mutex_lock(SEMAPHORE_FLAVOR_FREELIST);
  unsigned added = gEventsAdded;
  Escher_mutex_unlock(SEMAPHORE_FLAVOR_FREELIST);
  return added;
}
