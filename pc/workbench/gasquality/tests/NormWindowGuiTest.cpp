/*
 * Tests the normalisation window as real widgets on an offscreen Qt application, first alone and
 * then wired to the main window and the calorific window. Clicks and grid edits go through the
 * window to its table, whose questions are answered from a prepared queue, and the results are
 * read from the records, the form flags and the recorded callbacks. In the wired fixture the
 * factories come first, then the window registry built on them, which is handed back to both. The
 * last test checks which calorific options show for a given firmware.
 */
#include "CalorificTables.h"
#include "CalorificWindow.h"
#include "FormRecords.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "MainWindow.h"
#include "GridWindowParts.h"
#include "NormWindow.h"
#include "OffscreenQtApp.h"
#include "QtGridView.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace gasquality {
namespace {

using workbench::MsgAnswer;

// The window over an application with "Methane" in both tables and "Water" in the normalisation
// table only; its pop-ups and calorific refreshes recorded.
struct NormFixture {
  // The first member, because a QApplication has to exist before a widget is created.
  QApplication& qt = frametest::offscreenQtApp();
  CAnyApp app;
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  NoClipboard clipboard;
  std::vector<std::string> popups;
  std::vector<bool> refreshed;
  // The last member, so the window is destroyed before the records, flags and messages it works
  // with. A test may also reset it early to close the window.
  std::unique_ptr<NormWindow> w;
  NormFixture() {
    const char* names[] = {"Methane", "Water"};
    for (std::int16_t i = 1; i <= 2; ++i) {
      app.NormComp(i)->PkName(names[i - 1]);
      app.NormComp(i)->Channel(1);
      app.NormComp(i)->Enabled(true);
    }
    app.EMComp(1)->CleanUp();
    app.EMComp(1)->Index(1);
    app.EMComp(1)->Enabled(true);
    app.EMComp(1)->PkName("Methane");
    // Marks the window as shown, as the closing test expects to find this flag cleared once the
    // window is gone.
    gui.Show().Set(FormKind::AppNorm, true);
    w = std::make_unique<NormWindow>(NormWindow::Parts{
        app, false, gui, messages, clipboard,
        [this](workbench::EditorWindow&, const std::string& menu) { popups.push_back(menu); },
        [] { return false; }, [this](bool open) { refreshed.push_back(open); }});
  }
};

// A factory's ports: a clipboard that takes nothing and no pop-up until the main window hands its
// own, then exactly those.
TEST(GridPorts, NothingUntilTheMainWindowHandsItsOwn) {
  struct RecordingClipboard : grid::ClipboardPort {
    std::vector<std::string> calls;
    void Clear() override { calls.push_back("clear"); }
    void SetText(const std::string& text) override { calls.push_back(text); }
  };
  RecordingClipboard mainClipboard;
  std::vector<std::string> popups;
  const struct {
    const char* name;
    bool handed;
  } cases[] = {{"default", false}, {"handed", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    mainClipboard.calls.clear();
    popups.clear();
    // New ports for each case, so that the default case cannot inherit what another case handed
    // over.
    GridPorts ports;
    if (c.handed)
      ports.Set(mainClipboard, [&popups](workbench::EditorWindow&, const std::string& menu) { popups.push_back(menu); });
    ports.Clipboard().Clear();
    ports.Clipboard().SetText("a\tb");
    // Without a pop-up handed over the function is empty, and calling it would throw; a user of
    // the ports has to test it first. The clipboard, in contrast, can be called in both cases.
    EXPECT_EQ(c.handed, static_cast<bool>(ports.Popup()));
    const std::vector<std::string> reached =
        c.handed ? std::vector<std::string>{"clear", "a\tb"} : std::vector<std::string>();
    EXPECT_EQ(reached, mainClipboard.calls);
    EXPECT_EQ(c.handed, dynamic_cast<NoClipboard*>(&ports.Clipboard()) == nullptr);
  }
}

TEST(NormWindow, ButtonSynchronisesWithTheComparisonsQuestion) {
  NormFixture f;
  QPushButton* sync = f.w->syncButton();
  EXPECT_EQ(sync->text(), "Synchronize");
  EXPECT_EQ(sync->toolTip(), "Synchronize with Component Constants table in Calorific Power settings.");
  // The view's row header is the grid's column "#".
  QTableWidget* table = f.w->view()->Table();
  // The grid has 12 columns, but "#" becomes the row header, so the widget has 11 and its indexes
  // are one lower: "Group#" is column 11 in the grid and 10 here.
  ASSERT_EQ(table->columnCount(), 11);
  EXPECT_EQ(table->horizontalHeaderItem(10)->text(), "Group#");
  EXPECT_EQ(f.w->helpContextId(), 229);
  f.messages.answers.push_back(MsgAnswer::OK);
  // A click on the widget and not a call of the table, so the button's connection is tested as
  // well.
  QTest::mouseClick(sync, Qt::LeftButton);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text, "Water\nWill be added in Components table in Calorific Power settings.");
  EXPECT_EQ(f.app.EMComp(2)->Index(), 2);
  EXPECT_EQ(f.refreshed, std::vector<bool>{true});
}

TEST(NormWindow, RightClickPopsTheLineMenuOnlyOnTheRowNumber) {
  NormFixture f;
  grid::GridEditor& g = f.w->Table().grid();
  g.MouseDown(grid::MouseButton::Right, 1, NormTable::kChannel);
  EXPECT_TRUE(f.popups.empty());
  g.MouseDown(grid::MouseButton::Right, 1, 0);
  EXPECT_EQ(f.popups, std::vector<std::string>{"mnuEdit"});
  // The line commands of the main window's menu reach the table's refusals.
  g.MouseDown(grid::MouseButton::Left, 1, NormTable::kPeakName);
  g.EditorTextChanged("CH4");
  // The committed rename is what makes the table refuse Delete Line below.
  g.CommitEdit();
  g.MouseDown(grid::MouseButton::Right, 1, 0);
  // Called through the base class, as by a caller that knows just an editor window.
  static_cast<workbench::EditorWindow&>(*f.w).DeleteLine();
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text, "Component name is changed, please sync first!");
  EXPECT_TRUE(f.gui.Modified().Get(FormKind::AppNorm));
}

