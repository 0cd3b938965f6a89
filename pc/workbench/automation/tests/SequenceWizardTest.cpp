// The sequence wizard dialog's rules over InstrumentLink's real objects, without a display: the
// lists at load, the controls that follow a choice, the sequence OK writes, Cancel, and the written
// sequence through the sequence file.
#include "Calibration.h"
#include "IAutomation.h"
#include "IInstrument.h"
#include "LinkSequenceServices.h"
#include "SequenceTestKit.h"
#include "SequenceWizard.h"
#include "UserLocale.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace seqtest;
using workbench::automation::SeqWizardPresenter;
using Strings = std::vector<std::string>;

namespace {

// A block line as the test expects it.
struct Line {
  // The order of the fields is the order in the tests' braces: {60, 1, 7, 2, 0} is 60 of flushing,
  // level 1, stream 7, 2 replicates and calculation type 0.
  double flush;
  std::int16_t level, stream;
  std::int32_t replicates;
  std::int16_t rfCalcType;
};

// A test sets up the instrument with configure(), calls load(), changes the returned controls and
// ends with Ok() or Cancel(). Dialog and tables belong to the same instrument, so the result is
// read straight from t_.
class SeqWizard : public ::testing::Test {
 protected:
  frametest::UserLocale locale_{"C"};
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  SequenceTables t_ = SequenceTablesOf(*root_);
  frametest::RecordingMessages messages_;
  SeqWizardPresenter dialog_{*root_, messages_};

