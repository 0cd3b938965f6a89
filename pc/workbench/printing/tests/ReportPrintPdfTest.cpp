// The integration report printout on the Qt surface into a PDF file, read back page by page with
// `pdftotext -layout`: a landscape document whose rows carry the peaks' values and whose second
// page repeats the headings. Page 1 is kept as PNG under build/test-artefacts/workbench/.
#include "MethodPrintKit.h"
#include "PdfReadBack.h"
#include "ReportPrint.h"

#include "AnyApp.h"
#include "AppSettingRecords.h"
#include "EMResults.h"
#include "PEKRResults.h"
#include "SampleResults.h"

#include <gtest/gtest.h>

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;
using namespace workbench::printing;

struct ReportPdfFixture : ::testing::Test, methodprinttest::MethodPrintKit, printtest::PdfPrintout {
  std::unique_ptr<PrintFrame> frame;

  ReportPdfFixture() : PdfPrintout("integration.pdf") { frame = std::make_unique<PrintFrame>(frameParts(*surface)); }
};

using printtest::expectLines;

// Page 1 as a picture, kept under the name; landscape and carrying ink.
void keepFirstPage(const std::string& pdf, const char* name) {
  const QImage image = printtest::keepPage(pdf, 1, TEST_ARTEFACTS, name, 60);
  ASSERT_FALSE(image.isNull());
  EXPECT_GT(image.width(), image.height());
  EXPECT_GT(printtest::darkPixels(image), 200);
}

TEST_F(ReportPdfFixture, IntegrationReportReadsBackOnLandscapePages) {
  const char* const names[] = {"Methane", "Ethane", "Propane"};
  for (int ch : {1, 3}) {
    auto channel = root->DPEKRrslt()->Channel(ch);
    const int n = ch == 1 ? 60 : 3;
    channel->PeaksDetected(static_cast<std::int16_t>(n));
    for (int i = 1; i <= n; ++i) {
      auto p = channel->Peak(i);
      p->PeakID(static_cast<std::int16_t>(i));
      p->PeakName(ch == 3 ? names[i - 1] : "P" + std::to_string(i));
      p->ESTD(0.5 * i);
      p->Ret(10.25 * i);
      p->Area(1000.125 * i);
      p->SeparationCode(static_cast<std::int16_t>(i % 4));
      p->UsedRF(1.5e-5 * i);
    }
  }
  ReportPrint print({*frame, *root, nullptr});
  print.PrintIntegrationReport();
  ASSERT_FALSE(surface->Failed());
  const std::vector<std::string> pages = printtest::pdfPageTexts(pdf);
  ASSERT_EQ(pages.size(), 2u);
  const std::string heading = "# +Chan\\. +Peak # +Peakname +ESTD +Ret\\. \\[s\\] +PeakRRT\\[s\\] +Area \\[x10nV\\*S\\] +"
                              "Height \\[x10nV\\] +Width\\[s\\] *Sep\\.Code +Validation +Pk Start\\[s\\] +Pk End\\[s\\] +"
                              "Asym 5% +Used RF +InitRF Alarm +CurrRF Alarm";
  for (const std::string& page : pages) expectLines(page, {"UserName: jdoe", heading});
  expectLines(pages[0], {"\\n *1 +1 +1 +P1 +0\\.500000 +10\\.25 +0\\.0000 +1000\\.1250 +0\\.0000 +0\\.0000 +BV +0 +0\\.00 +"
                         "0\\.00 +0\\.0000 +1\\.50000E-05 +False +False"});
  expectLines(pages[1], {"\\n *60 +1 +60 +P60 +30\\.000000 +615\\.00 ",
                         "\\n *61 +3 +1 +Methane +0\\.500000 .* BV ",
                         "\\n *63 +3 +3 +Propane +1\\.500000 +30\\.75 .* VV .*4\\.50000E-05"});

  keepFirstPage(pdf, "integration-report-page1");
}

// Three application reports in a row, as automatic printouts make them: three complete documents,
// the sample and energy blocks side by side and the component table below both.
TEST_F(ReportPdfFixture, ApplicationReportsInARowAreCompleteDocuments) {
  auto sample = root->DAppRslt();
  const char* const names[] = {"Methane", "Ethane", "Propane", "Nitrogen"};
  sample->TotalPeaks(4);
  for (int i = 0; i < 4; ++i) {
    auto p = sample->Peak(i);
    p->PeakName(names[i]);
    p->Channel(i < 3 ? 1 : 2);
    p->UnnormConc(90.0 / (i + 1));
    p->NormConc(88.5 / (i + 1));
    p->Retention(12.5f * static_cast<float>(i + 1));
    p->CurrentRF(2.5e-5);
  }
  sample->GroupESTD(0, 95.5f);
  sample->GroupNorm(0, 100);
  sample->AnalysisCounter(815);
  sample->TotalCalibLevels(1);
  root->DAppEmRslt()->CalcMethod(7);
  root->DAppEmRslt()->Wobbe(50.7123);
  root->DAppl()->EM()->CalorieUnits(0);
  root->DConfig()->MaxAnalogInputs(2);
  ReportPrint print({*frame, *root, nullptr, &settings});
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    pdf = tmp.dir() + "/application" + std::to_string(n) + ".pdf";
    print.PrintApplicationReport();
    ASSERT_FALSE(surface->Failed());
    const std::vector<std::string> pages = printtest::pdfPageTexts(pdf);
    // The fourth component row and the totals fall on page 2, below the header and one empty line.
    ASSERT_EQ(pages.size(), 2u);
    expectLines(pages[0], {"Lumen Application report", "SAMPLE +ENERGY", "Sampling Time .* Calc\\.Method +ISO 6976-2016 +Dry +Saturated", "Run Number +815 ",
                           "Wobbe Index \\(Real \\) +\\[MJ/m3\\] +50\\.71 ", "Wobbe Index inferior \\(Ideal\\)",
                           "CONDITIONS", "Sampling Analog #2", "SITE INFO",
                           "# +Chan\\. +Peakname +ESTD \\[%\\] +Norm\\. \\[%\\] +Ret\\. \\[s\\] +Area +Height +RF",
                           "\\n *1 +1 +Methane +90\\.000000 +88\\.500000 +12\\.50 .*2\\.5E-05",
                           "\\n *3 +1 +Propane "});
    expectLines(pages[1], {"Lumen Application report", "\\n *4 +2 +Nitrogen ",
                           "\\n *5 +Totals Group 1 +95\\.500000 +100\\.000000"});
    EXPECT_EQ(pages[1].find("Peakname"), std::string::npos) << "no headings on page 2";
    // The table comes after the last line of both columns.
    EXPECT_LT(pages[0].find("Cylinder 1 Tag"), pages[0].find("Peakname"));
  }
  keepFirstPage(pdf, "application-report-page1");
}

}  // namespace
