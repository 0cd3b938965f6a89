// The run ports: what the pressure loops, zones, detectors and channel boards report becomes the
// instrument's events, the records' ready and fault flags and handled errors; the commands reach their
// component; column readings raise the logged maximum; the channel port passes values through.
#include <cmath>
#include <functional>
#include <limits>

#include "DetectorServices.h"
#include "GC_RunPorts.h"
#include "InstrumentFixture.h"
#include "InstrumentServices.h"
#include "PdbshBridge.h"

namespace {

using Strings = std::vector<std::string>;

// The events the ports queued, by their model names, taken off the queues without dispatching.
Strings takeEvents() {
  // Indexed by the event number, so position matters: number 5 becomes GC_INSTRevent7 and number 6
  // becomes GC_INSTRevent11, because the model's names have gaps. The table covers numbers 0 to
  // 12; a further instrument event needs an entry here before a test may queue it, or the lookup
  // reads past the end.
  static const int kInstrNames[] = {1, 2, 3, 4, 5, 7, 11, 12, 13, 14, 15, 16, 17};
  Strings out;
  for (;;) {
    // The self queue is tried first on each pass, so when both queues hold events, the self events
    // come out ahead of the others whatever order they were sent in. Expected lists in the cases
    // must follow this order.
    Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
    if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
    if (e == nullptr) break;
    // The class number has to be checked before the event number is interpreted, since event
    // numbers are counted per class and the same number means different things for the instrument
    // and a detector.
    if (e->destination_object_number == GC_INSTR_CLASS_NUMBER) {
      out.push_back("GC_INSTRevent" + std::to_string(kInstrNames[e->event_number]));
    } else if (e->destination_object_number == GC_DET_CLASS_NUMBER) {
      // Two detector events are told apart by name; whatever else a detector receives is listed as
      // 18, the event expected for a detector that is not ready.
      const int n = e->event_number == GC_DET_EV_READY ? 7 : e->event_number == GC_DET_EV_BROKEN ? 9 : 18;
      out.push_back("GC_DETevent" + std::to_string(n));
    } else {
      // An event for some other class is still listed, by its class number, so an unexpected one
      // makes the comparison fail instead of disappearing.
      out.push_back("class" + std::to_string(e->destination_object_number));
    }
    // Once off the queue the event belongs to this loop, which frees it after its name has been
    // copied; e must not be used below this line.
    Escher_DeletextUMLEvent(e);
  }
  return out;
}

class RunPortTest : public InstrumentTest {
 protected:
  // Builds the records first and clears the traces last. The base set-up comes before everything
  // else, so that the records are added to an instrument that is already in place.
  void SetUp() override {
    InstrumentTest::SetUp();
    instr_ = instrument();
    // Channel 1 direct with every heated record and a detector, 2 disabled, 3 a channel board;
    // channel 4 does not exist.
    channel(1);
    hi_ = GC_create<GC_HI>(GC_HI_CLASS_NUMBER);
    hi_->Position = 1;
    hitl_ = GC_create<GC_HITL>(GC_HITL_CLASS_NUMBER);
    hitl_->Position = 1;
    hdtl_ = GC_create<GC_HDTL>(GC_HDTL_CLASS_NUMBER);
    hdtl_->Position = 1;
    det_ = GC_create<GC_DET>(GC_DET_CLASS_NUMBER);
    det_->Position = 1;
    channel(2, true);
    // The disabled channel gets a detector record on purpose: a detector report for channel 2 is
    // then dropped because of the disabled channel and not because the record is missing.
    GC_create<GC_DET>(GC_DET_CLASS_NUMBER)->Position = 2;
    channel(3);
    hsl_ = GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER);
    // The sample line belongs to no channel and carries a Number instead of a Position; reports
    // about it come with channel 0 and the zone INLET1.
    hsl_->Number = 1;
    // The result is dropped: this empties the queues, so that events caused by creating the
    // records do not show up in a test's expected list. Resetting the doubles does the same for
    // recorded calls, which CommandTest compares as a complete list.
    takeEvents();
    doubles::reset();
  }
  // Looks the record up afresh at each call. SetUp above does not create these records itself, and
  // the callers use the result without a null check, so ask just for channels that were set up: 1,
  // 2 or 3, not 4.
  static GC_PCTL* pctl(int n) { return GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, n); }
  static GC_HC* hc(int n) { return GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, n); }

  GC_INSTR* instr_ = nullptr;
  GC_HI* hi_ = nullptr;
  GC_HITL* hitl_ = nullptr;
  GC_HDTL* hdtl_ = nullptr;
  GC_DET* det_ = nullptr;
  // Stays set after a test deletes the sample line record, so it then points at a deleted object.
  // A case that deletes the record must not read hsl_ afterwards, which is why the one in the
  // report table has no check.
  GC_HSL* hsl_ = nullptr;
};

// Zones know two states, ready or not ready, while pressure loops keep the full run-ready state
// they were sent. R and N are therefore for the TemperatureReady fields and not for PressureReady.
constexpr auto R = SYS_READY_NOTREADY_READY_e;
constexpr auto N = SYS_READY_NOTREADY_NOTREADY_e;
// Passed where a report has no temperature zone: by pressure loops, detectors and channel boards.
constexpr auto NONE = SYS_TZONE_NONE_e;

