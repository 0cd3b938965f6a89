/*
 * Holds the window's state (panel, peak list, selection, results grid and change list) and moves
 * it to and from the instrument's method objects. Load must come first: it sets up the panel,
 * subscribes to the change list and ends in SetLUI, which refills everything for the selected
 * channel and draws the first peak. User actions then alter the panel in memory, and GetLUI stores
 * it; the GOST box also writes to the method at once. Unload stores a last time and undoes what
 * Load set up.
 */
#include "PeakCalibrationPresenter.h"

#include "RunGoing.h"

#include <utility>

namespace workbench::calibration {

CalibFirmware CalibFirmwareOf(IInstrument& root) {
  CalibFirmware fw;
  // Without a compatibility object the three flags stay false, which leaves the optional features
  // off.
  if (const auto gates = root.ICompatibility()) {
    fw.gost = gates->CheckVersionGOSTCalibration(mbLongAddGOSTCalibration, etTrueIfValid);
    fw.multiLevel = gates->CheckVersionMultilevelCalibration(mbLongAddMultilevel, etTrueIfValid);
    fw.gost31369 = gates->CheckVersionGOST31369(mbLongAddGOST31369, etTrueIfValid);
  }
  return fw;
}

// Every change of the change list tells the window, which enables its "Changelist" button anew.
struct PeakCalibrationPresenter::ListSink : CalibChangeListEvents {
  std::function<void()> changed;
  void ListReplaced() override { tell(); }
  void ItemAdded(const std::string&, bool) override { tell(); }
  void ItemRemoved() override { tell(); }
  void AllItemsRemoved() override { tell(); }
  void tell() const {
    if (changed) changed();
  }
};

// grid_ reads ports_, which is initialised first because the class declares it first.
PeakCalibrationPresenter::PeakCalibrationPresenter(PeakCalibrationPorts ports)
    : ports_(std::move(ports)), grid_(ports_.root) {}

PeakCalibrationPresenter::~PeakCalibrationPresenter() { detachChangeList(); }

void PeakCalibrationPresenter::detachChangeList() {
  // The sink is withdrawn while the list is still held, and only then is the list released. A
  // second call finds both empty and does nothing, so the destructor may follow Unload.
  if (sink_) {
    sink_->changed = nullptr;  // an event already on its way finds no window
    if (changeList_) changeList_->Events().unadvise(cookie_);
    sink_.reset();
  }
  changeList_.reset();
}

void PeakCalibrationPresenter::raiseGost(bool on) {
  if (ports_.gostChanged) ports_.gostChanged(on);
}

void PeakCalibrationPresenter::Load() {
  std::optional<bool> raised;
  panel_ = LoadPanel(ports_.firmware, *ports_.root.DMethCalib(), &raised);
  // Set only for firmware without GOST calibration. With it, the event comes from SetLUI instead,
  // on each call that finds the channel's calibration.
  if (raised) raiseGost(*raised);
  curveScale_ = 1.1;
  if (ports_.root.DAppStatus()->RunMode() == armResearch) {
    teechartEditorAllowed_ = true;
    showAdvancedMarkText_ = true;
  }
  // Drops the subscription of an earlier Load, which would otherwise stay advised beside the new
  // one.
  detachChangeList();
  changeList_ = SingletonManager::GetCalibChangeList();
  if (changeList_) {
    changeList_->IList_SetListItemIDControl(1);
    sink_ = std::make_shared<ListSink>();
    sink_->changed = ports_.changelistChanged;
    cookie_ = changeList_->Events().advise(sink_);
  }
  ports_.gui.Show().CalibTable(true);
  SetLUI();
}

void PeakCalibrationPresenter::SetLUI() {
  const std::int32_t ch = channel();
  caption_ = PeakCalibrationCaption(ch);
  const auto calibration = ports_.root.DMethCalib();
  const auto channelCalib = calibration->Channel(ch);
  // Without a calibration object for the channel the panel keeps its values, but the peak list and
  // the drawing are still renewed.
  if (channelCalib) {
    if (const auto raised = ShowSettings(panel_, ports_.firmware, *calibration, *channelCalib)) raiseGost(*raised);
  }
  const auto table = ports_.root.DMethPkTable()->Channel(ch);
  peaks_ = PeakListOf(table.get());
  selected_ = peaks_.empty() ? -1 : 0;
  drawSelected();
}

void PeakCalibrationPresenter::drawSelected() {
  if (selected_ < 0) {
    ports_.chart.ShowEmpty();
    grid_.InitGrid();
    return;
  }
  // The selection is an index into the list, while chart and grid expect the peak-table row, and
  // the two differ once empty rows are skipped.
  const std::int32_t row = peaks_[static_cast<std::size_t>(selected_)].row;
  ports_.chart.ShowPeakCalibration(channel(), row);
  grid_.FillResultsGrid(row, panel_.levelsIndex);
}

void PeakCalibrationPresenter::SelectPeak(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(peaks_.size())) return;
  selected_ = index;
  drawSelected();
}

