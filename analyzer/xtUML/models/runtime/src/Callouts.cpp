// Hand-written hooks the runtime calls: start-up steps, and what to report when a pool grows or fails.
#include <cstdio>
#include <cstdlib>

#include "DataLock.h"
#include "EscherSets.h"
#include "GrownBlocks.h"
#include "ModelTimers.h"
#include "ModelTrace.h"
#include "xtUMLMain.h"

namespace {
// Running total: UserNodeListAllocateCallout adds to it and Escher_RuntimeInit zeroes it through
// resetSetNodeGrowth, so a fresh runtime counts from 0 again.
unsigned gNodesAdded = 0;  // set nodes added since start
}

namespace escher_detail {
void resetSetNodeGrowth() { gNodesAdded = 0; }
}  // namespace escher_detail

unsigned Escher_SetNodeGrowth() { return gNodesAdded; }

// The lock has to be created before it is taken. The calling thread still holds it on return,
// which is what xtUML_Main relies on while it builds the runtime and initialises the domains.
void UserInitializationCalloutf() {
  TIM_init();
  InitDataLock();
  TakeDataLock();
  std::printf("UserInitializationCallout\n");
}

void UserBackgroundProcessingCalloutf() { TIM_tick(); }

void UserEventNoInstanceCalloutf(Escher_EventNumber_t eventNumber) {
  std::printf("UserEventNoInstanceCallout\n");
  char text[60];
  // The event number is 8 bits wide, so the longest text is 33 characters and fits the buffer.
  std::snprintf(text, sizeof text, "UserEventNoInstance for event %d", eventNumber);
  XtUmlErrorTrace(text);
}

void UserEmptyHandleDetectedCalloutf(const char* keyletters, const char* subject) {
  std::printf("UserEmptyHandleDetectedCallout\n");
  char text[100];
  // A null pointer must not reach %s, so it prints as an empty string; snprintf cuts off names too
  // long for the buffer.
  std::snprintf(text, sizeof text, "UserEmptyHandleDetected for object %s, subject %s", keyletters ? keyletters : "",
                subject ? subject : "");
  XtUmlErrorTrace(text);
}

void UserObjectPoolEmptyCalloutf(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber) {
  char text[70];
  std::snprintf(text, sizeof text, "UserObjectPool empty in domain:%d, for object: %d\n", domain, classNumber);
  std::fputs(text, stderr);
  XtUmlErrorTrace(text);
  // Not returning is what lets Escher_CreateInstance promise a non-null record.
  std::exit(1);
}

// The runtime cannot go on without a node or an event slot: stop as for an instance pool.
void UserNodeListEmptyCalloutf() {
  std::printf("UserNodeListEmptyCallout\n");
  XtUmlErrorTrace("NodeListEmpty");
  std::exit(1);
}

void UserEventFreeListEmptyCalloutf() {
  std::printf("UserEventFreeListEmptyCallout\n");
  XtUmlErrorTrace("FreeListEmpty");
  std::exit(1);
}

void UserNodeListAllocateCallout(unsigned added) {
  // Added before reporting, so both outputs carry the new total: two growths of ten report 10,
  // then 20.
  gNodesAdded += added;
  std::printf("NodeListAllocate: total allocated after init = %u\n", gNodesAdded);
  XtUmlAllocateTrace(XTUML_ALLOC_SET_NODES, 0, 0, gNodesAdded);
}

void UserObjectPoolAllocateCallout(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber, unsigned oldCount,
                                   unsigned added) {
  std::printf("ObjectPoolAllocate: domain=%u, class=%u, new count=%3u\n", static_cast<unsigned>(domain),
              static_cast<unsigned>(classNumber), oldCount + added);
  // Reports the class's whole population, not the increase: 10 records grown by 10 give 20.
  XtUmlAllocateTrace(XTUML_ALLOC_INSTANCES, domain, classNumber, oldCount + added);
}
