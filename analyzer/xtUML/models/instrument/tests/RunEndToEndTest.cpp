// One analysis end to end inside the instrument domain, on the model clock and the neighbours'
// doubles: start-up, flushing, readiness with the detector's calibration, stabilisation, a run
// requested through the interface, the five programming steps, the run's data frames, its end and
// the chromatogram stored, then ready again. The flush cycle, the run ports' ready reports, the
// detector record and the status bridge's frame count are driven here by what they send.
#include <algorithm>

#include "GC_RunCycle.h"
#include "InstrumentFixture.h"
#include "InstrumentServices.h"

namespace {

using Strings = std::vector<std::string>;

class RunEndToEndTest : public InstrumentTest {
 protected:
  std::uint64_t now() const { return testsupport::fakeClockMs().load() - start_; }
  GC_INS_OPER* oper() const { return GC_runCycle(); }
  // What a component's ready report does (the instrument routes it to the run cycle).
  void readyReport() {
    send(instr_, GC_INSTRevent3c);
    run();
  }
  // What the status bridge does with each data frame (10 ms) of a started run.
  void dataFrame() {
    advance(10);
    GC_INS_OPER* o = oper();
    if (o == nullptr || !o->RunStarted) return;
    if (++o->ActualRunDataFrames == o->ExpectedRunDataFrames + 1) {
      o->RunStarted = false;
      o->ActualRunDataFrames = 0;
      GC_INS_OPER_send(GC_INS_OPER_EV_RUN_DATA_RECEIVED);
    }
    run();
  }
  void mark(const std::string& what) { timeline_.push_back(what + "@" + std::to_string(now())); }

  GC_INSTR* instr_ = nullptr;
  std::uint64_t start_ = 0;
  std::vector<std::string> timeline_;
};

TEST_F(RunEndToEndTest, OneAnalysis) {
  instr_ = instrument();
  GC_CHCT* chct = channel(1);
  chct->RunTime = 60;
  chct->InjectionTime = 100;
  chct->PostSwitchValveDelayTime = 40;
  chct->TCDPowerState = SYS_ON_OFF_ON_e;
  chct->TCDstatus = SYS_STATUS_NOT_READY_e;
  instr_->SamplingTime = 10;
  GC_MAINEDS* main = GC_create<GC_MAINEDS>(GC_MAINEDS_CLASS_NUMBER);
  main->NumberOfRuns = 41;
  start_ = testsupport::fakeClockMs().load();

  // The pressure module is settled, so the flush cycle starts at its first pressure poll.
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_IDLE_READY_e;
  Escher_SendEvent(Escher_NewxtUMLEvent(instr_->R504_subtype, &GC_INS_INITevent1c));
  run();
  advance(1101);  // the start-up pause
  ASSERT_EQ(instr_->current_state, GC_INSTR_FLUSHING);
  mark("flushing");
  for (int ms = 0; ms < 130000 && instr_->current_state != GC_INSTR_OPERATIONAL; ++ms) advance(1);
  ASSERT_EQ(instr_->current_state, GC_INSTR_OPERATIONAL);
  ASSERT_NE(oper(), nullptr);
  const std::uint64_t operational = now();
  // The pressure poll, then 120 s of valve steps.
  EXPECT_GE(operational, 1101u + 120000u);
  EXPECT_LE(operational, 1101u + 2001u + 120000u + 100u);
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_NOT_READY_e;
  mark("operational");
  EXPECT_EQ(oper()->ActiveState, 4) << "nothing reported ready yet";

  // 24 V supply, then the pressure module and the column heater report ready.
  instr_->SupplyVoltage = 24.0;
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_IDLE_READY_e;
  GC_byPosition<GC_HC>(GC_HC_CLASS_NUMBER, 1)->TemperatureReady = SYS_READY_NOTREADY_READY_e;
  readyReport();
  EXPECT_EQ(oper()->ActiveState, 4) << "the detector is not calibrated yet";
  EXPECT_EQ(instr_->InstrumentStatusWithoutDetector, SYS_INSTRUMENT_STATUS_READY_e);
  chct->TCDstatus = SYS_STATUS_READY_e;  // the detector passes its preconditions
  advance(5001);                          // the next readiness check
  ASSERT_EQ(oper()->ActiveState, 18);
  mark("stabilising");
  advance(5001);
  ASSERT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_READY_e);
  mark("ready");

