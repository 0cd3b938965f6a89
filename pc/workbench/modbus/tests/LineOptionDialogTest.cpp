// The line option dialogs on the offscreen platform, each shown by the Modbus setup window's own
// line operation as the Edit menu calls it: the captions and boxes, the exclusive mode boxes, the
// hidden end address after a block copy, Enter and Escape that press nothing, the close box, and the
// grid lines that the choice changes.
#include "FrameTestSupport.h"
#include "HelpTopics.h"
#include "IInstrument.h"
#include "LineOptionDialog.h"
#include "MainWindow.h"
#include "ModbusSetupWindow.h"
#include "ModbusTableObjects.h"
#include "ModbusWindows.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace linedialogs {

// Drops what the grid copies, so a test run leaves the system clipboard alone.
class Clipboard : public workbench::grid::ClipboardPort {
 public:
  void Clear() override {}
  void SetText(const std::string&) override {}
};

// Looks a widget up by object name and type and returns null when there is none. The tests also
// use that null to prove that a dialog lacks a box, as with txtStartAddress in the copy dialog.
template <class T>
T* child(QWidget* dialog, const char* name) {
  return dialog->findChild<T*>(QString::fromLatin1(name));
}

// Taking QAbstractButton lets one helper serve both the push buttons and the check boxes. A failed
// ASSERT leaves just this helper, so the calling handler goes on.
void click(QWidget* dialog, const char* name) {
  auto* button = child<QAbstractButton>(dialog, name);
  ASSERT_NE(nullptr, button) << name;
  // A check box takes clicks only over its indicator and label. The point 6 pixels from the left
  // edge hits the indicator, while the centre of a wide box could miss both.
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

void type(QWidget* dialog, const char* name, const char* text) {
  auto* box = child<QLineEdit>(dialog, name);
  ASSERT_NE(nullptr, box) << name;
  // Selecting the proposed text first makes the typed keys replace it. Without this, typing 1 into
  // a box that holds 2 would leave two digits.
  box->selectAll();
  QTest::keyClicks(box, QString::fromLatin1(text));
}

// Neither button is the default or the cancel button: Enter in a box and Escape close nothing.
void enterAndEscapePressNothing(QWidget* dialog, const char* box) {
  for (const char* name : {"OKButton", "CancelButton"}) {
    // Qt makes push buttons in a dialog auto-default unless told otherwise, and Enter would then
    // press one of them.
    auto* b = child<QPushButton>(dialog, name);
    ASSERT_NE(nullptr, b) << name;
    EXPECT_FALSE(b->isDefault()) << name;
    EXPECT_FALSE(b->autoDefault()) << name;
  }
  // The keys go to the box first, then to the dialog itself, whose standard handling of Escape is
  // to reject and hide. Call this while the dialog is still open, before OK or close.
  QTest::keyClick(child<QLineEdit>(dialog, box), Qt::Key_Return);
  QTest::keyClick(dialog, Qt::Key_Enter);
  QTest::keyClick(dialog, Qt::Key_Escape);
  EXPECT_TRUE(dialog->isVisible());
}

// Sizes are in twips, 1440 to the inch. At 96 dpi the width 5415 gives 361 pixels and a height of
// 3330 gives 222. The checks are lower bounds, so a larger dialog passes as long as its minimum
// and maximum size agree.
void fixedAtLeast(QWidget* dialog, int heightTwips) {
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "a fixed dialog";
  EXPECT_GE(dialog->width(), 5415 * dialog->logicalDpiX() / 1440);
  EXPECT_GE(dialog->height(), heightTwips * dialog->logicalDpiX() / 1440);
}

// Gives each test a shown setup window over three used registers and real Qt dialogs. A test
// right-clicks a line, arms a handler for the next dialog, then calls the line operation on the
// editor.
class LineDialogsWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    // The application object must exist before the editor below creates its widgets.
    frametest::offscreenQtApp();
    root_->DConfig()->InstrInfo()->MPUFirmware(5.0);
    root_->DMBSettings()->SlaveAddress(1);
    root_->DMBSettings()->Protocol(0);
    for (std::int32_t i = 1; i <= 1000; ++i) root_->DMBTable()->Reg(i)->SetUnused();
    for (std::int32_t i = 1; i <= 3; ++i) {
      const auto reg = root_->DMBTable()->Reg(i);
      reg->Enabled(true);
      reg->RegType(2);
      reg->ModbusReg(1000 + 2 * i);
      reg->MODBUSDataType(3);
      reg->ParamID(1);
      reg->ParamDataType(1);
      reg->PeakNr(static_cast<std::int16_t>(i));
    }
    editor_ = std::make_shared<workbench::modbus::ModbusSetupEditor>(
        workbench::modbus::ModbusSetup::Places{*root_, *gui_, messages_, nullptr}, clipboard_,
        [](workbench::EditorWindow&, const std::string&) {}, dialogs_);
    editor_->widget()->resize(700, 520);
    // The window has to be shown and large enough for the cells to have positions that a mouse
    // click can hit.
    editor_->widget()->show();
  }
  workbench::grid::GridView* table() { return &editor_->widget()->GridView(); }
  // Lines and the kPeak column count from 1, the model from 0, hence both subtractions. The click
  // chooses the line that the next operation proposes in its dialog. It goes to the viewport
  // because visualRect answers in viewport coordinates.
  void rightClick(int line) {
    const QRect cell = table()->visualRect(table()->model()->index(line - 1, workbench::modbus::ModbusSetup::kPeak - 1));
    QTest::mouseClick(table()->viewport(), Qt::RightButton, {}, cell.center());
  }
  // Reads the register itself, so a test can tell that a change reached the configuration and not
  // just the grid.
  std::int32_t address(int line) { return root_->DMBTable()->Reg(line)->ModbusReg(); }

  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<CAppStatusGUI> gui_ = createObject<CAppStatusGUI>();
  frametest::RecordingMessages messages_;
  Clipboard clipboard_;
  workbench::modbus::QtLineDialogPort dialogs_{nullptr};
  // Declared last so that it is destroyed first: the editor is built on the root, the messages,
  // the clipboard and the dialog port above.
  std::shared_ptr<workbench::modbus::ModbusSetupEditor> editor_;
};

}  // namespace linedialogs

