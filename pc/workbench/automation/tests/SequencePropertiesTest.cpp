// The sequence window's properties pages: what a write-back stores from each box, the home
// position's rules, the block triggers' ranges, the stream selector's two forms and GOST mode's
// fixed daily calibration; and a sequence edited, saved to its file and opened again.
#include "IAutomation.h"
#include "IInstrument.h"
#include "LinkSequenceServices.h"
#include "SequenceTestKit.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace seqtest;

namespace {

// Drives the sequence window's properties pages through the editor's form, without a display. The
// tests on this fixture put known values into the real property objects, let load() or SetLUI
// carry them into the form, change boxes as a user would, and call GetLUI to carry them back. They
// then compare the properties, and in places the box text. The last test builds its own instrument
// and editor instead, because it also sends the edited model through a sequence file.
class SequencePages : public ::testing::Test, protected SequenceFixture {
 protected:
  void SetUp() override {
    emptyTables();
    // These seeds differ from the values the tests type, so a refused entry shows up as its seed
    // still being there: 4 for the home position, 7 for the hour, 8 for the minute.
    mainProp().StreamHomePos(4);
    mainProp().Repeats(3);
    verfProp().CalFixedHour(7);
    verfProp().CalFixedMinute(8);
    verfProp().CalOnceEveryDays(9);
    verfProp().OnRunsPerformed(11);
  }
  CAutomationMainProp& mainProp() { return *tables.main->Prop(); }
  CAutomationVCProp& verfProp() { return *tables.verification->Prop(); }
  CAutomationVCProp& calProp() { return *tables.calibration->Prop(); }
  // Texts such as "2.5" are typed and expected with the decimal point of the C locale.
  frametest::UserLocale locale_{"C"};
};

}  // namespace

TEST_F(SequencePages, HomePositionRules) {
  struct Case {
    const char* typed;
    std::int16_t stored;
    const char* box;
  };
  // Zero and numbers above 8 are stored as 1, and the box is corrected to match. A negative number
  // is stored as 0 with its text left standing, "2.5" is cut to 2, and text without a number keeps
  // the old value.
  const Case cases[] = {{"0", 1, "1"},   {"3", 3, "3"},     {"8", 8, "8"},  {"9", 1, "9"},
                        {"-3", 0, "-3"}, {"abc", 4, "abc"}, {"", 4, ""},    {"2.5", 2, "2.5"}};
  SequenceEditor& w = load();
  EXPECT_EQ("4", w.Form().homePos);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Without this reset "abc" would be judged against the 0 that "-3" has just stored, and a kept
    // value could not be told from a leftover one.
    mainProp().StreamHomePos(4);
    w.Form().homePos = c.typed;
    w.GetLUI();
    EXPECT_EQ(c.stored, mainProp().StreamHomePos());
    EXPECT_EQ(c.box, w.Form().homePos);
  }
  // A home position of 0 loaded from the model becomes 1 at the next write-back.
  mainProp().StreamHomePos(0);
  // The box still holds "2.5" from the last case. It must be refilled from the model first, or the
  // write-back would store 2 and never meet the 0.
  w.SetLUI();
  w.GetLUI();
  EXPECT_EQ(1, mainProp().StreamHomePos());
}

