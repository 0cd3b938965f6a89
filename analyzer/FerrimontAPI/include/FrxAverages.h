#pragma once
// Hourly, daily and monthly averages, minima and maxima per stream: HOURST<s>.DAT, DAYST<s>.DAT,
// MONTHST<s>.DAT (one record per period, the running one rewritten after every analysis) and
// LASTHDM.DAT (the three running records of each stream together).
#include <cstdint>

#include "FrxAnalysisData.h"
#include "FrxDateTime.h"

constexpr std::uint32_t kAverageMinMaxSize = 917;
constexpr std::uint32_t kOldAverageMinMaxSize = 341;       // headerless format
constexpr std::uint32_t kPreviousAverageMinMaxSize = 869;  // headered format before the current one
constexpr std::uint32_t kLastHdmSize = 2759;
constexpr int kAnalysisBufferSlots = 10;
constexpr int kAverageStreams = 4;

enum FrxPeriod : int { FRX_PERIOD_HOUR = 0, FRX_PERIOD_DAY = 1, FRX_PERIOD_MONTH = 2 };

// One period of one stream exactly as it lies in the file.
struct xAverageMinMax {
  std::uint8_t raw[kAverageMinMaxSize];
};

namespace frx {
namespace amm {
constexpr std::uint32_t kMin = 7, kMax = 291, kAverage = 575;  // xAMMData blocks of 284 bytes
constexpr std::uint32_t kNrOfAnalysis = 859, kNrWithAlarms = 863;
constexpr std::uint32_t kMin2016 = 867, kMax2016 = 883, kAverage2016 = 899;
}  // namespace amm

// LASTHDM.DAT record: update time, stream, then the running hour, day and month records.
constexpr std::uint32_t kLastHdmRunning = 8;
}  // namespace frx

// Set-up at the start of the average task: each average file on its own, then LASTHDM.DAT.
std::uint32_t InitializeAverageMinMax();
// Producer side (analysis task): 0, or 614413 when nine records already wait.
std::uint32_t AddNewAnalysisDataRecToBuffer(const xAnalysisData* record);
// Consumer side (average task): at most one record per call.
std::uint32_t HandleNewAnalysisDataRecord();
// A copy of the running record of a period (0..2) and stream (1..4).
std::uint32_t GetCurrentAMMRec(int period, int stream, xAverageMinMax* record);

std::uint32_t GetHourContract(xTime* time);
std::uint32_t GetTimeWindowReference(const xDateTime* t, xDateTime* start, int period);
bool TimeWindowExpired(const xDateTime* start, const xDateTime* t, int period);
