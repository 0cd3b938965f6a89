// The application report's later sections on a real instrument session, without a display: golden
// clipboard texts of every calculation method with its unit codes in and out of range (also read
// back with Python's csv module), the unit texts and decimals, the rows each method writes, the
// conditions, environment and site rows, the peak rows under the two hide options, and the closing
// re-read of an enlarged value.
#include "AppReportFixtures.h"
#include "FrameTestSupport.h"
#include "RegAccess.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <optional>

// Named: the test files share one unity build.
namespace appreportlater {

using workbench::results::ApplicationReport;
using workbench::results::ReportGrid;

// Wires one session to an application report that is filled with the later sections. The member
// order matters: fill takes the address of later, and report is built from settings and fill, so
// those three must be declared above it. The report and the error port keep pointers into this
// object, so a copy or a move would leave them pointing at the old one.
struct Filled {
  explicit Filled(const apptest::Session& s) : fill(s.names, &later), report(settings, s.sources, &fill, errorList()) {}
  // The port is handed to report before errors is constructed, since errors is declared last. That
  // works because the lambda captures just this and touches errors when a line is reported, which
  // must therefore not happen during construction.
  workbench::results::ErrorListPort errorList() {
    return [this](const std::string& line) { errors.push_back(line); };
  }
  frametest::MapSettings settings;
  workbench::results::AppReportLater later;
  workbench::results::ApplicationReportFill fill;
  ApplicationReport report;
  std::vector<std::string> errors;
};

// A block's rows as label, unit and values, down to its last row with text.
using Row = std::vector<std::string>;
// block picks a set of grid columns and must be 0, 1 or 2: SAMPLE in columns 0-2, ENERGY in 3-7,
// CONDITIONS and what follows it in 8-10. The grid is as deep as its deepest block, so a shorter
// block ends in blank rows, which are cut off here. Blank rows between texts stay: text on rows 0,
// 1 and 3 of a 30-row grid gives four rows, the third of them blank.
std::vector<Row> blockRows(const ApplicationReport& r, int block) {
  static const std::vector<int> columns[] = {{0, 1, 2}, {3, 4, 5, 6, 7}, {8, 9, 10}};
  std::vector<Row> rows;
  std::size_t used = 0;
  for (int row = 0; row < r.SampleGrid().Rows(); ++row) {
    Row texts;
    bool any = false;
    for (int c : columns[block]) {
      texts.push_back(r.SampleGrid().Text(row, c));
      any = any || !texts.back().empty();
    }
    rows.push_back(texts);
    // Remembers the length up to the latest row with text, so a blank row counts once a filled one
    // follows it.
    if (any) used = rows.size();
  }
  rows.resize(used);
  return rows;
}

// Gives the first row with exactly this label, so later duplicates go unseen and trailing blanks
// count, as in "Digital in #17 ". The optional lets a test compare presence and content in one
// step, with nullopt for a row that must be absent.
std::optional<Row> rowOf(const std::vector<Row>& rows, const std::string& label) {
  for (const Row& r : rows)
    if (r[0] == label) return r;
  return std::nullopt;
}

// Method codes that have golden texts. Code 8 is not among them; the ENERGY test below covers it,
// where it leaves just the heading, as 9 does.
const std::uint8_t kMethods[] = {0, 1, 2, 3, 4, 5, 6, 7, 9};

// ---- golden clipboard texts ----

TEST(AppReportLaterGolden, EveryMethodWithItsUnitsInAndOutOfRange) {
  // Takes the 18 texts of this run, nine methods with two sets of units, under the same file names
  // as the golden ones, so that the script at the end can be given the two directories.
  testsupport::TempRoot root;
  const std::string goldenDir = std::string(GOLDEN_DIR) + "/later";
  for (std::uint8_t method : kMethods) {
    for (bool in : {true, false}) {
      const std::string name = "method-" + std::to_string(method) + (in ? "-units-in" : "-units-out");
      SCOPED_TRACE(name);
      apptest::Session s;
      apptest::LaterFixture(s, method, in ? apptest::kUnitsIn : apptest::kUnitsOut);
      Filled filled(s);
      // A failed fill ends the whole test here, before the Python check, which would otherwise run
      // on an incomplete directory.
      ASSERT_TRUE(filled.report.SetSampleResults());
      const std::string text = filled.report.CopyText();
      // The stream is a temporary, so the file is flushed and closed at the end of this statement,
      // well before the script reads it. Binary mode keeps the line ends as CopyText gave them.
      std::ofstream(root.dir() + "/" + name + ".tsv", std::ios::binary) << text;
      // A mismatch does not stop the loop, so one run writes the texts of the remaining methods
      // too and they can be compared by hand.
      EXPECT_EQ(text, testsupport::readFile(goldenDir + "/" + name + ".tsv")) << "written to " << root.dir();
    }
  }
  // -B keeps Python from leaving bytecode caches in the source tree. The script gets the golden
  // directory first and the one just written second.
  const std::string command = "/usr/bin/python3 -B " + std::string(TSV_CHECK) + " " + goldenDir + " " + root.dir();
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// ---- units ----

TEST(AppReportLaterUnits, TextsAndDecimalsOfEveryCode) {
  // The codes form one range split over three functions: 0-4 are ISO volume units, 5-9 GPA volume
  // units, 10 and 11 mass units. A code that belongs to another range gives an empty text and -1
  // decimals, and so do -1 and 12 just outside the ends.
  struct Case {
    std::int32_t code;
    const char *iso, *gpa, *mass;
    int isoDecimals, gpaDecimals;
  };
  const Case cases[] = {
      {-1, "", "", "", -1, -1},           {0, "[MJ/m3]", "", "", 2, -1},     {1, "[kJ/m3]", "", "", 2, -1},
      {2, "[kWh/m3]", "", "", 3, -1},     {3, "[kCal/m3]", "", "", 2, -1},   {4, "[Btu/ft3]", "", "", 2, -1},
      {5, "", "[Btu/ft3]", "", -1, 1},    {6, "", "[Btu/m3]", "", -1, 1},
      // MMBtu at one decimal would show natural gas as 0.0.
      {7, "", "[MMBtu/ft3]", "", -1, 6},  {8, "", "[MMBtu/m3]", "", -1, 6},  {9, "", "[MJ/m3]", "", -1, 2},
      {10, "", "", "[Btu/lbm]", -1, -1},  {11, "", "", "[MJ/kg]", -1, -1},   {12, "", "", "", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(workbench::results::IsoVolumeUnit(c.code).text, c.iso);
    EXPECT_EQ(workbench::results::IsoVolumeUnit(c.code).decimals, c.isoDecimals);
    EXPECT_EQ(workbench::results::GpaVolumeUnit(c.code).text, c.gpa);
    EXPECT_EQ(workbench::results::GpaVolumeUnit(c.code).decimals, c.gpaDecimals);
    EXPECT_EQ(workbench::results::GpaMassUnit(c.code).text, c.mass);
    // The mass units have no decimals column in the table: a non-empty text stands for one
    // decimal, an empty one for -1.
    EXPECT_EQ(workbench::results::GpaMassUnit(c.code).decimals, *c.mass ? 1 : -1);
  }
}

// ---- ENERGY ----

std::vector<Row> energyOf(std::uint8_t method, apptest::EnergyUnits units) {
  // A new session for each call keeps the settings of one method out of the next.
  apptest::Session s;
  apptest::LaterFixture(s, method, units);
  Filled filled(s);
  // EXPECT and not ASSERT, because a fatal assertion returns without a value and does not compile
  // in a function that returns rows.
  EXPECT_TRUE(filled.report.SetSampleResults());
  // Block 1 is the ENERGY block, so a row here has five texts: label, unit and three values.
  return blockRows(filled.report, 1);
}

// The expected counts are written as heading and method row, then the value rows. ASTM has three
// more than GPA: the net mass value and the two molar values, which the unit test below finds
// under ASTM alone. Method 0 still gets a method row with a dash, while 8, 9 and 255 get none and
// end after the heading.
TEST(AppReportLaterEnergy, MethodRowAndWhatFollowsIt) {
  struct Case {
    std::uint8_t method;
    std::optional<Row> methodRow;
    std::size_t rows;  // heading included
  };
  const Case cases[] = {
      {0, Row{"Calc.Method", "", "-", "", ""}, 2},
      {1, Row{"Calc.Method", "ISO 6976-1995", "Dry", "Saturated", ""}, 2 + 17},
      {2, Row{"Calc.Method", "GPA 2172", "Actual", "Dry", "Saturated"}, 2 + 7 + 10},
      {3, Row{"Calc.Method", "ASTM D3588", "Actual", "Dry", "Saturated"}, 2 + 7 + 13},
      {4, Row{"Calc.Method", "", "GOST-22667", "", ""}, 2 + 5},
      {5, Row{"Calc.Method", "GOST-31369", "Dry", "Saturated", ""}, 2 + 17},
      {6, Row{"Calc.Method", "GOST-31369", "Dry", "Saturated", ""}, 2 + 17},
      {7, Row{"Calc.Method", "ISO 6976-2016", "Dry", "Saturated", ""}, 2 + 19},
      {8, std::nullopt, 1},
      {9, std::nullopt, 1},
      {255, std::nullopt, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.method));
    const std::vector<Row> rows = energyOf(c.method, apptest::kUnitsIn);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0], (Row{"ENERGY", "", "", "", ""}));
    EXPECT_EQ(rows.size(), c.rows);
    if (c.methodRow) {
      // Guards the access to rows[1] below, as a wrong row count above does not stop the test.
      ASSERT_GE(rows.size(), 2u);
      EXPECT_EQ(rows[1], *c.methodRow);
    }
  }
}

