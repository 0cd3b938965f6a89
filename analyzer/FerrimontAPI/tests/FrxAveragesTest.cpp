// Hourly, daily and monthly averages: windows, slots, the analysis buffer, LASTHDM.DAT, the
// conversions of the older formats and the recovery of a torn running slot.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "DateHelpers.h"
#include "FrxAverages.h"
#include "FrxTestFiles.h"
#include "IpParams.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

using frx::getFloat;
using frx::getU32;

xDateTime at(int year, int month, int day, int hour, int minute, int second = 0) {
  xDateTime dt{};
  dt._Date = {static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
  dt._Time = {static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(second)};
  return dt;
}

// The widest possible fields (five digits for the year, three for each byte) need 25 characters,
// so the buffer of 32 cannot cut the text.
std::string dateText(const xDateTime& d) {
  char s[32];
  std::snprintf(s, sizeof s, "%04u-%02u-%02u %02u:%02u:%02u", d._Date.usYear, d._Date.ucMonth, d._Date.ucDay,
                d._Time.ucHour, d._Time.ucMinute, d._Time.ucSecond);
  return s;
}

// An analysis record: every averaged float is `value` scaled by its place, so each is distinct.
xAnalysisData analysis(const xDateTime& dt, int stream, float value, int alarmBit = -1, int classification = 0) {
  xAnalysisData r{};
  frx::encodeDateTime(dt, r.raw);
  r.raw[11] = static_cast<std::uint8_t>(stream);
  // For value 2 these floats run 2, 4, 6 up to 104. The two loops below use value + i and value -
  // j instead, so a value read from the wrong group tends to show up in the comparisons.
  for (std::uint32_t k = 0; k < 52; ++k) frx::putFloat(r.raw, 12 + 4 * k, value * static_cast<float>(k + 1));
  for (std::uint32_t i = 0; i < 19; ++i) frx::putFloat(r.raw, 232 + 12 * i + 8, value + static_cast<float>(i));
  for (std::uint32_t j = 0; j < 4; ++j) frx::putFloat(r.raw, 460 + 4 * j, value - static_cast<float>(j));
  // Alarm bits are numbered from the lowest bit of byte 220: bit 41 lands in byte 220 + 5 = 225 as
  // 0x02, bit 42 in the same byte as 0x04. The default of -1 leaves all of them clear.
  if (alarmBit >= 0) r.raw[220 + alarmBit / 8] = static_cast<std::uint8_t>(1u << (alarmBit % 8));
  r.raw[228] = static_cast<std::uint8_t>(classification);
  // Sealing comes last because a later change to the bytes would no longer fit the checksum.
  frx::sealRecord(r.raw, kAnalysisDataSize);
  return r;
}

// The fixture gives each test an empty root, a contract time of 06:00 and a clock that the test
// moves itself. Tests push records in with add() and then judge the files by raw byte offsets. An
// average record has 917 bytes: the start at 0, blocks of 71 floats for minimum, maximum and mean
// at 7, 291 and 575, the counts of averaged and merely counted analyses at 859 and 863, the ISO
// 2016 values from 867 and the checksum at 915.
class FrxAverages : public ::testing::Test {
 public:
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    root.prepare("/var/halvex/x");
    IpParamsContractTimeHoursSet(6);
    IpParamsContractTimeMinutesSet(0);
    clock = at(2026, 5, 3, 10, 0, 30);
    frx::setClock([this](xDateTime& dt) {
      dt = clock;
      return true;
    });
  }
  // The clock lambda captures this, so it must not outlive the fixture.
  void TearDown() override { frx::setClock(nullptr); }

  // Does the producer's and the consumer's step in one call. A refusal by the buffer is returned
  // at once; otherwise the result is that of handling one buffered record.
  std::uint32_t add(const xAnalysisData& r) {
    const std::uint32_t added = AddNewAnalysisDataRecToBuffer(&r);
    if (added != 0) return added;
    return HandleNewAnalysisDataRecord();
  }
  static std::string file(const char* base, int stream) { return frx::numberedPath(base, stream); }
  // Slots count from 1 behind a 1024-byte header, so slot 2 of an average file starts at 1024 +
  // 917 = 1941. A file too short for the whole slot gives an empty vector, which callers test by
  // size. LASTHDM.DAT has one slot per stream, of 8 + 3 * 917 = 2759 bytes: eight leading bytes,
  // then the hour, day and month records.
  static std::vector<std::uint8_t> slot(const std::string& path, std::uint32_t n, std::uint32_t length = 917) {
    const auto bytes = frxtest::readBytes(path);
    const std::size_t offset = 1024 + (n - 1) * length;
    if (bytes.size() < offset + length) return {};
    return std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + length));
  }
  // ulNrOfAnalysis of a slot; -1 when the file does not reach it.
  static long analysesIn(const std::string& path, std::uint32_t n) {
    const auto r = slot(path, n);
    return r.empty() ? -1 : static_cast<long>(getU32(r.data(), 859));
  }
  static std::string startOf(const std::vector<std::uint8_t>& r) { return r.empty() ? "none" : dateText(frx::decodeDateTime(r.data())); }

  testsupport::TempRoot root;
  xDateTime clock{};
};

