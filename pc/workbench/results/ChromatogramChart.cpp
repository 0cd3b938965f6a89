/*
 * Draws a chromatogram with Qt Charts for a presenter that holds the data, the axis ranges and the
 * results, and passes mouse input back to it. Nine series carry the trace, the labels and the
 * markers; four graphics items, the tools, carry baselines, a text, the readout and the drop
 * lines. Redraw gathers requests into one RedrawNow, which lets the view prepare, applies the
 * axes, fills the series and places the overlays last, since those are mapped to pixels through
 * the axes. Dragging changes the Qt axes only for the moment; the view takes the new ranges at the
 * release.
 */
#include "ChromatogramChart.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QLineSeries>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRubberBand>
#include <QScatterSeries>
#include <QTimer>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace workbench::results {

namespace {

constexpr int kLabelPointSize = 8;
constexpr int kMinimumLabelHeights = 11;
// The millivolt axis aims at one tick per this many pixels of plot height.
constexpr double kMilliVoltTickPixels = 40;

// 0x00BBGGRR as the workbench passes colours.
QColor FromBgr(std::int32_t bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QPen Pen(const QColor& color, Qt::PenStyle style = Qt::SolidLine) {
  QPen pen(color, 1, style);
  // A cosmetic pen keeps its width of one pixel under any scaling of the painter.
  pen.setCosmetic(true);
  return pen;
}

// A marker drawn into a small image: the scatter series have no such shape of their own.
QImage Marker(int width, int height, const std::function<void(QPainter&, QRectF)>& draw) {
  // An image with a side of 0 is null in Qt and cannot be painted on, so each side is at least 1.
  QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  draw(p, QRectF(0, 0, width, height));
  return image;
}

// The picture of marker series n (3 to 8) in a colour: a square the size of its larger side, so the
// series draws it unscaled and centred on the point.
QImage MarkerImage(int n, const QColor& colour, bool hollow) {
  const auto triangle = [&](int side, QPolygonF shape) {
    return Marker(side, side, [&](QPainter& p, QRectF) {
      p.setPen(Pen(colour));
      p.setBrush(hollow ? Qt::NoBrush : QBrush(colour));
      p.drawPolygon(shape);
    });
  };
  switch (n) {
    case 3:  // peak start: upward, 2 wide and 5 high
      return triangle(5, QPolygonF({{2.5, 0}, {3.5, 4}, {1.5, 4}}));
    case 4:  // peak end: downward
      return triangle(5, QPolygonF({{1.5, 0}, {3.5, 0}, {2.5, 4}}));
    case 5:  // window start: pointing right, 3 by 3
      return triangle(3, QPolygonF({{0, 0}, {2, 1}, {0, 2}}));
    case 6:  // window end: pointing left
      return triangle(3, QPolygonF({{2, 0}, {0, 1}, {2, 2}}));
    default:  // baseline start and end: a bar 1 wide and 10 high, no outline
      // The bar stands in column 5 of the 10, so it falls on the point when the square is centred
      // there.
      return Marker(10, 10, [&](QPainter& p, QRectF) { p.fillRect(QRect(5, 0, 1, 10), colour); });
  }
}

// The part of a line inside a rectangle (Liang-Barsky); false when none is.
bool Clip(QLineF& line, const QRectF& r) {
  // t0 and t1 are the fractions of the line where its visible part begins and ends. With a
  // rectangle from 0 to 100 and a line from (-50, 50) to (150, 50), the left edge raises t0 to
  // 50/200 = 0.25 and the right edge lowers t1 to 150/200 = 0.75, leaving (0, 50) to (100, 50).
  double t0 = 0, t1 = 1;
  const double dx = line.dx(), dy = line.dy();
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {line.x1() - r.left(), r.right() - line.x1(), line.y1() - r.top(), r.bottom() - line.y1()};
  for (int i = 0; i < 4; ++i) {
    // The line runs parallel to this edge: it is either wholly outside it or not limited by it,
    // and dividing by p would fail.
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QPointF a = line.p1();
  line = QLineF(a + QPointF(dx, dy) * t0, a + QPointF(dx, dy) * t1);
  return true;
}

// A 1, 2 or 5 times a power of ten near `rough`.
double NiceStep(double rough) {
  // Written as a negation so that NaN is caught along with zero and negative values.
  if (!(rough > 0) || !std::isfinite(rough)) return 1;
  // For 0.3 the decade is 0.1 and the first multiple that reaches it is 0.5. For 7 none of 1, 2
  // and 5 does, so the result is 10.
  const double decade = std::pow(10.0, std::floor(std::log10(rough)));
  for (double m : {1.0, 2.0, 5.0})
    if (m * decade >= rough) return m * decade;
  return 10 * decade;
}

// Sets an axis' range and tick interval in the order that never asks for more ticks than the old or
// the new setting has: a narrow zoom's fine interval over the wide range that follows it would lay
// out thousands of labels at once.
void SetTicks(QValueAxis& axis, double min, double max, double interval) {
  // Going from an interval of 0.5 to one of 100 with a range of 0 to 600, the interval has to go
  // first: the new range with the old interval would mean 1200 ticks for a moment. Zooming in goes
  // the other way round.
  if (interval > axis.tickInterval()) {
    axis.setTickInterval(interval);
    axis.setRange(min, max);
  } else {
    axis.setRange(min, max);
    axis.setTickInterval(interval);
  }
}

QString FixedFormat(double step, int most) {
  // A step of 0.05 has a logarithm of about -1.3, whose floor of -2 gives two decimals and "%.2f".
  // The added 1e-9 keeps an exact power of ten such as 0.001 from slipping to the next decade
  // through rounding.
  const int decimals = step >= 1 ? 0 : std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, most);
  return QStringLiteral("%.%1f").arg(decimals);
}

}  // namespace

ChromatogramChart::ChromatogramChart(ChromatogramPresenter& view, QWidget* parent) : QChartView(parent), view_(view) {
  auto* c = new QChart;
  c->legend()->hide();
  c->setAnimationOptions(QChart::NoAnimation);
  c->setBackgroundBrush(Qt::white);
  c->setBackgroundRoundness(0);
  c->setDropShadowEnabled(false);
  c->setMargins(QMargins(4, 16, 12, 4));
  // The view hands back its own first chart rather than deleting it.
  QChart* first = chart();
  setChart(c);
  delete first;
  // The view around the chart is part of the back panel.
  setBackgroundBrush(Qt::white);
  setRenderHint(QPainter::Antialiasing, false);
  setRubberBand(QChartView::NoRubberBand);
  setMouseTracking(true);
  setFrameShape(QFrame::NoFrame);

  QFont labels = font();
  labels.setPointSize(kLabelPointSize);
  time_ = new QValueAxis(c);
  mv_ = new QValueAxis(c);
  for (QValueAxis* axis : {time_, mv_}) {
    // Dynamic ticks stand at the anchor plus multiples of the interval, not at the ends of the
    // range: a range of 3 to 27 with an interval of 10 has ticks at 10 and 20.
    axis->setTickType(QValueAxis::TicksDynamic);
    axis->setTickAnchor(0);
    axis->setLabelsFont(labels);
    axis->setTitleFont(labels);
    axis->setGridLineVisible(false);
    axis->setMinorGridLineVisible(false);
  }
  mv_->setTitleVisible(false);
  // Shorter, the chart would cut the time labels and title to "…": it keeps room for them and a few
  // label heights of trace.
  setMinimumHeight(QFontMetrics(labels).height() * kMinimumLabelHeights);
  time_->setTitleText(tr("Seconds"));
  c->addAxis(time_, Qt::AlignBottom);
  c->addAxis(mv_, Qt::AlignLeft);

  // Takes the place of the axis' own title, which is switched off above; placeOverlays sets it
  // over the axis.
  mvTitle_ = new QGraphicsSimpleTextItem(QStringLiteral("mV"), c);
  mvTitle_->setFont(labels);
  mvTitle_->setZValue(10);
  header_ = new QGraphicsSimpleTextItem(c);
  header_->setZValue(10);
  header_->hide();
  band_ = new QRubberBand(QRubberBand::Rectangle, this);

  // Has to follow addAxis, because the series are attached to both axes, which must belong to the
  // chart by then.
  CreateSeries();
}

ChromatogramChart::~ChromatogramChart() = default;

void ChromatogramChart::CreateSeries() {
  QChart* c = chart();
  // This deletes the series as well, so the pointers to them are cleared at once.
  c->removeAllSeries();
  series_.fill(nullptr);
  auto* trace = new QLineSeries(c);
  trace->setPen(Pen(Qt::black));
  series_[0] = trace;
  // Peak labels (blue) and chromatogram texts (green): no line, only the points' labels.
  const QColor labelColours[] = {Qt::blue, Qt::darkGreen};
  for (int n = 1; n <= 2; ++n) {
    auto* s = new QLineSeries(c);
    s->setPen(Qt::NoPen);
    // The peak labels are drawn as vertical texts of their own (placeResults).
    s->setPointLabelsVisible(n == 2);
    s->setPointLabelsColor(labelColours[n - 1]);
    s->setPointLabelsClipping(false);
    series_[static_cast<std::size_t>(n)] = s;
  }
  // Peak start and end, window start and end, baseline start and end: black until results colour them.
  for (int n = 3; n <= 8; ++n) {
    auto* s = new QScatterSeries(c);
    // Colour and filling are remembered beside the series, so that fillResultSeries builds a new
    // picture only when one of them changes.
    markerColours_[static_cast<std::size_t>(n)] = Qt::black;
    markerHollow_[static_cast<std::size_t>(n)] = n == 6;
    const QImage m = MarkerImage(n, Qt::black, n == 6);
    s->setLightMarker(m);
    s->setMarkerSize(m.width());
    s->setPen(Qt::NoPen);
    series_[static_cast<std::size_t>(n)] = s;
  }
  for (QAbstractSeries* s : series_) {
    // A series can be attached to an axis only once both are in the chart, hence this order.
    c->addSeries(s);
    s->attachAxis(time_);
    s->attachAxis(mv_);
    s->setUseOpenGL(false);
  }
  // From here on IsSeriesValid accepts series for callers that insist on the full set of nine.
  seriesCount_ = 9;
  makeTools();
}

// Replaces the four tools with empty ones. Their order in tools_ is fixed, since IsToolValid
// expects a certain item type at each index and placeResults casts by it.
void ChromatogramChart::makeTools() {
  for (QGraphicsItem*& tool : tools_) {
    // Deleting the readout's rectangle deletes its text too, as that is its child; both readout
    // pointers are set anew below.
    delete tool;
    tool = nullptr;
  }
  QChart* c = chart();
  auto* baselines = new QGraphicsPathItem(c);
  baselines->setPen(Pen(Qt::blue));
  auto* text = new QGraphicsSimpleTextItem(c);
  QFont small = font();
  small.setPointSize(kLabelPointSize);
  text->setFont(small);
  text->setBrush(Qt::magenta);
  readout_ = new QGraphicsRectItem(c);
  readout_->setPen(Pen(palette().color(QPalette::Inactive, QPalette::Highlight), Qt::DotLine));
  readout_->setBrush(palette().color(QPalette::Button));
  readoutText_ = new QGraphicsSimpleTextItem(readout_);
  readoutText_->setFont(small);
  readoutText_->setBrush(Qt::black);
  readout_->hide();
  auto* drops = new QGraphicsPathItem(c);
  drops->setPen(Pen(Qt::blue, Qt::DotLine));
  tools_ = {baselines, text, readout_, drops};
  // Puts the tools below the peak labels at 6 and the titles at 10.
  for (QGraphicsItem* tool : tools_) tool->setZValue(5);
}

QAbstractSeries* ChromatogramChart::Series(int n) const {
  return n >= 0 && n < seriesCount_ ? series_[static_cast<std::size_t>(n)] : nullptr;
}

QGraphicsItem* ChromatogramChart::Tool(int n) const { return n >= 0 && n < 4 ? tools_[static_cast<std::size_t>(n)] : nullptr; }

QLineSeries* ChromatogramChart::Trace() const { return qobject_cast<QLineSeries*>(Series(0)); }

// The type test is what lets callers cast the series with static_cast: 0 to 2 are lines, 3 to 8
// scatters. With anyCount false the answer is also false unless all nine series exist.
bool ChromatogramChart::IsSeriesValid(int n, bool anyCount) const {
  if (n < 0 || n > seriesCount_ - 1) return false;
  if (!anyCount && seriesCount_ != 9) return false;
  const QAbstractSeries* s = series_[static_cast<std::size_t>(n)];
  if (!s) return false;
  if (n <= 2) return s->type() == QAbstractSeries::SeriesTypeLine;
  if (n <= 8) return s->type() == QAbstractSeries::SeriesTypeScatter;
  return false;
}

bool ChromatogramChart::IsToolValid(int n, bool anyCount) const {
  // Comparing n with the count of set tools relies on them being filled from the front, as
  // makeTools does.
  const int count = static_cast<int>(std::count_if(tools_.begin(), tools_.end(), [](auto* t) { return t != nullptr; }));
  if (n < 0 || n > count - 1) return false;
  if (!anyCount && count != 4) return false;
  const QGraphicsItem* t = tools_[static_cast<std::size_t>(n)];
  if (n == 0 || n == 3) return t->type() == QGraphicsPathItem::Type;
  if (n == 1) return t->type() == QGraphicsSimpleTextItem::Type;
  if (n == 2) return t->type() == QGraphicsRectItem::Type;
  return false;
}

// Series 0, the trace, keeps its points. Peak label texts are not touched here: placeResults hides
// those left over once the results list fewer labels.
void ChromatogramChart::ClearResults() {
  for (int n = 1; n <= 8; ++n)
    if (IsSeriesValid(n, false)) static_cast<QXYSeries*>(series_[static_cast<std::size_t>(n)])->clear();
  makeTools();
}

void ChromatogramChart::SetLoading(bool loading) {
  loading_ = loading;
  if (QAbstractSeries* trace = Series(0)) trace->setVisible(!loading);
  // Stops painting of the whole widget during loading; switching updates on again makes Qt repaint
  // it.
  setUpdatesEnabled(!loading);
}

// The timer fires when control returns to the event loop, so several calls within one handler lead
// to one redraw. The flag is tested again there because a direct RedrawNow may have done the work
// meanwhile. With this as context, the call is dropped if the chart is destroyed first.
void ChromatogramChart::Redraw() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (pending_) RedrawNow();
  });
}

