// The application report's fill on a real instrument session, without a display: the clipboard
// texts of five fixtures against golden TSV files (also read back with Python's csv module), the
// peak table's headers and response-factor cells, the SAMPLE section's rows by run, calibration,
// stream, alarm and verification settings, the alarm items, the sampling time in two locales, the
// order of work with the application calculations off, and a missing object that ends the fill.
#include "AppReportFixtures.h"
#include "FrameTestSupport.h"
#include "TempRoot.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>

using workbench::results::ApplicationReport;
using workbench::results::ApplicationReportFill;
using workbench::results::ReportGrid;

namespace {

// One fill of the report over a session, with the later sections' stand-in.
struct Filled {
  // The members are declared in order of dependence: fill holds the address of later and report
  // that of fill, so each is built before its user and destroyed after it. The error port captures
  // this, so a Filled has to stay where it was built.
  explicit Filled(const apptest::Session& s) : fill(s.names, &later), report(settings, s.sources, &fill, errorList()) {}
  workbench::results::ErrorListPort errorList() {
    return [this](const std::string& line) { errors.push_back(line); };
  }
  frametest::MapSettings settings;
  apptest::LaterSections later;
  ApplicationReportFill fill;
  ApplicationReport report;
  std::vector<std::string> errors;
};

// The SAMPLE section's rows as (label, value) pairs, in grid order; a row has no label only when blank.
std::vector<std::pair<std::string, std::string>> sampleRows(const ApplicationReport& r) {
  // The sample grid holds three blocks side by side. The label of the SAMPLE block is in column 0
  // and its value in column 2, while ENERGY is headed in column 3 and CONDITIONS in column 8.
  std::vector<std::pair<std::string, std::string>> rows;
  const ReportGrid& g = r.SampleGrid();
  for (int row = 0; row < g.Rows(); ++row) rows.emplace_back(g.Text(row, 0), g.Text(row, 2));
  return rows;
}

// Gives the first row with exactly this label. nullopt means that no such row was written, which
// the tests keep apart from a row whose value is empty, as for a run type without a name.
std::optional<std::string> valueOf(const ApplicationReport& r, const std::string& label) {
  for (const auto& [l, v] : sampleRows(r))
    if (l == label) return v;
  return std::nullopt;
}

std::string golden(const std::string& name) { return testsupport::readFile(std::string(GOLDEN_DIR) + "/" + name + ".tsv"); }

// ---- golden clipboard texts ----

TEST(AppReportGolden, ClipboardTextsOfTheFixtures) {
  // Declared outside the loop because the Python check after it reads the files of all the
  // fixtures together.
  testsupport::TempRoot root;
  for (const apptest::Fixture& f : apptest::Fixtures()) {
    SCOPED_TRACE(f.name);
    apptest::Session s;
    f.fill(s);
    Filled filled(s);
    ASSERT_TRUE(filled.report.SetSampleResults());
    const std::string text = filled.report.CopyText();
    // Written before the comparison, so the actual text exists when the comparison fails. Binary
    // mode keeps each LF as it is, and the temporary stream closes at the end of the statement, so
    // the file is complete before Python opens it.
    std::ofstream(root.dir() + "/" + f.name + ".tsv", std::ios::binary) << text;
    EXPECT_EQ(text, golden(f.name)) << "written to " << root.dir();
  }
  // The same texts as a spreadsheet reads them: cell by cell with the csv module's TAB reader.
  const std::string command = "/usr/bin/python3 -B " + std::string(TSV_CHECK) + " " + GOLDEN_DIR + " " + root.dir();
  // The exit status of the command is the result; a zero means that the reader accepted every
  // file.
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// ---- peak table ----

struct HeaderCase {
  const char* name;
  std::uint8_t runType, method, level;
  std::int16_t levels;
  bool check;
  double firmware;
  std::uint8_t energyMethod;
  const char* h10;
  const char* h11;  // column 12 is headed with 11
  const char* h13;
  const char* h14;
};

// Covers the headers that depend on the settings. The change columns 11 and 12 are headed just for
// a calibration with one level, the check on and a level other than 8; an analysis with one level
// and the check on leaves them blank. Weight% needs the firmware with the weight feature, and GPM
// needs in addition energy method 2 or 3, not 1.
TEST(AppReportPeakTable, HeadersByRunCalibrationAndFirmware) {
  const char* last = "RF% to Last RF (Last RF)";
  const double with = apptest::kFirmwareWithWeight, without = apptest::kFirmwareWithoutWeight;
  const HeaderCase cases[] = {
      {"analysis with 3 levels", 0, 0, 0, 3, true, without, 2, "Rw", "", "", ""},
      {"analysis with 1 level", 0, 0, 0, 1, true, without, 2, "R.F.", "", "", ""},
      {"blank run at level 8 with 1 level", 2, 0, 8, 1, true, without, 2, "R.F.", "", "", ""},
      {"GOST-R7 calibration with 3 levels", 1, 1, 2, 3, true, without, 2, "mean R.F.", "", "", ""},
      {"GOST-R7 at level 8", 1, 1, 8, 1, true, without, 2, "mean R.F.", "", "", ""},
      {"GOST-R7 with 1 level and the check on: its filled columns headed", 1, 1, 1, 1, true, without, 2, "mean R.F.",
       last, "", ""},
      {"default calibration at level 8", 1, 0, 8, 1, true, without, 2, "Rw", "", "", ""},
      {"multi-level calibration", 1, 0, 2, 3, true, without, 2, "R.F.(lin.coef.)", "", "", ""},
      {"two levels", 1, 0, 2, 2, true, without, 2, "R.F.(lin.coef.)", "", "", ""},
      {"one level, check on", 1, 0, 1, 1, true, without, 2, "R.F.", last, "", ""},
      {"one level, check off", 1, 0, 1, 1, false, without, 2, "R.F.", "", "", ""},
      {"weight feature and GPA 2172", 0, 0, 0, 1, false, with, 2, "R.F.", "", "Weight%", "GPM"},
      {"weight feature and ASTM D3588", 0, 0, 0, 1, false, with, 3, "R.F.", "", "Weight%", "GPM"},
      {"weight feature and ISO 6976-1995", 0, 0, 0, 1, false, with, 1, "R.F.", "", "Weight%", ""},
      {"no weight feature, GPA 2172", 0, 0, 0, 1, false, without, 2, "R.F.", "", "", ""},
  };
  for (const HeaderCase& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Session s;
    s.run(c.runType, c.method, c.level, c.levels);
    s.calibCheck(c.check);
    s.firmware(c.firmware);
    s.energyMethod(c.energyMethod);
    ReportGrid g;
    // Init alone is called, without any sample data, so the grid has just its header row and the
    // empty last row.
    workbench::results::appPeakTable::Init(g, s.sources);
    EXPECT_EQ(g.Columns(), 15);
    EXPECT_EQ(g.Rows(), 2);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.FixedColumns(), 3);
    EXPECT_EQ(g.Text(0, 2), "Peakname");
    EXPECT_EQ(g.Text(0, 10), c.h10);
    EXPECT_EQ(g.Text(0, 11), c.h11);
    // Columns 11 and 12 are headed together, so one expectation serves both: an empty h11 has the
    // terminating zero as its first character, which makes the condition false.
    EXPECT_EQ(g.Text(0, 12), *c.h11 ? "RF% to Init.RF (Init.RF)" : "");
    // The wider column belongs to the heading; without one, column 11 has to stay at the grid's
    // default width.
    EXPECT_EQ(g.ColumnWidth(11), *c.h11 ? 2200 : ReportGrid::kDefaultWidth);
    EXPECT_EQ(g.Text(0, 13), c.h13);
    EXPECT_EQ(g.Text(0, 14), c.h14);
  }
}

// The response-factor columns of one calibration peak (NewRF, CurrentRF, InitialRF, Rw factor).
struct FactorCase {
  const char* name;
  std::uint8_t method, level;
  double newRF, currentRF, initialRF, field;
  std::int16_t peakTableRow, result;
  bool initialAlarm, currentAlarm, rwAlarm;
  const char* c10;
  const char* c11;
  const char* c12;
};

// The change is (new - old) / old, with the old factor in brackets: 1.1 against 2.0 gives
// -45.000%. An old factor of 0 gives "-%" in place of a division by zero. A negative new factor is
// set to 0 first, hence -100.000% against 1. At level 8 column 10 shows the field factor with its
// own alarm and the change columns stay empty.
TEST(AppReportPeakTable, ResponseFactorsAndAlarmsOfACalibrationPeak) {
  const FactorCase cases[] = {
      {"no alarm", 0, 1, 1.1, 1.0, 1.0, 0, 1, 1, false, false, false, "1.1", "10.000%  (1)", "10.000%  (1)"},
      {"no last factor: no percentage", 0, 1, 1.1, 0, 2.0, 0, 1, 1, false, false, false, "1.1", "-%  (0)",
       "-45.000%  (2)"},
      {"alarms", 0, 1, 2, 2.5, 4, 0, 1, 1, true, true, true, "2", "-20.000% ERR (2.5)", "-50.000% ERR (4)"},
      {"no peak-table row", 0, 1, 1.1, 1.0, 1.0, 0, 0, 1, true, true, true, "1.1", "10.000% ??? (1)",
       "10.000% ??? (1)"},
      {"a record without an integration result", 0, 1, 1.1, 1.0, 1.0, 0, 1, 0, true, true, true, "1.1",
       "10.000%  (1)", "10.000%  (1)"},
      {"a negative new factor counts as 0", 0, 1, -3, 1.0, 1.0, 0, 1, 1, false, false, false, "0", "-100.000%  (1)",
       "-100.000%  (1)"},
      {"small factors in exponent form", 0, 1, 2e-5, 1e-5, 1e-5, 0, 1, 1, false, false, false, "2E-05",
       "100.000%  (1E-05)", "100.000%  (1E-05)"},
      {"field level with its alarm", 0, 8, 1.1, 1.0, 1.0, 1.02, 1, 1, false, false, true, "1.02 ERR", "", ""},
      {"field level without", 0, 8, 1.1, 1.0, 1.0, 1.02, 1, 1, true, true, false, "1.02 ", "", ""},
      {"field level, no peak-table row", 0, 8, 1.1, 1.0, 1.0, 1.02, 0, 1, true, true, true, "1.02 ", "", ""},
      {"a negative field factor counts as 0", 0, 8, 1.1, 1.0, 1.0, -1.02, 1, 1, false, false, false, "0 ", "", ""},
      {"GOST-R7 with one level fills the change columns", 1, 1, 1.05, 1.0, 1.0, 0, 1, 1, false, true, false, "1.05",
       "5.000% ERR (1)", "5.000%  (1)"},
  };
  for (const FactorCase& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Session s;
    s.run(1, c.method, c.level, 1);
    // One level with the check on is the setting under which columns 11 and 12 are in use; without
    // it the expected percentages would have no place.
    s.calibCheck(true);
    s.firmware(apptest::kFirmwareWithoutWeight);
    s.sample().TotalPeaks(1);
    apptest::Peak(s, 0, {"Methane", 2, 1, 1, 1, 1, 1, 1, 0, false, false, c.peakTableRow, c.newRF, c.currentRF,
                         c.initialRF, c.field, 0, 0});
    apptest::Integrated(s, 2, 1, c.result, c.initialAlarm, c.currentAlarm, c.rwAlarm);
    ReportGrid g;
    workbench::results::appPeakTable::Init(g, s.sources);
    // The peak goes into row 1, the empty row that Init left under the header.
    workbench::results::appPeakTable::AddPeakRow(g, s.sources, 0, 0);
    EXPECT_EQ(g.Text(1, 10), c.c10);
    EXPECT_EQ(g.Text(1, 11), c.c11);
    EXPECT_EQ(g.Text(1, 12), c.c12);
  }
}

// Outside a calibration, column 10 shows the current factor with up to one level and the field
// factor from two levels on. Negative values show as 0, and so does 5e38, which lies above the
// single-precision maximum of about 3.4e38. 1234.5678 comes out as 1234.568, with seven
// significant digits.
TEST(AppReportPeakTable, ResponseFactorOfARunThatIsNoCalibration) {
  struct Case {
    std::uint8_t runType;
    std::int16_t levels;
    double current, field;
    const char* shown;
  };
  const Case cases[] = {{0, 1, 1.5, 2.5, "1.5"}, {0, 0, 1.5, 2.5, "1.5"},  {0, 2, 1.5, 2.5, "2.5"},
                        {3, 3, 1.5, 2.5, "2.5"}, {2, 1, -1.5, 2.5, "0"},   {0, 2, 1.5, -2.5, "0"},
                        {0, 1, 5e38, 2.5, "0"},  {0, 1, 1234.5678, 0, "1234.568"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.runType) + " with " + std::to_string(c.levels) + " levels, " + c.shown);
    apptest::Session s;
    s.run(c.runType, 0, 0, c.levels);
    s.sample().TotalPeaks(1);
    // The new factor 9.5 and the initial factor 7.5 appear in none of the expected texts, so a
    // cell that took the wrong factor would show up.
    apptest::Peak(s, 0, {"CH4", 1, 1, 1, 1, 1, 1, 1, 0, false, false, 1, 9.5, c.current, 7.5, c.field, 0, 0});
    ReportGrid g;
    workbench::results::appPeakTable::Init(g, s.sources);
    workbench::results::appPeakTable::AddPeakRow(g, s.sources, 0, 0);
    EXPECT_EQ(g.Text(1, 10), c.shown);
    // Nothing is compared with an earlier factor outside a calibration, so the change column stays
    // empty.
    EXPECT_EQ(g.Text(1, 11), "");
  }
}

