// The application's I/O with its real classes: timed relays on the model's fake clock, the digital
// inputs' functions, the analog inputs' latch, the analog outputs' mapping, the readers and writers.
// The hardware and run control are the recording doubles.
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "AnyAppFixture.h"
#include "ApplicationInterface.h"
#include "ApplicationIo.h"
#include "ApplicationServices.h"
#include "IoBridge.h"

namespace anyapptest {
namespace {

// Drives the application's I/O through its bridge calls and checks what it asks of the hardware
// and run control, which are recording doubles. A test writes the rows, scripts what the doubles
// answer, sends a report or a scan request, drains the pending events and then compares the
// recorded calls and the row state. The helpers here configure one row or one input at a time, so
// the tests list only what differs. Relay delays run on the model's clock, so time passes only
// when a test advances it. Calls accumulate until doubles::reset(), which matters wherever a test
// checks an exact call list or a count.
class IoTest : public TimedAnyAppTest {
 public:
  // Public because the trigger lambdas hold a plain IoTest&, and C++ does not let a derived test
  // class reach a protected member through a reference to its base.
  void cycle() { runCycle(); }

 protected:
  // Returns void because ASSERT_TRUE needs it. A failed assertion leaves only this helper, and the
  // calling test carries on with a partly written row.
  static void txRow(i_t n, SYS_TX_EVENTID_t event, i_t delay, i_t relay, bool activate = true) {
    ASSERT_TRUE(ANYAPP_IO_op_WriteTxEventID(n, event));
    ASSERT_TRUE(ANYAPP_IO_op_WriteTxActionTime(n, delay));
    ASSERT_TRUE(ANYAPP_IO_op_WriteTxRelayNr(n, relay));
    ASSERT_TRUE(ANYAPP_IO_op_WriteTxRelayActivate(n, activate ? 1 : 0));
  }
  static std::vector<std::string> relayCalls() { return doubles::callsTo("HDW_BRIDGE_SetDigitalChannel"); }

  // The line number matters only to the function that runs a chosen sequence line; 0 means no line
  // is chosen.
  static void diRow(i_t n, i_t function, i_t signal, i_t line = 0) {
    ASSERT_TRUE(ANYAPP_IO_op_WriteDIAssignedFunction(n, function));
    ASSERT_TRUE(ANYAPP_IO_op_WriteDISignalNr(n, signal));
    ASSERT_TRUE(ANYAPP_IO_op_WriteDISequenceLine(n, line));
  }
  // The answers are keyed by the whole call text with its argument, so each signal has its own
  // level and edge. The two are scripted separately: setting level 1 does not produce an edge by
  // itself.
  static void input(i_t signal, int level, int edge) {
    doubles::setResult("HDW_BRIDGE_ReadDigitalInput(" + std::to_string(signal) + ")", level);
    doubles::setResult("HDW_BRIDGE_ReadDigNegInput(" + std::to_string(signal) + ")", edge);
  }
  // The request is followed by a drain, so the actions of the inputs are recorded before the
  // caller checks them.
  void scan() {
    ANYAPP_BRIDGE_AcceptReadDIRequest();
    drain();
  }
  // The run-control and selector calls the inputs made.
  static std::vector<std::string> actions() {
    std::vector<std::string> out;
    for (const std::string& c : doubles::calls()) {
      // rfind with position 0 is a prefix test. The reads of inputs, of the selector position and
      // of the run mode are recorded too, and leaving them out lets a test compare the list with
      // the action alone.
      if (c.rfind("RUNMODE_BRIDGE_Start", 0) == 0 || c.rfind("RUNMODE_BRIDGE_Stop", 0) == 0 ||
          c.rfind("RUNMODE_BRIDGE_Execute", 0) == 0 || c.rfind("HDW_BRIDGE_SelectStream", 0) == 0) {
        out.push_back(c);
      }
    }
    return out;
  }

  // The row maps the line through (lowConc, lowSignal) and (highConc, highSignal). EXPECT is used
  // because a function that returns a value cannot contain ASSERT. The row is set for analysis
  // runs; a test that wants another run type writes it afterwards.
  static ANYAPP_PARANAL& outputRow(i_t n, r_t lowConc, r_t highConc, r_t lowSignal, r_t highSignal, i_t chan = 3) {
    EXPECT_TRUE(ANYAPP_IO_op_WriteAnalogOutParamType(n, SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e));
    EXPECT_TRUE(ANYAPP_IO_op_WriteAnalogOutCompID(n, 1));
    EXPECT_TRUE(ANYAPP_IO_op_WriteAnalogOutConcLowSignal(n, lowConc));
    EXPECT_TRUE(ANYAPP_IO_op_WriteAnalogOutConcHighSignal(n, highConc));
    EXPECT_TRUE(ANYAPP_IO_op_WriteAnalogOutLowSignal(n, lowSignal));
    EXPECT_TRUE(ANYAPP_IO_op_WriteAnalogOutHighSignal(n, highSignal));
    EXPECT_TRUE(ANYAPP_IO_op_WriteAnalogOutChannel(n, chan));
    EXPECT_TRUE(ANYAPP_IO_op_WriteAnalogOutOnSampleType(n, SYS_RUN_TYPE_ANALYSIS_e));
    return *ANYAPP_AnalOutRow(n);
  }
  static void enableOutputs(i_t total) {
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutActivated(1));
    ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutTotalParams(total));
  }
};

