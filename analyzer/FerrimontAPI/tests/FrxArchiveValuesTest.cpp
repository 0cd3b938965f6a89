// The archive's values for the parameter server: every item of both readers, the argument checks,
// the routes and commands through the parameter server, and parameter changes logged from its writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <chrono>
#include <thread>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "CapturedLog.h"
#include "DataLock.h"
#include "FerrimontAPI.h"
#include "FrxAlarm.h"
#include "FrxAnalysisData.h"
#include "FrxFileTable.h"
#include "FrxArchiveValues.h"
#include "FrxAverages.h"
#include "FrxParameterChanges.h"
#include "FrxStaticData.h"
#include "FrxTestFiles.h"
#include "IpParams.h"
#include "NeighbourDoubles.h"
#include "ParameterServerServices.h"
#include "ParameterServerStandIn.h"
#include "RecordingSystemActions.h"
#include "TempRoot.h"

namespace {

xDateTime archiveAt(int year, int month, int day, int hour, int minute, int second = 0) {
  // The explicit casts are needed because brace initialisation does not allow an int variable to
  // narrow to the 16-bit year and the 8-bit fields.
  xDateTime dt{};
  dt._Date = {static_cast<std::uint16_t>(year), static_cast<std::uint8_t>(month), static_cast<std::uint8_t>(day)};
  dt._Time = {static_cast<std::uint8_t>(hour), static_cast<std::uint8_t>(minute), static_cast<std::uint8_t>(second)};
  return dt;
}

// An analysis record whose float at analysis offset 12 + 4k is value x (k + 1), component i's
// concentration value + i and ISO 2016 value j value - j.
xAnalysisData archiveAnalysis(const xDateTime& dt, int stream, float value, std::uint32_t counter,
                       const std::array<std::uint16_t, 4>& alarms = {}) {
  xAnalysisData r{};
  frx::encodeDateTime(dt, r.raw);
  frx::putU32(r.raw, 7, counter);
  r.raw[11] = static_cast<std::uint8_t>(stream);
  // The 52 floats fill offsets 12 to 219 and end right where the alarm words begin at 220.
  for (std::uint32_t k = 0; k < 52; ++k) frx::putFloat(r.raw, 12 + 4 * k, value * static_cast<float>(k + 1));
  // Each component takes 12 bytes from offset 232, with its concentration in the last four.
  // Component 18 has it at 232 + 216 + 8 = 456, so the block ends at 460, where the ISO values
  // start.
  for (std::uint32_t i = 0; i < 19; ++i) frx::putFloat(r.raw, 232 + 12 * i + 8, value + static_cast<float>(i));
  for (std::uint32_t j = 0; j < 4; ++j) frx::putFloat(r.raw, 460 + 4 * j, value - static_cast<float>(j));
  for (std::uint32_t k = 0; k < 4; ++k) {
    // Low byte first, written by hand: 0x1200 becomes 0x00, 0x12.
    r.raw[220 + 2 * k] = static_cast<std::uint8_t>(alarms[k]);
    r.raw[221 + 2 * k] = static_cast<std::uint8_t>(alarms[k] >> 8);
  }
  // Sealing comes last, so that it works on the finished record.
  frx::sealRecord(r.raw, kAnalysisDataSize);
  return r;
}

// Real items by the analysis record offset of their value, as the item table lists them.
std::vector<std::pair<long, std::uint32_t>> realItems() {
  // The irregular part of the table. The loops below add the items whose offsets simply rise by 4,
  // which together gives items 101 to 156 without a gap: 52 properties and 4 ISO values.
  std::vector<std::pair<long, std::uint32_t>> items = {
      {101, 12},  {102, 16},  {103, 108}, {104, 156}, {105, 168}, {106, 176}, {107, 212}, {108, 216},
      {131, 112}, {132, 116}, {133, 120}, {134, 124}, {135, 128}, {136, 132}, {137, 136}, {138, 140},
      {139, 144}, {140, 148}, {141, 152}, {142, 160}, {143, 164}, {144, 172}, {145, 180}, {146, 184},
      {147, 188}, {148, 192}, {149, 196}, {150, 200}, {151, 204}, {152, 208}, {153, 460}, {154, 464},
      {155, 468}, {156, 472}};
  // Items 109 to 114 lie at offsets 20 to 40, 115 to 122 at 44 to 72, and 123 to 130 at 76 to 104.
  for (long k = 0; k < 6; ++k) items.push_back({109 + k, 20 + 4 * static_cast<std::uint32_t>(k)});
  for (long k = 0; k < 8; ++k) items.push_back({115 + k, 44 + 4 * static_cast<std::uint32_t>(k)});
  for (long k = 0; k < 8; ++k) items.push_back({123 + k, 76 + 4 * static_cast<std::uint32_t>(k)});
  return items;
}

// What archiveAnalysis(value) holds for an item.
float expected(long item, std::uint32_t offset, float value) {
  // Components are tested first because callers pass offset 0 for them, and 0 - 12 would wrap in
  // the last line. Item 1019 gives value + 18.
  if (item >= 1001) return value + static_cast<float>(item - 1001);
  if (offset >= 460) return value - static_cast<float>((offset - 460) / 4);
  // Inverts the offset rule of archiveAnalysis. Item 103 at offset 108 has k = 24 and so expects
  // value x 25.
  return value * static_cast<float>((offset - 12) / 4 + 1);
}

// Sets up an archive with known numbers behind both readers. Three analyses pushed through the
// buffer fill stream 2's running record, and a hand-built ANALYSIS.DAT supplies the history. Tests
// then compare each item with a value worked out from archiveAnalysis. The clock is fixed at
// 10:20:30, which keeps the running hour at 10:00.
class FrxArchiveValues : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    root.prepare("/var/halvex/x");
    IpParamsContractTimeHoursSet(6);
    IpParamsContractTimeMinutesSet(0);
    clock = archiveAt(2026, 5, 3, 10, 20, 30);
    // The callback reads the member at each call and captures this, so TearDown has to remove it
    // before the fixture is destroyed.
    frx::setClock([this](xDateTime& dt) {
      dt = clock;
      return true;
    });
    ASSERT_EQ(InitializeAverageMinMax(), 0u);
    // Stream 2 of the running hour: analyses with 1 and 3 (min 1, max 3, average 2), and one in alarm
    // that is only counted.
    for (const auto& r : {archiveAnalysis(archiveAt(2026, 5, 3, 10, 5), 2, 1.0f, 11), archiveAnalysis(archiveAt(2026, 5, 3, 10, 15), 2, 3.0f, 12),
                          archiveAnalysis(archiveAt(2026, 5, 3, 10, 16), 2, 50.0f, 13, {1, 0, 0, 0})}) {
      // Each record is handled right after it is added. If the alarmed one entered the statistics,
      // its 50 would make the maximum 50 and the average (1 + 3 + 50) / 3 = 18, and the item
      // checks would show it.
      ASSERT_EQ(AddNewAnalysisDataRecToBuffer(&r), 0u);
      ASSERT_EQ(HandleNewAnalysisDataRecord(), 0u);
    }
    // The history from ANALYSIS.DAT: the last record is the newest.
    std::vector<std::uint8_t> file = frxtest::header(kFrxHeaderVersion, kAnalysisDataSize);
    // Record k has value k, minute k, counter 100 + k and stream k % 4 + 1, so the streams run 2,
    // 3, 4, 1, 2. Only the newest has 0x9 in its first alarm word, which tells it apart from the
    // others.
    for (std::uint32_t k = 1; k <= 5; ++k) {
      const auto r = archiveAnalysis(archiveAt(2026, 5, 3, 9, static_cast<int>(k)), static_cast<int>(k % 4 + 1), static_cast<float>(k), 100 + k,
                              {static_cast<std::uint16_t>(k == 5 ? 0x9 : 0), 0x34, 0, 0x1200});
      file.insert(file.end(), r.raw, r.raw + kAnalysisDataSize);
    }
    // The file has to be in place before InitializeAnalysisData, which takes the history from it.
    frxtest::writeBytes(frx::dataPath("ANALYSIS.DAT"), file);
    ASSERT_EQ(InitializeAnalysisData(), 0u);
  }
  void TearDown() override {
    frx::setClock(nullptr);
    doubles::reset();
  }

  testsupport::TempRoot root;
  xDateTime clock{};
};

