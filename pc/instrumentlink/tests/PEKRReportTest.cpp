// The integration results of the last run and the sample-results report file: the records at the
// offsets pcfile.py reads, the change flags, the report written from new objects and read back,
// files that end between blocks or inside one, refusals that change nothing, failed exports that
// keep the old file; and the integrator front, whose calls reach the shared objects.
#include "AppFile.h"
#include "FaultInjection.h"
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "MainServer.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using KrsltBytes = std::vector<std::uint8_t>;
using KrsltMessages = linktest::Messages;

KrsltBytes krsltReadBack(const std::string& path) {
  // Binary mode keeps the bytes as stored. A path that cannot be opened gives an empty vector and
  // no error, so the callers check the size or compare whole contents before they rely on offsets.
  std::ifstream in(path, std::ios::binary);
  return KrsltBytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One peak property: its setter and the value pcfile.py then decodes at the field's offset.
struct KrsltPeakField {
  const char* name;
  std::function<void(CPEKRPeakResult&)> let;
  // The text form in which the reader reports the value, so a comparison checks the stored bytes
  // and not the object's own getter.
  std::string decoded;
};

// Built once, on the first call, and handed out by reference. The values differ from one numeric
// field to the next, so two swapped offsets would show. A true flag is expected as -1, while
// CurrentRFAlarm is set from the raw value 1 and must come back as 1, which shows that the raw
// number is stored without being normalised.
const std::vector<KrsltPeakField>& krsltPeakFields() {
  static const std::vector<KrsltPeakField> fields = {
      {"PeakID", [](CPEKRPeakResult& p) { p.PeakID(7); }, "7"},
      {"PeakIdentified", [](CPEKRPeakResult& p) { p.PeakIdentified(true); }, "-1"},
      {"PkTableIndex", [](CPEKRPeakResult& p) { p.PkTableIndex(12); }, "12"},
      {"PeakName", [](CPEKRPeakResult& p) { p.PeakName("abc"); }, pcfile::hex(pcfile::fixedField("abc", 20))},
      {"Area", [](CPEKRPeakResult& p) { p.Area(1.5); }, "1.5"},
      {"Height", [](CPEKRPeakResult& p) { p.Height(2.25); }, "2.25"},
      {"Ret", [](CPEKRPeakResult& p) { p.Ret(3.125); }, "3.125"},
      {"ESTD", [](CPEKRPeakResult& p) { p.ESTD(4.5); }, "4.5"},
      {"Width", [](CPEKRPeakResult& p) { p.Width(5.75); }, "5.75"},
      {"PeakRRT", [](CPEKRPeakResult& p) { p.PeakRRT(0.5); }, "0.5"},
      {"SeparationCode", [](CPEKRPeakResult& p) { p.SeparationCode(3); }, "3"},
      {"Verification", [](CPEKRPeakResult& p) { p.Verification(-2); }, "-2"},
      {"PeakStartTime", [](CPEKRPeakResult& p) { p.PeakStartTime(6.5); }, "6.5"},
      {"PeakEndTime", [](CPEKRPeakResult& p) { p.PeakEndTime(7.5); }, "7.5"},
      {"Assymetry", [](CPEKRPeakResult& p) { p.Assymetry(8.25); }, "8.25"},
      {"NewRF", [](CPEKRPeakResult& p) { p.NewRF(9.5); }, "9.5"},
      {"InitialRFAlarm", [](CPEKRPeakResult& p) { p.InitialRFAlarm(true); }, "-1"},
      {"CurrentRFAlarm", [](CPEKRPeakResult& p) { p.CurrentRFAlarm(VariantBool::FromRaw(1)); }, "1"},
      {"RetWindowLeft", [](CPEKRPeakResult& p) { p.RetWindowLeft(10.5); }, "10.5"},
      {"RetWindowRight", [](CPEKRPeakResult& p) { p.RetWindowRight(11.5); }, "11.5"},
      {"RetWindowShift", [](CPEKRPeakResult& p) { p.RetWindowShift(-0.25); }, "-0.25"},
      {"BaselineStartTime", [](CPEKRPeakResult& p) { p.BaselineStartTime(12.5); }, "12.5"},
      {"BaselineEndTime", [](CPEKRPeakResult& p) { p.BaselineEndTime(13.5); }, "13.5"},
      {"BaselineStartValue", [](CPEKRPeakResult& p) { p.BaselineStartValue(14.5); }, "14.5"},
      {"BaselineEndValue", [](CPEKRPeakResult& p) { p.BaselineEndValue(15.5); }, "15.5"},
      {"BaselineType", [](CPEKRPeakResult& p) { p.BaselineType(4); }, "4"},
      {"BaselineIndex", [](CPEKRPeakResult& p) { p.BaselineIndex(5); }, "5"},
      {"BaselineMotherIndex", [](CPEKRPeakResult& p) { p.BaselineMotherIndex(6); }, "6"},
      {"UsedRF", [](CPEKRPeakResult& p) { p.UsedRF(16.5); }, "16.5"},
      {"RwAlarm", [](CPEKRPeakResult& p) { p.RwAlarm(true); }, "-1"},
      {"RwFactor", [](CPEKRPeakResult& p) { p.RwFactor(17.5); }, "17.5"},
  };
  return fields;
}

class PEKRReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes that run at the same time from
    // overwriting or deleting each other's files.
    dir_ = fs::temp_directory_path() / ("pc99-krslt-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    root_->Events().advise(recorder_);
    // These getters hand out the shared objects that the report functions also work on, so a value
    // set through a member here is what an export writes, and an open shows up here.
    results_ = PEKR::GetPEKRResults();
    sample_ = AnyApp::GetSampleResults();
    em_ = AnyApp::GetEMResults();
    ASSERT_TRUE(results_ && sample_ && em_);
  }
  void TearDown() override {
    // Disarming comes first, so that a test left early by a failed ASSERT does not carry an armed
    // write fault into the clean-up or the next test.
    faults::disarm();
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // The three objects' records as they stand.
  KrsltBytes objects() const {
    // The order run, sample, energy metering is that of the blocks in the report file. A position
    // in this result is therefore the file position less the 272 header bytes, which the
    // comparisons below rely on.
    return recordtest::bytesOf([&](std::int16_t n) {
      results_->DataPut(n, true);
      sample_->DataPut(n, true);
      em_->DataPut(n, true);
    });
  }
  std::string generated() {
    // The reader script writes the file, so the test input does not come from the export code
    // under test.
    pcfile::run("krslt '" + path("gen.krslt") + "'");
    return path("gen.krslt");
  }
  // A mark in each of the three blocks, to see which of them a read replaced.
  void markAll() {
    // The mark sits in the last peak of the last channel, close to the end of the run's block, so
    // a read that had replaced only the beginning of the block would leave it standing.
    results_->Channel(4)->Peak(100)->Area(-99.5);
    sample_->Peak(99)->Area(-98.5);
    em_->ISO()->Hs_r(-97.5);
  }
  const KrsltMessages& messages() const { return recorder_->messages; }

  fs::path dir_;
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
  ComRef<CPEKRResults> results_;
  ComRef<CAnyAppSampleResults> sample_;
  ComRef<CAnyAppEMResults> em_;
};

TEST(PEKRResultRecords, IndexesOutsideTheirRangeGiveNothing) {
  auto results = createObject<CPEKRResults>();
  EXPECT_FALSE(results->Channel(0));
  EXPECT_FALSE(results->Channel(5));
  ASSERT_TRUE(results->Channel(4));
  EXPECT_EQ(results->Channel(4)->ChannelNumber(), 4);
  // Asking twice must give the same object, since callers set a field through one call and read it
  // back through another.
  EXPECT_EQ(results->Channel(4), results->Channel(4));
  EXPECT_FALSE(results->Channel(1)->Peak(0));
  EXPECT_FALSE(results->Channel(1)->Peak(101));
  EXPECT_TRUE(results->Channel(1)->Peak(100));
  // The peaks belong to their channel: number 100 of channel 1 and of channel 2 are two objects.
  EXPECT_NE(results->Channel(1)->Peak(100), results->Channel(2)->Peak(100));
}

TEST(PEKRResultRecords, PeakNameKeepsTwentyCharactersOrEndsWithNulAndBlanks) {
  struct Case {
    // What the setter is given, what the getter returns and the 20 bytes in the record. For "abc"
    // these are three letters, one NUL and 16 blanks; a name of 20 or more characters fills the
    // field and has no NUL at all. The expected strings with a NUL are built with an explicit
    // length, as a plain literal would end there.
    std::string let, get, stored;
  } const cases[] = {
      {"abcdefghijklmnopqrstuvwxy", "abcdefghijklmnopqrst", "abcdefghijklmnopqrst"},
      {"abc", "abc", std::string("abc\0", 4) + std::string(16, ' ')},
      {"", "", std::string(1, '\0') + std::string(19, ' ')},
      {"exactly twenty chars", "exactly twenty chars", "exactly twenty chars"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.let);
    CPEKRPeakResult peak;
    peak.PeakName(c.let);
    EXPECT_EQ(peak.PeakName(), c.get);
    // The name starts at byte 6 of the peak record, and its 20 bytes end at 26, where Area begins.
    const auto* at = peak.record().data() + 6;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(at), 20), c.stored);
  }
}

