/*
 * Holds the start dialog's state and rules without drawing anything. The constructor fills the
 * lists from the facts and sets which controls show; the property writers then pre-set values, and
 * the select functions keep dependent controls in line. Values exist twice, in the controls and in
 * the held members the property reads return. clickStart copies the controls into the held
 * members, so user edits become visible to the caller only through it, apart from the two file
 * texts, which close also takes.
 */
#include "StartPresenter.h"

#include "Calibration.h"
#include "CalibChangeList.h"
#include "Compatibility.h"
#include "ConfigRecords.h"
#include "Generic.h"
#include "GenericNumber.h"
#include "IAutomation.h"
#include "IInstrument.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace workbench::control {

StartDialogFacts StartDialogFactsOf(IInstrument& root) {
  StartDialogFacts f;
  const auto config = root.DConfig();
  f.externalStreamControl = config->ExternalStreamControl();
  f.autoSamplerIndex = config->AutoSamplerIndex();
  f.samplerMaxStreams = config->SamplerMaxStreams();
  f.multiLevel = root.ICompatibility()->CheckVersionMultilevelCalibration(mbLongAddMultilevel, etTrueIfValid);
  f.changeListEntries = calibration::SingletonManager::GetCalibChangeList()->IList_NumberOfItemsInList();
  // The names are added in the order of their type numbers, so a list position is the type number.
  // selectRunType, selectRFCalcType and clickStart depend on this.
  for (std::int32_t i = 0; i <= 3; ++i) f.runTypes.push_back(root.IAutomation()->GetRunTypeByName(i));
  for (std::int32_t i = 0; i <= 2; ++i) f.rfCalcTypes.push_back(root.IAutomation()->GetRFCalcTypeByName(i));
  return f;
}

StartPresenter::StartPresenter(StartDialogFacts facts, std::function<std::int16_t()> levels,
                               std::function<void(std::int16_t)> setLevels, const DateTimeClock& clock)
    : clock_(clock) {
  fillLists(facts, levels, setLevels);
  selectRFCalcType(rfCalcType.selected);
  selectRunType(runType.selected);
  // Matches the condition under which StartCommand turns down the block and line choices. Under
  // external control the stream list can still hold entries; it is only not shown.
  if (facts.externalStreamControl || facts.autoSamplerIndex == 0) {
    streamVisible = false;
    blockChoicesEnabled = false;
  }
  if (!facts.multiLevel) {
    heightTwips = 8200;
    frameHeightTwips = 7650;
    curveRowVisible = false;
  }
}

void StartPresenter::fillLists(const StartDialogFacts& facts, const std::function<std::int16_t()>& levels,
                               const std::function<void(std::int16_t)>& setLevels) {
  for (int i = 0; i <= 100; ++i) lineNumber.entries.push_back(std::to_string(i));
  selectLine(1);
  runType.entries = facts.runTypes;
  selectRunType(runType.count() > 0 ? 0 : -1);
  // The count is raised in the method itself and then read back, so the level lists below have at
  // least one entry and position 0 can be selected.
  if (levels() < 1) setLevels(1);
  const std::int16_t levelCount = levels();
  for (int n = 1; n <= levelCount; ++n) calLevel.entries.push_back(std::to_string(n));
  // The number at the start of this entry counts, not its position: clickStart reads 8 from the
  // text.
  if (facts.multiLevel && levelCount > 1) calLevel.entries.push_back(kFieldCalibLevel);
  selectCalLevel(0);
  // Without a stream selector the list stays empty, which clickStart reports as stream 0.
  if (facts.autoSamplerIndex > 0) {
    for (int n = 1; n <= facts.samplerMaxStreams; ++n) stream.entries.push_back(std::to_string(n));
    if (stream.count() > 0) selectStream(0);
  }
  rfCalcType.entries = facts.rfCalcTypes;
  selectRFCalcType(rfCalcType.count() > 0 ? 0 : -1);
  // The list depends on the facts. With two levels and no marked points it holds no action, clear
  // level 1, clear level 2, clear Rw and clear all; with one level the Rw entry is left out.
  curveAction.entries.push_back(kNoAction);
  if (facts.changeListEntries > 0) curveAction.entries.push_back(kRemoveSinglePoints);
  for (int n = 1; n <= levelCount; ++n) curveAction.entries.push_back(kClearLevel + std::to_string(n) + " all peaks");
  if (levelCount > 1) curveAction.entries.push_back(kClearRw);
  curveAction.entries.push_back(kClearAll);
  selectCurveAction(0);
}

// Types 1 and 3 need a calibration level; type 3 shows the level without the calculation type and
// the clear box.
void StartPresenter::selectRunType(int position) {
  runType.selected = position;
  calibFrameVisible = position == 1 || position == 3;
  calTypeVisible = position != 3;
}