// Breaks a cycle: the case's functions take a ReportTest&, while ReportTest is itself derived from
// a template over the case. A reference needs no more than this declaration.
class ReportTest;
// One report and everything it should leave behind. The test runs before, then report, then
// compares events and handled, then runs check; before and check may be null.
struct ReportCase {
  // Also becomes the last part of the test's name, so it must be unique in the table and made of
  // letters and digits, as GoogleTest requires.
  const char* name;
  std::function<void(ReportTest&)> before;  // records set up beyond the fixture's
  std::function<void()> report;
  // Compared as a whole, in the order takeEvents delivers: an additional, missing or swapped event
  // fails the case.
  Strings events;
  // Channel 3 with message 20 gives 3 x 1000 + 20 = 3020; channel 0, the instrument itself, with
  // message 2 gives plain 2.
  int handled;  // channel x 1000 + message of the handled error; 0: none handled
  std::function<void(ReportTest&)> check;
};
// GoogleTest finds this by its name and argument type and prints the case's name in failures;
// without it the raw bytes of the struct would be shown.
void PrintTo(const ReportCase& c, std::ostream* os) { *os << c.name; }

// The table's lambdas are not members of the fixture, so they cannot reach its protected records.
// The using lines and accessors open up exactly what the cases need.
class ReportTest : public RunPortTest, public ::testing::WithParamInterface<ReportCase> {
 public:
  using RunPortTest::hc;
  using RunPortTest::pctl;
  GC_HI* hi() { return hi_; }
  GC_HITL* hitl() { return hitl_; }
  GC_HDTL* hdtl() { return hdtl_; }
  GC_HSL* hsl() { return hsl_; }
  // Channel 3's own record, which holds a board's detector status and error mark; a channel board
  // has no separate detector record in this fixture.
  GC_CHCT* board() { return GC_channel(3); }
};

// Shared body of all report cases. Since SetUp has already emptied the queues, events queued by
// before would be counted as the report's; the cases therefore use before just to set fields or
// delete a record.
TEST_P(ReportTest, ChangesRecordsAndSendsEvents) {
  const ReportCase& c = GetParam();
  // An empty std::function throws when called, so the optional steps are tested first.
  if (c.before) c.before(*this);
  c.report();
  EXPECT_EQ(takeEvents(), c.events);
  // The remainder keeps channel and message and ignores whatever the code carries above four
  // digits: 21006 would compare as 1006. An untouched error code has to give 0 here.
  EXPECT_EQ(instr_->ErrorCode % 10000, c.handled);
  if (c.check) c.check(*this);
}

// Event 3 tells the instrument that a component is ready, event 4 that one is not. Most report
// cases expect one of these or none.
const Strings kReady{"GC_INSTRevent3"};
const Strings kNotReady{"GC_INSTRevent4"};
const Strings kNone{};

