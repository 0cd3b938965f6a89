// The run cycle: readiness, stabilisation, injection programming, run start and end, abort, fault,
// column cleaning, start requests while not ready, and the command bridge with its interface forms.
#include <algorithm>
#include <functional>

#include "GC_RunCycle.h"
#include "InstrumentFixture.h"
#include "InstrumentServices.h"

namespace {

using Strings = std::vector<std::string>;

// Model numbers of the run cycle's states.
constexpr i_t kNotReady = 4, kReady = 5, kEgcStabilizing = 6, kComputing = 7, kRunning = 8, kWaitingForFile = 10,
              kFaulted = 17, kStabilizing = 18, kEquilibrating = 30, kCleaningTiming = 29;

// A test calls operational() first, which fills instr_ and brings the state machine up; state()
// and oper() depend on that. Tests then change model attributes directly, send an event or call
// the command bridge, and use run() or advance() before they look at the state and the recorded
// calls.
class RunCycleTest : public InstrumentTest {
 protected:
  // An operational instrument with one enabled direct channel, everything ready, 24 V supply.
  GC_INS_OPER* operational(int stabilizationS = 0, std::function<void(GC_INSTR*)> prepare = nullptr) {
    instr_ = instrument();
    addChannel(1, 60);
    // Well above the supply limit, which the readiness cases place between 9.99 V (not ready) and
    // 10.0 V (ready).
    instr_->SupplyVoltage = 24.0;
    instr_->SamplingTime = 10;
    instr_->StabilizationTime = stabilizationS;
    // The hook runs before the START event is sent, so what it sets already counts in the first
    // readiness check and in the choice of the first state.
    if (prepare) prepare(instr_);
    // The instrument is moved to its operational subtype by hand: the old subtype goes, the new
    // one is linked across R504, and current_state is set to match, without passing through the
    // start-up states.
    GC_INSTR_deleteSubtype(instr_);
    GC_INSTR_linkSubtype(instr_, GC_INS_OPER_CLASS_NUMBER);
    instr_->current_state = GC_INSTR_OPERATIONAL;
    auto* oper = static_cast<GC_INS_OPER*>(instr_->R504_subtype);
    // Start values of a run: programming begins with channel 1, no timer is held, and the run
    // length and frame counts are zero.
    oper->chan_to_compute = 1;
    oper->stab_timer = oper->run_computation_timer = oper->NotReadyTimer = nullptr;
    oper->pre_inject_msec_for_run = 0;
    oper->total_run_time_usec = 0;
    oper->NotReadyTimerSet = oper->RunStarted = false;
    oper->ExpectedRunDataFrames = oper->ActualRunDataFrames = 0;
    // Sending only queues the event; run() lets the state machine act on it. Afterwards the state
    // is kReady for a stabilisation time of 0, or kStabilizing for a longer one.
    sendOper(GC_INS_OPER_EV_START);
    run();
    return oper;
  }
  // Adds a channel that meets the readiness conditions. RunTime is in seconds, while the injection
  // time and the switch valve delay are in milliseconds. The 100 and 40 set here recur in the
  // expected pulses: the switch valve opens 40 ms after a 10 s sampling, at 10040.
  GC_CHCT* addChannel(int n, int runTimeS, bool disabled = false) {
    GC_CHCT* chct = channel(n, disabled);
    chct->RunTime = runTimeS;
    chct->InjectionTime = 100;
    chct->PostSwitchValveDelayTime = 40;
    chct->TCDPowerState = SYS_ON_OFF_OFF_e;
    chct->ADCerror = false;
    // Idle ready is enough for the instrument to become ready, but not for a run. A start request
    // from here stops in kEgcStabilizing until pressureRunReady() has raised the level.
    GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, n)->PressureReady = SYS_RUN_READY_IDLE_READY_e;
    GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, n)->TemperatureReady = SYS_READY_NOTREADY_READY_e;
    return chct;
  }
  // The cast is unchecked, so this holds only while R504 links a GC_INS_OPER. A fault can move the
  // instrument on to another subtype, which is why tests that send one take the pointer
  // beforehand.
  GC_INS_OPER* oper() const { return static_cast<GC_INS_OPER*>(instr_->R504_subtype); }
  i_t state() const { return oper()->ActiveState; }
  static void sendOper(Escher_EventNumber_t number) { GC_INS_OPER_send(number); }
  // Writes the attribute without sending an event, so it has to come before the start request if
  // the run is to go straight to kComputing.
  void pressureRunReady() {
    GC_forEach<GC_PCTL>(GC_PCTL_CLASS_NUMBER, [](GC_PCTL* p) { p->PressureReady = SYS_RUN_READY_RUN_READY_e; });
  }
  // From IDLE READY through the request to the programmed run.
  void startAndProgram() {
    pressureRunReady();
    // A failed ASSERT leaves only this helper, not the test that called it, so later expectations
    // of that test may fail as a consequence.
    ASSERT_TRUE(GC_BRIDGE_StartRun());
    run();
    ASSERT_EQ(state(), kComputing);
    steps();
    ASSERT_EQ(state(), kRunning);
  }
  // The five programming steps and the end of programming, each timer 21 ms on the model clock.
  static void steps() {
    // Channel 1 is programmed on entering kComputing, before any timer. The five advances then
    // cover channels 2, 3 and 4, the fifth step, and the end of programming that starts the run.
    for (int i = 0; i < 5; ++i) advance(21);
  }
  // Returns the matching calls in the order they were recorded. rfind with position 0 can match
  // only at the start of the text, so it works as a "starts with" test.
  static Strings callsStartingWith(const std::string& prefix) {
    Strings out;
    for (const std::string& c : doubles::calls()) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
  // Gives the position of the first call whose whole text matches, arguments included, or -1 if
  // there is none. Callers use the -1 both to detect a missing call and to compare the order of
  // calls.
  static std::ptrdiff_t indexOf(const std::string& call) {
    const Strings all = doubles::calls();
    auto it = std::find(all.begin(), all.end(), call);
    return it == all.end() ? -1 : it - all.begin();
  }

  // Null until operational() or the test itself assigns it.
  GC_INSTR* instr_ = nullptr;
};

