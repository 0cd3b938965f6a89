#pragma once
// Instances: one extent per class, holding the live instances and a free list of records that
// grows ten at a time.
#include "EscherSets.h"

struct Escher_Extent_t {
  Escher_ObjectSet_s active;     // live instances, newest first
  Escher_ObjectSet_s inactive;   // free records; taken from the head, freed ones join at the tail
  Escher_SetElement_s* container;                 // the class's static nodes
  char* pool;                                     // the class's static records
  Escher_ClassSize_t size;                        // bytes per record
  Escher_StateNumber_t initial_state;             // 0: no instance state machine
  Escher_InstanceIndex_t population;              // records owned so far
  Escher_InstanceIndex_t static_population;       // records in `pool`
  Escher_SetElement_s* inactive_tail;
};

// Extent of a class from its static node and record arrays (of equal length):
//   static Escher_SetElement_s X_container[10]; static X X_instances[10];
//   Escher_Extent_t X_extent = ESCHER_EXTENT(X_container, X_instances, 1);
#define ESCHER_EXTENT(nodes, records, initialState)                                              \
  Escher_Extent_t {                                                                              \
    {nullptr}, {nullptr}, (nodes), reinterpret_cast<char*>(records),                             \
        static_cast<Escher_ClassSize_t>(sizeof((records)[0])), (initialState),                   \
        static_cast<Escher_InstanceIndex_t>(sizeof(records) / sizeof((records)[0])),             \
        static_cast<Escher_InstanceIndex_t>(sizeof(records) / sizeof((records)[0])), nullptr     \
  }

constexpr unsigned ESCHER_INSTANCE_POOL_GROWTH = 10;

// Empties the active set and chains the static records into the free list.
void Escher_ClassFactoryInit(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber);
// A zeroed record (its state set to the class's initial state), at the head of the active set.
// Never null: the program stops with exit status 1 when the pool cannot grow.
Escher_iHandle_t Escher_CreateInstance(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber);
// Zeroes the record, marks it deleted (state 255) and frees it. Null, or an instance that is not
// live, is ignored.
void Escher_DeleteInstance(Escher_iHandle_t instance, Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber);
