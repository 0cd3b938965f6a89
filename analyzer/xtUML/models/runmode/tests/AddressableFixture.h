#pragma once
// Automation with a stream selector: a populated domain whose tables and settings each test shapes,
// and a driver that answers the hardware, instrument, integrator and application the way they do.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "PMech.h"
#include "RunModeFixture.h"
#include "Tables.h"

namespace runmodetest {

// One run as the status reads show it while it runs.
struct Sample {
  SYS_RUN_TYPE_t runType;
  i_t line;
  i_t replicate;
  i_t pass;
  i_t position;
  bool operator==(const Sample& o) const {
    return runType == o.runType && line == o.line && replicate == o.replicate && pass == o.pass &&
           position == o.position;
  }
};
inline std::ostream& operator<<(std::ostream& out, const Sample& s) {
  return out << "{type " << s.runType << ", line " << s.line << ", rep " << s.replicate << ", pass " << s.pass
             << ", pos " << s.position << "}";
}

class AddressableTest : public RunModeTest {
 protected:
  // Sequence lines on streams 1, 2, ...; calibration lines on 11, 12, ...; verification lines on
  // 21, 22, ...; one run each, no equilibration, slot 0. No blocks, no schedules, no cycle time, one
  // pass, home position 30.
  void configure(int sequenceLines, int calibrationLines = 0, int verificationLines = 0) {
    storeAddressableMethod(sequenceLines, calibrationLines, verificationLines);
    startDomain(true);
    RUNMODE_BRIDGE_InstrumentIsOperational();
    dispatchAll();
    for (int n = 1; n <= sequenceLines; ++n) {
      RUNMODE_RUN_PARM* l = seq(n);
      *l = RUNMODE_RUN_PARM{l->RunParmID, n, SYS_RUN_TYPE_ANALYSIS_e, 1, 1, 0.0, l->PrevRunParmID, 0,
                            l->R7_is_executed_after, l->R7_is_executed_before};
    }
    for (int n = 1; n <= calibrationLines; ++n) {
      RUNMODE_CAL_PARM* l = cal(n);
      *l = RUNMODE_CAL_PARM{l->CalParmID, 10 + n, 1, 1, 0.0, SYS_RFCALCTYPE_NO_AVERAGE_e, l->PrevCalParmID, 0,
                            l->R10_is_executed_after, l->R10_is_executed_before};
    }
    for (int n = 1; n <= verificationLines; ++n) {
      RUNMODE_VFY_PARM* l = vfy(n);
      *l = RUNMODE_VFY_PARM{l->VfyParmID, 20 + n, 1, 1, 0.0, l->PrevVfyParmID, 0, l->R19_is_executed_after,
                            l->R19_is_executed_before};
    }
    RUNMODE_ADR* c = controller();
    c->RunCalibBeforeRunningTableYN = SYS_YES_NO_NO_e;
    c->RunVfyBeforeRunningTableYN = SYS_YES_NO_NO_e;
    c->CalibBlockUseCriteria = SYS_CALIBRATION_CRITERIA_DO_NOT_USE_e;
    c->VfyBlockUseCriteria = SYS_CALIBRATION_CRITERIA_DO_NOT_USE_e;
    c->CalibAfterVfyYN = SYS_YES_NO_NO_e;
    c->StreamAheadYN = SYS_YES_NO_NO_e;
    c->ScheduleCalibVerfRunsYN = SYS_YES_NO_NO_e;
    RUNMODE_SEQ* s = sequencer();
    s->CycleTime = 0.0;
    s->RunContinuouslyYN = SYS_YES_NO_NO_e;
    s->NumberOfTimesThrough = 1;
    runmode::any<RUNMODE_STREAM>()->HomePosition = kHome;
    doubles::reset();
    doubles::setResult("PEKRSH_BRIDGE_GetPEKROnOff", 1);
    doubles::setResult("PEKRSH_BRIDGE_GetRFCalcType", 1);
    XtUmlTraceReset();
    XtUmlTraceInit();
    XtUmlEnableBridgeTrace(RUNMODE_DOMAIN_ID);
  }