TEST(NormWindow, ClosingAsksOnceAndWritesBackOnlyOnAgreement) {
  struct Case {
    std::vector<MsgAnswer> answers;
    bool added;
  };
  for (const Case& c : {Case{{MsgAnswer::No}, false}, Case{{MsgAnswer::Yes, MsgAnswer::OK}, true}}) {
    SCOPED_TRACE(c.added ? "Yes" : "No");
    NormFixture f;
    grid::GridEditor& g = f.w->Table().grid();
    // Without an edit the table would close without asking, even though Water is missing from the
    // constants.
    g.MouseDown(grid::MouseButton::Left, 1, NormTable::kTestConc);  // the user types the amount
    g.EditorTextChanged("4");
    g.CommitEdit();
    f.messages.answers.assign(c.answers.begin(), c.answers.end());
    // The window agrees to close after No as well; No drops the edits but does not keep the window
    // open.
    EXPECT_TRUE(f.w->QueryUnload());
    f.w.reset();
    // Counted after the query and the destruction together, so a second question from either step
    // would be noticed. The two boxes of the Yes case are the question and the list of additions.
    ASSERT_EQ(f.messages.shown.size(), c.answers.size());
    EXPECT_EQ(f.messages.shown[0].title, "Exit Norm");
    EXPECT_FALSE(f.gui.Show().Get(FormKind::AppNorm));
    EXPECT_EQ(f.app.EMComp(2)->Index() == 2, c.added);
    EXPECT_EQ(f.app.NormComp(1)->TestConc(), c.added ? 4.0 : 0.0);
  }
}

// The main window's question before a save or a download, through the windows as the workbench
// wires them: the normalisation window opened for it when closed, the calorific window for the
// write-back of the added component.
struct NormWindowsShown : ::testing::Test {
  QApplication& qt = frametest::offscreenQtApp();
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  frametest::FakeCommands commands;
  std::unique_ptr<workbench::MainWindow> main;
  std::unique_ptr<CalorificWindows> calorific;
  std::unique_ptr<NormWindows> norm;
  std::unique_ptr<workbench::ChildWindows> windows;
  std::unique_ptr<CalorificTables> tables;

