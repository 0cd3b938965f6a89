/*
 * Draws a CalibrationPlot with Qt Charts and turns mouse events into calls on that plot. The plot
 * owns the data, colours and tooltip state, and calls back through two ports: one redraws the
 * series and refits the axes, the other places or hides the tooltip box. Hit testing runs over the
 * plot's own points, converted to pixels, so a hit yields the plot's series and index, not those
 * of the Qt series. All series share one pair of axes, which lets the first line serve for every
 * coordinate conversion.
 */
#include "CalibChartView.h"

#include <QBrush>
#include <QGraphicsLayout>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPalette>
#include <QPen>
#include <QScatterSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace workbench::calibration {

namespace {

// Plot series 0 and 1 are the lines; point series start here, and the index arithmetic in Points
// subtracts this offset.
constexpr int kFirstPointSeries = 2;
// The chart kit's marker size 4 is a half width: 9 pixels across.
constexpr qreal kMarkerSize = 9;
// Reach of the mouse around a point and, below, around a curve, measured separately in x and y.
constexpr qreal kPointHitPixels = 5;
constexpr qreal kCurveHitPixels = 4;
constexpr qreal kToolTipPadding = 3;

// The lowest byte is red: 0x0000FF gives (255, 0, 0) and 0x00FF00 gives (0, 255, 0).
QColor FromBgr(std::uint32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QScatterSeries::MarkerShape ShapeOf(PlotMarker m) {
  switch (m) {
    case PlotMarker::Diamond:
      return QScatterSeries::MarkerShapeRotatedRectangle;
    case PlotMarker::Star:
      return QScatterSeries::MarkerShapeStar;
    default:
      return QScatterSeries::MarkerShapeRectangle;
  }
}

// Starts inverted, so the first value taken becomes both ends. A NaN fails both comparisons and
// leaves the range as it was.
struct Range {
  double min = std::numeric_limits<double>::infinity();
  double max = -std::numeric_limits<double>::infinity();
  void take(double v) {
    min = std::min(min, v);
    max = std::max(max, v);
  }
  // An axis must show some span: none gets 0 to 1, a single value one unit.
  void settle() {
    // Still inverted means nothing was taken: the axis gets 0 to 1.
    if (!(min <= max)) min = 0, max = 1;
    // A lone value 5 gives 5 to 6.
    if (!(max > min)) max = min + 1;
  }
};

}  // namespace

// Runs while the plot is still being constructed, so the callbacks only store the view's address;
// whatever the caller put into these two ports is replaced.
CalibrationPlotPorts CalibChartView::withViewPorts(CalibrationPlotPorts ports, CalibChartView* view) {
  ports.redrawn = [view] { view->draw(); };
  ports.toolTipChanged = [view] { view->showToolTip(); };
  return ports;
}

CalibChartView::CalibChartView(CalibrationPlotPorts ports, QWidget* parent)
    : QChartView(parent), plot_(withViewPorts(std::move(ports), this)) {
  auto* c = new QChart;
  c->legend()->hide();
  c->setAnimationOptions(QChart::NoAnimation);
  c->setBackgroundBrush(Qt::white);
  c->setBackgroundRoundness(0);
  c->setDropShadowEnabled(false);
  // The window gives the chart little height: narrow margins keep the axis titles whole.
  c->setMargins(QMargins(4, 4, 4, 4));
  c->layout()->setContentsMargins(0, 0, 0, 0);
  axisX_ = new QValueAxis;
  axisY_ = new QValueAxis;
  c->addAxis(axisX_, Qt::AlignBottom);
  c->addAxis(axisY_, Qt::AlignLeft);
  // Line colours and marker shapes are read here once; draw renews only the colours of the point
  // series.
  const auto& series = plot_.Series();
  for (int n = 0; n < 2; ++n) {
    auto* line = new QLineSeries;
    QPen pen(FromBgr(series[static_cast<std::size_t>(n)].colour));
    pen.setWidth(1);
    // A cosmetic pen keeps its width in pixels under any transformation.
    pen.setCosmetic(true);
    line->setPen(pen);
    // The series must be in the chart before an axis can be attached to it; the axes were added
    // above for the same reason.
    c->addSeries(line);
    line->attachAxis(axisX_);
    line->attachAxis(axisY_);
    lines_[static_cast<std::size_t>(n)] = line;
  }
  for (int s = kFirstPointSeries; s < CalibrationPlot::kSeriesCount; ++s) {
    // The unmarked series goes in first, then the marked one; Points relies on this order.
    for (int own = 0; own < 2; ++own) {
      auto* points = new QScatterSeries;
      points->setMarkerShape(ShapeOf(series[static_cast<std::size_t>(s)].marker));
      points->setMarkerSize(kMarkerSize);
      c->addSeries(points);
      points->attachAxis(axisX_);
      points->attachAxis(axisY_);
      points_.push_back(points);
    }
  }
  // The view hands back its own first chart rather than deleting it.
  QChart* first = chart();
  setChart(c);
  delete first;
  setRenderHint(QPainter::Antialiasing, false);
  setRubberBand(QChartView::RectangleRubberBand);
  // Without tracking, Qt reports moves only while a button is held, and resting on a point would
  // never be noticed.
  setMouseTracking(true);
  viewport()->setMouseTracking(true);

  // The tooltip: a box in the system's grey-text colour above everything else, hidden until shown.
  toolTipBox_ = new QGraphicsRectItem;
  toolTipBox_->setBrush(palette().color(QPalette::Disabled, QPalette::Text));
  toolTipBox_->setPen(QPen(Qt::black));
  toolTipBox_->setZValue(100);
  // As a child of the box, the text moves, hides and is deleted with it.
  toolTipText_ = new QGraphicsSimpleTextItem(toolTipBox_);
  toolTipText_->setBrush(Qt::white);
  toolTipText_->setPos(kToolTipPadding, kToolTipPadding);
  toolTipBox_->hide();
  scene()->addItem(toolTipBox_);

  // Zooming, undoing it, scrolling and redrawing all move an axis: a tooltip would be stale.
  connect(axisX_, &QValueAxis::rangeChanged, this, [this] { plot_.HideToolTip(); });
  connect(axisY_, &QValueAxis::rangeChanged, this, [this] { plot_.HideToolTip(); });
  // Comes last because drawing needs the axes and all series in place.
  draw();
}

// The plot's callbacks hold this view's address, so its timers are stopped before anything is torn
// down.
CalibChartView::~CalibChartView() { plot_.StopTimers(); }

void CalibChartView::ShowPeakCalibration(std::int32_t channel, std::int32_t peak) {
  plot_.ShowPeakCalibration(channel, peak);
}

void CalibChartView::ShowEmpty() { plot_.ShowEmpty(); }

void CalibChartView::StopTimers() { plot_.StopTimers(); }

QScatterSeries* CalibChartView::Points(int series, bool marked) const {
  if (series < kFirstPointSeries || series >= CalibrationPlot::kSeriesCount) return nullptr;
  // Two entries per plot series: series 3, marked, is 2 * (3 - 2) + 1 = 3. Numbers outside the
  // point series gave null above.
  return points_[static_cast<std::size_t>(2 * (series - kFirstPointSeries) + (marked ? 1 : 0))];
}

// Rebuilds all series from the plot and fits the axes to them, which also ends a zoom.
void CalibChartView::draw() {
  const auto& series = plot_.Series();
  axisX_->setTitleText(QString::fromStdString(plot_.HorizontalTitle()));
  axisY_->setTitleText(QString::fromStdString(plot_.VerticalTitle()));
  Range x, y;
  for (int n = 0; n < 2; ++n) {
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(series[static_cast<std::size_t>(n)].points.size()));
    for (const PlotPoint& p : series[static_cast<std::size_t>(n)].points) {
      list.append(QPointF(p.x, p.y));
      x.take(p.x);
      y.take(p.y);
    }
    // Replacing the whole list at once makes the chart update once per series and not once per
    // point.
    lines_[static_cast<std::size_t>(n)]->replace(list);
  }
  for (int s = kFirstPointSeries; s < CalibrationPlot::kSeriesCount; ++s) {
    const PlotSeries& plotted = series[static_cast<std::size_t>(s)];
    QList<QPointF> own, marked;
    QColor markedColour = Qt::red;
    for (const PlotPoint& p : plotted.points) {
      x.take(p.x);
      y.take(p.y);
      // A point counts as marked when its colour differs from that of its series.
      if (p.colour == plotted.colour) {
        own.append(QPointF(p.x, p.y));
      } else {
        marked.append(QPointF(p.x, p.y));
        // A scatter series has a single colour, so the last marked point decides it for all marked
        // points of the series.
        markedColour = FromBgr(p.colour);
      }
    }
    const std::pair<QScatterSeries*, QColor> targets[] = {{Points(s, false), FromBgr(plotted.colour)},
                                                          {Points(s, true), markedColour}};
    for (const auto& [target, colour] : targets) {
      target->setColor(colour);
      target->setBorderColor(colour);
    }
    Points(s, false)->replace(own);
    // Done for an empty list too, so that points no longer marked disappear from the marked
    // series.
    Points(s, true)->replace(marked);
  }
  // The axes fitted once per drawing, to everything drawn.
  x.settle();
  y.settle();
  axisX_->setRange(x.min, x.max);
  axisY_->setRange(y.min, y.max);
  // An unchanged range emits no rangeChanged, so the connections alone would leave the old tooltip
  // standing.
  plot_.HideToolTip();
}

