/*
 * Builds the drawing of one peak's calibration as plain data and handles clicks and tooltips on
 * it. ShowPeakCalibration clears the series, adds the stored points, samples the curve of the
 * peak's model and tells the adapter through a port callback. A left click passes through
 * ClickPoint into the change list, whose events return through ListSink and cause a redraw that
 * shows marked points in another colour. The tooltip runs on two timers: MarkTextRequested arms
 * the first, showToolTipNow starts the second, and HideToolTip stops both.
 */
#include "CalibrationPlot.h"

#include "GenericNumber.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace workbench::calibration {

namespace {

constexpr int kFirstPointSeries = 2;
constexpr int kLastMarkableSeries = 9;
constexpr int kLastTipSeries = 10;

bool finite(double v) { return std::isfinite(v); }

PlotSeries makeSeries(PlotKind kind, PlotMarker marker, std::uint32_t colour, std::string label) {
  PlotSeries s;
  s.kind = kind;
  s.marker = marker;
  s.colour = colour;
  s.tooltipLabel = std::move(label);
  return s;
}

}  // namespace

// The factor scales the constant term too: x = 2, c1 = 3, c0 = 1 and factor 2 give (6 + 1) × 2 =
// 14.
double EvaluateCalibPolynomial(double x, double c3, double c2, double c1, double c0, double factor) {
  return (c3 * x * x * x + c2 * x * x + c1 * x + c0) * factor;
}

// Forwards the list's events to the plot through a raw pointer, so it must be unadvised before the
// plot is gone.
struct CalibrationPlot::ListSink : CalibChangeListEvents {
  CalibrationPlot* plot;
  explicit ListSink(CalibrationPlot* p) : plot(p) {}
  void ItemAdded(const std::string&, bool) override { plot->changeListEvent(); }
  void ItemRemoved() override { plot->changeListEvent(); }
  void AllItemsRemoved() override { plot->changeListEvent(); }
};

CalibrationPlot::CalibrationPlot(CalibrationPlotPorts ports) : ports_(std::move(ports)) {
  // Read once here; a later change of run mode does not reach this plot.
  research_ = ports_.root.DAppStatus()->RunMode() == armResearch;
  // Without a timer factory both timers stay null, which each use checks for, and no tooltip
  // appears.
  if (ports_.timers) {
    activateTimer_ = ports_.timers([this] { showToolTipNow(); });
    hideTimer_ = ports_.timers([this] { HideToolTip(); });
  }
  changeList_ = SingletonManager::GetCalibChangeList();
  if (changeList_) {
    sink_ = std::make_shared<ListSink>(this);
    cookie_ = changeList_->Events().advise(sink_);
  }
  initChart();
}

CalibrationPlot::~CalibrationPlot() {
  // The list is shared and can outlive the plot; a sink still registered would call into a
  // destroyed object.
  if (changeList_) changeList_->Events().unadvise(cookie_);
}

void CalibrationPlot::initChart() {
  // The tooltip describes a point or curve of the drawing about to be discarded.
  HideToolTip();
  series_[0] = makeSeries(PlotKind::Line, PlotMarker::Hidden, kPlotRed, "Calibration line");
  series_[1] = makeSeries(PlotKind::Line, PlotMarker::Hidden, kPlotGreen, "Rw Calibration line");
  for (int level = 1; level <= 7; ++level)
    series_[static_cast<std::size_t>(level + 1)] =
        makeSeries(PlotKind::Points, PlotMarker::Rectangle, kPlotBlue, " level: " + std::to_string(level));
  series_[9] = makeSeries(PlotKind::Points, PlotMarker::Diamond, kPlotGreen, "Level: 8 (RW Calib)");
  series_[10] = makeSeries(PlotKind::Points, PlotMarker::Star, kPlotBlack, " Averidge Calib");
}

std::string CalibrationPlot::GetAreaAmountText(int axisValue) const {
  const std::string response = heightResponse_ ? "Height" : "Area";
  if (areaOverAmount_) {
    if (axisValue == 1) return response;
    if (axisValue == 0) return "Amount";
    return {};
  }
  if (axisValue == 1) return "Amount";
  if (axisValue == 0) return response;
  return {};
}

void CalibrationPlot::ShowEmpty() {
  // With peak 0 a later Redraw comes back here instead of drawing the former peak.
  peak_ = 0;
  initChart();
  notifyRedrawn();
}