  void SetUp() override { configure(2, 8, 3); }
  // Call it before load(): the dialog's lists are made from these settings in InitWizard().
  // External stream control stays off, as with it on the frame would not offer the dialog.
  void configure(std::int16_t autoSampler, std::int16_t streams, std::int16_t levels) {
    root_->DConfig()->AutoSamplerIndex(autoSampler);
    root_->DConfig()->ExternalStreamControl(false);
    root_->DConfig()->SamplerMaxStreams(streams);
    root_->DMethCalib()->TotalCalibLevels(levels);
  }
  // Loaded over a scribbled sequence, so that every field OK leaves alone shows.
  workbench::automation::SeqWizardControls& load() {
    // Returns a reference to the dialog's live controls, so a value assigned by the test is what
    // Ok() reads.
    Scribble(t_);
    dialog_.InitWizard();
    return dialog_.Controls();
  }
  // Collects a block's lines up to the first one with a level below 1, which ends the block, and
  // looks at 20 lines at most.
  static std::vector<Line> linesOf(const ComRef<CAutomationVC>& block) {
    std::vector<Line> out;
    for (std::int32_t i = 0; i < 20; ++i) {
      const auto r = block->Table(i);
      if (r->CalLevel() < 1) break;
      out.push_back({r->FlushTime(), r->CalLevel(), r->Stream(), r->Replicates(), r->RFCalcType()});
    }
    return out;
  }
  // Makes blocks comparable as one readable text, such as "60.0 L1 S7 x2 rf0; ". The time is cut
  // to four characters, so 0 reads "0.00" on both sides of a comparison.
  static std::string text(const std::vector<Line>& lines) {
    std::string out;
    for (const Line& l : lines)
      out += std::to_string(l.flush).substr(0, 4) + " L" + std::to_string(l.level) + " S" + std::to_string(l.stream) +
             " x" + std::to_string(l.replicates) + " rf" + std::to_string(l.rfCalcType) + "; ";
    return out;
  }
};

TEST_F(SeqWizard, ListsAtLoadFollowTheSelectorAndTheMethodAndChangeNothing) {
  struct Case {
    const char* name;
    std::int16_t streams, levels;
    int streamsIndex;
    Strings calLevels, verfLevels;
  };
  // The preselected stream count leaves the last stream out: 8 streams give index 6, which is "7".
  // A single stream leaves no choice, hence -1. "8 (Rw)" is offered for calibration alone, and
  // only from two levels on; without a valid level count the lists still offer "1".
  for (const Case& c : std::vector<Case>{
           {"8 streams, 3 levels", 8, 3, 6, {"1", "2", "3", "8 (Rw)"}, {"1", "2", "3"}},
           {"2 streams, 1 level", 2, 1, 0, {"1"}, {"1"}},
           {"1 stream: no choice", 1, 2, -1, {"1", "2", "8 (Rw)"}, {"1", "2"}},
           {"no levels", 8, 0, 6, {"1"}, {"1"}},
           {"negative levels", 8, -3, 6, {"1"}, {"1"}}}) {
    SCOPED_TRACE(c.name);
    configure(2, c.streams, c.levels);
    Scribble(t_);
    // Taken after the scribbling and before InitWizard(), so that anything the loading writes
    // would differ.
    const std::vector<double> before = Snapshot(t_);
    dialog_.InitWizard();
    const auto& k = dialog_.Controls();
    Strings streams;
    for (int i = 1; i <= c.streams; ++i) streams.push_back(std::to_string(i));
    EXPECT_EQ(streams, k.unknownStreams);
    EXPECT_EQ(c.streamsIndex, k.unknownStreamsIndex);
    EXPECT_EQ(c.calLevels, k.calLevels);
    EXPECT_EQ(c.verfLevels, k.verfLevels);
    EXPECT_EQ(0, k.calLevelsIndex);
    EXPECT_EQ(0, k.verfLevelsIndex);
    EXPECT_EQ((Strings{"New analysis stream after injection", "New analysis stream at begin of run"}), k.flushModes);
    EXPECT_EQ(0, k.flushModeIndex);
    EXPECT_EQ("0", k.extraFlushTime);
    EXPECT_TRUE(k.onLineCalib && k.calibFrameVisible && k.onLineVerf && k.verfFrameVisible);
    EXPECT_EQ("1", k.calLevelDuplicates);
    EXPECT_EQ("0", k.calFlushRuns);
    // Both blocks start at the selector's last stream, the one the preselected analysis streams
    // leave free.
    EXPECT_EQ(std::to_string(c.streams), k.startCalStream);
    EXPECT_EQ(std::to_string(c.streams), k.startVerfStream);
    EXPECT_EQ("60", k.calFlushTime);
    EXPECT_EQ("60", k.verfFlushTime);
    // Loading touches neither the sequence nor the method's level count.
    EXPECT_EQ(before, Snapshot(t_));
    // Even a level count of 0 or -3, for which the lists show "1", stays as it was until OK.
    EXPECT_EQ(c.levels, root_->DMethCalib()->TotalCalibLevels());
  }
}

TEST_F(SeqWizard, ControlsFollowTheFlushingModeAndTheBlockChecks) {
  auto& k = load();
  dialog_.FlushModeChosen(1);
  // Choosing a mode overwrites the extra time: 60 for the flush at the begin of the run, 0 for the
  // other.
  EXPECT_EQ("60", k.extraFlushTime);
  dialog_.FlushModeChosen(0);
  EXPECT_EQ("0", k.extraFlushTime);
  dialog_.OnLineCalibClicked(false);
  EXPECT_FALSE(k.onLineCalib || k.calibFrameVisible);
  EXPECT_TRUE(k.verfFrameVisible);
  dialog_.OnLineVerfClicked(false);
  EXPECT_FALSE(k.onLineVerf || k.verfFrameVisible);
  // The two blocks are independent: bringing the calibration back leaves the verification hidden.
  dialog_.OnLineCalibClicked(true);
  EXPECT_TRUE(k.onLineCalib && k.calibFrameVisible);
  EXPECT_FALSE(k.verfFrameVisible);
}

TEST_F(SeqWizard, OkWithNothingChangedBuildsTheDefaultWizardSequence) {
  struct Case {
    std::int16_t autoSampler;
    std::int16_t homePosition;
  };
  // The selector's index decides the home position that OK writes: 2 gives 1, and 1 gives 0.
  for (const Case& c : {Case{2, 1}, Case{1, 0}}) {
    SCOPED_TRACE(c.autoSampler);
    configure(c.autoSampler, 8, 3);
    // The fixture lives through both cases, so the first case's message has to go before the count
    // of one is checked.
    messages_.shown.clear();
    load();
    dialog_.Ok();
    EXPECT_TRUE(dialog_.bOK);
    ASSERT_EQ(1u, messages_.shown.size());
    EXPECT_EQ("Complete the new sequence by defining detailed settings in the 'Sequence' window.",
              messages_.shown[0].text);
    EXPECT_EQ(workbench::MsgIcon::Exclamation, messages_.shown[0].icon);
    EXPECT_EQ(workbench::MsgButtons::OK, messages_.shown[0].buttons);
    EXPECT_EQ("Sequence Wizard", messages_.shown[0].title);

    // Seven lines for 8 streams, from the preselected index 6; line i analyses stream i + 1.
    for (std::int32_t i = 0; i < 7; ++i) {
      const auto r = t_.main->Table(i);
      EXPECT_EQ(1, r->RunType()) << i;
      EXPECT_EQ(0, r->CalLevel()) << i;
      EXPECT_EQ(1, r->Replicates()) << i;
      EXPECT_EQ(0.0, r->FlushTime()) << i;
      EXPECT_EQ(i + 1, r->Stream()) << i;
      EXPECT_EQ(4, r->Slot()) << i;  // neither the emptying nor the builder writes a slot
    }
    // Emptied and left alone by the builder.
    EXPECT_EQ(-1, t_.main->Table(7)->CalLevel());
    // The first line behind the seven. Level -1 and run type 3 mark a line without a run.
    EXPECT_EQ(3, t_.main->Table(7)->RunType());

    const auto p = t_.main->Prop();
    EXPECT_TRUE(p->StreamAhead());
    EXPECT_TRUE(p->AutoStart());
    EXPECT_TRUE(p->EndLessSeq());
    EXPECT_EQ(1, p->Repeats());
    EXPECT_EQ(c.homePosition, p->StreamHomePos());
    for (const auto& block : {t_.calibration, t_.verification}) {
      EXPECT_EQ(2, block->Prop()->BlockCriteria());
      EXPECT_EQ(100, block->Prop()->OnRunsPerformed());
    }
    EXPECT_EQ(text({{0.0, 1, 8, 1, 1}}), text(linesOf(t_.calibration)));
    // A verification line's calculation type is what the emptied sequence held.
    EXPECT_EQ(text({{60.0, 1, 8, 1, 2}}), text(linesOf(t_.verification)));
  }
}

TEST_F(SeqWizard, CalibrationBlockLines) {
  struct Case {
    const char* name;
    std::int16_t streams;
    int levelsIndex;
    const char *duplicates, *flushRuns, *start, *flushTime;
    std::vector<Line> lines;
  };
  // In the first case index 1 means two levels. From stream 7 each level takes the next stream and
  // gets two lines: a flushing line with 60, 2 replicates and type 0, then the measured line with
  // 3 replicates. The measured line's type is 1 for one replicate and 2 for more. A block that
  // would pass the last stream is moved back: three levels from 8 start at 8 - 3 + 1 = 6.
  for (const Case& c : std::vector<Case>{
           {"2 levels from 7 of 8, flush runs 2, duplicates 3",
            8, 1, "3", "2", "7", "60",
            {{60, 1, 7, 2, 0}, {0, 1, 7, 3, 2}, {60, 2, 8, 2, 0}, {0, 2, 8, 3, 2}}},
           {"0 duplicates give one, replaced", 8, 0, "0", "0", "8", "60", {{0, 1, 8, 1, 1}}},
           {"empty duplicates give one", 8, 0, "", "0", "8", "60", {{0, 1, 8, 1, 1}}},
           {"a block past the last stream moves back", 8, 2, "1", "0", "8", "60",
            {{0, 1, 6, 1, 1}, {0, 2, 7, 1, 1}, {0, 3, 8, 1, 1}}},
           {"a stream outside 0-255 reads 0", 8, 1, "2", "0", "300", "60", {{0, 1, 7, 2, 2}, {0, 2, 8, 2, 2}}},
           {"a stream that is no number", 8, 0, "1", "0", "abc", "60", {{0, 1, 8, 1, 1}}},
           {"a stream that fits is kept", 8, 1, "1", "0", "2", "60", {{0, 1, 2, 1, 1}, {0, 2, 3, 1, 1}}},
           {"a negative flushing time reads 0", 8, 0, "1", "1", "8", "-5", {{0, 1, 8, 1, 0}, {0, 1, 8, 1, 1}}},
           {"8 (Rw) on 3 streams stays on the selector", 3, 3, "1", "0", "3", "60",
            {{0, 1, 1, 1, 1}, {0, 2, 2, 1, 1}, {0, 3, 3, 1, 1}, {0, 4, 3, 1, 1},
             {0, 5, 3, 1, 1}, {0, 6, 3, 1, 1}, {0, 7, 3, 1, 1}, {0, 8, 3, 1, 1}}}}) {
    SCOPED_TRACE(c.name);
    // Three method levels give the list four entries, so index 3 is "8 (Rw)". Its eight levels
    // don't fit on 3 streams: the block starts at 1 and stays on stream 3 from level 3 on.
    configure(2, c.streams, 3);
    auto& k = load();
    k.calLevelsIndex = c.levelsIndex;
    k.calLevelDuplicates = c.duplicates;
    k.calFlushRuns = c.flushRuns;
    k.startCalStream = c.start;
    k.calFlushTime = c.flushTime;
    dialog_.Ok();
    // Comparing the whole text also catches a line too many or a wrong order.
    EXPECT_EQ(text(c.lines), text(linesOf(t_.calibration)));
    EXPECT_EQ(2, t_.calibration->Prop()->BlockCriteria());
  }
}

TEST_F(SeqWizard, VerificationBlockLines) {
  struct Case {
    const char* name;
    bool checked;
    int levelsIndex;
    const char *start, *flushTime;
    std::int16_t criteria;
    std::vector<Line> lines;
  };
  // Three levels from stream 7 would need stream 9 on a selector of 8, so the block moves back to
  // 6, 7 and 8. Unchecked, none of the chosen level, stream or time reaches the line.
  for (const Case& c : std::vector<Case>{
           {"unchecked: the builder's line", false, 2, "3", "30", 0, {{0, 1, 8, 1, 2}}},
           {"2 levels from stream 3", true, 1, "3", "30", 2, {{30, 1, 3, 1, 2}, {30, 2, 4, 1, 2}}},
           {"3 levels from stream 7 move back", true, 2, "7", "60", 2,
            {{60, 1, 6, 1, 2}, {60, 2, 7, 1, 2}, {60, 3, 8, 1, 2}}}}) {
    SCOPED_TRACE(c.name);
    auto& k = load();
    // Goes through the dialog's own handler, which also hides the frame, instead of setting the
    // flag in the controls.
    dialog_.OnLineVerfClicked(c.checked);
    k.verfLevelsIndex = c.levelsIndex;
    k.startVerfStream = c.start;
    k.verfFlushTime = c.flushTime;
    dialog_.Ok();
    // Criteria 0 switches the block's start off while its line remains in the table; 2 starts it
    // by the number of runs.
    EXPECT_EQ(c.criteria, t_.verification->Prop()->BlockCriteria());
    EXPECT_EQ(text(c.lines), text(linesOf(t_.verification)));
  }
}

TEST_F(SeqWizard, UncheckedCalibrationKeepsTheBuildersLine) {
  load();
  dialog_.OnLineCalibClicked(false);
  dialog_.Ok();
  // As with the verification, unchecking shows in the criteria and not in an empty block.
  EXPECT_EQ(0, t_.calibration->Prop()->BlockCriteria());
  EXPECT_EQ(text({{0, 1, 8, 1, 1}}), text(linesOf(t_.calibration)));
}

TEST_F(SeqWizard, StreamChoiceAndFlushingMode) {
  struct Case {
    const char* name;
    std::int16_t streams;
    int streamsIndex, flushMode;
    std::int32_t analysed;
    double flush;
    bool ahead;
  };
  // The index is one less than the streams analysed: 2 gives 3 and 6 gives 7. With 150 streams,
  // index 149 asks for 150 lines, but the table ends at 100.
  for (const Case& c : std::vector<Case>{{"3 streams, after injection", 8, 2, 0, 3, 0.0, true},
                                         {"at begin of run", 8, 6, 1, 7, 60.0, false},
                                         {"1 stream: none chosen", 1, -1, 0, 0, 0.0, true},
                                         {"150 streams fill the table", 150, 149, 0, 100, 0.0, true}}) {
    SCOPED_TRACE(c.name);
    configure(2, c.streams, 1);
    auto& k = load();
    // Checks the preselection before the next line replaces it with the case's own choice.
    EXPECT_EQ(c.streams >= 2 ? c.streams - 2 : -1, k.unknownStreamsIndex);
    k.unknownStreamsIndex = c.streamsIndex;
    dialog_.FlushModeChosen(c.flushMode);
    dialog_.Ok();
    for (std::int32_t i = 0; i < 100; ++i) {
      const auto r = t_.main->Table(i);
      EXPECT_EQ(i < c.analysed ? 1 : (i < c.streams - 1 ? 0 : 3), r->RunType()) << i;
      if (i < c.analysed) {
        EXPECT_EQ(c.flush, r->FlushTime()) << i;
      }
    }
    // Stream ahead goes with flushing after injection; the flush at the begin of the run turns it
    // off.
    EXPECT_EQ(c.ahead, t_.main->Prop()->StreamAhead());
  }
}

TEST_F(SeqWizard, CancelChangesNeitherTheSequenceNorTheMethod) {
  // With no levels in the method OK has a level count to write, so this also shows that Cancel
  // doesn't write it.
  configure(2, 8, 0);
  auto& k = load();
  // Taken after load(), because load() itself scribbles over the tables.
  const std::vector<double> before = Snapshot(t_);
  k.calFlushRuns = "2";
  dialog_.OnLineVerfClicked(false);
  dialog_.Cancel();
  EXPECT_FALSE(dialog_.bOK);
  EXPECT_EQ(before, Snapshot(t_));
  EXPECT_EQ(0, root_->DMethCalib()->TotalCalibLevels());
  EXPECT_TRUE(messages_.shown.empty());
  // OK gives the method the one level the lists offered.
  dialog_.InitWizard();
  dialog_.Ok();
  EXPECT_EQ(1, root_->DMethCalib()->TotalCalibLevels());
}

TEST_F(SeqWizard, TheWizardsSequenceSavedAndOpenedAgainIsEqual) {
  auto& k = load();
  // Two levels, flushing runs, duplicates and the other flushing mode move the sequence away from
  // the defaults, so a field lost in the file is more likely to show.
  k.calLevelsIndex = 1;
  k.calFlushRuns = "1";
  k.calLevelDuplicates = "2";
  dialog_.FlushModeChosen(1);
  dialog_.Ok();
  const std::vector<double> built = Snapshot(t_);
  // The process id in the name keeps test runs at the same time from using each other's file.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("h-seqwizard-" + std::to_string(::getpid()) + ".kseq");
  root_->IAutomation()->SaveSequence(file.string());
  // Without this the comparison at the end would pass on the tables still in memory, even if
  // opening read nothing.
  Scribble(t_);
  std::string path = file.string(), error;
  // 0 means the file was opened; on failure the text in error goes into the test's message.
  ASSERT_EQ(0, root_->IAutomation()->OpenSequence(path, error)) << error;
  std::filesystem::remove(file);
  EXPECT_EQ(built, Snapshot(t_));
}

}  // namespace
