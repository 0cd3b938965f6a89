/*
 * Decides which instrument features the connected firmware supports and builds the text shown when
 * one needs newer firmware. The firmware version is read from the configuration on each query,
 * scaled to a whole number and compared with the feature's row in one table of minimums; a few
 * features follow a rule of their own in Check. The result is then passed on or inverted,
 * depending on the equation type the caller gives. ICompatibility sits on top: most of its methods
 * first turn a part value into a feature, and a part that selects none gives false or an empty
 * text without reaching the firmware test. The two memberTable functions describe both classes by
 * name and type, and a small per-thread module state hands out the CCompatibility object.
 */
#include "Compatibility.h"

#include "CAppStatus.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "SharedModule.h"

#include <cmath>
#include <limits>

namespace Compatibility {

namespace {

using State = SharedModule<CCompatibility>;
// Each thread has its own State, built on that thread's first call here. Init, Terminate, Users
// and Get therefore act on the calling thread's instance, and a count raised on one thread is not
// seen on another.
State& state() {
  thread_local State s("Compatibility");
  return s;
}

// In Feature order. The number is the published single; `scaled` the same decimal x 10^7.
constexpr FeatureMinimum kMinimums[] = {
    {1.40045f, 14004500, "1.40", "45", false},          // SiteInfoCalGas
    {1.40048f, 14004800, "1.40", "48", false},          // AlarmInvertRelay
    {1.40048f, 14004800, "1.40", "48", false},          // IgnoreRunCycleTime
    {2.00001f, 20000100, "2.00", "01", false},          // IgnoreAnalogOutput
    {2.00001f, 20000100, "2.00", "01", false},          // ModbusParamSet1
    {2.00001f, 20000100, "2.00", "01", false},          // FTPClientTCPPort
    {2.10001f, 21000100, "2.10", "01", false},          // MultiLevelCalibration
    {2.2200001f, 22200001, "2.22", "00001", false},     // GOSTCalibration
    {2.3100001f, 23100001, "2.31", "00001", false},     // GOST31369
    {3.2f, 32000000, "", "", false},                    // GOST_ARM_Target
    {3.0f, 30000000, "", "", false},                    // InitialArmTarget
    {3.302795f, 33027950, "3.30", "27950", true},       // COM4
    {3.302795f, 33027950, "3.30", "27950", true},       // GPA_ASTM_NET
    {3.302795f, 33027950, "3.30", "27950", true},       // IsolatedFromC6Summation
    {3.302795f, 33027950, "3.30", "27950", true},       // GPA_ASTM_VOLUME_FACTOR
    {3.3329938f, 33329938, "3.33", "29938", true},      // USB_VICI
    {4.0012345f, 40012345, "4.00", "12345", true},      // LCD_INDEX
    {4.003057f, 40030570, "4.00", "30570", true},       // Multi_Solutions
    {4.0030134f, 40030134, "4.00", "30134", true},      // USB_Storage
    // The number (build 30240) decides; the text names build 30172.
    {4.003024f, 40030240, "4.00", "30172", true},       // EM_MASS_MOL
    {4.0030405f, 40030405, "4.00", "30405", true},      // FIELD_CASE
    {4.0231f, 40231000, "4.02", "31000", true},         // INVERT_SIGNAL
    {4.0231013f, 40231013, "4.02", "31013", true},      // C6PLUS
    {4.0130838f, 40130838, "4.01", "30838", true},      // GPA_ASTM_MJM3
    {4.03312f, 40331200, "4.03", "31200", true},        // ISO2016
};
// Checks the number of rows, not their order: two swapped rows would still compile and give each
// feature the other's minimum. A feature appended after ISO2016 needs its own row and its name in
// this assertion.
static_assert(sizeof kMinimums / sizeof kMinimums[0] == static_cast<std::size_t>(Feature::ISO2016) + 1,
              "one minimum per feature");

// Only etFalseIfValid inverts; any other equation type returns the support flag unchanged. A
// supported feature thus gives false with etFalseIfValid, and an unsupported one gives true.
bool apply(bool supported, EquationType TypeOfEquation) {
  return TypeOfEquation == etFalseIfValid ? !supported : supported;
}

// The minimum itself counts as supported. For SiteInfoCalGas 14004500 passes and 14004499 fails.
// Comparing whole numbers avoids the tiny differences that a decimal such as 1.40045 has once
// stored as floating point.
bool reaches(Feature feature) { return FirmwareNumber() >= Minimum(feature).scaled; }

// The configurator's root holds no CAppStatus: it never runs against the emulator.
bool againstEmulator() {
  const auto status = MainServer::GetAppStatus();
  // With no status the answer is false, so Multi_Solutions and USB_Storage then depend on the
  // firmware number alone.
  return status && status->EmuMode();
}

}  // namespace

// The enumerator is used directly as the index, with no range check, so the argument must be a
// declared Feature. The reference points into a constant table and stays valid for the whole run.
const FeatureMinimum& Minimum(Feature feature) { return kMinimums[static_cast<std::size_t>(feature)]; }

std::int64_t FirmwareNumber() {
  const auto config = Osprey::GetConfig();
  // Zero lies below every minimum in the table, so without a configuration each feature counts as
  // unsupported, and Check answers true for etFalseIfValid.
  if (!config) return 0;
  // Rounding matters because the product can land just under the intended whole number. Plain
  // conversion would cut it down by one and fail a firmware that sits exactly on its minimum.
  const double scaled = std::round(config->InstrInfo()->MPUFirmware() * 1e7);
  // NaN fails every comparison, so it would slip past both limit tests below and reach a
  // conversion that is undefined for it. It is treated like a missing configuration.
  if (std::isnan(scaled)) return 0;
  // Far beyond any firmware; kept in range so the conversion is defined.
  constexpr double kLimit = 1e18;
  // The limit fits in 64 bits, whose maximum is about 9.2 x 10^18. Infinities are caught here and
  // on the next line too.
  if (scaled >= kLimit) return static_cast<std::int64_t>(kLimit);
  if (scaled <= -kLimit) return -static_cast<std::int64_t>(kLimit);
  return static_cast<std::int64_t>(scaled);
}

// Writes the feature only when it returns true. For an unlisted part the caller's variable keeps
// its old value, so the result must be tested before the feature is used.
bool ApplicationPartFeature(std::int32_t part, Feature& feature) {
  switch (part) {
    case appInvertRelay: feature = Feature::AlarmInvertRelay; return true;
    case appIgnoreZeroConc: feature = Feature::IgnoreAnalogOutput; return true;
    case appIgnorePeakInC6PLUSsumm: feature = Feature::IsolatedFromC6Summation; return true;
    default: return false;
  }
}

// Same contract as ApplicationPartFeature: false means that the feature argument was left
// untouched.
bool ConfigurationPartFeature(std::int32_t part, Feature& feature) {
  switch (part) {
    case cfgLongAddCOM4: feature = Feature::COM4; return true;
    case cfgLongAddUSBSupport: feature = Feature::USB_VICI; return true;
    default: return false;
  }
}

void InitModule() { state().Init(); }
void TerminateModule() { state().Terminate(); }
int UserCount() { return state().Users(); }

ComRef<CCompatibility> GetCompatibility() { return state().Get<0>(); }

// Tests one feature and then applies the equation type. With firmware 4.004, scaled to 40040000,
// LCD_INDEX needs 40012345 and is supported, so the answer is true, or false with etFalseIfValid.
bool Check(Feature feature, EquationType TypeOfEquation) {
  bool supported;
  switch (feature) {
    case Feature::GOSTCalibration:
    case Feature::GOST31369:
      // Support here does not simply grow with the version. Below 3.0 the feature's own minimum
      // decides; from 3.0 on, 3.2 is needed. For GOSTCalibration, 2.5 (25000000) passes 22200001,
      // 3.1 (31000000) fails 32000000, and 3.2 passes again.
      supported = FirmwareNumber() < Minimum(Feature::InitialArmTarget).scaled ? reaches(feature)
                                                                               : reaches(Feature::GOST_ARM_Target);
      break;
    case Feature::Multi_Solutions:
    case Feature::USB_Storage:
      // In emulator mode these two are refused whatever the firmware number says. The refusal
      // comes before the equation type is applied, so etFalseIfValid then gives true.
      supported = !againstEmulator() && reaches(feature);
      break;
    case Feature::GPA_ASTM_VOLUME_FACTOR:
      // Decided by the GPA_ASTM_NET row. Both rows hold 33027950, but a change to this feature's
      // own row would alter what Minimum and Message report and not this test.
      supported = reaches(Feature::GPA_ASTM_NET);
      break;
    default:
      supported = reaches(feature);
      break;
  }
  return apply(supported, TypeOfEquation);
}

// Shorthands that fix the feature, one for each except GOST_ARM_Target and InitialArmTarget, which
// serve as thresholds in the GOST rule of Check. Special rules belong in Check, so that these and
// the ICompatibility methods keep giving the same answer.
bool CheckVersionSiteInfoCalGas(EquationType t) { return Check(Feature::SiteInfoCalGas, t); }
bool CheckVersionAlarmInvertRelay(EquationType t) { return Check(Feature::AlarmInvertRelay, t); }
bool CheckVersionIgnoreRunCycleTime(EquationType t) { return Check(Feature::IgnoreRunCycleTime, t); }
bool CheckVersionIgnoreAnalogOutput(EquationType t) { return Check(Feature::IgnoreAnalogOutput, t); }
bool CheckVersionModbusParamSet1(EquationType t) { return Check(Feature::ModbusParamSet1, t); }
bool CheckVersionFTPClientTCPPort(EquationType t) { return Check(Feature::FTPClientTCPPort, t); }
bool CheckVersionMultiLevelCalibration(EquationType t) { return Check(Feature::MultiLevelCalibration, t); }
bool CheckVersionGOSTCalibration(EquationType t) { return Check(Feature::GOSTCalibration, t); }
bool CheckVersionGOST31369(EquationType t) { return Check(Feature::GOST31369, t); }
bool CheckVersionCOM4(EquationType t) { return Check(Feature::COM4, t); }
bool CheckVersionGPA_ASTM_NET(EquationType t) { return Check(Feature::GPA_ASTM_NET, t); }
bool CheckVersionIsolatedFromC6Summation(EquationType t) { return Check(Feature::IsolatedFromC6Summation, t); }
bool CheckVersionGPA_ASTM_VOLUME_FACTOR(EquationType t) { return Check(Feature::GPA_ASTM_VOLUME_FACTOR, t); }
bool CheckVersionUSB_VICI(EquationType t) { return Check(Feature::USB_VICI, t); }
bool CheckVersionLCD_INDEX(EquationType t) { return Check(Feature::LCD_INDEX, t); }
bool CheckVersionMulti_Solutions(EquationType t) { return Check(Feature::Multi_Solutions, t); }
bool CheckVersionUSB_Storage(EquationType t) { return Check(Feature::USB_Storage, t); }
bool CheckVersionEM_MASS_MOL(EquationType t) { return Check(Feature::EM_MASS_MOL, t); }
bool CheckVersionFIELD_CASE(EquationType t) { return Check(Feature::FIELD_CASE, t); }
bool CheckVersionINVERT_SIGNAL(EquationType t) { return Check(Feature::INVERT_SIGNAL, t); }
bool CheckVersionC6PLUS(EquationType t) { return Check(Feature::C6PLUS, t); }
bool CheckVersionGPA_ASTM_MJM3(EquationType t) { return Check(Feature::GPA_ASTM_MJM3, t); }
bool CheckVersionISO2016(EquationType t) { return Check(Feature::ISO2016, t); }

// Builds the text from the feature's table row without testing the firmware; the caller decides
// whether it applies. ParameterName is changed in place, so the caller's own string loses its
// closing colon as well.
std::string Message(Feature feature, const std::string& LumbrelPartName, std::string& ParameterName) {
  const std::size_t colon = ParameterName.find(':');
  // Only the first colon is looked at, and it goes only if it is the last character. "Offset:"
  // becomes "Offset", while "A:B" and "A:B:" stay as they are. An empty name has no colon and
  // passes through.
  if (colon != std::string::npos && colon + 1 == ParameterName.size()) ParameterName.erase(colon);
  // The version and build texts are separate strings, not derived from the scaled number, so
  // changing a minimum means changing its texts by hand.
  const FeatureMinimum& m = Minimum(feature);
  return ParameterName + " of " + LumbrelPartName +
         " is only avialable in combination with an instrument equiped with Firmware " + m.versionText + " build " +
         m.buildText + " or higher.";
}

// These pass the parameter name on by reference, so the removal of a closing colon in Message
// reaches their callers too.
std::string GetMsgSiteInfoCalGas(const std::string& l, std::string& p) { return Message(Feature::SiteInfoCalGas, l, p); }
std::string GetMsgIgnoreRunCycleTime(const std::string& l, std::string& p) {
  return Message(Feature::IgnoreRunCycleTime, l, p);
}
std::string GetMsgAlarmInvertRelay(const std::string& l, std::string& p) {
  return Message(Feature::AlarmInvertRelay, l, p);
}
std::string GetMsgIgnoreAnalogOutput(const std::string& l, std::string& p) {
  return Message(Feature::IgnoreAnalogOutput, l, p);
}
std::string GetMsgModbusParamSet1(const std::string& l, std::string& p) { return Message(Feature::ModbusParamSet1, l, p); }
std::string GetMsgFTPClientTCPPort(const std::string& l, std::string& p) {
  return Message(Feature::FTPClientTCPPort, l, p);
}
std::string GetMsgMultiLevelCalibration(const std::string& l, std::string& p) {
  return Message(Feature::MultiLevelCalibration, l, p);
}
std::string GetMsgGOSTCalibration(const std::string& l, std::string& p) { return Message(Feature::GOSTCalibration, l, p); }
std::string GetMsgGOST31369(const std::string& l, std::string& p) { return Message(Feature::GOST31369, l, p); }
std::string GetMsgCOM4(const std::string& l, std::string& p) { return Message(Feature::COM4, l, p); }
std::string GetMsgIsolatedFromC6Summation(const std::string& l, std::string& p) {
  return Message(Feature::IsolatedFromC6Summation, l, p);
}

}  // namespace Compatibility

