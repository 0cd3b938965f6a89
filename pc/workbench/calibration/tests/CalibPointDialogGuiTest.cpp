// "Edit Calibration Data" on the offscreen platform: a typed row stored as one point, a cell still
// being edited stored by closing, and the Shift right press that fills default points only after a
// confirmed answer.
#include "CalibPointDialog.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"
#include "UserLocale.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace pointeditordialogtest {

using workbench::calibration::CalibPointPresenter;
using workbench::calibration::CalibPointDialog;

struct DialogKit {
  QApplication& app = frametest::offscreenQtApp();
  frametest::UserLocale locale{"C"};
  ComRef<IInstrument> root = createObject<IInstrument>();
  frametest::RecordingMessages messages;
  frametest::RecordingInputBox input;
  CChannelCalibration& channel() { return *root->DMethCalib()->Channel(1); }
  CPeakCalibrationRslt& points() { return *channel().Tbl(2); }
};

TEST(CalibPointDialog, TypedRowAndOpenCellStoredOnClosing) {
  DialogKit kit;
  CalibPointPresenter editor(kit.channel(), 2, "Ethane");
  CalibPointDialog d(editor, {kit.messages, kit.input, true, [] { return 0.0; }});
  EXPECT_EQ(d.windowTitle(), "Edit Calibration Data [Ethane]");
  d.show();
  ASSERT_EQ(d.Grid()->rowCount(), 1);  // the empty bottom row
  EXPECT_FALSE(d.Grid()->item(0, 0)->flags() & Qt::ItemIsEditable);
  auto openEditor = [&d](int col) {
    d.Grid()->setCurrentCell(0, col);
    d.Grid()->editItem(d.Grid()->item(0, col));
    QLineEdit* box = nullptr;
    for (QLineEdit* e : d.Grid()->viewport()->findChildren<QLineEdit*>())
      if (e->isVisible()) box = e;
    return box;
  };
  // The level through the cell's editor, confirmed with Enter.
  QLineEdit* level = openEditor(1);
  ASSERT_NE(level, nullptr);
  level->setText("2");
  QTest::keyClick(level, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits on its next turn
  EXPECT_EQ(d.Grid()->rowCount(), 2);  // the typed row got its number, a new empty row follows
  EXPECT_EQ(d.Grid()->item(0, 0)->text(), "1");
  d.Grid()->item(0, 2)->setText("1.5");
  // The area is still in its editor when the dialog closes.
  QLineEdit* area = openEditor(3);
  ASSERT_NE(area, nullptr);
  area->setText("4000");
  d.reject();
  editor.GetLUI();
  EXPECT_EQ(kit.points().TotalCalibPoints(), 1);
  EXPECT_EQ(kit.points().LevelNr(0), 2);
  EXPECT_DOUBLE_EQ(kit.points().Amount(0), 1.5);
  EXPECT_DOUBLE_EQ(kit.points().Area(0), 4000);
}

TEST(CalibPointDialog, ShiftRightPressFillsDefaults) {
  struct Case {
    const char* what;
    Qt::KeyboardModifiers keys;
    bool research;
    std::optional<std::string> answer;
    workbench::MsgAnswer confirm;
    int rows;  // grid rows afterwards
  };
  const std::vector<Case> cases{
      {"shift, 25, OK", Qt::ShiftModifier, true, "25", workbench::MsgAnswer::OK, 26},
      {"shift, 25, Cancel", Qt::ShiftModifier, true, "25", workbench::MsgAnswer::Cancel, 1},
      {"shift, cancelled box", Qt::ShiftModifier, true, std::nullopt, workbench::MsgAnswer::OK, 1},
      {"plain right press", Qt::NoModifier, true, "25", workbench::MsgAnswer::OK, 1},
      {"shift ctrl", Qt::ShiftModifier | Qt::ControlModifier, true, "25", workbench::MsgAnswer::OK, 1},
      {"not research", Qt::ShiftModifier, false, "25", workbench::MsgAnswer::OK, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DialogKit kit;
    kit.input.answers.push_back(c.answer);
    kit.messages.answers.push_back(c.confirm);
    CalibPointPresenter editor(kit.channel(), 2, "Ethane");
    CalibPointDialog d(editor, {kit.messages, kit.input, c.research, [] { return 0.0; }});
    d.show();
    QTest::mouseClick(d.Grid()->viewport(), Qt::RightButton, c.keys, QPoint(5, 5));
    EXPECT_EQ(d.Grid()->rowCount(), c.rows);
    if (c.rows == 26) {
      ASSERT_EQ(kit.input.asked.size(), 1u);
      EXPECT_EQ(kit.input.asked[0].prompt, "Enter number of total calibration points for this peak.");
      EXPECT_EQ(kit.input.asked[0].title, "Fill calib table with defaults");
      EXPECT_EQ(kit.input.asked[0].defaultText, "80");
      EXPECT_EQ(d.Grid()->item(24, 1)->text(), "3");
      EXPECT_EQ(d.Grid()->item(24, 3)->text(), "202500.000000");  // r = 0: the base area itself
      EXPECT_EQ(kit.points().TotalCalibPoints(), 25);
    } else {
      EXPECT_EQ(kit.points().TotalCalibPoints(), 0);
    }
  }
}

TEST(CalibPointDialog, DuringARunATypedCellIsRefusedAndShownAsStored) {
  DialogKit kit;
  kit.points().TotalCalibPoints(1);
  kit.points().LevelNr(0, 1);
  kit.points().Amount(0, 2);
  kit.points().Area(0, 300);
  CalibPointPresenter editor(kit.channel(), 2, "Ethane");
  editor.SetRunning(true);
  CalibPointDialog d(editor, {kit.messages, kit.input, true, [] { return 0.0; }});
  d.Grid()->item(0, 1)->setText("5");
  EXPECT_EQ(d.Grid()->item(0, 1)->text(), "1");
  EXPECT_EQ(kit.points().LevelNr(0), 1);
}

}  // namespace pointeditordialogtest
