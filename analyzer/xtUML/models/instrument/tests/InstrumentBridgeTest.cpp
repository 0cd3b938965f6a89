// The method, status and setup bridges through the instrument's interface: method writes and their
// refusals, set points, disabling a channel, detector power, start-run mode, the measurements with
// their logged maxima, supply voltage, external inputs, the detector samples gathered into frames,
// and the setup values.
#include <cmath>
#include <functional>
#include <limits>
#include <utility>

#include "BridgeNeighbourDoubles.h"
#include "CapturedLog.h"
#include "DetectorServices.h"
#include "FakeDataSheets.h"
#include "GC_Bridge.h"
#include "GC_UiBridgeFacade.h"
#include "GC_UiBridges.h"
#include "InstrumentFixture.h"
#include "InstrumentServices.h"
#include "PdbshBridge.h"

namespace {

using Strings = std::vector<std::string>;
using Event = std::pair<Escher_ClassNumber_t, int>;  // target class, event number

// Creates the instrument and the records that are not tied to a channel; channels, injectors, the
// sample line and detectors are left to each test, because their absence is itself a case. The
// instrument starts not operational, and a test that needs the run cycle calls operational().
class BridgeTest : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    // The detector list outlives a single test, so it is cleared on both sides: a detector left
    // over would add GC_DET_SendEvent lines to the exact call lists compared below.
    bridgedoubles::detectors().clear();
    instr_ = instrument();
    GC_create<GC_XAI>(GC_XAI_CLASS_NUMBER)->ID = 1;
    GC_create<GC_NP>(GC_NP_CLASS_NUMBER)->ID = 1;
    for (i_t id = 1; id <= 2; ++id) GC_create<GC_BATTERY>(GC_BATTERY_CLASS_NUMBER)->ID = id;
    GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER);
  }
  void TearDown() override {
    bridgedoubles::detectors().clear();
    InstrumentTest::TearDown();
  }
  // A channel with both data sheets (as the start-up makes it).
  GC_CHCT* sheetChannel(int n, bool disabled = false) {
    // Position is the only tie made here between the two sheets and their channel. Tests that want
    // a channel without sheets call channel() directly.
    GC_CHCT* chct = channel(n, disabled);
    GC_create<GC_CHANEDS>(GC_CHANEDS_CLASS_NUMBER)->Position = n;
    GC_create<GC_AMEDS>(GC_AMEDS_CLASS_NUMBER)->Position = n;
    return chct;
  }
  // Channel 1 with its sheets, an injector limited to 110 degrees, the sample line and a detector: what
  // the method's set points and detector power reach.
  struct MethodZones {
    // The records behind the zones, handed back so that a test can compare the applied set point
    // with the asked one: 120 asked of the injector is applied as 110.
    GC_HI* injector;
    GC_HSL* sampleLine;
  };
  MethodZones methodZonesOnChannelOne() {
    sheetChannel(1);
    auto* hi = GC_create<GC_HI>(GC_HI_CLASS_NUMBER);
    hi->Position = 1;
    hi->MaxInjectorTemperature = 110;
    auto* hsl = GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER);
    bridgedoubles::detectors() = {1};
    return {hi, hsl};
  }
  // Puts the instrument into its operational state by hand, without dispatching events: the old
  // subtype is removed before the new one is linked through R504, and the state is set to match.
  // No set point is fetched from the database on this way, so the records keep what they held, and
  // no event is left on the queues.
  GC_INS_OPER* operational() {
    GC_INSTR_deleteSubtype(instr_);
    GC_INSTR_linkSubtype(instr_, GC_INS_OPER_CLASS_NUMBER);
    instr_->current_state = GC_INSTR_OPERATIONAL;
    return static_cast<GC_INS_OPER*>(instr_->R504_subtype);
  }
  // The queued events, taken off the queues (not dispatched).
  static std::vector<Event> queued() { return takeQueued(); }
  // Holds the frames recorded since the last doubles::reset(), so a test that wants the frames of
  // one step resets before that step.
  static Strings dataFrames() { return doubles::callsTo("DataStreamAcceptData"); }

  GC_INSTR* instr_ = nullptr;
};

// Events are compared by target class and event number only; the receiving instance and the
// parameters are not part of the comparison.
const Event kInstrReady{GC_INSTR_CLASS_NUMBER, GC_INSTR_EV_READY};
const Event kInstrNotReady{GC_INSTR_CLASS_NUMBER, GC_INSTR_EV_NOT_READY};
const Event kOperNotReady{GC_INS_OPER_CLASS_NUMBER, GC_INS_OPER_EV_NOT_READY};

// --- Method times ------------------------------------------------------------------------------

struct TimeCase {
  const char* name;
  // The bridge function under test, so that one test body serves all six times.
  bool (*write)(i_t);
  i_t value;
  bool accepted;
  const char* hardwareCall;  // expected call line when accepted, or "" for none
};

class MethodTimeTest : public BridgeTest, public ::testing::WithParamInterface<TimeCase> {};

// Takes all six times before and after the write, so that a value landing in the wrong field, or
// in two fields, is caught as well as one that is not stored.
TEST_P(MethodTimeTest, StoresAndPassesOnOrRefusesUnchanged) {
  const TimeCase& c = GetParam();
  const i_t before[] = {instr_->StabilizationTime, instr_->SamplingTime, instr_->EquilibrationTime,
                        instr_->PressurizingTime, instr_->PostPumpDelayTime, instr_->BFMinimalSamplingPeriod};
  doubles::reset();
  EXPECT_EQ(c.write(c.value), c.accepted) << c.name;
  const i_t after[] = {instr_->StabilizationTime, instr_->SamplingTime, instr_->EquilibrationTime,
                       instr_->PressurizingTime, instr_->PostPumpDelayTime, instr_->BFMinimalSamplingPeriod};
  int changed = 0;
  for (int i = 0; i < 6; ++i) {
    if (after[i] != before[i]) {
      ++changed;
      EXPECT_EQ(after[i], c.value);
    }
  }
  // Counting changes works only if the written value differs from the one held before. An accepted
  // 0 is therefore expected to count as no change, which fits a time that was already 0.
  EXPECT_EQ(changed, c.accepted && c.value != 0 ? 1 : 0) << c.name;
  const bool called = c.accepted && *c.hardwareCall != '\0';
  if (called) {
    EXPECT_EQ(doubles::calls(), Strings{c.hardwareCall});
  } else {
    EXPECT_EQ(doubles::calls(), Strings{});
  }
}

// The smallest number of seconds that no longer fits i_t when multiplied by 1000. With 32 bits,
// 2147483647 / 1000 is 2147483, whose 2147483000 milliseconds still fit; 2147484 would give
// 2147484000, which does not.
const i_t kTooLong = std::numeric_limits<i_t>::max() / 1000 + 1;

// An empty call line has two meanings here: the post pump and minimal sampling times are accepted
// but only stored, while a refused value must leave neither a changed field nor a call. The pair
// around kTooLong pins the limit on both sides.
INSTANTIATE_TEST_SUITE_P(
    Cases, MethodTimeTest,
    ::testing::Values(
        TimeCase{"stabilisation", GC_BRIDGE_WriteStabilizationTime, 30, true, "PM_BRIDGE_WriteStabilizationTime(30)"},
        TimeCase{"sampling", GC_BRIDGE_WriteSamplingTime, 12, true, "HDW_CHANNEL_SetSystemSamplingTime(12)"},
        TimeCase{"equilibration", GC_BRIDGE_WriteEquilibrationTime, 55, true,
                 "HDW_CHANNEL_SetSystemEquilibrationTime(55)"},
        TimeCase{"pressurisation", GC_BRIDGE_WritePressurizationTime, 130, true,
                 "HDW_CHANNEL_SetSystemPressurizingTime(130)"},
        TimeCase{"post pump", GC_BRIDGE_WritePostPumpDelayTime, 41, true, ""},
        TimeCase{"backflush minimal sampling", GC_BRIDGE_WriteBFMinimalSamplingPeriod, 16, true, ""},
        TimeCase{"longest accepted", GC_BRIDGE_WriteEquilibrationTime, kTooLong - 1, true,
                 "HDW_CHANNEL_SetSystemEquilibrationTime(2147483)"},
        TimeCase{"negative stabilisation", GC_BRIDGE_WriteStabilizationTime, -1, false, ""},
        TimeCase{"negative sampling", GC_BRIDGE_WriteSamplingTime, -5, false, ""},
        TimeCase{"overlong equilibration", GC_BRIDGE_WriteEquilibrationTime, kTooLong, false, ""},
        TimeCase{"overlong pressurisation", GC_BRIDGE_WritePressurizationTime, std::numeric_limits<i_t>::max(), false,
                 ""},
        TimeCase{"negative post pump", GC_BRIDGE_WritePostPumpDelayTime, std::numeric_limits<i_t>::min(), false, ""},
        TimeCase{"overlong minimal sampling", GC_BRIDGE_WriteBFMinimalSamplingPeriod, kTooLong, false, ""}));

