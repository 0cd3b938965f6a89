// The PC file header: its image, the info text rules, the dates, and the check a reader makes.
#include "FileHeader.h"
#include "FileNumbers.h"
#include "OleDate.h"
#include "PcFileReader.h"
#include "RecordTestSupport.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using recordtest::bytesOf;
using recordtest::readFrom;
using recordtest::runtimeErrorOf;
using Bytes = std::vector<std::uint8_t>;

// Shifts an unsigned copy, lowest byte first, so the result does not depend on the host's byte
// order: 0x7FFF0004 gives 04 00 FF 7F.
Bytes le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

// A file image: type block, then `rest` bytes of 'x' (a date and info block when rest >= 264).
Bytes fileOf(std::int32_t type, std::int32_t version, std::size_t total) {
  Bytes b = le32(type);
  const Bytes v = le32(version);
  b.insert(b.end(), v.begin(), v.end());
  // The total counts the type block too: 9 leaves a single 'x' behind it, and 272 makes a complete
  // header.
  b.resize(total, 'x');
  return b;
}

// Gives each test a folder for real files, which the independent reader needs. The process id in
// its name keeps test programs that run at the same time apart, and TearDown removes it with its
// contents.
class FileHeaderFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("pc90-header-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

// A time zone for the length of a test.
class ZoneScope {
 public:
  explicit ZoneScope(const char* tz) {
    const char* old = std::getenv("TZ");
    // Remembers whether TZ was set at all, because an unset TZ must be unset again and not set to
    // an empty text. The value is copied before setenv, which may invalidate the pointer from
    // getenv.
    hadOld_ = old != nullptr;
    if (hadOld_) old_ = old;
    ::setenv("TZ", tz, 1);
    ::tzset();
  }
  ~ZoneScope() {
    if (hadOld_) ::setenv("TZ", old_.c_str(), 1);
    else ::unsetenv("TZ");
    ::tzset();
    // Also drops a clock that the test has fixed. As a destructor this runs even when an ASSERT
    // leaves the test early, so later tests do not inherit the time.
    OleDate::SetClock(nullptr);
  }

 private:
  bool hadOld_ = false;
  std::string old_;
};

TEST(FileHeader, InitializeAndDataPutGiveTheImage) {
  CKeldaDFileHeader header;
  const double date = OleDate::FromLocal(2024, 5, 17, 13, 45, 30);
  header.Initialize(ftMethod, fvMethod, date, "");
  const Bytes written = bytesOf([&](std::int16_t n) { header.DataPut(n); });
  ASSERT_EQ(272u, written.size());
  // The kind 0x7FFF0004 and then version 1, four bytes each with the lowest first. The date
  // follows at byte 8 and the info text at byte 16.
  const Bytes start{0x04, 0x00, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), written.begin()));
  double stored;
  std::memcpy(&stored, &written[8], 8);
  EXPECT_EQ(date, stored);
  EXPECT_TRUE(std::all_of(written.begin() + 16, written.end(), [](std::uint8_t c) { return c == 0x20; }));
  Bytes image;
  // The result is the index of the last byte, one less than the 272 bytes of the image.
  EXPECT_EQ(271, header.GetDataAsBytes(image));
  EXPECT_EQ(written, image);
}

TEST_F(FileHeaderFiles, IndependentReaderSeesTheFields) {
  CKeldaDFileHeader header;
  header.Initialize(ftSequence, fvSequence, OleDate::FromLocal(2000, 1, 1, 6, 30, 0), "abc");
  const Bytes written = bytesOf([&](std::int16_t n) { header.DataPut(n); });
  recordtest::writeFile(path("h.bin"), written);
  const auto fields = pcfile::decode("FileHeader", path("h.bin"));
  EXPECT_EQ(std::to_string(ftSequence), fields.at("FileType").value);
  EXPECT_EQ("1", fields.at("FileVersion").value);
  EXPECT_EQ("2000-01-01 06:30:00", fields.at("FileDate.local").value);
  // Four bytes of kind, four of version and eight of date come before the text.
  EXPECT_EQ(16, fields.at("Info").offset);
  EXPECT_EQ(pcfile::hex(std::string("abc") + std::string(253, ' ')), fields.at("Info").value);
}

