// CONFDATA.DAT: every block's fields from the getters, the block CRCs, the write-only-on-change rule,
// the 64 alarm labels, damaged files, and parameters 12013/12014 through the parameter server.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "FerrimontAPI.h"
#include "FrxConfigData.h"
#include "FrxFile.h"
#include "FrxReturnCodes.h"
#include "FrxStaticData.h"
#include "FrxTestFiles.h"
#include "IpParams.h"
#include "NeighbourDoubles.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "TempRoot.h"
#include "commIf.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Reads four bytes, low byte first, whatever the host's byte order. The top byte is widened to
// unsigned before its shift, because shifting a value of 0x80 or more by 24 would not fit a signed
// int. The caller must keep at + 3 inside the vector.
std::uint32_t u32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
// Copies the bit pattern instead of converting the number; memcpy does so without breaking the
// aliasing rules.
float f32(const Bytes& b, std::size_t at) {
  const std::uint32_t u = u32(b, at);
  float f;
  std::memcpy(&f, &u, 4);
  return f;
}
// Four bytes of 0xFF read as -1, the value expected in the integer fields of an absent channel.
std::int32_t i32(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(u32(b, at)); }
double f64(const Bytes& b, std::size_t at) {
  const std::uint64_t u = u32(b, at) | static_cast<std::uint64_t>(u32(b, at + 4)) << 32;
  double d;
  std::memcpy(&d, &u, 8);
  return d;
}
// A fixed text field up to its first zero.
std::string text(const Bytes& b, std::size_t at, std::size_t width) {
  // Takes the whole width first, since a full field has no closing zero; find() then returns npos
  // and substr() keeps all the characters.
  std::string s(reinterpret_cast<const char*>(b.data() + at), width);
  return s.substr(0, s.find('\0'));
}
// crcOffset counts from the start of the block and equals the number of bytes covered. The two CRC
// bytes follow, hence the + 2: the site block has 92 bytes of data and 94 in all.
bool crcOk(const Bytes& b, std::size_t at, std::size_t crcOffset) { return frx::recordCrcMatches(b.data() + at, crcOffset + 2); }

// Peak names are read one character at a time, keyed by position from 1 and then by component: the
// M of "Methane" has the key "(1,1)". The cast to unsigned char keeps character codes from turning
// negative.
void setName(int component, const std::string& name) {
  for (std::size_t c = 0; c < name.size(); ++c)
    doubles::setResult("ANYAPP_BRIDGE_ReadNormPeakName(" + std::to_string(c + 1) + "," + std::to_string(component) + ")",
                       static_cast<unsigned char>(name[c]));
}
// Scripts entry n of the alarm table as a pair: the parameter type picks the group of labels, the
// component ID the label within it.
void alarmEntry(int n, int type, int comp) {
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmParamType(" + std::to_string(n) + ")", type);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmCompID(" + std::to_string(n) + ")", comp);
}