// Idle ready and run ready count as ready, flush ready and not ready as not ready, though the
// pressure record keeps the exact state. A disabled channel still stores readiness but sends no
// event, and its pressure errors are dropped entirely. Pressure messages 6 and 7 give events 11
// and 12, message 22 gives 11 and 16. Message 2, pressure restored, clears the fault and sends
// nothing, yet is still handled as 1002.
INSTANTIATE_TEST_SUITE_P(
    Reports, ReportTest,
    ::testing::Values(
        // Pressure loops.
        ReportCase{"PressureIdleReady", nullptr, [] { GC_PM_RUN_Ready(1, SYS_RUN_READY_IDLE_READY_e, NONE); }, kReady, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.pctl(1)->PressureReady, SYS_RUN_READY_IDLE_READY_e); }},
        ReportCase{"PressureRunReady", nullptr, [] { GC_PM_RUN_Ready(1, SYS_RUN_READY_RUN_READY_e, NONE); }, kReady, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.pctl(1)->PressureReady, SYS_RUN_READY_RUN_READY_e); }},
        ReportCase{"PressureNotReady",
                   [](ReportTest& t) { t.pctl(1)->PressureReady = SYS_RUN_READY_IDLE_READY_e; },
                   [] { GC_PM_RUN_Ready(1, SYS_RUN_READY_NOT_READY_e, NONE); }, kNotReady, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.pctl(1)->PressureReady, SYS_RUN_READY_NOT_READY_e); }},
        ReportCase{"PressureFlushReadyCountsAsNotReady", nullptr,
                   [] { GC_PM_RUN_Ready(1, SYS_RUN_READY_FLUSH_READY_e, NONE); }, kNotReady, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.pctl(1)->PressureReady, SYS_RUN_READY_FLUSH_READY_e); }},
        ReportCase{"PressureOfDisabledChannelOnlyStored", nullptr,
                   [] { GC_PM_RUN_Ready(2, SYS_RUN_READY_IDLE_READY_e, NONE); }, kNone, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.pctl(2)->PressureReady, SYS_RUN_READY_IDLE_READY_e); }},
        ReportCase{"PressureTooLowIsPressureError", nullptr,
                   [] { GC_PM_RUN_Error(1, SYS_MSG_TOO_LOW_PRESSURE_e, NONE); },
                   Strings{"GC_INSTRevent11", "GC_INSTRevent12"}, 1006,
                   [](ReportTest& t) { EXPECT_TRUE(t.pctl(1)->Faulted); }},
        ReportCase{"PressureFaultIsPressureError", nullptr,
                   [] { GC_PM_RUN_Error(1, SYS_MSG_CHAN_PRESSURE_FAULT_e, NONE); },
                   Strings{"GC_INSTRevent11", "GC_INSTRevent12"}, 1007,
                   [](ReportTest& t) { EXPECT_TRUE(t.pctl(1)->Faulted); }},
        ReportCase{"PressureTooHighBreaks", nullptr, [] { GC_PM_RUN_Error(1, SYS_MSG_PRESSURE_TOO_HIGH_e, NONE); },
                   Strings{"GC_INSTRevent11", "GC_INSTRevent16"}, 1022,
                   [](ReportTest& t) { EXPECT_TRUE(t.pctl(1)->Faulted); }},
        ReportCase{"PressureRestoredClearsTheFaultWithoutEvent",
                   [](ReportTest& t) { t.pctl(1)->Faulted = true; },
                   [] { GC_PM_RUN_Error(1, SYS_MSG_PRESSURE_RESTORED_e, NONE); }, kNone, 1002,
                   [](ReportTest& t) { EXPECT_FALSE(t.pctl(1)->Faulted); }},
        ReportCase{"PressureErrorOfDisabledChannelDropped", nullptr,
                   [] { GC_PM_RUN_Error(2, SYS_MSG_TOO_LOW_PRESSURE_e, NONE); }, kNone, 0,
                   [](ReportTest& t) { EXPECT_FALSE(t.pctl(2)->Faulted); }},
        ReportCase{"PressureErrorOfInstrumentOnlyHandled", nullptr,
                   [] { GC_PM_RUN_Error(0, SYS_MSG_PRESSURE_RESTORED_e, NONE); }, kNone, 2, nullptr},
        // Temperature zones.
        ReportCase{"SampleLineReady", nullptr, [] { GC_TZ_RUN_Ready(0, SYS_RUN_READY_RUN_READY_e, SYS_TZONE_INLET1_e); },
                   kReady, 0, [](ReportTest& t) { EXPECT_EQ(t.hsl()->TemperatureReady, R); }},
        ReportCase{"SampleLineNotReadyWithoutRecordStillReported",
                   [](ReportTest& t) { GC_delete(t.hsl(), GC_HSL_CLASS_NUMBER); },
                   [] { GC_TZ_RUN_Ready(0, SYS_RUN_READY_NOT_READY_e, SYS_TZONE_INLET1_e); }, kNotReady, 0, nullptr},
        ReportCase{"Inlet2Ignored", nullptr, [] { GC_TZ_RUN_Ready(0, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_INLET2_e); },
                   kNone, 0, [](ReportTest& t) { EXPECT_EQ(t.hsl()->TemperatureReady, N); }},
        ReportCase{"ColumnReady", nullptr, [] { GC_TZ_RUN_Ready(1, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_COLUMN_e); },
                   kReady, 0, [](ReportTest& t) { EXPECT_EQ(t.hc(1)->TemperatureReady, R); }},
        ReportCase{"InjectorFlushReadyIsNotReady",
                   [](ReportTest& t) { t.hi()->TemperatureReady = R; },
                   [] { GC_TZ_RUN_Ready(1, SYS_RUN_READY_FLUSH_READY_e, SYS_TZONE_INJECTOR_e); }, kNotReady, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.hi()->TemperatureReady, N); }},
        ReportCase{"TransferLines", nullptr,
                   [] {
                     // Two reports in one case: the instrument is told once per report, hence
                     // event 3 twice in the expected list.
                     GC_TZ_RUN_Ready(1, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e);
                     GC_TZ_RUN_Ready(1, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_COLUMN_DETECTOR_TRANSFER_e);
                   },
                   Strings{"GC_INSTRevent3", "GC_INSTRevent3"}, 0,
                   [](ReportTest& t) {
                     EXPECT_EQ(t.hitl()->TemperatureReady, R);
                     EXPECT_EQ(t.hdtl()->TemperatureReady, R);
                     // The column's own zone must stay not ready: a transfer line touching the
                     // column must not be mistaken for the column itself.
                     EXPECT_EQ(t.hc(1)->TemperatureReady, N);
                   }},
        ReportCase{"ZoneOfDisabledChannelOnlyStored", nullptr,
                   [] { GC_TZ_RUN_Ready(2, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_COLUMN_e); }, kNone, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.hc(2)->TemperatureReady, R); }},
        ReportCase{"SampleLineErrorOfSeverityZeroIsNotReady", nullptr,
                   [] { GC_TZ_RUN_Error(0, SYS_MSG_PRESSURE_RESTORED_e, SYS_TZONE_INLET1_e); }, kNotReady, 2,
                   [](ReportTest& t) { EXPECT_TRUE(t.hsl()->Faulted); }},
        ReportCase{"ColumnError", nullptr, [] { GC_TZ_RUN_Error(1, SYS_MSG_TOO_LOW_PRESSURE_e, SYS_TZONE_COLUMN_e); },
                   Strings{"GC_INSTRevent11", "GC_INSTRevent4"}, 1006,
                   [](ReportTest& t) {
                     // The error marks the record of the reported zone and leaves its neighbour on
                     // the same channel alone. For the instrument it also counts as not ready, so
                     // event 4 follows event 11. Message 2 on a zone gives event 4 without 11, and
                     // unlike on a pressure loop it sets the fault.
                     EXPECT_TRUE(t.hc(1)->Faulted);
                     EXPECT_FALSE(t.hi()->Faulted);
                   }},
        ReportCase{"InjectorError", nullptr,
                   [] { GC_TZ_RUN_Error(1, SYS_MSG_PRESSURE_RESTORED_e, SYS_TZONE_INJECTOR_e); }, kNotReady, 1002,
                   [](ReportTest& t) { EXPECT_TRUE(t.hi()->Faulted); }},
        // Detectors.
        ReportCase{"DetectorReady", nullptr, [] { GC_TCD_RUN_Ready(1, SYS_RUN_READY_RUN_READY_e, NONE); },
                   Strings{"GC_INSTRevent3", "GC_DETevent7"}, 0, nullptr},
        ReportCase{"DetectorFlushReadyIsNotReady", nullptr, [] { GC_TCD_RUN_Ready(1, SYS_RUN_READY_FLUSH_READY_e, NONE); },
                   Strings{"GC_INSTRevent4", "GC_DETevent18"}, 0, nullptr},
        ReportCase{"DetectorWithoutRecordIgnored", nullptr, [] { GC_TCD_RUN_Ready(3, SYS_RUN_READY_RUN_READY_e, NONE); },
                   kNone, 0, nullptr},
        ReportCase{"DetectorOfDisabledChannelIgnored", nullptr,
                   [] { GC_TCD_RUN_Ready(2, SYS_RUN_READY_RUN_READY_e, NONE); }, kNone, 0, nullptr},
        ReportCase{"DetectorError", nullptr, [] { GC_TCD_RUN_Error(1, SYS_MSG_PRESSURE_RESTORED_e, NONE); },
                   Strings{"GC_DETevent9"}, 1002, nullptr},
        // Channel boards.
        ReportCase{"BoardFlushReadyIsNotReadyThenReady", nullptr,
                   [] { GC_PROXY_RUN_Ready(3, SYS_RUN_READY_FLUSH_READY_e, NONE); },
                   Strings{"GC_INSTRevent4", "GC_INSTRevent3"}, 0,
                   [](ReportTest& t) {
                     // A board reports one state for its whole channel, and the port spreads it
                     // over pressure, detector and column. Flush ready is split: the pressure is
                     // stored as idle ready while detector and column remain not ready. That is
                     // why this single report sends both event 4 and event 3.
                     EXPECT_EQ(t.pctl(3)->PressureReady, SYS_RUN_READY_IDLE_READY_e);
                     EXPECT_EQ(t.board()->TCDstatus, SYS_STATUS_NOT_READY_e);
                     EXPECT_EQ(t.hc(3)->TemperatureReady, N);
                   }},
        ReportCase{"BoardReady", nullptr, [] { GC_PROXY_RUN_Ready(3, SYS_RUN_READY_RUN_READY_e, NONE); }, kReady, 0,
                   [](ReportTest& t) {
                     // With run ready all three parts become ready, and the instrument gets a
                     // single event 3 for the board, not one per part.
                     EXPECT_EQ(t.pctl(3)->PressureReady, SYS_RUN_READY_RUN_READY_e);
                     EXPECT_EQ(t.board()->TCDstatus, SYS_STATUS_READY_e);
                     EXPECT_EQ(t.hc(3)->TemperatureReady, R);
                   }},
        ReportCase{"BoardNotReady", [](ReportTest& t) { t.board()->TCDstatus = SYS_STATUS_READY_e; },
                   [] { GC_PROXY_RUN_Ready(3, SYS_RUN_READY_NOT_READY_e, NONE); }, kNotReady, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.board()->TCDstatus, SYS_STATUS_NOT_READY_e); }},
        ReportCase{"FaultedBoardReadyRecovers", [](ReportTest& t) { t.board()->TCDstatus = SYS_STATUS_FAULTED_e; },
                   [] { GC_PROXY_RUN_Ready(3, SYS_RUN_READY_IDLE_READY_e, NONE); }, kReady, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.board()->TCDstatus, SYS_STATUS_READY_e); }},
        ReportCase{"FaultedBoardNotReadyStaysFaulted",
                   [](ReportTest& t) { t.board()->TCDstatus = SYS_STATUS_FAULTED_e; },
                   [] { GC_PROXY_RUN_Ready(3, SYS_RUN_READY_FLUSH_READY_e, NONE); },
                   Strings{"GC_INSTRevent4", "GC_INSTRevent3"}, 0,
                   [](ReportTest& t) { EXPECT_EQ(t.board()->TCDstatus, SYS_STATUS_FAULTED_e); }},
        ReportCase{"DisabledBoardStillReports", [](ReportTest& t) { t.board()->IsDisabled = true; },
                   [] { GC_PROXY_RUN_Ready(3, SYS_RUN_READY_IDLE_READY_e, NONE); }, kReady, 0, nullptr},
        ReportCase{"BoardCalibrationFailedFaultsTheDetector", nullptr,
                   [] { GC_PROXY_RUN_Error(3, SYS_MSG_TCD_CALIB_FAILED_e, NONE); }, Strings{"GC_INSTRevent11"}, 3020,
                   [](ReportTest& t) {
                     // A failed calibration, message 20, faults the detector status and leaves the
                     // channel's error mark unset. The next two cases show the other paths:
                     // message 6 sets the mark, message 2 changes nothing on the record but is
                     // still handled.
                     EXPECT_EQ(t.board()->TCDstatus, SYS_STATUS_FAULTED_e);
                     EXPECT_FALSE(t.board()->ProxyChannelInError);
                   }},
        ReportCase{"BoardAdvisoryErrorMarksTheChannel", nullptr,
                   [] { GC_PROXY_RUN_Error(3, SYS_MSG_TOO_LOW_PRESSURE_e, NONE); }, Strings{"GC_INSTRevent11"}, 3006,
                   [](ReportTest& t) { EXPECT_TRUE(t.board()->ProxyChannelInError); }},
        ReportCase{"BoardDiagnosticLeavesTheChannel", nullptr,
                   [] { GC_PROXY_RUN_Error(3, SYS_MSG_PRESSURE_RESTORED_e, NONE); }, kNone, 3002,
                   [](ReportTest& t) { EXPECT_FALSE(t.board()->ProxyChannelInError); }},
        ReportCase{"BoardErrorCleared",
                   [](ReportTest& t) {
                     // Both marks are set beforehand, so the check can see that a single clear
                     // call removes the two of them.
                     t.board()->TCDstatus = SYS_STATUS_FAULTED_e;
                     t.board()->ProxyChannelInError = true;
                   },
                   [] { GC_PROXY_RUN_ClearError(3, NONE); }, kNone, 0,
                   [](ReportTest& t) {
                     // Clearing leads to not ready, not to ready: the detector status becomes
                     // ready through a later ready report, as in FaultedBoardReadyRecovers.
                     EXPECT_EQ(t.board()->TCDstatus, SYS_STATUS_NOT_READY_e);
                     EXPECT_FALSE(t.board()->ProxyChannelInError);
                   }},
        ReportCase{"ClearErrorOfOtherComponentsDoesNothing",
                   [](ReportTest& t) { t.pctl(1)->Faulted = true; },
                   [] {
                     // Just the channel boards act on a clear call. A pressure loop loses its
                     // fault through the pressure restored message instead, so here the fault set
                     // beforehand has to survive.
                     GC_PM_RUN_ClearError(1, NONE);
                     GC_TCD_RUN_ClearError(1, NONE);
                   },
                   kNone, 0, [](ReportTest& t) { EXPECT_TRUE(t.pctl(1)->Faulted); }},
        // A channel without records (4) changes nothing.
        ReportCase{"ChannelWithoutRecordsChangesNothing", nullptr,
                   [] {
                     // Each of these calls has to cope with a failed record lookup. Handled stays
                     // 0, so errors for an unknown channel are not even passed on, unlike those
                     // for channel 0, which stands for the instrument.
                     GC_PM_RUN_Ready(4, SYS_RUN_READY_IDLE_READY_e, NONE);
                     GC_PM_RUN_Error(4, SYS_MSG_TOO_LOW_PRESSURE_e, NONE);
                     GC_TZ_RUN_Ready(4, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_COLUMN_e);
                     GC_TZ_RUN_Error(4, SYS_MSG_TOO_LOW_PRESSURE_e, SYS_TZONE_COLUMN_e);
                     GC_TCD_RUN_Error(4, SYS_MSG_TOO_LOW_PRESSURE_e, NONE);
                     GC_PROXY_RUN_Ready(4, SYS_RUN_READY_IDLE_READY_e, NONE);
                     GC_PROXY_RUN_Error(4, SYS_MSG_TOO_LOW_PRESSURE_e, NONE);
                     GC_PROXY_RUN_ClearError(4, NONE);
                   },
                   kNone, 0, nullptr}),
    [](const ::testing::TestParamInfo<ReportCase>& info) { return std::string(info.param.name); });