TEST(PEKRResultRecords, AnyChangedPeakFieldIsAChangeOfItsChannelAndTheRun) {
  for (const auto& field : krsltPeakFields()) {
    SCOPED_TRACE(field.name);
    // New objects for each field, because a flag left by the previous field would hide a setter
    // that marks nothing.
    auto results = createObject<CPEKRResults>();
    ASSERT_FALSE(results->IsDataChanged());
    field.let(*results->Channel(3)->Peak(50));
    EXPECT_TRUE(results->Channel(3)->Peak(50)->IsDataChanged());
    EXPECT_TRUE(results->Channel(3)->IsDataChanged());
    // With false the question covers the object's own record alone. The change lies in peak 50, so
    // the channel answers yes with its sub-parts and no without them; the run does the same one
    // level up.
    EXPECT_FALSE(results->Channel(3)->IsDataChanged(false));
    EXPECT_FALSE(results->Channel(2)->IsDataChanged());
    EXPECT_TRUE(results->IsDataChanged());
    EXPECT_FALSE(results->IsDataChanged(false));
  }
  auto results = createObject<CPEKRResults>();
  results->RunType(1);
  EXPECT_TRUE(results->IsDataChanged(false));
  results = createObject<CPEKRResults>();
  // The opposite direction: a change in the channel's own record reaches the run above it but not
  // the peaks below it.
  results->Channel(4)->BaselinesDetected(2);
  EXPECT_TRUE(results->IsDataChanged());
  EXPECT_FALSE(results->Channel(4)->Peak(1)->IsDataChanged());
}

