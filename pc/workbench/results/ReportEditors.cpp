/*
 * Puts the integration, application and stream reports on screen as Qt tables and copies them to
 * the clipboard as text. A fill rewrites the report's grids inside model resets, then sizes the
 * columns from the new cells; the two reports with a sample and a peak grid also place both tables
 * and the splitter between them. Report sizes are in twips and widget sizes in pixels, so each
 * layout converts on the way in and on the way out. Mouse presses are caught by event filters on
 * the grids' viewports and passed to the owning editor.
 */
#include "ReportEditors.h"

#include "Placement.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace workbench::results {

namespace {

// Sets up a read-only table with single selection. Its own context menu is prevented, because
// GridPresses handles the right button instead.
QTableView* makeGrid(QWidget* parent, const char* name, QAbstractItemModel* model) {
  auto* view = new QTableView(parent);
  view->setObjectName(QString::fromLatin1(name));
  view->setModel(model);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->verticalHeader()->hide();
  view->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view->setFrameShadow(QFrame::Sunken);  // the three-dimensional look
  view->setContextMenuPolicy(Qt::PreventContextMenu);
  QFont font = view->font();
  font.setPointSizeF(8);
  view->setFont(font);
  view->horizontalHeader()->setFont(font);
  // Rows have a fixed height and do not grow with their content, so the height comes from the
  // 8-point font plus 4 pixels of room.
  view->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
  return view;
}

// The widest cell of a column as the view draws it (its font, margins and header), in pixels.
int contentWidth(const QTableView& view, int column) {
  const QAbstractItemModel& model = *view.model();
  QStyleOptionViewItem option;
  option.initFrom(&view);
  option.font = view.font();
  option.fontMetrics = view.fontMetrics();
  // A hidden header takes no part in the width. Every row is then measured, so the cost of a
  // refresh grows with rows times columns.
  int widest = view.horizontalHeader()->isHidden() ? 0 : view.horizontalHeader()->sectionSizeHint(column);
  for (int r = 0; r < model.rowCount(); ++r)
    widest = std::max(widest, view.itemDelegate()->sizeHint(option, model.index(r, column)).width());
  return widest;
}

// The design widths, widened where a cell would be cut.
void applyWidths(QTableView& view, const ReportGrid& grid) {
  // Set before the columns are measured, because contentWidth counts the header text only while
  // the header is not hidden.
  view.horizontalHeader()->setVisible(grid.FixedRows() > 0);
  for (int c = 0; c < grid.Columns(); ++c) {
    const double twips = grid.ColumnWidth(c);
    // A width of zero or less means a hidden column. For the others the larger width wins: 960
    // twips are 64 pixels at 96 dpi, so a cell needing 70 pixels makes the column 70 and one
    // needing 50 leaves it at 64.
    view.setColumnHidden(c, twips <= 0);
    if (twips <= 0) continue;
    const int pixels = std::max(TwipsToPixels(view, twips), contentWidth(view, c));
    view.setColumnWidth(c, pixels);
  }
  view.setShowGrid(grid.GridLines());
}

void copyText(const std::string& text) {
  QClipboard* clipboard = QApplication::clipboard();
  clipboard->clear();
  clipboard->setText(QString::fromStdString(text));
}

// A grid's mouse presses: the right button asks for the popup; the left one with Shift alone picks
// the cell for the enlarged value.
class GridPresses : public QObject {
 public:
  GridPresses(QTableView* view, std::function<void()> right, std::function<void(int, int)> shiftClick)
      : QObject(view), view_(view), right_(std::move(right)), shiftClick_(std::move(shiftClick)) {
    // A table receives its mouse presses on the viewport, so the filter goes there and not on the
    // view. The view is this object's parent and deletes it.
    view->viewport()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress) return QObject::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() == Qt::RightButton) {
      if (right_) right_();
      // Consuming the press keeps a right click from changing the selected cell.
      return true;
    }
    // The modifiers must equal Shift exactly, so Ctrl+Shift is an ordinary press. Without a
    // shiftClick_ handler, a Shift press also goes on to the table's normal selection.
    if (press->button() == Qt::LeftButton && press->modifiers() == Qt::ShiftModifier && shiftClick_) {
      const QModelIndex index = view_->indexAt(press->position().toPoint());
      // A press below the last row or beside the last column has no valid index; it is consumed
      // without a call.
      if (index.isValid()) shiftClick_(index.column(), index.row());
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QTableView* view_;
  std::function<void()> right_;
  std::function<void(int, int)> shiftClick_;
};

}  // namespace

