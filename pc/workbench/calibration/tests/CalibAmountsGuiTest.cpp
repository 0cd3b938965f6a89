// The calibration amounts editor on Qt, offscreen, in the main window's MDI area: the caption names
// the channel, the real text box drops signs and exponents and commits into the peak record, a
// right press pops up the export menu whose entry copies the grid, and closing writes back. And the
// calibration results grid through the grid core's Qt view.
#include "CalibGridsKit.h"
#include "CalibResultsGrid.h"
#include "CalibrationWindows.h"
#include "ChildWindows.h"
#include "ForwardedCommands.h"
#include "FrameTestSupport.h"
#include "GridLayout.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"
#include "GridView.h"
#include "QtWindowFrames.h"
#include "UserLocale.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// LeakSanitizer looks this function up by its plain C name, hence extern "C". Leaks whose stack
// passes through one of the listed libraries are not reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

using namespace calibtest;
using namespace workbench;
using workbench::method::MethodTableEditor;

namespace {

// The order of the members matters, as they are destroyed in reverse. The application comes first
// so that it exists before any widget, and releaseWindows follows the registry so that its
// destructor runs while registry, tables, window and kit are still alive.
struct CalibAmountsGui : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  frametest::UserLocale locale{"C"};
  // One level gives three columns: number, peak name and Level 1.
  GridsKit kit{1};
  frametest::FakeCommands commands;
  MainWindow window{commands};
  EditorWindow* childForm = nullptr;
  frametest::TestRegistry registry{kit.gui, window};
  method::MethodTableWindows tables{{window, *kit.root, kit.gui}, registry.registry};
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  ChildWindows& windows = registry.windows();

  void SetUp() override {
    calibration::AddCalibrationWindows(tables);
    registry.registry.Add(tables.Kinds());
    // Records the window that was right-clicked, so a test can check it and run a menu command on
    // it.
    registry.registry.SetRightClick([this](EditorWindow& w, int) {
      childForm = &w;
      window.PopupMenu(PopupOf(w.kind(), 0));
    });
    window.resize(1000, 700);
    window.show();
  }
  // Closes the popup even when a failed assertion ended the test early.
  void TearDown() override { window.menu("mnuPopupExport")->hide(); }
  // The reference cast throws if another type of window was opened. Pending events are processed
  // so that the window is laid out before cells are located in it.
  MethodTableEditor& open() {
    auto& w = dynamic_cast<MethodTableEditor&>(windows.Open(FormKind::UpdateCalLevel));
    QCoreApplication::processEvents();
    return w;
  }
  static grid::GridView* table(MethodTableEditor& w) { return w.View(); }
  // Takes grid coordinates, in which row 0 is the heading and column 0 the number; the Qt model
  // has neither. Cell (2, 2) is therefore model index (1, 1), Level 1 of the second peak.
  static QPoint centre(MethodTableEditor& w, int row, int col) {
    return table(w)->visualRect(table(w)->model()->index(row - 1, col - 1)).center();
  }
};

}  // namespace

TEST_F(CalibAmountsGui, TypingCommitsIntoThePeakAndThePopupCopiesTheGrid) {
  kit.putPeaks({1, 2});
  MethodTableEditor& w = open();
  auto* sub = dynamic_cast<MdiWindowFrame&>(w.Frame()).subWindow();
  EXPECT_EQ("Calibration Amounts : Channel 2", sub->windowTitle().toStdString());
  EXPECT_EQ("frmUpdateCalLevel", w.Widget()->objectName().toStdString());
  QTest::mouseClick(table(w)->viewport(), Qt::LeftButton, Qt::NoModifier, centre(w, 2, 2));
  QLineEdit* box = w.View()->TextBox();
  ASSERT_TRUE(box->isVisible());
  // The selected text is replaced by the first key accepted, so the old amount does not remain in
  // front.
  box->selectAll();
  QTest::keyClicks(box, "-1,5e");
  EXPECT_EQ("1,5", box->text().toStdString());
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits Enter through a queued call
  EXPECT_EQ(nullptr, w.View()->TextBox());
  EXPECT_EQ(1.5, kit.peak(2).Level1());
  EXPECT_TRUE(kit.modified());

  // A press alone triggers the right-click handler.
  QTest::mousePress(table(w)->viewport(), Qt::RightButton, Qt::NoModifier, centre(w, 1, 2));
  ASSERT_EQ(&w, childForm);
  window.menu("mnuPopupExport")->hide();
  const ForwardedCommand* copy = FindForwardedCommand("mnuPopupExportCopyToClipboard");
  ASSERT_NE(nullptr, copy);
  copy->call(*childForm);
  // The grid keeps the text as typed, so the clipboard has "1,5" although the record holds 1.5.
  EXPECT_EQ("#\tPeak Name\tLevel 1\t\n1\tP1\t0.25\t\n2\tP2\t1,5\t\n", QGuiApplication::clipboard()->text().toStdString());
}