// Each case starts from freshly created files with the clock at 10:00:30 on 3 May, so the running
// hour is 10:00, the running day began on 3 May at 06:00 and the month on 1 May at 06:00. The
// expected slot numbers follow from that.
TEST_F(FrxAverages, WindowsSlotsAndCounts) {
  struct Case {
    const char* what;
    std::function<void(FrxAverages&)> run;
  };
  const std::vector<Case> cases = {
      {"10:05 and 10:40 share the hour, 11:02 opens the next slot",
       [](FrxAverages& t) {
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 5), 1, 2.0f)), 0u);
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 40), 1, 3.0f)), 0u);
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 11, 2), 1, 7.0f)), 0u);
         const auto h1 = slot(file("HOURST", 1), 1), h2 = slot(file("HOURST", 1), 2);
         // A missing slot comes back empty, so the sum reaches 1834 only when both are there, and
         // the reads below stay inside the vectors.
         ASSERT_EQ(h1.size() + h2.size(), 2 * 917u);
         EXPECT_EQ(startOf(h1), "2026-05-03 10:00:00");
         EXPECT_EQ(getU32(h1.data(), 859), 2u);
         for (std::uint32_t k = 0; k < 52; ++k) {
           const float a = 2.0f * static_cast<float>(k + 1), b = 3.0f * static_cast<float>(k + 1);
           // The expected mean has the running form: new value plus previous count times previous
           // mean, over the new count. For k = 0 that is (3 + 1 * 2) / 2 = 2.5. Such small halves
           // are exact in a float, so plain equality works.
           EXPECT_EQ(getFloat(h1.data(), 575 + 4 * k), (b + 1.0f * a) / 2.0f) << k;
           EXPECT_EQ(getFloat(h1.data(), 7 + 4 * k), a);
           EXPECT_EQ(getFloat(h1.data(), 291 + 4 * k), b);
         }
         EXPECT_EQ(getFloat(h1.data(), 575 + 208 + 4 * 18), (21.0f + 20.0f) / 2.0f);  // concentration 19
         EXPECT_EQ(getFloat(h1.data(), 899 + 12), (0.0f + -1.0f) / 2.0f);           // ISO 2016 value 4
         EXPECT_EQ(startOf(h2), "2026-05-03 11:00:00");
         EXPECT_EQ(getU32(h2.data(), 859), 1u);
         EXPECT_EQ(getFloat(h2.data(), 575), 7.0f);
         EXPECT_TRUE(frx::recordCrcMatches(h2.data(), 917));
         const auto d1 = slot(file("DAYST", 1), 1);
         ASSERT_EQ(d1.size(), 917u);
         EXPECT_EQ(startOf(d1), "2026-05-03 06:00:00");
         // The day and hour records count separately: all three analyses fall into the day that
         // began at 06:00, though they are split over two hours.
         EXPECT_EQ(getU32(d1.data(), 859), 3u);
       }},
      {"contract time 06:00: 05:30 belongs to the day before, 1 June 06:00 opens day and month",
       [](FrxAverages& t) {
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 5, 30), 2, 1.0f)), 0u);
         // Slot 2, not 1: the day of 3 May was already running in slot 1, and a time before its
         // start closes it. The month still covers 05:30 and therefore stays in its slot 1.
         EXPECT_EQ(startOf(slot(file("DAYST", 2), 2)), "2026-05-02 06:00:00");
         EXPECT_EQ(startOf(slot(file("MONTHST", 2), 1)), "2026-05-01 06:00:00");
         EXPECT_EQ(t.add(analysis(at(2026, 6, 1, 6, 0, 0), 2, 1.0f)), 0u);
         EXPECT_EQ(startOf(slot(file("DAYST", 2), 3)), "2026-06-01 06:00:00");
         EXPECT_EQ(startOf(slot(file("MONTHST", 2), 2)), "2026-06-01 06:00:00");
       }},
      {"alarms (bits 41, 42) and a classification are only counted",
       [](FrxAverages& t) {
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 5), 3, 2.0f)), 0u);
         const auto lastBefore = slot(frx::dataPath("LASTHDM.DAT"), 3, 2759);
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 6), 3, 9.0f, 41)), 0u);
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 7), 3, 9.0f, 42)), 0u);
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 8), 3, 9.0f, -1, 2)), 0u);
         for (const char* base : {"HOURST", "DAYST", "MONTHST"}) {
           const auto r = slot(file(base, 3), 1);
           ASSERT_EQ(r.size(), 917u);
           EXPECT_EQ(getU32(r.data(), 859), 1u) << base;
           // The two alarm analyses and the classified one raise only the second count. Their
           // value of 9 must not reach the mean, which stays at the 2 of the first analysis.
           EXPECT_EQ(getU32(r.data(), 863), 3u) << base;
           EXPECT_EQ(getFloat(r.data(), 575), 2.0f) << base;
         }
         const auto last = slot(frx::dataPath("LASTHDM.DAT"), 3, 2759);
         EXPECT_NE(last, lastBefore);
         // Bytes 8 to 924 of the stream's slot are its hour record, which has to match the hour
         // file byte for byte.
         EXPECT_EQ(std::vector<std::uint8_t>(last.begin() + 8, last.begin() + 925), slot(file("HOURST", 3), 1));
       }},
      {"streams 0 and 5 change nothing and leave LASTHDM.DAT alone",
       [](FrxAverages& t) {
         const auto before = frxtest::readBytes(frx::dataPath("LASTHDM.DAT"));
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 5), 0, 2.0f)), static_cast<std::uint32_t>(FRX_ERR_STREAM));
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 6), 5, 2.0f)), static_cast<std::uint32_t>(FRX_ERR_STREAM));
         EXPECT_EQ(frxtest::readBytes(frx::dataPath("LASTHDM.DAT")), before);
         xAverageMinMax r{};
         for (int s = 1; s <= 4; ++s) {
           ASSERT_EQ(GetCurrentAMMRec(FRX_PERIOD_HOUR, s, &r), 0u);
           // Adding both counts checks in one go that the refused records were neither averaged
           // nor counted for a valid stream.
           EXPECT_EQ(getU32(r.raw, 859) + getU32(r.raw, 863), 0u);
         }
       }},
      {"three empty hours: the next analysis takes only the next slot",
       [](FrxAverages& t) {
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 5), 4, 2.0f)), 0u);
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 14, 10), 4, 2.0f)), 0u);
         EXPECT_EQ(startOf(slot(file("HOURST", 4), 2)), "2026-05-03 14:00:00");
         // The size proves that 11:00, 12:00 and 13:00 left no empty slots behind.
         EXPECT_EQ(frxtest::readBytes(file("HOURST", 4)).size(), 1024u + 2 * 917u);
       }},
      {"a clock set back closes the running period at once",
       [](FrxAverages& t) {
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 10, 5), 1, 2.0f)), 0u);
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 9, 30), 1, 4.0f)), 0u);
         const auto r = slot(file("HOURST", 1), 2);
         ASSERT_EQ(r.size(), 917u);
         EXPECT_EQ(startOf(r), "2026-05-03 09:00:00");
         EXPECT_EQ(getU32(r.data(), 859), 1u);
       }},
      {"a new file keeps slot 1 zero when the first analysis falls into a later hour",
       [](FrxAverages& t) {
         EXPECT_EQ(t.add(analysis(at(2026, 5, 3, 12, 10), 1, 2.0f)), 0u);
         // The hour 10:00 was running in slot 1 without a single analysis. Its place is kept, so
         // the slot stays zero and the later hour goes to slot 2.
         EXPECT_EQ(slot(file("HOURST", 1), 1), std::vector<std::uint8_t>(917, 0));
         EXPECT_EQ(startOf(slot(file("HOURST", 1), 2)), "2026-05-03 12:00:00");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ApiDeleteAllFiles();
    ASSERT_EQ(InitializeAverageMinMax(), 0u);
    // Before the first analysis an hour file is nothing but its header; setting it up must not
    // write a slot.
    for (int s = 1; s <= 4; ++s) ASSERT_EQ(frxtest::readBytes(file("HOURST", s)), frxtest::header(4003, 917));
    c.run(*this);
  }
}

