/*
 * Turns neighbouring peaks into groups of one mother and its daughters, and later settles those
 * groups. ProcessSkimming groups by joined borders, while ProcessSkimming_FrontOrRear collects
 * touching peaks into a TPeaksToSkim, which tests heights and slope before grouping. Both stretch
 * the mother over its daughters and detach the border between them. CorrectSkimming then drops
 * daughters that no longer fit, and CorrectForSkimming subtracts the areas of those that remain,
 * so the calls must come in that order.
 */
#include "Skimming.h"

#include "InternalIntegrator.h"
#include "PeakCodes.h"

#include <algorithm>

namespace {

// Makes `mother` a mother with a fresh daughter list (a second grouping replaces the first).
std::vector<TCandidatePeak*>& NewDaughterList(TCandidatePeak* mother) {
  mother->FisMother = true;
  recycling::deleteVector(mother->pFDaughters);
  mother->pFDaughters = nullptr;
  mother->pFDaughters = recycling::newVector<std::vector<TCandidatePeak*>>();
  return *mother->pFDaughters;
}

// FHasEventBaseLine is left alone here, so each caller has to clear it for the daughter itself.
void MakeDaughter(TCandidatePeak* d, TBaseLineType linetype) {
  d->FisDaughter = true;
  d->FmyLineType = linetype;
  SetSkimmingCodes(*d, linetype);
}

}  // namespace

TPeaksToSkim::TPeaksToSkim(bool directionIsRight, INT_SIGNAL Signal, int32_t SignalSize, INT_FLOAT deltatime,
                           TBaseLineType linetype, TInternalIntegrator* integrator)
    : FIncrement(directionIsRight ? 1 : -1),
      FDeltaTime(deltatime),
      FSignal(Signal),
      FSignalSize(Signal == nullptr ? 0 : SignalSize),
      FlineType(linetype),
      pFIntegrator(integrator) {
  recycling::reuseBuffer<recycling::EventPeaks>(FPeaks);
}

INT_FLOAT TPeaksToSkim::SampleAt(int32_t i) const {
  if (FSignalSize <= 0) return 0;
  return FSignal[std::clamp(i, 0, FSignalSize - 1)];
}

// Each peak is tested against the current mother, not its neighbour; one that fails closes the
// group and becomes the next mother. With ratio 5, touching samples at 0 and heights 100, 10, 50,
// 4, the 10 joins the 100, the 50 fails (100 / 50 = 2) and becomes a mother, and the 4 joins it
// (12.5).
void TPeaksToSkim::Process(const TTimeAndValue& SkimRatios) {
  if (FPeaks.size() < 2) return;
  TCandidatePeak* mother = FPeaks.front();
  recycling::ScopedBuffer<std::vector<TCandidatePeak*>> daughtersBuffer;
  std::vector<TCandidatePeak*>& daughters = daughtersBuffer.v;
  for (std::size_t k = 1; k < FPeaks.size(); ++k) {
    TCandidatePeak* d = FPeaks[k];
    const INT_FLOAT ratio = SkimRatios.ValueAt(d->StartIndex * FDeltaTime);
    if (TestDaughterPeak(*mother, *d, ratio)) {
      daughters.push_back(d);
      continue;
    }
    if (CheckSubGroup(*mother, daughters)) ProcessSubGroup(mother, daughters);
    daughters.clear();
    mother = d;
  }
  if (CheckSubGroup(*mother, daughters)) ProcessSubGroup(mother, daughters);
}

bool TPeaksToSkim::TestDaughterPeak(const TCandidatePeak& MotherPeak, const TCandidatePeak& DaughterPeak,
                                    INT_FLOAT ratio) const {
  // The base is the daughter's border on the mother's side: its start in a rear walk, its end in a
  // front walk. With a base of 10, a mother reaching 110 and a daughter reaching 20 give 100 / 10
  // = 10.
  const INT_FLOAT r = SampleAt(FIncrement > 0 ? DaughterPeak.StartIndex : DaughterPeak.EndIndex);
  const INT_FLOAT hM = MaxHeight(MotherPeak, r);
  const INT_FLOAT hD = MaxHeight(DaughterPeak, r);
  return hD > 0 && hM / hD >= ratio;
}

