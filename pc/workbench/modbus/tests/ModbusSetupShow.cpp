// The main window with the Modbus setup window for the test under Xvfb: first "Registers Setup"
// with the "Parameter ID." list open over a cell, then, after a line on standard input, "Process
// Settings" with the red warning of 7 data bits in RTU mode. It prints "shown" and "settings" as
// each is up, and runs until it is ended.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "MainWindow.h"
#include "ModbusSetupWindow.h"
#include "ModbusTableObjects.h"
#include "ModbusWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiSubWindow>
#include <QSocketNotifier>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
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
  modbus::ModbusWindows modbusWindows({main, *root, gui, messages, nullptr}, nullptr);
  workbench::ChildWindows windows(gui, modbusWindows.windowFactory());
  modbusWindows.setRegistry(&windows);
  main.resize(1000, 700);
  main.move(0, 0);
  main.show();
  auto* editor = dynamic_cast<modbus::ModbusSetupEditor*>(&windows.Open(FormKind::ModbusTable));
  if (!editor) return 1;
  editor->SetLUI();
  if (auto* sub = main.findChild<QMdiSubWindow*>("frmModbusTable")) sub->showMaximized();
  QTimer::singleShot(300, [editor] {
    editor->logic().Grid().MouseDown(grid::MouseButton::Left, 2, modbus::ModbusSetup::kParam);
    editor->widget()->GridView().List()->showPopup();
    QTimer::singleShot(500, [] { say("shown"); });
  });
  // A line on standard input turns to the settings tab.
  QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&input, editor] {
    std::string line;
    std::getline(std::cin, line);
    input.setEnabled(false);
    editor->widget()->GridView().List()->hidePopup();
    editor->logic().Grid().CommitEdit();
    editor->widget()->Tabs()->setCurrentIndex(0);
    QTimer::singleShot(500, [] { say("settings"); });
  });
  return QApplication::exec();
}