// The index decides first: any nonzero value, even -1, shows the concentration with six decimals,
// also for an ignored peak. With index 0 the cell is a dash, unless the peak is both ignored and
// bridged; bridged alone is not enough.
TEST(AppReportPeakTable, NormalisedConcentrationColumn) {
  struct Case {
    std::int16_t normIndex;
    bool ignored, bridged;
    const char* shown;
  };
  const Case cases[] = {{3, false, false, "2.500000"}, {0, false, false, "-"},          {-1, false, false, "2.500000"},
                        {0, true, true, "bridged comp."}, {3, true, false, "2.500000"}, {0, false, true, "-"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.normIndex) + (c.ignored ? " ignored" : "") + (c.bridged ? " bridged" : ""));
    apptest::Session s;
    s.sample().TotalPeaks(1);
    apptest::Peak(s, 0, {"N2", 1, 1, 2.5, 1, 1, 1, c.normIndex, 0, c.ignored, c.bridged, 0, 0, 0, 0, 0, 0, 0});
    ReportGrid g;
    workbench::results::appPeakTable::Init(g, s.sources);
    workbench::results::appPeakTable::AddPeakRow(g, s.sources, 0, 0);
    EXPECT_EQ(g.Text(1, 4), c.shown);
  }
}

TEST(AppReportPeakTable, RowsKeepAnEmptyLastRowAndTheCopyLeavesItOut) {
  apptest::Session s;
  apptest::AnalysisFixture(s);
  Filled filled(s);
  // Sets up the grids without a fill, so the rows below are just the ones this test adds.
  filled.report.InitGrid();
  const ReportGrid& g = filled.report.PeakGrid();
  EXPECT_EQ(g.Rows(), 2);
  for (std::int32_t i = 0; i < 3; ++i) filled.fill.AddPeakRow(filled.report, s.sources, i, i);
  // Both arguments count from 0 and are shown one higher: row number 3 appears as 4 and group
  // index 9 as Totals Group 10.
  filled.fill.AddGroupRow(filled.report, s.sources, 3, 9);
  // The header, three peaks, one group row and the empty last row make six.
  EXPECT_EQ(g.Rows(), 6);
  // Each of the 15 cells ends in a TAB and the row in LF, so an empty row is not an empty string.
  EXPECT_EQ(g.TabText(5, 5), std::string(15, '\t') + "\n");
  EXPECT_EQ(g.Text(4, 0), "4");
  EXPECT_EQ(g.Text(4, 2), "Totals Group 10");
  EXPECT_EQ(g.Text(4, 5), "");  // not written by a group row
  const std::string copy = filled.report.CopyText();
  // The last sample row ends in LF and two more LFs follow it, so the first run of three marks the
  // start of the peaks. A blank sample row cannot produce such a run, because its cells still
  // write their TABs.
  const std::string peaks = copy.substr(copy.find("\n\n\n") + 3);
  EXPECT_EQ(peaks, g.TabText(0, 4));
}

