// The detector of a directly driven channel: its state-event table, its preconditions, calibration
// through the command bridge, the method and status bridges' hooks, the run port's reports and the
// instrument's events; and the battery charger that never leaves its first state.
#include <algorithm>
#include <map>
#include <set>

#include "DetectorServices.h"
#include "GC_RunCycle.h"
#include "GC_UiBridges.h"
#include "InstrumentFixture.h"
#include "InstrumentServices.h"

namespace {

using Strings = std::vector<std::string>;

constexpr i_t kUnchanged = 99;  // ActiveState before the event: still there when no state was entered
constexpr SYS_STATUS_t kStatusBefore = SYS_STATUS_UNINITIALIZED_e;

std::string cleared() {
  return "LUI_BRIDGE_UpdateLUI(" + std::to_string(static_cast<int>(SYS_INSTRUMENT_EVENT_ALL_ERRORS_CLEARED_e)) + ")";
}

class DetectorTest : public InstrumentTest {
 protected:
  void SetUp() override {
    InstrumentTest::SetUp();
    instr_ = instrument();
    chct_ = channel(1);
    chct_->TCDPowerState = SYS_ON_OFF_ON_e;
    chct_->TCDstatus = kStatusBefore;
    det_ = GC_DET_create(chct_);
    instr_->SupplyVoltage = 24.0;
    // Channel 3 sits on a CAN channel board: no detector record.
    channel(3)->TCDPowerState = SYS_ON_OFF_ON_e;
    doubles::reset();
  }
  // Dispatches the detectors' events (their own first) and takes what reaches other classes off the
  // queues undispatched, by model name.
  Strings pump() {
    static const int kInstrNames[] = {1, 2, 3, 4, 5, 7, 11, 12, 13, 14, 15, 16, 17};
    Strings others;
    for (;;) {
      Escher_xtUMLEvent_t* e = DequeueOoaSelfEvent(0);
      if (e == nullptr) e = DequeueOoaNonSelfEvent(0);
      if (e == nullptr) return others;
      if (e->destination_object_number == GC_DET_CLASS_NUMBER) {
        Escher_DispatchAndFree(e);
        continue;
      }
      if (e->destination_object_number == GC_INSTR_CLASS_NUMBER) {
        others.push_back("GC_INSTRevent" + std::to_string(kInstrNames[e->event_number]));
      } else {
        others.push_back("class" + std::to_string(e->destination_object_number) + "event" +
                         std::to_string(e->event_number));
      }
      Escher_DeletextUMLEvent(e);
    }
  }
  void sendDet(Escher_EventNumber_t number) {
    const Escher_xtUMLEventConstant_t c = {GC_DOMAIN_ID, GC_DET_CLASS_NUMBER, number, 0};
    Escher_SendEvent(Escher_NewxtUMLEvent(det_, &c));
  }
  // The instrument operational (its run cycle linked, not running) and ready but for its detectors.
  void operationalAndReady() {
    GC_INSTR_deleteSubtype(instr_);
    GC_INSTR_linkSubtype(instr_, GC_INS_OPER_CLASS_NUMBER);
    instr_->InstrumentStatusWithoutDetector = SYS_INSTRUMENT_STATUS_READY_e;
  }
  void putIn(Escher_StateNumber_t state, i_t activeState = kUnchanged) {
    det_->current_state = state;
    det_->ActiveState = activeState;
    chct_->TCDstatus = kStatusBefore;
    doubles::reset();
  }
  static Strings control() { return doubles::callsTo("TCD_RUN_EnableControl"); }

