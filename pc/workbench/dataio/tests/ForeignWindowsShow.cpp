// The windows of the foreign formats for the tests under Xvfb, by argument: "nimbra", the channel
// dialog in its import wording with channel 3 and the factor "10"; "reprocess", the reprocess list
// window over a temporary data folder of three chromatogram files with a list of two loaded and one
// file chosen into it. Prints "shown" once the window is up and stays until ended.
#include "FrameTestSupport.h"
#include "NimbraChannelDialog.h"
#include "ReprocessEditor.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool reprocess = argc > 1 && std::strcmp(argv[1], "reprocess") == 0;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  QTemporaryDir folder;
  std::unique_ptr<workbench::dataio::NimbraChannelDialog> dialog;
  std::unique_ptr<workbench::dataio::ReprocessEditor> window;
  QWidget* shown = nullptr;
  if (reprocess) {
    if (!folder.isValid() || !QDir(folder.path()).mkpath("Data")) return 1;
    const std::string data = folder.path().toStdString() + "/Data";
    for (const char* name : {"Run_0001.kdat", "Run_0002.kdat", "Run_0003.kdat"}) std::ofstream(data + "/" + name) << "x";
    const std::string list = folder.path().toStdString() + "/week.klst";
    std::ofstream(list, std::ios::binary) << data << "/Run_0003.kdat\r\n" << data << "/Run_0001.kdat\r\n";
    window = std::make_unique<workbench::dataio::ReprocessEditor>(
        workbench::dataio::ReprocessEditor::Parts{gui, messages, [list] { return list; }, [data] { return data; }, {}});
    workbench::dataio::ReprocessView& view = *window->widget();
    view.files()->item(1)->setSelected(true);
    view.selectSingle()->click();
    view.resize(850, 600);
    shown = &view;
  } else {
    dialog = std::make_unique<workbench::dataio::NimbraChannelDialog>(messages, [] { return workbench::vocabulary::NumberStyle{}; });
    dialog->SetImportExportText(true);
    dialog->ChannelOption(3)->setChecked(true);
    dialog->FactorBox()->setText("10");
    shown = dialog.get();
  }
  shown->move(0, 0);
  shown->show();
  QTimer::singleShot(500, [] {
    std::printf("shown\n");
    std::fflush(stdout);
  });
  return app.exec();
}
