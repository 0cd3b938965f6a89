#include "StreamReportFrame.h"

#include <cmath>

namespace workbench {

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

std::string StreamReportGrids::CopyText() const {
  return sample_.TabText(0, sample_.Rows() - 1) + "\n\n" + peaks_.TabText(0, peaks_.Rows() - 2);
}

StreamLayout LayOutStreamReport(const StreamLayoutInput& in) {
  StreamLayout out;
  out.sample = in.sample;
  out.sample.left = 20;
  out.sample.top = 0;
  out.column9Width = in.columnWidths[9];
  if (in.width > 180) {
    out.sample.width = in.width - 180;
    long sum = 0;
    for (int c = 0; c <= 8; ++c) sum += std::lround(in.columnWidths[c]);
    if (out.sample.width > sum + 40) out.column9Width = std::nearbyint(out.sample.width - sum - 40);  // halves to even
  }
  const double h = in.height;
  // Nine tenths of the height in single precision, as the drop was stored.
  const float nineTenths = static_cast<float>(h) * 9.0f / 10.0f;
  if (in.requestedHeight > 500 && nineTenths >= static_cast<float>(in.requestedHeight)) {
    out.sample.height = in.requestedHeight;
  } else {
    if (h > 550 && (h - 550) / 2 - 40 > 0) out.sample.height = (h - 550) / 2 - 40;
    if (out.sample.height > 3900) out.sample.height = 3900;
  }
  out.peaks = in.peaks;
  out.peaks.left = out.sample.left;
  out.peaks.width = out.sample.width;
  out.peaks.top = out.sample.top + out.sample.height + in.splitterHeight;
  if (out.sample.height + 550 + 20 < h) out.peaks.height = h - out.sample.height - 570;
  out.splitter = {out.sample.left, out.sample.top + out.sample.height, out.sample.width, in.splitterHeight};
  return out;
}

}  // namespace workbench
