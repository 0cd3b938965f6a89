#pragma once
// The integration report and application report windows on Qt Widgets: each binds its report's
// grids through ReportGridModel and keeps no data of its own. A right press on a grid runs
// onRightPress (the frame makes the window its ChildForm and pops up mnuPopupExport); Show runs
// onShow (the frame shows the window's MDI sub-window).
#include "ApplicationReport.h"
#include "ChildWindows.h"
#include "IntegrationReport.h"
#include "ReportGridModel.h"
#include "StreamReport.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QCheckBox;
class QLabel;
class QTableView;

namespace workbench::results {

class FixedColumns;

// Twips and pixels at the widget's logical resolution (1440 twips per inch).
int TwipsToPixels(const QWidget& widget, double twips);
double PixelsToTwips(const QWidget& widget, int pixels);

// A window's widget, owned by the window until a frame takes it as its child.
class ReportEditorBase : public EditorWindow {
 public:
  using EditorWindow::EditorWindow;
  ~ReportEditorBase() override;
  QWidget* Widget() const { return widget_; }
  void Show() override {
    if (onShow) onShow();
  }
  std::function<void()> onShow;
  std::function<void()> onRightPress;

 protected:
  QPointer<QWidget> widget_;
};

class IntegrationReportEditor : public ReportEditorBase {
 public:
  // Loads as the window does: laid out by the run mode, not filled.
  IntegrationReportEditor(ReportSources sources, bool research, ErrorListPort errorList = nullptr);

  IntegrationReport& Report() { return report_; }
  QTableView* Grid() const { return grid_; }
  void SetSampleResults() override;
  void CopyToClipboard() override;

 private:
  void applyColumns();
  IntegrationReport report_;
  ReportGridModel model_;
  QTableView* grid_ = nullptr;
  FixedColumns* fixed_ = nullptr;  // the row number, channel, peak number and name kept in view
};

class AppReportWidget;

class ApplicationReportEditor : public ReportEditorBase {
 public:
  // Loads as the window does: hide options from the settings, filled, laid out.
  ApplicationReportEditor(SettingsPort& settings, ReportSources sources, ApplicationReportFiller* filler,
                          ErrorListPort errorList = nullptr);

  ApplicationReport& Report() { return report_; }
  QTableView* SampleGrid() const;
  QTableView* PeakGrid() const;
  // The window's layout from its size (the resize handler).
  void LayOut();
  double RequestedHeight() const { return requestedHeight_; }
  // A splitter dropped at global position `global`.
  void DropSplitter(const QPoint& global);
  // Shift-click on a grid cell (model coordinates of the view).
  void ShiftClickSample(int modelColumn, int modelRow);
  void ShiftClickPeak(int modelColumn, int modelRow);
  void ClickValueLabel(bool sample);

  void SetSampleResults() override;
  void CopyToClipboard() override;

 private:
  friend class AppReportWidget;
  void showEnlarged();
  void applyColumns();
  QSize openingSize() const;
  void hideClicked(bool nonAppl, bool ticked);

  ApplicationReport report_;
  ReportGridModel sampleModel_;
  ReportGridModel peakModel_;
  AppReportWidget* view_ = nullptr;
  double requestedHeight_ = 6000;
};

class StreamReportWidget;

class StreamReportEditor : public ReportEditorBase {
 public:
  // Loads as the window does: no split asked for, grids set up and filled, laid out.
  StreamReportEditor(ReportSources sources, const vocabulary::ComboBoxTypeLib& names, ErrorListPort errorList = nullptr);

  StreamReport& Report() { return report_; }
  QTableView* SampleGrid() const;
  QTableView* PeakGrid() const;
  // The sample grid's height asked for by the last splitter drop (0 for none).
  double SplitY() const { return splitY_; }
  void LayOut();
  void DropSplitter(const QPoint& global);

  void SetSampleResults() override;
  void CopyToClipboard() override;

 private:
  friend class StreamReportWidget;
  StreamReport report_;
  ReportGridModel sampleModel_;
  ReportGridModel peakModel_;
  StreamReportWidget* view_ = nullptr;
  double splitY_ = 0;
};

}  // namespace workbench::results
