/*
 * Shorthand over PrintFrame that starts lines and rows at the left margin and reads Y from the
 * surface, so successive calls run down the page.
 */
#include "PrintPen.h"

namespace workbench::printing {

std::string PrintMark(bool on) { return on ? "V" : "X"; }

void PrintPen::Line(const std::string& text) {
  frame_.PrintTextAt(kLeft, frame_.Surface().CurrentY(), text, true, true);
}

void PrintPen::Font(double size, bool bold) {
  frame_.Surface().FontSize(size);
  frame_.Surface().FontBold(bold);
}

void PrintPen::TableRow(const std::vector<PrintCell>& cells, const std::vector<double>& widths, std::int32_t count,
                        bool bold) {
  // A fresh copy for each row: PrintTableRow moves x, and the next row must start at the margin
  // again.
  double x = kLeft;
  frame_.PrintTableRow(x, frame_.Surface().CurrentY(), cells, widths, count, true, bold);
}

void PrintPen::TableRow(const std::vector<PrintCell>& cells, const std::vector<double>& widths, bool bold) {
  TableRow(cells, widths, static_cast<std::int32_t>(widths.size()), bold);
}

void PrintPen::NewPage(std::int32_t kind) {
  frame_.Surface().NewPage();
  frame_.PrintPageHeader(kind, 1);
}

bool PrintPen::NextLineReachesLimit() const {
  const PrintSurface& surface = frame_.Surface();
  // Looks one line ahead, whereas PageCheck tests only the Y already reached.
  return surface.CurrentY() + surface.TextHeight("Py") >= static_cast<double>(frame_.PageLimit());
}

}  // namespace workbench::printing
