// The report windows on the offscreen platform: the grids bound to their reports, the right press,
// the clipboard, the Shift-click's enlarged value, the hide boxes, the layout and the splitter; and
// each report rendered onto a PDF printer, read back with pdftotext and pdftoppm.
#include "ReportEditors.h"

#include "AppReportFixtures.h"
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "EnergyMethods.h"
#include "ReportFixtures.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

// The sanitizer's runtime finds this function by its plain name, hence the C linkage.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

using workbench::results::ApplicationReportEditor;
using workbench::results::IntegrationReportEditor;

namespace {

// The point is in the coordinates of the viewport, so the mouse events have to be sent there and
// not to the view. Row 0 is the first data row, because the model gives the headings through its
// header.
QPoint cellCentre(QTableView& view, int row, int column) {
  return view.visualRect(view.model()->index(row, column)).center();
}

// A research run with peaks in channels 1 and 3, baselines and peak windows.
workbench::results::ReportSources ResearchFixture() {
  // Channel 1 gets three peaks, the first two with a baseline, and channel 3 gets two. In the
  // model these are rows 0 to 2 and 4 to 5, with a blank row between.
  auto s = reporttest::FreshSources();
  reporttest::Peaks(s, 1, 3, 2);
  reporttest::Peaks(s, 3, 2, 2);
  reporttest::Windows(s, 1, 2);
  reporttest::Windows(s, 2, 1);
  return s;
}

class ReportWindows : public ::testing::Test {
 protected:
  // Qt needs its application object before the first widget. The fixtures hold no widgets as
  // members; the tests create their windows after this has run.
  void SetUp() override { frametest::offscreenQtApp(); }
};

TEST_F(ReportWindows, IntegrationReportShowsItsGridAndCopiesIt) {
  IntegrationReportEditor window(ResearchFixture(), true);
  QTableView& grid = *window.Grid();
  // The tester is attached before the fill, so it also follows the model's changes during
  // SetSampleResults. In fatal mode a broken model ends the program at once.
  QAbstractItemModelTester tester(grid.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  EXPECT_EQ(grid.model()->rowCount(), 1);  // loaded: the heading and the empty row, not filled
  window.SetSampleResults();
  const workbench::results::ReportGrid& g = window.Report().Grid();
  // The report's grid counts its heading as row 0, while the table shows it in the header, so the
  // model has one row less.
  ASSERT_EQ(grid.model()->rowCount(), g.Rows() - 1);
  ASSERT_EQ(grid.model()->columnCount(), 33);
  EXPECT_EQ(grid.model()->headerData(22, Qt::Horizontal).toString(), "BL Start [s]");
  EXPECT_EQ(grid.model()->data(grid.model()->index(0, 3)).toString(), "C1P1");
  EXPECT_EQ(grid.model()->data(grid.model()->index(5, 1)).toString(), "3");
  EXPECT_EQ(grid.columnWidth(3), workbench::results::TwipsToPixels(grid, 2800));

  int presses = 0;
  window.onRightPress = [&presses] { ++presses; };
  window.Widget()->show();
  QTest::mousePress(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 3));
  QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cellCentre(grid, 0, 3));
  EXPECT_EQ(presses, 0);
  QTest::mousePress(grid.viewport(), Qt::RightButton, {}, cellCentre(grid, 1, 3));
  EXPECT_EQ(presses, 1);

