// Stage 2 of the engine: one walk over the smoothed signal finds the candidate peaks; the later stages
// (baselines, then skimming and result peaks) run at its end.
#include "IndexRounding.h"
#include "InternalIntegrator.h"
#include "ResultPeaks.h"
#include "SampleScans.h"
#include "Skimming.h"
#include "StraightLineValues.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Weight of the mean deviation against the noise: with FNoiseValue 2, a peak's mean deviation from
// its chord must exceed 0.5 in size to pass CurrentPeakIsGood.
constexpr INT_FLOAT AVEHEIGHTFACTOR = 4.0;
// Sign changes of the deviation allowed per sample step. A peak 20 steps wide with 8 changes gives
// 0.4 and is rejected as flat noise.
constexpr INT_FLOAT NBSIGNFACTOR = 0.35;

}  // namespace

// Takes each sample through the pending events and the value processing into a bunch, and each
// closed bunch into the detector. Outside a peak only a start is looked for; inside one, the end,
// apex, valley and shoulder are tried in that order and at most one is taken per bunch. Each peak
// is judged as soon as its end is set.
void TInternalIntegrator::FindPeaksAverageSlope() {
  TAlgoState algo;
  TPeakDetector det;
  TPeakState ps;
  TParameterState par(DeltaTime);

  const INT_FLOAT norm = NormalizingValue();
  par.SetThresScale(FUseRelativeThreshold ? norm : 1);
  det.FSignalMaxValue = norm * 100000;
  // HandleFusedPeaks reads this map by sample index, so it must cover the signal. Entries added
  // here count as off.
  if (FOnIndexes.size() < static_cast<std::size_t>(std::max(SignalSize, 0)))
    FOnIndexes.resize(static_cast<std::size_t>(SignalSize), false);

  // Position of the latest limit or apex placed, -1 before the first. Later searches start no
  // earlier than this, and it can lie ahead of i after a natural end, which is why several tests
  // below ask for i > iLastAdded.
  int32_t iLastAdded = -1;
  INT_TIME curTime = 0;
  INT_FLOAT bunchSum = 0;
  int32_t bunchCount = 0;

  for (int32_t i = 0; i < SignalSize; ++i) {
    if (i >= 5 && CanSkipQuietSamples(par, algo, ps) && (!ps.PeakInProgress || !FCandidPeaks.empty())) {
      // Most samples only move the detector on (and, within a peak, its largest slope): go straight to
      // the next one where a peak starts, or where the peak in progress ends, finds its apex, a valley or
      // a shoulder, or to the last sample. Nothing here reads the time any more (every event is taken).
      TPeakDetector d = det;
      // The thresholds are normally copied further down, after this shortcut, so the trial copy
      // needs them here.
      d.FSlopeSensitivity = par.FThres;
      d.FShoulderSensitivity = par.FThresShoulder;
      d.NegPeaksAllowed = false;
      int32_t j = i;
      if (!ps.PeakInProgress) {
        for (; j < SignalSize - 1; ++j) {
          d.Push(SignalSmooth[j]);
          if (ThereIsaPeakStart(d, ps, par, algo, SignalSmooth[j])) break;
        }
      } else {
        TCandidatePeak* cur = FCandidPeaks.back();
        // Holds the slopes of the skipped samples only. The sample where the scan stops adds its
        // own through UpdateMaxSlope on the regular path.
        INT_FLOAT maxSlope = cur->FMaxSlope;
        // The first four bunches still hold samples the detector had before; from then on it holds
        // SignalSmooth[j-4..j] only, and the tests go four samples at a time.
        bool changed = false;
        for (; j < SignalSize - 1 && j < i + 4; ++j) {
          d.Push(SignalSmooth[j]);
          changed = BunchChangesPeak(d, ps, par, *cur, j > iLastAdded);
          if (changed) break;
          maxSlope = std::max(maxSlope, std::fabs(d.B3 - d.B2));
        }
        if (!changed && j < SignalSize - 1) {
          const InPeakTests tests = InPeakTestsOf(d, ps, par, *cur);
          j = FirstChangeInPeak(SignalSmooth, j, SignalSize - 1, iLastAdded, tests, maxSlope);
        }
        cur->FMaxSlope = maxSlope;
      }
      // The trial copy may already have taken sample j, but the regular path pushes j itself, so
      // det is refilled only up to j - 1. From i = 10 and j = 40 it gets samples 35 to 39. The
      // start condition i >= 5 keeps j - 5 inside the signal.
      if (j > i) {
        // The detector as the skipped samples left it.
        det.BM1 = SignalSmooth[j - 5];
        det.B0 = SignalSmooth[j - 4];
        det.B1 = SignalSmooth[j - 3];
        det.B2 = SignalSmooth[j - 2];
        det.B3 = SignalSmooth[j - 1];
        i = j;
      }
    }
    // Most samples have no event left to take: skip the calls then.
    if (!FParameterEvents.empty()) par.UpdateFromEvents(curTime, FParameterEvents);
    if (!FAlgoEvents.empty()) algo.UpdateFromEvents(curTime, FAlgoEvents);
    if (!FPeakEvents.empty()) ps.UpdateFromEvents(curTime, FPeakEvents);
    if (!FNoiseComputer.Events.empty()) FNoiseComputer.UpdateFromEvents(curTime, FNoiseComputer.Events);

    if (algo.FEstimateThresholdNow) {
      // The search width is rounded up to whole samples: a peak width of 0.1 at a step of 0.03
      // gives 3.33, so 4. The estimate must come before the thresholds are copied to the detector,
      // so that it already applies to this sample.
      const int32_t searchWidth = std::clamp(RoundToIndex(std::ceil(par.FPeakWidth / DeltaTime)), 0, SignalSize);
      par.SetThreshold(ComputeLocalThreshold(i, par.FbunchSize, searchWidth), false);
      AutoThresholdResults.push_back({curTime, par.FThres, par.FThres / norm});
      algo.FEstimateThresholdNow = false;
    }

    det.FSlopeSensitivity = par.FThres;
    det.FShoulderSensitivity = par.FThresShoulder;

    const INT_FLOAT v = algo.ProcessCurrentData(SignalSmooth[i]);
    if (algo.FInvertNegativePeaks != NEGPEAKS_INVERSION_OFF || algo.FClampNegativePeaks != NEGPEAKS_CLAMPING_OFF) {
      // CurrentPeakIsGood compares Signal with a chord through SignalSmooth, so both must hold the
      // changed value.
      SignalSmooth[i] = v;
      Signal[i] = v;
    }

    det.NegPeaksAllowed = algo.FDetectNegativePeaks != NEGPEAKS_DETECTION_OFF;
    if (det.NegPeaksAllowed) {
      if (pCurNegLine == nullptr) {
        // The reference line is built once, while the pointer is null. It runs to the sample where
        // detection is switched off; without such an event LocateEndNegLine returns i and the line
        // is flat at v.
        const int32_t e = LocateEndNegLine(i, FAlgoEvents);
        pCurNegLine = e > i ? new TStraightLineTool_Integer(i, v, e, SignalSmooth[e])
                            : new TStraightLineTool_Integer(i, v, i + 1, v);
      }
      if (ps.PeakInProgress && !FCandidPeaks.empty()) {
        const INT_FLOAT ref = pCurNegLine->ValueAt(i);
        // Once the signal is back at the line or beyond it, a pending forced start is dropped.
        const bool farSide = FCandidPeaks.back()->FisPositive ? v <= ref : v >= ref;
        if (farSide) ps.FMustStartNow = false;
      }
    }

    const bool last = i == SignalSize - 1;
    // Bunches close at indexes divisible by the bunch size: with size 4, sample 0 stands alone and
    // 1 to 4 form the next. A forced event or the last sample closes one early, so the sum is
    // divided by the samples it really holds.
    bunchSum += v;
    bunchCount += 1;

    // A bunch of one sample is the usual case: no division for it (its sum is already the sample).
    if (par.FbunchSize == 1 || i % par.FbunchSize == 0 || ps.FMustStartNow || ps.FMustEndNow || ps.FMustSplitNow ||
        last) {
      det.Push(bunchCount == 1 ? bunchSum : bunchSum / bunchCount);
      const int32_t b = par.FbunchSize;

      if (!ps.PeakInProgress) {
        // An end that is already forced stays where it is.
        if (ps.FMustEndNow && !FCandidPeaks.empty() && !FCandidPeaks.back()->FForcedEnd) {
          // "Stop Peak Now" after the peak has ended moves that peak's end here.
          const int32_t e = AdjustLimit(std::max(iLastAdded, i), -1);
          iLastAdded = e;
          FCandidPeaks.back()->EndIndex = e;
          FCandidPeaks.back()->FForcedEnd = true;
          ps.FoundPeakEnd();
        }
        if (ThereIsaPeakStart(det, ps, par, algo, v)) {
          // The slope shows only after several bunches, so the start is set back: with b = 4 and i
          // = 20 it is 9, unless iLastAdded is later.
          const int32_t iStart = AdjustLimit(std::max(iLastAdded, i - 3 * b + 1), +1);
          const bool split = ps.FMustSplitNow;
          // Read before the new peak is appended, since back() would then be the new peak. The
          // second part of a split keeps this sign.
          const bool previousPositive = FCandidPeaks.empty() ? true : FCandidPeaks.back()->FisPositive;
          auto* peak = new TCandidatePeak();
          // Slices begin exactly at the current sample, without the step back.
          peak->StartIndex = (ps.FSlicing || ps.FStartingSlice) ? i : iStart;
          peak->isUserSlice = ps.FStartingSlice;
          peak->BunchSize = b;
          peak->FForcedStart = ps.FMustStartNow || ps.FMustSplitNow;
          peak->FDropLineAtStart = split;
          peak->FisPositive = split ? previousPositive : det.SlopeTypeNoZero() == PositiveSlope;
          FCandidPeaks.push_back(peak);
          if (peak->FForcedStart) {
            iLastAdded = iStart;
          } else if (LastTwoPeaksHaveSameSign()) {
            // An unforced start is refined to the extreme of the last five bunches: with b = 2 and
            // i = 50, samples 40 to 50, cut off at iLastAdded.
            int32_t x = FindLocalExtrema(std::max(std::max(0, i - 5 * b), iLastAdded), std::max(iLastAdded, i),
                                         peak->FisPositive);
            x = AdjustLimit(x, +1);
            iLastAdded = x;
            peak->StartIndex = x;
          } else {
            iLastAdded = iStart;
          }
          AddCandidatePeak(peak);
          ps.FoundPeakStart(det.SlopeTypeNoZero(), split);
          det.ShoulderReset();
        }
      } else if (!FCandidPeaks.empty()) {
        TCandidatePeak* cur = FCandidPeaks.back();
        cur->UpdateMaxSlope(det.B3 - det.B2);
        // The last sample ends the peak whatever the detector says, even when iLastAdded is not
        // behind i.
        if ((ThereIsaPeakEnd(det, ps, par) && i > iLastAdded) || last) {
          const int32_t before = iLastAdded;
          const int32_t e = AdjustLimit(std::max(iLastAdded, i), -1);
          cur->EndIndex = e;
          if (ps.FMustEndNow || ps.FMustSplitNow) {
            iLastAdded = e;
            cur->FForcedEnd = true;
          } else {
            cur->FForcedEnd = false;
            // A natural end is sought up to two bunches ahead: with b = 3 and i = 100, samples 100
            // to 106, cut at the signal's end. A forced end stays at e.
            const int32_t x =
                FindLocalExtrema(std::max(before, i), std::min(SignalSize - 1, i + 2 * b), cur->FisPositive);
            iLastAdded = AdjustLimit(x, -1);
            cur->EndIndex = iLastAdded;
          }
          KeepOrDropCurrentPeak(par, false);
          ps.FoundPeakEnd();
        } else if (ThereIsaPeakApex(det, ps, par) && i > iLastAdded) {
          det.ShoulderReset();
          // The apex is seen late, so it is placed two bunches back, but never before the previous
          // mark.
          iLastAdded = std::max(iLastAdded, i - 2 * b);
          ps.FoundApex(det.SlopeChange());
          cur->ApexIndex = iLastAdded;
        } else if (ThereIsaValley(det, ps, par) && i > iLastAdded) {
          det.ShoulderReset();
          const int32_t x =
              FindLocalExtrema(std::max(i - 2 * b, iLastAdded), std::min(SignalSize - 1, i), cur->FisPositive);
          iLastAdded = x;
          ps.FoundValley(det.SlopeChange());
          cur->EndIndex = x;
          // Judge the finished peak before the next one is appended, because the check looks at
          // the last in the list. The call may remove cur, so cur must not be used after it. The
          // next peak's start counts as a valley only if this one was kept.
          const bool ok = KeepOrDropCurrentPeak(par, true);
          OpenPeakAfter(x, b, ok, det.SlopeChange() != PosThenNeg, /*startIsShoulder=*/false);
        } else if (det.PotentialShoulder() && par.FIntegrationOn && !cur->FStartIsShoulder) {
          // On a rising slope the search runs forward from i, otherwise back: with b = 2 and i =
          // 100, 100 to 112 or 88 to 100. A peak that itself began at a shoulder is not divided at
          // another.
          int32_t x;
          if (det.SlopeType() == PositiveSlope) {
            x = ImproveValleyPosition(i, std::min(i + 6 * b, SignalSize - 1), cur->FisPositive);
          } else {
            x = ImproveValleyPosition(std::max(i - 6 * b, iLastAdded), std::min(SignalSize - 1, i), cur->FisPositive);
          }
          iLastAdded = x;
          cur->EndIndex = x;
          KeepOrDropCurrentPeak(par, true);
          OpenPeakAfter(x, b, /*startIsValley=*/true, /*isPositive=*/true, /*startIsShoulder=*/true);
        }
      }
      bunchSum = 0;
      bunchCount = 0;
    }
    curTime += DeltaTime;
  }

  // A peak started at the very last sample is judged where the signal ends.
  if (ps.PeakInProgress && !FCandidPeaks.empty()) {
    TCandidatePeak* cur = FCandidPeaks.back();
    cur->EndIndex = SignalSize - 1;
    cur->FForcedEnd = ps.FMustEndNow;
    KeepOrDropCurrentPeak(par, false);
    ps.FoundPeakEnd();
  }

  // Default lines come before those from events and, with FComputeBaseLines set, are made again
  // after a clean-up. Skimming and results must follow, as they build on the lines.
  CreateDefaultBaseLines();
  CreateEventBaselines(*par.pFSkimRatios);
  if (FComputeBaseLines) {
    CleanCandidateLines();
    CreateDefaultBaseLines();
  }
  CorrectSkimming(*this);
  CreateResultLines();
  CreateResultPeaks(*this);
}

