// The main window on Qt Widgets (offscreen platform): its menus, toolbar and status bars against
// the control tables, the load through MainFrame, and clicks reaching their commands. The window's
// picture after the load is kept under build/test-artefacts/.
#include "MainWindow.h"
#include "StubWindows.h"

#include "FrameTestSupport.h"
#include "InstrumentLinkEnums.h"
#include "InstParamFile.h"
#include "MainFrame.h"
#include "MenuTree.h"
#include "OffscreenQtApp.h"
#include "QtMessagePort.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QAbstractButton>
#include <QKeyEvent>
#include <QTimer>
#include <QToolBar>

#include <map>
#include <set>

// Qt loads the system font configuration once per process and keeps it to the end; the leak checker
// of the sanitizer build would report it as ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace {

using namespace workbench;

// An action without the childWindowEntry property yields an invalid QVariant, which reads as
// false, so ordinary entries and separators stay in the list and only the entries for open child
// windows drop out.
QStringList namesOf(const QList<QAction*>& actions) {
  QStringList names;
  for (QAction* a : actions)
    if (!a->property("childWindowEntry").toBool()) names << a->objectName();
  return names;
}

// Members are built in declaration order and destroyed in reverse. The frame comes last because it
// is put together from the objects above it, and the window must already exist to be one of them.
struct MainWindowFixture : ::testing::Test {
  // The application exists before any widget member.
  QApplication& app = frametest::offscreenQtApp();
  testsupport::TempRoot root;
  frametest::FakeInstrument instrument;
  frametest::FakeCommands commands;
  frametest::RecordingMessages messages;
  CAppStatusGUI gui;
  ChildWindows windows{gui, [](FormKind k) { return std::make_shared<StubWindow>(k, nullptr); }};
  CFormProperties mainForm;
  CKeldaDFiles files;
  CInstSettings settings;
  MainWindow window{commands};
  MainFrame frame{{instrument, window, commands, messages, gui, windows, mainForm, files, settings}};

  // The path ends in a slash because names such as "Config" are appended to it directly. The
  // window is built before the frame, so it learns of the frame only here; a test then still has
  // to call Load itself.
  void SetUp() override {
    instrument.appPath = root.dir() + "/app/";
    testsupport::makeDirs(instrument.appPath + "Config");
    window.setFrame(&frame);
  }
};

// The menus as the window's control tables give them: names in order under each menu.
TEST_F(MainWindowFixture, MenuBarAndMenusInOrder) {
  // Comparing whole lists checks number and order together: a missing, added or moved menu fails
  // just like a misnamed one.
  EXPECT_EQ((QStringList{"mnuFile", "mnuView", "mnuMet", "mnuApplication", "mnuAuto", "mnuControl", "mnuReport",
                         "mnuService", "mnuWindow", "mnuHelp"}),
            namesOf(window.menuBar()->actions()));
  // Submenus such as mnuFileSequence are looked up by name in the same way as the menus on the
  // bar. Separators have names too, so their positions are part of the expected order.
  const std::vector<std::pair<QString, QStringList>> menus = {
      {"mnuFile",
       {"mnuData", "mnuFileMethod", "mnuFileApplication", "mnuFileSequence", "mnuFileSiteInfo", "mnuFileModbus",
        "mnuFileFTP", "mnuFileUSB", "mnuFileBar0", "mnuFileReprocess", "mnuFileWorkspace", "mnuFileBar1",
        "mnuFileExit"}},
      {"mnuFileSequence",
       {"mnuFileSeqWizard", "mnuFileSeqNew", "mnuFileSeqOpen", "mnuFileSeqSave", "mnuFileSeqSaveAs", "mnuFileSeqPrint"}},
      {"mnuFileSiteInfo",
       {"mnuFileSiteInfoNew", "mnuFileSiteInfoOpen", "mnuFileSiteInfoSave", "mnuFileSiteInfoSaveAs",
        "mnuFileSiteInfoPrint"}},
      {"mnuFileWorkspace", {"mnuFileWorkspaceOpen", "mnuFileWorkspaceSave", "mnuFileWorkspaceSaveAs"}},
      {"mnuView", {"mnuViewAppWorkspace", "mnuViewWorkspace"}},
      {"mnuApplication",
       {"mnuApplicationDefault", "mnuApplicationEnergyMeter", "mnuApplicationSep1", "mnuApplicationVerificationCheck",
        "mnuAppAlarm", "mnuAppTimedRelays", "mnuApplicationIO", "mnuAppAnIn", "mnuAppDigitalInput",
        "mnuApplicationLine1", "mnuApplicationUserInterface"}},
      {"mnuControl",
       {"mnuControlStart", "mnuControlStopRun", "mnuControlLine1", "mnuControlUpload", "mnuControlDownload",
        "mnuControlLine2", "mnuControlInstStatus", "mnuControlLine3", "mnuControlSetStream", "mnuControlPresetIO",
        "mnuControlTestIO", "mnuControlResetAlarms", "mnuControlReboot", "mnuControlStopColumnReconditioning",
        "mnuControlSep4", "mnuControlClearErrorLog"}},
      {"mnuHelp", {"mnuHelpContents", "mnuHelpSep1", "mnuHelpAbout"}},
  };
  for (const auto& m : menus) {
    // The assertion ends the test here on an unknown name, because the next line calls through the
    // pointer.
    ASSERT_NE(nullptr, window.menu(m.first)) << m.first.toStdString();
    EXPECT_EQ(m.second, namesOf(window.menu(m.first)->actions())) << m.first.toStdString();
  }
}

