#pragma once
// Rules that every run-control execution shares: when a finished run commits the parameter database,
// how long to wait before the next run, and how stored reals become integer counts.
#include <cstdint>

#include "EscherTypes.h"
#include "SYS_Enums.h"

struct RUNMODE_SEQ;

namespace runmode {

// What the rule looks at after a run.
struct CommitInputs {
  SYS_RUN_TYPE_t runType;
  SYS_RFCALCTYPE_t rfCalcType;   // the integrator's response-factor mode of the run
  int retUpdate;                 // bit set of run types that update retention times: 1, 2 (verification), 4 (analysis)
  int errorCode;                 // the instrument's error code
  bool periodicWriteDue;         // for analysis runs: the periodic write is due
};

// True when the run updated calibration data that must survive a restart and the instrument is not
// in a severe error (10000 or more).
bool commitRuleHolds(const CommitInputs& inputs);

// Reads the integrator and the instrument for the rule and commits when it holds, then waits until
// the commit is in both database files (at most kCommitWrittenWaitMs). `periodicWriteDue` applies to
// analysis runs only. Returns whether a commit was requested.
bool commitAfterRun(SYS_RUN_TYPE_t runType, bool periodicWriteDue);
constexpr unsigned long kCommitWrittenWaitMs = 2000;

// Counts an analysis run on the sequencer: true on every 100th, which restarts the count.
bool countAnalysisRun(RUNMODE_SEQ* sequencer);
constexpr i_t kAnalysisRunsPerPeriodicWrite = 100;

// Minutes to wait before the next run start: the cycle time less the time since the last start.
// Below 0.001 minute (or not a number) it is 0.001 (start at once); above 60 minutes and above the
// cycle time itself (the clock was stepped back) it is 0.001 too.
r_t minutesUntilNextRun(r_t cycleTimeMinutes, int secondsSinceLastStart);
constexpr r_t kShortestWaitMinutes = 0.001;

// A stored real as a count: NaN and negatives give 0, values above `ceiling` give `ceiling`,
// others are truncated.
std::int64_t saturatingCount(double value, std::int64_t ceiling);

// The first sequence watchdog's threshold in seconds: 0 without a cycle time, otherwise the larger
// of the longest run time and the cycle time, plus 420 s.
int automationWatchdogThreshold(int longestRunTimeSeconds, r_t cycleTimeMinutes);

}  // namespace runmode
