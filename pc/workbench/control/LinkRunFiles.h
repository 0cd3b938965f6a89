#pragma once
// The run cycle's files over the export module, the chromatogram data services and the instrument's
// file transfer. The run-information record's calibration level, the drawing of the results on the
// open chromatogram windows, the workbook's run file and the application report's printout are
// handed in as functions.
#include "DocumentPorts.h"
#include "ExportLogs.h"
#include "InstrumentFileTransfer.h"
#include "MessagePort.h"
#include "ResultsExport.h"
#include "RunCyclePorts.h"

#include <cstdint>
#include <functional>

namespace workbench::control {

// What the run cycle draws of the results on every open chromatogram window, in this order after a run.
enum class ResultsDrawing { ClearForReprocess, PeakAnnotations, PeakMarkers, Baselines, PeakWindowMarkers, ChartTexts };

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
    std::function<void(std::uint8_t)> runInfoCalibLevel;  // the run record's calibration level
    std::function<void(ResultsDrawing)> draw;             // nothing when empty
  };
  explicit LinkRunFiles(Parts parts) : p_(std::move(parts)) {}

  void ExportRunStatusToFile() override { p_.logs.ExportRunStatusToFile(); }
  void ExportInstrumentStatusToFile(const std::string& tag) override { p_.logs.ExportInstrumentStatusToFile(tag); }
  std::string ResultsExportTarget() const override { return p_.results.ExportTarget(); }
  void ExportResultsToFile(const std::string& path) override { p_.results.ExportResultsToFile(path); }
  void ExportRunToQuillsheet() override {
    if (p_.runToQuillsheet) p_.runToQuillsheet();
  }
  void RunInfoCalibLevel(std::uint8_t level) override {
    if (p_.runInfoCalibLevel) p_.runInfoCalibLevel(level);
  }
  void SaveChromData(const std::string& file) override { p_.chromData.SaveChromData(file, true); }
  std::int32_t OpenChromData(const std::string& file) override { return p_.chromData.OpenChromData(file); }
  std::int32_t UploadChromFile(const std::string& file) override {
    return p_.transfer.UploadChromFile(file, p_.messages);
  }
  std::int32_t DownloadChromFile(const std::string& file) override {
    return p_.transfer.DownloadChromFile(file, p_.messages);
  }
  void ClearChannelsForReprocess() override { draw(ResultsDrawing::ClearForReprocess); }
  void DrawPeakAnnotations() override { draw(ResultsDrawing::PeakAnnotations); }
  void DrawPeakMarkers() override { draw(ResultsDrawing::PeakMarkers); }
  void DrawBaselines() override { draw(ResultsDrawing::Baselines); }
  void DrawPeakWindowMarkers() override { draw(ResultsDrawing::PeakWindowMarkers); }
  void DisplayChartTexts() override { draw(ResultsDrawing::ChartTexts); }
  void PrintApplicationReport() override {
    if (p_.applicationReport) p_.applicationReport();
  }

 private:
  void draw(ResultsDrawing what) {
    if (p_.draw) p_.draw(what);
  }
  Parts p_;
};

}  // namespace workbench::control
