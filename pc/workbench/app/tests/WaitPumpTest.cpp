// The window's thread while a call to the analyser waits (offscreen platform): what runs inside the
// client's wait hook and what waits for the call to return.
#include "WaitPump.h"

#include "FrameTestSupport.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <functional>

namespace {

using namespace workbench;

struct PaintCountingWidget : QWidget {
  int paints = 0;
  void paintEvent(QPaintEvent*) override { ++paints; }
};

// Runs the main loop until `done` or 2 s have passed.
bool loopUntilDone(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  while (!done() && std::chrono::steady_clock::now() < until) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

struct WaitPumpFixture : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  frametest::FakeCommands commands;
  MainWindow window{commands};
  WaitPump pump{&window};
  int ticks = 0;
  QTimer timer;

  void SetUp() override {
    window.holdCommand = [this](std::function<void()> run, bool exits) { return pump.Hold(std::move(run), exits); };
    window.show();
    QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
    timer.start(0);
  }
  // Something that arrives while the call waits: it runs in the hook's pass over the pending events.
  void duringTheWait(std::function<void()> what) {
    QMetaObject::invokeMethod(&app, std::move(what), Qt::QueuedConnection);
  }
};

TEST_F(WaitPumpFixture, WindowsRepaintButTimersAndOtherInputWaitForTheCall) {
  PaintCountingWidget painted;
  painted.show();
  QPushButton button("Other");
  button.show();
  int clicks = 0;
  QObject::connect(&button, &QPushButton::clicked, [&] { ++clicks; });
  ASSERT_TRUE(loopUntilDone([&] { return painted.paints > 0 && ticks > 0; }));
  const int paintsBefore = painted.paints;
  ticks = 0;

  painted.update();
  const QPointF at(5, 5);
  QApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonPress, at, button.mapToGlobal(at), Qt::LeftButton,
                                                   Qt::LeftButton, Qt::NoModifier));
  QApplication::postEvent(&button, new QMouseEvent(QEvent::MouseButtonRelease, at, button.mapToGlobal(at),
                                                   Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  EXPECT_FALSE(pump.Pump());
  EXPECT_GT(painted.paints, paintsBefore);
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(pump.Pumping());

  EXPECT_TRUE(loopUntilDone([&] { return ticks > 0; }));
  EXPECT_EQ(clicks, 0);  // dropped, not replayed
}

// A menu command chosen during the wait runs once the call is back; Exit, by the menu or by closing
// the window, also gives that wait and every later one up until it has run (the commands here do not
// end the program, so File > Exit stands for an exit refused).
TEST_F(WaitPumpFixture, CommandsChosenDuringTheWaitRunAfterIt) {
  struct Case {
    const char* name;
    std::function<void(MainWindow&)> choose;
    bool exits;
  };
  const Case cases[] = {
      {"Control > Stop", [](MainWindow& w) { w.findChild<QAction*>("mnuControlStopRun")->trigger(); }, false},
      {"File > Exit", [](MainWindow& w) { w.findChild<QAction*>("mnuFileExit")->trigger(); }, true},
      {"the window closed", [](MainWindow& w) {
         QCloseEvent close;
         QApplication::sendEvent(&w, &close);
       }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frametest::FakeCommands seen;
    MainWindow w{seen};
    WaitPump p{&w};
    w.holdCommand = [&p](std::function<void()> run, bool exits) { return p.Hold(std::move(run), exits); };
    w.show();
    ASSERT_TRUE(loopUntilDone([&] { return w.isVisible(); }));

    duringTheWait([&] { c.choose(w); });
    EXPECT_EQ(p.Pump(), c.exits);
    EXPECT_TRUE(seen.runs.empty());
    EXPECT_TRUE(w.isVisible());

    bool ranLater = false;
    duringTheWait([&] { ranLater = true; });
    EXPECT_EQ(p.Pump(), c.exits);
    EXPECT_NE(ranLater, c.exits);  // after Exit the hook gives up at once, running nothing

    if (std::string(c.name) == "the window closed") {
      EXPECT_TRUE(loopUntilDone([&] { return !w.isVisible(); }));
    } else {
      EXPECT_TRUE(loopUntilDone([&] { return !seen.runs.empty(); }));
      EXPECT_EQ(seen.runs.size(), 1u);
    }
    // Once the commands have run, waits go on as long as the program does (an exit may be refused).
    EXPECT_EQ(p.Pump(), !w.isVisible());
    EXPECT_FALSE(p.Hold([] {}, false));  // not waiting: a command runs at once
  }
}

}  // namespace
