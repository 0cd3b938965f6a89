#pragma once
// The chromatogram window's chart on Qt Charts: the nine series and four tools in their roles, drawn
// from the window's ChromatogramView. Each redraw asks the view for its axes, gives the trace series
// the visible range decimated to a minimum and maximum per pixel column in one replace(), and places
// the cursor readout. The mouse: a left drag to the right and down zooms to its rectangle, to the
// left undoes the zoom; a right drag scrolls; a right click (released where pressed) pops the menu.
//
// Later work reaches the roles through Series(n) (1 peak labels, 2 texts, 3-8 markers) and Tool(n)
// (0 baselines, 1 chart text, 3 drops), all in the axes' values.
#include "ChromatogramPorts.h"
#include "ChromatogramView.h"

#include <QChartView>
#include <QGraphicsPathItem>
#include <QGraphicsRectItem>
#include <QGraphicsSimpleTextItem>
#include <QPointer>

#include <array>
#include <functional>

class QAbstractSeries;
class QLineSeries;
class QPainter;
class QRubberBand;
class QValueAxis;

namespace results {

// The chart kit's tool types of the roles: line drawing and annotation.
constexpr int kLineTool = 3;
constexpr int kAnnotationTool = 10;

class ChromatogramChart : public QChartView, public ChromatogramSurface {
 public:
  // The view is the window's; it outlives the chart.
  explicit ChromatogramChart(ChromatogramView& view, QWidget* parent = nullptr);
  ~ChromatogramChart() override;

  // A right click released where it was pressed (the window pops the chromatogram menu).
  std::function<void()> onContextMenu;
  // Where the window's caption goes.
  std::function<void(const QString&)> onCaption;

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

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QPointF toChart(const QPoint& widgetPos) const;
  AxisRange timeBetween(double x0, double x1) const;
  AxisRange mvBetween(double y0, double y1) const;
  void makeTools();
  void applyAxes();
  void placeOverlays();

  ChromatogramView& view_;
  QValueAxis* time_ = nullptr;
  QValueAxis* mv_ = nullptr;
  std::array<QAbstractSeries*, 9> series_{};
  int seriesCount_ = 0;
  std::array<QGraphicsItem*, 4> tools_{};
  QGraphicsRectItem* readout_ = nullptr;
  QGraphicsSimpleTextItem* readoutText_ = nullptr;
  QGraphicsSimpleTextItem* mvTitle_ = nullptr;
  QGraphicsSimpleTextItem* header_ = nullptr;
  ChartTitle title_;
  bool loading_ = false;
  bool pending_ = false;
  bool printing_ = false;

  QRubberBand* band_ = nullptr;
  QPoint pressAt_;
  Qt::MouseButton dragging_ = Qt::NoButton;
  AxisRange dragTime_, dragMv_;
};

}  // namespace results
