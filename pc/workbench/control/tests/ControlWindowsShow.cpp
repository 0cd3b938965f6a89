// The main window with the status window (the picture fixture, on the tab given by --tab) and the
// clock window with the PC time ticked, for the test under Xvfb. It prints "shown" once the windows
// are up, then the screen rectangles of the supply label and the day box, and runs until ended.
#include "ClockWindow.h"
#include "ControlWindows.h"
#include "FrameTestSupport.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "StatusWindow.h"
#include "StatusWindowsKit.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

void printRect(const char* name, const QWidget* w) {
  const QPoint at = w->mapToGlobal(QPoint(0, 0));
  std::printf("%s %d %d %d %d\n", name, at.x(), at.y(), w->width(), w->height());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int tab = 0;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--tab") == 0) tab = std::atoi(argv[i + 1]);
  auto root = createObject<IInstrument>();
  controltest::StatusPictureFixture(*root);
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  frametest::FakeDateTimeClock clock;
  clock.now = {2024, 3, 7, 9, 5, 3};
  workbench::MainWindow main(commands);
  CAppStatusGUI gui;
  frametest::TestRegistry registry(gui, main);
  workbench::control::ControlWindows factory(
      {main, *root, messages, clock, [] { return std::string("Kelda GC"); }, nullptr}, registry.registry);
  registry.registry.Add(factory.Kinds());
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  main.resize(1020, 700);
  main.move(0, 0);
  main.show();
  auto* status = dynamic_cast<workbench::control::StatusEditor*>(&windows.Open(FormKind::InstStatus));
  auto* timeWindow = dynamic_cast<workbench::control::ClockEditor*>(&windows.Open(FormKind::DateTime));
  if (!status || !timeWindow) return 1;
  status->SetDeviceStatus(0);
  status->widget()->tabs()->setCurrentIndex(tab);
  timeWindow->widget()->takePCTime()->click();
  // The status window as tall as the area allows, so its page shows whole rather than scrolled.
  if (auto* sub = main.findChild<QMdiSubWindow*>("frmInstrumentStatus")) {
    sub->move(0, 0);
    if (auto* area = sub->mdiArea()) sub->resize(sub->width(), area->viewport()->height());
  }
  if (auto* sub = main.findChild<QMdiSubWindow*>("frmDateTime")) sub->move(676, 0);
  QTimer::singleShot(500, [status, timeWindow] {
    std::puts("shown");
    printRect("supply", status->widget()->label("lblPowerSupply"));
    printRect("day", timeWindow->widget()->box(workbench::control::kDay));
    std::fflush(stdout);
  });
  return QApplication::exec();
}
