// The Modbus table end to end: the PC downloads a map into AnalyzerCore (on the simulated IO
// controller, in a temporary root and port range) through the real client library, sends the two
// commands the event handler sends after it, and Debian's mbpoll then reads the bound values from
// the analyser's Modbus slave; the upload gives back the lines and settings that went out.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "GC.h"
#include "IInstrument.h"
#include "ModbusTableModule.h"

#include "ChildProcess.h"
#include "PortRange.h"
#include "SimulatedIoc.h"
#include "TempRoot.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <tuple>

namespace {

using namespace std::chrono_literals;

class ModbusTableOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    root_.writeFile("/fixture.json", R"({"values":[{"parameter":204,"channel":1,"integer":240},)"
                                     R"({"parameter":204,"channel":2,"integer":300}]})");
    // The settings store and the library's working folder are the test's.
    startCore({}, {"ANALYZER_PS_FIXTURE=" + root_.path("/fixture.json")});
  }
  void TearDown() override {
    ClientLibrary::Unbind();
    stopCore();
  }
  // One value read by mbpoll from the analyser's Modbus slave on the test's port.
  std::string mbpoll(const char* type, int reference) const {
    testsupport::ChildProcess p({"/usr/bin/mbpoll", "-m", "tcp", "-p", std::to_string(ports_.port(502)), "-a", "1",
                                 "-t", type, "-r", std::to_string(reference), "-c", "1", "-1", "-o", "3",
                                 "127.0.0.1"});
    EXPECT_TRUE(p.wait(10s));
    EXPECT_EQ(0, p.exitCode()) << p.out() << p.err();
    return p.out();
  }

};

using LineFields = std::tuple<bool, int, std::int32_t, int, std::int32_t, int, int, int>;
LineFields fieldsOf(const ComRef<CModbusRegister>& r) {
  return {static_cast<bool>(r->Enabled()), r->RegType(),  r->ModbusReg(), r->MODBUSDataType(),
          r->ParamID(),                    r->ParamDataType(), r->PeakNr(), r->ParamChan()};
}

TEST_F(ModbusTableOnAnalyzerCore, DownloadedMapIsServedAndUploadedBack) {
  auto root = createObject<IInstrument>();
  const auto config = root->DConfig();
  config->EthernetSelected(true);
  for (int i = 0; i < 4; ++i) config->IPAddress(i, i == 0 ? "127" : i == 3 ? "1" : "0");
  config->InstrInfo()->MPUFirmware(4.03);
  ASSERT_EQ(GC::StartAnalyzerCore(), 0);
  ASSERT_EQ(GC::MakeConnection(0), 0);

  const auto settings = root->DMBSettings();
  settings->SlaveAddress(1);
  settings->SerialTransmissionMode(1);
  settings->RealTypeConversion(0);
  settings->Protocol(0);
  settings->DCSTimeOut(45);
  settings->LongTypeConversion(1);
  settings->ShiftRegisters(0);
  const auto table = root->DMBTable();
  struct Line {
    std::uint8_t type;
    std::int32_t reg;
    std::uint8_t modbusType;
    std::int32_t param;
    std::uint8_t paramType;
    std::int16_t peak;
    std::uint8_t channel;
  } const lines[] = {
      // Holding register 7: parameter 204 of channel 1 as a 16-bit integer.
      {mrtMODBUS_REGTYPE_HOLDING_REGISTER, 7, mdtMODBUS_DATATYPE_INT16, 204, idtMODBUS_CONVTABLE_ISRV_DATATYPE_LONG, 0, 1},
      // Input register 20: the same parameter of channel 2 as a float.
      {mrtMODBUS_REGTYPE_INPUT_REGISTER, 20, mdtMODBUS_DATATYPE_FLOAT, 204, idtMODBUS_CONVTABLE_ISRV_DATATYPE_LONG, 0, 2},
      // Holding register 3: a fixed value, carried in the peak bits of the type word.
      {mrtMODBUS_REGTYPE_HOLDING_REGISTER, 3, mdtMODBUS_DATATYPE_INT16, pmMODBUS_PARAMID_FIXEDVALUE,
       idtMODBUS_CONVTABLE_ISRV_DATATYPE_FIXEDVALUE, 1234, 0},
  };
  for (std::int32_t n = 1; n <= 3; ++n) {
    const Line& l = lines[n - 1];
    const auto r = table->Reg(n);
    r->Enabled(true);
    r->RegType(l.type);
    r->ModbusReg(l.reg);
    r->MODBUSDataType(l.modbusType);
    r->ParamID(l.param);
    r->ParamDataType(l.paramType);
    r->PeakNr(l.peak);
    r->ParamChan(l.channel);
  }

  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(0, ModbusTable::DownloadModbusTable());
  // What the event handler sends after the download: keep the table, keep the settings.
  ASSERT_EQ(0, ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, ModbusTable::kCmdModbusUpdateFlash));
  ASSERT_EQ(0, ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, 13));
  std::cout << "download of 3 lines: "
            << std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count()
            << " ms\n";
  // The PC's table is left in the order the analyser got it.
  std::vector<LineFields> sent;
  for (std::int32_t n = 1; n <= 3; ++n) sent.push_back(fieldsOf(table->Reg(n)));
  EXPECT_EQ(30020, CModbusTable::GetRegAddressCorrectedForOffset(table->Reg(1)->RegType(), table->Reg(1)->ModbusReg()));
  EXPECT_EQ(40007, CModbusTable::GetRegAddressCorrectedForOffset(table->Reg(3)->RegType(), table->Reg(3)->ModbusReg()));

  // References count from 1: reference r is register r - 1, so line "holding 7" is reference 8.
  EXPECT_NE(std::string::npos, mbpoll("4", 8).find("[8]: \t240")) << mbpoll("4", 8);
  EXPECT_NE(std::string::npos, mbpoll("4", 4).find("[4]: \t1234")) << mbpoll("4", 4);
  EXPECT_NE(std::string::npos, mbpoll("3:float", 21).find("[21]: \t300")) << mbpoll("3:float", 21);

  // The upload fills a table and settings that hold something else.
  table->SetUnused(0);
  for (std::int32_t n = 1; n <= 5; ++n) table->Reg(n)->ParamID(77);
  using Setter = void (CModbusSettings::*)(std::int16_t);
  const Setter setters[] = {&CModbusSettings::SlaveAddress, &CModbusSettings::SerialTransmissionMode,
                            &CModbusSettings::DCSTimeOut, &CModbusSettings::LongTypeConversion};
  for (Setter set : setters) ((*settings).*set)(9);
  ASSERT_EQ(0, ModbusTable::UploadModbusTable());
  for (std::int32_t n = 1; n <= 3; ++n) EXPECT_EQ(sent[static_cast<std::size_t>(n - 1)], fieldsOf(table->Reg(n))) << n;
  for (std::int32_t n = 4; n <= 1000; ++n) {
    ASSERT_FALSE(table->Reg(n)->Enabled()) << n;
    ASSERT_EQ(0, table->Reg(n)->ParamID()) << n;
  }
  EXPECT_EQ(1, settings->SlaveAddress());
  EXPECT_EQ(1, settings->SerialTransmissionMode());
  EXPECT_EQ(45, settings->DCSTimeOut());
  EXPECT_EQ(1, settings->LongTypeConversion());
  EXPECT_EQ(0, root->DStatus()->StoreErrorNr());

  ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
  ClientLibrary::shutdownGC();
}

}  // namespace
