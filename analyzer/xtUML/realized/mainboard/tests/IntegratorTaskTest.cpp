// The integrator task: start-up, one report per request under the data lock, the signal sources,
// the read-back into the store, the run types and the failures that must still be reported.
#include <gmock/gmock.h>

#include <atomic>
#include <fstream>
#include <new>

#include "CapturedLog.h"
#include "ChromDataFile.h"
#include "Integrator.h"
#include "IntegratorTaskFixture.h"
#include "NameTable.h"
#include "PekrItemAccess.h"

// Run control's report, as the double records it, also noting whether the data lock was held: a
// second thread must fail to take it.
std::atomic<int> gReportsWithoutLock{0};
void RUNMODE_BRIDGE_PEKR_Results(bool p_LessThanLimit1, bool p_LessThanLimit2) {
  bool free = false;
  // The attempt runs in its own thread because the caller is expected to hold the lock. A result
  // of 0 means the lock was taken, so it has to be given back at once.
  std::thread([&free] {
    if (TakeDataLockTimeout(1) == 0) {
      free = true;
      GiveDataLock();
    }
  }).join();
  if (free) ++gReportsWithoutLock;
  // Noted last, after the join: request() waits for this count, so once it returns the lock check
  // of that report is already in the counter.
  doubles::note("RUNMODE_BRIDGE_PEKR_Results", p_LessThanLimit1, p_LessThanLimit2);
}

