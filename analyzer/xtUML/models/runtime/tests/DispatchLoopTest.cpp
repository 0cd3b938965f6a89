// The loop's idle wait: the data lock is free while it waits for a periodic record and held again
// before the record becomes events; the whole start of xtUML_Main.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "PlatformStatus.h"
#include "RuntimeFixture.h"

namespace {
using Strings = std::vector<std::string>;

// Another thread's attempt at the data lock; gives it back when it got it.
GC_STATUS tryDataLockFromOtherThread(std::uint32_t timeoutMs) {
  return std::async(std::launch::async, [timeoutMs] {
           GC_STATUS status = TakeDataLockTimeout(timeoutMs);
           if (status == 0) GiveDataLock();
           return status;
         })
      .get();
}

struct Counters {
  int kicks = 0;
  int missing = 0;
  int postInit = 0;
};
Counters gCounters;

void countKick() { ++gCounters.kicks; }
void countMissing() { ++gCounters.missing; }
void countPostInit() { ++gCounters.postInit; }

// Hands out `records` records (none after that) and checks the lock around the wait.
class FakeSource : public PeriodicRecordSource {
 public:
  TestLamp* target = nullptr;
  int records = 1;
  unsigned queued = 0;
  int waits = 0;
  int processed = 0;
  GC_STATUS lockDuringWait = 99;
  GC_STATUS lockDuringProcess = 0;
  int lastTimeout = 0;
  int stopAfter = -1;  // clears the run flag after this many processed records

  // The idle wait's hooks: what the source saw and the bound it gives (0: the runtime's own).
  GC_STATUS lockBeforeWait = 0;
  int beforeWaits = 0;
  unsigned bound = 0;
  unsigned wantedSleep = 0;
  std::string order;

  void beforeIdleWait() override {
    ++beforeWaits;
    lockBeforeWait = tryDataLockFromOtherThread(20);
  }
  unsigned idleWaitBoundMs(unsigned wantedMs) override {
    order += "bound,";
    wantedSleep = wantedMs;
    return bound != 0 ? bound : wantedMs;
  }
  bool waitForRecord(int timeoutMs) override {
    order += "look,";
    ++waits;
    lastTimeout = timeoutMs;
    lockDuringWait = tryDataLockFromOtherThread(1000);
    if (records == 0) return false;
    --records;
    return true;
  }
  void processRecord() override {
    ++processed;
    lockDuringProcess = tryDataLockFromOtherThread(20);
    if (target != nullptr) Escher_SendEvent(newLampEvent(target, LAMP_SWITCH_ON));
    if (processed == stopAfter) Escher_run_flag = false;
  }
  unsigned queuedRecords() override { return queued; }
};

class DispatchLoopTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    gCounters = {};
    ModelRuntimeHooks hooks;
    hooks.watchdogKick = countKick;
    hooks.watchdogIocMissing = countMissing;
    hooks.postOoaInit = countPostInit;
    Escher_SetRuntimeHooks(hooks);
    Escher_SetPeriodicRecordSource(&source_);
  }
  FakeSource source_;
};

TEST_F(DispatchLoopTest, NoPeriodicWaitBeforeThePostInitialisationStep) {
  EXPECT_FALSE(Escher_LoopPass(0));
  EXPECT_EQ(source_.waits, 0);
  EXPECT_EQ(gCounters.kicks, 0);
}

TEST_F(DispatchLoopTest, IdleWaitFreesTheDataLockAndTakesItBackBeforeTheRecordBecomesEvents) {
  source_.target = createLamp(1);
  UserPostOoaInitializationCalloutf();
  EXPECT_EQ(gCounters.postInit, 1);
  EXPECT_TRUE(OoaInitializationCompleted);

  EXPECT_FALSE(Escher_LoopPass(0));  // empty queue: the idle wait brings one record
  EXPECT_EQ(source_.waits, 1);
  EXPECT_EQ(source_.lastTimeout, 0) << "the loop sleeps on its own wake-up, not in the source";
  EXPECT_EQ(source_.lockDuringWait, 0u) << "another thread gets the lock while the loop waits";
  EXPECT_EQ(source_.lockDuringProcess, OSX_ERR_WAIT_TIMEOUT) << "the loop holds the lock while it processes";
  EXPECT_EQ(source_.processed, 1);
  EXPECT_EQ(gCounters.kicks, 1);
  EXPECT_EQ(gCounters.missing, 0);
  EXPECT_TRUE(testActions().empty()) << "the record's events wait for the next pass";

  EXPECT_TRUE(Escher_LoopPass(0));
  EXPECT_EQ(testActions(), (Strings{"on@1#1"}));
  EXPECT_EQ(tryDataLockFromOtherThread(20), OSX_ERR_WAIT_TIMEOUT) << "the model thread still holds the lock";
}

