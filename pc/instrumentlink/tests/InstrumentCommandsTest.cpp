// The instrument commands, the relays, the column reconditioning, the evaluation settings and the
// front IGC, against libFakeAnalyzerClientDll.so. The reconditioning list is read back by
// paramlist.py, written from the record layout.
#include "ClientLibrary.h"
#include "EventLoop.h"
#include "FakeClientTestSupport.h"
#include "ConfigTransfers.h"
#include "GC.h"
#include "GCCommands.h"
#include "MethodTransfers.h"
#include "StatusTransfers.h"
#include "IInstrument.h"
#include "InstrumentTexts.h"
#include "RuntimeError.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <tuple>

namespace {

using Messages = std::vector<std::pair<std::string, std::int32_t>>;

// Stands in for the user interface: messages raised through the root object's events land here as
// text and buttons, so a test can check that a failure was reported once, with the right wording,
// or that nothing was raised at all.
struct CommandsRecorder : IInstrumentEvents {
  Messages messages;
  void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
};

// Runs a shell command and collects what it prints on standard output. Neither a failed start nor
// the exit status is reported: the caller gets empty or short text, which then shows up as a
// mismatch in its comparison.
std::string runTool(const std::string& command) {
  std::string out;
  FILE* p = ::popen(command.c_str(), "r");
  if (p == nullptr) return out;
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  ::pclose(p);
  return out;
}

// Each test talks to the real module code with a scripted client library behind it, and checks the
// log of calls that arrived there. Members are destroyed in reverse order of declaration, so the
// instrument objects are released before the two holders of the library go; keep bound_ and fake_
// ahead of root_.
class CommandsOnFake : public ::testing::Test {
 protected:
  // Connects twice with a reset in between, so that the test body starts with a live connection
  // and a log holding nothing but the one connection call.
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so no test goes on against a
    // library that did not load; the loader's own message goes into the output.
    ASSERT_NE(fake_.lib, nullptr) << ::dlerror();
    root_->Events().advise(recorder_);
    status_ = root_->DStatus();
    gc_ = root_->IGC();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
  }
  // The calls after the connection.
  std::vector<std::string> calls() const {
    // The first entry is taken to be the connection call and is dropped. The log must hold at
    // least one entry, since erasing from an empty vector is undefined; every use here comes after
    // a MakeConnection that follows a Reset.
    auto all = fake_.calls();
    all.erase(all.begin());
    return all;
  }
  // Builds the log line expected for one command. The handle is read at the time of this call, so
  // build the text while the connection that sent the command is still the current one.
  std::string execute(int channel, int command) const {
    return "ExecuteCommand h=" + std::to_string(ClientLibrary::ConnectionHandle()) + " " + std::to_string(channel) +
           " " + std::to_string(command);
  }

  fakeclient::Bound bound_{FAKE_CLIENT};
  fakeclient::Control fake_{FAKE_CLIENT};
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  std::shared_ptr<CommandsRecorder> recorder_ = std::make_shared<CommandsRecorder>();
  ComRef<CStatus> status_;
  ComRef<IGC> gc_;
};

// One row per command. The call receives the front object, but a row may ignore it and go straight
// to the module, which is how functions that the front does not offer share the same checks.
struct CommandCase {
  const char* name;
  std::function<std::int32_t(IGC&)> call;
  int channel;
  int command;
};

