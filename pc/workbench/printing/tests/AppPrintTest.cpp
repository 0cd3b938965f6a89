// The application settings printout's layout on a recording surface: the order of its sections and
// their pages, the normalisation blocks, the energy meter by method mode with its component
// constants, and the verification, alarm, timed-relay and I/O tables with their page breaks.
#include "AppPrintKit.h"
#include "PrintedPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

// Column positions from the left margin (10 mm), narrowed by `f`.
std::vector<double> narrowed(const std::vector<double>& xs, double f) {
  // The left margin stays fixed and only the distance from it shrinks, so a column at 18 mm with f
  // = 0.5 moves to 14 mm while a column at 10 mm stays where it is.
  std::vector<double> out;
  for (double x : xs) out.push_back(10 + (x - 10) * f);
  return out;
}
// ASSERT_EQ leaves only this helper when the counts differ. That keeps the loop from reading past
// the shorter vector, and the calling test still goes on with its other checks.
void expectXs(const std::vector<double>& got, const std::vector<double>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-3) << "column " << i;  // the surface keeps 0.001 mm
}


using namespace workbench;
using namespace workbench::printing;
using printtest::Drawn;

using Paper = printtest::SizedPaper;

const char* const kHeader = "Lumen Application settings";

// The members depend on their order: frame is built on surface, and print on frame. root and names
// come from the base AppPrintKit, which is complete before any member is built. Moving print above
// frame would hand it a frame that does not exist yet.
struct AppPrintFixture : ::testing::Test, appprinttest::AppPrintKit, printtest::PrintedPages {
  Paper surface;
  PrintFrame frame{frameParts(surface)};
  AppPrint print{{frame, *root, names}};

  AppPrintFixture() : PrintedPages{surface} {}

  std::vector<std::string> bodyOf(std::size_t page) const { return body(page); }
  // Prints one section on a fresh page after the header.
  void section(void (AppPrint::*procedure)()) {
    // The section procedures are called here without PrintApplication, so the header has to be
    // printed first. It gives page 1 its start and puts the print position below the rule, as the
    // whole document would.
    frame.PrintPageHeader(pdkApplication, 1);
    (print.*procedure)();
  }
};

// ---- The document ------------------------------------------------------------------------------

