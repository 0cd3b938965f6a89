/*
 * Shows the peaks of a channel with one column per calibration level and writes edited amounts
 * straight back into the peak table records. Rows and records are matched through rowSlots_, which
 * the row callbacks keep up to date as rows are inserted, removed and filled. Both ShowCell and
 * GetLUISingleCell end in record(), whose null result makes them do nothing. A level is found from
 * its column as col - 1.
 */
#include "CalibAmountsGrid.h"

#include "Generic.h"
#include "GenericNumber.h"
#include "KeyFilters.h"
#include "MethodTableCells.h"

#include <algorithm>

namespace workbench::calibration {

using grid::Column;
using grid::ColumnKind;

namespace {

constexpr std::int32_t kNameCol = 1;
constexpr std::int32_t kFieldLevelCol = 9;

}  // namespace

CalibAmountsGrid::CalibAmountsGrid(method::MethodTablePorts ports)
    : MethodTableGrid(std::move(ports), FormKind::UpdateCalLevel, "Calibration Amounts : Channel ") {
  // Two levels give a last column of 3 and none leaves just the name column, but from three levels
  // on all columns up to 9 are shown. Columns() depends on lastCol_, so it is set before the grid
  // is made.
  const std::int32_t levels = p_.root.DMethCalib()->TotalCalibLevels();
  lastCol_ = levels >= 3 ? kFieldLevelCol : std::max(levels + 1, kNameCol);
  MakeGrid();
}

grid::GridRules CalibAmountsGrid::Rules() const {
  grid::GridRules rules;
  rules.rowLimit = kMaxPeaks;
  rules.commands = grid::kCopyToClipboard;
  rules.wrapColumn = kWrapColumn;
  rules.contextMenu = "mnuPopupExport";
  rules.numberRowAtLimit = false;
  rules.unloadClearsShowFirst = true;
  rules.leaveCellWhileRunning = true;
  rules.numberedLastRowIsData = true;
  return rules;
}

std::vector<Column> CalibAmountsGrid::Columns() const {
  std::vector<Column> columns{{"#", ColumnKind::Number, 500}, {"Peak Name", ColumnKind::Shown, 2000}};
  for (std::int32_t col = 2; col <= lastCol_; ++col) {
    // Column 2 is "Level 1" and column 8 is "Level 7"; column 9 carries level 8 under its own
    // caption.
    const std::string caption = col == kFieldLevelCol ? "Level 8 Rw" : "Level " + std::to_string(col - 1);
    columns.push_back(Column{caption, ColumnKind::Text, 1000, grid::Converter::PositiveDouble, grid::UnsignedKey});
  }
  return columns;
}

// Slots count from 1. A slot outside 1 to kMaxPeaks, including the 0 that SlotOfRow returns for an
// unknown row, gives null, as does a channel without a peak table.
ComRef<CMethPeakTableRecord> CalibAmountsGrid::record(std::int32_t slot) const {
  const auto peaks = p_.root.DMethPkTable()->Channel(Channel());
  return peaks && slot >= 1 && slot <= kMaxPeaks ? peaks->Tbl(slot) : nullptr;
}

bool CalibAmountsGrid::RecordInUse(std::int32_t slot) const {
  const auto rec = record(slot);
  return rec && rec->PeakID() > 0;
}

// An entry of 0 means the row has no slot of its own and takes the one after the row above. With
// entries 0, 3, 0, 7, rows 1 to 3 map to slots 3, 4 and 7; entry 0 belongs to no data row and is
// skipped.
std::int32_t CalibAmountsGrid::SlotOfRow(std::int32_t row) const {
  if (row < 1 || row >= static_cast<std::int32_t>(rowSlots_.size())) return 0;
  std::int32_t slot = 0;
  for (std::int32_t r = 1; r <= row; ++r) slot = rowSlots_[static_cast<std::size_t>(r)] > 0 ? rowSlots_[r] : slot + 1;
  return slot;
}

// The new row starts with 0, meaning no slot yet, and later entries move down with their rows. A
// position past the end is clamped, so the entry is appended.
void CalibAmountsGrid::RowInserted(std::int32_t at) {
  rowSlots_.insert(rowSlots_.begin() + std::clamp<std::int32_t>(at, 0, static_cast<std::int32_t>(rowSlots_.size())), 0);
}

void CalibAmountsGrid::RowRemoved(std::int32_t at) {
  if (at >= 0 && at < static_cast<std::int32_t>(rowSlots_.size())) rowSlots_.erase(rowSlots_.begin() + at);
}

// Records the slot only for a row that already has an entry, so RowInserted must have come first.
void CalibAmountsGrid::RowShown(std::int32_t slot, std::int32_t row) {
  if (row >= 1 && row < static_cast<std::int32_t>(rowSlots_.size())) rowSlots_[static_cast<std::size_t>(row)] = slot;
}

void CalibAmountsGrid::ShowCell(grid::GridPresenter& g, std::int32_t slot, std::int32_t row, std::int32_t col) {
  const auto rec = record(slot);
  if (!rec || col < kNameCol || col > lastCol_) return;
  if (col == kNameCol) g.SetText(row, col, rec->PkName());
  else g.SetText(row, col, g.FormatCell(col, method::LevelAmount(*rec, col - 1)));
}

// The row is translated to its slot first, as the two differ once unused records are left out.
// Amounts are stored whether or not Updating is set, unlike names.
void CalibAmountsGrid::GetLUISingleCell(grid::GridPresenter& g, std::int32_t row, std::int32_t col) {
  const auto rec = record(SlotOfRow(row));
  if (!rec || col < kNameCol || col > lastCol_) return;
  const std::string& text = g.Text(row, col);
  if (col == kNameCol) {
    // Only the user's leaving of a name cell stores it; the write-back of the whole grid (run with
    // Updating set) leaves the peak table's names alone.
    if (!g.Updating) rec->PkName(Generic::StripNulls(text));
  } else { method::SetLevelAmount(*rec, col - 1, WorkbenchGeneric::ToPositiveDouble(method::NumericCell(text)));
  }
}

void CalibAmountsGrid::AfterFill() {
  // The fill ends on the first amount, without leaving the cell it started on.
  grid::GridPresenter& g = Grid();
  // Updating is held only while the cell moves, so the move isn't taken for the user leaving a
  // name cell. The minimum keeps the target inside a grid that has no level columns.
  g.Updating = true;
  g.SetCurrentCell(1, std::min(kWrapColumn, g.Cols() - 1));
  g.Updating = false;
}

}  // namespace workbench::calibration