void CalibrationPlot::ShowPeakCalibration(std::int32_t channel, std::int32_t peak) {
  channel_ = channel;
  // Stays 0 until both tables are found, so after the early return below Redraw shows the empty
  // chart.
  peak_ = 0;
  initChart();
  const auto calibration = ports_.root.DMethCalib()->Channel(channel);
  const auto table = ports_.root.DMethPkTable()->Channel(channel);
  const auto points = calibration ? calibration->Tbl(peak) : nullptr;
  const auto row = table ? table->Tbl(peak) : nullptr;
  if (!points || !row) {
    notifyRedrawn();
    return;
  }
  peak_ = peak;
  heightResponse_ = calibration->ResponseMode() != 0;
  areaOverAmount_ = false;

  std::int32_t n = points->TotalCalibPoints();
  // A count beyond what a peak holds draws its first point only, never past the table.
  if (n > kMaxPoints) n = 1;
  double maxArea = 0;
  // A count of 0 or less adds no points, but the curve is still drawn.
  for (std::int32_t i = 0; i < n; ++i) {
    const double area = points->Area(i);
    const double amount = points->Amount(i);
    // The key must be formed from the same channel, peak and point index as in
    // markPointForRemoval, or marked points would not be recognised.
    const auto key = CCalibChangeList::FormCalibChangeListID(static_cast<std::int16_t>(channel), peak,
                                                              static_cast<std::int16_t>(i));
    const bool marked = changeList_ && changeList_->IsPointMarkedForDelete(key, false);
    // Level 1 goes to series 2 and level 8 to series 9; addCalibPoint drops levels outside that
    // range. The area still counts for the curve's width below.
    if (finite(area) && finite(amount)) addCalibPoint(points->LevelNr(i) + 1, area, amount, i, marked);
    if (finite(area) && area > maxArea) maxArea = area;
  }
  // The curve needs a width above 0: the largest area, else the peak's Level1, else 1. With a
  // largest area of 1000 and scale 1.1 it runs from 0 to 1100.
  double xmax = maxArea;
  if (xmax == 0) xmax = row->Level1();
  if (xmax == 0) xmax = 1;

  const double dMaxX = xmax * curveScale_;
  const double rw = row->RwFactor();
  // A factor of 1 would only draw the same curve twice.
  const bool withRw = finite(rw) && rw > 0 && rw != 1;
  if (finite(dMaxX) && xmax > 0) {
    const double c0 = row->InterceptCoeff(), c1 = row->LinearCoeff();
    // 0 is the straight line, 1 the quadratic and 2 the cubic; any other model shows its points
    // without a curve.
    switch (row->Model()) {
      case 0:
        // Forced through the origin, the straight line ignores its stored intercept.
        addCurve(0, dMaxX, 0, 0, c1, row->ForceThruOrigin() ? 0.0 : c0, 1, kPlotBlue);
        break;
      case 1:
        addCurve(0, dMaxX, 0, row->QuadraticCoeff(), c1, c0, 1, kPlotBlue);
        if (withRw) addCurve(1, dMaxX, 0, row->QuadraticCoeff(), c1, c0, rw, kPlotGreen);
        break;
      case 2:
        addCurve(0, dMaxX, row->CubicCoeff(), row->QuadraticCoeff(), c1, c0, 1, kPlotBlue);
        if (withRw) addCurve(1, dMaxX, row->CubicCoeff(), row->QuadraticCoeff(), c1, c0, rw, kPlotGreen);
        break;
      default:
        break;
    }
  }
  notifyRedrawn();
}

void CalibrationPlot::Redraw() {
  if (peak_ > 0)
    ShowPeakCalibration(channel_, peak_);
  else
    ShowEmpty();
}

void CalibrationPlot::addCalibPoint(int series, double x, double y, std::int32_t pointId, bool marked) {
  if (series < kFirstPointSeries || series > kLastMarkableSeries || series >= kSeriesCount) return;
  if (pointId < 0) return;
  PlotSeries& s = series_[static_cast<std::size_t>(series)];
  std::uint32_t colour = s.colour;
  // Red marks a point for removal; black takes over where the series itself is red, so that the
  // mark stays visible.
  if (marked) colour = s.colour == kPlotRed ? kPlotBlack : kPlotRed;
  // The label carries the point's table index, which ClickPoint turns back into a number.
  s.points.push_back({x, y, std::to_string(pointId), colour});
}

