// The registry as settings files: scopes, modes, round trips of any text, bad lines kept, whole-file
// replacement under a lock between processes.
#include "SettingsStore.h"

#include "Forked.h"
#include "PcTestEnv.h"
#include "PortLog.h"
#include "TempRoot.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using pcport::SettingsStore;
using Scope = SettingsStore::Scope;

// The key holds backslashes, a comma and a space, and the tests also use it verbatim as a section
// name between brackets in the file. Each doubled backslash in the literal is a single one in the
// key.
const std::string kKey = "SOFTWARE\\Halvex, Inc.\\Lumbrel";

// The list is a function-local static, so the capture-free sink lambda can reach it. It outlives
// each test, and a forked child fills only its own copy.
std::vector<std::string>& logged() {
  static std::vector<std::string> lines;
  return lines;
}

// Each test gets its own PcTestEnv, and the log lines sent to the sink are collected, so a test
// can assert that nothing was reported as well as what was.
class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    logged().clear();
    pcport::portlog::setSink([](const std::string& line) { logged().push_back(line); });
  }
  void TearDown() override { pcport::portlog::setSink(nullptr); }
  // Returns the permission bits alone, so a regular file with st_mode 0100600 gives 0600. If stat
  // fails the result is 01000, a bit outside the 0777 mask, so a missing file can never pass for
  // an expected mode.
  unsigned modeOf(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 0777u : 01000u;
  }
  testsupport::PcTestEnv env;
};

TEST_F(SettingsStoreTest, ScopesLiveWhereTheyShouldAndMissingReadsAsMissing) {
  EXPECT_EQ(env.root() + "/etc/lumbrel/settings.ini", SettingsStore::pathFor(Scope::Machine));
  EXPECT_EQ(env.config() + "/lumbrel/settings.ini", SettingsStore::pathFor(Scope::User));
  for (Scope scope : {Scope::Machine, Scope::User}) {
    SettingsStore store(scope);
    EXPECT_FALSE(store.read(kKey, "Path").has_value()) << "missing file";
    // Writing the machine file needs root, so under another account only the missing-file check
    // above runs for that scope.
    if (scope == Scope::Machine && ::geteuid() != 0) continue;
    std::string error;
    ASSERT_TRUE(store.write(kKey, "Owner", "Halvex", &error)) << error;
    EXPECT_FALSE(store.read(kKey, "Path").has_value()) << "missing value";
    EXPECT_FALSE(store.read("SOFTWARE\\Other", "Owner").has_value()) << "missing key";
    EXPECT_EQ("Halvex", store.read(kKey, "Owner").value_or("?"));
    EXPECT_EQ("Halvex", store.read("software\\halvex, inc.\\LUMBREL", "owner").value_or("?"))
        << "key paths and names match without regard to case";
  }
  // Missing files, values and keys are ordinary answers, so none of the reads above may have
  // logged a line.
  EXPECT_TRUE(logged().empty());
}

// Only a missing file reads as "no values"; one that exists and cannot be read says why.
TEST_F(SettingsStoreTest, AFileThatCannotBeReadSaysWhyAndAMissingOneDoesNot) {
  SettingsStore store(Scope::User);
  EXPECT_FALSE(store.unreadable().has_value()) << "missing";
  ASSERT_TRUE(store.write(kKey, "last_user", "anna"));
  EXPECT_FALSE(store.unreadable().has_value()) << "readable";

  // Here make puts the unreadable thing at the store's path, and reason is the exact end of the
  // message expected for it.
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {"a folder in its place", [&] { ASSERT_EQ(0, ::mkdir(store.path().c_str(), 0700)); }, "Is a directory"},
      {"over 64 MiB", [&] {
         // The file begins with a valid section and value, so a store that parsed just the head of
         // an oversized file would return "anna" and fail the read check below. The temporary
         // stream closes at the end of this statement, before the file is stretched.
         std::ofstream(store.path()) << "[" << kKey << "]\nlast_user=anna\n";
         // Grows the file to 67108865 bytes, one past the limit. The added part reads as zeros and
         // need not be written out.
         ASSERT_EQ(0, ::truncate(store.path().c_str(), 64 * 1024 * 1024 + 1));
       }, "larger than 64 MiB"},
  };
  for (const Case& c : cases) {
    // Clears what the previous round left, be it file or folder. Without this, mkdir would fail on
    // the existing settings file.
    std::filesystem::remove_all(store.path());
    c.make();
    const std::optional<std::string> why = store.unreadable();
    ASSERT_TRUE(why.has_value()) << c.what;
    EXPECT_EQ("cannot read " + store.path() + ": " + c.reason, *why) << c.what;
    // A read gives no value here just as for a missing file, so only unreadable() tells the two
    // apart.
    EXPECT_FALSE(store.read(kKey, "last_user").has_value()) << c.what;
  }
  std::filesystem::remove_all(store.path());
}

