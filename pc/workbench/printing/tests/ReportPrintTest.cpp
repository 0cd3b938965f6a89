// The run reports' printouts on a recording surface: the integration report's columns, numbering,
// channel gaps, response-factor column and page breaks; the application report's heading row.
#include "MethodPrintKit.h"
#include "RecordingSurface.h"
#include "ReportPrint.h"

#include "AnyApp.h"
#include "AppSettingRecords.h"
#include "Calibration.h"
#include "EMResults.h"
#include "IntegrationEvents.h"
#include "StatusRecords.h"
#include "ConfigRecords.h"
#include "EMResults.h"
#include "IInstrument.h"
#include "PEKRResults.h"
#include "PrintServices.h"
#include "SampleResults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace workbench;
using namespace workbench::printing;
using printtest::Drawn;
using printtest::PagedSurface;

// Firmware value that the test cases use where the "Weight %" column is expected; the cases with
// 3.2 expect no such column, so it has to stay on the newer side of the report's firmware check.
constexpr double kFirmwareWithWeight = 3.3029795;

// The kit base supplies root and frameParts, and base classes are constructed before members, so
// both are ready when the member initialisers run. Tests change the records behind root first,
// then print, then read back what the surface recorded.
struct ReportPrintFixture : ::testing::Test, methodprinttest::MethodPrintKit {
  PagedSurface surface;
  // Declaration order matters from here on: frame is built on surface, and print on frame. Moving
  // either above what it uses would hand it an object that is not constructed yet.
  PrintFrame frame{frameParts(surface)};
  std::vector<std::string> errors;
  // The third argument receives error lines. Collecting them lets a test assert that a failing
  // printout reports exactly one line; printouts built with nullptr in that place run without such
  // a receiver.
  ReportPrint print{{frame, *root, [this](const std::string& line) { errors.push_back(line); }}};

  // Channel and peak numbers are both 1-based here, unlike the application peaks, which count from
  // 0.
  CPEKRPeakResult& peak(int ch, int i) { return *root->DPEKRrslt()->Channel(ch)->Peak(i); }
  // Stores the peak count of one channel and gives its peaks recognisable identities: peaks(3, 2)
  // yields IDs 301 and 302, named C3P1 and C3P2. Other channels keep their counts, and a repeated
  // call overwrites the count and names, so tests that loop over counts can share one root.
  void peaks(int ch, int count) {
    root->DPEKRrslt()->Channel(ch)->PeaksDetected(static_cast<std::int16_t>(count));
    // The second bound keeps the writes inside the channel's peak objects even if the stored count
    // is larger than kPeaks.
    for (int i = 1; i <= count && i <= CChannelPEKRResults::kPeaks; ++i) {
      peak(ch, i).PeakID(static_cast<std::int16_t>(ch * 100 + i));
      peak(ch, i).PeakName("C" + std::to_string(ch) + "P" + std::to_string(i));
    }
  }
  // Run type and calibration level together choose the response-factor column, and the number of
  // levels refines that choice in the application report. Leaving out the last argument means a
  // one-level calibration.
  void run(std::uint8_t type, std::uint8_t level, std::int16_t levels = 1) {
    root->DAppRslt()->RunType(type);
    root->DAppRslt()->CalLevel(level);
    root->DAppRslt()->TotalCalibLevels(levels);
  }
  // Compares whole texts in drawing order and gives the index of the first match at or after from.
  // A row number such as "1" is found before an equal text in a later cell because a row's number
  // is drawn first. npos means the text was not drawn.
  std::size_t find(const std::string& text, std::size_t from = 0) const {
    for (std::size_t i = from; i < surface.drawn.size(); ++i)
      if (surface.drawn[i].text == text) return i;
    return std::string::npos;
  }
  // The 18 cells (by column start) of the first row whose first cell is `first`; "" where nothing
  // was drawn.
  std::vector<std::string> row(const std::string& first) const;
};

// Widths in mm of the 18 integration report columns, left to right. They add up to 266.8, so with
// the 10 mm left margin the last column ends at 276.8.
const double kWidths[] = {8, 8.8, 8.8, 32, 15, 10.1, 15.5, 23, 23, 10, 12.9, 13.1, 13.8, 13.8, 13.2, 15.8, 16, 14};

// Column k starts at 10 mm + the widths of the columns before it.
std::vector<double> ColumnStarts() {
  // The starts come out as 10, 18, 26.8, 35.6, 67.6 and so on.
  std::vector<double> xs;
  double x = 10;
  for (double w : kWidths) {
    // The stored start is rounded to float, while the running sum stays double, so the rounding of
    // one column does not add up in the next ones. The tests compare within 1e-4 mm.
    xs.push_back(static_cast<float>(x));
    x += w;
  }
  return xs;
}

// Rebuilds a printed row from separate texts: it finds the first cell, then assigns the texts on
// the same line to columns by their x position. When no row starts with the given text the result
// is an empty vector, so a caller that indexes it needs the row to exist.
std::vector<std::string> ReportPrintFixture::row(const std::string& first) const {
  std::vector<std::string> out;
  const std::vector<double> xs = ColumnStarts();
  for (std::size_t at = 0; at < surface.drawn.size(); ++at) {
    const Drawn& d = surface.drawn[at];
    // Size 7 excludes the page header, and the x check excludes the same text in another column,
    // such as a channel number "1" when row 1 is wanted.
    if (d.text != first || d.size != 7 || std::abs(d.x - xs[0]) > 1e-4) continue;
    out.assign(18, "");
    // Cells of a row are drawn one after another at the same y, so the first different y ends the
    // row.
    for (std::size_t i = at; i < surface.drawn.size() && surface.drawn[i].y == d.y; ++i)
      for (std::size_t k = 0; k < 18; ++k)
        if (std::abs(surface.drawn[i].x - xs[k]) < 1e-4) out[k] = surface.drawn[i].text;
    break;
  }
  return out;
}

// No peak counts are set, so the heading row has to be the last thing drawn: its index plus 18
// cells equals the number of recorded texts.
TEST_F(ReportPrintFixture, IntegrationReportWithoutPeaksIsHeaderAndHeadingRow) {
  print.PrintIntegrationReport();
  EXPECT_EQ(surface.orientation, kLandscape);
  ASSERT_EQ(surface.events.back(), "EndDoc");
  const std::size_t hash = find("#");
  ASSERT_NE(hash, std::string::npos);
  const std::vector<std::string> expected = {"#",          "Chan.",       "Peak #",        "Peakname",
                                             "ESTD",       "Ret. [s]",    "PeakRRT[s]",    "Area [x10nV*S]",
                                             "Height [x10nV]", "Width[s]", "Sep.Code",    "Validation",
                                             "Pk Start[s]", "Pk End[s]",  "Asym 5%",       "Used RF",
                                             "InitRF Alarm", "CurrRF Alarm"};
  EXPECT_EQ(row("#"), expected);
  EXPECT_EQ(surface.drawn.size(), hash + 18) << "nothing after the heading row";
  const std::vector<double> xs = ColumnStarts();
  for (std::size_t k = 0; k < 18; ++k) {
    const Drawn& d = surface.drawn[hash + k];
    EXPECT_NEAR(d.x, xs[k], 1e-4) << d.text;
    EXPECT_TRUE(d.bold);
    EXPECT_EQ(d.size, 7);
  }
  // An empty line (10 pt: 5 mm) between the header and the heading row.
  EXPECT_NEAR(surface.drawn[hash].y, frame.HeaderBottom() + 5, 0.6);
}

// Channel 2 has no peaks and must add neither a row nor a gap. The row number runs on across
// channels: five rows for channel 1 make the first peak of channel 3 row 6, although its peak ID
// is 301.
TEST_F(ReportPrintFixture, ChannelsWithPeaksFollowOneEmptyLineApartNumberedOnward) {
  peaks(1, 5);
  peaks(3, 2);
  peak(3, 1).ESTD(1.23456789);
  peak(3, 1).Ret(61.005);
  peak(3, 1).Area(1234.56789);
  peak(3, 1).SeparationCode(2);
  peak(3, 1).Verification(4);
  peak(3, 1).InitialRFAlarm(true);
  // The explicit length of 11 keeps the two trailing NULs, at which a plain conversion from the
  // literal would stop. The cell has to come out without the blanks and the NULs.
  peak(3, 1).PeakName(std::string(" Methane \0\0", 11));
  print.PrintIntegrationReport();
  const std::vector<std::string> first = row("6");
  ASSERT_EQ(first.size(), 18u);
  EXPECT_EQ(first[1], "3");
  EXPECT_EQ(first[2], "301");
  EXPECT_EQ(first[3], "Methane");
  // ESTD is printed with six decimals, so 1.23456789 becomes 1.234568, while the area below has
  // four: 1234.56789 becomes 1234.5679.
  EXPECT_EQ(first[4], "1.234568");
  EXPECT_EQ(first[7], "1234.5679");
  // The separation code is an index into the code names: 2 selects "VB". The other indexes and
  // those out of range have a test of their own.
  EXPECT_EQ(first[10], "VB");
  EXPECT_EQ(first[11], "4");
  EXPECT_EQ(first[16], "True");
  EXPECT_EQ(first[17], "False");
  EXPECT_EQ(row("7")[3], "C3P2");
  const Drawn& five = surface.drawn[find("5")];
  const Drawn& six = surface.drawn[find("6")];
  // A 7 pt line is 3.5 mm high. The distance of 7 mm is therefore row 5 itself plus one empty line
  // of the same size.
  EXPECT_DOUBLE_EQ(six.y - five.y, 2 * 3.5) << "one empty 7 pt line between the channels";
  EXPECT_EQ(six.size, 7);
  EXPECT_FALSE(six.bold);
  // The printout has to put the font size back, since the empty line after a later page header
  // takes its height from the current size.
  EXPECT_EQ(surface.FontSize(), 10) << "rows leave 10 pt";
}