// Checks captions twice: against literals written here, then against MenuTree(). The second pass
// alone would accept a wrong caption in the tree, since the window would simply repeat it; the
// literals catch that for the entries they name.
TEST_F(MainWindowFixture, CaptionsAndDesignHiddenEntries) {
  const std::vector<std::pair<QString, QString>> captions = {
      {"mnuFileDataExportNimbraConsole", "Export to Nimbra PEKR &Console"},
      {"mnuFileApplicationSaveAs", "Save &As"},
      {"mnuFileMethodSaveAs", "Save &As ..."},
      {"mnuFileExit", "E&xit"},
      {"mnuMetInstSetup", "&Instrument Setup ..."},
      {"mnuMetReviewCalib", "Peak &Calibration"},
      {"mnuAppAnIn", "Analog In&puts"},
      {"mnuAutoDateTime", "Real Time &Clock"},
      {"mnuControlSetStream", "Stream Selector &Test"},
      {"mnuControlTestIO", "T&est I/O"},
      {"mnuReportPrintIntegrationReport", "Print Inte&gration Report"},
      {"mnuWindowTileHorizontal", "Tile &Horizontal"},
      {"mnuHelpAbout", "&About "},
      {"mnuEditFillDown", "Fill Down"},
      {"mnuPopupNewMethod", "New &Method"},
      {"mnuPopupPrintConfiguration", "Print &Configuration"},
  };
  for (const auto& c : captions) {
    QAction* a = window.action(c.first);
    ASSERT_NE(nullptr, a) << c.first.toStdString();
    // QAction::text() returns the mnemonic ampersand and any trailing blank unchanged, so the
    // expected strings carry them as well, as in "&About ".
    EXPECT_EQ(c.second, a->text()) << c.first.toStdString();
  }
  // Every entry of the tree has its action, with its caption and its design visibility.
  for (const MenuEntry& e : MenuTree()) {
    QAction* a = window.action(e.name);
    ASSERT_NE(nullptr, a) << e.name;
    // A caption of "-" marks a separator in the tree; such an entry is checked for its kind and
    // not for its text.
    if (std::string(e.caption) == "-") {
      EXPECT_TRUE(a->isSeparator()) << e.name;
    } else {
      EXPECT_EQ(QString::fromUtf8(e.caption), a->text()) << e.name;
    }
    // Only entries with a non-empty parent name are checked, and only in one direction: an entry
    // not marked as hidden is not required to be visible.
    if (e.designHidden && *e.parent) {
      EXPECT_FALSE(a->isVisible()) << e.name;
    }
  }
  // These names are written out so that the result does not depend on the designHidden flags the
  // loop above relies on.
  for (const char* hidden : {"mnuFileMethodNew", "mnuFileApplicationNew", "mnuFileSeqNew", "mnuFileModbusNew",
                             "mnuControlStopColumnReconditioning"})
    EXPECT_FALSE(window.action(hidden)->isVisible()) << hidden;
  // The Edit menu and the seven popups exist outside the menu bar.
  for (const char* popup : {"mnuEdit", "mnuPopupNewFile", "mnuPopupOpenFile", "mnuPopupSaveFile", "mnuPopupPrint",
                            "mnuPopupRefresh", "mnuPopupExport", "mnuPopupChannelData"}) {
    // A popup must be found by its name and yet have no action on the menu bar, so both halves are
    // checked for each one.
    ASSERT_NE(nullptr, window.menu(popup)) << popup;
    EXPECT_FALSE(window.menuBar()->actions().contains(window.menu(popup)->menuAction())) << popup;
  }
  // indexOf counts from 0 and gives -1 for an absent action, so 9 means that the separator is the
  // tenth entry of the popup.
  EXPECT_EQ(9, window.menu("mnuPopupPrint")->actions().indexOf(window.action("mnuPopupPrintSep1")));
}

