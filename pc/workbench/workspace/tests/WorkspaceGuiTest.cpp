// The workspace with real windows on the offscreen platform: the main window and the stub windows
// as MDI children, saved to a workspace file and restored from it on a fake screen size; the
// children closed by CloseChildForms and by the user; the View and File menu entries.
#include "MainWindow.h"

#include "FrameTestSupport.h"
#include "InstrumentLinkEnums.h"
#include "MainFrame.h"
#include "MdiStubWindows.h"
#include "OffscreenQtApp.h"
#include "QtWindowFrames.h"
#include "TempRoot.h"
#include "WorkspaceCommands.h"
#include "WorkspaceFile.h"
#include "WorkspaceModule.h"

#include <gtest/gtest.h>

#include <QMenu>
#include <QTest>

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using namespace workbench;

// The menu commands: the workspace's entries reach WorkspaceCommands, the others are recorded.
struct WsGuiCommands : FrameCommands {
  WorkspaceCommands* workspace = nullptr;
  std::vector<std::string> others;
  void Run(const std::string& control) override {
    if (!workspace || !workspace->Run(control)) others.push_back(control);
  }
  bool SelectPrinter(const std::string&) override { return false; }
  void PrintConfiguration() override {}
  void ControlMainMenu(bool) override {}
};

struct WorkspaceGuiFixture : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  testsupport::TempRoot root;
  frametest::FakeInstrument instrument;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  CWorkspace workspace;
  CFormProperties mainForm;
  CKeldaDFiles files;
  CKeldaDFilePaths paths;
  CInstSettings settings;
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  WsGuiCommands commands;
  std::string chosen;
  MainWindow window{commands};
  MdiStubWindows stubs{window, gui, instrument, log};
  ChildWindows windows{gui, stubs.windowFactory(), stubs.channelFactory()};
  MainFrame frame{{instrument, window, commands, messages, gui, windows, mainForm, files, settings}};
  QtMainWindowFrame mainFrame{window};
  WorkspaceModule module{{workspace, gui, windows, mainFrame, instrument, messages,
                          [this](std::int32_t channel, bool normal) { frame.EmptyChannelWindow(channel, normal); }}};
  WorkspaceCommands workspaceCommands{{module, files, paths,
                                       [this](const FileChoice&, std::string& path) {
                                         path = chosen;
                                         return !chosen.empty();
                                       },
                                       [this](const FileChoice&, std::string& path) {
                                         path = chosen;
                                         return !chosen.empty();
                                       },
                                       [this] { window.MainAppCaption(); }}};

  void SetUp() override {
    stubs.setRegistry(&windows);
    commands.workspace = &workspaceCommands;
    window.setFrame(&frame);
    // A 1920 x 1200 pixel screen at 96 dpi.
    mainFrame.setScreenSize(std::make_pair(28800.0, 18000.0));
    window.move(0, 0);
    window.resize(1000, 700);
    window.show();
    QApplication::processEvents();
  }

  QMdiSubWindow* sub(FormKind kind) const {
    EditorWindow* w = windows.Find(kind);
    return w ? static_cast<MdiWindowFrame&>(w->Frame()).subWindow() : nullptr;
  }
  QMdiSubWindow* chromSub(std::int32_t channel) const {
    const auto w = gui.ChannelData(channel);
    return w ? static_cast<MdiWindowFrame&>(w->Frame()).subWindow() : nullptr;
  }
  QStringList visibleChildren() const {
    QStringList names;
    for (QMdiSubWindow* s : window.mdiArea()->subWindowList())
      if (s->isVisible()) names << s->objectName();
    names.sort();
    return names;
  }
  std::string path(const std::string& name) const { return root.dir() + "/" + name; }
};

