#pragma once
// The table of domains: per domain number its classes' extents, its dispatch functions and its
// initialisation. The analyser's eight domains use numbers 0-7 (8 has no classes); a program may
// register further domains (the emulator does) up to ESCHER_MAX_DOMAINS.
#include "EscherInstances.h"
#include "EscherStateMachine.h"

struct Escher_DomainDescriptor_t {
  const char* name;
  Escher_ClassNumber_t classCount;             // classes; the class factory runs for each
  Escher_Extent_t* const* classInfo;           // extent per class number; null for a class without one
  Escher_ClassNumber_t dispatcherCount;        // classes with a state machine take the lowest numbers
  const Escher_Dispatcher_t* dispatchers;      // per class number; null for a class that gets no events
  void (*initialize)();                        // <DOM>_execute_initialization; may be null
};

// Enters (or replaces, or with null removes) a domain. Returns false for a number out of range.
// Register before xtUML_Main (or Escher_RuntimeInit); the descriptor must outlive the runtime.
bool Escher_RegisterDomain(Escher_DomainNumber_t domain, const Escher_DomainDescriptor_t* descriptor);
const Escher_DomainDescriptor_t* Escher_Domain(Escher_DomainNumber_t domain);
// The extent of a class, or null.
Escher_Extent_t* Escher_ClassExtent(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber);

// Runs the class factory for every class of every registered domain.
void ApplicationLevelInitialization();
// Runs the registered domains' initialisations in domain-number order.
void Escher_InitializeDomains();