// The gap belongs between two channels that have peaks. Channels 1 and 2 are empty here, so
// channel 3 counts as the first one and its row sits a single 3.5 mm line below the headings.
TEST_F(ReportPrintFixture, TheFirstChannelWithPeaksFollowsTheHeadingsDirectly) {
  peaks(3, 1);
  print.PrintIntegrationReport();
  const Drawn& hash = surface.drawn[find("#")];
  const Drawn& first = surface.drawn[find("1")];
  EXPECT_EQ(first.x, hash.x);
  EXPECT_DOUBLE_EQ(first.y - hash.y, 3.5) << "no empty line before the first channel's rows";
  EXPECT_EQ(row("1")[1], "3");
}

// For run type 1, level 8 selects Rw and level 3 selects the new factor; the other run types show
// the used factor. The case {0, 8} proves that level 8 alone is not enough. Heading and value must
// switch together, so both are checked.
TEST_F(ReportPrintFixture, ResponseFactorColumnFollowsRunTypeAndLevel) {
  struct Case {
    std::uint8_t type, level;
    const char *heading, *value;
  } cases[] = {
      {1, 8, "Rw", "0.123457"},
      {1, 3, "New RF", "1.23457E-05"},
      {0, 8, "Used RF", "2.50000E03"},
      {2, 1, "Used RF", "2.50000E03"},
  };
  for (const Case& c : cases) {
    // A new surface, frame and printout per case keep the texts of earlier cases out of the index
    // arithmetic below, while the records in root are shared and set again.
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr}};
    peaks(1, 1);
    peak(1, 1).RwFactor(0.1234567);
    peak(1, 1).NewRF(1.234567e-5);
    peak(1, 1).UsedRF(2500);
    run(c.type, c.level);
    p.PrintIntegrationReport();
    std::vector<std::string> texts = s.texts();
    // If "#" is missing, hash equals the number of texts, and the size check that follows fails
    // before anything is indexed.
    const auto hash = std::find(texts.begin(), texts.end(), "#") - texts.begin();
    ASSERT_GE(texts.size(), static_cast<std::size_t>(hash + 36)) << int(c.type);
    // Column 15, counted from 0, is the response factor. Adding another 18 moves from the heading
    // row to the same column of the first data row.
    EXPECT_EQ(texts[hash + 15], c.heading) << int(c.type) << " " << int(c.level);
    EXPECT_EQ(texts[hash + 18 + 15], c.value) << int(c.type) << " " << int(c.level);
  }
}

TEST_F(ReportPrintFixture, SeparationCodesOutsideTheTableLeaveTheCellEmpty) {
  // Codes 0 to 3 have names, with 2 covered by the channel test. -1 lies just below the range, 4
  // just above it and 7 further out; these must give an empty cell rather than read past the
  // names.
  const std::pair<std::int16_t, const char*> cases[] = {{0, "BB"}, {1, "BV"}, {3, "VV"}, {-1, ""}, {4, ""}, {7, ""}};
  peaks(1, 6);
  for (int i = 0; i < 6; ++i) peak(1, i + 1).SeparationCode(cases[i].first);
  print.PrintIntegrationReport();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(row(std::to_string(i + 1))[10], cases[i].second) << cases[i].first;
}

// The first text drawn on page `page` (1-based) after the page's header, i.e. the first 7 pt text.
std::size_t FirstTableText(const PagedSurface& s, std::size_t page) {
  // pageStarts holds, for each page, the index in drawn of its first text, hence page - 1. The
  // search runs to the end of the recording, so for a page without 7 pt text it returns one from a
  // later page.
  for (std::size_t i = s.pageStarts[page - 1]; i < s.drawn.size(); ++i)
    if (s.drawn[i].size == 7) return i;
  return std::string::npos;
}

TEST_F(ReportPrintFixture, PageFullAfterAPeakRowRepeatsTheHeadingRow) {
  // One hundred peaks fill the channel completely and give at least three pages, so that the loop
  // below sees more than one break.
  peaks(1, 100);
  print.PrintIntegrationReport();
  ASSERT_GE(surface.pageStarts.size(), 3u);
  // Starting at 0 and comparing strictly makes the first row number of each new page larger than
  // that of the page before it.
  std::size_t lastNumber = 0;
  for (std::size_t page = 2; page <= surface.pageStarts.size(); ++page) {
    const std::size_t at = FirstTableText(surface, page);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(surface.drawn[at].text, "#") << "page " << page;
    EXPECT_TRUE(surface.drawn[at].bold);
    EXPECT_NEAR(surface.drawn[at].y, frame.HeaderBottom() + 5, 0.6) << "header, an empty line, the headings";
    // The heading row consists of 18 texts, so this is the number cell of the first peak row below
    // it.
    const Drawn& next = surface.drawn[at + 18];
    EXPECT_FALSE(next.bold);
    EXPECT_EQ(next.size, 7);
    EXPECT_GT(std::stoul(next.text), lastNumber);
    lastNumber = std::stoul(next.text);
    // The row before the break is the one just before this page's first row.
    EXPECT_EQ(surface.drawn[surface.pageStarts[page - 1] - 18].text, std::to_string(lastNumber - 1)) << "page " << page;
  }
  for (const Drawn& d : surface.drawn)
    EXPECT_LE(d.y, frame.PageLimit() + 3.5) << d.text;
}

// A break caused by the empty line between channels differs from one after a peak row: the new
// page continues without headings. The count that triggers it depends on the page geometry, so it
// is searched for instead of written down.
TEST_F(ReportPrintFixture, PageFullAfterTheChannelGapGetsOneEmptyLineAndNoHeadings) {
  // Find the count on channel 1 whose channel gap fills the page exactly.
  int found = 0;
  for (int n = 1; n <= CChannelPEKRResults::kPeaks && !found; ++n) {
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr}};
    peaks(1, n);
    peaks(2, 2);
    p.PrintIntegrationReport();
    // Counts that leave everything on one page, or need more than two, cannot show this break at
    // the end of page 1.
    if (s.pageStarts.size() != 2) continue;
    const std::size_t at = FirstTableText(s, 2);
    // A leading "#" means that the page filled up after a peak row, which is the other kind of
    // break.
    if (at == std::string::npos || s.drawn[at].text == "#") continue;
    found = n;
    // With n rows on channel 1, the new page has to open with row n + 1.
    EXPECT_EQ(s.drawn[at].text, std::to_string(n + 1));
    EXPECT_EQ(s.drawn[at + 1].text, "2") << "channel 2's first peak";
    EXPECT_EQ(s.drawn[at].size, 7);
    EXPECT_FALSE(s.drawn[at].bold);
    // The header leaves 10 pt: one empty line of 5 mm below it.
    EXPECT_NEAR(s.drawn[at].y, f.HeaderBottom() + 5, 0.6);
    // Empty lines leave no text in the recording, so the 18 texts before the page start are still
    // row n, although the gap came after it.
    EXPECT_EQ(s.drawn[s.pageStarts[1] - 18].text, std::to_string(n)) << "the last row of page 1";
  }
  // Without this check the test would pass without having compared anything if no count met the
  // conditions in the loop.
  EXPECT_GT(found, 0) << "no count fills the page at the channel gap";
}

TEST_F(ReportPrintFixture, MalformedPeakCountEndsTheDocumentWithOneErrorLine) {
  peaks(1, 2);
  // The count is one more than the channel has peaks. The printout therefore gets through the
  // existing ones and fails when it asks for Peak(101).
  root->DPEKRrslt()->Channel(1)->PeaksDetected(CChannelPEKRResults::kPeaks + 1);
  peaks(2, 1);
  print.PrintIntegrationReport();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Channel(1).Peak(101)"), std::string::npos) << errors[0];
  EXPECT_EQ(surface.events.back(), "EndDoc");
  // A printout that fails halfway still has to close the document it opened, and do so once.
  EXPECT_EQ(std::count(surface.events.begin(), surface.events.end(), "EndDoc"), 1);
  EXPECT_EQ(row("2")[3], "C1P2") << "the rows before it are printed";
  EXPECT_EQ(find("C2P1"), std::string::npos) << "nothing after it";
}

// Here the absence of EndDoc is what matters: the refusal comes before a document is begun, in
// contrast to the malformed peak count, where a started document is still closed.
TEST_F(ReportPrintFixture, RefusedPaperPrintsNothing) {
  surface.paper = 8;  // A3
  peaks(1, 3);
  print.PrintIntegrationReport();
  EXPECT_TRUE(surface.drawn.empty());
  EXPECT_EQ(std::count(surface.events.begin(), surface.events.end(), "EndDoc"), 0);
}