// The shortcut feeds single smoothed samples to the detector and bypasses the rest of the loop
// body. It therefore needs bunches of one sample, no events left, no value processing and no
// forced action. Any new per-sample effect in the loop needs a condition here too.
bool TInternalIntegrator::CanSkipQuietSamples(const TParameterState& par, const TAlgoState& algo,
                                              const TPeakState& ps) const {
  return par.FbunchSize == 1 && FParameterEvents.empty() && FAlgoEvents.empty() && FPeakEvents.empty() &&
         FNoiseComputer.Events.empty() && !algo.FEstimateThresholdNow &&
         algo.FDetectNegativePeaks == NEGPEAKS_DETECTION_OFF && algo.FInvertNegativePeaks == NEGPEAKS_INVERSION_OFF &&
         algo.FClampNegativePeaks == NEGPEAKS_CLAMPING_OFF && !ps.FMustStartNow && !ps.FMustEndNow &&
         !ps.FMustSplitNow;
}

// Judges the last candidate, whose EndIndex must already be set. Position and solvent slope are
// checked first and bind forced peaks as well; a forced start or end then skips the noise and
// shape tests. Those tests measure Signal against a chord between the smoothed values at both
// limits.
bool TInternalIntegrator::CurrentPeakIsGood(const TParameterState& paramState) const {
  if (FCandidPeaks.empty()) return false;
  const TCandidatePeak& P = *FCandidPeaks.back();
  if (P.EndIndex <= P.StartIndex || !P.ApexIndexIsValid()) return false;
  if (P.StartIndex < 0 || P.EndIndex >= SignalSize) return false;
  if (P.ApexIndex <= P.StartIndex && !paramState.FIntegrationOn) return false;
  if (P.FMaxSlope >= paramState.FThresSolvent) return false;
  if (P.FForcedStart || P.FForcedEnd) return true;

  // The chord's values, all at once (kept per thread: a walk judges many peaks).
  thread_local std::vector<INT_FLOAT> chord;
  const int32_t n = P.EndIndex - P.StartIndex + 1;
  // The buffers only grow, so they may hold values of a longer, earlier peak beyond n. Use n, not
  // their size.
  if (chord.size() < static_cast<std::size_t>(n)) chord.resize(static_cast<std::size_t>(n));
  StraightLineAtIndexes(P.StartIndex, SignalSmooth[P.StartIndex], P.EndIndex, SignalSmooth[P.EndIndex], P.StartIndex,
                        n, chord.data());
  // The deviations from the chord and their extremes and sign changes; then their sum, in sample order.
  thread_local std::vector<INT_FLOAT> deviations;
  if (deviations.size() < static_cast<std::size_t>(n)) deviations.resize(static_cast<std::size_t>(n));
  DeviationStats stats;
  DeviationsFromChord(Signal + P.StartIndex, chord.data(), n, deviations.data(), stats);
  const int32_t p = stats.largestAt < 0 ? -1 : P.StartIndex + stats.largestAt;
  const INT_FLOAT maxPos = stats.maxPos, maxNeg = stats.maxNeg;
  const int32_t signChanges = stats.signChanges;
  INT_FLOAT sum = 0;
  for (int32_t k = 0; k < n; ++k) sum += deviations[static_cast<std::size_t>(k)];
  const INT_FLOAT width = P.EndIndex - P.StartIndex;
  // width is at least 1, because peaks with EndIndex <= StartIndex were rejected above.
  const INT_FLOAT mean = sum / width;
  // The largest deviation must lie at least three samples from both limits: for a peak from 100 to
  // 110, position 102 is rejected and 103 passes.
  const bool strangePeak = p > 0 && (std::abs(p - P.EndIndex) < 3 || std::abs(p - P.StartIndex) < 3);
  const bool noisyFlatPeak = signChanges / width > NBSIGNFACTOR;
  bool wrongSign = false;
  if (!P.FStartIsShoulder) {
    // A positive peak may dip below the chord by up to 1.25 times its rise: with maxPos 4, a
    // maxNeg of -6 fails and -5 passes. A negative peak must dip by at least 1.25 times its rise.
    // Peaks starting at a shoulder are exempt.
    wrongSign = P.FisPositive ? 1.25 * maxPos < std::fabs(maxNeg) : 1.25 * maxPos > std::fabs(maxNeg);
  }
  if (!(std::fabs(maxNeg) > FNoiseValue || std::fabs(maxPos) > FNoiseValue)) return false;
  if (noisyFlatPeak || strangePeak) return false;
  return AVEHEIGHTFACTOR * std::fabs(mean) > FNoiseValue && !wrongSign;
}

