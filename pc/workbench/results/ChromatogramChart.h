#pragma once
// The chromatogram window's chart on Qt Charts: the nine series and four tools in their roles, drawn
// from the window's ChromatogramPresenter. Each redraw asks the view for its axes, gives the trace series
// the visible range decimated to a minimum and maximum per pixel column in one replace(), and places
// the cursor readout. The mouse: a left drag to the right and down zooms to its rectangle, to the
// left undoes the zoom; a right drag scrolls; a right click (released where pressed) pops the menu.
//
// Integration results come from the view's ChromatogramResults: the label points and the six marker
// series are refilled on each redraw (after the view has placed the markers for the scale), the
// baselines (tool 0), drops (tool 3), the vertical peak labels and the chart text (tool 1) follow the
// axes whenever the overlays are placed. Roles: Series(n) (1 peak labels, 2 texts, 3-8 markers) and
// Tool(n) (0 baselines, 1 chart text, 3 drops).
#include "ChromatogramPorts.h"
#include "ChromatogramPresenter.h"

#include <QChartView>
#include <QGraphicsLineItem>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPointer>

#include <array>
#include <functional>
#include <string>
#include <vector>

class QAbstractSeries;
class QLineSeries;
class QPainter;
class QRubberBand;
class QValueAxis;

namespace workbench::results {

// The chart kit's tool types of the roles: line drawing and annotation.
constexpr int kLineTool = 3;
constexpr int kAnnotationTool = 10;

class ChromatogramChart : public QChartView, public ChromatogramSurface {
 public:
  // The view is the window's; it outlives the chart.
  explicit ChromatogramChart(ChromatogramPresenter& view, QWidget* parent = nullptr);
  ~ChromatogramChart() override;

  // A right click released where it was pressed (the window pops the chromatogram menu).
  std::function<void()> onContextMenu;
  // Where the window's caption goes.
  std::function<void(const QString&)> onCaption;
  // A double click on the chart (the window shows the chromatogram information).
  std::function<void()> onDoubleClick;
  // The text of mark `index` of series 1 or 2 and series 1's arrow length (the window's
  // GetMarkText); false leaves the marks as they are. None: the labels stay empty.
  std::function<bool(int series, std::int32_t index, std::string& text, int& arrowLength)> onMarkText;

  // ChromatogramSurface.
  bool IsSeriesValid(int n, bool anyCount) const override;
  bool IsToolValid(int n, bool anyCount) const override;
  void CreateSeries() override;
  void ClearResults() override;
  void SetLoading(bool loading) override;
  void Redraw() override;
  void SetCaption(const std::string& caption) override;
  void SetTitle(const ChartTitle& title) override;
  void CopyToClipboard() override;
  double WidthTwips() const override;
  double HeightTwips() const override;

  // Draws the chromatogram on a printer page of `page` device units: from one third down to the
  // bottom, from 10 units in to the right edge; no back panel, no readout. Always 0.
  std::int32_t AttachChromToCurrentPrintJob(QPainter& painter, const QRectF& page);

  // The redraw that Redraw() schedules, at once.
  void RedrawNow();
  // The chart as a picture (what the clipboard gets).
  QImage Picture();

  QAbstractSeries* Series(int n) const;
  QGraphicsItem* Tool(int n) const;
  QValueAxis* TimeAxis() const { return time_; }
  QValueAxis* MilliVoltAxis() const { return mv_; }
  QLineSeries* Trace() const;
  // The readout box and its text.
  QGraphicsRectItem* Readout() const { return readout_; }
  // The mV axis' own title, written horizontally above the axis.
  QGraphicsSimpleTextItem* MilliVoltTitle() const { return mvTitle_; }
  // The chart's header (SetTitle).
  QGraphicsSimpleTextItem* Header() const { return header_; }
  // The vertical peak labels as drawn (one per label point with a text).
  const std::vector<QGraphicsSimpleTextItem*>& PeakLabelItems() const { return labelItems_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointF toChart(const QPoint& widgetPos) const;
  AxisRange timeBetween(double x0, double x1) const;
  AxisRange mvBetween(double y0, double y1) const;
  void makeTools();
  void applyAxes();
  void placeOverlays();
  void fillResultSeries();
  void placeResults();

  ChromatogramPresenter& view_;
  QValueAxis* time_ = nullptr;
  QValueAxis* mv_ = nullptr;
  std::array<QAbstractSeries*, 9> series_{};
  int seriesCount_ = 0;
  std::array<QGraphicsItem*, 4> tools_{};
  QGraphicsRectItem* readout_ = nullptr;
  QGraphicsSimpleTextItem* readoutText_ = nullptr;
  QGraphicsSimpleTextItem* mvTitle_ = nullptr;
  QGraphicsSimpleTextItem* header_ = nullptr;
  std::vector<QGraphicsSimpleTextItem*> labelItems_;
  std::vector<QGraphicsLineItem*> arrowItems_;
  // The colour each marker series is drawn in (its picture is made again when it changes).
  std::array<QColor, 9> markerColours_{};
  std::array<bool, 9> markerHollow_{};
  ChartTitle title_;
  bool loading_ = false;
  bool pending_ = false;
  bool printing_ = false;

  QRubberBand* band_ = nullptr;
  QPoint pressAt_;
  Qt::MouseButton dragging_ = Qt::NoButton;
  AxisRange dragTime_, dragMv_;
};

}  // namespace workbench::results
