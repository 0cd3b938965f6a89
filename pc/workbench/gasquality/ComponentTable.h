#pragma once
// The component constants table of the calorific power window on the one grid core: one row per
// component record in use that finds its normalisation component (by name for records this table
// wrote, by index for older ones), the columns of the calculation method, and the cell and row
// stores back into the records.
#include "AnyApp.h"
#include "CalorificPresenter.h"
#include "ComponentColumns.h"
#include "GridPresenter.h"

#include <functional>
#include <map>

namespace workbench::gasquality {

class ComponentTable : public grid::GridDescriptor {
 public:
  struct Ports {
    std::function<bool()> running;           // a sequence or a single run is going
    std::function<void()> modified;          // marks the window modified
    std::function<void(bool menu)> rightClick;  // the window becomes ChildForm; `menu`: pop up mnuEdit
    std::function<void()> storeProperties;   // the window's other settings into the application
  };
  static constexpr std::int32_t kRecords = 100;

  ComponentTable(CAnyApp& app, EmFirmware firmware, Ports ports);
  grid::GridPresenter& grid() { return grid_; }
  const ColumnMap& columns() const { return map_; }
  const ListBox& nameList() const { return names_; }

  // Lists, column map, grid and rows.
  void SetLUI();
  // Every row into its record, the records below disabled (and unused behind a blank row), TotalComp.
  // Stores every row into records 1 to n; records the table cannot show but the analyser uses, an
  // active air or water row of no component (index 0), follow them unchanged.
  std::int32_t GetLUI();
  // "Component Sort": commit, store, sort the records, fill again.
  void ComponentSort();
  // The pop-up's Refresh Table (with the sort) and the peak-name copy (without), after a mouse press.
  void RefreshTable(bool sort = true);

  // The rules of the application's component tables (this one and the normalisation table).
  static grid::GridRules TableRules();

  // GridDescriptor.
  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  std::int32_t ListOpenIndex(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col,
                             std::int32_t preset) const override;
  void CloseWriteBack(grid::GridPresenter& grid) override;
  void CopyLineFrom(std::int32_t record) override;
  void PasteLineInto(std::int32_t record) override;
  void RowShown(std::int32_t record, std::int32_t row) override;
  bool Running() const override { return p_.running && p_.running(); }
  void SetModified() override {
    if (p_.modified) p_.modified();
  }
  void ContextMenu(const std::string& menu) override;

 private:
  // The normalisation component of a record, 0 for none; a name match claims it (IsUsd).
  std::int16_t match(std::int32_t record, bool mustBeUnclaimed);
  // "Index" of the current row from the number at the start of its name.
  void refreshIndex();
  // Position in the name list of the entry numbered k, -1 for none.
  int nameEntry(std::int32_t k) const;

  CAnyApp& app_;
  EmFirmware firmware_;
  Ports p_;
  ColumnMap map_;
  std::int16_t method_ = 0;
  ListBox names_;
  grid::GridPresenter grid_;
  ComRef<CAAEMCompConstRec> lineBuffer_;
  bool filling_ = false;
  std::int16_t shownComponent_ = 0;  // the component of the row being drawn
  std::function<bool()> indexOpens_;
};

}  // namespace workbench::gasquality
