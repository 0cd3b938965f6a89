#pragma once
// The printer as every printout of the workbench draws on it: one shared state of print position
// (millimetres from the top left of the printable area), font and colour, text drawn at the
// position, new pages and the end of the document. The program draws on a Qt printer or a PDF
// file (QtPrintSurface); layout tests use a recording surface with fixed metrics.
//
// How a printout uses it (through PrintFrame, which adds the page header and the page-full check):
//   PrintFrame::SetupPrinter(orientation)  -> false: print nothing
//   PrintTextAt / PrintTableRow ...        -> text at positions in mm
//   CheckPageBreak(kind)                   -> a new page with the kind's header when full
//   surface.EndDoc()                       -> the printout ends its own document
#include <cstdint>
#include <string>
#include <vector>

namespace workbench::printing {

// Printer orientation codes.
constexpr std::int16_t kPortrait = 1;
constexpr std::int16_t kLandscape = 2;

// Paper size codes of the accepted papers.
constexpr std::int32_t kPaperLetter = 1;
constexpr std::int32_t kPaperLetterSmall = 2;
constexpr std::int32_t kPaperA4 = 9;
constexpr std::int32_t kPaperA4Small = 10;

struct PrintPoint {
  double x;  // mm
  double y;  // mm
};

class PrintSurface {
 public:
  virtual ~PrintSurface() = default;

  // The font and colour every later text is drawn in.
  virtual void FontName(const std::string& name) = 0;
  virtual void FontSize(double points) = 0;
  virtual double FontSize() const = 0;
  virtual void FontBold(bool bold) = 0;
  virtual bool FontBold() const = 0;
  virtual void ForeColor(std::int32_t rgb) = 0;

  // The print position in mm.
  virtual double CurrentX() const = 0;
  virtual double CurrentY() const = 0;
  virtual void CurrentX(double mm) = 0;
  virtual void CurrentY(double mm) = 0;

  // Draws the text with its top left at the print position. With a line end Y moves down one line
  // of the current font and X returns to 0; without one X moves right by the text's width. A CR LF
  // pair inside the text starts a new line as a line end does.
  virtual void Print(const std::string& text, bool endLine) = 0;
  // Width and height (mm) of the text in the current font, one line.
  virtual double TextWidth(const std::string& text) const = 0;
  virtual double TextHeight(const std::string& text) const = 0;

  // Straight lines between the points (mm), in the current colour; no text position changes.
  virtual void Polyline(const std::vector<PrintPoint>& points) = 0;

  // Ends the page; the next output goes to a new one at the top left.
  virtual void NewPage() = 0;
  // Ends the document; the next output starts a new one.
  virtual void EndDoc() = 0;

  virtual std::int16_t Orientation() const = 0;
  virtual void Orientation(std::int16_t orientation) = 0;
  // The paper's size code (kPaperA4, ...).
  virtual std::int32_t PaperSize() const = 0;
  // The paper's height in twips as it is oriented (A4 portrait 16840, landscape 11900).
  virtual double PaperHeight() const = 0;
};

// The shared state (position, font, colour) and the text flow of Print, written once: a surface
// draws one line's piece of text at a position and measures it.
class FlowingSurface : public PrintSurface {
 public:
  void FontName(const std::string& name) override { fontName_ = name; }
  void FontSize(double points) override { fontSize_ = points; }
  double FontSize() const override { return fontSize_; }
  void FontBold(bool bold) override { bold_ = bold; }
  bool FontBold() const override { return bold_; }
  void ForeColor(std::int32_t rgb) override { colour_ = rgb; }
  double CurrentX() const override { return x_; }
  double CurrentY() const override { return y_; }
  void CurrentX(double mm) override { x_ = mm; }
  void CurrentY(double mm) override { y_ = mm; }
  void Print(const std::string& text, bool endLine) override;
  double TextHeight(const std::string& text) const override;

 protected:
  const std::string& fontName() const { return fontName_; }
  std::int32_t colour() const { return colour_; }
  // One line's text (no CR LF in it) with its top left at (x, y) mm.
  virtual void drawText(double x, double y, const std::string& text) = 0;
  // The height (mm) of one line of the current font.
  virtual double lineHeight() const = 0;
  // Back to the top left, as a new page or document starts.
  void home() { x_ = y_ = 0; }

 private:
  std::string fontName_ = "arial";
  double fontSize_ = 8;
  bool bold_ = false;
  std::int32_t colour_ = 0;
  double x_ = 0, y_ = 0;
};

}  // namespace workbench::printing