  GC_INSTR* instr_ = nullptr;
  GC_CHCT* chct_ = nullptr;
  GC_DET* det_ = nullptr;
};

// One cell of the detector's table, with everything the event leads to once the detector's own
// events have been taken (the preconditions do not hold: no run cycle).
struct Cell {
  Escher_StateNumber_t from;
  Escher_EventNumber_t event;
  Escher_StateNumber_t to;
  i_t activeState;
  SYS_STATUS_t status;
  Strings instrument;  // events to the instrument, in order
  Strings control;     // the detector domain's control of channel 1
  bool errorCleared;
};

const Strings kOff = {"TCD_RUN_EnableControl(1,0)"};
const Strings kOn = {"TCD_RUN_EnableControl(1,1)"};
const Strings kReadyEvent = {"GC_INSTRevent3"};
const Strings kNotReadyEvent = {"GC_INSTRevent4"};
const Strings kNotReadyThenReady = {"GC_INSTRevent4", "GC_INSTRevent3"};
constexpr SYS_STATUS_t kDetNR = SYS_STATUS_NOT_READY_e;

// Every listed transition; every other (state, event) pair drops the event.
const std::vector<Cell> kTransitions = {
    {GC_DET_CREATED, GC_DET_EV_INIT, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, false},
    {GC_DET_INITIALIZE, GC_DET_EV_INITIALISED, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kStatusBefore, {}, {}, false},
    {GC_DET_NOT_READY, GC_DET_EV_READY, GC_DET_DETECTING, 9, SYS_STATUS_READY_e, kReadyEvent, {}, false},
    {GC_DET_NOT_READY, GC_DET_EV_BROKEN, GC_DET_BROKEN, 11, SYS_STATUS_FAULTED_e, kNotReadyEvent, {}, false},
    {GC_DET_NOT_READY, GC_DET_EV_SWITCHED_OFF, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, false},
    {GC_DET_NOT_READY, GC_DET_EV_CHANNEL_DISABLED, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, false},
    {GC_DET_NOT_READY, GC_DET_EV_PRESSURE_ERROR, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, false},
    {GC_DET_DETECTING, GC_DET_EV_BROKEN, GC_DET_BROKEN, 11, SYS_STATUS_FAULTED_e, kNotReadyEvent, {}, false},
    {GC_DET_DETECTING, GC_DET_EV_SWITCHED_OFF, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, false},
    {GC_DET_DETECTING, GC_DET_EV_CHANNEL_DISABLED, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, false},
    {GC_DET_DETECTING, GC_DET_EV_PRESSURE_ERROR, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, false},
    // Calibrating: the instrument hears not ready first, so it leaves READY until the detector is back.
    {GC_DET_DETECTING, GC_DET_EV_CALIBRATE, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kNotReadyThenReady, kOff,
     false},
    // Not ready while detecting: the instrument hears first, then control is switched on again.
    {GC_DET_DETECTING, GC_DET_EV_NOT_READY, GC_DET_NOT_READY, 7, kStatusBefore, kNotReadyEvent, kOn, false},
    {GC_DET_BROKEN, GC_DET_EV_SWITCHED_OFF, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, true},
    {GC_DET_BROKEN, GC_DET_EV_CHANNEL_DISABLED, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, true},
    {GC_DET_BROKEN, GC_DET_EV_PRESSURE_ERROR, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, true},
    {GC_DET_BROKEN, GC_DET_EV_CALIBRATE, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, true},
    {GC_DET_RECOVERING, GC_DET_EV_RECOVERED, GC_DET_WAITING_FOR_PRECONDITIONS, 13, kDetNR, kReadyEvent, kOff, false},
    // Checking again runs the entry action again (ActiveState rewritten); it still waits.
    {GC_DET_WAITING_FOR_PRECONDITIONS, GC_DET_EV_CHECK_PRECONDITIONS, GC_DET_WAITING_FOR_PRECONDITIONS, 13,
     kStatusBefore, {}, {}, false},
    {GC_DET_WAITING_FOR_PRECONDITIONS, GC_DET_EV_PRECONDITIONS_MET, GC_DET_NOT_READY, 7, kStatusBefore, {}, kOn,
     false},
};

TEST_F(DetectorTest, EveryStateAndEventOfTheTable) {
  for (Escher_StateNumber_t from = 1; from <= GC_DET_STATE_COUNT; ++from) {
    for (Escher_EventNumber_t event = 0; event < GC_DET_EVENT_COUNT; ++event) {
      SCOPED_TRACE("state " + std::to_string(from) + " event " + std::to_string(event));
      auto listed = std::find_if(kTransitions.begin(), kTransitions.end(),
                                 [&](const Cell& c) { return c.from == from && c.event == event; });
      const Cell dropped = {from, event, from, kUnchanged, kStatusBefore, {}, {}, false};
      const Cell& want = listed != kTransitions.end() ? *listed : dropped;
      putIn(from);
      sendDet(event);
      EXPECT_EQ(pump(), want.instrument);
      EXPECT_EQ(det_->current_state, want.to);
      EXPECT_EQ(det_->ActiveState, want.activeState);
      EXPECT_EQ(chct_->TCDstatus, want.status);
      EXPECT_EQ(control(), want.control);
      EXPECT_EQ(doubles::count("LUI_BRIDGE_UpdateLUI"), want.errorCleared ? 1u : 0u);
    }
  }
}

// An event for a detector whose state is out of the table is reported, not acted on.
TEST_F(DetectorTest, StateOutOfTheTableIsReported) {
  putIn(8);
  sendDet(GC_DET_EV_INIT);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(pump().empty());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("UserEventNoInstanceCallout"), std::string::npos);
  EXPECT_EQ(det_->current_state, 8);
  EXPECT_TRUE(control().empty());
}