TEST_F(FrxArchiveValues, RunningRecordItems) {
  // The index is the type argument of GetLastAMMData. All three values come from the analyses with
  // 1 and 3.
  const float byType[3] = {2.0f, 1.0f, 3.0f};  // average, minimum, maximum
  auto items = realItems();
  for (long i = 1001; i <= 1019; ++i) items.push_back({i, 0});
  for (int type = 0; type < 3; ++type) {
    for (const auto& [item, offset] : items) {
      // -7 marks an output that was not written. An item sets either the real or the integer, and
      // the other must keep its mark.
      long integer = -7;
      double real = -7;
      ASSERT_EQ(GetLastAMMData(2, 0, type, item, &integer, &real), 0u) << item;
      EXPECT_EQ(real, static_cast<double>(expected(item, offset, byType[type]))) << "type " << type << " item " << item;
      EXPECT_EQ(integer, -7);
    }
    // The three analyses are split between items 7 and 8: two without alarm, one with. The date
    // items give the start of the hour, not the time of an analysis.
    const long dates[8] = {2026, 5, 3, 10, 0, 0, 2, 1};  // window start, analyses, with alarms
    for (long item = 1; item <= 8; ++item) {
      long integer = -7;
      double real = -7;
      ASSERT_EQ(GetLastAMMData(2, 0, type, item, &integer, &real), 0u);
      EXPECT_EQ(integer, dates[item - 1]) << item;
      EXPECT_EQ(real, -7.0);
    }
  }
}

