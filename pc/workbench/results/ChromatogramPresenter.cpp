/*
 * Turns one channel's raw points, run view and mouse actions into the axis ranges, label step and
 * readout text for the chart. AppendPoint keeps the data's minimum and maximum current for the
 * height fit. Zooming and scrolling save ranges in storedTime_ and storedMv_ and switch viewType_
 * to kStoredView, and PrepareRedraw rebuilds the axes from that state before a drawing. The axes
 * must be settled before the label step, the readout and the result markers, which are computed
 * from them.
 */
#include "ChromatogramPresenter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace workbench::results {

namespace {

// The label steps of the time axis, one decade after the other; 5 × 10^n gets 4 minor ticks, the
// others 1. Written out so that single precision does not drift along the decades.
struct Step {
  float seconds;
  int minorTicks;
};
constexpr Step kSteps[] = {{0.01f, 1}, {0.02f, 1}, {0.05f, 4}, {0.1f, 1}, {0.2f, 1}, {0.5f, 4}, {1.f, 1},
                           {2.f, 1},   {5.f, 4},   {10.f, 1},  {20.f, 1}, {50.f, 4}, {100.f, 1}, {200.f, 1},
                           {500.f, 4}};
constexpr float kLargestStep = 500.f;

// A number formatted with `decimals` and read back, then written in its shortest form.
std::string RoundedShortest(double value, int decimals) {
  char fixed[64];
  std::snprintf(fixed, sizeof fixed, "%.*f", decimals, value);
  double rounded = std::strtod(fixed, nullptr);
  if (rounded == 0) rounded = 0;  // no "-0"
  char out[64];
  const auto result = std::to_chars(out, out + sizeof out, rounded);
  return std::string(out, result.ptr);
}

// Around its centre, a range narrower than `minSpan` is widened to it.
AxisRange AtLeast(AxisRange r, double minSpan) {
  if (r.span() >= minSpan) return r;
  const double c = r.max - r.span() / 2;
  return {c - minSpan / 2, c + minSpan / 2};
}

}  // namespace

std::optional<std::string> DimensionTitle(std::int16_t dimension) {
  switch (dimension) {
    case 0:
      return "Seconds";
    case 1:
      return "Minutes";
    case 2:
      return "Points";
    default:
      return std::nullopt;
  }
}

// Shares the visible points among the labels that fit and takes the next step of the table. With
// 480 px, font size 8 and 60 s, a label needs 57.6 px, 8 fit, and 6000 / 8 = 750 points or 7.5 s
// become a step of 10 s. A range that rounds to 0 s gets 0.01 s.
TimeIncrement TimeAxisIncrement(double plotWidth, double fontSize, double visibleSeconds) {
  const double labelWidth = fontSize * 6;
  const double fitting = labelWidth == 0 ? 0 : std::nearbyint(plotWidth / (labelWidth * 1.2));
  const double points = std::nearbyint(visibleSeconds) * kPointsPerSecond;
  double f = 1;
  if (points > 0) {
    double g = std::max(fitting, 1.0);
    f = std::nearbyint(points / g);
    // With far more labels than points f rounds to 0, so labels are dropped one at a time until a
    // step holds a point: 100 points on 250 labels stop at 199, where 0.503 rounds to 1.
    while (f < 1 && g > 1) {
      g = std::max(g - 1, 1.0);
      f = std::nearbyint(points / g);
    }
  }
  // Single precision like the table, so an exact hit takes its own step: 0.01f lies just below the
  // double 0.01, which would move on to 0.02.
  const float inc = static_cast<float>(f / kPointsPerSecond);
  if (inc >= kLargestStep) return {kLargestStep, std::nullopt};
  for (const Step& s : kSteps)
    if (s.seconds >= inc) return {s.seconds, s.minorTicks};
  return {kLargestStep, std::nullopt};
}

AxisRange Drawable(AxisRange r) {
  if (!(r.span() > 0)) r.max = r.min + 1;
  return r;
}

AxisRange FitHeight(double min, double max, double upperPercent, double lowerPercent) {
  // The data take what the margins leave of the axis. Data from 0 to 90 with margins of 5 and 5
  // give a unit of 1 and an axis from -5 to 95.
  const double unit = (max - min) / (100 - upperPercent - lowerPercent);
  const double lower = min - lowerPercent * unit;
  const double upper = max + upperPercent * unit;
  if (lower == upper) return {lower - 1, lower + 1};
  return {lower, upper};
}

std::string ReadoutText(double seconds, double milliVolts) {
  return RoundedShortest(seconds, 2) + "s, " + RoundedShortest(milliVolts, 5) + "mV";
}

