// The event engine: its three queues, the timer tick with its re-entry guard, slow timer and status
// poll on a manual clock (pcport::ManualEventLoop), with a recording dispatcher; and the link
// operations of the events (connect, disconnect, status upload, data stream with run detection,
// chromatogram file names) against the scripted libFakeAnalyzerClientDll.so.
#include "ClientLibrary.h"
#include "EventControl.h"
#include "EventDispatcherDouble.h"
#include "EventHandler.h"
#include "EventLoop.h"
#include "FakeClientTestSupport.h"
#include "GC.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "KeldaData.h"
#include "LinkTestSupport.h"
#include "MainServer.h"
#include "MethodModule.h"
#include "OspreyModule.h"
#include "ParamStoreLibrary.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"
#include "RuntimeError.h"
#include "TempRoot.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;
using eventtest::ControlRecorder;
using eventtest::RecordingDispatcher;

struct ShutdownRecorder : IInstrumentEvents {
  int shutdowns = 0;
  linktest::Messages messages;
  void ShutdownApplication() override { ++shutdowns; }
  void Message(const std::string& text, std::int32_t buttons) override { messages.emplace_back(text, buttons); }
};

// The engine started on a manual loop and clock, in control mode, with a recording dispatcher.
class EngineOnManualClock : public ::testing::Test {
 protected:
  void SetUp() override {
    pcport::EventLoop::setCurrent(&loop_);
    EventControl::SetClock([this] { return loop_.now(); });
    EventControl::SetDispatcher(dispatcher_);
    root_->Events().advise(instrumentEvents_);
    front_->Events().advise(frontEvents_);
    root_->DAppStatus()->RunMode(armControl);
    front_->Startup(root_);
  }
  void TearDown() override {
    EventControl::Shutdown();
    EventControl::SetDispatcher(nullptr);
    EventControl::SetClock(nullptr);
    EventControl::SetStatusEventsEnabled(false);
    EventControl::SetStatusInterval(0);
    pcport::EventLoop::setCurrent(nullptr);
  }
  // One timer period on: the loop runs what is due.
  void tick(std::chrono::milliseconds by = 100ms) {
    loop_.advance(by);
    loop_.processPendingEvents();
  }

  pcport::ManualEventLoop loop_;
  std::shared_ptr<RecordingDispatcher> dispatcher_ = std::make_shared<RecordingDispatcher>();
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<IEventControl> front_ = root_->IEventControl();
  std::shared_ptr<ShutdownRecorder> instrumentEvents_ = std::make_shared<ShutdownRecorder>();
  std::shared_ptr<ControlRecorder> frontEvents_ = std::make_shared<ControlRecorder>();
};

