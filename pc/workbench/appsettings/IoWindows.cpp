/*
 * Opens the application's table windows. Kinds gives all rows the same maker, which picks the
 * table class for the row's kind, wraps it in an editor with its widget and puts that widget into
 * an MDI frame whose closing goes through the registry. The editor owns the table and the
 * presenter, but a framed widget belongs to Qt and may outlive the editor or go before it, so the
 * editor holds it by QPointer and lets go through Detach. Layout is worked out in twips and turned
 * into pixels only when geometry is set.
 */
#include "IoWindows.h"

#include "AlarmTable.h"
#include "AnalogInputsTable.h"
#include "AnalogOutputsTable.h"
#include "DigitalInputsTable.h"
#include "GridLayout.h"
#include "LcdEditor.h"
#include "GridView.h"
#include "QtFrameTimer.h"
#include "QtWindowFrames.h"
#include "TimedRelaysTable.h"
#include "VerificationTable.h"

#include <QCheckBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace workbench::appsettings {

namespace {

// The headers take the cells' size too: a theme's larger header font would widen every column to
// its heading and push the last ones out of the window.
grid::GridView* makeView(grid::GridPresenter& grid, QWidget* parent) {
  auto* view = new grid::GridView(grid, parent);
  view->horizontalHeader()->setFont(view->font());
  view->verticalHeader()->setFont(view->font());
  return view;
}

// The grid's place on the "Table" tab page, in twips.
constexpr std::int32_t kGridLeft = 60, kGridTop = 60;

}  // namespace

// The maker captures this, so the IoWindows object must outlive the returned table. The two
// numbers in a row become the frame's width and height in framed.
workbench::WindowTable IoWindows::Kinds() {
  const workbench::WindowMaker make = [this](const workbench::WindowKind& row) { return makeWindow(row); };
  return {
      {FormKind::AppIO, "frmAppIO", "Analog Outputs", 15900, 5400, make},
      {FormKind::AppAnIn, "frmAppAnIn", "Analog Inputs", 5600, 3600, make},
      {FormKind::AppDigIn, "frmAppDigIn", "Digital Inputs", 6100, 5200, make},
      {FormKind::AppAlarm, "frmAppAlarm", "Alarms", 17000, 6000, make},
      {FormKind::AppVerf, "frmAppVerf", "Verification Check", 11000, 6000, make},
      {FormKind::TimedRelays, "frmAppTimedRelays", "Timed Relays", 11200, 3300, make},
      {FormKind::AppLUI, "frmAppLUI", "User Interface (LCD)", 9105, 4065, make},
  };
}

IoWidget::IoWidget(grid::GridPresenter& grid, const SettingsTab* settings) : grid_(&grid) {
  gridParent_ = this;
  if (settings) {
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->addWidget(new QLabel(QString::fromUtf8(settings->label)));
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    for (const SwitchBox& box : settings->boxes) {
      auto* check = new QCheckBox(QString::fromUtf8(box.caption));
      check->setObjectName(QString::fromLatin1(box.name));
      if (box.tip) check->setToolTip(QString::fromUtf8(box.tip));
      column->addWidget(check);
      switches.push_back(check);
    }
    // Takes up the spare height, so the boxes stay together at the top of the page.
    column->addStretch();
    gridParent_ = new QWidget;
    tabs_->addTab(page, QString::fromUtf8(settings->settingsCaption));
    tabs_->addTab(gridParent_, QString::fromUtf8(settings->tableCaption));
    // Page 1 is the table, so the window opens on the grid and not on the settings.
    tabs_->setCurrentIndex(1);
  }
  view_ = makeView(grid, gridParent_);
}

IoWidget::IoWidget(grid::GridPresenter& grid, QWidget* firstPage, const QString& firstCaption,
                   const QString& tableCaption, QWidget* display)
    : grid_(&grid), display_(display) {
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("SSTab1"));
  gridParent_ = new QWidget;
  tabs_->addTab(firstPage, firstCaption);
  tabs_->addTab(gridParent_, tableCaption);
  tabs_->setCurrentIndex(1);
  view_ = makeView(grid, gridParent_);
}

IoWidget::~IoWidget() { Detach(); }

void IoWidget::Detach() {
  // Runs a second time from the destructor when the editor has already called it; the QPointer is
  // null by then, and deleting null does nothing. Clearing grid_ keeps a later resize from
  // reaching a presenter that went with its editor.
  grid_ = nullptr;
  delete view_.data();
}

void IoWidget::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (!view_) return;
  // The rules take the window's outer size, as the sub-window has it.
  const QWidget* outer = parentWidget() ? parentWidget() : this;
  const double dpi = logicalDpiX();
  const std::int32_t width = grid::PixelsToTwips(outer->width(), dpi);
  const std::int32_t height = grid::PixelsToTwips(outer->height(), dpi);
  const auto px = [dpi](std::int32_t twips) { return grid::TwipsToPixels(twips, dpi); };
  if (tabs_) {
    // The previous sizes go in and the new ones come back, so tabbed_ must keep its value between
    // resizes; the initial values in the header serve the first call. plain_ works the same way.
    tabbed_ = grid::ResizeTabbed(width, height, tabbed_, display_ != nullptr);
    if (display_ && tabbed_.displayWidth > 0) display_->resize(px(tabbed_.displayWidth), display_->height());
    tabs_->setGeometry(px(tabbed_.tabLeft), px(tabbed_.tabTop), px(tabbed_.tabWidth), px(tabbed_.tabHeight));
    view_->setGeometry(px(kGridLeft), px(kGridTop), px(tabbed_.gridWidth), px(tabbed_.gridHeight));
  } else {
    plain_ = grid::ResizePlain(width, height, plain_);
    view_->setGeometry(0, 0, px(plain_.gridWidth), px(plain_.gridHeight));
  }
  if (grid_) grid_->Resized();
}