// ---- SAMPLE section ----

struct CalibrationRowsCase {
  const char* name;
  std::uint8_t runType, method, level, status;
  std::int16_t calibAlarm;
  const char* runTypeText;
  const char* levelText;
  // nullopt requires that the row is absent, not that its value is empty.
  std::optional<std::string> methodText, statusText;
};

// The method and status rows appear for run type 1 alone. With method 1 the status code picks the
// text: 0 to 3 have one each, and any other code, such as 7, gives "?". With the other methods the
// status code is ignored and the calibration alarm decides, where any nonzero value, even -7,
// means Failed. Level 8 gets the suffix (Rw).
TEST(AppReportSample, RunAndCalibrationRows) {
  const CalibrationRowsCase cases[] = {
      {"analysis", 0, 0, 0, 0, 1, "Analysis", "0", std::nullopt, std::nullopt},
      {"blank at level 7", 2, 1, 7, 0, 1, "Blank", "7", std::nullopt, std::nullopt},
      {"verification at level 8", 3, 0, 8, 0, 0, "Verification", "8 (Rw)", std::nullopt, std::nullopt},
      {"a run type without a name", 9, 0, 0, 0, 0, "", "0", std::nullopt, std::nullopt},
      {"GOST-R7 failed", 1, 1, 1, 0, 0, "Calibration", "1", "GOST-R7", "Failed"},
      {"GOST-R7 OK", 1, 1, 1, 1, 1, "Calibration", "1", "GOST-R7", "OK"},
      {"GOST-R7 in progress", 1, 1, 1, 2, 0, "Calibration", "1", "GOST-R7", "Calibration in progress"},
      {"GOST-R7 acceptance failed", 1, 1, 1, 3, 0, "Calibration", "1", "GOST-R7", "Acceptance failed"},
      {"GOST-R7 status 7", 1, 1, 1, 7, 0, "Calibration", "1", "GOST-R7", "?"},
      {"default OK", 1, 0, 8, 2, 0, "Calibration", "8 (Rw)", "Default", "OK"},
      {"default with a calibration alarm", 1, 0, 1, 1, 1, "Calibration", "1", "Default", "Failed"},
      {"default with any nonzero calibration alarm", 1, 2, 1, 1, -7, "Calibration", "1", "Default", "Failed"},
  };
  for (const CalibrationRowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Session s;
    apptest::CommonSample(s);
    s.run(c.runType, c.method, c.level, 1);
    s.sample().CalibrationStatus(c.status);
    // Both sources are set in every case, often in contradiction: GOST-R7 OK has an alarm of 1,
    // and the default method's failure has a status of 1. Reading the wrong source would therefore
    // change the text.
    s.sources.pekr->CalibAlarm(c.calibAlarm);
    Filled filled(s);
    ASSERT_TRUE(filled.report.SetSampleResults());
    EXPECT_EQ(valueOf(filled.report, "Run Type"), c.runTypeText);
    EXPECT_EQ(valueOf(filled.report, "Calibration Level"), c.levelText);
    EXPECT_EQ(valueOf(filled.report, "Calibration method"), c.methodText);
    EXPECT_EQ(valueOf(filled.report, "Calibration status"), c.statusText);
  }
}

