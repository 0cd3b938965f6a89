// Start-up of the archive, its tasks, their triggers and the data lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <thread>

#include "CapturedLog.h"
#include "DataLock.h"
#include "FrxParameterChanges.h"
#include "FrxTestDevices.h"
#include "FrxTestFiles.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

bool waitFor(const std::function<bool()>& done, milliseconds limit = 3000ms) {
  const auto end = steady_clock::now() + limit;
  while (!done()) {
    if (steady_clock::now() > end) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Stops the archive's tasks before the locals their work refers to go away.
struct StopAtEnd {
  ~StopAtEnd() { frx::FerrimontAPIStop(); }
};

struct Counters {
  std::atomic<int> analysis{0}, calibration{0}, alarm{0}, average{0}, parameter{0};
};

class FrxTasks : public ::testing::Test {
 protected:
  void SetUp() override {
    InitDataLock();
    doubles::reset();
    root.prepare("/var/halvex/x");
    frx::TaskWork w;
    w.newAnalysis = [this] { counters.analysis++; };
    w.newCalibration = [this] { counters.calibration++; };
    w.alarmCheck = [this] { counters.alarm++; };
    w.averagePass = [this] { counters.average++; };
    w.parameterChangesPass = [this] { counters.parameter++; };
    frx::setTaskWork(w);
    frx::setTaskCycles({10, 10, 10, 10});
  }
  void TearDown() override {
    frx::FerrimontAPIStop();
    frx::setTaskWork(frx::defaultTaskWork());
    frx::setTaskCycles({});
    doubles::reset();
  }
  // Sets what the latest run looks like in one hold of the data lock, as the model would.
  void latestRun(int counter, int type, bool ignore = false) {
    TakeDataLock();
    doubles::setResult("ANYAPP_BRIDGE_ReadAnalysisCounter", counter);
    doubles::setResult("ANYAPP_BRIDGE_ReadSampleType", type);
    doubles::setResult("ANYAPP_BRIDGE_ReadCalibIgnoreRun", ignore);
    GiveDataLock();
  }
  // Waits until both triggered tasks made `passes` more passes.
  void passes(int n) {
    const std::size_t a = doubles::count("ANYAPP_BRIDGE_ReadSampleType");
    const std::size_t c = doubles::count("ANYAPP_BRIDGE_ReadCalibIgnoreRun");
    ASSERT_TRUE(waitFor([&] {
      return doubles::count("ANYAPP_BRIDGE_ReadCalibIgnoreRun") >= c + n &&
             doubles::count("ANYAPP_BRIDGE_ReadSampleType") >= a + 2 * n;
    }));
  }
  void started() {
    ASSERT_TRUE(waitFor([] { return frx::startedTaskNames().size() >= 6; }));
    passes(1);
  }

  testsupport::TempRoot root;
  Counters counters;
};

TEST_F(FrxTasks, InitReturnsAtOnceAndSetsUpInOrder) {
  testsupport::ProcessLogCapture log;
  // The set-up reads the model's configuration under the data lock; held here, it cannot end, so Init
  // returning at all shows that it does not wait for the set-up (a wall-clock bound would fail on a
  // busy machine).
  ASSERT_EQ(0u, TakeDataLock());
  auto init = std::async(std::launch::async, [] { FerrimontAPIInit(); });
  const bool returned = init.wait_for(20s) == std::future_status::ready;
  ASSERT_TRUE(waitFor([&] { return log.count("StaticDataInit") == 1; }));
  std::this_thread::sleep_for(20ms);
  const std::size_t setUpWhileHeld = log.count("HandlePowerOnOffEvent");
  GiveDataLock();
  init.wait();
  EXPECT_TRUE(returned);
  EXPECT_EQ(0u, setUpWhileHeld);
  started();
  const std::vector<std::string> order = {"StaticDataInit", "AlarmDataInit", "AverageMinMaxInit",
                                          "ParameterChangesInit", "AnalysisDataInit", "CalibrationDataInit",
                                          "HandlePowerOnOffEvent"};
  ASSERT_TRUE(waitFor([&] { return log.count("HandlePowerOnOffEvent") == 1; }));
  const auto lines = log.lines();
  std::vector<std::size_t> at;
  for (const auto& name : order) {
    auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(name) != std::string::npos; });
    ASSERT_NE(it, lines.end()) << name;
    at.push_back(static_cast<std::size_t>(it - lines.begin()));
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end()));
  const std::vector<std::string> names = {"task_FRXAPIMainTask",          "task_FRX_StaticDataTask",
                                          "task_FRX_AverageMinMaxTask",   "task_FRXParameterChangesTask",
                                          "task_FRX_AnalysisDataTask",    "task_FRX_CalibrationDataTask"};
  EXPECT_EQ(names, frx::startedTaskNames());
}

