// The long event actions on the engine's tick through the real libAnalyzerClientDll.so: a polled
// session that loses AnalyzerCore and finds it again once it is back in the same root and port range,
// and a whole run from its announcement to its stored end on AnalyzerCore and on AnalyzerEmulator;
// on AnalyzerEmulator also a stopped and restarted emulator, a second controller of this PC, and the
// sequence of an analyser without a stream selector.
#include "AnalyzerCoreTestSupport.h"
#include "AutomationLink.h"
#include "ClientLibrary.h"
#include "EventControl.h"
#include "EventHandler.h"
#include "EmulatorFolder.h"
#include "Forked.h"
#include "EventLoop.h"
#include "IInstrument.h"
#include "KeldaData.h"
#include "LinkTestSupport.h"
#include "LongActionDispatcherDouble.h"
#include "OneAnalysis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include <unistd.h>

namespace cyclescoretest {

using namespace std::chrono_literals;
using longactiontest::FrontRecorder;
using longactiontest::LongActionDispatcher;

// The engine of a session on a loop whose clock follows the wall clock, as the program's timer does.
class EngineOnWallClock {
 public:
  explicit EngineOnWallClock(const ComRef<IInstrument>& root) : root_(root) {
    pcport::EventLoop::setCurrent(&loop_);
    EventControl::SetClock([this] { return loop_.now(); });
    EventControl::SetDispatcher(dispatcher_);
    EventHandler::ResetState();
    EventHandler::ResetDataStreamState();
    root_->IEventControl()->Events().advise(front_);
    root_->IEventControl()->UpdateIntervalInstrStat(1);
    root_->IEventControl()->Startup(root_);
    last_ = std::chrono::steady_clock::now();
  }
  ~EngineOnWallClock() {
    EventControl::Shutdown();
    EventControl::SetDispatcher(nullptr);
    EventControl::SetClock(nullptr);
    EventControl::SetStatusEventsEnabled(false);
    EventControl::SetStatusInterval(0);
    pcport::EventLoop::setCurrent(nullptr);
    EventHandler::ResetState();
  }
  // Runs the loop until `done` or `limit` has passed; whether `done`.
  bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(20ms);
      const auto now = std::chrono::steady_clock::now();
      loop_.advance(std::chrono::duration_cast<std::chrono::milliseconds>(now - last_));
      last_ = now;
      loop_.processPendingEvents();
    }
    return true;
  }
  // The engine's times of the dispatches of `id` from dispatch `from` on.
  std::vector<std::chrono::milliseconds> timesOf(std::int32_t id, std::size_t from = 0) const {
    std::vector<std::chrono::milliseconds> out;
    for (std::size_t i = from; i < dispatcher_->seen.size(); ++i)
      if (dispatcher_->seen[i].id == id) out.push_back(dispatcher_->seen[i].at);
    return out;
  }

  std::shared_ptr<LongActionDispatcher> dispatcher_ = std::make_shared<LongActionDispatcher>();
  std::shared_ptr<FrontRecorder> front_ = std::make_shared<FrontRecorder>();

 private:
  ComRef<IInstrument> root_;
  pcport::ManualEventLoop loop_;
  std::chrono::steady_clock::time_point last_;
};

class CyclesOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startCore({"--fitted", "3"}));
    root_->Events().advise(recorder_);
    coretest::overLoopback(root_->DConfig());
    root_->DAppStatus()->RunMode(armControl);
    ClientLibrary::DataStreamHandle() = 0;
  }
  void TearDown() override {
    EventHandler::Disconnect();
    ClientLibrary::Unbind();
    stopCore();
  }
  std::string firstMessage() const { return recorder_->messages.empty() ? "" : recorder_->messages[0].first; }

  ComRef<IInstrument> root_ = createObject<IInstrument>();
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
};

