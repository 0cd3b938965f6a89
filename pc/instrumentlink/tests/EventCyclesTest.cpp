// The long event actions on the scripted libFakeAnalyzerClientDll.so and the engine's manual clock:
// the connect with its retries (1), the run cycle (3, 4, 5, 6, 7, 8) in the order the queue carries
// it, a link lost in the middle of a run, the status poll's steps (28) as a table, single sequence
// lines (14) and reprocessing (17).
#include "ClientLibrary.h"
#include "EventActions.h"
#include "EventControl.h"
#include "EventHandler.h"
#include "EventLoop.h"
#include "FakeClientTestSupport.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "KeldaData.h"
#include "LongActionDispatcherDouble.h"
#include "MainServer.h"
#include "PEKRTransfers.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace cyclestest {

using namespace std::chrono_literals;

using longactiontest::FrontRecorder;
using longactiontest::LongActionDispatcher;

constexpr std::int32_t kSerial = 12345;

// A control session "/I12345 /Mcontrol" on the fake library, its engine on a manual loop whose
// clock is also the fake's sample clock. Channels 1 (3 s) and 2 (2 s) are installed on the
// analyser.
class CyclesOnFake : protected fakeclient::TempRootFirst, public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    if (HasFatalFailure()) return;
    bind(queueSample_, "FakeClient_QueueSample");
    bind(setClock_, "FakeClient_SetClock");
    bind(setLinkDown_, "FakeClient_SetLinkDown");
    bind(written_, "FakeClient_Written");
    const std::string app = tmp_.dir() + "/app";
    ::mkdir(app.c_str(), 0700);
    ::mkdir((app + "/Config").c_str(), 0700);
    root_->IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(app, kSerial);
    root_->DConfig()->InstrInfo()->InstSerialNumber(kSerial);
    std::string file = std::to_string(kSerial) + ".cfg";
    root_->IKeldaData()->StoreConfiguredInstrument(file);
    ASSERT_TRUE(root_->Startup("/I12345 /Mcontrol", app));
    app_ = root_->DAppStatus();
    ASSERT_EQ(armControl, app_->RunMode());
    app_->ClientReadyToReceive(true);
    const auto enhanced = root_->DMethEnh();
    enhanced->ChromPreFix("RUN");
    enhanced->ChromFilesToHold(100);
    enhanced->UseRealTime(false);
    analyser();

    EventHandler::ResetState();
    EventHandler::ResetDataStreamState();
    EventHandler::SetApplicationStatusLink({[] { return 0; },
                                            [this](bool& flag) {
                                              flag = newResults_;
                                              newResults_ = false;
                                              return 0;
                                            }});
    pcport::EventLoop::setCurrent(&loop_);
    EventControl::SetClock([this] { return loop_.now(); });
    EventControl::SetDispatcher(dispatcher_);
    front_->Events().advise(front_events_);
    front_->UpdateIntervalInstrStat(1);
    front_->Startup(root_);
  }
  void TearDown() override {
    EventControl::Shutdown();
    EventControl::SetDispatcher(nullptr);
    EventControl::SetClock(nullptr);
    EventControl::SetStatusEventsEnabled(false);
    EventControl::SetStatusInterval(0);
    pcport::EventLoop::setCurrent(nullptr);
    EventHandler::SetApplicationStatusLink({});
    PEKR::SetPeakTableCalibration({});
    EventHandler::ResetState();
  }
  template <class F>
  void bind(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(fake_.lib, name));
    ASSERT_NE(nullptr, f) << name;
  }
  // The analyser's answers the session needs: serial, channels 1 and 2 with their run times.
  void analyser() {
    fake_.SetValue(0, 0, 0, 601, 0, kSerial, 0);
    fake_.SetValue(0, 0, 0, 502, 0, 1, 0);
    fake_.SetValue(0, 0, 0, 503, 0, 1, 0);
    fake_.SetValue(0, 1, 0, 204, 0, 3, 0);
    fake_.SetValue(0, 2, 0, 204, 0, 2, 0);
  }
  // Time moves on by `by` in ticks of 100 ms; each tick runs what is due.
  void run(std::chrono::milliseconds by) {
    for (auto left = by; left > 0ms; left -= 100ms) {
      loop_.advance(100ms);
      setClock_(static_cast<unsigned long>(loop_.now().count()));
      loop_.processPendingEvents();
    }
  }
  // The run's samples (sequence 0 up to `count`), one every 10 ms from `from` on.
  void queueRun(std::chrono::milliseconds from, unsigned long count) {
    const int valid[4] = {1, 1, 1, 1};
    for (unsigned long s = 0; s < count; ++s) {
      const unsigned long data[4] = {s, s + 1, s + 2, s + 3};
      queueSample_(static_cast<unsigned long>(from.count()) + s * 10, data, valid, s);
    }
  }
  std::vector<std::string> commands() const {
    std::vector<std::string> out;
    for (const std::string& c : fake_.calls())
      if (c.rfind("ExecuteCommand", 0) == 0) out.push_back(c.substr(c.find(' ', 15) + 1));
    return out;
  }
  // Every queued event handed to the passive dispatcher, queues emptied.
  std::vector<std::string> queued() {
    dispatcher_->active = false;
    const bool polls = EventControl::GetStatusEventsEnabled();
    EventControl::SetStatusEventsEnabled(false);
    const std::size_t before = dispatcher_->seen.size();
    while (EventControl::QueueLength(1) + EventControl::QueueLength(2) + EventControl::QueueLength(3) > 0) {
      loop_.advance(100ms);
      loop_.processPendingEvents();
    }
    dispatcher_->active = true;
    EventControl::SetStatusEventsEnabled(polls);
    const auto all = dispatcher_->handed();
    return std::vector<std::string>(all.begin() + static_cast<long>(before), all.end());
  }
  // The long action of `id` with `data`, alone, on the running engine.
  std::int32_t dispatchNow(std::int32_t id, const EventData& data = std::int32_t{0}) {
    const auto event = createObject<CEvent>();
    event->EventID(id);
    event->Data(data);
    event->CallingRef(front_);
    dispatcher_->DispatchEvent(*event, 3);
    return std::get<std::int32_t>(event->Data());
  }
  void connect(std::int32_t connectionClass = 0) {
    ASSERT_EQ(0, dispatchNow(1, connectionClass)) << (recorder_->messages.empty() ? "" : recorder_->messages[0].first);
    ASSERT_TRUE(app_->GCConnected());
  }
  // A new session on a reset analyser, connected.
  void freshSession() {
    fake_.Reset();
    analyser();
    ClientLibrary::ConnectionHandle() = 0;
    ClientLibrary::DataStreamHandle() = 0;
    EventHandler::ResetState();
    connect();
  }

  void (*queueSample_)(unsigned long, const unsigned long*, const int*, unsigned long) = nullptr;
  void (*setClock_)(unsigned long) = nullptr;
  void (*setLinkDown_)(int) = nullptr;
  int (*written_)(unsigned long, unsigned long, unsigned long, unsigned long, double*, long*) = nullptr;
  bool newResults_ = false;
  pcport::ManualEventLoop loop_;
  std::shared_ptr<LongActionDispatcher> dispatcher_ = std::make_shared<LongActionDispatcher>();
  ComRef<IEventControl> front_ = root_->IEventControl();
  std::shared_ptr<FrontRecorder> front_events_ = std::make_shared<FrontRecorder>();
  ComRef<CAppStatus> app_;
};

