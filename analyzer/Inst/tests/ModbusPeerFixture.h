/*
 * Runs a Modbus slave against a temporary root and a fixed set of parameter values, so that real
 * masters can be pointed at it. startSlave() sets the protocol source, values, table and address
 * before the server starts, and TearDown() stops the server before it resets them. A derived
 * fixture makes its own line settings before startSlave() and calls this TearDown() before it
 * releases its line.
 */
#pragma once
// The Modbus slave started as AnalyzerCore starts it (TCP 502 on the reactor, serial lines when the
// protocol is Modbus) with the parameter-server stand-in behind it and a small conversion table:
// 40001 Float (parameter 1), 40003 Short (parameter 39), 40004 Double (parameter 1).
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>

#include "HserLine.h"
#include "InstServer.h"
#include "IpParams.h"
#include "ModbusConvTable.h"
#include "ModbusServer.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "PortRange.h"
#include "ReactorRunner.h"
#include "TempRoot.h"

namespace modbustest {

// Nothing is masked, so kind and mb must stay below 16 and channel below 256, or they spill into
// the next field.
constexpr std::uint32_t conv(unsigned kind, unsigned mb, unsigned channel = 0, unsigned peak = 0) {
  return kind | (mb << 4) | (channel << 8) | (peak << 16);
}

inline eSerialProtocol_t noSerial() { return eNONESP; }
inline eSerialProtocol_t modbusSerial() { return eMODBUS; }

class ModbusPeerFixture : public ::testing::Test {
 protected:
  void startSlave(eSerialProtocol_t (*protocol)()) {
    testsupport::makeDirs(root_.path("/var/halvex"));
    HSERProtocolSourceSet(protocol);
    InstServiceInit();
    psstandin::reset();
    ModbusResetAllCounters();
    ClearModbusConvTable();
    addRow(40001, 1, conv(eISRVType_DataDouble, eMBDataType_Float));
    addRow(40003, 39, conv(eISRVType_DataLong, eMBDataType_Short));
    addRow(40004, 1, conv(eISRVType_DataDouble, eMBDataType_Double));
    psstandin::setValue(0, 0, 0, 1, 1.0, 1);
    psstandin::setValue(0, 0, 0, 39, 7, 7);
    IpParamsModbusSlaveAddressSet(5);
    InstModbusStart(&ready_);
  }
  void TearDown() override {
    InstModbusStop();
    // Connections the peers left end with the reactor's loop.
    testsupport::eventually([] { return ModbusConnectedClients() == 0; }, 3000);
    HSERProtocolSourceSet(nullptr);
    ModbusResponseDelayOverride(-1);
    ModbusInactivitySet(120);
    ModbusWriteAccessSet({}, true);
    ClearModbusConvTable();
    IpParamsModbusSlaveAddressSet(255);
    IpParamsModbusTransmissionModeSet(0);
    IpParamsMBComPortPriSet(1);
    IpParamsMBComPortSecSet(0);
    psstandin::reset();
  }
  // Position 0 appends, so the row count afterwards is the new row's number, counted from 1.
  static void addRow(std::uint32_t address, std::uint32_t parameter, std::uint32_t conversion) {
    ASSERT_EQ(0u, WriteMCTValue(0, address, 0));
    const unsigned row = NrOfRowsInConvTable();
    ASSERT_EQ(0u, WriteMCTValue(2, row, parameter));
    ASSERT_EQ(0u, WriteMCTValue(3, row, conversion));
  }
  int port() const { return ports_.port(502); }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::ReactorRunner reactor_;
  // The server is handed this member's address; TearDown() stops it before the member is
  // destroyed.
  std::atomic<bool> ready_{true};
};

}  // namespace modbustest
