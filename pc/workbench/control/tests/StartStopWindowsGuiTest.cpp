// The start and stop dialogs on Qt, offscreen: the widgets show the logic's state, a choice in a
// list reaches the logic, a picture's click ends the dialog with its selection; the stop dialog's
// picture queues the stop and its countdown closes it.
#include "AutomationStatus.h"
#include "CAppStatus.h"
#include "CodePageTyping.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"
#include "StartDialogKit.h"
#include "StartStopWindows.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using workbench::control::StartPresenter;
using workbench::control::StartDialog;
using workbench::control::StopDialog;


struct StartWindowFixture : ::testing::Test {
  StartWindowFixture() { frametest::offscreenQtApp(); }
  std::int16_t levels = 3;
  frametest::FakeDateTimeClock clock;
  StartPresenter model(bool multiLevel) {
    return StartPresenter(
        controltest::StartFacts(1, 4, multiLevel), [this] { return levels; },
        [this](std::int16_t n) { levels = n; }, clock);
  }
};

TEST_F(StartWindowFixture, TheCurveRowShowsOnlyWithMultiLevelFirmware) {
  for (const bool multiLevel : {true, false}) {
    StartPresenter m = model(multiLevel);
    StartDialog w(m, nullptr);
    EXPECT_EQ(!multiLevel, w.picture(8)->isHidden()) << multiLevel;
    EXPECT_EQ(!multiLevel, w.findChild<QComboBox*>("cmbCurveAction")->isHidden()) << multiLevel;
    EXPECT_EQ(multiLevel ? 4 : 3, w.findChild<QComboBox*>("cmbCalLevel")->count());
  }
}

TEST_F(StartWindowFixture, ChoicesInTheWidgetsReachTheClick) {
  StartPresenter m = model(true);
  m.StreamNr(2);
  m.RunsToKeep(12);
  StartDialog w(m, nullptr);
  auto* runType = w.findChild<QComboBox*>("cmbRunType");
  auto* calib = w.findChild<QGroupBox*>("frmCalib");
  EXPECT_EQ(1, w.findChild<QComboBox*>("cmbStream")->currentIndex());
  EXPECT_EQ("12", w.findChild<QLineEdit*>("txtRunsToKeep")->text());
  auto* note = w.findChild<QLabel*>("lblRunsToKeepNote");
  ASSERT_NE(nullptr, note);
  EXPECT_EQ("Files 1 to 12, then 1 again", note->text());
  // The user types 0 over it.
  auto* runs = w.findChild<QLineEdit*>("txtRunsToKeep");
  runs->setText("0");
  emit runs->textEdited("0");
  EXPECT_EQ("One file: each run overwrites it", note->text());
  EXPECT_TRUE(calib->isHidden());
  runType->setCurrentIndex(3);
  EXPECT_FALSE(calib->isHidden());
  EXPECT_TRUE(w.findChild<QComboBox*>("cmbRFCalcType")->isHidden());
  w.findChild<QComboBox*>("cmbCalLevel")->setCurrentIndex(3);
  EXPECT_EQ("Clear Calibration Data Level 4", w.findChild<QCheckBox*>("chkClearRF")->text().toStdString());
  auto* prefix = w.findChild<QLineEdit*>("txtPrefix");
  prefix->selectAll();
  prefix->insert("");
  w.findChild<QCheckBox*>("chkSetDateTimeName")->click();
  EXPECT_FALSE(prefix->isEnabled());
  EXPECT_EQ("20260314_0926_", prefix->text().toStdString());
  w.picture(4)->click();
  EXPECT_EQ(QDialog::Accepted, w.result());
  EXPECT_EQ(4, m.RunSelection());
  EXPECT_EQ(3, m.SampleType());
  EXPECT_EQ(8, m.CalLevel());
  EXPECT_EQ(2, m.StreamNr());
  EXPECT_EQ("20260314_0926_", m.ChromFileNamePrefix());
}