// The grid's fixed columns kept in view while it scrolls sideways: a second view over the same
// model and selection, showing only those columns, laid over the grid's left edge.
class FixedColumns : public QObject {
 public:
  FixedColumns(QTableView* grid, std::function<void()> right) : QObject(grid), grid_(grid) {
    view_ = new QTableView(grid);
    view_->setObjectName(grid->objectName() + QStringLiteral("Fixed"));
    view_->setModel(grid->model());
    // Comes after setModel, which gives the view a selection model of its own. Sharing the grid's
    // makes a cell picked in either view appear selected in both.
    view_->setSelectionModel(grid->selectionModel());
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Keyboard focus stays with the main grid, so the overlay does not take over key navigation.
    view_->setFocusPolicy(Qt::NoFocus);
    view_->setFrameStyle(QFrame::NoFrame);
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->setFont(grid->font());
    view_->horizontalHeader()->setFont(grid->horizontalHeader()->font());
    view_->verticalHeader()->setDefaultSectionSize(grid->verticalHeader()->defaultSectionSize());
    view_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view_->setContextMenuPolicy(Qt::PreventContextMenu);
    // Puts the overlay above the grid's viewport, which would otherwise paint over it.
    grid->viewport()->stackUnder(view_);
    // The overlay covers the grid's left edge, so right presses there never reach the grid's
    // viewport and need a filter of their own.
    new GridPresses(view_, std::move(right), nullptr);
    // Only the vertical position is passed on. The horizontal one is left alone, and that is what
    // holds the fixed columns still while the grid moves sideways.
    QObject::connect(grid->verticalScrollBar(), &QAbstractSlider::valueChanged, view_->verticalScrollBar(),
                     &QAbstractSlider::setValue);
    grid->installEventFilter(this);
  }
  // After the grid's columns changed: the first `count` columns at the grid's widths.
  void Apply(int count) {
    // Kept for later resizes, when place() runs without a new count. The caller must have sized
    // the grid first, since its header state, grid lines and column widths are copied from here
    // on.
    count_ = count;
    view_->horizontalHeader()->setVisible(grid_->horizontalHeader()->isVisible());
    view_->setShowGrid(grid_->showGrid());
    for (int c = 0; c < grid_->model()->columnCount(); ++c) {
      // With a count of 2, columns 0 and 1 show unless the grid hides them, and the rest are
      // hidden. A count of 0 hides the whole overlay below.
      view_->setColumnHidden(c, c >= count || grid_->isColumnHidden(c));
      view_->setColumnWidth(c, grid_->columnWidth(c));
    }
    view_->setVisible(count > 0);
    place();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The grid's own resize changes the viewport height, which the overlay has to match.
    if (watched == grid_ && event->type() == QEvent::Resize) place();
    return QObject::eventFilter(watched, event);
  }

 private:
  // Covers exactly the visible fixed columns, inside the grid's frame: two columns of 60 and 40
  // pixels give a width of 100. The height is the viewport plus the header if one shows, so the
  // rows of both views line up.
  void place() {
    int width = 0;
    for (int c = 0; c < count_ && c < grid_->model()->columnCount(); ++c)
      if (!grid_->isColumnHidden(c)) width += grid_->columnWidth(c);
    const int f = grid_->frameWidth();
    const int header = grid_->horizontalHeader()->isVisible() ? grid_->horizontalHeader()->height() : 0;
    view_->setGeometry(f, f, width, grid_->viewport()->height() + header);
    // The hidden bar limits its value to a range that depends on the view's size, so the position
    // is copied again after the geometry is set.
    view_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->value());
  }
  QTableView* grid_;
  QTableView* view_;
  int count_ = 0;
};

