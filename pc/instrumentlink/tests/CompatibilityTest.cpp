// The firmware feature gates: checks against the configuration's firmware (whole-number comparison,
// the two GOST lines, the emulator rule, the equation types), the front's part dispatch, the
// refusal messages, and the published members of CCompatibility and ICompatibility.
#include "Compatibility.h"
#include "IInstrConfig.h"
#include "IInstrument.h"
#include "MainServer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// The firmware number as the instrument reports it: the version plus the build / 10^7.
double firmware(double version, int build) { return version + build / 1e7; }

// Gives each test a new root whose configuration holds the firmware number. The front's gates and
// the module's free functions are both decided by that number, so a test calls SetFirmware and
// then asks either side, without passing the firmware along.
class Gates : public ::testing::Test {
 protected:
  void SetFirmware(double value) { root->DConfig()->InstrInfo()->MPUFirmware(value); }
  ICompatibility& front() { return *root->ICompatibility(); }

  ComRef<IInstrument> root = createObject<IInstrument>();
};

using Check = std::function<bool(ICompatibility&, EquationType)>;
// Builds an equation type from a plain number, which lets the tests also pass values that the
// enumeration does not list, such as 0 and 7.
const auto et = [](int v) { return static_cast<EquationType>(v); };

// The name is the key by which a test finds a gate, and the number in it is the part value passed.
// Gates without a part have no number.
struct NamedCheck {
  const char* name;
  Check check;
};

// Every gate the front offers, with the part values it lists.
std::vector<NamedCheck> frontChecks() {
  // The order matters: FrontMembersAreDecidedByTheirFeature walks this list and its own table of
  // minimums in step, so a new gate has to be added at the same place in both.
  return {
      {"SiteInfo 1", [](ICompatibility& c, EquationType t) { return c.CheckVersionSupportSiteInfo(sipHV_RelDens, t); }},
      {"Automation 1",
       [](ICompatibility& c, EquationType t) { return c.CheckVersionSupportAutomation(apIgnoreRunCycle, t); }},
      {"Application 1",
       [](ICompatibility& c, EquationType t) { return c.CheckVersionSupportApplication(appInvertRelay, t); }},
      {"Application 2",
       [](ICompatibility& c, EquationType t) { return c.CheckVersionSupportApplication(appIgnoreZeroConc, t); }},
      {"Application 3",
       [](ICompatibility& c, EquationType t) {
         return c.CheckVersionSupportApplication(appIgnorePeakInC6PLUSsumm, t);
       }},
      {"Modbus 1", [](ICompatibility& c, EquationType t) { return c.CheckVersionSupportModbus(mbLongAddParamSet1, t); }},
      {"FTPClient 1", [](ICompatibility& c, EquationType t) { return c.CheckVersionFTPCLient(mbLongAddTCPPort, t); }},
      {"MultiLevel 1",
       [](ICompatibility& c, EquationType t) { return c.CheckVersionMultilevelCalibration(mbLongAddMultilevel, t); }},
      {"GOSTCalibration 1",
       [](ICompatibility& c, EquationType t) { return c.CheckVersionGOSTCalibration(mbLongAddGOSTCalibration, t); }},
      {"GOST31369 1", [](ICompatibility& c, EquationType t) { return c.CheckVersionGOST31369(mbLongAddGOST31369, t); }},
      {"COM4orUSB 1", [](ICompatibility& c, EquationType t) { return c.CheckVersionCOM4orUSBSupport(cfgLongAddCOM4, t); }},
      {"COM4orUSB 2",
       [](ICompatibility& c, EquationType t) { return c.CheckVersionCOM4orUSBSupport(cfgLongAddUSBSupport, t); }},
      {"GPA_ASTM_NET", [](ICompatibility& c, EquationType t) { return c.CheckVersionGPA_ASTM_NET_Support(t); }},
      {"GPA_ASTM_VOLUME_FACTOR",
       [](ICompatibility& c, EquationType t) { return c.CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(t); }},
      {"LCD_INDEX", [](ICompatibility& c, EquationType t) { return c.CheckVersionLCD_INDEX_Support(t); }},
      {"Multi_Solutions", [](ICompatibility& c, EquationType t) { return c.CheckVersionMulti_Solutions_Support(t); }},
      {"USB_Storage", [](ICompatibility& c, EquationType t) { return c.CheckVersionUSB_Storage_Support(t); }},
      {"EM_MASS_MOL", [](ICompatibility& c, EquationType t) { return c.CheckEM_MASS_MOL_Support(t); }},
      {"FIELD_CASE", [](ICompatibility& c, EquationType t) { return c.CheckVersionFIELD_CASE_Support(t); }},
      {"INVERT_SIGNAL", [](ICompatibility& c, EquationType t) { return c.CheckVersionINVERT_SIGNAL_Support(t); }},
      {"C6PLUS", [](ICompatibility& c, EquationType t) { return c.CheckVersionC6PLUS_Support(t); }},
      {"ISO2016", [](ICompatibility& c, EquationType t) { return c.CheckVersionISO2016_Support(t); }},
  };
}