// ---- CCompatibility

const MemberTable& CCompatibility::memberTable() const {
  using Access = MemberTable::Access;
  // Built once, on the first call, by a lambda that runs at once; the language makes this
  // initialisation safe when threads arrive together. Later calls return the same table.
  static const MemberTable table = [] {
    MemberTable t("CCompatibility");
    // Registers the three read-only properties of one feature. The type of the build property
    // varies: "String" for the features up to GOST31369, "Single" from COM4 on, which are also the
    // rows whose last column in kMinimums is true. The lambda holds t by reference and is used
    // only while t is being filled.
    const auto feature = [&t](const char* versionBuild, const char* versionText, const char* buildText,
                              const char* buildType) {
      t.property(versionBuild, "Single", Access::GetOnly);
      t.property(versionText, "String", Access::GetOnly);
      t.property(buildText, buildType, Access::GetOnly);
    };
    feature("SiteInfoCalGasSupportVersionBuild", "SiteInfoCalGasSupportVersionText", "SiteInfoCalGasSupportBuildText",
            "String");
    feature("AlarmInvertRelaySupportVersionBuild", "AlarmInvertRelaySupportVersionText",
            "AlarmInvertRelaySupportBuildText", "String");
    feature("IgnoreRunCycleTimeSupportVersionBuild", "IgnoreRunCycleTimeSupportVersionText",
            "IgnoreRunCycleTimeSupportBuildText", "String");
    feature("IgnoreAnalogOutputSupportVersionBuild", "IgnoreAnalogOutputSupportVersionText",
            "IgnoreAnalogOutputSupportBuildText", "String");
    feature("IgnoreModbusParamSet1VersionBuild", "IgnoreModbusParamSet1VersionText",
            "IgnoreModbusParamSet1SupportBuildText", "String");
    feature("IgnoreFTPClientTCPPortVersionBuild", "IgnoreFTPClientTCPPortVersionText",
            "IgnoreFTPCLientTCPPortSupportBuildText", "String");
    feature("IgnoreMultiLevelCalibrationVersionBuild", "IgnoreMultiLevelCalibrationVersionText",
            "IgnoreMultiLevelCalibrationSupportBuildText", "String");
    feature("IgnoreGOSTCalibrationVersionBuild", "IgnoreGOSTCalibrationVersionText",
            "IgnoreGOSTCalibrationSupportBuildText", "String");
    feature("IgnoreGOST31369VersionBuild", "IgnoreGOST31369VersionText", "IgnoreGOST31369SupportBuildText", "String");
    // These two register a number only; their rows in kMinimums have empty texts.
    t.property("IgnoreGOST_ARM_Target_VersionBuild", "Single", Access::GetOnly);
    t.property("InitialArmTargetVersionBuild", "Single", Access::GetOnly);
    feature("IgnoreCOM4VersionBuild", "IgnoreCOM4VersionText", "IgnoreCOM4SupportBuildText", "Single");
    feature("IgnoreGPA_ASTM_NET_VersionBuild", "IgnoreGPA_ASTM_NET_VersionText", "IgnoreGPA_ASTM_NET_SupportBuildText",
            "Single");
    feature("IgnoreIsolatedFromC6SummationVersionBuild", "IgnoreIsolatedFromC6SummationVersionText",
            "IgnoreIsolatedFromC6SummationSupportBuildText", "Single");
    feature("IgnoreGPA_ASTM_VOLUME_FACTOR_VersionBuild", "IgnoreGPA_ASTM_VOLUME_FACTOR_VersionText",
            "IgnoreGPA_ASTM_VOLUME_FACTOR_SupportBuildText", "Single");
    feature("IgnoreUSB_VICI_VersionBuild", "IgnoreUSB_VICI_VersionText", "IgnoreUSB_VICI_SupportBuildText", "Single");
    // This pair has no row in kMinimums and is a Byte with its text, so it does not go through the
    // three-property helper.
    t.property("IgnoreUSB_MainboardRevisionID", "Byte", Access::GetOnly);
    t.property("IgnoreUSB_MainboardRevisionIDText", "String", Access::GetOnly);
    feature("IgnoreLCD_INDEX_VersionBuild", "IgnoreLCD_INDEX_VersionText", "IgnoreLCD_INDEX_SupportBuildText",
            "Single");
    feature("IgnoreMulti_Solutions_VersionBuild", "IgnoreMulti_Solutions_VersionText",
            "IgnoreMulti_Solutions_SupportBuildText", "Single");
    feature("IgnoreUSB_Storage_VersionBuild", "IgnoreUSB_Storage_VersionText", "IgnoreUSB_Storage_SupportBuildText",
            "Single");
    feature("IgnoreEM_MASS_MOL_VersionBuild", "IgnoreEM_MASS_MOL_VersionText", "IgnoreEM_MASS_MOL_SupportBuildText",
            "Single");
    feature("IgnoreFIELD_CASE_VersionBuild", "IgnoreFIELD_CASE_VersionText", "IgnoreFIELD_CASE_SupportBuildText",
            "Single");
    feature("IgnoreINVERT_SIGNAL_VersionBuild", "IgnoreINVERT_SIGNAL_VersionText",
            "IgnoreINVERT_SIGNAL_SupportBuildText", "Single");
    feature("IgnoreC6PLUS_VersionBuild", "IgnoreC6PLUS_VersionText", "IgnoreC6PLUS_SupportBuildText", "Single");
    feature("IgnoreGPA_ASTM_MJM3_VersionBuild", "IgnoreGPA_ASTM_MJM3_VersionText",
            "IgnoreGPA_ASTM_MJM3_SupportBuildText", "Single");
    feature("IgnoreISO2016_VersionBuild", "IgnoreISO2016_VersionText", "IgnoreISO2016_SupportBuildText", "Single");
    return t;
  }();
  return table;
}

