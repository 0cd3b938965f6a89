// One chromatogram window for the Xvfb run: the three-peak fixture at 1200 × 500 in the screen's top
// left corner. It prints "shown <mV span>" once painted; on the line "zoom" from standard input it
// right-clicks the tallest peak's top, runs the menu entry "Zoom 10 x" and prints "zoomed <mV span>";
// on end of input it quits.
#include "ChromatogramChart.h"
#include "ChromatogramFakes.h"
#include "ChromatogramFixture.h"
#include "ChromatogramEditor.h"
#include "StandardInputLines.h"

#include <QLineSeries>
#include "ForwardedCommands.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QValueAxis>

#include <cstdio>
#include <iostream>
#include <string>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

using namespace workbench::results;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  CAppStatusGUI gui;
  chromtest::FakeLink link;
  ChromatogramEditor window({gui, link, {}});
  ChromatogramChart chart(window.View());
  window.SetSurface(&chart);
  window.Load();
  chart.setWindowTitle(QString::fromStdString(window.Caption()));
  chart.setWindowFlag(Qt::FramelessWindowHint);
  chart.setGeometry(0, 0, 1200, 500);
  chart.show();
  chromtest::BulkLoad(window, chromtest::ThreeGaussians());
  const auto span = [&chart] { return chart.MilliVoltAxis()->max() - chart.MilliVoltAxis()->min(); };

  QTimer::singleShot(300, [&] {
    chart.RedrawNow();
    std::cout << "shown " << span() << std::endl;
  });
  chromtest::StandardInputLines input([&](const std::string& line) {
    if (line != "zoom") return;
    const chromtest::Peak tallest = chromtest::ThreePeaks()[1];
    const QPoint top = chart.mapFromScene(chart.chart()->mapToScene(
        chart.chart()->mapToPosition(QPointF(tallest.at, tallest.height + 0.2), chart.Trace())));
    QTest::mousePress(chart.viewport(), Qt::RightButton, {}, top);
    QTest::mouseRelease(chart.viewport(), Qt::RightButton, {}, top);
    workbench::FindForwardedCommand("mnuPopupChannelDataZoom10")->call(window);
    chart.RedrawNow();
    QTimer::singleShot(300, [&] { std::cout << "zoomed " << span() << std::endl; });
  });
  return QApplication::exec();
}
