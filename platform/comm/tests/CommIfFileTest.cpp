// File device, file-system functions and directory listing against real files in a temporary folder.
#include "commIf.h"

#include "CommTestSupport.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <sys/stat.h>
#include <atomic>
#include <thread>
#include <unistd.h>

using testsupport::fileExists;
using testsupport::readFile;

namespace {

// Gives each test a temporary folder, a known umask and a list of the descriptors it opened. Tests
// name files relative to the folder; write() prepares content behind the back of the code under
// test, while open() and close() go through commIf and keep open_ in step, so that a test stopped
// by a failed ASSERT still leaves no descriptor behind for the tests that expect a count of 0.
class CommIfFile : public ::testing::Test {
 protected:
  // The mode checks depend on this mask: a file asked for with 0666 comes out as 0666 & ~022 =
  // 0644. The mask belongs to the whole process, so the old one is kept for TearDown.
  void SetUp() override { oldMask_ = ::umask(022); }
  // Closes what the test left open. Results are not checked here, since a test that cares about a
  // close uses close() instead.
  void TearDown() override {
    for (int d : open_) commIfClose(d);
    ::umask(oldMask_);
  }

  std::string path(const std::string& name) const { return root_.dir() + "/" + name; }
  void write(const std::string& name, const std::string& content) const {
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the
    // content is in the file before the next call looks at it. An existing file is replaced.
    std::ofstream(path(name), std::ios::binary) << content;
  }
  // Opens a file descriptor; -1 with *status when it fails.
  int open(const std::string& name, unsigned int flags, unsigned long* status = nullptr) {
    commIfDevParams_t p{};
    p.devType = eFILE;
    // snprintf ends the name with a NUL and cuts a path that is too long for the field instead of
    // writing past it.
    std::snprintf(p.u.fileParams.fname, sizeof p.u.fileParams.fname, "%s", path(name).c_str());
    p.u.fileParams.openFlags = flags;
    int d = -1;
    int rc = commIfOpen(&d, &p, "test_file");
    if (status) *status = static_cast<unsigned long>(rc);
    // Recorded on success alone, so TearDown never closes a number that this fixture was not
    // given.
    if (rc == 0) open_.push_back(d);
    return d;
  }
  void close(int d) {
    EXPECT_EQ(commIfClose(d), 0);
    // The number must leave the list as soon as it is closed. It can be handed out again, and a
    // stale entry would make TearDown close it a second time.
    open_.erase(std::remove(open_.begin(), open_.end(), d), open_.end());
  }

