// The event dispatcher and its table: every id's text and enumeration name against a fixture typed
// from the table of events, each short action's operations and markers recorded by a table of
// recording operations, the result as the first failing status, the long actions called by id, and
// the installed table on the scripted libFakeAnalyzerClientDll.so.
#include "CAppStatus.h"
#include "ClientLibrary.h"
#include "EventControl.h"
#include "EventDispatch.h"
#include "EventDispatcherDouble.h"
#include "EventHandler.h"
#include "EventLoop.h"
#include "FakeClientTestSupport.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "KeldaData.h"
#include "MainServer.h"
#include "ParamStoreLibrary.h"
#include "RecordTestSupport.h"
#include "RuntimeError.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using namespace std::chrono_literals;

// ---- the table of events: id, enumeration name, text with the data 7
struct DispatchEventRow {
  std::int32_t id;
  const char* name;
  // The expected texts were made with the number 7 as data. Texts that append the data therefore
  // end in 7 (14 and 52 to 56), and the two switches, 24 and 26, read ON because 7 is not zero.
  // Ids 61 to 64 have enumeration names but the unknown-event text, so a name in the enumeration
  // does not imply a text.
  const char* text;
};
const DispatchEventRow kDispatchEventRows[] = {
    {0, "evtNone", "Unknown EventID #0"},
    {1, "evtEstablishConnection", "Establishing connection"},
    {2, "evtBreakConnection", "Breaking connection"},
    {3, "evtRunAboutToStart", "Run about to start"},
    {4, "evtGetDetectorData", "Reading detector data"},
    {5, "evtWaitForGetDetectorData", "Wait for Reading detector data"},
    {6, "evtRunStartedDetected", "Run started"},
    {7, "evtRunEnded", "Run ended"},
    {8, "evtReadPEKR", "Reading PEKR & Appl. Results"},
    {9, "evtStopRunNow", "Stopping run now"},
    {10, "evtCmdStartAutomation", "Starting sequence"},
    {11, "evtCmdStopAutomation", "Stopping sequence"},
    {12, "evtCmdStartCalibrationBlock", "Start Calibration Table"},
    {13, "evtCmdStartVerificationBlock", "Start Verification Table"},
    {14, "evtCmdExectuteSingleLine", "Execute Single Line#7"},
    {15, "evtReprocessRun", "Reprocessing run"},
    {16, "evtStartReprocessAutomation", "Reprocessing sequence"},
    {17, "evtReprocessNextRun", "Reprocessing next"},
    {18, "evtDownloadInstMethod", "Downloading method"},
    {19, "evtUploadInstMethod", "Uploading method"},
    {20, "evtDownloadCalLevelsOnly", "Downloading Cal.Levels"},
    {21, "evtCalibrateTcd", "Calibrate TCD"},
    {22, "evtCalibratePressureSensors", "Calibrate Pressure Sensors"},
    {23, "evtRebootOsprey", "Reboot Osprey"},
    {24, "evtPeakSim", "Peak Sim ON"},
    {25, "evtStopStabilization", "Stop Stabilization"},
    {26, "evtRelays", "Switch RelaysON"},
    {27, "evtManuallySetStream", "Manually select stream"},
    {28, "evtGetInstrumentStatus", "Reading instrument status"},
    {29, "evtUploadInstState", "Get instrument state"},
    {30, "evtDownloadSequence", "Downloading sequence"},
    {31, "evtUploadSequence", "Uploading sequence"},
    {32, "evtDownloadApplication", "Downloading application"},
    {33, "evtUploadApplication", "Uploading application"},
    {34, "evtDownloadModbusTable", "Downloading modbus table"},
    {35, "evtUploadModbusTable", "Uploading modbus table"},
    {36, "evtDownloadChromData", "Downloading chromatogram"},
    {37, "evtUploadChromData", "Uploading chromatogram"},
    {38, "evtDownloadFtpClient", "Downloading FTPClient"},
    {39, "evtUploadFtpClient", "Uploading FTPClient"},
    {40, "evtUploadRealTimeClock", "Upload Real Time Clock"},
    {41, "evtDownloadRealTimeClock", "Download Real Time Clock"},
    {42, "evtUploadSampleResults", "Upload sample Results"},
    {43, "evtUploadDiagnostics", "Upload Diagnostics"},
    {44, "evtStartSingleRunPEKR", "Start Single Run + PEKR"},
    {45, "evtDownloadSiteInfo", "Download Site info"},
    {46, "evtUploadSiteInfo", "Upload Site info"},
    {47, "evtPresetTimedRelays", "Preset Timed Relays"},
    {48, "evtPresetAlarmRelays", "Preset Alarm Relays"},
    {49, "evtPresetAnalogOutputs", "Preset Analog Outputs"},
    {50, "evtPresetLatchedDigitalInputs", "Preset Latched Digital Inputs"},
    {51, "evtResetAllAlarms", "Reset all alarms"},
    {52, "evtSetDigitalChannel", "Set Digital Channel7"},
    {53, "evtResetDigitalChannel", "Reset Digital Channel7"},
    {54, "evtSetAnalogChannel", "Set Analog Channel7"},
    {55, "evtReadDigitalInputs", "Read Digital Inputs StartAddr=7"},
    {56, "evtReadDigitalNegInputs", "Read Digital Neg.Inputs StartAddr=7"},
    {57, "evtReadStreamSpecificResults", "Read Stream specific results"},
    {58, "evtStartColumnReconditioning", "Start column reconditioning"},
    {59, "evtStopColumnReconditioning", "Stop column reconditioning"},
    {60, "evtDownloadEvaluationSettings", "Download Evaluation settings"},
    {61, "evtRecalcCalibrationCurve", "Unknown EventID #61"},
    {62, "evtResetRwAllPeaks", "Unknown EventID #62"},
    {63, "evtClearAllCalibLevels", "Unknown EventID #63"},
    {64, "evtClearOneCalibLevel", "Unknown EventID #64"},
    {65, "evtDownloadUSBClient", "Downloading USB storage"},
    {66, "evtUploadUSBClient", "Uploading USB storage"},
    {67, "evtDownloadSolution", "Downloading Solution"},
    {68, "evtUploadSolution", "Uploading Solution"},
    {69, "evtClearErrorLog", "Clear ErrorLog.txt"},
};

TEST(EventTableTexts, EveryIdHasItsNameAndText) {
  std::size_t n = 0;
  // The list covers several enumerations, with its length returned through n, so the rows have to
  // be picked by the enumeration's name. Wrapping one side in std::string makes the comparison
  // look at characters and not at pointers.
  const InstrumentLinkEnumerator* all = instrumentLinkEnumerators(&n);
  std::map<std::int32_t, std::string> names;
  for (std::size_t i = 0; i < n; ++i)
    if (std::string("EEventControlEventID") == all[i].enumeration) names[all[i].value] = all[i].name;
  // The map is keyed by value, so two enumerators sharing a number would collapse into one entry
  // and lower this count. Together with the 70 fixture rows, ids 0 to 69 without a gap, it also
  // catches an enumerator added without a row.
  EXPECT_EQ(70u, names.size());
  for (const DispatchEventRow& row : kDispatchEventRows) {
    SCOPED_TRACE(row.id);
    // For an id the enumeration lacks, operator[] inserts an empty string, so the row fails here
    // as a plain mismatch and the loop goes on to the next one.
    EXPECT_EQ(row.name, names[row.id]);
    EXPECT_EQ(row.text, EventHandler::EventText(row.id, std::int32_t{7}));
  }
  // The engine's constant is tied to evtGetInstrumentStatus by number; renumbering that event
  // without changing the constant fails here.
  EXPECT_EQ(28, EventControl::kStatusPollEvent);
}