void ChromatogramChart::RedrawNow() {
  pending_ = false;
  const QRectF plot = chart()->plotArea();
  view_.SetPlotArea({plot.left(), plot.top(), plot.right(), plot.bottom()}, time_->labelsFont().pointSizeF());
  // Ranges, titles and results are read from the view only after this call, and after it has been
  // told the plot's present edges.
  view_.PrepareRedraw();
  applyAxes();
  if (QLineSeries* trace = Trace(); trace && IsSeriesValid(0, false)) {
    const std::vector<TracePoint> points =
        DecimatePerColumn(view_.Points(), view_.TimeAxis(), std::max(1, static_cast<int>(plot.width())));
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const TracePoint& p : points) list.append(QPointF(p.x, p.y));
    // Replacing the list announces one change to the chart, where single appends would announce
    // each point.
    trace->replace(list);
  }
  fillResultSeries();
  placeOverlays();
}

void ChromatogramChart::fillResultSeries() {
  const ChromatogramResults& results = view_.Results();
  const auto fill = [this](int n, const std::vector<ChartPoint>& points) {
    if (!IsSeriesValid(n, false)) return;
    QList<QPointF> list;
    list.reserve(static_cast<qsizetype>(points.size()));
    for (const ChartPoint& p : points) list.append(QPointF(p.x, p.y));
    static_cast<QXYSeries*>(series_[static_cast<std::size_t>(n)])->replace(list);
  };
  fill(1, results.PeakLabels());
  for (int set = kPeakMarkers; set <= kBaselineMarkers; ++set) {
    const MarkerPair& pair = results.Markers(set);
    // Set 1 fills series 3 and 4, set 2 fills 5 and 6, set 3 fills 7 and 8. A set without a colour
    // keeps the one it had.
    const int first = 2 * set + 1;
    fill(first, pair.start);
    fill(first + 1, pair.end);
    if (!pair.coloured) continue;
    // One colour for both series of a set; a point's own colour does not enter.
    for (int n : {first, first + 1}) {
      if (!IsSeriesValid(n, false)) continue;
      const QColor colour = FromBgr(pair.color);
      auto& known = markerColours_[static_cast<std::size_t>(n)];
      auto& hollow = markerHollow_[static_cast<std::size_t>(n)];
      if (known == colour && hollow == pair.hollow) continue;
      known = colour;
      hollow = pair.hollow;
      static_cast<QScatterSeries*>(series_[static_cast<std::size_t>(n)])->setLightMarker(MarkerImage(n, colour, pair.hollow));
    }
  }
}

