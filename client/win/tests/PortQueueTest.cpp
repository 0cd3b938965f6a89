// Message queues, semaphores, critical sections, tasks and the name table of the client port layer.
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>
#include <set>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "ClientPort.h"

namespace cp = clientport;
using namespace std::chrono_literals;

namespace {

// Owns one message queue for the length of a test: the constructor creates it and the destructor
// deletes it, also when an ASSERT leaves the test early. The defaults are 100 bytes and 10
// messages. A copy would delete the same handle twice, so pass it by reference.
struct Queue {
  explicit Queue(unsigned long limit = 100, long maxMsgs = 10) { EXPECT_EQ(cp::osxMsgQueueInit(limit, maxMsgs, &h, "queue"), 0UL); }
  ~Queue() { cp::osxMsgQueueDelete(h); }
  unsigned long send(const std::string& s) { return cp::osxMsgSend(h, s.data(), static_cast<unsigned long>(s.size())); }
  // Returns the received bytes and puts the code in status. The string is built from n, so the
  // receive has to set n in each outcome, timeouts included.
  std::string recv(unsigned long max, unsigned long* status, unsigned long timeOut = 50) {
    std::vector<char> buf(max + 1);
    unsigned long n = 999;
    *status = cp::osxMsgRecv(h, buf.data(), max, &n, timeOut);
    return std::string(buf.data(), n);
  }
  osxHANDLE h = nullptr;
};

long elapsedMs(std::chrono::steady_clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since).count());
}

// The byte limit is inclusive: 6 + 5 = 11 is refused, while 6 + 4 = 10 fits. The reads then show
// that the refused message left nothing behind.
TEST(ClientPortQueue, ByteLimitRefusesAndLeavesTheQueue) {
  Queue q(10, 10);
  EXPECT_EQ(q.send("123456"), 0UL);
  EXPECT_EQ(q.send("12345"), 13UL);  // 11 > 10
  EXPECT_EQ(q.send("1234"), 0UL);    // exactly 10
  unsigned long st = 0;
  EXPECT_EQ(q.recv(64, &st), "123456");
  EXPECT_EQ(st, 0UL);
  EXPECT_EQ(q.recv(64, &st), "1234");
  EXPECT_EQ(q.recv(64, &st), "");
  EXPECT_EQ(st, 20015UL);
}

TEST(ClientPortQueue, MessageLimitRefusesBeforeWriting) {
  // 1000 bytes are far from reached, so it is the limit of two messages that refuses the third.
  // One receive frees a slot, and "dddd" then queues up behind "bb".
  Queue q(1000, 2);
  EXPECT_EQ(q.send("a"), 0UL);
  EXPECT_EQ(q.send("bb"), 0UL);
  EXPECT_EQ(q.send("ccc"), 13UL);
  unsigned long st = 0;
  EXPECT_EQ(q.recv(64, &st), "a");
  EXPECT_EQ(q.send("dddd"), 0UL);
  EXPECT_EQ(q.recv(64, &st), "bb");
  EXPECT_EQ(q.recv(64, &st), "dddd");
  EXPECT_EQ(q.recv(64, &st, 10), "");
  EXPECT_EQ(st, 20015UL);
}

TEST(ClientPortQueue, LongMessageIsCutAndTheNextStaysWhole) {
  Queue q;
  ASSERT_EQ(q.send("0123456789"), 0UL);
  ASSERT_EQ(q.send("next"), 0UL);
  unsigned long st = 0;
  // Four of the ten bytes fit. The other six are dropped with code 20017 instead of staying in
  // front of "next", so a reader cannot fetch the rest with a second call.
  EXPECT_EQ(q.recv(4, &st), "0123");
  EXPECT_EQ(st, 20017UL);
  EXPECT_EQ(q.recv(64, &st), "next");
  EXPECT_EQ(st, 0UL);
  // The cut message's bytes were all given back: the full limit is usable again.
  EXPECT_EQ(q.send(std::string(100, 'x')), 0UL);
}

TEST(ClientPortQueue, FlushThenSendGivesExactlyThatMessage) {
  Queue q;
  for (const char* m : {"one", "two", "three"}) ASSERT_EQ(q.send(m), 0UL);
  EXPECT_EQ(cp::osxMsgQueueFlush(q.h), 0UL);
  ASSERT_EQ(q.send("after"), 0UL);
  unsigned long st = 0;
  EXPECT_EQ(q.recv(64, &st), "after");
  EXPECT_EQ(st, 0UL);
  // A timeout of 0 asks once without waiting, which shows that none of the flushed messages is
  // left.
  EXPECT_EQ(q.recv(64, &st, 0), "");
  EXPECT_EQ(st, 20015UL);
  EXPECT_EQ(cp::osxMsgQueueFlush(nullptr), 20019UL);
}

