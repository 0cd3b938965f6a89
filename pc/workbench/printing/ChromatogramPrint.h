#pragma once
// The chromatogram window's part of a chromatogram page: the window hands over its trace (points
// in), the print frame draws it onto the current page (drawn trace out). The chromatogram window
// implements ChromatogramPrintSource beside its window interface; a window that does not is printed
// with its header only.
#include "PrintSurface.h"

#include <vector>

namespace workbench {

struct ChromatogramPoint {
  double time;
  double signal;
};

// The trace and the range the window shows; points outside the time range are left out, signals
// outside the signal range are drawn at its edge.
struct PrintedChromatogram {
  std::vector<ChromatogramPoint> points;  // in ascending time
  double timeMin = 0, timeMax = 0;
  double signalMin = 0, signalMax = 0;
};

class ChromatogramPrintSource {
 public:
  virtual ~ChromatogramPrintSource() = default;
  virtual PrintedChromatogram PrintedTrace() const = 0;
};

// A rectangle of the page in mm.
struct PrintArea {
  double left, top, right, bottom;
};

// The width (mm) of one column of the drawn trace: within a column only its lowest and highest
// signal are drawn, so a trace of any length costs at most two points per column.
constexpr double kTraceColumn = 0.25;

// The points of the trace in page millimetres inside `area`, reduced to the first, lowest, highest
// and last point of each column, in time order. An empty or degenerate range gives no points.
std::vector<PrintPoint> TracePolyline(const PrintedChromatogram& trace, const PrintArea& area);

// The area's frame and the trace; starts and ends no page, leaves the print position as it was.
void DrawChromatogram(PrintSurface& surface, const PrintedChromatogram& trace, const PrintArea& area);

}  // namespace workbench
