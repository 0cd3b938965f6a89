#pragma once
// Scans over runs of samples, four samples at a time, each giving what the one-sample loop it stands
// for gives, to the last bit: every sample goes through the same operations, and where lanes are
// combined the outcome does not depend on the order (the largest of values that compare unequal, or
// the first or last index among equal ones).
#include "IntegratorRecords.h"

#include <cstdint>

// m = std::max(m, fabs(x[i])) for i = 0..n-1 from m = 0: NaN samples are passed over.
INT_FLOAT LargestMagnitude(const INT_FLOAT* x, int32_t n);

// How many k = first, first + step, ... (at most `count` of them) in a row, from the first, have
// (x[k] - level) * (x[k + 1] - level) > 0: the samples stay on one side of the level.
int32_t CountPairsOnOneSide(const INT_FLOAT* x, INT_FLOAT level, int32_t first, int32_t step, int32_t count);

// The index that `best = start; for i in start+1..end: if (x[i] < x[best]) best = i` gives (with `>` for
// the largest): the first of the extreme values, or start when x[start] is NaN.
int32_t FirstExtremeIndex(const INT_FLOAT* x, int32_t start, int32_t end, bool smallest);

// The index that `best = -1e38; for k = from; k != to; k += step: if (x[k] > best) {best = x[k]; found = k}`
// gives (found = -1 at first): the first of the largest values in walking order. step is 1 or -1.
int32_t FirstLargestIndexWalking(const INT_FLOAT* x, int32_t from, int32_t to, int32_t step);

// The first k in [from, to) where curve[k] minus the line through (I1, Y1) and (I2, Y2), as
// StraightLineAtIndexes gives it at k, is not at least `eps` (above) or not at most -eps (below);
// `to` when there is none.
int32_t EndOfRunOnOneSide(const INT_FLOAT* curve, int32_t I1, INT_FLOAT Y1, int32_t I2, INT_FLOAT Y2, int32_t from,
                          int32_t to, bool above, INT_FLOAT eps);

// v[k] = signal[k] - chord[k] for k = 0..n-1 and, over them, what this loop gives:
//   largest = -1, at = -1, maxPos = maxNeg = 0, changes = 0
//   for k: if (fabs(v) >= largest) {largest = fabs(v); at = k}  maxPos = std::max(maxPos, v)
//          maxNeg = std::min(maxNeg, v)  if (k > 0 && v[k - 1] * v < 0) ++changes
struct DeviationStats {
  INT_FLOAT largest = -1;
  int32_t largestAt = -1;
  INT_FLOAT maxPos = 0, maxNeg = 0;
  int32_t signChanges = 0;
};
void DeviationsFromChord(const INT_FLOAT* signal, const INT_FLOAT* chord, int32_t n, INT_FLOAT* v,
                         DeviationStats& stats);

// The tests of the detection walk inside a peak, with everything but the samples fixed: the peak
// state's flags and the detector's sensitivities (negative peaks not allowed).
struct InPeakTests {
  INT_FLOAT slope = 0, shoulder = 0, signalMax = 0;  // FSlopeSensitivity, FShoulderSensitivity, FSignalMaxValue
  bool apexFound = false, forcedStart = false, slicing = false, integrationOn = true;
  bool mustEndStartOrSplit = false, positivePeak = true, startIsShoulder = false;
  int32_t change = 2;  // the peak state's last slope change
};

// The first j in [from, to) (from >= 4) where the walk's test of a bunch inside a peak fires for the
// detector holding samples s[j-4..j] (BunchChangesPeak with afterLast = j > lastAdded); `to` when none
// does. maxSlope takes std::max with |s[k] - s[k-1]| of every k before it, as the walk does.
int32_t FirstChangeInPeak(const INT_FLOAT* s, int32_t from, int32_t to, int32_t lastAdded, const InPeakTests& t,
                          INT_FLOAT& maxSlope);

class TPeakDetector;
class TPeakState;
class TParameterState;
class TCandidatePeak;
// The settings and states the tests inside the current peak read.
InPeakTests InPeakTestsOf(const TPeakDetector& d, const TPeakState& ps, const TParameterState& par,
                          const TCandidatePeak& cur);

// The k that `best = start; at = -1; for k < n: h = smooth[k] - line[k]; if (fabs(h) > fabs(best)) {best = h;
// at = k}` gives: the first of the largest deviations from the line beyond |start|, -1 for none.
int32_t FirstLargestDeviation(const INT_FLOAT* smooth, const INT_FLOAT* line, int32_t n, INT_FLOAT start);

// hi = x[k] > hi ? x[k] : hi and lo = x[k] < lo ? x[k] : lo for k < n, from the given hi and lo.
void RunningExtremes(const INT_FLOAT* x, int32_t n, INT_FLOAT& hi, INT_FLOAT& lo);
