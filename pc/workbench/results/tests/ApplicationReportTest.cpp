// The application report without a display: AddSampleRow's block counters and cell styles, the
// layout in twips, the splitter, the enlarged value, the hide options, the clipboard and a fill that
// misses a result object.
#include "ApplicationReport.h"

#include "FrameTestSupport.h"
#include "RegAccess.h"
#include "ReportFixtures.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <vector>

using workbench::results::ApplicationReport;
using workbench::results::CellColour;
using workbench::results::ReportGrid;

namespace {

// One call of AddSampleRow with empty unit and value, since the counter tests look just at where
// the label lands.
struct SampleRow {
  std::int16_t block;
  // A number and not a bool, because callers may pass -1 for true; any nonzero value means bold.
  std::int16_t bold;
  const char* label;
};

// Writes the rows, then gives for each the (row, label column) it landed on, found by its label.
struct AppCounterCase {
  const char* name;
  std::vector<SampleRow> before;  // a previous report
  std::vector<SampleRow> rows;
  // {-1, -1} stands for a label that is not in the grid, either because it was not written or
  // because a later row replaced it.
  std::vector<std::pair<int, int>> landed;  // row, column of each of `rows`' labels
  // The row count belongs to the deepest block, not to the sum of the blocks.
  int gridRows;
};

// Looks at the label columns of the three blocks, 0, 3 and 8, and takes the first match row by
// row. The labels in a case must therefore differ, or a row would be credited with the place of
// another.
std::pair<int, int> find(const ReportGrid& g, const std::string& label) {
  for (int r = 0; r < g.Rows(); ++r)
    for (int c : {0, 3, 8})
      if (g.Text(r, c) == label) return {r, c};
  return {-1, -1};
}

// Each block counts its own rows. A bold block-0 row starts the report on row 0, and a further
// block-0 row sets blocks 1 and 2 back. In the blank-row case c0 lands on row 0 of block 2, the
// blank row goes to row 1 of block 0, and c1 then starts at row 0 again and replaces c0.
TEST(ApplicationReportRows, BlockCounters) {
  const AppCounterCase cases[] = {
      {"SAMPLE lands on row 0 after a deep report", {{0, 1, "x"}, {0, 0, "a"}, {0, 0, "b"}, {1, 0, "c"}, {1, 0, "d"}},
       {{0, 1, "SAMPLE"}, {1, 0, "e0"}}, {{0, 0}, {0, 3}}, 1},
      {"a block-1 row after a block-0 row lands on row 0", {}, {{0, 1, "S"}, {0, 0, "s1"}, {1, 0, "e0"}, {1, 0, "e1"}},
       {{0, 0}, {1, 0}, {0, 3}, {1, 3}}, 2},
      {"block 2 after block 1 starts at row 0 too", {},
       {{0, 1, "S"}, {1, 0, "e0"}, {1, 0, "e1"}, {1, 0, "e2"}, {2, 0, "c0"}}, {{0, 0}, {0, 3}, {1, 3}, {2, 3}, {0, 8}}, 3},
      {"a bold of -1 (True) starts the report too", {{0, 1, "x"}, {0, 0, "a"}}, {{0, -1, "SAMPLE"}}, {{0, 0}}, 1},
      {"a blank block-0 row after block 1 sets blocks 1 and 2 back", {},
       {{0, 1, "S"}, {1, 0, "e0"}, {1, 0, "e1"}, {2, 0, "c0"}, {0, 0, "blank"}, {2, 0, "c1"}},
       {{0, 0}, {0, 3}, {1, 3}, {-1, -1} /* written over by c1 */, {1, 0}, {0, 8}}, 2},
      {"blocks outside 0-2 write nothing and add no row", {}, {{0, 1, "S"}, {3, 0, "out"}, {-1, 0, "neg"}},
       {{0, 0}, {-1, -1}, {-1, -1}}, 1},
  };
  for (const AppCounterCase& c : cases) {
    SCOPED_TRACE(c.name);
    frametest::MapSettings settings;
    ApplicationReport report(settings, reporttest::FreshSources(), nullptr);
    report.InitGrid();
    for (const SampleRow& r : c.before) report.AddSampleRow(r.label, "", "", r.block, r.bold);
    // A second set-up before the real rows, as for a new report. In the first case the earlier
    // report was three rows deep, and the expected count of 1 shows that none of its rows remain.
    report.InitGrid();
    for (const SampleRow& r : c.rows) report.AddSampleRow(r.label, "", "", r.block, r.bold);
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(find(report.SampleGrid(), c.rows[i].label), c.landed[i]) << c.rows[i].label;
    EXPECT_EQ(report.SampleGrid().Rows(), c.gridRows);
  }
}

// A block counter holds the index of the last row written and not the number of rows. The heading
// and 11 rows end at 11, 30 rows at 29 and 25 rows at 24, so the grid needs 29 + 1 = 30 rows.
TEST(ApplicationReportRows, DeepestBlockSetsTheRowCount) {
  frametest::MapSettings settings;
  ApplicationReport report(settings, reporttest::FreshSources(), nullptr);
  report.InitGrid();
  report.AddSampleRow("SAMPLE", "", "", 0, 1);
  for (int i = 0; i < 11; ++i) report.AddSampleRow("s", "", "", 0, 0);  // block 0 ends on row 11
  for (int i = 0; i < 30; ++i) report.AddSampleRow("e", "", "", 1, 0);  // block 1 on row 29
  for (int i = 0; i < 25; ++i) report.AddSampleRow("c", "", "", 2, 0);  // block 2 on row 24
  EXPECT_EQ(report.SampleGrid().Rows(), 30);
  EXPECT_EQ(report.BlockCounter(0), 11);
  EXPECT_EQ(report.BlockCounter(1), 29);
  EXPECT_EQ(report.BlockCounter(2), 24);
}

TEST(ApplicationReportRows, CellsColoursAndBoldLabels) {
  frametest::MapSettings settings;
  ApplicationReport report(settings, reporttest::FreshSources(), nullptr);
  report.InitGrid();
  // Blocks 0 and 2 have one value column each, so the two further values must be dropped and must
  // not spill into the next block. Block 1 takes all three.
  report.AddSampleRow("SAMPLE", "u0", "v0", 0, 1, "not", "written");
  report.AddSampleRow("Wobbe", "MJ/m3", "50.1", 1, 0, "50.2", "49.9");
  // Goes to row 1 of block 1, below Wobbe, so row 0 keeps its texts for the comparison below.
  report.AddSampleRow("ENERGY", "", "", 1, -1);
  report.AddSampleRow("Temp", "K", "288", 2, 0, "x", "y");
  const ReportGrid& g = report.SampleGrid();
  const std::vector<std::string> row0 = {"SAMPLE", "u0", "v0", "Wobbe", "MJ/m3", "50.1", "50.2", "49.9", "Temp", "K", "288"};
  for (int c = 0; c < 11; ++c) EXPECT_EQ(g.Text(0, c), row0[static_cast<std::size_t>(c)]) << c;
  // Labels and units have the button text colour, values are blue: column 2 in block 0, columns 5
  // to 7 in block 1 and column 10 in block 2.
  const CellColour colours[] = {CellColour::ButtonText, CellColour::ButtonText, CellColour::Blue,
                                CellColour::ButtonText, CellColour::ButtonText, CellColour::Blue,
                                CellColour::Blue,       CellColour::Blue,       CellColour::ButtonText,
                                CellColour::ButtonText, CellColour::Blue};
  for (int c = 0; c < 11; ++c) EXPECT_EQ(g.Cell(0, c).colour, colours[c]) << c;
  EXPECT_TRUE(g.Cell(0, 0).bold);
  EXPECT_FALSE(g.Cell(0, 3).bold);
  EXPECT_TRUE(g.Cell(1, 3).bold);  // any nonzero is bold
  EXPECT_FALSE(g.Cell(0, 8).bold);
  // Bold applies to the label; the value in the same bold row stays normal.
  EXPECT_FALSE(g.Cell(0, 2).bold);
  EXPECT_EQ(ApplicationReport::StreamCheckText(true), "checked");
  EXPECT_EQ(ApplicationReport::StreamCheckText(false), "fault");
  // The set-up: 11 columns with their widths, no grid lines, no fixed cells.
  const double widths[] = {1800, 0, 2300, 2800, 1500, 1500, 1500, 1500, 1800, 1000, 1000};
  // Column 1, the unit of block 0, has width 0: it is not seen, but its text is kept, as "u0"
  // above shows.
  for (int c = 0; c < 11; ++c) EXPECT_EQ(g.ColumnWidth(c), widths[c]) << c;
  EXPECT_FALSE(g.GridLines());
  EXPECT_EQ(g.FixedRows(), 0);
}

// Sizes in twips. The two box tops count just when the boxes are visible.
struct AppLayoutCase {
  const char* name;
  double width, height, requested;
  double sampleHeight;
  bool boxes;
  double boxTop1, boxTop2;
};

// A requested height is taken when it is above 500 and at most 90 per cent of the window.
// Otherwise the height is (window height - 630) / 2, cut to 3900: for 5000 that is 4370 / 2 =
// 2185, and for 8470 it is 3920, so 3900. The boxes stand 600 and 340 above the lower edge of the
// sample grid and are hidden unless the upper one lies below 4300; a grid of 4900 gives exactly
// 4300 and hides them.
TEST(ApplicationReportLayout, SampleGridHeightAndHideBoxes) {
  const AppLayoutCase cases[] = {
      {"tall enough for the requested height", 8820, 7350, 6000, 6000, true, 5400, 5660},
      {"too low: half the rest", 8820, 5000, 6000, 2185, false, 0, 0},
      {"a small request: the automatic height, cut to 3900", 8820, 9500, 400, 3900, false, 0, 0},
      {"just 90 per cent", 8820, 6000, 5400, 5400, true, 4800, 5060},
      {"boxes need more than 4300 above them", 8820, 6000, 4900, 4900, false, 0, 0},
      {"a request above 500 only", 8820, 9500, 500, 3900, false, 0, 0},
      {"automatic height just above the cut", 8820, 8470, 400, 3900, false, 0, 0},
      {"automatic height just below the cut", 8820, 8420, 400, 3895, false, 0, 0},
  };
  for (const AppLayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    workbench::results::AppReportLayoutInput in;
    in.width = c.width;
    in.height = c.height;
    in.requestedHeight = c.requested;
    // Left, top, width and height. The 1234 is the grid's present height, and no case may return
    // it, since a height is worked out in each of them.
    in.sample = {20, 0, 1000, 1234};
    const workbench::results::AppReportLayout out = workbench::results::LayOutAppReport(in);
    EXPECT_DOUBLE_EQ(out.sample.height, c.sampleHeight);
    EXPECT_EQ(out.checkBoxesVisible, c.boxes);
    if (c.boxes) {
      EXPECT_DOUBLE_EQ(out.checkNonApplTop, c.boxTop1);
      EXPECT_DOUBLE_EQ(out.checkIgnoredTop, c.boxTop2);
    }
    EXPECT_DOUBLE_EQ(out.peaks.top, c.sampleHeight + 135);
    // The peak grid takes what is left: for a window of 7350 and a sample grid of 6000 it is 7350
    // - 6000 - 570 = 780 high.
    EXPECT_DOUBLE_EQ(out.peaks.height, c.height - c.sampleHeight - 570);
    EXPECT_DOUBLE_EQ(out.splitter.top, c.sampleHeight);
  }
  // Too low for any automatic height: the grid keeps its own.
  workbench::results::AppReportLayoutInput low;
  // With 600 the automatic height would be negative, (600 - 630) / 2, so both grids must come back
  // with the heights they were given.
  low.width = 8820;
  low.height = 600;
  low.sample = {20, 0, 1000, 1234};
  low.peaks = {20, 2000, 1000, 777};
  const auto out = workbench::results::LayOutAppReport(low);
  EXPECT_DOUBLE_EQ(out.sample.height, 1234);
  EXPECT_DOUBLE_EQ(out.peaks.height, 777);
}

// The grids are 180 narrower than the window; at 180 or less they keep their width of 500. The
// last column becomes grid width - (S + 40) when that is above 0, so 19820 - 15740 = 4080. At a
// grid width of 15740 the result is 0 and the column keeps 1000, while one twip more makes it 1.
TEST(ApplicationReportLayout, WidthsAndTheLastColumn) {
  const double widths[] = {1800, 0, 2300, 2800, 1500, 1500, 1500, 1500, 1800, 1000, 1000};  // S = 15700
  const struct {
    double width;
    double gridWidth, column10;
  } cases[] = {{180, 500, 1000}, {120, 500, 1000}, {181, 1, 1000}, {15920, 15740, 1000}, {15921, 15741, 1}, {20000, 19820, 4080}};
  for (const auto& c : cases) {
    workbench::results::AppReportLayoutInput in;
    in.width = c.width;
    in.height = 7350;
    std::copy(std::begin(widths), std::end(widths), in.columnWidths);
    in.sample = {20, 0, 500, 1000};
    const auto out = workbench::results::LayOutAppReport(in);
    EXPECT_DOUBLE_EQ(out.sample.width, c.gridWidth) << c.width;
    // The width of the peak grid is not set in the input, so the 500 in the narrow cases has to
    // come from the sample grid.
    EXPECT_DOUBLE_EQ(out.peaks.width, c.gridWidth) << c.width;
    EXPECT_DOUBLE_EQ(out.column10Width, c.column10) << c.width;
    EXPECT_DOUBLE_EQ(out.sample.left, 20);
  }
}

// A drop on the sample grid gives the new height directly. A drop on the peak grid is measured
// from that grid's top, so its top is added: 300 + 2635 = 2935. A drop elsewhere returns false and
// leaves the requested height alone.
TEST(ApplicationReportLayout, SplitterDrops) {
  double requested = 6000;
  EXPECT_TRUE(workbench::results::SplitterDrop(workbench::results::SplitterTarget::SampleGrid, 2500, 6135, requested));
  EXPECT_EQ(requested, 2500);
  EXPECT_TRUE(workbench::results::SplitterDrop(workbench::results::SplitterTarget::PeakGrid, 300, 2635, requested));
  EXPECT_EQ(requested, 2935);
  EXPECT_FALSE(workbench::results::SplitterDrop(workbench::results::SplitterTarget::Elsewhere, 10, 2635, requested));
  EXPECT_EQ(requested, 2935);
}

// A report with the small ISO sample. The members that report is built from stand above it, as
// they must exist first. SetUp fills the sample after the report is built, which works because the
// report reads the same result objects when it is filled.
class FilledReport : public ::testing::Test {
 protected:
  frametest::MapSettings settings;
  reporttest::IsoFixtureFiller filler;
  workbench::results::ReportSources sources = reporttest::FreshSources();
  std::vector<std::string> errors;
  ApplicationReport report{settings, sources, &filler, [this](const std::string& l) { errors.push_back(l); }};
  void SetUp() override { reporttest::IsoSample(sources); }
};

// A click on a value shows that cell, a click on a label shows the first value of its block: 0
// leads to 2, 3 to 5 and 8 to 10. Unit columns and columns outside the grid show nothing. The
// description comes from the label column of the block.
TEST_F(FilledReport, EnlargedValuesByColumn) {
  ASSERT_TRUE(report.SetSampleResults());
  const struct {
    int column, row;
    bool shown;
    const char *description, *value;
    int valueColumn;
  } cases[] = {
      {6, 1, true, "Wobbe Index", "50.200", 6},   {5, 1, true, "Wobbe Index", "50.123", 5},
      {7, 1, true, "Wobbe Index", "49.900", 7},   {3, 1, true, "Wobbe Index", "50.123", 5},
      {0, 2, true, "Run #", "4711", 2},           {2, 1, true, "Stream #", "2 checked", 2},
      {8, 1, true, "Ref. Temp.", "288.15", 10},   {10, 1, true, "Ref. Temp.", "288.15", 10},
      {4, 1, false, "", "", -1},                  {1, 1, false, "", "", -1},
      {9, 1, false, "", "", -1},                  {11, 1, false, "", "", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "column " << c.column);
    // A new report for each case, so that a value shown earlier cannot make a refused click look
    // as if it had worked.
    ApplicationReport fresh(settings, sources, &filler);
    ASSERT_TRUE(fresh.SetSampleResults());
    EXPECT_EQ(fresh.ShowSampleValue(c.column, c.row), c.shown);
    EXPECT_EQ(fresh.SampleValue().shown, c.shown);
    if (!c.shown) continue;
    EXPECT_EQ(fresh.SampleValue().description, c.description);
    EXPECT_EQ(fresh.SampleValue().value, c.value);
    EXPECT_EQ(fresh.SampleValue().column, c.valueColumn);
    EXPECT_EQ(fresh.SampleValue().row, c.row);
  }
  EXPECT_TRUE(report.ShowPeakValue(3, 1));
  EXPECT_EQ(report.PeakValue().description, "Methane");
  EXPECT_EQ(report.PeakValue().value, "90.0000");
  EXPECT_FALSE(report.ShowPeakValue(9, 1));
}

TEST_F(FilledReport, ARefillReReadsTheRememberedCellWhileShown) {
  ASSERT_TRUE(report.SetSampleResults());
  ASSERT_TRUE(report.ShowSampleValue(6, 1));
  ASSERT_TRUE(report.ShowPeakValue(3, 1));
  // Changes the result objects behind the report; the shown values may follow after the next fill
  // and not before.
  sources.energy->Wobbe_dry(51.5);
  sources.sample->Peak(0)->NormConc(88);
  sources.sample->Peak(0)->PeakName("Other");
  ASSERT_TRUE(report.SetSampleResults());
  EXPECT_EQ(report.SampleValue().value, "51.500");
  EXPECT_EQ(report.SampleValue().description, "Wobbe Index");
  EXPECT_EQ(report.PeakValue().value, "88.0000");
  EXPECT_EQ(report.PeakValue().description, "Methane");  // the description is not re-read
  // Hidden, the remembered cell stays but nothing is re-read.
  report.HideSampleValue();
  sources.energy->Wobbe_dry(52);
  ASSERT_TRUE(report.SetSampleResults());
  EXPECT_EQ(report.SampleValue().value, "51.500");
  // Hiding keeps the cell and its old text, so the 52 set above must not appear.
  EXPECT_EQ(report.SampleValue().column, 6);
}

// The stored text is read as a number, and the option is ticked when its whole part is not 0:
// "1.2" and " 1 " tick it, "0.4" and "x" do not, and a missing key counts as not ticked.
TEST_F(FilledReport, HideOptionsLoadedStoredAndRefilled) {
  const struct {
    const char* stored;  // nullptr: missing
    bool ticked;
  } cases[] = {{"1", true}, {nullptr, false}, {"0", false}, {"1.2", true}, {" 1 ", true}, {"x", false}, {"2", true}, {"-1", true}, {"0.4", false}};
  for (const auto& c : cases) {
    frametest::MapSettings s;
    if (c.stored) s.values[workbench::RegAccess::kHideNonApplPks] = c.stored;
    if (c.stored) s.values[workbench::RegAccess::kHideIgnoredApplPks] = c.stored;
    ApplicationReport r(s, sources, &filler);
    r.LoadHideOptions();
    EXPECT_EQ(r.HideNonApplPks(), c.ticked) << (c.stored ? c.stored : "missing");
    EXPECT_EQ(r.HideIgnoredApplPks(), c.ticked) << (c.stored ? c.stored : "missing");
  }
  // Set to 0 so that the count below covers just the three clicks. Each click stores its own
  // option as 1 or 0 and fills the report again; unticking one option leaves the other as it was.
  filler.fills = 0;
  report.ClickHideNonApplPks(true);
  report.ClickHideIgnoredApplPks(true);
  report.ClickHideNonApplPks(false);
  EXPECT_EQ(settings.writes, (std::vector<std::string>{"HideNonApplPks=1", "HideIgnoredApplPks=1", "HideNonApplPks=0"}));
  EXPECT_EQ(filler.fills, 3);
  EXPECT_FALSE(report.HideNonApplPks());
  EXPECT_TRUE(report.HideIgnoredApplPks());
}

TEST_F(FilledReport, ClipboardText) {
  ASSERT_TRUE(report.SetSampleResults());
  const std::string copy = report.CopyText();
  // A tab follows each cell, the last one too, so the 11 columns give 11 tabs, including the
  // column of width 0.
  const std::string sampleRow0 = "SAMPLE\t\t\tENERGY\t\tISO 6976-2016\t\t\tCONDITIONS\t\t\t\n";
  EXPECT_EQ(copy.substr(0, sampleRow0.size()), sampleRow0);
  // The first of these line feeds ends the last sample row, the other two separate the grids. An
  // empty sample row cannot be mistaken for the gap, as it still has its tabs.
  const std::size_t gap = copy.find("\n\n\n");
  ASSERT_NE(gap, std::string::npos);
  EXPECT_EQ(std::count(copy.begin(), copy.begin() + static_cast<long>(gap) + 1, '\n'), 3);  // three sample rows
  // Starts behind the three line feeds, at the peak header. The empty row at the end of the peak
  // grid is not copied.
  EXPECT_EQ(copy.substr(gap + 3), "Ch\tPk #\tPeakname\tNorm.Conc. [%]\t\n1\t1\tMethane\t90.0000\t\n2\t2\tComp1\t45.0000\t\n"
                                  "1\t3\tComp2\t30.0000\t\n");
  // Only the header and the empty row: the sample rows, two LFs and the header line.
  reporttest::IsoSample(sources, 0);
  ASSERT_TRUE(report.SetSampleResults());
  const std::string bare = report.CopyText();
  const std::string tail = "\n\n\nCh\tPk #\tPeakname\tNorm.Conc. [%]\t\n";
  ASSERT_GT(bare.size(), tail.size());
  EXPECT_EQ(bare.substr(bare.size() - tail.size()), tail);
  EXPECT_EQ(bare.find("Methane"), std::string::npos);
}

TEST_F(FilledReport, AMissingObjectEndsTheFillAtThatRow) {
  sources.sample->TotalPeaks(101);  // Peak(100) has no object
  EXPECT_FALSE(report.SetSampleResults());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "frmAnyAppReport.SetSampleResults: no result object Peak(100)");
  EXPECT_EQ(report.SampleGrid().Text(0, 0), "SAMPLE");
  // The empty last row is there although the fill broke off: 1 + 100 + 1.
  EXPECT_EQ(report.PeakGrid().Rows(), 102);  // header, 100 rows written, the empty row
  sources.energy = nullptr;
  // Built after the pointer is cleared, so the report has no energy results from the start. It
  // writes into the same error list, hence the look at the last entry.
  ApplicationReport noEnergy(settings, sources, &filler, [this](const std::string& l) { errors.push_back(l); });
  EXPECT_FALSE(noEnergy.SetSampleResults());
  EXPECT_EQ(errors.back(), "frmAnyAppReport.SetSampleResults: no result object DAppEmRslt");
  EXPECT_EQ(noEnergy.SampleGrid().Text(2, 0), "Run #");
  // The sample block is complete down to the run number, but the ENERGY heading is already
  // missing: the fill stops before it writes a first row of that block.
  EXPECT_EQ(noEnergy.SampleGrid().Text(0, 3), "");
}

}  // namespace
