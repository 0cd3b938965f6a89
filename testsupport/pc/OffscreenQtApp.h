#pragma once
// The one QApplication of a GUI test or benchmark program, shared by all its files: made on first
// use, on the offscreen platform unless QT_QPA_PLATFORM names another, and never destroyed (it
// outlives every test and benchmark, and the statics that Qt's teardown needs).
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <memory>

namespace frametest {

inline QApplication& offscreenQtApp() {
  if (auto* running = qobject_cast<QApplication*>(QCoreApplication::instance())) return *running;
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char* argv[] = {program_invocation_name, nullptr};  // the application name stays the program's
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Runs `act` on the modal dialog of type T once it is up; gives up (rejecting whatever is modal)
// after 5 s so that a fault cannot hang the test.
template <class T>
inline void whenModal(std::function<void(T*)> act) {
  auto* poll = new QTimer;
  auto started = std::make_shared<int>(0);
  QObject::connect(poll, &QTimer::timeout, [poll, started, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (T* dialog = dynamic_cast<T*>(modal)) {
      poll->stop();
      poll->deleteLater();
      act(dialog);
    } else if (++*started > 500) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal dialog of the expected kind";
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    }
  });
  poll->start(10);
}

}  // namespace frametest
