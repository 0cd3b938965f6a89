/*
 * Exercises the component constants table without a window: which columns a calculation method and
 * firmware give, how records become grid rows, and how edits, line commands and sorting get back
 * into the records. The usual path is to prepare an application and its records, call SetLUI to
 * fill the grid, act on the grid as a mouse or keyboard would, and then read the grid or call
 * GetLUI and read the records. Each test builds its own application, so no state passes between
 * tests. The list helpers for channels and C6 exclusion are checked on the same fixture.
 */
#include "ComponentLists.h"
#include "ComponentTable.h"
#include "NormRecords.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace workbench::gasquality {
namespace {

using grid::MouseButton;

std::string joined(const std::vector<ColumnHead>& heads) {
  std::string s;
  for (const auto& h : heads) s += (s.empty() ? "" : ", ") + h.caption;
  return s;
}

// Firmware flags matter for the GPA and ASTM methods. With GPA, clearing the first flag removes
// just "Hv.Mass", so the last column moves from 10 to 9. With ASTM, the first flag alone brings
// all 14 columns; the third alone adds "hv" without "Vfact.", and no flag at all leaves 8 columns.
TEST(ComponentColumns, MapPerMethodAndFirmware) {
  struct Case {
    std::int16_t method;
    EmFirmware fw;
    std::int32_t last;
    const char* captions;
  };
  const Case cases[] = {
      {kIso1995, {}, 12, "#, Active, Component Name, Index, Hs, Hi, SF, MW, Hs.Mass, Hi.Mass, Hs.Mol, Hi.Mol, Comp.Type"},
      {kGost31369AreaCorr, {}, 12, "#, Active, Component Name, Index, Hs, Hi, SF, MW, Hs.Mass, Hi.Mass, Hs.Mol, Hi.Mol, Comp.Type"},
      {kIso2016, {}, 8, "#, Active, Component Name, Index, SF, MW, Hs.Mol, Bj, Comp.Type"},
      {kGost22667, {}, 6, "#, Active, Component Name, Index, Hs(r), Hi(r), Rel.Density"},
      {kGpa2172, {true, true, true}, 10, "#, Active, Component Name, Index, Hv, hv, Vfact., SF, MW, Hv.Mass, Comp.Type"},
      {kAstmD3588, {true, false, false}, 13,
       "#, Active, Component Name, Index, Hv, hv, Vfact., SF, MW, Hv.Mass, hv.Mass, Hv.Mol, hv.Mol, Comp.Type"},
      {kGpa2172, {false, true, true}, 9, "#, Active, Component Name, Index, Hv, hv, Vfact., SF, MW, Comp.Type"},
      {kAstmD3588, {false, false, true}, 8, "#, Active, Component Name, Index, Hv, hv, SF, MW, Comp.Type"},
      {kAstmD3588, {}, 7, "#, Active, Component Name, Index, Hv, SF, MW, Comp.Type"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.captions);
    const ColumnMap map = ColumnMapFor(c.method, c.fw, {});
    // This is the index of the last column, not a count: 12 goes with 13 captions, because "#" is
    // column 0.
    EXPECT_EQ(map.last, c.last);
    EXPECT_EQ(joined(ColumnHeads(map, c.method)), c.captions);
  }
  const auto heads = ColumnHeads(ColumnMapFor(kGost22667, {}, {}), kGost22667);
  const std::vector<std::int32_t> widths = {500, 700, 2400, 700, 1000, 1000, 1400};
  for (std::size_t i = 0; i < widths.size(); ++i) EXPECT_EQ(heads[i].widthTwips, widths[i]) << i;
  // A method outside 1-7 keeps the map it finds.
  const ColumnMap gost = ColumnMapFor(kGost22667, {}, {});
  // The third argument is the map in force before the call; 9 and 0 are no known methods, so it
  // comes back unchanged.
  EXPECT_EQ(ColumnMapFor(9, {}, gost).at, gost.at);
  EXPECT_EQ(ColumnMapFor(0, {}, gost).last, 6);
}

// An application with `comps` enabled normalisation components "N1".. and records 1..used in use.
struct Table {
  // Declared ahead of the table, which works on it, so that the application is destroyed last.
  CAnyApp app;
  bool running = false;
  int modifiedMarks = 0;
  std::vector<bool> menus;  // each right click: whether the menu popped up
  std::unique_ptr<ComponentTable> table;
  Table(std::int16_t method, std::int16_t comps, std::vector<std::int16_t> used) {
    app.EM()->MethodMode(method);
    app.MetTotalComps(comps);
    for (std::int16_t j = 1; j <= comps; ++j) {
      app.NormComp(j)->Enabled(true);
      app.NormComp(j)->PkName("N" + std::to_string(j));
    }
    for (std::int16_t i : used) record(i, i);
    ComponentTable::Ports p;
    // The ports capture this fixture's address, so a Table has to stay where it was constructed.
    p.running = [this] { return running; };
    p.modified = [this] { ++modifiedMarks; };
    p.rightClick = [this](bool menu) { menus.push_back(menu); };
    // Nothing is in the grid yet. Tests can still change records and components, and SetLUI then
    // picks those changes up.
    table = std::make_unique<ComponentTable>(app, EmFirmware{}, p);
  }
  // The values follow the record number i and not the component, so a test can tell which record a
  // row came from: record 4 holding component 3 still has Hs 40.
  void record(std::int32_t i, std::int16_t component) {
    auto r = app.EMComp(i);
    r->Index(component);
    r->revision(1);
    r->Enabled(true);
    r->PkName("N" + std::to_string(component));
    r->Hs_iso(10.0 * i);
    r->Hs_mol_iso(5.0 * i);
  }
  grid::GridPresenter& grid() { return table->grid(); }
  // Column numbers differ by method, so tests name the kind and let the current map supply the
  // number.
  std::int32_t col(ColKind k) const { return table->columns()[k]; }
  std::string text(std::int32_t row, ColKind k) { return grid().Text(row, col(k)); }
};

// The grid holds a header, one row per record in use and a blank row, as long as there is room
// within 100 data rows. Records 1, 3, 5 give 1 + 3 + 1 = 5 rows, and the store counts the blank
// row too, so TotalComp is 4. With 100 records there is no blank row: 101 rows and a total of 100.
TEST(ComponentTable, FillAndStoreByRecordsInUse) {
  struct Case {
    const char* name;
    std::vector<std::int16_t> used;
    std::int32_t rows;        // grid rows, header included
    std::int16_t totalComp;   // after the store
    std::int16_t index100;    // record 100's index after the store
  };
  std::vector<std::int16_t> all(100), but1(99);
  for (std::int16_t i = 0; i < 100; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
  for (std::int16_t i = 0; i < 99; ++i) but1[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
  const Case cases[] = {
      {"none", {}, 2, 1, -1},
      {"100", all, 101, 100, 100},
      {"99", but1, 101, 100, 0},
      {"1, 3, 5", {1, 3, 5}, 5, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table t(kIso1995, 100, c.used);
    t.table->SetLUI();
    ASSERT_EQ(t.grid().Rows(), c.rows);
    t.table->GetLUI();
    EXPECT_EQ(t.app.EM()->TotalComp(), c.totalComp);
    EXPECT_EQ(t.app.EMComp(100)->Index(), c.index100);
    const std::int32_t shown = static_cast<std::int32_t>(c.used.size());
    for (std::int32_t i = 1; i <= 100; ++i) {
      const auto r = t.app.EMComp(i);
      // Rows are stored in grid order from record 1 on.
      if (i <= shown) {
        EXPECT_EQ(r->Index(), c.used[static_cast<std::size_t>(i - 1)]) << i;
        EXPECT_TRUE(r->Enabled()) << i;
        EXPECT_EQ(r->revision(), 1) << i;
      } else {
        EXPECT_FALSE(r->Enabled()) << i;
        // With 99 records shown, the one record left is number 100, which belongs to the blank row
        // and ends with index 0; index100 checks it above. In the shorter cases the blank row's
        // record ends at -1 like the unused ones behind it.
        if (shown < 99) {
          EXPECT_EQ(r->Index(), -1) << i;
        }
      }
    }
  }
}

// Four records go in and two survive. Record 1 claims "Methane" regardless of case, records 2 and
// 3 find no free component of their name, and record 4 is taken by its index 3. With header and
// blank row that makes 4 grid rows.
TEST(ComponentTable, MatchingByNameForCurrentRecordsByIndexForOldOnes) {
  Table t(kIso1995, 3, {1, 2, 3, 4});
  t.app.NormComp(1)->PkName("Methane");
  t.app.EMComp(1)->PkName("METHANE");
  t.app.EMComp(2)->PkName("methane");  // the same name: the component is claimed already
  t.app.EMComp(3)->PkName("Nothing");  // no such component
  t.app.EMComp(4)->revision(0);        // old record: by its index, whatever its name
  t.app.EMComp(4)->Index(3);
  t.app.EMComp(4)->PkName("stale");
  t.app.EMComp(4)->CompType(5);
  t.table->SetLUI();
  ASSERT_EQ(t.grid().Rows(), 4);
  EXPECT_EQ(t.text(1, ColKind::CompName), "1. Methane");
  EXPECT_EQ(t.text(1, ColKind::Index), "1");
  EXPECT_EQ(t.text(2, ColKind::CompName), "3. N3");
  EXPECT_EQ(t.text(2, ColKind::CompType), "0. Component");
  // Filling the grid has already replaced the type 5 in the record itself, before any store.
  EXPECT_EQ(t.app.EMComp(4)->CompType(), 0);
  // 40 is 10 x 4, which proves that grid row 2 was filled from record 4.
  EXPECT_EQ(t.text(2, ColKind::Hs), "40");
  t.table->GetLUI();
  EXPECT_EQ(t.app.EMComp(1)->PkName(), "Methane");
  // Row 2 is stored to record 2, so what was read from record 4 moves up. It gets the component's
  // name and revision 1, and from then on it is matched by name.
  EXPECT_EQ(t.app.EMComp(2)->Index(), 3);
  EXPECT_EQ(t.app.EMComp(2)->PkName(), "N3");
  EXPECT_EQ(t.app.EMComp(2)->revision(), 1);
  EXPECT_DOUBLE_EQ(t.app.EMComp(2)->Hs_iso(), 40);
}

TEST(ComponentTable, RecordOfAComponentTheListLacksShowsNoneAndKeepsItsIndex) {
  Table t(kIso1995, 3, {1});
  t.app.EMComp(1)->revision(0);
  t.app.EMComp(1)->Index(2);
  // Disabling component 2 takes it out of the name list while the record still points to it.
  t.app.NormComp(2)->Enabled(false);
  t.table->SetLUI();
  EXPECT_EQ(t.text(1, ColKind::CompName), "0. None");
  EXPECT_EQ(t.text(1, ColKind::Index), "0");
  // The cell says 0, yet a store without a user's choice must not wipe the index 2; the component
  // may be enabled again later.
  t.table->GetLUI();
  EXPECT_EQ(t.app.EMComp(1)->Index(), 2);
  // A component the user picks wins.
  Table u(kIso1995, 3, {1});
  u.app.EMComp(1)->revision(0);
  u.app.EMComp(1)->Index(2);
  u.app.NormComp(2)->Enabled(false);
  u.table->SetLUI();
  u.grid().MouseDown(MouseButton::Left, 1, u.col(ColKind::CompName));
  // This is a position in the list, not a component number. With component 2 disabled the list is
  // "0. None", "1. N1", "3. N3", so position 2 picks component 3.
  u.grid().EditorListIndex(2);
  u.grid().CommitEdit();
  EXPECT_EQ(u.app.EMComp(1)->Index(), 3);
}

TEST(ComponentTable, CellStores) {
  struct Case {
    std::int16_t method;
    ColKind column;
    const char* text;
    // A plain function pointer suffices because the readers below capture nothing.
    double (*read)(const CAAEMCompConstRec&);
    double stored;
  };
  const auto hs = [](const CAAEMCompConstRec& r) { return r.Hs_iso(); };
  const auto mw = [](const CAAEMCompConstRec& r) { return r.MW(); };
  const auto sf = [](const CAAEMCompConstRec& r) { return r.SF_iso(); };
  const auto bj = [](const CAAEMCompConstRec& r) { return static_cast<double>(r.Bj()); };
  const auto type = [](const CAAEMCompConstRec& r) { return static_cast<double>(r.CompType()); };
  const auto density = [](const CAAEMCompConstRec& r) { return r.Density(); };
  // Text that is no number stores 0, and so do negatives for MW and Density, while SF keeps its
  // -2. Bj rounds halves to the even neighbour, 2.5 to 2 and 3.5 to 4, and 40000 does not fit and
  // stores 0. A list text stores its leading number.
  const Case cases[] = {
      {kIso1995, ColKind::Hs, "abc", hs, 0},   {kIso1995, ColKind::Hs, "12.5", hs, 12.5},
      {kIso1995, ColKind::MW, "-2", mw, 0},    {kIso1995, ColKind::SF, "-2", sf, -2},
      {kIso2016, ColKind::Bj, "40000", bj, 0}, {kIso2016, ColKind::Bj, "2.5", bj, 2},
      {kIso2016, ColKind::Bj, "3.5", bj, 4},   {kIso1995, ColKind::CompType, "1. Air", type, 1},
      {kGost22667, ColKind::Density, "-1", density, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    Table t(c.method, 2, {1});
    // Starting from 7 shows that "abc" overwrites the old value with 0 instead of leaving it
    // alone.
    t.app.EMComp(1)->Hs_iso(7);
    t.table->SetLUI();
    t.grid().SetText(1, t.col(c.column), c.text);
    // SetText alone changes just the grid, without an edit being committed, so the store of this
    // cell is called by hand.
    t.table->GetLUISingleCell(t.grid(), 1, t.col(c.column));
    EXPECT_DOUBLE_EQ(c.read(*t.app.EMComp(1)), c.stored);
  }
}

// An ignored component stays selectable, marked by a suffix that belongs to the list entry alone:
// the record gets the component's own name "N2". A disabled one, component 3, is absent from the
// list.
TEST(ComponentTable, IgnoredComponentIsListedAndStoresItsIndex) {
  Table t(kIso1995, 3, {1});
  t.app.NormComp(2)->Ignore(true);
  t.app.NormComp(3)->Enabled(false);
  t.table->SetLUI();
  EXPECT_EQ(t.table->nameList().entries, (std::vector<std::string>{"0. None", "1. N1", "2. N2 (ignore) "}));
  t.grid().SetText(1, t.col(ColKind::CompName), "2. N2 (ignore) ");
  t.table->GetLUISingleCell(t.grid(), 1, t.col(ColKind::CompName));
  EXPECT_EQ(t.app.EMComp(1)->Index(), 2);
  EXPECT_EQ(t.app.EMComp(1)->PkName(), "N2");
}

TEST(ComponentLists, ChannelsAndC6ExclusionLists) {
  const ListBox channels = ChannelList({true, false, true, false});
  EXPECT_EQ(channels.entries, (std::vector<std::string>{"0. None", "1. Channel 1", "3. Channel 3"}));
  // The data carries the channel number because positions shift when a channel is missing: entry 2
  // is channel 3.
  EXPECT_EQ(channels.data, (std::vector<std::int16_t>{0, 1, 3}));

  Table t(kIso1995, 6, {});
  // Component: channel, peak-table row, excluded; retention time = 10 x row.
  const struct { std::int32_t channel; std::int16_t row; bool excluded; } comps[] = {
      {1, 2, false}, {1, 3, false}, {1, 2, false}, {1, 4, true}, {2, 5, false}, {1, 0, false}};
  for (std::int16_t j = 1; j <= 6; ++j) {
    const auto& c = comps[j - 1];
    t.app.NormComp(j)->Channel(c.channel);
    t.app.NormComp(j)->PEKRPkTableNr(c.row);
    t.app.NormComp(j)->ExcludeFromC6Summation(c.excluded);
  }
  const RetentionTime times = [](std::int32_t, std::int32_t row) { return 10.0 * row; };
  // Channel 1 with component 1 as the C6 component, which sits in row 2 and so elutes at 20.
  // Component 2 at 30 is a candidate, component 4 is flagged as excluded, and component 5 is on
  // channel 2 and drops out.
  const C6Lists lists = C6ExclusionLists(t.app, 1, 1, times);
  // Component 3 elutes with the C6 component and is in neither list.
  EXPECT_EQ(lists.source.entries, (std::vector<std::string>{"2. N2"}));
  EXPECT_EQ(lists.excluded.entries, (std::vector<std::string>{"4. N4"}));
  EXPECT_EQ(lists.excluded.data, (std::vector<std::int16_t>{4}));
  // This list starts with a 0 entry and takes in component 6 although it has no peak-table row;
  // just component 5, on the other channel, is missing.
  EXPECT_EQ(ComponentsOfChannel(t.app, 1).data, (std::vector<std::int16_t>{0, 1, 2, 3, 4, 6}));
  EXPECT_TRUE(C6ExclusionLists(t.app, 1, 6, times).source.entries.empty());  // no peak-table row
}

TEST(ComponentTable, MouseAndEditors) {
  Table t(kIso1995, 20, {1, 2, 3, 4, 5, 6});
  t.table->SetLUI();
  // A left click on "#" selects the row and opens nothing.
  t.grid().MouseDown(MouseButton::Left, 5, 0);
  EXPECT_FALSE(t.grid().EditorVisible());
  // The current cell in row 5 with the selection reaching the last column amounts to the whole
  // row.
  EXPECT_EQ(t.grid().Row(), 5);
  EXPECT_EQ(t.grid().ColSel(), t.grid().Cols() - 1);
  // A right click on a data cell: the window becomes active, no menu; on "#": the menu.
  t.grid().MouseDown(MouseButton::Right, 2, t.col(ColKind::Hs));
  t.grid().MouseDown(MouseButton::Right, 2, 0);
  EXPECT_EQ(t.menus, (std::vector<bool>{false, true}));
  // "Index" shows the leading number of the name.
  t.grid().SetText(3, t.col(ColKind::CompName), "12. N12");
  t.grid().MouseDown(MouseButton::Left, 3, t.col(ColKind::Index));
  EXPECT_EQ(t.text(3, ColKind::Index), "12");
  t.grid().SetText(3, t.col(ColKind::CompName), "0. None");
  t.grid().MouseDown(MouseButton::Left, 3, t.col(ColKind::Index));
  EXPECT_EQ(t.text(3, ColKind::Index), "0");
  // Two clicks on "Active" restore it.
  t.grid().MouseDown(MouseButton::Left, 1, t.col(ColKind::Active));
  EXPECT_FALSE(t.grid().Checked(1, t.col(ColKind::Active)));
  t.grid().MouseDown(MouseButton::Left, 1, t.col(ColKind::Active));
  EXPECT_TRUE(t.grid().Checked(1, t.col(ColKind::Active)));
  // The number editor drops letters.
  t.grid().MouseDown(MouseButton::Left, 2, t.col(ColKind::SF));
  ASSERT_TRUE(t.grid().EditorVisible());
  // Clears the value the editor opened with, so that the result below holds typed characters
  // alone.
  t.grid().EditorTextChanged("");
  // The filter looks at single characters, not at the number as a whole: 'a' and 'x' are dropped,
  // while a '-' in the middle and a ',' pass.
  t.grid().Type("1a-2,5x");
  EXPECT_EQ(t.grid().Editor().text, "1-2,5");
  // While a run goes no editor opens.
  t.grid().CommitEdit();
  t.running = true;
  t.grid().MouseDown(MouseButton::Left, 2, t.col(ColKind::MW));
  EXPECT_FALSE(t.grid().EditorVisible());
}

TEST(ComponentTable, TabAndTheEmptyActiveCell) {
  Table t(kIso1995, 5, {1, 2});
  t.table->SetLUI();
  const std::int32_t last = t.grid().Cols() - 1;
  t.grid().SetCurrentCell(1, last);
  t.grid().GridKey('\t');
  // Tab at the end of a row goes to column 1 of the next, since column 0 is the row number.
  EXPECT_EQ(std::make_pair(t.grid().Row(), t.grid().Col()), std::make_pair(2, 1));
  t.grid().SetCurrentCell(2, last);  // the last numbered row, the blank row below it
  t.grid().GridKey('\t');
  // The blank row is not a Tab target, so the current cell stays where it is.
  EXPECT_EQ(std::make_pair(t.grid().Row(), t.grid().Col()), std::make_pair(2, last));
  // A click on the blank row's empty "Active" cell ticks it.
  t.grid().MouseDown(MouseButton::Left, 3, t.col(ColKind::Active));
  EXPECT_TRUE(t.grid().Checked(3, t.col(ColKind::Active)));
}

TEST(ComponentTable, BottomRowGrowsOnlyAfterTyping) {
  Table t(kIso1995, 100, {1, 2});
  t.table->SetLUI();
  ASSERT_EQ(t.grid().Rows(), 4);
  const std::int32_t hs = t.col(ColKind::Hs);
  t.grid().SetCurrentCell(3, hs);
  t.grid().SetCurrentCell(1, hs);  // left without an editor
  // Moving through the bottom row leaves the count alone: header, two records and one blank row
  // make 4.
  EXPECT_EQ(t.grid().Rows(), 4);
  t.grid().MouseDown(MouseButton::Left, 3, hs);
  t.grid().Type("5");
  t.grid().CommitEdit();
  // The committed 5 turns row 3 into a numbered row and puts a new blank row under it, from 4 rows
  // to 5.
  EXPECT_EQ(t.grid().Rows(), 5);
  EXPECT_EQ(t.grid().Text(3, 0), "3");
  // A full table numbers and appends nothing.
  std::vector<std::int16_t> all(100);
  for (std::int16_t i = 0; i < 100; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
  Table full(kIso1995, 100, all);
  full.table->SetLUI();
  // Without its number, row 100 looks like an unused bottom row, so what stops the growth below is
  // the limit of 100 data rows.
  full.grid().SetText(100, 0, "");
  full.grid().MouseDown(MouseButton::Left, 100, hs);
  full.grid().Type("5");
  full.grid().CommitEdit();
  EXPECT_EQ(full.grid().Rows(), 101);
  EXPECT_EQ(full.grid().Text(100, 0), "");
}

TEST(ComponentTable, LineCommands) {
  struct Case {
    std::int32_t used;
    bool inserted;
  };
  // With 97 records the grid has 97 + 2 = 99 rows and still takes a line; with 98 it has 100 and
  // the insertion is refused.
  for (const Case c : {Case{97, true}, Case{98, false}}) {
    std::vector<std::int16_t> used;
    for (std::int16_t i = 1; i <= c.used; ++i) used.push_back(i);
    Table t(kIso1995, 100, used);
    t.table->SetLUI();  // 98 data rows: 100 in all with the header and the blank row
    const std::int32_t before = t.grid().Rows();
    // The right click on "#" chooses the line that the next line command works on.
    t.grid().MouseDown(MouseButton::Right, 2, 0);
    t.grid().InsertLine();
    EXPECT_EQ(t.grid().Rows() > before, c.inserted) << c.used;
  }
  Table one(kIso1995, 3, {});
  one.table->SetLUI();
  ASSERT_EQ(one.grid().Rows(), 2);
  one.grid().MouseDown(MouseButton::Right, 1, 0);
  one.grid().DeleteLine();
  // Deleting the last remaining data row leaves a numbered row 1 in place, so the grid keeps its
  // header and one row.
  EXPECT_EQ(one.grid().Rows(), 2);
  EXPECT_EQ(one.grid().Text(1, 0), "1");
  // Line commands go on during a run.
  Table run(kIso1995, 3, {1, 2});
  run.table->SetLUI();
  run.running = true;
  run.grid().MouseDown(MouseButton::Right, 1, 0);
  run.grid().DeleteLine();
  // Header, two records and the blank row made 4 rows before the deletion.
  EXPECT_EQ(run.grid().Rows(), 3);
}

TEST(ComponentTable, CopiedLineCarriesNameAndIso2016Constants) {
  Table t(kIso2016, 3, {1, 2});
  t.table->SetLUI();
  t.grid().MouseDown(MouseButton::Right, 1, 0);
  t.grid().CopyLine();
  t.grid().MouseDown(MouseButton::Right, 2, 0);
  t.grid().PasteLine();
  // No GetLUI has run, so the paste itself wrote record 2. Its own values were "N2" and 10, and it
  // now holds record 1's "N1" and 5.
  EXPECT_EQ(t.app.EMComp(2)->PkName(), "N1");
  EXPECT_DOUBLE_EQ(t.app.EMComp(2)->Hs_mol_iso(), 5.0);
  EXPECT_EQ(t.text(2, ColKind::CompName), "1. N1");
  EXPECT_EQ(t.text(2, ColKind::HsMol), "5");
}

TEST(ComponentTable, ClipboardTakesHeaderAndComponentRowsOnly) {
  Table t(kGost22667, 2, {1, 2});
  t.app.EMComp(1)->Hi_iso(1.5);
  t.table->SetLUI();
  struct Recorder : grid::ClipboardPort {
    // Both calls go into one list, so their order can be checked as well: the clipboard is cleared
    // before the text is set.
    std::vector<std::string> calls;
    void Clear() override { calls.push_back("clear"); }
    void SetText(const std::string& text) override { calls.push_back(text); }
  } clipboard;
  t.grid().CopyToClipboard(clipboard);
  ASSERT_EQ(clipboard.calls.size(), 2u);
  EXPECT_EQ(clipboard.calls[0], "clear");
  // A tab follows each cell, the last one included, and the ticked "Active" cell gives empty text.
  // The grid has four rows here, but the blank one is left out.
  EXPECT_EQ(clipboard.calls[1],
            "#\tActive\tComponent Name\tIndex\tHs(r)\tHi(r)\tRel.Density\t\n"
            "1\t\t1. N1\t1\t10\t1.5\t0\t\n"
            "2\t\t2. N2\t2\t20\t0\t0\t\n");
  // A full table has no blank row: row 100 is copied too.
  std::vector<std::int16_t> all(100);
  for (std::int16_t i = 0; i < 100; ++i) all[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(i + 1);
  Table full(kGost22667, 100, all);
  full.table->SetLUI();
  const std::string text = full.grid().ClipboardText();
  // One line for the header and 100 for the components.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 101);
}

// Equal indexes keep their order. Indexes 3, 1, 3, 2 with MW 1 to 4 sort to records 2, 4, 1, 3,
// and the MW values show that whole records move and not just the index. The result is read
// without GetLUI, so the sort writes the records itself.
TEST(ComponentTable, SortAndRefresh) {
  Table t(kIso1995, 4, {});
  const std::int16_t indexes[] = {3, 1, 3, 2};
  for (std::int16_t i = 1; i <= 4; ++i) {
    t.record(i, indexes[i - 1]);
    t.app.EMComp(i)->revision(0);  // by index, so both 3s show
    t.app.EMComp(i)->MW(i);
  }
  t.table->SetLUI();
  t.table->ComponentSort();
  const std::int16_t sorted[] = {1, 2, 3, 3};
  const double mw[] = {2, 4, 1, 3};
  for (std::int16_t i = 1; i <= 4; ++i) {
    EXPECT_EQ(t.app.EMComp(i)->Index(), sorted[i - 1]) << i;
    EXPECT_DOUBLE_EQ(t.app.EMComp(i)->MW(), mw[i - 1]) << i;
  }
  // Refresh Table after a line command and without a new mouse press does nothing.
  t.grid().MouseDown(MouseButton::Right, 1, 0);
  t.grid().InsertLine();
  const std::int32_t rows = t.grid().Rows();
  t.table->RefreshTable();
  EXPECT_EQ(t.grid().Rows(), rows);
  // The new press lets the refresh through, and the count falls by one as the grid is filled from
  // the records again.
  t.grid().MouseDown(MouseButton::Right, 1, 0);
  t.table->RefreshTable();
  EXPECT_EQ(t.grid().Rows(), rows - 1);
}

}  // namespace
}  // namespace workbench::gasquality

namespace workbench::gasquality {
namespace {

// A double member of the component constants record, by name.
struct Member {
  const char* name;
  double (*get)(const CAAEMCompConstRec&);
  void (*set)(CAAEMCompConstRec&, double);
};
// Getter and setter are overloads of one name, so a single argument supplies both lambdas as well
// as the text that the cases below use to look the member up.
#define COMPONENT_MEMBER(m) \
  Member { #m, [](const CAAEMCompConstRec& r) { return r.m(); }, [](CAAEMCompConstRec& r, double v) { r.m(v); } }
// A member's place in this list is its number k, from which its test values are computed, so a new
// member can be added anywhere without touching expected values.
const std::vector<Member>& componentMembers() {
  static const std::vector<Member> members{
      COMPONENT_MEMBER(Hs_iso),           COMPONENT_MEMBER(Hi_iso),           COMPONENT_MEMBER(SF_iso),
      COMPONENT_MEMBER(Hv_gpa_gross),     COMPONENT_MEMBER(SF_gpa),           COMPONENT_MEMBER(Hv_astm_gross),
      COMPONENT_MEMBER(SF_astm),          COMPONENT_MEMBER(MW),               COMPONENT_MEMBER(Density),
      COMPONENT_MEMBER(hv_gpa_net),       COMPONENT_MEMBER(hv_astm_net),      COMPONENT_MEMBER(gpa_volume_factor),
      COMPONENT_MEMBER(astm_volume_factor), COMPONENT_MEMBER(Hs_mol_iso),     COMPONENT_MEMBER(Hi_mol_iso),
      COMPONENT_MEMBER(Hs_m_iso),         COMPONENT_MEMBER(Hi_m_iso),         COMPONENT_MEMBER(Hv_m_gpa_gross),
      COMPONENT_MEMBER(Hv_m_gpa_net),     COMPONENT_MEMBER(Hv_mol_astm_gross), COMPONENT_MEMBER(Hv_mol_astm_net),
      COMPONENT_MEMBER(Hv_m_astm_gross),  COMPONENT_MEMBER(Hv_m_astm_net),
  };
  return members;
}
#undef COMPONENT_MEMBER

// Default stream format keeps six significant digits. The test values need at most five, such as
// 354.25, so the text reads back as the same number.
std::string shortest(double v) {
  std::ostringstream out;
  out << v;
  return out.str();
}

// Each method's columns over a record with a distinct value in every member: each column shows its
// own member, and a user's change of each cell goes into that member only; the members no column
// shows keep their values. The name, type and active cells go through their list and tick.
TEST(ComponentTable, EveryColumnShowsAndWritesBackItsOwnMember) {
  struct Case {
    const char* name;
    std::int16_t method;
    EmFirmware firmware;
    std::vector<std::pair<const char*, const char*>> columns;  // caption, member
  };
  const Case cases[] = {
      {"ISO 6976-1995", kIso1995, {},
       {{"Hs", "Hs_iso"}, {"Hi", "Hi_iso"}, {"SF", "SF_iso"}, {"MW", "MW"}, {"Hs.Mass", "Hs_m_iso"},
        {"Hi.Mass", "Hi_m_iso"}, {"Hs.Mol", "Hs_mol_iso"}, {"Hi.Mol", "Hi_mol_iso"}}},
      {"ISO 6976-2016", kIso2016, {}, {{"SF", "SF_iso"}, {"MW", "MW"}, {"Hs.Mol", "Hs_mol_iso"}}},
      {"GOST 22667", kGost22667, {}, {{"Hs(r)", "Hs_iso"}, {"Hi(r)", "Hi_iso"}, {"Rel.Density", "Density"}}},
      {"GPA 2172", kGpa2172, {true, true, true},
       {{"Hv", "Hv_gpa_gross"}, {"hv", "hv_gpa_net"}, {"Vfact.", "gpa_volume_factor"}, {"SF", "SF_gpa"},
        {"MW", "MW"}, {"Hv.Mass", "Hv_m_gpa_gross"}}},
      {"ASTM D3588", kAstmD3588, {true, false, false},
       {{"Hv", "Hv_astm_gross"}, {"hv", "hv_astm_net"}, {"Vfact.", "astm_volume_factor"}, {"SF", "SF_astm"},
        {"MW", "MW"}, {"Hv.Mass", "Hv_m_astm_gross"}, {"hv.Mass", "Hv_m_astm_net"}, {"Hv.Mol", "Hv_mol_astm_gross"},
        {"hv.Mol", "Hv_mol_astm_net"}}},
  };
  const std::vector<Member>& members = componentMembers();
  // With 23 members the old values run from 10.5 to 76.5 and the typed ones from 200.25 to 354.25,
  // so no old value can pass for a new one. Halves and quarters are exact in binary, which allows
  // EXPECT_EQ on doubles. MW is number 7: 31.5 before, 249.25 after.
  const auto before = [](std::size_t k) { return 10.5 + 3.0 * static_cast<double>(k); };
  const auto typed = [](std::size_t k) { return 200.25 + 7.0 * static_cast<double>(k); };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Table t(c.method, 3, {1});
    // The fixture builds its table with default firmware, so it is replaced by one with the case's
    // firmware, before SetLUI and with no ports set.
    t.table = std::make_unique<ComponentTable>(t.app, c.firmware, ComponentTable::Ports{});
    CAAEMCompConstRec& r = *t.app.EMComp(1);
    for (std::size_t k = 0; k < members.size(); ++k) members[k].set(r, before(k));
    r.CompType(1);
    r.Bj(37);
    t.table->SetLUI();
    grid::GridPresenter& g = t.grid();
    // Captions are compared exactly, since "Hv" and "hv" are different columns. ASSERT cannot be
    // used in a lambda that returns a value, so a missing caption records a failure and goes on
    // with column 0.
    const auto column = [&](const std::string& caption) {
      for (std::int32_t col = 0; col < g.Cols(); ++col)
        if (g.Columns()[static_cast<std::size_t>(col)].caption == caption) return col;
      ADD_FAILURE() << "no column " << caption;
      return 0;
    };
    std::vector<double> expected(members.size());
    for (std::size_t k = 0; k < members.size(); ++k) expected[k] = before(k);
    for (const auto& [caption, member] : c.columns) {
      // Wrapping the name in std::string compares characters; two char pointers would compare
      // addresses.
      const auto k = static_cast<std::size_t>(
          std::find_if(members.begin(), members.end(), [&](const Member& m) { return std::string(m.name) == member; }) -
          members.begin());
      // A member name that is not in the list gives k equal to the size, which must not reach
      // expected[k].
      ASSERT_LT(k, members.size()) << member;
      const std::int32_t col = column(caption);
      EXPECT_EQ(g.Text(1, col), shortest(before(k))) << caption;
      g.MouseDown(MouseButton::Left, 1, col);
      g.EditorTextChanged(shortest(typed(k)));
      // Return commits the edit, so this cell's value is expected to be the typed one from here
      // on.
      g.EditorKey('\r');
      expected[k] = typed(k);
    }
    EXPECT_TRUE(g.Checked(1, column("Active")));
    EXPECT_EQ(g.Text(1, column("Component Name")), "1. N1");
    // The record was enabled, so one click unticks it, which the check of Enabled() at the end
    // relies on.
    g.MouseDown(MouseButton::Left, 1, column("Active"));
    g.MouseDown(MouseButton::Left, 1, column("Component Name"));
    g.EditorListIndex(2);
    g.EditorKey('\r');
    // Among these cases Bj has a column under ISO 2016 alone; for the others the 37 set above has
    // to survive the store.
    if (c.method == kIso2016) {
      EXPECT_EQ(g.Text(1, column("Bj")), "37");
      g.MouseDown(MouseButton::Left, 1, column("Bj"));
      g.EditorTextChanged("-12");
      g.EditorKey('\r');
    }
    // GOST 22667 has no type column, so there the type set above must still be 1 after the store.
    const bool typeShown = c.method != kGost22667;
    if (typeShown) {
      EXPECT_EQ(g.Text(1, column("Comp.Type")), "1. Air");
      g.MouseDown(MouseButton::Left, 1, column("Comp.Type"));
      g.EditorListIndex(2);
      g.EditorKey('\r');
    }
    t.table->GetLUI();
    // Runs over all members, not just the shown ones: a hidden member still expects its starting
    // value, so a store into the wrong member, or one that resets hidden members, fails here by
    // name.
    for (std::size_t k = 0; k < members.size(); ++k) EXPECT_EQ(members[k].get(r), expected[k]) << members[k].name;
    EXPECT_FALSE(r.Enabled());
    EXPECT_EQ(r.Index(), 2);
    EXPECT_EQ(StripNulls(r.PkName()), "N2");
    EXPECT_EQ(r.Bj(), c.method == kIso2016 ? -12 : 37);
    EXPECT_EQ(r.CompType(), typeShown ? 2 : 1);
  }
}

}  // namespace
}  // namespace workbench::gasquality