  // Scrolled sideways to the end, the row number, channel, peak number and name stay in view.
  window.Widget()->resize(400, 300);
  // The resize has to be worked through first, or the scroll bar would still have the range of the
  // larger window.
  QApplication::processEvents();
  grid.horizontalScrollBar()->setValue(grid.horizontalScrollBar()->maximum());
  ASSERT_GT(grid.horizontalScrollBar()->maximum(), 0);
  // The fixed columns are a second table laid over the left edge of the grid, found by its object
  // name.
  auto* fixed = grid.findChild<QTableView*>("MSFlexGrid1Fixed");
  ASSERT_NE(fixed, nullptr);
  EXPECT_TRUE(fixed->isVisible());
  EXPECT_EQ(fixed->x(), grid.frameWidth());
  int width = 0;
  // The overlay is exactly as wide as the four fixed columns together, so it hides nothing of the
  // scrolled part.
  for (int c = 0; c < 4; ++c) width += grid.columnWidth(c);
  EXPECT_EQ(fixed->width(), width);
  EXPECT_TRUE(fixed->isColumnHidden(4));
  EXPECT_FALSE(fixed->isColumnHidden(3));
  // Going from the cell to its centre and back to an index shows that the name is really displayed
  // there after the scroll.
  const QModelIndex name = fixed->indexAt(fixed->visualRect(fixed->model()->index(0, 3)).center());
  EXPECT_EQ(name.data().toString(), "C1P1");
  // The overlay covers these cells and receives the mouse in place of the grid, so its presses
  // must reach the same handler.
  QTest::mousePress(fixed->viewport(), Qt::RightButton, {}, QPoint(5, 5));
  EXPECT_EQ(presses, 2);

  window.CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), window.Report().CopyText());
}

// Gives each test settings in memory, a filler that counts its calls, and an ISO sample. The
// windows made in the tests hold references to these members and are destroyed first, as locals of
// the test body.
class AppWindow : public ReportWindows {
 protected:
  frametest::MapSettings settings;
  reporttest::IsoFixtureFiller filler;
  workbench::results::ReportSources sources = reporttest::FreshSources();
  void SetUp() override {
    // The base goes first, as it creates the application.
    ReportWindows::SetUp();
    reporttest::IsoSample(sources);
  }
};

TEST_F(AppWindow, ShiftClickShowsTheValueEnlargedUntilClicked) {
  ApplicationReportEditor window(settings, sources, &filler);
  QWidget& w = *window.Widget();
  w.show();
  QTableView& sample = *window.SampleGrid();
  auto* value = w.findChild<QLabel*>("lblSampleVal");
  auto* desc = w.findChild<QLabel*>("lblSampleDesc");
  ASSERT_TRUE(value && desc);
  EXPECT_EQ(value->font().pointSize(), 96);
  EXPECT_TRUE(value->font().bold());
  EXPECT_EQ(value->palette().color(QPalette::WindowText), QColor(0, 0, 255));

  // A unit column, and Shift with Control, show nothing.
  QTest::mouseClick(sample.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(sample, 1, 4));
  // The cell is the one that shows its value below with Shift alone, so it is the added Control
  // that must stop it.
  QTest::mouseClick(sample.viewport(), Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier,
                    cellCentre(sample, 1, 6));
  EXPECT_FALSE(value->isVisible());
  EXPECT_TRUE(sample.isVisible());

  // The label replaces the grid for as long as it shows: the grid is hidden and the label takes
  // over its rectangle. The description comes from the row's own text.
  QTest::mouseClick(sample.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(sample, 1, 6));
  EXPECT_TRUE(value->isVisible());
  EXPECT_TRUE(desc->isVisible());
  EXPECT_FALSE(sample.isVisible());
  EXPECT_EQ(value->text(), "50.200");
  EXPECT_EQ(desc->text(), "Wobbe Index");
  EXPECT_EQ(value->geometry(), sample.geometry());

  // A refill while it shows puts the cell's new text into it.
  sources.energy->Wobbe_dry(51.25);
  // The window reads the energy object that the test just changed, so the refill sees 51.25 and
  // shows it with three decimals. The label has to follow its cell, or it would keep the old value
  // over a hidden grid.
  window.SetSampleResults();
  EXPECT_EQ(value->text(), "51.250");

  // A plain click on the label itself is the way back, since the grid is hidden and can't take it.
  QTest::mouseClick(value, Qt::LeftButton);
  EXPECT_FALSE(value->isVisible());
  EXPECT_FALSE(desc->isVisible());
  EXPECT_TRUE(sample.isVisible());

  // On the peak table: dark green, described by the peak name.
  QTableView& peaks = *window.PeakGrid();
  // Each table has its own pair of labels. The one over the peak table takes the value of the
  // clicked cell and the name from the same row.
  QTest::mouseClick(peaks.viewport(), Qt::LeftButton, Qt::ShiftModifier, cellCentre(peaks, 0, 3));
  auto* peakValue = w.findChild<QLabel*>("lblPeaksVal");
  ASSERT_TRUE(peakValue);
  EXPECT_TRUE(peakValue->isVisible());
  EXPECT_EQ(peakValue->text(), "90.0000");
  EXPECT_EQ(w.findChild<QLabel*>("lblPeaksDesc")->text(), "Methane");
  EXPECT_EQ(peakValue->palette().color(QPalette::WindowText), QColor(0, 64, 0));
}

