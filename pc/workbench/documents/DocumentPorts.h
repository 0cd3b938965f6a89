#pragma once
// The ports of the document commands: the chromatogram data services (ChromData), the channel
// dialog of the text imports and exports (dlgNimbraTextFile), the batch export window
// (frmBatchExportResults), the reprocess list window's own members (frmReprocess), the run
// information dialog and the outside programs started. The program's are in dataio, results and
// QtProgramStarter.
#include "FormRecords.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace workbench {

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
class ChromHeaderPort {
 public:
  virtual ~ChromHeaderPort() = default;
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
class NimbraTextFilePort {
 public:
  virtual ~NimbraTextFilePort() = default;
  virtual void SetImportExportText(bool bImport) = 0;
  virtual void ShowModal() = 0;
  // 1-4; 0 after Cancel.
  virtual std::int32_t ChannelSelected() const = 0;
  virtual std::int32_t MultiplyFactor() const = 0;
  virtual void Unload() = 0;
};

// frmBatchExportResults.
class BatchExportPort {
 public:
  virtual ~BatchExportPort() = default;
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

}  // namespace workbench