// ---- Timed relays ---------------------------------------------------------------------------------

TEST_F(IoTest, EachTriggerStartsItsIdleRowsAndNoOthers) {
  struct Case {
    SYS_TX_EVENTID_t event;
    std::function<void(IoTest&)> fire;
  };
  // Sample calculation is reached through a whole cycle instead of a single report. The combined
  // trigger needs both reports, the change first and then the injection.
  const Case cases[] = {
      {SYS_TX_EVENTID_RUN_STARTED_e, [](IoTest&) { ANYAPP_BRIDGE_AcceptRunStarted(); }},
      {SYS_TX_EVENTID_STREAM_SELECTED_e, [](IoTest&) { ANYAPP_BRIDGE_AcceptStreamSelected(); }},
      {SYS_TX_EVENTID_SAMPLING_STARTED_e, [](IoTest&) { ANYAPP_BRIDGE_AcceptSamplingStarted(); }},
      {SYS_TX_EVENTID_INJECTION_STARTED_e, [](IoTest&) { ANYAPP_BRIDGE_AcceptInjectionStarted(); }},
      {SYS_TX_EVENTID_SAMPLE_CALCULATION_e, [](IoTest& t) { t.cycle(); }},
      {SYS_TX_EVENTID_STREAM_CHANGED_e, [](IoTest&) { ANYAPP_BRIDGE_AcceptStreamChanged(); }},
      {SYS_TX_EVENTID_STREAM_CHANGED_AND_INJECTION_e,
       [](IoTest&) {
         ANYAPP_BRIDGE_AcceptStreamChanged();
         ANYAPP_BRIDGE_AcceptInjectionStarted();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.event));
    // Clears the calls of the previous trigger, as the list below must hold this pass's relay
    // alone.
    doubles::reset();
    // Row 1 waits for this trigger; row 2 for the next one in the list, row 3 for none.
    txRow(1, c.event, 0, 5);
    // Steps through 1 to 7 and wraps: 3 gives 4, and 7 gives 1. Row 2 therefore holds a valid
    // trigger that differs from the one fired.
    txRow(2, static_cast<SYS_TX_EVENTID_t>(c.event % 7 + 1), 0, 6);
    txRow(3, SYS_TX_EVENTID_TX_NONE_e, 0, 7);
    c.fire(*this);
    drain();
    // With delay 0 the relay switches during the drain, without the clock moving. The exact list
    // also shows that relays 6 and 7 stayed untouched.
    EXPECT_EQ(relayCalls(), std::vector<std::string>{"HDW_BRIDGE_SetDigitalChannel(5,1)"});
    EXPECT_EQ(ANYAPP_TxRow(1)->current_state, TXEVENT_IDLE);
  }
}

TEST_F(IoTest, DelayedRelaySwitchesAtItsTimeAndASecondStartIsIgnored) {
  // With activate false the relay is switched off at its time, hence the 0 as second argument of
  // the expected call.
  txRow(1, SYS_TX_EVENTID_RUN_STARTED_e, 5, 4, false);
  ANYAPP_BRIDGE_AcceptRunStarted();
  drain();
  EXPECT_EQ(ANYAPP_IO_op_ReadTxEventID(1), SYS_TX_EVENTID_RUN_STARTED_e);
  EXPECT_EQ(ANYAPP_TxRow(1)->TxState, SYS_TX_STATE_PENDING_e);
  advanceSeconds(3.0);
  ANYAPP_BRIDGE_AcceptRunStarted();  // pending: ignored, the first timer stands
  drain();
  // 3.0 + 1.9 = 4.9 s, just before the 5 s delay ends; the next step reaches 5.1 s. Had the second
  // start restarted the timer, the relay would be due at 8 s and the check at 5.1 s would find no
  // call.
  advanceSeconds(1.9);
  EXPECT_TRUE(relayCalls().empty());
  advanceSeconds(0.2);
  EXPECT_EQ(relayCalls(), std::vector<std::string>{"HDW_BRIDGE_SetDigitalChannel(4,0)"});
  EXPECT_EQ(ANYAPP_TxRow(1)->TxState, SYS_TX_STATE_IDLE_e);
  // Runs well past 8 s, when a timer from the second start would have switched the relay again.
  advanceSeconds(10.0);
  EXPECT_EQ(relayCalls().size(), 1u);
}

TEST_F(IoTest, CancelMidDelayStopsTheRelay) {
  txRow(1, SYS_TX_EVENTID_RUN_STARTED_e, 5, 4);
  ANYAPP_BRIDGE_AcceptRunStarted();
  drain();
  advanceSeconds(2.0);
  // The cancel event goes straight to the row's state machine, so this row is cancelled without a
  // report or a preset of all rows.
  Escher_SendEvent(Escher_NewxtUMLEvent(ANYAPP_TxRow(1), &ANYAPP_TXEVENTevent2c));
  drain();
  // The timer itself must be gone. A timer left running with its expiry ignored would give the
  // same relay calls but fail here.
  EXPECT_EQ(TIM_active_count(), 0u);
  advanceSeconds(10.0);
  EXPECT_TRUE(relayCalls().empty());
}

