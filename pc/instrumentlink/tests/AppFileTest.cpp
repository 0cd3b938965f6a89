// The application file (.kapp): the layout the Python reader walks, round trips, version-1 and
// short files decoded into fresh records, refusals that change nothing, and saves that replace the
// file or keep the old one.
#include "AnyAppModule.h"
#include "AppFile.h"
#include "FaultInjection.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using recordtest::bytesOf;

// Returns an empty vector when the file can't be opened, so a missing file shows up as a size or
// content mismatch in the caller.
Bytes readBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `index` counts from 1 within records of the same name; `at` is the byte offset from the start of
// the file, so a record ends at `at + size`.
struct Walked {
  std::string name;
  int index;
  std::size_t at;
  std::size_t size;
};

// The records pcfile.py finds in a file.
std::vector<Walked> walk(const std::string& path) {
  std::istringstream lines(pcfile::run("kapp-walk '" + path + "'"));
  std::vector<Walked> out;
  std::string name;
  std::string header;
  long a, b;
  // The output starts with one word and two numbers that are not a record. They are read off
  // first, or the four-field loop below would start out of step.
  lines >> header >> a >> b;
  Walked w;
  while (lines >> w.name >> w.index >> w.at >> w.size) out.push_back(w);
  return out;
}

// The refusal of a file cut to `length` bytes: the end of the first record the independent walk
// finds beyond the cut is what the reader needed.
std::string pastEndMessage(const std::vector<Walked>& records, std::size_t length) {
  // Relies on the records being in file order. With a cut at 17000, the 75-byte Norm records start
  // at 9848, so number 95 ends at 16973 and number 96 at 17048: the message reads "17000 of 17048
  // bytes". It stays 0 if no record passes the cut.
  std::size_t needed = 0;
  for (const Walked& w : records)
    if (w.at + w.size > length) {
      needed = w.at + w.size;
      break;
    }
  return "OpenAppMethod: Runtime error nr 62\r\nInput past end of file (" + std::to_string(length) + " of " +
         std::to_string(needed) + " bytes)";
}

// The length is tested before the comparison, so a record reaching past the end of the file gives
// false instead of reading beyond the buffer.
bool sameAs(const Record& r, const Bytes& file, std::size_t at) {
  return at + r.size() <= file.size() && std::equal(r.data(), r.data() + r.size(), file.begin() + at);
}

class AppFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id in the folder name keeps test processes running at the same time from
    // overwriting each other's files.
    dir_ = fs::temp_directory_path() / ("pc99-kapp-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    AnyApp::InitModule();
    app_ = AnyApp::GetAnyApp();
    // The sink captures this fixture, so TearDown must remove it before the object goes away.
    AnyApp::SetMessageSink([this](const std::string& text, std::int32_t style) {
      messages_.push_back(text);
      styles_.push_back(style);
    });
  }
  void TearDown() override {
    // Disarmed first, so a test that ended early can't pass an armed failure on to the clean-up or
    // to the next test.
    faults::disarm();
    AnyApp::SetMessageSink(nullptr);
    AnyApp::TerminateModule();
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Every record of the container as it stands; the write itself sets the components' revision.
  Bytes image() const { return bytesOf([&](std::int16_t n) { app_->DataPut(n); }); }
  // `revisions` is a pattern repeated over the components: "1" extends each of them, while "01"
  // leaves the odd-numbered ones short and extends the even-numbered ones.
  std::string generate(const std::string& name, int version, const std::string& revisions) {
    pcfile::run("kapp '" + path(name) + "' " + std::to_string(version) + " " + revisions);
    return path(name);
  }
  // Sets values at both ends of the container, among them the last normalisation record, component
  // and display row. A slip in any record size before them moves their offsets, and a refused open
  // that had reset something would show in image().
  void fill() {
    app_->Spare("main spare");
    app_->C8Value(0.5);
    app_->VerfComp(44)->CompID(44);
    app_->NormComp(100)->PkName("n-butane");
    app_->EMComp(100)->PkName("ext");
    app_->LUI(30)->Line(4);
  }

  fs::path dir_;
  ComRef<CAnyApp> app_;
  // Filled together with `styles_`: the same position in both belongs to the same message.
  std::vector<std::string> messages_;
  std::vector<std::int32_t> styles_;
};