TEST_F(FrxArchiveValues, HistoryItems) {
  auto items = realItems();
  for (long i = 1001; i <= 1019; ++i) items.push_back({i, 0});
  for (int n = 0; n < 4; ++n) {
    // n counts back from the newest record: 0 is the analysis with value 5, and 3 the one with
    // value 2.
    const float value = static_cast<float>(5 - n);
    for (const auto& [item, offset] : items) {
      long integer = -7;
      double real = -7;
      ASSERT_EQ(GetAnalysisHistoryDataItem(n, item, &integer, &real), 0u);
      EXPECT_EQ(real, static_cast<double>(expected(item, offset, value))) << n << " item " << item;
      EXPECT_EQ(integer, -7);
    }
    // For n = 1 this expects minute 4, counter 104 and stream 4 % 4 + 1 = 1. Items 51 to 54 are
    // the four alarm words. 0x34 uses only the low byte and 0x1200 only the high one, so swapped
    // bytes would be noticed.
    const long ints[][2] = {{1, 2026}, {2, 5},  {3, 3},   {4, 9},     {5, 5 - n},    {6, 0},
                            {9, 105 - n}, {10, (5 - n) % 4 + 1}, {51, n == 0 ? 9 : 0}, {52, 0x34}, {53, 0}, {54, 0x1200}};
    for (const auto& [item, want] : ints) {
      long integer = -7;
      double real = -7;
      ASSERT_EQ(GetAnalysisHistoryDataItem(n, item, &integer, &real), 0u);
      EXPECT_EQ(integer, want) << n << " item " << item;
      EXPECT_EQ(real, -7.0);
    }
  }
}

