// The run buffer: every point of the four channels of a run, written by the model's thread and read
// without a lock by the send tasks, the file writer, the integrator and the Modbus registers.
#include <ace/Log_Msg.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <random>

#include "ChannelControlServices.h"
#include "DataStream.h"
#include "DsInternal.h"
#include "InstrumentServices.h"
#include "osxLog.h"

namespace {

// Records the points of a run in a fixed array and hands them to readers through one index.
// DataStreamAcceptData fills the slot at the index and then publishes index + 1, so a reader that
// loads the index first finds the points below it complete. DataStreamStartRun only moves the
// index back to 0 and rewinds the connected session; the array itself is reused. Run information
// and status values are kept beside it under gInfoLock and the simulation factors under
// gFactorLock, while the Modbus registers walk through the array with an offset of their own.
chanData_t dataBuf[DS_BUFFER_POINTS];
// Stored after the point (release), read before the points (acquire).
std::atomic<int> iDsbufWriteIndex{0};
// Number of the next point. It is a plain integer, so the calls that change it (start, accept,
// reset) must not overlap.
std::uint32_t uDsSequenceNum = 0;
// Points that arrive while this is false are ignored.
std::atomic<bool> bDsRunning{false};
// Limits the message about dropped points to one per run; DataStreamStartRun clears it.
std::atomic<bool> bDroppedLogged{false};
// Holds seconds, not points: GetChannelRunTimePoints multiplies by 100 to get points.
std::atomic<int> ChannelRunTimePoints[4] = {};

// Raised as a run starts and taken with an exchange, so one start is seen by one taker.
std::atomic<bool> bCollectChromDataInfoStartRun{false};
std::atomic<bool> bDSNewDataToWrite{false};

// Run information and status values: written by the model's thread, read by others as plain values.
std::mutex gInfoLock;
DsRunInfo gRunInfo;
// Read for every point: kept apart so that storing a point takes no lock.
std::atomic<int> gCalibLevel{1};
std::atomic<int> gRunType{0};

// The three readings are plain doubles and need gInfoLock. nParamIndex is atomic because
// DataStreamAcceptData looks at it for every point without the lock; 0 means the channel records
// its detector reading, 1 to 4 pick a value in statusValue.
struct chanstatusdata_t {
  double dColumPressure = 0.0;
  double dColumnTemperature = 0.0;
  double dInjectorTemperature = 0.0;
  std::atomic<int> nParamIndex{0};
};
struct inststatusdata_t {
  double dSampleLineTemperature = 0.0;
  chanstatusdata_t channel[4];
};
inststatusdata_t inststatusdata;

// Simulation factors (a test aid of the parameter server).
std::atomic<bool> gEnableSimulationFactors{false};
// Kept apart from gFactorLevel so that a reset can copy the defaults back; both arrays must have
// the same size.
const double kDefaultLevelFactors[8] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 3.5};
double gFactorLevel[8] = {1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 3.5};
double gFactorRun = 1.0;
double gFactorRandom = 0.0;
// Level seen by the last getFactor call; a change of level is what makes it draw a new random
// part.
std::atomic<long> lOldLevel{0};
// 0.0 stands for "no random part", not for a factor of zero.
double lRandom = 0.0;
// Default-seeded, so the draws follow the same sequence each time the program starts.
std::minstd_rand gRandom;
std::mutex gFactorLock;

std::atomic<int> nModbusChannel{1};
std::atomic<int> nModbusDataRate{1};
std::atomic<int> nModbusOffsetPoint{0};

// Channels count from 1 at the interface and from 0 in the arrays. This check has to come before
// an index of c - 1.
bool validChannel(int c) { return c >= 1 && c <= 4; }

// A scaled reading as a stored point: truncated toward zero and held within 32 bits. False for a
// value that is not a number (stored as 0 and not marked valid).
bool toPoint(double scaled, int& out) {
  if (!std::isfinite(scaled)) {
    out = 0;
    return false;
  }
  // Both limits are exact as doubles, and the comparison comes before the cast because casting a
  // double outside the range of int is undefined. 12.9 becomes 12, -12.9 becomes -12 and 3e9
  // becomes 2147483647.
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  out = scaled >= hi ? std::numeric_limits<std::int32_t>::max()
        : scaled <= lo ? std::numeric_limits<std::int32_t>::min()
                       : static_cast<int>(std::trunc(scaled));
  return true;
}

