// The site information's record, file and module: fields at the offsets of the record table (read
// back and written by pcfile.py), the fixed-text rule, the stream index, the .ksi file with its
// refusals and failed saves, and the one object every root and front shares.
#include "IInstrument.h"
#include "LinkTestSupport.h"
#include "MainServer.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"
#include "SiteInfo.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using linktest::Messages;
using recordtest::bytesOf;
using recordtest::runtimeErrorOf;

Bytes readBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string hexOf(const Bytes& b, std::size_t at, std::size_t n) {
  return pcfile::hex(std::string(reinterpret_cast<const char*>(b.data() + at), n));
}

class SiteInfoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_->Events().advise(recorder_);
    site_ = root_->DSiteInfo();
    ASSERT_TRUE(site_);
  }
  std::string path(const std::string& name) const { return tmp_.dir() + "/" + name; }
  Bytes record() const {
    return bytesOf([&](std::int16_t n) { site_->DataPut(n); });
  }
  void load(const Bytes& bytes) {
    recordtest::readFrom(bytes, [&](std::int16_t n) { site_->DataGet(n); });
  }
  // A .ksi of the header (Site info, version 1) and the record that pcfile.py fills with distinct
  // values; returns the file.
  Bytes pythonFile(const std::string& name, std::int32_t type = ftSiteInfo, std::int32_t version = fvSiteInfo) {
    pcfile::run("fillblocks CSiteInfo '" + path(name + ".rec") + "'");
    CKeldaDFileHeader h;
    h.Initialize(type, version, 45000.5, "python");
    Bytes file;
    h.GetDataAsBytes(file);
    const Bytes rec = readBack(path(name + ".rec"));
    file.insert(file.end(), rec.begin(), rec.end());
    recordtest::writeFile(path(name), file);
    return file;
  }
  // Distinct values in every field through the properties.
  void fillByProperties() {
    site_->CustomerID("Customer 0123456789A");
    site_->TAGNumber("TAG-7");
    site_->Cylinder1TAG("Cyl-1");
    site_->Cylinder2TAG("Cyl-2 twenty chars!!");
    site_->ContractHour(7);
    site_->ContractMinute(45);
    site_->DensityStorage(2);
    for (int s = 0; s < 17; ++s) site_->StreamTAG(s, "Stream " + std::to_string(s + 1));
    site_->CalGasHV(38.265);
    site_->CalGasRelDens(0.5832);
  }

  testsupport::TempRoot tmp_;
  ComRef<IInstrument> root_ = createObject<IInstrument>();
  std::shared_ptr<linktest::MessageRecorder> recorder_ = std::make_shared<linktest::MessageRecorder>();
  ComRef<CSiteInfo> site_;
};

