// The stream report's fill on a real instrument session's shared objects, without a display.
#include "StreamReport.h"

#include "AppReportFixtures.h"
#include "EnergyMethods.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace workbench::results {
namespace {

// A fresh session and report are made for each test, so settings changed by one test do not reach
// the next. The report is built from members of `s`, so `s` has to stay declared before it.
struct StreamFixture : ::testing::Test {
  apptest::Session s;
  StreamReport report{s.sources, s.names};

  CAAEnergyMeasurement& em() const { return *s.app().EM(); }
  // The label column's texts of a block (0 sample, 2 energy, 7 conditions), empty rows left out.
  std::vector<std::string> labels(int column) const {
    // The heading in row 0 comes back too, as the first entry. Dropped empty rows make an index
    // into the result differ from the grid row, so tests that need a position read the grid
    // itself.
    std::vector<std::string> out;
    for (int r = 0; r < report.SampleGrid().Rows(); ++r)
      if (!report.SampleGrid().Text(r, column).empty()) out.push_back(report.SampleGrid().Text(r, column));
    return out;
  }
  // The energy row labelled `label`: its unit column, or "absent".
  std::string unitOf(const std::string& label) const {
    // The first row with the label wins. "absent" stands for a missing row, which keeps it apart
    // from a row whose unit cell is empty.
    for (int r = 0; r < report.SampleGrid().Rows(); ++r)
      if (report.SampleGrid().Text(r, 2) == label) return report.SampleGrid().Text(r, 3);
    return "absent";
  }
  std::string valueOf(const std::string& label) const {
    for (int r = 0; r < report.SampleGrid().Rows(); ++r)
      if (report.SampleGrid().Text(r, 2) == label) return report.SampleGrid().Text(r, 4);
    return "absent";
  }
};

// Methods 1, 5, 6 and 7 belong to the ISO group, 2 and 3 to the GPA group. 0, 4 and the
// out-of-range values 8 and -1 must fall in neither, and no method is in both.
TEST(EnergyMethods, IsoAndGpaGroupsOfTheReports) {
  const struct {
    std::int32_t method;
    bool iso, gpa;
  } cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, false, true}, {4, false, false},
               {5, true, false},  {6, true, false},  {7, true, false}, {8, false, false}, {-1, false, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.iso, energy::IsoGroup(c.method)) << c.method;
    EXPECT_EQ(c.gpa, energy::GpaGroup(c.method)) << c.method;
  }
}

// The code packs three parts as iso * 256 + gpa * 16 + mass. So 90 is 0 * 256 + 5 * 16 + 10, and
// 1147 is 4 * 256 + 7 * 16 + 11. The last case has a zero in the middle part, which must not take
// anything over from its neighbours.
TEST(StreamUnitCode, SplitsThePackedCode) {
  struct Case {
    std::int32_t code, iso, gpa, mass;
  } cases[] = {{90, 0, 5, 10}, {1147, 4, 7, 11}, {0, 0, 0, 0}, {5 * 256 + 15, 5, 0, 15}};
  for (const auto& c : cases) {
    const StreamUnitCode u = SplitStreamUnitCode(c.code);
    EXPECT_EQ(c.iso, u.iso) << c.code;
    EXPECT_EQ(c.gpa, u.gpa) << c.code;
    EXPECT_EQ(c.mass, u.gpaMass) << c.code;
  }
}

TEST_F(StreamFixture, CalculationsOffLeaveTheSampleGridEmptyAndHideThePeaks) {
  s.applicationOff(true);
  EXPECT_FALSE(report.SetSampleResults());
  EXPECT_FALSE(report.PeaksVisible());
  // The refused fill still leaves a grid of two rows, without labels in the sample column.
  EXPECT_EQ(2, report.SampleGrid().Rows());
  EXPECT_TRUE(labels(0).empty());
  // The same report must recover once calculations are on again, so the hidden peaks are not a
  // lasting state.
  s.applicationOff(false);
  EXPECT_TRUE(report.SetSampleResults());
  EXPECT_TRUE(report.PeaksVisible());
}

