#pragma once
// The start dialog's logic without a display: its lists, the state of its dependent controls, its
// property writers and the capture of a click on a start picture. The Qt dialog (StartDialog)
// shows this state and hands the user's actions in; the start command loads, pre-sets and reads it.
#include "DateTimeClock.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::control {

// What the dialog asks of the configuration, the firmware and the calibration change list.
struct StartDialogFacts {
  bool externalStreamControl = false;    // CConfig.ExternalStreamControl
  std::int32_t autoSamplerIndex = 0;     // CConfig.AutoSamplerIndex (0: no stream selector)
  std::int32_t samplerMaxStreams = 0;    // CConfig.SamplerMaxStreams
  bool multiLevel = false;               // the firmware supports multi-level calibration
  std::int32_t changeListEntries = 0;    // points marked in the calibration change list
  std::vector<std::string> runTypes;     // run types 0-3 by name
  std::vector<std::string> rfCalcTypes;  // response-factor calculation types 0-2 by name
};
StartDialogFacts StartDialogFactsOf(IInstrument& root);

// A drop-down list: its entries and the selected position (-1: none).
struct ChoiceList {
  std::vector<std::string> entries;
  int selected = -1;
  std::string text() const { return selected >= 0 ? entries[static_cast<std::size_t>(selected)] : std::string(); }
  int count() const { return static_cast<int>(entries.size()); }
};

// The start selections (the indices of the start pictures).
enum StartSelection : std::int32_t {
  kNoStart = -1,
  kFullAutomation = 0,
  kCalibrationBlock = 1,
  kVerificationBlock = 2,
  kSingleLine = 3,
  kSingleRun = 4,
  kRecalcCurrentRun = 5,
  kRecalcReprocessList = 6,
  kColumnReconditioning = 7,
  kRecalcCurve = 8,
};

class StartPresenter {
 public:
  static constexpr const char* kNoAction = "No additional action";
  static constexpr const char* kRemoveSinglePoints = "Remove Single Point List";
  static constexpr const char* kClearLevel = "Clear calib. level ";
  static constexpr const char* kClearRw = "Clear Rw values";
  static constexpr const char* kClearAll = "Clear entire calibration";
  static constexpr const char* kFieldCalibLevel = "8 (Rw, field calib)";

  // Load: fills the lists (the method's level count is raised to 1 when below), sets the dependent
  // controls. `levels` reads and writes CMethodCalibration.TotalCalibLevels.
  StartPresenter(StartDialogFacts facts, std::function<std::int16_t()> levels, std::function<void(std::int16_t)> setLevels,
                 const DateTimeClock& clock);

  // The controls as the window shows them.
  ChoiceList lineNumber, runType, calLevel, stream, rfCalcType, curveAction;
  std::string prefixText = "Run", runsToKeepText = "100", exportText;
  bool prefixEnabled = true;
  bool dateTimeChecked = false;
  bool clearRFChecked = false;
  bool streamVisible = true;         // lblhStream, cmbStream
  bool blockChoicesEnabled = true;   // the labels of the block and line choices and the line list
  bool curveRowVisible = true;       // PicStart(8), its label, the action label and list, Line1(5)
  std::int32_t heightTwips = 9360, frameHeightTwips = 8655;
  bool calibFrameVisible = false;    // frmCalib
  bool calTypeVisible = true;        // lblCalType, cmbRFCalcType, chkClearRF
  bool clearRFEnabled = false;
  std::string clearRFCaption;

  // The user's actions (and code's, which raise the same Click events).
  void selectLine(int position) { lineNumber.selected = position; }
  void selectRunType(int position);
  void selectCalLevel(int position);
  void selectStream(int position) { stream.selected = position; }
  void selectRFCalcType(int position);
  void selectCurveAction(int position) { curveAction.selected = position; }
  // A change of the check box raises its Click; setting the value it has raises nothing.
  void setDateTime(bool checked);
  void setClearRF(bool checked) { clearRFChecked = checked; }
  // What the runs-to-keep box's number does to the chromatogram files, shown beside it: the file number
  // counts from 1 up to it and then again from 1, so 0 keeps one file that each run overwrites.
  std::string runsToKeepNote() const;
  // A click on a start picture: the values taken from the controls, the dialog hidden.
  void clickStart(std::int32_t selection);
  // The close box: the two texts taken as they stand, the selection stays -1.
  void close();

  // Property writers.
  void RequestSeqLine(std::int32_t value);
  void SampleType(std::int16_t value);
  void CalLevel(std::int16_t value);
  void StreamNr(std::int16_t value);
  void RFCalcMode(std::int16_t value);
  void ClearRF(bool value);
  void RunsToKeep(std::int32_t value);
  void ChromFileNamePrefix(const std::string& value);
  void ExportFileName(const std::string& value);
  void UseRealTime(bool value) { useRealTime_ = value; }

  // Property reads: the values held, not the controls.
  bool OK() const { return ok_; }
  std::int32_t RunSelection() const { return selection_; }
  std::int32_t RequestSeqLine() const { return requestSeqLine_; }
  std::int16_t SampleType() const { return sampleType_; }
  std::int16_t CalLevel() const { return calLevel_; }
  std::int16_t StreamNr() const { return streamNr_; }
  std::int16_t RFCalcMode() const { return rfCalcMode_; }
  bool ClearRF() const { return clearRF_; }
  std::int32_t RunsToKeep() const { return runsToKeep_; }
  const std::string& ChromFileNamePrefix() const { return prefix_; }
  const std::string& ExportFileName() const { return exportFile_; }
  const std::string& CurveAction() const { return curveAction_; }
  bool UseRealTime() const { return useRealTime_; }
  bool hidden() const { return hidden_; }

 private:
  void fillLists(const StartDialogFacts& facts, const std::function<std::int16_t()>& levels,
                 const std::function<void(std::int16_t)>& setLevels);
  // "yyyymmdd_hhmm" of the present time.
  std::string stamp() const;

  const DateTimeClock& clock_;
  bool ok_ = false;
  std::int32_t selection_ = kNoStart;
  std::int32_t requestSeqLine_ = 0;
  std::int16_t sampleType_ = 0, calLevel_ = 0, streamNr_ = 0, rfCalcMode_ = 0;
  bool clearRF_ = false;
  std::int32_t runsToKeep_ = 0;
  std::string prefix_, exportFile_, curveAction_;
  bool useRealTime_ = false;
  bool hidden_ = false;
};

}  // namespace workbench::control
