// The events' link operations through the real libAnalyzerClientDll.so against AnalyzerCore on the
// simulated IO controller: connect as controller and as reader, the status upload, a lost analyser
// and its return.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "EventHandler.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>

namespace eventcoretest {

using namespace std::chrono_literals;

class EventsOnAnalyzerCore : public coretest::OnAnalyzerCore {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startCore({"--fitted", "3"}));
    instrument_->Events().advise(recorder_);
    coretest::overLoopback(instrument_->DConfig());
    instrument_->DAppStatus()->RunMode(armControl);
    ClientLibrary::DataStreamHandle() = 0;
  }
  void TearDown() override {
    EventHandler::Disconnect();
    ClientLibrary::Unbind();
    stopCore();
  }
  // The configuration upload takes the analyser's own address (not loopback here): each connect
  // starts from the address the session was given.
  std::int32_t connect(std::int32_t connectionClass, bool& keepRunning) {
    coretest::overLoopback(instrument_->DConfig());
    return EventHandler::Connect(connectionClass, keepRunning);
  }
  // AnalyzerCore again, on the same controller and root.
  void restartCore() {
    core_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{testsupport::builtProgram("AnalyzerCore"), "-stderr", "-NoWatchDog"});
    ASSERT_TRUE(core_->waitForOutput("Started reactor task", 20s)) << core_->out() << core_->err();
  }

  ComRef<IInstrument> instrument_ = createObject<IInstrument>();
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
};

TEST_F(EventsOnAnalyzerCore, ConnectAsControllerAndAsReader) {
  const auto app = instrument_->DAppStatus();
  const auto status = instrument_->DStatus();
  for (const std::int32_t connectionClass : {0, 1}) {
    SCOPED_TRACE(connectionClass);
    bool keepRunning = true;
    ASSERT_EQ(0, connect(connectionClass, keepRunning))
        << (recorder_->messages.empty() ? "" : recorder_->messages[0].first);
    EXPECT_TRUE(keepRunning);
    EXPECT_TRUE(app->GCConnected());
    EXPECT_EQ(connectionClass == 0, ClientLibrary::DataStreamHandle() != 0);
    EXPECT_TRUE(instrument_->DConfig()->Channel(1)->ChanInstalled());
    EXPECT_EQ(0, EventHandler::UploadStatus()) << (recorder_->messages.empty() ? "" : recorder_->messages[0].first);
    EXPECT_TRUE(status->StatusUploaded());
    EXPECT_EQ(0, EventHandler::Disconnect());
    EXPECT_FALSE(app->GCConnected());
  }
  EXPECT_TRUE(recorder_->messages.empty()) << recorder_->messages[0].first;
}

// As a reader, so that no data stream is open when the analyser goes.
TEST_F(EventsOnAnalyzerCore, ALostAnalyserStoresNothingAndReconnects) {
  const auto status = instrument_->DStatus();
  // The analyser gone: the upload returns the transport's status and stores nothing.
  bool keepRunning = true;
  ASSERT_EQ(0, connect(1, keepRunning));
  ASSERT_EQ(0, EventHandler::UploadStatus());
  status->InstrumentState(77);  // a value the analyser never reports
  core_->signal(SIGKILL);
  ASSERT_TRUE(core_->wait(20s));
  const std::int32_t lost = EventHandler::UploadStatus();
  EXPECT_GE(lost, 1000) << lost;
  EXPECT_FALSE(status->StatusUploaded());
  EXPECT_EQ(77, status->InstrumentState());
  EventHandler::Disconnect();

  // Back again: the connect succeeds.
  ASSERT_NO_FATAL_FAILURE(restartCore());
  recorder_->messages.clear();
  EXPECT_EQ(0, connect(0, keepRunning)) << (recorder_->messages.empty() ? "" : recorder_->messages[0].first);
  EXPECT_EQ(0, EventHandler::UploadStatus());
  EXPECT_TRUE(status->StatusUploaded());
}

}  // namespace eventcoretest

#include "EventDispatcherDouble.h"
#include "GCCommands.h"
#include "OneAnalysis.h"

#include <thread>

namespace eventcoretest {

// One short run on the simulators with a channel board (three channels, 3 s): the session connects
// as controller, starts the run and reads the data stream at the tick's pace until the run ends.
TEST(EventsDataStreamOnAnalyzerCore, ARunIsDetectedAndEachChannelGetsItsPoints) {
  testsupport::TempRoot root;
  testsupport::PortRange ports;
  testsupport::OneAnalysis analysis(root, ports);
  std::unique_ptr<testsupport::ChildProcess> core;
  ASSERT_NO_FATAL_FAILURE(analysis.startCore(core));
  // Operational: becoming so it stops the data stream.
  ASSERT_TRUE(core->waitForOutput("DataStreamStopRun.", 20s)) << core->err();
  shortmethod::noBackflushSampling(ports.port(6120));

  coretest::PcFolders pc;
  ASSERT_NO_FATAL_FAILURE(pc.enter(root));
  {
    const auto instrument = createObject<IInstrument>();
    const auto recorder = std::make_shared<linktest::MessageRecorder>();
    instrument->Events().advise(recorder);
    coretest::overLoopback(instrument->DConfig());
    const auto app = instrument->DAppStatus();
    app->RunMode(armControl);
    bool keepRunning = true;
    ASSERT_EQ(0, EventHandler::Connect(0, keepRunning))
        << (recorder->messages.empty() ? "" : recorder->messages[0].first);
    constexpr int kSeconds = testsupport::OneAnalysis::kRunSeconds;
    for (int c = 1; c <= 4; ++c) instrument->DMethod()->Channel(c)->Runtime(kSeconds);
    app->LongestChanRunTime(kSeconds);
    EventHandler::ResetDataStreamState();
    EventHandler::DrainDataStream();

    const auto points = std::make_shared<eventtest::ControlRecorder>();
    instrument->IEventControl()->Events().advise(points);
    const auto event = createObject<CEvent>();
    event->CallingRef(instrument->IEventControl());
    ASSERT_EQ(0, GC::CommandStartRun());
    bool started = false;
    auto next = std::chrono::steady_clock::now();
    const auto deadline = next + 40s;
    while (!app->EndOfRunDected() && next < deadline) {
      next += 100ms;  // the engine's tick
      std::this_thread::sleep_until(next);
      EventHandler::ReadDataStream(*event);
      started = started || app->StartOfRunDetected();
    }
    EXPECT_TRUE(started);
    EXPECT_TRUE(app->EndOfRunDected());
    EXPECT_FALSE(app->EndOfRunSkipRun());
    for (int c = 1; c <= testsupport::OneAnalysis::kChannels; ++c)
      EXPECT_EQ(static_cast<std::size_t>(kSeconds * 100), points->pointsOf(c).size()) << c;
    EXPECT_TRUE(points->pointsOf(4).empty());
    EXPECT_EQ(0, EventHandler::Disconnect());
  }
  ClientLibrary::Unbind();
  pc.leave();
  core->signal(SIGTERM);
  EXPECT_TRUE(core->wait(20s));
}

}  // namespace eventcoretest
