/*
 * Builds the sample and peaks grids in their empty state and works out where they and the splitter
 * go after a resize. The set-up works on the grids held by the object, while the layout is a plain
 * function from input to output that touches no grid. The split itself and the clipboard text come
 * from helpers shared with the application report.
 */
#include "StreamReportFrame.h"

#include <cmath>

namespace workbench::results {

const double StreamReportGrids::kSampleWidths[kSampleColumns] = {1800, 2700, 2800, 2000, 2000,
                                                                 2000, 2000, 1800, 1000, 1000};

void StreamReportGrids::InitGrid() {
  static const struct {
    const char* header;
    double width;
    CellAlign align;
  } peakColumns[kPeakColumns] = {{"#", 500, CellAlign::Centre},
                                 {"Channel", 700, CellAlign::Left},
                                 {"Peakname", 2800, CellAlign::Left},
                                 {"ESTD Conc.", 1300, CellAlign::Left},
                                 {"Norm. Conc.", 1300, CellAlign::Left}};
  peaks_.Clear(2, kPeakColumns);
  peaks_.SetFontPoints(8);
  for (int c = 0; c < kPeakColumns; ++c) {
    peaks_.SetColumn(c, peakColumns[c].width, peakColumns[c].align);
    peaks_.SetText(0, c, peakColumns[c].header);
  }
  peaks_.SetFixed(1, 3);
  peaks_.SetGridLines(true);

  sample_.Clear(2, kSampleColumns);
  sample_.SetFontPoints(8);
  for (int c = 0; c < kSampleColumns; ++c) sample_.SetColumn(c, kSampleWidths[c], CellAlign::Left);
  sample_.SetFixed(0, 0);
  sample_.SetGridLines(false);
}

std::string StreamReportGrids::CopyText() const { return ReportCopyText(sample_, peaks_); }

StreamLayout LayOutStreamReport(const StreamLayoutInput& in) {
  // Nine tenths of the height in single precision, as the drop was stored.
  const float nineTenths = static_cast<float>(in.height) * 9.0f / 10.0f;
  // A window 10000 high takes requests above 500 and up to 9000; 0, meaning no drop, fails the
  // first test.
  const bool requestFits = in.requestedHeight > 500 && nineTenths >= static_cast<float>(in.requestedHeight);
  // Column 9 is left out because the layout may give it a new width. The default widths sum to
  // 18100.
  long sum = 0;
  for (int c = 0; c <= 8; ++c) sum += std::lround(in.columnWidths[c]);
  const SplitGrids grids = LayOutSplitGrids(SplitGridsOf(in, requestFits, static_cast<double>(sum)));
  StreamLayout out;
  out.sample = grids.sample;
  out.peaks = grids.peaks;
  out.splitter = grids.splitter;
  // Halves to even.
  out.column9Width = grids.lastColumnWidth ? std::nearbyint(*grids.lastColumnWidth) : in.columnWidths[9];
  return out;
}

}  // namespace workbench::results
