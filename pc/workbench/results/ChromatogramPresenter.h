#pragma once
// One channel's chromatogram without a display: the store of its points and every rule that decides
// what the chart shows (run view, fit of the mV axis, time-axis labels, zoom, scroll, the fixed zoom
// steps, the cursor readout). The chart adapter feeds it what the user did and the plot's pixel
// geometry, calls PrepareRedraw() before each drawing, and draws the axes and the readout it reports.
//
// Units: a point is a signed 32-bit raw value in 10 nV (shown as raw / 100000 mV); point i stands at
// i / 100 s, whatever the acquisition rate. The time axis is always in seconds; the dimension only
// names it.
#include "ChromatogramResults.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace workbench::results {

struct AxisRange {
  double min = 0;
  double max = 0;
  double span() const { return max - min; }
  bool operator==(const AxisRange& o) const { return min == o.min && max == o.max; }
};

// The plot area's edges in the chart's pixels (left and right axes, top and bottom axes).
struct PlotArea {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  bool contains(double x, double y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// A point drawn on the chart: seconds, mV.
struct TracePoint {
  double x = 0;
  double y = 0;
};

enum ViewType : std::int16_t { kFixedLength = 0, kMovingWindow = 1, kGrowing = 2, kStoredView = 3 };

constexpr double kPointsPerSecond = 100.0;
constexpr double kRawPerMilliVolt = 100000.0;
// No zoom leaves less than these spans visible: twice step × factor of each axis.
constexpr double kMinTimeSpan = 2 * 0.01 * 1.0;
constexpr double kMinMilliVoltSpan = 2 * 0.00001 * 25.0;
constexpr int kRightButton = 2;

// The instrument's longest run (600 s) in points.
inline constexpr std::int64_t kLongestRunPoints = 600 * 100;
inline double SecondsOf(std::int64_t index) { return static_cast<double>(index) / kPointsPerSecond; }
inline double MilliVoltsOf(std::int32_t raw) { return static_cast<double>(raw) / kRawPerMilliVolt; }

// The time axis' title for a dimension (0 seconds, 1 minutes, 2 points); nullopt for any other.
std::optional<std::string> DimensionTitle(std::int16_t dimension);

// The label step of the time axis and its minor ticks (nullopt: leave them as they are).
struct TimeIncrement {
  float seconds = 0.01f;
  std::optional<int> minorTicks;
};
// From the plot's width (px), the labels' font size and the visible time range (s): as many labels as
// fit at 6 × 1.2 × font size each, raised to the next 0.01, 0.02, 0.05, 0.1 … step, at most 500 s.
TimeIncrement TimeAxisIncrement(double plotWidth, double fontSize, double visibleSeconds);

// The range an axis is drawn over: an empty one (no data yet) gets one unit, so that the drawn axis
// and its label step agree.
AxisRange Drawable(AxisRange r);

// The mV axis fitted to [min, max] with margins of upper and lower percent of the axis; flat data
// get the value ± 1 mV.
AxisRange FitHeight(double min, double max, double upperPercent, double lowerPercent);

// The readout's text: time rounded to 2 decimals and value to 5, each written in its shortest form
// ("12.34s, 0.01234mV").
std::string ReadoutText(double seconds, double milliVolts);

// The points of `raw` visible in `time`, cut to at most a first and a last point per pixel column
// of the plot's `columns` (its minimum and maximum, in the order they occur), plus the neighbours
// just outside the range so the line reaches the plot's edges. Fewer points than 2 per column are
// returned as they are.
std::vector<TracePoint> DecimatePerColumn(const std::vector<std::int32_t>& raw, AxisRange time, int columns);

class ChromatogramPresenter {
 public:
  // ---- The point store ----
  void ClearPoints();
  void AppendPoint(std::int32_t raw);
  void AppendPoints(const std::int32_t* raw, std::size_t count);
  std::int32_t Count() const { return static_cast<std::int32_t>(points_.size()); }
  // The raw value of point `index`; 0 for an index outside the store.
  std::int32_t Point(std::int32_t index) const;
  const std::vector<std::int32_t>& Points() const { return points_; }
  // Smallest and largest raw value (0, 0 when empty), kept as points arrive.
  std::int32_t RawMin() const { return rawMin_; }
  std::int32_t RawMax() const { return rawMax_; }

  // ---- Run view and margins ----
  // Stores type, length (points) and dimension; a negative type or length changes nothing (false).
  bool SetRunview(std::int16_t viewType, std::int32_t viewLength, std::int16_t dimension);
  std::int16_t ViewType() const { return viewType_; }
  std::int16_t PreviousViewType() const { return previousViewType_; }
  void PreviousViewType(std::int16_t type) { previousViewType_ = type; }
  std::int32_t ViewLength() const { return viewLength_; }
  std::int16_t Dimension() const { return dimension_; }
  const std::string& TimeTitle() const { return timeTitle_; }
  // Margins above and below the data, in percent of the axis.
  void SetOffsets(std::int32_t upperPercent, std::int32_t lowerPercent);
  double UpperOffset() const { return upperOffset_; }  // fraction of the axis
  double LowerOffset() const { return lowerOffset_; }
  // Kept for callers; the display does not depend on them.
  void SetRunParams(std::int32_t runtime, std::int16_t frequency) {
    runtime_ = runtime;
    frequency_ = frequency;
  }
  std::int32_t Runtime() const { return runtime_; }
  std::int16_t Frequency() const { return frequency_; }

  // ---- Scaling state ----
  bool AutomaticHeight() const { return autoHeight_; }
  void AutomaticHeight(bool on) { autoHeight_ = on; }
  // Bulk loading: points are taken without touching the axes; mouse and zoom do nothing.
  bool OpenFast() const { return openFast_; }
  void OpenFast(bool on) { openFast_ = on; }
  AxisRange StoredTime() const { return storedTime_; }
  AxisRange StoredMilliVolts() const { return storedMv_; }

  // The axes as they are drawn: time in seconds, left axis in mV. The time axis' maximum may be
  // automatic, then it follows the data (the larger of the view length and the point count).
  AxisRange TimeAxis() const { return time_; }
  AxisRange MilliVoltAxis() const { return mv_; }
  bool TimeAxisAutomatic() const { return timeAuto_; }
  void TimeAxisAutomatic(bool on);
  void SetTimeAxis(AxisRange range);
  void SetMilliVoltAxis(AxisRange range) { mv_ = range; }
  float TimeLabelStep() const { return timeStep_; }
  int TimeMinorTicks() const { return minorTicks_; }

  // The plot's pixel geometry and the time labels' font size, as the chart laid them out.
  void SetPlotArea(PlotArea area, double labelFontSize);
  PlotArea Plot() const { return plot_; }

  // ---- Axis rules ----
  // The run view applied to the time axis (and the stored time range).
  void SetGraphView();
  // The mV axis fitted to the data with the margins; nothing for an empty store.
  void FitHeightToData();
  void SetTimeAxisIncrement();
  // Every redraw: the axes from the run view, the fit or the stored view; the label step; the readout.
  void PrepareRedraw();

  // ---- What the user did ----
  // A zoom rectangle the chart has applied (new axis ranges).
  void Zoomed(AxisRange time, AxisRange milliVolts);
  // The chart was dragged to these ranges.
  void Scrolled(AxisRange time, AxisRange milliVolts);
  void UndoZoom();
  void MousePressed(int button, double x, double y);
  // True when the right-click menu should pop up (right button released where it was pressed).
  bool MouseReleased(int button, double x, double y);
  void MouseMoved(double x, double y);
  // The mouse left the chart: its position is no longer known.
  void MouseLeft() { mouse_.reset(); }
  // Zooms the mV axis by `factor` around the trace at the last right-click's time.
  void InstantZoom(double factor);

  // The value span that k pixels cover on the mV axis and on the time axis (0 while the plot has no
  // extent).
  double PixelsToYValue(double k) const;
  double PixelsToXValue(double k) const;

  // ---- Integration results drawn into the chart; placed by every PrepareRedraw ----
  ChromatogramResults& Results() { return results_; }
  const ChromatogramResults& Results() const { return results_; }

  // ---- Cursor ----
  struct Cursor {
    double seconds = 0;
    double milliVolts = 0;
    bool valid = false;
  };
  // The values under the mouse: invalid when no position is known or it lies outside the plot.
  Cursor ReadCursorPosition() const;
  Cursor RightClickCursor() const { return cursor_; }
  // The readout box (hidden until the mouse first moves over the plot, then it stays shown).
  bool ReadoutShown() const { return readoutShown_; }
  const std::string& ReadoutTextNow() const { return readoutText_; }
  // While a chromatogram is printed the box is not switched on.
  void Printing(bool on) { printing_ = on; }
  void UpdateCursorReadout();

 private:
  std::int64_t shownLength() const;
  void enterStoredView();
  void applyStored();

  std::vector<std::int32_t> points_;
  std::int32_t rawMin_ = 0;
  std::int32_t rawMax_ = 0;

  std::int16_t viewType_ = kFixedLength;
  std::int16_t previousViewType_ = kGrowing;
  std::int32_t viewLength_ = 0;
  std::int16_t dimension_ = 0;
  std::string timeTitle_ = "Seconds";
  double upperOffset_ = 0.05;
  double lowerOffset_ = 0.05;
  std::int32_t runtime_ = 0;
  std::int16_t frequency_ = 100;

  bool autoHeight_ = true;
  bool openFast_ = false;
  AxisRange storedTime_;
  AxisRange storedMv_;
  AxisRange time_{0, 1};
  AxisRange mv_{-1, 1};
  bool timeAuto_ = true;
  float timeStep_ = 0.01f;
  int minorTicks_ = 1;

  PlotArea plot_;
  double fontSize_ = 8;
  struct Pixel {
    double x, y;
  };
  std::optional<Pixel> mouse_;
  Pixel rightClick_{-1, -1};
  Cursor cursor_;
  bool readoutShown_ = false;
  bool printing_ = false;
  std::string readoutText_;
  ChromatogramResults results_;
};

}  // namespace workbench::results
