// The display simulation's timer on a fake clock: 500 ms from load, the chosen interval from the
// first step on, the tabs that start and stop it, and a step at once when the interval list is left.
#include "FrameTestSupport.h"
#include "LcdCatalogue.h"
#include "LcdPreview.h"

#include <gtest/gtest.h>

using namespace workbench::appsettings;

namespace {

class Preview : public ::testing::Test {
 protected:
  LcdCatalogue catalogue_{LcdFirmware{}};
  frametest::FakeTimerClock clock_;
  int seconds_ = 10;
  int steps_ = 0;
  std::vector<LcdRow> rows_ = {{true, 102, true, 1}, {true, 103, true, 1}, {true, 104, true, 1}};
  std::array<std::string, kLcdLines> shown_;
  LcdPreview preview_{catalogue_, false,
                      {[this] { return rows_; }, [this] { return seconds_; },
                       [this](const std::array<std::string, kLcdLines>& lines) {
                         ++steps_;
                         shown_ = lines;
                       }},
                      clock_.factory()};
};

}  // namespace

TEST_F(Preview, RunsFromLoadAtHalfASecondThenAtTheChosenInterval) {
  EXPECT_TRUE(preview_.Running());
  clock_.advanceTo(499);
  EXPECT_EQ(steps_, 0);
  clock_.advanceTo(500);
  EXPECT_EQ(steps_, 1);
  EXPECT_EQ(shown_[0], "102. Actual Instrument State+");
  EXPECT_EQ(preview_.IntervalMs(), 10000);
  clock_.advanceTo(10499);
  EXPECT_EQ(steps_, 1);
  clock_.advanceTo(10500);
  EXPECT_EQ(steps_, 2);
  EXPECT_EQ(shown_[0], "103. Actual Cabinet Temperature+") << "the state carries over";
}

TEST_F(Preview, TabsStopAndStartAndTheIntervalListStepsAtOnce) {
  clock_.advanceTo(500);
  preview_.Stop();  // "Display Parameters"
  clock_.advanceTo(60000);
  EXPECT_EQ(steps_, 1);
  preview_.IntervalLeft();
  EXPECT_EQ(steps_, 1) << "no step while stopped";
  preview_.MainShown();
  EXPECT_TRUE(preview_.Running());
  seconds_ = 15;  // 15 sec chosen, then the list is left
  preview_.IntervalLeft();
  EXPECT_EQ(steps_, 2);
  EXPECT_EQ(preview_.IntervalMs(), 15000);
  clock_.advanceTo(60000 + 14999);
  EXPECT_EQ(steps_, 2);
  clock_.advanceTo(60000 + 15000);
  EXPECT_EQ(steps_, 3);
}
