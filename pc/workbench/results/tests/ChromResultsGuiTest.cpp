// Integration results on the chart offscreen (baselines, drops, marker colours, vertical labels,
// the chart text, the double click) and the chromatogram information dialog.
#include "ChromHeaderPresenter.h"
#include "ChromatogramChart.h"
#include "ChromatogramFakes.h"
#include "ChromatogramFixture.h"
#include "ChromatogramEditor.h"
#include "DocumentDoubles.h"
#include "FrameTestSupport.h"
#include "MainWindow.h"
#include "MdiChromatogramEditors.h"
#include "IAutomation.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"
#include "UserLocale.h"

#include <QDialog>
#include <QLabel>
#include <QLineSeries>
#include <QScatterSeries>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using namespace workbench::results;

namespace {

// A loaded window with its chart, 1200 × 500, holding the three-peak fixture and its results: peak
// 1 alone on its baseline, peaks 2 and 3 fused with a drop in the valley between them.
struct ResultsChart : ::testing::Test {
  // Members are built in this order: the application object has to exist before the chart, which
  // is a widget, and the chart takes the window's view, so the window comes before it.
  QApplication& app = frametest::offscreenQtApp();
  CAppStatusGUI gui;
  chromtest::FakeLink link;
  workbench::RecordingChromData chromData{nullptr};
  ChromatogramEditor window{{gui, link, {}}};
  ChromatogramChart chart{window.View()};

