#pragma once
// Module PEKR's transfers: the integrator's share of a method and the integration results of the
// last run, between the object model and the instrument's parameter service. Each returns the
// client library's 32-bit status (0 success); failures are kept in CStatus and raised through the
// root's Message event as the working lists do.
#include <cstdint>
#include <functional>

namespace PEKR {

// The first part of every report of an operation.
namespace Text {
constexpr const char* UploadIntegrationResults = "Upload Integration Results";
constexpr const char* UploadIntegrationEvents = "Upload Integration Events";
constexpr const char* DownloadIntegrationEvents = "Download Integration Events";
constexpr const char* UploadIntegrationSpecial = "Upload Integration Special";
constexpr const char* DownloadIntegrationSpecial = "Download PEKR Special";
constexpr const char* UploadPeakTable = "Upload Method PeakTable";
constexpr const char* DownloadPeakTable = "Download Peak Table";
constexpr const char* UploadCalibrationMethod = "Upload Calibration Method";
constexpr const char* DownloadCalibration = "Download Calibration";
constexpr const char* DownloadCalibrationLevels = "Download Calibration Levels";
constexpr const char* DownloadCalibrationPoints = "Download Calibration Points";
constexpr const char* UploadCalibrationResults = "Upload Calibration Results";
}  // namespace Text

// The instrument's per-channel program tables.
constexpr std::int32_t kProgramEvents = 0;
constexpr std::int32_t kProgramPeakTable = 1;
constexpr std::int32_t kProgramCalibration = 2;

// The whole integrator method: events, settings, peak table, calibration; the first non-zero
// status ends the sequence and nothing of the rest is sent.
std::int32_t DownloadPEKRMethod();
// Events, settings, peak table, calibration method, calibration results; likewise.
std::int32_t UploadPEKRMethod();

// The integration results of the last run into CPEKRResults, and each channel's peak windows into
// the method's peak table.
std::int32_t UploadIntegrationResults();

// The timed integration events of every used channel (program 0).
std::int32_t UploadIntegrationEvents();
std::int32_t DownloadIntegrationEvents();
// The integrator switch, two application flags and the per-channel integrator settings.
std::int32_t UploadIntegrationSpecial();
std::int32_t DownloadIntegrationSpecial();

// The PC's event number (1-51, 0 for none) of an integrator event code. `integer` and `real` are the
// values read with it and come back as the PC keeps them; `isInteger` tells which one is the value.
std::int16_t EventCodeToNumber(std::int32_t code, std::int32_t& integer, double& real, bool& isInteger);

// The clears of the method's shared tables.
void ClearAllIntegrationEvents();
void ClearAllPeakTables();
void ClearAllCalibrationTables();

// The peak-identification table (program 1) of every used channel. The instrument numbers the rows
// that take part 1, 2, ... without gaps; the reference peak travels as that number.
std::int32_t UploadPeakTable();
std::int32_t DownloadPeakTable();

// The calibration settings and each row's curve settings (program 2).
std::int32_t UploadCalibrationMethod();
// Settings and curve rows, then, when DownloadCalPoints asks for it, the points.
std::int32_t DownloadCalibration();
// The level amounts of the existing calibration entries only.
std::int32_t DownloadCalibrationLevels();
// Clears levels or points as DownloadCalPoints asks (and sets it back to 0), writes the points and
// has the instrument recalculate its curves. A row that would hold more than 80 points ends it with
// 1 before anything is written.
std::int32_t DownloadCalibrationPoints();
// The overall alarm, the response factors and every row's points.
std::int32_t UploadCalibrationResults();

// The transfers the sequences call, replaceable for tests; empty members are the operations above.
struct PeakTableCalibration {
  std::function<std::int32_t()> UploadPeakTable;
  std::function<std::int32_t()> DownloadPeakTable;
  std::function<std::int32_t()> UploadCalibrationMethod;
  std::function<std::int32_t()> DownloadCalibration;
  std::function<std::int32_t()> UploadCalibrationResults;
};
// Replaces the operations that are set in `ops`; empty members go back to the real operations.
void SetPeakTableCalibration(const PeakTableCalibration& ops);

}  // namespace PEKR
