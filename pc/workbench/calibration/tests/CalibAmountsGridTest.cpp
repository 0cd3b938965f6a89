// The calibration amounts grid over real peak-table records of channel 2: its columns by the
// number of levels, its rows by the defined peaks, the key filter and write-back of level cells,
// the row limit of 29 peaks and the clipboard text.
#include "CalibAmountsGrid.h"
#include "CalibGridsKit.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace calibtest;
using workbench::grid::GridPresenter;
using workbench::grid::MouseButton;
using workbench::calibration::CalibAmountsGrid;

namespace {

std::vector<std::string> header(const GridPresenter& g) {
  std::vector<std::string> out;
  for (std::int32_t c = 0; c < g.Cols(); ++c) out.push_back(g.Text(0, c));
  return out;
}

std::int32_t lines(const std::string& text) {
  return static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n'));
}

struct AmountsGrid : ::testing::Test {
  frametest::UserLocale locale{"C"};
  GridsKit kit;
  std::unique_ptr<CalibAmountsGrid> table;
  GridPresenter& load() {
    table = std::make_unique<CalibAmountsGrid>(kit.ports());
    table->Load();
    return table->Grid();
  }
};

}  // namespace

TEST(CalibAmountsColumns, ByTheLevelsAtLoad) {
  const std::vector<std::string> all{"#",       "Peak Name", "Level 1", "Level 2", "Level 3",
                                     "Level 4", "Level 5",   "Level 6", "Level 7", "Level 8 Rw"};
  struct Case {
    std::int16_t levels;
    std::size_t columns;
  };
  for (const Case& k : std::vector<Case>{{1, 3}, {2, 4}, {3, 10}, {7, 10}}) {
    GridsKit kit(k.levels);
    CalibAmountsGrid table(kit.ports());
    table.Load();
    EXPECT_EQ(std::vector<std::string>(all.begin(), all.begin() + k.columns), header(table.Grid())) << k.levels;
    // A later change of the levels keeps the columns of the load.
    kit.root->DMethCalib()->TotalCalibLevels(1);
    table.SetLUI();
    EXPECT_EQ(static_cast<std::int32_t>(k.columns), table.Grid().Cols());
    EXPECT_EQ("Calibration Amounts : Channel 2", kit.captions.back());
  }
}

TEST_F(AmountsGrid, FillShowsEachDefinedPeakWithItsAmountsAndAnEmptyRowBelow) {
  kit.putPeaks({1, 2});
  kit.peak(2).LevelField(2.3344);
  GridPresenter& g = load();
  ASSERT_EQ(4, g.Rows());
  EXPECT_EQ("1", g.Text(1, 0));
  EXPECT_EQ("P1", g.Text(1, 1));
  EXPECT_EQ("0.25", g.Text(1, 2));
  EXPECT_EQ("0", g.Text(1, 3));
  EXPECT_EQ("2.3344", g.Text(2, 9));
  EXPECT_TRUE(g.RowIsEmpty(3));
  EXPECT_EQ("", g.Text(3, 0));
  EXPECT_EQ(std::make_pair(1, 2), std::make_pair(g.Row(), g.Col()));
  EXPECT_TRUE(kit.gui.Show().Get(FormKind::UpdateCalLevel));
  EXPECT_FALSE(kit.modified());
}

TEST_F(AmountsGrid, NoPeakShowsTheHeaderAndOneEmptyRowAndCopiesTheHeaderAlone) {
  GridPresenter& g = load();
  EXPECT_EQ(2, g.Rows());
  EXPECT_EQ("#\tPeak Name\tLevel 1\tLevel 2\tLevel 3\tLevel 4\tLevel 5\tLevel 6\tLevel 7\tLevel 8 Rw\t\n",
            g.ClipboardText());
}

TEST(CalibAmountsClipboard, TwoPeaksAndOneLevelByteForByte) {
  frametest::UserLocale c("C");
  GridsKit kit(1);
  kit.putPeaks({1, 2});
  CalibAmountsGrid table(kit.ports());
  table.Load();
  EXPECT_EQ("#\tPeak Name\tLevel 1\t\n1\tP1\t0.25\t\n2\tP2\t0.5\t\n", table.Grid().ClipboardText());
}

// Twenty-nine peaks fill every row: the last one is a peak row that Tab reaches and the clipboard takes.
TEST_F(AmountsGrid, TwentyNinePeaksFillTheGridWithoutAnEmptyRow) {
  kit.putPeaks(1, 29);
  GridPresenter& g = load();
  ASSERT_EQ(30, g.Rows());
  EXPECT_EQ("29", g.Text(29, 0));
  EXPECT_EQ("P29", g.Text(29, 1));
  EXPECT_EQ(30, lines(g.ClipboardText()));
  g.SetCurrentCell(28, 9);
  g.GridKey('\t');
  EXPECT_EQ(std::make_pair(29, 2), std::make_pair(g.Row(), g.Col()));
  // No row follows the last one.
  g.SetCurrentCell(29, 9);
  g.GridKey('\t');
  EXPECT_EQ(std::make_pair(29, 9), std::make_pair(g.Row(), g.Col()));
  EXPECT_EQ(30, g.Rows());
}