// The run cycle gets the old time in the event and can read the new one from the instrument, so
// the event has to carry 30 although 60 is already stored when it is looked at.
TEST_F(BridgeTest, StabilisationChangeTellsTheRunCycleTheOldTime) {
  operational();
  instr_->StabilizationTime = 30;
  ASSERT_TRUE(GC_BRIDGE_WriteStabilizationTime(60));
  // Taken off the queue directly and not through queued(), which keeps only class and event number
  // and would lose the parameter checked below.
  Escher_xtUMLEvent_t* e = DequeueOoaNonSelfEvent(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->destination_object_number, GC_INS_OPER_CLASS_NUMBER);
  EXPECT_EQ(e->event_number, GC_INS_OPER_EV_STAB_TIME_CHANGED);
  EXPECT_EQ(reinterpret_cast<GC_INS_OPERevent14*>(e)->p_OldTime, 30);
  // Once dequeued, the event is no longer held by a queue, so the test has to release it itself.
  Escher_DeletextUMLEvent(e);
  EXPECT_EQ(GC_BRIDGE_ReadStabilizationTime(), 60);
}

struct ChannelTimeCase {
  const char* name;
  bool disabled;
  bool present;
  bool running;
  i_t value;
  // The answer to the client and the effect are separate: for a disabled or missing channel the
  // write answers true, yet nothing is stored or passed on.
  bool result;
  bool stored;
};

class RunTimeTest : public BridgeTest, public ::testing::WithParamInterface<ChannelTimeCase> {};

// Starts the channel at 60 so that a kept time can be told from the written 120, and checks the
// call to the pressure side together with the record: both happen or neither does.
TEST_P(RunTimeTest, WrittenOnlyToAnEnabledChannelOutsideARun) {
  const ChannelTimeCase& c = GetParam();
  if (c.present) sheetChannel(1, c.disabled)->RunTime = 60;
  if (c.running) instr_->InstrumentStatus = SYS_INSTRUMENT_STATUS_RUN_e;
  doubles::reset();
  EXPECT_EQ(GC_BRIDGE_WriteRunTime(1, c.value), c.result) << c.name;
  // A missing channel has no run time to compare, so for it only the answer and the absence of a
  // call are checked.
  if (c.present) {
    EXPECT_EQ(GC_BRIDGE_ReadRunTime(1), c.stored ? c.value : 60) << c.name;
  }
  EXPECT_EQ(doubles::count("PM_BRIDGE_WriteRunTime"), c.stored ? 1u : 0u) << c.name;
}

// Refusals come in two kinds. A run in progress or a value outside 0 to 2147483 answers false,
// while a disabled or missing channel answers true and is ignored.
INSTANTIATE_TEST_SUITE_P(Cases, RunTimeTest,
                         ::testing::Values(ChannelTimeCase{"enabled", false, true, false, 120, true, true},
                                           ChannelTimeCase{"during a run", false, true, true, 120, false, false},
                                           ChannelTimeCase{"disabled", true, true, false, 120, true, false},
                                           ChannelTimeCase{"missing", false, false, false, 120, true, false},
                                           ChannelTimeCase{"negative", false, true, false, -5, false, false},
                                           ChannelTimeCase{"overlong", false, true, false, kTooLong, false,
                                                           false}));

// The exact call list does most of the work: of the five writes only the two valid ones to the
// enabled channel may leave a line, so the disabled, missing and negative ones are shown to send
// nothing.
TEST_F(BridgeTest, InjectionAndPostSwitchTimesReachTheChannelPort) {
  sheetChannel(1);
  sheetChannel(2, true);
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteInjectionPeriod(1, 150));
  EXPECT_TRUE(GC_BRIDGE_WritePostSwitchValveDelayPeriod(1, 260));
  EXPECT_TRUE(GC_BRIDGE_WriteInjectionPeriod(2, 150));  // disabled: accepted, ignored
  EXPECT_TRUE(GC_BRIDGE_WriteInjectionPeriod(3, 150));  // missing
  EXPECT_FALSE(GC_BRIDGE_WriteInjectionPeriod(1, -1));
  EXPECT_EQ(doubles::calls(), (Strings{"HDW_CHANNEL_SetChannelInjectionTime(1,150)",
                                       "HDW_CHANNEL_SetChannelPostSwitchValveDelayTime(1,260)"}));
  EXPECT_EQ(GC_BRIDGE_ReadInjectionPeriod(1), 150);
  EXPECT_EQ(GC_BRIDGE_ReadPostSwitchValveDelayPeriod(1), 260);
  // Channel 2 still holds its initial 0, because its accepted write was ignored; channel 3 reads 0
  // because there is no channel to ask.
  EXPECT_EQ(GC_BRIDGE_ReadInjectionPeriod(2), 0);
  EXPECT_EQ(GC_BRIDGE_ReadInjectionPeriod(3), 0);
}

struct BackflushCase {
  // Seconds with a fraction, unlike the whole seconds of the other method times.
  double seconds;
  bool result;
  const char* call;
};

class BackflushTest : public BridgeTest, public ::testing::WithParamInterface<BackflushCase> {};

// Starts from 7.0 so that a refused value can be seen to leave the old period in place, both in
// the record and towards the hardware.
TEST_P(BackflushTest, SentInWholeMillisecondsOrRefused) {
  const BackflushCase& c = GetParam();
  sheetChannel(1);
  auto* bft = GC_create<GC_BFT>(GC_BFT_CLASS_NUMBER);
  bft->Position = 1;
  bft->BackflushTime = 7.0;
  doubles::reset();
  EXPECT_EQ(GC_BRIDGE_WriteBackflushPeriod(c.seconds, 1), c.result);
  if (c.result) {
    EXPECT_EQ(doubles::calls(), Strings{c.call});
    // The record keeps the seconds exactly as given even where the hardware gets fewer digits:
    // 0.0509 s is 50.9 ms, sent as 50 by cutting off the fraction, but read back as 0.0509.
    EXPECT_EQ(GC_BRIDGE_ReadBackflushPeriod(1), c.seconds);
  } else {
    EXPECT_EQ(doubles::calls(), Strings{});
    EXPECT_EQ(GC_BRIDGE_ReadBackflushPeriod(1), 7.0);
  }
}

// The limit is the largest 32-bit number of milliseconds: 2147483.647 s gives exactly 2147483647,
// and one millisecond more is refused. NaN needs its own case because every ordered comparison
// with it is false, so a test for "below zero or above the limit" alone would let it pass.
INSTANTIATE_TEST_SUITE_P(
    Cases, BackflushTest,
    ::testing::Values(BackflushCase{15.0, true, "HDW_CHANNEL_SetChannelBackflushTime(1,15000)"},
                      BackflushCase{0.0509, true, "HDW_CHANNEL_SetChannelBackflushTime(1,50)"},
                      BackflushCase{2147483.647, true, "HDW_CHANNEL_SetChannelBackflushTime(1,2147483647)"},
                      BackflushCase{2147483.648, false, ""}, BackflushCase{-0.5, false, ""},
                      BackflushCase{std::numeric_limits<double>::quiet_NaN(), false, ""},
                      BackflushCase{std::numeric_limits<double>::infinity(), false, ""}));

TEST_F(BridgeTest, BackflushWithoutTimingIsRefusedAndADisabledChannelKeepsIt) {
  sheetChannel(1);
  // Channel 1 has its sheets but no GC_BFT record, so there is nowhere to keep the period and the
  // write is refused, not ignored.
  EXPECT_FALSE(GC_BRIDGE_WriteBackflushPeriod(1.0, 1));
  sheetChannel(2, true);
  GC_create<GC_BFT>(GC_BFT_CLASS_NUMBER)->Position = 2;
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteBackflushPeriod(1.0, 2));
  // The record of the disabled channel still holds its initial 0.0: the write was answered true
  // without being stored.
  EXPECT_EQ(GC_BRIDGE_ReadBackflushPeriod(2), 0.0);
  EXPECT_EQ(doubles::calls(), Strings{});
}

// --- Set points -------------------------------------------------------------------------------

TEST_F(BridgeTest, InjectorSetpointIsLimitedWhenOperationalAndStoredAsAskedBefore) {
  sheetChannel(1);
  auto* hi = GC_create<GC_HI>(GC_HI_CLASS_NUMBER);
  hi->Position = 1;
  hi->MaxInjectorTemperature = 110;
  // Not operational yet, with a database that is read back when it becomes operational: the
  // requested value goes to the database.
  instr_->PDB_Okay = true;
  EXPECT_TRUE(GC_BRIDGE_WriteInjectorTempSetpoint(1, 120));
  // The database gets the unlimited 120. The limit of 110 is applied on the way to the zone, not
  // on the way to the database.
  EXPECT_EQ(PDBSH_ReadReal(1, SYS_PDB_INDEX_INJ_TEMP_e), 120.0);
  EXPECT_EQ(doubles::count("TZ_BRIDGE_SetTemperatureProgram"), 0u);
  operational();
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteInjectorTempSetpoint(1, 120));
  EXPECT_EQ(hi->SetpointTemperature, 110.0);
  // The arguments are channel, temperature and zone. In the lines expected throughout these tests
  // zone 2 is the column, 3 the injector and 0 the sample line.
  EXPECT_EQ(doubles::calls(), Strings{"TZ_BRIDGE_SetTemperatureProgram(1,110,3)"});
  // The zone's refusal is the answer.
  doubles::setResult("TZ_BRIDGE_SetTemperatureProgram", 0);
  // 90 is below the injector's limit and the channel is enabled, so only the zone's answer of 0
  // can turn the result into false.
  EXPECT_FALSE(GC_BRIDGE_WriteInjectorTempSetpoint(1, 90));
}