TEST_F(SettingsStoreTest, UserFilesAre0600InA0700Folder) {
  SettingsStore store(Scope::User);
  ASSERT_TRUE(store.write(kKey, "last_user", "anna"));
  EXPECT_EQ(0700u, modeOf(env.config() + "/lumbrel"));
  EXPECT_EQ(0600u, modeOf(store.path()));
  // The lock file lies beside the settings file and is still there after the write, so its mode
  // matters as much.
  EXPECT_EQ(0600u, modeOf(store.path() + ".lock"));
  // The second write replaces an existing file, a different path from creating one, and the
  // replacement must come out with the same narrow mode.
  ASSERT_TRUE(store.write(kKey, "last_user", "bert"));
  EXPECT_EQ(0600u, modeOf(store.path())) << "a rewrite changed the mode";
}

// A clear password moved elsewhere must leave no line behind, a doubled one included.
TEST_F(SettingsStoreTest, RemoveTakesEveryLineOfTheValueAndKeepsTheRest) {
  SettingsStore store(Scope::User);
  ASSERT_TRUE(store.write(kKey, "keep", "1"));
  {
    // The lines are appended past the store's back and fall into kKey's section, because that is
    // the only one in the file. The inner block closes the stream, so the text is on disk before
    // remove reads it.
    std::ofstream out(store.path(), std::ios::app);
    out << "admin_passw=secret1\nADMIN_PASSW=secret2\n";
  }
  std::string error;
  // The two lines differ in the case of the name and in the value. Names match without regard to
  // case, so one call has to take both.
  ASSERT_TRUE(store.remove(kKey, "admin_passw", &error)) << error;
  EXPECT_FALSE(store.read(kKey, "admin_passw").has_value());
  EXPECT_EQ("1", store.read(kKey, "keep").value_or("?"));
  std::ifstream in(store.path());
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Searches the raw text, since read would not show a leftover duplicate or a commented-out line.
  // The word "secret" matches both values.
  EXPECT_EQ(std::string::npos, text.find("secret")) << text;
  EXPECT_EQ(0600u, modeOf(store.path()));
  EXPECT_TRUE(store.remove(kKey, "never_there", &error)) << "nothing to remove is no error";
}