TEST_F(DispatchLoopTest, WaitWithoutRecordReportsTheMissingRecord) {
  source_.records = 0;
  UserPostOoaInitializationCalloutf();
  Escher_nonbusy_wake(0);  // the wait ends at once, with no record
  EXPECT_FALSE(Escher_LoopPass(0));
  EXPECT_EQ(gCounters.kicks, 1);
  EXPECT_EQ(gCounters.missing, 1);
  EXPECT_EQ(source_.processed, 0);
}

// The source reads the model with the lock held and bounds the sleep before the loop looks for a
// record (a record queued after the look then knows how long the sleep may last); with nothing
// to do the sleep would last the longest wait, a second.
TEST_F(DispatchLoopTest, TheSourceBoundsTheIdleSleep) {
  source_.records = 0;
  source_.bound = 30;
  UserPostOoaInitializationCalloutf();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(Escher_LoopPass(0));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
  EXPECT_EQ(source_.beforeWaits, 1);
  EXPECT_EQ(source_.lockBeforeWait, OSX_ERR_WAIT_TIMEOUT) << "the model is read under the data lock";
  EXPECT_EQ(source_.wantedSleep, 1000u) << "the runtime's own bound with no timer running";
  EXPECT_EQ(source_.order, "bound,look,look,") << "bounded before the first look, looked again after the sleep";
  EXPECT_EQ(gCounters.missing, 1);
}

TEST_F(DispatchLoopTest, EventSentByAnotherThreadUnderTheDataLockIsDispatchedAfterTheWait) {
  TestLamp* lamp = createLamp(3);
  Escher_SetPeriodicRecordSource(nullptr);  // the idle wait then sleeps until an event is sent
  UserPostOoaInitializationCalloutf();
  std::thread client([lamp] {
    DataLockGuard lock;  // only possible while the model thread waits
    Escher_SendEvent(newLampEvent(lamp, LAMP_SWITCH_ON));
  });
  while (!Escher_LoopPass(0)) {
  }
  client.join();
  EXPECT_EQ(testActions(), (Strings{"on@1#3"}));
}

TEST_F(DispatchLoopTest, EachPassFiresAtMostOneDueTimer) {
  TestLamp* first = createLamp(1);
  TestLamp* second = createLamp(2);
  setModelTime(1000);
  TIM_timer_start(newLampEvent(first, LAMP_SWITCH_ON), 0);
  TIM_timer_start(newLampEvent(second, LAMP_SWITCH_ON), 0);
  setModelTime(1002);
  source_.records = 0;
  UserPostOoaInitializationCalloutf();
  EXPECT_FALSE(Escher_LoopPass(0));  // waits, then fires the first timer
  EXPECT_EQ(TIM_active_count(), 1u);
  EXPECT_TRUE(Escher_LoopPass(0));  // dispatches it, then fires the second
  EXPECT_EQ(TIM_active_count(), 0u);
  EXPECT_TRUE(Escher_LoopPass(0));
  EXPECT_EQ(testActions(), (Strings{"on@1#2", "on@1#1"})) << "the later start fires first";
}

TEST_F(DispatchLoopTest, BackedUpPeriodicQueueWritesATimeLine) {
  source_.records = 0;
  source_.queued = 35;
  UserPostOoaInitializationCalloutf();
  Escher_nonbusy_wake(0);
  Escher_LoopPass(0);
  XtUmlTraceCloseFile();
  const Strings time = traceLinesStartingWith("TIME,");
  ASSERT_EQ(time.size(), 1u);
  EXPECT_NE(time[0].find(",35,"), std::string::npos) << time[0];
}

// A source that blocks like the IO controller's queue: records come only when pushed.
class BlockingSource : public PeriodicRecordSource {
 public:
  void push() {
    {
      std::lock_guard<std::mutex> hold(lock_);
      ++queued_;
    }
    arrived_.notify_one();
    Escher_nonbusy_wake(0);
  }
  bool waitForRecord(int timeoutMs) override {
    std::unique_lock<std::mutex> hold(lock_);
    if (!arrived_.wait_for(hold, std::chrono::milliseconds(timeoutMs), [this] { return queued_ > 0; })) return false;
    --queued_;
    return true;
  }
  void processRecord() override { ++processed; }
  unsigned queuedRecords() override { return 0; }
  std::atomic<int> processed{0};

 private:
  std::mutex lock_;
  std::condition_variable arrived_;
  unsigned queued_ = 0;
};