TEST_F(FrxAverages, TheTenthAddFailsAndTheConsumerIsNotBlocked) {
  ASSERT_EQ(InitializeAverageMinMax(), 0u);
  // The cast binds the temporary record to a const reference so that its address can be taken; it
  // lives until the end of the full expression, which covers the call.
  for (int i = 0; i < 9; ++i) EXPECT_EQ(AddNewAnalysisDataRecToBuffer(&(const xAnalysisData&)analysis(at(2026, 5, 3, 10, 5 + i), 1, 1.0f)), 0u);
  const xAnalysisData tenth = analysis(at(2026, 5, 3, 10, 20), 1, 1.0f);
  EXPECT_EQ(AddNewAnalysisDataRecToBuffer(&tenth), static_cast<std::uint32_t>(FRX_ERR_ANALYSIS_BUFFER_FULL));
  // Handling one record frees one place, so the same tenth record is accepted on the second try.
  // The nine calls after it then empty the buffer, which makes ten averaged analyses in all.
  EXPECT_EQ(HandleNewAnalysisDataRecord(), 0u);
  EXPECT_EQ(AddNewAnalysisDataRecToBuffer(&tenth), 0u);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(HandleNewAnalysisDataRecord(), 0u);
  xAverageMinMax r{};
  ASSERT_EQ(GetCurrentAMMRec(FRX_PERIOD_HOUR, 1, &r), 0u);
  EXPECT_EQ(getU32(r.raw, 859), 10u);
  EXPECT_EQ(HandleNewAnalysisDataRecord(), 0u);  // empty
  // Periods run from 0 to 2 and streams from 1 to 4; each call here is just one past the upper
  // end.
  EXPECT_EQ(GetCurrentAMMRec(3, 1, &r), static_cast<std::uint32_t>(FRX_ERR_PERIOD));
  EXPECT_EQ(GetCurrentAMMRec(0, 5, &r), static_cast<std::uint32_t>(FRX_ERR_STREAM));
}