// --- Readiness --------------------------------------------------------------------------------
struct ReadinessCase {
  // Becomes part of the test's name, so it must be unique within the suite and hold only letters,
  // digits and underscores.
  const char* name;
  // Applied once the instrument is already ready. It edits the model silently, so the test has to
  // send an event before the change is noticed.
  std::function<void(GC_INSTR*, GC_CHCT*)> change;
  bool ready;
};

class ReadinessTest : public RunCycleTest, public ::testing::WithParamInterface<ReadinessCase> {};

// Each case starts from an instrument proven ready, makes one change and has the check run again,
// so the result can be put down to that change alone.
TEST_P(ReadinessTest, OneConditionDecides) {
  operational(0, [](GC_INSTR*) {});
  ASSERT_EQ(state(), kReady) << "all ready";
  GetParam().change(instr_, GC_channel(1));
  // Drops the calls of the first check, so that the last call and the list of ready outputs below
  // belong to the second one.
  doubles::reset();
  sendOper(GC_INS_OPER_EV_NOT_READY);  // the check runs again
  run();
  if (GetParam().ready) {
    EXPECT_EQ(state(), kReady);
    EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_READY_e);
    EXPECT_EQ(doubles::lastCall(), "LUI_BRIDGE_UpdateLUI(" + std::to_string(SYS_INSTRUMENT_EVENT_BECOME_READY_e) + ")");
  } else {
    EXPECT_EQ(state(), kNotReady);
    EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_NOT_READY_e);
    // Comparing the whole list also proves that the output was written just once, not merely that
    // it ended at 0.
    EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_SetReadyOut"), Strings{"HDW_BRIDGE_SetReadyOut(0)"});
  }
}

// Creates a component and places it on a channel by its position. The cases use it for parts they
// add themselves; the pressure controller and column of channel 1 come with the channel and are
// looked up with GC_byPosition instead.
template <typename T>
T* make(Escher_ClassNumber_t k, int position) {
  T* r = GC_create<T>(k);
  r->Position = position;
  return r;
}