TEST(PEKRResultRecords, DataPutWithoutSubPartsWritesTheOwnRecordOnly) {
  auto results = createObject<CPEKRResults>();
  // The sizes add up as 18 for the run plus 4 channels of 38 + 100 * 198 = 19838 bytes, which is
  // 79370. The call without a second argument gives that full size, so sub-parts are included by
  // default.
  EXPECT_EQ(recordtest::bytesOf([&](std::int16_t n) { results->DataPut(n, false); }).size(), 18u);
  EXPECT_EQ(recordtest::bytesOf([&](std::int16_t n) { results->Channel(1)->DataPut(n, false); }).size(), 38u);
  EXPECT_EQ(recordtest::bytesOf([&](std::int16_t n) { results->DataPut(n); }).size(), 79370u);
  // The lambda ignores the file number it is given and passes 0, for which nothing may be written.
  EXPECT_TRUE(recordtest::bytesOf([&](std::int16_t) { results->DataPut(0); }).empty());
}

// Every field where the independent reader looks for it: a peak of channel 2 beyond the peaks
// detected, the run's and the channel's records.
TEST_F(PEKRReportTest, FieldsAreWhereTheReaderFindsThem) {
  auto peak = results_->Channel(2)->Peak(37);
  for (const auto& field : krsltPeakFields()) field.let(*peak);
  results_->CntPks(11);
  results_->CalibAlarm(-1);
  results_->RunType(1);
  // Three peaks detected while peak 37 carries the values: the export has to write all 100 peak
  // records whatever this count says.
  results_->Channel(2)->PeaksDetected(3);
  results_->Channel(2)->IdentifiedPeaksDetected(2);
  results_->Channel(2)->UnidentifiedPeaksDetected(1);
  results_->Channel(2)->BaselinesDetected(4);
  results_->ExportSampleResultsReport(path("f.krslt"));
  ASSERT_TRUE(messages().empty()) << messages().front().first;
  const auto fields = pcfile::decode("PEKRReportFile", path("f.krslt"));
  for (const auto& field : krsltPeakFields())
    EXPECT_EQ(fields.at(std::string("Ch2.Peak37.") + field.name).value, field.decoded) << field.name;
  // 20128 is where channel 2 starts: 272 header + 18 run record + 19838 for channel 1. Then come
  // 38 bytes of channel record, 36 earlier peaks of 198 bytes, and Area at byte 26 of the peak,
  // 27320 in all.
  EXPECT_EQ(fields.at("Ch2.Peak37.Area").offset, 20128 + 38 + 36 * 198 + 26);
  const std::map<std::string, std::string> others{
      {"Run.CntPks", "11"},           {"Run.CalibAlarm", "-1"},
      {"Run.RunType", "1"},           {"Ch2.PeaksDetected", "3"},
      {"Ch2.IdentifiedPeaksDetected", "2"}, {"Ch2.UnidentifiedPeaksDetected", "1"},
      {"Ch2.BaselinesDetected", "4"}, {"Ch1.PeaksDetected", "0"},
      {"Ch2.Peak38.Area", "0.0"}};
  for (const auto& [name, value] : others) EXPECT_EQ(fields.at(name).value, value) << name;
}