// Methods 1, 5 and 6 must give the same rows apart from the method row, so the 1995 rows serve as
// the expected value for the others. That way a change to a shared row need not be repeated for
// each method here.
TEST(AppReportLaterEnergy, IsoTypeMethodsShareTheirRowsAnd2016AddsTheIdealWobbeIndices) {
  for (apptest::EnergyUnits units : {apptest::kUnitsIn, apptest::kUnitsOut}) {
    SCOPED_TRACE(units.iso);
    std::vector<Row> iso1995 = energyOf(1, units);
    iso1995.erase(iso1995.begin() + 1);  // the method rows differ
    for (std::uint8_t gost : {5, 6}) {
      std::vector<Row> rows = energyOf(gost, units);
      rows.erase(rows.begin() + 1);
      EXPECT_EQ(rows, iso1995) << int(gost);
    }
    std::vector<Row> iso2016 = energyOf(7, units);
    iso2016.erase(iso2016.begin() + 1);
    std::vector<Row> expected = iso1995;
    // The two ideal Wobbe rows use the ISO volume unit, so they are written just when that code is
    // in range. With the code out of range, 2016 gives the same rows as 1995. They are also
    // expected at the very end, since whole lists are compared.
    if (units.iso == apptest::kUnitsIn.iso) {
      expected.push_back({"Wobbe Index (Ideal)", "[kWh/m3]", "13.123", "14.123", ""});
      expected.push_back({"Wobbe Index inferior (Ideal)", "[kWh/m3]", "15.123", "16.123", ""});
    }
    EXPECT_EQ(iso2016, expected);
  }
}