// Rounds to the nearest pixel: at 96 dpi a pixel is 15 twips, so 1440 twips give 96 and 100 twips
// give 7. The horizontal resolution serves heights too.
int TwipsToPixels(const QWidget& widget, double twips) {
  return static_cast<int>(std::lround(twips * widget.logicalDpiX() / static_cast<double>(kTwipsPerInch)));
}

// Keeps the fraction, but a round trip is not exact: at 96 dpi, 100 twips become 7 pixels, which
// come back as 105 twips.
double PixelsToTwips(const QWidget& widget, int pixels) { return pixels * static_cast<double>(kTwipsPerInch) / widget.logicalDpiX(); }

// A widget that was given a parent belongs to that parent; only one without a parent is deleted
// here.
ReportEditorBase::~ReportEditorBase() {
  if (widget_ && !widget_->parent()) delete widget_.data();
}

// ---- Integration report ----

IntegrationReportEditor::IntegrationReportEditor(ReportSources sources, bool research, ErrorListPort errorList)
    : ReportEditorBase(FormKind::IntegrationReport),
      report_(std::move(sources), research, std::move(errorList)),
      model_(report_.Grid()) {
  auto* widget = new QWidget;
  widget->setObjectName(QStringLiteral("frmPEKRReport"));
  widget->setWindowTitle(QObject::tr("Integration Report"));
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(0, 0, 0, 0);
  grid_ = makeGrid(widget, "MSFlexGrid1", &model_);
  layout->addWidget(grid_);
  // The lambda looks up onRightPress at each press, so the handler can be set after construction
  // or left empty.
  new GridPresses(grid_, [this] { if (onRightPress) onRightPress(); }, nullptr);
  fixed_ = new FixedColumns(grid_, [this] { if (onRightPress) onRightPress(); });
  widget_ = widget;
  {
    // The inner block destroys the reset object before applyColumns measures the cells through the
    // model.
    ReportGridModel::Reset reset(model_);
    try {
      report_.InitGrid();
    } catch (const MissingResult&) {
      // Without the sample results the layout stays the run mode's; the next fill reports it.
    }
  }
  applyColumns();
  widget->resize(TwipsToPixels(*widget, 8640), TwipsToPixels(*widget, 4515));
}

// The order matters: the overlay copies the widths and the header state that applyWidths has just
// given the grid.
void IntegrationReportEditor::applyColumns() {
  applyWidths(*grid_, report_.Grid());
  fixed_->Apply(report_.Grid().FixedColumns());
}

void IntegrationReportEditor::SetSampleResults() {
  {
    ReportGridModel::Reset reset(model_);
    // The returned flag is not used, so a fill that stopped early still has its columns sized and
    // its rows shown.
    report_.SetSampleResults();
  }
  applyColumns();
}

void IntegrationReportEditor::CopyToClipboard() { copyText(report_.CopyText()); }

// ---- Application report ----

// The splitter bar: pressed, it follows the mouse; released, it drops where the mouse is.
class SplitterBar : public QFrame {
 public:
  SplitterBar(QWidget* parent, std::function<void(const QPoint&)> drop) : QFrame(parent), drop_(std::move(drop)) {
    setObjectName(QStringLiteral("picSplit"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, p.color(QPalette::Dark));
    setPalette(p);
    setCursor(Qt::SizeAllCursor);
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override {
    // Grabbing the mouse makes the release arrive here even when the pointer is over another
    // widget. The bar stays in place during the drag and moves only when the drop leads to a new
    // layout.
    if (event->button() == Qt::LeftButton) grabMouse();
  }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton) return;
    releaseMouse();
    // The drop is given in screen coordinates, because its target is another widget than the bar.
    drop_(event->globalPosition().toPoint());
  }

 private:
  std::function<void(const QPoint&)> drop_;
};

