// The integration report without a display: its columns by run kind and run mode, its cells, its
// rows over the four channels and the peak windows, the clipboard text and a missing object.
#include "IntegrationReport.h"

#include "ReportFixtures.h"
#include "ReportNumbers.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using workbench::results::IntegrationReport;
using workbench::results::ReportGrid;

namespace {

// Row 0 of the grid holds the headings; the data starts at row 1.
std::vector<std::string> headings(const ReportGrid& g) {
  std::vector<std::string> out;
  for (int c = 0; c < g.Columns(); ++c) out.push_back(g.Text(0, c));
  return out;
}

// Column 0 of every row: the running numbers, "" for blank rows.
std::vector<std::string> firstColumn(const ReportGrid& g) {
  std::vector<std::string> out;
  for (int r = 1; r < g.Rows(); ++r) out.push_back(g.Text(r, 0));
  return out;
}

// One run kind and the columns it must give. lastColumn is an index, so the grid has one column
// more; the three texts are the headings that change with the run kind.
struct LayoutCase {
  const char* name;
  bool research;
  std::uint8_t runType, calibMethod, calLevel;
  int lastColumn;
  const char *col15, *col16, *col17;
};

TEST(IntegrationReportLayout, ColumnsByRunKindAndRunMode) {
  // The research mode fixes the last column at 32. Otherwise it is 17, or 16 for a GOST-R7
  // calibration, which has one alarm column instead of two. That calibration also takes precedence
  // over level 8, whose Rw headings appear only when the run is no such calibration.
  const LayoutCase cases[] = {
      {"analysis", false, 0, 0, 1, 17, "Used RF", "InitRF Alarm", "CurrRF Alarm"},
      {"default calibration", false, 1, 0, 2, 17, "New RF", "InitRF Alarm", "CurrRF Alarm"},
      {"GOST-R7 calibration", false, 1, 1, 2, 16, "New, mean RF", "mean RF Alarm", ""},
      {"GOST-R7 calibration at level 8", false, 1, 1, 8, 16, "New, mean RF", "mean RF Alarm", ""},
      {"level 8", false, 0, 0, 8, 17, "", "Rw", "Rw Alarm"},
      {"GOST-R7 analysis", false, 0, 1, 1, 17, "Used RF", "InitRF Alarm", "CurrRF Alarm"},
      {"research analysis", true, 0, 0, 1, 32, "Used RF", "InitRF Alarm", "CurrRF Alarm"},
      {"research GOST-R7 calibration", true, 1, 1, 1, 32, "New, mean RF", "mean RF Alarm", ""},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // New sources for each case, so that no run kind is left over from the one before.
    const auto sources = reporttest::FreshSources();
    reporttest::RunKind(sources, c.runType, c.calibMethod, c.calLevel);
    IntegrationReport report(sources, c.research);
    // InitGrid alone sets up the columns and leaves the heading and one empty row; no peak is
    // read.
    report.InitGrid();
    const ReportGrid& g = report.Grid();
    EXPECT_EQ(report.LastColumn(), c.lastColumn);
    ASSERT_EQ(g.Columns(), c.lastColumn + 1);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.Text(0, 15), c.col15);
    EXPECT_EQ(g.Text(0, 16), c.col16);
    // In a grid of 17 columns this reads one past the end. Text answers with an empty string
    // there, the same as for the blank heading that the research layout has in this place.
    EXPECT_EQ(g.Text(0, 17), c.col17);
    EXPECT_EQ(g.FixedRows(), 1);
    // The number, channel, peak number and name stay in place when the grid scrolls sideways.
    EXPECT_EQ(g.FixedColumns(), 4);
  }
}

