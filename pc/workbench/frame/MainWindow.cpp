/*
 * Builds the main window's widgets from tables of menu entries, toolbar buttons and update
 * intervals, and carries out what the frame's logic decides. Menus and actions are kept in maps by
 * name, which is how a MenuState or a popup request later finds them. Clicks go out through
 * menuTriggered or straight to frame_, and the results come back through calls such as
 * ApplyMenuState, SetPanelText and Arrange. The handlers test frame_ and the callbacks before use,
 * so the window can be built before they are set. Sizes and positions from outside are in twips
 * and are converted at the screen's resolution.
 */
#include "MainWindow.h"

#include "MainFrame.h"
#include "MenuTree.h"
#include "ToolbarIcons.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace workbench {

namespace {

// A status panel: its text cut with "..." where the panel is too narrow, so that a long file name
// never widens the window.
class PanelLabel : public QLabel {
 public:
  using QLabel::QLabel;
  // QLabel's own minimum is as wide as its text; 0 lets the layout shrink the panel below that.
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }
  QSize sizeHint() const override {
    // Asks for at most twelve average characters: at 7 pixels each, a long text asks for 84. The
    // stretch given in buildStatusBars shares out the remaining width.
    return QSize(std::min(QLabel::sizeHint().width(), fontMetrics().averageCharWidth() * 12), QLabel::sizeHint().height());
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Cut in the middle, so that both the label at the start and the end of the file name stay
    // readable. The full text remains in text().
    p.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width()));
  }
};

// Key and tool tip of the main status bar's panels.
const char* const kPanelKeys[4][2] = {{"Instrument name", "Instrument name"},
                                      {"Connection", "Connection status"},
                                      {"Inst. status", "Instrument status"},
                                      {"Inst. Error", "Instrument error"}};

}  // namespace

