/*
 * Keeps the integration results drawn over a trace, converting point indices into seconds and mV.
 * Baselines, drops and labels stay as they were added, while markers stand a number of pixels away
 * from the trace or the axis, so Place recomputes them for the current scale. It therefore needs
 * the view's axes and plot area to be set first, an order that PrepareRedraw keeps.
 */
#include "ChromatogramResults.h"

#include "ChromatogramPresenter.h"

#include <cmath>

namespace workbench::results {

namespace {

bool Inside(const ChromatogramPresenter& trace, std::int32_t x) { return x >= 0 && x < trace.Count(); }

ChartPoint OnTrace(const ChromatogramPresenter& trace, std::int32_t x) { return {SecondsOf(x), MilliVoltsOf(trace.Point(x))}; }

}  // namespace

int ArrowLength(const std::string& utf8) {
  std::size_t characters = 0;
  // Skips UTF-8 continuation bytes (10xxxxxx), so characters are counted, not bytes.
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++characters;
  // Halves round to even: 1 character gives 2, 3 give 8.
  return static_cast<int>(std::nearbyint(static_cast<double>(characters) * 2.5));
}

void ChromatogramResults::Clear() {
  baselines_.clear();
  drops_.clear();
  labels_.clear();
  for (MarkerPair& pair : markers_) pair = MarkerPair{};
  text_ = ChartText{};
  ClearMarkerLists();
}

void ChromatogramResults::ClearMarkerLists() {
  for (auto& list : startLists_) list.clear();
  for (auto& list : endLists_) list.clear();
}

// With useOptionals, yStart and yEnd are read in raw units, 250000 standing for 2.5 mV; without it
// they are outputs and receive the trace's heights in mV. A refused call leaves them alone.
bool ChromatogramResults::DrawBaseline(const ChromatogramPresenter& trace, std::int32_t xStart, std::int32_t xEnd,
                                       bool useOptionals, double& yStart, double& yEnd) {
  if (!Inside(trace, xStart) || !Inside(trace, xEnd)) return false;
  ChartLine line{{SecondsOf(xStart), 0}, {SecondsOf(xEnd), 0}};
  if (useOptionals) {
    line.from.y = yStart / kRawPerMilliVolt;
    line.to.y = yEnd / kRawPerMilliVolt;
  } else {
    line.from.y = MilliVoltsOf(trace.Point(xStart));
    line.to.y = MilliVoltsOf(trace.Point(xEnd));
    yStart = line.from.y;
    yEnd = line.to.y;
  }
  baselines_.push_back(line);
  return true;
}

bool ChromatogramResults::DrawDrop(const ChromatogramPresenter& trace, std::int32_t xValley, double contactRaw) {
  if (!Inside(trace, xValley)) return false;
  drops_.push_back({OnTrace(trace, xValley), {SecondsOf(xValley), contactRaw / kRawPerMilliVolt}});
  return true;
}

bool ChromatogramResults::AddPeakLabel(const ChromatogramPresenter& trace, bool clear, std::int32_t xTop) {
  // Comes before the index check, so a refused label still empties the list.
  if (clear) labels_.clear();
  if (!Inside(trace, xTop)) return false;
  const ChartPoint top = OnTrace(trace, xTop);
  // A label stands at its point's time in seconds: the same point twice gets one label.
  for (const ChartPoint& label : labels_)
    if (label.x == top.x) return false;
  labels_.push_back(top);
  return true;
}

bool ChromatogramResults::DrawMarkers(const ChromatogramPresenter& trace, std::int32_t xStart, std::int32_t xEnd,
                                      std::int32_t color, int set) {
  if (set < kPeakMarkers || set > kBaselineMarkers) return false;
  if (!Inside(trace, xStart) || !Inside(trace, xEnd) || xEnd < xStart) return false;
  MarkerPair& pair = markers_[static_cast<std::size_t>(set - 1)];
  pair.coloured = true;
  // The colour belongs to the whole set: a later call recolours the markers already in it.
  pair.color = color < 0 ? kBgrRed : color;
  pair.hollow = set == kWindowMarkers;
  const ChartPoint start = OnTrace(trace, xStart);
  const ChartPoint end = OnTrace(trace, xEnd);
  pair.start.push_back(start);
  pair.end.push_back(end);
  if (set == kWindowMarkers) storeWindowMarkers(set, start, end);
  return true;
}

// Clips to the trace where DrawMarkers would refuse: with 1000 points, -50 to 1200 becomes 0 to
// 999. A window wholly outside, or an empty store, gives false.
bool ChromatogramResults::DrawWindowMarkers(const ChromatogramPresenter& trace, std::int32_t xStart, std::int32_t xEnd,
                                            std::int32_t color) {
  const std::int32_t last = trace.Count() - 1;
  if (xStart < 0) xStart = 0;
  if (xStart > last) return false;
  if (xEnd > last) xEnd = last;
  if (xEnd < 0 || xEnd < xStart) return false;
  return DrawMarkers(trace, xStart, xEnd, color < 0 ? kBgrRed : color, kWindowMarkers);
}

// Keeps the unshifted positions for placeWindowMarkers, matched to the pair's points by index.
// Markers past kMarkerListSize get no entry and stay where DrawMarkers put them.
void ChromatogramResults::storeWindowMarkers(int set, ChartPoint start, ChartPoint end) {
  auto& starts = startLists_[static_cast<std::size_t>(set - 1)];
  auto& ends = endLists_[static_cast<std::size_t>(set - 1)];
  if (starts.size() < kMarkerListSize) starts.push_back(start);
  if (ends.size() < kMarkerListSize) ends.push_back(end);
}

void ChromatogramResults::SetChartText(int x, int y, const std::string& text, std::int32_t color) {
  text_ = {true, x, y, text, color};
}

void ChromatogramResults::Place(const ChromatogramPresenter& view) {
  placeMarkers(view, kBaselineMarkers);
  placeMarkers(view, kPeakMarkers);
  placeWindowMarkers(view);
}

// Computes y afresh from the trace's value, not from the last y, so the offset does not add up
// over redraws. Start markers go below the trace, end markers above it.
void ChromatogramResults::placeMarkers(const ChromatogramPresenter& view, int set) {
  const double offset = view.PixelsToYValue(set == kPeakMarkers ? 5 : 10);
  MarkerPair& pair = markers_[static_cast<std::size_t>(set - 1)];
  const auto place = [&](std::vector<ChartPoint>& points, double sign) {
    for (ChartPoint& p : points) {
      // Rounding recovers the index: point 29 stands at 0.29 s, and 0.29 * 100 falls just short of
      // 29 in double precision, so truncation would pick 28.
      const double at = std::nearbyint(p.x * kPointsPerSecond);
      const double raw = at >= 0 && at < view.Count() ? view.Point(static_cast<std::int32_t>(at)) : 0;
      p.y = raw / kRawPerMilliVolt + sign * offset;
    }
  };
  if (pair.start.empty()) return;
  place(pair.start, -1);
  place(pair.end, +1);
}

// Works from the stored lists because dx shifts x: shifting the pair's own x would push the
// markers further out at each redraw. With 0.5 mV a pixel and an axis minimum of 0, starts stand
// at 1.5 mV and ends at 4.5 mV.
void ChromatogramResults::placeWindowMarkers(const ChromatogramPresenter& view) {
  const double dx = view.PixelsToXValue(3);
  const double d1 = view.PixelsToYValue(3);
  const double d2 = view.PixelsToYValue(9);
  const double bottom = view.MilliVoltAxis().min;
  MarkerPair& pair = markers_[static_cast<std::size_t>(kWindowMarkers - 1)];
  const auto& starts = startLists_[static_cast<std::size_t>(kWindowMarkers - 1)];
  const auto& ends = endLists_[static_cast<std::size_t>(kWindowMarkers - 1)];
  if (pair.start.empty()) return;
  for (std::size_t j = 0; j < pair.start.size() && j < starts.size(); ++j) pair.start[j] = {starts[j].x - dx, bottom + d1};
  if (pair.end.empty()) return;
  for (std::size_t j = 0; j < pair.end.size() && j < ends.size(); ++j) pair.end[j] = {ends[j].x + dx, bottom + d2};
}

}  // namespace workbench::results
