/*
 * Puts a recording stub into the MDI area as a real child window, built by the first Show and
 * reused by later ones. A close by the user runs from the sub window's closeEvent through onClose
 * to closed_, which releases the stub, and the destructor then disposes of the sub window. Area
 * and sub window are held in QPointers, which turn null if Qt deletes them first.
 */
#include "MdiStubWindow.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace workbench {

namespace {

class StubSubWindow : public QMdiSubWindow {
 public:
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override {
    QMdiSubWindow::closeEvent(event);
    if (event->isAccepted() && onClose) {
      // Called once: the registry releases the window, which deletes this sub window later.
      auto closed = std::move(onClose);
      // A moved-from std::function is left in an unspecified state, so it is emptied explicitly
      // before the call can lead to another close.
      onClose = nullptr;
      closed();
    }
  }
};

class StubContents : public QLabel {
 public:
  using QLabel::QLabel;
  std::function<void()> onRightClick;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override {
    if (onRightClick) onRightClick();
    event->accept();
  }
};

}  // namespace

MdiStubWindow::MdiStubWindow(FormKind kind, std::shared_ptr<std::vector<std::string>> log, QMdiArea* area,
                             std::function<void()> closed, std::function<void(EditorWindow&, int)> rightClick)
    : StubWindow(kind, std::move(log)), area_(area), closed_(std::move(closed)), rightClick_(std::move(rightClick)) {}

MdiStubWindow::~MdiStubWindow() {
  // hide() takes the window off screen at once without a close event; deletion is deferred because
  // this can run inside sub_'s own closeEvent.
  if (sub_) {
    sub_->hide();
    sub_->deleteLater();
  }
}

void MdiStubWindow::Show() {
  StubWindow::Show();
  if (!area_) return;
  if (!sub_) {
    auto* sub = new StubSubWindow;
    sub->setObjectName(FormName(kind()));
    sub->setWindowTitle(FormName(kind()));
    auto* contents = new StubContents(QString(FormName(kind())) + " (not built yet)");
    contents->setAlignment(Qt::AlignCenter);
    contents->setMinimumSize(240, 120);
    // Weak: a right click that reaches the contents after the window was released does nothing.
    std::weak_ptr<EditorWindow> self = weak_from_this();
    // Copied so that the handler keeps no pointer to this stub.
    auto rightClick = rightClick_;
    contents->onRightClick = [self, rightClick] {
      if (auto window = self.lock())
        if (rightClick) rightClick(*window, 0);
    };
    sub->setWidget(contents);
    sub->onClose = closed_;
    area_->addSubWindow(sub);
    sub_ = sub;
  }
  sub_->show();
}

void MdiStubWindow::SetFocus() {
  StubWindow::SetFocus();
  if (area_ && sub_) area_->setActiveSubWindow(sub_);
}

void MdiStubWindow::SetNormalState() {
  StubWindow::SetNormalState();
  if (sub_) sub_->showNormal();
}

}  // namespace workbench