TEST_F(AppFileTest, SavedFileHasTheHeaderAndEverySectionWhereTheReaderFindsIt) {
  fill();
  AnyApp::SaveAppMethod(path("a.kapp"));
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  const Bytes file = readBack(path("a.kapp"));
  ASSERT_EQ(file.size(), 58004u);
  // Two little-endian 32-bit numbers: the file type 0x7FFF0006, then version 2.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{0x06, 0x00, 0xFF, 0x7F, 0x02, 0x00, 0x00, 0x00}));
  std::map<std::string, std::size_t> first;
  const auto records = walk(path("a.kapp"));
  ASSERT_EQ(records.size(), 1u + 361u);
  for (const auto& w : records)
    if (w.index == 1) first[w.name] = w.at;
  const std::map<std::string, std::size_t> expected{
      {"Main", 272},     {"Verf", 352},     {"IO", 4180},     {"Alarm", 6200}, {"Norm", 9848},  {"EM", 17348},
      {"EMComp", 17616}, {"AnalIn", 56116}, {"DI", 56308}, {"TX", 56612},   {"LUI", 57074}};
  EXPECT_EQ(first, expected);
  // Byte 109 must be 1 in each of the hundred components, although fill() touched number 100
  // alone, because the save sets it.
  for (int k = 0; k < 100; ++k) EXPECT_EQ(file[17616 + 385 * k + 109], 1) << k;
  // Records count from 1, so number 100 lies 99 records in: 9848 + 7425 = 17273, ending at 17348
  // where EM begins. Row 30 likewise ends at 58004, the file size.
  EXPECT_TRUE(sameAs(app_->NormComp(100)->record(), file, 9848 + 99 * 75));
  EXPECT_TRUE(sameAs(app_->LUI(30)->record(), file, 57074 + 29 * 31));
}

TEST_F(AppFileTest, GeneratedVersionTwoFileOpensAndSavesBackIdentically) {
  const std::string gen = generate("gen.kapp", 2, "1");
  // A successful open must leave the caller's text as it was, which an empty string could not
  // show.
  std::string message = "untouched";
  ASSERT_EQ(AnyApp::OpenAppMethod(gen, message), 0) << message;
  EXPECT_EQ(message, "untouched");
  const Bytes file = readBack(gen);
  for (const auto& w : walk(gen))
    if (w.name == "Main") {
      EXPECT_TRUE(sameAs(app_->record(), file, w.at));
    }
  AnyApp::SaveAppMethod(path("back.kapp"));
  const Bytes back = readBack(path("back.kapp"));
  ASSERT_EQ(back.size(), file.size());
  // The comparison starts at 272, the first record, so the header's content is not covered here;
  // everything after it must survive loading and saving byte for byte.
  EXPECT_TRUE(std::equal(file.begin() + 272, file.end(), back.begin() + 272));
}

TEST_F(AppFileTest, VersionOneFileGivesNewComponentsAfterTheFifty) {
  const std::string gen = generate("v1.kapp", 1, "01");
  // Both values must be gone after the open: component 60 lies beyond the fifty and has to become
  // fresh, and component 2 has to take the file's record.
  app_->EMComp(60)->Index(60);
  app_->EMComp(2)->Index(2);
  std::string message;
  ASSERT_EQ(AnyApp::OpenAppMethod(gen, message), 0) << message;
  const Bytes file = readBack(gen);
  int components = 0;
  for (const auto& w : walk(gen)) {
    if (w.name == "EMComp") {
      ++components;
      EXPECT_TRUE(sameAs(app_->EMComp(w.index)->record(), file, w.at)) << w.index;
      // An extended component takes 385 bytes: its base record in the first 129, then the
      // extension, which is compared separately.
      const bool extended = w.size == 385;
      EXPECT_EQ(extended, w.index % 2 == 0);
      if (extended) {
        EXPECT_TRUE(sameAs(app_->EMComp(w.index)->extRecord(), file, w.at + 129)) << w.index;
      }
    }
    if (w.name == "AnalIn" && w.index == 1) {
      EXPECT_TRUE(sameAs(app_->AnalIn(1)->record(), file, w.at));
    }
    if (w.name == "LUI" && w.index == 30) {
      EXPECT_TRUE(sameAs(app_->LUI(30)->record(), file, w.at));
    }
  }
  // Guards the loop above, which would pass without comparing anything if the walk listed no
  // components.
  EXPECT_EQ(components, 50);
  const CAAEMCompConstRec fresh;
  for (int k = 51; k <= 100; ++k) {
    EXPECT_TRUE(app_->EMComp(k)->record().sameAs(fresh.record())) << k;
    EXPECT_TRUE(app_->EMComp(k)->extRecord().sameAs(fresh.extRecord())) << k;
  }
}