void StartPresenter::selectCalLevel(int position) {
  calLevel.selected = position;
  clearRFCaption = "Clear Calibration Data Level " + std::to_string(position + 1);
}

void StartPresenter::selectRFCalcType(int position) {
  rfCalcType.selected = position;
  clearRFEnabled = position == 2;
}

// Fixed width with leading zeros, 13 characters, so names sort by time. Two stamps within the same
// minute are equal.
std::string StartPresenter::stamp() const {
  const LocalDateTime t = clock_.Now();
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02d%02d_%02d%02d", static_cast<int>(t.year), static_cast<int>(t.month),
                static_cast<int>(t.day), static_cast<int>(t.hour), static_cast<int>(t.minute));
  return text;
}

void StartPresenter::setDateTime(bool checked) {
  // Pre-setting the value already held must not touch the texts, or a loaded prefix would be lost
  // to a stamp.
  if (checked == dateTimeChecked) return;
  dateTimeChecked = checked;
  useRealTime_ = checked;
  prefixEnabled = !checked;
  // One stamp serves both names, so they agree even if the minute changes in between. It is taken
  // on unticking as well, which leaves a stamped prefix open for editing.
  const std::string now = stamp();
  ChromFileNamePrefix(now + "_");
  ExportFileName(now + ".txt");
}

std::string StartPresenter::runsToKeepNote() const {
  const std::int32_t runs = WorkbenchGeneric::ToPositiveLong(runsToKeepText);
  if (runs <= 1) return "One file: each run overwrites it";
  return "Files 1 to " + std::to_string(runs) + ", then 1 again";
}

void StartPresenter::clickStart(std::int32_t selection) {
  selection_ = selection;
  ok_ = true;
  runsToKeep_ = WorkbenchGeneric::ToPositiveLong(runsToKeepText);
  prefix_ = prefixText;
  exportFile_ = exportText;
  requestSeqLine_ = lineNumber.selected;
  sampleType_ = static_cast<std::int16_t>(runType.selected);
  // strtod reads the leading number only and gives 0 for an empty text, so no selection means
  // level 0.
  calLevel_ = static_cast<std::int16_t>(std::lround(std::strtod(calLevel.text().c_str(), nullptr)));
  // Positions count from 0 and streams from 1: the first entry gives stream 1.
  streamNr_ = static_cast<std::int16_t>(stream.count() > 0 ? stream.selected + 1 : 0);
  rfCalcMode_ = static_cast<std::int16_t>(rfCalcType.selected);
  clearRF_ = clearRFChecked;
  curveAction_ = curveAction.text();
  hidden_ = true;
}

void StartPresenter::close() {
  prefix_ = prefixText;
  exportFile_ = exportText;
}

// The writers of a list position leave the selection alone for a value outside the list.
void StartPresenter::RequestSeqLine(std::int32_t value) {
  requestSeqLine_ = value;
  if (value >= 0 && value < lineNumber.count()) selectLine(value);
}
void StartPresenter::SampleType(std::int16_t value) {
  sampleType_ = value;
  if (value >= 0 && value < runType.count()) selectRunType(value);
}
void StartPresenter::CalLevel(std::int16_t value) {
  calLevel_ = value;
  // Unlike the other writers, this one falls back to the first entry. The 0 stored for a run
  // without calibration therefore shows as level 1.
  selectCalLevel(value >= 1 && value <= calLevel.count() ? value - 1 : 0);
}
void StartPresenter::StreamNr(std::int16_t value) {
  streamNr_ = value;
  // 0 selects the first stream, while a number above the list's end leaves the selection as it
  // was.
  if (value >= 1 && value <= stream.count())
    selectStream(value - 1);
  else if (value == 0 && stream.count() > 0)
    selectStream(0);
}
void StartPresenter::RFCalcMode(std::int16_t value) {
  rfCalcMode_ = value;
  if (value >= 0 && value < rfCalcType.count()) selectRFCalcType(value);
}
void StartPresenter::ClearRF(bool value) {
  clearRF_ = value;
  setClearRF(value);
}
void StartPresenter::RunsToKeep(std::int32_t value) {
  runsToKeep_ = value;
  runsToKeepText = std::to_string(value);
}
void StartPresenter::ChromFileNamePrefix(const std::string& value) {
  // The default applies only to values written from code. A box the user empties reaches
  // clickStart as empty, and the files are then named by their counter alone.
  prefix_ = Generic::StripNulls(value).empty() ? "Run_" : value;
  prefixText = prefix_;
}
void StartPresenter::ExportFileName(const std::string& value) {
  exportFile_ = Generic::StripNulls(value).empty() ? "Export.txt" : value;
  exportText = exportFile_;
}

}  // namespace workbench::control
