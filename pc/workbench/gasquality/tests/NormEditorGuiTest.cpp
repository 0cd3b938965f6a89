/*
 * Drives the normalisation and calorific windows on an offscreen Qt application and checks what
 * they show, what they ask and what reaches the application's records. Edits go through the grid
 * presenter as mouse and key events, and message boxes are answered from a queue that a test fills
 * before the step that asks. One fixture builds a single normalisation window over a bare
 * application object. The other wires both windows to a main window and a registry, so that one
 * can open the other.
 */
#include "CalorificTables.h"
#include "CalorificEditor.h"
#include "FormRecords.h"
#include "FrameTestSupport.h"
#include "IInstrument.h"
#include "MainWindow.h"
#include "GridWindowParts.h"
#include "NormEditor.h"
#include "OffscreenQtApp.h"
#include "RegistryTestSupport.h"
#include "GridView.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace workbench::gasquality {
namespace {

using workbench::MsgAnswer;

// The window over an application with "Methane" in both tables and "Water" in the normalisation
// table only; its pop-ups and calorific refreshes recorded.
struct NormFixture {
  // Comes first because members are built in this order and Qt needs its application object before
  // a widget is made.
  QApplication& qt = frametest::offscreenQtApp();
  CAnyApp app;
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  NoClipboard clipboard;
  std::vector<std::string> popups;
  std::vector<bool> refreshed;
  // Declared last so that it is destroyed first, while the application, the messages and the
  // clipboard it was given still exist.
  std::unique_ptr<NormEditor> w;
  NormFixture() {
    const char* names[] = {"Methane", "Water"};
    for (std::int16_t i = 1; i <= 2; ++i) {
      app.NormComp(i)->PkName(names[i - 1]);
      app.NormComp(i)->Channel(1);
      app.NormComp(i)->Enabled(true);
    }
    // Only slot 1 of the calorific table is filled. That leaves Water as the one difference
    // between the tables, and slot 2 as the place where a synchronisation puts it.
    app.EMComp(1)->CleanUp();
    app.EMComp(1)->Index(1);
    app.EMComp(1)->Enabled(true);
    app.EMComp(1)->PkName("Methane");
    gui.Show().Set(FormKind::AppNorm, true);
    // The callbacks hold this fixture's address, so the fixture must stay where it was built for
    // as long as the window lives.
    w = std::make_unique<NormEditor>(NormEditor::Parts{
        app, false, gui, messages, clipboard,
        [this](workbench::EditorWindow&, const std::string& menu) { popups.push_back(menu); },
        [] { return false; }, [this](bool open) { refreshed.push_back(open); }});
  }
};

// A factory's ports: a clipboard that takes nothing and no pop-up until the main window hands its
// own, then exactly those.
TEST(GridPorts, NothingUntilTheMainWindowHandsItsOwn) {
  // Both calls go into one list, so the comparison below checks their order as well as their
  // content.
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
    GridPorts ports;
    if (c.handed)
      ports.Set(mainClipboard, [&popups](workbench::EditorWindow&, const std::string& menu) { popups.push_back(menu); });
    ports.Clipboard().Clear();
    ports.Clipboard().SetText("a\tb");
    // Without Set the pop-up port is an empty function, which converts to false; a caller has to
    // test it before calling.
    EXPECT_EQ(c.handed, static_cast<bool>(ports.Popup()));
    const std::vector<std::string> reached =
        c.handed ? std::vector<std::string>{"clear", "a\tb"} : std::vector<std::string>();
    EXPECT_EQ(reached, mainClipboard.calls);
    // The default clipboard is recognised by its type: the cast succeeds for NoClipboard and gives
    // null for the main window's recording one.
    EXPECT_EQ(c.handed, dynamic_cast<NoClipboard*>(&ports.Clipboard()) == nullptr);
  }
}