// Twenty-eight peaks: the last row stays the empty row; what is typed there goes to slot 29, but
// the row gets no number, no row follows it and the clipboard leaves it out.
TEST_F(AmountsGrid, TwentyEightPeaksKeepTheEmptyRowAtTheLimit) {
  kit.putPeaks(1, 28);
  GridPresenter& g = load();
  ASSERT_EQ(30, g.Rows());
  typeInto(g, 29, 3, "4.5");
  EXPECT_EQ(4.5, kit.peak(29).Level2());
  EXPECT_EQ("", g.Text(29, 0));
  EXPECT_EQ(30, g.Rows());
  EXPECT_EQ(29, lines(g.ClipboardText()));
  // Tab on the last column of row 28 does not wrap into the empty row.
  g.SetCurrentCell(28, 9);
  g.GridKey('\t');
  EXPECT_EQ(std::make_pair(28, 9), std::make_pair(g.Row(), g.Col()));
}

TEST_F(AmountsGrid, LeavingACellOfTheEmptyRowNumbersItAndAppendsANewOne) {
  kit.putPeaks({1, 2});
  GridPresenter& g = load();
  typeInto(g, 3, 2, "7");
  EXPECT_EQ(7.0, kit.peak(3).Level1());
  EXPECT_EQ("3", g.Text(3, 0));
  ASSERT_EQ(5, g.Rows());
  EXPECT_TRUE(g.RowIsEmpty(4));
  EXPECT_TRUE(kit.modified());
  // The new bottom row stands for the slot after it.
  typeInto(g, 4, 2, "8");
  EXPECT_EQ(8.0, kit.peak(4).Level1());
  EXPECT_EQ(4, lines(g.ClipboardText()) - 1);
}

// Row k of a peak table with a gap is the k-th defined peak, and its amounts go back to that peak.
TEST_F(AmountsGrid, AGapInThePeakTableSendsNoAmountToAnotherPeak) {
  kit.putPeaks({1, 3, 6});
  GridPresenter& g = load();
  EXPECT_EQ("P3", g.Text(2, 1));
  typeInto(g, 2, 2, "9");
  EXPECT_EQ(9.0, kit.peak(3).Level1());
  EXPECT_EQ(0.0, kit.peak(2).Level1());
  EXPECT_EQ((std::vector<std::int32_t>{1, 3, 6, 7}),
            (std::vector<std::int32_t>{table->SlotOfRow(1), table->SlotOfRow(2), table->SlotOfRow(3),
                                       table->SlotOfRow(4)}));
  g.SetText(4, 3, "2");
  g.SetText(3, 1, "Renamed");
  g.GetLUI();
  EXPECT_EQ(2.0, kit.peak(7).Level2());
  EXPECT_EQ("P6", kit.peak(6).PkName());
  EXPECT_EQ(1.5, kit.peak(6).Level1());
}

// What a level cell takes from the keyboard and how its text is read back.
TEST_F(AmountsGrid, LevelCellsTakeDigitsAndEitherDecimalSeparator) {
  kit.putPeaks({1});
  GridPresenter& g = load();
  struct Case {
    const char* keys;
    double stored;
    const char* shown;
  };
  for (const Case& k : std::vector<Case>{{"1,5", 1.5, "1,5"},
                                         {"1.5", 1.5, "1.5"},
                                         {"-2", 2.0, "2"},
                                         {"3e2", 32.0, "32"},
                                         {"1a2", 12.0, "12"},
                                         {"12\b4", 14.0, "14"}}) {
    typeInto(g, 1, 4, k.keys);
    EXPECT_EQ(k.stored, kit.peak(1).Level3()) << k.keys;
    EXPECT_EQ(k.shown, g.Text(1, 4)) << k.keys;
  }
  // Text that never came through the keys: a negative amount is stored as 0, text as its leading number.
  struct Pasted {
    const char* text;
    double stored;
  };
  for (const Pasted& k : std::vector<Pasted>{{"-3", 0.0}, {"abc", 0.0}, {"2.5kg", 2.5}}) {
    g.MouseDown(MouseButton::Left, 1, 5);
    g.EditorTextChanged(k.text);
    g.EditorKey('\t');
    EXPECT_EQ(k.stored, kit.peak(1).Level4()) << k.text;
  }
}