TEST_F(IoTest, StreamChangedAndInjectionFiresOnceAtTheInjectionAfterAChange) {
  txRow(1, SYS_TX_EVENTID_STREAM_CHANGED_AND_INJECTION_e, 0, 2);
  ANYAPP_BRIDGE_AcceptInjectionStarted();  // no change before it
  drain();
  EXPECT_TRUE(relayCalls().empty());
  ANYAPP_BRIDGE_AcceptStreamChanged();
  drain();
  EXPECT_TRUE(relayCalls().empty());  // waits for the injection
  ANYAPP_BRIDGE_AcceptInjectionStarted();
  drain();
  EXPECT_EQ(relayCalls().size(), 1u);
  // The first injection used up the remembered change, so another injection needs a new change
  // before the relay switches again.
  ANYAPP_BRIDGE_AcceptInjectionStarted();
  drain();
  EXPECT_EQ(relayCalls().size(), 1u);
}

TEST_F(IoTest, StreamReportsStartNothingWithTheApplicationDisabled) {
  txRow(1, SYS_TX_EVENTID_STREAM_SELECTED_e, 0, 2);
  txRow(2, SYS_TX_EVENTID_STREAM_CHANGED_e, 0, 3);
  txRow(3, SYS_TX_EVENTID_STREAM_CHANGED_AND_INJECTION_e, 0, 4);
  ANYAPP_CFG_op_WriteAnyAppDisabled(true);
  ANYAPP_BRIDGE_AcceptStreamSelected();
  ANYAPP_BRIDGE_AcceptStreamChanged();
  drain();
  // Row 3 is silent without an injection in any case, so its silence would prove nothing if this
  // report were not sent.
  ANYAPP_BRIDGE_AcceptInjectionStarted();
  drain();
  EXPECT_TRUE(relayCalls().empty());
}

TEST_F(IoTest, PresetCancelsEveryRowAndSwitchesItsRelayOff) {
  txRow(1, SYS_TX_EVENTID_RUN_STARTED_e, 5, 4);
  txRow(2, SYS_TX_EVENTID_SAMPLING_STARTED_e, 0, 9);
  txRow(3, SYS_TX_EVENTID_RUN_STARTED_e, 0, 0);  // no relay: nothing to switch
  // Puts the rows in different situations before the preset: row 1 is pending with a 5 s timer,
  // row 2 was never started, and row 3 has run without a relay.
  ANYAPP_BRIDGE_AcceptRunStarted();
  drain();
  doubles::reset();
  ANYAPP_BRIDGE_PresetTimedRelays();
  drain();
  std::vector<std::string> calls = relayCalls();
  // Sorted because the test does not depend on the order in which the rows handle their cancel.
  std::sort(calls.begin(), calls.end());
  // Both relays get 0 although their rows are set to activate: the preset switches off whatever
  // the row would do at its time. Row 2 is included even though it was idle.
  EXPECT_EQ(calls, (std::vector<std::string>{"HDW_BRIDGE_SetDigitalChannel(4,0)", "HDW_BRIDGE_SetDigitalChannel(9,0)"}));
  advanceSeconds(10.0);
  EXPECT_EQ(relayCalls().size(), 2u);  // the pending row's timer is gone
}

TEST_F(IoTest, SampleCalculationRearmsEachCycle) {
  txRow(1, SYS_TX_EVENTID_SAMPLE_CALCULATION_e, 5, 8);
  runCycle();
  advanceSeconds(3.0);
  // The first cycle's timer would end at 5 s and the second one's at 8 s. The checks fall at 7.9 s
  // and 8.1 s, so a relay that kept the first timer fails the first check. This differs from the
  // run start, where a start during the delay is ignored.
  runCycle();  // cancels and starts again: 5 s from now
  advanceSeconds(4.9);
  EXPECT_TRUE(relayCalls().empty());
  advanceSeconds(0.2);
  EXPECT_EQ(relayCalls().size(), 1u);
}

TEST_F(IoTest, RefusedRelayIsReportedOnceAndTheRowGoesIdle) {
  txRow(1, SYS_TX_EVENTID_RUN_STARTED_e, 0, 40);
  // Keyed by the name without arguments, so the refusal (0) applies to whatever channel and state
  // are asked for.
  doubles::setResult("HDW_BRIDGE_SetDigitalChannel", 0);
  for (int k = 0; k < 3; ++k) {
    ANYAPP_BRIDGE_AcceptRunStarted();
    drain();
  }
  // Each start tries the relay again: a refusal neither blocks the row nor leaves it pending. What
  // keeps the report to one is the flag checked next, which stays set between the tries.
  EXPECT_EQ(relayCalls().size(), 3u);
  EXPECT_TRUE(ANYAPP_TxRow(1)->RelayRefusalLogged);
  EXPECT_EQ(ANYAPP_TxRow(1)->current_state, TXEVENT_IDLE);
}

// ---- Digital inputs -------------------------------------------------------------------------------

