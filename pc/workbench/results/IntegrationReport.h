#pragma once
// The integration report: one row per detected peak of the four channels, the columns by run kind
// and run mode, and in the research run mode the method's peak windows beside the peaks. Every fill
// starts from a cleared grid and reads the shared results afresh.
#include "ReportGrid.h"
#include "ReportSources.h"

#include <cstdint>
#include <string>

namespace workbench::results {

class IntegrationReport {
 public:
  static constexpr int kResearchLastColumn = 32;
  static constexpr const char* kForm = "frmPEKRReport";

  // research: the research run mode, fixed for the program's life.
  IntegrationReport(ReportSources sources, bool research, ErrorListPort errorList = nullptr);

  const ReportGrid& Grid() const { return grid_; }
  int LastColumn() const { return lastColumn_; }

  // Clears the grid and lays out its columns by the run's kind and the run mode.
  void InitGrid();
  // The whole grid again from the shared results. False when a result object was missing: the fill
  // stopped at that row and the error list got one line.
  bool SetSampleResults();
  // The grid as the clipboard gets it: every row but the last (the empty one a fill keeps).
  std::string CopyText() const;

 private:
  enum class RfForm { MeanRF, Rw, RF };
  RfForm rfForm() const;
  void setPeakResultRow(std::int16_t n, std::int32_t ch, std::int32_t i);
  void setPeakWindowRow(std::int16_t k, std::int32_t ch, std::int32_t i);

  ReportSources sources_;
  bool research_;
  ErrorListPort errorList_;
  int lastColumn_;
  ReportGrid grid_;
};

}  // namespace workbench::results
