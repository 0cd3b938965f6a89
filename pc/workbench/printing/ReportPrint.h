#pragma once
// The printouts of a run's reports (module PrintReports): the integration report, one landscape
// document with a table of every detected peak of channels 1-4, and the heading row of the
// application report's peak table.
//
// The integration report's 18 columns share one width array between the heading row and the peak
// rows; column k starts at 10 mm + the widths of the columns before it. Rows are 7 pt. A page that
// fills after a peak row starts with the page header, an empty line and the heading row; a page that
// fills right after the empty line between two channels gets the header and one empty line only.
//
// A result object that is missing ends the printout where it stands: the document is closed and one
// line goes to the error list, as the report windows' fills do.
#include "PrintFrame.h"
#include "ReportSources.h"

#include <cstdint>
#include <string>
#include <vector>

class IInstrument;

namespace workbench {

class ReportPrint {
 public:
  struct Parts {
    PrintFrame& frame;
    IInstrument& instrument;
    ErrorListPort errorList;  // "ErrorList.txt"
  };

  // The integration report's column widths (mm).
  static const std::vector<double>& IntegrationWidths();

  explicit ReportPrint(Parts parts);

  // The whole document (landscape); nothing when the printer set-up refuses the paper.
  void PrintIntegrationReport();
  // An empty line and the heading row in 7 pt bold; leaves 7 pt.
  void PrintIntegrationPeakHeader(const std::vector<double>& widths, std::int32_t count);
  // The rows of all channels, numbered over the whole report; leaves 10 pt.
  void PrintIntegrationPeakRows(const std::vector<double>& widths, std::int32_t count);
  // The application report's heading row from y (mm) on, at fixed steps from x = 10; leaves 10 pt,
  // not bold, the position at the start of the next line.
  void PrintAppReportPeakHeader(double y);

 private:
  PrintSurface& surface() { return p_.frame.Surface(); }
  void emptyLine();
  void tableRow(const std::vector<PrintCell>& cells, const std::vector<double>& widths, std::int32_t count,
                bool bold);
  std::vector<PrintCell> peakCells(std::int32_t number, std::int32_t channel, std::int32_t index);
  void failed(const char* where, const std::string& what);

  Parts p_;
  ReportSources sources_;
};

}  // namespace workbench