TEST_F(RunPortTest, HandledErrorsAndMessagesReachTheErrorHandlingAndTheLog) {
  // HandleError goes straight to the error handling, without touching records or looking at the
  // component's state. Each call replaces the code of the one before: 1002, then 3002, then 1003.
  // Here the complete code is compared, not its last four digits.
  GC_PM_RUN_HandleError(1, SYS_MSG_PRESSURE_RESTORED_e);
  EXPECT_EQ(instr_->ErrorCode, 1002);
  GC_TCD_RUN_HandleError(3, SYS_MSG_PRESSURE_RESTORED_e);
  EXPECT_EQ(instr_->ErrorCode, 3002);
  GC_PROXY_RUN_HandleError(1, SYS_MSG_START_FLUSH_CYCLE_e);
  EXPECT_EQ(instr_->ErrorCode, 1003);
  // Declared after the handled errors, one of which carries the same start flush message as the
  // zone's report below. Keep this order, so that the count of 1 is about the zone's message.
  testsupport::ProcessLogCapture log;
  GC_TZ_RUN_Message(3, SYS_MSG_START_FLUSH_CYCLE_e, SYS_TZONE_NONE_e);
  GC_PM_RUN_Message(3, SYS_MSG_FLUSH_CYCLE_PASSED_e, SYS_TZONE_NONE_e);
  EXPECT_EQ(log.count("Start flush cycle."), 1u) << "zones output their messages with the channel";
  EXPECT_EQ(log.count("Flush cycle passed."), 0u) << "the pressure loops' messages are not output";
}

