// ANALYSIS.DAT: the record's sources per energy method, the history, the chromatogram copies, the
// conversions of the older formats and damaged files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "ApplicationServices.h"
#include "CapturedLog.h"
#include "DataLock.h"
#include "FrxAnalysisData.h"
#include "FrxTestFiles.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace {

using frx::getFloat;

// The record's property table as the file format gives it: offset, ISO column, GPA/ASTM column,
// all-methods column ("" where there is no source).
struct Source {
  std::uint32_t offset;
  const char *iso, *gpa, *all;
};
// The fields from byte 12 to byte 211, one 4-byte float per row without gaps. An empty name means
// that the field must stay 0 for that method. A name in the last column is used whatever the
// method.
const Source kSources[] = {
    {12, "ISOHs", "BTUHvAct", ""}, {16, "ISOHi", "BTUhvAct", ""}, {20, "ISOHsIdeal", "BTUHvIdeal", ""},
    {24, "ISOHiIdeal", "BTUhvIdeal", ""}, {28, "ISOHsMass", "BTUHvMass", ""}, {32, "ISOHiMass", "BTUhvMass", ""},
    {36, "ISOHsMolar", "BTUHvMol", ""}, {40, "ISOHiMolar", "BTUhvMol", ""}, {44, "", "BTUHvDry", ""},
    {48, "", "BTUhvDry", ""}, {52, "", "BTUHvIdealDry", ""}, {56, "", "BTUhvIdealDry", ""},
    {60, "", "BTUHvMassDry", ""}, {64, "", "BTUhvMassDry", ""}, {68, "", "BTUHvMolDry", ""},
    {72, "", "BTUhvMolDry", ""}, {76, "ISOSatuHsR", "BTUHvWet", ""}, {80, "ISOSatuHiR", "BTUhvWet", ""},
    {84, "ISOSatuHsI", "BTUHvIdealWet", ""}, {88, "ISOSatuHiI", "BTUhvIdealWet", ""},
    {92, "ISOSatuHsMass", "BTUHvMassWet", ""}, {96, "ISOSatuHiMass", "BTUhvMassWet", ""},
    {100, "ISOSatuHsMolar", "BTUHvMolWet", ""}, {104, "ISOSatuHiMolar", "BTUhvMolWet", ""},
    {108, "ISORelDensity", "BTUSG", ""}, {112, "", "", "EMMolarMassRatio"}, {116, "ISOAbsDensity", "BTUDensityReal", ""},
    {120, "ISOAbsDensityIdeal", "BTUDensitylbft3", ""}, {124, "", "BTUSGDry", ""}, {128, "", "", "EMDryMolarMassRatio"},
    {132, "", "BTUDensityRealDry", ""}, {136, "", "BTUDensitylbft3Dry", ""}, {140, "ISOSatuRelDensityReal", "BTUSGWet", ""},
    {144, "ISOSatuRelDensityIdeal", "EMSatuMolarMassRatio", ""}, {148, "ISOSatuAbsDensityReal", "BTUDensityRealWet", ""},
    {152, "ISOSatuAbsDensityIdeal", "BTUDensitylbft3Wet", ""}, {156, "EMWobbe", "EMWobbe", ""},
    {160, "", "EMDryWobbe", ""}, {164, "EMSatuWobbe", "EMSatuWobbe", ""}, {168, "ISOWobbeInferior", "", ""},
    {172, "ISOSatuWobbeInf", "", ""}, {176, "", "", "EMCompressibility"}, {180, "", "", "EMDryZmix"},
    {184, "", "", "EMSatuZmix"}, {188, "", "BTUSpecVolume", ""}, {192, "", "BTUSpecVolumeDry", ""},
    {196, "", "BTUSpecVolumeWet", ""}, {200, "", "TotalGPM", ""}, {204, "", "BTUTotalGPMDry", ""},
    {208, "", "BTUTotalGPMWet", ""},
};
// Four floats from byte 460 on, directly behind the components. Only method 7 fills them.
const char* const kIso2016[4] = {"ISOWobbeSuperiorIdeal", "ISOSatuWobbeSuperiorIdeal", "ISOWobbeInferiorIdeal",
                                 "ISOSatuWobbeInferiorIdeal"};

