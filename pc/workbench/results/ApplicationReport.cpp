/*
 * Keeps a report of two grids filled and answers clicks on it. SetSampleResults clears and sets up
 * both grids, hands them to the filler, and then reads an open enlarged value again from its
 * remembered cell. The hide options live in the settings; a click changes the flag, stores it and
 * fills the whole report again. The constructor reads no options, so LoadHideOptions has to run
 * before the first fill for stored ticks to count. Two free functions work out the window's layout
 * and turn a splitter drop into a requested height without touching the report.
 */
#include "ApplicationReport.h"

#include "GenericNumber.h"
#include "RegAccess.h"
#include "WindowFrame.h"

namespace workbench::results {

namespace {

// Column 1 holds block 0's unit and has width 0, so the unit is written but takes no room on
// screen.
constexpr double kSampleWidths[ApplicationReport::kSampleColumns] = {1800, 0,    2300, 2800, 1500, 1500,
                                                                     1500, 1500, 1800, 1000, 1000};

// Per block: label, unit and value columns (value2 and value3 only in block 1).
constexpr SampleBlocks::Map kBlocks = {{{0, 1, 2, -1, -1}, {3, 4, 5, 6, 7}, {8, 9, 10, -1, -1}}};

bool storedTick(const SettingsPort& settings, const char* name) {
  const std::string text = RegAccess::GetRegString(settings, RegAccess::kKey, name, "0");
  // Read as ticked or not: a grey state (2) would let no peak through its filter.
  return RoundHalfEven(WorkbenchGeneric::LeadingNumber(text)) != 0;
}

}  // namespace

// The settings are held by reference and the filler by a plain pointer that is not deleted here,
// so both must outlive the report. The filler may be null: the grids are then set up but stay
// without rows from it.
ApplicationReport::ApplicationReport(SettingsPort& settings, ReportSources sources, ApplicationReportFiller* filler,
                                     ErrorListPort errorList)
    : settings_(settings),
      sources_(std::move(sources)),
      filler_(filler),
      errorList_(std::move(errorList)),
      blocks_(kBlocks) {
  peaks_.Clear(2, 0);
  sample_.Clear(1, kSampleColumns);
}

void ApplicationReport::AddSampleRow(const std::string& label, const std::string& unit, const std::string& value,
                                     std::int16_t block, std::int16_t bold, const std::string& value2,
                                     const std::string& value3) {
  blocks_.Write(sample_, block, bold != 0, {label, unit, value, value2, value3});
}

void ApplicationReport::InitGrid() {
  peaks_.Clear(2, 0);
  if (filler_) filler_->InitPeakGrid(peaks_, sources_);
  sample_.Clear(2, kSampleColumns);
  sample_.SetFontPoints(8);
  for (int c = 0; c < kSampleColumns; ++c) sample_.SetColumn(c, kSampleWidths[c], CellAlign::Left);
  sample_.SetRows(1);
  sample_.SetFixed(0, 0);
  sample_.SetGridLines(false);
}

// Only MissingResult is turned into false; other exceptions pass through. The early return also
// skips the closing step, so an open enlarged value keeps its former text after a failed fill.
bool ApplicationReport::SetSampleResults() {
  try {
    InitGrid();
    if (filler_) filler_->Fill(*this, sources_);
  } catch (const MissingResult& missing) {
    if (errorList_) errorList_(std::string(kForm) + ".SetSampleResults: " + missing.what());
    return false;
  }
  // An open enlarged value follows the new report; its description stays.
  if (sampleValue_.shown) sampleValue_.value = sample_.Text(sampleValue_.row, sampleValue_.column);
  if (peakValue_.shown) peakValue_.value = peaks_.Text(peakValue_.row, peakValue_.column);
  return true;
}

void ApplicationReport::LoadHideOptions() {
  hideNonAppl_ = storedTick(settings_, RegAccess::kHideNonApplPks);
  hideIgnored_ = storedTick(settings_, RegAccess::kHideIgnoredApplPks);
}

void ApplicationReport::storeHideOption(const char* name, bool ticked) {
  RegAccess::SetRegString(settings_, RegAccess::kKey, name, ticked ? "1" : "0");
  SetSampleResults();
}

void ApplicationReport::ClickHideNonApplPks(bool ticked) {
  // Set before the option is stored, because storeHideOption refills the report at once and the
  // filler reads this flag.
  hideNonAppl_ = ticked;
  storeHideOption(RegAccess::kHideNonApplPks, ticked);
}

void ApplicationReport::ClickHideIgnoredApplPks(bool ticked) {
  hideIgnored_ = ticked;
  storeHideOption(RegAccess::kHideIgnoredApplPks, ticked);
}

// A label stands for its block's first value, while a value column stands for itself. Column 3 is
// block 1's label and shows column 5; column 6 shows itself, described by the label in column 3;
// column 4 is a unit, matches no block and gives false.
bool ApplicationReport::ShowSampleValue(int column, int row) {
  for (const SampleBlocks::Columns& b : kBlocks) {
    int valueColumn = -1;
    if (column == b.label)
      valueColumn = b.value;
    else if (column == b.value || column == b.value2 || column == b.value3)
      valueColumn = column;
    // Blocks 0 and 2 hold -1 for value2 and value3, so a column of -1 matches there but is passed
    // over here.
    if (valueColumn < 0) continue;
    sampleValue_ = {true, sample_.Text(row, b.label), sample_.Text(row, valueColumn), valueColumn, row};
    return true;
  }
  return false;
}

bool ApplicationReport::ShowPeakValue(int column, int row) {
  if (column < 0 || row < 0 || column >= peaks_.Columns() || row >= peaks_.Rows()) return false;
  // The description is column 2 of the clicked row, whichever column was clicked.
  peakValue_ = {true, peaks_.Text(row, 2), peaks_.Text(row, column), column, row};
  return true;
}

std::string ApplicationReport::CopyText() const { return ReportCopyText(sample_, peaks_); }

AppReportLayout LayOutAppReport(const AppReportLayoutInput& in) {
  double columnsWidth = 0;
  // Column 10 is left out of the sum: the split layout may give it a new width, and otherwise it
  // keeps the one it has.
  for (int c = 0; c <= 9; ++c) columnsWidth += in.columnWidths[c];
  // The request counts only above 500 and up to nine tenths of the window's height: a window 8000
  // high accepts up to 7200.
  const bool requestFits = in.requestedHeight > 500 && in.height * 9 / 10 >= in.requestedHeight;
  const SplitGrids grids = LayOutSplitGrids(SplitGridsOf(in, requestFits, columnsWidth));
  AppReportLayout out;
  out.sample = grids.sample;
  out.peaks = grids.peaks;
  out.splitter = grids.splitter;
  out.column10Width = grids.lastColumnWidth.value_or(in.columnWidths[10]);
  // The boxes need a sample grid higher than 4900. At 5000 their tops are 4400 and 4660.
  out.checkBoxesVisible = out.sample.height - 600 > 4300;
  if (out.checkBoxesVisible) {
    out.checkNonApplTop = out.sample.height - 600;
    out.checkIgnoredTop = out.checkNonApplTop + 260;
  }
  return out;
}

// Heights are measured in the window, so a drop on the peak table adds that table's top: a top of
// 6135 and y of 300 request 6435. A drop elsewhere leaves requestedHeight untouched.
bool SplitterDrop(SplitterTarget target, double y, double peakGridTop, double& requestedHeight) {
  switch (target) {
    case SplitterTarget::SampleGrid:
      requestedHeight = y;
      return true;
    case SplitterTarget::PeakGrid:
      requestedHeight = peakGridTop + y;
      return true;
    case SplitterTarget::Elsewhere:
      break;
  }
  return false;
}

}  // namespace workbench::results