TEST(IntegrationReportLayout, HeadingsWidthsAndResearchColumns) {
  const auto sources = reporttest::FreshSources();
  IntegrationReport report(sources, true);
  report.InitGrid();
  const std::vector<std::string> expected = {
      "#", "Channel", "Peak #", "Peakname", "ESTD Conc.", "Retention [s]", "PeakRRT [s]", "Area", "Height",
      "Width[s]", "Separ.Code", "Validation", "Pk Start [s]", "Pk End [s]", "Assymetry 5%", "Used RF",
      "InitRF Alarm", "CurrRF Alarm", "Ret Left Window", "Ret Right Window", "Ret Window Shift", "|",
      "BL Start [s]", "BL End [s]", "BL Start [10nV]", "BL End [10nV]", "BL Type", "BL Index", "BL MotherIndex",
      "|", "Channel", "PkWindLeft", "PkWindRight"};
  EXPECT_EQ(headings(report.Grid()), expected);
  // The widths are in twips, in the order of the headings above. The two narrow columns of 500
  // after the first are the "|" separators at 21 and 29.
  const double widths[] = {500,  700,  700,  2800, 1300, 1300, 1300, 1600, 1600, 1500, 1100,
                           1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 1300, 500,
                           1300, 1300, 1300, 1300, 1300, 1300, 1300, 500,  900,  1300, 1300};
  for (int c = 0; c <= 32; ++c) EXPECT_EQ(report.Grid().ColumnWidth(c), widths[c]) << c;
  EXPECT_EQ(report.Grid().Align(0), workbench::results::CellAlign::Centre);
  EXPECT_EQ(report.Grid().Align(1), workbench::results::CellAlign::Left);
}

// The pattern has five decimals and an exponent of at least two digits, with a sign only when it
// is negative. Rounding can move the exponent: 0.9999996 is 9.999996E-01, which rounds up to
// 1.00000E00. Values that are not finite give an empty text.
TEST(IntegrationReportNumbers, ScientificPattern) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{1.23e-4, "1.23000E-04"}, {1500, "1.50000E03"},   {0, "0.00000E00"},
               {-2.5e-12, "-2.50000E-12"}, {1e100, "1.00000E100"}, {0.9999996, "1.00000E00"},
               {std::numeric_limits<double>::quiet_NaN(), ""}, {std::numeric_limits<double>::infinity(), ""}};
  for (const auto& c : cases) EXPECT_EQ(workbench::vocabulary::ScientificNumber(c.value), c.text) << c.value;
  // Set only after the table, whose texts need a decimal point; from here on both number functions
  // must write a comma.
  frametest::UserLocale german("de_DE");
  EXPECT_EQ(workbench::vocabulary::ScientificNumber(1.23e-4), "1,23000E-04");
  EXPECT_EQ(workbench::vocabulary::ReportNumber(2.5, 2), "2,50");
}

TEST(IntegrationReportCells, EveryColumnOfAPeakRow) {
  const auto sources = reporttest::FreshSources();
  reporttest::RunKind(sources, 0, 0, 1);
  // Channel 2 gets one peak, and that peak has a baseline, without which columns 22 to 28 would
  // stay empty.
  reporttest::Peaks(sources, 2, 1, 1);
  CPEKRPeakResult& p = *sources.pekr->Channel(2)->Peak(1);
  p.PeakID(7);
  // The explicit length of 11 keeps the two NULs in the string, which a plain literal would lose.
  // The cell must show the name without them and without the leading blanks.
  p.PeakName(std::string("  Methane\0\0", 11));
  p.ESTD(85.1234567);
  p.Ret(61.007);
  p.PeakRRT(1.23456);
  p.Area(123456.78901);
  p.Height(-0.5);
  p.Width(3.14159);
  p.SeparationCode(2);
  p.Verification(3);
  p.PeakStartTime(55.5);
  p.PeakEndTime(70.25);
  p.Assymetry(1.2);
  p.UsedRF(1.23e-4);
  // A value unlike UsedRF, so the test fails if column 15 of an analysis takes the new factor
  // instead of the used one.
  p.NewRF(9.9);
  p.InitialRFAlarm(true);
  p.CurrentRFAlarm(false);
  p.RetWindowLeft(50);
  p.RetWindowRight(72.346);
  p.RetWindowShift(-1.5);
  p.BaselineStartTime(50.1);
  p.BaselineEndTime(75.2);
  p.BaselineStartValue(12.34567);
  p.BaselineEndValue(-3);
  p.BaselineType(1);
  p.BaselineIndex(4);
  p.BaselineMotherIndex(2);
  IntegrationReport report(sources, true);
  ASSERT_TRUE(report.SetSampleResults());
  // Times have two decimals and most measured values four, so 61.007 reads 61.01 and 1.23456 reads
  // 1.2346. The concentration has six. An alarm that is off leaves its cell empty, and the last
  // four cells are empty because the channel has no peak windows.
  const std::vector<std::string> expected = {
      "1",        "2",        "7",     "Methane", "85.123457", "61.01", "1.2346", "123456.7890", "-0.5000",
      "3.1416",   "VB",       "3",     "55.50",   "70.25",     "1.2000", "1.23000E-04", "Alarm", "",
      "50.00",    "72.35",    "-1.50", "|",       "50.10",     "75.20",  "12.3457",     "-3.0000",
      "Exponential", "4",     "2",     "",        "",          "",       ""};
  ASSERT_EQ(report.Grid().Columns(), 33);
  for (int c = 0; c < 33; ++c) EXPECT_EQ(report.Grid().Text(1, c), expected[static_cast<std::size_t>(c)]) << c;
}

