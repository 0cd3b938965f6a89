// xtUML_Main and the dispatch loop of the model thread.
#include <algorithm>
#include <cstdio>

#include "DataLock.h"
#include "EscherDomains.h"
#include "EscherThreads.h"
#include "GrownBlocks.h"
#include "ModelTimers.h"
#include "ModelTrace.h"
#include "xtUMLMain.h"

std::atomic<bool> Escher_run_flag{false};
std::atomic<bool> OoaInitializationCompleted{false};

namespace {
PeriodicRecordSource* gSource = nullptr;
ModelRuntimeHooks gHooks;
// The idle wait ends for a record, a sent event or a started timer at once. Timers are served on a
// 100 ms grain while nothing else happens (one wake-up serves every timer due by then: the emulated
// controller's 10 ms tick comes in bursts of ten); the longest wait only keeps the watchdog kicked
// (it looks every 10 s) while nothing at all happens.
constexpr unsigned kTimerGrainMs = 100;
constexpr unsigned kLongestIdleWaitMs = 1000;

unsigned idleWaitMs() {
  const unsigned due = TIM_ms_until_due(kLongestIdleWaitMs);
  return due == 0 ? 0 : std::max(due, kTimerGrainMs);
}
std::atomic<unsigned long> gIdleWaits{0};
}  // namespace

unsigned long Escher_IdleWaitCount() { return gIdleWaits.load(std::memory_order_relaxed); }

void Escher_SetPeriodicRecordSource(PeriodicRecordSource* source) { gSource = source; }

void Escher_SetRuntimeHooks(const ModelRuntimeHooks& hooks) { gHooks = hooks; }

void UserPostOoaInitializationCalloutf() {
  std::printf("UserPostOoaInitializationCallout\n");
  OoaInitializationCompleted = true;
  if (gHooks.postOoaInit != nullptr) gHooks.postOoaInit();
}

void Escher_RuntimeInit() {
  escher_detail::releaseGrownBlocks();
  escher_detail::resetSetNodeGrowth();
  Escher_SetFactoryInit(ESCHER_SYS_MAX_SET_NODES);
  Escher_InitializeThreading();
  Escher_run_flag = true;
  OoaInitializationCompleted = false;
  escher_detail::initEventPool();
  ApplicationLevelInitialization();
}

int xtUML_Main(int /*argc*/, char** /*argv*/) {
  UserInitializationCalloutf();  // from here on this thread holds the data lock
  Escher_RuntimeInit();
  Escher_InitializeDomains();
  UserPostOoaInitializationCalloutf();
  Escher_xtUML_run();
  Escher_thread_shutdown();
  return 0;
}

void Escher_xtUML_run() { ooa_loop(0); }

int ooa_loop(int thread) {
  while (Escher_run_flag) Escher_LoopPass(thread);
  return 0;
}

bool Escher_LoopPass(int thread) {
  Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(thread);
  if (event == nullptr) event = DequeueOoaNonSelfEvent(thread);
  if (event != nullptr) {
    Escher_DispatchAndFree(event);
  } else if (thread != 0) {
    Escher_nonbusy_wait(thread);
  }
  if (thread == 0) UserBackgroundProcessingCalloutf();
  return event != nullptr;
}

void Escher_DispatchAndFree(Escher_xtUMLEvent_t* event) {
  const Escher_DomainDescriptor_t* domain = Escher_Domain(event->destination_domain_number);
  if (domain != nullptr && domain->dispatchers != nullptr && event->destination_object_number < domain->dispatcherCount) {
    Escher_Dispatcher_t dispatch = domain->dispatchers[event->destination_object_number];
    if (dispatch != nullptr) dispatch(event);
  }
  Escher_DeletextUMLEvent(event);
}

void UserNonSelfEventQueueEmptyCalloutf() {
  if (OoaInitializationCompleted && gSource != nullptr) gSource->beforeIdleWait();
  GiveDataLock();
  const Escher_TimeStamp_t start = TIM_current_clock();
  if (OoaInitializationCompleted) {
    if (gHooks.watchdogKick != nullptr) gHooks.watchdogKick();
    // The bound is settled before the queue is looked at, so a record queued after the look knows
    // how long this sleep may last.
    const unsigned sleepMs = gSource != nullptr ? gSource->idleWaitBoundMs(idleWaitMs()) : idleWaitMs();
    // A record already queued is taken at once; otherwise sleep until something is to be done.
    bool gotRecord = gSource != nullptr && gSource->waitForRecord(0);
    if (!gotRecord) {
      Escher_nonbusy_wait(0, sleepMs);
      gIdleWaits.fetch_add(1, std::memory_order_relaxed);
      gotRecord = gSource != nullptr && gSource->waitForRecord(0);
    }
    TakeDataLock();
    if (gotRecord) {
      gSource->processRecord();
    } else if (gHooks.watchdogIocMissing != nullptr) {
      gHooks.watchdogIocMissing();
    }
  } else {
    TakeDataLock();
  }
  const Escher_TimeStamp_t end = TIM_current_clock();
  XtUmlPerformanceTrace(start, end, gSource != nullptr ? gSource->queuedRecords() : 0);
}