// Fixture that scripts an instrument through the neighbour getters and the IP parameters, has the
// update functions build the configuration record, and checks CONFDATA.DAT byte by byte. The code
// under test keeps a snapshot of the record between calls, which is why the updates can tell
// whether something changed and why that snapshot has to be reset after each test.
class FrxConfigData : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    root.prepare("/var/halvex/x");
    // 28 characters for a field of 20; the file keeps "Customer-Name-Longer" without a closing
    // zero.
    IpParamsCustomerIDSet("Customer-Name-Longer-Than-20");
    IpParamsTagNumberSet("TAG-42");
    IpParamsCalGasIDSet(1, "CYL-A");
    IpParamsCalGasIDSet(2, "CYL-B");
    IpParamsContractTimeHoursSet(6);
    IpParamsContractTimeMinutesSet(30);
    IpParamsDensityTypeSet(2);
    for (int s = 1; s <= 16; ++s) IpParamsStreamNameSet(s, ("Stream " + std::to_string(s)).c_str());
    // Exactly 20 characters, one more than a stream name may keep.
    IpParamsStreamNameSet(3, "A-twenty-char-name!!");
    doubles::setResult("GC_BRIDGE_ReadInstrumentSerialNumber", 123456);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 3);
    doubles::setResult("ANYAPP_BRIDGE_ReadEMCalcMet", 1);
    doubles::setResult("ANYAPP_BRIDGE_ReadISOBaseTemperature", 15.0);
    doubles::setResult("ANYAPP_BRIDGE_ReadISORefTemperature", 25.0);
    doubles::setResult("ANYAPP_BRIDGE_ReadISOBasePressure", 101.325);
    doubles::setResult("ANYAPP_BRIDGE_ReadEMCalorieUnits", 2);
    doubles::setResult("RUNMODE_BRIDGE_ReadStreamIsConfigured", 1);
    doubles::setResult("HDW_BRIDGE_ReadMaxStreams", 6);
    doubles::setResult("GC_BRIDGE_ReadSampleLineTempSetpoint", 60.5);
    doubles::setResult("GC_BRIDGE_ReadStabilizationTime", 90);
    // Channel 1 alone is scripted as detected, so channel 2 counts as absent and its settings take
    // the fill values.
    doubles::setResult("HDW_BRIDGE_ReadChannelDetect(1)", 1);
    doubles::setResult("PM_BRIDGE_ReadInitialSetpoint", 150000.0);
    doubles::setResult("GC_BRIDGE_ReadColumnTempSetpoint", 80.0);
    doubles::setResult("GC_BRIDGE_ReadRunTime", 180);
    doubles::setResult("GC_BRIDGE_ReadTCDPowerState", 1);
    doubles::setResult("TCD_BRIDGE_GetTempProtectionActivated", 1);
    setName(1, "Methane");
    setName(2, "Ethane");
    // Fills the 20 bytes of a component name completely, leaving no room for a closing zero.
    setName(3, "Twenty-char-componen");
    doubles::setResult("RUNMODE_BRIDGE_ReadDaysBetweenCalibrations", 7);
    doubles::setResult("RUNMODE_BRIDGE_ReadRunCalibBeforeRunningTableYN", 1);
    // Two calibration lines: the first has type 0 and 2 runs, the second type 1 and 4 runs. They
    // give the byte pair 2 and 4 in both gas blocks.
    doubles::setResult("RUNMODE_BRIDGE_ReadNumberCalibrationSteps", 2);
    doubles::setResult("RUNMODE_BRIDGE_ReadCalBlockRFCalcType(1)", 0);
    doubles::setResult("RUNMODE_BRIDGE_ReadCalBlockRFCalcType(2)", 1);
    doubles::setResult("RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(1)", 2);
    doubles::setResult("RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(2)", 4);
    doubles::setResult("RUNMODE_BRIDGE_ReadCalibrationHour", 3);
    doubles::setResult("RUNMODE_BRIDGE_ReadCalibrationMinute", 45);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormIgnoreComp(2)", 1);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormUseEstimateConc(3)", 1);
    for (int i = 1; i <= 3; ++i) {
      const std::string c = "(" + std::to_string(i) + ")";
      // Table number and channel form the key of the peak getters: component 1 is looked up as
      // "(1,11)" and component 3 as "(2,13)".
      doubles::setResult("ANYAPP_BRIDGE_ReadNormPEKRPkTableNr" + c, 10 + i);
      doubles::setResult("ANYAPP_BRIDGE_ReadNormChannel" + c, i == 3 ? 2 : 1);
      doubles::setResult("ANYAPP_BRIDGE_ReadISO_Hs" + c, 37.0 + i);
      doubles::setResult("ANYAPP_BRIDGE_ReadISO_Hi" + c, 33.0 + i);
      doubles::setResult("ANYAPP_BRIDGE_ReadISO_Density" + c, 0.5 + i);
      doubles::setResult("ANYAPP_BRIDGE_ReadISO_SF" + c, 0.04 + i);
      doubles::setResult("ANYAPP_BRIDGE_ReadNormEstimateConc" + c, 1.5 * i);
    }
    doubles::setResult("GetPeakRetentionTime", 1.25);
    doubles::setResult("GetWindowPercentagePart", 5);
    doubles::setResult("GetLevelQuantity(2,13,1)", 0.75);
    doubles::setResult("GetInitialRF(1,11)", 1.5);
    doubles::setResult("GetInitialRF(2,13)", 2.5);
    doubles::setResult("ANYAPP_BRIDGE_ReadEMActiveMethod", 1);
    // Entry 1 is a component alarm and becomes "Ethane"; entry 2 has type 3 and ID 7 and becomes
    // "TotESTDgroup#4", as the group number is the ID less 3.
    alarmEntry(1, 1, 2);
    alarmEntry(2, 3, 7);
  }
  // One test puts a directory in the place of the data file, and rmdir() removes it; on a regular
  // file the call fails and changes nothing. Then the snapshot is dropped so that the next test
  // does not start with this one's record.
  void TearDown() override {
    ::rmdir(path().c_str());
    frx::resetConfigurationData();
    doubles::reset();
  }
  std::string path() const { return frx::dataPath("CONFDATA.DAT"); }
  Bytes file() const { return frxtest::readBytes(path()); }
  // Initialises and returns the stored file. The resize keeps every later read by offset inside
  // the vector even if the size check above it has failed, so the test goes on to report instead
  // of crashing.
  Bytes initialised() {
    EXPECT_EQ(InitializeStaticData(), 0u);
    Bytes b = file();
    EXPECT_EQ(b.size(), kConfigurationDataSize);
    b.resize(kConfigurationDataSize);
    return b;
  }
  testsupport::TempRoot root;
};

