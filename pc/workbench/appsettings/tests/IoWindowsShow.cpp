// The main window with the analog outputs window of an instrument with five outputs on firmware 2.00
// build 01, for the test under Xvfb: with --popup the right-click menu over a cell, otherwise the
// Parameter list open over the second row's cell. With --alarms first, the alarm window of three
// alarms instead, with the Param Type list or (--alarms --popup) the Edit menu over the second row.
// With --lcd, the LCD table window on its "Main" tab, the display simulation showing two resident and
// two scrolling rows. It prints "shown" once the window is up and runs until it is ended.
#include "FrameTestSupport.h"
#include "IoTestKit.h"
#include "IoWindows.h"
#include "LcdEditor.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <cstring>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

// Five outputs: two normalised amounts, a calorific result, a sample result and one unused.
void fiveOutputs(iotest::Instrument& inst) {
  inst.firmware(iotest::kExtensions);
  inst.config()->Max420mASignals(5);
  const auto app = inst.app();
  app->MetTotalComps(3);
  const char* names[] = {"Methane", "Ethane", "Propane"};
  for (std::int32_t i = 1; i <= 3; ++i) {
    app->NormComp(i)->PkName(names[i - 1]);
    app->NormComp(i)->Channel(1);
  }
  struct Row {
    std::uint8_t type;
    std::int16_t comp;
    double low, high;
    float y1, y2, startup;
    std::int16_t updateOn;
  };
  const Row rows[] = {{2, 1, 70, 100, 0, 100, 0, 1}, {2, 2, 0, 15, 0, 100, 0, 1}, {6, 5, 30, 45, 0, 100, 50, 1},
                      {3, 1, 0, 1, 0, 100, 0, 2},    {0, 0, 0, 0, 0, 0, 0, 0}};
  for (std::int32_t r = 1; r <= 5; ++r) {
    const Row& row = rows[r - 1];
    const auto rec = app->IOComp(r);
    rec->ParamType(row.type);
    rec->CompID(row.comp);
    rec->LowConc(row.low);
    rec->HighConc(row.high);
    rec->LowSignal(row.y1);
    rec->HighSignal(row.y2);
    rec->StartupSignal(row.startup);
    rec->OutOnSampleType(row.updateOn);
  }
}

// Three alarms with their check cells, relays at I/O numbers 9 to 12.
void threeAlarms(iotest::Instrument& inst) {
  inst.firmware(iotest::kExtensions);
  inst.layout({1, {14}, {0}, 1, 8, 4, 2, 0, 0, 0});
  const auto app = inst.app();
  app->MetTotalComps(1);
  app->NormComp(1)->PkName("Methane");
  app->NormComp(1)->Channel(1);
  const auto first = app->AlarmerComp(1);
  first->Enabled(true);
  first->ParamType(2);
  first->CompID(1);
  first->MinimumValue(70);
  first->MaximumValue(100);
  first->OutOnSampleType(1);
  first->ToRelay(true);
  first->RelayNr(9);
  const auto second = app->AlarmerComp(2);
  second->Enabled(true);
  second->ParamType(8);
  second->CompID(2);
  second->MaximumValue(45);
  second->OutOnAllSampleTypes(true);
  second->InvertAlarm(true);
  const auto third = app->AlarmerComp(3);
  third->ParamType(10);
  third->ToRelay(true);
  third->RelayNr(10);
  third->InvertRelay(true);
}

// Two resident rows over two scrolling ones, on firmware without the LCD index.
void fourDisplayRows(iotest::Instrument& inst) {
  inst.firmware(3.0);
  const auto app = inst.app();
  app->SetUnusedLUI(1);
  app->LUIContrast(60);
  app->LUIBackLight(80);
  app->LUIIntervalTime(5);
  const std::pair<std::int32_t, bool> rows[] = {{102, false}, {103, false}, {104, true}, {105, true}};
  for (std::int32_t r = 1; r <= 4; ++r) {
    const auto rec = app->LUI(r);
    rec->Enabled(true);
    rec->ParamID(rows[r - 1].first);
    rec->Scrollable(rows[r - 1].second);
  }
}

int showLcd(int argc, char** argv) {
  QApplication app(argc, argv);
  iotest::Instrument inst;
  fourDisplayRows(inst);
  frametest::FakeCommands commands;
  workbench::MainWindow main(commands);
  workbench::grid::QtClipboardPort clipboard;
  frametest::TestRegistry registry(inst.gui, main);
  workbench::appsettings::IoWindows factory({main, *inst.root, inst.gui, inst.io, clipboard, nullptr}, registry.registry);
  registry.registry.Add(factory.Kinds());
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  main.resize(1260, 560);
  main.move(0, 0);
  main.show();
  auto* window = dynamic_cast<workbench::appsettings::LcdEditor*>(&windows.Open(FormKind::AppLUI));
  if (!window) return 1;
  if (auto* sub = main.findChild<QMdiSubWindow*>("frmAppLUI")) {
    sub->move(0, 0);
    sub->resize(900, 330);
  }
  window->widget()->Tabs()->setCurrentIndex(0);
  // The first step comes 500 ms after the window opened.
  QTimer::singleShot(900, [] {
    std::puts("shown");
    std::fflush(stdout);
  });
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--lcd") == 0) return showLcd(argc, argv);
  QApplication app(argc, argv);
  const bool alarms = argc > 1 && std::strcmp(argv[1], "--alarms") == 0;
  const int option = alarms ? 2 : 1;
  const bool popup = argc > option && std::strcmp(argv[option], "--popup") == 0;
  const FormKind kind = alarms ? FormKind::AppAlarm : FormKind::AppIO;
  iotest::Instrument inst;
  if (alarms) threeAlarms(inst);
  else fiveOutputs(inst);
  frametest::FakeCommands commands;
  workbench::MainWindow main(commands);
  workbench::grid::QtClipboardPort clipboard;
  frametest::TestRegistry registry(inst.gui, main);
  workbench::appsettings::IoWindows factory({main, *inst.root, inst.gui, inst.io, clipboard,
                                  [&main](workbench::EditorWindow&, const std::string& menu) { main.PopupMenu(menu); }}, registry.registry);
  registry.registry.Add(factory.Kinds());
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  main.resize(1260, 560);
  main.move(0, 0);
  main.show();
  auto* window = dynamic_cast<workbench::appsettings::IoEditor*>(&windows.Open(kind));
  if (!window) return 1;
  window->SetLUI();
  if (auto* sub = main.findChild<QMdiSubWindow*>(alarms ? "frmAppAlarm" : "frmAppIO")) sub->move(0, 0);
  QTimer::singleShot(500, [window, popup] {
    workbench::grid::GridView* table = window->widget()->View();
    const QRect cell = table->visualRect(table->model()->index(1, 1));
    if (popup) {
      // Where a user's right click would be: the menu pops up at the pointer.
      QCursor::setPos(table->viewport()->mapToGlobal(cell.center()));
      window->Grid().MouseDown(workbench::grid::MouseButton::Right, 2, 2);
    } else {
      table->setCurrentIndex(table->model()->index(1, 1));
      table->edit(table->currentIndex());
      if (QComboBox* list = table->List()) list->showPopup();
    }
    QTimer::singleShot(300, [] {
      std::puts("shown");
      std::fflush(stdout);
    });
  });
  return QApplication::exec();
}