TEST(NormEditor, ButtonSynchronisesWithTheComparisonsQuestion) {
  NormFixture f;
  QPushButton* sync = f.w->syncButton();
  EXPECT_EQ(sync->text(), "Synchronize");
  EXPECT_EQ(sync->toolTip(), "Synchronize with Component Constants table in Calorific Power settings.");
  // The view's row header is the grid's column "#".
  grid::GridView* table = f.w->view();
  // Eleven model columns have the indexes 0 to 10, so the header read next belongs to the last
  // one.
  ASSERT_EQ(table->model()->columnCount(), 11);
  EXPECT_EQ(table->model()->headerData(10, Qt::Horizontal).toString(), "Group#");
  EXPECT_EQ(f.w->helpContextId(), 229);
  // The answer must be queued before the click, because the question is asked while the click is
  // being handled.
  f.messages.answers.push_back(MsgAnswer::OK);
  QTest::mouseClick(sync, Qt::LeftButton);
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text, "Water\nWill be added in Components table in Calorific Power settings.");
  // Water takes slot 2, the first one behind Methane, and the calorific side is refreshed exactly
  // once, with true.
  EXPECT_EQ(f.app.EMComp(2)->Index(), 2);
  EXPECT_EQ(f.refreshed, std::vector<bool>{true});
}

TEST(NormEditor, RightClickPopsTheLineMenuOnlyOnTheRowNumber) {
  NormFixture f;
  grid::GridPresenter& g = f.w->Table().grid();
  // A right click on an ordinary cell must leave the list empty. The same row clicked in column 0,
  // the row number, then adds the one menu.
  g.MouseDown(grid::MouseButton::Right, 1, NormTable::kChannel);
  EXPECT_TRUE(f.popups.empty());
  g.MouseDown(grid::MouseButton::Right, 1, 0);
  EXPECT_EQ(f.popups, std::vector<std::string>{"mnuEdit"});
  // The line commands of the main window's menu reach the table's refusals.
  g.MouseDown(grid::MouseButton::Left, 1, NormTable::kPeakName);
  // After this rename row 1 says CH4 while the calorific table still says Methane. That mismatch
  // is why DeleteLine below answers with a message.
  g.EditorTextChanged("CH4");
  g.CommitEdit();
  g.MouseDown(grid::MouseButton::Right, 1, 0);
  // The call goes through the base class, the type in which the main window knows its editors.
  static_cast<workbench::EditorWindow&>(*f.w).DeleteLine();
  ASSERT_EQ(f.messages.shown.size(), 1u);
  EXPECT_EQ(f.messages.shown[0].text, "Component name is changed, please sync first!");
  EXPECT_TRUE(f.gui.Modified().Get(FormKind::AppNorm));
}

TEST(NormEditor, ClosingAsksOnceAndWritesBackOnlyOnAgreement) {
  // Each answer stands for one expected message: No ends the matter after one, while Yes brings up
  // a second one that is confirmed with OK.
  struct Case {
    std::vector<MsgAnswer> answers;
    bool added;
  };
  for (const Case& c : {Case{{MsgAnswer::No}, false}, Case{{MsgAnswer::Yes, MsgAnswer::OK}, true}}) {
    SCOPED_TRACE(c.added ? "Yes" : "No");
    NormFixture f;
    grid::GridPresenter& g = f.w->Table().grid();
    g.MouseDown(grid::MouseButton::Left, 1, NormTable::kTestConc);  // the user types the amount
    g.EditorTextChanged("4");
    g.CommitEdit();
    f.messages.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_TRUE(f.w->QueryUnload());
    // The window is destroyed before the messages are counted, so a question asked again during
    // destruction would fail the count.
    f.w.reset();
    ASSERT_EQ(f.messages.shown.size(), c.answers.size());
    EXPECT_EQ(f.messages.shown[0].title, "Exit Norm");
    EXPECT_FALSE(f.gui.Show().Get(FormKind::AppNorm));
    EXPECT_EQ(f.app.EMComp(2)->Index() == 2, c.added);
    // The typed 4 reaches the record only with the Yes. After No the record still holds 0, so the
    // window keeps edits to itself until the user agrees.
    EXPECT_EQ(f.app.NormComp(1)->TestConc(), c.added ? 4.0 : 0.0);
  }
}

