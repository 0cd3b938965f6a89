// Solution slots: save, load, the names, and DETAIL.JSON checked with jq.
#include <sys/stat.h>

#include <chrono>
#include <limits>
#include <thread>

#include "ChildProcess.h"
#include "IpParams.h"
#include "PMechFixture.h"
#include "SolutionDetail.h"

using namespace pmechtest;

namespace {

// Character positions run from 1 to 20 and all of them are written. "Five" becomes four characters
// and sixteen zeros, so no tail of a longer earlier name survives, and an empty name becomes
// twenty zeros. A failed assertion leaves only this helper; the calling test goes on.
void setName(unsigned slot, const std::string& name) {
  for (unsigned i = 1; i <= 20; ++i) {
    ASSERT_EQ(0, PMechWriteSolutionName(slot, i, i <= name.size() ? name[i - 1] : 0));
  }
}

// Reads up to the first zero or through position 20. A name that fills all twenty places has no
// closing zero, so the loop bound ends it.
std::string nameOf(unsigned slot) {
  std::string out;
  for (unsigned i = 1; i <= 20; ++i) {
    const char c = PMechReadSolutionName(slot, i);
    if (c == 0) break;
    out.push_back(c);
  }
  return out;
}

// True when jq -e FILTER FILE succeeds (the filter's last value is neither false nor null).
bool jq(const std::string& file, const std::string& filter) {
  testsupport::ChildProcess p({"/usr/bin/jq", "-e", filter, file});
  EXPECT_TRUE(p.wait(std::chrono::seconds(20)));
  // A filter that is false and a file that jq cannot parse both end with a non-zero code; the
  // output and error text in the message tell them apart.
  if (p.exitCode() != 0) ADD_FAILURE() << "jq " << filter << ": " << p.out() << p.err();
  return p.exitCode() == 0;
}

// A failed read is recorded but does not stop the test, and the value returned may then be the
// initial 0. The tests therefore store values other than 0, so that a failed read cannot pass for
// the expected one.
double readD(int id, int chan) {
  double v = 0;
  EXPECT_EQ(0, PMechReadD(id, chan, &v));
  return v;
}
double readTableD(int id, int chan, int row) {
  double v = 0;
  EXPECT_EQ(0, PMechReadTableD(id, chan, row, &v));
  return v;
}

}  // namespace

class SolutionTest : public PMechTest {
 protected:
  // Each test gets its own root, so no slot folder exists yet and the slots' names still read
  // "--".
  void SetUp() override {
    PMechTest::SetUp();
    ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, startWith(quietImage()));
  }
  std::string slotFile(int slot, const char* file) const {
    return root.path("/var/halvex/Solutions/slot" + std::to_string(slot) + "/" + file);
  }
};

