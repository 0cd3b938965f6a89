// The column-choice dialog for the test under Xvfb, on the application folder given as its argument:
// it prints "shown" and each box's and button's centre on the screen ("chkIntMeth_1 x y"), and exits
// with 0 when the dialog is confirmed, 1 when it is cancelled.
#include "PeakColumnDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTimer>

#include <cstdio>

extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

namespace {
void centre(QWidget* w) {
  const QPoint c = w->mapToGlobal(w->rect().center());
  std::printf("%s %d %d\n", w->objectName().toUtf8().constData(), c.x(), c.y());
}
}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  workbench::printing::PrintSelection selection;
  workbench::printing::PeakColumnChoice choice(selection, argv[1]);
  workbench::printing::PeakColumnDialog dialog(choice);
  dialog.move(20, 20);
  QTimer::singleShot(500, [&dialog] {
    for (std::size_t k = 0; k < workbench::printing::kPrintColumns; ++k) centre(dialog.box(k));
    centre(dialog.findChild<QPushButton*>("OKButton"));
    centre(dialog.findChild<QPushButton*>("CancelButton"));
    std::puts("shown");
    std::fflush(stdout);
  });
  return dialog.exec() == QDialog::Accepted ? 0 : 1;
}