// ---- ICompatibility

namespace {

using Compatibility::Feature;

// The feature a part value selects, or none.
struct PartChoice {
  // When this is false, the feature beside it is a filler and must not be used.
  bool listed;
  Feature feature;
};
// The struct needs some feature value, and SiteInfoCalGas merely fills the place. checkPart and
// messagePart test the flag first and never act on it.
constexpr PartChoice kUnlisted{false, Feature::SiteInfoCalGas};

// For part types with a single choice: the value 1 selects the given feature, and anything else,
// such as 0, 2 or a negative number, selects none.
PartChoice only(std::int32_t part, Feature feature) { return part == 1 ? PartChoice{true, feature} : kUnlisted; }

// Starts from kUnlisted so that the feature has a defined value even when ApplicationPartFeature
// leaves it untouched.
PartChoice applicationPart(std::int32_t part) {
  PartChoice choice = kUnlisted;
  choice.listed = Compatibility::ApplicationPartFeature(part, choice.feature);
  return choice;
}

// Works like applicationPart, with the configuration parts; both COM4 and USB_VICI can come out of
// it.
PartChoice configurationPart(std::int32_t part) {
  PartChoice choice = kUnlisted;
  choice.listed = Compatibility::ConfigurationPartFeature(part, choice.feature);
  return choice;
}

// An unlisted part gives false for every equation type, because Check and its inversion are
// skipped. With etFalseIfValid, a listed but unsupported part gives true while an unlisted one
// still gives false.
bool checkPart(PartChoice choice, EquationType t) { return choice.listed && Compatibility::Check(choice.feature, t); }

// For an unlisted part the text is empty and p is left alone, closing colon included.
std::string messagePart(PartChoice choice, const std::string& l, std::string& p) {
  return choice.listed ? Compatibility::Message(choice.feature, l, p) : std::string();
}

}  // namespace