// Queuing from one front or two, into one queue or two, with a bad priority, after the shutdown.
TEST_F(EngineOnManualClock, AddEventRefusesOnlyTheSameEventOfTheSameCallerInTheSameQueue) {
  const auto other = createObject<IEventControl>();
  struct Add {
    int front;  // 0 the session's, 1 another
    std::int32_t id, priority, expected;
  };
  struct Case {
    const char* what;
    std::vector<Add> adds;
    std::size_t middle, low;
  };
  const Case cases[] = {
      {"twice from one front", {{0, 6, 2, rcSuccess}, {0, 6, 2, rcEvtAlreadyExists}}, 1, 0},
      {"from two fronts", {{0, 6, 2, rcSuccess}, {1, 6, 2, rcSuccess}}, 2, 0},
      {"at 2 and at 3", {{0, 6, 2, rcSuccess}, {0, 6, 3, rcSuccess}}, 1, 1},
      {"two ids", {{0, 6, 2, rcSuccess}, {0, 7, 2, rcSuccess}, {0, 6, 2, rcEvtAlreadyExists}}, 2, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EventControl::ClearAllQueues();
    for (const Add& a : c.adds)
      EXPECT_EQ(a.expected, (a.front == 0 ? front_ : other)->AddEvent(a.id, a.priority, EventData{}));
    EXPECT_EQ(c.middle, EventControl::QueueLength(2));
    EXPECT_EQ(c.low, EventControl::QueueLength(3));
  }

  EventControl::ClearAllQueues();
  for (const std::int32_t bad : {0, 4, -1}) {
    EXPECT_EQ(RuntimeError::SubscriptOutOfRange,
              recordtest::runtimeErrorOf([&] { front_->AddEvent(6, bad, EventData{}); }));
  }
  for (std::int32_t p = 1; p <= 3; ++p) EXPECT_EQ(0u, EventControl::QueueLength(p));

  EXPECT_TRUE(front_->Running());
  front_->Shutdown();
  EXPECT_FALSE(front_->Running());
  EXPECT_EQ(rcProcessNotRunning, front_->AddEvent(6, 2, EventData{}));
  EXPECT_EQ(rcProcessNotRunning, front_->AddEvent(6, 4, EventData{}));
  EXPECT_EQ(nullptr, EventControl::Form());
}

// One event per tick, from the most urgent queue that holds one; an internal re-queue at the front.
TEST_F(EngineOnManualClock, EachTickRunsTheFirstEventOfTheMostUrgentQueue) {
  ASSERT_EQ(rcSuccess, front_->AddEvent(31, 3, EventData{}));
  ASSERT_EQ(rcSuccess, front_->AddEvent(21, 2, EventData{}));
  ASSERT_EQ(rcSuccess, front_->AddEvent(22, 2, EventData{}));
  // Into an empty queue atFront simply appends; into a queue with entries it goes first.
  ASSERT_EQ(rcSuccess, EventControl::AddEvent(11, front_, 1, EventData{}, true));
  ASSERT_EQ(rcSuccess, EventControl::AddEvent(12, front_, 1, EventData{}, false));
  ASSERT_EQ(rcSuccess, EventControl::AddEvent(23, front_, 2, EventData{}, true));

  tick(99ms);
  EXPECT_TRUE(dispatcher_->dispatched.empty()) << "the first tick comes after one interval";
  tick(1ms);
  EXPECT_EQ((std::vector<std::int32_t>{11}), dispatcher_->ids());
  for (int i = 0; i < 6; ++i) tick();
  EXPECT_EQ((std::vector<std::int32_t>{11, 12, 23, 21, 22, 31}), dispatcher_->ids());
  EXPECT_EQ(3, dispatcher_->dispatched.back().priority);
  EXPECT_EQ(front_.get(), dispatcher_->dispatched.back().caller);
  EXPECT_EQ((std::vector<std::string>{"start 11 Event #11", "done 11 1 0"}),
            std::vector<std::string>(frontEvents_->log.begin(), frontEvents_->log.begin() + 2));
  tick();
  EXPECT_EQ(6u, dispatcher_->dispatched.size());
}

// The poll: immediate when never polled, interval 0 made 2, nothing offline, whole seconds, and a
// refused duplicate still counts as a poll.
TEST_F(EngineOnManualClock, StatusPollQueuesEvent28OnItsInterval) {
  front_->EnableInstumentStatusEvents(true);
  front_->UpdateIntervalInstrStat(0);
  tick();
  EXPECT_EQ(1u, EventControl::QueueLength(3));
  EXPECT_EQ(2, front_->UpdateIntervalInstrStat());
  tick();
  EXPECT_EQ((std::vector<std::int32_t>{EventControl::kStatusPollEvent}), dispatcher_->ids());
  EXPECT_EQ(front_.get(), dispatcher_->dispatched[0].caller);
  EXPECT_EQ(0u, EventControl::QueueLength(3));

  // Keep the low queue waiting behind middle events, so the next polls find 28 still queued.
  for (std::int32_t id = 40; id < 80; ++id) ASSERT_EQ(rcSuccess, front_->AddEvent(id, 2, EventData{}));
  tick(1800ms);  // 1.9 s since the first poll (at 0.1 s): one whole second
  EXPECT_EQ(0u, EventControl::QueueLength(3));
  tick();  // 2.0 s since it
  EXPECT_EQ(1u, EventControl::QueueLength(3));
  tick(2000ms);  // due again: refused as a duplicate, but the poll's time moves on
  EXPECT_EQ(1u, EventControl::QueueLength(3));
  EventControl::ClearQueue(3);
  tick(1000ms);  // one second since the refused poll, three since the last queued one
  EXPECT_EQ(0u, EventControl::QueueLength(3));
  tick(1000ms);  // two since the refused poll
  EXPECT_EQ(1u, EventControl::QueueLength(3));

  EventControl::ClearAllQueues();
  root_->DAppStatus()->RunMode(armOffLine);
  for (int i = 0; i < 5; ++i) tick(3s);
  EXPECT_EQ(0u, EventControl::QueueLength(3));
  front_->EnableInstumentStatusEvents(false);
  root_->DAppStatus()->RunMode(armReadOnly);
  tick(3s);
  EXPECT_EQ(0u, EventControl::QueueLength(3));
}

// An action that pumps: the timer is off and a due tick returns at once; a client's AddEvent during
// the pump is queued and runs on a later tick.
TEST_F(EngineOnManualClock, ATickLetInByAPumpingActionReturnsAtOnce) {
  std::int32_t addedDuringPump = 99;
  bool busyInside = false, timerOnInside = true;
  dispatcher_->actions[5] = [&](CEvent&) {
    const auto form = EventControl::Form();
    busyInside = form->Busy();
    timerOnInside = form->TimerEnabled();
    loop_.post([&] { addedDuringPump = front_->AddEvent(7, 2, EventData{}); });
    loop_.advance(1s);
    loop_.processPendingEvents();  // the pump of a single read
    form->tmrEvent_Timer();        // a tick message already waiting
    return 0;
  };
  ASSERT_EQ(rcSuccess, front_->AddEvent(5, 2, EventData{}));
  ASSERT_EQ(rcSuccess, front_->AddEvent(6, 2, EventData{}));
  tick();
  EXPECT_TRUE(busyInside);
  EXPECT_FALSE(timerOnInside);
  EXPECT_EQ(rcSuccess, addedDuringPump);
  EXPECT_EQ((std::vector<std::int32_t>{5}), dispatcher_->ids());
  const auto form = EventControl::Form();
  EXPECT_FALSE(form->Busy());
  EXPECT_TRUE(form->TimerEnabled());
  tick();
  tick();
  EXPECT_EQ((std::vector<std::int32_t>{5, 6, 7}), dispatcher_->ids());
}

// A dispatch that returns false empties the queues and asks the client to close; the interval stays.
TEST_F(EngineOnManualClock, AStopRequestEmptiesTheQueuesAndRaisesShutdownApplication) {
  for (const bool slow : {false, true}) {
    SCOPED_TRACE(slow ? "slow timer set by the event" : "normal interval");
    dispatcher_->stopOn = {8};
    dispatcher_->actions[8] = [slow](CEvent&) {
      if (slow) EventControl::SetSlowTimer();
      return 1;
    };
    instrumentEvents_->shutdowns = 0;
    ASSERT_EQ(rcSuccess, EventControl::AddEvent(8, front_, 1, EventData{}, false));
    ASSERT_EQ(rcSuccess, front_->AddEvent(9, 2, EventData{}));
    ASSERT_EQ(rcSuccess, front_->AddEvent(10, 3, EventData{}));
    tick(slow ? 10s : 100ms);
    EXPECT_EQ(1, instrumentEvents_->shutdowns);
    for (std::int32_t p = 1; p <= 3; ++p) EXPECT_EQ(0u, EventControl::QueueLength(p));
    EXPECT_TRUE(front_->Running());
    EXPECT_EQ(slow ? EventTimerForm::kSlowInterval : EventTimerForm::kInterval, EventControl::Form()->Interval());
  }
}

// SetSlowTimer makes the next event wait 10 s; the one after follows 100 ms later.
TEST_F(EngineOnManualClock, TheSlowTimerLastsExactlyOneTick) {
  dispatcher_->actions[1] = [](CEvent&) {
    EventControl::SetSlowTimer();
    return 0;
  };
  for (const std::int32_t id : {1, 2, 3}) ASSERT_EQ(rcSuccess, front_->AddEvent(id, 2, EventData{}));
  tick();
  EXPECT_EQ(EventTimerForm::kSlowInterval, EventControl::Form()->Interval());
  tick(9900ms);
  EXPECT_EQ(1u, dispatcher_->dispatched.size());
  tick();  // 10 s after the first event
  EXPECT_EQ(2u, dispatcher_->dispatched.size());
  EXPECT_EQ(EventTimerForm::kInterval, EventControl::Form()->Interval());
  tick();
  EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3}), dispatcher_->ids());
}

