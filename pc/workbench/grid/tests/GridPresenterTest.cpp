// The grid core without a display: row model and row commands, the leave-cell step, keys and mouse,
// the clipboard text, loading and unloading, over tables of 38 and 6 real application records.
#include "ForwardedCommands.h"
#include "GridLayout.h"
#include "GridEditor.h"
#include "GridTestTables.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>

using namespace gridtest;

namespace {

std::vector<std::string> column(const GridPresenter& g, std::int32_t col) {
  std::vector<std::string> out;
  for (std::int32_t r = 1; r < g.Rows(); ++r) out.push_back(g.Text(r, col));
  return out;
}

std::vector<std::string> numbers(std::int32_t from, std::int32_t to) {
  std::vector<std::string> out;
  for (std::int32_t n = from; n <= to; ++n) out.push_back(std::to_string(n));
  return out;
}

std::string fixture(const std::string& name) {
  std::ifstream in(std::string(GRID_FIXTURES) + "/" + name, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void rightClick(GridPresenter& g, std::int32_t row, std::int32_t col) { g.MouseDown(MouseButton::Right, row, col); }

// A right click, then the flag that its leave-cell step set forgotten, so that a check sees only
// what the command did.
void rightClickAlone(TableBase& t, GridPresenter& g, std::int32_t row, std::int32_t col) {
  rightClick(g, row, col);
  t.modifiedCalls = 0;
  t.gui->Modified().Set(t.kind, false);
}

}  // namespace

// The row commands, one case per rule: each starts from a freshly filled grid and checks what the
// command left in the grid and in the records.
TEST(GridRowCommands, AlarmTableOfThirtyEightRecords) {
  frametest::UserLocale c("C");
  struct Case {
    const char* name;
    std::int32_t used;
    std::function<void(AlarmTable&, GridPresenter&)> act;
    std::function<void(AlarmTable&, GridPresenter&)> check;
  };
  const Case cases[] = {
      {"Insert Line done at 37 grid rows", 35,
       [](AlarmTable& t, GridPresenter& g) {
         ASSERT_EQ(37, g.Rows());
         rightClickAlone(t, g, 3, 4);
         g.InsertLine();
       },
       [](AlarmTable& t, GridPresenter& g) {
         EXPECT_EQ(38, g.Rows());
         EXPECT_EQ(numbers(1, 37), column(g, 0));
         EXPECT_EQ("", g.Text(3, 4));
         EXPECT_EQ("4.5", g.Text(4, 4));  // the clicked column kept its values, one row down
         EXPECT_EQ(-1, g.CurrentRow);
         EXPECT_TRUE(t.gui->Modified().AppAlarm());
       }},
      {"Insert Line refused at 38 grid rows", 36,
       [](AlarmTable& t, GridPresenter& g) {
         ASSERT_EQ(38, g.Rows());
         rightClickAlone(t, g, 3, 4);
         g.InsertLine();
       },
       [](AlarmTable& t, GridPresenter& g) {
         EXPECT_EQ(38, g.Rows());
         EXPECT_EQ("4.5", g.Text(3, 4));
         EXPECT_EQ(3, g.CurrentRow);  // a refused command leaves the state
         EXPECT_FALSE(t.gui->Modified().AppAlarm());
       }},
      {"Delete Line on row 2 of 3 renumbers and blanks record 2 until GetLUI", 3,
       [](AlarmTable&, GridPresenter& g) {
         rightClick(g, 2, 4);
         g.DeleteLine();
       },
       [](AlarmTable& t, GridPresenter& g) {
         EXPECT_EQ(4, g.Rows());
         EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), column(g, 0));
         EXPECT_EQ("4.5", g.Text(2, 4));
         EXPECT_TRUE(g.RowIsEmpty(3));
         EXPECT_EQ(0, t.app->AlarmerComp(2)->ParamType());
         EXPECT_FALSE(t.app->AlarmerComp(2)->Enabled());
         EXPECT_EQ(3.0, t.app->AlarmerComp(2)->MinimumValue());  // its other fields stay
         g.GetLUI();
         EXPECT_EQ(4.5, t.app->AlarmerComp(2)->MinimumValue());
         EXPECT_EQ(1, t.app->AlarmerComp(2)->ParamType());
         EXPECT_EQ(0, t.app->AlarmerComp(3)->ParamType());
       }},
      {"Delete Line on a full table leaves a new row for the write-back", 38,
       [](AlarmTable&, GridPresenter& g) {
         ASSERT_EQ(39, g.Rows());
         rightClick(g, 5, 4);
         g.DeleteLine();
       },
       [](AlarmTable& t, GridPresenter& g) {
         EXPECT_EQ(39, g.Rows());
         EXPECT_TRUE(g.RowIsEmpty(38));
         EXPECT_EQ("37", g.Text(37, 0));
         g.GetLUI();
         EXPECT_EQ(57.0, t.app->AlarmerComp(37)->MinimumValue());  // the former record 38
         EXPECT_NE(0, t.app->AlarmerComp(37)->ParamType());
         EXPECT_EQ(2, t.app->AlarmerComp(37)->CompID());
         EXPECT_EQ(0, t.app->AlarmerComp(38)->ParamType());
       }},
      {"Fill Down on the last data row changes nothing", 3,
       [](AlarmTable&, GridPresenter& g) {
         rightClick(g, 3, 4);
         g.FillDown();
       },
       [](AlarmTable& t, GridPresenter& g) {
         EXPECT_EQ((std::vector<std::string>{"1.5", "3", "4.5", ""}), column(g, 4));
         EXPECT_EQ(0.0, t.app->AlarmerComp(4)->MinimumValue());
         EXPECT_EQ(5, g.Rows());
       }},
      {"Fill Down on a full grid fills to row 38", 38,
       [](AlarmTable&, GridPresenter& g) {
         rightClick(g, 2, 4);
         g.FillDown();
       },
       [](AlarmTable& t, GridPresenter& g) {
         EXPECT_EQ("1.5", g.Text(1, 4));
         for (std::int32_t r = 2; r <= 38; ++r) {
           EXPECT_EQ("3", g.Text(r, 4)) << r;
           EXPECT_EQ(3.0, t.app->AlarmerComp(r)->MinimumValue()) << r;
         }
         EXPECT_EQ(-1, g.CurrentRow);
         EXPECT_EQ(-1, g.CurrentCol);
       }},
      {"Fill Down from the row number does nothing", 3,
       [](AlarmTable& t, GridPresenter& g) {
         rightClickAlone(t, g, 1, 0);
         g.FillDown();
       },
       [](AlarmTable& t, GridPresenter& g) {
         EXPECT_EQ((std::vector<std::string>{"1.5", "3", "4.5", ""}), column(g, 4));
         EXPECT_EQ(1, g.CurrentRow);
         EXPECT_EQ(0, g.CurrentCol);
         EXPECT_FALSE(t.gui->Modified().AppAlarm());
       }},
      {"Paste Line before Copy Line pastes CompID -1", 3,
       [](AlarmTable&, GridPresenter& g) {
         rightClick(g, 2, 4);
         g.PasteLine();
       },
       [](AlarmTable& t, GridPresenter& g) {
         const auto rec = t.app->AlarmerComp(2);
         EXPECT_EQ(-1, rec->CompID());
         EXPECT_EQ(0, rec->ParamType());
         EXPECT_EQ(0.0, rec->MinimumValue());
         EXPECT_EQ("0. None", g.Text(2, 3));
         EXPECT_EQ("2", g.Text(2, 0));
       }},
      {"A second Paste Line after one right click does nothing", 3,
       [](AlarmTable& t, GridPresenter& g) {
         rightClick(g, 1, 4);
         g.CopyLine();
         rightClick(g, 3, 4);
         g.PasteLine();
         t.app->AlarmerComp(3)->MinimumValue(99.0);
         g.PasteLine();
       },
       [](AlarmTable& t, GridPresenter& g) {
         EXPECT_EQ(99.0, t.app->AlarmerComp(3)->MinimumValue());
         EXPECT_EQ(1.5 * 1, t.app->AlarmerComp(1)->MinimumValue());
         EXPECT_EQ("1.5", g.Text(3, 4));
       }},
      {"Paste Line into the new row appends a row", 3,
       [](AlarmTable&, GridPresenter& g) {
         rightClick(g, 1, 2);
         g.CopyLine();
         rightClick(g, 4, 2);
         g.PasteLine();
       },
       [](AlarmTable& t, GridPresenter& g) {
         EXPECT_EQ(6, g.Rows());
         EXPECT_EQ("4", g.Text(4, 0));
         EXPECT_EQ(t.app->AlarmerComp(1)->ParamType(), t.app->AlarmerComp(4)->ParamType());
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AlarmTable table;
    table.fill(c.used);
    GridPresenter g(table);
    g.Load();
    c.act(table, g);
    c.check(table, g);
  }
}

// Six records: Insert Line done at 5 grid rows, refused at 6; the inserted row's record loses its event.
TEST(GridRowCommands, TimedRelayTableOfSixRecords) {
  struct Case {
    std::int32_t used;
    std::int32_t rowsBefore, rowsAfter;
  };
  for (const Case c : {Case{3, 5, 6}, Case{4, 6, 6}}) {
    SCOPED_TRACE(c.used);
    RelayTable table;
    table.fill(c.used);
    GridPresenter g(table);
    g.Load();
    ASSERT_EQ(c.rowsBefore, g.Rows());
    rightClick(g, 2, 1);
    g.InsertLine();
    EXPECT_EQ(c.rowsAfter, g.Rows());
    EXPECT_EQ(c.rowsAfter > c.rowsBefore ? 0 : 3, table.app->TX(2)->EventID());
  }
}

// A full six-record grid appends nothing more; the last row, when stored, still gets its number.
TEST(GridRowModel, LeavingTheLastRowAppendsUntilTheLimit) {
  RelayTable table;
  table.fill(5);
  GridPresenter g(table);
  g.Load();
  ASSERT_EQ(7, g.Rows());
  EXPECT_EQ("", g.Text(6, 0));
  g.MouseDown(MouseButton::Left, 6, 1);
  g.EditorListIndex(2);
  g.EditorKey('\r');
  EXPECT_EQ(7, g.Rows());
  EXPECT_EQ("6", g.Text(6, 0));
  EXPECT_EQ(2, table.app->TX(6)->EventID());
  EXPECT_EQ(std::make_pair(6, 2), std::make_pair(g.Row(), g.Col()));
}

// Tab walks the row and wraps to column 1, but never into the grid's last row; Enter opens the
// editor of the cell Tab reached.
TEST(GridKeys, TabStaysInTheLastColumnOfTheSecondLastRow) {
  struct Case {
    std::int32_t row, col;
    std::int32_t toRow, toCol;
  };
  AlarmTable table;
  table.fill(3);
  GridPresenter g(table);
  g.Load();
  for (const Case c : {Case{1, 4, 1, 5}, Case{2, 9, 3, 1}, Case{3, 9, 3, 9}, Case{4, 9, 4, 9}}) {
    g.SetCurrentCell(c.row, c.col);
    g.GridKey('\t');
    EXPECT_EQ(std::make_pair(c.toRow, c.toCol), std::make_pair(g.Row(), g.Col())) << c.row << "," << c.col;
  }
  g.SetCurrentCell(1, 4);
  g.GridKey('\t');
  g.GridKey('\r');
  EXPECT_EQ(EditorKind::Text, g.Editor().kind);
  EXPECT_EQ(5, g.Editor().col);
}

// While a run is in progress no editor opens and nothing is stored, but the context menu's row
// commands act.
TEST(GridRunningLock, BlocksEditorsAndEnterNotCopyAndPasteLine) {
  AlarmTable table;
  table.fill(3);
  GridPresenter g(table);
  g.Load();
  table.running = true;
  g.MouseDown(MouseButton::Left, 2, 4);
  EXPECT_FALSE(g.EditorVisible());
  g.MouseDown(MouseButton::Left, 2, 1);
  EXPECT_EQ(CheckMark::Unchecked, g.Check(2, 1));
  g.SetCurrentCell(2, 5);
  g.GridKey('\r');
  EXPECT_FALSE(g.EditorVisible());
  g.GridKey('\t');
  EXPECT_EQ(5, g.Col());
  EXPECT_TRUE(table.stored.empty());
  EXPECT_EQ(0, table.modifiedCalls);

  rightClick(g, 1, 4);
  g.CopyLine();
  rightClick(g, 3, 4);
  g.PasteLine();
  EXPECT_EQ(1.5, table.app->AlarmerComp(3)->MinimumValue());
  EXPECT_EQ("1.5", g.Text(3, 4));
}

// A text box opened before a run started keeps its text for its own cell: the cell made current
// during the run does not receive it when the run has ended.
TEST(GridRunningLock, AnEditorOpenAcrossARunCommitsIntoItsOwnCell) {
  frametest::UserLocale c("C");
  AlarmTable table;
  table.fill(3);
  GridPresenter g(table);
  g.Load();
  g.MouseDown(MouseButton::Left, 2, 4);
  g.EditorTextChanged("8");
  table.running = true;
  g.MouseDown(MouseButton::Left, 3, 5);
  EXPECT_EQ(std::make_pair(3, 5), std::make_pair(g.Row(), g.Col()));
  table.running = false;
  g.EditorKey('\r');
  EXPECT_EQ(8.0, table.app->AlarmerComp(2)->MinimumValue());
  EXPECT_EQ("8", g.Text(2, 4));
  EXPECT_EQ("30", g.Text(3, 5));
  EXPECT_EQ(30.0, table.app->AlarmerComp(3)->MaximumValue());
}

// A left click on a row number selects the whole row and opens nothing; a right click there pops up
// the window's menu with the row selected.
TEST(GridMouse, ClickOnTheRowNumberSelectsTheRow) {
  AlarmTable table;
  table.fill(3);
  GridPresenter g(table);
  g.Load();
  g.MouseDown(MouseButton::Left, 2, 0);
  EXPECT_FALSE(g.EditorVisible());
  EXPECT_EQ(0, g.Col());
  EXPECT_EQ(2, g.RowSel());
  EXPECT_EQ(9, g.ColSel());
  rightClick(g, 3, 0);
  EXPECT_EQ((std::vector<std::string>{"mnuEdit"}), table.menus);
  EXPECT_EQ(3, g.Row());
  EXPECT_EQ(9, g.ColSel());
  rightClick(g, 3, 6);
  EXPECT_EQ(6, g.ColSel());
}

// The leave-cell step: a text cell without an open editor stores and marks nothing; a check or list
// cell always stores and marks; a typed key goes through the column's filter.
TEST(GridLeaveCell, StoresByTheColumnsEditor) {
  frametest::UserLocale c("C");
  AlarmTable table;
  table.fill(3);
  GridPresenter g(table);
  g.Load();
  g.MouseDown(MouseButton::Left, 1, 1);  // the current cell clicked again: nothing is left
  EXPECT_EQ(CheckMark::Unchecked, g.Check(1, 1));
  EXPECT_EQ(0, table.modifiedCalls);
  g.SetCurrentCell(2, 4);
  EXPECT_FALSE(table.app->AlarmerComp(1)->Enabled());
  table.stored.clear();
  table.modifiedCalls = 0;
  g.SetCurrentCell(2, 5);
  EXPECT_TRUE(table.stored.empty());
  EXPECT_EQ(0, table.modifiedCalls);

  g.MouseDown(MouseButton::Left, 2, 1);  // check cell: toggled, stored when left
  g.SetCurrentCell(2, 2);
  EXPECT_TRUE(table.app->AlarmerComp(2)->Enabled());
  EXPECT_EQ(1, table.modifiedCalls);
  EXPECT_TRUE(table.gui->Modified().AppAlarm());

  g.MouseDown(MouseButton::Left, 2, 4);
  ASSERT_EQ(EditorKind::Text, g.Editor().kind);
  g.EditorTextChanged("");
  g.Type("1x2.5\b\b7");
  EXPECT_EQ("127", g.Editor().text);
  g.EditorKey('\r');
  EXPECT_EQ(127.0, table.app->AlarmerComp(2)->MinimumValue());
  EXPECT_FALSE(g.EditorVisible());
  EXPECT_EQ(std::make_pair(2, 5), std::make_pair(g.Row(), g.Col()));

  g.MouseDown(MouseButton::Left, 2, 3);  // a list preselects the cell's entry by its number
  ASSERT_EQ(EditorKind::List, g.Editor().kind);
  EXPECT_EQ("2. Ethane", CompList()[static_cast<std::size_t>(g.Editor().index)]);
  g.EditorListIndex(3);
  g.Scroll();
  EXPECT_EQ("4. Butane", g.Text(2, 3));
  EXPECT_EQ(4, table.app->AlarmerComp(2)->CompID());
}

// Only a change marks the table modified: moving through the cells, opening an editor and leaving
// it as it was, or the close's leave-cell step and write-back, mark nothing.
TEST(GridLeaveCell, OnlyAChangedCellMarksTheTableModified) {
  frametest::UserLocale c("C");
  struct Case {
    const char* name;
    std::function<void(GridPresenter&)> act;
    bool marks;
  };
  const Case cases[] = {
      {"moved over every kind of cell",
       [](GridPresenter& g) {
         for (std::int32_t col = 1; col < 7; ++col) g.SetCurrentCell(2, col);
         g.SetCurrentCell(3, 1);
       },
       false},
      {"text editor opened and left as it was",
       [](GridPresenter& g) {
         g.MouseDown(MouseButton::Left, 2, 4);
         g.EditorKey('\r');
       },
       false},
      {"list opened and left on its entry",
       [](GridPresenter& g) {
         g.MouseDown(MouseButton::Left, 2, 3);
         g.Scroll();
       },
       false},
      {"closed over a cell: leave-cell step and write-back",
       [](GridPresenter& g) {
         g.SetCurrentCell(2, 3);
         g.LeaveCell();
         g.GetLUI();
       },
       false},
      {"text changed",
       [](GridPresenter& g) {
         g.MouseDown(MouseButton::Left, 2, 4);
         g.Type("9");
         g.EditorKey('\r');
       },
       true},
      {"list entry changed",
       [](GridPresenter& g) {
         g.MouseDown(MouseButton::Left, 2, 3);
         g.EditorListIndex(3);
         g.Scroll();
       },
       true},
      {"check toggled",
       [](GridPresenter& g) {
         g.MouseDown(MouseButton::Left, 2, 1);
         g.SetCurrentCell(2, 2);
       },
       true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    AlarmTable table;
    table.fill(3);
    GridPresenter g(table);
    g.Load();
    table.modifiedCalls = 0;
    table.gui->Modified().Set(table.kind, false);
    k.act(g);
    EXPECT_EQ(k.marks, table.gui->Modified().AppAlarm());
    EXPECT_EQ(k.marks, table.modifiedCalls > 0);
  }
}

// Cells are written by address, so no leave-cell step stores a cell's old text into the record a
// command has just changed, whether or not the view reports the core's own moves.
TEST(GridLeaveCell, NoOldTextReachesARecordACommandChanged) {
  for (const bool reportsCodeMoves : {false, true}) {
    SCOPED_TRACE(reportsCodeMoves);
    AlarmTable table;
    table.fill(3);
    GridPresenter g(table);
    RecordingSurface view(g, reportsCodeMoves);
    g.Load();
    rightClick(g, 1, 2);
    g.CopyLine();
    rightClick(g, 2, 2);  // the Param Type cell of row 2 is current
    g.PasteLine();
    g.MouseDown(MouseButton::Left, 3, 4);  // leaves (2, 2)
    EXPECT_EQ(table.app->AlarmerComp(1)->ParamType(), table.app->AlarmerComp(2)->ParamType());
    EXPECT_EQ(table.app->AlarmerComp(1)->CompID(), table.app->AlarmerComp(2)->CompID());

    rightClick(g, 1, 6);
    g.FillDown();
    g.MouseDown(MouseButton::Left, 2, 4);  // leaves (1, 6)
    for (std::int32_t r = 2; r <= 3; ++r)
      EXPECT_EQ(table.app->AlarmerComp(1)->OutOnSampleType(), table.app->AlarmerComp(r)->OutOnSampleType()) << r;

    rightClick(g, 2, 2);
    g.DeleteLine();
    EXPECT_EQ(0, table.app->AlarmerComp(2)->ParamType());
    if (reportsCodeMoves) {
      EXPECT_GT(view.echoes, 0);
    }
  }
}

// The clipboard text: header and rows, each cell followed by a tab, one LF per row, no CR; the new
// row and the last row of a full table left out; the I/O windows copy every row. The port is only
// written.
TEST(GridClipboard, TextMatchesTheFixtures) {
  frametest::UserLocale c("C");
  {
    AlarmTable table;
    table.fill(2);
    GridPresenter g(table);
    g.Load();
    RecordingClipboard clipboard;
    rightClick(g, 1, 4);
    g.CopyToClipboard(clipboard);
    EXPECT_EQ((std::vector<std::string>{"clear", "set:" + fixture("alarm_two_rows.txt")}), clipboard.calls);
    EXPECT_EQ(1, g.CurrentRow);  // the family state stays
  }
  {
    AlarmTable table;
    table.fill(38);
    GridPresenter g(table);
    g.Load();
    const std::string text = g.ClipboardText();
    EXPECT_EQ(38, std::count(text.begin(), text.end(), '\n'));  // header and rows 1-37
    EXPECT_EQ(std::string::npos, text.find("\n38\t"));
  }
  {
    AnalogInputTable table;
    for (std::int32_t i = 1; i <= 3; ++i) {
      table.app->AnalIn(i)->Offset(i * 0.25);
      table.app->AnalIn(i)->ScaleFac(i);
    }
    GridPresenter g(table);
    g.Load();
    EXPECT_EQ(fixture("analog_inputs.txt"), g.ClipboardText());
  }
}

// Fixed rows come from the configuration when the grid is filled, never beyond the table, and one
// empty unnumbered row stands for none; no command but Copy to Clipboard acts, and the right click
// pops up the export menu.
TEST(GridFixedRows, NeverAddressAnInputBeyondTheTable) {
  struct Case {
    std::int32_t configured;
    std::int32_t rows;
  };
  for (const Case c : {Case{0, 2}, Case{3, 4}, Case{6, 7}, Case{25, 7}, Case{-4, 2}}) {
    SCOPED_TRACE(c.configured);
    AnalogInputTable table;
    table.configured = c.configured;
    GridPresenter g(table);
    g.Load();
    EXPECT_EQ(c.rows, g.Rows());
    if (c.configured <= 0) {
      EXPECT_EQ((std::vector<std::string>{"", "", ""}),
                (std::vector<std::string>{g.Text(1, 0), g.Text(1, 1), g.Text(1, 2)}));
    }
    g.GetLUI();
    for (const auto& cell : table.stored) EXPECT_LE(cell.first, 6);
    if (c.rows < 2) continue;
    rightClick(g, c.rows - 1, 1);
    EXPECT_EQ((std::vector<std::string>{"mnuPopupExport"}), table.menus);
    g.MouseDown(MouseButton::Left, c.rows - 1, 1);
    g.EditorTextChanged("7");
    g.EditorKey('\r');
    EXPECT_EQ(c.rows, g.Rows());  // leaving the last row appends nothing
    rightClick(g, 1, 1);
    g.DeleteLine();
    g.InsertLine();
    EXPECT_EQ(c.rows, g.Rows());
  }
}

// A fixed table that says so keeps only its header when there is no row to show: nothing edits,
// moves or is stored, and the clipboard takes the header alone; with rows it fills as before.
TEST(GridFixedRows, HeaderOnlyWithoutRowsWhenTheTableSaysSo) {
  AnalogInputTable table;
  table.headerOnly = true;
  table.configured = 0;
  GridPresenter g(table);
  g.Load();
  ASSERT_EQ(1, g.Rows());
  EXPECT_EQ((std::vector<std::string>{"#", "Offset", "Scale"}),
            (std::vector<std::string>{g.Text(0, 0), g.Text(0, 1), g.Text(0, 2)}));
  EXPECT_EQ(0, g.Row());
  g.MouseDown(MouseButton::Left, 0, 1);
  g.GridKey('\r');
  g.GridKey('\t');
  EXPECT_FALSE(g.EditorVisible());
  EXPECT_FALSE(g.CellEditable(1, 1));
  EXPECT_EQ(0, g.Row());
  g.GetLUI();
  EXPECT_TRUE(table.stored.empty());
  EXPECT_EQ("#\tOffset\tScale\t\n", g.ClipboardText());
  EXPECT_EQ(0, table.modifiedCalls);

  table.configured = 2;
  g.SetLUI();
  EXPECT_EQ(3, g.Rows());
  EXPECT_EQ("2", g.Text(2, 0));
}

// Resizing, in twips, each threshold strictly greater-than.
TEST(GridLayout, ResizeThresholds) {
  struct Case {
    std::int32_t width;
    std::int32_t plainGrid;
    std::int32_t tab, tabbedGrid;
  };
  const Case cases[] = {
      {140, 999, 999, 759}, {141, 1, 999, 759}, {200, 60, 999, 759}, {240, 100, 999, 759}, {241, 101, 1, 999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    EXPECT_EQ(c.plainGrid, ResizePlain(c.width, 550, {999, 999}).gridWidth);
    EXPECT_EQ(999, ResizePlain(c.width, 550, {999, 999}).gridHeight);
    TabbedSizes before;
    before.tabWidth = 999;
    before.gridWidth = 999;
    const TabbedSizes after = ResizeTabbed(c.width, 700, before, false);
    EXPECT_EQ(c.tab, after.tabWidth);
    EXPECT_EQ(c.tabbedGrid, after.gridWidth);
    EXPECT_EQ(40, after.tabLeft);
    EXPECT_EQ(100, after.tabTop);
  }
  const TabbedSizes wide = ResizeTabbed(8000, 2000, {}, true);
  EXPECT_EQ(7760, wide.tabWidth);
  EXPECT_EQ(7520, wide.gridWidth);
  EXPECT_EQ(1300, wide.tabHeight);
  EXPECT_EQ(700, wide.gridHeight);
  EXPECT_EQ(2760, wide.displayWidth);
  EXPECT_EQ(21, TwipsToPixels(315, 96.0));
  EXPECT_EQ(42, TwipsToPixels(315, 192.0));
  EXPECT_EQ(315, PixelsToTwips(21, 96.0));
  EXPECT_EQ(0, PixelsToTwips(21, 0.0));
}

// Unloading runs every step although one fails, and clears the open flag last; the open editor is
// committed first.
TEST(GridUnload, EveryStepRunsAndTheOpenFlagClearsLast) {
  frametest::UserLocale c("C");
  AlarmTable table;
  table.fill(2);
  GridPresenter g(table);
  g.Load();
  EXPECT_TRUE(table.gui->Show().AppAlarm());
  g.MouseDown(MouseButton::Left, 1, 5);
  g.EditorTextChanged("77");
  table.failWriteBack = true;
  table.failProperties = true;
  table.steps.clear();
  g.Unload();
  EXPECT_EQ((std::vector<std::string>{"beforeUnload", "closeWriteBack", "properties", "release", "closed"}), table.steps);
  EXPECT_FALSE(table.gui->Show().AppAlarm());
  EXPECT_EQ(77.0, table.app->AlarmerComp(1)->MaximumValue());
  EXPECT_FALSE(g.Updating);
}

// The frame reaches a grid window by name: the Edit menu's entries call its row commands, which act
// on the grid core; a right click makes it the active editor and pops up the table's menu.
TEST(GridEditor, EditMenuEntriesReachTheGridCore) {
  frametest::UserLocale c("C");
  class AlarmWindow : public workbench::grid::GridEditor, public AlarmTable {
   public:
    AlarmWindow(ClipboardPort& clipboard, PopupPort popup)
        : GridEditor(FormKind::AppAlarm, clipboard, std::move(popup)), grid(*this) {
      AttachGrid(grid);
    }
    void ContextMenu(const std::string& menu) override { PopUp(menu); }
    GridPresenter grid;
  };
  RecordingClipboard clipboard;
  std::vector<std::pair<workbench::EditorWindow*, std::string>> popups;
  auto window = std::make_shared<AlarmWindow>(
      clipboard, [&popups](workbench::EditorWindow& w, const std::string& menu) { popups.emplace_back(&w, menu); });
  window->fill(3);
  window->grid.Load();
  rightClick(window->grid, 1, 4);
  ASSERT_EQ(1u, popups.size());
  EXPECT_EQ(window.get(), popups[0].first);
  EXPECT_EQ("mnuEdit", popups[0].second);
  workbench::FindForwardedCommand("mnuEditCopyLine")->call(*window);
  EXPECT_EQ(-1, window->grid.CurrentRow);
  rightClick(window->grid, 3, 4);
  workbench::FindForwardedCommand("mnuEditPasteLine")->call(*window);
  EXPECT_EQ(1.5, window->app->AlarmerComp(3)->MinimumValue());
  rightClick(window->grid, 2, 4);
  workbench::FindForwardedCommand("mnuEditDeleteLine")->call(*window);
  EXPECT_EQ(0, window->app->AlarmerComp(2)->ParamType());
  workbench::FindForwardedCommand("mnuEditCopyToClipboard")->call(*window);
  ASSERT_EQ(2u, clipboard.calls.size());
  EXPECT_EQ("set:" + window->grid.ClipboardText(), clipboard.calls[1]);
  window->GetLUI();
  EXPECT_EQ(0, window->app->AlarmerComp(3)->ParamType());  // rows 1-2 remain after the deletion
}