// Most cases come in groups that fix a boundary: the same fault with and without the setting that
// makes it count. A new readiness condition needs a blocking case and, where a setting can switch
// it off, a passing one.
INSTANTIATE_TEST_SUITE_P(
    Conditions, ReadinessTest,
    ::testing::Values(
        ReadinessCase{"SampleLine",
                      [](GC_INSTR*, GC_CHCT*) {
                        // The sample line gets no position, unlike the components that belong to a
                        // channel.
                        GC_create<GC_HSL>(GC_HSL_CLASS_NUMBER)->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e;
                      },
                      false},
        ReadinessCase{"PressureNormal",
                      [](GC_INSTR*, GC_CHCT*) {
                        GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_NOT_READY_e;
                      },
                      false},
        ReadinessCase{"PressureFast",
                      [](GC_INSTR* i, GC_CHCT*) {
                        i->StartRunMode = SYS_START_RUN_MODE_FAST_START_e;
                        GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_NOT_READY_e;
                      },
                      false},
        ReadinessCase{"PressureUltraFastNotWaited",
                      [](GC_INSTR* i, GC_CHCT*) {
                        // In this mode the instrument counts as ready although the pressure is
                        // not, so the run can be requested without waiting for it.
                        i->StartRunMode = SYS_START_RUN_MODE_ULTRA_FAST_START_e;
                        GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_NOT_READY_e;
                      },
                      true},
        ReadinessCase{"PressureImmediateNotWaited",
                      [](GC_INSTR* i, GC_CHCT*) {
                        i->StartRunMode = SYS_START_RUN_MODE_IMMEDIATE_START_e;
                        GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_NOT_READY_e;
                      },
                      true},
        ReadinessCase{"PressureUltraFastAfterNewSetpoint",
                      [](GC_INSTR* i, GC_CHCT*) {
                        i->StartRunMode = SYS_START_RUN_MODE_ULTRA_FAST_START_e;
                        // A new setpoint overrides the ultra fast mode: the pressure is waited for
                        // again, and the same not-ready controller now blocks.
                        i->NewPressureSetpoint = true;
                        GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_NOT_READY_e;
                      },
                      false},
        ReadinessCase{"Injector",
                      [](GC_INSTR*, GC_CHCT*) {
                        make<GC_HI>(GC_HI_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e;
                      },
                      false},
        ReadinessCase{"InjectorTransferLine",
                      [](GC_INSTR*, GC_CHCT*) {
                        make<GC_HITL>(GC_HITL_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e;
                      },
                      false},
        ReadinessCase{"DetectorTransferLine",
                      [](GC_INSTR*, GC_CHCT*) {
                        make<GC_HDTL>(GC_HDTL_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e;
                      },
                      false},
        ReadinessCase{"Column",
                      [](GC_INSTR*, GC_CHCT*) {
                        GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e;
                      },
                      false},
        ReadinessCase{"Dmd",
                      [](GC_INSTR*, GC_CHCT*) {
                        make<GC_DMD>(GC_DMD_CLASS_NUMBER, 1)->DMDReady = SYS_READY_NOTREADY_NOTREADY_e;
                      },
                      false},
        ReadinessCase{"DetectorOnNotCalibrated",
                      [](GC_INSTR*, GC_CHCT* c) {
                        // The detector status counts only while the detector has power. On and not
                        // ready blocks, on and ready passes, and off passes whatever the status
                        // says.
                        c->TCDPowerState = SYS_ON_OFF_ON_e;
                        c->TCDstatus = SYS_STATUS_NOT_READY_e;
                      },
                      false},
        ReadinessCase{"DetectorOnCalibrated",
                      [](GC_INSTR*, GC_CHCT* c) {
                        c->TCDPowerState = SYS_ON_OFF_ON_e;
                        c->TCDstatus = SYS_STATUS_READY_e;
                      },
                      true},
        ReadinessCase{"DetectorOffNotCalibrated",
                      [](GC_INSTR*, GC_CHCT* c) { c->TCDstatus = SYS_STATUS_NOT_READY_e; }, true},
        ReadinessCase{"ChannelAdcError", [](GC_INSTR*, GC_CHCT* c) { c->ADCerror = true; }, false},
        ReadinessCase{"InstrumentAdcError", [](GC_INSTR* i, GC_CHCT*) { i->ADCerror = true; }, false},
        ReadinessCase{"SupplyBelow10V", [](GC_INSTR* i, GC_CHCT*) { i->SupplyVoltage = 9.99; }, false},
        ReadinessCase{"Supply10V", [](GC_INSTR* i, GC_CHCT*) { i->SupplyVoltage = 10.0; }, true},
        ReadinessCase{"ExternalReadyAwaited",
                      [](GC_INSTR* i, GC_CHCT*) {
                        // The external input matters only while waiting for it is enabled; here it
                        // is enabled and the input is missing, so the instrument stays not ready.
                        i->ExternalReadyWaitEnabled = true;
                        i->ExternalReadyIn = false;
                      },
                      false},
        ReadinessCase{"ExternalReadyGiven",
                      [](GC_INSTR* i, GC_CHCT*) {
                        i->ExternalReadyWaitEnabled = true;
                        i->ExternalReadyIn = true;
                      },
                      true},
        ReadinessCase{"AdvisoryCode", [](GC_INSTR* i, GC_CHCT*) { i->ErrorCode = 11005; }, false},
        ReadinessCase{"DiagnosticCode", [](GC_INSTR* i, GC_CHCT*) { i->ErrorCode = 57; }, true},
        ReadinessCase{"DisabledChannelNotLooked",
                      [](GC_INSTR*, GC_CHCT*) {
                        // The second channel carries two conditions that would each block an
                        // enabled channel, an ADC error and a cold column. The instrument staying
                        // ready shows that the check skips disabled channels for both.
                        GC_CHCT* two = GC_create<GC_CHCT>(GC_CHCT_CLASS_NUMBER);
                        two->Position = 2;
                        two->IsDisabled = true;
                        two->ADCerror = true;
                        make<GC_HC>(GC_HC_CLASS_NUMBER, 2)->TemperatureReady = SYS_READY_NOTREADY_NOTREADY_e;
                      },
                      true}),
    [](const ::testing::TestParamInfo<ReadinessCase>& info) { return std::string(info.param.name); });

// InstrumentStatusWithoutDetector leaves the detector out of the judgement: it stays ready while
// only the detector blocks, and drops once a condition of another kind, the ADC error, is added.
TEST_F(RunCycleTest, AnUncalibratedDetectorLeavesTheRestReady) {
  operational(0, [](GC_INSTR*) {});
  GC_channel(1)->TCDPowerState = SYS_ON_OFF_ON_e;
  GC_channel(1)->TCDstatus = SYS_STATUS_NOT_READY_e;
  sendOper(GC_INS_OPER_EV_NOT_READY);
  run();
  EXPECT_EQ(state(), kNotReady);
  EXPECT_EQ(instr_->InstrumentStatusWithoutDetector, SYS_INSTRUMENT_STATUS_READY_e);
  GC_channel(1)->ADCerror = true;
  sendOper(GC_INS_OPER_EV_COMPONENT_READY);
  run();
  EXPECT_EQ(instr_->InstrumentStatusWithoutDetector, SYS_INSTRUMENT_STATUS_NOT_READY_e);
}

TEST_F(RunCycleTest, NotReadyChecksAgainEveryFiveSeconds) {
  operational();
  GC_channel(1)->ADCerror = true;
  sendOper(GC_INS_OPER_EV_NOT_READY);
  run();
  ASSERT_EQ(state(), kNotReady);
  GC_channel(1)->ADCerror = false;  // nobody reports it
  // 4.9 s is just short of the recheck. The next 200 ms bring the total to 5.1 s, past the 5 s
  // timer and its small lateness, so the cleared error is found without an event.
  advance(4900);
  EXPECT_EQ(state(), kNotReady);
  advance(200);
  EXPECT_EQ(state(), kReady);
  EXPECT_FALSE(oper()->NotReadyTimerSet);
}

// The software ready flag holds back only the output: the state reaches kReady, while the output
// remains 0 until the flag is set and the check has run again.
TEST_F(RunCycleTest, ReadyOutputWaitsForSoftwareReady) {
  operational(0, [](GC_INSTR* i) {
    i->ExternalSoftwareReadyWaitEnabled = true;
    i->ExternalSoftwareReady = false;
  });
  EXPECT_EQ(state(), kReady);
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_SetReadyOut").back(), "HDW_BRIDGE_SetReadyOut(0)");
  instr_->ExternalSoftwareReady = true;
  sendOper(GC_INS_OPER_EV_NOT_READY);
  run();
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_SetReadyOut").back(), "HDW_BRIDGE_SetReadyOut(1)");
}

// --- Stabilisation ----------------------------------------------------------------------------
struct StabCase {
  const char* name;
  // The old and new times are in seconds, the moment of the change in milliseconds after
  // stabilising began.
  int oldS, changeAtMs, newS;
  std::uint64_t readyAfterChangeMs;  // 0: at once
};
class StabilisationChangeTest : public RunCycleTest, public ::testing::WithParamInterface<StabCase> {};

// What remains is the new time less the time already spent. From 30 s to 60 s after 10 s leaves 50
// s; to 20 s leaves 10 s; to 5 s leaves nothing, so the instrument is ready at once.
TEST_P(StabilisationChangeTest, NewTimeCountsFromTheStart) {
  const StabCase& c = GetParam();
  operational(c.oldS);
  ASSERT_EQ(state(), kStabilizing);
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_STABILIZING_e);
  advance(c.changeAtMs);
  ASSERT_EQ(state(), kStabilizing);
  // The new time is stored before the event is sent, because the event carries only the old one.
  instr_->StabilizationTime = c.newS;
  static const Escher_xtUMLEventConstant_t changed = {GC_DOMAIN_ID, GC_INS_OPER_CLASS_NUMBER,
                                                      GC_INS_OPER_EV_STAB_TIME_CHANGED, 0};
  // The event is created in its general form and cast to the one with a parameter; p_OldTime must
  // be filled in before the event is sent.
  auto* e = reinterpret_cast<GC_INS_OPERevent14*>(Escher_NewxtUMLEvent(oper(), &changed));
  e->p_OldTime = c.oldS;
  Escher_SendEvent(e);
  run();
  if (c.readyAfterChangeMs == 0) {
    EXPECT_EQ(state(), kReady);
    return;
  }
  // Looks 100 ms before the due time and then 2 ms after it, so a timer that fires too early fails
  // as surely as one that fires too late.
  advance(c.readyAfterChangeMs - 100);
  EXPECT_EQ(state(), kStabilizing);
  advance(102);  // the timers' +1 ms
  EXPECT_EQ(state(), kReady);
}

// The last case leaves 4000 s - 1000 s = 3000 s, or 3,000,000,000 microseconds, more than the
// 2,147,483,647 a signed 32-bit number can hold.
INSTANTIATE_TEST_SUITE_P(Changes, StabilisationChangeTest,
                         ::testing::Values(StabCase{"Longer", 30, 10000, 60, 50000},
                                           StabCase{"ShorterElapsed", 30, 10000, 5, 0},
                                           StabCase{"ShorterPending", 30, 10000, 20, 10000},
                                           StabCase{"BeyondThe32BitRange", 3000, 1000000, 4000, 3000000}),
                         [](const ::testing::TestParamInfo<StabCase>& info) { return std::string(info.param.name); });

// 3000 s is also beyond the signed 32-bit range in microseconds; a wrapped value would end the
// wait at the wrong time. The state is checked at 2999 s and again 2 ms after 3000 s.
TEST_F(RunCycleTest, LongStabilisationArmsTheRightTimer) {
  operational(3000);
  ASSERT_EQ(state(), kStabilizing);
  testsupport::advanceModelClock(2999000, 100000);
  EXPECT_EQ(state(), kStabilizing);
  advance(1002);
  EXPECT_EQ(state(), kReady);
}

TEST_F(RunCycleTest, StopStabilisingMakesReadyAtOnce) {
  operational(30);
  ASSERT_TRUE(GC_BRIDGE_StopStabilization());
  run();
  EXPECT_EQ(state(), kReady);
  EXPECT_EQ(oper()->stab_timer, nullptr);
  // Passes the original 30 s, to show that the cancelled timer does not act later.
  advance(31000);
  EXPECT_EQ(state(), kReady);
}

// --- Injection programming --------------------------------------------------------------------
struct TimingCase {
  const char* name;
  int samplingS;
  bool backflush;
  // Seconds, and used only when backflush is true; otherwise no GC_BFT is created for the channel.
  double backflushS;
  bool continuous;
  // The full list of pulses in the order they are programmed, so an extra, missing or reordered
  // pulse fails the case.
  Strings pulses;
};
class InjectionTimingTest : public RunCycleTest, public ::testing::WithParamInterface<TimingCase> {};

// For 10 s of sampling the injection comes at 10160 and lasts 100. The switch valve pulse starts
// at 10040 and lasts 260, to 10300, which is 40 past the end of the injection.
TEST_P(InjectionTimingTest, PulsesOfOneInjection) {
  const TimingCase& c = GetParam();
  operational(0, [&c](GC_INSTR* i) {
    i->SamplingTime = c.samplingS;
    i->InContinuousFlowMode = c.continuous;
    // A minimum in seconds that matters only with backflush. Sampling for 10 s falls 5 s short of
    // it, so the other pulses move 5000 later, the injection from 10160 to 15160; 20 s of sampling
    // needs no shift.
    i->BFMinimalSamplingPeriod = 15;
  });
  if (c.backflush) {
    // The backflush has to exist before the run is requested, since the valve times are worked out
    // while programming.
    auto* bft = GC_create<GC_BFT>(GC_BFT_CLASS_NUMBER);
    bft->Position = 1;
    // The valve pulse lasts until the injection plus this time: 15160 + 500 = 15660 for 0.5 s, and
    // 20160 + 100 = 20260 for 0.1 s. Below 0.1 s it covers the whole run instead: 20160 + 100 +
    // 60000 = 80260.
    bft->BackflushTime = c.backflushS;
  }
  doubles::reset();
  startAndProgram();
  EXPECT_EQ(callsStartingWith("HDW_BRIDGE_Pulse"), c.pulses);
}

// In continuous flow the pumps and their valves get no pulse, and the sample valve is pulsed with
// p true from the end of sampling, 10000, for 310. Without sampling the pump pulses have length 0,
// and the injection still comes at 160.
INSTANTIATE_TEST_SUITE_P(
    Timings, InjectionTimingTest,
    ::testing::Values(
        TimingCase{"NoBackflush", 10, false, 0.0, false,
                   {"HDW_BRIDGE_PulseBothPumpValves(0,0,10000)", "HDW_BRIDGE_PulseBothPumps(0,0,10040)",
                    "HDW_BRIDGE_PulseStartOutRelay(0,10160,500)", "HDW_BRIDGE_PulseInjectValve(1,0,10160,100)",
                    "HDW_BRIDGE_PulseSampleValve(1,0,0,10000)", "HDW_BRIDGE_PulseSwitchValve(1,0,10040,260)"}},
        TimingCase{"BackflushShortSampling", 10, true, 0.5, false,
                   {"HDW_BRIDGE_PulseBothPumpValves(0,5000,10000)", "HDW_BRIDGE_PulseBothPumps(0,5000,10040)",
                    "HDW_BRIDGE_PulseStartOutRelay(0,15160,500)", "HDW_BRIDGE_PulseInjectValve(1,0,15160,100)",
                    "HDW_BRIDGE_PulseSampleValve(1,0,5000,10000)", "HDW_BRIDGE_PulseSwitchValve(1,0,15040,260)",
                    "HDW_BRIDGE_PulseBackflushValve(1,0,0,15660)"}},
        TimingCase{"BackflushBelow100msWholeRun", 20, true, 0.05, false,
                   {"HDW_BRIDGE_PulseBothPumpValves(0,0,20000)", "HDW_BRIDGE_PulseBothPumps(0,0,20040)",
                    "HDW_BRIDGE_PulseStartOutRelay(0,20160,500)", "HDW_BRIDGE_PulseInjectValve(1,0,20160,100)",
                    "HDW_BRIDGE_PulseSampleValve(1,0,0,20000)", "HDW_BRIDGE_PulseSwitchValve(1,0,20040,260)",
                    "HDW_BRIDGE_PulseBackflushValve(1,0,0,80260)"}},
        TimingCase{"Backflush100ms", 20, true, 0.1, false,
                   {"HDW_BRIDGE_PulseBothPumpValves(0,0,20000)", "HDW_BRIDGE_PulseBothPumps(0,0,20040)",
                    "HDW_BRIDGE_PulseStartOutRelay(0,20160,500)", "HDW_BRIDGE_PulseInjectValve(1,0,20160,100)",
                    "HDW_BRIDGE_PulseSampleValve(1,0,0,20000)", "HDW_BRIDGE_PulseSwitchValve(1,0,20040,260)",
                    "HDW_BRIDGE_PulseBackflushValve(1,0,0,20260)"}},
        TimingCase{"ContinuousFlow", 10, false, 0.0, true,
                   {"HDW_BRIDGE_PulseStartOutRelay(0,10160,500)", "HDW_BRIDGE_PulseInjectValve(1,0,10160,100)",
                    "HDW_BRIDGE_PulseSampleValve(1,1,10000,310)", "HDW_BRIDGE_PulseSwitchValve(1,0,10040,260)"}},
        TimingCase{"NoSampling", 0, false, 0.0, false,
                   {"HDW_BRIDGE_PulseBothPumpValves(0,0,0)", "HDW_BRIDGE_PulseBothPumps(0,0,0)",
                    "HDW_BRIDGE_PulseStartOutRelay(0,160,500)", "HDW_BRIDGE_PulseInjectValve(1,0,160,100)",
                    "HDW_BRIDGE_PulseSampleValve(1,0,0,0)", "HDW_BRIDGE_PulseSwitchValve(1,0,40,260)"}}),
    [](const ::testing::TestParamInfo<TimingCase>& info) { return std::string(info.param.name); });

TEST_F(RunCycleTest, FiveStepsTwentyMillisecondsApartThenTheRunStarts) {
  operational();
  // Channel 3 is added before channel 2 on purpose: the steps follow the channel number, not the
  // order of creation.
  addChannel(3, 60);
  addChannel(2, 60, true);  // disabled: its step programs nothing
  pressureRunReady();
  doubles::reset();
  GC_BRIDGE_StartRun();
  run();
  ASSERT_EQ(state(), kComputing);
  // A lambda, so that each use reads the recorded calls afresh instead of comparing an old copy.
  auto injects = [] { return doubles::callsTo("HDW_BRIDGE_PulseInjectValve"); };
  // Channel 1 needs no timer; its pulses are there as soon as kComputing is entered.
  EXPECT_EQ(injects(), Strings{"HDW_BRIDGE_PulseInjectValve(1,0,10160,100)"});
  // Each step's timer is 20 ms, due 1 ms later on the model clock.
  advance(21);  // channel 2 (disabled)
  EXPECT_EQ(injects().size(), 1u);
  advance(21);  // channel 3
  // Channel 3 is programmed 42 ms after channel 1 but with the same times; the pulses are delays
  // that start counting later, with the run.
  EXPECT_EQ(injects().back(), "HDW_BRIDGE_PulseInjectValve(3,0,10160,100)");
  advance(21);  // channel 4 (missing)
  advance(21);  // the fifth step arms the end of programming
  // One millisecond before the last timer is due the run must not have started; the single
  // millisecond that follows starts it.
  advance(20);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_StartRunOut"), 0u);
  EXPECT_EQ(state(), kComputing);
  advance(1);
  EXPECT_EQ(state(), kRunning);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_StartRunOut"), 1u);
  EXPECT_EQ(injects().size(), 2u);
}

// --- Run start, end, abort, fault -------------------------------------------------------------
TEST_F(RunCycleTest, RunStartReportsTimingAndStartsInjectionInOrder) {
  operational();
  // A longer second channel shows that the longest run time sets the length of the whole run.
  addChannel(2, 120);
  instr_->ErrorCode = 57;  // diagnostic: cleared by the run start
  doubles::reset();
  startAndProgram();
  // 120 s of the longer channel make 12000 frames, 100 a second.
  EXPECT_EQ(oper()->ExpectedRunDataFrames, 12000);
  // The 10000 ms of sampling, the 40 ms switch valve delay and a further 120 ms.
  EXPECT_EQ(oper()->pre_inject_msec_for_run, 10160);
  // Before injection 10160, injection 100, longest run 120000 and 50 on top make 130310 ms, held
  // in microseconds. The LL suffix makes the product 64 bits wide.
  EXPECT_EQ(oper()->total_run_time_usec, (10160 + 100 + 120000 + 50) * 1000LL);
  EXPECT_EQ(instr_->ErrorCode, 0);
  EXPECT_EQ(doubles::callsTo("HDW_BRIDGE_DelayDataStreamStart"),
            (Strings{"HDW_BRIDGE_DelayDataStreamStart(1016)", "HDW_BRIDGE_DelayDataStreamStart(1016)"}));
  EXPECT_EQ(doubles::callsTo("TCD_RUN_PrepareForRun"), (Strings{"TCD_RUN_PrepareForRun(1)", "TCD_RUN_PrepareForRun(2)"}));
  const Strings order = {"HDW_PROXY_RUN_StartInjection()", "TZ_RUN_StartInjection()", "TCD_RUN_StartInjection()",
                         "PM_RUN_StartInjection()", "HDW_BRIDGE_StartRunOut()", "ANYAPP_BRIDGE_AcceptSamplingStarted()"};
  // Starting at -1 makes a missing call fail as well, because indexOf() returns -1 for it and that
  // is not greater than last.
  std::ptrdiff_t last = -1;
  for (const std::string& call : order) {
    const std::ptrdiff_t at = indexOf(call);
    EXPECT_GT(at, last) << call;
    last = at;
  }
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_RUN_e);
  // The request is used up by the run it started; if it stayed, another run would follow.
  EXPECT_EQ(GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER), nullptr);
}

