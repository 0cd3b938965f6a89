// Alarm status bits, the change rule, ALARMLST.DAT / ALARMCHR.DAT / CHROMAL<n>.DAT, and the
// disable flags in DISTASKS.DAT.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "FrxAlarm.h"
#include "FrxAnalysisData.h"
#include "FrxStaticData.h"
#include "FrxTestFiles.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

// The expected status registers. Bits are numbered through all four, 16 to a register, so bit 46
// is bit 14 of reg[2].
struct Bits {
  std::uint16_t reg[4];
};

// Runs each test on a fresh folder with four alarm entries, alarms switched on and stream 2. The
// scripted answers and the clock belong to the process, so TearDown puts them back.
class FrxAlarm : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    root.prepare("/var/halvex/x");
    seconds = 0;
    frx::setClock([this](xDateTime& dt) {
      // Each reading of the clock is one second later than the last, which gives records distinct
      // time stamps that can be compared and sorted.
      dt = frxtest::dateAt(seconds++);
      return true;
    });
    frx::setBufferAlarms(false, false);
    SetEnabledWritingFilesToFlash(true);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 1);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 4);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 0);
    doubles::setResult("ANYAPP_BRIDGE_ReadStreamPosition", 2);
    // Last, because it needs the folder, the clock and the scripted answers above.
    ASSERT_EQ(InitializeAlarmData(), 0u);
  }
  void TearDown() override {
    frx::setClock(nullptr);
    frx::setBufferAlarms(false, false);
    SetEnabledWritingFilesToFlash(true);
    doubles::reset();
  }
  // Entry n of the alarm table, counted from 1, shows up as status bit n - 1.
  void alarmEntry(int n, int active) {
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmIndex(" + std::to_string(n) + ")", active);
  }
  // Splits a file without a header into records of the given length. A partial record at the end
  // is dropped, so tests that care about the tail check the file size themselves.
  std::vector<std::vector<std::uint8_t>> records(const char* name, std::uint32_t length) {
    const auto bytes = frxtest::readBytes(frx::dataPath(name));
    std::vector<std::vector<std::uint8_t>> out;
    for (std::size_t at = 0; at + length <= bytes.size(); at += length)
      out.emplace_back(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + length));
    return out;
  }
  void writeChrom(std::uint32_t seed) {
    frxtest::writeBytes(frx::chromatogramPath(), frxtest::chromatogram({50, 0, 0, 0}, seed));
  }

  testsupport::TempRoot root;
  std::atomic<std::uint32_t> seconds{0};
};

// Builds the status without going through HandleAlarmData, so the tests that use it look at the
// bits alone and not at the change rule.
xAlarmStatus current() {
  xAlarmStatus s{};
  EXPECT_EQ(GetCurrentAlarmStatus(&s), 0u);
  return s;
}

