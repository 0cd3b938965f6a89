#include "GridView.h"

#include "GridLayout.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionHeader>
#include <QToolTip>

#include <algorithm>

namespace workbench::grid {

namespace {

// Sets a flag for a scope, restoring what it was.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = was_; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
  bool was_;
};

}  // namespace

GridView::GridView(GridPresenter& core, QWidget* parent)
    : QTableView(parent), core_(core), model_(new GridModel(core, this)), delegate_(new GridDelegate(*model_, this)) {
  setObjectName("MSFlexGrid1");
  setModel(model_);
  setItemDelegate(delegate_);
  // A click opens the editor at once (mouseReleaseEvent), so no delayed edit on a selected click.
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setSectionsClickable(false);
  QFont small = font();
  small.setPointSize(8);
  setFont(small);
  // The top-left cell is the header of column 0: the corner button shows its caption.
  corner_ = findChild<QAbstractButton*>();
  if (corner_) corner_->installEventFilter(this);
  // A right click on a row number selects the row and pops up the window's menu for it.
  verticalHeader()->viewport()->installEventFilter(this);
  connect(verticalHeader(), &QHeaderView::sectionPressed, this, [this](int row) {
    const FlagScope scope(fromView_);
    core_.MouseDown(MouseButton::Left, row + 1, 0);
  });
  model_->onCurrent = [this](int row, int col) { followCurrent(row, col); };
  model_->onSelection = [this](int row, int col, int rowSel, int colSel) { followSelection(row, col, rowSel, colSel); };
  model_->onEditorClosed = [this] {
    // The core committed or dropped its editor by itself: the view's editor goes without a commit.
    if (!committing_ && delegate_->OpenEditor()) {
      QTableView::closeEditor(delegate_->OpenEditor(), QAbstractItemDelegate::NoHint);
      delegate_->EditorClosed();
    }
  };
  model_->onRefused = [this](const QString& reason) { showRefusal(reason); };
  connect(model_, &QAbstractItemModel::modelReset, this, &GridView::applyWidths);
  connect(model_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int first, int last) {
    if (o == Qt::Horizontal)
      for (int c = first; c <= last; ++c) fitHeader(c);
    else if (corner_)
      corner_->update();
  });
  applyWidths();
  followCurrent(core_.Row(), core_.Col());
}

GridView::~GridView() {
  // The model lets go of the core before the view's children go.
  setModel(nullptr);
  delete model_;
}

void GridView::applyWidths() {
  const double dpi = logicalDpiX();
  const auto& columns = core_.Columns();
  for (std::size_t c = 1; c < columns.size(); ++c) {
    setColumnWidth(static_cast<int>(c) - 1, TwipsToPixels(columns[c].widthTwips, dpi));
    fitHeader(static_cast<int>(c) - 1);
  }
  if (!columns.empty()) verticalHeader()->setFixedWidth(TwipsToPixels(columns[0].widthTwips, dpi));
}

void GridView::fitHeader(int section) {
  // The design width, or wider where the heading's text would be cut.
  const int needed = horizontalHeader()->sectionSizeHint(section);
  if (needed > columnWidth(section)) setColumnWidth(section, needed);
}

void GridView::followCurrent(int row, int col) {
  if (fromView_ || row < 1) return;
  const QModelIndex target = model_->index(row - 1, std::max(col - 1, 0));
  if (!target.isValid() || target == currentIndex()) return;
  const FlagScope scope(fromView_);
  selectionModel()->setCurrentIndex(target, QItemSelectionModel::ClearAndSelect);
}

void GridView::followSelection(int row, int col, int rowSel, int colSel) {
  if (fromView_) return;
  const int top = std::min(row, rowSel) - 1, bottom = std::max(row, rowSel) - 1;
  const int left = std::max(std::min(col, colSel) - 1, 0), right = std::max(col, colSel) - 1;
  if (top < 0 || right < 0) return;
  const QItemSelection block(model_->index(top, left), model_->index(bottom, right));
  selectionModel()->select(block, QItemSelectionModel::ClearAndSelect);
}

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  // Qt commits an open editor first; the core then leaves the cell and takes the move.
  QTableView::currentChanged(current, previous);
  if (fromView_ || !current.isValid()) return;
  const FlagScope scope(fromView_);
  core_.UserMovedTo(current.row() + 1, current.column() + 1);
  // The row commands of the Edit menu act on the current cell.
  core_.CurrentRow = current.row() + 1;
  core_.CurrentCol = current.column() + 1;
}

void GridView::commitData(QWidget* editor) {
  const FlagScope scope(committing_);
  QTableView::commitData(editor);
}

void GridView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
  if (hint == QAbstractItemDelegate::RevertModelCache) {
    // Escape: the cell keeps what it held.
    const FlagScope scope(committing_);
    core_.ClearAllEditControls();
  }
  const bool next = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::SubmitModelCache;
  QTableView::closeEditor(editor, next ? QAbstractItemDelegate::NoHint : hint);
  if (editor == delegate_->OpenEditor()) delegate_->EditorClosed();
  // Enter and Tab move on as the core's rules say (the wrap column, never into the new row).
  if (next) core_.MoveToNextCell();
}

