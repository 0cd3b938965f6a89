// The application report of an ISO 6976-2016 sample on its own, for the test under Xvfb. Once it is
// shown it prints "shown", the sample grid's box ("grid x y width row-height") and the centre of the
// cell with the second value of the Wobbe index ("cell x y"), in screen pixels; it runs until ended.
#include "FrameTestSupport.h"
#include "ReportFixtures.h"
#include "ReportEditors.h"

#include <QApplication>
#include <QTableView>
#include <QTimer>

#include <cstdio>

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  frametest::MapSettings settings;
  reporttest::IsoFixtureFiller filler;
  const workbench::results::ReportSources sources = reporttest::FreshSources();
  reporttest::IsoSample(sources);
  workbench::results::ApplicationReportEditor window(settings, sources, &filler);
  QWidget& w = *window.Widget();
  w.move(0, 0);
  w.resize(workbench::results::TwipsToPixels(w, 18600), workbench::results::TwipsToPixels(w, 7350));
  w.show();
  QTimer::singleShot(500, [&window] {
    QTableView& grid = *window.SampleGrid();
    const QPoint origin = grid.viewport()->mapToGlobal(QPoint(0, 0));
    const QPoint cell = grid.viewport()->mapToGlobal(grid.visualRect(grid.model()->index(1, 6)).center());
    std::printf("shown\ngrid %d %d %d %d\ncell %d %d\n", origin.x(), origin.y(), grid.viewport()->width(),
                grid.rowHeight(0), cell.x(), cell.y());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