// Gives each test a fresh folder, a stepping clock and four alarm entries, with the bridge's
// answers scripted through the doubles.
class FrxAnalysis : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    root.prepare("/var/halvex/x");
    seconds = 0;
    frx::setClock([this](xDateTime& dt) {
      dt = frxtest::dateAt(seconds++);
      return true;
    });
    SetEnabledWritingFilesToFlash(true);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmActivated", 1);
    doubles::setResult("ANYAPP_BRIDGE_ReadAlarmTotalParams", 4);
    // Needed in this test too, because building an analysis record also checks the alarm status.
    ASSERT_EQ(InitializeAlarmData(), 0u);
  }
  void TearDown() override {
    frx::setClock(nullptr);
    doubles::reset();
  }

  // Every getter of the run answers its own value; `base` tells two runs apart.
  std::map<std::string, double> distinctRun(double base, int counter, int stream, int method) {
    std::map<std::string, double> v;
    const auto names = frxtest::energyReaders();
    // Steps of 1.25 keep neighbouring readers apart: with base 1000 the first answers 1001.25 and
    // the second 1002.5.
    for (std::size_t i = 0; i < names.size(); ++i) v[names[i]] = base + 1.25 * static_cast<double>(i + 1);
    v["SumAreas"] = base + 501.5;
    v["SumUnnormConc"] = base + 99.75;
    for (const auto& [name, value] : v) doubles::setResult("ANYAPP_BRIDGE_Read" + name, value);
    doubles::setResult("ANYAPP_BRIDGE_ReadEMActiveMethod", method);
    doubles::setResult("ANYAPP_BRIDGE_ReadAnalysisCounter", counter);
    doubles::setResult("ANYAPP_BRIDGE_ReadStreamPosition", stream);
    doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 12);
    // All 19 components get answers although only 12 are announced, so a record that reads past
    // the announced count shows values where zeros are expected.
    for (int i = 1; i <= 19; ++i) {
      const std::string n = "(" + std::to_string(i) + ")";
      doubles::setResult("ANYAPP_BRIDGE_ReadCompRetention" + n, base + 10 * i + 0.5);
      doubles::setResult("ANYAPP_BRIDGE_ReadCompArea" + n, base + 10 * i + 0.25);
      doubles::setResult("ANYAPP_BRIDGE_ReadCompNormConc" + n, base + 10 * i + 0.125);
    }
    // The date of injection is scripted apart from the test clock. Its seconds follow the base:
    // 7000 % 60 gives 40.
    const int date[6] = {2026, 5, 3, 10, 5, static_cast<int>(base) % 60};
    const char* parts[6] = {"Year", "Month", "Day", "Hour", "Minute", "Second"};
    for (int k = 0; k < 6; ++k) doubles::setResult(std::string("ANYAPP_BRIDGE_Read") + parts[k] + "OfInjection", date[k]);
    return v;
  }
  void writeChrom(std::uint32_t seed) { frxtest::writeBytes(frx::chromatogramPath(), frxtest::chromatogram({40, 2, 0, 0}, seed)); }
  // Record n of ANALYSIS.DAT, counted from 1 behind the header: slot 3 begins at 1024 + 2 * 478 =
  // 1980. A file too short for it gives an empty vector.
  std::vector<std::uint8_t> slot(std::uint32_t n) {
    const auto bytes = frxtest::readBytes(frx::dataPath("ANALYSIS.DAT"));
    const std::size_t at = kFrxHeaderLength + (n - 1) * kAnalysisDataSize;
    if (bytes.size() < at + kAnalysisDataSize) return {};
    return std::vector<std::uint8_t>(bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + kAnalysisDataSize));
  }

  testsupport::TempRoot root;
  std::atomic<std::uint32_t> seconds{0};
};

