// The LCD table window on Qt, offscreen, in a real main window over a real InstrumentLink root and a
// fake timer clock: opened through the factory on its grid with the simulation running, the four
// lines it shows, the tabs that write back and start or stop it, the settings that reach the model
// only on a step, the column widths by firmware, and the unload's write-back.
#include "FrameTestSupport.h"
#include "GridLayout.h"
#include "IoTestKit.h"
#include "IoWindows.h"
#include "LcdEditor.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using workbench::appsettings::LcdEditor;

constexpr double kLcdIndex = 4.0012345, kOlder = 3.0;

struct LcdShown : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  iotest::Instrument inst;
  frametest::FakeCommands commands;
  frametest::FakeTimerClock clock;
  std::unique_ptr<workbench::MainWindow> main;
  workbench::grid::QtClipboardPort clipboard;
  std::unique_ptr<workbench::appsettings::IoWindows> factory;
  std::unique_ptr<frametest::TestRegistry> registry;
  workbench::ChildWindows* windows = nullptr;

  void SetUp() override {
    inst.firmware(kOlder);
    inst.app()->SetUnusedLUI(1);
    row(1, 102, false);
    row(2, 103, false);
    row(3, 104, true);
    row(4, 105, true);
    inst.app()->LUIIntervalTime(10);
    main = std::make_unique<workbench::MainWindow>(commands);
    main->resize(1400, 700);
    main->show();
    registry = std::make_unique<frametest::TestRegistry>(inst.gui, *main);
    factory = std::make_unique<workbench::appsettings::IoWindows>(
        workbench::appsettings::IoWindows::Places{*main, *inst.root, inst.gui, inst.io, clipboard,
                                       [](workbench::EditorWindow&, const std::string&) {}, clock.factory()},
        registry->registry);
    registry->registry.Add(factory->Kinds());
    windows = &registry->windows();
  }
  void TearDown() override {
    registry->registry.ReleaseWindows();
    main.reset();
  }
  void row(int r, std::int32_t param, bool scrollable) {
    const auto x = inst.app()->LUI(r);
    x->Enabled(true);
    x->ParamID(param);
    x->Scrollable(scrollable);
    x->Line(1);
  }
  LcdEditor& open() {
    auto* window = dynamic_cast<LcdEditor*>(&windows->Open(FormKind::AppLUI));
    EXPECT_NE(nullptr, window);
    QCoreApplication::processEvents();
    return *window;
  }
  static QStringList lines(LcdEditor& w) {
    QStringList out;
    for (QLabel* l : w.Lines()) out << l->text();
    return out;
  }
};

}  // namespace

TEST_F(LcdShown, OpensOnTheGridWithTheSimulationRunningAndTheTabsStartAndStopIt) {
  LcdEditor& w = open();
  auto* sub = main->findChild<QMdiSubWindow*>("frmAppLUI");
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ("User Interface (LCD)", sub->windowTitle());
  EXPECT_TRUE(inst.gui.Show().AppLUI());
  QTabWidget* tabs = w.widget()->Tabs();
  EXPECT_EQ((QStringList{tabs->tabText(0), tabs->tabText(1)}), (QStringList{"Main", "Display Parameters"}));
  EXPECT_EQ(1, tabs->currentIndex());
  workbench::grid::GridView* table = w.widget()->View();
  EXPECT_EQ(5, table->model()->rowCount()) << "four rows and the new row";
  EXPECT_EQ("Scrollable", table->model()->headerData(4, Qt::Horizontal).toString());

  // From load at 500 ms, whichever tab is shown; then at the stored 10 s.
  EXPECT_TRUE(w.Preview().Running());
  clock.advanceTo(500);
  EXPECT_EQ((QStringList{"102. Actual Instrument State=", "103. Actual Cabinet Temperature=",
                         "104. Actual Ambient Pressure+", "105. External Power Supply Voltage+"}),
            lines(w));
  EXPECT_EQ(10000, w.Preview().IntervalMs());

  tabs->setCurrentIndex(0);
  EXPECT_TRUE(w.Display()->isVisibleTo(w.widget()));
  tabs->setCurrentIndex(1);
  EXPECT_FALSE(w.Preview().Running());
  EXPECT_FALSE(w.Display()->isVisibleTo(w.widget()));

  // An edit on the grid reaches the simulation once "Main" writes the table back.
  w.Grid().MouseDown(workbench::grid::MouseButton::Left, 2, workbench::appsettings::LcdTable::kActive);  // row 2 off
  EXPECT_TRUE(inst.app()->LUI(2)->Enabled()) << "the cell reaches its record as it is left, not before";
  w.Grid().SetCurrentCell(2, workbench::appsettings::LcdTable::kParameter);
  EXPECT_FALSE(inst.app()->LUI(2)->Enabled());
  // A parameter chosen in the open list, the tab changed before the cell is left.
  w.Grid().MouseDown(workbench::grid::MouseButton::Left, 1, workbench::appsettings::LcdTable::kParameter);
  const auto& entries = w.Table().Catalogue().Entries();
  const auto at = std::find(entries.begin(), entries.end(), "2202. Application Run Number") - entries.begin();
  w.Grid().EditorListIndex(static_cast<std::int32_t>(at));
  tabs->setCurrentIndex(0);
  EXPECT_EQ(2202, inst.app()->LUI(1)->ParamID());
  EXPECT_TRUE(w.Preview().Running());
  clock.advanceTo(clock.now() + 10000);
  EXPECT_EQ("2202. Application Run Number=", lines(w)[0]);
  EXPECT_EQ("104. Actual Ambient Pressure+", lines(w)[1]) << "row 2 no longer counts";
}

