#pragma once
// The chromatogram data services (ChromData), the channel dialog of the text imports and exports
// (dlgNimbraTextFile), the batch export window (frmBatchExportResults) and the reprocess list
// window's own members (frmReprocess) as the document commands call them, with the stand-ins that
// serve until the real ones exist: each records its calls as "<name>.<member> <arguments>" in a
// shared log and answers from a script.
#include "FormRecords.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace workbench {

using CallLog = std::shared_ptr<std::vector<std::string>>;

// The run information of the chromatogram data the workbench holds (one record for all channels).
struct ChromRunInfo {
  std::uint8_t hour = 0, minute = 0, second = 0;
  std::uint8_t day = 0, month = 0, year = 0;  // year within the century (the year code)
  std::uint8_t runType = 0, calLevel = 0, streamPosition = 0;
  std::int32_t errorNumber = 0;
  std::int32_t cabinetTemperature = 0;
  float ambientPressure = 0;
};

// dlgChromHeader's one public member: its labels written from the run information as it is now.
class ChromHeaderView {
 public:
  virtual ~ChromHeaderView() = default;
  virtual void SetLUI() = 0;
};

// ChromData.
class ChromDataPort {
 public:
  virtual ~ChromDataPort() = default;
  // 0 when read (also for an empty name or a missing file); non-zero after the port showed its message.
  virtual std::int32_t OpenChromData(const std::string& file) = 0;
  virtual std::int32_t OpenChromDataFile(const std::string& file) = 0;
  // Whether an open of the name would read anything: a name of an existing regular file. A command
  // takes a name as its current file only then, as a 0 from the opens does not tell.
  static bool HasFile(const std::string& file) {
    std::error_code ec;
    return !file.empty() && std::filesystem::is_regular_file(file, ec);
  }
  // Writes the open chromatogram windows; gives the name of the results report written next to the
  // file (empty when none). The caller's name is never changed.
  virtual std::string SaveChromData(const std::string& file, bool readRunInfo) = 0;
  virtual std::int32_t ImportNimbraAsc(const std::string& file, std::int32_t channel, std::int32_t factor) = 0;
  virtual std::int32_t ImportTallisAsc(const std::string& file) = 0;
  virtual void ExportToNimbraAsc(const std::string& file, std::int32_t channel) = 0;
  virtual void ExportToTallisAsc(const std::string& file) = 0;
  virtual void ExportToIntegrateConsole(const std::string& file) = 0;

  // The label of peak-label point k (from 0) of a channel: the trimmed name of detected peak k + 1
  // when it exists and is identified in the peak table; else empty.
  virtual std::string GetPeakLabel(std::int32_t channel, std::int32_t k) const = 0;
  // "Chan #" and the channel number.
  static std::string GetChannelTitle(std::int32_t channel) { return "Chan #" + std::to_string(channel); }
  // 2000 plus the low byte of the code.
  static std::int16_t ByteToYear(std::int32_t code) { return static_cast<std::int16_t>(2000 + (code & 0xFF)); }
  // The run information of the open chromatogram.
  virtual const ChromRunInfo& RunInfo() const = 0;
};

// dlgNimbraTextFile: shown modally with the main window as its owner.
class NimbraTextFileDialog {
 public:
  virtual ~NimbraTextFileDialog() = default;
  virtual void SetImportExportText(bool bImport) = 0;
  virtual void ShowModal() = 0;
  // 1-4; 0 after Cancel.
  virtual std::int32_t ChannelSelected() const = 0;
  virtual std::int32_t MultiplyFactor() const = 0;
  virtual void Unload() = 0;
};

// frmBatchExportResults.
class BatchExportWindow {
 public:
  virtual ~BatchExportWindow() = default;
  virtual void ShowModeless() = 0;
  // WindowState normal: a minimised or maximised window is restored.
  virtual void SetNormalState() = 0;
};

// frmReprocess's members beyond the editor interface; open or not is CAppStatusGUI.Show().Reprocess().
class ReprocessList {
 public:
  virtual ~ReprocessList() = default;
  // Fills the window from CKeldaDFiles.ReprocessFile and clears the list's modified flag.
  virtual void SetLUI() = 0;
  virtual void SaveReprocessList(const std::string& file) = 0;
};