TEST_F(FrxArchiveValues, InvalidArgumentsLeaveTheOutputs) {
  struct Case {
    const char* what;
    // Lambdas without captures convert to this plain pointer, so one table can hold calls to both
    // readers.
    std::uint32_t (*call)(long*, double*);
    std::uint32_t code;
  };
  // Several items are valid for one reader only: 9 and 51 exist for an analysis but not for a
  // running record, and 7 the other way round. Streams run from 1 to 4, while the history index
  // runs from 0 to 3.
  const Case cases[] = {
      {"stream 0", [](long* i, double* d) { return GetLastAMMData(0, 0, 0, 101, i, d); }, FRX_ERR_STREAM},
      {"stream 5", [](long* i, double* d) { return GetLastAMMData(5, 0, 0, 101, i, d); }, FRX_ERR_STREAM},
      {"period 3", [](long* i, double* d) { return GetLastAMMData(1, 3, 0, 101, i, d); }, FRX_ERR_PERIOD},
      {"period -1", [](long* i, double* d) { return GetLastAMMData(1, -1, 0, 101, i, d); }, FRX_ERR_PERIOD},
      {"type 3", [](long* i, double* d) { return GetLastAMMData(1, 0, 3, 101, i, d); }, FRX_ERR_VALUE_TYPE},
      {"item 0", [](long* i, double* d) { return GetLastAMMData(1, 0, 0, 0, i, d); }, FRX_ERR_ITEM},
      {"item 9 of a running record", [](long* i, double* d) { return GetLastAMMData(1, 0, 0, 9, i, d); }, FRX_ERR_ITEM},
      {"item 51 of a running record", [](long* i, double* d) { return GetLastAMMData(1, 0, 0, 51, i, d); }, FRX_ERR_ITEM},
      {"item 157", [](long* i, double* d) { return GetLastAMMData(1, 0, 0, 157, i, d); }, FRX_ERR_ITEM},
      {"item 1020", [](long* i, double* d) { return GetLastAMMData(1, 0, 0, 1020, i, d); }, FRX_ERR_ITEM},
      {"history 4", [](long* i, double* d) { return GetAnalysisHistoryDataItem(4, 101, i, d); }, FRX_ERR_NO_DESCRIPTOR},
      {"history -1", [](long* i, double* d) { return GetAnalysisHistoryDataItem(-1, 101, i, d); }, FRX_ERR_NO_DESCRIPTOR},
      {"item 7 of an analysis", [](long* i, double* d) { return GetAnalysisHistoryDataItem(0, 7, i, d); }, FRX_ERR_ITEM},
      {"item 55 of an analysis", [](long* i, double* d) { return GetAnalysisHistoryDataItem(0, 55, i, d); }, FRX_ERR_ITEM},
      {"item 100 of an analysis", [](long* i, double* d) { return GetAnalysisHistoryDataItem(0, 100, i, d); }, FRX_ERR_ITEM},
  };
  for (const Case& c : cases) {
    long integer = -7;
    double real = -7;
    EXPECT_EQ(c.call(&integer, &real), c.code) << c.what;
    // A refused call must leave both outputs alone, so a caller keeps whatever it had there
    // before.
    EXPECT_EQ(integer, -7) << c.what;
    EXPECT_EQ(real, -7.0) << c.what;
  }
  long integer = 0;
  double real = 0;
  // Stream, period, type and item are valid here, so the null pointer is the only reason to
  // refuse. Both pointers are required, even though item 101 fills only the real.
  EXPECT_EQ(GetLastAMMData(1, 0, 0, 101, nullptr, &real), static_cast<std::uint32_t>(FRX_ERR_ARGUMENT));
  EXPECT_EQ(GetLastAMMData(1, 0, 0, 101, &integer, nullptr), static_cast<std::uint32_t>(FRX_ERR_ARGUMENT));
  EXPECT_EQ(GetAnalysisHistoryDataItem(0, 101, nullptr, &real), static_cast<std::uint32_t>(FRX_ERR_ARGUMENT));
  // Starts after the table, whose "history 4" case fails in the same way and would otherwise count
  // as well.
  testsupport::ProcessLogCapture log;
  GetAnalysisHistoryDataItem(4, 101, &integer, &real);
  EXPECT_EQ(log.count("GetAnalysisHistoryDataItem: GetAnalysisHistoryData failed"), 1u);
}

