// The file layer: whole-file reads through a memory-backed number, atomic saves that leave the old
// file intact on every failure, the run-time error messages, and CFileBinary.
#include "ConfigRecords.h"
#include "FaultInjection.h"
#include "FileBinary.h"
#include "FileHeader.h"
#include "FileNumbers.h"
#include "PcFileIo.h"
#include "RecordTestSupport.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using recordtest::runtimeErrorOf;
using Bytes = std::vector<std::uint8_t>;

// A missing or unreadable file comes back as an empty vector, not as an exception, so a comparison
// with the expected bytes then fails normally.
Bytes readBack(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes pattern(std::size_t n, std::uint8_t seed) {
  // Byte i is seed + 7 * i modulo 256, so pattern(10, 0) is 0, 7, 14, 21, 28, 35 and so on. Since
  // 7 and 256 share no factor, values repeat only after 256 bytes, and a shifted or truncated copy
  // shows up in a comparison.
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

// Gives each test an empty folder of its own and removes it afterwards, so a test may assume that
// every file it finds there is one it caused.
class PcFileIoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at the same time out of each other's folder.
    // Tests within one process reuse the name, which is why TearDown must delete it.
    dir_ = fs::temp_directory_path() / ("pc90-io-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion, so a fault left armed cannot reach the clean-up
    // below or the next test.
    faults::disarm();
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  // Names in the folder other than `keep`.
  std::vector<std::string> others(const std::string& keep) const {
    // Subfolders and names with a leading dot are listed too, so a hidden temporary file would be
    // noticed.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != keep) names.push_back(e.path().filename().string());
    return names;
  }
  fs::path dir_;
};

TEST_F(PcFileIoTest, ReadDecodesThroughAMemoryBackedNumber) {
  CKeldaDFileHeader written;
  written.Initialize(ftSequence, fvSequence, 100.25, "");
  const Bytes records = pattern(1000, 3);
  PcFileIo::Save(path("a.kseq"), [&](std::int16_t n) {
    // The header has to go first: it takes bytes 0 to 271 and the 1000 record bytes follow, which
    // gives the 1272 checked below.
    written.DataPut(n);
    FileNumbers::PutBytes(n, records.data(), records.size());
  });
  EXPECT_EQ(1272u, fs::file_size(path("a.kseq")));
  CKeldaDFileHeader header;
  Bytes read(1000);
  std::int16_t used = 0;
  PcFileIo::Read(path("a.kseq"), 1272, [&](std::int16_t n) {
    used = n;
    EXPECT_EQ(1272u, FileNumbers::MemoryImage(n).size());  // the whole file, in memory
    std::string message;
    // A failing ASSERT here leaves the lambda, not the test; the checks after Read still run.
    ASSERT_TRUE(header.ReadDataAndValidate(n, ftSequence, fvSequence, message)) << message;
    FileNumbers::GetBytes(n, read.data(), read.size());
  });
  EXPECT_EQ(records, read);
  EXPECT_EQ(100.25, header.FileDate());
  EXPECT_FALSE(FileNumbers::IsOpen(used));  // closed after the read
}

TEST_F(PcFileIoTest, ReadRefusals) {
  // The two files straddle the size limit for an expected size of 272: exactly kReadSlack extra
  // bytes are accepted, one more is refused with 75.
  recordtest::writeFile(path("big"), Bytes(272 + PcFileIo::kReadSlack + 1));
  recordtest::writeFile(path("limit"), Bytes(272 + PcFileIo::kReadSlack));
  fs::create_directories(dir_ / "folder");
  // An error of 0 means that nothing was thrown. The first two rows separate a missing file in an
  // existing folder (53) from a missing folder (76).
  struct Case {
    std::string path;
    int error;
  } const cases[] = {
      {path("missing.kseq"), 53},
      {path("nofolder/a.kseq"), 76},
      {path("folder"), 75},
      {path("big"), 75},
      {path("limit"), 0},
      {"", 52},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.error, runtimeErrorOf([&] { PcFileIo::ReadWhole(c.path, 272); })) << c.path;
}

TEST_F(PcFileIoTest, AShortFileIsInputPastEndWithTheCounts) {
  recordtest::writeFile(path("short"), pattern(300, 1));
  try {
    // The expected size of 400 does not appear in the error. The 300-byte file satisfies the
    // 272-byte header, then the 100-byte record would end at 272 + 100 = 372, and that is the
    // count reported.
    PcFileIo::Read(path("short"), 400, [](std::int16_t n) {
      Bytes header(272), record(100);
      FileNumbers::GetBytes(n, header.data(), header.size());
      FileNumbers::GetBytes(n, record.data(), record.size());
    });
    FAIL() << "a short file was read";
  } catch (const RuntimeError& e) {
    EXPECT_EQ("OpenSequence: Runtime error nr 62\r\nInput past end of file (300 of 372 bytes)",
              PcFileIo::RuntimeErrorMessage("OpenSequence", e));
  }
}

// A reader that checks a record sequence before it reads reports the same counts.
TEST_F(PcFileIoTest, ARecordSequenceCheckedFirstGivesTheCounts) {
  CKeldaDFileHeader header;
  header.Initialize(ftInstConfig, fvInstConfig, 1.0, "");
  PcFileIo::Save(path("1001.cfg"), [&](std::int16_t n) {
    header.DataPut(n);
    // Header and records make a file of 272 + 100 = 372 bytes, far too short for a configuration.
    const Bytes records(100);
    FileNumbers::PutBytes(n, records.data(), records.size());
  });
  CConfig config;
  try {
    PcFileIo::Read(path("1001.cfg"), 4512, [&](std::int16_t n) {
      std::string message;
      ASSERT_TRUE(CKeldaDFileHeader().ReadDataAndValidate(n, ftInstConfig, fvInstConfig, message));
      config.DataGet(n, true);
    });
    FAIL() << "a short configuration was read";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(62, e.number());
    // The needed size is the position after the header plus what the configuration's records take,
    // 272 + 4172 = 4444, and not the 4512 given to Read.
    EXPECT_EQ("372 of 4444 bytes", e.context());
  }
}

TEST_F(PcFileIoTest, SaveReplacesAndShortensTheOldFile) {
  // The old file is longer than the new image on purpose: writing over it in place without
  // truncating would leave 3728 old bytes at the end.
  recordtest::writeFile(path("a.kmbs"), pattern(5000, 9));
  const Bytes image = pattern(1272, 4);
  PcFileIo::SaveImage(path("a.kmbs"), image);
  EXPECT_EQ(image, readBack(path("a.kmbs")));  // exactly the layout's size: no old tail
  EXPECT_TRUE(others("a.kmbs").empty());
  struct stat st {};
  ASSERT_EQ(0, ::stat(path("a.kmbs").c_str(), &st));
  // The mask drops the file type bits that st_mode also carries, leaving the permissions.
  EXPECT_EQ(0644u, st.st_mode & 0777);
  PcFileIo::SaveImage(path("secret.kftp"), image, PcFileIo::kSecretMode);
  ASSERT_EQ(0, ::stat(path("secret.kftp").c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 0777);
}

// Every failure of a save: the old file byte-identical, no temporary file left, the error reported.
TEST_F(PcFileIoTest, FailedSavesLeaveTheOldFileIntact) {
  // The error number depends on errno as well as on the failing call: a write gives 61 for ENOSPC
  // but 75 for EIO, and a rename gives 70 for EACCES but 75 for EXDEV.
  struct Case {
    const char* name;
    faults::Call call;
    int err;
    std::size_t allow;
    int expected;
  } const cases[] = {
      {"disk full midway", faults::Call::Write, ENOSPC, 700, 61},
      {"disk full at once", faults::Call::Write, ENOSPC, 0, 61},
      {"write refused", faults::Call::Write, EIO, 100, 75},
      {"flush fails", faults::Call::Fsync, EIO, 0, 75},
      {"rename fails", faults::Call::Rename, EACCES, 0, 70},
      {"rename across devices", faults::Call::Rename, EXDEV, 0, 75},
  };
  const Bytes old = pattern(2000, 77);
  for (const Case& c : cases) {
    recordtest::writeFile(path("a.kapp"), old);
    faults::arm(c.call, c.err, c.allow);
    // The seeds 5 and 77 make old and new content differ at every position, so even one byte of
    // the new image in the old file would be detected.
    const int error = runtimeErrorOf([&] { PcFileIo::SaveImage(path("a.kapp"), pattern(1500, 5)); });
    // The count is taken before disarming, and the fault is disarmed before the checks and before
    // the next round writes its old file.
    const int failures = faults::failures();
    faults::disarm();
    EXPECT_EQ(c.expected, error) << c.name;
    // Proves that the error came from the injected fault, since a number such as 75 has other
    // causes too.
    EXPECT_GE(failures, 1) << c.name << ": the fault was not reached";
    EXPECT_EQ(old, readBack(path("a.kapp"))) << c.name;
    EXPECT_TRUE(others("a.kapp").empty()) << c.name << ": temporary file left";
  }
}

TEST_F(PcFileIoTest, SaveRefusals) {
  fs::create_directories(dir_ / "folder");
  EXPECT_EQ(76, runtimeErrorOf([&] { PcFileIo::SaveImage(path("nofolder/a.kseq"), Bytes(10)); }));
  EXPECT_EQ(75, runtimeErrorOf([&] { PcFileIo::SaveImage(path("folder"), Bytes(10)); }));
  EXPECT_TRUE(fs::is_directory(dir_ / "folder"));
  // A writer that fails writes nothing, not even a new file.
  EXPECT_EQ(9, runtimeErrorOf([&] {
    // The writer's own error passes through Save with its number unchanged.
    PcFileIo::Save(path("never.kseq"), [](std::int16_t) { throw RuntimeError(RuntimeError::SubscriptOutOfRange); });
  }));
  EXPECT_FALSE(fs::exists(path("never.kseq")));
}

TEST_F(PcFileIoTest, FileExistsTakesRegularFilesOnly) {
  recordtest::writeFile(path(".hidden"), Bytes(1));
  fs::create_directories(dir_ / "folder");
  EXPECT_TRUE(PcFileIo::FileExists(path(".hidden")));
  EXPECT_FALSE(PcFileIo::FileExists(path("folder")));
  EXPECT_FALSE(PcFileIo::FileExists(path("missing")));
  EXPECT_FALSE(PcFileIo::FileExists(""));
}

TEST(PcFileIoMessages, RuntimeErrorMessageForm) {
  // Without a context the message ends after the error text; with one, as in the next check, it is
  // appended in parentheses.
  EXPECT_EQ("SaveSequence: Runtime error nr 61\r\nDisk full", PcFileIo::RuntimeErrorMessage("SaveSequence", RuntimeError(61)));
  EXPECT_EQ("OpenSiteInfo: Runtime error nr 53\r\nFile not found (/x/a.ksi)",
            PcFileIo::RuntimeErrorMessage("OpenSiteInfo", RuntimeError(53, "/x/a.ksi")));
}

// ---- CFileBinary

TEST(FileBinary, PathFile) {
  // The rows cover the separator: one is added only where the path lacks it, a backslash after a
  // drive path and a slash otherwise, and an empty path adds none.
  struct Case {
    const char* path;
    const char* file;
    const char* expected;
  } const cases[] = {
      {"/data", "a.bin", "/data/a.bin"}, {"/data/", "a.bin", "/data/a.bin"}, {"", "a.bin", "a.bin"},
      {"C:\\Data", "a.bin", "C:\\Data\\a.bin"}, {"C:\\Data\\", "a.bin", "C:\\Data\\a.bin"},
      {"rel/dir", "x", "rel/dir/x"},
  };
  for (const Case& c : cases) {
    CFileBinary f;
    f.Path(c.path);
    f.File(c.file);
    EXPECT_EQ(c.expected, f.PathFile()) << c.path;
  }
}

TEST_F(PcFileIoTest, FileBinaryReadsAndWritesAtThePosition) {
  recordtest::writeFile(path("b.bin"), pattern(10, 0));
  CFileBinary f;
  f.Path(dir_.string());
  f.File("b.bin");
  // Missing file: 53, nothing opened, writes do nothing.
  CFileBinary missing;
  missing.Path(dir_.string());
  missing.File("none.bin");
  EXPECT_EQ(53, runtimeErrorOf([&] { missing.OpenFile(); }));
  EXPECT_EQ(0, missing.FileHandle());
  // A result of 0 does not prove that anything was written: here no file is open.
  EXPECT_EQ(0, missing.DataWrite(Bytes{1, 2, 3}));
  EXPECT_FALSE(fs::exists(path("none.bin")));

  ASSERT_EQ(0, f.OpenFile());
  ASSERT_NE(0, f.FileHandle());
  // Reads and writes share one position. This write covers bytes 0 and 1, so the next read starts
  // at byte 2 and gets 14, 21, 28.
  EXPECT_EQ(0, f.DataWrite(Bytes{0xAA, 0xBB}));
  Bytes three(3);
  EXPECT_EQ(0, f.DataRead(three));
  EXPECT_EQ(Bytes({14, 21, 28}), three);
  // Five bytes remain from position 5, so asking for six fails. The 0x55 filling shows that a
  // failed read leaves the buffer untouched instead of delivering part of the data.
  Bytes tooMany(6, 0x55);
  EXPECT_EQ(62, runtimeErrorOf([&] { f.DataRead(tooMany); }));
  EXPECT_EQ(Bytes(6, 0x55), tooMany);
  // Kept because CloseFile resets FileHandle to 0, and the number is needed to check that it was
  // really released.
  const std::int16_t handle = static_cast<std::int16_t>(f.FileHandle());
  EXPECT_EQ(0, f.CloseFile());
  EXPECT_EQ(0, f.FileHandle());
  EXPECT_FALSE(FileNumbers::IsOpen(handle));
  // Closing again without an open file is harmless and also returns 0.
  EXPECT_EQ(0, f.CloseFile());
  Bytes expected = pattern(10, 0);
  expected[0] = 0xAA;
  expected[1] = 0xBB;
  EXPECT_EQ(expected, readBack(path("b.bin")));
}

}  // namespace
