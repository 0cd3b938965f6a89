// The two method table windows on Qt, offscreen, in the main window's MDI area: a right press in
// the number column pops up the Edit menu whose commands reach the pressed row; the real text box
// filters keys and commits into the record; the caption names the channel; closing writes back.
#include "ChildWindows.h"
#include "ForwardedCommands.h"
#include "FrameTestSupport.h"
#include "MainWindow.h"
#include "MethodTableWindows.h"
#include "MethodTablesKit.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"
#include "QtWindowFrames.h"
#include "UserLocale.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

using namespace methodtest;
using namespace workbench;
using namespace workbench::method;

namespace {

struct MethodTablesGui : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  frametest::UserLocale locale{"C"};
  TablesKit kit{kFirmwareWithGost};
  frametest::FakeCommands commands;
  MainWindow window{commands};
  EditorWindow* childForm = nullptr;
  frametest::TestRegistry registry{kit.gui, window};
  MethodTableWindows tables{{window, *kit.root, kit.gui}, registry.registry};
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  ChildWindows& windows = registry.windows();

  void SetUp() override {
    registry.registry.Add(tables.Kinds());
    // As the main window's editor commands do it: ChildForm, then the window kind's popup.
    registry.registry.SetRightClick([this](EditorWindow& w, int) {
      childForm = &w;
      window.PopupMenu(PopupOf(w.kind(), 0));
    });
    window.resize(1000, 700);
    window.show();
  }
  void TearDown() override { window.menu("mnuEdit")->hide(); }
  MethodTableEditor& open(FormKind kind) {
    auto& w = static_cast<MethodTableEditor&>(windows.Open(kind));
    QCoreApplication::processEvents();
    return w;
  }
  static grid::GridView* table(MethodTableEditor& w) { return w.View(); }
  static QPoint centre(MethodTableEditor& w, int row, int col) {
    return table(w)->visualRect(table(w)->model()->index(row - 1, col - 1)).center();
  }
  void runEditCommand(const char* control) {
    const ForwardedCommand* command = FindForwardedCommand(control);
    ASSERT_NE(nullptr, command);
    ASSERT_NE(nullptr, childForm);
    command->call(*childForm);
  }
};

}  // namespace

TEST_F(MethodTablesGui, ARightPressInTheNumberColumnPopsUpTheEditMenuForThatRow) {
  kit.putPeaks({1, 2});
  MethodTableEditor& w = open(FormKind::PkTable);
  QHeaderView* numbers = table(w)->verticalHeader();
  const QPoint row2(numbers->width() / 2, numbers->sectionViewportPosition(1) + numbers->sectionSize(1) / 2);
  QTest::mousePress(numbers->viewport(), Qt::RightButton, Qt::NoModifier, row2);
  QMenu* edit = window.menu("mnuEdit");
  ASSERT_NE(nullptr, edit);
  EXPECT_TRUE(edit->isVisible());
  EXPECT_EQ(&w, childForm);
  std::vector<std::string> items;
  for (QAction* a : edit->actions())
    if (!a->isSeparator()) items.push_back(a->text().remove('&').toStdString());
  EXPECT_EQ((std::vector<std::string>{"Copy Line", "Paste Line", "Insert Line", "Delete Line", "Fill Down",
                                      "Copy to Clipboard"}),
            items);
  edit->hide();
  runEditCommand("mnuEditInsertLine");
  EXPECT_EQ(4, table(w)->model()->rowCount());
  EXPECT_EQ("P1", table(w)->model()->index(0, 1).data().toString().toStdString());
  EXPECT_EQ("", table(w)->model()->index(1, 1).data().toString().toStdString());
  EXPECT_EQ("3", table(w)->model()->headerData(2, Qt::Vertical).toString().toStdString());
}

TEST_F(MethodTablesGui, TheTextBoxFiltersKeysAndCommitsIntoTheRecord) {
  kit.putEvents({1});
  MethodTableEditor& w = open(FormKind::IntEvents);
  auto* sub = dynamic_cast<MdiWindowFrame&>(w.Frame()).subWindow();
  EXPECT_EQ("Integration Events: Channel 2", sub->windowTitle().toStdString());
  QTest::mouseClick(table(w)->viewport(), Qt::LeftButton, Qt::NoModifier, centre(w, 1, 3));
  QLineEdit* box = w.View()->TextBox();
  ASSERT_TRUE(box->isVisible());
  box->selectAll();
  QTest::keyClicks(box, "-1,5x");
  EXPECT_EQ("1,5", box->text().toStdString());
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits Enter through a queued call
  EXPECT_EQ(nullptr, w.View()->TextBox());
  EXPECT_FLOAT_EQ(1.5f, kit.event(1).StartTime());
  EXPECT_TRUE(kit.gui.Modified().Get(FormKind::IntEvents));

  // The clipboard text of the Edit menu's last command: the cell keeps the text as typed until the
  // next fill.
  QTest::mousePress(table(w)->viewport(), Qt::RightButton, Qt::NoModifier, centre(w, 1, 2));
  window.menu("mnuEdit")->hide();
  runEditCommand("mnuEditCopyToClipboard");
  EXPECT_EQ(
      "#\tActive\tEvent ID\tStart Time\tValue\t\n"
      "1\t\t13. Turn Integration On\t1,5\t0.5\t\n",
      QGuiApplication::clipboard()->text().toStdString());

  // Closing writes the grid back: a gap-free table, the open flag cleared.
  kit.event(1).EventID(0);
  sub->close();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(nullptr, windows.Find(FormKind::IntEvents));
  EXPECT_EQ(13, kit.event(1).EventID());
  EXPECT_FALSE(kit.gui.Show().Get(FormKind::IntEvents));
}

TEST_F(MethodTablesGui, ThePeakTableWithGostFirmwareHasThirtyFiveColumns) {
  kit.putPeaks({1});
  MethodTableEditor& w = open(FormKind::PkTable);
  EXPECT_EQ(34, table(w)->model()->columnCount());
  EXPECT_EQ("GOST-R7 T2:A%", table(w)->model()->headerData(30, Qt::Horizontal).toString().toStdString());
  auto* sub = dynamic_cast<MdiWindowFrame&>(w.Frame()).subWindow();
  EXPECT_EQ("Peak Identification / Calibration: Channel 2", sub->windowTitle().toStdString());
}
