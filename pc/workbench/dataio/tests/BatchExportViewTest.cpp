// The batch export window offscreen: the file type's dependent controls, the selection buttons and
// one FTP batch started by its button.
#include "BatchExportResultsView.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "OffscreenQtApp.h"
#include "ResultsExport.h"
#include "TempRoot.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

// LeakSanitizer looks this function up by its plain C name and reads suppressions from the text it
// returns: leaks with libfontconfig.so in their call stack are not reported, so they do not fail
// the test program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

// The data folder with two FTP results files and one results file, made before the window opens.
std::string makeData(const std::string& data) {
  ::mkdir(data.c_str(), 0755);
  // The line to be found is the second one, so a search that looked only at the start of the file
  // would miss it.
  for (const char* name : {"res1.txt", "res2.txt"})
    std::ofstream(data + "/" + name, std::ios::binary) << "Head\r\nMethane   93.1\tmol%\r\n";
  // The content does not matter: these tests list this file but never load it.
  std::ofstream(data + "/run.krslt", std::ios::binary) << "x";
  return data;
}

struct ErrorLines : workbench::dataio::ErrorListPort {
  std::vector<std::string> lines;
  void AddToErrorList(const std::string& text, bool) override { lines.push_back(text); }
};

// Builds the window over a real root, exporter and batch. The data folder is filled before the
// window exists, and the window is never given a file directly: it finds them through the folder
// callback.
class BatchExportViewTest : public ::testing::Test {
 protected:
  BatchExportViewTest() {
    ::mkdir(folder.c_str(), 0755);
    root->IKeldaData()->DKeldaDFilePaths()->ExportFilePath(folder + "/");
  }
  // The file list reads its folder in the background.
  void waitForFiles(std::size_t n) {
    // QTest::qWait runs the event loop, which the file list needs to take over what was read in
    // the background. The wait ends at the expected count or after 5 seconds.
    QElapsedTimer t;
    t.start();
    while (view.listedFiles().size() != n && t.elapsed() < 5000) QTest::qWait(10);
    // A fatal failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(n, view.listedFiles().size());
  }

  // Comes first because Qt needs its application object before any widget is made, and view below
  // is a widget.
  QApplication& app = frametest::offscreenQtApp();
  testsupport::TempRoot tmp;
  std::string folder = tmp.dir() + "/Export";
  // Initialised through makeData so that the files exist before view, the last member, is
  // constructed.
  std::string data = (makeData(tmp.dir() + "/Data"));
  std::shared_ptr<IInstrument> root = createObject<IInstrument>();
  ErrorLines errors;
  frametest::FakeDateTimeClock clock;
  frametest::RecordingMessages messages;
  workbench::dataio::ResultsExport exporter{*root, errors, clock, [] { return workbench::vocabulary::NumberStyle{}; }};
  workbench::dataio::BatchExport batch{*root, exporter, errors, messages};
  workbench::dataio::BatchExportResultsView view{{batch, [] { return std::string("Lumbrel"); }, [this] { return data; }, {}}};
};

TEST_F(BatchExportViewTest, TheFileTypeDecidesPatternCriteriaAndNote) {
  EXPECT_EQ("Batch Export of Results files", view.windowTitle());
  EXPECT_EQ("Lumbrel results file (*.krslt)", view.fileType()->itemText(0));
  EXPECT_FALSE(view.searchText()->isEnabled());
  EXPECT_TRUE(view.note()->text().startsWith("Make sure to first open the original method"));
  waitForFiles(1);
  view.exportName()->setText("Batch Export 1.txt");
  view.fileType()->setCurrentIndex(1);
  EXPECT_TRUE(view.searchText()->isEnabled());
  EXPECT_EQ("Method and application are not used to export!", view.note()->text());
  // Changing the type cuts the extension but leaves the blanks; those go only when the export
  // starts.
  EXPECT_EQ("Batch Export 1", view.exportName()->text());
  waitForFiles(2);
  EXPECT_EQ("Select all files", view.selectAll()->toolTip());
  EXPECT_FALSE(view.abortButton()->isVisible());
}

// The folder tree starts at the data folder, whose files the list shows, not at the file system's root.
TEST_F(BatchExportViewTest, TheFolderTreeStartsAtTheDataFolder) {
  ::mkdir((data + "/2026").c_str(), 0755);
  auto* tree = view.folderTree();
  // The cast is unchecked, so the tree must hold the file system model itself; a proxy model in
  // between would make it invalid.
  auto* model = static_cast<QFileSystemModel*>(tree->model());
  EXPECT_EQ(QString::fromStdString(data), model->filePath(tree->rootIndex()));
  // The new folder 2026 does not count as a listed file.
  waitForFiles(1);
  EXPECT_EQ(data + "/run.krslt", view.listedFiles().front());
}

TEST_F(BatchExportViewTest, SelectionButtonsAndAnFtpBatch) {
  view.fileType()->setCurrentIndex(1);
  waitForFiles(2);
  // The row is taken below the list's own root index, because the model's top level is not the
  // data folder.
  view.fileList()->setCurrentIndex(view.fileList()->model()->index(0, 0, view.fileList()->rootIndex()));
  QTest::mouseClick(view.selectSingle(), Qt::LeftButton);
  // The second click on the same file must not add it again.
  QTest::mouseClick(view.selectSingle(), Qt::LeftButton);
  EXPECT_EQ(1, view.selected()->count());
  QTest::mouseClick(view.selectAll(), Qt::LeftButton);
  // The file selected before is not doubled: two entries, not three.
  ASSERT_EQ(2, view.selected()->count());
  EXPECT_EQ(QString::fromStdString(data + "/res1.txt"), view.selected()->item(0)->text());  // the list's order
  view.searchText()->setText("methane");
  view.exportName()->setText("Batch Export 1");
  // The checks below follow without a wait, so the whole batch must have run by the time the click
  // returns.
  QTest::mouseClick(view.startButton(), Qt::LeftButton);
  EXPECT_EQ("BatchExport1.csv", view.exportName()->text());
  EXPECT_EQ(QString::fromStdString("This file will be stored in directory " + folder + "/"), view.exportName()->toolTip());
  EXPECT_EQ("res2.txt exported.", view.note()->text());
  EXPECT_EQ("res1.txt,Methane,93.1,mol%\r\nres2.txt,Methane,93.1,mol%\r\n",
            testsupport::readFile(folder + "/BatchExport1.csv"));
  EXPECT_TRUE(view.startButton()->isEnabled());
  // isHidden reads the button's own state, whether or not the window around it is on screen.
  EXPECT_TRUE(view.abortButton()->isHidden());
  ASSERT_EQ(1u, messages.shown.size());
  EXPECT_EQ(0u, messages.shown[0].text.find("Export completed\nOpen file "));
  QTest::mouseClick(view.removeAll(), Qt::LeftButton);
  EXPECT_EQ(0, view.selected()->count());
}

}  // namespace