// The loop in a thread of its own on the real clock, as in the program.
class RunningLoopTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    TIM_SetMonotonicClock(nullptr);
    Escher_SetPeriodicRecordSource(&source_);
    lamp_ = createLamp(4);
    UserPostOoaInitializationCalloutf();
    Escher_run_flag = true;
    GiveDataLock();
    model_ = std::thread([] {
      TakeDataLock();
      ooa_loop(0);
      GiveDataLock();
    });
  }
  void TearDown() override {
    Escher_run_flag = false;
    Escher_nonbusy_wake(0);
    model_.join();
    Escher_run_flag = true;
    TakeDataLock();
    RuntimeTest::TearDown();
  }
  std::size_t dispatched() {
    DataLockGuard lock;
    return testActions().size();
  }
  BlockingSource source_;
  TestLamp* lamp_ = nullptr;
  std::thread model_;
};

// Nothing to do: the loop sleeps (a 100 ms poll would wake it about six times in the window).
TEST_F(RunningLoopTest, AnIdleLoopDoesNotPoll) {
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const unsigned long before = Escher_IdleWaitCount();
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  EXPECT_LE(Escher_IdleWaitCount() - before, 1u);
  source_.push();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (source_.processed == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  EXPECT_EQ(source_.processed, 1);
}

// An event sent by another thread is dispatched as it comes, not at the end of a record wait.
TEST_F(RunningLoopTest, AnEventFromAnotherThreadIsDispatchedAtOnce) {
  std::vector<double> latencies;
  for (int i = 0; i < 15; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(23));
    const std::size_t before = dispatched();
    const auto sent = std::chrono::steady_clock::now();
    {
      DataLockGuard lock;
      Escher_SendEvent(newLampEvent(lamp_, i % 2 == 0 ? LAMP_SWITCH_ON : LAMP_SWITCH_OFF));
    }
    while (dispatched() == before) std::this_thread::yield();
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count());
  }
  std::sort(latencies.begin(), latencies.end());
  // A 100 ms record wait would put the median near 50 ms.
  EXPECT_LT(latencies[latencies.size() / 2], 20.0);
}

// A timer is served without a record or an event to wake the loop, within the 100 ms grain.
TEST_F(RunningLoopTest, ATimerFiresWithoutAnythingElseToWakeTheLoop) {
  const auto started = std::chrono::steady_clock::now();
  {
    DataLockGuard lock;
    TIM_timer_start(newLampEvent(lamp_, LAMP_SWITCH_ON), 30000);
  }
  const auto limit = started + std::chrono::seconds(5);
  while (dispatched() == 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  EXPECT_EQ(dispatched(), 1u);
  EXPECT_GE(ms, 29.0);
  EXPECT_LT(ms, 600.0) << "served on the timer's grain, not at the longest wait";
}

// xtUML_Main from the start: the test domain's initialisation sends an event before the loop runs.
void initializeTestDomain() {
  TestLamp* lamp = createLamp(7);
  Escher_SendEvent(newLampEvent(lamp, LAMP_SWITCH_ON));
  testActions().push_back("init");
}

TEST(XtUmlMain, InitialisesDomainsRunsPostInitThenLoopsUntilTheRunFlagIsCleared) {
  testsupport::TempRoot root;
  root.prepare("/var/halvex/trace.txt");
  XtUmlTraceReset();
  XtUmlTraceInit();
  TIM_SetMonotonicClock(nullptr);
  gCounters = {};
  ModelRuntimeHooks hooks;
  hooks.postOoaInit = [] {
    testActions().push_back("postOoaInit");
    ++gCounters.postInit;
  };
  Escher_SetRuntimeHooks(hooks);
  FakeSource source;
  source.records = 5;
  source.stopAfter = 3;
  Escher_SetPeriodicRecordSource(&source);
  registerTestDomain(initializeTestDomain);

  EXPECT_EQ(xtUML_Main(0, nullptr), 0);

  EXPECT_EQ(testActions(), (Strings{"init", "postOoaInit", "on@1#7"}));
  EXPECT_EQ(source.processed, 3);
  EXPECT_EQ(source.lockDuringWait, 0u);
  EXPECT_EQ(tryDataLockFromOtherThread(20), OSX_ERR_WAIT_TIMEOUT) << "xtUML_Main returns holding the data lock";
  GiveDataLock();
  Escher_SetPeriodicRecordSource(nullptr);
  Escher_SetRuntimeHooks(ModelRuntimeHooks{});
  unregisterTestDomain();
  XtUmlTraceReset();
}

}  // namespace