const MemberTable& ICompatibility::memberTable() const {
  static const MemberTable table = [] {
    MemberTable t("ICompatibility");
    // Registers a check and its message as a pair sharing the same part parameter, so both entries
    // name and type it alike.
    const auto grouped = [&t](const char* check, const char* message, const char* partName, const char* partType) {
      t.method(check, "Boolean", {{partName, partType}, {"TypeOfEquation", "EquationType"}});
      t.method(message, "String",
               {{partName, partType}, {"LumbrelPartName", "String"}, {"ParameterName", "String"}});
    };
    grouped("CheckVersionSupportSiteInfo", "GetMsgVersionSupportSiteInfo", "PartOfSiteInfo", "SiteInfoPart");
    grouped("CheckVersionSupportAutomation", "GetMsgVersionSupportAutomation", "PartOfAutomation", "AutomationPart");
    grouped("CheckVersionSupportApplication", "GetMsgVersionSupportApplication", "PartOfApplication",
            "ApplicationPart");
    grouped("CheckVersionSupportModbus", "GetMsgVersionSupportModbus", "PartOfModbus", "ModbusPart");
    grouped("CheckVersionFTPCLient", "GetMsgVersionSupportFTPClient", "PartOfFTPClient", "FTPCLientPart");
    grouped("CheckVersionMultilevelCalibration", "GetMsgVersionMultilevelCalibration", "PartOfMultiLevel",
            "MultiLevelPart");
    grouped("CheckVersionGOSTCalibration", "GetMsgGOSTCalibration", "PartOfGOSTCalibration", "GOSTCalibrationPart");
    grouped("CheckVersionGOST31369", "GetMsgGOST31369", "PartOfGOST31369", "GOST31369Part");
    grouped("CheckVersionCOM4orUSBSupport", "GetVersionCOM4Support", "PartOfConfiguration", "ConfigurationPart");
    // These checks take no part, only the equation type, and have no message method beside them.
    for (const char* check :
         {"CheckVersionGPA_ASTM_NET_Support", "CheckVersionGPA_ASTM_VOLUME_FACTOR_Support",
          "CheckVersionLCD_INDEX_Support", "CheckVersionMulti_Solutions_Support", "CheckVersionUSB_Storage_Support",
          "CheckEM_MASS_MOL_Support", "CheckVersionFIELD_CASE_Support", "CheckVersionINVERT_SIGNAL_Support",
          "CheckVersionC6PLUS_Support", "CheckVersionISO2016_Support"})
      t.method(check, "Boolean", {{"TypeOfEquation", "EquationType"}});
    return t;
  }();
  return table;
}