// Separation codes 0 to 3 and baseline types 0 and 1 have texts. A code on either side of its list
// must give an empty cell and must not index past the list.
TEST(IntegrationReportCells, CodesOutsideTheirListsAndValuesThatAreNotFinite) {
  const struct {
    std::int16_t separation, baselineType;
    const char *separationText, *baselineText;
  } cases[] = {{0, 0, "BB", "Straight"}, {1, 1, "BV", "Exponential"}, {3, 0, "VV", "Straight"},
               {4, 2, "", ""},           {-1, -1, "", ""}};
  for (const auto& c : cases) {
    const auto sources = reporttest::FreshSources();
    reporttest::Peaks(sources, 1, 1, 1);
    sources.pekr->Channel(1)->Peak(1)->SeparationCode(c.separation);
    sources.pekr->Channel(1)->Peak(1)->BaselineType(c.baselineType);
    // Neither a NaN nor an infinity may reach the report as text, whatever number format the
    // column uses.
    sources.pekr->Channel(1)->Peak(1)->ESTD(std::numeric_limits<double>::quiet_NaN());
    sources.pekr->Channel(1)->Peak(1)->Area(-std::numeric_limits<double>::infinity());
    IntegrationReport report(sources, true);
    ASSERT_TRUE(report.SetSampleResults());
    EXPECT_EQ(report.Grid().Text(1, 10), c.separationText) << c.separation;
    EXPECT_EQ(report.Grid().Text(1, 26), c.baselineText) << c.baselineType;
    EXPECT_EQ(report.Grid().Text(1, 4), "");
    EXPECT_EQ(report.Grid().Text(1, 7), "");
  }
}

// One run kind and the cells a peak must show in columns 15 to 17, given the same factors and
// alarms each time.
struct RfCase {
  const char* name;
  std::uint8_t runType, calibMethod, calLevel;
  const char *col15, *col16, *col17;
};

