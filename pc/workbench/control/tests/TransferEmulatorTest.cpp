// Upload and download from the workbench on AnalyzerEmulator (instrument 1001), end to end: the
// commands queue at the session's real event engine on Qt's loop, the frame's reactions write the
// open instrument setup and clock windows back and refresh them. A method changed in the window
// reaches the analyser and comes back; a clock download is logged by the emulator as a host action
// it did not perform, and the host's clock stays as it was.
#include "AnalyzerCoreTestSupport.h"
#include "ClientLibrary.h"
#include "ClockWindow.h"
#include "ControlWindowKit.h"
#include "ControlWindows.h"
#include "EmulatorFolder.h"
#include "EmulatorSessionKit.h"
#include "SessionWorkbenchKit.h"
#include "EventReactions.h"
#include "EventReactionsKit.h"
#include "IEventControl.h"
#include "IInstrument.h"
#include "InstrumentFileTransfer.h"
#include "InstrumentLinkEnums.h"
#include "InstrumentSetupWindow.h"
#include "LinkInstrument.h"
#include "LinkReactions.h"
#include "LinkTransfer.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "MethodWindows.h"
#include "OffscreenQtApp.h"
#include "QtEventLoop.h"
#include "TempRoot.h"
#include "TransferCommands.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <thread>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace std::chrono_literals;
using namespace workbench;
using namespace workbench::control;
using method::InstrumentSetupEditor;
using emusession::readInt;
using emusession::runUntil;

using Trace = emusession::TransferTrace;

// The program's pieces over one session as KeldaInst wires them, with the instrument setup and clock
// windows real.
struct Workbench : emusession::SessionWorkbench<emusession::NoExtraWindows> {
  explicit Workbench(const ComRef<IInstrument>& root) : SessionWorkbench(root) {
    instrument->IEventControl()->Events().advise(trace);
    instrument->Events().advise(trace);
  }

  InstrumentSetupEditor& setup() { return dynamic_cast<InstrumentSetupEditor&>(windows.Open(FormKind::InstMethod)); }
  std::string runTime() { return setup().presenter().Form().channel(1).runTime.text; }

  std::shared_ptr<Trace> trace = std::make_shared<Trace>();
};

// Only these boxes ticked, then OK.
std::function<void(TransferPresenter&)> Tick(std::vector<int> boxes) {
  return [boxes](TransferPresenter& d) {
    for (int i = 0; i < kTransferBoxCount; ++i) d.ClickBox(i, false);
    for (const int b : boxes) {
      ASSERT_TRUE(d.box(b).enabled) << b;
      d.ClickBox(b, true);
    }
    ASSERT_TRUE(d.Confirm());
  };
}

class TransferOnTheEmulator : public emusession::SessionOnTheEmulator {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(startSession([this] {
      w_ = std::make_unique<Workbench>(instrument_);
      w_->frame.Load();
    }));
  }
  void detach() override { w_.reset(); }
  // The transfer `id` ran to its end; its trace line.
  std::string completion(std::int32_t id) {
    EXPECT_TRUE(runUntil([&] { return w_->trace->completed(id); }, 20s)) << w_->trace->text() << emulator_->err();
    for (const auto& l : w_->trace->lines)
      if (l.rfind(std::to_string(id) + " ", 0) == 0) return l;
    return "";
  }

  std::string shown() const {
    std::string texts;
    for (const auto& m : w_->messages.shown) texts += m.text + "\n";
    return texts;
  }

  std::unique_ptr<Workbench> w_;
};

TEST_F(TransferOnTheEmulator, AMethodChangedInTheWindowGoesDownAndComesBack) {
  Workbench& w = *w_;
  std::string initialPressure;
  w.setup();
  w.user = Tick({kTransferMethod});
  w.transfers.Upload();
  EXPECT_EQ("19 0", completion(evtUploadInstMethod));
  EXPECT_EQ("60", w.runTime());

  // The analyser in service mode: the download of the method is no longer locked.
  ASSERT_EQ(0, ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, 8));
  EXPECT_EQ(1, readInt(70));
  ASSERT_TRUE(runUntil([&] { return instrument_->DAutomStatus()->ServiceModeLock() == 1; }, 10s));
  w.setup().presenter().Edit(method::Field::RunTime, 1, "90");
  // The emulator's method holds initial pressures of 0, which the workbench does not accept.
  initialPressure = w.setup().presenter().Form().channel(1).egc.initP.text;
  for (int channel = 1; channel <= 4; ++channel)
    if (w.setup().presenter().Form().channel(channel).egc.visible)
      w.setup().presenter().Edit(method::Field::InitP, channel, "100");
  w.trace->lines.clear();
  w.user = Tick({kTransferMethod});
  w.transfers.Download();
  EXPECT_EQ("18 0", completion(evtDownloadInstMethod)) << shown() << " initial pressure was " << initialPressure;
  EXPECT_TRUE(w.settings.Download().InstMethod());

  // Back to 60 in the window alone; the upload brings the analyser's 90.
  w.setup().presenter().Edit(method::Field::RunTime, 1, "60");
  w.trace->lines.clear();
  w.user = Tick({kTransferMethod});
  w.transfers.Upload();
  EXPECT_EQ("19 0", completion(evtUploadInstMethod));
  EXPECT_EQ("90", w.runTime());
  EXPECT_TRUE(w.messages.shown.empty()) << shown();
}