// A polled controller session: AnalyzerCore killed, about ten polls later the connection is given up
// and tried every 10 s; AnalyzerCore back in the same root and port range, the next attempt connects
// and the poll runs again.
TEST_F(CyclesOnAnalyzerCore, ALostAnalyserIsReconnectedOnceItIsBack) {
  const auto app = root_->DAppStatus();
  EngineOnWallClock engine(root_);
  engine.dispatcher_->beforeConnect([this] { coretest::overLoopback(root_->DConfig()); });
  ASSERT_EQ(rcSuccess, root_->IEventControl()->AddEvent(1, 2, std::int32_t{0}));
  ASSERT_TRUE(engine.runUntil([&] { return app->GCConnected(); }, 10s)) << firstMessage();
  ASSERT_NE(0, ClientLibrary::DataStreamHandle());
  // Polls succeed.
  ASSERT_TRUE(engine.runUntil([&] { return engine.timesOf(28).size() >= 2; }, 5s));
  EXPECT_EQ(0, EventHandler::State().statusFailureCount);

  core_->signal(SIGKILL);
  ASSERT_TRUE(core_->wait(20s));
  const auto killed = std::chrono::steady_clock::now();
  ASSERT_TRUE(engine.runUntil([&] { return !app->GCConnected(); }, 20s));
  const auto lost = std::chrono::steady_clock::now() - killed;
  EXPECT_GE(lost, 8s);
  EXPECT_LE(lost, 14s);
  EXPECT_FALSE(EventControl::GetStatusEventsEnabled());

  // The break and the first attempt, which fails; AnalyzerCore is started again meanwhile.
  const std::size_t from = engine.dispatcher_->seen.size();
  ASSERT_TRUE(engine.runUntil([&] { return !engine.timesOf(1, from).empty(); }, 10s));
  const auto firstAttempt = std::chrono::steady_clock::now();
  EXPECT_FALSE(app->GCConnected());
  ASSERT_NO_FATAL_FAILURE([&] {
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
  }());
  recorder_->messages.clear();
  ASSERT_TRUE(engine.runUntil([&] { return app->GCConnected(); }, 25s)) << firstMessage();
  const auto back = std::chrono::steady_clock::now() - firstAttempt;
  const auto attempts = engine.timesOf(1, from);
  ASSERT_GE(attempts.size(), 2u);
  for (std::size_t i = 1; i < attempts.size(); ++i) {
    EXPECT_GE(attempts[i] - attempts[i - 1], 10000ms);
    EXPECT_LE(attempts[i] - attempts[i - 1], 10500ms);
  }
  std::printf("lost after %.1f s; reconnected %.1f s after the first failed attempt (%zu attempts)\n",
              std::chrono::duration<double>(lost).count(), std::chrono::duration<double>(back).count(),
              attempts.size());
  EXPECT_TRUE(EventControl::GetStatusEventsEnabled());
  EXPECT_EQ(0, EventHandler::State().statusFailureCount);
  const std::size_t polls = engine.timesOf(28).size();
  ASSERT_TRUE(engine.runUntil([&] { return engine.timesOf(28).size() >= polls + 2; }, 5s));
  EXPECT_EQ(0, EventHandler::State().statusFailureCount) << firstMessage();
  EXPECT_TRUE(root_->DStatus()->StatusUploaded());
}

// A controller session over loopback, ready to receive, that names its chromatograms "RUN001"
// onwards; the folder they go to.
std::string cyclesControlSession(const ComRef<IInstrument>& instrument) {
  coretest::overLoopback(instrument->DConfig());
  const auto app = instrument->DAppStatus();
  app->RunMode(armControl);
  app->ClientReadyToReceive(true);
  app->CountSeqRun(0);
  const auto enhanced = instrument->DMethEnh();
  enhanced->ChromPreFix("RUN");
  enhanced->ChromFilesToHold(100);
  enhanced->UseRealTime(false);
  return instrument->IKeldaData()->DKeldaDFilePaths()->DataPath();
}

