/*
 * Assembles the window from chart, presenter and widget, and supplies the modal dialogs that the
 * presenter reaches only through callbacks. The constructor builds them in that order, since the
 * presenter needs the chart port and the widget needs the presenter. Reading goes from the
 * controls through the presenter to the method, showing goes the other way, so ReadControls
 * precedes the presenter's GetLUI and Refresh follows its SetLUI. PeakCalibrationWindows makes
 * such editors for the window table and puts them in MDI frames.
 */
#include "PeakCalibrationEditor.h"

#include "AddCalPointsDialog.h"
#include "CalibChartView.h"
#include "CalibPointDialog.h"
#include "ChangeListWindow.h"
#include "PeakCalibLayout.h"
#include "PeakCalibrationWidget.h"
#include "MainWindow.h"
#include "QtFrameTimer.h"
#include "QtWindowFrames.h"

#include <QPushButton>

namespace workbench::calibration {

// The chart goes with the window's widget, which Qt may delete first (the main window closing):
// the presenter then reaches no chart.
struct PeakCalibrationEditor::GuardedChart : CalibChartPort {
  // Becomes null by itself when Qt deletes the widget. `port` does not, so it may be used only
  // after this has been tested.
  QPointer<QWidget> widget;
  CalibChartPort* port = nullptr;
  void ShowPeakCalibration(std::int32_t channel, std::int32_t peak) override {
    if (widget) port->ShowPeakCalibration(channel, peak);
  }
  void ShowEmpty() override {
    if (widget) port->ShowEmpty();
  }
  void StopTimers() override {
    if (widget) port->StopTimers();
  }
  void ScaleClick() override {
    if (widget) port->ScaleClick();
  }
};

CalibChartParts PeakCalibrationEditor::makeChart() {
  if (p_.chart) return p_.chart();
  // The "Changelist" button follows the list through the presenter; the chart only redraws.
  CalibrationPlotPorts ports(p_.root);
  ports.multiLevelFirmware = CalibFirmwareOf(p_.root).multiLevel;
  ports.messages = &p_.messages;
  ports.timers = p_.timers ? p_.timers : QtTimerFactory();
  auto* chart = new CalibChartView(std::move(ports));
  // One object serves as both widget and port, so the guard on the widget covers the port too.
  return {chart, chart};
}

PeakCalibrationEditor::PeakCalibrationEditor(Places places)
    : EditorWindow(FormKind::CalibTable), p_(std::move(places)) {
  const CalibChartParts chart = makeChart();
  // Made before the presenter, which keeps a reference to it, and declared before it in the class,
  // so it is also destroyed after it.
  chart_ = std::make_unique<GuardedChart>();
  chart_->widget = chart.widget;
  chart_->port = chart.port;
  PeakCalibrationPorts ports{
      p_.root,
      p_.gui,
      CalibFirmwareOf(p_.root),
      *chart_,
      p_.gostChanged,
      [this](CalibPointPresenter& editor) {
        // The run mode is read each time the point editor opens, not once at load.
        const auto status = p_.root.DAppStatus();
        CalibPointDialog dialog(editor, {p_.messages, p_.input, status->RunMode() == armResearch, p_.random},
                                widget_);
        dialog.exec();
      },
      [this] {
        AddCalPointsDialog dialog(p_.messages, widget_);
        dialog.exec();
        return dialog.Selection();
      },
      [this] {
        // The presenter exists before the widget and may outlast it, hence the test.
        if (widget_) widget_->RefreshChangelist();
      }};
  presenter_ = std::make_unique<PeakCalibrationPresenter>(std::move(ports));
  widget_ = new PeakCalibrationWidget(*presenter_, chart.widget);
  widget_->setObjectName(QString::fromLatin1(FormName(FormKind::CalibTable)));
  QObject::connect(widget_->Changelist(), &QPushButton::clicked, widget_, [this] {
    // ChangelistDialog restores the state it finds on entry, so setting it to normal first means
    // the window ends up normal after the button is used.
    Frame().WindowState(kStateNormal);
    ChangelistDialog(true);
  });
  QObject::connect(widget_->Scale(), &QPushButton::clicked, widget_, [this] { chart_->ScaleClick(); });
  // Load fills only the presenter's state; the Refresh after it brings that state to the controls.
  presenter_->Load();
  widget_->Refresh();
}

PeakCalibrationEditor::~PeakCalibrationEditor() {
  // The controls are read first because Unload writes the panel to the method. If Qt has already
  // deleted the widget, the panel's last known state is written instead.
  if (widget_) widget_->ReadControls();
  presenter_->Unload();
  // The QPointer is null when the list was never made or has already been deleted, and deleting
  // null does nothing.
  delete changeList_.data();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (widget_ && !widget_->parent()) delete widget_.data();
}

PeakCalibrationWidget* PeakCalibrationEditor::Widget() const { return widget_; }
ChangeListWindow* PeakCalibrationEditor::ChangeList() const { return changeList_; }

void PeakCalibrationEditor::SetLUI() {
  presenter_->SetLUI();
  if (widget_) widget_->Refresh();
}

std::int32_t PeakCalibrationEditor::GetLUI() {
  if (widget_) widget_->ReadControls();
  return presenter_->GetLUI();
}

void PeakCalibrationEditor::ChangelistDialog(bool show) {
  // Saved before the other window is made and opened, and put back afterwards in case that changes
  // it.
  const std::int32_t state = Frame().WindowState();
  if (!changeList_) changeList_ = new workbench::calibration::ChangeListWindow({p_.messages, p_.mainView, p_.helpFolder}, p_.mainWidget);
  if (show) changeList_->Open();
  Frame().WindowState(state);
}

WindowTable PeakCalibrationWindows::Kinds() {
  // The caption names the channel, set by the window itself.
  return {{FormKind::CalibTable, "frmMetCalCurve", "", PeakCalibLayout::kLoadWidth, PeakCalibLayout::kLoadHeight,
           [this](const WindowKind& row) { return makeWindow(row); }}};
}

std::shared_ptr<EditorWindow> PeakCalibrationWindows::makeWindow(const WindowKind& row) {
  // The values follow the declaration order of Places. The last three are left empty: chart,
  // random source and timers take their defaults.
  auto window = std::make_shared<PeakCalibrationEditor>(PeakCalibrationEditor::Places{
      p_.root, p_.gui, p_.messages, p_.input, p_.main, &p_.main, p_.helpFolder ? p_.helpFolder() : std::string(),
      p_.gostChanged, nullptr, nullptr, nullptr});
  // A shared pointer captured in the closing callback would keep the window alive for as long as
  // the callback exists. Once the window is gone, lock() yields nothing and no close is asked for.
  std::weak_ptr<EditorWindow> weak = window;
  MdiWindowFrame& frame =
      PutInMdiFrame(*window, p_.main, window->Widget(), row.form, window->Widget()->windowTitle(), [this, weak] {
        if (const auto w = weak.lock()) registry_.Close(*w);
      });
  frame.Width(row.width);
  frame.Height(row.height);
  return window;
}

}  // namespace workbench::calibration
