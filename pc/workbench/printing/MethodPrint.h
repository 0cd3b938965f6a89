#pragma once
// The method printout (module PrintMethod): the instrument method that the workbench holds in the
// method, configuration and calibration objects, on paper as one job of several pages. Page 1 holds
// the general settings and the channel table, then come the integration events, the peak table
// turned on its side (peaks four to a block), the calibration settings with every peak's points and
// the advanced settings. Every page carries the method document's header.
//
// Layout words used below: a *line* is printed at x = 10 mm and ends with a line feed; a *table
// row* starts at x = 10 mm and advances by each column's width. Body text is 10 pt, section titles
// 12 pt bold. The printout only reads the objects, except that it ticks every column of the shared
// peak-table print selection.
#include "PrintFrame.h"
#include "PrintPen.h"
#include "PrintSelection.h"

#include <cstdint>
#include <string>
#include <vector>

class IInstrument;

namespace workbench::printing {

class MethodPrint {
 public:
  struct Parts {
    PrintFrame& frame;
    IInstrument& instrument;
    PrintSelection& selection;  // the peak-table columns, shared with the column-choice dialog
  };

  explicit MethodPrint(Parts parts) : p_(parts), pen_(p_.frame, pdkMethod) {}

  // The whole document; nothing at all when the printer set-up refuses the paper.
  void PrintMethod();

  void PrintInstrumentMethod();
  void PrintGeneralSettings();
  void PrintChannelParameters();
  void PrintChannelHeaderRow();

  void PrintIntegrationEvents();
  void PrintEventHeaderRow();
  void SetTableFont();
  void PrintAdvancedSettings();

  void PrintCalibration();
  void PrintCalibPointHeaderRow(const std::vector<double>& widths, std::int32_t count);

  void PrintPeakIdentification();
  // One block of up to four peaks from `start` (rows 1-29) on. True when no peak was left; otherwise
  // false with `start` at the row of the block's last peak.
  bool PrintPeakBlock(std::int32_t channel, const std::vector<double>& widths, std::int32_t count, std::int32_t& start);
  void PrintPeakBlockHeader(std::int32_t channel, const std::vector<double>& widths, std::int32_t count,
                            std::int32_t start);
  void SetTableFontBold(bool bold);

 private:
  PrintSurface& surface() { return p_.frame.Surface(); }
  void lineFeed();
  bool installed(std::int32_t channel) const;
  // The rows 1-29 of the channel's peak table that hold a peak, from `start` on, at most `limit`.
  std::vector<std::int32_t> peakRows(std::int32_t channel, std::int32_t start, std::size_t limit) const;

  Parts p_;
  PrintPen pen_;
};

}  // namespace workbench::printing
