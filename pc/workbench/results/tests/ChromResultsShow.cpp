// The integration results and the chromatogram information for the Xvfb run.
//   chart: the three-peak fixture at 1200 × 500 in the screen's top left corner with three identified
//     peaks, two baselines with their markers, one drop, peak and window markers, labels and a chart
//     text. Once painted it prints "shown" and the screen pixels the run checks:
//     "baseline x0 y0 x1 y1" (the first baseline's ends), "bottom y" (the plot's bottom),
//     "window x" (the first peak window's start), "peakstart x y" (the trace at peak 3's start).
//   info: the information dialog of a fixture record at (20, 20); prints "shown" once painted.
// Both quit at the end of standard input.
#include "ChromHeaderPresenter.h"
#include "ChromatogramChart.h"
#include "ChromatogramFakes.h"
#include "ChromatogramFixture.h"
#include "ChromatogramEditor.h"
#include "DocumentDoubles.h"
#include "IAutomation.h"
#include "StandardInputLines.h"

#include <QApplication>
#include <QDialog>
#include <QLineSeries>
#include <QTimer>

#include <cstring>
#include <iostream>
#include <string>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

using namespace workbench::results;

namespace {

void DrawFixtureResults(ChromatogramEditor& window) {
  double a = 0, b = 0;
  window.DrawBaseline(1100, 1900, false, a, b, kBgrBlue);
  window.DrawBaselineMarkers(1100, 1900, kBgrCyan);
  window.DrawBaseline(2500, 5200, false, a, b, kBgrBlue);
  window.DrawBaselineMarkers(2500, 5200, kBgrCyan);
  // Peaks 2 and 3 share the second baseline: the drop from the valley down to it.
  double contact = 20000;
  window.DrawPerpendicularDrop(3800, contact, kBgrBlue);
  const std::int32_t tops[] = {1500, 3000, 4500};
  for (int k = 0; k < 3; ++k) window.SetPeakAnnotationSettings(k == 0, tops[k], kBgrBlue);
  window.DrawPeakMarkers(1100, 1900, kBgrCyan, 0x00FF00);
  window.DrawPeakMarkers(2500, 3800, kBgrCyan, 0x00FF00);
  window.DrawPeakMarkers(3800, 5200, kBgrCyan, 0x00FF00);
  window.DrawPeakWindowMarkers(1300, 1700, kBgrRed);
  window.DrawPeakWindowMarkers(2800, 3200, kBgrRed);
  window.DrawPeakWindowMarkers(4200, 4800, kBgrRed);
  window.DisplayChartText(700, 40, "Run 17", kBgrMagenta);
}

// Hour, minute, second, day, month, year code, run type, level, stream, error, temperature, pressure.
workbench::ChromRunInfo FixtureRecord() { return {9, 5, 7, 7, 3, 24, 1, 3, 2, 0, 41, 1013.25f}; }

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool info = argc > 1 && std::strcmp(argv[1], "info") == 0;
  CAppStatusGUI gui;
  chromtest::FakeLink link;
  workbench::RecordingChromData chromData(nullptr);
  chromData.peakNames[0] = {"Methane", "Ethane", "Propane"};
  chromData.fileRunInfo = FixtureRecord();
  chromData.OpenChromData("fixture.kdat");
  ChromatogramEditor window({gui, link, {}});
  ChromatogramChart chart(window.View());
  IAutomation automation;
  ChromHeaderPresenter dialog({nullptr, gui, chromData, automation});

  if (info) {
    dialog.Show();
    dialog.Dialog()->move(20, 20);
  } else {
    window.SetSurface(&chart);
    window.SetChromData(&chromData);
    chart.onMarkText = [&window](int series, std::int32_t index, std::string& text, int& arrow) {
      return window.GetMarkText(series, index, text, arrow);
    };
    window.Load();
    chart.setWindowFlag(Qt::FramelessWindowHint);
    chart.setGeometry(0, 0, 1200, 500);
    chart.show();
    chromtest::BulkLoad(window, chromtest::ThreeGaussians());
    DrawFixtureResults(window);
  }

  QTimer::singleShot(400, [&] {
    std::cout << "shown" << std::endl;
    if (info) return;
    chart.RedrawNow();
    const auto screen = [&chart](double seconds, double mv) {
      const QPointF p = chart.chart()->mapToPosition(QPointF(seconds, mv), chart.Trace());
      return chart.mapToGlobal(chart.mapFromScene(chart.chart()->mapToScene(p)));
    };
    const ChartLine& baseline = window.View().Results().Baselines()[0];
    const QPoint b0 = screen(baseline.from.x, baseline.from.y);
    const QPoint b1 = screen(baseline.to.x, baseline.to.y);
    std::cout << "baseline " << b0.x() << " " << b0.y() << " " << b1.x() << " " << b1.y() << "\n";
    const QPoint bottom = chart.mapToGlobal(chart.mapFromScene(chart.chart()->mapToScene(chart.chart()->plotArea().bottomLeft())));
    std::cout << "bottom " << bottom.y() << "\n";
    std::cout << "window " << screen(13, 0).x() << "\n";
    const QPoint start = screen(38, MilliVoltsOf(window.View().Point(3800)));
    std::cout << "peakstart " << start.x() << " " << start.y() << std::endl;
  });
  chromtest::StandardInputLines input;
  return QApplication::exec();
}
