// The calibration point editor over real calibration objects: rows shown from the stored points,
// cells stored as confirmed, the count of valid points set on closing, and generated default points.
#include "CalibPointPresenter.h"
#include "IInstrument.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using workbench::calibration::CalibPointPresenter;
using workbench::calibration::ScatterArea;
using workbench::calibration::UnitRandom;

namespace pointeditortest {

// Each test fills the calibration of channel 2 through an EditorKit, opens a presenter on one peak
// and compares what it shows with what it stores. Rows count from 1 while stored points count from
// 0, so row 2 shows point 1. A typed cell may stay open after EditCell, so GetLUI has to run
// before stored values are read; it also sorts out the valid points and updates the counts.
// Default points take their random numbers and dialogs from passed-in functions, which makes the
// results repeatable.
constexpr std::int32_t kPeak = 4;

// Amount stands before area here, so {2, 3.25, 2000.125} is level 2, amount 3.25, area 2000.125.
// Swapped values would still compile.
struct Point {
  std::int16_t level;
  double amount, area;
};

// Declare the kit before the presenter: the presenter is given a channel reached through root, and
// reverse destruction order then ends the presenter first.
struct EditorKit {
  ComRef<IInstrument> root = createObject<IInstrument>();
  // Keeps the decimal point a dot while the kit lives; expected texts such as 3.250000 and typed
  // cells such as 1.5 depend on it.
  frametest::UserLocale locale{"C"};
  CChannelCalibration& channel() { return *root->DMethCalib()->Channel(2); }
  CPeakCalibrationRslt& points() { return *channel().Tbl(kPeak); }
  // The total is passed separately from the list so that a test can store a count that disagrees
  // with the points written, such as 95 with 80 points.
  void put(const std::vector<Point>& list, std::int16_t total) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      const auto p = static_cast<std::int32_t>(i);
      points().LevelNr(p, list[i].level);
      points().Amount(p, list[i].amount);
      points().Area(p, list[i].area);
    }
    points().TotalCalibPoints(total);
  }
};

TEST(CalibPointPresenter, CaptionAndRowsOfTheStoredPoints) {
  EditorKit kit;
  kit.put({{1, 2.5, 1000}, {2, 3.25, 2000.125}}, 2);
  CalibPointPresenter editor(kit.channel(), kPeak, "Methane");
  EXPECT_EQ(editor.Caption(), "Edit Calibration Data [Methane]");
  ASSERT_EQ(editor.Rows(), 3);  // two points and the empty bottom row
  EXPECT_EQ(editor.Text(2, CalibPointPresenter::Point), "2");
  EXPECT_EQ(editor.Text(2, CalibPointPresenter::Level), "2");
  EXPECT_EQ(editor.Text(2, CalibPointPresenter::Amount), "3.250000");
  EXPECT_EQ(editor.Text(2, CalibPointPresenter::Area), "2000.125000");
  EXPECT_EQ(editor.Text(3, CalibPointPresenter::Level), "");
  EXPECT_FALSE(CalibPointPresenter::CanOpen(0));
  EXPECT_TRUE(CalibPointPresenter::CanOpen(1));
}

TEST(CalibPointPresenter, MoreThan80PointsShow80AndCloseCountsTheValidOnes) {
  EditorKit kit;
  std::vector<Point> list;
  // Amounts run from 1 to 80 and areas from 100 to 179, so every point starts valid. Clearing one
  // area then leaves 80 - 1 = 79 for closing to count.
  for (int i = 0; i < 80; ++i) list.push_back({1, 1.0 + i, 100.0 + i});
  list[10].area = 0;
  kit.put(list, 95);
  CalibPointPresenter editor(kit.channel(), kPeak, "P");
  EXPECT_EQ(editor.Rows(), 80);  // no empty row at the limit
  editor.GetLUI();
  EXPECT_EQ(kit.points().TotalCalibPoints(), 79);
}