TEST_F(RunPortTest, RunTimeOfEveryPortIsTheStatusBridgesRunTime) {
  doubles::setResult("GC_UI_STBRG_op_ReadRunTimeMsecStatus", 1234);
  // The expectation is what the bridge itself returns, not the literal 1234, so the test says that
  // all four ports agree with the bridge.
  const int expected = GC_UI_STBRG_op_ReadRunTimeMsecStatus();
  EXPECT_EQ(GC_PM_RUN_RunTimeMsecStatus(), expected);
  EXPECT_EQ(GC_TZ_RUN_RunTimeMsecStatus(), expected);
  EXPECT_EQ(GC_TCD_RUN_RunTimeMsecStatus(), expected);
  EXPECT_EQ(GC_PROXY_RUN_RunTimeMsecStatus(), expected);
}

// The readings are the status bridge's: the forwarders do exactly what a direct call does.
TEST_F(RunPortTest, PressureAndDetectorReadingsGoToTheStatusBridge) {
  // Records the calls made by the direct route, clears them, runs the forwarder and compares the
  // two lists, names and arguments alike. The values expected need not be written down, so a
  // change inside the bridge does not break the test.
  auto sameAsDirect = [](const std::function<void()>& direct, const std::function<void()>& forwarded) {
    doubles::reset();
    direct();
    const Strings expected = doubles::calls();
    doubles::reset();
    forwarded();
    EXPECT_EQ(doubles::calls(), expected);
    // Two empty lists would be equal too; this makes sure that the direct call left a trace to
    // compare with.
    EXPECT_FALSE(expected.empty());
  };
  sameAsDirect([] { GC_UI_STBRG_op_AcceptColumnPressureStatus(2, 250000.0); },
               [] { GC_PM_PressureReading(2, 250000.0); });
  // Written out without the helper, which would insist on at least one recorded call; this
  // comparison asks that both routes record the same.
  doubles::reset();
  GC_UI_STBRG_op_AcceptTCDSignal(1, 5, 0.25);
  const Strings direct = doubles::calls();
  doubles::reset();
  GC_TCD_TCDReading(1, 5, 0.25);
  EXPECT_EQ(doubles::calls(), direct);
}