// An exception out of an action: result -1, one message per id until it completes cleanly again,
// guard released and timer on.
TEST_F(EngineOnManualClock, AnExceptionFromAnActionIsReportedOncePerEventId) {
  int calls = 0;
  dispatcher_->actions[5] = [&](CEvent&) -> std::int32_t {
    ++calls;
    if (calls == 3) return 0;
    throw RuntimeError(RuntimeError::Overflow);
  };
  dispatcher_->actions[6] = [](CEvent&) -> std::int32_t { throw std::runtime_error("unbound function"); };
  const std::vector<std::int32_t> order = {5, 5, 6, 5, 5};
  for (const std::int32_t id : order) {
    ASSERT_EQ(rcSuccess, front_->AddEvent(id, 2, EventData{}));
    tick();
  }
  ASSERT_EQ(order, dispatcher_->ids());
  const linktest::Messages expected = {{"Event #5: Runtime error nr 6\nOverflow", 16},
                                       {"Event #6: unbound function", 16},
                                       {"Event #5: Runtime error nr 6\nOverflow", 16}};
  EXPECT_EQ(expected, instrumentEvents_->messages);
  EXPECT_EQ("done 5 2 -1", frontEvents_->log.back());
  EXPECT_EQ(0, instrumentEvents_->shutdowns);
  EXPECT_FALSE(EventControl::Form()->Busy());
  EXPECT_TRUE(EventControl::Form()->TimerEnabled());
  ASSERT_EQ(rcSuccess, front_->AddEvent(9, 2, EventData{}));
  tick();
  EXPECT_EQ(9, dispatcher_->ids().back());
}

// An action that shuts the engine down ends the tick without a timer; a later start runs again.
TEST_F(EngineOnManualClock, AShutdownFromAnActionStopsTheTimer) {
  dispatcher_->actions[2] = [](CEvent&) {
    EventControl::Shutdown();
    return 0;
  };
  ASSERT_EQ(rcSuccess, front_->AddEvent(2, 2, EventData{}));
  ASSERT_EQ(rcSuccess, front_->AddEvent(3, 2, EventData{}));
  tick();
  EXPECT_FALSE(front_->Running());
  tick(1s);
  EXPECT_EQ((std::vector<std::int32_t>{2}), dispatcher_->ids());
  front_->Startup(root_);
  ASSERT_EQ(rcSuccess, front_->AddEvent(3, 2, EventData{}));
  tick();
  EXPECT_EQ((std::vector<std::int32_t>{2, 3}), dispatcher_->ids());
}

}  // namespace