// A controller session connected on the engine's tick to AnalyzerCore on the simulators with a channel
// board (three channels, 3-s runs); at the end the session is disconnected, the library unbound, the
// folders left and AnalyzerCore stopped.
class CyclesRunOnAnalyzerCore : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(analysis_.startCore(core_));
    ASSERT_TRUE(core_->waitForOutput("DataStreamStopRun.", 20s)) << core_->err();
    shortmethod::noBackflushSampling(ports_.port(6120));
    ASSERT_NO_FATAL_FAILURE(pc_.enter(root_));
    entered_ = true;
    instrument_ = createObject<IInstrument>();
    instrument_->Events().advise(recorder_);
    data_ = cyclesControlSession(instrument_);
    app_ = instrument_->DAppStatus();
    engine_ = std::make_unique<EngineOnWallClock>(instrument_);
    engine_->dispatcher_->beforeConnect([this] { coretest::overLoopback(instrument_->DConfig()); });
    ASSERT_EQ(rcSuccess, instrument_->IEventControl()->AddEvent(1, 2, std::int32_t{0}));
    ASSERT_TRUE(engine_->runUntil([this] { return app_->GCConnected(); }, 10s))
        << (recorder_->messages.empty() ? "" : recorder_->messages[0].first);
  }
  void TearDown() override {
    // Also after a failed step: the data stream's end is logged while the folders are still entered.
    if (app_ && app_->GCConnected()) EventHandler::Disconnect();
    engine_.reset();
    app_ = nullptr;
    instrument_ = nullptr;
    ClientLibrary::Unbind();
    if (entered_) pc_.leave();
    if (core_) {
      core_->signal(SIGTERM);
      EXPECT_TRUE(core_->wait(20s));
    }
  }
  // An integer parameter of the analyser; -1 when the read fails.
  static std::int32_t readInt(std::int32_t number) {
    double real = 0;
    std::int32_t value = -1;
    return ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, number, real, value) == 0 ? value
                                                                                                          : -1;
  }

  testsupport::TempRoot root_;
  testsupport::PortRange ports_;
  testsupport::OneAnalysis analysis_{root_, ports_};
  std::unique_ptr<testsupport::ChildProcess> core_;
  coretest::PcFolders pc_;
  bool entered_ = false;
  ComRef<IInstrument> instrument_;
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
  std::string data_;
  ComRef<CAppStatus> app_;
  std::unique_ptr<EngineOnWallClock> engine_;
};

// One short run announced by the client with 3 (data 10): the engine starts it, reads its data in
// turns until its end and asks for it to be stored under the session's first file name.
TEST_F(CyclesRunOnAnalyzerCore, ARunIsFollowedToItsStoredEnd) {
  EngineOnWallClock& engine = *engine_;
  ASSERT_EQ(rcSuccess, instrument_->IEventControl()->AddEvent(3, 2, std::int32_t{10}));
  EXPECT_TRUE(engine.runUntil([&] { return app_->RequestStoreChrom(); }, 40s));
  EXPECT_EQ(data_ + "RUN001.kdat", app_->DataFile());
  EXPECT_FALSE(app_->CannotExitProgram());
  EXPECT_FALSE(app_->EndOfRunSkipRun());
  EXPECT_EQ(testsupport::OneAnalysis::kRunSeconds, app_->LongestChanRunTime());
  std::map<std::int32_t, std::int32_t> expected;
  for (int c = 1; c <= testsupport::OneAnalysis::kChannels; ++c) expected[c] = testsupport::OneAnalysis::kRunSeconds * 100;
  EXPECT_EQ(expected, engine.front_->points);
  // 1, 3, then 5 and 4 in turns with 6 once the first samples came, and 7 last.
  const auto order = engine.dispatcher_->order();
  ASSERT_GE(order.size(), 6u);
  EXPECT_EQ((std::vector<std::int32_t>{1, 3, 5}), std::vector<std::int32_t>(order.begin(), order.begin() + 3));
  EXPECT_EQ(7, order.back()) << ::testing::PrintToString(order);
  EXPECT_EQ(1, std::count(order.begin(), order.end(), 6)) << ::testing::PrintToString(order);
  for (std::size_t i = 3; i + 1 < order.size(); ++i)
    EXPECT_TRUE(order[i] == 4 || order[i] == 5 || order[i] == 6) << ::testing::PrintToString(order);
  EXPECT_EQ(0, EventHandler::Disconnect());
}