TEST_F(SolutionTest, SaveOnAFreshInstrumentCreatesTheSlotWithItsThreeFiles) {
  // One queued answer for each of the four channels, in order: channels 1 and 3 are present, so
  // only these two may appear in the detail file.
  doubles::queueResults("HDW_BRIDGE_ReadChannelDetect", {1, 0, 1, 0});
  // These settings choose the texts checked below: no active alarm leaves out the Alarms member,
  // control mode 0 becomes "manual" and gain setting 2 becomes "low".
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 0);
  doubles::setResult("PM_BRIDGE_ReadControlMode", 0);
  doubles::setResult("TCD_BRIDGE_ReadGainSetting", 2);
  setName(3, "Natural Gas");
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 1, 91.5));  // not committed: still saved

  ASSERT_EQ(0, PMechSaveSolutionToSlot(3));

  for (const std::string& dir : {root.path("/var/halvex/Solutions"), root.path("/var/halvex/Solutions/slot3")}) {
    struct stat st {};
    ASSERT_EQ(0, ::stat(dir.c_str(), &st)) << dir;
    // The mask drops the file type bits and keeps the permissions together with the set-id and
    // sticky bits, so a stray special bit would fail too.
    EXPECT_EQ(0755u, st.st_mode & 07777u) << dir;
  }
  const Bytes saved = readBytes(slotFile(3, "SOLUTIONDB.DAT"));
  ASSERT_EQ(kFileSize, saved.size());
  // The file must equal the live image in memory, not the committed files, as the column
  // temperature above is still uncommitted. All 512 bytes of a block are compared, so the stored
  // sum and the write count have to agree as well.
  for (int b = 0; b < kBlocks; ++b) {
    Bytes live(kBlock);
    pmech::copyBlock(0, b, live.data());
    ASSERT_EQ(live, block(saved, b)) << b;
  }
  // The name is stored without its padding zeros and ends with one newline, the form that the
  // start reads back.
  EXPECT_EQ("Natural Gas\n", testsupport::readFile(slotFile(3, "INFO.DAT")));
  // Once the save has returned, no temporary file may be left beside the finished one.
  EXPECT_FALSE(testsupport::fileExists(slotFile(3, "DETAIL.JSON.tmp")));
  // A successful save also makes the slot's name the instrument's current application name.
  EXPECT_STREQ("Natural Gas", InstrumentApplicationGet());

  const std::string detail = slotFile(3, "DETAIL.JSON");
  EXPECT_TRUE(jq(detail, R"(.Solution == "Natural Gas")"));
  // jq's keys sorts the names, so this and the next filter check which members exist; the
  // keys_unsorted filters further down check the order in which they were written.
  EXPECT_TRUE(jq(detail, R"((.Config | keys) == ["Channel1", "Channel3"])"));
  EXPECT_TRUE(jq(detail, R"((.Method | keys) == ["Channel1", "Channel3", "Sample_time", "Sampleline_temp", "Stabilization_time"])"));
  EXPECT_TRUE(jq(detail, R"(.Method.Channel3.Pressure.mode == "manual" and .Method.Channel1.TCD_sensitivity == "low")"));
  EXPECT_TRUE(jq(detail, R"(.Config.Channel3.gas == "Helium" and .Identification == [] and .Application == [])"));
  EXPECT_TRUE(jq(detail, R"((has("Alarms") or has("Energy_meter")) | not)"));
  EXPECT_TRUE(jq(detail, R"(keys_unsorted == ["Solution", "Config", "Method", "Identification", "Application"])"));
  EXPECT_TRUE(jq(detail, R"((.Method.Channel1 | keys_unsorted) == ["Col_temp", "Inj_temp", "Pressure", "Inject_time", "Run_time", "Backflush_time", "TCD_enabled", "TCD_sensitivity", "Invert_signal"])"));
  EXPECT_TRUE(jq(detail, R"((.Method.Channel1.Pressure | keys_unsorted) == ["mode", "press", "init_time", "rate", "final_press"])"));
  // Four-space pretty layout, one member per line.
  EXPECT_EQ(0u, testsupport::readFile(detail).find("{\n    \"Solution\": \"Natural Gas\",\n"));
}

TEST_F(SolutionTest, DetailHoldsAlarmsAndEnergyMeterWhenTheyAreOn) {
  // Only the second answer is 1, so Channel2 is the single member expected under Config.
  doubles::queueResults("HDW_BRIDGE_ReadChannelDetect", {0, 1, 0, 0});
  // One alarm is described by numbers, and the detail must spell them out: parameter type 3 with
  // component 15 becomes "3. Sample results" and "15. Norm total group 2", sample type 0 becomes
  // "Analysis". Calculation method 2 gives the energy meter text "GPA".
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 1);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 1);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmParamType", 3);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmCompID", 15);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmOnAllSampleTypes", 0);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmSampleType", 0);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmMinValue", 0.0);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmMaxValue", 2.5);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmInvert", 0);
  doubles::setResult("ANYAPP_BRIDGE_ReadEMCalcMet", 2);
  doubles::setResult("GetNumberPeakTableEntries", 1000000);  // bounded to 100 rows
  setName(1, "A");
  ASSERT_EQ(0, PMechSaveSolutionToSlot(1));
  const std::string detail = slotFile(1, "DETAIL.JSON");
  EXPECT_TRUE(jq(detail, R"(.Alarms | length == 1)"));
  EXPECT_TRUE(jq(detail, R"(.Alarms[0] == {"SampleType": "Analysis", "ParamType": "3. Sample results", "Param": "15. Norm total group 2", "Min": 0.0, "Max": 2.5, "InvertAlarm": false})"));
  EXPECT_TRUE(jq(detail, R"(.Energy_meter == "GPA")"));
  // To jq 0 and 0.0 are the same number, so only a search in the raw text can show that the
  // decimal part was written.
  EXPECT_NE(std::string::npos, testsupport::readFile(detail).find("\"Min\": 0.0,")) << "whole reals keep .0";
  EXPECT_TRUE(jq(detail, R"((.Config | keys) == ["Channel2"] and (.Identification | length) == 100)"));
}

