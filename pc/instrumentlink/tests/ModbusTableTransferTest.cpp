// The Modbus table's download and upload against the scripted client library: the transcript of
// requests, the firmware gate, the first failure kept, the settings rules and the read-back
// addresses, and the message pump that runs between single requests.
#include "ClientLibrary.h"
#include "EventLoop.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "ModbusTableModule.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using linktest::Messages;
using Calls = std::vector<std::string>;

constexpr double kNewFirmware = 4.03;
constexpr double kOldFirmware = 1.90;

struct Line {
  std::uint8_t type;
  std::int32_t address;
  std::int32_t param;
  ModbusTable::TypeWordFields fields;
};

class ModbusTransfer : public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    if (HasFatalFailure()) return;
    root_->DConfig()->InstrInfo()->MPUFirmware(kNewFirmware);
    ASSERT_EQ(GC::MakeConnection(0), 0);
    settings_ = root_->DMBSettings();
    table_ = root_->DMBTable();
  }
  // The calls from the first one that `prefix` begins.
  Calls callsFrom(std::size_t first) const {
    const Calls all = fake_.calls();
    return Calls(all.begin() + static_cast<long>(std::min(first, all.size())), all.end());
  }
  std::size_t callCount() const { return fake_.calls().size(); }
  // The items of the i-th list call as it arrived.
  std::vector<ParamList> list(int i) const {
    const std::string b = fake_.listBytes(i);
    std::vector<ParamList> items(b.size() / sizeof(ParamList));
    std::memcpy(items.data(), b.data(), items.size() * sizeof(ParamList));
    return items;
  }
  void put(std::int32_t n, const Line& l, bool enabled = true) {
    const auto r = table_->Reg(n);
    r->Enabled(enabled);
    r->RegType(l.type);
    r->ModbusReg(l.address);
    r->ParamID(l.param);
    r->ParamDataType(l.fields.ParamDataType);
    r->MODBUSDataType(l.fields.MODBUSDataType);
    r->ParamChan(l.fields.ParamChan);
    r->PeakNr(l.fields.PeakNr);
  }
  // The analyser's answers for a download: address k is appended as line L.
  void rowFor(std::int32_t k, std::int32_t row) { fake_.SetValue(0, 0, static_cast<unsigned long>(k), 8004, 0, row, 0); }
  static std::string write(int method, std::int64_t step, std::int32_t value) {
    return "WriteParam h=1 " + std::to_string(method) + " 0 " + std::to_string(static_cast<std::uint32_t>(step)) +
           " 8004 0 " + std::to_string(value);
  }
  static std::string read(std::int64_t step) {
    return "ReadParam h=1 0 0 " + std::to_string(static_cast<std::uint32_t>(step)) + " 8004";
  }
  // The four requests of one line as the download sends them.
  static Calls lineRequests(std::int32_t key, std::int32_t row, std::int32_t param, std::int32_t word) {
    return {write(0, key, 0), read(key), write(2, row, param), write(3, row, word)};
  }

  ComRef<CModbusSettings> settings_;
  ComRef<CModbusTable> table_;
};

// ---- download