// The call each function makes for an input that is held active (level), inactive, or that has just
// become active (negative edge, level active too); "" for none.
std::string expectedAction(i_t f, bool active, bool edge) {
  const auto stream = [](i_t n) { return "HDW_BRIDGE_SelectStream(" + std::to_string(n) + ")"; };
  const auto line = [](i_t n) { return "RUNMODE_BRIDGE_ExecuteSingleLine(" + std::to_string(n) + ")"; };
  if (f >= 7 && f <= 14) return active ? stream(f - 6) : "";
  if (f >= 23 && f <= 30) return active ? line(f - 22) : "";
  // From here on the functions act on the edge only; a held input without an edge gives no call.
  if (!edge) return "";
  if (f >= 15 && f <= 22) return stream(f - 14);
  if (f >= 31 && f <= 38) return line(f - 30);
  switch (f) {
    case 2:
      return "RUNMODE_BRIDGE_StartAutomation()";
    case 3:
      return "RUNMODE_BRIDGE_StopAutomation()";
    case 4:
      return "RUNMODE_BRIDGE_ExecuteVerificationBlock()";
    case 5:
      return "RUNMODE_BRIDGE_ExecuteCalibrationBlock()";
    case 6:
      // 12 is the sequence line that EveryFunctionActsOnItsLevelOrEdge writes into the row; the
      // two must be changed together.
      return line(12);
    default:
      return "";
  }
}

TEST_F(IoTest, EveryFunctionActsOnItsLevelOrEdge) {
  struct Reading {
    const char* name;
    int level;
    int edge;
  };
  const Reading readings[] = {{"active", 1, 0}, {"inactive", 0, 0}, {"negative edge", 1, 1}};
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(1));
  // Walks through the function numbers up to the count, so a new function is tested at once. Until
  // expectedAction knows it, the test expects it to make no call.
  for (i_t f = 0; f < SYS_DI_FUNCTION_COUNT; ++f) {
    for (const Reading& r : readings) {
      SCOPED_TRACE("function " + std::to_string(f) + " " + r.name);
      // The held functions also depend on the selector position and the run mode, which are not
      // scripted here. The doubles' defaults must therefore mean idle and none of streams 1 to 8,
      // or the expected calls would be held back.
      doubles::reset();
      diRow(1, f, 10, 12);
      input(10, r.level, r.edge);
      scan();
      const std::string want = expectedAction(f, r.level == 1, r.edge == 1);
      // No action must compare with an empty list; a list holding one empty string would never
      // match.
      EXPECT_EQ(actions(), want.empty() ? std::vector<std::string>{} : std::vector<std::string>{want});
    }
  }
}

TEST_F(IoTest, HeldStreamInputAsksOnlyWhileTheSelectorIsElsewhere) {
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(1));
  diRow(1, SYS_DI_FUNCTION_DI_SELECT_STREAM3_STATE_e, 10);
  input(10, 1, 0);
  // The selector already stands at the stream the input asks for. Without this comparison a held
  // input would ask for the same stream again at each scan.
  doubles::setResult("HDW_BRIDGE_ReadActualStreamNr", 3);
  scan();
  EXPECT_TRUE(actions().empty());
}

TEST_F(IoTest, HeldLineInputWaitsForRunControlToBeIdle) {
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(1));
  diRow(1, SYS_DI_FUNCTION_DI_EXECUTE_SEQLINE4_STATE_e, 10);
  input(10, 1, 0);
  doubles::setResult("RUNMODE_BRIDGE_ReadRunModeStatus", SYS_RUNMODE_STATE_RUNNING_SEQUENCE_e);
  scan();
  EXPECT_TRUE(actions().empty());
  doubles::setResult("RUNMODE_BRIDGE_ReadRunModeStatus", SYS_RUNMODE_STATE_IDLE_e);
  // The input is unchanged and has no edge, yet this scan acts: a held line is looked at again
  // each time, so a request made during a run is not lost.
  scan();
  EXPECT_EQ(actions(), std::vector<std::string>{"RUNMODE_BRIDGE_ExecuteSingleLine(4)"});
}

TEST_F(IoTest, SingleLineWithoutALineDoesNothing) {
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(1));
  diRow(1, SYS_DI_FUNCTION_DI_SINGLESEQLINE_e, 10, 0);
  // The edge is present, so only the missing line number can be what stops the call.
  input(10, 1, 1);
  scan();
  EXPECT_TRUE(actions().empty());
}

TEST_F(IoTest, ScanReadsOnlyTheInputsInUseInOneSession) {
  // The signal numbers differ from the row numbers, so a scan that read by row number would show
  // in the list. Rows 4 and 5 are filled in but lie beyond the count of 3.
  for (i_t n = 1; n <= 5; ++n) diRow(n, SYS_DI_FUNCTION_DI_ALARM_CHECK_e, 10 + n);
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(3));
  scan();
  // One session serves the whole scan, not one for each input.
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SetNewSessionReadExtBus"), 1u);
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_ReadDigitalInput"),
            (std::vector<std::string>{"HDW_BRIDGE_ReadDigitalInput(11)", "HDW_BRIDGE_ReadDigitalInput(12)",
                                      "HDW_BRIDGE_ReadDigitalInput(13)"}));
  const std::vector<std::string> all = doubles::calls();
  const auto session = std::find(all.begin(), all.end(), "HDW_BRIDGE_SetNewSessionReadExtBus()");
  const auto firstRead = std::find(all.begin(), all.end(), "HDW_BRIDGE_ReadDigitalInput(11)");
  EXPECT_LT(session, firstRead);  // each scan reads afresh
}

