#pragma once
// Module Compatibility: the firmware feature gates. CCompatibility holds each feature's minimum
// firmware (number, version text, build text); the module compares the configuration's
// CInstrumentInfo.MPUFirmware with a minimum and words the refusal; the front ICompatibility offers
// both to the workbench and the configurator, grouped by the part of the suite that asks.
//
// A firmware number is the version followed by the build's digits as further decimals (4.03 build
// 31200 is 4.03312). The published minimums are single-precision numbers, which cannot tell
// neighbouring builds apart from version 2 on; the checks therefore compare whole numbers: the
// firmware as round(MPUFirmware x 10^7) and each minimum as its decimal x 10^7.
#include "ComObject.h"
#include "InstrumentLinkEnums.h"
#include "MemberTable.h"

#include <cstdint>
#include <string>

namespace Compatibility {

// The features, in CCompatibility's slot order.
enum class Feature {
  SiteInfoCalGas,
  AlarmInvertRelay,
  IgnoreRunCycleTime,
  IgnoreAnalogOutput,
  ModbusParamSet1,
  FTPClientTCPPort,
  MultiLevelCalibration,
  GOSTCalibration,
  GOST31369,
  GOST_ARM_Target,    // minimum of both GOST features on the newer line
  InitialArmTarget,   // first firmware of the newer line
  COM4,
  GPA_ASTM_NET,
  IsolatedFromC6Summation,
  GPA_ASTM_VOLUME_FACTOR,
  USB_VICI,
  LCD_INDEX,
  Multi_Solutions,
  USB_Storage,
  EM_MASS_MOL,
  FIELD_CASE,
  INVERT_SIGNAL,
  C6PLUS,
  GPA_ASTM_MJM3,
  ISO2016,
};

struct FeatureMinimum {
  float number;            // the published single-precision minimum
  std::int64_t scaled;     // the same decimal x 10^7, which the checks compare
  const char* versionText; // "" for the two line markers
  const char* buildText;   // as the message writes it; "" for the two line markers
  bool buildIsSingle;      // the build text member is a Single (newer features) or a String
};
const FeatureMinimum& Minimum(Feature feature);

// The feature a part of the application (ApplicationPart) or of the configuration
// (ConfigurationPart) asks about; false for a part that is not listed.
bool ApplicationPartFeature(std::int32_t part, Feature& feature);
bool ConfigurationPartFeature(std::int32_t part, Feature& feature);

// The configuration's firmware as a whole number (round(MPUFirmware x 10^7)); 0 while no
// configuration is held or the value is not a number.
std::int64_t FirmwareNumber();

}  // namespace Compatibility

// The minimum firmware of every feature; constants only, no record and no events.
class CCompatibility : public ComObject {
 public:
  const MemberTable& memberTable() const override;

#define IL_FEATURE_TEXT_BUILD(F, VersionBuild, VersionText, BuildText)                                  \
  float VersionBuild() const { return Compatibility::Minimum(Compatibility::Feature::F).number; }        \
  std::string VersionText() const { return Compatibility::Minimum(Compatibility::Feature::F).versionText; } \
  std::string BuildText() const { return Compatibility::Minimum(Compatibility::Feature::F).buildText; }
#define IL_FEATURE_SINGLE_BUILD(F, VersionBuild, VersionText, BuildText)                                \
  float VersionBuild() const { return Compatibility::Minimum(Compatibility::Feature::F).number; }        \
  std::string VersionText() const { return Compatibility::Minimum(Compatibility::Feature::F).versionText; } \
  float BuildText() const { return std::stof(Compatibility::Minimum(Compatibility::Feature::F).buildText); }