namespace {

using pekrtest::TaskTest;
using testing::ElementsAre;

// What the fabricated integration returns, and what it saw.
struct Fabricated {
  // Settings the tests change between requests, followed by records that grow by one entry per
  // integration call. Within one request the channels come in order, so after a cleared start
  // index 0 is channel 1 and index 4 is channel 1 of the second request.
  int peaks = 3;
  int lines = 2;
  double noise = 0.25;
  // Counted against the entries in sizes, so clearing that vector restarts the numbering.
  int throwOnCall = 0;  // 1-based call that throws std::bad_alloc; 0 = none
  // Set to -1 to make every area negative, which the calibration tests use as a failing sample.
  double areaSign = 1;
  std::mutex mutex;
  std::vector<int> sizes;
  // Full copies of the samples, so a test can compare the signals of different requests after the
  // calls have returned.
  std::vector<std::vector<double>> signals;
  std::vector<INT_PARAMETERS> params;
  std::vector<std::vector<INT_EVENT>> events;
};
Fabricated gFab;

// Peak i at 1 + 0.5 i minutes with area i + 1 (times 1000 for the peak-table entries' test runs);
// even peaks have no baseline, odd ones sit on line 0.
INT_RESULTS* fabricate(INT_SIGNAL signal, int size, INT_PARAMETERS* p) {
  int call;
  {
    // The call is recorded before it may throw, so a throwing call still counts in integrations()
    // and moves the call number on.
    std::lock_guard<std::mutex> lock(gFab.mutex);
    gFab.sizes.push_back(size);
    gFab.signals.emplace_back(signal, signal + size);
    gFab.params.push_back(*p);
    gFab.events.emplace_back(p->events, p->events + p->NumberOfEvents);
    call = static_cast<int>(gFab.sizes.size());
  }
  // Thrown after the mutex is released and before the results are allocated, so the failure leaves
  // neither a held lock nor a lost allocation.
  if (call == gFab.throwOnCall) throw std::bad_alloc();
  INT_RESULTS* r = Alloc_Results(gFab.lines, gFab.peaks, 0);
  for (int i = 0; i < gFab.peaks; ++i) {
    INT_RESULT_PEAK& k = r->Peaks[i];
    k.RetentionTime = 1.0 + 0.5 * i;
    k.StartTime = k.RetentionTime - 0.1;
    k.EndTime = k.RetentionTime + 0.1;
    k.Area = gFab.areaSign * 1000.0 * (i + 1);
    k.Height = 10.0 * (i + 1);
    k.Width_50p = 0.07;
    k.ASYMETRY_USP_EMG_EP_ASTM = 1.1;
    k.separationCode = i % 3;
    k.BaselineIdx = i % 2 == 0 ? -1 : 0;
    // Just the second peak has a mother, the peak at index 0; -1 means none.
    k.MotherIdx = i == 1 ? 0 : -1;
  }
  for (int i = 0; i < gFab.lines; ++i) {
    // The four values of a line differ from one another, so a mix-up of start and end or of time
    // and value shows in the read-back.
    r->Lines[i].StartTime = i;
    r->Lines[i].EndTime = i + 0.5;
    r->Lines[i].StartValue = 100 + i;
    r->Lines[i].EndValue = 200 + i;
    r->Lines[i].LineType = i % 2;
  }
  r->Noise = gFab.noise;
  return r;
}

// Replaces the real integrator with fabricate(), so the tests know exactly what the task must
// store. The global record is emptied for each test, and the base class's TearDown removes the
// replacement.
class FabricatedTask : public TaskTest {
 protected:
  void SetUp() override {
    TaskTest::SetUp();
    gFab.peaks = 3;
    gFab.lines = 2;
    gFab.noise = 0.25;
    gFab.throwOnCall = 0;
    gFab.areaSign = 1;
    gFab.sizes.clear();
    gFab.signals.clear();
    gFab.params.clear();
    gFab.events.clear();
    // Must follow the base SetUp, which clears the replacement by setting it to null.
    pekrtask::setIntegrate(fabricate);
    // A constant level of 10 times the channel number tells the channels apart. 1000 samples also
    // set a run time of 10 seconds, which the task turns back into 1000 records.
    for (int c = 1; c <= pekr::kChannels; ++c) feed(c, std::vector<double>(1000, 10.0 * c));
  }
  static std::size_t integrations() {
    std::lock_guard<std::mutex> lock(gFab.mutex);
    return gFab.sizes.size();
  }
};

// ---- Start-up and protocol --------------------------------------------------------------------------

TEST_F(FabricatedTask, EachRequestIsReportedOnceWithFalseFalseAndTheLogLines) {
  testsupport::ProcessLogCapture log;
  for (int n = 0; n < 3; ++n) request();
  EXPECT_THAT(doubles::callsTo(kReport), ElementsAre("RUNMODE_BRIDGE_PEKR_Results(0,0)",
                                                     "RUNMODE_BRIDGE_PEKR_Results(0,0)",
                                                     "RUNMODE_BRIDGE_PEKR_Results(0,0)"));
  EXPECT_EQ(1u, log.count("Start PEKR Processing run=#1"));
  EXPECT_EQ(1u, log.count("Start PEKR Processing run=#3"));
  EXPECT_EQ(3u, log.count("PEKR done"));
  // The start delay once, then 100 ms after each integration.
  const std::vector<unsigned long> s = sleeps();
  // 13 sleeps: the start delay plus three requests of four channels.
  ASSERT_EQ(1u + 3 * 4, s.size());
  EXPECT_EQ(1000u, s[0]);
  for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(100u, s[i]);
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_ReadPDBOkay"));
  testsupport::ProcessLogCapture names;
  osxNameTableList();
  EXPECT_TRUE(names.contains("q_pekr_bridge_mesg"));
  EXPECT_TRUE(names.contains("task_PEKR"));
}

// One task per process: each case is a test of its own.
void checkPresetAtStart(TaskTest* test, int pdbValid, bool preset) {
  // 0.5 differs from the default of 1/6000, so the value read after the first request tells
  // whether the preset ran. Writing 0.5 again and requesting once more shows that it is not
  // repeated.
  ASSERT_TRUE(SetDeltaTimeParam(2, 0.5));
  // Has to be set before the first request, since that request starts the task and the database
  // check is made once, at the start.
  doubles::setResult("GC_BRIDGE_ReadPDBOkay", pdbValid);
  test->requestNow();
  EXPECT_DOUBLE_EQ(preset ? 1.0 / 6000.0 : 0.5, GetDeltaTimeParam(2));
  ASSERT_TRUE(SetDeltaTimeParam(2, 0.5));
  test->requestNow();
  EXPECT_DOUBLE_EQ(0.5, GetDeltaTimeParam(2)) << "preset only at task start";
  EXPECT_EQ(1u, doubles::count("GC_BRIDGE_ReadPDBOkay"));
}
TEST_F(FabricatedTask, AValidDatabaseKeepsTheMethod) { checkPresetAtStart(this, 1, false); }
TEST_F(FabricatedTask, AnInvalidDatabaseGetsTheDefaultMethodOnce) { checkPresetAtStart(this, 0, true); }

// The task's start delay, held until the test lets it end.
std::atomic<bool> gHoldStartDelay{false};
void heldStartDelay(unsigned long ms) {
  // Recorded before waiting, so the start delay is in the list even while it is held. The loop
  // below holds just the 1000 ms sleep; the 100 ms pauses after integrations pass straight
  // through.
  pekrtest::recordSleep(ms);
  while (ms == 1000 && gHoldStartDelay.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The servers answer as soon as the start-up has started the task: a client's write made while the
// task is still in its start delay is not overwritten by the default method later.
TEST_F(FabricatedTask, TheDefaultMethodIsWrittenBeforeTheStartReturns) {
  ASSERT_TRUE(SetDeltaTimeParam(2, 0.5));
  doubles::setResult("GC_BRIDGE_ReadPDBOkay", 0);
  // Raised before the task starts, otherwise the delay could be over before the client's write is
  // made.
  gHoldStartDelay = true;
  pekrtask::setSleep(heldStartDelay);
  // Started directly, not through request(), which would block until a report. The fixture does
  // not know of this start, so the test must also post and wait by hand: request() would start a
  // second task.
  MC_PEKR_StartTASKPEKR();  // the only task of this test's process
  EXPECT_DOUBLE_EQ(1.0 / 6000.0, GetDeltaTimeParam(2)) << "the default method, before the delay ends";
  ASSERT_TRUE(SetDeltaTimeParam(2, 0.25));  // a client's write during the delay
  // Without this release the task would stay in its start delay and the wait below would run into
  // its limit.
  gHoldStartDelay = false;
  PEKRSH_BRIDGE_DoPEKR();
  ASSERT_TRUE(waitForReports(1)) << "no report";
  EXPECT_DOUBLE_EQ(0.25, GetDeltaTimeParam(2)) << "the client's write survives the task's start";
}

TEST_F(FabricatedTask, EveryReportIsMadeWithTheDataLockHeld) {
  // The braces turn the enumerators into plain int, so that the list has one element type together
  // with the invalid type 7.
  for (int type : {int{SYS_RUN_TYPE_ANALYSIS_e}, int{SYS_RUN_TYPE_BLANK_BASELINE_e}, 7}) {
    settings(type);
    request();
  }
  // Of the three requests above just the analysis integrated, with four calls, so call 5 is
  // channel 1 of the next request and the report after an exception is covered too.
  gFab.throwOnCall = 5;
  settings(SYS_RUN_TYPE_ANALYSIS_e);
  request();
  EXPECT_EQ(4u, doubles::count(kReport));
  EXPECT_EQ(0, gReportsWithoutLock.load());
}

// ---- Parameters -------------------------------------------------------------------------------------

TEST_F(FabricatedTask, TheIntegratorGetsTheStoredMethodWithTheRelativeThresholdAlwaysOn) {
  // Stored as off on purpose: the task must still hand the integrator a relative threshold that is
  // on.
  ASSERT_TRUE(SetUseRelativeThresholdParam(1, 0));
  ASSERT_TRUE(SetNoiseReductionParam(1, 0));
  ASSERT_TRUE(SetComputeBaselinesParam(1, 1));
  ASSERT_TRUE(SetSpikeReductionParam(1, 2.5));
  ASSERT_TRUE(SetDelayTimeParam(1, 0.2));
  ASSERT_TRUE(SetDeltaTimeParam(1, 1.0 / 3000));
  ASSERT_TRUE(AddPeakEventStep(1));
  ASSERT_TRUE(SetPeakEventTime(1, 1, 2.5));
  // The width of the step is what arrives as the event's value, 0.3 below.
  ASSERT_TRUE(SetPeakWidth(1, 1, 0.3));
  request();
  ASSERT_EQ(4u, integrations());
  const INT_PARAMETERS& p = gFab.params[0];
  EXPECT_TRUE(p.UseRelativeThreshold);
  EXPECT_FALSE(p.ReduceNoise);
  EXPECT_TRUE(p.ComputeBaselines);
  EXPECT_DOUBLE_EQ(2.5, p.SpikeReduction);
  EXPECT_DOUBLE_EQ(0.2, p.DeadTime);
  EXPECT_DOUBLE_EQ(1.0 / 3000, p.DeltaTime);
  EXPECT_EQ(0.0, p.PeakSat_Min);
  ASSERT_EQ(1, p.NumberOfEvents);
  // Compared with the stored id, so the test does not depend on which event a newly added step
  // gets.
  EXPECT_EQ(GetEventID(1, 1), gFab.events[0][0].id);
  EXPECT_DOUBLE_EQ(2.5, gFab.events[0][0].time);
  EXPECT_DOUBLE_EQ(0.3, gFab.events[0][0].value);
}

TEST_F(FabricatedTask, AStoredStepCountAbove30HandsOnly30StepsAndIsLogged) {
  for (int k = 0; k < 30; ++k) ASSERT_TRUE(AddPeakEventStep(3));
  // Written past the table's own functions, to give a count of 100 with just 30 steps behind it.
  // Channel 3 is the third call, hence params[2].
  ASSERT_TRUE(pekr::writeInt(SYS_PDB_INDEX_PEKR_NUMBER_PEAK_EVENT_ENTRIES_e, 3, 100));
  testsupport::ProcessLogCapture log;
  request();
  EXPECT_EQ(30, gFab.params[2].NumberOfEvents);
  EXPECT_EQ(1u, log.count("channel 3 stores 100 timed events"));
}

// ---- Signal from the data stream --------------------------------------------------------------------

TEST_F(FabricatedTask, TheRecordCountIsClampedTo0To60000BeforeAnythingIsRead) {
  // The task takes 100 records per second: 300 s gives 30000, 650 s would give 65000 and is cut to
  // 60000, and -3 s becomes 0.
  const struct {
    int runTimeSeconds;
    bool valid;
    int samples;  // 0 = not integrated
  } cases[] = {{650, true, 60000}, {300, true, 30000}, {1000000, true, 60000},
               {-3, true, 0},      {0, true, 0},       {650, false, 0}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.runTimeSeconds);
    // Emptied per case, so that the count of integrations and index 0 refer to this case's
    // request.
    gFab.sizes.clear();
    gFab.signals.clear();
    // 0x0E clears the lowest bit, which is channel 1, and leaves the other three valid.
    doubles::dataStreamRunBuffer()[0].ucValidChans = t.valid ? 0x0F : 0x0E;
    WriteDSRunTime(1, t.runTimeSeconds);
    testing::internal::CaptureStdout();
    request();
    const std::string out = testing::internal::GetCapturedStdout();
    // A channel without samples is skipped, not integrated with size 0, so three calls remain.
    ASSERT_EQ(t.samples > 0 ? 4u : 3u, integrations());
    if (t.samples > 0) {
      EXPECT_EQ(t.samples, gFab.sizes[0]);
      EXPECT_THAT(out, testing::HasSubstr("SignalSize from DS server chan 1 = " + std::to_string(t.samples)));
      EXPECT_EQ(10.0, gFab.signals[0][0]);
      EXPECT_EQ(0.0, gFab.signals[0][t.samples - 1]) << "beyond the fed records";
      EXPECT_EQ(3, GetNumberPeakResults(1));
    } else {
      // The case before the first empty one left three peaks here, so a zero shows that old
      // results are removed and not just left alone.
      EXPECT_EQ(0, GetNumberPeakResults(1)) << "a channel without signal has no results";
      EXPECT_EQ(0, GetNumberLines(1));
    }
    EXPECT_EQ(3, GetNumberPeakResults(2));
  }
}

// ---- Read-back ---------------------------------------------------------------------------------------

TEST_F(FabricatedTask, ReadBackStoresAtMost99PeaksAnd100LinesWithTheFullCounts) {
  // Above both limits, exactly at them, and a small run without lines that must also bring the
  // larger counts down again.
  const struct {
    int peaks, lines;
  } cases[] = {{120, 150}, {99, 100}, {5, 0}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.peaks);
    gFab.peaks = t.peaks;
    gFab.lines = t.lines;
    request();
    const int stored = std::min(t.peaks, 99);
    // Two counts are kept: the peaks held in the store and the peaks the integrator found. With
    // 120 found they read 99 and 120.
    EXPECT_EQ(stored, GetNumberOfDetectedPeaks(1));
    EXPECT_EQ(t.peaks, GetNumPeaksDetected(1));
    EXPECT_EQ(t.lines, GetNumberLines(1));
    // The totals cover the stored peaks alone: for 120 found, the first 99 add up to an area of
    // 4950000 and a height of 49500.
    double area = 0, height = 0;
    for (int i = 0; i < stored; ++i) {
      area += 1000.0 * (i + 1);
      height += 10.0 * (i + 1);
    }
    EXPECT_DOUBLE_EQ(area, GetTotalAreaCalculatedForRun(1));
    EXPECT_DOUBLE_EQ(height, GetTotalHeightCalculatedForRun(1));
    EXPECT_DOUBLE_EQ(1000.0 * stored, GetCorePeakArea(1, stored));
    if (t.lines > 0) {
      // For 150 lines the last stored one is number 100, the integrator's index 99: start time 99,
      // end value 299, type 1.
      const int last = std::min(t.lines, 100);
      EXPECT_DOUBLE_EQ(last - 1, GetLineStartTime(1, last));
      EXPECT_DOUBLE_EQ(200 + last - 1, GetLineEndValue(1, last));
      EXPECT_EQ((last - 1) % 2, GetLineType(1, last));
    }
  }
}

TEST_F(FabricatedTask, EveryPeakFieldIsCopiedAndBaselineIndexesBecomeOneBased) {
  request();
  // The getters count from 1, so peak 2 is the fabricated peak at index 1.
  EXPECT_DOUBLE_EQ(1.5, GetCorePeakRetentionTime(1, 2));
  EXPECT_DOUBLE_EQ(1.4, GetPeakStartTime(1, 2));
  EXPECT_DOUBLE_EQ(1.6, GetPeakEndTime(1, 2));
  EXPECT_DOUBLE_EQ(20.0, GetCorePeakHeight(1, 2));
  EXPECT_DOUBLE_EQ(0.07, GetPeakWidth(1, 2));
  EXPECT_DOUBLE_EQ(1.1, GetPeakAsymmetry(1, 2));
  EXPECT_EQ(1, GetPeakSeparationCode(1, 2));
  EXPECT_EQ(0, GetPeakBaselineIndex(1, 1)) << "no baseline";
  EXPECT_EQ(1, GetPeakBaselineIndex(1, 2)) << "the integrator's first line";
  // Unlike the baseline index, the mother index is stored as the integrator gave it: -1 stays none
  // and 0 is the first peak.
  EXPECT_EQ(-1, GetMotherPeakIndex(1, 1));
  EXPECT_EQ(0, GetMotherPeakIndex(1, 2));
  EXPECT_DOUBLE_EQ(0.25, GetNoise(1)) << "the integration's noise is kept";
}

TEST_F(FabricatedTask, RelativeRetentionTimesComeFromThisRunsIdentification) {
  // Entry 2 (1.5 min) is the reference; nothing was identified before this run.
  peakTable(1, {{"A", 1.0}, {"B", 1.5}, {"C", 2.0}});
  // The ratio needs the time of the peak identified as entry 2, so identification has to come
  // before the relative times: 1.0 / 1.5 for the first peak and 2.0 / 1.5 for the third.
  ASSERT_TRUE(SetRRTPeakNumber(1, 2));
  request();
  ASSERT_EQ(2, GetResultPeakWithIndexNumber(1, 2));
  EXPECT_DOUBLE_EQ(1.0 / 1.5, GetPeakRRT(1, 1));
  EXPECT_DOUBLE_EQ(1.0, GetPeakRRT(1, 2));
  EXPECT_DOUBLE_EQ(2.0 / 1.5, GetPeakRRT(1, 3));
}

// ---- Run types ---------------------------------------------------------------------------------------

TEST_F(FabricatedTask, BlankBaselineEmptiesEveryChannelWithoutIntegrating) {
  // An ordinary run first, so there are results for the blank baseline to remove.
  request();
  ASSERT_EQ(3, GetNumberPeakResults(4));
  settings(SYS_RUN_TYPE_BLANK_BASELINE_e);
  testsupport::ProcessLogCapture log;
  const std::size_t before = doubles::count("DataStreamGetChannelRecords");
  request();
  // Still the four calls of the first request; the unchanged record-count calls below show that
  // the signal was not asked for either.
  EXPECT_EQ(4u, integrations());
  EXPECT_EQ(before, doubles::count("DataStreamGetChannelRecords"));
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(0, GetNumberPeakResults(c));
    EXPECT_EQ(0, GetNumPeaksDetected(c));
    EXPECT_EQ(0, GetNumberLines(c));
  }
  EXPECT_EQ(1u, log.count("PEKR done"));
}