TEST(CalibPointPresenter, TypedRowOfAnEmptyPeakBecomesOnePoint) {
  EditorKit kit;
  CalibPointPresenter editor(kit.channel(), kPeak, "P");
  // With no stored points the only row is the empty bottom one, and typing into it creates the
  // point.
  ASSERT_EQ(editor.Rows(), 1);
  ASSERT_TRUE(editor.EditCell(1, CalibPointPresenter::Level, "2"));
  ASSERT_TRUE(editor.EditCell(1, CalibPointPresenter::Amount, "1.5"));
  ASSERT_TRUE(editor.EditCell(1, CalibPointPresenter::Area, "4000"));  // left open: closing stores it
  editor.GetLUI();
  EXPECT_EQ(kit.points().TotalCalibPoints(), 1);
  EXPECT_EQ(kit.points().LevelNr(0), 2);
  EXPECT_DOUBLE_EQ(kit.points().Amount(0), 1.5);
  EXPECT_DOUBLE_EQ(kit.points().Area(0), 4000);
  EXPECT_EQ(kit.channel().FoundTotalCalibPoints(), 1);
  EXPECT_EQ(editor.Rows(), 2);  // the typed row took its number and a new empty row follows
  EXPECT_EQ(editor.Text(1, CalibPointPresenter::Point), "1");
}

// An invalid point between valid ones: the valid ones move to the front, so none is lost.
TEST(CalibPointPresenter, ValidPointsMoveToTheFrontBeforeTheCount) {
  EditorKit kit;
  // The third point is invalid through its amount of 0 alone. Each area is ten times its level, so
  // the checks below can derive the area from the level and notice a level moved without its area.
  kit.put({{1, 1, 10}, {2, 2, 20}, {3, 0, 30}, {4, 4, 40}}, 4);
  CalibPointPresenter editor(kit.channel(), kPeak, "P");
  editor.GetLUI();
  ASSERT_EQ(kit.points().TotalCalibPoints(), 3);
  const std::vector<std::int16_t> levels{1, 2, 4};
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(kit.points().LevelNr(i), levels[static_cast<std::size_t>(i)]);
    EXPECT_DOUBLE_EQ(kit.points().Area(i), 10.0 * levels[static_cast<std::size_t>(i)]);
  }
  EXPECT_EQ(kit.points().LevelNr(3), 3);  // the invalid point kept behind them
}

TEST(CalibPointPresenter, CellConversionsOnClosing) {
  struct Case {
    const char* level;
    const char* amount;
    std::int16_t storedLevel;
    double storedAmount;
    std::int16_t total;
  };
  // Levels round halves to the even number: 2.5 gives 2 and 3.5 gives 4. Negative, too large or
  // unreadable levels are stored as 0, and so is a negative amount, while 7x keeps its leading 7.
  // A level or amount of 0 makes the point invalid, hence the total of 0.
  const std::vector<Case> cases{
      {"3", "1.25", 3, 1.25, 1},    {"2.5", "1", 2, 1, 1},   {"3.5", "1", 4, 1, 1},
      {"-1", "1", 0, 1, 0},         {"32767", "1", 0, 1, 0}, {"abc", "1", 0, 1, 0},
      {"1", "-2", 1, 0, 0},         {"1", "7x", 1, 7, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.level) + " / " + c.amount);
    EditorKit kit;
    CalibPointPresenter editor(kit.channel(), kPeak, "P");
    // The results of EditCell are left unchecked because only the values stored after closing
    // matter here.
    editor.EditCell(1, CalibPointPresenter::Level, c.level);
    editor.EditCell(1, CalibPointPresenter::Amount, c.amount);
    editor.EditCell(1, CalibPointPresenter::Area, "100");
    editor.GetLUI();
    EXPECT_EQ(kit.points().LevelNr(0), c.storedLevel);
    EXPECT_DOUBLE_EQ(kit.points().Amount(0), c.storedAmount);
    EXPECT_EQ(kit.points().TotalCalibPoints(), c.total);
  }
}

TEST(CalibPointPresenter, ChannelCountIsNeverLowered) {
  struct Case {
    std::int16_t found;
    std::int16_t want;
  };
  // Closing keeps the larger of the channel's count and the peak's valid points: two valid points
  // raise 0 and 1 to 2 but leave 40 alone. The temporary vector lives until the loop ends because
  // it is itself the loop's range.
  for (const Case& c : std::vector<Case>{{0, 2}, {1, 2}, {2, 2}, {40, 40}}) {
    SCOPED_TRACE(c.found);
    EditorKit kit;
    kit.put({{1, 1, 10}, {1, 2, 20}}, 2);
    // Set before the presenter closes, since put writes the count of the peak and not that of the
    // channel.
    kit.channel().FoundTotalCalibPoints(c.found);
    CalibPointPresenter editor(kit.channel(), kPeak, "P");
    editor.GetLUI();
    EXPECT_EQ(kit.channel().FoundTotalCalibPoints(), c.want);
  }
}