void ChromatogramChart::placeResults() {
  QChart* c = chart();
  const QRectF plot = c->plotArea();
  const ChromatogramResults& results = view_.Results();
  QLineSeries* trace = Trace();
  // Maps through the trace because it is attached to both axes. The result is in the chart's
  // coordinates, and the items placed with it are the chart's children, so it needs no further
  // conversion.
  const auto pixel = [&](const ChartPoint& p) { return c->mapToPosition(QPointF(p.x, p.y), trace); };
  const auto lines = [&](int tool, const std::vector<ChartLine>& items, std::int32_t colour, Qt::PenStyle style) {
    if (!IsToolValid(tool, false)) return;
    QPainterPath path;
    for (const ChartLine& l : items) {
      QLineF line(pixel(l.from), pixel(l.to));
      // Items laid over the chart are not cut at the plot area. Without the clipping, a baseline
      // that leaves a zoomed range would run across the axes.
      if (!Clip(line, plot)) continue;
      path.moveTo(line.p1());
      path.lineTo(line.p2());
    }
    auto* item = static_cast<QGraphicsPathItem*>(tools_[static_cast<std::size_t>(tool)]);
    item->setPen(Pen(FromBgr(colour), style));
    // Set even when no line is visible, so that an empty path removes the lines of the previous
    // redraw.
    item->setPath(path);
  };
  lines(0, results.Baselines(), results.BaselineColor(), Qt::SolidLine);
  lines(3, results.Drops(), results.DropColor(), Qt::DotLine);

  // Peak labels: rotated texts standing their arrow's length above the peak top. While bulk loading
  // they stay as they are.
  if (!view_.OpenFast()) {
    const std::vector<ChartPoint>& labels = results.PeakLabels();
    const bool ask = IsSeriesValid(1, false) && onMarkText;
    QFont small = font();
    small.setPointSize(kLabelPointSize);
    std::size_t shown = 0;
    for (std::size_t k = 0; ask && k < labels.size(); ++k) {
      std::string text;
      int arrow = 0;
      // The callback gives the text and the arrow's length for label k. False or an empty text
      // means no label, and the next one takes its place in the item list.
      if (!onMarkText(1, static_cast<std::int32_t>(k), text, arrow) || text.empty()) continue;
      const QPointF at = pixel(labels[k]);
      if (!plot.contains(at)) continue;
      // Items are kept and reused, and new ones are made only when more labels show than before.
      // After 12 labels a redraw with 5 reuses items 0 to 4 and hides 5 to 11 below.
      if (shown == labelItems_.size()) {
        auto* item = new QGraphicsSimpleTextItem(c);
        item->setFont(small);
        item->setBrush(Qt::blue);
        item->setRotation(-90);
        item->setZValue(6);
        labelItems_.push_back(item);
        auto* line = new QGraphicsLineItem(c);
        line->setPen(Pen(Qt::white));
        line->setZValue(6);
        arrowItems_.push_back(line);
      }
      QGraphicsSimpleTextItem* item = labelItems_[shown];
      item->setText(QString::fromStdString(text));
      const double h = item->boundingRect().height();
      // Turned by -90 degrees, the text runs upward from its position and its height extends to
      // the right, so half of the height centres it. A peak top at (200, 80) with height 14 and
      // arrow 10 puts it at (193, 70).
      item->setPos(at.x() - h / 2, at.y() - arrow);
      item->show();
      arrowItems_[shown]->setLine(QLineF(at, at - QPointF(0, arrow)));
      arrowItems_[shown]->show();
      ++shown;
    }
    for (std::size_t i = shown; i < labelItems_.size(); ++i) {
      labelItems_[i]->hide();
      arrowItems_[i]->hide();
    }
  }

  if (IsToolValid(1, false)) {
    auto* text = static_cast<QGraphicsSimpleTextItem*>(tools_[1]);
    const ChartText& t = results.Text();
    text->setVisible(t.shown);
    text->setText(QString::fromStdString(t.text));
    text->setBrush(FromBgr(t.color));
    // These are chart pixels, not axis values, so this text stays in place when the axes move.
    text->setPos(t.x, t.y);
  }
}