TEST_F(FabricatedTask, AnInvalidRunTypeChangesNothingAndIsReported) {
  request();
  settings(7);
  testing::internal::CaptureStdout();
  request();
  EXPECT_THAT(testing::internal::GetCapturedStdout(), testing::HasSubstr("TASK_PEKR Invalid Run Type"));
  EXPECT_EQ(4u, integrations());
  EXPECT_EQ(3, GetNumberPeakResults(1));
}

TEST_F(FabricatedTask, AnExceptionIsReportedAndLaterChannelsKeepTheirResults) {
  request();
  // Seven peaks instead of three make results of the second request distinguishable from those
  // kept from the first.
  gFab.peaks = 7;
  gFab.throwOnCall = 6;  // channel 2 of the second request
  testsupport::ProcessLogCapture log;
  request();
  EXPECT_EQ(1u, log.count("DoPEKR got std::exception: std::bad_alloc"));
  EXPECT_EQ(7, GetNumberPeakResults(1));
  for (int c = 2; c <= 4; ++c) EXPECT_EQ(3, GetNumberPeakResults(c)) << c;
  // The second request stopped at call 6, so this one makes calls 7 to 10 and the throw does not
  // come again.
  request();  // the task goes on
  EXPECT_EQ(7, GetNumberPeakResults(4));
}