TEST_F(AppWindow, HideBoxesFromTheSettingsAndOnClick) {
  // Has to be set before the window is made, because the boxes take their state from the settings
  // at construction.
  settings.values["HideNonApplPks"] = "1";
  ApplicationReportEditor window(settings, sources, &filler);
  QWidget& w = *window.Widget();
  // The boxes are visible only if the window is high enough; at a height of 5000 twips they are
  // hidden and could not be clicked.
  w.resize(workbench::results::TwipsToPixels(w, 8820), workbench::results::TwipsToPixels(w, 7350));
  w.show();
  auto* nonAppl = w.findChild<QCheckBox*>("chkHideNonAppPks");
  auto* ignored = w.findChild<QCheckBox*>("chkHideIgnoredAppPks");
  ASSERT_TRUE(nonAppl && ignored);
  EXPECT_TRUE(nonAppl->isChecked());
  EXPECT_FALSE(ignored->isChecked());
  ASSERT_TRUE(ignored->isVisible());
  // The window has already filled its report while it was built, so only the difference counts.
  const int fills = filler.fills;
  QTest::mouseClick(ignored, Qt::LeftButton);
  // Exactly one write: setting the boxes from the settings on opening must not write anything
  // back.
  EXPECT_EQ(settings.writes, std::vector<std::string>{"HideIgnoredApplPks=1"});
  EXPECT_TRUE(window.Report().HideIgnoredApplPks());
  // Hiding peaks changes the rows, so the click has to fill the report again, and only once.
  EXPECT_EQ(filler.fills, fills + 1);
}

TEST_F(AppWindow, LayoutAndSplitter) {
  ApplicationReportEditor window(settings, sources, &filler);
  QWidget& w = *window.Widget();
  auto px = [&w](double twips) { return workbench::results::TwipsToPixels(w, twips); };
  // Positions are given in twips and compared in pixels, with one pixel allowed for the rounding.
  w.resize(px(8820), px(7350));
  w.show();
  QTableView& sample = *window.SampleGrid();
  QTableView& peaks = *window.PeakGrid();
  EXPECT_NEAR(sample.height(), px(6000), 1);
  EXPECT_TRUE(w.findChild<QCheckBox*>("chkHideNonAppPks")->isVisible());
  EXPECT_NEAR(w.findChild<QCheckBox*>("chkHideNonAppPks")->y(), px(5400), 1);
  EXPECT_NEAR(peaks.y(), px(6135), 1);

  // A lower window takes the height away from the sample grid, from 6000 down to 2185 twips, and
  // the boxes disappear.
  w.resize(px(8820), px(5000));
  EXPECT_NEAR(sample.height(), px(2185), 1);
  EXPECT_FALSE(w.findChild<QCheckBox*>("chkHideNonAppPks")->isVisible());

  // Dropped on the peak table 30 pixels down: the requested height is its top plus that.
  const double peakTop = workbench::results::PixelsToTwips(w, peaks.y());
  // The drop point is given in screen coordinates. The top of the peak table is read beforehand
  // because the drop itself moves the table.
  window.DropSplitter(peaks.mapToGlobal(QPoint(40, 30)));
  EXPECT_NEAR(window.RequestedHeight(), peakTop + workbench::results::PixelsToTwips(w, 30), 1);
  EXPECT_NEAR(sample.height(), px(window.RequestedHeight()), 1);
  // Dropped on the sample grid, then outside both grids.
  window.DropSplitter(sample.mapToGlobal(QPoint(40, 20)));
  EXPECT_NEAR(window.RequestedHeight(), workbench::results::PixelsToTwips(w, 20), 1);
  const double kept = window.RequestedHeight();
  // A drop outside both grids has no height to offer and must leave the requested one alone.
  window.DropSplitter(w.mapToGlobal(QPoint(w.width() + 50, w.height() + 50)));
  EXPECT_EQ(window.RequestedHeight(), kept);

  int presses = 0;
  window.onRightPress = [&presses] { ++presses; };
  QTest::mousePress(sample.viewport(), Qt::RightButton, {}, cellCentre(sample, 0, 0));
  QTest::mousePress(peaks.viewport(), Qt::RightButton, {}, cellCentre(peaks, 0, 0));
  // Both grids report to the one handler, so a press on each makes two.
  EXPECT_EQ(presses, 2);
  window.CopyToClipboard();
  EXPECT_EQ(QApplication::clipboard()->text().toStdString(), window.Report().CopyText());
}