MainWindow::MainWindow(FrameCommands& commands, QWidget* parent) : QMainWindow(parent), commands_(commands) {
  setObjectName("frmMain");
  setWindowTitle("Inst");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mdi_ = new QMdiArea(central);
  mdi_->setObjectName("mdiArea");
  mdi_->setBackground(QColor(173, 170, 173));
  // A child window moved or grown past the edge stays within reach.
  mdi_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  mdi_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // A window brought forward comes in its own state: a maximised one beside it stays maximised
  // (by default the area would maximise the newcomer and restore the other).
  mdi_->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
  layout->addWidget(mdi_, 1);
  sbStatusFiles_ = new QStatusBar(central);
  sbStatusFiles_->setObjectName("sbStatusFiles");
  sbStatusFiles_->setSizeGripEnabled(false);
  layout->addWidget(sbStatusFiles_);
  setCentralWidget(central);

  // buildStatusBars adds its panels to sbStatusFiles_, so that bar has to exist by now.
  buildMenus();
  buildToolbar();
  buildStatusBars();

  // Ctrl+F4 closes the active child as its own close button does: through its owner, who may refuse.
  auto* closeChild = new QAction(this);
  closeChild->setObjectName("closeActiveChild");
  closeChild->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
  closeChild->setShortcutContext(Qt::WindowShortcut);
  connect(closeChild, &QAction::triggered, mdi_, &QMdiArea::closeActiveSubWindow);
  addAction(closeChild);

  // Only set up here, to one tick a second; the constructor does not start it.
  heartbeat_ = new QTimer(this);
  heartbeat_->setObjectName("tmrHeartbeat");
  heartbeat_->setInterval(1000);

  // Design placement: centred on the screen, and no larger than it.
  QSize size(toPixels(kDesignWidth), toPixels(kDesignHeight));
  if (QScreen* s = screen()) size = size.boundedTo(s->availableGeometry().size());
  resize(size);
  // rect().center() is measured from the window's own corner, so the difference is the corner that
  // brings both centres together. On a free area of 1920 x 1040 at 0,0 a window of 1000 x 700 goes
  // to 959-499, 519-349, which is 460,170.
  if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

// At 96 dots and 1440 twips per inch, 2175 twips become 145 pixels. Without a screen 96 is
// assumed. The horizontal resolution serves for heights as well.
int MainWindow::toPixels(std::int32_t twips) const {
  const double dpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
  return static_cast<int>(std::lround(twips * dpi / kTwipsPerInch));
}

// The inverse of toPixels, with the same resolution; 100 pixels at 96 dots per inch are 1500
// twips. Both round to whole numbers, so a value may shift slightly on its way there and back.
std::int32_t MainWindow::toTwips(int pixels) const {
  const double dpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
  return static_cast<std::int32_t>(std::lround(pixels * kTwipsPerInch / dpi));
}

void MainWindow::buildMenus() {
  QMap<QString, QList<const MenuEntry*>> children;
  // Grouped by parent in table order, which becomes the order in the menus. The pointers refer to
  // the entries of MenuTree().
  for (const MenuEntry& e : MenuTree()) children[e.parent].append(&e);
  std::function<void(QMenu*, const QString&)> fill = [&](QMenu* into, const QString& parentName) {
    for (const MenuEntry* e : children.value(parentName)) {
      const QString name = e->name;
      // An entry that is the parent of others becomes a submenu and is filled by the same
      // function; the rest become plain actions.
      if (children.contains(name)) {
        QMenu* sub = into->addMenu(QString::fromUtf8(e->caption));
        sub->setObjectName(name);
        sub->menuAction()->setObjectName(name);
        menus_[name] = sub;
        // The submenu's own action is stored, so that applyItem can show, hide or enable a submenu
        // just like a single entry.
        actions_[name] = sub->menuAction();
        fill(sub, name);
      } else {
        // A caption of "-" gives a separator. It is registered by name too, so a MenuState can
        // hide it.
        QAction* a = std::string(e->caption) == "-" ? into->addSeparator() : into->addAction(QString::fromUtf8(e->caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, name] { menuTriggered(name); });
        actions_[name] = a;
      }
      if (e->designHidden) actions_[name]->setVisible(false);
    }
  };
  for (const MenuEntry* top : children.value("")) {
    const QString name = top->name;
    // A top menu hidden by design never enters the menu bar. It is kept in menus_, where PopupMenu
    // finds it by name.
    QMenu* m = top->designHidden ? new QMenu(QString::fromUtf8(top->caption), this)
                                 : menuBar()->addMenu(QString::fromUtf8(top->caption));
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    menus_[name] = m;
    actions_[name] = m->menuAction();
    fill(m, name);
  }
  // The Window menu lists the open child windows at its end.
  QMenu* window = menus_.value("mnuWindow");
  // The list is rebuilt each time the menu opens, so it needs no updating when child windows come,
  // go or change their title.
  connect(window, &QMenu::aboutToShow, this, [this, window] {
    for (QAction* a : window->actions()) {
      // The property marks the entries added below, so that the menu's fixed entries stay.
      // actions() returns a copy of the list, which allows removing from the menu inside the loop.
      if (!a->property("childWindowEntry").toBool()) continue;
      window->removeAction(a);
      a->deleteLater();
    }
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
      // A title is shown as it is: an "&" in it is no mnemonic.
      QAction* a = window->addAction(QString(w->windowTitle()).replace("&", "&&"));
      a->setProperty("childWindowEntry", true);
      // The window may be destroyed while its entry still exists; the QPointer is then null and
      // the click does nothing.
      connect(a, &QAction::triggered, this, [this, w = QPointer<QMdiSubWindow>(w)] {
        auto activate = [this, w] {
          if (w) mdi_->setActiveSubWindow(w);
        };
        // holdCommand returns true when it has taken the command over, and the activation then
        // must not run here as well.
        if (!holdCommand || !holdCommand(activate, false)) activate();
      });
    }
  });
}