// Calibration runs over two identified components per channel, with fabricated peaks at 1.0 and 1.5.
class CalibrationRun : public FabricatedTask {
 protected:
  // The areas 1000 and 2000 against level quantities 10 and 20 give both components the factor
  // 0.01. Retention-time updating, which the base fixture switches off, is turned on here at 50
  // percent.
  void SetUp() override {
    FabricatedTask::SetUp();
    gFab.peaks = 2;
    for (int c = 1; c <= 4; ++c) {
      peakTable(c, {{"A", 1.0}, {"B", 1.5}}, pekr::kSelectNearest);
      for (int k = 1; k <= 2; ++k) ASSERT_TRUE(SetLevelQuantity(c, k, 1, 10.0 * k));
      ASSERT_TRUE(SetRetentionTimeUpdatePercent(c, 50));
    }
    ASSERT_TRUE(SetRunTypeRetUpdate(1));
  }
};

TEST_F(CalibrationRun, Level8WithRfTypeIgnoreIdentifiesButCalculatesNothing) {
  std::vector<std::vector<unsigned char>> before;
  for (int c = 1; c <= 4; ++c) before.push_back(calibrationImage(c));
  // Moved after the images were taken and still inside the 0.05-minute window, so the peak at 1.0
  // is identified; an update would pull the entry to 1.01.
  ASSERT_TRUE(SetPeakRetentionTime(1, 1, 1.02));
  settings(SYS_RUN_TYPE_CALIBRATION_e, 8, SYS_RFCALCTYPE_IGNORE_e);
  request();
  EXPECT_EQ(4u, integrations()) << "no check pass: it would have integrated twice";
  for (int c = 1; c <= 4; ++c) {
    EXPECT_EQ(2, GetNumIdentifiedPeaksDetected(c));
    EXPECT_EQ(before[c - 1], calibrationImage(c)) << c;
  }
  EXPECT_DOUBLE_EQ(1.02, GetPeakRetentionTime(1, 1)) << "no retention-time update";
  EXPECT_EQ(SYS_CALIBRATION_STATUS_OK_e, GetCalibrationStatus());
}

