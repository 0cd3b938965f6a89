/*
 * Runs osxfile::replaceFile on real files in a temporary folder and checks the result code, errno,
 * the target and the folder listing, after a success and after failures in creating, filling and
 * committing. The writer handed to replaceFile gets an open descriptor and tells by its return
 * value whether the content is complete. Each test has its own TempRoot, so a listing shows just
 * what that test made or left behind.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <vector>

#include "ReplaceFile.h"
#include "TempRoot.h"

namespace {

using osxfile::ReplaceResult;
using testsupport::readFile;

// A folder that cannot be opened gives an empty list, which fails the comparisons below. readdir
// promises no order: callers expecting more than one name would have to sort.
std::vector<std::string> entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(dir.c_str())) {
    while (dirent* e = ::readdir(d)) {
      const std::string name = e->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(d);
  }
  return names;
}

bool writes(int fd, const std::string& text) { return osxfile::writeAll(fd, text.data(), text.size()); }

TEST(ReplaceFile, NewContentAndModeReplaceTheOldFile) {
  testsupport::TempRoot root;
  const std::string target = root.path("/data.txt");
  // Longer than the new text, so an overwrite in place without truncation would leave a visible
  // tail.
  root.writeFile("/data.txt", "old content that is longer");
  ASSERT_EQ(osxfile::replaceFile(target.c_str(), 0640, [](int fd) { return writes(fd, "new"); }), ReplaceResult::Ok);
  EXPECT_EQ(readFile(target), "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(root.dir()), std::vector<std::string>{"data.txt"});  // no temporary left
}

TEST(ReplaceFile, FailedWriterLeavesTheTargetAndNoTemporary) {
  testsupport::TempRoot root;
  const std::string target = root.path("/data.txt");
  root.writeFile("/data.txt", "old");
  const auto result = osxfile::replaceFile(target.c_str(), 0644, [](int fd) {
    writes(fd, "half");
    // Set after the write, which could change errno itself.
    errno = ENOSPC;
    return false;
  });
  EXPECT_EQ(result, ReplaceResult::FillFailed);
  EXPECT_EQ(errno, ENOSPC);  // the clean-up keeps the writer's cause
  EXPECT_EQ(readFile(target), "old");
  EXPECT_EQ(entries(root.dir()), std::vector<std::string>{"data.txt"});
}

TEST(ReplaceFile, ReportsWhichStepFailed) {
  testsupport::TempRoot root;
  const auto ok = [](int fd) { return writes(fd, "x"); };
  // No folder to put the temporary in.
  EXPECT_EQ(osxfile::replaceFile((root.dir() + "/missing/data.txt").c_str(), 0644, ok), ReplaceResult::CreateFailed);
  EXPECT_EQ(errno, ENOENT);
  // A folder in the target's place cannot be renamed over.
  const std::string folder = root.dir() + "/folder";
  ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
  EXPECT_EQ(osxfile::replaceFile(folder.c_str(), 0644, ok), ReplaceResult::CommitFailed);
  EXPECT_EQ(errno, EISDIR);
  // The temporary was already filled when the rename failed, so it has to be removed here too.
  EXPECT_EQ(entries(root.dir()), std::vector<std::string>{"folder"});
}

}  // namespace
