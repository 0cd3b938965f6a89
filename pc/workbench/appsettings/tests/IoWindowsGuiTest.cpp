// The I/O windows on Qt, offscreen, in a real main window over a real InstrumentLink root: the
// analog outputs window's tabs, grid and list editor over a cell, the right click's menu and Copy to
// Clipboard on the system clipboard, the switches that reach the model only through
// GetIOProperties, decimal input in the comma locale, the unload's write-back through the
// registry, and a plain window's grid following its size; the alarm window's tabs, type list and
// Edit menu, and the main window's application write-back through the real alarm, verification and
// timed relays windows.
#include "AnalogOutputsTable.h"
#include "FrameTestSupport.h"
#include "GridLayout.h"
#include "IoTestKit.h"
#include "IoWindows.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"
#include "StubWindows.h"
#include "UserLocale.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

// Qt keeps the font configuration and the message bus to the end of the process.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer looks this function up by its unmangled name, hence extern "C". Each "leak:"
  // line drops the leaks whose stack matches that pattern, so leaks from elsewhere still fail the
  // run.
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using workbench::appsettings::IoEditor;

// Members are destroyed in reverse order, so the registry goes before the factory whose kinds it
// holds, and both go before the clipboard and the instrument that the factory was given by
// reference.
struct IoWindowsShown : ::testing::Test {
  // Made on the test's own thread, which is also the one the widgets run on, instead of through
  // OnFreshThread. SetUp therefore sets the counts, row types and switch that the tests start
  // from.
  iotest::Instrument inst;
  frametest::FakeCommands commands;
  std::unique_ptr<workbench::MainWindow> main;
  workbench::grid::QtClipboardPort clipboard;
  std::vector<std::string> popups;
  std::unique_ptr<workbench::appsettings::IoWindows> factory;
  std::unique_ptr<frametest::TestRegistry> registry;
  // Borrowed from the registry and set at the end of SetUp; it is not to be used once the registry
  // is gone.
  workbench::ChildWindows* windows = nullptr;
  // The kinds not built here are stand-ins that record their calls.
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  // Plain pointers to stubs owned through the shared pointers handed to the registry. An entry
  // appears only when its kind is first built; indexing the map before that yields null.
  std::map<FormKind, workbench::StubWindow*> stubs;

  void SetUp() override {
    // Qt cannot construct a widget without an application object, so this comes before the main
    // window.
    frametest::offscreenQtApp();
    inst.firmware(iotest::kExtensions);
    inst.config()->Max420mASignals(5);
    inst.config()->MaxAnalogInputs(2);
    inst.config()->MaxDigitalInputs(2);
    // Type 0 is what the list shows as "0. None", the text the tests expect in rows 2 and 5 before
    // and after the edit.
    for (std::int32_t r = 1; r <= 5; ++r) inst.app()->IOComp(r)->ParamType(0);
    inst.app()->IOEnabled(false);
    main = std::make_unique<workbench::MainWindow>(commands);
    main->resize(1400, 700);
    main->show();
    registry = std::make_unique<frametest::TestRegistry>(inst.gui, *main);
    factory = std::make_unique<workbench::appsettings::IoWindows>(
        workbench::appsettings::IoWindows::Places{*main, *inst.root, inst.gui, inst.io, clipboard,
                                       [this](workbench::EditorWindow& w, const std::string& menu) {
                                         // The request for a menu is recorded as form name, space,
                                         // menu name, for example "frmAppIO mnuPopupExport". No
                                         // menu opens, so nothing waits for a choice.
                                         popups.push_back(std::string(FormName(w.kind())) + " " + menu);
                                       }},
        registry->registry);
    registry->registry.Add(factory->Kinds());
    // Added after the I/O kinds, so that stubs take only the kinds the factory does not build.
    frametest::AddRemainingKinds(registry->registry, [this](FormKind kind) {
      auto stub = std::make_shared<workbench::StubWindow>(kind, log);
      stubs[kind] = stub.get();
      return stub;
    });
    windows = &registry->windows();
  }
  // The MDI sub-windows are children of the main window, and Qt deletes children with their
  // parent. Releasing the windows first lets them close while the main window and the model still
  // exist.
  void TearDown() override {
    registry->registry.ReleaseWindows();
    main.reset();
  }
  // Only for kinds whose window is an IoEditor; a stubbed kind is opened through windows->Open
  // instead. Pending events run before the return, so that layout is settled when a test reads
  // geometry or clicks.
  IoEditor& open(FormKind kind) {
    auto* window = dynamic_cast<IoEditor*>(&windows->Open(kind));
    EXPECT_NE(nullptr, window);
    QCoreApplication::processEvents();
    return *window;
  }
  // Takes grid coordinates, where row 0 holds the headings and column 0 the labels, while Qt's
  // model leaves both out and counts from 0. Cell (2, 1) is thus index (1, 0). The point is in
  // viewport coordinates, so clicks must go to viewport().
  static QPoint centre(QTableView* t, int row, int col) {
    return t->visualRect(t->model()->index(row - 1, col - 1)).center();
  }
};