  doubles::reset();
  ASSERT_TRUE(GC_BRIDGE_StartRun());
  run();
  EXPECT_EQ(oper()->ActiveState, 6);
  mark("egc");
  GC_byPosition<GC_PCTL>(GC_PCTL_CLASS_NUMBER, 1)->PressureReady = SYS_RUN_READY_RUN_READY_e;
  readyReport();
  mark("step1");
  for (int step = 2; step <= 5; ++step) advance(21);
  advance(21);
  ASSERT_EQ(doubles::count("HDW_BRIDGE_StartRunOut"), 1u);
  mark("startRunOut");

  // The IO controller reports the run start; then 6001 frames.
  oper()->RunStarted = true;
  oper()->ActualRunDataFrames = 0;
  for (int frame = 1; frame <= 6000; ++frame) dataFrame();
  EXPECT_EQ(oper()->ActiveState, 8);
  dataFrame();
  EXPECT_EQ(oper()->ActiveState, 10);
  mark("end");
  // The data stream's report that the chromatogram is stored, as the status bridge forwards it.
  GC_INS_OPER_send(GC_INS_OPER_EV_CHROMATOGRAM_STORED);
  run();
  EXPECT_EQ(doubles::count("RUNMODE_BRIDGE_RunCompleted"), 1u);
  EXPECT_EQ(oper()->ActiveState, 18);
  advance(5001);
  EXPECT_EQ(instr_->InstrumentStatus, SYS_INSTRUMENT_STATUS_READY_e);
  mark("readyAgain");
  EXPECT_EQ(main->NumberOfRuns, 42);

  // The call log in its order.
  const Strings order = {"TCD_RUN_PrepareForRun(1)",
                         "PM_RUN_PrepareForRun(1)",
                         "HDW_BRIDGE_PulseBothPumpValves(0,0,10000)",
                         "HDW_BRIDGE_PulseInjectValve(1,0,10160,100)",
                         "HDW_BRIDGE_DelayDataStreamStart(1016)",
                         "WriteDSRunTime(1,60)",
                         "TCD_RUN_StartInjection()",
                         "HDW_BRIDGE_StartRunOut()",
                         "ANYAPP_BRIDGE_AcceptSamplingStarted()",
                         "RUNMODE_BRIDGE_ProcessingStarted()",
                         "DataStreamStopRun()",
                         "TCD_RUN_EndRun(1)",
                         "RUNMODE_BRIDGE_RunCompleted()"};
  const Strings all = doubles::calls();
  auto from = all.begin();
  for (const std::string& call : order) {
    auto at = std::find(from, all.end(), call);
    EXPECT_NE(at, all.end()) << call << " missing or out of order";
    if (at != all.end()) from = at;
  }
  // Model-clock times: 1.1 s start-up pause, the flush cycle, then from operational: 5 s re-check, 5 s
  // stabilisation, five steps of 20 ms (each timer due 1 ms late), 6001 frames of 10 ms, 5 s stabilisation.
  auto at = [operational](const char* what, std::uint64_t after) {
    return std::string(what) + "@" + std::to_string(operational + after);
  };
  EXPECT_EQ(timeline_, (Strings{"flushing@1101", at("operational", 0), at("stabilising", 5001), at("ready", 10002),
                                at("egc", 10002), at("step1", 10002), at("startRunOut", 10107), at("end", 70117),
                                at("readyAgain", 75118)}));
}

}  // namespace