TEST_F(FrxAverages, RunningRecordsAreReadBackWhileTheirWindowRuns) {
  ASSERT_EQ(InitializeAverageMinMax(), 0u);
  ASSERT_EQ(add(analysis(at(2026, 5, 3, 10, 5), 2, 2.0f)), 0u);
  clock = at(2026, 5, 3, 10, 50);
  // Calling the initialiser again plays the part of a restart. At 10:50 the stored hour is still
  // running, so it is loaded and the next analysis makes its count 2 in the same slot.
  ASSERT_EQ(InitializeAverageMinMax(), 0u);
  ASSERT_EQ(add(analysis(at(2026, 5, 3, 10, 55), 2, 4.0f)), 0u);
  EXPECT_EQ(analysesIn(file("HOURST", 2), 1), 2);
  clock = at(2026, 5, 3, 11, 1);  // the hour is over by the restart: a new running slot
  ASSERT_EQ(InitializeAverageMinMax(), 0u);
  ASSERT_EQ(add(analysis(at(2026, 5, 3, 11, 5), 2, 4.0f)), 0u);
  EXPECT_EQ(analysesIn(file("HOURST", 2), 1), 2);
  EXPECT_EQ(startOf(slot(file("HOURST", 2), 2)), "2026-05-03 11:00:00");
  // The day spans both restarts and so collects all three analyses in one slot, while the hours
  // were split 2 and 1.
  EXPECT_EQ(analysesIn(file("DAYST", 2), 1), 3);
}

