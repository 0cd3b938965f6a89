/*
 * Holds an editable text copy of one peak's calibration points and writes changes back to the
 * peak's point table. SetLUI fills the rows from the table, EditCell opens one cell, ConfirmCell
 * parses and stores it, and GetLUI on closing writes every row back and moves the valid points to
 * the front. RightPress takes another path: it asks for a count, has it confirmed, overwrites the
 * table through FillWithDefaults and rebuilds the rows. Rows count from 1 and the point table from
 * 0, so row r is point r - 1.
 */
#include "CalibPointPresenter.h"

#include <cmath>
#include <memory>
#include <random>
#include <utility>

namespace workbench::calibration {

namespace {

const std::string kNoText;
constexpr std::int32_t kPointsPerLevel = 10;

bool valid(const CPeakCalibrationRslt& p, std::int32_t i) {
  return p.LevelNr(i) > 0 && p.Amount(i) > 0 && p.Area(i) > 0;
}

}  // namespace

// The engine is a local static, seeded at the first call; sources returned by later calls continue
// the same sequence.
UnitRandom ProgramRandom() {
  static auto engine = std::make_shared<std::mt19937>(std::random_device{}());
  return [] {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    return unit(*engine);
  };
}

// Takes one draw per call: 90000 with a draw of 0.5 gives 90000 × 99.5 / 100 = 89550.
double ScatterArea(double value, const UnitRandom& random) { return value * (100 - random()) / 100; }

CalibPointPresenter::CalibPointPresenter(CChannelCalibration& channel, std::int32_t peak, std::string peakName)
    : channel_(channel), points_(channel.Tbl(peak)), name_(std::move(peakName)) {
  // Without a table for the peak, points_ is null: SetLUI leaves no rows, and editing, closing and
  // filling return early.
  SetLUI();
}

// Refers into rows_, so the reference holds only until the rows are rebuilt or one is added;
// outside the grid it is a shared empty string.
const std::string& CalibPointPresenter::Text(std::int32_t row, std::int32_t col) const {
  if (row < 1 || row > Rows() || col < 0 || col > Area) return kNoText;
  return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(col)];
}

void CalibPointPresenter::showRow(std::int32_t row) {
  auto& cells = rows_[static_cast<std::size_t>(row - 1)];
  const std::int32_t i = row - 1;
  cells[Point] = std::to_string(row);
  cells[Level] = std::to_string(points_->LevelNr(i));
  cells[Amount] = WorkbenchGeneric::FormatNumber(points_->Amount(i), 6);
  cells[Area] = WorkbenchGeneric::FormatNumber(points_->Area(i), 6);
}

void CalibPointPresenter::SetLUI() {
  rows_.clear();
  // An open edit names a row of the old grid, which may not exist after the rebuild, so it is
  // dropped unsaved.
  open_.reset();
  if (!points_) return;
  std::int32_t n = points_->TotalCalibPoints();
  if (n > kMaxPoints) n = kMaxPoints;
  if (n < 0) n = 0;
  rows_.resize(static_cast<std::size_t>(n));
  for (std::int32_t r = 1; r <= n; ++r) showRow(r);
  // Three points give four rows; 80 points give 80 rows and no empty one.
  if (n < kMaxPoints) rows_.push_back({});
}

bool CalibPointPresenter::EditCell(std::int32_t row, std::int32_t col, const std::string& text) {
  if (running_ || !points_ || row < 1 || row > Rows() || col < Level || col > Area) return false;
  // Only one cell is open at a time, so the previous one is stored first. That can add a row but
  // not remove one, so the range check above still holds.
  ConfirmCell();
  open_ = std::array<std::int32_t, 2>{row, col};
  openText_ = text;
  return true;
}

void CalibPointPresenter::storeCell(std::int32_t row, std::int32_t col) {
  const std::string& text = Text(row, col);
  const std::int32_t i = row - 1;
  // The number is parsed from the cell's text, so the table receives the value as the grid shows
  // it.
  const WorkbenchGeneric::CellValue cell{text};
  if (col == Level) points_->LevelNr(i, WorkbenchGeneric::ToPositiveInteger(cell));
  if (col == Amount) points_->Amount(i, WorkbenchGeneric::ToPositiveDouble(cell));
  if (col == Area) points_->Area(i, WorkbenchGeneric::ToPositiveDouble(cell));
}