TEST_F(AppFileTest, FileEndingInTheDisplayRowsKeepsTheCompleteRowsOnly) {
  const std::string gen = generate("full.kapp", 2, "1");
  const Bytes file = readBack(gen);
  // Rows take 31 bytes from 57074 on. 103 bytes of rows give three complete ones and 10 bytes that
  // are dropped; a file one byte short has 929 bytes, so 29 rows.
  struct Case {
    std::size_t length;
    int rows;
  } const cases[] = {{57074, 0}, {57074 + 3 * 31 + 10, 3}, {58004 - 1, 29}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    // Set again for each case, since row 30 is incomplete or absent in all three files and must
    // come back fresh, not with this 9.
    app_->LUI(30)->Line(9);  // a row of the set-up loaded before
    recordtest::writeFile(path("short.kapp"), Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(c.length)));
    std::string message;
    ASSERT_EQ(AnyApp::OpenAppMethod(path("short.kapp"), message), 0) << message;
    const CAALUItable fresh;
    for (int r = 1; r <= 30; ++r) {
      if (r <= c.rows)
        EXPECT_TRUE(sameAs(app_->LUI(r)->record(), file, 57074 + 31 * (r - 1))) << r;
      else
        EXPECT_TRUE(app_->LUI(r)->record().sameAs(fresh.record())) << r;
    }
    // The last record before the display rows: 56612 + 385 = 56997, ending exactly at 57074. It
    // shows that the part ahead of the rows was loaded in full.
    EXPECT_TRUE(sameAs(app_->TX(6)->record(), file, 56612 + 5 * 77));
  }
}

TEST_F(AppFileTest, RefusedFilesChangeNothing) {
  const std::string gen = generate("gen.kapp", 2, "1");
  const Bytes file = readBack(gen);
  fill();
  // Taken after fill(), so the state to be kept differs from both a fresh container and the
  // generated file.
  const Bytes before = image();
  // Replaces the first eight bytes and leaves the records intact, so a refusal can come from the
  // type or version alone.
  auto withVersion = [&](std::int32_t type, std::int32_t version) {
    Bytes b = file;
    std::memcpy(b.data(), &type, 4);
    std::memcpy(b.data() + 4, &version, 4);
    return b;
  };
  auto cut = [&](std::size_t n) { return Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n)); };
  // Result 1 is a file turned down for its type or version, -1 a runtime error while reading. An
  // empty `messageStart` matches any text, leaving just the check that there is a message.
  struct Case {
    const char* name;
    Bytes bytes;
    int result;
    std::string messageStart;
  } const cases[] = {
      {"method file", withVersion(0x7FFF0001, 1), 1, ""},
      {"version 3", withVersion(0x7FFF0006, 3), 1, ""},
      {"inside the normalisation records", cut(17000), -1, "OpenAppMethod: Runtime error nr 62\r\n"},
      {"inside the timed relays", cut(57073), -1, "OpenAppMethod: Runtime error nr 62\r\n"},
      {"inside a component's extension", cut(17616 + 385 * 99 + 200), -1, "OpenAppMethod: Runtime error nr 62\r\n"},
      {"inside the header", cut(100), -1, "OpenAppMethod: Runtime error nr 62\r\n"},
  };
  // Walks the complete file, because a cut copy no longer holds the record whose end the message
  // must name.
  const auto records = walk(gen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recordtest::writeFile(path("bad.kapp"), c.bytes);
    std::string message;
    EXPECT_EQ(AnyApp::OpenAppMethod(path("bad.kapp"), message), c.result);
    EXPECT_FALSE(message.empty());
    EXPECT_EQ(message.rfind(c.messageStart, 0), 0u) << message;
    // A file cut among the records names the end of the record it lacks.
    if (c.result == -1 && c.bytes.size() > 272) {
      // The cut at 100 is left out, as it ends before the first record at 272. The cut at 57073
      // misses the last timed relay by one byte, so 57074 is named.
      EXPECT_EQ(pastEndMessage(records, c.bytes.size()), message);
    }
    EXPECT_EQ(image(), before);
  }
  std::string message;
  EXPECT_EQ(AnyApp::OpenAppMethod(path("missing.kapp"), message), 1);
  EXPECT_EQ(message, "Can't open method file " + path("missing.kapp"));
  EXPECT_EQ(image(), before);
}

