// The run-file write task, as far as the run cycle needs it: at a run's end it writes the
// chromatogram file from the run buffer and tells the instrument domain that it is stored.
#include <ace/Log_Msg.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "ChromDataFile.h"
#include "DataLock.h"
#include "DataStream.h"
#include "DsInternal.h"
#include "InstrumentServices.h"

namespace {

std::mutex gWakeLock;
std::condition_variable gWake;
bool gWoken = false;

constexpr long kPointsPerSecond = 100;

void storeChromatogram() {
  long counts[4];
  long rates[4];
  for (int c = 0; c < 4; ++c) {
    counts[c] = DataStreamGetChannelRecords(c + 1);
    rates[c] = kPointsPerSecond;
  }
  CollectChromDataInfoEndRun(DataStreamRunInfo().lGcError);
  const unsigned long rc = WriteDSData(const_cast<chanData_t*>(DataStreamBuffer()), DataStreamGetNumberRecords(),
                                       counts, rates);
  if (rc != 0) ACE_ERROR((LM_ERROR, "%T DataStreamWriteDataTask: chromatogram not stored, error=%d\n", static_cast<int>(rc)));
  // The run cycle goes on either way; it is told with the data lock held.
  DataLockGuard lock;
  GC_BRIDGE_ChromatogramIsStored();
}

}  // namespace

namespace dsinternal {
void wakeWriteTask() {
  {
    std::lock_guard<std::mutex> lock(gWakeLock);
    gWoken = true;
  }
  gWake.notify_one();
}
}  // namespace dsinternal

void DataStreamWriteDataTask(const std::atomic<bool>* stop) {
  while (!stop->load()) {
    {
      std::unique_lock<std::mutex> lock(gWakeLock);
      gWake.wait_for(lock, std::chrono::milliseconds(100), [stop] { return gWoken || stop->load(); });
      gWoken = false;
    }
    if (DataStreamTakeStartOfRun()) {
      const DsRunInfo info = DataStreamRunInfo();
      CollectChromDataInfoStartRun(info.nRunType, info.nCalibLevel, info.nActStream, info.nCabTemp, info.dCabPres);
    }
    if (DataStreamTakeNewDataToWrite()) {
      try {
        storeChromatogram();
      } catch (const std::exception& e) {
        ACE_ERROR((LM_ERROR, "%t DataStreamWriteDataTask std::exception: %s\n", e.what()));
      }
    }
  }
}