TEST_F(FrxAverages, OneFailingFileDoesNotStopTheOthers) {
  // A directory under the file's name makes opening fail for the day file of stream 2 only. The
  // set-up reports an error but still has to prepare the remaining files, as the counts below
  // show.
  ASSERT_EQ(::mkdir(file("DAYST", 2).c_str(), 0755), 0);  // cannot be opened as a file
  testsupport::ProcessLogCapture log;
  EXPECT_NE(InitializeAverageMinMax(), 0u);
  EXPECT_EQ(log.count("DAYST2.DAT: set-up failed"), 1u);
  EXPECT_EQ(add(analysis(at(2026, 5, 3, 10, 5), 2, 2.0f)), 0u);  // month round decides the code
  EXPECT_EQ(analysesIn(file("HOURST", 2), 1), 1);
  EXPECT_EQ(analysesIn(file("MONTHST", 2), 1), 1);
  EXPECT_EQ(add(analysis(at(2026, 5, 3, 10, 6), 3, 2.0f)), 0u);
  EXPECT_EQ(analysesIn(file("DAYST", 3), 1), 1);
  EXPECT_EQ(slot(frx::dataPath("LASTHDM.DAT"), 2, 2759)[7], 2);
}

TEST_F(FrxAverages, ATornRunningSlotIsRestoredFromLastHdm) {
  ASSERT_EQ(InitializeAverageMinMax(), 0u);
  ASSERT_EQ(add(analysis(at(2026, 5, 3, 10, 5), 1, 2.0f)), 0u);
  ASSERT_EQ(add(analysis(at(2026, 5, 3, 10, 6), 1, 3.0f)), 0u);
  const auto good = slot(file("HOURST", 1), 1);
  // A write torn half-way: the first half new, the rest zero.
  auto bytes = frxtest::readBytes(file("HOURST", 1));
  // This clears bytes 400 to 916 of slot 1, and with them the counts at 859 and the checksum at
  // 915.
  std::fill(bytes.begin() + 1024 + 400, bytes.begin() + 1024 + 917, 0);
  frxtest::writeBytes(file("HOURST", 1), bytes);
  // LASTHDM.DAT damaged for stream 2: rewritten from the running records.
  auto last = frxtest::readBytes(frx::dataPath("LASTHDM.DAT"));
  // The flipped byte lies in the hour record of stream 2, behind the eight leading bytes of its
  // slot. The slot of stream 1 stays intact, because the torn hour record is to be restored from
  // it.
  last[1024 + 2759 + 8 + 100] ^= 0xFF;
  frxtest::writeBytes(frx::dataPath("LASTHDM.DAT"), last);
  // The capture starts after the damage is done, so it counts only messages of the restart.
  testsupport::ProcessLogCapture log;
  ASSERT_EQ(InitializeAverageMinMax(), 0u);
  EXPECT_EQ(log.count("restored from LASTHDM.DAT"), 1u);
  EXPECT_EQ(slot(file("HOURST", 1), 1), good);
  xAverageMinMax r{};
  ASSERT_EQ(GetCurrentAMMRec(FRX_PERIOD_HOUR, 1, &r), 0u);
  // The restored record must be in memory as well as in the file; otherwise the next analysis
  // would carry on from wrong values.
  EXPECT_EQ(std::vector<std::uint8_t>(r.raw, r.raw + 917), good);
  const auto stream2 = slot(frx::dataPath("LASTHDM.DAT"), 2, 2759);
  ASSERT_EQ(stream2.size(), 2759u);
  for (int p = 0; p < 3; ++p) EXPECT_TRUE(frx::recordCrcMatches(stream2.data() + 8 + 917 * p, 917)) << p;
}