TEST(IntegrationReportCells, ResponseFactorColumnsByRunKind) {
  // UsedRF 2e-3, NewRF 3e3, RwFactor 0.9876543; alarms: initial on, current off, Rw on.
  const RfCase cases[] = {
      {"analysis", 0, 0, 1, "2.00000E-03", "Alarm", ""},
      {"default calibration", 1, 0, 1, "3.00000E03", "Alarm", ""},
      {"GOST-R7 calibration", 1, 1, 1, "3.00000E03", "", ""},
      {"level 8", 0, 0, 8, "", "0.98765", "Alarm"},
      {"GOST-R7 calibration at level 8: the mean-RF form", 1, 1, 8, "3.00000E03", "", ""},
  };
  for (const RfCase& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sources = reporttest::FreshSources();
    reporttest::RunKind(sources, c.runType, c.calibMethod, c.calLevel);
    reporttest::Peaks(sources, 1, 1);
    // The three factors differ and the alarms are not all alike, so each cell tells which field it
    // was taken from. The Rw factor is written with five fixed decimals, 0.98765, and not in the
    // scientific pattern.
    CPEKRPeakResult& p = *sources.pekr->Channel(1)->Peak(1);
    p.UsedRF(2e-3);
    p.NewRF(3e3);
    p.RwFactor(0.9876543);
    p.InitialRFAlarm(true);
    p.CurrentRFAlarm(false);
    p.RwAlarm(true);
    IntegrationReport report(sources, false);
    ASSERT_TRUE(report.SetSampleResults());
    EXPECT_EQ(report.Grid().Text(1, 15), c.col15);
    EXPECT_EQ(report.Grid().Text(1, 16), c.col16);
    EXPECT_EQ(report.Grid().Text(1, 17), c.col17);
    // Without the research mode there are at most 18 columns; the mean-RF form has 17, so its
    // column 17 above is read past the end and is empty.
    EXPECT_LE(report.Grid().Columns(), 18);
  }
  // The mean-RF form's alarm is the current one.
  const auto sources = reporttest::FreshSources();
  reporttest::RunKind(sources, 1, 1, 1);
  reporttest::Peaks(sources, 1, 1);
  // The loop had the initial alarm on and the current one off, and the cell stayed empty. Turning
  // on the current one alone is what must fill it.
  sources.pekr->Channel(1)->Peak(1)->CurrentRFAlarm(true);
  IntegrationReport report(sources, false);
  ASSERT_TRUE(report.SetSampleResults());
  EXPECT_EQ(report.Grid().Text(1, 16), "Alarm");
}

// The copy leaves out the last row of the grid, so a report without peaks copies as the heading
// line alone.
TEST(IntegrationReportRows, NoPeaksGiveTheHeadingAndOneEmptyRow) {
  const auto sources = reporttest::FreshSources();
  IntegrationReport report(sources, false);
  ASSERT_TRUE(report.SetSampleResults());
  EXPECT_EQ(report.Grid().Rows(), 2);
  std::string heading;
  for (const std::string& h : headings(report.Grid())) heading += h + "\t";
  EXPECT_EQ(report.CopyText(), heading + "\n");
}