// The channel must already be checked, as it is used as an index here. Temperatures are scaled by
// 1000, so 60.25 becomes 60250, while the pressure is passed as it is and loses its fraction in
// toPoint. A choice outside 1 to 4 gives 0.
double statusValue(int c, int choice) {
  std::lock_guard<std::mutex> lock(gInfoLock);
  const chanstatusdata_t& ch = inststatusdata.channel[c - 1];
  switch (choice) {
    case 1: return ch.dColumPressure;
    case 2: return ch.dColumnTemperature * 1000.0;
    case 3: return ch.dInjectorTemperature * 1000.0;
    case 4: return inststatusdata.dSampleLineTemperature * 1000.0;
    default: return 0.0;
  }
}

// Whatever is not 1, 2 or 3 lands on channel 4, so callers check the channel first.
int* channelSlot(chanData_t& p, int c) {
  switch (c) {
    case 1: return &p.ichan1data;
    case 2: return &p.ichan2data;
    case 3: return &p.ichan3data;
    default: return &p.ichan4data;
  }
}

}  // namespace

// The number and the index go back to 0 before bDsRunning is set, so the first point accepted gets
// number 0 in slot 0. The flag for the start information is raised before the write task is woken,
// so the woken task finds it.
void DataStreamStartRun() {
  bCollectChromDataInfoStartRun = true;
  uDsSequenceNum = 0;
  iDsbufWriteIndex.store(0, std::memory_order_release);
  bDroppedLogged = false;
  bDsRunning = true;
  ACE_ERROR((LM_ERROR, "%T DataStreamStartRun; chan runtime: %d %d %d %d .\n", ChannelRunTimePoints[0].load(),
             ChannelRunTimePoints[1].load(), ChannelRunTimePoints[2].load(), ChannelRunTimePoints[3].load()));
  dsinternal::rewindActiveSession();
  dsinternal::legacyRunStart();
  dsinternal::wakeWriteTask();  // the start information is taken from the clock as the run starts
}

// The flag for new data is raised before the write task is woken and before bDsRunning drops. A
// stop with no recording under way reports the chromatogram as stored at once.
void DataStreamStopRun() {
  if (bDsRunning) {
    bDSNewDataToWrite = true;
    dsinternal::wakeWriteTask();
  } else {
    // Nothing recorded: the run cycle must not wait for a file that will not come.
    GC_BRIDGE_ChromatogramIsStored();
  }
  bDsRunning = false;
  ACE_ERROR((LM_ERROR, "%T DataStreamStopRun.\n"));
}

// Unlike DataStreamStopRun this raises no flag for the write task, so a monitor run asks for no
// file.
void DataStreamStopMonitorRun() {
  bDsRunning = false;
  ACE_DEBUG((LM_DEBUG, "%T DataStreamStopMonitorRun().\n"));
}

// Stores one point for the four channels. The slot, its flags and its number are written first,
// then the index is published and the send task woken. An earlier return leaves the index and the
// number as they were.
void DataStreamAcceptData(double chan1, bool valid1, double chan2, bool valid2, double chan3, bool valid3,
                          double chan4, bool valid4) {
  if (!bDsRunning.load(std::memory_order_relaxed)) return;
  const int index = iDsbufWriteIndex.load(std::memory_order_relaxed);
  if (index >= DS_BUFFER_POINTS) {
    // The buffer does not wrap: a run beyond 20 minutes loses its later points.
    if (!bDroppedLogged.exchange(true)) {
      ACE_ERROR((LM_ERROR, "%T DataStream: run buffer full (%d points), later points of this run are dropped\n",
                 DS_BUFFER_POINTS));
    }
    return;
  }
  const double values[4] = {chan1, chan2, chan3, chan4};
  const bool valid[4] = {valid1, valid2, valid3, valid4};
  chanData_t& p = dataBuf[index];
  // The slot may still carry the flags of an earlier run, and the loop only adds bits.
  p.ucValidChans = 0;
  const int calibLevel = gCalibLevel.load(std::memory_order_relaxed);
  for (int c = 1; c <= 4; ++c) {
    const int choice = inststatusdata.channel[c - 1].nParamIndex.load(std::memory_order_relaxed);
    int stored = 0;
    // A selected status value takes the place of the detector reading, whether that reading is
    // valid or not.
    if (choice != 0) {
      toPoint(statusValue(c, choice), stored);
      *channelSlot(p, c) = stored;
      p.ucValidChans |= static_cast<unsigned char>(1u << (c - 1));
    } else if (valid[c - 1]) {
      // Readings are kept in hundredths: 12.345 with a factor of 1.0 gives 1234.5 and is stored as
      // 1234.
      const bool ok = toPoint(values[c - 1] * 100.0 * getFactor(c, calibLevel), stored);
      *channelSlot(p, c) = stored;
      if (ok) p.ucValidChans |= static_cast<unsigned char>(1u << (c - 1));
    }
  }
  p.iSeqNum = static_cast<int>(uDsSequenceNum);
  ++uDsSequenceNum;
  iDsbufWriteIndex.store(index + 1, std::memory_order_release);
  // Woken after the index has moved, so that the task counts the new point when it looks.
  dsinternal::wakeSendTask();
  // At 100 points a second this logs every 0.4 seconds, and only at a high log level.
  if ((index + 1) % 40 == 0 && getLogLevel() > 4) {
    ACE_DEBUG((LM_DEBUG, "%t %T iDsbufWriteIndex = %d. dChan1Data = %f bChan1Valid = %d\n", index + 1, chan1,
               valid1 ? 1 : 0));
  }
}