// Every cell of a grid whole in its column, in the font it is drawn with.
void expectCellsWhole(const QTableView& view) {
  // Each text is measured with the font its cell asks for through the model, or with the view's
  // font if it names none. Bold cells are wider, so measuring all of them with the view's font
  // would pass columns that cut them. The 6 pixels leave room for the margins beside the text.
  const QAbstractItemModel& model = *view.model();
  for (int c = 0; c < model.columnCount(); ++c) {
    if (view.isColumnHidden(c)) continue;
    for (int r = 0; r < model.rowCount(); ++r) {
      const QModelIndex index = model.index(r, c);
      const QVariant font = index.data(Qt::FontRole);
      const QFontMetrics metrics(font.isValid() ? font.value<QFont>() : view.font());
      const QString text = index.data().toString();
      EXPECT_LE(metrics.horizontalAdvance(text) + 6, view.columnWidth(c))
          << view.objectName().toStdString() << " " << text.toStdString();
    }
  }
}

// Opened at its own size, the window shows the sample grid whole, several rows of the peak table and
// every label and value uncut (the test runs again at 144 dpi).
TEST_F(AppWindow, SizesScaleWithTheScreen) {
  // The real fill of an ISO 6976 analysis: four peaks, every energy row.
  apptest::Session s;
  // Session, sections and fill are declared before the window that uses them, so they are still
  // alive when it is destroyed.
  apptest::LaterFixture(s, workbench::results::energy::kIso1995, apptest::kUnitsIn);
  workbench::results::AppReportLater later;
  workbench::results::ApplicationReportFill fill(s.names, &later);
  std::vector<std::string> errors;
  ApplicationReportEditor window(settings, s.sources, &fill, [&errors](const std::string& e) { errors.push_back(e); });
  // Checked before the sizes, since a fill that ended early would leave fewer rows and fit too
  // easily.
  ASSERT_EQ(errors, std::vector<std::string>{});
  ASSERT_GT(window.Report().SampleGrid().Rows(), 15);
  QWidget& w = *window.Widget();
  // When the variable is set, the screen must really have that resolution; otherwise the second
  // run would only repeat the first.
  const QByteArray forced = qgetenv("QT_FONT_DPI");
  if (!forced.isEmpty()) {
    ASSERT_EQ(forced.toInt(), w.logicalDpiX());
  }
  w.show();
  // The scroll bars get their ranges when the layout is worked through; a maximum of 0 below means
  // that the whole content fits.
  QCoreApplication::processEvents();
  QTableView& sample = *window.SampleGrid();
  QTableView& peaks = *window.PeakGrid();
  expectCellsWhole(sample);
  expectCellsWhole(peaks);
  EXPECT_EQ(sample.horizontalScrollBar()->maximum(), 0);
  EXPECT_EQ(sample.verticalScrollBar()->maximum(), 0);
  const int rows = peaks.model()->rowCount();
  ASSERT_GE(rows, 4);
  // The header does not count, as the viewport's height covers the rows alone.
  EXPECT_GE(peaks.viewport()->height(), rows * peaks.rowHeight(0));
  EXPECT_EQ(peaks.horizontalScrollBar()->maximum(), 0);

  // The two heating values, real and ideal, read apart.
  QStringList heating;
  // The search takes the beginning of the text only, so it finds both labels whatever follows the
  // bracket.
  for (int r = 0; r < sample.model()->rowCount(); ++r)
    for (int c = 0; c < sample.model()->columnCount(); ++c)
      if (const QString text = sample.model()->index(r, c).data().toString(); text.startsWith("Superior Heating Value (Volum"))
        heating << text;
  EXPECT_EQ(heating.size(), 2);
  // removeDuplicates returns how many entries it took out, so 0 means that the two labels differ.
  EXPECT_EQ(heating.removeDuplicates(), 0);
}

