/*
 * Serves the grid core's cells to a Qt view and feeds the view's edits back. Reads translate a
 * model index to a core row and column and ask the core afresh, so no cell text is kept here. The
 * row and column counts are kept, because Qt must see the old counts until an insertion or removal
 * is announced. An accepted edit goes through the core's editor: open it, hand over the text or
 * list index, leave the cell. The core's notices arrive as GridSurface calls after its own data
 * has changed.
 */
#include "GridModel.h"

#include "CodePageText.h"

#include <algorithm>

namespace workbench::grid {

namespace {

// An editor open over another cell does not count, so setData can tell a commit into the open
// editor from a fresh edit.
bool editorAt(const GridPresenter& core, int row, int col) {
  return core.EditorVisible() && core.Editor().row == row && core.Editor().col == col;
}

}  // namespace

// Attach calls back at once with Reset and the cells, so the counts are filled before the
// constructor ends. The core is held by reference and must outlive the model, whose destructor
// still calls it.
GridModel::GridModel(GridPresenter& core, QObject* parent) : QAbstractTableModel(parent), core_(core) {
  core_.Attach(this);
}

// Detaching keeps the core from notifying a destroyed model.
GridModel::~GridModel() { core_.Attach(nullptr); }

void GridModel::SetCellColours(std::function<bool(int, int)> marked, QColor back, QColor text) {
  marked_ = std::move(marked);
  markedBack_ = back;
  markedText_ = text;
}

// With nothing pending, model row 2 is core row 3. While core row 3 is being inserted, model row 2
// already lies at core row 4. While core row 3 is being removed, model row 2 gives -1 and model
// row 3 gives 3.
int GridModel::coreRowOf(int row) const {
  int core = row + 1;
  if (insertingAt_ >= 0 && core >= insertingAt_) ++core;
  if (removingAt_ >= 0) {
    if (core == removingAt_) return -1;
    if (core > removingAt_) --core;
  }
  return core;
}

QString GridModel::KeyRefusal(int col, QChar key) const { return Refusal(col, QString(key)); }

// Goes through the text by code point and answers for the first character refused. The code page
// check comes first because the column's filter takes the converted byte.
QString GridModel::Refusal(int col, const QString& text) const {
  const int c = CoreCol(col);
  if (c < 1 || c >= core_.Cols()) return tr("This cell takes no text.");
  const Column& column = core_.Columns()[static_cast<std::size_t>(c)];
  for (const char32_t key : text.toUcs4()) {
    char byte = 0;
    const QString shown = QString::fromUcs4(&key, 1);
    if (!CodePageByte(key, byte)) return CodePageRefusal(shown);
    if (column.keyFilter && !column.keyFilter(byte))
      return tr("\"%1\" is not allowed in \"%2\".").arg(shown, QString::fromStdString(column.caption));
  }
  return {};
}

bool GridModel::BeginEdit(const QModelIndex& index) {
  if (!index.isValid()) return false;
  const int row = coreRowOf(index.row()), col = CoreCol(index.column());
  // CellEditable also proves the column in range before it is indexed. Check columns are turned
  // away because the core's BeginEdit would flip them instead of opening an editor.
  if (!core_.CellEditable(row, col) || core_.Columns()[static_cast<std::size_t>(col)].kind == ColumnKind::Check)
    return false;
  // Collapses the selection onto the cell, which matters because the core's BeginEdit opens at the
  // selection's end.
  core_.SetCurrentCell(row, col);
  core_.BeginEdit();
  return editorAt(core_, row, col);
}

int GridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : cols_; }

QVariant GridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int row = coreRowOf(index.row()), col = CoreCol(index.column());
  // A row that is just being removed has no core row, so it answers with nothing.
  if (row < 1) return {};
  switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: return QString::fromStdString(core_.Text(row, col));
    case Qt::CheckStateRole:
      switch (core_.Check(row, col)) {
        case CheckMark::None: return {};
        case CheckMark::Checked: return QVariant::fromValue(Qt::Checked);
        case CheckMark::Unchecked: return QVariant::fromValue(Qt::Unchecked);
      }
      return {};
    case Qt::BackgroundRole:
      if (marked_ && marked_(row, col)) return markedBack_;
      return {};
    case Qt::ForegroundRole:
      if (marked_ && marked_(row, col)) return markedText_;
      return {};
    default: return {};
  }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || section < 0) return {};
  if (orientation == Qt::Horizontal) {
    if (section >= cols_) return {};
    return QString::fromStdString(core_.Text(0, CoreCol(section)));
  }
  if (section >= rows_) return {};
  const int row = coreRowOf(section);
  return row < 1 ? QVariant() : QVariant(QString::fromStdString(core_.Text(row, 0)));
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const int row = coreRowOf(index.row()), col = CoreCol(index.column());
  if (!core_.CellEditable(row, col)) return flags;
  const ColumnKind kind = core_.Columns()[static_cast<std::size_t>(col)].kind;
  if (kind == ColumnKind::Check) return flags | Qt::ItemIsUserCheckable;
  return flags | Qt::ItemIsEditable;
}