// ---- Application report heading row ---------------------------------------------------------

TEST_F(ReportPrintFixture, AppReportHeadingRowStepsByRunAndEnergyMethod) {
  struct Case {
    const char* name;
    std::uint8_t type, level;
    std::int16_t levels;
    bool calibCheck;
    double firmware;
    std::uint8_t calc;
    std::vector<std::pair<std::string, double>> tail;  // from the response-factor group on
  } cases[] = {
      {"level 8 with weight", 1, 8, 1, false, kFirmwareWithWeight, 1, {{"Rw", 150.164}, {"Weight %", 150.164}}},
      {"analysis GPA", 0, 0, 1, false, kFirmwareWithWeight, 2,
       {{"RF", 150.164}, {"Weight %", 189.164}, {"GPM", 203.164}}},
      {"analysis ASTM", 0, 0, 1, false, kFirmwareWithWeight, 3,
       {{"RF", 150.164}, {"Weight %", 189.164}, {"GPM", 203.164}}},
      {"analysis ISO, no GPM", 0, 0, 1, false, kFirmwareWithWeight, 1, {{"RF", 150.164}, {"Weight %", 189.164}}},
      {"analysis two levels, old firmware", 0, 0, 2, false, 3.2, 2, {{"Rw", 150.164}}},
      {"calibration one level checked", 1, 3, 1, true, 3.2, 2,
       {{"New RF", 150.164}, {"RF% to Last RF (Last RF)", 171.164}, {"RF% to Init.RF (Init.RF)", 210.164}}},
      {"calibration one level unchecked", 1, 3, 1, false, 3.2, 2, {{"New RF", 150.164}}},
      {"calibration two levels checked", 1, 3, 2, true, kFirmwareWithWeight, 1,
       {{"New RF (lin.coef)", 150.164}, {"Weight %", 171.164}}},
  };
  const std::vector<std::pair<std::string, double>> fixed = {
      {"#", 10},          {"Chan.", 18.818},    {"Peakname", 31.164}, {"ESTD [%]", 56.164},
      {"Norm. [%]", 74.164}, {"Ret. [s]", 92.164}, {"Area", 111.164},    {"Height", 130.164}};
  for (const Case& c : cases) {
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr}};
    run(c.type, c.level, c.levels);
    root->DMethCalib()->CalibCheck(c.calibCheck);
    root->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    root->DAppEmRslt()->CalcMethod(c.calc);
    // Sets a known size before the call, so that the check for 10 pt at the end shows the heading
    // row restoring the font.
    s.FontSize(10);
    // The argument is the y position at which the heading part starts. An empty 7 pt line takes
    // 3.5 mm, so the texts sit at 83.5, and after the row itself the position is 87.
    p.PrintAppReportPeakHeader(80);
    std::vector<std::pair<std::string, double>> expected = fixed;
    expected.insert(expected.end(), c.tail.begin(), c.tail.end());
    std::vector<std::pair<std::string, double>> got;
    for (const Drawn& d : s.drawn)
      if (!d.text.empty()) got.emplace_back(d.text, d.x);
    ASSERT_EQ(got.size(), expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, expected[i].first) << c.name;
      EXPECT_NEAR(got[i].second, expected[i].second, 1e-3) << c.name << ": " << got[i].first;
    }
    for (const Drawn& d : s.drawn) {
      if (d.text.empty()) continue;
      EXPECT_TRUE(d.bold) << c.name;
      EXPECT_EQ(d.size, 7) << c.name;
      EXPECT_DOUBLE_EQ(d.y, 80 + 3.5) << c.name << ": an empty 7 pt line first";
    }
    EXPECT_FALSE(s.FontBold());
    EXPECT_EQ(s.FontSize(), 10);
    EXPECT_DOUBLE_EQ(s.CurrentY(), 80 + 7) << c.name;
  }
}

// The print command reaches the printout in place of the page naming the call.
TEST_F(ReportPrintFixture, PrintServicesHandBothReportsToThePrintouts) {
  struct NoPages : PagePrinter {
    int pages = 0;
    // Counts the calls and reports success, so a report that took the page route would still
    // return true and could be told apart by the counter alone.
    bool PrintPage(const std::optional<PrinterChoice>&, const std::string&) override { return ++pages > 0; }
  } pages;
  PrintServices printing([] { return std::nullopt; }, pages);
  // Registering the callback is what routes the command to the printout. The call is still logged
  // under its PrintReports name.
  printing.IntegrationReport([this] {
    print.PrintIntegrationReport();
    return true;
  });
  EXPECT_TRUE(printing.PrintIntegrationReport());
  EXPECT_EQ(pages.pages, 0);
  EXPECT_EQ(printing.Calls(), std::vector<std::string>{"PrintReports.PrintIntegrationReport"});
  EXPECT_NE(find("Peakname"), std::string::npos);
  EXPECT_EQ(surface.events.back(), "EndDoc");
  printing.ApplicationReport([this] {
    print.PrintApplicationReport();
    return true;
  });
  // Removes the integration report's texts, so that the search for "ENERGY" looks at the second
  // report by itself.
  surface.drawn.clear();
  EXPECT_TRUE(printing.PrintApplicationReport());
  EXPECT_EQ(pages.pages, 0);
  EXPECT_EQ(printing.Calls().back(), "PrintReports.PrintApplicationReport");
  EXPECT_NE(find("ENERGY"), std::string::npos);
}

// ---- Application report lines and blocks --------------------------------------------------------

TEST_F(ReportPrintFixture, ReportLinesPlaceTheirCellsByLayoutAndSectionStart) {
  // Printer setup and page header come first because the report lines are placed relative to the
  // bottom of the header. The reset then starts the lowest-line tracking afresh.
  frame.SetupPrinter(kLandscape);
  frame.PrintPageHeader(pdkApplicationReport, 1);
  print.ResetReportLowestLine();
  print.PrintReportLine("SAMPLE", "", "", 0, true);
  print.PrintReportLine("Run Number", "", "42", 0, false);
  print.PrintReportLine("ENERGY", "", "", 1, true);
  // Column 1 is the right half of the page. Its label is followed by a unit cell and up to three
  // value cells; the two values after the bold flag are optional.
  print.PrintReportLine("Wobbe", "[MJ/m3]", "50.1", 1, false, "49.2", "48.3");
  // The first line of either column lies 3 mm below the header, and lines are 4 mm apart. ENERGY
  // therefore returns to the height of SAMPLE even though the left column has already moved down.
  const double top = frame.HeaderBottom() + 3;
  struct Expect {
    const char* text;
    double x, y;
    bool bold;
  } expected[] = {
      {"SAMPLE", 10, top, true},          {"Run Number", 10, top + 4, false}, {"42", 45.746, top + 4, false},
      {"ENERGY", 99.946, top, true},      {"Wobbe", 99.946, top + 4, false},  {"[MJ/m3]", 150.51, top + 4, false},
      {"50.1", 172.256, top + 4, false},  {"49.2", 207.529, top + 4, false},  {"48.3", 242.802, top + 4, false},
  };
  for (const Expect& e : expected) {
    const std::size_t at = find(e.text);
    ASSERT_NE(at, std::string::npos) << e.text;
    const Drawn& d = surface.drawn[at];
    EXPECT_NEAR(d.x, e.x, 1e-3) << e.text;
    EXPECT_NEAR(d.y, e.y, 1e-3) << e.text;
    EXPECT_EQ(d.bold, e.bold) << e.text;
    EXPECT_EQ(d.size, 8) << e.text;
  }
  // Two lines of 4 mm were printed in each column, so the lowest line is top + 8, rounded to a
  // whole millimetre.
  EXPECT_EQ(print.ReportLowestLine(), static_cast<std::int32_t>(std::lround(top + 8)));
}

TEST_F(ReportPrintFixture, LowestLineFollowsEachPrintoutsOwnLines) {
  frame.SetupPrinter(kLandscape);
  frame.PrintPageHeader(pdkApplicationReport, 1);
  print.ResetReportLowestLine();
  print.PrintReportLine("SAMPLE", "", "", 0, true);
  for (int i = 0; i < 10; ++i) print.PrintReportLine("line", "", "", 0, false);
  // Eleven lines of 4 mm put this at about 44 mm below the first line.
  const std::int32_t longer = print.ReportLowestLine();
  // The right column starting again at the top leaves the lowest line where the left one ended.
  print.PrintReportLine("ENERGY", "", "", 1, true);
  EXPECT_EQ(print.ReportLowestLine(), longer);
  // The lowest line is a maximum over the printout. Without the reset, the second printout, with
  // its two lines, would still report the end of the eleven-line one.
  print.ResetReportLowestLine();
  print.PrintReportLine("SAMPLE", "", "", 0, true);
  print.PrintReportLine("line", "", "", 0, false);
  EXPECT_EQ(print.ReportLowestLine(), static_cast<std::int32_t>(std::lround(frame.HeaderBottom() + 3 + 8)));
  EXPECT_LT(print.ReportLowestLine(), longer);
}

