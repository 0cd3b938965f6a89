// Writing SAMPRSLT.TXT: the text is built while the data lock is held, the file is written after
// it is released, and the new report replaces the old one only once it is complete.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "AnyAppReport.h"
#include "ApplicationServices.h"
#include "DataLock.h"
#include "HostEnv.h"
#include "PlatformStatus.h"
#include "ReplaceFile.h"
#include "osxLog.h"

namespace {

std::atomic<ReportWriteFn> gWriter{nullptr};

bool writeBytes(int fd, const void* data, std::size_t length) {
  const ReportWriteFn writer = gWriter.load();
  return writer != nullptr ? writer(fd, data, length) : osxfile::writeAll(fd, data, length);
}

}  // namespace

void AnyAppReportSetWriter(ReportWriteFn writer) { gWriter = writer; }


unsigned long AnyAppResultsWriteFile() {
  std::printf("AnyAppResultsWriteFile()\n");
  std::vector<std::string> rows;
  {
    // Only the reading of the model's records and results needs the lock; no file work under it.
    auto records = std::make_unique<ReportRecordsCopy>();
    DataLockGuard lock;
    copyReportRecordsHeld(*records);
    rows = buildSampleReportRows(*records, gCalcMethod, gbEnergyMeter);
  }
  const std::string path = hostenv::path(kReportFile);
  const osxfile::ReplaceResult result = osxfile::replaceFile(path.c_str(), 0644, [&rows](int fd) {
    for (const std::string& row : rows) {
      if (!writeBytes(fd, row.data(), row.size())) return false;
    }
    return true;
  });
  if (result == osxfile::ReplaceResult::Ok) {
    OSX_LOG_DEBUG(4, (LM_DEBUG, "%t AnyApp Resultfile [%s] written.\n", path.c_str()));
    return 0;
  }
  const int err = errno;
  ACE_ERROR((LM_ERROR, "%t AnyApp Resultfile [%s] not written, the previous report stays: %s\n", path.c_str(),
             std::strerror(err)));
  return result == osxfile::ReplaceResult::CreateFailed ? COMMIF_ERR_FILE_OPEN : COMMIF_ERR_FILE_OPERATION;
}
