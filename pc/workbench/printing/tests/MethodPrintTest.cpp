// The method printout's layout on a recording surface: the order of its pages, the channel table's
// rows and cells, the integration events, the advanced settings, the calibration points and the
// peak table in blocks of four, each with its page breaks.
#include "ComboBoxTypeLib.h"
#include "MethodPrintKit.h"
#include "RecordingSurface.h"

#include "IInstrument.h"
#include "PrintServices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using namespace workbench;
using namespace workbench::printing;
using printtest::Drawn;
using printtest::PagedSurface;

// The degree sign as its two UTF-8 bytes. Kept apart from the text that follows, since a hex
// escape would take a following "C" as one more digit.
const char* const kDegree = "\xC2\xB0";
// Expected x positions of the four value columns, 33 apart in the channel and calibration tables
// and 37 in the peak table. cells() matches them to within 0.001, so a changed column width in the
// printout has to be followed here.
const std::vector<double> kChannelCells = {59, 92, 125, 158};
const std::vector<double> kCalibrationCells = {59.383, 92.383, 125.383, 158.383};
const std::vector<double> kPeakCells = {45, 82, 119, 156};

// The kit base supplies the instrument tree and the short accessors the tests use to fill it. The
// surface must be declared before the frame, and the frame before print, because each is built
// from the one above it.
struct MethodPrintFixture : ::testing::Test, methodprinttest::MethodPrintKit {
  PagedSurface surface;
  PrintFrame frame{frameParts(surface)};
  MethodPrint print{{frame, *root, selection}};

  // Returns the index of the first exact match, or npos. Starting from npos finds nothing, so
  // nested searches pass a miss on; check the result before using it as an index.
  std::size_t find(const std::string& text, std::size_t from = 0) const {
    for (std::size_t i = from; i < surface.drawn.size(); ++i)
      if (surface.drawn[i].text == text) return i;
    return std::string::npos;
  }
  std::size_t count(const std::string& text) const {
    return static_cast<std::size_t>(std::count_if(surface.drawn.begin(), surface.drawn.end(),
                                                  [&](const Drawn& d) { return d.text == text; }));
  }
  // The n texts drawn after the first `label` from `from` on.
  std::vector<std::string> after(const std::string& label, std::size_t n, std::size_t from = 0) const {
    // Gives fewer than n texts when the recording ends first, and none when the label is missing.
    // Empty texts count here, unlike in texts().
    const std::size_t at = find(label, from);
    std::vector<std::string> out;
    if (at == std::string::npos) return out;
    for (std::size_t i = at + 1; i < surface.drawn.size() && out.size() < n; ++i) out.push_back(surface.drawn[i].text);
    return out;
  }
  // The texts of the row that `label` begins (from `from` on), by cell position; "" where none
  // was drawn.
  std::vector<std::string> cells(const std::string& label, const std::vector<double>& xs, std::size_t from = 0) const {
    // A row is the run of texts drawn right after the label at exactly its y; the first text at
    // another height ends it. Texts at other x positions are ignored, so a missing cell stays "".
    // An absent label yields a single entry naming it, which makes a failed comparison readable.
    std::vector<std::string> out(xs.size());
    const std::size_t at = find(label, from);
    if (at == std::string::npos) return {"(no " + label + ")"};
    for (std::size_t i = at + 1; i < surface.drawn.size() && surface.drawn[i].y == surface.drawn[at].y; ++i)
      for (std::size_t c = 0; c < xs.size(); ++c)
        if (std::abs(surface.drawn[i].x - xs[c]) < 1e-3) out[c] = surface.drawn[i].text;
    return out;
  }
  std::size_t pageOf(std::size_t index) const {
    // Counts the page starts at or before the index, which gives page numbers from 1. With pages
    // starting at texts 0 and 40, index 39 is on page 1 and index 40 on page 2.
    return static_cast<std::size_t>(std::upper_bound(surface.pageStarts.begin(), surface.pageStarts.end(), index) -
                                    surface.pageStarts.begin());
  }
  // Non-empty texts, in order.
  std::vector<std::string> texts(std::size_t from = 0, std::size_t to = std::string::npos) const {
    std::vector<std::string> out;
    // The range is half open, and an end of npos is cut down to the number of texts drawn.
    for (std::size_t i = from; i < std::min(to, surface.drawn.size()); ++i)
      if (!surface.drawn[i].text.empty()) out.push_back(surface.drawn[i].text);
    return out;
  }
};

// ---- The document --------------------------------------------------------------------------------