// The main window's question before a save or a download, through the windows as the workbench
// wires them: the normalisation window opened for it when closed, the calorific window for the
// write-back of the added component.
struct NormWindowsShown : ::testing::Test {
  // Built before the other members, as the main window and the editors are widgets and need the Qt
  // application.
  QApplication& qt = frametest::offscreenQtApp();
  ComRef<IInstrument> root = createObject<IInstrument>();
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  frametest::FakeCommands commands;
  std::unique_ptr<workbench::MainWindow> main;
  std::unique_ptr<CalorificWindows> calorific;
  std::unique_ptr<NormWindows> norm;
  std::unique_ptr<frametest::TestRegistry> registry;
  // Not owned: it points into the registry and is valid only while that exists.
  workbench::ChildWindows* windows = nullptr;
  std::unique_ptr<CalorificTables> tables;

  // The order matters: the registry takes the main window, both window factories take the
  // registry, and their kinds are added before a test loads a window. The application has Water in
  // the normalisation table only, as in NormFixture, but here it belongs to the instrument root.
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
    registry = std::make_unique<frametest::TestRegistry>(gui, *main);
    calorific = std::make_unique<CalorificWindows>(CalorificWindows::Places{*main, *root, gui, messages},
                                                   registry->registry);
    norm = std::make_unique<NormWindows>(NormWindows::Places{*main, *root, gui, messages}, registry->registry);
    registry->registry.Add(calorific->Kinds());
    registry->registry.Add(norm->Kinds());
    windows = &registry->windows();
    // Both lambdas look up their window when they are called, not here, so the tables can be built
    // while no window is open.
    tables = std::make_unique<CalorificTables>(
        app, [this] { return calorific->openModel(); }, [this] { return norm->SyncToEMTableYesNo(); });
  }
  // The windows are released while the main window, the messages and the records still exist.
  // Leftover answers are dropped first, so that they cannot reply to a question raised while
  // closing.
  void TearDown() override {
    messages.answers.clear();
    registry->registry.ReleaseWindows();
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
    // A QPointer turns null by itself when its object is deleted, so the test can ask whether the
    // view is gone without touching freed memory.
    QPointer<grid::GridView> view = kind == FormKind::EMMet ? dynamic_cast<CalorificEditor&>(w).view()
                                                              : dynamic_cast<NormEditor&>(w).view();
    ASSERT_FALSE(view.isNull());
    windows->Unload(kind);
    // Checked before events are processed, so a deletion merely posted for later would fail here.
    EXPECT_TRUE(view.isNull());
    QApplication::processEvents();
  }
}

TEST_F(NormWindowsShown, DeclinedQuestionStopsTheSave) {
  messages.answers.push_back(MsgAnswer::No);
  // The answer No makes the result false, which tells the caller not to go on with the save.
  EXPECT_FALSE(workbench::ComponentTablesAgreed(*tables, false));
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_EQ(messages.shown[0].title, "Exit Norm");
  // The test opened no window itself, so the normalisation window found here was opened for the
  // question and is still open after the refusal.
  EXPECT_NE(workbench::FindOpen(*windows, gui, FormKind::AppNorm), nullptr);
  EXPECT_EQ(root->DAppl()->EMComp(2)->Index(), 0);
}

TEST_F(NormWindowsShown, AgreedQuestionAddsTheComponentThroughTheCalorificWindow) {
  // Yes answers the closing question, and OK confirms the message that follows it.
  messages.answers.assign({MsgAnswer::Yes, MsgAnswer::OK});
  EXPECT_TRUE(workbench::ComponentTablesAgreed(*tables, false));
  ASSERT_EQ(messages.shown.size(), 2u);
  const auto added = root->DAppl()->EMComp(2);
  EXPECT_EQ(added->Index(), 2);
  EXPECT_EQ(StripNulls(added->PkName()), "Water");
  // The write-back opened the calorific window, and it stays open afterwards.
  EXPECT_NE(workbench::FindOpen(*windows, gui, FormKind::EMMet), nullptr);
  // The tables agree now: nothing is asked again.
  messages.shown.clear();
  // No answer is queued for this second call, and the message list was just emptied, so a repeated
  // question would show up in it.
  EXPECT_TRUE(workbench::ComponentTablesAgreed(*tables, true));
  EXPECT_TRUE(messages.shown.empty());
}

}  // namespace
}  // namespace workbench::gasquality