// Readers copying stream 3's running hour record while the average task runs passes 1, 2, ... of
// it: every copy is one whole record (CRC intact, count n with every maximum from pass n), and the
// single-item reader only ever sees a maximum that some pass left, never one that goes back.
TEST_F(FrxArchiveValues, ReadersSeeWholeRecordsWhileTheAverageTaskWrites) {
  constexpr std::uint32_t kPasses = 1500;
  std::atomic<bool> done{false};
  std::atomic<long> copies{0}, itemReads{0};
  std::atomic<bool> mixed{false};
  std::string firstMix;
  std::mutex mixLock;
  // Called from the reader threads. It keeps only the first message, and the flag ends the writing
  // loop early. It returns void, so "return mix(...)" also ends the reader that found the fault.
  auto mix = [&](const std::string& what) {
    mixed = true;
    std::lock_guard<std::mutex> lock(mixLock);
    if (firstMix.empty()) firstMix = what;
  };
  auto recordReader = [&] {
    xAverageMinMax r{};
    while (!done) {
      if (GetCurrentAMMRec(FRX_PERIOD_HOUR, 3, &r) != 0) return mix("read failed");
      ++copies;
      const std::uint32_t n = frx::getU32(r.raw, frx::amm::kNrOfAnalysis);
      // Before the first pass the record holds no analysis of stream 3, so there is no maximum to
      // compare.
      if (n == 0) continue;
      if (!frx::recordCrcMatches(r.raw, kAverageMinMaxSize)) return mix("CRC of a copy with count " + std::to_string(n));
      for (std::uint32_t k = 0; k < 52; ++k) {
        const float max = frx::getFloat(r.raw, frx::amm::kMax + 4 * k);
        // Pass p writes p x (k + 1), which grows with every pass, so after n passes the maximum is
        // the value of pass n. With n = 700, property 1 must be 1400. The largest number, 1500 x
        // 52 = 78000, is exact in a float, so comparing with != is sound.
        if (max != static_cast<float>(n * (k + 1)))
          return mix("count " + std::to_string(n) + " with property " + std::to_string(k) + " max " + std::to_string(max));
      }
      for (std::uint32_t i = 0; i < 19; ++i) {
        // The component maxima follow the 52 property maxima, 52 x 4 = 208 bytes further on.
        // Component i of pass n holds n + i.
        const float max = frx::getFloat(r.raw, frx::amm::kMax + 208 + 4 * i);
        if (max != static_cast<float>(n + i))
          return mix("count " + std::to_string(n) + " with component " + std::to_string(i) + " max " + std::to_string(max));
      }
    }
  };
  auto itemReader = [&] {
    long integer = 0;
    double last = 0;
    while (!done) {
      double real = 0;
      // Type 2 is the maximum, and item 101 is property 0, so the value read is simply the number
      // of a pass.
      if (GetLastAMMData(3, FRX_PERIOD_HOUR, 2, 101, &integer, &real) != 0) return mix("item read failed");
      ++itemReads;
      // Zero is the state before the first pass. It is skipped and does not change last.
      if (real == 0) continue;
      // A valid value is a whole number, at most 1500 and not below the previous read. A fraction
      // or a step back would mean the reader saw a half-written value.
      if (real < last || real != std::floor(real) || real > kPasses)
        return mix("item 101 max " + std::to_string(real) + " after " + std::to_string(last));
      last = real;
    }
  };
  std::vector<std::thread> readers;
  readers.emplace_back(recordReader);
  readers.emplace_back(recordReader);
  readers.emplace_back(itemReader);
  for (std::uint32_t p = 1; p <= kPasses && !mixed; ++p) {
    // Each pass waits for a read of each kind since the last, so the reads overlap the writes however
    // the machine schedules the threads.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!mixed && (copies.load() < static_cast<long>(p) || itemReads.load() < static_cast<long>(p)) &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::yield();
    // Every pass has the same time, so all of them go into the one record for the hour that starts
    // at 10:00.
    const auto r = archiveAnalysis(archiveAt(2026, 5, 3, 10, 20), 3, static_cast<float>(p), 1000 + p);
    ASSERT_EQ(AddNewAnalysisDataRecToBuffer(&r), 0u);
    ASSERT_EQ(HandleNewAnalysisDataRecord(), 0u);
  }
  // Must be set before the join, since the readers loop until they see it.
  done = true;
  for (auto& t : readers) t.join();
  // Every reader has been joined, so the string can be read without mixLock.
  EXPECT_EQ(firstMix, "");
  // At least one read of each kind between any two passes.
  EXPECT_GE(copies.load(), static_cast<long>(kPasses));
  EXPECT_GE(itemReads.load(), static_cast<long>(kPasses));
}

// Adds the parameter server in front of the values of FrxArchiveValues: the archive's routes, one
// open connection h for client "t", and an empty parameter-change log. Tests go through ReadParam,
// WriteParam and ExecuteCommand on h, so routing is checked together with the archive.
class FrxArchiveParameters : public FrxArchiveValues {
 protected:
  void SetUp() override {
    FrxArchiveValues::SetUp();
    InitConnectionPool();
    psstandin::reset();
    frx::registerParameterRoutes();
    ASSERT_EQ(EstablishConnection(0, const_cast<char*>("t"), const_cast<char*>(""), &h), 0u);
    SetDisableTaskPowerOnOffEvents(false);
    ResetParameterChanges();
    ASSERT_EQ(InitializeParameterChanges(), 0u);
  }
  void TearDown() override {
    psstandin::reset();
    FrxArchiveValues::TearDown();
  }
  unsigned long h = 0;
};

