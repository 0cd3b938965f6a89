// The sequence window's three tables without a display: filling and writing back with the rules of
// each cell, the level check, the modes that the firmware, the stream selector and GOST calibration
// impose, and the editing steps and line commands on real automation tables.
#include "SequenceTestKit.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>

using namespace seqtest;
using workbench::grid::GridPresenter;
using workbench::grid::MouseButton;

namespace {

class SequenceGrids : public ::testing::Test, protected SequenceFixture {
 protected:
  void SetUp() override { emptyTables(); }
  frametest::UserLocale locale_{"C"};
};

}  // namespace

TEST_F(SequenceGrids, LinesInUseFillConsecutiveRowsAndArePackedOnWriteBack) {
  setMain(0, 1, 2, 0, 3, 1.5, 1);
  setMain(1, 1, 7, -1, 7, 7, 7);  // not in use: a free line keeps its run type
  setMain(2, 2, 4, 5, 6, 30, 3);
  setMain(99, 0, 9, 9, 9, 9, 9);  // not in use: no run type
  SequenceEditor& w = load();
  GridPresenter& a = w.GridA();
  ASSERT_EQ(4, a.Rows());  // header, two lines, the new row
  EXPECT_EQ((std::vector<std::string>{"1", "1. Analysis", "2", "0", "3", "1.5", "1.Gas A"}), rowTexts(a, 1));
  EXPECT_EQ((std::vector<std::string>{"2", "2. Calibration", "4", "5", "6", "30", "3.Gas C"}), rowTexts(a, 2));
  EXPECT_TRUE(a.RowIsEmpty(3));
  EXPECT_EQ("", a.Text(3, 0));

  EXPECT_EQ(0, w.GetLUI());
  EXPECT_EQ(2, main(1)->RunType());
  EXPECT_EQ(5, main(1)->CalLevel());
  EXPECT_EQ(30.0, main(1)->FlushTime());
  EXPECT_EQ(3, main(1)->Slot());
  // Every line from the new row's on is free, the last one of the table too.
  for (std::int32_t i : {2, 50, 98, 99}) {
    EXPECT_EQ(-1, main(i)->RunType()) << i;
    EXPECT_EQ(-1, main(i)->CalLevel()) << i;
    EXPECT_EQ(-1, main(i)->Slot()) << i;
  }
}

TEST_F(SequenceGrids, AFullTableIsAHundredAndTwentyLinesWithNoneHidden) {
  for (std::int32_t i = 0; i < 100; ++i) setMain(i, 1, 1, 0, static_cast<std::int16_t>(1 + i % 8), 0, 0);
  for (std::int32_t i = 0; i < 20; ++i) setBlock(verf(i), 1, 2, static_cast<std::int16_t>(i + 1), 0, 0, 0);
  main(99)->Replicates(77);
  verf(19)->Replicates(55);
  SequenceEditor& w = load();
  ASSERT_EQ(101, w.GridA().Rows());
  ASSERT_EQ(21, w.GridV().Rows());
  EXPECT_EQ("100", w.GridA().Text(100, 0));
  EXPECT_EQ("77", w.GridA().Text(100, 2));
  EXPECT_EQ("55", w.GridV().Text(20, 1));
  // The last line is edited and written like every other.
  typeInto(w.GridA(), 100, 2, "12");
  EXPECT_EQ(12, main(99)->Replicates());
  EXPECT_EQ(101, w.GridA().Rows());
  main(99)->Replicates(0);
  w.GetLUI();
  EXPECT_EQ(12, main(99)->Replicates());
  EXPECT_EQ(1, main(99)->RunType());
  EXPECT_EQ(20, verf(19)->Stream());
  EXPECT_EQ(2, verf(19)->CalLevel());
}

