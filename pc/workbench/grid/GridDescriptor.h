#pragma once
// What one table editor tells the grid core about itself. The core (GridPresenter) holds the grid, the
// family state and every step the editors share; a window hands it a descriptor with its columns,
// its rules and the hooks into its records. Later tables (method, calibration, I/O, sequence, ...)
// add descriptors here; the core stays one.
//
// The seam, in short:
// - Column: kind (row number, text box, drop-down list, check cell, shown only), caption, width in
//   twips, key filter of the text box, editable-when, how a list preselects its entry, and the
//   number converter and decimals of the cell (CellNumber / FormatCell).
// - GridRules: growing table with a new row (row limit N, row commands) or fixed rows (I/O windows);
//   which row commands act; the column Tab wraps to; the menu a right click pops up; and the few
//   points in which the application and the method tables differ (who marks modified, numbering at
//   the limit, append after leave-cell or paste, Delete Line's last row, copying the last row).
// - GridDescriptor: records in use, ShowCell / GetLUISingleCell, list entries, the copy buffer,
//   blanking on Delete Line, the running lock, the window's flags and the window's own steps.
// `Updating` and `LeaveCellBusy` are the core's; a descriptor sets LeaveCellBusy only through the
// core (AfterListLeft runs with it set).
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace workbench::grid {

class GridPresenter;

enum class ColumnKind {
  Number,  // column 0: the row number, never edited
  Text,    // edited in the text box
  List,    // edited in a drop-down list (selection only)
  Check,   // a Boolean shown as a check mark, toggled by a click
  Shown,   // shown only
};

// How a list's entry is chosen when it opens over a cell.
enum class ListPreset {
  ByNumber,    // the first entry whose leading number equals the cell's; else the first entry
  ByPosition,  // the entry at the cell's leading number; the first entry when out of range
};

// The WorkbenchGeneric conversion a cell's text goes through.
enum class Converter {
  None, Double, PositiveDouble, Single, PositiveSingle, Integer, PositiveInteger, PositiveLong, Byte, LeadingNumber
};

struct Column {
  Column() = default;
  Column(std::string caption_, ColumnKind kind_, std::int32_t widthTwips_ = 1000, Converter converter_ = Converter::None,
         std::function<bool(char)> keyFilter_ = {})
      : caption(std::move(caption_)), kind(kind_), widthTwips(widthTwips_), keyFilter(std::move(keyFilter_)),
        converter(converter_) {}

  std::string caption;
  ColumnKind kind = ColumnKind::Text;
  std::int32_t widthTwips = 1000;
  // A character typed into the text box passes when this answers true; empty: every key. Backspace
  // arrives as 8 and Escape as 27; Enter and Tab never reach it.
  std::function<bool(char)> keyFilter;
  // The column opens an editor only while this answers true; empty: always.
  std::function<bool()> editableWhen;
  ListPreset preset = ListPreset::ByNumber;
  Converter converter = Converter::None;
  std::int16_t decimals = -1;  // -1: the number's shortest text
};

enum RowCommand : unsigned {
  kCopyLine = 1u << 0,
  kPasteLine = 1u << 1,
  kInsertLine = 1u << 2,
  kDeleteLine = 1u << 3,
  kFillDown = 1u << 4,
  kCopyToClipboard = 1u << 5,
  kAllRowCommands = kCopyLine | kPasteLine | kInsertLine | kDeleteLine | kFillDown | kCopyToClipboard,
};

struct GridRules {
  // Growing: data rows 1..k in record order, then one empty new row; at most rowLimit rows below the
  // header. Fixed: FixedRows() rows, record i in row i, never more than rowLimit.
  bool growing = true;
  std::int32_t rowLimit = 1;  // N: the table's records
  unsigned commands = kAllRowCommands;
  std::int32_t wrapColumn = 1;                    // where Tab goes on the next row
  std::string contextMenu = "mnuEdit";            // popped up by a right click
  bool rowCommandsMarkModified = true;            // else the commands leave the flag to cell changes
  bool numberRowAtLimit = true;                   // AddRow at the limit still numbers its row
  bool leaveCellAppendsRow = true;                // leaving a cell of the last row appends (AddRow)
  bool pasteAppendsRow = true;                    // Paste Line into the last row appends
  bool deleteDropsEmptyNewRow = false;            // Delete Line removes the empty new row afterwards
  bool clipboardCopiesLastRow = false;            // I/O windows copy every row
  bool readRowIncludesNumberColumn = false;       // ReadRow also writes column 0 (the I/O point's number)
  bool unloadClearsShowFirst = false;             // else the open flag is cleared last
  // The row that the leave-cell step numbers and appends below becomes the current cell at its
  // number (column 0), so that moving on goes to its first column.
  bool appendedRowTakesCurrentCell = false;
  // The leave-cell step still stores while a run is going (an editor open before the run commits).
  bool leaveCellWhileRunning = false;
  // A last row that holds its number is a data row: Tab wraps into it and the clipboard takes it.
  bool numberedLastRowIsData = false;
  // The leave-cell step stores the cell into its record; else the records follow at the next GetLUI.
  bool leaveCellStores = true;
  // Fixed: with no rows to show the grid keeps only its header, else one empty, unnumbered row.
  bool headerOnlyWithoutRows = false;
};

class GridDescriptor {
 public:
  virtual ~GridDescriptor() = default;
  // Both are asked again at every grid set-up (InitGrid), so a table may change its limits and
  // columns with the instrument's modes.
  virtual GridRules Rules() const = 0;
  virtual std::vector<Column> Columns() const = 0;
  // Fixed tables: the rows shown, read when the grid is filled (clamped to 0..rowLimit). With none
  // the grid keeps one empty, unnumbered row, or only its header (headerOnlyWithoutRows).
  virtual std::int32_t FixedRows() const { return 0; }
  // Column 0's text of a shown row.
  virtual std::string RowLabel(std::int32_t row) const { return std::to_string(row); }
  // Growing tables: record r (1..rowLimit) is shown.
  virtual bool RecordInUse(std::int32_t /*record*/) const { return false; }

  // Shows field `col` of record `record` in cell (row, col); col >= 1 (the core labels column 0).
  virtual void ShowCell(GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) = 0;
  // Converts cell (row, col) and stores it into record `row`.
  virtual void GetLUISingleCell(GridPresenter& grid, std::int32_t row, std::int32_t col) = 0;
  // The entries of a list column, as the list opens over cell (row, col).
  virtual std::vector<std::string> ListEntries(const GridPresenter& /*grid*/, std::int32_t /*row*/,
                                               std::int32_t /*col*/) const {
    return {};
  }
  // The entry a list opens on, given the one its column's preset chose (clamped to the entries).
  virtual std::int32_t ListOpenIndex(const GridPresenter& /*grid*/, std::int32_t /*row*/, std::int32_t /*col*/,
                                     std::int32_t preset) const {
    return preset;
  }
  // After a list cell was left: the dependent redraws of the window (LeaveCellBusy is set).
  virtual void AfterListLeft(GridPresenter& /*grid*/, std::int32_t /*row*/, std::int32_t /*col*/) {}
  // A cell committed by the leave-cell step, with the text it held before.
  virtual void CellLeft(GridPresenter& /*grid*/, std::int32_t /*row*/, std::int32_t /*col*/,
                        const std::string& /*before*/) {}
  // GetLUI's own closing steps (records after the last row marked unused, totals).
  virtual void CloseWriteBack(GridPresenter& /*grid*/) {}

  // The copy buffer of Copy Line / Paste Line: created at load with its initial value.
  virtual void CreateCopyBuffer() {}
  virtual void ReleaseCopyBuffer() {}
  virtual void CopyLineFrom(std::int32_t /*record*/) {}
  virtual void PasteLineInto(std::int32_t /*record*/) {}
  // Delete Line blanks the record; Insert Line's step on the record at the inserted row.
  virtual void BlankRecord(std::int32_t /*record*/) {}
  virtual void InsertedRecord(std::int32_t /*record*/) {}
  // The grid's rows as they change, for a table that keeps something per row: rebuilt with `rows`
  // rows, a row inserted or removed at `at` (an appended row is inserted at the end), and a record
  // shown whole in a row (the fill, Paste Line).
  virtual void RowsReset(std::int32_t /*rows*/) {}
  virtual void RowInserted(std::int32_t /*at*/) {}
  virtual void RowRemoved(std::int32_t /*at*/) {}
  virtual void RowShown(std::int32_t /*record*/, std::int32_t /*row*/) {}

  // The running lock: a sequence or a single run is in progress.
  virtual bool Running() const { return false; }
  // The window's flags of CAppStatusGUI.Modified and .Show, and its help topic.
  virtual void SetModified() {}
  virtual void SetShown(bool /*open*/) {}
  virtual void SetHelpTopic() {}
  // The window's own steps of loading (lists, before SetLUI) and unloading (timer, then its
  // settings tab after GetLUI).
  virtual void BeforeFill() {}
  virtual void BeforeUnload() {}
  virtual void UnloadProperties() {}
  // A right click: the window sets the main window's ChildForm and pops up `menu`.
  virtual void ContextMenu(const std::string& /*menu*/) {}
};

}  // namespace workbench::grid