void GridView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    QGuiApplication::clipboard()->setText(SelectedText());
    return;
  }
  if (event->matches(QKeySequence::Paste)) {
    PasteText(QGuiApplication::clipboard()->text());
    return;
  }
  if (state() != QAbstractItemView::EditingState && event->modifiers() == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Tab: core_.GridKey('\t'); return;
      case Qt::Key_Return:
      case Qt::Key_Enter: {
        const QModelIndex cell = currentIndex();
        if (cell.flags() & Qt::ItemIsUserCheckable) {
          const bool checked = cell.data(Qt::CheckStateRole).toInt() == Qt::Checked;
          model_->setData(cell, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
        } else if (cell.flags() & Qt::ItemIsEditable) {
          edit(cell);
        }
        return;
      }
      default: break;
    }
  }
  QTableView::keyPressEvent(event);
}

QLineEdit* GridView::TextBox() const { return qobject_cast<QLineEdit*>(OpenEditor()); }

QComboBox* GridView::List() const { return qobject_cast<QComboBox*>(OpenEditor()); }

void GridView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    popUpAt(indexAt(event->position().toPoint()));
    return;
  }
  pressed_ = event->modifiers() == Qt::NoModifier ? indexAt(event->position().toPoint()) : QModelIndex();
  QTableView::mousePressEvent(event);
}

void GridView::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  // A click on a cell opens its editor, as the windows' grids always did; a drag selects a block.
  const QModelIndex cell = indexAt(event->position().toPoint());
  if (event->button() == Qt::LeftButton && cell.isValid() && cell == pressed_ && cell == currentIndex() &&
      state() != QAbstractItemView::EditingState && (cell.flags() & Qt::ItemIsEditable))
    edit(cell);
  pressed_ = QModelIndex();
}

void GridView::popUpAt(const QModelIndex& cell) {
  if (!cell.isValid()) return;
  // A click outside the selection selects the cell; inside it, the block stays selected.
  if (!selectionModel()->isSelected(cell)) setCurrentIndex(cell);
  const FlagScope scope(fromView_);
  core_.MouseDown(MouseButton::Right, cell.row() + 1, cell.column() + 1);
}

void GridView::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's right button pops up at the press; the keyboard's menu key over the current cell.
  if (event->reason() != QContextMenuEvent::Mouse) popUpAt(currentIndex());
  event->accept();
}

bool GridView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && event->type() == QEvent::Paint) {
    QStyleOptionHeader header;
    header.initFrom(corner_);
    header.rect = corner_->rect();
    header.position = QStyleOptionHeader::OnlyOneSection;
    header.textAlignment = Qt::AlignCenter;
    header.text = QString::fromStdString(core_.Text(0, 0));
    QPainter painter(corner_);
    corner_->style()->drawControl(QStyle::CE_Header, &header, &painter, corner_);
    return true;
  }
  if (watched == corner_) {
    // A caption only: a click there selects nothing.
    const QEvent::Type t = event->type();
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
  }
  if (watched == verticalHeader()->viewport() && event->type() == QEvent::MouseButtonPress &&
      static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
    const int row = verticalHeader()->logicalIndexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    if (row >= 0) {
      selectRow(row);
      const FlagScope scope(fromView_);
      core_.MouseDown(MouseButton::Right, row + 1, 0);
    }
    return true;
  }
  return QTableView::eventFilter(watched, event);
}

QString GridView::SelectedText() const {
  const QModelIndexList cells = selectionModel()->selectedIndexes();
  if (cells.isEmpty()) return {};
  int top = cells.first().row(), bottom = top, left = cells.first().column(), right = left;
  for (const QModelIndex& cell : cells) {
    top = std::min(top, cell.row());
    bottom = std::max(bottom, cell.row());
    left = std::min(left, cell.column());
    right = std::max(right, cell.column());
  }
  QString text;
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) text += model_->index(r, c).data().toString() + QLatin1Char('\t');
    text += QLatin1Char('\n');
  }
  return text;
}

int GridView::PasteText(const QString& text) {
  const QModelIndex start = currentIndex();
  if (!start.isValid()) return 0;
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
  int refused = 0;
  for (int i = 0; i < lines.size(); ++i) {
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    QStringList fields = line.split(QLatin1Char('\t'));
    // The windows' own form ends every cell with a TAB.
    if (fields.size() > 1 && fields.last().isEmpty()) fields.removeLast();
    // A growing table appends its new row as the last one is filled, up to its limit.
    if (start.row() + i >= model_->rowCount()) break;
    for (int j = 0; j < fields.size() && start.column() + j < model_->columnCount(); ++j) {
      const QModelIndex cell = model_->index(start.row() + i, start.column() + j);
      if (cell.flags() & Qt::ItemIsUserCheckable) continue;
      if (!(cell.flags() & Qt::ItemIsEditable) || !model_->setData(cell, fields[j])) ++refused;
    }
  }
  setCurrentIndex(start);
  return refused;
}

void GridView::showRefusal(const QString& reason) {
  lastRefusal_ = reason;
  const QRect cell = visualRect(currentIndex());
  QToolTip::showText(viewport()->mapToGlobal(cell.bottomLeft()), reason, viewport(), cell);
}

void QtClipboardPort::Clear() { QGuiApplication::clipboard()->clear(); }

void QtClipboardPort::SetText(const std::string& text) {
  QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

}  // namespace workbench::grid
