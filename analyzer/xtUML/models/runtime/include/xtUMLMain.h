#pragma once
// The model's start and its dispatch loop, run by the main thread for the life of the program.
//
// The loop takes a self event first, else the next non-self event, dispatches it through the
// destination domain's table and frees it; after every pass it fires at most one due timer.
// When the non-self queue is empty it gives up the data lock, takes the next periodic record or
// sleeps until one is queued, an event is sent, a timer is started or the earliest timer is due
// (at most a second), takes the lock again and only then turns the record into events.
#include <atomic>

#include "EscherEvents.h"

// The loop runs while this is true; clearing it (from any thread) ends the loop after its pass.
extern std::atomic<bool> Escher_run_flag;
// Set just before postOoaInit; until then the idle callout does not wait for periodic data.
extern std::atomic<bool> OoaInitializationCompleted;

// Where periodic records come from (the IO controller's queue). Installed by start-up. Whoever
// queues a record calls Escher_nonbusy_wake(0) after it: the idle wait sleeps on that wake.
class PeriodicRecordSource {
 public:
  virtual ~PeriodicRecordSource() = default;
  // Waits up to timeoutMs for the next queued record and keeps it; true when one came.
  // Called without the data lock (by the loop with 0: it waits on Escher_nonbusy_wake instead).
  virtual bool waitForRecord(int timeoutMs) = 0;
  // Turns the kept record into model events. Called with the data lock held.
  virtual void processRecord() = 0;
  // Records still queued.
  virtual unsigned queuedRecords() = 0;
  // Called with the data lock held before every idle wait: the source may read the model here.
  virtual void beforeIdleWait() {}
  // The longest the idle wait may sleep, given the runtime's own wantedMs. Called without the data
  // lock, just before the loop looks for a queued record.
  virtual unsigned idleWaitBoundMs(unsigned wantedMs) { return wantedMs; }
};

// The hand-written code the runtime calls out to, installed by start-up; a null entry is skipped.
struct ModelRuntimeHooks {
  void (*watchdogKick)() = nullptr;        // XtUmlWatchdogKick, at every idle wait
  void (*watchdogIocMissing)() = nullptr;  // XtUmlWatchdogIocMissing, when no record came
  void (*postOoaInit)() = nullptr;         // starts the services, after the domain initialisations
};

// Installs the source (not owned; null: the idle wait sleeps until an event is sent or a timer is due).
void Escher_SetPeriodicRecordSource(PeriodicRecordSource* source);
void Escher_SetRuntimeHooks(const ModelRuntimeHooks& hooks);
// How many times the idle wait has slept (for the idle checks of tests and benchmarks).
unsigned long Escher_IdleWaitCount();

// Builds the runtime, initialises the registered domains, runs the loop until the run flag is
// cleared, shuts the runtime's mutexes down; returns 0.
int xtUML_Main(int argc, char** argv);
// Steps of xtUML_Main that build the runtime without initialising domains or running the loop:
// set nodes, mutexes, event pool and queues (run flag set), class factories. Grown blocks of an
// earlier run are released. Tests and benchmarks use it to start from a fresh runtime.
void Escher_RuntimeInit();
void Escher_xtUML_run();
int ooa_loop(int thread);
// One pass of the loop: at most one event dispatched, then at most one timer fired. True when an
// event was dispatched. For tests that drive the loop step by step.
bool Escher_LoopPass(int thread);
// Dispatches one event through its domain's table (a missing entry drops it) and frees it.
void Escher_DispatchAndFree(Escher_xtUMLEvent_t* event);

// Callouts.
void UserInitializationCalloutf();          // starts the timers, creates and takes the data lock
void UserPostOoaInitializationCalloutf();   // sets OoaInitializationCompleted, runs postOoaInit
void UserBackgroundProcessingCalloutf();    // fires at most one due timer
void UserNonSelfEventQueueEmptyCalloutf();  // the idle wait for periodic data
void UserEventNoInstanceCalloutf(Escher_EventNumber_t eventNumber);
void UserEmptyHandleDetectedCalloutf(const char* keyletters, const char* subject);
[[noreturn]] void UserObjectPoolEmptyCalloutf(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber);
[[noreturn]] void UserNodeListEmptyCalloutf();
[[noreturn]] void UserEventFreeListEmptyCalloutf();
void UserNodeListAllocateCallout(unsigned added);
void UserObjectPoolAllocateCallout(Escher_DomainNumber_t domain, Escher_ClassNumber_t classNumber, unsigned oldCount,
                                   unsigned added);
