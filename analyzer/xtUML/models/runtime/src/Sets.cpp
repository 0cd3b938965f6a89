/*
 * Implements instance sets as singly linked lists whose nodes come from one shared free list. A
 * set holds pointers to instances and never frees the instances themselves. Changes to the free
 * list happen under the instance lock, which is also used for class extents, while the reading
 * functions take no lock. Insertion does not look for duplicates, so an instance can be in a set
 * twice. Escher_SetFactoryInit must fill the free list before the static nodes can be used.
 */
#include "EscherSets.h"

#include "EscherThreads.h"
#include "GrownBlocks.h"
#include "xtUMLMain.h"

namespace {

Escher_SetElement_s node1s[ESCHER_SYS_MAX_SET_NODES];
Escher_SetElement_s* node1_FreeList = nullptr;

// The mutex is not recursive, so a function holding this lock must not call another that takes it.
struct InstanceLock {
  InstanceLock() { Escher_mutex_lock(SEMAPHORE_FLAVOR_INSTANCE); }
  ~InstanceLock() { Escher_mutex_unlock(SEMAPHORE_FLAVOR_INSTANCE); }
};

// Takes a free node, growing the free list by ten when it is empty. Called under flavour 4.
Escher_SetElement_s* takeFreeNode() {
  if (node1_FreeList == nullptr) {
    UserNodeListAllocateCallout(ESCHER_SET_NODE_GROWTH);
    auto* nodes = static_cast<Escher_SetElement_s*>(
        escher_detail::growBlock(ESCHER_SET_NODE_GROWTH * sizeof(Escher_SetElement_s)));
    if (nodes == nullptr) {
      Escher_mutex_unlock(SEMAPHORE_FLAVOR_INSTANCE);
      UserNodeListEmptyCalloutf();
    }
    // The last node needs no assignment: grown blocks are zeroed, so its next is already null.
    for (unsigned i = 0; i + 1 < ESCHER_SET_NODE_GROWTH; ++i) nodes[i].next = &nodes[i + 1];
    node1_FreeList = nodes;
  }
  Escher_SetElement_s* node = node1_FreeList;
  node1_FreeList = node->next;
  return node;
}

// Unlinks the first node holding the instance; null when there is none. Called under flavour 4.
Escher_SetElement_s* unlinkNode(Escher_ObjectSet_s* set, const void* instance) {
  for (Escher_SetElement_s** link = &set->head; *link != nullptr; link = &(*link)->next) {
    if ((*link)->object == instance) {
      Escher_SetElement_s* node = *link;
      *link = node->next;
      node->next = nullptr;
      return node;
    }
  }
  return nullptr;
}

}  // namespace

void Escher_SetFactoryInit(unsigned n) {
  InstanceLock lock;
  // The static array is the upper bound; later demand is met by growth.
  if (n > ESCHER_SYS_MAX_SET_NODES) n = ESCHER_SYS_MAX_SET_NODES;
  node1_FreeList = nullptr;
  for (unsigned i = n; i-- > 0;) {
    node1s[i].object = nullptr;
    node1s[i].next = node1_FreeList;
    node1_FreeList = &node1s[i];
  }
}

// Inserts at the head, so iteration meets the newest element first.
void Escher_SetInsertElement(Escher_ObjectSet_s* set, void* instance) {
  InstanceLock lock;
  Escher_SetElement_s* node = takeFreeNode();
  node->object = instance;
  node->next = set->head;
  set->head = node;
}

// Removes one occurrence, the one nearest the head; an instance that is absent changes nothing.
void Escher_SetRemoveElement(Escher_ObjectSet_s* set, const void* instance) {
  InstanceLock lock;
  Escher_SetElement_s* node = unlinkNode(set, instance);
  if (node != nullptr) {
    node->next = node1_FreeList;
    node1_FreeList = node;
  }
}

// The node is not returned to the free list; it passes to the caller.
Escher_SetElement_s* Escher_SetRemoveNode(Escher_ObjectSet_s* set, const void* instance) {
  InstanceLock lock;
  return unlinkNode(set, instance);
}

// Takes no lock, because the class factory and pool growth call it with the instance lock already
// held. Node i points at byte i * size: three records of 24 bytes sit at 0, 24 and 48.
Escher_SetElement_s* Escher_SetInsertBlock(Escher_SetElement_s* nodes, char* records, Escher_ClassSize_t size,
                                           Escher_InstanceIndex_t count) {
  if (count == 0) return nullptr;
  for (Escher_InstanceIndex_t i = 0; i < count; ++i) {
    nodes[i].object = records + static_cast<std::size_t>(i) * size;
    nodes[i].next = (i + 1 < count) ? &nodes[i + 1] : nullptr;
  }
  return nodes;
}

void Escher_ClearSet(Escher_ObjectSet_s* set) {
  InstanceLock lock;
  if (set->head == nullptr) return;
  Escher_SetElement_s* tail = set->head;
  while (tail->next != nullptr) tail = tail->next;
  // Splices the whole chain onto the free list in one step, after the walk to its tail.
  tail->next = node1_FreeList;
  node1_FreeList = set->head;
  set->head = nullptr;
}

// Clearing and inserting each take the lock themselves, so it cannot be held across the copy. Head
// insertion reverses the order: 1, 2, 3 becomes 3, 2, 1.
void Escher_CopySet(Escher_ObjectSet_s* to, const Escher_ObjectSet_s* from) {
  // Without this test, copying a set to itself would empty it.
  if (to == from) return;
  Escher_ClearSet(to);
  for (const Escher_SetElement_s* node = from->head; node != nullptr; node = node->next) {
    Escher_SetInsertElement(to, node->object);
  }
}

const void* Escher_SetContains(const Escher_ObjectSet_s* set, const void* instance) {
  if (instance == nullptr) return set;  // a null instance counts as contained
  for (const Escher_SetElement_s* node = set->head; node != nullptr; node = node->next) {
    if (node->object == instance) return node;
  }
  return nullptr;
}

// Counts nodes, so a duplicate counts twice; the cost grows with the set.
Escher_size_t Escher_SetCardinality(const Escher_ObjectSet_s* set) {
  Escher_size_t count = 0;
  for (const Escher_SetElement_s* node = set->head; node != nullptr; node = node->next) ++count;
  return count;
}

void* Escher_IteratorNext(Escher_Iterator_s* it) {
  if (it->cursor == nullptr) return nullptr;
  void* object = it->cursor->object;
  // The cursor moves on before the object is returned, so the caller may remove that element
  // without breaking the walk.
  it->cursor = it->cursor->next;
  return object;
}
