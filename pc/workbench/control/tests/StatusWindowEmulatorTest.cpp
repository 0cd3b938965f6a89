// The status window over a session connected to AnalyzerEmulator (configured for instrument 1001:
// channels 1 and 2): a poll fills the state and the two channels' values and leaves channels 3 and
// 4 "n/a", greyed; once the emulator is killed the next poll's error is in the error line and the
// values are "n/a" again.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "ConfigTransfers.h"
#include "EmulatorFolder.h"
#include "GC.h"
#include "IInstrument.h"
#include "InstrumentTexts.h"
#include "OffscreenQtApp.h"
#include "StatusTransfers.h"
#include "StatusWindow.h"
#include "TempRoot.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

// Qt keeps the font configuration to the end of the process.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace std::chrono_literals;

std::string text(const workbench::control::StatusEditor& editor, const char* name) {
  const QLabel* l = editor.widget()->label(name);
  return l ? l->text().toStdString() : std::string("(no label ") + name + ")";
}

TEST(StatusWindowOnTheEmulator, PollFillsTheInstalledChannelsAndAFailedPollShowsItsError) {
  frametest::offscreenQtApp();
  emutest::EmulatorFolder folder;
  const std::string config = folder.configure();
  auto emulator = folder.startOperational({"-ProConfig", config});
  testsupport::TempRoot pcRoot;
  coretest::PcFolders pc;
  ASSERT_NO_FATAL_FAILURE(pc.enter(pcRoot));
  {
    const auto instrument = createObject<IInstrument>();
    coretest::overLoopback(instrument->DConfig());
    ASSERT_EQ(0, GC::StartAnalyzerCore());
    ASSERT_EQ(0, GC::MakeConnection(0));
    ASSERT_EQ(0, GC::UploadConfig(false, true)) << emulator->err();
    workbench::control::StatusEditor editor(*instrument, nullptr);

    const std::int32_t polled = GC::UploadStatus();
    ASSERT_EQ(0, polled) << emulator->err();
    editor.SetDeviceStatus(polled);
    const std::int32_t state = instrument->DStatus()->InstrumentState();
    const std::string name = GC::GetInstStateName(state);
    ASSERT_FALSE(name.empty()) << state;
    EXPECT_EQ(0u, text(editor, "LblState").rfind(name, 0)) << text(editor, "LblState");
    for (const char* installed : {"LblColTemp(0)", "LblColTemp(1)"}) EXPECT_NE("n/a", text(editor, installed));
    for (const char* missing : {"LblColTemp(2)", "LblColTemp(3)"}) {
      EXPECT_EQ("n/a", text(editor, missing));
      EXPECT_FALSE(editor.widget()->label(missing)->isEnabled()) << missing;
    }

    emulator->signal(SIGKILL);
    ASSERT_TRUE(emulator->wait(10s));
    const std::int32_t failed = GC::UploadStatus();
    ASSERT_NE(0, failed);
    editor.SetDeviceStatus(failed);
    EXPECT_EQ("Communication Error " + std::to_string(failed) + ". Reconnecting, try 1",
              text(editor, "lblErrorState"));
    EXPECT_EQ("n/a", text(editor, "LblColTemp(0)"));
    EXPECT_EQ("n/a", text(editor, "LblState"));
    ClientLibrary::BreakConnection(ClientLibrary::ConnectionHandle());
    ClientLibrary::shutdownGC();
  }
  ClientLibrary::Unbind();
  pc.leave();
}

}  // namespace