// Toolbar indexes count from 1. Of the 25 places, 16 are buttons and 8 are separators; the
// remaining one, 7, is in neither table because it holds the channel selector, which is checked
// separately below.
TEST_F(MainWindowFixture, ToolbarByIndex) {
  const std::map<int, std::pair<QString, QString>> buttons = {
      {1, {"New", "New"}},
      {2, {"Open", "Open"}},
      {3, {"Save", "Save"}},
      {5, {"Print", "Print"}},
      {9, {"InstStatus", "Instrument status"}},
      {10, {"Download", "Download to Instrument"}},
      {11, {"Upload", "Upload from Instrument"}},
      {13, {"StartAut", "Start Automation"}},
      {14, {"StopAutomation", "Stop Automation"}},
      {16, {"IntegrationReport", "Integration Report"}},
      {17, {"SampleResults", "Sample Results"}},
      {19, {"TileHor", "Tile Horizontally"}},
      {20, {"TileVert", "Tile Vertically"}},
      {21, {"TileCascade", "Cascade"}},
      {23, {"Help", "Help"}},
      {25, {"UpdateInstrStatus", "Enable/Disable updating instrument status"}},
  };
  const std::set<int> separators = {4, 6, 8, 12, 15, 18, 22, 24};
  auto* toolbar = window.findChild<QToolBar*>("tbToolBar");
  ASSERT_NE(nullptr, toolbar);
  // The size is asserted before the loop because at(i - 1) needs an existing position for each i
  // up to 25.
  ASSERT_EQ(25, toolbar->actions().size());
  for (int i = 1; i <= 25; ++i) {
    QAction* a = toolbar->actions().at(i - 1);
    EXPECT_EQ(i, a->property("toolIndex").toInt());
    EXPECT_EQ(separators.count(i) == 1, a->isSeparator()) << i;
    // Index 7 and the separators have no row in the map, so the key and tooltip checks pass over
    // them.
    if (buttons.count(i)) {
      EXPECT_EQ(buttons.at(i).first, a->property("toolKey").toString()) << i;
      EXPECT_EQ(buttons.at(i).second, a->toolTip()) << i;
    }
  }
  EXPECT_TRUE(window.toolButton(25)->isCheckable());
  EXPECT_EQ(window.channelSelector(), toolbar->widgetForAction(window.toolButton(7)));

  QComboBox* update = window.updateSelector();
  // isHidden() is used because the window is not shown in this test: isVisible() would be false
  // for any child, hidden on purpose or not.
  EXPECT_TRUE(update->isHidden());
  EXPECT_EQ("Updating sequence for the instrument status", update->toolTip());
  // The item data holds seconds while the label is for reading: "  1 min" carries 60 and "  5 min"
  // carries 300. The leading blanks belong to the label.
  const std::vector<std::pair<QString, int>> entries = {{"  1 sec", 1}, {"  2 sec", 2},  {"  5 sec", 5},
                                                        {"10 sec", 10}, {"30 sec", 30}, {"  1 min", 60},
                                                        {"  5 min", 300}};
  // The counts must agree before the loop, which runs to the selector's count and indexes the
  // table of entries with it.
  ASSERT_EQ(static_cast<int>(entries.size()), update->count());
  for (int i = 0; i < update->count(); ++i) {
    EXPECT_EQ(entries[i].first, update->itemText(i));
    EXPECT_EQ(entries[i].second, update->itemData(i).toInt());
  }
}