TEST_F(AppPrintFixture, SectionsStartOnPagesOfTheirOwnWithTheHeader) {
  struct Case {
    const char* name;
    std::int16_t relays, outputs, analogIn, digitalIn;
    std::vector<const char*> titles;
  };
  // The four counts decide which I/O sections appear at all: a count of zero drops the section
  // together with its page. The first four titles do not depend on the counts, so the case without
  // I/O still expects four pages.
  const Case cases[] = {
      {"every kind", 2, 2, 2, 2,
       {"Normalization table", "Calculation Method", "Verification check", "Alarms", "Timed relays", "Analog outputs",
        "Analog inputs", "Digital inputs"}},
      {"no I/O", 0, 0, 0, 0, {"Normalization table", "Calculation Method", "Verification check", "Alarms"}},
      {"inputs only", 0, 0, 1, 3,
       {"Normalization table", "Calculation Method", "Verification check", "Alarms", "Analog inputs",
        "Digital inputs"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning a fresh Paper replaces the contents of the same object, so frame and print go on
    // drawing to it. Without this the pages and texts of the previous case would be counted again.
    surface = Paper();
    ioCounts(c.relays, c.outputs, c.analogIn, c.digitalIn);
    print.PrintApplication();
    // One page start per title means that each section fits on one page here and that no blank
    // page is left at the end. The assertion also guards the index page - 1 in the loop below.
    ASSERT_EQ(surface.pageStarts.size(), c.titles.size());
    for (std::size_t page = 1; page <= c.titles.size(); ++page) {
      SCOPED_TRACE(page);
      // pageStarts holds indexes into drawn, one for each page, so this reads the first text drawn
      // on the page. Pages count from 1 and the vector from 0.
      EXPECT_EQ(surface.drawn[surface.pageStarts[page - 1]].text, kHeader);
      const std::vector<std::string> body = bodyOf(page);
      ASSERT_FALSE(body.empty());
      EXPECT_EQ(body.front(), c.titles[page - 1]);
    }
    EXPECT_EQ(surface.events.back(), "EndDoc");
  }
}

TEST_F(AppPrintFixture, RefusedPaperPrintsNothing) {
  smallApplication();
  surface.paper = 8;
  print.PrintApplication();
  EXPECT_TRUE(surface.drawn.empty());
  // Looking for the two events, and not for an empty event list, leaves room for whatever the
  // surface records while the paper is being set up. A refusal must neither begin a page nor close
  // a document, and it shows one message.
  EXPECT_TRUE(std::none_of(surface.events.begin(), surface.events.end(),
                           [](const std::string& e) { return e == "NewPage" || e == "EndDoc"; }));
  EXPECT_EQ(messages.shown.size(), 1u);
}

// ---- Normalisation -----------------------------------------------------------------------------

TEST_F(AppPrintFixture, NormalisationWithoutChannelsIsTheTitleAlone) {
  app().NormComp(4)->PkName("Nitrogen");  // no channel: skipped
  section(&AppPrint::PrintNormalizationTable);
  EXPECT_EQ(bodyOf(1), std::vector<std::string>{"Normalization table"});
  const std::size_t title = find("Normalization table");
  EXPECT_EQ(surface.drawn[title].size, 12);
  EXPECT_TRUE(surface.drawn[title].bold);
}

// Records 3 and 7 print as component numbers 1 and 2, because the number counts printed blocks and
// not record positions. Methane keeps nearly all its defaults and Ethane has its fields set, so
// both forms of each V or X setting except Estimate's default show up side by side.
TEST_F(AppPrintFixture, NormalisationBlocksCountPrintedRecordsOnly) {
  component(3, "Methane");
  component(7, "Ethane");
  auto r = app().NormComp(7);
  r->Channel(2);
  r->Enabled(false);
  r->Ignore(true);
  r->BridgeCompNr(2);
  r->EstimatedConc(true);
  // A small value checks the number format: 0.00001 must come out as 1E-05 and not be rounded to
  // 0.
  r->EstConc(0.00001);
  r->TestConc(2.5);
  r->EqualsOtherPeakNr(3);
  r->EqualsOtherPeakConcPerc(12.75);
  r->GroupNr(4);
  app().NormComp(3)->BridgeCompNr(7);  // outside the names: nothing after the label
  section(&AppPrint::PrintNormalizationTable);
  const std::vector<std::string> expected = {
      "Normalization table",
      "Peakname: Methane", "Active: V", "Component number: 1", "Chan.: 1", "Ignore: X", "Bridge component number: ",
      "Estimate: X", "Estimate concentration: 0", "Test Concentration: 0", "Reference concentration peaknumber: 0",
      "Reference peak concentration %: 0", "Groupnumber: 0",
      "Peakname: Ethane", "Active: X", "Component number: 2", "Chan.: 2", "Ignore: V",
      "Bridge component number: 2. Comp.2", "Estimate: V", "Estimate concentration: 1E-05",
      "Test Concentration: 2.5", "Reference concentration peaknumber: 3", "Reference peak concentration %: 12.75",
      "Groupnumber: 4"};
  EXPECT_EQ(bodyOf(1), expected);
  // Only the peak name is bold; every line of a block at x = 10 in 10 pt.
  for (std::size_t i = find("Peakname: Methane"); i < surface.drawn.size(); ++i) {
    const Drawn& d = surface.drawn[i];
    EXPECT_EQ(d.bold, d.text.rfind("Peakname: ", 0) == 0) << d.text;
    EXPECT_EQ(d.size, 10) << d.text;
    EXPECT_EQ(d.x, 10) << d.text;
  }
  // A blank line (5 mm) before each block.
  const std::size_t ethane = find("Peakname: Ethane");
  // A 10 pt line takes 5 mm, so the line before the block and the blank line together put the name
  // 10 mm lower.
  EXPECT_DOUBLE_EQ(surface.drawn[ethane].y, surface.drawn[ethane - 1].y + 10);
}

// The break falls inside a block whose name line is bold. The test guards two things at once: the
// type after the page header must be regular 10 pt again, and the line that did not fit must open
// the next page and not be dropped.
TEST_F(AppPrintFixture, NormalisationBlockContinuesAfterABreakInRegularType) {
  for (int n = 1; n <= 4; ++n) component(n, "Peak" + std::to_string(n));
  print.PrintApplication();
  // Four blocks of 13 lines at 5 mm do not fit on one page: the section takes two, the break falls
  // after the fourth block's "Chan." line.
  const std::size_t energy = find("Calculation Method");
  // Page 3 for the next section proves that normalisation took exactly two pages. The indexes
  // taken from pageStarts[1] below rest on this.
  ASSERT_EQ(pageOf(energy), 3u);
  const std::size_t second = surface.pageStarts[1];
  // The continuation page: the header, a blank line, then the block goes on in 10 pt regular.
  const std::size_t rule = find(std::string(87, '-'), second);
  ASSERT_NE(rule, std::string::npos);
  const Drawn& next = surface.drawn[rule + 1];
  EXPECT_DOUBLE_EQ(next.y, surface.drawn[rule].y + 10);
  EXPECT_EQ(next.text, "Ignore: X");
  // The page header draws five texts and the rule is the last of them, so rule - 5 steps over the
  // header to the last text of page 1, and rule - 6 is the one before it.
  EXPECT_EQ(surface.drawn[rule - 5].text, "Chan.: 1") << "the last line of page 1, in the fourth block";
  EXPECT_EQ(surface.drawn[rule - 6].text, "Component number: 4");
  EXPECT_EQ(next.size, 10);
  EXPECT_FALSE(next.bold);
  // Nothing lost over the break: all four blocks print every line.
  EXPECT_EQ(std::count_if(surface.drawn.begin(), surface.drawn.end(),
                          [](const Drawn& d) { return d.text.rfind("Groupnumber: ", 0) == 0; }),
            4);
  // The lines of a page stay above the page limit.
  for (std::size_t i = 0; i < energy; ++i) EXPECT_LT(surface.drawn[i].y, frame.PageLimit()) << surface.drawn[i].text;
}

// ---- Energy meter ------------------------------------------------------------------------------

TEST_F(AppPrintFixture, EnergyMeterByMethodMode) {
  const std::vector<double> fixedX = {10, 18.818, 34.691, 84.074};
  // The constant columns start at 96.42 mm and follow each other at steps of 17.636 mm. A method
  // with fewer constants uses only the front of this list.
  const std::vector<double> constantX = {96.42, 114.056, 131.692, 149.328, 166.964, 184.6};
  struct Case {
    std::int16_t mode;
    const char* method;  // "" for none
    bool caloric;
    std::vector<std::string> settings;  // after "Method settings"; empty: no block
    std::vector<std::string> constants;
  };
  // Modes 1, 5 and 6 share their settings and columns, with 5 and 6 also sharing the method line.
  // Modes 0 and 9 have no method: they keep only the water constant among the settings and print
  // no table. Mode 4 is the reverse, a table without a settings block.
  const Case cases[] = {
      {1, "Energy meter method: ISO 6976-1995", true,
       {"Compressibility air (Zair): 0.99958", "Reference Temperature: 288.15 K", "Saturated Water Constant: 0.5"},
       {"Hs", "Hi", "SF", "MW"}},
      {2, "Energy meter method: GPA 2172", false,
       {"Base pressure :14.696", "Water amount (%): 0.25", "Saturated Water Constant: 0.5"},
       {"Hv", "hv", "Vfact.", "SF", "MW", "COMP.Type"}},
      {3, "Energy meter method: ASTM D3588", false,
       {"Base pressure :14.696", "Water amount (%): 0.25", "Saturated Water Constant: 0.5"},
       {"Hv", "hv", "Vfact.", "SF", "MW", "COMP.Type"}},
      {4, "Energy meter method: GOST-22667", false, {}, {"Hs(r)", "Hi(r)", "Rel.Density"}},
      {5, "Energy meter method: GOST-31369", true,
       {"Compressibility air (Zair): 0.99958", "Reference Temperature: 288.15 K", "Saturated Water Constant: 0.5"},
       {"Hs", "Hi", "SF", "MW"}},
      {6, "Energy meter method: GOST-31369", true,
       {"Compressibility air (Zair): 0.99958", "Reference Temperature: 288.15 K", "Saturated Water Constant: 0.5"},
       {"Hs", "Hi", "SF", "MW"}},
      {7, "Energy meter method: ISO 6976-2016", false,
       {"Compressibility air (Zair): 0.99958", "Reference Temperature: 288.15 K", "Combustion Temperature: 298.15 K",
        "Saturated Water Constant: 0.5"},
       {"SF", "MW", "Hs", "Bj", "COMP.Type"}},
      {0, "", false, {"Saturated Water Constant: 0.5"}, {}},
      {9, "", false, {"Saturated Water Constant: 0.5"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    surface = Paper();
    auto& em = *app().EM();
    // The application is not reset between cases as the surface is, so each field that matters is
    // written again in every round. Mode 7 changes both temperatures, and a later case would
    // otherwise print with them.
    em.MethodMode(c.mode);
    em.CalorieUnits(4);
    em.Zair(0.99958);
    em.RefTemp(288.15);
    em.CombustionTemp(298.15);
    // As the analyser holds them, in degrees Celsius: printed in kelvin all the same.
    if (c.mode == 7) {
      // 15.0 + 273.15 gives 288.15 and 25.0 + 273.15 gives 298.15, the same texts as for values
      // stored in kelvin. The other modes store 288.15 directly and must not have the offset
      // added.
      em.RefTemp(15.0);
      em.CombustionTemp(25.0);
    }
    em.BasePressure(14.696);
    em.WaterAmount(0.25);
    em.SaturatedWaterConstant(0.5);
    // A record prints only with a component index other than 0. This single record gives the table
    // one row, enough to compare its columns with those of the heading.
    app().EMComp(1)->Index(1);
    component(1, "Methane");
    app().MetTotalComps(1);
    section(&AppPrint::PrintEnergyMeter);
    std::vector<std::string> expected = {"Calculation Method"};
    if (*c.method) expected.push_back(c.method);
    if (c.caloric) expected.push_back("Caloric Units Conversion Factor: MJ/m3 -> BTU/CF");
    for (const char* text : {"Sum C6 + unidentified components: X", "Component concentration by difference: X",
                             "Back flush to detector C6+ Split: X"})
      expected.push_back(text);
    if (!c.settings.empty()) {
      expected.push_back("Method settings");
      expected.insert(expected.end(), c.settings.begin(), c.settings.end());
    }
    expected.push_back("Component constants");
    const std::vector<std::string> body = bodyOf(1);
    ASSERT_GE(body.size(), expected.size());
    // Only the front of the body is compared here, because the cells of the table follow it where
    // the method has constants. The table is checked by its positions further down.
    EXPECT_EQ(std::vector<std::string>(body.begin(), body.begin() + static_cast<long>(expected.size())), expected);
    const std::size_t hash = find("#");
    if (c.constants.empty()) {
      EXPECT_EQ(hash, std::string::npos);
      // Without constant columns the body must end at the heading "Component constants". An equal
      // size shows that the usable record did not print a row of its fixed cells either.
      EXPECT_EQ(body.size(), expected.size()) << "rows without columns";
      continue;
    }
    ASSERT_NE(hash, std::string::npos);
    std::vector<std::string> headers = {"#", "Active", "Component name", "Index"};
    headers.insert(headers.end(), c.constants.begin(), c.constants.end());
    EXPECT_EQ(rowTexts(hash), headers);
    std::vector<double> xs = fixedX;
    xs.insert(xs.end(), constantX.begin(), constantX.begin() + static_cast<long>(c.constants.size()));
    // Six constants (GPA, ASTM) are wider than the paper: the table prints narrowed.
    const double fit = c.constants.size() == 6 ? 190 / (86.42 + 6 * 17.636) : 1.0;
    xs = narrowed(xs, fit);
    expectXs(rowXs(hash), xs);
    EXPECT_DOUBLE_EQ(surface.drawn[hash].size, 10 * fit);
    EXPECT_TRUE(surface.drawn[hash].bold);
    // The first data row begins directly after the last heading cell, so its index is the
    // heading's index plus the number of headings. Its cells must stand at the same positions.
    expectXs(rowXs(hash + headers.size()), xs);
  }
}

// Each of the three choices prints its detail lines only when it is on. With all three off, as in
// the test by method mode, one line with an X is all that appears for each.
TEST_F(AppPrintFixture, EnergyMeterChoicesAndConstants) {
  smallApplication();
  app().ChannelNrC6(1);
  app().PeakNrC6(2);
  app().ChannelNrComponentByDiff(3);  // not installed: no name
  app().PeakNrComponentByDiff(9);     // beyond the components: "-"
  app().C6PlusSplit(true);
  app().C6Value(50);
  // The four shares add up to 100, and their lines appear only because the split above is on.
  app().C7Value(30);
  app().C8Value(15);
  app().C9Value(5);
  app().EMComp(1)->Index(0);  // skipped: the rows count printed records only
  // Record 4 points at component 1, so its row shows "1. Methane" under row number 2. Row number,
  // record number and component index are three different things in this table, and the values
  // here keep them apart.
  app().EMComp(4)->Index(1);
  app().EMComp(4)->Hs_iso(891.56);
  section(&AppPrint::PrintEnergyMeter);
  const std::vector<std::string> body = bodyOf(1);
  const std::vector<std::string> expected = {
      "Calculation Method", "Energy meter method: ISO 6976-1995", "Caloric Units Conversion Factor: MJ/m3 -> KJ/m3",
      "Sum C6 + unidentified components: V", "Channelnumber C6: 1. Channel 1", "Identify C6 component: 2. Ethane",
      "Component concentration by difference: V", "Channelnumber : ", "Identify component: -",
      "Back flush to detector C6+ Split: V", "C6 (%): 50", "C7 (%): 30", "C8 (%): 15", "C9 (%): 5"};
  EXPECT_EQ(std::vector<std::string>(body.begin(), body.begin() + static_cast<long>(expected.size())), expected);
  // rowTexts returns the whole row that holds the found cell, so a constant found in one row only
  // can pick the row without knowing its index.
  EXPECT_EQ(rowTexts(find("1562.14")),
            (std::vector<std::string>{"1", "V", "2. Ethane", "2", "1562.14", "1428.84", "0.0922", "30.07"}));
  EXPECT_EQ(rowTexts(find("891.56")), (std::vector<std::string>{"2", "X", "1. Methane", "1", "891.56", "0", "0", "0"}));
}

// Each method's constant columns print their own member: one record with a distinct value in every
// member, printed under every method.
TEST_F(AppPrintFixture, ComponentConstantsPrintTheirOwnMembers) {
  smallApplication();
  // Clearing the index of all 100 records leaves record 1 as the only row, including those that
  // smallApplication filled in. A constant found later can then only belong to this record.
  for (std::int16_t n = 1; n <= 100; ++n) app().EMComp(n)->Index(0);
  CAAEMCompConstRec& r = *app().EMComp(1);
  r.Index(1);
  r.Enabled(true);
  r.Hs_iso(1001.5);
  r.Hi_iso(902.25);
  r.SF_iso(0.0433);
  r.MW(16.043);
  r.Hv_gpa_gross(1010.25);
  r.hv_gpa_net(909.375);
  r.gpa_volume_factor(59.138);
  r.SF_gpa(0.0116);
  r.Hv_astm_gross(1012.5);
  r.hv_astm_net(911.125);
  r.astm_volume_factor(59.126);
  r.SF_astm(0.0119);
  r.CompType(2);
  r.Density(0.5539);
  r.Hs_mol_iso(891.56);
  r.Bj(7);
  const struct {
    std::int16_t mode;
    // The same heading does not mean the same member. "Hs" prints Hs_iso (1001.5) in modes 1 and 5
    // but Hs_mol_iso (891.56) in mode 7, and mode 4 reads the two iso values under its own
    // headings.
    std::vector<std::string> constants;  // the cells after "#", "Active", name and index
  } cases[] = {
      {1, {"1001.5", "902.25", "0.0433", "16.043"}},
      {5, {"1001.5", "902.25", "0.0433", "16.043"}},
      {2, {"1010.25", "909.375", "59.138", "0.0116", "16.043", "2. Water"}},
      {3, {"1012.5", "911.125", "59.126", "0.0119", "16.043", "2. Water"}},
      {4, {"1001.5", "902.25", "0.5539"}},
      {7, {"0.0433", "16.043", "891.56", "7", "2. Water"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    app().EM()->MethodMode(c.mode);
    // The surface is not replaced between these cases, so the texts of earlier methods stay in
    // drawn. The search has to start at this index, or 0.0433 for mode 7 would be found in the row
    // printed for mode 1.
    const std::size_t from = surface.drawn.size();
    section(&AppPrint::PrintEnergyMeter);
    const std::size_t at = find(c.constants.front(), from);
    ASSERT_NE(at, std::string::npos);
    // The row as drawn after this section began: its four fixed cells, then the constants.
    ASSERT_GE(at, from + 4);
    std::vector<std::string> row;
    // Four steps back from the first constant lie "#", "Active", the name and the index. The row
    // ends where the Y changes, and the walk by index keeps out cells that earlier cases drew at
    // the same height.
    for (std::size_t i = at - 4; i < surface.drawn.size() && surface.drawn[i].y == surface.drawn[at].y; ++i)
      row.push_back(surface.drawn[i].text);
    EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 4), (std::vector<std::string>{"1", "V", "1. Methane", "1"}));
    EXPECT_EQ(std::vector<std::string>(row.begin() + 4, row.end()), c.constants);
  }
}

// Sixty rows of 5 mm need 300 mm, more than one page offers. The test does not fix the row at
// which the break falls; it reads that row's number from page 2 and checks the rows around it.
TEST_F(AppPrintFixture, ComponentConstantsRepeatTheirHeaderAfterABreak) {
  app().EM()->MethodMode(1);
  for (int n = 1; n <= 60; ++n) app().EMComp(n)->Index(static_cast<std::int16_t>(n));
  section(&AppPrint::PrintEnergyMeter);
  ASSERT_EQ(surface.pageStarts.size(), 2u);
  const std::size_t rule = find(std::string(87, '-'), surface.pageStarts[1]);
  ASSERT_NE(rule, std::string::npos);
  EXPECT_DOUBLE_EQ(surface.drawn[rule + 1].y, surface.drawn[rule].y + 10) << "a blank line first";
  EXPECT_EQ(rowTexts(rule + 1), (std::vector<std::string>{"#", "Active", "Component name", "Index", "Hs", "Hi", "SF",
                                                          "MW"}));
  EXPECT_TRUE(surface.drawn[rule + 1].bold);
  // The row after the repeated header goes on with the count; no row is lost.
  const std::size_t next = rule + 1 + 8;
  ASSERT_LT(next, surface.drawn.size());
  EXPECT_FALSE(surface.drawn[next].bold);
  // The first cell of a row is its running number. If page 2 begins with row n, row n - 1 must be
  // on page 1, so a row lost at the break would show up as a gap.
  const int first = std::stoi(surface.drawn[next].text);
  EXPECT_EQ(pageOf(find(std::to_string(first - 1))), 1u);
  EXPECT_EQ(pageOf(find("60")), 2u);
}

// ---- Verification, alarms, timed relays, I/O -----------------------------------------------------

const std::vector<double> kAlarmX = {10, 18, 26.6, 72.51, 112.51, 120.71, 128.91, 146.91, 163.91, 172.11, 194.11};
const std::vector<std::string> kAlarmHeaders = {"#",        "Active",       "Param Type", "Parameter",
                                                "Min",      "Max",          "Alarm On",   "Invert Alarm",
                                                "Relay",    "Relay #",      "Invert Relay"};
// Tables wider than A4's 190 mm between the margins print narrowed, widths and fonts alike: the
// factors of the alarm table with its eleven columns and of the analog outputs with nine or eight.
constexpr double kAlarmFit = 190 / 201.11, kAnalogFit9 = 190 / 217.51, kAnalogFit8 = 190 / 196.31;

TEST_F(AppPrintFixture, AlarmTableWithoutRecordsIsItsHeadAlone) {
  section(&AppPrint::PrintAlarms);
  EXPECT_EQ(bodyOf(1), (std::vector<std::string>{"Alarms", "Alarm table enabled: X", "#", "Active", "Param Type",
                                                 "Parameter", "Min", "Max", "Alarm On", "Invert Alarm", "Relay",
                                                 "Relay #", "Invert Relay"}));
  const std::size_t enabled = find("Alarm table enabled: X");
  // Title 12 pt (6 mm), a blank line, the setting, a blank line, the header.
  EXPECT_DOUBLE_EQ(surface.drawn[enabled].y, surface.drawn[enabled - 1].y + 11);
  EXPECT_DOUBLE_EQ(surface.drawn[enabled + 1].y, surface.drawn[enabled].y + 10);
  expectXs(rowXs(find("#")), narrowed(kAlarmX, kAlarmFit));
  EXPECT_DOUBLE_EQ(surface.drawn[find("#")].size, 8 * kAlarmFit);
}

TEST_F(AppPrintFixture, AlarmRows) {
  struct Case {
    const char* name;
    double firmware;
    bool all;
    std::size_t columns;
  };
  const Case cases[] = {{"new firmware", appprinttest::kNewFirmware, false, 11},
                        {"all sample types", appprinttest::kNewFirmware, true, 11},
                        {"old firmware: no Invert Relay", appprinttest::kOldFirmware, false, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = Paper();
    smallApplication();
    config().InstrInfo()->MPUFirmware(c.firmware);
    auto a = app().AlarmerComp(5);  // the second used record prints as row 2
    a->ParamType(3);
    a->CompID(5);
    a->MinimumValue(0.5);
    a->MaximumValue(1.25);
    // The sample type stays 2 in every case. With the flag for all types set, the row must show
    // "5. All" and not "2. Calibration", so the flag wins over the single type.
    a->OutOnSampleType(2);
    a->OutOnAllSampleTypes(c.all);
    a->InvertAlarm(true);
    a->InvertRelay(true);
    section(&AppPrint::PrintAlarms);
    const std::size_t header = find("#");
    // The expected heading and rows are cut to the first c.columns entries. This works because the
    // column that old firmware lacks is the last one.
    EXPECT_EQ(rowTexts(header), std::vector<std::string>(kAlarmHeaders.begin(), kAlarmHeaders.begin() + c.columns));
    const std::size_t first = find("Alarm table enabled: V");
    ASSERT_NE(first, std::string::npos);
    const std::vector<std::string> row1 = {"1", "V", "2. Normalized Amounts", "1. Methane", "80", "100",
                                           "1. Analysis", "X", "V", "2. Alarm Relay 2", "X"};
    const std::vector<std::string> row2 = {"2", "X", "3. Sample results", "5. ESTD total group 2", "0.5", "1.25",
                                           c.all ? "5. All" : "2. Calibration", "V", "X", "0. None", "V"};
    const std::size_t at1 = header + c.columns;
    EXPECT_EQ(rowTexts(at1), std::vector<std::string>(row1.begin(), row1.begin() + c.columns));
    EXPECT_EQ(rowTexts(at1 + c.columns), std::vector<std::string>(row2.begin(), row2.begin() + c.columns));
    EXPECT_DOUBLE_EQ(surface.drawn[at1].size, c.columns == 11 ? 8 * kAlarmFit : 8.0);
    EXPECT_FALSE(surface.drawn[at1].bold);
  }
}

// Each table is printed twice. The first pass on normal paper only measures where its rows start;
// the second uses paper cut to that measure, so the break falls after row 3 whatever stands above
// the table.
TEST_F(AppPrintFixture, TablesBreakPagesWithTheirHeaderAgain) {
  // The verification table checks after each row, the others before: a table whose last row reaches
  // the page limit ends with a page that holds the verification header alone, and with nothing more
  // for the others.
  struct Case {
    const char* name;
    void (AppPrint::*section)();
    const char* header;
    std::size_t columns;
    double rowHeight;  // mm
  };
  const Case cases[] = {{"verification", &AppPrint::PrintVerification, "#", 6, 5},
                        {"alarms", &AppPrint::PrintAlarms, "#", 11, 4 * kAlarmFit},
                        {"timed relays", &AppPrint::PrintTimedRelays, "#", 5, 4},
                        {"analog outputs", &AppPrint::PrintAnalogOutputs, "Analog Chan", 9, 4 * kAnalogFit9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ioCounts(6, 20, 6, 16);
    for (int n = 1; n <= 6; ++n) app().TX(n)->EventID(1);
    for (int n = 1; n <= 20; ++n) app().IOComp(n)->ParamType(1);
    for (int n = 1; n <= 38; ++n) app().AlarmerComp(n)->ParamType(1);
    for (int n = 1; n <= 44; ++n) app().VerfComp(n)->ParamType(1);
    // Paper on which exactly three rows fit below the header row before the limit.
    surface = Paper();
    frame.PrintPageHeader(pdkApplication, 1);
    (print.*c.section)();
    const std::size_t header = find(c.header);
    ASSERT_NE(header, std::string::npos);
    // The heading row is as high as a data row, so one row height below its Y the data begins. For
    // the narrowed tables the height shrinks by the same factor as the widths.
    const double rowsTop = surface.drawn[header].y + c.rowHeight;
    surface = Paper();
    // The page limit lies 25 mm above the paper's lower edge, and the division turns millimetres
    // into the unit of the surface's height. Taking off 0.01 mm puts the limit just above the end
    // of row 3, so that row reaches it for certain and rounding cannot decide the outcome.
    surface.height = (rowsTop + 3 * c.rowHeight + 25 - 0.01) / 0.017636684303351;
    frame.PrintPageHeader(pdkApplication, 1);
    (print.*c.section)();
    ASSERT_GE(surface.pageStarts.size(), 2u);
    // Page 2: header, blank line, the table's header row in bold, then row 4.
    const std::size_t rule = find(std::string(87, '-'), surface.pageStarts[1]);
    ASSERT_NE(rule, std::string::npos);
    EXPECT_DOUBLE_EQ(surface.drawn[rule + 1].y, surface.drawn[rule].y + 10) << "a blank line first";
    EXPECT_EQ(surface.drawn[rule + 1].text, c.header);
    EXPECT_TRUE(surface.drawn[rule + 1].bold);
    // Comparing with a std::string compares the characters; two bare pointers would compare
    // addresses. The analog outputs have no "#" column, so their rows are recognised by "Channel
    // n".
    EXPECT_EQ(pageOf(find(c.header == std::string("#") ? "3" : "Channel 3")), 1u);
    const std::size_t row4 = rule + 1 + c.columns;
    ASSERT_LT(row4, surface.drawn.size());
    EXPECT_EQ(surface.drawn[row4].text, c.header == std::string("#") ? "4" : "Channel 4");
    EXPECT_FALSE(surface.drawn[row4].bold);
  }
}

// Both tables hold exactly three records, so no fourth row is waiting when the limit is reached. A
// check after the row breaks the page all the same, while a check before the next row is never
// made.
TEST_F(AppPrintFixture, VerificationChecksAfterTheRowThatReachesTheLimit) {
  ioCounts(0, 0, 0, 0);
  for (int n = 1; n <= 3; ++n) app().VerfComp(n)->ParamType(8);
  for (int n = 1; n <= 3; ++n) app().AlarmerComp(n)->ParamType(8);
  // Rows of both tables end exactly at the limit on this paper.
  section(&AppPrint::PrintVerification);
  const double verificationEnd = surface.drawn[find("3")].y + 5;
  surface = Paper();
  section(&AppPrint::PrintAlarms);
  const double alarmEnd = surface.drawn[find("3")].y + 4;
  struct Case {
    const char* name;
    void (AppPrint::*section)();
    double end;
    std::size_t pages;
  };
  const Case cases[] = {{"verification: a page with the header row alone", &AppPrint::PrintVerification,
                         verificationEnd, 2},
                        {"alarms: no page without rows", &AppPrint::PrintAlarms, alarmEnd, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = Paper();
    surface.height = (c.end + 25 - 0.01) / 0.017636684303351;
    section(c.section);
    EXPECT_EQ(surface.pageStarts.size(), c.pages);
    if (c.pages == 2) {
      EXPECT_EQ(bodyOf(2), (std::vector<std::string>{"#", "Active", "Param Type", "Parameter", "Min", "Max"}));
    }
  }
}

// The list of parameter names depends on the parameter type: CompID 3 under type 4 reads "3.
// Unknown peaks detected". Record 9 prints as row 2 because unused records between the two do not
// count.
TEST_F(AppPrintFixture, VerificationRows) {
  smallApplication();
  auto v = app().VerfComp(9);
  v->ParamType(4);
  v->CompID(3);
  v->MaximumValue(1e-5);
  section(&AppPrint::PrintVerification);
  const std::size_t header = find("#");
  // The positions are compared exactly, without narrowing: the last column ends at 181.784 +
  // 15.218 = 197.002 mm, inside the 200 mm where the right margin begins.
  EXPECT_EQ(rowXs(header), (std::vector<double>{10, 18.818, 34.691, 100.601, 166.511, 181.784}));
  EXPECT_EQ(surface.drawn[header].size, 10);
  EXPECT_EQ(rowTexts(header + 6),
            (std::vector<std::string>{"1", "V", "8. GC Status", "2. Cabinet Temperature", "10", "60.5"}));
  EXPECT_EQ(rowTexts(header + 12),
            (std::vector<std::string>{"2", "X", "4. Verifications", "3. Unknown peaks detected", "0", "1E-05"}));
  EXPECT_NE(find("Verification table enabled : V"), std::string::npos);
}

// Event numbers 0 and -1 both mark a record as unused, so record 4 follows record 1 as row 2.
// Relay 0 still prints, as "0. None", since only the event decides whether a record is shown.
TEST_F(AppPrintFixture, TimedRelaysNumberPrintedEventsOnly) {
  smallApplication();
  app().TX(2)->EventID(0);
  app().TX(3)->EventID(-1);
  auto t = app().TX(4);
  t->EventID(7);
  t->ActionTimeSeconds(5);
  t->RelayNr(0);
  section(&AppPrint::PrintTimedRelays);
  const std::size_t header = find("#");
  EXPECT_EQ(rowXs(header), (std::vector<double>{10, 18.818, 64.728, 85.892, 160.257}));
  EXPECT_EQ(rowTexts(header + 5),
            (std::vector<std::string>{"1", "4. Injection Started", "30", "2. Timed Relay 2", "1. Energize"}));
  EXPECT_EQ(rowTexts(header + 10),
            (std::vector<std::string>{"2", "7. New Stream & Injection", "5", "0. None", "0. De-energize"}));
  // The heading and two rows of five cells make 15 texts. Ending exactly there shows that the two
  // skipped records left nothing behind.
  EXPECT_EQ(header + 15, surface.drawn.size()) << "two rows only";
}

TEST_F(AppPrintFixture, AnalogOutputs) {
  struct Case {
    const char* name;
    double firmware;
    std::vector<std::string> settings;
    std::size_t columns;
  };
  const Case cases[] = {
      {"new firmware", appprinttest::kNewFirmware,
       {"Analog output table enabled: ", "V", "Ignore Zero peak concentrations: ", "X",
        "Ignore out of range peak concentrations: ", "V"},
       9},
      {"old firmware", appprinttest::kOldFirmware, {"Analog output table enabled: ", "V"}, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = Paper();
    smallApplication();
    config().InstrInfo()->MPUFirmware(c.firmware);
    // The configuration's count limits the records that are read, not the rows: record 3 is still
    // inside and prints as "Channel 2", because the channel number counts printed rows.
    config().Max420mASignals(3);
    app().IOEnabled(true);
    app().IOIgnoreOutOfRangeConc(true);
    auto o = app().IOComp(3);
    o->ParamType(8);
    o->CompID(1);
    o->OutOnSampleType(-3);
    app().IOComp(4)->ParamType(1);  // beyond the configuration's outputs
    section(&AppPrint::PrintAnalogOutputs);
    std::vector<std::string> body = bodyOf(1);
    ASSERT_GT(body.size(), c.settings.size());
    // The comparison starts at 1 to pass over the section title. Label and value are drawn as
    // separate texts, so each setting takes two entries in the list.
    EXPECT_EQ(std::vector<std::string>(body.begin() + 1, body.begin() + 1 + static_cast<long>(c.settings.size())),
              c.settings);
    // A setting's value follows its label on the same line.
    const std::size_t label = find("Analog output table enabled: ");
    EXPECT_EQ(surface.drawn[label + 1].y, surface.drawn[label].y);
    // The label has 29 characters with its trailing space, counted at 2.5 mm each, so the value
    // starts at 10 + 72.5 = 82.5 mm.
    EXPECT_DOUBLE_EQ(surface.drawn[label + 1].x, 10 + 29 * 2.5);
    const std::size_t header = find("Analog Chan");
    const std::vector<double> xs = {10, 27.3, 73.21, 113.21, 133.41, 154.61, 171.81, 189.01, 206.31};
    expectXs(rowXs(header), narrowed(std::vector<double>(xs.begin(), xs.begin() + static_cast<long>(c.columns)),
                                     c.columns == 9 ? kAnalogFit9 : kAnalogFit8));
    const std::vector<std::string> row1 = {"Channel 1", "1. ESTD Amounts", "1. Methane", "0", "100", "4", "20",
                                           "1. Analysis", "12.5"};
    const std::vector<std::string> row2 = {"Channel 2", "8. GC Status", "1. Instrument Error", "0", "0", "0", "0",
                                           "0. None", "0"};
    EXPECT_EQ(rowTexts(header + c.columns), std::vector<std::string>(row1.begin(), row1.begin() + c.columns));
    EXPECT_EQ(rowTexts(header + 2 * c.columns), std::vector<std::string>(row2.begin(), row2.begin() + c.columns));
    EXPECT_EQ(header + 3 * c.columns, surface.drawn.size());
    EXPECT_EQ(app().IOComp(3)->OutOnSampleType(), 0) << "the negative Update On stays 0 in the application";
  }
}

// Every table of the application printout ends within A4's printable width (10-mm margins), its last
// column's width included, on the firmware with every column: the widest tables print narrowed.
TEST_F(AppPrintFixture, EveryTableFitsThePaper) {
  struct Case {
    const char* name;
    void (AppPrint::*section)();
    const char* header;   // the header row's first text
    double size;          // its font size where the table fits
    double lastWidth;     // the last column's width where the table fits
  };
  const Case cases[] = {{"verification", &AppPrint::PrintVerification, "#", 10, 15.218},
                        {"alarms", &AppPrint::PrintAlarms, "#", 8, 17},
                        {"timed relays", &AppPrint::PrintTimedRelays, "#", 8, 28.218},
                        {"analog outputs", &AppPrint::PrintAnalogOutputs, "Analog Chan", 8, 21.2},
                        {"analog inputs", &AppPrint::PrintAnalogInputs, "Chan.", 10, 24.671},
                        {"digital inputs", &AppPrint::PrintDigitalInputs, "Digital Input", 10, 52.91},
                        {"component constants, GPA", &AppPrint::PrintEnergyMeter, "#", 10, 17.636}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = Paper();
    smallApplication();
    config().InstrInfo()->MPUFirmware(appprinttest::kNewFirmware);
    ioCounts(2, 2, 2, 2);
    // Mode 2 has six constant columns, the largest number any method prints, so the component
    // table is checked at its widest.
    app().EM()->MethodMode(2);
    app().EMComp(1)->Index(1);
    app().MetTotalComps(1);
    section(c.section);
    const std::size_t header = find(c.header);
    ASSERT_NE(header, std::string::npos);
    const std::vector<double> xs = rowXs(header);
    ASSERT_FALSE(xs.empty());
    // Font and widths shrink by the same factor, so the ratio of drawn to full size also scales
    // the last column. For the alarms it starts at about 183.94 mm and is 17 * 0.9448 = 16.06 mm
    // wide, which ends at 200 mm. The extra 0.001 allows for the surface's rounding.
    const double end = xs.back() + c.lastWidth * surface.drawn[header].size / c.size;
    EXPECT_LE(end, 200.001) << "the last column starts at " << xs.back() << " mm";
  }
}

// Unlike the other tables, the input tables skip no record: inputs without settings print with
// zeros, and one whose function has no name keeps its row.
TEST_F(AppPrintFixture, EveryInputPrints) {
  smallApplication();
  ioCounts(0, 0, 3, 3);
  // Inputs listed here print their plain name, while input 2 is not in the list and gets a
  // question mark after it.
  io.digitalInputs = {1, 3};
  app().DI(3)->DIAssignedFunction(38);
  app().DI(1)->DIAssignedFunction(39);  // beyond the names: empty
  section(&AppPrint::PrintAnalogInputs);
  std::size_t header = find("Chan.");
  EXPECT_EQ(rowXs(header), (std::vector<double>{10, 25, 49.671}));
  EXPECT_EQ(surface.drawn[header].size, 10);
  EXPECT_EQ(rowTexts(header + 3), (std::vector<std::string>{"1", "2.5", "-1"}));
  EXPECT_EQ(surface.drawn[header + 3].size, 8);
  EXPECT_EQ(rowTexts(header + 6), (std::vector<std::string>{"2", "0", "0"}));
  EXPECT_EQ(rowTexts(header + 9), (std::vector<std::string>{"3", "0", "0"}));

  surface = Paper();
  section(&AppPrint::PrintDigitalInputs);
  header = find("Digital Input");
  EXPECT_EQ(rowXs(header), (std::vector<double>{10, 89.365}));
  // An empty function name draws no text, so the first row has one entry and not two. The next
  // rows therefore start at header + 3 and header + 5.
  EXPECT_EQ(rowTexts(header + 2), (std::vector<std::string>{"1( Digital Input 1 )"}));
  EXPECT_EQ(rowTexts(header + 3), (std::vector<std::string>{"2( Digital Input 2 ? )", "2. Start Automation"}));
  EXPECT_EQ(rowTexts(header + 5),
            (std::vector<std::string>{"3( Digital Input 3 )", "38. Execute Seq.Line 8 (Neg.edge)"}));
}

// The records filled here are the last of their tables: 100, 100, 44 and 38. A loop that stopped
// one short would print nothing for them. The application keeps the records of earlier cases, but
// each case prints only its own section.
TEST_F(AppPrintFixture, LastRecordOfEachTablePrints) {
  struct Case {
    const char* name;
    std::function<void()> fill;  // the table's last record alone
    void (AppPrint::*procedure)();
    const char* printed;
    const char* next;  // the text drawn after it, where the printed text is a header's
  };
  const Case cases[] = {
      {"normalisation", [this] { component(100, "Last"); }, &AppPrint::PrintNormalizationTable, "Peakname: Last", nullptr},
      {"component constants",
       [this] {
         app().EM()->MethodMode(1);
         app().EMComp(100)->Index(1);
       },
       &AppPrint::PrintEnergyMeter, "MW", "1"},
      {"verification",
       [this] {
         app().VerfComp(44)->ParamType(4);
         app().VerfComp(44)->CompID(3);
       },
       &AppPrint::PrintVerification, "3. Unknown peaks detected", nullptr},
      {"alarms",
       [this] {
         app().AlarmerComp(38)->ParamType(3);
         app().AlarmerComp(38)->CompID(5);
       },
       &AppPrint::PrintAlarms, "5. ESTD total group 2", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = Paper();
    c.fill();
    section(c.procedure);
    const std::size_t at = find(c.printed);
    ASSERT_NE(at, std::string::npos);
    // The constants row has no name or value of its own to search for, so that case finds the last
    // heading, "MW", and checks that row number 1 comes directly after it.
    if (c.next == nullptr) continue;
    ASSERT_LT(at + 1, surface.drawn.size());
    EXPECT_EQ(surface.drawn[at + 1].text, c.next);
  }
}

// The counts asked for go far beyond the records, which end at 6 timed relays, 20 analog outputs,
// 6 analog inputs and 16 digital inputs. Each table has to stop at its own last record, and the
// document must still be closed.
TEST_F(AppPrintFixture, CountsBeyondTheRecordsEndTheirTablesAtTheLastRecord) {
  // A configuration that reports more I/O than the application holds records for.
  ioCounts(30, 300, 300, 300);
  for (int n = 1; n <= 6; ++n) app().TX(n)->EventID(1);
  for (int n = 1; n <= 20; ++n) app().IOComp(n)->ParamType(1);
  print.PrintApplication();
  EXPECT_EQ(surface.events.back(), "EndDoc");
  struct Case {
    const char* header;
    const char* lastRow;
    const char* beyond;
  };
  // Each table is found by a column heading of its own, since "#" heads several tables and would
  // lead to the first of them.
  const Case cases[] = {{"Timed Relay", "6", "7"},
                        {"Analog Chan", "Channel 20", "Channel 21"},
                        {"Offset", "6", "7"},
                        {"Function", "16( Digital Input 16 ? )", "17( Digital Input 17 ? )"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    const std::size_t header = find(c.header);
    ASSERT_NE(header, std::string::npos);
    EXPECT_NE(find(c.lastRow, header), std::string::npos);
    // The search for the number beyond the end runs from the heading to the end of the document,
    // so that text must not occur in a later table either.
    EXPECT_EQ(find(c.beyond, header), std::string::npos);
  }
}

}  // namespace
