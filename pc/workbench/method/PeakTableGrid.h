#pragma once
// The peak identification and calibration table of the selected channel as a grid: 31 columns, 35
// with the GOST uncertainty terms when the firmware has them; at most 29 peaks (record 30 is never
// shown nor written). Each grid row keeps the whole record it stands for, so that properties the
// grid does not show move with their row when rows change places.
#include "MethodTableGrid.h"

#include "PeakTable.h"

#include <string>
#include <vector>

namespace workbench::method {

class PeakTableGrid : public MethodTableGrid {
 public:
  static constexpr std::int32_t kMaxPeaks = 29;
  explicit PeakTableGrid(MethodTablePorts ports);

  static const std::vector<std::string>& SelectModeList();
  static const std::vector<std::string>& ModelList();
  // The index of the last column: 34 with the GOST terms, else 30; decided when the window loads.
  std::int32_t LastCol() const { return lastCol_; }

  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  bool RecordInUse(std::int32_t record) const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  void CloseWriteBack(grid::GridPresenter& grid) override;
  void CreateCopyBuffer() override;
  void ReleaseCopyBuffer() override { clipboard_.reset(); }
  void CopyLineFrom(std::int32_t record) override;
  void PasteLineInto(std::int32_t record) override;
  void BlankRecord(std::int32_t record) override;
  void RowsReset(std::int32_t rows) override;
  void RowInserted(std::int32_t at) override;
  void RowRemoved(std::int32_t at) override;
  void RowShown(std::int32_t record, std::int32_t row) override;

 protected:
  void AfterFill() override;

 private:
  ComRef<CChannelMethPeakTable> table() const;
  ComRef<CMethPeakTableRecord> record(std::int32_t index) const;
  // Cell (row, col) of the grid into `rec`.
  void storeCell(const grid::GridPresenter& grid, CMethPeakTableRecord& rec, std::int32_t row, std::int32_t col) const;
  std::int16_t countPeaks() const;
  bool gostFirmware() const;

  std::int32_t lastCol_ = 30;
  ComRef<CMethPeakTableRecord> clipboard_;
  // Per grid row, the whole record it stands for (row 0 unused).
  std::vector<ComRef<CMethPeakTableRecord>> rowRecords_;
};

}  // namespace workbench::method
