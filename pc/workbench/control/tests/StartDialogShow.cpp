// The start dialog for the test under Xvfb: a method with three calibration levels, a stream
// selector, and the firmware's multi-level calibration as --multilevel 1 or 0 says. It prints
// "shown" once the dialog is up, then the dialog's rectangle, and runs until ended.
#include "FrameTestSupport.h"
#include "StartDialogKit.h"
#include "StartStopWindows.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool multiLevel = true;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--multilevel") == 0) multiLevel = std::strcmp(argv[i + 1], "0") != 0;
  std::int16_t levels = 3;
  frametest::FakeDateTimeClock clock;
  workbench::control::StartPresenter model(
      controltest::StartFacts(1, 4, multiLevel), [&levels] { return levels; },
      [&levels](std::int16_t n) { levels = n; }, clock);
  model.SampleType(1);
  workbench::control::StartDialog dialog(model, nullptr);
  dialog.setWindowTitle("Start");
  dialog.move(0, 0);
  dialog.show();
  QTimer::singleShot(500, [&dialog] {
    std::puts("shown");
    const QRect frame = dialog.frameGeometry();
    std::printf("dialog %d %d %d %d\n", frame.x(), frame.y(), frame.width(), frame.height());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