TEST_F(RunCycleTest, AnAdvisoryCodeSurvivesTheRunStart) {
  operational(0, [](GC_INSTR*) {});
  instr_->ErrorCode = 57;
  pressureRunReady();
  GC_BRIDGE_StartRun();
  run();
  instr_->ErrorCode = 11005;  // raised while programming
  // The steps are run separately here instead of through startAndProgram(), because the code has
  // to change between the request and the run start.
  steps();
  ASSERT_EQ(state(), kRunning);
  EXPECT_EQ(instr_->ErrorCode, 11005);
}

// The length is 3,010,310 ms, or 3,010,310,000 microseconds, above the signed 32-bit limit. A
// wrapped value would be negative, which the second expectation would catch.
TEST_F(RunCycleTest, LongRunHoldsItsLengthIn64Bits) {
  operational();
  GC_channel(1)->RunTime = 3000;
  startAndProgram();
  EXPECT_EQ(oper()->total_run_time_usec, (10160 + 100 + 3000000 + 50) * 1000LL);
  EXPECT_GT(oper()->total_run_time_usec, 0);
}

TEST_F(RunCycleTest, EndOfRunStoresThenCompletesOnceAndDropsARequestMadeDuringTheRun) {
  operational();
  startAndProgram();
  // The bridge returns true although no second run will come of it: true does not promise a run.
  // The request is gone when the run ends.
  ASSERT_TRUE(GC_BRIDGE_StartRun());  // during the run: waits, then is discarded
  run();
  doubles::reset();
  // The end of a run has two parts. Once the data is in, the components are told to end and the
  // state waits for the file; only the stored chromatogram brings the completion report and the
  // return to ready.
  sendOper(GC_INS_OPER_EV_RUN_DATA_RECEIVED);
  run();
  EXPECT_EQ(state(), kWaitingForFile);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_ProcessingStarted"), 1u);
  EXPECT_EQ(doubles::count("DataStreamStopRun"), 1u);
  EXPECT_EQ(doubles::callsTo("TCD_RUN_EndRun"), Strings{"TCD_RUN_EndRun(1)"});
  EXPECT_EQ(doubles::callsTo("PM_RUN_EndRun"), Strings{"PM_RUN_EndRun(1)"});
  EXPECT_EQ(doubles::callsTo("TZ_RUN_EndRun"), Strings{"TZ_RUN_EndRun(1)"});
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_RunCompleted"), 0u);
  sendOper(GC_INS_OPER_EV_CHROMATOGRAM_STORED);
  run();
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_RunCompleted"), 1u);
  EXPECT_EQ(state(), kReady);
  EXPECT_EQ(oper()->total_run_time_usec, 0);
  EXPECT_EQ(GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER), nullptr);
  // Gives a late timer or a leftover request the chance to act; neither a second completion nor a
  // new run may appear.
  advance(1000);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_RunCompleted"), 1u);
  EXPECT_EQ(state(), kReady);
}

