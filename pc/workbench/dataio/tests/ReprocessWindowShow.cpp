// The reprocess list window for the test under Xvfb: a temporary data folder with three
// chromatogram files, a list of two entries loaded and one file chosen into it; prints "shown" once
// it is up and stays until ended.
#include "FrameTestSupport.h"
#include "ReprocessWindow.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid() || !QDir(folder.path()).mkpath("Data")) return 1;
  const std::string data = folder.path().toStdString() + "/Data";
  for (const char* name : {"Run_0001.kdat", "Run_0002.kdat", "Run_0003.kdat"}) std::ofstream(data + "/" + name) << "x";
  const std::string list = folder.path().toStdString() + "/week.klst";
  std::ofstream(list, std::ios::binary) << data << "/Run_0003.kdat\r\n" << data << "/Run_0001.kdat\r\n";
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  dataio::ReprocessWindow window({gui, messages, [list] { return list; }, [data] { return data; }, {}});
  dataio::ReprocessView& view = *window.widget();
  view.files()->item(1)->setSelected(true);
  view.selectSingle()->click();
  view.resize(850, 600);
  view.move(0, 0);
  view.show();
  QTimer::singleShot(500, [] {
    std::printf("shown\n");
    std::fflush(stdout);
  });
  return app.exec();
}