// The toolbar shows pictures, not key names, and at the design width every button stands on the bar:
// none behind the overflow arrow.
TEST_F(MainWindowFixture, ToolbarPicturesAllOnTheBarAtTheDesignWidth) {
  auto* toolbar = window.findChild<QToolBar*>("tbToolBar");
  ASSERT_NE(nullptr, toolbar);
  EXPECT_EQ(Qt::ToolButtonIconOnly, toolbar->toolButtonStyle());
  window.resize(window.toPixels(MainWindow::kDesignWidth), window.toPixels(MainWindow::kDesignHeight));
  window.show();
  // Showing the window only queues part of the layout work; the events have to run before widget
  // positions and visibility mean anything.
  QApplication::processEvents();
  int buttons = 0;
  for (const ToolButton& b : Toolbar()) {
    if (b.kind == ToolButton::Separator) continue;
    QAction* a = window.toolButton(b.index);
    ASSERT_NE(nullptr, a) << b.index;
    QWidget* w = toolbar->widgetForAction(a);
    ASSERT_NE(nullptr, w) << b.key;
    EXPECT_TRUE(w->isVisible()) << b.key;
    // A widget's geometry is in its parent's coordinates, so it can be compared directly with the
    // toolbar's own rectangle.
    EXPECT_TRUE(toolbar->rect().contains(w->geometry())) << b.key;
    // The placeholder must be visible and on the bar like the rest, but it is not asked for a
    // picture or tooltip and does not count as a button.
    if (b.kind == ToolButton::Placeholder) continue;
    ++buttons;
    EXPECT_FALSE(a->icon().isNull()) << b.key;
    EXPECT_EQ(QString::fromUtf8(b.toolTip), a->toolTip()) << b.key;
  }
  // The total guards the loop itself: a toolbar table that lost rows would otherwise pass with
  // fewer checks.
  EXPECT_EQ(16, buttons);
  // Qt gives its overflow arrow this object name. The arrow may exist without being needed, so its
  // visibility is what counts.
  for (QWidget* w : toolbar->findChildren<QWidget*>("qt_toolbar_ext_button")) EXPECT_FALSE(w->isVisible());
}

// Long texts in the status panels are cut on screen, never widen the window, and are kept whole.
TEST_F(MainWindowFixture, LongPanelTextsNeverWidenTheWindow) {
  window.show();
  QApplication::processEvents();
  const QRect available = window.screen()->availableGeometry();
  EXPECT_LE(window.width(), available.width());
  // The width is taken before any long text is set and is the reference for the comparison after
  // the layout has run.
  const int width = window.width();
  // The name has 32 + 48 + 5 = 85 characters, so each file panel gets 93 with "Method: " in front.
  // Eight of them make 744 characters, far more than a usual screen width could show uncut.
  const QString name = "/home/metering/instrument-12345/" + QString(48, 'n') + ".kmet";
  for (int i = 1; i <= 8; ++i) window.filePanel(i)->setText("Method: " + name);
  for (int i = 1; i <= 4; ++i) window.panel(i)->setText("Control: " + name);
  QApplication::processEvents();
  EXPECT_EQ(width, window.width());
  // The current width alone would not be enough: wide labels can raise the minimum size, and the
  // window would then be forced wider at a later layout. Both the hint and the set minimum must
  // fit the screen.
  EXPECT_LE(window.minimumSizeHint().width(), available.width());
  EXPECT_LE(window.minimumWidth(), available.width());
  // The label returns the full string although less of it is drawn, so code that reads a panel
  // back gets the whole name.
  EXPECT_EQ("Method: " + name, window.filePanel(8)->text());
  for (int i = 1; i <= 8; ++i) EXPECT_LE(window.filePanel(i)->geometry().right(), window.width()) << i;
}