namespace workbench::gasquality {
namespace {

// The firmware's gates decide whether the GOST-31369 option and the C6+ split box show.
TEST_F(NormWindowsShown, CalorificWindowShowsGostAndC6SplitByFirmware) {
  // The three versions put the limits between the rows: the GOST option appears somewhere above
  // 2.0 and by 2.4, the split box somewhere above 2.4 and by 4.05.
  const struct {
    double firmware;
    bool gost, c6Split;
  } cases[] = {{2.0, false, false}, {2.4, true, false}, {4.05, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firmware);
    // Set before the window is made, and each row gets a new window, so the page is built with the
    // version under test.
    root->DConfig()->InstrInfo()->MPUFirmware(c.firmware);
    const auto window = std::dynamic_pointer_cast<CalorificEditor>(frametest::MakeFromRow(registry->registry, FormKind::EMMet));
    ASSERT_NE(window, nullptr);
    CalorificPage& page = *window->page();
    // isVisibleTo asks whether the widget would show if the page did. isVisible would be false
    // throughout for a page that is not on screen.
    EXPECT_EQ(page.option(kGost31369)->isVisibleTo(&page), c.gost);
    QCheckBox* split = nullptr;
    // The box is found by its caption, so a changed caption ends in the assertion below and not in
    // a null pointer.
    for (QCheckBox* box : page.findChildren<QCheckBox*>())
      if (box->text() == "Back flush to detector C6+ Split") split = box;
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(split->isVisibleTo(&page), c.c6Split);
  }
}

}  // namespace
}  // namespace workbench::gasquality