TEST_F(SequencePages, BlockBoxesAreWrittenOnlyWithinTheirRanges) {
  struct Case {
    const char* name;
    std::function<void(BlockPageControls&)> type;
    std::function<std::int64_t(const CAutomationVCProp&)> field;
    std::int64_t stored;
  };
  auto hour = [](const CAutomationVCProp& p) -> std::int64_t { return p.CalFixedHour(); };
  auto minute = [](const CAutomationVCProp& p) -> std::int64_t { return p.CalFixedMinute(); };
  auto days = [](const CAutomationVCProp& p) -> std::int64_t { return p.CalOnceEveryDays(); };
  auto runs = [](const CAutomationVCProp& p) -> std::int64_t { return p.OnRunsPerformed(); };
  // The upper limits are inclusive: 24, 60 and 365 are stored, while 25, 61 and 366 leave the
  // seeds 7, 8 and 9. The lower limit is tried for the hour, where 0 is taken and -1 is not.
  const Case cases[] = {
      {"hour 24", [](BlockPageControls& b) { b.hour = "24"; }, hour, 24},
      {"hour 0", [](BlockPageControls& b) { b.hour = "0"; }, hour, 0},
      {"hour 25", [](BlockPageControls& b) { b.hour = "25"; }, hour, 7},
      {"hour -1", [](BlockPageControls& b) { b.hour = "-1"; }, hour, 7},
      {"hour text", [](BlockPageControls& b) { b.hour = "six"; }, hour, 7},
      {"minute 60", [](BlockPageControls& b) { b.minute = "60"; }, minute, 60},
      {"minute 61", [](BlockPageControls& b) { b.minute = "61"; }, minute, 8},
      {"days 365", [](BlockPageControls& b) { b.days = "365"; }, days, 365},
      {"days 366", [](BlockPageControls& b) { b.days = "366"; }, days, 9},
      {"runs 5", [](BlockPageControls& b) { b.runs = "5"; }, runs, 5},
      {"runs text", [](BlockPageControls& b) { b.runs = "x"; }, runs, 11},
  };
  SequenceEditor& w = load();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Refills the boxes from the restored model, so that text typed for one case is not written
    // again in the next.
    w.SetLUI();
    c.type(w.Form().verification);
    w.GetLUI();
    EXPECT_EQ(c.stored, c.field(verfProp()));
    // The model back as it was for the next case.
    verfProp().CalFixedHour(7);
    verfProp().CalFixedMinute(8);
    verfProp().CalOnceEveryDays(9);
    verfProp().OnRunsPerformed(11);
  }
}

TEST_F(SequencePages, TriggersCheckBoxesAndTheTriggerOptions) {
  verfProp().BlockCriteria(7);  // no option shows it
  calProp().BlockCriteria(1);
  calProp().OnTimeElapsed(2.5);
  calProp().OnFailure(true);
  SequenceEditor& w = load();
  // A criteria value without an option shows as no selection, -1. The write-back further down
  // turns that into 0, so the 7 does not survive it.
  EXPECT_EQ(-1, w.Form().verification.criteria);
  EXPECT_EQ(1, w.Form().calibration.criteria);
  EXPECT_EQ("2.5", w.Form().calibration.time);
  EXPECT_TRUE(w.Form().calibration.onFailure);
  EXPECT_FALSE(w.Form().runSettingsVisible);
  // Checked, the cycle time applies to the blocks: the property is its opposite.
  w.Form().ignoreCycleTime = true;
  w.Form().verification.onFailure = true;  // the verification page has no failure box
  w.GetLUI();
  EXPECT_EQ(0, verfProp().BlockCriteria());
  EXPECT_FALSE(mainProp().IgnoreCycleTimeCalVerf());
  EXPECT_FALSE(verfProp().OnFailure());
  w.Form().ignoreCycleTime = false;
  w.GetLUI();
  EXPECT_TRUE(mainProp().IgnoreCycleTimeCalVerf());
  // Firmware without the setting neither loads nor writes it.
  services.ignoreSupported = false;
  // Written, this would make the property false. It stays true, and the support flag was changed
  // after the load, so the write-back itself has to ask for it.
  w.Form().ignoreCycleTime = true;
  w.GetLUI();
  EXPECT_TRUE(mainProp().IgnoreCycleTimeCalVerf());
}

