/*
 * Starts tasks through osxBeginTask and checks their thread, name, waiting and ending, then the
 * length of osxSleep and the texts of getInfo. The probes live on the test's stack and are shared
 * with the task's thread, so a test must wait for the task before its probe goes out of scope. A
 * probe's release flag holds the task in its function until the test lets it go on.
 */
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <cstring>
#include <cctype>
#include <string>
#include <thread>

#include "Elapsed.h"
#include "CapturedLog.h"
#include "NameTable.h"
#include "osxTask.h"

using testsupport::Elapsed;

namespace {

struct TaskProbe {
  std::atomic<int> runs{0};
  // Not atomic: the task writes it, and the test reads it after osxThreadWait has returned.
  std::thread::id thread;
  // True by default, so the task runs straight through unless a test clears it before the start.
  std::atomic<bool> release{true};
};

void probeTask(void* p) {
  auto* probe = static_cast<TaskProbe*>(p);
  osxBeginningOfTask();
  probe->thread = std::this_thread::get_id();
  while (!probe->release) osxSleep(2);
  // Counted after the release loop, so runs == 1 shows that the task was not cut off while
  // waiting.
  ++probe->runs;
  osxEndTask();
}

TEST(TaskTest, StartsTheFunctionOnceInItsOwnThreadWhateverStackAndPriority) {
  osxNameTableInit();
  TaskProbe probe;
  osxTaskHandle_t task = nullptr;
  EXPECT_EQ(osxBeginTask(probeTask, 1, 99, &probe, &task, "TASK_Probe"), 0u);
  ASSERT_NE(task, nullptr);
  EXPECT_STREQ(osxNameTableGetName(task), "TASK_Probe");
  EXPECT_EQ(osxThreadWait(task), 0);
  EXPECT_EQ(probe.runs, 1);
  EXPECT_NE(probe.thread, std::this_thread::get_id());
  EXPECT_EQ(osxEndOtherTask(task), 0u);
  EXPECT_STREQ(osxNameTableGetName(task), "TASK_Probe");  // the name stays
}

struct NameProbe {
  std::atomic<bool> release{false};
  std::string seen;
};

// Holds until released, so that the name is read once the start has named the thread.
void nameProbeTask(void* p) {
  auto* probe = static_cast<NameProbe*>(p);
  while (!probe->release) osxSleep(2);
  // Linux needs room for 16 bytes, 15 characters and the terminator; a shorter buffer makes
  // pthread_getname_np fail.
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  probe->seen = name;
}

TEST(TaskTest, TheThreadCarriesTheTaskNameCutToTheKernelsLength) {
  // A new Linux thread takes over its creator's name, so the empty and null cases must still show
  // this one.
  pthread_setname_np(pthread_self(), "TasksTestMain");  // what an unnamed task would inherit
  const struct {
    const char* given;
    const char* expected;
  } cases[] = {
      {"IocReceiveThread", "IocReceiveThrea"},  // 16 characters: the kernel keeps 15
      {"TASK_Reactor", "TASK_Reactor"},
      {"", "TasksTestMain"},
      {nullptr, "TasksTestMain"},
  };
  for (const auto& c : cases) {
    NameProbe probe;
    osxTaskHandle_t task = nullptr;
    ASSERT_EQ(osxBeginTask(nameProbeTask, 0, 0, &probe, &task, c.given), 0u);
    ASSERT_NE(task, nullptr);
    probe.release = true;
    EXPECT_EQ(osxThreadWait(task), 0);
    EXPECT_EQ(probe.seen, c.expected) << (c.given ? c.given : "(null)");
    osxEndOtherTask(task);
  }
}

TEST(TaskTest, EndOtherTaskWaitsForTheTaskToEndByItself) {
  TaskProbe probe;
  probe.release = false;
  osxTaskHandle_t task = nullptr;
  ASSERT_EQ(osxBeginTask(probeTask, 0, 0, &probe, &task, "TASK_Slow"), 0u);
  std::thread releaser([&] {
    osxSleep(150);
    probe.release = true;
  });
  Elapsed t;
  EXPECT_EQ(osxEndOtherTask(task), 0u);
  // The clock starts after the releaser thread, so part of its 150 ms may be gone already; 100
  // leaves room for that.
  EXPECT_GE(t.ms(), 100);
  EXPECT_EQ(probe.runs, 1);
  releaser.join();
}

TEST(TaskTest, NullHandles) {
  testsupport::ProcessLogCapture log;
  EXPECT_EQ(osxThreadWait(nullptr), -1);
  EXPECT_EQ(log.count("osxThreadWait: lThread == 0"), 1u);
  EXPECT_EQ(osxEndOtherTask(nullptr), 0u);
}

TEST(TaskTest, SleepLastsAtLeastTheGivenTime) {
  // 1200 goes past one second, so a conversion that drops the whole seconds would return after 200
  // ms and fail.
  for (unsigned long ms : {0UL, 30UL, 1200UL}) {
    Elapsed t;
    osxSleep(ms);
    EXPECT_GE(t.ms(), static_cast<long>(ms));
    EXPECT_LT(t.ms(), static_cast<long>(ms) + 300);
  }
}

TEST(InfoTest, WritesVersionAndBuildDateIntoTheGivenBuffers) {
  char version[OSX_INFO_VERSION_SIZE];
  char date[OSX_INFO_DATE_SIZE];
  // The filler shows that a null date argument leaves this buffer alone.
  std::memset(date, 'z', sizeof(date));
  getInfo(version, nullptr);
  EXPECT_STREQ(version, "1.1");
  EXPECT_EQ(date[0], 'z');
  getInfo(nullptr, date);
  // "Mmm dd yyyy hh:mm:ss": A letter, d digit, s blank or digit.
  const std::string pattern = "Aaa sd dddd dd:dd:dd";
  const std::string text = date;
  // Must stop the test on a mismatch, since the loop indexes the text by the pattern's length.
  ASSERT_EQ(text.size(), pattern.size()) << text;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // The ctype functions are undefined for negative values, which a plain char may hold.
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const char p = pattern[i];
    const bool ok = p == 'A' ? std::isupper(c) : p == 'a' ? std::islower(c) : p == 'd' ? std::isdigit(c)
                  : p == 's' ? (c == ' ' || std::isdigit(c)) : c == static_cast<unsigned char>(p);
    EXPECT_TRUE(ok) << text << " at " << i;
  }
}

}  // namespace
