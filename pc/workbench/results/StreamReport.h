#pragma once
// The stream report's content without a display: the sample, energy and conditions blocks of the
// sample grid and the peaks grid, rebuilt from the shared results on every fill. The energy rows
// follow the configured calculation method; the units of the heating values follow the unit code
// the analyser computed the stream with.
#include "ReportSources.h"
#include "SampleBlocks.h"
#include "StreamReportFrame.h"

#include <cstdint>
#include <string>

namespace workbench::vocabulary {
class ComboBoxTypeLib;
}  // namespace workbench::vocabulary

namespace workbench::results {

// The stream's packed unit code split into its three parts.
struct StreamUnitCode {
  std::int32_t iso, gpa, gpaMass;
};
StreamUnitCode SplitStreamUnitCode(std::int32_t code);

class StreamReport {
 public:
  StreamReport(ReportSources sources, const vocabulary::ComboBoxTypeLib& names, ErrorListPort errorList = nullptr);

  StreamReportGrids& Grids() { return grids_; }
  const ReportGrid& SampleGrid() const { return grids_.Sample(); }
  const ReportGrid& PeakGrid() const { return grids_.Peaks(); }
  // Whether the peaks grid and the splitter are shown (the application's calculations are on).
  bool PeaksVisible() const { return peaksVisible_; }

  // The whole fill. False when the calculations are off (nothing to lay out) or a result object
  // was missing (the rows written stay; one line went to the error list).
  bool SetSampleResults();
  // The row writer, its blocks' counters shared with the application report's.
  void AddSampleRow(const std::string& label, const std::string& value, const std::string& unit, std::int16_t block,
                    bool heading, const std::string& value2 = "", const std::string& value3 = "");

 private:
  void fill();
  void energy(const StreamUnitCode& units);
  void conditions();
  void addPeakRow(std::int16_t number, std::int32_t index);

  ReportSources sources_;
  const vocabulary::ComboBoxTypeLib& names_;
  ErrorListPort errorList_;
  StreamReportGrids grids_;
  SampleBlocks blocks_;
  bool peaksVisible_ = true;
};

}  // namespace workbench::results