void CalibrationPlot::addCurve(int series, double dMaxX, double c3, double c2, double c1, double c0, double factor,
                               std::uint32_t colour) {
  if (series >= kSeriesCount) return;
  // One coefficient that is not finite leaves the whole curve out.
  if (!finite(c3) || !finite(c2) || !finite(c1) || !finite(c0) || !finite(factor)) return;
  auto& points = series_[static_cast<std::size_t>(series)].points;
  points.reserve(kCurveSteps + 1);
  // x = dMaxX · i / steps: the last point lands on dMaxX exactly, where summed steps could miss it.
  for (int i = 0; i <= kCurveSteps; ++i) {
    const double x = dMaxX * i / kCurveSteps;
    const double y = EvaluateCalibPolynomial(x, c3, c2, c1, c0, factor);
    // Values that overflow are skipped one by one, and the rest of the curve remains.
    if (finite(y)) points.push_back({x, y, std::string(), colour});
  }
}

void CalibrationPlot::ScaleClick() {
  // Comparing doubles exactly works because curveScale_ is only ever assigned these same literals.
  if (curveScale_ == 1.1)
    curveScale_ = 4;
  else if (curveScale_ == 4)
    curveScale_ = 20;
  else
    curveScale_ = 1.1;
  Redraw();
}

void CalibrationPlot::ClickPoint(int series, std::int32_t index, bool leftButton) {
  if (!leftButton) return;
  HideToolTip();
  if (series < kFirstPointSeries || series > kLastMarkableSeries || series >= kSeriesCount) return;
  const auto& points = series_[static_cast<std::size_t>(series)].points;
  if (index < 0 || index >= static_cast<std::int32_t>(points.size())) return;
  // A copy, because marking the point can raise a change-list event whose redraw clears the vector
  // it lives in.
  const PlotPoint p = points[static_cast<std::size_t>(index)];
  const auto sampleId = static_cast<std::int16_t>(std::atoi(p.label.c_str()));
  // Series 2 is level 1, hence the - 1. On this chart y is the amount and x the area.
  markPointForRemoval(static_cast<std::int16_t>(series - 1), sampleId, p.y, p.x);
  Redraw();
}

void CalibrationPlot::markPointForRemoval(std::int16_t level, std::int16_t sampleId, double amount, double area) {
  auto item = std::make_shared<CCalibChangeListItem>();
  item->Level = level;
  item->Amount = amount;
  item->Area = area;
  item->CalibSampleID = sampleId;
  item->Channel = channel_;
  item->Peak = peak_;
  // Without multi-level firmware, or without a change list, the click marks nothing.
  if (!ports_.multiLevelFirmware) return;
  if (!changeList_) return;
  const auto key = CCalibChangeList::FormCalibChangeListID(static_cast<std::int16_t>(channel_), peak_, sampleId);
  if (changeList_->IList_AddItemByValOverL(item, key) != IList::kKeyAlreadyPresent) return;
  // Already marked: the entry is replaced by the new one.
  changeList_->IList_RemoveObject(key, false);
  if (changeList_->IList_AddItemByValOverL(item, key) == IList::kKeyAlreadyPresent && ports_.messages)
    ports_.messages->show("Point already exists in changelist", MsgButtons::OK, MsgIcon::None, "");
}

void CalibrationPlot::changeListEvent() {
  // changeList_ needs no null check here: the sink that leads to this call is created only when
  // the list exists.
  if (ports_.changelistEnabled) ports_.changelistEnabled(changeList_->IList_NumberOfItemsInList() >= 1);
  Redraw();
}

void CalibrationPlot::DoubleClick() {
  if (!research_) return;
  // The chart kit's own editor has no counterpart here: its failure is what the user sees.
  if (ports_.messages) ports_.messages->show("not able to show TeeEditor1", MsgButtons::OK, MsgIcon::None, "");
}