// The texts need no database, so this is a plain test; without the fixture it has to reset the
// doubles itself. A component outside its type's list gives "--", as 25 does for type 3, where 24
// still has a text. An unknown type such as 99 falls back to "0. None", and type 10 gives "0. Any
// Alarm" even with component 5.
TEST(SolutionDetailText, AlarmParamTexts) {
  doubles::reset();
  struct Case {
    int type, comp;
    const char* text;
  } cases[] = {{3, 15, "15. Norm total group 2"}, {3, 4, "4. ESTD total group 1"}, {3, 24, "24. Total peaks detected"},
               {3, 25, "--"},  {5, 1, "1. Input# 1"},  {5, 2, "--"},   {9, 1, "1. Digital# 1"},
               {7, 12, "12. Zair"}, {6, 9, "--"},  {10, 5, "0. Any Alarm"}, {12, 0, "0. Start failure"},
               {0, 3, "0. None"},   {99, 3, "0. None"}};
  for (const Case& c : cases) EXPECT_EQ(c.text, pmech::alarmParamText(c.type, c.comp)) << c.type << "/" << c.comp;
}

// A slot outside 1 to 9 gives 8, and a slot without a usable name gives 9. A name counts as unset
// when it is empty or starts with "--", so "--x" is refused while a single "-" is accepted. The
// rows for slot 6 build on each other: its first row needs the name untouched, so it must stay
// ahead of the rows that set one.
TEST_F(SolutionTest, SaveAndLoadRefuseBadSlotsAndUnnamedSlots) {
  struct Case {
    const char* name;  // nullptr: keep "--"
    int slot;
    int save;
  } cases[] = {{nullptr, 0, 8}, {nullptr, 10, 8}, {nullptr, -1, 8}, {nullptr, 6, 9},
               {"--x", 6, 9},  {"-", 6, 0},      {"", 7, 9}};
  // The name is set only where the row gives one; the out-of-range rows give none, because writing
  // a name to such a slot fails by itself.
  for (const Case& c : cases) {
    if (c.name) setName(static_cast<unsigned>(c.slot), c.name);
    EXPECT_EQ(c.save, PMechSaveSolutionToSlot(c.slot)) << c.slot << " " << (c.name ? c.name : "(unnamed)");
  }
  // The refusal comes before anything is stored: slot 7 has no database file.
  EXPECT_FALSE(testsupport::fileExists(slotFile(7, "SOLUTIONDB.DAT")));
  EXPECT_EQ(8, PMechLoadSolution(0));
  EXPECT_EQ(8, PMechLoadSolution(10));
}

TEST_F(SolutionTest, SaveFailsWithOneWhenTheSolutionsFolderIsUnusable) {
  // A plain file takes the folder's place, so no slot folder can be made below it.
  root.writeFile("/var/halvex/Solutions", "not a folder");
  setName(2, "Two");
  EXPECT_EQ(1, PMechSaveSolutionToSlot(2));
  // The application name must not change to that of a solution that was not saved.
  EXPECT_STRNE("Two", InstrumentApplicationGet());
}

TEST_F(SolutionTest, NamesAreCheckedCharacterAccess) {
  struct Case {
    unsigned slot, index;
  } bad[] = {{0, 1}, {10, 1}, {1, 0}, {1, 21}};
  for (const Case& c : bad) {
    EXPECT_EQ(0, PMechReadSolutionName(c.slot, c.index));
    EXPECT_EQ(1, PMechWriteSolutionName(c.slot, c.index, 'x'));
  }
  // Four bad rows with one read and one write each must give exactly four lines of either kind.
  EXPECT_EQ(4u, log.count("ReadSolutionName: slot number"));
  EXPECT_EQ(4u, log.count("WriteSolutionName: slot number"));
  // The refused writes must not have spilled into a valid slot; the last one still has its default
  // name.
  EXPECT_EQ("--", nameOf(9));
}

