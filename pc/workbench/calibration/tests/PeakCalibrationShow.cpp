// The peak calibration window with GOST calibration ticked on channel 1 (two peaks, the first with
// three points) for the test under Xvfb. It prints "shown" once the window is up, then one line
// "state <levels text> <levels enabled> <Changelist visible> <Changelist enabled>", and runs until
// it is ended.
#include "FrameTestSupport.h"
#include "PeakCalibrationWidget.h"
#include "PeakCalibrationWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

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
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  frametest::RecordingInputBox input;
  frametest::QuietFrameView view;
  workbench::calibration::PeakCalibrationWindow window(
      {*root, gui, messages, input, view, nullptr, "", nullptr, nullptr, nullptr, nullptr});
  workbench::calibration::PeakCalibrationWidget* widget = window.Widget();
  widget->move(0, 0);
  widget->resize(600, 625);  // 9000 × 9375 twips
  widget->show();
  QTimer::singleShot(700, [widget] {
    std::printf("shown\nstate %s %d %d %d\n", widget->Levels()->currentText().toStdString().c_str(),
                widget->Levels()->isEnabled() ? 1 : 0, widget->Changelist()->isVisible() ? 1 : 0,
                widget->Changelist()->isEnabled() ? 1 : 0);
    std::fflush(stdout);
  });
  const int status = QApplication::exec();
  SingletonManager::ReleaseCalibChangeList();
  return status;
}
