/*
 * Draws one block of wrapped text on a QPrinter set up afresh from the choice, and returns false
 * when the printer is invalid or painting cannot begin or end.
 */
#include "QtPagePrinter.h"

#include <QPainter>
#include <QPrinter>

namespace workbench {

bool QtPagePrinter::PrintPage(const std::optional<PrinterChoice>& choice, const std::string& text) {
  QPrinter printer;
  // No choice, or a choice with both fields empty, passes both branches and leaves the system's
  // default printer.
  if (choice && !choice->outputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(choice->outputFile));
  } else if (choice && !choice->printerName.empty()) {
    printer.setPrinterName(QString::fromStdString(choice->printerName));
  }
  if (!printer.isValid()) return false;
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  // Without ligatures the page's text reads back as it was written.
  QFont font = painter.font();
  font.setStyleStrategy(QFont::PreferNoShaping);
  painter.setFont(font);
  painter.drawText(painter.viewport(), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, QString::fromStdString(text));
  return painter.end();
}

}  // namespace workbench
