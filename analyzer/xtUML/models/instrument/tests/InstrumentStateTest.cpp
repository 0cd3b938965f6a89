// The instrument's state machine: every transition of its matrix with the subtype and status it
// leaves, and the paths through initialisation, flushing, pressure error and recovery.
#include <algorithm>

#include "GC_RunPorts.h"
#include "InstrumentFixture.h"
#include "PdbshBridge.h"

namespace {

using Strings = std::vector<std::string>;

// Gives the transition test the subtype to link before it dispatches, so that a row starts from a
// consistent instrument. States 3, 4, 7, 9 to 12, 14 and 19 fall through to the operating subtype,
// so a new start state that belongs to another subtype needs its own case here. The expected
// subtype after the event comes from the table, not from this function.
Escher_ClassNumber_t subtypeOf(Escher_StateNumber_t state) {
  switch (state) {
    case 1: case 15: case 17: return GC_INS_INIT_CLASS_NUMBER;
    case 2: case 16: case 18: return GC_INS_FLSH_CLASS_NUMBER;
    case 5: case 6: case 13: return GC_INS_RECV_CLASS_NUMBER;
    case 8: return GC_INS_BRKN_CLASS_NUMBER;
    default: return GC_INS_OPER_CLASS_NUMBER;
  }
}

// Can stand for "unchanged" because the test body writes this same status into the instrument just
// before the dispatch.
constexpr auto NR = SYS_INSTRUMENT_STATUS_NOT_READY_e;  // left unchanged by the transition
constexpr auto FL = SYS_INSTRUMENT_STATUS_FLUSHING_e;
constexpr auto RE = SYS_INSTRUMENT_STATUS_RECOVERABLE_ERROR_e;
constexpr auto BR = SYS_INSTRUMENT_STATUS_BROKEN_e;

// One cell of the matrix. A row whose from and to are equal and whose status is NR states that the
// event leaves the instrument where it was, as READY does in state 1.
struct TransitionCase {
  Escher_StateNumber_t from;
  Escher_EventNumber_t event;
  Escher_StateNumber_t to;
  Escher_ClassNumber_t subtype;
  SYS_INSTRUMENT_STATUS_t status;
};

class InstrumentTransitionTest : public InstrumentTest, public ::testing::WithParamInterface<TransitionCase> {};

// Dispatches a single event directly and does not call run(), so the test sees the state that this
// one event leads to and nothing further. That is how passing states can be checked: READY takes 3
// to 9, and the way back from 9 to 3 is a row of its own, with ROUTED.
TEST_P(InstrumentTransitionTest, OneEventMovesTheInstrumentAndItsSubtype) {
  const TransitionCase& c = GetParam();
  GC_INSTR* instr = instrument();
  channel(1);
  // The fixture's instrument already has a subtype. It has to go before another is linked, or the
  // count at the end of the test would find two.
  GC_INSTR_deleteSubtype(instr);
  GC_INSTR_linkSubtype(instr, subtypeOf(c.from));
  instr->current_state = c.from;
  // Both fields are seeded because both are compared afterwards. In a row that stays put, such as
  // READY in state 1, ActiveState is expected to still hold the start state.
  instr->ActiveState = c.from;
  instr->InstrumentStatus = NR;
  const Escher_xtUMLEventConstant_t constant = {GC_DOMAIN_ID, GC_INSTR_CLASS_NUMBER, c.event, 0};
  Escher_DispatchAndFree(Escher_NewxtUMLEvent(instr, &constant));
  EXPECT_EQ(instr->current_state, c.to);
  EXPECT_EQ(instr->ActiveState, c.to);
  EXPECT_EQ(instr->R504_object_id, c.subtype);
  ASSERT_NE(instr->R504_subtype, nullptr);
  EXPECT_EQ(instr->InstrumentStatus, c.status);
  // Exactly one subtype lives.
  int subtypes = 0;
  // Walks all five subtype classes, since R504_object_id names only the linked one. A migration
  // that created the new subtype but left the old one alive would pass the checks above and fail
  // here with a count of 2.
  for (Escher_ClassNumber_t k : {GC_INS_INIT_CLASS_NUMBER, GC_INS_FLSH_CLASS_NUMBER, GC_INS_OPER_CLASS_NUMBER,
                                 GC_INS_RECV_CLASS_NUMBER, GC_INS_BRKN_CLASS_NUMBER}) {
    GC_forEach<void>(k, [&subtypes](void*) { ++subtypes; });
  }
  EXPECT_EQ(subtypes, 1);
}

// Errors during initialisation or flushing are held until that phase ends: a pressure error takes
// 1 to 15 with the subtype kept and the status already RE, and only INIT_COMPLETE moves 15 on to 5
// and the recovery subtype. State 2 does the same through 16, and a break goes through 17 or 18 to
// 8. From operational state 3, errors pass through 4 or 7 with the status untouched until
// RUN_FAULTED arrives.
INSTANTIATE_TEST_SUITE_P(
    Matrix, InstrumentTransitionTest,
    ::testing::Values(
        TransitionCase{1, GC_INSTR_EV_INIT_COMPLETE, 2, GC_INS_FLSH_CLASS_NUMBER, FL},
        TransitionCase{1, GC_INSTR_EV_PRESSURE_ERROR, 15, GC_INS_INIT_CLASS_NUMBER, RE},
        TransitionCase{1, GC_INSTR_EV_BROKEN, 17, GC_INS_INIT_CLASS_NUMBER, BR},
        TransitionCase{1, GC_INSTR_EV_READY, 1, GC_INS_INIT_CLASS_NUMBER, NR},
        TransitionCase{1, GC_INSTR_EV_START_RUN, 1, GC_INS_INIT_CLASS_NUMBER, NR},
        TransitionCase{1, GC_INSTR_EV_ABORT, 1, GC_INS_INIT_CLASS_NUMBER, NR},
        TransitionCase{2, GC_INSTR_EV_FLUSH_COMPLETE, 14, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{2, GC_INSTR_EV_PRESSURE_ERROR, 16, GC_INS_FLSH_CLASS_NUMBER, RE},
        TransitionCase{2, GC_INSTR_EV_BROKEN, 18, GC_INS_FLSH_CLASS_NUMBER, BR},
        TransitionCase{2, GC_INSTR_EV_READY, 2, GC_INS_FLSH_CLASS_NUMBER, NR},
        TransitionCase{3, GC_INSTR_EV_READY, 9, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{3, GC_INSTR_EV_NOT_READY, 10, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{3, GC_INSTR_EV_START_RUN, 11, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{3, GC_INSTR_EV_ABORT, 12, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{3, GC_INSTR_EV_PRESSURE_ERROR, 4, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{3, GC_INSTR_EV_BROKEN, 7, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{3, GC_INSTR_EV_START_RUN_NOW, 19, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{3, GC_INSTR_EV_INIT_COMPLETE, 3, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{4, GC_INSTR_EV_RUN_FAULTED, 5, GC_INS_RECV_CLASS_NUMBER, RE},
        TransitionCase{4, GC_INSTR_EV_BROKEN, 7, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{4, GC_INSTR_EV_READY, 4, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{5, GC_INSTR_EV_STILL_PRESSURE, 13, GC_INS_RECV_CLASS_NUMBER, NR},
        TransitionCase{6, GC_INSTR_EV_READY, 13, GC_INS_RECV_CLASS_NUMBER, NR},
        TransitionCase{6, GC_INSTR_EV_BROKEN, 8, GC_INS_BRKN_CLASS_NUMBER, BR},
        TransitionCase{6, GC_INSTR_EV_NOT_READY, 6, GC_INS_RECV_CLASS_NUMBER, NR},
        TransitionCase{7, GC_INSTR_EV_RUN_FAULTED, 8, GC_INS_BRKN_CLASS_NUMBER, BR},
        TransitionCase{8, GC_INSTR_EV_READY, 8, GC_INS_BRKN_CLASS_NUMBER, NR},
        TransitionCase{8, GC_INSTR_EV_INIT_COMPLETE, 8, GC_INS_BRKN_CLASS_NUMBER, NR},
        TransitionCase{8, GC_INSTR_EV_PRESSURE_CLEARED, 8, GC_INS_BRKN_CLASS_NUMBER, NR},
        TransitionCase{9, GC_INSTR_EV_ROUTED, 3, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{10, GC_INSTR_EV_ROUTED, 3, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{11, GC_INSTR_EV_ROUTED, 3, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{11, GC_INSTR_EV_READY, 11, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{12, GC_INSTR_EV_ROUTED, 3, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{19, GC_INSTR_EV_ROUTED, 3, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{13, GC_INSTR_EV_STILL_PRESSURE, 6, GC_INS_RECV_CLASS_NUMBER, NR},
        TransitionCase{13, GC_INSTR_EV_PRESSURE_CLEARED, 2, GC_INS_FLSH_CLASS_NUMBER, FL},
        TransitionCase{14, GC_INSTR_EV_ROUTED, 3, GC_INS_OPER_CLASS_NUMBER, NR},
        TransitionCase{15, GC_INSTR_EV_INIT_COMPLETE, 5, GC_INS_RECV_CLASS_NUMBER, RE},
        TransitionCase{15, GC_INSTR_EV_BROKEN, 17, GC_INS_INIT_CLASS_NUMBER, BR},
        TransitionCase{16, GC_INSTR_EV_FLUSH_COMPLETE, 5, GC_INS_RECV_CLASS_NUMBER, RE},
        TransitionCase{16, GC_INSTR_EV_BROKEN, 18, GC_INS_FLSH_CLASS_NUMBER, BR},
        TransitionCase{17, GC_INSTR_EV_INIT_COMPLETE, 8, GC_INS_BRKN_CLASS_NUMBER, BR},
        TransitionCase{18, GC_INSTR_EV_FLUSH_COMPLETE, 8, GC_INS_BRKN_CLASS_NUMBER, BR}),
    [](const ::testing::TestParamInfo<TransitionCase>& info) {
      // Test names have to be unique within the suite, so two rows may not share the same start,
      // event and target.
      return "From" + std::to_string(info.param.from) + "Event" + std::to_string(info.param.event) + "To" +
             std::to_string(info.param.to);
    });

TEST_F(InstrumentTest, StartPausesOnePointOneSecondAfterTellingTheUserInterfaceThenFlushesAndOperates) {
  GC_INSTR* instr = instrument();
  instr->FlushCycleActive = false;  // the flush cycles themselves are tested with the flush manager
  channel(1);
  channel(3);
  // The event goes to the initialising subtype, not to the instrument: the subtype runs the pause
  // and the instrument follows when it is done.
  Escher_SendEvent(Escher_NewxtUMLEvent(instr->R504_subtype, &GC_INS_INITevent1c));
  run();
  EXPECT_EQ(doubles::callsTo("LUI_BRIDGE_UpdateLUI"), Strings{"LUI_BRIDGE_UpdateLUI(0)"});
  // Together with the next step this pins the boundary: still initialising after 1100 ms, finished
  // at 1101 ms.
  advance(1100);  // the timer falls due 1 ms after its time
  EXPECT_EQ(instr->current_state, GC_INSTR_INITIALIZING);
  advance(1);
  // The same millisecond also carries the instrument through flushing, because with no flush cycle
  // wanted nothing there waits for a timer.
  EXPECT_EQ(instr->current_state, GC_INSTR_OPERATIONAL);
  EXPECT_EQ(instr->R504_object_id, GC_INS_OPER_CLASS_NUMBER);
  // The run cycle's first readiness check: no supply voltage reported yet.
  EXPECT_EQ(instr->InstrumentStatus, SYS_INSTRUMENT_STATUS_NOT_READY_e);
  EXPECT_EQ(instr->InstrumentStatusWithoutDetector, SYS_INSTRUMENT_STATUS_NOT_READY_e);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_InstrumentIsOperational"), 1u);
  EXPECT_EQ(doubles::count("DataStreamStopRun"), 1u);
  // The calls carry the channel numbers and skip the gap at 2. The second argument is 0 because
  // continuous flow mode is not switched on here; FlushPathTest switches it on and expects 1.
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_ActivateSampleValve"),
            (Strings{"HDW_BRIDGE_ActivateSampleValve(1,0)", "HDW_BRIDGE_ActivateSampleValve(3,0)"}));
}

struct FlushCase {
  const char* name;
  bool flushActive;
  bool unitChanged;
  int channels;       // channels 1..n
  // Applies to every channel of the case; a mix of enabled and disabled channels is not covered by
  // this table.
  bool allDisabled;
};

class FlushPathTest : public InstrumentTest, public ::testing::WithParamInterface<FlushCase> {};

// Every path has to end in operational with one report to the run mode; the cases differ in
// whether the instrument stops in flushing on the way and in how many valve calls are recorded.
TEST_P(FlushPathTest, FlushingEndsInOperational) {
  const FlushCase& c = GetParam();
  GC_INSTR* instr = instrument();
  for (int n = 1; n <= c.channels; ++n) {
    channel(n, c.allDisabled);
    GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, n)->PressureReady = SYS_RUN_READY_IDLE_READY_e;
  }
  instr->FlushCycleActive = c.flushActive;
  instr->ChannelUnitChanged = c.unitChanged;
  // Makes the final valve calls carry 1, which the last check of this test relies on.
  instr->InContinuousFlowMode = true;
  send(instr, GC_INSTRevent1c);
  run();
  // A flush needs a reason and at least one enabled channel. UnitChangedFlushes gives (false or
  // true), 2 channels, not disabled, so it flushes; AllDisabled gives (true or false), 2 channels,
  // but disabled, so it goes straight through.
  const bool flushes = (c.flushActive || c.unitChanged) && c.channels > 0 && !c.allDisabled;
  if (flushes) {
    // Checked before time moves on: a real flush has to be still under way once the queue is
    // empty, while the other cases are already operational by then.
    EXPECT_EQ(instr->current_state, GC_INSTR_FLUSHING);
    advance(130000);  // one flush cycle (timers fall due on the 100 ms steps)
  }
  EXPECT_EQ(instr->current_state, GC_INSTR_OPERATIONAL);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_InstrumentIsOperational"), 1u);
  auto valves = doubles::callsTo("HDW_BRIDGE_ActivateSampleValve");
  if (flushes) {  // the cycle's sample toggles come first
    // Guards the erase below, whose end position would lie before the start of the list if fewer
    // calls than channels had been recorded.
    ASSERT_GE(valves.size(), static_cast<std::size_t>(c.channels));
    // Keeps only the last call per channel. With 2 channels and, say, 6 recorded calls, the first
    // 4 are dropped and the 2 made on becoming operational remain.
    valves.erase(valves.begin(), valves.end() - c.channels);
  }
  EXPECT_EQ(valves.size(), c.allDisabled ? 0u : static_cast<std::size_t>(c.channels));
  for (const auto& v : valves) EXPECT_NE(v.find(",1)"), std::string::npos) << "continuous flow opens: " << v;
}

// The three cases that do not flush each fail a different part of the condition: no reason to
// flush, no channel, no enabled channel.
INSTANTIATE_TEST_SUITE_P(Paths, FlushPathTest,
                         ::testing::Values(FlushCase{"NoFlushWanted", false, false, 2, false},
                                           FlushCase{"UnitChangedFlushes", false, true, 2, false},
                                           FlushCase{"FlushWithChannels", true, false, 2, false},
                                           FlushCase{"NoChannel", true, false, 0, false},
                                           FlushCase{"AllDisabled", true, false, 2, true}),
                         [](const ::testing::TestParamInfo<FlushCase>& info) { return std::string(info.param.name); });

// Which path the flush took shows in the flushing subtype's last state, seen through a stand-in
// manager that records its start instead of answering.
TEST_F(InstrumentTest, FlushingSubtypeAsksTheManagerOnlyWhenAChannelIsEnabled) {
  for (bool anyEnabled : {false, true}) {
    SCOPED_TRACE(anyEnabled);
    // The first pass creates the instrument and the second reuses it, so everything the first pass
    // changed has to be set back by hand below.
    GC_INSTR* instr = GC_instrument() != nullptr ? GC_instrument() : instrument();
    // Clears the channel left by the previous pass; otherwise the disabled channel 1 would still
    // be there beside the enabled one.
    GC_forEach<GC_CHCT>(GC_CHCT_CLASS_NUMBER, [](GC_CHCT* c) { GC_delete(c, GC_CHCT_CLASS_NUMBER); });
    channel(1, !anyEnabled);
    GC_INSTR_deleteSubtype(instr);
    // After the first pass the instrument is operational, where the event sent below would not
    // start a flush, so state and subtype both go back to initialising.
    instr->current_state = GC_INSTR_INITIALIZING;
    GC_INSTR_linkSubtype(instr, GC_INS_INIT_CLASS_NUMBER);
    GC_FM* fm = GC_first<GC_FM>(GC_FM_CLASS_NUMBER);
    GC_delete(fm, GC_FM_CLASS_NUMBER);  // nobody answers: the flush stays where the subtype put it
    Escher_DispatchAndFree(Escher_NewxtUMLEvent(instr, &GC_INSTRevent1c));
    run();
    if (anyEnabled) {
      EXPECT_EQ(instr->current_state, GC_INSTR_FLUSHING);
      // State 2 is where the subtype rests once it has asked for a flush and waits for the answer.
      EXPECT_EQ(static_cast<GC_INS_FLSH*>(instr->R504_subtype)->current_state, 2);
    } else {
      EXPECT_EQ(instr->current_state, GC_INSTR_OPERATIONAL) << "terminated before it started";
    }
    // The next pass looks up a manager and deletes it, so there has to be one again by then.
    GC_create<GC_FM>(GC_FM_CLASS_NUMBER);
  }
}

// Follows one pressure error from start to recovery. Channel 2 is disabled throughout and must not
// show up in any of the expected call lists, which are compared in full and in order.
TEST_F(InstrumentTest, PressureErrorWhileFlushingCancelsTheFlushAndWaitsInPressureErrorUntilTheModuleRecovers) {
  GC_INSTR* instr = instrument();
  channel(1);
  channel(2, true);
  auto* hi = GC_create<GC_HI>(GC_HI_CLASS_NUMBER);
  hi->Position = 1;
  GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER)->Number = 1;
  instr->SupplyVoltage = 24.0;
  // The stored values have fractions on purpose: after recovery the set points are expected as
  // whole degrees with the fraction dropped, 85.7 as 85.0 and 110.2 as 110.0.
  PDBSH_WriteReal(1, SYS_PDB_INDEX_COL_TEMP_e, 85.7);
  PDBSH_WriteReal(1, SYS_PDB_INDEX_INJ_TEMP_e, 110.2);
  PDBSH_WriteReal(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, 60.0);
  // Flushing, the manager busy (it answers the cancel only).
  GC_INSTR_deleteSubtype(instr);
  GC_INSTR_linkSubtype(instr, GC_INS_FLSH_CLASS_NUMBER);
  // Subtype, manager and instrument are placed by hand in states that fit together. Writing the
  // states runs no state actions, so this adds nothing to the recorded calls.
  static_cast<GC_INS_FLSH*>(instr->R504_subtype)->current_state = 2;
  GC_first<GC_FM>(GC_FM_CLASS_NUMBER)->current_state = GC_FM_WAITING_FOR_PRESSURE;
  instr->current_state = GC_INSTR_FLUSHING;
  instr->InstrumentStatus = SYS_INSTRUMENT_STATUS_FLUSHING_e;
  // Has to be set before the event is sent, because the instrument looks at the module again and
  // would otherwise take the pressure error as cleared.
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->Faulted = true;
  send(instr, GC_INSTRevent12c);
  run();
  EXPECT_EQ(instr->current_state, GC_INSTR_PRESSURE_ERROR);
  // The matrix leads from flushing to 16 and on to 5 only with FLUSH_COMPLETE, so reaching the
  // recovery subtype shows that the manager answered the cancel.
  EXPECT_EQ(instr->R504_object_id, GC_INS_RECV_CLASS_NUMBER);
  EXPECT_EQ(instr->InstrumentStatus, SYS_INSTRUMENT_STATUS_RECOVERABLE_ERROR_e);
  EXPECT_EQ(doubles::callsTo("TZ_BRIDGE_UseMinimalTemperature"),
            (Strings{"TZ_BRIDGE_UseMinimalTemperature(0,1,0)", "TZ_BRIDGE_UseMinimalTemperature(1,1,2)",
                     "TZ_BRIDGE_UseMinimalTemperature(1,1,3)"}));
  // The set point is down at 30.0 although 85.7 is stored; the stored value is what recovery goes
  // back to.
  EXPECT_EQ(GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->SetpointTemperature, 30.0);
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_ActivateSampleValve"), Strings{"HDW_BRIDGE_ActivateSampleValve(1,0)"});
  EXPECT_EQ(doubles::callsTo("HDW_PROXY_RUN_EnableControl"), Strings{"HDW_PROXY_RUN_EnableControl(1,0)"});
  EXPECT_EQ(doubles::callsTo("ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange"),
            Strings{"ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(1)"});
  // A ready report while the module is still faulted comes back to PRESSURE ERROR.
  doubles::reset();
  send(instr, GC_INSTRevent3c);
  run();
  EXPECT_EQ(instr->current_state, GC_INSTR_PRESSURE_ERROR);
  // The record was reset just before, so an empty list means that a further check of a module
  // still in fault does not lower the temperatures a second time.
  EXPECT_TRUE(doubles::callsTo("TZ_BRIDGE_UseMinimalTemperature").empty());
  // Recovered: through flushing again to operational, temperatures restored.
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->Faulted = false;
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_IDLE_READY_e;
  // The same event as before now takes the other way out of the check, because the fault is gone:
  // by the matrix 13 goes to 2 with the flushing status instead of back to 6.
  send(instr, GC_INSTRevent3c);
  run();
  EXPECT_EQ(instr->current_state, GC_INSTR_FLUSHING);
  advance(130000);  // one flush cycle (timers fall due on the 100 ms steps)
  EXPECT_EQ(instr->current_state, GC_INSTR_OPERATIONAL);
  EXPECT_EQ(instr->InstrumentStatus, SYS_INSTRUMENT_STATUS_NOT_READY_e);  // the run cycle's readiness check
  EXPECT_EQ(GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->SetpointTemperature, 85.0);
  EXPECT_EQ(hi->SetpointTemperature, 110.0);
  EXPECT_EQ(GC_first<GC_HSL>(GC_HSL_CLASS_NUMBER)->SetpointTemperature, 60.0);
  // Covers everything since the reset: control is switched on once, for channel 1, and the earlier
  // ready report did not touch it.
  EXPECT_EQ(doubles::callsTo("HDW_PROXY_RUN_EnableControl"), Strings{"HDW_PROXY_RUN_EnableControl(1,1)"});
  EXPECT_EQ(doubles::callsTo("ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange"),
            Strings{"ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(0)"});
  EXPECT_EQ(doubles::callsTo("LUI_BRIDGE_UpdateLUI"), (Strings{"LUI_BRIDGE_UpdateLUI(6)", "LUI_BRIDGE_UpdateLUI(2)"}))
      << "the cleared-error check told the user interface, then the run cycle found it not ready";
}

TEST_F(InstrumentTest, BreakWhileOperationalWaitsForTheRunCycleThenStaysBrokenWithTheReadyOutputOff) {
  GC_INSTR* instr = instrument();
  channel(1);
  instr->FlushCycleActive = false;
  send(instr, GC_INSTRevent1c);
  run();
  // Stops here if the start failed, since a break during initialisation or flushing would take a
  // different path through the matrix.
  ASSERT_EQ(instr->current_state, GC_INSTR_OPERATIONAL);
  send(instr, GC_INSTRevent16c);
  run();
  EXPECT_EQ(instr->current_state, GC_INSTR_BROKEN);
  EXPECT_EQ(instr->R504_object_id, GC_INS_BRKN_CLASS_NUMBER);
  EXPECT_EQ(instr->InstrumentStatus, SYS_INSTRUMENT_STATUS_BROKEN_e);
  // The run cycle's readiness check and fault, then the broken instrument: the output only ever goes off.
  const Strings readyOut = doubles::callsTo("HDW_BRIDGE_SetReadyOut");
  ASSERT_FALSE(readyOut.empty());
  // Compares the number of off calls with the number of all calls, so one call with another value
  // fails it. The check for an empty list comes first because 0 equals 0 would pass.
  EXPECT_EQ(std::count(readyOut.begin(), readyOut.end(), "HDW_BRIDGE_SetReadyOut(0)"),
            static_cast<std::ptrdiff_t>(readyOut.size()));
  // All four events are queued before the queue runs; none of them may lead out of broken, which
  // has no way back.
  for (const auto* e : {&GC_INSTRevent1c, &GC_INSTRevent2c, &GC_INSTRevent3c, &GC_INSTRevent14c}) send(instr, *e);
  run();
  EXPECT_EQ(instr->current_state, GC_INSTR_BROKEN);
}

// An edge is a change between the error statuses (recoverable error, error, broken) and the rest.
// Of the seven settings three report: recoverable error sends 1, error and broken after it send
// nothing, not ready sends 0, and the last error sends 1 again.
TEST_F(InstrumentTest, StatusSetterTellsTheApplicationOnlyOnErrorEdges) {
  GC_INSTR* instr = instrument();
  const SYS_INSTRUMENT_STATUS_t sequence[] = {
      SYS_INSTRUMENT_STATUS_FLUSHING_e, SYS_INSTRUMENT_STATUS_READY_e, SYS_INSTRUMENT_STATUS_RECOVERABLE_ERROR_e,
      SYS_INSTRUMENT_STATUS_ERROR_e,    SYS_INSTRUMENT_STATUS_BROKEN_e, SYS_INSTRUMENT_STATUS_NOT_READY_e,
      SYS_INSTRUMENT_STATUS_ERROR_e};
  for (auto s : sequence) GC_INSTR_op_SetInstrumentStatus(instr, s);
  EXPECT_EQ(doubles::callsTo("ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange"),
            (Strings{"ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(1)",
                     "ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(0)",
                     "ANYAPP_BRIDGE_AcceptInstrumentErrorStatusChange(1)"}));
  // The status itself is stored on each setting, whether or not the application is told.
  EXPECT_EQ(instr->InstrumentStatus, SYS_INSTRUMENT_STATUS_ERROR_e);
}

}  // namespace
