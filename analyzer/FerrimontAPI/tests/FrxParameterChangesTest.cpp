// PARAMCHN.DAT and POWERON.DAT: the label table, the text records, the queue, the rings with their
// buffer alarms, the reset commands and failed writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "FrxAlarm.h"
#include "FrxParameterChanges.h"
#include "FrxStaticData.h"
#include "FrxTestDevices.h"
#include "FrxTestFiles.h"
#include "IpParams.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

namespace pc = frx::paramchange;

// Reads a fixed-width text field that may have no terminator: strnlen stops at the first zero byte
// or at width, so a full field comes back whole without running into its neighbour. Text behind an
// embedded zero is dropped, so a field holding "ABD", a zero and "X" reads as "ABD".
std::string field(const std::uint8_t* r, std::uint32_t at, std::uint32_t width) {
  return std::string(reinterpret_cast<const char*>(r + at), strnlen(reinterpret_cast<const char*>(r + at), width));
}

// Gives each test empty logs under a temporary root and a clock driven by the seconds member. The
// module's queue, flags, alarms and slot positions live outside the fixture, so they are put back
// by hand in SetUp and TearDown rather than by constructing a new object.
class FrxParameterChanges : public ::testing::Test {
 protected:
  // Doubles are cleared before their results are set, and the root is prepared before the resets
  // and the initialization touch the data files. Reordering these would wipe the prepared answers
  // or work on another test's files.
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    root.prepare("/var/halvex/x");
    seconds = 0;
    // The clock reads seconds at each call, so a test moves time just by assigning to it. The
    // lambda holds this, which is why TearDown has to remove it before the fixture is destroyed.
    frx::setClock([this](xDateTime& dt) {
      dt = frxtest::dateAt(seconds);
      return true;
    });
    SetDisableTaskPowerOnOffEvents(false);
    // Clears the slots and buffer alarms left by the previous test. The slot numbers expected
    // further down count from this point: the first record written in a test must land in slot 1.
    ResetParameterChanges();
    ResetPowerOnOffEvents();
    ASSERT_EQ(InitializeParameterChanges(), 0u);
    // Method components 3 "Methane" and 4 "IsoPentane"; alarm entry 6 is "TotPksDetected".
    doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 12);
    name(3, "Methane");
    // The eleventh character is there on purpose: the labels are expected to show ten characters
    // of a component name, "IsoPentane", so the X must not appear.
    name(4, "IsoPentaneX");
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmParamType(6)", 3);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmCompID(6)", 24);
  }
  // Runs even when an ASSERT has ended the test body early, so a test that switched the parameter
  // log off cannot leave it off for the next one.
  void TearDown() override {
    frx::setParameterChangeLogRuns(true);
    frx::setClock(nullptr);
    doubles::reset();
  }
  // Registers one double result for each character, keyed by the position counted from 1 and then
  // the component: for "Methane" as component 3, (1,3) answers 'M' and (7,3) answers 'e'. No
  // result is registered for the position after the last character. The cast through unsigned char
  // keeps a character above 127 from becoming a negative number.
  void name(int comp, const char* text) {
    for (int i = 0; text[i] != '\0'; ++i)
      doubles::setResult("ANYAPP_BRIDGE_ReadNormPeakName(" + std::to_string(i + 1) + "," + std::to_string(comp) + ")",
                         static_cast<unsigned char>(text[i]));
  }
  // Builds a queued change and has it turned into a log record, without the queue or the file. The
  // date is fixed at dateAt(0), not at seconds, and LabelTable compares the stored date with that
  // same value.
  static xParameterChange translate(std::uint32_t parameter, std::uint32_t channel, std::uint32_t step, double oldReal,
                                    long oldInt, double newReal, long newInt) {
    xGeneralParamChange c{};
    c._DateTime = frxtest::dateAt(0);
    c.ulParamID = parameter;
    c.ulChannel = channel;
    c.ulStepID = step;
    c.dOldRealValue = oldReal;
    c.lOldIntValue = static_cast<std::int32_t>(oldInt);
    c.dNewRealValue = newReal;
    c.lNewIntValue = static_cast<std::int32_t>(newInt);
    xParameterChange r{};
    // An EXPECT, because ASSERT returns without a value and cannot be used in a function that
    // returns one. After a failure the caller still gets the record and goes on with its own
    // checks.
    EXPECT_EQ(TranslateGPC2PC(&c, &r), 0u);
    return r;
  }
  // Cuts one record out of a log file. Slots count from 1, so slot 2 covers the bytes from length
  // up to 2 * length - 1. A file too short to hold the whole record gives an empty vector.
  std::vector<std::uint8_t> slot(const char* file, std::uint32_t length, std::uint32_t n) {
    const auto bytes = frxtest::readBytes(frx::dataPath(file));
    const std::size_t at = (n - 1) * length;
    if (bytes.size() < at + length) return {};
    return std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
  }
  // Writes a record straight to the log, past the queue, and returns the code of the write. The
  // record is dated with seconds, which lets the ring tests choose its age. The real values stay
  // zero, so it suits parameters that log their integer, such as 10.
  std::uint32_t writeOne(std::uint32_t parameter, long oldInt, long newInt) {
    xGeneralParamChange c{};
    c._DateTime = frxtest::dateAt(seconds);
    c.ulParamID = parameter;
    c.lOldIntValue = static_cast<std::int32_t>(oldInt);
    c.lNewIntValue = static_cast<std::int32_t>(newInt);
    xParameterChange r{};
    TranslateGPC2PC(&c, &r);
    return WriteParameterChangeToFlash(&r);
  }

  testsupport::TempRoot root;
  // The time of the fake clock, as the offset handed to dateAt; SetUp puts it back to 0.
  std::uint32_t seconds = 0;
};

