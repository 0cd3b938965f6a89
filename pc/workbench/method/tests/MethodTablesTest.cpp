// The integration events and peak tables on the grid core without a display, over a real
// InstrumentLink root: row limits and row commands of both windows, the leave-cell step, the
// clipboard text, and each table's conversions, lists and write-back.
#include "MethodTableCells.h"
#include "MethodTablesKit.h"
#include "NumberedList.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <functional>

using namespace methodtest;
using namespace workbench::method;
using workbench::grid::GridPresenter;
using workbench::grid::MouseButton;

namespace {

// What the row-command table needs of a window.
struct WindowKind {
  const char* name;
  FormKind kind;
  std::int32_t limit;  // most data rows
  // Builds the window's grid without loading it. Tests fill the kit's records first, since Load
  // copies them into the rows.
  std::function<std::unique_ptr<MethodTableGrid>(TablesKit&)> make;
  std::function<void(TablesKit&, const std::vector<std::int32_t>&)> put;
  // The number that makes a record an entry, EventID or PeakID. Above 0 there is an entry, 0 means
  // none, and pasting before any copy leaves -1.
  std::function<std::int32_t(TablesKit&, std::int32_t)> key;
  std::function<bool(TablesKit&, std::int32_t)> enabled;
  std::int32_t numberCol;  // a text column holding a single: Start Time, Ret.Time
  std::function<float(TablesKit&, std::int32_t)> number;
};

// The peak grid stops at 29 entries and leaves record 30 alone, while the event grid uses all 30
// records. The list is built once and shared; it holds no kit, each function gets one passed in.
const std::vector<WindowKind>& windows() {
  static const std::vector<WindowKind> all{
      {"events", FormKind::IntEvents, 30, [](TablesKit& k) { return std::make_unique<IntEventsGrid>(k.ports()); },
       [](TablesKit& k, const std::vector<std::int32_t>& r) { k.putEvents(r); },
       [](TablesKit& k, std::int32_t i) { return std::int32_t{k.event(i).EventID()}; },
       [](TablesKit& k, std::int32_t i) { return static_cast<bool>(k.event(i).Enabled()); }, 3,
       [](TablesKit& k, std::int32_t i) { return k.event(i).StartTime(); }},
      {"peaks", FormKind::PkTable, 29, [](TablesKit& k) { return std::make_unique<PeakTableGrid>(k.ports()); },
       [](TablesKit& k, const std::vector<std::int32_t>& r) { k.putPeaks(r); },
       [](TablesKit& k, std::int32_t i) { return std::int32_t{k.peak(i).PeakID()}; },
       [](TablesKit& k, std::int32_t i) { return static_cast<bool>(k.peak(i).Enabled()); }, 4,
       [](TablesKit& k, std::int32_t i) { return k.peak(i).RetTime(); }},
  };
  return all;
}

// Collects column 0 without the title. Rows() counts the title row, so two entries and the new row
// give 4 rows and the texts 1, 2 and an empty one.
std::vector<std::string> numberColumn(const GridPresenter& g) {
  std::vector<std::string> out;
  for (std::int32_t r = 1; r < g.Rows(); ++r) out.push_back(g.Text(r, 0));
  return out;
}

}  // namespace

