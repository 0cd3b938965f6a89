// Baseline and "Add Peaks" events: each governs a set of candidate peaks (EventAndPeaks.h) and replaces
// the default treatment of their lines.
#include "InternalIntegrator.h"
#include "Skimming.h"

#include <algorithm>
#include <memory>

namespace {

// A peak that already has an event line, or is marked as mother or daughter, bars its whole group
// from being joined.
bool excludedFromGroup(const TCandidatePeak* p) { return p->FHasEventBaseLine || p->FisDaughter || p->FisMother; }

}  // namespace

// Add Peaks events are associated and processed one by one, so each sees the list left by the one
// before. Baseline events come afterwards because merging erases candidates, and their
// associations hold raw pointers to them.
void TInternalIntegrator::CreateEventBaselines(const TTimeAndValue& SkimRatios) {
  FCandidLines.clear();
  for (int32_t k = 0; k < static_cast<int32_t>(FAddPeaksEvents.size()); ++k) {
    std::unique_ptr<TEventAndPeaks> assoc(AssociateEventsAndPeaks(k, FAddPeaksEvents));
    if (assoc && !assoc->FPeaks.empty()) ProcessEventAndPeaks(assoc.get(), SkimRatios);
  }

  recycling::ScopedBuffer<std::vector<std::unique_ptr<TEventAndPeaks>>> assocsBuffer;
  std::vector<std::unique_ptr<TEventAndPeaks>>& assocs = assocsBuffer.v;
  // All windows are matched to peaks before any baseline is processed, since processing can move
  // peak limits and would change what later events collect.
  for (int32_t k = 0; k < static_cast<int32_t>(FBaseLineEvents.size()); ++k) {
    if (TEventAndPeaks* assoc = AssociateEventsAndPeaks(k, FBaseLineEvents)) assocs.emplace_back(assoc);
  }
  // Stable by insertion: the lists are short, and std::stable_sort would allocate its buffer.
  for (std::size_t k = 1; k < assocs.size(); ++k) {
    std::unique_ptr<TEventAndPeaks> a = std::move(assocs[k]);
    std::size_t hole = k;
    // The strict comparison keeps equals in list order. Priorities 1, 0, 1 at rising times become
    // 1, 1, 0: the last element passes the 0 and stops behind the first 1.
    for (; hole > 0 && SortAssocsByPriority(a.get(), assocs[hole - 1].get()); --hole)
      assocs[hole] = std::move(assocs[hole - 1]);
    assocs[hole] = std::move(a);
  }
  if (!FComputeBaseLines) return;
  for (auto& assoc : assocs) {
    // The handlers call front() and back() on the peaks unchecked, so an empty association must
    // not reach them.
    if (!assoc->FPeaks.empty()) ProcessEventAndPeaks(assoc.get(), SkimRatios);
  }
}

// Returns a new association that the caller owns, or null when the index is out of range, the
// event is switched off or its kind governs no peaks.
TEventAndPeaks* TInternalIntegrator::AssociateEventsAndPeaks(int32_t idxEvent,
                                                            const TIntegrationEventList& EventList) const {
  if (idxEvent < 0 || idxEvent >= static_cast<int32_t>(EventList.size())) return nullptr;
  TIntegrationEvent* event = EventList[static_cast<std::size_t>(idxEvent)];
  const int32_t code = event->Code();
  const bool on = EventSwitchesOn(event);
  TEventAndPeaks* assoc = nullptr;
  // Checked before the on/off state, because instant kinds have none and EventSwitchesOn reports
  // false for them.
  if (code == IEV_BASELINE_NOW || code == IEV_BASELINE_NEXT_VALLEY) {
    assoc = new TEventNowAndPeaks(event, DeltaTime);
  } else if (!on) {
    return nullptr;
  } else if (code == IEV_FORCE_BASELINE || code == IEV_FORCE_BASELINE_BY_PEAK) {
    // Picked ahead of the 301 to 319 range below, since ProcessEventAndPeaks ignores a force
    // baseline event whose association is not of this class.
    assoc = new TEventAndPeaks_CommonLine(idxEvent, event, DeltaTime);
  } else if ((code >= 301 && code <= 319) || code == IEV_ADD_PEAKS) {
    assoc = new TEventOnOffAndPeaks(idxEvent, event, DeltaTime);
  } else if (code >= IEV_TANGENT_SKIM_NEXT_PEAKS && code <= IEV_BASELINE_VALLEY_TO_VALLEY) {
    assoc = new TEventAndPeaks_Skimming(idxEvent, event, DeltaTime);
  } else {
    return nullptr;
  }
  assoc->GetAssociatedPeaks(EventList, FCandidPeaks);
  return assoc;
}

