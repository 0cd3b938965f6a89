/*
 * Restarts the analyser when its event pump, reactor, contactor or run sequence stalls. A task
 * wakes every 10 seconds, feeds the kernel watchdog device and, once the first Kick has arrived,
 * runs one cycle of checks. The pump and the reactor are judged by counters that other code moves;
 * the model checks run under the data lock. Any check can ask for a restart, which happens after
 * that lock is given back. The member lock guards the device descriptor and the T2 state, and is
 * not recursive.
 */
#include "Watchdog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <string>

#include "ApplicationServices.h"
#include "DataLock.h"
#include "HardwareServices.h"
#include "HostEnv.h"
#include "InstrumentServices.h"
#include "ModelTrace.h"
#include "OsifBridge.h"
#include "ResultsArchiveServices.h"
#include "RunControlServices.h"
#include "osxLog.h"
#include "osxTimer.h"

namespace {

constexpr unsigned long kCyclePeriodMs = 10000;
// Half the cycle period, so a live reactor adds about two ticks between checks and one late tick
// does not look like a stall.
constexpr long kReactorMonitorPeriodMs = 5000;
constexpr unsigned long kWatchdogPriority = 7;
// Must agree with kCyclePeriodMs: T1 divides its threshold by this value and T2 adds it once per
// cycle, so a mismatch would skew both timeouts.
constexpr unsigned kCycleSeconds = 10;
constexpr std::uint32_t kDataLockWaitMs = 100;
constexpr unsigned long kContactorResetPauseMs = 20;
constexpr unsigned long kRestartPauseMs = 1000;

constexpr int kErrorReactorStopped = 30994;
constexpr int kErrorEventPumpStopped = 30995;
constexpr int kErrorSequenceStalled = 30997;
// The comparison is strict: code 30000 itself does not count as fatal, 30001 does.
constexpr int kFatalErrorCode = 30000;

// Stalls tolerated before a restart: the third finding in a row restarts.
constexpr unsigned kStallsTolerated = 2;

// T2 margins above its threshold, in seconds.
constexpr unsigned kT2WarnAbove = 10;
constexpr unsigned kT2StopAt = 30;
constexpr unsigned kT2QuitAt = 60;

const char* const kKernelWatchDogDevice = "/dev/watchdog";

}  // namespace

// This count and the next are only compared for equality with their last reading, so wrapping
// round to zero does no harm.
std::atomic<unsigned> Watchdog::ReactorCycleCount{0};
std::atomic<unsigned> Watchdog::IocEventCount{0};
unsigned Watchdog::S1_SeqWatchCount = 0;
unsigned Watchdog::S1_SeqWatchStartRunCount = 0;
// Held in cycles, not seconds; 0 switches T1 off.
unsigned Watchdog::S1_SeqWatchThreshold = 0;

Watchdog& Watchdog::GetInstance() {
  static Watchdog instance;  // thread-safe first construction
  return instance;
}

void Watchdog::SetKernelWatchDogEnabled(bool enabled) {
  std::lock_guard<std::mutex> guard(lock);
  KernelWatchDogEnabled = enabled;
}

bool Watchdog::KernelWatchDogInUse() {
  std::lock_guard<std::mutex> guard(lock);
  return KernelWatchDogEnabled && KernelWatchDogFileDescriptor >= 0;
}

// A null sleeper restores osxSleep. The task's cycle, the contactor reset and the pause before a
// restart all wait through it.
void Watchdog::SetSleeper(Sleeper s) { sleeper = s ? s : osxSleep; }

void Watchdog::Init() {
  // Cleared before the task begins, or a start after Stop would leave the loop at once.
  stopRequested = false;
  MonitorReactorHandle = osxCreateTimer(TASK_MonitorReactor, nullptr, kReactorMonitorPeriodMs, 1);
  osxBeginTask(TASK_Watchdog, 0, kWatchdogPriority, this, &Watchdoghandle, "TASK_Watchdog");
}

void Watchdog::Stop() {
  stopRequested = true;
  if (Watchdoghandle) {
    osxEndOtherTask(Watchdoghandle);
    Watchdoghandle = nullptr;
  }
  if (MonitorReactorHandle) osxDestroyTimer(MonitorReactorHandle);
}

