/*
 * Puts editor windows, as MDI sub-windows, and the main window behind frame classes that speak
 * twips and state numbers, converting to Qt's pixels and window states. PutInMdiFrame builds a
 * frame, swaps its placeholder for the editor's contents and hands the frame to the editor window;
 * ShowInFrame shows it later. A sub-window's close event never closes it directly: it becomes a
 * request to the owner.
 */
#include "QtWindowFrames.h"

#include "ChildWindows.h"
#include "MainWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace workbench {

namespace {

// The least a child window cut back to its room must keep (twips).
constexpr double kUsableWidth = 4500;
constexpr double kUsableHeight = 2700;

// The horizontal resolution serves both axes, and 96 stands in when the widget has no screen.
double dpiOf(const QWidget& w) {
  const QScreen* s = w.screen();
  return s ? s->logicalDotsPerInchX() : 96.0;
}

// At 96 dpi, 4500 twips become 4500 * 96 / 1440 = 300 pixels. Rounding means that a value
// converted there and back can differ slightly.
int pixels(const QWidget& w, double twips) { return static_cast<int>(std::lround(twips * dpiOf(w) / kTwipsPerInch)); }

double twips(const QWidget& w, int px) { return px * static_cast<double>(kTwipsPerInch) / dpiOf(w); }

// Qt's states are flags that can be set together, so minimised is tested first and wins over
// maximised. Full screen alone counts as normal.
std::int32_t stateOf(Qt::WindowStates s) {
  if (s & Qt::WindowMinimized) return kStateMinimized;
  if (s & Qt::WindowMaximized) return kStateMaximized;
  return kStateNormal;
}

Qt::WindowStates qtState(std::int32_t state) {
  if (state == kStateMinimized) return Qt::WindowMinimized;
  if (state == kStateMaximized) return Qt::WindowMaximized;
  return Qt::WindowNoState;
}

// Turns the sub-window's close events into a request to its owner, who decides.
class CloseRequestFilter : public QObject {
 public:
  CloseRequestFilter(QObject* parent, std::function<void()> request) : QObject(parent), request_(std::move(request)) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Close) return QObject::eventFilter(watched, event);
    // The window stays open and the request runs from the event loop, after this event has been
    // handled, so the owner can destroy the window in its answer. With the filter as context, a
    // pending request is dropped when the filter is deleted.
    event->ignore();
    QTimer::singleShot(0, this, request_);
    return true;
  }

 private:
  std::function<void()> request_;
};

}  // namespace

// The sub-window starts hidden around a label showing the title, which stands in until other
// contents are set.
MdiWindowFrame::MdiWindowFrame(MainWindow& main, const QString& objectName, const QString& title) : main_(main) {
  auto* content = new QWidget;
  auto* layout = new QVBoxLayout(content);
  auto* label = new QLabel(title, content);
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  content->setContextMenuPolicy(Qt::CustomContextMenu);
  sub_ = main.mdiArea()->addSubWindow(content);
  sub_->setObjectName(objectName);
  sub_->setWindowTitle(title);
  sub_->hide();
  // Ctrl+F4 belongs to the main window, which closes the active child: the same key on every child's
  // own Close entry would make it ambiguous as soon as two children are open, and close none.
  if (QMenu* menu = sub_->systemMenu())
    for (QAction* a : menu->actions())
      if (a->shortcuts().contains(QKeySequence(Qt::CTRL | Qt::Key_F4))) a->setShortcuts({});
  // The sub-window outlives this frame until deleteLater takes effect, so the callbacks check the
  // weak pointer before they touch `this`.
  std::weak_ptr<bool> alive = alive_;
  sub_->installEventFilter(new CloseRequestFilter(sub_, [this, alive] {
    if (alive.lock() && onCloseRequest) onCloseRequest();
  }));
  QObject::connect(content, &QWidget::customContextMenuRequested, content, [this, alive] {
    if (alive.lock() && onContextMenu) onContextMenu();
  });
}

