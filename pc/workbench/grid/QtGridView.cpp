/*
 * Draws the grid core in a QTableWidget and passes the user's input back to it. Core row 0 and
 * column 0 are the table's headers, so core cell (r, c) is table cell (r - 1, c - 1). The core
 * drives the display through the surface calls; clicks and keys reach it through eventFilter, cell
 * moves and editor changes through the signals connected in the constructor.
 */
#include "QtGridView.h"

#include "GridLayout.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyleOptionHeader>
#include <QTableWidget>

#include <algorithm>

namespace grid {

namespace {

MouseButton buttonOf(Qt::MouseButton button) {
  if (button == Qt::LeftButton) return MouseButton::Left;
  if (button == Qt::RightButton) return MouseButton::Right;
  return MouseButton::Other;
}

// The character a key gives the core: Enter, Tab and Backspace as their codes, else the typed text.
char keyOf(const QKeyEvent& key) {
  switch (key.key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return '\r';
    case Qt::Key_Tab: return '\t';
    case Qt::Key_Backspace: return '\b';
    case Qt::Key_Escape: return '\x1b';
    default: break;
  }
  // A key with no text, several characters or a non-ASCII one gives '\0', which eventFilter leaves
  // to the widget: a typed "ü" skips EditorKey and reaches the core through textEdited.
  const QString text = key.text();
  return text.size() == 1 && text.at(0).unicode() < 128 ? static_cast<char>(text.at(0).unicode()) : '\0';
}

// Cells get their item on first use. Without the editable and user-checkable flags Qt neither
// edits the text nor toggles the check; both are left to the core.
QTableWidgetItem* itemFor(QTableWidget* table, int row, int col) {
  QTableWidgetItem* item = table->item(row, col);
  if (!item) {
    item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    table->setItem(row, col, item);
  }
  return item;
}

}  // namespace

// table_ must stay declared before text_ and list_ in the class, because they take its viewport as
// parent. With that parent, the viewport coordinates of visualRect serve as their geometry
// unchanged.
QtGridView::QtGridView(GridEditor& core, QWidget* parent)
    : QObject(parent), core_(core), table_(new QTableWidget(parent)), text_(new QLineEdit(table_->viewport())),
      list_(new QComboBox(table_->viewport())) {
  table_->setObjectName("MSFlexGrid1");
  text_->setObjectName("Text1");
  list_->setObjectName("cmbList");
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->horizontalHeader()->setSectionsClickable(false);
  QFont font = table_->font();
  font.setPointSize(8);
  table_->setFont(font);
  for (QWidget* editor : {static_cast<QWidget*>(text_), static_cast<QWidget*>(list_)}) {
    QPalette palette = editor->palette();
    palette.setColor(QPalette::Text, Qt::blue);
    palette.setColor(QPalette::ButtonText, Qt::blue);
    editor->setPalette(palette);
    editor->hide();
    editor->installEventFilter(this);
  }
  table_->installEventFilter(this);
  table_->viewport()->installEventFilter(this);
  // The top-left cell is the header of column 0: the table's corner button shows its caption.
  corner_ = table_->findChild<QAbstractButton*>();
  if (corner_) corner_->installEventFilter(this);
  table_->verticalHeader()->viewport()->installEventFilter(this);
  QObject::connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int col, int, int) {
    if (row >= 0 && col >= 0) core_.UserMovedTo(row + 1, col + 1);
  });
  // textEdited fires for the user's edits only, so setText and clear on the box are not echoed to
  // the core.
  QObject::connect(text_, &QLineEdit::textEdited, this,
                   [this](const QString& text) { core_.EditorTextChanged(text.toStdString()); });
  // currentIndexChanged fires for changes made in code too, so EditorOpened blocks it while
  // filling the list.
  QObject::connect(list_, qOverload<int>(&QComboBox::currentIndexChanged), this,
                   [this](int index) { core_.EditorListIndex(index); });
  core_.Attach(this);
}

// The core is held by reference and has to outlive the view; it is detached here because it must
// not call a destroyed surface.
QtGridView::~QtGridView() { core_.Attach(nullptr); }

void QtGridView::applyWidths() {
  const double dpi = table_->logicalDpiX();
  const auto& columns = core_.Columns();
  // Starts at 1, because column 0 holds the row numbers and sizes the vertical header below. At 96
  // dpi, 315 twips give 21 pixels.
  for (std::size_t c = 1; c < columns.size(); ++c) {
    table_->setColumnWidth(static_cast<int>(c) - 1, TwipsToPixels(columns[c].widthTwips, dpi));
    fitHeader(static_cast<int>(c) - 1);
  }
  if (!columns.empty()) table_->verticalHeader()->setFixedWidth(TwipsToPixels(columns[0].widthTwips, dpi));
}

void QtGridView::fitHeader(int section) {
  // The design width, or wider where the heading's text would be cut.
  const int needed = table_->horizontalHeader()->sectionSizeHint(section);
  if (needed > table_->columnWidth(section)) table_->setColumnWidth(section, needed);
}

// The counts include the header row and column: Reset(39, 10) makes 38 table rows and 9 columns.
// Since clear() drops the header items as well, new ones are made here; CellChanged skips a header
// that has no item.
void QtGridView::Reset(std::int32_t rows, std::int32_t cols) {
  const QSignalBlocker block(table_);
  table_->clear();
  table_->setRowCount(std::max(rows - 1, 0));
  table_->setColumnCount(std::max(cols - 1, 0));
  for (int c = 0; c + 1 < cols; ++c) table_->setHorizontalHeaderItem(c, new QTableWidgetItem);
  for (int r = 0; r + 1 < rows; ++r) table_->setVerticalHeaderItem(r, new QTableWidgetItem);
  applyWidths();
}