void Watchdog::TASK_MonitorReactor(const void*) { ++ReactorCycleCount; }

void Watchdog::TASK_Watchdog(void* self) {
  osxBeginningOfTask();
  auto* wd = static_cast<Watchdog*>(self);
  // On Linux, opening the device starts its timer, and the first feed follows only after a full
  // sleep, so the device's timeout has to be longer than one cycle.
  wd->OpenKernelWatchDog();
  while (!wd->stopRequested.load()) wd->TaskPass();
  osxEndTask();
}

void Watchdog::OpenKernelWatchDog() {
  std::lock_guard<std::mutex> guard(lock);
  // A second call with the device already open changes nothing, so the descriptor is not
  // overwritten.
  if (!KernelWatchDogEnabled || KernelWatchDogFileDescriptor >= 0) return;
  const std::string device = hostenv::path(kKernelWatchDogDevice);
  KernelWatchDogFileDescriptor = ::open(device.c_str(), O_WRONLY | O_CLOEXEC);
  if (KernelWatchDogFileDescriptor >= 0) {
    ACE_ERROR((LM_ERROR, "%t Open kernelWatchdog!\n"));
  } else {
    ACE_ERROR((LM_ERROR, "Could not open KernelWatchDog %s\n", device.c_str()));
    // After a failed open the feed and the close both do nothing, and later calls do not try
    // again.
    KernelWatchDogEnabled = false;
  }
}

void Watchdog::TaskPass() {
  sleeper.load()(kCyclePeriodMs);
  // Checked again because Stop may have been called during the sleep; such a pass neither feeds
  // nor checks.
  if (stopRequested.load()) return;
  {
    // Held across the test and the write, so that CloseKernelWatchDog cannot close the descriptor
    // between them. The block ends before WatchdogCycle, because CheckModel takes the same mutex.
    std::lock_guard<std::mutex> guard(lock);
    if (KernelWatchDogEnabled && KernelWatchDogFileDescriptor >= 0) {
      const char feed = 0;
      if (::write(KernelWatchDogFileDescriptor, &feed, 1) != 1) {
        ACE_ERROR((LM_ERROR, "%t Watchdog Error: feeding the kernel watchdog failed\n"));
      }
    }
  }
  // Before the first Kick the event count stands still, and start-up would be taken for a stalled
  // pump. The device is fed either way.
  if (SystemStarted.load()) WatchdogCycle();
}

void Watchdog::CloseKernelWatchDog() {
  std::lock_guard<std::mutex> guard(lock);
  if (!KernelWatchDogEnabled) return;
  if (KernelWatchDogFileDescriptor >= 0) {
    const char magic = 'V';  // tells the driver the close is intended, so it stops its timer
    if (::write(KernelWatchDogFileDescriptor, &magic, 1) != 1) {
      ACE_ERROR((LM_ERROR, "%t Watchdog Error: magic close of the kernel watchdog failed\n"));
    }
    ::close(KernelWatchDogFileDescriptor);
    KernelWatchDogFileDescriptor = -1;
  }
  KernelWatchDogEnabled = false;
  ACE_ERROR((LM_ERROR, "%t Close KernelWatchdog!\n"));
}

// Each call restarts the T2 count and its episode, even when the state stays the same. Only a
// change from off to on closes the kernel watchdog.
void Watchdog::S3TurnOnOff(bool isOn) {
  bool closeKernelWatchDog = false;
  {
    std::lock_guard<std::mutex> guard(lock);
    if (isOn != S3_Enable) {
      ACE_ERROR((LM_ERROR, "Watchdog Info: [T2] Turn[%s]. T=%d, C=%d\n", isOn ? "On" : "Off", S3_Threhold, S3_Count));
      closeKernelWatchDog = isOn;
    }
    S3_Enable = isOn;
    S3_Count = 0;
    S3_StopDone = false;
    S3_QuitDone = false;
  }
  // Not reopened for the life of the program.
  if (closeKernelWatchDog) CloseKernelWatchDog();
}