// The sub-window is hidden and taken out of the area at once, but deleted only later, because the
// destructor may run while one of its events is still being handled.
MdiWindowFrame::~MdiWindowFrame() {
  *alive_ = false;
  if (!sub_) return;
  sub_->hide();
  if (QMdiArea* area = main_.mdiArea()) area->removeSubWindow(sub_);
  sub_->deleteLater();
}

void MdiWindowFrame::show() {
  if (!sub_) return;
  // Only a window that was hidden is fitted to the area; one already on screen keeps the place the
  // user gave it and is just activated.
  if (!sub_->isVisible()) {
    sub_->show();
    // A new window opens within the visible area, whatever its design size or the area's placement.
    if (keepInside && !(sub_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))) {
      // An area not on screen yet has no size to keep to.
      const QSize area = main_.mdiArea()->isVisible() ? main_.mdiArea()->viewport()->size() : QSize();
      // At least the size its laid-out contents need, where the design size is smaller (a larger font),
      // as far as the area reaches from where the window stands: a window laid out beside another
      // does not grow over it.
      if (const QWidget* contents = sub_->widget(); contents && area.isValid()) {
        const QSize hint = contents->minimumSizeHint();
        // Growth is limited by the room to the right: with an area 1000 wide, x 600, width 300,
        // contents 290 and a hint of 450, the window lacks 160 but gains only 100. A negative
        // result counts as no growth.
        const int wider = std::min(hint.width() - contents->width(), area.width() - sub_->x() - sub_->width());
        const int taller = std::min(hint.height() - contents->height(), area.height() - sub_->y() - sub_->height());
        if (hint.isValid() && (wider > 0 || taller > 0))
          sub_->resize(sub_->width() + std::max(wider, 0), sub_->height() + std::max(taller, 0));
      }
      // Read after the resize above, so the grown size is what gets fitted. At 96 dpi in an area
      // 1000 wide, a window at x 800 with width 400 has room for 200, below the usable 300, and so
      // moves to x 600.
      const QRect g = sub_->geometry();
      // Cut back to the room beside the windows laid out with it while that leaves a usable window.
      const ScreenArea inside = InsideArea({g.x(), g.y(), g.width(), g.height()}, area.width(), area.height(),
                                           pixels(main_, kUsableWidth), pixels(main_, kUsableHeight));
      sub_->setGeometry(inside.left, inside.top, inside.width, inside.height);
    }
  }
  main_.mdiArea()->setActiveSubWindow(sub_);
}

// Only ever enlarges the window, and does not look at the area's size.
void MdiWindowFrame::KeepContentsWhole() {
  if (sub_ && sub_->widget() && sub_->widget()->minimumSizeHint().isValid())
    sub_->resize(sub_->size().expandedTo(sub_->minimumSizeHint()));
}

void MdiWindowFrame::Activate() {
  if (sub_) main_.mdiArea()->setActiveSubWindow(sub_);
}

std::int32_t MdiWindowFrame::WindowState() const { return sub_ ? stateOf(sub_->windowState()) : kStateNormal; }

void MdiWindowFrame::WindowState(std::int32_t state) {
  if (!sub_) return;
  // A hidden window just has its state set, since the show calls below would also bring it on
  // screen.
  if (!sub_->isVisible()) return sub_->setWindowState(qtState(state));
  if (state == kStateMinimized)
    sub_->showMinimized();
  else if (state == kStateMaximized)
    sub_->showMaximized();
  else
    sub_->showNormal();
}

// Without a sub-window the getters give 0 and the setters do nothing. Positions are relative to
// the MDI area, and sizes include the sub-window's title bar and border.
double MdiWindowFrame::Top() const { return sub_ ? twips(main_, sub_->y()) : 0; }
double MdiWindowFrame::Left() const { return sub_ ? twips(main_, sub_->x()) : 0; }
double MdiWindowFrame::Height() const { return sub_ ? twips(main_, sub_->height()) : 0; }
double MdiWindowFrame::Width() const { return sub_ ? twips(main_, sub_->width()) : 0; }

