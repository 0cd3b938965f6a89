// The run-file write task: all file work at a run's end (chromatogram, error log, sample report)
// and the FTP and USB triggers, so that the model's thread, which only raises flags, never waits
// for the file system. The task sleeps until a flag it serves is raised (every raiser wakes it).
#include <ace/Log_Msg.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>

#include "ApplicationServices.h"
#include "ChromDataFile.h"
#include "DataLock.h"
#include "DataStream.h"
#include "DsInternal.h"
#include "InstrumentServices.h"
#include "ResultsArchiveServices.h"
#include "RunEndWake.h"

namespace {

std::atomic<unsigned long> gWakeups{0};

constexpr long kPointsPerSecond = 100;
constexpr int kReportWriteFailed = 30990;

std::atomic<bool> bWriteFilesToFlash{true};
std::atomic<bool> bFTPTriggerRequested{false};
std::atomic<bool> bUSBTriggerRequested{false};
// Stored since the last FTP transfer / USB copy was started.
std::atomic<bool> gbChromatogramIsStored{false};
std::atomic<bool> gbAnyAppReportIsStored{false};
std::atomic<bool> gbChromatogramIsStored_USB{false};
std::atomic<bool> gbAnyAppReportIsStored_USB{false};
// Whether the latest write of each file succeeded (a failed one must not be shipped as this run's).
std::atomic<bool> gbChromatogramWritten{true};
std::atomic<bool> gbAnyAppReportWritten{true};

bool anyAppDisabled() {
  DataLockGuard lock;
  return ANYAPP_BRIDGE_ReadAnyAppDisabled();
}

// Step 1: the chromatogram of the run that just ended.
void storeChromatogram() {
  CollectChromDataInfoEndRun(DataStreamRunInfo().lGcError);
  const long stored = DataStreamGetNumberRecords();
  chanData_t first{};
  DataStreamPointGet(0, first);
  long counts[4];
  long rates[4];
  long points = 0;
  for (int c = 0; c < 4; ++c) {
    const bool valid = stored > 0 && (first.ucValidChans & (1u << c)) != 0;
    counts[c] = valid ? std::min<long>(GetChannelRunTimePoints(c + 1), stored) : 0;
    rates[c] = kPointsPerSecond;
    points = std::max(points, counts[c]);
  }
  if (bWriteFilesToFlash) {
    const unsigned long rc = WriteDSData(const_cast<chanData_t*>(DataStreamBuffer()), points, counts, rates);
    if (rc != 0) {
      std::printf("Error: could not write datastream raw data to flash.\n");
      ACE_ERROR((LM_ERROR, "%T DataStreamWriteDataTask: CHROM.DAT not stored (status %d); this run's exports leave it out\n",
                 static_cast<int>(rc)));
    } else {
      gbChromatogramIsStored = true;
      gbChromatogramIsStored_USB = true;
    }
    gbChromatogramWritten = rc == 0;
  }
  // The run cycle goes on either way; it is told with the data lock held.
  DataLockGuard lock;
  GC_BRIDGE_ChromatogramIsStored();
}

// Step 4: the sample-results report.
void storeReport() {
  const unsigned long rc = AnyAppResultsWriteFile();
  if (rc != 0) {
    ACE_ERROR((LM_ERROR, "%T DataStreamWriteDataTask: SAMPRSLT.TXT not stored (status %d)\n", static_cast<int>(rc)));
    ERRORLogError(kReportWriteFailed);
  } else {
    gbAnyAppReportIsStored = true;
    gbAnyAppReportIsStored_USB = true;
  }
  gbAnyAppReportWritten = rc == 0;
  gbTriggerAnyAppResultsWrite = false;
}

// Raised from before a stop is taken until its chromatogram is stored.
std::atomic<bool> gServingStop{false};

void writePass() {
  gServingStop = true;
  if (DataStreamTakeNewDataToWrite()) storeChromatogram();
  gServingStop = false;
  if (gbRequestToRemoveErrorLogFile) {
    ERRORClearLogFile();
    gbRequestToRemoveErrorLogFile = false;
  }
  // Lowered before the queue is drained: an error reported meanwhile raises it again for the next pass.
  if (bWriteFilesToFlash && gbTriggerErrorReportWrite.exchange(false)) ERRORReportWriteFile();
  if (gbTriggerAnyAppResultsWrite && bWriteFilesToFlash) storeReport();
  if (DataStreamTakeStartOfRun()) {
    const DsRunInfo info = DataStreamRunInfo();
    CollectChromDataInfoStartRun(info.nRunType, info.nCalibLevel, info.nActStream, info.nCabTemp, info.dCabPres);
  }
  if (bWriteFilesToFlash && FTPMustTrigger()) {
    ActivateFTPClientTrigger();
    gbChromatogramIsStored = false;
    gbAnyAppReportIsStored = false;
  }
  if (bWriteFilesToFlash && USBMustTrigger()) {
    ActivateUSBDiskTrigger();
    gbChromatogramIsStored_USB = false;
    gbAnyAppReportIsStored_USB = false;
  }
}

}  // namespace