// The new threshold starts a new episode: the count returns to zero and the stop and the quit may
// each happen again. A threshold of 0 keeps T2 idle even when it is on.
void Watchdog::S3SetThreshold(unsigned seconds) {
  std::lock_guard<std::mutex> guard(lock);
  S3_Threhold = seconds;
  S3_Count = 0;
  S3_StopDone = false;
  S3_QuitDone = false;
}

void Watchdog::Kick() {
  SystemStarted = true;
  ++IocEventCount;
}

// The cycle counters are reset outside the lock and the task is not stopped here, so this must not
// run beside a cycle.
void Watchdog::Reset() {
  {
    std::lock_guard<std::mutex> guard(lock);
    if (KernelWatchDogFileDescriptor >= 0) ::close(KernelWatchDogFileDescriptor);
    KernelWatchDogFileDescriptor = -1;
    KernelWatchDogEnabled = true;
    S3_Threhold = 0;
    S3_Enable = false;
    S3_Count = 0;
    S3_StopDone = false;
    S3_QuitDone = false;
  }
  ReactorCycleCount = 0;
  IocEventCount = 0;
  S1_SeqWatchCount = 0;
  S1_SeqWatchStartRunCount = 0;
  S1_SeqWatchThreshold = 0;
  IocStoppedCount = 0;
  ContactorOffCounts = 0;
  ServiceModeEnabled = false;
  SystemStarted = false;
  RebootEnabled = true;
  S2_SeqIdleCount = 0;
  previousIocEventCount = 0;
  previousReactorCycleCount = 0;
  reactorStopCount = 0;
  bContactor_Off = false;
  restartAutomation = false;
  sleeper = osxSleep;
  stopRequested = false;
}

// Step 1: the dispatch loop. True when a restart is due.
bool Watchdog::CheckEventPump() {
  if (ServiceModeEnabled.load()) {
    // Findings from before service mode are dropped rather than added to later ones.
    IocStoppedCount = 0;
    return false;
  }
  bool restart = false;
  const unsigned count = IocEventCount.load();
  if (count == previousIocEventCount) {
    ACE_ERROR((LM_ERROR, "%t Watchdog Error: Event pump stopped[%d]. count = %d\n", previousIocEventCount,
               IocStoppedCount));
    // With the count unchanged, the findings go 0 to 1, 1 to 2, then restart: about 30 seconds.
    // The counter stays at 2, so if reboots are disabled each further stalled cycle asks again.
    if (IocStoppedCount < kStallsTolerated) {
      ++IocStoppedCount;
    } else {
      ERRORLogError(kErrorEventPumpStopped);
      restart = true;
    }
  } else {
    IocStoppedCount = 0;
  }
  previousIocEventCount = count;
  return restart;
}

// Step 2: the reactor. True when a restart is due.
bool Watchdog::CheckReactor() {
  bool restart = false;
  const unsigned count = ReactorCycleCount.load();
  // The same three-finding rule as for the event pump, but service mode does not suspend it.
  if (count == previousReactorCycleCount) {
    ACE_ERROR((LM_ERROR, "%t Watchdog Error: ACE reactor stopped[%d]. count = %d\n", previousReactorCycleCount,
               reactorStopCount));
    if (reactorStopCount < kStallsTolerated) {
      ++reactorStopCount;
    } else {
      ERRORLogError(kErrorReactorStopped);
      restart = true;
    }
  } else if (reactorStopCount != 0) {
    ACE_ERROR((LM_ERROR, "%t Watchdog Error: ACE reactor reset %d. ace count %d != %d\n", reactorStopCount,
               previousReactorCycleCount, count));
    reactorStopCount = 0;
  }
  previousReactorCycleCount = count;
  return restart;
}

// Periodic traffic is stopped before the second reset and resumes only after the contactor has
// been commanded on. The three pauses add up to 60 ms at the default sleeper, all with the data
// lock held by the caller.
void Watchdog::ResetContactor() {
  const Sleeper wait = sleeper.load();
  ACE_ERROR((LM_ERROR, "%T Try to reset the contactor on.\n"));
  iocCommReset();
  wait(kContactorResetPauseMs);
  iocPeriodicStop();
  wait(kContactorResetPauseMs);
  iocCommReset();
  wait(kContactorResetPauseMs);
  HDW_BRIDGE_SetContactorState(SYS_ON_OFF_ON_e);
  ACE_ERROR((LM_ERROR, "%T Try to reset the contactor done!\n"));
  iocPeriodicRestart();
}

