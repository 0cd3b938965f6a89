// The reprocess list window offscreen over a temporary data folder: what it shows on opening, the
// four buttons, closing after a change with Save As confirmed or cancelled (then it stays open), and
// a long load cancelled.
#include "FrameTestSupport.h"
#include "OffscreenQtApp.h"
#include "ReprocessEditor.h"
#include "TempRoot.h"

#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Runs the reprocess list window against real files and reads the results back from its widgets,
// the shared change flag and the saved file. The fixture hands the window callbacks instead of
// fixed values, so a test can point listFile elsewhere and call SetLUI to load that list. Closing
// runs through QueryUnload, which reaches the fixture's saveAs when there are unsaved changes. The
// two long-load tests drive the window from a timer that fires while SetLUI is still running.
std::vector<std::string> texts(const QListWidget* list) {
  std::vector<std::string> out;
  for (int row = 0; row < list->count(); ++row) out.push_back(list->item(row)->text().toStdString());
  return out;
}

// The Qt application has to exist before the constructor builds the window, since Qt allows no
// widget without one. The window is declared last, so it is destroyed first, while the gui, the
// messages and the folder it works with still exist.
struct ReprocessWindowFixture : ::testing::Test {
  ReprocessWindowFixture() {
    frametest::offscreenQtApp();
    testsupport::makeDirs(data);
    for (const char* name : {"b.kdat", "A.kdat", "c.dat", "x.txt"}) std::ofstream(data + "/" + name) << "x";
    std::ofstream(listFile, std::ios::binary) << "/old/z.kdat\r\n/old/Y.kdat";
    window = std::make_unique<workbench::dataio::ReprocessEditor>(workbench::dataio::ReprocessEditor::Parts{
        gui, messages, [this] { return listFile; }, [this] { return data + "/"; }, [this] { saveAs(); }});
  }
  // Stands in for the Save As dialog. A cancelled one returns with the Reprocess flag still set,
  // which is how QueryUnload can tell that the change was not saved; a confirmed one writes the
  // list and clears the flag.
  void saveAs() {
    ++saveAsShown;
    if (!confirm) return;
    window->SaveReprocessList(listFile);
    gui.Modified().Reprocess(false);
  }
  testsupport::TempRoot root;
  std::string data = root.dir() + "/Data";
  std::string listFile = root.dir() + "/list.klst";
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  bool confirm = false;
  int saveAsShown = 0;
  std::unique_ptr<workbench::dataio::ReprocessEditor> window;
  workbench::dataio::ReprocessView& view() { return *window->widget(); }
};

}  // namespace

TEST_F(ReprocessWindowFixture, OpensOnTheDataFolderWithTheListSorted) {
  EXPECT_EQ(view().windowTitle(), "Setup Reprocess List");
  EXPECT_EQ(view().pattern()->text(), "*.kdat;*.dat");
  EXPECT_FALSE(view().pattern()->isEnabled());
  // x.txt matches neither pattern and is left out. The list below comes back as Y, z although its
  // file holds z before Y.
  EXPECT_EQ(texts(view().files()), (std::vector<std::string>{"A.kdat", "b.kdat", "c.dat"}));
  EXPECT_EQ(texts(view().list()), (std::vector<std::string>{"/old/Y.kdat", "/old/z.kdat"}));
  EXPECT_FALSE(gui.Modified().Reprocess());
  EXPECT_EQ(view().selectSingle()->toolTip(), "Select single file");
  EXPECT_EQ(view().removeAll()->toolTip(), "Remove all files");
}

TEST_F(ReprocessWindowFixture, ButtonsSelectAndRemove) {
  // Row 1 is b.kdat. The second click must not add it again.
  view().files()->item(1)->setSelected(true);
  view().selectSingle()->click();
  view().selectSingle()->click();
  // The data folder is given with a trailing slash, yet the entry has a single one. The new entry
  // comes last because the temporary folder's path sorts after /old.
  EXPECT_EQ(texts(view().list()), (std::vector<std::string>{"/old/Y.kdat", "/old/z.kdat", data + "/b.kdat"}));
  EXPECT_TRUE(gui.Modified().Reprocess());
  view().selectAll()->click();
  // Selecting all replaces the list, so both /old entries are gone.
  EXPECT_EQ(texts(view().list()), (std::vector<std::string>{data + "/A.kdat", data + "/b.kdat", data + "/c.dat"}));
  // Rows 0 and 2 go in one click and the middle one stays; taking out row 0 must not shift which
  // entry row 2 means.
  view().list()->item(0)->setSelected(true);
  view().list()->item(2)->setSelected(true);
  view().removeSingle()->click();
  EXPECT_EQ(texts(view().list()), std::vector<std::string>{data + "/b.kdat"});
  // Cleared by hand, so that the flag checked at the end can come from removeAll alone.
  gui.Modified().Reprocess(false);
  view().removeAll()->click();
  EXPECT_TRUE(texts(view().list()).empty());
  EXPECT_TRUE(gui.Modified().Reprocess());
}

