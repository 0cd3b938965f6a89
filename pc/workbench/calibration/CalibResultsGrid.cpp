/*
 * Turns one peak's calibration points into a table of texts and offers it read-only to the grid
 * core. FillResultsGrid starts from the empty grid and puts each point into its level's column, at
 * that level's next free row, growing cells_ as needed. CalibResultsTable holds only a reference
 * to that grid and reads it on each call, so the grid must outlive it.
 */
#include "CalibResultsGrid.h"

#include "GenericNumber.h"
#include "GridPresenter.h"

#include <array>

namespace workbench::calibration {

namespace {

const std::string kNoText;
constexpr std::int32_t kMaxPoints = 80;
constexpr std::int32_t kFieldLevel = 8;

std::string pointText(double area, double amount) {
  return WorkbenchGeneric::FormatNumber(area, 6) + " (" + WorkbenchGeneric::FormatNumber(amount, 6) + ")";
}

}  // namespace

CalibResultsGrid::CalibResultsGrid(const IInstrument& root) : root_(root) { InitGrid(); }

const std::string& CalibResultsGrid::Text(std::int32_t row, std::int32_t col) const {
  if (row < 0 || row >= Rows() || col < 0 || col >= Cols()) return kNoText;
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void CalibResultsGrid::InitGrid() {
  cells_.assign(2, std::vector<std::string>(1));
  cells_[0][0] = "Sample";
  fixedCols_ = 0;
}

// Resizes every row together, since Cols() measures only the heading row.
void CalibResultsGrid::widen(std::int32_t cols) {
  for (auto& row : cells_) row.resize(static_cast<std::size_t>(cols));
}

void CalibResultsGrid::FillResultsGrid(std::int32_t peak, std::int32_t levelsListIndex) {
  const std::int32_t channel = root_.DAppStatus()->SelChan();
  const auto calibration = root_.DMethCalib()->Channel(channel);
  const auto points = peak >= 1 && calibration ? calibration->Tbl(peak) : nullptr;
  std::int32_t n = points ? points->TotalCalibPoints() : 1;
  // A count beyond what a peak can hold reads one point, never past the table.
  if (n < 1 || n > kMaxPoints) n = 1;
  InitGrid();
  if (!points) return;
  const auto peaks = root_.DMethPkTable()->Channel(channel);
  const auto row = peaks ? peaks->Tbl(peak) : nullptr;
  if (!row || row->PeakID() < 1) return;

  const bool height = calibration->ResponseMode() == 1;
  // Points placed so far, indexed by level; entry 0 stays unused.
  std::array<std::int32_t, kFieldLevel + 1> rowOfLevel{};
  for (std::int32_t i = 0; i < n; ++i) {
    const std::int32_t level = points->LevelNr(i);
    if (level < 1 || level > kFieldLevel) continue;
    std::int32_t col = level;
    // With levelsListIndex 2 (three levels) the level 8 points go to column 4; from index 7 on
    // they stay in column 8.
    if (level == kFieldLevel && levelsListIndex + 1 < kFieldLevel) col = levelsListIndex + 2;
    if (col < 1) continue;
    if (col >= Cols()) {
      // A first point of level 3 makes four columns; columns 1 and 2 keep empty headings unless
      // points arrive for them.
      widen(col + 1);
      if (level > 1) fixedCols_ = 1;
    }
    cells_[0][static_cast<std::size_t>(col)] =
        "Level " + std::to_string(level) + (height ? " Height (Amount)" : " Area (Amount)");
    // Counting up first skips the heading row: levels 1, 1, 2 land in rows 1, 2, 1. A counter
    // rises by one at a time, so it can reach Rows() but not pass it, and one added row is enough.
    const std::int32_t r = ++rowOfLevel[static_cast<std::size_t>(level)];
    if (r == Rows()) cells_.emplace_back(static_cast<std::size_t>(Cols()));
    cells_[static_cast<std::size_t>(r)][0] = std::to_string(r);
    cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(col)] = pointText(points->Area(i), points->Amount(i));
  }
}

grid::GridRules CalibResultsTable::Rules() const {
  grid::GridRules rules;
  rules.growing = false;
  rules.rowLimit = kMaxPoints;
  rules.commands = grid::kCopyToClipboard;
  rules.clipboardCopiesLastRow = true;
  return rules;
}

std::vector<grid::Column> CalibResultsTable::Columns() const {
  std::vector<grid::Column> columns;
  for (std::int32_t c = 0; c < grid_.Cols(); ++c)
    columns.emplace_back(grid_.Text(0, c), c == 0 ? grid::ColumnKind::Number : grid::ColumnKind::Shown,
                         grid_.ColumnWidth(c));
  return columns;
}

void CalibResultsTable::ShowCell(grid::GridPresenter& g, std::int32_t record, std::int32_t row, std::int32_t col) {
  // `record` selects the text, while `row` is only the place where the core shows it.
  g.SetText(row, col, grid_.Text(record, col));
}

}  // namespace workbench::calibration
