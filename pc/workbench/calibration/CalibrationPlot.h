#pragma once
// The calibration curve chart without a display: the eleven series of one drawing as data (points
// with label and colour), the calibration and Rw curves from the peak table's coefficients, the
// "Scale" factor, marking a point for removal into the change list, the delayed tooltip and the
// chart's full-screen layout. A chart adapter draws the series and forwards the mouse.
//
// Series: 0 calibration line, 1 Rw calibration line, 2-8 the points of levels 1-7 (series =
// level + 1), 9 the level 8 (Rw calibration) points, 10 unused here. Colours are 0x00BBGGRR.
#include "CalibChangeList.h"
#include "FrameTimer.h"
#include "IInstrument.h"
#include "MessagePort.h"
#include "PeakCalibLayout.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace workbench::calibration {

constexpr std::uint32_t kPlotRed = 0x0000FF;
constexpr std::uint32_t kPlotGreen = 0x00FF00;
constexpr std::uint32_t kPlotBlue = 0xFF0000;
constexpr std::uint32_t kPlotBlack = 0x000000;

enum class PlotKind { Line, Points };
// The chart kit's marker style values.
enum class PlotMarker : int { Rectangle = 0, Hidden = 1, Star = 6, Diamond = 7 };

struct PlotPoint {
  double x = 0;
  double y = 0;
  std::string label;  // the calibration sample ID of a point; empty on a curve
  std::uint32_t colour = 0;
};

struct PlotSeries {
  PlotKind kind = PlotKind::Points;
  PlotMarker marker = PlotMarker::Rectangle;
  std::uint32_t colour = 0;  // the pen; a line is drawn in it
  std::string tooltipLabel;
  std::vector<PlotPoint> points;
};

// (c3·x³ + c2·x² + c1·x + c0) · factor
double EvaluateCalibPolynomial(double x, double c3, double c2, double c1, double c0, double factor);

struct CalibrationPlotPorts {
  explicit CalibrationPlotPorts(IInstrument& r) : root(r) {}
  IInstrument& root;
  bool multiLevelFirmware = false;  // marking needs the firmware's multi-level calibration
  workbench::MessagePort* messages = nullptr;
  workbench::TimerFactory timers;
  // The series were rebuilt: the adapter draws them again.
  std::function<void()> redrawn;
  // The tooltip was shown or hidden.
  std::function<void()> toolTipChanged;
  // After each change-list event: whether the list holds an entry (the "Changelist" button).
  std::function<void(bool)> changelistEnabled;
};

class CalibrationPlot {
 public:
  static constexpr int kSeriesCount = 11;
  static constexpr int kCurveSteps = 6000;
  static constexpr std::int32_t kMaxPoints = 80;
  static constexpr std::int32_t kActivateMs = 300;
  static constexpr std::int32_t kHideMs = 1500;

  explicit CalibrationPlot(CalibrationPlotPorts ports);
  ~CalibrationPlot();
  CalibrationPlot(const CalibrationPlot&) = delete;
  CalibrationPlot& operator=(const CalibrationPlot&) = delete;

  // Draws peak `peak` (its peak-table row, 1-30) of `channel`; any other peak leaves the chart empty.
  void ShowPeakCalibration(std::int32_t channel, std::int32_t peak);
  // The eleven series without points (no peak to show).
  void ShowEmpty();
  // The last drawing again (change-list events, "Scale").
  void Redraw();

  const std::array<PlotSeries, kSeriesCount>& Series() const { return series_; }
  // 1 "Amount", 0 the response text ("Area", "Height" when the channel's response mode is not 0),
  // anything else empty; swapped while the area is drawn over the amount.
  std::string GetAreaAmountText(int axisValue) const;
  std::string HorizontalTitle() const { return GetAreaAmountText(0); }
  std::string VerticalTitle() const { return GetAreaAmountText(1); }

  // The "Scale" button: 1.1 → 4 → 20 → 1.1, then the chart is redrawn.
  void ScaleClick();
  double CurveScale() const { return curveScale_; }

  // A click on value `index` of `series`: a left click on a calibration point marks it for removal.
  void ClickPoint(int series, std::int32_t index, bool leftButton);
  // A double click on the chart; in research mode the editor is offered, which this program lacks.
  void DoubleClick();
  bool Research() const { return research_; }

  // The mouse rests on value `index` of `series` at chart pixel (px, py); (axisX, axisY) are the
  // axis values under the mouse, used for the curves. Arms the tooltip.
  void MarkTextRequested(int series, std::int32_t index, double axisX, double axisY, double px, double py);
  void HideToolTip();
  void StopTimers() { HideToolTip(); }
  bool ToolTipPending() const;
  bool ToolTipShown() const { return toolTipShown_; }
  // The shown tooltip: lines separated by CR, its top left in chart pixels.
  const std::string& ToolTipText() const { return shownText_; }
  double ToolTipX() const { return shownX_; }
  double ToolTipY() const { return shownY_; }
  // The top left of a tooltip box of `width` x `height` wanted at (x, y), moved left and up as far
  // as needed to lie inside a view of `viewWidth` x `viewHeight`; a box larger than the view keeps
  // its top left corner in the view.
  struct Place {
    double x, y;
  };
  static Place KeepInView(double x, double y, double width, double height, double viewWidth, double viewHeight);

 private:
  struct ListSink;
  void initChart();
  void addCalibPoint(int series, double x, double y, std::int32_t pointId, bool marked);
  void addCurve(int series, double dMaxX, double c3, double c2, double c1, double c0, double factor,
                std::uint32_t colour);
  void markPointForRemoval(std::int16_t level, std::int16_t sampleId, double amount, double area);
  void changeListEvent();
  void showToolTipNow();
  void notifyRedrawn() const;
  void notifyToolTip() const;

  CalibrationPlotPorts ports_;
  std::array<PlotSeries, kSeriesCount> series_;
  std::shared_ptr<CCalibChangeList> changeList_;
  std::shared_ptr<ListSink> sink_;
  EventSource<CalibChangeListEvents>::Cookie cookie_ = 0;
  std::unique_ptr<workbench::FrameTimer> activateTimer_;
  std::unique_ptr<workbench::FrameTimer> hideTimer_;
  bool research_ = false;
  bool areaOverAmount_ = false;
  bool heightResponse_ = false;
  double curveScale_ = 1.1;
  std::int32_t channel_ = 0;
  std::int32_t peak_ = 0;  // 0: nothing drawn
  std::string pendingText_;
  double pendingX_ = 0, pendingY_ = 0;
  bool toolTipShown_ = false;
  std::string shownText_;
  double shownX_ = 0, shownY_ = 0;
};

// The "Full screen" button: from the normal layout the chart fills the window (left 50, top 250,
// height - 200 and width - 100 twips) with the buttons above its right end and the caption
// "Normal size"; from there the normal layout of a window this size comes back.
void ToggleGraphFullScreen(PeakCalibLayout& layout, double width, double height, std::int32_t gridRows);

}  // namespace workbench::calibration
