#pragma once
// A printout's PDF file read back with the poppler tools: its text as laid out, page by page, and
// its page count. A tool that fails gives "(<tool> failed)" as its output.
#include <QProcess>
#include <QStringList>

#include <cstdlib>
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

}  // namespace printtest
