// Rules shared by the executions: commit after a run, wait between runs, stored reals as counts.
#include <climits>
#include <cmath>

#include "InstrumentServices.h"
#include "IntegratorServices.h"
#include "PdbshBridge.h"
#include "RunModeClasses.h"
#include "RunModeRules.h"
#include "RunModeOutgoing.h"

namespace runmode {

// An error code above 9999 blocks the commit for each run type. In retUpdate, bit 2 admits
// verification and bit 4 analysis, so 6 admits both, but analysis must also have its periodic
// write due.
bool commitRuleHolds(const CommitInputs& in) {
  if (in.errorCode > 9999) return false;
  switch (in.runType) {
    case SYS_RUN_TYPE_CALIBRATION_e:
      return in.rfCalcType != 0;
    case SYS_RUN_TYPE_VERIFICATION_e:
      return (in.retUpdate & 2) != 0;
    case SYS_RUN_TYPE_ANALYSIS_e:
      return (in.retUpdate & 4) != 0 && in.periodicWriteDue;
    default:
      return false;
  }
}

bool commitAfterRun(SYS_RUN_TYPE_t runType, bool periodicWriteDue) {
  const CommitInputs inputs{runType, RUNMODE_PEKRSH_GetRFCalcType(), RUNMODE_PEKRSH_GetRetUpdateRunType(),
                            RUNMODE_GC_ReadErrorCodeStatus(), periodicWriteDue};
  if (!commitRuleHolds(inputs)) return false;
  PDBSH_PMechCommit();
  return true;
}

// The call that reaches the limit returns true and restarts the count at zero.
bool countAnalysisRun(RUNMODE_SEQ* sequencer) {
  if (sequencer == nullptr) return false;
  if (++sequencer->CountAnalysisRuns < kAnalysisRunsPerPeriodicWrite) return false;
  sequencer->CountAnalysisRuns = 0;
  return true;
}

// With a 10 minute cycle and 240 seconds gone, 6 minutes are left. Negative seconds can push the
// result above the cycle time; above 60 minutes that gives the shortest wait.
r_t minutesUntilNextRun(r_t cycleTimeMinutes, int secondsSinceLastStart) {
  const r_t left = cycleTimeMinutes - secondsSinceLastStart / 60.0;
  if (!(left >= kShortestWaitMinutes)) return kShortestWaitMinutes;  // also NaN
  if (left > 60.0 && left > cycleTimeMinutes) return kShortestWaitMinutes;
  return left;
}

std::int64_t saturatingCount(double value, std::int64_t ceiling) {
  if (!(value > 0.0)) return 0;  // NaN, zero and negatives
  // The limit is tested before the cast, because converting an out-of-range double to an integer
  // is undefined.
  if (value >= static_cast<double>(ceiling)) return ceiling;
  return static_cast<std::int64_t>(value);
}

int automationWatchdogThreshold(int longestRunTimeSeconds, r_t cycleTimeMinutes) {
  if (!(cycleTimeMinutes > 0.0)) return 0;
  constexpr std::int64_t kMargin = 420;
  // The ceiling leaves room for the margin. A 10 minute cycle and a longest run of 300 seconds
  // give 600 + 420 = 1020.
  const std::int64_t cycleSeconds = saturatingCount(cycleTimeMinutes * 60.0, INT_MAX - kMargin);
  const std::int64_t longest = longestRunTimeSeconds > cycleSeconds ? longestRunTimeSeconds : cycleSeconds;
  const std::int64_t threshold = longest + kMargin;
  return threshold > INT_MAX ? INT_MAX : static_cast<int>(threshold);
}

}  // namespace runmode