TEST_F(FrxConfigData, EveryFieldOfTheSevenBlocksAndTheirCrcs) {
  const Bytes b = initialised();
  char host[128] = {};
  IpParamsHnGet(host);
  // Site information.
  EXPECT_EQ(text(b, 0, 20), std::string(host).substr(0, 20));
  // Compares all 20 bytes without text(), so that each of them is known to hold a character of the
  // name.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + 20), 20), "Customer-Name-Longer");
  EXPECT_EQ(i32(b, 40), 123456);
  EXPECT_EQ(text(b, 44, 20), "TAG-42");
  EXPECT_EQ(f64(b, 64), GetSoftwareVersion());
  // Starts with the contract hour and minute, 6 and 30; the last byte, at 76, is the calculation
  // method.
  EXPECT_EQ((Bytes{b[72], b[73], b[74], b[75], b[76]}), (Bytes{6, 30, 0, 3, 1}));
  EXPECT_FLOAT_EQ(f32(b, 77), 15.0f);
  EXPECT_FLOAT_EQ(f32(b, 81), 25.0f);
  EXPECT_FLOAT_EQ(f32(b, 85), 101.325f);
  EXPECT_EQ((Bytes{b[89], b[90], b[91]}), (Bytes{2, 2, 6}));
  EXPECT_TRUE(crcOk(b, 0, 92));
  // Analyser settings: common part and channel 1 present, channel 2 absent.
  const std::size_t as = kAnalyzerSettingsOffset;
  EXPECT_FLOAT_EQ(f32(b, as), 60.5f);
  EXPECT_EQ(i32(b, as + 4), 90);
  // The common part has a CRC of its own at 8, so channel 1 starts at 10. A channel takes 17 bytes
  // and a CRC, which puts channel 2 at 29.
  EXPECT_TRUE(crcOk(b, as, 8));
  EXPECT_FLOAT_EQ(f32(b, as + 10), 150000.0f);
  EXPECT_FLOAT_EQ(f32(b, as + 14), 80.0f);
  EXPECT_EQ(i32(b, as + 18), 180);
  EXPECT_EQ(i32(b, as + 22), 1);
  EXPECT_EQ(b[as + 26], 1);
  EXPECT_TRUE(crcOk(b, as + 10, 17));
  // An absent channel holds -1 in its numbers and 0xFF in its last byte, and still carries a valid
  // CRC.
  EXPECT_FLOAT_EQ(f32(b, as + 29), -1.0f);
  EXPECT_FLOAT_EQ(f32(b, as + 33), -1.0f);
  EXPECT_EQ(i32(b, as + 37), -1);
  EXPECT_EQ(i32(b, as + 41), -1);
  EXPECT_EQ(b[as + 45], 0xFF);
  EXPECT_TRUE(crcOk(b, as + 29, 17));
  // Streams: number, 19 characters of the name, method 1, CRC.
  for (int n = 1; n <= 16; ++n) {
    // A stream takes 24 bytes: its number, 20 bytes of name, the method and a two-byte CRC. Stream
    // 3 therefore starts 48 bytes into the block.
    const std::size_t s = kAllStreamsOffset + (n - 1) * 24;
    SCOPED_TRACE(n);
    EXPECT_EQ(b[s], n);
    // Unlike the customer name, a stream name always ends in a zero, so the 20-character name of
    // stream 3 loses its last character.
    EXPECT_EQ(text(b, s + 1, 20), n == 3 ? "A-twenty-char-name!" : "Stream " + std::to_string(n));
    EXPECT_EQ(b[s + 21], 1);
    EXPECT_TRUE(crcOk(b, s, 22));
  }
  // Components: the method's three, the rest zero.
  const std::size_t cd = kComponentsOffset;
  EXPECT_EQ(b[cd], 1);
  EXPECT_EQ(text(b, cd + 1, 20), "Methane");
  // A component takes 21 bytes, its number and 20 characters, so the third starts at 42.
  EXPECT_EQ(b[cd + 42], 3);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + cd + 43), 20), "Twenty-char-componen");
  // The 16 unused places take 16 * 21 = 336 bytes; with the three used ones they make 399, which
  // is where the CRC lies.
  EXPECT_EQ(Bytes(b.begin() + cd + 63, b.begin() + cd + 399), Bytes(336, 0));
  EXPECT_TRUE(crcOk(b, cd, 399));
  // Calibration gas: common part, both gases alike but for the cylinder ID.
  const std::size_t g = kGasCalibrationOffset;
  EXPECT_EQ((Bytes{b[g], b[g + 1], b[g + 2]}), (Bytes{1, 7, 1}));
  for (int gas = 1; gas <= 2; ++gas) {
    SCOPED_TRACE(gas);
    // A gas block has 25 bytes of its own and 19 components of 37 bytes: 25 + 703 = 728. Two of
    // them after the 3 common bytes end at 1459, the offset of the CRC.
    const std::size_t s = g + 3 + (gas - 1) * 728;
    EXPECT_EQ((Bytes{b[s], b[s + 1]}), (Bytes{2, 4}));
    EXPECT_EQ(text(b, s + 2, 20), gas == 1 ? "CYL-A" : "CYL-B");
    EXPECT_EQ((Bytes{b[s + 22], b[s + 23], b[s + 24]}), (Bytes{3, 45, 0}));
    const std::size_t c1 = s + 25, c3 = s + 25 + 2 * 37;
    // The first byte of a component tells how it is treated: 1 for component 1 as usual, 0 for
    // component 2, which is set to be ignored, and 2 for component 3, which uses an estimated
    // concentration.
    EXPECT_EQ((Bytes{b[c1], b[c1 + 37], b[c3]}), (Bytes{1, 0, 2}));
    EXPECT_FLOAT_EQ(f32(b, c1 + 1), 1.25f);
    EXPECT_FLOAT_EQ(f32(b, c1 + 5), 5.0f);
    // No level quantity is scripted for component 1, and its field holds -1; component 3 has one
    // under the key "(2,13,1)".
    EXPECT_FLOAT_EQ(f32(b, c1 + 9), -1.0f);
    EXPECT_FLOAT_EQ(f32(b, c3 + 9), 0.75f);
    EXPECT_FLOAT_EQ(f32(b, c1 + 13), 1.5f);
    EXPECT_FLOAT_EQ(f32(b, c3 + 13), 2.5f);
    // From here on the fields follow from i = 3 in SetUp(): 37 + 3, 33 + 3, 0.5 + 3, 0.04 + 3 and
    // 1.5 * 3.
    EXPECT_FLOAT_EQ(f32(b, c3 + 17), 40.0f);
    EXPECT_FLOAT_EQ(f32(b, c3 + 21), 36.0f);
    EXPECT_FLOAT_EQ(f32(b, c3 + 25), 3.5f);
    EXPECT_FLOAT_EQ(f32(b, c3 + 29), 3.04f);
    EXPECT_FLOAT_EQ(f32(b, c3 + 33), 4.5f);
    EXPECT_EQ(Bytes(b.begin() + c3 + 37, b.begin() + s + 728), Bytes(16 * 37, 0));
  }
  EXPECT_TRUE(crcOk(b, g, 1459));
  // Alarm labels.
  const std::size_t al = kAlarmingOffset;
  EXPECT_EQ((Bytes{b[al], b[al + 1]}), (Bytes{0, 0}));
  EXPECT_EQ(text(b, al + 2, 20), "Ethane");
  EXPECT_EQ(text(b, al + 22, 20), "TotESTDgroup#4");
  // The block holds 64 labels of 20 bytes after its first two bytes. The first 38 belong to the
  // alarm entries; two are set here, so 36 * 20 = 720 bytes stay zero.
  EXPECT_EQ(Bytes(b.begin() + al + 42, b.begin() + al + 762), Bytes(720, 0));
  const std::vector<std::string> fixed = {"Reserved1", "Reserved1", "Reserved1", "Power-On buf", "Param-Chng buf",
                                          "Methane",   "Ethane"};
  // Label 39 starts at 2 + 38 * 20 = 762. Five fixed labels come first, then 19 component names,
  // then the two closing labels at 1242 and 1262.
  for (std::size_t k = 0; k < fixed.size(); ++k) EXPECT_EQ(text(b, al + 762 + 20 * k, 20), fixed[k]) << k;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data() + al + 902), 20), "Twenty-char-componen");
  EXPECT_EQ(Bytes(b.begin() + al + 922, b.begin() + al + 1242), Bytes(320, 0));
  EXPECT_EQ(text(b, al + 1242, 20), "Alarm!");
  EXPECT_EQ(text(b, al + 1262, 20), "Reserved2");
  EXPECT_TRUE(crcOk(b, al, 1282));
  // Configuration block.
  EXPECT_EQ(Bytes(b.begin() + kConfigOffset, b.begin() + kConfigOffset + 86), Bytes(86, 0));
  EXPECT_TRUE(crcOk(b, kConfigOffset, 86));
  float rf = 0;
  // Component 3 lies on channel 2 with table number 13, so the answer is the 2.5 scripted for
  // "(2,13)". The gas number does not change it.
  EXPECT_EQ(GetInitRespFacOfCalComp(3, 2, &rf), 0u);
  EXPECT_FLOAT_EQ(rf, 2.5f);
}