void ChromatogramChart::applyAxes() {
  const AxisRange t = Drawable(view_.TimeAxis());
  const double step = view_.TimeLabelStep();
  SetTicks(*time_, t.min, t.max, step);
  time_->setMinorTickCount(view_.TimeMinorTicks());
  time_->setLabelFormat(FixedFormat(step, 2));
  time_->setTitleText(QString::fromStdString(view_.TimeTitle()));

  const AxisRange m = Drawable(view_.MilliVoltAxis());
  // A plot 400 pixels high gives 10 rows; with a span of 50 mV the rough step is 5, which NiceStep
  // keeps. At least 2 rows are assumed, so a tiny or empty plot cannot divide by zero.
  const double rows = std::max(2.0, chart()->plotArea().height() / kMilliVoltTickPixels);
  const double mvStep = NiceStep(m.span() / rows);
  // Qt sums the ticks up from the lowest one, so the tick at zero can come out a hair below it and
  // print as "-0.0": the ticks are anchored a hair above zero instead. A range that ends on a tick
  // ends a hair further, so that the lifted tick stays. The hair is far below a pixel and below the
  // labels' last decimal.
  const double hair = mvStep * 1e-9;
  // With a step of 5 and a maximum of 50 the hair is 5e-9: the last tick lands at 50.000000005 and
  // the range ends at 50.00000001. A maximum of 48 is nearest to the tick at 50 but too far from
  // it, and stays.
  const double lastTick = std::round(m.max / mvStep) * mvStep;
  const double end = std::abs(m.max - lastTick) < 2 * hair ? lastTick + 2 * hair : m.max;
  mv_->setTickAnchor(hair);
  SetTicks(*mv_, m.min, end, mvStep);
  mv_->setLabelFormat(FixedFormat(mvStep, 5));
}