TEST(EventTableTexts, TheDataInATextAndAsANumber) {
  struct Case {
    std::int32_t id;
    EventData data;
    const char* text;
  };
  // Ids 14, 54 and 55 append the data as it is: empty data leaves nothing after the #, and
  // 3000050.5 keeps its fraction. Ids 24 and 26 turn it into a whole number first and show ON for
  // anything but 0: "3.6" becomes 4 and is ON, "0.4" becomes 0 and is OFF, "x" counts as 0, and -2
  // is ON. Id 61 ignores its data and shows its own number.
  const Case cases[] = {
      {14, std::int32_t{3}, "Execute Single Line#3"},
      {14, std::string("12"), "Execute Single Line#12"},
      {14, EventData{}, "Execute Single Line#"},
      {55, std::int32_t{5}, "Read Digital Inputs StartAddr=5"},
      {54, 3000050.5, "Set Analog Channel3000050.5"},
      {24, std::int32_t{1}, "Peak Sim ON"},
      {24, std::int32_t{0}, "Peak Sim OFF"},
      {24, std::string("3.6"), "Peak Sim ON"},
      {24, std::string("x"), "Peak Sim OFF"},
      {24, std::string("0.4"), "Peak Sim OFF"},
      // Halves go to the even number.
      {24, std::string("0.5"), "Peak Sim OFF"},
      {24, std::string("1.5"), "Peak Sim ON"},
      {26, std::int32_t{1}, "Switch RelaysON"},
      {26, std::int32_t{0}, "Switch RelaysOFF"},
      {26, std::string("-2"), "Switch RelaysON"},
      {70, std::int32_t{1}, "Unknown EventID #70"},
      {-1, std::int32_t{1}, "Unknown EventID #-1"},
      {61, std::int32_t{1}, "Unknown EventID #61"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.text, EventHandler::EventText(c.id, c.data));
  }
  // A number beyond 32 bits is an overflow, which the tick reports.
  EXPECT_EQ(RuntimeError::Overflow,
            recordtest::runtimeErrorOf([] { EventHandler::EventText(24, std::string("1e12")); }));
}

// The dispatcher's table has one action for every event id of the enumeration (1 to 69) and none
// for any other id.
TEST(EventTableEntries, EveryEventIdHasExactlyOneAction) {
  std::vector<std::int32_t> ids = EventHandler::HandledEvents();
  // The order in which the table lists its ids is not part of the contract, so it is sorted away.
  // Comparing whole vectors then finds a missing id, a surplus one and a duplicate alike; a set
  // would hide the duplicate.
  std::sort(ids.begin(), ids.end());
  std::vector<std::int32_t> expected;
  for (std::int32_t id = 1; id <= 69; ++id) expected.push_back(id);
  EXPECT_EQ(expected, ids);
}

// ---- the recording operations

struct DispatchOpLog {
  // Operations and markers share this one list, which is what lets a case check that an operation
  // ran between B and A and not merely that it ran.
  std::vector<std::string> lines;
  // The status an operation gives, by "Name" or by "Name(arguments)"; 0 when not named.
  std::map<std::string, std::int32_t> status;
  // What the long actions set: result and keep-running, by id.
  std::map<std::int32_t, std::pair<std::int32_t, bool>> longResults;

  // The full line is looked up before the bare name, so a script can fail a single call:
  // "GC.CommandCalibTCD(1)" = 4 fails channel 1 while channel 3 still gives 0.
  // "GC.UploadSlotMethod" without arguments applies to whichever slot is passed. For an operation
  // without arguments both keys are the same text.
  std::int32_t scripted(const std::string& name, const std::string& line) const {
    auto it = status.find(line);
    if (it == status.end()) it = status.find(name);
    return it == status.end() ? 0 : it->second;
  }
};

// One overload per argument type used by the operations. They have to stand above
// dispatchArgsText: its calls on plain numbers find just the overloads declared before the
// template, since built-in types bring no namespace of their own to search.
std::string dispatchArgText(std::int32_t v) { return std::to_string(v); }
std::string dispatchArgText(std::int16_t v) { return std::to_string(v); }
std::string dispatchArgText(double v) {
  char text[40];
  // Ten significant digits print 3000050.5 in full. The default six would give 3.00005e+06, and a
  // channel value that had been rounded on the way could not be told from the right one.
  std::snprintf(text, sizeof text, "%.10g", v);
  return text;
}
// The quotes set a text argument apart from a number and show where it ends, as in
// GC.DownloadSlotMethod(3,"Gas A").
std::string dispatchArgText(const std::string& v) { return "\"" + v + "\""; }

template <class... A>
std::string dispatchArgsText(const A&... a) {
  // Without arguments the text is empty, not "()", so the log line equals the bare operation name,
  // for example GC.CommandReset.
  if constexpr (sizeof...(A) == 0) {
    return "";
  } else {
    // The fold runs from left to right. While out is empty the separator is the opening bracket,
    // afterwards a comma: 3 and Gas A give first (3 and then (3,"Gas A", and the closing bracket
    // is added at the end.
    std::string out;
    ((out += (out.empty() ? "(" : ",") + dispatchArgText(a)), ...);
    return out + ")";
  }
}

// Declared without a body on purpose of matching: the specialisation below splits a function
// signature into its result and arguments, and a type that is not a function signature fails to
// compile.
template <class Signature>
struct DispatchRecording;
template <class R, class... A>
struct DispatchRecording<R(A...)> {
  static std::function<R(A...)> make(DispatchOpLog& log, std::string name) {
    return [&log, name](A... a) -> R {
      const std::string line = name + dispatchArgsText(a...);
      // The call is logged before its status is looked up, so a scripted failure still leaves its
      // line in the log.
      log.lines.push_back(line);
      // An operation returning void has no status to give, and the return is then left out at
      // compile time. Otherwise the scripted number is cast to the operation's own result type,
      // which is how a check such as the Compatibility one can be scripted with 1 or 0 from the
      // same map.
      if constexpr (!std::is_void_v<R>) return static_cast<R>(log.scripted(name, line));
    };
  }
};