TEST_F(FrxConfigData, ARefreshWithoutChangeWritesNothingAndAChangeReplacesTheFile) {
  initialised();
  // A replaced file would show a new inode and a rewritten one a new modification time. The short
  // pause before the refresh lets a second write show up in that time.
  struct stat before{}, after{};
  ASSERT_EQ(::stat(path().c_str(), &before), 0);
  ::usleep(20000);
  EXPECT_EQ(UpdateConfigurationData(), 0u);
  // A restart reads the stored record and finds nothing new either.
  frx::resetConfigurationData();
  EXPECT_EQ(InitializeStaticData(), 0u);
  ASSERT_EQ(::stat(path().c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

  // Starts at true so that the false expected below proves that the function sets the flag.
  bool changed = true;
  EXPECT_EQ(UpdateStreamData(true, &changed), 0u);
  EXPECT_FALSE(changed);
  IpParamsStreamNameSet(5, "Renamed");
  // With false as first argument the update changes the snapshot alone; the new name reaches the
  // file with WriteConfigurationData(). With true, a change is written at once.
  EXPECT_EQ(UpdateStreamData(false, &changed), 0u);
  EXPECT_TRUE(changed);
  // Stream 5 starts at 4 * 24, and the 1 skips its number byte.
  EXPECT_EQ(text(file(), kAllStreamsOffset + 4 * 24 + 1, 20), "Stream 5");  // not written yet
  EXPECT_EQ(WriteConfigurationData(), 0u);
  EXPECT_EQ(text(file(), kAllStreamsOffset + 4 * 24 + 1, 20), "Renamed");
  doubles::setResult("GC_BRIDGE_ReadStabilizationTime", 91);
  EXPECT_EQ(UpdateAnalyzerSettings(true, &changed), 0u);
  EXPECT_TRUE(changed);
  EXPECT_EQ(i32(file(), kAnalyzerSettingsOffset + 4), 91);
}

// Methods 5 and 7 take the ISO base conditions, 2 the GPA and 3 the ASTM ones, while 0 and 4 have
// none. A condition that a method does not have is stored as -1.
TEST_F(FrxConfigData, SiteBaseConditionsAndUnitsByMethod) {
  struct Case {
    int method;
    float base, ref, pressure;
    int units;
  };
  doubles::setResult("ANYAPP_BRIDGE_ReadGPABaseTemperature", 60.0);
  doubles::setResult("ANYAPP_BRIDGE_ReadGPABasePressure", 14.73);
  doubles::setResult("ANYAPP_BRIDGE_ReadASTMBaseTemperature", 59.0);
  doubles::setResult("ANYAPP_BRIDGE_ReadASTMBasePressure", 14.696);
  doubles::setResult("ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA", 9);
  doubles::setResult("ANYAPP_BRIDGE_ReadEMCalorieUnits_GPA_mass", 11);
  initialised();
  // Each case follows the one before: methods that do not set the units keep them.
  const Case cases[] = {{7, 15.0f, 25.0f, 101.325f, 2}, {2, 60.0f, -1.0f, 14.73f, 0x41},
                        {3, 59.0f, -1.0f, 14.696f, 0x41}, {4, -1.0f, -1.0f, -1.0f, 0x41},
                        {5, 15.0f, 25.0f, 101.325f, 2},   {0, -1.0f, -1.0f, -1.0f, 2}};
  // The rows cannot be reordered: methods 3 and 4 expect the units 0x41 left by method 2, and
  // method 0 expects the 2 left by method 5.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    doubles::setResult("ANYAPP_BRIDGE_ReadEMCalcMet", c.method);
    bool changed = false;
    EXPECT_EQ(UpdateSiteInformation(true, &changed), 0u);
    const Bytes b = file();
    EXPECT_EQ(b[76], c.method);
    EXPECT_FLOAT_EQ(f32(b, 77), c.base);
    EXPECT_FLOAT_EQ(f32(b, 81), c.ref);
    EXPECT_FLOAT_EQ(f32(b, 85), c.pressure);
    EXPECT_EQ(b[89], c.units);
    EXPECT_TRUE(crcOk(b, 0, 92));
  }
  // Without a configured stream the stored number of streams is 0, although the hardware still
  // reports 6.
  doubles::setResult("RUNMODE_BRIDGE_ReadStreamIsConfigured", 0);
  EXPECT_EQ(UpdateConfigurationData(), 0u);
  EXPECT_EQ(file()[91], 0);
}

TEST_F(FrxConfigData, CalibrationRunsFromTheCalibrationBlock) {
  struct Case {
    const char* what;
    int lines;
    std::vector<int> types, counts;
    int pre, cal;
  };
  // A first line of type 0 supplies the first number, and the first line after it that is not of
  // type 0 the second. Types 0, 2, 1 with 2, 4, 6 runs give 2 and 4; the third line adds nothing.
  // With two lines of type 0 and 3 and 9 runs, the result is 3 and 0, not 12.
  const Case cases[] = {
      {"no lines", 0, {1}, {5}, 0, 0},
      {"first line ignored, second counts", 3, {0, 2, 1}, {2, 4, 6}, 2, 4},
      {"first line counts", 2, {1, 0}, {3, 9}, 0, 3},
      {"every line ignored", 2, {0, 0}, {3, 9}, 3, 0},
  };
  initialised();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The line count limits what is read. Lines scripted for an earlier row stay in the doubles:
    // the two-line rows still have a third line there, and "no lines" has a first line with 5 runs
    // that must not count.
    doubles::setResult("RUNMODE_BRIDGE_ReadNumberCalibrationSteps", c.lines);
    for (std::size_t l = 0; l < c.types.size(); ++l) {
      doubles::setResult("RUNMODE_BRIDGE_ReadCalBlockRFCalcType(" + std::to_string(l + 1) + ")", c.types[l]);
      doubles::setResult("RUNMODE_BRIDGE_ReadCalBlockNumberOfCalibrations(" + std::to_string(l + 1) + ")", c.counts[l]);
    }
    EXPECT_EQ(UpdateConfigurationData(), 0u);
    const Bytes b = file();
    for (int gas = 0; gas < 2; ++gas) {
      const std::size_t s = kGasCalibrationOffset + 3 + gas * 728;
      EXPECT_EQ((Bytes{b[s], b[s + 1]}), (Bytes{static_cast<std::uint8_t>(c.pre), static_cast<std::uint8_t>(c.cal)}));
    }
  }
}