TEST_F(FrxArchiveParameters, ParametersSelectPeriodTypeAndItem) {
  struct Case {
    unsigned long parameter, channel, step;
    unsigned long status;
    double value;
  };
  // Step is the item number. For 12001 to 12010 the channel is the stream, and for 12015 it is how
  // far back in the history to look. 12007 with item 1019 gives the minimum, 1 + 18 = 19. 12010
  // with item 102 gives the maximum, 3 x 2 = 6. 12015 on channel 3 with item 9 gives counter 105 -
  // 3 = 102.
  const Case cases[] = {
      {12001, 2, 101, 0, 2.0},  {12004, 2, 101, 0, 2.0},  {12007, 2, 1019, 0, 19.0}, {12010, 2, 102, 0, 6.0},
      {12001, 2, 7, 0, 2.0},    {12010, 2, 7, 0, 2.0},    {12007, 2, 8, 0, 1.0},      {12002, 2, 7, 0, 2.0},
      {12003, 2, 7, 0, 2.0},    {12001, 1, 7, 0, 0.0},    {12004, 5, 101, FRX_ERR_STREAM, 0},
      {12004, 2, 157, FRX_ERR_ITEM, 0}, {12015, 0, 10, 0, 2.0}, {12015, 3, 9, 0, 102.0},
      {12015, 0, 51, 0, 9.0},   {12015, 4, 10, FRX_ERR_NO_DESCRIPTOR, 0}, {12015, 1, 1001, 0, 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.parameter) + " ch " + std::to_string(c.channel) + " step " + std::to_string(c.step));
    double real = -1;
    long integer = -1;
    EXPECT_EQ(ReadParam(h, 0, c.channel, c.step, c.parameter, &real, &integer), c.status);
    // The 0 in the failing rows is only a filler, as no value is compared there. Integer items
    // such as 7 are compared through the real output too.
    if (c.status == 0) {
      EXPECT_EQ(real, c.value);
    }
  }
}

TEST_F(FrxArchiveParameters, ResetCommands) {
  frx::setPowerOnBufferAlarm(true);
  frx::setParameterChangeBufferAlarm(true);
  // Both logs need a record first, or the checks for an empty file further down would prove
  // nothing.
  ASSERT_EQ(HandlePowerOnOffEvent(), 0u);
  ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 1, 1, 2, 2), 0u);
  // The change is only buffered until this pass writes it to PARAMCHN.DAT.
  frx::parameterChangesPass();
  ASSERT_FALSE(frxtest::readBytes(frx::dataPath("POWERON.DAT")).empty());
  ASSERT_FALSE(frxtest::readBytes(frx::dataPath("PARAMCHN.DAT")).empty());
  EXPECT_EQ(ExecuteCommand(h, 0, 12001), 0u);
  EXPECT_FALSE(GetPowerOnBufferAlarm(false));
  // Command 12001 must leave the other log and its alarm untouched. Only 12002 clears those.
  EXPECT_TRUE(GetParameterChangeBufferAlarm(false));
  EXPECT_TRUE(frxtest::readBytes(frx::dataPath("POWERON.DAT")).empty());
  EXPECT_FALSE(frxtest::readBytes(frx::dataPath("PARAMCHN.DAT")).empty());
  EXPECT_EQ(ExecuteCommand(h, 0, 12002), 0u);
  EXPECT_FALSE(GetParameterChangeBufferAlarm(false));
  EXPECT_TRUE(frxtest::readBytes(frx::dataPath("PARAMCHN.DAT")).empty());
}

TEST_F(FrxArchiveParameters, WritesThatChangeAValueAreLogged) {
  double real = 0;
  long integer = 0;
  // Sets a known old value. Its own change record is written by the pass and then dropped by the
  // reset, so the file checked below holds nothing but the change from 80 to 85.5.
  ASSERT_EQ(WriteParam(h, 0, 2, 0, 202, 80.0, 80), 0u);
  frx::parameterChangesPass();
  ResetParameterChanges();
  ASSERT_EQ(WriteParam(h, 0, 2, 0, 202, 85.5, 85), 0u);
  ASSERT_EQ(ReadParam(h, 0, 2, 0, 202, &real, &integer), 0u);
  ASSERT_EQ(real, 85.5);
  ASSERT_EQ(WriteParam(h, 0, 2, 0, 202, 85.5, 85), 0u);  // the same value again
  frx::parameterChangesPass();
  const auto bytes = frxtest::readBytes(frx::dataPath("PARAMCHN.DAT"));
  // Exactly one record: the second write of 85.5 changed nothing and must not be logged.
  ASSERT_EQ(bytes.size(), kParameterChangeSize);
  auto text = [&](std::uint32_t at, std::uint32_t width) {
    // strnlen stops at the field width, so a text that fills its field without a terminator does
    // not run into the next one.
    return std::string(reinterpret_cast<const char*>(bytes.data() + at), strnlen(reinterpret_cast<const char*>(bytes.data() + at), width));
  };
  EXPECT_EQ(text(frx::paramchange::kName, 25), "Ch#2 Col. temp");
  // Values are stored as text with six decimals.
  EXPECT_EQ(text(frx::paramchange::kOldValue, 20), "80.000000");
  EXPECT_EQ(text(frx::paramchange::kNewValue, 20), "85.500000");
}