// Checks the whole record against the table for methods 0 to 7. Methods 0 and 6 belong to neither
// column, so there only the all-methods fields are filled.
TEST_F(FrxAnalysis, EveryFieldHoldsItsGetterForEachMethod) {
  for (int method = 0; method <= 7; ++method) {
    SCOPED_TRACE("method " + std::to_string(method));
    const auto v = distinctRun(1000.0 * method, 40 + method, 3, method);
    xAnalysisData r{};
    ASSERT_EQ(GetAllAnalysisData(&r), 0u);
    const bool iso = method == 1 || method == 4 || method == 5 || method == 7;
    const bool gpa = method == 2 || method == 3;
    for (const Source& s : kSources) {
      // The all-methods name wins. Offset 112 is read from EMMolarMassRatio for every method,
      // while offset 44 has a source only for methods 2 and 3.
      const std::string name = *s.all ? s.all : iso ? s.iso : gpa ? s.gpa : "";
      // The answers are doubles and the record stores floats, so the expected value is narrowed
      // the same way before the exact comparison.
      const float expected = name.empty() ? 0.0f : static_cast<float>(v.at(name));
      EXPECT_EQ(getFloat(r.raw, s.offset), expected) << "offset " << s.offset << " " << name;
    }
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(getFloat(r.raw, 460 + 4 * k), method == 7 ? static_cast<float>(v.at(kIso2016[k])) : 0.0f);
    EXPECT_EQ(getFloat(r.raw, 212), static_cast<float>(v.at("SumAreas")));
    EXPECT_EQ(getFloat(r.raw, 216), static_cast<float>(v.at("SumUnnormConc")));
    // The run counter is stored unaligned in bytes 7 to 10, behind the 7-byte date, with the
    // stream in byte 11.
    EXPECT_EQ(frx::getU32(r.raw, 7), static_cast<std::uint32_t>(40 + method));
    EXPECT_EQ(r.raw[11], 3);
    // The record carries the date of injection: the test clock starts elsewhere and has no part in
    // these values.
    const xDateTime dt = frx::decodeDateTime(r.raw);
    EXPECT_EQ(dt._Date.usYear, 2026);
    EXPECT_EQ(dt._Date.ucMonth, 5);
    EXPECT_EQ(dt._Time.ucMinute, 5);
    for (int i = 1; i <= 19; ++i) {
      // Each component takes 12 bytes: retention, area and normalised concentration. Number 19
      // starts at 232 + 12 * 18 = 448 and ends at 460, where the method 7 fields begin.
      const std::uint32_t at = 232 + 12 * static_cast<std::uint32_t>(i - 1);
      const double base = 1000.0 * method + 10 * i;
      EXPECT_EQ(getFloat(r.raw, at), i <= 12 ? static_cast<float>(base + 0.5) : 0.0f) << "component " << i;
      EXPECT_EQ(getFloat(r.raw, at + 4), i <= 12 ? static_cast<float>(base + 0.25) : 0.0f);
      EXPECT_EQ(getFloat(r.raw, at + 8), i <= 12 ? static_cast<float>(base + 0.125) : 0.0f);
    }
    EXPECT_TRUE(frx::recordCrcMatches(r.raw, kAnalysisDataSize));
  }
}