TEST_F(PEKRReportTest, ReportOfNewObjectsIsHeaderZerosAndTheVersionMarks) {
  // The old file is longer than a report and holds no zero byte, so leftovers of it would show
  // both in the size and in the scan for non-zero bytes.
  recordtest::writeFile(path("old.krslt"), KrsltBytes(130000, 0xAA));
  results_->ExportSampleResultsReport(path("old.krslt"));
  ASSERT_TRUE(messages().empty()) << messages().front().first;
  const KrsltBytes file = krsltReadBack(path("old.krslt"));
  ASSERT_EQ(file.size(), 124611u);
  // Little-endian type 0x7FFF0011, then version 1, four bytes each.
  EXPECT_EQ(KrsltBytes(file.begin(), file.begin() + 8), (KrsltBytes{0x11, 0x00, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00}));
  std::map<std::size_t, int> expected;
  // 79642 is the start of the sample block (272 + 79370). Each of its 100 records of 404 bytes,
  // after 2486 bytes of its own, has a 1 at byte 120; the first is at 82248. The energy-metering
  // block starts at 122528, after 42886 sample bytes.
  for (std::size_t k = 0; k < 100; ++k) expected[79642 + 2486 + 404 * k + 120] = 1;
  expected[122528 + 89] = 1;
  expected[122528 + 531] = 1;
  expected[122528 + 1219] = 2;
  std::map<std::size_t, int> found;
  // The scan starts behind the 272 header bytes. Comparing whole maps catches an unexpected
  // non-zero byte as well as a missing mark.
  for (std::size_t i = 272; i < file.size(); ++i)
    if (file[i] != 0) found[i] = file[i];
  EXPECT_EQ(found, expected);
  // The reader takes the header as its own kind.
  EXPECT_EQ(pcfile::run("check '" + path("old.krslt") + "' 0x7FFF0011 1"), "OK\t0x7FFF0011\n");
}

// A file with a distinct value in every field goes into the objects and comes out byte for byte;
// peaks beyond those detected included.
TEST_F(PEKRReportTest, GeneratedReportReadsIntoEveryFieldAndExportsBackTheSame) {
  const std::string gen = generated();
  const KrsltBytes file = krsltReadBack(gen);
  ASSERT_EQ(file.size(), 124611u);
  ASSERT_EQ(results_->OpenSampleResultsReport(gen), 0);
  EXPECT_TRUE(messages().empty());
  const auto fields = pcfile::decode("PEKRReportFile", gen);
  EXPECT_EQ(std::to_string(results_->Channel(4)->PeaksDetected()), fields.at("Ch4.PeaksDetected").value);
  // Makes sure that peak 100 really lies beyond the detected ones, without which the checks on it
  // would not show that such peaks are read too.
  EXPECT_LT(results_->Channel(4)->PeaksDetected(), 100);
  auto last = results_->Channel(4)->Peak(100);
  // The whole record, its reserved bytes included, from where the reader finds the peak.
  const auto at = static_cast<std::size_t>(fields.at("Ch4.Peak100.PeakID").offset);
  EXPECT_TRUE(std::equal(last->record().data(), last->record().data() + 198, file.begin() + static_cast<std::ptrdiff_t>(at)));
  // The last four of the 198 bytes are reserved. They have no setter here, so the comparison of
  // whole records is what shows that they survive the read.
  EXPECT_EQ(fields.at("Ch4.Peak100.Spare").offset, static_cast<long>(at + 194));
  EXPECT_EQ(std::to_string(last->BaselineMotherIndex()), fields.at("Ch4.Peak100.BaselineMotherIndex").value);
  EXPECT_EQ(last->RwFactor(), std::stod(fields.at("Ch4.Peak100.RwFactor").value));
  EXPECT_EQ(sample_->Peak(99)->Area(), std::stod(fields.at("Sample.Peak99.R1.Area").value));
  results_->ExportSampleResultsReport(path("back.krslt"));
  const KrsltBytes back = krsltReadBack(path("back.krslt"));
  ASSERT_EQ(back.size(), file.size());
  // The comparison leaves out the header and covers the three blocks to the last byte.
  EXPECT_TRUE(std::equal(file.begin() + 272, file.end(), back.begin() + 272));
}