// A version-1 file holds 50 components, each extended or not by its own revision byte: cut inside
// its records it is refused and changes nothing; cut inside its display rows it is read.
TEST_F(AppFileTest, AShortVersionOneFileIsReadUpToItsDisplayRowsOnly) {
  const std::string gen = generate("v1.kapp", 1, "01");
  const Bytes file = readBack(gen);
  const auto records = walk(gen);
  // Found by walking, not written as constants, because component sizes in this file depend on
  // their revision bytes. The zeros let the assertions below catch a record that was not found.
  std::size_t rowsAt = 0, lastComponentEnd = 0;
  for (const Walked& w : records) {
    if (w.name == "LUI" && w.index == 1) rowsAt = w.at;
    if (w.name == "EMComp" && w.index == 50) lastComponentEnd = w.at + w.size;
  }
  ASSERT_GT(rowsAt, 0u);
  ASSERT_GT(lastComponentEnd, 0u);
  fill();
  const Bytes before = image();
  // The refused cases must stay ahead of the accepted ones: `before` holds only until the first
  // successful open replaces the contents. Component 50 is even and therefore extended, so losing
  // its last byte cuts the extension.
  struct Case {
    const char* what;
    std::size_t length;
    bool read;
  } const cases[] = {
      {"inside the last component's extension", lastComponentEnd - 1, false},
      {"inside the timed relays", rowsAt - 1, false},
      {"at the display rows", rowsAt, true},
      {"inside the display rows", rowsAt + 31 * 2 + 5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    recordtest::writeFile(path("short1.kapp"), Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(c.length)));
    std::string message;
    if (!c.read) {
      EXPECT_EQ(-1, AnyApp::OpenAppMethod(path("short1.kapp"), message));
      EXPECT_EQ(pastEndMessage(records, c.length), message);
      EXPECT_EQ(image(), before);
      continue;
    }
    ASSERT_EQ(0, AnyApp::OpenAppMethod(path("short1.kapp"), message)) << message;
    for (const Walked& w : records) {
      if (w.name == "EMComp" && w.index == 50) {
        EXPECT_TRUE(sameAs(app_->EMComp(50)->record(), file, w.at));
      }
    }
    // The sixth timed relay is 77 bytes long and lies directly before the first display row.
    EXPECT_TRUE(sameAs(app_->TX(6)->record(), file, rowsAt - 77));
  }
}

TEST_F(AppFileTest, SavesReplaceTheFileOrKeepTheOldOne) {
  // Longer than an application file, so a save that wrote over the start without dropping the rest
  // would leave 60000 bytes instead of 58004.
  recordtest::writeFile(path("long.kapp"), Bytes(60000, 0xAA));
  AnyApp::SaveAppMethod(path("long.kapp"));
  ASSERT_TRUE(messages_.empty()) << messages_.front();
  EXPECT_EQ(readBack(path("long.kapp")).size(), 58004u);

  // A folder that doesn't exist is reported through the message sink as error 76 with style 16;
  // the call itself returns nothing to check.
  AnyApp::SaveAppMethod(path("nofolder/a.kapp"));
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(styles_[0], 16);
  EXPECT_EQ(messages_[0].rfind("SaveAppMethod: Runtime error nr 76\r\n", 0), 0u) << messages_[0];

  const Bytes old = readBack(path("long.kapp"));
  messages_.clear();
  // Changes the contents after `old` was read, so a new file put in place despite the failure
  // would differ from it.
  fill();
  faults::arm(faults::Call::Write, ENOSPC, 20000);
  AnyApp::SaveAppMethod(path("long.kapp"));
  // Disarmed before the assertions, since a failing ASSERT leaves the test at once. The full disk
  // must be reported as error 61, with the earlier file unchanged.
  faults::disarm();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0].rfind("SaveAppMethod: Runtime error nr 61\r\n", 0), 0u) << messages_[0];
  EXPECT_EQ(readBack(path("long.kapp")), old);
}

}  // namespace
