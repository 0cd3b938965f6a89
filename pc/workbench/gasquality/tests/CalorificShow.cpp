// The "Calculation Method" tab of the calorific power window on its own, for the test under Xvfb:
// --method N opens an application of that calculation method. It prints "shown" once the window is
// up and runs until it is ended.
#include "CalorificPage.h"
#include "FrameTestSupport.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  std::int16_t method = gasquality::kIso1995;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--method") == 0) method = static_cast<std::int16_t>(std::atoi(argv[i + 1]));
  CAnyApp app;
  app.EM()->MethodMode(method);
  app.EM()->BasePressure(14.73);
  app.EM()->BaseTemp(60);
  app.EM()->RefPressure(14.696);
  app.EM()->RefTemp(method == gasquality::kIso2016 ? 288.15 : 60);
  app.EM()->CombustionTemp(298.15);
  app.MetTotalComps(1);
  app.EMComp(1)->Index(1);
  app.EMComp(1)->revision(1);
  frametest::RecordingMessages messages;
  gasquality::CalorificModel model(app, {}, false);
  model.Open();
  gasquality::CalorificPage page(model, messages);
  page.Show();
  page.setWindowTitle("Calorific Power");
  page.resize(1000, 560);
  page.move(0, 0);
  page.show();
  QTimer::singleShot(300, [] {
    std::printf("shown\n");
    std::fflush(stdout);
  });
  return qt.exec();
}
