#pragma once
// The analog outputs window's table (frmAppIO): one row per configured 4-20 mA output, the value it
// outputs (type and parameter from the parameter catalogue), its scaling, the sample type that
// updates it and, on firmware with the analog-output extensions, its start-up output. Also the
// three switches of the window's settings tab.
#include "IoTable.h"
#include "ParamCatalogue.h"

namespace workbench::appsettings {

class AnalogOutputsTable : public IoTable {
 public:
  enum Col : std::int32_t { kOutput, kType, kParam, kLowConc, kHighConc, kLowSignal, kHighSignal, kUpdateOn, kStartup };
  static constexpr std::int32_t kRecords = 20;

  // The firmware is asked once, here: the window's columns follow the firmware of its opening.
  AnalogOutputsTable(IInstrument& root, CAppStatusGUI& gui);
  // 7, or 8 with the "Startup Output%" column.
  std::int32_t LastCol() const { return lastCol_; }

  grid::GridRules Rules() const override { return FixedRules(kRecords, true); }
  std::vector<grid::Column> Columns() const override;
  std::int32_t FixedRows() const override;
  std::string RowLabel(std::int32_t row) const override { return "Output " + std::to_string(row); }
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  void AfterListLeft(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  void CloseWriteBack(grid::GridPresenter& grid) override;
  void UnloadProperties() override { GetIOProperties(); }

  // The settings tab: "Table enabled", "Ignore Zero peak concentrations", "Ignore out of range peak
  // concentrations". Shown from the model as the grid is filled; they reach the model only through
  // GetIOProperties, and ticking them marks nothing modified.
  struct Switches {
    bool enabled = false, ignoreZero = false, ignoreOutOfRange = false;
  };
  Switches switches;
  void ShowIOProperties();
  std::int32_t GetIOProperties();
  const SettingsTab* Settings() const override;
  std::vector<bool*> SwitchValues() override {
    return {&switches.enabled, &switches.ignoreZero, &switches.ignoreOutOfRange};
  }
  void ShowProperties() override { ShowIOProperties(); }
  std::int32_t GetProperties() override { return GetIOProperties(); }

  static const std::vector<std::string>& SampleTypes();

 private:
  std::vector<std::string> paramList(std::int16_t type) const;
  InstrumentCatalogueSource source_;
  std::int32_t lastCol_ = 7;
  std::int16_t paramListType_ = -1;  // the type the Parameter list was last built for
};

}  // namespace workbench::appsettings