// The module's checks with the minimum each is decided by, as the feature table gives it in decimal.
struct ModuleCheck {
  // A module check takes just the equation type and so fits a plain function pointer; the firmware
  // comes from the configuration of the live root.
  const char* name;
  bool (*check)(EquationType);
  double minimum;
};
// A minimum is the version plus the build divided by 10^7: 3.30 build 27950 is 3.302795. The two
// GOST checks are listed twice, because firmware from 3.0 on is measured against 3.2 and older
// firmware against 2.22 or 2.31 build 1.
const ModuleCheck kModuleChecks[] = {
    {"SiteInfoCalGas", Compatibility::CheckVersionSiteInfoCalGas, 1.40045},
    {"AlarmInvertRelay", Compatibility::CheckVersionAlarmInvertRelay, 1.40048},
    {"IgnoreRunCycleTime", Compatibility::CheckVersionIgnoreRunCycleTime, 1.40048},
    {"IgnoreAnalogOutput", Compatibility::CheckVersionIgnoreAnalogOutput, 2.00001},
    {"ModbusParamSet1", Compatibility::CheckVersionModbusParamSet1, 2.00001},
    {"FTPClientTCPPort", Compatibility::CheckVersionFTPClientTCPPort, 2.00001},
    {"MultiLevelCalibration", Compatibility::CheckVersionMultiLevelCalibration, 2.10001},
    {"GOSTCalibration (older line)", Compatibility::CheckVersionGOSTCalibration, 2.2200001},
    {"GOST31369 (older line)", Compatibility::CheckVersionGOST31369, 2.3100001},
    {"GOSTCalibration (newer line)", Compatibility::CheckVersionGOSTCalibration, 3.2},
    {"GOST31369 (newer line)", Compatibility::CheckVersionGOST31369, 3.2},
    {"COM4", Compatibility::CheckVersionCOM4, 3.302795},
    {"GPA_ASTM_NET", Compatibility::CheckVersionGPA_ASTM_NET, 3.302795},
    {"IsolatedFromC6Summation", Compatibility::CheckVersionIsolatedFromC6Summation, 3.302795},
    {"GPA_ASTM_VOLUME_FACTOR", Compatibility::CheckVersionGPA_ASTM_VOLUME_FACTOR, 3.302795},
    {"USB_VICI", Compatibility::CheckVersionUSB_VICI, 3.3329938},
    {"LCD_INDEX", Compatibility::CheckVersionLCD_INDEX, 4.0012345},
    {"Multi_Solutions", Compatibility::CheckVersionMulti_Solutions, 4.003057},
    {"USB_Storage", Compatibility::CheckVersionUSB_Storage, 4.0030134},
    {"EM_MASS_MOL", Compatibility::CheckVersionEM_MASS_MOL, 4.003024},
    {"FIELD_CASE", Compatibility::CheckVersionFIELD_CASE, 4.0030405},
    {"INVERT_SIGNAL", Compatibility::CheckVersionINVERT_SIGNAL, 4.0231},
    {"C6PLUS", Compatibility::CheckVersionC6PLUS, 4.0231013},
    {"GPA_ASTM_MJM3", Compatibility::CheckVersionGPA_ASTM_MJM3, 4.0130838},
    {"ISO2016", Compatibility::CheckVersionISO2016, 4.03312},
};

TEST_F(Gates, FirmwareMemberAndEquationTypeGiveTheResult) {
  // Finds a gate by name. An unknown name is recorded as a failure, and a check that gives false
  // is returned, so the loop below can go on instead of calling an empty function.
  const auto call = [](const char* name) {
    for (const auto& c : frontChecks())
      if (std::string(c.name) == name) return c.check;
    ADD_FAILURE() << name;
    return Check([](ICompatibility&, EquationType) { return false; });
  };
  struct Case {
    double version;
    int build;
    const char* member;
    int type;
    bool expected;
  };
  // Type 1 gives true when the firmware is new enough and type 2 the opposite. The GOST gates are
  // not monotonic: 2.99 build 99999 passes, 3.00 build 0 fails, and 3.20 build 0 passes again. The
  // last rows lie one build, or 1e-7, apart. Singles between 2 and 4 are about 2.4e-7 apart and
  // those between 4 and 8 about 4.8e-7, so neighbouring builds can fall on the same single, and
  // the comparison has to use whole numbers.
  const Case cases[] = {
      {4.03, 31200, "ISO2016", 1, true},
      {4.03, 31199, "ISO2016", 1, false},
      {4.03, 31200, "ISO2016", 2, false},
      {4.03, 31199, "ISO2016", 2, true},
      {4.03, 31200, "ISO2016", 7, true},  // any other equation type acts as etTrueIfValid
      {4.03, 31199, "ISO2016", 7, false},
      {4.03, 31199, "ISO2016", 0, false},
      {3.10, 28000, "GOSTCalibration 1", 1, false},  // newer than 2.31, below the newer line's 3.2
      {3.10, 28000, "GOST31369 1", 1, false},
      {2.31, 1, "GOSTCalibration 1", 1, true},
      {2.31, 1, "GOST31369 1", 1, true},
      {2.31, 0, "GOST31369 1", 1, false},
      {3.20, 0, "GOSTCalibration 1", 1, true},
      {3.20, 0, "GOST31369 1", 1, true},
      {3.00, 0, "GOSTCalibration 1", 1, false},
      {2.99, 99999, "GOSTCalibration 1", 1, true},
      {4.00, 30200, "EM_MASS_MOL", 1, false},  // the build text names 30172; the number decides
      {4.00, 30239, "EM_MASS_MOL", 1, false},
      {4.00, 30240, "EM_MASS_MOL", 1, true},
      {3.33, 29938, "COM4orUSB 2", 1, true},
      {3.33, 29937, "COM4orUSB 2", 1, false},
      // Builds that single precision cannot tell from the minimum.
      {2.22, 0, "GOSTCalibration 1", 1, false},
      {2.22, 1, "GOSTCalibration 1", 1, true},
      {3.30, 27949, "COM4orUSB 1", 1, false},
      {3.30, 27950, "COM4orUSB 1", 1, true},
      {4.02, 31012, "C6PLUS", 1, false},
      {4.02, 31013, "C6PLUS", 1, true},
  };
  for (const auto& c : cases) {
    SetFirmware(firmware(c.version, c.build));
    EXPECT_EQ(c.expected, call(c.member)(front(), et(c.type)))
        << c.member << " at " << c.version << " build " << c.build << " type " << c.type;
  }
  SetFirmware(firmware(4.03, 31200));
  EXPECT_FALSE(front().CheckVersionSupportApplication(static_cast<ApplicationPart>(4), etFalseIfValid));
}

