// The calibration curve chart on the offscreen platform: what it draws, the mouse on points and
// curves (marking, the delayed tooltip) and what hides the tooltip.
#include "CalibChartView.h"

#include "CalibPlotKit.h"
#include "OffscreenQtApp.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <QChart>
#include <QCoreApplication>
#include <QLineSeries>
#include <QMouseEvent>
#include <QScatterSeries>
#include <QValueAxis>

#include <memory>

// LeakSanitizer finds this function by its plain C name and ignores leaks that pass through the
// libraries listed.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

using namespace calibplotkit;

// The member order matters: the application comes before any widget, and the view, built on the
// fixture's ports, is declared last and so destroyed before the fixture.
struct ChartOnScreen {
  QApplication& app = frametest::offscreenQtApp();
  // Fixes the decimal point, which the expected tooltip text "6.1" depends on.
  frametest::UserLocale locale{"C"};
  PlotFixture fx;
  std::unique_ptr<CalibChartView> view;

  explicit ChartOnScreen(std::int32_t runMode = armControl) : fx(runMode) {
    fx.showcase();
    view = std::make_unique<CalibChartView>(fx.ports());
    view->resize(800, 400);
    view->show();
    // Lets Qt handle the pending show and resize events, so that the chart is drawn into its real
    // size. The second call does the same for the drawing, before a test asks for pixel positions.
    QCoreApplication::processEvents();
    view->ShowPeakCalibration(kChannel, kPeak);
    QCoreApplication::processEvents();
  }
  // The position is in viewport coordinates, as PixelOf gives them. The event is delivered
  // directly, so its handler has finished when this returns.
  void send(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton) {
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button,
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::MouseButtons(button), Qt::NoModifier);
    QCoreApplication::sendEvent(view->viewport(), &event);
  }
  void click(QPointF at) {
    send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, at, Qt::LeftButton);
  }
};

TEST(CalibChartView, DrawsTheLinesAndPointsInTheirColoursWithAxesFittedToThem) {
  ChartOnScreen c;
  EXPECT_EQ(c.view->Line(0)->count(), 6001);
  EXPECT_EQ(c.view->Line(0)->pen().color(), QColor(Qt::red));
  EXPECT_EQ(c.view->Line(1)->count(), 6001);
  EXPECT_EQ(c.view->Line(1)->pen().color(), QColor(Qt::green));
  EXPECT_EQ(c.view->Points(2, false)->count(), 2);
  EXPECT_EQ(c.view->Points(2, false)->color(), QColor(Qt::blue));
  EXPECT_EQ(c.view->Points(9, false)->count(), 2);
  EXPECT_EQ(c.view->Points(9, false)->color(), QColor(Qt::green));
  EXPECT_EQ(c.view->Points(9, false)->markerShape(), QScatterSeries::MarkerShapeRotatedRectangle);
  EXPECT_EQ(c.view->Points(2, false)->markerShape(), QScatterSeries::MarkerShapeRectangle);
  EXPECT_EQ(c.view->AxisY()->titleText(), "Amount");
  EXPECT_EQ(c.view->AxisX()->titleText(), "Area");
  EXPECT_TRUE(c.view->chart()->title().isEmpty());
  EXPECT_EQ(c.view->chart()->backgroundBrush().color(), QColor(Qt::white));
  // The largest area 600 times 1.1; the Rw curve reaches highest.
  EXPECT_DOUBLE_EQ(c.view->AxisX()->min(), 0);
  EXPECT_DOUBLE_EQ(c.view->AxisX()->max(), 660);
  // The vertical axis ends at the last point of the Rw curve, index 6000 of 0 to 6000.
  EXPECT_DOUBLE_EQ(c.view->AxisY()->max(), c.view->Line(1)->at(6000).y());
}

// The button steps through three widths and returns to the first. 2400 and 12000 are 4 and 20
// times the largest area, 600.
TEST(CalibChartView, ScaleWidensTheHorizontalAxis) {
  ChartOnScreen c;
  c.view->ScaleClick();
  EXPECT_DOUBLE_EQ(c.view->AxisX()->max(), 2400);
  c.view->ScaleClick();
  EXPECT_DOUBLE_EQ(c.view->AxisX()->max(), 12000);
  c.view->ScaleClick();
  EXPECT_DOUBLE_EQ(c.view->AxisX()->max(), 660);
}

TEST(CalibChartView, ALeftClickOnAPointMarksItRedAndOnTheCurveNothing) {
  ChartOnScreen c;
  const QPointF onCurve = c.view->PixelOf(0, 400);  // x 44, far from every point
  c.click(onCurve);
  EXPECT_EQ(c.fx.list->IList_NumberOfItemsInList(), 0);
  // Two pixels off the centre in each direction still counts as a hit.
  c.click(c.view->PixelOf(3, 1) + QPointF(2, -2));  // level 2's second point, sample 3
  ASSERT_EQ(c.fx.list->IList_NumberOfItemsInList(), 1);
  // Channel 2, peak 3, sample 3, as the change list forms its IDs.
  EXPECT_TRUE(c.fx.list->IList_ItemOverL("20303", false));
  // Marking moves the point from the unmarked series to the marked one, so the two of level 2
  // become one and one.
  EXPECT_EQ(c.view->Points(3, true)->count(), 1);
  EXPECT_EQ(c.view->Points(3, true)->color(), QColor(Qt::red));
  EXPECT_EQ(c.view->Points(3, false)->count(), 1);
  // Unmarked in the list: the point takes its colour back.
  c.fx.list->IList_RemoveAllObjects();
  // Nothing was called on the view: the chart follows the change made in the list.
  EXPECT_EQ(c.view->Points(3, true)->count(), 0);
  EXPECT_EQ(c.view->Points(3, false)->count(), 2);
}