// Automation without end, stopped ("complete current run") once its first run is under way: the run
// ends with its results on the analyser (the run counter moves by one), the engine reads them, and
// the analyser and the session are idle with no further run.
TEST_F(CyclesRunOnAnalyzerCore, AStopDuringAnAutomationRunKeepsThatRunsResults) {
  EngineOnWallClock& engine = *engine_;
  const std::int32_t gc = ClientLibrary::ConnectionHandle();
  ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, 0, 0, 12, 1.0, 1));
  ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, 0, 0, 11, 0.0, 0));
  const std::int32_t counterBefore = readInt(2202);
  ASSERT_GE(counterBefore, 0);

  ASSERT_EQ(rcSuccess, instrument_->IEventControl()->AddEvent(evtCmdStartAutomation, evMiddle, std::int32_t{0}));
  // A third of the run's points: the run is under way.
  const auto underWay = [&] {
    const auto p = engine.front_->points.find(1);
    return p != engine.front_->points.end() && p->second >= testsupport::OneAnalysis::kRunSeconds * 100 / 3;
  };
  ASSERT_TRUE(engine.runUntil(underWay, 40s)) << core_->err();
  ASSERT_EQ(counterBefore, readInt(2202));
  // What the stop dialog's picture queues.
  app_->RequestedStopAutomation(true);
  ASSERT_EQ(rcSuccess, instrument_->IEventControl()->AddEvent(evtCmdStopAutomation, evMiddle, std::int32_t{0}));
  ASSERT_TRUE(engine.runUntil(
      [&] { return !engine.timesOf(evtReadPEKR).empty() && !app_->RunningSeq() && readInt(138) == 0; }, 30s))
      << "automation " << readInt(138) << " sequence " << app_->RunningSeq() << " " << core_->err();
  EXPECT_EQ(counterBefore + 1, readInt(2202));
  EXPECT_EQ(1u, engine.timesOf(evtReadPEKR).size());
  EXPECT_EQ(1u, engine.timesOf(evtRunEnded).size());
  EXPECT_EQ(1u, engine.timesOf(evtCmdStopAutomation).size());
  EXPECT_FALSE(app_->RequestedStopAutomation());
}

// On AnalyzerEmulator (channels 1 and 2, its fixed pattern): the shortest run the analyser takes,
// announced with 3 (data 10), followed to its stored end with each used channel's points.
TEST(CyclesRunOnAnalyzerEmulator, ARunIsFollowedToItsStoredEnd) {
  constexpr int kRunSeconds = 10;
  emutest::EmulatorFolder folder;
  auto emulator = folder.startOperational({"-ChannelSim", "3"});
  testsupport::TempRoot pcRoot;
  coretest::PcFolders pc;
  ASSERT_NO_FATAL_FAILURE(pc.enter(pcRoot));
  {
    const auto instrument = createObject<IInstrument>();
    const auto recorder = std::make_shared<linktest::MessageRecorder>();
    instrument->Events().advise(recorder);
    const std::string data = cyclesControlSession(instrument);
    const auto app = instrument->DAppStatus();
    EngineOnWallClock engine(instrument);
    engine.dispatcher_->beforeConnect([&] { coretest::overLoopback(instrument->DConfig()); });
    ASSERT_EQ(rcSuccess, instrument->IEventControl()->AddEvent(1, 2, std::int32_t{0}));
    ASSERT_TRUE(engine.runUntil([&] { return app->GCConnected(); }, 10s))
        << (recorder->messages.empty() ? "" : recorder->messages[0].first);
    // The shortest run, no stabilisation, 1 s of sampling before the injection (a fresh database
    // waits 15 s).
    const std::int32_t gc = ClientLibrary::ConnectionHandle();
    for (std::int32_t channel : {1, 2})
      ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, channel, 0, 204, kRunSeconds, kRunSeconds));
    ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, 0, 0, 10, 0.0, 0));
    ASSERT_EQ(0, ClientLibrary::WriteParam(gc, 0, 0, 0, 8, 1.0, 1));

    ASSERT_EQ(rcSuccess, instrument->IEventControl()->AddEvent(3, 2, std::int32_t{10}));
    EXPECT_TRUE(engine.runUntil([&] { return app->RequestStoreChrom(); }, 40s)) << emulator->err();
    EXPECT_EQ(data + "RUN001.kdat", app->DataFile());
    EXPECT_FALSE(app->EndOfRunSkipRun());
    EXPECT_EQ(kRunSeconds, app->LongestChanRunTime());
    EXPECT_EQ((std::map<std::int32_t, std::int32_t>{{1, kRunSeconds * 100}, {2, kRunSeconds * 100}}),
              engine.front_->points);
    EXPECT_EQ(0, EventHandler::Disconnect());
  }
  ClientLibrary::Unbind();
  pc.leave();
  emulator->signal(SIGTERM);
  EXPECT_TRUE(emulator->wait(10s));
}