// Here a disabled or missing channel answers false, unlike the run time and detector power writes,
// which answer true and do nothing. The refusal already holds before the instrument is
// operational.
TEST_F(BridgeTest, ColumnSetpointNeedsAnEnabledChannelWithItsHeater) {
  sheetChannel(1);
  sheetChannel(2, true);
  EXPECT_FALSE(GC_BRIDGE_WriteColumnTempSetpoint(2, 80));
  EXPECT_FALSE(GC_BRIDGE_WriteColumnTempSetpoint(3, 80));
  operational();
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteColumnTempSetpoint(1, 80));
  // sheetChannel() adds no heater of its own; the GC_HC record looked up here comes with the
  // channel made by the fixture.
  EXPECT_EQ(GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->SetpointTemperature, 80.0);
  EXPECT_EQ(doubles::calls(), Strings{"TZ_BRIDGE_SetTemperatureProgram(1,80,2)"});
}

// Whatever channel the client names, the heated sample line is the instrument's zone of channel 0:
// record and zone agree.
TEST_F(BridgeTest, SampleLineSetpointAddressesTheZoneOfChannelZero) {
  EXPECT_FALSE(GC_BRIDGE_WriteSampleLineTempSetpoint(0, 60));  // no heated sample line
  auto* hsl = GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER);
  // Client channel 3 does not exist in this test, and the write is still accepted: only the sample
  // line record is needed, and the value is stored under channel 0.
  EXPECT_TRUE(GC_BRIDGE_WriteSampleLineTempSetpoint(3, 60));
  EXPECT_EQ(PDBSH_ReadReal(0, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e), 60.0);
  operational();
  // Each client writes a different temperature, so a set point left from the round before cannot
  // satisfy the check: client 4 has to give 69 in both the zone call and the record.
  for (int client : {0, 1, 4}) {
    doubles::reset();
    EXPECT_TRUE(GC_BRIDGE_WriteSampleLineTempSetpoint(client, 65 + client));
    EXPECT_EQ(doubles::calls(), Strings{"TZ_BRIDGE_SetTemperatureProgram(0," + std::to_string(65 + client) + ",0)"});
    EXPECT_EQ(hsl->SetpointTemperature, 65.0 + client);
  }
}

// --- Disabling a channel, detector power, start-run mode ------------------------------------------

TEST_F(BridgeTest, DisablingAndEnablingAChannel) {
  sheetChannel(1);
  GC_create<GC_HI>(GC_HI_CLASS_NUMBER)->Position = 1;
  bridgedoubles::detectors() = {1};
  // A stored column temperature that differs from the minimal 30, so that the value brought back
  // on enabling can only have come from the database.
  PDBSH_WriteReal(1, SYS_PDB_INDEX_COL_TEMP_e, 88.0);
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteChannelDisable(1, true));
  EXPECT_TRUE(GC_BRIDGE_ReadChannelDisable(1));
  // The whole list is compared, so the order counts: the detector is told first, then the column
  // and injector zones go to their minimal temperature, and the channel's control is switched off
  // last. Enabling below takes the zones first, then control, and the detector last.
  EXPECT_EQ(doubles::calls(),
            (Strings{"GC_DET_SendEvent(1,5)", "TZ_BRIDGE_UseMinimalTemperature(1,1,2)",
                     "TZ_BRIDGE_UseMinimalTemperature(1,1,3)", "HDW_PROXY_RUN_EnableControl(1,0)"}));
  EXPECT_EQ(GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->SetpointTemperature, 30.0);
  // queued() empties the queues as it reads them, so each of these checks sees only the events
  // since the one before.
  EXPECT_EQ(queued(), std::vector<Event>{kInstrReady});

  // Disabled again: nothing more.
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteChannelDisable(1, true));
  EXPECT_EQ(doubles::calls(), Strings{});
  EXPECT_EQ(queued(), std::vector<Event>{});

  EXPECT_TRUE(GC_BRIDGE_WriteChannelDisable(1, false));
  EXPECT_FALSE(GC_BRIDGE_ReadChannelDisable(1));
  EXPECT_EQ(doubles::calls(),
            (Strings{"TZ_BRIDGE_UseMinimalTemperature(1,0,2)", "TZ_BRIDGE_SetTemperatureProgram(1,30,2)",
                     "TZ_BRIDGE_UseMinimalTemperature(1,0,3)", "TZ_BRIDGE_SetTemperatureProgram(1,30,3)",
                     "HDW_PROXY_RUN_EnableControl(1,1)", "GC_DET_SendEvent(1,1)"}));
  // Disabling replaced the record's set point by 30 but left the database alone, so the 88 stored
  // at the start is back after enabling.
  EXPECT_EQ(GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->SetpointTemperature, 88.0);
  EXPECT_EQ(queued(), std::vector<Event>{kInstrNotReady});

  // Enabled again: nothing more; no channel: false.
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteChannelDisable(1, false));
  EXPECT_EQ(doubles::calls(), Strings{});
  EXPECT_EQ(queued(), std::vector<Event>{});
  // A channel that does not exist cannot be disabled, and the caller is told so.
  EXPECT_FALSE(GC_BRIDGE_WriteChannelDisable(2, true));
}

// With the zone refusing each program, the column's program (zone 2) is still tried but the
// injector's (zone 3) must not follow. The channel starts disabled, because enabling an enabled
// one would send nothing. The write itself still answers true.
TEST_F(BridgeTest, InjectorProgramFollowsOnlyAnAcceptedColumnProgram) {
  sheetChannel(1, true);
  GC_create<GC_HI>(GC_HI_CLASS_NUMBER)->Position = 1;
  doubles::setResult("TZ_BRIDGE_SetTemperatureProgram", 0);
  EXPECT_TRUE(GC_BRIDGE_WriteChannelDisable(1, false));
  EXPECT_EQ(doubles::callsTo("TZ_BRIDGE_SetTemperatureProgram"), Strings{"TZ_BRIDGE_SetTemperatureProgram(1,30,2)"});
}

// Runs through detector power in order: stored only, applied while operational, switched off
// again, and then the writes that must have no effect.
TEST_F(BridgeTest, DetectorPower) {
  sheetChannel(1);
  sheetChannel(2, true);
  bridgedoubles::detectors() = {1};
  // Not operational, with a database that is read back when it becomes operational: stored in the
  // database only.
  instr_->PDB_Okay = true;
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteTCDPowerState(1, SYS_ON_OFF_ON_e));
  EXPECT_EQ(PDBSH_ReadOnOff(1, SYS_PDB_INDEX_TCD_STATE_e), SYS_ON_OFF_ON_e);
  // The record stays off: on a database that will be read back, the asked state waits there until
  // the instrument becomes operational.
  EXPECT_EQ(GC_channel(1)->TCDPowerState, SYS_ON_OFF_OFF_e);
  // The hardware is still addressed, but with the power the record holds, hence 0 although on was
  // asked for.
  EXPECT_EQ(doubles::callsTo("HDW_CHANNEL_SetChannelDetectorEnabled"),
            Strings{"HDW_CHANNEL_SetChannelDetectorEnabled(1,0)"});
  instr_->PDB_Okay = false;

  operational();
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteTCDPowerState(1, SYS_ON_OFF_ON_e));
  EXPECT_EQ(GC_BRIDGE_ReadTCDPowerState(1), SYS_ON_OFF_ON_e);
  EXPECT_EQ(doubles::calls(), Strings{"HDW_CHANNEL_SetChannelDetectorEnabled(1,1)"});
  // Switching on makes the run cycle re-check its readiness; the event goes to the operational
  // subtype and not to the instrument itself.
  EXPECT_EQ(queued(), std::vector<Event>{kOperNotReady});

  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteTCDPowerState(1, SYS_ON_OFF_OFF_e));
  // The detector gets its event before its supply is switched off, and the list comparison fixes
  // that order.
  EXPECT_EQ(doubles::calls(),
            (Strings{"GC_DET_SendEvent(1,4)", "HDW_CHANNEL_SetChannelDetectorEnabled(1,0)"}));

  // Disabled or missing: true, nothing; an unknown state: false, nothing.
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteTCDPowerState(2, SYS_ON_OFF_ON_e));
  EXPECT_TRUE(GC_BRIDGE_WriteTCDPowerState(3, SYS_ON_OFF_ON_e));
  // Channel 1 is enabled here, so it is the state value that is refused and not the channel.
  EXPECT_FALSE(GC_BRIDGE_WriteTCDPowerState(1, static_cast<SYS_ON_OFF_t>(2)));
  EXPECT_FALSE(GC_BRIDGE_WriteTCDPowerState(1, SYS_ON_OFF__UNINITIALIZED__e));
  EXPECT_EQ(doubles::calls(), Strings{});
  EXPECT_EQ(GC_BRIDGE_ReadTCDPowerState(1), SYS_ON_OFF_OFF_e);
  // This also covers the switching off above, whose queue was not read at the time: it queues
  // nothing, unlike switching on.
  EXPECT_EQ(queued(), std::vector<Event>{});
}

