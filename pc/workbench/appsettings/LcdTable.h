#pragma once
// The LCD table window's table (frmAppLUI) over the grid core: up to 30 display rows, each a
// parameter of the LCD catalogue with a channel-like selector, a peak or index number and either its
// display line (LCD index firmware) or whether it scrolls; and the window's three display settings,
// which reach the model only through GetProperties (no modified mark).
#include "IoTable.h"
#include "LcdCatalogue.h"

#include <functional>

namespace workbench::appsettings {

class LcdTable : public IoTable {
 public:
  enum Col : std::int32_t { kNumber, kActive, kParameter, kChannel, kPeak, kLast };
  static constexpr std::int32_t kMaxRows = 30;

  LcdTable(IInstrument& root, CAppStatusGUI& gui);

  const LcdCatalogue& Catalogue() const { return catalogue_; }
  // Asked of the firmware each time column 5 matters: "Line" with it, "Scrollable" without.
  bool LcdIndex() const;

  grid::GridRules Rules() const override;
  std::vector<grid::Column> Columns() const override;
  bool RecordInUse(std::int32_t record) const override;
  void ShowCell(grid::GridPresenter& grid, std::int32_t record, std::int32_t row, std::int32_t col) override;
  void GetLUISingleCell(grid::GridPresenter& grid, std::int32_t row, std::int32_t col) override;
  std::vector<std::string> ListEntries(const grid::GridPresenter& grid, std::int32_t row, std::int32_t col) const override;
  void CloseWriteBack(grid::GridPresenter& grid) override;

  void CreateCopyBuffer() override;
  void ReleaseCopyBuffer() override { copyBuffer_ = nullptr; }
  void CopyLineFrom(std::int32_t record) override;
  void PasteLineInto(std::int32_t record) override;
  void BlankRecord(std::int32_t record) override;

  // The settings as the window's controls hold them: the two texts and the interval entry.
  std::string contrastText = "0";
  std::string backlightText = "0";
  int intervalIndex = 0;
  // ShowLUIProperties: the controls from the model; the window redraws them through onShown.
  void ShowProperties() override;
  // GetLUIProperties: the controls into the model; returns 0.
  std::int32_t GetProperties() override;
  std::function<void()> onPropertiesShown;

  // The records 1 to 30 as the display simulation reads them.
  std::vector<struct LcdRow> SimulationRows() const;

  // Keys typed into the "Peak#/Index#" cell: digits, "." and "," only.
  static bool PeakKeyAccepted(char key);

 private:
  InstalledChannels installed() const;
  LcdCatalogue catalogue_;
  ComRef<CAALUItable> copyBuffer_;
};

}  // namespace workbench::appsettings
