#pragma once
// A printout's PDF file read back with the poppler tools: its text as laid out, page by page, its
// page count and a page as a picture. A tool that fails gives "(<tool> failed)" as its output. And
// the Qt surface that prints into a PDF file under a temporary root.
#include "OffscreenQtApp.h"
#include "QtPrintSurface.h"
#include "TempRoot.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace printtest {

inline std::string runTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return "(" + program.toStdString() + " failed)";
  return p.readAllStandardOutput().toStdString();
}

inline std::string pdfText(const std::string& file) {
  return runTool("pdftotext", {"-layout", QString::fromStdString(file), "-"});
}

// The text of each page (pdftotext ends every page with a form feed).
inline std::vector<std::string> pdfPageTexts(const std::string& file) {
  const std::string text = pdfText(file);
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
    pages.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  return pages;
}

inline int pdfPages(const std::string& file) {
  const std::string info = runTool("pdfinfo", {QString::fromStdString(file)});
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Each pattern (a regular expression) is found on the page.
inline void expectLines(const std::string& page, const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns)
    EXPECT_TRUE(std::regex_search(page, std::regex(pattern))) << pattern << " in:\n" << page;
}

// Page `page` of the file as `<artefacts>/workbench/<name>.png` at `dpi`; the picture, null when it
// could not be made.
inline QImage keepPage(const std::string& file, int page, const std::string& artefacts, const std::string& name,
                       int dpi) {
  const QString folder = QString::fromStdString(artefacts) + "/workbench";
  if (!QDir().mkpath(folder)) return QImage();
  const QString prefix = folder + "/" + QString::fromStdString(name);
  const QString number = QString::number(page);
  runTool("pdftoppm", {"-png", "-r", QString::number(dpi), "-singlefile", "-f", number, "-l", number,
                       QString::fromStdString(file), prefix});
  return QImage(prefix + ".png");
}

// The dark pixels of every second row and column: a printed page has some hundreds.
inline int darkPixels(const QImage& image) {
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 128;
  return dark;
}

// The Qt surface printing into `<temporary root>/<name>`.
struct PdfPrintout {
  testsupport::TempRoot tmp;
  std::string pdf;
  std::unique_ptr<workbench::printing::QtPrintSurface> surface;

  explicit PdfPrintout(const std::string& name) : pdf(tmp.dir() + "/" + name) {
    frametest::offscreenQtApp();
    surface = std::make_unique<workbench::printing::QtPrintSurface>(
        [this] { return std::optional<workbench::PrinterChoice>({"", pdf}); });
  }
};

}  // namespace printtest
