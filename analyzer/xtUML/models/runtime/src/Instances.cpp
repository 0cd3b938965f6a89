#include "EscherInstances.h"

#include <cstring>

#include "EscherDomains.h"
#include "EscherThreads.h"
#include "GrownBlocks.h"
#include "xtUMLMain.h"

namespace {

struct InstanceLock {
  InstanceLock() { Escher_mutex_lock(SEMAPHORE_FLAVOR_INSTANCE); }
  ~InstanceLock() { Escher_mutex_unlock(SEMAPHORE_FLAVOR_INSTANCE); }
};

// Adds ten zeroed records (and their nodes) to an empty free list. Called under flavour 4;
// stops the program when the pool cannot grow.
void growPool(Escher_Extent_t* extent, Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber) {
  const unsigned added = ESCHER_INSTANCE_POOL_GROWTH;
  void* nodes = nullptr;
  void* records = nullptr;
  if (extent->population + added <= 0xFFFFu) {  // the population is a 16-bit count
    UserObjectPoolAllocateCallout(domain, classNumber, extent->population, added);
    nodes = escher_detail::growBlock(added * sizeof(Escher_SetElement_s));
    records = escher_detail::growBlock(added * static_cast<std::size_t>(extent->size));
  }
  if (nodes == nullptr || records == nullptr) {
    Escher_mutex_unlock(SEMAPHORE_FLAVOR_INSTANCE);
    UserObjectPoolEmptyCalloutf(domain, classNumber);
  }
  extent->population = static_cast<Escher_InstanceIndex_t>(extent->population + added);
  auto* chain = static_cast<Escher_SetElement_s*>(nodes);
  extent->inactive.head = Escher_SetInsertBlock(chain, static_cast<char*>(records), extent->size, added);
  extent->inactive_tail = &chain[added - 1];
}

}  // namespace

void Escher_ClassFactoryInit(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber) {
  Escher_Extent_t* extent = Escher_ClassExtent(domain, classNumber);
  if (extent == nullptr) return;
  InstanceLock lock;
  extent->active.head = nullptr;
  extent->population = extent->static_population;
  if (extent->static_population > 0) {
    std::memset(extent->pool, 0, static_cast<std::size_t>(extent->size) * extent->static_population);
  }
  extent->inactive.head =
      Escher_SetInsertBlock(extent->container, extent->pool, extent->size, extent->static_population);
  extent->inactive_tail = extent->static_population > 0 ? &extent->container[extent->static_population - 1] : nullptr;
}

Escher_iHandle_t Escher_CreateInstance(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber) {
  Escher_Extent_t* extent = Escher_ClassExtent(domain, classNumber);
  if (extent == nullptr) UserObjectPoolEmptyCalloutf(domain, classNumber);  // a class without instances
  InstanceLock lock;
  if (extent->inactive.head == nullptr) growPool(extent, domain, classNumber);
  Escher_SetElement_s* node = extent->inactive.head;
  extent->inactive.head = node->next;
  if (extent->inactive.head == nullptr) extent->inactive_tail = nullptr;
  auto* instance = static_cast<Escher_iHandle_t>(node->object);
  if (extent->initial_state != 0) {
    instance->current_state = extent->initial_state;
    ++instance->generation;
  }
  node->next = extent->active.head;
  extent->active.head = node;
  return instance;
}

void Escher_DeleteInstance(Escher_iHandle_t instance, Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber) {
  if (instance == nullptr) return;
  Escher_Extent_t* extent = Escher_ClassExtent(domain, classNumber);
  if (extent == nullptr) return;
  InstanceLock lock;
  Escher_SetElement_s* node = nullptr;
  for (Escher_SetElement_s** link = &extent->active.head; *link != nullptr; link = &(*link)->next) {
    if ((*link)->object == instance) {
      node = *link;
      *link = node->next;
      break;
    }
  }
  if (node == nullptr) return;  // not live: deleted before, or of another class
  const bool hasStateMachine = extent->initial_state != 0;  // only its records begin with the base
  const Escher_Generation_t generation = hasStateMachine ? instance->generation : 0;
  std::memset(instance, 0, extent->size);
  if (hasStateMachine) {
    instance->current_state = ESCHER_DELETED_STATE;
    // An event still queued for this instance no longer matches the record, even once a new
    // instance reuses it.
    instance->generation = static_cast<Escher_Generation_t>(generation + 1);
  }
  // Freed records join the tail, so the record reused next is the one freed longest ago.
  node->next = nullptr;
  if (extent->inactive_tail != nullptr) {
    extent->inactive_tail->next = node;
  } else {
    extent->inactive.head = node;
  }
  extent->inactive_tail = node;
}
