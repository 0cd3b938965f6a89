#pragma once
// The few moves every printout makes on its frame, written once: a line of text at the left margin,
// a table row from the margin, the font, a new page with the document's header, the page-full
// check, and the tick mark of a setting.
#include "PrintFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace workbench::printing {

// "V" for a setting that is on, "X" for one that is off.
std::string PrintMark(bool on);

class PrintPen {
 public:
  static constexpr double kLeft = 10;  // mm: where lines and table rows start

  // `kind` is the document whose header a new page gets.
  PrintPen(PrintFrame& frame, std::int32_t kind) : frame_(frame), kind_(kind) {}

  // The text at x = 10 on the current Y; the line ends and X is back at 10.
  void Line(const std::string& text);
  void EmptyLine() { Line(""); }
  void Font(double size, bool bold);
  // A table row from x = 10 on the current Y; the row ends the line. The first overload prints
  // `count` cells, the second every width's cell.
  void TableRow(const std::vector<PrintCell>& cells, const std::vector<double>& widths, std::int32_t count,
                bool bold);
  void TableRow(const std::vector<PrintCell>& cells, const std::vector<double>& widths, bool bold);
  // A new page with the header of the document (or of `kind`).
  void NewPage() { NewPage(kind_); }
  void NewPage(std::int32_t kind);
  // The frame's page-full check for the document: true when a new page was started.
  bool PageCheck() { return frame_.CheckPageBreak(kind_); }
  // True when one more line of the current font would reach the page limit.
  bool NextLineReachesLimit() const;

 private:
  PrintFrame& frame_;
  std::int32_t kind_;
};

}  // namespace workbench::printing