// Each command is sent three times: once accepted, once refused with 7 and once with 22. All three
// must appear in the log as the same line, which shows that a refusal neither suppresses nor
// alters the next call.
TEST_F(CommandsOnFake, EachCommandReachesTheLibraryWithItsChannelAndNumber) {
  const std::vector<CommandCase> cases = {
      {"CommandStartRun", [](IGC& g) { return g.CommandStartRun(); }, 0, 0},
      {"CommandStopRun", [](IGC& g) { return g.CommandStopRun(); }, 0, 1},
      {"CommandReset", [](IGC& g) { return g.CommandReset(); }, 0, 2},
      {"CommandStartMonitor", [](IGC& g) { return g.CommandStartMonitor(); }, 0, 3},
      {"CommandStopMonitor", [](IGC& g) { return g.CommandStopMonitor(); }, 0, 4},
      {"CommandCalibPSensors(2)", [](IGC& g) { return g.CommandCalibPSensors(2); }, 2, 6},
      {"CommandCalibTCD(3)", [](IGC& g) { return g.CommandCalibTCD(3); }, 3, 7},
      {"EnterServiceMode", [](IGC& g) { return g.EnterServiceMode(); }, 0, 8},
      {"UpdateIPParamsConfigFlash", [](IGC& g) { return g.UpdateIPParamsConfigFlash(); }, 0, 13},
      {"CommandStopStabilization(1)", [](IGC& g) { return g.CommandStopStabilization(1); }, 1, 14},
      {"CommandStopStabilization(4)", [](IGC& g) { return g.CommandStopStabilization(4); }, 4, 14},
      {"UpdateMethodFlash", [](IGC& g) { return g.UpdateMethodFlash(); }, 0, 15},
      {"StopColumnReconditioning", [](IGC&) { return GC::StopColumnReconditioning(); }, 0, 29},
      {"CommandClearErrorLog", [](IGC& g) { return g.CommandClearErrorLog(); }, 0, 36},
      {"UpdateModbusFlash", [](IGC&) { return GC::UpdateModbusFlash(); }, 0, 8004},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset empties the log, and the new connection supplies the entry that calls() will drop.
    // Without this pair a row would also see the calls of the rows before it.
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    EXPECT_EQ(c.call(*gc_), 0);
    // The analyser's refusals come back unchanged: 7 for a reader's connection, 22 in the wrong state.
    for (long refusal : {7L, 22L}) {
      // The scripted status stays in force for the calls that follow, so the second pass simply
      // replaces 7 by 22.
      fake_.SetResult("ExecuteCommand", refusal);
      EXPECT_EQ(c.call(*gc_), refusal);
    }
    // Gives the library its normal answer back, so the last refusal does not reach the next row.
    fake_.ClearResult("ExecuteCommand");
    const std::string expected = execute(c.channel, c.command);
    EXPECT_EQ(calls(), (std::vector<std::string>{expected, expected, expected}));
  }
  EXPECT_TRUE(recorder_->messages.empty()) << "no command raises a message";
}

// An empty refused leaves the library's answer alone; an empty command means that the library must
// not be called at all, as for a relay number other than 1 and 2.
struct RelayCase {
  const char* name;
  std::int16_t relay, state;
  std::optional<long> refused;  // the library's status
  std::optional<int> command;
  std::int32_t expected;
  bool relay1, relay2;  // CStatus.ExternalRelay(1), (2) after the call
};