void MainWindow::buildToolbar() {
  tbToolBar_ = addToolBar("tbToolBar");
  tbToolBar_->setObjectName("tbToolBar");
  tbToolBar_->setMovable(false);
  // Pictures with the names as tool tips: every button fits beside the channel selector at the
  // design width.
  tbToolBar_->setToolButtonStyle(Qt::ToolButtonIconOnly);
  tbToolBar_->setIconSize(QSize(16, 16));
  for (const ToolButton& b : Toolbar()) {
    QAction* a = nullptr;
    switch (b.kind) {
      case ToolButton::Separator:
        a = tbToolBar_->addSeparator();
        a->setObjectName(QString("tbSeparator%1").arg(b.index));
        break;
      case ToolButton::Placeholder:
        cmbChannel_ = new QComboBox(tbToolBar_);
        cmbChannel_->setObjectName("cmbChannel");
        cmbChannel_->setFixedWidth(toPixels(2175));
        // A choice made in code counts as a click too, as while the selector is filled on load.
        connect(cmbChannel_, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
          // Clearing the selector reports index -1, which is no choice and is skipped.
          if (frame_ && index >= 0) frame_->ChannelClick();
        });
        a = tbToolBar_->addWidget(cmbChannel_);
        break;
      default: {
        a = tbToolBar_->addAction(ToolbarIcon(QString::fromUtf8(b.key), *style()), QString::fromUtf8(b.key));
        a->setToolTip(QString::fromUtf8(b.toolTip));
        a->setCheckable(b.kind == ToolButton::TwoState);
        // A copy, held by the handler for as long as the button lives.
        const QString key = b.key;
        connect(a, &QAction::triggered, this, [this, key] {
          if (frame_) frame_->ToolbarButtonClick(key.toStdString());
        });
        break;
      }
    }
    // toolButton finds the action by this index, so separators and the channel selector carry it
    // as well.
    a->setProperty("toolIndex", b.index);
    a->setProperty("toolKey", QString::fromUtf8(b.key));
    // Separators keep the name given above, buttons take their key, and the selector's action gets
    // none, since the combo box itself has one.
    if (b.kind != ToolButton::Placeholder) a->setObjectName(b.kind == ToolButton::Separator ? a->objectName() : b.key);
  }
  // A child of the toolbar but not one of its actions, so the toolbar does not lay it out: it is
  // placed by hand and starts hidden.
  cboUpdateSeq_ = new QComboBox(tbToolBar_);
  cboUpdateSeq_->setObjectName("cboUpdateSeq");
  cboUpdateSeq_->setToolTip("Updating sequence for the instrument status");
  for (const UpdateInterval& u : UpdateIntervals()) cboUpdateSeq_->addItem(QString::fromUtf8(u.text), u.seconds);
  cboUpdateSeq_->setGeometry(toPixels(8640), toPixels(40), toPixels(855), toPixels(315));
  cboUpdateSeq_->hide();
  // Activated comes only from a choice by the user, unlike the signal used for the channel
  // selector, so changes made in code do not set an interval.
  connect(cboUpdateSeq_, qOverload<int>(&QComboBox::activated), this, [this](int index) {
    if (frame_) frame_->UpdateSeqClick(index);
  });
}

void MainWindow::buildStatusBars() {
  sbStatusBar_ = new QStatusBar(this);
  sbStatusBar_->setObjectName("sbStatusBar");
  setStatusBar(sbStatusBar_);
  for (const auto& key : kPanelKeys) {
    // The key is both the first text and the object name, and panel() searches by that name.
    auto* label = new PanelLabel(key[0], sbStatusBar_);
    label->setObjectName(key[0]);
    label->setToolTip(key[1]);
    label->setTextFormat(Qt::PlainText);
    sbStatusBar_->addWidget(label, 1);
  }
  // Numbered from 1, as filePanel and MenuState count them.
  for (int i = 1; i <= 8; ++i) {
    auto* label = new PanelLabel(sbStatusFiles_);
    label->setObjectName(QString("filePanel%1").arg(i));
    label->setTextFormat(Qt::PlainText);
    sbStatusFiles_->addWidget(label, 1);
  }
}

// Null when no toolbar action has this index, which the caller has to test.
QAction* MainWindow::toolButton(int index) const {
  for (QAction* a : tbToolBar_->actions())
    if (a->property("toolIndex").toInt() == index) return a;
  return nullptr;
}

// Counts from 1: index 3 is the panel "Inst. status". Numbers outside 1 to 4 give null.
QLabel* MainWindow::panel(int index) const {
  if (index < 1 || index > 4) return nullptr;
  return sbStatusBar_->findChild<QLabel*>(kPanelKeys[index - 1][0]);
}

QLabel* MainWindow::filePanel(int index) const {
  return sbStatusFiles_->findChild<QLabel*>(QString("filePanel%1").arg(index));
}

