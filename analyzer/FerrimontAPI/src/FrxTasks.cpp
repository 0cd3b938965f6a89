// Start-up of the archive and its tasks: what triggers each one and how often it looks.
#include <ace/Log_Msg.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

#include "ApplicationServices.h"
#include "FrxDataLock.h"
#include "FerrimontAPI.h"
#include "FrxAlarm.h"
#include "FrxAverages.h"
#include "FrxCalibrationData.h"
#include "FrxParameterChanges.h"
#include "FrxStaticData.h"
#include "NameTable.h"
#include "osxTask.h"

namespace {

constexpr unsigned long kTaskStack = 25000;
constexpr unsigned long kTaskPriority = 6;

// One recursive critical section per module, set up once for the life of the process.
struct Module {
  explicit Module(const char* text) : initFailureText(text) {}
  const char* initFailureText;
  osxCriticalSection_t cs{};
  std::once_flag csOnce;
  std::atomic<bool> taskStarted{false};  // the once-only flag of the module's task function
};

Module startupModule{"%t FerrimontAPIInit:Error from osxInitializeCriticalSection, error=%d.\n"};
Module staticModule{"%t StaticDataInit Error from osxInitializeCriticalSection, error=%d.\n"};
Module averageModule{"%t AverageMinMaxInit: Error from osxInitializeCriticalSection, error=%d.\n"};
Module parameterModule{"%t ParameterChangesInit Error from osxInitializeCriticalSection, error=%d.\n"};
Module analysisModule{"%t Error from osxInitializeCriticalSection, error=%d.\n"};
Module calibrationModule{"%t CalibrationDataInit: Error from osxInitializeCriticalSection, error=%d.\n"};

// A failed initialisation is logged but still uses up the once flag, because the lambda returns
// normally. It is therefore not tried again on a later call for the same module.
void setUpCriticalSection(Module& m) {
  std::call_once(m.csOnce, [&m] {
    const unsigned long status = osxInitializeCriticalSection(&m.cs);
    if (status != 0) ACE_ERROR((LM_ERROR, m.initFailureText, static_cast<int>(status)));
  });
}

// Task bookkeeping and the stop that ends the periodic tasks at their next sleep.
std::mutex stateMutex;
// Both signals share stateMutex. The stop notifies both, since the parameter-change task waits on
// changeSignal and the other periodic tasks on stopSignal.
std::condition_variable stopSignal;
bool stopping = false;
bool parameterChangesDue = false;  // a change was queued since the parameter-change task last looked
std::condition_variable changeSignal;  // wakes the parameter-change task only
// Tasks in the order they were registered. startTask only appends and FerrimontAPIStop only
// removes from the front, so the front entry stays the same while the stop waits for it.
std::vector<std::pair<osxTaskHandle_t, std::string>> startedTasks;
frx::TaskCycles cycles;
frx::TaskWork work = frx::defaultTaskWork();

// Starts a task and registers its handle for FerrimontAPIStop to join. A failure is logged and the
// caller is not told, so the remaining start-up steps still run, without this task.
void startTask(void (*fn)(void*), const char* name) {
  osxTaskHandle_t handle = nullptr;
  const unsigned long status = osxBeginTask(fn, kTaskStack, kTaskPriority, nullptr, &handle, name);
  if (status != 0 || handle == nullptr) {
    ACE_ERROR((LM_ERROR, "%t FRX: task %s could not be started, error=%d\n", name, static_cast<int>(status)));
    return;
  }
  // The lock is taken only after the task has begun, so a new task may already be running before
  // its handle is in the list.
  std::lock_guard<std::mutex> lock(stateMutex);
  startedTasks.emplace_back(handle, name);
}

// Sleeps one cycle; false when the archive is being stopped.
bool sleepCycle(unsigned long ms) {
  std::unique_lock<std::mutex> lock(stateMutex);
  // wait_for returns the predicate's value, which is true once stopping is set and false on a
  // timeout, hence the negation. The predicate is tested before waiting, so a stop raised during a
  // pass ends the task without another sleep.
  return !stopSignal.wait_for(lock, std::chrono::milliseconds(ms), [] { return stopping; });
}

// The parameter-change task's sleep also ends when a change is queued.
bool sleepUntilChangeOrCycle(unsigned long ms) {
  std::unique_lock<std::mutex> lock(stateMutex);
  const bool stopped =
      changeSignal.wait_for(lock, std::chrono::milliseconds(ms), [] { return stopping || parameterChangesDue; }) &&
      stopping;
  // Cleared under the lock the wait returned with, and before the next pass begins. A change
  // queued during that pass sets the flag again, so the following sleep returns at once and the
  // change is not left for a whole cycle.
  parameterChangesDue = false;
  return !stopped;
}

void wakeParameterChanges() {
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    // A flag that is still set means the task has yet to take its next pass, which will cover this
    // change too, so a burst of changes costs one wake-up.
    if (parameterChangesDue) return;
    parameterChangesDue = true;
  }
  changeSignal.notify_all();
}