// The labels of the left column, in order, and the value printed beside each.
std::vector<std::pair<std::string, std::string>> LeftLines(const printtest::RecordingSurface& s) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const Drawn& d : s.drawn) {
    if (std::abs(d.x - 10) < 1e-3) {
      out.emplace_back(d.text, "");
    } else if (std::abs(d.x - 45.746) < 1e-3 && !out.empty() && !d.text.empty()) {
      out.back().second = d.text;
    }
  }
  return out;
}

std::vector<std::string> Labels(const std::vector<std::pair<std::string, std::string>>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l.first);
  return out;
}

// The block begins with five fixed lines. Run type 1 adds the two calibration lines, while an
// analysis adds the stream number if a sampler is configured. The seven closing lines are dropped
// when the application is switched off. Method and status texts depend on the firmware as well.
TEST_F(ReportPrintFixture, SampleBlockLinesFollowRunTypeSamplerAndApplicationSwitch) {
  const std::vector<std::string> head = {"SAMPLE", "Sampling Time", "Run Number", "Run Type", "Calibration Level"};
  const std::vector<std::string> calib = {"Calibration method", "Calibration status"};
  const std::vector<std::string> tail = {"Sum ESTD",    "Sum Estimates ", "Sum Areas ",      "Total Peaks",
                                         "Is Startup Run", "Unknown Peaks", "Current Stream #"};
  struct Case {
    const char* name;
    std::uint8_t runType, calibMethod, calibStatus;
    double firmware;
    std::int16_t sampler, calibAlarm;
    bool disabled;
    bool calibrationLines, stream, rest;
    const char *method, *status;
  } cases[] = {
      {"analysis", 0, 0, 0, 3.3, 0, 0, false, false, false, true, "", ""},
      {"analysis with a sampler", 0, 0, 0, 3.3, 1, 0, false, false, true, true, "", ""},
      {"analysis, application off", 0, 0, 0, 3.3, 1, 0, true, false, false, false, "", ""},
      {"calibration, application off", 1, 0, 0, 3.3, 0, 0, true, true, false, false, "Default", "OK"},
      {"default calibration with alarm", 1, 0, 0, 3.3, 0, 1, false, true, false, true, "Default", "Failed"},
      {"GOST in progress", 1, 1, 2, 3.3, 0, 1, false, true, false, true, "GOST-R7", "Calibration in progress"},
      {"GOST unknown status", 1, 1, 9, 3.3, 0, 0, false, true, false, true, "GOST-R7", "?"},
      {"GOST on old firmware", 1, 1, 2, 2.0, 0, 0, false, true, false, true, "Default", "OK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr}};
    run(c.runType, 3);
    root->DAppRslt()->CalibrationMethod(c.calibMethod);
    root->DAppRslt()->CalibrationStatus(c.calibStatus);
    root->DAppRslt()->AnalysisCounter(4711);
    root->DAppRslt()->Stream(3);
    // Day 7 and month 3 differ, so swapped fields would show in the expected time, and the
    // one-digit values check the zero padding.
    root->DAppRslt()->DayOfInjection(7);
    root->DAppRslt()->MonthOfInjection(3);
    root->DAppRslt()->YearOfInjection(2026);
    root->DAppRslt()->HourOfInjection(9);
    root->DAppRslt()->MinuteOfInjection(5);
    root->DAppRslt()->SecondOfInjection(0);
    root->DAppRslt()->SumUnnormConc(99.87654);
    root->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    root->DConfig()->AutoSamplerIndex(c.sampler);
    root->DPEKRrslt()->CalibAlarm(c.calibAlarm);
    root->DMethIntEvents()->AnyAppDisabled(c.disabled);
    f.SetupPrinter(kLandscape);
    f.PrintPageHeader(pdkApplicationReport, 1);
    // Drops the page header, whose texts would otherwise be read as labels of the left column.
    s.drawn.clear();
    // The return value tells the caller whether the rest of the report follows: false when the
    // application is disabled.
    EXPECT_EQ(p.PrintAppReportSampleBlock(), !c.disabled);
    const auto lines = LeftLines(s);
    std::vector<std::string> expected = head;
    if (c.calibrationLines) expected.insert(expected.end(), calib.begin(), calib.end());
    if (c.stream) expected.push_back("Stream Number");
    if (c.rest) expected.insert(expected.end(), tail.begin(), tail.end());
    EXPECT_EQ(Labels(lines), expected);
    EXPECT_EQ(lines[1].second, "07/03/2026 09:05:00");  // the report window's form
    EXPECT_EQ(lines[2].second, "4711");
    if (c.calibrationLines) {
      // The head takes indexes 0 to 4, so the first optional line is at 5. The stream number is
      // checked at the same index because no case has both it and the calibration lines.
      EXPECT_EQ(lines[5].second, c.method);
      EXPECT_EQ(lines[6].second, c.status);
    }
    if (c.stream) {
      EXPECT_EQ(lines[5].second, "3");
    }
    if (c.rest) {
      // The closing part has seven lines, so this index is its first one, Sum ESTD; 99.87654 is
      // shown as 99.8765.
      EXPECT_EQ(lines[expected.size() - 7].second, "99.8765");
    }
  }
}

TEST_F(ReportPrintFixture, ConditionsFollowTheCalculationMethodAndInputsTheConfiguration) {
  // The degree sign as two UTF-8 bytes, kept in a separate string because the letters after it are
  // C and F. Both are hexadecimal digits and would be taken into the escape if they followed it
  // directly in one literal.
  const std::string deg = "\xC2\xB0";
  struct Case {
    std::uint8_t method;
    std::int16_t analog, digital;
    std::vector<std::string> conditions;
    // Method 7 extends the two lines of method 1, and method 2 has a set of its own. Methods 0, 4
    // and 8 leave the CONDITIONS heading without lines. The configured counts decide how many
    // analog and digital inputs are listed around the two fixed environment lines.
    std::vector<std::string> inputs;
  } cases[] = {
      {1, 2, 1, {"Reference temperature [K]", "Compressibility air [-]"},
       {"Sampling Analog #1 ", "Sampling Analog #2 ", "Cabinet Temperature [" + deg + "C]", "Ambient Pressure [kPa]",
        "Digital in #1 "}},
      {7, 0, 0, {"Reference temperature [K]", "Compressibility air [-]", "Combustion T [K]", "Saturated Water Constant [%]"},
       {"Cabinet Temperature [" + deg + "C]", "Ambient Pressure [kPa]"}},
      {2, 0, 2, {"Base pressure [psia]", "Base temperarure [" + deg + "F]", "Reference pressure [psia]"},
       {"Cabinet Temperature [" + deg + "C]", "Ambient Pressure [kPa]", "Digital in #1 ", "Digital in #2 "}},
      {0, 0, 0, {}, {"Cabinet Temperature [" + deg + "C]", "Ambient Pressure [kPa]"}},
      {4, 0, 0, {}, {"Cabinet Temperature [" + deg + "C]", "Ambient Pressure [kPa]"}},
      {8, 0, 0, {}, {"Cabinet Temperature [" + deg + "C]", "Ambient Pressure [kPa]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.method));
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr}};
    root->DAppEmRslt()->CalcMethod(c.method);
    root->DAppl()->EM()->MethodMode(c.method);  // the uploaded application of the results
    root->DConfig()->MaxAnalogInputs(c.analog);
    root->DConfig()->MaxDigitalInputs(c.digital);
    root->DAppl()->EM()->BaseTemp(59.96);
    root->DAppl()->EM()->Zair(0.999581);
    // The record counts inputs from 0 and the labels from 1, so index 1 appears as "Sampling
    // Analog #2 ". The digital input below follows the same rule: #2 reads 1 and #1 stays 0.
    root->DAppRslt()->AnalogInputAtSampling(1, 12.345678f);
    root->DAppRslt()->DigitalInput(1, true);
    root->DStatus()->CabinetTemp(41);
    root->DAppRslt()->InstrumentSerial(1234);
    root->DAppRslt()->TAGNumber("GC-7");
    p.PrintAppReportConditions();
    const auto lines = LeftLines(s);
    // (Empty lines draw nothing on the recording surface.)
    std::vector<std::string> expected = {"CONDITIONS"};
    expected.insert(expected.end(), c.conditions.begin(), c.conditions.end());
    expected.push_back("ENVIRONMENT");
    expected.insert(expected.end(), c.inputs.begin(), c.inputs.end());
    expected.insert(expected.end(),
                    {"SITE INFO", "Customer ID", "Instrument Name", "Serial Number", "Tag Number", "Cylinder 1 Tag"});
    EXPECT_EQ(Labels(lines), expected);
    const std::pair<std::string, std::string> values[] = {
        {"Base temperarure [" + deg + "F]", "60.0"},
        {"Compressibility air [-]", "0.99958"},
        {"Sampling Analog #2 ", "12.3457"},
        {"Cabinet Temperature [" + deg + "C]", "41"},
        {"Digital in #2 ", "1"},
        {"Digital in #1 ", "0"},
        {"Serial Number", "1234"},
        {"Tag Number", "GC-7                "}};  // as the record holds it, blank-padded
    // A case prints only some of the labels in values, so a value is compared just where its line
    // is present; the label comparison above already covers missing lines.
    for (const auto& l : lines) {
      for (const auto& v : values) {
        if (l.first == v.first) {
          EXPECT_EQ(l.second, v.second) << v.first;
        }
      }
    }
  }
}

// The right column's lines: label, then the texts at the four cell positions ("" where none).
std::vector<std::vector<std::string>> RightLines(const printtest::RecordingSurface& s) {
  const double cells[] = {150.51, 172.256, 207.529, 242.802};
  std::vector<std::vector<std::string>> out;
  for (const Drawn& d : s.drawn) {
    if (std::abs(d.x - 99.946) < 1e-3) {
      out.push_back({d.text, "", "", "", ""});
      continue;
    }
    for (int k = 0; k < 4; ++k)
      if (std::abs(d.x - cells[k]) < 1e-3 && !out.empty()) out.back()[static_cast<std::size_t>(k + 1)] = d.text;
  }
  return out;
}

// The method picks the set of lines, and the unit codes then remove those that cannot be shown in
// the chosen unit. Methods 2 and 3 use the two gpa codes, the ISO and GOST methods use
// CalorieUnits. Only the presence of labels is tested here, not their order.
TEST_F(ReportPrintFixture, EnergyBlockLinesFollowMethodAndUnitCodes) {
  struct Case {
    const char* name;
    std::uint8_t method;
    std::int16_t units, gpaUnits, massUnits;
    std::vector<std::string> present, absent;
  } cases[] = {
      {"ISO 1995, kWh", 1, 2, 5, 10,
       {"Superior Heating Value (Volume Real)", "Wobbe Index (Real )", "Wobbe Index inferior",
        "Superior Heating Value(Mass)", "Inferior Heating Value(Molar)"},
       {"Wobbe Index (Ideal)", "Wobbe Index inferior (Ideal)"}},
      {"ISO 2016", 7, 0, 5, 10, {"Wobbe Index (Real )", "Wobbe Index (Ideal)", "Wobbe Index inferior (Ideal)"}, {}},
      {"GOST 31369", 5, 0, 5, 10, {"Wobbe Index (Real )"}, {"Wobbe Index (Ideal)"}},
      {"ISO 2016, unit 5", 7, 5, 5, 10,
       {"Superior Heating Value(Mass)", "Inferior Heating Value(Mass)", "Superior Heating Value(Molar)",
        "Inferior Heating Value(Molar)", "Molar Mass"},
       {"Superior Heating Value (Volume Real)", "Inferior Heating Value (Volume Ideal)", "Wobbe Index (Real )",
        "Wobbe Index inferior", "Wobbe Index (Ideal)"}},
      {"GPA", 2, 0, 5, 10,
       {"Gross Heating Value(Volume,Real)", "Net Heating Value(Volume,Ideal)", "Gross Heating Value(Mass)",
        "Wobbe Index,Real", "GPM Total,Real"},
       {"Net Heating Value(Mass)", "Gross Heating Value(Molar)", "Net Heating Value(Molar)"}},
      {"ASTM", 3, 0, 9, 11,
       {"Gross Heating Value(Mass)", "Net Heating Value(Mass)", "Gross Heating Value(Molar)",
        "Net Heating Value(Molar)"},
       {}},
      {"ASTM, units outside", 3, 0, 4, 12,
       {"Gross Heating Value(Molar)", "Net Heating Value(Molar)", "Gross Heating Value(MJ/Real m^3)", "Spec.Volume,Real"},
       {"Gross Heating Value(Volume,Real)", "Net Heating Value(Volume,Real)", "Gross Heating Value(Volume,Ideal)",
        "Net Heating Value(Volume,Ideal)", "Gross Heating Value(Mass)", "Net Heating Value(Mass)", "Wobbe Index,Real"}},
      {"GOST 22667", 4, 0, 5, 10, {"Rel.Density", "Hs", "Hi", "Wobbe Sup.", "Wobbe Inf."}, {"Molar Mass"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr}};
    root->DAppEmRslt()->CalcMethod(c.method);
    root->DAppl()->EM()->CalorieUnits(c.units);
    root->DAppl()->EM()->CalorieUnits_gpa(c.gpaUnits);
    root->DAppl()->EM()->CalorieUnits_gpa_mass(c.massUnits);
    p.PrintAppReportEnergyBlock();
    std::vector<std::string> labels;
    for (const auto& l : RightLines(s)) labels.push_back(l[0]);
    ASSERT_GE(labels.size(), 2u);
    EXPECT_EQ(labels[0], "ENERGY");
    EXPECT_EQ(labels[1], "Calc.Method");
    for (const std::string& label : c.present)
      EXPECT_NE(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
    for (const std::string& label : c.absent)
      EXPECT_EQ(std::find(labels.begin(), labels.end(), label), labels.end()) << label;
  }
}

// The results are set once and only method and units vary. Decimals follow the unit: a Wobbe index
// of 14.123456 is printed as 14.12 in MJ/m3, 14.123 in kWh/m3, 14.1 in Btu/ft3 and 14.123456 in
// MMBtu/m3.
TEST_F(ReportPrintFixture, EnergyBlockCellsCarryUnitsAndDecimals) {
  auto em = root->DAppEmRslt();
  auto iso = em->ISO();
  auto btu = em->BTU();
  em->Wobbe(14.123456);
  em->Wobbe_satu(13.98765);
  iso->Hs_r(11.054321);
  iso->Hs_mass(52.5555);
  btu->Hv_act(0.00103456);
  btu->Hv_mass_act(23456.789);
  root->DAppl()->EM()->WaterAmount(0.5);
  root->DAppl()->EM()->SaturatedWaterConstant(1.7449);
  struct Case {
    const char* name;
    std::uint8_t method;
    std::int16_t units, gpaUnits;
    const char* label;
    std::vector<std::string> cells;  // unit and the three value cells
  } cases[] = {
      {"ISO kWh volume", 1, 2, 5, "Superior Heating Value (Volume Real)", {"[kWh/m3]", "11.05", "0.00", ""}},
      {"ISO kWh Wobbe", 1, 2, 5, "Wobbe Index (Real )", {"[kWh/m3]", "14.123", "13.988", ""}},
      {"ISO MJ Wobbe", 1, 0, 5, "Wobbe Index (Real )", {"[MJ/m3]", "14.12", "13.99", ""}},
      {"ISO mass", 7, 4, 5, "Superior Heating Value(Mass)", {"[MJ/kg]", "52.56", "0.00", ""}},
      {"ISO water", 1, 0, 5, "Water Mole.", {"[%]", "--", "1.74", ""}},
      {"GPA water", 2, 0, 5, "Water Mole.", {"[%]", "0.50", "--", "1.74"}},
      {"GPA Btu/ft3", 2, 0, 5, "Gross Heating Value(Volume,Real)", {"[Btu/ft3]", "0.0", "0.0", "0.0"}},
      {"GPA MMBtu/ft3", 2, 0, 7, "Gross Heating Value(Volume,Real)", {"[MMBtu/ft3]", "0.001035", "0.000000", "0.000000"}},
      {"GPA MMBtu/m3 Wobbe", 3, 0, 8, "Wobbe Index,Real", {"[MMBtu/m3]", "14.123456", "0.000000", "13.987650"}},
      {"GPA MJ Wobbe", 2, 0, 9, "Wobbe Index,Real", {"[MJ/m3]", "14.12", "0.00", "13.99"}},
      {"GPA MJ volume", 2, 0, 9, "Gross Heating Value(Volume,Real)", {"[MJ/m3]", "0.0", "0.0", "0.0"}},
      {"GPA Btu/ft3 Wobbe", 2, 0, 5, "Wobbe Index,Real", {"[Btu/ft3]", "14.1", "0.0", "14.0"}},
      {"GPA mass", 2, 0, 5, "Gross Heating Value(Mass)", {"[Btu/lbm]", "23456.8", "0.0", "0.0"}},
      {"GOST 22667", 4, 0, 5, "Hs", {"[MJ/m3]", "11.05432", "", ""}},
      {"none", 0, 0, 5, "Calc.Method", {"", "-", "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr}};
    em->CalcMethod(c.method);
    root->DAppl()->EM()->MethodMode(c.method);
    root->DAppl()->EM()->CalorieUnits(c.units);
    root->DAppl()->EM()->CalorieUnits_gpa(c.gpaUnits);
    root->DAppl()->EM()->CalorieUnits_gpa_mass(10);
    p.PrintAppReportEnergyBlock();
    const auto lines = RightLines(s);
    const auto at = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l[0] == c.label; });
    ASSERT_NE(at, lines.end());
    // Skips the label at index 0 and compares the unit with the three values.
    EXPECT_EQ(std::vector<std::string>(at->begin() + 1, at->end()), c.cells);
  }
  // Without the results' application (control mode before an upload) the saturated water is empty.
  for (const std::uint8_t method : {std::uint8_t{1}, std::uint8_t{2}}) {
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr}};
    em->CalcMethod(method);
    // MethodMode no longer matches the method of the results, and the saturated water constant
    // must then be left out instead of being printed from settings that do not belong to them.
    root->DAppl()->EM()->MethodMode(0);
    p.PrintAppReportEnergyBlock();
    const auto lines = RightLines(s);
    const auto at = std::find_if(lines.begin(), lines.end(), [](const auto& l) { return l[0] == "Water Mole."; });
    ASSERT_NE(at, lines.end());
    // Index 3 is the second value cell, where the ISO layout has its saturated column; index 4 is
    // the third one, used by GPA.
    EXPECT_EQ((*at)[method == 1 ? 3 : 4], "") << int(method);
  }
}