// Checks the boundary from both sides and with both equation types, so a minimum that is one build
// too high or too low fails at least one of the four expectations.
TEST_F(Gates, EveryModuleCheckPassesAtItsMinimumAndFailsOneBuildBelow) {
  for (const auto& c : kModuleChecks) {
    SetFirmware(c.minimum);
    EXPECT_TRUE(c.check(etTrueIfValid)) << c.name;
    EXPECT_FALSE(c.check(etFalseIfValid)) << c.name;
    SetFirmware(c.minimum - 1e-7);
    EXPECT_FALSE(c.check(etTrueIfValid)) << c.name;
    EXPECT_TRUE(c.check(etFalseIfValid)) << c.name;
  }
}

TEST_F(Gates, FrontMembersAreDecidedByTheirFeature) {
  // Member and part -> the minimum of the feature it names.
  const std::vector<std::pair<const char*, double>> minimums = {
      {"SiteInfo 1", 1.40045},       {"Automation 1", 1.40048},       {"Application 1", 1.40048},
      {"Application 2", 2.00001},    {"Application 3", 3.302795},     {"Modbus 1", 2.00001},
      {"FTPClient 1", 2.00001},      {"MultiLevel 1", 2.10001},       {"GOSTCalibration 1", 2.2200001},
      {"GOST31369 1", 2.3100001},    {"COM4orUSB 1", 3.302795},       {"COM4orUSB 2", 3.3329938},
      {"GPA_ASTM_NET", 3.302795},    {"GPA_ASTM_VOLUME_FACTOR", 3.302795}, {"LCD_INDEX", 4.0012345},
      {"Multi_Solutions", 4.003057}, {"USB_Storage", 4.0030134},      {"EM_MASS_MOL", 4.003024},
      {"FIELD_CASE", 4.0030405},     {"INVERT_SIGNAL", 4.0231},       {"C6PLUS", 4.0231013},
      {"ISO2016", 4.03312},
  };
  const auto checks = frontChecks();
  // The loop indexes both lists with one counter, so a difference in length has to end the test
  // first.
  ASSERT_EQ(minimums.size(), checks.size());
  for (std::size_t i = 0; i < checks.size(); ++i) {
    // Stops at the first pair whose names differ; from there on each gate would be measured
    // against another gate's minimum.
    ASSERT_STREQ(minimums[i].first, checks[i].name);
    SetFirmware(minimums[i].second);
    EXPECT_TRUE(checks[i].check(front(), etTrueIfValid)) << checks[i].name;
    SetFirmware(minimums[i].second - 1e-7);
    EXPECT_FALSE(checks[i].check(front(), etTrueIfValid)) << checks[i].name;
    EXPECT_TRUE(checks[i].check(front(), etFalseIfValid)) << checks[i].name;
  }
}

TEST_F(Gates, WithoutFirmwareNothingIsSupportedAndTheNewestPassesEverything) {
  // 0.0 stands for a configuration without firmware. NaN has no whole-number form, and -4.03312 is
  // the ISO2016 minimum with its sign reversed, so a conversion that dropped the sign would let it
  // pass.
  for (const double value : {0.0, std::numeric_limits<double>::quiet_NaN(), -4.03312}) {
    SetFirmware(value);
    for (const auto& c : frontChecks()) EXPECT_FALSE(c.check(front(), etTrueIfValid)) << c.name << " at " << value;
    for (const auto& c : kModuleChecks) EXPECT_FALSE(c.check(etTrueIfValid)) << c.name << " at " << value;
  }
  // What AnalyzerCore reports in parameter 500: 4.03 build 31200.
  for (const double value : {firmware(4.03, 31200), 1e300}) {
    SetFirmware(value);
    for (const auto& c : frontChecks()) EXPECT_TRUE(c.check(front(), etTrueIfValid)) << c.name << " at " << value;
    for (const auto& c : kModuleChecks) EXPECT_TRUE(c.check(etTrueIfValid)) << c.name << " at " << value;
  }
}

// With the emulator flag set, two gates report "not supported" whatever the firmware says, while
// the rest keep following the number.
TEST_F(Gates, AgainstTheEmulatorMultipleSolutionsAndUsbStorageAreMissing) {
  root->DAppStatus()->EmuMode(true);
  // The newest firmware would pass both gates and 0.0 would fail them, yet the expected results
  // are the same. The equation type is still applied, so asking with etFalseIfValid gives true.
  for (const double value : {firmware(4.03, 31200), 0.0}) {
    SetFirmware(value);
    EXPECT_FALSE(front().CheckVersionMulti_Solutions_Support(etTrueIfValid));
    EXPECT_TRUE(front().CheckVersionMulti_Solutions_Support(etFalseIfValid));
    EXPECT_FALSE(front().CheckVersionUSB_Storage_Support(etTrueIfValid));
    EXPECT_TRUE(front().CheckVersionUSB_Storage_Support(etFalseIfValid));
  }
  // The other gates still follow the firmware.
  SetFirmware(firmware(4.03, 31200));
  EXPECT_TRUE(front().CheckVersionC6PLUS_Support(etTrueIfValid));
  // Clearing the flag is enough to bring the USB storage gate back. The flag is looked up at the
  // time of the call and not remembered from an earlier one.
  root->DAppStatus()->EmuMode(false);
  EXPECT_TRUE(front().CheckVersionUSB_Storage_Support(etTrueIfValid));
}

