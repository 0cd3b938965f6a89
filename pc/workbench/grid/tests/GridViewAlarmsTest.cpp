// The grid core through its table view on the offscreen platform: a click opens the real editor over
// the cell, keys go through the column's filter, Enter commits and moves on, check cells carry the
// check-state role, a right click on a row number selects the row, and no command's redraw hands
// old text to the leave-cell step.
#include "GridTestTables.h"
#include "OffscreenQtApp.h"
#include "GridView.h"
#include "UserLocale.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

using namespace gridtest;

namespace {

class AlarmGridView : public ::testing::Test {
 protected:
  void SetUp() override {
    frametest::offscreenQtApp();
    table_.fill(3);
    window_ = std::make_unique<QWidget>();
    window_->resize(900, 400);
    view_ = std::make_unique<GridView>(core_, window_.get());
    view_->setGeometry(0, 0, 900, 400);
    core_.Load();
    window_->show();
    QCoreApplication::processEvents();
  }
  void TearDown() override {
    view_.reset();
    window_.reset();
  }
  QPoint centre(int row, int col) const {
    return view_->visualRect(view_->model()->index(row - 1, col - 1)).center();
  }
  void click(Qt::MouseButton button, int row, int col) {
    QTest::mouseClick(view_->viewport(), button, Qt::NoModifier, centre(row, col));
  }

  frametest::UserLocale locale_{"C"};
  AlarmTable table_;
  GridPresenter core_{table_};
  std::unique_ptr<QWidget> window_;
  std::unique_ptr<GridView> view_;
};

}  // namespace

TEST_F(AlarmGridView, ClickTypeAndEnterStoreTheCellAndMoveOn) {
  GridView* grid = view_.get();
  EXPECT_EQ(4, grid->model()->rowCount());  // three alarms and the new row
  EXPECT_EQ("Param Type", grid->model()->headerData(1, Qt::Horizontal).toString());
  EXPECT_EQ("2", grid->model()->headerData(1, Qt::Vertical).toString());
  EXPECT_EQ("", grid->model()->headerData(3, Qt::Vertical).toString());
  EXPECT_EQ(Qt::Checked, grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt());
  EXPECT_EQ(Qt::Unchecked, grid->model()->index(1, 0).data(Qt::CheckStateRole).toInt());
  EXPECT_FALSE(grid->model()->index(0, 3).data(Qt::CheckStateRole).isValid());

  click(Qt::LeftButton, 2, 4);
  QPointer<QLineEdit> box = view_->TextBox();
  ASSERT_TRUE(box && box->isVisible());
  EXPECT_EQ(grid->visualRect(grid->model()->index(1, 3)), box->geometry());
  box->selectAll();
  QTest::keyClicks(box, "4x2");
  EXPECT_EQ("42", box->text());
  QTest::keyClick(box, Qt::Key_Return);
  QCoreApplication::processEvents();
  EXPECT_TRUE(!box || !box->isVisible());
  EXPECT_EQ(42.0, table_.app->AlarmerComp(2)->MinimumValue());
  EXPECT_EQ("42", grid->model()->index(1, 3).data().toString());
  EXPECT_EQ(std::make_pair(2, 5), std::make_pair(core_.Row(), core_.Col()));
  EXPECT_EQ(4, grid->currentIndex().column());

  click(Qt::LeftButton, 3, 3);  // a list opens with the cell's entry selected
  ASSERT_TRUE(view_->List() && view_->List()->isVisible());
  EXPECT_EQ("0. None", view_->List()->currentText());
  view_->List()->setCurrentIndex(2);
  QTest::keyClick(view_->List(), Qt::Key_Tab);
  QCoreApplication::processEvents();
  EXPECT_EQ("2. Ethane", grid->model()->index(2, 2).data().toString());
  EXPECT_EQ(2, table_.app->AlarmerComp(3)->CompID());

  click(Qt::LeftButton, 1, 1);  // a check cell toggles in place
  EXPECT_EQ(Qt::Unchecked, grid->model()->index(0, 0).data(Qt::CheckStateRole).toInt());
}

TEST_F(AlarmGridView, RightClickOnTheRowNumberSelectsTheRowAndPopsUpTheMenu) {
  QHeaderView* numbers = view_->verticalHeader();
  const QPoint at(numbers->width() / 2, numbers->sectionViewportPosition(1) + numbers->sectionSize(1) / 2);
  QTest::mouseClick(numbers->viewport(), Qt::RightButton, Qt::NoModifier, at);
  EXPECT_EQ((std::vector<std::string>{"mnuEdit"}), table_.menus);
  EXPECT_EQ(2, core_.CurrentRow);
  EXPECT_EQ(0, core_.CurrentCol);
  EXPECT_EQ(9, core_.ColSel());
  EXPECT_EQ(nullptr, view_->TextBox());
  // The inserted row pushes the selected row down; the table's report of that is no move of its own.
  core_.InsertLine();
  EXPECT_EQ(std::make_pair(3, 0), std::make_pair(core_.Row(), core_.Col()));
  EXPECT_EQ("", view_->model()->index(1, 3).data().toString().toStdString());
  workbench::grid::QtClipboardPort clipboard;
  core_.CopyToClipboard(clipboard);
  EXPECT_EQ(QString::fromStdString(core_.ClipboardText()), QGuiApplication::clipboard()->text());
}

TEST_F(AlarmGridView, PastedRowKeepsItsRecordWhenTheCellIsLeft) {
  click(Qt::RightButton, 1, 2);
  core_.CopyLine();
  click(Qt::RightButton, 2, 2);
  core_.PasteLine();
  click(Qt::LeftButton, 3, 4);
  QCoreApplication::processEvents();
  EXPECT_EQ(table_.app->AlarmerComp(1)->ParamType(), table_.app->AlarmerComp(2)->ParamType());
  EXPECT_EQ(table_.app->AlarmerComp(1)->CompID(), table_.app->AlarmerComp(2)->CompID());
  EXPECT_EQ("2. Normalized Amounts", view_->model()->index(1, 1).data().toString().toStdString());
}

// A heading wider than its column's design width widens the column: "To Relay" and "Invert" stand over
// narrow check columns, and a header cut at both ends reads as another word. The room a heading needs
// is its text with the style's margins.
TEST_F(AlarmGridView, HeadingsAreShownWhole) {
  GridView* table = view_.get();
  QHeaderView* header = table->horizontalHeader();
  const QFontMetrics metrics(header->font());
  for (int c = 0; c < table->model()->columnCount(); ++c) {
    const QString heading = table->model()->headerData(c, Qt::Horizontal).toString();
    ASSERT_FALSE(heading.isEmpty()) << c;
    EXPECT_LT(metrics.horizontalAdvance(heading), table->columnWidth(c)) << heading.toStdString();
    EXPECT_LE(header->sectionSizeHint(c), table->columnWidth(c)) << heading.toStdString();
  }
}