using linedialogs::LineDialogsWindow;
using workbench::modbus::LineOptionDialog;

TEST_F(LineDialogsWindow, CopyDialogCopiesABlock) {
  rightClick(2);
  bool shown = false;
  // The handler is set before CopyLine because the dialog runs inside that call. The flag shows
  // afterwards that the handler ran, since its checks would otherwise be skipped without a
  // failure.
  frametest::whenModal<LineOptionDialog>([&shown](LineOptionDialog* d) {
    shown = true;
    EXPECT_EQ("dlgModbusCopy", d->objectName());
    EXPECT_EQ("Modbus Copy Option", d->windowTitle());
    linedialogs::fixedAtLeast(d, 3330);
    auto* single = linedialogs::child<QCheckBox>(d, "chkSingleLineMode");
    auto* multi = linedialogs::child<QCheckBox>(d, "chkMultiLineMode");
    ASSERT_TRUE(single && multi);
    EXPECT_EQ("Copy Single Line", single->text());
    EXPECT_EQ("Copy Block of Lines", multi->text());
    EXPECT_TRUE(single->isChecked());
    EXPECT_FALSE(multi->isChecked());
    EXPECT_EQ("2", linedialogs::child<QLabel>(d, "lblSingleLine")->text());
    EXPECT_EQ("2", linedialogs::child<QLineEdit>(d, "txtStartLine")->text());
    EXPECT_EQ("2", linedialogs::child<QLineEdit>(d, "txtLastLine")->text());
    EXPECT_EQ(nullptr, linedialogs::child<QLineEdit>(d, "txtStartAddress"));
    linedialogs::enterAndEscapePressNothing(d, "txtLastLine");
    linedialogs::click(d, "chkMultiLineMode");
    EXPECT_FALSE(single->isChecked()) << "checking the block box clears the other";
    EXPECT_TRUE(multi->isChecked());
    linedialogs::type(d, "txtStartLine", "1");
    linedialogs::type(d, "txtLastLine", "3");
    linedialogs::click(d, "OKButton");
  });
  editor_->CopyLine();
  ASSERT_TRUE(shown);

  // The paste after it appends the three lines.
  rightClick(1);
  frametest::whenModal<LineOptionDialog>([](LineOptionDialog* d) {
    linedialogs::click(d, "chkMultiLineMode");
    linedialogs::type(d, "txtStartAddress", "2000");
    linedialogs::click(d, "OKButton");
  });
  editor_->PasteLine();
  EXPECT_EQ(7, table()->model()->rowCount()) << "six lines and the empty one";
  EXPECT_EQ("2004", table()->model()->index(5, workbench::modbus::ModbusSetup::kRegister - 1).data().toString());
  EXPECT_EQ(2004, address(6));
}

