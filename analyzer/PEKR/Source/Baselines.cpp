// The lines under the candidate peaks: default lines over runs of joined peaks, tightened onto the convex
// hull of the signal where they cut it, and the final times, levels and types of every line.
#include "BaselineGeometry.h"
#include "InternalIntegrator.h"

#include <algorithm>

namespace {

// Fused and valley limits count alike as joined. Each side is tested by itself, because
// DetachStart and DetachEnd clear the two flags of one side only.
bool startIsJoined(const TCandidatePeak* p) { return p->FFusedStart || p->FStartIsValley; }
bool endIsJoined(const TCandidatePeak* p) { return p->FFusedEnd || p->FEndIsValley; }

}  // namespace

// Walks the peaks in order and gathers neighbours with joined limits into one run under one line;
// a peak joined to nothing gets a line of its own. Peaks 10-20, 20-35 and 35-50, joined at 20 and
// 35, give a single line from 10 to 50 that holds all three. Each line is handed to
// AddCandidateBaseLine only once its end is known, since the crossing test there needs both ends.
void TInternalIntegrator::CreateDefaultBaseLines() {
  TCandidateBaseLine* open = nullptr;
  int32_t idx = 0;
  // A run whose last peak never comes (its successor was taken by an event line) ends at the last peak
  // it holds, so no line is left ending at sample 0.
  auto closeOpen = [&]() {
    if (open == nullptr) return;
    open->FEndIndex = open->FAssociatedPeaks.back()->EndIndex;
    int32_t left = 0, right = 0;
    Local_ComputeLimits(open->FAssociatedPeaks.front()->myIndexInTheWholeList, left, right);
    // The open pointer is cleared before the call because a run of several peaks may be replaced
    // by new lines there, after which this line is gone.
    TCandidateBaseLine* line = open;
    open = nullptr;
    AddCandidateBaseLine(line, left, right, 0);
  };
  for (TCandidatePeak* peak : FCandidPeaks) {
    // The index advances before the skip below, so it stays equal to the peak's position in
    // FCandidPeaks even when peaks with event lines are passed over.
    const int32_t here = idx++;
    if (peak->FHasEventBaseLine) continue;
    int32_t left = 0, right = 0;
    Local_ComputeLimits(here, left, right);
    const bool joinedEnd = endIsJoined(peak);
    // A joined start with no run open (its predecessor has an event line or was deleted) opens a new run.
    if (!startIsJoined(peak) || open == nullptr) {
      // A run still open here never met its closing peak, so it is finished before the new line
      // starts.
      closeOpen();
      // While the run is open the end is only a placeholder 0; the run's last peak or closeOpen
      // writes the real one.
      auto* line = new TCandidateBaseLine(peak->StartIndex, joinedEnd ? 0 : peak->EndIndex);
      line->FAssociatedPeaks.push_back(peak);
      FCandidLines.push_back(line);
      if (joinedEnd) {
        open = line;
      } else {
        AddCandidateBaseLine(line, left, right, 0);
      }
    } else if (joinedEnd) {
      open->FAssociatedPeaks.push_back(peak);
    } else {
      open->FEndIndex = peak->EndIndex;
      open->FAssociatedPeaks.push_back(peak);
      TCandidateBaseLine* line = open;
      open = nullptr;
      AddCandidateBaseLine(line, left, right, 0);
    }
  }
  closeOpen();
}

// Gives the room a peak's line has on each side: its own limit where that is forced, else the
// facing limit of the neighbour, else the end of the signal. For peaks 10-20, 30-40 and 60-70
// without forced limits, the middle one gets 20 and 60. An index outside the list gets the whole
// signal.
void TInternalIntegrator::Local_ComputeLimits(int32_t idxStartPeak, int32_t& leftLimit, int32_t& rightLimit) const {
  leftLimit = 0;
  rightLimit = SignalSize - 1;
  if (idxStartPeak < 0 || idxStartPeak >= static_cast<int32_t>(FCandidPeaks.size())) return;
  const std::size_t k = static_cast<std::size_t>(idxStartPeak);
  const TCandidatePeak* peak = FCandidPeaks[k];
  if (peak->FForcedStart) {
    leftLimit = peak->StartIndex;
  } else if (k > 0) {
    leftLimit = FCandidPeaks[k - 1]->EndIndex;
  }
  if (peak->FForcedEnd) {
    rightLimit = peak->EndIndex;
  } else if (k + 1 < FCandidPeaks.size()) {
    rightLimit = FCandidPeaks[k + 1]->StartIndex;
  }
}