struct OptionalRowsCase {
  const char* name;
  std::int16_t sampler;
  bool streamOK, alarms, overallAlarm, verification, overallVerification, bridge;
  // The expected values of the Stream #, Alarm Status and Verification Check rows; nullopt where
  // the row must not be written.
  std::optional<std::string> stream, alarm, verified;
};

// Sampler kind 1 shows the stream number alone, kind 2 adds the name and the valve's state, and 0
// or an unknown kind writes no row. Both overall flags stand for trouble: true gives Alarm or
// Failed, false OK or Approved. They count only while their feature is enabled, so the first case
// sets both flags with the features off and expects no row.
TEST(AppReportSample, StreamAlarmVerificationAndBridgeRows) {
  const std::string line = "Line B              ";  // the name as stored, padded to its 20 places
  const OptionalRowsCase cases[] = {
      {"no stream selection", 0, true, false, true, false, true, false, std::nullopt, std::nullopt, std::nullopt},
      {"relays", 1, false, true, true, false, false, false, "6", "Alarm", std::nullopt},
      {"valve checked", 2, true, true, false, true, true, true, "6 " + line + " (checked)", "OK", "Failed"},
      {"valve fault", 2, false, false, false, true, false, true, "6 " + line + " (fault)", std::nullopt, "Approved"},
      {"an unknown kind of selection", 3, true, false, false, false, false, false, std::nullopt, std::nullopt,
       std::nullopt},
  };
  for (const OptionalRowsCase& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Session s;
    apptest::CommonSample(s);
    s.sampler(c.sampler);
    s.sample().Stream(6);
    s.sample().StreamName("Line B");
    s.sample().StreamOK(c.streamOK);
    s.app().AlarmEnabled(c.alarms);
    s.sample().OveralAlarm(c.overallAlarm);
    s.app().VerfEnabled(c.verification);
    s.sample().OveralVerification(c.overallVerification);
    s.app().MetUseBridgeComps(c.bridge);
    Filled filled(s);
    ASSERT_TRUE(filled.report.SetSampleResults());
    const ApplicationReport& r = filled.report;
    EXPECT_EQ(valueOf(r, "Stream #"), c.stream);
    EXPECT_EQ(valueOf(r, "Alarm Status"), c.alarm);
    EXPECT_EQ(valueOf(r, "Verification Check"), c.verified);
    // The label ends in a space, which has to be kept here because valueOf compares the whole
    // text.
    EXPECT_EQ(valueOf(r, "Bridge Comp Factor #1 "), c.bridge ? std::optional<std::string>("1.00000") : std::nullopt);
    EXPECT_EQ(valueOf(r, "Bridge Comp Factor #2 "), c.bridge ? std::optional<std::string>("0.98765") : std::nullopt);
    EXPECT_EQ(valueOf(r, "Sum Estimates"), "0.0000");
    EXPECT_EQ(valueOf(r, "Current Stream #"), "5");  // the selector now, not the sample's stream
  }
}

