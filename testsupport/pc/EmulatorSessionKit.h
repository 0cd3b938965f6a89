#pragma once
// A workbench session on AnalyzerEmulator (instrument 1001) for the end-to-end tests: the emulator in
// a folder of its own, the PC folders under a temporary root, a root object in control mode with its
// data folder there, InstrumentLink's engine on Qt's loop, connected. The test makes its workbench
// before the connection and lets it go before the session ends.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "EmulatorFolder.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentLinkEnums.h"
#include "OffscreenQtApp.h"
#include "QtEventLoop.h"
#include "TempRoot.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <memory>
#include <thread>

namespace emusession {

using namespace std::chrono_literals;

// Qt's loop runs until `done` or the monotonic deadline; whether `done`.
inline bool runUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

// An integer parameter of the analyser read through the client library; -1 when the read fails.
inline std::int32_t readInt(std::int32_t number) {
  double real = 0;
  std::int32_t value = -1;
  const std::int32_t status = ClientLibrary::ReadParam(ClientLibrary::ConnectionHandle(), 0, 0, 0, number, real, value);
  return status == 0 ? value : -1;
}

class SessionOnTheEmulator : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { frametest::offscreenQtApp(); }
  // `attach` makes the workbench over instrument_ once the root is set up, before the connection.
  void startSession(const std::function<void()>& attach) {
    pcport::EventLoop::setCurrent(&loop_);
    const std::string config = folder_.configure();
    emulator_ = folder_.startOperational({"-ProConfig", config});
    ASSERT_NO_FATAL_FAILURE(pc_.enter(pcRoot_));
    instrument_ = createObject<IInstrument>();
    coretest::overLoopback(instrument_->DConfig());
    const auto app = instrument_->DAppStatus();
    app->RunMode(armControl);
    app->ClientReadyToReceive(true);
    // The workbench's data folder, under the temporary root.
    const std::string data = pcRoot_.dir() + "/Data/";
    testsupport::makeDirs(data);
    instrument_->IKeldaData()->DKeldaDFilePaths()->DataPath(data);
    attach();
    const auto front = instrument_->IEventControl();
    front->UpdateIntervalInstrStat(1);
    front->EnableInstumentStatusEvents(true);
    front->Startup(instrument_);
    front->AddEvent(evtEstablishConnection, evMiddle, std::int32_t{0});
    ASSERT_TRUE(runUntil([&] { return app->GCConnected(); }, 15s)) << emulator_->err();
  }
  // The workbench goes between the session's end and the root's.
  virtual void detach() = 0;
  void TearDown() override {
    if (instrument_) {
      instrument_->IEventControl()->Shutdown();
      ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
      ClientLibrary::shutdownGC();
    }
    detach();
    instrument_ = nullptr;
    ClientLibrary::Unbind();
    pc_.leave();
    pcport::EventLoop::setCurrent(nullptr);
    if (emulator_) {
      emulator_->signal(SIGTERM);
      EXPECT_TRUE(emulator_->wait(10s));
    }
  }

  QtEventLoop loop_;
  emutest::EmulatorFolder folder_;
  std::unique_ptr<testsupport::ChildProcess> emulator_;
  testsupport::TempRoot pcRoot_;
  coretest::PcFolders pc_;
  ComRef<IInstrument> instrument_;
};

}  // namespace emusession