TEST_F(ReprocessWindowFixture, ClosingAfterAChangeKeepsTheWindowWhenSaveAsIsCancelled) {
  EXPECT_TRUE(window->QueryUnload());  // unchanged: no question
  EXPECT_EQ(saveAsShown, 0);

  view().removeAll()->click();
  EXPECT_FALSE(window->QueryUnload());  // cancelled: stays, the change kept
  EXPECT_EQ(saveAsShown, 1);
  EXPECT_TRUE(gui.Modified().Reprocess());
  EXPECT_TRUE(texts(view().list()).empty());

  view().files()->item(0)->setSelected(true);
  view().selectSingle()->click();
  confirm = true;
  EXPECT_TRUE(window->QueryUnload());
  EXPECT_EQ(saveAsShown, 2);
  // The last entry is saved with its CR LF too, unlike in the list the fixture wrote.
  EXPECT_EQ(testsupport::readFile(listFile), data + "/A.kdat\r\n");
  EXPECT_FALSE(gui.Modified().Reprocess());
}

// The program's timers run while a long list loads; a close they ask for then is refused, and the
// window goes on to show the list.
TEST_F(ReprocessWindowFixture, AWindowLoadingItsListRefusesToClose) {
  const std::string big = root.dir() + "/big.klst";
  {
    std::ofstream out(big, std::ios::binary);
    for (std::size_t k = 0; k < workbench::dataio::kMaxReprocessEntries; ++k) out << "/var/Data/run_" << k << ".kdat\r\n";
  }
  listFile = big;
  int asked = 0;
  bool refused = true;
  QTimer close;
  // Asks once, on the first tick, because later ticks find asked at 1.
  QObject::connect(&close, &QTimer::timeout, [&] {
    if (asked == 0) {
      ++asked;
      refused = !window->QueryUnload();
    }
  });
  // A zero interval fires on each pass of the event loop. The test runs no loop itself, so a tick
  // can only come from events handled inside SetLUI.
  close.start(0);
  window->SetLUI();
  close.stop();
  // Needed beside the next check: refused starts as true and would pass even if the timer had
  // never fired.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(refused);
  EXPECT_EQ(window->entries().Entries().size(), workbench::dataio::kMaxReprocessEntries);
}

// A list at the entry limit loads on a worker behind a progress dialog. Its Cancel leaves the window
// with the list it showed; loaded to its end, the window holds what the plain load gives.
TEST_F(ReprocessWindowFixture, CancellingALongLoadKeepsTheListShown) {
  const std::string big = root.dir() + "/big.klst";
  {
    std::ofstream out(big, std::ios::binary);
    // Multiplying by 7919 modulo the prime 1000003 gives distinct numbers out of order: k = 1
    // gives Run_7919, k = 127 gives Run_5710. The load therefore has real sorting to do, across
    // mixed letter case.
    for (std::size_t k = 0; k < workbench::dataio::kMaxReprocessEntries; ++k)
      out << "/var/Data/" << (k % 2 ? "Run_" : "run_") << (k * 7919) % 1000003 << ".kdat\r\n";
  }
  const std::vector<std::string> before = texts(view().list());
  listFile = big;
  bool cancelled = false;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    // The dialog is looked up by object name on each tick, as it does not exist until the load has
    // begun.
    if (auto* dialog = view().findChild<QProgressDialog*>("reprocessLoadProgress"); dialog && !cancelled) {
      EXPECT_EQ(dialog->maximum(), 1000);
      QMetaObject::invokeMethod(dialog, "cancel");  // what its Cancel button does
      cancelled = true;
    }
  });
  press.start(0);
  window->SetLUI();
  press.stop();
  // Shows that the dialog did appear; without it the checks below would not prove a cancel.
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(texts(view().list()), before);
  EXPECT_EQ(window->entries().Entries().size(), 2u);
  EXPECT_TRUE(messages.shown.empty());

  // No timer runs now, so the same file loads to its end.
  window->SetLUI();
  workbench::dataio::ReprocessListReader reader;
  workbench::dataio::ReprocessEntries plain;
  plain.Load(big, reader, messages);
  // Stops the test here on a short list, before front() is taken below.
  ASSERT_EQ(plain.Entries().size(), workbench::dataio::kMaxReprocessEntries);
  EXPECT_EQ(window->entries().Entries(), plain.Entries());
  EXPECT_EQ(view().list()->count(), static_cast<int>(workbench::dataio::kMaxReprocessEntries));
  EXPECT_EQ(view().list()->item(0)->text().toStdString(), plain.Entries().front());
  EXPECT_EQ(view().findChild<QProgressDialog*>("reprocessLoadProgress"), nullptr);
  EXPECT_FALSE(gui.Modified().Reprocess());
}