void CalibChartView::showToolTip() {
  if (!plot_.ToolTipShown()) {
    toolTipBox_->hide();
    return;
  }
  // The text's lines are separated by CR alone.
  QString text = QString::fromStdString(plot_.ToolTipText());
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  toolTipText_->setText(text);
  const QRectF r = toolTipText_->boundingRect();
  // Padding on both sides: a text of 40 by 12 gets a box of 46 by 18.
  toolTipBox_->setRect(0, 0, r.width() + 2 * kToolTipPadding, r.height() + 2 * kToolTipPadding);
  // Near the right or bottom edge the box moves in, so that it is read whole.
  const QRectF box = toolTipBox_->boundingRect();  // its outline too
  // Placement is worked out in viewport pixels and converted to scene coordinates only when the
  // box is set.
  const CalibrationPlot::Place at = CalibrationPlot::KeepInView(plot_.ToolTipX(), plot_.ToolTipY(), box.width(),
                                                                box.height(), viewport()->width(), viewport()->height());
  toolTipBox_->setPos(mapToScene(QPoint(static_cast<int>(at.x), static_cast<int>(at.y))));
  toolTipBox_->show();
}

bool CalibChartView::ToolTipVisible() const { return toolTipBox_->isVisible(); }

QString CalibChartView::ToolTipShownText() const { return toolTipText_->text(); }