// Uses the configurator's root in place of the instrument's. There is no application status to
// hold an emulator flag, and the gate that consults the flag must then go by the firmware alone.
TEST(GatesOfTheConfigurator, FollowTheFirmwareWithoutSessionStatus) {
  auto config = createObject<IInstrConfig>();
  // States the precondition: with a status object present, the rest would not show how a null one
  // is handled.
  ASSERT_EQ(nullptr, MainServer::GetAppStatus());
  config->DConfig()->InstrInfo()->MPUFirmware(firmware(4.03, 31200));
  EXPECT_TRUE(config->ICompatibility()->CheckVersionUSB_Storage_Support(etTrueIfValid));
  // One build below the 30134 that USB storage requires.
  config->DConfig()->InstrInfo()->MPUFirmware(firmware(4.00, 30133));
  EXPECT_FALSE(config->ICompatibility()->CheckVersionUSB_Storage_Support(etTrueIfValid));
}

// The feature behind each listed part. COM4 and the C6+ summation share one minimum and one text,
// so only the mapping itself tells appIgnorePeakInC6PLUSsumm from the COM4 gate.
TEST(GatesOfParts, EachListedPartNamesItsOwnFeature) {
  using Compatibility::Feature;
  struct Case {
    const char* what;
    // The mapping returns whether the part is listed and writes the feature through the reference.
    bool (*map)(std::int32_t, Feature&);
    std::int32_t part;
    bool listed;
    // For an unlisted part this is the value the variable held before the call, because the
    // mapping must leave it alone.
    Feature feature;
  };
  const Case cases[] = {
      {"application 1", Compatibility::ApplicationPartFeature, appInvertRelay, true, Feature::AlarmInvertRelay},
      {"application 2", Compatibility::ApplicationPartFeature, appIgnoreZeroConc, true, Feature::IgnoreAnalogOutput},
      {"application 3", Compatibility::ApplicationPartFeature, appIgnorePeakInC6PLUSsumm, true,
       Feature::IsolatedFromC6Summation},
      {"application 4", Compatibility::ApplicationPartFeature, 4, false, Feature::SiteInfoCalGas},
      {"application 0", Compatibility::ApplicationPartFeature, 0, false, Feature::SiteInfoCalGas},
      {"configuration 1", Compatibility::ConfigurationPartFeature, cfgLongAddCOM4, true, Feature::COM4},
      {"configuration 2", Compatibility::ConfigurationPartFeature, cfgLongAddUSBSupport, true, Feature::USB_VICI},
      {"configuration 3", Compatibility::ConfigurationPartFeature, 3, false, Feature::SiteInfoCalGas},
  };
  for (const Case& c : cases) {
    // The starting value is a feature that none of the listed parts maps to. A listed part that
    // failed to write its feature would therefore show up just as an unlisted part that did write
    // one.
    Feature feature = Feature::SiteInfoCalGas;
    EXPECT_EQ(c.listed, c.map(c.part, feature)) << c.what;
    EXPECT_EQ(static_cast<int>(c.feature), static_cast<int>(feature)) << c.what;
  }
}

TEST_F(Gates, UnlistedPartsGiveFalseAndNoMessage) {
  // With this firmware a listed part gives true for type 1, so a false for that type comes from
  // the part and not from the version.
  SetFirmware(firmware(4.03, 31200));
  ICompatibility& c = front();
  // Type 2 is the telling one. If an unlisted part were treated as an unsupported feature, the
  // inverted answer would be true; the expected false shows that the part is refused before the
  // equation type is applied.
  for (const int t : {1, 2}) {
    // These seven members list part 1 alone, so the values on both sides of it and a negative one
    // are tried.
    for (const int part : {0, 2, -1}) {
      EXPECT_FALSE(c.CheckVersionSupportSiteInfo(static_cast<SiteInfoPart>(part), et(t)));
      EXPECT_FALSE(c.CheckVersionSupportAutomation(static_cast<AutomationPart>(part), et(t)));
      EXPECT_FALSE(c.CheckVersionSupportModbus(static_cast<ModbusPart>(part), et(t)));
      EXPECT_FALSE(c.CheckVersionFTPCLient(static_cast<FTPCLientPart>(part), et(t)));
      EXPECT_FALSE(c.CheckVersionMultilevelCalibration(static_cast<MultiLevelPart>(part), et(t)));
      EXPECT_FALSE(c.CheckVersionGOSTCalibration(static_cast<GOSTCalibrationPart>(part), et(t)));
      EXPECT_FALSE(c.CheckVersionGOST31369(static_cast<GOST31369Part>(part), et(t)));
    }
    // Application lists the parts 1 to 3, so the first value past the end is 4.
    for (const int part : {0, 4, -1}) {
      EXPECT_FALSE(c.CheckVersionSupportApplication(static_cast<ApplicationPart>(part), et(t)));
    }
    // Configuration lists COM4 as 1 and USB as 2, so 3 is the first value past the end.
    for (const int part : {0, 3}) EXPECT_FALSE(c.CheckVersionCOM4orUSBSupport(static_cast<ConfigurationPart>(part), et(t)));
  }
  std::string name = "Calorific value:";
  EXPECT_EQ("", c.GetMsgVersionSupportSiteInfo(static_cast<SiteInfoPart>(2), "Site info", name));
  EXPECT_EQ("", c.GetMsgVersionSupportApplication(static_cast<ApplicationPart>(4), "Application", name));
  // The message member covers COM4 alone. The USB part, which the matching check accepts, gives an
  // empty text here.
  EXPECT_EQ("", c.GetVersionCOM4Support(cfgLongAddUSBSupport, "Configuration", name));
  EXPECT_EQ("", c.GetVersionCOM4Support(static_cast<ConfigurationPart>(0), "Configuration", name));
  // The messages take the name by reference and may shorten it. With no message to build the name
  // has to stay complete, its final colon included.
  EXPECT_EQ("Calorific value:", name);
}