void ChromatogramChart::placeOverlays() {
  const QRectF plot = chart()->plotArea();
  placeResults();
  const QRectF titleBox = mvTitle_->boundingRect();
  // The title stands left of the plot and above it, but never beyond the widget's left or upper
  // edge.
  mvTitle_->setPos(std::max(2.0, plot.left() - titleBox.width() - 4), std::max(0.0, plot.top() - titleBox.height() - 2));

  // The readout follows the mouse pointer's state in the view and is left out of a print.
  const bool showReadout = view_.ReadoutShown() && !printing_;
  if (showReadout) {
    readoutText_->setText(QString::fromStdString(view_.ReadoutTextNow()));
    const QRectF box = readoutText_->boundingRect().adjusted(-3, -1, 3, 1);
    readout_->setRect(0, 0, box.width(), box.height());
    readoutText_->setPos(3, 1);
    readout_->setPos(plot.left() + 1, plot.top() + 1);
  }
  readout_->setVisible(showReadout);

  header_->setVisible(title_.shown);
  if (title_.shown) {
    const double w = header_->boundingRect().width();
    // Alignment 0 is left and 1 is right; any other value centres the title over the plot.
    const double x = title_.alignment == 0   ? plot.left()
                     : title_.alignment == 1 ? plot.right() - w
                                             : plot.center().x() - w / 2;
    header_->setPos(x, 1);
  }
}