// Every field at its offset: written through the properties and read by pcfile.py; a record that
// pcfile.py fills reads back through the properties and is written again byte for byte, its
// reserved bytes included.
TEST_F(SiteInfoTest, FieldsAtTheirOffsetsBothWays) {
  EXPECT_EQ(1458u, record().size());
  fillByProperties();
  recordtest::writeFile(path("props.rec"), record());
  auto f = pcfile::decode("CSiteInfo", path("props.rec"));
  const std::pair<const char*, std::string> texts[] = {
      {"CustomerID", "Customer 0123456789A"}, {"TAGNumber", "TAG-7"},      {"Cylinder1TAG", "Cyl-1"},
      {"Cylinder2TAG", "Cyl-2 twenty chars!!"}, {"StreamTAG[0]", "Stream 1"}, {"StreamTAG[16]", "Stream 17"},
  };
  for (const auto& [name, value] : texts) EXPECT_EQ(pcfile::hex(pcfile::fixedField(value, 20)), f[name].value) << name;
  for (int s = 0; s < 17; ++s) {
    const std::string name = "StreamTAG[" + std::to_string(s) + "]";
    EXPECT_EQ(pcfile::hex(pcfile::fixedField("Stream " + std::to_string(s + 1), 20)), f[name].value) << name;
    EXPECT_EQ(86 + 20 * s, f[name].offset) << name;
  }
  EXPECT_EQ(426, f["CalGasHV"].offset);
  EXPECT_EQ("7", f["ContractHour"].value);
  EXPECT_EQ("45", f["ContractMinute"].value);
  EXPECT_EQ("2", f["DensityStorage"].value);
  EXPECT_EQ("38.265", f["CalGasHV"].value);
  EXPECT_EQ("0.5832", f["CalGasRelDens"].value);
  EXPECT_EQ(406, f["StreamTAG[16]"].offset);
  EXPECT_EQ(std::string(2032, '0'), f["Reserved"].value);

  pcfile::run("fillblocks CSiteInfo '" + path("py.rec") + "'");
  const Bytes py = readBack(path("py.rec"));
  f = pcfile::decode("CSiteInfo", path("py.rec"));
  load(py);
  // Texts compared by their raw bytes: the filled texts hold bytes Windows-1252 leaves undefined.
  const Bytes got = record();
  EXPECT_EQ(py, got) << "DataPut writes back what DataGet read, reserved bytes included";
  EXPECT_EQ(std::stoi(f["ContractHour"].value), site_->ContractHour());
  EXPECT_EQ(std::stoi(f["ContractMinute"].value), site_->ContractMinute());
  EXPECT_EQ(std::stoi(f["DensityStorage"].value), site_->DensityStorage());
  EXPECT_EQ(std::stod(f["CalGasHV"].value), site_->CalGasHV());
  EXPECT_EQ(std::stod(f["CalGasRelDens"].value), site_->CalGasRelDens());
  for (int s = 0; s < 17; ++s)
    EXPECT_EQ(f["StreamTAG[" + std::to_string(s) + "]"].value, hexOf(got, 86 + 20 * s, 20)) << s;
  EXPECT_EQ(f["Reserved"].value, hexOf(got, 442, 1016));
  // A plain text the reader wrote is what the property reads.
  ::FILE* p = ::popen((std::string(PCFILE_PYTHON) + " " + PCFILE_SCRIPT + " encode CSiteInfo '" + path("enc.rec") + "'").c_str(), "w");
  ASSERT_NE(nullptr, p);
  std::fputs("Cylinder2TAG\t4e32000000\nStreamTAG[15]\t5a6f6e65203136\nContractHour\t-3\nCalGasRelDens\t0.125\n", p);
  ASSERT_EQ(0, ::pclose(p));
  load(readBack(path("enc.rec")));
  EXPECT_EQ("N2", site_->Cylinder2TAG());
  EXPECT_EQ("Zone 16", site_->StreamTAG(15));
  EXPECT_EQ("", site_->CustomerID());
  EXPECT_EQ(-3, site_->ContractHour());
  EXPECT_EQ(0.125, site_->CalGasRelDens());
}

// The fixed-text rule on every text property.
TEST_F(SiteInfoTest, FixedTextRule) {
  struct Case {
    std::string set;
    std::string field;  // the 20 bytes stored
    std::string read;
  };
  const Case cases[] = {
      {"ABC", std::string("ABC\0", 4) + std::string(16, ' '), "ABC"},
      {"", std::string("\0", 1) + std::string(19, ' '), ""},
      {"0123456789ABCDEFGHIJKLMNO", "0123456789ABCDEFGHIJ", "0123456789ABCDEFGHIJ"},
      {"0123456789ABCDEFGHIJ", "0123456789ABCDEFGHIJ", "0123456789ABCDEFGHIJ"},
      {"0123456789ABCDEFGHI", "0123456789ABCDEFGHI" + std::string("\0", 1), "0123456789ABCDEFGHI"},
  };
  struct Text {
    const char* name;
    std::size_t offset;
    std::function<void(const std::string&)> let;
    std::function<std::string()> get;
  };
  const Text props[] = {
      {"CustomerID", 0, [&](const std::string& v) { site_->CustomerID(v); }, [&] { return site_->CustomerID(); }},
      {"TAGNumber", 20, [&](const std::string& v) { site_->TAGNumber(v); }, [&] { return site_->TAGNumber(); }},
      {"Cylinder1TAG", 40, [&](const std::string& v) { site_->Cylinder1TAG(v); }, [&] { return site_->Cylinder1TAG(); }},
      {"Cylinder2TAG", 60, [&](const std::string& v) { site_->Cylinder2TAG(v); }, [&] { return site_->Cylinder2TAG(); }},
      {"StreamTAG(0)", 86, [&](const std::string& v) { site_->StreamTAG(0, v); }, [&] { return site_->StreamTAG(0); }},
      {"StreamTAG(16)", 406, [&](const std::string& v) { site_->StreamTAG(16, v); }, [&] { return site_->StreamTAG(16); }},
  };
  for (const Text& t : props) {
    for (const Case& c : cases) {
      // A longer text first, so a short one must clear what it leaves.
      t.let("zzzzzzzzzzzzzzzzzzzzzzzz");
      t.let(c.set);
      const Bytes r = record();
      EXPECT_EQ(c.field, std::string(r.begin() + static_cast<long>(t.offset), r.begin() + static_cast<long>(t.offset) + 20))
          << t.name << " " << c.set;
      EXPECT_EQ(c.read, t.get()) << t.name << " " << c.set;
    }
  }
  // The neighbours of a text are never touched by it.
  const Bytes r = record();
  EXPECT_EQ(0, r[80]);
  EXPECT_EQ(0, r[426]);
}