TEST_F(SequencePages, RunSettingsWithoutAnAddressableSelector) {
  services.addressable = false;
  mainProp().RunTypeNonAddressable(2);
  mainProp().CalLevelNonAddressable(3);
  mainProp().StreamAhead(true);
  calProp().BlockCriteria(2);
  SequenceEditor& w = load();
  EXPECT_EQ(2, w.Form().runType);
  EXPECT_EQ("3", w.Form().calLevel);
  EXPECT_TRUE(w.Form().runSettingsVisible);
  // The stored run type is the zero-based list position, one less than the number in the entry's
  // text.
  w.Form().runType = 0;  // "1. Analysis"
  w.Form().calLevel = "2";
  // In this mode the write-back passes over this box and the next two. The "0" would otherwise be
  // stored as 1, yet the home position stays 4.
  w.Form().homePos = "0";
  w.Form().streamAhead = false;
  w.Form().calibration.criteria = 0;
  w.GetLUI();
  EXPECT_EQ(0, mainProp().RunTypeNonAddressable());
  EXPECT_EQ(2, mainProp().CalLevelNonAddressable());
  EXPECT_EQ(4, mainProp().StreamHomePos());
  EXPECT_TRUE(mainProp().StreamAhead());
  EXPECT_EQ(2, calProp().BlockCriteria());
  // A run type outside the list leaves the selection; the next write-back stores it.
  mainProp().RunTypeNonAddressable(9);
  // A selection different from the 0 stored earlier, so the check can tell a selection left alone
  // from one reset.
  w.Form().runType = 1;
  w.SetLUI();
  EXPECT_EQ(1, w.Form().runType);
}

TEST_F(SequencePages, TextsThatAreNoNumberKeepTheRunSettings) {
  mainProp().TimeRunCycle(90);
  SequenceEditor& w = load();
  // An empty box counts as no number, not as zero, so the cycle time stays 90 just as the repeats
  // stay 3.
  w.Form().repeatings = "many";
  w.Form().timeBetweenRuns = "";
  w.GetLUI();
  EXPECT_EQ(3, mainProp().Repeats());
  EXPECT_EQ(90.0, mainProp().TimeRunCycle());
  w.Form().repeatings = "4";
  w.Form().timeBetweenRuns = "12.5";
  w.GetLUI();
  EXPECT_EQ(4, mainProp().Repeats());
  EXPECT_EQ(12.5, mainProp().TimeRunCycle());
}

TEST_F(SequencePages, GostModeStoresAFixedDailyCalibration) {
  // Every value here except the two check boxes differs from what GOST mode stores, so the later
  // checks can see each one replaced.
  calProp().BlockCriteria(2);
  calProp().OnRunsPerformed(5);
  calProp().OnTimeElapsed(24);
  calProp().CalOnceEveryDays(3);
  calProp().StartOnSeqStart(true);
  calProp().OnFailure(true);
  SequenceEditor& w = load();
  EXPECT_TRUE(w.Form().calibration.triggersEnabled);

  // On and off again without a write-back: the triggers as the block holds them.
  w.CalibrationChangedInGOST(true);
  EXPECT_EQ(3, w.Form().calibration.criteria);
  EXPECT_EQ("0", w.Form().calibration.runs);
  EXPECT_FALSE(w.Form().calibration.triggersEnabled);
  // The two check boxes show the block in GOST mode too.
  EXPECT_TRUE(w.Form().calibration.onSeqStart);
  EXPECT_TRUE(w.Form().calibration.onFailure);
  w.CalibrationChangedInGOST(false);
  EXPECT_EQ(2, w.Form().calibration.criteria);
  EXPECT_EQ("5", w.Form().calibration.runs);
  EXPECT_TRUE(w.Form().calibration.triggersEnabled);

  // On, then saved.
  w.CalibrationChangedInGOST(true);
  w.Form().calibration.hour = "5";
  w.Form().calibration.minute = "30";
  w.GetLUI();
  // The write-back replaces the block's own triggers: criteria 2 becomes 3, 5 runs and 24 hours
  // become 0, and every 3 days becomes every 1. The hour and minute still come from their boxes.
  EXPECT_EQ(3, calProp().BlockCriteria());
  EXPECT_EQ(0, calProp().OnRunsPerformed());
  EXPECT_EQ(0.0, calProp().OnTimeElapsed());
  EXPECT_EQ(1, calProp().CalOnceEveryDays());
  EXPECT_EQ(5, calProp().CalFixedHour());
  EXPECT_EQ(30, calProp().CalFixedMinute());
  EXPECT_TRUE(calProp().StartOnSeqStart());
  EXPECT_TRUE(calProp().OnFailure());
}

