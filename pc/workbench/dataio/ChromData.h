#pragma once
// ChromData: the chromatogram data file of the open chromatogram windows (save, open with the
// results file beside it), the run record the workbench holds for the whole program, and the six
// drawing operations that put a run's integration results on the windows, with the label and title
// texts the windows ask for. The library's objects are read afresh on every call. The foreign text
// formats and the integration console export are handed to `foreign` (their own module).
#include "ChromDataFile.h"
#include "ChromWindowPort.h"
#include "DocumentPorts.h"
#include "MessagePort.h"

#include <cstdint>
#include <string>

class IInstrument;

namespace workbench::dataio {

// A time in seconds as a point position: round(t × 100), halves to the even neighbour; held to the
// 32-bit range (a time that is no number gives -1, which every window refuses).
std::int32_t PointOf(double seconds);

class ChromData : public workbench::ChromDataPort {
 public:
  struct Parts {
    IInstrument& instrument;
    ChromWindows& windows;
    workbench::MessagePort& messages;
    CAppStatusGUI& gui;
    workbench::ChromDataPort* foreign = nullptr;
  };
  explicit ChromData(Parts parts) : p_(parts) {}

  // The "Chromatogram Info" window, refreshed whenever the record changes while it is open.
  void SetChromHeader(workbench::ChromHeaderPort* dialog) { chromHeader_ = dialog; }

  // 0 done (also for an empty name or a missing file), 2 not a chromatogram file of this version,
  // -1 a failure while reading, -2 a failure while drawing the results; each after its message.
  std::int32_t OpenChromData(const std::string& file) override;
  std::int32_t OpenChromDataFile(const std::string& file) override { return OpenChromData(file); }
  // Writes the open windows (nothing without a window holding points) and, unless a sequence runs
  // or is being reprocessed, the run's results beside it; gives that results file's name, else "".
  // A failure is shown as "SaveChromData: Runtime error nr ..." and gives "".
  std::string SaveChromData(const std::string& file, bool readRunInfo) override;

  std::int32_t ImportNimbraAsc(const std::string& file, std::int32_t channel, std::int32_t factor) override;
  std::int32_t ImportTallisAsc(const std::string& file) override;
  void ExportToNimbraAsc(const std::string& file, std::int32_t channel) override;
  void ExportToTallisAsc(const std::string& file) override;
  void ExportToIntegrateConsole(const std::string& file) override;

  std::string GetPeakLabel(std::int32_t channel, std::int32_t k) const override;
  const workbench::ChromRunInfo& RunInfo() const override { return runInfo_; }
  const ChromRunRecord& Record() const { return record_; }
  void ClearRunInfo();
  // The calibration level in the run information of the run being recorded.
  void RunInfoCalibLevel(std::uint8_t level);

  // The results file of a data file: the name before its last dot, then ".krslt" or, for a
  // reprocessing, "_reproc.krslt".
  static std::string GetResultsFileName(const std::string& dataFile, bool reprocessed);

  // Channel 1-4, or -1 for all; windows that are not open are skipped. Failures of the library's
  // objects (a count pointing past its collection) throw RuntimeError.
  void ClearChannelsForReprocess(std::int32_t channel);
  void DrawPeakAnnotations(std::int32_t channel);
  void DrawPeakMarkers(std::int32_t channel);
  void DrawBaselines(std::int32_t channel);
  void DrawPeakWindowMarkers(std::int32_t channel);
  void DisplayChartTexts(std::int32_t channel);
  // The six in their order, as after a run or an open.
  void DrawResults(std::int32_t channel);

 private:
  template <typename F>
  void forEachOpen(std::int32_t channel, F&& draw);
  void recordChanged();
  // The run information of the instrument's last run into a record; Overflow for a value beyond a byte.
  void readRunInfo(ChromRunRecord& record) const;
  bool saveChromData(const std::string& file, bool refreshRunInfo);
  void warn(const std::string& text);
  // The message of a chromatogram file that was not opened: its name, what became of it (`ending`,
  // "is damaged and was not opened") and why, on a line of its own.
  static std::string fileMessage(const std::string& file, const std::string& ending, const std::string& why);

  Parts p_;
  workbench::ChromHeaderPort* chromHeader_ = nullptr;
  ChromRunRecord record_;
  workbench::ChromRunInfo runInfo_;
};

}  // namespace workbench::dataio
