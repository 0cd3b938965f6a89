#pragma once
// The peak calibration window's rules without a display: its settings panel as control state read
// from and written to the method's calibration objects, the peak list, and the codes of the dialog
// that chooses how edited calibration points are downloaded.
#include "Calibration.h"
#include "PeakTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace workbench::calibration {

// What the analyser's firmware offers, asked once when the window loads.
struct CalibFirmware {
  bool gost = false;        // GOST calibration
  bool multiLevel = false;  // multi-level calibration and the change list
  bool gost31369 = false;   // estimate concentrations
};

// The settings panel's controls: list indexes, texts, boxes, and which rows show or take input.
struct CalibSettingsPanel {
  static constexpr std::int16_t kResponseModes = 2;
  static constexpr std::int16_t kCalibTypes = 4;
  static constexpr std::int16_t kExternalStandard = 2;
  static constexpr std::int16_t kFactorTypes = 3;
  static constexpr std::int16_t kLevels = 7;
  static constexpr std::int16_t kRunTypes = 8;

  std::int16_t responseMode = 0;
  std::int16_t calibType = kExternalStandard;
  std::int16_t factorType = 0;
  std::int16_t levelsIndex = 0;
  std::int16_t runType = 0;
  std::string retUpdateText = "0";
  bool rfRelative = false;
  std::string rfText = "0";
  bool calibCheck = false;
  std::string rwLimitText = "10";
  bool useEstimate = false;
  bool initialRun = false;
  bool gost = false;
  bool download = false;

  bool gostRowVisible = true;
  bool estimateRowVisible = true;
  bool changelistVisible = true;
  bool initialRowVisible = true;
  bool rwLimitVisible = true;
  bool rwLimitEnabled = true;
  bool levelsEnabled = true;
  bool calibCheckEnabled = true;
  bool initialEnabled = true;
  bool rfTextVisible() const { return !rfRelative; }
};

// The panel at load for this firmware. Without GOST firmware the GOST box is cleared and applied at
// once, which writes CalibrationMethod 0; `gostRaised` then holds the event's value.
CalibSettingsPanel LoadPanel(const CalibFirmware& fw, CMethodCalibration& method,
                             std::optional<bool>* gostRaised = nullptr);
// The GOST box applied: levels "1", check and initial boxes cleared and locked while it is ticked;
// CalibrationMethod written at once. Returns the value the window raises CalibrationChangedInGOST with.
bool ApplyGostCalibration(CalibSettingsPanel& panel, CMethodCalibration& method);
// Runs whenever the levels selection is set: the Rw limit row shows with more than one level.
void ApplyLevelsRule(CalibSettingsPanel& panel);
// Runs on each change of the calibration check box.
void ApplyCalibCheckRule(CalibSettingsPanel& panel);

// Fills the panel from the stored settings of the method and of `channel`; a stored index outside
// its list keeps the list's previous item. Returns the GOST event's value when the box was applied.
std::optional<bool> ShowSettings(CalibSettingsPanel& panel, const CalibFirmware& fw, CMethodCalibration& method,
                                 CChannelCalibration& channel);
// Writes the panel back (empty number boxes first become "0"); never refuses.
void WriteSettings(CalibSettingsPanel& panel, const CalibFirmware& fw, CMethodCalibration& method,
                   CChannelCalibration& channel);

std::string PeakCalibrationCaption(std::int32_t channel);

// One entry of the peak list: the name and the peak-table row it stands for, which is the peak
// number of the chart, the grids, the point editor and the change list.
struct PeakListEntry {
  std::string name;
  std::int32_t row = 0;
};
// Rows 1 to 29 holding a peak (PeakID above 0), in row order.
std::vector<PeakListEntry> PeakListOf(const CChannelMethPeakTable* table);

// The download choice of "Manually Add Calibration Data", top to bottom.
enum class AddCalPointsOption { None = -1, ClearAndAdd = 0, Append, ClearLevelAndAdd, ClearLevel, ClearAll };
struct AddCalPointsAnswer {
  std::optional<std::int16_t> code;  // no code: OK refused, `refusal` says why
  std::string refusal;
};
// The code for CMethodCalibration.DownloadCalPoints when the dialog closes with OK. A "one level"
// option needs a level from 1 to 8; any other text is refused rather than turned into another action.
AddCalPointsAnswer AddCalPointsCode(AddCalPointsOption option, const std::string& levelText);

}  // namespace workbench::calibration