TEST_F(SequencePages, GostModeAtLoadShowsTheBlocksCheckBoxes) {
  // Must be set before load(), which decides the mode; no signal is raised in this test.
  services.methodGost = true;
  calProp().StartOnSeqStart(true);
  calProp().OnFailure(true);
  calProp().BlockCriteria(2);
  SequenceEditor& w = load();
  ASSERT_TRUE(w.GostMode());
  EXPECT_TRUE(w.Form().calibration.onSeqStart);
  EXPECT_TRUE(w.Form().calibration.onFailure);
  EXPECT_EQ(3, w.Form().calibration.criteria);
  // Nothing was edited, yet the block's criteria goes from 2 to 3, because the write-back stores
  // what GOST mode shows.
  w.GetLUI();
  EXPECT_TRUE(calProp().StartOnSeqStart());
  EXPECT_TRUE(calProp().OnFailure());
  EXPECT_EQ(3, calProp().BlockCriteria());
}

// The model of a sequence edited in the window, saved to its file and opened again equals the model
// it was saved from, line by line and property by property.
TEST(SequenceFile, AnEditedSequenceSavedAndOpenedAgainGivesAnEqualModel) {
  frametest::UserLocale locale("C");
  auto root = createObject<IInstrument>();
  root->IAutomation()->EmptySequence();
  FakeServices services;
  frametest::RecordingMessages messages;
  RecordingClipboard clipboard;
  SequenceEditor w(SequenceEditor::Ports{workbench::automation::SequenceTablesOf(*root), services, messages,
                                         clipboard, nullptr, nullptr});
  w.Load();
  // Typing into the empty last row makes it a line. The sample type chosen next matters, since a
  // line with run type 0 is dropped at the next fill.
  typeInto(w.GridA(), 1, 2, "2");
  chooseIn(w.GridA(), 1, 1, 2);
  typeInto(w.GridA(), 1, 3, "3");
  typeInto(w.GridA(), 1, 5, "1.5");
  chooseIn(w.GridA(), 1, 6, 2);
  typeInto(w.GridA(), 2, 2, "4");
  chooseIn(w.GridA(), 2, 1, 3);
  typeInto(w.GridV(), 1, 2, "2");
  typeInto(w.GridC(), 1, 2, "1");
  chooseIn(w.GridC(), 1, 3, 2);
  w.Form().autoStart = true;
  w.Form().verification.criteria = 3;
  w.Form().calibration.hour = "23";
  ASSERT_EQ(0, w.GetLUI());

  // Fetches the tables from the instrument at every call, so a later snapshot reads the model as
  // it stands after reopening.
  auto snapshot = [&root] { return Snapshot(workbench::automation::SequenceTablesOf(*root)); };
  const std::vector<double> saved = snapshot();
  // Shows that the edits reached the model; two equal snapshots of an unedited sequence would
  // prove nothing.
  EXPECT_EQ(2, root->DAutomMain()->Table(0)->RunType());
  EXPECT_EQ(1.5, root->DAutomMain()->Table(0)->FlushTime());
  EXPECT_EQ(2, root->DAutomMain()->Table(0)->Slot());
  EXPECT_EQ(2, root->DAutomCalib()->Table(0)->RFCalcType());

  // The process id in the name keeps test processes running side by side from sharing a file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("h-seq-" + std::to_string(::getpid()) + ".kseq");
  root->IAutomation()->SaveSequence(file.string());
  root->IAutomation()->EmptySequence();
  // Makes the model differ from the saved one for certain, so that equality after opening can come
  // from the file alone.
  root->DAutomMain()->Table(0)->Replicates(99);
  EXPECT_NE(saved, snapshot());
  std::string path = file.string(), error;
  ASSERT_EQ(0, root->IAutomation()->OpenSequence(path, error)) << error;
  std::filesystem::remove(file);
  EXPECT_EQ(saved, snapshot());
  // Shown again and written back unchanged.
  w.SetLUI();
  // The text comes from the reopened model, and the write-back after it must not alter a value by
  // rounding or mending.
  EXPECT_EQ("1.5", w.GridA().Text(1, 5));
  w.GetLUI();
  EXPECT_EQ(saved, snapshot());
  w.Unload();
}