// Builds the expected sentence from its four variable pieces. The comparison is exact, so any
// change to the wording or spelling has to be made here and in the module together.
std::string refusal(const std::string& name, const std::string& part, const std::string& version,
                    const std::string& build) {
  return name + " of " + part + " is only avialable in combination with an instrument equiped with Firmware " +
         version + " build " + build + " or higher.";
}

// The name is both input and output: the message uses it without a final colon, and the caller's
// string is shortened in the same way.
TEST_F(Gates, MessagesNameTheFeaturesMinimumAndDropTheNamesOnlyFinalColon) {
  std::string name = "Calorific value:";
  EXPECT_EQ("Calorific value of Site info is only avialable in combination with an instrument equiped with "
            "Firmware 1.40 build 45 or higher.",
            front().GetMsgVersionSupportSiteInfo(sipHV_RelDens, "Site info", name));
  EXPECT_EQ("Calorific value", name);

  struct NameCase {
    const char* in;
    const char* out;
  };
  // A colon is dropped when it is the last character and the one colon in the name. "Ratio a:b:"
  // has two and keeps both, "Time: start" has its colon inside and keeps it, and ":" shrinks to an
  // empty string. The empty name covers the case where there is no last character to look at.
  for (const NameCase& n : {NameCase{"Calorific value", "Calorific value"}, NameCase{"Ratio a:b", "Ratio a:b"},
                            NameCase{"Ratio a:b:", "Ratio a:b:"}, NameCase{"", ""}, NameCase{":", ""},
                            NameCase{"Time: start", "Time: start"}}) {
    // A modifiable copy, because the call may shorten its argument and the original is still
    // needed for the failure text.
    std::string p = n.in;
    EXPECT_EQ(refusal(n.out, "Site info", "1.40", "45"), front().GetMsgVersionSupportSiteInfo(sipHV_RelDens, "Site info", p))
        << n.in;
    EXPECT_EQ(n.out, p);
  }

  // Every message member and part with its feature's texts; the firmware plays no part.
  using Message = std::function<std::string(ICompatibility&, std::string&)>;
  struct MessageCase {
    const char* member;
    Message message;
    const char* version;
    const char* build;
  };
  // The version and build texts are stored separately from the number that decides a gate, and
  // they are not all written alike: "45" and "01" for the older features, five digits for the GOST
  // and COM4 ones. They are compared as text, so the leading zeros count.
  const MessageCase cases[] = {
      {"Automation", [](ICompatibility& c, std::string& p) { return c.GetMsgVersionSupportAutomation(apIgnoreRunCycle, "X", p); }, "1.40", "48"},
      {"Application 1", [](ICompatibility& c, std::string& p) { return c.GetMsgVersionSupportApplication(appInvertRelay, "X", p); }, "1.40", "48"},
      {"Application 2", [](ICompatibility& c, std::string& p) { return c.GetMsgVersionSupportApplication(appIgnoreZeroConc, "X", p); }, "2.00", "01"},
      {"Application 3", [](ICompatibility& c, std::string& p) { return c.GetMsgVersionSupportApplication(appIgnorePeakInC6PLUSsumm, "X", p); }, "3.30", "27950"},
      {"Modbus", [](ICompatibility& c, std::string& p) { return c.GetMsgVersionSupportModbus(mbLongAddParamSet1, "X", p); }, "2.00", "01"},
      {"FTPClient", [](ICompatibility& c, std::string& p) { return c.GetMsgVersionSupportFTPClient(mbLongAddTCPPort, "X", p); }, "2.00", "01"},
      {"MultiLevel", [](ICompatibility& c, std::string& p) { return c.GetMsgVersionMultilevelCalibration(mbLongAddMultilevel, "X", p); }, "2.10", "01"},
      // The GOST messages name the older line's minimum also on the newer line.
      {"GOSTCalibration", [](ICompatibility& c, std::string& p) { return c.GetMsgGOSTCalibration(mbLongAddGOSTCalibration, "X", p); }, "2.22", "00001"},
      {"GOST31369", [](ICompatibility& c, std::string& p) { return c.GetMsgGOST31369(mbLongAddGOST31369, "X", p); }, "2.31", "00001"},
      {"COM4", [](ICompatibility& c, std::string& p) { return c.GetVersionCOM4Support(cfgLongAddCOM4, "X", p); }, "3.30", "27950"},
      {"module SiteInfoCalGas", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgSiteInfoCalGas("X", p); }, "1.40", "45"},
      {"module IgnoreRunCycleTime", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgIgnoreRunCycleTime("X", p); }, "1.40", "48"},
      {"module AlarmInvertRelay", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgAlarmInvertRelay("X", p); }, "1.40", "48"},
      {"module IgnoreAnalogOutput", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgIgnoreAnalogOutput("X", p); }, "2.00", "01"},
      {"module ModbusParamSet1", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgModbusParamSet1("X", p); }, "2.00", "01"},
      {"module FTPClientTCPPort", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgFTPClientTCPPort("X", p); }, "2.00", "01"},
      {"module MultiLevelCalibration", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgMultiLevelCalibration("X", p); }, "2.10", "01"},
      {"module GOSTCalibration", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgGOSTCalibration("X", p); }, "2.22", "00001"},
      {"module GOST31369", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgGOST31369("X", p); }, "2.31", "00001"},
      {"module COM4", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgCOM4("X", p); }, "3.30", "27950"},
      {"module IsolatedFromC6Summation", [](ICompatibility&, std::string& p) { return Compatibility::GetMsgIsolatedFromC6Summation("X", p); }, "3.30", "27950"},
  };
  // With no firmware and with 3.20, which lies on the newer GOST line, the sentences have to be
  // identical. This confirms that the text comes from the feature's table entry and not from the
  // instrument.
  for (const double value : {0.0, firmware(3.20, 0)}) {
    SetFirmware(value);
    for (const auto& m : cases) {
      // A new string for each row, since the previous call has already removed the colon from its
      // own.
      std::string p = "Name:";
      EXPECT_EQ(refusal("Name", "X", m.version, m.build), m.message(front(), p)) << m.member;
      EXPECT_EQ("Name", p) << m.member;
    }
  }
}

