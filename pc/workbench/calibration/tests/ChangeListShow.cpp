// The removal window with two marked points of channel 1, peak 3, for the test under Xvfb. It
// prints "shown" once the window is up and runs until it is ended.
#include "ChangeListWindow.h"

#include "ChangeListKit.h"
#include "FrameTestSupport.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>

using namespace workbench::calibration;

extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  frametest::RecordingMessages messages;
  frametest::QuietFramePort view;
  const auto list = SingletonManager::GetCalibChangeList();
  list->IList_SetListItemIDControl(IList::kCallerGivesID);
  calibtest::Mark(*list, calibtest::Point(1, 3, 0, 1, 10234.5, 0.25));
  calibtest::Mark(*list, calibtest::Point(1, 3, 1, 2, 20461.25, 0.5));
  workbench::calibration::ChangeListWindow dialog({messages, view, ""}, nullptr);
  dialog.move(0, 0);
  dialog.Open();
  QTimer::singleShot(500, [] {
    std::puts("shown");
    std::fflush(stdout);
  });
  const int status = QApplication::exec();
  SingletonManager::ReleaseCalibChangeList();
  return status;
}