TEST_F(StreamFixture, MethodRowsAndConditionsByMethod) {
  struct Case {
    std::int16_t method;
    std::vector<std::string> energyStart;  // first labels of the energy block
    std::string methodValue;
    std::vector<std::string> conditions;
  } cases[] = {
      {0, {"ENERGY", "Calc.Method"}, "-", {"CONDITIONS"}},
      {4, {"ENERGY"}, "absent", {"CONDITIONS"}},
      {1, {"ENERGY", "Calc.Method", "Water Mole%"}, "DRY",
       {"CONDITIONS", "Reference temperature", "Compressibility air"}},
      {7, {"ENERGY", "Calc.Method", "Water Mole%"}, "DRY",
       {"CONDITIONS", "Reference temperature", "Compressibility air", "Combustion T"}},
      {2, {"ENERGY", "Calc.Method", "Water Mole%"}, "Actual",
       {"CONDITIONS", "Base pressure", "Base temperarure", "Reference pressure"}},
  };
  // One report is refilled for all methods, so rows left from the method before would show up in
  // the label lists.
  for (const auto& c : cases) {
    em().MethodMode(c.method);
    ASSERT_TRUE(report.SetSampleResults());
    const auto energy = labels(2);
    // For methods with heating value rows just the start of the block is compared. The min keeps
    // the range inside a block shorter than expected; the comparison then fails on the differing
    // length instead of reading past the end.
    const std::vector<std::string> start(energy.begin(),
                                         energy.begin() + std::min(energy.size(), c.energyStart.size()));
    EXPECT_EQ(c.energyStart, start) << c.method;
    // These two methods have no results to list, so here the block must end after the expected
    // labels: heading and method row for 0, the heading alone for 4.
    if (c.method == 0 || c.method == 4) {
      EXPECT_EQ(c.energyStart.size(), energy.size()) << c.method;
    }
    EXPECT_EQ(c.methodValue, valueOf("Calc.Method")) << c.method;
    // The conditions are compared as a whole list, so an extra row, a missing row or a changed
    // order fails.
    EXPECT_EQ(c.conditions, labels(7)) << c.method;
  }
  // The headings of the three blocks share row 0.
  EXPECT_EQ("SAMPLE", report.SampleGrid().Text(0, 0));
  EXPECT_EQ("ENERGY", report.SampleGrid().Text(0, 2));
  EXPECT_EQ("CONDITIONS", report.SampleGrid().Text(0, 7));
}

// Each condition row shows its own setting: a distinct value in every one, so that a row reading its
// neighbour's setting shows.
TEST_F(StreamFixture, ConditionRowsShowTheirOwnSettings) {
  // The expected texts have a decimal point, so the test cannot depend on the locale of the
  // machine it runs on.
  frametest::UserLocale c("C");
  em().BasePressure(14.73);
  em().BaseTemp(59.5);
  em().RefPressure(14.696);
  em().RefTemp(288.15);
  em().Zair(0.99958);
  em().CombustionTemp(298.15);
  const auto valueOfCondition = [this](const std::string& label) -> std::string {
    for (int r = 0; r < report.SampleGrid().Rows(); ++r)
      if (report.SampleGrid().Text(r, 7) == label) return report.SampleGrid().Text(r, 9);
    return "absent";
  };
  // Each label is paired with a method that lists it: 2 for the base and reference pressure rows,
  // 7 for the others. The values also pin the decimals, as 14.73 must come out as "14.730". Both
  // pressures still differ after rounding to three places.
  const struct {
    std::int16_t method;
    const char* label;
    const char* value;
  } rows[] = {
      {2, "Base pressure", "14.730"},          {2, "Base temperarure", "59.5"},
      {2, "Reference pressure", "14.696"},     {7, "Reference temperature", "288.15"},
      {7, "Compressibility air", "0.99958"},   {7, "Combustion T", "298.15"},
  };
  for (const auto& r : rows) {
    em().MethodMode(r.method);
    ASSERT_TRUE(report.SetSampleResults());
    EXPECT_EQ(r.value, valueOfCondition(r.label)) << r.label;
  }
}