// AnalyzerEmulator serving in its folder, the PC side's folders entered, and a session with its
// messages recorded that reaches the emulator over loopback in control mode; at the end the library
// is unbound, the folders left and the emulator stopped.
class OnAnalyzerEmulator : public ::testing::Test {
 protected:
  void start(bool operational) {
    emulator_ = operational ? folder_.startOperational() : folder_.startServing();
    ASSERT_NO_FATAL_FAILURE(pc_.enter(pcRoot_));
    instrument_ = createObject<IInstrument>();
    instrument_->Events().advise(recorder_);
    coretest::overLoopback(instrument_->DConfig());
    instrument_->DAppStatus()->RunMode(armControl);
  }
  void TearDown() override {
    instrument_ = nullptr;
    ClientLibrary::Unbind();
    pc_.leave();
    if (emulator_) {
      emulator_->signal(SIGTERM);
      EXPECT_TRUE(emulator_->wait(10s));
    }
  }
  // The emulator again, in its folder and on its ports.
  void restart() {
    char here[4096] = {};
    ASSERT_NE(nullptr, ::getcwd(here, sizeof here));
    ASSERT_EQ(0, ::chdir(folder_.dir().c_str()));
    emulator_ = folder_.startServing();
    ASSERT_EQ(0, ::chdir(here));
  }
  std::string firstMessage() const { return recorder_->messages.empty() ? "" : recorder_->messages[0].first; }

  emutest::EmulatorFolder folder_;
  std::unique_ptr<testsupport::ChildProcess> emulator_;
  testsupport::TempRoot pcRoot_;
  coretest::PcFolders pc_;
  ComRef<IInstrument> instrument_;
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
};

// A controller session polled every second, connected to 127.0.0.1 once: the emulator stopped, the
// session names the lost analyser once, shows "Connecting ..." and tries again every 10 s at the
// address it connected to (not the one the analyser reports for itself); the emulator started again,
// it connects and polls again.
TEST_F(OnAnalyzerEmulator, AStoppedEmulatorIsNamedAndFoundAgainWhereItWasConnected) {
  ASSERT_NO_FATAL_FAILURE(start(true));
  const auto config = instrument_->DConfig();
  const auto app = instrument_->DAppStatus();
  const auto status = instrument_->DStatus();
  const auto address = [&] {
    std::string a;
    for (int i = 0; i < 4; ++i) a += (i ? "." : "") + config->IPAddress(i);
    return a;
  };
  const std::string place = "127.0.0.1:" + std::to_string(folder_.port(6120));
  const auto naming = [&] {
    return std::count_if(recorder_->messages.begin(), recorder_->messages.end(),
                         [&](const auto& m) { return m.first.find(place) != std::string::npos; });
  };
  EngineOnWallClock engine(instrument_);
  ASSERT_EQ(rcSuccess, instrument_->IEventControl()->AddEvent(1, 2, std::int32_t{0}));
  ASSERT_TRUE(engine.runUntil([&] { return app->GCConnected(); }, 10s)) << firstMessage();
  // The analyser's own address kept apart.
  EXPECT_EQ("127.0.0.1", address());
  EXPECT_NE("", config->ReportedIPAddress(0));
  ASSERT_TRUE(engine.runUntil([&] { return engine.timesOf(28).size() >= 2 && status->StatusUploaded(); }, 5s));
  EXPECT_NE(isINST_STATE_CONNECTING, status->InstrumentState());
  recorder_->messages.clear();

  emulator_->signal(SIGTERM);
  ASSERT_TRUE(emulator_->wait(20s));
  emulator_ = nullptr;
  // The loss is named on the first poll that finds the connection gone, right after that poll's
  // failed read, while the session still waits its polls before it gives the connection up.
  const std::size_t pollsBefore = engine.timesOf(28).size();
  ASSERT_TRUE(engine.runUntil([&] { return naming() == 1; }, 10s));
  EXPECT_TRUE(app->GCConnected());
  EXPECT_EQ(pollsBefore + 1, engine.timesOf(28).size());
  EXPECT_EQ(isINST_STATE_CONNECTING, status->InstrumentState());
  ASSERT_EQ(2u, recorder_->messages.size());
  EXPECT_TRUE(EventHandler::ReportsAGoneConnection(recorder_->messages[0].first)) << recorder_->messages[0].first;
  ASSERT_TRUE(engine.runUntil([&] { return !app->GCConnected(); }, 25s));
  EXPECT_EQ(isINST_STATE_CONNECTING, status->InstrumentState());
  ASSERT_EQ(1, naming());
  // Every later poll's failed read is one for the log, not news to the user.
  for (std::size_t i = 2; i < recorder_->messages.size(); ++i) {
    EXPECT_TRUE(EventHandler::ReportsAGoneConnection(recorder_->messages[i].first)) << recorder_->messages[i].first;
  }
  EXPECT_EQ("Connection to the analyser at " + place + " lost; trying to connect again.",
            std::find_if(recorder_->messages.begin(), recorder_->messages.end(),
                         [&](const auto& m) { return m.first.find(place) != std::string::npos; })
                ->first);
  // The break and a failed attempt, which does not name the analyser again.
  const std::size_t from = engine.dispatcher_->seen.size();
  ASSERT_TRUE(engine.runUntil([&] { return !engine.timesOf(1, from).empty(); }, 10s));
  EXPECT_FALSE(app->GCConnected());
  EXPECT_EQ(1, naming());
  EXPECT_EQ("127.0.0.1", address());

  ASSERT_NO_FATAL_FAILURE(restart());
  ASSERT_TRUE(engine.runUntil([&] { return app->GCConnected(); }, 25s)) << emulator_->err();
  EXPECT_EQ(1, naming());
  const std::size_t polls = engine.timesOf(28).size();
  ASSERT_TRUE(
      engine.runUntil([&] { return engine.timesOf(28).size() >= polls + 2 && status->StatusUploaded(); }, 10s));
  EXPECT_NE(isINST_STATE_CONNECTING, status->InstrumentState());
  EXPECT_EQ(0, EventHandler::Disconnect());
}