TEST_F(ModbusTransfer, DownloadWithoutLinesSendsTheSettingsAndTheClearOnly) {
  settings_->SlaveAddress(17);
  settings_->SerialTransmissionMode(1);
  settings_->RealTypeConversion(1);
  settings_->Protocol(0);
  settings_->DCSTimeOut(60);
  settings_->LongTypeConversion(1);
  settings_->ShiftRegisters(-1);
  struct Case {
    double firmware;
    std::vector<std::pair<std::uint32_t, std::int32_t>> items;
  } const cases[] = {
      {kNewFirmware, {{8001, 17}, {8002, 1}, {8003, 1}, {8011, 0}, {2305, 60}, {8023, 1}, {8024, -1}}},
      {kOldFirmware, {{8001, 17}, {8002, 1}, {8003, 1}, {8011, 0}, {2305, 60}}},
  };
  for (const Case& c : cases) {
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    root_->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    EXPECT_EQ(0, ModbusTable::DownloadModbusTable());
    EXPECT_EQ((Calls{"WriteParamList h=1 n=" + std::to_string(c.items.size()), "ExecuteCommand h=1 0 8001"}),
              callsFrom(1));
    const auto items = list(0);
    ASSERT_EQ(c.items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      EXPECT_EQ(c.items[i].first, items[i].ParmID) << i;
      EXPECT_EQ(c.items[i].second, items[i].intvalue) << i;
      EXPECT_EQ(0u, items[i].Channel + items[i].Method + items[i].Step) << i;
      EXPECT_EQ(0.0, items[i].realvalue) << i;
    }
  }
  EXPECT_TRUE(recorder_->messages.empty());
}

// Keys 40002, 5 and 30001 in table order, a line out of use among them: they go out as 5, 30001,
// 40002, each as append, find, parameter and type word, and the shared table stays sorted.
TEST_F(ModbusTransfer, DownloadSendsTheLinesInAscendingCorrectedAddress) {
  put(1, {mrtMODBUS_REGTYPE_HOLDING_REGISTER, 2, 1203, {1, 3, 2, -1}});
  put(2, {mrtMODBUS_REGTYPE_HOLDING_REGISTER, 9, 77, {}}, false);
  put(3, {mrtMODBUS_REGTYPE_COIL_STATUS, 5, 16, {2, 0, 0, 0}});
  put(4, {mrtMODBUS_REGTYPE_INPUT_REGISTER, 1, 300, {1, 3, 1, 0}});
  // A line out of use after the last one in use stays out of the sort.
  put(6, {mrtMODBUS_REGTYPE_COIL_STATUS, 0, 55, {}}, false);
  rowFor(5, 1);
  rowFor(30001, 2);
  rowFor(40002, 3);
  const std::size_t first = callCount();
  EXPECT_EQ(0, ModbusTable::DownloadModbusTable());
  Calls expected{"WriteParamList h=1 n=7", "ExecuteCommand h=1 0 8001"};
  for (const Calls& line : {lineRequests(5, 1, 16, 2), lineRequests(30001, 2, 300, 0x131),
                            lineRequests(40002, 3, 1203, -64975)})
    expected.insert(expected.end(), line.begin(), line.end());
  EXPECT_EQ(expected, callsFrom(first));
  const std::int32_t keys[] = {5, 30001, 40002, 40009};
  for (std::int32_t n = 1; n <= 4; ++n)
    EXPECT_EQ(keys[n - 1], CModbusTable::GetRegAddressCorrectedForOffset(table_->Reg(n)->RegType(),
                                                                         table_->Reg(n)->ModbusReg()))
        << n;
  EXPECT_FALSE(table_->Reg(4)->Enabled());
  EXPECT_EQ(55, table_->Reg(6)->ParamID());
}

// The n-th single request of the download fails with 13; counting starts at the first line's append.
struct FailNth {
  fakeclient::Control* fake;
  int count = 0;
  int nth = 0;
  static void hook(void* p) {
    auto* f = static_cast<FailNth*>(p);
    ++f->count;
    for (const char* fn : {"WriteParam", "ReadParam"}) {
      if (f->count == f->nth)
        f->fake->SetResult(fn, 13);
      else
        f->fake->ClearResult(fn);
    }
  }
};