// The archive files present in the data folder.
std::vector<std::string> archiveFilesPresent() {
  std::vector<std::string> present;
  // Going through deletionOrder() gives the result a fixed order, so two results can be compared
  // as whole vectors.
  for (const std::string& name : frx::deletionOrder())
    if (::access(frx::dataPath(name.c_str()).c_str(), F_OK) == 0) present.push_back(name);
  return present;
}

// The instrument's reset (command 2) as the restart routes run it: after the reply; it records how
// many archive files were left when it was asked.
std::atomic<int> gResets{0};
// -1 means the reset was never asked for, which keeps that apart from 0 files left.
std::atomic<int> gFilesLeftAtReset{-1};
unsigned long recordedReset(unsigned long, unsigned long) {
  ++gResets;
  // Counted at the moment of the call and not in the deferred restart, so it shows whether the
  // deletion came before the request.
  gFilesLeftAtReset = static_cast<int>(archiveFilesPresent().size());
  // The reboot is only queued here and runs once the reply scope has ended.
  PsAfterReply([] { systemActions().reboot(); });
  return 0;
}

TEST_F(FrxArchiveParameters, ArchiveResetStopsTheRunDeletesEveryFileAndRestartsOnlyOnChannelZero) {
  struct Case {
    unsigned long channel;
    unsigned long status;
    bool deleted;
    std::vector<std::string> host;
    const char* logLine;
  };
  // Channel 1 deletes without a restart, channel 0 deletes and restarts, and any other channel is
  // refused. The refused case has no log line, as the loop leaves before it would be used.
  const std::vector<Case> cases = {
      {1, 0, true, {}, "archive reset (channel 1) by client \"t\", 127.0.0.1, connection"},
      {0, 0, true, {"reboot"}, "archive reset with restart (channel 0) by client \"t\", 127.0.0.1, connection"},
      {2, PS_INVALID_CHANNEL, false, {}, nullptr},
  };
  PsSetConnectionAddress(h, 0x7f000001);
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("channel " + std::to_string(c.channel));
    // Every log and ring has records, both buffer alarms are up.
    ASSERT_EQ(HandlePowerOnOffEvent(), 0u);
    ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 1, 1, 2, 2), 0u);
    frx::parameterChangesPass();
    frx::setPowerOnBufferAlarm(true);
    frx::setParameterChangeBufferAlarm(true);
    const auto before = archiveFilesPresent();
    // Confirms that files of each sort exist first, so that finding none afterwards proves the
    // deletion.
    for (const char* name : {"ANALYSIS.DAT", "POWERON.DAT", "PARAMCHN.DAT", "HOURST2.DAT", "LASTHDM.DAT"})
      ASSERT_NE(std::find(before.begin(), before.end(), name), before.end()) << name;
    // Made anew for each case, so the actions and log lines counted below belong to this case
    // alone.
    testsupport::RecordingSystemActions host;
    testsupport::ProcessLogCapture log;
    psstandin::reset();
    frx::registerParameterRoutes();
    // Takes the place of the instrument's own reset, so the test can see when command 2 is asked
    // for and how many files were left then.
    PsRegisterCommandRoute(2, recordedReset);
    gResets = 0;
    gFilesLeftAtReset = -1;
    ASSERT_EQ(EstablishConnection(0, const_cast<char*>("t"), const_cast<char*>(""), &h), 0u);
    PsSetConnectionAddress(h, 0x7f000001);
    {
      PsReplyScope reply;  // as the dispatcher holds it: the restart waits until the reply is sent
      EXPECT_EQ(ExecuteCommand(h, c.channel, 12003), c.status);
      // While the reply scope is open nothing may have happened to the host, even for channel 0.
      EXPECT_EQ(host.actions(), std::vector<std::string>{});
    }
    EXPECT_EQ(host.actions(), c.host);
    if (!c.deleted) {
      // A refused channel must change nothing: the same files are there and the alarm is still up.
      EXPECT_EQ(archiveFilesPresent(), before);
      EXPECT_TRUE(GetPowerOnBufferAlarm(false));
      continue;
    }
    EXPECT_EQ(log.count(c.logLine), 1u);
    // The run was stopped through command 1, before anything was deleted; channel 0 restarts through
    // the instrument's reset, once every file is gone.
    const auto commands = psstandin::commandLog();
    // The outer command is logged before the ones it issues, so the expected order is 12003, then
    // 1, and for channel 0 also 2.
    ASSERT_EQ(commands.size(), c.channel == 0 ? 3u : 2u);
    EXPECT_EQ(commands[0], "ExecuteCommand(" + std::to_string(c.channel) + ",12003)");
    EXPECT_EQ(commands[1], "ExecuteCommand(0,1)");
    if (c.channel == 0) {
      EXPECT_EQ(commands[2], "ExecuteCommand(0,2)");
      EXPECT_EQ(gFilesLeftAtReset.load(), 0);
    }
    EXPECT_EQ(gResets.load(), c.channel == 0 ? 1 : 0);
    EXPECT_EQ(archiveFilesPresent(), std::vector<std::string>{});
    EXPECT_FALSE(GetPowerOnBufferAlarm(false));
    EXPECT_FALSE(GetParameterChangeBufferAlarm(false));
    // The writers start again at slot 1 of each file.
    ASSERT_EQ(HandlePowerOnOffEvent(), 0u);
    // One record long. A writer that kept its old position would make the file longer, or put the
    // record behind a gap.
    EXPECT_EQ(frxtest::readBytes(frx::dataPath("POWERON.DAT")).size(), kPowerOnSize);
    ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, 2, 2, 3, 3), 0u);
    frx::parameterChangesPass();
    EXPECT_EQ(frxtest::readBytes(frx::dataPath("PARAMCHN.DAT")).size(), kParameterChangeSize);
    // Later with every case: the averages take no analysis older than the last.
    const auto r = archiveAnalysis(archiveAt(2026, 5, 3, 10, 25 + round++), 2, 4.0f, 14);
    ASSERT_EQ(AddNewAnalysisDataRecToBuffer(&r), 0u);
    ASSERT_EQ(HandleNewAnalysisDataRecord(), 0u);
    // The file was recreated with its header and holds just one record, even though the hour had
    // analyses before the reset.
    EXPECT_EQ(frxtest::readBytes(frx::dataPath("HOURST2.DAT")).size(), kFrxHeaderLength + kAverageMinMaxSize);
    // The doubles supply the stream position and a new counter, from which HandleNewAnalysisData
    // writes the first record of a new ANALYSIS.DAT.
    doubles::setResult("ANYAPP_BRIDGE_ReadStreamPosition", 1);
    doubles::setResult("ANYAPP_BRIDGE_ReadAnalysisCounter", 15);
    ASSERT_EQ(HandleNewAnalysisData(), 0u);
    EXPECT_EQ(frxtest::readBytes(frx::dataPath("ANALYSIS.DAT")).size(), kFrxHeaderLength + kAnalysisDataSize);
    HandleNewAnalysisDataRecord();  // the average pass of that analysis
  }
}