// The energy values follow the active method, a getter separate from the calculation method that
// picks the site's base conditions.
TEST_F(FrxConfigData, EnergyConstantsByTheActiveMethod) {
  struct Case {
    int method;
    float sup, inf, density, compress;
  };
  // "ANYAPP_BRIDGE_Read" has 18 characters, so index 18 is the first letter of the standard: G
  // gives 1010 and A gives 1020.
  for (const char* name : {"ANYAPP_BRIDGE_ReadGPA_Hv(1)", "ANYAPP_BRIDGE_ReadASTM_Hv(1)"})
    doubles::setResult(name, name[18] == 'G' ? 1010.0 : 1020.0);
  doubles::setResult("ANYAPP_BRIDGE_ReadGPA_SF(1)", 0.01);
  doubles::setResult("ANYAPP_BRIDGE_ReadASTM_SF(1)", 0.02);
  initialised();
  // Methods 1 and 4 both take the ISO values of component 1. Methods 2 and 3 have no inferior
  // value and no density, which become 0, and method 5 leaves all four at 0.
  const Case cases[] = {{1, 38.0f, 34.0f, 1.5f, 1.04f}, {4, 38.0f, 34.0f, 1.5f, 1.04f}, {2, 1010.0f, 0, 0, 0.01f},
                        {3, 1020.0f, 0, 0, 0.02f},       {5, 0, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.method);
    doubles::setResult("ANYAPP_BRIDGE_ReadEMActiveMethod", c.method);
    EXPECT_EQ(UpdateConfigurationData(), 0u);
    const Bytes b = file();
    // Component 1 of gas 1 lies behind the 3 common bytes and the 25 bytes at the head of the gas
    // block.
    const std::size_t c1 = kGasCalibrationOffset + 3 + 25;
    EXPECT_FLOAT_EQ(f32(b, c1 + 17), c.sup);
    EXPECT_FLOAT_EQ(f32(b, c1 + 21), c.inf);
    EXPECT_FLOAT_EQ(f32(b, c1 + 25), c.density);
    EXPECT_FLOAT_EQ(f32(b, c1 + 29), c.compress);
  }
}