// The command number depends on relay and state: closing sends 9 for relay 1 and 11 for relay 2,
// opening sends the next higher number. Relay 2 with state 0 therefore sends 12. The flag in the
// status object changes only when the library answers 0.
TEST_F(CommandsOnFake, RelaysSwitchAndTheirStateFollowsWhatTheAnalyserTook) {
  const std::vector<RelayCase> cases = {
      {"relay 2 closed", 2, 1, std::nullopt, 11, 0, false, true},
      {"relay 2 open", 2, 0, std::nullopt, 12, 0, false, false},
      {"relay 1 closed", 1, 1, std::nullopt, 9, 0, true, false},
      {"relay 1 open", 1, 0, std::nullopt, 10, 0, false, false},
      {"any state but 0 energises and is stored so", 1, 2, std::nullopt, 9, 0, true, false},
      {"a negative state energises too", 2, -1, std::nullopt, 11, 0, false, true},
      {"relay 3: nothing", 3, 1, std::nullopt, std::nullopt, 0, false, false},
      {"relay 0: nothing", 0, 1, std::nullopt, std::nullopt, 0, false, false},
      {"refused: the state stays", 1, 1, 22L, 9, 22, false, false},
      {"a reader's connection: the state stays", 2, 1, 7L, 11, 7, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    // Both flags start cleared, so a flag found set after the call can only come from this row,
    // and a refused row must find both still cleared.
    status_->ExternalRelay(1, false);
    status_->ExternalRelay(2, false);
    if (c.refused) fake_.SetResult("ExecuteCommand", *c.refused);
    EXPECT_EQ(gc_->SwitchExternalRelay(c.relay, c.state), c.expected);
    EXPECT_EQ(calls(), c.command ? std::vector<std::string>{execute(0, *c.command)} : std::vector<std::string>{});
    EXPECT_EQ(static_cast<bool>(status_->ExternalRelay(1)), c.relay1);
    EXPECT_EQ(static_cast<bool>(status_->ExternalRelay(2)), c.relay2);
  }
  // A failed release keeps the relay energised, as it still is.
  fake_.ClearResult("ExecuteCommand");
  // This close has to succeed first: it sets the flag whose survival the failed release below then
  // proves.
  ASSERT_EQ(gc_->SwitchExternalRelay(2, 1), 0);
  fake_.SetResult("ExecuteCommand", 1014);
  EXPECT_EQ(gc_->SwitchExternalRelay(2, 0), 1014);
  EXPECT_TRUE(static_cast<bool>(status_->ExternalRelay(2)));
}

// One 32-bit argument becomes one list of five records: parameter 95 for channels 1 to 4, holding
// 1 or 0, then parameter 96 on channel 0. The lists go through an external reader, so the record
// layout is checked by code other than the code that wrote it.
TEST_F(CommandsOnFake, ColumnReconditioningIsOneListOfFive) {
  testsupport::TempRoot tmp;
  std::string args;
  // The lowest byte is a channel mask and the next byte is multiplied by 60; the upper two bytes
  // have no effect. 0x0305 selects channels 1 and 3 (5 is binary 101) and gives 3 * 60 = 180.
  // 0x7F12FF00 selects none and gives 255 * 60 = 15300. 0xFFFFFF0A selects channels 2 and 4 and
  // also gives 15300, so the byte is taken as unsigned although the argument is negative.
  const std::vector<std::int32_t> values = {0x0305, 0x7F12FF00, static_cast<std::int32_t>(0xFFFFFF0A)};
  for (std::size_t i = 0; i < values.size(); ++i) {
    EXPECT_EQ(GC::StartColumnReconditioning(values[i]), 0);
    const std::string path = tmp.dir() + "/list" + std::to_string(i) + ".bin";
    // The stream is a temporary, destroyed at the end of this statement; that flushes and closes
    // the file before the tool opens it.
    std::ofstream(path, std::ios::binary) << fake_.listBytes(static_cast<int>(i));
    // All paths are gathered for a single run of the tool, which numbers the lists 0, 1 and 2 in
    // the first column of its output. The quotes keep a path with spaces in one piece.
    args += " '" + path + "'";
  }
  // Three calls give three list writes of five records each, with no single parameter writes
  // between them.
  EXPECT_EQ(calls(), std::vector<std::string>(3, "WriteParamList h=1 n=5"));
  // list channel method step parameter real integer status
  EXPECT_EQ(runTool(std::string(PYTHON) + " '" + PARAMLIST_SCRIPT + "'" + args),
            "0 1 0 0 95 0.0 1 0\n0 2 0 0 95 0.0 0 0\n0 3 0 0 95 0.0 1 0\n0 4 0 0 95 0.0 0 0\n"
            "0 0 0 0 96 0.0 180 0\n"
            "1 1 0 0 95 0.0 0 0\n1 2 0 0 95 0.0 0 0\n1 3 0 0 95 0.0 0 0\n1 4 0 0 95 0.0 0 0\n"
            "1 0 0 0 96 0.0 15300 0\n"
            "2 1 0 0 95 0.0 0 0\n2 2 0 0 95 0.0 1 0\n2 3 0 0 95 0.0 0 0\n2 4 0 0 95 0.0 1 0\n"
            "2 0 0 0 96 0.0 15300 0\n");
  EXPECT_TRUE(recorder_->messages.empty());
}

// Two records of the list are made to fail, yet only the first one is reported and stored. The
// call itself returns 28, which is neither of the two record statuses.
TEST_F(CommandsOnFake, AFailedReconditioningRecordIsReportedWithoutClearingTheFirstError) {
  const std::string report = "Start Column Reconditioning; Error=19 on paramID=95 (PARM_GM_CHANNEL_TO_CLEAN)";
  struct Case {
    const char* name;
    std::int32_t storedBefore;
    // With nothing stored before, the pair becomes parameter 95 with error 19. With error 5
    // already stored, both halves of the old pair stay, so parameter and error still belong
    // together.
    std::pair<std::int32_t, std::int32_t> storedAfter;  // parameter, error
  };
  for (const Case& c : {Case{"nothing kept yet", 0, {95, 19}}, Case{"an earlier failure is kept", 5, {77, 5}}}) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    recorder_->messages.clear();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    // The parameter number is 77 in both cases, even where no error is stored, so a replaced pair
    // can be told from one left alone.
    status_->StoreParmID(77);
    status_->StoreErrorNr(c.storedBefore);
    // The record status is chosen by channel and parameter: channel 2 of parameter 95 answers 19,
    // and the closing record on channel 0 answers 17. These must come after Reset, which drops
    // scripted write statuses.
    fake_.SetWriteStatus(2, 95, 19);
    fake_.SetWriteStatus(0, 96, 17);
    EXPECT_EQ(GC::StartColumnReconditioning(0x0305), 28);
    // Exactly one message with buttons 0. A second entry for the 17 on parameter 96 would make the
    // lists differ.
    EXPECT_EQ(recorder_->messages, (Messages{{report, 0}}));
    EXPECT_EQ(std::make_pair(status_->StoreParmID(), status_->StoreErrorNr()), c.storedAfter);
  }
}

