/*
 * Draws a chromatogram trace into a rectangle of the page: DrawChromatogram strokes the outline
 * and then the line that TracePolyline computes. That function scales time to x and signal to y
 * and keeps no more than four points per narrow column, so peaks survive the thinning. The trace
 * points must be in time order, because a column is closed as soon as a point falls into another
 * one.
 */
#include "ChromatogramPrint.h"

#include <algorithm>
#include <cmath>

namespace workbench::printing {

std::vector<PrintPoint> TracePolyline(const results::PrintedChromatogram& trace, const PrintArea& area) {
  std::vector<PrintPoint> out;
  const double timeSpan = trace.timeMax - trace.timeMin;
  const double signalSpan = trace.signalMax - trace.signalMin;
  const double width = area.right - area.left;
  const double height = area.bottom - area.top;
  // The negated comparisons also catch NaN, and they keep the divisions below from dividing by
  // zero.
  if (!(timeSpan > 0) || !(signalSpan > 0) || !(width > 0) || !(height > 0)) return out;
  const auto toX = [&](double t) { return area.left + (t - trace.timeMin) / timeSpan * width; };
  const auto toY = [&](double s) {
    // Signals outside the range run along the edge of the area instead of leaving it.
    const double clipped = std::clamp(s, trace.signalMin, trace.signalMax);
    return area.bottom - (clipped - trace.signalMin) / signalSpan * height;
  };
  const long columns = std::max(1L, std::lround(width / kTraceColumn));
  long column = -1;
  // The column being gathered: its first, lowest, highest and last point.
  results::ChromatogramPoint first{}, low{}, high{}, last{};
  const auto flush = [&] {
    if (column < 0) return;
    std::vector<results::ChromatogramPoint> keep{first};
    // Lowest and highest in the order they came.
    if (low.time <= high.time) {
      keep.push_back(low);
      keep.push_back(high);
    } else {
      keep.push_back(high);
      keep.push_back(low);
    }
    keep.push_back(last);
    for (const auto& p : keep) {
      const PrintPoint q{toX(p.time), toY(p.signal)};
      if (out.empty() || out.back().x != q.x || out.back().y != q.y) out.push_back(q);
    }
  };
  for (const auto& p : trace.points) {
    if (!(p.time >= trace.timeMin && p.time <= trace.timeMax) || std::isnan(p.signal)) continue;
    // With 400 columns over times 0 to 100, time 50 falls into column 200; time 100 would give 400
    // and is held at 399.
    const long c = std::min(columns - 1, static_cast<long>((p.time - trace.timeMin) / timeSpan * columns));
    if (c != column) {
      flush();
      column = c;
      first = low = high = last = p;
      continue;
    }
    if (p.signal < low.signal) low = p;
    if (p.signal > high.signal) high = p;
    last = p;
  }
  // No later point closes the last column, so it is written out here.
  flush();
  return out;
}

void DrawChromatogram(PrintSurface& surface, const results::PrintedChromatogram& trace, const PrintArea& area) {
  surface.Polyline({{area.left, area.top}, {area.right, area.top}, {area.right, area.bottom},
                    {area.left, area.bottom}, {area.left, area.top}});
  const std::vector<PrintPoint> line = TracePolyline(trace, area);
  if (line.size() >= 2) surface.Polyline(line);
}

}  // namespace workbench::printing