// Keeps the straight line between the two signal points unless the signal cuts it or the first
// peak starts on a shoulder. A line with one peak is then moved in place, while a line with
// several is replaced by new ones, so the caller must not use NewLine after this call.
void TInternalIntegrator::AddCandidateBaseLine(TCandidateBaseLine* NewLine, int32_t leftLimit, int32_t rightLimit,
                                               INT_FLOAT level) {
  if (NewLine->FAssociatedPeaks.empty()) return;
  bool crossing = false;
  if (NewLine->FEndIndex > NewLine->FStartIndex) {
    TLineCurveIntersectType type;
    int32_t prevI = 0, nextI = 0;
    FindIntersectLineCurve_NotContact(SignalSmooth, NewLine->FStartIndex, NewLine->FEndIndex,
                                      SignalSmooth[NewLine->FStartIndex], SignalSmooth[NewLine->FEndIndex], type,
                                      prevI, nextI);
    crossing = type == INTERSECT_BETWEEN;
  } else {
    // A line of no length is made one sample long, never past the signal.
    NewLine->FEndIndex = std::min(NewLine->FEndIndex + 1, SignalSize - 1);
  }
  // A shoulder start goes on to the hull even without a crossing, as FindTestLine has a separate
  // rule for choosing its segment.
  if (!crossing && !NewLine->FAssociatedPeaks.front()->FStartIsShoulder) return;
  if (NewLine->FAssociatedPeaks.size() == 1) {
    ImproveLine(NewLine, leftLimit, rightLimit, level);
  } else {
    BreakTheCandidateLine(NewLine, leftLimit, rightLimit, level);
  }
}

// Picks the hull segment that is to carry the peak. An ordinary peak gets the first segment that
// ends beyond its apex: with hull points 10, 25 and 60 and an apex at 30 that is 25-60. A shoulder
// peak gets the best scoring segment among those that overlap it. On false both outputs are 0 and
// must not be used as a line.
bool TInternalIntegrator::FindTestLine(const std::vector<int32_t>& halfhull, const TCandidatePeak* aPeak,
                                       int32_t& StartTestLine, int32_t& EndTestLine) const {
  StartTestLine = 0;
  EndTestLine = 0;
  if (halfhull.size() < 2) return false;
  if (aPeak->FStartIsShoulder) {
    INT_FLOAT best = -1e38;
    bool found = false;
    for (std::size_t k = 0; k + 1 < halfhull.size(); ++k) {
      const int32_t h0 = halfhull[k], h1 = halfhull[k + 1];
      // Only a segment under the peak itself can carry it: one beside it would put the peak's end
      // before its start.
      if (h0 >= h1 || h1 <= aPeak->StartIndex || h0 >= aPeak->EndIndex) continue;
      const int32_t n = h1 - h0;
      // The test above leaves h0 below h1, so n is at least 1 and the division is defined.
      const INT_FLOAT s = (SignalSmooth[h1] - SignalSmooth[h0]) / n;
      for (int32_t m = 0; m < n; ++m) {
        const INT_FLOAT value = SignalSmooth[h0 + m] - (SignalSmooth[h0] + (n - m) * s);
        // The comparison is strict, so of equal scores the earliest one keeps its segment.
        if (value > best) {
          best = value;
          StartTestLine = h0;
          EndTestLine = h1;
          found = true;
        }
      }
    }
    return found;
  }
  // An apex of 0 means none is recorded, so the middle of the peak stands in for it: 50 for a peak
  // from 40 to 60.
  const int32_t ref = aPeak->ApexIndex != 0 ? aPeak->ApexIndex : (aPeak->StartIndex + aPeak->EndIndex) / 2;
  for (std::size_t k = 1; k < halfhull.size(); ++k) {
    if (halfhull[k] > ref) {
      StartTestLine = halfhull[k - 1];
      EndTestLine = halfhull[k];
      return true;
    }
  }
  return false;
}