struct StopWindowFixture : ::testing::Test {
  StopWindowFixture() {
    frametest::offscreenQtApp();
    root->DAppStatus()->RequestedStopAutomation(false);
    root->DAutomStatus()->RunMode(1);
  }
  std::unique_ptr<StopDialog> open() {
    auto w = std::make_unique<StopDialog>(
        workbench::control::StopPresenter::Places{*root,
                                                  [this](std::int32_t id, std::int32_t, const EventData&) {
                                                 queued.push_back(id);
                                                 return 0;
                                               },
                                               timers.factory(), nullptr, nullptr,
                                               [this](const std::string& line) { logged.push_back(line); },
                                               [this](const std::string& text) { told.push_back(text); }},
        nullptr);
    w->show();
    return w;
  }
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  frametest::FakeTimerClock timers;
  std::vector<std::int32_t> queued;
  std::vector<std::string> logged, told;
};

TEST_F(StopWindowFixture, ThePictureStopsTheSingleRunAndCloses) {
  auto w = open();
  w->picture()->click();
  EXPECT_EQ(std::vector<std::int32_t>{9}, queued);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(root->DAppStatus()->RequestedStopAutomation());
}

// The bold title beside the picture is clicked as the button it looks like: it stops as the picture
// does; a click on the line below it does nothing.
TEST_F(StopWindowFixture, TheBoldTitleStopsAsThePictureDoes) {
  root->DAutomStatus()->RunMode(2);
  auto w = open();
  auto* below = w->findChild<QLabel*>("Label3");
  ASSERT_NE(nullptr, below);
  QTest::mouseClick(below, Qt::LeftButton);
  EXPECT_TRUE(queued.empty());
  EXPECT_TRUE(w->isVisible());
  auto* title = w->findChild<QLabel*>("Label1");
  ASSERT_NE(nullptr, title);
  QTest::mouseClick(title, Qt::RightButton);
  EXPECT_TRUE(queued.empty());
  QTest::mouseClick(title, Qt::LeftButton);
  EXPECT_EQ(std::vector<std::int32_t>{11}, queued);
  EXPECT_EQ(std::vector<std::string>{"Stop Automation (complete current run)"}, logged);
  EXPECT_FALSE(w->isVisible());
  EXPECT_TRUE(root->DAppStatus()->RequestedStopAutomation());
}

TEST_F(StopWindowFixture, TheCountdownAndTheCloseBoxStopNothing) {
  auto w = open();
  timers.advanceTo(20000);
  EXPECT_TRUE(w->isVisible());
  EXPECT_TRUE(told.empty());
  timers.advanceTo(20500);
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(std::vector<std::string>{workbench::control::StopPresenter::kNothingStopped}, told);
  auto closed = open();
  closed->reject();
  timers.advanceTo(60000);
  EXPECT_TRUE(queued.empty());
  EXPECT_EQ(1u, told.size()) << "the close box says nothing";
  EXPECT_FALSE(root->DAppStatus()->RequestedStopAutomation());
}

// The window manager draws the title beside an icon and up to three buttons a title bar high: the
// dialog is wide enough for the whole title in bold (the test runs again at 144 dpi).
TEST_F(StopWindowFixture, SizesScaleWithTheScreen) {
  auto w = open();
  const QByteArray forced = qgetenv("QT_FONT_DPI");
  if (!forced.isEmpty()) {
    ASSERT_EQ(forced.toInt(), w->logicalDpiX());
  }
  QFont bold = w->font();
  bold.setBold(true);
  const int bar = w->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, w.get());
  EXPECT_EQ(w->windowTitle(), "Stop Automation");
  EXPECT_GE(w->width(), QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 4 * bar);
  EXPECT_GE(w->minimumWidth(), QFontMetrics(bold).horizontalAdvance(w->windowTitle()) + 4 * bar);
}

}  // namespace

