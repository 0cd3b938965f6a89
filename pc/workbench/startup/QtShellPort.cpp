/*
 * Drives the Qt main window for start-up and exit, and hands its ticks and close requests back to
 * the module. Two beats run side by side: the window's timer calls Heartbeat, the separate thread
 * HeartbeatFromAnyThread; Show and Heartbeat switch both together. Until setModule has supplied a
 * module, beats do nothing and a close passes unasked. A close event first asks QueryUnload, and
 * ExitApplication follows when that lets it through.
 */
#include "QtShellPort.h"

#include "MainModule.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace workbench {

namespace {
// Toolbar button "UpdateInstrStatus".
constexpr int kStatusButton = 25;
}  // namespace

QtShellPort::QtShellPort(MainWindow& window, MainFrame& frame, std::chrono::milliseconds beatInterval)
    : window_(window),
      frame_(frame),
      beatThread_(
          [this] {
            // One read of the atomic into a local serves both test and call, so a change of
            // module_ in between cannot lead to a null call.
            if (MainModule* module = module_) module->HeartbeatFromAnyThread();
          },
          beatInterval.count() > 0 ? beatInterval : std::chrono::milliseconds(window.heartbeat()->interval())) {
  window_.installEventFilter(this);
  QObject::connect(window_.heartbeat(), &QTimer::timeout, this, [this] {
    if (MainModule* module = module_) module->Heartbeat();
  });
}

void QtShellPort::Show() {
  frame_.Load();
  window_.show();
  window_.heartbeat()->start();
  beatThread_.Enable(true);
}

void QtShellPort::SetPanelText(int panel, const std::string& text) {
  if (QLabel* l = window_.panel(panel)) l->setText(QString::fromStdString(text));
}

void QtShellPort::SetStatusButton(bool pressed) {
  if (QAction* a = window_.toolButton(kStatusButton)) a->setChecked(pressed);
}

void QtShellPort::SelectUpdateEntry(int index) { window_.updateSelector()->setCurrentIndex(index); }

void QtShellPort::HidePollingControls() {
  window_.updateSelector()->hide();
  if (QAction* a = window_.toolButton(kStatusButton)) a->setVisible(false);
}

void QtShellPort::Heartbeat(bool enabled) {
  if (enabled)
    window_.heartbeat()->start();
  else
    window_.heartbeat()->stop();
  beatThread_.Enable(enabled);
}

Placement QtShellPort::CurrentPlacement() const {
  Placement p;
  const Qt::WindowStates state = window_.windowState();
  // Minimised is tested first, so a window that is both minimised and maximised is stored as 1.
  p.windowState = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
  const QRect g = window_.normalGeometry().isValid() ? window_.normalGeometry() : window_.geometry();
  // The frame's corner, as MainWindow::ApplyPlacement moves it: the window's own area lies the
  // title bar and the border further in, and storing that would move the window at every start.
  const QPoint frame = window_.geometry().topLeft() - window_.frameGeometry().topLeft();
  // With the window's own area at y 130 and its frame at y 100, frame.y() is 30 and the stored top
  // comes from 100.
  p.top = window_.toTwips(g.top() - frame.y());
  p.left = window_.toTwips(g.left() - frame.x());
  p.height = window_.toTwips(g.height());
  p.width = window_.toTwips(g.width());
  return p;
}

bool QtShellPort::eventFilter(QObject* watched, QEvent* event) {
  MainModule* module = module_;
  if (watched != &window_ || event->type() != QEvent::Close || !module || module->Exited()) return false;
  if (module->QueryUnload()) {
    event->ignore();
    // True ends the event here, so the window does not see the refused close.
    return true;
  }
  // The window unloads: the exit path runs while its placement can still be read.
  module->ExitApplication();
  return false;
}

}  // namespace workbench
