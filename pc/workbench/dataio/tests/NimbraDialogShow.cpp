// The Nimbra channel dialog for the test under Xvfb: the import wording, channel 3 chosen, the
// factor "10"; prints "shown" once it is up and stays until ended.
#include "FrameTestSupport.h"
#include "NimbraChannelDialog.h"

#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  frametest::RecordingMessages messages;
  dataio::NimbraChannelDialog dialog(messages, [] { return dataio::NumberStyle{}; });
  dialog.SetImportExportText(true);
  dialog.ChannelOption(3)->setChecked(true);
  dialog.FactorBox()->setText("10");
  dialog.move(0, 0);
  dialog.show();
  QTimer::singleShot(300, [] {
    std::printf("shown\n");
    std::fflush(stdout);
  });
  return app.exec();
}