// Before the instrument is operational, on a database that is not read back when it becomes
// operational (a fresh one), a set point or the detector's power is applied at once as well as stored:
// otherwise the write, answered as done, would never take effect.
TEST_F(BridgeTest, OnAFreshDatabaseTheMethodWrittenBeforeOperationalAppliesAtOnce) {
  const MethodZones zones = methodZonesOnChannelOne();
  GC_HI* hi = zones.injector;
  GC_HSL* hsl = zones.sampleLine;
  // The whole test rests on this flag being false; with it set, the writes would go to the
  // database and leave the records and zones alone.
  ASSERT_FALSE(instr_->PDB_Okay);
  struct Case {
    const char* what;
    std::function<bool()> write;
    SYS_PDB_INDEX_t stored;
    i_t channel;
    // What the client asked is expected in the database, while appliedValue is expected in the
    // record. They differ for the limited injector: 120 stored, 110 applied.
    double asked;
    std::function<double()> applied;
    double appliedValue;
    const char* zoneCall;
  };
  const Case cases[] = {
      {"column", [] { return GC_BRIDGE_WriteColumnTempSetpoint(1, 85); }, SYS_PDB_INDEX_COL_TEMP_e, 1, 85.0,
       [] { return GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->SetpointTemperature; }, 85.0,
       "TZ_BRIDGE_SetTemperatureProgram(1,85,2)"},
      {"injector, limited", [] { return GC_BRIDGE_WriteInjectorTempSetpoint(1, 120); }, SYS_PDB_INDEX_INJ_TEMP_e, 1,
       120.0, [hi] { return hi->SetpointTemperature; }, 110.0, "TZ_BRIDGE_SetTemperatureProgram(1,110,3)"},
      {"sample line", [] { return GC_BRIDGE_WriteSampleLineTempSetpoint(0, 55); }, SYS_PDB_INDEX_SAMPLE_LINE_TEMP_e, 0,
       55.0, [hsl] { return hsl->SetpointTemperature; }, 55.0, "TZ_BRIDGE_SetTemperatureProgram(0,55,"},
  };
  // The same three places are checked for each set point: the database, the record and the zone,
  // with one zone call and no more per write.
  for (const Case& c : cases) {
    doubles::reset();
    EXPECT_TRUE(c.write()) << c.what;
    EXPECT_EQ(PDBSH_ReadReal(c.channel, c.stored), c.asked) << c.what;
    EXPECT_EQ(c.applied(), c.appliedValue) << c.what;
    const Strings zone = doubles::callsTo("TZ_BRIDGE_SetTemperatureProgram");
    // Stops the test on an empty list, because the next line reads its first element.
    ASSERT_EQ(zone.size(), 1u) << c.what;
    // Searching backwards from position 0 can match only at the very start, so zoneCall may be
    // just the beginning of a line. The sample line case uses this and leaves the last argument
    // open.
    EXPECT_EQ(zone[0].rfind(c.zoneCall, 0), 0u) << c.what << ": " << zone[0];
  }
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteTCDPowerState(1, SYS_ON_OFF_ON_e));
  EXPECT_EQ(PDBSH_ReadOnOff(1, SYS_PDB_INDEX_TCD_STATE_e), SYS_ON_OFF_ON_e);
  EXPECT_EQ(GC_BRIDGE_ReadTCDPowerState(1), SYS_ON_OFF_ON_e);
  EXPECT_EQ(doubles::callsTo("HDW_CHANNEL_SetChannelDetectorEnabled"),
            Strings{"HDW_CHANNEL_SetChannelDetectorEnabled(1,1)"});
}

// Before the instrument is operational the method's set points and detector power go to the database
// and are applied when it becomes operational: from a database that will be read back, the reads
// answer those values; once operational, the records and zones again.
TEST_F(BridgeTest, BeforeOperationalTheMethodReadsWhatTheDatabaseWillApply) {
  const MethodZones zones = methodZonesOnChannelOne();
  GC_HI* hi = zones.injector;
  GC_HSL* hsl = zones.sampleLine;
  // Must be set before the writes: otherwise they would be applied at once, and the reads below
  // could not show that they come from the database.
  instr_->PDB_Okay = true;
  EXPECT_TRUE(GC_BRIDGE_WriteColumnTempSetpoint(1, 85));
  EXPECT_TRUE(GC_BRIDGE_WriteInjectorTempSetpoint(1, 120));
  EXPECT_TRUE(GC_BRIDGE_WriteSampleLineTempSetpoint(2, 55));
  EXPECT_TRUE(GC_BRIDGE_WriteTCDPowerState(1, SYS_ON_OFF_ON_e));
  EXPECT_EQ(GC_BRIDGE_ReadColumnTempSetpoint(1), 85.0);
  EXPECT_EQ(GC_BRIDGE_ReadInjectorTempSetpoint(1), 120.0) << "as asked; limited when applied";
  EXPECT_EQ(GC_BRIDGE_ReadSampleLineTempSetpoint(), 55.0);
  EXPECT_EQ(GC_BRIDGE_ReadTCDPowerState(1), SYS_ON_OFF_ON_e);
  EXPECT_EQ(GC_BRIDGE_ReadColumnTempSetpoint(3), 0.0) << "no channel";
  // A database that will not be read back: the detector's power as the instrument holds it.
  instr_->PDB_Okay = false;
  // The database still says on. The answer changes to off only because the source changes, from
  // the database to the instrument's own record, which the earlier write left untouched.
  EXPECT_EQ(GC_BRIDGE_ReadTCDPowerState(1), SYS_ON_OFF_OFF_e);
  instr_->PDB_Okay = true;
  operational();
  // Values that differ from the stored 120 and 55, so that the answers of 100 and 62 show the
  // reads have moved from the database to the records.
  hi->SetpointTemperature = 100.0;
  hsl->SetpointTemperature = 62.0;
  EXPECT_EQ(GC_BRIDGE_ReadInjectorTempSetpoint(1), 100.0);
  EXPECT_EQ(GC_BRIDGE_ReadSampleLineTempSetpoint(), 62.0);
  // The database still holds on, but operational() sets the state by hand and applies nothing from
  // it, so the record answers off.
  EXPECT_EQ(GC_BRIDGE_ReadTCDPowerState(1), SYS_ON_OFF_OFF_e);
}

struct ModeCase {
  // Plain integers and not the enumeration, so that the cases can also name modes outside it, such
  // as 4 and -1.
  int from;
  int to;
  bool result;
  bool runCycleTold;
};

class StartRunModeTest : public BridgeTest, public ::testing::WithParamInterface<ModeCase> {};

// Starts each case in the operational state, because the re-check goes to the run cycle, which
// exists only there. A refused mode has to leave the old mode, make no call and queue nothing.
TEST_P(StartRunModeTest, StoredPassedOnAndBackToNormalReChecked) {
  const ModeCase& c = GetParam();
  operational();
  instr_->StartRunMode = static_cast<SYS_START_RUN_MODE_t>(c.from);
  doubles::reset();
  EXPECT_EQ(GC_BRIDGE_WriteStartRunMode(static_cast<SYS_START_RUN_MODE_t>(c.to)), c.result);
  EXPECT_EQ(GC_BRIDGE_ReadStartRunMode(), c.result ? c.to : c.from);
  EXPECT_EQ(doubles::count("PM_BRIDGE_WriteStartRunMode"), c.result ? 1u : 0u);
  EXPECT_EQ(queued(), c.runCycleTold ? std::vector<Event>{kOperNotReady} : std::vector<Event>{});
}

// The run cycle is told only on a real change back to mode 0: from 1 or 3 it is, but writing 0
// over 0 is passed on without a re-check. Modes 0 to 3 are accepted, and the neighbours 4 and -1
// are refused.
INSTANTIATE_TEST_SUITE_P(Cases, StartRunModeTest,
                         ::testing::Values(ModeCase{1, 0, true, true}, ModeCase{3, 0, true, true},
                                           ModeCase{0, 0, true, false}, ModeCase{0, 2, true, false},
                                           ModeCase{2, 3, true, false}, ModeCase{0, 4, false, false},
                                           ModeCase{1, -1, false, false}));

// Any code other than 0 serves as the starting point. Clearing it has to reach the local user
// interface and also queue the ready event, so that the instrument judges its state again.
TEST_F(BridgeTest, ForceClearAllErrorsClearsTheCodeAndReChecksReadiness) {
  instr_->ErrorCode = 21012;
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_ForceClearAllErrors());
  EXPECT_EQ(GC_BRIDGE_ReadErrorCodeStatus(), 0);
  EXPECT_EQ(doubles::calls(), Strings{"LUI_BRIDGE_UpdateLUI(6)"});
  EXPECT_EQ(queued(), std::vector<Event>{kInstrReady});
}

// Selecting channel 5 is answered true but has no effect that can be read back. The minutes come
// from the column cleaning if it is not 0, and otherwise from the equilibration after it: 0 and 7
// give 7, 3 and 7 give 3.
TEST_F(BridgeTest, CleaningSelectionAndMinutes) {
  EXPECT_TRUE(GC_BRIDGE_WriteChanToClean(3, true));
  EXPECT_TRUE(GC_BRIDGE_WriteChanToClean(5, true));
  EXPECT_TRUE(GC_BRIDGE_ReadChanToClean(3));
  EXPECT_FALSE(GC_BRIDGE_ReadChanToClean(2));
  EXPECT_FALSE(GC_BRIDGE_ReadChanToClean(5));
  instr_->MinutesColumnCleaning = 0;
  instr_->MinutesEquilAfterCleaning = 7;
  EXPECT_EQ(GC_BRIDGE_ReadCleaningCycleMinutes(), 7);
  instr_->MinutesColumnCleaning = 3;
  EXPECT_EQ(GC_BRIDGE_ReadCleaningCycleMinutes(), 3);
}