TEST_F(SettingsStoreTest, AnyTextWithoutNulReadsBackUnchanged) {
  // Names and values carry the characters the file format gives a meaning to: equals signs,
  // brackets, comment marks, line ends, percent signs and outer spaces. No two names are equal
  // when case is ignored, or one would overwrite the other. The "high" literal is split in two
  // because the following e would otherwise be read as part of the hex escape.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Path", "C:\\Program Files\\Lumbrel\\"},
      {"empty", ""},
      {"equals", "a=b=c"},
      {"brackets", "[not a section]"},
      {"lines", "one\ntwo\r\nthree\r"},
      {"percent", "100% %41 %zz %"},
      {"spaces", "  lead and trail  "},
      {"controls", std::string("\t\x01\x1f\x7f", 4)},
      {"high", "Gr\xc3\xbc\xc3\x9f" "e \xff"},
      {"comment", "; not a comment"},
      {"long", std::string(20000, 'x')},
      {"name=with=equals", "v1"},
      {"[name]", "v2"},
      {";name", "v3"},
      {"#name", "v4"},
      {" name", "v5"},
      {"na\nme", "v6"},
      {"", "default value"},
  };
  // The second key has a closing bracket and a line end in it, which would end a section header
  // early if written raw. The empty key must work too.
  const std::vector<std::string> keys = {kKey, "k]e[y\n2", ""};
  {
    SettingsStore store(Scope::User);
    for (const auto& key : keys)
      for (const auto& [name, value] : cases) {
        std::string error;
        // Putting the key in front gives the same name a different value under each key, so a
        // value stored in the wrong section is noticed. Under the empty key the value stands
        // alone, which is where leading spaces and a wholly empty value are really tested.
        ASSERT_TRUE(store.write(key, name, key + value, &error)) << error;
      }
  }
  SettingsStore fresh(Scope::User);  // parses the file anew
  for (const auto& key : keys)
    for (const auto& [name, value] : cases)
      EXPECT_EQ(key + value, fresh.read(key, name).value_or("<missing>")) << "key " << key << " name " << name;
  // Calling front() on an empty list would be undefined, but gtest evaluates the streamed message
  // only when the check fails, and then there is a line.
  EXPECT_TRUE(logged().empty()) << logged().front();
  std::string error;
  // The explicit length 3 keeps the NUL and the b. Built from the bare literal, the string would
  // be just "a" and the write would be valid.
  EXPECT_FALSE(fresh.write(kKey, "nul", std::string("a\0b", 3), &error));
  EXPECT_FALSE(error.empty());
}

TEST_F(SettingsStoreTest, BadLinesAreSkippedWithOneLogLineAndKeptOnWrite) {
  const std::string path = SettingsStore::pathFor(Scope::User);
  testsupport::makeDirs(env.config() + "/lumbrel");
  // Ten bytes with a NUL and a control character. The line does have an equals sign, so the lack
  // of one is not what gets it skipped.
  const std::string binary = std::string("bin\0ary=1\x02", 10);
  const std::string noEquals = "just some words";
  // Well formed but 1048581 bytes long, five for the name and equals sign plus 1 MiB. The
  // 20000-character value of the round-trip test is accepted.
  const std::string huge = "huge=" + std::string(1 << 20, 'h');
  const std::string text = "[" + kKey + "]\nPath=/opt/lumbrel/\n" + binary + "\nOwner=Halvex\n" + noEquals +
                           "\n" + huge + "\nUseRFile=1\n";
  {
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  SettingsStore store(Scope::User);
  EXPECT_EQ("/opt/lumbrel/", store.read(kKey, "Path").value_or("?"));
  EXPECT_EQ("Halvex", store.read(kKey, "Owner").value_or("?"));
  EXPECT_EQ("1", store.read(kKey, "UseRFile").value_or("?"));
  EXPECT_FALSE(store.read(kKey, "huge").has_value());
  // This has to be an ASSERT, because the loop below indexes three entries.
  ASSERT_EQ(3u, logged().size());
  const std::vector<std::string> lines = {" line 3:", " line 5:", " line 6:"};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_NE(std::string::npos, logged()[i].find(path + lines[i])) << logged()[i];
  }
  EXPECT_EQ(3u, logged().size()) << "a second read logged the same lines again";
  store.read(kKey, "Path");
  EXPECT_EQ(3u, logged().size()) << "a second read logged the same lines again";

  ASSERT_TRUE(store.write(kKey, "DataCount", "7"));
  const std::string after = testsupport::readFile(path);
  // Line ends on both sides of the search text prove that the whole line survived, not merely a
  // part of it.
  for (const auto& kept : {binary, noEquals, huge})
    EXPECT_NE(std::string::npos, after.find("\n" + kept + "\n")) << "a skipped line was not kept";
  // The file grew by the 12 bytes of the new line and nothing else, so no other line was escaped,
  // dropped or reformatted.
  EXPECT_EQ(text.size() + std::string("DataCount=7\n").size(), after.size());
  EXPECT_EQ("7", SettingsStore(Scope::User).read(kKey, "DataCount").value_or("?"));
}

