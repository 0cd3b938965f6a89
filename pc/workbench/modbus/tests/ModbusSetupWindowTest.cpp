// The Modbus setup window's widgets on the offscreen platform over a real instrument object: the
// two tabs, the list editor placed over a grid cell, the settings read from and written to the
// controls, the warning's clicks, and the frames the firmware hides.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "LineOptionDialog.h"
#include "ModbusSetupWindow.h"
#include "ModbusTableObjects.h"
#include "OffscreenQtApp.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// Drives the setup editor as a user would, with clicks and keys on its widgets, and checks what
// arrives in the instrument object. A test first puts its values into the object behind root_,
// then calls open(), because the controls are filled from the settings when the editor is built.
// Widgets are reached by object name through child(), grid cells through click(). A committed
// table edit and a click on a protocol option show in the object at once; the tests call GetLUI()
// before they check the other settings.
extern "C" const char* __lsan_default_suppressions() {
  // LeakSanitizer reads this string at run time: one pattern per line, each naming a library whose
  // leaks are not reported.
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

// Stands in for the clipboard port the editor needs, so that a test run leaves the desktop's
// clipboard alone.
class NoClipboard : public workbench::grid::ClipboardPort {
 public:
  void Clear() override {}
  void SetText(const std::string&) override {}
};

class ModbusSetupWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    frametest::offscreenQtApp();
    // A high firmware number as the normal case; the older-firmware test overwrites it before
    // open().
    root_->DConfig()->InstrInfo()->MPUFirmware(5.0);
    root_->DMBSettings()->SlaveAddress(1);
    for (std::int32_t i = 1; i <= 1000; ++i) root_->DMBTable()->Reg(i)->SetUnused();
    // The one used row is put at 4 on purpose: after open() the tests find this register in row 1,
    // so the used rows have moved up.
    const auto reg = root_->DMBTable()->Reg(4);
    reg->Enabled(true);
    reg->RegType(2);
    reg->ModbusReg(1000);
    reg->MODBUSDataType(3);
    reg->ParamID(1);
    reg->ParamDataType(1);
  }
  void open() {
    editor_ = std::make_shared<workbench::modbus::ModbusSetupEditor>(
        workbench::modbus::ModbusSetup::Places{*root_, *gui_, messages_, nullptr}, clipboard_,
        [this](workbench::EditorWindow&, const std::string& menu) { popups_.push_back(menu); }, dialogs_);
    editor_->widget()->resize(700, 520);
    editor_->widget()->show();
  }
  // Finds a widget by object name and type. The result is null if no widget matches both, and the
  // settings test relies on that to tell text boxes from option groups.
  template <class T>
  T* child(const char* name) {
    return editor_->widget()->findChild<T*>(QString::fromLatin1(name));
  }
  workbench::grid::GridView* table() { return &editor_->widget()->GridView(); }
  // Row and column count from 1, like the registers and the ModbusSetup column constants, while
  // the model counts from 0. The rectangle is in viewport coordinates, so the click has to go to
  // the viewport and not to the table itself.
  void click(int row, int col, Qt::MouseButton button = Qt::LeftButton) {
    const QRect cell = table()->visualRect(table()->model()->index(row - 1, col - 1));
    QTest::mouseClick(table()->viewport(), button, {}, cell.center());
  }

  ComRef<IInstrument> root_ = createObject<IInstrument>();
  ComRef<CAppStatusGUI> gui_ = createObject<CAppStatusGUI>();
  frametest::RecordingMessages messages_;
  NoClipboard clipboard_;
  workbench::modbus::QtLineDialogPort dialogs_{nullptr};
  std::vector<std::string> popups_;
  // Declared last, so it is released before the objects handed to it in open() and before popups_,
  // which its menu callback fills.
  std::shared_ptr<workbench::modbus::ModbusSetupEditor> editor_;
};

}  // namespace