TEST_F(IoTest, AutomationStartAndCommand34TakeTheEdgeBaseline) {
  for (i_t n = 1; n <= 3; ++n) diRow(n, SYS_DI_FUNCTION_DI_START_AUTOMATION_e, 20 + n);
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(2));
  input(21, 1, 1);  // active at the start: its edge is read (and so consumed) by the baseline
  ANYAPP_BRIDGE_AcceptAutomationStarted();
  // The entire call list is compared, without a drain: the reads are made during the call itself,
  // the session comes first, and row 3 is left out because the count is 2.
  EXPECT_EQ(doubles::calls(), (std::vector<std::string>{"HDW_BRIDGE_SetNewSessionReadExtBus()",
                                                         "HDW_BRIDGE_ReadDigNegInput(21)",
                                                         "HDW_BRIDGE_ReadDigNegInput(22)"}));
  // Row 1 starts the automation on an edge, and its edge was set. The baseline must swallow it, or
  // an input already active at the start would act as if it had just been switched.
  EXPECT_TRUE(actions().empty());
  doubles::reset();
  ANYAPP_BRIDGE_PresetLatchedDigitalInputs();
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ReadDigNegInput"), 2u);
  EXPECT_TRUE(actions().empty());
}

TEST_F(IoTest, LevelIsLatchedAtTheAnalysisAndReadByStatusAndAlarm) {
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(2));
  diRow(1, SYS_DI_FUNCTION_DI_ALARM_CHECK_e, 10);
  diRow(2, SYS_DI_FUNCTION_DI_ALARM_CHECK_e, 11);
  input(10, 1, 0);
  scan();
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDIStatus(1), 0);  // not before the run latches it
  // The analysis latches the levels of the last scan, so the scan has to come before it.
  analyse();
  drain();
  input(10, 0, 0);
  scan();  // a later change waits for the next run
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDIStatus(1), 1);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadDIStatus(2), 0);
  // The alarm use sees the latched 1, although the last scan read 0. Status and alarm thus agree
  // on one value for the whole run.
  const ANYAPP_CatalogueValue v = ANYAPP_CATALOGUE_Read(SYS_PARAM_TYPE_DIGITAL_INPUT_e, 1, ANYAPP_CatalogueUse::Alarm);
  EXPECT_TRUE(v.known);
  EXPECT_EQ(v.value, 1.0);
}

TEST_F(IoTest, HandlerMissingMakesTheReportsDoNothing) {
  ASSERT_TRUE(ANYAPP_IO_op_WriteDITotalChannels(1));
  diRow(1, SYS_DI_FUNCTION_DI_START_AUTOMATION_e, 10);
  txRow(1, SYS_TX_EVENTID_INJECTION_STARTED_e, 0, 2);
  // The rows are set to react to the edge and to the injection, so without the handler their
  // silence comes from its absence and not from the configuration.
  ANYAPP_Delete(ANYAPP_HardwareHandler(), ANYAPP_HDWHND_CLASS);
  input(10, 1, 1);
  scan();
  ANYAPP_BRIDGE_AcceptInjectionStarted();
  ANYAPP_BRIDGE_AcceptSamplingStarted();
  drain();
  EXPECT_EQ(doubles::count("HDW_BRIDGE_ReadDigitalInput"), 0u);
  EXPECT_TRUE(relayCalls().empty());
}

// ---- Analog inputs ----------------------------------------------------------------------------------

TEST_F(IoTest, AnalogInputsConvertAndLatchAtSampling) {
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogInputTotalChannels(2));
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogInputScale(2, 2.5));
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogInputOffset(2, -1.0));
  // Input 3 has a scale but lies beyond the count of 2, so it must be neither read nor latched.
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogInputScale(3, 4.0));
  // Keyed by the name alone, so each input reads 4.0. Input 2 converts as signal * scale + offset:
  // 4.0 * 2.5 - 1.0 = 9.0 at sampling, and 2.0 * 2.5 - 1.0 = 4.0 after the change below.
  doubles::setResult("GC_BRIDGE_ReadExternalAnalogInput", 4.0);
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSamplingComputedSignal(2), 0.0);
  ANYAPP_BRIDGE_AcceptSamplingStarted();
  drain();
  doubles::setResult("GC_BRIDGE_ReadExternalAnalogInput", 2.0);
  // Must come before the readers below: the ones that return the present value read the hardware
  // again and would add calls to this list.
  EXPECT_EQ(doubles::callsTo("GC_BRIDGE_ReadExternalAnalogInput"),
            (std::vector<std::string>{"GC_BRIDGE_ReadExternalAnalogInput(1)", "GC_BRIDGE_ReadExternalAnalogInput(2)"}));
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadSamplingComputedSignal(2), 9.0);  // 2210: at sampling
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadComputedAnalogInput(2), 4.0);    // 2209: now
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadRawAnalogInput(2), 2.0);         // 2208
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadSamplingComputedSignal(3), 0.0);        // beyond the count
  const ANYAPP_CatalogueValue v = ANYAPP_CATALOGUE_Read(SYS_PARAM_TYPE_ANALOG_INPUT_e, 2, ANYAPP_CatalogueUse::Alarm);
  // The catalogue gives the alarm the value latched at sampling, 9.0, and not the present 4.0.
  EXPECT_DOUBLE_EQ(v.value, 9.0);
}