// The start takes the names from the INFO.DAT files alone: slots 8 and 9 have no database file
// here and still get theirs. A name ends at the newline or after 20 characters, so the 26 letters
// are cut after T. A carriage return is kept as part of the name.
TEST_F(SolutionTest, NamesComeBackFromTheSlotsAtStartUp) {
  setName(2, "Sales gas");
  ASSERT_EQ(0, PMechSaveSolutionToSlot(2));
  testsupport::makeDirs(root.path("/var/halvex/Solutions/slot8"));
  root.writeFile("/var/halvex/Solutions/slot8/INFO.DAT", "ABCDEFGHIJKLMNOPQRSTUVWXYZ\n");
  testsupport::makeDirs(root.path("/var/halvex/Solutions/slot9"));
  // The length 9 counts the eight characters and the literal's closing zero, so the file also
  // holds text and a zero byte after its first line.
  root.writeFile("/var/halvex/Solutions/slot9/INFO.DAT", std::string("cr\r\nrest", 9));

  // Cleared so that the count at the end covers only what the restart logs.
  log.clear();
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, restart());
  EXPECT_EQ("Sales gas", nameOf(2));
  EXPECT_EQ("ABCDEFGHIJKLMNOPQRST", nameOf(8));
  EXPECT_EQ("cr\r", nameOf(9));
  EXPECT_EQ("--", nameOf(1));
  // A slot never saved is no failed open.
  EXPECT_EQ(0u, log.count("Unable to open file")) << log.text();
}

TEST_F(SolutionTest, LoadRestoresTheMethodPartAndKeepsSequenceStreamsAndPoints) {
  // Writes one value into every field under test, in the restored part and in the kept part. 11
  // and 22 fit a byte, an integer and a double without loss, so the same number can be checked in
  // each type. The fields on the last rows show whether a region is copied up to its end.
  const auto setValues = [](double v) {
    ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 4, v));
    ASSERT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_SAMPLING_TIME_e, 0, static_cast<int>(v)));
    ASSERT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_POST_PUMP_DELAY_TIME_e, 0, static_cast<int>(v)));
    ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_PEKR_CT_RF_UNKNOWN_PEAK_e, 3, v));
    ASSERT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_APP_MET_ESTIMATED_CONC_e, 0, 103, v));      // last component
    ASSERT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_APP_EMCONSTS_MW_e, 0, 104, v));             // last energy record
    ASSERT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_PEKR_EVENT_TIME_e, 4, 39, v));              // last event, channel 4
    ASSERT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_PEKR_CT_PEAK_RELATIVE_RF_e, 4, 153, v));    // last extension row
    ASSERT_EQ(0, PMechWriteTableUc(SYS_PDB_INDEX_LUI_LCD_VALUETYPE_e, 0, 61, static_cast<unsigned char>(v)));
    // An LCD item's peak number above 255: its high part lives in a region of its own.
    ASSERT_EQ(0, PMechWriteTableInt(SYS_PDB_INDEX_LUI_LCD_PEAKNR_MSB_e, 0, 61, static_cast<int>(v)));
    // Not part of the method:
    ASSERT_EQ(0, PMechWriteTableD(SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, 0, 0, v));
    ASSERT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_STREAM_HOME_POSITION_e, 0, static_cast<int>(v)));
    ASSERT_EQ(0, PMechWriteTableIndexedD(SYS_PDB_INDEX_PEKR_CALIB_X_e, 2, 5, 7, v));
    ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_APP_C6_SPLIT_RATIO_e, 0, v));
  };
  setValues(11);
  setName(4, "Method four");
  ASSERT_EQ(0, PMechSaveSolutionToSlot(4));
  // From here 11 exists only in slot 4 and 22 is the live and committed value, so each field read
  // after the load shows which side it came from.
  setValues(22);
  ASSERT_EQ(0, PMechCommit());
  // The commit has to be on disk before the copy is taken, as the write counts in it are the base
  // for the comparison at the end.
  drain();
  const Bytes before = primary();
  // The save has already set the name to "Method four"; another name is put in so that only the
  // load can bring it back.
  InstrumentApplicationSet("other");

  ASSERT_EQ(0, PMechLoadSolution(4));
  EXPECT_EQ(11.0, readD(SYS_PDB_INDEX_COL_TEMP_e, 4));
  int sampling = 0;
  EXPECT_EQ(0, PMechReadInt(SYS_PDB_INDEX_SAMPLING_TIME_e, 0, &sampling));
  EXPECT_EQ(11, sampling);
  int postPump = 0;
  EXPECT_EQ(0, PMechReadInt(SYS_PDB_INDEX_POST_PUMP_DELAY_TIME_e, 0, &postPump));
  EXPECT_EQ(11, postPump) << "the post-pump delay is part of the system method";
  EXPECT_EQ(11.0, readD(SYS_PDB_INDEX_PEKR_CT_RF_UNKNOWN_PEAK_e, 3));
  // Whole regions come back, up to their last record.
  EXPECT_EQ(11.0, readTableD(SYS_PDB_INDEX_APP_MET_ESTIMATED_CONC_e, 0, 103));
  EXPECT_EQ(11.0, readTableD(SYS_PDB_INDEX_APP_EMCONSTS_MW_e, 0, 104));
  EXPECT_EQ(11.0, readTableD(SYS_PDB_INDEX_PEKR_EVENT_TIME_e, 4, 39));
  EXPECT_EQ(11.0, readTableD(SYS_PDB_INDEX_PEKR_CT_PEAK_RELATIVE_RF_e, 4, 153));
  unsigned char lcd = 0;
  EXPECT_EQ(0, PMechReadTableUc(SYS_PDB_INDEX_LUI_LCD_VALUETYPE_e, 0, 61, &lcd));
  EXPECT_EQ(11, lcd);
  int peakHigh = 0;
  EXPECT_EQ(0, PMechReadTableInt(SYS_PDB_INDEX_LUI_LCD_PEAKNR_MSB_e, 0, 61, &peakHigh));
  EXPECT_EQ(11, peakHigh) << "an LCD item's peak number comes back whole";
  // Sequence, streams, calibration points and the C6+ split stay.
  EXPECT_EQ(22.0, readTableD(SYS_PDB_INDEX_SEQ_TBL_STREAM_EQUIL_TIME_e, 0, 0));
  int home = 0;
  EXPECT_EQ(0, PMechReadInt(SYS_PDB_INDEX_STREAM_HOME_POSITION_e, 0, &home));
  EXPECT_EQ(22, home);
  double x = 0;
  EXPECT_EQ(0, PMechReadTableIndexedD(SYS_PDB_INDEX_PEKR_CALIB_X_e, 2, 5, 7, &x));
  EXPECT_EQ(22.0, x);
  EXPECT_EQ(22.0, readD(SYS_PDB_INDEX_APP_C6_SPLIT_RATIO_e, 0));
  EXPECT_STREQ("Method four", InstrumentApplicationGet());

  // Every block was written to both files once more.
  drain();
  const Bytes after = primary();
  EXPECT_EQ(after, secondary());
  for (int b = 0; b < kBlocks; ++b) {
    // Bytes 508 to 511 of a block hold its write count. The load commits each block exactly once,
    // changed or not: a block with count 1 before must have count 2 after.
    ASSERT_EQ(le32(&before[b * kBlock + 508]) + 1, le32(&after[b * kBlock + 508])) << b;
    Bytes live(kBlock);
    pmech::copyBlock(0, b, live.data());
    ASSERT_EQ(live, block(after, b)) << b;
  }
}

