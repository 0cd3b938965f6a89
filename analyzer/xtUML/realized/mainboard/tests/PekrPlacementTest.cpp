// Values written through the accessors and committed sit where the record layouts put them, as an
// independent reader of the database file sees them.
#include <map>
#include <sstream>

#include "ChildProcess.h"
#include "PekrShellFixture.h"

using namespace pekrtest;

// Needs nothing beyond the shared fixture; the expectations and the checker run are local to the
// test.
class PekrPlacementTest : public PekrShellTest {};

// Each key is a query handed to the checker script, and each value is the text it must print.
// Indexes in the queries start at 1, and many are the last of their kind, such as step 30 or point
// 80, because a wrong record size or stride shifts those the furthest.
TEST_F(PekrPlacementTest, CommittedValuesSitAtTheirRecordOffsets) {
  // query -> expected value as Python prints it (repr).
  const std::map<std::string, std::string> expected = {
      {"pekrChan:1:1:PEKROnOff", "1"},
      {"pekrChan:1:1:NumberLevels", "7"},
      {"pekrChan:3:1:DeltaTimeParam", "0.0025"},
      {"pekrChan:3:1:RefMode", "2"},
      {"pekrChan:4:1:NumberCalibEntries", "5"},
      {"pekrChan:4:1:RFUnknownPeak", "1.75"},
      {"pekrChan:2:1:ManCoefUpdateLock", "0"},
      {"pekrChan:2:1:RetentionTimeUpdatePercent", "40"},
      {"peakEvent:2:21:Code", "5"},
      {"peakEvent:2:21:intValue", "-12"},
      {"peakEvent:2:21:realValue", "-12.7"},
      {"peakEvent:2:21:Time", "3.5"},
      {"peakEvent:4:30:Code", "10"},
      {"peakID:3:6:Name:1", "72"},
      {"peakID:3:6:Name:20", "90"},
      {"peakID:3:6:RetentionTime", "2.125"},
      {"peakID:3:6:SelectMode", "1"},
      {"peakID:3:6:GOSTMetrB", "0.0625"},
      {"peakID:4:30:WindowPercentage", "15"},
      {"calTbl:2:4:LevelQuantity:1", "10.5"},
      {"calTbl:2:4:LevelQuantity:6", "60.5"},
      {"calTbl:2:4:LevelQuantity:7", "70.5"},
      {"calTbl:2:4:LevelQuantity:8", "80.5"},
      {"calBack:2:4:LevelQuantity:2", "80.5"},
      {"calBack:2:4:FieldCalibrationFactor", "0.98"},
      {"calTbl:2:4:CubicCoef", "-3.0"},
      {"calTbl:2:4:NumberCalibSamples", "3"},
      {"calTbl:2:4:CurrentRFPercent", "12"},
      {"calTbl:4:30:InitialRF", "0.8"},
      {"calXY:4:30:x:80", "123.25"},
      {"calXY:4:30:y:80", "-4.5"},
      {"calXY:4:30:levelnr:80", "8"},
      {"calXY:1:1:x:1", "0.5"},
  };
  ASSERT_TRUE(SetPEKROnOff(1));
  ASSERT_TRUE(SetNumberLevels(7));
  ASSERT_TRUE(SetDeltaTimeParam(3, 0.0025));
  ASSERT_TRUE(SetReferenceMode(3, 2));
  // Written by item number, directly through the database call, which returns 0 on success where
  // the accessors return true.
  ASSERT_TRUE(PMechWriteInt(SYS_PDB_INDEX_PEKR_NUMBER_CALIB_ENTRIES_e, 4, 5) == 0);
  ASSERT_TRUE(SetRFUnknownPeaks(4, 1.75));
  ASSERT_TRUE(SetManCoefUpdateLock(2, 0));
  ASSERT_TRUE(SetRetentionTimeUpdatePercent(2, 40));
  // One call fills three fields: code 5, the real value -12.7 and the integer -12, cut towards
  // zero and not rounded down to -13.
  ASSERT_TRUE(SetThreshold(2, 21, -12.7));
  ASSERT_TRUE(SetPeakEventTime(2, 21, 3.5));
  ASSERT_TRUE(TurnIntegrationOff(4, 30));
  // Characters are stored as their codes, 'H' as 72 and 'Z' as 90; positions 1 and 20 are the two
  // ends of the name.
  ASSERT_TRUE(SetPeakName(3, 6, 1, 'H'));
  ASSERT_TRUE(SetPeakName(3, 6, 20, 'Z'));
  ASSERT_TRUE(SetPeakRetentionTime(3, 6, 2.125));
  ASSERT_TRUE(SetSelectPeakMode(3, 6, 1));
  ASSERT_TRUE(SetGOSTExpectedUncertaintyMetrologyCoeffB(3, 6, 0.0625));
  ASSERT_TRUE(SetWindowPercentagePart(4, 30, 15));
  // Gives each level its own value, level 8 getting 80.5, so a swapped slot is noticed. Level 8 is
  // expected in two records: as slot 8 of calTbl and as slot 2 of calBack.
  for (int level = 1; level <= 8; ++level) ASSERT_TRUE(SetLevelQuantity(2, 4, level, level * 10 + 0.5));
  ASSERT_TRUE(SetFieldCalibFactor(2, 4, 0.98));
  ASSERT_TRUE(SetCubicCoef(2, 4, -3.0));
  ASSERT_TRUE(SetTotalCalibrationPoints(2, 4, 3));
  ASSERT_TRUE(SetCurrentRFCheckPerc(2, 4, 12));
  ASSERT_TRUE(SetInitialRF(4, 30, 0.8));
  ASSERT_TRUE(SetCalibrationPointX(4, 30, 80, 123.25));
  ASSERT_TRUE(SetCalibrationPointY(4, 30, 80, -4.5));
  ASSERT_TRUE(SetCalibrationPointLevel(4, 30, 80, 8));
  ASSERT_TRUE(SetTotalCalibrationPoints(1, 1, 0));
  ASSERT_TRUE(SetCalibrationPointXandY(1, 1, 0.5, 0.25, 1));
  // The commit has to come before the checker starts, since a separate process sees only what has
  // reached the file.
  ASSERT_EQ(0, PMechCommit());
  drain();

  std::vector<std::string> argv = {"/usr/bin/python3", testsupport::sourcePath("analyzer/PMech/tests/pdb_checker.py"),
                                    primaryPath(), "--pekr"};
  // All queries go into a single run of the script.
  for (const auto& [q, v] : expected) argv.push_back(q);
  testsupport::ChildProcess checker(argv);
  ASSERT_TRUE(checker.wait(std::chrono::seconds(30)));
  const std::string out = checker.out();
  ASSERT_EQ(0, checker.exitCode()) << out << checker.err();
  std::map<std::string, std::string> got;
  std::istringstream in(out);
  std::string l;
  while (std::getline(in, l)) {
    const auto eq = l.find(" = ");
    // Answers have the form "query = value" and are cut at the first " = "; other output lines are
    // ignored.
    if (eq != std::string::npos) got[l.substr(0, eq)] = l.substr(eq + 3);
  }
  // A query without an answer yields an empty string from got[q] and so fails with its name
  // instead of being passed over.
  for (const auto& [q, v] : expected) EXPECT_EQ(v, got[q]) << q;
}