// A bit of the alarm status the next record would carry (alarms switched on).
bool alarmBit(int bit) {
  // Only the activation is set in this reading, so the buffer alarm bits that the tests look for
  // come from the alarm state the logs keep themselves, not from here.
  frx::AlarmReading reading;
  reading.activated = 1;
  const xAlarmStatus s = frx::alarmStatusOf(reading);
  // The status is spread over 16-bit registers: bit 42 is bit 10 of register 2 (42 / 16 = 2, 42 %
  // 16 = 10), and bit 41 is bit 9 of the same register.
  return (s.usRegister[bit / 16] >> (bit % 16) & 1u) != 0;
}

// A change carries both a real and an integer value, and the parameter decides which is printed.
// Parameter 1 with 80.0 and 80 gives "80.000000", while parameter 10 prints its integers 30 and
// 45. Where a row leaves one kind at 0, the text shows that the other was used.
struct LabelCase {
  std::uint32_t parameter, channel, step;
  double oldReal;
  long oldInt;
  double newReal;
  long newInt;
  const char *label, *oldText, *newText;
};

// Every row of the label table, with its channel, step or component and its value kind.
const LabelCase kLabelCases[] = {
    {1, 0, 0, 80.0, 80, 85.5, 85, "Sample line temp.", "80.000000", "85.500000"},
    {10, 0, 0, 0, 30, 0, 45, "Stabilizing Time", "30", "45"},
    {16, 0, 0, 0, 0, 1, 1, "CalOnPowerUp", "Off", "On"},
    {64, 0, 0, 0, 1, 0, 2, "Cal.Time [Hour]", "1", "2"},
    {65, 0, 0, 0, 3, 0, 4, "Cal.Time [Min]", "3", "4"},
    {66, 0, 0, 0, 7, 0, 14, "Days between calib", "7", "14"},
    {70, 0, 0, 0, 1, 0, 0, "ServiceButton", "On", "Off"},
    {202, 2, 0, 80.0, 80, 85.5, 85, "Ch#2 Col. temp", "80.000000", "85.500000"},
    {204, 3, 0, 0, 180, 0, 240, "Ch#3 Run time", "180", "240"},
    {209, 4, 0, 1.5, 1, 2.25, 2, "Ch#4 Col.head press", "1.500000", "2.250000"},
    {215, 1, 0, 0, 0, 0, 5, "Ch#1 Detector stat", "Off", "On"},
    {315, 2, 0, 0, 1, 0, 0, "Ch#2 Det Temp Limit", "On", "Off"},
    {500, 0, 0, 1.5, 1, 2.0123456, 2, "SoftwareVersion MPU", "1.50000", "2.01235"},
    {515, 0, 0, 0, 1, 0, 31, "System Date [Day]", "1", "31"},
    {516, 0, 0, 0, 1, 0, 12, "System Date [Month]", "1", "12"},
    {517, 0, 0, 0, 2025, 0, 2026, "System Date [Year]", "2025", "2026"},
    {518, 0, 0, 0, 0, 0, 59, "System Time [Second]", "0", "59"},
    {519, 0, 0, 0, 0, 0, 58, "System Time [Minute]", "0", "58"},
    {520, 0, 0, 0, 0, 0, 23, "System Time [Hour]", "0", "23"},
    {524, 0, 0, 0, 1, 0, 4, "Nr of sample streams", "1", "4"},
    {601, 0, 0, 0, 1234, 0, -5, "Serialnumber GC", "1234", "-5"},
    {956, 0, 0, 0, 6, 0, 7, "HourContract [Hour]", "6", "7"},
    {957, 0, 0, 0, 0, 0, 30, "HourContract [Min]", "0", "30"},
    {958, 0, 0, 0, 0, 0, 1, "Density", "Rel.Density", "S.G.V."},
    {958, 0, 0, 0, 2, 0, 3, "Density", "Abs.Density", "Unknown"},
    {958, 0, 0, 0, -1, 0, 0, "Density", "Unknown", "Rel.Density"},
    {1197, 0, 5, 0.5, 0, 0.25, 0, "MetAbsRetWin pk5", "30.000000", "15.000000"},
    {1198, 0, 6, 0, 10, 0, 20, "MetRelRetWin pk6", "10", "20"},
    {1230, 0, 7, 0.125, 0, 0.5, 0, "MetLev 1 Pk 7", "0.125000", "0.500000"},
    {1325, 0, 0, 0, 0, 0, 1, "Initial RFs Writting", "Off", "On"},
    {2019, 0, 0, 0, 11, 0, 12, "Nr Of Components", "11", "12"},
    {2024, 0, 3, 0, 0, 0, 1, "CS#1 Methane Ignore", "No", "Yes"},
    {2025, 0, 3, 0, 1, 0, 0, "CS#1 CMP#Methane EstConc", "Yes", "No"},
    {2026, 0, 3, 0.5, 0, 1.5, 0, "App.EstConc Cmp#Methane", "0.500000", "1.500000"},
    {2026, 0, 13, 0.5, 0, 1.5, 0, "App.EstConc Cmp#Unknown", "0.500000", "1.500000"},
    {2028, 0, 0, 0, 0, 0, 1, "Alarms Activated", "Off", "On"},
    {2030, 0, 2, 0, 1, 0, 2, "Alm SamTyp Line 2", "1", "2"},
    {2031, 0, 3, 0, 1, 0, 2, "Alm ParTyp Line 3", "1", "2"},
    {2032, 0, 4, 0, 1, 0, 2, "Alm Par Line 4", "1", "2"},
    {2033, 0, 6, 1.0, 0, 2.0, 0, "Alm TotPksDetected MinVal", "1.000000", "2.000000"},
    {2034, 0, 6, 3.0, 0, 4.0, 0, "Alm TotPksDetected MaxVal", "3.000000", "4.000000"},
    {2100, 0, 0, 0, 1, 0, 2, "CalculationMethod", "ISO", "GPA"},
    {2100, 0, 0, 0, 3, 0, 0, "CalculationMethod", "ASTM", "Unknown"},
    {2103, 0, 0, 101.325, 0, 100, 0, "BC ISO RefPress", "101.325000", "100.000000"},
    {2104, 0, 0, 15, 0, 20, 0, "BC ISO RefTemp", "15.000000", "20.000000"},
    {2106, 0, 0, 0, 0, 15, 0, "BC ISO BaseTemp", "0.000000", "15.000000"},
    {2108, 0, 0, 14.696, 0, 14.73, 0, "BC GPA RefPress", "14.696000", "14.730000"},
    {2110, 0, 0, 60, 0, 59, 0, "BC GPA BaseTemp", "60.000000", "59.000000"},
    {2113, 0, 0, 14.696, 0, 14.65, 0, "BC ASTM RefPress", "14.696000", "14.650000"},
    {2115, 0, 0, 60, 0, 61, 0, "BC ASTM BaseTemp", "60.000000", "61.000000"},
    {2120, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ISO HVS", "1.000000", "2.000000"},
    {2121, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ISO HVI", "1.000000", "2.000000"},
    {2122, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ISO SF", "1.000000", "2.000000"},
    {2123, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ISO Dens", "1.000000", "2.000000"},
    {2124, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane GPA HV", "1.000000", "2.000000"},
    {2125, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane GPA SF", "1.000000", "2.000000"},
    {2126, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ASTM HV", "1.000000", "2.000000"},
    {2127, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ASTM SF", "1.000000", "2.000000"},
    {2130, 0, 0, 0, 0, 0, 4, "Units", "MJ/m3", "BTU/SCF"},
    {2130, 0, 0, 0, 1, 0, 2, "Units", "kJ/m3", "kWh/m3"},
    {2146, 0, 0, 0, 3, 0, 5, "Units", "kCal/m3", "Unknown"},
    {2131, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane GPA hv", "1.000000", "2.000000"},
    {2132, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ASTM hv", "1.000000", "2.000000"},
    {2135, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ISO Hs m", "1.000000", "2.000000"},
    {2136, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ISO Hi m", "1.000000", "2.000000"},
    {2137, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ISO Hs m", "1.000000", "2.000000"},
    {2138, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ISO Hi m", "1.000000", "2.000000"},
    {2139, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane GPA Hv g", "1.000000", "2.000000"},
    {2140, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane GPA Hv n", "1.000000", "2.000000"},
    {2141, 0, 4, 1, 0, 2, 0, "CS#1 CMP#IsoPentane ASTM ", "1.000000", "2.000000"},
    {2142, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ASTM Hv ", "1.000000", "2.000000"},
    {2143, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ASTM Hv ", "1.000000", "2.000000"},
    {2144, 0, 3, 1, 0, 2, 0, "CS#1 CMP#Methane ASTM Hv ", "1.000000", "2.000000"},
    {2149, 0, 0, 25, 0, 15, 0, "BC ISO2016 CombTemp", "25.000000", "15.000000"},
    {12013, 0, 0, 0, 0, 0, 1, "Disable PowerOnEvt", "No", "Yes"},
    {12014, 0, 0, 0, 1, 0, 0, "Disable ParamChanges", "Yes", "No"},
    // A logged parameter without a table entry.
    {2147, 1, 2, 0.5, 3, 1.25, 4, "? ParamID: [2147]", "Int[3] Real[0.500000", "Int[4] Real[1.250000"},
    // Values longer than their field are cut: "%f" of 1e300.
    {1, 0, 0, 1e300, 0, -1e300, 0, "Sample line temp.", "10000000000000000525", "-1000000000000000052"},
};

// Translates each row and compares the texts, the checksum and the date. Some rows show more than
// a lookup: 1197 is expected multiplied by 60 (0.5 becomes "30.000000"), 500 is rounded to five
// decimals (2.0123456 becomes "2.01235"), and step 13 lies past the 12 components set up, so its
// name is "Unknown".
TEST_F(FrxParameterChanges, LabelTable) {
  for (const LabelCase& c : kLabelCases) {
    SCOPED_TRACE(std::to_string(c.parameter) + " " + c.label);
    const xParameterChange r = translate(c.parameter, c.channel, c.step, c.oldReal, c.oldInt, c.newReal, c.newInt);
    EXPECT_EQ(field(r.raw, pc::kStreamName, 4), c.parameter == 2147 ? "????" : "ALL");
    EXPECT_EQ(field(r.raw, pc::kName, pc::kNameSize), c.label);
    EXPECT_EQ(field(r.raw, pc::kOldValue, pc::kValueSize), c.oldText);
    EXPECT_EQ(field(r.raw, pc::kNewValue, pc::kValueSize), c.newText);
    EXPECT_TRUE(frx::recordCrcMatches(r.raw, kParameterChangeSize));
    const xDateTime queued = frxtest::dateAt(0);
    const xDateTime stored = frx::decodeDateTime(r.raw);
    EXPECT_EQ(CompareDateTime(&queued, &stored), 0);
  }
}

// Checks the filter in both directions, so a parameter added to it or dropped from it fails here
// until the list agrees. 952 to 955 are in this list but not in the label table, because their
// texts are built from the current settings; TextSettingsCharacterByCharacter covers them.
TEST_F(FrxParameterChanges, EveryLoggedParameterHasItsRecord) {
  const std::vector<std::uint32_t> logged = {
      1, 10, 16, 64, 65, 66, 70, 202, 204, 209, 215, 315, 500, 515, 516, 517, 518, 519, 520, 524, 601, 952, 953,
      954, 955, 956, 957, 958, 1197, 1198, 1230, 1325, 2019, 2024, 2025, 2026, 2028, 2030, 2031, 2032, 2033, 2034,
      2100, 2103, 2104, 2106, 2108, 2110, 2113, 2115, 2120, 2121, 2122, 2123, 2124, 2125, 2126, 2127, 2130, 2131,
      2132, 2135, 2136, 2137, 2138, 2139, 2140, 2141, 2142, 2143, 2144, 2146, 2147, 2149, 12013, 12014};
  for (std::uint32_t p = 0; p <= 12100; ++p)
    EXPECT_EQ(frx::loggedParameter(p), std::find(logged.begin(), logged.end(), p) != logged.end()) << p;
}

// Reads the raw bytes instead of using field(), which stops at the width and so could not tell
// whether a terminator had been written over the start of the next field.
TEST_F(FrxParameterChanges, FieldsCutWithoutTerminator) {
  // A 25-character label fills its field: the next byte is the old value's first.
  const xParameterChange r = translate(2141, 0, 4, 1, 0, 2, 0);
  // The parts add up to 25: "CS#1 " is 5, "CMP#" makes 9, "IsoPentane" 19 and " ASTM " 25. The
  // value 1 is printed as "1.000000", so the byte right after the label must be '1'.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.raw + pc::kName), 25), "CS#1 CMP#IsoPentane ASTM ");
  EXPECT_EQ(r.raw[pc::kOldValue], '1');
  const xParameterChange big = translate(1, 0, 0, 1e300, 0, 1, 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(big.raw + pc::kOldValue), 20), "10000000000000000525");
  EXPECT_EQ(big.raw[pc::kNewValue], '1');
}

// A text setting is logged one character at a time: step is the position counted from 0, and the
// integers are the old and new character codes. Both texts are rebuilt from the current setting
// with that one position replaced. With "ABD" stored, step 2 and 'C' to 'D' give "ABC" as the old
// text and "ABD" as the new.
TEST_F(FrxParameterChanges, TextSettingsCharacterByCharacter) {
  // The settings already hold the text after the change and must be in place before translate
  // reads them. The tag number is longer than a value field, so it is expected cut to its first 20
  // characters, "TAG-0123456789-ABCDE".
  IpParamsCustomerIDSet("ABD");
  IpParamsTagNumberSet("TAG-0123456789-ABCDEFGHIJ");
  IpParamsCalGasIDSet(1, "CYL1");
  IpParamsCalGasIDSet(2, "CYL2");
  struct Case {
    std::uint32_t parameter, step;
    long oldChar, newChar;
    const char *label, *oldText, *newText;
  };
  const Case cases[] = {
      {952, 2, 'C', 'D', "CustomerID", "ABC", "ABD"},
      {952, 4, 0, 'X', "CustomerID", "ABD", "ABD\0X"},
      {952, 25, 'C', 'D', "CustomerID", "ABD", "ABD"},  // a position outside the text changes nothing
      {953, 0, 'X', 'T', "TagNumber", "XAG-0123456789-ABCDE", "TAG-0123456789-ABCDE"},
      {954, 3, '0', '1', "GasCilinderID #1", "CYL0", "CYL1"},
      {955, 3, '1', '2', "GasCilinderID #2", "CYL1", "CYL2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.parameter) + " step " + std::to_string(c.step));
    const xParameterChange r = translate(c.parameter, 0, c.step, 0, c.oldChar, 0, c.newChar);
    EXPECT_EQ(field(r.raw, pc::kName, pc::kNameSize), c.label);
    EXPECT_EQ(field(r.raw, pc::kOldValue, pc::kValueSize), std::string(c.oldText));
    // Step 4 lies one past the terminator of "ABD", so the X is stored behind a zero byte. A plain
    // const char* would end at that zero, so the expected text is built with its length of 5 and
    // compared with the raw bytes.
    const std::string expectedNew = c.parameter == 952 && c.step == 4 ? std::string("ABD\0X", 5) : std::string(c.newText);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r.raw + pc::kNewValue), expectedNew.size()), expectedNew);
  }
  // The settings outlast the test and TearDown does not touch them, so they are emptied here.
  IpParamsCustomerIDSet("");
  IpParamsTagNumberSet("");
  IpParamsCalGasIDSet(1, "");
  IpParamsCalGasIDSet(2, "");
}

// No waker is set here, so the queue has its small limit of 49. Parameter 2 is not a logged one:
// the call reports success, yet nothing is queued.
TEST_F(FrxParameterChanges, QueueFiltersAndOverflows) {
  EXPECT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 2, 1, 1, 2, 2), 0u);
  EXPECT_EQ(frx::queuedParameterChanges(), 0);
  testsupport::ProcessLogCapture log;
  // The old values run from 0 to 48, so after the drain slot n must hold n - 1; that is how the
  // order is checked below.
  for (int k = 0; k < 49; ++k) ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, k, k, k + 1, k + 1), 0u) << k;
  EXPECT_EQ(frx::queuedParameterChanges(), 49);
  EXPECT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 1, 1, 2, 2), static_cast<std::uint32_t>(FRX_ERR_PARAMETER_BUFFER_FULL));
  EXPECT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 1, 1, 2, 2), static_cast<std::uint32_t>(FRX_ERR_PARAMETER_BUFFER_FULL));
  // Without the task each refused change writes its own line. With the waker set, a burst of
  // refusals gives one line, as PastTheBoundOneRecordCountsTheChangesLostAndTakesTheirPlace shows.
  EXPECT_EQ(log.count("Error PARAM_CHANGE_BUFFER_OVERFLOW"), 2u);
  // Draining writes them in order, then one record that counts the two lost, and reports what is left.
  long remaining = -1;
  ASSERT_EQ(HandleNewParameterChangeRecord(&remaining), 0u);
  // One of the 49 changes has been written, leaving 48, and the record that will count the lost
  // ones is included in what remains.
  EXPECT_EQ(remaining, 48 + 1);
  frx::parameterChangesPass();
  EXPECT_EQ(frx::queuedParameterChanges(), 0);
  // 49 changes and the one count record, written from slot 1 on, end in slot 50.
  EXPECT_EQ(frx::lastParameterChangeSlot(), 50u);
  for (std::uint32_t n : {1u, 2u, 49u}) {
    const auto r = slot("PARAMCHN.DAT", kParameterChangeSize, n);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(field(r.data(), pc::kOldValue, 20), std::to_string(n - 1)) << n;
  }
  const auto lost = slot("PARAMCHN.DAT", kParameterChangeSize, 50);
  ASSERT_FALSE(lost.empty());
  EXPECT_EQ(field(lost.data(), pc::kName, 25), "Changes not logged");
  EXPECT_EQ(field(lost.data(), pc::kNewValue, 20), "2");
  // On an empty queue the call succeeds and reports 0 remaining.
  ASSERT_EQ(HandleNewParameterChangeRecord(&remaining), 0u);
  EXPECT_EQ(remaining, 0);
  // The queue takes changes again.
  EXPECT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 1, 1, 2, 2), 0u);
}

// A program that runs no archive queues no change: nothing would ever take it, and past 49 every
// change would be reported lost. Saying so empties what was queued; the log back, changes queue again.
TEST_F(FrxParameterChanges, WithoutTheLogNothingIsQueuedOrReportedLost) {
  testsupport::ProcessLogCapture log;
  ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 1, 1, 2, 2), 0u);
  // Switching the log off discards the change queued just above. The 200 that follow are far more
  // than 49, and each must still return 0 without an overflow line.
  frx::setParameterChangeLogRuns(false);
  EXPECT_EQ(frx::queuedParameterChanges(), 0);
  for (int k = 0; k < 200; ++k) ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, k, k, k + 1, k + 1), 0u) << k;
  EXPECT_EQ(frx::queuedParameterChanges(), 0);
  EXPECT_EQ(log.count("PARAM_CHANGE_BUFFER_OVERFLOW"), 0u) << log.text();
  frx::setParameterChangeLogRuns(true);
  EXPECT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 1, 1, 2, 2), 0u);
  EXPECT_EQ(frx::queuedParameterChanges(), 1);
}