// --- Temperatures, pressures and maxima -----------------------------------------------------------

TEST_F(BridgeTest, CabinetTemperatureLinesAndLoggedMaximum) {
  testsupport::ThreadLogCapture log;
  GC_MAINEDS* main = GC_mainEds();
  // Starting at 40 lets the very first reading of 49 raise the maximum, although it is too low to
  // be logged.
  main->MaxInstrumentTemp = 40.0;
  main->NumberOfRuns = 1000;
  struct Step {
    i_t t;
    std::size_t above;  // lines "above 50" so far
    std::size_t below;  // lines "below 45" so far
    double max;
  };
  // The two limits keep a temperature near 50 from filling the log. 50 logs "above", then 49 down
  // to 46 and even 51 log nothing, until 45 logs "below" and arms the upper limit again for 201.
  // The maximum follows its own rule: 201 is out of range and leaves 51, while 200 is still taken.
  const Step steps[] = {{49, 0, 0, 49.0},  {50, 1, 0, 50.0}, {49, 1, 0, 50.0}, {48, 1, 0, 50.0},
                        {47, 1, 0, 50.0},  {51, 1, 0, 51.0}, {46, 1, 0, 51.0}, {45, 1, 1, 51.0},
                        {44, 1, 1, 51.0},  {201, 2, 1, 51.0}, {200, 2, 1, 200.0}, {-3, 2, 2, 200.0}};
  for (const Step& s : steps) {
    GC_BRIDGE_AcceptCabinetTemp(s.t);
    EXPECT_EQ(GC_BRIDGE_ReadCabinetTempStatus(), s.t);
    EXPECT_EQ(main->MaxInstrumentTemp, s.max) << s.t;
    EXPECT_EQ(log.count("[0] Ambient Temperature is above 50 degC"), s.above) << s.t;
    EXPECT_EQ(log.count("[0] Ambient Temperature is below 45 degC"), s.below) << s.t;
  }
  // The checksum belongs to the logged values, so raising the maximum must renew it. The next line
  // makes sure the two sides do not agree merely by both being 0.
  EXPECT_EQ(main->LogCksm, GC_INTERNL_op_CalcMainLogCksm());
  EXPECT_NE(main->LogCksm, 0);
}

TEST_F(BridgeTest, AmbientTemperatureRaisesTheControllerMaximumOfAnEnabledChannelOnly) {
  sheetChannel(1);
  sheetChannel(2, true);
  GC_CHANEDS* c1 = GC_chanEds(1);
  c1->OperatingPeriod = 1000;
  c1->MaxControllerTemp = 40.0;
  GC_BRIDGE_AcceptAmbientTemp(1, 46);
  EXPECT_EQ(c1->MaxControllerTemp, 46.0);
  // The operating period 1000 is 0x03E8, and its two bytes give 0xEB; with the temperature 46,
  // which is 0x2E, that makes 0xC5, or 197.
  EXPECT_EQ(c1->LogCksm, 197);  // 0xE8 ^ 0x03 ^ 46
  // One reading below the maximum, one above the accepted range and one below it: none may change
  // the maximum, yet each is stored as the current temperature, so the status afterwards is the
  // last one, -1.
  for (i_t t : {45, 201, -1}) GC_BRIDGE_AcceptAmbientTemp(1, t);
  EXPECT_EQ(c1->MaxControllerTemp, 46.0);
  EXPECT_EQ(GC_BRIDGE_ReadAmbientTempStatus(1), -1);
  GC_BRIDGE_AcceptAmbientTemp(2, 90);
  // The disabled channel's sheet keeps its initial 0.0, while its current temperature is still
  // stored and read back.
  EXPECT_EQ(GC_chanEds(2)->MaxControllerTemp, 0.0);
  EXPECT_EQ(GC_BRIDGE_ReadAmbientTempStatus(2), 90);
}

// A channel that lost its records (or was never created) changes no record of another channel.
TEST_F(BridgeTest, ReadingsOfAChannelWithoutRecordsChangeNothing) {
  // Two kinds of missing record: channel 1 exists but has no sheets, and channel 7 does not exist
  // at all.
  channel(1);  // no data sheets
  sheetChannel(2);
  GC_BRIDGE_AcceptAmbientTemp(1, 55);
  GC_BRIDGE_AcceptAmbientTemp(7, 55);
  GC_PM_PressureReading(1, 300000.0);
  GC_PM_PressureReading(7, 300000.0);
  // Channel 2 owns the only sheets in this test, so a lookup that fell back to the first record it
  // found would show up as a raised maximum here.
  EXPECT_EQ(GC_chanEds(2)->MaxControllerTemp, 0.0);
  EXPECT_EQ(GC_amEds(2)->MaxPressure, 0.0);
  EXPECT_EQ(GC_channel(1)->AmbientTemperature, 55.0);
}

struct PressureCase {
  // The reading arrives in pascal while the sheet keeps kilopascal, so 300000 is stored as 300.
  double pa;
  double stored;  // module maximum afterwards (kPa), from 250
};

class ColumnPressureTest : public BridgeTest, public ::testing::WithParamInterface<PressureCase> {};

// Every reading goes to the data stream unchanged, even a negative one or NaN; the range check
// guards only the logged maximum.
TEST_P(ColumnPressureTest, PassedToTheDataStreamAndRaisesTheModuleMaximum) {
  const PressureCase& c = GetParam();
  sheetChannel(1);
  GC_AMEDS* module = GC_amEds(1);
  module->MaxPressure = 250.0;
  module->NumberOfInjections = 258;
  // A marker and not a real checksum: where the maximum stays at 250 it must still be 1234
  // afterwards, which shows that the sheet was not touched at all.
  module->LogCksm = 1234;
  doubles::reset();
  GC_PM_PressureReading(1, c.pa);
  EXPECT_EQ(doubles::calls(), Strings{"AcceptColumnPressureData(1," + doubles::arg(c.pa) + ")"});
  EXPECT_EQ(module->MaxPressure, c.stored);
  EXPECT_EQ(module->LogCksm, c.stored != 250.0 ? GC_INTERNL_op_CalcAMLogCksm(1) : 1234);
}

// 600 kPa is the last value taken, and one pascal more leaves the maximum at 250. 200000 is a
// valid reading but lower than the maximum already held.
INSTANTIATE_TEST_SUITE_P(Cases, ColumnPressureTest,
                         ::testing::Values(PressureCase{300000.0, 300.0}, PressureCase{600000.0, 600.0},
                                           PressureCase{600001.0, 250.0}, PressureCase{200000.0, 250.0},
                                           PressureCase{-5.0, 250.0},
                                           PressureCase{std::numeric_limits<double>::quiet_NaN(), 250.0}));

// 300000 Pa would raise the maximum on an enabled channel, as the cases above show, so the
// untouched 0.0 is due to the channel being disabled.
TEST_F(BridgeTest, DisabledChannelsPressureKeepsTheMaximum) {
  sheetChannel(1, true);
  GC_BRIDGE_AcceptAmbientTemp(1, 20);
  GC_PM_PressureReading(1, 300000.0);
  EXPECT_EQ(GC_amEds(1)->MaxPressure, 0.0);
}

// --- Supply and batteries ------------------------------------------------------------------------

struct SupplyCase {
  const char* name;
  double supply;
  double battery1;
  double battery2;
  // The bridge asks the main board for this voltage itself, so it is given as a double's result
  // and not through an Accept call like the batteries.
  double heater;
  bool powerOkBefore;
  bool powerOkAfter;
  Strings calls;  // local user interface and error handling
};

class SupplyVoltageTest : public BridgeTest, public ::testing::WithParamInterface<SupplyCase> {};

// Only the supply reading is judged. The battery voltages go in first, and PowerOK is set and the
// calls are reset after them, so whatever they caused does not count.
TEST_P(SupplyVoltageTest, LowPowerOnlyWhenSupplyBatteriesAndHeaterSupplyAreLow) {
  const SupplyCase& c = GetParam();
  GC_BRIDGE_AcceptBattery1Voltage(c.battery1);
  GC_BRIDGE_AcceptBattery2Voltage(c.battery2);
  instr_->PowerOK = c.powerOkBefore;
  doubles::reset();
  doubles::setResult("HDW_BRIDGE_ReadMainBoardHeaterSupply", c.heater);
  GC_BRIDGE_AcceptExternalSupplyVoltage(c.supply);
  EXPECT_EQ(instr_->PowerOK, c.powerOkAfter) << c.name;
  EXPECT_EQ(GC_BRIDGE_ReadSupplyVoltageStatus(), c.supply);
  EXPECT_EQ(doubles::callsTo("LUI_BRIDGE_UpdateLUI"), c.calls) << c.name;
  // The error belongs to the change from good to low; a supply that was already low is not
  // reported again.
  if (c.powerOkBefore && !c.powerOkAfter) {
    EXPECT_EQ(instr_->ErrorCode, 10016) << c.name;
  }
}

