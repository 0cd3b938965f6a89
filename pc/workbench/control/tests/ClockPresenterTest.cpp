// The clock window's boxes: uploads, the PC time taken at the download, the text conversion and
// the date check that refuses an impossible clock.
#include "ClockPresenter.h"
#include "FrameTestSupport.h"

#include <gtest/gtest.h>

using namespace workbench;
using namespace workbench::control;
using namespace frametest;

namespace {

// clock and messages are declared before view because members are built in that order and view is
// given both. Tests set clock.now to move the PC time under a view that already exists.
struct ClockFixture : ::testing::Test {
  FakeDateTimeClock clock;
  RecordingMessages messages;
  ClockPresenter view{clock, messages, "Kelda"};

  // All six texts in box order, which the expected values show as day, month, year, hour, minute,
  // second.
  std::array<std::string, kClockBoxes> boxes() const {
    std::array<std::string, kClockBoxes> b;
    for (int i = 0; i < kClockBoxes; ++i) b[i] = view.Box(static_cast<ClockBox>(i));
    return b;
  }
  void type(const std::array<std::string, kClockBoxes>& b) {
    for (int i = 0; i < kClockBoxes; ++i) view.Box(static_cast<ClockBox>(i), b[i]);
  }
};

using Boxes = std::array<std::string, kClockBoxes>;

TEST_F(ClockFixture, CaptionsNameTheInstrumentAndBoxesStartAtOne) {
  EXPECT_EQ(view.FrameCaption(), "Kelda Clock");
  EXPECT_EQ(view.CheckCaption(), "Use PC Time when setting Kelda clock");
  EXPECT_EQ(boxes(), (Boxes{"1", "1", "1", "1", "1", "1"}));
  EXPECT_TRUE(view.BoxesEnabled());
  ClockPresenter unnamed(clock, messages, "");
  // The name is put in front of a fixed " Clock", so an empty one leaves the leading space.
  EXPECT_EQ(unnamed.FrameCaption(), " Clock");
}

TEST_F(ClockFixture, UploadShowsPlainIntegersAlsoWhileTicked) {
  view.TakePCTime(true);
  // The fields start with the year but the boxes with the day. The upload replaces the PC time and
  // has no leading zeros: "5", not "05".
  view.SetLUI({2031, 1, 5, 14, 2, 9});
  EXPECT_EQ(boxes(), (Boxes{"5", "1", "2031", "14", "2", "9"}));
}

TEST_F(ClockFixture, TickingTakesThePcTimeWithLeadingZerosAndGreysTheBoxes) {
  clock.now = {2024, 3, 7, 9, 5, 3};
  view.TakePCTime(true);
  EXPECT_EQ(boxes(), (Boxes{"07", "03", "2024", "09", "05", "03"}));
  EXPECT_FALSE(view.BoxesEnabled());
  clock.now = {2024, 3, 7, 10, 6, 4};
  // Unticking reads the PC time once more: the boxes move from 09:05:03 to 10:06:04 before they
  // are free for editing.
  view.TakePCTime(false);
  EXPECT_EQ(boxes(), (Boxes{"07", "03", "2024", "10", "06", "04"}));
  EXPECT_TRUE(view.BoxesEnabled());
}

TEST_F(ClockFixture, DownloadWhileTickedSendsTheTimeOfTheDownload) {
  clock.now = {2024, 3, 7, 9, 5, 3};
  view.TakePCTime(true);
  // One hour passes after the tick, so hour 10 below can only come from a new reading at the
  // download.
  clock.now = {2024, 3, 7, 10, 5, 3};
  ClockFields f;
  ASSERT_EQ(view.GetLUI(f), 0);
  EXPECT_EQ(f.hour, 10);
  EXPECT_EQ(f.year, 2024);
  EXPECT_EQ(f.day, 7);
}

// A clock whose every reading is one second later: a fill that read it per box would mix the
// day before midnight with the time after it.
struct SteppingClock : DateTimeClock {
  // Mutable because Now is const and still has to count its calls.
  mutable int reads = 0;
  LocalDateTime Now() const override {
    return ++reads == 1 ? LocalDateTime{2024, 12, 31, 23, 59, 59} : LocalDateTime{2025, 1, 1, 0, 0, 0};
  }
};

TEST(ClockPresenter, PcTimeIsReadOnceForAllSixBoxes) {
  SteppingClock clock;
  RecordingMessages messages;
  ClockPresenter view(clock, messages, "Kelda");
  view.TakePCTime(true);
  EXPECT_EQ(clock.reads, 1);
  // Year 2024 and second 59 belong together only in the first reading; a later one would give 2025
  // and 0.
  EXPECT_EQ(view.Box(kYear), "2024");
  EXPECT_EQ(view.Box(kSecond), "59");
}

// "12.6" is rounded to 13, not cut to 12; a negative number and a text without digits both become
// 0; "99" stays 99 with no century added.
TEST_F(ClockFixture, BoxTextsConvertToPositiveIntegers) {
  struct Case {
    std::string year;
    std::int16_t expected;
  } cases[] = {{"12.6", 13}, {"99", 99}, {"-1", 0}, {"abc", 0}, {"2024", 2024}};
  for (const Case& c : cases) {
    // Day and month 1 exist in every year, so the date check passes and only the conversion is
    // tested.
    type({"1", "1", c.year, "0", "0", "0"});
    ClockFields f;
    ASSERT_EQ(view.GetLUI(f), 0) << c.year;
    EXPECT_EQ(f.year, c.expected) << c.year;
  }
}

// Each refused row has one field out of range, so the message must name that one. The 29 February
// rows cover the leap year rule: 2024 divides by 4, 2000 by 400, but 2100 by 100 and not by 400,
// and 2023 by none.
TEST_F(ClockFixture, ImpossibleDateOrTimeIsRefusedNamingTheField) {
  struct Case {
    Boxes boxes;
    std::int32_t result;
    const char* field;
  } cases[] = {
      {{"31", "12", "2030", "23", "59", "59"}, 0, nullptr},
      {{"1", "13", "2030", "0", "0", "0"}, 1, "Month"},
      {{"1", "0", "2030", "0", "0", "0"}, 1, "Month"},
      {{"31", "2", "2030", "0", "0", "0"}, 1, "Day"},
      {{"29", "2", "2023", "0", "0", "0"}, 1, "Day"},
      {{"29", "2", "2024", "0", "0", "0"}, 0, nullptr},
      {{"29", "2", "2000", "0", "0", "0"}, 0, nullptr},
      {{"29", "2", "2100", "0", "0", "0"}, 1, "Day"},
      {{"31", "4", "2030", "0", "0", "0"}, 1, "Day"},
      {{"0", "4", "2030", "0", "0", "0"}, 1, "Day"},
      {{"1", "1", "2030", "24", "0", "0"}, 1, "Hour"},
      {{"1", "1", "2030", "0", "60", "0"}, 1, "Minutes"},
      {{"1", "1", "2030", "0", "0", "60"}, 1, "Seconds"},
  };
  for (const Case& c : cases) {
    // Cleared per row, so that the count of one message below belongs to this row alone.
    messages.shown.clear();
    type(c.boxes);
    // No row uses month 7, so a 7 found after a refusal proves that nothing was written.
    ClockFields f{7, 7, 7, 7, 7, 7};
    EXPECT_EQ(view.GetLUI(f), c.result) << c.boxes[0] << "." << c.boxes[1] << "." << c.boxes[2];
    if (c.field) {
      ASSERT_EQ(messages.shown.size(), 1u);
      EXPECT_NE(messages.shown[0].text.find(c.field), std::string::npos) << messages.shown[0].text;
      EXPECT_EQ(f.month, 7) << "a refused download leaves the fields alone";
    } else {
      EXPECT_TRUE(messages.shown.empty());
    }
  }
}

}  // namespace
