#pragma once
// The printouts of a run's reports (module PrintReports), each one landscape document: the
// integration report, a table of every detected peak of channels 1-4; and the application report,
// the sample block (left) and the energy block (right) side by side, the alarm items, conditions,
// environment and site information below both, then the component table with the group totals.
//
// The integration report's 18 columns share one width array between the heading row and the peak
// rows; column k starts at 10 mm + the widths of the columns before it. Rows are 7 pt. A page that
// fills after a peak row starts with the page header, an empty line and the heading row; a page that
// fills right after the empty line between two channels gets the header and one empty line only.
//
// The application report's lines sit in two columns that share one print position; the component
// table starts at the lowest line either column reached. Only the tables break pages.
//
// A result object that is missing ends the printout where it stands: the document is closed and one
// line goes to the error list, as the report windows' fills do.
#include "PrintFrame.h"
#include "PrintPen.h"
#include "RegAccess.h"
#include "ReportSources.h"

#include <cstdint>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::vocabulary {
class ComboBoxTypeLib;
}  // namespace workbench::vocabulary

namespace workbench::printing {

class ReportPrint {
 public:
  struct Parts {
    PrintFrame& frame;
    IInstrument& instrument;
    results::ErrorListPort errorList;  // "ErrorList.txt"
    const SettingsPort* settings = nullptr;  // the report filters; none: both off
    const vocabulary::ComboBoxTypeLib* names = nullptr;  // the alarm items' parameter names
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

  // The application report (landscape): the sample block and the energy block side by side, the
  // alarm items, conditions, environment and site information below both, then the component
  // table. With the application disabled for the method only the run and calibration lines print.
  // Nothing when the printer set-up refuses the paper.
  void PrintApplicationReport();
  void PrintAppReportBody();
  // One line per alarm parameter the sample flagged: "Alarm Item <n>", parameter and type names.
  void PrintAppReportAlarmItems();

  // One line of the application report: layout 0 the left column (label at 10 mm, the value in
  // cell 2), layout 1 the right column (label at 99.946 mm, unit and up to three values). A section
  // start returns to 3 mm below the page header, bold. Raises the report's lowest line.
  void PrintReportLine(const std::string& label, const std::string& cell1, const std::string& cell2,
                       std::int16_t layout, bool sectionStart, const std::string& cell3 = "",
                       const std::string& cell4 = "");
  // The greatest Y (whole mm) a report line has reached since the last ResetReportLowestLine.
  std::int32_t ReportLowestLine() const { return lowestLine_; }
  void ResetReportLowestLine() { lowestLine_ = 0; }
  // The application report's sample block in the left column; false when the method has the
  // application disabled, which ends the report's body after the run and calibration lines.
  bool PrintAppReportSampleBlock();
  // The energy block in the right column: "ENERGY" level with "SAMPLE", the calculation method's
  // line and the lines of its family, each unit-dependent line only with a known unit code.
  void PrintAppReportEnergyBlock();
  // The component table from the report's lowest line on: the heading row, a row for each peak the
  // report filters let through, then a totals row for each group with a positive ESTD total; the
  // row numbers run on through the totals. Only this table breaks pages (header, one empty line).
  void PrintComponentTable();
  void PrintComponentRow(std::int16_t rowIndex, std::int32_t peakIndex);
  void PrintGroupTotalsRow(std::int16_t rowIndex, std::int16_t group);
  // The conditions of the energy calculation, the environment readings and the site information,
  // each after an empty line, in the left column.
  void PrintAppReportConditions();

 private:
  PrintSurface& surface() { return p_.frame.Surface(); }
  std::vector<PrintCell> peakCells(std::int32_t number, std::int32_t channel, std::int32_t index);
  void failed(const char* where, const std::string& what);

  bool filterOn(const char* name) const;
  void cellAt(double& x, const std::string& text, double step);
  void leftLine(const std::string& label, const std::string& value) { PrintReportLine(label, "", value, 0, false); }

  Parts p_;
  PrintPen pen_;  // lines and rows only: the two reports check their pages themselves
  results::ReportSources sources_;
  std::int32_t lowestLine_ = 0;
};

}  // namespace workbench::printing
