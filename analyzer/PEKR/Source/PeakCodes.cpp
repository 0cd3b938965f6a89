/*
 * Turns the state of a peak's limits into letters and builds its code string from them. Skim
 * letters must be set before the defaults, which replace them on joined limits.
 */
#include "PeakCodes.h"

void SetSkimmingCodes(TCandidatePeak& peak, TBaseLineType linetype) {
  const char c = linetype == BASELINE_EXPONENTIAL ? 'E' : 'T';
  peak.FStartCode = c;
  peak.FEndCode = c;
}

namespace {

char defaultCode(char code, bool joined) {
  if (code == '-') return joined ? 'V' : 'S';
  if ((code == 'E' || code == 'T') && joined) return 'V';
  return code;
}

}  // namespace

void SetDefaultCodes(TCandidatePeak& peak) {
  peak.FStartCode = defaultCode(peak.FStartCode, StartIsJoined(peak));
  peak.FEndCode = defaultCode(peak.FEndCode, EndIsJoined(peak));
  // Forced limits come last, so F overrides whichever letter was settled above.
  if (peak.FForcedStart) peak.FStartCode = 'F';
  if (peak.FForcedEnd) peak.FEndCode = 'F';
}

void SetupPeakCode(TCandidatePeak& peak, INT_FLOAT DeltaTime) {
  SetDefaultCodes(peak);
  peak.StartTime = peak.StartIndex * DeltaTime;
  peak.EndTime = peak.EndIndex * DeltaTime;
  const bool start = StartIsJoined(peak), end = EndIsJoined(peak);
  peak.separationCode = 0;
  if (start && end) {
    peak.code = "FB";
    peak.separationCode = 3;
  } else if (start) {
    peak.code = "FS";
    peak.separationCode = 2;
  } else if (end) {
    peak.code = "FE";
    peak.separationCode = 1;
  }
  // A peak joined only at its start, with both letters open and no forced limit, ends with FS|VS
  // and separation code 2.
  peak.code += '|';
  peak.code += peak.FStartCode;
  peak.code += peak.FEndCode;
}