// Nothing has been programmed yet, so there is no file to wait for: the run is reported as
// completed once and the state goes directly back to kReady.
TEST_F(RunCycleTest, AbortWhileStabilisingPressureProgramsNothing) {
  operational();
  GC_BRIDGE_StartRun();
  run();
  ASSERT_EQ(state(), kEgcStabilizing);  // pressure not run-ready yet
  doubles::reset();
  ASSERT_TRUE(GC_BRIDGE_AbortRun());
  run();
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_RunCompleted"), 1u);
  EXPECT_TRUE(callsStartingWith("HDW_BRIDGE_Pulse").empty());
  EXPECT_EQ(state(), kReady);
}

TEST_F(RunCycleTest, AbortWhileProgrammingCancelsTheSteps) {
  operational();
  pressureRunReady();
  GC_BRIDGE_StartRun();
  run();
  ASSERT_EQ(state(), kComputing);
  // Stops one millisecond before the next step is due, so the abort has to cancel a timer that is
  // about to fire.
  advance(20);
  GC_BRIDGE_AbortRun();
  run();
  EXPECT_EQ(state(), kWaitingForFile);
  // Back at channel 1, because the next run starts programming from this value.
  EXPECT_EQ(oper()->chan_to_compute, 1);
  EXPECT_EQ(oper()->run_computation_timer, nullptr);
  EXPECT_EQ(doubles::callsTo("PM_BRIDGE_CloseEGCVentValve"), Strings{"PM_BRIDGE_CloseEGCVentValve(1)"});
  // Channel 1's pulses were recorded before the abort, so the test compares counts rather than
  // expecting none. The 200 ms that follow exceed the 105 ms that the remaining steps would take.
  const std::size_t pulses = callsStartingWith("HDW_BRIDGE_Pulse").size();
  advance(200);
  EXPECT_EQ(callsStartingWith("HDW_BRIDGE_Pulse").size(), pulses);
  EXPECT_EQ(doubles::count("HDW_BRIDGE_StartRunOut"), 0u);
}

