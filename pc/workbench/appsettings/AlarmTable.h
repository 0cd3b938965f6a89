#pragma once
// The alarm table window's table (frmAppAlarm): up to 38 alarms, each a parameter watched against a
// minimum and a maximum for one sample type or all of them, inverted or not, switching an alarm
// relay (named by its I/O point) and, on firmware with inverted alarm relays, inverting it.
#include "LimitTable.h"
#include "RelayList.h"

namespace workbench::appsettings {

class AlarmTable : public LimitTable<CAAAlarmRec> {
 public:
  enum Col : std::int32_t { kAlarmOn = 6, kInvertAlarm, kToRelay, kRelay, kInvertRelay };
  static constexpr std::int32_t kRecords = 38;

  AlarmTable(IInstrument& root, CAppStatusGUI& gui, workbench::vocabulary::IOPointLookup& io);

  // The firmware is asked anew whenever column 10 matters.
  bool InvertedRelays() const;
  const RelayList& Relays() const { return relays_; }
  static const std::vector<std::string>& SampleTypes();

  std::vector<grid::Column> Columns() const override;
  void BeforeFill() override { relays_.Fill(); }
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  void CloseWriteBack(grid::GridPresenter& grid) override { MarkUnusedAfterLastRow(grid, &CAnyApp::SetUnusedAlarmerComp); }
  void UnloadProperties() override { GetAlarmProperties(); }

  void ShowAlarmEnabled();
  std::int32_t GetAlarmProperties();
  const SettingsTab* Settings() const override;
  void ShowProperties() override { ShowAlarmEnabled(); }
  std::int32_t GetProperties() override { return GetAlarmProperties(); }

 protected:
  ComRef<CAAAlarmRec> InitialCopy() const override;

 private:
  RelayList relays_;
};

}  // namespace workbench::appsettings