void ChromatogramChart::SetCaption(const std::string& caption) {
  if (onCaption) onCaption(QString::fromStdString(caption));
}

void ChromatogramChart::SetTitle(const ChartTitle& title) {
  title_ = title;
  QFont f = font();
  // Size 0 or less keeps the widget's own font size, as Qt takes only positive point sizes.
  if (title.size > 0) f.setPointSize(title.size);
  header_->setFont(f);
  header_->setBrush(FromBgr(title.color));
  header_->setText(QString::fromStdString(title.text));
  QMargins margins = chart()->margins();
  // Measured after font and text are set. 16 is the constructor's top margin, so a title 20 high
  // gives 36 and a hidden one returns to 16.
  margins.setTop(title.shown ? static_cast<int>(header_->boundingRect().height()) + 16 : 16);
  chart()->setMargins(margins);
  placeOverlays();
}

QImage ChromatogramChart::Picture() {
  // A waiting redraw is done at once, or the picture would show the state before it. Its timer
  // then finds nothing to do.
  if (pending_) RedrawNow();
  return grab().toImage();
}

void ChromatogramChart::CopyToClipboard() {
  // One saved brush serves the chart and the view around it, which the constructor gives the same
  // colour.
  const QBrush back = chart()->backgroundBrush();
  chart()->setBackgroundBrush(Qt::white);
  setBackgroundBrush(Qt::white);
  QApplication::clipboard()->setImage(Picture());
  chart()->setBackgroundBrush(back);
  setBackgroundBrush(back);
}

