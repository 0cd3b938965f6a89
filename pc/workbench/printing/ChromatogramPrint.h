#pragma once
// The print frame's part of a chromatogram page: the trace the chromatogram window hands over
// (PrintedChromatogram) drawn onto the current page.
#include "PrintSurface.h"
#include "PrintedChromatogram.h"

#include <vector>

namespace workbench::printing {

// A rectangle of the page in mm.
struct PrintArea {
  double left, top, right, bottom;
};

// The width (mm) of one column of the drawn trace: within a column only its lowest and highest
// signal are drawn, so a trace of any length costs at most two points per column.
constexpr double kTraceColumn = 0.25;

// The points of the trace in page millimetres inside `area`, reduced to the first, lowest, highest
// and last point of each column, in time order. An empty or degenerate range gives no points.
std::vector<PrintPoint> TracePolyline(const results::PrintedChromatogram& trace, const PrintArea& area);

// The area's frame and the trace; starts and ends no page, leaves the print position as it was.
void DrawChromatogram(PrintSurface& surface, const results::PrintedChromatogram& trace, const PrintArea& area);

}  // namespace workbench::printing