// Needs a non-empty list and the last peak's EndIndex set. A kept peak may have its start moved by
// HandleFusedPeaks; a dropped one also takes the valley mark off its predecessor, since nothing
// begins there any more.
bool TInternalIntegrator::KeepOrDropCurrentPeak(const TParameterState& par, bool endIsValley) {
  if (CurrentPeakIsGood(par)) {
    if (endIsValley) FCandidPeaks.back()->FEndIsValley = true;
    HandleFusedPeaks();
    return true;
  }
  FCandidPeaks.pop_back();
  if (!FCandidPeaks.empty()) FCandidPeaks.back()->FEndIsValley = false;
  return false;
}

void TInternalIntegrator::OpenPeakAfter(int32_t x, int32_t bunchSize, bool startIsValley, bool isPositive,
                                         bool startIsShoulder) {
  auto* next = new TCandidatePeak();
  next->StartIndex = x;
  next->BunchSize = bunchSize;
  next->FStartIsShoulder = startIsShoulder;
  next->FStartIsValley = startIsValley;
  next->FisPositive = isPositive;
  // Append first: AddCandidatePeak takes the index from the peak's place in the list.
  FCandidPeaks.push_back(next);
  AddCandidatePeak(next);
}

// Gives the last two peaks one common limit when the gap between them is small against the wider
// one. Forced limits are never moved; they are only marked as fused where a split made them.
void TInternalIntegrator::HandleFusedPeaks() {
  if (FCandidPeaks.size() < 2) return;
  TCandidatePeak& A = *FCandidPeaks[FCandidPeaks.size() - 2];
  TCandidatePeak& B = *FCandidPeaks.back();
  if (B.FForcedStart || A.FForcedEnd) {
    if (B.FForcedStart && B.FDropLineAtStart && A.FForcedEnd) {
      A.FFusedEnd = true;
      B.FFusedStart = true;
    }
    return;
  }
  const int32_t gap = B.StartIndex - A.EndIndex;
  // Integer division: widths 30 and 20 with a gap of 8 give 3 and fuse, a gap of 11 gives 2 and
  // does not. Touching or overlapping peaks get 3 directly, which also avoids dividing by zero.
  const int32_t ratio =
      gap <= 0 ? 3 : std::max(A.EndIndex - A.StartIndex, B.EndIndex - B.StartIndex) / gap;
  // A single off sample strictly between the two starts prevents fusion. The byte search relies on
  // one-byte elements in FOnIndexes.
  const int32_t offFrom = std::max(A.StartIndex + 1, 0), offTo = std::min(B.StartIndex, SignalSize);
  if (offFrom < offTo && std::memchr(FOnIndexes.data() + offFrom, 0, static_cast<std::size_t>(offTo - offFrom)) != nullptr)
    return;
  if (ratio < 3) return;
  int32_t x = FindLocalExtrema(std::max(0, A.EndIndex - 2 * A.BunchSize),
                               std::min(B.StartIndex + B.BunchSize, SignalSize - 1), B.FisPositive);
  // The search may reach beyond either peak, so the shared limit is held between A's start and B's
  // end.
  x = std::min(x, B.EndIndex);
  x = std::max(x, A.StartIndex);
  A.EndIndex = x;
  A.FFusedEnd = true;
  B.StartIndex = x;
  B.FFusedStart = true;
}