TEST_F(PEKRReportTest, FileEndingBetweenBlocksKeepsTheLaterBlocks) {
  const KrsltBytes file = krsltReadBack(generated());
  struct Case {
    std::size_t length;
    // 79642 is the end of the run's block and 122528 the end of the sample block, so these files
    // hold one and two whole blocks.
    bool sampleRead;
  } const cases[] = {{79642, false}, {122528, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Marked again for each length, since the read before it has replaced some of the marks.
    markAll();
    recordtest::writeFile(path("short.krslt"), KrsltBytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(c.length)));
    ASSERT_EQ(results_->OpenSampleResultsReport(path("short.krslt")), 0);
    const KrsltBytes now = objects();
    EXPECT_TRUE(std::equal(now.begin(), now.begin() + 79370, file.begin() + 272));
    // The mark must survive exactly when the sample block is absent from the file.
    EXPECT_EQ(sample_->Peak(99)->Area() == -98.5, !c.sampleRead);
    if (c.sampleRead) {
      EXPECT_TRUE(std::equal(now.begin() + 79370, now.begin() + 79370 + 42886, file.begin() + 79642));
    }
    EXPECT_EQ(em_->ISO()->Hs_r(), -97.5);
  }
}

TEST_F(PEKRReportTest, RefusedOrCutFilesChangeNoObject) {
  const KrsltBytes file = krsltReadBack(generated());
  markAll();
  // Taken after the marks are set, so the comparison would notice any of the three objects being
  // cleared or overwritten.
  const KrsltBytes before = objects();
  auto cut = [&](std::size_t n) { return KrsltBytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)); };
  auto withHeader = [&](std::int32_t type, std::int32_t version) {
    KrsltBytes b = file;
    std::memcpy(b.data(), &type, 4);
    std::memcpy(b.data() + 4, &version, 4);
    return b;
  };
  // Two kinds of failure: a file refused by its beginning gives 1 with a warning, a file that ends
  // inside the header or a block gives 62 without one. One byte decides here: 79642 bytes are
  // accepted in the test above, 79641 are not. The last case has two complete blocks before the
  // cut, and even those must not reach the objects.
  struct Case {
    const char* name;
    KrsltBytes bytes;
    std::int32_t result;
    bool message;
  } const cases[] = {
      {"empty", {}, 1, true},
      {"the type block only", cut(8), 1, true},
      {"a method file", withHeader(0x7FFF0004, 1), 1, true},
      {"version 2", withHeader(0x7FFF0011, 2), 1, true},
      {"inside the header", cut(200), 62, false},
      {"inside the run's record", cut(272 + 10), 62, false},
      {"inside the last peak", cut(79642 - 1), 62, false},
      {"inside the sample block", cut(100000), 62, false},
      {"inside the energy-metering block", cut(124611 - 1), 62, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recordtest::writeFile(path("bad.krslt"), c.bytes);
    recorder_->messages.clear();
    EXPECT_EQ(results_->OpenSampleResultsReport(path("bad.krslt")), c.result);
    if (c.message) {
      ASSERT_EQ(messages().size(), 1u);
      EXPECT_EQ(messages()[0].second, MainServer::kWarning);
      EXPECT_FALSE(messages()[0].first.empty());
    } else {
      EXPECT_TRUE(messages().empty());
    }
    EXPECT_EQ(objects(), before);
  }
  // The eight bytes hold the right type and version, yet a file with nothing behind them is
  // refused as not being a report.
  recordtest::writeFile(path("bad.krslt"), cut(8));
  recorder_->messages.clear();
  results_->OpenSampleResultsReport(path("bad.krslt"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_NE(messages()[0].first.find("This is not a PEKR Report file."), std::string::npos) << messages()[0].first;

  recorder_->messages.clear();
  // A missing file gives the same result 1 as a refused one, but without a message.
  EXPECT_EQ(results_->OpenSampleResultsReport(path("missing.krslt")), 1);
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(objects(), before);
}

TEST_F(PEKRReportTest, FailedExportIsNamedAndKeepsTheOldFile) {
  results_->ExportSampleResultsReport(path("nofolder/a.krslt"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].second, MainServer::kError);
  // Looking for the text at position 0 ties down the beginning, with the function's name and the
  // error number, and leaves the rest of the message open.
  EXPECT_EQ(messages()[0].first.rfind("ExportSampleResultsReport: Runtime error nr 76\r\n", 0), 0u) << messages()[0].first;
  EXPECT_FALSE(fs::exists(path("nofolder")));

  results_->ExportSampleResultsReport(path("a.krslt"));
  const KrsltBytes old = krsltReadBack(path("a.krslt"));
  ASSERT_EQ(old.size(), 124611u);
  recorder_->messages.clear();
  // Changes the objects after the first export, so a second export that got through would differ
  // from the old file and the last comparison would fail.
  markAll();
  // The full disk must come out as error 61, and the target must still hold the earlier report
  // complete.
  faults::arm(faults::Call::Write, ENOSPC, 50000);
  results_->ExportSampleResultsReport(path("a.krslt"));
  faults::disarm();
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].second, MainServer::kError);
  EXPECT_EQ(messages()[0].first.rfind("ExportSampleResultsReport: Runtime error nr 61\r\n", 0), 0u) << messages()[0].first;
  EXPECT_EQ(krsltReadBack(path("a.krslt")), old);
}