// Two controller sessions of one PC for one analyser: the analyser would take the second login from
// the same address for the first one logging in again and drop the first; the second is refused
// with 5 before it logs in, the first keeps its connection. Once the first has disconnected a
// controller connects again.
TEST_F(OnAnalyzerEmulator, ASecondControllerOfThisPcIsRefused) {
  ASSERT_NO_FATAL_FAILURE(start(false));
  bool keepRunning = true;
  ASSERT_EQ(0, EventHandler::Connect(0, keepRunning)) << firstMessage();
  // The second session on a thread of its own, which has its own module objects as another program
  // would.
  std::vector<std::int32_t> second;
  std::thread other([&] {
    const auto again = createObject<IInstrument>();
    coretest::overLoopback(again->DConfig());
    again->DAppStatus()->RunMode(armControl);
    for (const std::int32_t connectionClass : {0, 2, 3}) {
      bool keep = true;
      second.push_back(EventHandler::Connect(connectionClass, keep));
    }
    EXPECT_FALSE(again->DAppStatus()->GCConnected());
  });
  other.join();
  EXPECT_EQ((std::vector<std::int32_t>{5, 5, 5}), second);
  EXPECT_TRUE(instrument_->DAppStatus()->GCConnected());
  EXPECT_EQ(0, EventHandler::UploadStatus());
  EXPECT_EQ(0, EventHandler::Disconnect());
  // Released at the disconnect: a controller connects again.
  ASSERT_EQ(0, EventHandler::Connect(0, keepRunning));
  EXPECT_EQ(0, EventHandler::Disconnect());
}