// --- Column readings and the minimal temperature --------------------------------------------------
struct ColumnCase {
  const char* name;
  int channel;
  double reading;
  // 250.0 is the value the test stores beforehand, so a case giving 250.0 here says that the
  // reading must not change the log.
  double maximum;  // after the reading
};
void PrintTo(const ColumnCase& c, std::ostream* os) { *os << c.name; }
class ColumnReadingTest : public RunPortTest, public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(ColumnReadingTest, RaisesTheLoggedMaximumOnlyWithin0To400) {
  const ColumnCase& c = GetParam();
  auto* module = GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER);
  module->Position = c.channel;
  module->NumberOfInjections = 12;
  module->MaxTemperature = 250.0;
  // Computed after the fields are filled in, so that the log starts out consistent; setting a
  // logged field below this line would leave the checksum stale.
  module->LogCksm = GC_INTERNL_op_CalcAMLogCksm(c.channel);
  const i_t before = module->LogCksm;
  GC_TZ_TemperatureReading(c.channel, c.reading, SYS_TZONE_COLUMN_e);
  // Holds for rejected readings as well: 401, -5, not-a-number and those of the disabled channel
  // are kept out of the log but not out of the data stream.
  EXPECT_EQ(doubles::count("AcceptColumnTemperatureData"), 1u) << "every reading reaches the data stream";
  EXPECT_EQ(module->MaxTemperature, c.maximum);
  // Recomputed from the record as it is now: when the maximum is raised, the stored checksum has
  // to be renewed with it.
  EXPECT_EQ(module->LogCksm, GC_INTERNL_op_CalcAMLogCksm(c.channel));
  // Without a new maximum the stored checksum must also be the one from before the reading.
  if (c.maximum == 250.0) {
    EXPECT_EQ(module->LogCksm, before);
  }
}
// The upper limit is inclusive: 400 is logged, 401 is not. 300 raises the stored 250, while 200 is
// valid but lower and leaves it. Not-a-number fails every ordered comparison, so a range test has
// to be written such that a failed comparison rejects the reading. Channel 2 gets 300, valid in
// itself, to show that a disabled channel logs nothing.
INSTANTIATE_TEST_SUITE_P(Readings, ColumnReadingTest,
                         ::testing::Values(ColumnCase{"Above", 1, 300.0, 300.0}, ColumnCase{"AtTheLimit", 1, 400.0, 400.0},
                                           ColumnCase{"OverTheLimit", 1, 401.0, 250.0},
                                           ColumnCase{"BelowTheMaximum", 1, 200.0, 250.0},
                                           ColumnCase{"Negative", 1, -5.0, 250.0},
                                           ColumnCase{"NotANumber", 1, std::numeric_limits<double>::quiet_NaN(), 250.0},
                                           ColumnCase{"DisabledChannel", 2, 300.0, 250.0}),
                         [](const ::testing::TestParamInfo<ColumnCase>& info) { return std::string(info.param.name); });

