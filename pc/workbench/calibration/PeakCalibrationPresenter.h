#pragma once
// The peak calibration window without a display: load, SetLUI and GetLUI over the method's
// calibration objects, the peak list and its selection, the research-mode way to the point editor
// and the download choice, and the unload order. The chart and the modal dialogs are ports.
#include "CalibChangeList.h"
#include "CalibPointPresenter.h"
#include "CalibResultsGrid.h"
#include "FormRecords.h"
#include "IInstrument.h"
#include "PeakCalibRules.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace workbench::calibration {

// What the window needs of its calibration curve chart.
class CalibChartPort {
 public:
  virtual ~CalibChartPort() = default;
  // Draws peak `peak` (its peak-table row) of `channel`.
  virtual void ShowPeakCalibration(std::int32_t channel, std::int32_t peak) = 0;
  virtual void ShowEmpty() = 0;
  virtual void StopTimers() = 0;
  // The window's "Scale" button: the curve reaches further and the peak is drawn again.
  virtual void ScaleClick() = 0;
};

struct PeakCalibrationPorts {
  IInstrument& root;
  CAppStatusGUI& gui;
  CalibFirmware firmware;
  CalibChartPort& chart;
  std::function<void(bool gostOn)> gostChanged;
  // Shows the point editor modally; returns when the user closed it.
  std::function<void(CalibPointPresenter&)> runPointEditor;
  // Shows "Manually Add Calibration Data" modally; the code chosen (0 on Cancel).
  std::function<std::int16_t()> askDownloadChoice;
  // Told after every change of the calibration change list (the "Changelist" button follows it).
  std::function<void()> changelistChanged;
};

// The firmware's answers the window asks once as it loads.
CalibFirmware CalibFirmwareOf(IInstrument& root);

class PeakCalibrationPresenter {
 public:
  explicit PeakCalibrationPresenter(PeakCalibrationPorts ports);
  ~PeakCalibrationPresenter();
  PeakCalibrationPresenter(const PeakCalibrationPresenter&) = delete;
  PeakCalibrationPresenter& operator=(const PeakCalibrationPresenter&) = delete;

  void Load();
  void SetLUI();
  std::int32_t GetLUI();
  void Unload();

  const std::string& Caption() const { return caption_; }
  CalibSettingsPanel& Panel() { return panel_; }
  const std::vector<PeakListEntry>& Peaks() const { return peaks_; }
  std::int32_t Selected() const { return selected_; }  // -1: none
  void SelectPeak(std::int32_t index);
  const CalibResultsGrid& Grid() const { return grid_; }

  // The GOST box, the levels list and the calibration check changed by the user.
  void SetGost(bool on);
  void SetLevelsIndex(std::int16_t index);
  void SetCalibCheck(bool on);

  // The chart's properties: its editor and the sample-ID lines of its tooltip (allowed by loading in
  // the research run mode), the curve's axes, and the scale it starts with.
  bool TeechartEditorAllowed() const { return teechartEditorAllowed_; }
  void TeechartEditorAllowed(bool on) { teechartEditorAllowed_ = on; }
  bool ShowAdvancedMarkText() const { return showAdvancedMarkText_; }
  void ShowAdvancedMarkText(bool on) { showAdvancedMarkText_ = on; }
  bool AreaOverAmount() const { return areaOverAmount_; }
  void AreaOverAmount(bool on) { areaOverAmount_ = on; }
  double CurveScale() const { return curveScale_; }
  bool ChangelistEnabled() const;
  // True when the change list holds that ID (the chart asks it for each point it draws); the list is
  // fetched first when the window holds none.
  bool CheckPointMarkedForDelete(const std::string& changeListId, bool useChangeListIdAsIndex);
  // A left press on the peak list with these modifiers, in the run mode of that moment; true when the
  // point editor ran.
  bool PeakListPress(bool ctrl, bool shift, bool alt);

 private:
  std::int32_t channel() const { return ports_.root.DAppStatus()->SelChan(); }
  void drawSelected();
  void raiseGost(bool on);
  void detachChangeList();
  struct ListSink;

  PeakCalibrationPorts ports_;
  CalibSettingsPanel panel_;
  std::vector<PeakListEntry> peaks_;
  std::int32_t selected_ = -1;
  CalibResultsGrid grid_;
  std::shared_ptr<CCalibChangeList> changeList_;
  std::shared_ptr<ListSink> sink_;
  EventSource<CalibChangeListEvents>::Cookie cookie_ = 0;
  std::string caption_ = "Method Peak Calibration";
  bool teechartEditorAllowed_ = false;
  bool showAdvancedMarkText_ = false;
  bool areaOverAmount_ = false;
  double curveScale_ = 0;
};

}  // namespace workbench::calibration
