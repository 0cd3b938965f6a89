/*
 * Splits text at CR LF pairs and moves the print position along, leaving drawing and measuring of
 * single lines to the derived surface.
 */
#include "PrintSurface.h"

namespace workbench::printing {

// With endLine, "a\r\nb" draws a at Y and b one line lower at X 0, and ends two lines down.
void FlowingSurface::Print(const std::string& text, bool endLine) {
  std::size_t start = 0;
  for (;;) {
    const std::size_t crlf = text.find("\r\n", start);
    const std::string piece = text.substr(start, crlf == std::string::npos ? std::string::npos : crlf - start);
    if (!piece.empty()) drawText(x_, y_, piece);
    if (crlf == std::string::npos) {
      if (endLine) {
        y_ += lineHeight();
        x_ = 0;
      } else {
        x_ += TextWidth(piece);
      }
      return;
    }
    y_ += lineHeight();
    x_ = 0;
    start = crlf + 2;
  }
}

double FlowingSurface::TextHeight(const std::string& text) const {
  std::size_t lines = 1;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2)) ++lines;
  return static_cast<double>(lines) * lineHeight();
}

}  // namespace workbench::printing