TEST_F(MainWindowFixture, StatusBars) {
  const std::vector<std::pair<QString, QString>> panels = {{"Instrument name", "Instrument name"},
                                                           {"Connection", "Connection status"},
                                                           {"Inst. status", "Instrument status"},
                                                           {"Inst. Error", "Instrument error"}};
  // Panels are numbered from 1 and the table from 0, hence the i - 1.
  for (int i = 1; i <= 4; ++i) {
    ASSERT_NE(nullptr, window.panel(i));
    EXPECT_EQ(panels[i - 1].first, window.panel(i)->text());
    EXPECT_EQ(panels[i - 1].second, window.panel(i)->toolTip());
  }
  for (int i = 1; i <= 8; ++i) EXPECT_NE(nullptr, window.filePanel(i)) << i;
  // A number past the last panel gives null, so a caller has to stay within 1 to 8 or check the
  // result.
  EXPECT_EQ(nullptr, window.filePanel(9));
  EXPECT_EQ(window.mainStatusBar(), window.statusBar());
}

TEST_F(MainWindowFixture, LoadShowsTheSessionAndKeepsAPicture) {
  CFormProperties stored;
  // The stored values probe the limits: the negative top must come back as 0 and the height of
  // 3000 as 4000, while the left of 720 and the width of 9000 are taken as they are.
  stored.WindowState(0);
  stored.Top(-100);
  stored.Left(720);
  stored.Height(3000);
  stored.Width(9000);
  // The file has to be written before Load, which takes the window's place and size from it. Its
  // number, 12345, is the one that appears in the first panel.
  InstParamFile::Save(instrument.appPath, 12345, {stored, files, settings}, messages);
  instrument.title = "<b>North</b> line";
  instrument.modes.runMode = armReadOnly;
  // Channels 1 and 3 are present, the second is not. The gap makes a selector position differ from
  // a channel number, which the checks at the end depend on.
  instrument.channels[0] = {true, ""};
  instrument.channels[2] = {true, "Natural gas analysis line one"};
  frame.Load();
  window.show();
  QApplication::processEvents();

  EXPECT_EQ("Instrument 12345-<b>North</b> line", window.panel(1)->text());
  // With plain text format the label shows the tags of the title as characters; Qt's automatic
  // format could take them for markup.
  EXPECT_EQ(Qt::PlainText, window.panel(1)->textFormat());
  // Loading replaces the design caption "Inst. status", which the StatusBars test finds before any
  // load, with an empty text.
  EXPECT_EQ("", window.panel(3)->text());
  EXPECT_EQ(instrument.appPath + "help/", window.helpFile());
  EXPECT_EQ(149, window.helpContext());
  // The expected sizes go through toPixels as well, so the check does not depend on the screen's
  // resolution.
  EXPECT_EQ(window.toPixels(4000), window.height());
  EXPECT_EQ(window.toPixels(9000), window.width());
  EXPECT_EQ(window.toPixels(720), window.x());
  EXPECT_EQ(0, window.y());
  // Read-only: File keeps only its exit; Control its upload and status entries.
  QStringList file, control;
  // A QAction's visible flag can be read without opening the menu. Separators are in the list too,
  // so the single expected name also proves that the bars of the File menu are hidden.
  for (QAction* a : window.menu("mnuFile")->actions())
    if (a->isVisible()) file << a->objectName();
  for (QAction* a : window.menu("mnuControl")->actions())
    if (a->isVisible()) control << a->objectName();
  EXPECT_EQ(QStringList{"mnuFileExit"}, file);
  EXPECT_EQ((QStringList{"mnuControlUpload", "mnuControlInstStatus"}), control);
  // The toolbar follows the menu: Download is closed to a read-only session, while the instrument
  // status button next to it stays usable.
  EXPECT_FALSE(window.toolButton(10)->isEnabled());
  EXPECT_TRUE(window.toolButton(9)->isEnabled());
  EXPECT_FALSE(window.action("mnuService")->isVisible());
  // The channel selector.
  ASSERT_EQ(2, window.channelSelector()->count());
  // The entry begins with the channel number, not its position, and the name is cut: "Natural gas
  // analysis line one" keeps its first 18 characters.
  EXPECT_EQ("3: Natural gas analys", window.channelSelector()->itemText(1));
  EXPECT_EQ(1, frame.GetSelectedChannel());
  // Position 1 is the second entry, which stands for channel 3; a selection that merely added 1 to
  // the position would give 2.
  window.channelSelector()->setCurrentIndex(1);
  EXPECT_EQ(3, frame.GetSelectedChannel());

  const QString dir = QString::fromUtf8(TEST_ARTEFACTS);
  // mkpath creates missing parent folders and also succeeds when the folder is already there, so
  // repeated runs work.
  QDir().mkpath(dir);
  // grab() renders the widget into a pixmap itself, so it needs no real screen and works on the
  // offscreen platform.
  const QImage picture = window.grab().toImage();
  EXPECT_FALSE(picture.isNull());
  EXPECT_TRUE(picture.save(dir + "/KeldaInst-main-window.png"));
}