// A failed alarm copy is reported in the result, but the record must be complete all the same:
// alarm status, components and checksum.
TEST_F(FrxAnalysis, AlarmStatusIsTheRunsAndAFailedAlarmCopyKeepsTheComponents) {
  distinctRun(0, 1, 1, 1);
  doubles::setResult("ANYAPP_BRIDGE_ReadAlarmIndex(2)", 1);
  // ALARMCHR.DAT cannot be opened: the alarm change's chromatogram copy fails.
  ::unlink(frx::dataPath("ALARMCHR.DAT").c_str());
  ASSERT_EQ(::mkdir(frx::dataPath("ALARMCHR.DAT").c_str(), 0755), 0);
  writeChrom(1);
  testsupport::ProcessLogCapture log;
  xAnalysisData r{};
  // The alarm copy's failure comes through as the result of the record function, although the
  // record itself is filled.
  EXPECT_NE(GetAllAnalysisData(&r), 0u);
  EXPECT_EQ(log.count("alarm chromatogram copy failed"), 1u);
  // Entry 2 is bit 1 of the first status register, whose low byte is byte 220.
  EXPECT_EQ(r.raw[220], 0x02);  // alarm bit 1
  // Base 0 and component 1 give 0 + 10 * 1 + 0.5.
  EXPECT_EQ(getFloat(r.raw, 232), 10.5f);
  EXPECT_EQ(getFloat(r.raw, 232 + 8), 10.125f);
  EXPECT_TRUE(frx::recordCrcMatches(r.raw, kAnalysisDataSize));
}

// The history starts as zeros, follows each new run, and is rebuilt from the file after a restart.
// Entry 0 is the newest of its four.
TEST_F(FrxAnalysis, FirstStartHistoryAndRestart) {
  ASSERT_EQ(InitializeAnalysisData(), 0u);
  // A first start writes just the header, so no record stands for a run that did not happen.
  EXPECT_EQ(frxtest::readBytes(frx::dataPath("ANALYSIS.DAT")), frxtest::header(4003, 478));
  xAnalysisData h{};
  for (int n = 0; n < 4; ++n) {
    ASSERT_EQ(GetAnalysisHistoryData(n, &h), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(h.raw, h.raw + 478), std::vector<std::uint8_t>(478, 0));
  }
  // Six runs are more than the four history entries, so the oldest two have to drop out.
  for (int run = 1; run <= 6; ++run) {
    distinctRun(run, run, 0, 2);
    EXPECT_EQ(HandleNewAnalysisData(), 0u);
    ASSERT_EQ(GetAnalysisHistoryData(0, &h), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(h.raw, h.raw + 478), slot(static_cast<std::uint32_t>(run)));
  }
  ASSERT_EQ(InitializeAnalysisData(), 0u);
  for (int n = 0; n < 4; ++n) {
    ASSERT_EQ(GetAnalysisHistoryData(n, &h), 0);
    // Run 6 is entry 0 and run 3 is entry 3. Both the counter and the full bytes of the slot must
    // agree.
    EXPECT_EQ(frx::getU32(h.raw, 7), static_cast<std::uint32_t>(6 - n));
    EXPECT_EQ(std::vector<std::uint8_t>(h.raw, h.raw + 478), slot(static_cast<std::uint32_t>(6 - n)));
  }
  testsupport::ProcessLogCapture log;
  // Valid numbers are 0 to 3. Both ends and a null target give -1, and an out-of-range number is
  // logged with its value.
  EXPECT_EQ(GetAnalysisHistoryData(4, &h), -1);
  EXPECT_EQ(GetAnalysisHistoryData(-1, &h), -1);
  EXPECT_EQ(GetAnalysisHistoryData(0, nullptr), -1);
  EXPECT_EQ(log.count("GetAnalysisHistoryData: aHistoryNr[4] >= NR_OF_HISTORY"), 1u);
  EXPECT_EQ(log.count("GetAnalysisHistoryData: aHistoryNr[-1] >= NR_OF_HISTORY"), 1u);
}