// Lights one source at a time and checks all four registers, so a bit that lands in the wrong
// place fails as well. An error code splits into class, location and number: 31234 gives 3, 1 and
// 234, and 10203 gives 1, 0 and 203. The number keeps only its low eight bits, so 300 becomes 300
// - 256 = 44.
TEST_F(FrxAlarm, StatusBitsFromEachSource) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    Bits bits;
    int cls, loc, nr;
  };
  const std::vector<Case> cases = {
      {"nothing active", [] {}, {{0, 0, 0, 0}}, 0, 0, 0},
      {"entries 1 and 4", [this] { alarmEntry(1, 1), alarmEntry(4, 1); }, {{0x9, 0, 0, 0}}, 0, 0, 0},
      {"40 entries: only 38 bits",
       [] {
         // 38 bits fill registers 0 and 1 with 16 each and leave 6 for register 2, which is
         // 0x003F. Entries 39 and 40 would show as 0x00FF there.
         doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 40);
         doubles::setResult("ANYAPP_BRIDGE_ReadAlarmIndex", 1);
       },
       {{0xFFFF, 0xFFFF, 0x003F, 0}}, 0, 0, 0},
      {"buffer alarms", [] { frx::setBufferAlarms(true, true); }, {{0, 0, 0x0600, 0}}, 0, 0, 0},
      {"overall calibration alarm", [] { doubles::setResult("GetOverallCalibAlarm", 1); }, {{0, 0, 0, 0x4000}}, 0, 0, 0},
      {"error 10203", [] { doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", 10203); }, {{0, 0, 0, 0}}, 1, 0, 203},
      {"error 300 keeps 44", [] { doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", 300); }, {{0, 0, 0, 0}}, 0, 0, 44},
      {"error 31234", [] { doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", 31234); }, {{0, 0, 0, 0}}, 3, 1, 234},
      {"alarms off: all zero",
       [this] {
         // Every other source is lit as well, which shows that the switch overrides them all and
         // not just the table entries.
         doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 0);
         alarmEntry(1, 1);
         frx::setBufferAlarms(true, true);
         doubles::setResult("GetOverallCalibAlarm", 1);
         doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", 31234);
       },
       {{0, 0, 0, 0}}, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Answers are cleared for each case, as those of the case before would otherwise light bits
    // here too.
    doubles::reset();
    frx::setBufferAlarms(false, false);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 1);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 4);
    // Runs after the defaults, so a case can override them, as the 40-entry and the alarms-off
    // cases do.
    c.arrange();
    const xAlarmStatus s = current();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.usRegister[i], c.bits.reg[i]) << "register " << i;
    EXPECT_EQ(s._AlrmStatInstr.cClassification, c.cls);
    EXPECT_EQ(s._AlrmStatInstr.cLocation, c.loc);
    EXPECT_EQ(s._AlrmStatInstr.usStatusNr, c.nr);
  }
  // The buffer alarms are only looked at.
  frx::setBufferAlarms(true, true);
  current();
  EXPECT_TRUE(GetPowerOnBufferAlarm(false));
  EXPECT_TRUE(GetParameterChangeBufferAlarm(false));
}

// A component's bit must come from the result peak its identification entry led to, not from the
// entry number itself. Component i has bit 42 + i.
TEST_F(FrxAlarm, ComponentBitsFollowTheResultPeakOfTheEntry) {
  // Components 1..4 with identification entries 0, 101, 5, 6 on channel 1. Entry 5 found result
  // peak 7 (no calibration alarm) while result peak 5 has one; entry 6 found no peak at all.
  doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 4);
  doubles::setResult("ANYAPP_BRIDGE_ReadNormChannel", 1);
  const int entries[] = {0, 101, 5, 6};
  for (int i = 1; i <= 4; ++i)
    doubles::setResult("ANYAPP_BRIDGE_ReadNormPEKRPkTableNr(" + std::to_string(i) + ")", entries[i - 1]);
  // Entry 5 leads to peak 7. Code that asked for the alarm of peak 5 instead would wrongly set bit
  // 45 for component 3.
  doubles::setResult("GetResultPeakWithIndexNumber(1,5)", 7);
  doubles::setResult("GetResultPeakWithIndexNumber(1,6)", 0);
  doubles::setResult("GetCalibPeakAlarm(1,7)", 0);
  doubles::setResult("GetCalibPeakAlarm(1,5)", 2);
  // Entry 6 leads to peak 0, whose alarm reads as -1. Any value other than zero counts, so
  // component 4 sets bit 46.
  doubles::setResult("GetCalibPeakAlarm(1,0)", -1);
  // A trap for the range check: entry 101 would set bit 44 for component 2 if it were looked up
  // like the others.
  doubles::setResult("GetCalibPeakAlarm(1,101)", 1);
  const xAlarmStatus s = current();
  // Bit 42 + 4 = 46 only: entries 0 and 101 never count, entry 5's peak 7 has no alarm.
  EXPECT_EQ(s.usRegister[2], 1u << (46 - 32));
  EXPECT_EQ(s.usRegister[3], 0u);
  // Now that peak 7 has an alarm, component 3 adds bit 45 and register 2 becomes 0x2000 | 0x4000 =
  // 0x6000.
  doubles::setResult("GetCalibPeakAlarm(1,7)", 4);
  EXPECT_EQ(current().usRegister[2], (1u << (45 - 32)) | (1u << (46 - 32)));
}