TEST(CompatibilityMinimums, WholeNumbersAgreeWithThePublishedSingles) {
  // Relies on the features being numbered without gaps from 0 and on ISO2016 being the last. A
  // feature added after it is not visited until this limit is moved.
  for (int f = 0; f <= static_cast<int>(Compatibility::Feature::ISO2016); ++f) {
    const auto& m = Compatibility::Minimum(static_cast<Compatibility::Feature>(f));
    // Each minimum exists as a whole number, which decides the gates, and as a single, which is
    // published. Dividing 40331200 by 1e7 gives 4.03312, and rounding that to single must give
    // exactly the published value; both sides round in the same way, so equality can be tested
    // directly.
    EXPECT_EQ(m.number, static_cast<float>(static_cast<double>(m.scaled) / 1e7)) << f;
  }
}

// "G Name As Type" per slot.
std::vector<std::string> slots(const MemberTable& t) {
  // Keeps the table's order, so comparing the result by index also checks the slot positions.
  std::vector<std::string> out;
  for (const auto& m : t.members()) {
    // A member with a setter or a method among the slots fails here, which is how the table is
    // shown to be read-only.
    EXPECT_EQ(MemberTable::Kind::PropertyGet, m.kind) << m.name;
    out.push_back(m.name + " As " + m.type);
  }
  return out;
}

