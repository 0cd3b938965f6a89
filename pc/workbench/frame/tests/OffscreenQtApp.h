#pragma once
// The one QApplication of a GUI test or benchmark program, shared by all its files: made on first
// use, on the offscreen platform unless QT_QPA_PLATFORM names another, and never destroyed (it
// outlives every test and benchmark, and the statics that Qt's teardown needs).
#include <QApplication>

#include <cerrno>
#include <cstdlib>

namespace frametest {

inline QApplication& offscreenQtApp() {
  if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};  // the application name stays the program's
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

}  // namespace frametest