INT_FLOAT TPeaksToSkim::MaxHeight(const TCandidatePeak& peak, INT_FLOAT base) const {
  INT_FLOAT m = -1e38;
  const int32_t from = std::max(peak.StartIndex, 0);
  const int32_t to = std::min(peak.EndIndex, FSignalSize - 1);
  for (int32_t i = from; i <= to; ++i) m = std::max(m, FSignal[i]);
  return std::fabs(m - std::fabs(base));
}

// A positive peak must start higher than it ends in a rear walk and lower in a front walk; a
// negative peak the reverse. Equal border samples give sign 0, which never matches, so the peak is
// refused.
bool TPeaksToSkim::TestPlausibleDaughterPeak(const TCandidatePeak& DaughterPeak) const {
  const INT_FLOAT diff = SampleAt(DaughterPeak.StartIndex) - SampleAt(DaughterPeak.EndIndex);
  const int sign = diff > 0 ? 1 : (diff < 0 ? -1 : 0);
  const int wanted = (FIncrement > 0) == DaughterPeak.FisPositive ? 1 : -1;
  return sign == wanted;
}

bool TPeaksToSkim::CheckSubGroup(const TCandidatePeak& MotherPeak,
                                 const std::vector<TCandidatePeak*>& Daughters) const {
  if (Daughters.empty()) return false;
  // Peaks without an event line, or with a horizontal one, may take part.
  if (MotherPeak.FHasEventBaseLine != MotherPeak.FEventLineIsHorizontal) return false;
  // Only the last daughter's slope is tested; its far border is where the whole group will end.
  if (!TestPlausibleDaughterPeak(*Daughters.back())) return false;
  return std::all_of(Daughters.begin(), Daughters.end(), [](const TCandidatePeak* d) {
    return d->FHasEventBaseLine == d->FEventLineIsHorizontal;
  });
}

// Daughters come in walking order, so the last one is farthest from the mother, on the left in a
// front walk. In a rear walk, a mother at 100..200 with daughters 200..240 and 240..260 becomes
// 100..260. Borders between daughters are not detached here.
void TPeaksToSkim::ProcessSubGroup(TCandidatePeak* MotherPeak, const std::vector<TCandidatePeak*>& Daughters) {
  TCandidatePeak* first = Daughters.front();
  TCandidatePeak* last = Daughters.back();
  if (FIncrement > 0) {
    MotherPeak->EndIndex = last->EndIndex;
    MotherPeak->DetachEnd();
    first->DetachStart();
  } else {
    MotherPeak->StartIndex = last->StartIndex;
    MotherPeak->DetachStart();
    first->DetachEnd();
  }
  std::vector<TCandidatePeak*>& list = NewDaughterList(MotherPeak);
  for (TCandidatePeak* d : Daughters) {
    MakeDaughter(d, FlineType);
    d->FHasEventBaseLine = false;
    list.push_back(d);
  }
  // The group ends at its last daughter: cut it from the peak beyond.
  if (FIncrement > 0)
    last->DetachEnd();
  else
    last->DetachStart();
  if (pFIntegrator != nullptr) pFIntegrator->PropagateValleyChanges(last, last);
}