TEST(AppReportSample, SamplingTimeKeepsItsSeparatorsInEveryLocale) {
  for (const char* locale : {"C", "de_DE", "en_US"}) {
    SCOPED_TRACE(locale);
    // Set before the session and the fill, and held for the whole pass, so that all the formatting
    // happens under this locale.
    frametest::UserLocale user(locale);
    apptest::Session s;
    apptest::CommonSample(s);
    Filled filled(s);
    ASSERT_TRUE(filled.report.SetSampleResults());
    // The slashes and colons have to stay as they are even under de_DE, whose own date format uses
    // dots.
    EXPECT_EQ(valueOf(filled.report, "Sampling Time"), "05/03/2024 14:07:09");
    // The numbers do follow the locale.
    EXPECT_EQ(valueOf(filled.report, "Sum ESTD"), std::string(locale) == "de_DE" ? "99,8765" : "99.8765");
  }
}

struct AlarmItemsCase {
  const char* name;
  std::int16_t total;
  // Indexes from 0, while the labels count from 1: index 2 is Alarm Item 3.
  std::vector<std::int32_t> active;
  std::vector<std::pair<std::string, std::string>> rows;  // after the blank row
};

// An item is written when its flag is set and its index lies below the count, so index 2 with a
// count of 2 gives nothing, and a negative count gives no items. Index 37 with a count of 38 is
// the last one that still counts.
TEST(AppReportSample, AlarmItems) {
  const std::string molarMass = "2. Molar Mass,6. ISO 6976 / GOST 31369 Results";
  const AlarmItemsCase cases[] = {
      {"items 1 and 3 active", 4, {0, 2}, {{"Alarm Item 1", molarMass}, {"Alarm Item 3", "24. Unknown peaks detected,3. Sample results"}}},
      {"no flags counted", 0, {0, 2}, {}},
      {"a flag beyond the count", 2, {2}, {}},
      {"a negative count", -1, {0}, {}},
      {"names outside the tables", 38, {1, 3, 37},
       {{"Alarm Item 2", "1. Methane,1. ESTD Amounts"}, {"Alarm Item 4", ",3. Sample results"}, {"Alarm Item 38", "0. None,"}}},
  };
  for (const AlarmItemsCase& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Session s;
    apptest::CommonSample(s);
    s.firmware(apptest::kFirmwareWithWeight);
    s.app().MetTotalComps(1);
    // The name in Alarm Item 2 comes from this component table, not from a fixed list.
    s.app().NormComp(1)->PkName("Methane");
    s.alarmRecord(1, 6, 2);
    // The second argument selects the text after the comma and the third the one before it: 6 and
    // 2 give "2. Molar Mass,6. ISO 6976 / GOST 31369 Results".
    s.alarmRecord(2, 1, 1);
    s.alarmRecord(3, 3, 24);
    // Number 99 has no name in its table, so the part before the comma stays empty while the part
    // after it is still written.
    s.alarmRecord(4, 3, 99);
    // Here the second argument is the unknown one: the text after the comma is empty and the part
    // before it falls back to "0. None".
    s.alarmRecord(38, 200, 5);
    s.sample().TotalAlarmParms(c.total);
    // Set apart from the count, so a case can raise a flag that the count leaves out.
    for (std::int32_t i : c.active) s.sample().AlarmParams(i, true);
    Filled filled(s);
    ASSERT_TRUE(filled.report.SetSampleResults());
    auto rows = sampleRows(filled.report);
    // The first blank row separates the fixed rows from the alarm items. It has to be found before
    // its neighbours are read, hence the assertion that follows.
    auto blank = std::find(rows.begin(), rows.end(), std::pair<std::string, std::string>("", ""));
    ASSERT_NE(blank, rows.end());
    EXPECT_EQ(std::prev(blank)->first, "Current Stream #");
    // The items, then the blank row before the later sections.
    const std::vector<std::pair<std::string, std::string>> items(std::next(blank), rows.end() - 1);
    EXPECT_EQ(items, c.rows);
    EXPECT_EQ(rows.back(), std::make_pair(std::string(), std::string()));
  }
}