// ISO methods take their volume unit from the iso part, GPA methods from the gpa and mass parts. A
// part without a volume unit removes the rows instead of blanking the unit: iso 5 drops the volume
// and Wobbe rows but keeps the mass row. Likewise 5 * 16 + 12 = 92 has gpa 5 and mass 12, which
// drops the mass row and keeps the molar one. Method 2 lacks the net mass and molar rows even with
// the valid code 90.
TEST_F(StreamFixture, UnitTextsFollowTheStreamsCode) {
  struct Case {
    std::int16_t method, code;
    const char* label;
    const char* unit;
  } cases[] = {
      {1, 90, "Superior Heating Value(Volume Real)", "[MJ/m3]"},
      {2, 90, "Gross Heating Value(Volume Real)", "[Btu/ft3]"},
      {2, 90, "Gross Heating Value(Mass)", "[Btu/lbm]"},
      {1, 1147, "Superior Heating Value(Volume Real)", "[Btu/ft3]"},
      {3, 1147, "Gross Heating Value(Volume Real)", "[MMBtu/ft3]"},
      {3, 1147, "Gross Heating Value(Mass)", "[MJ/kg]"},
      {3, 1147, "Net Heating Value(Mass)", "[MJ/kg]"},
      {1, 2 * 256, "Superior Heating Value(Volume Real)", "[kWh/m3]"},
      {1, 2 * 256, "Wobbe Index (Real )", "[kWh/m3]"},  // the stream's code, not the configured one
      {1, 5 * 256, "Superior Heating Value(Volume Ideal)", "absent"},
      {1, 5 * 256, "Wobbe Index (Real )", "absent"},
      {1, 5 * 256, "Superior Heating Value(Mass)", "[MJ/kg]"},
      {2, 1 * 16 + 10, "Net Heating Value(Volume Ideal)", "absent"},
      {2, 10 * 16 + 10, "Gross Heating Value(Volume Real)", "absent"},
      {2, 9 * 16 + 10, "Gross Heating Value(Volume Real)", "[MJ/m3]"},
      {2, 7 * 16 + 10, "Wobbe Index, Real", "[MMBtu/ft3]"},
      {3, 5 * 16 + 12, "Gross Heating Value(Mass)", "absent"},
      {3, 5 * 16 + 12, "Net Heating Value(Molar)", "[KJ/mol]"},
      {2, 90, "Net Heating Value(Mass)", "absent"},
      {2, 90, "Gross Heating Value(Molar)", "absent"},
      {3, 90, "Gross Heating Value(Molar)", "[KJ/mol]"},
      {2, 90, "GPM total,Real", "[gal/1000ft3]"},
      {2, 0, "Gross Heating Value(Volume Real)", "[Btu/ft3]"},  // parts 0 as the first codes
      {2, 0, "Gross Heating Value(Mass)", "[Btu/lbm]"},
  };
  // The configured unit is held at 0 while the stream's code varies, so a row that followed the
  // configured unit would fail the cases with another code.
  em().CalorieUnits(0);
  for (const auto& c : cases) {
    em().MethodMode(c.method);
    s.sources.energy->StreamCalorieUnit(c.code);
    ASSERT_TRUE(report.SetSampleResults());
    EXPECT_EQ(c.unit, unitOf(c.label)) << c.method << " " << c.code << " " << c.label;
  }
}

// The configured and the results' method are set apart on purpose. Configured 1 with results 7
// shows the ideal rows, configured 7 with results 1 does not, so the configured method cannot be
// what decides.
TEST_F(StreamFixture, IdealWobbeFollowsTheResultsMethod) {
  struct Case {
    std::int16_t configured;
    std::uint8_t results;
    bool ideal;
  } cases[] = {{1, 7, true}, {5, 7, true}, {6, 7, true}, {7, 1, false}, {7, 7, true}};
  for (const auto& c : cases) {
    em().MethodMode(c.configured);
    s.energyMethod(c.results);
    ASSERT_TRUE(report.SetSampleResults());
    // The cast makes the failure message print a number; a std::uint8_t would be streamed as a
    // character.
    EXPECT_EQ(c.ideal, unitOf("Wobbe Index (Ideal)") != "absent") << c.configured << "/" << int(c.results);
    EXPECT_EQ(c.ideal, unitOf("Wobbe Index inferior (Ideal)") != "absent") << c.configured;
  }
}

