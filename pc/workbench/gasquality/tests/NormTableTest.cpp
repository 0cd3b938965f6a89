/*
 * Exercises the normalisation table without a window: records are prepared in an application
 * object, loaded into a grid, edited through mouse and editor calls, then checked in the grid and
 * in the records. Two record sets matter, the components the grid lists (NormComp) and the
 * calorific constants (EMComp) that a synchronisation brings into line with them. GetLUI writes
 * the grid back and packs the records, Compare reports how the two sets differ, and Synchronize
 * and Unload put message boxes around these steps. Records must be set before load(), and box
 * answers queued before the call that asks.
 */
#include "FrameTestSupport.h"
#include "NormTable.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <set>

namespace workbench::gasquality {
namespace {

using grid::MouseButton;
using workbench::MsgAnswer;
using T = NormTable;

// An application object with normalisation and component constants records, and the table over it.
struct Norm {
  CAnyApp app;
  frametest::RecordingMessages messages;
  // Read through a callback at the time of a click, so a test can start and end a run after
  // load().
  bool running = false;
  // Counts the calls of the table's "modified" callback; a table that was opened and closed
  // untouched must leave it at 0.
  int marks = 0;
  std::vector<bool> menus;      // each right click: whether the menu popped up
  std::vector<bool> refreshed;  // each calorific refresh: whether it was to open the window
  // Declared last so that it is destroyed first, while the records, the messages and the members
  // its callbacks write to still exist.
  std::unique_ptr<NormTable> table;