TEST(CalibAmountsLocale, ACommaUnderAGermanLocaleIsTheDecimalSeparatorToo) {
  frametest::UserLocale de("de_DE");
  GridsKit kit;
  kit.putPeaks({1});
  CalibAmountsGrid table(kit.ports());
  table.Load();
  typeInto(table.Grid(), 1, 2, "1,5");
  EXPECT_EQ(1.5, kit.peak(1).Level1());
  table.SetLUI();
  EXPECT_EQ("1,5", table.Grid().Text(1, 2));
}

TEST_F(AmountsGrid, EnterAndTabCommitAndMoveAndTheEmptyRowIsNotEntered) {
  kit.putPeaks({1, 2});
  GridPresenter& g = load();
  g.MouseDown(MouseButton::Left, 1, 9);
  g.Type("6\t");
  EXPECT_EQ(6.0, kit.peak(1).LevelField());
  EXPECT_EQ(std::make_pair(2, 2), std::make_pair(g.Row(), g.Col()));
  g.SetCurrentCell(2, 9);
  g.GridKey('\t');
  EXPECT_EQ(std::make_pair(2, 9), std::make_pair(g.Row(), g.Col()));
  // Column 1 and column 0 open no editor.
  g.MouseDown(MouseButton::Left, 1, 1);
  EXPECT_FALSE(g.EditorVisible());
  g.MouseDown(MouseButton::Left, 1, 0);
  EXPECT_FALSE(g.EditorVisible());
}

// The name column is shown only: leaving it writes back what it shows, and marks nothing, since the
// user cannot change it.
TEST_F(AmountsGrid, LeavingANameCellWritesTheTrimmedNameWithoutMarking) {
  kit.putPeaks({1, 2});
  GridPresenter& g = load();
  g.SetText(1, 1, std::string("  Meth\0ane  ", 12));
  g.SetCurrentCell(1, 1);
  EXPECT_EQ("P1", kit.peak(1).PkName());
  g.SetCurrentCell(1, 2);
  EXPECT_EQ("Methane", kit.peak(1).PkName());
  EXPECT_FALSE(kit.modified());
}

TEST_F(AmountsGrid, TheWriteBackTakesEveryRowButNeverTheNameColumn) {
  kit.putPeaks({1, 2});
  GridPresenter& g = load();
  g.SetText(2, 1, "Other");
  g.SetText(2, 2, "3.25");
  g.SetText(3, 9, "4");
  EXPECT_EQ(0, table->GetLUI());
  EXPECT_EQ("P2", kit.peak(2).PkName());
  EXPECT_EQ(3.25, kit.peak(2).Level1());
  EXPECT_EQ(4.0, kit.peak(3).LevelField());
}

// While a run goes on no editor opens and Tab does not move, but an open text box is committed
// when its cell is left and the popup still comes.
TEST_F(AmountsGrid, ARunBlocksEditingButNotTheCommitOrThePopup) {
  kit.putPeaks({1, 2});
  GridPresenter& g = load();
  g.MouseDown(MouseButton::Left, 1, 2);
  g.EditorTextChanged("5");
  kit.root->DAppStatus()->RunningSingleRun(true);
  g.MouseDown(MouseButton::Left, 2, 3);
  EXPECT_EQ(5.0, kit.peak(1).Level1());
  EXPECT_EQ("5", g.Text(1, 2));
  EXPECT_FALSE(g.EditorVisible());
  g.GridKey('\r');
  EXPECT_FALSE(g.EditorVisible());
  g.GridKey('\t');
  EXPECT_EQ(3, g.Col());
  g.MouseDown(MouseButton::Right, 2, 0);
  EXPECT_EQ((std::vector<std::string>{"mnuPopupExport"}), kit.popups);
  EXPECT_EQ(g.Cols() - 1, g.ColSel());
}

TEST_F(AmountsGrid, ClosingWhileEditingStoresTheCell) {
  kit.putPeaks({1});
  GridPresenter& g = load();
  g.MouseDown(MouseButton::Left, 1, 3);
  g.EditorTextChanged("2,75");
  table->Unload();
  EXPECT_EQ(2.75, kit.peak(1).Level2());
  EXPECT_FALSE(kit.gui.Show().Get(FormKind::UpdateCalLevel));
}

// The main window writes back under the old channel before it selects the new one.
TEST_F(AmountsGrid, AChannelChangeStoresUnderTheOldChannelFirst) {
  kit.putPeaks({1});
  kit.putPeaks({1, 2}, 3);
  GridPresenter& g = load();
  g.MouseDown(MouseButton::Left, 1, 2);
  g.EditorTextChanged("9");
  table->GetLUI();
  kit.root->DAppStatus()->SelChan(3);
  table->SetLUI();
  EXPECT_EQ(9.0, kit.peak(1, 2).Level1());
  EXPECT_EQ(0.25, kit.peak(1, 3).Level1());
  EXPECT_EQ(4, g.Rows());
  EXPECT_EQ("Calibration Amounts : Channel 3", kit.captions.back());
}