// Three alarm items exist but just 1 and 3 are switched on for the stream, so item 2 gets no row
// and item 3 moves up to grid row 4, keeping its own number in the label.
TEST_F(StreamFixture, SampleBlockAlarmItemsAndSumInTheUsersLocale) {
  s.app().AlarmEnabled(false);
  s.app().AlarmTotalComp(3);
  s.alarmRecord(1, 10, 0);
  s.alarmRecord(3, 11, 0);
  s.sample().StreamAlarmParms(1, true);
  s.sample().StreamAlarmParms(3, true);
  s.sample().SpecificStream(4);
  s.sample().StreamTotalESTD(99.876543);
  ASSERT_TRUE(report.SetSampleResults());
  EXPECT_EQ((std::vector<std::string>{"SAMPLE", "Stream #", "Sum ESTD", "Alarm Item 1", "Alarm Item 3"}), labels(0));
  EXPECT_EQ("4", report.SampleGrid().Text(1, 1));
  EXPECT_EQ("99.87654", report.SampleGrid().Text(2, 1));
  EXPECT_EQ("0. Any Alarm,10. Any Alarm", report.SampleGrid().Text(3, 1));
  // With alarms enabled the status row takes grid row 3, where "Alarm Item 1" stood in the first
  // fill.
  s.app().AlarmEnabled(true);
  s.sample().StreamAlarmStatus(true);
  ASSERT_TRUE(report.SetSampleResults());
  EXPECT_EQ("Alarm Status", report.SampleGrid().Text(3, 0));
  EXPECT_EQ("Alarm", report.SampleGrid().Text(3, 1));
  {
    // Numbers become text during the fill, so the report is filled again under the new locale
    // before the comma can be expected.
    frametest::UserLocale german("de_DE");
    ASSERT_TRUE(report.SetSampleResults());
    EXPECT_EQ("99,87654", report.SampleGrid().Text(2, 1));
  }
}

TEST_F(StreamFixture, PeakRowsAndASecondShorterFill) {
  // All peaks get the same concentrations, so a difference in the last column can come just from
  // the normalisation index and the two flags.
  const auto peak = [this](std::int32_t i, const char* name, std::int16_t normIndex, bool ignored, bool bridged) {
    CAnyAppPeakResults& p = *s.sample().Peak(i);
    p.PeakName(name);
    p.Channel(2);
    p.StreamUnnormConc(1.5);
    p.StreamNormConc(1.25);
    p.PeakIndexInNormMethod(normIndex);
    p.IsIgnoreComp(ignored);
    p.IsBridgeComp(bridged);
  };
  peak(0, "Methane", 1, false, false);
  peak(1, "Propane", 3, true, true);
  peak(2, "Air", 0, false, false);
  peak(3, "Ethane", 2, false, true);  // a bridge component that is not ignored shows its value
  s.sample().TotalPeaks(4);
  em().MethodMode(3);
  ASSERT_TRUE(report.SetSampleResults());
  const ReportGrid& g = report.PeakGrid();
  // Six rows are the heading, four peaks and an empty closing row.
  ASSERT_EQ(6, g.Rows());
  EXPECT_EQ((std::vector<std::string>{"1", "2", "Methane", "1.500000", "1.250000"}),
            (std::vector<std::string>{g.Text(1, 0), g.Text(1, 1), g.Text(1, 2), g.Text(1, 3), g.Text(1, 4)}));
  // Propane is both ignored and bridged, which replaces its value by the text. Air has
  // normalisation index 0 and shows "-".
  EXPECT_EQ("bridged comp.", g.Text(2, 4));
  EXPECT_EQ("-", g.Text(3, 4));
  EXPECT_EQ("1.250000", g.Text(4, 4));
  EXPECT_EQ("", g.Text(5, 2));
  // Taken before the second fill, which changes the grid's row count.
  const int longRows = report.SampleGrid().Rows();

  // No peaks and method 0 give the shortest fill: heading and closing row remain in the peak grid,
  // and the energy labels show that no row of the longer fill survived.
  s.sample().TotalPeaks(0);
  em().MethodMode(0);
  ASSERT_TRUE(report.SetSampleResults());
  EXPECT_EQ(2, report.PeakGrid().Rows());
  EXPECT_LT(report.SampleGrid().Rows(), longRows);
  EXPECT_EQ((std::vector<std::string>{"ENERGY", "Calc.Method"}), labels(2));
}

TEST_F(StreamFixture, MissingResultStopsTheFillWithOneLine) {
  std::vector<std::string> lines;
  apptest::Session bare;
  ReportSources sources = bare.sources;
  // The pointer is cleared in a copy, so the session keeps its own energy object. `lines` is
  // captured by reference and has to outlive `broken`.
  sources.energy = nullptr;
  StreamReport broken(sources, bare.names, [&lines](const std::string& t) { lines.push_back(t); });
  EXPECT_FALSE(broken.SetSampleResults());
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("frmStreamReport.SetSampleResults"));
}

}  // namespace
}  // namespace workbench::results
