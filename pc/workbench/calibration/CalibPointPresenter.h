#pragma once
// The calibration point editor's model without a display: the grid of one peak's points (level,
// amount, area), cells stored into the peak's points as they are confirmed, the point count set on
// closing, and the table filled with generated default points.
#include "Calibration.h"
#include "GenericNumber.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace workbench::calibration {

// A number from 0 (included) to 1 (excluded).
using UnitRandom = std::function<double()>;
// The program's source: one std::mt19937 seeded once per run.
UnitRandom ProgramRandom();
// value × (100 - r) / 100: from 1 % below the value up to the value.
double ScatterArea(double value, const UnitRandom& random);

class CalibPointPresenter {
 public:
  static constexpr std::int32_t kMaxPoints = 80;
  enum Column : std::int32_t { Point = 0, Level = 1, Amount = 2, Area = 3 };

  // `peak` is the peak-table row of the selected list entry (from 1); 0: none, the editor is not opened.
  CalibPointPresenter(CChannelCalibration& channel, std::int32_t peak, std::string peakName);
  static bool CanOpen(std::int32_t peak) { return peak >= 1; }

  std::string Caption() const { return "Edit Calibration Data [" + name_ + "]"; }
  // Rebuilds the rows from the stored points: at most 80, and an empty bottom row below 80.
  void SetLUI();
  std::int32_t Rows() const { return static_cast<std::int32_t>(rows_.size()); }  // the header not counted
  const std::string& Text(std::int32_t row, std::int32_t col) const;

  // The cell being edited; a confirmed cell is stored at once, an open one on closing.
  // Nothing is edited during a sequence or single run.
  void SetRunning(bool running) { running_ = running; }
  bool EditCell(std::int32_t row, std::int32_t col, const std::string& text);
  bool ConfirmCell();
  // Closing: the open cell stored, every row written back, the valid points (level, amount and area
  // above 0) moved to the front in their order, the count set; the channel's count is never lowered.
  std::int32_t GetLUI();

  // The answer to "Enter number of total calibration points for this peak." (nothing: cancelled).
  // Returns the number of points to generate, or none with `message` set when the answer is refused.
  static std::optional<std::int32_t> DefaultPointCount(const std::optional<std::string>& answer,
                                                       std::string* message);
  std::string FillConfirmation(std::int32_t count) const;
  // Writes `count` generated points: ten per level from level 1, amount 2.3344 and base area 90000,
  // each × 1.5 per level; then SetLUI.
  void FillWithDefaults(std::int32_t count, const UnitRandom& random);

  // A right press in the grid: only Shift held, in the research run mode, fills with defaults after
  // asking for the count and confirming (OK/Cancel) that the peak's points are replaced.
  struct FillPorts {
    std::function<std::optional<std::string>()> askCount;  // nothing: cancelled
    std::function<bool(const std::string&)> confirm;
    std::function<void(const std::string&)> message;
    UnitRandom random;
  };
  bool RightPress(bool shift, bool ctrl, bool alt, bool research, const FillPorts& ports);

 private:
  void storeCell(std::int32_t row, std::int32_t col);
  void showRow(std::int32_t row);

  CChannelCalibration& channel_;
  ComRef<CPeakCalibrationRslt> points_;
  std::string name_;
  bool running_ = false;
  std::vector<std::array<std::string, 4>> rows_;
  std::optional<std::array<std::int32_t, 2>> open_;
  std::string openText_;
};

}  // namespace workbench::calibration
