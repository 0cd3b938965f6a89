#pragma once
// The application settings printout (module PrintApp): the gas-quality application that the
// workbench holds (CAnyApp) on paper, one section per settings area, each on a page of its own:
// normalisation, energy meter with the component constants, verification, alarms, then timed relays,
// analog outputs, analog inputs and digital inputs where the configuration has such items.
//
// Body text is 10 pt, section titles 12 pt bold, and a table row is printed at one y with every
// cell at x = 10 plus the widths of the columns before it. When a page check starts a new page the
// section goes on after a blank line (a table with its header row again). The printout reads the
// application, except that it writes 0 over a negative "Update On" of an analog output.
#include "PrintFrame.h"
#include "PrintPen.h"

#include <cstdint>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::vocabulary {
class ComboBoxTypeLib;
}  // namespace workbench::vocabulary

namespace workbench::printing {

class AppPrint {
 public:
  struct Parts {
    PrintFrame& frame;
    IInstrument& instrument;
    const vocabulary::ComboBoxTypeLib& names;
  };

  explicit AppPrint(Parts parts) : p_(parts), pen_(p_.frame, pdkApplication) {}

  // The whole document; nothing at all when the printer set-up refuses the paper.
  void PrintApplication();

  void PrintNormalizationTable();
  void PrintEnergyMeter();
  void PrintComponentConstantsHeader(const std::vector<double>& widths, std::int32_t count);
  void PrintComponentConstantsRows(const std::vector<double>& widths, std::int32_t count);
  void ResetTextFont();

  void PrintVerification();
  void PrintAlarms();
  void PrintTimedRelays();
  void PrintAnalogOutputs();
  void PrintAnalogInputs();
  void PrintDigitalInputs();

 private:
  // One settings table: its header texts, widths and the sizes of its header and data rows.
  struct Table {
    std::vector<const char*> headers;
    std::vector<double> widths;
    std::int32_t count;
    double headerSize;
    double rowSize;
  };
  using Row = std::vector<PrintCell>;
  // The table narrowed to the paper's width where its columns are wider: widths and fonts scaled alike.
  static Table fitted(Table table);

  PrintSurface& surface() { return p_.frame.Surface(); }
  void title(const std::string& text);
  void sectionStart(const char* name);
  void tableRow(const Row& cells, const Table& table, bool bold);
  void headerRow(const Table& table);
  // The rows with the page check before each (alarms, relays, outputs, inputs).
  void rowsCheckedBefore(const std::vector<Row>& rows, const Table& table);
  std::string componentConstant(std::int32_t column, std::int32_t record) const;
  std::string number(double value) const;
  std::string single(float value) const;

  Parts p_;
  PrintPen pen_;
  std::int16_t mode_ = 0;  // the energy meter's method mode while its table prints
  double constantsFont_ = 10;  // the font of the component-constants table, smaller where it is wide
};

}  // namespace workbench::printing