TEST_F(RunPortTest, OtherZoneReadingsGoToTheDataStreamOnlyWithTheirRecord) {
  GC_TZ_TemperatureReading(0, 61.5, SYS_TZONE_INLET1_e);
  GC_TZ_TemperatureReading(1, 101.5, SYS_TZONE_INJECTOR_e);
  GC_TZ_TemperatureReading(3, 99.0, SYS_TZONE_INJECTOR_e);  // no heated injector
  GC_TZ_TemperatureReading(1, 70.0, SYS_TZONE_INJECTOR_COLUMN_TRANSFER_e);
  // Exactly one call from four readings: channel 3 has no injector record, and sample line and
  // transfer line readings must not end up in the injector's data.
  EXPECT_EQ(doubles::callsTo("AcceptInjectorTemperatureData"), Strings{"AcceptInjectorTemperatureData(1,101.5)"});
  GC_delete(hsl_, GC_HSL_CLASS_NUMBER);
  // Counts calls of every name, so the repeated sample line reading may not cause any recorded
  // call once its record is gone.
  const auto before = doubles::calls().size();
  GC_TZ_TemperatureReading(0, 61.5, SYS_TZONE_INLET1_e);
  EXPECT_EQ(doubles::calls().size(), before) << "no sample line, no data";
}

struct MinimalCase {
  int channel;
  SYS_TZONE_t zone;
  SYS_PDB_INDEX_t stored;
  // The channel under which the set point is stored. In the cases below it equals the channel
  // given to the port, with 0 for the sample line.
  int storeChannel;
};
class MinimalTemperatureTest : public RunPortTest, public ::testing::WithParamInterface<MinimalCase> {};

// Switching on replaces the set point by 30; switching off brings back the stored value cut to
// whole degrees, 87.9 becoming 87.0. Rounding would give 88, so the chosen value tells the two
// apart.
TEST_P(MinimalTemperatureTest, ThirtyDegreesOnTheStoredSetPointTruncatedOff) {
  const MinimalCase& c = GetParam();
  PDBSH_WriteReal(c.storeChannel, c.stored, 87.9);
  // The last branch takes any zone other than sample line and column as the injector, and the
  // column is fixed to channel 1. A case for another zone or channel needs its own branch here.
  r_t* setpoint = c.zone == SYS_TZONE_INLET1_e ? &hsl_->SetpointTemperature
                  : c.zone == SYS_TZONE_COLUMN_e ? &hc(1)->SetpointTemperature
                                                 : &hi_->SetpointTemperature;
  GC_TZ_UseMinimalTemperature(c.channel, true, c.zone);
  EXPECT_EQ(*setpoint, 30.0);
  GC_TZ_UseMinimalTemperature(c.channel, false, c.zone);
  EXPECT_EQ(*setpoint, 87.0);
  // Switching on and switching off are both passed to the zones' bridge, in addition to the change
  // of the set point.
  EXPECT_EQ(doubles::count("TZ_BRIDGE_UseMinimalTemperature"), 2u);
}
INSTANTIATE_TEST_SUITE_P(Zones, MinimalTemperatureTest,
                         ::testing::Values(MinimalCase{0, SYS_TZONE_INLET1_e, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, 0},
                                           MinimalCase{1, SYS_TZONE_COLUMN_e, SYS_PDB_INDEX_COL_TEMP_e, 1},
                                           MinimalCase{1, SYS_TZONE_INJECTOR_e, SYS_PDB_INDEX_INJ_TEMP_e, 1}));

// --- Commands and the channel port ------------------------------------------------------------------
struct CommandCase {
  std::function<void()> command;
  // The recorded form of the call: name and arguments separated by commas without spaces, with
  // booleans as 1 and 0.
  const char* call;
};
class CommandTest : public RunPortTest, public ::testing::WithParamInterface<CommandCase> {};