TEST(ClientPortQueue, EmptyQueueTimeOuts) {
  Queue q;
  struct Case {
    unsigned long timeOut;
    long atLeast;
    // The bounds are loose on purpose: 70 of the 80 ms allows for coarse timers, and the upper
    // ones for a busy machine.
    long atMost;
  } cases[] = {{0, 0, 50}, {80, 70, 1000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timeOut);
    const auto t0 = std::chrono::steady_clock::now();
    unsigned long st = 0;
    EXPECT_EQ(q.recv(16, &st, c.timeOut), "");
    EXPECT_EQ(st, 20015UL);
    EXPECT_GE(elapsedMs(t0), c.atLeast);
    EXPECT_LE(elapsedMs(t0), c.atMost);
  }
}

TEST(ClientPortQueue, ExitEventEndsAWaitingReceiveWithNoMessage) {
  Queue q;
  cp::linkExitEventsCreate();
  // Both start values differ from the expected ones, so 0 and the empty string must come from the
  // receive. Status 0 with no bytes is how a caller tells the exit event from a timeout, which
  // gives 20015.
  unsigned long st = 99;
  std::string got = "unset";
  const auto t0 = std::chrono::steady_clock::now();
  // The timeout is far longer than the test, so it is the exit event that has to end this receive;
  // if it did not, the join below would hang.
  std::thread reader([&] { got = q.recv(16, &st, 0xFFFFFFFFUL); });
  // Gives the reader time to enter its wait, so that the event meets a blocked receive.
  std::this_thread::sleep_for(30ms);
  cp::linkExitEventsSet();
  // The reader writes st and got without a lock; they may be read only after this join.
  reader.join();
  EXPECT_EQ(st, 0UL);
  EXPECT_EQ(got, "");
  EXPECT_LT(elapsedMs(t0), 1000);
  // The events act on receives in general, so they are closed here, or later receives would also
  // end at once without a message.
  cp::linkExitEventsClose();
  // Without the events a receive waits for messages again.
  EXPECT_EQ(q.recv(16, &st, 10), "");
  EXPECT_EQ(st, 20015UL);
}

TEST(ClientPortQueue, ManyWritersAndReadersKeepEveryMessageWholeAndInOrder) {
  constexpr int kWriters = 8;
  constexpr int kPerWriter = 150;
  Queue q(64 * 1024, 64);
  std::atomic<int> received{0};
  std::mutex seenLock;
  // Shows each message arriving once. The order is not checked here, since two readers may record
  // their messages in a different order than they took them.
  std::set<std::pair<int, int>> seen;  // (writer, sequence)
  std::atomic<int> bad{0};
  std::atomic<bool> done{false};
  auto reader = [&] {
    std::vector<unsigned char> buf(6000);
    while (!done) {
      unsigned long n = 0;
      // The short timeout brings an idle reader back to the loop condition, so it notices done
      // soon after it is set.
      const unsigned long st = cp::osxMsgRecv(q.h, buf.data(), static_cast<unsigned long>(buf.size()), &n, 20);
      if (st == 20015UL) continue;
      if (st != 0 || n < 8) {
        ++bad;
        continue;
      }
      int writer, seq;
      std::memcpy(&writer, buf.data(), 4);
      std::memcpy(&seq, buf.data() + 4, 4);
      for (unsigned long i = 8; i < n; ++i) {
        // Each byte depends on writer, sequence and position, so a mix of two messages shows. For
        // writer 3, sequence 10 and position 8 the value is 21; larger sums wrap at 256.
        if (buf[i] != static_cast<unsigned char>(writer + seq + i)) {
          ++bad;
          break;
        }
      }
      {
        std::lock_guard<std::mutex> lock(seenLock);
        if (!seen.insert({writer, seq}).second) ++bad;  // taken twice
      }
      // A message with wrong contents is still counted, so the wait below can finish by number
      // while bad records the damage.
      ++received;
    }
  };
  std::vector<std::thread> threads;
  threads.emplace_back(reader);
  threads.emplace_back(reader);
  std::atomic<long> refused{0};
  for (int w = 0; w < kWriters; ++w) {
    threads.emplace_back([&, w] {
      for (int seq = 0; seq < kPerWriter; ++seq) {
        // The remainder runs from 0 to 4992, so sizes range from 8, the header alone, to 5000,
        // which fits the readers' 6000 bytes uncut. Writer 1 with sequence 0 gives 7919 % 4993 =
        // 2926, a size of 2934.
        const unsigned long size = 8 + static_cast<unsigned long>((w * 7919 + seq * 104729) % 4993);
        std::vector<unsigned char> msg(size);
        std::memcpy(msg.data(), &w, 4);
        std::memcpy(msg.data() + 4, &seq, 4);
        for (unsigned long i = 8; i < size; ++i) msg[i] = static_cast<unsigned char>(w + seq + i);
        // Code 13 means full for now, so the writer tries again until the readers have made room.
        // Another error code would end the loop and show up as a missing message.
        while (cp::osxMsgSend(q.h, msg.data(), size) == 13UL) {
          ++refused;
          std::this_thread::yield();
        }
      }
    });
  }
  // Threads 0 and 1 are the readers and have to outlive the writers, so only those from index 2 on
  // are joined here.
  for (std::size_t i = 2; i < threads.size(); ++i) threads[i].join();
  const auto t0 = std::chrono::steady_clock::now();
  while (received < kWriters * kPerWriter && elapsedMs(t0) < 10000) std::this_thread::sleep_for(5ms);
  // Set only after the count is complete or 10 seconds have passed; earlier, the readers could
  // stop with messages still queued.
  done = true;
  threads[0].join();
  threads[1].join();
  EXPECT_EQ(received.load(), kWriters * kPerWriter);
  EXPECT_EQ(bad.load(), 0);
  // With both readers joined, the set can be read without its lock.
  EXPECT_EQ(seen.size(), static_cast<std::size_t>(kWriters * kPerWriter));
}