// After a wrap the newest record is not at the end of the file. The restart has to find it from
// the dates and walk back over the ring's end: slots 2, 1, 16800, 16799.
TEST_F(FrxAnalysis, HistoryAfterRestartWrapsFromSlotOneToTheRingEnd) {
  // A full ring whose newest record is slot 2: dates rise from slot 3 round to slot 2.
  std::vector<std::uint8_t> file = frxtest::header(4003, 478);
  file.resize(kFrxHeaderLength + 16800u * 478u);
  for (std::uint32_t n = 1; n <= 16800; ++n) {
    // Slot 1 gets age 16801 and slot 2 gets 16802, while slot 3 keeps age 3 and is the oldest of
    // all.
    const std::uint32_t age = n <= 2 ? 16800 + n : n;  // slots 1 and 2 written after slot 16800
    auto r = frxtest::record(478, frxtest::dateAt(age * 60), 0);
    frx::putU32(r.data(), 7, age);
    // Sealed again because the counter was written after the record had got its checksum.
    frx::sealRecord(r.data(), 478);
    std::copy(r.begin(), r.end(), file.begin() + kFrxHeaderLength + (n - 1) * 478);
  }
  frxtest::writeBytes(frx::dataPath("ANALYSIS.DAT"), file);
  ASSERT_EQ(InitializeAnalysisData(), 0u);
  const std::uint32_t expected[4] = {16802, 16801, 16800, 16799};
  for (int n = 0; n < 4; ++n) {
    xAnalysisData h{};
    ASSERT_EQ(GetAnalysisHistoryData(n, &h), 0);
    EXPECT_EQ(frx::getU32(h.raw, 7), expected[n]) << "entry " << n;
  }
  distinctRun(7, 99, 1, 1);
  EXPECT_EQ(HandleNewAnalysisData(), 0u);
  // Slot 3, the oldest, is overwritten next. An append or a restart at slot 1 would leave the
  // counter here at 3.
  EXPECT_EQ(frx::getU32(slot(3).data(), 7), 99u);
}

// Each run is stored whatever its stream, but the chromatogram is copied only for streams 1 to 4.
// Streams 0 and 5 test both sides of that range.
TEST_F(FrxAnalysis, ChromatogramCopyPerStream) {
  ASSERT_EQ(InitializeAnalysisData(), 0u);
  for (int stream = 0; stream <= 5; ++stream) {
    SCOPED_TRACE(stream);
    // A different chromatogram for every stream, so a copy under the wrong number does not compare
    // equal.
    writeChrom(static_cast<std::uint32_t>(100 + stream));
    distinctRun(stream, 10 + stream, stream, 1);
    EXPECT_EQ(HandleNewAnalysisData(), 0u);
    EXPECT_EQ(slot(static_cast<std::uint32_t>(stream + 1))[11], stream);
  }
  for (int s = 1; s <= 4; ++s)
    EXPECT_EQ(frxtest::readBytes(frx::numberedPath("CHROMST", s)), frxtest::chromatogram({40, 2, 0, 0}, 100u + s));
  struct stat st{};
  EXPECT_NE(::stat(frx::dataPath("CHROMST0.DAT").c_str(), &st), 0);
  EXPECT_NE(::stat(frx::dataPath("CHROMST5.DAT").c_str(), &st), 0);
}

