#pragma once
// What the run cycle's reactions reach outside the frame: the session's status, automation, method
// and result objects (RunSession), and the files and printouts a run causes (RunFiles). The program
// gives the ones over the session (LinkRunCycle.h); tests give recording fakes.
#include "DateTimeClock.h"

#include <cstdint>
#include <string>

namespace workbench::control {

// The start choices of a single run or a recalculation, in the order the automation front takes them.
struct SingleRunChoice {
  std::int32_t runType = 0;
  std::int32_t calLevel = 0;
  std::int32_t stream = 0;
  std::int32_t rfCalcMode = 0;
  std::int32_t replicates = 0;
  std::int32_t currentReplicate = 0;
};

class RunSession {
 public:
  virtual ~RunSession() = default;
  // CAppStatus.
  virtual std::int32_t RunMode() const = 0;
  virtual bool InRunMode() const = 0;
  virtual void InRunMode(bool value) = 0;
  virtual bool RequestStoreChrom() const = 0;
  virtual void RequestStoreChrom(bool value) = 0;
  virtual std::string DataFile() const = 0;  // NULs removed, trimmed
  virtual void ClientReadyToReceive(bool value) = 0;
  virtual void EndOfRunDected(bool value) = 0;
  virtual bool ReprocessSingle() const = 0;
  virtual void ReprocessSingle(bool value) = 0;
  virtual bool ReprocessSequence() const = 0;
  virtual std::int32_t CountSeqRun() const = 0;
  virtual void CountSeqRun(std::int32_t value) = 0;
  virtual void ProAlreadyRunningDetected(bool value) = 0;
  // CAutomationStatus.
  virtual bool PEKROff() const = 0;
  virtual std::int32_t SeqLevel() const = 0;
  virtual std::int32_t AutomationRunType() const = 0;
  virtual std::int32_t SeqValvePos() const = 0;
  // CMethodEnhanced.
  virtual bool ExportToFile() const = 0;
  virtual bool ExportToQuillsheet() const = 0;
  virtual void ChromPreFix(const std::string& value) = 0;
  virtual void ExportFile(const std::string& value) = 0;
  virtual std::int32_t ChromFilesToHold() const = 0;
  virtual void ChromFilesToHold(std::int32_t value) = 0;
  virtual void UseRealTime(bool value) = 0;
  // The sample results of the current sample (CAnyAppSampleResults).
  virtual void SampleInstrumentName(const std::string& name) = 0;
  virtual void SampleRunAndStream(std::uint8_t runType, std::uint8_t stream) = 0;
  virtual void SampleInjection(const LocalDateTime& at) = 0;
  virtual std::int32_t SampleRunType() const = 0;
  virtual bool SampleAlarm() const = 0;  // OveralAlarm
  // The integration results of the last run (CPEKRResults).
  virtual std::int32_t PEKRRunType() const = 0;
  virtual void ExportSampleResultsReport(const std::string& file) = 0;
  // CKeldaDStoreConfig.Title as stored; CKeldaDFilePaths.DataPath ending in "/" ("" when unset).
  virtual std::string Title() const = 0;
  virtual std::string DataPath() const = 0;
  // IAutomation; 0 when started.
  virtual std::int32_t RecalcSingleRun(const SingleRunChoice& choice) = 0;
  virtual std::int32_t StartSingleRunPEKR(const SingleRunChoice& choice) = 0;
};

class RunFiles {
 public:
  virtual ~RunFiles() = default;
  // Export: "Runlog.txt", "inststatus.txt" under a tag, the results export file, the workbook's run file.
  virtual void ExportRunStatusToFile() = 0;
  virtual void ExportInstrumentStatusToFile(const std::string& tag) = 0;
  // The results export file in the export folder; "" skips the export (the method does not export,
  // the folder does not exist, or the file-name part is empty, "." or "..").
  virtual std::string ResultsExportTarget() const = 0;
  virtual void ExportResultsToFile(const std::string& path) = 0;
  virtual void ExportRunToQuillsheet() = 0;
  // ChromData: the calibration level of the current chromatogram's run information, the data file
  // written from the open windows with the run information refreshed, the results drawn on every
  // open window, the instrument's chromatogram file copied in or out (0 when done).
  virtual void RunInfoCalibLevel(std::uint8_t level) = 0;
  virtual void SaveChromData(const std::string& file) = 0;
  virtual std::int32_t OpenChromData(const std::string& file) = 0;
  virtual std::int32_t UploadChromFile(const std::string& file) = 0;
  virtual std::int32_t DownloadChromFile(const std::string& file) = 0;
  virtual void ClearChannelsForReprocess() = 0;
  virtual void DrawPeakAnnotations() = 0;
  virtual void DrawPeakMarkers() = 0;
  virtual void DrawBaselines() = 0;
  virtual void DrawPeakWindowMarkers() = 0;
  virtual void DisplayChartTexts() = 0;
  // PrintReports.
  virtual void PrintApplicationReport() = 0;
};

}  // namespace workbench::control
