#pragma once
// The timed relays window's table (frmAppTimedRelays): up to six entries, each switching one timed
// relay (named by its I/O point) to a state a number of seconds (at most 3600) after a run event.
#include "IoTable.h"
#include "RelayList.h"

namespace workbench::appsettings {

class TimedRelaysTable : public IoTable {
 public:
  enum Col : std::int32_t { kNumber, kEvent, kDelay, kRelay, kState };
  static constexpr std::int32_t kRecords = 6;
  static constexpr std::int32_t kMaxDelaySeconds = 3600;

  TimedRelaysTable(IInstrument& root, CAppStatusGUI& gui, workbench::vocabulary::IOPointLookup& io)
      : IoTable(root, gui, FormKind::TimedRelays), relays_(io, RelayList::kTimedRelay, "Timed Relay ") {}

  static const std::vector<std::string>& Events();
  static const std::vector<std::string>& States();
  const RelayList& Relays() const { return relays_; }

  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  bool RecordInUse(std::int32_t record) const override;
  void BeforeFill() override { relays_.Fill(); }
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  void CloseWriteBack(grid::GridPresenter& grid) override;

  void CreateCopyBuffer() override;
  void ReleaseCopyBuffer() override { copyBuffer_ = nullptr; }
  void CopyLineFrom(std::int32_t record) override;
  void PasteLineInto(std::int32_t record) override;
  // Delete Line and Insert Line leave record CurrentRow with no event.
  void BlankRecord(std::int32_t record) override { noEvent(record); }
  void InsertedRecord(std::int32_t record) override { noEvent(record); }

 private:
  void noEvent(std::int32_t record);
  RelayList relays_;
  ComRef<CAATXEvents> copyBuffer_;
};

}  // namespace workbench::appsettings