// There are two ways to set the text, and they fill the 256 characters differently. The property
// stores a NUL after the text and then spaces, so reading gives the text back. Initialize pads
// with spaces alone, so "abc" is read back with its 253 spaces. Both cut a text of 300 characters
// to 256, which leaves no room for a NUL.
TEST(FileHeader, InfoTextRules) {
  struct Case {
    const char* how;
    std::string set;
    bool byInitialize;
    std::string field;  // the 256 stored characters
    std::string read;
  };
  const std::string long300(300, 'q');
  // The last case is UTF-8 outside and Windows-1252 in the file: five bytes are set, three are
  // stored, and reading gives the five again.
  const Case cases[] = {
      {"property abc", "abc", false, std::string("abc") + '\0' + std::string(252, ' '), "abc"},
      {"Initialize abc", "abc", true, "abc" + std::string(253, ' '), "abc" + std::string(253, ' ')},
      {"property, 300 characters", long300, false, long300.substr(0, 256), long300.substr(0, 256)},
      {"Initialize, 300 characters", long300, true, long300.substr(0, 256), long300.substr(0, 256)},
      {"property empty", "", false, std::string(1, '\0') + std::string(255, ' '), ""},
      {"Initialize empty", "", true, std::string(256, ' '), std::string(256, ' ')},
      {"property, Windows-1252 character", "\xC3\xA9t\xC3\xA9", false, std::string("\xE9t\xE9") + '\0' + std::string(252, ' '),
       "\xC3\xA9t\xC3\xA9"},
  };
  for (const Case& c : cases) {
    CKeldaDFileHeader header;
    if (c.byInitialize) header.Initialize(ftMethod, 1, 0.0, c.set);
    else header.Info(c.set);
    Bytes image;
    header.GetDataAsBytes(image);
    EXPECT_EQ(c.field, std::string(image.begin() + 16, image.end())) << c.how;
    EXPECT_EQ(c.read, header.Info()) << c.how;
  }
  // A new object holds zeros and not spaces, and a NUL in the first place reads as an empty text.
  CKeldaDFileHeader fresh;
  EXPECT_EQ("", fresh.Info());
  Bytes image;
  fresh.GetDataAsBytes(image);
  EXPECT_TRUE(std::all_of(image.begin(), image.end(), [](std::uint8_t c) { return c == 0; }));
  EXPECT_FALSE(fresh.IsDataChanged());
  // Setting an empty text still counts as a change, although Info() reads the same before and
  // after: the property stores a NUL and 255 spaces where zeros stood.
  fresh.Info("");
  EXPECT_TRUE(fresh.IsDataChanged());
}

TEST(FileHeader, OleDatesAreLocalWallClock) {
  // One hour ahead of UTC, two from the last Sunday in March to the last Sunday in October. The
  // rule is spelled out, so the test needs no time zone database.
  ZoneScope zone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(0.0, OleDate::FromLocal(1899, 12, 30));
  EXPECT_EQ(36526.0, OleDate::FromLocal(2000, 1, 1));
  // Day 0 is 1899-12-30, so 1900-01-01 is day 2, and six o'clock adds a quarter.
  EXPECT_EQ(2.25, OleDate::FromLocal(1900, 1, 1, 6));
  EXPECT_EQ(-1.25, OleDate::FromLocal(1899, 12, 29, 6));  // before the epoch the fraction counts forward
  // 1999-12-31 23:00 UTC is midnight in Central Europe.
  OleDate::SetClock([] { return std::time_t{946681200}; });
  EXPECT_EQ(36526.0, OleDate::Now());
  // The clocks went forward at 2021-03-28 01:00 UTC: 01:59:59 CET, then 03:00:00 CEST.
  struct Case {
    std::time_t utc;
    const char* local;
  } const cases[] = {{1616893199, "2021-03-28 01:59:59"}, {1616893200, "2021-03-28 03:00:00"},
                     {1635641999, "2021-10-31 02:59:59"}, {1635642000, "2021-10-31 02:00:00"}};
  // In October the local time steps back: one second after 02:59:59 it is 02:00:00 again, so two
  // instants an hour apart can have the same local date.
  for (const Case& c : cases) {
    std::tm tm{};
    ASSERT_TRUE(OleDate::ToLocal(OleDate::FromTime(c.utc), tm));
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    EXPECT_STREQ(c.local, text) << c.utc;
  }
  std::tm tm{};
  // A day number far beyond what a tm can hold is reported by the result and not converted.
  EXPECT_FALSE(OleDate::ToLocal(1e300, tm));
}