std::int32_t ChromatogramChart::AttachChromToCurrentPrintJob(QPainter& painter, const QRectF& page) {
  const double h = page.height();
  const double w = page.width();
  // The chart begins a third of the way down the page: a height of 1200 gives a top of 400 and
  // leaves 800.
  const double top = std::nearbyint(h / 12 * 4);
  const QBrush back = backgroundBrush();
  chart()->setBackgroundVisible(false);
  setBackgroundBrush(Qt::NoBrush);
  if (!IsToolValid(2, false)) return 0;
  // Both printing flags must be set before RedrawNow, whose overlays leave out the readout while
  // printing_ is true. The redraw is direct because render paints immediately and cannot wait for
  // the timer.
  printing_ = true;
  view_.Printing(true);
  RedrawNow();
  render(&painter, QRectF(page.left() + 10, page.top() + top, w - 10, h - top), QRect(), Qt::KeepAspectRatio);
  chart()->setBackgroundVisible(true);
  setBackgroundBrush(back);
  printing_ = false;
  view_.Printing(false);
  // Brings the readout back if the view still shows it.
  placeOverlays();
  return 0;
}

// Goes from widget to scene to chart, the coordinates in which the plot area and the overlays are
// given.
QPointF ChromatogramChart::toChart(const QPoint& widgetPos) const { return chart()->mapFromScene(mapToScene(widgetPos)); }

AxisRange ChromatogramChart::timeBetween(double x0, double x1) const {
  const QRectF plot = chart()->plotArea();
  const AxisRange t = view_.TimeAxis();
  // With the plot's left edge at 50, a width of 500 and an axis from 0 to 100, x of 150 and 300
  // give 20 to 50. The two ends may come in either order.
  const auto at = [&](double x) { return t.min + (x - plot.left()) / plot.width() * t.span(); };
  return {at(std::min(x0, x1)), at(std::max(x0, x1))};
}

AxisRange ChromatogramChart::mvBetween(double y0, double y1) const {
  const QRectF plot = chart()->plotArea();
  const AxisRange m = view_.MilliVoltAxis();
  // Pixels grow downward while millivolts grow upward, so the larger y gives the lower end. With
  // the top at 20, a height of 200 and an axis from 0 to 50, y of 60 and 120 give 25 to 40.
  const auto at = [&](double y) { return m.max - (y - plot.top()) / plot.height() * m.span(); };
  return {at(std::max(y0, y1)), at(std::min(y0, y1))};
}

namespace {
int ButtonCode(Qt::MouseButton b) {
  switch (b) {
    case Qt::LeftButton:
      return 1;
    case Qt::RightButton:
      return kRightButton;
    default:
      // The middle button and any further one share this code.
      return 4;
  }
}
}  // namespace

void ChromatogramChart::mousePressEvent(QMouseEvent* event) {
  const QPointF p = toChart(event->position().toPoint());
  view_.MousePressed(ButtonCode(event->button()), p.x(), p.y());
  pressAt_ = event->position().toPoint();
  dragging_ = event->button();
  // The ranges at the press are kept for the whole drag. Each move is worked out from them and the
  // press point, so rounding does not add up.
  dragTime_ = view_.TimeAxis();
  dragMv_ = view_.MilliVoltAxis();
  if (dragging_ == Qt::LeftButton && !view_.OpenFast()) {
    band_->setGeometry(QRect(pressAt_, QSize()));
    band_->show();
  }
  event->accept();
}

