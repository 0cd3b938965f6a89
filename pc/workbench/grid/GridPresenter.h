#pragma once
// The grid core of the workbench's table editors, without a display: the grid (rows x cols of text
// and check marks, current cell, selection), the family state, the row model with its new row, the
// editors placed over a cell, the leave-cell step, the row commands and the clipboard text. A window
// gives it a GridDescriptor; a view (the table view, or none) mirrors it through GridSurface.
//
// The core owns the current cell. Every move of it, the user's or the core's own, runs the leave-cell
// step for the cell being left unless Updating is set; a view that also reports the core's moves is
// ignored for them. Cells are written by address, never by moving the current cell, so no command's
// redraw can hand a cell's old text to the leave-cell step.
#include "GridDescriptor.h"
#include "GridSurface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::grid {

enum class MouseButton { Left, Right, Other };

// A number cell's text read in the user's locale with either "." or "," as its decimal separator
// (never as a group separator); nothing typed reads as 0. False when the text is no number.
bool ReadCellNumber(const std::string& text, double* value);
// The column reads its cells as numbers (a converter other than None or LeadingNumber).
bool NumberColumn(const Column& column);

class GridPresenter {
 public:
  explicit GridPresenter(GridDescriptor& descriptor);
  GridPresenter(const GridPresenter&) = delete;
  GridPresenter& operator=(const GridPresenter&) = delete;

  void Attach(GridSurface* surface);
  GridDescriptor& Descriptor() { return d_; }
  const GridRules& Rules() const { return rules_; }
  const std::vector<Column>& Columns() const { return columns_; }

  // Family state.
  bool Updating = false;
  std::int32_t CurrentRow = -1;
  std::int32_t CurrentCol = -1;
  bool LeaveCellBusy = false;

  // The grid.
  std::int32_t Rows() const { return static_cast<std::int32_t>(cells_.size()); }
  std::int32_t Cols() const { return static_cast<std::int32_t>(columns_.size()); }
  std::int32_t Row() const { return row_; }
  std::int32_t Col() const { return col_; }
  std::int32_t RowSel() const { return rowSel_; }
  std::int32_t ColSel() const { return colSel_; }
  const std::string& Text(std::int32_t row, std::int32_t col) const;
  void SetText(std::int32_t row, std::int32_t col, const std::string& text);
  CheckMark Check(std::int32_t row, std::int32_t col) const;
  bool Checked(std::int32_t row, std::int32_t col) const { return Check(row, col) == CheckMark::Checked; }
  void SetCheck(std::int32_t row, std::int32_t col, bool checked);
  // A value a window keeps with a cell, never shown; it moves with its row and goes when the cell
  // gets another text.
  const std::string& Data(std::int32_t row, std::int32_t col) const;
  void SetData(std::int32_t row, std::int32_t col, const std::string& data);
  // No data cell of the row holds a text or a check mark (the empty new row).
  bool RowIsEmpty(std::int32_t row) const;
  // The cell's text through its column's converter, and a number formatted with the column's decimals.
  double CellNumber(std::int32_t row, std::int32_t col) const;
  std::string FormatCell(std::int32_t col, double value) const;

  // Loading and unloading; every unload step runs even when an earlier one fails.
  void Load();
  void Unload();

  // Bulk steps.
  void InitGrid();
  void SetLUI();
  std::int32_t GetLUI();
  void AddRow(std::int32_t n);
  void RenumberRows(std::int32_t from);
  void ReadRow(std::int32_t row);
  void ShowRow(std::int32_t record, std::int32_t row);
  // Rows moved by a window's own line operations: an empty row inserted at 1..Rows(), a row removed
  // from 1..Rows()-1, and the row count (header included) set by appending empty rows or dropping
  // the last ones, kept from 2 to rowLimit + 1.
  void InsertRowAt(std::int32_t at);
  void RemoveRowAt(std::int32_t at);
  void SetRowCount(std::int32_t rows);

  // Moves of the current cell by the window's own code, and those the view reports.
  void SetCurrentCell(std::int32_t row, std::int32_t col);
  void UserMovedTo(std::int32_t row, std::int32_t col);

  // Events.
  void MouseDown(MouseButton button, std::int32_t row, std::int32_t col);
  void GridKey(char key);
  // A key typed into the open editor: false when the editor must drop it (refused, or Enter/Tab,
  // which the core handled).
  bool EditorKey(char key);
  void EditorTextChanged(const std::string& text);
  void EditorListIndex(std::int32_t index);
  // Types into the open text box as a user would: each key through EditorKey, Backspace (8) erases.
  void Type(const std::string& keys);
  void Scroll() { CommitEdit(); }
  void Resized() { CommitEdit(); }

  // The editor steps.
  void BeginEdit();
  void LeaveCell();
  void CommitEdit();
  void MoveToNextCell();
  void ClearAllEditControls();
  const CellEditorState& Editor() const { return editor_; }
  // A data cell the user may edit now: its column edits, its editable-when holds, no run is going.
  bool CellEditable(std::int32_t row, std::int32_t col) const;
  bool EditorVisible() const { return editor_.kind != EditorKind::None; }

  // The row commands.
  void CopyLine();
  void PasteLine();
  void InsertLine();
  void DeleteLine();
  void FillDown();
  std::string ClipboardText() const;
  // Rows 0 to lastRow, each cell's text and a TAB, each row ended by LF.
  std::string ClipboardText(std::int32_t lastRow) const;
  void CopyToClipboard(ClipboardPort& clipboard);

 private:
  // A check cell toggled by the user, not yet left.
  bool toggled_ = false;
  struct Cell {
    std::string text;
    std::string data;
    CheckMark check = CheckMark::None;
  };
  void takeDescriptor();
  bool cellInGrid(std::int32_t row, std::int32_t col) const;
  bool editable(std::int32_t col) const;
  void moveTo(std::int32_t row, std::int32_t col);
  void showCurrent();
  void select(std::int32_t rowSel, std::int32_t colSel);
  void appendRow();
  void insertRow(std::int32_t at);
  void removeRow(std::int32_t at);
  void closeEditor();
  void commandChangedData();
  std::int32_t fixedRows() const;
  bool lastRowIsData() const;

  GridDescriptor& d_;
  GridRules rules_;
  std::vector<Column> columns_;
  GridSurface* surface_ = nullptr;
  std::vector<std::vector<Cell>> cells_;
  std::int32_t row_ = 0, col_ = 0, rowSel_ = 0, colSel_ = 0;
  CellEditorState editor_;
  bool moving_ = false;  // the core is moving the current cell: the view's report is its echo
};

}  // namespace workbench::grid
