#pragma once
// A print surface with fixed metrics that records what was drawn: a line is half the font size in
// mm high (10 pt: 5 mm), a character a quarter of it wide (10 pt: 2.5 mm). Paper A4 portrait unless
// the test says otherwise.
#include "PrintSurface.h"

#include <string>
#include <vector>

namespace printtest {

struct Drawn {
  double x, y, size;
  bool bold;
  std::string text;
};

class RecordingSurface : public workbench::printing::FlowingSurface {
 public:
  std::vector<Drawn> drawn;
  std::vector<std::string> events;  // "NewPage", "EndDoc", "Polyline <n>", "Orientation <o>"
  std::vector<std::vector<workbench::printing::PrintPoint>> lines;
  std::int32_t paper = workbench::printing::kPaperA4;
  std::int16_t orientation = workbench::printing::kPortrait;

  double TextWidth(const std::string& text) const override { return static_cast<double>(text.size()) * FontSize() / 4; }
  void Polyline(const std::vector<workbench::printing::PrintPoint>& points) override {
    lines.push_back(points);
    events.push_back("Polyline " + std::to_string(points.size()));
  }
  void NewPage() override {
    events.push_back("NewPage");
    home();
  }
  void EndDoc() override {
    events.push_back("EndDoc");
    home();
  }
  std::int16_t Orientation() const override { return orientation; }
  void Orientation(std::int16_t o) override {
    orientation = o;
    events.push_back("Orientation " + std::to_string(o));
  }
  std::int32_t PaperSize() const override { return paper; }
  // A4: 842 x 595 points.
  double PaperHeight() const override { return orientation == workbench::printing::kLandscape ? 11900 : 16840; }

  // The texts drawn, in order.
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const auto& d : drawn) out.push_back(d.text);
    return out;
  }

 protected:
  void drawText(double x, double y, const std::string& text) override {
    drawn.push_back({x, y, FontSize(), FontBold(), text});
  }
  double lineHeight() const override { return FontSize() / 2; }
};

// Records where each page began, as an index into `drawn`.
struct PagedSurface : RecordingSurface {
  std::vector<std::size_t> pageStarts{0};
  void NewPage() override {
    pageStarts.push_back(drawn.size());
    RecordingSurface::NewPage();
  }
};

// Paged, on paper of a height (twips) that a test sets, so that short tables break pages.
struct SizedPaper : PagedSurface {
  double height = 16840;  // A4 portrait
  double PaperHeight() const override { return height; }
};

}  // namespace printtest