// What counts as a change of the error code. With class 0 a new number alone does not (203 to
// 204), with class 1 it does (10203 to 10204), and so does a change of class with the number kept
// (10203 to 203).
TEST_F(FrxAlarm, ChangeRule) {
  struct Case {
    int before, after;
    bool change;
  };
  const Case cases[] = {{0, 10203, true}, {203, 204, false}, {10203, 10204, true}, {10203, 203, true},
                        {31234, 31234, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.before) + " -> " + std::to_string(c.after));
    doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", c.before);
    // Makes the "before" code the baseline. This call may store a record itself, left over from
    // the case before, so the count is taken only after it.
    HandleAlarmData(nullptr);
    const std::size_t stored = records("ALARMLST.DAT", kAlarmDataSize).size();
    doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", c.after);
    HandleAlarmData(nullptr);
    EXPECT_EQ(records("ALARMLST.DAT", kAlarmDataSize).size(), stored + (c.change ? 1 : 0));
  }
}

// Follows a change into both files. A list record holds 7 bytes of time stamp, the stream name
// with a closing zero in bytes 7 to 11, then the status from byte 12. An index record has the same
// time stamp, followed by the 12 characters of the copy's file name.
TEST_F(FrxAlarm, EachChangeStoresOneRecordAndACopy) {
  writeChrom(1);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 10);
  alarmEntry(2, 1);
  // Stream 7 has no name of its own and is stored as "STR?"; stream 3 further down gives "STR3".
  doubles::setResult("ANYAPP_BRIDGE_ReadStreamPosition", 7);
  xAlarmStatus out{};
  EXPECT_EQ(HandleAlarmData(&out), 0u);
  EXPECT_EQ(out.usRegister[0], 0x2);
  EXPECT_EQ(HandleAlarmData(nullptr), 0u);  // unchanged: nothing more
  auto list = records("ALARMLST.DAT", kAlarmDataSize);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_TRUE(frx::recordCrcMatches(list[0].data(), kAlarmDataSize));
  EXPECT_EQ(std::string(list[0].begin() + 7, list[0].begin() + 11), "STR?");
  EXPECT_EQ(list[0][11], 0);
  EXPECT_EQ(frx::decodeAlarmStatus(&list[0][12]).usRegister[0], 0x2);
  auto index = records("ALARMCHR.DAT", kAlarmChromDataSize);
  ASSERT_EQ(index.size(), 1u);
  EXPECT_EQ(std::string(index[0].begin() + 7, index[0].begin() + 19), "CHROMAL1.DAT");
  EXPECT_TRUE(std::equal(list[0].begin(), list[0].begin() + 7, index[0].begin()));  // same time stamp
  EXPECT_EQ(frxtest::readBytes(frx::numberedPath("CHROMAL", 1)), frxtest::readBytes(frx::chromatogramPath()));

  // Five more changes: the sixth reuses slot 1 and CHROMAL1.DAT holds the newest chromatogram.
  doubles::setResult("ANYAPP_BRIDGE_ReadStreamPosition", 3);
  // Round k switches on entry k + 1 and leaves the earlier ones on, so each round adds one bit and
  // is a change. The last is entry 7, within the 10 that are set.
  for (int k = 2; k <= 6; ++k) {
    writeChrom(static_cast<std::uint32_t>(k));
    alarmEntry(k + 1, 1);
    EXPECT_EQ(HandleAlarmData(nullptr), 0u);
  }
  list = records("ALARMLST.DAT", kAlarmDataSize);
  ASSERT_EQ(list.size(), 6u);
  EXPECT_EQ(std::string(list[5].begin() + 7, list[5].begin() + 11), "STR3");
  index = records("ALARMCHR.DAT", kAlarmChromDataSize);
  // The list keeps growing to 6 records while the index stays at 5, one for each CHROMAL file.
  ASSERT_EQ(index.size(), 5u);
  EXPECT_TRUE(std::equal(list[5].begin(), list[5].begin() + 7, index[0].begin()));
  EXPECT_EQ(frxtest::readBytes(frx::numberedPath("CHROMAL", 1)), frxtest::chromatogram({50, 0, 0, 0}, 6));
  // Slot 2 still holds the chromatogram of the second change, so only slot 1 was reused.
  EXPECT_EQ(frxtest::readBytes(frx::numberedPath("CHROMAL", 2)), frxtest::chromatogram({50, 0, 0, 0}, 2));
}