// A cluster opens at a peak joined only at its end and closes at one joined only at its start.
// Peaks are changed only on closing, so a cluster whose closing peak is not in the list stays as
// it was. At closing the group holds at least two peaks, which makes group[1] valid.
void ProcessSkimming(TInternalIntegrator& /*eng*/, TEventAndPeaks* assoc, TBaseLineType linetype) {
  recycling::ScopedBuffer<std::vector<TCandidatePeak*>> groupBuffer;
  std::vector<TCandidatePeak*>& group = groupBuffer.v;
  bool open = false;
  for (TCandidatePeak* p : assoc->FPeaks) {
    const bool start = StartIsJoined(*p), end = EndIsJoined(*p);
    if (!start && end) {
      group.assign(1, p);
      open = true;
    } else if (start && end) {
      if (open) group.push_back(p);
    } else if (start && !end && open) {
      group.push_back(p);
      open = false;
      TCandidatePeak* mother = group.front();
      mother->DetachEnd();
      std::vector<TCandidatePeak*>& list = NewDaughterList(mother);
      group[1]->DetachStart();
      for (std::size_t k = 1; k < group.size(); ++k) {
        MakeDaughter(group[k], linetype);
        // As in a rear or front group: the daughter leaves any event line (the lines are cleaned of
        // daughters) and must get its own skim line, or it would be measured from zero.
        group[k]->FHasEventBaseLine = false;
        list.push_back(group[k]);
      }
      // Without this the daughters would lie outside the mother, and CorrectSkimming would remove
      // them.
      mother->EndIndex = group.back()->EndIndex;
      group.clear();
    }
  }
}

void ProcessSkimming_FrontOrRear(TInternalIntegrator& eng, TEventAndPeaks* assoc, bool rear,
                                 const TTimeAndValue& SkimRatios, TBaseLineType linetype) {
  TPeaksToSkim group(rear, eng.SignalSmooth, eng.SignalSize, eng.DeltaTime, linetype, &eng);
  const std::vector<TCandidatePeak*>& peaks = assoc->FPeaks;
  const std::size_t n = peaks.size();
  for (std::size_t k = 0; k < n; ++k) {
    TCandidatePeak* cur = peaks[rear ? k : n - 1 - k];
    group.Add(cur);
    if (k + 1 == n) break;
    const TCandidatePeak* next = peaks[rear ? k + 1 : n - 2 - k];
    // Borders are compared before Process can move them, since a run is processed only once it is
    // complete. Touching means exactly equal indexes, so a gap of one sample splits the run.
    const bool touches = rear ? cur->EndIndex == next->StartIndex : cur->StartIndex == next->EndIndex;
    if (!touches) {
      group.Process(SkimRatios);
      group.Clear();
    }
  }
  group.Process(SkimRatios);
}

void CorrectSkimming(TInternalIntegrator& eng) {
  for (TCandidatePeak* mother : eng.FCandidPeaks) {
    if (!mother->FisMother || mother->pFDaughters == nullptr) continue;
    std::vector<TCandidatePeak*>& list = *mother->pFDaughters;
    auto outside = [mother](TCandidatePeak* d) {
      if (d->StartIndex >= mother->StartIndex && d->EndIndex <= mother->EndIndex) return false;
      d->FisDaughter = false;
      d->FmyLineType = BASELINE_STRAIGHT;
      return true;
    };
    // The predicate also resets the daughters it rejects; remove_if applies it exactly once to
    // each element.
    list.erase(std::remove_if(list.begin(), list.end(), outside), list.end());
    mother->FisMother = !list.empty();
    if (list.empty()) continue;
    TCandidatePeak* D = list.back();
    // The first daughter's apex tells the side: left of the mother's apex means a front group,
    // whose outer border is a start. It is detached again because the last daughter may now be a
    // different one.
    if (list.front()->ApexIndex < mother->ApexIndex) {
      D->DetachStart();
    } else {
      D->DetachEnd();
    }
    eng.PropagateValleyChanges(D, D);
  }
}

// Must run once per set of computed areas, as a second call would subtract again: a mother of 1000
// with daughters of 50 and 30 ends at 920.
void CorrectForSkimming(TInternalIntegrator& eng) {
  int32_t k = 0;
  for (TCandidatePeak* mother : eng.FCandidPeaks) {
    if (mother->FisMother && mother->pFDaughters != nullptr) {
      for (TCandidatePeak* d : *mother->pFDaughters) {
        mother->Area -= d->Area;
        d->MotherIndex = k;
      }
      mother->Moment1 = mother->Moment2 = mother->Moment3 = mother->Moment4 = 0;
      mother->Skew = mother->Kurtosis = 0;
    }
    // Counts every peak, mother or not, so that MotherIndex is a position in FCandidPeaks.
    ++k;
  }
}
