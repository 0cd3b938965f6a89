/*
 * Builds the table windows: an editor makes its grid logic through a maker function, puts a view
 * of the grid core into a plain widget, and passes scrolling and resizing on to the core.
 * MethodTableWindows keeps one entry per kind, and Kinds turns the entries into rows whose factory
 * is makeWindow. That function builds the editor, frames it, loads the table and only then ties
 * the sub-window's title to the widget's. Widgets may live on in a sub-window, so the editor cuts
 * their links to the core before the core is destroyed.
 */
#include "MethodTableWindows.h"

#include "IntEventsGrid.h"
#include "PeakTableGrid.h"
#include "QtWindowFrames.h"

#include <QEvent>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

namespace workbench::method {

namespace {

// Sizes as the windows load, in twips.
constexpr double kEventsWidth = 8070;
// A twip is 1/1440 inch, so 3600 twips are 2.5 inches.
constexpr double kEventsHeight = 3600;
constexpr double kPeaksWidth = 7875;
constexpr double kPeaksHeight = 3600;

// A resized window commits the open editor, so that it never stays over a cell that moved.
class ResizeCommit : public QObject {
 public:
  ResizeCommit(QObject* parent, grid::GridPresenter& grid) : QObject(parent), grid_(grid) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Resize) grid_.Resized();
    // The base filter returns false, so the resize still reaches the widget.
    return QObject::eventFilter(watched, event);
  }

 private:
  grid::GridPresenter& grid_;
};

}  // namespace

MethodTableEditor::MethodTableEditor(FormKind kind, const IInstrument& root, CAppStatusGUI& gui,
                                     grid::ClipboardPort& clipboard, PopupPort popup, const TableMaker& make)
    : GridEditor(kind, clipboard, std::move(popup)) {
  widget_ = new QWidget;
  widget_->setObjectName(FormName(kind));
  // The widget is created before the table because the caption port writes to it; the port's test
  // covers a caption sent after the widget is gone.
  table_ = make({root, gui,
                 [this](const std::string& caption) {
                   if (widget_) widget_->setWindowTitle(QString::fromStdString(caption));
                 },
                 [this](const std::string& menu) { PopUp(menu); }});
  AttachGrid(table_->Grid());
  auto* layout = new QVBoxLayout(widget_);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new grid::GridView(table_->Grid(), widget_);
  layout->addWidget(view_);
  grid::GridPresenter& core = table_->Grid();
  // The view is the context object of these connections: deleting it also drops them, and with
  // them their reference to the core.
  for (QScrollBar* bar : {view_->horizontalScrollBar(), view_->verticalScrollBar()})
    QObject::connect(bar, &QScrollBar::valueChanged, view_, [&core] { core.Scroll(); });
  resizeCommit_ = new ResizeCommit(widget_, core);
  widget_->installEventFilter(resizeCommit_);
}

MethodTableEditor::~MethodTableEditor() {
  // The write-back comes first, while the grid core and its view still exist.
  table_->Unload();
  // The sub-window and its widgets go later than the grid core: nothing of them may reach it.
  delete view_.data();
  delete resizeCommit_.data();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (widget_ && !widget_->parent()) delete widget_.data();
}

void MethodTableEditor::Show() { ShowInFrame(*this, widget_); }

MethodTableWindows::MethodTableWindows(Places places, WindowRegistry& registry) : p_(places), registry_(registry) {
  AddTable(
      FormKind::IntEvents, [](MethodTablePorts ports) { return std::make_unique<IntEventsGrid>(std::move(ports)); },
      kEventsWidth, kEventsHeight);
  AddTable(
      FormKind::PkTable, [](MethodTablePorts ports) { return std::make_unique<PeakTableGrid>(std::move(ports)); },
      kPeaksWidth, kPeaksHeight);
}

void MethodTableWindows::AddTable(FormKind kind, MethodTableEditor::TableMaker make, double widthTwips,
                                  double heightTwips) {
  // Adding a kind again replaces its earlier entry.
  tables_[kind] = Table{std::move(make), widthTwips, heightTwips};
}

WindowTable MethodTableWindows::Kinds() {
  WindowTable kinds;
  // The rows capture this, so this object must outlive them; a kind added after the call is not
  // among them.
  for (const auto& [kind, table] : tables_)
    kinds.push_back({kind, FormName(kind), "", table.widthTwips, table.heightTwips,
                     [this](const WindowKind& row) { return makeWindow(row); }});
  return kinds;
}

std::shared_ptr<EditorWindow> MethodTableWindows::makeWindow(const WindowKind& row) {
  const Table& made = tables_.at(row.kind);
  auto popup = [this](EditorWindow& window, const std::string&) { registry_.RightClick(window, 0); };
  auto window = std::make_shared<MethodTableEditor>(row.kind, p_.root, p_.gui, clipboard_, popup, made.make);
  // The close callback holds the window weakly: it does not keep the window alive by itself and
  // does nothing once the window is gone.
  std::weak_ptr<EditorWindow> weak = window;
  const QString title = window->Widget()->windowTitle();
  PutInMdiFrame(*window, p_.main, window->Widget(), row.form, title, [this, weak] {
    if (const auto w = weak.lock()) registry_.Close(*w);
  });
  window->Table().Load();
  if (auto* frame = dynamic_cast<MdiWindowFrame*>(&window->Frame())) {
    // The caption follows the channel on every fill.
    QObject::connect(window->Widget(), &QWidget::windowTitleChanged, frame->subWindow(),
                     [sub = QPointer<QWidget>(frame->subWindow())](const QString& caption) {
                       if (sub) sub->setWindowTitle(caption);
                     });
    // Load sent its caption before the connection above existed, so the first one is copied by
    // hand.
    frame->subWindow()->setWindowTitle(window->Widget()->windowTitle());
  }
  window->Frame().Width(row.width);
  window->Frame().Height(row.height);
  return window;
}

}  // namespace workbench::method
