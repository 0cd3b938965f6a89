// The integrator task's start-up, request protocol and run types.
#include "IntegratorTask.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <memory>

#include "Calibration.h"
#include "DataLock.h"
#include "HostProtocolServices.h"
#include "IdentificationProcess.h"
#include "InstrumentServices.h"
#include "Integrator.h"
#include "PekrAccessors.h"
#include "PekrStore.h"
#include "RunControlServices.h"
#include "osxLog.h"
#include "osxMessage.h"

namespace pekrtask {
namespace {

constexpr unsigned long kStartDelayMs = 1000;
constexpr unsigned long kAfterIntegrationMs = 100;

void platformSleep(unsigned long ms) { osxSleep(ms); }

// Replaceable through setSleep and setIntegrate; being atomic, a swap while the task runs is not a
// data race.
std::atomic<SleepFn> gSleep{platformSleep};
std::atomic<IntegrateFn> gIntegrate{Integrate};

// The task's own buffers, used by the task thread only.
INT_FLOAT gSignal[kMaxSamples];
int mySignalsize = kMaxSamples;
INT_PARAMETERS myParameters{};
INT_EVENT myEvents[kMaxEvents];

unsigned nCntPEKR = 0;
std::atomic<bool> bReadChromFlash{false};
osxHANDLE hCmd = nullptr;

// Routes the unique_ptr's cleanup to Free_Results, so the results are freed on an exception too; a
// null pointer is not passed to it.
struct ResultsRelease {
  void operator()(INT_RESULTS* r) const { Free_Results(r); }
};
using ResultsPtr = std::unique_ptr<INT_RESULTS, ResultsRelease>;

void sleepFor(unsigned long ms) { gSleep.load()(ms); }

// The settings of the run, read once at the start of a request.
struct RunRequest {
  int runType, level, rfCalcType, totalReplicates, replicateNumber, method, gostCycle, retUpdate;
};

RunRequest readRunRequest() {
  // Held across all the reads, so a writer taking the same lock cannot change the settings
  // halfway; the request then works from this copy.
  DataLockGuard lock;
  RunRequest r{};
  r.runType = GetPEKRRunType();
  r.level = GetNumberLevels();
  r.rfCalcType = GetRFCalcType();
  r.totalReplicates = GetTotalReplicates();
  r.replicateNumber = GetReplicateNumber();
  r.method = GetCalibrationMethod();
  r.gostCycle = GetGOSTCalibrationRunCycle();
  r.retUpdate = GetRunTypeRetUpdate();
  return r;
}

// Integrates channel c without the lock, then stores it under the lock; `step` as in StoreChannel.
void channelPass(int c, bool sleepAfter, const ChannelStep& step) {
  ReadParams(c, &myParameters, myEvents);
  if (bReadChromFlash.load()) {
    ReadSignal2(c, mySignalsize, gSignal);
  } else {
    ReadSignal(c, mySignalsize, gSignal);
  }
  // Stays null when there are no samples, and StoreChannel then just resets the channel.
  ResultsPtr results;
  if (mySignalsize > 0) {
    results.reset(gIntegrate.load()(gSignal, mySignalsize, &myParameters));
    if (sleepAfter) sleepFor(kAfterIntegrationMs);
  }
  // Integration and pause are over by now, so the lock covers storing and the step only. Declared
  // after results, it is released before they are freed.
  DataLockGuard lock;
  StoreChannel(c, results.get(), step);
}

// Channel 1 goes first and channel 4 last, as ReadSignal2 needs.
void allChannels(bool sleepAfter, const ChannelStep& step) {
  for (int c = 1; c <= pekr::kChannels; ++c) channelPass(c, sleepAfter, step);
}

// Retention times follow the peaks found when the run type's bit of the setting is set.
void updateRetentionTimes(int c, int retUpdate, int bit) {
  // Each run type has one bit: calibration 1, verification 2, analysis 4. A setting of 5 updates
  // after calibrations and analyses, not after verifications.
  if (GetRetentionTimeUpdatePercent(c) > 0 && GetNumIdentifiedPeaksDetected(c) > 0 && (retUpdate & bit) != 0) {
    pekr::editChannel(c, [c](pekr::Results& r) { pekr::UpdatePeakTableRetentionTimes(c, &r); });
  }
}

void analysis(const RunRequest& run, int retBit) {
  allChannels(true, [&](int c) {
    CalculatePEKRResults(c);
    updateRetentionTimes(c, run.retUpdate, retBit);
  });
}

void blankBaseline() {
  // Nothing is integrated for this run type; the channels are emptied under one hold of the lock.
  DataLockGuard lock;
  for (int c = 1; c <= pekr::kChannels; ++c) {
    InitChannelResults(c);
    InitPeakWindows(c);
  }
}

// The check pass of a calibration; true when it ran and a channel failed.
bool calibrationCheckFailed(const RunRequest& run) {
  const int L = run.level;
  const int R = run.rfCalcType;
  bool failed = false;
  // Levels 1-7 are checked by least squares, level 8 by the field factor. Either check integrates
  // and stores the channels itself, before the calculating pass does so again.
  if (GetInitialRFMode() == 0 && GetCalibAlarmMode() == 1 && L >= 1 && L <= 7 && R != 0) {
    allChannels(true, [&](int c) {
      // Only ever set to true, so one failing channel decides the result while the others are
      // still run.
      if (LeastSquareCoefsFailed(c, L, R, run.totalReplicates, run.replicateNumber)) failed = true;
    });
  } else if (GetCalibAlarmMode() == 1 && L == 8 && R != 0) {
    allChannels(false, [&](int c) {
      // The last argument is true for this check and false in the calculating pass.
      if (!CalculateFieldCalibrationFactor(c, 8, true)) failed = true;
    });
  }
  return failed;
}

void calibration(const RunRequest& run) {
  {
    DataLockGuard lock;
    SetOverallCalibAlarm(false);
    SetCalibrationStatus(SYS_CALIBRATION_STATUS_OK_e);
  }
  // A failed check ends the request here, so the second pass and its calculations are not reached.
  if (calibrationCheckFailed(run)) return;
  const int L = run.level;
  const int R = run.rfCalcType;
  const bool gost = run.method == SYS_CALIBRATION_METHOD_GOST_e;
  bool gostFailed = false;
  allChannels(true, [&](int c) {
    // Leaves the step altogether, so the retention times are not updated either.
    if (R == SYS_RFCALCTYPE_IGNORE_e) return;
    if (L == 8) {
      if (R == SYS_RFCALCTYPE_NO_AVERAGE_e) clearCalibrationLevel(8, c);
      CalculateFieldCalibrationFactor(c, 8, false);
    } else if (L >= 1 && L <= 7) {
      if (gost) {
        // GOST cycles are only tested here; the coefficients wait for the verdict over the
        // channels at the end.
        TestRFCoefsGOST(c, R, run.gostCycle, &gostFailed);
      } else {
        CalculateLeastSquareCoefs(c, L, R, run.totalReplicates, run.replicateNumber);
      }
    }
    updateRetentionTimes(c, run.retUpdate, 1);
  });
  if (!gost) return;
  DataLockGuard lock;
  // Cycles up to 2 only report busy. From 3 on the verdict counts: a failure gives
  // ACCEPTANCE_FAILED in cycles 3 and 4 and FAILED from 5, and without one the coefficients are
  // calculated and accepted.
  if (run.gostCycle <= 2) {
    SetCalibrationStatus(SYS_CALIBRATION_STATUS_BUSY_e);
  } else if (gostFailed) {
    SetGOSTCalibrationAccepted(false);
    SetOverallCalibAlarm(true);
    SetCalibrationStatus(run.gostCycle <= 4 ? SYS_CALIBRATION_STATUS_ACCEPTANCE_FAILED_e
                                            : SYS_CALIBRATION_STATUS_FAILED_e);
  } else {
    for (int c = 1; c <= pekr::kChannels; ++c) {
      // The same conditions under which StoreChannel runs its step, so a channel whose step was
      // skipped for them is left out.
      if (GetNumberPeakResults(c) > 0 && GetNumberPeakTableEntries(c) > 0 && GetNumberCalibrationTableEntries(c) >= 0)
        CalculateRFCoefsGOST(c);
    }
    SetOverallCalibAlarm(false);
    SetGOSTCalibrationAccepted(true);
    SetCalibrationStatus(SYS_CALIBRATION_STATUS_OK_e);
  }
}

void processRequest() {
  const RunRequest run = readRunRequest();
  switch (run.runType) {
    case SYS_RUN_TYPE_ANALYSIS_e: analysis(run, 4); break;
    case SYS_RUN_TYPE_VERIFICATION_e: analysis(run, 2); break;
    case SYS_RUN_TYPE_BLANK_BASELINE_e: blankBaseline(); break;
    case SYS_RUN_TYPE_CALIBRATION_e: calibration(run); break;
    default: std::printf("\n\rTASK_PEKR Invalid Run Type\n\r"); break;
  }
}

void TASK_PEKR(void*) {
  osxBeginningOfTask();
  sleepFor(kStartDelayMs);
  for (;;) {
    unsigned char request[16];
    unsigned long received = 0;
    // The content is never looked at; the arrival of a message is the request. A receive error
    // goes back to waiting.
    if (osxMsgRecv(hCmd, request, sizeof request, &received, OSX_INFINITE_TIMEOUT) != 0) {
      OSX_LOG_ERROR((LM_ERROR, "%t TASK_PEKR osxMsgRecv Timeout!.\n"));
      continue;
    }
    ++nCntPEKR;
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%t Start PEKR Processing run=#%d\n", static_cast<int>(nCntPEKR)));
    // An exception ends this request, not the task: the lines after the handlers still run, so the
    // completion call is made for a failed request too.
    try {
      processRequest();
    } catch (const std::exception& e) {
      OSX_LOG_ERROR((LM_ERROR, "%t DoPEKR got std::exception: %s\n", e.what()));
    } catch (...) {
      OSX_LOG_ERROR((LM_ERROR, "%t DoPEKR got an unknown exception\n"));
    }
    // Cleared after the whole request, since a calibration can run its channels twice and both
    // passes need the same source.
    bReadChromFlash = false;
    std::fflush(stdout);
    OSX_LOG_DEBUG_ALWAYS((LM_DEBUG, "%T PEKR done\n"));
    // Lives until the end of this loop turn, so it is not held while waiting for the next message.
    DataLockGuard lock;
    RUNMODE_BRIDGE_PEKR_Results(false, false);
  }
}

}  // namespace

// Null restores the default, so the task has a function to call at any time.
void setSleep(SleepFn fn) { gSleep = fn != nullptr ? fn : platformSleep; }
void setIntegrate(IntegrateFn fn) { gIntegrate = fn != nullptr ? fn : Integrate; }

}  // namespace pekrtask