TEST_F(CalibrationRun, Level1CalibrationFitsAndUpdatesRetentionTimes) {
  ASSERT_TRUE(SetPeakRetentionTime(1, 1, 1.02));
  settings(SYS_RUN_TYPE_CALIBRATION_e, 1, SYS_RFCALCTYPE_AVERAGE_e);
  request();
  EXPECT_DOUBLE_EQ(10.0 / 1000.0, GetLinearCoef(1, 1));
  EXPECT_DOUBLE_EQ(20.0 / 2000.0, GetLinearCoef(4, 2));
  // Half of the way from 1.02 to the peak at 1.0, as the update percentage is 50.
  EXPECT_NEAR(1.01, GetPeakRetentionTime(1, 1), 1e-9) << "half way to the time found";
}

TEST_F(CalibrationRun, GostCyclesEndWithTheirStatus) {
  const struct {
    int cycle;
    bool fails;
    int status;
    bool alarm;
    // -1 means that the cycle must leave the accepted value as it was.
    int accepted;
  } cases[] = {
      {2, true, SYS_CALIBRATION_STATUS_BUSY_e, true, -1},  // the failure waits for a later cycle
      {3, true, SYS_CALIBRATION_STATUS_ACCEPTANCE_FAILED_e, true, 0},
      {5, true, SYS_CALIBRATION_STATUS_FAILED_e, true, 0},
      {5, false, SYS_CALIBRATION_STATUS_OK_e, false, 1},
  };
  ASSERT_TRUE(SetCalibrationMethod(SYS_CALIBRATION_METHOD_GOST_e));
  for (const auto& t : cases) {
    SCOPED_TRACE(testing::Message() << "cycle " << t.cycle << (t.fails ? " failing" : ""));
    // 7 is neither of the two results, 0 and 1, so an untouched value can be told from a written
    // one.
    SetGOSTCalibrationAccepted(7);
    gFab.areaSign = t.fails ? -1 : 1;  // a negative response fails the sample
    settings(SYS_RUN_TYPE_CALIBRATION_e, 1, SYS_RFCALCTYPE_AVERAGE_e, t.cycle);
    request();
    EXPECT_EQ(t.status, GetCalibrationStatus());
    // The failing cases come first, so the last one also shows the alarm going back to false.
    EXPECT_EQ(t.alarm, GetOverallCalibAlarm());
    EXPECT_EQ(t.accepted < 0 ? 7 : t.accepted, GetGOSTCalibrationAccepted());
  }
}