// Power counts as good if any one of the four voltages is good. 9.9 is still low for the
// batteries, while 10.0 is good for the second battery and the heater supply. Calls are expected
// only when the state changes: 8 and 5 when power is lost, 6 and 7 when it returns.
INSTANTIATE_TEST_SUITE_P(
    Cases, SupplyVoltageTest,
    ::testing::Values(SupplyCase{"all low", 9.0, 9.9, 9.9, 9.0, true, false, {"LUI_BRIDGE_UpdateLUI(8)", "LUI_BRIDGE_UpdateLUI(5)"}},
                      SupplyCase{"one battery good", 9.0, 12.0, 0.0, 9.0, true, true, {}},
                      SupplyCase{"second battery good", 9.0, 0.0, 10.0, 9.0, true, true, {}},
                      SupplyCase{"heater supply good", 9.0, 0.0, 0.0, 10.0, true, true, {}},
                      SupplyCase{"already low", 9.0, 0.0, 0.0, 0.0, false, false, {}},
                      SupplyCase{"back", 24.0, 0.0, 0.0, 0.0, false, true, {"LUI_BRIDGE_UpdateLUI(6)", "LUI_BRIDGE_UpdateLUI(7)"}},
                      SupplyCase{"battery back", 9.0, 12.0, 0.0, 0.0, false, true, {"LUI_BRIDGE_UpdateLUI(6)", "LUI_BRIDGE_UpdateLUI(7)"}},
                      SupplyCase{"good stays", 24.0, 0.0, 0.0, 0.0, true, true, {}}));

// Each input gets a different voltage, so two values stored in each other's place would not pass.
TEST_F(BridgeTest, CabinetPressureBatteriesAndInputsAreStoredAndReadBack) {
  GC_BRIDGE_AcceptCabinetPressure(101.3);
  GC_BRIDGE_AcceptBackupBatteryVoltage(3.1);
  GC_BRIDGE_AcceptBattery1Voltage(12.5);
  GC_BRIDGE_AcceptBattery2Voltage(11.5);
  GC_BRIDGE_AcceptContactorState(true);
  GC_BRIDGE_AcceptExternalOptoIn(true);
  GC_BRIDGE_AcceptExternalSupplyOK(true);
  EXPECT_EQ(GC_BRIDGE_ReadCabinetPressStatus(), 101.3);
  EXPECT_EQ(GC_BRIDGE_ReadBackupBatteryVoltage(), 3.1);
  EXPECT_EQ(GC_BRIDGE_ReadBattery1Voltage(), 12.5);
  EXPECT_EQ(GC_BRIDGE_ReadBattery2Voltage(), 11.5);
  EXPECT_TRUE(GC_BRIDGE_ReadContactorState());
  EXPECT_TRUE(GC_BRIDGE_ReadExternalOptoIn());
  EXPECT_TRUE(GC_BRIDGE_ReadExternalSupplyOK());
  // Offers one input below and one above the valid numbers 1 to 6. Input 3 reads back 1.5, but
  // input 7, offered 3.5, reads 0.0.
  for (int id = 0; id <= 7; ++id) GC_BRIDGE_AcceptExternalAnalogInput(id, 0.5 * id);
  for (int id = 0; id <= 7; ++id) {
    EXPECT_EQ(GC_BRIDGE_ReadExternalAnalogInput(id), id >= 1 && id <= 6 ? 0.5 * id : 0.0) << id;
  }
}

// --- External inputs -----------------------------------------------------------------------------

TEST_F(BridgeTest, ExternalReadyInputAndWaiting) {
  // The sequence depends on the input starting on: reporting it on again is no change and queues
  // nothing, whereas the first report of off does.
  ASSERT_TRUE(instr_->ExternalReadyIn);
  GC_BRIDGE_AcceptExternalReadyIn(true);
  EXPECT_EQ(queued(), std::vector<Event>{});
  GC_BRIDGE_AcceptExternalReadyIn(false);
  EXPECT_EQ(queued(), std::vector<Event>{kInstrNotReady});
  EXPECT_FALSE(GC_BRIDGE_ReadExternalReadyIn(3));

  EXPECT_TRUE(GC_BRIDGE_WriteExternalReadyWaitEnabled(true));  // input off: left waiting
  EXPECT_EQ(queued(), std::vector<Event>{kInstrNotReady});
  EXPECT_TRUE(GC_BRIDGE_WriteExternalReadyWaitEnabled(true));  // unchanged: nothing
  EXPECT_EQ(queued(), std::vector<Event>{});
  EXPECT_TRUE(GC_BRIDGE_ReadExternalReadyWaitEnabled());
  GC_BRIDGE_AcceptExternalReadyIn(true);
  EXPECT_EQ(queued(), std::vector<Event>{kInstrReady});
  // Changing the waiting queues an event by itself, without a new input: switching it off always
  // leads to ready here, and switching it on follows the input's present state.
  EXPECT_TRUE(GC_BRIDGE_WriteExternalReadyWaitEnabled(false));
  EXPECT_EQ(queued(), std::vector<Event>{kInstrReady});
  EXPECT_TRUE(GC_BRIDGE_WriteExternalReadyWaitEnabled(true));  // input on: not left waiting
  EXPECT_EQ(queued(), std::vector<Event>{kInstrReady});
}

// Goes through three situations: not operational, operational with channels 3 and 4 enabled, and
// operational with all channels disabled. Only the second may leave a run request and the received
// flag.
TEST_F(BridgeTest, ExternalStartRequestsARunOnlyWhenOperationalWithAnEnabledChannel) {
  sheetChannel(1, true);
  sheetChannel(3);
  sheetChannel(4);
  // A run request is the command bridge's record of a started run.
  auto runRequested = [] { return GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER) != nullptr; };
  GC_BRIDGE_AcceptExternalStartIn();  // not operational
  EXPECT_FALSE(runRequested());
  EXPECT_FALSE(GC_BRIDGE_ReadExternalStartReceived());
  operational();
  doubles::reset();
  GC_BRIDGE_AcceptExternalStartIn();
  // Two identical lines for the two enabled channels: the call carries no channel number, and the
  // disabled channel 1 adds none.
  EXPECT_EQ(doubles::calls(), (Strings{"PM_BRIDGE_WriteUseLargeLockband(0)", "PM_BRIDGE_WriteUseLargeLockband(0)"}));
  EXPECT_TRUE(runRequested());
  EXPECT_TRUE(GC_BRIDGE_ReadExternalStartReceived());
  // The request and the flag below are removed by hand, because otherwise the last part would find
  // those of the start that succeeded.
  GC_delete(GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER), GC_RUN_REQ_CLASS_NUMBER);
  GC_channel(3)->IsDisabled = true;
  GC_channel(4)->IsDisabled = true;
  instr_->ExternalStartReceived = false;
  doubles::reset();
  GC_BRIDGE_AcceptExternalStartIn();
  EXPECT_EQ(doubles::calls(), Strings{});
  EXPECT_FALSE(runRequested());
  EXPECT_FALSE(GC_BRIDGE_ReadExternalStartReceived());
}

TEST_F(BridgeTest, NewInitialPressureCountsOnlyInUltraFastStart) {
  // Ultra fast start comes last in the list, so a flag it sets cannot be mistaken for one set by
  // another mode.
  for (auto mode : {SYS_START_RUN_MODE_NORMAL_START_e, SYS_START_RUN_MODE_FAST_START_e,
                    SYS_START_RUN_MODE_IMMEDIATE_START_e, SYS_START_RUN_MODE_ULTRA_FAST_START_e}) {
    instr_->StartRunMode = mode;
    GC_BRIDGE_AcceptNewInitialPressure();
    EXPECT_EQ(instr_->NewPressureSetpoint, mode == SYS_START_RUN_MODE_ULTRA_FAST_START_e);
  }
}

// --- Detector samples and frames -----------------------------------------------------------------

// One sample per step (channel, value); the frames the data stream receives after each step.
struct FrameStep {
  int channel;
  double value;
  // Eight numbers, a pair for each of the channels 1 to 4: the value, then 1 if it is valid. With
  // only channel 2 taking part, its sample 1.5 makes 0,0,1.5,1,0,0,0,0.
  const char* frame;  // the frame's call line, or "" for none
};
struct FrameCase {
  const char* name;
  std::vector<int> enabled;
  std::vector<int> disabled;
  std::vector<FrameStep> steps;
};

class FrameTest : public BridgeTest, public ::testing::WithParamInterface<FrameCase> {};

// Resets the calls before each sample, so a frame is tied to the very sample that completed it and
// not just to the sequence as a whole.
TEST_P(FrameTest, SamplesAreSentAsFramesOfEveryTakingPartChannel) {
  const FrameCase& c = GetParam();
  for (int n : c.enabled) sheetChannel(n);
  for (int n : c.disabled) sheetChannel(n, true);
  for (const FrameStep& s : c.steps) {
    doubles::reset();
    GC_TCD_TCDReading(s.channel, 0, s.value);
    const Strings expected = *s.frame == '\0' ? Strings{} : Strings{std::string("DataStreamAcceptData(") + s.frame + ")"};
    EXPECT_EQ(dataFrames(), expected) << c.name << ": sample " << s.value << " of channel " << s.channel;
    // The latest signal is stored whether or not a frame was sent and also for a disabled channel;
    // an unknown channel has nothing to read.
    if (GC_channel(s.channel) != nullptr) {
      EXPECT_EQ(GC_BRIDGE_ReadTCDsignalStatus(s.channel), s.value);
    }
  }
}