// One table of row rules, run for each window with its own limit.
TEST(MethodTableRows, LimitsAndRowCommandsOfBothWindows) {
  frametest::UserLocale c("C");
  struct Case {
    const char* name;
    // Entries: a count, or 0 and less the limit less that many.
    std::int32_t entries;
    // Runs on a grid that is already loaded. It then holds the title, the entries and, below the
    // limit, one empty new row for typing the next entry.
    std::function<void(const WindowKind&, TablesKit&, MethodTableGrid&)> actAndCheck;
  };
  // The row numbers in the cases rest on Rows() being entries + 2 while there is a new row and
  // entries + 1 in a full grid.
  const std::vector<Case> cases{
      {"Insert Line refused with two entries short of full (title and new row counted)", -2,
       [](const WindowKind& w, TablesKit&, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         // For events 28 entries, the title and the new row make 30 rows; for peaks 27 entries
         // make 29. Insert Line is refused at this total, although two records are still free.
         ASSERT_EQ(w.limit, g.Rows());
         rightPress(g, 2, 1);
         g.InsertLine();
         EXPECT_EQ(w.limit, g.Rows());
       }},
      {"Insert Line done one entry earlier: empty row, everything below numbered", -3,
       [](const WindowKind& w, TablesKit&, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         const std::string second = g.Text(2, w.numberCol);
         rightPress(g, 2, 1);
         g.InsertLine();
         EXPECT_EQ(w.limit, g.Rows());
         EXPECT_TRUE(g.RowIsEmpty(2));
         EXPECT_EQ(second, g.Text(3, w.numberCol));
         // The bottom row was the unnumbered new row before. The insert pushes it down by one, for
         // events from 28 to 29, and gives it a number.
         EXPECT_EQ(std::to_string(w.limit - 1), g.Text(w.limit - 1, 0));
       }},
      {"storing a cell of the last row appends until the limit, then nothing", -2,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         // Row limit - 1 is the new row here, 29 for events. Storing into it appends row 30, which
         // brings Rows() to 31 with the title. Row 30 then takes a value as well but appends
         // nothing, and its number cell stays empty.
         typeInto(g, w.limit - 1, w.numberCol, "5");
         EXPECT_EQ(w.limit + 1, g.Rows());
         EXPECT_EQ(std::to_string(w.limit - 1), g.Text(w.limit - 1, 0));
         EXPECT_FLOAT_EQ(5.0f, w.number(k, w.limit - 1));
         typeInto(g, w.limit, w.numberCol, "6");
         EXPECT_EQ(w.limit + 1, g.Rows());
         EXPECT_EQ("", g.Text(w.limit, 0));
         EXPECT_FLOAT_EQ(6.0f, w.number(k, w.limit));
       }},
      {"Fill Down stops above the new row", 3,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         typeInto(g, 1, w.numberCol, "7");
         rightPress(g, 1, w.numberCol);
         g.FillDown();
         // With 3 entries Rows() is 5: rows 1 to 3 take the 7 and row 4, the new row, stays empty.
         // The record of row 3 is checked too, because the command has to store the value and not
         // only show it.
         for (std::int32_t r = 1; r < g.Rows() - 1; ++r) EXPECT_EQ("7", g.Text(r, w.numberCol)) << r;
         EXPECT_EQ("", g.Text(g.Rows() - 1, w.numberCol));
         EXPECT_FLOAT_EQ(7.0f, w.number(k, g.Rows() - 2));
       }},
      {"Fill Down writes the last row of a full grid", 0,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         // Full grid: the title and an entry in every other row, no new row. The last row is
         // therefore data and Fill Down must reach it.
         ASSERT_EQ(w.limit + 1, g.Rows());
         typeInto(g, 1, w.numberCol, "7");
         rightPress(g, 1, w.numberCol);
         g.FillDown();
         EXPECT_EQ("7", g.Text(w.limit, w.numberCol));
         EXPECT_FLOAT_EQ(7.0f, w.number(k, w.limit));
       }},
      {"Fill Down from column 0 or from the last entry changes nothing", 3,
       [](const WindowKind& w, TablesKit&, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         const std::string below = g.Text(2, w.numberCol);
         rightPress(g, 1, 0);
         g.FillDown();
         EXPECT_EQ(below, g.Text(2, w.numberCol));
         const std::int32_t last = g.Rows() - 2;
         rightPress(g, last, w.numberCol);
         g.FillDown();
         EXPECT_EQ("", g.Text(last + 1, w.numberCol));
       }},
      {"Paste Line before any Copy Line writes key -1", 3,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         rightPress(t.Grid(), 2, 1);
         t.Grid().PasteLine();
         // Nothing was copied yet, so the paste overwrites the record of row 2 with key -1 and
         // Enabled off; its old key is gone.
         EXPECT_EQ(-1, w.key(k, 2));
         EXPECT_FALSE(w.enabled(k, 2));
       }},
      {"Paste Line into the new row appends no row; leaving one of its cells does", 3,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         rightPress(g, 1, 1);
         g.CopyLine();
         rightPress(g, 4, 1);
         g.PasteLine();
         // Rows() is 5 with 3 entries, and row 4 is the new row. The paste stores into it but
         // leaves it last; only the leave-cell step below adds row 5.
         EXPECT_EQ(5, g.Rows());
         EXPECT_EQ(w.key(k, 1), w.key(k, 4));
         g.SetCurrentCell(4, 0);
         g.SetCurrentCell(4, 1);
         EXPECT_EQ(6, g.Rows());
       }},
      {"Copy Line then Paste Line copies the whole row", 3,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         rightPress(g, 1, 1);
         g.CopyLine();
         rightPress(g, 3, 1);
         g.PasteLine();
         EXPECT_EQ(w.key(k, 1), w.key(k, 3));
         EXPECT_EQ(g.Text(1, w.numberCol), g.Text(3, w.numberCol));
       }},
      {"Delete Line on the only data row keeps the row and clears key and Enabled", 1,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         ASSERT_EQ(3, g.Rows());
         rightPress(g, 2, 0);
         g.DeleteLine();  // the new row goes; then the only entry
         ASSERT_EQ(2, g.Rows());
         rightPress(g, 1, 0);
         g.DeleteLine();
         EXPECT_EQ(2, g.Rows());
         EXPECT_EQ(0, w.key(k, 1));
         EXPECT_FALSE(w.enabled(k, 1));
         // The row that remains does not count as empty even though its record no longer holds an
         // entry, so RowIsEmpty cannot be used to ask whether a row has one.
         EXPECT_FALSE(g.RowIsEmpty(1));
       }},
      {"a right press on the title row leaves every command without effect", 3,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         const std::string before = g.ClipboardText();
         const std::int32_t key2 = w.key(k, 2);
         rightPress(g, 0, 1);
         g.CopyLine();
         g.PasteLine();
         g.InsertLine();
         g.DeleteLine();
         g.FillDown();
         EXPECT_EQ(before, g.ClipboardText());
         EXPECT_EQ(key2, w.key(k, 2));
       }},
      {"Delete Line in a full grid keeps every other entry", 0,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         // The entry in the bottom row of the full grid moves up to limit - 1 and is still the
         // bottom row. The write-back must take it as an entry, though in a grid that is not full
         // the bottom row is the new row.
         const std::string last = g.Text(w.limit, w.numberCol);
         rightPress(g, 3, 0);
         g.DeleteLine();
         EXPECT_EQ(w.limit, g.Rows());
         EXPECT_EQ(last, g.Text(w.limit - 1, w.numberCol));
         t.GetLUI();
         EXPECT_GT(w.key(k, w.limit - 1), 0);
       }},
      {"Delete Line of the new row from the number column keeps the last entry", 3,
       [](const WindowKind& w, TablesKit& k, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         const std::int32_t entries = g.Rows() - 2;
         const std::string last = g.Text(entries, w.numberCol);
         // Row 4 is the new row. Once it is gone, entry 3 is the bottom row, and GetLUI must store
         // it all the same.
         rightPress(g, entries + 1, 0);
         g.DeleteLine();
         EXPECT_EQ(entries + 1, g.Rows());
         EXPECT_EQ(last, g.Text(entries, w.numberCol));
         t.GetLUI();
         EXPECT_GT(w.key(k, entries), 0);
       }},
      {"Delete Line of an entry drops the new row, numbering the rest", 3,
       [](const WindowKind& w, TablesKit&, MethodTableGrid& t) {
         GridPresenter& g = t.Grid();
         const std::int32_t entries = g.Rows() - 2;
         rightPress(g, 1, 0);
         g.DeleteLine();
         // From 5 rows to 3: the row of the entry and the new row both go. What was entry 3 is now
         // row 2, numbered 2, and it is the bottom row, so that row is not empty.
         EXPECT_EQ(entries, g.Rows());
         EXPECT_EQ(std::to_string(entries - 1), g.Text(entries - 1, 0));
         EXPECT_FALSE(g.RowIsEmpty(g.Rows() - 1)) << w.name;
       }},
  };
  for (const WindowKind& w : windows()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ": " + c.name);
      TablesKit kit;
      // Counts of 0 and below are taken from the limit: -2 means 28 events or 27 peaks, 0 a full
      // grid, and 3 stays 3.
      const std::int32_t entries = c.entries > 0 ? c.entries : w.limit + c.entries;
      w.put(kit, range(1, entries));
      auto table = w.make(kit);
      table->Load();
      c.actAndCheck(w, kit, *table);
    }
  }
}