TEST(FileHeader, ShortByteArraysAreRefusedAndChangeNothing) {
  CKeldaDFileHeader header;
  header.Initialize(ftSiteInfo, 1, 5.0, "keep");
  Bytes before;
  header.GetDataAsBytes(before);
  // One byte short of each block: the type block needs 8 bytes, the info block 264, which are 8 of
  // date and 256 of text.
  EXPECT_EQ(9, runtimeErrorOf([&] { header.PutTypeDataAsBytes(Bytes(7, 0xAA)); }));
  EXPECT_EQ(9, runtimeErrorOf([&] { header.PutInfoDataAsBytes(Bytes(263, 0xAA)); }));
  Bytes after;
  header.GetDataAsBytes(after);
  EXPECT_EQ(before, after);
  // Full-size arrays: the type block from bytes 0-7, the info block alone from bytes 0-263.
  header.PutTypeDataAsBytes(fileOf(ftUSBService, 1, 8));
  // In this array the date takes bytes 0-7, so the text starts at 8. The NUL at 11 ends it after
  // "xyz"; without it Info() would return the padding too.
  Bytes info(264, ' ');
  std::memcpy(info.data() + 8, "xyz", 3);
  info[11] = 0;
  header.PutInfoDataAsBytes(info);
  EXPECT_EQ(ftUSBService, header.FileType());
  EXPECT_EQ("xyz", header.Info());
}

// The check of a reader, on a memory-backed file number and, independently, by pcfile.py.
TEST_F(FileHeaderFiles, CheckTable) {
  const std::string wrongMethod = "Error: file incompatible\nThis is not a Method file.";
  struct Case {
    const char* name;
    Bytes file;
    std::int32_t requiredType, requiredVersion;
    bool passes;
    std::string message;
    // The kind left in the header after the check: 0 where the file was too short to be read,
    // otherwise the kind found, even when it was refused.
    std::int32_t typeAfter;
  };
  // The type block is read only from a file longer than 8 bytes, hence the cases of 8 and 9. The
  // kind is judged before the version, so a file wrong in both gets the message about the kind. A
  // kind without a name leaves a gap of two spaces in the message.
  const Case cases[] = {
      {"8 bytes of the right kind", fileOf(ftMethod, 1, 8), ftMethod, 1, false, wrongMethod, 0},
      {"empty file", Bytes{}, ftMethod, 1, false, wrongMethod, 0},
      {"9 bytes: the type block is read", fileOf(ftSequence, 1, 9), ftMethod, 1, false, wrongMethod, ftSequence},
      {"wrong kind, version also too new", fileOf(ftSequence, 7, 272), ftMethod, 1, false, wrongMethod, ftSequence},
      {"newer version", fileOf(ftMethod, 2, 272), ftMethod, 1, false,
       "Error: file incompatible (file version #2)\nThe file Method was created by a newer version of InstrumentLink.",
       ftMethod},
      {"unknown required kind", fileOf(0x7FFF000A, 1, 272), 0x7FFF000A, 0, false,
       "Error: file incompatible (file version #1)\nThe file  was created by a newer version of InstrumentLink.",
       0x7FFF000A},
      {"unknown kind asked, other found", fileOf(ftMethod, 1, 272), 0x7FFF000A, 1, false,
       "Error: file incompatible\nThis is not a  file.", ftMethod},
      {"same version", fileOf(ftApplication, 2, 272), ftApplication, 2, true, "", ftApplication},
      {"older version passes", fileOf(ftApplication, 1, 300), ftApplication, 2, true, "", ftApplication},
  };
  std::ostringstream args;
  args << "check";
  for (const Case& c : cases) {
    CKeldaDFileHeader header;
    // A check that passes must leave the caller's message alone, so this text has to survive it.
    std::string message = "untouched";
    bool passed = false;
    const std::int64_t position = readFrom(c.file, [&](std::int16_t n) {
      passed = header.ReadDataAndValidate(n, c.requiredType, c.requiredVersion, message);
    });
    EXPECT_EQ(c.passes, passed) << c.name;
    EXPECT_EQ(c.passes ? "untouched" : c.message, message) << c.name;
    EXPECT_EQ(c.typeAfter, header.FileType()) << c.name;
    // Refused: the info block untouched (all zero in a new object); passed: the records follow at 272.
    Bytes image;
    header.GetDataAsBytes(image);
    if (c.passes) {
      EXPECT_EQ(272, position) << c.name;
      // Byte 20 lies in the info text, so an 'x' there shows that the info block was read from the
      // file and not only skipped. In the file of 300 bytes, the 28 after the header stay unread.
      EXPECT_EQ('x', image[20]) << c.name;
    } else {
      // The comparison starts at byte 8 because the type block may rightly have been filled before
      // the refusal.
      EXPECT_TRUE(std::all_of(image.begin() + 8, image.end(), [](std::uint8_t b) { return b == 0; })) << c.name;
      EXPECT_LE(position, 8) << c.name;
    }
    const std::string file = path("c" + std::to_string(&c - cases) + ".bin");
    recordtest::writeFile(file, c.file);
    args << " '" << file << "' " << c.requiredType << ' ' << c.requiredVersion;
  }
  // The same table through the independent reader, in one run.
  std::istringstream verdicts(pcfile::run(args.str()));
  // The reader answers with one line per file in the order of the arguments, so the cases are
  // walked in the same order.
  for (const Case& c : cases) {
    std::string line;
    ASSERT_TRUE(std::getline(verdicts, line)) << c.name;
    std::string expected = c.passes ? "OK" : c.message;
    // The verdict has to stay on one line, so the line break within a message is expected as a
    // backslash and an n.
    const std::size_t lf = expected.find('\n');
    if (lf != std::string::npos) expected.replace(lf, 1, "\\n");
    char type[16];
    std::snprintf(type, sizeof type, "0x%08X", static_cast<unsigned>(c.typeAfter));
    EXPECT_EQ(expected + "\t" + type, line) << c.name;
  }
}

