// The column-choice dialog offscreen: its caption, its boxes in two columns with OK above Cancel,
// the file's boxes shown when it opens, OK writing the ticked boxes and Cancel writing nothing.
#include "OffscreenQtApp.h"
#include "PeakColumnDialog.h"
#include "TempRoot.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

// Clicks through the real dialog on an offscreen Qt application and judges it by widget positions,
// by the bytes of the choice file and by the selection in memory. The fixture builds the selection
// and the choice on a temporary folder, and the tests open their dialogs on them. In the second
// test order matters: the first dialog's OK writes the file that the next dialog must show and
// then leave unchanged on Cancel.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;
using namespace workbench::printing;

// A file that cannot be opened gives an empty vector, so the size check in the test catches a
// missing file.
std::vector<std::uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct DialogFixture : ::testing::Test {
  // Declared before choice, whose initialiser takes the folder and the selection.
  testsupport::TempRoot tmp;
  PrintSelection selection;
  PeakColumnChoice choice{selection, tmp.dir() + "/"};
  DialogFixture() { frametest::offscreenQtApp(); }
  QPushButton* button(QDialog& d, const char* name) { return d.findChild<QPushButton*>(name); }
};

TEST_F(DialogFixture, LayoutAndCaptions) {
  PeakColumnDialog dialog(choice);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Select integration method printout");
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(dialog.windowFlags() & Qt::WindowMaximizeButtonHint);
  auto* label = dialog.findChild<QLabel*>("Label1");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Select which columns of the peak identification table you want to print");
  for (std::size_t k = 0; k < kPrintColumns; ++k) {
    SCOPED_TRACE(k);
    QCheckBox* box = dialog.findChild<QCheckBox*>(QString("chkIntMeth_%1").arg(k));
    ASSERT_EQ(box, dialog.box(k));
    EXPECT_EQ(box->text().toStdString(), PrintColumnCaptions()[k]);
    EXPECT_FALSE(box->isChecked());
    // Boxes 0 and 16 head the two columns, so neither has a box above it to compare with.
    if (k != 0 && k != 16) {
      // Each box under the one before it, within its column.
      EXPECT_GT(box->y(), dialog.box(k - 1)->y());
      EXPECT_EQ(box->x(), dialog.box(k - 1)->x());
    }
  }
  EXPECT_LT(dialog.box(15)->x(), dialog.box(16)->x());
  EXPECT_EQ(dialog.box(0)->y(), dialog.box(16)->y());
  QPushButton* ok = button(dialog, "OKButton");
  QPushButton* cancel = button(dialog, "CancelButton");
  ASSERT_TRUE(ok && cancel);
  EXPECT_LT(ok->y(), cancel->y());
  EXPECT_GT(ok->x(), dialog.box(0)->x() + dialog.box(0)->width());
  EXPECT_EQ(dialog.box(20)->text(), "Linear coefficient");
}

TEST_F(DialogFixture, OkWritesTheTickedBoxesCancelWritesNothing) {
  {
    PeakColumnDialog dialog(choice);
    dialog.show();
    // A check box reacts on its indicator and label, not on the blank space after them, so the
    // click goes 5 pixels from the left edge rather than to the centre.
    QTest::mouseClick(dialog.box(1), Qt::LeftButton, {}, QPoint(5, dialog.box(1)->height() / 2));
    QTest::mouseClick(dialog.box(2), Qt::LeftButton, {}, QPoint(5, dialog.box(2)->height() / 2));
    QTest::mouseClick(dialog.box(24), Qt::LeftButton, {}, QPoint(5, dialog.box(24)->height() / 2));
    QTest::mouseClick(button(dialog, "OKButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  const std::vector<std::uint8_t> written = readFile(choice.path());
  ASSERT_EQ(written.size(), 56u);
  EXPECT_EQ(written[0], 2);
  // The flag of box k starts at byte 4 + 2k: box 1 at 6, box 2 at 8.
  EXPECT_EQ(written[6], 0xFF);
  EXPECT_EQ(written[8], 0xFF);
  // Box 24 was ticked too, yet its byte 52 stays 0 and the next dialog shows it unticked.
  EXPECT_EQ(written[4 + 2 * 24], 0);
  {
    PeakColumnDialog dialog(choice);
    dialog.show();
    EXPECT_TRUE(dialog.box(1)->isChecked());
    EXPECT_TRUE(dialog.box(2)->isChecked());
    EXPECT_FALSE(dialog.box(24)->isChecked());
    QTest::mouseClick(dialog.box(1), Qt::LeftButton, {}, QPoint(5, dialog.box(1)->height() / 2));
    QTest::mouseClick(button(dialog, "CancelButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
  }
  // Box 1 was unticked before Cancel; neither the file nor the selection in memory may follow it.
  EXPECT_EQ(readFile(choice.path()), written);
  EXPECT_TRUE(selection.ColumnFlags[1]);
}

}  // namespace