TEST_F(FrxArchiveParameters, LogResetsNameTheirCaller) {
  // Holds a control character, to show that a client's name cannot put one into the log: it
  // appears there as '?'.
  char name[] = "Station\x01PC";
  unsigned long reader = 0;
  ASSERT_EQ(EstablishConnection(PS_CLASS_READER_PLUS, name, const_cast<char*>(""), &reader), 0u);
  // The number holds the address with its high byte first, so 0xc0 is printed as 192 and comes
  // first in the log line.
  PsSetConnectionAddress(reader, 0xc0a80a05);
  testsupport::ProcessLogCapture log;
  // A serial connection has no address.
  EXPECT_EQ(ExecuteCommand(h, 0, 12001), 0u);
  EXPECT_EQ(log.count("power-on log reset (channel 0) by client \"t\", no network address"), 1u);
  // Clears the connections and routes of the first half, so the routes are registered again before
  // the controller connects.
  psstandin::reset();
  frx::registerParameterRoutes();
  ASSERT_EQ(EstablishConnection(PS_CLASS_CONTROLLER, name, const_cast<char*>(""), &reader), 0u);
  PsSetConnectionAddress(reader, 0xc0a80a05);
  EXPECT_EQ(ExecuteCommand(reader, 0, 12002), 0u);
  EXPECT_EQ(log.count("parameter-change log reset (channel 0) by client \"Station?PC\", 192.168.10.5"), 1u);
  // A reader may not run them.
  unsigned long plain = 0;
  ASSERT_EQ(EstablishConnection(PS_CLASS_READER, name, const_cast<char*>(""), &plain), 0u);
  // The refusal depends on the class of the connection, not on the command: the same 12003 on
  // channel 0 runs for h in the test above.
  EXPECT_EQ(ExecuteCommand(plain, 0, 12003), PS_WRITE_BY_READER);
}

}  // namespace