// Toolbar buttons and popup entries run the commands of the menu entries they stand for: Sample
// Results arrives as mnuReportApplicationReport, and mnuPopupOpenWorkspace as
// mnuFileWorkspaceOpen.
TEST_F(MainWindowFixture, ClicksReachTheirCommands) {
  instrument.modes.runMode = armControl;
  frame.Load();
  // The run mode is changed after Load, so the clicks must ask the instrument for its present
  // state and not rely on what was read at loading.
  instrument.automationRunMode = 2;
  window.toolButton(17)->trigger();                 // Sample Results, whatever the state
  window.action("mnuPopupNewMethod")->trigger();    // idle only: nothing while running
  window.action("mnuPopupOpenWorkspace")->trigger();
  window.action("mnuFileSeqOpen")->trigger();
  // Download is triggered twice but appears once in the expected list: the first click falls while
  // the menu entry is disabled and must leave no trace.
  frame.Menus().setEnabled("mnuControlDownload", false);
  window.toolButton(10)->trigger();                 // Download while its entry is disabled
  frame.Menus().setEnabled("mnuControlDownload", true);
  window.toolButton(10)->trigger();
  // The signal is sent directly because setCurrentIndex would not emit activated, which stands for
  // a choice by the user. Index 5 is "  1 min", hence the interval of 60 expected below.
  window.updateSelector()->activated(5);
  EXPECT_EQ((std::vector<std::string>{"ControlMainMenu False", "mnuReportApplicationReport", "mnuFileWorkspaceOpen",
                                      "mnuFileSeqOpen", "mnuControlDownload"}),
            commands.runs);
  EXPECT_EQ("UpdateInterval 60", instrument.calls.back());
}

TEST_F(MainWindowFixture, ChildWindowsTiledFromTheToolbarAndListedInTheWindowMenu) {
  instrument.modes.runMode = armControl;
  frame.Load();
  window.resize(800, 600);
  window.show();
  // The MDI area owns the sub-window and the sub-window owns the widget, so nothing is deleted
  // here.
  QMdiSubWindow* a = window.mdiArea()->addSubWindow(new QWidget);
  a->setWindowTitle("Peaks & levels");
  QMdiSubWindow* b = window.mdiArea()->addSubWindow(new QWidget);
  b->setWindowTitle("Sequence");
  a->show();
  b->show();
  QApplication::processEvents();
  // The viewport is the area without frame or scroll bars, and the tiles are expected to divide
  // exactly this rectangle. The halves use integer division, so an odd size loses one pixel.
  const QRect area = window.mdiArea()->viewport()->rect();
  window.toolButton(20)->trigger();  // side by side
  EXPECT_EQ(QRect(0, 0, area.width() / 2, area.height()), a->geometry());
  EXPECT_EQ(area.width() / 2, b->geometry().left());
  window.toolButton(19)->trigger();  // one above the other
  EXPECT_EQ(QRect(0, 0, area.width(), area.height() / 2), a->geometry());
  EXPECT_EQ(area.height() / 2, b->geometry().top());

  QMenu* menu = window.menu("mnuWindow");
  // Emitting aboutToShow stands for opening the menu. Doing it twice proves that the window
  // entries are replaced and not appended: the list must hold two names, not four.
  for (int twice = 0; twice < 2; ++twice) {
    emit menu->aboutToShow();
    QApplication::processEvents();
  }
  QStringList listed;
  for (QAction* action : menu->actions())
    if (action->property("childWindowEntry").toBool()) listed << action->text();
  // A single ampersand in a menu text marks a mnemonic, so the one in the title has to be doubled
  // to be shown.
  EXPECT_EQ((QStringList{"Peaks && levels", "Sequence"}), listed);
}