TEST_F(SequenceGrids, AtTheLimitTheEmptyLastRowIsStillTheNewRow) {
  // 19 verification lines: the grid reaches its 20 rows with the new row, which holds no line.
  for (std::int32_t i = 0; i < 19; ++i) setBlock(verf(i), 1, 2, 3, 0, 0, 0);
  verf(19)->Replicates(6);
  SequenceEditor& w = load();
  ASSERT_EQ(21, w.GridV().Rows());
  EXPECT_TRUE(w.GridV().RowIsEmpty(20));
  w.GetLUI();
  EXPECT_EQ(-1, verf(19)->CalLevel());
  EXPECT_EQ(2, verf(18)->CalLevel());
  w.SetLUI();
  EXPECT_EQ(21, w.GridV().Rows());
  EXPECT_EQ("", w.GridV().Text(20, 0));
}

TEST_F(SequenceGrids, ValuesTheListsCannotShowAreMendedAsTheyAreShown) {
  setMain(0, 7, 1, 0, 1, 0, 4);    // a run type beyond the list; slot 4 whose name is a "--" slot
  setMain(1, 1, 1, 0, 1, 0, -3);   // a negative slot
  setMain(2, 1, 1, 0, 1, 0, 12);   // a slot no list has
  setBlock(calib(0), 1, 2, 1, 0, 9, 2);  // a calibration type beyond the list
  services.instrument[4] = "-- empty --";
  SequenceEditor& w = load();
  GridPresenter& a = w.GridA();
  EXPECT_EQ("", a.Text(1, 1));
  EXPECT_EQ(0, main(0)->RunType());
  EXPECT_EQ("", a.Text(1, 6));
  EXPECT_EQ("", a.Text(2, 6));
  EXPECT_EQ(0, main(1)->Slot());
  EXPECT_EQ("", a.Text(3, 6));
  EXPECT_EQ("1. Replace", w.GridC().Text(1, 3));
  EXPECT_EQ(1, calib(0)->RFCalcType());
  w.GetLUI();
  EXPECT_EQ(0, main(0)->Slot());
  EXPECT_EQ(0, main(2)->Slot());
  // The line whose run type was mended is no line at the next fill.
  w.SetLUI();
  EXPECT_EQ(4, w.GridA().Rows());
  EXPECT_EQ("", w.GridA().Text(3, 0));
}

