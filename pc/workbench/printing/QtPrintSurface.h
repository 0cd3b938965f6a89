#pragma once
// The print surface on a Qt printer: the printer chosen last (a named printer or a PDF file, the
// system's default before any choice). A document begins at the first output and ends with EndDoc;
// font, colour and orientation carry over from one document to the next. Millimetres become device
// pixels at the printer's resolution; text is measured with the device's font metrics, so "arial"
// (Liberation Sans) lays out as it prints.
#include "DialogPort.h"
#include "PrintSurface.h"

#include <QPageSize>

#include <functional>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;

namespace workbench::printing {

class QtPrintSurface : public FlowingSurface {
 public:
  using PrinterSource = std::function<std::optional<PrinterChoice>()>;
  // `pdfPaper`: the paper a PDF file is printed on (a named printer keeps its own).
  explicit QtPrintSurface(PrinterSource printer, QPageSize pdfPaper = QPageSize(QPageSize::A4));
  ~QtPrintSurface() override;

  double TextWidth(const std::string& text) const override;
  void Polyline(const std::vector<PrintPoint>& points) override;
  void NewPage() override;
  void EndDoc() override;
  std::int16_t Orientation() const override { return orientation_; }
  void Orientation(std::int16_t orientation) override;
  std::int32_t PaperSize() const override;
  double PaperHeight() const override;

  // The last document could not be printed (no such printer, the file not writable); cleared when
  // the next document begins. Nothing is drawn for a failed document.
  bool Failed() const { return failed_; }

 protected:
  void drawText(double x, double y, const std::string& text) override;
  double lineHeight() const override;

 private:
  QPrinter& printer() const;
  // The painter of the open document, begun when needed; nullptr when the printer refused.
  QPainter* painter();
  double pixelsPerMm() const;

  PrinterSource source_;
  QPageSize pdfPaper_;
  std::int16_t orientation_ = kPortrait;
  mutable std::unique_ptr<QPrinter> printer_;
  std::unique_ptr<QPainter> painter_;
  mutable bool failed_ = false;
};

}  // namespace workbench::printing