void TInternalIntegrator::ImproveLine(TCandidateBaseLine* newLine, int32_t, int32_t, INT_FLOAT) {
  TCandidatePeak* P = newLine->FAssociatedPeaks.front();
  thread_local std::vector<int32_t> hull;  // per thread: grows to the longest line once
  FindConvexHalfHull(SignalSmooth, SignalSize, newLine->FStartIndex, newLine->FEndIndex, P->FisPositive, hull);
  int32_t s = 0, e = 0;
  // With no hull segment under the peak the line stays as it is.
  if (!FindTestLine(hull, P, s, e)) return;
  const int32_t left = P->FForcedStart ? newLine->FStartIndex : std::max(s, newLine->FStartIndex);
  const int32_t right = P->FForcedEnd ? newLine->FEndIndex : std::min(e, newLine->FEndIndex);
  // A limit that moved no longer meets the neighbour's, so its joined flags go. This compares with
  // the old line ends and has to come before they are overwritten.
  if (left != newLine->FStartIndex) P->DetachStart();
  if (right != newLine->FEndIndex) P->DetachEnd();
  newLine->FStartIndex = left;
  newLine->FEndIndex = right;
  P->StartIndex = left;
  P->EndIndex = right;
  // Runs last because it copies the peak's flags, as just changed, to the neighbours on both
  // sides.
  PropagateValleyChanges(P, P);
}

void TInternalIntegrator::BreakTheCandidateLine(TCandidateBaseLine* NewLine, int32_t, int32_t, INT_FLOAT) {
  thread_local std::vector<int32_t> hull;  // per thread: grows to the longest line once
  FindConvexHalfHull(SignalSmooth, SignalSize, NewLine->FStartIndex, NewLine->FEndIndex,
                     NewLine->FAssociatedPeaks.front()->FisPositive, hull);
  recycling::ScopedBuffer<std::vector<TCandidateBaseLine*>> madeBuffer;
  std::vector<TCandidateBaseLine*>& made = madeBuffer.v;
  for (TCandidatePeak* peak : NewLine->FAssociatedPeaks) {
    int32_t s = 0, e = 0;
    if (!FindTestLine(hull, peak, s, e)) {
      // No hull point lies beyond the peak's apex: it belongs to the last segment, or to the whole
      // line when the hull has no segment at all.
      if (hull.size() >= 2) {
        s = hull[hull.size() - 2];
        e = hull.back();
      } else {
        s = NewLine->FStartIndex;
        e = NewLine->FEndIndex;
      }
    }
    // Peaks that fall on the same segment must share a line, so both ends are compared with the
    // lines made so far before a new one is created.
    auto it = std::find_if(made.begin(), made.end(),
                           [s, e](const TCandidateBaseLine* l) { return l->FStartIndex == s && l->FEndIndex == e; });
    TCandidateBaseLine* line;
    if (it == made.end()) {
      line = new TCandidateBaseLine(s, e);
      FCandidLines.push_back(line);
      made.push_back(line);
    } else {
      line = *it;
    }
    line->FAssociatedPeaks.push_back(peak);
  }
  // Only the outer limits of each group move to the line's ends and are detached. Limits between
  // peaks of the same line stay joined. With one peak in the group, first and lastPeak are the
  // same object and both its sides change.
  for (TCandidateBaseLine* line : made) {
    TCandidatePeak* first = line->FAssociatedPeaks.front();
    TCandidatePeak* lastPeak = line->FAssociatedPeaks.back();
    first->StartIndex = line->FStartIndex;
    lastPeak->EndIndex = line->FEndIndex;
    lastPeak->DetachEnd();
    first->DetachStart();
  }
  // A line held by the list leaves through the list; one that was never added is deleted here. It
  // comes last because the hull fallback above still reads the old line's ends.
  if (FCandidLines.indexof(NewLine) >= 0) {
    FCandidLines.erase(NewLine);
  } else {
    delete NewLine;
  }
}