// While the parameter-change task runs (its waker set), the queue takes a burst far beyond 49 and
// every change wakes the task.
std::atomic<int> wakes{0};
void countWake() { ++wakes; }
// Sets the waker for one scope, which is what lifts the limit of 49. No task is started: the tests
// drain the queue themselves with parameterChangesPass. The destructor removes the waker even when
// an ASSERT leaves the test early, so later tests get the small queue again.
struct TaskRunning {
  TaskRunning() {
    wakes = 0;
    frx::setParameterChangeWaker(countWake);
  }
  ~TaskRunning() { frx::setParameterChangeWaker(nullptr); }
};

TEST_F(FrxParameterChanges, WhileTheTaskRunsABurstOfAThousandKeepsEveryChange) {
  const TaskRunning task;
  testsupport::ProcessLogCapture log;
  for (int k = 1; k <= 1000; ++k) ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, k, k, k + 1, k + 1), 0u) << k;
  // One wake for each queued change, not one for the burst.
  EXPECT_EQ(wakes.load(), 1000);
  EXPECT_EQ(frx::queuedParameterChanges(), 1000);
  frx::parameterChangesPass();
  EXPECT_EQ(log.count("PARAM_CHANGE_BUFFER_OVERFLOW"), 0u);
  // 1000 appends to the ring of 400: the last went to slot 200, and the ring holds 601..1000 in order.
  EXPECT_EQ(frx::lastParameterChangeSlot(), 200u);
  for (std::uint32_t n = 1; n <= 400; ++n) {
    // The writes wrap twice: slots 1 to 200 were last written by changes 801 to 1000, and slots
    // 201 to 400 by 601 to 800. So slot 1 holds 801, slot 200 holds 1000 and slot 201 holds 601.
    const int k = static_cast<int>(n <= 200 ? 800 + n : 400 + n);
    const auto r = slot("PARAMCHN.DAT", kParameterChangeSize, n);
    ASSERT_FALSE(r.empty()) << n;
    ASSERT_EQ(field(r.data(), pc::kOldValue, 20), std::to_string(k)) << n;
  }
}

