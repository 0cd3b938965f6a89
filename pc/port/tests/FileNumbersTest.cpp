// File numbers: files and byte buffers behind one interface, failures as run-time error numbers.
#include "FileNumbers.h"
#include "RuntimeError.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs the numbered-file calls against byte buffers and real files and compares what they give,
// with failures reduced to error numbers. errorOf runs an action and returns the number of the
// RuntimeError it threw, or 0 when none was thrown, so an expectation can name the number alone.
// Open numbers belong to the whole process rather than to a test, so the fixture gives each test a
// fresh folder and closes every number before removing it.
int errorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const RuntimeError& e) {
    EXPECT_FALSE(e.description().empty());
    return e.number();
  }
  return 0;
}

class FileNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X's, so the template has to be a writable array and
    // not a pointer to a literal.
    char dir[] = "/tmp/filenumbers-XXXXXX";
    ASSERT_NE(nullptr, ::mkdtemp(dir));
    folder = dir;
  }
  void TearDown() override {
    // A number left open would carry over into the next test, where opening it again fails with 52
    // and FreeFile counts differently.
    FileNumbers::CloseAll();
    ::chmod((folder + "/ro").c_str(), 0755);
    // Write permission is given back to "ro" first, since an ordinary user's rm cannot delete
    // entries inside a 0555 folder.
    std::system(("rm -rf '" + folder + "'").c_str());
  }
  std::string folder;
};

TEST_F(FileNumbersTest, FreeFileGivesTheLowestFreeNumber) {
  EXPECT_EQ(1, FileNumbers::FreeFile());
  FileNumbers::OpenMemory(1);
  FileNumbers::OpenMemory(2);
  EXPECT_EQ(3, FileNumbers::FreeFile());
  FileNumbers::Close(1);
  EXPECT_EQ(1, FileNumbers::FreeFile());
  // Number 1 was closed and 2 is still open, so IsOpen skips 2 and the loop fills the rest up to
  // 511. With no number left, FreeFile throws 67.
  for (std::int16_t n = 1; n <= 511; ++n)
    if (!FileNumbers::IsOpen(n)) FileNumbers::OpenMemory(n);
  EXPECT_EQ(67, errorOf([] { FileNumbers::FreeFile(); }));
}

TEST_F(FileNumbersTest, BadInputGivesItsRunTimeError) {
  const bool root = ::geteuid() == 0;
  ::mkdir((folder + "/ro").c_str(), 0555);
  std::ofstream(folder + "/short.bin") << "abc";
  struct Case {
    const char* what;
    std::function<void()> action;
    std::vector<int> numbers;
  };
  std::uint8_t buffer[8] = {};
  // The cases run in this order and share state: "never opened" needs 9 unused, and "closed"
  // leaves 9 closed for "close twice". The later cases take numbers of their own because those
  // that open successfully stay open until TearDown.
  const std::vector<Case> cases = {
      {"never opened", [&] { FileNumbers::PutBytes(9, buffer, 1); }, {52}},
      {"closed", [&] { FileNumbers::OpenMemory(9); FileNumbers::Close(9); FileNumbers::GetBytes(9, buffer, 1); }, {52}},
      {"close twice", [&] { FileNumbers::Close(9); }, {52}},
      {"number 0", [&] { FileNumbers::OpenMemory(0); }, {52}},
      {"number 512", [&] { FileNumbers::OpenBinary(512, folder + "/x", FileNumbers::Access::Create); }, {52}},
      {"opened twice", [&] { FileNumbers::OpenMemory(10); FileNumbers::OpenMemory(10); }, {52}},
      {"missing file", [&] { FileNumbers::OpenBinary(11, folder + "/none.bin", FileNumbers::Access::Read); }, {53}},
      {"missing folder", [&] { FileNumbers::OpenBinary(12, folder + "/no/x.bin", FileNumbers::Access::Create); }, {76}},
      {"a folder", [&] { FileNumbers::OpenBinary(13, folder, FileNumbers::Access::Read); }, {75}},
      {"full device", [&] { FileNumbers::OpenBinary(14, "/dev/full", FileNumbers::Access::ReadWrite);
                            // /dev/full can be opened but refuses writes for lack of space. No
                            // Close is in the action, so 61 has to come out of the write itself
                            // and not at a later flush.
                            FileNumbers::PutBytes(14, buffer, 8); }, {61}},
      {"past the end", [&] { FileNumbers::OpenBinary(15, folder + "/short.bin", FileNumbers::Access::Read);
                             // The file holds three bytes, so asking for four must fail.
                             FileNumbers::GetBytes(15, buffer, 4); }, {62}},
      {"write on read access", [&] { FileNumbers::OpenBinary(16, folder + "/short.bin", FileNumbers::Access::Read);
                                     FileNumbers::PutBytes(16, buffer, 1); }, {75}},
      {"negative seek", [&] { FileNumbers::OpenMemory(17); FileNumbers::Seek(17, -1); }, {5}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.numbers[0], errorOf(c.action)) << c.what;
  // An unwritable folder: as root, in a child that has given up root.
  const std::string target = folder + "/ro/x.bin";
  ::chmod(folder.c_str(), 0755);
  // Root cannot be given up and taken back here, so a child does it. The temporary folder was
  // widened to 0755 just before, because mkdtemp makes it 0700 and the child's new account could
  // not pass through it.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first: after setuid the process no longer has the right to change it.
    if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(1);
    // The error number travels back as the exit status, which has room for 0 to 255. Leaving
    // through _exit keeps the child from running the fixture's TearDown, which would delete the
    // parent's folder.
    const int n = errorOf([&] { FileNumbers::OpenBinary(18, target, FileNumbers::Access::Create); });
    ::_exit(n);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_TRUE(WEXITSTATUS(status) == 70 || WEXITSTATUS(status) == 75) << WEXITSTATUS(status);
}

TEST_F(FileNumbersTest, AReadPastTheEndLeavesTargetAndPositionUnchanged) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3, 4, 5};
  std::ofstream(folder + "/five.bin", std::ios::binary).write("\x01\x02\x03\x04\x05", 5);
  FileNumbers::OpenMemory(1, bytes);
  FileNumbers::OpenBinary(2, folder + "/five.bin", FileNumbers::Access::Read);
  for (std::int16_t n : {1, 2}) {
    // From position 2 only three of the five bytes remain. A request for four copies none of them,
    // so the target keeps its nines and the position stays at 2.
    FileNumbers::Seek(n, 2);
    std::uint8_t target[4] = {9, 9, 9, 9};
    EXPECT_EQ(62, errorOf([&] { FileNumbers::GetBytes(n, target, 4); }));
    EXPECT_EQ(9, target[0]);
    EXPECT_EQ(9, target[3]);
    EXPECT_EQ(2, FileNumbers::Position(n));
    EXPECT_EQ(3, FileNumbers::Remaining(n));
    // Seeking beyond the end is allowed. Remaining then stops at 0 and does not go to 5 - 100 =
    // -95.
    FileNumbers::Seek(n, 100);
    EXPECT_EQ(62, errorOf([&] { FileNumbers::GetBytes(n, target, 1); }));
    EXPECT_EQ(0, FileNumbers::Remaining(n));
    EXPECT_TRUE(FileNumbers::Eof(n));
  }
}