TEST(FileHeader, RefusalKeepsTheEarlierInfoBlock) {
  CKeldaDFileHeader header;
  header.Initialize(ftMethod, 3, 42.5, "earlier");
  std::string message;
  // Eight bytes are too few, even though they hold the required kind.
  readFrom(fileOf(ftMethod, 2, 8), [&](std::int16_t n) { EXPECT_FALSE(header.ReadDataAndValidate(n, ftMethod, 1, message)); });
  // The kind is cleared although nothing was read, while version, date and text keep their earlier
  // values.
  EXPECT_EQ(0, header.FileType());
  EXPECT_EQ(3, header.FileVersion());  // not read from a file of 8 bytes
  EXPECT_EQ(42.5, header.FileDate());
  // Only the first seven characters are compared, since Initialize pads the text with spaces.
  EXPECT_EQ("earlier", header.Info().substr(0, 7));
}

TEST(FileHeader, FileEndingInsideTheInfoBlockIsTruncated) {
  // All sizes are above 8, so the type block is read and accepted before the info block runs
  // short. A file of 8 bytes or fewer would be refused with a message instead of an error.
  for (const std::size_t size : {9u, 100u, 271u}) {
    CKeldaDFileHeader header;
    std::string message;
    try {
      readFrom(fileOf(ftMethod, 1, size), [&](std::int16_t n) { header.ReadDataAndValidate(n, ftMethod, 1, message); });
      ADD_FAILURE() << size << " bytes read as a header";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(62, e.number()) << size;
      EXPECT_EQ(std::to_string(size) + " of 272 bytes", e.context());
    }
    Bytes image;
    header.GetDataAsBytes(image);
    // No part of the short block reaches the header, not even the 263 bytes present in the largest
    // file.
    EXPECT_TRUE(std::all_of(image.begin() + 8, image.end(), [](std::uint8_t b) { return b == 0; })) << size;
  }
}

TEST(FileHeader, FileTypeNamesMatchTheKindTable) {
  std::istringstream kinds(pcfile::run("kinds"));
  int count = 0;
  for (std::string line; std::getline(kinds, line);) {
    // The name stands between the first and the last tab of a line, and the code in hexadecimal
    // before the first.
    const std::size_t a = line.find('\t'), b = line.rfind('\t');
    const auto code = static_cast<std::int32_t>(std::stoul(line.substr(0, a), nullptr, 16));
    EXPECT_EQ(line.substr(a + 1, b - a - 1), CKeldaDFileHeader::GetFileTypeByName(code)) << line;
    ++count;
  }
  // Without the count, an empty answer from the reader would skip the loop and pass.
  EXPECT_EQ(12, count);
  // These six codes are a gap inside the range of kinds; the next line tries values outside it.
  for (std::int32_t code = 0x7FFF000A; code <= 0x7FFF000F; ++code) EXPECT_EQ("", CKeldaDFileHeader::GetFileTypeByName(code));
  for (const std::int32_t code : {0, -1, 0x7FFF0000, 0x7FFF0013}) EXPECT_EQ("", CKeldaDFileHeader::GetFileTypeByName(code));
}

TEST(FileHeader, NoFileNumberDoesNothing) {
  CKeldaDFileHeader header;
  header.Initialize(ftMethod, 1, 1.0, "x");
  // Zero and negative file numbers make each call return without an error and leave the header as
  // it was.
  header.DataPut(0);
  header.DataTypeGet(-1);
  header.DataInfoGet(0);
  EXPECT_EQ(ftMethod, header.FileType());
  EXPECT_EQ("x", header.Info().substr(0, 1));
}

}  // namespace