// Callers pass the peak's FisPositive as searchTheMin, since a positive peak is bounded by minima
// and a negative one by maxima.
int32_t TInternalIntegrator::FindLocalExtrema(int32_t startIndex, int32_t endIndex, bool searchTheMin) const {
  return FirstExtremeIndex(SignalSmooth, startIndex, endIndex, searchTheMin);
}

// Finds the sharpest bend rather than the lowest point, as a shoulder need not have a minimum. For
// samples 5, 3, 4 the middle one scores 2*3 - 5 - 4 = -3; a straight run scores 0. The smallest
// score wins for a positive peak, the largest otherwise, and the first wins a tie.
int32_t TInternalIntegrator::ImproveValleyPosition(int32_t startIndex, int32_t endIndex, bool searchTheMin) const {
  // The score needs a neighbour on both sides, so a range without an inner sample returns its
  // start.
  if (startIndex + 1 >= endIndex) return startIndex;
  const INT_FLOAT* s = SignalSmooth;
  auto w = [s](int32_t c) { return 2 * s[c] - s[c - 1] - s[c + 1]; };
  int32_t best = startIndex + 1;
  INT_FLOAT bestValue = w(best);
  for (int32_t c = startIndex + 2; c <= endIndex - 1; ++c) {
    const INT_FLOAT value = w(c);
    if (searchTheMin ? value < bestValue : value > bestValue) {
      best = c;
      bestValue = value;
    }
  }
  return best;
}