TEST_F(LcdShown, SettingsReachTheModelOnAStepAndTheIntervalListStepsAtOnce) {
  LcdEditor& w = open();
  w.widget()->Tabs()->setCurrentIndex(0);
  EXPECT_EQ("0", w.Contrast()->text());
  EXPECT_EQ("10 sec", w.Interval()->currentText());
  w.Contrast()->setText("12.6");
  w.Backlight()->setText("300");
  EXPECT_EQ(0, inst.app()->LUIContrast()) << "not before a step";
  w.Interval()->setCurrentIndex(2);  // "15 sec"
  const std::int64_t before = clock.now();
  QFocusEvent out(QEvent::FocusOut);
  QCoreApplication::sendEvent(w.Interval(), &out);
  EXPECT_EQ(before, clock.now());
  EXPECT_EQ(13, inst.app()->LUIContrast());
  EXPECT_EQ(0, inst.app()->LUIBackLight());
  EXPECT_EQ(15, inst.app()->LUIIntervalTime());
  EXPECT_EQ(15000, w.Preview().IntervalMs());
  EXPECT_FALSE(inst.gui.Modified().AppLUI()) << "the settings mark nothing";
  // The model changed elsewhere: the next fill shows it.
  inst.app()->LUIBackLight(55);
  w.SetLUI();
  EXPECT_EQ("55", w.Backlight()->text());
}

TEST_F(LcdShown, ColumnWidthsFollowTheFirmware) {
  struct Case {
    double firmware;
    const char* last;
    std::int32_t lastTwips;
  };
  for (const Case& c : {Case{kLcdIndex, "Line", 900}, Case{kOlder, "Scrollable", 1200}}) {
    SCOPED_TRACE(c.last);
    inst.firmware(c.firmware);
    LcdEditor& w = open();
    workbench::grid::GridView* table = w.widget()->View();
    const double dpi = table->logicalDpiX();
    EXPECT_EQ(c.last, table->model()->headerData(4, Qt::Horizontal).toString());
    EXPECT_EQ(workbench::grid::TwipsToPixels(c.lastTwips, dpi), table->columnWidth(4));
    EXPECT_EQ(workbench::grid::TwipsToPixels(5500, dpi), table->columnWidth(1));
    EXPECT_TRUE(windows->Close(w));
  }
}

TEST_F(LcdShown, ClosingStopsTheTimerAndWritesBack) {
  LcdEditor& w = open();
  w.Contrast()->setText("40");
  inst.app()->LUITotalParams(0);
  EXPECT_TRUE(windows->Close(w));
  EXPECT_EQ(5, inst.app()->LUITotalParams());
  EXPECT_EQ(40, inst.app()->LUIContrast());
  EXPECT_EQ(-1, inst.app()->LUI(6)->ParamID());
  EXPECT_FALSE(inst.gui.Show().AppLUI());
  EXPECT_EQ(nullptr, main->findChild<QMdiSubWindow*>("frmAppLUI"));
  clock.advanceTo(60000);  // no timer left to tick into a gone window
}

TEST_F(LcdShown, DisplayBoxFollowsTheTabControlsWidth) {
  LcdEditor& w = open();
  auto* sub = main->findChild<QMdiSubWindow*>("frmAppLUI");
  ASSERT_NE(nullptr, sub);
  const double dpi = w.widget()->logicalDpiX();
  for (int width : {900, 1100}) {
    SCOPED_TRACE(width);
    sub->resize(width, 400);
    QCoreApplication::processEvents();
    const int tabs = w.widget()->Tabs()->width();
    EXPECT_NEAR(tabs - workbench::grid::TwipsToPixels(5000, dpi), w.Display()->width(), 2);
  }
}

// The three display settings of "Main": a record with a distinct value in each fills its own
// control, and what the user types or picks goes back into its own field when the window closes
// (the interval as the seconds its entry names).
TEST_F(LcdShown, EverySettingShowsAndWritesBackItsOwnField) {
  struct Row {
    const char* control;
    std::uint8_t (CAnyApp::*read)() const;
    void (CAnyApp::*write)(std::uint8_t);
    std::uint8_t stored;
    const char* shown;
    const char* entered;
    std::uint8_t written;
  };
  const Row rows[] = {
      {"txtContrast", &CAnyApp::LUIContrast, &CAnyApp::LUIContrast, 23, "23", "41", 41},
      {"txtBacklight", &CAnyApp::LUIBackLight, &CAnyApp::LUIBackLight, 67, "67", "88", 88},
      {"cmbIntervalTime", &CAnyApp::LUIIntervalTime, &CAnyApp::LUIIntervalTime, 20, "20 sec", "30 sec", 30},
  };
  CAnyApp& app = *inst.app();
  for (const Row& r : rows) (app.*r.write)(r.stored);
  LcdEditor& w = open();
  w.widget()->Tabs()->setCurrentIndex(0);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.control);
    if (auto* box = w.widget()->findChild<QLineEdit*>(r.control)) {
      EXPECT_EQ(r.shown, box->text().toStdString());
      box->selectAll();
      QTest::keyClicks(box, r.entered);
    } else {
      auto* list = w.widget()->findChild<QComboBox*>(r.control);
      ASSERT_NE(nullptr, list);
      EXPECT_EQ(r.shown, list->currentText().toStdString());
      list->setCurrentIndex(list->findText(r.entered));
    }
  }
  EXPECT_TRUE(windows->Close(w));
  for (const Row& r : rows) EXPECT_EQ(int{r.written}, int{(app.*r.read)()}) << r.control;
}