void TInternalIntegrator::ProcessEventAndPeaks(TEventAndPeaks* assoc, const TTimeAndValue& SkimRatios) {
  switch (assoc->pFEvent->Code()) {
    case IEV_HORIZONTAL_BASELINE:
      ProcessHorizontalBaseLine(assoc, true, false);
      break;
    case IEV_BACKWARD_HORIZONTAL_BASELINE:
      ProcessHorizontalBaseLine(assoc, false, false);
      break;
    case IEV_FORCE_BASELINE:
    case IEV_FORCE_BASELINE_BY_PEAK: {
      auto* common = dynamic_cast<TEventAndPeaks_CommonLine*>(assoc);
      if (common != nullptr) ProcessCommonBaseLine(assoc, common->FStartIsByPeak, common->FEndIsByPeak);
      break;
    }
    case IEV_HORIZONTAL_BASELINE_BY_PEAK:
      ProcessHorizontalBaseLine(assoc, true, true);
      break;
    case IEV_BACKWARD_HORIZONTAL_BASELINE_BY_PEAK:
      ProcessHorizontalBaseLine(assoc, false, true);
      break;
    case IEV_TANGENT_SKIM_NEXT_PEAKS:
      ProcessSkimming(*this, assoc, BASELINE_STRAIGHT);
      break;
    case IEV_EXPONENTIAL_SKIM_NEXT_PEAKS:
      ProcessSkimming(*this, assoc, BASELINE_EXPONENTIAL);
      break;
    case IEV_TANGENT_SKIM_REAR:
      ProcessSkimming_FrontOrRear(*this, assoc, true, SkimRatios, BASELINE_STRAIGHT);
      break;
    case IEV_EXPONENTIAL_SKIM_REAR:
      ProcessSkimming_FrontOrRear(*this, assoc, true, SkimRatios, BASELINE_EXPONENTIAL);
      break;
    case IEV_TANGENT_SKIM_FRONT:
      ProcessSkimming_FrontOrRear(*this, assoc, false, SkimRatios, BASELINE_STRAIGHT);
      break;
    case IEV_EXPONENTIAL_SKIM_FRONT:
      ProcessSkimming_FrontOrRear(*this, assoc, false, SkimRatios, BASELINE_EXPONENTIAL);
      break;
    case IEV_BASELINE_VALLEY_TO_VALLEY:
      ProcessValleyToValley(assoc);
      break;
    case IEV_BASELINE_NOW:
      ProcessBaseLineNow(assoc);
      break;
    case IEV_BASELINE_NEXT_VALLEY:
      // The instant association leaves FEndTime unset, so both ends come from the peak's own
      // limits instead.
      ProcessCommonBaseLine(assoc, true, true);
      break;
    case IEV_ADD_PEAKS:
      ProcessAddPeaks(assoc);
      break;
    default:
      break;
  }
}

// Gives each free peak its own line, all measured at one shared index: the start of the group when
// going forward, its end when going backward. Only the outer edges of the group are then detached
// from the neighbours.
void TInternalIntegrator::ProcessHorizontalBaseLine(TEventAndPeaks* assoc, bool goForward, bool byPeak) {
  const std::vector<TCandidatePeak*>& peaks = assoc->FPeaks;
  int32_t start, end;
  if (byPeak) {
    start = peaks.front()->StartIndex;
    end = peaks.back()->EndIndex;
  } else {
    start = TimeToSignalIndex(assoc->FStartTime);
    end = TimeToSignalIndex(assoc->FEndTime);
  }
  for (TCandidatePeak* peak : peaks) {
    if (peak->FHasEventBaseLine || peak->FisDaughter) continue;
    auto* line = new TCandidateBaseLine(peak->StartIndex, peak->EndIndex);
    FCandidLines.push_back(line);
    line->FAssociatedPeaks.push_back(peak);
    line->FisHorizontalFromStart = goForward;
    line->FisHorizontalFromEnd = !goForward;
    if (goForward) {
      line->FMeasureStartAtIndex = start;
    } else {
      line->FMeasureEndAtIndex = end;
    }
    line->FisEventLine = true;
    // Keeps associations processed later from giving this peak a second line.
    peak->FHasEventBaseLine = true;
    peak->FEventLineIsHorizontal = true;
    peak->SetHorizontalCodes();
  }
  TCandidatePeak* first = peaks.front();
  if (TCandidatePeak* previous = PreviousPeak(first)) {
    first->DetachStart();
    previous->DetachEnd();
  }
  TCandidatePeak* lastPeak = peaks.back();
  if (TCandidatePeak* next = NextPeak(lastPeak)) {
    lastPeak->DetachEnd();
    next->DetachStart();
  }
}