// The window of the application report: two grids, the splitter, two check boxes and, for each
// grid, a large value label with a description. It only creates the parts and passes events on;
// the owner decides on contents, visibility and positions. The owner's models must exist before
// this is constructed, since the grids attach to them at once.
class AppReportWidget : public QWidget {
 public:
  explicit AppReportWidget(ApplicationReportEditor& owner) : owner_(owner) {
    setObjectName(QStringLiteral("frmAnyAppReport"));
    setWindowTitle(QObject::tr("Application Report"));
    sample = makeGrid(this, "MSFlexSample", &owner.sampleModel_);
    peaks = makeGrid(this, "MSFlexPeaks", &owner.peakModel_);
    split = new SplitterBar(this, [&owner](const QPoint& at) { owner.DropSplitter(at); });
    sampleVal = valueLabel("lblSampleVal", QColor(0, 0, 255));
    peaksVal = valueLabel("lblPeaksVal", QColor(0, 64, 0));
    sampleDesc = descLabel("lblSampleDesc");
    peaksDesc = descLabel("lblPeaksDesc");
    chkNonAppl = checkBox("chkHideNonAppPks", QObject::tr("Hide non Appl.pks"));
    chkIgnored = checkBox("chkHideIgnoredAppPks", QObject::tr("Hide Ignored Appl.pks"));
    new GridPresses(sample, [&owner] { if (owner.onRightPress) owner.onRightPress(); },
                    [&owner](int c, int r) { owner.ShiftClickSample(c, r); });
    new GridPresses(peaks, [&owner] { if (owner.onRightPress) owner.onRightPress(); },
                    [&owner](int c, int r) { owner.ShiftClickPeak(c, r); });
    // The pointer is the default one over the grids and the four-way arrow over the splitter.
    sample->viewport()->setCursor(Qt::ArrowCursor);
    peaks->viewport()->setCursor(Qt::ArrowCursor);
    // Uses clicked and not toggled: clicked is not emitted by setChecked, so showing the loaded
    // options in the constructor does not run the hide handling.
    QObject::connect(chkNonAppl, &QCheckBox::clicked, this, [&owner](bool on) { owner.hideClicked(true, on); });
    QObject::connect(chkIgnored, &QCheckBox::clicked, this, [&owner](bool on) { owner.hideClicked(false, on); });
  }

  QTableView* sample;
  QTableView* peaks;
  SplitterBar* split;
  QLabel *sampleVal, *peaksVal, *sampleDesc, *peaksDesc;
  QCheckBox *chkNonAppl, *chkIgnored;

  // The size that shows the content; the sub-window opens at least this large.
  QSize sizeHint() const override { return owner_.openingSize(); }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    owner_.LayOut();
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Any mouse button on an enlarged value closes it. The filter is installed on the two value
    // labels by valueLabel.
    if (event->type() == QEvent::MouseButtonPress && (watched == sampleVal || watched == peaksVal)) {
      owner_.ClickValueLabel(watched == sampleVal);
      return true;
    }
    return QWidget::eventFilter(watched, event);
  }

 private:
  QLabel* valueLabel(const char* name, const QColor& colour) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    // Plain text keeps a value such as "<0.1" from being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
    label->setAutoFillBackground(true);
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(96);
    font.setBold(true);
    label->setFont(font);
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
    label->installEventFilter(this);
    label->hide();
    return label;
  }
  QLabel* descLabel(const char* name) {
    auto* label = new QLabel(this);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSize(16);
    label->setFont(font);
    label->hide();
    return label;
  }
  QCheckBox* checkBox(const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QString::fromLatin1(name));
    // LayOut raises the boxes above their siblings, so they need a filled background to stay
    // readable over a grid.
    box->setAutoFillBackground(true);
    // The design width, or the caption's in a larger font.
    box->setGeometry(TwipsToPixels(*this, 220), 0, std::max(TwipsToPixels(*this, 1935), box->sizeHint().width()),
                     TwipsToPixels(*this, 255));
    return box;
  }
  ApplicationReportEditor& owner_;
};