// Tab in the last column wraps to column 1 of the next row, passing over the number column. With
// rows 1 to 3 as entries and 4 as the new row, row 2 wraps to row 3, while rows 3 and 4 keep the
// cell where it is.
TEST(MethodTableRows, TabMovesToTheNextRowExceptFromTheLastTwoRows) {
  for (const WindowKind& w : windows()) {
    TablesKit kit;
    w.put(kit, range(1, 3));
    auto table = w.make(kit);
    table->Load();
    GridPresenter& g = table->Grid();
    const std::int32_t last = g.Cols() - 1;
    struct Case {
      std::int32_t row, col, wantRow, wantCol;
    };
    // Rows 1-3 entries, row 4 the new row.
    for (const Case& c : std::vector<Case>{{2, last, 3, 1}, {3, last, 3, last}, {4, last, 4, last}, {2, 1, 2, 2}}) {
      g.SetCurrentCell(c.row, c.col);
      g.GridKey('\t');
      EXPECT_EQ(c.wantRow, g.Row()) << w.name << " from " << c.row << "," << c.col;
      EXPECT_EQ(c.wantCol, g.Col()) << w.name << " from " << c.row << "," << c.col;
    }
  }
}

TEST(MethodTableLeaveCell, WhatStoresAndMarks) {
  frametest::UserLocale c("C");
  for (const WindowKind& w : windows()) {
    SCOPED_TRACE(w.name);
    TablesKit kit;
    w.put(kit, {1, 2});
    auto table = w.make(kit);
    table->Load();
    GridPresenter& g = table->Grid();
    typeInto(g, 1, w.numberCol, "1234");
    // A text cell left without its box: nothing stored, nothing marked.
    kit.event(1).StartTime(99.0f);
    // The record is changed behind the grid while the cell still shows 1234. The 99 surviving
    // proves that leaving the cell did not store its text.
    kit.peak(1).RetTime(99.0f);
    g.SetCurrentCell(1, w.numberCol);
    kit.clearModified(w.kind);
    g.SetCurrentCell(2, w.numberCol);
    EXPECT_FLOAT_EQ(99.0f, w.number(kit, 1));
    EXPECT_FALSE(kit.modified(w.kind));
    // The number and check cells always store, but mark only what the user changed: the check cell
    // writes the record back as it shows it.
    kit.event(2).Enabled(false);
    kit.peak(2).Enabled(false);
    g.SetCurrentCell(2, 0);
    // Cleared after one move and before the next: entering a cell also leaves the previous one,
    // and only the step under test may raise the mark.
    kit.clearModified(w.kind);
    g.SetCurrentCell(2, 1);
    EXPECT_FALSE(kit.modified(w.kind));
    g.SetCurrentCell(2, 0);
    EXPECT_TRUE(w.enabled(kit, 2));
    EXPECT_FALSE(kit.modified(w.kind));
    g.MouseDown(MouseButton::Left, 2, 1);  // the tick changed by the user
    g.SetCurrentCell(2, 0);
    EXPECT_FALSE(w.enabled(kit, 2));
    EXPECT_TRUE(kit.modified(w.kind));
    // Scrolling and resizing commit the open text box.
    for (const auto& move : std::vector<std::function<void()>>{[&] { g.Scroll(); }, [&] { g.Resized(); }}) {
      g.MouseDown(MouseButton::Left, 1, w.numberCol);
      // Type adds to the text already in the box, so 1234 becomes 123442. The typeInto at the end
      // of the loop restores 1234, so Scroll and Resized start from the same cell text.
      g.Type("42");
      move();
      EXPECT_FALSE(g.EditorVisible());
      EXPECT_EQ("123442", g.Text(1, w.numberCol));
      EXPECT_FLOAT_EQ(123442.0f, w.number(kit, 1));
      typeInto(g, 1, w.numberCol, "1234");
    }
  }
}

