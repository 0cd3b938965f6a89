// The test kit's two newer ports on their real sides: the input box on Qt (offscreen) and the
// system's local date and time.
#include "DateTimeClock.h"
#include "OffscreenQtApp.h"
#include "QtInputBoxPort.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

namespace {

using frametest::whenModal;
using workbench::QtInputBoxPort;

TEST(QtInputBox, OkGivesTheTextCancelGivesNothing) {
  frametest::offscreenQtApp();
  QtInputBoxPort port;
  QString prompt;
  Qt::TextFormat format = Qt::AutoText;
  QString title;
  QString shownDefault;
  whenModal<QInputDialog>([&](QInputDialog* d) {
    prompt = d->labelText();
    title = d->windowTitle();
    shownDefault = d->textValue();
    if (auto* label = d->findChild<QLabel*>()) format = label->textFormat();
    d->findChild<QLineEdit*>()->setText("Line <b>2</b>");
    d->accept();
  });
  EXPECT_EQ(std::optional<std::string>("Line <b>2</b>"), port.InputBox("Stream <i>name</i>:", "Streams", "Line 1"));
  EXPECT_EQ("Stream <i>name</i>:", prompt);
  EXPECT_EQ(Qt::PlainText, format);
  EXPECT_EQ("Streams", title);
  EXPECT_EQ("Line 1", shownDefault);

  whenModal<QInputDialog>([](QInputDialog* d) { d->reject(); });
  EXPECT_EQ(std::nullopt, port.InputBox("Stream name:", "", "Line 1"));
}

// The system clock's fields agree with Qt's reading of the local time (month from 1).
TEST(SystemDateTimeClock, LocalFieldsAsQtReadsThem) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    const QDateTime before = QDateTime::currentDateTime();
    const workbench::LocalDateTime now = workbench::SystemDateTimeClock().Now();
    const QDateTime after = QDateTime::currentDateTime();
    if (before.time().second() != after.time().second()) continue;  // a second boundary in between
    EXPECT_EQ(before.date().year(), now.year);
    EXPECT_EQ(before.date().month(), now.month);
    EXPECT_EQ(before.date().day(), now.day);
    EXPECT_EQ(before.time().hour(), now.hour);
    EXPECT_EQ(before.time().minute(), now.minute);
    EXPECT_EQ(before.time().second(), now.second);
    return;
  }
  FAIL() << "three second boundaries in a row";
}

}  // namespace
