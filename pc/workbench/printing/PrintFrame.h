#pragma once
// The common frame of every workbench printout (module Print): printer set-up that accepts Letter
// and A4 only, text and table rows placed in millimetres, the page-full check that starts a new page
// with the header of the document kind, the page header itself, and the chromatogram pages.
//
// A printout:
//   if (!frame.SetupPrinter(kPortrait)) return;       // refused paper: nothing printed
//   frame.PrintPageHeader(kind, 1);                   // header; body starts at HeaderBottom() + 3
//   for each row: frame.PrintTableRow(x = 10, y = surface.CurrentY(), cells, widths, true, false);
//                 if (frame.CheckPageBreak(kind)) set the table's font size again;
//   surface.EndDoc();                                  // each printout ends its own document
#include "ChromatogramPrint.h"
#include "DocumentPorts.h"
#include "PrintSurface.h"

#include "NeedObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

class IInstrument;
class CAppStatusGUI;

namespace workbench {
class MessagePort;
class SettingsPort;
class DateTimeClock;
}  // namespace workbench

namespace workbench::printing {

// The document a printed page belongs to: it chooses the header's title and file line and whether a
// new page gets a header.
enum PrintDocumentKind : std::int32_t {
  pdkConfiguration = 0,
  pdkMethod = 1,
  pdkApplication = 2,
  pdkAutomation = 3,
  pdkChromatogram = 4,
  pdkIntegrationReport = 5,
  pdkApplicationReport = 6,
  pdkSiteInfo = 7,
  pdkModbus = 8,
  pdkFTP = 9,
  pdkReprocess = 10,
  pdkNone = 11,
  pdkUSB = 12,
};

// One cell of a table row: empty, a text, a number in its plain decimal form, "True"/"False".
struct PrintCell {
  PrintCell() = default;
  PrintCell(std::string t) : text(std::move(t)) {}
  PrintCell(const char* t) : text(t) {}
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  PrintCell(T v) : text(std::to_string(v)) {}
  PrintCell(double v);
  PrintCell(float v);  // the shortest text of the single-precision value
  PrintCell(bool b) : text(b ? "True" : "False") {}
  std::string text;
};

// The shortest decimal text that reads back as the same single-precision value ("1013.25").
std::string ShortestFloatText(float value);

class PrintFrame {
 public:
  struct Parts {
    PrintSurface& surface;
    MessagePort& messages;
    const SettingsPort& settings;  // last_user
    const DateTimeClock& clock;    // the print date
    IInstrument& instrument;       // configuration, current file names, run type names
    CAppStatusGUI& gui;            // the chromatogram windows
    std::function<std::string()> applicationName;
    std::function<std::string()> instrumentName;
    std::function<ChromRunInfo()> runInfo;
    // The user's own settings, where the launcher's login writes last_user; before the machine's.
    const SettingsPort* loginSettings = nullptr;
  };

  static constexpr const char* kPaperRefused =
      " does not support this papersize, please supply A4 or Letter into your printer.";
  static constexpr const char* kMissingChromatograms =
      "Open datafile before printing, non visible chromatograms won't be printed.";
  static constexpr int kRuleLength = 87;
  static constexpr double kHeaderX = 10;
  static constexpr double kHeaderY = 15;

  explicit PrintFrame(Parts parts) : p_(std::move(parts)) {}

  PrintSurface& Surface() { return p_.surface; }

  // Font "arial" 8 pt, not bold, the orientation; true for Letter and A4. Any other paper: the
  // message, false (the settings stay).
  bool SetupPrinter(std::int16_t orientation);
  // Colour and size (-1: unchanged), position (x, y) at single precision, the text, then X back to
  // x when backToX.
  void PrintTextAt(double x, double y, const std::string& text, bool endLine, bool backToX, std::int16_t fontSize = -1,
                   std::int32_t colour = -1);
  // Cells 0 to count-1 from x on: x grows by each width; with endLine the last cell ends the line and
  // x is left at its start. Bold for the row only.
  void PrintTableRow(double& x, double y, const std::vector<PrintCell>& texts, const std::vector<double>& widths,
                     std::int32_t count, bool endLine, bool bold);
  // Y at or below the page limit (paper height - 25 mm): a new page with the kind's header where the
  // kind has one; true. Otherwise false.
  bool CheckPageBreak(std::int32_t kind);
  // The header at the top of the current page; leaves 10 pt, not bold, X = 10 below the rule.
  void PrintPageHeader(std::int32_t kind, std::int32_t channel);
  // The Y (whole mm, halves to even) where the last header ended.
  std::int32_t HeaderBottom() const { return headerBottom_; }
  // One page per open chromatogram window, channels 1-4; warns once about installed channels without
  // one; ends the document.
  void PrintChromatograms();

  // The page limit the check uses (mm, single precision).
  float PageLimit() const;
  // Title (textKind 1) or file line (textKind 0) of a document kind.
  std::string GetPrintListText(std::int32_t kind, std::int32_t textKind) const;
  static std::string GetMonthText(std::int32_t month);

 private:
  std::string configurationLine() const;
  void printRunLines(std::int32_t channel);

  Parts p_;
  std::int32_t headerBottom_ = 0;
};

}  // namespace workbench::printing