// A polled controller session, and then another controller logging in from the same address (another
// program of this PC that does not share its lock): the analyser drops the session's login and closes
// its connection. The session names the analyser and the new controller's address once and is
// refused with 5 at its reconnection, without logging in as controller again: the other program
// keeps the analyser (before, each login dropped the other's, over and over).
TEST_F(OnAnalyzerEmulator, AControllerReplacedFromItsOwnAddressIsToldAndDoesNotTakeItBack) {
  ASSERT_NO_FATAL_FAILURE(start(true));
  const auto app = instrument_->DAppStatus();
  EngineOnWallClock engine(instrument_);
  ASSERT_EQ(rcSuccess, instrument_->IEventControl()->AddEvent(1, 2, std::int32_t{0}));
  ASSERT_TRUE(engine.runUntil([&] { return app->GCConnected(); }, 10s)) << firstMessage();
  ASSERT_TRUE(engine.runUntil([&] { return engine.timesOf(28).size() >= 2; }, 5s));
  recorder_->messages.clear();

  // The other program: a process of its own, logged in as controller until told to look whether it
  // still is.
  int loggedIn[2], look[2];
  ASSERT_EQ(0, ::pipe(loggedIn));
  ASSERT_EQ(0, ::pipe(look));
  const pid_t other = testsupport::forkChild([&] {
    std::string name = "Other", password = ClientLibrary::ControlPassword();
    std::int32_t handle = 0;
    const char status = ClientLibrary::EstablishConnection(0, name, password, handle) == 0 ? 'y' : 'n';
    if (::write(loggedIn[1], &status, 1) != 1 || status != 'y') return 2;
    char go = 0;
    if (::read(look[0], &go, 1) != 1) return 3;
    double real = 0.0;
    std::int32_t connected = 0;
    if (ClientLibrary::ReadParam(handle, 0, 0, 0, 510, real, connected) != 0 || connected != 1) return 4;
    return ClientLibrary::BreakConnection(handle) == 0 ? 0 : 5;
  });
  char status = 0;
  ASSERT_EQ(1, ::read(loggedIn[0], &status, 1));
  ASSERT_EQ('y', status);
  const bool refused = engine.runUntil(
      [&] {
        return std::find(engine.front_->marks.begin(), engine.front_->marks.end(), "1 A 5") !=
               engine.front_->marks.end();
      },
      30s);
  ASSERT_EQ(1, ::write(look[1], "g", 1));
  // 0: the other program still held its login when the session had been refused.
  EXPECT_EQ(0, testsupport::waitChild(other, 20s));
  for (const int fd : {loggedIn[0], loggedIn[1], look[0], look[1]}) ::close(fd);
  ASSERT_TRUE(refused) << ::testing::PrintToString(engine.front_->marks);
  const std::string told = "The analyser at 127.0.0.1:" + std::to_string(folder_.port(6120)) +
                           " closed this program's connection: a controller logged in from 127.0.0.1 in its place.";
  EXPECT_EQ(1, std::count_if(recorder_->messages.begin(), recorder_->messages.end(),
                             [&](const auto& m) { return m.first == told; }));
  EXPECT_FALSE(app->GCConnected());
}

// Without a stream selector the analyser runs the non-addressable automation: its run type and level
// go at step 0 both ways, as the read-only and service start-ups upload them.
TEST_F(OnAnalyzerEmulator, TheSequenceWithoutStreamSelectorTravelsBothWays) {
  ASSERT_NO_FATAL_FAILURE(start(true));
  const auto main = instrument_->DAutomMain()->Prop();
  bool keepRunning = true;
  ASSERT_EQ(0, EventHandler::Connect(0, keepRunning)) << firstMessage();
  ASSERT_EQ(Automation::Mode::NonAddressable, Automation::CurrentMode());
  main->RunTypeNonAddressable(1);
  main->CalLevelNonAddressable(2);
  main->Repeats(3);
  EXPECT_EQ(0, Automation::DownloadSequence());
  EXPECT_EQ(0, EventHandler::Disconnect());
  // Read-only: as a reader.
  main->RunTypeNonAddressable(0);
  main->CalLevelNonAddressable(0);
  ASSERT_EQ(0, EventHandler::Connect(1, keepRunning));
  EXPECT_EQ(0, Automation::UploadSequence());
  EXPECT_EQ(1, main->RunTypeNonAddressable());
  EXPECT_EQ(2, main->CalLevelNonAddressable());
  EXPECT_EQ(linktest::Messages{}, recorder_->messages);
  EXPECT_EQ(0, EventHandler::Disconnect());
}

}  // namespace cyclescoretest
