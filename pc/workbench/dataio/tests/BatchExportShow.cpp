// The batch export window during an export, for the test under Xvfb: 5000 FTP results files in a
// temporary folder, all selected, the export started; part-way through (while "Abort" is shown and
// the note names the last file done) it prints "exporting" and holds the export there until ended.
#include "BatchExportResultsView.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "ResultsExport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <fstream>

namespace {

struct QuietErrors : workbench::dataio::ErrorListPort {
  void AddToErrorList(const std::string&, bool) override {}
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTemporaryDir folder;
  if (!folder.isValid() || !QDir(folder.path()).mkpath("Data") || !QDir(folder.path()).mkpath("Export")) return 1;
  const std::string base = folder.path().toStdString();
  for (int i = 0; i < 5000; ++i)
    std::ofstream(base + "/Data/res" + std::to_string(i) + ".txt", std::ios::binary) << "Methane   93.1\tmol%\r\n";
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(base + "/Export/");
  QuietErrors errors;
  frametest::RecordingMessages messages;
  frametest::FakeDateTimeClock clock;
  workbench::dataio::ResultsExport exporter(*root, errors, clock, [] { return workbench::vocabulary::NumberStyle{}; });
  workbench::dataio::BatchExport batch(*root, exporter, errors, messages);
  workbench::dataio::BatchExportResultsView view({batch, [] { return std::string("Lumbrel"); }, [base] { return base + "/Data"; }, {}});
  view.resize(800, 600);
  view.move(0, 0);
  view.show();
  view.fileType()->setCurrentIndex(1);
  view.searchText()->setText("Methane");
  // Select all once the file list has read the folder, then start.
  auto* poll = new QTimer(&view);
  QObject::connect(poll, &QTimer::timeout, [&] {
    if (view.listedFiles().size() != 5000) return;
    poll->stop();
    view.selectAll()->click();
    QTimer::singleShot(0, [&] {
      // Part-way through the export the event processing runs this: the window is held as it is.
      QTimer::singleShot(150, [&] {
        std::printf("exporting %s\n", view.note()->text().toStdString().c_str());
        std::fflush(stdout);
        QEventLoop hold;
        hold.exec();
      });
      view.startButton()->click();
    });
  });
  poll->start(20);
  return QApplication::exec();
}