TEST(ClientPortQueue, SingleReaderSeesEachWritersOrder) {
  Queue q(64 * 1024, 64);
  std::vector<std::thread> writers;
  for (int w = 0; w < 8; ++w) {
    writers.emplace_back([&, w] {
      for (int seq = 0; seq < 200; ++seq) {
        const int m[2] = {w, seq};
        while (cp::osxMsgSend(q.h, m, sizeof m) == 13UL) std::this_thread::yield();
      }
    });
  }
  // The sequence number expected next from each writer. Messages of different writers may
  // interleave freely; within one writer they must arrive in sending order.
  int next[8] = {};
  int got = 0;
  while (got < 1600) {
    int m[2];
    unsigned long n = 0;
    // The long timeout covers slow writers; running into it means that a message was lost.
    const unsigned long st = cp::osxMsgRecv(q.h, m, sizeof m, &n, 2000);
    ASSERT_EQ(st, 0UL);
    ASSERT_EQ(n, sizeof m);
    ASSERT_EQ(m[1], next[m[0]]) << "writer " << m[0];
    ++next[m[0]];
    ++got;
  }
  for (auto& t : writers) t.join();
}

TEST(ClientPortSemaphore, Codes) {
  osxHANDLE s = nullptr;
  EXPECT_EQ(cp::osxCreateSemaphore(0, 1, nullptr, "s"), 20009UL);
  // Starts with one unit and a maximum of two. The first acquire takes the unit, so the second has
  // to time out.
  ASSERT_EQ(cp::osxCreateSemaphore(1, 2, &s, "sem"), 0UL);
  EXPECT_EQ(cp::osxAcquireSemaphore(s, eOSX_WAIT_TIMEOUT, 10), 0UL);
  const auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(cp::osxAcquireSemaphore(s, eOSX_WAIT_TIMEOUT, 40), 20011UL);
  EXPECT_GE(elapsedMs(t0), 35);
  // A value outside the known wait flags is refused with its own code and takes no unit.
  EXPECT_EQ(cp::osxAcquireSemaphore(s, static_cast<osxWaitFlag_t>(7), 40), 20010UL);
  // The count goes from 0 to 2 with these two releases, so the third exceeds the maximum and has
  // to fail.
  EXPECT_EQ(cp::osxReleaseSemaphore(s), 0UL);
  EXPECT_EQ(cp::osxReleaseSemaphore(s), 0UL);
  EXPECT_NE(cp::osxReleaseSemaphore(s), 0UL);  // past the maximum
  // Supplies the third unit. The first two acquires below use the units already there and the last
  // one waits for this release; with eOSX_WAIT_FOREVER the time of 0 is not used as a limit.
  std::thread t([&] {
    std::this_thread::sleep_for(20ms);
    cp::osxReleaseSemaphore(s);
  });
  EXPECT_EQ(cp::osxAcquireSemaphore(s, eOSX_WAIT_FOREVER, 0), 0UL);
  EXPECT_EQ(cp::osxAcquireSemaphore(s, eOSX_WAIT_FOREVER, 0), 0UL);
  EXPECT_EQ(cp::osxAcquireSemaphore(s, eOSX_WAIT_FOREVER, 0), 0UL);
  t.join();
  for (auto rc : {cp::osxAcquireSemaphore(nullptr, eOSX_WAIT_TIMEOUT, 1), cp::osxReleaseSemaphore(nullptr),
                  cp::osxDeleteSemaphore(nullptr)}) {
    EXPECT_EQ(rc, 20009UL);
  }
  // Creating the semaphore enters its name in the name table and deleting it takes the name out
  // again.
  EXPECT_EQ(cp::osxNameTableGetName(s), "sem");
  EXPECT_EQ(cp::osxDeleteSemaphore(s), 0UL);
  EXPECT_EQ(cp::osxNameTableGetName(s), "name not found");
}