  static constexpr i_t kHome = 30;

  // A named slot: saving to it succeeds.
  static void nameSlot(int slot) {
    for (unsigned i = 1; i <= 20; ++i) ASSERT_EQ(0, PMechWriteSolutionName(slot, i, i == 1 ? 'M' : 0));
  }
  bool slotSaved(int slot) {
    return ::access(root.path("/var/halvex/Solutions/slot" + std::to_string(slot) + "/SOLUTIONDB.DAT").c_str(), F_OK) == 0;
  }

  RUNMODE_ADR* controller() { return runmode::any<RUNMODE_ADR>(); }
  RUNMODE_SEQ* sequencer() { return runmode::any<RUNMODE_SEQ>(); }
  RUNMODE_STREAM* selector() { return runmode::any<RUNMODE_STREAM>(); }
  RUNMODE_RUN_PARM* seq(int n) { return runmode::findLine<runmode::SequenceTable>(runmode::SequenceTable::owner(), n); }
  RUNMODE_CAL_PARM* cal(int n) {
    return runmode::findLine<runmode::CalibrationBlock>(runmode::any<RUNMODE_CALBLOCK>(), n);
  }
  RUNMODE_VFY_PARM* vfy(int n) {
    return runmode::findLine<runmode::VerificationBlock>(runmode::any<RUNMODE_VFYBLOCK>(), n);
  }

  static int argOf(const std::string& call) { return std::atoi(call.c_str() + call.find('(') + 1); }
  std::vector<int> selections() {
    std::vector<int> out;
    for (const std::string& call : doubles::callsTo("HDW_BRIDGE_SelectStream")) out.push_back(argOf(call));
    return out;
  }
  std::size_t runsStarted() { return doubles::count("GC_BRIDGE_StartRunNow"); }
  bool idle() {
    return RUNMODE_BRIDGE_ReadRunModeStatus() == SYS_RUNMODE_STATE_IDLE_e && RUNMODE_STATUS_op_DebugReadAddrState() == 1;
  }

  // The hardware reports the selector in place on the last requested stream.
  void position() {
    const std::vector<int> s = selections();
    doubles::setResult("HDW_BRIDGE_ReadActualStreamNr", s.empty() ? 0 : s.back());
    RUNMODE_BRIDGE_StreamPositioned();
    dispatchAll();
  }
  // The instrument, integrator and application answer the running run.
  void completeRun(bool analysisOk = true) {
    RUNMODE_BRIDGE_RunCompleted();
    dispatchAll();
    RUNMODE_BRIDGE_PEKR_Results(false, false);
    dispatchAll();
    RUNMODE_BRIDGE_AnalysisCompleted(analysisOk);
    dispatchAll();
  }
  Sample sampleNow() {
    return {RUNMODE_BRIDGE_ReadRunTypeStatus(), RUNMODE_BRIDGE_ReadLineNumberStatus(),
            RUNMODE_BRIDGE_ReadReplicateStatus(), RUNMODE_BRIDGE_ReadSequenceExecutionNumberStatus(),
            RUNMODE_BRIDGE_ReadPositionSettingStatus()};
  }

  // Answers every move and every run until automation is idle again (or `maxSteps` steps of 100 ms).
  // `beforeCompletion` runs while each run runs, before it is completed.
  template <typename Hook>
  void runToIdle(Hook beforeCompletion, int maxSteps = 20000) {
    for (int step = 0; step < maxSteps; ++step) {
      dispatchAll();
      if (movesAnswered < selections().size()) {
        ++movesAnswered;
        position();
        continue;
      }
      if (runsAnswered < runsStarted()) {
        ++runsAnswered;
        samples.push_back(sampleNow());
        beforeCompletion();
        completeRun(analysisOk);
        continue;
      }
      if (idle()) return;
      advanceSeconds(0.1, 100);
    }
    FAIL() << "automation did not end";
  }
  void runToIdle() {
    runToIdle([] {});
  }

  std::size_t movesAnswered = 0;
  std::size_t runsAnswered = 0;
  bool analysisOk = true;
  std::vector<Sample> samples;
};

}  // namespace runmodetest