// Steps 4-8, with the data lock held. True when a restart is due.
bool Watchdog::CheckModel() {
  // The steps do not return early: one that asks for a restart still lets the later ones run and
  // keep their counts.
  bool restart = false;

  // Step 4: broken beyond recovery.
  if (GC_BRIDGE_ReadInstrumentStatus() == SYS_INSTRUMENT_STATUS_BROKEN_e &&
      GC_BRIDGE_ReadErrorCodeStatus() > kFatalErrorCode) {
    ACE_ERROR((LM_ERROR, "%t %T Watchdog Error: Instrument broken state\n"));
    restart = true;
  }

  // Step 5: the heater contactor is commanded on but not sensed on. The first finding waits, the
  // second and third try a reset, the fourth restarts.
  if (HDW_BRIDGE_ReadContactorTurnedOn() && !HDW_BRIDGE_ReadContactorActivated()) {
    bContactor_Off = true;
    ACE_ERROR((LM_ERROR, "%t %T Watchdog Error: Contactor Off detected [%d]\n", ContactorOffCounts));
    std::printf("Watchdog Error: Contactor Off detected [%u]\n", ContactorOffCounts);
    std::fflush(stdout);
    if (ContactorOffCounts == 0) {
      ContactorOffCounts = 1;
    } else if (ContactorOffCounts < 3) {
      ResetContactor();
      ++ContactorOffCounts;
    } else {
      restart = true;
    }
  } else {
    // A contactor that is sensed on again, or no longer commanded on, starts the sequence of
    // findings afresh.
    ContactorOffCounts = 0;
    bContactor_Off = false;
  }

  // Step 6: start automation again one cycle after T2 stopped it.
  if (restartAutomation) {
    ACE_ERROR((LM_ERROR, "%t Watchdog Warn: [T2] Try to start automation!\n"));
    RUNMODE_BRIDGE_StartAutomation();
    restartAutomation = false;
  }

  // Step 7: sequence watchdog T2. The count moves in steps of 10, so the stop and the quit test
  // for at-or-above and happen once per episode: any threshold works, not only multiples of 10.
  unsigned count = 0;
  unsigned threshold = 0;
  bool stopNow = false;
  bool quitNow = false;
  {
    // Covers the bookkeeping only. The bridge calls below run without the lock, so a path from
    // them into the T2 functions would not deadlock.
    std::lock_guard<std::mutex> guard(lock);
    if (S3_Enable && S3_Threhold != 0) {
      // With a threshold of 25 the count runs 10, 20, 30 and so on: the warning starts at 40
      // (above 35), the stop comes at 60 (at least 55) and the quit at 90 (at least 85).
      S3_Count += kCycleSeconds;
      count = S3_Count;
      threshold = S3_Threhold;
      if (count >= threshold + kT2StopAt && !S3_StopDone) stopNow = S3_StopDone = true;
      if (count >= threshold + kT2QuitAt && !S3_QuitDone) quitNow = S3_QuitDone = true;
    }
  }
  if (threshold != 0) {
    if (count > threshold + kT2WarnAbove) {
      ACE_ERROR((LM_ERROR, "%t Watchdog Warn: [T2] Possible sequence pending. Tick=%d\n", count - threshold));
    }
    if (stopNow) {
      // A domain that is still analysing is destroyed, initialised and populated again, in that
      // order, before automation is stopped.
      if (ANYAPP_BRGTEST_ReadAnalyzeState()) {
        ACE_ERROR((LM_ERROR, "%t Watchdog Warn: [T2] Reinitialize anyapp's state.\n"));
        ANYAPP_BRGTEST_DestroyDomain();
        ANYAPP_BRIDGE_InitDomain();
        ANYAPP_BRIDGE_PopulateDomain();
      }
      ACE_ERROR((LM_ERROR, "%t Watchdog Warn: [T2] Try to stop automation.\n"));
      RUNMODE_BRIDGE_StopAutomation();
      restartAutomation = true;
    }
    if (quitNow) {
      // Through the restart path, never by aborting: the kernel watchdog is already closed by now,
      // so an abort would leave the analyser dead.
      ACE_ERROR((LM_ERROR, "%t Watchdog Erro: [T2] Exceed the threshold. Quit!\n"));
      restart = true;
    }
  }

  // Step 8: sequence watchdog T1, once two runs have started since it was armed.
  if (S1_SeqWatchThreshold != 0 && S1_SeqWatchStartRunCount > 1) {
    if (S1_SeqWatchCount < S1_SeqWatchThreshold) {
      ++S1_SeqWatchCount;
    } else {
      ACE_ERROR((LM_ERROR, "%T Watchdog Error: [T1] Found sequence stalling. count = %d\n", S1_SeqWatchCount));
      // If reboots are disabled, the full threshold has to pass again before the next report.
      S1_SeqWatchCount = 0;
      ERRORLogError(kErrorSequenceStalled);
      restart = true;
    }
  }
  return restart;
}