// It passes from waiting only when the run cycle exists, the channel is enabled, its detector is
// switched on and the instrument is ready but for its detectors.
struct Preconditions {
  const char* name;
  bool runCycle;
  bool disabled;
  SYS_ON_OFF_t power;
  SYS_INSTRUMENT_STATUS_t withoutDetector;
  bool passes;
};
void PrintTo(const Preconditions& p, std::ostream* os) { *os << p.name; }
class DetectorPreconditions : public DetectorTest, public ::testing::WithParamInterface<Preconditions> {};
TEST_P(DetectorPreconditions, WaitOrPass) {
  const Preconditions& p = GetParam();
  if (p.runCycle) operationalAndReady();
  instr_->InstrumentStatusWithoutDetector = p.withoutDetector;
  chct_->IsDisabled = p.disabled;
  chct_->TCDPowerState = p.power;
  putIn(GC_DET_WAITING_FOR_PRECONDITIONS, 13);
  for (int i = 0; i < 3; ++i) sendDet(GC_DET_EV_CHECK_PRECONDITIONS);
  pump();
  EXPECT_EQ(det_->current_state, p.passes ? GC_DET_NOT_READY : GC_DET_WAITING_FOR_PRECONDITIONS);
  EXPECT_EQ(det_->ActiveState, p.passes ? 7 : 13);
  EXPECT_EQ(control(), p.passes ? kOn : Strings{}) << "control stays off while it waits";
}
INSTANTIATE_TEST_SUITE_P(
    Cases, DetectorPreconditions,
    ::testing::Values(
        Preconditions{"AllHold", true, false, SYS_ON_OFF_ON_e, SYS_INSTRUMENT_STATUS_READY_e, true},
        Preconditions{"NoRunCycle", false, false, SYS_ON_OFF_ON_e, SYS_INSTRUMENT_STATUS_READY_e, false},
        Preconditions{"ChannelDisabled", true, true, SYS_ON_OFF_ON_e, SYS_INSTRUMENT_STATUS_READY_e, false},
        Preconditions{"DetectorOff", true, false, SYS_ON_OFF_OFF_e, SYS_INSTRUMENT_STATUS_READY_e, false},
        Preconditions{"InstrumentNotReady", true, false, SYS_ON_OFF_ON_e, SYS_INSTRUMENT_STATUS_NOT_READY_e, false},
        Preconditions{"Cleaning", true, false, SYS_ON_OFF_ON_e, SYS_INSTRUMENT_STATUS_COLUMN_CLEANING_e, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Switched off, it waits however often it is told to check; switched on while the instrument is
// ready, the next check lets it pass and switch control on. A ready report while it waits changes
// nothing.
TEST_F(DetectorTest, SwitchingTheDetectorOnLetsItPass) {
  operationalAndReady();
  chct_->TCDPowerState = SYS_ON_OFF_OFF_e;
  sendDet(GC_DET_EV_INIT);
  for (int i = 0; i < 5; ++i) sendDet(GC_DET_EV_CHECK_PRECONDITIONS);
  pump();
  GC_TCD_RUN_Ready(1, SYS_RUN_READY_RUN_READY_e, SYS_TZONE_NONE_e);
  pump();
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 13);
  EXPECT_EQ(control(), kOff);

  doubles::reset();
  ASSERT_TRUE(GC_UI_MBRG_op_WriteTCDPowerState(1, SYS_ON_OFF_ON_e));
  EXPECT_EQ(pump(), (Strings{"class7event" + std::to_string(GC_INS_OPER_EV_NOT_READY)}))
      << "switching on asks the run cycle to check readiness, which then checks the detectors";
  GC_DET_sendAll(GC_DET_EV_CHECK_PRECONDITIONS);
  pump();
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 7);
  EXPECT_EQ(control(), kOn);

  // The detector domain reports ready through the run port: detecting.
  GC_TCD_RUN_Ready(1, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_NONE_e);
  pump();
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 9);
  EXPECT_EQ(chct_->TCDstatus, SYS_STATUS_READY_e);
}