TEST_F(FrxAverages, OldAverageFilesAreConverted) {
  // Headerless: two 341-byte records.
  std::vector<std::uint8_t> old;
  for (int i = 0; i < 2; ++i) {
    // The last argument differs per record (2, then 13), so that mixed-up records do not compare
    // equal.
    auto r = frxtest::record(341, at(2026, 5, 3, 8 + i, 0), static_cast<std::uint8_t>(11 * i + 2));
    old.insert(old.end(), r.begin(), r.end());
  }
  frxtest::writeBytes(file("HOURST", 1), old);
  // Previous version: 869-byte records behind the header.
  auto previous = frxtest::header(4002, 869);
  auto rec = frxtest::record(869, at(2026, 5, 2, 6, 0), 5);
  previous.insert(previous.end(), rec.begin(), rec.end());
  frxtest::writeBytes(file("DAYST", 1), previous);
  ASSERT_EQ(InitializeAverageMinMax(), 0u);
  // The old blocks are 108 bytes long and the new ones 284, which gives the starts 7, 115, 223 and
  // 7, 291, 575. The pairs below are offsets within a block: the old float at 8 moves to 96, so in
  // the first block byte 15 goes to byte 103.
  const std::uint32_t oldBlocks[3] = {7, 115, 223}, newBlocks[3] = {7, 291, 575};
  const std::pair<std::uint32_t, std::uint32_t> moved[6] = {{0, 0}, {4, 4}, {8, 96}, {12, 144}, {16, 156}, {20, 164}};
  for (std::uint32_t i = 0; i < 2; ++i) {
    const std::uint8_t* o = old.data() + 341 * i;
    const auto r = slot(file("HOURST", 1), i + 1);
    ASSERT_EQ(r.size(), 917u);
    std::vector<bool> filled(915, false);
    // Checks one copied range and marks its target bytes as accounted for. The marks let the loop
    // further down demand zero in every byte that has no source in the old record; the two
    // checksum bytes are left out.
    auto same = [&](std::uint32_t from, std::uint32_t to, std::uint32_t n) {
      EXPECT_TRUE(std::equal(o + from, o + from + n, r.begin() + to)) << from << "->" << to;
      for (std::uint32_t k = 0; k < n; ++k) filled[to + k] = true;
    };
    same(0, 0, 7);
    for (int b = 0; b < 3; ++b) {
      for (const auto& [from, to] : moved) same(oldBlocks[b] + from, newBlocks[b] + to, 4);
      // The last 84 bytes of a block, 21 floats, stay together and end exactly at the new block
      // length: 200 + 84 = 284.
      same(oldBlocks[b] + 24, newBlocks[b] + 200, 84);
    }
    same(331, 859, 8);
    for (std::uint32_t b = 0; b < 915; ++b) EXPECT_TRUE(filled[b] || r[b] == 0) << "byte " << b;
    EXPECT_TRUE(frx::recordCrcMatches(r.data(), 917));
  }
  const auto d = slot(file("DAYST", 1), 1);
  ASSERT_EQ(d.size(), 917u);
  // The 869-byte record differs only at its end: its first 867 bytes are kept, 48 zero bytes
  // (three groups of four floats) follow, and the checksum is made anew behind them.
  EXPECT_TRUE(std::equal(rec.begin(), rec.begin() + 867, d.begin()));
  EXPECT_EQ(std::vector<std::uint8_t>(d.begin() + 867, d.begin() + 915), std::vector<std::uint8_t>(48, 0));
  EXPECT_TRUE(frx::recordCrcMatches(d.data(), 917));
}