TEST_F(RunCycleTest, AbortDuringTheRunCleansUp) {
  operational();
  startAndProgram();
  doubles::reset();
  GC_BRIDGE_AbortRun();
  run();
  EXPECT_EQ(state(), kWaitingForFile);
  for (const char* call : {"HDW_BRIDGE_ActivateBothPumpValves(0)", "HDW_BRIDGE_SetStartStopOut(0)",
                           "HDW_BRIDGE_ActivateSampleValve(1,0)", "HDW_PROXY_RUN_Abort(1)", "PM_RUN_Abort(1)",
                           "TZ_RUN_Abort(1)", "TCD_RUN_Abort(1)", "DataStreamStopRun()"}) {
    // Checks only that each call was made, not in which order.
    EXPECT_GE(indexOf(call), 0) << call;
  }
  EXPECT_FALSE(oper()->RunStarted);
}

TEST_F(RunCycleTest, PressureErrorDuringTheRunStopsItAndFaults) {
  operational();
  startAndProgram();
  doubles::reset();
  // The controller is marked as faulted before the instrument is told, since the event itself
  // names no channel.
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->Faulted = true;
  // This event goes to the instrument, not to its operational subtype as sendOper() does, so the
  // test also covers the instrument passing the error on.
  Escher_SendEvent(Escher_NewxtUMLEvent(instr_, &GC_INSTRevent12c));  // pressure error
  run();
  EXPECT_EQ(doubles::count("DataStreamStopRun"), 1u);
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_StopRun"), 1u);
  // A run stopped by a fault is reported through StopRun alone; the completion report is kept for
  // runs that end or are aborted.
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_RunCompleted"), 0u);
  EXPECT_EQ(instr_->InstrumentStatusWithoutDetector, SYS_INSTRUMENT_STATUS_ERROR_e);
  EXPECT_EQ(instr_->R504_object_id, GC_INS_RECV_CLASS_NUMBER);  // the instrument moved on after "faulted"
}