// After a restart the last stored record is the baseline, so an alarm that is still active is not
// recorded again. Switching the alarms off turns the status to all zeros, which is one change; the
// second check finds nothing new.
TEST_F(FrxAlarm, RestartKeepsTheStoredBaselineAndSwitchingOffWritesOneZeroRecord) {
  alarmEntry(1, 1);
  doubles::setResult("GC_BRIDGE_ReadErrorCodeStatus", 10203);
  HandleAlarmData(nullptr);
  ASSERT_EQ(InitializeAlarmData(), 0u);  // a restart
  HandleAlarmData(nullptr);
  EXPECT_EQ(records("ALARMLST.DAT", kAlarmDataSize).size(), 1u);

  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 0);
  HandleAlarmData(nullptr);
  HandleAlarmData(nullptr);
  const auto list = records("ALARMLST.DAT", kAlarmDataSize);
  ASSERT_EQ(list.size(), 2u);
  // Bytes 12 to 23 are the whole status: the four registers and the error code fields.
  EXPECT_TRUE(std::all_of(list[1].begin() + 12, list[1].begin() + 24, [](std::uint8_t b) { return b == 0; }));
}

// Bad contents in either file must be logged without failing set-up, and a file name read from the
// index must not lead to a write outside the CHROMAL files.
TEST_F(FrxAlarm, DamagedFilesAreLoggedAndSetUpGoesOn) {
  frxtest::writeBytes(frx::dataPath("ALARMLST.DAT"), std::vector<std::uint8_t>(25, 0x5A));
  // A slot that names another file: that file stays, CHROMAL1.DAT is used.
  auto foreign = frxtest::record(kAlarmChromDataSize, frxtest::dateAt(0), 0);
  // Exactly the 12 characters of the name field. Seen from the data folder /var/halvex/x it leads
  // to /var/keep!!, the file created below.
  std::memcpy(&foreign[7], "../../keep!!", 12);
  // With a valid checksum the record can be refused only for its name.
  frx::sealRecord(foreign.data(), kAlarmChromDataSize);
  std::vector<std::uint8_t> index;
  // All five slots carry the foreign name, so it would be met whichever slot the next copy goes
  // to.
  for (int n = 1; n <= 5; ++n) index.insert(index.end(), foreign.begin(), foreign.end());
  frxtest::writeBytes(frx::dataPath("ALARMCHR.DAT"), index);
  frxtest::writeBytes(root.path("/var/keep!!"), {1, 2, 3});
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(InitializeAlarmData(), 0u);
  EXPECT_EQ(log.count("ALARMLST.DAT: 25 bytes"), 1u);
  EXPECT_EQ(log.count("names \"../../keep!!\""), 5u);
  writeChrom(9);
  alarmEntry(1, 1);
  EXPECT_EQ(HandleAlarmData(nullptr), 0u);
  // Still its 3 bytes, so the copy for the new alarm went elsewhere.
  EXPECT_EQ(frxtest::readBytes(root.path("/var/keep!!")).size(), 3u);
  EXPECT_EQ(frxtest::readBytes(frx::numberedPath("CHROMAL", 1)), frxtest::chromatogram({50, 0, 0, 0}, 9));
}

// The list and the chromatogram copy are independent steps: a failed append is logged, the result
// stays 0 and the copy is still made.
TEST_F(FrxAlarm, FailingListAppendIsLoggedAndTheCopyStillMade) {
  ::unlink(frx::dataPath("ALARMLST.DAT").c_str());
  ASSERT_EQ(::mkdir(frx::dataPath("ALARMLST.DAT").c_str(), 0755), 0);  // cannot be opened as a file
  writeChrom(4);
  alarmEntry(1, 1);
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(HandleAlarmData(nullptr), 0u);
  EXPECT_EQ(log.count("alarm record not stored"), 1u);
  EXPECT_EQ(frxtest::readBytes(frx::numberedPath("CHROMAL", 1)), frxtest::chromatogram({50, 0, 0, 0}, 4));
}