TEST(ClientPortCriticalSection, RecursiveForItsOwner) {
  osxCriticalSection_t cs{};
  ASSERT_EQ(cp::osxInitializeCriticalSection(&cs), 0UL);
  cp::osxEnterCriticalSection(&cs);
  // The owner enters a second time without blocking, and then has to leave twice before another
  // thread gets in.
  cp::osxEnterCriticalSection(&cs);
  std::atomic<bool> entered{false};
  std::thread other([&] {
    cp::osxEnterCriticalSection(&cs);
    entered = true;
    cp::osxLeaveCriticalSection(&cs);
  });
  std::this_thread::sleep_for(20ms);
  EXPECT_FALSE(entered);
  cp::osxLeaveCriticalSection(&cs);
  std::this_thread::sleep_for(10ms);
  // One leave is not enough: the owner still holds the section once.
  EXPECT_FALSE(entered);
  cp::osxLeaveCriticalSection(&cs);
  other.join();
  EXPECT_TRUE(entered);
  cp::osxDeleteCriticalSection(&cs);
  cp::osxDeleteCriticalSection(nullptr);
}

TEST(ClientPortTask, PriorityClasses) {
  struct Case {
    unsigned long cls;
    int nice;
  } cases[] = {{1, 19}, {2, 19}, {3, 10}, {5, 10}, {6, 5}, {7, 0}, {8, -5}, {9, -10}, {11, -10}, {12, -20}, {13, -20}};
  for (const Case& c : cases) EXPECT_EQ(cp::taskNiceValue(c.cls), c.nice) << c.cls;
  // Static, so that the task lambdas can use it without a capture.
  static std::atomic<int> runs{0};
  // Both values lie just outside the range 1 to 13. The task must not start, which the final count
  // of 4 confirms.
  for (unsigned long cls : {0UL, 14UL}) {
    osxTaskHandle_t h = nullptr;
    EXPECT_EQ(cp::osxBeginTask([](void*) { ++runs; }, 0, cls, nullptr, &h, "bad"), 20007UL);
    EXPECT_EQ(h, nullptr);
  }
  // Classes 8 and 13 ask for a negative nice value, which on Unix normally needs extra rights; the
  // start has to succeed all the same.
  for (unsigned long cls : {1UL, 7UL, 8UL, 13UL}) {
    osxTaskHandle_t h = nullptr;
    ASSERT_EQ(cp::osxBeginTask([](void*) { ++runs; }, 64 * 1024, cls, nullptr, &h, "task"), 0UL) << cls;
    // Has to return only after the task has run, since the count is read right after the loop.
    EXPECT_EQ(cp::osxEndTaskHandle(h), 0UL);
  }
  EXPECT_EQ(runs.load(), 4);
  EXPECT_EQ(cp::osxEndTaskHandle(nullptr), 0UL);
}

TEST(ClientPortTask, LoweredTaskRunsAtItsNiceValue) {
  // -100 stands for a task that has not run; the task stores 1 for a nice value of zero or above
  // and 0 for a negative one.
  static std::atomic<int> seen{-100};
  osxTaskHandle_t h = nullptr;
  ASSERT_EQ(cp::osxBeginTask([](void*) { seen = ::getpriority(PRIO_PROCESS, 0) >= 0 ? 1 : 0; }, 0, 3, nullptr, &h, "low"), 0UL);
  cp::osxEndTaskHandle(h);
  EXPECT_EQ(seen.load(), 1);
}