void ChromatogramChart::mouseMoveEvent(QMouseEvent* event) {
  const QPointF p = toChart(event->position().toPoint());
  view_.MouseMoved(p.x(), p.y());
  if (dragging_ == Qt::LeftButton && band_->isVisible()) {
    // Normalized because the drag may go left or up, which would give a negative size.
    band_->setGeometry(QRect(pressAt_, event->position().toPoint()).normalized());
  } else if (dragging_ == Qt::RightButton && !view_.OpenFast()) {
    // The chart follows the drag; the view takes the ranges when the button is released.
    const QRectF plot = chart()->plotArea();
    // Dragging 50 pixels to the right on a plot 500 wide with a span of 100 shifts the range by
    // -10, so the curve goes with the pointer. The vertical sign is the opposite one, since pixels
    // grow downward.
    const double dt = -(event->position().toPoint().x() - pressAt_.x()) / plot.width() * dragTime_.span();
    const double dm = (event->position().toPoint().y() - pressAt_.y()) / plot.height() * dragMv_.span();
    time_->setRange(dragTime_.min + dt, dragTime_.max + dt);
    mv_->setRange(dragMv_.min + dm, dragMv_.max + dm);
  }
  // Done on each move, also without a drag, so that the readout shows the text for the pointer's
  // new place.
  placeOverlays();
  event->accept();
}

void ChromatogramChart::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF p = toChart(event->position().toPoint());
  const Qt::MouseButton button = event->button();
  if (button == Qt::LeftButton && dragging_ == Qt::LeftButton && band_->isVisible()) {
    band_->hide();
    const QPointF from = toChart(pressAt_);
    // A drag to the right and down by more than 2 pixels zooms in, and one to the left by more
    // than 2 undoes a zoom, whatever its height. Smaller movements do neither, so a plain click
    // changes nothing.
    if (event->position().toPoint().x() > pressAt_.x() + 2 && event->position().toPoint().y() > pressAt_.y() + 2) {
      view_.Zoomed(timeBetween(from.x(), p.x()), mvBetween(from.y(), p.y()));
      Redraw();
    } else if (event->position().toPoint().x() < pressAt_.x() - 2) {
      view_.UndoZoom();
      Redraw();
    }
  } else if (button == Qt::RightButton && dragging_ == Qt::RightButton && event->position().toPoint() != pressAt_) {
    const QRectF plot = chart()->plotArea();
    // The same calculation as in mouseMoveEvent, from the same kept ranges, so the view receives
    // what the chart showed at the end of the drag.
    const double dt = -(event->position().toPoint().x() - pressAt_.x()) / plot.width() * dragTime_.span();
    const double dm = (event->position().toPoint().y() - pressAt_.y()) / plot.height() * dragMv_.span();
    view_.Scrolled({dragTime_.min + dt, dragTime_.max + dt}, {dragMv_.min + dm, dragMv_.max + dm});
    Redraw();
  }
  // Releasing some other button does not end the drag.
  if (button == dragging_) dragging_ = Qt::NoButton;
  // Comes after zoom or scroll has reached the view, which decides from the release whether a
  // context menu is due.
  if (view_.MouseReleased(ButtonCode(button), p.x(), p.y()) && onContextMenu) onContextMenu();
  event->accept();
}

// The second press of a double click arrives here instead of in mousePressEvent, so it starts no
// drag and the view hears only of the release after it.
void ChromatogramChart::mouseDoubleClickEvent(QMouseEvent* event) {
  if (onDoubleClick) onDoubleClick();
  event->accept();
}

// 960 pixels at 96 dpi are 14400 twips.
double ChromatogramChart::WidthTwips() const { return width() * 1440.0 / logicalDpiX(); }

double ChromatogramChart::HeightTwips() const { return height() * 1440.0 / logicalDpiY(); }

void ChromatogramChart::leaveEvent(QEvent* event) {
  view_.MouseLeft();
  QChartView::leaveEvent(event);
}

void ChromatogramChart::resizeEvent(QResizeEvent* event) {
  // The base class resizes the chart first; the redraw queued after it then reads the new plot
  // area.
  QChartView::resizeEvent(event);
  Redraw();
}

}  // namespace workbench::results