// Every value cell of every energy line from a member of its own: each member carries a value no
// other one has, so a cell printed from its neighbour (dry for saturated, ideal for real, GPA for
// ASTM) fails.
TEST_F(ReportPrintFixture, EnergyBlockPrintsEveryCellFromItsOwnMember) {
  const auto r = root->DAppEmRslt();
  const auto iso = r->ISO();
  const auto btu = r->BTU();
  using Set = std::function<void(double)>;
// Builds a setter for one member. The value is cast to the type its getter returns, so members of
// different numeric types fit in the same list. The object handle is captured by copy, as the
// setters are called later from the loop.
#define MEMBER(object, Member) Set([object](double v) { object->Member(static_cast<decltype(object->Member())>(v)); })
  struct Line {
    const char* label;
    std::int16_t decimals;
    std::vector<Set> cells;
  };
  // The cells are listed in printing order: as analysed, dry, saturated. The two MJ lines have a
  // single value.
  const std::vector<Line> gpa = {
      {"Compressibility Zmix", 4, {MEMBER(r, Compressibility), MEMBER(r, Compressibility_dry), MEMBER(r, Compressibility_satu)}},
      {"Molar Mass", 4, {MEMBER(r, MolarMass), MEMBER(r, MolarMass_dry), MEMBER(r, MolarMass_satu)}},
      {"Relative Density,Ideal", 4, {MEMBER(r, MolarMassRatio), MEMBER(r, MolarMassRatio_dry), MEMBER(r, MolarMassRatio_satu)}},
      {"Relative Density,Real", 4, {MEMBER(btu, SG), MEMBER(btu, SG_dry), MEMBER(btu, SG_wet)}},
      {"Gas Density,Ideal", 4, {MEMBER(btu, Densitylbft3), MEMBER(btu, Density_lbft3_dry), MEMBER(btu, Density_lbft3_wet)}},
      {"Gas Density,Real", 4, {MEMBER(btu, Gas_density_r_act), MEMBER(btu, Gas_density_r_dry), MEMBER(btu, Gas_density_r_wet)}},
      {"Gross Heating Value(Volume,Real)", 1, {MEMBER(btu, Hv_act), MEMBER(btu, Hv_dry), MEMBER(btu, Hv_wet)}},
      {"Net Heating Value(Volume,Real)", 1, {MEMBER(btu, hv_act_net), MEMBER(btu, hv_dry_net), MEMBER(btu, hv_wet_net)}},
      {"Gross Heating Value(Volume,Ideal)", 1, {MEMBER(btu, Hv_i), MEMBER(btu, Hv_i_dry), MEMBER(btu, Hv_i_wet)}},
      {"Net Heating Value(Volume,Ideal)", 1, {MEMBER(btu, hv_i_net), MEMBER(btu, hv_i_dry_net), MEMBER(btu, hv_i_wet_net)}},
      {"Gross Heating Value(Mass)", 1, {MEMBER(btu, Hv_mass_act), MEMBER(btu, Hv_mass_dry), MEMBER(btu, Hv_mass_wet)}},
      {"Gross Heating Value(MJ/Real m^3)", 1, {MEMBER(btu, Hv_act_MJm3)}},
      {"Net Heating Value(MJ/Real m^3)", 1, {MEMBER(btu, hv_act_MJm3_net)}},
      {"Wobbe Index,Real", 1, {MEMBER(r, Wobbe), MEMBER(r, Wobbe_dry), MEMBER(r, Wobbe_satu)}},
      {"Spec.Volume,Real", 4, {MEMBER(btu, SpecVolume), MEMBER(btu, SpecificVolume_dry), MEMBER(btu, SpecificVolume_wet)}},
      {"GPM Total,Real", 3, {MEMBER(btu, gpm_total), MEMBER(btu, Total_gpm_dry), MEMBER(btu, Total_gpm_wet)}},
  };
  std::vector<Line> astm = gpa;
  // Index 11 is the place right after "Gross Heating Value(Mass)", which has index 10. Adding or
  // removing a line above it in gpa means adjusting this number. ASTM prints the GPA lines plus
  // these three.
  astm.insert(astm.begin() + 11, {
      {"Net Heating Value(Mass)", 1, {MEMBER(btu, hv_mass_act_net), MEMBER(btu, hv_mass_dry_net), MEMBER(btu, hv_mass_wet_net)}},
      {"Gross Heating Value(Molar)", 1, {MEMBER(btu, Hv_mol_act), MEMBER(btu, Hv_mol_dry), MEMBER(btu, Hv_mol_wet)}},
      {"Net Heating Value(Molar)", 1, {MEMBER(btu, hv_mol_act_net), MEMBER(btu, hv_mol_dry_net), MEMBER(btu, hv_mol_wet_net)}},
  });
  // ISO lines pair a value with its saturated counterpart; there is no dry column. GOST 31369 is
  // tested with the same list.
  const std::vector<Line> iso1995 = {
      {"Compressibility", 4, {MEMBER(r, Compressibility), MEMBER(r, Compressibility_satu)}},
      {"Molar Mass", 4, {MEMBER(r, MolarMass), MEMBER(r, MolarMass_satu)}},
      {"Relative Density,Ideal", 4, {MEMBER(r, MolarMassRatio), MEMBER(iso, RelDens_i_satu)}},
      {"Relative Density,Real", 4, {MEMBER(iso, RelDens_r), MEMBER(iso, RelDens_r_satu)}},
      {"Gas Density,Ideal", 4, {MEMBER(iso, AbsDens_i), MEMBER(iso, AbsDens_i_satu)}},
      {"Gas Density,Real", 4, {MEMBER(iso, AbsDens_r), MEMBER(iso, AbsDens_r_satu)}},
      {"Superior Heating Value (Volume Real)", 2, {MEMBER(iso, Hs_r), MEMBER(iso, Hs_r_satu)}},
      {"Inferior Heating Value (Volume Real)", 2, {MEMBER(iso, Hi_r), MEMBER(iso, Hi_r_satu)}},
      {"Superior Heating Value (Volume Ideal)", 2, {MEMBER(iso, Hs_i), MEMBER(iso, Hs_i_satu)}},
      {"Inferior Heating Value (Volume Ideal)", 2, {MEMBER(iso, Hi_i), MEMBER(iso, Hi_i_satu)}},
      {"Superior Heating Value(Mass)", 2, {MEMBER(iso, Hs_mass), MEMBER(iso, Hs_mass_satu)}},
      {"Inferior Heating Value(Mass)", 2, {MEMBER(iso, Hi_mass), MEMBER(iso, Hi_mass_satu)}},
      {"Superior Heating Value(Molar)", 2, {MEMBER(iso, Hs_mol), MEMBER(iso, Hs_mol_satu)}},
      {"Inferior Heating Value(Molar)", 2, {MEMBER(iso, Hi_mol), MEMBER(iso, Hi_mol_satu)}},
      {"Wobbe Index (Real )", 2, {MEMBER(r, Wobbe), MEMBER(r, Wobbe_satu)}},
      {"Wobbe Index inferior", 2, {MEMBER(iso, WobbeInferior), MEMBER(iso, Wobbe_Inf_satu)}},
  };
  // ISO 2016 adds the two ideal Wobbe lines to the 1995 set.
  std::vector<Line> iso2016 = iso1995;
  iso2016.push_back({"Wobbe Index (Ideal)", 2, {MEMBER(r, Wobbe_dry_ideal), MEMBER(r, Wobbe_satu_ideal)}});
  iso2016.push_back({"Wobbe Index inferior (Ideal)", 2, {MEMBER(r, Wobbe_dry_inf_ideal), MEMBER(r, Wobbe_satu_inf_ideal)}});
  const std::vector<Line> gost22667 = {
      {"Rel.Density", 5, {MEMBER(iso, RelDens_r)}},
      {"Hs", 5, {MEMBER(iso, Hs_r)}},
      {"Hi", 5, {MEMBER(iso, Hi_r)}},
      {"Wobbe Sup.", 5, {MEMBER(r, Wobbe)}},
      {"Wobbe Inf.", 5, {MEMBER(iso, WobbeInferior)}},
  };
#undef MEMBER
  struct Case {
    const char* name;
    std::uint8_t method;
    // A reference, so the lists above have to outlive the cases; they are locals of the same test.
    const std::vector<Line>& lines;
  } cases[] = {{"GPA", 2, gpa},          {"ASTM", 3, astm},           {"ISO 1995", 1, iso1995},
               {"GOST 31369", 5, iso1995}, {"ISO 2016", 7, iso2016}, {"GOST 22667", 4, gost22667}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The values run 3.5, 5.5, 7.5 and so on. Steps of 2 stay distinct even with one decimal, and
    // a half is exact in binary, so neither a cast to float nor the rounding in the format changes
    // the text.
    double value = 3.5;
    std::vector<std::vector<std::string>> expected;
    for (const Line& line : c.lines) {
      std::vector<std::string> cells(line.cells.size());
      for (std::size_t k = 0; k < line.cells.size(); ++k) {
        // The member is set and its expected text noted together, before the printout runs, so one
        // print covers the whole list.
        line.cells[k](value);
        char text[32];
        std::snprintf(text, sizeof text, "%.*f", line.decimals, value);
        cells[k] = text;
        value += 2;
      }
      expected.push_back(cells);
    }
    root->DAppEmRslt()->CalcMethod(c.method);
    root->DAppl()->EM()->CalorieUnits(0);        // MJ/m3
    root->DAppl()->EM()->CalorieUnits_gpa(5);    // Btu/ft3
    root->DAppl()->EM()->CalorieUnits_gpa_mass(10);
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr}};
    p.PrintAppReportEnergyBlock();
    const auto lines = RightLines(s);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const auto at = std::find_if(lines.begin(), lines.end(), [&](const auto& l) { return l[0] == c.lines[i].label; });
      ASSERT_NE(at, lines.end()) << c.lines[i].label;
      // Skips label and unit. Only as many cells as the line defines are compared, which lets
      // lines with one, two and three values share the loop.
      const auto first = at->begin() + 2;
      EXPECT_EQ(std::vector<std::string>(first, first + static_cast<long>(expected[i].size())), expected[i])
          << c.lines[i].label;
    }
  }
}

