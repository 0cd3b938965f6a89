#pragma once
// Sets of instances: singly linked chains of nodes taken from one free list that grows ten at a time.
// Insert pushes at the head, so a set iterates in the reverse order of insertion.
#include "EscherTypes.h"

struct Escher_SetElement_s {
  Escher_SetElement_s* next;
  void* object;
};
struct Escher_ObjectSet_s {
  Escher_SetElement_s* head;
};
struct Escher_Iterator_s {
  Escher_SetElement_s* cursor;  // the next node to visit
};

constexpr unsigned ESCHER_SYS_MAX_SET_NODES = 310;
constexpr unsigned ESCHER_SET_NODE_GROWTH = 10;

// Links the first n static nodes (at most ESCHER_SYS_MAX_SET_NODES) into the free list.
void Escher_SetFactoryInit(unsigned n);

void Escher_SetInsertElement(Escher_ObjectSet_s* set, void* instance);
// Removes the first node holding the instance; a set without it is left unchanged.
void Escher_SetRemoveElement(Escher_ObjectSet_s* set, const void* instance);
// Unlinks the node without freeing it; null when the set does not hold the instance.
Escher_SetElement_s* Escher_SetRemoveNode(Escher_ObjectSet_s* set, const void* instance);
// Chains count records (size bytes apart) through count nodes: node i holds record i. Null for count 0.
Escher_SetElement_s* Escher_SetInsertBlock(Escher_SetElement_s* nodes, char* records, Escher_ClassSize_t size,
                                           Escher_InstanceIndex_t count);
void Escher_ClearSet(Escher_ObjectSet_s* set);
// Clears `to`, then inserts every element of `from` in its order (so the copy iterates reversed).
void Escher_CopySet(Escher_ObjectSet_s* to, const Escher_ObjectSet_s* from);
// Non-null when the set holds the instance; a null instance counts as contained.
const void* Escher_SetContains(const Escher_ObjectSet_s* set, const void* instance);
Escher_size_t Escher_SetCardinality(const Escher_ObjectSet_s* set);

inline void Escher_IteratorReset(Escher_Iterator_s* it, const Escher_ObjectSet_s* set) { it->cursor = set->head; }
// The cursor's object and advances; null at the end.
void* Escher_IteratorNext(Escher_Iterator_s* it);

// Nodes added to the free list since start.
unsigned Escher_SetNodeGrowth();
