#pragma once
// The stream report's frame without a display: the set-up of its sample and peaks grids, the
// layout on a resize with the splitter's requested height, and the clipboard text of both grids.
// The rows that go into the grids are the fill's.
#include "ApplicationReport.h"
#include "ReportGrid.h"

#include <string>

namespace workbench::results {

class StreamReportGrids {
 public:
  static constexpr int kSampleColumns = 10;
  static constexpr int kPeakColumns = 5;
  static const double kSampleWidths[kSampleColumns];

  StreamReportGrids() { InitGrid(); }
  // Both grids back to two empty rows (the peaks grid with its header row).
  void InitGrid();
  ReportGrid& Sample() { return sample_; }
  ReportGrid& Peaks() { return peaks_; }
  const ReportGrid& Sample() const { return sample_; }
  const ReportGrid& Peaks() const { return peaks_; }
  // Every sample row, two LFs, the peaks grid without its empty last row; each cell ends in TAB,
  // each row in LF.
  std::string CopyText() const;

 private:
  ReportGrid sample_;
  ReportGrid peaks_;
};

struct StreamLayoutInput {
  double width = 0, height = 0;  // the window's outer size in twips
  double requestedHeight = 0;    // the splitter's drop; 0 for none
  double columnWidths[StreamReportGrids::kSampleColumns] = {};
  ReportRect sample;  // the grids as they stand
  ReportRect peaks;
  double splitterHeight = 135;
};

struct StreamLayout {
  ReportRect sample, peaks, splitter;
  double column9Width = 0;
};

StreamLayout LayOutStreamReport(const StreamLayoutInput& in);

}  // namespace workbench::results