void TInternalIntegrator::CleanCandidateLines() {
  for (TCandidateBaseLine* line : FCandidLines) {
    auto& peaks = line->FAssociatedPeaks;
    // remove_if keeps the order of the peaks that stay, so the list remains in ascending time.
    peaks.erase(std::remove_if(peaks.begin(), peaks.end(), [](const TCandidatePeak* p) { return p->FisDaughter; }),
                peaks.end());
    if (!(line->FisHorizontalFromStart || line->FisHorizontalFromEnd)) continue;
    for (const TCandidatePeak* peak : peaks) {
      if (!peak->FisMother || !peak->FHasEventBaseLine) continue;
      if (peak->StartIndex < line->FStartIndex) {
        line->FStartIndex = peak->StartIndex;
      } else if (peak->EndIndex > line->FEndIndex) {
        line->FEndIndex = peak->EndIndex;
      }
    }
  }
  RejectLinesWithNoPeak();
}

void TInternalIntegrator::RejectLinesWithNoPeak() {
  // Goes backwards so that an erase shifts only entries already visited. Testing before the
  // decrement also makes an empty list end at once despite the unsigned index.
  for (std::size_t k = FCandidLines.size(); k-- > 0;) {
    if (FCandidLines[k]->FAssociatedPeaks.empty()) FCandidLines.erase(k);
  }
}

// Turns sample indexes into times and levels: index 150 at an interval of 0.02 gives time 3. A
// sloping line takes its levels from the signal at its two ends, a horizontal one takes a single
// level from its measuring point. If both horizontal flags are set, the start wins.
void TInternalIntegrator::CreateResultLines() {
  for (TCandidateBaseLine* line : FCandidLines) {
    line->StartTime = line->FStartIndex * DeltaTime;
    line->EndTime = line->FEndIndex * DeltaTime;
    if (line->FisHorizontalFromStart) {
      line->StartValue = line->EndValue = SignalSmooth[AdjustIndexToSignal(line->FMeasureStartAtIndex)];
      // Needs the level and times set above, because it reads EndValue and may overwrite StartTime
      // and EndTime.
      CorrectPeaksOfHorizLine(line, line->FAssociatedPeaks);
    } else if (line->FisHorizontalFromEnd) {
      line->StartValue = line->EndValue = SignalSmooth[AdjustIndexToSignal(line->FMeasureEndAtIndex)];
      CorrectPeaksOfHorizLine(line, line->FAssociatedPeaks);
    } else {
      line->StartValue = SignalSmooth[AdjustIndexToSignal(line->FStartIndex)];
      line->EndValue = SignalSmooth[AdjustIndexToSignal(line->FEndIndex)];
    }
    bool allExponential = true;
    for (TCandidatePeak* peak : line->FAssociatedPeaks) {
      peak->pFmyLine = line;
      allExponential = allExponential && peak->FmyLineType == BASELINE_EXPONENTIAL;
    }
    // A horizontal line has equal end values and is therefore straight whatever its peaks ask for.
    // One peak of another type is enough to make a sloping line straight too.
    line->type = allExponential && line->StartValue != line->EndValue ? BASELINE_EXPONENTIAL : BASELINE_STRAIGHT;
  }
}

// Moves the limits of peaks on a horizontal line to where the signal crosses its level. For a peak
// 100-200 with its apex at 150, a crossing with nextI at 110 sets the start to 110; the search is
// then repeated from the apex, and a prevI of 179 sets the end to 179. If the first crossing
// already lies beyond the apex, only the end moves.
void TInternalIntegrator::CorrectPeaksOfHorizLine(TCandidateBaseLine* baseline,
                                                  const std::vector<TCandidatePeak*>& AssociatedPeaks) {
  const INT_FLOAT Y = baseline->EndValue;
  for (TCandidatePeak* peak : AssociatedPeaks) {
    // Peaks without a recorded apex, without length or reaching outside the signal are left alone,
    // so the searches below stay within the samples.
    if (peak->ApexIndex <= 0 || peak->StartIndex >= peak->EndIndex) continue;
    if (peak->StartIndex < 0 || peak->EndIndex >= SignalSize) continue;
    TLineCurveIntersectType type;
    int32_t prevI = 0, nextI = 0;
    FindIntersectLineCurve_NotContact(SignalSmooth, peak->StartIndex, peak->EndIndex, Y, Y, type, prevI, nextI);
    if (type != INTERSECT_BETWEEN) continue;
    if (nextI <= peak->ApexIndex) {
      Local_HandleLeftIntersection(baseline, peak, nextI);
      if (peak->ApexIndex < peak->EndIndex) {
        FindIntersectLineCurve_NotContact(SignalSmooth, peak->ApexIndex, peak->EndIndex, Y, Y, type, prevI, nextI);
        if (type == INTERSECT_BETWEEN) Local_HandleRightIntersection(baseline, peak, prevI);
      }
    } else {
      Local_HandleRightIntersection(baseline, peak, prevI);
    }
  }
}