  void SetUp() override {
    window.SetSurface(&chart);
    window.SetChromData(&chromData);
    // Peak labels take this way round: on a redraw the chart asks for a mark's text and arrow
    // length, and the window answers with the names in chromData. Without it the label test would
    // find no names.
    chart.onMarkText = [this](int series, std::int32_t index, std::string& text, int& arrow) {
      return window.GetMarkText(series, index, text, arrow);
    };
    window.Load();
    chart.resize(1200, 500);
    chart.show();
    chromtest::BulkLoad(window, chromtest::ThreeGaussians());
    // Index 0 holds the names of channel 1, which this window uses as no channel is set. The empty
    // second name makes peak 2 an unidentified peak, so only two of the three labels appear.
    chromData.peakNames[0] = {"Methane", "", "Propane"};
    double a = 0, b = 0;
    window.DrawBaseline(1100, 1900, false, a, b, kBgrBlue);
    window.DrawBaseline(2500, 5200, false, a, b, kBgrBlue);
    // The contact height is in raw units, 100000 to the millivolt: the drop test expects the lower
    // end of this line at 3 mV.
    double contact = 300000;
    window.DrawPerpendicularDrop(3800, contact, kBgrBlue);
    // True on the first pass starts a new set of labels, false adds to it. The tops are points
    // 1500, 3000 and 4500, which lie at 15, 30 and 45 s.
    for (int k = 0; k < 3; ++k) window.SetPeakAnnotationSettings(k == 0, 1500 * (k + 1), kBgrBlue);
    // Green differs from the cyan before it, so the marker test can tell which of the two colours
    // the end markers take.
    window.DrawPeakMarkers(1100, 1900, kBgrCyan, 0x00FF00);
    window.DrawPeakMarkers(2500, 3800, kBgrCyan, 0x00FF00);
    window.DrawBaselineMarkers(1100, 1900, kBgrCyan);
    window.DrawPeakWindowMarkers(1400, 1600, kBgrRed);
    window.DisplayChartText(200, 40, "Run 17", kBgrMagenta);
    // Pending show and resize events are handled first, so that the redraw places lines, markers
    // and labels by the final plot area that the tests measure against.
    QCoreApplication::processEvents();
    chart.RedrawNow();
  }
  // Data to chart pixels along the trace's axes. Points are a hundredth of a second apart, so
  // point 1100 is checked at 11 s.
  QPointF at(double seconds, double mv) const { return chart.chart()->mapToPosition(QPointF(seconds, mv), chart.Trace()); }
  double traceMv(std::int32_t p) const { return MilliVoltsOf(window.View().Point(p)); }
};

// The colour at the centre of a series' marker picture.
QColor MarkerColour(QAbstractSeries* series, bool centre) {
  // The cast is unchecked, so only scatter series may be passed. With centre false the pixel comes
  // from the middle of the top row, where an outline shows its colour even if its inside is empty.
  const QImage m = static_cast<QScatterSeries*>(series)->lightMarker();
  return m.pixelColor(m.width() / 2, centre ? m.height() / 2 : 0);
}

TEST_F(ResultsChart, BaselinesAndDropsAreLinesThroughTheirPointsInTheirPens) {
  auto* baselines = static_cast<QGraphicsPathItem*>(chart.Tool(0));
  const QPainterPath path = baselines->path();
  // All baselines share one path, and each adds a move and a line: 2 × 2 = 4 elements. Element 0
  // is the start of the first at 11 s, element 3 the end of the second at 52 s.
  ASSERT_EQ(path.elementCount(), 4);
  const QPointF from = at(11, traceMv(1100));
  EXPECT_NEAR(path.elementAt(0).x, from.x(), 0.5);
  EXPECT_NEAR(path.elementAt(0).y, from.y(), 0.5);
  EXPECT_NEAR(path.elementAt(3).x, at(52, 0).x(), 0.5);
  EXPECT_EQ(baselines->pen().color(), QColor(0, 0, 255));
  auto* drops = static_cast<QGraphicsPathItem*>(chart.Tool(3));
  // One drop gives two elements: the upper end on the trace in the valley at 38 s, then the lower
  // end at the contact height.
  ASSERT_EQ(drops->path().elementCount(), 2);
  EXPECT_NEAR(drops->path().elementAt(0).y, at(38, traceMv(3800)).y(), 0.5);
  EXPECT_NEAR(drops->path().elementAt(1).y, at(38, 3).y(), 0.5);
  EXPECT_EQ(drops->pen().style(), Qt::DotLine);
  // Zoomed into peak 2, the long baseline is cut at the plot's edges.
  window.View().Zoomed({29, 31}, {0, 11});
  chart.RedrawNow();
  const QRectF plot = chart.chart()->plotArea();
  const QPainterPath cut = static_cast<QGraphicsPathItem*>(chart.Tool(0))->path();
  // The first baseline, 11 to 19 s, lies outside the 29 to 31 s view and adds nothing. The second,
  // 25 to 52 s, crosses both edges, so one move and one line remain.
  ASSERT_EQ(cut.elementCount(), 2);
  EXPECT_NEAR(cut.elementAt(0).x, plot.left(), 0.5);
  EXPECT_NEAR(cut.elementAt(1).x, plot.right(), 0.5);
}

TEST_F(ResultsChart, MarkersShowTheirSetsColourAndStandAtTheirPixelDistances) {
  // One begin marker for each DrawPeakMarkers call in SetUp, at points 1100 and 2500. Series 4
  // holds the ends, 5 and 6 the peak window, 7 the baseline markers.
  EXPECT_EQ(static_cast<QXYSeries*>(chart.Series(3))->count(), 2);
  EXPECT_EQ(MarkerColour(chart.Series(3), true), QColor(0, 255, 255));
  EXPECT_EQ(MarkerColour(chart.Series(4), true), QColor(0, 255, 255)) << "the end takes the begin colour";
  EXPECT_EQ(MarkerColour(chart.Series(7), true), QColor(0, 255, 255));
  // Window markers: red outlines.
  EXPECT_EQ(MarkerColour(chart.Series(5), false), QColor(255, 0, 0));
  EXPECT_EQ(MarkerColour(chart.Series(6), true), QColor(255, 0, 0));
  // Marker positions are stored as data values, so they are mapped back to pixels before
  // measuring. Pixel y grows downwards: the positive 5 means below the trace, and the 3 further
  // down means above the plot's bottom edge.
  const QPointF start = static_cast<QXYSeries*>(chart.Series(3))->at(1);
  EXPECT_NEAR(chart.chart()->mapToPosition(start, chart.Trace()).y() - at(25, traceMv(2500)).y(), 5, 1);
  const QPointF window0 = static_cast<QXYSeries*>(chart.Series(5))->at(0);
  EXPECT_NEAR(chart.chart()->plotArea().bottom() - chart.chart()->mapToPosition(window0, chart.Trace()).y(), 3, 1);
}

TEST_F(ResultsChart, IdentifiedPeaksGetVerticalLabelsAboveTheirTops) {
  // Kept as a reference, so that the checks after the second redraw read the current items. Items
  // not in use stay in the list hidden, which is why visibility is tested before the text.
  const auto& items = chart.PeakLabelItems();
  std::vector<std::string> shown;
  for (QGraphicsSimpleTextItem* item : items)
    if (item->isVisible()) shown.push_back(item->text().toStdString());
  EXPECT_EQ(shown, (std::vector<std::string>{"Methane", "Propane"}));
  QGraphicsSimpleTextItem* methane = items[0];
  EXPECT_EQ(methane->rotation(), -90);
  EXPECT_EQ(methane->brush().color(), QColor(Qt::blue));
  const QPointF top = at(15, traceMv(1500));
  // The label starts its arrow's length (7 characters: 18 px) above the top, centred on it.
  EXPECT_NEAR(methane->pos().y(), top.y() - 18, 0.5);
  // Turned by -90 degrees about its origin, the text runs upwards from pos() and its height
  // extends to the right. Half the height added to x therefore gives the label's middle.
  EXPECT_NEAR(methane->pos().x() + methane->boundingRect().height() / 2, top.x(), 0.5);
  // A new set of labels starts again from peak 1.
  window.SetPeakAnnotationSettings(true, 4500, kBgrBlue);
  chart.RedrawNow();
  ASSERT_TRUE(items[0]->isVisible());
  // Names follow the order within the set, not the place on the trace: the only label now belongs
  // to the top at 45 s, yet it gets the first name.
  EXPECT_EQ(items[0]->text(), "Methane");
  EXPECT_FALSE(items[1]->isVisible());
}

TEST_F(ResultsChart, OneMagentaChartTextAtItsPixelPosition) {
  auto* text = static_cast<QGraphicsSimpleTextItem*>(chart.Tool(1));
  EXPECT_TRUE(text->isVisible());
  EXPECT_EQ(text->text(), "Run 17");
  EXPECT_EQ(text->pos(), QPointF(200, 40));
  EXPECT_EQ(text->brush().color(), QColor(255, 0, 255));
  window.DisplayChartText(300, 60, "Run 18", kBgrMagenta);
  // The second text replaces the first in the same graphics item, so the pointer fetched above
  // still serves for the next two checks.
  chart.RedrawNow();
  EXPECT_EQ(text->text(), "Run 18");
  EXPECT_EQ(text->pos(), QPointF(300, 60));
  // Clearing for a reprocess takes away the chart text as well as the lines, but both show it only
  // after the next redraw.
  window.ClearForReprocess();
  chart.RedrawNow();
  EXPECT_FALSE(static_cast<QGraphicsSimpleTextItem*>(chart.Tool(1))->isVisible());
  EXPECT_TRUE(static_cast<QGraphicsPathItem*>(chart.Tool(0))->path().isEmpty());
}

TEST_F(ResultsChart, ADoubleClickOnTheChartAsksForTheInformation) {
  int asked = 0;
  chart.onDoubleClick = [&asked] { ++asked; };
  // The event goes to the viewport because a chart view is a scroll area and receives its mouse
  // input there. The simulated double click includes several presses and releases, yet must count
  // once.
  QTest::mouseDClick(chart.viewport(), Qt::LeftButton, {}, at(20, 2).toPoint());
  EXPECT_EQ(asked, 1);
}

// ---- The information dialog ----

// Hour, minute, second, day, month, year code, run type, level, stream, error, temperature, pressure.
workbench::ChromRunInfo Fixture() { return {9, 5, 7, 7, 3, 24, 1, 3, 12, -4, 41, 1013.25f}; }

TEST(ChromHeaderTexts, RowsOfARecordAClearedRecordAndOutOfRangeFields) {
  frametest::offscreenQtApp();
  IAutomation automation;
  workbench::ChromRunInfo month13 = Fixture();
  month13.month = 13;
  workbench::ChromRunInfo runType5 = Fixture();
  runType5.runType = 5;
  // Largest values: year code 255 gives 2000 + 255 = 2255, the error number is the top of a signed
  // 32-bit integer, and the pressure 123456.789 is cut to seven significant digits, 123456.8.
  workbench::ChromRunInfo big = Fixture();
  big.ambientPressure = 123456.789f;
  big.year = 255;
  big.errorNumber = 2147483647;
  struct Case {
    const char* name;
    const char* locale;
    workbench::ChromRunInfo info;
    std::array<std::string, 8> rows;
  };
  // A month or run type out of range doesn't fail: the month turns into 0 and the run type into an
  // empty text. In the German rows the escapes are the UTF-8 bytes of the umlaut, and the r after
  // them ends the last escape.
  const Case cases[] = {
      {"fixture", "C", Fixture(), {"09 : 05 : 07", "7 - March - 2024", "Calibration", "3", "12", "-4", "41", "1013.25"}},
      {"German", "de_DE", Fixture(), {"09 : 05 : 07", "7 - M\xC3\xA4rz - 2024", "Calibration", "3", "12", "-4", "41", "1013,25"}},
      {"cleared", "C", {}, {"00 : 00 : 00", "0 - 0 - 2000", "Analysis", "0", "0", "0", "0", "0"}},
      {"month 13", "C", month13, {"09 : 05 : 07", "7 - 0 - 2024", "Calibration", "3", "12", "-4", "41", "1013.25"}},
      {"run type 5", "C", runType5, {"09 : 05 : 07", "7 - March - 2024", "", "3", "12", "-4", "41", "1013.25"}},
      {"seven digits", "de_DE", big, {"09 : 05 : 07", "7 - M\xC3\xA4rz - 2255", "Calibration", "3", "12", "2147483647", "41", "123456,8"}},
  };
  for (const Case& c : cases) {
    // The locale is set anew for each case before the texts are made. It changes the month name
    // and the decimal separator, while the run type stays English.
    frametest::UserLocale locale(c.locale);
    EXPECT_EQ(ChromHeaderTexts(c.info, automation), c.rows) << c.name;
  }
}

struct InfoDialog : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  CAppStatusGUI gui;
  workbench::RecordingChromData chromData{nullptr};
  IAutomation automation;
  ChromHeaderPresenter dialog{{nullptr, gui, chromData, automation}};
  // Registers the dialog with the data, which is how opening, importing and saving reach its
  // labels.
  void SetUp() override { chromData.SetChromHeader(&gui, &dialog); }
  // Reads the labels themselves rather than the record, so a missed refresh shows up. Call it
  // after Show(), as both tests do.
  std::array<std::string, 8> shown() const {
    std::array<std::string, 8> texts;
    for (int row = 0; row < 8; ++row) texts[static_cast<std::size_t>(row)] = dialog.Value(row)->text().toStdString();
    return texts;
  }
};