void MdiWindowFrame::Top(double v) {
  if (sub_) sub_->move(sub_->x(), pixels(main_, v));
}
void MdiWindowFrame::Left(double v) {
  if (sub_) sub_->move(pixels(main_, v), sub_->y());
}
void MdiWindowFrame::Height(double v) {
  if (sub_) sub_->resize(sub_->width(), pixels(main_, v));
}
void MdiWindowFrame::Width(double v) {
  if (sub_) sub_->resize(pixels(main_, v), sub_->height());
}

// The main window needs no null checks, as it is held by reference. For a top-level window Qt's x
// and y include the window manager's frame, while width and height leave it out.
std::int32_t QtMainWindowFrame::WindowState() const { return stateOf(main_.windowState()); }
void QtMainWindowFrame::WindowState(std::int32_t state) { main_.setWindowState(qtState(state)); }
double QtMainWindowFrame::Top() const { return twips(main_, main_.y()); }
double QtMainWindowFrame::Left() const { return twips(main_, main_.x()); }
double QtMainWindowFrame::Height() const { return twips(main_, main_.height()); }
double QtMainWindowFrame::Width() const { return twips(main_, main_.width()); }
void QtMainWindowFrame::Top(double v) { main_.move(main_.x(), pixels(main_, v)); }
void QtMainWindowFrame::Left(double v) { main_.move(pixels(main_, v), main_.y()); }
void QtMainWindowFrame::Height(double v) { main_.resize(main_.width(), pixels(main_, v)); }
void QtMainWindowFrame::Width(double v) { main_.resize(pixels(main_, v), main_.height()); }

double QtMainWindowFrame::ScreenWidth() const {
  // A size set in screen_ takes the place of the real screen and is returned unconverted, so it
  // must already be in twips.
  if (screen_) return screen_->first;
  const QScreen* s = main_.screen();
  return s ? twips(main_, s->geometry().width()) : 0;
}

double QtMainWindowFrame::ScreenHeight() const {
  if (screen_) return screen_->second;
  const QScreen* s = main_.screen();
  return s ? twips(main_, s->geometry().height()) : 0;
}

ScreenArea QtMainWindowFrame::AvailableArea() const {
  // With a set screen size the base class works out the area, so the real screen is not mixed in.
  // When no screen is known the area is empty, which StoredPlacement and InsideArea take as no
  // limit.
  if (screen_) return MainWindowFrame::AvailableArea();
  const std::optional<ScreenArea> area = main_.Screen();
  return area ? *area : ScreenArea{};
}

// The viewport is the space child windows are laid out in, without the main window's menus and
// bars.
double QtMainWindowFrame::ClientWidth() const { return twips(main_, main_.mdiArea()->viewport()->width()); }
double QtMainWindowFrame::ClientHeight() const { return twips(main_, main_.mdiArea()->viewport()->height()); }

MdiWindowFrame& PutInMdiFrame(EditorWindow& window, MainWindow& main, QWidget* contents, const QString& objectName,
                              const QString& title, std::function<void()> onCloseRequest) {
  auto frame = std::make_unique<MdiWindowFrame>(main, objectName, title);
  // The placeholder is remembered before setWidget replaces it, and the QPointer guards against
  // deleting it twice.
  QPointer<QWidget> placeholder = frame->subWindow()->widget();
  frame->subWindow()->setWidget(contents);
  if (placeholder) delete placeholder.data();
  frame->onCloseRequest = std::move(onCloseRequest);
  // Taken before the move, which leaves `frame` empty; the object itself stays where it is on the
  // heap.
  MdiWindowFrame& made = *frame;
  window.SetFrame(std::move(frame));
  return made;
}

void ShowInFrame(EditorWindow& window, QWidget* contents) {
  // An editor window with another kind of frame has its contents shown directly, and null contents
  // are skipped.
  if (auto* frame = dynamic_cast<MdiWindowFrame*>(&window.Frame()))
    frame->show();
  else if (contents)
    contents->show();
}

}  // namespace workbench