// Draws one line under the whole group, or does nothing if a single peak is excluded. Each end
// follows either the outer peak's limit or the event's time, as the two flags say.
void TInternalIntegrator::ProcessCommonBaseLine(TEventAndPeaks* assoc, bool StartIsByPeak, bool EndIsByPeak) {
  const std::vector<TCandidatePeak*>& peaks = assoc->FPeaks;
  if (std::any_of(peaks.begin(), peaks.end(), excludedFromGroup)) return;
  TCandidatePeak* first = peaks.front();
  TCandidatePeak* lastPeak = peaks.back();
  first->DetachStart();
  lastPeak->DetachEnd();
  PropagateValleyChanges(first, lastPeak);

  const int32_t start =
      StartIsByPeak ? first->StartIndex : TimeToSignalIndex(assoc->FStartTime);
  const int32_t end =
      EndIsByPeak ? lastPeak->EndIndex : TimeToSignalIndex(assoc->FEndTime);
  auto* line = new TCandidateBaseLine(start, end);
  FCandidLines.push_back(line);
  if (!StartIsByPeak) {
    TCandidatePeak* previous = PreviousPeak(first);
    // A start given by time can fall inside the previous peak's tail, which is then cut back: an
    // end at 510 becomes 500 for a line starting at 500. A forced end stays.
    if (previous != nullptr && !previous->FForcedEnd && previous->EndIndex > start) previous->EndIndex = start;
  }
  for (TCandidatePeak* peak : peaks) {
    line->FAssociatedPeaks.push_back(peak);
    peak->FHasEventBaseLine = true;
  }
  for (std::size_t k = 0; k + 1 < peaks.size(); ++k) {
    TCandidatePeak* earlier = peaks[k];
    TCandidatePeak* later = peaks[k + 1];
    if (earlier->FisPositive != later->FisPositive) continue;
    earlier->FEndIsValley = true;
    later->FStartIsValley = true;
    // One index serves as end and start, so the two peaks meet without gap or overlap: limits 400
    // and 420 with the extremum at 412 both become 412.
    const int32_t x = FindLocalExtrema(earlier->EndIndex, later->StartIndex, earlier->FisPositive);
    earlier->EndIndex = x;
    later->StartIndex = x;
  }
  int32_t left = 0, right = 0;
  Local_ComputeLimits(first->myIndexInTheWholeList, left, right);
  AddCandidateBaseLine(line, left, right, 0);
}

// Each free peak gets a line from its own start to its own end. The outer edges are detached
// first, unless the outer peak already has an event line or is a daughter.
void TInternalIntegrator::ProcessValleyToValley(TEventAndPeaks* assoc) {
  const std::vector<TCandidatePeak*>& peaks = assoc->FPeaks;
  TCandidatePeak* first = peaks.front();
  TCandidatePeak* previous = PreviousPeak(first);
  if (previous != nullptr && !first->FHasEventBaseLine && !first->FisDaughter) {
    first->DetachStart();
    previous->DetachEnd();
  }
  TCandidatePeak* lastPeak = peaks.back();
  TCandidatePeak* next = NextPeak(lastPeak);
  if (next != nullptr && !lastPeak->FHasEventBaseLine && !lastPeak->FisDaughter) {
    lastPeak->DetachEnd();
    next->DetachStart();
  }
  for (TCandidatePeak* peak : peaks) {
    if (peak->FHasEventBaseLine || peak->FisDaughter) continue;
    auto* line = new TCandidateBaseLine(peak->StartIndex, peak->EndIndex);
    FCandidLines.push_back(line);
    line->FAssociatedPeaks.push_back(peak);
    peak->FHasEventBaseLine = true;
    int32_t left = 0, right = 0;
    Local_ComputeLimits(peak->myIndexInTheWholeList, left, right);
    AddCandidateBaseLine(line, left, right, 0);
  }
}

// Moves one limit of the peak to the event's time and creates no line. For a peak 100 to 200 with
// apex 150, index 130 becomes the start, while 150 or 170 becomes the end. A forced limit is left
// alone.
void TInternalIntegrator::ProcessBaseLineNow(TEventAndPeaks* assoc) {
  TCandidatePeak* P = assoc->FPeaks.front();
  const int32_t idx = TimeToSignalIndex(assoc->FStartTime);
  if (P->ApexIndex < 1) return;
  bool changed = false;
  if (idx < P->ApexIndex) {
    if (!P->FForcedStart) {
      P->StartIndex = idx;
      P->DetachStart();
      changed = true;
    }
  } else if (!P->FForcedEnd) {
    P->EndIndex = idx;
    P->DetachEnd();
    changed = true;
  }
  if (changed) PropagateValleyChanges(P, P);
}

// Merges the group into its first peak: 100 to 150, 150 to 220 and 220 to 300 become one peak 100
// to 300, and the others are removed from the candidates.
void TInternalIntegrator::ProcessAddPeaks(TEventAndPeaks* assoc) {
  recycling::ScopedBuffer<std::vector<TCandidatePeak*>> peaksBuffer;
  peaksBuffer.v = assoc->FPeaks;
  const std::vector<TCandidatePeak*>& peaks = peaksBuffer.v;
  if (std::any_of(peaks.begin(), peaks.end(), excludedFromGroup)) return;
  TCandidatePeak* first = peaks.front();
  TCandidatePeak* lastPeak = peaks.back();
  first->DetachStart();
  lastPeak->DetachEnd();
  PropagateValleyChanges(first, lastPeak);
  // Must come before the loop, which erases lastPeak when the group has more than one peak.
  first->EndIndex = lastPeak->EndIndex;
  first->FHasEventBaseLine = false;
  for (std::size_t k = 1; k < peaks.size(); ++k) {
    PropagatePeakDeletion(peaks[k], true);
    FCandidPeaks.erase(peaks[k]);
  }
  // Drops the pointers to the erased peaks; only the merged one remains.
  assoc->FPeaks.resize(1);
}