  testsupport::TempRoot root_;
  std::vector<int> open_;
  mode_t oldMask_ = 0;
};

TEST_F(CommIfFile, CreateTruncateMakesAnEmptyFileWithMode0644) {
  int d = open("new.dat", COMMIF_O_WRONLY | COMMIF_O_CREAT | COMMIF_O_TRUNC);  // 0x301
  // 3 is the lowest number the table hands out, so this also tells a real descriptor from the -1
  // of a failed open.
  ASSERT_GE(d, 3);
  struct stat st {};
  ASSERT_EQ(::stat(path("new.dat").c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  // st_mode carries the file type as well; the mask leaves the nine permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(CommIfFile, OpenFlagsAreTranslated) {
  // Ten bytes to begin with. An append that started at position 0 would give "AB23456789" instead
  // of the twelve bytes expected below.
  write("f", "0123456789");
  // Append: writes land at the end whatever the position.
  int d = open("f", COMMIF_O_WRONLY | COMMIF_O_APPEND);
  ASSERT_GE(d, 3);
  unsigned char more[] = "AB";
  unsigned long n = 0;
  EXPECT_EQ(commIfWrite(d, more, 2, &n), 0UL);
  close(d);
  EXPECT_EQ(readFile(path("f")), "0123456789AB");

  // Truncate empties an existing file; exclusive refuses one.
  d = open("f", COMMIF_O_RDWR | COMMIF_O_TRUNC);
  ASSERT_GE(d, 3);
  close(d);
  EXPECT_EQ(readFile(path("f")), "");
  unsigned long status = 0;
  // The file exists from the steps above, so create together with exclusive has to fail, and
  // open() passes on the -1.
  EXPECT_EQ(open("f", COMMIF_O_WRONLY | COMMIF_O_CREAT | COMMIF_O_EXCL, &status), -1);
  EXPECT_EQ(status, COMMIF_ERR_FILE_OPEN);

  // Read-only refuses writes, write-only reads; neither reports a count it did not move.
  d = open("f", COMMIF_O_RDONLY);
  ASSERT_GE(d, 3);
  // 99 is a marker: a refused write must set the count to 0, or a caller would take the old value
  // for bytes written.
  n = 99;
  EXPECT_EQ(commIfWrite(d, more, 2, &n), COMMIF_ERR_FILE_OPERATION);
  EXPECT_EQ(n, 0UL);
  write("g", "content");
  // The read-only descriptor is still open when d is reassigned; open_ holds both numbers, and
  // TearDown closes them.
  d = open("g", COMMIF_O_WRONLY);
  ASSERT_GE(d, 3);
  unsigned char buf[4];
  n = 99;
  // A read the file refuses gives the same status as one that ran out of data, with a count of 0.
  EXPECT_EQ(commIfRead(d, buf, 4, &n), COMMIF_ERR_SHORT_READ);
  EXPECT_EQ(n, 0UL);
}

TEST_F(CommIfFile, MissingFileWithoutCreateIsRefusedAndReleasesTheDescriptor) {
  unsigned long status = 0;
  EXPECT_EQ(open("absent", COMMIF_O_RDONLY, &status), -1);
  EXPECT_EQ(status, COMMIF_ERR_FILE_OPEN);
  // The failed open must have given its table entry back. The check is absolute, so it also needs
  // the tests before it to have closed theirs.
  EXPECT_EQ(getNrOfActiveDescriptors(), 0);
}

TEST_F(CommIfFile, ShortReadsReportWhatCame) {
  write("thirty", std::string(30, 'z'));
  int d = open("thirty", COMMIF_O_RDONLY);
  ASSERT_GE(d, 3);
  unsigned char buf[100];
  unsigned long n = 0;
  EXPECT_EQ(commIfRead(d, buf, 100, &n), COMMIF_ERR_SHORT_READ);
  EXPECT_EQ(n, 30UL);
  // At the end of the file the status is the same as for a partial read. The count is what tells
  // them apart: 30 first, then 0.
  EXPECT_EQ(commIfRead(d, buf, 100, &n), COMMIF_ERR_SHORT_READ);
  EXPECT_EQ(n, 0UL);
}

TEST_F(CommIfFile, WriteReadBackSeekSizeAndFlush) {
  // Opened for both directions, because the same descriptor and its one file position serve the
  // write, the seeks and the reads below.
  int d = open("data", COMMIF_O_RDWR | COMMIF_O_CREAT);
  ASSERT_GE(d, 3);
  unsigned char text[] = "0123456789";
  unsigned long n = 0;
  ASSERT_EQ(commIfWrite(d, text, 10, &n), 0UL);
  EXPECT_EQ(n, 10UL);
  EXPECT_EQ(commIfIoctl(d, COMMIF_FILE_FLUSH, nullptr), 0UL);
  unsigned long size = 0;
  EXPECT_EQ(commIfIoctl(d, COMMIF_FILE_SIZE, &size), 0UL);
  EXPECT_EQ(size, 10UL);

  struct Case {
    std::int32_t origin;
    std::int64_t offset;
    unsigned long status;
    char next;  // the byte read after the seek (0: not read)
  };
  // The rows share one file position, so their order matters. With a size of 10, origin 2 and
  // offset -1 land on 9, while offset -11 would land on -1 and is refused. Origins 3 and -1 are
  // refused as such, with an error of their own.
  const Case cases[] = {
      {0, 2, 0, '2'},                          // from the start
      {1, 3, 0, '6'},                          // after reading '2' the position is 3; +3
      {2, -1, 0, '9'},                         // from the end
      {0, -1, COMMIF_ERR_FILE_OPERATION, 0},   // negative position
      {2, -11, COMMIF_ERR_FILE_OPERATION, 0},
      {3, 0, COMMIF_ERR_SEEK_ORIGIN, 0},
      {-1, 0, COMMIF_ERR_SEEK_ORIGIN, 0},
  };
  for (const Case& c : cases) {
    commIfFileIoctlSeek_t seek{c.origin, c.offset};
    EXPECT_EQ(commIfIoctl(d, COMMIF_FILE_SEEK, &seek), c.status) << c.origin << " " << c.offset;
    // next doubles as a flag: rows with a refused seek hold 0 and read nothing. The digits are
    // characters, so none of them is 0.
    if (c.next) {
      unsigned char b = 0;
      EXPECT_EQ(commIfRead(d, &b, 1, &n), 0UL);
      EXPECT_EQ(static_cast<char>(b), c.next) << c.origin << " " << c.offset;
    }
  }
  // A seek beyond 4 GiB is not cut to 32 bits.
  commIfFileIoctlSeek_t far{0, (std::int64_t{1} << 32) + 5};
  // The target, 4294967301, is far past the end. The seek alone does not change the size; the
  // one-byte write after it does.
  EXPECT_EQ(commIfIoctl(d, COMMIF_FILE_SEEK, &far), 0UL);
  unsigned char b = 'x';
  ASSERT_EQ(commIfWrite(d, &b, 1, &n), 0UL);
  EXPECT_EQ(commIfIoctl(d, COMMIF_FILE_SIZE, &size), 0UL);
  // Position 4294967301 plus one byte gives 4294967302. An offset cut to 32 bits would have
  // overwritten byte 5 and left the size at 10. The shift needs a 64-bit unsigned long.
  EXPECT_EQ(size, (1UL << 32) + 6);

  EXPECT_EQ(commIfIoctl(d, 53, nullptr), COMMIF_ERR_UNKNOWN_CONTROL);
}

TEST_F(CommIfFile, DeleteOfAMissingFileIsNothingToDelete) {
  // Deleting what is not there has a status of its own kind, COMMIF_ERR_FILE_OPEN, so a caller can
  // tell it from a successful delete.
  EXPECT_EQ(commIfFileDelete(path("absent").c_str()), COMMIF_ERR_FILE_OPEN);
  write("present", "x");
  EXPECT_EQ(commIfFileDelete(path("present").c_str()), 0UL);
  EXPECT_FALSE(fileExists(path("present")));
}

TEST_F(CommIfFile, RenameReplacesTheTarget) {
  write("a", "new");
  write("b", "old content");
  EXPECT_EQ(commIfFileRename(path("a").c_str(), path("b").c_str()), 0UL);
  EXPECT_FALSE(fileExists(path("a")));
  EXPECT_EQ(readFile(path("b")), "new");
  // The first rename moved a away, so this one has no source. Its status is
  // COMMIF_ERR_FILE_OPERATION, not the COMMIF_ERR_FILE_OPEN that deleting an absent file gives.
  EXPECT_EQ(commIfFileRename(path("a").c_str(), path("c").c_str()), COMMIF_ERR_FILE_OPERATION);
}

TEST_F(CommIfFile, CopyOverALongerFileLeavesAnExactCopy) {
  write("src", "0123456789");
  // Twenty bytes against ten in the source: a copy that did not shorten the destination would
  // leave "klmnopqrst" at its end.
  write("dst", "abcdefghijklmnopqrst");
  ::chmod(path("dst").c_str(), 0600);
  EXPECT_EQ(commIfFileCopy(path("src").c_str(), path("dst").c_str()), 0UL);
  EXPECT_EQ(readFile(path("dst")), "0123456789");
  struct stat st {};
  ASSERT_EQ(::stat(path("dst").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "an existing destination keeps its mode";

  EXPECT_EQ(commIfFileCopy(path("src").c_str(), path("fresh").c_str()), 0UL);
  EXPECT_EQ(readFile(path("fresh")), "0123456789");
  ASSERT_EQ(::stat(path("fresh").c_str(), &st), 0);
  // The destination did not exist before, so its mode comes from its creation under the umask 022
  // of SetUp.
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(CommIfFile, CopyOfALargeFileIsComplete) {
  std::string big;
  // i * 7 repeats after 256 bytes, and i / 256 shifts the pattern by one from block to block: byte
  // 0 is 0, byte 256 is 1. Neighbouring blocks therefore differ, and two swapped ones would show
  // in the comparison.
  for (int i = 0; i < 300000; ++i) big += static_cast<char>(i * 7 + i / 256);
  write("big", big);
  EXPECT_EQ(commIfFileCopy(path("big").c_str(), path("big2").c_str()), 0UL);
  EXPECT_EQ(readFile(path("big2")), big);
}

// The copies fail at three stages: no source, no folder for the destination, and a source that
// opens but gives no data. The last shows that dst must not be emptied before the source has been
// read.
TEST_F(CommIfFile, FailedCopyReportsAndLeavesTheDestination) {
  write("dst", "keep me");
  EXPECT_EQ(commIfFileCopy(path("absent").c_str(), path("dst").c_str()), COMMIF_ERR_FILE_OPEN);
  EXPECT_EQ(readFile(path("dst")), "keep me");
  write("src", "data");
  EXPECT_EQ(commIfFileCopy(path("src").c_str(), path("no/such/dir/dst").c_str()), COMMIF_ERR_FILE_OPEN);
  // A source that cannot be read (a directory opens but does not read).
  ::mkdir(path("adir").c_str(), 0755);
  EXPECT_EQ(commIfFileCopy(path("adir").c_str(), path("dst").c_str()), COMMIF_ERR_FILE_OPERATION);
  EXPECT_EQ(readFile(path("dst")), "keep me");
  // No temporary files are left behind.
  COMM_DIR dir = nullptr;
  char name[COMMIF_NAME_SIZE];
  std::set<std::string> names;
  // commIfDirOpen already puts the first entry into name, so the body runs before the first
  // commIfDirEntryGet; calling that first would lose an entry.
  for (unsigned long rc = commIfDirOpen(root_.dir().c_str(), name, &dir); rc == 0; rc = commIfDirEntryGet(dir, name)) {
    names.insert(name);
  }
  commIfDirClose(dir);
  // The exact set is compared, so one leftover file of the copies above would be an extra name and
  // fail the test.
  EXPECT_EQ(names, (std::set<std::string>{".", "..", "dst", "src", "adir"}));
}

TEST_F(CommIfFile, FilenameToUpper) {
  char out[32] = "untouched";
  commIfFilenameToUpper("pdBase.dat_1", out);
  EXPECT_STREQ(out, "PDBASE.DAT_1");
  char same[] = "abc";
  // Source and destination may be the same buffer; the conversion then works in place.
  commIfFilenameToUpper(same, same);
  EXPECT_STREQ(same, "ABC");
  char keep[] = "keep";
  // With a null source the destination keeps its text and is not cleared.
  commIfFilenameToUpper(nullptr, keep);
  EXPECT_STREQ(keep, "keep");
  commIfFilenameToUpper("x", nullptr);  // nothing happens
}

TEST_F(CommIfFile, DirectoryListingGivesEveryEntryOnce) {
  write("one", "1");
  write("two", "2");
  ::mkdir(path("sub").c_str(), 0755);
  // 250 characters come close to the usual limit of 255 for one name, so a name buffer that is too
  // short would show here.
  const std::string longName(250, 'n');
  write(longName, "3");

  COMM_DIR dir = nullptr;
  char name[COMMIF_NAME_SIZE];
  // A multiset keeps duplicates: an entry listed twice makes the comparison fail, where a set
  // would hide it.
  std::multiset<std::string> names;
  unsigned long rc = commIfDirOpen(root_.dir().c_str(), name, &dir);
  // The loop below hands dir to each call, so the test stops here if the open gave no holder.
  ASSERT_NE(dir, nullptr);
  while (rc == 0) {
    names.insert(name);
    rc = commIfDirEntryGet(dir, name);
  }
  EXPECT_EQ(rc, COMMIF_ERR_DIRECTORY);
  EXPECT_EQ(commIfDirEntryGet(dir, name), COMMIF_ERR_DIRECTORY) << "stays at the end";
  commIfDirClose(dir);
  EXPECT_EQ(names, (std::multiset<std::string>{".", "..", "one", "two", "sub", longName}));
}

TEST_F(CommIfFile, MissingDirectoryGivesAHolderToClose) {
  COMM_DIR dir = nullptr;
  char name[COMMIF_NAME_SIZE] = "";
  EXPECT_EQ(commIfDirOpen(path("absent").c_str(), name, &dir), COMMIF_ERR_DIRECTORY);
  // Even a failed open leaves a holder that the caller has to close. An entry asked from it gives
  // COMMIF_ERR_DIRECTORY, the same as at the end of a listing, while a null holder gives
  // COMMIF_ERR_FILE_OPERATION.
  ASSERT_NE(dir, nullptr);
  EXPECT_EQ(commIfDirEntryGet(dir, name), COMMIF_ERR_DIRECTORY);
  commIfDirClose(dir);
  EXPECT_EQ(commIfDirEntryGet(nullptr, name), COMMIF_ERR_FILE_OPERATION);
  commIfDirClose(nullptr);  // logged, nothing else
}

TEST_F(CommIfFile, DefaultDirectory) {
  char before[4096];
  // The working directory belongs to the whole process, so it is saved here and put back at the
  // end; later tests with relative paths would otherwise look in the temporary folder.
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  EXPECT_EQ(commIfDirDefaultSet(path("absent").c_str()), COMMIF_ERR_FILE_OPERATION);
  EXPECT_EQ(commIfDirDefaultSet(nullptr), COMMIF_ERR_FILE_OPERATION);  // "C:\" does not exist here
  EXPECT_EQ(commIfDirDefaultSet(root_.dir().c_str()), 0UL);
  write("rel", "relative");
  int d = -1;
  commIfDevParams_t p{};
  p.devType = eFILE;
  // write() made the file through its full path, but here the bare name is opened. It is found
  // only if the new default directory is in effect.
  std::strcpy(p.u.fileParams.fname, "rel");
  ASSERT_EQ(commIfOpen(&d, &p, "rel"), 0);
  unsigned char buf[8];
  unsigned long n = 0;
  EXPECT_EQ(commIfRead(d, buf, 8, &n), 0UL);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), n), "relative");
  commIfClose(d);
  ASSERT_EQ(::chdir(before), 0);
}

}  // namespace

// Several tasks open and close files at once: no descriptor may be handed to two of them.
TEST(CommIfConcurrency, ParallelOpensNeverShareADescriptor) {
  testsupport::TempRoot root;
  // One slot per descriptor number, holding the number of the thread that owns it at the moment,
  // or 0.
  std::atomic<int> holder[COMMIF_TABLE_SIZE];
  for (auto& h : holder) h = 0;
  std::atomic<int> clashes{0};
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 1; t <= 8; ++t) {
    // t is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference, which holds as all threads are joined before these locals go.
    threads.emplace_back([&, t] {
      // Each thread has its own file, so what they compete for is the descriptor table. At most 8
      // numbers are in use at once, and the table cannot run full.
      const std::string name = root.dir() + "/f" + std::to_string(t);
      for (int i = 0; i < 300; ++i) {
        commIfDevParams_t p{};
        p.devType = eFILE;
        std::snprintf(p.u.fileParams.fname, sizeof p.u.fileParams.fname, "%s", name.c_str());
        p.u.fileParams.openFlags = COMMIF_O_WRONLY | COMMIF_O_CREAT;
        int d = -1;
        if (commIfOpen(&d, &p, "concurrent") != 0 || d < 0) {
          ++failures;
          // Skips the rest of the pass, since d may be -1 here and must not index holder.
          continue;
        }
        // Has to be set afresh in each pass: a failed exchange writes the value it found into
        // expected. A slot that is not 0 means another thread holds the same number now.
        int expected = 0;
        if (!holder[d].compare_exchange_strong(expected, t)) ++clashes;
        // Gives the other threads a chance to run while the number is held, which makes a double
        // hand-out more likely to be seen.
        std::this_thread::yield();
        // The slot is cleared before the close. Right after the close another thread may get the
        // number, and it would count a clash if the old mark were still there.
        holder[d].store(0);
        if (commIfClose(d) != 0) ++failures;
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(clashes.load(), 0);
  EXPECT_EQ(failures.load(), 0);
}
