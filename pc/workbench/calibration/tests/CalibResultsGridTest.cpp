// The calibration results grid over real calibration objects: a level's points one row each, the
// field-calibration points in the column after the last configured level, and the points a fill
// leaves out.
#include "CalibResultsGrid.h"
#include "GridPresenter.h"
#include "IInstrument.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using workbench::calibration::CalibResultsGrid;

namespace {

constexpr std::int32_t kPeak = 3;

struct Point {
  std::int16_t level;
  double area;
  double amount;
};

struct ResultsKit {
  ComRef<IInstrument> root = createObject<IInstrument>();
  CalibResultsGrid grid{*root};

  ResultsKit() {
    root->DAppStatus()->SelChan(2);
    root->DMethPkTable()->Channel(2)->Tbl(kPeak)->PeakID(7);
  }
  CPeakCalibrationRslt& points() { return *root->DMethCalib()->Channel(2)->Tbl(kPeak); }
  void put(const std::vector<Point>& list) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      points().LevelNr(static_cast<std::int32_t>(i), list[i].level);
      points().Area(static_cast<std::int32_t>(i), list[i].area);
      points().Amount(static_cast<std::int32_t>(i), list[i].amount);
    }
    points().TotalCalibPoints(static_cast<std::int16_t>(list.size()));
  }
  std::vector<std::string> row(std::int32_t r) const {
    std::vector<std::string> out;
    for (std::int32_t c = 0; c < grid.Cols(); ++c) out.push_back(grid.Text(r, c));
    return out;
  }
};

using Row = std::vector<std::string>;

}  // namespace

TEST(CalibResultsGrid, LevelPointsDownTheirColumnAndTheFieldPointsAfterTheLastLevel) {
  frametest::UserLocale c("C");
  ResultsKit kit;
  kit.put({{1, 10, 1}, {8, 80, 8}, {1, 11, 1.5}, {8, 81, 8.5}, {1, 12, 2}});
  kit.grid.FillResultsGrid(kPeak, 1);  // two levels
  ASSERT_EQ(4, kit.grid.Rows());
  ASSERT_EQ(4, kit.grid.Cols());
  EXPECT_EQ((Row{"Sample", "Level 1 Area (Amount)", "", "Level 8 Area (Amount)"}), kit.row(0));
  EXPECT_EQ((Row{"1", "10.000000 (1.000000)", "", "80.000000 (8.000000)"}), kit.row(1));
  EXPECT_EQ((Row{"2", "11.000000 (1.500000)", "", "81.000000 (8.500000)"}), kit.row(2));
  EXPECT_EQ((Row{"3", "12.000000 (2.000000)", "", ""}), kit.row(3));
  EXPECT_EQ(1, kit.grid.FixedCols());
  EXPECT_EQ(1000, kit.grid.ColumnWidth(0));
  EXPECT_EQ(3000, kit.grid.ColumnWidth(3));

  kit.root->DMethCalib()->Channel(2)->ResponseMode(1);
  kit.grid.FillResultsGrid(kPeak, 1);
  EXPECT_EQ((Row{"Sample", "Level 1 Height (Amount)", "", "Level 8 Height (Amount)"}), kit.row(0));
}

// Each level keeps its own column; columns between stay empty and without heading.
TEST(CalibResultsGrid, HigherLevelsTakeTheirOwnColumns) {
  frametest::UserLocale c("C");
  ResultsKit kit;
  kit.put({{3, 1, 2}, {7, 3, 4}, {8, 5, 6}});
  kit.grid.FillResultsGrid(kPeak, 6);  // seven levels: Rw in column 8
  ASSERT_EQ(9, kit.grid.Cols());
  EXPECT_EQ((Row{"Sample", "", "", "Level 3 Area (Amount)", "", "", "", "Level 7 Area (Amount)",
                 "Level 8 Area (Amount)"}),
            kit.row(0));
  EXPECT_EQ(2, kit.grid.Rows());
  EXPECT_EQ("5.000000 (6.000000)", kit.grid.Text(1, 8));

  // Column 0 stays free while level 1 alone has points, and is fixed from level 2 on.
  kit.put({{1, 1, 1}});
  kit.grid.FillResultsGrid(kPeak, 6);
  EXPECT_EQ(0, kit.grid.FixedCols());
  kit.put({{2, 1, 1}});
  kit.grid.FillResultsGrid(kPeak, 6);
  EXPECT_EQ(1, kit.grid.FixedCols());
}

