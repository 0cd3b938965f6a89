// The calibration curve chart for the test under Xvfb: five points of levels 1-3 (sample 1 marked),
// two of level 8, a quadratic with an Rw factor of 1.02, and a "Scale" button above it. Prints
// "shown" once the window is up, then its places in screen pixels: "chart x y w h", "scale x y w h",
// and the points "point" (sample 0, level 1), "marked" (sample 1) and "rw" (sample 5, level 8) as
// "name x y 0 0". Runs until it is ended.
#include "CalibChartView.h"

#include "CalibPlotKit.h"
#include "QtFrameTimer.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

using namespace workbench::calibration;

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

void printRect(const char* name, const QWidget& w, QPoint at, QSize size) {
  const QPoint global = w.mapToGlobal(at);
  std::printf("%s %d %d %d %d\n", name, global.x(), global.y(), size.width(), size.height());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  using namespace calibplotkit;
  int status = 0;
  {
    PlotFixture fx;
    fx.showcase();
    auto item = std::make_shared<CCalibChangeListItem>();
    item->Channel = kChannel;
    item->Peak = kPeak;
    item->CalibSampleID = 1;
    item->Level = 1;
    fx.list->IList_AddItemByValOverL(item, CCalibChangeList::FormCalibChangeListID(kChannel, kPeak, 1));

    QWidget window;
    window.setWindowTitle(QStringLiteral("Calibration curve"));
    auto ports = fx.ports();
    ports.timers = workbench::QtTimerFactory();
    auto* scale = new QPushButton(QStringLiteral("Scale"), &window);
    auto* chart = new workbench::calibration::CalibChartView(ports, &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(scale, 0, Qt::AlignRight);
    layout->addWidget(chart, 1);
    QObject::connect(scale, &QPushButton::clicked, chart, [chart] { chart->ScaleClick(); });
    window.resize(820, 460);
    window.move(0, 0);
    window.show();
    chart->ShowPeakCalibration(kChannel, kPeak);
    QTimer::singleShot(500, [&] {
      std::puts("shown");
      printRect("chart", *chart, QPoint(0, 0), chart->size());
      printRect("scale", *scale, QPoint(0, 0), scale->size());
      printRect("point", *chart->viewport(), chart->PixelOf(2, 0).toPoint(), QSize(0, 0));
      printRect("marked", *chart->viewport(), chart->PixelOf(2, 1).toPoint(), QSize(0, 0));
      printRect("rw", *chart->viewport(), chart->PixelOf(9, 0).toPoint(), QSize(0, 0));
      std::fflush(stdout);
    });
    status = QApplication::exec();
  }
  return status;
}