void MainWindow::menuTriggered(const QString& controlName) {
  // The held command is this same method, so it asks holdCommand again when it is run later. The
  // second argument is true for mnuFileExit alone, which lets the holder treat the exit
  // differently.
  if (holdCommand && holdCommand([this, controlName] { menuTriggered(controlName); }, controlName == "mnuFileExit"))
    return;
  const std::string name = controlName.toStdString();
  // Popup entries go through the frame, which checks their conditions first; the others are run
  // directly. Without a frame the popup names are run directly too.
  if (frame_ && FindPopupEntry(name.c_str())) {
    frame_->PopupEntryClick(name);
    return;
  }
  commands_.Run(name);
}

void MainWindow::ApplyPlacement(const Placement& p) {
  // State 2 is maximised, and the stored position and size are then not used.
  if (p.windowState == 2) {
    setWindowState(Qt::WindowMaximized);
    return;
  }
  setWindowState(Qt::WindowNoState);
  // The frame's top left corner, so that a top of 0 keeps the title bar on the screen; the size is
  // the window's own area. QtShellPort::CurrentPlacement reads them the same way.
  move(toPixels(p.left), toPixels(p.top));
  resize(toPixels(p.width), toPixels(p.height));
}

// The area left free by task bars and the like, in the twips that ApplyPlacement takes. Without a
// screen there is no value, and the caller has to allow for that.
std::optional<ScreenArea> MainWindow::Screen() const {
  const QScreen* s = screen();
  if (!s) return std::nullopt;
  const QRect r = s->availableGeometry();
  return ScreenArea{toTwips(r.left()), toTwips(r.top()), toTwips(r.width()), toTwips(r.height())};
}

void MainWindow::applyItem(const std::string& name, const MenuState::Item& item) {
  QAction* a = actions_.value(QString::fromStdString(name));
  // Names without a menu entry are passed over.
  if (!a) return;
  const MenuEntry* e = FindMenuEntry(name.c_str());
  // Menus never shown in the menu bar stay out of it.
  const bool offBar = e && std::string(e->parent).empty() && e->designHidden;
  if (!offBar) a->setVisible(item.visible);
  a->setEnabled(item.enabled);
}

void MainWindow::ApplyMenuItems(const MenuState& state, const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    // A name that the state does not hold leaves its entry as it is.
    const auto it = state.items().find(name);
    if (it != state.items().end()) applyItem(name, it->second);
  }
}

void MainWindow::ApplyMenuState(const MenuState& state) {
  for (auto it = state.items().begin(); it != state.items().end(); ++it) applyItem(it->first, it->second);
  for (const ToolButton& b : Toolbar()) {
    if (QAction* a = toolButton(b.index)) {
      // Set on the toolbar's action and not on the widget, since a widget placed in a toolbar,
      // such as the channel selector, is shown and hidden through its action.
      a->setEnabled(state.buttonEnabled(b.index));
      a->setVisible(state.buttonVisible(b.index));
    }
  }
  for (int i = 1; i <= 8; ++i)
    if (QLabel* l = filePanel(i)) l->setVisible(state.filePanelVisible(i));
}

void MainWindow::MainAppCaption() {
  // The texts are worked out by the callback; until one is set the request does nothing.
  if (onMainAppCaption) onMainAppCaption();
}

void MainWindow::SetChannelEntries(const std::vector<std::string>& entries) {
  // Clearing reports -1, which is skipped, but adding the first entry to the empty box selects it
  // and reports index 0. ChannelClick is therefore called from inside this method, and during
  // loading it is the frame's loading_ flag that stops it.
  cmbChannel_->clear();
  for (const std::string& e : entries) cmbChannel_->addItem(QString::fromStdString(e));
  if (!entries.empty()) cmbChannel_->setCurrentIndex(0);
}

std::string MainWindow::ChannelText() const { return cmbChannel_->currentText().toStdString(); }

void MainWindow::SetPanelText(int index, const std::string& text) {
  if (QLabel* l = panel(index)) l->setText(QString::fromStdString(text));
}

void MainWindow::SetHelp(const std::string& helpFile, std::int32_t topic) {
  helpFile_ = helpFile;
  helpContext_ = topic;
}