TEST_F(SiteInfoTest, StreamIndexOutsideZeroToSixteenIsError9AndChangesNothing) {
  fillByProperties();
  const Bytes before = record();
  for (const std::int32_t index : {-1, 17, 2147483647, -2147483647 - 1}) {
    EXPECT_EQ(9, runtimeErrorOf([&] { site_->StreamTAG(index, "x"); })) << index;
    EXPECT_EQ(9, runtimeErrorOf([&] { (void)site_->StreamTAG(index); })) << index;
  }
  EXPECT_EQ(before, record());
  // Index 16 is a stream name like the others: set, saved and read back.
  site_->StreamTAG(16, "Seventeen");
  SiteInfo::SaveSiteInfo(path("s17.ksi"));
  ASSERT_TRUE(recorder_->messages.empty());
  site_->StreamTAG(16, "other");
  std::string message;
  ASSERT_EQ(0, SiteInfo::OpenSiteInfo(path("s17.ksi"), message)) << message;
  EXPECT_EQ("Seventeen", site_->StreamTAG(16));
  EXPECT_EQ("Stream 16", site_->StreamTAG(15));
}

TEST_F(SiteInfoTest, ChangeTrackingAndFileNumbers) {
  EXPECT_EQ(Bytes(1458, 0), record()) << "a new object is all zero";
  EXPECT_FALSE(site_->IsDataChanged());
  site_->ContractMinute(1);
  EXPECT_TRUE(site_->IsDataChanged());
  site_->ContractMinute(0);
  EXPECT_FALSE(site_->IsDataChanged()) << "compared byte for byte with the saved copy";
  site_->DensityStorage(1);
  site_->RaiseDataChanged();
  EXPECT_FALSE(site_->IsDataChanged());
  // Handles of 0 or less do nothing.
  site_->DataPut(0);
  site_->DataGet(-1);
  EXPECT_EQ(1, site_->DensityStorage());
  // A record cut short: error 62, nothing taken.
  const Bytes before = record();
  Bytes shortRecord(1457, 0x41);
  EXPECT_EQ(62, runtimeErrorOf([&] { load(shortRecord); }));
  EXPECT_EQ(before, record());
}