// Fills the queue, loses four changes at two different times, then frees enough room for one more.
// The lost changes carry negative old values and the accepted one 7777, so the records can be told
// apart in the file.
TEST_F(FrxParameterChanges, PastTheBoundOneRecordCountsTheChangesLostAndTakesTheirPlace) {
  const TaskRunning task;
  ASSERT_EQ(frx::parameterChangeQueueCapacity(), kParameterChangeQueueBound);
  const int bound = static_cast<int>(kParameterChangeQueueBound);
  for (int k = 1; k <= bound; ++k) ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, k, k, k + 1, k + 1), 0u) << k;
  testsupport::ProcessLogCapture log;
  seconds = 60;  // when the first change was lost
  for (int k = 1; k <= 3; ++k)
    EXPECT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, -k, -k, 0, 0), static_cast<std::uint32_t>(FRX_ERR_PARAMETER_BUFFER_FULL));
  EXPECT_EQ(log.count("Error PARAM_CHANGE_BUFFER_OVERFLOW"), 1u) << "one line for the burst";
  // One slot free is not enough: the record of the lost changes would have to come first.
  long remaining = 0;
  // Leaves bound - 1 entries. A new change would need two places, the count record and itself,
  // which makes bound + 1, so the next call is refused and becomes the fourth loss.
  ASSERT_EQ(HandleNewParameterChangeRecord(&remaining), 0u);
  seconds = 120;
  EXPECT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, -4, -4, 0, 0), static_cast<std::uint32_t>(FRX_ERR_PARAMETER_BUFFER_FULL));
  // Now bound - 2 entries are left, so the count record and change 7777 both fit and the queue is
  // exactly full again.
  ASSERT_EQ(HandleNewParameterChangeRecord(&remaining), 0u);
  EXPECT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 7777, 7777, 7778, 7778), 0u);
  EXPECT_EQ(frx::queuedParameterChanges(), bound);
  frx::parameterChangesPass();
  EXPECT_EQ(log.count("4 changes were not logged"), 1u) << log.text();
  // The last two records: the count of the lost changes, dated at the first of them, then the change after them.
  const std::uint32_t last = frx::lastParameterChangeSlot();
  // The count record sits one slot before the last. If the last write went to slot 1, the one
  // before it is in slot 400, the end of the ring.
  const auto marker = slot("PARAMCHN.DAT", kParameterChangeSize, last == 1 ? 400 : last - 1);
  const auto after = slot("PARAMCHN.DAT", kParameterChangeSize, last);
  ASSERT_FALSE(marker.empty());
  EXPECT_EQ(field(marker.data(), pc::kStreamName, 4), "????");
  EXPECT_EQ(field(marker.data(), pc::kName, 25), "Changes not logged");
  EXPECT_EQ(field(marker.data(), pc::kOldValue, 20), "");
  EXPECT_EQ(field(marker.data(), pc::kNewValue, 20), "4");
  // The date takes the first 7 bytes of a record. It must be that of second 60, the first loss,
  // and not of second 120, when the fourth change was refused.
  std::uint8_t firstLost[7] = {};
  frx::encodeDateTime(frxtest::dateAt(60), firstLost);
  EXPECT_EQ(std::memcmp(marker.data(), firstLost, 7), 0) << "dated at the first lost change";
  EXPECT_EQ(field(after.data(), pc::kOldValue, 20), "7777");
  EXPECT_TRUE(frx::recordCrcMatches(marker.data(), kParameterChangeSize));
}