// The argument carries one byte per channel, highest byte first: 0x01020304 writes 1 to channel 1
// and 4 to channel 4, all as parameter 222. A failed write does not stop the later ones, so the
// log shows four writes in every case, while the result is the first status other than 0.
TEST_F(CommandsOnFake, EvaluationSettingsAreFourSingleWritesWithTheFirstFailureReturned) {
  pcport::ManualEventLoop loop;
  // The loop is a local object but is installed as the current one for everybody, so it has to be
  // taken out again before this test returns.
  pcport::EventLoop::setCurrent(&loop);
  // Each write finds the work posted before it done: its own pass of the message pump.
  struct Pump {
    pcport::ManualEventLoop* loop;
    int posted = 0, ran = 0, entered = 0, pumped = 0;
  } pump{&loop};
  // Installs the hook and posts one job, so that the first write already has something to find
  // done. Each write then posts the job for the write after it.
  const auto watch = [&] {
    fake_.OnEnter(
        "WriteParam",
        [](void* context) {
          auto* p = static_cast<Pump*>(context);
          ++p->entered;
          // The comparison adds 1 or 0. It must come before the new job is posted, since that job
          // cannot have run yet and would make the two counts differ.
          p->pumped += p->ran == p->posted;
          p->loop->post([p] { ++p->ran; });
          ++p->posted;
        },
        &pump);
    pump.loop->post([&pump] { ++pump.ran; });
    ++pump.posted;
  };
  struct Case {
    const char* name;
    std::vector<std::pair<int, unsigned long>> statuses;  // channel, status
    std::int32_t expected;
  };
  const std::vector<Case> cases = {
      {"all taken", {}, 0},
      {"the first failure, not the last", {{2, 19}, {4, 22}}, 19},
      {"only the last", {{4, 22}}, 22},
      {"only the first", {{1, 31}}, 31},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    watch();
    // Only the per-case counts are cleared. The job posted by the last write of one case may still
    // be waiting when the next case starts, so posted and ran have to keep running totals;
    // clearing them would let a late job upset the balance.
    pump.entered = pump.pumped = 0;
    for (const auto& [channel, st] : c.statuses) fake_.SetWriteStatus(static_cast<unsigned long>(channel), 222, st);
    EXPECT_EQ(GC::DownloadEvaluationSettings(0x01020304), c.expected);
    EXPECT_EQ(calls(), (std::vector<std::string>{"WriteParam h=1 0 1 0 222 0 1", "WriteParam h=1 0 2 0 222 0 2",
                                                 "WriteParam h=1 0 3 0 222 0 3", "WriteParam h=1 0 4 0 222 0 4"}));
    EXPECT_EQ(pump.entered, 4);
    // Four out of four: with fewer passes of the loop, at least one write would find a job still
    // waiting.
    EXPECT_EQ(pump.pumped, 4);
  }
  fake_.Reset();
  ASSERT_EQ(GC::MakeConnection(0), 0);
  // 0xFF80007F splits into 255, 128, 0 and 127. The first two would come out as -1 and -128 if the
  // bytes were read as signed.
  EXPECT_EQ(GC::DownloadEvaluationSettings(static_cast<std::int32_t>(0xFF80007F)), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"WriteParam h=1 0 1 0 222 0 255", "WriteParam h=1 0 2 0 222 0 128",
                                               "WriteParam h=1 0 3 0 222 0 0", "WriteParam h=1 0 4 0 222 0 127"}))
      << "bytes, not signed values";
  // The hook's context points to the local pump, so the hook is removed before that object goes
  // away.
  fake_.OnEnter("WriteParam", nullptr, nullptr);
  pcport::EventLoop::setCurrent(nullptr);
  EXPECT_TRUE(recorder_->messages.empty());
}

