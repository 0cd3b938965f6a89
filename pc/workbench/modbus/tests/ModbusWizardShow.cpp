// The Modbus setup wizard dialog for the test under Xvfb, at the screen's top left, with two masters
// chosen (the client-reset choice greyed) and a few groups ticked. It prints "shown" and the
// dialog's width and height once it is up, and runs until it is ended.
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ModbusWizardView.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  auto root = createObject<IInstrument>();
  frametest::RecordingMessages messages;
  workbench::modbus::ModbusWizardPresenter dialog(*root, messages);
  dialog.Choices().instStatus = dialog.Choices().chromatogram = dialog.Choices().remoteControl = true;
  dialog.TwoMastersClicked(true);
  workbench::modbus::ModbusWizardView view(dialog, nullptr);
  view.move(0, 0);
  view.show();
  QTimer::singleShot(300, [&view] {
    std::printf("shown %d %d\n", view.frameGeometry().width(), view.frameGeometry().height());
    std::fflush(stdout);
  });
  return app.exec();
}