void QtGridView::RowInserted(std::int32_t at) {
  const QSignalBlocker block(table_);
  table_->insertRow(at - 1);
  table_->setVerticalHeaderItem(at - 1, new QTableWidgetItem);
}

void QtGridView::RowRemoved(std::int32_t at) {
  const QSignalBlocker block(table_);
  table_->removeRow(at - 1);
}

void QtGridView::CellChanged(std::int32_t row, std::int32_t col) {
  const QString text = QString::fromStdString(core_.Text(row, col));
  if (row == 0 && col == 0) {
    if (corner_) corner_->update();
    return;
  }
  if (row == 0) {
    if (auto* item = table_->horizontalHeaderItem(col - 1)) {
      item->setText(text);
      fitHeader(col - 1);
    }
    return;
  }
  if (col == 0) {
    if (auto* item = table_->verticalHeaderItem(row - 1)) item->setText(text);
    return;
  }
  const QSignalBlocker block(table_);
  QTableWidgetItem* item = itemFor(table_, row - 1, col - 1);
  item->setText(text);
  switch (core_.Check(row, col)) {
    // An invalid value, unlike Qt::Unchecked, makes Qt draw no check box at all.
    case CheckMark::None: item->setData(Qt::CheckStateRole, QVariant()); break;
    case CheckMark::Checked: item->setData(Qt::CheckStateRole, Qt::Checked); break;
    case CheckMark::Unchecked: item->setData(Qt::CheckStateRole, Qt::Unchecked); break;
  }
}

// Column 0 has no table cell, so a move there lands on the table's first column; a move to row 0
// is ignored.
void QtGridView::CurrentChanged(std::int32_t row, std::int32_t col) {
  // Not blocked: the table reports the core's own move back, as a grid that reports code moves does.
  if (row >= 1) table_->setCurrentCell(row - 1, std::max(col - 1, 0));
}

void QtGridView::SelectionChanged(std::int32_t row, std::int32_t col, std::int32_t rowSel, std::int32_t colSel) {
  const QSignalBlocker block(table_);
  table_->setSelectionMode(QAbstractItemView::MultiSelection);
  table_->clearSelection();
  // The two corners may come in either order. Row 2 selected from column 0 to 9 gives top and
  // bottom 1, left 0 and right 8; a row of 0 gives top -1 and leaves just the cleared selection.
  const int top = std::min(row, rowSel) - 1, bottom = std::max(row, rowSel) - 1;
  const int left = std::max(std::min(col, colSel) - 1, 0), right = std::max(col, colSel) - 1;
  if (top >= 0 && right >= 0) table_->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
  table_->setSelectionMode(QAbstractItemView::NoSelection);
}

void QtGridView::EditorOpened(const CellEditor& editor) {
  const QRect cell = table_->visualRect(table_->model()->index(editor.row - 1, editor.col - 1));
  if (editor.kind == EditorKind::Text) {
    const QString text = QString::fromStdString(editor.text);
    // setText would move the cursor to the end and drop the undo history, so an equal text is left
    // alone.
    if (text_->text() != text) text_->setText(text);
    text_->setGeometry(cell);
    text_->show();
    text_->setFocus();
  } else if (editor.kind == EditorKind::List) {
    // Clearing and filling move the current index, which the core would otherwise take for the
    // user's choice.
    const QSignalBlocker block(list_);
    list_->clear();
    for (const std::string& entry : editor.entries) list_->addItem(QString::fromStdString(entry));
    list_->setCurrentIndex(editor.index);
    list_->setGeometry(cell.left(), cell.top(), cell.width(), list_->sizeHint().height());
    list_->show();
    list_->setFocus();
  }
}

void QtGridView::EditorClosed() {
  // The focus goes back to the grid before the editor hides, so no focus chain moves it elsewhere.
  table_->setFocus();
  text_->hide();
  text_->clear();
  list_->hide();
}

bool QtGridView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == corner_ && event->type() != QEvent::Paint) {
    // A caption only: a click there selects nothing.
    const QEvent::Type t = event->type();
    return t == QEvent::MouseButtonPress || t == QEvent::MouseButtonRelease || t == QEvent::MouseButtonDblClick;
  }
  if (watched == corner_) {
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
  // Qt sends a double click in place of the second press, so two quick clicks on a cell reach the
  // core as two MouseDown calls.
  if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPoint at = mouse->position().toPoint();
    if (watched == table_->viewport()) {
      const QModelIndex index = table_->indexAt(at);
      if (index.isValid()) core_.MouseDown(buttonOf(mouse->button()), index.row() + 1, index.column() + 1);
      // Consumed even outside the cells, so the table's own click handling moves neither the
      // current cell nor the selection.
      return true;
    }
    if (watched == table_->verticalHeader()->viewport()) {
      const int row = table_->verticalHeader()->logicalIndexAt(at);
      if (row >= 0) core_.MouseDown(buttonOf(mouse->button()), row + 1, 0);
      return true;
    }
  }
  if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
  const char key = keyOf(*static_cast<QKeyEvent*>(event));
  if (watched == table_) {
    if (key == '\t' || key == '\r') {
      core_.GridKey(key);
      return true;
    }
    // Other keys stay with the table: an arrow moves its current cell, and currentCellChanged then
    // tells the core.
    return false;
  }
  if (watched == text_ || watched == list_) {
    if (key == '\0') return false;  // arrows and the like act on the editor itself
    if (watched == list_ && key != '\r' && key != '\t') return false;
    // A true result from the core lets the key through to the editor; a false one swallows it.
    return !core_.EditorKey(key);
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace grid
