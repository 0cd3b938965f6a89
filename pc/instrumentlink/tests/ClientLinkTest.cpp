// The client-library binding, the starts and connections, the working lists and the method helpers,
// against libFakeAnalyzerClientDll.so. Saved lists are read back by paramlist.py and the pressure
// conversions checked by pressure_check.py, both written from the record and rounding rules.
#include "ClientLibrary.h"
#include "EventLoop.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "MainServer.h"
#include "OspreyModule.h"
#include "RecordTestSupport.h"
#include "RuntimeError.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <tuple>
#include <sstream>

namespace {

using linktest::Messages;

// The temporary stream closes at the end of the statement, so the bytes are on disk before a
// script opens the file. Binary mode keeps the record bytes unchanged.
void spit(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Shared setup for the tests that run against the fake library. It keeps the configuration, status
// and method of the root at hand, and one working list that the helpers refill for each transfer.
// Tests script the fake's values and results, call the GC functions, then compare return codes,
// recorded calls, messages and the stored configuration.
class LinkOnFake : public fakeclient::OnFake {
 protected:
  // An ASSERT failing in the base SetUp leaves only that function, so the check stops this one
  // from using a root_ that may not be there.
  void SetUp() override {
    OnFake::SetUp();
    if (HasFatalFailure()) return;
    config_ = root_->DConfig();
    status_ = root_->DStatus();
    method_ = root_->DMethod();
  }
  // Serialises the whole configuration through DataPut. Comparing two such snapshots shows a
  // change in whatever field DataPut writes, not just in the three that upload() sets.
  std::vector<std::uint8_t> configBytes() const {
    return recordtest::bytesOf([&](std::int16_t n) { config_->DataPut(n, true); });
  }
  void connect() { ASSERT_EQ(GC::MakeConnection(0), 0); }

  // A test upload built from the transfer helpers: 201 as an integer into CarrierGas, 202 as a
  // real into the 16-bit MaxColTempInt, 203 as a real into MaxColTempDbl, all of channel 1.
  std::int32_t upload() {
    // The first failure is kept while the error number is not 0, so it must be cleared here or an
    // earlier upload's error would hide this one's.
    status_->StoreErrorNr(0);
    list_.Begin();
    list_.Add(201, 1);
    list_.Add(202, 1);
    list_.Add(203, 1);
    const auto ch = config_->Channel(1);
    // The callback converts a value first and then hands Staging a closure that does the
    // assignment. A conversion that throws therefore leaves the configuration as it was, including
    // items handled earlier in the same list.
    const std::int32_t result = GC::ReadList(
        list_,
        [&](const ParamList& item, GC::Staging& staging) {
          switch (item.ParmID) {
            case 201: {
              const std::int16_t v = GC::ToInt16(static_cast<std::int64_t>(item.intvalue));
              // The channel and the value are captured by copy, because the closure runs after
              // this case block has ended.
              staging.Store([ch, v] { ch->CarrierGas(v); });
              break;
            }
            case 202: {
              // The conversion stays outside the staged closure on purpose: a real such as 32768.0
              // has to throw while assignments are still being collected, not while they are being
              // carried out.
              const std::int16_t v = GC::ToInt16(item.realvalue);
              staging.Store([ch, v] { ch->MaxColTempInt(v); });
              break;
            }
            // 203 is the one remaining id of the list built above. Its target is a double, so no
            // range conversion is needed.
            default: {
              const double v = item.realvalue;
              staging.Store([ch, v] { ch->MaxColTempDbl(v); });
            }
          }
        },
        "Test Upload");
    // ReadList only returns its status; this call turns it into the messages that the tests read
    // from recorder_. A result of 0 adds none.
    MainServer::ReportReadParamListError(result, -1, list_, "Test Upload");
    return result;
  }

  ComRef<CConfig> config_;
  ComRef<CStatus> status_;
  ComRef<CMethod> method_;
  GC::WorkingList list_;
};

// ---- binding

TEST(ClientBinding, ExportsTheThirtyThreeNamesAndNoMangledSymbol) {
  const std::vector<std::string> names = {
      "startupGC", "gcGetBuildTime", "DllType", "shutdownGC", "ping", "EstablishConnection", "BreakConnection",
      "PresetProgram", "ReadProgramInfo", "InsertProgramStep", "DeleteProgramStep", "ReadParam", "WriteParam",
      "GetParamInfo", "ExecuteCommand", "ReadParamList", "WriteParamList", "DataStreamConnect",
      "DataStreamDisconnect", "DataStreamCollectionStart", "DataStreamCollectionStop", "DataStreamRead",
      "RFILECopy", "RFILERename", "RFILEDelete", "RFILEDirFirstEntryGet", "RFILEDirNextEntryGet", "PdevConnect",
      "PdevDisconnect", "PdevConfigurePort", "PdevReadLine", "PdevWriteLine", "PdevClose"};
  ASSERT_EQ(names.size(), 33u);
  for (const std::string lib : {CLIENT_DLL, FAKE_CLIENT}) {
    SCOPED_TRACE(lib);
    std::istringstream in(linktest::run("nm -D --defined-only '" + lib + "'"));
    std::set<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
      // nm prints the symbol name as the last field of a line, so the text after the last blank is
      // the name whether or not an address precedes it.
      const std::string symbol = line.substr(line.rfind(' ') + 1);
      // Names starting with _Z are mangled C++ symbols; rfind with position 0 is a prefix test. It
      // runs before the FakeClient_ filter, so the fake's control functions have to be unmangled
      // too.
      EXPECT_NE(symbol.rfind("_Z", 0), 0u) << symbol;
      if (symbol.rfind("FakeClient_", 0) != 0) found.insert(symbol);
    }
    // The real library also exports the wait hook the workbench binds by name; the fake has none.
    std::set<std::string> expected(names.begin(), names.end());
    if (lib == std::string(CLIENT_DLL)) expected.insert("HRPCWaitHookSet");
    EXPECT_EQ(found, expected);
  }
}

TEST(ClientBinding, AMissingLibraryFailsTheFirstCallNamingIt) {
  fakeclient::Bound bound("/nonexistent/libAnalyzerClientDll.so");
  auto root = createObject<IInstrument>();  // nothing is loaded before a call
  try {
    GC::StartAnalyzerCore();
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    // The error appears at the first call, not when the root is created, and its context holds the
    // full path that could not be loaded.
    EXPECT_EQ(e.number(), 48);
    EXPECT_EQ(e.context(), "/nonexistent/libAnalyzerClientDll.so");
  }
}

// Uses a fake library without ReadParamList. The functions bind one by one: connecting and writing
// work, and the missing name raises its error only in the call that needs it.
TEST(ClientBinding, AMissingFunctionFailsItsCallerAndChangesNothingAfterIt) {
  fakeclient::Bound bound(FAKE_CLIENT_NO_LIST);
  fakeclient::Control fake(FAKE_CLIENT_NO_LIST);
  auto root = createObject<IInstrument>();
  const auto config = root->DConfig();
  const auto status = root->DStatus();
  ASSERT_EQ(GC::MakeConnection(0), 0) << "the other functions bind";
  // The 3 here and the 5 below are marker values. The staged assignment would write 1, and a
  // stored parameter error would replace the 5, so either side effect would be seen.
  config->Channel(1)->CarrierGas(3);
  status->StoreErrorNr(5);
  const auto before = recordtest::bytesOf([&](std::int16_t n) { config->DataPut(n, true); });
  GC::WorkingList list;
  list.Add(201, 1);
  try {
    GC::ReadList(list, [&](const ParamList&, GC::Staging& s) { s.Store([&] { config->Channel(1)->CarrierGas(1); }); },
                 "Upload");
    FAIL() << "no error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 453);
    EXPECT_NE(e.context().find("ReadParamList"), std::string::npos) << e.context();
  }
  EXPECT_EQ(before, recordtest::bytesOf([&](std::int16_t n) { config->DataPut(n, true); }));
  EXPECT_EQ(status->StoreErrorNr(), 5);
  // The log holds just the connection made earlier, so the failed read reached no function of the
  // library.
  EXPECT_EQ(fake.calls(), std::vector<std::string>{"EstablishConnection 0 'Lumbrel'"});
  // The rest of the library stays usable.
  EXPECT_EQ(GC::WriteList(list, "Download"), 0);
}

// ---- starts

struct StartCase {
  // One row of settings with the status expected from StartAnalyzerCore and the exact call the
  // fake should record.
  const char* name;
  bool ethernet;
  std::array<std::string, 4> parts;
  std::int16_t serial;
  std::int32_t expected;
  const char* call;  // nullptr: no call
};

TEST_F(LinkOnFake, StartsOverTheNetworkOrTheSerialLine) {
  const std::vector<StartCase> cases = {
      {"network", true, {"192", "168", "0", "10"}, 0, 0, "startupGC 1 167815360 0 1 1 ''"},
      {"serial COM 3", false, {"192", "168", "0", "10"}, 3, 0, "startupGC 2 3 115200 5 1 ''"},
      {"NULs and outer blanks", true, {std::string("127\0\0", 5), " 0", "0 ", "1"}, 0, 0,
       "startupGC 1 16777343 0 1 1 ''"},
      {"edges 0 and 255", true, {"255", "0", "00", "255"}, 0, 0, "startupGC 1 4278190335 0 1 1 ''"},
      {"a leading zero is decimal", true, {"010", "019", "0", "1"}, 0, 0, "startupGC 1 16782090 0 1 1 ''"},
      {"empty part", true, {"", "168", "0", "10"}, 0, -1, nullptr},
      {"not a number", true, {"192", "x", "0", "10"}, 0, -1, nullptr},
      {"above 255", true, {"192", "168", "256", "10"}, 0, -1, nullptr},
      {"a sign", true, {"192", "168", "-0", "10"}, 0, -1, nullptr},
      {"inner blank", true, {"192", "1 8", "0", "10"}, 0, -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    config_->EthernetSelected(c.ethernet);
    config_->Serialport(c.serial);
    for (int i = 0; i < 4; ++i) config_->IPAddress(i, c.parts[static_cast<std::size_t>(i)]);
    EXPECT_EQ(GC::StartAnalyzerCore(), c.expected);
    // A refused address gives -1 and an empty call log: the parts are checked before the library
    // is started.
    EXPECT_EQ(fake_.calls(), c.call ? std::vector<std::string>{c.call} : std::vector<std::string>{});
  }
  // The library's own status comes back unchanged.
  fake_.SetResult("startupGC", -1);
  EXPECT_EQ(GC::StartAnalyzerCore(), -1);
}

// ---- connections and credentials

TEST_F(LinkOnFake, ConnectionsCarryTheirNamesAndTheCredentialsOfTheSettings) {
  // A stale password is planted so that the empty value expected after MakeConnection shows it was
  // cleared.
  config_->ClientPassword("left over");
  ASSERT_EQ(GC::MakeConnection(0), 0);
  EXPECT_EQ(ClientLibrary::ConnectionHandle(), 1);
  EXPECT_EQ(config_->ClientName(), "Lumbrel");
  EXPECT_EQ(config_->ClientPassword(), "");
  EXPECT_EQ(fake_.lastPassword(), "Mekoru");
  ASSERT_EQ(GC::MakeDataStreamConnection(), 0);
  EXPECT_NE(ClientLibrary::DataStreamHandle(), 0);
  EXPECT_EQ(config_->ClientName(), "LKDLL");
  EXPECT_EQ(config_->ClientPassword(), "");
  EXPECT_EQ(fake_.lastPassword(), "quisbelt");
  // The call log carries the connection names but not the passwords, which is why the fake offers
  // lastPassword separately.
  EXPECT_EQ(fake_.calls(), (std::vector<std::string>{"EstablishConnection 0 'Lumbrel'", "DataStreamConnect 'LKDLL'"}));
  // The configuration that is saved holds neither credential.
  const auto bytes = configBytes();
  const std::string saved(bytes.begin(), bytes.end());
  EXPECT_EQ(saved.find("Mekoru"), std::string::npos);
  EXPECT_EQ(saved.find("quisbelt"), std::string::npos);

  pcport::SettingsStore store(pcport::SettingsStore::Scope::User);
  // Passwords written to the user's Link settings replace the ones seen above, from the next
  // connection on and without a new root.
  ASSERT_TRUE(store.write("Link", "ControlPassword", "Another one"));
  ASSERT_TRUE(store.write("Link", "DataStreamPassword", "Ds two"));
  fake_.SetResult("EstablishConnection", 5);
  EXPECT_EQ(GC::MakeConnection(0), 5);
  // The password is handed over even when the library answers with an error, here 5.
  EXPECT_EQ(fake_.lastPassword(), "Another one");
  EXPECT_EQ(GC::MakeDataStreamConnection(), 3) << "one data stream at a time";
  EXPECT_EQ(fake_.lastPassword(), "Ds two");
}

// ---- conventions of a transfer

TEST_F(LinkOnFake, FirstErrorStoreKeepsTheFirstFailure) {
  status_->StoreErrorNr(0);
  status_->StoreParmID(77);
  GC::StoreParamError(201, 0);
  EXPECT_EQ(status_->StoreParmID(), 77) << "a status of 0 is no failure";
  // 201 has status 0 and is passed over, 202 with 19 is stored, and 203 with 17 comes too late
  // because the error number is no longer 0.
  for (auto [id, error] : {std::pair{201, 0}, {202, 19}, {203, 17}}) GC::StoreParamError(id, error);
  EXPECT_EQ(status_->StoreParmID(), 202);
  EXPECT_EQ(status_->StoreErrorNr(), 19);
}

// One row for a list read: what the fake answers, for the list and per item, against the return
// value, the stored values, the messages and the first error.
struct ReadCase {
  const char* name;
  std::optional<long> result;  // the library's status in place of its own
  bool closed;                 // no connection
  // The statuses of 201, 202 and 203, in that order.
  std::array<std::uint32_t, 3> itemStatus;
  std::int32_t expected;
  bool stored;
  Messages messages;
  // Parameter id and error number as left in the status object; {0, 0} means that no item error
  // was stored.
  std::pair<std::int32_t, std::int32_t> firstError;
};

TEST_F(LinkOnFake, AReadListStoresAllOrNothing) {
  const std::string failure201 = "Test Upload; Error=19 on paramID=201 (PARM_CM_CARRIER_GAS)";
  const std::string failure202 = "Test Upload; Error=19 on paramID=202 (PARM_CM_COLUMN_TEMP_SETPOINT)";
  // Two kinds of failure are kept apart. A failing item gives 28 and one message for the first
  // failing id, yet the three values are stored, the failing one included. A failing list returns
  // the library's own code, stores nothing and names no parameter.
  const std::vector<ReadCase> cases = {
      {"all good", std::nullopt, false, {0, 0, 0}, 0, true, {}, {0, 0}},
      {"an item failed", std::nullopt, false, {19, 0, 0}, 28, true, {{failure201, 0}}, {201, 19}},
      {"the first of two failures", std::nullopt, false, {0, 19, 17}, 28, true, {{failure202, 0}}, {202, 19}},
      {"closed connection", std::nullopt, true, {0, 0, 0}, 6, false, {{"Test Upload; ReadParamList error=6", 0}}, {0, 0}},
      {"too long", 27, false, {0, 0, 0}, 27, false, {{"Test Upload; ReadParamList error=27", 0}}, {0, 0}},
      {"out of sequence", 1006, false, {0, 0, 0}, 1006, false, {{"Test Upload; ReadParamList error=1006", 0}}, {0, 0}},
      {"transport", 1014, false, {0, 0, 0}, 1014, false, {{"Test Upload; ReadParamList error=1014", 0}}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    recorder_->messages.clear();
    // The handle outlives a case, so it is zeroed here; without this the closed-connection case
    // would still use the previous handle.
    ClientLibrary::ConnectionHandle() = 0;
    if (!c.closed) connect();
    if (c.result) fake_.SetResult("ReadParamList", *c.result);
    fake_.SetValue(0, 1, 0, 201, 0, 2, c.itemStatus[0]);
    fake_.SetValue(0, 1, 0, 202, 55.0, 0, c.itemStatus[1]);
    fake_.SetValue(0, 1, 0, 203, 61.5, 0, c.itemStatus[2]);
    const auto ch = config_->Channel(1);
    // Start values that differ from the 2, 55 and 61.5 the fake delivers, so that a stored value
    // cannot be confused with an untouched one.
    ch->CarrierGas(9);
    ch->MaxColTempInt(9);
    ch->MaxColTempDbl(9.5);
    const auto before = configBytes();
    EXPECT_EQ(upload(), c.expected);
    if (c.stored) {
      EXPECT_EQ(ch->CarrierGas(), 2);
      EXPECT_EQ(ch->MaxColTempInt(), 55);
      EXPECT_EQ(ch->MaxColTempDbl(), 61.5);
    } else {
      EXPECT_EQ(before, configBytes());
    }
    EXPECT_EQ(recorder_->messages, c.messages);
    // upload() clears the error number but not the parameter id, which may date from an earlier
    // case. Multiplying by the comparison turns the id into 0 when there is no error.
    EXPECT_EQ(std::make_pair(status_->StoreParmID() * (status_->StoreErrorNr() != 0), status_->StoreErrorNr()),
              c.firstError);
  }
}

TEST_F(LinkOnFake, AValueThatDoesNotFitItsFieldFailsTheListWithNothingStored) {
  connect();
  // Two values that are no finite number, the first whole numbers outside the 16-bit range on both
  // sides, and one far beyond every integer type.
  for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 32768.0, -32769.0, 1e300}) {
    SCOPED_TRACE(bad);
    fake_.SetValue(0, 1, 0, 201, 0, 2, 0);
    fake_.SetValue(0, 1, 0, 202, bad, 0, 0);
    config_->Channel(1)->CarrierGas(9);
    const auto before = configBytes();
    try {
      // The exception leaves upload() from inside ReadList, so the reporting line after it is not
      // reached.
      upload();
      ADD_FAILURE() << "no error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.number(), 6);
    }
    EXPECT_EQ(before, configBytes()) << "201 came first and is not stored either";
  }
  // The edges of the type still fit.
  for (double good : {32767.0, -32768.0}) {
    fake_.SetValue(0, 1, 0, 202, good, 0, 0);
    EXPECT_EQ(upload(), 0);
    EXPECT_EQ(config_->Channel(1)->MaxColTempInt(), static_cast<std::int16_t>(good));
  }
}

TEST_F(LinkOnFake, AWriteThatFailsAsAWholeIsReported) {
  struct Case {
    const char* name;
    std::optional<long> result;
    bool closed;
    std::uint32_t itemStatus;
    std::int32_t expected;
    Messages messages;
  };
  const std::vector<Case> cases = {
      {"good", std::nullopt, false, 0, 0, {}},
      {"an item failed", std::nullopt, false, 19, 28, {{"Test Download; Error=19 on paramID=201 (PARM_CM_CARRIER_GAS)", 0}}},
      {"closed", std::nullopt, true, 0, 6, {{"Test Download; WriteParamList error=6", 0}}},
      {"transport", 1014, false, 0, 1014, {{"Test Download; WriteParamList error=1014", 0}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    recorder_->messages.clear();
    ClientLibrary::ConnectionHandle() = 0;
    if (!c.closed) connect();
    if (c.result) fake_.SetResult("WriteParamList", *c.result);
    fake_.SetWriteStatus(1, 201, c.itemStatus);
    list_.Begin();
    // Add returns the new item, and its value is filled in through that reference. Unlike the
    // read, WriteList reports its own failures, so no separate report call follows.
    list_.Add(201, 1).intvalue = 2;
    list_.Add(202, 1).realvalue = 40.0;
    EXPECT_EQ(GC::WriteList(list_, "Test Download"), c.expected);
    EXPECT_EQ(recorder_->messages, c.messages);
  }
}

// The lists as they reach the library, read by paramlist.py: a list after one that used Step, and
// the three text layouts.
TEST_F(LinkOnFake, ListsReachTheLibraryInTheRecordLayout) {
  connect();
  const auto noStage = [](const ParamList&, GC::Staging&) {};
  list_.Begin();
  // é takes two bytes in the source string but one in the code page, so the text fills four of the
  // six items and the other two are 0.
  list_.AddTextByStep(533, "GC-\xc3\xa9", 6);  // instrument type; é in the code page is 0xE9
  GC::ReadList(list_, noStage, "a");
  list_.Begin();
  list_.Add(201, 1);
  list_.Add(104).realvalue = 1.5;
  list_.Add(204, 4).intvalue = -7;
  GC::WriteList(list_, "b");
  list_.Begin();
  list_.AddTextPerParameter(903, "ab", 3);
  list_.AddTextByPosition(1004, 2, "Z", 2);
  GC::ReadList(list_, noStage, "c");
  ASSERT_EQ(fake_.ListCount(), 3);
  testsupport::TempRoot tmp;
  std::string args;
  for (int i = 0; i < 3; ++i) {
    const std::string path = tmp.dir() + "/list" + std::to_string(i) + ".bin";
    spit(path, fake_.listBytes(i));
    args += " '" + path + "'";
  }
  const std::string out = linktest::run(std::string(PYTHON) + " '" + PARAMLIST_SCRIPT + "'" + args);
  // In the expected text the first column is the list and the last four are id, real, integer and
  // status. The step text counts its fourth column from 0 to 5; list 1 has 0 there again, so
  // nothing is left over from it. The per-parameter text counts the id from 903 to 905, and the
  // positional text counts the second column from 1 to 2 with 2 kept in the fourth.
  EXPECT_EQ(out,
            "0 0 0 0 533 0.0 71 0\n0 0 0 1 533 0.0 67 0\n0 0 0 2 533 0.0 45 0\n0 0 0 3 533 0.0 233 0\n"
            "0 0 0 4 533 0.0 0 0\n0 0 0 5 533 0.0 0 0\n"
            "1 1 0 0 201 0.0 0 0\n1 0 0 0 104 1.5 0 0\n1 4 0 0 204 0.0 -7 0\n"
            "2 0 0 0 903 0.0 97 0\n2 0 0 0 904 0.0 98 0\n2 0 0 0 905 0.0 0 0\n"
            "2 1 0 2 1004 0.0 90 0\n2 2 0 2 1004 0.0 0 0\n");
}

TEST_F(LinkOnFake, TwoHundredItemsAreRefusedByTheLibrary) {
  connect();
  list_.Begin();
  for (int i = 0; i < 200; ++i) list_.Add(204, 1);
  // The working list accepts 200 items but the library answers 27 for that many, and the callback
  // must not run at all.
  EXPECT_EQ(GC::ReadList(list_, [](const ParamList&, GC::Staging&) { FAIL() << "nothing to store"; }, "x"), 27);
  EXPECT_THROW(list_.Add(204, 1), RuntimeError) << "a working list holds 200";
}

// ---- IOspreyAPI

TEST_F(LinkOnFake, IOspreyAPIPassesTheRawCalls) {
  const auto api = root_->IOspreyAPI();
  std::string name = "Tool", password = "pw";
  ASSERT_EQ(api->EstablishConnection(1, name, password), 0);
  const std::int32_t handle = ClientLibrary::ConnectionHandle();
  EXPECT_NE(handle, 0);
  EXPECT_EQ(api->ExecuteCommand(2, 36), 0);
  EXPECT_EQ(api->BreakConnection(), 0);
  // Since the handle stays non-zero after the break, it does not tell whether the connection is
  // open; the 6 from the next command does.
  EXPECT_EQ(ClientLibrary::ConnectionHandle(), handle) << "the handle keeps its value";
  EXPECT_EQ(api->ExecuteCommand(2, 36), 6);

  std::int32_t kind = 0;
  double version = 0;
  EXPECT_EQ(api->DllType(kind, version), 0);
  EXPECT_EQ(kind, 2);
  EXPECT_DOUBLE_EQ(version, 1.40008);

  std::int32_t cls = 11, address = 12, state = 13;
  EXPECT_EQ(api->GetConnectionInfo(handle, cls, address, state), -1);
  // The three outputs start with distinct markers, so a refused query is seen to leave them alone.
  EXPECT_EQ(std::make_tuple(cls, address, state), std::make_tuple(11, 12, 13));

  // No analyser address in the configuration: refused before any traffic.
  std::string a = "a", b = "b";
  EXPECT_EQ(api->FtpGetFile(a, b), -1);
  EXPECT_EQ(api->FtpPutFile(a, b), -1);

  fake_.AddDirEntry("CHROM1.DAT");
  fake_.AddDirEntry(std::string(1023, 'L').c_str());
  std::string pattern = "*.DAT", entry = "previous";
  std::int32_t listing = 0;
  EXPECT_EQ(api->RFILEDirFirstEntryGet(pattern, entry, listing), 0);
  EXPECT_EQ(entry, "CHROM1.DAT");
  EXPECT_NE(listing, 0);
  EXPECT_EQ(api->RFILEDirNextEntryGet(listing, entry), 0);
  EXPECT_EQ(entry, std::string(1023, 'L')) << "the longest entry the buffer holds";
  EXPECT_EQ(api->RFILEDirNextEntryGet(listing + 1, entry), 3) << "not the open listing";

  std::string local = "/tmp/x", remote = "X.DAT";
  EXPECT_EQ(api->RFILECopy(local, remote, 1), 0);
  EXPECT_EQ(fake_.calls().back(), "RFILECopy '/tmp/x' 'X.DAT' 1");
}

// ---- single-value transfer

TEST_F(LinkOnFake, ASingleValueTransferLetsPendingWorkRunFirst) {
  pcport::ManualEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  connect();
  // The hook is a plain function with a void pointer, so its state travels in this struct. The -1
  // tells "hook not entered" from "entered before the posted work ran".
  struct Seen {
    bool posted = false;
    int enteredWithPosted = -1;
  } seen;
  fake_.OnEnter("ReadParam", [](void* s) { static_cast<Seen*>(s)->enteredWithPosted = static_cast<Seen*>(s)->posted; },
                &seen);
  // The test does not run the loop itself. If posted is true when the hook fires, the transfer has
  // let the pending work run before entering the library.
  loop.post([&] { seen.posted = true; });
  fake_.SetValue(0, 2, 0, 204, 1.25, 300, 19);
  double real = 0;
  std::int32_t integer = 0;
  // Status 19 does not hold the values back: the 1.25 and the 300 checked below are delivered with
  // it.
  EXPECT_EQ(root_->IOspreyAPI()->ReadParam(0, 2, 0, 204, real, integer), 19) << "the status unchanged";
  EXPECT_EQ(seen.enteredWithPosted, 1);
  EXPECT_EQ(real, 1.25);
  EXPECT_EQ(integer, 300);
  fake_.OnEnter("ReadParam", nullptr, nullptr);
  int reads = 0;
  for (const auto& line : fake_.calls()) reads += line.rfind("ReadParam ", 0) == 0;
  EXPECT_EQ(reads, 1) << "no retry";
  EXPECT_EQ(root_->IOspreyAPI()->WriteParam(0, 1, 0, 203, 2.5, 0), 0);
  EXPECT_EQ(fake_.calls().back(), "WriteParam h=1 0 1 0 203 2.5 0");
  // The loop is a local object, so the global pointer to it must be cleared before the test
  // returns.
  pcport::EventLoop::setCurrent(nullptr);
}

}  // namespace
