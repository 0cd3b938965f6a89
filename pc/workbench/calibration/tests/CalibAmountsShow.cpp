// The main window with the calibration amounts editor of channel 1 (three levels, so every level
// column and "Level 8 Rw") for the test under Xvfb. It prints "shown" once the window is up and runs
// until it is ended.
#include "CalibGridsKit.h"
#include "CalibrationWindows.h"
#include "ChildWindows.h"
#include "FrameTestSupport.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "QtWindowFrames.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <cstdio>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  calibtest::GridsKit kit(3);
  kit.root->DAppStatus()->SelChan(1);
  kit.putPeaks({1, 2, 3}, 1);
  kit.peak(2, 1).LevelField(2.5);
  frametest::FakeCommands commands;
  workbench::MainWindow main(commands);
  frametest::TestRegistry registry(kit.gui, main);
  workbench::method::MethodTableWindows tables({main, *kit.root, kit.gui}, registry.registry);
  workbench::calibration::AddCalibrationWindows(tables);
  registry.registry.Add(tables.Kinds());
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  main.resize(1000, 500);
  main.move(0, 0);
  main.show();
  auto* w = dynamic_cast<workbench::method::MethodTableEditor*>(&windows.Open(FormKind::UpdateCalLevel));
  if (!w) return 1;
  if (auto* frame = dynamic_cast<workbench::MdiWindowFrame*>(&w->Frame()))
    frame->subWindow()->setGeometry(QRect(0, 0, 980, 260));
  // No sub-window active: the caption reads dark on light, as OCR reads it best.
  QTimer::singleShot(300, [&main] { main.mdiArea()->setActiveSubWindow(nullptr); });
  QTimer::singleShot(700, [] {
    std::puts("shown");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