// Fills the operations table from the same two lists that define it, so an entry added to either
// list is recorded without a change here. The macro's last parameter, call, is dropped, which
// keeps the real modules out. A long action logs its name and sets result and keepRunning if
// longResults holds its id; otherwise it leaves the Dispatch as it received it.
EventHandler::Operations dispatchRecordingOps(DispatchOpLog& log) {
  EventHandler::Operations ops;
#define IL_TEST_RECORD_OPERATION(member, name, signature, call) ops.member = DispatchRecording<signature>::make(log, name);
  IL_EVENT_OPERATIONS(IL_TEST_RECORD_OPERATION)
#undef IL_TEST_RECORD_OPERATION
#define IL_TEST_RECORD_LONG_ACTION(id, member)                         \
  ops.member = [&log](EventHandler::Dispatch& d) {                    \
    log.lines.push_back("EventHandler." #member);                     \
    const auto it = log.longResults.find(id);                         \
    if (it == log.longResults.end()) return;                          \
    d.result = it->second.first;                                      \
    d.keepRunning = it->second.second;                                \
  };
  IL_EVENT_LONG_ACTIONS(IL_TEST_RECORD_LONG_ACTION)
#undef IL_TEST_RECORD_LONG_ACTION
  return ops;
}

// The front's events: markers into the operations' log ("B=0", "1=0", "2=0", "A=28"), the rest
// into their own.
struct DispatchSink : IEventControlEvents {
  explicit DispatchSink(DispatchOpLog& log) : log_(log) {}
  // The application's EventState is sampled inside the callback, so a test can tell that the text
  // was already published when listeners heard of the event, not just by the time the dispatch had
  // ended.
  void EventStarting(std::int32_t id, const std::string& name) override {
    progress.push_back("start " + std::to_string(id) + " " + name);
    stateAtStart = MainServer::GetAppStatus()->EventState();
  }
  void EventCompleted(std::int32_t id, std::int32_t priority, const EventData& data) override {
    // The completion carries the result as the event's data. Data of another type is logged as
    // "?", so a result that was not stored as a 32-bit number cannot pass for a number.
    const auto* result = std::get_if<std::int32_t>(&data);
    progress.push_back("done " + std::to_string(id) + " " + std::to_string(priority) + " " +
                       (result != nullptr ? std::to_string(*result) : "?"));
  }
  // The result is passed in and out. It is logged as it arrives, and replaced afterwards, so a
  // line such as "B=0" shows the dispatcher's value and not the handler's answer. An entry in
  // answers counts even when it is 0, which lets a handler turn a failure into success; without an
  // entry the result is untouched.
  void InteractionRequestExecEvent(std::int32_t, std::int32_t marker, std::int32_t& result) override {
    // A marker that is none of the three compared here is shown as "2".
    const char* name = marker == irBefore ? "B" : marker == irAfter ? "A" : marker == irInBetween1 ? "1" : "2";
    log_.lines.push_back(std::string(name) + "=" + std::to_string(result));
    const auto answer = answers.find(name);
    if (answer != answers.end()) result = answer->second;
  }
  std::vector<std::string> progress;
  std::string stateAtStart;
  // The result the handler leaves at a marker ("B", "A", "1", "2").
  std::map<std::string, std::int32_t> answers;

 private:
  DispatchOpLog& log_;
};

// Takes what the actions queued: "id@priority data".
class DispatchQueueDrain : public EventDispatcher {
 public:
  // Stands in for the engine's dispatcher, so an event queued by an action is written down and not
  // carried out; otherwise one follow-up would set off the next. "5@3 0" means event 5, taken from
  // queue 3, with the number 0 as data. Returning true tells the engine to keep running.
  bool DispatchEvent(CEvent& event, std::int32_t priority) override {
    const auto* number = std::get_if<std::int32_t>(&event.Data());
    taken.push_back(std::to_string(event.EventID()) + "@" + std::to_string(priority) + " " +
                    (number != nullptr ? std::to_string(*number) : "?"));
    return true;
  }
  std::string GetEventText(const CEvent&) const override { return {}; }
  std::vector<std::string> taken;
};

// The table with recording operations, on an engine started on a manual loop in control mode.
class DispatchOnRecorders : public ::testing::Test {
 protected:
  // Loop, clock, dispatcher and sink are in place before Startup, so whatever the engine does from
  // then on meets the test's own parts. The first arrange comes last because it also empties the
  // queues Startup may have filled.
  void SetUp() override {
    pcport::EventLoop::setCurrent(&loop_);
    // Time comes from the manual loop, so it moves when queued() advances it and not with the wall
    // clock.
    EventControl::SetClock([this] { return loop_.now(); });
    EventControl::SetDispatcher(drain_);
    front_->Events().advise(sink_);
    root_->DAppStatus()->RunMode(armControl);
    front_->Startup(root_);
    arrange(true);
  }
  void TearDown() override {
    // The engine's clock, its dispatcher and the current loop are static settings that outlive the
    // fixture, and the clock captures this. The engine is stopped first, while they are still
    // valid, and then they are cleared so the next test cannot reach a destroyed fixture.
    EventControl::Shutdown();
    EventControl::SetDispatcher(nullptr);
    EventControl::SetClock(nullptr);
    pcport::EventLoop::setCurrent(nullptr);
  }
  // The state every case starts from: channels 1 and 3 used, instrument ready, automation idle.
  void arrange(bool connected) {
    // Called again for each case within a test, so it must undo what the previous case left: log,
    // scripts, answers and events still queued. A case therefore sets its statuses, answers and
    // special states after this call; set before, they would be wiped.
    log_.lines.clear();
    log_.status.clear();
    log_.longResults.clear();
    sink_->progress.clear();
    sink_->answers.clear();
    drain_->taken.clear();
    EventControl::ClearAllQueues();
    const auto app = root_->DAppStatus();
    app->RunMode(armControl);
    app->GCConnected(connected);
    app->MonitorRun(false);
    app->RunningSeq(false);
    app->RunningSingleRun(false);
    app->RequestedStopAutomation(false);
    app->RunAborted(false);
    app->CannotExitProgram(false);
    app->EndOfRunDected(false);
    app->ReprocessSequence(false);
    app->InRunMode(false);
    app->ServerStartedToReceive(false);
    app->CountSeqRun(0);
    app->EventState("");
    const auto config = root_->DConfig();
    for (int c = 1; c <= 4; ++c) {
      // Used channels with a gap between them show that an action asks channel by channel:
      // calibration has to log (1) and (3). A loop running to the number of used channels would
      // log (1) and (2) instead.
      config->Channel(c)->ChanInstalled(c == 1 || c == 3);
      config->Channel(c)->ChanDisabled(false);
    }
    config->StoreStatusIntoParamStore(true);
    root_->DStatus()->InstrumentState(isINST_STATE_READY);
    root_->DAutomStatus()->RunMode(0);
    // The slot actions 67 and 68 take their arguments from here, giving
    // GC.DownloadSlotMethod(3,"Gas A") and GC.UploadSlotMethod(3).
    root_->DAnyAppStatus()->SlotNum(3);
    root_->DAnyAppStatus()->SlotName("Gas A");
    // Event 36 does nothing at all without a chromatogram name, not even its markers, so the
    // common state has to provide one.
    KeldaData::Files()->Data("RUN001.kdat");
  }
  // Dispatches one event from queue `priority`; its result.
  std::int32_t dispatch(std::int32_t id, const EventData& data, std::int32_t priority = 2, bool* keepRunning = nullptr) {
    // Hands the event straight to the table under test, past the engine's queue, and returns what
    // the table wrote into the event's data. CallingRef names the front whose events sink_ is
    // listening to.
    const auto event = createObject<CEvent>();
    event->EventID(id);
    event->Data(data);
    event->CallingRef(front_);
    const bool keep = table_->DispatchEvent(*event, priority);
    if (keepRunning != nullptr) *keepRunning = keep;
    const auto* result = std::get_if<std::int32_t>(&event->Data());
    // -999 marks data that is no longer a 32-bit number after the dispatch. No case expects that
    // value, so a missing result cannot match by chance.
    return result != nullptr ? *result : -999;
  }
  // What the action queued, in the order the engine takes it.
  std::vector<std::string> queued() {
    // Ten steps of 100 ms give the engine one second of manual time to pass queued events to the
    // drain. The list holds what was taken since the last arrange, so this has to be read before
    // the next one clears it.
    for (int i = 0; i < 10; ++i) {
      loop_.advance(100ms);
      loop_.processPendingEvents();
    }
    return drain_->taken;
  }

  pcport::ManualEventLoop loop_;
  // The order of the members matters. table_ and sink_ keep references to log_, and front_ is
  // obtained from root_, so the parts used are declared first; members are built in this order and
  // destroyed in reverse.
  DispatchOpLog log_;
  std::shared_ptr<EventHandler::EventTable> table_ =
      std::make_shared<EventHandler::EventTable>(dispatchRecordingOps(log_));
  std::shared_ptr<DispatchQueueDrain> drain_ = std::make_shared<DispatchQueueDrain>();
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<IEventControl> front_ = root_->IEventControl();
  std::shared_ptr<DispatchSink> sink_ = std::make_shared<DispatchSink>(log_);
};

using DispatchLines = std::vector<std::string>;

// Every short action, connected unless the case says otherwise: markers and operations in order,
// the result, what it queued.
TEST_F(DispatchOnRecorders, EachActionRunsItsOperationsBetweenItsMarkers) {
  struct Case {
    const char* what;
    std::int32_t id;
    EventData data;
    // An empty list is an expectation too: the action must not raise even its B and A markers.
    DispatchLines log;
    DispatchLines queued;
    // Changes one thing in the common state and therefore runs after the fixture's own arrange.
    std::function<void(IInstrument&)> arrange = nullptr;
    bool connected = true;
  };
  const EventData none;
  const std::int32_t seven = 7;
  // The arguments show the conversion of the data: "3.6" arrives as 4, "2.5" as 2 because halves
  // go to the even number, and "x" as 0, while event 54 passes 3000050.5 on unrounded. Plain
  // numbers go through whole: 0x0201 is logged as 513 and 0x01000000 as 16777216. Not every action
  // has both markers: 27, 44, 58 and 59 raise just A, 43 just B, and 60 none.
  const Case cases[] = {
      {"2 break", 2, none, {"B=0", "EventHandler.Disconnect", "A=0"}, {}},
      {"2 break, not connected", 2, none, {"B=0", "EventHandler.Disconnect", "A=0"}, {}, nullptr, false},
      {"6 run started", 6, none, {"B=0", "1=0", "ParamStore.StoreAnalogInputAndVICIpos", "A=0"}, {"5@3 0"}},
      {"6 run started, no parameter store", 6, none, {"B=0", "1=0", "A=0"}, {"5@3 0"},
       [](IInstrument& root) { root.DConfig()->StoreStatusIntoParamStore(false); }},
      {"9 stop run", 9, none, {"B=0", "GC.CommandStopRun", "A=0"}, {}},
      {"9 stop monitor run", 9, none, {"B=0", "GC.CommandStopMonitor", "A=0"}, {},
       [](IInstrument& root) { root.DAppStatus()->MonitorRun(true); }},
      {"9 stop run, not connected", 9, none, {"B=0", "A=0"}, {}, nullptr, false},
      {"10 start automation", 10, none, {"B=0", "A=0"}, {"3@2 12"}},
      {"10 start automation, not connected", 10, none, {"B=0", "A=0"}, {"3@2 12"}, nullptr, false},
      {"11 stop automation", 11, none, {"B=0", "Automation.CommandStopAutomation", "A=0"}, {}},
      {"11 stop automation, not connected", 11, none, {"B=0", "A=0"}, {}, nullptr, false},
      {"12 calibration block", 12, none, {"B=0", "Automation.CommandStartCalBlock", "A=0"}, {"3@2 12"}},
      {"12 calibration block, not connected", 12, none, {"B=0", "A=0"}, {"3@2 12"}, nullptr, false},
      {"13 verification block", 13, none, {"B=0", "Automation.CommandStartVFYBlock", "A=0"}, {"3@2 12"}},
      {"15 reprocess run", 15, none, {"B=0", "A=0"}, {}},
      {"16 reprocess sequence", 16, none, {"B=0", "A=0"}, {"17@2 0"}},
      {"18 download method", 18, none,
       {"B=0", "GC.DownloadSystemMethod", "GC.DownloadChanMethod", "PEKR.DownloadPEKRMethod", "GC.UpdateMethodFlash",
        "A=0"},
       {}},
      {"19 upload method", 19, none,
       {"B=0", "GC.UploadSystemMethod", "GC.UploadChanMethod", "PEKR.UploadPEKRMethod", "A=0"}, {}},
      {"20 calibration levels", 20, none, {"B=0", "PEKR.DownloadCalibrationLevels", "GC.UpdateMethodFlash", "A=0"}, {}},
      {"21 calibrate detector", 21, none, {"B=0", "GC.CommandCalibTCD(1)", "GC.CommandCalibTCD(3)", "A=0"}, {}},
      {"22 calibrate pressure", 22, none, {"B=0", "GC.CommandCalibPSensors(1)", "GC.CommandCalibPSensors(3)", "A=0"},
       {}},
      {"22 calibrate pressure, channel 3 disabled", 22, none, {"B=0", "GC.CommandCalibPSensors(1)", "A=0"}, {},
       [](IInstrument& root) { root.DConfig()->Channel(3)->ChanDisabled(true); }},
      {"23 reset", 23, none, {"B=0", "GC.CommandReset", "A=0"}, {}},
      {"24 peak simulation on", 24, std::int32_t{1},
       {"B=0", "Osprey.WriteParam(1,1)", "Osprey.WriteParam(3,1)", "A=0"}, {}},
      {"24 peak simulation 3.6", 24, std::string("3.6"),
       {"B=0", "Osprey.WriteParam(1,4)", "Osprey.WriteParam(3,4)", "A=0"}, {}},
      {"24 peak simulation x", 24, std::string("x"),
       {"B=0", "Osprey.WriteParam(1,0)", "Osprey.WriteParam(3,0)", "A=0"}, {}},
      {"25 stop stabilisation", 25, none,
       {"B=0", "GC.CommandStopStabilization(1)", "GC.CommandStopStabilization(3)", "A=0"}, {}},
      {"26 relays on", 26, std::int32_t{1}, {"B=0", "GC.SwitchExternalRelay(1,1)", "GC.SwitchExternalRelay(2,1)", "A=0"},
       {}},
      {"26 relays off", 26, std::int32_t{0}, {"B=0", "GC.SwitchExternalRelay(1,0)", "GC.SwitchExternalRelay(2,0)", "A=0"},
       {}},
      {"27 stream", 27, none, {"A=0"}, {}},
      {"29 instrument state from the status", 29, none, {"B=0", "GC.UploadInstrumentState(4)", "A=0"}, {}},
      {"30 download sequence", 30, none, {"B=0", "Automation.DownloadSequence", "GC.UpdateMethodFlash", "A=0"}, {}},
      {"31 upload sequence", 31, none, {"B=0", "Automation.UploadSequence", "A=0"}, {}},
      {"32 download application", 32, none, {"B=0", "AnyApp.DownloadApplication", "GC.UpdateMethodFlash", "A=0"}, {}},
      {"33 upload application", 33, none, {"B=0", "AnyApp.UploadApplication", "A=0"}, {}},
      {"34 download Modbus table", 34, none,
       {"B=0", "ModbusTable.DownloadModbusTable", "GC.UpdateModbusFlash", "GC.UpdateIPParamsConfigFlash", "A=0"}, {}},
      {"35 upload Modbus table", 35, none, {"B=0", "ModbusTable.UploadModbusTable", "A=0"}, {}},
      {"36 chromatogram named", 36, none, {"B=0", "A=0"}, {}},
      {"36 no chromatogram", 36, none, {}, {}, [](IInstrument&) { KeldaData::Files()->Data(""); }},
      {"36 blanks and NULs only", 36, none, {}, {},
       [](IInstrument&) { KeldaData::Files()->Data(std::string(" \0 \0", 4)); }},
      {"37 upload chromatogram", 37, none, {"B=0", "A=0"}, {}},
      {"38 download FTP client", 38, none, {"B=0", "FTPClient.WriteFTPClient", "GC.UpdateIPParamsConfigFlash", "A=0"},
       {}},
      {"39 upload FTP client", 39, none, {"B=0", "FTPClient.ReadFTPClient", "A=0"}, {}},
      {"40 upload clock", 40, none, {"B=0", "Automation.UploadRealTimeClock", "A=0"}, {}},
      {"41 download clock", 41, none, {"B=0", "Automation.DownloadRealTimeClock", "A=0"}, {}},
      {"42 sample results", 42, none, {"B=0", "A=0"}, {"8@2 0"}},
      {"43 diagnostics", 43, none, {"B=0"}, {}},
      {"44 single run", 44, none, {"A=0"}, {}},
      {"45 download site", 45, none, {"B=0", "SiteInfo.DownloadSiteInfo", "GC.UpdateIPParamsConfigFlash", "A=0"}, {}},
      {"46 upload site", 46, none, {"B=0", "SiteInfo.UploadSiteInfo", "A=0"}, {}},
      {"47 timed relays", 47, none, {"B=0", "AnyApp.PresetTimedRelays", "A=0"}, {}},
      {"48 alarm relays", 48, none, {"B=0", "AnyApp.PresetAlarmRelays", "A=0"}, {}},
      {"49 analog outputs", 49, none, {"B=0", "AnyApp.PresetAnalogOutputs", "A=0"}, {}},
      {"50 latched inputs", 50, none, {"B=0", "AnyApp.PresetLatchedDigitalInputs", "A=0"}, {}},
      {"51 reset alarms", 51, none, {"B=0", "AnyApp.ResetAllAlarms", "A=0"}, {}},
      {"52 set digital 3.6", 52, std::string("3.6"), {"B=0", "AnyApp.SetDigitalChannel(4)", "A=0"}, {}},
      {"53 reset digital", 53, seven, {"B=0", "AnyApp.ResetDigitalChannel(7)", "A=0"}, {}},
      {"54 analog not rounded", 54, std::string("3000050.5"), {"B=0", "AnyApp.SetAnalogChannel(3000050.5)", "A=0"}, {}},
      {"55 digital inputs", 55, std::string("2.5"), {"B=0", "AnyApp.ReadDigitalInputs(2)", "A=0"}, {}},
      {"56 negated inputs", 56, std::string("x"), {"B=0", "AnyApp.ReadDigitalNegInputs(0)", "A=0"}, {}},
      {"57 stream results", 57, seven, {"B=0", "AnyApp.UploadStreamSpecificResults(7)", "A=0"}, {}},
      {"58 reconditioning", 58, std::int32_t{0x0201}, {"GC.StartColumnReconditioning(513)", "A=0"}, {}},
      {"58 reconditioning while flushing", 58, std::int32_t{0x0201}, {"A=0"}, {},
       [](IInstrument& root) { root.DStatus()->InstrumentState(isINST_STATE_FLUSHING); }},
      {"58 reconditioning, not connected", 58, std::int32_t{0x0201}, {"A=0"}, {}, nullptr, false},
      {"59 stop reconditioning", 59, none, {"GC.StopColumnReconditioning", "A=0"}, {}},
      {"59 stop reconditioning while flushing", 59, none, {}, {},
       [](IInstrument& root) { root.DStatus()->InstrumentState(isINST_STATE_FLUSHING); }},
      {"60 evaluation settings", 60, std::int32_t{0x01000000}, {"GC.DownloadEvaluationSettings(16777216)"}, {}},
      {"61 recalculate curve", 61, none,
       {"Compatibility.CheckVersionMultiLevelCalibration", "B=0", "Automation.CommandRecalcCalibrationCurve",
        "PEKR.UploadPEKRMethod", "A=0"},
       {}},
      {"62 reset Rw", 62, none,
       {"Compatibility.CheckVersionMultiLevelCalibration", "B=0", "Automation.CommandResetRwAllPeaks",
        "PEKR.UploadPEKRMethod", "A=0"},
       {}},
      {"63 clear levels", 63, none,
       {"Compatibility.CheckVersionMultiLevelCalibration", "B=0", "Automation.CommandClearAllCalibLevels", "A=0"}, {}},
      {"64 clear one level", 64, std::string("2"),
       {"Compatibility.CheckVersionMultiLevelCalibration", "B=0", "Automation.ClearOneCalibLevel(2)", "A=0"}, {}},
      {"65 download USB client", 65, none,
       {"B=0", "USBClient.WriteUSBClient", "GC.UpdateIPParamsConfigFlash", "A=0"}, {}},
      {"66 upload USB client", 66, none, {"B=0", "USBClient.ReadUSBClient", "A=0"}, {}},
      {"67 save solution", 67, none, {"B=0", "GC.DownloadSlotMethod(3,\"Gas A\")", "A=0"}, {}},
      {"68 load solution", 68, none,
       {"B=0", "GC.UploadSlotMethod(3)", "GC.UploadSystemMethod", "GC.UploadChanMethod", "PEKR.UploadPEKRMethod",
        "AnyApp.UploadApplication", "A=0"},
       {}},
      {"69 clear error log", 69, none, {"B=0", "GC.CommandClearErrorLog", "A=0"}, {}},
      {"0 none", 0, none, {}, {}},
      {"70 unknown", 70, none, {}, {}},
      {"-1 unknown", -1, none, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrange(c.connected);
    // The common arrange has cleared the script, and an unscripted operation gives 0, which for
    // this check means no. Without this line events 61 to 64 would stop after asking.
    log_.status["Compatibility.CheckVersionMultiLevelCalibration"] = 1;
    if (c.arrange) c.arrange(*root_);
    EXPECT_EQ(0, dispatch(c.id, c.data));
    EXPECT_EQ(c.log, log_.lines);
    // The engine is run after the log has been compared, so the lines checked above come from the
    // dispatched event alone.
    EXPECT_EQ(c.queued, queued());
  }
}

// C: not connected, the action does nothing and completes with 0, whatever its operations would
// give; M: without the firmware, likewise (the gate is asked).
TEST_F(DispatchOnRecorders, NotConnectedOrWithoutTheGateNothingRuns) {
  // The remaining short actions are left out because they still do something without a connection:
  // 2 and 9 to 13 raise markers, queue events or set flags, and 58 raises A. Ids 61 to 64 follow
  // below with their version check, and the long actions have their own test.
  const std::int32_t connectedOnly[] = {6,  18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37,
                                        38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56, 57,
                                        59, 60, 65, 66, 67, 68, 69, 15, 16};
  for (const std::int32_t id : connectedOnly) {
    SCOPED_TRACE(id);
    arrange(false);
    root_->DAppStatus()->RequestedStopAutomation(true);
    // If one of these operations ran after all, the result would turn from 0 into 5, in addition
    // to the line in the log.
    for (const char* failing : {"GC.UpdateMethodFlash", "GC.CommandReset", "AnyApp.UploadApplication"})
      log_.status[failing] = 5;
    EXPECT_EQ(0, dispatch(id, std::int32_t{1}));
    EXPECT_EQ(DispatchLines{}, log_.lines);
    EXPECT_EQ(DispatchLines{}, queued());
    // 15 and 16 end a requested stop even when they do nothing else.
    EXPECT_EQ(id != 15 && id != 16, root_->DAppStatus()->RequestedStopAutomation());
  }
  for (const bool connected : {true, false}) {
    for (std::int32_t id = 61; id <= 64; ++id) {
      SCOPED_TRACE(id);
      arrange(connected);
      log_.status["Compatibility.CheckVersionMultiLevelCalibration"] = 0;
      // With the check answering 0 the method read must not be reached; if it were, the scripted 5
      // would become the result.
      log_.status["PEKR.UploadPEKRMethod"] = 5;
      EXPECT_EQ(0, dispatch(id, std::int32_t{1}));
      EXPECT_EQ(DispatchLines{"Compatibility.CheckVersionMultiLevelCalibration"}, log_.lines);
    }
  }
  // With the gate but not connected: nothing either.
  arrange(false);
  // The single line in the log also fixes the order: the version check is asked before the
  // connection is looked at.
  log_.status["Compatibility.CheckVersionMultiLevelCalibration"] = 1;
  EXPECT_EQ(0, dispatch(61, EventData{}));
  EXPECT_EQ(DispatchLines{"Compatibility.CheckVersionMultiLevelCalibration"}, log_.lines);
}

// An id without an action, at either end of the range too: its text is published, nothing runs,
// nothing is queued, and it completes with 0 whatever the handler would answer.
TEST_F(DispatchOnRecorders, AnIdWithoutAnActionOnlyCompletes) {
  // The two extremes matter because an id used as an index or an offset without a range check
  // would go wrong there first, and the text has to print the negative ones correctly.
  for (const std::int32_t id : {0, 70, -1, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(id);
    arrange(true);
    // The answers are traps: a B or A marker raised for such an id would turn the result into 3 or
    // 4.
    sink_->answers["B"] = 3;
    sink_->answers["A"] = 4;
    // Starts as false, so the true expected below must have come from the dispatch.
    bool keepRunning = false;
    EXPECT_EQ(0, dispatch(id, std::int32_t{1}, 2, &keepRunning));
    EXPECT_TRUE(keepRunning);
    EXPECT_EQ(DispatchLines{}, log_.lines);
    EXPECT_EQ(DispatchLines{}, queued());
    const std::string text = "Unknown EventID #" + std::to_string(id);
    // The extra brackets keep the commas inside the braces from being read as further macro
    // arguments. Comparing the whole list shows that there is exactly one start and one
    // completion.
    EXPECT_EQ((DispatchLines{"start " + std::to_string(id) + " " + text, "done " + std::to_string(id) + " 2 0"}),
              sink_->progress);
    EXPECT_EQ(text, root_->DAppStatus()->EventState());
  }
}

// The result is the first status that is not 0; every operation still runs, and each marker
// carries the result so far.
TEST_F(DispatchOnRecorders, TheResultIsTheFirstFailureAndEveryOperationStillRuns) {
  struct Case {
    const char* what;
    std::int32_t id;
    std::map<std::string, std::int32_t> status;
    DispatchLines log;
    std::int32_t result;
  };
  // Whether the flash update follows a send depends on the status. After 28 it still runs, in 18
  // as in 32; after 3, 6 or 589837 it is left out, though the sends themselves are all made. Later
  // statuses do not displace the first: in 68 the slot load gives 11 and the application upload
  // 28, and A carries 11. The -5 of event 60 shows that a negative status counts as a failure as
  // well.
  const Case cases[] = {
      {"method download fails, flash update succeeds", 18,
       {{"GC.DownloadSystemMethod", 28}},
       {"B=0", "GC.DownloadSystemMethod", "GC.DownloadChanMethod", "PEKR.DownloadPEKRMethod", "GC.UpdateMethodFlash",
        "A=28"},
       28},
      {"method send fails: the rest is sent, nothing is stored", 18,
       {{"GC.DownloadChanMethod", 3}, {"GC.UpdateMethodFlash", 9}},
       {"B=0", "GC.DownloadSystemMethod", "GC.DownloadChanMethod", "PEKR.DownloadPEKRMethod", "A=3"},
       3},
      {"link cut in the application: not stored", 32, {{"AnyApp.DownloadApplication", 589837}},
       {"B=0", "AnyApp.DownloadApplication", "A=589837"}, 589837},
      {"application with a refused item: stored", 32, {{"AnyApp.DownloadApplication", 28}},
       {"B=0", "AnyApp.DownloadApplication", "GC.UpdateMethodFlash", "A=28"}, 28},
      {"sequence send fails: not stored", 30, {{"Automation.DownloadSequence", 6}},
       {"B=0", "Automation.DownloadSequence", "A=6"}, 6},
      {"calibration levels fail: not stored", 20, {{"PEKR.DownloadCalibrationLevels", 6}},
       {"B=0", "PEKR.DownloadCalibrationLevels", "A=6"}, 6},
      {"flash update fails after a good send", 18, {{"GC.UpdateMethodFlash", 9}},
       {"B=0", "GC.DownloadSystemMethod", "GC.DownloadChanMethod", "PEKR.DownloadPEKRMethod", "GC.UpdateMethodFlash",
        "A=9"},
       9},
      {"only the last fails", 34,
       {{"GC.UpdateIPParamsConfigFlash", 7}},
       {"B=0", "ModbusTable.DownloadModbusTable", "GC.UpdateModbusFlash", "GC.UpdateIPParamsConfigFlash", "A=7"},
       7},
      {"first used channel fails", 21,
       {{"GC.CommandCalibTCD(1)", 4}},
       {"B=0", "GC.CommandCalibTCD(1)", "GC.CommandCalibTCD(3)", "A=4"},
       4},
      {"relay 1 refused", 26,
       {{"GC.SwitchExternalRelay(1,1)", 2}},
       {"B=0", "GC.SwitchExternalRelay(1,1)", "GC.SwitchExternalRelay(2,1)", "A=2"},
       2},
      {"slot load refused", 68,
       {{"GC.UploadSlotMethod", 11}, {"AnyApp.UploadApplication", 28}},
       {"B=0", "GC.UploadSlotMethod(3)", "GC.UploadSystemMethod", "GC.UploadChanMethod", "PEKR.UploadPEKRMethod",
        "AnyApp.UploadApplication", "A=11"},
       11},
      {"reconditioning refused", 58, {{"GC.StartColumnReconditioning", 28}}, {"GC.StartColumnReconditioning(1)", "A=28"},
       28},
      {"evaluation settings refused", 60, {{"GC.DownloadEvaluationSettings", -5}},
       {"GC.DownloadEvaluationSettings(1)"}, -5},
      {"break fails", 2, {{"EventHandler.Disconnect", 6}}, {"B=0", "EventHandler.Disconnect", "A=6"}, 6},
      {"stop run fails", 9, {{"GC.CommandStopRun", 6}}, {"B=0", "GC.CommandStopRun", "A=6"}, 6},
      {"recalculation fails, method read succeeds", 61,
       {{"Compatibility.CheckVersionMultiLevelCalibration", 1}, {"Automation.CommandRecalcCalibrationCurve", 8}},
       {"Compatibility.CheckVersionMultiLevelCalibration", "B=0", "Automation.CommandRecalcCalibrationCurve",
        "PEKR.UploadPEKRMethod", "A=8"},
       8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrange(true);
    // Replaces the whole script, so a case that needs the version check to pass, like 61, has to
    // list it itself.
    log_.status = c.status;
    // The data is 1 for the whole table; it appears as the argument in the lines of 26, 58 and 60
    // and is ignored by the other actions here.
    EXPECT_EQ(c.result, dispatch(c.id, std::int32_t{1}));
    EXPECT_EQ(c.log, log_.lines);
  }
}

// The client's handler answers at B: the refusable operations skip their work and complete with its
// answer; the others still run theirs, and the answer stays their result. An answer at A is the result.
TEST_F(DispatchOnRecorders, AnAnswerAtBeforeRefusesTheRefusableOperations) {
  struct Case {
    std::int32_t id;
    // For a case that queues, the entry has the drain's form, "8@2 0", and not an operation name.
    DispatchLines work;  // the operations and what was queued when not refused
  };
  const Case refusable[] = {
      {18, {"GC.DownloadSystemMethod", "GC.DownloadChanMethod", "PEKR.DownloadPEKRMethod", "GC.UpdateMethodFlash"}},
      {20, {"PEKR.DownloadCalibrationLevels", "GC.UpdateMethodFlash"}},
      {30, {"Automation.DownloadSequence", "GC.UpdateMethodFlash"}},
      {33, {"AnyApp.UploadApplication"}},
      {34, {"ModbusTable.DownloadModbusTable", "GC.UpdateModbusFlash", "GC.UpdateIPParamsConfigFlash"}},
      {38, {"FTPClient.WriteFTPClient", "GC.UpdateIPParamsConfigFlash"}},
      {41, {"Automation.DownloadRealTimeClock"}},
      {42, {"8@2 0"}},
      {65, {"USBClient.WriteUSBClient", "GC.UpdateIPParamsConfigFlash"}},
      {67, {"GC.DownloadSlotMethod(3,\"Gas A\")"}},
      {68, {"GC.UploadSlotMethod(3)", "GC.UploadSystemMethod", "GC.UploadChanMethod", "PEKR.UploadPEKRMethod",
            "AnyApp.UploadApplication"}},
  };
  for (const Case& c : refusable) {
    SCOPED_TRACE(c.id);
    arrange(true);
    sink_->answers["B"] = 3;
    EXPECT_EQ(3, dispatch(c.id, EventData{}));
    // A is raised even when the work was refused, and it already carries the client's answer.
    EXPECT_EQ((DispatchLines{"B=0", "A=3"}), log_.lines);
    EXPECT_EQ(DispatchLines{}, queued());
    // The same operation with a B answer of 0 does its work.
    arrange(true);
    // An answer of 0 must behave like no answer at all: what refuses the work is a value other
    // than 0, not the fact that a handler replied.
    sink_->answers["B"] = 0;
    EXPECT_EQ(0, dispatch(c.id, EventData{}));
    DispatchLines seen = log_.lines;
    // Queued events are appended behind the log, so one list covers both kinds of work.
    for (const std::string& q : queued()) seen.push_back(q);
    DispatchLines expected{"B=0"};
    // Event 42 has no operation of its own; its work is the queued event 8. Because the queue is
    // read after the log, that entry stands behind "A=0" in the joined list, and the expectation
    // is built in the same order.
    const bool queues = c.id == 42;
    if (!queues) expected.insert(expected.end(), c.work.begin(), c.work.end());
    expected.push_back("A=0");
    if (queues) expected.insert(expected.end(), c.work.begin(), c.work.end());
    EXPECT_EQ(expected, seen);
  }
  // For 32 and 45 the flash update is expected as well, although the result already stands at 3
  // when it is reached.
  const Case runAnyway[] = {
      {19, {"GC.UploadSystemMethod", "GC.UploadChanMethod", "PEKR.UploadPEKRMethod"}},
      {32, {"AnyApp.DownloadApplication", "GC.UpdateMethodFlash"}},
      {45, {"SiteInfo.DownloadSiteInfo", "GC.UpdateIPParamsConfigFlash"}},
      {31, {"Automation.UploadSequence"}},
  };
  for (const Case& c : runAnyway) {
    SCOPED_TRACE(c.id);
    arrange(true);
    sink_->answers["B"] = 3;
    EXPECT_EQ(3, dispatch(c.id, EventData{}));
    DispatchLines expected{"B=0"};
    expected.insert(expected.end(), c.work.begin(), c.work.end());
    expected.push_back("A=3");
    EXPECT_EQ(expected, log_.lines);
  }
  // At A the handler's answer becomes the result, replacing a failure as well.
  for (const std::int32_t answer : {0, 525}) {
    arrange(true);
    // The operation fails first, so both answers have something to replace: 0 turns the failure 28
    // into success and 525 takes its place. The completion event has to carry the same value as
    // the returned result.
    log_.status["Automation.UploadSequence"] = 28;
    sink_->answers["A"] = answer;
    EXPECT_EQ(answer, dispatch(31, EventData{}));
    EXPECT_EQ("done 31 2 " + std::to_string(answer), sink_->progress.back());
  }
}

// The flags the actions set and clear.
TEST_F(DispatchOnRecorders, ActionsSetTheSessionFlags) {
  // This stays valid across the calls of arrange, which change the values of the same object.
  const auto app = root_->DAppStatus();

  arrange(true);
  // The fixture leaves these at 0 and false, so they are set to the opposite first; otherwise the
  // checks that the action clears them would pass without it doing anything.
  app->CountSeqRun(5);
  app->RunAborted(true);
  app->RequestedStopAutomation(true);
  dispatch(10, EventData{});
  EXPECT_TRUE(app->RunningSeq());
  EXPECT_EQ(0, app->CountSeqRun());
  EXPECT_FALSE(app->RunAborted());
  EXPECT_FALSE(app->RequestedStopAutomation());
  EXPECT_TRUE(app->ServerStartedToReceive());

  for (const std::int32_t id : {12, 13}) {
    // Without a connection the two blocks send no command, yet the session flags must change just
    // as they do with one.
    arrange(false);
    app->RunAborted(true);
    app->RequestedStopAutomation(true);
    dispatch(id, EventData{});
    EXPECT_TRUE(app->RunningSeq());
    EXPECT_FALSE(app->RunAborted());
    EXPECT_FALSE(app->RequestedStopAutomation());
    EXPECT_TRUE(app->ServerStartedToReceive());
  }

  arrange(true);
  app->CannotExitProgram(true);
  app->RequestedStopAutomation(true);
  dispatch(9, EventData{});
  EXPECT_TRUE(app->EndOfRunDected());
  EXPECT_FALSE(app->CannotExitProgram());
  EXPECT_TRUE(app->RunAborted());
  EXPECT_FALSE(app->RequestedStopAutomation());

  // The stop clears the run flags only once the automation is idle.
  for (const std::int32_t mode : {0, 2}) {
    // With the automation's run mode at 0 the three flags are cleared at once; at 2 it is still
    // busy and they must survive the stop.
    arrange(true);
    root_->DAutomStatus()->RunMode(mode);
    app->RunningSeq(true);
    app->RunningSingleRun(true);
    app->RequestedStopAutomation(true);
    dispatch(11, EventData{});
    EXPECT_EQ(mode != 0, app->RunningSeq());
    EXPECT_EQ(mode != 0, app->RunningSingleRun());
    EXPECT_EQ(mode != 0, app->RequestedStopAutomation());
  }
  // Idle, but the sequence's results wait for the reader to see its run end: it stays open.
  arrange(true);
  root_->DAutomStatus()->RunMode(0);
  app->RunningSeq(true);
  app->NewResultsDetected(true);
  app->FirstRunDataDetected(true);
  app->EndOfRunDected(false);
  dispatch(11, EventData{});
  EXPECT_TRUE(app->RunningSeq());
  // arrange does not touch these two flags, so they are taken back by hand; left set, they would
  // carry over into the blocks below.
  app->NewResultsDetected(false);
  app->FirstRunDataDetected(false);

  arrange(true);
  app->CountSeqRun(4);
  // Set so that the clearing is visible: reprocessing a sequence must end the state of a running
  // one.
  app->RunningSeq(true);
  dispatch(16, EventData{});
  EXPECT_EQ(0, app->CountSeqRun());
  EXPECT_TRUE(app->ReprocessSequence());
  EXPECT_FALSE(app->RunningSeq());

  arrange(true);
  dispatch(6, EventData{});
  EXPECT_TRUE(app->InRunMode());
  arrange(false);
  // The flag was set by the dispatch before and reset by arrange, so it staying false shows that a
  // run start is ignored without a connection.
  dispatch(6, EventData{});
  EXPECT_FALSE(app->InRunMode());

  // Get instrument state reads into a copy; the shared status stays as the poll left it.
  arrange(true);
  dispatch(29, EventData{});
  EXPECT_EQ(isINST_STATE_READY, root_->DStatus()->InstrumentState());
}

// The dispatch itself: EventState and EventStarting with the text, the action, the result into the
// event's data and EventCompleted with id, priority and result; the long actions by id, their
// result and keep-running passed on.
TEST_F(DispatchOnRecorders, DispatchPublishesTextRunsTheActionAndCompletesWithTheResult) {
  arrange(true);
  log_.status["GC.DownloadSystemMethod"] = 28;
  // Priority 3 differs from the helper's default of 2, so the 3 in the completion line below must
  // have been passed through.
  EXPECT_EQ(28, dispatch(18, EventData{}, 3));
  // Equal to the final EventState, which shows that the text is set before EventStarting is
  // raised.
  EXPECT_EQ("Downloading method", sink_->stateAtStart);
  EXPECT_EQ("Downloading method", root_->DAppStatus()->EventState());
  EXPECT_EQ((DispatchLines{"start 18 Downloading method", "done 18 3 28"}), sink_->progress);
  EXPECT_EQ("B=0", log_.lines.front());

  struct Case {
    std::int32_t id;
    const char* action;
  };
  // The recorder replaces the whole action, so a log holding just its name shows that the
  // dispatcher adds no markers around a long action.
  const Case longActions[] = {{1, "EventHandler.EstablishConnection"}, {3, "EventHandler.RunAboutToStart"},
                              {4, "EventHandler.GetDetectorData"},     {5, "EventHandler.WaitForGetDetectorData"},
                              {7, "EventHandler.RunEnded"},            {8, "EventHandler.ReadResults"},
                              {14, "EventHandler.ExecuteSingleLine"},  {17, "EventHandler.ReprocessNextRun"},
                              {28, "EventHandler.GetInstrumentStatus"}};
  for (const Case& c : longActions) {
    SCOPED_TRACE(c.action);
    // The connection makes no difference to whether a long action is called; any such decision
    // belongs to the action itself.
    for (const bool connected : {true, false}) {
      arrange(connected);
      // The result differs from id to id, 101 for event 1 and 128 for event 28, so an action filed
      // under the wrong id shows up. Event 1 alone asks to stop, which covers the false case of
      // keep-running.
      log_.longResults[c.id] = {c.id + 100, c.id != 1};
      bool keepRunning = true;
      EXPECT_EQ(c.id + 100, dispatch(c.id, std::int32_t{12}, 1, &keepRunning));
      EXPECT_EQ(c.id != 1, keepRunning);
      EXPECT_EQ(DispatchLines{c.action}, log_.lines);
      // Stops here if the count is wrong, because the next line reads the second entry by index.
      ASSERT_EQ(2u, sink_->progress.size());
      EXPECT_EQ("done " + std::to_string(c.id) + " 1 " + std::to_string(c.id + 100), sink_->progress[1]);
    }
  }

  // An unknown id completes with 0 under its number.
  arrange(true);
  EXPECT_EQ(0, dispatch(99, EventData{}));
  EXPECT_EQ("Unknown EventID #99", root_->DAppStatus()->EventState());
  EXPECT_EQ((DispatchLines{"start 99 Unknown EventID #99", "done 99 2 0"}), sink_->progress);

  // A relay state beyond 16 bits is an overflow, not a wrapped 0; nothing is switched.
  arrange(true);
  EXPECT_EQ(RuntimeError::Overflow, recordtest::runtimeErrorOf([&] { dispatch(26, std::int32_t{65536}); }));
  // B is raised before the data is converted, so its marker is there. The error then leaves the
  // action, and neither a relay line nor A follows.
  EXPECT_EQ(DispatchLines{"B=0"}, log_.lines);
}

// ---- the table the engine installs, with the modules' own operations, on the fake library

class InstalledTableOnFake : protected fakeclient::TempRootFirst, public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    // A fatal failure in the base SetUp returns from that function only, so this one has to check
    // for it before using what the base was meant to prepare.
    if (HasFatalFailure()) return;
    pcport::EventLoop::setCurrent(&loop_);
    EventControl::SetClock([this] { return loop_.now(); });
    // With no dispatcher of its own set, the engine uses the table it installs itself, which is
    // what these tests are about.
    EventControl::SetDispatcher(nullptr);
    root_->DAppStatus()->RunMode(armReadOnly);
    root_->IEventControl()->Events().advise(progress_);
    root_->IEventControl()->Startup(root_);
    // The serial number is in the fake before Connect is called. Connect has to give 0 for the
    // tests to go on, since most actions do nothing without a connection.
    fake_.SetValue(0, 0, 0, 601, 0, MainServer::ConfiguredSerialNumber(), 0);
    bool keepRunning = true;
    ASSERT_EQ(0, EventHandler::Connect(1, keepRunning));
    const auto config = root_->DConfig();
    for (int c = 1; c <= 4; ++c) {
      // Here channels 1 and 2 are used, so the per-channel actions must produce one library call
      // for either. It is set after Connect, so nothing done while connecting can change it again.
      config->Channel(c)->ChanInstalled(c <= 2);
      config->Channel(c)->ChanDisabled(false);
    }
  }
  void TearDown() override {
    EventControl::Shutdown();
    EventControl::SetDispatcher(nullptr);
    EventControl::SetClock(nullptr);
    pcport::EventLoop::setCurrent(nullptr);
    // The handle is kept in static storage and is handed out by reference; zeroing it keeps the
    // next test from starting with this one's connection.
    ClientLibrary::ConnectionHandle() = 0;
  }
  // Queues the event from the session's front and ticks until it ran; the library's calls other
  // than reads.
  std::vector<std::string> run(std::int32_t id, const EventData& data) {
    // The fake's list already holds the calls made by Connect and by earlier events, so the new
    // ones are taken from this position on.
    const std::size_t before = fake_.calls().size();
    progress_->clear();
    EXPECT_EQ(rcSuccess, root_->IEventControl()->AddEvent(id, 2, data));
    for (int i = 0; i < 3; ++i) {
      loop_.advance(100ms);
      loop_.processPendingEvents();
    }
    std::vector<std::string> out;
    const auto calls = fake_.calls();
    for (std::size_t i = before; i < calls.size(); ++i) {
      const std::string& call = calls[i];
      if (call.rfind("Read", 0) == 0) continue;
      // Cuts out the handle, whose value is of no interest: "ExecuteCommand h=5 1 7" becomes
      // "ExecuteCommand 1 7". The search for the next blank starts one past the blank before h=. A
      // call with a handle must have something after it; without a further blank substr would
      // throw.
      const auto handle = call.find(" h=");
      out.push_back(handle == std::string::npos ? call
                                                : call.substr(0, handle) + call.substr(call.find(' ', handle + 1)));
    }
    return out;
  }

  pcport::ManualEventLoop loop_;
  std::shared_ptr<eventtest::ControlRecorder> progress_ = std::make_shared<eventtest::ControlRecorder>();
};

TEST_F(InstalledTableOnFake, TheEngineDispatchesThroughTheModules) {
  struct Case {
    std::int32_t id;
    EventData data;
    std::vector<std::string> calls;  // name and arguments after the handle
  };
  // The first number of ExecuteCommand is the channel, or 0 for a command to the instrument as a
  // whole, and the second is the command. Events 21, 22 and 25 thus give a pair for channels 1 and
  // 2, while the relays have separate commands for on (9, 11) and off (10, 12). In WriteParam the
  // last number is the value from the event's data.
  const Case cases[] = {
      {21, EventData{}, {"ExecuteCommand 1 7", "ExecuteCommand 2 7"}},
      {22, EventData{}, {"ExecuteCommand 1 6", "ExecuteCommand 2 6"}},
      {25, EventData{}, {"ExecuteCommand 1 14", "ExecuteCommand 2 14"}},
      {23, EventData{}, {"ExecuteCommand 0 2"}},
      {26, std::int32_t{1}, {"ExecuteCommand 0 9", "ExecuteCommand 0 11"}},
      {26, std::int32_t{0}, {"ExecuteCommand 0 10", "ExecuteCommand 0 12"}},
      {24, std::int32_t{1}, {"WriteParam 0 1 0 219 0 1", "WriteParam 0 2 0 219 0 1"}},
      {69, EventData{}, {"ExecuteCommand 0 36"}},
      {47, EventData{}, {"ExecuteCommand 0 31"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.calls, run(c.id, c.data));
    // Two entries mean that one event started and completed within the ticks, with nothing queued
    // behind it that also ran.
    ASSERT_EQ(2u, progress_->log.size());
    EXPECT_EQ("done " + std::to_string(c.id) + " 2 0", progress_->log[1]);
  }
}

// A failed transfer followed by a good flash update completes with the transfer's failure; the
// update is still sent.
// A download cut short is reported and not stored: no command 15 follows it.
TEST_F(InstalledTableOnFake, AFailedDownloadIsReportedAndNotStored) {
  fake_.SetResult("WriteParamList", 5);
  const auto calls = run(30, EventData{});
  // Without any call the loop below would check nothing and pass, so the attempted transfer has to
  // be there.
  ASSERT_FALSE(calls.empty());
  for (const auto& call : calls) EXPECT_NE("ExecuteCommand 0 15", call);
  ASSERT_EQ(2u, progress_->log.size());
  EXPECT_EQ("done 30 2 5", progress_->log[1]);
  // The counterpart of the check above: the same event with a working transfer does end in the
  // store command, so its absence before was due to the failure. The list must not be empty, as
  // back() needs an element.
  fake_.SetResult("WriteParamList", 0);
  const auto good = run(30, EventData{});
  ASSERT_FALSE(good.empty());
  EXPECT_EQ("ExecuteCommand 0 15", good.back()) << "a complete download is stored";
}

// Run start: the parameter store in use gets the run-start values (the analog inputs at the start,
// at 1236 + n) once the run is found.
TEST_F(InstalledTableOnFake, ARunStartStoresTheStartValuesInTheParameterStore) {
  ParamStoreLibrary recorder{PARAMSTORE_RECORDER};
  // The engine is given a pointer to a local object. It has to be taken back before the test
  // returns, which the last line does; the checks in between are of the kind that continue after a
  // failure.
  EventHandler::SetParamStoreLibrary(&recorder);
  const auto take = [] {
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so reading the
    // record cannot be what loads it. The successful open still adds a reference, which the
    // dlclose below gives back.
    void* handle = ::dlopen(PARAMSTORE_RECORDER, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return std::string("(not loaded)");
    // The text belongs to the library, so it is copied into a string before the handle is closed.
    const std::string stores = reinterpret_cast<const char* (*)()>(::dlsym(handle, "TakeRecordedStores"))();
    ::dlclose(handle);
    return stores;
  };
  const auto config = root_->DConfig();
  config->ScanTraces(true);
  for (const bool on : {true, false}) {
    SCOPED_TRACE(on);
    config->StoreStatusIntoParamStore(on);
    // Discards what was recorded earlier, so the pass with the store switched off cannot find the
    // values left by the pass before it.
    take();
    run(6, EventData{});
    const std::string stores = take();
    // The blanks on both sides keep 1237 from matching inside a longer number. The two places
    // looked for are n = 1 and n = 6, and both must be absent when the store is switched off.
    EXPECT_EQ(on, stores.find(" 1237 ") != std::string::npos) << stores;
    EXPECT_EQ(on, stores.find(" 1242 ") != std::string::npos) << stores;
  }
  // The run state does not depend on the parameter store: the last pass ran with it switched off.
  EXPECT_TRUE(root_->DAppStatus()->InRunMode());
  EventHandler::SetParamStoreLibrary(nullptr);
}

}  // namespace