// The trace is written and closed before the pause and the reboot. With reboots disabled this only
// logs, and the cycles go on.
void Watchdog::Restart() {
  XtUmlErrorTrace("Watchdog error, restarting");
  XtUmlTraceCloseFile();
  sleeper.load()(kRestartPauseMs);
  if (RebootEnabled.load()) {
    ACE_ERROR((LM_ERROR, "%t %T Watchdog Error: Restarting Instrument...\n"));
    OSIF_RestartMPU();
  } else {
    ACE_ERROR((LM_ERROR, "%t %T Watchdog Error: Would restart, but reboot disabled.\n"));
  }
}

void Watchdog::WatchdogCycle() {
  bool restart = CheckEventPump();
  // The call stands on the left of the || so that it runs even when a restart is already due;
  // otherwise its stored count would go stale.
  restart = CheckReactor() || restart;

  // Without the lock the model steps are skipped and the T1 and T2 counts stand still for this
  // cycle, but a pump or reactor stall still leads to the restart.
  if (TakeDataLockTimeout(kDataLockWaitMs) != 0) {
    ACE_ERROR((LM_ERROR, "%t %T Watchdog Error: couldn't get DataLock in 100ms\n"));
  } else {
    try {
      // If this throws, the assignment does not happen and restart keeps what the first two checks
      // found.
      restart = CheckModel() || restart;
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t WatchdogCycle std::exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t WatchdogCycle any exception\n"));
    }
    // Reached after an exception too, since both handlers swallow it, so the data lock does not
    // stay taken.
    GiveDataLock();
  }

  if (restart) Restart();
  if (restartAutomation) ACE_ERROR((LM_ERROR, "%t WatchdogCycle continue\n"));
}

void XtUmlWatchdogKick() { Watchdog::GetInstance().Kick(); }
void XtUmlWatchdogIocMissing() {}
void ServiceModeActivated() { Watchdog::GetInstance().ActivateServiceMode(); }

// Whole cycles only: 45 seconds become 4, and anything from 0 to 9 becomes 0, which switches T1
// off. The run count starts over, so T1 waits for two new feeds.
void WATCHDOG_SetThreshold(int seconds) {
  Watchdog::S1_SeqWatchThreshold = static_cast<unsigned>(seconds) / kCycleSeconds;
  Watchdog::S1_SeqWatchCount = 0;
  Watchdog::S1_SeqWatchStartRunCount = 0;
}

// Marks a run start as well as clearing the count: the first feed after a new threshold does not
// arm T1, the second does.
void WATCHDOG_Feed() {
  Watchdog::S1_SeqWatchCount = 0;
  ++Watchdog::S1_SeqWatchStartRunCount;
}

// Kept in seconds, unlike the T1 threshold, so values that are not multiples of 10 are not rounded
// here.
void WATCHDOG_W2SetThreshold(int seconds) { Watchdog::GetInstance().S3SetThreshold(static_cast<unsigned>(seconds)); }
void WATCHDOG_W2TurnOn() { Watchdog::GetInstance().S3TurnOnOff(true); }
void WATCHDOG_W2TurnOff() { Watchdog::GetInstance().S3TurnOnOff(false); }
