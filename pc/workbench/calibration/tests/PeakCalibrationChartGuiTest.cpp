// The curve chart inside the peak calibration window on the offscreen platform: the selected peak's
// points, "Scale", "Full screen" and its way back, and marking a point under the peak's table row.
#include "CalibChartView.h"
#include "CalibPlotKit.h"
#include "GridLayout.h"
#include "PeakCalibWindowKit.h"
#include "PeakCalibrationWidget.h"

#include <QListWidget>
#include <QPushButton>
#include <QScatterSeries>
#include <QTest>
#include <QValueAxis>

#include <gtest/gtest.h>

#include <memory>

using namespace workbench::calibration;

namespace peakcalcharttest {

using namespace workbench::calibration;

using calibplotkit::LevelPoint;

// Opens the real window with its real chart, clicks its list and buttons, and reads back the
// chart's series, axis and geometry. ChartWindow defines the peaks before it creates the editor,
// because the list is filled at load, then shows the widget and lets events run so that sizes are
// settled. Timers come from a fake clock. The window is destroyed before the kit, whose instrument
// and ports it works on.
struct ChartWindow {
  peakcalkit::WindowKit kit{armControl};
  frametest::FakeTimerClock clock;
  std::unique_ptr<PeakCalibrationEditor> window;

  ChartWindow() {
    // Row 2 is no peak: the list's second entry stands for row 3.
    define(1, "Methane", {{1, 100, 1}, {2, 200, 2}});
    // The kit has already defined row 2 as a peak, so its ID must be cleared to leave the gap
    // between rows 1 and 3.
    kit.root->DMethPkTable()->Channel(1)->Tbl(2)->PeakID(0);
    define(3, "Ethane", {{1, 300, 1}, {1, 400, 2}, {8, 500, 3}});
    PeakCalibrationEditor::Places places = kit.places();
    places.timers = clock.factory();
    window = std::make_unique<PeakCalibrationEditor>(places);
    widget()->show();
    QCoreApplication::processEvents();
  }
  ~ChartWindow() { window.reset(); }
  // Writes the peak to the method's peak table and its points to the calibration channel under the
  // same row; the two are matched by that row.
  void define(std::int32_t row, const char* name, const std::vector<LevelPoint>& levelPoints) {
    auto record = kit.root->DMethPkTable()->Channel(1)->Tbl(row);
    record->PeakID(static_cast<std::int16_t>(row));
    record->PkName(name);
    record->Model(0);
    record->LinearCoeff(0.01);
    calibplotkit::PutPoints(*kit.root->DMethCalib()->Channel(1)->Tbl(row), levelPoints);
  }
  PeakCalibrationWidget* widget() const { return window->Widget(); }
  // Gives null if the window holds some other kind of chart widget, which the first test asserts
  // against before using it.
  CalibChartView* chart() const { return dynamic_cast<CalibChartView*>(widget()->Chart()); }
  // The fraction of a twip is cut before the conversion, so positions computed here may differ
  // slightly from the window's; the full-screen checks allow one pixel.
  int pixels(double twips) const { return workbench::grid::TwipsToPixels(static_cast<std::int32_t>(twips), widget()->logicalDpiX()); }
  double twips(int px) const { return workbench::grid::PixelsToTwips(px, widget()->logicalDpiX()); }
};

TEST(PeakCalibrationChart, ShowsThePointsOfTheSelectedPeak) {
  ChartWindow w;
  CalibChartView* chart = w.chart();
  ASSERT_NE(chart, nullptr);
  struct Case {
    int listRow;
    // Counts of unmarked points by level. Points takes the level plus one, so level 1 is series 2
    // and level 8 is series 9.
    int level1, level2, level8;
    double axisMax;  // the largest area times 1.1
  };
  // Ethane has two points at level 1 and one at level 8, and 500 × 1.1 = 550. Going back to
  // Methane shows that the earlier peak's points are removed, not added to.
  for (const Case& c : {Case{0, 1, 1, 0, 220}, Case{1, 2, 0, 1, 550}, Case{0, 1, 1, 0, 220}}) {
    SCOPED_TRACE(c.listRow);
    w.widget()->PeakList()->setCurrentRow(c.listRow);
    EXPECT_EQ(chart->Points(2, false)->count(), c.level1);
    EXPECT_EQ(chart->Points(3, false)->count(), c.level2);
    EXPECT_EQ(chart->Points(9, false)->count(), c.level8);
    EXPECT_DOUBLE_EQ(chart->AxisX()->max(), c.axisMax);
  }
}

// The clicks cycle through the factors 4, 20 and 1.1 on the largest area: 200 × 4 = 800, 200 × 20
// = 4000, 200 × 1.1 = 220, then 800 again.
TEST(PeakCalibrationChart, ScaleWidensTheCurveAndComesBackAfterThreeClicks) {
  ChartWindow w;
  // Methane's largest area is 200.
  for (const double expected : {800.0, 4000.0, 220.0, 800.0}) {
    w.widget()->Scale()->click();
    EXPECT_DOUBLE_EQ(w.chart()->AxisX()->max(), expected);
  }
  // The scale holds for the next peak drawn.
  w.widget()->PeakList()->setCurrentRow(1);
  // The fourth click left the factor at 4, and Ethane's largest area is 500, hence 2000.
  EXPECT_DOUBLE_EQ(w.chart()->AxisX()->max(), 2000);
}

TEST(PeakCalibrationChart, FullScreenFillsTheWindowUntilTheNextClickOrAResize) {
  ChartWindow w;
  PeakCalibrationWidget* widget = w.widget();
  QWidget* chart = widget->Chart();
  const QRect normal = chart->geometry();
  const double width = w.twips(widget->width()), height = w.twips(widget->height());

  widget->FullScreen()->click();
  // The margins are in twips: 50 at the left and 250 at the top, with 100 taken off the width and
  // 200 off the height. The top strip leaves room for the button that leads back.
  const QRect full(w.pixels(50), w.pixels(250), w.pixels(width - 100), w.pixels(height - 200));
  EXPECT_NEAR(chart->x(), full.x(), 1);
  EXPECT_NEAR(chart->y(), full.y(), 1);
  EXPECT_NEAR(chart->width(), full.width(), 1);
  EXPECT_NEAR(chart->height(), full.height(), 1);
  EXPECT_EQ(widget->FullScreen()->text(), "Normal size");
  EXPECT_FALSE(widget->Panel()->isVisible());
  EXPECT_NEAR(widget->FullScreen()->geometry().right(), chart->geometry().right(), 1);
  EXPECT_LT(widget->FullScreen()->y(), chart->y());

  widget->FullScreen()->click();
  EXPECT_EQ(chart->geometry(), normal);
  EXPECT_EQ(widget->FullScreen()->text(), "Full screen");
  EXPECT_TRUE(widget->Panel()->isVisible());

  // A resize while the chart fills the window gives the normal layout of the new size.
  const QSize size = widget->size(), wider = size + QSize(60, 0);
  // The expected layout is measured first, by widening the window in its normal state and
  // restoring it; the same widening is then repeated from full screen.
  widget->resize(wider);
  const QRect normalWider = chart->geometry();
  widget->resize(size);
  widget->FullScreen()->click();
  widget->resize(wider);
  EXPECT_EQ(widget->FullScreen()->text(), "Full screen");
  EXPECT_TRUE(widget->Panel()->isVisible());
  EXPECT_EQ(chart->geometry(), normalWider);
}

TEST(PeakCalibrationChart, ClickOnAPointMarksItUnderThePeaksTableRowUntilTheListDropsIt) {
  ChartWindow w;
  w.widget()->PeakList()->setCurrentRow(1);  // Ethane, row 3
  CalibChartView* chart = w.chart();
  EXPECT_FALSE(w.widget()->Changelist()->isEnabled());
  // Takes the second point of level 1, at index 1. The click goes to the viewport, the widget that
  // receives the mouse in a scrolling view.
  QTest::mouseClick(chart->viewport(), Qt::LeftButton, Qt::NoModifier, chart->PixelOf(2, 1).toPoint());
  const auto list = SingletonManager::GetCalibChangeList();
  EXPECT_EQ(list->IList_NumberOfItemsInList(), 1);
  // The ID holds channel 1, table row 3 and point 1. Ethane is second in the list, so an ID built
  // from the list position would name row 2 and fail here.
  EXPECT_TRUE(list->IsPointMarkedForDelete(CCalibChangeList::FormCalibChangeListID(1, 3, 1), false));
  EXPECT_TRUE(w.widget()->Changelist()->isEnabled());
  // Marking moves the point from the plain series to the marked one, so the level's two points
  // split into one and one.
  EXPECT_EQ(chart->Points(2, true)->count(), 1);
  EXPECT_EQ(chart->Points(2, true)->color(), QColor(Qt::red));
  EXPECT_EQ(chart->Points(2, false)->count(), 1);
  EXPECT_TRUE(w.kit.messages.shown.empty());
  // Emptied from the removal window: the point takes its colour back and the button goes grey.
  list->IList_RemoveAllObjects();
  EXPECT_EQ(chart->Points(2, true)->count(), 0);
  EXPECT_EQ(chart->Points(2, false)->count(), 2);
  EXPECT_FALSE(w.widget()->Changelist()->isEnabled());
}

}  // namespace peakcalcharttest