namespace workbench::gasquality {
namespace {

// A click on a cell: a check switches; a text cell's box takes `text`; a list takes entry `index`.
// Enter closes the box.
void clickCheck(grid::GridPresenter& g, std::int32_t row, std::int32_t col) {
  // The press alone switches the tick; no box opens, so no Enter follows.
  g.MouseDown(grid::MouseButton::Left, row, col);
}
// The text replaces the whole content of the cell's box, and the carriage return then commits it.
void typeInto(grid::GridPresenter& g, std::int32_t row, std::int32_t col, const std::string& text) {
  g.MouseDown(grid::MouseButton::Left, row, col);
  g.EditorTextChanged(text);
  g.EditorKey('\r');
}
// The entry is picked by its place in the list, not by its text.
void choose(grid::GridPresenter& g, std::int32_t row, std::int32_t col, std::int32_t index) {
  g.MouseDown(grid::MouseButton::Left, row, col);
  g.EditorListIndex(index);
  g.EditorKey('\r');
}

// Every column of the research window over two records with a distinct value in each field: each
// field fills its own cell, and a user's change of each cell goes back into its own field. The ticks
// differ between the records so that no two check columns agree in both, before or after.
TEST(NormEditor, EveryColumnShowsAndWritesBackItsOwnField) {
  frametest::offscreenQtApp();
  CAnyApp app;
  CAppStatusGUI gui;
  frametest::RecordingMessages messages;
  NoClipboard clipboard;
  // One member for each editable column, in the form in which the record stores it.
  struct Values {
    bool enabled, ignore, estimate;
    const char* name;
    std::int16_t channel, bridge;
    double estConc, testConc;
    std::int16_t refPeak;
    double refPerc;
    std::int16_t group, pkTable;
  };
  // Taken over both rows, the ticks read 0,0 for enabled, 1,0 for ignore and 0,1 for estimate, and
  // 1,1, 0,1 and 1,0 after the clicks. Two swapped check columns would therefore show up. The
  // fractions are exact in binary and print without rounding.
  const Values before[] = {{false, true, false, "Ethane", 3, 2, 1.25, 2.5, 7, 12.5, 4, 9},
                           {false, false, true, "Propane", 5, 1, 3.75, 4.125, 13, 21.5, 8, 17}};
  for (std::int16_t i = 1; i <= 2; ++i) {
    const Values& v = before[i - 1];
    const auto r = app.NormComp(i);
    r->Enabled(v.enabled);
    r->Ignore(v.ignore);
    r->EstimatedConc(v.estimate);
    r->PkName(v.name);
    r->Channel(v.channel);
    r->BridgeCompNr(v.bridge);
    r->EstConc(v.estConc);
    r->TestConc(v.testConc);
    r->EqualsOtherPeakNr(v.refPeak);
    r->EqualsOtherPeakConcPerc(v.refPerc);
    r->GroupNr(v.group);
    r->PEKRPkTableNr(v.pkTable);
  }
  app.MetTotalComps(2);
  gui.Show().Set(FormKind::AppNorm, true);
  // The second part is true here and false in NormFixture. The pop-up and refresh callbacks are
  // empty, as this test raises neither.
  NormEditor w(NormEditor::Parts{app, true, gui, messages, clipboard, {}, [] { return false; }, {}});
  grid::GridPresenter& g = w.Table().grid();

  using Stored = std::function<std::string(const CAANormRec&)>;
  // Default stream output drops trailing zeros, so 5.5 gives "5.5" and matches the typed text,
  // where std::to_string would give "5.500000".
  const auto number = [](double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  };
  // shown and typed are indexed by row minus one. stored reads the column's field back from the
  // record as text, so that columns of every type compare in the same way.
  struct Column {
    std::int32_t col;
    const char* shown[2];
    const char* typed[2];  // a check's cell is clicked; a list's entry is chosen by its number
    Stored stored;
  };
  // For a check, typed is the state expected after one click. For the bridge it is both the list
  // index and the number stored: row 1 shows "2. Comp.2", entry 1 is chosen, and the record must
  // then hold 1.
  const std::vector<Column> columns{
      {NormTable::kActive, {"0", "0"}, {"1", "1"}, [](const CAANormRec& r) { return std::to_string(r.Enabled()); }},
      {NormTable::kPeakName, {"Ethane", "Propane"}, {"n-Butane", "i-Pentane"},
       [](const CAANormRec& r) { return StripNulls(r.PkName()); }},
      {NormTable::kChannel, {"3", "5"}, {"2", "6"}, [](const CAANormRec& r) { return std::to_string(r.Channel()); }},
      {NormTable::kIgnore, {"1", "0"}, {"0", "1"}, [](const CAANormRec& r) { return std::to_string(r.Ignore()); }},
      {NormTable::kBridge, {"2. Comp.2", "1. Comp.1"}, {"1", "2"},
       [](const CAANormRec& r) { return std::to_string(r.BridgeCompNr()); }},
      {NormTable::kEstimate, {"0", "1"}, {"1", "0"},
       [](const CAANormRec& r) { return std::to_string(r.EstimatedConc()); }},
      {NormTable::kEstConc, {"1.25", "3.75"}, {"5.5", "6.25"}, [&](const CAANormRec& r) { return number(r.EstConc()); }},
      {NormTable::kTestConc, {"2.5", "4.125"}, {"7.75", "8.5"},
       [&](const CAANormRec& r) { return number(r.TestConc()); }},
      {NormTable::kRefPeak, {"7", "13"}, {"11", "19"},
       [](const CAANormRec& r) { return std::to_string(r.EqualsOtherPeakNr()); }},
      {NormTable::kRefPerc, {"12.5", "21.5"}, {"31.25", "42.5"},
       [&](const CAANormRec& r) { return number(r.EqualsOtherPeakConcPerc()); }},
      {NormTable::kGroup, {"4", "8"}, {"3", "10"}, [](const CAANormRec& r) { return std::to_string(r.GroupNr()); }},
      {NormTable::kPkTableNr, {"9", "17"}, {"23", "29"},
       [](const CAANormRec& r) { return std::to_string(r.PEKRPkTableNr()); }},
  };
  const auto checkColumn = [](std::int32_t col) {
    return col == NormTable::kActive || col == NormTable::kIgnore || col == NormTable::kEstimate;
  };
  // Each cell is read just before it is changed, so an edit that spilled into a later column is
  // caught when that column is read. One that spilled into an earlier column is caught by the
  // final loop.
  for (const Column& c : columns) {
    for (std::int32_t row = 1; row <= 2; ++row) {
      SCOPED_TRACE(::testing::Message() << "column " << c.col << " row " << row);
      const std::string shown = checkColumn(c.col) ? std::to_string(g.Checked(row, c.col)) : g.Text(row, c.col);
      EXPECT_EQ(shown, c.shown[row - 1]);
      if (checkColumn(c.col))
        clickCheck(g, row, c.col);
      else if (c.col == NormTable::kBridge)
        choose(g, row, c.col, std::stoi(c.typed[row - 1]));
      else
        typeInto(g, row, c.col, c.typed[row - 1]);
    }
  }
  // The records are compared only after this call, which must return 0; until then the edits
  // belong to the window's table.
  EXPECT_EQ(w.GetLUI(), 0);
  for (const Column& c : columns)
    for (std::int16_t row = 1; row <= 2; ++row)
      EXPECT_EQ(c.stored(*app.NormComp(row)), c.typed[row - 1]) << "column " << c.col << " row " << row;
  // Editing existing rows must not change the number of components.
  EXPECT_EQ(app.MetTotalComps(), 2);
}

}  // namespace
}  // namespace workbench::gasquality