TEST_F(ReportPrintFixture, UnknownCalculationMethodPrintsOnlyTheEnergyHeading) {
  // Code 8 has no calculation method. Unlike code 0, which still prints "Calc.Method" with a dash,
  // it leaves the heading alone.
  root->DAppEmRslt()->CalcMethod(8);
  print.PrintAppReportEnergyBlock();
  EXPECT_EQ(surface.texts(), std::vector<std::string>{"ENERGY"});
}

// ---- Component table ----------------------------------------------------------------------------

struct ComponentTableFixture : ReportPrintFixture {
  // A second printout on the same frame and surface that also receives the settings, from which
  // the table takes its filters. It has no receiver for error lines, so the test that expects one
  // builds its own.
  ReportPrint table{{frame, *root, nullptr, &settings}};
  // Application peaks are counted from 0: the peak at index 0 is printed as row 1.
  CAnyAppPeakResults& appPeak(int i) { return *root->DAppRslt()->Peak(i); }
  // Peaks 0..n-1 named "K<i>", each in the normalisation method.
  void components(int n) {
    root->DAppRslt()->TotalPeaks(static_cast<std::int16_t>(n));
    for (int i = 0; i < n; ++i) {
      appPeak(i).PeakName("K" + std::to_string(i));
      appPeak(i).Channel(1);
      // Must not be 0, because 0 marks a peak outside the normalisation method, which the
      // HideNonApplPks filter removes.
      appPeak(i).PeakIndexInNormMethod(static_cast<std::int16_t>(i + 1));
    }
  }
  void startPage() {
    frame.SetupPrinter(kLandscape);
    frame.PrintPageHeader(pdkApplicationReport, 1);
    // Leaves the recording empty, so later indexes count from the first text after the header. The
    // list of page starts is not cleared.
    surface.drawn.clear();
  }
  // The texts of the row that begins at x = 10 with `number`, in order.
  std::vector<std::string> rowTexts(const std::string& number) const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < surface.drawn.size(); ++i) {
      const Drawn& d = surface.drawn[i];
      if (d.text != number || std::abs(d.x - 10) > 1e-3 || d.bold) continue;
      for (std::size_t k = i; k < surface.drawn.size() && surface.drawn[k].y == d.y; ++k)
        out.push_back(surface.drawn[k].text);
      break;
    }
    return out;
  }
  // The name cell (x = 31.164) of that row.
  std::string nameOf(const std::string& number) const {
    for (std::size_t i = 0; i < surface.drawn.size(); ++i) {
      const Drawn& d = surface.drawn[i];
      if (d.text != number || std::abs(d.x - 10) > 1e-3 || d.bold) continue;
      for (std::size_t k = i; k < surface.drawn.size() && surface.drawn[k].y == d.y; ++k)
        if (std::abs(surface.drawn[k].x - 31.164) < 1e-3) return surface.drawn[k].text;
      return "";
    }
    return "(no row)";
  }
};

