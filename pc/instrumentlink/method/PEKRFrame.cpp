/*
 * Runs the whole method download and upload as fixed chains of steps, and holds the connection
 * calls that those steps share. A chain stops at the first nonzero status and returns it. The peak
 * table and calibration steps go through one shared set of replaceable functions, where an empty
 * entry falls back to the built-in step. An upload ends by reporting its status and its last list
 * to the main server.
 */
#include "PEKRFrame.h"

#include "ClientLibrary.h"
#include "ConfigRecords.h"
#include "MainServer.h"
#include "MethodModule.h"
#include "OspreyModule.h"
#include "PEKRTransfers.h"
#include "RuntimeError.h"

namespace PEKR {
namespace frame {

std::vector<std::int32_t> UsedChannels() {
  const auto config = Needed(Osprey::GetConfig(), "Osprey");
  std::vector<std::int32_t> used;
  for (std::int32_t n = 1; n <= 4; ++n)
    if (config->Channel(n)->IsUsed()) used.push_back(n);
  return used;
}

std::int32_t PresetProgram(std::int32_t channel, std::int32_t program) {
  return ClientLibrary::PresetProgram(ClientLibrary::ConnectionHandle(), 0, channel, program);
}

std::int32_t InsertProgramStep(std::int32_t channel, std::int32_t program, std::int32_t entry) {
  return ClientLibrary::InsertProgramStep(ClientLibrary::ConnectionHandle(), 0, channel, program, entry);
}

std::int32_t ReadProgramInfo(std::int32_t channel, std::int32_t program, std::int32_t& total) {
  std::int32_t used = 0, maximum = 0;
  const std::int32_t status =
      ClientLibrary::ReadProgramInfo(ClientLibrary::ConnectionHandle(), 0, channel, program, used, maximum);
  // A failed read gives a total of 0, so a caller's loop over the steps does not run on a stale
  // count.
  total = status == 0 ? used : 0;
  return status;
}

std::int32_t Upload::Close(const GC::WorkingList& list) const {
  MainServer::ReportReadParamListError(firstError_, -1, list, operation_);
  return firstError_;
}

// Reports and returns the status passed in, where Close uses the first error recorded.
std::int32_t Upload::EndWith(std::int32_t status, const GC::WorkingList& list) const {
  MainServer::ReportReadParamListError(status, -1, list, operation_);
  return status;
}

}  // namespace frame

namespace {

// Created on first use and shared by all callers; setting new operations replaces the whole set.
PeakTableCalibration& partTwo() {
  static PeakTableCalibration ops;
  return ops;
}

std::int32_t call(const std::function<std::int32_t()>& op, std::int32_t (*real)()) { return op ? op() : real(); }

}  // namespace

void SetPeakTableCalibration(const PeakTableCalibration& ops) { partTwo() = ops; }

std::int32_t DownloadPEKRMethod() {
  if (const std::int32_t s = DownloadIntegrationEvents()) return s;
  if (const std::int32_t s = DownloadIntegrationSpecial()) return s;
  if (const std::int32_t s = call(partTwo().DownloadPeakTable, &DownloadPeakTable)) return s;
  return call(partTwo().DownloadCalibration, &DownloadCalibration);
}

// The peak table comes before the calibration, whose uploads take their row counts from it.
std::int32_t UploadPEKRMethod() {
  if (const std::int32_t s = UploadIntegrationEvents()) return s;
  if (const std::int32_t s = UploadIntegrationSpecial()) return s;
  if (const std::int32_t s = call(partTwo().UploadPeakTable, &UploadPeakTable)) return s;
  if (const std::int32_t s = call(partTwo().UploadCalibrationMethod, &UploadCalibrationMethod)) return s;
  return call(partTwo().UploadCalibrationResults, &UploadCalibrationResults);
}

void ClearAllIntegrationEvents() {
  frame::Needed(Method::GetIntegrationEvents(), "Method")->ClearAllIntegrationEvents();
}
void ClearAllPeakTables() { frame::Needed(Method::GetPeakTable(), "Method")->ClearAllPeakTables(); }
void ClearAllCalibrationTables() {
  frame::Needed(Method::GetCalibration(), "Method")->ClearAllCalibrationTables();
}

}  // namespace PEKR
