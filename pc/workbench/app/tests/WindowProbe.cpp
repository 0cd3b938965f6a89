// A probe preloaded into the workbench program under test (LD_PRELOAD): it starts with the program's
// QApplication and answers commands read from standard input, one a line, on standard output, each
// answer ended by "end":
//   menus            every menu entry of the main window: "action <name> <enabled> <visible> <text>"
//   trigger <name>   runs the entry's command from the event loop (a modal dialog it opens does not
//                    hold up the answer): "ok", or "missing"
//   windows          "area <width> <height>" of the MDI area's viewport; "sub <name> <visible> <x> <y>
//                    <width> <height> <state> <hint-width> <hint-height> <contents-width> <contents-height>
//                    <scrolls> <title>" for each child window (geometry within the viewport; hint: the
//                    contents' minimum size; scrolls: 1 when the contents scroll); "top <name> <x> <y>
//                    <width> <height> <modal> <title>"
//                    for each other visible top-level window
//   escape           the active modal window rejected (a dialog) or closed: "ok", or "none"
//   click <name>     clicks the visible button of that object name in any window, from the event loop:
//                    "ok", or "missing"
//   texts <name>...  "title <main window's title>", "panel <key> <text>" for each label of the status
//                    bars, and "label <name> <text>" for each label of a given object name in any window
// The program itself is not changed: the probe finds its main window by the object name "frmMain".
#include <QAbstractScrollArea>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSocketNotifier>
#include <QStatusBar>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

QMainWindow* mainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* m = qobject_cast<QMainWindow*>(w); m && m->objectName() == "frmMain") return m;
  return nullptr;
}

std::string text(const QString& s) {
  QString t = s;
  t.replace('\n', ' ');
  return t.toStdString();
}

void say(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
}

// Scrolls when the contents are a scroll area or hold one that fills them.
bool scrolls(QWidget* contents) {
  if (!contents) return false;
  if (qobject_cast<QAbstractScrollArea*>(contents)) return true;
  for (auto* area : contents->findChildren<QAbstractScrollArea*>(Qt::FindDirectChildrenOnly))
    if (area->isVisible() && area->width() * 10 >= contents->width() * 9) return true;
  return false;
}

void menus(QMainWindow& main) {
  for (QAction* a : main.findChildren<QAction*>()) {
    if (a->objectName().isEmpty() || a->isSeparator()) continue;
    say("action " + a->objectName().toStdString() + " " + (a->isEnabled() ? "1" : "0") + " " +
        (a->isVisible() ? "1" : "0") + " " + text(a->text()));
  }
}

void windows(QMainWindow& main) {
  if (auto* area = main.findChild<QMdiArea*>()) {
    say("area " + std::to_string(area->viewport()->width()) + " " + std::to_string(area->viewport()->height()));
    for (QMdiSubWindow* sub : area->subWindowList()) {
      const QRect g = sub->geometry();
      const QSize hint = sub->widget() ? sub->widget()->minimumSizeHint() : QSize();
      const QSize contents = sub->widget() ? sub->widget()->size() : QSize();
      const int state = sub->isMinimized() ? 1 : sub->isMaximized() ? 2 : 0;
      say("sub " + sub->objectName().toStdString() + " " + (sub->isVisible() ? "1 " : "0 ") + std::to_string(g.x()) +
          " " + std::to_string(g.y()) + " " + std::to_string(g.width()) + " " + std::to_string(g.height()) + " " +
          std::to_string(state) + " " + std::to_string(hint.width()) + " " + std::to_string(hint.height()) + " " +
          std::to_string(contents.width()) + " " + std::to_string(contents.height()) + " " +
          (scrolls(sub->widget()) ? "1 " : "0 ") + text(sub->windowTitle()));
    }
  }
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w == &main || !w->isVisible() || qobject_cast<QMenu*>(w) || w->windowType() == Qt::ToolTip) continue;
    const QRect g = w->frameGeometry();
    say("top " + (w->objectName().isEmpty() ? std::string("-") : w->objectName().toStdString()) + " " +
        std::to_string(g.x()) + " " + std::to_string(g.y()) + " " + std::to_string(g.width()) + " " +
        std::to_string(g.height()) + " " + (w->isModal() ? "1 " : "0 ") + text(w->windowTitle()));
  }
}

void texts(QMainWindow& main, const std::string& names) {
  say("title " + text(main.windowTitle()));
  for (QStatusBar* bar : main.findChildren<QStatusBar*>())
    for (QLabel* l : bar->findChildren<QLabel*>())
      say("panel " + (l->objectName().isEmpty() ? std::string("-") : text(QString(l->objectName()).replace(' ', '_'))) + " " +
          text(l->text()));
  for (const QString& name : QString::fromStdString(names).split(' ', Qt::SkipEmptyParts))
    for (QWidget* top : QApplication::topLevelWidgets())
      for (QLabel* l : top->findChildren<QLabel*>(name))
        say("label " + name.toStdString() + " " + text(l->text()));
}

QAbstractButton* visibleButton(const QString& name) {
  for (QWidget* top : QApplication::topLevelWidgets())
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>(name))
      if (b->isVisible()) return b;
  return nullptr;
}

void run(const std::string& line) {
  QMainWindow* main = mainWindow();
  const auto space = line.find(' ');
  const std::string command = line.substr(0, space);
  const std::string argument = space == std::string::npos ? "" : line.substr(space + 1);
  if (!main) {
    say("nomain");
  } else if (command == "menus") {
    menus(*main);
  } else if (command == "trigger") {
    QAction* a = main->findChild<QAction*>(QString::fromStdString(argument));
    if (!a) {
      say("missing");
    } else {
      QTimer::singleShot(0, a, [a] { a->trigger(); });
      say("ok");
    }
  } else if (command == "windows") {
    windows(*main);
  } else if (command == "texts") {
    texts(*main, argument);
  } else if (command == "click") {
    QAbstractButton* b = visibleButton(QString::fromStdString(argument));
    if (!b) {
      say("missing");
    } else {
      QTimer::singleShot(0, b, [b] { b->click(); });
      say("ok");
    }
  } else if (command == "escape") {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) {
      say("none");
    } else {
      QTimer::singleShot(0, modal, [modal] {
        if (auto* d = qobject_cast<QDialog*>(modal))
          d->reject();
        else
          modal->close();
      });
      say("ok");
    }
  } else {
    say("unknown");
  }
  say("end");
  std::fflush(stdout);
}

void listen() {
  static std::string pending;
  auto* notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier] {
    char buffer[512];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
      notifier->setEnabled(false);
      return;
    }
    pending.append(buffer, static_cast<std::size_t>(got));
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      run(line);
    }
  });
}

// Called while the application is being made: the notifier waits for its event loop.
void startProbe() { QMetaObject::invokeMethod(QCoreApplication::instance(), listen, Qt::QueuedConnection); }

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(startProbe)
