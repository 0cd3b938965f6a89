// Reads and writes of the last run's results.
#include "PekrBridge.h"
#include "PekrShellFixture.h"

using namespace pekrtest;

// The tests fill a channel through publish() and then check what the getters and setters make of
// it.
class PekrResultStoreTest : public PekrShellTest {
 protected:
  // Channel c with `stored` peaks of which every third is identified as entry 1 + i/3.
  void publish(int c, int stored, int detected, int identified) {
    // The counts are stored as given and need not agree with the peaks below: passing identified =
    // 0 still leaves every third peak marked, which lets a test tell count and marks apart.
    pekr::Results r{};
    r.NumberPeakResults = stored;
    r.NumPeaksDetected = detected;
    r.NumIdentifiedPeaksDetected = identified;
    r.NumberOfLines = 120;
    r.Noise = 0.5;
    // Fills all slots, also those beyond `stored`. Index 0 becomes entry 1, index 3 entry 2 and
    // index 9 entry 4; table index 0 means not identified.
    for (int i = 0; i < pekr::kPeakSlots; ++i) {
      pekr::PeakResult& p = r.peakResults[i];
      p.RetentionTime = 0.1 * (i + 1);
      p.StartTime = p.RetentionTime - 0.01;
      p.EndTime = p.RetentionTime + 0.01;
      p.Width = 0.005;
      p.Area = 100.0 + i;
      p.Height = 10.0 + i;
      p.CalculatedAmount = 1.0 + i;
      p.Asymmetry = 1.1;
      p.IdentifiedYesNo = i % 3 == 0 ? 1 : 0;
      p.PeakIDTblIdx = i % 3 == 0 ? 1 + i / 3 : 0;
      p.MotherPeakIndex = -1;
    }
    for (int l = 0; l < pekr::kLineSlots; ++l) r.lineResults[l].StartTime = l;
    pekr::publishChannel(c, r);
  }
};

TEST_F(PekrResultStoreTest, ThreePeakCountsAndTheUncappedLineCount) {
  publish(1, 99, 140, 12);
  EXPECT_EQ(99, GetNumberPeakResults(1));
  EXPECT_EQ(99, GetNumberOfDetectedPeaks(1));
  EXPECT_EQ(140, GetNumPeaksDetected(1));
  EXPECT_EQ(120, GetNumberLines(1));
  EXPECT_EQ(99.0, GetLineStartTime(1, 100));
  EXPECT_EQ(-1.0, GetLineStartTime(1, 101));
  publish(2, 150, 150, 0);
  // With 150 stored, this getter stops at the 100 slots while the next one passes the raw number
  // on.
  EXPECT_EQ(100, GetNumberPeakResults(2));
  EXPECT_EQ(150, GetNumberOfDetectedPeaks(2));
}

TEST_F(PekrResultStoreTest, UnidentifiedCountIsComputedAndKept) {
  publish(1, 12, 12, 9);
  // 12 detected less 9 identified; the getter also writes the 3 back into the store, as the next
  // line shows.
  EXPECT_EQ(3, GetNumUnIdentifiedPeaksDetected(1));
  EXPECT_EQ(3, pekr::results(1).NumUnIdentifiedPeaksDetected);
  publish(2, 0, 0, 0);
  // With no peaks the getter answers 0 but leaves the stored 42 as it was.
  pekr::editChannel(2, [](pekr::Results& r) { r.NumUnIdentifiedPeaksDetected = 42; });
  EXPECT_EQ(0, GetNumUnIdentifiedPeaksDetected(2));
  EXPECT_EQ(42, pekr::results(2).NumUnIdentifiedPeaksDetected);
  // An identified count of -1 must give 0, not 5 - (-1) = 6.
  publish(3, 5, 5, -1);
  EXPECT_EQ(0, GetNumUnIdentifiedPeaksDetected(3));
  EXPECT_EQ(3, PEKRSH_BRIDGE_GetNumUnIdentifiedPeaksDetected(1));
}

TEST_F(PekrResultStoreTest, AlarmsQuantitiesAndRfsAreWrittenToTheirSlot) {
  publish(1, 10, 10, 4);
  ASSERT_TRUE(SetCalibPeakAlarm(1, 5, false, true));
  ASSERT_TRUE(SetCalibPeakRwAlarm(1, 5, true));
  // The alarms are bits of one number: 6 is 2 + 4 from the two calls above. Setting the first flag
  // as well adds 1, and the 7 shows that the second call keeps the bit set by SetCalibPeakRwAlarm.
  EXPECT_EQ(6, GetCalibPeakAlarm(1, 5));
  ASSERT_TRUE(SetCalibPeakAlarm(1, 5, true, true));
  EXPECT_EQ(7, GetCalibPeakAlarm(1, 5));
  EXPECT_EQ(0, GetCalibPeakAlarm(1, 6));
  // Slot 100 is the last valid one, and the quantity is the same field that the calculated amount
  // is read from.
  ASSERT_TRUE(SetQuantity(1, 100, 3.25));
  EXPECT_EQ(3.25, GetQuantity(1, 100));
  EXPECT_EQ(3.25, GetPeakCalculatedAmount(1, 100));
  // Three different values, so a factor landing in a neighbouring field is noticed.
  ASSERT_TRUE(SetNewRF(1, 2, 1.5));
  ASSERT_TRUE(SetUsedRF(1, 2, 1.25));
  ASSERT_TRUE(SetPreviousRF(1, 2, 1.125));
  EXPECT_EQ(1.5, PEKRSH_BRIDGE_GetPeakNewRF(1, 2));
  EXPECT_EQ(1.25, PEKRSH_BRIDGE_GetPeakUsedRF(1, 2));
  EXPECT_EQ(1.125, PEKRSH_BRIDGE_GetPeakPreviousRF(1, 2));
  // Slots run from 1 to 100 and channels end at 4; slot 101, channel 5 and slot 0 are each
  // refused.
  EXPECT_FALSE(SetNewRF(1, 101, 1.0));
  EXPECT_FALSE(SetQuantity(5, 1, 1.0));
  EXPECT_FALSE(SetCalibPeakAlarm(1, 0, true, true));
  SetOverallCalibAlarm(true);
  EXPECT_TRUE(PEKRSH_BRIDGE_GetOverallCalibAlarm());
}