// Two threads keep switching all answers between two consistent runs while records are built. A
// record that let go of the data lock half-way would hold values of both.
TEST_F(FrxAnalysis, ARunFinishingDuringTheBuildNeverMixesIntoIt) {
  ASSERT_EQ(InitializeAnalysisData(), 0u);
  doubles::setResult("ANYAPP_BRIDGE_ReadAnalysisCounter", 1);
  doubles::setResult("ANYAPP_BRIDGE_ReadISOHs", 1.0);
  doubles::setResult("ANYAPP_BRIDGE_ReadCompArea", 1.0);
  std::atomic<bool> done{false};
  std::atomic<int> flips{0};
  // Other runs finish whenever they get the data lock: every answer changes at once.
  auto finishRuns = [&] {
    while (!done) {
      ASSERT_EQ(TakeDataLock(), 0u);
      const bool b = flips++ % 2 == 0;
      // Run 2 answers 2 everywhere and lights all four alarm entries, which gives 0x0F. Run 1
      // answers 1 everywhere and lights none.
      doubles::setResult("ANYAPP_BRIDGE_ReadAnalysisCounter", b ? 2 : 1);
      doubles::setResult("ANYAPP_BRIDGE_ReadISOHs", b ? 2.0 : 1.0);
      doubles::setResult("ANYAPP_BRIDGE_ReadCompArea", b ? 2.0 : 1.0);
      doubles::setResult("ANYAPP_BRIDGE_ReadAlarmIndex", b ? 1 : 0);
      GiveDataLock();
    }
  };
  std::thread runs(finishRuns), moreRuns(finishRuns);
  doubles::setResult("ANYAPP_BRIDGE_ReadEMActiveMethod", 1);
  // With all 19 components the last area is filled too. It lies near the end of the record, far
  // from the first fields.
  doubles::setResult("ANYAPP_BRIDGE_ReadNormTotalComponents", 19);
  int mixed = 0;
  for (int i = 0; i < 1500; ++i) {
    xAnalysisData r{};
    GetAllAnalysisData(&r);
    const std::uint32_t counter = frx::getU32(r.raw, 7);
    // The counter tells which run the record claims to be, and everything else is measured against
    // that.
    const float expect = counter == 2 ? 2.0f : 1.0f;
    const std::uint8_t alarms = counter == 2 ? 0x0F : 0x00;
    // Samples the record near its beginning (byte 12), in the alarm status (byte 220) and in the
    // last component (232 + 12 * 18 + 4 = 452).
    if (getFloat(r.raw, 12) != expect || getFloat(r.raw, 232 + 12 * 18 + 4) != expect || r.raw[220] != alarms) mixed++;
  }
  done = true;
  runs.join();
  moreRuns.join();
  // Makes sure the other threads really got the lock in between; without switches the check for
  // mixed records would prove nothing.
  EXPECT_GT(flips.load(), 100);
  EXPECT_EQ(mixed, 0);
}

// Conversions: every field of every converted record against the source file.
TEST_F(FrxAnalysis, HeaderlessRecordsAreConverted) {
  std::vector<std::uint8_t> old;
  for (int i = 0; i < 3; ++i) {
    auto r = frxtest::record(286, frxtest::dateAt(60u * i), static_cast<std::uint8_t>(17 * i + 3));
    old.insert(old.end(), r.begin(), r.end());
  }
  frxtest::writeBytes(frx::dataPath("ANALYSIS.DAT"), old);
  ASSERT_EQ(InitializeAnalysisData(), 0u);
  const auto file = frxtest::readBytes(frx::dataPath("ANALYSIS.DAT"));
  ASSERT_EQ(file.size(), kFrxHeaderLength + 3u * 478u);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 1024), frxtest::header(4003, 478));
  // Old offset to new offset. The first two floats keep their place; the next four move to the
  // relative density, the Wobbe index, the inferior Wobbe index and the compressibility.
  const std::map<std::uint32_t, std::uint32_t> moved = {{12, 12}, {16, 16}, {20, 108}, {24, 156}, {28, 168}, {32, 176}};
  for (std::uint32_t i = 0; i < 3; ++i) {
    const std::uint8_t* o = old.data() + 286 * i;
    const auto r = slot(i + 1);
    EXPECT_TRUE(std::equal(o, o + 12, r.begin()));
    // Marks each byte that has a source in the old record. Whatever is left unmarked must be zero,
    // so stray data in fields the old format lacked is found as well.
    std::vector<bool> filled(478, false);
    for (auto [from, to] : moved) {
      EXPECT_TRUE(std::equal(o + from, o + from + 4, r.begin() + to)) << from;
      for (int k = 0; k < 4; ++k) filled[to + k] = true;
    }
    // 248 bytes move as one block, from 36 to 212: 8 of sums, 12 of alarm status and 19 components
    // of 12 bytes. They end at byte 460.
    EXPECT_TRUE(std::equal(o + 36, o + 284, r.begin() + 212));  // sums, alarm status, components
    for (std::uint32_t b = 0; b < 12; ++b) filled[b] = true;
    for (std::uint32_t b = 212; b < 460; ++b) filled[b] = true;
    // Stops at 476, as the last two bytes are the checksum, which is computed anew and checked
    // below.
    for (std::uint32_t b = 0; b < 476; ++b) EXPECT_TRUE(filled[b] || r[b] == 0) << "byte " << b;
    EXPECT_TRUE(frx::recordCrcMatches(r.data(), 478));
  }
}