// ---- PDF ----

// The grid at the size of its whole content.
void sizeToContent(QTableView& view) {
  // Hidden columns take no width, and the frame counts on both sides.
  int width = 2 * view.frameWidth();
  for (int c = 0; c < view.model()->columnCount(); ++c)
    if (!view.isColumnHidden(c)) width += view.columnWidth(c);
  int height = 2 * view.frameWidth() + (view.horizontalHeader()->isVisible() ? view.horizontalHeader()->height() : 0);
  for (int r = 0; r < view.model()->rowCount(); ++r) height += view.rowHeight(r);
  // A scroll bar would take its space from the content and appear in the printout.
  view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  view.resize(width, height);
}

// The views stacked on one landscape page, scaled to its width.
QString printToPdf(const std::vector<QTableView*>& views, const QString& name) {
  // The folder is set by the build; the PDF and its picture stay there after the run.
  const QString dir = QString::fromUtf8(TEST_ARTEFACTS) + "/workbench";
  QDir().mkpath(dir);
  const QString path = dir + "/" + name + ".pdf";
  // Each grid shown on its own at the size of its whole content, with the window's model and looks.
  std::vector<std::unique_ptr<QTableView>> copies;
  int width = 0, height = 0;
  for (QTableView* source : views) {
    auto copy = std::make_unique<QTableView>();
    // The copy shares the model and does not own it, so the window has to live until the page is
    // painted. The model is set first because the columns exist only from then on.
    copy->setModel(source->model());
    copy->setFont(source->font());
    copy->horizontalHeader()->setFont(source->horizontalHeader()->font());
    // The window may never have been shown, and then isVisible is false for all its children.
    // isVisibleTo tells whether the header would show together with its table.
    copy->horizontalHeader()->setVisible(source->horizontalHeader()->isVisibleTo(source));
    copy->verticalHeader()->hide();
    copy->verticalHeader()->setDefaultSectionSize(source->verticalHeader()->defaultSectionSize());
    copy->setShowGrid(source->showGrid());
    for (int c = 0; c < source->model()->columnCount(); ++c) {
      copy->setColumnWidth(c, source->columnWidth(c));
      copy->setColumnHidden(c, source->isColumnHidden(c));
    }
    sizeToContent(*copy);
    copy->show();
    // The page is as wide as the widest grid and as high as all of them, with 10 pixels after
    // each. The painting below moves down by the same step.
    width = std::max(width, copy->width());
    height += copy->height() + 10;
    copies.push_back(std::move(copy));
  }
  QApplication::processEvents();
  // One page the size of the grids, at screen resolution: nothing is scaled.
  QPrinter printer(QPrinter::ScreenResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(path);
  const double dpi = printer.resolution();
  // A point is 1/72 inch: at 96 dots per inch, 960 pixels give 720 points. Page size and margins
  // are set before the painter starts on the page.
  printer.setPageSize(QPageSize(QSizeF(width * 72.0 / dpi, height * 72.0 / dpi), QPageSize::Point));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter painter(&printer);
  int top = 0;
  for (auto& copy : copies) {
    // Through a picture: a widget rendered straight onto a printer becomes one bitmap, without text.
    QPicture picture;
    QPainter recorder(&picture);
    copy->render(&recorder, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    // The recording has to be closed before the picture is played back.
    recorder.end();
    painter.drawPicture(QPoint(0, top), picture);
    top += copy->height() + 10;
  }
  // Ending the painter completes the PDF, which the calling test reads right after.
  painter.end();
  return path;
}

// Returns the program's output. A program that is not installed, takes over 30 seconds or ends
// with an error gives a text starting with FAILED, which then appears in the message of the check
// that misses its words.
std::string run(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return "FAILED " + p.readAllStandardError().toStdString();
  return p.readAllStandardOutput().toStdString();
}

// The page as PNG beside the PDF, with the share of pixels that are not white.
double pagePicture(const QString& pdf) {
  QString png = pdf;
  // Takes off ".pdf", because pdftoppm appends ".png" to the name it is given.
  png.chop(4);
  const std::string out = run("pdftoppm", {"-png", "-r", "50", "-singlefile", pdf, png});
  // The share can't be negative, so -1 fails any of the callers' limits without a separate check.
  if (out.rfind("FAILED", 0) == 0) return -1;
  const QImage image(png + ".png");
  if (image.isNull()) return -1;
  long inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) != qRgb(255, 255, 255)) ++inked;
  // The share lies between 0 and 1. The callers ask for at least 0.2 or 0.5 percent, enough to
  // tell a drawn page from a blank one.
  return double(inked) / (double(image.width()) * image.height());
}