TEST(ClientPortOs, ClockAndHardwareAddressAreLeftAlone) {
  // Reports success but leaves the clock as it is: the year asked for is 1999, and the time read
  // next is from 2024 or later.
  EXPECT_EQ(cp::osxSetSystemTime(1, 2, 3, 4, 5, 1999), 0UL);
  unsigned h, mi, s, d, mo, y;
  ASSERT_EQ(cp::osxGetTime(&h, &mi, &s, &d, &mo, &y), 0UL);
  EXPECT_GE(y, 2024u);
  EXPECT_GE(mo, 1u);
  EXPECT_LE(mo, 12u);
  // Nonzero at first, so the zeros below must have been written by the call.
  unsigned char mac[6] = {1, 2, 3, 4, 5, 6};
  cp::osxGetEthernetAddr(mac);
  for (unsigned char b : mac) EXPECT_EQ(b, 0);
}

TEST(ClientPortNameTable, SortedCutAndFull) {
  // Empties the table, so the exact counts below do not depend on what other tests registered.
  cp::osxNameTableInit();
  // Only the addresses of the elements serve as handles; the numbers in them are not used.
  std::vector<int> handles(300);
  EXPECT_TRUE(cp::osxNameTableRegister(&handles[0], "beta"));
  EXPECT_TRUE(cp::osxNameTableRegister(&handles[1], "Alpha"));
  const std::string longName(100, 'n');
  EXPECT_TRUE(cp::osxNameTableRegister(&handles[2], longName.c_str()));
  // Of the 100 characters, 63 are kept.
  EXPECT_EQ(cp::osxNameTableGetName(&handles[2]), std::string(63, 'n'));
  EXPECT_EQ(cp::osxNameTableGetName(&handles[1]), "Alpha");
  EXPECT_EQ(cp::osxNameTableGetName(&handles[299]), "name not found");
  testing::internal::CaptureStdout();
  EXPECT_EQ(cp::osxNameTableList(), 3);
  const std::string listing = testing::internal::GetCapturedStdout();
  // "beta" was registered first, so the listing goes by name and not by order of entry.
  EXPECT_LT(listing.find("name = Alpha"), listing.find("name = beta"));
  EXPECT_NE(listing.find("Total number of objects registered: 3.\n"), std::string::npos);
  // Adds 253 entries to the 3 already there, which fills the table at 256. Equal names are
  // accepted, as the handles differ.
  for (int i = 3; i < 256; ++i) EXPECT_TRUE(cp::osxNameTableRegister(&handles[static_cast<std::size_t>(i)], "x"));
  EXPECT_EQ(cp::osxNameTableCount(), 256);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(cp::osxNameTableRegister(&handles[256], "extra"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error: Cannot register extra, the name table is full!");
  // Removing one entry frees a place, so the handle refused above can be registered now.
  EXPECT_TRUE(cp::osxNameTableUnRegister(&handles[0]));
  EXPECT_EQ(cp::osxNameTableGetName(&handles[0]), "name not found");
  EXPECT_TRUE(cp::osxNameTableRegister(&handles[256], "extra"));
}

TEST(ClientPortNameTable, ConcurrentRegistrationsAllLand) {
  cp::osxNameTableInit();
  std::vector<int> handles(200);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      // Thread t takes every eighth handle from t on, 25 each, so no two threads register the same
      // one. An update lost between threads would show as a count below 200 or a missing name.
      for (int i = t; i < 200; i += 8) {
        const std::string name = "obj" + std::to_string(i);
        cp::osxNameTableRegister(&handles[static_cast<std::size_t>(i)], name.c_str());
      }
    });
  }
  for (auto& th : threads) th.join();
  EXPECT_EQ(cp::osxNameTableCount(), 200);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(cp::osxNameTableGetName(&handles[static_cast<std::size_t>(i)]), "obj" + std::to_string(i));
}

// A manual-reset event stays set once set, seen from another thread too; a null one never is.
TEST(ClientPortEvent, ManualResetAcrossThreads) {
  osxHANDLE e = nullptr;
  ASSERT_EQ(cp::osxEventCreate(&e), 0UL);
  ASSERT_NE(e, nullptr);
  EXPECT_FALSE(cp::osxEventIsSet(e));
  std::thread([e] { cp::osxEventSet(e); }).join();
  // Asked three times because a query must not reset the event.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(cp::osxEventIsSet(e)) << i;
  cp::osxEventSet(e);
  EXPECT_TRUE(cp::osxEventIsSet(e));
  cp::osxEventClose(e);
  EXPECT_FALSE(cp::osxEventIsSet(nullptr));
  cp::osxEventSet(nullptr);
  EXPECT_EQ(cp::osxEventCreate(nullptr), static_cast<unsigned long>(EINVAL));
}

}  // namespace
