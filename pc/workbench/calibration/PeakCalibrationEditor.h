#pragma once
// The peak calibration window (kind CalibTable) as an MDI child of the main window: the presenter,
// its widget, the curve chart, the point editor and the download choice as modal dialogs, and the
// window's own removal window ("Changelist"), made on first use and gone with the window.
#include "ChildWindows.h"
#include "FramePorts.h"
#include "FrameTimer.h"
#include "InputBoxPort.h"
#include "MessagePort.h"
#include "PeakCalibrationPresenter.h"
#include "WindowRegistry.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <string>

class QWidget;

namespace workbench {
class MainWindow;
}  // namespace workbench

namespace workbench::calibration {

class ChangeListWindow;
class PeakCalibrationWidget;

// The curve chart as the window places it: its widget and its port (both live as long as the widget).
struct CalibChartParts {
  QWidget* widget = nullptr;
  CalibChartPort* port = nullptr;
};
using CalibChartMaker = std::function<CalibChartParts()>;

class PeakCalibrationEditor : public EditorWindow {
 public:
  struct Places {
    IInstrument& root;
    CAppStatusGUI& gui;
    MessagePort& messages;
    InputBoxPort& input;
    FramePort& mainView;         // the removal window's help topic
    QWidget* mainWidget;         // owner of the dialogs
    std::string helpFolder;
    std::function<void(bool gostOn)> gostChanged;
    CalibChartMaker chart;       // empty: the calibration curve chart
    UnitRandom random;           // empty: the program's source
    TimerFactory timers;         // the chart's tooltip timers; empty: Qt timers
  };
  explicit PeakCalibrationEditor(Places places);
  // Unload: the settings written back (errors ignored), the flag cleared, the chart's timers
  // stopped, the change list and the removal window released.
  ~PeakCalibrationEditor() override;

  void SetLUI() override;
  std::int32_t GetLUI() override;

  PeakCalibrationPresenter& Presenter() { return *presenter_; }
  PeakCalibrationWidget* Widget() const;
  ChangeListWindow* ChangeList() const;
  // Made when there is none; shown without blocking, or loaded and kept hidden. The window's state
  // is the same afterwards.
  void ChangelistDialog(bool show);

 private:
  struct GuardedChart;
  CalibChartParts makeChart();
  Places p_;
  std::unique_ptr<GuardedChart> chart_;
  std::unique_ptr<PeakCalibrationPresenter> presenter_;
  QPointer<PeakCalibrationWidget> widget_;
  QPointer<ChangeListWindow> changeList_;
};

// Makes the CalibTable window; every other kind comes from the factory it wraps.
class PeakCalibrationWindows {
 public:
  struct Places {
    MainWindow& main;
    IInstrument& root;
    CAppStatusGUI& gui;
    MessagePort& messages;
    InputBoxPort& input;
    std::function<std::string()> helpFolder;
    std::function<void(bool gostOn)> gostChanged;
  };
  // The window closes through `registry`.
  PeakCalibrationWindows(Places places, WindowRegistry& registry) : p_(std::move(places)), registry_(registry) {}
  WindowTable Kinds();

 private:
  std::shared_ptr<EditorWindow> makeWindow(const WindowKind& row);

  Places p_;
  WindowRegistry& registry_;
};

}  // namespace workbench::calibration
