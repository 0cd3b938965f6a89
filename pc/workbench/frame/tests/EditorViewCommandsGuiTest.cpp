// The editor, view, window and help commands on the main window (offscreen platform): every action
// triggered by its object name reaches its handler; editors come up as MDI children and are restored
// when open; a closed editor gets no command; the Window menu arranges; Help opens the topic's local
// page; About is modal; Exit closes the main window.
#include "EditorViewCommands.h"

#include "AboutBox.h"
#include "EditorBringUp.h"
#include "FrameTestSupport.h"
#include "MainFrame.h"
#include "MainWindow.h"
#include "MdiStubWindows.h"
#include "MenuTree.h"
#include "OffscreenQtApp.h"
#include "QtHelpPort.h"
#include "QtWindowFrames.h"
#include "RegistryTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <fstream>

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace {

using namespace workbench;

// Every command the router is asked to run, before it takes or passes it.
struct EvcTracedRouter : CommandRouter {
  using CommandRouter::CommandRouter;
  std::vector<std::string> seen;
  void Run(const std::string& control) override {
    seen.push_back(control);
    CommandRouter::Run(control);
  }
};

struct EditorViewGuiFixture : ::testing::Test {
  QApplication& app = frametest::offscreenQtApp();
  testsupport::TempRoot root;
  frametest::FakeInstrument instrument;
  frametest::FakeCommands rest;
  EvcTracedRouter commands{rest};
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  MainWindow window{commands};
  std::shared_ptr<std::vector<std::string>> log = std::make_shared<std::vector<std::string>>();
  MdiStubWindows stubs{window, gui, instrument, log};
  // The program's path: the registry makes every kind and gives it its help topic as it loads.
  WindowRegistry registry{gui, window, instrument};
  ChildWindows& windows = stubKinds();
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainFrame frame{{instrument, window, commands, messages, gui, windows, mainForm, files, settings}};
  std::vector<QUrl> opened;
  std::vector<Qt::CursorShape> cursorWhileOpening;
  std::vector<QString> told;
  QtHelpPort help{&window,
                  [this](const QUrl& url) {
                    opened.push_back(url);
                    cursorWhileOpening.push_back(window.cursor().shape());
                    return true;
                  },
                  [this](const QString& text) { told.push_back(text); }};
  ChildWindows& stubKinds() {
    frametest::AddRemainingKinds(registry, stubs.windowFactory());
    registry.SetChannelWindows(stubs.channelFactory());
    return registry.Windows();
  }
  // The help pages of the topics, as an installation with help holds them.
  void installHelp(std::vector<std::int32_t> topics) {
    testsupport::makeDirs(instrument.appPath + "help");
    for (std::int32_t topic : topics) std::ofstream(instrument.appPath + "help/" + std::to_string(topic) + ".html") << "<p>";
  }
  void installAllHelp() {
    std::vector<std::int32_t> topics{149};
    for (const HelpTopic& t : HelpTopics()) topics.push_back(t.topic);
    installHelp(topics);
  }
  int aboutShown = 0;
  std::function<void()> about = [this] { ++aboutShown; };
  EditorViewCommands handlers{{frame, windows, gui, window, instrument, help, [this] { about(); }}};

  void SetUp() override {
    instrument.appPath = root.dir() + "/app/";
    testsupport::makeDirs(instrument.appPath + "Config");
    window.setFrame(&frame);
    stubs.setRegistry(&windows);
    stubs.setRightClick([this](EditorWindow& w, int column) { handlers.RightClick(w, column); });
    commands.Route(&handlers);
  }
  void TearDown() override {
    for (const char* popup : {"mnuEdit", "mnuPopupRefresh", "mnuPopupExport", "mnuPopupChannelData"})
      window.menu(popup)->hide();
  }
  // The sub-window of the loaded window of that kind, or nullptr.
  QMdiSubWindow* sub(FormKind kind) const {
    EditorWindow* w = windows.Find(kind);
    auto* frame = w ? dynamic_cast<MdiWindowFrame*>(&w->Frame()) : nullptr;
    return frame ? frame->subWindow() : nullptr;
  }
  // Closed as the user closes it: the request runs from the event loop, the sub-window goes later.
  void closeByUser(QMdiSubWindow* s) {
    s->close();
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
  }
  void trigger(const char* name) {
    QAction* a = window.action(name);
    ASSERT_NE(nullptr, a) << name;
    a->trigger();
    QApplication::processEvents();
  }
  std::vector<std::string> takeLog() {
    std::vector<std::string> taken = *log;
    log->clear();
    return taken;
  }
};

TEST_F(EditorViewGuiFixture, EveryActionOfTheMenusAndPopupsReachesItsHandler) {
  installAllHelp();
  window.resize(900, 700);
  window.show();
  std::vector<std::string> own;
  for (const char* menu : {"mnuEdit", "mnuMet", "mnuApplication", "mnuAuto", "mnuWindow", "mnuHelp",
                           "mnuPopupRefresh", "mnuPopupExport", "mnuPopupChannelData"})
    for (const MenuEntry& e : MenuTree())
      if (std::string(e.parent) == menu && std::string(e.caption) != "-") own.push_back(e.name);
  own.push_back("mnuFileExit");

  int walked = 0;
  for (const MenuEntry& e : MenuTree()) {
    QAction* a = window.action(e.name);
    ASSERT_NE(nullptr, a) << e.name;
    if (a->isSeparator() || a->menu()) continue;
    SCOPED_TRACE(e.name);
    ++walked;
    commands.seen.clear();
    rest.runs.clear();
    a->trigger();
    QApplication::processEvents();
    const bool mine = std::find(own.begin(), own.end(), e.name) != own.end();
    if (const PopupEntry* entry = FindPopupEntry(e.name)) {
      // A toolbar popup's entry runs its File or Report command (or the printer, then the printout).
      ASSERT_FALSE(rest.runs.empty());
      EXPECT_EQ(std::string(entry->runs) == "PrintConfiguration" ? "SelectPrinter Print Configuration" : entry->runs,
                rest.runs.front());
    } else {
      EXPECT_EQ(std::vector<std::string>{e.name}, commands.seen);
      // Taken here, or passed on to the document, control, report and service commands.
      EXPECT_EQ(mine ? std::vector<std::string>{} : std::vector<std::string>{e.name}, rest.runs);
    }
  }
  EXPECT_GT(walked, 150);
  // What the walk did here: every editor came up, help and about ran, exit closed the window.
  for (const BringUpEntry& e : BringUpEntries()) {
    ASSERT_NE(nullptr, sub(e.kind)) << e.control;
    EXPECT_FALSE(sub(e.kind)->isHidden()) << e.control;  // shown, in a main window since closed
  }
  EXPECT_EQ(1u, opened.size());
  EXPECT_EQ(1, aboutShown);
  EXPECT_FALSE(window.isVisible());
}

TEST_F(EditorViewGuiFixture, AnEditorComesUpAsAChildAndIsRestoredWhenOpen) {
  window.resize(900, 700);
  window.show();
  trigger("mnuAppAlarm");
  QMdiSubWindow* alarms = sub(FormKind::AppAlarm);
  ASSERT_NE(nullptr, alarms);
  EXPECT_TRUE(window.mdiArea()->subWindowList().contains(alarms));
  EXPECT_TRUE(alarms->isVisible());
  EXPECT_EQ("frmAppAlarm", alarms->windowTitle());
  EXPECT_EQ((std::vector<std::string>{"frmAppAlarm.Show", "frmAppAlarm.SetLUI"}), takeLog());

  trigger("mnuMetPeaks");
  QMdiSubWindow* peaks = sub(FormKind::PkTable);
  takeLog();
  for (auto state : {&QWidget::showMinimized, &QWidget::showMaximized}) {
    (alarms->*state)();
    window.mdiArea()->setActiveSubWindow(peaks);  // another window in front
    QApplication::processEvents();
    ASSERT_NE(alarms, window.mdiArea()->activeSubWindow());
    trigger("mnuAppAlarm");
    EXPECT_FALSE(alarms->isMinimized());
    EXPECT_FALSE(alarms->isMaximized());
    EXPECT_EQ(alarms, window.mdiArea()->activeSubWindow());
    EXPECT_EQ((std::vector<std::string>{"frmAppAlarm.SetFocus", "frmAppAlarm.SetNormalState"}), takeLog());
  }
  // The reprocess list: shown and restored each time, never filled.
  trigger("mnuSeqReprocess");
  sub(FormKind::Reprocess)->showMinimized();
  trigger("mnuSeqReprocess");
  EXPECT_FALSE(sub(FormKind::Reprocess)->isMinimized());
  EXPECT_EQ((std::vector<std::string>{"frmReprocess.Show", "frmReprocess.SetNormalState", "frmReprocess.Show",
                                      "frmReprocess.SetNormalState"}),
            takeLog());

  // The Window menu lists the open children.
  QMenu* menu = window.menu("mnuWindow");
  emit menu->aboutToShow();
  QStringList listed;
  for (QAction* action : menu->actions())
    if (action->property("childWindowEntry").toBool()) listed << action->text();
  EXPECT_EQ((QStringList{"frmAppAlarm", "frmMetPkTable", "frmReprocess"}), listed);

  // Closed by the user: unloaded, so the entry opens and fills a new one.
  closeByUser(alarms);
  EXPECT_FALSE(gui.Show().Get(FormKind::AppAlarm));
  EXPECT_EQ(nullptr, windows.Find(FormKind::AppAlarm));
  trigger("mnuAppAlarm");
  EXPECT_EQ((std::vector<std::string>{"frmAppAlarm.Show", "frmAppAlarm.SetLUI"}), takeLog());
  EXPECT_EQ(3, window.mdiArea()->subWindowList().size());
}

TEST_F(EditorViewGuiFixture, ACommandFromTheEditMenuOfAClosedEditorDoesNothing) {
  window.resize(900, 700);
  window.show();
  trigger("mnuMetPeaks");
  QMdiSubWindow* peaks = sub(FormKind::PkTable);
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), peaks->widget()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(peaks->widget(), &click);
  EXPECT_TRUE(window.menu("mnuEdit")->isVisible());
  window.menu("mnuEdit")->hide();
  EXPECT_EQ(windows.Find(FormKind::PkTable), frame.ChildForm().get());
  takeLog();
  trigger("mnuEditCopyLine");
  EXPECT_EQ(std::vector<std::string>{"frmMetPkTable.CopyLine"}, takeLog());

  closeByUser(peaks);
  EXPECT_EQ(nullptr, frame.ChildForm());
  trigger("mnuEditCopyLine");
  trigger("mnuEditFillDown");
  EXPECT_TRUE(log->empty());
  EXPECT_TRUE(window.mdiArea()->subWindowList().isEmpty());
}

