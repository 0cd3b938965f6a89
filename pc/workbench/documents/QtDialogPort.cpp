/*
 * Turns dialog requests into modal Qt dialogs and their results into plain answers. Opening and
 * saving share one helper and differ in accept mode and file mode. The printer choice is loaded
 * into a QPrinter, changed there by the dialog and written back on confirmation.
 */
#include "QtDialogPort.h"

#include "CommonDialogs.h"

#include <QFileDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace workbench {

FileDialogAnswer QtDialogPort::fileDialog(bool save, const FileDialogRequest& request) {
  QFileDialog dialog(owner_, QString::fromStdString(request.title));
  dialog.setObjectName("dlgCommonDialog");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  // The caller asks before a file is replaced.
  dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (!request.folder.empty()) dialog.setDirectory(QString::fromStdString(request.folder));
  const QString filter = QString::fromStdString(QtFilter(request.filter));
  // Splitting "Method files (*.kmet);;All files (*)" gives two entries. An empty filter would
  // split into one blank entry, so the dialog then keeps Qt's default.
  if (!filter.isEmpty()) dialog.setNameFilters(filter.split(";;"));
  if (!request.fileName.empty()) dialog.selectFile(QString::fromStdString(request.fileName));
  if (dialog.exec() != QDialog::Accepted) return {DialogOutcome::Cancelled, std::string()};
  const QStringList files = dialog.selectedFiles();
  // An accepted dialog without a file counts as cancelled, so an Accepted answer has a file behind
  // it.
  if (files.isEmpty()) return {DialogOutcome::Cancelled, std::string()};
  return {DialogOutcome::Accepted, files.front().toStdString()};
}

FileDialogAnswer QtDialogPort::OpenFile(const FileDialogRequest& request) { return fileDialog(false, request); }

FileDialogAnswer QtDialogPort::SaveFile(const FileDialogRequest& request) { return fileDialog(true, request); }

PrinterOutcome QtDialogPort::ChoosePrinter(const PrinterDialogRequest& request, PrinterChoice& choice) {
  QPrinter printer;
  // The output file wins over the printer name; with both empty the QPrinter stays on the system's
  // default.
  if (!choice.outputFile.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(choice.outputFile));
  } else if (!choice.printerName.empty()) {
    printer.setPrinterName(QString::fromStdString(choice.printerName));
  }
  // Checked before the dialog is built, so an unusable printer shows nothing and leaves the choice
  // as it was.
  if (!printer.isValid()) return PrinterOutcome::Unavailable;
  QPrintDialog dialog(&printer, owner_);
  dialog.setObjectName("dlgCommonDialog");
  dialog.setWindowTitle(QString::fromStdString(request.title));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, request.pageRange);
  if (dialog.exec() != QDialog::Accepted) return PrinterOutcome::Cancelled;
  // At most one field stays filled: PDF output to out.pdf gives that file name and an empty
  // printer name, so a later call with this choice takes the PDF branch above again.
  choice.outputFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName().toStdString() : "";
  choice.printerName = choice.outputFile.empty() ? printer.printerName().toStdString() : "";
  return PrinterOutcome::Confirmed;
}

}  // namespace workbench