// Here no change is accepted after the losses, so no later call can put the count record in the
// queue; the drain has to write it.
TEST_F(FrxParameterChanges, ChangesLostBeforeTheQueueRanDryAreCountedByTheDrain) {
  const TaskRunning task;
  const int bound = static_cast<int>(kParameterChangeQueueBound);
  for (int k = 1; k <= bound + 2; ++k) AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, k, k, k + 1, k + 1);
  // The queue holds bound changes, and the pending count of the two lost ones is reported as one
  // more.
  EXPECT_EQ(frx::queuedParameterChanges(), bound + 1);
  frx::parameterChangesPass();
  EXPECT_EQ(frx::queuedParameterChanges(), 0);
  const auto r = slot("PARAMCHN.DAT", kParameterChangeSize, frx::lastParameterChangeSlot());
  EXPECT_EQ(field(r.data(), pc::kName, 25), "Changes not logged");
  EXPECT_EQ(field(r.data(), pc::kNewValue, 20), "2");
  // The queue takes changes again, and a further one is not counted twice.
  EXPECT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 1, 1, 2, 2), 0u);
  // One entry and not two: the count was written by the drain and must not come back with the next
  // change.
  EXPECT_EQ(frx::queuedParameterChanges(), 1);
}

// The static data is initialized before the new customer name is set, so that first step cannot be
// what puts NEWCUST into CONFDATA.DAT. The name is expected at byte 20, and the size check keeps
// the read of bytes 20 to 26 inside the file.
TEST_F(FrxParameterChanges, DrainRefreshesTheStaticData) {
  ASSERT_EQ(InitializeStaticData(), 0u);
  IpParamsCustomerIDSet("NEWCUST");
  ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 0, 0, 952, 0, 'X', 0, 'N'), 0u);
  frx::parameterChangesPass();
  const auto conf = frxtest::readBytes(frx::dataPath("CONFDATA.DAT"));
  ASSERT_GT(conf.size(), 40u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(conf.data() + 20), 7), "NEWCUST");
  IpParamsCustomerIDSet("");
}

