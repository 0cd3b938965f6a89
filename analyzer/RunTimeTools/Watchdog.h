#pragma once
// The program's self-supervision. A task wakes every 10 s, feeds the kernel watchdog and, once the
// dispatch loop has run, checks that the loop and the reactor still turn, that the instrument is
// not broken beyond recovery, that the heater contactor is really on and that automation sequences
// make progress. Findings are logged, entered in the error log, recovered locally or end in a
// restart of the instrument.
#include <atomic>
#include <mutex>

#include "osxTask.h"

class Watchdog {
 public:
  // Used for every wait of the watchdog (the 10 s period, the contactor-reset pauses, the pause
  // before a restart). Tests install one that does not sleep.
  using Sleeper = void (*)(unsigned long milliseconds);

  static Watchdog& GetInstance();

  // Starts the 5 s reactor-monitor timer and the task "TASK_Watchdog".
  void Init();
  // Ends the task and the timer (closing path and tests); waits for the task's current pass.
  void Stop();

  // Copied from the command line before Init (-NoWatchDogReboot, -NoWatchDog).
  void SetRebootEnabled(bool enabled) { RebootEnabled = enabled; }
  // The closing path restarts the instrument only when this is set.
  bool IsRebootEnabled() const { return RebootEnabled.load(); }
  void SetKernelWatchDogEnabled(bool enabled);
  bool KernelWatchDogInUse();
  void SetSleeper(Sleeper sleeper);

  // Reactor timer callback: counts reactor turns.
  static void TASK_MonitorReactor(const void* unused);
  // The task: opens the kernel watchdog, then runs TaskPass until stopped.
  static void TASK_Watchdog(void* self);

  // Opens the kernel watchdog device when it is in use.
  void OpenKernelWatchDog();
  // One turn of the task: wait 10 s, feed the kernel watchdog, run a cycle once the model has started.
  void TaskPass();
  // The checks of one turn.
  void WatchdogCycle();

  // Writes the magic close character and closes the device for the rest of the program.
  void CloseKernelWatchDog();
  // Sequence watchdog T2 on or off; switching it on closes the kernel watchdog.
  void S3TurnOnOff(bool isOn);
  void S3SetThreshold(unsigned seconds);

  // Dispatch-loop and parameter-server entries.
  void Kick();
  void ActivateServiceMode() { ServiceModeEnabled = true; }
  // Set while the contactor is found on but not activated.
  bool IsContactorOff() const { return bContactor_Off.load(); }

  // Back to the state at creation (device closed, counters zero); for tests.
  void Reset();

  // Shared by the class: single writers, read by the task without a lock.
  static std::atomic<unsigned> ReactorCycleCount;
  static std::atomic<unsigned> IocEventCount;
  // Sequence watchdog T1: written by the model thread and read by the task, both under the data lock.
  static unsigned S1_SeqWatchCount;
  static unsigned S1_SeqWatchStartRunCount;
  static unsigned S1_SeqWatchThreshold;

 private:
  Watchdog() = default;

  bool CheckEventPump();
  bool CheckReactor();
  bool CheckModel();
  void ResetContactor();
  void Restart();

  unsigned IocStoppedCount = 0;
  unsigned ContactorOffCounts = 0;
  std::atomic<bool> ServiceModeEnabled{false};
  std::atomic<bool> SystemStarted{false};
  std::atomic<bool> RebootEnabled{true};
  bool KernelWatchDogEnabled = true;
  int KernelWatchDogFileDescriptor = -1;
  osxHANDLE MonitorReactorHandle = nullptr;
  osxTaskHandle_t Watchdoghandle = nullptr;
  unsigned S2_SeqIdleCount = 0;  // not used
  unsigned S3_Threhold = 0;
  bool S3_Enable = false;
  unsigned S3_Count = 0;
  // T2's stop and quit are each done once per episode (an episode ends when the count is reset).
  bool S3_StopDone = false;
  bool S3_QuitDone = false;
  std::mutex lock;  // the device write, the T2 fields

  unsigned previousIocEventCount = 0;
  unsigned previousReactorCycleCount = 0;
  unsigned reactorStopCount = 0;
  std::atomic<bool> bContactor_Off{false};  // read by the IO-controller link
  bool restartAutomation = false;
  std::atomic<Sleeper> sleeper{osxSleep};
  std::atomic<bool> stopRequested{false};
};

// Entries of the dispatch loop's idle wait.
void XtUmlWatchdogKick();
void XtUmlWatchdogIocMissing();
// The parameter server switched service mode on: a stuck loop is no longer reported.
void ServiceModeActivated();

// The WATCHDOG bridge of run control.
// T1: limit in seconds (whole 10 s cycles); armed at automation start.
void WATCHDOG_SetThreshold(int seconds);
// T1: a run of a sequence, calibration or verification execution has started.
void WATCHDOG_Feed();
// T2: limit in seconds (the longest run time of the channels).
void WATCHDOG_W2SetThreshold(int seconds);
void WATCHDOG_W2TurnOn();
void WATCHDOG_W2TurnOff();