// Read afresh before each sleep, so a new value from setTaskCycles counts from the next sleep on.
// A sleep already under way keeps its old length.
unsigned long cycleOf(unsigned long frx::TaskCycles::*field) {
  std::lock_guard<std::mutex> lock(stateMutex);
  return cycles.*field;
}

// Returns a copy, so the work runs without stateMutex held. The mutex is not recursive: work that
// reached wakeParameterChanges or startTask with it held would deadlock.
std::function<void()> workOf(std::function<void()> frx::TaskWork::*field) {
  std::lock_guard<std::mutex> lock(stateMutex);
  return work.*field;
}

void run(const std::function<void()>& fn) {
  // An unset member of TaskWork is skipped; calling an empty std::function would throw
  // std::bad_function_call.
  if (fn) fn();
}

using frx::withDataLock;

// Runs fn; an exception is logged and gives up what fn was doing.
template <typename Fn>
void guarded(const char* logName, Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t FRX %s std::exception: %s\n", logName, e.what()));
  } catch (...) {
    ACE_ERROR((LM_ERROR, "%t FRX %s any exception\n", logName));
  }
}

// The loop every periodic task runs: one guarded pass, then one cycle of sleep.
template <typename Pass>
void periodic(const char* logName, unsigned long frx::TaskCycles::*cycle, Pass&& pass) {
  // The first pass runs straight after set-up, before any sleep. A pass that throws ends only
  // itself, and the loop goes on to its sleep.
  do {
    guarded(logName, pass);
  } while (sleepCycle(cycleOf(cycle)));
}

// The analysis counter a triggered task compares against from its start on.
int counterAtStart(const char* logName) {
  // Stays 0 if the read throws, so the first pass then takes any other counter value for a new
  // run.
  int counter = 0;
  guarded(logName, [&] { withDataLock([&] { counter = ANYAPP_BRIDGE_ReadAnalysisCounter(); }); });
  return counter;
}

void analysisDataTask(void*) {
  osxBeginningOfTask();
  // exchange returns the old value, so only the first task to get here goes on, even if two start
  // together.
  if (analysisModule.taskStarted.exchange(true)) return;
  guarded("AnalysisDataTask", [] { run(workOf(&frx::TaskWork::analysisSetUp)); });
  int remembered = counterAtStart("AnalysisDataTask");
  periodic("AnalysisDataTask", &frx::TaskCycles::analysisMs, [&] {
    int counter = remembered;
    SYS_RUN_TYPE_t type = SYS_RUN_TYPE__UNINITIALIZED__e;
    // Counter and type are read in one hold, so the type belongs to the run that the counter
    // counts.
    withDataLock([&] {
      counter = ANYAPP_BRIDGE_ReadAnalysisCounter();
      type = ANYAPP_BRIDGE_ReadSampleType();
    });
    // Another run type leaves the counter unremembered, so the check repeats.
    if (counter != remembered && type == SYS_RUN_TYPE_ANALYSIS_e) {
      // Remembered before the work runs, so a run whose work throws is not handled a second time
      // in the next cycle.
      remembered = counter;
      run(workOf(&frx::TaskWork::newAnalysis));
    }
  });
  osxEndTask();
}