TEST_F(SettingsStoreTest, AMachineWriteWithoutRootFailsAndChangesNothing) {
  // The test has two forms. Without root the refusal can be provoked directly; with root a child
  // has to give up its rights first.
  if (::geteuid() != 0) {
    std::string error;
    EXPECT_FALSE(SettingsStore(Scope::Machine).write(kKey, "Path", "/x", &error));
    EXPECT_NE(std::string::npos, error.find("root")) << error;
    return;
  }
  // The other account may pass through the test's folders, as it would through /etc.
  ASSERT_EQ(0, ::chmod(env.dir().c_str(), 0755));
  SettingsStore store(Scope::Machine);
  ASSERT_TRUE(store.write(kKey, "Path", "/opt/lumbrel/"));
  EXPECT_EQ(0644u, modeOf(store.path()));
  const std::string before = testsupport::readFile(store.path());
  int pipeFds[2];
  // The child's error text lives in the child's own memory, so it comes back through a pipe. The
  // child's exit codes 2, 3 and 4 tell which step went wrong.
  ASSERT_EQ(0, ::pipe(pipeFds));
  const pid_t child = testsupport::forkChild([&] {
    // The group goes first, because a process that has given up root's user id may no longer
    // change its group ids. The change cannot be undone, which is why it happens in a child.
    if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0) return 2;
    std::string error;
    // Created after the ids are dropped, so nothing in this store was set up with root's rights.
    SettingsStore mine(Scope::Machine);
    if (mine.read(kKey, "Path").value_or("") != "/opt/lumbrel/") return 3;  // everyone reads it
    if (mine.write(kKey, "Path", "/tmp/evil/", &error)) return 4;
    (void)!::write(pipeFds[1], error.data(), error.size());
    return 0;
  });
  ::close(pipeFds[1]);
  char buffer[512] = {};
  // The parent's own write end is closed before this read. Otherwise a child that ended without
  // writing would leave the read waiting forever instead of returning 0.
  const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
  ::close(pipeFds[0]);
  ASSERT_EQ(0, testsupport::waitChild(child, 5s));
  // A failed read returns -1, which would turn into an enormous length, so anything not positive
  // counts as empty text.
  const std::string error(buffer, n > 0 ? n : 0);
  EXPECT_NE(std::string::npos, error.find("root only")) << error;
  EXPECT_NE(std::string::npos, error.find(store.path())) << error;
  EXPECT_EQ(before, testsupport::readFile(store.path()));
}

TEST_F(SettingsStoreTest, AFullDiskRefusesTheWriteAndKeepsTheOldFile) {
  SettingsStore store(Scope::User);
  ASSERT_TRUE(store.write(kKey, "Owner", "Halvex"));
  const std::string before = testsupport::readFile(store.path());
  int pipeFds[2];
  ASSERT_EQ(0, ::pipe(pipeFds));
  // The limit stays in the child, so the parent can still write. By default SIGXFSZ would end the
  // process; ignored, it lets the write fail with an error the store can report.
  const pid_t child = testsupport::forkChild([&] {
    // A file-size limit makes every write past it fail as a full medium would.
    ::signal(SIGXFSZ, SIG_IGN);
    // Soft and hard limit are both 64 bytes, far below the 4096-byte value. The limit covers
    // regular files only, so the error text still fits through the pipe.
    const rlimit limit{64, 64};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    std::string error;
    if (SettingsStore(Scope::User).write(kKey, "Big", std::string(4096, 'b'), &error)) return 3;
    (void)!::write(pipeFds[1], error.data(), error.size());
    return 0;
  });
  ::close(pipeFds[1]);
  char buffer[512] = {};
  const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer - 1);
  ::close(pipeFds[0]);
  ASSERT_EQ(0, testsupport::waitChild(child, 5s));
  EXPECT_NE(std::string::npos, std::string(buffer, n > 0 ? n : 0).find("cannot write " + store.path()));
  EXPECT_EQ(before, testsupport::readFile(store.path()));
  EXPECT_FALSE(SettingsStore(Scope::User).read(kKey, "Big").has_value());
}