// The instrument root hands the application file's failed saves to its Message event.
TEST_F(PEKRReportTest, FailedApplicationSaveReachesTheRoot) {
  AnyApp::SaveAppMethod(path("nofolder/a.kapp"));
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0].second, MainServer::kError);
  EXPECT_EQ(messages()[0].first.rfind("SaveAppMethod: Runtime error nr 76\r\n", 0), 0u) << messages()[0].first;
}

// The front passes each call to the shared objects and hands results back unchanged.
TEST_F(PEKRReportTest, IntegratorFrontReachesTheSharedObjects) {
  const auto front = root_->IPEKR();
  const auto events = Method::GetIntegrationEvents();
  const auto peaks = Method::GetPeakTable();
  const auto calibration = Method::GetCalibration();
  ASSERT_TRUE(events && peaks && calibration);
  // Each table gets a count that is not zero, so every clear below can be seen to empty its own
  // table and leave the others.
  events->Channel(2)->TotalEvents(5);
  peaks->Channel(3)->TotalPeaks(4);
  calibration->Channel(4)->Tbl(30)->TotalCalibPoints(6);
  calibration->Channel(4)->Tbl(30)->InitialRF(2.5);

  front->ClearAllIntegrationEvents();
  EXPECT_EQ(events->Channel(2)->TotalEvents(), 0);
  EXPECT_EQ(peaks->Channel(3)->TotalPeaks(), 4);
  front->ClearAllPeakTables();
  EXPECT_EQ(peaks->Channel(3)->TotalPeaks(), 0);
  EXPECT_EQ(calibration->Channel(4)->Tbl(30)->TotalCalibPoints(), 6);
  const double initialRF = calibration->Channel(4)->Tbl(30)->InitialRF();
  front->ClearAllCalibrationTables();  // keeps the calibration results
  EXPECT_EQ(calibration->Channel(4)->Tbl(30)->TotalCalibPoints(), 6);
  EXPECT_EQ(calibration->Channel(4)->Tbl(30)->InitialRF(), initialRF);

  results_->Channel(1)->Peak(1)->Area(42.5);
  front->ExportSampleResultsReport(path("front.krslt"));
  ASSERT_TRUE(messages().empty());
  // Reset to 0 before the read, so the 42.5 found afterwards can only come from the file.
  results_->Channel(1)->Peak(1)->Area(0);
  EXPECT_EQ(front->OpenSampleResultsReport(path("front.krslt")), 0);
  EXPECT_EQ(results_->Channel(1)->Peak(1)->Area(), 42.5);
  EXPECT_EQ(front->OpenSampleResultsReport(path("missing.krslt")), 1);
  const KrsltBytes file = krsltReadBack(path("front.krslt"));
  // Byte 1000 lies inside the fourth peak of channel 1: the peaks start at 272 + 18 + 38 = 328 and
  // take 198 bytes each. The front must return this 62 as the shared function gives it.
  recordtest::writeFile(path("cut.krslt"), KrsltBytes(file.begin(), file.begin() + 1000));
  EXPECT_EQ(front->OpenSampleResultsReport(path("cut.krslt")), 62);
}

}  // namespace