// In the case with two channels, 1.0 and 2.0 of channel 1 wait; 10 then pairs with 1.0 and 20 with
// 2.0, oldest first. 30 finds no partner and waits until channel 1 sends 3.0. With no channel
// enabled there is nothing to wait for, so the sample releases a frame at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameTest,
    ::testing::Values(
        FrameCase{"one channel: every sample a frame",
                  {2},
                  {},
                  {{2, 1.5, "0,0,1.5,1,0,0,0,0"}, {2, 2.5, "0,0,2.5,1,0,0,0,0"}}},
        FrameCase{"two channels: a frame once both have a sample",
                  {1, 2},
                  {},
                  {{1, 1.0, ""},
                   {1, 2.0, ""},
                   {2, 10.0, "1,1,10,1,0,0,0,0"},
                   {2, 20.0, "2,1,20,1,0,0,0,0"},
                   {2, 30.0, ""},
                   {1, 3.0, "3,1,30,1,0,0,0,0"}}},
        FrameCase{"disabled channel: stored, not in the frames",
                  {1},
                  {3},
                  {{3, 7.0, ""}, {1, 4.0, "4,1,0,0,0,0,0,0"}}},
        FrameCase{"no channel enabled: every channel marked not valid",
                  {},
                  {1},
                  {{1, 7.0, "0,0,0,0,0,0,0,0"}}},
        FrameCase{"unknown channel: nothing", {1}, {}, {{6, 1.0, ""}, {0, 1.0, ""}}}));

// Waiting for a silent channel must not block the other one for good: when channel 1's ring is
// full, its oldest sample is sent without its partner.
TEST_F(BridgeTest, AFullRingForcesFramesWhenAnotherChannelStopsSending) {
  sheetChannel(1);
  sheetChannel(2);
  for (int i = 1; i <= 19; ++i) {
    doubles::reset();
    GC_TCD_TCDReading(1, 0, i);
    ASSERT_EQ(dataFrames(), Strings{}) << i;
  }
  // The twentieth unsent sample fills the ring: the oldest goes out with 0.0 for channel 2.
  doubles::reset();
  GC_TCD_TCDReading(1, 0, 20);
  // Channel 2 is still marked valid in this frame, with 0 in place of the sample that never came.
  EXPECT_EQ(dataFrames(), Strings{"DataStreamAcceptData(1,1,0,1,0,0,0,0)"});
  doubles::reset();
  // Each further sample pushes out one more, so after this one the samples 3 to 21 are waiting and
  // 3 is the next to be paired.
  GC_TCD_TCDReading(1, 0, 21);
  EXPECT_EQ(dataFrames(), Strings{"DataStreamAcceptData(2,1,0,1,0,0,0,0)"});
  // Channel 2 comes back: its sample pairs with channel 1's oldest.
  doubles::reset();
  GC_TCD_TCDReading(2, 0, 100);
  EXPECT_EQ(dataFrames(), Strings{"DataStreamAcceptData(3,1,100,1,0,0,0,0)"});
}

// Runs one short run from start to end: a sample left from before, the reset of the rings, frames
// completed in pairs, and the event that ends it.
TEST_F(BridgeTest, RunStartDetectedResetsTheRingsAndTheRunEndsAfterTheExpectedFramesPlusOne) {
  sheetChannel(1);
  sheetChannel(2);
  GC_TCD_TCDReading(1, 0, 1.0);  // one unsent sample of channel 1
  GC_INS_OPER* oper = operational();
  oper->ExpectedRunDataFrames = 3;
  instr_->InstrumentStatus = SYS_INSTRUMENT_STATUS_RUN_e;
  // 30000 microseconds is 30 milliseconds, the length of three frames of 10. It must not be 0,
  // because the run time read below would then answer 0.
  oper->total_run_time_usec = 30000;
  doubles::reset();
  GC_BRIDGE_RunStartDetected();
  EXPECT_EQ(doubles::calls(), Strings{"DataStreamStartRun()"});
  EXPECT_TRUE(oper->RunStarted);
  // Equal indexes mean an empty ring, so the sample sent before the run is gone.
  for (int n = 1; n <= 2; ++n) {
    EXPECT_EQ(GC_channel(n)->MeasurementBufferStartIndex, 0);
    EXPECT_EQ(GC_channel(n)->MeasurementBufferEndIndex, 0);
  }
  // Channel 2's first sample does not pair with channel 1's sample from before the run.
  doubles::reset();
  // Without the reset this 5.0 would complete a frame with the old 1.0 at once; instead it waits
  // for channel 1's first sample of the run.
  GC_TCD_TCDReading(2, 0, 5.0);
  EXPECT_EQ(dataFrames(), Strings{});
  // Channel 2 is one sample ahead, so each sample of channel 1 completes a frame: 1 with 5, 2 with
  // 6, and so on. The fourth frame, one more than the expected three, ends the run, which is why
  // the running time and the empty queue are checked only in the first three rounds.
  for (int frame = 1; frame <= 4; ++frame) {
    GC_TCD_TCDReading(1, 0, frame);
    if (frame < 4) {
      GC_TCD_TCDReading(2, 0, 5.0 + frame);
      EXPECT_EQ(GC_BRIDGE_ReadRunTimeMsecStatus(), frame * 10);
      EXPECT_EQ(queued(), std::vector<Event>{}) << frame;
    }
  }
  EXPECT_EQ(dataFrames().size(), 4u);
  EXPECT_FALSE(oper->RunStarted);
  // The frame counter goes back to 0 with the end of the run, so the next run starts counting
  // afresh.
  EXPECT_EQ(oper->ActualRunDataFrames, 0);
  EXPECT_EQ(queued(), (std::vector<Event>{{GC_INS_OPER_CLASS_NUMBER, GC_INS_OPER_EV_RUN_DATA_RECEIVED}}));
}

struct RunTimeStatusCase {
  const char* name;
  bool operational;
  SYS_INSTRUMENT_STATUS_t status;
  double totalUsec;
  i_t frames;
  i_t ms;
};

class RunTimeStatusTest : public BridgeTest, public ::testing::WithParamInterface<RunTimeStatusCase> {};

// The time is counted in frames of 10 ms and not measured: 1234 frames are 12340 ms. totalUsec
// only has to be more than 0 for it to be given.
TEST_P(RunTimeStatusTest, MillisecondsOnlyDuringARun) {
  const RunTimeStatusCase& c = GetParam();
  if (c.operational) {
    GC_INS_OPER* oper = operational();
    oper->total_run_time_usec = c.totalUsec;
    oper->ActualRunDataFrames = c.frames;
  }
  instr_->InstrumentStatus = c.status;
  EXPECT_EQ(GC_BRIDGE_ReadRunTimeMsecStatus(), c.ms) << c.name;
}

// Each zero has a different cause: the status, a missing run length, no frame yet, or no run
// cycle. In the last case 300000000 frames would be 3000000000 ms, which is more than a 32-bit
// number holds, and the answer is 0 instead of a wrapped value.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunTimeStatusTest,
    ::testing::Values(RunTimeStatusCase{"running", true, SYS_INSTRUMENT_STATUS_RUN_e, 6.0e7, 1234, 12340},
                      RunTimeStatusCase{"ready, frames counted", true, SYS_INSTRUMENT_STATUS_READY_e, 6.0e7, 1234, 0},
                      RunTimeStatusCase{"no run time", true, SYS_INSTRUMENT_STATUS_RUN_e, 0.0, 1234, 0},
                      RunTimeStatusCase{"no frame yet", true, SYS_INSTRUMENT_STATUS_RUN_e, 6.0e7, 0, 0},
                      RunTimeStatusCase{"not operational", false, SYS_INSTRUMENT_STATUS_RUN_e, 0.0, 0, 0},
                      RunTimeStatusCase{"beyond 32 bits", true, SYS_INSTRUMENT_STATUS_RUN_e, 6.0e7, 300000000, 0}));

// Before the instrument is operational there is no run cycle to receive the event, so the call is
// dropped and not kept for later.
TEST_F(BridgeTest, ChromatogramStoredGoesToTheRunCycleOnly) {
  GC_BRIDGE_ChromatogramIsStored();
  EXPECT_EQ(queued(), std::vector<Event>{});
  operational();
  GC_BRIDGE_ChromatogramIsStored();
  EXPECT_EQ(queued(), (std::vector<Event>{{GC_INS_OPER_CLASS_NUMBER, GC_INS_OPER_EV_CHROMATOGRAM_STORED}}));
}

// --- Status reads ------------------------------------------------------------------------------