// The lock pairs with the one in statusValue: a channel with choice 1 records this value from its
// next point on.
void AcceptColumnPressureData(int channel, double value) {
  if (!validChannel(channel)) return;
  std::lock_guard<std::mutex> lock(gInfoLock);
  inststatusdata.channel[channel - 1].dColumPressure = value;
}
void AcceptColumnTemperatureData(int channel, double value) {
  if (!validChannel(channel)) return;
  std::lock_guard<std::mutex> lock(gInfoLock);
  inststatusdata.channel[channel - 1].dColumnTemperature = value;
}
void AcceptInjectorTemperatureData(int channel, double value) {
  if (!validChannel(channel)) return;
  std::lock_guard<std::mutex> lock(gInfoLock);
  inststatusdata.channel[channel - 1].dInjectorTemperature = value;
}
void AcceptSampleLineTemperatureData(double value) {
  std::lock_guard<std::mutex> lock(gInfoLock);
  inststatusdata.dSampleLineTemperature = value;
}

void WriteDSRunTime(int channel, int runTime) {
  if (validChannel(channel)) ChannelRunTimePoints[channel - 1] = runTime;
}
// The run type is kept twice: in gRunInfo for DataStreamRunInfo, and as an atomic that getFactor
// reads without gInfoLock. Both must change together, as they do for the calibration level below.
void WriteDSRunType(int runType) {
  std::lock_guard<std::mutex> lock(gInfoLock);
  gRunInfo.nRunType = runType;
  gRunType = runType;
}
void WriteDSCalibLevel(int level) {
  std::lock_guard<std::mutex> lock(gInfoLock);
  gRunInfo.nCalibLevel = level;
  gCalibLevel = level;
}
void WriteDSActualStream(int stream) {
  std::lock_guard<std::mutex> lock(gInfoLock);
  gRunInfo.nActStream = stream;
}
void WriteDSCabinetTemperature(int temperature) {
  std::lock_guard<std::mutex> lock(gInfoLock);
  gRunInfo.nCabTemp = temperature;
}
void WriteDSCabinetPressure(double pressure) {
  std::lock_guard<std::mutex> lock(gInfoLock);
  gRunInfo.dCabPres = pressure;
}
void WriteDSGCErrorStatus(int error) {
  std::lock_guard<std::mutex> lock(gInfoLock);
  gRunInfo.lGcError = error;
}

// Returns a copy made under the lock, so the fields belong together even while the model's thread
// goes on writing.
DsRunInfo DataStreamRunInfo() {
  std::lock_guard<std::mutex> lock(gInfoLock);
  return gRunInfo;
}
void DataStreamRunTimes(int seconds[4]) {
  for (int c = 0; c < 4; ++c) seconds[c] = ChannelRunTimePoints[c];
}
// Reads and clears in one step, so a raised flag is handed out once. DataStreamNewDataPending only
// looks and leaves it raised.
bool DataStreamTakeNewDataToWrite() { return bDSNewDataToWrite.exchange(false); }
bool DataStreamNewDataPending() { return bDSNewDataToWrite.load(); }
bool DataStreamTakeStartOfRun() { return bCollectChromDataInfoStartRun.exchange(false); }

// 0 returns the channel to its detector reading. The change takes effect with the next point, also
// in the middle of a run.
void SelectStatusRecordingParam(int iChannel, int nParamIndex) {
  if (validChannel(iChannel)) inststatusdata.channel[iChannel - 1].nParamIndex = nParamIndex;
}
// -1 marks a channel outside 1 to 4, since 0 is a valid choice.
int GetStatusRecordingParam(int iChannel) {
  return validChannel(iChannel) ? inststatusdata.channel[iChannel - 1].nParamIndex.load() : -1;
}

