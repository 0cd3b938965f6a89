/*
 * Puts the normalisation table into a Qt widget and opens it as a sub-window of the main window.
 * The editor's constructor joins the button, scroll bars and resizes to the table's grid and then
 * loads it; its closing steps sit in one function reached from both QueryUnload and the
 * destructor. NormWindows makes the editor for the window registry and gives it the callbacks for
 * the running lock and for refreshing the calorific power window.
 */
#include "NormEditor.h"

#include "FormRecords.h"
#include "GridWindowParts.h"
#include "IInstrument.h"
#include "GridView.h"
#include "QtWindowFrames.h"

#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace workbench::gasquality {
// `table_` is declared before `gui_` and so is built first. The callback that marks the window
// modified uses `gui_` and must not be called while the table is being constructed.
NormEditor::NormEditor(Parts p)
    : GridEditor(FormKind::AppNorm, p.clipboard, std::move(p.popup)),
      table_(p.app, p.research, p.messages,
             {p.running, [this] { gui_.Modified().Set(FormKind::AppNorm, true); },
              // A right click elsewhere than on "#" only selects its cell.
              [this](bool menu) {
                if (menu) PopUp("mnuEdit");
              },
              p.refreshCalorific}),
      gui_(p.gui) {
  AttachGrid(table_.grid());
  helpContextId(kHelpTopic);
  auto* widget = new QWidget;
  widget->setObjectName(QStringLiteral("frmAppDefault"));
  auto* column = new QVBoxLayout(widget);
  sync_ = new QPushButton(QObject::tr("Synchronize"), widget);
  sync_->setObjectName(QStringLiteral("ApplyCommand"));
  sync_->setToolTip(QObject::tr("Synchronize with Component Constants table in Calorific Power settings."));
  column->addWidget(sync_, 0, Qt::AlignLeft);
  view_ = new grid::GridView(table_.grid(), widget);
  // The column widths were made for a narrower face: the headers take a smaller size to fit whole.
  QFont heads = view_->horizontalHeader()->font();
  heads.setPointSize(7);
  view_->horizontalHeader()->setFont(heads);
  column->addWidget(view_, 1);
  QObject::connect(sync_, &QPushButton::clicked, widget, [this] { table_.Synchronize(); });
  widget->installEventFilter(new OnResize([this] { table_.grid().Resized(); }, widget));
  for (QScrollBar* bar : {view_->verticalScrollBar(), view_->horizontalScrollBar()})
    QObject::connect(bar, &QScrollBar::valueChanged, widget, [this] { table_.grid().Scroll(); });
  widget_ = widget;
  // Loading comes last, when the view and its connections are there to follow the fill.
  table_.Load();
}

// The closing steps need the table, so they run before anything is deleted. Both widget pointers
// are QPointers: one that Qt has already deleted reads as null and is not deleted twice.
NormEditor::~NormEditor() {
  unload();
  // The grid view goes with the table it draws (the sub-window's widgets are deleted later).
  delete view_.data();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (widget_ && !widget_->parent()) delete widget_.data();
}

void NormEditor::unload() {
  if (unloaded_) return;
  // Set before the steps, so that a call arriving during them, or the destructor after
  // QueryUnload, does not run them again.
  unloaded_ = true;
  // An exception from clearing the shown mark is dropped so that the table's own closing steps
  // still follow.
  try {
    gui_.Show().Set(FormKind::AppNorm, false);
  } catch (...) {
  }
  table_.Unload();
}

bool NormEditor::QueryUnload() {
  unload();
  return true;
}

void NormEditor::Show() { workbench::ShowInFrame(*this, widget_); }

workbench::WindowTable NormWindows::Kinds() {
  return {{FormKind::AppNorm, "frmAppDefault", "Normalization Table", 8100, 4500,
           [this](const workbench::WindowKind& row) { return makeWindow(row); }}};
}

// The run mode is read once and stays fixed for the life of the window, while `running` asks the
// instrument at each call.
std::shared_ptr<workbench::EditorWindow> NormWindows::makeWindow(const workbench::WindowKind& row) {
  const bool research = ResearchMode(p_.root);
  const auto running = RunningOf(p_.root);
  const auto refreshCalorific = [this](bool openWhenClosed) {
    workbench::ChildWindows& windows = registry_.Windows();
    workbench::EditorWindow* w = workbench::FindOpen(windows, p_.gui, FormKind::EMMet);
    if (!w && openWhenClosed) w = &windows.Open(FormKind::EMMet);
    if (!w) return;
    // Filling comes before storing: the other order would write the window's old rows over the
    // records just synchronised.
    w->SetLUI();
    w->GetLUI();
  };
  auto window = std::make_shared<NormEditor>(NormEditor::Parts{*p_.root.DAppl(), research, p_.gui, p_.messages,
                                                               ports_.Clipboard(), ports_.Popup(), running,
                                                               refreshCalorific});
  // The frame's close callback holds only a weak pointer, so it does not keep the editor alive and
  // does nothing once the editor is gone.
  std::weak_ptr<workbench::EditorWindow> weak = window;
  workbench::MdiWindowFrame& frame = workbench::PutInMdiFrame(
      *window, p_.main, window->widget(), row.form, QObject::tr(row.caption), [this, weak] {
        if (const auto w = weak.lock()) registry_.Close(*w);
      });
  frame.Width(row.width);
  frame.Height(row.height);
  return window;
}

bool NormWindows::SyncToEMTableYesNo() {
  auto* w = dynamic_cast<NormEditor*>(&registry_.Windows().Open(FormKind::AppNorm));
  // If the opened window is not a NormEditor there is no question to ask, and the answer is true.
  return w ? w->SyncToEMTableYesNo() : true;
}

}  // namespace workbench::gasquality
