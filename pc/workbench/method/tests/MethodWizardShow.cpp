// The method wizard dialog with channels 1 and 2 installed, for the test under Xvfb. It prints
// "shown" once the dialog is up, then one line with its box on the screen ("box L T R B") and one
// with each channel column's state ("columns 1 1 0 0": 1 when its label and boxes are enabled),
// and runs until it is ended.
#include "MethodDump.h"
#include "MethodWizardDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QTimer>

#include <cstdio>
#include <string>

// Qt keeps the font configuration, and the desktop platform its message bus, to the end.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libQt6DBus.so\n";
}

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const ComRef<IInstrument> root = createObject<IInstrument>();
  methodtest::InstallChannels(*root, 2);
  workbench::method::MethodWizard defaults(workbench::method::DefaultObjectsOf(*root), nullptr);
  workbench::method::MethodWizardPresenter form(defaults, root->DConfig());
  form.Load();
  workbench::method::MethodWizardDialog dialog(form, nullptr);
  dialog.move(20, 20);
  dialog.show();
  QTimer::singleShot(500, [&dialog] {
    using Row = workbench::method::MethodWizardPresenter::Row;
    std::string columns;
    for (int c = 1; c <= 4; ++c) {
      bool enabled = dialog.channelLabel(c)->isEnabled();
      for (const Row row : {Row::kInstSettings, Row::kIntEvents, Row::kPkTable, Row::kCalib})
        enabled = enabled && dialog.box(row, c)->isEnabled();
      columns += enabled ? " 1" : " 0";
    }
    const QRect frame = dialog.frameGeometry();
    std::printf("shown\nbox %d %d %d %d\ncolumns%s\n", frame.left(), frame.top(), frame.right(), frame.bottom(),
                columns.c_str());
    std::fflush(stdout);
  });
  return QApplication::exec();
}