// The cell writes, one case per rule: a cell of a line typed, then what the record holds and what
// the cell shows.
TEST_F(SequenceGrids, CellWritesFollowTheRulesOfEachTable) {
  struct Case {
    const char* name;
    char grid;
    std::int16_t runType;  // of the main-sequence line
    std::int32_t col;
    const char* typed;
    std::function<std::int64_t(SequenceFixture&)> field;
    std::int64_t stored;
    const char* shown;
    const char* message;  // "" for none
  };
  auto level = [](char g) {
    return [g](SequenceFixture& f) -> std::int64_t {
      return g == 'A' ? f.main(0)->CalLevel() : g == 'V' ? f.verf(0)->CalLevel() : f.calib(0)->CalLevel();
    };
  };
  auto stream = [](SequenceFixture& f) -> std::int64_t { return f.main(0)->Stream(); };
  auto reps = [](SequenceFixture& f) -> std::int64_t { return f.main(0)->Replicates(); };
  auto flush = [](SequenceFixture& f) -> std::int64_t { return static_cast<std::int64_t>(f.main(0)->FlushTime()); };
  const char* sequ = "In Sequ Table: Calib Level must be integer within 1 to 8";
  const Case cases[] = {
      {"level 9 on a calibration line", 'A', 2, 3, "9", level('A'), 3, "", sequ},
      {"level 9 on a verification line", 'A', 4, 3, "9", level('A'), 3, "", sequ},
      {"level 0 on a calibration line", 'A', 2, 3, "0", level('A'), 3, "", sequ},
      {"level 8 on a calibration line", 'A', 2, 3, "8", level('A'), 8, "8", ""},
      {"level 9 on an analysis line", 'A', 1, 3, "9", level('A'), 9, "9", ""},
      {"level 9 on a blank line", 'A', 3, 3, "9", level('A'), 9, "9", ""},
      {"empty level, main", 'A', 2, 3, "", level('A'), 1, "", ""},
      {"level 0, verification table", 'V', 0, 2, "0", level('V'), 3, "",
       "In Verf Table: Calib Level must be integer within 1 to 8"},
      {"level 1, verification table", 'V', 0, 2, "1", level('V'), 1, "1", ""},
      {"empty level, verification table", 'V', 0, 2, "", level('V'), 1, "", ""},
      {"level 9, calibration table", 'C', 0, 2, "9", level('C'), 3, "",
       "In Calib Table: Calib Level must be integer within 1 to 8"},
      {"empty level, calibration table", 'C', 0, 2, "", level('C'), 0, "", ""},
      {"empty stream", 'A', 1, 4, "", stream, 1, "", ""},
      {"a minus sign is dropped", 'A', 1, 4, "-5", stream, 5, "5", ""},
      {"empty replicates", 'A', 1, 2, "", reps, 0, "", ""},
      {"empty flush time", 'A', 1, 5, "", flush, 0, "", ""},
      {"a letter is dropped", 'A', 1, 2, "1x2", reps, 12, "12", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SequenceFixture f;
    f.emptyTables();
    f.setMain(0, c.runType, 2, 3, 4, 5, 0);
    setBlock(f.verf(0), 2, 3, 4, 5, 0, 0);
    setBlock(f.calib(0), 2, 3, 4, 5, 1, 0);
    SequenceEditor& w = f.load();
    GridPresenter& g = w.Grid(c.grid);
    typeInto(g, 1, c.col, c.typed);
    EXPECT_EQ(c.stored, c.field(f));
    EXPECT_EQ(c.shown, g.Text(1, c.col));
    if (*c.message) {
      ASSERT_EQ(1u, f.messages.shown.size());
      EXPECT_EQ(c.message, f.messages.shown[0].text);
      EXPECT_EQ("Error: Beyond the range", f.messages.shown[0].title);
      EXPECT_EQ(workbench::MsgButtons::OK, f.messages.shown[0].buttons);
    } else {
      EXPECT_TRUE(f.messages.shown.empty());
    }
    EXPECT_TRUE(f.services.modified);
  }
}

TEST_F(SequenceGrids, AnEmptiedCalibrationLevelDropsTheLineButNotInTheOtherTables) {
  setMain(0, 1, 1, 2, 1, 0, 0);
  setBlock(verf(0), 1, 2, 1, 0, 0, 0);
  setBlock(calib(0), 1, 2, 1, 0, 1, 0);
  SequenceEditor& w = load();
  typeInto(w.GridA(), 1, 3, "");
  typeInto(w.GridV(), 1, 2, "");
  typeInto(w.GridC(), 1, 2, "");
  w.GetLUI();
  w.SetLUI();
  EXPECT_EQ(3, w.GridA().Rows());
  EXPECT_EQ(3, w.GridV().Rows());
  EXPECT_EQ(2, w.GridC().Rows());
}

// The modes as table dimensions: the firmware's slot columns and the stream selector.
TEST_F(SequenceGrids, SlotColumnsFollowTheFirmwareAtEverySetUp) {
  struct Case {
    bool multi;
    std::int32_t colsA, colsV, colsC;
  };
  for (const Case c : {Case{true, 7, 6, 7}, Case{false, 6, 5, 6}}) {
    SequenceFixture f;
    f.emptyTables();
    f.services.multi = c.multi;
    SequenceEditor& w = f.load();
    EXPECT_EQ(c.colsA, w.GridA().Cols());
    EXPECT_EQ(c.colsV, w.GridV().Cols());
    EXPECT_EQ(c.colsC, w.GridC().Cols());
    EXPECT_EQ(c.multi ? 1 : 0, f.services.uploads);
    if (c.multi) {
      EXPECT_EQ("Solution slot #", w.GridA().Text(0, 6));
    }
    // The firmware read later: the next set-up counts and heads the columns anew.
    f.services.multi = !c.multi;
    w.SetLUI();
    EXPECT_EQ(c.multi ? 6 : 7, w.GridA().Cols());
    EXPECT_EQ(c.multi ? "" : "Solution Slot #", w.GridC().Text(0, 6));
  }
  // Without the column the slots are neither shown nor written; the free lines still take -1.
  SequenceFixture f;
  f.emptyTables();
  f.services.multi = false;
  f.setMain(0, 1, 1, 0, 1, 0, 5);
  SequenceEditor& w = f.load();
  w.GetLUI();
  EXPECT_EQ(5, f.main(0)->Slot());
  EXPECT_EQ(-1, f.main(1)->Slot());
}

TEST_F(SequenceGrids, WithoutAnAddressableSelectorOnlyRunPropertiesShowAndTheTablesStayUntouched) {
  services.addressable = false;
  setMain(0, 7, 1, 0, 1, 0, -2);
  setBlock(calib(0), 1, 2, 1, 0, 9, 0);
  SequenceEditor& w = load();
  for (std::int32_t tab = 0; tab < kTabCount; ++tab)
    EXPECT_EQ(tab == kSequenceProperties, w.TabVisible(tab)) << tab;
  EXPECT_EQ("Run Properties", w.TabCaption(kSequenceProperties));
  EXPECT_EQ(kSequenceProperties, w.SelectedTab());
  w.GetLUI();
  EXPECT_EQ(7, main(0)->RunType());
  EXPECT_EQ(-2, main(0)->Slot());
  EXPECT_EQ(-1, main(1)->CalLevel());
  EXPECT_EQ(9, calib(0)->RFCalcType());
}

TEST_F(SequenceGrids, GostModeIsAFixedBlockOfFiveLines) {
  setBlock(calib(0), 4, 3, 7, 12, 0, 4);
  setBlock(calib(1), 9, 5, 2, 8, 0, 3);
  setBlock(calib(6), 2, 2, 2, 2, 2, 2);
  SequenceEditor& w = load();
  w.CalibrationChangedInGOST(true);
  GridPresenter& c = w.GridC();
  ASSERT_EQ(7, c.Rows());  // header, five lines, the new row
  const std::int16_t types[] = {1, 2, 2, 3, 3};
  for (std::int32_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(1, calib(i)->Replicates());
    EXPECT_EQ(1, calib(i)->CalLevel());
    EXPECT_EQ(types[i], calib(i)->RFCalcType());
    EXPECT_EQ(0, calib(i)->Slot());
    EXPECT_EQ(7, calib(i)->Stream());
    EXPECT_EQ("0.(Use Active)", c.Text(i + 1, 6));
  }
  EXPECT_EQ("3. GOST optional", c.Text(5, 3));
  EXPECT_EQ("12", c.Text(1, 5));
  EXPECT_EQ("0", c.Text(2, 5));
  EXPECT_EQ(8.0, calib(1)->FlushTime());  // taken at the next write-back
  // The fixed cells are painted; line 1's stream and flush time and the numbers are not.
  const CalibrationGrid& table = w.CalibrationTable();
  EXPECT_FALSE(table.FixedCell(1, 4));
  EXPECT_FALSE(table.FixedCell(1, 5));
  EXPECT_FALSE(table.FixedCell(2, 0));
  EXPECT_TRUE(table.FixedCell(1, 1));
  EXPECT_TRUE(table.FixedCell(2, 4));
  EXPECT_TRUE(table.FixedCell(5, 6));
  EXPECT_FALSE(table.FixedCell(6, 1));

  // Only line 1's stream and flush time open an editor; the stream follows on lines 2 to 5.
  c.MouseDown(MouseButton::Left, 2, 4);
  EXPECT_FALSE(c.EditorVisible());
  c.MouseDown(MouseButton::Left, 1, 1);
  EXPECT_FALSE(c.EditorVisible());
  typeInto(c, 1, 4, "3");
  typeInto(c, 1, 5, "45");
  for (std::int32_t r = 1; r <= 5; ++r) EXPECT_EQ("3", c.Text(r, 4)) << r;
  EXPECT_EQ("45", c.Text(1, 5));
  EXPECT_EQ("0", c.Text(2, 5));
  w.GetLUI();
  for (std::int32_t i = 1; i < 5; ++i) {
    EXPECT_EQ(0.0, calib(i)->FlushTime()) << i;
    EXPECT_EQ(3, calib(i)->Stream()) << i;
  }
  EXPECT_EQ(45.0, calib(0)->FlushTime());
  EXPECT_EQ(-1, calib(6)->CalLevel());

  // No line command acts; the popup offers Copy to Clipboard alone, which copies five lines.
  w.SelectTab(kCalibrationTable);
  c.MouseDown(MouseButton::Right, 2, 2);
  ASSERT_FALSE(popups.empty());
  EXPECT_EQ("mnuEdit", popups.back().menu);
  EXPECT_TRUE(popups.back().clipboardOnly);
  w.InsertLine();
  w.DeleteLine();
  EXPECT_EQ(7, c.Rows());
  w.CopyToClipboard();
  EXPECT_EQ(6, std::count(clipboard.text.begin(), clipboard.text.end(), '\n'));
  EXPECT_EQ(0u, clipboard.text.find("#\tReplicates\tCalib.Level\tCalib.Type\tStream #\t"));

  // Off: the lines with a level above 0, type 3 back to 1.
  calib(2)->CalLevel(0);
  w.CalibrationChangedInGOST(false);
  EXPECT_EQ(6, c.Rows());  // lines 0, 1, 3, 4 (and none from the freed records)
  EXPECT_EQ("1. Replace", c.Text(3, 3));
  EXPECT_EQ(1, calib(3)->RFCalcType());
  EXPECT_EQ((std::vector<std::string>{"0. Ignore", "1. Replace", "2. Append"}), w.Context().calcTypes);
}

TEST_F(SequenceGrids, GostModeAtLoadNeedsTheFirmwareAndTheMethod) {
  struct Case {
    bool firmware, method, gost;
  };
  for (const Case c : {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    SequenceFixture f;
    f.emptyTables();
    f.services.gostFirmware = c.firmware;
    f.services.methodGost = c.method;
    SequenceEditor& w = f.load();
    EXPECT_EQ(c.gost, w.GostMode());
    EXPECT_EQ(c.gost ? 7 : 2, w.GridC().Rows());
    // The calibration window's event reaches the window while it is loaded, and not after.
    f.gost.Raise(!c.gost);
    EXPECT_EQ(!c.gost, w.GostMode());
    w.Unload();
    f.gost.Raise(c.gost);
    EXPECT_EQ(!c.gost, w.GostMode());
    EXPECT_FALSE(f.services.shown);
  }
}

TEST_F(SequenceGrids, EnterInTheNewRowMakesItALineAndMovesToItsFirstColumn) {
  setMain(0, 1, 1, 0, 1, 0, 0);
  SequenceEditor& w = load();
  GridPresenter& a = w.GridA();
  ASSERT_EQ(3, a.Rows());
  typeInto(a, 2, 3, "2");
  EXPECT_EQ("2", a.Text(2, 0));
  EXPECT_EQ(4, a.Rows());
  EXPECT_EQ(2, a.Row());
  EXPECT_EQ(1, a.Col());
  // The sample type left without a choice writes "0. None": a line that vanishes at the next fill.
  a.MouseDown(MouseButton::Left, 3, 1);
  ASSERT_TRUE(a.EditorVisible());
  a.EditorKey('\t');
  EXPECT_EQ("0. None", a.Text(3, 1));
  EXPECT_EQ(5, a.Rows());
  w.GetLUI();
  EXPECT_EQ(0, main(2)->RunType());
  w.SetLUI();
  EXPECT_EQ(3, a.Rows());
  // Tab in the last column of the last line stays there.
  a.SetCurrentCell(1, 6);
  a.GridKey('\t');
  EXPECT_EQ(std::make_pair(1, 6), std::make_pair(a.Row(), a.Col()));
}

TEST_F(SequenceGrids, InsertLineStopsAtTheLimitAndAnInsertedEmptyLineIsWrittenByItsTable) {
  struct Case {
    char grid;
    std::int32_t tab;
    std::int32_t lines;
    bool done;
  };
  const Case cases[] = {{'A', kSequenceTable, 97, true},  {'A', kSequenceTable, 98, false},
                        {'V', kVerificationTable, 17, true}, {'V', kVerificationTable, 18, false},
                        {'C', kCalibrationTable, 17, true}, {'C', kCalibrationTable, 18, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.grid) + " " + std::to_string(c.lines));
    SequenceFixture f;
    f.emptyTables();
    for (std::int32_t i = 0; i < c.lines; ++i) {
      f.setMain(i, 1, 1, 0, 2, 0, 0);
      if (i >= 20) continue;
      setBlock(f.verf(i), 1, 2, 2, 0, 0, 0);
      setBlock(f.calib(i), 1, 2, 2, 0, 1, 0);
    }
    SequenceEditor& w = f.load();
    GridPresenter& g = w.Grid(c.grid);
    const std::int32_t rows = g.Rows();
    w.SelectTab(c.tab);
    g.MouseDown(MouseButton::Right, 1, 2);
    f.services.modified = false;
    w.InsertLine();
    EXPECT_EQ(c.done ? rows + 1 : rows, g.Rows());
    EXPECT_EQ(c.done, f.services.modified);
    if (!c.done) continue;
    EXPECT_EQ("1", g.Text(1, 0));
    EXPECT_EQ(std::to_string(rows), g.Text(rows, 0));  // the new row is numbered too
    w.GetLUI();
    if (c.grid == 'A') {
      EXPECT_EQ(0, f.main(0)->RunType());
    }
    if (c.grid == 'V') {
      EXPECT_EQ(1, f.verf(0)->CalLevel());
      EXPECT_EQ(1, f.verf(0)->Stream());
    }
    if (c.grid == 'C') {
      EXPECT_EQ(0, f.calib(0)->CalLevel());
    }
  }
}

TEST_F(SequenceGrids, PasteBeforeCopyAndEachTablesOwnBuffer) {
  setMain(0, 1, 3, 0, 2, 0, 1);
  setBlock(verf(0), 5, 2, 3, 0, 0, 0);
  setBlock(calib(0), 6, 1, 4, 0, 2, 0);
  SequenceEditor& w = load();
  w.SelectTab(kSequenceTable);
  w.MouseDown('A', MouseButton::Right, 1, 2);
  w.PasteLine();
  EXPECT_EQ((std::vector<std::string>{"1", "", "0", "-1", "0", "0", "0.(Use Active)"}), rowTexts(w.GridA(), 1));
  EXPECT_EQ(-1, w.GridA().CurrentRow);

  w.SelectTab(kVerificationTable);
  w.MouseDown('V', MouseButton::Right, 1, 1);
  w.CopyLine();
  w.SelectTab(kCalibrationTable);
  w.MouseDown('C', MouseButton::Right, 2, 1);  // the new row: the pasted line makes it a line
  w.PasteLine();
  EXPECT_EQ("-1", w.GridC().Text(2, 2));
  EXPECT_EQ(4, w.GridC().Rows());
  EXPECT_EQ(-1, calib(1)->CalLevel());
  EXPECT_EQ(0, calib(1)->Replicates());
}

TEST_F(SequenceGrids, FillDownOfARefusedLevelShowsItsMessageOncePerRow) {
  setMain(0, 1, 1, 9, 1, 0, 0);
  setMain(1, 2, 1, 2, 1, 0, 0);
  setMain(2, 2, 1, 3, 1, 0, 0);
  SequenceEditor& w = load();
  w.MouseDown('A', MouseButton::Right, 1, 3);
  w.FillDown();
  EXPECT_EQ(2u, messages.shown.size());
  EXPECT_EQ("", w.GridA().Text(2, 3));
  EXPECT_EQ("", w.GridA().Text(3, 3));
  EXPECT_EQ(2, main(1)->CalLevel());
  EXPECT_EQ(3, main(2)->CalLevel());
}

TEST_F(SequenceGrids, DeleteLineOnTheNewRowRemovesNothing) {
  setMain(0, 1, 1, 0, 1, 0, 0);
  setMain(1, 1, 2, 0, 2, 0, 0);
  SequenceEditor& w = load();
  GridPresenter& a = w.GridA();
  a.MouseDown(MouseButton::Right, 3, 2);
  services.modified = false;
  w.DeleteLine();
  EXPECT_FALSE(services.modified);
  EXPECT_EQ(3, a.CurrentRow);
  EXPECT_EQ(4, a.Rows());
  EXPECT_EQ("2", a.Text(2, 2));
  EXPECT_TRUE(a.RowIsEmpty(3));
  // A line is removed, and the records are packed at the write-back.
  a.MouseDown(MouseButton::Right, 1, 2);
  w.DeleteLine();
  EXPECT_EQ(3, a.Rows());
  w.GetLUI();
  EXPECT_EQ(2, main(0)->Replicates());
  EXPECT_EQ(-1, main(1)->RunType());
}

TEST_F(SequenceGrids, TheSlotEditorOpensOnTheEntryOfTheCellsNumber) {
  services.instrument[2] = "--";
  services.instrument[3] = "5 ppm H2S";
  setMain(0, 1, 1, 0, 1, 0, 3);
  SequenceEditor& w = load();
  EXPECT_EQ((std::vector<std::string>{"0.(Use Active)", "1.Gas A", "3.5 ppm H2S", "4.Gas D", "5.", "6.", "7.", "8.",
                                      "9."}),
            w.Context().slotEntries);
  EXPECT_EQ("3.5 ppm H2S", w.GridA().Text(1, 6));
  w.GridA().MouseDown(MouseButton::Left, 1, 6);
  ASSERT_TRUE(w.GridA().EditorVisible());
  EXPECT_EQ(2, w.GridA().Editor().index);
  // A method name that begins with digits never changes the slot.
  w.GridA().EditorKey('\r');
  EXPECT_EQ(3, main(0)->Slot());
  chooseIn(w.GridA(), 1, 6, 3);
  EXPECT_EQ(4, main(0)->Slot());
}

TEST_F(SequenceGrids, RefreshTableReadsTheNamesAgainAndRebuildsOnlyTheLists) {
  setMain(0, 1, 1, 0, 1, 0, 2);
  SequenceEditor& w = load();
  EXPECT_EQ("2.Gas B", w.GridA().Text(1, 6));
  services.instrument[2] = "Renamed";
  services.instrument[5] = "--";
  w.MouseDown('A', MouseButton::Right, 1, 6);
  ASSERT_FALSE(popups.empty());
  EXPECT_EQ("mnuPopupRefresh", popups.back().menu);
  w.RefreshTable();
  EXPECT_EQ(2, services.uploads);
  EXPECT_EQ("2.Renamed", w.Context().slotEntries[2]);
  EXPECT_EQ(9u, w.Context().slotEntries.size());
  EXPECT_EQ("2.Gas B", w.GridA().Text(1, 6));
  w.SetLUI();
  EXPECT_EQ("2.Renamed", w.GridA().Text(1, 6));
}

TEST_F(SequenceGrids, WhileARunIsInProgressNoEditorOpensButDeleteLineActs) {
  setMain(0, 1, 1, 0, 1, 0, 0);
  setMain(1, 1, 2, 0, 1, 0, 0);
  SequenceEditor& w = load();
  services.running = true;
  GridPresenter& a = w.GridA();
  a.MouseDown(MouseButton::Left, 1, 2);
  EXPECT_FALSE(a.EditorVisible());
  a.GridKey('\r');
  EXPECT_FALSE(a.EditorVisible());
  a.MouseDown(MouseButton::Right, 1, 2);
  w.DeleteLine();
  EXPECT_EQ(3, a.Rows());
  w.Form().autoStart = true;
  w.GetLUI();
  EXPECT_TRUE(tables.main->Prop()->AutoStart());
  EXPECT_EQ(2, main(0)->Replicates());
}

TEST_F(SequenceGrids, CopyToClipboardCopiesTheActiveGridWithoutItsNewRow) {
  setMain(0, 1, 2, 0, 3, 0, 0);
  setBlock(verf(0), 4, 1, 2, 0, 0, 0);
  SequenceEditor& w = load();
  w.MouseDown('V', MouseButton::Left, 1, 0);
  w.SelectTab(kSequenceTable);
  w.CopyToClipboard();
  EXPECT_EQ(1, clipboard.clears);
  EXPECT_EQ("#\tReplicates\tCalib.Level\tStream #\tFlush time (s)\tSolution Slot #\t\n1\t4\t1\t2\t0\t0.(Use Active)\t\n",
            clipboard.text);
}

TEST_F(SequenceGrids, TabsSetTheirHelpTopics) {
  SequenceEditor& w = load();
  EXPECT_EQ(243, services.topics.front());
  for (std::int32_t tab = 0; tab < kTabCount; ++tab) w.SelectTab(tab);
  EXPECT_EQ((std::vector<std::int32_t>{243, 244, 246, 248, 243, 245, 247}), services.topics);
  EXPECT_EQ(247, w.helpContextId());
}

// Every column of the three tables over a line with a distinct value in each field: each field fills
// its own cell, and a user's change of each cell (typed, or chosen from its list) goes back into its
// own field only.
TEST_F(SequenceGrids, EveryColumnShowsAndWritesBackItsOwnField) {
  setMain(0, 1, 6, 3, 4, 12.5, 1);
  setBlock(verf(0), 11, 2, 7, 30.5, 0, 2);
  setBlock(calib(0), 14, 6, 5, 9.25, 1, 3);
  const auto text = [](double v) {
    std::ostringstream out;
    out << v;
    return out.str();
  };
  struct Cell {
    std::int32_t col;
    std::string shown;
    std::string typed;  // "#n": list entry n chosen
    std::string stored;
    std::function<std::string()> field;
  };
  struct Table {
    char grid;
    std::vector<Cell> cells;
  };
  const std::vector<Table> tablesShown{
      {'A',
       {{1, "1. Analysis", "#2", "2", [&] { return std::to_string(main(0)->RunType()); }},
        {2, "6", "9", "9", [&] { return std::to_string(main(0)->Replicates()); }},
        {3, "3", "7", "7", [&] { return std::to_string(main(0)->CalLevel()); }},
        {4, "4", "8", "8", [&] { return std::to_string(main(0)->Stream()); }},
        {5, "12.5", "20.25", "20.25", [&] { return text(main(0)->FlushTime()); }},
        {6, "1.Gas A", "#3", "3", [&] { return std::to_string(main(0)->Slot()); }}}},
      {'V',
       {{1, "11", "13", "13", [&] { return std::to_string(verf(0)->Replicates()); }},
        {2, "2", "5", "5", [&] { return std::to_string(verf(0)->CalLevel()); }},
        {3, "7", "3", "3", [&] { return std::to_string(verf(0)->Stream()); }},
        {4, "30.5", "41.75", "41.75", [&] { return text(verf(0)->FlushTime()); }},
        {5, "2.Gas B", "#4", "4", [&] { return std::to_string(verf(0)->Slot()); }}}},
      {'C',
       {{1, "14", "16", "16", [&] { return std::to_string(calib(0)->Replicates()); }},
        {2, "6", "4", "4", [&] { return std::to_string(calib(0)->CalLevel()); }},
        {3, "1. Replace", "#2", "2", [&] { return std::to_string(calib(0)->RFCalcType()); }},
        {4, "5", "2", "2", [&] { return std::to_string(calib(0)->Stream()); }},
        {5, "9.25", "17.5", "17.5", [&] { return text(calib(0)->FlushTime()); }},
        {6, "3.Gas C", "#1", "1", [&] { return std::to_string(calib(0)->Slot()); }}}},
  };
  SequenceEditor& w = load();
  for (const Table& t : tablesShown) {
    GridPresenter& g = w.Grid(t.grid);
    ASSERT_EQ(static_cast<std::int32_t>(t.cells.size()) + 1, g.Cols()) << t.grid;
    for (const Cell& c : t.cells) {
      SCOPED_TRACE(::testing::Message() << t.grid << " column " << c.col);
      EXPECT_EQ(g.Text(1, c.col), c.shown);
      if (c.typed[0] == '#')
        chooseIn(g, 1, c.col, std::stoi(c.typed.substr(1)));
      else
        typeInto(g, 1, c.col, c.typed);
    }
  }
  EXPECT_EQ(0, w.GetLUI());
  EXPECT_TRUE(messages.shown.empty());
  for (const Table& t : tablesShown)
    for (const Cell& c : t.cells) EXPECT_EQ(c.field(), c.stored) << t.grid << " column " << c.col;
}