TEST_F(PekrResultStoreTest, IndexedGettersFindThePeakOfAPeakTableEntry) {
  publish(1, 30, 30, 10);
  // Entry 4 is result peak 10 (index 9) at 1.0 minute.
  EXPECT_EQ(10, GetResultPeakWithIndexNumber(1, 4));
  // Times are stored in minutes and returned in seconds: 1.0 gives 60, the width 0.005 gives 0.3
  // and the start 0.99 gives 59.4. The area, 100 + 9, is not scaled.
  EXPECT_DOUBLE_EQ(60.0, GetPeakResultRetentionTimeIndexed(1, 4));
  EXPECT_DOUBLE_EQ(109.0, PEKRSH_BRIDGE_GetPeakAreaIndexed(1, 4));
  EXPECT_DOUBLE_EQ(0.3, GetPeakWidthIndexed(1, 4));
  EXPECT_DOUBLE_EQ(59.4, GetPeakStartIndexed(1, 4));
  // editPeak counts slots from 1, so 10 is the peak at index 9; 2.5 minutes become 150 seconds.
  pekr::editPeak(1, 10, [](pekr::PeakResult& p) { p.RetentionTime = 2.5; });
  EXPECT_EQ(150.0, GetPeakResultRetentionTimeIndexed(1, 4));
  // No peak for this entry; none at all when nothing is identified.
  pekr::editChannel(1, [](pekr::Results& r) {
    // Takes entry 5 away from its peak, index 12, so that the lookup finds no match and the getter
    // returns 0.
    for (auto& p : r.peakResults) {
      if (p.PeakIDTblIdx == 5) p.PeakIDTblIdx = 0;
    }
  });
  EXPECT_EQ(0.0, GetPeakResultRetentionTimeIndexed(1, 5));
  // The peaks still carry entry numbers here; the identified count of 0 alone makes the lookup
  // return 0.
  publish(2, 30, 30, 0);
  EXPECT_EQ(0, GetResultPeakWithIndexNumber(2, 1));
  EXPECT_EQ(0.0, GetPeakAreaIndexed(2, 1));
}

TEST_F(PekrResultStoreTest, PresetPeakTableClearsTheIdentificationOfEveryResultPeak) {
  publish(3, 30, 30, 10);
  publish(2, 30, 30, 10);
  ASSERT_EQ(1, GetPeakIdentifiedYesNo(3, 1));
  // Only the write of the entry count fails, so the call reports false although the result peaks
  // are already cleared.
  failWritesOf(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_ID_ENTRIES_e);
  EXPECT_FALSE(PresetPeakIdentificationTable(3));  // cleared even when the count cannot be written
  // -1 matches no item and ends the failure, so the preset of channel 2 below can succeed.
  failWritesOf(-1);
  // Goes past the 30 stored peaks on purpose, because publish() marked peaks in the later slots
  // too.
  for (int slot = 1; slot <= 100; ++slot) {
    EXPECT_EQ(0, GetPeakIdentifiedYesNo(3, slot)) << slot;
    EXPECT_EQ(0, GetResultsPeakIDTableIndex(3, slot)) << slot;
  }
  // Channel 2 still has its marks, so the preset of channel 3 stayed within its own channel.
  EXPECT_EQ(1, GetPeakIdentifiedYesNo(2, 1));
  EXPECT_TRUE(PresetPeakIdentificationTable(2));
  EXPECT_EQ(0, GetNumberPeakTableEntries(2));
}

TEST_F(PekrResultStoreTest, WindowsAndCountsClearing) {
  pekr::PeakIdentificationWindowTable t{};
  t.NumberEntries = 2;
  // The array counts from 0 and the getters from 1, so element 1 is window 2.
  t.IdWindow[1].leftRT = 1.5;
  t.IdWindow[1].rightRT = 1.75;
  pekr::publishWindows(4, t);
  EXPECT_EQ(2.0, GetTotalMethodWindows(4));
  EXPECT_EQ(1.5, GetMethodRetWindowLeft(4, 2));
  EXPECT_EQ(1.75, GetMethodRetWindowRight(4, 2));
  pekr::clearWindows(4);
  EXPECT_EQ(0.0, GetTotalMethodWindows(4));
  publish(4, 10, 12, 3);
  pekr::clearChannelCounts(4);
  EXPECT_EQ(0, GetNumberPeakResults(4));
  EXPECT_EQ(0, GetNumPeaksDetected(4));
  EXPECT_EQ(0, GetNumberLines(4));
}
