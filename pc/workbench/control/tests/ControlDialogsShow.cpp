// The instrument commands' dialogs for the test under Xvfb: --dialog recondition shows the column
// reconditioning dialog with channels 2 and 4 unused; --dialog iotest the I/O test after a read of
// three digital inputs (the third set). Prints "shown" once the dialog is up (then, for the I/O test,
// the selected heading's rectangle) and runs until ended.
#include "ComboBoxTypeLib.h"
#include "ControlDialogs.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  std::string which = "recondition";
  for (int i = 1; i + 1 < argc; ++i)
    if (std::strcmp(argv[i], "--dialog") == 0) which = argv[i + 1];
  auto root = createObject<IInstrument>();
  const auto c = root->DConfig();
  c->TotalDetectedExtBoards(1);
  c->TypeBoard(0, 1);
  c->MaxRelayAlarms(2);
  c->MaxTXEvents(1);
  c->MaxDigitalInputs(3);
  c->Max420mASignals(3);
  root->DAutomStatus()->DigitalInput(3, 1);
  workbench::vocabulary::InstrumentIOPoints io(*root);
  frametest::RecordingMessages messages;
  std::unique_ptr<QDialog> dialog;
  QListWidget* inputs = nullptr;
  if (which == "iotest") {
    auto test = std::make_unique<workbench::control::IoTestDialog>(
        nullptr, workbench::control::IoTest::Parts{
                     *root, io, [](std::int32_t, std::int32_t, const EventData&) { return 0; }, messages});
    test->setWindowTitle("Test I/O");
    test->readStates->click();
    test->NotifyDigitalInputsRead(false, 0);
    inputs = test->inputs;
    dialog = std::move(test);
  } else {
    dialog = std::make_unique<workbench::control::ReconditioningDialog>(
        nullptr, std::array<bool, 4>{true, false, true, false}, messages);
  }
  dialog->move(0, 0);
  dialog->show();
  QTimer::singleShot(500, [inputs] {
    std::puts("shown");
    // The selected heading's row on the screen, for its white-on-blue text to be read.
    if (inputs) {
      const QRect row = inputs->visualItemRect(inputs->item(0));
      const QPoint at = inputs->viewport()->mapToGlobal(row.topLeft());
      std::printf("heading %d %d %d %d\n", at.x(), at.y(), row.width(), row.height());
    }
    std::fflush(stdout);
  });
  return QApplication::exec();
}