TEST_F(FrxConfigData, EveryLabelOfTheLabelTable) {
  struct Case {
    int type, comp;
    std::string label;
  };
  // Types 1 and 2 both lead to the component's name. Types 5 and 9 append the number itself, and
  // types 10 and 12 have a single label. Types without a label and a negative ID give an empty
  // one.
  std::vector<Case> cases = {{1, 1, "Methane"}, {2, 2, "Ethane"}, {2, 3, "Twenty-char-componen"},
                             {3, 1, "SumESTD"}, {3, 2, "SumEstimates"}, {3, 3, "BridgeCompFactor"},
                             {3, 24, "TotPksDetected"},
                             {4, 1, "VerfFail"}, {4, 2, "StreamFail"}, {4, 3, "UnknownPksDetect"}, {4, 4, "CalibAlarm"},
                             {5, 3, "SampAnalogInput#3"}, {5, 123, "SampAnalogInput#123"},
                             {8, 1, "InstError\n"}, {8, 2, "Pcab\n"}, {8, 3, "Pamb\n"},
                             {9, 7, "DigIn#7"}, {10, 0, "AnyAlarm"}, {12, 0, "StartRunFail"},
                             {11, 1, ""}, {13, 1, ""}, {0, 1, ""}, {3, -1, ""}};
  // The two groups of type 3 number their labels from 1: ID 4 is "TotESTDgroup#1" and ID 13 is
  // #10, then ID 14 starts again with "TotNormgroup#1".
  for (int c = 4; c <= 13; ++c) cases.push_back({3, c, "TotESTDgroup#" + std::to_string(c - 3)});
  for (int c = 14; c <= 23; ++c) cases.push_back({3, c, "TotNormgroup#" + std::to_string(c - 13)});
  const char* iso[] = {"Compress.", "MolarMass", "MolMassRatio", "WobbeSup", "Hs", "Hi", "AbsDens", "RelDens"};
  for (int c = 1; c <= 8; ++c) cases.push_back({6, c, iso[c - 1]});
  const char* gpa[] = {"Compress.", "MolarMass", "MolMassRatio", "Wobbe", "Hvact", "Hvdry",
                       "Hvwet",     "S.G.",      "Denslbft3",    "SpecVol", "HvactMJm3", "Zair"};
  for (int c = 1; c <= 12; ++c) cases.push_back({7, c, gpa[c - 1]});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(c.comp));
    alarmEntry(5, c.type, c.comp);
    char label[20];
    // The filler shows any byte that the function leaves unwritten, since an x there would fail
    // the check for zeros.
    std::memset(label, 'x', sizeof label);
    EXPECT_EQ(getAlarmLabel(5, label), 0u);
    // A label of 20 characters has no closing zero, so strnlen() stops at the end of the buffer.
    EXPECT_EQ(std::string(label, strnlen(label, 20)), c.label);
    // The rest of the field must be zero: after "Methane" that makes 13 bytes.
    EXPECT_EQ(std::string(label + c.label.size(), 20 - c.label.size()), std::string(20 - c.label.size(), '\0'));
  }
}

