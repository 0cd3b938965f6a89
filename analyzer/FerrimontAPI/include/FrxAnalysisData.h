#pragma once
// ANALYSIS.DAT: one 478-byte record per analysis run, the last four kept in memory for the parameter
// server, the run's chromatogram copied per stream, and the record handed on to the averages.
#include <cstdint>

#include "FrxAlarm.h"
#include "FrxFile.h"

constexpr std::uint32_t kAnalysisDataSize = 478;
constexpr std::uint32_t kOldAnalysisDataSize = 286;       // headerless format
constexpr std::uint32_t kPreviousAnalysisDataSize = 462;  // headered format before the current one
constexpr std::uint32_t kAnalysisRing = 16800;
constexpr int kAnalysisHistory = 4;
constexpr int kFrxComponents = 19;

// One record exactly as it lies in the file: packed, little-endian, CRC in the last two bytes.
struct xAnalysisData {
  std::uint8_t raw[kAnalysisDataSize];
};

namespace frx {
namespace analysis {
constexpr std::uint32_t kDateTime = 0;
constexpr std::uint32_t kAnalysisNr = 7;
constexpr std::uint32_t kStream = 11;
constexpr std::uint32_t kProperties = 12;  // 50 floats
constexpr int kPropertyCount = 50;
constexpr std::uint32_t kTotalArea = 212;
constexpr std::uint32_t kUnnormalisedSum = 216;
constexpr std::uint32_t kAlarmStatus = 220;
constexpr std::uint32_t kComponents = 232;  // 19 x {fRT, fArea, fConc}
constexpr std::uint32_t kComponentSize = 12;
constexpr std::uint32_t kIso2016 = 460;  // 4 floats
}  // namespace analysis

float getFloat(const std::uint8_t* record, std::uint32_t offset);
void putFloat(std::uint8_t* record, std::uint32_t offset, float value);
std::uint32_t getU32(const std::uint8_t* record, std::uint32_t offset);
void putU32(std::uint8_t* record, std::uint32_t offset, std::uint32_t value);

// The analysis record's reads of the model with the data lock held by the caller; the alarm status
// sources are read in the same hold. Returns what the alarm check needs afterwards.
AlarmReading readAnalysisHeld(xAnalysisData& record);

}  // namespace frx

// Set-up at the start of the analysis task: header check, conversions, last record, history.
std::uint32_t InitializeAnalysisData();
// Fills a zeroed record from the model and runs the alarm check; 0 or the alarm check's code.
std::uint32_t GetAllAnalysisData(xAnalysisData* record);
// Runs the alarm check into a zeroed status; 614409 for a null buffer.
std::uint32_t GetAlarmStatus(xAlarmStatus* status);
// Fills the 19 component entries of a record (components past the method's count stay 0); 0.
std::uint32_t GetComponentsData(xAnalysisData* record);
// Builds, stores and distributes one record.
std::uint32_t HandleNewAnalysisData();
// History entry n (0 newest .. 3 oldest); -1 and a log line for another n or a null buffer.
int GetAnalysisHistoryData(int n, xAnalysisData* record);