// The base class is built before the members, so table->Kind() is read while the parameter still
// owns the table. The presenter is built from *table_, so table_ must stay declared before grid_.
IoEditor::IoEditor(std::unique_ptr<IoTable> table, grid::ClipboardPort& clipboard, PopupPort popup)
    : GridEditor(table->Kind(), clipboard, std::move(popup)), table_(std::move(table)), grid_(*table_) {
  AttachGrid(grid_);
  table_->SetPopup([this](const std::string& menu) { PopUp(menu); });
  widget_ = new IoWidget(grid_, table_->Settings());
  widget_->setObjectName(QString::fromLatin1(FormName(table_->Kind())));
  // Ticking a switch leaves the model to Get...Properties, but the user's click marks the
  // application modified at once, so that nothing unsaved is lost.
  const std::vector<bool*> values = table_->SwitchValues();
  for (std::size_t i = 0; i < widget_->switches.size() && i < values.size(); ++i) {
    // Also fires when showSwitches sets a box, which only writes the same value back. The clicked
    // signal below comes from the user alone, so filling the boxes marks nothing modified.
    QObject::connect(widget_->switches[i], &QCheckBox::toggled, widget_, [value = values[i]](bool on) { *value = on; });
    QObject::connect(widget_->switches[i], &QCheckBox::clicked, widget_, [this] { table_->SetModified(); });
  }
  // Refreshes the switch values from the model, so it must come before showSwitches copies them
  // into the boxes.
  table_->ShowProperties();
  grid_.Load();
  showSwitches();
}

IoEditor::~IoEditor() {
  // Runs before Detach destroys the view and before the members go, since writing back needs the
  // table.
  grid_.Unload();
  // Null when Qt has already destroyed the widget along with its parent.
  if (!widget_) return;
  widget_->Detach();
  // A window of its own goes with the editor; one placed in a sub-window goes with that.
  if (!widget_->parent()) delete widget_.data();
}

void IoEditor::showSwitches() {
  if (!widget_) return;
  const std::vector<bool*> values = table_->SwitchValues();
  for (std::size_t i = 0; i < widget_->switches.size() && i < values.size(); ++i)
    widget_->switches[i]->setChecked(*values[i]);
}

void IoEditor::SetLUI() {
  table_->ShowProperties();
  showSwitches();
  grid_.SetLUI();
}

void IoEditor::Show() { workbench::ShowInFrame(*this, widget_); }

std::shared_ptr<workbench::EditorWindow> IoWindows::makeWindow(const workbench::WindowKind& row) {
  std::unique_ptr<IoTable> table;
  switch (row.kind) {
    case FormKind::AppIO: table = std::make_unique<AnalogOutputsTable>(p_.root, p_.gui); break;
    case FormKind::AppAnIn: table = std::make_unique<AnalogInputsTable>(p_.root, p_.gui); break;
    case FormKind::AppDigIn: table = std::make_unique<DigitalInputsTable>(p_.root, p_.gui, p_.io); break;
    case FormKind::AppAlarm: table = std::make_unique<AlarmTable>(p_.root, p_.gui, p_.io); break;
    case FormKind::AppVerf: table = std::make_unique<VerificationTable>(p_.root, p_.gui); break;
    case FormKind::TimedRelays: table = std::make_unique<TimedRelaysTable>(p_.root, p_.gui, p_.io); break;
    // Any kind without a case above lands here, not just AppLUI, so a new row in Kinds needs its
    // own case or it opens the LCD window.
    default: {
      auto lcd = std::make_shared<LcdEditor>(p_.root, p_.gui, p_.clipboard, p_.popup,
                                             p_.timers ? p_.timers : workbench::QtTimerFactory());
      // Taken before the move below, which leaves lcd empty.
      QWidget* widget = lcd->widget();
      return framed(std::move(lcd), widget, row);
    }
  }
  auto window = std::make_shared<IoEditor>(std::move(table), p_.clipboard, p_.popup);
  QWidget* widget = window->widget();
  return framed(std::move(window), widget, row);
}

std::shared_ptr<workbench::EditorWindow> IoWindows::framed(std::shared_ptr<workbench::EditorWindow> window,
                                                           QWidget* widget, const workbench::WindowKind& row) {
  // A shared pointer in the frame's callback would let the frame keep the window alive after its
  // owners had released it. Once the window is gone lock gives null and closing does nothing;
  // otherwise w holds the window until Close returns.
  std::weak_ptr<workbench::EditorWindow> weak = window;
  workbench::MdiWindowFrame& frame = workbench::PutInMdiFrame(
      *window, p_.main, widget, QString::fromLatin1(row.form), QObject::tr(row.caption), [this, weak] {
        if (const auto w = weak.lock()) registry_.Close(*w);
      });
  frame.Width(row.width);
  frame.Height(row.height);
  return window;
}

}  // namespace workbench::appsettings