// Moves the start to the crossing, but not past the first daughter: a crossing at 110 with a
// daughter starting at 105 gives 105. Without daughters the bound is the peak's own end. A forced
// start is kept.
void TInternalIntegrator::Local_HandleLeftIntersection(TCandidateBaseLine* baseline, TCandidatePeak* thePeak,
                                                       int32_t intersecIndex) {
  if (thePeak->FForcedStart) return;
  const int32_t idx = std::min(intersecIndex, thePeak->GetMinDaughterIndex());
  const bool moved = idx != thePeak->StartIndex;
  thePeak->StartIndex = idx;
  baseline->StartTime = idx * DeltaTime;
  TCandidatePeak* previous = PreviousPeak(thePeak);
  // Both sides of the shared limit are detached together, so that the two neighbours do not
  // disagree about being joined.
  if (moved && previous != nullptr) {
    previous->DetachEnd();
    thePeak->DetachStart();
  }
}

// Mirror of the left case: the end may not fall before the last daughter's end, so a crossing at
// 179 with a daughter ending at 185 gives 185.
void TInternalIntegrator::Local_HandleRightIntersection(TCandidateBaseLine* baseline, TCandidatePeak* thePeak,
                                                        int32_t intersecIndex) {
  if (thePeak->FForcedEnd) return;
  const int32_t idx = std::max(intersecIndex, thePeak->GetMaxDaughterIndex());
  const bool moved = idx != thePeak->EndIndex;
  thePeak->EndIndex = idx;
  baseline->EndTime = idx * DeltaTime;
  TCandidatePeak* next = NextPeak(thePeak);
  if (moved && next != nullptr) {
    thePeak->DetachEnd();
    next->DetachStart();
  }
}

// Makes the neighbours' facing flags follow the given peaks. The valley flag is copied as it is,
// but the fused flag can only be cleared here: it stays set just when both sides had it. The flags
// of FirstPeak and LastPeak must be final before the call.
void TInternalIntegrator::PropagateValleyChanges(TCandidatePeak* FirstPeak, TCandidatePeak* LastPeak) {
  if (TCandidatePeak* P = PreviousPeak(FirstPeak)) {
    P->FEndIsValley = FirstPeak->FStartIsValley;
    P->FFusedEnd = P->FFusedEnd && FirstPeak->FFusedStart;
  }
  if (TCandidatePeak* N = NextPeak(LastPeak)) {
    N->FStartIsValley = LastPeak->FEndIsValley;
    N->FFusedStart = N->FFusedStart && LastPeak->FFusedEnd;
  }
}

// Unhooks a peak from its line and its neighbours but does not take it out of FCandidPeaks. Its
// line may be left without peaks.
void TInternalIntegrator::PropagatePeakDeletion(TCandidatePeak* curCandidPeak, bool UpdateIndexes) {
  if (TCandidateBaseLine* line = curCandidPeak->pFmyLine) {
    auto& peaks = line->FAssociatedPeaks;
    peaks.erase(std::remove(peaks.begin(), peaks.end(), curCandidPeak), peaks.end());
  }
  if (TCandidatePeak* P = PreviousPeak(curCandidPeak)) {
    P->DetachEnd();
  }
  if (TCandidatePeak* N = NextPeak(curCandidPeak)) {
    N->DetachStart();
  }
  // The peak must still be in the list at this point, as renumbering starts at the entry after it.
  // Deleting index 2 of five turns 3 and 4 into 2 and 3.
  if (UpdateIndexes && curCandidPeak->myIndexInTheWholeList >= 0) {
    for (std::size_t k = static_cast<std::size_t>(curCandidPeak->myIndexInTheWholeList) + 1; k < FCandidPeaks.size();
         ++k) {
      FCandidPeaks[k]->myIndexInTheWholeList -= 1;
    }
  }
}
