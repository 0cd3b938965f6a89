/*
 * Moves settings between the panel state and the method's calibration objects, and applies the
 * rules that tie one control to another. LoadPanel sets up what the firmware allows, ShowSettings
 * then fills the panel from the stored values, and WriteSettings stores it again. The small Apply
 * functions keep dependent visible and enabled flags in step, so code that sets a box or the
 * levels index directly has to call the matching one afterwards. The peak list and the download
 * codes are worked out separately from the panel.
 */
#include "PeakCalibRules.h"

#include "GenericNumber.h"
#include "MethodTableCells.h"

namespace workbench::calibration {

namespace {

constexpr std::int32_t kListedRows = 29;
constexpr std::int32_t kMaxLevel = 8;

// A stored index inside its list selects that item; outside, the list keeps its item.
void selectIfListed(std::int16_t& index, std::int32_t stored, std::int16_t count) {
  // The range is checked on the 32-bit value before it is narrowed; otherwise a stored 65537 could
  // wrap to 1 and select an item.
  if (stored >= 0 && stored < count) index = static_cast<std::int16_t>(stored);
}

}  // namespace

CalibSettingsPanel LoadPanel(const CalibFirmware& fw, CMethodCalibration& method, std::optional<bool>* gostRaised) {
  CalibSettingsPanel panel;
  panel.gostRowVisible = fw.gost;
  // With GOST firmware nothing is applied here and `gostRaised` is left untouched; ShowSettings
  // applies the stored choice later.
  if (!fw.gost) {
    panel.gost = false;
    const bool raised = ApplyGostCalibration(panel, method);
    if (gostRaised) *gostRaised = raised;
  }
  panel.changelistVisible = fw.multiLevel;
  panel.estimateRowVisible = fw.gost31369;
  return panel;
}

bool ApplyGostCalibration(CalibSettingsPanel& panel, CMethodCalibration& method) {
  panel.calibCheckEnabled = !panel.gost;
  panel.levelsEnabled = !panel.gost;
  panel.initialEnabled = !panel.gost;
  // Ticking overwrites the values, but unticking only unlocks the controls: the earlier check,
  // initial run and levels are not brought back.
  if (panel.gost) {
    panel.calibCheck = false;
    ApplyCalibCheckRule(panel);
    panel.initialRun = false;
    panel.levelsIndex = 0;
    ApplyLevelsRule(panel);
  }
  method.CalibrationMethod(panel.gost ? 1 : 0);
  return panel.gost;
}

void ApplyLevelsRule(CalibSettingsPanel& panel) {
  panel.initialRowVisible = true;
  panel.rwLimitVisible = panel.levelsIndex > 0;
}

void ApplyCalibCheckRule(CalibSettingsPanel& panel) { panel.rwLimitEnabled = panel.calibCheck; }

std::optional<bool> ShowSettings(CalibSettingsPanel& panel, const CalibFirmware& fw, CMethodCalibration& method,
                                 CChannelCalibration& channel) {
  std::optional<bool> raised;
  selectIfListed(panel.responseMode, channel.ResponseMode(), CalibSettingsPanel::kResponseModes);
  if (channel.CalibrationType() < CalibSettingsPanel::kCalibTypes) panel.calibType = CalibSettingsPanel::kExternalStandard;
  selectIfListed(panel.factorType, channel.FactorType(), CalibSettingsPanel::kFactorTypes);
  const std::int16_t levels = method.TotalCalibLevels();
  // The list index is one below the level count, so 1 to 7 levels become index 0 to 6.
  // WriteSettings adds the one back.
  if (levels >= 1 && levels <= CalibSettingsPanel::kLevels) panel.levelsIndex = static_cast<std::int16_t>(levels - 1);
  panel.retUpdateText = std::to_string(channel.RetTimeUpdatePerc());
  const double rf = channel.RFUnknownPeaks();
  // A negative factor means relative, and WriteSettings stores -1 for it. The negated comparison
  // also treats a NaN as relative. The text box then keeps its previous text.
  panel.rfRelative = !(rf >= 0);
  if (!panel.rfRelative) panel.rfText = WorkbenchGeneric::DoubleText(rf);
  panel.calibCheck = method.CalibCheck();
  ApplyCalibCheckRule(panel);
  selectIfListed(panel.runType, method.RetUpdateRunType(), CalibSettingsPanel::kRunTypes);
  panel.initialRun = method.InitialRFRun();
  // This has to follow the reading of levels, calibration check and initial run, because a ticked
  // GOST box overrides all three. Applying it also writes CalibrationMethod back, so a stored
  // value other than 1 becomes 0.
  if (fw.gost) {
    panel.gost = method.CalibrationMethod() == 1;
    raised = ApplyGostCalibration(panel, method);
  }
  panel.useEstimate = method.UseEstimateConcentrationsMethod();
  panel.download = method.DownloadRFCoeff();
  panel.rwLimitText = WorkbenchGeneric::DoubleText(method.LimitRwPerc());
  if (fw.multiLevel) {
    panel.rwLimitEnabled = panel.calibCheck;
  } else {
    panel.rwLimitVisible = false;
  }
  ApplyLevelsRule(panel);
  return raised;
}

void WriteSettings(CalibSettingsPanel& panel, const CalibFirmware& fw, CMethodCalibration& method,
                   CChannelCalibration& channel) {
  using WorkbenchGeneric::CellValue;
  channel.ResponseMode(panel.responseMode);
  channel.CalibrationType(panel.calibType);
  channel.NormalizeYesNo(false);
  channel.NormalizeToPerc(0);
  channel.FactorType(panel.factorType);
  // The "0" goes into the panel itself, not just into the stored value, which is why the panel is
  // passed as non-const.
  if (panel.retUpdateText.empty()) panel.retUpdateText = "0";
  channel.RetTimeUpdatePerc(WorkbenchGeneric::ToPositiveInteger(CellValue{panel.retUpdateText}));
  channel.UseRef(false);
  method.TotalCalibLevels(static_cast<std::int16_t>(panel.levelsIndex + 1));
  channel.InverseRF(false);
  channel.ManualCoeffUpdateLock(false);
  if (panel.rfRelative) {
    channel.RFUnknownPeaks(-1);
  } else {
    if (panel.rfText.empty()) panel.rfText = "0";
    channel.RFUnknownPeaks(WorkbenchGeneric::ToPositiveDouble(CellValue{panel.rfText}));
  }
  method.CalibCheck(panel.calibCheck);
  method.RetUpdateRunType(panel.runType);
  method.InitialRFRun(panel.initialRun);
  // Without GOST firmware LoadPanel has already stored 0, so nothing is written here.
  if (fw.gost) method.CalibrationMethod(panel.gost ? 1 : 0);
  method.UseEstimateConcentrationsMethod(panel.useEstimate);
  method.DownloadRFCoeff(panel.download);
  method.LimitRwPerc(WorkbenchGeneric::LeadingNumber(CellValue{panel.rwLimitText}));
}

std::string PeakCalibrationCaption(std::int32_t channel) {
  return "Review Peak Calibration: Channel " + std::to_string(channel);
}

std::vector<PeakListEntry> PeakListOf(const CChannelMethPeakTable* table) {
  std::vector<PeakListEntry> list;
  if (!table) return list;
  for (std::int32_t row = 1; row <= kListedRows; ++row) {
    const auto record = table->Tbl(row);
    // The row is kept with the name because empty rows are skipped: with peaks in rows 1 and 4
    // only, list index 1 stands for row 4.
    if (record && record->PeakID() > 0) list.push_back({record->PkName(), row});
  }
  return list;
}

AddCalPointsAnswer AddCalPointsCode(AddCalPointsOption option, const std::string& levelText) {
  // The codes do not follow the enumerators' values (Append is 1 but gives 3, ClearAll is 4 but
  // gives 2), so a cast cannot replace this switch.
  switch (option) {
    case AddCalPointsOption::None: return {0, {}};
    case AddCalPointsOption::ClearAndAdd: return {1, {}};
    case AddCalPointsOption::ClearAll: return {2, {}};
    case AddCalPointsOption::Append: return {3, {}};
    case AddCalPointsOption::ClearLevelAndAdd:
    case AddCalPointsOption::ClearLevel: break;
  }
  // The level must be a whole number as typed; ToByte would read "abc" as 0 and "2.6" as 3.
  double value = 0;
  const bool whole = WorkbenchGeneric::IsNumeric(WorkbenchGeneric::CellValue{levelText}, &value) &&
                     !levelText.empty() && value == static_cast<std::int32_t>(value);
  if (!whole || value < 1 || value > kMaxLevel) return {std::nullopt, "Enter a level from 1 to 8."};
  // The level is added to a base that tells the two actions apart: level 3 gives 103 for
  // ClearLevelAndAdd and 203 for ClearLevel.
  const std::int16_t base = option == AddCalPointsOption::ClearLevelAndAdd ? 100 : 200;
  return {static_cast<std::int16_t>(base + static_cast<std::int16_t>(value)), {}};
}

}  // namespace workbench::calibration
