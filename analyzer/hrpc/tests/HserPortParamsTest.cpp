// The parameter set a serial line opens with, by serial protocol and port role.
#include <gtest/gtest.h>

#include "HserLine.h"
#include "IpParams.h"
#include "TempRoot.h"

namespace {

// One row: protocol and port go in, the fields from baud on are expected back. The name becomes
// part of the test's name, so it must be unique and hold only letters, digits and underscores.
struct Case {
  const char* name;
  eSerialProtocol_t protocol;
  unsigned port;
  unsigned long baud;
  int bits, parity, stop, type;
  bool parityCheck;
};

class HserPortParamsTest : public ::testing::TestWithParam<Case> {
 protected:
  static void SetUpTestSuite() {
    IpParamsMBComPortPriSet(4);
    IpParamsMBComPortSecSet(5);
    IpParamsStreamSelectorComPortSet(2);
    IpParamsLCDComPortSet(6);
    IpParamsFieldCaseComPortSet(7);
    IpParamsModbusSerialBaudrateSet(19200);
    IpParamsModbusSerialDataBitsSet(7);
    IpParamsModbusSerialParitySet(2);
    IpParamsModbusSerialStopBitsSet(1);
    // The index counts from 0: index 3 is port 4, whose rows expect type 2, and index 4 is port 5,
    // which expects type 1.
    IpParamsComportTypeSet(3, 2);
    IpParamsComportTypeSet(4, 1);
  }
};

TEST_P(HserPortParamsTest, ByProtocolAndRole) {
  // The roles the table relies on took.
  ASSERT_EQ(IpParamsMBComPortPriGet(), 4u);
  // The setters' results are not looked at above, so reading back tells a failed setup from a
  // wrong parameter rule.
  ASSERT_EQ(IpParamsMBComPortSecGet(), 5u);
  ASSERT_EQ(IpParamsStreamSelectorComPortGet(), 2u);
  ASSERT_EQ(IpParamsLCDComPortGet(), 6u);
  ASSERT_EQ(IpParamsFieldCaseComPortGet(), 7u);
  ASSERT_EQ(IpParamsModbusSerialBaudrateGet(), 19200u);
  const Case& c = GetParam();
  // The time-out 1234 and the RTS flag must come through unchanged whatever the row.
  const commIfSerialParams_t p = HSERPortParams(c.port, c.protocol, 1234, true);
  EXPECT_EQ(p.portNum, static_cast<int>(c.port));
  EXPECT_EQ(p.BaudRate, c.baud);
  EXPECT_EQ(p.ByteSize, c.bits);
  EXPECT_EQ(p.Parity, c.parity);
  EXPECT_EQ(p.fParity != 0, c.parityCheck);
  EXPECT_EQ(p.StopBits, c.stop);
  EXPECT_EQ(p.PortType, c.type);
  EXPECT_EQ(p.timeout, 1234u);
  EXPECT_TRUE(p.UseRTS_Control);
  EXPECT_TRUE(p.fBinary != 0);
  // OR-ing the four flow control flags gives 0 only if each is off.
  EXPECT_EQ(p.fOutX | p.fInX | p.fOutxCtsFlow | p.fOutxDsrFlow, 0);
}

// Port 4 appears under four protocols because its role alone does not decide. The Modbus line
// settings apply only under eMODBUS; eOsprey gives 115200 baud but keeps the port type 2, while
// eWren and the unknown value 9 give type 0.
const Case kCases[] = {
    {"LegacyAnyPort", eWren, 4, 9600, 8, 0, 0, 0, false},
    {"LegacyHeron", eHeron, 1, 9600, 8, 0, 0, 0, false},
    {"ModbusPrimary", eMODBUS, 4, 19200, 7, 2, 2, 2, true},
    {"ModbusSecondary", eMODBUS, 5, 19200, 7, 2, 2, 1, true},
    {"ModbusPortUnderOsprey", eOsprey, 4, 115200, 8, 0, 0, 2, false},
    {"StreamSelector", eNONESP, 2, 9600, 8, 0, 0, 0, false},
    {"Display", eOsprey, 6, 19200, 8, 0, 0, 0, false},
    {"FieldCase", eMODBUS, 7, 9600, 8, 0, 0, 0, false},
    {"OtherPort", eOsprey, 1, 115200, 8, 0, 0, 0, false},
    {"UnknownProtocol", static_cast<eSerialProtocol_t>(9), 4, 115200, 8, 0, 0, 0, false},
};
INSTANTIATE_TEST_SUITE_P(Table, HserPortParamsTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