TEST(CompatibilityMembers, CCompatibilityHoldsEveryMinimumReadOnlyInSlotOrder) {
  auto c = createObject<CCompatibility>();
  const MemberTable& table = c->memberTable();
  EXPECT_EQ("", table.sourceName());
  // Name, type and value as the feature table gives them; singles compared as singles.
  struct Slot {
    std::string member;
    std::string type;
    std::function<std::string()> value;
    std::string expected;
  };
  // Nine significant digits are enough to tell any two different singles apart, so equal texts
  // mean equal values. Widening to double for the print changes nothing.
  const auto single = [](float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return std::string(text);
  };
  std::vector<Slot> expected;
// Adds the three slots of one feature in their published order: number, version text, build text.
// The published name and the accessor come from the same token, so they cannot drift apart. The
// closures refer to c and single, which live until the end of the test.
#define FEATURE_TEXT(VB, VT, BT, minimum, version, build)                                               \
  expected.push_back({#VB, "Single", [&] { return single(c->VB()); }, single(minimum)});               \
  expected.push_back({#VT, "String", [&] { return c->VT(); }, version});                              \
  expected.push_back({#BT, "String", [&] { return c->BT(); }, build});
// The same three slots for the features from COM4 on, whose build is published as a Single in
// spite of the BuildText in its name. The expected build is therefore a number such as 27950.0f.
#define FEATURE_SINGLE(VB, VT, BT, minimum, version, build)                                             \
  expected.push_back({#VB, "Single", [&] { return single(c->VB()); }, single(minimum)});               \
  expected.push_back({#VT, "String", [&] { return c->VT(); }, version});                              \
  expected.push_back({#BT, "Single", [&] { return single(c->BT()); }, single(build)});
  FEATURE_TEXT(SiteInfoCalGasSupportVersionBuild, SiteInfoCalGasSupportVersionText, SiteInfoCalGasSupportBuildText, 1.40045f, "1.40", "45")
  FEATURE_TEXT(AlarmInvertRelaySupportVersionBuild, AlarmInvertRelaySupportVersionText, AlarmInvertRelaySupportBuildText, 1.40048f, "1.40", "48")
  FEATURE_TEXT(IgnoreRunCycleTimeSupportVersionBuild, IgnoreRunCycleTimeSupportVersionText, IgnoreRunCycleTimeSupportBuildText, 1.40048f, "1.40", "48")
  FEATURE_TEXT(IgnoreAnalogOutputSupportVersionBuild, IgnoreAnalogOutputSupportVersionText, IgnoreAnalogOutputSupportBuildText, 2.00001f, "2.00", "01")
  FEATURE_TEXT(IgnoreModbusParamSet1VersionBuild, IgnoreModbusParamSet1VersionText, IgnoreModbusParamSet1SupportBuildText, 2.00001f, "2.00", "01")
  FEATURE_TEXT(IgnoreFTPClientTCPPortVersionBuild, IgnoreFTPClientTCPPortVersionText, IgnoreFTPCLientTCPPortSupportBuildText, 2.00001f, "2.00", "01")
  FEATURE_TEXT(IgnoreMultiLevelCalibrationVersionBuild, IgnoreMultiLevelCalibrationVersionText, IgnoreMultiLevelCalibrationSupportBuildText, 2.10001f, "2.10", "01")
  FEATURE_TEXT(IgnoreGOSTCalibrationVersionBuild, IgnoreGOSTCalibrationVersionText, IgnoreGOSTCalibrationSupportBuildText, 2.2200001f, "2.22", "00001")
  FEATURE_TEXT(IgnoreGOST31369VersionBuild, IgnoreGOST31369VersionText, IgnoreGOST31369SupportBuildText, 2.3100001f, "2.31", "00001")
  expected.push_back({"IgnoreGOST_ARM_Target_VersionBuild", "Single", [&] { return single(c->IgnoreGOST_ARM_Target_VersionBuild()); }, single(3.2f)});
  // 3.0 is where the GOST gates change to the newer line, and the 3.2 in the slot before it is the
  // minimum on that line. Both are published as bare numbers without version or build texts.
  expected.push_back({"InitialArmTargetVersionBuild", "Single", [&] { return single(c->InitialArmTargetVersionBuild()); }, single(3.0f)});
  // The builds agree with the minimums except for EM_MASS_MOL: its number 4.003024 means build
  // 30240, while the published build is 30172. The gate goes by the number, so 30200 is still
  // refused.
  FEATURE_SINGLE(IgnoreCOM4VersionBuild, IgnoreCOM4VersionText, IgnoreCOM4SupportBuildText, 3.302795f, "3.30", 27950.0f)
  FEATURE_SINGLE(IgnoreGPA_ASTM_NET_VersionBuild, IgnoreGPA_ASTM_NET_VersionText, IgnoreGPA_ASTM_NET_SupportBuildText, 3.302795f, "3.30", 27950.0f)
  FEATURE_SINGLE(IgnoreIsolatedFromC6SummationVersionBuild, IgnoreIsolatedFromC6SummationVersionText, IgnoreIsolatedFromC6SummationSupportBuildText, 3.302795f, "3.30", 27950.0f)
  FEATURE_SINGLE(IgnoreGPA_ASTM_VOLUME_FACTOR_VersionBuild, IgnoreGPA_ASTM_VOLUME_FACTOR_VersionText, IgnoreGPA_ASTM_VOLUME_FACTOR_SupportBuildText, 3.302795f, "3.30", 27950.0f)
  FEATURE_SINGLE(IgnoreUSB_VICI_VersionBuild, IgnoreUSB_VICI_VersionText, IgnoreUSB_VICI_SupportBuildText, 3.3329938f, "3.33", 29938.0f)
  expected.push_back({"IgnoreUSB_MainboardRevisionID", "Byte", [&] { return std::to_string(c->IgnoreUSB_MainboardRevisionID()); }, "5"});
  expected.push_back({"IgnoreUSB_MainboardRevisionIDText", "String", [&] { return c->IgnoreUSB_MainboardRevisionIDText(); }, "5"});
  FEATURE_SINGLE(IgnoreLCD_INDEX_VersionBuild, IgnoreLCD_INDEX_VersionText, IgnoreLCD_INDEX_SupportBuildText, 4.0012345f, "4.00", 12345.0f)
  FEATURE_SINGLE(IgnoreMulti_Solutions_VersionBuild, IgnoreMulti_Solutions_VersionText, IgnoreMulti_Solutions_SupportBuildText, 4.003057f, "4.00", 30570.0f)
  FEATURE_SINGLE(IgnoreUSB_Storage_VersionBuild, IgnoreUSB_Storage_VersionText, IgnoreUSB_Storage_SupportBuildText, 4.0030134f, "4.00", 30134.0f)
  FEATURE_SINGLE(IgnoreEM_MASS_MOL_VersionBuild, IgnoreEM_MASS_MOL_VersionText, IgnoreEM_MASS_MOL_SupportBuildText, 4.003024f, "4.00", 30172.0f)
  FEATURE_SINGLE(IgnoreFIELD_CASE_VersionBuild, IgnoreFIELD_CASE_VersionText, IgnoreFIELD_CASE_SupportBuildText, 4.0030405f, "4.00", 30405.0f)
  FEATURE_SINGLE(IgnoreINVERT_SIGNAL_VersionBuild, IgnoreINVERT_SIGNAL_VersionText, IgnoreINVERT_SIGNAL_SupportBuildText, 4.0231f, "4.02", 31000.0f)
  FEATURE_SINGLE(IgnoreC6PLUS_VersionBuild, IgnoreC6PLUS_VersionText, IgnoreC6PLUS_SupportBuildText, 4.0231013f, "4.02", 31013.0f)
  FEATURE_SINGLE(IgnoreGPA_ASTM_MJM3_VersionBuild, IgnoreGPA_ASTM_MJM3_VersionText, IgnoreGPA_ASTM_MJM3_SupportBuildText, 4.0130838f, "4.01", 30838.0f)
  FEATURE_SINGLE(IgnoreISO2016_VersionBuild, IgnoreISO2016_VersionText, IgnoreISO2016_SupportBuildText, 4.03312f, "4.03", 31200.0f)
#undef FEATURE_TEXT
#undef FEATURE_SINGLE
  const auto published = slots(table);
  // Has to be fatal, because the loop below reads both lists with the index of the first.
  ASSERT_EQ(expected.size(), published.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].member + " As " + expected[i].type, published[i]) << "slot " << i;
    EXPECT_EQ(expected[i].expected, expected[i].value()) << expected[i].member;
  }
  // Identifiers run on without gaps, so the last one is the first plus the count less one. With
  // the 73 slots listed above that is the first plus 72.
  EXPECT_EQ(MemberTable::kFirstPropertyId + static_cast<std::int32_t>(expected.size()) - 1,
            table.members().back().dispId);
}

// Compares the full signatures, from member and argument names to types and order, with the ones
// the front publishes. The spelling of a name counts as well, as in CheckVersionFTPCLient.
TEST(CompatibilityMembers, ICompatibilityOffersItsGatesInSlotOrder) {
  auto front = createObject<ICompatibility>();
  const MemberTable& table = front->memberTable();
  EXPECT_EQ("_ICompatibility", table.interfaceName());
  EXPECT_EQ("", table.sourceName());
  const std::vector<std::string> expected = {
      "CheckVersionSupportSiteInfo(PartOfSiteInfo As SiteInfoPart, TypeOfEquation As EquationType) As Boolean",
      "GetMsgVersionSupportSiteInfo(PartOfSiteInfo As SiteInfoPart, LumbrelPartName As String, ParameterName As String) As String",
      "CheckVersionSupportAutomation(PartOfAutomation As AutomationPart, TypeOfEquation As EquationType) As Boolean",
      "GetMsgVersionSupportAutomation(PartOfAutomation As AutomationPart, LumbrelPartName As String, ParameterName As String) As String",
      "CheckVersionSupportApplication(PartOfApplication As ApplicationPart, TypeOfEquation As EquationType) As Boolean",
      "GetMsgVersionSupportApplication(PartOfApplication As ApplicationPart, LumbrelPartName As String, ParameterName As String) As String",
      "CheckVersionSupportModbus(PartOfModbus As ModbusPart, TypeOfEquation As EquationType) As Boolean",
      "GetMsgVersionSupportModbus(PartOfModbus As ModbusPart, LumbrelPartName As String, ParameterName As String) As String",
      "CheckVersionFTPCLient(PartOfFTPClient As FTPCLientPart, TypeOfEquation As EquationType) As Boolean",
      "GetMsgVersionSupportFTPClient(PartOfFTPClient As FTPCLientPart, LumbrelPartName As String, ParameterName As String) As String",
      "CheckVersionMultilevelCalibration(PartOfMultiLevel As MultiLevelPart, TypeOfEquation As EquationType) As Boolean",
      "GetMsgVersionMultilevelCalibration(PartOfMultiLevel As MultiLevelPart, LumbrelPartName As String, ParameterName As String) As String",
      "CheckVersionGOSTCalibration(PartOfGOSTCalibration As GOSTCalibrationPart, TypeOfEquation As EquationType) As Boolean",
      "GetMsgGOSTCalibration(PartOfGOSTCalibration As GOSTCalibrationPart, LumbrelPartName As String, ParameterName As String) As String",
      "CheckVersionGOST31369(PartOfGOST31369 As GOST31369Part, TypeOfEquation As EquationType) As Boolean",
      "GetMsgGOST31369(PartOfGOST31369 As GOST31369Part, LumbrelPartName As String, ParameterName As String) As String",
      "CheckVersionCOM4orUSBSupport(PartOfConfiguration As ConfigurationPart, TypeOfEquation As EquationType) As Boolean",
      "GetVersionCOM4Support(PartOfConfiguration As ConfigurationPart, LumbrelPartName As String, ParameterName As String) As String",
      "CheckVersionGPA_ASTM_NET_Support(TypeOfEquation As EquationType) As Boolean",
      "CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(TypeOfEquation As EquationType) As Boolean",
      "CheckVersionLCD_INDEX_Support(TypeOfEquation As EquationType) As Boolean",
      "CheckVersionMulti_Solutions_Support(TypeOfEquation As EquationType) As Boolean",
      "CheckVersionUSB_Storage_Support(TypeOfEquation As EquationType) As Boolean",
      "CheckEM_MASS_MOL_Support(TypeOfEquation As EquationType) As Boolean",
      "CheckVersionFIELD_CASE_Support(TypeOfEquation As EquationType) As Boolean",
      "CheckVersionINVERT_SIGNAL_Support(TypeOfEquation As EquationType) As Boolean",
      "CheckVersionC6PLUS_Support(TypeOfEquation As EquationType) As Boolean",
      "CheckVersionISO2016_Support(TypeOfEquation As EquationType) As Boolean",
  };
  std::vector<std::string> published;
  for (const auto& m : table.members()) {
    // Each slot has to be a method; a property would also lack the argument list that the text
    // below is built from.
    EXPECT_EQ(MemberTable::Kind::Method, m.kind) << m.name;
    // Rebuilds the signature in the notation of the expected list, with a comma before each
    // argument but the first.
    std::string line = m.name + "(";
    for (std::size_t i = 0; i < m.arguments.size(); ++i)
      line += (i ? ", " : "") + m.arguments[i].name + " As " + m.arguments[i].type;
    published.push_back(line + ") As " + m.type);
  }
  // One comparison of the whole lists covers count, order and text together.
  EXPECT_EQ(expected, published);
}

// Follows the shared object through two users. The first InitModule creates it, the second gets
// the same one, and it goes when as many TerminateModule calls have been made.
TEST(CompatibilityModule, TheSharedObjectLivesWithItsUsers) {
  // The test depends on no other user being left, so objects made by earlier tests must have been
  // released by now.
  EXPECT_EQ(nullptr, Compatibility::GetCompatibility());
  Compatibility::InitModule();
  const auto first = Compatibility::GetCompatibility();
  ASSERT_NE(nullptr, first);
  // A second start must not replace the object, or the first user would go on working with a
  // different one.
  Compatibility::InitModule();
  EXPECT_EQ(first, Compatibility::GetCompatibility());
  Compatibility::TerminateModule();
  // One user remains after the first TerminateModule, so the object has to be the same as before.
  EXPECT_EQ(first, Compatibility::GetCompatibility());
  Compatibility::TerminateModule();
  EXPECT_EQ(nullptr, Compatibility::GetCompatibility());
  // The count ends at exactly 0, so the pairs of calls balance and the next InitModule starts
  // afresh.
  EXPECT_EQ(0, Compatibility::UserCount());
}

}  // namespace
