// The application wizard dialog for the test under Xvfb, at the screen's top left, for the owner
// that is offered "GOST 31369". It prints "shown", then "box x y w h" of the dialog, and runs until
// it is ended.
#include "AppWizardDialog.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"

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
  workbench::gasquality::AppWizard wizard(workbench::gasquality::AppWizardObjectsOf(*root), messages);
  workbench::gasquality::AppWizardPresenter dialog(wizard);
  dialog.SetOwnerChoices("ferrimont");
  workbench::gasquality::AppWizardDialog view(dialog, nullptr);
  view.move(0, 0);
  view.show();
  QTimer::singleShot(300, [&view] {
    const QRect r = view.frameGeometry();
    std::printf("shown\nbox %d %d %d %d\n", r.x(), r.y(), r.width(), r.height());
    std::fflush(stdout);
  });
  return app.exec();
}