// A whole run as the queue carries it: announced by the client, its data read in turns with the
// two-second wait, its end stored, its results read once the analyser reports them.
TEST_F(CyclesOnFake, ARunFromItsAnnouncementToItsResults) {
  struct Case {
    const char* what;
    std::int32_t id, data;  // what the client queues
    std::vector<std::string> commands;
    std::vector<std::int32_t> order;
  };
  const Case cases[] = {
      {"sequence started", 10, 0, {"0 16"}, {1, 10, 3, 5, 4, 6, 5, 4, 7, 8}},
      {"single run started", 3, 10, {"0 0"}, {1, 3, 5, 4, 6, 5, 4, 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    analyser();
    // The automation double: command 16 moves the analyser's run mode from idle to sequence.
    if (c.id == 10)
      fake_.OnEnter(
          "ExecuteCommand", [](void* f) { static_cast<fakeclient::Control*>(f)->SetValue(0, 0, 0, 138, 0, 2, 0); },
          &fake_);
    app_->RunningSeq(false);
    app_->CountSeqRun(0);
    dispatcher_->seen.clear();
    front_events_->marks.clear();
    front_events_->points.clear();
    EventControl::SetStatusEventsEnabled(false);

    ASSERT_EQ(rcSuccess, front_->AddEvent(1, 2, std::int32_t{0}));
    run(100ms);
    ASSERT_TRUE(app_->GCConnected());
    EXPECT_TRUE(EventControl::GetStatusEventsEnabled());
    ASSERT_EQ(rcSuccess, front_->AddEvent(c.id, 2, std::int32_t{c.data}));
    // The analyser's run begins at once; 3 s of samples.
    queueRun(loop_.now() + 300ms, 300);
    run(6s);
    EXPECT_TRUE(app_->RequestStoreChrom());
    EXPECT_EQ(root_->IKeldaData()->DKeldaDFilePaths()->DataPath() + "RUN001.kdat", app_->DataFile());
    EXPECT_FALSE(app_->CannotExitProgram());
    EXPECT_EQ(c.commands, commands());
    EXPECT_EQ((std::map<std::int32_t, std::int32_t>{{1, 300}, {2, 200}}), front_events_->points);
    EXPECT_EQ(300, app_->RunDataCnt());
    // The results reach the poll: for a sequence it queues 8.
    newResults_ = true;
    run(1500ms);
    EXPECT_EQ(c.order, dispatcher_->order());

    // 5 waits two seconds on the engine's clock before 4 reads.
    const auto& seen = dispatcher_->seen;
    const auto firstWait = std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.id == 5; });
    const auto firstRead = std::find_if(seen.begin(), seen.end(), [](const auto& s) { return s.id == 4; });
    ASSERT_TRUE(firstWait != seen.end() && firstRead != seen.end());
    EXPECT_GE(firstRead->at - firstWait->at, 2000ms);
    EXPECT_LE(firstRead->at - firstWait->at, 2200ms);
    // Markers of the run's end, and of the results: B, 1, 2 and no A.
    const auto& marks = front_events_->marks;
    EXPECT_NE(marks.end(), std::find(marks.begin(), marks.end(), "7 A 0"));
    if (c.id == 10) {
      EXPECT_TRUE(root_->DAutomStatus()->ClientNewData());
      std::vector<std::string> of8;
      for (const auto& m : marks)
        if (m.rfind("8 ", 0) == 0) of8.push_back(m);
      EXPECT_EQ((std::vector<std::string>{"8 B 0", "8 1 0", "8 2 0"}), of8);
    }
    EventControl::ClearAllQueues();
    dispatchNow(2);
  }
}

// The link lost in the middle of a run: ten failed polls give the connection up; the connect is
// tried again every 10 s on the clock until the analyser answers, which turns the poll back on.
TEST_F(CyclesOnFake, ALinkLostMidRunIsReconnectedOnTheSlowTimer) {
  ASSERT_EQ(rcSuccess, front_->AddEvent(1, 2, std::int32_t{0}));
  run(100ms);
  ASSERT_TRUE(app_->GCConnected());
  fake_.SetValue(0, 1, 0, 204, 0, 300, 0);  // a run of five minutes
  ASSERT_EQ(rcSuccess, front_->AddEvent(3, 2, std::int32_t{10}));
  queueRun(loop_.now() + 300ms, 30000);
  run(3s);
  ASSERT_TRUE(app_->FirstRunDataDetected());

  setLinkDown_(1);
  dispatcher_->seen.clear();
  front_events_->log.clear();
  for (int i = 0; i < 300 && app_->GCConnected(); ++i) run(100ms);
  EXPECT_FALSE(app_->GCConnected());
  EXPECT_FALSE(app_->EndOfRunDected());
  run(1s);
  // Ten polls failed, one a second.
  std::vector<std::string> polls;
  for (const auto& line : front_events_->log)
    if (line.rfind("done 28 ", 0) == 0) polls.push_back(line);
  EXPECT_EQ(std::vector<std::string>(10, "done 28 3 1014"), polls);
  EXPECT_EQ(10, EventHandler::State().statusFailureCount);
  EXPECT_FALSE(EventControl::GetStatusEventsEnabled());
  const auto handed = dispatcher_->handed(false);
  const auto breakAt = std::find(handed.begin(), handed.end(), "2@1:0");
  ASSERT_NE(handed.end(), breakAt) << ::testing::PrintToString(handed);
  EXPECT_NE(handed.end(), std::find(breakAt, handed.end(), "1@3:0"));

  // Each failing connect: the queues emptied, itself again at the front of 3 after 10 s.
  dispatcher_->seen.clear();
  run(35s);
  std::vector<std::chrono::milliseconds> attempts;
  for (const auto& s : dispatcher_->seen) {
    EXPECT_EQ(1, s.id) << "nothing else runs while disconnected";
    attempts.push_back(s.at);
  }
  ASSERT_GE(attempts.size(), 3u);
  for (std::size_t i = 1; i < attempts.size(); ++i) EXPECT_EQ(10000ms, attempts[i] - attempts[i - 1]);
  EXPECT_EQ(EventTimerForm::kSlowInterval, EventControl::Form()->Interval());

  setLinkDown_(0);
  run(10s);
  EXPECT_TRUE(app_->GCConnected());
  EXPECT_TRUE(EventControl::GetStatusEventsEnabled());
  EXPECT_EQ(0, EventHandler::State().statusFailureCount);
  EXPECT_EQ(0, EventHandler::State().connectionRetryCount);
  EXPECT_EQ(EventTimerForm::kInterval, EventControl::Form()->Interval());
  dispatcher_->seen.clear();
  run(2s);
  EXPECT_FALSE(dispatcher_->handed().empty()) << "the poll runs again";
  for (const auto& s : dispatcher_->seen) EXPECT_EQ(EventControl::kStatusPollEvent, s.id);
}