// Seconds into the run, taken from the number of the last stored point: numbers 0 to 99 give 0 and
// number 250 gives 2. It is 0 when no run is recording.
long GetActualRunTime() {
  const int n = iDsbufWriteIndex.load(std::memory_order_acquire);
  if (!bDsRunning || n <= 0) return 0;
  return dataBuf[n - 1].iSeqNum / 100;
}

// -1 means that no session is connected, so there was no read index to move.
long ResetChromReadPointer() { return dsinternal::rewindActiveSession() ? 0 : -1; }

// Empties the buffer by its index alone. uDsSequenceNum goes on counting, so after this call in a
// run the number of a point no longer equals its slot.
long ResetChromReadAndWritePointer() {
  iDsbufWriteIndex.store(0, std::memory_order_release);
  return dsinternal::rewindActiveSession() ? 0 : -1;
}

// Also zeroes the points themselves, which matters to readers that do not look at the index, such
// as ReadModbusChromData.
unsigned long OOAQueueFlush() {
  dsinternal::rewindActiveSession();
  iDsbufWriteIndex.store(0, std::memory_order_release);
  std::memset(static_cast<void*>(dataBuf), 0, sizeof dataBuf);
  return 0;
}

long DataStreamGetNumberRecords() { return iDsbufWriteIndex.load(std::memory_order_acquire); }

// A run time of 180 seconds gives 18000 points; a bad channel gives 0.
int GetChannelRunTimePoints(int Channel) { return validChannel(Channel) ? ChannelRunTimePoints[Channel - 1] * 100 : 0; }

// The flags of the first point decide whether the channel counts as recorded. The result is the
// length set by WriteDSRunTime, not the number of points stored so far.
long DataStreamGetChannelRecords(int Channel) {
  if (!validChannel(Channel) || iDsbufWriteIndex.load(std::memory_order_acquire) <= 0) return 0;
  return (dataBuf[0].ucValidChans & (1u << (Channel - 1))) != 0 ? GetChannelRunTimePoints(Channel) : 0;
}

// An index that is negative or not yet stored gives a zeroed point and false, so the caller never
// keeps an old value in point.
bool DataStreamPointGet(int index, chanData_t& point) {
  if (index < 0 || index >= DS_BUFFER_POINTS || index >= iDsbufWriteIndex.load(std::memory_order_acquire)) {
    point = chanData_t{};
    return false;
  }
  point = dataBuf[index];
  return true;
}

// The pointer carries no length: callers take the number of filled slots from
// DataStreamGetNumberRecords.
const chanData_t* DataStreamBuffer() { return dataBuf; }
bool DataStreamRunning() { return bDsRunning; }

void DataStreamReadRecord(int recordNumber, double& dChan1Data, double& dChan2Data, double& dChan3Data,
                          double& dChan4Data) {
  // The integrator reads a channel's full run time, which may lie beyond the points stored.
  if (recordNumber < 0 || recordNumber >= DS_BUFFER_POINTS) {
    dChan1Data = dChan2Data = dChan3Data = dChan4Data = 0.0;
    return;
  }
  const chanData_t& p = dataBuf[recordNumber];
  dChan1Data = p.ichan1data;
  dChan2Data = p.ichan2data;
  dChan3Data = p.ichan3data;
  dChan4Data = p.ichan4data;
}

// Taken without a check; ReadModbusChromData returns 0 for a channel outside 1 to 4.
void SetModbusChannel(int nChannel) { nModbusChannel = nChannel; }
// The rate is the step in points between two reads, so 100 gives one value per second. A rate out
// of range is ignored and the old one stays; the upper limit also keeps offset plus rate from
// overflowing.
void SetModbusDataRate(int nDataRate) {
  if (nDataRate >= 1 && nDataRate < DS_BUFFER_POINTS) nModbusDataRate = nDataRate;
}
// Given in seconds and kept in points: 30 becomes 3000. Values out of range leave the offset as it
// was.
void SetModbusOffsetPointSec(int nOffsetPointSec) {
  if (nOffsetPointSec >= 0 && nOffsetPointSec < DS_BUFFER_POINTS / 100) nModbusOffsetPoint = nOffsetPointSec * 100;
}

