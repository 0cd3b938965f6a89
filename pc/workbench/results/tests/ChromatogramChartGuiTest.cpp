// The chromatogram window's chart offscreen: roles, the decimated trace, the mouse, the readout, the
// clipboard and the printed page.
#include "ChromatogramChart.h"
#include "ChromatogramFakes.h"
#include "ChromatogramFixture.h"
#include "ChromatogramEditor.h"
#include "OffscreenQtApp.h"

#include <QClipboard>
#include <QGraphicsTextItem>
#include <QLineSeries>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QScatterSeries>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <memory>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

using namespace workbench::results;

namespace {

// One loaded window with its chart, 1200 × 500 on screen, holding the three-peak fixture.
struct ChartWindow {
  explicit ChartWindow(CAppStatusGUI& gui, chromtest::FakeLink& link, std::int32_t channel = 1)
      : window({gui, link, {}}), chart(window.View()) {
    window.SetSurface(&chart);
    window.Load();
    window.SetChannel(channel);
    chart.resize(1200, 500);
    chart.show();
    chromtest::BulkLoad(window, chromtest::ThreeGaussians());
    QCoreApplication::processEvents();
    chart.RedrawNow();
  }
  QRectF plot() const { return chart.chart()->plotArea(); }
  // The widget pixel of a time and value on the axes as drawn.
  QPoint at(double seconds, double mv) const {
    return chart.mapFromScene(chart.chart()->mapToScene(chart.chart()->mapToPosition(QPointF(seconds, mv), chart.Trace())))
        ;
  }
  ChromatogramEditor window;
  ChromatogramChart chart;
};

struct ChartTest : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  CAppStatusGUI gui;
  chromtest::FakeLink link;
};

}  // namespace

TEST_F(ChartTest, NineSeriesAndFourToolsInTheirRoles) {
  ChartWindow w(gui, link);
  for (int n = 0; n <= 8; ++n) EXPECT_TRUE(w.chart.IsSeriesValid(n, false)) << n;
  EXPECT_FALSE(w.chart.IsSeriesValid(9, true));
  EXPECT_FALSE(w.chart.IsSeriesValid(-1, true));
  for (int n = 0; n <= 3; ++n) EXPECT_TRUE(w.chart.IsToolValid(n, false)) << n;
  EXPECT_FALSE(w.chart.IsToolValid(4, true));
  EXPECT_EQ(QAbstractSeries::SeriesTypeLine, w.chart.Series(2)->type());
  EXPECT_EQ(QAbstractSeries::SeriesTypeScatter, w.chart.Series(3)->type());
  EXPECT_EQ(QAbstractSeries::SeriesTypeScatter, w.chart.Series(8)->type());
  const QPen trace = w.chart.Trace()->pen();
  EXPECT_EQ(QColor(Qt::black), trace.color());
  EXPECT_EQ(1, trace.width());
  EXPECT_EQ(QChart::NoAnimation, w.chart.chart()->animationOptions());
  EXPECT_FALSE(w.chart.Trace()->useOpenGL());
  // Markers without a shape of their own are pictures.
  EXPECT_FALSE(static_cast<QScatterSeries*>(w.chart.Series(4))->lightMarker().isNull());
  EXPECT_FALSE(static_cast<QScatterSeries*>(w.chart.Series(7))->lightMarker().isNull());
  w.chart.ClearResults();
  EXPECT_TRUE(w.chart.IsToolValid(2, false));
}

