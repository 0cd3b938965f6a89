// The method printout on the Qt surface into a PDF file, read back page by page with
// `pdftotext -layout`: a method with four channels (a DMD, a static and a programmed pressure, one
// not installed) and one with no channel installed. Page 1 and the first peak table page are kept
// as PNG under build/test-artefacts/workbench/.
#include "MethodPrintKit.h"
#include "PdfReadBack.h"

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;
using namespace workbench::printing;

struct MethodPdfFixture : ::testing::Test, methodprinttest::MethodPrintKit, printtest::PdfPrintout {
  std::unique_ptr<PrintFrame> frame;

  MethodPdfFixture() : PdfPrintout("method.pdf") { frame = std::make_unique<PrintFrame>(frameParts(*surface)); }

  std::vector<std::string> printed() {
    MethodPrint print({*frame, *root, selection});
    print.PrintMethod();
    EXPECT_FALSE(surface->Failed());
    return printtest::pdfPageTexts(pdf);
  }

  // The kit's four channels with five peaks on channel 1, one calibration point and one event.
  void fourChannelsWithPeaks() {
    fourChannels();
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

using printtest::expectLines;

TEST_F(MethodPdfFixture, FourChannelMethodReadsBackPageByPage) {
  fourChannelsWithPeaks();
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
      "Injection time \\[ms\\] +101 +103\n",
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
  for (int page : {1, 3}) {
    SCOPED_TRACE(page);
    const QImage image =
        printtest::keepPage(pdf, page, TEST_ARTEFACTS, "method-printout-page" + std::to_string(page), 60);
    ASSERT_FALSE(image.isNull());
    EXPECT_GT(printtest::darkPixels(image), 200);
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