// Slot 5 has a name but was never saved, so there is no slot file to load. The method then comes
// from the committed files: 70 returns and the uncommitted 99 is lost.
TEST_F(SolutionTest, LoadingAnEmptySlotRestoresTheMethodFromTheCommittedDatabase) {
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 1, 70.0));
  ASSERT_EQ(0, PMechCommit());
  drain();
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 1, 99.0));  // not committed
  setName(5, "Five");

  ASSERT_EQ(0, PMechLoadSolution(5));
  EXPECT_EQ(70.0, readD(SYS_PDB_INDEX_COL_TEMP_e, 1));
  EXPECT_STREQ("Five", InstrumentApplicationGet());
  drain();
  // The load commits its result too, so no block may be left waiting to be written.
  for (int b = 0; b < kBlocks; ++b) ASSERT_EQ(eBlkStatUptodate, pmech::blockStatus(0, b)) << b;
}

TEST_F(SolutionTest, LoadingAnEmptySlotRightAfterACommitSeesThatCommit) {
  // The primary file's writes are slow: the commit's packet is still on its way when the load starts.
  faulty.setFault([](const std::string& path, const std::string& op, std::int64_t) -> unsigned long {
    // The delay returns 0 afterwards, so the write still goes through, only later.
    if (endsWith(path, "PDBASE.DAT") && op == "write") std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return 0;
  });
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 1, 70.0));
  ASSERT_EQ(0, PMechCommit());

  // There is no drain before this call on purpose. A load that read the primary without waiting
  // for the queued packet would still find the quiet image's 0 there instead of 70.
  ASSERT_EQ(0, PMechLoadSolution(6));
  EXPECT_EQ(70.0, readD(SYS_PDB_INDEX_COL_TEMP_e, 1)) << "the committed value must not be lost";
  // The delay is lifted before the drain, which gives up after 10 seconds: 34 writes of 300 ms
  // each would already take 10.2.
  faulty.setFault(nullptr);
  drain();
  // The value in memory is not enough; after a restart it has to come from the files.
  ASSERT_EQ(SYS_PDB_CODE_SUCCESS_e, restart());
  EXPECT_EQ(70.0, readD(SYS_PDB_INDEX_COL_TEMP_e, 1));
}