void calibrationDataTask(void*) {
  osxBeginningOfTask();
  if (calibrationModule.taskStarted.exchange(true)) return;
  guarded("CalibrationDataTask", [] { run(workOf(&frx::TaskWork::calibrationSetUp)); });
  int remembered = counterAtStart("CalibrationDataTask");
  periodic("CalibrationDataTask", &frx::TaskCycles::calibrationMs, [&] {
    int counter = remembered;
    SYS_RUN_TYPE_t type = SYS_RUN_TYPE__UNINITIALIZED__e;
    bool ignore = false;
    // One hold for the three reads, so they describe one run.
    withDataLock([&] {
      counter = ANYAPP_BRIDGE_ReadAnalysisCounter();
      type = ANYAPP_BRIDGE_ReadSampleType();
      ignore = ANYAPP_BRIDGE_ReadCalibIgnoreRun();
    });
    if (counter == remembered) return;
    // Remembered for every run type, unlike in analysisDataTask: each run is judged once. If the
    // counter goes from 41 to 42 with a verification run, 42 is remembered and only the alarm
    // check runs.
    remembered = counter;
    // An ignored calibration run leads to neither call: this is false, and its type is not
    // verification either.
    const bool calibration = type == SYS_RUN_TYPE_CALIBRATION_e && !ignore;
    if (calibration) run(workOf(&frx::TaskWork::newCalibration));
    if (calibration || type == SYS_RUN_TYPE_VERIFICATION_e) run(workOf(&frx::TaskWork::alarmCheck));
  });
  osxEndTask();
}

void averageMinMaxTask(void*) {
  osxBeginningOfTask();
  if (averageModule.taskStarted.exchange(true)) return;
  guarded("AverageMinMaxTask", [] { run(workOf(&frx::TaskWork::averageSetUp)); });
  periodic("AverageMinMaxTask", &frx::TaskCycles::averageMs, [] { run(workOf(&frx::TaskWork::averagePass)); });
  osxEndTask();
}

void parameterChangesTask(void*) {
  osxBeginningOfTask();
  if (parameterModule.taskStarted.exchange(true)) return;
  guarded("ParameterChangesTask", [] { run(workOf(&frx::TaskWork::parameterChangesSetUp)); });
  // Installed before the first pass, so a change queued while that pass runs already sets the flag
  // and shortens the sleep after it.
  frx::setParameterChangeWaker(wakeParameterChanges);
  do {
    guarded("ParameterChangesTask", [] { run(workOf(&frx::TaskWork::parameterChangesPass)); });
  } while (sleepUntilChangeOrCycle(cycleOf(&frx::TaskCycles::parameterChangesMs)));
  // Taken out once the loop has ended, as no task is left to wake.
  frx::setParameterChangeWaker(nullptr);
  osxEndTask();
}

void staticDataTask(void*) {
  osxBeginningOfTask();
  // There is nothing periodic to do here. The task marks itself as started and ends, so a plain
  // store is enough where the looping tasks need exchange.
  staticModule.taskStarted.store(true);
  osxEndTask();
}

std::atomic<bool> mainTaskRan{false};

void mainTask(void*) {
  osxBeginningOfTask();
  if (mainTaskRan.exchange(true)) return;
  // Done before any archive task is started, so a copy that one of them is still writing cannot be
  // mistaken for a leftover.
  if (const int stale = frx::removeUnfinishedCopies())
    ACE_ERROR((LM_WARNING, "%t FRX: removed %d unfinished chromatogram copies\n", stale));
  // One try block spans all the steps, so an exception gives up those that follow. If
  // AlarmDataInit throws, for instance, the static data task is running but none of the periodic
  // ones is started.
  try {
    // Comes first because it loads the disable flags that ParameterChangesInit asks for.
    StaticDataInit();
    // Has to precede the analysis and calibration tasks, whose work checks the alarm status
    // against the baseline set up here.
    AlarmDataInit();
    AverageMinMaxInit();
    ParameterChangesInit();
    AnalysisDataInit();
    CalibrationDataInit();
    HandlePowerOnOffEvent();
  } catch (const std::exception& e) {
    ACE_ERROR((LM_ERROR, "%t FRXAPIMainTask std::exception: %s\n", e.what()));
  } catch (...) {
    ACE_ERROR((LM_ERROR, "%t FRXAPIMainTaskany exception\n"));
  }
  osxEndTask();
}

}  // namespace

// Returns as soon as the main task is started; the set-up itself happens in that task. If the
// archive paths do not fit, no task is started at all.
void FerrimontAPIInit() {
  if (!frx::archivePathsFit()) {
    ACE_ERROR((LM_ERROR, "%t FerrimontAPIInit: archive paths under %s are too long, archive off\n",
               frx::dataFolder().c_str()));
    return;
  }
  setUpCriticalSection(startupModule);
  frx::registerParameterRoutes();
  startTask(mainTask, "task_FRXAPIMainTask");
}

void StaticDataInit() {
  ACE_DEBUG((LM_INFO, "%t FRX StaticDataInit\n"));
  setUpCriticalSection(staticModule);
  osxEnterCriticalSection(&staticModule.cs);
  InitializeStaticData();
  osxLeaveCriticalSection(&staticModule.cs);
  startTask(staticDataTask, "task_FRX_StaticDataTask");
}