// ---- the front

// Typed from the front's member table: names, arguments and results in interface order.
const char kIgcMembers[] = R"(interface _IGC
0x60030000 method GetInstStateName(lState As Long) As String
0x60030001 method GetGeneralErrorByName(lError As Long, lSeverity As Long, lLocation As Long) As String
0x60030002 method UploadInstSerial(lInstSerial As Long) As Long
0x60030003 method UploadInstrumentState(lInstState As Long) As Long
0x60030004 method UploadConfig(bLoadAnalChanNames As Boolean, bWiredNetwork As Boolean) As Long
0x60030005 method DownloadConfigUser() As Long
0x60030006 method DownloadConfigAutomation() As Long
0x60030007 method DownloadSystemMethod() As Long
0x60030008 method UploadSystemMethod() As Long
0x60030009 method DownloadChanMethod() As Long
0x6003000A method UploadChanMethod() As Long
0x6003000B method UploadStatus() As Long
0x6003000C method UploadStatusAdvanced() As Long
0x6003000D method UploadStatusSetpoints() As Long
0x6003000E method CommandStartRun() As Long
0x6003000F method CommandStopRun() As Long
0x60030010 method CommandReset() As Long
0x60030011 method CommandClearErrorLog() As Long
0x60030012 method CommandStartMonitor() As Long
0x60030013 method CommandStopMonitor() As Long
0x60030014 method CommandCalibTCD(lChannel As EChannel) As Long
0x60030015 method CommandCalibPSensors(lChannel As EChannel) As Long
0x60030016 method CommandStopStabilization(lChannel As EChannel) As Long
0x60030017 method EnterServiceMode() As Long
0x60030018 method UpdateMethodFlash() As Long
0x60030019 method UpdateIPParamsConfigFlash() As Long
0x6003001A method SwitchExternalRelay(nRelay As Integer, nState As Integer) As Long
0x6003001B method MakeDataStreamConnection() As Variant
0x6003001C method StartAnalyzerCore() As Long
0x6003001D method MakeConnection(lConnectionClass As EOspreyAPIConnectionClass) As Long
0x6003001E method UploadUSBConfiguration() As Long
0x6003001F method DownloadSlotMethod(Slot As Integer, filename As String) As Long
0x60030020 method UploadSlotMethod(Slot As Integer) As Long
0x60030021 method ReadSlotMethodName(Index As Integer) As String
0x60030022 method UploadSlotNameList()
)";

// The whole table is compared as one text, so a member that is added, renamed, moved or given
// other arguments fails here, as does a changed dispatch id. Four module functions are then looked
// up to prove that the front does not expose them.
TEST(IGCFront, MembersAndDispatchIdsFollowTheInterface) {
  const auto root = createObject<IInstrument>();
  const MemberTable& table = root->IGC()->memberTable();
  EXPECT_EQ(table.dump(), kIgcMembers);
  for (const char* dispatcherOnly :
       {"StartColumnReconditioning", "StopColumnReconditioning", "DownloadEvaluationSettings", "UpdateModbusFlash"}) {
    EXPECT_EQ(table.find(dispatcherOnly, MemberTable::Kind::Method), nullptr) << dispatcherOnly;
  }
}

