// The sequence wizard dialog for the test under Xvfb, at the screen's top left, on a selector of 8
// streams and a method of 3 levels. It prints "shown" and "box x y w h" once the dialog is up; a line
// "uncheck" on its input clicks "Automatic Calibration" and it answers "unchecked" and whether the
// calibration frame is hidden. It runs until it is ended.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "SequenceWizardView.h"

#include <QApplication>
#include <QCheckBox>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto root = createObject<IInstrument>();
  root->DConfig()->AutoSamplerIndex(2);
  root->DConfig()->SamplerMaxStreams(8);
  root->DMethCalib()->TotalCalibLevels(3);
  frametest::RecordingMessages messages;
  workbench::automation::SeqWizardPresenter dialog(*root, messages);
  dialog.InitWizard();
  workbench::automation::SequenceWizardView view(dialog, nullptr);
  view.move(0, 0);
  view.show();
  QTimer::singleShot(300, [&view] {
    const QRect r = view.frameGeometry();
    std::printf("shown\nbox %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
    std::fflush(stdout);
  });
  QSocketNotifier input(0, QSocketNotifier::Read);
  QObject::connect(&input, &QSocketNotifier::activated, [&view, &input] {
    std::string line;
    if (!std::getline(std::cin, line)) {
      input.setEnabled(false);
      return;
    }
    if (line != "uncheck") return;
    auto* check = view.findChild<QCheckBox*>(QStringLiteral("chkOnLineCalib"));
    QTest::mouseClick(check, Qt::LeftButton, {}, QPoint(6, check->height() / 2));
    QTimer::singleShot(300, [&view] {
      const auto* frame = view.findChild<QWidget*>(QStringLiteral("frmCalib"));
      std::printf("unchecked %d\n", frame->isHidden() ? 1 : 0);
      std::fflush(stdout);
    });
  });
  return QApplication::exec();
}
