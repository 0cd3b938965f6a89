// The normalisation table window for the test under Xvfb: --research shows three components in the
// research run mode (with "MetPkTbl_Pk#"); --refusal renames row 3 and then asks Paste Line, whose
// refusal box stays up. It prints "shown" once the window is up and runs until it is ended.
#include "FormRecords.h"
#include "NormEditor.h"
#include "QtMessagePort.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
  QApplication qt(argc, argv);
  const bool refusal = argc > 1 && std::strcmp(argv[1], "--refusal") == 0;
  CAnyApp app;
  const char* names[] = {"Methane", "Ethane", "Propane"};
  for (std::int16_t i = 1; i <= 3; ++i) {
    app.NormComp(i)->Enabled(true);
    app.NormComp(i)->PkName(names[i - 1]);
    app.NormComp(i)->Channel(i == 3 ? 2 : 1);
    app.NormComp(i)->PEKRPkTableNr(static_cast<std::int16_t>(i + 4));
    app.EMComp(i)->CleanUp();
    app.EMComp(i)->Index(i);
    app.EMComp(i)->Enabled(true);
    app.EMComp(i)->PkName(names[i - 1]);
  }
  CAppStatusGUI gui;
  workbench::QtMessagePort messages;
  workbench::gasquality::NoClipboard clipboard;
  workbench::gasquality::NormEditor window({app, !refusal, gui, messages, clipboard,
                                 [](workbench::EditorWindow&, const std::string&) {}, [] { return false; },
                                 [](bool) {}});
  QWidget* w = window.widget();
  messages.setParent(w);
  w->setWindowTitle("Normalization Table");
  w->resize(900, 320);
  w->move(0, 0);
  w->show();
  if (refusal) {
    QTimer::singleShot(100, [&window] {
      workbench::grid::GridPresenter& g = window.Table().grid();
      g.MouseDown(workbench::grid::MouseButton::Left, 3, workbench::gasquality::NormTable::kPeakName);
      g.EditorTextChanged("Propene");
      g.CommitEdit();
      g.MouseDown(workbench::grid::MouseButton::Right, 2, 0);
      window.PasteLine();
    });
  }
  QTimer::singleShot(600, [] {
    std::printf("shown\n");
    std::fflush(stdout);
  });
  const int result = qt.exec();
  w->hide();
  return result;
}