// Two threads change and check the status at the same time. Every change has to be stored once, in
// the order it happened, whichever thread gets to store it.
TEST_F(FrxAlarm, TwoCheckingThreadsRecordEachChangeOnce) {
  SetEnabledWritingFilesToFlash(false);
  constexpr int kRounds = 1000;
  // 10 bits count to 1023, so the final value of 1000 does not overflow into the entries above.
  constexpr int kCounterBits = 10;  // kRounds fits
  // 32 entries are just the first two registers, one for each thread.
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 32);
  // Each task counts its rounds in its own register (entries 1-16 and 17-32) and writes the count
  // under the data lock, as the model does, so every status read is one that really was; then it
  // checks: the analysis task through its record, the calibration task directly. A status read
  // before another task's newer one must never be stored after it.
  auto count = [](int firstEntry, int k) {
    DataLockGuard hold;
    for (int b = 0; b < kCounterBits; ++b)
      doubles::setResult("ANYAPP_BRIDGE_ReadAlarmIndex(" + std::to_string(firstEntry + b) + ")", (k >> b) & 1);
  };
  std::atomic<int> recordsWithAnotherCount{0};
  std::thread analysis([&] {
    for (int k = 1; k <= kRounds; ++k) {
      count(1, k);
      xAnalysisData record{};
      GetAllAnalysisData(&record);
      const xAlarmStatus inRecord = frx::decodeAlarmStatus(record.raw + frx::analysis::kAlarmStatus);
      // Only this thread changes register 0, and it does not go on before the record is built. The
      // record must therefore hold exactly k, whatever the other thread does meanwhile.
      if (inRecord.usRegister[0] != k) ++recordsWithAnotherCount;
    }
  });
  std::thread calibration([&] {
    for (int k = 1; k <= kRounds; ++k) {
      count(17, k);
      HandleAlarmData(nullptr);
    }
  });
  analysis.join();
  calibration.join();
  EXPECT_EQ(recordsWithAnotherCount.load(), 0);
  EXPECT_EQ(frxtest::readBytes(frx::dataPath("ALARMLST.DAT")).size() % kAlarmDataSize, 0u);
  auto list = records("ALARMLST.DAT", kAlarmDataSize);
  ASSERT_FALSE(list.empty());
  for (const auto& r : list) ASSERT_TRUE(frx::recordCrcMatches(r.data(), kAlarmDataSize));
  // Up to 2 x kRounds changes wrap the ring: put what it kept back in time order (the test clock
  // gives every record its own second).
  auto stamp = [](const std::vector<std::uint8_t>& r) {
    const xDateTime t = frx::decodeDateTime(r.data());
    return std::make_tuple(t._Date.usYear, t._Date.ucMonth, t._Date.ucDay, t._Time.ucHour, t._Time.ucMinute,
                           t._Time.ucSecond);
  };
  // After a wrap the newest records sit in front of the oldest ones in the file, so file order is
  // not time order.
  std::sort(list.begin(), list.end(), [&](const auto& a, const auto& b) { return stamp(a) < stamp(b); });
  xAlarmStatus previous = frx::decodeAlarmStatus(&list[0][12]);
  for (std::size_t i = 1; i < list.size(); ++i) {
    SCOPED_TRACE(i);
    const xAlarmStatus s = frx::decodeAlarmStatus(&list[i][12]);
    // Each thread checks after every count, so a register moves by at most 1 between neighbouring
    // records. Both may move in one record: if each thread counts before either checks, (5,8) is
    // followed by (6,9).
    const int stepA = s.usRegister[0] - previous.usRegister[0], stepB = s.usRegister[1] - previous.usRegister[1];
    ASSERT_FALSE(stepA == 0 && stepB == 0) << "a record only for a change, and only once";
    ASSERT_GE(std::min(stepA, stepB), 0) << "an older status stored after a newer one";
    ASSERT_LE(std::max(stepA, stepB), 1) << "a change not recorded";
    previous = s;
  }
  // The sort leaves the newest record last, and it must show both threads' final counts.
  EXPECT_EQ(previous.usRegister[0], kRounds);
  EXPECT_EQ(previous.usRegister[1], kRounds);
  // The final state is the newest record's: checking again stores nothing.
  const auto stored = frxtest::readBytes(frx::dataPath("ALARMLST.DAT"));
  // A baseline that differed from the newest stored record would make this call append one more.
  xAlarmStatus last{};
  HandleAlarmData(&last);
  EXPECT_EQ(last.usRegister[0], kRounds);
  EXPECT_EQ(last.usRegister[1], kRounds);
  EXPECT_TRUE(frxtest::readBytes(frx::dataPath("ALARMLST.DAT")) == stored);
}

