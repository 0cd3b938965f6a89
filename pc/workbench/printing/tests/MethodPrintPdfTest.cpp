// The method printout on the Qt surface into a PDF file, read back page by page with
// `pdftotext -layout`: a method with four channels (a DMD, a static and a programmed pressure, one
// not installed) and one with no channel installed. Page 1 and the first peak table page are kept
// as PNG under build/test-artefacts/workbench/.
#include "FrameTestSupport.h"
#include "MethodPrint.h"
#include "OffscreenQtApp.h"
#include "QtPrintSurface.h"
#include "TempRoot.h"

#include "ChildWindows.h"
#include "IInstrument.h"

#include <QDir>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <regex>

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;

std::string run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(20000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
    return "(" + program.toStdString() + " failed)";
  return p.readAllStandardOutput().toStdString();
}

// The pages of the file's text, laid out as printed.
std::vector<std::string> pdfPages(const std::string& file) {
  const std::string text = run("pdftotext", {"-layout", QString::fromStdString(file), "-"});
  std::vector<std::string> pages;
  std::size_t start = 0;
  for (std::size_t feed = text.find('\f'); feed != std::string::npos; feed = text.find('\f', start)) {
    pages.push_back(text.substr(start, feed - start));
    start = feed + 1;
  }
  return pages;
}

struct MethodPdfFixture : ::testing::Test {
  testsupport::TempRoot tmp;
  std::string pdf = tmp.dir() + "/method.pdf";
  std::unique_ptr<QtPrintSurface> surface;
  frametest::RecordingMessages messages;
  frametest::MapSettings settings;
  frametest::FakeDateTimeClock clock;
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  PrintSelection selection;
  std::unique_ptr<PrintFrame> frame;

  MethodPdfFixture() {
    frametest::offscreenQtApp();
    settings.values["last_user"] = "jdoe";
    surface = std::make_unique<QtPrintSurface>([this] { return std::optional<PrinterChoice>({"", pdf}); });
    frame = std::make_unique<PrintFrame>(PrintFrame::Parts{*surface, messages, settings, clock, *root, gui,
                                                           [] { return std::string("Lumen"); },
                                                           [] { return std::string("Vanta GC"); },
                                                           [] { return ChromRunInfo{}; }});
  }

  std::vector<std::string> printed() {
    MethodPrint print({*frame, *root, selection});
    print.PrintMethod();
    EXPECT_FALSE(surface->Failed());
    return pdfPages(pdf);
  }

  void fourChannels() {
    const auto config = [this](int n) { return root->DConfig()->Channel(n); };
    const auto method = [this](int n) { return root->DMethod()->Channel(n); };
    for (int n = 1; n <= 3; ++n) {
      config(n)->ChanInstalled(true);
      method(n)->ColTemp(static_cast<std::int16_t>(70 + n));
      method(n)->Runtime(300);
    }
    config(1)->Egc(true);
    method(1)->EgcInitP(150);
    config(2)->DetectorType(2);
    config(3)->Egc(true);
    method(3)->EgcProgrammed(true);
    method(3)->EgcInitP(100);
    method(3)->EgcInitTime(30);
    method(3)->EgcRiseP(50);
    method(3)->EgcFinalP(200);
    root->DConfig()->HeatedSampleInlet(true);
    root->DMethod()->SampleInletTemp(60);
    root->DMethod()->SamplingTime(20);
    const char* const names[] = {"Methane", "Ethane", "Propane", "i-Butane", "n-Butane"};
    for (int r = 1; r <= 5; ++r) {
      auto peak = root->DMethPkTable()->Channel(1)->Tbl(r);
      peak->PeakID(static_cast<std::int16_t>(r));
      peak->PkName(names[r - 1]);
      peak->RetTime(10.5f * static_cast<float>(r));
    }
    auto points = root->DMethCalib()->Channel(1)->Tbl(1);
    points->TotalCalibPoints(1);
    points->LevelNr(0, 1);
    points->Amount(0, 2.5);
    points->Area(0, 1000.5);
    root->DMethIntEvents()->Channel(1)->Events(3)->EventID(1);
    root->DMethIntEvents()->Channel(1)->Events(3)->StartTime(1.5f);
    root->DMethIntEvents()->Channel(1)->Events(3)->Enabled(true);
  }
};

