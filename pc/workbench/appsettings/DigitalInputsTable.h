#pragma once
// The digital inputs window's table (frmAppDigIn): one row per configured digital input with its
// function from the list the stream-selector configuration allows at opening, the input's I/O
// number from the instrument's I/O point table, and sequence line 0.
#include "ComboBoxTypeLib.h"
#include "IoTable.h"

namespace workbench::appsettings {

class DigitalInputsTable : public IoTable {
 public:
  enum Col : std::int32_t { kInput, kFunction };
  static constexpr std::int32_t kRecords = 16;
  static constexpr std::int16_t kDigitalInputKind = 3;

  // The function list is built here, once per opening.
  DigitalInputsTable(IInstrument& root, CAppStatusGUI& gui, workbench::vocabulary::IOPointLookup& io);
  const std::vector<std::string>& Functions() const { return functions_; }

  grid::GridRules Rules() const override { return FixedRules(kRecords, true); }
  std::vector<grid::Column> Columns() const override;
  std::int32_t FixedRows() const override;
  std::string RowLabel(std::int32_t row) const override { return "Digital Input " + std::to_string(row); }
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  std::vector<std::string> ListEntries(const grid::GridPresenter&, std::int32_t, std::int32_t) const override {
    return functions_;
  }

 private:
  workbench::vocabulary::IOPointLookup& io_;
  std::vector<std::string> functions_;
};

}  // namespace workbench::appsettings