// A failure in the third of five lines ends that line's requests only; lines four and five still go
// out, and the download returns the first failure although the last line went through.
TEST_F(ModbusTransfer, AFailedLineStopsItsOwnRequestsAndItsStatusIsKept) {
  struct Case {
    int failing;    // request 9-12 are line 3's append, find, parameter, type word
    int line3Sent;  // requests of line 3 that reached the library
  } const cases[] = {{9, 1}, {10, 2}, {11, 3}, {12, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failing);
    for (std::int32_t n = 1; n <= 5; ++n) {
      put(n, {mrtMODBUS_REGTYPE_HOLDING_REGISTER, n, 100 + n, {0, 1, 0, 0}});
      rowFor(40000 + n, n);
    }
    FailNth fail{&fake_, 0, c.failing};
    fake_.OnEnter("WriteParam", &FailNth::hook, &fail);
    fake_.OnEnter("ReadParam", &FailNth::hook, &fail);
    const std::size_t first = callCount() + 2;
    EXPECT_EQ(13, ModbusTable::DownloadModbusTable());
    fake_.OnEnter("WriteParam", nullptr, nullptr);
    fake_.OnEnter("ReadParam", nullptr, nullptr);
    fake_.ClearResult("WriteParam");
    fake_.ClearResult("ReadParam");
    Calls expected;
    for (std::int32_t n = 1; n <= 5; ++n) {
      const Calls line = lineRequests(40000 + n, n, 100 + n, 16);
      expected.insert(expected.end(), line.begin(), line.begin() + (n == 3 ? c.line3Sent : 4));
    }
    EXPECT_EQ(expected, callsFrom(first));
  }
}

TEST_F(ModbusTransfer, ARefusedSettingsListOrClearEndsTheDownload) {
  put(1, {mrtMODBUS_REGTYPE_HOLDING_REGISTER, 1, 5, {}});
  struct Case {
    const char* function;
    long status;
    std::size_t calls;  // from the settings list on
  } const cases[] = {{"WriteParamList", 1014, 1}, {"ExecuteCommand", 9, 2}};
  for (const Case& c : cases) {
    fake_.SetResult(c.function, c.status);
    const std::size_t first = callCount();
    EXPECT_EQ(c.status, ModbusTable::DownloadModbusTable()) << c.function;
    EXPECT_EQ(c.calls, callsFrom(first).size()) << c.function;
    fake_.ClearResult(c.function);
  }
  // An item the analyser refuses: reported by name, and nothing more is sent.
  recorder_->messages.clear();
  fake_.SetWriteStatus(0, 8002, 5);
  const std::size_t first = callCount();
  EXPECT_EQ(28, ModbusTable::DownloadModbusTable());
  EXPECT_EQ(1u, callsFrom(first).size());
  ASSERT_EQ(1u, recorder_->messages.size());
  EXPECT_EQ(0u, recorder_->messages[0].first.rfind("Download Modbus Table; Error=5 on paramID=8002 (", 0))
      << recorder_->messages[0].first;
}

// Each single request lets the thread's pending work run first: work posted while one request is
// made runs before the next reaches the library.
TEST_F(ModbusTransfer, ThePumpRunsBeforeEverySingleRequest) {
  pcport::ManualEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  for (std::int32_t n = 1; n <= 3; ++n) {
    put(n, {mrtMODBUS_REGTYPE_COIL_STATUS, n, n, {}});
    rowFor(n, n);
  }
  struct Seen {
    pcport::ManualEventLoop* loop;
    fakeclient::Control* fake;
    std::vector<int> ranAtCall;  // the library's call count when each posted task ran
    int requests = 0;
    static void hook(void* p) {
      auto* s = static_cast<Seen*>(p);
      ++s->requests;
      s->loop->post([s] { s->ranAtCall.push_back(s->fake->CallCount()); });
    }
  } seen{&loop, &fake_, {}, 0};
  fake_.OnEnter("WriteParam", &Seen::hook, &seen);
  fake_.OnEnter("ReadParam", &Seen::hook, &seen);
  const int passes = loop.passes();
  const int calls = fake_.CallCount();
  EXPECT_EQ(0, ModbusTable::DownloadModbusTable());
  fake_.OnEnter("WriteParam", nullptr, nullptr);
  fake_.OnEnter("ReadParam", nullptr, nullptr);
  pcport::EventLoop::setCurrent(nullptr);
  EXPECT_EQ(12, seen.requests);
  EXPECT_EQ(12, loop.passes() - passes);
  // Posted during request k (call calls+2+k), run before request k+1 was recorded.
  ASSERT_EQ(11u, seen.ranAtCall.size());
  for (int k = 1; k <= 11; ++k) EXPECT_EQ(calls + 2 + k, seen.ranAtCall[static_cast<std::size_t>(k - 1)]) << k;
}