// ---- Analog outputs ----------------------------------------------------------------------------------

TEST_F(IoTest, OutputMapsLinearlyAndClamps) {
  struct Case {
    r_t lowConc, highConc, lowSignal, highSignal, v;
    bool updated;
    r_t percent;
  };
  // The mapping is Y1 + (v - X1) / (X2 - X1) * (Y2 - Y1). For 2.5 on 0..10 to 20..100 it gives 20
  // + 0.25 * 80 = 40; with the input range inverted the fraction is 0.75 and the result 80. The
  // limits are 0 and 100 %, not the row's own signals: -5 gives -20 and is clamped to 0, below the
  // low signal of 20. Equal ends would divide by zero, so they give no update.
  const Case cases[] = {
      {0.0, 10.0, 20.0, 100.0, 0.0, true, 20.0},     // at X1
      {0.0, 10.0, 20.0, 100.0, 10.0, true, 100.0},   // at X2
      {0.0, 10.0, 20.0, 100.0, 2.5, true, 40.0},     // between
      {0.0, 10.0, 20.0, 100.0, -5.0, true, 0.0},     // below: clamped to 0 %
      {0.0, 10.0, 20.0, 100.0, 20.0, true, 100.0},   // above: clamped to 100 %
      {10.0, 0.0, 20.0, 100.0, 2.5, true, 80.0},     // inverted input range
      {0.0, 10.0, 100.0, 0.0, 2.5, true, 75.0},      // inverted output range
      {5.0, 5.0, 0.0, 100.0, 5.0, false, 0.0},       // no range: no update
      {0.0, 10.0, 0.0, 100.0, std::nan(""), false, 0.0},
  };
  // Both ignore switches are off, so values outside the range are mapped and clamped here instead
  // of being skipped.
  ANYAPP_ANALOUT set{};
  for (const Case& c : cases) {
    ANYAPP_PARANAL row{};
    row.LowConc = c.lowConc;
    row.HighConc = c.highConc;
    row.LowSignal = c.lowSignal;
    row.HighSignal = c.highSignal;
    // Lies outside 0 to 100, so a Map that reports an update without writing the result fails the
    // comparison.
    r_t percent = -1.0;
    EXPECT_EQ(ANYAPP_PARANAL_op_Map(set, row, c.v, &percent), c.updated) << c.v;
    if (c.updated) {
      EXPECT_NEAR(percent, c.percent, 1e-12) << c.v;
    }
  }
}

TEST_F(IoTest, IgnoreSwitchesKeepTheOutput) {
  struct Case {
    bool ignoreZero, ignoreOut;
    r_t v;
    bool updated;
  };
  // The range is 0 to 10 with both ends included: 10.0 and 0.0 still update when out-of-range
  // values are ignored, while 11.0 and -0.1 do not. The zero switch skips 0.0 but lets 0.1
  // through.
  const Case cases[] = {{false, false, 0.0, true},  {true, false, 0.0, false}, {true, false, 0.1, true},
                        {false, false, 11.0, true}, {false, true, 11.0, false}, {false, true, -0.1, false},
                        {false, true, 10.0, true},  {false, true, 0.0, true}};
  ANYAPP_PARANAL row{};
  row.HighConc = 10.0;
  row.HighSignal = 100.0;
  for (const Case& c : cases) {
    // A fresh set for each case, so no switch carries over from the one before.
    ANYAPP_ANALOUT set{};
    set.IgnoreZeroConc = c.ignoreZero;
    set.IgnoreOutOfRangeConc = c.ignoreOut;
    r_t percent = 0.0;
    EXPECT_EQ(ANYAPP_PARANAL_op_Map(set, row, c.v, &percent), c.updated) << c.v;
  }
}

TEST_F(IoTest, CycleDrivesTheOutputsOfItsRunTypeOnly) {
  method({{1, "Methane", 100.0}});
  integration({{1, "Methane", 1.0, 50.0}});
  enableOutputs(3);
  outputRow(1, 0.0, 100.0, 0.0, 100.0, 3);
  outputRow(2, 0.0, 100.0, 0.0, 100.0, 4);
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutOnSampleType(2, SYS_RUN_TYPE_CALIBRATION_e));
  outputRow(3, 0.0, 100.0, 0.0, 100.0, 0);  // no channel: computed, not sent
  runCycle();
  // The rows map 0..100 onto 0..100, so the expected signal is the catalogue value itself.
  const r_t v = ANYAPP_CATALOGUE_Read(SYS_PARAM_TYPE_SAMPLE_WIDE_RESULT_e, 1, ANYAPP_CatalogueUse::AnalogOutput).value;
  // Must be above zero, or row 3's computed value could not be told from the 0.0 of row 2, which
  // was never computed.
  ASSERT_GT(v, 0.0);
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_SetAnalogChannel"),
            std::vector<std::string>{doubles::line("HDW_BRIDGE_SetAnalogChannel", 3, v)});
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadComputedAnalogOutSignal(1), v);  // 2215
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadComputedAnalogOutSignal(2), 0.0);
  EXPECT_DOUBLE_EQ(ANYAPP_SAMPRSLT_op_ReadComputedAnalogOutSignal(3), v);
}

