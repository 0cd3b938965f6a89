#pragma once
// The run cycle's files over the export module, the chromatogram data services and the instrument's
// file transfer. The run-information record and the drawn results belong to the chromatogram data
// file and its drawing, which do not exist yet: those calls do nothing until they do; the workbook's
// run file and the application report's printout are handed in.
#include "DocumentStandIns.h"
#include "ExportLogs.h"
#include "InstrumentFileTransfer.h"
#include "MessagePort.h"
#include "ResultsExport.h"
#include "RunCyclePorts.h"

#include <functional>

namespace workbench {

class LinkRunFiles : public RunFiles {
 public:
  struct Parts {
    dataio::ExportLogs& logs;
    dataio::ResultsExport& results;
    ChromDataPort& chromData;
    InstrumentFileTransfer& transfer;
    MessagePort& messages;
    std::function<void()> runToQuillsheet;   // Export.ExportRunToQuillsheet; nothing when empty
    std::function<void()> applicationReport; // PrintReports.PrintApplicationReport; nothing when empty
  };
  explicit LinkRunFiles(Parts parts) : p_(std::move(parts)) {}

  void ExportRunStatusToFile() override { p_.logs.ExportRunStatusToFile(); }
  void ExportInstrumentStatusToFile(const std::string& tag) override { p_.logs.ExportInstrumentStatusToFile(tag); }
  std::string ResultsExportTarget() const override { return p_.results.ExportTarget(); }
  void ExportResultsToFile(const std::string& path) override { p_.results.ExportResultsToFile(path); }
  void ExportRunToQuillsheet() override {
    if (p_.runToQuillsheet) p_.runToQuillsheet();
  }
  void RunInfoCalibLevel(std::uint8_t /*level*/) override {}
  void SaveChromData(const std::string& file) override { p_.chromData.SaveChromData(file, true); }
  std::int32_t OpenChromData(const std::string& file) override { return p_.chromData.OpenChromData(file); }
  std::int32_t UploadChromFile(const std::string& file) override {
    return p_.transfer.UploadChromFile(file, p_.messages);
  }
  std::int32_t DownloadChromFile(const std::string& file) override {
    return p_.transfer.DownloadChromFile(file, p_.messages);
  }
  void ClearChannelsForReprocess() override {}
  void DrawPeakAnnotations() override {}
  void DrawPeakMarkers() override {}
  void DrawBaselines() override {}
  void DrawPeakWindowMarkers() override {}
  void DisplayChartTexts() override {}
  void PrintApplicationReport() override {
    if (p_.applicationReport) p_.applicationReport();
  }

 private:
  Parts p_;
};

}  // namespace workbench