ApplicationReportEditor::ApplicationReportEditor(SettingsPort& settings, ReportSources sources,
                                                 ApplicationReportFiller* filler, ErrorListPort errorList)
    : ReportEditorBase(FormKind::AnyAppReport),
      report_(settings, std::move(sources), filler, std::move(errorList)),
      sampleModel_(report_.SampleGrid()),
      peakModel_(report_.PeakGrid()) {
  // view_ must be assigned before the widget is resized or filled, because both lead to LayOut,
  // which uses view_.
  view_ = new AppReportWidget(*this);
  widget_ = view_;
  // The options are loaded before the first fill, so that the fill and the check boxes start from
  // the same state.
  report_.LoadHideOptions();
  view_->chkNonAppl->setChecked(report_.HideNonApplPks());
  view_->chkIgnored->setChecked(report_.HideIgnoredApplPks());
  // Gives the first fill's layout a real size to work with. The final size can only follow the
  // fill, as it depends on the column widths and the number of peak rows.
  view_->resize(TwipsToPixels(*view_, 8820), TwipsToPixels(*view_, 7350));
  SetSampleResults();
  view_->resize(openingSize());
}

// The design size, or larger where the content needs it: every column of both grids, the sample
// grid at its requested height and the peak table with up to a dozen rows.
QSize ApplicationReportEditor::openingSize() const {
  QWidget& w = *view_;
  auto gridWidth = [](const QTableView& grid) {
    // Besides the visible columns, the width allows for both frame edges and a vertical scroll
    // bar, so the bar does not cover the last column.
    int width = 2 * grid.frameWidth() + grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    for (int c = 0; c < grid.model()->columnCount(); ++c)
      if (!grid.isColumnHidden(c)) width += grid.columnWidth(c);
    return width;
  };
  const QTableView& peaks = *view_->peaks;
  // Caps the height for long tables: 5 rows count as 5, while 30 count as 12 and the rest are
  // reached by scrolling.
  const int peakRows = std::min(peaks.model()->rowCount(), 12);
  int peakHeight = 2 * peaks.frameWidth() + peakRows * peaks.verticalHeader()->defaultSectionSize() +
                   (peaks.horizontalHeader()->isHidden() ? 0 : peaks.horizontalHeader()->sizeHint().height()) +
                   peaks.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &peaks);
  // A hidden peak table adds no height, though its columns still count towards the width below.
  if (!report_.PeakGridVisible()) peakHeight = 0;
  const int width = std::max({TwipsToPixels(w, 8820), gridWidth(*view_->sample) + TwipsToPixels(w, 180),
                              gridWidth(peaks) + TwipsToPixels(w, 180)});
  // At 96 dpi the design height is 490 pixels. A requested height of 3000 twips gives 3570 with
  // the margin, or 238 pixels; a peak table of 200 makes 438, so 490 stands, while one of 300
  // makes 538 and the window opens taller.
  const int height = std::max(TwipsToPixels(w, 7350), TwipsToPixels(w, requestedHeight_ + 570) + peakHeight);
  return {width, height};
}

QTableView* ApplicationReportEditor::SampleGrid() const { return view_->sample; }
QTableView* ApplicationReportEditor::PeakGrid() const { return view_->peaks; }

void ApplicationReportEditor::applyColumns() {
  // Widths widened in the view are written back to the report's grid, from which LayOut reads
  // them. Taking the larger value keeps pixel rounding from shrinking a column: 110 twips show as
  // 7 pixels at 96 dpi, which is 105 twips, so 110 is kept. Hidden columns are skipped and keep
  // their width of zero or less.
  for (auto [view, grid] : {std::pair{view_->sample, &report_.SampleGrid()}, std::pair{view_->peaks, &report_.PeakGrid()}}) {
    applyWidths(*view, *grid);
    // The layout that stretches the last column counts the widths shown.
    for (int c = 0; c < grid->Columns(); ++c)
      if (!view->isColumnHidden(c)) grid->SetColumnWidth(c, std::max(grid->ColumnWidth(c), PixelsToTwips(*view, view->columnWidth(c))));
  }
  // The fill decides whether the peak table is shown; the splitter follows it. An enlarged peak
  // value keeps the table hidden under it.
  const bool peaks = report_.PeakGridVisible();
  view_->peaks->setVisible(peaks && !report_.PeakValue().shown);
  view_->split->setVisible(peaks);
}