TEST_F(ChartTest, TheTraceIsTheVisibleRangeDecimatedPerPixelColumn) {
  ChartWindow w(gui, link);
  const int columns = static_cast<int>(w.plot().width());
  ASSERT_GT(columns, 500);
  const QList<QPointF> points = w.chart.Trace()->points();
  EXPECT_LE(points.size(), 2 * columns + 2);
  EXPECT_GE(points.size(), columns);
  EXPECT_DOUBLE_EQ(10.2, std::max_element(points.begin(), points.end(), [](auto a, auto b) { return a.y() < b.y(); })->y());
  EXPECT_EQ(6000, w.window.GetChromTotalPoints());  // the store keeps every point
  EXPECT_DOUBLE_EQ(0, w.chart.TimeAxis()->min());
  EXPECT_DOUBLE_EQ(60, w.chart.TimeAxis()->max());
  EXPECT_EQ("Seconds", w.chart.TimeAxis()->titleText());
  EXPECT_DOUBLE_EQ(w.window.View().MilliVoltAxis().min, w.chart.MilliVoltAxis()->min());
  EXPECT_DOUBLE_EQ(w.window.View().MilliVoltAxis().max, w.chart.MilliVoltAxis()->max());
  EXPECT_EQ("mV", w.chart.MilliVoltTitle()->text());
  EXPECT_EQ(0, w.chart.MilliVoltTitle()->rotation());  // written horizontally
  EXPECT_DOUBLE_EQ(w.window.View().TimeLabelStep(), w.chart.TimeAxis()->tickInterval());
  // Zoomed to 2 s, every point in view is drawn.
  w.window.View().Zoomed({29, 31}, {0, 11});
  w.chart.RedrawNow();
  EXPECT_EQ(201, w.chart.Trace()->points().size());  // points 2900 to 3100
}

TEST_F(ChartTest, MouseReadoutZoomRectangleAndMenu) {
  ChartWindow w(gui, link);
  int menus = 0;
  w.chart.onContextMenu = [&menus] { ++menus; };
  EXPECT_FALSE(w.chart.Readout()->isVisible());
  const QPoint p = w.at(12.34, 2);
  QTest::mouseMove(w.chart.viewport(), p);
  ASSERT_TRUE(w.chart.Readout()->isVisible());
  const std::string text = w.window.View().ReadoutTextNow();
  EXPECT_EQ(0u, text.find("12.3")) << text;
  EXPECT_NE(std::string::npos, text.find("s, ")) << text;
  EXPECT_NEAR(w.plot().left() + 1, w.chart.Readout()->pos().x(), 1e-9);
  EXPECT_NEAR(w.plot().top() + 1, w.chart.Readout()->pos().y(), 1e-9);

  // A right click where the button went down pops the menu; a moved release does not.
  QTest::mousePress(w.chart.viewport(), Qt::RightButton, {}, w.at(30, 5));
  QTest::mouseRelease(w.chart.viewport(), Qt::RightButton, {}, w.at(30, 5));
  EXPECT_EQ(1, menus);
  QTest::mousePress(w.chart.viewport(), Qt::RightButton, {}, w.at(20, 5));
  QTest::mouseRelease(w.chart.viewport(), Qt::RightButton, {}, w.at(25, 5));
  EXPECT_EQ(1, menus);
  EXPECT_EQ(kStoredView, w.window.View().ViewType());  // that was a scroll

  // A left drag down and to the right zooms to its rectangle; to the left it undoes the zoom.
  w.window.View().UndoZoom();
  w.chart.RedrawNow();
  QTest::mousePress(w.chart.viewport(), Qt::LeftButton, {}, w.at(20, 8));
  QTest::mouseMove(w.chart.viewport(), w.at(30, 4));
  QTest::mouseRelease(w.chart.viewport(), Qt::LeftButton, {}, w.at(40, 2));
  w.chart.RedrawNow();
  EXPECT_EQ(kStoredView, w.window.View().ViewType());
  EXPECT_NEAR(20, w.chart.TimeAxis()->min(), 0.1);
  EXPECT_NEAR(40, w.chart.TimeAxis()->max(), 0.1);
  EXPECT_NEAR(2, w.chart.MilliVoltAxis()->min(), 0.05);
  EXPECT_NEAR(8, w.chart.MilliVoltAxis()->max(), 0.05);
  QTest::mousePress(w.chart.viewport(), Qt::LeftButton, {}, w.at(35, 5));
  QTest::mouseRelease(w.chart.viewport(), Qt::LeftButton, {}, w.at(25, 5));
  w.chart.RedrawNow();
  EXPECT_EQ(kGrowing, w.window.View().ViewType());
  EXPECT_DOUBLE_EQ(60, w.chart.TimeAxis()->max());
}

