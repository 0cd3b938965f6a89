/*
 * Keeps the program's windows served during a wait while holding back what must not run nested in
 * it. Pump processes events once with an application-wide filter installed, which drops input
 * outside menus and turns window closes away. Commands given to Hold meanwhile are queued and run
 * later from a timer, and a requested exit makes Pump answer true.
 */
#include "WaitPump.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

namespace workbench {

namespace {

bool isInput(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::TabletMove:
      return true;
    default:
      return false;
  }
}

}  // namespace

WaitPump::WaitPump(QWidget* mainWindow) : mainWindow_(mainWindow) {
  after_.setSingleShot(true);
  // Each Hold restarts this one timer, so several commands held in one pump run together, in
  // order.
  after_.setInterval(0);
  connect(&after_, &QTimer::timeout, this, [this] { runHeld(); });
}

WaitPump::~WaitPump() {
  if (pumping_) QCoreApplication::instance()->removeEventFilter(this);
}

bool WaitPump::Hook(void* context) { return static_cast<WaitPump*>(context)->Pump(); }

bool WaitPump::Pump() {
  if (exitRequested_) return true;
  // A nested call, from an event handled by processEvents, returns at once.
  if (pumping_ || QCoreApplication::instance() == nullptr) return false;
  pumping_ = true;
  QCoreApplication::instance()->installEventFilter(this);
  QCoreApplication::processEvents(QEventLoop::X11ExcludeTimers | QEventLoop::ExcludeSocketNotifiers);
  QCoreApplication::instance()->removeEventFilter(this);
  pumping_ = false;
  return exitRequested_;
}

bool WaitPump::Hold(std::function<void()> command, bool exits) {
  if (!pumping_) return false;
  // Set before the command runs, so the pump under way already answers true.
  if (exits) exitRequested_ = true;
  held_.push_back(std::move(command));
  after_.start();
  return true;
}

void WaitPump::runHeld() {
  // Moved out first, so a command that holds another does not change the vector being walked.
  auto held = std::move(held_);
  held_.clear();
  for (auto& command : held) command();
  // An exit that was refused (a question answered Cancel) leaves the program working with its analyser.
  if (mainWindow_ && mainWindow_->isVisible()) exitRequested_ = false;
}

bool WaitPump::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type t = event->type();
  // Popups close as usual; a window's close would run its owner's closing nested.
  if (t == QEvent::Close && watched->isWidgetType() && !(static_cast<QWidget*>(watched)->windowType() == Qt::Popup)) {
    // Close events start out accepted; filtering alone would still let the window close.
    event->ignore();
    if (watched == mainWindow_) {
      // Becomes null if the window is destroyed before the held close runs.
      QPointer<QWidget> w = mainWindow_;
      Hold([w] {
        if (w) w->close();
      }, true);
    }
    return true;
  }
  // Input reaches the menus only (their windows get it first and hand it on).
  if (isInput(t) && watched->isWidgetType() && !qobject_cast<QMenu*>(watched) && !qobject_cast<QMenuBar*>(watched))
    return true;
  return false;
}

}  // namespace workbench