// Mean absolute difference between Signal samples two bunches apart. With curPos 100, bunchSize 2
// and searchWidth 10, j runs from 104 to 110 and seven differences are averaged. Returns 0 when no
// pair fits; the 64-bit sums cannot overflow near the index limit.
INT_FLOAT TInternalIntegrator::ComputeLocalThreshold(int32_t curPos, int32_t bunchSize, int32_t searchWidth) const {
  const int64_t end = std::min<int64_t>(static_cast<int64_t>(curPos) + searchWidth, SignalSize - 1);
  const int64_t first = static_cast<int64_t>(curPos) + 2 * static_cast<int64_t>(bunchSize);
  if (end < first) return 0;
  INT_FLOAT sum = 0;
  for (int64_t j = first; j <= end; ++j) sum += std::fabs(Signal[j] - Signal[j - 2 * bunchSize]);
  return sum / static_cast<INT_FLOAT>(end - first + 1);
}

// Returns the index of the first event in list order that switches negative detection off after
// sample i, or i itself when there is none.
int32_t TInternalIntegrator::LocateEndNegLine(int32_t i, const TIntegrationEventList& AlgoEvents) const {
  for (const TIntegrationEvent* evt : AlgoEvents) {
    if (evt->Code() != IEV_DETECT_NEGATIVE_PEAKS || EventSwitchesOn(evt)) continue;
    if (evt->Time() > i * DeltaTime) return TimeToSignalIndex(evt->Time());
  }
  return i;
}