// The two misses differ: an unknown type is logged and empties the label, while a known type with
// an ID outside its list leaves the caller's buffer as it was. In both cases a caller needs a
// defined buffer before the call.
TEST_F(FrxConfigData, UnknownTypeIsLoggedAndAnUnlistedComponentKeepsTheLabel) {
  char label[20];
  alarmEntry(4, 11, 1);
  testsupport::ProcessLogCapture log;
  std::memset(label, 'x', sizeof label);
  EXPECT_EQ(getAlarmLabel(4, label), 0u);
  EXPECT_EQ(log.count("getAlarmLabel: Unknown lParamtype[11]"), 1u);
  EXPECT_EQ(std::string(label, 20), std::string(20, '\0'));
  for (int type : {3, 4, 6, 7, 8}) {
    SCOPED_TRACE(type);
    alarmEntry(4, type, 99);
    // Eleven bytes are the ten characters and the closing zero that EXPECT_STREQ needs.
    std::memcpy(label, "Kept label", 11);
    getAlarmLabel(4, label);
    EXPECT_STREQ(label, "Kept label");
  }
  EXPECT_EQ(getAlarmLabel(4, nullptr), static_cast<std::uint32_t>(FRX_ERR_ARGUMENT));
}

// Calibration method 1 replaces the first two reserved labels by the GOST states, leaves the
// third, and sets byte 6 of the configuration block. The method has to be scripted before
// initialisation, which builds the record.
TEST_F(FrxConfigData, GostCalibrationMethodLabelsAndConfigBlock) {
  doubles::setResult("GetCalibrationMethod", 1);
  const Bytes b = initialised();
  EXPECT_EQ(text(b, kAlarmingOffset + 762, 20), "Calib In Progress");
  EXPECT_EQ(text(b, kAlarmingOffset + 782, 20), "Acceptance failed");
  EXPECT_EQ(text(b, kAlarmingOffset + 802, 20), "Reserved1");
  EXPECT_EQ(b[kConfigOffset + 6], 1);
  EXPECT_TRUE(crcOk(b, kConfigOffset, 86));
}

TEST_F(FrxConfigData, AWrongSizeFileIsNotReadAndAWholeRecordFollows) {
  // One byte short is enough to have the file refused: the size must match exactly. The valid CRCs
  // below, in the first block and in the alarm block, show that a full record has taken its place.
  frxtest::writeBytes(path(), Bytes(kConfigurationDataSize - 1, 0xAB));
  testsupport::ProcessLogCapture log;
  const Bytes b = initialised();
  EXPECT_EQ(log.count("CONFDATA.DAT: 3759 bytes instead of 3760; not read"), 1u);
  EXPECT_TRUE(crcOk(b, 0, 92));
  EXPECT_TRUE(crcOk(b, kAlarmingOffset, 1282));
}