// Opened and closed without an edit: nothing marked, though the close runs the leave-cell step.
TEST(MethodTableLeaveCell, ClosingRightAfterTheFillMarksNothing) {
  for (const WindowKind& w : windows()) {
    TablesKit kit;
    w.put(kit, {1});
    auto table = w.make(kit);
    table->Load();
    EXPECT_TRUE(kit.gui.Show().Get(w.kind)) << w.name;
    // Load has already run, so a mark found afterwards can only come from Unload.
    kit.clearModified(w.kind);
    table->Unload();
    EXPECT_FALSE(kit.modified(w.kind)) << w.name;
    EXPECT_FALSE(kit.gui.Show().Get(w.kind)) << w.name;
  }
}

TEST(MethodTableLeaveCell, WhileARunsNoEditorOpensAndNoCheckSwitches) {
  for (const WindowKind& w : windows()) {
    // Both ways of running are tried, a sequence and a single run; each must block editing alone.
    for (bool sequence : {true, false}) {
      TablesKit kit;
      w.put(kit, {1});
      kit.event(1).Enabled(false);
      kit.peak(1).Enabled(false);
      auto table = w.make(kit);
      table->Load();
      GridPresenter& g = table->Grid();
      // The run starts after Load, so the grid has to look at the status when a press or key
      // arrives; a value remembered from the fill would let the editor open.
      if (sequence) kit.root->DAppStatus()->RunningSeq(true);
      else kit.root->DAppStatus()->RunningSingleRun(true);
      g.MouseDown(MouseButton::Left, 1, w.numberCol);
      EXPECT_FALSE(g.EditorVisible()) << w.name;
      g.MouseDown(MouseButton::Left, 1, 1);
      EXPECT_EQ(workbench::grid::CheckMark::Unchecked, g.Check(1, 1)) << w.name;
      g.GridKey('\r');
      EXPECT_FALSE(g.EditorVisible()) << w.name;
    }
  }
}

TEST(MethodTableClipboard, TabAfterEveryCellLfPerRowLastRowNeverCopied) {
  frametest::UserLocale c("C");
  {
    // No entries: the grid has the title and the new row, and as the last row is left out only the
    // titles are copied.
    TablesKit kit;
    auto events = std::make_unique<IntEventsGrid>(kit.ports());
    events->Load();
    EXPECT_EQ("#\tActive\tEvent ID\tStart Time\tValue\t\n", events->Grid().ClipboardText());
  }
  TablesKit kit;
  // The single event sits in record 4 but the grid closes the gap, so its line starts with 1. The
  // tick has no text and leaves its field empty between two tabs.
  kit.putEvents({4});
  kit.event(4).StartTime(90.5f);
  kit.event(4).Value(-2.25f);
  auto events = std::make_unique<IntEventsGrid>(kit.ports());
  events->Load();
  struct Recorder : workbench::grid::ClipboardPort {
    std::string text = "old";
    void Clear() override { text.clear(); }
    void SetText(const std::string& t) override { text = t; }
  } clipboard;
  events->Grid().CopyToClipboard(clipboard);
  EXPECT_EQ(
      "#\tActive\tEvent ID\tStart Time\tValue\t\n"
      "1\t\t13. Turn Integration On\t90.5\t-2.25\t\n",
      clipboard.text);
}

// ---- integration events ----

TEST(IntegrationEvents, TheListOffersFortySixKindsInNumberOrderWithoutTheSixHiddenOnes) {
  const auto& list = IntEventsGrid::EventList();
  // Numbers 0 to 51 are 52 kinds; less the six hidden ones that leaves 46.
  ASSERT_EQ(46u, list.size());
  std::int32_t previous = -1;
  for (const std::string& entry : list) {
    const std::int32_t n = workbench::grid::EntryNumber(entry);
    EXPECT_GT(n, previous) << entry;
    for (std::int32_t hidden : {6, 7, 11, 12, 18, 19}) EXPECT_NE(hidden, n) << entry;
    previous = n;
  }
  EXPECT_EQ("0. None", list.front());
  // Index and number drift apart because of the hidden kinds: before 13 come 0 to 12 without 6, 7,
  // 11 and 12, nine entries, so 13 has index 9.
  EXPECT_EQ("13. Turn Integration On", list[9]);
  EXPECT_EQ("51. Set Solvent Threshold", list.back());
}