namespace workbench::gasquality {
namespace {

// A record opened with the sum or the split ticked shows the boxes that go with the tick, though
// the boxes start ticked and the fill runs no handler for a tick it leaves as it is.
TEST_F(NormWindowsShown, OpenedC6TickShowsItsBoxes) {
  // The last row matters as much as the others: boxes that start ticked must end up unticked, with
  // their dependent fields hidden.
  const struct {
    const char* name;
    bool sum, split;
  } cases[] = {{"sum", true, false}, {"split", false, true}, {"neither", false, false}};
  // With this version the split box itself is shown, so its four fields depend on the tick alone.
  root->DConfig()->InstrInfo()->MPUFirmware(4.05);
  CAnyApp& app = *root->DAppl();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The record has no separate flag for the sum here: channel 1 with peak 2 opens as ticked, and
    // 0 with 0 as not ticked.
    app.ChannelNrC6(c.sum ? 1 : 0);
    app.PeakNrC6(c.sum ? 2 : 0);
    app.C6PlusSplit(c.split);
    // A new window for each case, because what is tested is the first fill from the record, not a
    // later change.
    const auto window = std::dynamic_pointer_cast<CalorificEditor>(frametest::MakeFromRow(registry->registry, FormKind::EMMet));
    ASSERT_NE(window, nullptr);
    CalorificPage& page = *window->page();
    QCheckBox* sum = nullptr;
    QCheckBox* split = nullptr;
    for (QCheckBox* box : page.findChildren<QCheckBox*>()) {
      if (box->text() == "Sum C6+ unidentified components") sum = box;
      if (box->text() == "Back flush to detector C6+ Split") split = box;
    }
    ASSERT_NE(sum, nullptr);
    ASSERT_NE(split, nullptr);
    EXPECT_EQ(sum->isChecked(), c.sum);
    EXPECT_EQ(split->isChecked(), c.split);
    // The channel and component boxes follow the sum tick, and the four split fields follow the
    // split tick; neither tick may bring up the other's boxes.
    EXPECT_EQ(page.c6ChannelBox()->isVisibleTo(&page), c.sum);
    EXPECT_EQ(page.c6ComponentBox()->isVisibleTo(&page), c.sum);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(page.splitBox(i)->isVisibleTo(&page), c.split) << i;
  }
}

}  // namespace
}  // namespace workbench::gasquality