TEST_F(IoTest, DisabledSetOrIgnoredCalibrationRunLeavesTheOutputs) {
  method({{1, "Methane", 100.0}});
  integration({{1, "Methane", 1.0, 50.0}});
  enableOutputs(1);
  outputRow(1, 0.0, 100.0, 0.0, 100.0);
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutActivated(0));
  runCycle();  // completes only when the set answers
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutActivated(1));
  // The set is on again and the row now waits for calibration runs, like the run that follows.
  // Neither the switch nor the run type can therefore be what keeps the output still.
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutOnSampleType(1, SYS_RUN_TYPE_CALIBRATION_e));
  ANYAPP_COMMAND_ANYAPP_op_Analyze(101, SYS_CALIBRATION_METHOD_DEFAULT_e, SYS_CALIBRATION_STATUS_FAILED_e,
                                   SYS_RUN_TYPE_CALIBRATION_e, true, 1);
  drain();
  // Makes sure the analysis has come to rest before the calls are counted; a stalled one would
  // also show no output. The count covers both runs, as nothing is reset between them.
  ASSERT_EQ(ANYAPP_NormRslt()->current_state, NORMRSLT_WAITING);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SetAnalogChannel"), 0u);
}

TEST_F(IoTest, StartupSignalAfterStartUpAndOnCommand33) {
  enableOutputs(2);
  outputRow(1, 0.0, 10.0, 0.0, 100.0, 3);
  outputRow(2, 0.0, 10.0, 0.0, 100.0, 4);
  // The start-up signal is already a percentage and does not pass through the row's mapping: 12.5
  // on a 0..10 range would otherwise end at 100.
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutStartupSignal(1, 12.5));
  // The writer accepts 150; the limit of 100 is applied when the signal is sent, and the reader
  // then gives the limited value.
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutStartupSignal(2, 150.0));
  ANYAPP_BRIDGE_PresetAnalogOutputs();
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_SetAnalogChannel"),
            (std::vector<std::string>{"HDW_BRIDGE_SetAnalogChannel(3,12.5)", "HDW_BRIDGE_SetAnalogChannel(4,100)"}));
  EXPECT_EQ(ANYAPP_SAMPRSLT_op_ReadComputedAnalogOutSignal(2), 100.0);
}

TEST_F(IoTest, RefusedOutputChannelIsReportedOnce) {
  enableOutputs(1);
  outputRow(1, 0.0, 10.0, 0.0, 100.0, 9);
  doubles::setResult("HDW_BRIDGE_SetAnalogChannel", 0);
  ANYAPP_BRIDGE_PresetAnalogOutputs();
  EXPECT_TRUE(ANYAPP_AnalOutRow(1)->RefusalLogged);
  // Writing the channel clears the flag, so a refusal of the new channel is reported again.
  ASSERT_TRUE(ANYAPP_IO_op_WriteAnalogOutChannel(1, 10));
  EXPECT_FALSE(ANYAPP_AnalOutRow(1)->RefusalLogged);
}

// ---- Readers, writers and bounds ----------------------------------------------------------------------

