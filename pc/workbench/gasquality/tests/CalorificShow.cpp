// The calorific power window's tabs for the test under Xvfb: --method N opens an application of that
// calculation method on the "Calculation Method" tab; --table shows the "Component Constants" tab of
// an ISO 6976-1995 application with three components. It prints "shown" once the window is up and
// runs until it is ended.
#include "CalorificPage.h"
#include "CalorificEditor.h"
#include "FormRecords.h"
#include "FrameTestSupport.h"
#include "GridWindowParts.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

// LeakSanitizer looks this hook up by name and leaves out leaks whose stack runs through the
// listed libraries, so they do not turn the exit status into a failure.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {

// The timer can fire only once the event loop runs, so both callers start exec() right afterwards.
// The flush matters when stdout is a pipe, where the line would otherwise sit in the buffer while
// the window stays up.
void announce() {
  QTimer::singleShot(300, [] {
    std::printf("shown\n");
    std::fflush(stdout);
  });
}

int showTable(QApplication& qt) {
  CAnyApp app;
  app.EM()->MethodMode(workbench::gasquality::kIso1995);
  const char* names[] = {"Methane", "Ethane", "Propane"};
  const double hs[] = {37.706, 66.07, 93.94}, mw[] = {16.043, 30.07, 44.097};
  app.MetTotalComps(3);
  for (std::int16_t i = 1; i <= 3; ++i) {
    app.NormComp(i)->Enabled(true);
    app.NormComp(i)->PkName(names[i - 1]);
    auto r = app.EMComp(i);
    r->Enabled(true);
    r->Index(i);
    r->revision(1);
    // Records with revision 1 are matched to components by name, so this has to equal the name
    // given to NormComp(i).
    r->PkName(names[i - 1]);
    r->Hs_iso(hs[i - 1]);
    r->MW(mw[i - 1]);
  }
  // Declared before the window that is given them, so they are destroyed after it.
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  workbench::gasquality::NoClipboard clipboard;
  workbench::gasquality::CalorificEditor window(
      {app, {}, {}, false, gui, messages, clipboard, [](workbench::EditorWindow&, const std::string&) {}, {}});
  auto* tabs = static_cast<QTabWidget*>(window.widget());
  tabs->setCurrentIndex(1);
  tabs->setWindowTitle("Calorific Power");
  tabs->resize(1000, 560);
  tabs->move(0, 0);
  tabs->show();
  announce();
  const int result = qt.exec();
  tabs->hide();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  std::int16_t method = workbench::gasquality::kIso1995;
  for (int i = 1; i < argc; ++i) {
    // Ends the scan at once, so a --method beside --table has no effect.
    if (std::strcmp(argv[i], "--table") == 0) return showTable(qt);
    // The bound keeps a trailing --method from reading past the arguments. The last one given
    // wins, and atoi turns text without a number into 0.
    if (std::strcmp(argv[i], "--method") == 0 && i + 1 < argc)
      method = static_cast<std::int16_t>(std::atoi(argv[i + 1]));
  }
  CAnyApp app;
  app.EM()->MethodMode(method);
  app.EM()->BasePressure(14.73);
  app.EM()->BaseTemp(60);
  app.EM()->RefPressure(14.696);
  // 288.15 is an entry of the 2016 reference list, at position 1.
  app.EM()->RefTemp(method == workbench::gasquality::kIso2016 ? 288.15 : 60);
  app.EM()->CombustionTemp(298.15);
  app.MetTotalComps(1);
  app.EMComp(1)->Index(1);
  app.EMComp(1)->revision(1);
  frametest::RecordingMessages messages;
  workbench::gasquality::CalorificPresenter model(app, {}, false);
  model.Open();
  workbench::gasquality::CalorificPage page(model, messages);
  page.Show();
  page.setWindowTitle("Calorific Power");
  page.resize(1000, 560);
  page.move(0, 0);
  page.show();
  announce();
  return qt.exec();
}