TEST(CalibChartView, RestingOnAPointShowsItsTooltipAfter300ms) {
  ChartOnScreen c;
  const QPointF at = c.view->PixelOf(4, 0);  // level 3, sample 4
  c.send(QEvent::MouseMove, at);
  // The clock is the fixture's own and takes absolute times, so the test doesn't wait: 299 is just
  // before the delay ends.
  c.fx.clock.advanceTo(299);
  EXPECT_FALSE(c.view->ToolTipVisible());
  c.fx.clock.advanceTo(300);
  ASSERT_TRUE(c.view->ToolTipVisible());
  EXPECT_EQ(c.view->ToolTipShownText(), " level: 3\nArea: 600\nAmount: 6.1");
  // By 1800, which is 1500 after it appeared, the tooltip has gone without any mouse movement.
  c.fx.clock.advanceTo(1800);
  EXPECT_FALSE(c.view->ToolTipVisible());
}

// At the chart's right and bottom ends the tooltip moves in: read whole, inside the view.
TEST(CalibChartView, TheTooltipStaysInsideTheViewAtItsEdges) {
  struct Case {
    const char* name;
    int series;
    std::int32_t index;
  } cases[] = {
      {"the curve's right end", 0, 6000},
      {"the curve's start at the bottom", 0, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // A new chart for each case, so that the clock starts from 0 and no earlier tooltip is left.
    ChartOnScreen c;
    c.send(QEvent::MouseMove, c.view->PixelOf(k.series, k.index));
    c.fx.clock.advanceTo(300);
    ASSERT_TRUE(c.view->ToolTipVisible());
    const QRectF inside(c.view->viewport()->rect());
    // The whole rectangle has to lie inside, not just the corner at the mouse.
    EXPECT_TRUE(inside.contains(c.view->ToolTipRect()))
        << c.view->ToolTipRect().x() << "," << c.view->ToolTipRect().y() << " " << c.view->ToolTipRect().width() << "x"
        << c.view->ToolTipRect().height() << " in " << inside.width() << "x" << inside.height();
  }
}

TEST(CalibChartView, RestingOnACurveNamesItWithTheValuesUnderTheMouse) {
  ChartOnScreen c;
  c.send(QEvent::MouseMove, c.view->PixelOf(0, 5000));
  c.fx.clock.advanceTo(300);
  ASSERT_TRUE(c.view->ToolTipVisible());
  const QString text = c.view->ToolTipShownText();
  EXPECT_TRUE(text.startsWith("Calibration line\nArea: ")) << text.toStdString();
  // Takes the second line, "Area: ...", and the number after the colon. The curve's 6000 steps
  // cover 660, so each is 0.11 and point 5000 lies at 550.
  const double x = text.section('\n', 1, 1).section(": ", 1).toDouble();
  EXPECT_NEAR(x, 550, 3);  // point 5000 of 6000 up to 660, within a pixel or two
}

TEST(CalibChartView, ZoomResizeAndRedrawHideTheTooltip) {
  struct Case {
    const char* name;
    std::function<void(CalibChartView&)> act;
  };
  const Case table[] = {
      {"zoom", [](CalibChartView& v) { v.chart()->zoomIn(); }},
      {"scroll", [](CalibChartView& v) { v.chart()->scroll(20, 0); }},
      {"resize", [](CalibChartView& v) {
         v.resize(700, 380);
         // Has the resize handled before the tooltip is checked.
         QCoreApplication::processEvents();
       }},
      {"redraw", [](CalibChartView& v) { v.ShowPeakCalibration(kChannel, kPeak); }},
  };
  for (const Case& k : table) {
    ChartOnScreen c;
    c.send(QEvent::MouseMove, c.view->PixelOf(2, 0));
    c.fx.clock.advanceTo(300);
    ASSERT_TRUE(c.view->ToolTipVisible()) << k.name;
    k.act(*c.view);
    // The clock still stands at 300, so it was the action that hid the tooltip and not the end of
    // its display time.
    EXPECT_FALSE(c.view->ToolTipVisible()) << k.name;
  }
}

TEST(CalibChartView, DoubleClickInResearchShowsTheEditorsFailure) {
  ChartOnScreen c(armResearch);
  c.send(QEvent::MouseButtonDblClick, QPointF(20, 20), Qt::LeftButton);
  // Has to hold before the first message is read below.
  ASSERT_EQ(c.fx.messages.shown.size(), 1u);
  EXPECT_EQ(c.fx.messages.shown[0].text, "not able to show TeeEditor1");
}

}  // namespace