TEST_F(FileNumbersTest, MemoryAndFileBackedNumbersDecodeAlike) {
  const std::string path = folder + "/image.bin";
  FileNumbers::OpenBinary(1, path, FileNumbers::Access::Create);
  FileNumbers::OpenMemory(2);
  // Six bytes fill offsets 0 to 5, the gap 6 to 9 becomes zeros and "XY" lands on 10 and 11,
  // giving length 12. Writing "B" at 1 replaces one byte, leaves the length alone and moves the
  // position to 2.
  for (std::int16_t n : {1, 2}) {
    FileNumbers::PutBytes(n, "abcdef", 6);
    FileNumbers::Seek(n, 10);  // a write past the end fills the gap with zeros
    FileNumbers::PutBytes(n, "XY", 2);
    FileNumbers::Seek(n, 1);
    FileNumbers::PutBytes(n, "B", 1);
    EXPECT_EQ(12, FileNumbers::Length(n));
    EXPECT_EQ(2, FileNumbers::Position(n));
  }
  FileNumbers::Close(1);
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> onDisk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(onDisk, FileNumbers::MemoryImage(2));
  EXPECT_EQ(std::vector<std::uint8_t>({'a', 'B', 'c', 'd', 'e', 'f', 0, 0, 0, 0, 'X', 'Y'}), onDisk);

  FileNumbers::OpenBinary(1, path, FileNumbers::Access::Read);
  FileNumbers::OpenMemory(3, onDisk);
  for (std::int16_t n : {1, 3}) {
    char got[12];
    FileNumbers::GetBytes(n, got, 12);
    EXPECT_EQ(0, std::memcmp(got, onDisk.data(), 12));
    // Eof is already true once the last byte has been read; no failing read is needed first.
    EXPECT_TRUE(FileNumbers::Eof(n));
  }
  // Number 1 is open but backed by a file, and only memory-backed numbers have an image.
  EXPECT_EQ(52, errorOf([] { FileNumbers::MemoryImage(1); }));
}

TEST_F(FileNumbersTest, ReadWriteAccessKeepsAnExistingFile) {
  const std::string path = folder + "/keep.bin";
  std::ofstream(path, std::ios::binary) << "hello";
  FileNumbers::OpenBinary(1, path, FileNumbers::Access::ReadWrite);
  EXPECT_EQ(5, FileNumbers::Length(1));
  FileNumbers::Close(1);
  // Create empties an existing file, where ReadWrite above kept its five bytes.
  FileNumbers::OpenBinary(1, path, FileNumbers::Access::Create);
  EXPECT_EQ(0, FileNumbers::Length(1));
}

}  // namespace