TEST_F(BridgeTest, ReadinessReadsOfDirectAndCanChannels) {
  sheetChannel(1);
  sheetChannel(2);
  // Readiness is set on the separate records of channel 1 only, so channel 2 shows the answers of
  // an untouched channel and 9 those of a missing one.
  GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_READY_e;
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_IDLE_READY_e;
  GC_channel(1)->TCDstatus = SYS_STATUS_READY_e;
  GC_channel(1)->AmbientTemperature = 31;
  EXPECT_EQ(GC_BRIDGE_ReadColumnTempReadyStatus(1), SYS_READY_NOTREADY_READY_e);
  EXPECT_EQ(GC_BRIDGE_ReadInjectorTempReadyStatus(1), SYS_READY_NOTREADY_NOTREADY_e);  // no injector
  EXPECT_EQ(GC_BRIDGE_ReadColumnHeadPressureStatus(1), SYS_READY_NOTREADY_READY_e);
  EXPECT_EQ(GC_BRIDGE_ReadColumnHeadPressureStatus(2), SYS_READY_NOTREADY_NOTREADY_e);
  EXPECT_EQ(GC_BRIDGE_ReadColumnHeadPressureStatus(9), SYS_READY_NOTREADY_NOTREADY_e);
  EXPECT_TRUE(GC_BRIDGE_TCDcalibrated(1));
  EXPECT_FALSE(GC_BRIDGE_TCDcalibrated(2));
  EXPECT_FALSE(GC_BRIDGE_TCDcalibrated(9));
  EXPECT_EQ(GC_BRIDGE_ReadAmbientTempStatus(1), 31);
  EXPECT_EQ(GC_BRIDGE_ReadAmbientTempStatus(9), 0);
  // Channel 2 on a channel board: its own readiness and temperature (rounded half up).
  doubles::setResult("HDW_CHANNEL_GetChannelIsProxy", 1);
  // These results are set without naming a channel, so the checks of the directly driven channels
  // have to come before this point.
  doubles::setResult("HDW_CHANNEL_GetState", 1);
  doubles::setResult("HDW_CHANNEL_GetAmbientTemperature", 36.5);
  EXPECT_EQ(GC_BRIDGE_ReadColumnTempReadyStatus(2), SYS_READY_NOTREADY_READY_e);
  // Neither channel has an injector record. For a channel board the state it reports decides, so
  // this is ready, whereas channel 1 answered not ready above.
  EXPECT_EQ(GC_BRIDGE_ReadInjectorTempReadyStatus(2), SYS_READY_NOTREADY_READY_e);
  EXPECT_TRUE(GC_BRIDGE_TCDcalibrated(2));
  EXPECT_EQ(GC_BRIDGE_ReadAmbientTempStatus(2), 37);
  EXPECT_EQ(GC_BRIDGE_ReadSampleLineTempReadyStatus(3), SYS_READY_NOTREADY_NOTREADY_e);
  GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER)->TemperatureReady = SYS_READY_NOTREADY_READY_e;
  // The channel number does not select a sample line: the same question for channel 3 changes its
  // answer only because the instrument's one record now exists and is ready.
  EXPECT_EQ(GC_BRIDGE_ReadSampleLineTempReadyStatus(3), SYS_READY_NOTREADY_READY_e);
  doubles::setResult("PM_BRIDGE_ReadActualPressure", 151000.0);
  EXPECT_EQ(GC_BRIDGE_ReadColumnHeadPressureActual(1), 151000.0);
  EXPECT_EQ(GC_BRIDGE_DebugReadINSState(), instr_->ActiveState);
  EXPECT_EQ(GC_BRIDGE_DebugReadPMState(1), -1);
  EXPECT_EQ(GC_BRIDGE_DebugReadTCDState(1), -1);
  bridgedoubles::detectors() = {1};
  // Putting channel 1 on the detector list is what changes the answer: without a detector there is
  // no state to report, and the read gives -1.
  EXPECT_EQ(GC_BRIDGE_DebugReadTCDState(1), 9);
}

// --- Setup -----------------------------------------------------------------------------------------

TEST_F(BridgeTest, CarrierGasIsStoredAlsoOnADisabledChannelAndCheckedFirst) {
  // Unlike the run time, the carrier gas is kept and passed on even while the channel is disabled.
  sheetChannel(1, true);
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_AR_e, 1));
  EXPECT_EQ(GC_BRIDGE_ReadCarrierGas(1), SYS_CARRIER_GAS_TYPE_AR_e);
  EXPECT_EQ(doubles::calls(), Strings{"TCD_BRIDGE_SetCarrierGas(3,1)"});
  doubles::reset();
  // A valid gas for a missing channel is refused, then two unknown gases for an existing one. None
  // of them may reach the detector side or replace the argon already stored.
  EXPECT_FALSE(GC_BRIDGE_WriteCarrierGas(SYS_CARRIER_GAS_TYPE_H2_e, 2));
  EXPECT_FALSE(GC_BRIDGE_WriteCarrierGas(static_cast<SYS_CARRIER_GAS_TYPE_t>(9), 1));
  EXPECT_FALSE(GC_BRIDGE_WriteCarrierGas(static_cast<SYS_CARRIER_GAS_TYPE_t>(-1), 1));
  EXPECT_EQ(doubles::calls(), Strings{});
  EXPECT_EQ(GC_BRIDGE_ReadCarrierGas(1), SYS_CARRIER_GAS_TYPE_AR_e);
  // Without a channel the read answers helium as its fixed value; it does not mean that the
  // refused hydrogen was turned into something else.
  EXPECT_EQ(GC_BRIDGE_ReadCarrierGas(2), SYS_CARRIER_GAS_TYPE_HE_e);
}

// The system switch comes first, then one valve call for each enabled channel in ascending order.
// The disabled channel 2 and the missing channel 3 are skipped both when opening and when closing.
TEST_F(BridgeTest, ContinuousFlowOpensTheSampleValvesOfEnabledChannels) {
  sheetChannel(1);
  sheetChannel(2, true);
  sheetChannel(4);
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteInContinuousFlowMode(true));
  EXPECT_TRUE(GC_BRIDGE_ReadInContinuousFlowMode());
  EXPECT_EQ(doubles::calls(),
            (Strings{"HDW_CHANNEL_SetSystemContinuousFlowEnabled(1)", "HDW_BRIDGE_ActivateSampleValve(1,1)",
                     "HDW_BRIDGE_ActivateSampleValve(4,1)"}));
  doubles::reset();
  EXPECT_TRUE(GC_BRIDGE_WriteInContinuousFlowMode(false));
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_ActivateSampleValve"),
            (Strings{"HDW_BRIDGE_ActivateSampleValve(1,0)", "HDW_BRIDGE_ActivateSampleValve(4,0)"}));
}

TEST_F(BridgeTest, FlushSettingsAndNetworkParameters) {
  EXPECT_TRUE(GC_BRIDGE_WriteFlushCycleActive(false));
  EXPECT_FALSE(GC_BRIDGE_ReadFlushCycleActive());
  EXPECT_TRUE(GC_BRIDGE_WriteNumberOfFlushCycles(3));
  // Refused, so the 3 written before has to survive.
  EXPECT_FALSE(GC_BRIDGE_WriteNumberOfFlushCycles(-2));
  EXPECT_EQ(GC_BRIDGE_ReadNumberOfFlushCycles(), 3);
  EXPECT_TRUE(GC_BRIDGE_WriteInstrumentIP(0x0A000002));
  // The network values are signed 32-bit numbers: -256 has the bits 0xFFFFFF00, so a mask with its
  // top bit set must come back negative and unchanged.
  EXPECT_TRUE(GC_BRIDGE_WriteInstrumentSubnetMask(-256));
  EXPECT_TRUE(GC_BRIDGE_WriteInstrumentDefaultGateway(0x0A000001));
  EXPECT_EQ(GC_BRIDGE_ReadInstrumentIP(), 0x0A000002);
  EXPECT_EQ(GC_BRIDGE_ReadInstrumentSubnetMask(), -256);
  EXPECT_EQ(GC_BRIDGE_ReadInstrumentDefaultGateway(), 0x0A000001);
  EXPECT_TRUE(GC_BRIDGE_WriteInstrumentName(65, 0));
  EXPECT_EQ(GC_BRIDGE_ReadInstrumentName(0), 0);
}

// Without an instrument the reads give their fixed values and the writes change nothing.
TEST_F(InstrumentTest, BridgesWithoutAnInstrumentGiveTheirFixedValues) {
  // Uses InstrumentTest directly, because the set-up of BridgeTest would create the instrument
  // whose absence is tested.
  EXPECT_EQ(GC_BRIDGE_ReadCabinetTempStatus(), 0);
  EXPECT_EQ(GC_BRIDGE_ReadStartRunMode(), SYS_START_RUN_MODE_FAST_START_e);
  EXPECT_EQ(GC_BRIDGE_ReadTCDPowerState(1), SYS_ON_OFF_OFF_e);
  EXPECT_EQ(GC_BRIDGE_ReadCarrierGas(1), SYS_CARRIER_GAS_TYPE_HE_e);
  EXPECT_EQ(GC_BRIDGE_ReadRunTimeMsecStatus(), 0);
  EXPECT_EQ(GC_BRIDGE_ReadExternalAnalogInput(1), 0.0);
  EXPECT_FALSE(GC_BRIDGE_ReadChanToClean(1));
  // The writes do not agree on their answer without an instrument: the run time is refused, while
  // the start-run mode is answered true although there is nothing to store it in.
  EXPECT_FALSE(GC_BRIDGE_WriteRunTime(1, 10));
  EXPECT_TRUE(GC_BRIDGE_WriteStartRunMode(SYS_START_RUN_MODE_NORMAL_START_e));
  // These two give no result to compare; what counts is that they return without an instrument,
  // with values (60 degrees, 5 volts) that would otherwise lead to a log line or a power check.
  GC_BRIDGE_AcceptCabinetTemp(60);
  GC_BRIDGE_AcceptExternalSupplyVoltage(5.0);
  EXPECT_EQ(GC_BRIDGE_DebugReadINSState(), -1);
}

}  // namespace
