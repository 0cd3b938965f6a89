// On the offscreen platform: the caption on the main window and the channel selector's click.
#include "CaptionView.h"
#include "FrameTestSupport.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "OffscreenQtApp.h"
#include "StubWindows.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

using namespace workbench;

using frametest::whenModal;

// ---- the caption on the main window, and the channel selector's click ----

struct CaptionWindowFixture : ::testing::Test {
  // Members are built in the order they are declared: the application has to exist before the main
  // window, which is a widget, and the frame comes last because it is built from the members above
  // it.
  QApplication& app = frametest::offscreenQtApp();
  testsupport::TempRoot root;
  frametest::FakeInstrument instrument;
  frametest::FakeCommands commands;
  frametest::RecordingMessages boxes;
  CAppStatusGUI gui;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  ChildWindows windows{gui, [this](FormKind k) { return std::make_shared<StubWindow>(k, log); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainWindow window{commands};
  MainFrame frame{{instrument, window, commands, boxes, gui, windows, mainForm, files, settings}};

  void SetUp() override {
    instrument.appPath = root.dir() + "/app/";
    testsupport::makeDirs(instrument.appPath + "Config");
    window.setFrame(&frame);
  }
};

// Applies two captions in a row. The first fills the title and the panels; the second has only a
// title, and the panels must still show the first one's texts.
TEST_F(CaptionWindowFixture, CaptionTextsReachTitleAndPanelsButNotWhileMinimised) {
  CaptionTexts texts;
  texts.title = "1234-Line 3: Ready";
  texts.setPanels = true;
  texts.instrumentStatus = "Ready";
  texts.instrumentError = "Idle";
  // The array counts from 0 and the window's file panels from 1, so entry 0 holds "panel 1" and is
  // read back through filePanel(1).
  for (std::size_t i = 0; i < 8; ++i) texts.filePanels[i] = "panel " + std::to_string(i + 1);
  ApplyCaption(window, texts);
  EXPECT_EQ("1234-Line 3: Ready", window.windowTitle());
  EXPECT_EQ("Ready", window.panel(3)->text());
  EXPECT_EQ("Idle", window.panel(4)->text());
  for (int i = 1; i <= 8; ++i) EXPECT_EQ(QString("panel %1").arg(i), window.filePanel(i)->text());

  // The panel switch is not set here, so the empty panel texts of this caption must not wipe what
  // the window shows.
  CaptionTexts minimised;
  minimised.title = "98765 Ready";
  ApplyCaption(window, minimised);
  EXPECT_EQ("98765 Ready", window.windowTitle());
  EXPECT_EQ("Ready", window.panel(3)->text());
  EXPECT_EQ("panel 8", window.filePanel(8)->text());
}

TEST_F(CaptionWindowFixture, ChoosingAChannelInTheSelectorMovesTheEditors) {
  // Array entry 0 is channel 1. With channels 1 and 2 installed, selector index 1 is channel 2.
  instrument.channels[0] = {true, "Natural gas"};
  instrument.channels[1] = {true, "C6+"};
  frame.Load();
  EXPECT_EQ(1, instrument.selChan);
  windows.Load(FormKind::PkTable);
  // Drops whatever was noted while the window loaded, so that only the switch is compared.
  log->clear();
  // Changing the index in code makes the combo box signal, as a user's choice does. The index must
  // really change, or nothing is signalled.
  window.channelSelector()->setCurrentIndex(1);
  EXPECT_EQ(2, instrument.selChan);
  EXPECT_EQ((std::vector<std::string>{"frmMetPkTable.GetLUI", "frmMetPkTable.SetLUI"}), *log);
  window.channelSelector()->setCurrentIndex(0);
  EXPECT_EQ(1, instrument.selChan);
  // The log was not cleared in between: two calls for each of the two switches make four.
  EXPECT_EQ(4u, log->size());
}

}  // namespace