TEST_F(WorkspaceGuiFixture, SavedWindowsComeBackWhereTheyWere) {
  // The nine restorable windows, each at a place of its own (pixels).
  const struct {
    FormKind kind;
    std::int32_t channel;
    QRect place;
  } nine[] = {
      {FormKind::InstStatus, 0, QRect(10, 20, 300, 200)},        {FormKind::InstMethod, 0, QRect(15, 25, 310, 210)},
      {FormKind::InstChanChrom1, 1, QRect(0, 250, 500, 150)},    {FormKind::InstChanChrom2, 2, QRect(5, 260, 490, 140)},
      {FormKind::InstChanChrom3, 3, QRect(10, 270, 480, 130)},   {FormKind::InstChanChrom4, 4, QRect(15, 280, 470, 120)},
      {FormKind::IntegrationReport, 0, QRect(60, 70, 280, 160)}, {FormKind::AnyAppReport, 0, QRect(65, 75, 290, 170)},
      {FormKind::Sequence, 0, QRect(40, 50, 320, 180)},
  };
  auto subOf = [this](FormKind kind, std::int32_t channel) { return channel ? chromSub(channel) : sub(kind); };
  for (auto& c : instrument.channels) c.installed = true;
  for (const auto& w : nine) {
    if (w.channel)
      frame.EmptyChannelWindow(w.channel, true);
    else
      windows.Open(w.kind);
    subOf(w.kind, w.channel)->setGeometry(w.place);
  }
  window.move(30, 40);
  window.resize(1010, 710);
  QApplication::processEvents();
  const QRect mainGeometry(window.pos(), window.size());

  const std::string file = path("screen.kwsp");
  module.SaveWorkSpace(file);
  ASSERT_TRUE(messages.shown.empty());
  // Stored in twips, 15 to a pixel at 96 dpi.
  EXPECT_EQ(window.toTwips(10), workspace.InstStatus().Left());
  EXPECT_EQ(window.toTwips(20), workspace.InstStatus().Top());
  EXPECT_EQ(window.toTwips(180), workspace.Sequence().Height());
  EXPECT_EQ(window.toTwips(470), workspace.InstChanChrom(4)->Width());
  EXPECT_EQ(window.toTwips(1010), workspace.MainScreen().Width());
  for (const auto& w : nine) EXPECT_TRUE(workspace.Show().Get(w.kind)) << FormName(w.kind);

  // Everything moves, the non-chromatogram windows close, another opens; the workspace puts it back.
  for (const auto& w : nine) {
    subOf(w.kind, w.channel)->setGeometry(100, 100, 200, 150);
    if (!w.channel) windows.Close(*windows.Find(w.kind));
  }
  windows.Open(FormKind::AppAlarm);
  window.move(0, 0);
  window.resize(900, 650);
  QApplication::processEvents();
  EXPECT_EQ(5, visibleChildren().size());

  module.OpenWorkSpace(file);
  QApplication::processEvents();
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ((QStringList{"frmAnyAppReport", "frmChannelData", "frmChannelData", "frmChannelData", "frmChannelData",
                         "frmInstrumentStatus", "frmMethod", "frmPEKRReport", "frmSequence"}),
            visibleChildren());
  EXPECT_EQ(mainGeometry, QRect(window.pos(), window.size()));
  for (const auto& w : nine) EXPECT_EQ(w.place, subOf(w.kind, w.channel)->geometry()) << FormName(w.kind) << w.channel;
  EXPECT_FALSE(gui.Show().AppAlarm());
}

TEST_F(WorkspaceGuiFixture, CloseChildFormsAndTheUsersCloseGoThroughTheRegistry) {
  instrument.channels[0].installed = true;
  frame.EmptyChannelWindow(1, true);
  windows.Open(FormKind::PkTable);
  windows.Open(FormKind::AnyAppReport);
  windows.Open(FormKind::InstMethod);
  QApplication::processEvents();

  // The user closes a child: its flag clears and the registry lets it go.
  sub(FormKind::PkTable)->close();
  QApplication::processEvents();
  EXPECT_EQ(nullptr, windows.Find(FormKind::PkTable));
  EXPECT_FALSE(gui.Show().PkTable());
  // The chromatogram window of an installed channel refuses.
  chromSub(1)->close();
  QApplication::processEvents();
  ASSERT_NE(nullptr, chromSub(1));
  EXPECT_TRUE(chromSub(1)->isVisible());

  module.CloseChildForms();
  QApplication::processEvents();
  EXPECT_EQ((QStringList{"frmChannelData"}), visibleChildren());
  EXPECT_EQ(1, window.mdiArea()->subWindowList().size());
  EXPECT_FALSE(gui.Show().AnyAppReport());
  instrument.aborted = true;
  module.CloseChildForms();
  EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
  EXPECT_EQ(nullptr, gui.ChannelData(1));
}