TEST(IntegrationEvents, GapsCloseAtWriteBackAndOldValuesStayInClearedRecords) {
  TablesKit kit;
  kit.putEvents({2, 5});
  kit.putEvents({9}, 1);  // another channel is left alone
  IntEventsGrid events(kit.ports());
  events.Load();
  GridPresenter& g = events.Grid();
  EXPECT_EQ("Integration Events: Channel 2", kit.captions.back());
  ASSERT_EQ(4, g.Rows());
  EXPECT_EQ((std::vector<std::string>{"1", "2", ""}), numberColumn(g));
  EXPECT_EQ("120", g.Text(1, 3));
  EXPECT_EQ("300", g.Text(2, 3));
  events.GetLUI();
  EXPECT_FLOAT_EQ(120.0f, kit.event(1).StartTime());
  EXPECT_FLOAT_EQ(300.0f, kit.event(2).StartTime());
  for (std::int32_t i = 3; i <= 30; ++i) EXPECT_EQ(0, kit.event(i).EventID()) << i;
  // Only EventID was cleared in record 5. Its event now lives in record 2, and the old time and
  // value stay behind in 5, which has to be recognised as unused by its EventID.
  EXPECT_FLOAT_EQ(300.0f, kit.event(5).StartTime());
  EXPECT_FLOAT_EQ(2.5f, kit.event(5).Value());
  EXPECT_EQ(29, kit.event(9, 1).EventID());
}

TEST(IntegrationEvents, ThirtyEventsFillThirtyRowsWithoutANewRowAndSurviveClosing) {
  TablesKit kit;
  kit.putEvents(range(1, 30));
  IntEventsGrid events(kit.ports());
  events.Load();
  // Thirty events plus the title. There is no new row at the bottom, so the write-back on closing
  // must keep row 30 as an event.
  EXPECT_EQ(31, events.Grid().Rows());
  EXPECT_EQ("30", events.Grid().Text(30, 0));
  events.Unload();
  for (std::int32_t i = 1; i <= 30; ++i) EXPECT_GT(kit.event(i).EventID(), 0) << i;
}

TEST(IntegrationEvents, ANewEventIsInactiveUntilTickedAndTheListKeepsItsChoice) {
  TablesKit kit;
  IntEventsGrid events(kit.ports());
  events.Load();
  GridPresenter& g = events.Grid();
  // Picks list index 9, which is kind 13. Storing into the new row makes it an entry and appends
  // another, hence 3 rows; Enabled stays off because nobody ticked it.
  choose(g, 1, 2, 9);
  EXPECT_EQ("13. Turn Integration On", g.Text(1, 2));
  EXPECT_EQ(13, kit.event(1).EventID());
  EXPECT_FALSE(kit.event(1).Enabled());
  EXPECT_EQ(3, g.Rows());
  // Reopening the list over the cell preselects the stored kind.
  g.MouseDown(MouseButton::Left, 1, 2);
  ASSERT_EQ(workbench::grid::EditorKind::List, g.Editor().kind);
  EXPECT_EQ(9, g.Editor().index);
  g.EditorListIndex(0);
  g.EditorKey('\r');
  EXPECT_EQ(0, kit.event(1).EventID());
  g.MouseDown(MouseButton::Left, 1, 1);
  g.SetCurrentCell(1, 3);
  EXPECT_TRUE(kit.event(1).Enabled());
}

TEST(IntegrationEvents, KindsTheListDoesNotOfferAreShownByNameAndKept) {
  struct Case {
    std::int16_t id;
    const char* shown;
  };
  for (const Case& c : std::vector<Case>{{6, "6. Compute Noise On"},
                                         {7, "7. Compute Noise Off"},
                                         {11, "11. Set Minimal Height %"},
                                         {12, "12. Set Minimal Area %"},
                                         {18, "18. Detect Negative Peaks On"},
                                         {19, "19. Detect Negative Peaks Off"},
                                         {77, "77"}}) {
    TablesKit kit;
    kit.putEvents({1});
    kit.event(1).EventID(c.id);
    IntEventsGrid events(kit.ports());
    events.Load();
    GridPresenter& g = events.Grid();
    EXPECT_EQ(c.shown, g.Text(1, 2));
    // Opening the list over it and leaving keeps the kind; the list offers it only there.
    g.MouseDown(MouseButton::Left, 1, 2);
    // The 46 offered kinds and, only for this cell, the stored one. Without the extra entry Enter
    // would have nothing matching to store and the kind would be lost.
    EXPECT_EQ(47u, g.Editor().entries.size());
    g.EditorKey('\r');
    events.GetLUI();
    EXPECT_EQ(c.id, kit.event(1).EventID());
    g.MouseDown(MouseButton::Left, 2, 2);
    EXPECT_EQ(46u, g.Editor().entries.size());
  }
}