TEST_F(IoWindowsShown, AnalogOutputsTabsGridListAndCopyToClipboard) {
  IoEditor& w = open(FormKind::AppIO);
  auto* sub = main->findChild<QMdiSubWindow*>("frmAppIO");
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ("Analog Outputs", sub->windowTitle());
  EXPECT_TRUE(inst.gui.Show().AppIO());
  QTabWidget* tabs = w.widget()->Tabs();
  ASSERT_NE(nullptr, tabs);
  EXPECT_EQ((QStringList{tabs->tabText(0), tabs->tabText(1)}), (QStringList{"Settings", "Table"}));
  // The window opens on the "Table" tab, so the cells can be clicked without switching tabs first.
  EXPECT_EQ(1, tabs->currentIndex());
  workbench::grid::GridView* table = w.widget()->View();
  EXPECT_EQ(5, table->model()->rowCount());
  EXPECT_EQ(8, table->model()->columnCount());  // and the row labels' column
  EXPECT_EQ("Output 5", table->model()->headerData(4, Qt::Vertical).toString());
  EXPECT_EQ("Startup Output%", table->model()->headerData(7, Qt::Horizontal).toString());

  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre(table, 2, 1));
  QComboBox* list = w.widget()->View()->List();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(9, list->count());
  EXPECT_EQ("0. None", list->currentText());
  // The editor must lie on the clicked cell: grid cell (2, 1) is model index (1, 0).
  EXPECT_EQ(table->visualRect(table->model()->index(1, 0)).topLeft(), list->geometry().topLeft());
  // Position and number differ in this list: position 5 holds entry 6. The number is what must
  // reach ParamType, so storing the position would give 5 and fail below.
  list->setCurrentIndex(5);  // "6. ISO 6976 / GOST 31369 Results"
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits Enter through a queued call
  EXPECT_EQ(6, inst.app()->IOComp(2)->ParamType());
  EXPECT_TRUE(inst.gui.Modified().AppIO());

  QTest::mouseClick(table->viewport(), Qt::RightButton, Qt::NoModifier, centre(table, 5, 3));
  EXPECT_EQ((std::vector<std::string>{"frmAppIO mnuPopupExport"}), popups);
  w.CopyToClipboard();
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_EQ(QString::fromStdString(w.Grid().ClipboardText()), copied);
  // One line feed for the heading row and one for each of the five outputs.
  EXPECT_EQ(6, copied.count('\n'));
  // The label and eight cells each end in a tab, the last cell too, so the row closes with a tab
  // and then the line feed.
  EXPECT_TRUE(copied.endsWith("Output 5\t0. None\t0. None\t0\t0\t0\t0\t0. None\t0\t\n")) << copied.toStdString();
}

TEST_F(IoWindowsShown, SwitchesReachTheModelThroughGetIOPropertiesAndTheUnload) {
  IoEditor& w = open(FormKind::AppIO);
  QCheckBox* enabled = w.widget()->switches[0];
  ASSERT_NE(nullptr, enabled);
  EXPECT_EQ("Table enabled", enabled->text());
  EXPECT_FALSE(enabled->isChecked());
  EXPECT_FALSE(w.widget()->switches[1]->toolTip().isEmpty());
  EXPECT_FALSE(inst.gui.Modified().AppIO()) << "opened and filled: nothing modified";
  enabled->click();
  // A click changes only the check box and the modified flag; the model keeps its old value until
  // GetIOProperties runs.
  EXPECT_FALSE(inst.app()->IOEnabled());
  EXPECT_TRUE(inst.gui.Modified().AppIO()) << "the user's tick marks the application modified";
  w.GetIOProperties();
  EXPECT_TRUE(inst.app()->IOEnabled());
  // The model changed elsewhere: the next fill shows it.
  inst.app()->IOIgnoreZeroConc(true);
  w.SetLUI();
  EXPECT_TRUE(w.widget()->switches[1]->isChecked());
  // Closing writes the grid and the switches back.
  w.widget()->switches[2]->click();
  // A wrong total is planted so that the 5 found after closing can only come from the unload's
  // write-back.
  inst.app()->IOTotalComp(0);
  // The editor must not be touched after this. The checks that follow read the model, the show
  // flag and the main window instead.
  EXPECT_TRUE(windows->Close(w));
  EXPECT_TRUE(inst.app()->IOIgnoreOutOfRangeConc());
  EXPECT_EQ(5, inst.app()->IOTotalComp());
  EXPECT_FALSE(inst.gui.Show().AppIO());
  EXPECT_EQ(nullptr, main->findChild<QMdiSubWindow*>("frmAppIO"));
}