TEST_F(FrxTasks, ASecondInitSetsNothingUpTwice) {
  testsupport::ProcessLogCapture log;
  FerrimontAPIInit();
  started();
  FerrimontAPIInit();
  ASSERT_TRUE(waitFor([] { return frx::startedTaskNames().size() == 7; }));
  std::this_thread::sleep_for(50ms);
  const auto names = frx::startedTaskNames();
  EXPECT_EQ(2, std::count(names.begin(), names.end(), "task_FRXAPIMainTask"));
  EXPECT_EQ(1, std::count(names.begin(), names.end(), "task_FRX_AnalysisDataTask"));
  for (const char* setUp : {"StaticDataInit", "AverageMinMaxInit", "AnalysisDataInit", "CalibrationDataInit"})
    EXPECT_EQ(1u, log.count(setUp)) << setUp;
  // A second start of a module's task returns at once: one new analysis is handled once.
  AnalysisDataInit();
  CalibrationDataInit();
  ASSERT_TRUE(waitFor([] { return frx::startedTaskNames().size() == 9; }));
  passes(3);  // a second task, were one running, would have taken its starting counter by now
  latestRun(1, 0);
  passes(3);
  latestRun(2, 1);
  passes(3);
  EXPECT_EQ(1, counters.analysis.load());
  EXPECT_EQ(1, counters.calibration.load());
}

TEST_F(FrxTasks, TriggersFollowCounterRunTypeAndIgnoreFlag) {
  struct Case {
    const char* what;
    int type;
    bool ignore;
    int analysis, calibration, alarm;
  } cases[] = {
      {"analysis", 0, false, 1, 0, 0},
      {"calibration", 1, false, 0, 1, 1},
      {"ignored calibration", 1, true, 0, 0, 0},
      {"verification", 3, false, 0, 0, 1},
      {"blank baseline", 2, false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    counters.analysis = counters.calibration = counters.alarm = 0;
    latestRun(7, 0);
    FerrimontAPIInit();
    started();
    latestRun(8, c.type, c.ignore);
    passes(3);
    EXPECT_EQ(c.analysis, counters.analysis.load()) << c.what;
    EXPECT_EQ(c.calibration, counters.calibration.load()) << c.what;
    EXPECT_EQ(c.alarm, counters.alarm.load()) << c.what;
    frx::FerrimontAPIStop();
  }
}

TEST_F(FrxTasks, AnotherRunTypeIsNotRememberedByTheAnalysisTask) {
  latestRun(3, 0);
  FerrimontAPIInit();
  started();
  latestRun(4, 1);  // a calibration run moved the counter
  passes(3);
  EXPECT_EQ(0, counters.analysis.load());
  EXPECT_EQ(1, counters.calibration.load());
  latestRun(4, 0);  // same counter, now an analysis: still new to the analysis task
  passes(3);
  EXPECT_EQ(1, counters.analysis.load());
  EXPECT_EQ(1, counters.calibration.load());  // the calibration task remembered it at once
  latestRun(5, 0);
  passes(3);
  EXPECT_EQ(2, counters.analysis.load());
}

TEST_F(FrxTasks, AnExceptionInAPassIsLoggedAndTheNextPassFollowsOneCycleLater) {
  frx::setTaskCycles({100, 100, 100, 100});
  testsupport::ProcessLogCapture log;
  FerrimontAPIInit();
  started();
  std::vector<steady_clock::time_point> averagePasses;
  std::mutex m;
  StopAtEnd stop;
  frx::TaskWork w = frx::defaultTaskWork();
  w.averagePass = [&] {
    {
      std::lock_guard<std::mutex> lock(m);
      averagePasses.push_back(steady_clock::now());
    }
    throw std::runtime_error("disk gone");
  };
  w.parameterChangesPass = [] { throw 42; };
  frx::setTaskWork(w);
  doubles::throwFrom("ANYAPP_BRIDGE_ReadSampleType", "model gone");
  ASSERT_TRUE(waitFor([&] {
    std::lock_guard<std::mutex> lock(m);
    return averagePasses.size() >= 4;
  }));
  EXPECT_GE(log.count("FRX AnalysisDataTask std::exception: model gone"), 2u);
  EXPECT_GE(log.count("FRX CalibrationDataTask std::exception: model gone"), 2u);
  EXPECT_GE(log.count("FRX AverageMinMaxTask std::exception: disk gone"), 3u);
  EXPECT_GE(log.count("FRX ParameterChangesTask any exception"), 2u);
  std::lock_guard<std::mutex> lock(m);
  for (std::size_t i = 1; i < averagePasses.size(); ++i) {
    const auto gap = duration_cast<milliseconds>(averagePasses[i] - averagePasses[i - 1]);
    EXPECT_GE(gap, 95ms);
    EXPECT_LT(gap, 300ms);
  }
  // The data lock was given back on the way out of every failed pass.
  EXPECT_EQ(0u, TakeDataLockTimeout(1000));
  GiveDataLock();
}

TEST_F(FrxTasks, TheFixedCyclesHold) {
  frx::setTaskCycles({});
  FerrimontAPIInit();
  ASSERT_TRUE(waitFor([] { return doubles::count("ANYAPP_BRIDGE_ReadCalibIgnoreRun") >= 1; }));
  std::this_thread::sleep_for(2400ms);  // passes at 0, 1000 and 2000 ms; 5000 ms cycles pass once
  EXPECT_EQ(3u, doubles::count("ANYAPP_BRIDGE_ReadCalibIgnoreRun"));
  EXPECT_EQ(6u, doubles::count("ANYAPP_BRIDGE_ReadSampleType"));
  EXPECT_EQ(1, counters.average.load());
  EXPECT_EQ(1, counters.parameter.load());
}

// A queued change wakes the parameter-change task at once (a burst is written while it comes, not
// 5 s later); while the task runs the queue takes a burst, after its stop only 49 again.
TEST_F(FrxTasks, AQueuedChangeWakesTheParameterChangeTaskBeforeItsCycle) {
  frx::setTaskCycles({10, 10, 10, 600000});
  FerrimontAPIInit();
  ASSERT_TRUE(waitFor([this] { return counters.parameter.load() >= 1; }));  // the pass at its start
  ASSERT_TRUE(waitFor([] { return frx::parameterChangeQueueCapacity() == kParameterChangeQueueBound; }));
  for (int change = 1; change <= 3; ++change) {
    const int before = counters.parameter.load();
    ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 10, change, change, change + 1, change + 1), 0u);
    EXPECT_TRUE(waitFor([&] { return counters.parameter.load() > before; })) << change;
  }
  frx::FerrimontAPIStop();
  EXPECT_EQ(frx::parameterChangeQueueCapacity(), static_cast<std::size_t>(kParameterChangeQueue - 1));
  InitializeParameterChanges();  // nothing drained the queue here
}