std::vector<TracePoint> DecimatePerColumn(const std::vector<std::int32_t>& raw, AxisRange time, int columns) {
  std::vector<TracePoint> out;
  const auto n = static_cast<std::int64_t>(raw.size());
  if (n == 0 || columns <= 0 || !(time.span() > 0)) return out;
  // Rounded outwards to take in the neighbours: 0.105 to 0.205 s covers points 10 to 21.
  const double firstAt = std::floor(time.min * kPointsPerSecond);
  const double lastAt = std::ceil(time.max * kPointsPerSecond);
  if (lastAt < 0 || firstAt > static_cast<double>(n - 1)) return out;
  const std::int64_t first = std::clamp<std::int64_t>(static_cast<std::int64_t>(firstAt), 0, n - 1);
  const std::int64_t last = std::clamp<std::int64_t>(static_cast<std::int64_t>(lastAt), 0, n - 1);
  const auto at = [&](std::int64_t i) { return TracePoint{SecondsOf(i), MilliVoltsOf(raw[static_cast<std::size_t>(i)])}; };
  if (last - first + 1 <= 2 * static_cast<std::int64_t>(columns)) {
    out.reserve(static_cast<std::size_t>(last - first + 1));
    for (std::int64_t i = first; i <= last; ++i) out.push_back(at(i));
    return out;
  }
  out.reserve(2 * static_cast<std::size_t>(columns) + 2);
  std::int64_t emitted = -1;
  const auto emit = [&](std::int64_t i) {
    // Indices must rise strictly, so a point that is both minimum and maximum of its column is
    // drawn once.
    if (i > emitted) {
      out.push_back(at(i));
      emitted = i;
    }
  };
  emit(first);
  const double perColumn = columns / (time.span() * kPointsPerSecond);
  const double origin = time.min * kPointsPerSecond;
  std::int64_t column = -1;
  std::int64_t lo = 0;
  std::int64_t hi = 0;
  const auto flush = [&] {
    if (column < 0) return;
    emit(std::min(lo, hi));
    emit(std::max(lo, hi));
  };
  for (std::int64_t i = first + 1; i < last; ++i) {
    const auto c = std::clamp<std::int64_t>(static_cast<std::int64_t>((static_cast<double>(i) - origin) * perColumn), 0,
                                            columns - 1);
    const std::int32_t v = raw[static_cast<std::size_t>(i)];
    if (c != column) {
      // Points come in time order, so a new column means the previous one is complete. Before the
      // first column there is nothing to flush.
      flush();
      column = c;
      lo = hi = i;
    } else if (v < raw[static_cast<std::size_t>(lo)]) {
      lo = i;
    } else if (v > raw[static_cast<std::size_t>(hi)]) {
      hi = i;
    }
  }
  flush();
  emit(last);
  return out;
}

void ChromatogramPresenter::ClearPoints() {
  points_.clear();
  rawMin_ = rawMax_ = 0;
}

void ChromatogramPresenter::AppendPoint(std::int32_t raw) {
  if (points_.empty()) {
    // The first point replaces the 0, 0 of an empty store; otherwise data wholly above zero would
    // keep a minimum of 0.
    rawMin_ = rawMax_ = raw;
  } else {
    rawMin_ = std::min(rawMin_, raw);
    rawMax_ = std::max(rawMax_, raw);
  }
  points_.push_back(raw);
}

void ChromatogramPresenter::AppendPoints(const std::int32_t* raw, std::size_t count) {
  points_.reserve(points_.size() + count);
  for (std::size_t i = 0; i < count; ++i) AppendPoint(raw[i]);
}

std::int32_t ChromatogramPresenter::Point(std::int32_t index) const {
  if (index < 0 || index >= Count()) return 0;
  return points_[static_cast<std::size_t>(index)];
}

// Checks before it writes, so a refused call leaves the old view whole. The axes follow at the
// next SetGraphView, where a type outside ViewType moves nothing.
bool ChromatogramPresenter::SetRunview(std::int16_t viewType, std::int32_t viewLength, std::int16_t dimension) {
  if (viewLength < 0 || viewType < 0) return false;
  viewType_ = viewType;
  viewLength_ = viewLength;
  dimension_ = dimension;
  if (const auto title = DimensionTitle(dimension)) {
    timeTitle_ = *title;
  } else {
    timeTitle_ = "Unknown dimension";
    dimension_ = 2;
  }
  return true;
}

void ChromatogramPresenter::SetOffsets(std::int32_t upperPercent, std::int32_t lowerPercent) {
  upperOffset_ = upperPercent / 100.0;
  lowerOffset_ = lowerPercent / 100.0;
}

// Moves the maximum alone; the minimum stays where SetTimeAxis left it, so a moving window keeps
// its left edge. Switching off leaves the range untouched.
void ChromatogramPresenter::TimeAxisAutomatic(bool on) {
  timeAuto_ = on;
  // The automatic maximum follows the data, and the view length while the data are shorter.
  if (on) time_.max = SecondsOf(std::max<std::int64_t>(shownLength(), Count()));
}

