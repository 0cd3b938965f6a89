/*
 * Holds the grid's cells and moves values between them and the records behind a descriptor. SetLUI
 * rebuilds the grid and shows the records; GetLUI reads the rows back. In between, moveTo leaves
 * the old cell through LeaveCell, which commits the open editor, can have the descriptor store the
 * value and may append a row, while BeginEdit opens an editor at the selection. Updating,
 * LeaveCellBusy and moving_ keep these steps from running into each other. The row commands act on
 * CurrentRow, which MouseDown sets, and reset it once they have run.
 */
#include "GridPresenter.h"

#include "GenericNumber.h"
#include "NumberedList.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <exception>
#include <functional>

namespace workbench::grid {

namespace {

// Text and Data return references, so a cell outside the grid needs a string that outlives the
// call.
const std::string kNoText;

// A bulk step that fails still ends with Updating cleared, so the leave-cell step works again.
class UpdatingScope {
 public:
  explicit UpdatingScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~UpdatingScope() { flag_ = false; }
  UpdatingScope(const UpdatingScope&) = delete;
  UpdatingScope& operator=(const UpdatingScope&) = delete;

 private:
  bool& flag_;
};

// An unload step that fails is ignored, so that the window always closes.
void runIgnoringFailure(const std::function<void()>& step) {
  try {
    step();
  } catch (...) {
  }
}

}  // namespace

// Starts with the header row alone, so Rows() is at least 1 before the first InitGrid.
GridPresenter::GridPresenter(GridDescriptor& descriptor) : d_(descriptor) {
  takeDescriptor();
  cells_.assign(1, std::vector<Cell>(columns_.size()));
}

void GridPresenter::takeDescriptor() {
  rules_ = d_.Rules();
  columns_ = d_.Columns();
  // Keeps the upper bound of the clamps in fixedRows and SetRowCount from falling below the lower
  // one.
  rules_.rowLimit = std::max<std::int32_t>(rules_.rowLimit, 1);
  // Column 0 must exist: positions are clamped to Cols() - 1, which would otherwise be -1.
  if (columns_.empty()) columns_.push_back(Column{"", ColumnKind::Number});
}

// A surface gets the size first, then the cells, then the current cell, so one attached after
// loading still shows the whole grid. Null detaches.
void GridPresenter::Attach(GridSurface* surface) {
  surface_ = surface;
  if (!surface_) return;
  surface_->Reset(Rows(), Cols());
  for (std::int32_t r = 0; r < Rows(); ++r)
    for (std::int32_t c = 0; c < Cols(); ++c) surface_->CellChanged(r, c);
  showCurrent();
}

// ---- cells ----

bool GridPresenter::cellInGrid(std::int32_t row, std::int32_t col) const {
  return row >= 0 && row < Rows() && col >= 0 && col < Cols();
}

const std::string& GridPresenter::Text(std::int32_t row, std::int32_t col) const {
  return cellInGrid(row, col) ? cells_[row][col].text : kNoText;
}

void GridPresenter::SetText(std::int32_t row, std::int32_t col, const std::string& text) {
  if (!cellInGrid(row, col)) return;
  // The data belongs to the text it was set with: a different text drops it, so SetData has to
  // follow SetText.
  if (cells_[row][col].text != text) cells_[row][col].data.clear();
  cells_[row][col].text = text;
  if (surface_) surface_->CellChanged(row, col);
}

const std::string& GridPresenter::Data(std::int32_t row, std::int32_t col) const {
  return cellInGrid(row, col) ? cells_[row][col].data : kNoText;
}

void GridPresenter::SetData(std::int32_t row, std::int32_t col, const std::string& data) {
  if (cellInGrid(row, col)) cells_[row][col].data = data;
}

CheckMark GridPresenter::Check(std::int32_t row, std::int32_t col) const {
  return cellInGrid(row, col) ? cells_[row][col].check : CheckMark::None;
}

void GridPresenter::SetCheck(std::int32_t row, std::int32_t col, bool checked) {
  if (!cellInGrid(row, col)) return;
  cells_[row][col].check = checked ? CheckMark::Checked : CheckMark::Unchecked;
  if (surface_) surface_->CellChanged(row, col);
}

// The row number in column 0 does not count. An unchecked box does count as content; only
// CheckMark::None is empty.
bool GridPresenter::RowIsEmpty(std::int32_t row) const {
  if (row < 1 || row >= Rows()) return false;
  for (std::int32_t c = 1; c < Cols(); ++c)
    if (!cells_[row][c].text.empty() || cells_[row][c].check != CheckMark::None) return false;
  return true;
}

// Empty text succeeds as 0. When the text is no number, the result is false and the caller's value
// stays untouched.
bool ReadCellNumber(const std::string& text, double* value) {
  QString number = QString::fromStdString(text).trimmed();
  if (number.isEmpty()) {
    if (value) *value = 0;
    return true;
  }
  QLocale locale;
  locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
  const QString point = locale.decimalPoint();
  // Both separators become the locale's decimal point, so neither can group thousands: "1,5" and
  // "1.5" both read as 1.5, while "1.234,5" ends up with two points and fails.
  number.replace(QLatin1Char('.'), point).replace(QLatin1Char(','), point);
  bool ok = false;
  const double v = locale.toDouble(number, &ok);
  if (ok && value) *value = v;
  return ok;
}

// LeadingNumber is left out because CellNumber reads such a column from its raw text with
// EntryNumber, so the model does not hold it to a full number.
bool NumberColumn(const Column& column) {
  return column.converter != Converter::None && column.converter != Converter::LeadingNumber;
}

double GridPresenter::CellNumber(std::int32_t row, std::int32_t col) const {
  using namespace WorkbenchGeneric;
  double number = 0;
  // Either decimal separator; a text no number reads as before (its leading number, or 0).
  const CellValue cell = ReadCellNumber(Text(row, col), &number) ? CellValue{number} : CellValue{Text(row, col)};
  // Outside the grid there is no column to index, so the converter counts as None and the empty
  // text goes to EntryNumber.
  switch (cellInGrid(row, col) ? columns_[col].converter : Converter::None) {
    case Converter::Double: return ToDouble(cell);
    case Converter::PositiveDouble: return ToPositiveDouble(cell);
    case Converter::Single: return ToSingle(cell);
    case Converter::PositiveSingle: return ToPositiveSingle(cell);
    case Converter::Integer: return ToInteger(cell);
    case Converter::PositiveInteger: return ToPositiveInteger(cell);
    case Converter::PositiveLong: return ToPositiveLong(cell);
    case Converter::Byte: return ToByte(cell);
    case Converter::LeadingNumber:
    case Converter::None: break;
  }
  return EntryNumber(Text(row, col));
}

std::string GridPresenter::FormatCell(std::int32_t col, double value) const {
  // A negative count, also used for a column outside the grid, selects the shortest digits below;
  // 0 is a real setting and means no decimals.
  const std::int16_t decimals = col >= 0 && col < Cols() ? columns_[col].decimals : -1;
  if (decimals >= 0) return WorkbenchGeneric::FormatNumber(value, decimals);
  return WorkbenchGeneric::GeneralNumber(value, WorkbenchGeneric::kShortestDigits);
}

// ---- rows ----

void GridPresenter::appendRow() {
  cells_.emplace_back(columns_.size());
  d_.RowInserted(Rows() - 1);
  if (surface_) surface_->RowInserted(Rows() - 1);
}

// Cells and descriptor change before the surface is told, since the surface may read back at once.
// The position must lie in 1 to Rows(); callers check it.
void GridPresenter::insertRow(std::int32_t at) {
  cells_.insert(cells_.begin() + at, std::vector<Cell>(columns_.size()));
  d_.RowInserted(at);
  // The current cell keeps its content; the selection collapses onto it.
  if (row_ >= at) ++row_;
  rowSel_ = row_;
  colSel_ = col_;
  if (surface_) surface_->RowInserted(at);
  showCurrent();
}

void GridPresenter::removeRow(std::int32_t at) {
  cells_.erase(cells_.begin() + at);
  d_.RowRemoved(at);
  // The cell being left has gone with its row: nothing of it is stored.
  if (row_ > at || row_ >= Rows()) --row_;
  rowSel_ = row_;
  colSel_ = col_;
  if (surface_) surface_->RowRemoved(at);
  showCurrent();
}

// The number in column 0 tells a last row with data from the blank new row. Without the rule the
// last row is never taken for data here.
bool GridPresenter::lastRowIsData() const {
  return rules_.numberedLastRowIsData && Rows() > 1 && !Text(Rows() - 1, 0).empty();
}

std::int32_t GridPresenter::fixedRows() const { return std::clamp(d_.FixedRows(), 0, rules_.rowLimit); }

// ---- loading and bulk steps ----

void GridPresenter::Load() {
  d_.SetShown(true);
  d_.SetHelpTopic();
  d_.BeforeFill();
  SetLUI();
  if (rules_.growing) d_.CreateCopyBuffer();
  // No row is picked yet, so the row commands do nothing until MouseDown sets one.
  CurrentRow = -1;
  CurrentCol = -1;
}

// Each step has its own guard, so a failed write-back does not keep the properties from being
// unloaded. LeaveCell runs before GetLUI because GetLUI commits only an open editor, while a
// toggled check box is pending without one and still has to mark the table modified.
void GridPresenter::Unload() {
  if (rules_.unloadClearsShowFirst) runIgnoringFailure([this] { d_.SetShown(false); });
  runIgnoringFailure([this] { d_.BeforeUnload(); });
  runIgnoringFailure([this] { LeaveCell(); });
  runIgnoringFailure([this] { GetLUI(); });
  runIgnoringFailure([this] { d_.UnloadProperties(); });
  if (rules_.growing) runIgnoringFailure([this] { d_.ReleaseCopyBuffer(); });
  if (!rules_.unloadClearsShowFirst) runIgnoringFailure([this] { d_.SetShown(false); });
}

void GridPresenter::InitGrid() {
  // Closes the editor without committing it, as its cell is about to be replaced.
  ClearAllEditControls();
  Updating = true;
  takeDescriptor();
  // With 8 fixed rows the grid gets 9 with the header; with none it gets 2, or the header alone
  // under headerOnlyWithoutRows. A growing grid starts with the header and one blank new row.
  const std::int32_t fixed = rules_.headerOnlyWithoutRows ? fixedRows() : std::max(fixedRows(), 1);
  const std::int32_t rows = rules_.growing ? 2 : fixed + 1;
  cells_.assign(static_cast<std::size_t>(rows), std::vector<Cell>(columns_.size()));
  for (std::int32_t c = 0; c < Cols(); ++c) cells_[0][c].text = columns_[c].caption;
  d_.RowsReset(Rows());
  // A grid of the header alone has no row 1, so the current cell falls back to row 0.
  row_ = std::min(1, Rows() - 1);
  col_ = std::min(1, Cols() - 1);
  rowSel_ = row_;
  colSel_ = col_;
  if (surface_) {
    surface_->Reset(Rows(), Cols());
    for (std::int32_t c = 0; c < Cols(); ++c) surface_->CellChanged(0, c);
  }
  showCurrent();
  Updating = false;
}

void GridPresenter::SetLUI() {
  InitGrid();
  // InitGrid ends by clearing Updating, so the flag is set again for the filling.
  const UpdatingScope updating(Updating);
  if (rules_.growing) {
    std::int32_t n = 0;
    // Records in use are packed without gaps: if only records 1 and 3 are in use, they show in
    // rows 1 and 2.
    for (std::int32_t r = 1; r <= rules_.rowLimit; ++r) {
      if (!d_.RecordInUse(r)) continue;
      ++n;
      AddRow(n);
      // AddRow has just cleared the flag, and the cells of this row are still to be filled.
      Updating = true;
      ShowRow(r, n);
    }
  } else {
    for (std::int32_t i = 1; i <= std::min(fixedRows(), Rows() - 1); ++i) ShowRow(i, i);
  }
  SetCurrentCell(std::min(1, Rows() - 1), std::min(1, Cols() - 1));
}

std::int32_t GridPresenter::GetLUI() {
  // Has to come before Updating is set, because LeaveCell does nothing while it is.
  CommitEdit();
  const UpdatingScope updating(Updating);
  // The blank new row of a growing grid is read too, as long as it lies within rowLimit;
  // CloseWriteBack follows once the rows are in.
  for (std::int32_t r = 1; r < Rows(); ++r) ReadRow(r);
  d_.CloseWriteBack(*this);
  return 0;
}

// Here n is the row that was blank so far: it gets its number, and the appended row becomes the
// new blank one. On a fresh growing grid AddRow(1) numbers row 1 and adds row 2. At the limit
// nothing is appended, and the number is written only under numberRowAtLimit.
void GridPresenter::AddRow(std::int32_t n) {
  Updating = true;
  const bool appended = Rows() - 1 < rules_.rowLimit;
  if (appended) appendRow();
  if (appended || rules_.numberRowAtLimit) SetText(n, 0, std::to_string(n));
  Updating = false;
}

void GridPresenter::InsertRowAt(std::int32_t at) {
  // A position equal to Rows() is allowed and adds the row at the end; the header row can be
  // neither displaced here nor removed by RemoveRowAt.
  if (at >= 1 && at <= Rows()) insertRow(at);
}

void GridPresenter::RemoveRowAt(std::int32_t at) {
  if (at >= 1 && at < Rows()) removeRow(at);
}

void GridPresenter::SetRowCount(std::int32_t rows) {
  // Keeps the header and at least one row: with a limit of 10 the grid has between 2 and 11 rows.
  rows = std::clamp(rows, 2, rules_.rowLimit + 1);
  while (Rows() < rows) appendRow();
  while (Rows() > rows) removeRow(Rows() - 1);
}

void GridPresenter::RenumberRows(std::int32_t from) {
  for (std::int32_t r = std::max(from, 1); r < Rows(); ++r) SetText(r, 0, std::to_string(r));
}

void GridPresenter::ReadRow(std::int32_t row) {
  // Records are numbered 1 to rowLimit, so a row beyond that is not read.
  if (row < 1 || row >= Rows() || row > rules_.rowLimit) return;
  const std::int32_t first = rules_.readRowIncludesNumberColumn ? 0 : 1;
  for (std::int32_t c = first; c < Cols(); ++c) d_.GetLUISingleCell(*this, row, c);
}

// Record and row are separate numbers because a growing grid packs its records. RowShown comes
// first, so the descriptor knows which record the row stands for before it is asked for the label
// and the cells.
void GridPresenter::ShowRow(std::int32_t record, std::int32_t row) {
  if (record < 1 || record > rules_.rowLimit || row < 1 || row >= Rows()) return;
  d_.RowShown(record, row);
  SetText(row, 0, d_.RowLabel(row));
  for (std::int32_t c = 1; c < Cols(); ++c) d_.ShowCell(*this, record, row, c);
}

// ---- moves ----

void GridPresenter::moveTo(std::int32_t row, std::int32_t col) {
  if (!cellInGrid(row, col)) return;
  // Moving to the cell that is already current leaves nothing: an open editor stays open and only
  // the selection collapses.
  if (row != row_ || col != col_) {
    // LeaveCell may append a row and set the current cell itself, so the target is assigned
    // afterwards.
    LeaveCell();
    row_ = row;
    col_ = col;
  }
  rowSel_ = row_;
  colSel_ = col_;
  showCurrent();
}

// The view is told of the core's current cell; its report of that move is an echo.
void GridPresenter::showCurrent() {
  if (!surface_) return;
  moving_ = true;
  surface_->CurrentChanged(row_, col_);
  surface_->SelectionChanged(row_, col_, rowSel_, colSel_);
  moving_ = false;
}

void GridPresenter::select(std::int32_t rowSel, std::int32_t colSel) {
  // The current cell stays where it is; BeginEdit later opens at the end set here.
  rowSel_ = std::clamp(rowSel, 0, Rows() - 1);
  colSel_ = std::clamp(colSel, 0, Cols() - 1);
  if (surface_) surface_->SelectionChanged(row_, col_, rowSel_, colSel_);
}

void GridPresenter::SetCurrentCell(std::int32_t row, std::int32_t col) { moveTo(row, col); }

void GridPresenter::UserMovedTo(std::int32_t row, std::int32_t col) {
  if (moving_) return;
  moveTo(row, col);
}

// ---- events ----

void GridPresenter::MouseDown(MouseButton button, std::int32_t row, std::int32_t col) {
  // Recorded even for a press outside the grid, since the row commands check the range themselves.
  CurrentRow = row;
  CurrentCol = col;
  if (!cellInGrid(row, col)) return;
  switch (button) {
    case MouseButton::Left:
      if (col < 1) {
        // A click on the row number selects the row and opens nothing.
        if (row >= 1) moveTo(row, 0);
        select(row, Cols() - 1);
      } else {
        if (row >= 1) moveTo(row, col);
        // On the header row only the selection is set here; BeginEdit then moves the current cell
        // to row 0 and opens nothing.
        select(row, col);
        BeginEdit();
      }
      break;
    case MouseButton::Right:
      moveTo(row, col != 0 ? col : 0);
      // A press on the row number selects the whole row. The menu comes last, so its commands find
      // CurrentRow and the selection already set.
      select(row, col != 0 ? col : Cols() - 1);
      d_.ContextMenu(rules_.contextMenu);
      break;
    case MouseButton::Other: break;
  }
}

void GridPresenter::GridKey(char key) {
  if (d_.Running()) return;
  if (key == '\t') MoveToNextCell();
  else if (key == '\r') BeginEdit();
}

// True means the key may go into the editor. Enter and Tab are used up here: they commit the cell
// and move on, so they never become part of the text.
bool GridPresenter::EditorKey(char key) {
  if (!EditorVisible()) return false;
  if (key == '\r' || key == '\t') {
    LeaveCell();
    MoveToNextCell();
    return false;
  }
  if (editor_.kind == EditorKind::Text) {
    const auto& filter = columns_[editor_.col].keyFilter;
    return !filter || filter(key);
  }
  return true;
}

void GridPresenter::EditorTextChanged(const std::string& text) {
  // The cell itself stays unchanged until LeaveCell writes the editor's text into it.
  if (editor_.kind == EditorKind::Text) editor_.text = text;
}

void GridPresenter::EditorListIndex(std::int32_t index) {
  if (editor_.kind == EditorKind::List && index >= 0 && index < static_cast<std::int32_t>(editor_.entries.size()))
    editor_.index = index;
}

// Sends the keys through EditorKey one by one: "12" and a tab put 12 in the editor, commit it and
// move on. A key filter is asked about backspace too and has to let it through.
void GridPresenter::Type(const std::string& keys) {
  for (char key : keys) {
    if (!EditorKey(key) || editor_.kind != EditorKind::Text) continue;
    if (key == '\b') {
      if (!editor_.text.empty()) editor_.text.pop_back();
    } else {
      editor_.text += key;
    }
    if (surface_) surface_->EditorOpened(editor_);
  }
}

// ---- editor steps ----

bool GridPresenter::editable(std::int32_t col) const {
  if (col < 1 || col >= Cols()) return false;
  const Column& column = columns_[col];
  const bool kindEdits =
      column.kind == ColumnKind::Text || column.kind == ColumnKind::List || column.kind == ColumnKind::Check;
  return kindEdits && (!column.editableWhen || column.editableWhen());
}

bool GridPresenter::CellEditable(std::int32_t row, std::int32_t col) const {
  return row >= 1 && row < Rows() && !d_.Running() && editable(col);
}

void GridPresenter::BeginEdit() {
  if (d_.Running()) return;
  // The editor opens where the selection ends; moving there first leaves the cell that was current
  // and commits it.
  moveTo(rowSel_, colSel_);
  if (row_ == 0 || !editable(col_)) return;
  const Column& column = columns_[col_];
  switch (column.kind) {
    case ColumnKind::Text:
      editor_ = CellEditorState{EditorKind::Text, row_, col_, Text(row_, col_), {}, 0};
      if (surface_) surface_->EditorOpened(editor_);
      break;
    case ColumnKind::List: {
      CellEditorState list{EditorKind::List, row_, col_, "", d_.ListEntries(*this, row_, col_), 0};
      const std::string& text = Text(row_, col_);
      if (!text.empty() && !list.entries.empty()) {
        const std::int32_t number = EntryNumber(text);
        const std::int32_t count = static_cast<std::int32_t>(list.entries.size());
        // ByNumber has FindEntry look the number up among the entries. Otherwise the number is the
        // position itself: with 5 entries, 3 opens at index 3, while 7 is out of range and opens
        // at 0.
        list.index = column.preset == ListPreset::ByNumber ? FindEntry(list.entries, number)
                                                           : (number >= 0 && number < count ? number : 0);
      }
      // The descriptor may pick another entry, held within the list. An empty list keeps index 0,
      // which LeaveCell then finds out of range and does not read.
      if (!list.entries.empty())
        list.index = std::clamp(d_.ListOpenIndex(*this, row_, col_, list.index), 0,
                                static_cast<std::int32_t>(list.entries.size()) - 1);
      editor_ = std::move(list);
      if (surface_) surface_->EditorOpened(editor_);
      break;
    }
    case ColumnKind::Check:
      // No editor opens: the cell flips at once, and a cell without a mark becomes checked.
      // toggled_ tells the next LeaveCell that the user changed something.
      SetCheck(row_, col_, Check(row_, col_) != CheckMark::Checked);
      toggled_ = true;
      break;
    default: break;
  }
}

void GridPresenter::closeEditor() {
  const bool wasOpen = EditorVisible();
  // Reset before the surface is told, so a surface that calls back finds no open editor.
  editor_ = CellEditorState{};
  if (wasOpen && surface_) surface_->EditorClosed();
}

void GridPresenter::LeaveCell() {
  // Bulk steps, a call coming back from AfterListLeft and, unless the rules allow it, a run keep
  // the cell from being left. An open editor then stays as it is.
  if (Updating || LeaveCellBusy || (d_.Running() && !rules_.leaveCellWhileRunning)) return;
  // The cell being left; an editor still open over another cell (the current cell moved while a run
  // kept the step out) is committed into its own cell, never into the current one.
  const std::int32_t row = EditorVisible() ? editor_.row : row_;
  const std::int32_t col = EditorVisible() ? editor_.col : col_;
  if (!cellInGrid(row, col)) return;
  // A copy, because Text returns a reference to the string that SetText is about to overwrite.
  const std::string before = Text(row, col);
  // Only a cell the user changed marks the table modified: leaving a cell, or closing the window
  // over one, changes nothing by itself.
  bool changed = toggled_;
  toggled_ = false;
  switch (columns_[col].kind) {
    case ColumnKind::Text:
      // A text cell without an editor has nothing to commit, so it is neither stored nor reported,
      // and no row is appended.
      if (editor_.kind != EditorKind::Text) return;
      changed = changed || editor_.text != before;
      // Must come before closeEditor, which empties the editor's text.
      SetText(row, col, editor_.text);
      closeEditor();
      break;
    case ColumnKind::List:
      if (editor_.kind == EditorKind::List && editor_.index < static_cast<std::int32_t>(editor_.entries.size())) {
        changed = changed || editor_.entries[static_cast<std::size_t>(editor_.index)] != before;
        SetText(row, col, editor_.entries[static_cast<std::size_t>(editor_.index)]);
      }
      closeEditor();
      // AfterListLeft gets the presenter, and a move it makes must not lead back into this step.
      LeaveCellBusy = true;
      d_.AfterListLeft(*this, row, col);
      LeaveCellBusy = false;
      break;
    default: break;
  }
  // Where the rules store at this point, the record is up to date before CellLeft gets the old
  // text.
  if (rules_.leaveCellStores && row > 0 && row <= rules_.rowLimit) d_.GetLUISingleCell(*this, row, col);
  d_.CellLeft(*this, row, col, before);
  // The cell left was in the last row, which now counts as used: leaving row 3 of a grid with 4
  // rows numbers it 3 and appends row 4, if the limit allows.
  if (rules_.growing && rules_.leaveCellAppendsRow && Rows() == row + 1) {
    AddRow(row);
    if (rules_.appendedRowTakesCurrentCell && row > 0) {
      row_ = row;
      col_ = 0;
      rowSel_ = row_;
      colSel_ = col_;
      showCurrent();
    }
  }
  if (changed) d_.SetModified();
}

void GridPresenter::CommitEdit() {
  // Without an open editor LeaveCell could still report the cell as left, so it is not called.
  if (EditorVisible()) LeaveCell();
}

void GridPresenter::MoveToNextCell() {
  // From the last column the move wraps to the next row but does not enter the blank new row: of 5
  // rows it gets as far as row 3, or row 4 when the last row holds data.
  if (col_ < Cols() - 1) moveTo(row_, col_ + 1);
  else if (row_ < Rows() - 1 - (lastRowIsData() ? 0 : 1))
    moveTo(row_ + 1, std::clamp(rules_.wrapColumn, 0, Cols() - 1));
}

// Drops the editor's text without writing it to the cell.
void GridPresenter::ClearAllEditControls() { closeEditor(); }

// ---- row commands ----

void GridPresenter::commandChangedData() {
  if (rules_.rowCommandsMarkModified) d_.SetModified();
}

void GridPresenter::CopyLine() {
  if (!(rules_.commands & kCopyLine) || CurrentRow <= 0 || CurrentRow >= Rows()) return;
  // Brings the record up to what the cells show before the descriptor copies it.
  ReadRow(CurrentRow);
  d_.CopyLineFrom(CurrentRow);
  // The picked row is used up, so a second command needs a new mouse press.
  CurrentRow = -1;
}

void GridPresenter::PasteLine() {
  if (!(rules_.commands & kPasteLine) || CurrentRow <= 0 || CurrentRow >= Rows()) return;
  const std::int32_t row = CurrentRow;
  // The record is filled first and the row is then shown from it, with the same number for both.
  d_.PasteLineInto(row);
  ShowRow(row, row);
  CurrentRow = -1;
  commandChangedData();
  if (rules_.growing && rules_.pasteAppendsRow && Rows() == row + 1) AddRow(row);
}

void GridPresenter::FillDown() {
  if (!(rules_.commands & kFillDown) || CurrentRow <= 0 || CurrentCol <= 0 || CurrentRow >= Rows() ||
      CurrentCol >= Cols())
    return;
  ReadRow(CurrentRow);
  // The last row is filled only when the grid is full: with a limit of 10, 11 rows fill down to
  // row 10, while 6 rows stop at row 4 and leave row 5 alone.
  const std::int32_t last = Rows() - 1 == rules_.rowLimit ? rules_.rowLimit : Rows() - 2;
  for (std::int32_t t = CurrentRow + 1; t <= last; ++t) {
    // Shows the picked row's record in row t, then stores that cell under t, so each target's
    // record follows its text.
    d_.ShowCell(*this, CurrentRow, t, CurrentCol);
    d_.GetLUISingleCell(*this, t, CurrentCol);
  }
  CurrentRow = -1;
  CurrentCol = -1;
  commandChangedData();
}

void GridPresenter::InsertLine() {
  if (!(rules_.commands & kInsertLine) || Rows() >= rules_.rowLimit || CurrentRow <= 0 || CurrentRow >= Rows())
    return;
  const std::int32_t row = CurrentRow;
  insertRow(row);
  // Numbers the inserted row and those below it: inserting at 2 among rows 1 to 3 gives 1 to 4.
  RenumberRows(row);
  d_.InsertedRecord(row);
  CurrentRow = -1;
  commandChangedData();
}

void GridPresenter::DeleteLine() {
  if (!(rules_.commands & kDeleteLine) || CurrentRow <= 0 || CurrentRow >= Rows()) return;
  const std::int32_t row = CurrentRow;
  // One row always stays below the header; with only 2 rows the row is kept and just its record is
  // blanked.
  if (Rows() > 2) removeRow(row);
  RenumberRows(row);
  d_.BlankRecord(row);
  CurrentRow = -1;
  commandChangedData();
  if (!rules_.growing) return;
  if (rules_.deleteDropsEmptyNewRow) {
    // Only an empty last row goes, and not when it is the one row left below the header.
    if (Rows() > 2 && RowIsEmpty(Rows() - 1)) removeRow(Rows() - 1);
  } else if (!RowIsEmpty(Rows() - 1) && Rows() - 1 < rules_.rowLimit) {
    // The table was full, or its new row was the one deleted: the grid ends with a new row again,
    // so that the next write-back does not take the last entry for the new row.
    Updating = true;
    appendRow();
    Updating = false;
  }
}

std::string GridPresenter::ClipboardText() const {
  // The condition takes in both tests, so either one copies the last row too; otherwise the blank
  // new row is left out.
  return ClipboardText(rules_.clipboardCopiesLastRow || lastRowIsData() ? Rows() - 1 : Rows() - 2);
}

std::string GridPresenter::ClipboardText(std::int32_t lastRow) const {
  std::string text;
  // A grid of the header alone can arrive here with -1, which gives an empty text.
  const std::int32_t last = std::min(lastRow, Rows() - 1);
  for (std::int32_t r = 0; r <= last; ++r) {
    for (std::int32_t c = 0; c < Cols(); ++c) {
      // Each cell ends with a tab, the last one included, and each row with a newline. The
      // captions of row 0 come first.
      text += cells_[r][c].text;
      text += '\t';
    }
    text += '\n';
  }
  return text;
}

void GridPresenter::CopyToClipboard(ClipboardPort& clipboard) {
  if (!(rules_.commands & kCopyToClipboard)) return;
  clipboard.Clear();
  clipboard.SetText(ClipboardText());
}

}  // namespace workbench::grid