TEST_F(ModbusSetupWindow, OpensOnTheRegistersWithTheParameterListOverACell) {
  open();
  QTabWidget* tabs = editor_->widget()->Tabs();
  ASSERT_EQ(2, tabs->count());
  EXPECT_EQ("Process Settings", tabs->tabText(0));
  EXPECT_EQ("Registers Setup", tabs->tabText(1));
  EXPECT_EQ(1, tabs->currentIndex());
  EXPECT_EQ("Parameter ID.", table()->model()->headerData(4, Qt::Horizontal).toString());
  EXPECT_EQ("1. Sample Line Setpoint (Float, MB)", table()->model()->index(0, 4).data().toString());
  EXPECT_EQ(Qt::Checked, table()->model()->index(0, 0).data(Qt::CheckStateRole).toInt());

  click(1, workbench::modbus::ModbusSetup::kParam);
  QComboBox* list = editor_->widget()->GridView().List();
  ASSERT_TRUE(list->isVisible());
  // The length of the parameter list depends on the firmware: 377 entries at 5.0 here, 230 at 1.5
  // in the older-firmware test.
  EXPECT_EQ(377, list->count());
  EXPECT_EQ("1. Sample Line Setpoint (Float, MB)", list->currentText());
  const QRect cell = table()->visualRect(table()->model()->index(0, 4));
  EXPECT_EQ(cell.topLeft(), list->geometry().topLeft());
  EXPECT_EQ(cell.width(), list->width());

  // Index 2 is the third entry; with parameter 1 at index 0, it stores parameter 3 below.
  list->setCurrentIndex(2);
  QTest::keyClick(list, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate commits Enter through a queued call
  EXPECT_EQ(nullptr, editor_->widget()->GridView().List());
  EXPECT_EQ(3, root_->DMBTable()->Reg(1)->ParamID());
  EXPECT_TRUE(gui_->Modified().Get(FormKind::ModbusTable));

  // Exactly one menu is expected, so the earlier left click must not have asked for one.
  click(1, workbench::modbus::ModbusSetup::kPeak, Qt::RightButton);
  EXPECT_EQ(std::vector<std::string>{"mnuEdit"}, popups_);
}

TEST_F(ModbusSetupWindow, SettingsComeFromAndGoToTheControls) {
  root_->DConfig()->ModbusSerialDatabits(7);
  // Mode 0 is the RTU mode named in the warning; together with 7 data bits it makes the warning
  // appear on opening.
  root_->DMBSettings()->SerialTransmissionMode(0);
  root_->DMBSettings()->Protocol(1);
  open();
  auto* warning = child<QLabel>("lblSetupWarning");
  ASSERT_NE(nullptr, warning);
  EXPECT_EQ("The combination of 7 data bits and RTU mode is not correct!", warning->text());
  EXPECT_EQ(QColor(Qt::red), warning->palette().color(QPalette::WindowText));
  EXPECT_EQ(QFrame::NoFrame, warning->frameShape());
  EXPECT_TRUE(child<QAbstractButton>("optProtocol1")->isChecked());

  editor_->widget()->Tabs()->setCurrentIndex(0);
  // Choosing the other mode clears the warning at the click itself, before any GetLUI().
  child<QAbstractButton>("optTransMode1")->click();
  EXPECT_EQ("", warning->text());
  child<QAbstractButton>("optProtocol0")->click();
  EXPECT_EQ(0, root_->DMBSettings()->Protocol()) << "at once";

  // 248 is one above 247, the highest slave address Modbus allows. GetLUI() then returns 2 instead
  // of 0, shows one message and keeps the stored address 1, yet the time-out, mode and shift
  // setting are still written. The refused text stays in the box for the user to correct.
  child<QLineEdit>("txtSlaveAddress")->setText("248");
  child<QLineEdit>("txtDCSTimeOut")->setText("90");
  child<QAbstractButton>("optShiftRegisters2")->click();
  EXPECT_EQ(2, editor_->GetLUI());
  EXPECT_EQ(1, root_->DMBSettings()->SlaveAddress());
  EXPECT_EQ(1, root_->DMBSettings()->SerialTransmissionMode());
  EXPECT_EQ(90, root_->DMBSettings()->DCSTimeOut());
  // The third shift option stores -1, not its button number 2.
  EXPECT_EQ(-1, root_->DMBSettings()->ShiftRegisters());
  EXPECT_EQ("248", child<QLineEdit>("txtSlaveAddress")->text());
  ASSERT_EQ(1u, messages_.shown.size());
}

TEST_F(ModbusSetupWindow, OlderFirmwareHidesTheInt32AndShiftFrames) {
  root_->DConfig()->InstrInfo()->MPUFirmware(1.5);
  open();
  // isHidden() is asked rather than isVisible(), because these frames would also count as not
  // visible while the other tab is in front.
  EXPECT_TRUE(child<QGroupBox>("FrameInt32")->isHidden());
  EXPECT_TRUE(child<QGroupBox>("FrameShiftReg")->isHidden());
  editor_->SetLUI();
  EXPECT_TRUE(child<QGroupBox>("FrameInt32")->isHidden()) << "until the window closes";
  // The list exists only while a cell is being edited, so the lambda clicks the cell before it
  // counts the entries.
  EXPECT_EQ(230, [this] {
    click(1, workbench::modbus::ModbusSetup::kParam);
    return editor_->widget()->GridView().List()->count();
  }());
}

TEST_F(ModbusSetupWindow, ClosingCommitsTheOpenEditor) {
  open();
  click(1, workbench::modbus::ModbusSetup::kRegister);
  QLineEdit* text = editor_->widget()->GridView().TextBox();
  ASSERT_TRUE(text->isVisible());
  text->selectAll();
  // The letter is refused by the box and the digits are kept.
  QTest::keyClicks(text, "x4321");
  EXPECT_EQ("4321", text->text());
  // The size must differ from the 700 by 520 set in open(), otherwise no resize would happen and
  // nothing would be committed.
  editor_->widget()->resize(720, 540);
  EXPECT_FALSE(text->isVisible()) << "resizing commits the open editor";
  EXPECT_EQ(4321, root_->DMBTable()->Reg(1)->ModbusReg());
  click(1, workbench::modbus::ModbusSetup::kRegister);
  // The pointer from the first edit is used again: the text box is hidden on commit and reused,
  // whereas List() gives null after its commit.
  text->selectAll();
  QTest::keyClicks(text, "55");
  // No Enter is sent: QueryUnload() itself has to commit the 55 and then allow the close.
  EXPECT_TRUE(editor_->QueryUnload());
  EXPECT_EQ(55, root_->DMBTable()->Reg(1)->ModbusReg());
}

// Every control of the process settings: stored settings with a distinct value each check their own
// option or fill their own box, and a user's change of each goes back into its own setting only.
TEST_F(ModbusSetupWindow, EverySettingShowsAndWritesBackThroughItsControl) {
  // 8 data bits, because the test later chooses mode 0, and that mode with 7 bits is the
  // combination the window warns about.
  root_->DConfig()->ModbusSerialDatabits(8);
  const auto settings = root_->DMBSettings();
  settings->SlaveAddress(17);
  settings->SerialTransmissionMode(1);
  settings->RealTypeConversion(1);
  settings->LongTypeConversion(0);
  settings->ShiftRegisters(-1);
  settings->Protocol(1);
  settings->DCSTimeOut(45);
  open();
  editor_->widget()->Tabs()->setCurrentIndex(0);
  struct Row {
    const char* control;
    std::string shown;  // a box's text, or the option checked ("name" + button)
    std::string edit;   // the text typed, or the option clicked
    // A function and not a value, since the setting is read after GetLUI(), long after the table
    // is built.
    std::function<int()> stored;
    int written;
  };
  const std::vector<Row> rows{
      {"txtSlaveAddress", "17", "203", [&] { return settings->SlaveAddress(); }, 203},
      {"txtDCSTimeOut", "45", "120", [&] { return settings->DCSTimeOut(); }, 120},
      {"optTransMode", "optTransMode1", "optTransMode0", [&] { return settings->SerialTransmissionMode(); }, 0},
      {"optRealType", "optRealType1", "optRealType0", [&] { return settings->RealTypeConversion(); }, 0},
      {"optLongType", "optLongType0", "optLongType1", [&] { return settings->LongTypeConversion(); }, 1},
      {"optShiftRegisters", "optShiftRegisters2", "optShiftRegisters1", [&] { return settings->ShiftRegisters(); }, 1},
      {"optProtocol", "optProtocol1", "optProtocol0", [&] { return settings->Protocol(); }, 0},
  };
  for (const Row& r : rows) {
    // An option group has no text box under its bare name, so a null result leads to the option
    // branch below.
    if (auto* box = child<QLineEdit>(r.control)) {
      EXPECT_EQ(r.shown, box->text().toStdString()) << r.control;
      box->clear();
      QTest::keyClicks(box, QString::fromStdString(r.edit));
      continue;
    }
    // Groups differ in size, so numbers 0 to 2 are all tried and missing buttons skipped. With -1
    // stored for the shift registers, optShiftRegisters2 must be checked and its neighbours not.
    for (int id = 0; id < 3; ++id) {
      const std::string name = r.control + std::to_string(id);
      if (auto* option = child<QAbstractButton>(name.c_str())) {
        EXPECT_EQ(name == r.shown, option->isChecked()) << name;
      }
    }
    auto* option = child<QAbstractButton>(r.edit.c_str());
    ASSERT_NE(nullptr, option) << r.edit;
    option->click();
  }
  // All controls are changed before this single call, so a control that wrote into another's
  // setting would show up in the loop below.
  EXPECT_EQ(0, editor_->GetLUI());
  for (const Row& r : rows) EXPECT_EQ(r.written, r.stored()) << r.control;
}