void expectLines(const std::string& page, const std::vector<std::string>& patterns) {
  for (const std::string& pattern : patterns)
    EXPECT_TRUE(std::regex_search(page, std::regex(pattern))) << pattern << " in:\n" << page;
}

TEST_F(MethodPdfFixture, FourChannelMethodReadsBackPageByPage) {
  fourChannels();
  const std::vector<std::string> pages = printed();
  ASSERT_EQ(pages.size(), 7u);
  for (const std::string& page : pages) expectLines(page, {"Lumen Method", "UserName: jdoe"});
  expectLines(pages[0], {
      "Instrument Method",
      "General instrument settings",
      "Sample time \\[s\\]: 20 sec",
      "Sample Line temperature \\[\u00B0C\\]: 60\u00B0C",
      "Parameter +Channel 1 +Channel 2 +Channel 3 +Channel 4",
      "Column temperature \\[\u00B0C\\] +71 +72 +73 +Not Installed",
      "Injection time \\[ms\\] +0 +0\n",
      "Detector type +TCD detector +DMD detector +TCD detector\n",
      "TCD Invert signal +Off +n/a +Off\n",
      "Pressure mode +Static +n/a +Programmed\n",
      "Initial Pressure +150 +n/a +100\n",
      "Calculated final time \\[s\\] +n/a +n/a +150\n",
      "RunTime \\[s\\] +300 +300 +300\n",
  });
  expectLines(pages[1], {"Integration Events", "Channel 1\n", "0 +V +1\\. Set Peak Width \\[s\\] +1\\.5 +0\n",
                         "Channel 4 Not installed"});
  expectLines(pages[2], {"Peak Identification Table", "Channel 1\n", "Peakname +Methane +Ethane +Propane +i-Butane\n",
                         "Ret\\. time +10\\.5 +21 +31\\.5 +42\n", "Peakname +n-Butane\n", "Ret\\. time +52\\.5\n"});
  expectLines(pages[3], {"Channel 2\n"});
  expectLines(pages[4], {"Channel 3\n"});
  expectLines(pages[5], {"Method peak calibration", "Download RF Coeffincient : Off",
                         "Peakname +Point # +Level +Amount +Area", "Methane +1 +1 +2\\.500000 +1000\\.500000"});
  expectLines(pages[6], {"Method Advanced Settings", "Export functionality activated : No", "File exported to : n/a"});

  // Page 1 and the first peak table page as pictures, kept; both carry ink.
  const QString artefacts = QString::fromUtf8(TEST_ARTEFACTS) + "/workbench";
  ASSERT_TRUE(QDir().mkpath(artefacts));
  for (int page : {1, 3}) {
    SCOPED_TRACE(page);
    const QString prefix = artefacts + "/method-printout-page" + QString::number(page);
    run("pdftoppm", {"-png", "-r", "60", "-singlefile", "-f", QString::number(page), "-l", QString::number(page),
                     QString::fromStdString(pdf), prefix});
    const QImage image(prefix + ".png");
    ASSERT_FALSE(image.isNull());
    int dark = 0;
    for (int y = 0; y < image.height(); y += 2)
      for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 200);
  }
}

TEST_F(MethodPdfFixture, MethodWithoutChannelsReadsBack) {
  const std::vector<std::string> pages = printed();
  // Page 1, the events, the peak table's title page, the calibration and the advanced settings.
  ASSERT_EQ(pages.size(), 5u);
  expectLines(pages[0], {"Sample Line temperature \\[\u00B0C\\]: Not Installed",
                         "Column temperature \\[\u00B0C\\] +Not Installed +Not Installed +Not Installed +Not Installed",
                         "Detector type\n", "RunTime \\[s\\]\n"});
  for (const char* absent : {"Injector temperature", "Backflush", "Pressure mode", "Initial Pressure", "Final Pressure"})
    EXPECT_EQ(pages[0].find(absent), std::string::npos) << absent;
  expectLines(pages[1], {"Channel 1 Not installed", "Channel 4 Not installed"});
  expectLines(pages[2], {"Peak Identification Table"});
  EXPECT_EQ(pages[2].find("Channel"), std::string::npos);
  expectLines(pages[3], {"Response mode( +Not Installed){4}\n", "Channel 3 Not installed"});
}

}  // namespace