// Ends the automatic maximum, so a view that wants it calls TimeAxisAutomatic(true) afterwards,
// not before.
void ChromatogramPresenter::SetTimeAxis(AxisRange range) {
  time_ = range;
  timeAuto_ = false;
}

void ChromatogramPresenter::SetPlotArea(PlotArea area, double labelFontSize) {
  plot_ = area;
  fontSize_ = labelFontSize;
}

// The view length comes from files and callers: beyond the data, the view reaches no further than the
// instrument's longest run, so a length announced but never filled leaves no empty axis of hours.
std::int64_t ChromatogramPresenter::shownLength() const {
  return std::min<std::int64_t>(viewLength_, std::max<std::int64_t>(Count(), kLongestRunPoints));
}

void ChromatogramPresenter::SetGraphView() {
  const std::int64_t n = Count();
  const std::int64_t length = shownLength();
  switch (viewType_) {
    case kFixedLength:
      storedTime_ = {0, SecondsOf(length)};
      SetTimeAxis(storedTime_);
      break;
    case kMovingWindow:
      storedTime_ = {0, SecondsOf(length)};
      // Stands at the start until the data fill the view, then slides: 5000 points with a length
      // of 3000 show 20 to 50 s.
      SetTimeAxis(n < length ? storedTime_ : AxisRange{SecondsOf(n - length), SecondsOf(n)});
      TimeAxisAutomatic(true);
      break;
    case kGrowing:
      storedTime_ = {0, SecondsOf(length)};
      if (n < length) {
        SetTimeAxis(storedTime_);
      } else {
        SetTimeAxis({0, SecondsOf(n)});
        storedMv_.max = mv_.max;
      }
      TimeAxisAutomatic(true);
      break;
    case kStoredView:
      applyStored();
      break;
    default:
      break;
  }
}

// An empty stored range (nothing stored yet, or a view length of 0) would collapse the axis: the
// axis then stays as it is.
void ChromatogramPresenter::applyStored() {
  if (storedMv_.span() > 0) mv_ = storedMv_;
  if (storedTime_.span() > 0) SetTimeAxis(storedTime_);
}

void ChromatogramPresenter::FitHeightToData() {
  if (points_.empty()) return;
  mv_ = FitHeight(MilliVoltsOf(rawMin_), MilliVoltsOf(rawMax_), upperOffset_ * 100, lowerOffset_ * 100);
}

void ChromatogramPresenter::SetTimeAxisIncrement() {
  const TimeIncrement inc = TimeAxisIncrement(plot_.right - plot_.left, fontSize_, Drawable(time_).span());
  timeStep_ = inc.seconds;
  if (inc.minorTicks) minorTicks_ = *inc.minorTicks;
}

void ChromatogramPresenter::PrepareRedraw() {
  // Before the axes.
  if (!openFast_) SetGraphView();
  // The fit overrides an mV range that a stored view has just set; without it the stored ranges
  // are applied, so a zoom survives the redraw.
  if (autoHeight_)
    FitHeightToData();
  else
    applyStored();
  // Before the series.
  if (openFast_) return;
  SetTimeAxisIncrement();
  UpdateCursorReadout();
  results_.Place(*this);
}

double ChromatogramPresenter::PixelsToYValue(double k) const {
  const double pixels = plot_.bottom - plot_.top;
  return pixels == 0 ? 0 : mv_.span() / pixels * k;
}

double ChromatogramPresenter::PixelsToXValue(double k) const {
  const double pixels = plot_.right - plot_.left;
  return pixels == 0 ? 0 : time_.span() / pixels * k;
}

void ChromatogramPresenter::enterStoredView() {
  // A second zoom must not overwrite previousViewType_ with kStoredView, or UndoZoom could not
  // return to the run view.
  if (viewType_ == kStoredView) return;
  previousViewType_ = viewType_;
  viewType_ = kStoredView;
}

void ChromatogramPresenter::Zoomed(AxisRange time, AxisRange milliVolts) {
  if (openFast_) return;
  SetTimeAxis(time);
  mv_ = milliVolts;
  autoHeight_ = false;
  // SetGraphView below applies these widened ranges over the ones just set: a zoom to 0.10 to 0.11
  // s becomes 0.095 to 0.115 s.
  storedMv_ = AtLeast(milliVolts, kMinMilliVoltSpan);
  storedTime_ = AtLeast(time, kMinTimeSpan);
  enterStoredView();
  SetGraphView();
  SetTimeAxisIncrement();
}