TEST(IntegrationEvents, StartTimeAndValueConversions) {
  struct Case {
    const char* locale;
    std::int32_t col;
    bool typed;  // else pasted past the key filter
    const char* text;
    float stored;
    const char* shown;
  };
  // Each text is stored as a single and then shown again from it. 1,500.5 gives 1.5 since the
  // comma already is the decimal separator and the number ends at the point. 123456789 has no
  // exact single; the nearest is 123456792, and seven digits turn that into 1.234568e+08.
  const std::vector<Case> cases{
      {"C", 3, true, "-5", 5.0f, "5"},             // "-" refused in Start Time
      {"C", 3, false, "-5", 0.0f, "0"},            // a pasted negative start stores 0
      {"C", 4, true, "-5", -5.0f, "-5"},           // and passes in Value
      {"C", 4, true, "1,5", 1.5f, "1.5"},          // a comma is a decimal separator too
      {"C", 4, false, "1,500.5", 1.5f, "1.5"},     // never a group separator
      {"de_DE", 4, true, "1,5", 1.5f, "1,5"},
      {"de_DE", 4, true, "1.5", 1.5f, "1,5"},
      {"C", 4, false, "abc", 0.0f, "0"},
      {"C", 4, false, "1e39", 0.0f, "0"},          // beyond a single
      {"C", 3, false, "2.5 min", 2.5f, "2.5"},     // its leading number
      {"C", 4, false, "0.1", 0.1f, "0.1"},         // a single shown with 7 digits
      {"C", 4, false, "123456789", 123456792.0f, "1.234568e+08"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " col " + std::to_string(c.col) + " " + c.text);
    frametest::UserLocale locale(c.locale);
    TablesKit kit;
    kit.putEvents({1});
    IntEventsGrid events(kit.ports());
    events.Load();
    GridPresenter& g = events.Grid();
    if (c.typed) typeInto(g, 1, c.col, c.text);
    else pasteInto(g, 1, c.col, c.text);
    const float stored = c.col == 3 ? kit.event(1).StartTime() : kit.event(1).Value();
    EXPECT_FLOAT_EQ(c.stored, stored);
    // SetLUI fills the grid from the records again, so the shown text is the stored number in the
    // user's format and not what was entered.
    events.SetLUI();
    EXPECT_EQ(c.shown, g.Text(1, c.col));
  }
}

// ---- peak table ----

TEST(PeakTable, ColumnsWithAndWithoutTheGostTerms) {
  for (bool gost : {false, true}) {
    TablesKit kit(gost ? kFirmwareWithGost : kFirmwareWithoutGost);
    kit.putPeaks({1});
    kit.peak(1).GOST7_UA_T2(0.25);
    PeakTableGrid peaks(kit.ports());
    peaks.Load();
    GridPresenter& g = peaks.Grid();
    EXPECT_EQ(gost ? 35 : 31, g.Cols());
    EXPECT_EQ("Manual RF", g.Text(0, 27));
    EXPECT_EQ("CurrentRF%", g.Text(0, 30));
    if (gost) {
      EXPECT_EQ("GOST-R7 T2:A%", g.Text(0, 31));
      EXPECT_EQ("0.25", g.Text(1, 31));
      EXPECT_EQ("GOST-R7 A.T1:B%", g.Text(0, 34));
    }
    EXPECT_EQ("Peak Identification / Calibration: Channel 2", kit.captions.back());
  }
}

TEST(PeakTable, AFillAfterTheFirmwareLostTheGostTermsKeepsTheColumnsWithoutTitles) {
  TablesKit kit(kFirmwareWithGost);
  PeakTableGrid peaks(kit.ports());
  peaks.Load();
  kit.root->DConfig()->InstrInfo()->MPUFirmware(kFirmwareWithoutGost);
  // A fill rewrites the titles but keeps the number of columns: 31 to 34 remain with empty titles,
  // and the titles return once the firmware has the terms again.
  peaks.SetLUI();
  EXPECT_EQ(35, peaks.Grid().Cols());
  EXPECT_EQ("CurrentRF%", peaks.Grid().Text(0, 30));
  for (std::int32_t col = 31; col <= 34; ++col) EXPECT_EQ("", peaks.Grid().Text(0, col)) << col;
  kit.root->DConfig()->InstrInfo()->MPUFirmware(kFirmwareWithGost);
  peaks.SetLUI();
  EXPECT_EQ("GOST-R7 T2:A%", peaks.Grid().Text(0, 31));
}

TEST(PeakTable, CellConversionsAndKeyFilters) {
  struct Case {
    std::int32_t col;
    bool typed;
    const char* text;
    std::function<void(TablesKit&)> check;
    const char* shown;
  };
  // Integer fields round, 12.6 to 13, and become 0 beyond their range: 40000 exceeds an int16,
  // 3000000000 an int32. Names are trimmed and then cut to 20 characters, and doubles are shown
  // with 15 digits. A capital E typed in column 23 starts an exponent, a small e does not.
  const std::vector<Case> cases{
      {3, false, "12.6", [](TablesKit& k) { EXPECT_EQ(13, k.peak(1).PeakID()); }, "13"},
      {3, false, "40000", [](TablesKit& k) { EXPECT_EQ(0, k.peak(1).PeakID()); }, ""},  // no peak: not shown again
      {3, true, "-7x", [](TablesKit& k) { EXPECT_EQ(7, k.peak(1).PeakID()); }, "7"},
      {23, true, "-1.5E-3", [](TablesKit& k) { EXPECT_DOUBLE_EQ(-0.0015, k.peak(1).LinearCoeff()); }, "-0.0015"},
      {23, true, "1.5e-3", [](TablesKit& k) { EXPECT_DOUBLE_EQ(1.5, k.peak(1).LinearCoeff()); }, "1.5"},
      {21, true, "-2.5", [](TablesKit& k) { EXPECT_DOUBLE_EQ(2.5, k.peak(1).RelRFToOtherPeak()); }, "2.5"},
      {2, true, "Me-than 1", [](TablesKit& k) { EXPECT_EQ("Me-than 1", k.peak(1).PkName()); }, "Me-than 1"},
      {2, false, "  ABCDEFGHIJKLMNOPQRSTUVWXY  ",
       [](TablesKit& k) { EXPECT_EQ("ABCDEFGHIJKLMNOPQRST", k.peak(1).PkName()); }, "ABCDEFGHIJKLMNOPQRST"},
      {12, false, "", [](TablesKit& k) { EXPECT_DOUBLE_EQ(0.0, k.peak(1).Level3()); }, "0"},
      {4, false, "0", [](TablesKit& k) { EXPECT_FLOAT_EQ(0.0f, k.peak(1).RetTime()); }, "0"},
      {5, false, "3000000000", [](TablesKit& k) { EXPECT_EQ(0, k.peak(1).RetWindow()); }, "0"},
      {28, false, "-3", [](TablesKit& k) { EXPECT_DOUBLE_EQ(0.0, k.peak(1).ManualRF()); }, "0"},
      {17, false, "0.123456789012345678", [](TablesKit& k) { EXPECT_DOUBLE_EQ(0.123456789012345678, k.peak(1).LevelField()); },
       "0.123456789012346"},
  };
  frametest::UserLocale c("C");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.col) + " " + c.text);
    TablesKit kit;
    kit.putPeaks({1});
    // A value other than 0, so the empty text pasted into column 12 has something to reset.
    kit.peak(1).Level3(9.0);
    PeakTableGrid peaks(kit.ports());
    peaks.Load();
    GridPresenter& g = peaks.Grid();
    if (c.typed) typeInto(g, 1, c.col, c.text);
    else pasteInto(g, 1, c.col, c.text);
    c.check(kit);
    peaks.SetLUI();
    EXPECT_EQ(c.shown, g.Text(1, c.col));
  }
}