// Starts an outside program with an argument list, never through a shell (the program gives
// QProcess). False when it could not be started.
class ProgramStarter {
 public:
  virtual ~ProgramStarter() = default;
  virtual bool Start(const std::string& program, const std::vector<std::string>& arguments) = 0;
  // Runs the program with its standard output into `outputFile` without holding up the caller;
  // `finished` follows once with true when it ended by itself with code 0, false when it failed,
  // could not start or was stopped after `timeoutSeconds`. False when nothing was started (then
  // `finished` is not called).
  virtual bool RunToFile(const std::string& /*program*/, const std::vector<std::string>& /*arguments*/,
                         const std::string& /*outputFile*/, int /*timeoutSeconds*/,
                         std::function<void(bool)> /*finished*/) {
    return false;
  }
};

// ChromData until the chromatogram files exist.
class ChromDataStandIn : public ChromDataPort {
 public:
  // `console` starts the integration console (`consoleProgram`, the file name its one argument);
  // none, or an empty program, starts nothing.
  explicit ChromDataStandIn(CallLog log, ProgramStarter* console = nullptr, std::string consoleProgram = {})
      : log_(std::move(log)), console_(console), consoleProgram_(std::move(consoleProgram)) {}

  // Scripted answers.
  std::int32_t openResult = 0;
  // The detected peaks' names by channel (1-4, index peak - 1); an empty name is an unidentified peak.
  std::vector<std::string> peakNames[4];
  // What an opened file holds, and what a finished run's save reads from the instrument.
  ChromRunInfo fileRunInfo;
  ChromRunInfo instrumentRunInfo;
  // The run information shown while the dialog is open (CForms.ChromHeader): refreshed after an open,
  // a save that reads the run information and the clearing before an import.
  void SetChromHeader(CAppStatusGUI* gui, ChromHeaderView* dialog) {
    gui_ = gui;
    chromHeader_ = dialog;
  }
  std::int32_t importResult = 0;
  std::string reportName;

  std::int32_t OpenChromData(const std::string& file) override;
  std::int32_t OpenChromDataFile(const std::string& file) override;
  std::string SaveChromData(const std::string& file, bool readRunInfo) override;
  std::int32_t ImportNimbraAsc(const std::string& file, std::int32_t channel, std::int32_t factor) override;
  std::int32_t ImportTallisAsc(const std::string& file) override;
  void ExportToNimbraAsc(const std::string& file, std::int32_t channel) override;
  void ExportToTallisAsc(const std::string& file) override;
  void ExportToIntegrateConsole(const std::string& file) override;
  std::string GetPeakLabel(std::int32_t channel, std::int32_t k) const override;
  const ChromRunInfo& RunInfo() const override { return runInfo_; }

 private:
  void note(const std::string& call);
  void runInfoChanged(const ChromRunInfo& info);
  ChromRunInfo runInfo_;
  CAppStatusGUI* gui_ = nullptr;
  ChromHeaderView* chromHeader_ = nullptr;
  CallLog log_;
  ProgramStarter* console_;
  std::string consoleProgram_;
};

// dlgNimbraTextFile until it exists: answers as if OK was pressed on its presets (channel 1,
// factor 1) unless scripted otherwise.
class NimbraTextFileStandIn : public NimbraTextFileDialog {
 public:
  explicit NimbraTextFileStandIn(CallLog log) : log_(std::move(log)) {}
  std::int32_t channel = 1;
  std::int32_t factor = 1;

  void SetImportExportText(bool bImport) override;
  void ShowModal() override;
  std::int32_t ChannelSelected() const override;
  std::int32_t MultiplyFactor() const override;
  void Unload() override;

 private:
  void note(const std::string& call) const;
  CallLog log_;
};

class BatchExportStandIn : public BatchExportWindow {
 public:
  explicit BatchExportStandIn(CallLog log) : log_(std::move(log)) {}
  void ShowModeless() override;
  void SetNormalState() override;

 private:
  CallLog log_;
};

class ReprocessStandIn : public ReprocessList {
 public:
  ReprocessStandIn(CAppStatusGUI& gui, CallLog log) : gui_(gui), log_(std::move(log)) {}
  void SetLUI() override;
  void SaveReprocessList(const std::string& file) override;

 private:
  CAppStatusGUI& gui_;
  CallLog log_;
};

}  // namespace workbench