TEST_F(ChartTest, ZoomTenAtAPeakTopShowsATenthOfTheSpan) {
  ChartWindow w(gui, link);
  const double before = w.chart.MilliVoltAxis()->max() - w.chart.MilliVoltAxis()->min();
  QTest::mousePress(w.chart.viewport(), Qt::RightButton, {}, w.at(30, 9));
  QTest::mouseRelease(w.chart.viewport(), Qt::RightButton, {}, w.at(30, 9));
  w.window.InstantZoom(workbench::ZoomFactor(std::int16_t{10}));
  w.chart.RedrawNow();
  EXPECT_NEAR(before / 10, w.chart.MilliVoltAxis()->max() - w.chart.MilliVoltAxis()->min(), 1e-9);
  EXPECT_LT(w.chart.MilliVoltAxis()->min(), 10.2);
  EXPECT_GT(w.chart.MilliVoltAxis()->max(), 10.2);
}

TEST_F(ChartTest, HeaderIsPlacedByItsAlignmentCodeAndAnyOtherCodeCentres) {
  ChartWindow w(gui, link);
  enum Place { Left, Right, Centre };
  const struct {
    std::int32_t code;
    Place place;
  } cases[] = {{0, Left}, {1, Right}, {2, Centre}, {7, Centre}, {-1, Centre}};
  for (const auto& c : cases) {
    w.window.SetTitle(true, "Run 7", 10, c.code, 0x0000FF);
    w.chart.RedrawNow();
    const QGraphicsSimpleTextItem* h = w.chart.Header();
    ASSERT_TRUE(h->isVisible());
    EXPECT_EQ("Run 7", h->text());
    EXPECT_EQ(QColor(Qt::red), h->brush().color());  // 0x0000FF is red
    const QRectF box = h->sceneBoundingRect();
    const double expected = c.place == Left    ? w.plot().left()
                            : c.place == Right ? w.plot().right() - box.width()
                                               : w.plot().center().x() - box.width() / 2;
    EXPECT_NEAR(expected, box.left(), 1.0) << c.code;
  }
  w.window.SetTitle(false, "", 0, 2, 0);
  EXPECT_FALSE(w.chart.Header()->isVisible());
}

TEST_F(ChartTest, ClipboardGetsThePictureOnAWhitePanel) {
  ChartWindow w(gui, link);
  w.chart.chart()->setBackgroundBrush(Qt::yellow);
  QApplication::clipboard()->clear();
  w.window.CopyToClipboard();
  const QImage image = QApplication::clipboard()->image();
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(QColor(Qt::white), image.pixelColor(2, 2));
  const QPointF margin(w.plot().right() + 6, w.plot().center().y());  // the chart's own panel
  EXPECT_EQ(QColor(Qt::white), image.pixelColor(margin.toPoint()));
  EXPECT_EQ(QColor(Qt::yellow), w.chart.chart()->backgroundBrush().color());  // restored
  // Black trace pixels at the tallest peak's top.
  const QPoint top = w.at(30, 10.2);
  bool dark = false;
  for (int dx = -2; dx <= 2; ++dx)
    for (int dy = -2; dy <= 2; ++dy) dark = dark || image.pixelColor(top + QPoint(dx, dy)).lightness() < 80;
  EXPECT_TRUE(dark);
}

namespace {

std::string RunTool(const QString& program, const QStringList& args) {
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(20000)) return "";
  return p.readAllStandardOutput().toStdString();
}

}  // namespace

// The print frame's page loop until it lands: one page per open window, a new page after the first.
TEST_F(ChartTest, TwoWindowsPrintOnePageEachFromAThirdDown) {
  ChartWindow one(gui, link, 1);
  ChartWindow two(gui, link, 2);
  QTest::mouseMove(one.chart.viewport(), one.at(12, 2));  // the readout is up, and must not be printed
  ASSERT_TRUE(one.chart.Readout()->isVisible());
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pdf = dir.filePath("chromatograms.pdf");
  {
    QPdfWriter writer(pdf);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    const QRectF page(0, 0, writer.width(), writer.height());
    bool first = true;
    for (ChartWindow* w : {&one, &two}) {
      if (!first) writer.newPage();
      first = false;
      EXPECT_EQ(0, w->chart.AttachChromToCurrentPrintJob(painter, page));
    }
  }
  EXPECT_TRUE(one.chart.Readout()->isVisible());  // back on screen
  const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(QString::fromStdString(RunTool("pdfinfo", {pdf})));
  ASSERT_TRUE(pages.hasMatch());
  EXPECT_EQ("2", pages.captured(1));
  const std::string text = RunTool("pdftotext", {pdf, "-"});
  EXPECT_NE(std::string::npos, text.find("mV")) << text;
  EXPECT_NE(std::string::npos, text.find("Seconds")) << text;
  EXPECT_EQ(std::string::npos, text.find("s, ")) << text;  // no readout
  RunTool("pdftoppm", {"-r", "50", "-f", "1", "-l", "1", "-png", pdf, dir.filePath("page")});
  const QImage page(dir.filePath("page-1.png"));
  ASSERT_FALSE(page.isNull());
  int firstInk = -1;
  for (int y = 0; y < page.height() && firstInk < 0; ++y)
    for (int x = 0; x < page.width(); ++x)
      if (page.pixelColor(x, y).lightness() < 250) {
        firstInk = y;
        break;
      }
  EXPECT_GE(firstInk, page.height() / 3);
  EXPECT_LT(firstInk, page.height() * 2 / 3);
}