TEST_F(LineDialogsWindow, PasteDialogAfterABlockCopy) {
  rightClick(1);
  frametest::whenModal<LineOptionDialog>([](LineOptionDialog* d) {
    linedialogs::click(d, "chkMultiLineMode");
    linedialogs::type(d, "txtLastLine", "2");
    linedialogs::click(d, "OKButton");
  });
  editor_->CopyLine();

  rightClick(3);
  bool shown = false;
  frametest::whenModal<LineOptionDialog>([&shown](LineOptionDialog* d) {
    shown = true;
    EXPECT_EQ("Modbus Paste Option", d->windowTitle());
    linedialogs::fixedAtLeast(d, 5025);
    EXPECT_EQ("Paste to Single Line", linedialogs::child<QCheckBox>(d, "chkSingleLineMode")->text());
    EXPECT_EQ("Paste to Block of Lines", linedialogs::child<QCheckBox>(d, "chkMultiLineMode")->text());
    EXPECT_EQ("3", linedialogs::child<QLabel>(d, "lblSingleLine")->text());
    EXPECT_EQ("1004", linedialogs::child<QLineEdit>(d, "txtStartAddress")->text()) << "line 1's address and width";
    EXPECT_FALSE(linedialogs::child<QLineEdit>(d, "txtLastAddress")->isVisible()) << "a block fixes the count";
    EXPECT_FALSE(linedialogs::child<QLabel>(d, "lblEndRegAddress")->isVisible());
    EXPECT_EQ("1", linedialogs::child<QLineEdit>(d, "txtStartPeak")->text());
    EXPECT_EQ(nullptr, linedialogs::child<QLineEdit>(d, "txtStartLine"));
    linedialogs::enterAndEscapePressNothing(d, "txtStartAddress");
    linedialogs::click(d, "chkMultiLineMode");
    EXPECT_FALSE(linedialogs::child<QCheckBox>(d, "chkSingleLineMode")->isChecked());
    linedialogs::type(d, "txtStartAddress", "3000");
    linedialogs::click(d, "chkIncreasePeak");
    linedialogs::type(d, "txtStartPeak", "7");
    linedialogs::click(d, "OKButton");
  });
  editor_->PasteLine();
  ASSERT_TRUE(shown);
  EXPECT_EQ(6, table()->model()->rowCount());
  EXPECT_EQ(3000, address(4));
  EXPECT_EQ(3002, address(5));
  EXPECT_EQ("8", table()->model()->index(4, workbench::modbus::ModbusSetup::kPeak - 1).data().toString());
}

TEST_F(LineDialogsWindow, DeleteDialogClosedByItsBoxDeletesNothing) {
  rightClick(2);
  frametest::whenModal<LineOptionDialog>([](LineOptionDialog* d) {
    EXPECT_EQ("Modbus Delete Option", d->windowTitle());
    linedialogs::fixedAtLeast(d, 3330);
    EXPECT_EQ("Delete Single Line", linedialogs::child<QCheckBox>(d, "chkSingleLineMode")->text());
    EXPECT_EQ("Delete Block of Lines", linedialogs::child<QCheckBox>(d, "chkMultiLineMode")->text());
    linedialogs::enterAndEscapePressNothing(d, "txtStartLine");
    // Closing without OK must count as a cancel, so all four rows are still there after
    // DeleteLine.
    d->close();
  });
  editor_->DeleteLine();
  EXPECT_EQ(4, table()->model()->rowCount());

  rightClick(2);
  frametest::whenModal<LineOptionDialog>([](LineOptionDialog* d) {
    // Clearing the single-line box checks nothing: the line boxes then say what goes.
    linedialogs::click(d, "chkSingleLineMode");
    EXPECT_FALSE(linedialogs::child<QCheckBox>(d, "chkMultiLineMode")->isChecked());
    linedialogs::type(d, "txtLastLine", "3");
    linedialogs::click(d, "OKButton");
  });
  editor_->DeleteLine();
  EXPECT_EQ(2, table()->model()->rowCount());
  EXPECT_EQ("1002", table()->model()->index(0, workbench::modbus::ModbusSetup::kRegister - 1).data().toString());
}

// In the workbench each dialog is owned by the main window and takes its help topic as it loads.
TEST(LineDialogsInTheWorkbench, OwnedByTheMainWindowWithTheirHelpTopic) {
  frametest::offscreenQtApp();
  frametest::FakeCommands commands;
  workbench::MainWindow main(commands);
  main.SetHelp("help/", 149);
  const auto root = createObject<IInstrument>();
  root->DConfig()->InstrInfo()->MPUFirmware(5.0);
  for (std::int32_t i = 1; i <= 1000; ++i) root->DMBTable()->Reg(i)->SetUnused();
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  frametest::TestRegistry registry(gui, main);
  workbench::modbus::ModbusWindows windows({main, *root, gui, messages}, registry.registry);
  // The kinds must be in the registry before MakeFromRow can build the Modbus table window from
  // it.
  registry.registry.Add(windows.Kinds());
  const auto window = frametest::MakeFromRow(registry.registry, FormKind::ModbusTable);
  auto* editor = dynamic_cast<workbench::modbus::ModbusSetupEditor*>(window.get());
  ASSERT_NE(nullptr, editor);
  // The right press goes straight to the grid logic at row 1, with no need for a cell position on
  // screen.
  editor->logic().Grid().MouseDown(workbench::grid::MouseButton::Right, 1, workbench::modbus::ModbusSetup::kPeak);
  // Starting from 149 makes sure that the 265 seen in the handler was set by the dialog as it
  // loaded.
  workbench::SetCurrentHelpContext(149);
  bool shown = false;
  frametest::whenModal<LineOptionDialog>([&](LineOptionDialog* d) {
    shown = true;
    EXPECT_EQ(&main, d->parentWidget());
    EXPECT_EQ(265, workbench::CurrentHelpContext());
    EXPECT_EQ(265, main.helpContext());
    EXPECT_EQ("help/", main.helpFile());
    linedialogs::click(d, "CancelButton");
  });
  window->DeleteLine();
  EXPECT_TRUE(shown);
  EXPECT_EQ(2, editor->logic().Grid().Rows());
}