// Saves: the header then the record, 1730 bytes, never longer than that even over a longer file;
// the header passes the reader's check.
TEST_F(SiteInfoTest, SaveIsTheHeaderAndTheRecordExactly) {
  SiteInfo::SaveSiteInfo(path("new.ksi"));
  ASSERT_TRUE(recorder_->messages.empty());
  const Bytes fresh = readBack(path("new.ksi"));
  ASSERT_EQ(1730u, fresh.size());
  EXPECT_EQ(Bytes(1458, 0), Bytes(fresh.begin() + 272, fresh.end()));
  EXPECT_EQ("OK\t0x7FFF0010\n", pcfile::run("check '" + path("new.ksi") + "' 0x7FFF0010 1"));

  recordtest::writeFile(path("long.ksi"), Bytes(5000, 0x77));
  fillByProperties();
  SiteInfo::SaveSiteInfo(path("long.ksi"));
  const Bytes saved = readBack(path("long.ksi"));
  ASSERT_EQ(1730u, saved.size());
  EXPECT_EQ(record(), Bytes(saved.begin() + 272, saved.end()));
  const auto f = pcfile::decode("SiteInfoFile", path("long.ksi"));
  EXPECT_EQ(std::to_string(ftSiteInfo), f.at("Header.FileType").value);
  EXPECT_EQ("45", f.at("Site.ContractMinute").value);
  EXPECT_EQ(" ", std::string(1, static_cast<char>(saved[272 + 20 + 6])));
}

// Opens: a file written by the reader opens whole; refused files leave every byte as it was.
TEST_F(SiteInfoTest, OpenAndItsRefusals) {
  const Bytes good = pythonFile("good.ksi");
  std::string message = "untouched";
  ASSERT_EQ(0, SiteInfo::OpenSiteInfo(path("good.ksi"), message));
  EXPECT_EQ(Bytes(good.begin() + 272, good.end()), record());
  EXPECT_TRUE(site_->IsDataChanged()) << "the saved copy is not touched";

  fillByProperties();
  const Bytes before = record();
  pythonFile("seq.ksi", ftSequence, fvSequence);
  pythonFile("v2.ksi", ftSiteInfo, 2);
  Bytes cut = good;
  cut.resize(1000);
  recordtest::writeFile(path("cut.ksi"), cut);
  cut.resize(1729);
  recordtest::writeFile(path("cut1729.ksi"), cut);
  recordtest::writeFile(path("tiny.ksi"), Bytes(good.begin(), good.begin() + 8));
  const std::string missing = path("nowhere/../missing.ksi");
  struct Case {
    std::string file;
    std::int32_t result;
    std::string message;  // the start of the message
  } const cases[] = {
      {path("seq.ksi"), 1, "Error: file incompatible\nThis is not a Site info file."},
      {path("v2.ksi"), 1, "Error: file incompatible (file version #2)"},
      {path("tiny.ksi"), 1, "Error: file incompatible\nThis is not a Site info file."},
      {missing, 1, "Can't open Site info file " + missing},
      {path("cut.ksi"), -1, "OpenSiteInfo: Runtime error nr 62\r\nInput past end of file"},
      {path("cut1729.ksi"), -1, "OpenSiteInfo: Runtime error nr 62\r\nInput past end of file"},
      {path("folder.ksi/"), 1, "Can't open Site info file " + path("folder.ksi/")},
  };
  for (const Case& c : cases) {
    message.clear();
    EXPECT_EQ(c.result, SiteInfo::OpenSiteInfo(c.file, message)) << c.file;
    std::string got = message;
    for (std::size_t at; c.result == 1 && (at = got.find("\r\n")) != std::string::npos;) got.replace(at, 2, "\n");
    EXPECT_EQ(0u, got.rfind(c.message, 0)) << c.file << ": " << message;
    EXPECT_EQ(before, record()) << c.file;
  }
  EXPECT_FALSE(fs::exists(path("missing.ksi"))) << "no file is created";
  EXPECT_TRUE(recorder_->messages.empty()) << "an open gives its message back, it raises none";
}