std::int32_t PeakCalibrationPresenter::GetLUI() {
  const auto calibration = ports_.root.DMethCalib();
  const auto channelCalib = calibration->Channel(channel());
  // The target is the channel selected at this moment, not the one last shown, so this has to run
  // before the selection moves to another channel.
  if (channelCalib) WriteSettings(panel_, ports_.firmware, *calibration, *channelCalib);
  return 0;
}

void PeakCalibrationPresenter::SetGost(bool on) {
  // Set before the call because ApplyGostCalibration takes the box's new state from the panel.
  panel_.gost = on;
  raiseGost(ApplyGostCalibration(panel_, *ports_.root.DMethCalib()));
}

void PeakCalibrationPresenter::SetLevelsIndex(std::int16_t index) {
  // The levels list is locked while the GOST box is ticked, so a change is ignored then, as is an
  // index outside 0 to 6.
  if (index < 0 || index >= CalibSettingsPanel::kLevels || !panel_.levelsEnabled) return;
  panel_.levelsIndex = index;
  ApplyLevelsRule(panel_);
}

void PeakCalibrationPresenter::SetCalibCheck(bool on) {
  panel_.calibCheck = on;
  ApplyCalibCheckRule(panel_);
}

bool PeakCalibrationPresenter::ChangelistEnabled() const {
  return changeList_ && changeList_->IList_NumberOfItemsInList() >= 1;
}

bool PeakCalibrationPresenter::CheckPointMarkedForDelete(const std::string& changeListId,
                                                         bool useChangeListIdAsIndex) {
  // A list fetched here serves this one question. It is not stored, so no subscription comes with
  // it.
  const std::shared_ptr<CCalibChangeList> list = changeList_ ? changeList_ : SingletonManager::GetCalibChangeList();
  return list && list->IsPointMarkedForDelete(changeListId, useChangeListIdAsIndex);
}

bool PeakCalibrationPresenter::PeakListPress(bool ctrl, bool shift, bool alt) {
  // Only Ctrl alone counts, and only in research mode; Ctrl with Shift or Alt is turned away.
  if (!ctrl || shift || alt || ports_.root.DAppStatus()->RunMode() != armResearch) return false;
  // Without a selected peak the edited points would have nowhere to go: no editor.
  if (selected_ < 0) return false;
  const PeakListEntry& peak = peaks_[static_cast<std::size_t>(selected_)];
  const auto channelCalib = ports_.root.DMethCalib()->Channel(channel());
  if (!channelCalib || !CalibPointPresenter::CanOpen(peak.row)) return false;
  {
    CalibPointPresenter editor(*channelCalib, peak.row, peak.name);
    editor.SetRunning(workbench::RunGoing(ports_.root));
    if (ports_.runPointEditor) ports_.runPointEditor(editor);
    // Called when the editor has closed and before the download choice is asked. The block then
    // ends the editor's life ahead of the download and the reload.
    editor.GetLUI();
  }
  // Cancel, or no dialog to ask, gives 0, and DownloadCalPoints is still called with it.
  const std::int16_t code = ports_.askDownloadChoice ? ports_.askDownloadChoice() : 0;
  ports_.root.DMethCalib()->DownloadCalPoints(code);
  // Rebuilds the peak list and selects its first peak again. `peak` refers into the old list, so
  // it must not be used from here on.
  SetLUI();
  return true;
}

void PeakCalibrationPresenter::Unload() {
  // An exception while storing is dropped here so that the flag, the chart's timers and the
  // subscription below are still dealt with.
  try {
    GetLUI();
  } catch (...) {
    // Closing always goes on.
  }
  ports_.gui.Show().CalibTable(false);
  ports_.chart.StopTimers();
  detachChangeList();
}

}  // namespace workbench::calibration
