// The main window with the sequence window in GOST mode (the calibration curve window's signal
// raised), on the tab given by --tab, for the test under Xvfb. It prints "shown" once the window is
// up, then the screen rectangles of a fixed cell of the calibration table, of the runs-performed box
// and of the hour box, and runs until ended.
#include "AutomationWindows.h"
#include "FrameTestSupport.h"
#include "IAutomation.h"
#include "IInstrument.h"
#include "MainWindow.h"
#include "RegistryTestSupport.h"
#include "SequenceWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>

#include <cstdio>
#include <cstring>

namespace {

void printRect(const char* name, const QWidget* w, QRect r) {
  const QPoint at = w->mapToGlobal(r.topLeft());
  std::printf("%s %d %d %d %d\n", name, at.x(), at.y(), r.width(), r.height());
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  int tab = 2;
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--tab") == 0) tab = std::atoi(argv[i + 1]);
  auto root = createObject<IInstrument>();
  root->IAutomation()->EmptySequence();
  root->DConfig()->AutoSamplerIndex(1);
  root->DConfig()->SamplerMaxStreams(4);
  const auto first = root->DAutomCalib()->Table(0);
  first->CalLevel(1);
  first->Replicates(1);
  first->Stream(3);
  first->FlushTime(20);
  root->DAutomCalib()->Prop()->BlockCriteria(2);
  root->DAutomCalib()->Prop()->OnRunsPerformed(5);
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  workbench::MainWindow main(commands);
  CAppStatusGUI gui;
  workbench::automation::GostCalibrationSignal gost;
  frametest::TestRegistry registry(gui, main);
  workbench::automation::AutomationWindows factory({main, *root, gui, messages, gost, {}}, registry.registry);
  registry.registry.Add(factory.Kinds());
  frametest::ReleaseWindowsFirst releaseWindows{registry.registry};
  workbench::ChildWindows& windows = registry.windows();
  main.resize(1020, 700);
  main.move(0, 0);
  main.show();
  auto* sequence = dynamic_cast<workbench::automation::QtSequenceEditor*>(&windows.Open(FormKind::Sequence));
  if (!sequence) return 1;
  gost.Raise(true);
  sequence->widget()->tabs()->setCurrentIndex(tab);
  if (auto* sub = main.findChild<QMdiSubWindow*>("frmSequence")) sub->setGeometry(0, 0, 900, 520);
  QTimer::singleShot(500, [sequence] {
    std::puts("shown");
    QTableView* grid = sequence->widget()->view('C');
    printRect("fixed", grid->viewport(), grid->visualRect(grid->model()->index(2, 0)));
    auto* runs = sequence->widget()->findChild<QLineEdit*>("txtCRunsPerformed");
    auto* hour = sequence->widget()->findChild<QLineEdit*>("txtCalAbsHour");
    printRect("runs", runs, runs->rect());
    printRect("hour", hour, hour->rect());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
