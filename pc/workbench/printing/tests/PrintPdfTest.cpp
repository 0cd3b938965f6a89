// The frame on the Qt surface into PDF files, read back with pdftotext and rendered with pdftoppm:
// the page header's lines, the refused paper, and the two chromatogram pages with their header
// above the chart (the pages are kept as PNG under build/test-artefacts/workbench/).
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "PdfReadBack.h"
#include "PrintFrame.h"
#include "QtPrintSurface.h"
#include "TempRoot.h"

#include "ChildWindows.h"
#include "IInstrument.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

// Drives a PrintFrame over a real Qt surface and checks the PDF that comes out. A test fills the
// fixture's settings, instrument root, windows or run info, prints through the frame, and reads
// the file once the document has ended. The surface asks a callback for its printer and gets the
// current value of `pdf`, so a test can redirect the next document by assigning that string. The
// paper, in contrast, is fixed when the surface is built. The hook here tells LeakSanitizer to
// pass over leaks from libfontconfig.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;
using namespace workbench::printing;
using workbench::results::ChromatogramPrintSource;
using workbench::results::PrintedChromatogram;

using printtest::pdfPages;
using printtest::pdfText;

// Member order matters: `pdf` is initialised from `tmp`, and `frame`, built on the members above
// it, comes last so that it is destroyed first.
struct PdfFixture : ::testing::Test {
  testsupport::TempRoot tmp;
  std::string pdf = tmp.dir() + "/printout.pdf";
  QPageSize paper{QPageSize::A4};
  std::unique_ptr<QtPrintSurface> surface;
  frametest::RecordingMessages messages;
  frametest::MapSettings settings;
  frametest::FakeDateTimeClock clock;
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  ChromRunInfo runInfo;
  std::unique_ptr<PrintFrame> frame;

  // The Qt application has to exist before a surface works with fonts. The stored user name is
  // what the headers print as "UserName: jdoe".
  PdfFixture() {
    frametest::offscreenQtApp();
    settings.values["last_user"] = "jdoe";
    make();
  }
  // Builds the surface before the frame, which is given `*surface`. Call it again after changing
  // `paper`; a frame kept from before would still belong to the old surface.
  void make() {
    surface = std::make_unique<QtPrintSurface>([this] { return std::optional<PrinterChoice>({"", pdf}); }, paper);
    // `runInfo` is copied at each call of the last callback, so a test may fill it after the frame
    // exists.
    frame = std::make_unique<PrintFrame>(PrintFrame::Parts{*surface, messages, settings, clock, *root, gui,
                                                           [] { return std::string("Lumen"); },
                                                           [] { return std::string("Vanta GC"); },
                                                           [this] { return runInfo; }});
  }
};