// Called just after the new peak is appended, so it compares the two before it. With fewer than
// three in the list it answers true.
bool TInternalIntegrator::LastTwoPeaksHaveSameSign() const {
  const std::size_t n = FCandidPeaks.size();
  if (n < 3) return true;
  return FCandidPeaks[n - 2]->FisPositive == FCandidPeaks[n - 3]->FisPositive;
}

// Call after appending. PreviousPeak and NextPeak rely on the stored index, which stays right when
// KeepOrDropCurrentPeak removes the last peak.
void TInternalIntegrator::AddCandidatePeak(TCandidatePeak* peak) {
  // Peaks are appended, so the usual position is the last one.
  peak->myIndexInTheWholeList =
      !FCandidPeaks.empty() && FCandidPeaks.back() == peak ? static_cast<int32_t>(FCandidPeaks.size()) - 1
                                                           : FCandidPeaks.indexof(peak);
}

TCandidatePeak* TInternalIntegrator::PreviousPeak(const TCandidatePeak* peak) const {
  const int32_t k = peak->myIndexInTheWholeList - 1;
  return k >= 0 && k < static_cast<int32_t>(FCandidPeaks.size()) ? FCandidPeaks[static_cast<std::size_t>(k)]
                                                                  : nullptr;
}

TCandidatePeak* TInternalIntegrator::NextPeak(const TCandidatePeak* peak) const {
  // Without this check an index of -1 would yield position 0 and return the first peak as the
  // neighbour.
  if (peak->myIndexInTheWholeList < 0) return nullptr;
  const int32_t k = peak->myIndexInTheWholeList + 1;
  return k < static_cast<int32_t>(FCandidPeaks.size()) ? FCandidPeaks[static_cast<std::size_t>(k)] : nullptr;
}
