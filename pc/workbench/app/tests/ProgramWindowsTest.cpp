// On the offscreen platform: the information window on a fake clock and the about box.
#include "AboutBox.h"
#include "FrameTestSupport.h"
#include "InformationWindow.h"
#include "OffscreenQtApp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

using namespace workbench;

using frametest::whenModal;

// ---- the information window on a fake clock ----

// Deleted windows go at once, as the program's event loop would take them after the ticks.
struct FakeTimerClock : frametest::FakeTimerClock {
  FakeTimerClock() {
    afterTicks = [] { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); };
  }
};

struct InformationFixture : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  QWidget owner;
  FakeTimerClock clock;
  std::vector<bool> flagWrites;
  bool flag = false;
  InformationMessages messages{&owner, clock.factory(), [this](bool open) {
                                 flag = open;
                                 flagWrites.push_back(open);
                               }};

  QColor textColour() const { return messages.Window()->label()->palette().color(QPalette::WindowText); }
  int windowsAlive() const {
    return static_cast<int>(owner.findChildren<QWidget*>("dlgShowError", Qt::FindDirectChildrenOnly).size());
  }
};

TEST_F(InformationFixture, AMessageShowsBlinksAndClosesAfterTwentySeconds) {
  messages.Show("Pressure restored on channel 1");
  InformationWindow* w = messages.Window();
  ASSERT_NE(nullptr, w);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ("Information Message", w->windowTitle());
  EXPECT_EQ("Pressure restored on channel 1", w->label()->text());
  EXPECT_TRUE(flag);
  EXPECT_TRUE(w->closeTimerActive());
  EXPECT_TRUE(w->blinkTimerActive());
  EXPECT_TRUE(w->label()->font().bold());
  EXPECT_DOUBLE_EQ(9.75, w->label()->font().pointSizeF());

  const QColor system = textColour();
  EXPECT_NE(QColor(Qt::red), system);
  const std::pair<std::int64_t, QColor> colours[] = {
      {999, system}, {1000, Qt::red}, {2000, Qt::black}, {3000, Qt::red}, {4500, Qt::black}};
  for (const auto& c : colours) {
    clock.advanceTo(c.first);
    EXPECT_EQ(c.second, textColour()) << c.first;
  }
  clock.advanceTo(19999);
  EXPECT_TRUE(w->isVisible());
  clock.advanceTo(20000);
  EXPECT_EQ(nullptr, messages.Window());
  EXPECT_EQ(0, windowsAlive());
  EXPECT_FALSE(flag);
  EXPECT_EQ((std::vector<bool>{true, false}), flagWrites);
}

TEST_F(InformationFixture, ASecondMessageReplacesTheTextAndRestartsTheClose) {
  messages.Show("first");
  InformationWindow* w = messages.Window();
  clock.advanceTo(15000);
  messages.Show("second");
  EXPECT_EQ(w, messages.Window());
  EXPECT_EQ("second", w->label()->text());
  clock.advanceTo(34999);
  ASSERT_EQ(w, messages.Window());
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(flag);
  clock.advanceTo(35000);
  EXPECT_EQ(nullptr, messages.Window());
  EXPECT_FALSE(flag);
}