// Calibration through the command bridge: dropped while not ready; while detecting it restarts the
// cycle, control off then (the preconditions holding) on again. A channel board's channel has no
// detector and nothing is sent.
TEST_F(DetectorTest, CalibrationRestartsADetectingDetector) {
  operationalAndReady();
  putIn(GC_DET_NOT_READY, 7);
  GC_BRIDGE_CalibrateTCD(1);
  EXPECT_TRUE(pump().empty());
  EXPECT_EQ(det_->current_state, GC_DET_NOT_READY);
  EXPECT_TRUE(control().empty());

  putIn(GC_DET_DETECTING, 9);
  GC_BRIDGE_CalibrateTCD(1);
  EXPECT_EQ(pump(), kNotReadyThenReady);
  EXPECT_EQ(control(), (Strings{"TCD_RUN_EnableControl(1,0)", "TCD_RUN_EnableControl(1,1)"}));
  EXPECT_EQ(det_->current_state, GC_DET_NOT_READY);
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 7);
  EXPECT_EQ(chct_->TCDstatus, SYS_STATUS_NOT_READY_e);

  doubles::reset();
  for (int channel : {3, 2, 0, 9}) GC_BRIDGE_CalibrateTCD(channel);
  EXPECT_TRUE(pump().empty());
  EXPECT_FALSE(GC_DET_Exists(3));
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(3), -1);
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(2), -1);
}

// A detector error through the run port: the message handled, the detector broken and faulted; a
// ready report and further errors are ignored; calibration clears the handled error (the
// detector's own fault no longer counts) and restarts the cycle.
TEST_F(DetectorTest, AnErrorIsClearedOnlyOnTheWayOut) {
  putIn(GC_DET_DETECTING, 9);
  GC_TCD_RUN_Error(1, SYS_MSG_TCD_CALIB_FAILED_e, SYS_TZONE_NONE_e);
  EXPECT_EQ(pump(), (Strings{"GC_INSTRevent11", "GC_INSTRevent4"}));
  const i_t code = instr_->ErrorCode;
  EXPECT_EQ(code % 1000, static_cast<int>(SYS_MSG_TCD_CALIB_FAILED_e));
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 11);
  EXPECT_EQ(chct_->TCDstatus, SYS_STATUS_FAULTED_e);

  GC_TCD_RUN_Ready(1, SYS_RUN_READY_RUN_READY_e, SYS_TZONE_NONE_e);
  GC_TCD_RUN_Error(1, SYS_MSG_TCD_CALIB_FAILED_e, SYS_TZONE_NONE_e);
  pump();
  EXPECT_EQ(det_->current_state, GC_DET_BROKEN);
  EXPECT_EQ(chct_->TCDstatus, SYS_STATUS_FAULTED_e);
  EXPECT_EQ(instr_->ErrorCode, code);

  doubles::reset();
  GC_BRIDGE_CalibrateTCD(1);
  pump();
  EXPECT_EQ(instr_->ErrorCode, 0);
  EXPECT_EQ(doubles::callsTo("LUI_BRIDGE_UpdateLUI"), Strings{cleared()});
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 13);
  EXPECT_EQ(chct_->TCDstatus, SYS_STATUS_NOT_READY_e);
}