namespace {

// Every control of the start dialog: values written before it opens show in their own control, and
// a user's choice in each control reaches its own value at the click of a picture.
TEST_F(StartWindowFixture, EveryControlShowsAndReachesItsOwnValue) {
  StartPresenter m = model(true);
  m.RequestSeqLine(5);
  m.SampleType(3);
  m.CalLevel(2);
  m.StreamNr(3);
  m.RFCalcMode(1);
  m.RunsToKeep(37);
  m.ChromFileNamePrefix("Gas");
  m.ExportFileName("exp.csv");
  StartDialog w(m, nullptr);
  const auto combo = [&](const char* name) { return w.findChild<QComboBox*>(name); };
  const auto edit = [&](const char* name) { return w.findChild<QLineEdit*>(name); };
  EXPECT_EQ(5, combo("cmbLineNumber")->currentIndex());
  EXPECT_EQ(3, combo("cmbRunType")->currentIndex());
  EXPECT_EQ(1, combo("cmbCalLevel")->currentIndex());
  EXPECT_EQ(2, combo("cmbStream")->currentIndex());
  EXPECT_EQ(1, combo("cmbRFCalcType")->currentIndex());
  EXPECT_EQ("37", edit("txtRunsToKeep")->text().toStdString());
  EXPECT_EQ("Gas", edit("txtPrefix")->text().toStdString());
  EXPECT_EQ("exp.csv", edit("txtExportFile")->text().toStdString());

  combo("cmbLineNumber")->setCurrentIndex(9);
  combo("cmbRunType")->setCurrentIndex(1);
  combo("cmbCalLevel")->setCurrentIndex(3);
  combo("cmbStream")->setCurrentIndex(1);
  // The third calculation type offers the box that clears the level.
  combo("cmbRFCalcType")->setCurrentIndex(2);
  combo("cmbCurveAction")->setCurrentIndex(1);
  auto* clear = w.findChild<QCheckBox*>("chkClearRF");
  ASSERT_TRUE(clear->isEnabled());
  EXPECT_FALSE(clear->isChecked());
  clear->click();
  for (auto [name, text] : {std::pair{"txtRunsToKeep", "64"}, std::pair{"txtPrefix", "Cal"},
                            std::pair{"txtExportFile", "out.csv"}}) {
    edit(name)->selectAll();
    QTest::keyClicks(edit(name), text);
  }
  w.picture(4)->click();
  EXPECT_EQ(4, m.RunSelection());
  EXPECT_EQ(9, m.RequestSeqLine());
  EXPECT_EQ(1, m.SampleType());
  EXPECT_EQ(8, m.CalLevel());
  EXPECT_EQ(2, m.StreamNr());
  EXPECT_EQ(2, m.RFCalcMode());
  EXPECT_TRUE(m.ClearRF());
  EXPECT_EQ(64, m.RunsToKeep());
  EXPECT_EQ("Cal", m.ChromFileNamePrefix());
  EXPECT_EQ("out.csv", m.ExportFileName());
  EXPECT_EQ(combo("cmbCurveAction")->itemText(1).toStdString(), m.CurveAction());
}

// The chromatogram file prefix and the export file's name go to the analyser in the code page of its
// records: the code page's own characters reach them, one outside it is refused where it is typed
// with its reason shown, never handed over as "?".
TEST_F(StartWindowFixture, FileNamesKeepToTheCodePage) {
  StartPresenter m = model(true);
  StartDialog w(m, nullptr);
  w.show();
  const struct {
    const char* box;
    const char* typed;
    const char* kept;
    const char* refused;  // the last character refused, or none
  } rows[] = {{"txtPrefix", "Süd_µ°_", "Süd_µ°_", ""}, {"txtExportFile", "CH₄ Ω.csv", "CH .csv", "Ω"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.box);
    auto* box = w.findChild<QLineEdit*>(r.box);
    ASSERT_NE(nullptr, box);
    box->selectAll();
    frametest::typeKeys(box, QString::fromUtf8(r.typed));
    EXPECT_EQ(QString::fromUtf8(r.kept), box->text());
    frametest::expectCodePageRefusal(*box, QString::fromUtf8(r.refused));
  }
  w.picture(4)->click();
  EXPECT_EQ("Süd_µ°_", m.ChromFileNamePrefix());
  EXPECT_EQ("CH .csv", m.ExportFileName());
}

}  // namespace