  void SetUp() override {
    CAnyApp& app = *root->DAppl();
    const char* names[] = {"Methane", "Water"};
    for (std::int16_t i = 1; i <= 2; ++i) {
      app.NormComp(i)->PkName(names[i - 1]);
      app.NormComp(i)->Channel(1);
      app.NormComp(i)->Enabled(true);
    }
    app.MetTotalComps(2);
    app.EMComp(1)->CleanUp();
    app.EMComp(1)->Index(1);
    app.EMComp(1)->Enabled(true);
    app.EMComp(1)->PkName("Methane");
    main = std::make_unique<workbench::MainWindow>(commands);
    calorific = std::make_unique<CalorificWindows>(CalorificWindows::Places{*main, *root, gui, messages}, nullptr);
    // The normalisation factory receives the calorific one, so the registry needs a single factory
    // and can still load both kinds of window.
    norm = std::make_unique<NormWindows>(NormWindows::Places{*main, *root, gui, messages}, calorific->windowFactory());
    windows = std::make_unique<workbench::ChildWindows>(gui, norm->windowFactory());
    // The registry needs the factory to be built, and the factories need the registry, so it can
    // be handed to them only now.
    calorific->setRegistry(windows.get());
    norm->setRegistry(windows.get());
    tables = std::make_unique<CalorificTables>(
        app, [this] { return calorific->openModel(); }, [this] { return norm->SyncToEMTableYesNo(); });
  }
  // Left-over answers go first so that a question during closing cannot use them. The windows are
  // then destroyed while the main window exists, and the factories outlive both.
  void TearDown() override {
    messages.answers.clear();
    windows.reset();
    main.reset();
  }
};

// A window loaded and unloaded again, as the main window loads the calorific window hidden after an
// upload: its grid view goes with it, not later with the sub-window's widgets, when the table the view
// draws is gone.
TEST_F(NormWindowsShown, AnUnloadedWindowTakesItsGridViewAlong) {
  for (FormKind kind : {FormKind::EMMet, FormKind::AppNorm}) {
    SCOPED_TRACE(static_cast<int>(kind));
    workbench::EditorWindow& w = windows->Load(kind);
    // A QPointer turns null by itself when the widget is deleted, so it can be tested safely after
    // the unloading.
    QPointer<grid::QtGridView> view = kind == FormKind::EMMet ? dynamic_cast<CalorificWindow&>(w).view()
                                                              : dynamic_cast<NormWindow&>(w).view();
    ASSERT_FALSE(view.isNull());
    windows->Unload(kind);
    // Tested before events are processed: a view that is merely scheduled for deletion would still
    // be there and fail.
    EXPECT_TRUE(view.isNull());
    QApplication::processEvents();
  }
}

TEST_F(NormWindowsShown, DeclinedQuestionStopsTheSave) {
  messages.answers.push_back(MsgAnswer::No);
  EXPECT_FALSE(workbench::ComponentTablesAgreed(*tables, false));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Exit Norm");
  // The window was not open before; the question opened it, and it stays open after No.
  EXPECT_NE(workbench::FindOpen(*windows, gui, FormKind::AppNorm), nullptr);
  EXPECT_EQ(root->DAppl()->EMComp(2)->Index(), 0);
}

TEST_F(NormWindowsShown, AgreedQuestionAddsTheComponentThroughTheCalorificWindow) {
  messages.answers.assign({MsgAnswer::Yes, MsgAnswer::OK});
  EXPECT_TRUE(workbench::ComponentTablesAgreed(*tables, false));
  ASSERT_EQ(messages.shown.size(), 2u);
  const auto added = root->DAppl()->EMComp(2);
  EXPECT_EQ(added->Index(), 2);
  EXPECT_EQ(StripNulls(added->PkName()), "Water");
  // The calorific window was opened on the way, to take in the added component.
  EXPECT_NE(workbench::FindOpen(*windows, gui, FormKind::EMMet), nullptr);
  // The tables agree now: nothing is asked again.
  messages.shown.clear();
  EXPECT_TRUE(workbench::ComponentTablesAgreed(*tables, true));
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace gasquality

namespace gasquality {
namespace {

// The firmware's gates decide whether the GOST-31369 option and the C6+ split box show.
TEST_F(NormWindowsShown, CalorificWindowShowsGostAndC6SplitByFirmware) {
  // The three versions lie on different sides of the two gates: 2.0 is below both, 2.4 has passed
  // the GOST one, and 4.05 has passed both.
  const struct {
    double firmware;
    bool gost, c6Split;
  } cases[] = {{2.0, false, false}, {2.4, true, false}, {4.05, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firmware);
    // Set before the window is made, and a new window is made for each case, so the page is built
    // with this version.
    root->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    const auto window = std::dynamic_pointer_cast<CalorificWindow>(calorific->makeWindow(FormKind::EMMet));
    ASSERT_NE(window, nullptr);
    CalorificPage& page = *window->page();
    // Asks whether the option would show if the page did, since this window comes straight from
    // the factory and is not shown by the test.
    EXPECT_EQ(page.option(kGost31369)->isVisibleTo(&page), c.gost);
    QCheckBox* split = nullptr;
    for (QCheckBox* box : page.findChildren<QCheckBox*>())
      if (box->text() == "Back flush to detector C6+ Split") split = box;
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->isVisibleTo(&page), c.c6Split);
  }
}

}  // namespace
}  // namespace gasquality