TEST(CalibPointPresenter, NoEditingDuringARun) {
  EditorKit kit;
  kit.put({{1, 1, 10}}, 1);
  CalibPointPresenter editor(kit.channel(), kPeak, "P");
  editor.SetRunning(true);
  EXPECT_FALSE(editor.EditCell(1, CalibPointPresenter::Level, "5"));
  editor.GetLUI();
  EXPECT_EQ(kit.points().LevelNr(0), 1);
  // Filling with defaults still works during a run.
  editor.FillWithDefaults(3, [] { return 0.0; });
  // The three defaults replace the one stored point; they are not added behind it, which would
  // give 4.
  EXPECT_EQ(kit.points().TotalCalibPoints(), 3);
  // Column 0 and rows outside the grid are not edited.
  editor.SetRunning(false);
  EXPECT_FALSE(editor.EditCell(1, CalibPointPresenter::Point, "9"));
  EXPECT_FALSE(editor.EditCell(0, CalibPointPresenter::Level, "9"));
  // The empty bottom row is included in Rows() and can be edited, so the first row outside the
  // grid is Rows() + 1.
  EXPECT_FALSE(editor.EditCell(editor.Rows() + 1, CalibPointPresenter::Level, "9"));
}

TEST(CalibPointPresenter, TwentyFiveDefaultPoints) {
  EditorKit kit;
  kit.channel().FoundTotalCalibPoints(5);
  CalibPointPresenter editor(kit.channel(), kPeak, "P");
  // A seeded sequence of r values, the extremes included.
  std::vector<double> rs;
  // Values stay below 1: for i = 2, 74 % 25 = 24 gives 0.96. The first two entries pin both ends
  // of the range.
  for (int i = 0; i < 25; ++i) rs.push_back(i == 0 ? 0.0 : i == 1 ? 0.999999 : (i * 37 % 25) / 25.0);
  std::size_t next = 0;
  // The counter is captured by reference, so afterwards it shows how many numbers were drawn.
  // Exactly one per point is required; a further draw would read past the 25 values.
  editor.FillWithDefaults(25, [&] { return rs[next++]; });
  EXPECT_EQ(next, 25u);
  ASSERT_EQ(kit.points().TotalCalibPoints(), 25);
  // Each level is 1.5 times the one before: 2.3344, 3.5016, 5.2524 for the amounts and 90000,
  // 135000, 202500 for the areas.
  const std::vector<double> amounts{2.3344, 3.5016, 5.2524};
  const std::vector<double> bases{90000, 135000, 202500};
  for (std::int32_t p = 0; p < 25; ++p) {
    SCOPED_TRACE(p);
    // Ten points share a level: points 0 to 9 are level 1, 10 to 19 level 2 and 20 to 24 level 3.
    const std::size_t l = static_cast<std::size_t>(p / 10);
    EXPECT_EQ(kit.points().LevelNr(p), static_cast<std::int16_t>(l + 1));
    EXPECT_EQ(kit.points().Amount(p), amounts[l]);  // exact: decimal steps, not accumulated doubles
    EXPECT_GE(kit.points().Area(p), 0.99 * bases[l]);
    EXPECT_LE(kit.points().Area(p), bases[l]);
    // The random number is the percentage taken off the base: point 1 with 0.999999 gets 90000 *
    // 99.000001 / 100 = 89100.0009.
    EXPECT_DOUBLE_EQ(kit.points().Area(p), bases[l] * (100 - rs[static_cast<std::size_t>(p)]) / 100);
  }
  EXPECT_EQ(kit.channel().FoundTotalCalibPoints(), 5);  // only closing updates it
  EXPECT_EQ(editor.Rows(), 26);
  EXPECT_EQ(editor.Text(25, CalibPointPresenter::Amount), "5.252400");

  editor.FillWithDefaults(80, [] { return 0.5; });
  EXPECT_EQ(kit.points().LevelNr(79), 8);
  // Point 79 is on level 8, seven steps of 1.5 above the first. As 1.5^7 is 2187 / 128, the amount
  // is 39.8854125, written as one division to keep the comparison exact.
  EXPECT_EQ(kit.points().Amount(79), 23344.0 * 2187 / (10000.0 * 128));
  EXPECT_EQ(editor.Rows(), 80);
}