// The parameter log is a ring of 400 records, and the alarm tells that a record was overwritten
// too soon. 35 days are 35 * 86400 = 3024000 seconds: at exactly that age the alarm is still
// raised, one second later it is not.
TEST_F(FrxParameterChanges, RingOverwriteAndBufferAlarm) {
  struct Case {
    const char* what;
    std::uint32_t age;  // seconds between slot 1's record and the 401st
    bool alarm;
  };
  const Case cases[] = {
      {"younger than 35 days", 3024000, true},
      {"35 days and one second", 3024001, false},
      {"a year", 365u * 86400u, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetParameterChanges();
    // The alarm starts at the opposite of what is expected, so the overwrite has to change it in
    // each case, by raising or by clearing it. This must follow the reset, which clears the alarm.
    frx::setParameterChangeBufferAlarm(!c.alarm);
    seconds = 0;
    for (int k = 1; k <= 400; ++k) ASSERT_EQ(writeOne(10, k, k + 1), 0u) << k;
    EXPECT_EQ(GetParameterChangeBufferAlarm(false), !c.alarm);  // no overwrite yet
    seconds = c.age;
    ASSERT_EQ(writeOne(10, 401, 402), 0u);
    EXPECT_EQ(frx::lastParameterChangeSlot(), 1u);
    EXPECT_EQ(field(slot("PARAMCHN.DAT", kParameterChangeSize, 1).data(), pc::kOldValue, 20), "401");
    // The 401st record replaces slot 1 in place, so the file stays at 400 records.
    EXPECT_EQ(frxtest::readBytes(frx::dataPath("PARAMCHN.DAT")).size(), 400u * kParameterChangeSize);
    EXPECT_EQ(GetParameterChangeBufferAlarm(false), c.alarm);
    EXPECT_EQ(alarmBit(42), c.alarm);
  }
  // The reset command clears the alarm and the file; the next record goes to slot 1.
  ResetParameterChanges();
  EXPECT_FALSE(GetParameterChangeBufferAlarm(false));
  EXPECT_TRUE(frxtest::readBytes(frx::dataPath("PARAMCHN.DAT")).empty());
  ASSERT_EQ(writeOne(10, 7, 8), 0u);
  EXPECT_EQ(frx::lastParameterChangeSlot(), 1u);
  EXPECT_EQ(frxtest::readBytes(frx::dataPath("PARAMCHN.DAT")).size(), kParameterChangeSize);
}

// After a failed write the position does not advance. Slot 1 stays the last one, and the next
// record, with old value 3, takes slot 2, where the failed one would have gone. The failed record
// itself is not written again.
TEST_F(FrxParameterChanges, AFailedWriteIsReportedAndRetriesTheSlot) {
  ASSERT_EQ(writeOne(10, 1, 2), 0u);
  {
    // The failing device is in force for this block only; the write after it must reach the real
    // file again.
    frxtest::ShortWriteDevice failing(0);
    frxtest::DeviceScope scope(failing);
    EXPECT_EQ(writeOne(10, 2, 3), 10108u);
  }
  EXPECT_EQ(frx::lastParameterChangeSlot(), 1u);
  ASSERT_EQ(writeOne(10, 3, 4), 0u);
  EXPECT_EQ(field(slot("PARAMCHN.DAT", kParameterChangeSize, 2).data(), pc::kOldValue, 20), "3");
}

// The power-on log is a ring of 10 with the same 35-day rule. Ten starts an hour apart just fill
// it, so none of them may raise the alarm.
TEST_F(FrxParameterChanges, PowerOnLog) {
  for (int start = 1; start <= 10; ++start) {
    seconds = 3600u * start;
    ASSERT_EQ(HandlePowerOnOffEvent(), 0u) << start;
    EXPECT_FALSE(GetPowerOnBufferAlarm(false)) << start;
  }
  EXPECT_EQ(frx::lastPowerOnSlot(), 10u);
  const auto first = slot("POWERON.DAT", kPowerOnSize, 1);
  ASSERT_EQ(first.size(), kPowerOnSize);
  EXPECT_TRUE(frx::recordCrcMatches(first.data(), kPowerOnSize));
  const xDateTime at = frx::decodeDateTime(first.data());
  const xDateTime expected = frxtest::dateAt(3600);
  EXPECT_EQ(CompareDateTime(&at, &expected), 0);
  // The eleventh start within 35 days overwrites slot 1 and raises bit 41.
  seconds = 3600u * 11;
  ASSERT_EQ(HandlePowerOnOffEvent(), 0u);
  EXPECT_EQ(frx::lastPowerOnSlot(), 1u);
  EXPECT_TRUE(alarmBit(41));
  EXPECT_TRUE(GetPowerOnBufferAlarm(false));
  // A start long after the oldest entry clears it again.
  seconds = 3600u * 12 + 3024001u;
  ASSERT_EQ(HandlePowerOnOffEvent(), 0u);
  EXPECT_FALSE(GetPowerOnBufferAlarm(false));
  // Raised by hand because the start before has just cleared it; otherwise the reset would have
  // nothing to clear.
  frx::setPowerOnBufferAlarm(true);
  EXPECT_EQ(ResetPowerOnOffEvents(), 0u);
  EXPECT_FALSE(GetPowerOnBufferAlarm(false));
  EXPECT_TRUE(frxtest::readBytes(frx::dataPath("POWERON.DAT")).empty());
  ASSERT_EQ(HandlePowerOnOffEvent(), 0u);
  EXPECT_EQ(frx::lastPowerOnSlot(), 1u);
  // Disabled: nothing is recorded.
  SetDisableTaskPowerOnOffEvents(true);
  EXPECT_EQ(HandlePowerOnOffEvent(), 0u);
  // Still the size of one record, the one written after the reset: a disabled log reports success
  // but adds nothing.
  EXPECT_EQ(frxtest::readBytes(frx::dataPath("POWERON.DAT")).size(), kPowerOnSize);
  SetDisableTaskPowerOnOffEvents(false);
}

}  // namespace
