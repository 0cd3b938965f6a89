/*
 * Draws the print surface's millimetre coordinates through Qt on a printer or into a PDF file. The
 * printer is created at the first query or drawing call and the painter at the first drawing or
 * new page, so paper and text can be measured before a document begins. EndDoc drops both, and the
 * next use asks the printer source again. When painting cannot start, output is skipped but the
 * print position still advances.
 */
#include "QtPrintSurface.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QPrinter>

namespace workbench::printing {

namespace {

// Turns dots per inch into dots per millimetre: 1200 dpi gives about 47.2.
constexpr double kMmPerInch = 25.4;
constexpr double kTwipsPerPoint = 20;

// Red is in the lowest byte, so 0x0000FF is pure red.
QColor fromRgbLong(std::int32_t rgb) { return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF); }

}  // namespace

QtPrintSurface::QtPrintSurface(PrinterSource printer, QPageSize pdfPaper)
    : source_(std::move(printer)), pdfPaper_(std::move(pdfPaper)) {}

QtPrintSurface::~QtPrintSurface() { EndDoc(); }

QPrinter& QtPrintSurface::printer() const {
  if (printer_) return *printer_;
  printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  // A new printer gets a new chance after an earlier document could not be started.
  failed_ = false;
  const std::optional<PrinterChoice> choice = source_ ? source_() : std::nullopt;
  if (choice && !choice->outputFile.empty()) {
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(QString::fromStdString(choice->outputFile));
    printer_->setPageSize(pdfPaper_);
    // A file has no unprintable edge: millimetres count from the paper's corner.
    printer_->setFullPage(true);
  } else if (choice && !choice->printerName.empty()) {
    printer_->setPrinterName(QString::fromStdString(choice->printerName));
  }
  // Applies the orientation remembered from before this printer existed.
  printer_->setPageOrientation(orientation_ == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  return *printer_;
}

QPainter* QtPrintSurface::painter() {
  if (painter_) return painter_.get();
  // Must run before failed_ is read, because creating the printer clears that flag.
  QPrinter& p = printer();
  if (failed_) return nullptr;
  auto painter = std::make_unique<QPainter>();
  if (!p.isValid() || !painter->begin(&p)) {
    // Remembered so that later drawing calls of this document do not try to start it again.
    failed_ = true;
    return nullptr;
  }
  painter_ = std::move(painter);
  return painter_.get();
}

double QtPrintSurface::pixelsPerMm() const { return printer().resolution() / kMmPerInch; }

namespace {

QFont fontOf(const std::string& name, double size, bool bold) {
  QFont font(QString::fromStdString(name));
  // Qt accepts only point sizes above zero, so others become 1.
  font.setPointSizeF(size > 0 ? size : 1);
  font.setBold(bold);
  // Without ligatures the page's text reads back as it was written.
  font.setStyleStrategy(QFont::PreferNoShaping);
  return font;
}

}  // namespace

double QtPrintSurface::TextWidth(const std::string& text) const {
  // Measured against the printer, not the screen, so the result is in printer dots before the
  // division.
  const QFontMetricsF metrics(fontOf(fontName(), FontSize(), FontBold()), &printer());
  return metrics.horizontalAdvance(QString::fromStdString(text)) / pixelsPerMm();
}

double QtPrintSurface::lineHeight() const {
  const QFontMetricsF metrics(fontOf(fontName(), FontSize(), FontBold()), &printer());
  return metrics.lineSpacing() / pixelsPerMm();
}

void QtPrintSurface::drawText(double x, double y, const std::string& text) {
  QPainter* p = painter();
  if (!p) return;
  const QFont font = fontOf(fontName(), FontSize(), FontBold());
  p->setFont(font);
  p->setPen(fromRgbLong(colour()));
  const QFontMetricsF metrics(font, &printer());
  const double scale = pixelsPerMm();
  // Qt places text by its baseline; adding the ascent makes y the top of the line.
  p->drawText(QPointF(x * scale, y * scale + metrics.ascent()), QString::fromStdString(text));
}

void QtPrintSurface::Polyline(const std::vector<PrintPoint>& points) {
  QPainter* p = painter();
  if (!p || points.size() < 2) return;
  const double scale = pixelsPerMm();
  QPolygonF polygon;
  polygon.reserve(static_cast<qsizetype>(points.size()));
  for (const PrintPoint& point : points) polygon << QPointF(point.x * scale, point.y * scale);
  // A fine line, 0.2 mm at any resolution.
  QPen pen(fromRgbLong(colour()));
  pen.setWidthF(0.2 * scale);
  p->setPen(pen);
  p->drawPolyline(polygon);
}

void QtPrintSurface::NewPage() {
  // Calling painter() opens the document if nothing was drawn yet, so the untouched first page
  // still counts as a page.
  if (QPainter* p = painter(); p) printer().newPage();
  home();
}

void QtPrintSurface::EndDoc() {
  // The painter must end before its printer is destroyed, and ending it completes the output.
  if (painter_) painter_->end();
  painter_.reset();
  printer_.reset();
  home();
}

void QtPrintSurface::Orientation(std::int16_t orientation) {
  orientation_ = orientation;
  // During a running document the value is only stored and takes effect with the next printer.
  if (printer_ && !painter_)
    printer_->setPageOrientation(orientation == kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
}

std::int32_t QtPrintSurface::PaperSize() const { return printer().pageLayout().pageSize().windowsId(); }

double QtPrintSurface::PaperHeight() const {
  // The rectangle follows the orientation: A4 portrait is 842 points high, which gives 16840
  // twips.
  return printer().pageLayout().fullRectPoints().height() * kTwipsPerPoint;
}

}  // namespace workbench::printing