TEST_F(SolutionTest, AShortSlotFileRestoresWhatItHoldsAndTheRestFromTheLastLoadedSlot) {
  // Slot 1 holds channel 4 at 41 and is loaded once; slot 2 is cut short after block 0.
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 4, 41.0));
  ASSERT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_SAMPLING_TIME_e, 0, 41));
  setName(1, "One");
  ASSERT_EQ(0, PMechSaveSolutionToSlot(1));
  // This load fills the slot image in memory with slot 1's data, which the short file will later
  // overwrite only in part.
  ASSERT_EQ(0, PMechLoadSolution(1));
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 4, 42.0));
  ASSERT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_SAMPLING_TIME_e, 0, 42));
  setName(2, "Two");
  ASSERT_EQ(0, PMechSaveSolutionToSlot(2));
  const Bytes slot2 = readBytes(slotFile(2, "SOLUTIONDB.DAT"));
  ASSERT_EQ(kFileSize, slot2.size());
  // 700 bytes are the whole of block 0 and the first 188 bytes of block 1. The sampling time lies
  // in the part that is kept, channel 4's column temperature in the part cut off.
  writeBytes(root, "/var/halvex/Solutions/slot2/SOLUTIONDB.DAT", Bytes(slot2.begin(), slot2.begin() + 700));
  // The live values become 43, a third number, so neither result can be mistaken for a field that
  // the load left alone. The expected outcome is 42 from the short file and 41 from slot 1.
  ASSERT_EQ(0, PMechWriteD(SYS_PDB_INDEX_COL_TEMP_e, 4, 43.0));
  ASSERT_EQ(0, PMechWriteInt(SYS_PDB_INDEX_SAMPLING_TIME_e, 0, 43));

  ASSERT_EQ(0, PMechLoadSolution(2));
  int sampling = 0;
  EXPECT_EQ(0, PMechReadInt(SYS_PDB_INDEX_SAMPLING_TIME_e, 0, &sampling));
  EXPECT_EQ(42, sampling) << "block 0 came from the short file";
  EXPECT_EQ(41.0, readD(SYS_PDB_INDEX_COL_TEMP_e, 4)) << "past its end the slot image keeps slot 1";
  EXPECT_STREQ("Two", InstrumentApplicationGet());
  drain();
  // Even a method put together from two slots must end up committed, with the primary file equal
  // to memory block by block.
  for (int b = 0; b < kBlocks; ++b) {
    ASSERT_EQ(eBlkStatUptodate, pmech::blockStatus(0, b)) << b;
    Bytes live(kBlock);
    pmech::copyBlock(0, b, live.data());
    ASSERT_EQ(live, block(primary(), b)) << b;
  }
}

// JSON has no form for NaN or infinity, so such a setting must be written as null. One of each is
// planted, the first in a channel's member and the second in a member of the whole method.
TEST_F(SolutionTest, DetailStaysValidJsonWhenASettingIsNotANumber) {
  doubles::queueResults("HDW_BRIDGE_ReadChannelDetect", {1, 0, 0, 0});
  doubles::setResult("GC_BRIDGE_ReadColumnTempSetpoint", std::numeric_limits<double>::quiet_NaN());
  doubles::setResult("GC_BRIDGE_ReadSampleLineTempSetpoint", std::numeric_limits<double>::infinity());
  setName(1, "Odd");
  ASSERT_EQ(0, PMechSaveSolutionToSlot(1));
  const std::string detail = slotFile(1, "DETAIL.JSON");
  EXPECT_TRUE(jq(detail, R"(.Method.Channel1.Col_temp == null and .Method.Sampleline_temp == null)"));
  // A neighbouring setting in the same channel keeps its number, so the null replaces only the
  // value that has no JSON form.
  EXPECT_TRUE(jq(detail, R"(.Method.Channel1.Inj_temp == 0.0)"));
}