// ---- Recalculation from CHROM.DAT --------------------------------------------------------------------

class Recalculation : public FabricatedTask {
 protected:
  // Writes the run buffer as the data stream's write task would.
  static void writeChromFile() {
    long counts[4], rates[4] = {100, 100, 100, 100};
    // Takes the counts from the same function as the live path, so the file and the buffer
    // describe equally long channels.
    for (int c = 1; c <= 4; ++c) counts[c - 1] = DataStreamGetChannelRecords(c);
    ASSERT_EQ(0u, WriteDSData(doubles::dataStreamRunBuffer(), 1000, counts, rates));
  }
};

TEST_F(Recalculation, AStoredRunIsReadFromTheFileOnceThenTheLiveBufferAgain) {
  chanData_t* b = doubles::dataStreamRunBuffer();
  // A ramp from -3000 to 3993 has a different value in every record, so a shifted sample or a lost
  // sign would show after the trip through the file.
  for (int r = 0; r < 1000; ++r) b[r].ichan3data = r * 7 - 3000;
  writeChromFile();
  request();
  const std::vector<std::vector<double>> live(gFab.signals.begin(), gFab.signals.end());
  for (int r = 0; r < 1000; ++r) b[r] = chanData_t{};  // the buffer moves on
  // The zeroing also wiped the valid-channel bits in record 0. They are restored so that a live
  // read still integrates, but sees zeros, which tells the two sources apart.
  b[0].ucValidChans = 0x0F;
  EXPECT_TRUE(PEKRSH_BRIDGE_WriteChromReadFromFlashOnce());
  testing::internal::CaptureStdout();
  request();
  EXPECT_THAT(testing::internal::GetCapturedStdout(),
              testing::HasSubstr("Opening CHROM.DAT; chan points: 1000 1000 1000 1000."));
  ASSERT_EQ(8u, integrations());
  // Entries 4 to 7 are the second request, compared with the same channels of the first.
  for (int c = 0; c < 4; ++c) EXPECT_EQ(live[c], gFab.signals[4 + c]) << "channel " << c + 1;
  request();
  ASSERT_EQ(12u, integrations());
  EXPECT_EQ(0.0, gFab.signals[8][0]) << "the next request reads the live buffer";
}