TEST(IntegrationReportRows, ChannelBlocksWithBlankRowsAndRunningNumbers) {
  // Channels 1 to 3 are followed by a blank row if they have peaks; an empty channel adds nothing.
  // The numbers run on over the channels, so channel 3 starts at 3 after two peaks in channel 1.
  // The last "" in each list is the empty row that ends the grid.
  const struct {
    const char* name;
    std::vector<std::int16_t> peaks;  // channels 1-4
    std::vector<std::string> column0;
    std::vector<std::string> channel;
  } cases[] = {
      {"channels 1 and 3", {2, 0, 3, 0}, {"1", "2", "", "3", "4", "5", "", ""}, {"1", "1", "", "3", "3", "3", "", ""}},
      {"channel 4 has no blank row after it", {0, 0, 0, 2}, {"1", "2", ""}, {"4", "4", ""}},
      {"channels 2 and 4", {0, 1, 0, 1}, {"1", "", "2", ""}, {"2", "", "4", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto sources = reporttest::FreshSources();
    // Channels count from 1, the vector from 0.
    for (std::int32_t ch = 1; ch <= 4; ++ch) reporttest::Peaks(sources, ch, c.peaks[static_cast<std::size_t>(ch - 1)]);
    IntegrationReport report(sources, false);
    ASSERT_TRUE(report.SetSampleResults());
    EXPECT_EQ(firstColumn(report.Grid()), c.column0);
    std::vector<std::string> channels;
    for (int r = 1; r < report.Grid().Rows(); ++r) channels.push_back(report.Grid().Text(r, 1));
    EXPECT_EQ(channels, c.channel);
  }
}

TEST(IntegrationReportRows, ResearchBaselineColumnsOnlyForPeaksWithABaseline) {
  const auto sources = reporttest::FreshSources();
  reporttest::Peaks(sources, 1, 3, 2);
  // The third peak gets a start time too, although only two baselines exist. Its blank cells show
  // that the number of baselines decides, not the values in the peak.
  for (std::int32_t i = 1; i <= 3; ++i) sources.pekr->Channel(1)->Peak(i)->BaselineStartTime(i);
  IntegrationReport report(sources, true);
  ASSERT_TRUE(report.SetSampleResults());
  const ReportGrid& g = report.Grid();
  EXPECT_EQ(g.Text(2, 22), "2.00");
  EXPECT_EQ(g.Text(2, 26), "Straight");
  for (int c = 22; c <= 28; ++c) EXPECT_EQ(g.Text(3, c), "") << c;
  // The separator belongs to the peak row and stays even when the baseline cells beside it are
  // empty. The second one comes with a peak window, and there is none here.
  EXPECT_EQ(g.Text(3, 21), "|");
  EXPECT_EQ(g.Text(3, 29), "");
}

TEST(IntegrationReportRows, PeakWindowsBesideThePeaks) {
  const auto sources = reporttest::FreshSources();
  reporttest::Peaks(sources, 1, 6);
  reporttest::Windows(sources, 1, 2);
  reporttest::Windows(sources, 3, 1);
  IntegrationReport report(sources, true);
  ASSERT_TRUE(report.SetSampleResults());
  const ReportGrid& g = report.Grid();
  // The windows are listed from row 1 on, independent of the peaks in the same rows. After each
  // channel one row stays free even if the channel has no windows: channel 1 fills rows 1 and 2,
  // row 3 follows it, row 4 stands for channel 2, and channel 3 comes on row 5. The fixture's left
  // edges are ten times the channel plus the window's number.
  const std::vector<std::vector<std::string>> expected = {
      {"|", "1", "11.00", "11.50"}, {"|", "1", "12.00", "12.50"}, {"", "", "", ""},
      {"", "", "", ""},             {"|", "3", "31.00", "31.50"}, {"", "", "", ""}};
  for (int r = 1; r <= 6; ++r) {
    std::vector<std::string> cells;
    for (int c = 29; c <= 32; ++c) cells.push_back(g.Text(r, c));
    EXPECT_EQ(cells, expected[static_cast<std::size_t>(r - 1)]) << "row " << r;
  }
  EXPECT_EQ(g.Text(5, 0), "5");  // the peak rows are there too
  // Outside the research run mode no window is listed.
  IntegrationReport plain(sources, false);
  ASSERT_TRUE(plain.SetSampleResults());
  EXPECT_EQ(plain.Grid().Rows(), 9);  // heading, 6 peaks, the blank row, the empty last row
}

// One peak alone needs four rows: heading, peak, blank and the empty last row. The third window
// falls on that last row, so the grid has to grow by one; otherwise CopyText, which drops the last
// row, would lose the window.
TEST(IntegrationReportRows, WindowsPastThePeaksKeepAnEmptyRowBelowAndAreCopied) {
  const auto sources = reporttest::FreshSources();
  reporttest::Peaks(sources, 1, 1);
  reporttest::Windows(sources, 1, 3);
  IntegrationReport report(sources, true);
  ASSERT_TRUE(report.SetSampleResults());
  const ReportGrid& g = report.Grid();
  ASSERT_EQ(g.Rows(), 5);  // heading, windows on rows 1-3, an empty last row
  for (int c = 0; c < g.Columns(); ++c) EXPECT_EQ(g.Text(4, c), "") << c;
  const std::string copy = report.CopyText();
  EXPECT_NE(copy.find("13.00\t13.50\t\n"), std::string::npos) << copy;
}

TEST(IntegrationReportClipboard, RowsButTheLastWithATabAfterEveryCell) {
  const auto sources = reporttest::FreshSources();
  reporttest::Peaks(sources, 1, 1);
  reporttest::Peaks(sources, 2, 1);
  IntegrationReport report(sources, false);
  ASSERT_TRUE(report.SetSampleResults());
  const std::string copy = report.CopyText();
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Each step starts after the LF just found, so the start reaches the end of the text only if the
  // text ends with LF.
  for (std::size_t lf; (lf = copy.find('\n', start)) != std::string::npos; start = lf + 1)
    lines.push_back(copy.substr(start, lf - start));
  EXPECT_EQ(start, copy.size());  // ends with LF
  EXPECT_EQ(copy.find('\r'), std::string::npos);
  ASSERT_EQ(lines.size(), 5u);  // heading, peak, blank, peak, blank; not the empty last row
  // A blank row still has its 18 cells, each followed by a tab, so pasted rows keep their columns.
  EXPECT_EQ(lines[2], std::string(18, '\t'));
  EXPECT_EQ(lines[4], std::string(18, '\t'));
  EXPECT_EQ(lines[1].substr(0, 6), "1\t1\t10");
  for (const std::string& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 18) << line;
}

TEST(IntegrationReportFailure, AMissingObjectEndsTheFillAtThatRow) {
  const auto sources = reporttest::FreshSources();
  reporttest::Peaks(sources, 1, 2);
  reporttest::Peaks(sources, 2, 100);
  // Only the count is raised, so the loop over channel 2 asks for one peak more than there are
  // objects.
  sources.pekr->Channel(2)->PeaksDetected(101);  // peak 101 has no object
  reporttest::Peaks(sources, 3, 1);
  std::vector<std::string> errors;
  IntegrationReport report(sources, false, [&errors](const std::string& line) { errors.push_back(line); });
  EXPECT_FALSE(report.SetSampleResults());
  // The fill stops at the first missing object: one message, and channel 3 is not reached although
  // it has a peak.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "frmPEKRReport.SetSampleResults: no result object Channel(2).Peak(101)");
  const ReportGrid& g = report.Grid();
  // That makes 105 rows. The one before the last is peak 100 of channel 2, numbered 2 + 100 = 102.
  EXPECT_EQ(g.Rows(), 1 + 2 + 1 + 100 + 1);  // the rows written stay, with the empty last row
  EXPECT_EQ(g.Text(g.Rows() - 2, 0), "102");
  EXPECT_EQ(g.Text(g.Rows() - 2, 1), "2");

  // Without sample results not even the layout can be chosen; the grid keeps the run mode's.
  auto noSample = reporttest::FreshSources();
  // Only the sample results are taken away; the other sources stay as they were.
  noSample.sample = nullptr;
  IntegrationReport bare(noSample, false, [&errors](const std::string& line) { errors.push_back(line); });
  EXPECT_FALSE(bare.SetSampleResults());
  // The list of errors is shared with the first report, so the new message is its last entry.
  EXPECT_EQ(errors.back(), "frmPEKRReport.SetSampleResults: no result object DAppRslt");
  EXPECT_EQ(bare.Grid().Columns(), 18);
}

TEST(IntegrationReportFailure, AMissingWindowRowEndsTheWindows) {
  const auto sources = reporttest::FreshSources();
  reporttest::Windows(sources, 1, 30);
  // The table claims 31 windows but has rows for 30.
  sources.peakTable->Channel(1)->TotalPeakWindows(31);
  std::vector<std::string> errors;
  IntegrationReport report(sources, true, [&errors](const std::string& line) { errors.push_back(line); });
  EXPECT_FALSE(report.SetSampleResults());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "frmPEKRReport.SetSampleResults: no result object Channel(1).Tbl(31)");
  // The windows written before the gap stay in the grid: the 30th has its left edge at 10 + 30 =
  // 40.00.
  EXPECT_EQ(report.Grid().Text(30, 31), "40.00");
}

}  // namespace