TEST_F(EditorViewGuiFixture, TheWindowMenuArrangesTheChildren) {
  window.resize(900, 700);
  window.show();
  trigger("mnuSeqEdit");
  trigger("mnuAutoSite");
  QMdiSubWindow* a = sub(FormKind::Sequence);
  QMdiSubWindow* b = sub(FormKind::SiteInfo);
  const QRect area = window.mdiArea()->viewport()->rect();
  trigger("mnuWindowTileHorizontal");
  EXPECT_EQ(QRect(0, 0, area.width(), area.height() / 2), a->geometry());
  EXPECT_EQ(area.height() / 2, b->geometry().top());
  trigger("mnuWindowTileVertical");
  EXPECT_EQ(QRect(0, 0, area.width() / 2, area.height()), a->geometry());
  EXPECT_EQ(area.width() / 2, b->geometry().left());
  trigger("mnuWindowCascade");
  EXPECT_LT(a->geometry().topLeft().x(), b->geometry().topLeft().x());
  EXPECT_LT(a->geometry().topLeft().y(), b->geometry().topLeft().y());

  // Minimised children moved about come back in a row along the bottom.
  a->showMinimized();
  b->showMinimized();
  QApplication::processEvents();
  a->move(300, 100);
  b->move(40, 200);
  trigger("mnuWindowArrangeIcons");
  EXPECT_EQ(QPoint(0, area.height() - a->height()), a->pos());
  EXPECT_EQ(QPoint(a->width(), area.height() - b->height()), b->pos());
  EXPECT_TRUE(a->isMinimized());
}

