#pragma once
// The application report: the sample grid's three column blocks (SAMPLE; ENERGY; CONDITIONS,
// ENVIRONMENT and SITE INFO) written through AddSampleRow, the peak table below it, the two hide
// options, the enlarged value and the clipboard text. Plain C++: the window only shows it.
//
// Filling it: a Filler (the report's rows, built elsewhere) sets up the peak table and writes the
// rows. SetSampleResults runs InitGrid (the filler's peak table, then the sample grid), the filler's
// Fill, and the closing step that re-reads an enlarged value; the window then lays itself out. A
// Fill writes the sample grid only through AddSampleRow, beginning with the bold "SAMPLE" row in
// block 0, reads the hide options here, and throws MissingResult (Need) for an object it lacks.
#include "ReportGrid.h"
#include "ReportSources.h"
#include "SampleBlocks.h"

#include <cstdint>
#include <string>

namespace workbench {
class SettingsPort;
}  // namespace workbench

namespace workbench::results {

class ApplicationReport;

class ApplicationReportFiller {
 public:
  virtual ~ApplicationReportFiller() = default;
  // The peak table's columns and header row; its writers keep an empty last row.
  virtual void InitPeakGrid(ReportGrid& peaks, const ReportSources& sources) = 0;
  // The rows of one sample.
  virtual void Fill(ApplicationReport& report, const ReportSources& sources) = 0;
};

// A value shown enlarged over a grid, and the cell it came from (-1 for none).
struct EnlargedValue {
  bool shown = false;
  std::string description;
  std::string value;
  int column = -1;
  int row = -1;
};

class ApplicationReport {
 public:
  static constexpr const char* kForm = "frmAnyAppReport";
  static constexpr int kSampleColumns = 11;

  ApplicationReport(SettingsPort& settings, ReportSources sources, ApplicationReportFiller* filler,
                    ErrorListPort errorList = nullptr);

  ReportGrid& SampleGrid() { return sample_; }
  const ReportGrid& SampleGrid() const { return sample_; }
  ReportGrid& PeakGrid() { return peaks_; }
  const ReportGrid& PeakGrid() const { return peaks_; }

  // One row into column block 0, 1 or 2 (any other block writes nothing). A bold block-0 row starts
  // the report on row 0; every block-0 row sends the next rows of blocks 1 and 2 back to row 0.
  // Labels and units in button-text colour, values blue; bold (nonzero) makes the label bold.
  void AddSampleRow(const std::string& label, const std::string& unit, const std::string& value, std::int16_t block,
                    std::int16_t bold, const std::string& value2 = "", const std::string& value3 = "");
  // The stream check of the "Stream #" row: "checked" or "fault".
  static std::string StreamCheckText(bool flag) { return flag ? "checked" : "fault"; }

  // Both grids cleared and set up: the filler's peak table, then the sample grid (one row).
  void InitGrid();
  // The whole report again. False when a result object was missing: the fill stopped there, the
  // rows written stay and the error list got one line.
  bool SetSampleResults();

  // The hide options as stored ("HideNonApplPks", "HideIgnoredApplPks"; missing reads "0").
  void LoadHideOptions();
  bool HideNonApplPks() const { return hideNonAppl_; }
  bool HideIgnoredApplPks() const { return hideIgnored_; }
  // A click on a box: the value is stored as "0" or "1", then the report is filled again.
  void ClickHideNonApplPks(bool ticked);
  void ClickHideIgnoredApplPks(bool ticked);

  // Shift-click on a cell: a value or label cell shows enlarged (true); a unit cell shows nothing.
  bool ShowSampleValue(int column, int row);
  bool ShowPeakValue(int column, int row);
  // A click on the enlarged value: the grid again; the remembered cell stays.
  void HideSampleValue() { sampleValue_.shown = false; }
  void HidePeakValue() { peakValue_.shown = false; }
  const EnlargedValue& SampleValue() const { return sampleValue_; }
  const EnlargedValue& PeakValue() const { return peakValue_; }

  // The clipboard text: every sample row with all 11 columns, two LFs, the peak table but its last row.
  std::string CopyText() const;

  std::int16_t BlockCounter(int block) const { return blocks_.Counter(block); }

  // Whether the window shows the peak table and its splitter; a fill decides it.
  bool PeakGridVisible() const { return peaksVisible_; }
  void SetPeakGridVisible(bool visible) { peaksVisible_ = visible; }

 private:
  void storeHideOption(const char* name, bool ticked);

  SettingsPort& settings_;
  ReportSources sources_;
  ApplicationReportFiller* filler_;
  ErrorListPort errorList_;
  ReportGrid sample_;
  ReportGrid peaks_;
  SampleBlocks blocks_;
  bool hideNonAppl_ = false;
  bool hideIgnored_ = false;
  bool peaksVisible_ = true;
  EnlargedValue sampleValue_;
  EnlargedValue peakValue_;
};

// The window's layout in twips from its size, the requested sample-grid height (the splitter's),
// the sample grid's column widths and the sizes the controls have now.
struct AppReportLayoutInput {
  double width = 0, height = 0;  // the window's
  double requestedHeight = 6000;
  double columnWidths[ApplicationReport::kSampleColumns] = {};
  ReportRect sample;  // the grids as they stand
  ReportRect peaks;
  double splitterHeight = 135;
};

struct AppReportLayout {
  ReportRect sample, peaks, splitter;
  double column10Width = 0;
  bool checkBoxesVisible = false;
  double checkNonApplTop = 0, checkIgnoredTop = 0;  // set when visible
};

AppReportLayout LayOutAppReport(const AppReportLayoutInput& in);

// Where a splitter dropped: on the sample grid (y within it), on the peak table (y within it), or
// elsewhere (nothing). The requested sample-grid height it gives, if any.
enum class SplitterTarget { SampleGrid, PeakGrid, Elsewhere };
bool SplitterDrop(SplitterTarget target, double y, double peakGridTop, double& requestedHeight);

}  // namespace workbench::results