void ApplicationReportEditor::SetSampleResults() {
  bool complete = false;
  {
    // One fill writes both grids, so both models are in reset for its whole length.
    ReportGridModel::Reset sampleReset(sampleModel_);
    ReportGridModel::Reset peakReset(peakModel_);
    complete = report_.SetSampleResults();
  }
  applyColumns();
  // After an incomplete fill the columns are up to date, but the enlarged values and the positions
  // stay as they were.
  if (!complete) return;
  // An enlarged value can stay open across a fill, so its label takes the new text.
  if (report_.SampleValue().shown) view_->sampleVal->setText(QString::fromStdString(report_.SampleValue().value));
  if (report_.PeakValue().shown) view_->peaksVal->setText(QString::fromStdString(report_.PeakValue().value));
  LayOut();
}

void ApplicationReportEditor::CopyToClipboard() { copyText(report_.CopyText()); }

// Handles both check boxes; nonAppl tells which one was clicked. The click changes the contents of
// the grids, so it runs inside the same resets and is followed by the same column sizing, label
// texts and layout as a fill.
void ApplicationReportEditor::hideClicked(bool nonAppl, bool ticked) {
  {
    ReportGridModel::Reset sampleReset(sampleModel_);
    ReportGridModel::Reset peakReset(peakModel_);
    if (nonAppl)
      report_.ClickHideNonApplPks(ticked);
    else
      report_.ClickHideIgnoredApplPks(ticked);
  }
  applyColumns();
  if (report_.SampleValue().shown) view_->sampleVal->setText(QString::fromStdString(report_.SampleValue().value));
  if (report_.PeakValue().shown) view_->peaksVal->setText(QString::fromStdString(report_.PeakValue().value));
  LayOut();
}

// Gathers the window size, the splitter's requested height, the column widths and the current grid
// positions in twips, has LayOutAppReport compute the new rectangles, and applies them in pixels.
// It runs after each window resize, complete fill, check box click and accepted splitter drop.
void ApplicationReportEditor::LayOut() {
  QWidget& w = *view_;
  auto twips = [&w](int px) { return PixelsToTwips(w, px); };
  auto px = [&w](double t) { return TwipsToPixels(w, t); };
  auto rectOf = [&](const QWidget& c) {
    return ReportRect{twips(c.x()), twips(c.y()), twips(c.width()), twips(c.height())};
  };
  AppReportLayoutInput in;
  in.width = twips(w.width());
  in.height = twips(w.height());
  in.requestedHeight = requestedHeight_;
  // The widths come from the report's grid and not from the view, which is why applyColumns has to
  // write its widened values back first.
  for (int c = 0; c < ApplicationReport::kSampleColumns; ++c) in.columnWidths[c] = report_.SampleGrid().ColumnWidth(c);
  in.sample = rectOf(*view_->sample);
  in.peaks = rectOf(*view_->peaks);
  const AppReportLayout out = LayOutAppReport(in);
  auto place = [&px](QWidget& c, const ReportRect& r) {
    c.setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
  };
  place(*view_->sample, out.sample);
  place(*view_->peaks, out.peaks);
  place(*view_->split, out.splitter);
  // The layout decides the width of column 10. It goes to the grid as well as to the view, so the
  // next layout starts from the width on screen.
  report_.SampleGrid().SetColumnWidth(10, out.column10Width);
  view_->sample->setColumnWidth(10, px(out.column10Width));
  // The value labels always get their grid's rectangle, even while hidden, so showEnlarged can
  // swap one for the other without a new layout.
  place(*view_->sampleVal, out.sample);
  place(*view_->peaksVal, out.peaks);
  view_->sampleDesc->move(px(out.sample.left + 60), px(out.sample.top + 20));
  view_->peaksDesc->move(px(out.peaks.left + 60), px(out.peaks.top + 20));
  for (QCheckBox* box : {view_->chkNonAppl, view_->chkIgnored}) box->setVisible(out.checkBoxesVisible);
  if (out.checkBoxesVisible) {
    // Only the top changes; the left edge set when the box was created is kept.
    view_->chkNonAppl->move(view_->chkNonAppl->x(), px(out.checkNonApplTop));
    view_->chkIgnored->move(view_->chkIgnored->x(), px(out.checkIgnoredTop));
    view_->chkNonAppl->raise();
    view_->chkIgnored->raise();
  }
  // Raised last, so the descriptions lie above the value labels that share their area.
  view_->sampleDesc->raise();
  view_->peaksDesc->raise();
}