// Converts files that have a header but another record length. The kept count is the part both
// layouts share, without the checksum: 462 - 2 = 460 for the shorter one, and 478 - 2 = 476 for
// the longer one.
TEST_F(FrxAnalysis, PreviousVersionAndLongerRecordsAreConverted) {
  struct Case {
    std::uint16_t version, length;
    std::uint32_t kept;
  };
  for (const Case c : {Case{4002, 462, 460}, Case{4005, 500, 476}}) {
    SCOPED_TRACE(c.version);
    std::vector<std::uint8_t> file = frxtest::header(c.version, c.length);
    for (int i = 0; i < 4; ++i) {
      auto r = frxtest::record(c.length, frxtest::dateAt(60u * i), static_cast<std::uint8_t>(5 * i + 1));
      file.insert(file.end(), r.begin(), r.end());
    }
    // 100 bytes are less than either record length, so they can only be the start of an unfinished
    // record.
    file.resize(file.size() + 100, 0xAB);  // a cut record at the end is not converted
    frxtest::writeBytes(frx::dataPath("ANALYSIS.DAT"), file);
    testsupport::ProcessLogCapture log;
    ASSERT_EQ(InitializeAnalysisData(), 0u);
    // Records longer than the current 478 bytes lose their tail, and this brings a second message
    // that names the version.
    EXPECT_EQ(log.count("version " + std::to_string(c.version)), c.length > 478 ? 2u : 1u);
    ASSERT_EQ(frxtest::readBytes(frx::dataPath("ANALYSIS.DAT")).size(), 1024u + 4u * 478u);
    for (std::uint32_t i = 0; i < 4; ++i) {
      const std::uint8_t* o = file.data() + 1024 + c.length * i;
      const auto r = slot(i + 1);
      EXPECT_TRUE(std::equal(o, o + c.kept, r.begin()));
      // The shorter format lacks the 16 bytes of the method 7 fields, which must come out as
      // zeros. For the longer format the range is empty.
      EXPECT_EQ(std::vector<std::uint8_t>(r.begin() + c.kept, r.begin() + 476), std::vector<std::uint8_t>(476 - c.kept, 0));
      EXPECT_TRUE(frx::recordCrcMatches(r.data(), 478));
    }
    ::unlink(frx::dataPath("ANALYSIS.DAT").c_str());
  }
}