// The same failure on every status poll while the analyser is lost: the user is told once. The repeat
// keeps the window open but is not shown anew: the blinking goes on in its own rhythm, and the main
// window keeps the focus.
TEST_F(InformationFixture, TheSameMessageAgainIsNotShownAnew) {
  owner.show();
  messages.Show("Upload Processing State; Error=10005 on paramID=147");
  InformationWindow* w = messages.Window();
  const QColor system = textColour();
  owner.activateWindow();
  QApplication::processEvents();
  QWidget* focused = QApplication::activeWindow();
  clock.advanceTo(1500);  // red since 1000
  messages.Show("Upload Processing State; Error=10005 on paramID=147");
  EXPECT_EQ(focused, QApplication::activeWindow());
  clock.advanceTo(2000);  // black again at 2000, where a new message would have restarted the blinking
  EXPECT_EQ(QColor(Qt::black), textColour());
  EXPECT_NE(QColor(Qt::red), system);
  // Still open 20 s after the repeat.
  clock.advanceTo(21499);
  EXPECT_EQ(w, messages.Window());
  // A new text is shown at once, with its blinking from the start.
  messages.Show("Connection to the analyser at 127.0.0.1 lost; trying to connect again.");
  EXPECT_EQ("Connection to the analyser at 127.0.0.1 lost; trying to connect again.", w->label()->text());
  clock.advanceTo(22000);
  EXPECT_EQ(QColor(Qt::red), textColour());
  clock.advanceTo(22499);
  EXPECT_EQ(QColor(Qt::black), textColour());
  clock.advanceTo(41500);
  EXPECT_EQ(nullptr, messages.Window());
}

TEST_F(InformationFixture, ClosedByHandThenReopenedByTheNextMessage) {
  messages.Show("first");
  InformationWindow* w = messages.Window();
  clock.advanceTo(1000);
  w->close();
  EXPECT_FALSE(flag);
  EXPECT_FALSE(w->closeTimerActive());
  EXPECT_FALSE(w->blinkTimerActive());
  EXPECT_EQ(nullptr, messages.Window());
  // A message before the closed window is released gets a window of its own.
  messages.Show("again");
  clock.advanceTo(1000);
  ASSERT_NE(nullptr, messages.Window());
  EXPECT_TRUE(messages.Window()->isVisible());
  EXPECT_EQ("again", messages.Window()->label()->text());
  EXPECT_TRUE(flag);
  EXPECT_EQ(1, windowsAlive());
  const QColor before = textColour();
  clock.advanceTo(2000);
  EXPECT_NE(before, textColour());
  EXPECT_EQ(QColor(Qt::red), textColour());
}

TEST_F(InformationFixture, AFloodOfMessagesKeepsOneWindowWithPlainText) {
  for (int i = 0; i < 200; ++i) {
    messages.Show("<b>message " + std::to_string(i) + "</b>");
    clock.advanceTo(clock.now() + 100);
  }
  EXPECT_EQ(1, windowsAlive());
  EXPECT_EQ(Qt::PlainText, messages.Window()->label()->textFormat());
  EXPECT_EQ("<b>message 199</b>", messages.Window()->label()->text());
  EXPECT_EQ((std::vector<bool>{true}), flagWrites);
}

// ---- the about box ----

TEST(AboutBoxWindow, CaptionVersionDescriptionAndItsThreeWaysToClose) {
  frametest::offscreenQtApp();
  struct Case {
    const char* name;
    std::function<void(AboutBox*)> close;
    int result;
  };
  auto key = [](int k) {
    return [k](AboutBox* box) {
      QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
      QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
    };
  };
  const Case cases[] = {
      {"Enter", key(Qt::Key_Return), QDialog::Accepted},
      {"Esc", key(Qt::Key_Escape), QDialog::Rejected},
      {"OK", [](AboutBox* box) { box->okButton()->click(); }, QDialog::Accepted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget owner;
    AboutBox box(&owner);
    EXPECT_EQ("About KeldaInst", box.windowTitle());
    EXPECT_EQ("KeldaInst", box.titleLabel()->text());
    EXPECT_EQ("Version 4.3.15", box.versionLabel()->text());
    EXPECT_EQ("Instrument Control and Method Development", box.descriptionLabel()->text());
    EXPECT_TRUE(box.isModal());
    int seen = -1;
    whenModal<AboutBox>([&](AboutBox* shown) {
      c.close(shown);
      seen = shown->isVisible() ? 1 : 0;
      // Still open: closed here, so that the failure shows instead of a hang.
      if (seen) shown->done(-1);
    });
    EXPECT_EQ(c.result, box.exec());
    EXPECT_EQ(0, seen) << "closed at once";
  }
}

}  // namespace
