// The published enumerations: values typed from the tables, against the generated header.
#include "InstrumentLinkEnums.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// Filters the flat table by enumeration name. An unknown name gives an empty map, so the size
// checks below fail instead of passing unnoticed. A repeated constant name would overwrite the
// earlier entry.
std::map<std::string, std::int32_t> constantsOf(const std::string& enumeration) {
  std::size_t n = 0;
  const InstrumentLinkEnumerator* all = instrumentLinkEnumerators(&n);
  std::map<std::string, std::int32_t> out;
  for (std::size_t i = 0; i < n; ++i)
    if (enumeration == all[i].enumeration) out[all[i].name] = all[i].value;
  return out;
}

TEST(EnumerationsTest, SpotValues) {
  EXPECT_EQ(2147418121, ftFTPService);
  EXPECT_EQ(2147418128, ftSiteInfo);
  // The same constant in hex shows the pattern: 0x7FFF0000 + 16 = 2147418128, and ftFTPService is
  // the same base + 9.
  EXPECT_EQ(0x7FFF0010, ftSiteInfo);
  // As 32 bits this is 0x80000012, with the top bit set, so the constants have to be signed to
  // keep the value.
  EXPECT_EQ(-2147483630, cCOLOR_BLACK);
  EXPECT_EQ(1023, ieISRV_LIST_ITEM_FAILURE);
  EXPECT_EQ(0, cChannelNone);
  // Two names may share one value, so a value cannot always be turned back into a single name.
  EXPECT_EQ(cChannelNone, cMainBoard);
  EXPECT_EQ(aiAnalogInput6, ai_LastAnalogInput);
  EXPECT_EQ(-1, cAllChannels);
  EXPECT_EQ(258, ewtWaitTimeOut);
  EXPECT_EQ(-1, armUnknown);
  EXPECT_EQ(3, armControl);
  EXPECT_EQ(-1, isINST_STATE_CONNECTING);
  EXPECT_EQ(10, isINST_STATE_CLEANING);
  EXPECT_EQ(3, ipaByte4LSB);
  EXPECT_EQ(2, edsDetector_DMD);
  EXPECT_EQ(2, cfgLongAddUSBSupport);
  EXPECT_EQ(598035, rvERR_FTPC_TYPE_COMMAND_REJECTED);
  EXPECT_EQ(2381, PARM_ANYAPP_EM_ISO_WOBBE_INFERIOR_I_SATU);
  EXPECT_EQ(13003, PARM_USB_DEVICE_DETECTED);
  EXPECT_EQ(1000, mvMAX_BUFFER_DETECTOR_DATA);
  EXPECT_EQ(15, mvMAX_USB_DEVICES);
  EXPECT_EQ(59, piID_FREE_HEAP_MEMORY);
  EXPECT_EQ(piID_FREE_HEAP_MEMORY, piID_DISK_SIZE);
  // Checked while compiling, so a change of the underlying size stops the build before any test
  // runs.
  static_assert(sizeof(EChannel) == 4, "32-bit constants");
}

TEST(EnumerationsTest, InstrumentCommandIdsAreTheAnalysersNotADenseRange) {
  const auto ids = constantsOf("EAPIConstsInstrumentCommandID");
  // The set drops repeated values while the map counts names. With 18 in both, no two commands
  // share an id.
  std::set<std::int32_t> values;
  for (const auto& [name, value] : ids) values.insert(value);
  EXPECT_EQ(18u, ids.size());
  EXPECT_EQ(0u, values.count(5));
  // The ids skip 5 and jump from 15 to 29, 36 and 10000, so code must not loop over them or use
  // them as array indexes.
  const std::set<std::int32_t> expected = {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 29, 36, 10000};
  EXPECT_EQ(expected, values);
  EXPECT_EQ(3, ids.at("ID_START_MONITOR"));
}

TEST(EnumerationsTest, TableHoldsEveryEnumerationOnceAndNamesOnce) {
  std::size_t n = 0;
  const InstrumentLinkEnumerator* all = instrumentLinkEnumerators(&n);
  std::set<std::string> names, enumerations;
  for (std::size_t i = 0; i < n; ++i) {
    // insert reports false for a name already present. The set spans the whole table, so a name
    // may not recur even in a different enumeration.
    EXPECT_TRUE(names.insert(all[i].name).second) << all[i].name;
    enumerations.insert(all[i].enumeration);
  }
  // The check runs one way: each listed enumeration must be in the table, but an extra one in the
  // table goes unnoticed until it is added here.
  const char* expected[] = {"EChannel", "EAnalogInput", "EDigitalInput", "EExternalRelay", "ETxEvent", "EIPAddress",
                            "EForce", "EEventWaitType", "EAppRunMode", "EKeldaDInstrumentID", "EKeldaDFileType",
                            "EKeldaDFileVersion", "EAPIConstsProtocol", "EAPIConstsInstrumentState",
                            "EAPIConstsInstrumentCommandID", "EAPIConstsISRVErrors", "EAPIConstantsUSB",
                            "EAPIConstsParamID", "EOspreyMaxValue", "EOspreyColor", "EDetectorType",
                            "EEventControlParam1", "CalibrationStatus", "EMethodMaxValue", "ERunModeAPIIDSequence",
                            "EAnyAppISRVParams", "EFTPCResultValues", "EUSBCResultValues", "EModbusParamID",
                            "SiteInfoPart", "ConfigurationPart", "EquationType", "GOST31369Part"};
  for (const char* e : expected) EXPECT_EQ(1u, enumerations.count(e)) << e;
  // These sizes count names, so they catch an enumerator lost from the table even when the spot
  // values still match.
  EXPECT_EQ(12u, constantsOf("EKeldaDFileType").size());
  EXPECT_EQ(50u, constantsOf("EAPIConstsISRVErrors").size());
  EXPECT_EQ(12u, constantsOf("EAPIConstsInstrumentState").size());
}

}  // namespace