TEST_F(MainWindowFixture, MessageBoxesShowPlainText) {
  QtMessagePort port(&window);
  QString seenText, seenTitle;
  Qt::TextFormat seenFormat = Qt::AutoText;
  QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
  // show() blocks until the box is answered, so the answer is queued beforehand; the timer fires
  // inside the box's own event loop. The values are copied out before the click that closes the
  // box.
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, box);
    seenText = box->text();
    seenTitle = box->windowTitle();
    seenFormat = box->textFormat();
    seenIcon = box->icon();
    box->button(QMessageBox::Yes)->click();
  });
  const MsgAnswer answer =
      port.show("Method modified.\n<i>save</i>?", MsgButtons::YesNo, MsgIcon::Exclamation, "Open Method");
  EXPECT_EQ(MsgAnswer::Yes, answer);
  // The tags arrive untouched in the text; together with the plain text format this means that
  // they are shown as written.
  EXPECT_EQ("Method modified.\n<i>save</i>?", seenText);
  EXPECT_EQ("Open Method", seenTitle);
  EXPECT_EQ(Qt::PlainText, seenFormat);
  EXPECT_EQ(QMessageBox::Warning, seenIcon);
}

// The OK/Cancel question starts on Cancel and the quit-during-a-run question on No: Enter and Escape
// give the safe answer; only a click on OK or Yes confirms. The OK/Cancel question that only fills a
// field starts on OK: Enter takes it, Escape does not.
TEST_F(MainWindowFixture, GuardedQuestionsDefaultToTheSafeAnswer) {
  QtMessagePort port(&window);
  struct Case {
    MsgButtons buttons;
    const char* how;
    MsgAnswer expected;
  };
  // Each kind of question is tried in three ways. Escape gives the declining answer in every kind;
  // what Enter gives depends on the default button.
  const Case cases[] = {
      {MsgButtons::OKCancel, "enter", MsgAnswer::Cancel},  {MsgButtons::OKCancel, "escape", MsgAnswer::Cancel},
      {MsgButtons::OKCancel, "confirm", MsgAnswer::OK},    {MsgButtons::YesNoDefaultNo, "enter", MsgAnswer::No},
      {MsgButtons::YesNoDefaultNo, "escape", MsgAnswer::No}, {MsgButtons::YesNoDefaultNo, "confirm", MsgAnswer::Yes},
      {MsgButtons::OKCancelDefaultOK, "enter", MsgAnswer::OK}, {MsgButtons::OKCancelDefaultOK, "escape", MsgAnswer::Cancel},
  };
  for (const Case& c : cases) {
    const bool okCancel = c.buttons == MsgButtons::OKCancel || c.buttons == MsgButtons::OKCancelDefaultOK;
    SCOPED_TRACE(std::string(okCancel ? "OK/Cancel " : "Yes/No ") + c.how);
    // It starts as false so that a case whose timer function never reaches the comparison fails at
    // the end.
    bool safeIsDefault = false;
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, box);
      const auto expectedDefault = c.buttons == MsgButtons::OKCancelDefaultOK ? QMessageBox::Ok
                                   : okCancel                                  ? QMessageBox::Cancel
                                                                               : QMessageBox::No;
      // defaultButton() and button() return different pointer types; the cast brings them to the
      // common base class for the comparison.
      safeIsDefault = static_cast<QAbstractButton*>(box->defaultButton()) == box->button(expectedDefault);
      const std::string how = c.how;
      if (how == "confirm") {
        box->button(okCancel ? QMessageBox::Ok : QMessageBox::Yes)->click();
        return;
      }
      QKeyEvent key(QEvent::KeyPress, how == "escape" ? Qt::Key_Escape : Qt::Key_Return, Qt::NoModifier);
      // The key goes to the box itself: a dialog answers Return with its default button, and a
      // message box answers Escape with Cancel or, lacking that, its only No button.
      QApplication::sendEvent(box, &key);
    });
    EXPECT_EQ(c.expected, port.show("Really?", c.buttons, MsgIcon::Exclamation, "Question"));
    EXPECT_TRUE(safeIsDefault);
  }
}

}  // namespace