void MainWindow::PopupMenu(const std::string& name) {
  // popup() returns at once, without waiting for a choice. Unknown names are ignored.
  if (QMenu* m = menus_.value(QString::fromStdString(name))) m->popup(QCursor::pos());
}

void MainWindow::Arrange(Arrangement arrangement) {
  if (arrangement == Arrangement::Cascade) {
    // The area's cascade gives each window its size hint, which for a window of placed controls is
    // little more than its title bar: each keeps its own size instead, as far as the area reaches.
    QHash<QMdiSubWindow*, QSize> before;
    // Hidden, minimised and maximised windows are left out and get no size back afterwards.
    for (QMdiSubWindow* w : mdi_->subWindowList())
      if (w->isVisible() && !w->isMinimized() && !w->isMaximized()) before.insert(w, w->size());
    mdi_->cascadeSubWindows();
    const QSize area = mdi_->viewport()->size();
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      QMdiSubWindow* w = it.key();
      // The space from the window's new corner to the edge of the area, but never less than the
      // size the cascade gave. In an area 1000 wide, a window put at x 40 with width 200 has room
      // for 960: one that was 1200 wide becomes 960, and one that was 500 gets its 500 back.
      const QSize room(std::max(area.width() - w->x(), w->width()), std::max(area.height() - w->y(), w->height()));
      w->resize(std::max(w->width(), std::min(it.value().width(), room.width())),
                std::max(w->height(), std::min(it.value().height(), room.height())));
    }
    return;
  }
  if (arrangement == Arrangement::ArrangeIcons) {
    // The minimised children in a row along the bottom, left to right, a new row above when full.
    const QRect area = mdi_->viewport()->rect();
    int x = 0;
    int bottom = area.height();
    int rowHeight = 0;
    for (QMdiSubWindow* w : mdi_->subWindowList()) {
      if (!w->isVisible() || !w->isMinimized()) continue;
      const QSize size = w->size();
      // With 500 pixels and icons of 200, the third would end at 600 and starts a new row. The
      // test for x > 0 keeps an icon wider than the area at the start of its row instead of moving
      // up past an empty one.
      if (x > 0 && x + size.width() > area.width()) {
        x = 0;
        bottom -= rowHeight;
        rowHeight = 0;
      }
      w->move(x, bottom - size.height());
      x += size.width();
      // The tallest icon sets how far the next row moves up.
      rowHeight = std::max(rowHeight, size.height());
    }
    return;
  }
  QList<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : mdi_->subWindowList())
    if (w->isVisible() && !w->isMinimized()) windows.append(w);
  if (windows.isEmpty()) return;
  const QRect area = mdi_->viewport()->rect();
  const int n = static_cast<int>(windows.size());
  for (int i = 0; i < n; ++i) {
    // A maximised window is restored before it gets its tile.
    windows[i]->showNormal();
    // Horizontal tiles lie one above the other at full width; the remaining arrangement puts them
    // side by side. Starts are computed as size * i / n, so rounding does not add up: three
    // windows in 1000 pixels start at 0, 333 and 666, each 333 long.
    if (arrangement == Arrangement::TileHorizontal)
      windows[i]->setGeometry(0, area.height() * i / n, area.width(), area.height() / n);
    else
      windows[i]->setGeometry(area.width() * i / n, 0, area.width() / n, area.height());
  }
}

void MainWindow::ShowErrorWindow(const std::string& text) {
  // A callback, when set, replaces the message box completely.
  if (onErrorWindow) return onErrorWindow(text);
  auto* box = new QMessageBox(QMessageBox::Information, QApplication::applicationName(), QString::fromStdString(text),
                              QMessageBox::Ok, this);
  box->setTextFormat(Qt::PlainText);
  // The box is shown without blocking and nobody keeps a pointer to it, so it deletes itself when
  // closed.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->show();
}

// close() sends the usual close event, so a handler for it can still refuse.
void MainWindow::Unload() { close(); }

void MainWindow::ExitApplication() {
  // With a callback set, the window is not closed here; that is then up to the callback.
  if (onExitApplication) return onExitApplication();
  close();
}

}  // namespace workbench