// ---- upload

TEST_F(ModbusTransfer, UploadTakesTheSettingsByTheirRules) {
  struct Case {
    std::uint32_t parm;
    std::int32_t sent;
    std::int16_t (CModbusSettings::*get)() const;
    std::int16_t expected;  // 9: the property kept its value
  } const cases[] = {
      {8001, 247, &CModbusSettings::SlaveAddress, 247},
      {8002, 0, &CModbusSettings::SerialTransmissionMode, 0},
      {8002, 1, &CModbusSettings::SerialTransmissionMode, 1},
      {8002, 5, &CModbusSettings::SerialTransmissionMode, 9},
      {8002, -1, &CModbusSettings::SerialTransmissionMode, 9},
      {8003, 1, &CModbusSettings::RealTypeConversion, 1},
      {8003, 2, &CModbusSettings::RealTypeConversion, 9},
      {8023, 0, &CModbusSettings::LongTypeConversion, 0},
      {8023, 3, &CModbusSettings::LongTypeConversion, 9},
      {8011, 0, &CModbusSettings::Protocol, 0},
      {8011, 7, &CModbusSettings::Protocol, 1},
      {8011, -1, &CModbusSettings::Protocol, 1},
      {2305, 32676, &CModbusSettings::DCSTimeOut, 32676},
      {2305, 32677, &CModbusSettings::DCSTimeOut, 60},
      {2305, -1, &CModbusSettings::DCSTimeOut, 60},
      {2305, 0, &CModbusSettings::DCSTimeOut, 0},
      {8024, -1, &CModbusSettings::ShiftRegisters, -1},
      {8024, 1, &CModbusSettings::ShiftRegisters, 1},
      {8024, 2, &CModbusSettings::ShiftRegisters, 0},
      {8024, -2, &CModbusSettings::ShiftRegisters, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.parm) + "=" + std::to_string(c.sent));
    using Setter = void (CModbusSettings::*)(std::int16_t);
    const Setter setters[] = {&CModbusSettings::SlaveAddress, &CModbusSettings::SerialTransmissionMode,
                              &CModbusSettings::RealTypeConversion, &CModbusSettings::Protocol,
                              &CModbusSettings::DCSTimeOut, &CModbusSettings::LongTypeConversion,
                              &CModbusSettings::ShiftRegisters};
    for (Setter set : setters) ((*settings_).*set)(9);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    fake_.SetValue(0, 0, 0, c.parm, 0, c.sent, 0);
    EXPECT_EQ(0, ModbusTable::UploadModbusTable());
    EXPECT_EQ(c.expected, ((*settings_).*c.get)());
  }
  // The list: five settings, the two of the later firmware, the line count; Channel, Method, Step 0.
  const auto items = list(0);
  const std::uint32_t ids[] = {8001, 8002, 8003, 8011, 2305, 8023, 8024, 8012};
  ASSERT_EQ(8u, items.size());
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(ids[i], items[i].ParmID);
    EXPECT_EQ(0u, items[i].Channel + items[i].Method + items[i].Step);
  }
}

