// The automation printouts on a recording surface: the sequence with its verification and
// calibration pages, the site information, the Modbus register table, the FTP and USB settings and
// the reprocess list, with their page breaks.
#include "AppPrintKit.h"
#include "AutomationPrint.h"
#include "ConfigurationPrint.h"
#include "PrintServices.h"
#include "PrintedPages.h"
#include "ReprocessList.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

namespace {

using namespace workbench;
using namespace workbench::printing;
using printtest::Drawn;

// Shared set-up for the tests below. The kit base supplies the data root, the names and the
// message recorder, the print object draws through the frame onto a recording surface, and the
// inherited lookups read back what was drawn. Member order matters: the frame is built from the
// surface and the print from the frame and reader, so each must be declared after what it uses.
struct AutomationPrintFixture : ::testing::Test, appprinttest::AppPrintKit, printtest::PrintedPages {
  printtest::SizedPaper surface;
  PrintFrame frame{frameParts(surface)};
  dataio::ReprocessListReader reader;
  AutomationPrint print{{frame, *root, names, reader, messages}};

  // Bases are constructed before members, so PrintedPages gets a reference to a surface that does
  // not exist yet. Its constructor may keep the reference but must not use it.
  AutomationPrintFixture() : PrintedPages{surface} {}

  // The table layouts need both settings: a sampler index of 1 and no external stream control.
  // With the index at 1 but external control on, the printout falls back to run settings, as a
  // later case checks.
  void streamSelector(bool on) {
    config().AutoSamplerIndex(on ? 1 : 0);
    config().ExternalStreamControl(false);
  }
  // The index counts from 0, so the last sequence record is 99, while printed row numbers start at
  // 1 and count used records only.
  CAutomMainRecord& sequence(int i) { return *root->DAutomMain()->Table(i); }
  CAutomationVC& calibration() { return *root->DAutomCalib(); }
  CAutomationVC& verification() { return *root->DAutomVerf(); }

};

// ---- Sequence ----------------------------------------------------------------------------------

TEST_F(AutomationPrintFixture, SequenceWithStreamSelectorTakesThreePages) {
  streamSelector(true);
  auto& prop = *root->DAutomMain()->Prop();
  prop.AutoStart(true);
  prop.Repeats(3);
  prop.TimeRunCycle(1.5);
  prop.StreamHomePos(2);
  // Records 3 and 7 are used with gaps around them, so the expected row numbers 1 and 2 show that
  // rows are numbered in print order and not by record index.
  sequence(3).RunType(1);
  sequence(3).Replicates(2);
  sequence(3).CalLevel(0);
  sequence(3).Stream(4);
  sequence(3).FlushTime(30);
  sequence(7).RunType(4);
  sequence(7).CalLevel(1);
  sequence(7).Stream(1);
  sequence(7).FlushTime(2.5);
  // A run type alone does not put a record in use. This one has a valid type but a negative level,
  // and the expected page ends with row 2.
  sequence(9).RunType(2);
  sequence(9).CalLevel(-1);  // not in use
  print.PrintAutomation(AutomationPrint::kSequence);
  ASSERT_EQ(surface.pageStarts.size(), 3u);
  // Each entry of pageStarts is an index into the drawn texts, pointing at the first text of a
  // page. That is the title on all three pages, with the file line directly after it.
  for (std::size_t start : surface.pageStarts) EXPECT_EQ(surface.drawn[start].text, "Lumen Automation");
  EXPECT_EQ(surface.drawn[surface.pageStarts[0] + 1].text, "Sequence file: ");
  const std::vector<std::string> expected = {
      "Sequence properties", "Main Sequence", "Auto start sequence on powerup: V", "Number of seqeunce repeatings: 3",
      "Run cycle time: 1.5", "\tIgnore Cycle time for Calibration and verification : V", "Stream selector",
      "Home position (on error and when sequence stops): 2", "Stream ahead Scheduling: X", "Sequence table",
      "#", "Sample Type", "Replicates", "Level", "Stream #", "Flush time(s)",
      "1", "1. Analysis", "2", "0", "4", "30",
      "2", "4. Verification", "0", "1", "1", "2.5"};
  EXPECT_EQ(body(1), expected);
  // Each x is the sum of the left edge at 10 and the widths before it: 10 + 8.818 = 18.818, then +
  // 28.218 = 47.036, then steps of 21.164. Changing one width moves all the columns to its right.
  EXPECT_EQ(rowXs(find("Sample Type")), (std::vector<double>{10, 18.818, 47.036, 68.2, 89.364, 110.528}));
  EXPECT_TRUE(surface.drawn[find("Sample Type")].bold);
  EXPECT_TRUE(surface.drawn[find("Sequence properties")].bold);
  // The order is fixed: verification comes on the second page and calibration on the third,
  // although the calibration follows other settings of its own.
  EXPECT_EQ(body(2).front(), "Verification properties");
  EXPECT_EQ(body(3).front(), "Calibration properties");
  EXPECT_EQ(surface.events.back(), "EndDoc");
}

// An unused table keeps its heading and its six header cells. Comparing everything after the
// heading up to the end of the page proves that no record row follows.
TEST_F(AutomationPrintFixture, SequenceWithoutRecordsIsItsHeaderRow) {
  streamSelector(true);
  print.PrintAutomation(AutomationPrint::kSequence);
  const std::vector<std::string> page = body(1);
  const auto table = std::find(page.begin(), page.end(), "Sequence table");
  ASSERT_NE(table, page.end());
  EXPECT_EQ(std::vector<std::string>(table + 1, page.end()),
            (std::vector<std::string>{"#", "Sample Type", "Replicates", "Level", "Stream #", "Flush time(s)"}));
}

// Without a selector that the instrument itself controls, the sequence table and the verification
// and calibration pages give way to one page ending in the run settings.
TEST_F(AutomationPrintFixture, SequenceWithoutStreamSelectorIsOnePageOfRunSettings) {
  struct Case {
    const char* name;
    std::int16_t sampler;
    bool external;
    std::int16_t runType;
    std::vector<std::string> tail;
  };
  // The run type here counts from 0, unlike the one in the sequence table: 0 prints "1. Analysis"
  // and 3 prints "4. Verification", where a table record holds 1 and 4. The value 4 is past the
  // last name, so its whole line is left out and the level follows the heading directly.
  const Case cases[] = {
      {"no selector", 0, false, 0, {"Run settings", "Run Type: 1. Analysis", "Calibartion level: 2"}},
      {"host requests streams", 1, true, 3, {"Run settings", "Run Type: 4. Verification", "Calibartion level: 2"}},
      {"run type outside", 0, false, 4, {"Run settings", "Calibartion level: 2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigning a fresh surface empties the recording but keeps the same object, so the references
    // held by the frame and the lookups stay valid. The configuration is not reset, so each case
    // sets every value it depends on.
    surface = printtest::SizedPaper();
    config().AutoSamplerIndex(c.sampler);
    config().ExternalStreamControl(c.external);
    auto& prop = *root->DAutomMain()->Prop();
    prop.EndLessSeq(true);
    prop.RunTypeNonAddressable(c.runType);
    prop.CalLevelNonAddressable(2);
    // A record in use makes the check for a missing table meaningful: the table must stay away
    // even when it would have a row to show.
    sequence(1).RunType(1);
    print.PrintAutomation(AutomationPrint::kSequence);
    EXPECT_EQ(surface.pageStarts.size(), 1u);
    const std::vector<std::string> page = body(1);
    // Guards the iterator arithmetic below, which would step before the start of the page if fewer
    // texts were drawn than expected.
    ASSERT_GE(page.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(page.end() - static_cast<long>(c.tail.size()), page.end()), c.tail);
    EXPECT_TRUE(printed("Run seqeunce continuously"));
    EXPECT_FALSE(printed("Sequence table"));
  }
}

TEST_F(AutomationPrintFixture, IgnoreCycleTimeLineOnlyWithFirmwareThatHasIt) {
  config().InstrInfo()->MPUFirmware(appprinttest::kOldFirmware);
  print.PrintAutomation(AutomationPrint::kSequence);
  // Searches for part of the text, so the line is caught whatever tab or V/X mark surrounds it.
  for (const std::string& text : body(1)) EXPECT_EQ(text.find("Ignore Cycle time"), std::string::npos);
  surface = printtest::SizedPaper();
  config().InstrInfo()->MPUFirmware(appprinttest::kNewFirmware);
  // With this flag set the line is expected to end in X, whereas a setting such as the automatic
  // start prints V when true. The mark on this line cannot be read like the others.
  root->DAutomMain()->Prop()->IgnoreCycleTimeCalVerf(true);
  print.PrintAutomation(AutomationPrint::kSequence);
  EXPECT_TRUE(printed("\tIgnore Cycle time for Calibration and verification : X"));
}

// Runs one table's page at a time and compares the trigger lines between the "Activate" line and
// the table heading.
TEST_F(AutomationPrintFixture, TriggerLines) {
  struct Case {
    const char* name;
    bool calibration;
    bool startup;
    std::int16_t criteria;
    bool onFailure;
    std::vector<std::string> lines;  // after "Activate ... table:"
  };
  // The criterion picks one line: 1 the hours, 2 the runs, 3 the fixed time. The start-up and
  // failure triggers are independent of it, so "hours" with start-up prints two lines. The "No
  // triggers" text appears only when nothing counts as set, and for verification the failure flag
  // does not count.
  const Case cases[] = {
      {"hours", false, true, 1, false, {"\t-On sequence startup", "\t-Once every 2.5 hours."}},
      {"runs", false, false, 2, false, {"\t-Once every 12 runs."}},
      {"fixed time", true, false, 3, false, {"\t-Once every 1 days at 14:30 (24 hour clock)"}},
      {"nothing", false, false, 0, false, {"-No triggers selected to start verification table"}},
      {"nothing, calibration", true, false, 0, false, {"-No triggers selected to start calibration table"}},
      // A criterion outside 1-3 counts as set, though it prints no line.
      {"unknown criterion", true, false, 7, false, {}},
      {"on failure alone", true, false, 0, true, {"\t-On verification failure"}},
      {"on failure ignored by verification", false, false, 0, true,
       {"-No triggers selected to start verification table"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = printtest::SizedPaper();
    streamSelector(true);
    auto& prop = *(c.calibration ? calibration() : verification()).Prop();
    // All trigger values are filled in for every case, so a line for a criterion that was not
    // chosen would show up as an extra text.
    prop.StartOnSeqStart(c.startup);
    prop.BlockCriteria(c.criteria);
    prop.OnTimeElapsed(2.5);
    prop.OnRunsPerformed(12);
    prop.CalOnceEveryDays(1);
    prop.CalFixedHour(14);
    prop.CalFixedMinute(30);
    prop.OnFailure(c.onFailure);
    // The page header is printed by hand because the table's print method is called directly,
    // without PrintAutomation around it. The same goes for the other tests that print a single
    // table.
    frame.PrintPageHeader(pdkAutomation, 1);
    c.calibration ? print.PrintCalibration() : print.PrintVerification();
    const std::vector<std::string> page = body(1);
    const std::string activate = c.calibration ? "Activate calibration table:" : "Activate verification table:";
    const auto at = std::find(page.begin(), page.end(), activate);
    ASSERT_NE(at, page.end());
    // Strictly greater, because the check after the trigger lines reads one more text, the table
    // heading.
    ASSERT_GT(page.end() - at, static_cast<long>(c.lines.size()));
    EXPECT_EQ(std::vector<std::string>(at + 1, at + 1 + static_cast<long>(c.lines.size())), c.lines);
    // The heading must come right after the expected lines. This is what proves that no further
    // trigger line was printed, above all for the unknown criterion, whose list is empty.
    EXPECT_EQ(*(at + 1 + static_cast<long>(c.lines.size())), c.calibration ? "Calibration table" : "Verification table");
  }
}

TEST_F(AutomationPrintFixture, FixedTimeMinuteHasTwoDigits) {
  streamSelector(true);
  auto& prop = *verification().Prop();
  prop.BlockCriteria(3);
  prop.CalOnceEveryDays(3);
  prop.CalFixedHour(6);
  // Only the minute is padded: hour 6 and minute 5 give "6:05", not "06:05".
  prop.CalFixedMinute(5);
  frame.PrintPageHeader(pdkAutomation, 1);
  print.PrintVerification();
  EXPECT_TRUE(printed("\t-Once every 3 days at 6:05 (24 hour clock)"));
}

// Printing this table also writes to the data: a negative type in a used record is replaced by 1
// in the record itself, not just on paper.
TEST_F(AutomationPrintFixture, CalibrationTableRepairsANegativeResponseFactorType) {
  streamSelector(true);
  for (int i : {2, 5}) {
    auto r = calibration().Table(i);
    // The level doubles as the mark that a record is in use, and using the index as its value lets
    // the rows be told apart: levels 2 and 5 are expected.
    r->CalLevel(static_cast<std::int16_t>(i));
    r->Replicates(3);
    r->Stream(1);
    r->FlushTime(10);
  }
  calibration().Table(2)->RFCalcType(-1);
  calibration().Table(5)->RFCalcType(7);  // no name: empty cell
  calibration().Table(8)->RFCalcType(-1);  // not in use: left alone
  frame.PrintPageHeader(pdkAutomation, 1);
  print.PrintCalibration();
  const std::size_t header = find("#");
  EXPECT_EQ(rowTexts(header), (std::vector<std::string>{"#", "Replicates", "Level", "Calib Type", "Stream #",
                                                        "Flush time(s)"}));
  EXPECT_EQ(rowXs(header), (std::vector<double>{10, 18.818, 39.982, 61.146, 87.601, 108.765}));
  // The header has six cells, so the first row starts 6 texts after it. The repaired type prints
  // as "1. Replace".
  EXPECT_EQ(rowTexts(header + 6), (std::vector<std::string>{"1", "3", "2", "1. Replace", "1", "10"}));
  // The first row also drew six texts, so this one starts at 12. Type 7 has no name and an empty
  // cell draws nothing, which leaves five texts in a row of six columns.
  EXPECT_EQ(rowTexts(header + 12), (std::vector<std::string>{"2", "3", "5", "1", "10"}));
  EXPECT_EQ(calibration().Table(2)->RFCalcType(), 1);
  // Record 8 has no level, so the repair must skip it. Repairing before the in-use check would
  // change this value to 1.
  EXPECT_EQ(calibration().Table(8)->RFCalcType(), -1);
}

TEST_F(AutomationPrintFixture, VerificationTableColumns) {
  streamSelector(true);
  verification().Table(0)->CalLevel(1);
  verification().Table(0)->Stream(2);
  frame.PrintPageHeader(pdkAutomation, 1);
  print.PrintVerification();
  const std::size_t header = find("#");
  EXPECT_EQ(rowTexts(header), (std::vector<std::string>{"#", "Replicates", "Level", "Stream #", "Flush time(s)"}));
  EXPECT_EQ(rowXs(header), (std::vector<double>{10, 18.818, 39.982, 61.146, 82.31}));
  // Unset replicates and flush time print as "0" and are not left empty, so the row still has five
  // texts, and the header's five cells put its start at header + 5.
  EXPECT_EQ(rowTexts(header + 5), (std::vector<std::string>{"1", "0", "1", "2", "0"}));
}

// Checks that a table crossing a page boundary gets the page title and its header row again, and
// that the font then returns to the one for rows.
TEST_F(AutomationPrintFixture, LongTablesGoOnUnderTheirKindsHeader) {
  struct Case {
    const char* name;
    std::int32_t kind;
    const char* pageTitle;
    const char* header;  // the first cell of the repeated header row
    std::size_t headerCells;
    double rowSize;  // of the rows that follow it
  };
  const Case cases[] = {{"sequence", AutomationPrint::kSequence, "Lumen Automation", "#", 6, 10},
                        {"site streams", AutomationPrint::kSiteInfo, "Lumen Automation", "#", 2, 10},
                        {"registers", AutomationPrint::kModbus, "Lumen Modbus settings", "#", 7, 8},
                        {"reprocess list", AutomationPrint::kReprocess, "Lumen Reprocess table", "Reprocess list", 1,
                         10}};
  testsupport::TempRoot tmp;
  const std::string list = tmp.dir() + "/runs.klst";
  {
    // Binary mode writes the line ends exactly as CR LF on each platform. The inner block closes
    // the stream before printing, so the whole list is on disk when it is read.
    std::ofstream out(list, std::ios::binary);
    for (int n = 1; n <= 60; ++n) out << "C:\\data\\run" << n << ".kdat\r\n";
  }
  root->IKeldaData()->DKeldaDFiles()->ReprocessFile(list);
  streamSelector(true);
  // Sixteen is the most streams the site table prints, far fewer than the 60 rows of the other
  // tables, so the paper below has to be short enough for this case too.
  config().SamplerMaxStreams(16);
  for (int i = 0; i < 60; ++i) sequence(i).RunType(1);
  // Registers are numbered from 1, unlike the sequence records above, which start at 0.
  for (int r = 1; r <= 60; ++r) root->DMBTable()->Reg(r)->ParamID(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = printtest::SizedPaper();
    // A short page of about 9922 surface units (175 / 0.01764). It must be set after the surface
    // is replaced, since the new surface brings its own height.
    surface.height = (150.0 + 25) / 0.017636684303351;
    print.PrintAutomation(c.kind);
    ASSERT_GE(surface.pageStarts.size(), 2u);
    const std::size_t second = surface.pageStarts[1];
    EXPECT_EQ(surface.drawn[second].text, c.pageTitle);
    // The search starts at the second page's title, because the first page may have a rule of its
    // own. The repeated header is found relative to this rule.
    const std::size_t rule = find(std::string(87, '-'), second);
    ASSERT_NE(rule, std::string::npos);
    EXPECT_EQ(surface.drawn[rule + 1].text, c.header);
    EXPECT_DOUBLE_EQ(surface.drawn[rule + 1].y, surface.drawn[rule].y + 10) << "an empty line first";
    // Skips the rule and the repeated header cells to reach the first text of the continued rows:
    // for the registers that is 1 + 7 = 8 texts after the rule.
    const std::size_t next = rule + 1 + c.headerCells;
    ASSERT_LT(next, surface.drawn.size());
    // The header is bold, and register rows are smaller than the others. A page break that left
    // the header's font in place would show here.
    EXPECT_EQ(surface.drawn[next].size, c.rowSize) << surface.drawn[next].text;
    EXPECT_FALSE(surface.drawn[next].bold) << surface.drawn[next].text;
  }
}

// Uses just the last record of each table, so a loop that stops one short prints no row at all.
TEST_F(AutomationPrintFixture, LastRecordOfEachTablePrints) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::function<void(std::int16_t)> set;  // the table's last record in use (1) or not (0)
    const char* heading;
    const char* lastHeader;
  };
  // The last index depends on the table: 99 and 19 count from 0, while register 1000 counts from
  // 1.
  const Case cases[] = {
      {"sequence", AutomationPrint::kSequence, [this](std::int16_t v) { sequence(99).RunType(v); }, "Sequence table",
       "Flush time(s)"},
      {"verification", AutomationPrint::kSequence, [this](std::int16_t v) { verification().Table(19)->CalLevel(v); },
       "Verification table", "Flush time(s)"},
      {"calibration", AutomationPrint::kSequence, [this](std::int16_t v) { calibration().Table(19)->CalLevel(v); },
       "Calibration table", "Flush time(s)"},
      {"registers", AutomationPrint::kModbus, [this](std::int16_t v) { root->DMBTable()->Reg(1000)->ParamID(v); },
       " Modbus register setup", "Peak#"}};
  streamSelector(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = printtest::SizedPaper();
    c.set(1);
    print.PrintAutomation(c.kind);
    // Puts the record out of use again, so that the next case starts with its own record as the
    // only one.
    c.set(0);
    // The heading is looked up first because three tables share the header text "Flush time(s)".
    // Searching from the heading finds the header of the right table.
    const std::size_t header = find(c.lastHeader, find(c.heading));
    ASSERT_LT(header + 1, surface.drawn.size());
    // The number is 1 although the record is the last one, since rows count used records. If the
    // record were skipped, another text or none would follow the header.
    EXPECT_EQ(surface.drawn[header + 1].text, "1");
    EXPECT_FALSE(surface.drawn[header + 1].bold);
  }
}

// ---- Site information --------------------------------------------------------------------------

TEST_F(AutomationPrintFixture, SiteInformation) {
  auto& site = *root->DSiteInfo();
  site.CustomerID("ACME");
  site.TAGNumber("FT-101");
  site.Cylinder1TAG("CYL-1");
  site.Cylinder2TAG("CYL-2");
  site.ContractHour(6);
  site.ContractMinute(0);
  site.DensityStorage(1);
  site.CalGasHV(38.5);
  site.CalGasRelDens(0.6);
  config().Hostname("");
  // The site name line is taken from the configuration's host names, not from the site record that
  // fills the lines after it.
  config().HostNameOsprey("gc-north");
  print.PrintAutomation(AutomationPrint::kSiteInfo);
  EXPECT_EQ(surface.drawn[0].text, "Lumen SiteInfo settings");
  EXPECT_EQ(body(1), (std::vector<std::string>{"Site Info", "SiteName (See hostname): gc-north", "Customer ID: ACME",
                                               "Tag Number ID: FT-101", "Calibration Gas 1 Cylinder ID: CYL-1",
                                               "Calibration Gas 2 Cylinder ID: CYL-2",
                                               "Contact time: 6 hours and 0 minutes",
                                               "Destination API 21 logging: Specific Gravity", "Calorific Value: 38.5",
                                               "Density: 0.6"}));
}

TEST_F(AutomationPrintFixture, StreamIdentityTable) {
  struct Case {
    const char* name;
    bool selector;
    std::int16_t streams;
    std::int16_t density;
    std::size_t rows;
    bool table;
    const char* densityLine;
  };
  // Twenty streams are cut to the 16 identity rows, and zero streams still print the header.
  // Without a selector there is no table, whatever the stream count. Density 2 has a name, while 3
  // and -1 lie outside the names and leave the label with nothing after it.
  const Case cases[] = {{"20 streams", true, 20, 2, 16, true, "Destination API 21 logging: Absolute Density"},
                        {"no streams", true, 0, 3, 0, true, "Destination API 21 logging: "},
                        {"no selector", false, 4, -1, 0, false, "Destination API 21 logging: "}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = printtest::SizedPaper();
    streamSelector(c.selector);
    config().SamplerMaxStreams(c.streams);
    root->DSiteInfo()->DensityStorage(c.density);
    // Tags run from 'A' to 'A' + 15 = 'P', so "Stream P" as the last text shows that the sixteenth
    // row was printed.
    for (int i = 0; i < 16; ++i) root->DSiteInfo()->StreamTAG(i, "Stream " + std::string(1, static_cast<char>('A' + i)));
    print.PrintAutomation(AutomationPrint::kSiteInfo);
    EXPECT_TRUE(printed(c.densityLine));
    const std::size_t header = find("Stream Identity");
    EXPECT_EQ(printed("Sample stream identity table"), c.table);
    if (!c.table) continue;
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(rowXs(header), (std::vector<double>{10, 18.818}));
    // The header text found is the last cell of its row, so everything drawn after it belongs to
    // the rows, two texts each: 16 rows give 32 texts.
    EXPECT_EQ(surface.drawn.size() - header - 1, 2 * c.rows);
    if (c.rows == 16) {
      EXPECT_EQ(surface.drawn.back().text, "Stream P");
    }
  }
}

// ---- Modbus ------------------------------------------------------------------------------------

TEST_F(AutomationPrintFixture, ModbusSettingsAndRegisters) {
  auto& settings = *root->DMBSettings();
  // The coded settings print as names: protocol 1 as DANIEL/ENRON/OMNI, transmission mode 1 as
  // ASCII, conversion 0 as Normal and parity 2 as Even. Plain numbers such as the baud rate print
  // unchanged.
  settings.Protocol(1);
  settings.DCSTimeOut(30);
  settings.SlaveAddress(7);
  settings.SerialTransmissionMode(1);
  settings.RealTypeConversion(0);
  config().ModbusComPort(2);
  config().ModbusRedundantComport(4);
  config().ModbusSerialBaudrate(9600);
  config().ModbusSerialDatabits(8);
  config().ModbusSerialStopbits(1);
  config().ModbusSerialParity(2);
  usedRegisters();
  print.PrintAutomation(AutomationPrint::kModbus);
  EXPECT_EQ(surface.drawn[0].text, "Lumen Modbus settings");
  const std::vector<std::string> expected = {
      "Modbus setup", "Process Settings", "Protocol: DANIEL/ENRON/OMNI", "Reset time new data flag for DCS: 30",
      "Serial communication settings", "Slave address: 7", "Secondary comport: 3", "Baudrate: 9600", "Data bits: 8",
      "Stop bits: 1", "Parity: Even", "Serial transmission mode: ASCII", "Floating point type conversion: Normal",
      " Modbus register setup"};
  const std::vector<std::string> page = body(1);
  ASSERT_GE(page.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(page.begin(), page.begin() + static_cast<long>(expected.size())), expected);
  EXPECT_EQ(surface.drawn[find("Modbus setup")].size, 12);
  // "Register Type" is the second header cell, so the row starts at header - 1. The index sums
  // below rely on that.
  const std::size_t header = find("Register Type");
  EXPECT_EQ(rowXs(header), (std::vector<double>{10, 18, 46, 56, 71, 181, 201}));
  EXPECT_EQ(surface.drawn[header].size, 8);
  EXPECT_TRUE(surface.drawn[header].bold);
  const std::string parameter = names.GetModbusColumnName(3, 1, 5);
  // An empty name would draw no cell, and the fixed step of seven texts per row would no longer
  // hold.
  EXPECT_FALSE(parameter.empty());
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    // Row n starts 7 * n texts after the first header cell, so row 1 is at header + 6.
    const std::size_t at = header - 1 + 7 * static_cast<std::size_t>(n);
    const std::int32_t r = kUsedRegisters[n - 1];
    EXPECT_EQ(rowTexts(at), (std::vector<std::string>{std::to_string(n), "2. Holding Register", std::to_string(r + 1000),
                                                      "3. Float", parameter, "0. Main board", std::to_string(r % 10)}));
    EXPECT_EQ(surface.drawn[at].size, 8);
    EXPECT_FALSE(surface.drawn[at].bold);
  }
  // One header row and three register rows of seven texts make 28, so nothing may be drawn after
  // the last register.
  EXPECT_EQ(surface.drawn.size(), header - 1 + 7 * 4);
}

TEST_F(AutomationPrintFixture, RegisterParamIdBeyondSixteenBitsHasNoName) {
  // 65537 cut to 16 bits would be 1, a catalogue parameter with a name.
  struct Case {
    std::int32_t id;
    std::string parameter;
  };
  root->DMBTable()->Reg(5)->ParamDataType(1);  // a real parameter, as the setup window stores parameter 1
  // Both ids must print a row, as any nonzero id here puts the register in use; only the name
  // differs. The expected name is taken from the catalogue, and the assertion after it makes sure
  // the two cases really differ.
  const Case cases[] = {{1, names.GetModbusColumnName(3, 1, 5)}, {65537, ""}};
  ASSERT_FALSE(cases[0].parameter.empty());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    surface = printtest::SizedPaper();
    root->DMBTable()->Reg(5)->ParamID(c.id);
    print.PrintAutomation(AutomationPrint::kModbus);
    const std::size_t header = find("Register Type");
    ASSERT_NE(header, std::string::npos);
    EXPECT_EQ(surface.drawn[header + 6].text, "1");
    std::string parameter;  // the text in the ParamID column (x 71 mm); an empty cell draws nothing
    // The cell is looked up by position because a missing one shifts the index of every text after
    // it. Rounding keeps small fractions in x from hiding it.
    for (const Drawn& d : row(header + 6))
      if (std::round(d.x) == 71) parameter = d.text;
    EXPECT_EQ(parameter, c.parameter);
  }
}

// ---- FTP, USB, reprocess list ------------------------------------------------------------------

TEST_F(AutomationPrintFixture, FtpNeverPrintsThePassword) {
  auto& ftp = *root->DFTPClient();
  ftp.FTPEnabled(true);
  ftp.FTPServer("ftp.example.org");
  ftp.LoginName("gc");
  // The password has six characters and the expected mask has eight, so the mask does not follow
  // the length of the password.
  ftp.Password("s3cret");
  ftp.ServerDir("/results");
  ftp.SendResultsFile(true);
  ftp.FileNameFormat(0);
  print.PrintAutomation(AutomationPrint::kFTP);
  EXPECT_EQ(surface.drawn[0].text, "Lumen FTP settings");
  EXPECT_EQ(body(1), (std::vector<std::string>{"FTP Service", "FTP Service enabled: V", "FTP server: ftp.example.org",
                                               "Login Name: gc", "Password: ********", "Directory: /results",
                                               "Tranfer chromatogram file: X", "Tranfer sample result file: V",
                                               "Tranfer instrument diagnostic file: X", "Destination files :",
                                               "Use time stamps for destination filenames"}));
  // Goes through every drawn text, page title included, and not only the body compared above.
  for (const Drawn& d : surface.drawn) EXPECT_EQ(d.text.find("s3cret"), std::string::npos) << d.text;
  const std::size_t label = find("Destination files :");
  EXPECT_EQ(surface.drawn[label + 1].y, surface.drawn[label].y) << "on one line";
  // The label has 19 characters and the recording surface counts 2.5 for each, so the text after
  // it starts at 10 + 47.5 = 57.5.
  EXPECT_DOUBLE_EQ(surface.drawn[label + 1].x, 10 + 19 * 2.5) << "directly after the colon";
}

TEST_F(AutomationPrintFixture, DestinationByFileNameFormat) {
  struct Case {
    const char* name;
    std::int32_t kind;
    std::int32_t format;
    std::vector<std::string> tail;
  };
  // Format 0 prints the time stamp text, and format 1 the overwriting text plus a line with the
  // file limit. A negative format prints nothing after the label.
  const Case cases[] = {
      {"FTP overwriting", AutomationPrint::kFTP, 1,
       {"Destination files :", "Use overwriting mode for destination filenames", "\t-Keep 25 files"}},
      {"FTP negative", AutomationPrint::kFTP, -1, {"Tranfer instrument diagnostic file: X", "Destination files :"}},
      {"USB time stamps", AutomationPrint::kUSB, 0,
       {"Tranfer instrument diagnostic file: V", "Destination files :", "Use time stamps for destination filenames"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = printtest::SizedPaper();
    root->DFTPClient()->FileNameFormat(c.format);
    root->DFTPClient()->MaxFiles(25);
    root->DUSBClient()->FileNameFormat(c.format);
    // Set on the USB client only. The diagnostic line reads V for USB and X for FTP, which shows
    // that each printout reads its own client.
    root->DUSBClient()->SendLogFile(true);
    print.PrintAutomation(c.kind);
    const std::vector<std::string> page = body(1);
    ASSERT_GE(page.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(page.end() - static_cast<long>(c.tail.size()), page.end()), c.tail);
  }
}

TEST_F(AutomationPrintFixture, UsbHasNoServerLines) {
  root->DUSBClient()->USBEnabled(true);
  root->DUSBClient()->ServerDir("logs");
  // A password is stored on purpose: the USB page must leave out the whole line, not just mask the
  // value.
  root->DUSBClient()->Password("s3cret");
  print.PrintAutomation(AutomationPrint::kUSB);
  EXPECT_EQ(surface.drawn[0].text, "Lumen USB settings");
  const std::vector<std::string> page = body(1);
  ASSERT_GE(page.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(page.begin(), page.begin() + 3),
            (std::vector<std::string>{"USB Storage", "USB Storage enabled: V", "Directory: logs"}));
  for (const std::string& text : page)
    for (const char* absent : {"FTP server", "Login Name", "Password", "s3cret"})
      EXPECT_EQ(text.find(absent), std::string::npos) << text;
}

TEST_F(AutomationPrintFixture, ReprocessList) {
  testsupport::TempRoot tmp;
  const std::string list = tmp.dir() + "/runs.klst";
  {
    std::ofstream out(list, std::ios::binary);
    out << "C:\\data\\a.kdat\r\nC:\\data\\b.kdat\r\n";
  }
  root->IKeldaData()->DKeldaDFilePaths()->DataPath("C:\\data\\");
  struct Case {
    const char* name;
    std::string file;
    std::vector<std::string> tail;
  };
  // A list that is named but cannot be found still prints its heading, without entries and without
  // a message to the user. When no list is named, the page ends at the data path and the heading
  // is left out too.
  const Case cases[] = {
      {"two entries", list, {"Reprocess list", "C:\\data\\a.kdat", "C:\\data\\b.kdat"}},
      {"missing file", tmp.dir() + "/none.klst", {"Reprocesslist datapath : C:\\data\\", "Reprocess list"}},
      {"no list", "", {"Datapath", "Reprocesslist datapath : C:\\data\\"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = printtest::SizedPaper();
    root->IKeldaData()->DKeldaDFiles()->ReprocessFile(c.file);
    print.PrintAutomation(AutomationPrint::kReprocess);
    EXPECT_EQ(surface.drawn[0].text, "Lumen Reprocess table");
    const std::vector<std::string> page = body(1);
    ASSERT_GE(page.size(), c.tail.size());
    EXPECT_EQ(std::vector<std::string>(page.end() - static_cast<long>(c.tail.size()), page.end()), c.tail);
    EXPECT_TRUE(messages.shown.empty());
  }
}

TEST_F(AutomationPrintFixture, RefusedPaperOrUnknownKindPrintsNothing) {
  struct Case {
    const char* name;
    std::int32_t paper;
    std::int32_t kind;
    std::size_t messagesShown;
  };
  // Refused paper shows one message, while a kind outside the known ones is dropped silently.
  const Case cases[] = {{"paper", 8, AutomationPrint::kSequence, 1}, {"kind 0", kPaperA4, 0, 0},
                        {"kind 7", kPaperA4, 7, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = printtest::SizedPaper();
    // Set after the surface is replaced, because the new surface would bring back its own paper.
    // The messages live outside the surface and need their own clearing.
    surface.paper = c.paper;
    messages.shown.clear();
    print.PrintAutomation(c.kind);
    EXPECT_TRUE(surface.drawn.empty());
    // Only these two events are ruled out, so other calls on the surface may still be recorded.
    EXPECT_TRUE(std::none_of(surface.events.begin(), surface.events.end(),
                             [](const std::string& e) { return e == "NewPage" || e == "EndDoc"; }));
    EXPECT_EQ(messages.shown.size(), c.messagesShown);
  }
}

// The print commands reach the settings printouts in place of the pages naming the calls, the editors' kinds with
// them; a kind the commands do not have prints nothing.
TEST_F(AutomationPrintFixture, PrintServicesHandTheSettingsToThePrintouts) {
  // Counts the pages it is asked for and reports success, so a command that wrongly took this
  // route would be noticed only by the count at the end.
  struct NoPages : PagePrinter {
    int pages = 0;
    bool PrintPage(const std::optional<PrinterChoice>&, const std::string&) override { return ++pages > 0; }
  } pages;
  PrintServices printing([] { return std::nullopt; }, pages);
  AppPrint application({frame, *root, names});
  ConfigurationPrint configuration({frame, *root, [] { return std::string("Vanta GC"); }});
  std::vector<std::int32_t> kinds;
  // The handlers capture the printouts by reference, so these locals must live for as long as the
  // commands are used.
  printing.Application([&] {
    application.PrintApplication();
    return true;
  });
  printing.Configuration([&] {
    configuration.PrintConfiguration();
    return true;
  });
  printing.Automation([&](std::int32_t kind) {
    // Records the kinds that reach the handler, which separates a refusal by the command from a
    // printout that draws nothing.
    kinds.push_back(kind);
    print.PrintAutomation(kind);
    return true;
  });
  struct Case {
    const char* name;
    std::function<bool()> command;
    const char* title;
  };
  // The commands take bare numbers, which must match the kinds of AutomationPrint: the titles show
  // that 2 is the site information and 6 the USB settings.
  const Case cases[] = {
      {"application", [&] { return printing.PrintApplication(); }, "Lumen Application settings"},
      {"configuration", [&] { return printing.PrintConfiguration(); }, "Lumen Configuration settings"},
      {"site information", [&] { return printing.PrintAutomation(2); }, "Lumen SiteInfo settings"},
      {"USB", [&] { return printing.PrintAutomation(6); }, "Lumen USB settings"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    surface = printtest::SizedPaper();
    EXPECT_TRUE(c.command());
    ASSERT_FALSE(surface.drawn.empty());
    EXPECT_EQ(surface.drawn.front().text, c.title);
    EXPECT_EQ(surface.events.back(), "EndDoc");
  }
  // The handler returns true for whatever it is given, so false means that the command turned kind
  // 7 away itself.
  EXPECT_FALSE(printing.PrintAutomation(7));
  EXPECT_EQ(pages.pages, 0);
  EXPECT_EQ(kinds, (std::vector<std::int32_t>{2, 6}));
  // The call list names kind 7 as well: a command is logged even when it is refused, though its
  // handler is not run.
  EXPECT_EQ(printing.Calls(),
            (std::vector<std::string>{"PrintApp.PrintApplication", "PrintConfiguration.PrintConfiguration",
                                      "PrintAutomation.PrintAutomation 2", "PrintAutomation.PrintAutomation 6",
                                      "PrintAutomation.PrintAutomation 7"}));
}

}  // namespace