void CalibrationPlot::MarkTextRequested(int series, std::int32_t index, double axisX, double axisY, double px,
                                        double py) {
  if (series < 0 || series >= kSeriesCount || series > kLastTipSeries) return;
  const PlotSeries& s = series_[static_cast<std::size_t>(series)];
  // A curve has no single value to name, so its text uses the axis position under the mouse and
  // `index` is ignored; a point uses its stored coordinates.
  const bool curve = series < kFirstPointSeries;
  const PlotPoint* point = nullptr;
  if (!curve) {
    if (index < 0 || index >= static_cast<std::int32_t>(s.points.size())) return;
    point = &s.points[static_cast<std::size_t>(index)];
  }
  const double x = curve ? axisX : point->x;
  const double y = curve ? axisY : point->y;
  std::string text = s.tooltipLabel + "\r" + HorizontalTitle() + ": " + WorkbenchGeneric::DoubleText(x) + "\r" +
                     VerticalTitle() + ": " + WorkbenchGeneric::DoubleText(y);
  if (point && research_)
    text += "\rCalib. Sample ID: " + point->label + "\rValueindex " + std::to_string(index);
  // Kept apart from the shown text, so a visible tooltip does not change before the delay has run
  // out.
  pendingText_ = std::move(text);
  pendingX_ = px;
  pendingY_ = py;
  if (activateTimer_) activateTimer_->Start(kActivateMs);
}

bool CalibrationPlot::ToolTipPending() const { return activateTimer_ && activateTimer_->Active(); }

void CalibrationPlot::showToolTipNow() {
  if (activateTimer_) activateTimer_->Stop();
  // A hide timer still running from an earlier tooltip would cut the new one short.
  if (hideTimer_) hideTimer_->Stop();
  shownText_ = pendingText_;
  shownX_ = std::round(pendingX_);
  shownY_ = std::round(pendingY_);
  toolTipShown_ = true;
  if (hideTimer_) hideTimer_->Start(kHideMs);
  notifyToolTip();
}

void CalibrationPlot::HideToolTip() {
  // Stopped even when nothing is shown, which cancels a tooltip still waiting; the callback below
  // fires only when a visible one disappears.
  if (activateTimer_) activateTimer_->Stop();
  if (hideTimer_) hideTimer_->Stop();
  if (!toolTipShown_) return;
  toolTipShown_ = false;
  notifyToolTip();
}

void CalibrationPlot::notifyRedrawn() const {
  if (ports_.redrawn) ports_.redrawn();
}

void CalibrationPlot::notifyToolTip() const {
  if (ports_.toolTipChanged) ports_.toolTipChanged();
}

namespace {
constexpr double kFullLeft = 50;
constexpr double kFullTop = 250;
constexpr double kFullHeightTrim = 200;
constexpr double kFullWidthTrim = 100;
constexpr double kFullButtonTop = 10;
constexpr double kFullButtonGap = 100;
}  // namespace

void ToggleGraphFullScreen(PeakCalibLayout& l, double width, double height, std::int32_t gridRows) {
  if (l.chartFullScreen) {
    LayOutPeakCalibration(l, width, height, gridRows);
    return;
  }
  l.chart.left = kFullLeft;
  l.chart.top = kFullTop;
  l.chart.height = height - kFullHeightTrim;
  l.chart.width = width - kFullWidthTrim;
  // The order matters: the button hangs on the chart's right edge, so the chart's left and width
  // must be set first. Scale is then placed 100 to the left of this button, and Changelist 100 to
  // the left of Scale.
  l.fullScreen.left = l.chart.right() - l.fullScreen.width;
  l.fullScreen.top = kFullButtonTop;
  l.fullScreenCaption = "Normal size";
  l.chartFullScreen = true;
  l.scale.top = kFullButtonTop;
  l.scale.left = l.fullScreen.left - kFullButtonGap - l.scale.width;
  l.changelist.top = kFullButtonTop;
  l.changelist.left = l.scale.left - kFullButtonGap - l.changelist.width;
}

CalibrationPlot::Place CalibrationPlot::KeepInView(double x, double y, double width, double height, double viewWidth,
                                                   double viewHeight) {
  // The outer max lets the top left corner win: in a room of 100, size 30 wanted at 90 moves to
  // 70, while size 120 would give -20 and is put at 0.
  const auto along = [](double at, double size, double room) { return std::max(0.0, std::min(at, room - size)); };
  return {along(x, width, viewWidth), along(y, height, viewHeight)};
}

}  // namespace workbench::calibration