namespace {

// The link operations of the events on the scripted library, in control mode.
class LinkEventsOnFake : protected fakeclient::TempRootFirst, public fakeclient::OnFake {
 protected:
  void SetUp() override {
    OnFake::SetUp();
    if (HasFatalFailure()) return;
    bind(queueSample_, "FakeClient_QueueSample");
    bind(setClock_, "FakeClient_SetClock");
    bind(setLinkDown_, "FakeClient_SetLinkDown");
    app_ = root_->DAppStatus();
    config_ = root_->DConfig();
    app_->RunMode(armControl);
    // The analyser's serial is the one of the configuration the session started with, if any.
    fake_.SetValue(0, 0, 0, 601, 0, MainServer::ConfiguredSerialNumber(), 0);
    EventHandler::SetParamStoreLibrary(&paramStore_);
    EventHandler::ResetDataStreamState();
    root_->IEventControl()->Events().advise(points_);
    event_->CallingRef(root_->IEventControl());
  }
  void TearDown() override {
    EventHandler::SetParamStoreLibrary(nullptr);
    EventHandler::SetApplicationStatusLink({});
  }
  template <class F>
  void bind(F& f, const char* name) {
    f = reinterpret_cast<F>(::dlsym(fake_.lib, name));
    ASSERT_NE(nullptr, f) << name;
  }
  // The calls other than reads from call `from` on, first word only.
  std::vector<std::string> linkCalls(std::size_t from = 0) const {
    std::vector<std::string> out;
    const auto calls = fake_.calls();
    for (std::size_t i = from; i < calls.size(); ++i)
      if (calls[i].rfind("Read", 0) != 0) out.push_back(calls[i].substr(0, calls[i].find(' ')));
    return out;
  }
  std::string takeStores() {
    void* handle = ::dlopen(PARAMSTORE_RECORDER, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return "(not loaded)";
    auto take = reinterpret_cast<const char* (*)()>(::dlsym(handle, "TakeRecordedStores"));
    const std::string stores = take();
    ::dlclose(handle);
    return stores;
  }
  void sample(unsigned long sequence, unsigned long value, unsigned long atMs = 0) {
    const unsigned long data[4] = {value, value + 1, value + 2, value + 3};
    const int valid[4] = {1, 1, 1, 1};
    queueSample_(atMs, data, valid, sequence);
  }
  // Samples first..last-1 of a run (values = sequence * 10).
  void samples(unsigned long first, unsigned long last) {
    for (unsigned long s = first; s < last; ++s) sample(s, s * 10);
  }
  // Channels in use and their method run times (seconds); the longest as the run's length.
  void channels(std::initializer_list<std::pair<int, std::int32_t>> used) {
    std::int32_t longest = 0;
    for (int c = 1; c <= 4; ++c) {
      config_->Channel(c)->ChanInstalled(false);
      config_->Channel(c)->ChanDisabled(false);
    }
    for (const auto& [c, runtime] : used) {
      config_->Channel(c)->ChanInstalled(true);
      root_->DMethod()->Channel(c)->Runtime(runtime);
      longest = std::max(longest, runtime);
    }
    app_->LongestChanRunTime(longest);
  }
  // Event 3's part of a run: the flags cleared for the next run.
  void announceRun() {
    app_->StartOfRunDetected(false);
    app_->FirstRunDataDetected(false);
    app_->EndOfRunDected(false);
    app_->EndOfRunSkipRun(false);
  }

  void (*queueSample_)(unsigned long, const unsigned long*, const int*, unsigned long) = nullptr;
  void (*setClock_)(unsigned long) = nullptr;
  void (*setLinkDown_)(int) = nullptr;
  ParamStoreLibrary paramStore_{PARAMSTORE_RECORDER};
  ComRef<CAppStatus> app_;
  ComRef<CConfig> config_;
  ComRef<CEvent> event_ = createObject<CEvent>();
  std::shared_ptr<ControlRecorder> points_ = std::make_shared<ControlRecorder>();
};

// The connect steps by class, their failures and what each leaves connected.
TEST_F(LinkEventsOnFake, ConnectRunsItsStepsAndBreaksTheConnectionWhenALaterStepFails) {
  struct Case {
    const char* what;
    std::int32_t connectionClass;
    bool useWifi;
    std::function<void(fakeclient::Control&)> arrange;
    std::int32_t result;
    std::vector<std::string> calls;
    bool connected, storesSerials;
    std::string message;
  };
  const std::vector<std::string> controller = {"startupGC", "EstablishConnection", "DataStreamConnect",
                                               "DataStreamCollectionStart"};
  const Case cases[] = {
      {"controller", 0, false, nullptr, 0, controller, true, true, ""},
      {"controller over WiFi", 0, true, nullptr, 0, controller, true, true, ""},
      {"reader", 1, false, nullptr, 0, {"startupGC", "EstablishConnection"}, true, false, ""},
      {"library does not start", 0, false, [](fakeclient::Control& f) { f.SetResult("startupGC", -1); }, -1,
       {"startupGC", "shutdownGC"}, false, false, ""},
      {"login refused", 0, false, [](fakeclient::Control& f) { f.SetResult("EstablishConnection", 5); }, 5,
       {"startupGC", "EstablishConnection", "shutdownGC"}, false, false, ""},
      {"configuration item fails", 0, false, [](fakeclient::Control& f) { f.SetValue(0, 0, 0, 500, 0, 0, 17); },
       ieISRV_FAILURE_CONNECTION_NOT_ESTABLISHED, {"startupGC", "EstablishConnection", "BreakConnection", "shutdownGC"},
       false, false, "Upload Config; Error=28 on paramID=500"},
      {"data stream refused", 0, false, [](fakeclient::Control& f) { f.SetResult("DataStreamConnect", 3); }, 3,
       {"startupGC", "EstablishConnection", "DataStreamConnect"}, true, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    fake_.SetValue(0, 0, 0, 601, 0, MainServer::ConfiguredSerialNumber(), 0);
    if (c.arrange) c.arrange(fake_);
    ClientLibrary::ConnectionHandle() = 0;
    ClientLibrary::DataStreamHandle() = 0;
    root_->DStatus()->StoreParmID(0);
    root_->DStatus()->StoreErrorNr(0);
    recorder_->messages.clear();
    config_->UseWIFI(c.useWifi);
    config_->StoreStatusIntoParamStore(true);
    takeStores();

    bool keepRunning = true;
    EXPECT_EQ(c.result, EventHandler::Connect(c.connectionClass, keepRunning));
    EXPECT_TRUE(keepRunning);
    EXPECT_EQ(c.calls, linkCalls());
    EXPECT_EQ(c.connected, app_->GCConnected());
    EXPECT_EQ(c.connected, ClientLibrary::ConnectionHandle() != 0);
    const std::string stores = takeStores();
    EXPECT_EQ(c.storesSerials, stores.find(" 1200 ") != std::string::npos) << stores;
    if (c.message.empty()) {
      EXPECT_TRUE(recorder_->messages.empty()) << recorder_->messages[0].first;
    } else {
      ASSERT_FALSE(recorder_->messages.empty());
      EXPECT_EQ(c.message, recorder_->messages.back().first);
      EXPECT_EQ(0, recorder_->messages.back().second);
    }
    // The configuration upload asks for the wired network's settings unless the session uses WiFi.
    if (c.result == 0) {
      bool found = false;
      for (int i = 0; i < fake_.ListCount(); ++i) {
        const std::string bytes = fake_.listBytes(i);
        for (std::size_t at = 0; at + sizeof(ParamList) <= bytes.size(); at += sizeof(ParamList)) {
          ParamList item;
          std::memcpy(&item, bytes.data() + at, sizeof item);
          if (item.ParmID != 900) continue;
          found = true;
          EXPECT_EQ(c.useWifi ? 1u : 0u, item.Step);
        }
      }
      EXPECT_TRUE(found);
    }
  }
  // Without the switch no serial numbers go to the store.
  fake_.Reset();
  fake_.SetValue(0, 0, 0, 601, 0, MainServer::ConfiguredSerialNumber(), 0);
  ClientLibrary::ConnectionHandle() = 0;
  ClientLibrary::DataStreamHandle() = 0;
  config_->StoreStatusIntoParamStore(false);
  takeStores();
  bool keepRunning = true;
  EXPECT_EQ(0, EventHandler::Connect(0, keepRunning));
  EXPECT_EQ("", takeStores());
}

// The disconnect closes what is open; offline the library stays started.
TEST_F(LinkEventsOnFake, DisconnectClosesTheStreamAndTheConnection) {
  struct Case {
    const char* what;
    EAppRunMode mode;
    std::int32_t connectionClass;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {"controller", armControl, 0,
       {"DataStreamCollectionStop", "DataStreamDisconnect", "BreakConnection", "shutdownGC"}},
      {"reader", armReadOnly, 1, {"BreakConnection", "shutdownGC"}},
      {"offline", armOffLine, 0, {"DataStreamCollectionStop", "DataStreamDisconnect", "BreakConnection"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    fake_.SetValue(0, 0, 0, 601, 0, MainServer::ConfiguredSerialNumber(), 0);
    ClientLibrary::ConnectionHandle() = 0;
    ClientLibrary::DataStreamHandle() = 0;
    bool keepRunning = true;
    ASSERT_EQ(0, EventHandler::Connect(c.connectionClass, keepRunning));
    app_->RunMode(c.mode);
    const auto before = static_cast<std::size_t>(fake_.CallCount());
    EXPECT_EQ(0, EventHandler::Disconnect());
    EXPECT_EQ(c.calls, linkCalls(before));
    EXPECT_FALSE(app_->GCConnected());
    EXPECT_EQ(0, ClientLibrary::ConnectionHandle());
    EXPECT_EQ(0, ClientLibrary::DataStreamHandle());
  }
  // Nothing open: no call, 0.
  fake_.Reset();
  app_->RunMode(armOffLine);
  EXPECT_EQ(0, EventHandler::Disconnect());
  EXPECT_TRUE(fake_.calls().empty());
}

// The serial number read at connect is checked against the configuration the session started with.
TEST_F(LinkEventsOnFake, AnotherInstrumentsSerialNumberStopsTheSession) {
  const std::string app = tmp_.dir() + "/app";
  ::mkdir(app.c_str(), 0700);
  ::mkdir((app + "/Config").c_str(), 0700);
  root_->IKeldaData()->DKeldaDFilePaths()->SetAppDirNames(app, 12345);
  config_->InstrInfo()->InstSerialNumber(12345);
  std::string file = "12345.cfg";
  root_->IKeldaData()->StoreConfiguredInstrument(file);
  ASSERT_TRUE(root_->Startup("/Mcontrol /I12345", app));
  ASSERT_EQ(12345, MainServer::ConfiguredSerialNumber());

  struct Case {
    std::int32_t analyser, result;
    bool keepRunning;
  };
  for (const Case& c : {Case{99, ieISRV_FAILURE_CONNECTION_NOT_ESTABLISHED, false}, Case{12345, 0, true}}) {
    SCOPED_TRACE(c.analyser);
    fake_.Reset();
    fake_.SetValue(0, 0, 0, 601, 0, c.analyser, 0);
    ClientLibrary::ConnectionHandle() = 0;
    ClientLibrary::DataStreamHandle() = 0;
    recorder_->messages.clear();
    bool keepRunning = true;
    EXPECT_EQ(c.result, EventHandler::Connect(1, keepRunning));
    EXPECT_EQ(c.keepRunning, keepRunning);
    if (c.keepRunning) {
      EXPECT_TRUE(recorder_->messages.empty());
    } else {
      EXPECT_EQ((linktest::Messages{{EventHandler::kSerialMismatch, 16}}), recorder_->messages);
      EXPECT_EQ((std::vector<std::string>{"startupGC", "EstablishConnection", "BreakConnection", "shutdownGC"}),
                linkCalls());
    }
  }
}

struct ChangeCounter : CStatusEvents {
  int changes = 0;
  void DataChanged() override { ++changes; }
};

// The status upload: the processing state alone while processing, else the chain up to its first
// failure; StatusUploaded follows, change events once per change.
TEST_F(LinkEventsOnFake, StatusUploadStopsAtTheFirstFailure) {
  std::vector<std::string> appCalls;
  std::int32_t appStatus = 0;
  bool newResults = true;
  EventHandler::SetApplicationStatusLink(
      {[&] {
         appCalls.push_back("UploadApplicationStatus");
         return appStatus;
       },
       [&](bool& flag) {
         appCalls.push_back("CheckNewResultsAvailable");
         flag = newResults;
         return 0;
       }});
  const auto status = root_->DStatus();
  const auto automation = root_->DAutomStatus();
  struct Case {
    const char* what;
    std::function<void(fakeclient::Control&)> arrange;
    std::int32_t appResult, result;
    std::vector<std::string> appCalls;
    bool onlyProcessingRead;
  };
  const std::vector<std::string> both = {"UploadApplicationStatus", "CheckNewResultsAvailable"};
  const Case cases[] = {
      {"everything answers", nullptr, 0, 0, both, false},
      {"processing", [](fakeclient::Control& f) { f.SetValue(0, 0, 0, 147, 0, 1, 0); }, 0, 0, {}, true},
      {"processing state unreadable", [](fakeclient::Control& f) { f.SetResult("ReadParam", 1014); }, 0, 1014, {},
       true},
      {"status lists fail", [](fakeclient::Control& f) { f.SetResult("ReadParamList", 1014); }, 0, 1014, {}, false},
      {"application status fails", nullptr, 7, 7, {"UploadApplicationStatus"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    ASSERT_EQ(0, GC::MakeConnection(0));
    if (c.arrange) c.arrange(fake_);
    appStatus = c.appResult;
    appCalls.clear();
    status->StatusUploaded(c.result != 0);
    EXPECT_EQ(c.result, EventHandler::UploadStatus());
    EXPECT_EQ(c.result == 0, status->StatusUploaded());
    EXPECT_EQ(c.appCalls, appCalls);
    const auto calls = fake_.calls();
    ASSERT_GE(calls.size(), 2u);
    EXPECT_NE(std::string::npos, calls[1].find(" 147")) << calls[1];
    EXPECT_EQ(c.onlyProcessingRead, calls.size() == 2) << calls.size();
  }
  EXPECT_TRUE(automation->NewDataAvailable());

  // Events once per change: a second identical upload raises none.
  auto statusChanges = std::make_shared<ChangeCounter>();
  auto automationChanges = std::make_shared<ChangeCounter>();
  status->Events().advise(statusChanges);
  automation->Events().advise(automationChanges);
  fake_.Reset();
  ASSERT_EQ(0, GC::MakeConnection(0));
  appStatus = 0;
  newResults = false;
  EXPECT_EQ(0, EventHandler::UploadStatus());
  EXPECT_EQ(1, statusChanges->changes);
  EXPECT_EQ(1, automationChanges->changes);
  EXPECT_EQ(0, EventHandler::UploadStatus());
  EXPECT_EQ(1, statusChanges->changes);
  EXPECT_EQ(1, automationChanges->changes);
}

}  // namespace

namespace {

// Reads as event 4 does: again while a call took 500 samples or more, until the run has ended.
// The samples each call took.
std::vector<std::int16_t> readRun(const CEvent& event, const ComRef<CAppStatus>& app, int maxCalls = 200) {
  std::vector<std::int16_t> taken;
  for (int i = 0; i < maxCalls && !app->EndOfRunDected(); ++i) taken.push_back(EventHandler::ReadDataStream(event));
  return taken;
}

// How a run starts: at sequence 0, joined while under way, or not at all.
TEST_F(LinkEventsOnFake, TheFirstSampleDecidesWhetherARunStarts) {
  struct Case {
    const char* what;
    std::int32_t longest;
    unsigned long first, last;  // the samples queued
    bool starts, skipped;
  };
  const Case cases[] = {
      {"sequence 0", 120, 0, 12000, true, false},
      {"joined at 500 of 120 s", 120, 500, 12000, true, true},
      {"11500 of 120 s is too late", 120, 11500, 12000, false, false},
      {"10999 of 120 s still joins", 120, 10999, 12000, true, true},
      {"11000 of 120 s, exactly 10 s before the end, is too late", 120, 11000, 12000, false, false},
      {"runs of 10 s and less are never joined", 10, 1, 1000, false, false},
      {"nor is one of 5 s", 5, 1, 500, false, false},
      {"no run time known: nothing starts, nothing ends", 0, 5, 100, false, false},
  };
  ASSERT_EQ(0, GC::MakeConnection(0));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_.Reset();
    ASSERT_EQ(0, GC::MakeConnection(0));
    std::string name = "LKDLL", password;
    ASSERT_EQ(0, ClientLibrary::DataStreamConnect(name, password, ClientLibrary::DataStreamHandle()));
    EventHandler::ResetDataStreamState();
    channels({{1, c.longest}});
    announceRun();
    app_->RequestToClearTeeChart(0);
    points_->clear();
    samples(c.first, c.last);
    const auto first = EventHandler::ReadDataStream(*event_);
    EXPECT_EQ(c.starts, app_->StartOfRunDetected());
    EXPECT_EQ(c.starts ? 255 : 0, app_->RequestToClearTeeChart());
    if (!c.starts) {
      EXPECT_EQ(0, first);
      EXPECT_FALSE(app_->FirstRunDataDetected());
      EXPECT_FALSE(app_->EndOfRunDected()) << "only a run under way can end";
      EXPECT_TRUE(points_->calls.empty());
      continue;
    }
    EXPECT_TRUE(app_->FirstRunDataDetected());
    app_->StartOfRunDetected(false);  // event 4 queues the run-started event
    readRun(*event_, app_);
    EXPECT_TRUE(app_->EndOfRunDected());
    EXPECT_FALSE(app_->FirstRunDataDetected());
    EXPECT_EQ(c.skipped, app_->EndOfRunSkipRun());
    EXPECT_EQ(static_cast<std::size_t>(c.last - c.first), points_->pointsOf(1).size());
  }
}

// A call takes at most 1000 samples and hands over every used channel's points of it; a channel
// with a shorter method gets its own run's points only; 20 empty reads end a run.
TEST_F(LinkEventsOnFake, EachCallDeliversItsSamplesPerUsedChannel) {
  ASSERT_EQ(0, GC::MakeConnection(0));
  std::string name = "LKDLL", password;
  ASSERT_EQ(0, ClientLibrary::DataStreamConnect(name, password, ClientLibrary::DataStreamHandle()));
  channels({{1, 120}, {2, 60}, {4, 120}});
  config_->Channel(4)->ChanDisabled(true);  // installed but not used
  announceRun();
  samples(0, 1500);
  EXPECT_EQ(1000, EventHandler::ReadDataStream(*event_));
  ASSERT_EQ((std::vector<std::pair<std::int32_t, std::int32_t>>{{1, 1000}, {2, 1000}}), points_->calls);
  // Channel 1's values are those of the samples in order; channel 2's the next value of each.
  EXPECT_EQ(0, points_->pointsOf(1)[0]);
  EXPECT_EQ(9990, points_->pointsOf(1)[999]);
  EXPECT_EQ(9991, points_->pointsOf(2)[999]);
  EXPECT_EQ(500, EventHandler::ReadDataStream(*event_));
  samples(1500, 12000);
  const auto taken = readRun(*event_, app_);
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(1000, taken[0]);
  EXPECT_TRUE(app_->EndOfRunDected());
  EXPECT_FALSE(app_->EndOfRunSkipRun());
  EXPECT_EQ(12000u, points_->pointsOf(1).size());
  EXPECT_EQ(6000u, points_->pointsOf(2).size());
  EXPECT_EQ(59990 + 1, points_->pointsOf(2).back());
  EXPECT_TRUE(points_->pointsOf(4).empty());
  for (const auto& [channel, count] : points_->calls) EXPECT_LE(count, 1000) << channel;

  // A run whose samples stop: the 20th call without one ends it.
  points_->calls.clear();
  announceRun();
  samples(0, 300);
  EXPECT_EQ(300, EventHandler::ReadDataStream(*event_));
  for (int i = 1; i < 20; ++i) {
    EXPECT_EQ(0, EventHandler::ReadDataStream(*event_));
    EXPECT_FALSE(app_->EndOfRunDected()) << i;
  }
  EXPECT_EQ(0, EventHandler::ReadDataStream(*event_));
  EXPECT_TRUE(app_->EndOfRunDected());
  EXPECT_EQ(0, root_->DStatus()->CurrentRunTime());
}

// A monitor run never ends; after 90000 samples it is stopped and started again.
TEST_F(LinkEventsOnFake, AMonitorRunRestartsAfterFifteenMinutes) {
  ASSERT_EQ(0, GC::MakeConnection(0));
  std::string name = "LKDLL", password;
  ASSERT_EQ(0, ClientLibrary::DataStreamConnect(name, password, ClientLibrary::DataStreamHandle()));
  channels({{1, 120}});
  app_->MonitorRun(true);
  announceRun();
  samples(0, 90001);
  int calls = 0;
  while (EventHandler::ReadDataStream(*event_) > 0) ++calls;
  EXPECT_EQ(91, calls);
  EXPECT_FALSE(app_->EndOfRunDected());
  std::vector<std::string> commands;
  for (const std::string& c : fake_.calls())
    if (c.rfind("ExecuteCommand", 0) == 0) commands.push_back(c);
  // Stop monitor, then start monitor, once.
  ASSERT_EQ(2u, commands.size());
  EXPECT_EQ(12000u, points_->pointsOf(1).size()) << "points beyond the channel's run time are not delivered";
  for (int i = 0; i < 25; ++i) EventHandler::ReadDataStream(*event_);
  EXPECT_FALSE(app_->EndOfRunDected());
}

// The session status through a scripted run, saved after each step and read by the independent reader.
TEST_F(LinkEventsOnFake, TheRunFlagsInTheSavedSessionStatus) {
  ASSERT_EQ(0, GC::MakeConnection(0));
  std::string name = "LKDLL", password;
  ASSERT_EQ(0, ClientLibrary::DataStreamConnect(name, password, ClientLibrary::DataStreamHandle()));
  channels({{1, 3}});
  std::vector<std::uint8_t> file;
  const auto save = [&] {
    const auto bytes = recordtest::bytesOf([&](std::int16_t n) { app_->DataPut(n); });
    file.insert(file.end(), bytes.begin(), bytes.end());
  };
  announceRun();
  save();  // announced
  samples(0, 300);
  EventHandler::ReadDataStream(*event_);
  save();  // the run's first samples read: the whole run of 3 s in one call
  announceRun();
  samples(0, 100);
  EventHandler::ReadDataStream(*event_);
  save();  // first samples of the next run
  app_->StartOfRunDetected(false);
  save();  // run-started event queued
  samples(100, 300);
  EventHandler::ReadDataStream(*event_);
  save();  // last sample
  const std::string path = tmp_.dir() + "/appstatus.bin";
  recordtest::writeFile(path, file);
  // StartOfRunDetected, FirstRunDataDetected, EndOfRunDected per step.
  const std::vector<std::array<const char*, 3>> steps = {
      {"0", "0", "0"}, {"-1", "0", "-1"}, {"-1", "-1", "0"}, {"0", "-1", "0"}, {"0", "0", "-1"}};
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    const long base = static_cast<long>(i * CAppStatus::kRecordSize);
    const auto f = pcfile::decode("CAppStatus", path, base);
    EXPECT_EQ(steps[i][0], f.at("StartOfRunDetected").value);
    EXPECT_EQ(steps[i][1], f.at("FirstRunDataDetected").value);
    EXPECT_EQ(steps[i][2], f.at("EndOfRunDected").value);
    EXPECT_EQ(base + 288, f.at("EndOfRunDected").offset);
  }
  EXPECT_EQ("255", pcfile::decode("CAppStatus", path, 4 * CAppStatus::kRecordSize).at("RequestToClearTeeChart").value);
}

// Chromatogram file names: the counter cycles through the files to keep, zero-padded to their width.
TEST_F(LinkEventsOnFake, ChromatogramFileNamesCycleThroughTheFilesToKeep) {
  const auto enhanced = root_->DMethEnh();
  const std::string data = root_->IKeldaData()->DKeldaDFilePaths()->DataPath();
  struct Case {
    const char* prefix;
    std::int32_t toHold, counterBefore;
    std::string name;
    std::int32_t counterAfter;
  };
  const Case cases[] = {
      {"RUN", 100, 6, "RUN007.kdat", 7},       {"RUN", 100, 99, "RUN100.kdat", 100},
      {"RUN", 100, 100, "RUN001.kdat", 1},     {"RUN", 0, 0, "RUN1.kdat", 1},
      {"RUN", 0, 5, "RUN1.kdat", 1},           {" Gas A ", 9, 3, "Gas A4.kdat", 4},
      {"../x", 10, 0, "01.kdat", 1},           {"a/b", 10, 1, "02.kdat", 2},
      {"..", 10, 2, "03.kdat", 3},             {"", 1000, 41, "0042.kdat", 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefix);
    enhanced->ChromPreFix(c.prefix);
    enhanced->ChromFilesToHold(c.toHold);
    enhanced->UseRealTime(false);
    app_->CountSeqRun(c.counterBefore);
    EXPECT_EQ(data + c.name, EventHandler::NextChromFileName());
    EXPECT_EQ(c.counterAfter, app_->CountSeqRun());
  }
  // The refused prefixes: one message for each, none for the good ones.
  ASSERT_EQ(3u, recorder_->messages.size());
  EXPECT_NE(std::string::npos, recorder_->messages[0].first.find("\"../x\""));

  // Real time: the local date and time, here in a zone far from UTC.
  const char* oldTz = std::getenv("TZ");
  const std::string savedTz = oldTz != nullptr ? oldTz : "";
  ::setenv("TZ", "Pacific/Kiritimati", 1);
  ::tzset();
  enhanced->UseRealTime(true);
  enhanced->ChromFilesToHold(100);
  app_->CountSeqRun(0);
  const auto stamp = [] {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M_", &local);
    return std::string(text);
  };
  const std::string before = stamp();
  const std::string got = EventHandler::NextChromFileName();
  const std::string after = stamp();
  EXPECT_TRUE(got == data + before + "001.kdat" || got == data + after + "001.kdat") << got;
  if (oldTz != nullptr)
    ::setenv("TZ", savedTz.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();

  struct NameCase {
    const char* text;
    bool plain;
  };
  for (const NameCase& n : {NameCase{"RUN_1-a.b c", true}, NameCase{"Gasmessung\xc3\xa4", true}, NameCase{".", false},
                            NameCase{"..", false}, NameCase{"", false}, NameCase{"a\\b", false}, NameCase{"a:b", false},
                            NameCase{"a*", false}, NameCase{"\t", false}})
    EXPECT_EQ(n.plain, EventHandler::IsPlainFileName(n.text)) << n.text;
}

// Without a session the link operations stop at the first shared object they need, naming its module.
TEST(LinkEventsWithoutASession, EachOperationNamesTheMissingObjectsModule) {
  ASSERT_EQ(nullptr, MainServer::GetAppStatus());
  bool keepRunning = true;
  const auto event = createObject<CEvent>();
  const struct {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"Connect", [&] { EventHandler::Connect(0, keepRunning); }},
      {"UploadStatus", [] { EventHandler::UploadStatus(); }},
      {"ReadDataStream", [&] { EventHandler::ReadDataStream(*event); }},
      {"NextChromFileName", [] { EventHandler::NextChromFileName(); }},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << c.name << " ran without a session";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(RuntimeError::ObjectVariableNotSet, e.number()) << c.name;
      EXPECT_NE(std::string::npos, std::string(e.what()).find(c.name[0] == 'U' ? "Osprey" : "MainServer"))
          << c.name << ": " << e.what();
    }
  }
}

}  // namespace

#ifdef IL_QT_LOOP
#include "QtEventLoop.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

struct StartWatch : IEventControlEvents {
  std::chrono::steady_clock::time_point started;
  void EventStarting(std::int32_t, const std::string&) override {
    started = std::chrono::steady_clock::now();
    QCoreApplication::exit(0);
  }
};

// On Qt's loop the timer ticks by itself: an event queued on an idle engine starts within a tick or
// so, and a tick whose action pumps Qt's loop is not entered again.
TEST(EngineOnQtLoop, AnEventQueuedOnAnIdleEngineStartsWithinATick) {
  int argc = 1;
  char name[] = "EventEngineTest";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  QtEventLoop loop;
  pcport::EventLoop::setCurrent(&loop);
  const auto root = createObject<IInstrument>();
  root->DAppStatus()->RunMode(armOffLine);
  const auto dispatcher = std::make_shared<RecordingDispatcher>();
  int nested = 0;
  dispatcher->actions[6] = [&](CEvent&) {
    // Pumps for longer than a tick: a tick let in here would dispatch event 7 inside this one.
    const auto until = std::chrono::steady_clock::now() + 300ms;
    while (std::chrono::steady_clock::now() < until) loop.processPendingEvents();
    nested = static_cast<int>(dispatcher->dispatched.size()) - 1;
    return 0;
  };
  EventControl::SetDispatcher(dispatcher);
  const auto front = root->IEventControl();
  const auto watch = std::make_shared<StartWatch>();
  front->Startup(root);
  std::chrono::steady_clock::time_point queued;
  QTimer::singleShot(250ms, [&] {
    queued = std::chrono::steady_clock::now();
    front->AddEvent(6, 2, EventData{});
    front->AddEvent(7, 2, EventData{});
    front->Events().advise(watch);
  });
  QTimer::singleShot(10s, [] { QCoreApplication::exit(1); });  // the deadline
  ASSERT_EQ(0, app.exec());
  const auto latency = std::chrono::duration_cast<std::chrono::milliseconds>(watch->started - queued);
  EXPECT_LT(latency.count(), 1000) << "the engine's timer does not tick";
  EXPECT_EQ(0, nested);
  front->Shutdown();
  EventControl::SetDispatcher(nullptr);
  pcport::EventLoop::setCurrent(nullptr);
}

}  // namespace
#endif