  IL_FEATURE_TEXT_BUILD(SiteInfoCalGas, SiteInfoCalGasSupportVersionBuild, SiteInfoCalGasSupportVersionText,
                        SiteInfoCalGasSupportBuildText)
  IL_FEATURE_TEXT_BUILD(AlarmInvertRelay, AlarmInvertRelaySupportVersionBuild, AlarmInvertRelaySupportVersionText,
                        AlarmInvertRelaySupportBuildText)
  IL_FEATURE_TEXT_BUILD(IgnoreRunCycleTime, IgnoreRunCycleTimeSupportVersionBuild,
                        IgnoreRunCycleTimeSupportVersionText, IgnoreRunCycleTimeSupportBuildText)
  IL_FEATURE_TEXT_BUILD(IgnoreAnalogOutput, IgnoreAnalogOutputSupportVersionBuild,
                        IgnoreAnalogOutputSupportVersionText, IgnoreAnalogOutputSupportBuildText)
  IL_FEATURE_TEXT_BUILD(ModbusParamSet1, IgnoreModbusParamSet1VersionBuild, IgnoreModbusParamSet1VersionText,
                        IgnoreModbusParamSet1SupportBuildText)
  IL_FEATURE_TEXT_BUILD(FTPClientTCPPort, IgnoreFTPClientTCPPortVersionBuild, IgnoreFTPClientTCPPortVersionText,
                        IgnoreFTPCLientTCPPortSupportBuildText)
  IL_FEATURE_TEXT_BUILD(MultiLevelCalibration, IgnoreMultiLevelCalibrationVersionBuild,
                        IgnoreMultiLevelCalibrationVersionText, IgnoreMultiLevelCalibrationSupportBuildText)
  IL_FEATURE_TEXT_BUILD(GOSTCalibration, IgnoreGOSTCalibrationVersionBuild, IgnoreGOSTCalibrationVersionText,
                        IgnoreGOSTCalibrationSupportBuildText)
  IL_FEATURE_TEXT_BUILD(GOST31369, IgnoreGOST31369VersionBuild, IgnoreGOST31369VersionText,
                        IgnoreGOST31369SupportBuildText)
  float IgnoreGOST_ARM_Target_VersionBuild() const {
    return Compatibility::Minimum(Compatibility::Feature::GOST_ARM_Target).number;
  }
  float InitialArmTargetVersionBuild() const {
    return Compatibility::Minimum(Compatibility::Feature::InitialArmTarget).number;
  }
  IL_FEATURE_SINGLE_BUILD(COM4, IgnoreCOM4VersionBuild, IgnoreCOM4VersionText, IgnoreCOM4SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(GPA_ASTM_NET, IgnoreGPA_ASTM_NET_VersionBuild, IgnoreGPA_ASTM_NET_VersionText,
                          IgnoreGPA_ASTM_NET_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(IsolatedFromC6Summation, IgnoreIsolatedFromC6SummationVersionBuild,
                          IgnoreIsolatedFromC6SummationVersionText, IgnoreIsolatedFromC6SummationSupportBuildText)
  IL_FEATURE_SINGLE_BUILD(GPA_ASTM_VOLUME_FACTOR, IgnoreGPA_ASTM_VOLUME_FACTOR_VersionBuild,
                          IgnoreGPA_ASTM_VOLUME_FACTOR_VersionText, IgnoreGPA_ASTM_VOLUME_FACTOR_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(USB_VICI, IgnoreUSB_VICI_VersionBuild, IgnoreUSB_VICI_VersionText,
                          IgnoreUSB_VICI_SupportBuildText)
  // No check uses the mainboard revision.
  std::uint8_t IgnoreUSB_MainboardRevisionID() const { return 5; }
  std::string IgnoreUSB_MainboardRevisionIDText() const { return "5"; }
  IL_FEATURE_SINGLE_BUILD(LCD_INDEX, IgnoreLCD_INDEX_VersionBuild, IgnoreLCD_INDEX_VersionText,
                          IgnoreLCD_INDEX_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(Multi_Solutions, IgnoreMulti_Solutions_VersionBuild, IgnoreMulti_Solutions_VersionText,
                          IgnoreMulti_Solutions_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(USB_Storage, IgnoreUSB_Storage_VersionBuild, IgnoreUSB_Storage_VersionText,
                          IgnoreUSB_Storage_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(EM_MASS_MOL, IgnoreEM_MASS_MOL_VersionBuild, IgnoreEM_MASS_MOL_VersionText,
                          IgnoreEM_MASS_MOL_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(FIELD_CASE, IgnoreFIELD_CASE_VersionBuild, IgnoreFIELD_CASE_VersionText,
                          IgnoreFIELD_CASE_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(INVERT_SIGNAL, IgnoreINVERT_SIGNAL_VersionBuild, IgnoreINVERT_SIGNAL_VersionText,
                          IgnoreINVERT_SIGNAL_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(C6PLUS, IgnoreC6PLUS_VersionBuild, IgnoreC6PLUS_VersionText, IgnoreC6PLUS_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(GPA_ASTM_MJM3, IgnoreGPA_ASTM_MJM3_VersionBuild, IgnoreGPA_ASTM_MJM3_VersionText,
                          IgnoreGPA_ASTM_MJM3_SupportBuildText)
  IL_FEATURE_SINGLE_BUILD(ISO2016, IgnoreISO2016_VersionBuild, IgnoreISO2016_VersionText,
                          IgnoreISO2016_SupportBuildText)

#undef IL_FEATURE_TEXT_BUILD
#undef IL_FEATURE_SINGLE_BUILD
};

namespace Compatibility {

void InitModule();
void TerminateModule();
int UserCount();

ComRef<CCompatibility> GetCompatibility();

// The checks: True when the firmware reaches the feature's minimum, inverted for etFalseIfValid;
// any other equation type acts as etTrueIfValid. Against the emulator (CAppStatus.EmuMode) multiple
// solutions and USB storage count as unsupported whatever the firmware.
bool Check(Feature feature, EquationType TypeOfEquation);
bool CheckVersionSiteInfoCalGas(EquationType TypeOfEquation);
bool CheckVersionAlarmInvertRelay(EquationType TypeOfEquation);
bool CheckVersionIgnoreRunCycleTime(EquationType TypeOfEquation);
bool CheckVersionIgnoreAnalogOutput(EquationType TypeOfEquation);
bool CheckVersionModbusParamSet1(EquationType TypeOfEquation);
bool CheckVersionFTPClientTCPPort(EquationType TypeOfEquation);
bool CheckVersionMultiLevelCalibration(EquationType TypeOfEquation);
// Two lines: below 3.0 the feature's own minimum, from 3.0 on 3.2.
bool CheckVersionGOSTCalibration(EquationType TypeOfEquation);
bool CheckVersionGOST31369(EquationType TypeOfEquation);
bool CheckVersionCOM4(EquationType TypeOfEquation);
bool CheckVersionGPA_ASTM_NET(EquationType TypeOfEquation);
bool CheckVersionIsolatedFromC6Summation(EquationType TypeOfEquation);
bool CheckVersionGPA_ASTM_VOLUME_FACTOR(EquationType TypeOfEquation);
bool CheckVersionUSB_VICI(EquationType TypeOfEquation);
bool CheckVersionLCD_INDEX(EquationType TypeOfEquation);
bool CheckVersionMulti_Solutions(EquationType TypeOfEquation);
bool CheckVersionUSB_Storage(EquationType TypeOfEquation);
bool CheckVersionEM_MASS_MOL(EquationType TypeOfEquation);
bool CheckVersionFIELD_CASE(EquationType TypeOfEquation);
bool CheckVersionINVERT_SIGNAL(EquationType TypeOfEquation);
bool CheckVersionC6PLUS(EquationType TypeOfEquation);
bool CheckVersionGPA_ASTM_MJM3(EquationType TypeOfEquation);
bool CheckVersionISO2016(EquationType TypeOfEquation);

// The refusal: "<ParameterName> of <LumbrelPartName> is only avialable in combination with an
// instrument equiped with Firmware <version> build <build> or higher." A ParameterName whose first
// colon is its last character loses that colon, here and in the caller's variable.
std::string Message(Feature feature, const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgSiteInfoCalGas(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgIgnoreRunCycleTime(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgAlarmInvertRelay(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgIgnoreAnalogOutput(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgModbusParamSet1(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgFTPClientTCPPort(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgMultiLevelCalibration(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgGOSTCalibration(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgGOST31369(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgCOM4(const std::string& LumbrelPartName, std::string& ParameterName);
std::string GetMsgIsolatedFromC6Summation(const std::string& LumbrelPartName, std::string& ParameterName);

}  // namespace Compatibility

// The gates as the workbench and the configurator ask them. A part value that the member does not
// list gives False (checks) or "" (messages), whatever the equation type.
class ICompatibility : public ComObject {
 public:
  const MemberTable& memberTable() const override;

  bool CheckVersionSupportSiteInfo(SiteInfoPart PartOfSiteInfo, EquationType TypeOfEquation);
  std::string GetMsgVersionSupportSiteInfo(SiteInfoPart PartOfSiteInfo, const std::string& LumbrelPartName,
                                           std::string& ParameterName);
  bool CheckVersionSupportAutomation(AutomationPart PartOfAutomation, EquationType TypeOfEquation);
  std::string GetMsgVersionSupportAutomation(AutomationPart PartOfAutomation, const std::string& LumbrelPartName,
                                             std::string& ParameterName);
  bool CheckVersionSupportApplication(ApplicationPart PartOfApplication, EquationType TypeOfEquation);
  std::string GetMsgVersionSupportApplication(ApplicationPart PartOfApplication, const std::string& LumbrelPartName,
                                              std::string& ParameterName);
  bool CheckVersionSupportModbus(ModbusPart PartOfModbus, EquationType TypeOfEquation);
  std::string GetMsgVersionSupportModbus(ModbusPart PartOfModbus, const std::string& LumbrelPartName,
                                         std::string& ParameterName);
  bool CheckVersionFTPCLient(FTPCLientPart PartOfFTPClient, EquationType TypeOfEquation);
  std::string GetMsgVersionSupportFTPClient(FTPCLientPart PartOfFTPClient, const std::string& LumbrelPartName,
                                            std::string& ParameterName);
  bool CheckVersionMultilevelCalibration(MultiLevelPart PartOfMultiLevel, EquationType TypeOfEquation);
  std::string GetMsgVersionMultilevelCalibration(MultiLevelPart PartOfMultiLevel, const std::string& LumbrelPartName,
                                                 std::string& ParameterName);
  bool CheckVersionGOSTCalibration(GOSTCalibrationPart PartOfGOSTCalibration, EquationType TypeOfEquation);
  std::string GetMsgGOSTCalibration(GOSTCalibrationPart PartOfGOSTCalibration, const std::string& LumbrelPartName,
                                    std::string& ParameterName);
  bool CheckVersionGOST31369(GOST31369Part PartOfGOST31369, EquationType TypeOfEquation);
  std::string GetMsgGOST31369(GOST31369Part PartOfGOST31369, const std::string& LumbrelPartName,
                              std::string& ParameterName);
  bool CheckVersionCOM4orUSBSupport(ConfigurationPart PartOfConfiguration, EquationType TypeOfEquation);
  std::string GetVersionCOM4Support(ConfigurationPart PartOfConfiguration, const std::string& LumbrelPartName,
                                    std::string& ParameterName);
  bool CheckVersionGPA_ASTM_NET_Support(EquationType TypeOfEquation);
  bool CheckVersionGPA_ASTM_VOLUME_FACTOR_Support(EquationType TypeOfEquation);
  bool CheckVersionLCD_INDEX_Support(EquationType TypeOfEquation);
  bool CheckVersionMulti_Solutions_Support(EquationType TypeOfEquation);
  bool CheckVersionUSB_Storage_Support(EquationType TypeOfEquation);
  bool CheckEM_MASS_MOL_Support(EquationType TypeOfEquation);
  bool CheckVersionFIELD_CASE_Support(EquationType TypeOfEquation);
  bool CheckVersionINVERT_SIGNAL_Support(EquationType TypeOfEquation);
  bool CheckVersionC6PLUS_Support(EquationType TypeOfEquation);
  bool CheckVersionISO2016_Support(EquationType TypeOfEquation);
};