TEST_F(RunCycleTest, FaultWhileProgrammingCancelsTheStepTimer) {
  operational();
  pressureRunReady();
  GC_BRIDGE_StartRun();
  run();
  // Taken before the fault, since oper() may no longer find this subtype across R504 afterwards.
  GC_INS_OPER* o = oper();
  sendOper(GC_INS_OPER_EV_FAULT);
  run();
  EXPECT_EQ(o->ActiveState, kFaulted);
  EXPECT_EQ(o->run_computation_timer, nullptr);
  // The fault resets the channel just as an abort does.
  EXPECT_EQ(o->chan_to_compute, 1);
}

// --- Start requests while not ready -----------------------------------------------------------
TEST_F(RunCycleTest, StartRunNowWhileNotReadyStartsOnceReady) {
  operational();
  GC_channel(1)->ADCerror = true;
  sendOper(GC_INS_OPER_EV_NOT_READY);
  run();
  ASSERT_EQ(state(), kNotReady);
  // True means the request was accepted, not that a run began: the state stays kNotReady and the
  // request is kept as a GC_RUN_REQ.
  ASSERT_TRUE(GC_BRIDGE_StartRunNow());
  run();
  EXPECT_EQ(state(), kNotReady);
  ASSERT_NE(GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER), nullptr);
  EXPECT_TRUE(GC_BRIDGE_StartRunNow());  // a second request is not added
  GC_channel(1)->ADCerror = false;
  sendOper(GC_INS_OPER_EV_COMPONENT_READY);
  run();
  // Becoming ready uses the waiting request at once. The pressure is still only idle ready, so the
  // run goes to kEgcStabilizing instead of kComputing.
  EXPECT_EQ(state(), kEgcStabilizing);
  EXPECT_EQ(GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER), nullptr);
}

TEST_F(RunCycleTest, PlainStartWhileStabilisingWaitsForReady) {
  operational(5);
  ASSERT_EQ(state(), kStabilizing);
  GC_BRIDGE_StartRun();
  run();
  EXPECT_EQ(state(), kStabilizing);
  // Once the 5 s are over, the waiting request starts the run without a further event from the
  // test.
  advance(5100);
  EXPECT_EQ(state(), kEgcStabilizing);
}

// --- Column cleaning --------------------------------------------------------------------------
TEST_F(RunCycleTest, CleaningOfZeroMinutesThenTenMinutesOfEquilibration) {
  operational();
  instr_->CleanColumnChan1 = true;
  doubles::reset();
  // With zero minutes the single run() passes through the whole cleaning: it is started, stopped
  // with Abort, its marker is deleted and equilibration begins.
  ASSERT_TRUE(GC_BRIDGE_StartCleaningCycle(0));
  run();
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_COLUMN_CLEANING_e);
  EXPECT_EQ(doubles::callsTo("TZ_RUN_StartClean"), Strings{"TZ_RUN_StartClean(1,0)"});
  EXPECT_EQ(doubles::callsTo("TZ_RUN_Abort"), Strings{"TZ_RUN_Abort(1)"});
  EXPECT_EQ(GC_first<GC_COLCLEAN>(GC_COLCLEAN_CLASS_NUMBER), nullptr);
  ASSERT_EQ(state(), kEquilibrating);
  EXPECT_EQ(instr_->ErrorCode, SYS_MSG_TEMPERATURE_EQUILIBRATING_e);
  // The first of the ten minutes is counted off on entry, so 9 are left.
  EXPECT_EQ(instr_->MinutesEquilAfterCleaning, 9);
  advance(9 * 60000 + 1000);  // nine ticks (each due a little late on the 100 ms steps)
  EXPECT_EQ(state(), kEquilibrating);
  EXPECT_EQ(instr_->MinutesEquilAfterCleaning, 0);
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_COLUMN_CLEANING_e);
  // Zero left on the counter still means one more minute to wait. The nine ticks and this last one
  // make up the ten minutes.
  advance(61000);
  EXPECT_EQ(state(), kReady);
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_READY_e);
}

TEST_F(RunCycleTest, CleaningCountsMinutesAndAFaultDeletesTheMarkers) {
  operational();
  instr_->CleanColumnChan1 = true;
  GC_BRIDGE_StartCleaningCycle(3);
  run();
  ASSERT_EQ(state(), kCleaningTiming);
  EXPECT_EQ(instr_->ErrorCode, SYS_MSG_COLUMN_CLEANING_e);
  EXPECT_EQ(doubles::callsTo("HDW_PROXY_RUN_StartClean"), Strings{"HDW_PROXY_RUN_StartClean(1,3)"});
  ASSERT_NE(GC_first<GC_COLCLEAN>(GC_COLCLEAN_CLASS_NUMBER), nullptr);
  advance(60100);
  // Counts the minutes that have passed, not those left: one minute into a cleaning of three it is
  // 1.
  EXPECT_EQ(instr_->MinutesColumnCleaning, 1);
  doubles::reset();
  // The pointer is taken before the fault for the later look at ActiveState. Besides leaving the
  // state, the fault must delete the cleaning markers, abort the temperature zones and clear the
  // minutes.
  GC_INS_OPER* o = oper();
  sendOper(GC_INS_OPER_EV_FAULT);
  run();
  EXPECT_EQ(o->ActiveState, kFaulted);
  EXPECT_EQ(GC_first<GC_COLCLEAN>(GC_COLCLEAN_CLASS_NUMBER), nullptr);
  EXPECT_EQ(doubles::callsTo("TZ_RUN_Abort"), Strings{"TZ_RUN_Abort(1)"});
  EXPECT_EQ(instr_->MinutesColumnCleaning, 0);
}

