#pragma once
// A fresh runtime with the application domain initialised, the neighbours as recording doubles and a
// synthetic integration result that the integrator doubles answer from. The test thread is the
// model thread and holds the data lock.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AnyAppBridge.h"
#include "AnyAppDomain.h"
#include "AnyAppOperations.h"
#include "ApplicationInterfaceClasses.h"
#include "ModelTimers.h"
#include "ModelTrace.h"
#include "NeighbourDoubles.h"
#include "TempRoot.h"

namespace anyapptest {

// One peak of the synthetic integration: identified peaks carry the name of their peak-table entry.
struct SynthPeak {
  int channel;
  const char* name;  // null or "" for an unidentified peak
  double retentionMin;
  double amount;
  double area = 1.0;
};

// One method component.
struct Comp {
  int channel;
  const char* name;
  double testConc = 0.0;
  bool ignore = false;
  bool estimate = false;
  double estimatedConc = 0.0;
  int bridge = 0;
  int group = 0;
  bool excludeFromC6 = false;
};

class AnyAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_.prepare("/var/halvex/trace.txt");
    XtUmlTraceReset();
    XtUmlTraceInit();
    doubles::reset();
    doubles::setResult("HDW_BRIDGE_ReadChannelDetect", 1);
    UserInitializationCalloutf();  // data lock taken by this thread
    ANYAPP_RegisterDomain();
    Escher_RuntimeInit();
    Escher_InitializeDomains();
  }
  void TearDown() override {
    GiveDataLock();
    Escher_RegisterDomain(ANYAPP_DOMAIN_ID, nullptr);
    XtUmlTraceReset();
  }

  // Dispatches everything queued (self events first); returns the events dispatched.
  int drain(int limit = 100000) {
    int n = 0;
    while (n < limit) {
      Escher_xtUMLEvent_t* event = DequeueOoaSelfEvent(0);
      if (event == nullptr) event = DequeueOoaNonSelfEvent(0);
      if (event == nullptr) break;
      Escher_DispatchAndFree(event);
      ++n;
    }
    return n;
  }

  static void setName(i_t comp, const char* name) {
    for (int k = 0; k < ANYAPP_NAME_LENGTH; ++k) {
      const bool inside = k < static_cast<int>(std::string(name).size());
      ANYAPP_NRM_MET_op_WriteNormPeakName(inside ? static_cast<unsigned char>(name[k]) : 0, k + 1, comp);
    }
  }

  // Components 1, 2, ... in order.
  static void method(const std::vector<Comp>& comps) {
    ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormTotalComponents(0));
    i_t i = 0;
    for (const Comp& c : comps) {
      ++i;
      ASSERT_TRUE(ANYAPP_NRM_MET_op_WriteNormChannel(i, c.channel));
      setName(i, c.name);
      ANYAPP_NRM_MET_op_WriteNormTestConc(i, c.testConc);
      ANYAPP_NRM_MET_op_WriteNormIgnoreComp(i, c.ignore ? 1 : 0);
      ANYAPP_NRM_MET_op_WriteNormUseEstimateConc(i, c.estimate ? 1 : 0);
      ANYAPP_NRM_MET_op_WriteNormEstimateConc(i, c.estimatedConc);
      ANYAPP_NRM_MET_op_WriteNormBridgeCompNr(i, c.bridge);
      ANYAPP_NRM_MET_op_WriteGroupNr(i, c.group);
      ANYAPP_NRM_MET_op_WriteExcludeFromC6Summation(i, c.excludeFromC6);
    }
  }

  // The integration result: peaks numbered per channel in the order given. Identified peak n of a
  // channel uses peak-table entry n.
  static void integration(const std::vector<SynthPeak>& peaks, int detectedOnChannel1 = -1) {
    std::map<int, int> detected, identified;
    for (const SynthPeak& p : peaks) {
      const int n = ++detected[p.channel];
      const std::string at = "(" + std::to_string(p.channel) + "," + std::to_string(n) + ")";
      const bool known = p.name != nullptr && p.name[0] != '\0';
      identified[p.channel] += known ? 1 : 0;
      doubles::setResult("PEKRSH_BRIDGE_GetPeakIdentifiedYesNo" + at, known ? 1 : 0);
      doubles::setResult("PEKRSH_BRIDGE_GetPeakArea" + at, p.area);
      doubles::setResult("PEKRSH_BRIDGE_GetPeakHeight" + at, p.area / 10.0);
      doubles::setResult("PEKRSH_BRIDGE_GetPeakCalculatedAmount" + at, p.amount);
      doubles::setResult("PEKRSH_BRIDGE_GetPeakResultRetentionTime" + at, p.retentionMin);
      doubles::setResult("PEKRSH_BRIDGE_GetResultsPeakIDTableIndex" + at, n);
      if (!known) continue;
      const std::string name = p.name;
      for (int k = 0; k < static_cast<int>(name.size()) && k < ANYAPP_NAME_LENGTH; ++k) {
        doubles::setResult("PEKRSH_BRIDGE_GetPeakName(" + std::to_string(p.channel) + "," + std::to_string(k + 1) +
                               "," + std::to_string(n) + ")",
                           static_cast<unsigned char>(name[k]));
      }
    }
    for (int c = 1; c <= 4; ++c) {
      const int d = (c == 1 && detectedOnChannel1 >= 0) ? detectedOnChannel1 : detected[c];
      doubles::setResult("PEKRSH_BRIDGE_GetNumPeaksDetected(" + std::to_string(c) + ")", d);
      doubles::setResult("PEKRSH_BRIDGE_GetNumIdentifiedPeaksDetected(" + std::to_string(c) + ")", identified[c]);
      doubles::setResult("PEKRSH_BRIDGE_GetNumUnIdentifiedPeaksDetected(" + std::to_string(c) + ")",
                         d - identified[c]);
    }
  }

  static void analyse(SYS_RUN_TYPE_t runType = SYS_RUN_TYPE_ANALYSIS_e, i_t valve = 1) {
    ANYAPP_COMMAND_ANYAPP_op_Analyze(0, SYS_CALIBRATION_METHOD_DEFAULT_e, SYS_CALIBRATION_STATUS_FAILED_e, runType,
                                     true, valve);
  }

  // Analyses and runs the cycle to its end.
  void runCycle(SYS_RUN_TYPE_t runType = SYS_RUN_TYPE_ANALYSIS_e) {
    analyse(runType);
    drain();
    ASSERT_EQ(ANYAPP_NormRslt()->current_state, NORMRSLT_WAITING);
  }

  static std::string peakName(i_t peak) {
    std::string s;
    for (int k = 1; k <= ANYAPP_NAME_LENGTH; ++k) {
      const i_t c = ANYAPP_PKRSLT_op_ReadPeakName(peak, k);
      if (c == 0) break;
      s += static_cast<char>(c);
    }
    return s;
  }
  // The peak result whose name is given, or 0.
  static i_t peakNamed(const std::string& name) {
    for (i_t p = 1; p <= ANYAPP_SAMPRSLT_op_ReadTotalPeaks(); ++p) {
      if (peakName(p) == name) return p;
    }
    return 0;
  }

  testsupport::TempRoot root_;
};

// The same with the model's timers on a fake monotonic clock that the test moves.
class TimedAnyAppTest : public AnyAppTest {
 protected:
  void SetUp() override {
    nowMs() = 1000;
    TIM_SetMonotonicClock(fakeNow);
    AnyAppTest::SetUp();
  }
  void TearDown() override {
    AnyAppTest::TearDown();
    TIM_SetMonotonicClock(nullptr);
  }

  // Runs every timer that is due at the fake clock's time and what its events start.
  void advanceSeconds(double s) {
    nowMs() += static_cast<std::uint64_t>(s * 1000.0 + 0.5);
    for (int k = 0; k < 8; ++k) TIM_tick();
    drain();
  }

 private:
  static std::uint64_t& nowMs() {
    static std::uint64_t now = 0;
    return now;
  }
  static std::uint64_t fakeNow() { return nowMs(); }
};

}  // namespace anyapptest
