// The default sequence for the configured stream selector, over InstrumentLink's real objects: what
// it writes, what it leaves alone, and that a second call changes nothing.
#include "IInstrument.h"
#include "LinkSequenceServices.h"
#include "SequenceBuilder.h"
#include "SequenceTestKit.h"

#include <gtest/gtest.h>

using namespace seqtest;

namespace {

// One selector setup and what CreateSequence() should write for it. The test fills all tables with
// marker values, applies the setup, runs the builder and checks every line for either its default
// or its marker. Main table lines are the positions less one, up to the 100 the table holds: 8
// gives 7, 1 gives none, 150 gives 100.
struct BuilderCase {
  const char* name;
  std::int16_t autoSampler;
  bool external;
  std::int16_t streams;
  std::int32_t tableLines;  // lines written from line 0
  bool blocks;              // block lines 0 and properties written
};

TEST(SequenceBuilder, WritesTheDefaultsOfTheSelectorAndLeavesTheRest) {
  const auto root = createObject<IInstrument>();
  const SequenceTables t = SequenceTablesOf(*root);
  for (const BuilderCase& c : std::vector<BuilderCase>{
           {"8 positions", 2, false, 8, 7, true},
           {"relay selector, 8 positions", 1, false, 8, 7, true},
           {"1 position", 2, false, 1, 0, true},
           {"101 positions fill the table", 2, false, 101, 100, true},
           {"150 positions stop at the table's end", 2, false, 150, 100, true},
           {"no selector", 0, false, 8, 0, false},
           {"external stream control", 2, true, 8, 0, false}}) {
    SCOPED_TRACE(c.name);
    // All cases share one instrument, so the markers also wipe out what the previous case wrote.
    Scribble(t);
    const auto config = root->DConfig();
    config->AutoSamplerIndex(c.autoSampler);
    config->ExternalStreamControl(c.external);
    config->SamplerMaxStreams(c.streams);
    CreateSequence(*root);

    for (std::int32_t i = 0; i < 100; ++i) {
      const auto r = t.main->Table(i);
      const bool written = i < c.tableLines;
      EXPECT_EQ(written ? 0 : 3, r->RunType()) << i;
      EXPECT_EQ(written ? 1 : 7, r->Replicates()) << i;
      EXPECT_EQ(written ? 0 : 5, r->CalLevel()) << i;
      EXPECT_EQ(written ? i + 1 : 9, r->Stream()) << i;
      EXPECT_EQ(written ? 0.0 : 12.5, r->FlushTime()) << i;
      // The slot keeps its marker even on written lines.
      EXPECT_EQ(4, r->Slot()) << i;
    }
    for (const auto& block : {t.calibration, t.verification}) {
      const bool calibration = block == t.calibration;
      for (std::int32_t i = 0; i < 20; ++i) {
        const auto r = block->Table(i);
        const bool written = c.blocks && i == 0;
        EXPECT_EQ(written ? 1 : 7, r->Replicates()) << i;
        EXPECT_EQ(written ? 1 : 5, r->CalLevel()) << i;
        // The last position goes to the calibration and verification blocks, and it is not cut to
        // the table size: 150 positions give stream 150.
        EXPECT_EQ(written ? c.streams : 9, r->Stream()) << i;
        EXPECT_EQ(written ? 0.0 : 12.5, r->FlushTime()) << i;
        // Only the calibration line gets this value; the written verification line keeps its
        // marker.
        EXPECT_EQ(written && calibration ? 1 : 2, r->RFCalcType()) << i;
        EXPECT_EQ(4, r->Slot()) << i;
      }
      const auto p = block->Prop();
      EXPECT_EQ(c.blocks ? 0 : 3, p->BlockCriteria());
      EXPECT_EQ(!c.blocks, p->OnFailure());
      EXPECT_EQ(!c.blocks, p->StartOnSeqStart());
      EXPECT_EQ(c.blocks ? 100 : 55, p->OnRunsPerformed());
      EXPECT_EQ(c.blocks ? 24.0 : 2.5, p->OnTimeElapsed());
      EXPECT_EQ(c.blocks ? 6 : 13, p->CalFixedHour());
      EXPECT_EQ(c.blocks ? 0 : 45, p->CalFixedMinute());
      EXPECT_EQ(c.blocks ? 1 : 6, p->CalOnceEveryDays());
    }
    const auto p = t.main->Prop();
    // These properties are expected to be the same with and without a selector.
    EXPECT_FALSE(p->AutoStart());
    EXPECT_TRUE(p->EndLessSeq());
    EXPECT_EQ(0.0, p->TimeRunCycle());
    EXPECT_FALSE(p->IgnoreCycleTimeCalVerf());
    EXPECT_EQ(1, p->StreamHomePos());
    EXPECT_FALSE(p->StreamAhead());
    EXPECT_EQ(c.blocks ? 10 : 1, p->Repeats());
    // The non-addressable run: a calibration with Replace, written only without a selector.
    EXPECT_EQ(c.blocks ? 3 : 1, p->RunTypeNonAddressable());
    // External stream control counts as having no selector here, even with a sampler index of 2.
    EXPECT_EQ(c.blocks ? 2 : 0, p->CalLevelNonAddressable());
    EXPECT_EQ(c.blocks ? 4 : 1, p->ReplicatesNonAddr());
    EXPECT_EQ(c.blocks ? 2 : 1, p->RFCalcTypeNonAddr());

    // A full copy is compared, so a second call that touched any captured value would show.
    const std::vector<double> once = Snapshot(t);
    CreateSequence(*root);
    EXPECT_EQ(once, Snapshot(t));
  }
}

}  // namespace