TEST_F(IoTest, WritersRefuseWhatTheRowsCannotHold) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  // The writes are stored as functions and run in the loop below, in table order. The read-backs
  // at the end depend on that order.
  struct Case {
    const char* what;
    std::function<bool()> write;
    bool accepted;
  };
  // Where a limit is tested from both sides, the accepted value comes just before the refused one,
  // so the later read-back shows whether the refused write left its mark. Infinity and NaN are
  // tried because a plain range comparison can let NaN through.
  const Case cases[] = {
      {"DI count 16", [] { return ANYAPP_BRIDGE_WriteDITotalChannels(16); }, true},
      {"DI count 17", [] { return ANYAPP_BRIDGE_WriteDITotalChannels(17); }, false},
      {"DI count -1", [] { return ANYAPP_BRIDGE_WriteDITotalChannels(-1); }, false},
      {"DI row 17", [] { return ANYAPP_BRIDGE_WriteDIAssignedFunction(17, 1); }, false},
      {"DI row 0", [] { return ANYAPP_BRIDGE_WriteDIAssignedFunction(0, 1); }, false},
      {"DI function 38", [] { return ANYAPP_BRIDGE_WriteDIAssignedFunction(16, 38); }, true},
      {"DI function 39", [] { return ANYAPP_BRIDGE_WriteDIAssignedFunction(1, 39); }, false},
      {"DI I/O 64", [] { return ANYAPP_BRIDGE_WriteDISignalNr(1, 64); }, true},
      {"DI I/O 65", [] { return ANYAPP_BRIDGE_WriteDISignalNr(1, 65); }, false},
      {"DI line 100", [] { return ANYAPP_BRIDGE_WriteDISequenceLine(1, 100); }, true},
      {"DI line 101", [] { return ANYAPP_BRIDGE_WriteDISequenceLine(1, 101); }, false},
      {"AI count 6", [] { return ANYAPP_BRIDGE_WriteAnalogInputTotalChannels(6); }, true},
      {"AI count 7", [] { return ANYAPP_BRIDGE_WriteAnalogInputTotalChannels(7); }, false},
      {"AI row 7", [] { return ANYAPP_BRIDGE_WriteAnalogInputOffset(7, 1.0); }, false},
      {"AI offset inf", [=] { return ANYAPP_BRIDGE_WriteAnalogInputOffset(1, inf); }, false},
      {"AI scale nan", [=] { return ANYAPP_BRIDGE_WriteAnalogInputScale(1, nan); }, false},
      {"TX row 6", [] { return ANYAPP_BRIDGE_WriteTxEventID(6, 7); }, true},
      {"TX row 7", [] { return ANYAPP_BRIDGE_WriteTxEventID(7, 1); }, false},
      {"TX event 8", [] { return ANYAPP_BRIDGE_WriteTxEventID(1, 8); }, false},
      {"TX delay 30000", [] { return ANYAPP_BRIDGE_WriteTxActionTime(1, 30000); }, true},
      {"TX delay 30001", [] { return ANYAPP_BRIDGE_WriteTxActionTime(1, 30001); }, false},
      {"TX delay -1", [] { return ANYAPP_BRIDGE_WriteTxActionTime(1, -1); }, false},
      {"TX relay 65", [] { return ANYAPP_BRIDGE_WriteTxRelayNr(1, 65); }, false},
      {"TX activate 2", [] { return ANYAPP_BRIDGE_WriteTxRelayActivate(1, 2); }, false},
      {"AO count 20", [] { return ANYAPP_BRIDGE_WriteAnalogOutTotalParams(20); }, true},
      {"AO count 21", [] { return ANYAPP_BRIDGE_WriteAnalogOutTotalParams(21); }, false},
      {"AO row 21", [] { return ANYAPP_BRIDGE_WriteAnalogOutCompID(21, 1); }, false},
      {"AO type 13", [] { return ANYAPP_BRIDGE_WriteAnalogOutParamType(1, 13); }, false},
      {"AO sample type 4", [] { return ANYAPP_BRIDGE_WriteAnalogOutOnSampleType(1, 4); }, false},
      {"AO channel 65", [] { return ANYAPP_BRIDGE_WriteAnalogOutChannel(1, 65); }, false},
      {"AO X1 inf", [=] { return ANYAPP_BRIDGE_WriteAnalogOutConcLowSignal(1, -inf); }, false},
      {"AO X2 nan", [=] { return ANYAPP_BRIDGE_WriteAnalogOutConcHighSignal(1, nan); }, false},
      {"AO Y1 nan", [=] { return ANYAPP_BRIDGE_WriteAnalogOutLowSignal(1, nan); }, false},
      {"AO Y2 inf", [=] { return ANYAPP_BRIDGE_WriteAnalogOutHighSignal(1, inf); }, false},
      {"AO start-up nan", [=] { return ANYAPP_BRIDGE_WriteAnalogOutStartupSignal(1, nan); }, false},
      {"AO flag 2", [] { return ANYAPP_BRIDGE_WriteAnalogOutIgnoreZeroConc(2); }, false},
      {"used alarm relays 38", [] { return ANYAPP_BRIDGE_WriteUsedAlarmRelays(38); }, true},
      {"used alarm relays 39", [] { return ANYAPP_BRIDGE_WriteUsedAlarmRelays(39); }, false},
      {"used timed relays 7", [] { return ANYAPP_BRIDGE_WriteUsedTimedRelays(7); }, false},
      {"used inputs 17", [] { return ANYAPP_BRIDGE_WriteUsedDigitalInputs(17); }, false},
      {"used outputs 21", [] { return ANYAPP_BRIDGE_WriteUsedAnalogOutputs(21); }, false},
      {"used analog inputs 7", [] { return ANYAPP_BRIDGE_WriteUsedAnalogInputs(7); }, false},
  };
  // EXPECT lets the remaining cases run after a failure, and the text names the one that failed.
  for (const Case& c : cases) EXPECT_EQ(c.write(), c.accepted) << c.what;
  // Refused writes changed nothing.
  EXPECT_EQ(ANYAPP_BRIDGE_ReadDITotalChannels(), 16);
  // 65 was tried after 64 had been stored, so 64 shows that the refusal came before the row was
  // touched.
  EXPECT_EQ(ANYAPP_BRIDGE_ReadDISignalNr(1), 64);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadTxActionTime(1), 30000);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAnalogInputOffset(1), 0.0);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAnalogOutTotalParams(), 20);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadUsedAlarmRelays(), 38);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAnalogInputTotalChannels(), 6);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadUsedAnalogInputs(), 6);  // one setting
  // A reader asked for a row that does not exist answers -1, or -1.0 for a real value.
  EXPECT_EQ(ANYAPP_BRIDGE_ReadDIAssignedFunction(17), -1);
  EXPECT_EQ(ANYAPP_BRIDGE_ReadAnalogOutStartupSignal(21), -1.0);
}

}  // namespace
}  // namespace anyapptest