TEST_F(FrxAverages, DamagedAverageFilesAreSetAside) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  auto badSum = frxtest::header(4003, 917);
  badSum[10] = 7;
  // The cases fail at different points: a header byte changed after sealing, an intact header with
  // an unusable record length, and 1500 bytes of filler, which is not even a multiple of the old
  // 341-byte record.
  const std::vector<Case> cases = {{"header checksum wrong", badSum},
                                   {"record length 0", frxtest::header(4003, 0)},
                                   {"neither header nor old records", std::vector<std::uint8_t>(1500, 0x33)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    frxtest::writeBytes(file("MONTHST", 4), c.bytes);
    testsupport::ProcessLogCapture log;
    EXPECT_EQ(InitializeAverageMinMax(), 0u);
    EXPECT_EQ(log.count("MONTHST4.DAT: "), 1u);
    // The damaged content must survive unchanged under the new name. That copy is deleted at the
    // end of each round, so the next case can expect the suffix -1 again.
    EXPECT_EQ(frxtest::readBytes(file("MONTHST", 4) + ".bad-1"), c.bytes);
    EXPECT_EQ(add(analysis(at(2026, 5, 3, 10, 5), 4, 2.0f)), 0u);
    EXPECT_EQ(analysesIn(file("MONTHST", 4), 1), 1);
    ::unlink((file("MONTHST", 4) + ".bad-1").c_str());
  }
}

TEST_F(FrxAverages, WindowReferences) {
  IpParamsContractTimeHoursSet(6);
  // Minutes other than zero show which windows follow the contract time: days and months start at
  // 06:30, while hours still start on the full hour.
  IpParamsContractTimeMinutesSet(30);
  struct Case {
    xDateTime t;
    int period;
    const char* start;
  };
  const std::vector<Case> cases = {
      {at(2026, 5, 3, 10, 59, 59), 0, "2026-05-03 10:00:00"}, {at(2026, 5, 3, 6, 29, 59), 1, "2026-05-02 06:30:00"},
      {at(2026, 5, 3, 6, 30, 0), 1, "2026-05-03 06:30:00"},   {at(2026, 3, 1, 6, 0, 0), 2, "2026-02-01 06:30:00"},
      {at(2026, 1, 1, 0, 0, 0), 2, "2025-12-01 06:30:00"},   {at(2026, 3, 31, 23, 0, 0), 2, "2026-03-01 06:30:00"},
  };
  for (const auto& c : cases) {
    xDateTime s{};
    ASSERT_EQ(GetTimeWindowReference(&c.t, &s, c.period), 0u);
    // At 06:00 on 1 March the contract time has not been reached, so the month is still February;
    // midnight on 1 January likewise goes back into December of the year before.
    EXPECT_EQ(dateText(s), c.start) << dateText(c.t);
  }
  xDateTime s{};
  EXPECT_EQ(GetTimeWindowReference(&cases[0].t, &s, 3), static_cast<std::uint32_t>(FRX_ERR_PERIOD));
  const xDateTime feb = at(2026, 2, 1, 6, 30, 0);
  // A month ends by the calendar, at the contract time on the first of the next month, and the end
  // itself already counts as expired: 06:29:59 is inside, 06:30:00 is not.
  EXPECT_FALSE(TimeWindowExpired(&feb, &(const xDateTime&)at(2026, 3, 1, 6, 29, 59), 2));
  EXPECT_TRUE(TimeWindowExpired(&feb, &(const xDateTime&)at(2026, 3, 1, 6, 30, 0), 2));
  // A time before the window's start counts as expired too, which is how a clock set back closes a
  // period.
  EXPECT_TRUE(TimeWindowExpired(&feb, &(const xDateTime&)at(2026, 2, 1, 6, 29, 59), 0));
  EXPECT_FALSE(TimeWindowExpired(&feb, &(const xDateTime&)at(2026, 2, 1, 7, 29, 59), 0));
  // The hour is measured from the given start, not from the full hour, so a window from 06:30 ends
  // at 07:30.
  EXPECT_TRUE(TimeWindowExpired(&feb, &(const xDateTime&)at(2026, 2, 1, 7, 30, 0), 0));
  EXPECT_FALSE(TimeWindowExpired(&feb, &(const xDateTime&)at(2026, 2, 2, 6, 29, 59), 1));
  EXPECT_TRUE(TimeWindowExpired(&feb, &(const xDateTime&)at(2026, 2, 2, 6, 30, 0), 1));
}

}  // namespace