namespace dsinternal {
bool waitChromatogramServed(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (DataStreamNewDataPending() || gServingStop) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    wakeWriteTask();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void wakeWriteTask() { runend::wakeWriteTask(); }

unsigned long writeTaskWakeups() { return gWakeups.load(std::memory_order_relaxed); }
}  // namespace dsinternal

// Each may let a held step go ahead: the task looks at once.
void SetWriteFilesToFlash(bool bWriteToFlash) {
  bWriteFilesToFlash = bWriteToFlash;
  runend::wakeWriteTask();
}
void SetFTPTriggerRequest() {
  bFTPTriggerRequested = true;
  runend::wakeWriteTask();
}
void SetUSBTriggerRequest() {
  bUSBTriggerRequested = true;
  runend::wakeWriteTask();
}
bool GetFTPTriggerRequest() { return bFTPTriggerRequested; }
bool GetUSBTriggerRequest() { return bUSBTriggerRequested; }

bool FTPMustTrigger() {
  if (bFTPTriggerRequested && gbAnyAppReportIsStored) return true;
  return gbChromatogramIsStored && anyAppDisabled();
}

bool USBMustTrigger() {
  if (bUSBTriggerRequested && gbAnyAppReportIsStored_USB) return true;
  return gbChromatogramIsStored_USB && anyAppDisabled();
}

bool DataStreamRunFileWritten(int fileType) {
  if (fileType == 1) return gbChromatogramWritten;
  if (fileType == 2) return gbAnyAppReportWritten;
  return true;
}

void DataStreamWriteTaskReset() {
  bWriteFilesToFlash = true;
  bFTPTriggerRequested = bUSBTriggerRequested = false;
  gbChromatogramIsStored = gbAnyAppReportIsStored = false;
  gbChromatogramIsStored_USB = gbAnyAppReportIsStored_USB = false;
  gbChromatogramWritten = gbAnyAppReportWritten = true;
}

void DataStreamWriteDataTask(const std::atomic<bool>* stop) {
  ACE_DEBUG((LM_DEBUG, "%T Starting up the DataStreamWriteDataTask.\n"));
  runend::WriteTaskSignal& signal = runend::writeTaskSignal();
  while (!stop->load()) {
    {
      // No timeout: nothing here is due by the clock, and the stop is raised together with a wake.
      std::unique_lock<std::mutex> lock(signal.lock);
      signal.cv.wait(lock, [&signal, stop] { return signal.raised || stop->load(); });
      signal.raised = false;
    }
    gWakeups.fetch_add(1, std::memory_order_relaxed);
    if (stop->load()) break;
    try {
      writePass();
    } catch (const std::exception& e) {
      ACE_ERROR((LM_ERROR, "%t DataStreamWriteDataTask std::exception: %s\n", e.what()));
    } catch (...) {
      ACE_ERROR((LM_ERROR, "%t DataStreamWriteDataTask any exception\n"));
    }
  }
}