// Starts no task of its own: the alarm check runs as part of the other tasks' work, such as
// calibrationDataTask's alarmCheck.
void AlarmDataInit() {
  ACE_DEBUG((LM_INFO, "%t FRX AlarmDataInit\n"));
  InitializeAlarmData();
}

void AverageMinMaxInit() {
  setUpCriticalSection(averageModule);
  ACE_DEBUG((LM_INFO, "%t FRX AverageMinMaxInit\n"));
  startTask(averageMinMaxTask, "task_FRX_AverageMinMaxTask");
}

void ParameterChangesInit() {
  setUpCriticalSection(parameterModule);
  ACE_DEBUG((LM_INFO, "%t FRX ParameterChangesInit\n"));
  if (!GetDisableTaskParameterChanges()) startTask(parameterChangesTask, "task_FRXParameterChangesTask");
}

void AnalysisDataInit() {
  setUpCriticalSection(analysisModule);
  ACE_DEBUG((LM_INFO, "%t FRX AnalysisDataInit\n"));
  startTask(analysisDataTask, "task_FRX_AnalysisDataTask");
}

void CalibrationDataInit() {
  setUpCriticalSection(calibrationModule);
  ACE_DEBUG((LM_INFO, "%t FRX CalibrationDataInit\n"));
  startTask(calibrationDataTask, "task_FRX_CalibrationDataTask");
}


namespace frx {

TaskWork defaultTaskWork() {
  TaskWork w;
  w.analysisSetUp = [] { InitializeAnalysisData(); };
  w.newAnalysis = [] { HandleNewAnalysisData(); };
  w.calibrationSetUp = [] { InitializeCalibrationData(); };
  w.newCalibration = [] { HandleNewCalibrationData(); };
  w.alarmCheck = [] { HandleAlarmData(nullptr); };
  w.averageSetUp = [] { InitializeAverageMinMax(); };
  w.averagePass = [] { HandleNewAnalysisDataRecord(); };
  w.parameterChangesSetUp = [] { frx::setUpParameterChangeLog(); };
  w.parameterChangesPass = [] { parameterChangesPass(); };
  return w;
}

// Replaces all the work at once. Passes look their function up each time and so pick up the
// change, but a set-up function is looked up once per task start and must be in place before
// FerrimontAPIInit.
void setTaskWork(const TaskWork& w) {
  std::lock_guard<std::mutex> lock(stateMutex);
  work = w;
}

void setTaskCycles(const TaskCycles& c) {
  std::lock_guard<std::mutex> lock(stateMutex);
  cycles = c;
}

std::vector<std::string> startedTaskNames() {
  std::lock_guard<std::mutex> lock(stateMutex);
  std::vector<std::string> names;
  // The names come from the name table by handle, not from the strings kept beside the handles, so
  // they show what was really registered.
  for (const auto& t : startedTasks) names.push_back(osxNameTableNameOf(t.first));
  return names;
}

// Ends the tasks and returns only when the last has been joined. A pass in progress is finished
// first, as the tasks notice the stop at their sleep.
void FerrimontAPIStop() {
  {
    std::lock_guard<std::mutex> lock(stateMutex);
    stopping = true;
  }
  stopSignal.notify_all();
  changeSignal.notify_all();
  // The main task may still be starting others: join until none is left.
  for (;;) {
    osxTaskHandle_t handle = nullptr;
    {
      std::lock_guard<std::mutex> lock(stateMutex);
      if (startedTasks.empty()) break;
      handle = startedTasks.front().first;
    }
    // Waited for without stateMutex, since the ending task needs it to leave its sleep, and the
    // main task needs it to register the tasks it starts.
    osxThreadWait(handle);
    std::lock_guard<std::mutex> lock(stateMutex);
    startedTasks.erase(startedTasks.begin());
    osxNameTableUnRegister(handle);
    osxEndOtherTask(handle);
  }
  std::lock_guard<std::mutex> lock(stateMutex);
  // Everything a new start tests is cleared again, so FerrimontAPIInit can be called after a stop.
  // Left set, stopping would end each loop after one pass and the started flags would make the
  // tasks return at once. startupModule is left out because its flag is not used.
  stopping = false;
  mainTaskRan = false;
  for (Module* m : {&staticModule, &averageModule, &parameterModule, &analysisModule, &calibrationModule})
    m->taskStarted = false;
}

}  // namespace frx