TEST_F(ModbusTransfer, UploadFromAnOlderFirmwareAsksSixItems) {
  root_->DConfig()->InstrInfo()->MPUFirmware(kOldFirmware);
  settings_->LongTypeConversion(1);
  settings_->ShiftRegisters(-1);
  fake_.SetValue(0, 0, 0, 8023, 0, 0, 0);
  fake_.SetValue(0, 0, 0, 8024, 0, 1, 0);
  fake_.SetValue(0, 0, 0, 8012, 0, 0, 0);
  EXPECT_EQ(0, ModbusTable::UploadModbusTable());
  const auto items = list(0);
  ASSERT_EQ(6u, items.size());
  EXPECT_EQ(8012u, items[5].ParmID);
  EXPECT_EQ(1, settings_->LongTypeConversion());
  EXPECT_EQ(-1, settings_->ShiftRegisters());
}

// A line count the table cannot hold reads no line and leaves every line out of use.
TEST_F(ModbusTransfer, UploadWithALineCountOutsideTheTableReadsNoLine) {
  for (std::int32_t count : {0, -3, 1200}) {
    SCOPED_TRACE(count);
    for (std::int32_t n = 1; n <= 1000; n += 333) put(n, {mrtMODBUS_REGTYPE_INPUT_STATUS, n, 44, {1, 2, 3, 4}});
    fake_.SetValue(0, 0, 0, 8012, 0, count, 0);
    const int lists = fake_.ListCount();
    EXPECT_EQ(0, ModbusTable::UploadModbusTable());
    EXPECT_EQ(lists + 1, fake_.ListCount()) << "the settings list only";
    for (std::int32_t n = 1; n <= 1000; ++n) {
      const auto r = table_->Reg(n);
      ASSERT_FALSE(r->Enabled()) << n;
      ASSERT_EQ(0, r->ParamID()) << n;
    }
    const auto kept = table_->Reg(334);
    EXPECT_EQ(334, kept->ModbusReg());
    EXPECT_EQ(mrtMODBUS_REGTYPE_INPUT_STATUS, kept->RegType());
    EXPECT_EQ(4, kept->PeakNr());
  }
}

TEST_F(ModbusTransfer, UploadMapsTheReadAddressesAndTypeWords) {
  struct Case {
    std::int32_t address;
    std::uint8_t type;
    std::int32_t reg;
  } const cases[] = {{9999, 0, 9999},   {10000, 1, 0},    {19999, 1, 9999}, {20000, 3, -10000},
                     {25000, 3, -5000}, {39999, 3, 9999}, {40000, 2, 0},    {-4, 0, -4}};
  const std::int32_t n = static_cast<std::int32_t>(std::size(cases));
  fake_.SetValue(0, 0, 0, 8012, 0, n, 0);
  for (std::int32_t k = 1; k <= n; ++k) {
    fake_.SetValue(1, 0, static_cast<unsigned long>(k), 8004, 0, cases[k - 1].address, 0);
    fake_.SetValue(2, 0, static_cast<unsigned long>(k), 8004, 0, 1000 + k, 0);
    fake_.SetValue(3, 0, static_cast<unsigned long>(k), 8004, 0, -64975, 0);
  }
  put(n + 1, {mrtMODBUS_REGTYPE_HOLDING_REGISTER, 12, 99, {}});
  EXPECT_EQ(0, ModbusTable::UploadModbusTable());
  for (std::int32_t k = 1; k <= n; ++k) {
    const auto r = table_->Reg(k);
    EXPECT_TRUE(r->Enabled()) << k;
    EXPECT_EQ(cases[k - 1].type, r->RegType()) << cases[k - 1].address;
    EXPECT_EQ(cases[k - 1].reg, r->ModbusReg()) << cases[k - 1].address;
    EXPECT_EQ(1000 + k, r->ParamID());
    EXPECT_EQ(1, r->ParamDataType());
    EXPECT_EQ(3, r->MODBUSDataType());
    EXPECT_EQ(2, r->ParamChan());
    EXPECT_EQ(-1, r->PeakNr());
  }
  EXPECT_FALSE(table_->Reg(n + 1)->Enabled());
  EXPECT_EQ(0, table_->Reg(n + 1)->ParamID());
  EXPECT_EQ(12, table_->Reg(n + 1)->ModbusReg());
  // Each line was one list of three: Methods 1, 2 and 3 of 8004 with Step = the line.
  const auto items = list(2);
  ASSERT_EQ(3u, items.size());
  for (std::uint32_t m = 0; m < 3; ++m) {
    EXPECT_EQ(8004u, items[m].ParmID);
    EXPECT_EQ(m + 1, items[m].Method);
    EXPECT_EQ(2u, items[m].Step);
    EXPECT_EQ(0u, items[m].Channel);
  }
}

