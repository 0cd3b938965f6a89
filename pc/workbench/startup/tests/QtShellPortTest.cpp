// The main window driven by the start-up and exit (offscreen): the window shown with its load, the
// polling controls, the heartbeat timer setting "<serial>_started", and the close request: refused,
// held for the break of the connection, then let through with the exit path.
#include "QtShellPort.h"
#include "StubWindows.h"

#include "FrameTestSupport.h"
#include "InstrumentLinkEnums.h"
#include "OffscreenQtApp.h"
#include "ShellTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>

#include <sstream>

namespace {

using namespace shelltest;

struct QtShellFixture : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  testsupport::TempRoot root;
  frametest::FakeInstrument instrument;
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  ChildWindows windows{gui, [](FormKind k) { return std::make_shared<StubWindow>(k, nullptr); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainWindow window{commands};
  MainFrame frame{{instrument, window, commands, messages, gui, windows, mainForm, files, settings}};
  // The beat thread's beats would come between the test's steps: not within a test's time.
  QtShellPort view{window, frame, std::chrono::hours(1)};
  Log log;
  ShellSettings store;
  Branding branding;
  ShellEvents events{log};
  ShellSession session{log};
  ShellEngine engine{log};
  ShellHooksFake hooks{log};
  std::ostringstream err;
  MainModule module{{store, branding, events, session, engine, view, messages, hooks, mainForm, err}, "/p/"};

  void SetUp() override {
    instrument.appPath = root.dir() + "/app/";
    testsupport::makeDirs(instrument.appPath + "Config");
    window.setFrame(&frame);
    view.setModule(&module);
  }
  void start(std::int32_t mode) {
    session.runMode = mode;
    ASSERT_EQ(module.Main("/I12345"), 0);
  }
  bool logged(const std::string& entry) const { return std::find(log.begin(), log.end(), entry) != log.end(); }
};

// The placement read at exit and applied at the next start is the same place: ten starts leave the
// window where it was (the offscreen windows have a frame, as a window manager gives).
TEST_F(QtShellFixture, ThePlacementReadBackIsThePlacementApplied) {
  start(armOffLine);
  QApplication::processEvents();
  ASSERT_NE(window.frameGeometry(), window.geometry());
  const Placement first{0, 1500, 1200, 6000, 9000};
  Placement placed = first;
  for (int run = 0; run < 10; ++run) {
    window.ApplyPlacement(placed);
    QApplication::processEvents();
    placed = view.CurrentPlacement();
  }
  EXPECT_EQ(first.top, placed.top);
  EXPECT_EQ(first.left, placed.left);
  EXPECT_EQ(first.height, placed.height);
  EXPECT_EQ(first.width, placed.width);
}

TEST_F(QtShellFixture, StartupShowsTheLoadedWindowWithPollingHidden) {
  start(armOffLine);
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.heartbeat()->isActive());
  EXPECT_EQ(window.heartbeat()->interval(), 1000);
  EXPECT_TRUE(view.beatThread().Enabled());  // the beat that a long transfer cannot hold
  EXPECT_EQ(window.panel(1)->text().toStdString(), "Instrument 12345-North line");  // the frame's load ran
  EXPECT_EQ(window.panel(2)->text().toStdString(), "Off-line");
  EXPECT_EQ(window.updateSelector()->currentText().toStdString(), "  2 sec");
  EXPECT_EQ(window.updateSelector()->currentData().toInt(), 2);
  EXPECT_TRUE(window.updateSelector()->isHidden());
  QAction* button = window.toolButton(25);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->objectName().toStdString(), "UpdateInstrStatus");
  EXPECT_FALSE(button->isVisible());
  EXPECT_TRUE(button->isChecked());
}

TEST_F(QtShellFixture, EveryHeartbeatTickSetsStarted) {
  start(armOffLine);
  log.clear();
  window.heartbeat()->setInterval(5);
  QElapsedTimer t;
  t.start();
  while (std::count(log.begin(), log.end(), "set 12345_started") < 2 && t.elapsed() < 2000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  EXPECT_GE(std::count(log.begin(), log.end(), "set 12345_started"), 2);
}

TEST_F(QtShellFixture, CloseIsRefusedHeldForTheBreakAndThenLetThrough) {
  start(armControl);
  session.status.InRunMode(true);
  session.status.GCConnected(true);
  messages.answers = {MsgAnswer::No, MsgAnswer::Yes};

  EXPECT_FALSE(window.close());  // No: nothing changes
  EXPECT_TRUE(window.isVisible());
  EXPECT_TRUE(window.heartbeat()->isActive());
  EXPECT_FALSE(logged("set 12345_stopped"));

  EXPECT_FALSE(window.close());  // Yes: the break is queued, the window waits for it
  EXPECT_TRUE(window.isVisible());
  EXPECT_FALSE(window.heartbeat()->isActive());
  EXPECT_FALSE(view.beatThread().Enabled());
  EXPECT_EQ(window.panel(4)->text().toStdString(), "Closing Application");
  EXPECT_EQ(engine.queued.back(), "2 1 none");
  EXPECT_FALSE(logged("set 12345_stopped"));

  // The break ran: its completion closes the window again, and the exit path runs as it goes.
  session.status.GCConnected(false);
  instrument.aborted = session.status.AppAborted();  // the frame reads the same record
  ASSERT_TRUE(instrument.aborted);
  std::int32_t result = 0;
  frame.InteractionRequestExecEvent(2, irAfter, result);
  EXPECT_FALSE(window.isVisible());
  EXPECT_TRUE(logged("set 12345_stopped"));
  EXPECT_TRUE(logged("SaveInstParam 12345"));
  EXPECT_TRUE(logged("IInstrument.Shutdown"));
}

// InstrumentLink's ShutdownApplication runs the exit path while connected: the window then closes
// without the run question and without waiting for a break that no engine will run.
TEST_F(QtShellFixture, AfterTheExitPathTheWindowClosesWithoutQuestions) {
  start(armControl);
  session.status.InRunMode(true);
  session.status.GCConnected(true);
  engine.queued.clear();
  module.ExitApplication();
  EXPECT_TRUE(logged("engine Shutdown"));
  EXPECT_TRUE(window.close());
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(engine.queued.empty());
}

TEST_F(QtShellFixture, ThePlacementIsReadInTwipsAndAMinimisedWindowAsMinimised) {
  start(armOffLine);
  window.setWindowState(Qt::WindowNoState);
  // The frame's corner and the size of the window's own area.
  window.move(96, 48);
  window.resize(480, 320);
  QApplication::processEvents();
  Placement p = view.CurrentPlacement();
  EXPECT_EQ(p.windowState, 0);
  EXPECT_EQ(p.left, window.toTwips(96));
  EXPECT_EQ(p.top, window.toTwips(48));
  EXPECT_EQ(p.width, window.toTwips(480));
  EXPECT_EQ(p.height, window.toTwips(320));
  window.setWindowState(Qt::WindowMinimized);
  p = view.CurrentPlacement();
  EXPECT_EQ(p.windowState, 1);
  EXPECT_EQ(p.width, window.toTwips(480));
}

}  // namespace