// A failed save raises its message (the spelling the workbench shows) with style 16 and keeps the
// old file; a file too large for the process (its size limit set low) fails midway.
TEST_F(SiteInfoTest, FailedSaveReportsAndKeepsTheOldFile) {
  const Bytes old = pythonFile("old.ksi");
  fillByProperties();
  const auto files = [&] {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(tmp_.dir())) names.insert(e.path().filename().string());
    return names;
  };
  const std::set<std::string> filesBefore = files();
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  ASSERT_EQ(0, ::getrlimit(RLIMIT_FSIZE, &limit));
  rlimit low = limit;
  low.rlim_cur = 1000;
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &low));
  SiteInfo::SaveSiteInfo(path("old.ksi"));
  ASSERT_EQ(0, ::setrlimit(RLIMIT_FSIZE, &limit));
  std::signal(SIGXFSZ, oldHandler);
  ASSERT_EQ(1u, recorder_->messages.size());
  // A file too large is a full disk to the program: 61.
  EXPECT_EQ(0u, recorder_->messages[0].first.rfind("SaveSiteinfo: Runtime error nr 61\r\nDisk full", 0))
      << recorder_->messages[0].first;
  EXPECT_EQ(16, recorder_->messages[0].second);
  EXPECT_EQ(old, readBack(path("old.ksi")));
  EXPECT_EQ(filesBefore, files()) << "no temporary file left";

  recorder_->messages.clear();
  SiteInfo::SaveSiteInfo(path("nofolder/a.ksi"));
  ASSERT_EQ(1u, recorder_->messages.size());
  EXPECT_EQ(0u, recorder_->messages[0].first.rfind("SaveSiteinfo: Runtime error nr 76\r\nPath not found", 0))
      << recorder_->messages[0].first;
  EXPECT_EQ(16, recorder_->messages[0].second);
  EXPECT_FALSE(fs::exists(path("nofolder")));
}

// One object for every root and front; the module counts its users.
TEST(SiteInfoModule, OneObjectForEveryRootAndFront) {
  testsupport::TempRoot tmp;
  EXPECT_EQ(0, SiteInfo::UserCount());
  EXPECT_FALSE(SiteInfo::GetSiteInfo());
  {
    auto first = createObject<IInstrument>();
    EXPECT_EQ(1, SiteInfo::UserCount());
    auto second = createObject<IInstrument>();
    EXPECT_EQ(2, SiteInfo::UserCount());
    ASSERT_TRUE(first->DSiteInfo());
    EXPECT_EQ(first->DSiteInfo().get(), second->DSiteInfo().get());
    EXPECT_EQ(SiteInfo::GetSiteInfo().get(), first->DSiteInfo().get());
    EXPECT_NE(first->ISiteInfo().get(), second->ISiteInfo().get()) << "each root has its own front";

    // A file saved through one root's front opens through the other's into the same object.
    first->DSiteInfo()->CustomerID("Shared");
    std::string file = tmp.dir() + "/front.ksi";
    first->ISiteInfo()->SaveSiteInfo(file);
    first->DSiteInfo()->CustomerID("Changed");
    std::string message;
    EXPECT_EQ(0, second->ISiteInfo()->OpenSiteInfo(file, message)) << message;
    EXPECT_EQ("Shared", first->DSiteInfo()->CustomerID());
    std::string missing = tmp.dir() + "/none.ksi";
    EXPECT_EQ(1, second->ISiteInfo()->OpenSiteInfo(missing, message));
    EXPECT_EQ("Can't open Site info file " + missing, message);

    const auto held = first->DSiteInfo();
    first.reset();
    EXPECT_EQ(1, SiteInfo::UserCount());
    EXPECT_EQ(held.get(), second->DSiteInfo().get()) << "the last user keeps it";
  }
  EXPECT_EQ(0, SiteInfo::UserCount());
  EXPECT_FALSE(SiteInfo::GetSiteInfo());
  SiteInfo::TerminateModule();
  EXPECT_EQ(0, SiteInfo::UserCount()) << "an unbalanced end does not count below 0";
  // Without the module's object the operations fail cleanly.
  std::string message;
  recordtest::writeFile(tmp.dir() + "/x.ksi", Bytes(1730, 0));
  EXPECT_EQ(-1, SiteInfo::OpenSiteInfo(tmp.dir() + "/x.ksi", message));
  EXPECT_EQ(0u, message.rfind("OpenSiteInfo: Runtime error nr 91", 0)) << message;
  EXPECT_EQ(91, runtimeErrorOf([] { SiteInfo::DownloadSiteInfo(); }));
  EXPECT_EQ(91, runtimeErrorOf([] { SiteInfo::UploadSiteInfo(); }));
}

}  // namespace