TEST(PeakTable, OutOfRangeModesAndMarksFromFilesBecomeZero) {
  struct Case {
    std::uint8_t selectMode;
    std::int16_t model;
    const char* shownMode;
    const char* shownModel;
  };
  // The pairs sit on both sides of the upper bound: mode 4 and model 2 are the last valid ones, 5
  // and 3 the first that fall back to 0.
  for (const Case& c : std::vector<Case>{{4, 2, "4. Last peak", "2. Cubic"}, {5, 3, "0. Nearest", "0. Linear"}}) {
    TablesKit kit;
    kit.putPeaks({1});
    kit.peak(1).SelectMode(c.selectMode);
    kit.peak(1).Model(c.model);
    PeakTableGrid peaks(kit.ports());
    peaks.Load();
    EXPECT_EQ(c.shownMode, peaks.Grid().Text(1, 8));
    EXPECT_EQ(c.shownModel, peaks.Grid().Text(1, 18));
  }
  TablesKit kit;
  kit.putPeaks({1});
  kit.peak(1).SelectMode(7);
  kit.peak(1).Model(-1);
  kit.peak(1).RRTPeakNumber(2);
  PeakTableGrid peaks(kit.ports());
  peaks.Load();
  GridPresenter& g = peaks.Grid();
  EXPECT_EQ("0. Nearest", g.Text(1, 8));
  EXPECT_EQ("0. Linear", g.Text(1, 18));
  // The record is already 0 before any write-back, so the fill itself replaces the mode and the
  // model. The 2 in RRTPeakNumber shows as unchecked, and its 0 is expected after GetLUI.
  EXPECT_EQ(0, kit.peak(1).SelectMode());
  EXPECT_EQ(0, kit.peak(1).Model());
  EXPECT_EQ(workbench::grid::CheckMark::Unchecked, g.Check(1, 9));
  peaks.GetLUI();
  EXPECT_EQ(0, kit.peak(1).RRTPeakNumber());
  // A list opens at the entry of the cell's number; the check stores 1.
  choose(g, 1, 8, 3);
  EXPECT_EQ(3, kit.peak(1).SelectMode());
  g.MouseDown(MouseButton::Left, 1, 8);
  EXPECT_EQ(3, g.Editor().index);
  g.MouseDown(MouseButton::Left, 1, 9);
  g.SetCurrentCell(1, 10);
  EXPECT_EQ(1, kit.peak(1).RRTPeakNumber());
}

TEST(PeakTable, TotalPeaksCountsRecordsOneToTwentyNine) {
  TablesKit kit;
  kit.putPeaks({2, 5, 9, 30});
  // A negative number is no peak, and record 30 lies outside the count, so records 2, 5 and 9 make
  // 3. Load already writes this total; after the delete GetLUI brings it to 2.
  kit.peak(7).PeakID(-3);
  PeakTableGrid peaks(kit.ports());
  peaks.Load();
  EXPECT_EQ(3, kit.root->DMethPkTable()->Channel(2)->TotalPeaks());
  rightPress(peaks.Grid(), 1, 0);
  peaks.Grid().DeleteLine();
  peaks.GetLUI();
  EXPECT_EQ(2, kit.root->DMethPkTable()->Channel(2)->TotalPeaks());
}