// K1 is outside the normalisation method and K2 is marked as ignored. A filter acts only when its
// setting is "1"; a missing entry, "0", an empty text or "abc" leave the peaks in. Hidden peaks
// take no number: with the first filter on, K2 becomes row 2.
TEST_F(ComponentTableFixture, FiltersDecideWhichPeaksTakeANumberAndTotalsContinueIt) {
  struct Case {
    const char *hideNonAppl, *hideIgnored;
    std::vector<std::string> names;  // row 1.. in order, then the totals
  } cases[] = {
      {nullptr, nullptr, {"K0", "K1", "K2", "K3", "Totals Group 1", "Totals Group 4"}},
      {"1", "0", {"K0", "K2", "K3", "Totals Group 1", "Totals Group 4"}},
      {"0", "1", {"K0", "K1", "K3", "Totals Group 1", "Totals Group 4"}},
      {"1", "1", {"K0", "K3", "Totals Group 1", "Totals Group 4"}},
      {"", "abc", {"K0", "K1", "K2", "K3", "Totals Group 1", "Totals Group 4"}},
  };
  components(4);
  appPeak(1).PeakIndexInNormMethod(0);
  appPeak(2).IsIgnoreComp(true);
  // Group indexes count from 0 and labels from 1. A total is printed when its ESTD is above 0, so
  // index 0 gives "Totals Group 1" and index 3 "Totals Group 4", while the groups with 0 and -1
  // are left out.
  root->DAppRslt()->GroupESTD(0, 5.5f);
  root->DAppRslt()->GroupNorm(0, 50.25f);
  root->DAppRslt()->GroupESTD(1, 0);
  root->DAppRslt()->GroupESTD(2, -1);
  root->DAppRslt()->GroupESTD(3, 2);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.hideNonAppl ? c.hideNonAppl : "-") + "/" + (c.hideIgnored ? c.hideIgnored : "-"));
    // Both entries are removed first, since a null in the case stands for a setting that does not
    // exist, which differs from an empty one.
    settings.values.erase("HideNonApplPks");
    settings.values.erase("HideIgnoredApplPks");
    if (c.hideNonAppl) settings.values["HideNonApplPks"] = c.hideNonAppl;
    if (c.hideIgnored) settings.values["HideIgnoredApplPks"] = c.hideIgnored;
    startPage();
    table.PrintComponentTable();
    for (std::size_t n = 0; n < c.names.size(); ++n) {
      EXPECT_EQ(nameOf(std::to_string(n + 1)), c.names[n]) << n + 1;
    }
    EXPECT_EQ(nameOf(std::to_string(c.names.size() + 1)), "(no row)");
  }
  // Reads the recording of the last case, where no peak is hidden: four peaks take rows 1 to 4 and
  // the first total becomes row 5.
  EXPECT_EQ(rowTexts("5"), (std::vector<std::string>{"5", "Totals Group 1", "5.500000", "50.250000"}));
}

TEST_F(ComponentTableFixture, ResponseFactorCellsFollowTheRun) {
  components(1);
  appPeak(0).NewRF(2.5e-5);
  appPeak(0).CurrentRF(2e-5);
  // An initial factor of 0 gives no base for a percentage, so the checked calibration is expected
  // to show a plain "0" in that column.
  appPeak(0).InitialRF(0);
  appPeak(0).FieldCalibFactor(1.25);
  appPeak(0).WeightPercentage(12.3456789);
  appPeak(0).GPM(0);
  // Links the component to peak 1 of the integration results on its channel. The two alarm flags
  // are set on that peak, and the ERR marks in the cells come from there.
  appPeak(0).PeakIndexInPEKRPeakTable(1);
  peaks(1, 1);
  peak(1, 1).RwAlarm(true);
  peak(1, 1).CurrentRFAlarm(true);
  root->DAppRslt()->UnknowPeaks(0);
  struct Case {
    const char* name;
    std::uint8_t type, level;
    std::int16_t levels;
    bool check;
    double firmware;
    std::uint8_t calc;
    std::vector<std::pair<std::string, double>> tail;  // text and x from the response-factor group on
  } cases[] = {
      {"analysis one level", 0, 0, 1, false, 3.2, 1, {{"2E-05", 150.164}}},
      {"analysis two levels", 0, 0, 2, false, 3.2, 1, {{"1.25", 150.164}}},
      {"field level with weight", 1, 8, 1, false, kFirmwareWithWeight, 2,
       {{"1.25 ERR", 150.164}, {"12.3457", 171.164}, {"-", 185.164}}},
      {"calibration checked", 1, 3, 1, true, 3.2, 1,
       {{"2.5E-05", 150.164}, {"25.000% ERR (2E-05)", 171.164}, {"0", 210.164}}},
      {"calibration unchecked", 1, 3, 1, false, kFirmwareWithWeight, 1, {{"2.5E-05", 150.164}, {"12.3457", 171.164}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    run(c.type, c.level, c.levels);
    root->DMethCalib()->CalibCheck(c.check);
    root->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    root->DAppEmRslt()->CalcMethod(c.calc);
    startPage();
    table.PrintComponentRow(0, 0);
    std::vector<std::pair<std::string, double>> got;
    for (const Drawn& d : surface.drawn)
      if (d.x > 150 && !d.text.empty()) got.emplace_back(d.text, d.x);
    ASSERT_EQ(got.size(), c.tail.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].first, c.tail[i].first);
      EXPECT_NEAR(got[i].second, c.tail[i].second, 1e-3) << got[i].first;
    }
    EXPECT_EQ(surface.drawn.front().size, 7);
    EXPECT_EQ(surface.FontSize(), 10);
  }
}