using namespace pekrtask;

void MC_PEKR_StartTASKPEKR() {
  // The default method of a database that was not valid is written here, on the start-up's thread
  // before any server answers, so that nothing a client writes later is overwritten by it.
  if (!GC_BRIDGE_ReadPDBOkay()) PresetPEKRMethod();
  // The queue comes before the task, which waits on hCmd; without a queue no task is started.
  unsigned long err = osxMsgQueueInit(64, 5, &hCmd, "q_pekr_bridge_mesg");
  if (err == 0) {
    osxTaskHandle_t task = nullptr;
    err = osxBeginTask(TASK_PEKR, 50000, 2, nullptr, &task, "task_PEKR");
    if (err == 0 && task == nullptr) err = 1;  // the platform reports a failed start only through the handle
  }
  if (err != 0) std::printf("\nBegin PEKR Task error<%ld>", static_cast<long>(err));
}

void PEKRSH_BRIDGE_DoPEKR() {
  unsigned char request[16] = {};
  // Sixteen zero bytes, the size TASK_PEKR receives. hCmd is set by MC_PEKR_StartTASKPEKR, which
  // has to run first.
  osxMsgSend(hCmd, request, sizeof request, nullptr);
}

bool PEKRSH_BRIDGE_WriteChromReadFromFlashOnce() {
  // Has to come before PEKRSH_BRIDGE_DoPEKR, as the task clears the flag at the end of each
  // request.
  bReadChromFlash = true;
  return true;
}

bool PEKRSH_BRIDGE_WriteStoreOnFlashMode(bool bStoreOnFlash) {
  SetWriteFilesToFlash(bStoreOnFlash);
  return true;
}

bool PEKRSH_BRIDGE_ClearAllCalibrationLevels(int channel) { return clearAllCalibrationLevels(channel); }