TEST_F(InfoDialog, ShowsTheRecordAndFollowsOpenImportAndCloseWhileOpen) {
  // fileRunInfo is what the next OpenChromData reads as the file's record, so it has to be set
  // before the call.
  chromData.fileRunInfo = Fixture();
  EXPECT_EQ(chromData.OpenChromData("a.kdat"), 0);
  dialog.Show();
  ASSERT_NE(dialog.Dialog(), nullptr);
  EXPECT_TRUE(gui.Show().ChromHeader());
  EXPECT_EQ(dialog.Dialog()->windowTitle(), "Chromatogram Info");
  EXPECT_FALSE(dialog.Dialog()->isModal());
  // A fixed frame of at least 3720 × 3180 twips without minimise and maximise buttons.
  const double dpi = dialog.Dialog()->logicalDpiX();
  // There are 1440 twips to the inch: at 96 dpi, 3720 twips are 248 pixels and 3180 are 212.
  EXPECT_GE(dialog.Dialog()->width(), static_cast<int>(std::lround(3720 * dpi / 1440)));
  EXPECT_GE(dialog.Dialog()->height(), static_cast<int>(std::lround(3180 * dialog.Dialog()->logicalDpiY() / 1440)));
  EXPECT_EQ(dialog.Dialog()->minimumSize(), dialog.Dialog()->maximumSize());
  EXPECT_FALSE(dialog.Dialog()->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  // Values at 2040 twips from the left (or right of the longest caption), rows 360 twips apart.
  EXPECT_GE(dialog.Value(0)->x() + 1, 2040 * dpi / 1440);
  // Seven steps of 360 twips are 2520 twips, or 168 pixels at 96 dpi, with one pixel allowed for
  // rounding.
  EXPECT_NEAR(dialog.Value(7)->y() - dialog.Value(0)->y(), 7 * 360 * dialog.Dialog()->logicalDpiY() / 1440, 1);
  EXPECT_EQ(dialog.Value(0)->alignment(), Qt::AlignCenter);
  EXPECT_EQ(dialog.Caption(0)->text(), "Sampling time:");
  EXPECT_EQ(dialog.Caption(7)->text(), "Ambient pressure:");
  EXPECT_EQ(shown()[0], "09 : 05 : 07");
  EXPECT_EQ(dialog.Value(0)->objectName(), "lblInjTime");
  // Another file opened while the dialog is open: all eight labels follow.
  chromData.fileRunInfo = {23, 59, 58, 31, 12, 30, 3, 8, 2, 17, -5, 0.5f};
  chromData.OpenChromData("b.kdat");
  EXPECT_EQ(shown(), (std::array<std::string, 8>{"23 : 59 : 58", "31 - December - 2030", "Verification", "8", "2", "17",
                                                 "-5", "0.5"}));
  // Every text whole in its label, captions beside their values.
  for (int row = 0; row < 8; ++row) {
    for (QLabel* label : {dialog.Caption(row), dialog.Value(row)})
      EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
          << label->text().toStdString();
    EXPECT_LE(dialog.Caption(row)->geometry().right(), dialog.Value(row)->x()) << row;
    EXPECT_LE(dialog.Value(row)->geometry().right(), dialog.Dialog()->width()) << row;
  }
  // A text import clears the record.
  chromData.ImportTallisAsc("c.txt");
  EXPECT_EQ(shown()[0], "00 : 00 : 00");
  EXPECT_EQ(shown()[2], "Analysis");
  // Closed: the flag goes and the data no longer refreshes it.
  dialog.Dialog()->close();
  EXPECT_FALSE(gui.Show().ChromHeader());
  chromData.OpenChromData("b.kdat");
  // The labels outlive the close and keep the cleared values, although the data has just loaded
  // b.kdat again.
  EXPECT_EQ(shown()[0], "00 : 00 : 00");
  // Shown again: loaded anew from the record as it is now.
  dialog.Show();
  EXPECT_TRUE(gui.Show().ChromHeader());
  EXPECT_EQ(shown()[0], "23 : 59 : 58");
}

TEST_F(InfoDialog, AFinishedRunsSaveRefreshesItOnlyWhenItReadsTheRunInformation) {
  dialog.Show();
  // Set after Show(), so the dialog still holds the cleared record. Only a save with true as its
  // second argument takes this one over as the current run information.
  chromData.instrumentRunInfo = Fixture();
  chromData.SaveChromData("run.kdat", false);
  EXPECT_EQ(shown()[0], "00 : 00 : 00");
  chromData.SaveChromData("run.kdat", true);
  EXPECT_EQ(shown()[0], "09 : 05 : 07");
  EXPECT_EQ(chromData.RunInfo().ambientPressure, 1013.25f);
}

// The program's windows: a double click on a channel's chart shows the dialog over the main window,
// and the labels come from the chromatogram data the windows were given.
TEST(MdiChromatogramResults, DoubleClickShowsTheInformationAndLabelsComeFromTheData) {
  frametest::offscreenQtApp();
  frametest::FakeCommands commands;
  workbench::MainWindow main{commands};
  CAppStatusGUI gui;
  chromtest::FakeLink link;
  workbench::RecordingChromData chromData(nullptr);
  chromData.peakNames[1] = {"Nitrogen"};
  IAutomation automation;
  ChromHeaderPresenter dialog({&main, gui, chromData, automation});
  chromData.SetChromHeader(&gui, &dialog);
  frametest::TestRegistry registry(gui, main);
  MdiChromatogramEditors windows({main, gui, link, {}}, registry.registry);
  // Data and double click handler are given before make(), so that the window it creates has both.
  // The handler refers to the dialog, which is declared earlier and so outlives the windows.
  windows.setChromData(&chromData);
  windows.setDoubleClick([&dialog] { dialog.Show(); });
  const auto w = windows.make();
  // Channel numbers start at 1 and peakNames at 0, so channel 2 finds "Nitrogen" at index 1.
  w->SetChannel(2);
  main.show();
  w->Show();
  chromtest::BulkLoad(*w, chromtest::ThreeGaussians());
  w->SetPeakAnnotationSettings(true, 1500, kBgrBlue);
  w->Chart()->RedrawNow();
  ASSERT_FALSE(w->Chart()->PeakLabelItems().empty());
  EXPECT_EQ(w->Chart()->PeakLabelItems()[0]->text(), "Nitrogen");
  EXPECT_FALSE(gui.Show().ChromHeader());
  QTest::mouseDClick(w->Chart()->viewport(), Qt::LeftButton, {}, QPoint(300, 200));
  ASSERT_NE(dialog.Dialog(), nullptr);
  EXPECT_TRUE(dialog.Dialog()->isVisible());
  EXPECT_EQ(dialog.Dialog()->parentWidget(), &main);
  EXPECT_TRUE(gui.Show().ChromHeader());
}

TEST(ChromDataLabels, TitlesYearsAndPeakLabels) {
  workbench::RecordingChromData chromData(nullptr);
  chromData.peakNames[1] = {"N2", ""};
  EXPECT_EQ(workbench::ChromDataPort::GetChannelTitle(2), "Chan #2");
  EXPECT_EQ(workbench::ChromDataPort::ByteToYear(24), 2024);
  // Only the low byte counts: 0x1FF becomes 0xFF, 255, and so 2255.
  EXPECT_EQ(workbench::ChromDataPort::ByteToYear(0x1FF), 2255);
  EXPECT_EQ(chromData.GetPeakLabel(2, 0), "N2");
  EXPECT_EQ(chromData.GetPeakLabel(2, 1), "");
  // A peak index past the list, a channel without names and a negative index each give an empty
  // label, the same answer as for a peak whose name is empty.
  EXPECT_EQ(chromData.GetPeakLabel(2, 2), "");
  EXPECT_EQ(chromData.GetPeakLabel(5, 0), "");
  EXPECT_EQ(chromData.GetPeakLabel(2, -1), "");
}

}  // namespace