TEST_F(RunCycleTest, StopCleaningEndsAtTheNextMinute) {
  operational();
  instr_->CleanColumnChan1 = true;
  GC_BRIDGE_StartCleaningCycle(30);
  run();
  // Stopping does not end the cleaning at once; the state machine acts on it at the next minute
  // tick, so the test advances just over one minute instead of the 30 asked for.
  ASSERT_TRUE(GC_BRIDGE_StopCleaningCycle());
  advance(60100);
  EXPECT_EQ(state(), kEquilibrating);
  EXPECT_EQ(instr_->MinutesEquilAfterCleaning, 9);
}

// --- Command bridge and its interface forms ---------------------------------------------------
TEST_F(RunCycleTest, StartRunNeedsAnInstrumentAndAnEnabledChannel) {
  // Without an instrument both start commands fail, which is the only case here where they return
  // false.
  EXPECT_FALSE(GC_BRIDGE_StartRun());
  EXPECT_FALSE(GC_BRIDGE_StartRunNow());
  instr_ = instrument();
  channel(1, true);
  // With no enabled channel the command still returns true but creates no request, so the return
  // value alone does not tell whether a run will come.
  EXPECT_TRUE(GC_BRIDGE_StartRun());
  EXPECT_EQ(GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER), nullptr);
  GC_channel(1)->IsDisabled = false;
  EXPECT_TRUE(GC_BRIDGE_StartRun());
  EXPECT_TRUE(GC_BRIDGE_StartRunNow());
  int requests = 0;
  GC_forEach<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER, [&requests](GC_RUN_REQ*) { ++requests; });
  // Both kinds of start share a single request; the second call finds the first one and adds
  // nothing.
  EXPECT_EQ(requests, 1);
  // Aborting also drops a request that has not started yet.
  EXPECT_TRUE(GC_BRIDGE_AbortRun());
  EXPECT_EQ(GC_first<GC_RUN_REQ>(GC_RUN_REQ_CLASS_NUMBER), nullptr);
}

struct CommandCase {
  const char* name;
  std::function<bool()> command;
  // Holds just the calls that pass the test's prefix filter, in order.
  Strings calls;
};
class CommandTest : public RunCycleTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandTest, ReachesItsTarget) {
  operational();
  // A disabled second channel, so that a command reaching it would show up as an extra call with
  // channel 2.
  addChannel(2, 60, true);
  doubles::reset();
  EXPECT_TRUE(GetParam().command());
  run();
  Strings seen;
  for (const std::string& c : doubles::calls()) {
    // Keeps the LED and output settings, detector, hardware proxy and data stream calls. Calls to
    // other components are ignored, so a case does not notice them.
    if (c.rfind("HDW_BRIDGE_Set", 0) == 0 || c.rfind("TCD_RUN_", 0) == 0 || c.rfind("HDW_PROXY_RUN_", 0) == 0 ||
        c.rfind("DataStream", 0) == 0) {
      seen.push_back(c);
    }
  }
  EXPECT_EQ(seen, GetParam().calls);
}

// Entering service mode writes the four LEDs twice, first all to 0 and then all to 2. The order
// within each round is part of the expectation.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTest,
    ::testing::Values(
        CommandCase{"StartMonitor", [] { return GC_BRIDGE_StartMonitor(); },
                    {"TCD_RUN_StartMonitor(1)", "HDW_PROXY_RUN_StartMonitor(1)", "DataStreamStartRun()"}},
        CommandCase{"StopMonitor", [] { return GC_BRIDGE_StopMonitor(); },
                    {"TCD_RUN_Abort(1)", "HDW_PROXY_RUN_Abort(1)", "DataStreamStopMonitorRun()"}},
        CommandCase{"EnterServiceMode", [] { return GC_BRIDGE_EnterServiceMode(); },
                    {"HDW_BRIDGE_SetPowerLEDState(0)", "HDW_BRIDGE_SetRunLEDState(0)", "HDW_BRIDGE_SetErrorLEDState(0)",
                     "HDW_BRIDGE_SetReadyLEDState(0)", "HDW_BRIDGE_SetPowerLEDState(2)", "HDW_BRIDGE_SetRunLEDState(2)",
                     "HDW_BRIDGE_SetErrorLEDState(2)", "HDW_BRIDGE_SetReadyLEDState(2)"}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return std::string(info.param.name); });

TEST_F(RunCycleTest, ServiceModeAndCleaningMinutesAreStored) {
  operational();
  EXPECT_TRUE(GC_BRIDGE_EnterServiceMode());
  EXPECT_TRUE(instr_->InServiceMode);
  // A value other than zero, so that the clearing by StopCleaningCycle can be seen.
  instr_->MinutesEquilAfterCleaning = 4;
  // No run() follows here, so the stored minutes are what the bridge writes itself, before the
  // state machine handles any event.
  EXPECT_TRUE(GC_BRIDGE_StartCleaningCycle(7));
  EXPECT_EQ(instr_->MinutesColumnCleaning, 7);
  EXPECT_TRUE(GC_BRIDGE_StopCleaningCycle());
  EXPECT_EQ(instr_->MinutesColumnCleaning, 0);
  EXPECT_EQ(instr_->MinutesEquilAfterCleaning, 0);
}

}  // namespace
