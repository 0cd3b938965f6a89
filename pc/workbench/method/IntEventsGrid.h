#pragma once
// The integration events table of the selected channel as a grid: "#", "Active", "Event ID",
// "Start Time", "Value"; at most 30 events, record r of the table in row r after each write-back.
#include "MethodTableGrid.h"

#include "IntegrationEvents.h"

#include <string>
#include <vector>

namespace workbench::method {

class IntEventsGrid : public MethodTableGrid {
 public:
  static constexpr std::int32_t kMaxEvents = 30;
  explicit IntEventsGrid(MethodTablePorts ports);

  // The kinds offered for a new choice, in list order (46 entries).
  static const std::vector<std::string>& EventList();
  // The text a cell shows for an event number: the list entry, the name of a kind the list does not
  // offer ("18. Detect Negative Peaks On"), or the bare number of one no list knows; "" for none.
  static std::string EventText(std::int32_t eventId);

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

 private:
  ComRef<CChannelMethIntEvents> table() const;
  ComRef<CMethIntEventRecord> record(std::int32_t index) const;
  ComRef<CMethIntEventRecord> clipboard_;
};

}  // namespace workbench::method