// For each member the front's result is set against the module's own, and where the library is
// involved the calls it received are compared too.
TEST_F(CommandsOnFake, TheFrontForwardsToTheModule) {
  EXPECT_EQ(gc_->GetInstStateName(10), GC::GetInstStateName(10));
  EXPECT_FALSE(gc_->GetInstStateName(10).empty());
  std::int32_t severity = 0, location = 0, s2 = 0, l2 = 0;
  EXPECT_EQ(gc_->GetGeneralErrorByName(32005, severity, location), GC::GetGeneralErrorByName(32005, s2, l2));
  EXPECT_EQ(std::make_pair(severity, location), std::make_pair(s2, l2));
  // Fixed values as well, because two equal but wrong answers would pass the comparison above:
  // 32005 splits into severity 3, location 2 and number 5.
  EXPECT_EQ(std::make_pair(severity, location), std::make_pair(3, 2));

  ClientLibrary::ConnectionHandle() = 0;
  // SetUp connected with class 0, so the 1 in the logged connection call proves that the front
  // passes its argument on.
  EXPECT_EQ(gc_->MakeConnection(1), 0);
  EXPECT_EQ(gc_->MakeDataStreamConnection(), 0);
  EXPECT_EQ(gc_->MakeDataStreamConnection(), 3) << "the module's status, unchanged";
  // With Ethernet off and serial port 4 chosen, the start call must carry that 4; it is the second
  // number of the startupGC line below.
  root_->DConfig()->EthernetSelected(false);
  root_->DConfig()->Serialport(4);
  EXPECT_EQ(gc_->StartAnalyzerCore(), 0);
  EXPECT_EQ(calls(), (std::vector<std::string>{"EstablishConnection 1 'Lumbrel'", "DataStreamConnect 'LKDLL'",
                                               "DataStreamConnect 'LKDLL'", "startupGC 2 4 115200 5 1 ''"}));

  // The transfers: the front's call reaches the library as the module's own does (with nothing
  // installed, three of them have nothing to send).
  std::int32_t serial = 0, state = 0;
  // Each row holds the same transfer twice, through the front and directly. The two upload
  // functions that fill a variable capture it by reference, so serial and state must outlive the
  // table.
  const std::vector<std::tuple<const char*, std::function<std::int32_t()>, std::function<std::int32_t()>>> transfers = {
      {"UploadInstSerial", [&] { return gc_->UploadInstSerial(serial); }, [&] { return GC::UploadInstSerial(serial); }},
      {"UploadInstrumentState", [&] { return gc_->UploadInstrumentState(state); },
       [&] { return GC::UploadInstrumentState(state); }},
      {"UploadConfig", [&] { return gc_->UploadConfig(true, false); }, [] { return GC::UploadConfig(true, false); }},
      {"DownloadConfigUser", [&] { return gc_->DownloadConfigUser(); }, [] { return GC::DownloadConfigUser(); }},
      {"DownloadConfigAutomation", [&] { return gc_->DownloadConfigAutomation(); },
       [] { return GC::DownloadConfigAutomation(); }},
      {"UploadSystemMethod", [&] { return gc_->UploadSystemMethod(); }, [] { return GC::UploadSystemMethod(); }},
      {"DownloadSystemMethod", [&] { return gc_->DownloadSystemMethod(); }, [] { return GC::DownloadSystemMethod(); }},
      {"UploadChanMethod", [&] { return gc_->UploadChanMethod(); }, [] { return GC::UploadChanMethod(); }},
      {"DownloadChanMethod", [&] { return gc_->DownloadChanMethod(); }, [] { return GC::DownloadChanMethod(); }},
      {"UploadStatus", [&] { return gc_->UploadStatus(); }, [] { return GC::UploadStatus(); }},
      {"UploadStatusAdvanced", [&] { return gc_->UploadStatusAdvanced(); }, [] { return GC::UploadStatusAdvanced(); }},
      {"UploadStatusSetpoints", [&] { return gc_->UploadStatusSetpoints(); }, [] { return GC::UploadStatusSetpoints(); }},
      {"UploadUSBConfiguration", [&] { return gc_->UploadUSBConfiguration(); },
       [] { return GC::UploadUSBConfiguration(); }},
      {"UploadSlotMethod", [&] { return gc_->UploadSlotMethod(2); }, [] { return GC::UploadSlotMethod(2); }},
      {"UploadSlotNameList", [&] { gc_->UploadSlotNameList(); return 0; }, [] { GC::UploadSlotNameList(); return 0; }},
  };
  // Both ways start from a freshly reset library, so equal logs mean equal calls and not
  // leftovers. The front's log has to be copied before the second Reset, which empties it.
  for (const auto& [name, front, module] : transfers) {
    SCOPED_TRACE(name);
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    const std::int32_t viaFront = front();
    const auto frontCalls = calls();
    fake_.Reset();
    ASSERT_EQ(GC::MakeConnection(0), 0);
    EXPECT_EQ(viaFront, module());
    EXPECT_EQ(frontCalls, calls());
    // Copied into a string because comparing two character pointers with == would compare
    // addresses, not text.
    const std::string member = name;
    // Two empty logs would also be equal, so this line fixes which transfers may be empty: exactly
    // the three named here, and each of the others must have reached the library.
    EXPECT_EQ(frontCalls.empty(), member == "DownloadChanMethod" || member == "UploadStatusSetpoints" ||
                                      member == "UploadUSBConfiguration");
  }
  EXPECT_EQ(gc_->ReadSlotMethodName(3), GC::ReadSlotMethodName(3));
}

}  // namespace
