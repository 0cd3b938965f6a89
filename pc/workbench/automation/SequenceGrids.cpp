/*
 * Gives the grid core each table's columns, rules and cell traffic. ShowCell turns a line's field
 * into cell text and corrects out-of-range types and slots in the line as it goes;
 * GetLUISingleCell parses the text back; CloseWriteBack marks the lines after the last filled row
 * with -1, which RecordInUse takes as unused outside the fixed GOST block. The value lists in the
 * shared context must be filled before cells are shown, because type numbers serve as positions in
 * them.
 */
#include "SequenceGrids.h"

#include "GenericNumber.h"
#include "KeyFilters.h"
#include "NumberedList.h"

#include <array>
#include <cmath>
#include <limits>

namespace workbench::automation {

using grid::Column;
using grid::ColumnKind;
using grid::Converter;
using grid::GridPresenter;
using grid::GridRules;
using WorkbenchGeneric::CellValue;

namespace {

constexpr const char* kLevelTitle = "Error: Beyond the range";

std::int16_t positiveInteger(const std::string& text) { return WorkbenchGeneric::ToPositiveInteger(CellValue{text}); }

// A list cell's number: the leading number of the text to the nearest whole number, halves to even.
std::int16_t listNumber(const std::string& text) {
  const double value = std::nearbyint(WorkbenchGeneric::LeadingNumber(CellValue{text}));
  // Written as a negated range test so that NaN also gives 0. "2. Calibration" gives 2; "40000" is
  // above 32767 and gives 0.
  if (!(value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max()))
    return 0;
  return static_cast<std::int16_t>(value);
}

// A slot cell's number: the whole number at the start of the entry, so that a method name that
// begins with digits ("3.5 ppm") never changes the slot.
std::int16_t slotNumber(const std::string& text) {
  // Slot 3 named "5 ppm" is listed as "3.5 ppm": this reads 3, where listNumber would round 3.5 to
  // 4. Negative or too large numbers become slot 0, so no cell text can store the -1 that marks a
  // free line.
  const std::int32_t n = grid::EntryNumber(text);
  return n >= 0 && n <= std::numeric_limits<std::int16_t>::max() ? static_cast<std::int16_t>(n) : 0;
}

Column textColumn(const char* caption, std::int32_t width, Converter converter) {
  return Column{caption, ColumnKind::Text, width, converter, grid::UnsignedKey};
}

Column listColumn(const char* caption, std::int32_t width, grid::ListPreset preset) {
  Column column{caption, ColumnKind::List, width, Converter::LeadingNumber};
  column.preset = preset;
  return column;
}

}  // namespace

std::string EntryOf(const std::vector<std::string>& entries, std::int32_t number) {
  for (const std::string& entry : entries)
    if (grid::EntryNumber(entry) == number) return entry;
  return "";
}

void SequenceContext::FillLists() {
  // A type's position equals its number; MainSequenceGrid::ShowCell indexes this list with
  // RunType.
  sampleTypes = {"0. None", "1. Analysis", "2. Calibration", "3. Blank", "4. Verification"};
  runTypes = {"1. Analysis", "2. Calibration", "3. Blank", "4. Verification"};
  slotEntries = {"0.(Use Active)"};
  for (std::int16_t i = 1; i <= 9; ++i) {
    const std::string name = services.SlotName(i);
    // Slots whose name contains "--" are left out, so position and number can differ: with only
    // slot 2 skipped, slot 3 sits at position 2. That is why the slot columns preset by number.
    if (name.find("--") == std::string::npos) slotEntries.push_back(std::to_string(i) + "." + name);
  }
  FillCalibrationLists();
}

void SequenceContext::FillCalibrationLists() {
  // Cleared because the list is rebuilt when GOST mode changes. Positions equal type numbers, 0 to
  // 2 or, in GOST mode, 0 to 3; the last two fixed lines need type 3.
  calcTypes.clear();
  for (std::int32_t type = 0; type <= (gostMode ? 3 : 2); ++type)
    calcTypes.push_back(grid::NumberedEntry(type, services.RFCalcTypeName(type)));
}

// ---- the shared steps ----

bool SequenceGrid::IsNewRow(const GridPresenter& grid, std::int32_t row) {
  // Rows() counts the heading row 0, so with 4 rows only row 3 can be new. Below the limit that is
  // enough; at the limit, say row 100 of the main table, the row may hold a real line and must
  // also be empty.
  if (row != grid.Rows() - 1 || row < 1) return false;
  return row < grid.Rules().rowLimit || grid.RowIsEmpty(row);
}

GridRules SequenceGrid::GrowingRules(std::int32_t limit) const {
  GridRules rules;
  rules.rowLimit = limit;
  rules.appendedRowTakesCurrentCell = true;
  return rules;
}

void SequenceGrid::CloseWriteBack(GridPresenter& grid) {
  // Every line from the new row's on is free; a grid full of lines frees nothing.
  const std::int32_t last = grid.Rows() - 1;
  const std::int32_t firstFree = IsNewRow(grid, last) ? last - 1 : last;
  for (std::int32_t line = firstFree; line < TableSize(); ++line) MarkFree(line);
}

bool SequenceGrid::LevelPasses(GridPresenter& grid, std::int32_t row, std::int32_t col, const char* table) const {
  const std::int16_t level = positiveInteger(grid.Text(row, col));
  if (level >= 1 && level <= 8) return true;
  // The callers skip their store on false, so the line keeps its earlier level for now; the next
  // write-back of this cell treats it as an emptied level.
  grid.SetText(row, col, "");
  c_.messages.show(std::string("In ") + table + " Table: Calib Level must be integer within 1 to 8", MsgButtons::OK,
                   MsgIcon::None, kLevelTitle);
  return false;
}

// Each table passes its own column numbers, so one body serves three layouts.
template <class Line>
bool SequenceGrid::ShowShared(GridPresenter& grid, std::int32_t row, std::int32_t col, const ComRef<Line>& line,
                              const LineColumns& at) const {
  if (col == at.replicates)
    grid.SetText(row, col, std::to_string(line->Replicates()));
  else if (col == at.level)
    grid.SetText(row, col, std::to_string(line->CalLevel()));
  else if (col == at.stream)
    grid.SetText(row, col, std::to_string(line->Stream()));
  else if (col == at.flush)
    grid.SetText(row, col, WorkbenchGeneric::GeneralNumber(line->FlushTime(), WorkbenchGeneric::kShortestDigits));
  else if (col == at.slot)
    ShowSlot(grid, row, col, line);
  else
    return false;
  return true;
}

template <class Line>
bool SequenceGrid::WriteShared(const std::string& text, std::int32_t col, const ComRef<Line>& line,
                               const LineColumns& at) const {
  if (col == at.replicates)
    line->Replicates(WorkbenchGeneric::ToPositiveLong(CellValue{text}));
  else if (col == at.stream)
    line->Stream(text.empty() ? 1 : positiveInteger(text));  // an empty stream is stream 1
  else if (col == at.flush)
    line->FlushTime(WorkbenchGeneric::ToPositiveDouble(CellValue{text}));
  else if (col == at.slot)
    line->Slot(slotNumber(text));
  else
    return false;
  return true;
}

// ---- main sequence ----

GridRules MainSequenceGrid::Rules() const { return GrowingRules(100); }

std::vector<Column> MainSequenceGrid::Columns() const {
  std::vector<Column> columns{{"#", ColumnKind::Number, 500},
                              listColumn("Sample Type", 1600, grid::ListPreset::ByPosition),
                              textColumn("Replicates", 1200, Converter::PositiveLong),
                              textColumn("Calib.Level", 1200, Converter::PositiveInteger),
                              textColumn("Stream #", 1200, Converter::PositiveInteger),
                              textColumn("Flush time (s)", 1200, Converter::PositiveDouble)};
  // Added last so the other numbers in columns() hold with or without it: six columns come before,
  // so it lands on 6, the value SlotColumn returns.
  if (SlotColumn() > 0) columns.push_back(listColumn("Solution slot #", 2000, grid::ListPreset::ByNumber));
  return columns;
}

bool MainSequenceGrid::RecordInUse(std::int32_t record) const {
  const auto rec = line(record);
  // A blanked line has type 0 and a freed one -1, so both fail the first test. Level 0 passes
  // here, unlike in the blocks.
  return rec && rec->RunType() > 0 && rec->CalLevel() >= 0;
}

std::vector<std::string> MainSequenceGrid::ListEntries(const GridPresenter&, std::int32_t, std::int32_t col) const {
  return col == 1 ? c_.sampleTypes : c_.slotEntries;
}

void MainSequenceGrid::ShowCell(GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto rec = line(record);
  if (!rec) return;
  if (col != 1) {
    ShowShared(grid, row, col, rec, columns());
    return;
  }
  const auto last = static_cast<std::int16_t>(c_.sampleTypes.size() - 1);
  // Changes the line, not only the cell: with five types a stored 7 or -1 becomes 0. Type 0 is
  // then shown as an empty cell, not as "0. None".
  if (rec->RunType() < 0 || rec->RunType() > last) rec->RunType(0);
  grid.SetText(row, col, rec->RunType() == 0 ? "" : c_.sampleTypes[static_cast<std::size_t>(rec->RunType())]);
}

void MainSequenceGrid::GetLUISingleCell(GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto rec = line(row);
  if (!rec) return;
  const std::string text = grid.Text(row, col);
  // The level branch below reads the type stored in the line, so a row's type must be written
  // before its level for the check to follow a changed type.
  if (col == 1) {
    rec->RunType(listNumber(text));
  } else if (col == 3) {
    // The level check holds for calibration and verification lines only.
    if (text.empty())
      rec->CalLevel(1);
    else if (rec->RunType() != 2 && rec->RunType() != 4)
      rec->CalLevel(positiveInteger(text));
    else if (LevelPasses(grid, row, col, "Sequ"))
      rec->CalLevel(positiveInteger(text));
  } else {
    WriteShared(text, col, rec, columns());
  }
}

void MainSequenceGrid::BlankRecord(std::int32_t record) {
  if (const auto rec = line(record)) {
    rec->RunType(0);
    rec->Slot(0);
  }
}

// Takes a zero-based line index, while line() and BlankRecord take records counted from 1.
void MainSequenceGrid::MarkFree(std::int32_t index) {
  if (const auto rec = c_.tables.main->Table(index)) {
    rec->CalLevel(-1);
    rec->RunType(-1);
    rec->Slot(-1);
  }
}

// ---- the blocks ----

void BlockGrid::BlankRecord(std::int32_t record) {
  if (const auto rec = line(record)) {
    rec->CalLevel(0);
    rec->Slot(0);
  }
}

void BlockGrid::MarkFree(std::int32_t index) {
  if (const auto rec = table()->Table(index)) {
    rec->CalLevel(-1);
    rec->Slot(-1);
  }
}

// ---- verification block ----

std::vector<Column> VerificationGrid::Columns() const {
  // There is no type column, so level, stream and flush time sit one place further left than in
  // the main table and the slot lands on 5.
  std::vector<Column> columns{{"#", ColumnKind::Number, 500},
                              textColumn("Replicates", 1200, Converter::PositiveLong),
                              textColumn("Calib.Level", 1200, Converter::PositiveInteger),
                              textColumn("Stream #", 1200, Converter::PositiveInteger),
                              textColumn("Flush time (s)", 1200, Converter::PositiveDouble)};
  if (SlotColumn() > 0) columns.push_back(listColumn("Solution Slot #", 2000, grid::ListPreset::ByNumber));
  return columns;
}

std::vector<std::string> VerificationGrid::ListEntries(const GridPresenter&, std::int32_t, std::int32_t) const {
  return c_.slotEntries;
}

void VerificationGrid::ShowCell(GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto rec = line(record);
  if (!rec) return;
  ShowShared(grid, row, col, rec, columns());
}

void VerificationGrid::GetLUISingleCell(GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto rec = line(row);
  if (!rec) return;
  const std::string text = grid.Text(row, col);
  // An emptied level becomes 1 and the line stays in use; in the calibration table the same edit
  // stores 0 and gives the line up.
  if (col != 2)
    WriteShared(text, col, rec, columns());
  else if (text.empty())
    rec->CalLevel(1);
  else if (LevelPasses(grid, row, col, "Verf"))
    rec->CalLevel(positiveInteger(text));
}

// ---- calibration block ----

GridRules CalibrationGrid::Rules() const {
  if (!c_.gostMode) return GrowingRules(20);
  // Five fixed lines and the new row; no row command but Copy to Clipboard.
  GridRules rules = GrowingRules(kGostLines + 1);
  rules.commands = grid::kCopyToClipboard;
  return rules;
}

std::vector<Column> CalibrationGrid::Columns() const {
  std::vector<Column> columns{{"#", ColumnKind::Number, 500},
                              textColumn("Replicates", 1200, Converter::PositiveLong),
                              textColumn("Calib.Level", 1200, Converter::PositiveInteger),
                              listColumn("Calib.Type", 1500, grid::ListPreset::ByPosition),
                              textColumn("Stream #", 1200, Converter::PositiveInteger),
                              textColumn("Flush time (s)", 1200, Converter::PositiveDouble)};
  if (SlotColumn() > 0) columns.push_back(listColumn("Solution Slot #", 2000, grid::ListPreset::ByNumber));
  // In GOST mode only the stream and the flush time of line 1 open an editor.
  for (std::size_t col = 1; col < columns.size(); ++col) {
    const bool lineOne = col == 4 || col == 5;
    // Mode and current row are read when the condition is evaluated, not when the columns are
    // built. The lambda captures this, so the table must outlive its columns. In GOST mode a null
    // core keeps the cell closed.
    columns[col].editableWhen = [this, lineOne] { return !c_.gostMode || (lineOne && core && core->Row() == 1); };
  }
  return columns;
}

bool CalibrationGrid::RecordInUse(std::int32_t record) const {
  if (c_.gostMode) return record >= 1 && record <= kGostLines;
  const auto rec = line(record);
  return rec && rec->CalLevel() > 0;
}

std::vector<std::string> CalibrationGrid::ListEntries(const GridPresenter&, std::int32_t, std::int32_t col) const {
  return col == 3 ? c_.calcTypes : c_.slotEntries;
}

bool CalibrationGrid::FixedCell(std::int32_t row, std::int32_t col) const {
  if (!c_.gostMode || row < 1 || row > kGostLines || col < 1) return false;
  // Cells (1,4) and (1,5) are the two left to the user; (2,4) is fixed, and row 6 was turned away
  // above.
  return !(row == 1 && (col == 4 || col == 5));
}

void CalibrationGrid::ShowCell(GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) {
  const auto rec = line(record);
  if (!rec) return;
  if (c_.gostMode) {
    // The new row must leave before the kTypes lookup: row 5 reads index 4, the last one, and row
    // 6 would read past the end.
    if (row > kGostLines) return;
    static constexpr std::array<std::int16_t, kGostLines> kTypes{1, 2, 2, 3, 3};
    switch (col) {
      case 1: rec->Replicates(1); break;
      case 2: rec->CalLevel(1); break;
      case 3: rec->RFCalcType(kTypes[static_cast<std::size_t>(row - 1)]); break;
      case 4:
        if (row > 1) rec->Stream(c_.tables.calibration->Table(0)->Stream());
        break;
      case 5:
        if (row > 1) {
          grid.SetText(row, col, "0");  // the line takes it at the next write-back
          // Returning here keeps ShowShared from putting the line's stored flush time over the 0.
          return;
        }
        break;
      case 6: rec->Slot(0); break;
      default: break;
    }
  }
  if (col != 3) {
    ShowShared(grid, row, col, rec, columns());
    return;
  }
  const auto last = static_cast<std::int16_t>(c_.calcTypes.size() - 1);
  // Once GOST mode is off the list has three entries, so a fixed line's type 3 exceeds last, which
  // is 2, and becomes 1. The fallback is 1, not 0 as for the run type.
  if (rec->RFCalcType() < 0 || rec->RFCalcType() > last) rec->RFCalcType(1);
  grid.SetText(row, col, c_.calcTypes[static_cast<std::size_t>(rec->RFCalcType())]);
}

void CalibrationGrid::GetLUISingleCell(GridPresenter& grid, std::int32_t row, std::int32_t col) {
  const auto rec = line(row);
  if (!rec) return;
  const std::string text = grid.Text(row, col);
  if (col == 2) {
    // An emptied level stores 0, so the line is free at the next fill.
    if (text.empty() || LevelPasses(grid, row, col, "Calib")) rec->CalLevel(positiveInteger(text));
  } else if (col == 3) {
    rec->RFCalcType(listNumber(text));
  } else {
    // The fixed lines follow line 1's stream.
    if (col == columns().stream && c_.gostMode && row == 1)
      for (std::int32_t r = 2; r <= kGostLines && r < grid.Rows(); ++r) grid.SetText(r, col, text);
    WriteShared(text, col, rec, columns());
  }
}

}  // namespace workbench::automation