bool CalibPointPresenter::ConfirmCell() {
  if (!open_) return false;
  // Copied out before the reset, which destroys the stored pair.
  const auto [row, col] = *open_;
  open_.reset();
  auto& cells = rows_[static_cast<std::size_t>(row - 1)];
  cells[static_cast<std::size_t>(col)] = openText_;
  // A typed bottom row gets its number; a new empty row follows while below the limit.
  cells[Point] = std::to_string(row);
  storeCell(row, col);
  // Must stay last: growing rows_ may move its arrays and leave `cells` dangling.
  if (row == Rows() && Rows() < kMaxPoints) rows_.push_back({});
  return true;
}

std::int32_t CalibPointPresenter::GetLUI() {
  if (!points_) return 0;
  ConfirmCell();
  for (std::int32_t r = 1; r <= Rows(); ++r)
    for (std::int32_t c = Level; c <= Area; ++c) storeCell(r, c);
  // Valid points to the front in their order, so the count names exactly them.
  struct Pt { std::int16_t level; double amount, area; };
  // All points are copied out before any is written, because the reordered points overwrite slots
  // that are still to be read. With points A, B and C where only B is invalid, the table becomes
  // A, C, B and the count 2; B stays stored behind the count.
  std::vector<Pt> good, bad;
  for (std::int32_t i = 0; i < Rows(); ++i)
    (valid(*points_, i) ? good : bad).push_back({points_->LevelNr(i), points_->Amount(i), points_->Area(i)});
  std::int32_t i = 0;
  for (const auto* part : {&good, &bad})
    for (const Pt& p : *part) {
      points_->LevelNr(i, p.level);
      points_->Amount(i, p.amount);
      points_->Area(i, p.area);
      ++i;
    }
  const auto count = static_cast<std::int16_t>(good.size());
  points_->TotalCalibPoints(count);
  if (channel_.FoundTotalCalibPoints() < count) channel_.FoundTotalCalibPoints(count);
  return 0;
}

std::optional<std::int32_t> CalibPointPresenter::DefaultPointCount(const std::optional<std::string>& answer,
                                                                 std::string* message) {
  if (message) message->clear();
  // Cancelled or empty: the message stays clear, so RightPress ends silently.
  if (!answer || answer->empty()) return std::nullopt;
  double value = 0;
  const bool numeric = WorkbenchGeneric::IsNumeric(WorkbenchGeneric::CellValue{*answer}, &value);
  // Ties go to the even number in the default rounding mode: 80.5 becomes 80 and passes, 0.5
  // becomes 0 and is refused.
  const double n = numeric ? std::nearbyint(value) : 0;
  if (!numeric || n < 1 || n > kMaxPoints) {
    if (message) *message = "Enter a number of calibration points from 1 to 80.";
    return std::nullopt;
  }
  return static_cast<std::int32_t>(n);
}

std::string CalibPointPresenter::FillConfirmation(std::int32_t count) const {
  return "Replace the calibration points of peak " + name_ + " with " + std::to_string(count) +
         " generated default points?";
}

void CalibPointPresenter::FillWithDefaults(std::int32_t count, const UnitRandom& random) {
  if (!points_ || count < 1 || count > kMaxPoints) return;
  points_->TotalCalibPoints(static_cast<std::int16_t>(count));
  for (std::int32_t p = 0; p < count; ++p) {
    // Points 0-9 get level 1, 10-19 level 2, and so on up to level 8 for 70-79. Point 20 has step
    // 2: level 3, amount 2.3344 × 2.25 = 5.2524, base area 202500.
    const std::int32_t step = p / kPointsPerLevel;
    // Exact decimal steps: 2.3344 × 1.5^k = 23344 × 3^k / (10^4 × 2^k), rounded once.
    const double threes = std::pow(3.0, step), twos = std::pow(2.0, step);
    points_->LevelNr(p, static_cast<std::int16_t>(1 + step));
    points_->Amount(p, 23344.0 * threes / (10000.0 * twos));
    points_->Area(p, ScatterArea(90000.0 * threes / twos, random));
  }
  // Without the rebuild, GetLUI would write the old texts back over the generated points.
  SetLUI();
}

bool CalibPointPresenter::RightPress(bool shift, bool ctrl, bool alt, bool research, const FillPorts& ports) {
  if (!shift || ctrl || alt || !research || !points_ || !ports.askCount) return false;
  std::string message;
  const std::optional<std::int32_t> count = DefaultPointCount(ports.askCount(), &message);
  if (!count) {
    if (!message.empty() && ports.message) ports.message(message);
    return false;
  }
  // A missing confirm port counts as a refusal, so nothing is overwritten unasked.
  if (!ports.confirm || !ports.confirm(FillConfirmation(*count))) return false;
  FillWithDefaults(*count, ports.random ? ports.random : ProgramRandom());
  return true;
}

}  // namespace workbench::calibration