TEST_F(Recalculation, AFileThatCannotBeReadLeavesEveryChannelEmptyWithOneLogLine) {
  writeChromFile();
  const std::string path = chromdata::dataFilePath();
  const struct {
    const char* what;
    std::function<void()> spoil;
  } cases[] = {
      {"missing", [&] { std::remove(path.c_str()); }},
      {"truncated", [&] { ::truncate(path.c_str(), CHROM_HEADER_SIZE + 100); }},
      {"not a chromatogram", [&] { std::ofstream(path, std::ios::binary | std::ios::trunc) << "garbage"; }},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.what);
    // Rewritten for each case, as the one before has left the file spoiled.
    writeChromFile();
    t.spoil();
    gFab.sizes.clear();
    // A live request fills the channels first, so their being empty afterwards is the work of the
    // failed read.
    request();
    ASSERT_EQ(3, GetNumberPeakResults(2));
    testsupport::ProcessLogCapture log;
    PEKRSH_BRIDGE_WriteChromReadFromFlashOnce();
    request();
    EXPECT_EQ(4u, integrations()) << "only the first, live request integrated";
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(0, GetNumberPeakResults(c));
    EXPECT_EQ(1u, log.count("CHROM.DAT cannot be read"));
    EXPECT_EQ(1u, log.count("PEKR done"));
    // Made without setting the flag again: a failed read uses up the one-time request just as a
    // good one does.
    request();
    EXPECT_EQ(3, GetNumberPeakResults(2)) << "the flag was cleared";
  }
}

TEST(IntegratorTaskBridge, StoreOnFlashModeIsPassedToTheDataStream) {
  // This test has no fixture and starts no task, so it clears the recorded calls itself.
  doubles::reset();
  EXPECT_TRUE(PEKRSH_BRIDGE_WriteStoreOnFlashMode(true));
  EXPECT_TRUE(PEKRSH_BRIDGE_WriteStoreOnFlashMode(false));
  EXPECT_THAT(doubles::callsTo("SetWriteFilesToFlash"),
              ElementsAre("SetWriteFilesToFlash(1)", "SetWriteFilesToFlash(0)"));
}

}  // namespace
