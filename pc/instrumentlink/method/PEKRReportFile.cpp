// The sample-results report file: the PC file header, the integration results of the last run
// (4 channels of 100 peaks), then the application's sample results and energy-metering results.
#include "AnyAppModule.h"
#include "NeededObject.h"
#include "FileHeader.h"
#include "FileNumbers.h"
#include "InstrumentLinkEnums.h"
#include "MainServer.h"
#include "OleDate.h"
#include "PEKRResults.h"
#include "PcFileIo.h"
#include "RuntimeError.h"

namespace {

constexpr std::size_t kHeaderSize = 272;
constexpr std::size_t kReportFileSize =
    kHeaderSize + CPEKRResults::kBlockSize + CAnyAppSampleResults::kBlockSize + CAnyAppEMResults::kBlockSize;
static_assert(kReportFileSize == 124611, "the report file's size is fixed");

// Reads the header and, when it is a report this version reads, the blocks; the file may end
// after the integration results or after the sample results. False, with the header's message,
// when the header refuses the file.
bool decode(const std::vector<std::uint8_t>& bytes, CPEKRResults& results, CAnyAppSampleResults& sample,
            CAnyAppEMResults& em, std::string& message) {
  PcFileIo::LoadedFile file(bytes);
  const std::int16_t nFile = file.number();
  CKeldaDFileHeader header;
  if (!header.ReadDataAndValidate(nFile, ftPEKRReport, fvPEKRReport, message)) return false;
  results.DataGet(nFile, true);
  if (FileNumbers::Remaining(nFile) == 0) return true;
  sample.DataGet(nFile, true);
  if (FileNumbers::Remaining(nFile) == 0) return true;
  em.DataGet(nFile, true);
  return true;
}

}  // namespace

void CPEKRResults::ExportSampleResultsReport(const std::string& strFile) {
  try {
    const auto sample = needed(AnyApp::GetSampleResults(), "application objects not initialised");
    const auto em = needed(AnyApp::GetEMResults(), "application objects not initialised");
    CKeldaDFileHeader header;
    header.Initialize(ftPEKRReport, fvPEKRReport, OleDate::Now(), "");
    PcFileIo::Save(strFile, [&](std::int16_t nFile) {
      header.DataPut(nFile);
      DataPut(nFile, true);
      sample->DataPut(nFile, true);
      em->DataPut(nFile, true);
    });
  } catch (const RuntimeError& e) {
    MainServer::RaiseMessage(PcFileIo::RuntimeErrorMessage("ExportSampleResultsReport", e), MainServer::kError);
  }
}

std::int32_t CPEKRResults::OpenSampleResultsReport(const std::string& strFile) {
  if (!PcFileIo::FileExists(strFile)) return 1;
  try {
    return OpenSampleResultsReportImage(PcFileIo::ReadWhole(strFile, kReportFileSize));
  } catch (const RuntimeError& e) {
    return e.number();
  }
}

std::int32_t CPEKRResults::OpenSampleResultsReportImage(const std::vector<std::uint8_t>& bytes) {
  try {
    const auto sample = needed(AnyApp::GetSampleResults(), "application objects not initialised");
    const auto em = needed(AnyApp::GetEMResults(), "application objects not initialised");
    std::string message;
    {
      // First into scratch objects: a block cut short fails here, before anything changes.
      CPEKRResults results;
      CAnyAppSampleResults scratchSample;
      CAnyAppEMResults scratchEM;
      if (!decode(bytes, results, scratchSample, scratchEM, message)) {
        MainServer::RaiseMessage(message, MainServer::kWarning);
        return 1;
      }
    }
    // The same bytes read the same way cannot fail now.
    decode(bytes, *this, *sample, *em, message);
    return 0;
  } catch (const RuntimeError& e) {
    return e.number();
  }
}