TEST_F(PdfFixture, ApplicationReportHeaderReadsBack) {
  root->IKeldaData()->DKeldaDFiles()->Data("/data/run7.kdat");
  ASSERT_TRUE(frame->SetupPrinter(kLandscape));
  frame->PrintPageHeader(pdkApplicationReport, 1);
  surface->EndDoc();
  EXPECT_FALSE(surface->Failed());
  const std::string text = pdfText(pdf);
  for (const char* line : {"Lumen Application report", "Application report file: /data/run7.kdat", "UserName: jdoe",
                           "Print date: 14/Mar/2026 09:26"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
  // Searching for 87 dashes would also succeed inside a longer rule; the search for 88 that must
  // fail pins the length to exactly 87.
  EXPECT_NE(text.find(std::string(87, '-')), std::string::npos) << text;
  EXPECT_EQ(text.find(std::string(88, '-')), std::string::npos);
  EXPECT_EQ(text.find("Channel"), std::string::npos);
  // On the real font the header ends a little below 40 mm, on a whole millimetre.
  EXPECT_GT(frame->HeaderBottom(), 30);
  EXPECT_LT(frame->HeaderBottom(), 60);
  // About 25 mm short of the 210 mm height of landscape A4.
  EXPECT_NEAR(frame->PageLimit(), 184.88, 0.01);
}

TEST_F(PdfFixture, ChromatogramHeaderAddsChannelAndRunLines) {
  root->DConfig()->Channel(2)->ChannelName("Heavies");
  // Months count from 1, so 2 prints as February, and the year prints as the bare 26. The time is
  // left unset and is expected as zeros.
  runInfo.day = 3;
  runInfo.month = 2;
  runInfo.year = 26;
  runInfo.runType = 0;
  runInfo.ambientPressure = 101.3f;
  ASSERT_TRUE(frame->SetupPrinter(kPortrait));
  // The second argument selects the channel whose name goes into the header, here the one named
  // above.
  frame->PrintPageHeader(pdkChromatogram, 2);
  surface->EndDoc();
  const std::string text = pdfText(pdf);
  for (const char* line : {"Lumen Chromatogram", "Channel 2, Heavies", "Injection Date: 3 - February - 26",
                           "Injection time: 00 : 00 : 00", "Runtype: Analysis", "Ambient pressure : 101.3",
                           "UserName: jdoe"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in:\n" << text;
}

TEST_F(PdfFixture, PaperA3IsRefusedAndNothingIsPrinted) {
  // The surface took its page size at construction, so the new paper has no effect until make()
  // runs.
  paper = QPageSize(QPageSize::A3);
  make();
  EXPECT_FALSE(frame->SetupPrinter(kPortrait));
  EXPECT_EQ(surface->PaperSize(), 8);
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].text,
            "Lumen does not support this papersize, please supply A4 or Letter into your printer.");
  // Ending the document after a refused set-up must not leave even an empty PDF behind.
  surface->EndDoc();
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

TEST_F(PdfFixture, PaperCodesOfTheQtPapers) {
  struct Case {
    QPageSize::PageSizeId id;
    std::int32_t code;
    double heightTwips;
  };
  // Heights are in twips, 20 to the point: A4 is 842 points, so 16840, and Letter is 792, so
  // 15840. A4Small is as high as A4 but has its own code. Whole points make the exact comparison
  // of doubles work.
  const Case cases[] = {{QPageSize::A4, 9, 16840}, {QPageSize::Letter, 1, 15840}, {QPageSize::A4Small, 10, 16840}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    paper = QPageSize(c.id);
    make();
    EXPECT_TRUE(frame->SetupPrinter(kPortrait));
    EXPECT_EQ(surface->PaperSize(), c.code);
    EXPECT_EQ(surface->PaperHeight(), c.heightTwips);
  }
}

// One object serves both as the window registered in `gui` and as the source of the trace to
// print.
struct TracedWindow : ChannelEditor, ChromatogramPrintSource {
  PrintedChromatogram trace;
  PrintedChromatogram PrintedTrace() const override { return trace; }
};

// Two peaks on a zero baseline: height 900 at 120 s and 400 at 300 s. Both stay inside the signal
// range of -10 to 1000. At 124 s the first has fallen to 900/e, about 331.
PrintedChromatogram gaussians() {
  PrintedChromatogram t;
  t.timeMin = 0;
  t.timeMax = 600;
  t.signalMin = -10;
  t.signalMax = 1000;
  // The bound is inclusive: 60001 points, 0.01 s apart, with the last exactly at timeMax.
  for (int i = 0; i <= 60000; ++i) {
    const double s = i / 100.0;
    t.points.push_back({s, 900 * std::exp(-std::pow((s - 120) / 4, 2)) + 400 * std::exp(-std::pow((s - 300) / 8, 2))});
  }
  return t;
}

// The first pixel row (from the top) whose dark pixels cover more than half the page's width: the
// chart's top edge.
int chartTop(const QImage& page) {
  for (int y = 0; y < page.height(); ++y) {
    int dark = 0;
    for (int x = 0; x < page.width(); ++x) dark += qGray(page.pixel(x, y)) < 128;
    if (dark > page.width() / 2) return y;
  }
  // No such row; the caller's check that the top is above 0 stops the test before the value is
  // used.
  return -1;
}

// `row` itself is not scanned, and a row of 0 or less finds nothing. It must not exceed the image
// height.
bool darkAbove(const QImage& page, int row) {
  for (int y = 0; y < row; ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 128) return true;
  return false;
}

TEST_F(PdfFixture, TwoChromatogramPagesHeaderAboveTheChart) {
  auto one = std::make_shared<TracedWindow>();
  auto three = std::make_shared<TracedWindow>();
  one->trace = three->trace = gaussians();
  gui.ChannelData(1, one);
  gui.ChannelData(3, three);
  // Sets up and ends the document itself, so the file can be read right after the call.
  frame->PrintChromatograms();
  EXPECT_FALSE(surface->Failed());
  EXPECT_TRUE(messages.shown.empty());
  ASSERT_EQ(pdfPages(pdf), 2);
  const std::string text = pdfText(pdf);
  const auto first = text.find("Channel 1,");
  // pdftotext closes each page with a form feed, so the first one marks the end of page 1. Were
  // there none, npos would make the check on `second` fail.
  const auto feed = text.find('\f');
  const auto second = text.find("Channel 3,");
  ASSERT_NE(first, std::string::npos) << text;
  ASSERT_NE(second, std::string::npos) << text;
  EXPECT_LT(first, feed);
  EXPECT_GT(second, feed);

  // The pages as PNG, kept; on each the header's text lies above the chart's frame.
  const QString artefacts = QString::fromUtf8(TEST_ARTEFACTS) + "/workbench";
  ASSERT_TRUE(QDir().mkpath(artefacts));
  const QString prefix = artefacts + "/chromatogram-pages";
  // At 50 dots per inch an A4 page is about 585 pixels high, close to 2 pixels per millimetre.
  printtest::runTool("pdftoppm", {"-png", "-r", "50", QString::fromStdString(pdf), prefix});
  for (int page = 1; page <= 2; ++page) {
    SCOPED_TRACE(page);
    // pdftoppm appends the page number to the prefix, with a single digit for a document this
    // short.
    const QImage image(prefix + "-" + QString::number(page) + ".png");
    ASSERT_FALSE(image.isNull());
    const int top = chartTop(image);
    const double mm = image.height() / 297.0;
    ASSERT_GT(top, 0);
    // The chart starts 5 mm below the header; the tolerance of 1.5 mm is about 3 pixels here.
    EXPECT_NEAR(top / mm, frame->HeaderBottom() + 5, 1.5);
    // Stops two rows short of the edge, so that its own blurred pixels can't pass for header text.
    EXPECT_TRUE(darkAbove(image, top - 2));
  }
}

TEST_F(PdfFixture, NoWindowWritesNoFileAndWarnsOnce) {
  // Two installed channels without a window must still give one message in total, not one per
  // channel.
  root->DConfig()->Channel(1)->ChanInstalled(true);
  root->DConfig()->Channel(2)->ChanInstalled(true);
  frame->PrintChromatograms();
  EXPECT_EQ(messages.shown.size(), 1u);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
}

// A PDF file in a folder that does not exist: the document fails and nothing is drawn; the next
// document on a good file prints.
TEST_F(PdfFixture, UnwritableFileFailsTheDocumentOnly) {
  const std::string good = pdf;
  pdf = tmp.dir() + "/missing/printout.pdf";
  ASSERT_TRUE(frame->SetupPrinter(kPortrait));
  frame->PrintTextAt(10, 10, "lost", true, true);
  surface->EndDoc();
  EXPECT_TRUE(surface->Failed());
  // Neither the surface nor the set-up is renewed: the callback reads `pdf` again for the next
  // document, and the failure of the last one must not stick.
  pdf = good;
  frame->PrintTextAt(10, 10, "kept", true, true);
  surface->EndDoc();
  EXPECT_FALSE(surface->Failed());
  EXPECT_NE(pdfText(pdf).find("kept"), std::string::npos);
}

}  // namespace