// The connect's outcomes: its markers, what it queues and the module state it leaves.
TEST_F(CyclesOnFake, TheConnectEventRetriesAsItsResultSays) {
  struct Case {
    const char* what;
    std::int32_t connectionClass;
    std::function<void(fakeclient::Control&)> arrange;
    std::int16_t retriesBefore, retriesAfter;
    std::int32_t result;
    std::vector<std::string> queued;
  };
  const Case cases[] = {
      {"controller", 0, nullptr, 7, 0, 0, {"31@2:"}},
      {"reader", 1, nullptr, 0, 0, 0, {"31@2:"}},
      {"unreachable", 0, [](fakeclient::Control& f) { f.SetResult("EstablishConnection", 1016); }, 3, 3, 1016,
       {"1@3:0"}},
      {"reader unreachable keeps its class", 1,
       [](fakeclient::Control& f) { f.SetResult("EstablishConnection", 1016); }, 0, 0, 1016, {"1@3:1"}},
      {"another controller", 0, [](fakeclient::Control& f) { f.SetResult("EstablishConnection", 5); }, 0, 1, 5, {}},
      {"another controller, 179th", 0, [](fakeclient::Control& f) { f.SetResult("EstablishConnection", 5); }, 179, 180,
       5, {}},
      {"another controller after 180", 0, [](fakeclient::Control& f) { f.SetResult("EstablishConnection", 5); }, 180,
       180, 5, {"1@3:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    analyser();
    if (c.arrange) c.arrange(fake_);
    ClientLibrary::ConnectionHandle() = 0;
    ClientLibrary::DataStreamHandle() = 0;
    EventHandler::State().connectionRetryCount = c.retriesBefore;
    EventHandler::State().statusFailureCount = 4;
    EventHandler::State().outageReported = false;
    app_->DataStreamTimeOut(33);
    EventControl::SetStatusEventsEnabled(false);
    front_events_->marks.clear();
    recorder_->messages.clear();
    ASSERT_EQ(rcSuccess, front_->AddEvent(31, 2, EventData{}));
    EXPECT_EQ(c.result, dispatchNow(1, c.connectionClass));
    // An unreachable analyser is named once, with the error; another controller has its own message.
    const bool missing = c.result != 0 && c.result != 5;
    ASSERT_EQ(missing ? 1u : 0u, recorder_->messages.size());
    if (missing) {
      EXPECT_EQ(0u, recorder_->messages[0].first.rfind("No connection to the analyser at ", 0));
      EXPECT_NE(std::string::npos, recorder_->messages[0].first.find("(error 1016)"));
      EXPECT_TRUE(EventHandler::State().outageReported);
    }
    EXPECT_EQ((std::vector<std::string>{"1 B 0", "1 A " + std::to_string(c.result)}), front_events_->marks);
    EXPECT_EQ(c.retriesAfter, EventHandler::State().connectionRetryCount);
    EXPECT_EQ(c.connectionClass, EventHandler::State().connectionClass);
    EXPECT_EQ(c.result == 0, app_->GCConnected());
    EXPECT_EQ(c.result == 0, EventControl::GetStatusEventsEnabled());
    EXPECT_EQ(c.result == 0 ? 0 : 4, EventHandler::State().statusFailureCount);
    EXPECT_EQ(c.result == 0 ? 0 : 33, app_->DataStreamTimeOut());
    EXPECT_EQ(c.result == 0 ? EventTimerForm::kInterval : EventTimerForm::kSlowInterval,
              EventControl::Form()->Interval());
    EXPECT_EQ(c.connectionClass == 0 && c.result == 0, ClientLibrary::DataStreamHandle() != 0);
    EXPECT_EQ(c.queued, queued());
    if (missing) {
      recorder_->messages.clear();
      EXPECT_EQ(c.result, dispatchNow(1, c.connectionClass));
      EXPECT_TRUE(recorder_->messages.empty()) << "named once per outage";
    }
    EventHandler::Disconnect();
  }
}

// The poll's steps, each from a connected session in control mode with nothing running.
TEST_F(CyclesOnFake, TheStatusPollsStepsAsATable) {
  struct Case {
    const char* what;
    std::function<void()> arrange;  // app flags, analyser values
    std::int32_t result;
    std::vector<std::string> queued;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"nothing new", nullptr, 0, {}, nullptr},
      {"new results at the end of a sequence's run",
       [this] {
         newResults_ = true;
         app_->RunningSeq(true);
         app_->EndOfRunDected(true);
       },
       0, {"8@2:0"}, [this] { EXPECT_FALSE(app_->NewResultsDetected()); }},
      {"new results while the sequence's run is read",
       [this] {
         newResults_ = true;
         app_->RunningSeq(true);
         fake_.SetValue(0, 0, 0, 138, 0, 2, 0);  // the automation goes on
       },
       0, {}, [this] { EXPECT_TRUE(app_->NewResultsDetected()); }},
      {"new results before the last were read",
       [this] {
         newResults_ = true;
         app_->RunningSeq(true);
         app_->NewResultsDetected(true);
       },
       0, {"8@2:0"}, [this] { EXPECT_EQ(1, app_->PreviousDataNotHandeled()); }},
      {"new results of a single run at its end",
       [this] {
         newResults_ = true;
         app_->RunningSingleRun(true);
         app_->EndOfRunDected(true);
       },
       0, {"8@2:0"}, nullptr},
      {"new results while reprocessing",
       [this] {
         newResults_ = true;
         app_->ReprocessSequence(true);
       },
       0, {"8@2:0"}, nullptr},
      {"new results read-only in a sequence: named here",
       [this] {
         newResults_ = true;
         app_->RunMode(armReadOnly);
         app_->RunningSeq(true);
         app_->CountSeqRun(4);
       },
       0, {"8@2:0"},
       [this] {
         EXPECT_EQ(root_->IKeldaData()->DKeldaDFilePaths()->DataPath() + "RUN005.kdat", app_->DataFile());
         EXPECT_EQ(app_->DataFile(), root_->IKeldaData()->DKeldaDFiles()->Data());
       }},
      {"new results read-only without a sequence",
       [this] {
         newResults_ = true;
         app_->RunMode(armReadOnly);
         app_->EndOfRunDected(true);
       },
       0, {}, [this] { EXPECT_TRUE(app_->NewResultsDetected()); }},
      {"a run under way nobody waits for",
       [this] {
         app_->RunningSeq(true);
         app_->LongestChanRunTime(60);
         fake_.SetValue(0, 0, 0, 161, 0, 30, 0);
       },
       0, {"3@1:0"},
       [this] {
         EXPECT_TRUE(app_->ServerStartedToReceive());
         EXPECT_EQ(1, app_->DataStreamTimeOut());
       }},
      {"a run under way past the longest run time",
       [this] {
         app_->RunningSeq(true);
         app_->LongestChanRunTime(60);
         fake_.SetValue(0, 0, 0, 161, 0, 60, 0);
       },
       0, {}, nullptr},
      {"the tenth poll without data nudges the reading",
       [this] {
         app_->RunningSeq(true);
         app_->ServerStartedToReceive(true);
         app_->DataStreamTimeOut(9);
         fake_.SetValue(0, 0, 0, 161, 0, 30, 0);
       },
       0, {"5@3:0"}, [this] { EXPECT_TRUE(app_->GCConnected()); }},
      {"the 600th poll without data reconnects",
       [this] {
         app_->RunningSeq(true);
         app_->ServerStartedToReceive(true);
         app_->DataStreamTimeOut(599);
         fake_.SetValue(0, 0, 0, 161, 0, 30, 0);
       },
       0, {"2@1:0", "1@3:0"},
       [this] {
         EXPECT_FALSE(app_->GCConnected());
         EXPECT_FALSE(EventControl::GetStatusEventsEnabled());
       }},
      {"a run time above 700 reconnects with the session's class",
       [this] {
         EventHandler::State().connectionClass = 2;
         app_->RunningSeq(true);
         app_->ServerStartedToReceive(true);
         fake_.SetValue(0, 0, 0, 161, 0, 701, 0);
       },
       0, {"2@1:0", "1@3:2"}, [this] { EXPECT_FALSE(app_->GCConnected()); }},
      {"a run time of 700 does not",
       [this] {
         app_->RunningSeq(true);
         app_->ServerStartedToReceive(true);
         fake_.SetValue(0, 0, 0, 161, 0, 700, 0);
       },
       0, {}, nullptr},
      // A method longer than 700 s: the limit is its run time with the same head-room.
      {"a run time of 950 in a run of 900 s does not",
       [this] {
         app_->RunningSeq(true);
         app_->ServerStartedToReceive(true);
         app_->LongestChanRunTime(900);
         fake_.SetValue(0, 0, 0, 161, 0, 950, 0);
       },
       0, {}, [this] { EXPECT_TRUE(app_->GCConnected()); }},
      {"a run time of 1001 in a run of 900 s reconnects",
       [this] {
         app_->RunningSeq(true);
         app_->ServerStartedToReceive(true);
         app_->LongestChanRunTime(900);
         fake_.SetValue(0, 0, 0, 161, 0, 1001, 0);
       },
       0, {"2@1:0", "1@3:0"}, [this] { EXPECT_FALSE(app_->GCConnected()); }},
      {"read-only, no run start seen: the method's 900 s count",
       [this] {
         app_->RunMode(armReadOnly);
         app_->RunningSeq(true);
         app_->ServerStartedToReceive(true);
         root_->DMethod()->Channel(1)->Runtime(900);
         fake_.SetValue(0, 0, 0, 161, 0, 950, 0);
       },
       0, {}, [this] { EXPECT_TRUE(app_->GCConnected()); }},
      {"automation started elsewhere",
       [this] { fake_.SetValue(0, 0, 0, 138, 0, 3, 0); }, 0, {"3@1:0"},
       [this] {
         EXPECT_TRUE(app_->RunningSeq());
         EXPECT_TRUE(app_->ProAlreadyRunningDetected());
         EXPECT_TRUE(app_->ServerStartedToReceive());
       }},
      {"automation started elsewhere, read-only",
       [this] {
         app_->RunMode(armReadOnly);
         fake_.SetValue(0, 0, 0, 138, 0, 6, 0);
       },
       0, {},
       [this] {
         EXPECT_TRUE(app_->RunningSeq());
         EXPECT_FALSE(app_->ServerStartedToReceive());
       }},
      {"the analyser recalculating is not automation",
       [this] { fake_.SetValue(0, 0, 0, 138, 0, 5, 0); }, 0, {},
       [this] { EXPECT_FALSE(app_->RunningSeq()); }},
      {"automation idle after a single run with new results",
       [this] {
         app_->RunningSingleRun(true);
         app_->NewResultsDetected(true);
         app_->RequestedStopAutomation(true);
       },
       0, {"8@2:0"},
       [this] {
         EXPECT_FALSE(app_->RunningSingleRun());
         EXPECT_FALSE(app_->RequestedStopAutomation());
         EXPECT_FALSE(app_->NewResultsDetected());
       }},
      // The data reader still follows the run's points: the results wait for it to see the end.
      {"automation idle after a single run with new results, its points still being read",
       [this] {
         app_->RunningSingleRun(true);
         app_->NewResultsDetected(true);
         app_->FirstRunDataDetected(true);
       },
       0, {},
       [this] {
         EXPECT_TRUE(app_->RunningSingleRun());
         EXPECT_TRUE(app_->NewResultsDetected());
       }},
      // A sequence's results wait for the reader as a single run's do: the sequence stays open.
      {"automation idle after a sequence with new results, its points still being read",
       [this] {
         newResults_ = true;
         app_->RunningSeq(true);
         app_->FirstRunDataDetected(true);
       },
       0, {},
       [this] {
         EXPECT_TRUE(app_->RunningSeq());
         EXPECT_TRUE(app_->NewResultsDetected());
       }},
      // The last run of a stopped automation: its results are read, not dropped with the sequence.
      {"automation idle after a sequence with new results, no run end and no points being read",
       [this] {
         newResults_ = true;
         app_->RunningSeq(true);
         app_->RequestedStopAutomation(true);
       },
       0, {"8@2:0"},
       [this] {
         EXPECT_FALSE(app_->RunningSeq());
         EXPECT_FALSE(app_->NewResultsDetected());
         EXPECT_FALSE(app_->RequestedStopAutomation());
       }},
      {"automation idle after a single run whose end the reader saw",
       [this] {
         app_->RunningSingleRun(true);
         app_->NewResultsDetected(true);
         app_->EndOfRunDected(true);
       },
       0, {"8@2:0"},
       [this] {
         EXPECT_FALSE(app_->RunningSingleRun());
         EXPECT_FALSE(app_->NewResultsDetected());
       }},
      {"automation idle after a sequence asked to stop",
       [this] {
         app_->RunningSeq(true);
         app_->RequestedStopAutomation(true);
       },
       0, {},
       [this] {
         EXPECT_FALSE(app_->RunningSeq());
         EXPECT_FALSE(app_->RequestedStopAutomation());
       }},
      {"another stream selector than configured",
       [this] { fake_.SetValue(0, 0, 0, 38, 0, 1, 0); }, 525, {}, nullptr},
      {"a failed read counts", [this] { fake_.SetResult("ReadParam", 1014); }, 1014, {},
       [] { EXPECT_EQ(1, EventHandler::State().statusFailureCount); }},
      {"the tenth failed read reconnects",
       [this] {
         EventHandler::State().statusFailureCount = 9;
         fake_.SetResult("ReadParam", 1014);
       },
       1014, {"2@1:0", "1@3:0"},
       [this] {
         EXPECT_FALSE(app_->GCConnected());
         EXPECT_FALSE(EventControl::GetStatusEventsEnabled());
         // Lost: named in a warning, and the state shows it.
         EXPECT_EQ(isINST_STATE_CONNECTING, root_->DStatus()->InstrumentState());
         ASSERT_FALSE(recorder_->messages.empty());
         EXPECT_EQ(0u, recorder_->messages.back().first.rfind("Connection to the analyser at ", 0));
         EXPECT_EQ(48, recorder_->messages.back().second);
       }},
      {"a good read clears the failures", [] { EventHandler::State().statusFailureCount = 9; }, 0, {},
       [] { EXPECT_EQ(0, EventHandler::State().statusFailureCount); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshSession();
    app_->RunningSeq(false);
    app_->RunningSingleRun(false);
    app_->EndOfRunDected(false);
    app_->FirstRunDataDetected(false);
    app_->NewResultsDetected(false);
    app_->ReprocessSequence(false);
    app_->ServerStartedToReceive(false);
    app_->ProAlreadyRunningDetected(false);
    app_->RequestedStopAutomation(false);
    app_->StartOfRunDetected(false);
    app_->PreviousDataNotHandeled(0);
    app_->DataStreamTimeOut(0);
    app_->LongestChanRunTime(0);
    root_->DMethod()->Channel(1)->Runtime(3);
    app_->RunMode(armControl);
    root_->DAutomStatus()->RunMode(0);
    newResults_ = false;
    EventControl::ClearAllQueues();
    EventControl::SetStatusEventsEnabled(true);
    front_events_->marks.clear();
    front_events_->statusUpdates = 0;
    if (c.arrange) c.arrange();
    EventControl::SetStatusEventsEnabled(false);  // only what the poll queues
    const bool reconnects = c.queued.size() == 2;
    if (reconnects) EventControl::SetStatusEventsEnabled(true);

    EXPECT_EQ(c.result, dispatchNow(28));
    EXPECT_EQ((std::vector<std::string>{"28 B 0", "28 A " + std::to_string(c.result)}), front_events_->marks);
    EXPECT_EQ(1, front_events_->statusUpdates);
    if (c.check) c.check();
    EXPECT_EQ(c.queued, queued());
    EventHandler::Disconnect();
  }
}

// A single run's results that come while the data reader still follows its points wait in the status
// poll until the reader sees the run end. That hold is the results' alone: a stop the user asks for
// meanwhile goes out to the analyser at once, and the results are still read at the run's end.
TEST_F(CyclesOnFake, AStopAskedWhileASingleRunsResultsWaitGoesOutAtOnce) {
  struct Case {
    const char* what;
    std::int32_t event;
    std::vector<std::string> commands;
    std::vector<std::string> readOnTheNextPoll;
  } cases[] = {
      // The results keep waiting for the reader to see the end, then are read.
      {"stop the automation", 11, {"0 17"}, {}},
      // Stopping the run now ends it: its results are read at once.
      {"stop the run now", 9, {"0 1"}, {"8@2:0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshSession();
    EventControl::ClearAllQueues();
    EventControl::SetStatusEventsEnabled(false);
    // The analyser is done with the single run; the reader has its first points, not yet its end.
    app_->RunMode(armControl);
    app_->RunningSeq(false);
    app_->RunningSingleRun(true);
    app_->FirstRunDataDetected(true);
    app_->EndOfRunDected(false);
    app_->MonitorRun(false);
    app_->NewResultsDetected(false);
    app_->PreviousDataNotHandeled(0);
    app_->RequestedStopAutomation(false);
    newResults_ = true;
    EXPECT_EQ(0, dispatchNow(28));
    ASSERT_EQ(std::vector<std::string>{}, queued());
    ASSERT_TRUE(app_->NewResultsDetected()) << "held";
    const std::size_t before = commands().size();

    app_->RequestedStopAutomation(true);
    EXPECT_EQ(0, dispatchNow(c.event));
    const std::vector<std::string> all = commands();
    EXPECT_EQ(c.commands, std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()))
        << "the stop is sent by its own event, not held for the results";

    EXPECT_EQ(0, dispatchNow(28));
    EXPECT_EQ(c.readOnTheNextPoll, queued());
    if (c.readOnTheNextPoll.empty()) {
      app_->EndOfRunDected(true);
      EXPECT_EQ(0, dispatchNow(28));
      EXPECT_EQ(std::vector<std::string>{"8@2:0"}, queued()) << "the run's results, read at its end";
    }
    EXPECT_FALSE(app_->RunningSingleRun());
    EXPECT_FALSE(app_->RequestedStopAutomation());
    EventHandler::Disconnect();
  }
}

// Instrument states that end the run being read.
TEST_F(CyclesOnFake, AnInstrumentFailureEndsTheRunBeingRead) {
  struct Case {
    std::int32_t state;
    bool ends;
  };
  for (const Case& c : {Case{7, true}, Case{6, true}, Case{5, true}, Case{1, true}, Case{-1, true}, Case{2, false},
                        Case{4, false}, Case{8, false}}) {
    SCOPED_TRACE(c.state);
    fake_.Reset();
    analyser();
    ClientLibrary::ConnectionHandle() = 0;
    connect();
    fake_.SetValue(0, 0, 0, 102, 0, c.state, 0);
    app_->FirstRunDataDetected(true);
    app_->EndOfRunDected(false);
    app_->ServerStartedToReceive(true);
    dispatchNow(28);
    EXPECT_EQ(c.ends, app_->EndOfRunDected());
    EXPECT_EQ(!c.ends, app_->ServerStartedToReceive());
    EventHandler::Disconnect();
  }
}

// Not connected: in a session mode the poll asks for the connection at the front of 3 and forgets
// the rest; offline it does nothing.
TEST_F(CyclesOnFake, APollWithoutTheConnectionReconnectsOnlyInASessionMode) {
  struct Case {
    EAppRunMode mode;
    std::vector<std::string> queued;
  };
  for (const Case& c : {Case{armControl, {"1@3:1"}}, Case{armReadOnly, {"1@3:1"}}, Case{armResearch, {"1@3:1"}},
                        Case{armOffLine, {"31@3:", "31@2:"}}}) {
    SCOPED_TRACE(c.mode);
    app_->RunMode(c.mode);
    app_->GCConnected(false);
    EventHandler::State().connectionClass = 1;
    root_->DStatus()->InstrumentState(4);
    front_events_->marks.clear();
    ASSERT_EQ(rcSuccess, front_->AddEvent(31, 2, EventData{}));
    ASSERT_EQ(rcSuccess, front_->AddEvent(31, 3, EventData{}));
    EXPECT_EQ(0, dispatchNow(28));
    EXPECT_TRUE(front_events_->marks.empty());
    EXPECT_EQ(c.mode == armOffLine ? 4 : -1, root_->DStatus()->InstrumentState());
    auto got = queued();
    if (c.mode == armOffLine) std::sort(got.begin(), got.end(), std::greater<>());
    EXPECT_EQ(c.queued, got);
  }
}

// A single sequence line: only a line the analyser took starts the run to follow.
TEST_F(CyclesOnFake, ASingleSequenceLineStartsARunOnlyWhenTheAnalyserTookIt) {
  struct Case {
    const char* what;
    bool connected;
    EventData line;
    std::function<void(fakeclient::Control&)> arrange;
    std::int32_t result;
    bool written, invalid;
  };
  const Case cases[] = {
      {"line 3 of 5", true, std::int32_t{3}, nullptr, 0, true, false},
      {"line 5 of 5, as text", true, std::string("5"), nullptr, 0, true, false},
      {"line 6 of 5", true, std::int32_t{6}, nullptr, 0, false, true},
      {"line 0", true, std::int32_t{0}, nullptr, 0, false, true},
      {"the count unreadable", true, std::int32_t{3}, [](fakeclient::Control& f) { f.SetValue(0, 0, 0, 144, 0, 5, 9); },
       9, false, true},
      {"the line refused", true, std::int32_t{3}, [](fakeclient::Control& f) { f.SetWriteStatus(0, 1000, 17); }, 17,
       true, false},
      {"not connected", false, std::int32_t{3}, nullptr, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    analyser();
    fake_.SetValue(0, 0, 0, 144, 0, 5, 0);
    if (c.arrange) c.arrange(fake_);
    ClientLibrary::ConnectionHandle() = 0;
    if (c.connected) connect();
    recorder_->messages.clear();
    front_events_->marks.clear();
    app_->RunAborted(true);
    app_->RequestedStopAutomation(true);
    EXPECT_EQ(c.result, dispatchNow(14, c.line));
    long line = -1;
    EXPECT_EQ(c.written, written_(0, 0, 0, 1000, nullptr, &line) == 1);
    if (c.written) {
      EXPECT_EQ(EventHandler::DataAsNumber(c.line), line);
    }
    const linktest::Messages invalid = {{"Invalid Sequence Line #", 48}};
    EXPECT_EQ(c.invalid ? invalid : linktest::Messages{}, recorder_->messages);
    const bool started = c.written && c.result == 0;
    EXPECT_EQ(started, app_->ServerStartedToReceive());
    EXPECT_FALSE(app_->RunAborted());
    EXPECT_FALSE(app_->RequestedStopAutomation());
    EXPECT_EQ("14 A " + std::to_string(c.result), front_events_->marks.back());
    EXPECT_EQ(started ? std::vector<std::string>{"3@2:12"} : std::vector<std::string>{}, queued());
    EventHandler::Disconnect();
  }
}

// A Modbus table download pumps the message loop between its single requests, and the engine's
// timer comes due meanwhile: no queued event starts before the download has ended, also one queued
// during it.
TEST_F(CyclesOnFake, NoQueuedEventStartsDuringAModbusTableDownload) {
  connect();
  const auto table = root_->DMBTable();
  for (std::int32_t n = 1; n <= 20; ++n) {
    const auto r = table->Reg(n);
    r->Enabled(true);
    r->RegType(mrtMODBUS_REGTYPE_HOLDING_REGISTER);
    r->ModbusReg(n);
    r->ParamID(204);
    r->ParamChan(1);
  }
  // Every pass of the pump moves the clock on by a tick, so the engine's timer is due at each one.
  int passes = 0;
  bool stepping = true;
  std::function<void()> step = [&] {
    if (!stepping) return;
    ++passes;
    loop_.advance(100ms);
    loop_.post(step);
  };
  std::int32_t queuedDuring = -1;
  loop_.post([&] { queuedDuring = front_->AddEvent(41, 2, EventData{std::int32_t{0}}); });
  front_events_->marks.clear();
  ASSERT_EQ(rcSuccess, front_->AddEvent(34, 2, EventData{std::int32_t{0}}));
  ASSERT_EQ(rcSuccess, front_->AddEvent(40, 2, EventData{std::int32_t{0}}));
  loop_.post(step);
  run(100ms);
  stepping = false;
  EXPECT_GT(passes, 20) << "the download did not pump";
  EXPECT_EQ(rcSuccess, queuedDuring);
  run(1s);
  const auto& marks = front_events_->marks;
  const auto at = [&](const std::string& prefix) {
    return std::find_if(marks.begin(), marks.end(), [&](const std::string& m) { return m.rfind(prefix, 0) == 0; }) -
           marks.begin();
  };
  ASSERT_LT(at("34 A"), static_cast<long>(marks.size())) << "the download did not end";
  EXPECT_EQ(0, at("34 B"));
  EXPECT_EQ(1, at("34 A")) << "an event started inside the download";
  EXPECT_LT(at("34 A"), at("40 B"));
  EXPECT_LT(at("40 B"), at("41 B"));
  EXPECT_LT(at("41 B"), static_cast<long>(marks.size()));
}

// The run's end: stored under the name event 3 chose, unless the run was joined while under way.
TEST_F(CyclesOnFake, ARunJoinedInProgressIsNotStored) {
  root_->IKeldaData()->DKeldaDFiles()->Data("/data/RUN007.kdat");
  struct Case {
    bool joined;
    std::vector<std::string> marks;
  };
  for (const Case& c : {Case{false, {"7 B 0", "7 A 0"}}, Case{true, {}}}) {
    SCOPED_TRACE(c.joined);
    app_->EndOfRunSkipRun(c.joined);
    app_->RequestStoreChrom(false);
    app_->CannotExitProgram(true);
    app_->RequestedStopAutomation(true);
    app_->DataFile("");
    front_events_->marks.clear();
    EXPECT_EQ(0, dispatchNow(7));
    EXPECT_FALSE(app_->EndOfRunSkipRun());
    EXPECT_EQ(!c.joined, app_->RequestStoreChrom());
    EXPECT_EQ(c.joined ? "" : "/data/RUN007.kdat", app_->DataFile());
    EXPECT_EQ(c.joined, app_->CannotExitProgram());
    EXPECT_EQ(c.joined, app_->RequestedStopAutomation());
    EXPECT_EQ(c.marks, front_events_->marks);
    EXPECT_EQ(std::vector<std::string>{}, queued());
  }
}

// Event 4's turn: what it queues after reading, by the run's flags.
TEST_F(CyclesOnFake, TheReadingEventQueuesTheRunsNextStep) {
  struct Case {
    const char* what;
    bool ready, aborted, startSeen, ended;
    std::vector<std::string> queued;
    bool receiving;
  };
  const Case cases[] = {
      {"run going on", true, false, false, false, {"5@3:0"}, true},
      {"first samples seen", true, false, true, false, {"6@2:0"}, true},
      {"run ended", true, false, false, true, {"7@2:0"}, false},
      {"aborted", true, true, true, true, {}, false},
      {"client not ready: nothing read", false, false, false, false, {"5@3:0"}, true},
  };
  connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    app_->ClientReadyToReceive(c.ready);
    app_->RunAborted(c.aborted);
    app_->StartOfRunDetected(c.startSeen);
    app_->EndOfRunDected(c.ended);
    app_->ServerStartedToReceive(true);
    app_->DataStreamTimeOut(5);
    app_->RunDataCnt(0);
    EXPECT_EQ(0, dispatchNow(4));
    EXPECT_EQ(c.queued, queued());
    EXPECT_EQ(c.receiving, app_->ServerStartedToReceive());
    EXPECT_EQ(c.aborted && c.startSeen, app_->StartOfRunDetected());
    EXPECT_EQ(5, app_->DataStreamTimeOut()) << "no sample was read";
  }
  // A backlog: reads go on while a read took 500 or more; each read with samples clears the watchdog.
  app_->ClientReadyToReceive(true);
  app_->RunAborted(false);
  app_->EndOfRunDected(false);
  app_->LongestChanRunTime(300);
  queueRun(0ms, 2600);
  setClock_(60000);
  app_->DataStreamTimeOut(5);
  EXPECT_EQ(0, dispatchNow(4));
  EXPECT_EQ(2600, app_->RunDataCnt());
  EXPECT_EQ(0, app_->DataStreamTimeOut());
  EXPECT_EQ(std::vector<std::string>{"6@2:0"}, queued());
  // Not connected: nothing at all.
  EventHandler::Disconnect();
  front_events_->marks.clear();
  EXPECT_EQ(0, dispatchNow(4));
  EXPECT_TRUE(front_events_->marks.empty());
  EXPECT_EQ(std::vector<std::string>{}, queued());
}

// The results of a run: what is read by run type, the first failure as the result, B, 1 and 2 but
// no A, and the next reprocessing queued.
TEST_F(CyclesOnFake, ReadingResultsKeepsTheFirstFailure) {
  int calibrationReads = 0;
  PEKR::PeakTableCalibration ops;
  ops.UploadCalibrationResults = [&] {
    ++calibrationReads;
    return 0;
  };
  PEKR::SetPeakTableCalibration(ops);
  struct FailOnce {
    fakeclient::Control* fake;
    int entered;
  } failOnce{nullptr, 0};
  struct Case {
    const char* what;
    std::int32_t runType;
    bool reprocessing;
    std::function<void()> arrange;
    std::int32_t result;
    int calibrationReads;
    std::vector<std::string> queued;
  };
  const Case cases[] = {
      {"analysis", 0, false, nullptr, 0, 0, {}},
      {"calibration", 1, false, nullptr, 0, 1, {}},
      {"reprocessing", 0, true, nullptr, 0, 0, {"17@2:0"}},
      // The system method's list fails, later lists succeed: the event still fails.
      {"first list fails", 0, false, [this] { fake_.SetResult("ReadParamList", 1014); }, 1014, 0, {}},
  };
  connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.ClearResult("ReadParamList");
    fake_.SetValue(0, 0, 0, 1101, 0, c.runType, 0);
    calibrationReads = 0;
    if (c.arrange) {
      // Only the first list of the event fails.
      c.arrange();
      failOnce.fake = &fake_;
      failOnce.entered = 0;
      fake_.OnEnter(
          "ReadParamList",
          [](void* p) {
            auto* once = static_cast<FailOnce*>(p);
            if (++once->entered == 2) once->fake->ClearResult("ReadParamList");
          },
          &failOnce);
    }
    app_->ReprocessSequence(c.reprocessing);
    app_->RequestedStopAutomation(true);
    app_->PreviousDataNotHandeled(1);
    root_->DAutomStatus()->ClientNewData(false);
    front_events_->marks.clear();
    const auto callsBefore = static_cast<std::size_t>(fake_.CallCount());
    EXPECT_EQ(c.result, dispatchNow(8));
    fake_.OnEnter("ReadParamList", nullptr, nullptr);
    const std::string r = std::to_string(c.result);
    EXPECT_EQ((std::vector<std::string>{"8 B 0", "8 1 " + r, "8 2 " + r}), front_events_->marks);
    // The integrator method's own calibration results through the hook; the run's own, by its type,
    // read here (the overall alarm first).
    EXPECT_EQ(1, calibrationReads);
    int alarmReads = 0;
    const auto calls = fake_.calls();
    for (std::size_t i = callsBefore; i < calls.size(); ++i) alarmReads += calls[i] == "ReadParam h=1 0 0 0 1331";
    EXPECT_EQ(c.calibrationReads, alarmReads);
    EXPECT_TRUE(root_->DAutomStatus()->ClientNewData());
    EXPECT_FALSE(app_->RequestedStopAutomation());
    // Results read: a later result set waits for its run's end again.
    EXPECT_EQ(0, app_->PreviousDataNotHandeled());
    EXPECT_EQ(c.queued, queued());
  }
  // Not connected: only the stop request is forgotten.
  EventHandler::Disconnect();
  app_->RequestedStopAutomation(true);
  app_->PreviousDataNotHandeled(1);
  root_->DAutomStatus()->ClientNewData(false);
  front_events_->marks.clear();
  EXPECT_EQ(0, dispatchNow(8));
  EXPECT_FALSE(app_->RequestedStopAutomation());
  EXPECT_EQ(1, app_->PreviousDataNotHandeled());
  EXPECT_FALSE(root_->DAutomStatus()->ClientNewData());
  EXPECT_TRUE(front_events_->marks.empty());
}

// Reprocessing: each stored run recalculated in turn; no connection or a refused recalculation ends it.
TEST_F(CyclesOnFake, ReprocessingEndsWithoutAConnectionOrWhenRefused) {
  struct Case {
    const char* what;
    bool connected;
    std::function<void()> arrange;
    std::int32_t result, countAfter;
    bool goesOn;
    bool fileTaken = true;  // when connected
  };
  const Case cases[] = {
      {"connected", true, nullptr, 0, 4, true},
      {"not connected", false, nullptr, 1, 0, false},
      {"recalculation refused", true, [this] { fake_.SetResult("WriteParamList", 1014); }, 1014, 0, false},
      // The client could not open the next run of its list.
      {"the client ends it at 1", true, [this] { front_events_->answers["17 1"] = 2; }, 2, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    analyser();
    ClientLibrary::ConnectionHandle() = 0;
    if (c.connected) connect();
    root_->IKeldaData()->DKeldaDFiles()->Data("/data/RUN003.kdat");
    app_->DataFile("");
    app_->CountSeqRun(3);
    app_->ReprocessSequence(true);
    front_events_->marks.clear();
    front_events_->answers.clear();
    if (c.arrange) c.arrange();
    EXPECT_EQ(c.result, dispatchNow(17));
    front_events_->answers.clear();
    const std::string r = std::to_string(c.result);
    EXPECT_EQ((std::vector<std::string>{"17 B 0", "17 1 " + std::to_string(c.connected ? 0 : 1), "17 A " + r}),
              front_events_->marks);
    EXPECT_EQ(c.countAfter, app_->CountSeqRun());
    EXPECT_EQ(c.goesOn, app_->ReprocessSequence());
    EXPECT_EQ(c.connected && c.fileTaken ? "/data/RUN003.kdat" : "", app_->DataFile());
    if (c.result == 0) {
      // Run type 0, level 0: 36, 37 and 1001 (the stream argument 1) only.
      long value = -1;
      EXPECT_EQ(1, written_(0, 0, 0, 1001, nullptr, &value));
      EXPECT_EQ(1, value);
      EXPECT_EQ(0, written_(0, 0, 0, 72, nullptr, &value));
    }
    EventHandler::Disconnect();
  }
}

// Preparing a run: the method read first, the longest used channel's run time, the next file
// name, and the run started as the data asks; the first failure is the event's result.
TEST_F(CyclesOnFake, PreparingARunStartsItAsTheDataAsks) {
  struct Case {
    const char* what;
    EventData data;
    std::int32_t automationRunMode;
    std::vector<std::string> commands, queued;
    bool monitor, singleRun;
  };
  const Case cases[] = {
      {"single run", std::int32_t{10}, 0, {"0 0"}, {"5@2:0"}, false, false},
      {"monitor run", std::int32_t{11}, 0, {"0 3"}, {"5@2:0"}, true, false},
      {"automation", std::int32_t{12}, 0, {"0 16"}, {"5@2:0"}, false, false},
      {"automation already running", std::int32_t{12}, 2, {}, {"5@2:0"}, false, false},
      {"single run with integration", std::string("13"), 0, {}, {"44@2:0", "5@2:0"}, false, true},
      {"started elsewhere", std::int32_t{0}, 0, {}, {"5@2:0"}, false, false},
  };
  connect();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.SetValue(0, 0, 0, 138, 0, c.automationRunMode, 0);
    ASSERT_EQ(0, EventHandler::UploadStatus());
    const int callsBefore = fake_.CallCount();
    app_->MonitorRun(!c.monitor);
    app_->RunningSingleRun(false);
    app_->EndOfRunDected(true);
    app_->CannotExitProgram(false);
    app_->CountSeqRun(6);
    app_->LongestChanRunTime(0);
    EXPECT_EQ(0, dispatchNow(3, c.data));
    std::vector<std::string> newCommands;
    const auto all = fake_.calls();
    for (std::size_t i = static_cast<std::size_t>(callsBefore); i < all.size(); ++i)
      if (all[i].rfind("ExecuteCommand", 0) == 0) newCommands.push_back(all[i].substr(all[i].find(' ', 15) + 1));
    EXPECT_EQ(c.commands, newCommands);
    EXPECT_EQ(3, app_->LongestChanRunTime());
    EXPECT_EQ(c.monitor, app_->MonitorRun());
    EXPECT_EQ(c.singleRun, app_->RunningSingleRun());
    EXPECT_FALSE(app_->EndOfRunDected());
    EXPECT_TRUE(app_->CannotExitProgram());
    EXPECT_EQ(255, app_->RequestToClearTeeChart());
    EXPECT_EQ(root_->IKeldaData()->DKeldaDFilePaths()->DataPath() + "RUN007.kdat",
              root_->IKeldaData()->DKeldaDFiles()->Data());
    EXPECT_EQ(c.queued, queued());
  }
  // The method's first list fails: the run is still prepared and started, the event fails with it.
  fake_.SetValue(0, 0, 0, 138, 0, 0, 0);
  ASSERT_EQ(0, EventHandler::UploadStatus());
  fake_.SetResult("ReadParamList", 28);
  front_events_->marks.clear();
  EXPECT_EQ(28, dispatchNow(3, std::int32_t{10}));
  EXPECT_EQ((std::vector<std::string>{"3 B 0", "3 1 28", "3 A 28"}), front_events_->marks);
  EXPECT_EQ("0 0", commands().back());
  EXPECT_EQ(std::vector<std::string>{"5@2:0"}, queued());
  // Not connected: nothing.
  fake_.ClearResult("ReadParamList");
  EventHandler::Disconnect();
  front_events_->marks.clear();
  EXPECT_EQ(0, dispatchNow(3, std::int32_t{10}));
  EXPECT_TRUE(front_events_->marks.empty());
  EXPECT_EQ(std::vector<std::string>{}, queued());
}

}  // namespace cyclestest
