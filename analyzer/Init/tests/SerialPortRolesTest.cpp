// The protocol on COM1 and the field case's port, from the configured COM port roles.
#include "IpParams.h"

#include "CapturedLog.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

// Checks how the COM port roles in the settings file decide the protocol on COM1 and the port of
// the field case, and how the mainboard revision is read from its id file. Each role case writes
// its file under a temporary root, loads it with IpParamsInit and then asks the accessor. The
// protocol choice is set through its own call after the load. Settings and choice belong to the
// process and not to a test, so they carry over unless they are set again.
struct ProtocolCase {
  const char* name;
  const char* file;
  eSerialProtocol_t choice;
  eSerialProtocol_t expected;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const ProtocolCase& c, std::ostream* os) { *os << c.name; }

class SerialProtocol : public ::testing::TestWithParam<ProtocolCase> {};

TEST_P(SerialProtocol, FollowsTheRolesOfCom1) {
  testsupport::TempRoot root;
  root.writeFile("/var/AnalyzerCore.ini", GetParam().file);
  ASSERT_EQ(0u, IpParamsInit());
  IpParamsSerialProtocolChoiceSet(GetParam().choice);
  EXPECT_EQ(GetParam().expected, IpParamsGetSerialProtocol());
}

// A display or stream selector on COM1 pushes the choice aside and gives eNONESP. eMODBUS still
// holds when Modbus has another port, as with MBCPSEC:4, but eWren does not, even with MBCPPRI:3.
// With the display on COM2, COM1 is free and the choice stands although both Modbus ports are 0.
const ProtocolCase kProtocolCases[] = {
    {"ChoiceWhenCom1IsFree", "LCDCP:2\n", eHeron, eHeron},
    {"OspreyByDefault", "", eOsprey, eOsprey},
    {"DisplayOnCom1ModbusWithoutPorts", "LCDCP:1\nMBCPPRI:0\nMBCPSEC:0\n", eMODBUS, eNONESP},
    {"DisplayOnCom1ModbusOnSecondary", "MBCPPRI:0\nMBCPSEC:4\nLCDCP:1\n", eMODBUS, eMODBUS},
    {"StreamSelectorOnCom1NotModbus", "MBCPPRI:3\nSSCP:1\n", eWren, eNONESP},
    {"DisplayOnCom2KeepsModbus", "LCDCP:2\nMBCPPRI:0\nMBCPSEC:0\n", eMODBUS, eMODBUS},
};

INSTANTIATE_TEST_SUITE_P(Cases, SerialProtocol, ::testing::ValuesIn(kProtocolCases),
                         [](const ::testing::TestParamInfo<ProtocolCase>& info) { return std::string(info.param.name); });

TEST(SerialProtocolChoice, OnlyTheConfigurableProtocolsAreTaken) {
  IpParamsSerialProtocolChoiceSet(eFinch);
  // This value and the next are ignored and leave the earlier choice in place; they do not reset
  // it.
  IpParamsSerialProtocolChoiceSet(eNONESP);
  IpParamsSerialProtocolChoiceSet(static_cast<eSerialProtocol_t>(9));
  EXPECT_EQ(eFinch, IpParamsSerialProtocolChoiceGet());
  // Puts the choice back so that eFinch does not carry over into later tests.
  IpParamsSerialProtocolChoiceSet(eOsprey);
}

struct FieldCaseCase {
  const char* name;
  const char* file;
  std::uint32_t expected;
};

// Test names show the case name, not the bytes of the case.
void PrintTo(const FieldCaseCase& c, std::ostream* os) { *os << c.name; }

class FieldCasePort : public ::testing::TestWithParam<FieldCaseCase> {};

TEST_P(FieldCasePort, UsesCom3UnlessTaken) {
  testsupport::TempRoot root;
  root.writeFile("/var/AnalyzerCore.ini", GetParam().file);
  ASSERT_EQ(0u, IpParamsInit());
  EXPECT_EQ(GetParam().expected, FieldCaseComPortGet());
}

// FCCP counts only when another role holds COM3: in the first case FCCP:4 is passed over and the
// port is 3. Otherwise FCCP is returned as it stands, even when it is 0.
const FieldCaseCase kFieldCaseCases[] = {
    {"NothingOnCom3", "FCCP:4\n", 3},
    {"DisplayOnCom3", "LCDCP:3\nFCCP:4\n", 4},
    {"StreamSelectorOnCom3", "SSCP:3\nFCCP:5\n", 5},
    {"PrimaryModbusOnCom3", "MBCPPRI:3\nFCCP:0\n", 0},
    {"SecondaryModbusOnCom3", "MBCPSEC:3\nFCCP:2\n", 2},
};

INSTANTIATE_TEST_SUITE_P(Cases, FieldCasePort, ::testing::ValuesIn(kFieldCaseCases),
                         [](const ::testing::TestParamInfo<FieldCaseCase>& info) { return std::string(info.param.name); });

TEST(MainboardRevision, ReadsTheLeadingNumberOrZero) {
  testsupport::TempRoot root;
  const char* idFile = "/sys/bus/platform/drivers/mainboard/mainboard.20/id";
  {
    testsupport::ThreadLogCapture log;
    // The id file does not exist yet, which gives 0 and a log line.
    EXPECT_EQ(0, HWGetMBRevisionId());
    // The message names the path tried, under the root, not the host's sysfs.
    EXPECT_TRUE(log.contains("Unable to open " + root.path(idFile) + ", errno[")) << log.text();
  }
  root.writeFile(idFile, "12\n");
  EXPECT_EQ(12, HWGetMBRevisionId());
  // An empty file opens but holds no number; the result is 0 and not the 12 read before.
  root.writeFile(idFile, "");
  EXPECT_EQ(0, HWGetMBRevisionId());
}

}  // namespace