// The method bridge's channel and power switches reach the detector through its record.
TEST_F(DetectorTest, MethodBridgeSwitchesRestartTheDetector) {
  operationalAndReady();
  putIn(GC_DET_DETECTING, 9);
  ASSERT_TRUE(GC_UI_MBRG_op_WriteChannelDisable(1, true));
  pump();
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 13);
  EXPECT_EQ(control(), kOff) << "disabled: it waits with control off";

  doubles::reset();
  ASSERT_TRUE(GC_UI_MBRG_op_WriteChannelDisable(1, false));
  pump();
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 7);
  EXPECT_EQ(control(), kOn);

  putIn(GC_DET_DETECTING, 9);
  ASSERT_TRUE(GC_UI_MBRG_op_WriteTCDPowerState(1, SYS_ON_OFF_OFF_e));
  pump();
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 13);
  EXPECT_EQ(control(), kOff);
}

// The instrument's own states: a pressure error restarts each enabled channel's detector, flushing
// switches every detector off, becoming operational has them check their preconditions.
TEST_F(DetectorTest, InstrumentStatesDriveTheDetector) {
  for (int c : {1, 3}) GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, c)->Faulted = true;  // the error persists
  putIn(GC_DET_DETECTING, 9);
  instr_->current_state = GC_INSTR_PRESSURE_ERROR_WHILE_OPERATIONAL;
  send(instr_, GC_INSTRevent7c);  // the run cycle faulted: migrating to the pressure error
  run();
  ASSERT_EQ(instr_->current_state, GC_INSTR_PRESSURE_ERROR);
  EXPECT_EQ(det_->current_state, GC_DET_WAITING_FOR_PRECONDITIONS);
  EXPECT_EQ(control(), kOff);

  chct_->IsDisabled = true;  // a disabled channel's detector is left alone
  putIn(GC_DET_DETECTING, 9);
  instr_->current_state = GC_INSTR_PRESSURE_ERROR_WHILE_OPERATIONAL;
  send(instr_, GC_INSTRevent7c);
  run();
  EXPECT_EQ(det_->current_state, GC_DET_DETECTING);
  chct_->IsDisabled = false;

  putIn(GC_DET_NOT_READY, 7);
  instr_->current_state = GC_INSTR_INITIALIZING;
  send(instr_, GC_INSTRevent1c);  // initialised: flushing
  run();
  ASSERT_EQ(instr_->current_state, GC_INSTR_FLUSHING);
  EXPECT_EQ(det_->current_state, GC_DET_WAITING_FOR_PRECONDITIONS);
  EXPECT_EQ(control(), kOff);

  // Flushed and ready but for the detector: it passes at once.
  instr_->InstrumentStatusWithoutDetector = SYS_INSTRUMENT_STATUS_READY_e;
  doubles::reset();
  send(instr_, GC_INSTRevent2c);
  run();
  ASSERT_NE(GC_runCycle(), nullptr);
  EXPECT_EQ(det_->current_state, GC_DET_NOT_READY);
  EXPECT_EQ(control(), kOn);
}

