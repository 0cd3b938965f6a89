// The start dialog's logic: its lists, the controls that hang on the lists, its property writers and
// what a click on a start picture takes from the controls.
#include "FrameTestSupport.h"
#include "StartDialogKit.h"
#include "IInstrument.h"
#include "StartPresenter.h"

#include <gtest/gtest.h>

namespace {

using workbench::control::StartPresenter;
using Texts = std::vector<std::string>;

// Holds the calibration level count outside the dialog's logic, which reaches it only through the
// two functions Dialog hands over. A test can therefore see what the logic wrote back.
struct Method {
  std::int16_t levels = 1;
};

using controltest::StartFacts;

// Owns everything the presenter needs for one test. The functions made by get() and set() capture
// this, so a Dialog must stay where it was built: in a copy, the presenter would still read and
// write the level count of the original.
struct Dialog {
  explicit Dialog(workbench::control::StartDialogFacts f, std::int16_t levels = 1)
      : method{levels}, dialog(std::move(f), get(), set(), clock) {}
  std::function<std::int16_t()> get() {
    return [this] { return method.levels; };
  }
  std::function<void(std::int16_t)> set() {
    return [this](std::int16_t n) { method.levels = n; };
  }
  // Members are built in the order of declaration, and dialog has to come last: its constructor
  // already reads the level count, may write it back, and is given the clock.
  Method method;
  frametest::FakeDateTimeClock clock;
  StartPresenter dialog;
};

// Reads the names from a real InstrumentLink root and expects the same texts that StartFacts
// writes out by hand. If InstrumentLink renames a type, this test fails and shows that the kit has
// to follow.
TEST(StartPresenter, TheRunAndCalculationTypesComeFromInstrumentLink) {
  const auto root = createObject<IInstrument>();
  const auto f = workbench::control::StartDialogFactsOf(*root);
  EXPECT_EQ((Texts{"Analysis", "Calibration", "Blank", "Verification"}), f.runTypes);
  EXPECT_EQ((Texts{"Ignore", "Replace", "Append"}), f.rfCalcTypes);
}

TEST(StartPresenter, FillsItsListsFromTheMethodTheFirmwareAndTheChangeList) {
  struct Case {
    const char* what;
    std::int16_t levels;
    bool multiLevel;
    std::int32_t changeList;
    std::int32_t autoSampler;
    std::int16_t levelsAfter;
    Texts calLevels;
    Texts curveActions;
    Texts streams;
  };
  // A method with 0 levels is given 1, and that 1 is written back. Three levels on multi-level
  // firmware get a fourth entry for the field calibration; two levels on older firmware get no
  // extra one. "Clear Rw values" is listed with two or three levels but not with one, and "Remove
  // Single Point List" only in the row whose change list has entries.
  const Case cases[] = {
      {"no levels", 0, true, 0, 1, 1, {"1"},
       {"No additional action", "Clear calib. level 1 all peaks", "Clear entire calibration"}, {"1", "2", "3"}},
      {"three levels, multi-level firmware, marked points", 3, true, 2, 1, 3, {"1", "2", "3", "8 (Rw, field calib)"},
       {"No additional action", "Remove Single Point List", "Clear calib. level 1 all peaks",
        "Clear calib. level 2 all peaks", "Clear calib. level 3 all peaks", "Clear Rw values",
        "Clear entire calibration"},
       {"1", "2", "3"}},
      {"two levels, older firmware, no selector", 2, false, 0, 0, 2, {"1", "2"},
       {"No additional action", "Clear calib. level 1 all peaks", "Clear calib. level 2 all peaks", "Clear Rw values",
        "Clear entire calibration"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog d(StartFacts(c.autoSampler, 3, c.multiLevel, c.changeList), c.levels);
    const StartPresenter& s = d.dialog;
    // Checked straight after construction, so the corrected level count must have been written by
    // the constructor and not by a later click.
    EXPECT_EQ(c.levelsAfter, d.method.levels);
    EXPECT_EQ(c.calLevels, s.calLevel.entries);
    EXPECT_EQ(c.curveActions, s.curveAction.entries);
    EXPECT_EQ(c.streams, s.stream.entries);
    // An entry's position equals its line number: 101 entries take positions 0 to 100, "100" is at
    // position 100, and the selection starts on "1".
    EXPECT_EQ(101, s.lineNumber.count());
    EXPECT_EQ("1", s.lineNumber.text());
    EXPECT_EQ("100", s.lineNumber.entries.back());
    EXPECT_EQ("Analysis", s.runType.text());
    EXPECT_EQ("Ignore", s.rfCalcType.text());
    EXPECT_EQ(0, s.calLevel.selected);
    EXPECT_EQ(0, s.curveAction.selected);
    // A list without entries has no selection, which is -1. Without a selector the stream list is
    // empty, so position 0 would point at nothing.
    EXPECT_EQ(c.autoSampler > 0 ? 0 : -1, s.stream.selected);
    EXPECT_EQ(-1, s.RunSelection());
    EXPECT_FALSE(s.OK());
  }
}

TEST(StartPresenter, LoadHidesWhatTheConfigurationAndFirmwareLack) {
  struct Case {
    const char* what;
    std::int32_t autoSampler;
    bool external;
    bool multiLevel;
    bool streamShown;
    std::int32_t height, frame;
  };
  // The stream list needs a selector and no external stream control. Only the hidden curve row
  // makes the dialog lower: the second row hides the stream list and keeps 9360 twips, while the
  // third, without the curve row, drops to 8200.
  const Case cases[] = {
      {"usable selector, multi-level", 1, false, true, true, 9360, 8655},
      {"external stream control", 1, true, true, false, 9360, 8655},
      {"no selector, older firmware", 0, false, false, false, 8200, 7650},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog d(StartFacts(c.autoSampler, 4, c.multiLevel, 0, c.external), 3);
    EXPECT_EQ(c.streamShown, d.dialog.streamVisible);
    EXPECT_EQ(c.streamShown, d.dialog.blockChoicesEnabled);
    EXPECT_EQ(c.multiLevel, d.dialog.curveRowVisible);
    EXPECT_EQ(c.height, d.dialog.heightTwips);
    EXPECT_EQ(c.frame, d.dialog.frameHeightTwips);
  }
}

TEST(StartPresenter, AClickTakesTheControlsAsTheyStand) {
  struct Case {
    const char* what;
    std::string prefix, runs;
    std::int32_t autoSampler;
    std::string expectedPrefix;
    std::int32_t expectedRuns;
    std::int16_t expectedStream;
  };
  // Digits at the start of the runs text count and the rest is ignored, so "25abc" gives 25, "abc"
  // gives 0, and a negative number also ends as 0. The stream number is the selected position plus
  // one: position 0 gives 1, and the -1 of an empty list gives 0.
  const Case cases[] = {
      {"emptied prefix, number then letters", "", "25abc", 1, "", 25, 1},
      {"no number, no selector", "Line 4", "abc", 0, "Line 4", 0, 0},
      {"negative number", "A", "-3", 1, "A", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Dialog d(StartFacts(c.autoSampler), 3);
    StartPresenter& s = d.dialog;
    s.prefixText = c.prefix;
    s.runsToKeepText = c.runs;
    // A click keeps an emptied export name empty. Writing an empty name through ExportFileName is
    // different: that puts "Export.txt" in its place.
    s.exportText = "";
    s.clickStart(workbench::control::kSingleRun);
    EXPECT_TRUE(s.OK());
    EXPECT_TRUE(s.hidden());
    EXPECT_EQ(4, s.RunSelection());
    EXPECT_EQ(c.expectedPrefix, s.ChromFileNamePrefix());
    EXPECT_EQ("", s.ExportFileName());
    EXPECT_EQ(c.expectedRuns, s.RunsToKeep());
    EXPECT_EQ(c.expectedStream, s.StreamNr());
  }
}

// The file number counts from 1 up to the runs to keep and then again from 1: 0 and 1 keep one file,
// which each run overwrites; the note beside the box says so as the user types.
TEST(StartPresenter, TheRunsToKeepNoteSaysHowManyFilesStay) {
  const struct {
    const char* typed;
    const char* note;
  } cases[] = {{"0", "One file: each run overwrites it"},
               {"", "One file: each run overwrites it"},
               {"1", "One file: each run overwrites it"},
               {"2", "Files 1 to 2, then 1 again"},
               {"100", "Files 1 to 100, then 1 again"},
               {"25abc", "Files 1 to 25, then 1 again"}};
  for (const auto& c : cases) {
    Dialog d(StartFacts(false));
    // The note is worked out from the text as it stands, by the same reading as at the click:
    // "25abc" counts as 25 and an empty text as 0.
    d.dialog.runsToKeepText = c.typed;
    EXPECT_EQ(c.note, d.dialog.runsToKeepNote()) << c.typed;
  }
}

TEST(StartPresenter, TheFieldCalibrationLevelReadsAsEightAtPositionFour) {
  Dialog d(StartFacts(), 3);
  StartPresenter& s = d.dialog;
  s.selectRunType(1);
  // Three levels on multi-level firmware put the field calibration at position 3. The caption
  // counts positions from 1 and says 4, while CalLevel() gives the value 8 from the entry's text.
  s.selectCalLevel(3);
  s.selectRFCalcType(1);  // the clear box is disabled but still read
  s.setClearRF(true);
  s.selectLine(7);
  s.selectStream(2);
  // Without change list entries, position 0 is "No additional action" and positions 1 to 3 clear
  // levels 1 to 3. With entries, "Remove Single Point List" would come in at position 1 and move
  // the rest down.
  s.selectCurveAction(3);
  EXPECT_EQ("Clear Calibration Data Level 4", s.clearRFCaption);
  EXPECT_FALSE(s.clearRFEnabled);
  s.clickStart(workbench::control::kRecalcCurve);
  EXPECT_EQ(8, s.CalLevel());
  EXPECT_EQ(1, s.SampleType());
  EXPECT_EQ(1, s.RFCalcMode());
  EXPECT_TRUE(s.ClearRF());
  EXPECT_EQ(7, s.RequestSeqLine());
  EXPECT_EQ(3, s.StreamNr());
  EXPECT_EQ("Clear calib. level 3 all peaks", s.CurveAction());
}

TEST(StartPresenter, TheWritersSelectOnlyWhatTheListsHold) {
  Dialog d(StartFacts(1, 4), 3);
  StartPresenter& s = d.dialog;
  struct Case {
    const char* what;
    std::function<void()> write;
    std::function<int()> selected;
    int expected;
  };
  // The rows share one dialog and must run in this order, because a refused write shows as the
  // value left by an earlier row. Stream 2 selects position 1, and the later 5 and -1 leave it
  // there. CalLevel differs from the others: a level past the list selects the first entry and
  // does not keep the old one.
  const Case cases[] = {
      {"stream 4 of 4", [&] { s.StreamNr(4); }, [&] { return s.stream.selected; }, 3},
      {"stream 0 is the first", [&] { s.StreamNr(0); }, [&] { return s.stream.selected; }, 0},
      {"stream past the list", [&] { s.StreamNr(2), s.StreamNr(5); }, [&] { return s.stream.selected; }, 1},
      {"negative stream", [&] { s.StreamNr(-1); }, [&] { return s.stream.selected; }, 1},
      {"line 100", [&] { s.RequestSeqLine(100); }, [&] { return s.lineNumber.selected; }, 100},
      {"line past the list", [&] { s.RequestSeqLine(101); }, [&] { return s.lineNumber.selected; }, 100},
      {"negative line", [&] { s.RequestSeqLine(-1); }, [&] { return s.lineNumber.selected; }, 100},
      {"run type verification", [&] { s.SampleType(3); }, [&] { return s.runType.selected; }, 3},
      {"negative run type", [&] { s.SampleType(-2); }, [&] { return s.runType.selected; }, 3},
      {"run type past the list", [&] { s.SampleType(4); }, [&] { return s.runType.selected; }, 3},
      {"append", [&] { s.RFCalcMode(2); }, [&] { return s.rfCalcType.selected; }, 2},
      {"negative calculation type", [&] { s.RFCalcMode(-1); }, [&] { return s.rfCalcType.selected; }, 2},
      {"level 3", [&] { s.CalLevel(3); }, [&] { return s.calLevel.selected; }, 2},
      {"level past the list is the first", [&] { s.CalLevel(9); }, [&] { return s.calLevel.selected; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.write();
    EXPECT_EQ(c.expected, c.selected());
  }
  // The length 4 is given so that the string keeps its embedded null; without it the text would
  // end after two blanks. Blanks and nulls alone count as no prefix, and the default "Run_" is
  // set.
  s.ChromFileNamePrefix(std::string("  \0 ", 4));
  s.ExportFileName("");
  EXPECT_EQ("Run_", s.prefixText);
  EXPECT_EQ("Export.txt", s.ExportFileName());
}

TEST(StartPresenter, TheRunTypeAndCalculationTypeDecideTheCalibrationControls) {
  Dialog d(StartFacts(), 2);
  StartPresenter& s = d.dialog;
  struct Case {
    int runType;
    bool frame, type;
  };
  // The calculation type is judged apart from the frame around it: for run types 0 and 2 its flag
  // stays true although the frame is hidden. Only verification, type 3, turns it off while the
  // frame shows.
  for (const Case& c : {Case{0, false, true}, Case{1, true, true}, Case{2, false, true}, Case{3, true, false}}) {
    s.selectRunType(c.runType);
    EXPECT_EQ(c.frame, s.calibFrameVisible) << c.runType;
    EXPECT_EQ(c.type, s.calTypeVisible) << c.runType;
  }
  for (int rf = 0; rf < 3; ++rf) {
    s.selectRFCalcType(rf);
    EXPECT_EQ(rf == 2, s.clearRFEnabled) << rf;
  }
}

TEST(StartPresenter, SetDateTimeNamesTheFilesByThePresentTime) {
  Dialog d(StartFacts());
  StartPresenter& s = d.dialog;
  // Month, day, hour and minute are padded to two digits, and the 41 seconds are left out. Two
  // settings within the same minute therefore give the same names.
  d.clock.now = {2024, 3, 3, 9, 5, 41};
  s.setDateTime(true);
  EXPECT_EQ("20240303_0905_", s.prefixText);
  EXPECT_EQ("20240303_0905.txt", s.exportText);
  EXPECT_FALSE(s.prefixEnabled);
  EXPECT_TRUE(s.UseRealTime());
  // Switching the option off also renames both files by the present time, as the moved clock
  // shows; it does not bring back the earlier names. Only the prefix box is enabled again.
  d.clock.now = {2024, 12, 31, 23, 59, 0};
  s.setDateTime(false);
  EXPECT_EQ("20241231_2359_", s.prefixText);
  EXPECT_EQ("20241231_2359.txt", s.ExportFileName());
  EXPECT_TRUE(s.prefixEnabled);
  EXPECT_FALSE(s.UseRealTime());
}

}  // namespace
