// InstControl.dat: written whole and read back by an independent Python reader, and refused files
// of every kind left as they are with four empty slots.
#include "InstControlFile.h"

#include "ChildProcess.h"
#include "FileHeader.h"
#include "InstrumentLinkEnums.h"
#include "OleDate.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

using launcher::ControlSlots;
namespace InstControlFile = launcher::InstControlFile;

std::vector<std::uint8_t> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// A header of that type and version, then the slots' bytes given.
std::vector<std::uint8_t> fileWith(std::int32_t type, std::int32_t version, std::vector<std::uint8_t> tail) {
  CKeldaDFileHeader header;
  header.Initialize(type, version, 46000.5, "");
  std::vector<std::uint8_t> bytes;
  header.GetDataAsBytes(bytes);
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  return bytes;
}

std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(InstControlFile, WrittenWholeAndReadBackByAnIndependentReader) {
  testsupport::TempRoot root;
  const std::string path = InstControlFile::PathIn(root.dir());
  EXPECT_EQ(root.dir() + "/InstControl.dat", path);
  EXPECT_EQ(path, InstControlFile::PathIn(root.dir() + "/"));
  // A longer file of an older layout is replaced, not overwritten in place: no stale tail remains.
  writeBytes(path, std::vector<std::uint8_t>(1000, 0xAB));
  std::string message;
  const ControlSlots slots = {1001, -1, 2147483647, -2147483647 - 1};
  ASSERT_TRUE(InstControlFile::Write(path, slots, message)) << message;
  const std::vector<std::uint8_t> bytes = bytesOf(path);
  ASSERT_EQ(288u, bytes.size());
  EXPECT_EQ((std::vector<std::uint8_t>{0x02, 0x00, 0xFF, 0x7F, 0x01, 0x00, 0x00, 0x00}),
            std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8));

  testsupport::ChildProcess reader({"/usr/bin/python3", testsupport::sourcePath("pc/launcher/tests/instcontrol_reader.py"), path});
  ASSERT_TRUE(reader.wait(std::chrono::seconds(20)));
  ASSERT_EQ(0, reader.exitCode()) << reader.err();
  std::istringstream line(reader.out());
  std::string type, info;
  int version = 0;
  double date = 0;
  std::vector<std::int64_t> read(4);
  line >> type >> version >> date >> info >> read[0] >> read[1] >> read[2] >> read[3];
  EXPECT_EQ("7FFF0002", type);
  EXPECT_EQ(1, version);
  EXPECT_NEAR(OleDate::Now(), date, 1.0 / 24);  // the time of writing, as an OLE date
  EXPECT_EQ("blank-info", info);
  EXPECT_EQ((std::vector<std::int64_t>{1001, -1, 2147483647, -2147483648LL}), read);

  message.clear();
  EXPECT_EQ(slots, InstControlFile::Read(path, message));
  EXPECT_EQ("", message);
}

TEST(InstControlFile, RefusedFilesGiveEmptySlotsAMessageAndStayUnchanged) {
  const std::vector<std::uint8_t> slotBytes = {0xE9, 0x03, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xEA, 0x03, 0, 0, 0xEB, 0x03, 0, 0};
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* messagePart;  // "" for none
  } const cases[] = {
      {"another type", fileWith(ftMethod, 1, slotBytes), "This is not a Instrument Control file."},
      {"type 0x7FFF0003", fileWith(0x7FFF0003, 1, {}), "This is not a Instrument Control file."},
      {"a newer version", fileWith(ftInstControl, 2, slotBytes), "(file version #2)"},
      // Too short for the type block: FileType stays 0, so the type check refuses it.
      {"shorter than its type block", {0x02, 0x00, 0xFF, 0x7F, 0x01}, "This is not a Instrument Control file."},
      {"exactly its type block", {0x02, 0x00, 0xFF, 0x7F, 0x01, 0, 0, 0}, "This is not a Instrument Control file."},
      {"empty", {}, "This is not a Instrument Control file."},
      {"ends inside the info block", cut(fileWith(ftInstControl, 1, {}), 100), "Runtime error nr 62"},
      {"ends inside the slots", fileWith(ftInstControl, 1, {0xE9, 0x03, 0, 0, 0xFF}), "ends early (277 of 288 bytes)"},
  };
  for (const Case& c : cases) {
    testsupport::TempRoot root;
    const std::string path = InstControlFile::PathIn(root.dir());
    writeBytes(path, c.bytes);
    std::string message;
    EXPECT_EQ(InstControlFile::kEmpty, InstControlFile::Read(path, message)) << c.name;
    EXPECT_NE(std::string::npos, message.find(c.messagePart)) << c.name << ": " << message;
    EXPECT_EQ(c.bytes, bytesOf(path)) << c.name;
  }
}

TEST(InstControlFile, MissingFileAndFolder) {
  testsupport::TempRoot root;
  std::string message;
  EXPECT_EQ(InstControlFile::kEmpty, InstControlFile::Read(root.dir() + "/InstControl.dat", message));
  EXPECT_EQ("", message);
  // A folder where the file belongs is no file: nothing to read.
  std::filesystem::create_directories(root.dir() + "/sub/InstControl.dat");
  EXPECT_EQ(InstControlFile::kEmpty, InstControlFile::Read(root.dir() + "/sub/InstControl.dat", message));
  // Writing into a missing folder fails with its number and leaves nothing behind.
  EXPECT_FALSE(InstControlFile::Write(root.dir() + "/missing/InstControl.dat", {1, 2, 3, 4}, message));
  EXPECT_NE(std::string::npos, message.find("WriteInstControl: Runtime error nr 76")) << message;
  EXPECT_FALSE(std::filesystem::exists(root.dir() + "/missing"));
}

}  // namespace