TEST_F(ReportWindows, IntegrationReportOfAResearchRunPrintsToPdf) {
  IntegrationReportEditor window(ResearchFixture(), true);
  window.SetSampleResults();
  const QString pdf = printToPdf({window.Grid()}, "integration-report");
  // The "-" sends the text to standard output, and "-layout" keeps the columns side by side.
  const std::string text = run("pdftotext", {"-layout", pdf, "-"});
  EXPECT_NE(text.find("BL Start [s]"), std::string::npos) << text;
  EXPECT_NE(text.find("PkWindRight"), std::string::npos) << text;
  EXPECT_NE(text.find("C3P2"), std::string::npos) << text;  // the last peak row is in
  EXPECT_GT(pagePicture(pdf), 0.005);
}

TEST_F(AppWindow, ApplicationReportOfAnIsoSamplePrintsToPdf) {
  ApplicationReportEditor window(settings, sources, &filler);
  // No fill is asked for here: this window fills itself when it is made, unlike the integration
  // report, which waits for SetSampleResults.
  const QString pdf = printToPdf({window.SampleGrid(), window.PeakGrid()}, "application-report");
  const std::string text = run("pdftotext", {"-layout", pdf, "-"});
  for (const char* heading : {"SAMPLE", "ENERGY", "CONDITIONS", "ISO 6976-2016", "Methane"})
    EXPECT_NE(text.find(heading), std::string::npos) << heading << "\n" << text;
  EXPECT_GT(pagePicture(pdf), 0.002);
}

// The stream report of a GPA 2172 stream with two peaks.
TEST_F(ReportWindows, StreamReportOfAGpaStreamPrintsToPdf) {
  apptest::Session s;
  // The method has to be chosen before the window is made; the page must then name GPA 2172.
  s.app().EM()->MethodMode(2);
  s.sources.energy->StreamCalorieUnit(90);
  s.sample().SpecificStream(3);
  s.sample().StreamTotalESTD(99.876543);
  // The peaks of the sample count from 0, unlike those of a channel, which count from 1.
  s.sample().Peak(0)->PeakName("Methane");
  s.sample().Peak(1)->PeakName("Ethane");
  s.sample().TotalPeaks(2);
  workbench::results::StreamReportEditor window(s.sources, s.names);
  const QString pdf = printToPdf({window.SampleGrid(), window.PeakGrid()}, "stream-report");
  const std::string text = run("pdftotext", {"-layout", pdf, "-"});
  for (const char* word : {"SAMPLE", "ENERGY", "CONDITIONS", "Actual", "GPA 2172", "Ethane"})
    EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;
  EXPECT_GT(pagePicture(pdf), 0.002);
}