QRectF CalibChartView::ToolTipRect() const {
  return QRectF(QPointF(mapFromScene(toolTipBox_->scenePos())), toolTipBox_->rect().size());
}

// `series` must be a valid plot series number; an `index` past its points throws
// std::out_of_range.
QPointF CalibChartView::PixelOf(int series, std::int32_t index) const {
  const auto& points = plot_.Series()[static_cast<std::size_t>(series)].points;
  const PlotPoint& p = points.at(static_cast<std::size_t>(index));
  const QPointF inChart = chart()->mapToPosition(QPointF(p.x, p.y), lines_[0]);
  return mapFromScene(chart()->mapToScene(inChart));
}

// Gives the point nearest to the mouse, else a nearby curve point, else a hit whose series is -1.
CalibChartView::Hit CalibChartView::hitAt(const QPointF& pos) const {
  const auto& series = plot_.Series();
  // Points first: they lie on the curve.
  Hit best;
  qreal bestDistance = kPointHitPixels;
  for (int s = kFirstPointSeries; s < CalibrationPlot::kSeriesCount; ++s) {
    const auto& points = series[static_cast<std::size_t>(s)].points;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const QPointF d = PixelOf(s, static_cast<std::int32_t>(i)) - pos;
      // The larger of the two offsets counts, so the reach is a square: 3 across and 5 down is
      // distance 5, still a hit.
      const qreal distance = std::max(std::fabs(d.x()), std::fabs(d.y()));
      // The limit shrinks to the best distance so far; on a tie the later point wins.
      if (distance <= bestDistance) {
        bestDistance = distance;
        best = {s, static_cast<std::int32_t>(i)};
      }
    }
  }
  if (best.series >= 0) return best;
  const QPointF value = chart()->mapToValue(chart()->mapFromScene(mapToScene(pos.toPoint())), lines_[0]);
  for (int n = 0; n < 2; ++n) {
    const auto& points = series[static_cast<std::size_t>(n)].points;
    if (points.empty()) continue;
    // Curves run in rising x: the points either side of the mouse's x.
    const auto after = std::lower_bound(points.begin(), points.end(), value.x(),
                                        [](const PlotPoint& p, double x) { return p.x < x; });
    // With x values 0, 10, 20 and the mouse at 12, this is 2, so points 1 and 2 are tried. Before
    // the first or past the last point one of the two does not exist and is skipped.
    const auto at = static_cast<std::int32_t>(after - points.begin());
    for (std::int32_t i : {at - 1, at}) {
      if (i < 0 || i >= static_cast<std::int32_t>(points.size())) continue;
      const QPointF d = PixelOf(n, i) - pos;
      // Measured to the curve's stored points, not to the segment between them.
      if (std::fabs(d.y()) <= kCurveHitPixels && std::fabs(d.x()) <= kCurveHitPixels) return {n, i};
    }
  }
  return {};
}

void CalibChartView::mouseMoveEvent(QMouseEvent* event) {
  QChartView::mouseMoveEvent(event);
  // No tooltip is requested during a drag, which belongs to the zoom rectangle.
  if (event->buttons() != Qt::NoButton) return;
  const QPointF pos = event->position();
  const Hit hit = hitAt(pos);
  if (hit.series < 0) return;
  const QPointF value = chart()->mapToValue(chart()->mapFromScene(mapToScene(pos.toPoint())), lines_[0]);
  // Passes the axis values under the mouse, not those of the point hit, along with the position in
  // whole pixels.
  plot_.MarkTextRequested(hit.series, hit.index, value.x(), value.y(), std::round(pos.x()), std::round(pos.y()));
}

void CalibChartView::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    const Hit hit = hitAt(event->position());
    if (hit.series >= 0) {
      plot_.ClickPoint(hit.series, hit.index, true);
      // A press on a hit, curves included, ends here; QChartView never sees it and starts no zoom
      // rectangle.
      event->accept();
      return;
    }
  }
  QChartView::mousePressEvent(event);
}

// The first press of the pair has already gone through mousePressEvent, so it may have clicked a
// point.
void CalibChartView::mouseDoubleClickEvent(QMouseEvent* event) {
  event->accept();
  plot_.DoubleClick();
}

void CalibChartView::resizeEvent(QResizeEvent* event) {
  QChartView::resizeEvent(event);
  // Resizing moves the points on screen without changing an axis range, so the axis connections do
  // not cover it.
  plot_.HideToolTip();
}

}  // namespace workbench::calibration