namespace {

// The axis labels as the scene draws them.
QStringList axisLabels(const QChartView& view) {
  QStringList texts;
  for (QGraphicsItem* item : view.scene()->items())
    if (const auto* text = dynamic_cast<QGraphicsTextItem*>(item); text && text->isVisible())
      texts << text->toPlainText();
  return texts;
}

}  // namespace

// At the sizes the window takes in the main window (its default, tiled in two, three or four, and
// shorter still), zoomed in and out, every axis label and title is whole, not cut to "…" (the test
// runs again at 144 dpi).
TEST_F(ChartTest, SizesScaleWithTheScreen) {
  const QByteArray forced = qgetenv("QT_FONT_DPI");
  ChartWindow w(gui, link);
  if (!forced.isEmpty()) {
    ASSERT_EQ(forced.toInt(), w.chart.logicalDpiX());
  }
  const double inch = w.chart.logicalDpiX();
  const struct {
    double width, height;  // inches
    AxisRange time;
  } cases[] = {{8.0, 4.5, {0, 60}}, {3.9, 2.2, {0, 60}}, {2.6, 2.2, {0, 60}}, {8.0, 4.5, {29, 31}},
               {3.9, 2.2, {29.5, 30.7}}, {2.6, 1.6, {12, 48}},
               {4.0, 1.5, {0, 60}}, {4.0, 1.2, {0, 60}}, {8.0, 1.0, {0, 60}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in, " << c.time.min << "-" << c.time.max << " s");
    w.chart.resize(static_cast<int>(c.width * inch), static_cast<int>(c.height * inch));
    w.window.View().Zoomed(c.time, {0, 11});
    QCoreApplication::processEvents();
    w.chart.RedrawNow();
    QCoreApplication::processEvents();
    const QStringList labels = axisLabels(w.chart);
    EXPECT_GE(labels.size(), 3);
    for (const QString& label : labels)
      EXPECT_FALSE(label.contains(QChar(0x2026)) || label.contains("...")) << label.toStdString();
  }
}

// A channel's window as the workbench opens it when a run starts, before its first point: an axis
// with no time span yet. At the sizes it takes in the main window's first size (822 x 525: one
// window, two tiled either way, and the two-thirds cascade) every time label is whole, and there are
// a few of them, not a hundred cut to "…" (the test runs again at 144 dpi).
TEST_F(ChartTest, ARunWindowBeforeItsFirstPointLabelsItsTimeAxisWhole) {
  const double inch = ChartWindow(gui, link).chart.logicalDpiX();
  const struct {
    double width, height;  // inches at 96 dpi: the sizes in the main window
  } cases[] = {{814 / 96.0, 392 / 96.0}, {814 / 96.0, 182 / 96.0}, {403 / 96.0, 392 / 96.0}, {562 / 96.0, 250 / 96.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in");
    ChromatogramEditor window({gui, link, {}});
    ChromatogramChart chart(window.View());
    window.SetSurface(&chart);
    window.Load();
    window.SetChannel(1);
    chart.resize(static_cast<int>(c.width * inch), static_cast<int>(c.height * inch));
    chart.show();
    window.InitChart();
    QCoreApplication::processEvents();
    chart.RedrawNow();
    QCoreApplication::processEvents();
    const auto* time = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(time, nullptr);
    const double ticks = (time->max() - time->min()) / time->tickInterval();
    EXPECT_GE(ticks, 2);
    EXPECT_LE(ticks, 20);
    for (const QString& label : axisLabels(chart))
      EXPECT_FALSE(label.contains(QChar(0x2026)) || label.contains("...")) << label.toStdString();
  }
}

namespace {

// A label that reads as a negative zero: "-0", "-0.0", "-0.000".
bool negativeZero(const QString& label) {
  static const QRegularExpression pattern(QStringLiteral("^-0(\\.0*)?$"));
  return pattern.match(label.trimmed()).hasMatch();
}

}  // namespace

// A tick at zero reads "0", "0.0", … never "-0.0": on an empty chart (where the ticks at the
// axis' ends keep their labels too), and on mV ranges that cross zero at a few heights, where the
// ticks are summed up from below zero.
TEST_F(ChartTest, AnAxisTickAtZeroReadsWithoutASign) {
  for (const QSize size : {QSize(814, 392), QSize(814, 182), QSize(403, 392), QSize(562, 250), QSize(1200, 700)}) {
    SCOPED_TRACE(testing::Message() << "empty chart " << size.width() << "x" << size.height());
    ChromatogramEditor window({gui, link, {}});
    ChromatogramChart chart(window.View());
    window.SetSurface(&chart);
    window.Load();
    window.SetChannel(1);
    chart.resize(size);
    chart.show();
    window.InitChart();
    QCoreApplication::processEvents();
    chart.RedrawNow();
    QCoreApplication::processEvents();
    const QStringList labels = axisLabels(chart);
    // The axis runs from -1 to 1 mV: both ends are ticks and keep their labels.
    bool top = false, zero = false, bottom = false;
    for (const QString& label : labels) {
      EXPECT_FALSE(negativeZero(label)) << labels.join(' ').toStdString();
      top = top || label == "1.0" || label == "1";
      zero = zero || label == "0.0" || label == "0";
      bottom = bottom || label == "-1.0" || label == "-1";
    }
    EXPECT_TRUE(top && zero && bottom) << labels.join(' ').toStdString();
  }
  ChartWindow w(gui, link);
  const AxisRange ranges[] = {{-1, 1}, {-0.7, 0.9}, {-3, 11}, {-0.05, 0.15}, {-123.4, 56.7}, {-0.0013, 0.0011}};
  for (const int height : {250, 400, 700}) {
    for (const AxisRange& mv : ranges) {
      SCOPED_TRACE(testing::Message() << mv.min << " to " << mv.max << " mV, " << height << " px");
      w.chart.resize(822, height);
      w.window.View().Zoomed({0, 60}, mv);
      QCoreApplication::processEvents();
      w.chart.RedrawNow();
      QCoreApplication::processEvents();
      const QStringList labels = axisLabels(w.chart);
        bool zero = false;
      for (const QString& label : labels) {
        EXPECT_FALSE(negativeZero(label)) << labels.join(' ').toStdString();
        zero = zero || QRegularExpression(QStringLiteral("^0(\\.0*)?$")).match(label).hasMatch();
      }
      EXPECT_TRUE(zero) << labels.join(' ').toStdString();
    }
  }
}

// Zooming out of a narrow zoom never lays the narrow zoom's fine ticks over the wide range, not even
// for a moment: the window would lay out tens of thousands of labels and freeze.
TEST_F(ChartTest, ZoomingOutNeverAsksForThousandsOfTicks) {
  ChartWindow w(gui, link);
  double most = 0;
  for (QValueAxis* axis : {w.chart.TimeAxis(), w.chart.MilliVoltAxis()}) {
    const auto count = [axis, &most] { most = std::max(most, (axis->max() - axis->min()) / axis->tickInterval()); };
    QObject::connect(axis, &QValueAxis::rangeChanged, axis, count);
    QObject::connect(axis, &QValueAxis::tickIntervalChanged, axis, count);
  }
  const struct {
    AxisRange time, mv;
  } zooms[] = {{{29.9, 30.1}, {0.2, 0.22}}, {{0, 60}, {-2, 11}}, {{44.9, 45.1}, {5, 5.02}}, {{0, 60}, {0, 11}}};
  for (const auto& z : zooms) {
    w.window.View().Zoomed(z.time, z.mv);
    w.chart.RedrawNow();
    QCoreApplication::processEvents();
  }
  EXPECT_GT(most, 2);
  EXPECT_LT(most, 100);
}