// No Enter or Tab is sent, so closing is the only thing that can store the 42.
TEST_F(CalibAmountsGui, ClosingWithAnOpenTextBoxStoresItsCell) {
  kit.putPeaks({1});
  MethodTableEditor& w = open();
  QTest::mouseClick(table(w)->viewport(), Qt::LeftButton, Qt::NoModifier, centre(w, 1, 2));
  QLineEdit* box = w.View()->TextBox();
  ASSERT_TRUE(box->isVisible());
  box->selectAll();
  QTest::keyClicks(box, "42");
  dynamic_cast<MdiWindowFrame&>(w.Frame()).subWindow()->close();
  // Several passes also handle events that are queued by the events before them.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(nullptr, windows.Find(FormKind::UpdateCalLevel));
  EXPECT_EQ(42.0, kit.peak(1).Level1());
  EXPECT_FALSE(kit.gui.Show().Get(FormKind::UpdateCalLevel));
}

TEST(CalibResultsGui, HeadingsAboveAndRowNumbersBesideTheLevelColumns) {
  frametest::offscreenQtApp();
  frametest::UserLocale c("C");
  GridsKit kit;
  kit.putPeaks({1});
  CPeakCalibrationRslt& points = *kit.root->DMethCalib()->Channel(2)->Tbl(1);
  // Point 0 becomes level 1 with area 10, and point 1 becomes level 8 with area 20.
  for (std::int32_t i : {0, 1}) {
    points.LevelNr(i, static_cast<std::int16_t>(i == 0 ? 1 : 8));
    points.Area(i, 10.0 * (i + 1));
    points.Amount(i, 0.5);
  }
  points.TotalCalibPoints(2);
  calibration::CalibResultsGrid results(*kit.root);
  calibration::CalibResultsTable table(results);
  grid::GridPresenter core(table);
  // Declared before the view so that the view is destroyed first; otherwise the parent would try
  // to delete a child that lives on the stack.
  QWidget parent;
  grid::GridView view(core, &parent);
  results.FillResultsGrid(1, 2);  // three levels: Rw in column 4
  core.SetLUI();
  grid::GridView* t = &view;
  // Three levels and Rw make four columns; the row number is in the vertical header. Grid column 4
  // is thus model column 3.
  ASSERT_EQ(4, t->model()->columnCount());
  ASSERT_EQ(1, t->model()->rowCount());
  EXPECT_EQ("Level 1 Area (Amount)", t->model()->headerData(0, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ("Level 8 Area (Amount)", t->model()->headerData(3, Qt::Horizontal).toString().toStdString());
  EXPECT_EQ("1", t->model()->headerData(0, Qt::Vertical).toString().toStdString());
  EXPECT_EQ("10.000000 (0.500000)", t->model()->index(0, 0).data().toString().toStdString());
  EXPECT_EQ("20.000000 (0.500000)", t->model()->index(0, 3).data().toString().toStdString());
  // At 96 dpi, 3000 twips are 200 pixels.
  EXPECT_EQ(grid::TwipsToPixels(3000, t->logicalDpiX()), t->columnWidth(1));
  EXPECT_EQ(QHeaderView::Fixed, t->horizontalHeader()->sectionResizeMode(0));
}
