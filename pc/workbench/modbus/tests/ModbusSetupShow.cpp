// The main window with the Modbus setup window for the test under Xvfb: first "Registers Setup"
// with the "Parameter ID." list open over a cell, then, after a line on standard input, "Process
// Settings" with the red warning of 7 data bits in RTU mode, and after another line the paste
// option dialog over the grid, after a block copy of lines 1 to 3 answered in the copy dialog. It
// prints "shown", "settings" and "paste" as each is up, and runs until it is ended.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "LineOptionDialog.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "ModbusSetupWindow.h"
#include "ModbusTableObjects.h"
#include "ModbusWindows.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <iostream>
#include <string>
#include <unistd.h>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

void say(const char* line) {
  std::puts(line);
  std::fflush(stdout);
}

// Runs `act` on the line option dialog once it is up (modal).
void whenDialog(const std::function<void(QWidget*)>& act) {
  QTimer::singleShot(100, [act] {
    if (auto* dialog = dynamic_cast<workbench::modbus::LineOptionDialog*>(QApplication::activeModalWidget())) {
      act(dialog);
    } else {
      whenDialog(act);
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto root = createObject<IInstrument>();
  root->DConfig()->InstrInfo()->MPUFirmware(5.0);
  root->DConfig()->ModbusSerialDatabits(7);
  root->DConfig()->ModbusSerialBaudrate(9600);
  root->DConfig()->ModbusComPort(1);
  root->DConfig()->SamplerMaxStreams(4);
  const auto settings = root->DMBSettings();
  settings->SlaveAddress(12);
  settings->SerialTransmissionMode(0);
  settings->Protocol(0);
  settings->DCSTimeOut(60);
  struct Line {
    std::uint8_t regType;
    std::int32_t address;
    std::uint8_t dataType;
    std::int32_t paramId;
    std::uint8_t paramType, chan;
  };
  const Line lines[] = {{2, 1000, 3, 1, 1, 0}, {2, 1002, 3, 300, 1, 1}, {0, 10, 0, 2, 0, 0},
                        {3, 3000, 3, 2400, 1, 2}, {2, 1004, 1, 9, 2, 0}, {2, 1006, 3, 8013, 0, 0}};
  std::int32_t row = 0;
  for (const Line& l : lines) {
    const auto reg = root->DMBTable()->Reg(++row);
    reg->Enabled(true);
    reg->RegType(l.regType);
    reg->ModbusReg(l.address);
    reg->MODBUSDataType(l.dataType);
    reg->ParamID(l.paramId);
    reg->ParamDataType(l.paramType);
    reg->ParamChan(l.chan);
  }
  for (std::int32_t i = row + 1; i <= 1000; ++i) root->DMBTable()->Reg(i)->SetUnused();

  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  workbench::MainWindow main(commands);
  CAppStatusGUI gui;
  frametest::TestRegistry registry(gui, main);
  workbench::modbus::ModbusWindows modbusWindows({main, *root, gui, messages}, registry.registry);
  registry.registry.Add(modbusWindows.Kinds());
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  main.resize(1000, 700);
  main.move(0, 0);
  main.show();
  auto* editor = dynamic_cast<workbench::modbus::ModbusSetupEditor*>(&windows.Open(FormKind::ModbusTable));
  if (!editor) return 1;
  editor->SetLUI();
  if (auto* sub = main.findChild<QMdiSubWindow*>("frmModbusTable")) sub->showMaximized();
  QTimer::singleShot(300, [editor] {
    workbench::grid::GridView& view = editor->widget()->GridView();
    view.setCurrentIndex(view.model()->index(1, workbench::modbus::ModbusSetup::kParam - 1));
    view.edit(view.currentIndex());
    if (QComboBox* list = view.List()) list->showPopup();
    QTimer::singleShot(500, [] { say("shown"); });
  });
  // A line on standard input turns to the settings tab; the next one copies lines 1 to 3 as a block
  // and opens the paste dialog.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  int stage = 0;
  QObject::connect(&input, &QSocketNotifier::activated, [&input, &stage, editor] {
    std::string line;
    std::getline(std::cin, line);
    if (++stage == 1) {
      if (QComboBox* list = editor->widget()->GridView().List()) list->hidePopup();
      editor->logic().Grid().CommitEdit();
      editor->widget()->Tabs()->setCurrentIndex(0);
      QTimer::singleShot(500, [] { say("settings"); });
      return;
    }
    input.setEnabled(false);
    editor->widget()->Tabs()->setCurrentIndex(1);
    QTimer::singleShot(0, [editor] {
      editor->logic().Grid().MouseDown(workbench::grid::MouseButton::Right, 1, workbench::modbus::ModbusSetup::kPeak);
      whenDialog([](QWidget* copy) {
        copy->findChild<QCheckBox*>("chkMultiLineMode")->click();
        copy->findChild<QLineEdit*>("txtLastLine")->setText("3");
        copy->findChild<QPushButton*>("OKButton")->click();
      });
      editor->CopyLine();
      editor->logic().Grid().MouseDown(workbench::grid::MouseButton::Right, 4, workbench::modbus::ModbusSetup::kPeak);
      whenDialog([](QWidget*) { QTimer::singleShot(500, [] { say("paste"); }); });
      editor->PasteLine();
    });
  });
  return QApplication::exec();
}
