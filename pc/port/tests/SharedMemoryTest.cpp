// Named memory between processes: zeros for the first mapper (also after a crash left a segment),
// shared while mapped, gone after the last; per user and 0600; record locks freed with their holder.
#include "SharedMemory.h"

#include "Elapsed.h"
#include "Forked.h"
#include "PcTestEnv.h"
#include "RuntimeNames.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using pcport::SharedMemory;

// Room for 1024 words of 32 bits as addressed by word().
constexpr std::size_t kSize = 4096;

class SharedMemoryTest : public ::testing::Test {
 protected:
  // The process id keeps parallel runs apart and the counter keeps names apart within one run. A
  // test must take the name before it forks, since a child calling this would get a different one.
  std::string uniqueName() {
    static int n = 0;
    return "pctest.shm." + std::to_string(::getpid()) + "." + std::to_string(++n);
  }
  // On Linux a POSIX segment shows up as a file under /dev/shm. The segment name brings its own
  // leading slash.
  bool segmentExists(const std::string& segment) {
    struct stat st {};
    return ::stat(("/dev/shm" + segment).c_str(), &st) == 0;
  }
  testsupport::PcTestEnv env;
};

// The index counts 32-bit words, so word 3 starts at byte 12. Nothing checks the range: with kSize
// bytes, i must stay below 1024.
std::uint32_t* word(const SharedMemory& m, std::size_t i) {
  return reinterpret_cast<std::uint32_t*>(m.data()) + i;
}

