// The main window with the instrument setup window open on channel 2, a DMD channel in a psi
// configuration, for the test under Xvfb. It prints "shown" once the window is up and runs until
// it is ended.
#include "InstrumentSetupWindow.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "MethodWindows.h"
#include "SetupTestKit.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  methodtest::SetupKit kit(armControl, true);
  kit.root->DConfig()->Channel(2)->DetectorType(edsDetector_DMD);
  kit.root->DMethod()->Channel(2)->EgcProgrammed(true);
  frametest::FakeCommands commands;
  workbench::MainWindow main(commands);
  CAppStatusGUI gui;
  frametest::TestRegistry registry(gui, main);
  workbench::method::MethodWindows methods(
      {main, *kit.root, kit.messages, [] { return std::string("Quorvane"); }, [] { return std::string("Kelda GC"); }}, registry.registry);
  registry.registry.Add(methods.Kinds());
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  main.resize(1000, 700);
  main.move(0, 0);
  main.show();
  auto* setup = dynamic_cast<workbench::method::InstrumentSetupEditor*>(&windows.Open(FormKind::InstMethod));
  if (!setup) return 1;
  setup->SetMethodSettings();
  setup->widget()->tabs()->setCurrentIndex(1);
  if (auto* sub = main.findChild<QMdiSubWindow*>("frmMethod")) sub->showMaximized();
  QTimer::singleShot(500, [] {
    std::puts("shown");
    std::fflush(stdout);
  });
  return QApplication::exec();
}