// An application whose normalisation and energy-meter tables are empty would clear them on the
// analyser: the download asks first, and No (the default) leaves the analyser's tables as they are.
TEST_F(TransferOnTheEmulator, AnEmptyApplicationIsNotDownloadedWithoutAYes) {
  Workbench& w = *w_;
  w.user = Tick({kTransferApplication});
  w.transfers.Upload();
  EXPECT_EQ(std::to_string(evtUploadApplication) + " 0", completion(evtUploadApplication));
  ASSERT_EQ(0, ClientLibrary::ExecuteCommand(ClientLibrary::ConnectionHandle(), 0, 8));
  ASSERT_TRUE(runUntil([&] { return instrument_->DAutomStatus()->ServiceModeLock() == 1; }, 10s));

  // Three normalisation and two energy-meter components go down without a question.
  const auto app = instrument_->DAppl();
  const char* names[] = {"Methane", "Ethane", "Propane"};
  for (int n = 1; n <= 3; ++n) {
    app->NormComp(n)->Enabled(true);
    app->NormComp(n)->PkName(names[n - 1]);
    app->NormComp(n)->Channel(1);
  }
  for (int n = 1; n <= 2; ++n) app->EMComp(n)->Enabled(true);
  w.trace->lines.clear();
  w.user = Tick({kTransferApplication});
  w.transfers.Download();
  EXPECT_TRUE(w.messages.shown.empty()) << shown();
  completion(evtDownloadApplication);
  ASSERT_EQ(3, readInt(2019));
  ASSERT_EQ(2, readInt(2101));

  // As New Application with both tables erased leaves it.
  app->SetUnusedNormComp(1);
  app->SetUnusedEMComp(1);
  w.trace->lines.clear();
  w.user = Tick({kTransferApplication});
  w.transfers.Download();
  ASSERT_EQ(1u, w.messages.shown.size()) << shown();
  const std::string& question = w.messages.shown[0].text;
  for (const char* named : {"no application is open", "every normalisation component", "every energy-meter component"})
    EXPECT_NE(std::string::npos, question.find(named)) << question;
  EXPECT_EQ(MsgButtons::YesNoDefaultNo, w.messages.shown[0].buttons);

  // Whatever was queued runs before a later upload of the sequence ends.
  w.user = Tick({kTransferSequence});
  w.transfers.Upload();
  completion(evtUploadSequence);
  EXPECT_FALSE(w.trace->completed(evtDownloadApplication)) << w.trace->text();
  EXPECT_EQ(3, readInt(2019));
  EXPECT_EQ(2, readInt(2101));
}

TEST_F(TransferOnTheEmulator, AClockDownloadIsLoggedAndTheHostClockStays) {
  Workbench& w = *w_;
  const std::time_t hostBefore = std::time(nullptr);
  const auto steadyBefore = std::chrono::steady_clock::now();
  auto& clock = dynamic_cast<ClockEditor&>(w.windows.Open(FormKind::DateTime));
  clock.view().TakePCTime(false);
  const std::pair<ClockBox, const char*> fields[] = {{kDay, "14"},  {kMonth, "7"},   {kYear, "2031"},
                                                     {kHour, "3"},  {kMinute, "4"},  {kSecond, "5"}};
  for (const auto& [box, text] : fields) clock.view().Box(box, text);
  w.user = Tick({kTransferClock});
  w.transfers.Download();
  EXPECT_EQ("41 0", completion(evtDownloadRealTimeClock));

  std::tm when{};
  when.tm_year = 2031 - 1900, when.tm_mon = 6, when.tm_mday = 14, when.tm_hour = 3, when.tm_min = 4, when.tm_sec = 5;
  const std::string action = "host action not performed: set the clock to " + std::to_string(timegm(&when)) + "\n";
  ASSERT_TRUE(runUntil([&] { return emulator_->err().find(action) != std::string::npos; }, 5s)) << emulator_->err();
  const std::string log = emulator_->err();
  EXPECT_EQ(log.find("set the clock to "), log.rfind("set the clock to ")) << "one action only";
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - steadyBefore);
  EXPECT_LE(std::llabs(static_cast<long long>(std::time(nullptr) - hostBefore - elapsed.count())), 2);
}

}  // namespace