// Each read returns one value and moves the offset on, so reading has a side effect. With offset
// 3000 and rate 100 it returns slot 3000 and the next read takes slot 3100; past the end it starts
// again at 0.
long ReadModbusChromData() {
  const int offset = nModbusOffsetPoint.load();
  const int channel = nModbusChannel.load();
  long value = 0;
  if (validChannel(channel) && offset >= 0 && offset < DS_BUFFER_POINTS) {
    value = *channelSlot(dataBuf[offset], channel);
  }
  int next = offset + nModbusDataRate.load();
  if (next >= DS_BUFFER_POINTS || next < 0) next = 0;
  nModbusOffsetPoint = next;
  return value;
}

bool getEnableSimulationFactors() { return gEnableSimulationFactors; }
void setEnableSimulationFactors(bool on) { gEnableSimulationFactors = on; }
double getFactorLevel(int level) {
  std::lock_guard<std::mutex> lock(gFactorLock);
  return level >= 1 && level <= 8 ? gFactorLevel[level - 1] : 1.0;
}
void setFactorLevel(int level, double factor) {
  std::lock_guard<std::mutex> lock(gFactorLock);
  if (level >= 1 && level <= 8) gFactorLevel[level - 1] = factor;
}
double getFactorRun() {
  std::lock_guard<std::mutex> lock(gFactorLock);
  return gFactorRun;
}
void setFactorRun(double factor) {
  std::lock_guard<std::mutex> lock(gFactorLock);
  gFactorRun = factor;
}
double getFactorRandom() {
  std::lock_guard<std::mutex> lock(gFactorLock);
  return gFactorRandom;
}
void setFactorRandom(double factor) {
  std::lock_guard<std::mutex> lock(gFactorLock);
  gFactorRandom = factor;
}

double getFactor(long aChannel, long aLevel) {
  // The common case (factors off) takes no lock.
  if (!gEnableSimulationFactors.load(std::memory_order_relaxed) ||
      TCD_BRIDGE_ReadSimMode(static_cast<int>(aChannel)) == 0) {
    lOldLevel.store(aLevel, std::memory_order_relaxed);
    return 1.0;
  }
  const int runType = gRunType.load(std::memory_order_relaxed);
  std::lock_guard<std::mutex> lock(gFactorLock);
  if (aLevel != lOldLevel) {
    // Scales the draw to the range 0 to gFactorRandom and keeps it until the level changes, so the
    // points of one level share the same factor. With gFactorRandom 0.5 and a draw of 0.4 the
    // random part is 0.2.
    lRandom = static_cast<double>(gRandom() - gRandom.min()) / (gRandom.max() - gRandom.min()) * gFactorRandom;
  }
  double base = gFactorRun;
  // Run type 1 uses the factor of its level; other run types use the run factor.
  if (runType == 1) base = aLevel >= 1 && aLevel <= 8 ? gFactorLevel[aLevel - 1] : 1.0;
  lOldLevel = aLevel;
  // Without a random part the base is used alone, since multiplying by 0 would wipe out the
  // reading. A base of 3.0 with a random part of 0.2 gives 0.6.
  return lRandom == 0.0 ? base : base * lRandom;
}

// Puts the module back to its state at program start, recording switched off first. The two locks
// are taken one after the other and never together, so they need no order between them.
void DataStreamBufferReset() {
  bDsRunning = false;
  iDsbufWriteIndex = 0;
  uDsSequenceNum = 0;
  std::memset(static_cast<void*>(dataBuf), 0, sizeof dataBuf);
  bCollectChromDataInfoStartRun = false;
  bDSNewDataToWrite = false;
  for (auto& c : ChannelRunTimePoints) c = 0;
  {
    std::lock_guard<std::mutex> lock(gInfoLock);
    gRunInfo = DsRunInfo{};
    // The atomic copies follow the defaults of the fresh DsRunInfo, so that the two stay equal.
    gCalibLevel = gRunInfo.nCalibLevel;
    gRunType = gRunInfo.nRunType;
    inststatusdata.dSampleLineTemperature = 0.0;
    for (auto& c : inststatusdata.channel) {
      c.dColumPressure = c.dColumnTemperature = c.dInjectorTemperature = 0.0;
      c.nParamIndex = 0;
    }
  }
  gEnableSimulationFactors = false;
  {
    std::lock_guard<std::mutex> lock(gFactorLock);
    std::memcpy(gFactorLevel, kDefaultLevelFactors, sizeof gFactorLevel);
    gFactorRun = 1.0;
    gFactorRandom = 0.0;
    lOldLevel = 0;
    lRandom = 0.0;
  }
  nModbusChannel = 1;
  nModbusDataRate = 1;
  nModbusOffsetPoint = 0;
}