// What a fill leaves out: each case ends with the grid it shows, row 0 and row 1.
TEST(CalibResultsGrid, WhatTheFillLeavesOut) {
  frametest::UserLocale c("C");
  const Row empty{"Sample"};
  const Row blank{""};
  struct Case {
    const char* name;
    std::vector<Point> points;
    std::int16_t countOverride;  // -1: the points' count
    std::int32_t peak;
    std::int16_t peakId;
    std::int32_t rows;
    Row head;
    Row first;
  };
  const std::vector<Case> cases{
      {"no points", {}, -1, kPeak, 7, 2, empty, blank},
      {"levels 0 and 9", {{0, 1, 1}, {9, 2, 2}, {1, 3, 3}}, -1, kPeak, 7, 2,
       Row{"Sample", "Level 1 Area (Amount)"}, Row{"1", "3.000000 (3.000000)"}},
      // 81 points cannot be: the first point alone is shown.
      {"count above 80", {{1, 1, 1}, {1, 2, 2}}, 81, kPeak, 7, 2, Row{"Sample", "Level 1 Area (Amount)"},
       Row{"1", "1.000000 (1.000000)"}},
      {"count 0 shows the first point", {{1, 4, 4}}, 0, kPeak, 7, 2, Row{"Sample", "Level 1 Area (Amount)"},
       Row{"1", "4.000000 (4.000000)"}},
      {"peak-table row without a peak", {{1, 1, 1}}, -1, kPeak, 0, 2, empty, blank},
      {"no peak selected", {{1, 1, 1}}, -1, 0, 7, 2, empty, blank},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    ResultsKit kit;
    kit.put(k.points);
    if (k.countOverride >= 0) kit.points().TotalCalibPoints(k.countOverride);
    kit.root->DMethPkTable()->Channel(2)->Tbl(kPeak)->PeakID(k.peakId);
    kit.grid.FillResultsGrid(k.peak, 1);
    EXPECT_EQ(k.rows, kit.grid.Rows());
    EXPECT_EQ(k.head, kit.row(0));
    EXPECT_EQ(k.first, kit.row(1));
  }
}

TEST(CalibResultsGrid, NumbersInTheUsersFormatWithSixDecimals) {
  for (const auto& [locale, text] : std::vector<std::pair<const char*, const char*>>{
           {"C", "1234.500000 (0.250000)"}, {"de_DE", "1234,500000 (0,250000)"}}) {
    frametest::UserLocale user(locale);
    ResultsKit kit;
    kit.put({{1, 1234.5, 0.25}});
    kit.grid.FillResultsGrid(kPeak, 0);
    EXPECT_EQ(text, kit.grid.Text(1, 1)) << locale;
  }
}

// Shown through the grid core: the same texts, and a copy of every row (no empty row to leave out).
TEST(CalibResultsGrid, TheGridCoreShowsAndCopiesEveryRow) {
  frametest::UserLocale c("C");
  ResultsKit kit;
  kit.put({{1, 1, 2}, {1, 3, 4}});
  workbench::calibration::CalibResultsTable table(kit.grid);
  workbench::grid::GridPresenter g(table);
  kit.grid.FillResultsGrid(kPeak, 0);
  g.SetLUI();
  EXPECT_EQ("Sample\tLevel 1 Area (Amount)\t\n1\t1.000000 (2.000000)\t\n2\t3.000000 (4.000000)\t\n",
            g.ClipboardText());
  // Nothing is editable.
  g.MouseDown(workbench::grid::MouseButton::Left, 1, 1);
  g.GridKey('\r');
  EXPECT_FALSE(g.EditorVisible());
  kit.grid.InitGrid();
  g.SetLUI();
  EXPECT_EQ("Sample\t\n\t\n", g.ClipboardText());
}