TEST_F(IoWindowsShown, TypedDecimalsInTheCommaLocale) {
  frametest::UserLocale comma("de_DE");
  IoEditor& w = open(FormKind::AppAnIn);
  workbench::grid::GridView* table = w.widget()->View();
  ASSERT_EQ(2, table->model()->rowCount());
  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre(table, 2, 1));
  // Finding the box visible proves that the click opened a text editor here, not a list.
  QLineEdit* box = w.widget()->View()->TextBox();
  ASSERT_TRUE(box->isVisible());
  // Selecting the old text makes the first key replace it. The filter then drops the "a", leaving
  // "-2,5".
  box->selectAll();
  QTest::keyClicks(box, "-2a,5");
  EXPECT_EQ("-2,5", box->text());
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits Enter through a queued call
  // -2.5 has an exact binary form, so comparing for equality holds even though the value is kept
  // as a single.
  EXPECT_EQ(-2.5, inst.app()->AnalIn(2)->ScaleFac());
  EXPECT_EQ("-2,5", table->model()->index(1, 0).data().toString());
}

TEST_F(IoWindowsShown, PlainWindowsGridFollowsTheWindowsSize) {
  IoEditor& w = open(FormKind::AppDigIn);
  auto* sub = main->findChild<QMdiSubWindow*>("frmAppDigIn");
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ("Digital Input 2", w.widget()->View()->model()->headerData(1, Qt::Vertical).toString().toStdString());
  const double dpi = w.widget()->logicalDpiX();
  // The second size is smaller than the first, so a grid laid out once, or one that only grew,
  // would fail.
  for (const QSize size : {QSize(500, 300), QSize(420, 260)}) {
    sub->resize(size);
    QCoreApplication::processEvents();
    const QRect grid = w.widget()->View()->geometry();
    // The margins are fixed in twips, 140 across and 550 down, and the same conversions are used
    // here so that rounding agrees. At 96 dpi a pixel is 15 twips: 500 pixels are 7500 twips, less
    // 140 leaves 7360, a little over 490 pixels.
    EXPECT_EQ(workbench::grid::TwipsToPixels(workbench::grid::PixelsToTwips(size.width(), dpi) - 140, dpi), grid.width());
    EXPECT_EQ(workbench::grid::TwipsToPixels(workbench::grid::PixelsToTwips(size.height(), dpi) - 550, dpi), grid.height());
  }
}