// Tests the two flags that switch tasks off, kept in DISTASKS.DAT as one byte each: first the
// power events, then the parameter changes.
class FrxDisableTasks : public ::testing::Test {
 protected:
  void SetUp() override { root.prepare("/var/halvex/x"); }
  // The flags are the process's: leave them clear for the other tests.
  void TearDown() override {
    ::rmdir(path().c_str());
    ::unlink(path().c_str());
    // With the file gone this sets both flags back to false. The path may be a file or a directory
    // by now, which is why both removals come before it.
    InitializeStaticData();
  }
  std::string path() const { return frx::dataPath("DISTASKS.DAT"); }
  testsupport::TempRoot root;
};

// Neither reading nor setting a flag to the value it already has creates the file. The first real
// change writes both bytes, so {0, 1} also records the flag that was not touched.
TEST_F(FrxDisableTasks, MissingFileGivesFalseAndTheFirstChangeCreatesIt) {
  EXPECT_EQ(InitializeStaticData(), 0u);
  EXPECT_FALSE(GetDisableTaskPowerOnOffEvents());
  EXPECT_FALSE(GetDisableTaskParameterChanges());
  struct stat st{};
  EXPECT_NE(::stat(path().c_str(), &st), 0);  // the read did not create it
  EXPECT_EQ(SetDisableTaskParameterChanges(false), 0u);
  EXPECT_NE(::stat(path().c_str(), &st), 0);  // the current value writes nothing
  EXPECT_EQ(SetDisableTaskParameterChanges(true), 0u);
  EXPECT_EQ(frxtest::readBytes(path()), (std::vector<std::uint8_t>{0, 1}));
  EXPECT_EQ(SetDisableTaskPowerOnOffEvents(true), 0u);
  EXPECT_EQ(frxtest::readBytes(path()), (std::vector<std::uint8_t>{1, 1}));
  // Loads the flags again from the file, so the next two lines test what was stored and not what
  // was left in memory.
  EXPECT_EQ(InitializeStaticData(), 0u);
  EXPECT_TRUE(GetDisableTaskPowerOnOffEvents());
  EXPECT_TRUE(GetDisableTaskParameterChanges());
}

TEST_F(FrxDisableTasks, WrongSizeIsLoggedAndNotRead) {
  // One byte too few and one too many. All bytes are 1, so reading any of them as a flag would
  // turn it true and fail the checks below.
  for (std::size_t size : {1u, 3u}) {
    SCOPED_TRACE(size);
    frxtest::writeBytes(path(), std::vector<std::uint8_t>(size, 1));
    testsupport::ProcessLogCapture log;
    EXPECT_EQ(InitializeStaticData(), 0u);
    EXPECT_EQ(log.count("DISTASKS.DAT: " + std::to_string(size) + " bytes instead of 2"), 1u);
    EXPECT_FALSE(GetDisableTaskPowerOnOffEvents());
    EXPECT_FALSE(GetDisableTaskParameterChanges());
  }
}

// A directory in the file's place makes the write fail, and the setter has to report that to its
// caller.
TEST_F(FrxDisableTasks, FailedWriteIsReturned) {
  EXPECT_EQ(InitializeStaticData(), 0u);
  ::mkdir(path().c_str(), 0755);  // nothing can be renamed over it
  EXPECT_NE(SetDisableTaskPowerOnOffEvents(true), 0u);
  ::rmdir(path().c_str());
  SetDisableTaskPowerOnOffEvents(false);
}

}  // namespace