// A file that cannot be read as an archive is moved away whole, while one that is only cut at the
// end keeps its complete records. In both cases the next run must be stored.
TEST_F(FrxAnalysis, DamagedFilesAreSetAsideOrRewrittenNeverDestroyed) {
  struct Case {
    const char* what;
    std::function<std::vector<std::uint8_t>()> make;
    bool setAside;
  };
  const std::vector<Case> cases = {
      {"header checksum wrong",
       [] {
         auto f = frxtest::header(4003, 478);
         auto r = frxtest::record(478, frxtest::dateAt(0), 9);
         f.insert(f.end(), r.begin(), r.end());
         // Changed after the header was built, so its stored checksum no longer fits. The good
         // record behind it does not save the file.
         f[100] = 1;
         return f;
       },
       true},
      {"header names record length 0", [] { return frxtest::header(4003, 0); }, true},
      {"whole old records with a bad first CRC",
       [] {
         // The length is right for one 286-byte record, so only the checksum shows that this is
         // not the old format.
         auto r = frxtest::record(286, frxtest::dateAt(0), 9);
         r[3] ^= 0xFF;
         return r;
       },
       true},
      {"shorter than the header, not old records", [] { return std::vector<std::uint8_t>(700, 0x55); }, true},
      {"cut mid-record",
       [] {
         // One complete record followed by 200 of the next one's 478 bytes.
         auto f = frxtest::header(4003, 478);
         auto r = frxtest::record(478, frxtest::dateAt(0), 9);
         f.insert(f.end(), r.begin(), r.end());
         f.insert(f.end(), r.begin(), r.begin() + 200);
         return f;
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto bytes = c.make();
    frxtest::writeBytes(frx::dataPath("ANALYSIS.DAT"), bytes);
    // The name with number 1 is taken, so the damaged file has to go to number 2.
    frxtest::writeBytes(frx::dataPath("ANALYSIS.DAT.bad-1"), {1});  // an earlier one is never overwritten
    testsupport::ProcessLogCapture log;
    EXPECT_EQ(InitializeAnalysisData(), 0u);
    distinctRun(3, 5, 1, 1);
    // Storing a run after set-up shows that the archive is usable again, not merely that set-up
    // returned 0.
    EXPECT_EQ(HandleNewAnalysisData(), 0u);
    EXPECT_EQ(frxtest::readBytes(frx::dataPath("ANALYSIS.DAT.bad-1")), std::vector<std::uint8_t>{1});
    if (c.setAside) {
      EXPECT_EQ(log.count("set aside"), 1u);
      EXPECT_EQ(frxtest::readBytes(frx::dataPath("ANALYSIS.DAT.bad-2")), bytes);
      // A fresh file: the header and just the run stored above.
      EXPECT_EQ(frxtest::readBytes(frx::dataPath("ANALYSIS.DAT")).size(), 1024u + 478u);
    } else {
      EXPECT_EQ(log.count("cut"), 1u);
      const auto file = frxtest::readBytes(frx::dataPath("ANALYSIS.DAT"));
      // The 200 stray bytes are gone and the new run takes their place as record 2, so the records
      // stay on their 478-byte grid.
      ASSERT_EQ(file.size(), 1024u + 2u * 478u);
      EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 1024 + 478, file.begin()));
      EXPECT_EQ(frx::getU32(slot(2).data(), 7), 5u);
    }
    ::unlink(frx::dataPath("ANALYSIS.DAT.bad-2").c_str());
  }
}

// The files may be emptied while the archive is running. The next run then has to write the header
// before its record, or the following start would find a file it cannot recognise.
TEST_F(FrxAnalysis, AnEmptiedFileGetsItsHeaderBack) {
  ASSERT_EQ(InitializeAnalysisData(), 0u);
  distinctRun(1, 1, 1, 1);
  ASSERT_EQ(HandleNewAnalysisData(), 0u);
  ApiDeleteAllFiles();
  distinctRun(2, 2, 1, 1);
  ASSERT_EQ(HandleNewAnalysisData(), 0u);
  const auto file = frxtest::readBytes(frx::dataPath("ANALYSIS.DAT"));
  // One record only: the run stored before the deletion must not come back.
  ASSERT_EQ(file.size(), 1024u + 478u);
  EXPECT_EQ(std::vector<std::uint8_t>(file.begin(), file.begin() + 1024), frxtest::header(4003, 478));
  testsupport::ProcessLogCapture log;
  // A restart accepts the rebuilt file as it is, which shows the header is valid to the reader
  // too.
  EXPECT_EQ(InitializeAnalysisData(), 0u);
  EXPECT_EQ(log.count("set aside"), 0u);
}

}  // namespace