TEST_F(IoWindowsShown, AlarmWindowTabsTypeListAndEditMenu) {
  // Set before the window opens, since opening fills the grid from the model.
  inst.app()->AlarmerComp(1)->ParamType(3);
  inst.app()->AlarmerComp(1)->CompID(5);
  IoEditor& w = open(FormKind::AppAlarm);
  auto* sub = main->findChild<QMdiSubWindow*>("frmAppAlarm");
  ASSERT_NE(nullptr, sub);
  EXPECT_EQ("Alarms", sub->windowTitle());
  QTabWidget* tabs = w.widget()->Tabs();
  ASSERT_NE(nullptr, tabs);
  EXPECT_EQ((QStringList{tabs->tabText(0), tabs->tabText(1)}), (QStringList{"Alarm Settings", "Alarm Table"}));
  EXPECT_EQ(1, tabs->currentIndex());
  ASSERT_EQ(1u, w.widget()->switches.size());
  EXPECT_EQ("Alarm table enabled", w.widget()->switches[0]->text());
  workbench::grid::GridView* table = w.widget()->View();
  EXPECT_EQ(2, table->model()->rowCount());
  ASSERT_EQ(10, table->model()->columnCount());  // and the row numbers' column
  EXPECT_EQ("Invert Relay", table->model()->headerData(9, Qt::Horizontal).toString());

  QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, centre(table, 1, 2));
  QComboBox* list = w.widget()->View()->List();
  ASSERT_TRUE(list->isVisible());
  EXPECT_EQ(12, list->count());
  EXPECT_EQ("3. Sample results", list->currentText());
  // Here position and number coincide, unlike in the analog outputs' parameter list.
  list->setCurrentIndex(10);  // "10. Any Alarm"
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits Enter through a queued call
  EXPECT_EQ(10, inst.app()->AlarmerComp(1)->ParamType());
  // Choosing another type drops the component picked for the old one: CompID goes from 5 to 0, and
  // the cell beside it then reads "0. Any Alarm".
  EXPECT_EQ(0, inst.app()->AlarmerComp(1)->CompID());
  EXPECT_EQ("0. Any Alarm", table->model()->index(0, 2).data().toString());
  EXPECT_EQ("1", table->model()->headerData(0, Qt::Vertical).toString());
  EXPECT_TRUE(inst.gui.Modified().AppAlarm());

  QTest::mouseClick(table->viewport(), Qt::RightButton, Qt::NoModifier, centre(table, 1, 3));
  EXPECT_EQ((std::vector<std::string>{"frmAppAlarm mnuEdit"}), popups);
  // Acts on row 1, where the clicks went, and the model shows the result at once, with no GetLUI
  // in between.
  w.DeleteLine();
  EXPECT_EQ(0, inst.app()->AlarmerComp(1)->ParamType());
}

// GetApplicationFromForms over the real windows: each writes its switch and its grid back (rows
// closed up, the rest marked unused), and the first refusal of any window is what it returns.
TEST_F(IoWindowsShown, ApplicationWriteBackThroughTheRealWindows) {
  frametest::FakeInstrument frameInstrument;
  frametest::RecordingMessages messages;
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  // Shares the fixture's window collection and GUI state, so the frame's write-back reaches the
  // very windows opened below.
  workbench::MainFrame frame({frameInstrument, *main, commands, messages, inst.gui, *windows, mainForm, files, settings});

  // Each table gets one used row with unused ones above it (rows 3, 2 and 4), so that closing up
  // has something to move.
  inst.app()->VerfComp(3)->ParamType(1);
  inst.app()->AlarmerComp(2)->ParamType(3);
  inst.app()->TX(4)->EventID(2);
  IoEditor& verf = open(FormKind::AppVerf);
  IoEditor& alarms = open(FormKind::AppAlarm);
  open(FormKind::TimedRelays);
  windows->Open(FormKind::AppNorm);
  ASSERT_NE(nullptr, stubs[FormKind::AppNorm]);
  // The status this stub answers with, standing for a refusal; 5 must come back from
  // GetApplicationFromForms.
  stubs[FormKind::AppNorm]->status = 5;
  // Discards calls logged while opening, leaving only those of the write-back.
  log->clear();
  verf.widget()->switches[0]->click();
  alarms.widget()->switches[0]->click();
  EXPECT_FALSE(inst.app()->VerfEnabled());

  // The refusal does not cost the real windows their write-back: the switches and rows checked
  // below are stored although 5 is returned.
  EXPECT_EQ(5, frame.GetApplicationFromForms());
  EXPECT_EQ(std::vector<std::string>{"frmAppDefault.GetLUI"}, *log);
  EXPECT_TRUE(inst.app()->VerfEnabled());
  EXPECT_TRUE(inst.app()->AlarmEnabled());
  EXPECT_EQ(1, inst.app()->VerfComp(1)->ParamType());
  EXPECT_EQ(2, inst.app()->VerfTotalComp());
  // A row is marked unused by CompID -1 in the verification and alarm tables, and by EventID -1 in
  // the timed relays.
  EXPECT_EQ(-1, inst.app()->VerfComp(2)->CompID());
  EXPECT_EQ(3, inst.app()->AlarmerComp(1)->ParamType());
  EXPECT_EQ(-1, inst.app()->AlarmerComp(2)->CompID());
  EXPECT_EQ(2, inst.app()->TX(1)->EventID());
  EXPECT_EQ(-1, inst.app()->TX(2)->EventID());
  // Event 2 moved from row 4 to row 1, so its old row must be cleared too, or the event would
  // stand in the table twice.
  EXPECT_EQ(-1, inst.app()->TX(4)->EventID());
}

}  // namespace