bool GridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid()) return false;
  const int row = coreRowOf(index.row()), col = CoreCol(index.column());
  // An editor open before a run started still commits into its own cell; the core decides.
  const bool open = editorAt(core_, row, col);
  // CellEditable refuses during a run, so a commit into the editor already open over this cell has
  // to bypass it.
  if (!open && !core_.CellEditable(row, col)) return false;
  const ColumnKind kind = core_.Columns()[static_cast<std::size_t>(col)].kind;
  if (role == Qt::CheckStateRole) {
    if (kind != ColumnKind::Check) return false;
    const bool checked = value.toInt() == Qt::Checked;
    // The core can only toggle, so a box already in the wanted state must not be touched.
    if (core_.Checked(row, col) == checked) return true;
    // Toggled as a click does; stored when the cell is left.
    core_.SetCurrentCell(row, col);
    core_.BeginEdit();
    return true;
  }
  if (role != Qt::EditRole || (kind != ColumnKind::Text && kind != ColumnKind::List)) return false;
  const QString text = value.toString();
  const QString before = QString::fromStdString(core_.Text(row, col));
  // Text left as it was skips the character check, so a value the filter would refuse today can
  // still be left in place.
  if (kind == ColumnKind::Text && text != before) {
    const QString reason = Refusal(index.column(), text);
    if (!reason.isEmpty()) {
      Refuse(reason);
      return false;
    }
  }
  const Column& column = core_.Columns()[static_cast<std::size_t>(col)];
  if (kind == ColumnKind::Text && NumberColumn(column) && !ReadCellNumber(text.toStdString(), nullptr)) {
    // Stored, it would read as a wrong number: the cell keeps its value.
    if (open) core_.ClearAllEditControls();
    Refuse(tr("\"%1\" is not a number for \"%2\".").arg(text, QString::fromStdString(column.caption)));
    return false;
  }
  // Without an open editor one is opened first; for a list this also fetches the entries searched
  // below.
  if (!open && !BeginEdit(index)) return false;
  if (kind == ColumnKind::Text) {
    core_.EditorTextChanged(text.toStdString());
  } else {
    const auto& entries = core_.Editor().entries;
    // The text must match an entry exactly; with entries A, B and C, "C" gives index 2.
    const auto found = std::find(entries.begin(), entries.end(), text.toStdString());
    if (found == entries.end()) {
      core_.ClearAllEditControls();
      Refuse(tr("\"%1\" is not one of the entries of \"%2\".")
                       .arg(text, QString::fromStdString(core_.Columns()[static_cast<std::size_t>(col)].caption)));
      return false;
    }
    core_.EditorListIndex(static_cast<std::int32_t>(found - entries.begin()));
  }
  core_.LeaveCell();
  return true;
}

// The counts leave out the header row and column: 5 by 4 in the core is 4 by 3 here, and a core
// with its header only has no rows.
void GridModel::Reset(std::int32_t rows, std::int32_t cols) {
  beginResetModel();
  rows_ = std::max(rows - 1, 0);
  cols_ = std::max(cols - 1, 0);
  endResetModel();
}

// The core has already inserted the row, but Qt may still read old rows inside beginInsertRows.
// insertingAt_ shifts those reads and is cleared before the count grows. Core row 3 is announced
// as model row 2.
void GridModel::RowInserted(std::int32_t at) {
  insertingAt_ = at;
  beginInsertRows(QModelIndex(), at - 1, at - 1);
  insertingAt_ = -1;
  ++rows_;
  endInsertRows();
}

// Mirrors RowInserted: removingAt_ hides the row that is gone while Qt reads the old layout, then
// the count drops.
void GridModel::RowRemoved(std::int32_t at) {
  removingAt_ = at;
  beginRemoveRows(QModelIndex(), at - 1, at - 1);
  removingAt_ = -1;
  --rows_;
  endRemoveRows();
}

// Header texts have their own signal in Qt, so row 0 and column 0 are split off. Cells beyond the
// counts announced so far are ignored.
void GridModel::CellChanged(std::int32_t row, std::int32_t col) {
  if (row == 0) {
    if (col >= 1 && col - 1 < cols_) emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
  } else if (col == 0) {
    if (row - 1 < rows_) emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
  } else if (row - 1 < rows_ && col - 1 < cols_) {
    const QModelIndex cell = index(row - 1, col - 1);
    emit dataChanged(cell, cell);
  }
}

void GridModel::CurrentChanged(std::int32_t row, std::int32_t col) {
  if (onCurrent) onCurrent(row, col);
}

void GridModel::SelectionChanged(std::int32_t row, std::int32_t col, std::int32_t rowSel, std::int32_t colSel) {
  if (onSelection) onSelection(row, col, rowSel, colSel);
}

void GridModel::EditorOpened(const CellEditorState&) {}

void GridModel::EditorClosed() {
  if (onEditorClosed) onEditorClosed();
}

}  // namespace workbench::grid