// A write reads the file, changes one value and replaces the whole. Unless the lock covers all of
// that, the later replacement drops what the other process added in between.
TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceKeepEveryValue) {
  constexpr int kEach = 1000;
  // In memory: the lock is under test here, not the disk's rename cost.
  const std::string memoryFolder = "/dev/shm/pc-settings-" + std::to_string(::getpid());
  ::setenv("XDG_CONFIG_HOME", memoryFolder.c_str(), 1);
  // Both children inherit the folder set above, and the parent's store further down resolves to
  // the same one, so the variable has to be set before the forks.
  std::vector<pid_t> writers;
  for (int w = 0; w < 2; ++w)
    writers.push_back(testsupport::forkChild([w] {
      SettingsStore store(Scope::User);
      store.setFlush(false);  // the lock is under test here, not the medium
      for (int i = 0; i < kEach; ++i)
        if (!store.write(kKey, "w" + std::to_string(w) + "." + std::to_string(i), std::to_string(i * 7 + w)))
          return 2;
      return 0;
    }));
  for (pid_t writer : writers) ASSERT_EQ(0, testsupport::waitChild(writer, 30s));
  SettingsStore store(Scope::User);
  // An absent value compares unequal to the expected text and adds 0, so lost and wrong values
  // both lower the count. For writer 1 and i = 10 the name is "w1.10" and the value "71".
  int found = 0;
  for (int w = 0; w < 2; ++w)
    for (int i = 0; i < kEach; ++i)
      found += store.read(kKey, "w" + std::to_string(w) + "." + std::to_string(i)) == std::to_string(i * 7 + w);
  EXPECT_EQ(2 * kEach, found);
  std::error_code ignored;
  std::filesystem::remove_all(memoryFolder, ignored);
}

TEST_F(SettingsStoreTest, AWriterKilledMidWriteLeavesTheOldOrTheNewFile) {
  const std::string big(50000, 'v');
  // The different delays let the kill hit different stages of a write. All rounds share one file,
  // so each later writer also starts from whatever the last kill left behind, lock file included.
  for (const auto delay : {1ms, 3ms, 7ms, 15ms}) {
    const pid_t writer = testsupport::forkChild([&] {
      SettingsStore store(Scope::User);
      // The loop has no end of its own, so the kill always finds the writer at work. The
      // generation number makes each round's values differ.
      for (int generation = 0;; ++generation)
        for (int i = 0; i < 20; ++i)
          store.write(kKey, "v" + std::to_string(i), std::to_string(generation) + big);
      return 0;
    });
    std::this_thread::sleep_for(delay);
    ::kill(writer, SIGKILL);
    ASSERT_EQ(-SIGKILL, testsupport::waitChild(writer, 5s));
    SettingsStore store(Scope::User);
    // Only lines logged by the parent's reads count; the child logged into its own copy.
    logged().clear();
    for (int i = 0; i < 20; ++i) {
      const auto value = store.read(kKey, "v" + std::to_string(i));
      // The kill may come before a value was first written, so a missing one is fine. One that is
      // present must end in the complete filler; a shorter one would make substr throw, which also
      // fails the test.
      if (value) {
        EXPECT_EQ(big, value->substr(value->size() - big.size()));
      }
    }
    EXPECT_TRUE(logged().empty()) << "broken file after a kill at " << delay.count() << " ms: " << logged().front();
  }
}

}  // namespace