TEST_F(EditorViewGuiFixture, HelpOpensTheLocalPageOfTheCurrentTopic) {
  frame.Load();
  installHelp({149, 243});
  const QString folder = QString::fromStdString(instrument.appPath) + "help/";
  trigger("mnuHelpContents");
  ASSERT_EQ(1u, opened.size());
  EXPECT_EQ(QUrl::fromLocalFile(folder + "149.html"), opened.back());
  EXPECT_EQ("file", opened.back().scheme());
  EXPECT_EQ(Qt::WaitCursor, cursorWhileOpening.back());
  EXPECT_EQ(Qt::ArrowCursor, window.cursor().shape());

  trigger("mnuSeqEdit");
  closeByUser(sub(FormKind::Sequence));
  EXPECT_EQ(243, window.helpContext());
  window.toolButton(23)->trigger();  // the toolbar's Help
  ASSERT_EQ(2u, opened.size());
  EXPECT_EQ(QUrl::fromLocalFile(folder + "243.html"), opened.back());
  EXPECT_EQ(Qt::ArrowCursor, window.cursor().shape());

  EXPECT_TRUE(told.empty());

  // A folder with characters that mean something in a URL still names the same file.
  const std::string odd = "/tmp/a #b/%20c?d/";
  EXPECT_EQ(QString::fromStdString(odd) + "310.html", QtHelpPort::PageUrl(odd, 310).toLocalFile());
}

// Without the page, no viewer is started (it would only complain on standard error): one message says
// that no help is installed, naming the page.
TEST_F(EditorViewGuiFixture, HelpWithoutItsPageSaysSoOnce) {
  frame.Load();
  installHelp({243});
  trigger("mnuHelpContents");
  EXPECT_TRUE(opened.empty());
  ASSERT_EQ(1u, told.size());
  EXPECT_EQ("No help is installed: the help page " + QString::fromStdString(instrument.appPath) +
                "help/149.html was not found.",
            told.back());
  EXPECT_EQ(Qt::ArrowCursor, window.cursor().shape());
}

TEST_F(EditorViewGuiFixture, AboutIsModalOverTheMainWindow) {
  about = [this] { ShowAbout(&window); };
  window.show();
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* box = dynamic_cast<AboutBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = true;
    EXPECT_EQ(&window, box->parentWidget());
    box->okButton()->click();
  });
  // Closed above; a box that failed to come up modally would leave `seen` false, not hang.
  QTimer::singleShot(5000, [] {
    if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
  });
  trigger("mnuHelpAbout");
  EXPECT_TRUE(seen);
}

}  // namespace
