#pragma once
// CALIBR<c>.DAT: one 550-byte record per calibration run (times, calibration alarms and the 19 method
// components' response factors), and the run's chromatogram copied to CHROMCL<c>.DAT.
#include <cstdint>

#include "FrxFile.h"

constexpr std::uint32_t kCalibrationDataSize = 550;
constexpr std::uint32_t kCalibrationRing = 105;
constexpr int kCalComponents = 19;

// One record exactly as it lies in the file: packed, little-endian, CRC in the last two bytes.
struct xCalibrationData {
  std::uint8_t raw[kCalibrationDataSize];
};

// The 19 component entries of a record (28 bytes each, seven floats).
struct xCalComponents {
  std::uint8_t raw[kCalComponents * 28];
};

namespace frx {
namespace calibration {
constexpr std::uint32_t kDateTime = 0;
constexpr std::uint32_t kAnalysisNr = 7;
constexpr std::uint32_t kCalStream = 11;
constexpr std::uint32_t kAlarm = 12;
constexpr std::uint32_t kComponents = 16;
constexpr std::uint32_t kComponentSize = 28;
// Float offsets within one component entry.
constexpr std::uint32_t kRT = 0, kArea = 4, kInitRF = 8, kCurRF = 12, kNewRF = 16, kDiffPrev = 20, kDiffInit = 24;
constexpr int kGostBusyBit = 20;
constexpr int kGostFailedBit = 21;
}  // namespace calibration

// The last written slot of CALIBR<c>.DAT (0 when none is known); for tests and the console line.
std::uint32_t lastCalibrationSlot(int calStream);

}  // namespace frx

// Set-up at the start of the calibration task: the last written slot of both files.
std::uint32_t InitializeCalibrationData();
// Fills a record from the model; the component step's code.
std::uint32_t GetAllCalibrationData(xCalibrationData* record);
// The 19 component entries at a calibration level; 614406 for calStream outside 1..2, 614409 for a
// null buffer.
std::uint32_t GetComponentsData(xCalComponents* components, int calStream, int level);
// (cur - ref) / ref x 100 in single precision; 0 when ref is 0.
float CalculateDiffPerc(float cur, float ref);
// Builds and stores one record and copies the chromatogram; the first failing code.
std::uint32_t HandleNewCalibrationData();