TEST_F(MethodPrintFixture, SectionsFollowInTheirOrderEachPageUnderTheMethodHeader) {
  fourChannels();
  print.PrintMethod();
  ASSERT_FALSE(surface.events.empty());
  EXPECT_EQ(surface.events.back(), "EndDoc");
  // Every page begins with the method document's header.
  for (std::size_t start : surface.pageStarts) {
    ASSERT_LT(start, surface.drawn.size());
    EXPECT_EQ(surface.drawn[start].text, "Lumen Method");
  }
  struct Case {
    const char* text;
    std::size_t page;
  };
  // Channels 1-3 installed: the peak table takes pages 3, 4 and 5.
  const Case cases[] = {{"Instrument Method", 1},        {"Integration Events ", 2}, {"Peak Identification Table", 3},
                        {"Method peak calibration", 6}, {"Method Advanced Settings", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::size_t at = find(c.text);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(pageOf(at), c.page);
  }
  // Two pages come before the peak table, one for each of the three installed channels belongs to
  // it, and two follow: 2 + 3 + 2 = 7.
  EXPECT_EQ(surface.pageStarts.size(), 7u);
  // The channel headings also appear in the parameter table and the event list, so the search for
  // them has to start at the peak table's title.
  const std::size_t table = find("Peak Identification Table");
  EXPECT_EQ(pageOf(find("Channel 1", table)), 3u);
  EXPECT_EQ(pageOf(find("Channel 2", table)), 4u);
  EXPECT_EQ(pageOf(find("Channel 3", table)), 5u);
}

TEST_F(MethodPrintFixture, RefusedPaperPrintsNothing) {
  fourChannels();
  surface.paper = 8;
  print.PrintMethod();
  EXPECT_TRUE(surface.drawn.empty());
  EXPECT_TRUE(std::none_of(surface.events.begin(), surface.events.end(),
                           [](const std::string& e) { return e == "NewPage" || e == "EndDoc"; }));
  // A single message shows that the job ends at the first refusal. The advanced settings set the
  // printer up again, and going on to them would bring a second one.
  EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(MethodPrintFixture, EveryPeakTableColumnIsSelectedBeforeTheTable) {
  fourChannels();
  // Without an identified peak the table draws no block, and the two row labels searched for below
  // would be missing whatever the flags say.
  peak(1, 1).PeakID(1);
  selection.ColumnFlags.fill(false);
  print.PrintMethod();
  // The printout changes the caller's own selection, not a copy, so the flags cleared above read
  // as set afterwards.
  EXPECT_TRUE(std::all_of(selection.ColumnFlags.begin(), selection.ColumnFlags.end(), [](bool f) { return f; }));
  EXPECT_NE(find("Active"), std::string::npos);
  EXPECT_NE(find("Quadratic Coeff."), std::string::npos);
}

// ---- Instrument Method -------------------------------------------------------------------------

TEST_F(MethodPrintFixture, GeneralSettingsAndHeadingPositions) {
  fourChannels();
  print.PrintInstrumentMethod();
  const std::string inletLabel = std::string("Sample Line temperature [") + kDegree + "C]: ";
  // The sample time is drawn as one text, but the sample line's label and value are two, so the
  // value can be replaced without touching the label.
  EXPECT_EQ(after("General instrument settings", 3),
            (std::vector<std::string>{"Sample time [s]: 20 sec", inletLabel, std::string("60") + kDegree + "C"}));
  EXPECT_NE(find("Stabilizing time [s]: 5 sec"), std::string::npos);
  // The settings heading 8.818 mm below the section title's line.
  const Drawn& title = surface.drawn[find("Instrument Method")];
  // These references point into the list of drawn texts and hold only as long as nothing more is
  // drawn.
  const Drawn& general = surface.drawn[find("General instrument settings")];
  EXPECT_NEAR(general.y - title.y, 8.818, 1e-4);
  EXPECT_TRUE(title.bold);
  EXPECT_EQ(title.size, 12);
  // The label column starts at 10 and the channel headings follow in steps of 33, each 0.383 to
  // the right of the value cells in kChannelCells.
  const double headings[] = {10, 59.383, 92.383, 125.383, 158.383};
  const std::size_t header = find("Parameter");
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_NEAR(surface.drawn[header + i].x, headings[i], 1e-4);
    EXPECT_TRUE(surface.drawn[header + i].bold);
  }
}

TEST_F(MethodPrintFixture, SampleLineWithoutHeatedInletIsNotInstalledOnTheSameLine) {
  // The kit's channel setup is left out on purpose of the case: a fresh instrument has no heated
  // inlet, which is the condition for the "Not Installed" text.
  print.PrintGeneralSettings();
  const std::string label = std::string("Sample Line temperature [") + kDegree + "C]: ";
  const std::size_t at = find(label);
  ASSERT_NE(at, std::string::npos);
  const Drawn& l = surface.drawn[at];
  const Drawn& v = surface.drawn[at + 1];
  EXPECT_EQ(v.text, "Not Installed");
  EXPECT_EQ(v.y, l.y);
  // The value begins where the label ends. The surface measures a text as its byte count times
  // size / 4, with the degree sign counting as two bytes; the 31 bytes of this label at size 10
  // take 77.5.
  EXPECT_NEAR(v.x, l.x + static_cast<double>(label.size()) * l.size / 4, 1e-4);
}

TEST_F(MethodPrintFixture, ChannelTableCellsByDetectorAndPressure) {
  fourChannels();
  print.PrintChannelParameters();
  const std::string deg = kDegree;
  struct Case {
    std::string label;
    std::vector<std::string> cells;
  };
  // An installed channel that lacks a feature shows "n/a", while one not installed stays blank
  // below the first row. Injection time is the exception, blank for the DMD channel too. The
  // calculated final time adds the pressure ramp to the initial time: (200 - 100) / 50 is 2
  // minutes, so 30 + 120 = 150 seconds.
  const Case cases[] = {
      {"Column temperature [" + deg + "C] ", {"71", "72", "73", "Not Installed"}},
      {"Injector temperature [" + deg + "C] ", {"95", "n/a", "n/a", ""}},
      {"Injection time [ms]", {"101", "", "103", ""}},
      {"Backflush to vent time [s]", {"12.5", "n/a", "n/a", ""}},
      {"Detector type", {"TCD detector", "DMD detector", "TCD detector", ""}},
      {"Detector State", {"On", "Tuning", "Off", ""}},
      {"TCD Invert signal", {"Off", "n/a", "Off", ""}},
      {"TCD Sensitivity", {"Medium", "n/a", "Auto", ""}},
      {"TCD Limit Check", {"Off", "n/a", "Off", ""}},
      {"Pressure mode", {"Static", "n/a", "Programmed", ""}},
      {"Initial Pressure", {"150", "n/a", "100", ""}},
      {"Initial Time [s]", {"n/a", "n/a", "30", ""}},
      {"Pressure rise [kPa/min]", {"n/a", "n/a", "50", ""}},
      {"Final Pressure [kPa]", {"n/a", "n/a", "200", ""}},
      {"Calculated final time [s]", {"n/a", "n/a", "150", ""}},
      {"RunTime [s]", {"300", "300", "300", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(cells(c.label, kChannelCells), c.cells);
  }
  // A DMD channel's state follows its detector switch.
  method(2).DetectorOn(true);
  // find() returns the first match, so the earlier table has to be cleared or its old state would
  // be read again.
  surface.drawn.clear();
  print.PrintChannelParameters();
  EXPECT_EQ(cells("Detector State", kChannelCells)[1], "Analysis");
}

TEST_F(MethodPrintFixture, NoChannelInstalledLeavesTheConditionalRowsOut) {
  print.PrintChannelParameters();
  // The literal is split after the degree sign because "C" is a hex digit and would otherwise
  // become part of the escape.
  EXPECT_EQ(cells("Column temperature [\xC2\xB0" "C] ", kChannelCells),
            (std::vector<std::string>(4, "Not Installed")));
  EXPECT_EQ(cells("Injection time [ms]", kChannelCells), std::vector<std::string>(4, ""));
  EXPECT_EQ(cells("RunTime [s]", kChannelCells), std::vector<std::string>(4, ""));
  for (const char* absent : {"Injector temperature [\xC2\xB0" "C] ", "Backflush to vent time [s]", "Pressure mode",
                             "Initial Pressure", "Initial Time [s]", "Calculated final time [s]"})
    EXPECT_EQ(find(absent), std::string::npos) << absent;
  // Only the pressure control of an installed channel counts.
  config(2).Egc(true);
  surface.drawn.clear();
  print.PrintChannelParameters();
  EXPECT_EQ(find("Pressure mode"), std::string::npos);
  // A programmed pressure counts only on a channel with pressure control.
  config(1).ChanInstalled(true);
  // Channel 1 is programmed but has no pressure control, and channel 3 has control but is not
  // programmed. The mode row therefore appears with "n/a" and "Static", and the rows for a
  // programmed pressure stay out.
  method(1).EgcProgrammed(true);
  config(3).ChanInstalled(true);
  config(3).Egc(true);
  surface.drawn.clear();
  print.PrintChannelParameters();
  EXPECT_EQ(cells("Pressure mode", kChannelCells), (std::vector<std::string>{"n/a", "", "Static", ""}));
  EXPECT_EQ(find("Initial Time [s]"), std::string::npos);
  // Rows follow one another one line apart.
  const Drawn& a = surface.drawn[find("Detector type")];
  const Drawn& b = surface.drawn[find("Detector State")];
  EXPECT_NEAR(b.y - a.y, 5, 1e-4);
}

TEST_F(MethodPrintFixture, ChannelTableBreakRepeatsTheHeaderRow) {
  fourChannels();
  surface.FontSize(10);
  surface.CurrentY(240);  // limit 271.99: a few rows fit
  print.PrintChannelParameters();
  ASSERT_EQ(surface.pageStarts.size(), 2u);
  // The search resumes one text after the first header, so it can only find the repeated one.
  const std::size_t second = find("Parameter", find("Parameter") + 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_EQ(pageOf(second), 2u);
  EXPECT_EQ(surface.drawn[surface.pageStarts[1]].text, "Lumen Method");
  // The next row follows the repeated header one line lower; the last row above the break is
  // still above the page limit.
  const Drawn& header = surface.drawn[second];
  // The header row is five texts long, the label and four channels, so the first row after it
  // starts five further on.
  const Drawn& row = surface.drawn[second + 5];
  EXPECT_NEAR(row.y - header.y, 5, 1e-4);
  // The row that did not fit is printed on the new page only, not on both.
  EXPECT_EQ(count(row.text), 1u);
  EXPECT_LT(surface.drawn[surface.pageStarts[1] - 1].y, 272.0);
}

// ---- Integration events ------------------------------------------------------------------------

TEST_F(MethodPrintFixture, EventsAreNumberedWithoutGapsAndEmptyChannelsShowTheirHeadingOnly) {
  fourChannels();
  const int slots[] = {3, 7, 30};
  for (int i = 0; i < 3; ++i) {
    event(1, slots[i]).EventID(static_cast<std::int16_t>(i + 1));
    event(1, slots[i]).Enabled(i != 1);
    event(1, slots[i]).StartTime(1.5f + static_cast<float>(i));
    event(1, slots[i]).Value(0.25f);
  }
  // A negative ID counts as empty like an unset one, so slot 12 must neither print a line nor use
  // up a number.
  event(1, 12).EventID(-3);  // an empty slot
  print.PrintIntegrationEvents();
  const std::size_t ch1 = find("Channel 1");
  EXPECT_EQ(texts(ch1, find("Channel 2")),
            (std::vector<std::string>{"Channel 1", "0", "V", "1. Set Peak Width [s]", "1.5", "0.25", "1", "X",
                                      vocabulary::ComboBoxTypeLib::GetIntegrationEventName(2), "2.5", "0.25", "2", "V",
                                      vocabulary::ComboBoxTypeLib::GetIntegrationEventName(3), "3.5", "0.25"}));
  const double columns[] = {10, 18.818, 34.691, 91.038, 119.256};
  // Each event draws five texts in a fixed order: number, active mark, name, start time and value.
  // These are their x positions.
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(surface.drawn[ch1 + 1 + i].x, columns[i], 1e-4);
  // Channel 2 holds no event: its heading is followed by channel 3's empty line and heading.
  EXPECT_EQ(after("Channel 2", 1), (std::vector<std::string>{"Channel 3"}));
  EXPECT_NEAR(surface.drawn[find("Channel 3")].y - surface.drawn[find("Channel 2")].y, 10, 1e-4);
  const std::size_t ch4 = find("Channel 4 Not installed");
  ASSERT_NE(ch4, std::string::npos);
  EXPECT_TRUE(surface.drawn[ch4].bold);
  EXPECT_EQ(find("#"), std::string::npos);  // no header row without a break
}

TEST_F(MethodPrintFixture, EventListBreakRepeatsTheHeaderAndTheNumberingGoesOn) {
  config(1).ChanInstalled(true);
  for (int i = 1; i <= 30; ++i) event(1, i).EventID(4);
  // Starting at 150 leaves too little room for thirty event lines, which forces exactly one break.
  surface.CurrentY(150);
  print.PrintIntegrationEvents();
  ASSERT_EQ(surface.pageStarts.size(), 2u);
  const std::size_t hash = find("#");
  ASSERT_NE(hash, std::string::npos);
  EXPECT_EQ(pageOf(hash), 2u);
  EXPECT_TRUE(surface.drawn[hash].bold);
  EXPECT_EQ(after("#", 4, hash), (std::vector<std::string>{"Active", "Event ID", "Start Time", "Value"}));
  // The number before the header and after it follow on.
  const int before = std::stoi(surface.drawn[surface.pageStarts[1] - 5].text);
  const std::vector<std::string> next = after("Value", 1, hash);
  ASSERT_EQ(next.size(), 1u);
  EXPECT_EQ(std::stoi(next[0]), before + 1);
  // Thirty events counted from 0 end with number 29.
  EXPECT_EQ(surface.drawn[find("29")].text, "29");
}

// ---- Advanced settings -------------------------------------------------------------------------

TEST_F(MethodPrintFixture, ExportLinesByExportSwitchAndCategories) {
  CMethodEnhanced& enhanced = *root->DMethEnh();
  struct Case {
    const char* name;
    bool exportOn;
    std::vector<std::pair<int, std::int16_t>> params;
    std::vector<std::string> lines;
  };
  // Category 3 holds 2 rather than 1, and category 9 lies past the last one exported, so neither
  // is listed although both are set. With export off, a chosen category makes no difference.
  const Case cases[] = {
      {"off", false, {{0, 1}}, {"Export functionality activated : No", "File exported to : n/a"}},
      {"on, none chosen",
       true,
       {},
       {"Export functionality activated: Yes", "File exported to : /exp/out.txt", "Exported params", "\t-n/a"}},
      // The export writes categories 0-8 whose entry is 1, the instrument status (8) among them.
      {"on, chosen as exported",
       true,
       {{0, 1}, {3, 2}, {8, 1}, {9, 1}},
       {"Export functionality activated: Yes", "File exported to : /exp/out.txt", "Exported params",
        "\t-" + Method::GetExportName(0), "\t-Instrument Status"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one method object, so categories set by an earlier case would otherwise
    // still be listed.
    enhanced.ClearParams();
    enhanced.ExportToFile(c.exportOn);
    enhanced.ExportFile("/exp/out.txt");
    for (const auto& [k, id] : c.params) enhanced.Param(k)->ParamID(id);
    surface.drawn.clear();
    print.PrintAdvancedSettings();
    std::vector<std::string> expected = {"Method Advanced Settings"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    // Outside research mode the page ends with the export lines.
    EXPECT_EQ(texts(), expected);
  }
}

// The advanced settings set the printer up again: a refused paper leaves their page empty.
TEST_F(MethodPrintFixture, AdvancedSettingsPrintNothingOnARefusedPaper) {
  surface.paper = 8;
  print.PrintAdvancedSettings();
  EXPECT_TRUE(surface.drawn.empty());
  EXPECT_EQ(messages.shown.size(), 1u);
}

TEST_F(MethodPrintFixture, ResearchModeShowsTheIntegrationParametersPerChannel) {
  fourChannels();
  // Run mode 4 makes the page go on after the export lines with the Quillsheet line and the
  // parameter table; in the cases above, without it, the page ends there.
  root->DAppStatus()->RunMode(4);
  root->DMethEnh()->ExportToQuillsheet(true);
  root->DMethIntEvents()->PEKROnOff(true);
  auto& ch1 = *root->DMethIntEvents()->Channel(1);
  ch1.NoiseReduction(3);
  ch1.RelativeThreshold(40);
  ch1.ComputeBaseline(1);
  ch1.SpikeReduction(0.5);
  ch1.DeltaTime(0.1);  // through single precision: 0.1
  // This value is far outside single precision and still prints as 1e+300, so the delay time is
  // not narrowed on its way to the page.
  ch1.DelayTime(1e300);
  print.PrintAdvancedSettings();
  const std::size_t q = find("Export function to Quillsheet activated : Yes");
  ASSERT_NE(q, std::string::npos);
  EXPECT_EQ(surface.drawn[q].x, 0);
  const std::size_t label = find("Parameter");
  const double top = surface.drawn[label].y;
  // The label column is drawn in full before the channel columns, so its seven labels directly
  // follow "Parameter".
  EXPECT_EQ(texts(label + 1, label + 8),
            (std::vector<std::string>{"PEKR On/Off", "Noise reduction", "Relative Threshold", "Compute Baseline",
                                      "Spike Reduction", "Delta time", "Delay time"}));
  // Collects a channel's column by its x position. The lower bound on y leaves out texts above the
  // table, and the method relies on the table staying on one page.
  const auto column = [&](double x) {
    std::vector<std::string> out;
    for (const Drawn& d : surface.drawn)
      if (std::abs(d.x - x) < 1e-4 && d.y >= top) out.push_back(d.text);
    return out;
  };
  EXPECT_EQ(column(59.383), (std::vector<std::string>{"Channel 1", "On", "3", "40", "1", "0.5", "0.1", "1e+300"}));
  // A channel that is not installed shows this text in place of its heading, with no values below
  // it.
  EXPECT_EQ(column(158.383), (std::vector<std::string>{"Not installed"}));
  // The column headings stand on the label column's first line.
  EXPECT_EQ(surface.drawn[find("Channel 2")].y, top);
  // Channel 2 not installed.
  config(2).ChanInstalled(false);
  surface.drawn.clear();
  print.PrintAdvancedSettings();
  EXPECT_EQ(column(92.383), (std::vector<std::string>{"Not installed"}));
}

// ---- Calibration -------------------------------------------------------------------------------

TEST_F(MethodPrintFixture, CalibrationSettingsLines) {
  struct Case {
    std::int16_t levels;
    std::vector<std::string> lines;
  };
  // With 0 levels the line for the total is left out altogether rather than printed as 0. A run
  // type without a name leaves its label with nothing behind it.
  const Case cases[] = {
      {0, {"Calibration Check alarm : On", "Initial Calibration : Off", "Update Retention on : ",
           "Download RF Coeffincient : On"}},
      {3, {"Total Calibration levels : 3", "Calibration Check alarm : On", "Initial Calibration : Off",
           "Update Retention on : ", "Download RF Coeffincient : On"}},
  };
  CMethodCalibration& cal = *root->DMethCalib();
  cal.CalibCheck(true);
  cal.DownloadRFCoeff(true);
  cal.RetUpdateRunType(-5);  // no name
  for (const Case& c : cases) {
    SCOPED_TRACE(c.levels);
    cal.TotalCalibLevels(c.levels);
    surface.drawn.clear();
    print.PrintCalibration();
    EXPECT_EQ(after("Calibration settings", c.lines.size()), c.lines);
  }
}

TEST_F(MethodPrintFixture, CalibrationChannelTableAndPoints) {
  fourChannels();
  // Channels 3 and 4 swap their roles from the kit, so the channel left out lies between installed
  // ones.
  config(3).ChanInstalled(false);
  config(4).ChanInstalled(true);
  // The sign picks the wording: zero and above print as an absolute factor, such as "Abs. 1.25",
  // and a negative value prints only "Rel.".
  calibration(1).RFUnknownPeaks(0);
  calibration(2).RFUnknownPeaks(-1);
  calibration(4).RFUnknownPeaks(1.25);
  calibration(1).RetTimeUpdatePerc(7);
  peak(1, 2).PeakID(5);
  peak(1, 2).PkName("Methane");
  peak(1, 4).PeakID(6);  // a peak without points prints nothing
  peak(1, 4).PkName("Ethane");
  // Points belong to a peak by row number, so table entry 2 goes with the peak in row 2. Points
  // are indexed from 0 but printed from 1.
  auto& points = *calibration(1).Tbl(2);
  points.TotalCalibPoints(3);
  const double amounts[] = {2.5, 5, 10.125};
  for (int j = 0; j < 3; ++j) {
    points.LevelNr(j, static_cast<std::int16_t>(j + 1));
    points.Amount(j, amounts[j]);
    points.Area(j, 1000.0 * (j + 1) + 0.5);
  }
  print.PrintCalibration();
  EXPECT_EQ(cells("R.F. unknown peak", kCalibrationCells), (std::vector<std::string>{"Abs. 0", "Rel.", "", "Abs. 1.25"}));
  EXPECT_EQ(cells("Response mode", kCalibrationCells)[2], "Not Installed");
  EXPECT_EQ(after("Retention update perc", 1), std::vector<std::string>{"7"});
  // The settings table above has its own "Channel 1" heading, so the search starts behind that
  // table's last row to reach the point list.
  const std::size_t ch1 = find("Channel 1", find("Retention update perc"));
  // Amounts and areas are printed with six decimals, so 10.125 reads 10.125000. The peak name is
  // repeated on every point line, and "Ethane", which has no points, does not appear.
  EXPECT_EQ(texts(ch1, find("Channel 2", ch1)),
            (std::vector<std::string>{"Channel 1", "Peakname", "Point #", "Level", "Amount", "Area",
                                      "Methane", "1", "1", "2.500000", "1000.500000",
                                      "Methane", "2", "2", "5.000000", "2000.500000",
                                      "Methane", "3", "3", "10.125000", "3000.500000"}));
  const double cells[] = {10, 70, 98.218, 114.091, 142.309};
  const std::size_t row = find("Methane");
  for (std::size_t i = 0; i < 5; ++i) EXPECT_NEAR(surface.drawn[row + i].x, cells[i], 1e-3);
  // An installed channel with an empty peak table: its line and the point header only.
  const std::size_t ch2 = find("Channel 2", ch1);
  EXPECT_EQ(texts(ch2, find("Channel 3 Not installed")),
            (std::vector<std::string>{"Channel 2", "Peakname", "Point #", "Level", "Amount", "Area"}));
  const std::size_t ch3 = find("Channel 3 Not installed");
  ASSERT_NE(ch3, std::string::npos);
  EXPECT_TRUE(surface.drawn[ch3].bold);
  EXPECT_LT(ch3, find("Channel 4", ch3));
}

TEST_F(MethodPrintFixture, PointListBreakRepeatsNameAndHeader) {
  config(1).ChanInstalled(true);
  peak(1, 1).PeakID(1);
  peak(1, 1).PkName("Propane");
  auto& points = *calibration(1).Tbl(1);
  // Forty points are more than the first page can hold below the settings, so the list breaks
  // within a single peak.
  points.TotalCalibPoints(40);
  for (int j = 0; j < 40; ++j) points.LevelNr(j, static_cast<std::int16_t>(j % 7 + 1));
  print.PrintCalibration();
  ASSERT_EQ(surface.pageStarts.size(), 2u);
  const std::size_t page2 = surface.pageStarts[1];
  // After the page header's rule: an empty line, the name, the point header, then the next point.
  const std::size_t rule = find(std::string(87, '-'), page2);
  const std::vector<std::string> next = after(std::string(87, '-'), 8, page2);
  ASSERT_EQ(next.size(), 8u);
  EXPECT_NEAR(surface.drawn[rule + 1].y - surface.drawn[rule].y, 10, 1e-4);  // an empty line between
  EXPECT_EQ(std::vector<std::string>(next.begin(), next.begin() + 7),
            (std::vector<std::string>{"Propane", "Peakname", "Point #", "Level", "Amount", "Area", "Propane"}));
  // A point line is five texts beginning with the name, so the number of the last point on page 1
  // is four texts before the page start. The first point on page 2 must be one higher.
  const std::string lastBefore = surface.drawn[page2 - 4].text;
  EXPECT_EQ(std::stoi(next[7]), std::stoi(lastBefore) + 1);
}

// ---- Peak identification -----------------------------------------------------------------------

TEST_F(MethodPrintFixture, PeaksStandInBlocksOfFour) {
  config(1).ChanInstalled(true);
  struct Case {
    const char* name;
    std::vector<int> rows;
    std::vector<std::vector<std::string>> blocks;
  };
  const Case cases[] = {
      {"rows 1-6", {1, 2, 3, 4, 5, 6}, {{"P1", "P2", "P3", "P4"}, {"P5", "P6", "", ""}}},
      {"exactly four", {1, 2, 3, 4}, {{"P1", "P2", "P3", "P4"}}},
      {"scattered", {3, 10, 11, 20, 28}, {{"P3", "P10", "P11", "P20"}, {"P28", "", "", ""}}},
      {"the last rows", {25, 26, 27, 28, 29}, {{"P25", "P26", "P27", "P28"}, {"P29", "", "", ""}}},
      {"empty table", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All 29 rows are emptied first, since the peaks of the previous case would otherwise still be
    // printed.
    for (int r = 1; r <= 29; ++r) peak(1, r).PeakID(0);
    for (int r : c.rows) {
      peak(1, r).PeakID(static_cast<std::int16_t>(r));
      peak(1, r).PkName("P" + std::to_string(r));
    }
    surface.drawn.clear();
    print.PrintPeakIdentification();
    std::vector<std::vector<std::string>> blocks;
    // Reads one block for each "Peakname" row, starting the next search one text further so that
    // the same row is not found again.
    for (std::size_t at = find("Peakname"); at != std::string::npos; at = find("Peakname", at + 1))
      blocks.push_back(cells("Peakname", kPeakCells, at));
    // A block that breaks onto the next page repeats its header there.
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    EXPECT_EQ(blocks, c.blocks);
    if (c.rows.empty()) {
      EXPECT_EQ(texts(find("Channel 1")), std::vector<std::string>{"Channel 1"});
    }
  }
  // The rows of a block: labels and cells of the peaks, empty cells after the last.
  EXPECT_EQ(count("Manual RF"), 0u);
  // The last case left the table empty, so the peak in row 5 is the only one and takes the first
  // cell of the block.
  peak(1, 5).PeakID(5);
  peak(1, 5).PkName("CO2");
  peak(1, 5).Enabled(true);
  peak(1, 5).RetTime(81.5f);
  peak(1, 5).RetWindow(5);
  peak(1, 5).SelectMode(1);
  peak(1, 5).RRTPeakNumber(1);
  peak(1, 5).Level7(0.75);
  peak(1, 5).Model(2);
  // Single precision ends near 3.4e38. The coefficient passes through it and prints as 0, while
  // the 0.1 below comes out unchanged.
  peak(1, 5).LinearCoeff(1e40);  // outside single precision: 0
  peak(1, 5).QuadraticCoeff(0.1);
  peak(1, 5).UseManualRF(true);
  peak(1, 5).ManualRF(2.25);
  surface.drawn.clear();
  print.PrintPeakIdentification();
  struct Row {
    const char* label;
    std::string cell;
  };
  const Row rows[] = {{"Active", "V"},          {"ID", "5"},           {"Ret. time", "81.5"},
                      {"Rel.Ret. Window", "5"}, {"Ref", "X"},          {"Select mode", "1. Max height"},
                      {"Rel.Ret. Peak", "V"},   {"Level 7", "0.75"},   {"Curve Type", "2. Cubic"},
                      {"Linear Coeff.", "0"},   {"Quadratic Coeff.", "0.1"}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.label);
    // Only the first two cells are read: the peak's own and the next one, which has to stay empty.
    EXPECT_EQ(cells(r.label, {45, 82}), (std::vector<std::string>{r.cell, ""}));
  }
  // Two rows carry this label, first the switch and then the factor. Searching again from one text
  // later reaches the second.
  const std::size_t manual = find("Manual RF");
  EXPECT_EQ(after("Manual RF", 1, manual), std::vector<std::string>{"V"});
  EXPECT_EQ(after("Manual RF", 1, manual + 1), std::vector<std::string>{"2.25"});
}

TEST_F(MethodPrintFixture, PeakBlockBreakRepeatsTheBlockHeader) {
  config(2).ChanInstalled(true);
  // Twelve peaks make three blocks, more than one page can take, so at least one break falls
  // inside a block.
  for (int r = 1; r <= 12; ++r) {
    peak(2, r).PeakID(static_cast<std::int16_t>(r));
    peak(2, r).PkName("N" + std::to_string(r));
  }
  print.PrintPeakIdentification();
  // Blocks of 26 lines: each page after the channel's first begins within a block.
  ASSERT_GE(surface.pageStarts.size(), 3u);
  // The block's rows in print order below the name row; the row after a break is looked up here as
  // the successor of the row before it. Rows added or moved in the printout must be added or moved
  // here.
  const std::vector<std::string> labels = {"Active", "ID", "Ret. time", "Rel.Ret. Window", "Abs. Ret Window", "Ref",
                                           "Select mode", "Rel.Ret. Peak", "Level 1", "Level 2", "Level 3", "Level 4",
                                           "Level 5", "Level 6", "Level 7", "Level Corr", "Curve Type",
                                           "Through Origin", "RF OtherPeak", "Intercept Coeff.", "Linear Coeff.",
                                           "Quadratic Coeff.", "Manual RF", "Manual RF"};
  std::size_t repeated = 0;
  // Begins with the third page, as the earlier starts are not breaks within this channel's blocks.
  for (std::size_t p = 2; p < surface.pageStarts.size(); ++p) {
    SCOPED_TRACE(p);
    const std::size_t page = surface.pageStarts[p];
    const std::size_t header = find("Peakname", page);
    ASSERT_NE(header, std::string::npos);
    // The row above the break (label and four cells) and the row after the repeated header.
    const std::string before = surface.drawn[page - 5].text;
    const std::string next = surface.drawn[header + 5].text;
    const auto at = std::find(labels.begin(), labels.end(), before);
    // Skips a page when the text before it is not a row label, when that row was the last of its
    // block, or when "Peakname" comes too late on the page to be a repeated header.
    if (at == labels.end() || at + 1 == labels.end() || header > page + 6) continue;  // between blocks
    ++repeated;
    std::size_t previous = page;
    // Walks back from the page start to the nearest earlier name row, which is the header of the
    // block that was interrupted.
    while (surface.drawn[--previous].text != "Peakname") {}
    EXPECT_EQ(cells("Peakname", kPeakCells, header), cells("Peakname", kPeakCells, previous));
    EXPECT_EQ(next, *(at + 1));
  }
  // Without this count the test would pass even if the loop skipped every page.
  EXPECT_GE(repeated, 1u);
}

// A block asked for from a row past the table or before it.
TEST_F(MethodPrintFixture, PeakBlockStartOutsideTheTable) {
  config(1).ChanInstalled(true);
  peak(1, 2).PeakID(2);
  const std::vector<double> widths = {35, 37, 37, 37, 37};
  std::int32_t start = 30;
  // The start row is passed by reference and the result says whether the table is finished. Row 30
  // lies past the 29 rows, so the call returns true and draws nothing.
  EXPECT_TRUE(print.PrintPeakBlock(1, widths, 5, start));
  EXPECT_TRUE(surface.drawn.empty());
  start = -4;
  // A start before the table is accepted and the search runs on to the first identified peak. The
  // call returns false for the block it found and leaves start at 2, the only row in use.
  EXPECT_FALSE(print.PrintPeakBlock(1, widths, 5, start));
  EXPECT_EQ(start, 2);
  start = 3;
  // No peak is left from row 3 on, so the result is true again.
  EXPECT_TRUE(print.PrintPeakBlock(1, widths, 5, start));
}

// The method print command reaches the printout in place of the page naming the call.
TEST_F(MethodPrintFixture, PrintServicesHandTheMethodToThePrintout) {
  // Counts the pages it is asked to print and reports success, so a call that went to the page
  // printer would show in the count.
  struct NoPages : PagePrinter {
    int pages = 0;
    bool PrintPage(const std::optional<PrinterChoice>&, const std::string&) override { return ++pages > 0; }
  } pages;
  PrintServices printing([] { return std::nullopt; }, pages);
  // The registered function takes the place of the page print; the command is still entered in the
  // list of calls.
  printing.Method([this] {
    print.PrintMethod();
    return true;
  });
  EXPECT_TRUE(printing.PrintMethod());
  EXPECT_EQ(pages.pages, 0);
  EXPECT_EQ(printing.Calls(), std::vector<std::string>{"PrintMethod.PrintMethod"});
  EXPECT_EQ(surface.texts().front(), "Lumen Method");
  EXPECT_EQ(surface.events.back(), "EndDoc");
}

}  // namespace