// Codes 0, 2 and 4 show that the decimals follow the unit: the same Wobbe value reads 10.12 in
// [MJ/m3] and 10.123 in [kWh/m3]. Code 5 is valid for GPA but not for ISO, so it drops rows just
// as -1 does.
TEST(AppReportLaterEnergy, IsoRowsByCalorificUnit) {
  struct Case {
    std::int16_t units;
    std::vector<std::string> dropped;
    std::optional<Row> superior, wobbe;
  };
  // The six rows that have no meaning without a volume unit. They are left out whole and not
  // written with an empty unit, so 17 value rows become 11.
  const std::vector<std::string> byVolumeAndWobbe = {
      "Superior Heating Value (Volume Real)", "Inferior Heating Value (Volume Real)",
      "Superior Heating Value (Volume Ideal)", "Inferior Heating Value (Volume Ideal)", "Wobbe Index (Real )",
      "Wobbe Index inferior"};
  const Case cases[] = {
      {0, {}, Row{"Superior Heating Value (Volume Real)", "[MJ/m3]", "24.12", "25.12", ""},
       Row{"Wobbe Index (Real )", "[MJ/m3]", "10.12", "12.12", ""}},
      {2, {}, Row{"Superior Heating Value (Volume Real)", "[kWh/m3]", "24.123", "25.123", ""},
       Row{"Wobbe Index (Real )", "[kWh/m3]", "10.123", "12.123", ""}},
      {4, {}, Row{"Superior Heating Value (Volume Real)", "[Btu/ft3]", "24.12", "25.12", ""},
       Row{"Wobbe Index (Real )", "[Btu/ft3]", "10.12", "12.12", ""}},
      {5, byVolumeAndWobbe, std::nullopt, std::nullopt},
      {-1, byVolumeAndWobbe, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    // The GPA and mass codes stay at valid values, so a difference between the cases can come from
    // the ISO code alone.
    const std::vector<Row> rows = energyOf(1, {c.units, 5, 10});
    // A nullopt in the table demands that the row is missing, so this line covers the dropped
    // cases as well.
    EXPECT_EQ(rowOf(rows, "Superior Heating Value (Volume Real)"), c.superior);
    EXPECT_EQ(rowOf(rows, "Wobbe Index (Real )"), c.wobbe);
    for (const std::string& label : c.dropped) EXPECT_FALSE(rowOf(rows, label)) << label;
    // Water, densities, mass and molar rows stay in their fixed units and decimals.
    EXPECT_EQ(rowOf(rows, "Water Mole."), (Row{"Water Mole.", "[%]", "--", "1.88", ""}));
    EXPECT_EQ(rowOf(rows, "Gas Density,Real"), (Row{"Gas Density,Real", "[kg/m3]", "22.1235", "23.1235", ""}));
    EXPECT_EQ(rowOf(rows, "Superior Heating Value(Mass)"),
              (Row{"Superior Heating Value(Mass)", "[MJ/kg]", "32.12", "33.12", ""}));
    EXPECT_EQ(rowOf(rows, "Inferior Heating Value(Molar)"),
              (Row{"Inferior Heating Value(Molar)", "[kJ/mol]", "38.12", "39.12", ""}));
    // Pins the rest of the block: with code 5 it is 2 + 17 - 6 = 13 rows, so an extra or lost row
    // shows up even if its label is not checked above.
    EXPECT_EQ(rows.size(), 2 + 17 - c.dropped.size());
  }
}

// The volume code decides over the volume and Wobbe rows, the mass code over the mass rows, and
// neither affects the other. The out-of-range cases use the neighbours of each range: 4 and 10
// around the volume codes 5-9, 9 and 12 around the mass codes 10 and 11.
TEST(AppReportLaterEnergy, GpaAndAstmRowsByUnitCodes) {
  struct Case {
    const char* name;
    std::uint8_t method;
    std::int16_t gpa, mass;
    // nullopt means the row must be absent. For netMass that is so with GPA whatever the mass
    // code, and with ASTM when the mass code is out of range.
    std::optional<Row> gross, wobbe, grossMass, netMass;
    bool molar;
  };
  const Case cases[] = {
      {"GPA in MJ/m3", 2, 9, 10, Row{"Gross Heating Value(Volume,Real)", "[MJ/m3]", "51.12", "52.12", "53.12"},
       Row{"Wobbe Index,Real", "[MJ/m3]", "10.12", "11.12", "12.12"},
       Row{"Gross Heating Value(Mass)", "[Btu/lbm]", "63.1", "64.1", "65.1"}, std::nullopt, false},
      {"GPA in Btu/ft3", 2, 5, 11, Row{"Gross Heating Value(Volume,Real)", "[Btu/ft3]", "51.1", "52.1", "53.1"},
       Row{"Wobbe Index,Real", "[Btu/ft3]", "10.1", "11.1", "12.1"},
       Row{"Gross Heating Value(Mass)", "[MJ/kg]", "63.1", "64.1", "65.1"}, std::nullopt, false},
      {"GPA in Btu/m3", 2, 6, 11, Row{"Gross Heating Value(Volume,Real)", "[Btu/m3]", "51.1", "52.1", "53.1"},
       Row{"Wobbe Index,Real", "[Btu/m3]", "10.1", "11.1", "12.1"},
       Row{"Gross Heating Value(Mass)", "[MJ/kg]", "63.1", "64.1", "65.1"}, std::nullopt, false},
      {"ASTM in MMBtu/m3", 3, 8, 10,
       Row{"Gross Heating Value(Volume,Real)", "[MMBtu/m3]", "51.123457", "52.123457", "53.123457"},
       Row{"Wobbe Index,Real", "[MMBtu/m3]", "10.123457", "11.123457", "12.123457"},
       Row{"Gross Heating Value(Mass)", "[Btu/lbm]", "63.1", "64.1", "65.1"},
       Row{"Net Heating Value(Mass)", "[Btu/lbm]", "66.1", "67.1", "68.1"}, true},
      {"ASTM, volume code out of range", 3, 10, 11, std::nullopt, std::nullopt,
       Row{"Gross Heating Value(Mass)", "[MJ/kg]", "63.1", "64.1", "65.1"},
       Row{"Net Heating Value(Mass)", "[MJ/kg]", "66.1", "67.1", "68.1"}, true},
      {"ASTM, mass code out of range", 3, 9, 9, Row{"Gross Heating Value(Volume,Real)", "[MJ/m3]", "51.12", "52.12", "53.12"},
       Row{"Wobbe Index,Real", "[MJ/m3]", "10.12", "11.12", "12.12"}, std::nullopt, std::nullopt, true},
      {"GPA, both codes out of range", 2, 4, 12, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<Row> rows = energyOf(c.method, {0, c.gpa, c.mass});
    EXPECT_EQ(rowOf(rows, "Gross Heating Value(Volume,Real)"), c.gross);
    // These three share the unit code of the gross real value, so it is enough to check that they
    // come and go together with it.
    for (const char* group : {"Net Heating Value(Volume,Real)", "Gross Heating Value(Volume,Ideal)",
                              "Net Heating Value(Volume,Ideal)"})
      EXPECT_EQ(rowOf(rows, group).has_value(), c.gross.has_value()) << group;
    EXPECT_EQ(rowOf(rows, "Wobbe Index,Real"), c.wobbe);
    EXPECT_EQ(rowOf(rows, "Gross Heating Value(Mass)"), c.grossMass);
    EXPECT_EQ(rowOf(rows, "Net Heating Value(Mass)"), c.netMass);
    EXPECT_EQ(rowOf(rows, "Gross Heating Value(Molar)").has_value(), c.molar);
    // The molar rows depend on the method and not on a unit code: they are there even in the ASTM
    // cases with a code out of range. Their unit reads [KJ/mol] here and [kJ/mol] in the ISO rows,
    // and texts are compared exactly.
    if (c.molar) {
      EXPECT_EQ(rowOf(rows, "Net Heating Value(Molar)"),
                (Row{"Net Heating Value(Molar)", "[KJ/mol]", "72.1", "73.1", "74.1"}));
    }
    // Always there.
    EXPECT_EQ(rowOf(rows, "Water Mole."), (Row{"Water Mole.", "[%]", "0.13", "--", "1.88"}));
    // Fixed at [MJ/m3] and one decimal, unlike the volume rows above, so it must survive the last
    // case, where both codes are out of range.
    EXPECT_EQ(rowOf(rows, "Gross Heating Value(MJ/Real m^3)"),
              (Row{"Gross Heating Value(MJ/Real m^3)", "[MJ/m3]", "75.1", "76.1", "77.1"}));
    EXPECT_EQ(rowOf(rows, "Spec.Volume,Real"), (Row{"Spec.Volume,Real", "[ft3/lbm]", "81.1235", "82.1235", "83.1235"}));
    EXPECT_EQ(rowOf(rows, "GPM Total,Real"), (Row{"GPM Total,Real", "[gal/1000ft3]", "84.123", "85.123", "86.123"}));
  }
}

// Run with the codes out of range on purpose: this method does not look at them and keeps [MJ/m3]
// with two decimals. It has one value per row, and its name stands in the first value column,
// where the ISO and GPA methods put theirs in the unit column.
TEST(AppReportLaterEnergy, Gost22667WritesFiveSingleValues) {
  const std::vector<Row> rows = energyOf(4, apptest::kUnitsOut);
  const std::vector<Row> expected = {{"ENERGY", "", "", "", ""},
                                     {"Calc.Method", "", "GOST-22667", "", ""},
                                     {"Rel.Density", "[-]", "18.12346", "", ""},
                                     {"Hs", "[MJ/m3]", "24.12", "", ""},
                                     {"Hi", "[MJ/m3]", "26.12", "", ""},
                                     {"Wobbe Sup.", "[MJ/m3]", "10.12", "", ""},
                                     {"Wobbe Inf.", "[MJ/m3]", "40.12", "", ""}};
  EXPECT_EQ(rows, expected);
}

// ---- CONDITIONS, ENVIRONMENT, SITE INFO ----

TEST(AppReportLaterConditions, RowsByMethod) {
  // The literal is split because a hex escape takes in as many hex digits as follow, and F is one.
  // The two bytes are the degree sign in UTF-8.
  const std::string degreeF = "[\xC2\xB0" "F]";
  const std::vector<Row> iso = {{"Reference temperature", "[K]", "288.15"}, {"Compressibility air", "[-]", "0.99958"}};
  std::vector<Row> iso2016 = iso;
  iso2016.push_back({"Combustion T", "[K]", "298.15"});
  const std::vector<Row> gpa = {
      {"Base pressure", "[psia]", "14.696"}, {"Base temperarure", degreeF, "60.0"}, {"Reference pressure", "[psia]", "14.730"}};
  // Methods 0, 4 and 9 have no condition rows, so their heading is followed directly by the blank
  // row.
  const std::pair<std::uint8_t, std::vector<Row>> cases[] = {{0, {}},   {1, iso}, {2, gpa}, {3, gpa},     {4, {}},
                                                             {5, iso},  {6, iso}, {7, iso2016}, {9, {}}};
  for (const auto& [method, expected] : cases) {
    SCOPED_TRACE(int(method));
    apptest::Session s;
    apptest::LaterFixture(s, method, apptest::kUnitsIn);
    Filled filled(s);
    ASSERT_TRUE(filled.report.SetSampleResults());
    const std::vector<Row> rows = blockRows(filled.report, 2);
    ASSERT_GT(rows.size(), expected.size() + 1);
    EXPECT_EQ(rows[0], (Row{"CONDITIONS", "", ""}));
    // Compares just the rows under the heading; the blank row and the next heading are checked
    // apart, which shows that no further condition row follows.
    EXPECT_EQ(std::vector<Row>(rows.begin() + 1, rows.begin() + 1 + expected.size()), expected);
    EXPECT_EQ(rows[expected.size() + 1], (Row{"", "", ""}));
    EXPECT_EQ(rows[expected.size() + 2], (Row{"ENVIRONMENT", "", ""}));
  }
}

// The settings beside the results are those the results were computed with: temperatures in kelvin
// whatever unit the application holds (the analyser's degrees Celsius), and an empty cell, never a
// zero, while the workbench holds no application of the results' method (control mode before any
// upload).
TEST(AppReportLaterConditions, SettingsShownOnlyWhenHeldAndInKelvin) {
  struct Case {
    const char* name;
    // The method the results were computed with, against settings, the method of the application
    // now held. They need not be equal: 5 and 6 count as the same method here, while 7 against 1
    // leaves the cells empty.
    std::uint8_t results;
    std::int16_t settings;
    // As held by the application. 20.0 must appear as 20 + 273.15 = 293.15, while 273.15 is
    // already in kelvin and must not be raised again.
    double refTemp, combustion;
    std::vector<Row> conditions;
    // The saturated water value depends on the held application in the same way, although it
    // stands in the ENERGY block.
    std::string saturatedWater;
  };
  const Case cases[] = {
      {"held in degrees Celsius", 7, 7, 20.0, 25.0,
       {{"Reference temperature", "[K]", "293.15"}, {"Compressibility air", "[-]", "0.99958"},
        {"Combustion T", "[K]", "298.15"}},
       "1.88"},
      {"held in kelvin", 1, 1, 273.15, 0.0,
       {{"Reference temperature", "[K]", "273.15"}, {"Compressibility air", "[-]", "0.99958"}}, "1.88"},
      {"GOST 31369 computed as 5, held as 6", 5, 6, 15.0, 0.0,
       {{"Reference temperature", "[K]", "288.15"}, {"Compressibility air", "[-]", "0.99958"}}, "1.88"},
      {"no application uploaded", 1, 0, 0.0, 0.0,
       {{"Reference temperature", "[K]", ""}, {"Compressibility air", "[-]", ""}}, ""},
      {"another method's application", 7, 1, 20.0, 25.0,
       {{"Reference temperature", "[K]", ""}, {"Compressibility air", "[-]", ""}, {"Combustion T", "[K]", ""}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Session s;
    apptest::LaterFixture(s, c.results, apptest::kUnitsIn);
    // These calls come after the fixture and before the fill, so that the report reads the values
    // of this case and not those of the fixture.
    s.app().EM()->MethodMode(c.settings);
    s.app().EM()->RefTemp(c.refTemp);
    s.app().EM()->CombustionTemp(c.combustion);
    Filled filled(s);
    ASSERT_TRUE(filled.report.SetSampleResults());
    const std::vector<Row> rows = blockRows(filled.report, 2);
    ASSERT_GT(rows.size(), c.conditions.size());
    EXPECT_EQ(std::vector<Row>(rows.begin() + 1, rows.begin() + 1 + c.conditions.size()), c.conditions);
    const std::optional<Row> water = rowOf(blockRows(filled.report, 1), "Water Mole.");
    ASSERT_TRUE(water);
    // Index 3 is the second value of the row, after label, unit and the dry value, which is the
    // saturated column for the ISO methods.
    EXPECT_EQ((*water)[3], c.saturatedWater);
  }
}

// The order of the rows is part of the check: analog inputs, the two fixed rows, digital inputs,
// outputs. The pressure unit code changes just the unit text, and the number stays 101.3 in both
// cases.
TEST(AppReportLaterConditions, EnvironmentAndSiteRows) {
  const std::string degreeC = "[\xC2\xB0" "C]";
  struct Case {
    const char* name;
    std::int16_t analog, digital, outputs, pressUnit;
    std::vector<Row> rows;  // after the ENVIRONMENT heading, to the blank row
  };
  const Case cases[] = {
      {"no inputs or outputs", 0, 0, 0, 0,
       {{"Cabinet Temperature", degreeC, "41"}, {"Ambient Pressure", "[kPa]", "101.3"}}},
      {"two of each, in PSI", 2, 2, 2, 1,
       {{"Sampling Analog #1 ", "", "1.5000"},
        {"Sampling Analog #2 ", "", "4.2500"},
        {"Cabinet Temperature", degreeC, "41"},
        {"Ambient Pressure", "[PSI]", "101.3"},
        {"Digital in #1 ", "", "0"},
        {"Digital in #2 ", "", "1"},
        {"Analog out% #1 ", "", "12.00"},
        {"Analog out% #2 ", "", "0.00"}}},
      // Counts above the stored 6, 16 and 20: the rows are written and read 0.
      {"more than stored", 7, 17, 21, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Session s;
    apptest::LaterFixture(s, 2, apptest::kUnitsIn);
    s.sources.config->MaxAnalogInputs(c.analog);
    s.sources.config->MaxDigitalInputs(c.digital);
    s.sources.config->Max420mASignals(c.outputs);
    s.sources.config->PressUnit(c.pressUnit);
    Filled filled(s);
    ASSERT_TRUE(filled.report.SetSampleResults());
    const std::vector<Row> rows = blockRows(filled.report, 2);
    const auto heading = std::find(rows.begin(), rows.end(), Row{"ENVIRONMENT", "", ""});
    ASSERT_NE(heading, rows.end());
    // The first blank row after the heading ends the section, so the site rows can be taken from
    // behind it without counting the environment rows.
    const auto blank = std::find(heading, rows.end(), Row{"", "", ""});
    const std::vector<Row> environment(heading + 1, blank);
    // The last case leaves its rows empty in the table, as 47 rows would say little; the count and
    // the last row of each kind are checked instead.
    if (!c.rows.empty()) {
      EXPECT_EQ(environment, c.rows);
    }
    // The 2 stands for cabinet temperature and ambient pressure, which are there without inputs
    // too. For the last case that is 7 + 17 + 21 + 2 = 47.
    EXPECT_EQ(environment.size(), std::size_t(c.analog + c.digital + c.outputs + 2));
    // Picks out the last case. Rows 7, 17 and 21 are the first ones past the stored values.
    if (c.analog == 7) {
      EXPECT_EQ(rowOf(environment, "Sampling Analog #7 "), (Row{"Sampling Analog #7 ", "", "0.0000"}));
      EXPECT_EQ(rowOf(environment, "Digital in #17 "), (Row{"Digital in #17 ", "", "0"}));
      EXPECT_EQ(rowOf(environment, "Analog out% #21 "), (Row{"Analog out% #21 ", "", "0.00"}));
    }
    const std::vector<Row> site(blank + 1, rows.end());
    // The text fields keep the blanks they are padded with; the report does not trim them, so the
    // blanks in these literals matter. The serial number is a number and has none.
    const std::vector<Row> expectedSite = {{"SITE INFO", "", ""},
                                           {"Customer ID", "", "Gas Co              "},
                                           {"Instrument Name", "", "GC North            "},
                                           {"Serial Number", "", "20071234"},
                                           {"Tag Number", "", "AT-101              "},
                                           {"Cylinder 1 Tag", "", "CYL-7               "}};
    EXPECT_EQ(site, expectedSite);
  }
}

// The fill stops at the first row that needs the missing object, here the cabinet temperature. The
// rows written before it stay in the grid, the call returns false and one line names the object.
TEST(AppReportLaterConditions, AMissingStatusEndsTheFillAfterTheAnalogInputs) {
  apptest::Session s;
  apptest::LaterFixture(s, 1, apptest::kUnitsIn);
  // Cleared before the report is built, so that the report starts out without a status.
  s.sources.status = nullptr;
  Filled filled(s);
  EXPECT_FALSE(filled.report.SetSampleResults());
  EXPECT_EQ(filled.errors, (std::vector<std::string>{"frmAnyAppReport.SetSampleResults: no result object DStatus"}));
  EXPECT_EQ(blockRows(filled.report, 2).back(), (Row{"Sampling Analog #2 ", "", "4.2500"}));
}

// ---- peak and group rows ----

TEST(AppReportLaterPeaks, HideOptionsAndGroupRows) {
  // The first case shows the four peaks of the fixture. Unknown goes with the first option,
  // Nitrogen with the second, and Oxygen with either, so each option alone leaves two peaks and
  // both together leave Methane.
  struct Case {
    const char *nonAppl, *ignored;  // as stored; nullptr: not stored
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {nullptr, nullptr, {"Methane", "Unknown", "Nitrogen", "Oxygen"}},
      {"1", "0", {"Methane", "Nitrogen"}},
      {"0", "1", {"Methane", "Unknown"}},
      {"1", "1", {"Methane"}},
      // A grey box (2) is read as ticked, never as a state that lets no peak through.
      {"2", "0", {"Methane", "Nitrogen"}},
      {"0", "2", {"Methane", "Unknown"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.nonAppl ? c.nonAppl : "-") + "/" + (c.ignored ? c.ignored : "-"));
    apptest::Session s;
    apptest::LaterFixture(s, 1, apptest::kUnitsIn);
    Filled filled(s);
    // A nullptr leaves the key out of the settings altogether, which tests the default and not a
    // stored empty text.
    if (c.nonAppl) {
      filled.settings.values[workbench::RegAccess::kHideNonApplPks] = c.nonAppl;
    }
    if (c.ignored) {
      filled.settings.values[workbench::RegAccess::kHideIgnoredApplPks] = c.ignored;
    }
    // Must run after the settings are stored and before the fill: it takes the options over into
    // the report, and the fill then leaves out the peaks they hide.
    filled.report.LoadHideOptions();
    ASSERT_TRUE(filled.report.SetSampleResults());
    const ReportGrid& g = filled.report.PeakGrid();
    std::vector<std::string> names = c.names;
    // The group totals follow the peaks whatever the options hide, and they go on with the same
    // numbering.
    names.push_back("Totals Group 2");
    names.push_back("Totals Group 10");
    // The 2 stands for the header row and the empty row at the end: four peaks and two groups make
    // 8 rows.
    ASSERT_EQ(g.Rows(), int(names.size()) + 2);
    for (int i = 0; i < int(names.size()); ++i) {
      // The number is counted over the rows shown and not over the peaks of the sample. With
      // Unknown and Oxygen hidden, Nitrogen reads 2 and the first group 3. Row 0 is the header,
      // hence i + 1.
      EXPECT_EQ(g.Text(i + 1, 0), std::to_string(i + 1)) << "no gap in the numbers";
      EXPECT_EQ(g.Text(i + 1, 2), names[i]);
    }
  }
}

// ---- closing ----

TEST(AppReportLaterClosing, AnEnlargedValueShowsTheRememberedCellsNewText) {
  apptest::Session s;
  apptest::LaterFixture(s, 1, apptest::kUnitsIn);
  Filled filled(s);
  ASSERT_TRUE(filled.report.SetSampleResults());
  const std::vector<Row> rows = blockRows(filled.report, 2);
  // The index in the block is also the row in the grid, because blockRows starts at grid row 0 and
  // keeps the blank rows in between.
  const int row = int(std::find(rows.begin(), rows.end(), Row{"Cabinet Temperature", "[\xC2\xB0" "C]", "41"}) -
                      rows.begin());
  // Column 8 is the label column of this block; a click there shows the value from column 10 of
  // the same row.
  ASSERT_TRUE(filled.report.ShowSampleValue(8, row));
  EXPECT_EQ(filled.report.SampleValue().value, "41");
  // Changes just the result object. The enlarged value follows with the next fill, which reads the
  // remembered cell again.
  s.sources.status->CabinetTemp(43);
  ASSERT_TRUE(filled.report.SetSampleResults());
  EXPECT_EQ(filled.report.SampleValue().value, "43");
  EXPECT_EQ(filled.report.SampleValue().description, "Cabinet Temperature");
}

}  // namespace appreportlater
