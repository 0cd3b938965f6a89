#pragma once
// The calibration curve chart on Qt Charts, drawn from a CalibrationPlot: the calibration line (red)
// and the Rw line (green), and for each point series one scatter series in its colour and one for
// its marked points (red). Markers: squares for levels 1-7, diamonds for level 8, stars for series
// 10. The mouse: resting on a point or a curve arms the plot's tooltip, a left click on a point
// marks it, a left drag zooms, a right click undoes the zoom, a double click goes to the plot; any
// change of the axes or of the size hides the tooltip.
#include "CalibrationPlot.h"
#include "PeakCalibrationPresenter.h"

#include <QChartView>

#include <array>
#include <functional>
#include <vector>

class QGraphicsRectItem;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace workbench::calibration {

class CalibChartView : public QChartView, public CalibChartPort {
 public:
  // `ports.redrawn` and `ports.toolTipChanged` are the view's own; the others are the window's.
  CalibChartView(CalibrationPlotPorts ports, QWidget* parent = nullptr);
  ~CalibChartView() override;

  // CalibChartPort.
  void ShowPeakCalibration(std::int32_t channel, std::int32_t peak) override;
  void ShowEmpty() override;
  void StopTimers() override;

  // The "Scale" button.
  void ScaleClick() { plot_.ScaleClick(); }

  CalibrationPlot& Plot() { return plot_; }
  QValueAxis* AxisX() const { return axisX_; }
  QValueAxis* AxisY() const { return axisY_; }
  // The drawn series: 0 and 1 the lines; for plot series s of 2-10, 2 + 2·(s - 2) its own colour
  // and the one after it its marked points.
  QLineSeries* Line(int n) const { return lines_[static_cast<std::size_t>(n)]; }
  QScatterSeries* Points(int series, bool marked) const;
  // Where a plot point is on the view, in view pixels.
  QPointF PixelOf(int series, std::int32_t index) const;
  bool ToolTipVisible() const;
  QString ToolTipShownText() const;
  // The tooltip's box in viewport pixels.
  QRectF ToolTipRect() const;

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct Hit {
    int series = -1;
    std::int32_t index = -1;
  };
  static CalibrationPlotPorts withViewPorts(CalibrationPlotPorts ports, CalibChartView* view);
  void draw();
  void showToolTip();
  Hit hitAt(const QPointF& pos) const;

  CalibrationPlot plot_;
  QValueAxis* axisX_ = nullptr;
  QValueAxis* axisY_ = nullptr;
  std::array<QLineSeries*, 2> lines_{};
  std::vector<QScatterSeries*> points_;  // two per plot series 2-10
  QGraphicsRectItem* toolTipBox_ = nullptr;
  QGraphicsSimpleTextItem* toolTipText_ = nullptr;
};

}  // namespace workbench::calibration