// Ctrl+F4 closes the active child through the same path as its close button: the flag clears, and
// a chromatogram window of an installed channel refuses. It follows the child chosen in the Window
// menu.
TEST_F(WorkspaceGuiFixture, CtrlF4ClosesTheActiveChildThroughItsClosePath) {
  instrument.channels[0].installed = true;
  frame.EmptyChannelWindow(1, true);
  windows.Open(FormKind::PkTable);
  windows.Open(FormKind::AnyAppReport);
  QApplication::processEvents();
  auto ctrlF4 = [this] {
    QTest::keyClick(&window, Qt::Key_F4, Qt::ControlModifier);
    QApplication::processEvents();
  };

  ASSERT_EQ(sub(FormKind::AnyAppReport), window.mdiArea()->activeSubWindow());
  ctrlF4();
  EXPECT_EQ(nullptr, windows.Find(FormKind::AnyAppReport));
  EXPECT_FALSE(gui.Show().AnyAppReport());
  EXPECT_NE(nullptr, windows.Find(FormKind::PkTable));

  // Chosen in the Window menu.
  QMenu* menu = window.menu("mnuWindow");
  emit menu->aboutToShow();
  QAction* entry = nullptr;
  for (QAction* a : menu->actions())
    if (a->property("childWindowEntry").toBool() && a->text() == sub(FormKind::PkTable)->windowTitle()) entry = a;
  ASSERT_NE(nullptr, entry);
  window.mdiArea()->setActiveSubWindow(chromSub(1));
  entry->trigger();
  ASSERT_EQ(sub(FormKind::PkTable), window.mdiArea()->activeSubWindow());
  ctrlF4();
  EXPECT_EQ(nullptr, windows.Find(FormKind::PkTable));
  EXPECT_FALSE(gui.Show().PkTable());

  // The chromatogram window refuses, as its close button's request does.
  window.mdiArea()->setActiveSubWindow(chromSub(1));
  ctrlF4();
  ASSERT_NE(nullptr, chromSub(1));
  EXPECT_TRUE(chromSub(1)->isVisible());
  EXPECT_TRUE(gui.Show().InstChanChrom(1));
}

TEST_F(WorkspaceGuiFixture, MainWindowStateAndCoordinatesAgainstTheScreen) {
  const std::string file = path("main.kwsp");
  // Top at nine tenths of the screen's height: left as it is; a screen-high window is applied.
  workspace.MainScreen().Top(16200);
  workspace.MainScreen().Left(1500);
  workspace.MainScreen().Height(18000);
  workspace.MainScreen().Width(12000);
  WorkspaceFile::Write(file, workspace);
  const int yBefore = window.y();
  module.OpenWorkSpace(file);
  QApplication::processEvents();
  EXPECT_EQ(yBefore, window.y());
  EXPECT_EQ(100, window.x());
  EXPECT_EQ(1200, window.height());
  EXPECT_EQ(800, window.width());

  workspace.MainScreen().WindowState(2);
  workspace.MainScreen().Left(3000);
  WorkspaceFile::Write(file, workspace);
  module.OpenWorkSpace(file);
  QApplication::processEvents();
  EXPECT_TRUE(window.isMaximized());
  EXPECT_NE(200, window.x());

  workspace.MainScreen().WindowState(1);
  WorkspaceFile::Write(file, workspace);
  module.OpenWorkSpace(file);
  QApplication::processEvents();
  EXPECT_TRUE(window.isMinimized());
}

TEST_F(WorkspaceGuiFixture, ViewAndFileMenuEntries) {
  instrument.channels[0].installed = true;
  instrument.channels[1].installed = true;
  window.resize(1200, 900);
  QApplication::processEvents();

  // View "&User Workspace" without a workspace name: nothing.
  windows.Open(FormKind::PkTable);
  window.action("mnuViewWorkspace")->trigger();
  EXPECT_NE(nullptr, windows.Find(FormKind::PkTable));

  // View "&Application Workspace": the default layout in pixels (W/2 and H/2 of the main window).
  window.action("mnuViewAppWorkspace")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(nullptr, windows.Find(FormKind::PkTable));
  ASSERT_NE(nullptr, sub(FormKind::AnyAppReport));
  EXPECT_EQ(QRect(0, 0, 600, 450), sub(FormKind::AnyAppReport)->geometry());
  EXPECT_EQ(QPoint(600, 0), sub(FormKind::InstStatus)->pos());
  EXPECT_EQ(600 - window.toPixels(200), sub(FormKind::InstStatus)->width());
  ASSERT_NE(nullptr, chromSub(2));
  EXPECT_EQ(450, chromSub(2)->y());
  EXPECT_EQ(window.toPixels((18000 - 200) / 2), chromSub(2)->x());
  EXPECT_NE(log->end(), std::find(log->begin(), log->end(), "frmAnyAppReport.SetSampleResults"));

  // File > Workspace > Save without a name saves as; User Workspace then reopens it.
  chosen = path("menu.kwsp");
  window.action("mnuFileWorkspaceSave")->trigger();
  EXPECT_EQ(chosen, files.Workspace());
  ASSERT_EQ(1297u, testsupport::readFile(chosen).size());
  sub(FormKind::AnyAppReport)->move(300, 300);
  windows.Close(*windows.Find(FormKind::InstStatus));
  window.action("mnuViewWorkspace")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(QPoint(0, 0), sub(FormKind::AnyAppReport)->pos());
  ASSERT_NE(nullptr, sub(FormKind::InstStatus));
  EXPECT_EQ(QPoint(600, 0), sub(FormKind::InstStatus)->pos());
  EXPECT_TRUE(commands.others.empty());
}

}  // namespace
