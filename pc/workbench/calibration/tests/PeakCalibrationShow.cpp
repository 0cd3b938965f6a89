// The peak calibration window with GOST calibration ticked on channel 1 (two peaks, the first with
// three points on a straight line) for the test under Xvfb. It prints "shown" once the window is up,
// then one line "state <levels text> <levels enabled> <Changelist visible> <Changelist enabled>",
// then the chart's place "chart x y w h" and its first point "point x y 0 0" in screen pixels, and
// runs until it is ended.
#include "CalibChartView.h"
#include "FrameTestSupport.h"
#include "PeakCalibrationWidget.h"
#include "PeakCalibrationEditor.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

using namespace workbench::calibration;

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ComRef<IInstrument> root = createObject<IInstrument>();
  root->DConfig()->InstrInfo()->MPUFirmware(4.03312);  // every calibration feature
  root->DAppStatus()->SelChan(1);
  root->DMethCalib()->CalibrationMethod(1);
  root->DMethCalib()->TotalCalibLevels(3);
  for (std::int32_t row : {1, 2}) {
    root->DMethPkTable()->Channel(1)->Tbl(row)->PeakID(static_cast<std::int16_t>(row));
    root->DMethPkTable()->Channel(1)->Tbl(row)->PkName(row == 1 ? "Methane" : "Ethane");
  }
  CPeakCalibrationRslt& points = *root->DMethCalib()->Channel(1)->Tbl(1);
  points.TotalCalibPoints(3);
  for (std::int32_t i = 0; i < 3; ++i) {
    points.LevelNr(i, static_cast<std::int16_t>(i + 1));
    points.Amount(i, 2.5 * (i + 1));
    points.Area(i, 10000.0 * (i + 1));
  }
  root->DMethPkTable()->Channel(1)->Tbl(1)->Model(0);
  root->DMethPkTable()->Channel(1)->Tbl(1)->LinearCoeff(2.5e-4);
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  frametest::RecordingInputBox input;
  frametest::QuietFramePort view;
  workbench::calibration::PeakCalibrationEditor window(
      {*root, gui, messages, input, view, nullptr, "", nullptr, nullptr, nullptr, nullptr});
  workbench::calibration::PeakCalibrationWidget* widget = window.Widget();
  widget->move(0, 0);
  widget->resize(600, 625);  // 9000 × 9375 twips
  widget->show();
  QTimer::singleShot(700, [widget] {
    std::printf("shown\nstate %s %d %d %d\n", widget->Levels()->currentText().toStdString().c_str(),
                widget->Levels()->isEnabled() ? 1 : 0, widget->Changelist()->isVisible() ? 1 : 0,
                widget->Changelist()->isEnabled() ? 1 : 0);
    auto* chart = dynamic_cast<workbench::calibration::CalibChartView*>(widget->Chart());
    const QPoint at = chart ? chart->mapToGlobal(QPoint(0, 0)) : QPoint();
    std::printf("chart %d %d %d %d\n", at.x(), at.y(), chart ? chart->width() : 0, chart ? chart->height() : 0);
    // No level 1 point drawn: a place off the screen.
    const bool drawn = chart && !chart->Plot().Series()[2].points.empty();
    const QPoint point = drawn ? chart->viewport()->mapToGlobal(chart->PixelOf(2, 0).toPoint()) : QPoint(-1, -1);
    std::printf("point %d %d 0 0\n", point.x(), point.y());
    std::fflush(stdout);
  });
  const int status = QApplication::exec();
  SingletonManager::ReleaseCalibChangeList();
  return status;
}