TEST_F(SharedMemoryTest, FirstMapperStartsFromZerosOthersShareItLastRemovesIt) {
  const std::string name = uniqueName();
  std::string segment;
  {
    SharedMemory first(name, kSize);
    ASSERT_TRUE(first.isOpen()) << first.error();
    EXPECT_TRUE(first.created());
    // Copied because the object is gone by the time the test checks that its segment went too.
    segment = first.segmentName();
    EXPECT_EQ("/" + name + "-" + std::to_string(::geteuid()) + "." + pcport::runtimeScope(), segment);
    // ASSERT stops at the first byte that is not zero instead of reporting up to 4096 of them.
    for (std::size_t i = 0; i < kSize; ++i) ASSERT_EQ(0, first.data()[i]);
    struct stat st {};
    ASSERT_EQ(0, ::stat(("/dev/shm" + segment).c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);
    ASSERT_EQ(0, ::stat(first.lockPath().c_str(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777u);

    // Another process sees this one's values and its own writes come back.
    *word(first, 3) = 0xA5A5A5A5u;
    const pid_t child = testsupport::forkChild([&] {
      // The parent still maps the segment, so the child must join it and not count as its creator.
      // Its mapping ends when the lambda returns, which must leave the parent's intact.
      SharedMemory second(name, kSize);
      if (!second.isOpen() || second.created()) return 2;
      if (*word(second, 3) != 0xA5A5A5A5u) return 3;
      *word(second, 4) = 77;
      return 0;
    });
    ASSERT_EQ(0, testsupport::waitChild(child, 5s));
    EXPECT_EQ(77u, *word(first, 4));
    EXPECT_TRUE(segmentExists(segment)) << "the child's exit removed a segment still mapped here";
  }
  EXPECT_FALSE(segmentExists(segment));
  // The same name now gives a new segment; the 0xA5A5A5A5 in word 3 must not come back.
  SharedMemory again(name, kSize);
  ASSERT_TRUE(again.isOpen());
  EXPECT_TRUE(again.created());
  EXPECT_EQ(0u, *word(again, 3));
}

TEST_F(SharedMemoryTest, ASegmentLeftByACrashStartsAgainFromZeros) {
  const std::string name = uniqueName();
  // SIGKILL cannot be caught, so the child's destructor never runs and the segment stays behind
  // with 1234 in it.
  const pid_t child = testsupport::forkChild([&] {
    SharedMemory crashing(name, kSize);
    *word(crashing, 0) = 1234;
    ::raise(SIGKILL);
    return 0;
  });
  ASSERT_EQ(-SIGKILL, testsupport::waitChild(child, 5s));
  SharedMemory next(name, kSize);
  ASSERT_TRUE(next.isOpen()) << next.error();
  // The segment existed already, yet nobody alive was using it, so the next mapper counts as its
  // creator and clears it.
  EXPECT_TRUE(next.created());
  EXPECT_EQ(0u, *word(next, 0));
}

TEST_F(SharedMemoryTest, EightProcessesMappingAtOnceZeroItOnce) {
  const std::string name = uniqueName();
  // The gate holds every child at a one-byte read until all are forked. Eight bytes written at
  // once then release one child each, so the mappings really compete.
  int gate[2];
  ASSERT_EQ(0, ::pipe(gate));
  std::vector<pid_t> children;
  for (int i = 0; i < 8; ++i) {
    children.push_back(testsupport::forkChild([&] {
      char go;
      if (::read(gate[0], &go, 1) != 1) return 2;
      SharedMemory memory(name, kSize);
      if (!memory.isOpen()) return 3;
      // The creator count is raised before the arrival count. Once word 0 shows 8, each child's
      // share of word 1 is therefore in, and the final check cannot run too early. A second
      // zeroing would wipe counts, and the children would miss 8 or see a wrong total.
      __atomic_add_fetch(word(memory, 1), memory.created() ? 1u : 0u, __ATOMIC_SEQ_CST);
      __atomic_add_fetch(word(memory, 0), 1u, __ATOMIC_SEQ_CST);
      // Everyone stays mapped until all eight have counted, so one segment serves them all.
      const auto deadline = std::chrono::steady_clock::now() + 3s;
      while (__atomic_load_n(word(memory, 0), __ATOMIC_SEQ_CST) < 8) {
        // Three seconds is well below the parent's ten-second wait, so a stuck child ends with
        // code 4 instead of hanging the test.
        if (std::chrono::steady_clock::now() > deadline) return 4;
        std::this_thread::sleep_for(1ms);
      }
      return __atomic_load_n(word(memory, 1), __ATOMIC_SEQ_CST) == 1 ? 0 : 5;
    }));
  }
  ::close(gate[0]);
  ASSERT_EQ(8, ::write(gate[1], "gggggggg", 8));
  ::close(gate[1]);
  for (pid_t child : children) EXPECT_EQ(0, testsupport::waitChild(child, 10s));
}

TEST_F(SharedMemoryTest, ARecordLockIsFreedWhenItsHolderIsKilled) {
  const std::string name = uniqueName();
  // The third argument asks for four record locks, numbered from 0; the test uses number 2. Each
  // process opening this name passes the same count.
  SharedMemory memory(name, kSize, 4);
  ASSERT_TRUE(memory.isOpen()) << memory.error();
  int ready[2];
  ASSERT_EQ(0, ::pipe(ready));
  const pid_t holder = testsupport::forkChild([&] {
    SharedMemory mine(name, kSize, 4);
    mine.lock(2);
    (void)!::write(ready[1], "L", 1);
    ::pause();
    return 0;
  });
  char mark = 0;
  // Waits for the holder's mark, which is sent after lock(2) returned, so the kill surely hits a
  // process that owns the lock.
  ASSERT_EQ(1, ::read(ready[0], &mark, 1));
  ::kill(holder, SIGKILL);
  EXPECT_EQ(-SIGKILL, testsupport::waitChild(holder, 5s));

  // The lock is tried on a detached thread, because a lock that was never freed would block the
  // test for good, whereas this way the deadline turns it into a failure. The flag is shared so
  // that it outlives whichever side ends first.
  auto taken = std::make_shared<std::atomic<bool>>(false);
  std::thread([&memory, taken] {
    memory.lock(2);
    memory.unlock(2);
    *taken = true;
  }).detach();
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  while (!*taken && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(1ms);
  ASSERT_TRUE(*taken) << "the dead holder's record lock was never released";

  // Taken over, the lock still keeps two holders apart.
  const pid_t second = testsupport::forkChild([&] {
    SharedMemory mine(name, kSize, 4);
    mine.lock(2);
    (void)!::write(ready[1], "L", 1);
    std::this_thread::sleep_for(150ms);
    mine.unlock(2);
    return 0;
  });
  // The mark arrives once the second process holds the lock, and it keeps it for 150 ms from then.
  // Asking for at least 100 ms leaves 50 ms for the parent to wake up and start timing.
  ASSERT_EQ(1, ::read(ready[0], &mark, 1));
  testsupport::Elapsed waited;
  memory.lock(2);
  memory.unlock(2);
  EXPECT_GE(waited.ms(), 100) << "the lock no longer excludes after the take-over";
  EXPECT_EQ(0, testsupport::waitChild(second, 5s));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(SharedMemoryTest, AnotherAccountsSegmentOrAPlantedLinkIsRefused) {
  const std::string name = uniqueName();
  SharedMemory mine(name, kSize);
  ASSERT_TRUE(mine.isOpen());
  // Somebody swaps the segment for one of their own while it is in use.
  ASSERT_EQ(0, ::shm_unlink(mine.segmentName().c_str()));
  // O_EXCL makes sure this is a fresh segment under the old name and not the one just unlinked.
  const int fd = ::shm_open(mine.segmentName().c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
  ASSERT_GE(fd, 0);
  // The size matches what is asked for, so size cannot be the reason for the refusal.
  ASSERT_EQ(0, ::ftruncate(fd, kSize));
  // Only root can give a file away. Under any other account the owner stays the same and the wide
  // mode alone sets the segment apart, yet the same message is expected.
  if (::geteuid() == 0) {
    ASSERT_EQ(0, ::fchown(fd, 65534, 65534));
  }
  // The mode passed to shm_open is cut by the umask, 0666 becoming 0644 under 022, so it is set
  // again explicitly.
  ASSERT_EQ(0, ::fchmod(fd, 0666));
  ::close(fd);
  SharedMemory second(name, kSize);
  EXPECT_FALSE(second.isOpen());
  EXPECT_NE(std::string::npos, second.error().find("another user")) << second.error();

  const std::string other = uniqueName();
  // The path is spelled out by hand because the link must be in place before any object for this
  // name exists to be asked for it.
  const std::string lockPath = env.runtime() + "/" + other + "-" + std::to_string(::geteuid()) + ".lock";
  ASSERT_EQ(0, ::symlink((env.runtime() + "/elsewhere").c_str(), lockPath.c_str()));
  SharedMemory planted(other, kSize);
  EXPECT_FALSE(planted.isOpen());
  struct stat st {};
  // Opening a dangling link with creation allowed would create its target, so a missing target
  // shows that the link was not followed.
  EXPECT_NE(0, ::stat((env.runtime() + "/elsewhere").c_str(), &st)) << "the planted link was followed";
}

// A segment in use with less room than asked for is refused: its first access past the end would
// end the process with a bus error.
TEST_F(SharedMemoryTest, ASegmentInUseOfAnotherSizeIsRefused) {
  struct Case {
    const char* what;
    std::size_t size, locks;
  };
  // The second case asks for the same bytes but more record locks, which alone must be enough to
  // refuse it.
  for (const Case c : {Case{"more bytes", kSize * 2, 0}, Case{"more record locks", kSize, 8}}) {
    SCOPED_TRACE(c.what);
    const std::string name = uniqueName();
    SharedMemory first(name, kSize);
    ASSERT_TRUE(first.isOpen()) << first.error();
    SharedMemory larger(name, c.size, c.locks);
    EXPECT_FALSE(larger.isOpen());
    EXPECT_NE(std::string::npos, larger.error().find("another size")) << larger.error();
  }
  const std::string name = uniqueName();
  // The other direction is allowed: 8192 bytes are mapped and the second user needs 4096 of them.
  SharedMemory first(name, kSize * 2);
  SharedMemory smaller(name, kSize);
  EXPECT_TRUE(smaller.isOpen()) << "a segment with room to spare serves a smaller user: " << smaller.error();
}

TEST_F(SharedMemoryTest, BadNamesAreRefused) {
  // An empty name, one with a path separator and one of 201 characters. Each must also leave an
  // error text.
  for (const std::string& bad : {std::string(), std::string("a/b"), std::string(201, 'x')}) {
    SharedMemory memory(bad, kSize);
    EXPECT_FALSE(memory.isOpen()) << bad;
    EXPECT_FALSE(memory.error().empty());
  }
}

}  // namespace