// A splitter dropped at global position `global` over a window with these two grids: the sample
// grid's requested height it gives, if it fell on one of them.
static bool DropOnGrids(const QWidget& window, QWidget* sample, QWidget* peaks, const QPoint& global, double& requested) {
  // Gives the innermost widget, often a grid's viewport, so the parents are searched for the grid
  // itself. Outside the program's windows it is null and neither grid matches.
  QWidget* under = QApplication::widgetAt(global);
  auto within = [under](QWidget* grid) {
    for (QWidget* w = under; w; w = w->parentWidget())
      if (w == grid) return true;
    return false;
  };
  SplitterTarget target = SplitterTarget::Elsewhere;
  QWidget* grid = nullptr;
  if (within(sample)) {
    target = SplitterTarget::SampleGrid;
    grid = sample;
  } else if (within(peaks)) {
    target = SplitterTarget::PeakGrid;
    grid = peaks;
  }
  // Measured from the top of the grid that was hit, not from the window. The peak grid's own top
  // is passed along so that a drop there can be related to the window.
  const double y = grid ? PixelsToTwips(window, grid->mapFromGlobal(global).y()) : 0;
  return SplitterDrop(target, y, PixelsToTwips(window, peaks->y()), requested);
}

void ApplicationReportEditor::DropSplitter(const QPoint& global) {
  // requestedHeight_ is passed by reference and updated by the drop. It stays in force for later
  // resizes, because each LayOut reads it again.
  if (DropOnGrids(*view_, view_->sample, view_->peaks, global, requestedHeight_)) LayOut();
}

void ApplicationReportEditor::ShiftClickSample(int modelColumn, int modelRow) {
  // The view reports a model row, which GridRow turns into the report grid's row. If the report
  // has nothing to enlarge there, it answers false and the window stays unchanged.
  if (report_.ShowSampleValue(modelColumn, sampleModel_.GridRow(modelRow))) showEnlarged();
}

void ApplicationReportEditor::ShiftClickPeak(int modelColumn, int modelRow) {
  if (report_.ShowPeakValue(modelColumn, peakModel_.GridRow(modelRow))) showEnlarged();
}

// Brings both halves in line with the report's state. A half whose value is not shown is left
// alone; closing one is the work of ClickValueLabel.
void ApplicationReportEditor::showEnlarged() {
  auto show = [](const EnlargedValue& v, QLabel* value, QLabel* desc, QWidget* grid) {
    if (!v.shown) return;
    value->show();
    desc->show();
    grid->hide();
    value->setText(QString::fromStdString(v.value));
    desc->setText(QString::fromStdString(v.description));
    // LayOut only moves the description and never sizes it, so it is fitted to its text here.
    desc->adjustSize();
    desc->raise();
  };
  show(report_.SampleValue(), view_->sampleVal, view_->sampleDesc, view_->sample);
  show(report_.PeakValue(), view_->peaksVal, view_->peaksDesc, view_->peaks);
}

// Undoes showEnlarged for one half: the report's state is cleared first, then the labels give way
// to the grid.
void ApplicationReportEditor::ClickValueLabel(bool sample) {
  if (sample) {
    report_.HideSampleValue();
    view_->sampleVal->hide();
    view_->sampleDesc->hide();
    view_->sample->show();
  } else {
    report_.HidePeakValue();
    view_->peaksVal->hide();
    view_->peaksDesc->hide();
    // A fill may have dropped the peak table while the value covered it, so the table returns only
    // if the report still shows it.
    view_->peaks->setVisible(report_.PeakGridVisible());
  }
}

}  // namespace workbench::results

