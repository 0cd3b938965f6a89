/*
 * Keeps running QTimers in a map under ids counted from 1, which leaves 0 free as EventTimerForm's
 * mark for no timer.
 */
#include "QtEventLoop.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>

QtEventLoop::~QtEventLoop() {
  for (auto& entry : timers_) {
    entry.second->stop();
    entry.second->deleteLater();
  }
}

void QtEventLoop::processPendingEvents() { QCoreApplication::processEvents(); }

// Queued even when called on the application's thread, so the task does not run inside post.
void QtEventLoop::post(Task task) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(task), Qt::QueuedConnection);
}

int QtEventLoop::startTimer(std::chrono::milliseconds interval, Task task) {
  auto* timer = new QTimer();
  timer->setTimerType(Qt::PreciseTimer);
  timer->setInterval(interval);
  QObject::connect(timer, &QTimer::timeout, timer, std::move(task));
  const int id = nextId_++;
  timers_[id] = timer;
  timer->start();
  return id;
}

void QtEventLoop::stopTimer(int id) {
  const auto it = timers_.find(id);
  // An unknown or already stopped id is ignored.
  if (it == timers_.end()) return;
  it->second->stop();
  it->second->deleteLater();
  timers_.erase(it);
}