  // Sets just the name, the channel and the enabled state. The component count is left alone, so a
  // test can tell from MetTotalComps whether a write-back has run.
  void comp(std::int32_t i, const std::string& name, std::int32_t channel = 1, bool active = true) {
    const auto r = app.NormComp(i);
    r->PkName(name);
    r->Channel(channel);
    r->Enabled(active);
  }
  // The cleaning comes first so that it cannot undo the values set after it. A record with a
  // nonzero index counts as taken even when it is not enabled, which the test with too few free
  // records relies on.
  void em(std::int32_t k, const std::string& name, std::int16_t index, bool enabled = true) {
    const auto r = app.EMComp(k);
    r->CleanUp();
    r->Index(index);
    r->Enabled(enabled);
    r->PkName(name);
  }
  // Builds a fresh table over the same records, so a second call shows what a reopened table would
  // find. The callbacks hold this, so the object must stay where it is once loaded.
  void load(bool research = false) {
    NormTable::Ports p;
    p.running = [this] { return running; };
    p.modified = [this] { ++marks; };
    p.rightClick = [this](bool menu) { menus.push_back(menu); };
    p.refreshCalorific = [this](bool open) { refreshed.push_back(open); };
    table = std::make_unique<NormTable>(app, research, messages, p);
    table->Load();
  }
  grid::GridPresenter& g() { return table->grid(); }
  // Opens the cell's editor, replaces its text and leaves the cell.
  void edit(std::int32_t row, std::int32_t col, const std::string& text) {
    g().MouseDown(MouseButton::Left, row, col);
    g().EditorTextChanged(text);
    g().CommitEdit();
  }
  // A new active component typed into row `row` (the trailing row).
  void typeComponent(std::int32_t row, const std::string& peak, const std::string& channel) {
    edit(row, T::kPeakName, peak);
    // A click toggles the box, so this switches Active on only because the trailing row starts
    // without a tick.
    g().MouseDown(MouseButton::Left, row, T::kActive);
    edit(row, T::kChannel, channel);
  }
  // The line menu on row `row`'s "#".
  void onRow(std::int32_t row) { g().MouseDown(MouseButton::Right, row, 0); }
  // Stored names are padded with NUL characters, which would make a plain comparison with a
  // literal fail.
  std::string name(std::int32_t i) { return StripNulls(app.NormComp(i)->PkName()); }
  // Lists the names in grid order. Row 0 holds the headers, and the empty trailing row is left out
  // because its "#" cell has no number.
  std::vector<std::string> shownNames() {
    std::vector<std::string> out;
    for (std::int32_t r = 1; r < g().Rows(); ++r)
      if (!g().Text(r, T::kNr).empty()) out.push_back(g().Text(r, T::kPeakName));
    return out;
  }
};

// ---- filling ----

TEST(NormTableFill, EmptyTableShowsHeadersAndOneEmptyRow) {
  Norm n;
  n.load();
  // One header row and the empty row for typing a new component: a table with n components has n +
  // 2 rows until the grid is full.
  ASSERT_EQ(n.g().Rows(), 2);
  ASSERT_EQ(n.g().Cols(), 12);
  const std::vector<std::string> heads = {"#", "Active", "Peak Name", "Channel", "Ignore", "Bridge Comp #", "Estimate",
                                          "Estim.Conc", "Test.Conc", "RefConcPeak#", "RefPeakConc%", "Group#"};
  for (std::int32_t c = 0; c < 12; ++c) EXPECT_EQ(n.g().Text(0, c), heads[static_cast<std::size_t>(c)]);
  EXPECT_TRUE(n.g().RowIsEmpty(1));
  EXPECT_EQ(n.g().Row(), 1);
  EXPECT_EQ(n.g().Col(), 1);
}

TEST(NormTableFill, ListsNamedRecordsOnAChannelInOrderAndWritesThemBackWithoutGaps) {
  Norm n;
  n.comp(1, "Methane");
  n.comp(3, "Ethane", 2);
  n.comp(4, "Propane");
  n.comp(5, "Hidden", -1);  // marked unused: not listed even with a name
  // Record 2 is enabled and has a channel but no name, so it is not listed. The rows therefore
  // come from records 1, 3 and 4, and Propane of record 4 gets row number 3.
  n.app.NormComp(2)->Channel(1);
  n.app.NormComp(2)->Enabled(true);
  n.load();
  EXPECT_EQ(n.shownNames(), (std::vector<std::string>{"Methane", "Ethane", "Propane"}));
  EXPECT_EQ(n.g().Text(2, T::kChannel), "2");
  EXPECT_EQ(n.g().Text(3, T::kNr), "3");
  EXPECT_TRUE(n.g().Checked(1, T::kActive));
  // The write-back goes by row and not by the record a row came from: Ethane moves from record 3
  // to 2 and Propane from 4 to 3. Record 4 must then be marked unused, or Propane would exist
  // twice.
  n.table->GetLUI();
  EXPECT_EQ(n.name(1), "Methane");
  EXPECT_EQ(n.name(2), "Ethane");
  EXPECT_EQ(n.name(3), "Propane");
  EXPECT_EQ(n.app.NormComp(4)->Channel(), -1);
  EXPECT_FALSE(n.app.NormComp(4)->Enabled());
  EXPECT_EQ(n.app.NormComp(5)->Channel(), -1);
  EXPECT_EQ(n.app.MetTotalComps(), 3);
}

TEST(NormTableFill, ResearchModeAddsThePeakTableColumn) {
  Norm n;
  n.comp(1, "Methane");
  n.app.NormComp(1)->PEKRPkTableNr(7);
  // The extra column exists in research mode alone, which makes 13 columns instead of 12. Tests
  // that touch kPkTableNr have to load this way.
  n.load(true);
  ASSERT_EQ(n.g().Cols(), 13);
  EXPECT_EQ(n.g().Text(0, T::kPkTableNr), "MetPkTbl_Pk#");
  EXPECT_EQ(n.g().Text(1, T::kPkTableNr), "7");
}

TEST(NormTableFill, BridgeNumberOutOfTheListShowsNoneAndIsReset) {
  Norm n;
  n.comp(1, "Methane");
  n.comp(2, "Ethane");
  // With two components the valid bridge numbers end at 2, so 3 is out of the list. Load itself
  // sets the record to 0, before any write-back. Number 2 is accepted although it is the
  // component's own number.
  n.app.NormComp(1)->BridgeCompNr(3);
  n.app.NormComp(2)->BridgeCompNr(2);
  n.load();
  EXPECT_EQ(n.g().Text(1, T::kBridge), "0. None");
  EXPECT_EQ(n.app.NormComp(1)->BridgeCompNr(), 0);
  EXPECT_EQ(n.g().Text(2, T::kBridge), "2. Comp.2");
}

// ---- write-back conversions ----

TEST(NormTableWriteBack, CellTextsConvertIntoTheirFields) {
  struct Case {
    std::int32_t col;
    const char* text;
    double expected;
  };
  // Whole numbers round halves to the even neighbour: 2.5 gives 2, 3.5 gives 4 and 6.5 gives 6.
  // Reading stops at the first character that does not fit, so "2,7" is 2 and not 3, " 12abc" is
  // 12 and "2. Comp.2" is 2. A value past 32767 becomes 0 rather than wrapping round, and a group
  // above 10 becomes 0 as well.
  const Case cases[] = {
      {T::kChannel, "2.5", 2},        {T::kChannel, "3.5", 4},       {T::kChannel, "2,7", 2},
      {T::kChannel, " 12abc", 12},    {T::kChannel, "40000", 0},     {T::kGroup, "11", 0},
      {T::kGroup, "10", 10},          {T::kGroup, "0", 0},           {T::kRefPeak, "32767", 32767},
      {T::kRefPeak, "32768", 0},      {T::kBridge, "2. Comp.2", 2},  {T::kBridge, "1. Comp.1", 1},
      {T::kPkTableNr, "99999", 0},    {T::kPkTableNr, "6.5", 6},     {T::kEstConc, "1.25", 1.25},
      {T::kTestConc, "0.5", 0.5},     {T::kRefPerc, "12", 12},
  };
  // Returns every field as a double so that one comparison serves integer and fractional columns.
  // No case expects -999, so a column missing from the switch makes its case fail.
  const auto field = [](const CAANormRec& r, std::int32_t col) -> double {
    switch (col) {
      case T::kChannel: return r.Channel();
      case T::kGroup: return r.GroupNr();
      case T::kRefPeak: return r.EqualsOtherPeakNr();
      case T::kBridge: return r.BridgeCompNr();
      case T::kPkTableNr: return r.PEKRPkTableNr();
      case T::kEstConc: return r.EstConc();
      case T::kTestConc: return r.TestConc();
      case T::kRefPerc: return r.EqualsOtherPeakConcPerc();
      default: return -999;
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in column " + std::to_string(c.col));
    Norm n;
    // Channel 5 is not the expected result of a channel case, so a write-back that left the
    // channel alone would be noticed.
    n.comp(1, "Methane", 5);
    n.app.NormComp(1)->Ignore(true);  // stays a component whatever its channel becomes
    // Research mode, because the cases for kPkTableNr need their column in the grid.
    n.load(true);
    // Sets the cell directly, past the key filter, so that texts a user could not type, such as
    // letters in a channel, reach the conversion too.
    n.g().SetText(1, c.col, c.text);
    n.table->GetLUI();
    EXPECT_DOUBLE_EQ(field(*n.app.NormComp(1), c.col), c.expected);
  }
}

// ---- keys and the running lock ----

TEST(NormTableKeys, NumberColumnsTakeOnlyDigitsAndSeparators) {
  struct Case {
    std::int32_t col;
    char key;
    bool passes;
  };
  // Both separators pass although the conversion to a whole channel stops at a comma. The minus
  // sign and the "e" of an exponent are refused in the number columns, backspace has to pass so
  // that a typed digit can be removed, and the name column takes all three characters tried.
  const Case cases[] = {
      {T::kChannel, '7', true},   {T::kChannel, '.', true},   {T::kChannel, ',', true},  {T::kChannel, '\b', true},
      {T::kChannel, 'a', false},  {T::kChannel, '-', false},  {T::kEstConc, 'x', false}, {T::kEstConc, '-', false},
      {T::kGroup, 'e', false},    {T::kPeakName, 'a', true},  {T::kPeakName, '-', true}, {T::kPeakName, ' ', true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " in column " + std::to_string(c.col));
    Norm n;
    n.comp(1, "Methane");
    n.load();
    n.g().MouseDown(MouseButton::Left, 1, c.col);
    // The key filter belongs to the open editor, so the case ends here if the click did not open
    // it.
    ASSERT_TRUE(n.g().EditorVisible());
    EXPECT_EQ(n.g().EditorKey(c.key), c.passes);
  }
}

TEST(NormTableKeys, ActiveIsNotToggledDuringARun) {
  Norm n;
  n.comp(1, "Methane");
  n.load();
  // Set after load(): the table must ask for the running state at the click and not remember it
  // from loading. The same click works again once the run is over.
  n.running = true;
  n.g().MouseDown(MouseButton::Left, 1, T::kActive);
  EXPECT_TRUE(n.g().Checked(1, T::kActive));
  n.running = false;
  n.g().MouseDown(MouseButton::Left, 1, T::kActive);
  EXPECT_FALSE(n.g().Checked(1, T::kActive));
}

// ---- rename ----

struct RenameFixture : Norm {
  // Components and constants agree at the start: record i has the same name in both sets, and its
  // index is i. A difference found by a test therefore comes from its own edits.
  RenameFixture() {
    comp(1, "Methane");
    comp(2, "Ethane");
    comp(3, "Propane");
    em(1, "Methane", 1);
    em(2, "Ethane", 2);
    em(3, "Propane", 3);
    load();
  }
};

// A rename reaches the two record sets at different times: the constants record at once, the
// normalisation record at the write-back. Until then the row commands are refused, and the grid
// must stay as it was.
TEST(NormTableRename, ANameChangeRenamesTheLinkedRecordAtOnceAndBlocksRowCommands) {
  RenameFixture n;
  n.edit(3, T::kPeakName, "Propene");
  EXPECT_EQ(StripNulls(n.app.EMComp(3)->PkName()), "Propene");
  EXPECT_EQ(StripNulls(n.app.EMComp(2)->PkName()), "Ethane");
  EXPECT_EQ(n.name(3), "Propane");  // the normalisation record follows at the write-back only
  EXPECT_TRUE(n.table->flags().nameChanged);
  const std::int32_t rows = n.g().Rows();
  for (auto command : {&NormTable::PasteLine, &NormTable::InsertLine, &NormTable::DeleteLine}) {
    n.onRow(2);
    // Emptied for each command, so that the size of 1 below proves that this command showed its
    // own refusal.
    n.messages.shown.clear();
    (n.table.get()->*command)();
    ASSERT_EQ(n.messages.shown.size(), 1u);
    EXPECT_EQ(n.messages.shown[0].text, "Component name is changed, please sync first!");
    EXPECT_EQ(n.messages.shown[0].title, "Synchronize");
    EXPECT_EQ(n.g().Rows(), rows);
    EXPECT_EQ(n.g().Text(2, T::kPeakName), "Ethane");
  }
}

TEST(NormTableRename, WhatCountsAsARename) {
  struct Case {
    const char* what;
    bool insertFirst;
    std::int32_t row;
    const char* text;
    bool nameChanged;
    const char* em3;
  };
  // The last column is the name of constants record 3 afterwards. A change of case alone is a
  // rename, and outer blanks are cut off before the name is stored. A name in the trailing row
  // sets the flag but has no linked record to rename, and the first name after an insert belongs
  // to the new row, so it sets no flag.
  const Case cases[] = {
      {"case only", false, 3, "PROPANE", true, "PROPANE"},
      {"blanks around the name", false, 3, "  Propene ", true, "Propene"},
      {"same text", false, 3, "Propane", false, "Propane"},
      {"trailing row, no insert", false, 4, "Water", true, "Propane"},
      {"first name after Insert Line", true, 3, "Water", false, "Propane"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenameFixture n;
    if (c.insertFirst) {
      n.onRow(3);
      n.table->InsertLine();
      ASSERT_TRUE(n.table->flags().lineInserted);
      // The insert has pushed Propane from row 3 to row 4, so the name typed into row 3 below
      // fills the new line and does not replace a component.
      ASSERT_EQ(n.g().Text(4, T::kPeakName), "Propane");
    }
    n.edit(c.row, T::kPeakName, c.text);
    EXPECT_EQ(n.table->flags().nameChanged, c.nameChanged);
    // Naming the inserted row uses up the insert mark. If it stayed set, the next real rename
    // would be taken for the name of a new row.
    EXPECT_FALSE(n.table->flags().lineInserted);
    // The stored name itself, only its NUL padding taken off: no blanks the normalisation record lacks.
    std::string stored = n.app.EMComp(3)->PkName();
    stored.erase(std::remove(stored.begin(), stored.end(), '\0'), stored.end());
    EXPECT_EQ(stored, c.em3);
  }
}

TEST(NormTableRename, TheSecondNameAfterAnInsertCountsButRenamesNothing) {
  RenameFixture n;
  n.onRow(1);
  n.table->InsertLine();
  n.edit(1, T::kPeakName, "Water");
  // The insert moved Methane to row 2, so this is a real rename and sets the flag. Row 2 no longer
  // corresponds to constants record 2, which is Ethane; renaming by row number here would hit the
  // wrong component.
  n.edit(2, T::kPeakName, "CH4");
  EXPECT_TRUE(n.table->flags().nameChanged);
  EXPECT_TRUE(n.table->flags().rowsChanged);
  EXPECT_EQ(StripNulls(n.app.EMComp(2)->PkName()), "Ethane");
}

// ---- line commands ----

struct TwoComps : Norm {
  // The two channels differ so that a value copied from one row to the other can be seen. There
  // are no constants records, as the line commands tested here do not need them.
  TwoComps() {
    comp(1, "Methane", 1);
    comp(2, "Ethane", 2);
    load();
  }
};

TEST(NormTableLines, FillDownFromTheLineMenuChangesNothing) {
  TwoComps n;
  n.onRow(1);
  n.table->FillDown();
  // A fill from row 1 would have put channel 1 here and into the record.
  EXPECT_EQ(n.g().Text(2, T::kChannel), "2");
  EXPECT_EQ(n.app.NormComp(2)->Channel(), 2);
  EXPECT_EQ(n.menus, std::vector<bool>{true});
  // A right click on another column only selects the cell.
  n.g().MouseDown(MouseButton::Right, 1, T::kChannel);
  EXPECT_EQ(n.menus, (std::vector<bool>{true, false}));
}

// Before any Copy Line there is nothing to paste: the row, its record and the count stay as they were.
TEST(NormTableLines, PasteBeforeAnyCopyChangesNothing) {
  TwoComps n;
  n.onRow(2);
  n.table->PasteLine();
  EXPECT_EQ(n.g().Text(2, T::kPeakName), "Ethane");
  EXPECT_EQ(n.g().Text(2, T::kChannel), "2");
  EXPECT_EQ(n.app.NormComp(2)->Channel(), 2);
  EXPECT_EQ(n.name(2), "Ethane");
  EXPECT_FALSE(n.table->flags().rowsChanged);
  // The write-back must still find two components, so the refused paste has left nothing behind
  // that shows up later.
  n.table->GetLUI();
  EXPECT_EQ(n.app.MetTotalComps(), 2);
  EXPECT_EQ(n.name(2), "Ethane");
}

TEST(NormTableLines, CopyThenPasteCopiesTheRowsRecord) {
  TwoComps n;
  n.onRow(1);
  n.table->CopyLine();
  n.onRow(2);
  n.table->PasteLine();
  EXPECT_EQ(n.g().Text(2, T::kPeakName), "Methane");
  // The record has the new name without a GetLUI: Paste Line writes to the record at once, unlike
  // a typed name, which waits for the write-back.
  EXPECT_EQ(n.name(2), "Methane");
}

TEST(NormTableLines, CopyToClipboardTakesHeadersAndComponentRows) {
  TwoComps n;
  const std::string text = n.g().ClipboardText();
  // The header and two component rows, each ended by a line break; the empty trailing row is not
  // copied. Each of the 12 cells is followed by a tab, the last one too, which gives 36 tabs.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 3 * 12);
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "#\tActive\tPeak Name\tChannel\tIgnore\tBridge Comp #\tEstimate\tEstim.Conc\tTest.Conc\tRefConcPeak#\t"
            "RefPeakConc%\tGroup#\t");
  // The Active cell gives an empty text although the row is ticked, hence the two tabs in a row
  // before the name.
  EXPECT_NE(text.find("\n2\t\tEthane\t2\t"), std::string::npos);
}

// ---- write-back and compaction ----

TEST(NormTableWriteBack, InactiveBetweenActiveLeavesInactiveAfterTheLastStays) {
  Norm n;
  n.comp(1, "Methane");
  n.comp(2, "Off1", 1, false);
  n.comp(3, "Ethane");
  n.comp(4, "Off2", 1, false);
  n.load();
  // Off1 lies before the last active row and is dropped, so Ethane moves up to record 2. Off2
  // comes after the last active row and is kept, moved up to record 3. The total counts the active
  // ones, which makes 2 although three records have names.
  n.table->GetLUI();
  EXPECT_EQ(n.name(1), "Methane");
  EXPECT_EQ(n.name(2), "Ethane");
  EXPECT_EQ(n.name(3), "Off2");
  EXPECT_EQ(n.app.NormComp(4)->Channel(), -1);
  EXPECT_EQ(n.app.MetTotalComps(), 2);
}

TEST(NormTableWriteBack, ChannelZeroRowStaysAndCountsOnlyWhenIgnoredOrEstimated) {
  struct Row {
    const char* name;
    std::int16_t channel;
    bool ignore, estimate;
  };
  // An active row with channel 0 remains a component if it is ignored or estimated, as such a row
  // needs no measured channel; without either mark it goes, and the rows below move up.
  struct Case {
    const char* what;
    std::vector<Row> rows;  // all active, in grid order
    std::vector<std::string> kept;
    std::int16_t total;
  };
  const std::vector<Case> cases = {
      {"ignored between active rows",
       {{"Methane", 1, false, false}, {"Water", 0, true, false}, {"Ethane", 1, false, false}},
       {"Methane", "Water", "Ethane"},
       3},
      {"estimated between active rows",
       {{"Methane", 1, false, false}, {"Hexane", 0, false, true}, {"Ethane", 2, false, false}},
       {"Methane", "Hexane", "Ethane"},
       3},
      {"neither: dropped",
       {{"Methane", 1, false, false}, {"Plain", 0, false, false}, {"Ethane", 1, false, false}},
       {"Methane", "Ethane"},
       2},
      {"both kinds around a dropped one",
       {{"Methane", 1, false, false},
        {"Water", 0, true, false},
        {"Plain", 0, false, false},
        {"Hexane", 0, false, true},
        {"Ethane", 1, false, false}},
       {"Methane", "Water", "Hexane", "Ethane"},
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Norm n;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const Row& row = c.rows[i];
      const std::int32_t record = static_cast<std::int32_t>(i) + 1;
      n.comp(record, row.name, row.channel);
      n.app.NormComp(record)->Ignore(row.ignore);
      n.app.NormComp(record)->EstimatedConc(row.estimate);
    }
    n.load();
    // Rows with channel 0 are listed when loading, unlike those with channel -1. The dropping
    // happens at the write-back, not here.
    ASSERT_EQ(n.g().Rows(), static_cast<std::int32_t>(c.rows.size()) + 2);
    n.table->GetLUI();
    for (std::size_t k = 0; k < c.kept.size(); ++k)
      EXPECT_EQ(n.name(static_cast<std::int32_t>(k) + 1), c.kept[k]) << "record " << k + 1;
    EXPECT_EQ(n.app.NormComp(static_cast<std::int32_t>(c.kept.size()) + 1)->Channel(), -1);
    EXPECT_EQ(n.app.MetTotalComps(), c.total);
  }
}

// After a write-back the valid records are 1..n, each once, in grid order, the rest unused.
void expectSound(Norm& n, const std::vector<std::string>& valid) {
  std::multiset<std::string> seen;
  // Runs through all the records and not just the expected ones, so that an old copy left behind
  // the packed list is found as well.
  for (std::int32_t i = 1; i <= kNormRecords; ++i) {
    const auto r = n.app.NormComp(i);
    if (i <= static_cast<std::int32_t>(valid.size())) {
      EXPECT_EQ(n.name(i), valid[static_cast<std::size_t>(i - 1)]) << i;
      EXPECT_TRUE(NormRecordValid(*r)) << i;
    } else {
      EXPECT_FALSE(NormRecordValid(*r)) << "record " << i << " " << n.name(i);
    }
  }
  EXPECT_EQ(n.app.MetTotalComps(), static_cast<std::int16_t>(valid.size()));
}

TEST(NormTableWriteBack, FullGridKeepsItsLastComponent) {
  Norm n;
  std::vector<std::string> names;
  for (std::int32_t i = 1; i <= 100; ++i) {
    names.push_back("C" + std::to_string(i));
    n.comp(i, names.back());
  }
  n.load();
  // With 100 components the grid is full and has no empty trailing row: 101 rows, not 102. Code
  // that skips the last row as empty would lose C100.
  ASSERT_EQ(n.g().Rows(), 101);
  n.table->GetLUI();
  expectSound(n, names);
}

TEST(NormTableWriteBack, DeleteLineLeavesNoStaleOrDoubledComponent) {
  struct Case {
    std::int32_t comps;
    std::int32_t deleted;
  };
  // A middle row and the last row, in a short and in a full grid. For 5 components with row 2
  // deleted, C3 to C5 move to records 2 to 4, and record 5 must become unused or C5 would be there
  // twice.
  for (const Case c : {Case{5, 2}, Case{5, 5}, Case{100, 40}, Case{100, 100}}) {
    SCOPED_TRACE(std::to_string(c.comps) + " components, row " + std::to_string(c.deleted) + " deleted");
    Norm n;
    std::vector<std::string> names;
    for (std::int32_t i = 1; i <= c.comps; ++i) {
      n.comp(i, "C" + std::to_string(i));
      if (i != c.deleted) names.push_back("C" + std::to_string(i));
    }
    n.load();
    n.onRow(c.deleted);
    n.table->DeleteLine();
    ASSERT_TRUE(n.table->flags().rowsChanged);
    n.table->GetLUI();
    expectSound(n, names);
  }
}

TEST(NormTableWriteBack, AWideGapLeavesNoSecondCopies) {
  Norm n;
  std::vector<std::string> names;
  // The first 60 are inactive, so C61 to C100 move to records 1 to 40. Source and target do not
  // overlap, so none of the old records is overwritten by the move and each has to be cleared.
  for (std::int32_t i = 1; i <= 100; ++i) n.comp(i, "C" + std::to_string(i), 1, i > 60);
  for (std::int32_t i = 61; i <= 100; ++i) names.push_back("C" + std::to_string(i));
  n.load();
  n.table->GetLUI();
  expectSound(n, names);
}

// ---- comparison ----

TEST(NormTableCompare, WhatIsAddedAndWhatIsDeleted) {
  struct Case {
    const char* what;
    bool active, ignore, estimate;
    const char* channel;
    bool emEnabled;
    std::uint8_t kind;
    const char* text;
  };
  // Names are matched without regard to case, and the text shows the spelling of the constants
  // record. The rules for channel 0 are those of the write-back, applied after rounding: "0.4"
  // counts as 0 and the component would be deleted.
  const Case cases[] = {
      {"matches regardless of case", true, false, false, "1", true, 0, ""},
      {"inactive: deleted", false, false, false, "1", true, 1,
       "ETHANE\nWill be deleted in Components table in Calorific Power settings.\n"},
      {"channel 0: deleted", true, false, false, "0", true, 1,
       "ETHANE\nWill be deleted in Components table in Calorific Power settings.\n"},
      {"channel 0 ignored: kept", true, true, false, "0", true, 0, ""},
      {"channel 0 estimated: kept", true, false, true, "0", true, 0, ""},
      {"channel 0.4 rounds to 0: deleted", true, false, false, "0.4", true, 1,
       "ETHANE\nWill be deleted in Components table in Calorific Power settings.\n"},
      {"disabled record never listed", false, false, false, "1", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Norm n;
    n.comp(1, "Methane");
    n.comp(2, "Ethane");
    n.em(1, "methane", 1);
    n.em(2, "ETHANE", 2, c.emEnabled);
    n.load();
    // The cells change without a write-back, so the comparison has to read the grid and not the
    // normalisation records, which still say active on channel 1.
    n.g().SetCheck(2, T::kActive, c.active);
    n.g().SetCheck(2, T::kIgnore, c.ignore);
    n.g().SetCheck(2, T::kEstimate, c.estimate);
    n.g().SetText(2, T::kChannel, c.channel);
    const Comparison r = n.table->Compare();
    EXPECT_EQ(r.kind, c.kind);
    EXPECT_EQ(r.text, c.text);
    EXPECT_TRUE(n.app.EMComp(1)->IsUsed());
  }
}

TEST(NormTableCompare, OneDeletionAndOneAdditionInThatOrder) {
  Norm n;
  n.comp(1, "Methane");
  n.comp(2, "Water");
  n.em(1, "Methane", 1);
  n.em(2, "Propane", 2);
  n.load();
  const Comparison r = n.table->Compare();
  // Kind 2 stands here for an addition together with a deletion; a deletion alone gives 1. The
  // deletion part ends with a line break and the addition part does not.
  EXPECT_EQ(r.kind, 2);
  EXPECT_EQ(r.text,
            "Propane\nWill be deleted in Components table in Calorific Power settings.\nWater\nWill be added in "
            "Components table in Calorific Power settings.");
}

// ---- synchronisation ----

TEST(NormTableSync, NoDifferenceWritesBackWithoutAMessage) {
  Norm n;
  n.comp(1, "Methane");
  n.em(1, "Methane", 1);
  n.load();
  n.edit(1, T::kTestConc, "2.5");
  n.table->Synchronize();
  EXPECT_TRUE(n.messages.shown.empty());
  EXPECT_DOUBLE_EQ(n.app.NormComp(1)->TestConc(), 2.5);
  // The refresh is called even without a difference, but with false, so the calorific window is
  // not opened for it.
  EXPECT_EQ(n.refreshed, std::vector<bool>{false});
}

TEST(NormTableSync, OkAddsTheRowToTheFirstFreeRecord) {
  Norm n;
  for (std::int32_t i = 1; i <= 6; ++i) {
    n.comp(i, "C" + std::to_string(i));
    n.em(i, "C" + std::to_string(i), static_cast<std::int16_t>(i));
  }
  // Index 0 marks the record as free. The old constant must be gone once Water takes the record,
  // otherwise the new component would calculate with a foreign value.
  n.app.EMComp(7)->Hs_iso(99.0);  // a free record with an old constant
  n.app.EMComp(7)->Index(0);
  n.load();
  n.typeComponent(7, "Water", "2");
  n.messages.answers.push_back(MsgAnswer::OK);
  n.table->Synchronize();
  ASSERT_EQ(n.messages.shown.size(), 1u);
  EXPECT_EQ(n.messages.shown[0].text, "Water\nWill be added in Components table in Calorific Power settings.");
  EXPECT_EQ(n.messages.shown[0].buttons, workbench::MsgButtons::OKCancel);
  EXPECT_EQ(n.messages.shown[0].icon, workbench::MsgIcon::Exclamation);
  EXPECT_EQ(n.messages.shown[0].title, "Synchronize");
  const auto r = n.app.EMComp(7);
  EXPECT_EQ(StripNulls(r->PkName()), "Water");
  EXPECT_TRUE(r->Enabled());
  EXPECT_EQ(r->Index(), 7);
  EXPECT_EQ(r->Hs_iso(), 0.0);
  EXPECT_EQ(n.name(7), "Water");
  EXPECT_EQ(n.app.MetTotalComps(), 7);
  // A completed synchronisation clears the flag set by typing the name, which opens the row
  // commands again.
  EXPECT_FALSE(n.table->flags().nameChanged);
  EXPECT_EQ(n.refreshed, std::vector<bool>{true});
}

TEST(NormTableSync, CancelRefillsTheGridAndKeepsTheFlags) {
  Norm n;
  n.comp(1, "Methane");
  n.em(1, "Methane", 1);
  n.load();
  n.typeComponent(2, "Water", "3");
  n.messages.answers.push_back(MsgAnswer::Cancel);
  // Cancel fills the grid from the records again, so the typed row disappears and neither record
  // set is written. The flags stay set all the same, unlike after the refusal of mixed edits.
  n.table->Synchronize();
  ASSERT_EQ(n.messages.shown.size(), 1u);
  EXPECT_EQ(n.shownNames(), std::vector<std::string>{"Methane"});
  EXPECT_TRUE(n.table->flags().nameChanged);
  EXPECT_TRUE(n.refreshed.empty());
  EXPECT_TRUE(StripNulls(n.app.NormComp(2)->PkName()).empty());
  EXPECT_EQ(n.app.EMComp(2)->Index(), 0);
}

TEST(NormTableSync, RenameAndRowChangeTogetherAreRefused) {
  RenameFixture n;
  n.onRow(1);
  n.table->DeleteLine();
  // After the deletion row 1 holds Ethane, so this is a rename on top of a row change. With both
  // flags set the table refuses, refills from the untouched records and clears both flags.
  n.edit(1, T::kPeakName, "Water");
  n.table->Synchronize();
  ASSERT_EQ(n.messages.shown.size(), 1u);
  EXPECT_EQ(n.messages.shown[0].text,
            "It's not possible to synchronize changes with multiple editing types. Please press OK to return to "
            "original table and make changes one by one.");
  EXPECT_FALSE(n.table->flags().nameChanged);
  EXPECT_FALSE(n.table->flags().rowsChanged);
  EXPECT_EQ(n.shownNames(), (std::vector<std::string>{"Methane", "Ethane", "Propane"}));
}

TEST(NormTableSync, MoreAdditionsThanFreeRecordsStopAtTheLastRecord) {
  Norm n;
  for (std::int32_t i = 1; i <= 100; ++i) n.comp(i, "C" + std::to_string(i));
  // Records 50 and 99 alone stay free. The others are taken but not enabled, so they are not
  // reported as deletions, and all 100 components count as additions.
  for (std::int32_t k = 1; k <= 100; ++k)
    if (k != 50 && k != 99) n.em(k, "X" + std::to_string(k), static_cast<std::int16_t>(k), false);
  n.load();
  n.messages.answers.push_back(MsgAnswer::OK);
  n.table->Synchronize();
  EXPECT_EQ(StripNulls(n.app.EMComp(50)->PkName()), "C1");
  EXPECT_EQ(StripNulls(n.app.EMComp(99)->PkName()), "C2");
  EXPECT_EQ(StripNulls(n.app.EMComp(51)->PkName()), "X51");  // a record in use is never taken
  EXPECT_EQ(StripNulls(n.app.EMComp(100)->PkName()), "X100");
  ASSERT_EQ(n.messages.shown.size(), 2u);
  const std::string& text = n.messages.shown[1].text;
  // A search backwards from position 0 can match at the start alone, so this checks that the text
  // begins with the constant. C1 and C2 got the two free records; C3 to C100 are listed.
  EXPECT_EQ(text.rfind(NormTable::kNoFreeRecord, 0), 0u);
  EXPECT_NE(text.find("\nC3\n"), std::string::npos);
  EXPECT_NE(text.find("\nC100"), std::string::npos);
  EXPECT_EQ(text.find("\nC2\n"), std::string::npos);
}

TEST(NormTableSync, ClosingQuestion) {
  struct Case {
    const char* what;
    bool differ;
    std::vector<MsgAnswer> answers;
    bool result;
    std::size_t boxes;
    const char* stored;  // record 1's name afterwards
  };
  const Case cases[] = {
      {"nothing differs", false, {}, true, 0, "Renamed"},
      {"No drops the edits", true, {MsgAnswer::No}, false, 1, "Methane"},
      {"Yes synchronises", true, {MsgAnswer::Yes, MsgAnswer::OK}, true, 2, "Renamed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Norm n;
    n.comp(1, "Methane");
    n.em(1, "Methane", 1);
    n.load();
    n.edit(1, T::kPeakName, "Renamed");  // renames the linked record too: the tables still agree
    if (c.differ) n.edit(2, T::kPeakName, "Water");
    // Row 2 gets a tick and a channel in every case. Without a name it is no component, so the
    // case where nothing differs still closes without a question.
    n.g().MouseDown(MouseButton::Left, 2, T::kActive);
    n.edit(2, T::kChannel, "3");
    n.messages.answers.assign(c.answers.begin(), c.answers.end());
    n.table->Unload();
    ASSERT_EQ(n.messages.shown.size(), c.boxes);
    if (c.differ) {
      EXPECT_EQ(n.messages.shown[0].text,
                "Normalization table modified.\nDo you want to Sync the components table in Calorific Power settings ?");
      EXPECT_EQ(n.messages.shown[0].title, "Exit Norm");
      EXPECT_EQ(n.messages.shown[0].buttons, workbench::MsgButtons::YesNo);
    }
    EXPECT_EQ(n.name(1), c.stored);
    // After No the edits were dropped, so agreement is checked just for the cases that wrote back.
    // The new load() stands for opening the table again.
    if (!c.result) continue;
    n.load();
    EXPECT_TRUE(n.table->SyncToEMTableYesNo()) << "after the close the tables agree again";
  }
}

// Opened and closed without an edit, the table asks nothing and writes nothing back, even where it
// differs from the calorific table (an off-line application never set up), and marks nothing.
TEST(NormTableSync, AnUntouchedTableClosesWithoutQuestionOrWriteBack) {
  Norm n;
  n.comp(1, "Methane");
  n.comp(2, "Off", 1, false);
  n.comp(3, "Ethane");
  n.em(1, "Ethane", 3);
  n.load();
  // Moves the current cell without opening an editor or changing a text, which must not count as
  // an edit.
  n.g().SetCurrentCell(2, T::kPeakName);  // moved through the cells only
  n.g().SetCurrentCell(3, T::kChannel);
  n.table->Unload();
  EXPECT_TRUE(n.messages.shown.empty());
  EXPECT_EQ(n.name(2), "Off") << "a write-back would have compacted it away";
  EXPECT_EQ(0, n.marks);
}

TEST(NormTableSync, NoOnClosingWritesNoRecord) {
  Norm n;
  n.comp(1, "Methane");
  n.comp(2, "Off", 1, false);
  n.comp(3, "Ethane");
  n.em(1, "Methane", 1);
  n.em(2, "Ethane", 3);
  n.load();
  n.typeComponent(4, "Water", "3");
  n.messages.answers.push_back(MsgAnswer::No);
  n.table->Unload();
  ASSERT_EQ(n.messages.shown.size(), 1u);
  // A write-back would have compacted "Off" away and counted the components.
  EXPECT_EQ(n.name(2), "Off");
  EXPECT_EQ(n.name(3), "Ethane");
  EXPECT_TRUE(n.name(4).empty());
  // Setting up the records does not set the count, so 0 shows that no write-back ran; it would
  // have counted Methane and Ethane at least.
  EXPECT_EQ(n.app.MetTotalComps(), 0);
}

TEST(NormTableSync, NoToTheQuestionReturnsFalseAndRefills) {
  Norm n;
  n.comp(1, "Methane");
  n.load();
  n.messages.answers.push_back(MsgAnswer::No);
  // Called directly, the question comes without a previous edit, unlike in Unload. No leaves the
  // difference in place, so the second call asks again and needs two answers: Yes to the question
  // and OK to the list of additions.
  EXPECT_FALSE(n.table->SyncToEMTableYesNo());
  EXPECT_EQ(n.g().Text(1, T::kPeakName), "Methane");
  n.messages.answers.push_back(MsgAnswer::Yes);
  n.messages.answers.push_back(MsgAnswer::OK);
  EXPECT_TRUE(n.table->SyncToEMTableYesNo());
  EXPECT_EQ(StripNulls(n.app.EMComp(1)->PkName()), "Methane");
  EXPECT_EQ(n.app.EMComp(1)->Index(), 1);
}

}  // namespace
}  // namespace workbench::gasquality
