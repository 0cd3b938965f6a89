// On the offscreen platform: the real open, save and printer dialogs accepted and cancelled, and the
// page printed into a PDF file and read back with pdftotext.
#include "CommonDialogs.h"
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "PrintServices.h"
#include "QtDialogPort.h"
#include "QtPagePrinter.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QPrintDialog>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

using namespace workbench;

using frametest::whenModal;

// Types a name into the file dialog's name field, as the user does. selectFile() is no way to do it:
// it leaves the field alone once the field has the focus, and when the dialog gets its focus
// depends on the load of the machine.
void typeFileName(QFileDialog* d, const std::string& path) {
  auto* edit = d->findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(nullptr, edit);
  ASSERT_EQ(QFileInfo(QString::fromStdString(path)).absolutePath(), d->directory().absolutePath());
  edit->setText(QFileInfo(QString::fromStdString(path)).fileName());
}

struct RealDialogsFixture : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  testsupport::TempRoot root;
  QtDialogPort port;
};

TEST_F(RealDialogsFixture, OpenDialogAcceptedAndCancelled) {
  const std::string folder = root.dir() + "/Method";
  testsupport::makeDirs(folder);
  const std::string file = folder + "/gas.kmet";
  std::ofstream(file) << "m";
  const FileDialogRequest request{"Open Method", "Method files (*.kmet)|*.kmet|All files (*.*)|*.*", folder, ""};

  QString title, directory;
  QStringList filters;
  whenModal<QFileDialog>([&](QFileDialog* d) {
    title = d->windowTitle();
    directory = d->directory().absolutePath();
    filters = d->nameFilters();
    typeFileName(d, file);
    static_cast<QDialog*>(d)->accept();
  });
  const FileDialogAnswer chosen = port.OpenFile(request);
  EXPECT_EQ(DialogOutcome::Accepted, chosen.outcome);
  EXPECT_EQ(file, chosen.path);
  EXPECT_EQ("Open Method", title);
  EXPECT_EQ(QString::fromStdString(folder), directory);
  EXPECT_EQ((QStringList{"Method files (*.kmet)", "All files (*)"}), filters);

  whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  const FileDialogAnswer cancelled = port.OpenFile(request);
  EXPECT_EQ(DialogOutcome::Cancelled, cancelled.outcome);
  EXPECT_EQ("", cancelled.path);
}

TEST_F(RealDialogsFixture, SaveDialogAcceptedAndCancelled) {
  const std::string target = root.dir() + "/day.kseq";
  const FileDialogRequest request{"Save Sequence As", "Sequence files (*.kseq)|*.kseq", root.dir(), "New"};
  QString proposed;
  whenModal<QFileDialog>([&](QFileDialog* d) {
    proposed = d->selectedFiles().value(0);
    typeFileName(d, target);
    static_cast<QDialog*>(d)->accept();
  });
  const FileDialogAnswer chosen = port.SaveFile(request);
  EXPECT_EQ(DialogOutcome::Accepted, chosen.outcome);
  EXPECT_EQ(target, chosen.path);
  EXPECT_EQ(QString::fromStdString(root.dir() + "/New"), proposed);

  whenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
  EXPECT_EQ(DialogOutcome::Cancelled, port.SaveFile(request).outcome);
}

std::string pdfText(const std::string& file) {
  QProcess pdftotext;
  pdftotext.start("pdftotext", {QString::fromStdString(file), "-"});
  if (!pdftotext.waitForFinished(10000) || pdftotext.exitCode() != 0) return "(pdftotext failed)";
  return pdftotext.readAllStandardOutput().toStdString();
}

// The printer dialog offers no page range; confirmed, its printer is where the printing services print.
TEST_F(RealDialogsFixture, PrinterDialogAcceptedAndCancelledThenOnePagePrinted) {
  const std::string pdf = root.dir() + "/configuration.pdf";

  // Cancelled on a PDF printer set up beforehand: the choice stays as it was.
  PrinterChoice start{"", root.dir() + "/other.pdf"};
  whenModal<QPrintDialog>([](QPrintDialog* d) { d->reject(); });
  EXPECT_EQ(PrinterOutcome::Cancelled, port.ChoosePrinter({"Print Configuration", false}, start));
  EXPECT_EQ(root.dir() + "/other.pdf", start.outputFile);

  bool pageRange = true;
  QString title;
  whenModal<QPrintDialog>([&](QPrintDialog* d) {
    pageRange = d->testOption(QAbstractPrintDialog::PrintPageRange);
    title = d->windowTitle();
    d->accept();
  });
  PrinterChoice choice{"", pdf};
  ASSERT_EQ(PrinterOutcome::Confirmed, port.ChoosePrinter({"Print Configuration", false}, choice));
  EXPECT_FALSE(pageRange);
  EXPECT_EQ("Print Configuration", title);
  EXPECT_EQ(pdf, choice.outputFile);

  QtPagePrinter pages;
  PrintServices printing([&choice] { return std::optional<PrinterChoice>(choice); }, pages);
  ASSERT_TRUE(printing.PrintConfiguration());
  const std::string text = pdfText(pdf);
  EXPECT_NE(std::string::npos, text.find("PrintConfiguration.PrintConfiguration")) << text;
  EXPECT_EQ(1, std::count(text.begin(), text.end(), '\f')) << "one page";
}

}  // namespace