TEST(PeakTable, WriteBackMovesWholeRecordsAndLeavesRecordThirtyAlone) {
  TablesKit kit;
  kit.putPeaks({2, 5, 9, 30});
  for (std::int32_t i : {2, 5, 9}) {
    kit.peak(i).Calibrate(true);
    kit.peak(i).WeightingModel(static_cast<std::int16_t>(i));
    kit.peak(i).MaximumVerificationPerc(static_cast<std::int16_t>(10 * i));
    kit.peak(i).WindowLeft(i + 0.5);
    kit.peak(i).IndexPEKRRslt(static_cast<std::int16_t>(i));
    kit.peak(i).IsolateFromC6plus(true);
    kit.peak(i).GOST7_UA_T2(i * 1.0);  // not shown without the GOST firmware
  }
  PeakTableGrid peaks(kit.ports());
  peaks.Load();
  ASSERT_EQ(5, peaks.Grid().Rows());
  peaks.GetLUI();
  // Row r came from record from[r - 1]. The kit gives record i the PeakID 100 + i, so row 2 must
  // hold 105 together with the other properties of record 5.
  const std::vector<std::int32_t> from{2, 5, 9};
  for (std::int32_t r = 1; r <= 3; ++r) {
    const std::int32_t i = from[static_cast<std::size_t>(r - 1)];
    SCOPED_TRACE(r);
    EXPECT_EQ(100 + i, kit.peak(r).PeakID());
    EXPECT_TRUE(kit.peak(r).Calibrate());
    EXPECT_EQ(i, kit.peak(r).WeightingModel());
    EXPECT_EQ(10 * i, kit.peak(r).MaximumVerificationPerc());
    EXPECT_DOUBLE_EQ(i + 0.5, kit.peak(r).WindowLeft());
    EXPECT_EQ(i, kit.peak(r).IndexPEKRRslt());
    EXPECT_TRUE(kit.peak(r).IsolateFromC6plus());
    EXPECT_DOUBLE_EQ(i * 1.0, kit.peak(r).GOST7_UA_T2());
  }
  // Row 4, the new row, is no peak; after it no record holds a peak up to 29; 30 is untouched.
  EXPECT_EQ(0, kit.peak(4).PeakID());
  EXPECT_FALSE(kit.peak(4).Calibrate());
  for (std::int32_t i = 5; i <= 29; ++i) EXPECT_EQ(0, kit.peak(i).PeakID()) << i;
  EXPECT_EQ(130, kit.peak(30).PeakID());
  EXPECT_TRUE(kit.peak(30).Enabled());
  EXPECT_EQ(3, kit.root->DMethPkTable()->Channel(2)->TotalPeaks());
}

TEST(PeakTable, InsertedAndDeletedRowsCarryTheirHiddenPropertiesAndCopyLineTakesThem) {
  TablesKit kit;
  kit.putPeaks({1, 2, 3});
  for (std::int32_t i : {1, 2, 3}) kit.peak(i).WeightingModel(static_cast<std::int16_t>(i));
  PeakTableGrid peaks(kit.ports());
  peaks.Load();
  GridPresenter& g = peaks.Grid();
  rightPress(g, 1, 0);
  g.InsertLine();  // rows: new, 1, 2, 3, new
  rightPress(g, 3, 0);
  g.DeleteLine();  // rows: new, 1, 3
  rightPress(g, 2, 1);
  g.CopyLine();
  peaks.GetLUI();
  // Row 1 is the inserted one: writing it back must clear record 1, hidden weighting included,
  // while the old peak 1 arrives in record 2 with its weighting of 1.
  EXPECT_EQ(0, kit.peak(1).PeakID());
  EXPECT_EQ(0, kit.peak(1).WeightingModel());
  EXPECT_EQ(101, kit.peak(2).PeakID());
  EXPECT_EQ(1, kit.peak(2).WeightingModel());
  EXPECT_EQ(103, kit.peak(3).PeakID());
  EXPECT_EQ(3, kit.peak(3).WeightingModel());
  rightPress(g, 1, 1);
  // Pastes what was copied from row 2 before the write-back. It reaches record 1 at once, without
  // another GetLUI, and brings the hidden weighting along.
  g.PasteLine();
  EXPECT_EQ(101, kit.peak(1).PeakID());
  EXPECT_EQ(1, kit.peak(1).WeightingModel());
}

TEST(PeakTable, AChannelChangeStoresTheGridUnderTheOldChannel) {
  frametest::UserLocale c("C");
  TablesKit kit;
  kit.putPeaks({1}, 2);
  kit.putPeaks({1, 2}, 3);
  PeakTableGrid peaks(kit.ports());
  peaks.Load();
  typeInto(peaks.Grid(), 1, 2, "Ethane");
  // As the main window does it: write back with the old channel, fill with the new.
  peaks.GetLUI();
  kit.root->DAppStatus()->SelChan(3);
  peaks.SetLUI();
  // Both channels have a peak in record 1, so Ethane on 2 and P1 on 3 show that neither the store
  // nor the fill touched the wrong channel.
  EXPECT_EQ("Ethane", kit.peak(1, 2).PkName());
  EXPECT_EQ("P1", kit.peak(1, 3).PkName());
  EXPECT_EQ("Peak Identification / Calibration: Channel 3", kit.captions.back());
  EXPECT_EQ(4, peaks.Grid().Rows());
  EXPECT_EQ(2, kit.root->DMethPkTable()->Channel(3)->TotalPeaks());
}

TEST(PeakTable, NumbersShownInTheUsersFormat) {
  frametest::UserLocale de("de_DE");
  TablesKit kit;
  kit.putPeaks({1});
  kit.peak(1).RetTime(1.5f);
  kit.peak(1).Level1(1234567.25);
  PeakTableGrid peaks(kit.ports());
  peaks.Load();
  EXPECT_EQ("1,5", peaks.Grid().Text(1, 4));
  // The decimal comma comes from the locale, but no group separators are added; on input a point
  // or comma is read as the decimal separator.
  EXPECT_EQ("1234567,25", peaks.Grid().Text(1, 10));
}