// A line read that fails stops the upload there: the lines before it stay in use, it and every later
// line go out of use, and its status is the upload's.
TEST_F(ModbusTransfer, AFailedLineReadLeavesTheEarlierLinesInUse) {
  fake_.SetValue(0, 0, 0, 8012, 0, 4, 0);
  for (std::int32_t k = 1; k <= 4; ++k) {
    fake_.SetValue(1, 0, static_cast<unsigned long>(k), 8004, 0, 40000 + k, 0);
    fake_.SetValue(2, 0, static_cast<unsigned long>(k), 8004, 0, 500 + k, k == 3 ? 11 : 0);
    put(k, {mrtMODBUS_REGTYPE_COIL_STATUS, 70 + k, 70 + k, {}});
  }
  EXPECT_EQ(28, ModbusTable::UploadModbusTable());
  EXPECT_EQ(4, fake_.ListCount()) << "settings and lines 1 to 3";
  for (std::int32_t k = 1; k <= 4; ++k) {
    const auto r = table_->Reg(k);
    EXPECT_EQ(k < 3, static_cast<bool>(r->Enabled())) << k;
    EXPECT_EQ(k < 3 ? 500 + k : 0, r->ParamID()) << k;
    EXPECT_EQ(k < 3 ? k : 70 + k, r->ModbusReg()) << k;
  }
  EXPECT_EQ(8004, root_->DStatus()->StoreParmID());
  EXPECT_EQ(11, root_->DStatus()->StoreErrorNr());
  // One report, naming the failing line's parameter.
  ASSERT_EQ(1u, recorder_->messages.size());
  EXPECT_EQ(0u, recorder_->messages[0].first.rfind("Upload Modbus Table; Error=11 on paramID=8004 (", 0))
      << recorder_->messages[0].first;
}

TEST_F(ModbusTransfer, AFailedSettingsListChangesNothing) {
  settings_->SlaveAddress(5);
  put(1, {mrtMODBUS_REGTYPE_COIL_STATUS, 3, 33, {}});
  fake_.SetValue(0, 0, 0, 8001, 0, 9, 0);
  fake_.SetResult("ReadParamList", 1014);
  EXPECT_EQ(1014, ModbusTable::UploadModbusTable());
  EXPECT_EQ(1, fake_.ListCount());
  EXPECT_EQ(5, settings_->SlaveAddress());
  EXPECT_TRUE(table_->Reg(1)->Enabled());
  EXPECT_EQ(33, table_->Reg(1)->ParamID());
}

// A slave address that no 16-bit property holds fails the list as a run-time error (6) before
// anything is stored; no line is read.
TEST_F(ModbusTransfer, ASlaveAddressOutsideSixteenBitsStoresNothing) {
  settings_->SlaveAddress(5);
  settings_->DCSTimeOut(30);
  fake_.SetValue(0, 0, 0, 8001, 0, 70000, 0);
  fake_.SetValue(0, 0, 0, 2305, 0, 60, 0);
  fake_.SetValue(0, 0, 0, 8012, 0, 2, 0);
  int error = 0;
  try {
    ModbusTable::UploadModbusTable();
  } catch (const RuntimeError& e) {
    error = e.number();
  }
  EXPECT_EQ(6, error);
  EXPECT_EQ(5, settings_->SlaveAddress());
  EXPECT_EQ(30, settings_->DCSTimeOut());
  EXPECT_EQ(1, fake_.ListCount());
}

}  // namespace