// The run cycle's readiness with a real detector: ready but for the detector, the next check lets
// the detector switch control on; the detector domain's ready report then makes the instrument
// stabilise and become ready.
TEST_F(DetectorTest, TheInstrumentBecomesReadyOnceTheDetectorReportsReady) {
  chct_->RunTime = 60;
  chct_->InjectionTime = 100;
  chct_->PostSwitchValveDelayTime = 40;
  channel(3)->IsDisabled = true;  // only channel 1 counts
  sendDet(GC_DET_EV_INIT);
  run();
  instr_->current_state = GC_INSTR_FLUSHING;
  send(instr_, GC_INSTRevent2c);  // flushed: operational
  run();
  ASSERT_EQ(instr_->current_state, GC_INSTR_OPERATIONAL);
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 13);

  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_IDLE_READY_e;
  GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_READY_e;
  doubles::reset();
  send(instr_, GC_INSTRevent3c);
  run();
  EXPECT_EQ(instr_->InstrumentStatusWithoutDetector, SYS_INSTRUMENT_STATUS_READY_e);
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 13) << "the first readiness check only marks it";
  advance(5001);  // the next readiness check
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 7);
  EXPECT_EQ(control(), kOn);
  EXPECT_NE(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_READY_e);

  GC_TCD_RUN_Ready(1, SYS_RUN_READY_IDLE_READY_e, SYS_TZONE_NONE_e);
  run();
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 9);
  EXPECT_EQ(GC_runCycle()->ActiveState, 18) << "stabilising";
  advance(5001);
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_READY_e);

  // A calibration request restarts the detector with control off and takes the instrument out of
  // READY at once: its readiness check finds the detector not ready, marks the instrument ready but
  // for its detector and lets the detector switch control on; its ready report makes the instrument
  // ready again.
  doubles::reset();
  GC_BRIDGE_CalibrateTCD(1);
  run();
  EXPECT_EQ(chct_->TCDstatus, SYS_STATUS_NOT_READY_e);
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_NOT_READY_e);
  EXPECT_EQ(instr_->InstrumentStatusWithoutDetector, SYS_INSTRUMENT_STATUS_READY_e);
  advance(5001);
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_NOT_READY_e) << "not ready while it calibrates";
  EXPECT_EQ(GC_UI_STBRG_op_DebugReadTCDState(1), 7);
  EXPECT_EQ(control(), (Strings{"TCD_RUN_EnableControl(1,0)", "TCD_RUN_EnableControl(1,1)"}));
  GC_TCD_RUN_Ready(1, SYS_RUN_READY_RUN_READY_e, SYS_TZONE_NONE_e);
  run();
  advance(5001);
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_READY_e);
}

// Start-up made the charger; it stays in its one state whatever happens.
TEST_F(DetectorTest, ChargerStaysDisabled) {
  GC_CHARGER* charger = GC_CHARGER_create();
  EXPECT_EQ(charger->current_state, GC_CHARGER_DISABLED);
  for (Escher_EventNumber_t e = 0; e < 4; ++e) {
    const Escher_xtUMLEventConstant_t c = {GC_DOMAIN_ID, GC_CHARGER_CLASS_NUMBER, e, 0};
    Escher_SendEvent(Escher_NewxtUMLEvent(charger, &c));
  }
  GC_UI_STBRG_op_AcceptExternalSupplyVoltage(9.0);
  GC_UI_STBRG_op_AcceptBattery1Voltage(12.5);
  run();
  EXPECT_EQ(charger->current_state, GC_CHARGER_DISABLED);
  EXPECT_EQ(charger->MaxPoweredZones, 0);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_SetBatteryChargerControl"), 0u);
}

// A link with a missing end changes nothing and is reported.
TEST_F(DetectorTest, LinkWithAMissingEndIsReported) {
  testing::internal::CaptureStdout();
  GC_DET_R503_Link(nullptr, det_);
  EXPECT_EQ(GC_DET_create(nullptr), nullptr);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("UserEmptyHandleDetectedCallout"), std::string::npos);
  EXPECT_EQ(det_->Position, 1);
  EXPECT_EQ(det_->CHCT_R503, chct_);
}

}  // namespace
