// The main window in control mode with the instrument in the state given on the command line
// (default 10, cleaning) and its Control menu open, for the test under Xvfb. It prints "shown" once
// the menu is open and runs until it is ended.
#include "ControlWindowKit.h"

#include "InstrumentLinkEnums.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const std::int32_t state = argc > 1 ? std::atoi(argv[1]) : isINST_STATE_CLEANING;
  QTemporaryDir folder;
  if (!folder.isValid() || !QDir(folder.path()).mkpath("Config")) return 1;
  controltest::ControlWindow w(folder.path().toStdString() + "/", armControl);
  w.frame.Load();
  w.window.resize(800, 560);
  w.window.move(0, 0);
  w.window.show();
  w.statusEvent(state);
  QTimer::singleShot(500, [&w] {
    QMenu* control = w.window.menu("mnuControl");
    w.window.menuBar()->setActiveAction(control->menuAction());
    QTimer::singleShot(300, [] {
      std::puts("shown");
      std::fflush(stdout);
    });
  });
  return QApplication::exec();
}