// The filled report of a calibration over three levels, with the later sections' stand-in.
TEST_F(ReportWindows, ApplicationReportOfACalibrationPrintsToPdf) {
  apptest::Session s;
  apptest::MultiLevelCalibrationFixture(s);
  frametest::MapSettings settings;
  apptest::LaterSections later;
  // The fill keeps a pointer to the later sections, so they are declared before it.
  workbench::results::ApplicationReportFill fill(s.names, &later);
  std::vector<std::string> errors;
  ApplicationReportEditor window(settings, s.sources, &fill, [&errors](const std::string& e) { errors.push_back(e); });
  ASSERT_EQ(errors, std::vector<std::string>{});
  // A report of the first few rows alone would still print; the count makes sure that the sections
  // were filled.
  ASSERT_GT(window.Report().SampleGrid().Rows(), 15);
  const QString pdf = printToPdf({window.SampleGrid(), window.PeakGrid()}, "application-report-calibration");
  const std::string text = run("pdftotext", {"-layout", pdf, "-"});
  for (const char* seen : {"Calibration status", "R.F.(lin.coef.)", "Totals Group 2"})
    EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
  EXPECT_GT(pagePicture(pdf), 0.002);
}

// The filled report with all its sections, one per energy family: GPA 2172 and ISO 6976-2016.
TEST_F(ReportWindows, ApplicationReportOfEachEnergyFamilyPrintsToPdf) {
  // The method number, the name of the PDF and the words its page must contain. Each case has its
  // own file name, so neither printout overwrites the other.
  struct Case {
    std::uint8_t method;
    const char* name;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {2, "application-report-gpa-2172", {"GPA 2172", "Base temperarure", "GPM Total,Real", "SITE INFO"}},
      {7, "application-report-iso-6976-2016", {"ISO 6976-2016", "Wobbe Index (Ideal)", "Combustion T", "ENVIRONMENT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new session for each method, so that no energy values remain from the case before.
    apptest::Session s;
    apptest::LaterFixture(s, c.method, apptest::kUnitsIn);
    frametest::MapSettings settings;
    workbench::results::AppReportLater later;
    workbench::results::ApplicationReportFill fill(s.names, &later);
    std::vector<std::string> errors;
  ApplicationReportEditor window(settings, s.sources, &fill, [&errors](const std::string& e) { errors.push_back(e); });
  ASSERT_EQ(errors, std::vector<std::string>{});
  ASSERT_GT(window.Report().SampleGrid().Rows(), 15);
    const QString pdf = printToPdf({window.SampleGrid(), window.PeakGrid()}, c.name);
    const std::string text = run("pdftotext", {"-layout", pdf, "-"});
    for (const std::string& seen : c.seen) EXPECT_NE(text.find(seen), std::string::npos) << seen << "\n" << text;
    EXPECT_GT(pagePicture(pdf), 0.002);
  }
}

TEST_F(ReportWindows, ApplicationCalculationsOffHideThePeakTableAndItsSplitterUntilOnAgain) {
  apptest::Session s;
  apptest::AnalysisFixture(s);
  // Turned off before the window is made, so its first fill already has to hide the peak table.
  s.applicationOff(true);
  frametest::MapSettings settings;
  workbench::results::ApplicationReportFill fill(s.names);
  ApplicationReportEditor window(settings, s.sources, &fill);
  QWidget& w = *window.Widget();
  // Needed for both directions: in a window that is not shown, every child counts as invisible.
  w.show();
  QWidget* split = w.findChild<QWidget*>("picSplit");
  ASSERT_TRUE(split);
  EXPECT_FALSE(window.PeakGrid()->isVisible());
  EXPECT_FALSE(split->isVisible());
  EXPECT_TRUE(window.SampleGrid()->isVisible());
  s.applicationOff(false);
  // Changing the switch does nothing by itself; the refill is what brings the table and its
  // splitter back.
  window.SetSampleResults();
  EXPECT_TRUE(window.PeakGrid()->isVisible());
  EXPECT_TRUE(split->isVisible());
}

}  // namespace