// Unlike the integration report, this table continues on a new page without repeating its
// headings.
TEST_F(ComponentTableFixture, PageBreakGivesHeaderAndOneEmptyLineWithoutHeadings) {
  components(60);
  startPage();
  // Gives the page a report line, so that the table has something to start below.
  table.PrintReportLine("SAMPLE", "", "", 0, true);
  table.PrintComponentTable();
  ASSERT_EQ(surface.pageStarts.size(), 2u);
  std::size_t first = std::string::npos;
  for (std::size_t i = surface.pageStarts[1]; i < surface.drawn.size(); ++i)
    if (surface.drawn[i].size == 7) {
      first = i;
      break;
    }
  ASSERT_NE(first, std::string::npos);
  const Drawn& d = surface.drawn[first];
  EXPECT_FALSE(d.bold) << "no headings on the new page";
  EXPECT_NE(d.text, "#");
  EXPECT_NEAR(d.y, frame.HeaderBottom() + 5, 0.6) << "the header, then one 10 pt empty line";
  const int number = std::stoi(d.text);
  // The last two texts before the break share a line, so the page ends with cells of one row.
  EXPECT_EQ(surface.drawn[surface.pageStarts[1] - 1].y, surface.drawn[surface.pageStarts[1] - 2].y);
  // Row n holds the peak at index n - 1. If the new page starts with row 34, the row before it is
  // 33 and has to show K32.
  EXPECT_EQ(nameOf(std::to_string(number - 1)), "K" + std::to_string(number - 2)) << "the row before the break";
  EXPECT_EQ(nameOf("60"), "K59");
}

// However many rows the table has, the last page of a table that breaks holds at least two of them.
TEST_F(ComponentTableFixture, TheLastRowNeverStandsAloneOnAPage) {
  int broken = 0;
  // Trying the counts one after another moves the end of the table across the page boundary,
  // including the counts that would leave a single row over.
  for (int n = 2; n <= 70; ++n) {
    SCOPED_TRACE(n);
    components(n);
    startPage();
    // Page starts pile up over the iterations while the recording was just cleared, so the list
    // has to begin again with one page at index 0.
    surface.pageStarts = {0};
    table.PrintReportLine("SAMPLE", "", "", 0, true);
    table.PrintComponentTable();
    if (surface.pageStarts.size() < 2) continue;
    ++broken;
    // Rows per page; a page the last row filled may be followed by one without rows.
    std::vector<int> rowsPerPage(surface.pageStarts.size(), 0);
    for (std::size_t i = 0; i < surface.drawn.size(); ++i) {
      const Drawn& d = surface.drawn[i];
      if (d.size != 7 || std::abs(d.x - 10) > 1e-3 || d.bold) continue;
      // The first page start greater than i belongs to the following page; one before it is the
      // page that holds the text. With starts 0 and 300, index 299 falls on page 0 and index 300
      // on page 1.
      const auto page = std::upper_bound(surface.pageStarts.begin(), surface.pageStarts.end(), i) -
                        surface.pageStarts.begin() - 1;
      ++rowsPerPage[static_cast<std::size_t>(page)];
    }
    while (!rowsPerPage.empty() && rowsPerPage.back() == 0) rowsPerPage.pop_back();
    ASSERT_FALSE(rowsPerPage.empty());
    if (rowsPerPage.size() > 1) {
      EXPECT_GE(rowsPerPage.back(), 2);
    }
    EXPECT_EQ(nameOf(std::to_string(n)), "K" + std::to_string(n - 1)) << "every row printed once";
  }
  // Guards against a page geometry in which hardly any count breaks and the check above is
  // skipped.
  EXPECT_GT(broken, 5) << "the table broke across pages";
}

// ---- The whole application report ---------------------------------------------------------------

TEST_F(ComponentTableFixture, ApplicationDisabledPrintsTheRunLinesOnly) {
  const std::pair<std::uint8_t, std::vector<std::string>> cases[] = {
      {0, {"SAMPLE", "Sampling Time", "Run Number", "Run Type", "Calibration Level"}},
      {1, {"SAMPLE", "Sampling Time", "Run Number", "Run Type", "Calibration Level", "Calibration method",
           "Calibration status"}},
  };
  root->DMethIntEvents()->AnyAppDisabled(true);
  components(3);
  for (const auto& c : cases) {
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr, &settings}};
    run(c.first, 3);
    p.PrintApplicationReport();
    EXPECT_EQ(s.orientation, kLandscape);
    std::vector<std::string> expected = {"Lumen Application report", "Application report file: ", "UserName: jdoe",
                                         "Print date: 14/Mar/2026 09:26", std::string(87, '-')};
    expected.insert(expected.end(), c.second.begin(), c.second.end());
    EXPECT_EQ(Labels(LeftLines(s)), expected) << "the page header and the run lines, nothing else";
    EXPECT_TRUE(RightLines(s).empty());
    EXPECT_EQ(s.events.back(), "EndDoc");
  }
}

// The energy block has a different length for each of these methods, so either column can be the
// longer one. What follows must start below the lower end of both, or its lines would be printed
// over the longer column.
TEST_F(ComponentTableFixture, LinesBelowAShortEnergyBlockStartBelowTheSampleBlock) {
  root->DAppRslt()->TotalAlarmParms(3);
  // Index 1, counted from 0, prints as "Alarm Item 2". The alarms that are not set get no line.
  root->DAppRslt()->AlarmParams(1, true);
  components(2);
  for (std::uint8_t method : {0, 4, 1}) {
    SCOPED_TRACE(int(method));
    PagedSurface s;
    PrintFrame f{frameParts(s)};
    ReportPrint p{{f, *root, nullptr, &settings}};
    root->DAppEmRslt()->CalcMethod(method);
    p.PrintApplicationReport();
    auto y = [&s](const std::string& text) {
      for (const Drawn& d : s.drawn)
        if (d.text == text) return d.y;
      // Stands for a text that was not drawn; the check for "Alarm Item 1" relies on it.
      return -1.0;
    };
    double energyEnd = 0;
    for (const auto& d : s.drawn)
      if (std::abs(d.x - 99.946) < 1e-3) energyEnd = std::max(energyEnd, d.y);
    EXPECT_GT(y("Alarm Item 2"), y("Current Stream #")) << "below the sample block";
    EXPECT_GT(y("Alarm Item 2"), energyEnd) << "below the energy block";
    EXPECT_LT(y("Alarm Item 2"), y("CONDITIONS"));
    EXPECT_EQ(y("Alarm Item 1"), -1.0);
    EXPECT_GT(y("K0"), y("Cylinder 1 Tag")) << "the table below the last line";
  }
}

// One printout object prints both reports, so the lowest line of the first must not carry over.
// The first lists 6 analog and 16 digital inputs, the second none, and its table has to move up
// accordingly.
TEST_F(ComponentTableFixture, TwoReportsInARowPlaceTheirTablesByTheirOwnLines) {
  components(2);
  root->DAppEmRslt()->CalcMethod(1);
  double headings[2] = {0, 0};
  const std::int16_t inputs[2] = {16, 0};
  PagedSurface s;
  PrintFrame f{frameParts(s)};
  ReportPrint p{{f, *root, nullptr, &settings}};
  for (int n = 0; n < 2; ++n) {
    root->DConfig()->MaxAnalogInputs(inputs[n] > 6 ? 6 : inputs[n]);
    root->DConfig()->MaxDigitalInputs(inputs[n]);
    // The recording grows over both reports; starting at its current end finds the heading of the
    // report just printed.
    const std::size_t from = s.drawn.size();
    p.PrintApplicationReport();
    for (std::size_t i = from; i < s.drawn.size(); ++i)
      if (s.drawn[i].text == "Peakname") headings[n] = s.drawn[i].y;
  }
  EXPECT_EQ(std::count(s.events.begin(), s.events.end(), "EndDoc"), 2);
  EXPECT_GT(headings[1], 0);
  EXPECT_LT(headings[1], headings[0]) << "the shorter report starts its table higher";
}

TEST_F(ComponentTableFixture, MissingPeakObjectEndsTheReportWithOneErrorLine) {
  components(2);
  // With peaks counted from 0, a total of 101 makes the table ask for Peak(100), one past the
  // last. The rows before it are already on paper by then, and the document has to be closed once.
  root->DAppRslt()->TotalPeaks(101);  // the results hold peaks 0-99
  ReportPrint p{{frame, *root, [this](const std::string& line) { errors.push_back(line); }, &settings}};
  p.PrintApplicationReport();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Peak(100)"), std::string::npos) << errors[0];
  EXPECT_EQ(std::count(surface.events.begin(), surface.events.end(), "EndDoc"), 1);
  EXPECT_EQ(nameOf("2"), "K1") << "rows before it are printed";
}

}  // namespace