// The 6120 server takes clients before the archive starts: a change a client makes then waits in the
// queue, and the task's set-up keeps it for its first pass (the long cycle leaves only that pass).
TEST_F(FrxTasks, AChangeQueuedBeforeTheTaskStartsIsWrittenByItsFirstPass) {
  frx::setTaskWork(frx::defaultTaskWork());
  frx::setTaskCycles({600000, 600000, 600000, 600000});
  ResetParameterChanges();
  InitializeParameterChanges();
  ASSERT_EQ(AddNewGenParamChangeRecToBuffer(0, 1, 0, 204, 120.0, 120, 130.0, 130), 0u);
  ASSERT_EQ(frx::queuedParameterChanges(), 1);
  FerrimontAPIInit();
  EXPECT_TRUE(waitFor([] { return frx::lastParameterChangeSlot() == 1; })) << "the change was dropped";
  EXPECT_EQ(frx::queuedParameterChanges(), 0);
  std::ifstream in(frx::dataPath("PARAMCHN.DAT"), std::ios::binary);
  const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(record.size(), kParameterChangeSize);
  EXPECT_STREQ(record.c_str() + frx::paramchange::kNewValue, "130");
}

TEST_F(FrxTasks, StopEndsEveryTaskAtItsSleep) {
  frx::setTaskCycles({});
  FerrimontAPIInit();
  started();
  const auto t0 = steady_clock::now();
  frx::FerrimontAPIStop();
  EXPECT_LT(steady_clock::now() - t0, 500ms);
  EXPECT_TRUE(frx::startedTaskNames().empty());
}

// File work in a task never holds the data lock: with every write stalled 500 ms, another thread
// still gets the lock within 10 ms throughout.
TEST_F(FrxTasks, NoDataLockAcrossFileWork) {
  frxtest::StallingDevice stalling(500ms);
  frxtest::DeviceScope scope(stalling);
  xBufferFile bf = frxtest::descriptor("POWERON");
  std::atomic<int> written{0};
  StopAtEnd stop;
  frx::TaskWork w = frx::defaultTaskWork();
  w.newAnalysis = [&] {
    auto r = frxtest::record(9, frxtest::dateAt(static_cast<std::uint32_t>(written.load())), 1);
    EXPECT_EQ(0u, frx::appendRecord(bf, r.data()));
    written++;
  };
  frx::setTaskWork(w);
  latestRun(1, 0);
  FerrimontAPIInit();
  started();
  std::atomic<bool> done{false};
  StopAtEnd stopFirst;
  std::thread runs([&] {
    for (int counter = 2; !done; ++counter) {
      latestRun(counter, 0);
      std::this_thread::sleep_for(20ms);
    }
  });
  milliseconds worst{0};
  const auto end = steady_clock::now() + 1500ms;
  while (steady_clock::now() < end) {
    const auto t0 = steady_clock::now();
    ASSERT_EQ(0u, TakeDataLockTimeout(1000));
    worst = std::max(worst, duration_cast<milliseconds>(steady_clock::now() - t0));
    GiveDataLock();
    std::this_thread::sleep_for(1ms);
  }
  done = true;
  runs.join();
  EXPECT_GE(stalling.writes(), 2);
  // A lock held across one stalled write would cost 500 ms; below that is the scheduler on a loaded
  // machine (a sanitizer build at high load waits well over 10 ms now and then).
  EXPECT_LT(worst, 250ms);
}

}  // namespace