// Compares the complete list, so a command must cause its one call and no other. It relies on
// SetUp having reset the doubles.
TEST_P(CommandTest, ReachesItsComponent) {
  GetParam().command();
  EXPECT_EQ(doubles::calls(), Strings{GetParam().call});
}
// Commands are passed on without looking at the channel: the disabled channel 2 and channel 4,
// which has no records, are forwarded like the others. Constants arrive as numbers, all boards as
// 7 and the injector zone as 3. The cases have no names and are numbered by position, so one
// inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    ::testing::Values(CommandCase{[] { GC_PM_RUN_Abort(1); }, "PM_RUN_Abort(1)"},
                      CommandCase{[] { GC_PM_RUN_EnableControl(2, true); }, "PM_RUN_EnableControl(2,1)"},
                      CommandCase{[] { GC_PM_RUN_EndRun(3); }, "PM_RUN_EndRun(3)"},
                      CommandCase{[] { GC_PM_RUN_PrepareForRun(4); }, "PM_RUN_PrepareForRun(4)"},
                      CommandCase{[] { GC_PM_RUN_StartInjection(); }, "PM_RUN_StartInjection()"},
                      CommandCase{[] { GC_TZ_RUN_Abort(1); }, "TZ_RUN_Abort(1)"},
                      CommandCase{[] { GC_TZ_RUN_EnableControl(2, false); }, "TZ_RUN_EnableControl(2,0)"},
                      CommandCase{[] { GC_TZ_RUN_EndRun(3); }, "TZ_RUN_EndRun(3)"},
                      CommandCase{[] { GC_TZ_RUN_PrepareForRun(4); }, "TZ_RUN_PrepareForRun(4)"},
                      CommandCase{[] { GC_TZ_RUN_StartClean(1, 30); }, "TZ_RUN_StartClean(1,30)"},
                      CommandCase{[] { GC_TZ_RUN_StartInjection(); }, "TZ_RUN_StartInjection()"},
                      CommandCase{[] { GC_TCD_RUN_Abort(1); }, "TCD_RUN_Abort(1)"},
                      CommandCase{[] { GC_TCD_RUN_EnableControl(2, true); }, "TCD_RUN_EnableControl(2,1)"},
                      CommandCase{[] { GC_TCD_RUN_EndRun(3); }, "TCD_RUN_EndRun(3)"},
                      CommandCase{[] { GC_TCD_RUN_PrepareForRun(4); }, "TCD_RUN_PrepareForRun(4)"},
                      CommandCase{[] { GC_TCD_RUN_StartInjection(); }, "TCD_RUN_StartInjection()"},
                      CommandCase{[] { GC_TCD_RUN_StartMonitor(2); }, "TCD_RUN_StartMonitor(2)"},
                      CommandCase{[] { GC_PROXY_RUN_Abort(1); }, "HDW_PROXY_RUN_Abort(1)"},
                      CommandCase{[] { GC_PROXY_RUN_EnableControl(2, false); }, "HDW_PROXY_RUN_EnableControl(2,0)"},
                      CommandCase{[] { GC_PROXY_RUN_EndRun(3); }, "HDW_PROXY_RUN_EndRun(3)"},
                      CommandCase{[] { GC_PROXY_RUN_PrepareForRun(4); }, "HDW_PROXY_RUN_PrepareForRun(4)"},
                      CommandCase{[] { GC_PROXY_RUN_StartClean(1, 45); }, "HDW_PROXY_RUN_StartClean(1,45)"},
                      CommandCase{[] { GC_PROXY_RUN_StartFlush(GC_ALL_CHANNEL_BOARDS); }, "HDW_PROXY_RUN_StartFlush(7)"},
                      CommandCase{[] { GC_PROXY_RUN_StartInjection(); }, "HDW_PROXY_RUN_StartInjection()"},
                      CommandCase{[] { GC_PROXY_RUN_StartMonitor(3); }, "HDW_PROXY_RUN_StartMonitor(3)"},
                      CommandCase{[] { GC_CHANNEL_SetChannelInjectionTime(2, 150); },
                                  "HDW_CHANNEL_SetChannelInjectionTime(2,150)"},
                      CommandCase{[] { GC_CHANNEL_SetSystemSamplingTime(20); }, "HDW_CHANNEL_SetSystemSamplingTime(20)"},
                      CommandCase{[] { GC_CHANNEL_SetValvePWMSetting(1, true, 55); },
                                  "HDW_CHANNEL_SetValvePWMSetting(1,1,55)"},
                      CommandCase{[] { GC_CHANNEL_GetHeaterPWMSetting(3, SYS_TZONE_INJECTOR_e); },
                                  "HDW_CHANNEL_GetHeaterPWMSetting(3,3)"}));

TEST_F(RunPortTest, ChannelPortReturnsTheHardwaresAnswers) {
  // The answers must be set before the port is called. 23.5 has a fraction, so a detour through an
  // integer would be noticed.
  doubles::setResult("HDW_CHANNEL_GetVoltage", 23.5);
  doubles::setResult("HDW_CHANNEL_SetCarrierGas", 0);
  doubles::setResult("HDW_CHANNEL_GetCarrierGas", SYS_CARRIER_GAS_TYPE_AR_e);
  doubles::setResult("HDW_CHANNEL_GetTime", 4711);
  EXPECT_EQ(GC_CHANNEL_GetVoltage(2, static_cast<SYS_VOLTAGE_LINE_t>(1)), 23.5);
  // The hardware's 0 has to come back as false, so the caller learns that the gas was not
  // accepted.
  EXPECT_FALSE(GC_CHANNEL_SetCarrierGas(2, SYS_CARRIER_GAS_TYPE_N2_e));
  // Argon is the configured answer, although nitrogen was requested just before on channel 2: the
  // port asks the hardware and does not return a remembered request.
  EXPECT_EQ(GC_CHANNEL_GetCarrierGas(1), SYS_CARRIER_GAS_TYPE_AR_e);
  EXPECT_EQ(GC_CHANNEL_GetTime(1), 4711);
  EXPECT_EQ(doubles::lastCall(), "HDW_CHANNEL_GetTime(1)");
}

}  // namespace