TEST_F(FrxConfigData, ErrorsWriteNothing) {
  initialised();
  const Bytes before = file();
  // A pending change gives a refresh something to write; without it, an unchanged file would prove
  // nothing.
  IpParamsTagNumberSet("Changed");
  // A flag pointer missing or a snapshot not set up: nothing refreshed, nothing written.
  EXPECT_EQ(UpdateSiteInformation(true, nullptr), static_cast<std::uint32_t>(FRX_ERR_ARGUMENT));
  // Dropping the snapshot puts the module back to its state before initialisation, in which the
  // updates and the getter refuse to work.
  frx::resetConfigurationData();
  bool changed = false;
  for (auto update : {UpdateSiteInformation, UpdateAnalyzerSettings, UpdateStreamData, UpdateComponentsData,
                      UpdateCalibrationData, UpdateAlarmingData, UpdateConfigData})
    EXPECT_EQ(update(true, &changed), static_cast<std::uint32_t>(FRX_ERR_ARGUMENT));
  EXPECT_EQ(UpdateConfigurationData(), static_cast<std::uint32_t>(FRX_ERR_ARGUMENT));
  float rf = 0;
  EXPECT_EQ(GetInitRespFacOfCalComp(1, 1, &rf), static_cast<std::uint32_t>(FRX_ERR_ARGUMENT));
  EXPECT_EQ(file(), before);
  // The stored record cannot be read: its code comes back and nothing is written.
  EXPECT_EQ(InitializeStaticData(), 0u);
  ::unlink(path().c_str());
  // A directory under the file's name makes reading fail whatever rights the test runs with, which
  // removing permissions would not do for root.
  ASSERT_EQ(::mkdir(path().c_str(), 0755), 0);
  IpParamsTagNumberSet("Again");
  EXPECT_NE(UpdateConfigurationData(), 0u);
  struct stat st{};
  ASSERT_EQ(::stat(path().c_str(), &st), 0);
  // The directory is still there, so the failed update did not put a new file in its place.
  EXPECT_TRUE(S_ISDIR(st.st_mode));
}

TEST_F(FrxConfigData, InitialResponseFactorArguments) {
  initialised();
  struct Case {
    int component, gas;
    bool value;
    std::uint32_t status;
  };
  // Components run from 1 to 19 and gases from 1 to 2. Component 19 is accepted although the
  // method has three, because the range of the record decides.
  const Case cases[] = {{0, 1, true, FRX_ERR_COMPONENT}, {20, 1, true, FRX_ERR_COMPONENT}, {1, 0, true, FRX_ERR_STREAM},
                        {1, 3, true, FRX_ERR_STREAM},    {1, 1, false, FRX_ERR_ARGUMENT}, {1, 1, true, 0},
                        {19, 2, true, 0}};
  for (const Case& c : cases) {
    float rf = -7.0f;
    EXPECT_EQ(GetInitRespFacOfCalComp(c.component, c.gas, c.value ? &rf : nullptr), c.status)
        << c.component << "/" << c.gas;
  }
  float rf = 0;
  GetInitRespFacOfCalComp(1, 2, &rf);
  EXPECT_FLOAT_EQ(rf, 1.5f);
}

// Parameter 12014 belongs to the flag for parameter changes and 12013 to the one for power-on and
// power-off events. DISTASKS.DAT holds one byte for each, 12013 first, so writing 12014 alone
// gives 0 and 1.
TEST_F(FrxConfigData, DisableFlagsAsParameters12013And12014) {
  InitConnectionPool();
  psstandin::reset();
  initialised();
  // The routes connect the two parameter numbers to this module, so they must be registered before
  // the first WriteParam().
  frx::registerParameterRoutes();
  unsigned long h = 0;
  ASSERT_EQ(EstablishConnection(0, const_cast<char*>("t"), const_cast<char*>(""), &h), 0u);
  EXPECT_EQ(WriteParam(h, 0, 0, 0, 12014, 0.0, 1), 0u);
  EXPECT_TRUE(GetDisableTaskParameterChanges());
  EXPECT_FALSE(GetDisableTaskPowerOnOffEvents());
  EXPECT_EQ(frxtest::readBytes(frx::dataPath("DISTASKS.DAT")), (Bytes{0, 1}));
  double real = 0;
  long integer = 0;
  EXPECT_EQ(ReadParam(h, 0, 0, 0, 12014, &real, &integer), 0u);
  EXPECT_EQ(integer, 1);
  EXPECT_EQ(ReadParam(h, 0, 0, 0, 12013, &real, &integer), 0u);
  EXPECT_EQ(integer, 0);
  // The archive's code becomes the status.
  const std::string flags = frx::dataPath("DISTASKS.DAT");
  ::unlink(flags.c_str());
  ::mkdir(flags.c_str(), 0755);
  // The directory made in the file's place lets the write fail, and the caller gets the file
  // operation error instead of success.
  EXPECT_EQ(WriteParam(h, 0, 0, 0, 12013, 0.0, 1), static_cast<unsigned long>(COMMIF_ERR_FILE_OPERATION));
  ::rmdir(flags.c_str());
  // With the directory gone both writes succeed again, and they put the two flags back to 0.
  EXPECT_EQ(WriteParam(h, 0, 0, 0, 12014, 0.0, 0), 0u);
  EXPECT_EQ(WriteParam(h, 0, 0, 0, 12013, 0.0, 0), 0u);
  EXPECT_FALSE(GetDisableTaskPowerOnOffEvents());
  psstandin::reset();
}

}  // namespace
