// The main window with the integration events window (channel 2, a "Turn Integration On" event) and
// the peak table with the GOST terms scrolled to its last columns, for the test under Xvfb. It
// prints "shown" once the windows are up and runs until it is ended.
#include "ChildWindows.h"
#include "FrameTestSupport.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "MethodTableWindows.h"
#include "MethodTablesKit.h"
#include "QtWindowFrames.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>

#include <cstdio>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  methodtest::TablesKit kit(methodtest::kFirmwareWithGost);
  kit.putEvents({1, 2});
  kit.event(2).EventID(18);
  kit.putPeaks({1, 2, 3});
  for (std::int32_t i : {1, 2, 3}) kit.peak(i).GOST7_UA_T2(0.5 * i);
  frametest::FakeCommands commands;
  workbench::MainWindow main(commands);
  frametest::TestRegistry registry(kit.gui, main);
  workbench::method::MethodTableWindows tables({main, *kit.root, kit.gui}, registry.registry);
  registry.registry.Add(tables.Kinds());
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  main.resize(1000, 700);
  main.move(0, 0);
  main.show();
  const auto place = [&windows](FormKind kind, QRect where) -> workbench::method::MethodTableEditor* {
    auto* w = dynamic_cast<workbench::method::MethodTableEditor*>(&windows.Open(kind));
    if (!w) return nullptr;
    if (auto* frame = dynamic_cast<workbench::MdiWindowFrame*>(&w->Frame())) frame->subWindow()->setGeometry(where);
    return w;
  };
  auto* events = place(FormKind::IntEvents, QRect(0, 0, 620, 220));
  auto* peaks = place(FormKind::PkTable, QRect(0, 230, 980, 260));
  if (!events || !peaks) return 1;
  QTimer::singleShot(300, [peaks] {
    QScrollBar* bar = peaks->View()->horizontalScrollBar();
    bar->setValue(bar->maximum());
  });
  QTimer::singleShot(700, [] {
    std::puts("shown");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