namespace workbench::results {

// ---- Stream report ----

class StreamReportWidget : public QWidget {
 public:
  // Like the application report's window, but without enlarged values: the null handler leaves
  // Shift presses to the table's normal selection.
  explicit StreamReportWidget(StreamReportEditor& owner) : owner_(owner) {
    setObjectName(QStringLiteral("frmStreamReport"));
    setWindowTitle(QObject::tr("Stream Specific Application Report"));
    sample = makeGrid(this, "MSFlexSample", &owner.sampleModel_);
    peaks = makeGrid(this, "MSFlexPeaks", &owner.peakModel_);
    split = new SplitterBar(this, [&owner](const QPoint& at) { owner.DropSplitter(at); });
    for (QTableView* grid : {sample, peaks}) {
      new GridPresses(grid, [&owner] { if (owner.onRightPress) owner.onRightPress(); }, nullptr);
      grid->viewport()->setCursor(Qt::ArrowCursor);
    }
  }
  QTableView* sample;
  QTableView* peaks;
  SplitterBar* split;

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    owner_.LayOut();
  }

 private:
  StreamReportEditor& owner_;
};

StreamReportEditor::StreamReportEditor(ReportSources sources, const vocabulary::ComboBoxTypeLib& names, ErrorListPort errorList)
    : ReportEditorBase(FormKind::StreamReport),
      report_(std::move(sources), names, std::move(errorList)),
      sampleModel_(report_.Grids().Sample()),
      peakModel_(report_.Grids().Peaks()) {
  view_ = new StreamReportWidget(*this);
  widget_ = view_;
  // Sized before the first fill, because that fill already lays out the grids by the window's
  // size.
  view_->resize(TwipsToPixels(*view_, 6765), TwipsToPixels(*view_, 4515));
  SetSampleResults();
}

QTableView* StreamReportEditor::SampleGrid() const { return view_->sample; }
QTableView* StreamReportEditor::PeakGrid() const { return view_->peaks; }

void StreamReportEditor::SetSampleResults() {
  bool laidOut = false;
  {
    ReportGridModel::Reset sampleReset(sampleModel_);
    ReportGridModel::Reset peakReset(peakModel_);
    // The flag only decides about the layout at the end. Column widths and the visibility of the
    // peak table are applied either way, so a fill that returns false leaves the tables in their
    // old places.
    laidOut = report_.SetSampleResults();
  }
  // Only the views are widened here. The report's grids keep their own widths, and LayOut works
  // from those.
  applyWidths(*view_->sample, report_.SampleGrid());
  applyWidths(*view_->peaks, report_.PeakGrid());
  view_->peaks->setVisible(report_.PeaksVisible());
  view_->split->setVisible(report_.PeaksVisible());
  if (laidOut) LayOut();
}

void StreamReportEditor::CopyToClipboard() { copyText(report_.Grids().CopyText()); }

// Works in twips like the application report's layout, with splitY_ as the requested height of the
// sample grid. Here column 9 takes the width the layout computes, stored in the grid and shown in
// the view.
void StreamReportEditor::LayOut() {
  QWidget& w = *view_;
  auto twips = [&w](int px) { return PixelsToTwips(w, px); };
  auto px = [&w](double t) { return TwipsToPixels(w, t); };
  auto rectOf = [&](const QWidget& c) {
    return ReportRect{twips(c.x()), twips(c.y()), twips(c.width()), twips(c.height())};
  };
  StreamLayoutInput in;
  in.width = twips(w.width());
  in.height = twips(w.height());
  in.requestedHeight = splitY_;
  for (int c = 0; c < StreamReportGrids::kSampleColumns; ++c) in.columnWidths[c] = report_.SampleGrid().ColumnWidth(c);
  in.sample = rectOf(*view_->sample);
  in.peaks = rectOf(*view_->peaks);
  const StreamLayout out = LayOutStreamReport(in);
  auto place = [&px](QWidget& c, const ReportRect& r) { c.setGeometry(px(r.left), px(r.top), px(r.width), px(r.height)); };
  place(*view_->sample, out.sample);
  place(*view_->peaks, out.peaks);
  place(*view_->split, out.splitter);
  report_.Grids().Sample().SetColumnWidth(9, out.column9Width);
  view_->sample->setColumnWidth(9, px(out.column9Width));
}

void StreamReportEditor::DropSplitter(const QPoint& global) {
  // A drop that is not accepted leaves the layout alone; an accepted one has already updated
  // splitY_ when LayOut reads it.
  if (DropOnGrids(*view_, view_->sample, view_->peaks, global, splitY_)) LayOut();
}

}  // namespace workbench::results