TEST(CalibPointPresenter, DefaultPointCountAnswers) {
  frametest::UserLocale locale{"C"};
  struct Case {
    std::optional<std::string> answer;
    int count;  // 0: nothing to fill
    bool message;
  };
  // Cancel and an empty answer end quietly, while a number outside 1 to 80 or an unreadable text
  // brings a message. Rounding comes before the range check, so 0.4 becomes 0 and is refused.
  const std::vector<Case> cases{
      {std::nullopt, 0, false}, {std::string(""), 0, false}, {std::string("80"), 80, false},
      {std::string("1"), 1, false}, {std::string("2.5"), 2, false}, {std::string("3.5"), 4, false},
      {std::string("0"), 0, true},  {std::string("-5"), 0, true},   {std::string("81"), 0, true},
      {std::string("0.4"), 0, true}, {std::string("abc"), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer.value_or("<cancel>"));
    // Starting with a non-empty text shows that the call clears the message when it has nothing to
    // report.
    std::string message = "old";
    const std::optional<std::int32_t> n = CalibPointPresenter::DefaultPointCount(c.answer, &message);
    EXPECT_EQ(n.value_or(0), c.count);
    EXPECT_EQ(!message.empty(), c.message);
  }
}

TEST(CalibPointPresenter, FillConfirmationNamesPeakAndCount) {
  EditorKit kit;
  CalibPointPresenter editor(kit.channel(), kPeak, "Ethane");
  const std::string text = editor.FillConfirmation(25);
  EXPECT_NE(text.find("Ethane"), std::string::npos);
  EXPECT_NE(text.find("25"), std::string::npos);
}

TEST(ScatterArea, OnePercentBelowUpToTheValue) {
  EXPECT_DOUBLE_EQ(ScatterArea(90000, [] { return 0.0; }), 90000);
  EXPECT_DOUBLE_EQ(ScatterArea(90000, [] { return 0.5; }), 89550);
  const UnitRandom program = workbench::calibration::ProgramRandom();
  for (int i = 0; i < 1000; ++i) {
    const double a = ScatterArea(1000, program);
    // The lower bound is strict because a random number below 1 never takes off the full percent;
    // the upper bound is reached when the number is 0.
    ASSERT_GT(a, 990);
    ASSERT_LE(a, 1000);
  }
}

}  // namespace pointeditortest

namespace pointeditortest {

// Shift + right press: asked, confirmed, then filled; every other way changes nothing.
TEST(CalibPointPresenter, ShiftRightPressFillsOnlyAfterAConfirmedAnswer) {
  struct Case {
    const char* what;
    bool shift, ctrl, research;
    std::optional<std::string> answer;
    bool ok;
    bool filled;
    int messages;
  };
  // The first row is the one that fills; the others each change a key, the mode, the answer or the
  // confirmation. The same valid answer of 3 is kept where a key or the mode should stop the fill.
  const std::vector<Case> cases{
      {"confirmed", true, false, true, std::string("3"), true, true, 0},
      {"cancelled at confirmation", true, false, true, std::string("3"), false, false, 0},
      {"cancelled answer", true, false, true, std::nullopt, true, false, 0},
      {"empty answer", true, false, true, std::string(""), true, false, 0},
      {"81", true, false, true, std::string("81"), true, false, 1},
      {"-5", true, false, true, std::string("-5"), true, false, 1},
      {"not research", true, false, false, std::string("3"), true, false, 0},
      {"no shift", false, false, true, std::string("3"), true, false, 0},
      {"shift ctrl", true, true, true, std::string("3"), true, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EditorKit kit;
    kit.put({{1, 1, 10}}, 1);
    CalibPointPresenter editor(kit.channel(), kPeak, "CO2");
    std::vector<std::string> confirmations, messages;
    // The functions are given in the order answer, confirmation, message, random number. The
    // constant 0 leaves the first default area at exactly 90000, which tells a filled point from
    // the stored area of 10.
    CalibPointPresenter::FillPorts ports{[&] { return c.answer; },
                                         [&](const std::string& t) {
                                        confirmations.push_back(t);
                                        return c.ok;
                                      },
                                      [&](const std::string& m) { messages.push_back(m); }, [] { return 0.0; }};
    EXPECT_EQ(editor.RightPress(c.shift, c.ctrl, false, c.research, ports), c.filled);
    EXPECT_EQ(kit.points().TotalCalibPoints(), c.filled ? 3 : 1);
    EXPECT_DOUBLE_EQ(kit.points().Area(0), c.filled ? 90000 : 10);
    EXPECT_EQ(static_cast<int>(messages.size()), c.messages);
    // A refused press may end before any confirmation is asked, so the first text is read only if
    // there is one.
    if (!confirmations.empty()) {
      EXPECT_NE(confirmations[0].find("CO2"), std::string::npos);
    }
  }
}

}  // namespace pointeditortest