// ---- order of work ----

TEST(AppReportOrderOfWork, ApplicationCalculationsOffEndTheFillAfterTheCalibrationRows) {
  struct Case {
    const char* name;
    void (*fixture)(const apptest::Session&);
    std::vector<std::string> labels;
  };
  const Case cases[] = {
      {"analysis", apptest::AnalysisFixture,
       {"SAMPLE", "Sampling Time", "Run Number", "Run Type", "Calibration Level"}},
      {"calibration", apptest::OneLevelCalibrationFixture,
       {"SAMPLE", "Sampling Time", "Run Number", "Run Type", "Calibration Level", "Calibration method",
        "Calibration status"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Session s;
    c.fixture(s);
    // Comes after the fixture, so it holds whatever the fixture has set up.
    s.applicationOff(true);
    Filled filled(s);
    // Calculations that are off are not a failure here: the fill stops early and still returns
    // true.
    ASSERT_TRUE(filled.report.SetSampleResults());
    std::vector<std::string> labels;
    for (const auto& row : sampleRows(filled.report)) labels.push_back(row.first);
    EXPECT_EQ(labels, c.labels);
    EXPECT_EQ(filled.report.SampleGrid().Text(0, 3), "");  // no energy, no conditions
    EXPECT_FALSE(filled.report.PeakGridVisible());
    EXPECT_TRUE(filled.later.calls.empty());
    EXPECT_EQ(filled.report.PeakGrid().Rows(), 2);  // set up, not filled
    EXPECT_EQ(filled.report.PeakGrid().Text(0, 2), "Peakname");

    // On again: shown, and every later section in its place at the next fill.
    s.applicationOff(false);
    // The same report is filled a second time, so the switch has to be read again at each fill and
    // not just at construction.
    ASSERT_TRUE(filled.report.SetSampleResults());
    EXPECT_TRUE(filled.report.PeakGridVisible());
    // The list was empty after the first fill, so this also proves that each section ran once, and
    // in this order.
    EXPECT_EQ(filled.later.calls, (std::vector<std::string>{"Energy", "Conditions", "PeakRows"}));
    EXPECT_EQ(filled.report.SampleGrid().Text(0, 3), "ENERGY");
    EXPECT_EQ(filled.report.SampleGrid().Text(0, 8), "CONDITIONS");
    // One row for each peak, the header and the empty last row; the analysis fixture adds three
    // more rows.
    EXPECT_EQ(filled.report.PeakGrid().Rows(), s.sample().TotalPeaks() + 2 + (c.fixture == apptest::AnalysisFixture ? 3 : 0));
  }
}

TEST(AppReportOrderOfWork, AMissingObjectEndsTheFillWhereItIsRead) {
  struct Case {
    const char* name;
    // Lambdas without captures convert to a plain function pointer, so a case can only change what
    // it reaches through the session.
    void (*bend)(apptest::Session&);
    const char* error;
    const char* lastLabel;  // the last sample row written
    int peakRows;           // the peak grid's rows when the fill stopped
  };
  const Case cases[] = {
      {"no sample results", [](apptest::Session& s) { s.sources.sample = nullptr; }, "DAppRslt", "", 2},
      {"no automation front", [](apptest::Session& s) { s.sources.automation = nullptr; }, "IAutomation",
       "Run Number", 2},
      {"no integration results for the calibration status",
       [](apptest::Session& s) {
         // Made a calibration because the integration results are needed here for the calibration
         // status, a row that other run types do not have.
         s.run(1, 0, 1, 1);
         s.sources.pekr = nullptr;
       },
       "DPEKRrslt", "Calibration method", 2},
      {"no integration events", [](apptest::Session& s) { s.sources.integrationEvents = nullptr; }, "DMethIntEvents",
       "Calibration Level", 2},
      {"no automation status", [](apptest::Session& s) { s.sources.automationStatus = nullptr; }, "DAutomStatus",
       "Unknown Peaks", 2},
      {"a peak beyond the stored ones", [](apptest::Session& s) { s.sample().TotalPeaks(101); },
       "DAppRslt.Peak(100)", "CONDITIONS", 103},
      {"a peak-table row beyond the channel's table",
       [](apptest::Session& s) {
         s.run(1, 0, 1, 1);
         s.sample().TotalPeaks(2);
         // Peak 0 is left as it was, so the fill gets through one peak and stops at the second: 2
         // + 2 = 4 rows.
         s.sample().Peak(1)->Channel(3);
         s.sample().Peak(1)->PeakIndexInPEKRPeakTable(31);
       },
       "DMethPkTable.Channel(3).Tbl(31)", "CONDITIONS", 4},
      {"a channel beyond the four",
       [](apptest::Session& s) {
         s.run(1, 0, 1, 1);
         s.sample().TotalPeaks(1);
         s.sample().Peak(0)->Channel(5);
         s.sample().Peak(0)->PeakIndexInPEKRPeakTable(1);
       },
       "DMethPkTable.Channel(5)", "CONDITIONS", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::Session s;
    apptest::CommonSample(s);
    // Done after the common sample, which needs the objects in place, and before Filled, which is
    // built from the sources.
    c.bend(s);
    Filled filled(s);
    EXPECT_FALSE(filled.report.SetSampleResults());
    // One failure gives one line, even though the rest of the report is left undone.
    ASSERT_EQ(filled.errors.size(), 1u);
    EXPECT_EQ(filled.errors[0], std::string("frmAnyAppReport.SetSampleResults: no result object ") + c.error);
    std::string last;
    for (const auto& row : sampleRows(filled.report))
      if (!row.first.empty()) last = row.first;
    const std::string conditions = filled.report.SampleGrid().Text(0, 8);
    // The CONDITIONS heading appears once the SAMPLE rows are done, so where it exists it marks
    // how far the fill came. Otherwise the last labelled SAMPLE row does, and an empty text means
    // that none was written.
    EXPECT_EQ(conditions.empty() ? last : conditions, c.lastLabel);
    EXPECT_EQ(filled.report.PeakGrid().Rows(), c.peakRows);
  }
}

}  // namespace