void ChromatogramPresenter::Scrolled(AxisRange time, AxisRange milliVolts) {
  autoHeight_ = false;
  if (openFast_) return;
  SetTimeAxis(time);
  mv_ = milliVolts;
  SetTimeAxisIncrement();
  storedMv_ = mv_;
  storedTime_ = time_;
  enterStoredView();
}

// The height is refitted at the next PrepareRedraw. SetGraphView comes last because it sets the
// time range by the restored type, and a fixed length switches the automatic maximum off again.
void ChromatogramPresenter::UndoZoom() {
  if (openFast_) return;
  autoHeight_ = true;
  viewType_ = previousViewType_;
  TimeAxisAutomatic(true);
  SetGraphView();
}

void ChromatogramPresenter::MousePressed(int button, double x, double y) {
  mouse_ = Pixel{x, y};
  if (openFast_) return;
  if (button == kRightButton) rightClick_ = {x, y};
}

bool ChromatogramPresenter::MouseReleased(int button, double x, double y) {
  mouse_ = Pixel{x, y};
  // A right-button drag ends on another pixel and opens no menu. The values kept in cursor_ are
  // what InstantZoom later works from.
  if (button != kRightButton || x != rightClick_.x || y != rightClick_.y) return false;
  cursor_ = ReadCursorPosition();
  rightClick_ = {x, y};
  return true;
}

void ChromatogramPresenter::MouseMoved(double x, double y) {
  mouse_ = Pixel{x, y};
  if (!openFast_) UpdateCursorReadout();
}

ChromatogramPresenter::Cursor ChromatogramPresenter::ReadCursorPosition() const {
  if (!mouse_) return {};
  const double w = plot_.right - plot_.left;
  const double h = plot_.bottom - plot_.top;
  if (!plot_.contains(mouse_->x, mouse_->y) || w <= 0 || h <= 0) return {};
  Cursor c;
  c.seconds = time_.min + (mouse_->x - plot_.left) / w * time_.span();
  // Pixel rows grow downwards, so the height is measured from the axis maximum: top 20, bottom
  // 220, axis -5 to 95 and y = 70 give 70 mV.
  c.milliVolts = mv_.max - (mouse_->y - plot_.top) / h * mv_.span();
  c.valid = true;
  return c;
}

void ChromatogramPresenter::UpdateCursorReadout() {
  const Cursor c = ReadCursorPosition();
  if (!c.valid) return;
  if (!readoutShown_ && !printing_) readoutShown_ = true;
  // The sign is tested after rounding: -0.004 s counts as 0 and is shown, while -0.01 s leaves the
  // previous text.
  if (std::strtod(RoundedShortest(c.seconds, 2).c_str(), nullptr) >= 0) readoutText_ = ReadoutText(c.seconds, c.milliVolts);
}

// Divides the spans above and below the centre by the factor, so the centre keeps its relative
// height. On an axis from -10 to 90 with the trace at 10, factor 2 gives 0 to 50: the trace stays
// a fifth of the way up.
void ChromatogramPresenter::InstantZoom(double factor) {
  if (openFast_) return;
  autoHeight_ = false;
  if (!cursor_.valid || !(factor > 0)) return;
  if (factor <= 1 && (mv_.max * 100 >= 2147483647.0 || mv_.min * 100 <= -2147483647.0)) return;
  const std::int64_t n = Count();
  const double k = std::nearbyint(cursor_.seconds * kPointsPerSecond);
  if (!(k > 0 && k <= static_cast<double>(n - 1))) return;
  const double yk = MilliVoltsOf(points_[static_cast<std::size_t>(k)]);
  // Where the trace runs outside the visible axis, the clicked height serves as the centre
  // instead.
  const double c = (yk > mv_.max || yk < mv_.min) ? cursor_.milliVolts : yk;
  const double up = mv_.max - c;
  const double down = c - mv_.min;
  const AxisRange zoomed{c - down / factor, c + up / factor};
  bool stored = true;
  if (zoomed.span() < kMinMilliVoltSpan) {
    // An axis without extent would make b 0 and the divisions by it meaningless, so stored range
    // and view type stay.
    if (up + down == 0) {
      stored = false;
    } else {
      // Widened to the least span, the click keeping its place in it.
      const double b = (up + down) / kMinMilliVoltSpan;
      storedMv_ = {c - down / b, c + up / b};
    }
  } else {
    storedMv_ = zoomed;
  }
  if (stored) enterStoredView();
  // With an automatic time maximum the zoomed view takes the whole run. Applying it through
  // SetTimeAxis ends the automatic state, so the next zoom step keeps the stored time range.
  if (n > 2 && timeAuto_) storedTime_ = {0, SecondsOf(n)};
  SetGraphView();
  SetTimeAxisIncrement();
}

}  // namespace workbench::results