// The methods from here on that take a part follow one pattern: the check and its message build
// the PartChoice from the same part value, then pass it to checkPart or messagePart. A part enum
// converts to a plain integer on the way, so an unexpected value ends up as unlisted rather than
// as an error.
bool ICompatibility::CheckVersionSupportSiteInfo(SiteInfoPart part, EquationType t) {
  return checkPart(only(part, Feature::SiteInfoCalGas), t);
}
std::string ICompatibility::GetMsgVersionSupportSiteInfo(SiteInfoPart part, const std::string& l, std::string& p) {
  return messagePart(only(part, Feature::SiteInfoCalGas), l, p);
}
bool ICompatibility::CheckVersionSupportAutomation(AutomationPart part, EquationType t) {
  return checkPart(only(part, Feature::IgnoreRunCycleTime), t);
}
std::string ICompatibility::GetMsgVersionSupportAutomation(AutomationPart part, const std::string& l,
                                                           std::string& p) {
  return messagePart(only(part, Feature::IgnoreRunCycleTime), l, p);
}
// Application parts can select one of three features, so this goes through applicationPart instead
// of only. The message method uses the same mapping, which keeps both on the same feature.
bool ICompatibility::CheckVersionSupportApplication(ApplicationPart part, EquationType t) {
  return checkPart(applicationPart(part), t);
}
std::string ICompatibility::GetMsgVersionSupportApplication(ApplicationPart part, const std::string& l,
                                                            std::string& p) {
  return messagePart(applicationPart(part), l, p);
}
bool ICompatibility::CheckVersionSupportModbus(ModbusPart part, EquationType t) {
  return checkPart(only(part, Feature::ModbusParamSet1), t);
}
std::string ICompatibility::GetMsgVersionSupportModbus(ModbusPart part, const std::string& l, std::string& p) {
  return messagePart(only(part, Feature::ModbusParamSet1), l, p);
}
bool ICompatibility::CheckVersionFTPCLient(FTPCLientPart part, EquationType t) {
  return checkPart(only(part, Feature::FTPClientTCPPort), t);
}
std::string ICompatibility::GetMsgVersionSupportFTPClient(FTPCLientPart part, const std::string& l, std::string& p) {
  return messagePart(only(part, Feature::FTPClientTCPPort), l, p);
}
bool ICompatibility::CheckVersionMultilevelCalibration(MultiLevelPart part, EquationType t) {
  return checkPart(only(part, Feature::MultiLevelCalibration), t);
}
std::string ICompatibility::GetMsgVersionMultilevelCalibration(MultiLevelPart part, const std::string& l,
                                                               std::string& p) {
  return messagePart(only(part, Feature::MultiLevelCalibration), l, p);
}
bool ICompatibility::CheckVersionGOSTCalibration(GOSTCalibrationPart part, EquationType t) {
  return checkPart(only(part, Feature::GOSTCalibration), t);
}
std::string ICompatibility::GetMsgGOSTCalibration(GOSTCalibrationPart part, const std::string& l, std::string& p) {
  return messagePart(only(part, Feature::GOSTCalibration), l, p);
}
bool ICompatibility::CheckVersionGOST31369(GOST31369Part part, EquationType t) {
  return checkPart(only(part, Feature::GOST31369), t);
}
std::string ICompatibility::GetMsgGOST31369(GOST31369Part part, const std::string& l, std::string& p) {
  return messagePart(only(part, Feature::GOST31369), l, p);
}
// Accepts both the COM4 and the USB part, each tested against its own minimum: 33027950 for COM4
// and 33329938 for USB_VICI. Firmware 3.31 (33100000) therefore passes the first and fails the
// second.
bool ICompatibility::CheckVersionCOM4orUSBSupport(ConfigurationPart part, EquationType t) {
  return checkPart(configurationPart(part), t);
}
// Only COM4 has a message.
std::string ICompatibility::GetVersionCOM4Support(ConfigurationPart part, const std::string& l, std::string& p) {
  // Compares the part with 1 instead of using configurationPart, so any other part gives an empty
  // text and leaves p unchanged, even if the check above lists it.
  return messagePart(only(part, Feature::COM4), l, p);
}
// The remaining checks have no part and so no unlisted case: the equation type always takes
// effect, and etFalseIfValid gives true whenever the feature is unsupported.
bool ICompatibility::CheckVersionGPA_ASTM_NET_Support(EquationType t) {
  return Compatibility::CheckVersionGPA_ASTM_NET(t);
}
bool ICompatibility::CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(EquationType t) {
  return Compatibility::CheckVersionGPA_ASTM_VOLUME_FACTOR(t);
}
bool ICompatibility::CheckVersionLCD_INDEX_Support(EquationType t) { return Compatibility::CheckVersionLCD_INDEX(t); }
// Besides the firmware number this depends on emulator mode, as does the USB_Storage check below.
bool ICompatibility::CheckVersionMulti_Solutions_Support(EquationType t) {
  return Compatibility::CheckVersionMulti_Solutions(t);
}
bool ICompatibility::CheckVersionUSB_Storage_Support(EquationType t) {
  return Compatibility::CheckVersionUSB_Storage(t);
}
bool ICompatibility::CheckEM_MASS_MOL_Support(EquationType t) { return Compatibility::CheckVersionEM_MASS_MOL(t); }
bool ICompatibility::CheckVersionFIELD_CASE_Support(EquationType t) {
  return Compatibility::CheckVersionFIELD_CASE(t);
}
bool ICompatibility::CheckVersionINVERT_SIGNAL_Support(EquationType t) {
  return Compatibility::CheckVersionINVERT_SIGNAL(t);
}
bool ICompatibility::CheckVersionC6PLUS_Support(EquationType t) { return Compatibility::CheckVersionC6PLUS(t); }
bool ICompatibility::CheckVersionISO2016_Support(EquationType t) { return Compatibility::CheckVersionISO2016(t); }
